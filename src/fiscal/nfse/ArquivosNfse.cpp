/*
 * Runs three text-file exchanges over one database connection. Two are imports: they turn the
 * file's lines into records, keep the ones the database still has use for and store those in a
 * transaction. The third gathers the waiting services into an RPS batch, marks them sent and
 * writes the batch file. Reading must precede writing, because the write steps work from the list
 * and header the read step left in the object, and an import needs SetArquivo before either.
 * Progress goes to an optional label and bar, and updating them also turns the event loop.
 */
#include "fiscal/nfse/ArquivosNfse.h"

#include "core/Calculo.h"
#include "core/Cp1252.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/Texto.h"
#include "platform/db/ColunasSql.h"
#include "platform/db/ComandosPreparados.h"
#include "platform/db/EventosConexao.h"
#include "platform/db/Transacao.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringDecoder>
#include <functional>
#include <memory>

namespace nfse {

namespace {

// The byte-order mark is cut off before decoding, so it can't end up in the first field of the
// header. Without a mark the bytes are taken as Windows-1252: a UTF-8 "ã" (C3 A3) would then come
// in as the two characters "Ã£".
QString DecodificarArquivoNfse(const QByteArray &bytes)
{
  if (bytes.startsWith("\xEF\xBB\xBF"))
    return QString::fromUtf8(bytes.mid(3));
  if (bytes.startsWith("\xFF\xFE")) {
    QStringDecoder d(QStringDecoder::Utf16LE);
    return d(bytes.mid(2));
  }
  if (bytes.startsWith("\xFE\xFF")) {
    QStringDecoder d(QStringDecoder::Utf16BE);
    return d(bytes.mid(2));
  }
  return DeCp1252(bytes);
}

void ConferirArquivoNfse(const QString &arquivo)
{
  if (!QFile::exists(arquivo))
    throw Exception(u"O arquivo \"" + arquivo + u"\" não foi encontrado.");
}

// sql needs exactly one placeholder and the count in its first column; a result without rows
// counts as 0.
int ContarNfse(const QSqlDatabase &conexao, const QString &sql, const QVariant &valor)
{
  QSqlQuery q = ExecutarPreparado(conexao, sql, {valor});
  return q.next() ? q.value(0).toInt() : 0;
}

// A column the batch's select lacks reads as empty.
QString TextoColunaNfse(const TColunasSql &c, const char *coluna) { return c.ValorSeHouver(coluna).toString(); }
Currency ValorColunaNfse(const TColunasSql &c, const char *coluna) { return LerMoedaSql(c.ValorSeHouver(coluna)); }

// Codes 3 and 5 share one regime. Any value outside 1 to 7, an unset 0 included, raises, and as
// TEnvio::LerNoBD calls this for each item, that ends the whole batch read.
TRegimeTributacao RegimePrestador(int tributacaoIss)
{
  switch (tributacaoIss) {
  case 1: return rtNormal;
  case 2: return rtEstimativa;
  case 3: return rtImuneIsento;
  case 4: return rtNaoIncidente;
  case 5: return rtImuneIsento;
  case 6: return rtMEI;
  case 7: return rtSimplesNacional;
  default: throw Exception(QStringLiteral("Informe o regime tributário do prestador"));
  }
}

const QString kSqlContarRps = QStringLiteral("SELECT COUNT(*) FROM rps WHERE numero = ?");
// The update on a duplicate key changes nothing: a number another station inserted between
// LerArquivo and GravarNoBD keeps its codVer and raises no error.
const QString kSqlInserirRps = QStringLiteral(
    "INSERT INTO rps (numero, codVer) VALUES (?, ?) ON DUPLICATE KEY UPDATE numero = numero");
// The numNfse IS NULL condition makes the update work once per item. A second run affects no row,
// which GravarNoBD takes as a conflict.
const QString kSqlConciliarItem = QStringLiteral(
    "UPDATE servicos_itens SET numNfse = ?, codVerNfse = ?, vTotal = ?, retencoesFederais = ?, descCondicional = ?,"
    " descIncondicional = ?, outrasRetencoes = ?, deducoes = ?, bcISS = ?, aliquotaISS = ?, vISS = ?"
    " WHERE numRps = ? AND numNfse IS NULL");
// qtdeItens counts only items that carry an RPS number, because those are the ones that become
// lines of the batch. A service without such items drops out through the inner join.
const QString kSqlServicosPendentes = QStringLiteral(
    "SELECT s.idServico, s.dtEmissao, COUNT(i.numRps) AS qtdeItens FROM servicos s"
    " INNER JOIN servicos_itens i ON i.idServico = s.idServico AND i.numRps IS NOT NULL"
    " WHERE s.statusRps = 'A' GROUP BY s.idServico, s.dtEmissao ORDER BY s.idServico");
// The status and numRps conditions match those of kSqlServicosPendentes, and idServico leads the
// order here as there; LerNoBD walks both results in step and would lose items if either order
// changed. Cancelling the service cancels each of its items, and the service's reason wins over
// the item's unless it is empty.
const QString kSqlItensLote = QStringLiteral(
    "SELECT i.idServico, i.idItem, i.numRps, i.codVerRps, i.qtde, i.valUn, i.vINSS, i.vCOFINS, i.vCSLL, i.vPIS, i.vIRRF,"
    " i.deducoes, i.descCondicional, i.descIncondicional, i.outrasRetencoes, i.obs,"
    " CASE WHEN s.cancelado = 'S' OR i.cancelado = 'S' THEN 'S' ELSE 'N' END AS cancelado,"
    " CASE WHEN COALESCE(s.motivoCancelamento, '') <> '' THEN s.motivoCancelamento ELSE i.motivoCancelamento END"
    " AS motivoCancelamento, s.dtEmissao, s.issRetido, p.nome, p.codServico, p.idCnae, p.pSN,"
    " t.razaoSocial, t.cpfCnpj, t.logradouro, t.numero, t.complemento, t.bairro, t.cep, t.codCidade, t.tel, t.email"
    " FROM servicos_itens i INNER JOIN servicos s ON s.idServico = i.idServico"
    " INNER JOIN produtos p ON p.idProduto = i.idProduto INNER JOIN pessoas t ON t.idPessoa = s.idPessoa"
    " WHERE s.statusRps = 'A' AND i.numRps IS NOT NULL ORDER BY i.idServico, i.numRps");
// Services and RPS go by in groups of this many values, the last repeated to fill a group, so
// that each statement is prepared once: a whole batch, or a return file of as many, in one.
constexpr int kPorGrupo = TEnvio::MaximoRps;
// Must stay above the statements that append it: namespace-level strings of one source file are
// initialised in the order they are defined.
const QString kEmGrupo = u'(' + QStringList(kPorGrupo, QStringLiteral("?")).join(u',') + u')';
const QString kSqlServicosEnviados = QStringLiteral("UPDATE servicos SET statusRps = 'E' WHERE idServico IN ") + kEmGrupo;
const QString kSqlServicosRecebidos = QStringLiteral(
    "UPDATE servicos s INNER JOIN servicos_itens i ON i.idServico = s.idServico SET s.statusRps = 'R'"
    " WHERE i.numRps IN ") + kEmGrupo;

// The items still without their NFS-e of each of a group of RPS.
const QString kSqlItensSemNfse = QStringLiteral(
    "SELECT numRps, COUNT(*) FROM servicos_itens WHERE numNfse IS NULL AND numRps IN ") + kEmGrupo +
    QStringLiteral(" GROUP BY numRps");

// Runs sql, whose values are one group, for every group of valores; ler, if given, reads each
// group's result.
void ExecutarEmGrupos(const QSqlDatabase &conexao, const QString &sql, const QList<int> &valores,
                      const std::function<void(QSqlQuery &)> &ler = {})
{
  // With groups of 999, a list of 1000 values takes two runs: indexes 0 to 998, then index 999
  // repeated 999 times. Repeats inside an IN list change neither the rows matched nor the counts.
  // An empty list runs no statement at all, so ler is not called either.
  for (qsizetype inicio = 0; inicio < valores.size(); inicio += kPorGrupo) {
    QVariantList grupo;
    for (qsizetype i = inicio; i < inicio + kPorGrupo; ++i)
      grupo << valores.at(std::min(i, valores.size() - 1));
    QSqlQuery q = ExecutarPreparado(conexao, sql, grupo);
    if (ler)
      ler(q);
  }
}

// Runs passo; any error comes back as "<onde>", CR and its message.
template <typename F>
void PassoNfse(const char *onde, F &&passo)
{
  try {
    passo();
  } catch (const std::exception &e) {
    // A provider without a valid regime, for example, surfaces as "TEnvio.LerNoBD", CR, "Informe o
    // regime tributário do prestador".
    RelancarComo(e, QString::fromLatin1(onde) + u'\r' + ExceptionMessage(e));
  }
}

} // namespace

QStringList CarregarLinhasNfse(const QString &arquivo)
{
  ConferirArquivoNfse(arquivo);
  QFile f(arquivo);
  if (!f.open(QIODevice::ReadOnly))
    throw EFileError(u"Não foi possível abrir o arquivo \"" + arquivo + u"\": " + f.errorString());
  QString texto = DecodificarArquivoNfse(f.readAll());
  // CR LF has to be reduced before the lone CR; the other way round each CR LF would become two
  // line ends and put an empty line after every record.
  texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QStringList linhas = texto.split(QLatin1Char('\n'));
  // Only the empty piece after the final line end goes; blank lines elsewhere stay and reach
  // LerLinha as empty records. An empty file splits into one empty piece and so gives an empty
  // list, on which reading the header raises EArgumentOutOfRange.
  if (!linhas.isEmpty() && linhas.last().isEmpty())
    linhas.removeLast();
  return linhas;
}

void TGanchosTela::ExibirStatus(const QString &texto, bool caixa) const
{
  // The label is held by a QPointer, so one destroyed during the run reads as null here and the
  // text takes the other branch. processEvents lets the label repaint while the job holds the
  // thread, but it also delivers other pending events, so window code can run in the middle of a
  // job.
  if (fDisplayLabel) {
    fDisplayLabel->setProperty("text", texto);
    QCoreApplication::processEvents();
  } else if (caixa && fCaixaSemLabel) {
    Mensagem(texto, QStringLiteral("NFSe"), MB_ICONINFORMATION);
  }
}

void TGanchosTela::ConfigurarProgresso(int minimo, int maximo, int posicao) const
{
  if (!fProgressBar)
    return;
  fProgressBar->setProperty("minimum", minimo);
  fProgressBar->setProperty("maximum", maximo);
  fProgressBar->setProperty("value", posicao);
  QCoreApplication::processEvents();
}

// The bar's own "value" is the counter, so ConfigurarProgresso must have set it before the loop
// that calls this.
void TGanchosTela::AtualizarTela() const
{
  if (!fProgressBar)
    return;
  fProgressBar->setProperty("value", fProgressBar->property("value").toInt() + 1);
  // The bar moves with every item; the screen is repainted a few dozen times a second, not once
  // per item of a run of a thousand.
  if (!fUltimaVolta.isValid() || fUltimaVolta.hasExpired(kVoltaTela)) {
    QCoreApplication::processEvents();
    // Restarted after the events are handled, so the 40 ms count from the end of that work and
    // slow handlers don't trigger a turn on every item.
    fUltimaVolta.start();
  }
}

void AArquivosNFSe::CarregarArquivo(const QString &arquivo, int qtdeCampos)
{
  // Kept because TRecebimento::LerArquivo opens the file again by this path.
  fArquivo = arquivo;
  ExibirStatus(QStringLiteral("Lendo o arquivo..."));
  ConferirArquivoNfse(arquivo);
  ExibirStatus(QStringLiteral("Validando arquivo..."));
  slArquivo = CarregarLinhasNfse(arquivo);
  const QString primeira = slArquivo.isEmpty() ? QString() : slArquivo.first();
  // The field count is the number of bars plus one: a header with four "|" has five fields, and an
  // empty file counts as one. A mismatch is only reported; the lines stay loaded and the job can
  // go on.
  if (ContarCaractere(primeira, QLatin1Char('|')) + 1 != qtdeCampos)
    ExibirStatus(QStringLiteral("Quantidade de campos do cabeçalho diverge do especificado"), true);
}

void TAutorizacao::LerArquivo()
{
  PassoNfse("TAutorizacao.LerArquivo", [this] {
    fRegistros.Clear();
    ExibirStatus(QStringLiteral("Lendo o cabeçalho."));
    fCabecalho.LerLinha(CampoLinha(slArquivo, 0));
    ExibirStatus(QStringLiteral("Lendo os registros"));
    // The header is not an item, hence the minus one: 11 lines give a maximum of 10. It can't go
    // below zero, since an empty file has already raised at the header.
    ConfigurarProgresso(0, static_cast<int>(slArquivo.size()) - 1, 0);
    for (qsizetype i = 1; i < slArquivo.size(); ++i) {
      auto registro = std::make_shared<TRegistroDTL>();
      registro->LerLinha(slArquivo.at(i));
      // Numbers already in the pool are left out, so Registros() ends up holding just the new ones
      // and its count can be reported as such.
      if (ContarNfse(fConector, kSqlContarRps, registro->RpsNum()) == 0)
        fRegistros.Add(registro);
      AtualizarTela();
    }
    EncerrarLeitura(fConector);
    ExibirStatus(QStringLiteral("Leitura concluida"));
  });
}

// Inserts the whole list in one transaction; an error on any number leaves before the commit.
void TAutorizacao::GravarNoBD()
{
  PassoNfse("TAutorizacao.GravarNoBD", [this] {
    ExibirStatus(QStringLiteral("Gravando novos RPS"));
    ConfigurarProgresso(0, static_cast<int>(fRegistros.Count()), 0);
    TTransacao t(fConector);
    for (const auto &r : fRegistros) {
      ExecutarPreparado(fConector, kSqlInserirRps, {r->RpsNum(), r->RpsCodVer()});
      AtualizarTela();
    }
    t.commit();
    ExibirStatus(QStringLiteral("Gravação concluída."));
  });
}

void TRecebimento::LerArquivo()
{
  ExibirStatus(QStringLiteral("Lendo o arquivo..."));
  // Checked outside PassoNfse, so a missing file gives its plain message without the
  // "TRecebimento.LerArquivo" prefix.
  ConferirArquivoNfse(fArquivo);
  PassoNfse("TRecebimento.LerArquivo", [this] {
    fListaNFSe.Clear();
    // Read afresh instead of using the lines from SetArquivo, so a change to the file since then
    // is picked up.
    slArquivo = CarregarLinhasNfse(fArquivo);
    ExibirStatus(QStringLiteral("Lendo o cabeçalho."));
    fCabecalho.LerLinha(CampoLinha(slArquivo, 0));
    ExibirStatus(QStringLiteral("Lendo os registros"));
    ConfigurarProgresso(0, static_cast<int>(slArquivo.size()) - 1, 0);
    QList<std::shared_ptr<TNfseDTL>> lidas;
    QList<int> numeros;
    for (qsizetype i = 1; i < slArquivo.size(); ++i) {
      auto nfse = std::make_shared<TNfseDTL>();
      nfse->LerLinha(slArquivo.at(i));
      lidas << nfse;
      numeros << nfse->RPSNumero();
      AtualizarTela();
    }
    // How many items of each RPS still wait for their NFS-e, read for the whole file at once.
    QHash<int, int> itens;
    // Groups overlap only in repeated numbers, and a repeated number brings the same count again,
    // so overwriting the entry is harmless.
    ExecutarEmGrupos(fConector, kSqlItensSemNfse, numeros, [&itens](QSqlQuery &q) {
      while (q.next())
        itens.insert(q.value(0).toInt(), q.value(1).toInt());
    });
    EncerrarLeitura(fConector);
    // An RPS absent from the hash reads as 0: it is unknown or its items already have their NFS-e.
    // A count of 2 or more is skipped too, because the update in GravarNoBD finds items by RPS
    // number alone and would put one invoice's amounts on all of them.
    for (const auto &nfse : lidas)
      if (itens.value(nfse->RPSNumero()) == 1)
        fListaNFSe.Add(nfse);
  });
}

void TRecebimento::GravarNoBD()
{
  PassoNfse("TRecebimento.GravarNoBD", [this] {
    ExibirStatus(QStringLiteral("Atualizando NFSe(s)"));
    ConfigurarProgresso(0, static_cast<int>(fListaNFSe.Count()), 0);
    TTransacao t(fConector);
    // The services of the reconciled RPS are marked received together once every item is in.
    QList<int> recebidos;
    for (const auto &n : fListaNFSe) {
      // The values bind by position and must keep the order of the placeholders in
      // kSqlConciliarItem, where vTotal receives the net amount and the RPS number comes last for
      // the WHERE.
      QSqlQuery q = ExecutarPreparado(
          fConector, kSqlConciliarItem,
          {n->NFSeNumero(), n->NFSeCodVer(), MoedaSql(n->ValorLiquido()), MoedaSql(n->RetencoesFederais()),
           MoedaSql(n->DescontoCondicional()), MoedaSql(n->DescontoIncondicional()), MoedaSql(n->OutrasRetencoes()),
           MoedaSql(n->Deducoes()), MoedaSql(n->BaseCalculo()), MoedaSql(n->Aliquota()), MoedaSql(n->ISS()),
           n->RPSNumero()});
      // Another station reconciled this RPS meanwhile: the file's run is not applied twice.
      if (q.numRowsAffected() < 1)
        throw Exception(u"O RPS " + QString::number(n->RPSNumero()) + u" já foi conciliado em outra estação.");
      recebidos << n->RPSNumero();
      AtualizarTela();
    }
    // Services are reached through their items, so the list holds RPS numbers, not service ids. It
    // runs before the commit, so items and service status change together.
    ExecutarEmGrupos(fConector, kSqlServicosRecebidos, recebidos);
    t.commit();
    ExibirStatus(QStringLiteral("Atualização de NFSe(s) concluída."));
  });
}

// Reads the waiting services first, with date and item count, and then walks the items of all of
// them alongside that list. Knowing the count beforehand lets a service go in whole or not at all.
// It opens no transaction of its own: the caller must hold one, so that the "E" marks can still be
// dropped if writing the file fails.
void TEnvio::LerNoBD()
{
  PassoNfse("TEnvio.LerNoBD", [this] {
    fListaRPS.Clear();
    ExibirStatus(QStringLiteral("Abrindo tabelas"));
    QList<int> servicos;
    QList<QDate> emissoes;
    QList<int> qtdes;
    {
      QSqlQuery q = ExecutarPreparado(fConector, kSqlServicosPendentes);
      while (q.next()) {
        servicos << q.value(0).toInt();
        // A null date becomes an invalid QDate, which the loop below turns into a stop with a
        // message.
        emissoes << (q.value(1).isNull() ? QDate() : q.value(1).toDate());
        qtdes << q.value(2).toInt();
      }
    }
    ExibirStatus(QStringLiteral("Lendo NFSe(s) pendente(s)"));
    ConfigurarProgresso(0, static_cast<int>(servicos.size()), 0);
    QDate primeira;
    QDate ultima;
    QList<int> marcar;
    // The items of every waiting service in one read, in the order of the services.
    QSqlQuery q = ExecutarPreparado(fConector, kSqlItensLote);
    const TColunasSql c(q);
    // temItem tells whether q stands on an unread row. The cursor only moves forward across all
    // the services, so each row is visited at most once.
    bool temItem = q.next();
    for (qsizetype s = 0; s < servicos.size(); ++s) {
      const int idServico = servicos.at(s);
      const QDate emissao = emissoes.at(s);
      // One service without a date ends the whole read: the list is emptied and nothing is marked.
      // The return is normal, not an error, so GravarArquivo then finds an empty list and writes
      // no file.
      if (!emissao.isValid()) {
        fListaRPS.Clear();
        Mensagem(u"A data de emissão do serviço de ID " + QString::number(idServico) + u" esta em brando.",
                 QStringLiteral("Envio de RPS"), MB_ICONINFORMATION);
        EncerrarLeitura(fConector);
        return;
      }
      // Services are not split between batches. With 990 RPS in the list, a service of 12 items
      // would make 1002, so the batch closes there and that service, with those after it, waits
      // for the next run.
      if (fListaRPS.Count() + qtdes.at(s) > MaximoRps)
        break;
      // One month per batch: the year counts too, or December of two years would share a file.
      if (primeira.isValid() && (emissao.month() != primeira.month() || emissao.year() != primeira.year()))
        continue;
      // Services come by id, not by date, so both ends of the period are tracked. Moving primeira
      // back doesn't upset the month test above, as every accepted date is of the same month and
      // year.
      if (!primeira.isValid() || primeira > emissao)
        primeira = emissao;
      if (!ultima.isValid() || ultima < emissao)
        ultima = emissao;
      // Steps over the rows of services left out for their month. With services 5 and 8 in March
      // and 7 in April, the cursor still stands on the rows of 7 when the turn of 8 comes.
      while (temItem && c.ValorSeHouver("idServico").toInt() < idServico)
        temItem = q.next();
      for (; temItem && c.ValorSeHouver("idServico").toInt() == idServico; temItem = q.next()) {
        auto rps = std::make_shared<TRpsDTL>();
        rps->SetAliquotaSN(ValorColunaNfse(c, "pSN"));
        rps->SetInsentivoCultural(false);
        rps->SetINSS(ValorColunaNfse(c, "vINSS"));
        rps->SetCancelado(TextoColunaNfse(c, "cancelado") == QLatin1String("S"));
        rps->SetCNAE(TextoColunaNfse(c, "idCnae"));
        rps->SetNFSeCodVer(TextoColunaNfse(c, "codVerRps"));
        rps->SetCOFINS(ValorColunaNfse(c, "vCOFINS"));
        rps->SetCSLL(ValorColunaNfse(c, "vCSLL"));
        rps->SetDataEmissao(emissao);
        rps->SetDeducoes(ValorColunaNfse(c, "deducoes"));
        rps->SetDescontoCondicional(ValorColunaNfse(c, "descCondicional"));
        rps->SetDescontoIncondicional(ValorColunaNfse(c, "descIncondicional"));
        rps->SetIRRF(ValorColunaNfse(c, "vIRRF"));
        rps->SetISSRetido(TextoColunaNfse(c, "issRetido") == QLatin1String("S"));
        rps->SetCidade(fPrestador.CodCidade);
        rps->SetLogradouro(fPrestador.Logradouro);
        // The state code is the first two digits of the city code: 3550308 gives 35. The
        // customer's state is derived the same way below.
        rps->SetCodigoUF(Esquerda(fPrestador.CodCidade, 2));
        rps->SetMotivoCancelamento(TextoColunaNfse(c, "motivoCancelamento"));
        const QString cidadeTomador = TextoColunaNfse(c, "codCidade");
        // Compares the city codes as text, so a customer without a city code counts as outside the
        // municipality whenever the provider has one.
        rps->SetNaturezaOperacao(cidadeTomador == fPrestador.CodCidade ? tNoMunicipio : tForaMunicipio);
        rps->SetSimplesNacional(fPrestador.CRT == 1 || fPrestador.CRT == 2);
        rps->SetObservacao(TextoColunaNfse(c, "obs"));
        rps->SetOutrasRetencoes(ValorColunaNfse(c, "outrasRetencoes"));
        rps->SetPIS(ValorColunaNfse(c, "vPIS"));
        rps->SetRegimeTributacao(RegimePrestador(fPrestador.TributacaoIss));
        rps->SetRPSNumero(c.ValorSeHouver("numRps").toInt());
        rps->SetServicoCodigo(TextoColunaNfse(c, "codServico"));
        rps->SetDescricao(TextoColunaNfse(c, "nome"));
        const Currency qtde = ValorColunaNfse(c, "qtde");
        // Raw is the amount times Scale, so a remainder means a fraction: 2 passes, 2.5 raises.
        // The record takes a whole number, and cutting the fraction off would change the invoiced
        // total.
        if (qtde.Raw() % Currency::Scale != 0)
          throw Exception(u"Quantidade fracionada no item " + TextoColunaNfse(c, "idItem") + u" do serviço " +
                          QString::number(idServico));
        rps->SetQuantidade(static_cast<int>(qtde.Raw() / Currency::Scale));
        rps->SetValorUnitario(ValorColunaNfse(c, "valUn"));
        TTomadorDTL &t = rps->Tomador();
        t.SetBairro(TextoColunaNfse(c, "bairro"));
        t.SetCEP(TextoColunaNfse(c, "cep"));
        t.SetCidade(cidadeTomador);
        t.SetCpfCnpj(TextoColunaNfse(c, "cpfCnpj"));
        t.SetComplemento(TextoColunaNfse(c, "complemento"));
        t.SetEMail(TextoColunaNfse(c, "email"));
        t.SetLogradouro(TextoColunaNfse(c, "logradouro"));
        t.SetNome(TextoColunaNfse(c, "razaoSocial"));
        t.SetNumero(TextoColunaNfse(c, "numero"));
        t.SetTelefone(Direita(TextoColunaNfse(c, "tel"), 10));
        t.SetUF(Esquerda(cidadeTomador, 2));
        fListaRPS.Add(rps);
      }
      // Reached only for services that were taken in; those skipped for their month keep status
      // "A" and come up again in a later run.
      marcar << idServico;
      AtualizarTela();
    }
    // Marked only once the whole batch was read: a stop above leaves every service waiting.
    q.finish();
    ExecutarEmGrupos(fConector, kSqlServicosEnviados, marcar);
    // The header is left as it was in this case, which is why GravarArquivo also looks at the list
    // itself.
    if (fListaRPS.IsEmpty())
      return;
    ExibirStatus(QStringLiteral("Montando cabeçalho"));
    fCabecalho.SetVersao(QStringLiteral("1.0.0"));
    // The period is that of the services taken in, not the full month: issues on the 3rd, 10th and
    // 28th give the 3rd to the 28th.
    fCabecalho.SetDataInicio(primeira);
    fCabecalho.SetDataFim(ultima);
    fCabecalho.SetQuantidade(static_cast<int>(fListaRPS.Count()));
    fCabecalho.SetProcessamento(tpProducao);
    ExibirStatus(QStringLiteral("Leitura concluíSda"));
  });
}

// Needs at least one RPS in the list. The two numbers are those of the first and last entries in
// list order, which is by service and then by RPS number; 12 and 45 give
// "RPS_de_0000012_a_0000045.txt".
QString TEnvio::NomeArquivo(const QString &pasta) const
{
  const auto numero = [](const TRpsDTL *r) { return PreencherEsquerda(QString::number(r->RPSNumero()), QStringLiteral("0"), 7); };
  return QDir(pasta).filePath(u"RPS_de_" + numero(fListaRPS.First()) + u"_a_" + numero(fListaRPS.Last()) + u".txt");
}

void TEnvio::GravarArquivo(const QString &pasta)
{
  PassoNfse("TEnvio.GravarArquivo", [this, &pasta] {
    // Having nothing to send is reported but raises no error, so the caller goes on to commit.
    if (fCabecalho.Quantidade() == 0 || fListaRPS.IsEmpty()) {
      ExibirStatus(QStringLiteral("Sem NFEs pendentes."), true);
      return;
    }
    ExibirStatus(QStringLiteral("Criando arquivo de envio"));
    const QString nome = NomeArquivo(pasta);
    // QSaveFile writes to a temporary file and puts it in place at commit, so an error halfway
    // leaves no partial batch and keeps an earlier file of the same name.
    QSaveFile f(nome);
    if (!f.open(QIODevice::WriteOnly))
      throw EFileError(u"Não foi possível criar o arquivo \"" + nome + u"\": " + f.errorString());
    QByteArray bytes("\xEF\xBB\xBF");
    ExibirStatus(QStringLiteral("Escrevendo cabeçalho"));
    bytes += fCabecalho.ToString().toUtf8() + "\r\n";
    ExibirStatus(QStringLiteral("Escrevendo NFSe(s)"));
    ConfigurarProgresso(0, static_cast<int>(fListaRPS.Count()), 0);
    for (const auto &r : fListaRPS) {
      bytes += r->ToString().toUtf8() + "\r\n";
      AtualizarTela();
    }
    // Raising here also matters to the database: the exception passes the caller's commit, so the
    // services are not left marked as sent without a file.
    if (f.write(bytes) != bytes.size() || !f.commit())
      throw EFileError(u"Não foi possível gravar o arquivo \"" + nome + u"\": " + f.errorString());
    ExibirStatus(QStringLiteral("Criação do arquivo de envio concluida"));
  });
}

} // namespace nfse
