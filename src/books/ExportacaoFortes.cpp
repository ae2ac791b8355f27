/*
 * Runs the monthly Fortes export and prepares the stock inventory for the same system. The export
 * reads the user's choices from the "fortes" configuration group, saves them, generates the files
 * through TFortes, packs and uploads them, and offers e-mail when packing or upload fails. The
 * inventory side fills an in-memory table from a stock query, lets its calculated fields follow
 * quantity, price and rate, and turns the rows into record objects. The flags Calcular and Inserir
 * steer the table's handlers during bulk work. Executar does not call Conferir, so the choices
 * must be checked before it runs.
 */
#include "books/ExportacaoFortes.h"

#include "books/EntregaContador.h"
#include "books/Envio.h"
#include "core/Calculo.h"
#include "core/Clock.h"
#include "core/Dialogos.h"
#include "core/ExcecoesDados.h"
#include "core/Exceptions.h"
#include "core/Numeros.h"
#include "core/Sistema.h"
#include "data/EmpresaAtual.h"
#include "foundation/Configuracoes.h"
#include "foundation/DM1.h"
#include "platform/db/ComandosPreparados.h"
#include "platform/db/ListaSql.h"
#include "platform/db/Transacao.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace fortes {

namespace {

const QString kGrupoFortes = u"fortes"_s;
const QString kFormatoData = u"dd/MM/yyyy"_s;

// A text that is not in the stored format, or names an impossible day such as 31 February, gives
// padrao.
QDate DataConfig(const QSqlDatabase &c, const QString &chave, const QDate &padrao)
{
  const QDate d = QDate::fromString(GetConfig(kGrupoFortes, chave, QString(), c).toString().trimmed(), kFormatoData);
  return d.isValid() ? d : padrao;
}

QString NomePrograma() { return QFileInfo(QCoreApplication::applicationFilePath()).fileName(); }

} // namespace

const QString TExportacaoFortes::Titulo = u"Exportação para o Fortes - Leiaute 120"_s;

// The record may hold the CNPJ with its punctuation; the establishment is counted on the bare code.
QString EstabelecimentoDoCnpj()
{
  QString cnpj = Empresa().CNPJ;
  cnpj.remove(QRegularExpression(u"[^0-9A-Za-z]"_s));
  // Characters 9 to 12 of the bare code: "00.000.000/0002-00" becomes "00000000000200" and gives
  // "0002". Letters survive the clean-up, so a code that contains them keeps its positions. A code
  // that is too short gives a shorter or empty text.
  return cnpj.mid(8, 4);
}

// The length floor refuses a drive without its root: "C:" is stopped, while "C:/" is the shortest
// drive path that can pass.
bool PastaDestinoValida(const QString &pasta) { return pasta.size() >= 3 && QFileInfo(pasta).isDir(); }

TEscolhasFortes TExportacaoFortes::LerEscolhas() const
{
  const QDate hoje = vz::Today();
  const QDate inicioMes(hoje.year(), hoje.month(), 1);
  TEscolhasFortes e;
  // Without saved dates the period is the whole previous month: on any day of March it runs from
  // the first to the last day of February, leap years included. In January it goes back to
  // December of the year before.
  e.Inicio = DataConfig(fConexao, u"dtInicio"_s, inicioMes.addMonths(-1));
  e.Fim = DataConfig(fConexao, u"dtFim"_s, inicioMes.addDays(-1));
  e.Codigo = GetConfig(kGrupoFortes, u"codigo"_s, QString(), fConexao).toString();
  e.Estabelecimento = GetConfig(kGrupoFortes, u"estabele"_s, EstabelecimentoDoCnpj(), fConexao).toString();
  e.Local = GetConfig(kGrupoFortes, u"local"_s, QString(), fConexao).toString();
  e.OrigemCSTs = TextoParaInteiroDef(GetConfig(kGrupoFortes, u"OrigemCSTs"_s, u"0"_s, fConexao).toString());
  // Only 0 and 1 are valid choices; any other stored number falls back to 0.
  if (e.OrigemCSTs < 0 || e.OrigemCSTs > 1)
    e.OrigemCSTs = 0;
  e.NfEntrada = ConfigVerdadeira(kGrupoFortes, u"nfEntrada"_s, true, fConexao);
  e.NfSaida = ConfigVerdadeira(kGrupoFortes, u"nfSaida"_s, true, fConexao);
  e.Producao = ConfigVerdadeira(kGrupoFortes, u"producao"_s, true, fConexao);
  // From here on an option that the edition does not show is false whatever is stored, and its
  // setting is not even read.
  e.CupomFiscal = fEdicao.MostraCupons() && ConfigVerdadeira(kGrupoFortes, u"CupomFiscal"_s, true, fConexao);
  e.IssEntrada = fEdicao.MostraISS() && ConfigVerdadeira(kGrupoFortes, u"issEntrada"_s, true, fConexao);
  e.IssSaida = fEdicao.MostraISS() && ConfigVerdadeira(kGrupoFortes, u"issSaida"_s, true, fConexao);
  e.Ctc = fEdicao.MostraCTCs() && ConfigVerdadeira(kGrupoFortes, u"ctc"_s, true, fConexao);
  e.Lmc = fEdicao.MostraLMC() && ConfigVerdadeira(kGrupoFortes, u"LMC"_s, true, fConexao);
  return e;
}

void TExportacaoFortes::GravarEscolhas(const TEscolhasFortes &e)
{
  // One transaction covers all the keys, so the choices are saved together and not as a mix of old
  // and new ones.
  TTransacao t(fConexao);
  const auto gravar = [this](const QString &chave, const QVariant &valor) {
    SetConfig(kGrupoFortes, chave, valor, fConexao, true);
  };
  // The keys and the date format must stay the same as in LerEscolhas. A key renamed on one side
  // only would silently bring back its default at the next reading.
  gravar(u"dtInicio"_s, e.Inicio.toString(kFormatoData));
  gravar(u"dtFim"_s, e.Fim.toString(kFormatoData));
  gravar(u"codigo"_s, e.Codigo);
  gravar(u"estabele"_s, e.Estabelecimento);
  gravar(u"local"_s, e.Local);
  gravar(u"OrigemCSTs"_s, e.OrigemCSTs);
  gravar(u"nfEntrada"_s, e.NfEntrada);
  gravar(u"nfSaida"_s, e.NfSaida);
  gravar(u"producao"_s, e.Producao);
  gravar(u"CupomFiscal"_s, e.CupomFiscal);
  gravar(u"issEntrada"_s, e.IssEntrada);
  gravar(u"issSaida"_s, e.IssSaida);
  gravar(u"ctc"_s, e.Ctc);
  gravar(u"LMC"_s, e.Lmc);
  t.commit();
}

void TExportacaoFortes::GravarEscolhasInventario(const QDate &fim, const QString &codigo, const QString &local,
                                                 const QString &motivo)
{
  TTransacao t(fConexao);
  // dtFim, codigo and local are the same keys the monthly export uses, so what is saved here also
  // becomes its next starting choice.
  SetConfig(kGrupoFortes, u"dtFim"_s, fim.toString(kFormatoData), fConexao, true);
  SetConfig(kGrupoFortes, u"codigo"_s, codigo, fConexao, true);
  SetConfig(kGrupoFortes, u"local"_s, local, fConexao, true);
  SetConfig(kGrupoFortes, u"motivo"_s, motivo, fConexao, true);
  t.commit();
}

std::optional<TParadaFortes> TExportacaoFortes::Conferir(const TEscolhasFortes &e) const
{
  // The checks stop at the first problem. The second text names the control to correct and is
  // empty when the correction belongs to another screen; nullopt means that the choices can be
  // exported.
  if (e.Codigo.trimmed().isEmpty())
    return TParadaFortes{u"Informe o código da empresa."_s, u"edtCodigo"_s};
  if (!PastaDestinoValida(e.Local))
    return TParadaFortes{u"Selecione uma pasta de destino válida!"_s, u"edtLocal"_s};
  if (Empresa().CRT < 1 || Empresa().CRT > 3)
    return TParadaFortes{u"Selecione o regime tributario em: Manutenção >> Configurações >> aba Cadastro Empresa >> "
                         "Código do regitro tributário"_s,
                         QString()};
  if (Empresa().Ambiente != 1 && Empresa().Ambiente != 2)
    return TParadaFortes{u"Selecione o tipo de emviente em: Manutenção >> Configurações >> aba NF-e/ NFC-e/MDF-e >> Anbiente"_s,
                         QString()};
  // Producao is not counted here: chosen alone, it does not make an export.
  if (!e.NfEntrada && !e.NfSaida && !e.IssEntrada && !e.IssSaida && !e.CupomFiscal && !e.Ctc && !e.Lmc)
    return TParadaFortes{u"Selecione pelo menos um arquivo para exportação"_s, u"cbEntradasNF"_s};
  return std::nullopt;
}

bool TExportacaoFortes::PerguntaEmail(const QString &inicio, const QString &motivo)
{
  return MensagemTempo(inicio + u'\r' + motivo + u"\rDeseja enviar o arquivo via email direto ao Contador?"_s, Titulo, 3,
                       std::nullopt, 1, false) == IDYES;
}

bool TExportacaoFortes::Executar(const TEscolhasFortes &e)
{
  // Cleared before any early return, so a run that stops does not show the results of the previous
  // one.
  Gerados.clear();
  ArquivoFortes.clear();
  ArquivoXml.clear();
  // Comes before GravarEscolhas, so a run without an accountant's address leaves the saved choices
  // as they were.
  if (!ConferirEmailContador(fConexao, Titulo))
    return false;
  GravarEscolhas(e);

  QString pasta = e.Local;
  // File names are joined to the folder by plain concatenation, so it must end in a separator;
  // either kind is accepted.
  if (!pasta.endsWith(u'/') && !pasta.endsWith(u'\\'))
    pasta += u'/';
  TFortes f(fConexao);
  // The generator receives pointers to members of this object, which outlive the local f.
  f.ProgressRegistros = &ProgressoRegistros;
  f.ProgressItens = &ProgressoItens;
  f.Text = &Log;
  f.PortaSmtp = PortaSmtp;
  f.NomeSistemaOrigem = NomePrograma();
  f.CodigoFortes = e.Codigo;
  // A field saved as empty also falls back to the code taken from the CNPJ.
  f.Estabelecimento = e.Estabelecimento.isEmpty() ? EstabelecimentoDoCnpj() : e.Estabelecimento;
  f.RazaoSocial = Empresa().RazaoSocial;
  f.DataInicio = e.Inicio;
  f.DataFim = e.Fim;
  f.GerarEntradas = e.NfEntrada;
  f.GerarSaidasNF = e.NfSaida;
  f.GerarProducao = e.Producao;
  f.GerarISSEntradas = e.IssEntrada;
  f.GerarISSSaidas = e.IssSaida;
  f.GerarCTCs = e.Ctc;
  f.GerarLMC = e.Lmc;
  f.QLNX = fEdicao.QLNX;
  f.VRZM = fEdicao.VRZM;
  f.Comentario = u"Versão: "_s + VersaoPrograma();
  // An empty result ends the run before the month is marked and before anything is packed or sent.
  if (f.Salvar(pasta).isEmpty())
    return false;
  Gerados = f.ArqGerados;

  {
    // The mark is the current month, not the exported one: February's files generated in March
    // mark March. It is written before the delivery, so a failed upload does not undo it.
    const QString mes = vz::Today().toString(u"MM/yyyy"_s);
    TTransacao t(fConexao);
    SetConfig(u"InfoGeral"_s, u"MesSPED"_s, mes, fConexao, true);
    SetConfig(u"InfoGeral"_s, u"mes_sped_gerado_automatico"_s, mes, fConexao, true);
    t.commit();
  }
  if (TDM1 *dm = TDM1::Instancia())
    dm->TimerSPED()->stop();

  const QString competencia = e.Fim.toString(u"MM/yyyy"_s);
  const QString mesAno = e.Fim.toString(u"MM_yyyy"_s);
  QString arquivoFortes = pasta + u"FORTES_"_s + mesAno + u".rar"_s;
  // enviado says that the Fortes archive was uploaded; porEmail says that the user accepted e-mail
  // after a failure. Either of them leads to the XML folders and to EnvEmail, and with neither the
  // run ends with the files on disk only.
  bool enviado = false;
  bool porEmail = false;
  if (CompactarParaContador(f.ArqGerados, arquivoFortes, Titulo)) {
    const TReturnBoolean r = SendSpedFile(arquivoFortes, competencia, fConexao);
    enviado = !r.HasError;
    if (!enviado)
      porEmail = PerguntaEmail(u"Falha ao enviar o arquivo Fortes."_s, r.Mensage);
  } else {
    porEmail = PerguntaEmail(u"Falha ao enviar o arquivo Fortes."_s, u"Ouve um erro ao tentar compactar o(s) arquivo(s)."_s);
  }
  const bool enviarEmail = enviado || porEmail;

  QString arquivoXml;
  if (enviarEmail) {
    const QStringList xmls = XmlsDoPeriodo(e.Inicio, e.Fim, fConexao, Titulo);
    if (!xmls.isEmpty()) {
      arquivoXml = pasta + u"XML_"_s + mesAno + u".rar"_s;
      // When e-mail was already accepted, the XML archive is still packed but not uploaded, since
      // it goes along with the message.
      if (CompactarParaContador(xmls, arquivoXml, Titulo) && !porEmail) {
        const TReturnBoolean r = SendSpedFile(arquivoXml, competencia, fConexao);
        // A yes here applies to both archives: EnvEmail then also receives the Fortes archive,
        // although its upload succeeded.
        if (r.HasError)
          porEmail = PerguntaEmail(u"Falha ao enviar o arquivo XML."_s, r.Mensage);
      }
    }
  }
  // Copied before the locals are cleared, so the members keep the paths even when EnvEmail is
  // given empty ones after a complete upload.
  ArquivoFortes = arquivoFortes;
  ArquivoXml = arquivoXml;
  if (!porEmail) {
    arquivoFortes.clear();
    arquivoXml.clear();
  }
  if (enviarEmail)
    f.EnvEmail(arquivoFortes, arquivoXml);
  // True means that the files were generated, not that they were delivered.
  return true;
}

TInventarioFortes::TInventarioFortes()
{
  fTabela.AddField(u"IdProduto"_s, QMetaType::LongLong);
  fTabela.AddField(u"Nome"_s, QMetaType::QString);
  fTabela.AddField(u"Unidade"_s, QMetaType::QString);
  fTabela.AddField(u"CstIcms"_s, QMetaType::QString);
  fTabela.AddField(u"Estoque"_s, QMetaType::Double);
  fTabela.AddField(u"ValorUn"_s, QMetaType::Double);
  fTabela.AddField(u"BaseCalculo"_s, QMetaType::Double, TFieldKind::fkCalculated);
  fTabela.AddField(u"Aliquota"_s, QMetaType::Double);
  fTabela.AddField(u"Valor"_s, QMetaType::Double, TFieldKind::fkCalculated);
  fTabela.CreateDataSet();
  // Both handlers capture this, so the object must stay at the same address while fTabela can
  // still call them.
  fTabela.OnCalcFields = [this](TDataSet &ds) {
    if (!Calcular)
      return;
    // On the exact decimal values: through binary fractions 1.005 x 3 fell below its half.
    const Currency valorUn = ds.FieldByName(u"ValorUn"_s).AsCurrency();
    const Currency estoque = ds.FieldByName(u"Estoque"_s).AsCurrency();
    const Currency aliquota = ds.FieldByName(u"Aliquota"_s).AsCurrency();
    // Each raw value carries the scale once, so their product carries it twice and is divided by
    // it once. The wide integer keeps that product from overflowing before the division. The half
    // of 3.015 rounds to 3.02.
    const Currency base = Currency::FromRatio(static_cast<__int128>(valorUn.Raw()) * estoque.Raw(), Currency::Scale, 2,
                                              TModoArredondamento::Abnt);
    ds.FieldByName(u"BaseCalculo"_s).SetAsCurrency(base);
    // Works on the base already rounded; the extra 100 turns the percentage into a fraction. A
    // rate of 18 on a base of 3.02 gives 0.5436, stored as 0.54.
    ds.FieldByName(u"Valor"_s).SetAsCurrency(Currency::FromRatio(static_cast<__int128>(aliquota.Raw()) * base.Raw(),
                                                                 static_cast<__int128>(Currency::Scale) * 100, 2,
                                                                 TModoArredondamento::Abnt));
  };
  // Only the filter adds rows: the grid's own insert is refused.
  fTabela.OnNewRecord = [this](TDataSet &ds) {
    // Filtrar raises Inserir around its own Append calls. Otherwise the new row is cancelled
    // first, so that no half-made record remains, and EAbort then stops the insert.
    if (Inserir)
      return;
    ds.Cancel();
    throw EAbort();
  };
}

Currency TInventarioFortes::Total()
{
  Currency total;
  // Rows are read by index and not with First and Next, so adding up does not move the current
  // row.
  const int coluna = fTabela.FieldByName(u"BaseCalculo"_s).Index();
  for (int i = 0; i < fTabela.RecordCount(); ++i)
    total += LerMoedaSql(fTabela.ValueAt(i, coluna));
  return total;
}

QString TInventarioFortes::TextoTotal() { return u"Total: "_s + FormatarValor(Total(), ffCurrency, 2); }

void TInventarioFortes::Filtrar(const QSqlDatabase &conexao, const TFiltro &f)
{
  // The codes are compared as whole numbers, each bound; what is no number matches nothing.
  QList<int> codigos;
  for (const QString &c : f.Codigos) {
    bool ok = false;
    // "020" and "20" both become 20, and the CAST in the query does the same to the stored text,
    // so leading zeros make no difference.
    const int n = c.trimmed().toInt(&ok);
    if (ok)
      codigos << n;
  }
  // The last second of the day is used so that movements made during the chosen date still count.
  const QString ate = QDateTime(f.Data, QTime(23, 59, 59)).toString(u"yyyy-MM-dd hh:mm:ss"_s);

  // The values are positional and must be added in the order of the placeholders: first date, item
  // codes, second date, product codes. That is why the second date is added only after the SQL
  // text is built.
  QVariantList valores{ate};
  QString itensCst;
  if (!f.CstCadastro && !codigos.isEmpty())
    itensCst = u" AND CAST(i.cstICMS AS SIGNED) IN "_s + EmLista(codigos, valores);
  // Adds to the purchase price the unit share of freight, other expenses and IPI of the product's
  // latest entry: 10 + 5 + 3 over 6 units adds 3. The item id decides between entries of the same
  // date. A zero quantity or no entry at all adds 0.
  const QString custo = f.PrecoCusto
                            ? u" + COALESCE((SELECT (COALESCE(ie.valFrete, 0) + COALESCE(ie.valOutrasDespesas, 0) + "
                              "COALESCE(ie.vIPI, 0)) / NULLIF(ie.qtde, 0) FROM itens ie "
                              "JOIN movimentacao me ON me.idMovimentacao = ie.idMovimentacao "
                              "WHERE ie.idProduto = p.idProduto AND me.modoMov = 'E' AND me.stMov = 'E' "
                              "ORDER BY me.dtMovimentacao DESC, ie.idMovimentacaoItem DESC LIMIT 1), 0)"_s
                            : QString();
  // Entries add to the balance, while other movements and quantities used in compositions
  // subtract: 10 in, 4 out and 1 used leave 5. The left join keeps items whose CFOP is empty or
  // unregistered; of the registered ones, those with estoque 0 count. Products with a balance of
  // zero or below are left out.
  QString sql =
      u"SELECT p.idProduto, p.nome, p.un, p.cstICMS, s.saldo, COALESCE(p.valCompra, 0)"_s + custo +
      u" AS valor, COALESCE(p.pICMS, 0) AS pICMS FROM ("
      "SELECT x.idProduto, SUM(x.q) AS saldo FROM ("
      "SELECT i.idProduto, IF(m.modoMov = 'E', i.qtde, -i.qtde) AS q FROM itens i "
      "JOIN movimentacao m ON m.idMovimentacao = i.idMovimentacao "
      "LEFT JOIN cfops c ON c.codCfop = i.codCfop "
      "WHERE m.stMov = 'E' AND i.cancelado = 'N' AND m.dtMovimentacao <= ? "
      "AND (i.codCfop IS NULL OR i.codCfop = '' OR c.codCfop IS NULL OR c.estoque = 0)"_s +
      itensCst +
      u" UNION ALL SELECT ic.idProduto, -ic.qtde FROM itens_composicao ic "
      "JOIN movimentacao m ON m.idMovimentacao = ic.idMovimentacao WHERE m.dtMovimentacao <= ?"
      ") x GROUP BY x.idProduto) s JOIN produtos p ON p.idProduto = s.idProduto WHERE s.saldo > 0"_s;
  valores << ate;
  // This filter drops whole products by their own record, whereas the item filter above changes
  // which movements enter the balance.
  if (f.CstCadastro && !codigos.isEmpty())
    sql += u" AND CAST(p.cstICMS AS SIGNED) IN "_s + EmLista(codigos, valores);
  if (f.SomenteAtivos)
    sql += u" AND p.status = 'A'"_s;
  sql += u" ORDER BY p.idProduto"_s;
  QSqlQuery q = ExecutarPreparado(conexao, sql, valores);

  Inserir = true;
  // The destructor lowers Inserir on every way out, an exception in the loop included; otherwise
  // the grid could go on inserting rows.
  struct TFimInsercao
  {
    TInventarioFortes *i;
    ~TFimInsercao() { i->Inserir = false; }
  } fim{this};
  // The old rows are deleted only after the query has run, so a query that raises leaves the
  // former list in place.
  fTabela.First();
  while (!fTabela.IsEmpty())
    fTabela.Delete();
  while (q.next()) {
    fTabela.Append();
    fTabela.FieldByName(u"IdProduto"_s).SetValue(q.value(0).toLongLong());
    fTabela.FieldByName(u"Nome"_s).SetValue(q.value(1).toString());
    fTabela.FieldByName(u"Unidade"_s).SetValue(q.value(2).toString());
    fTabela.FieldByName(u"CstIcms"_s).SetValue(q.value(3).toString());
    fTabela.FieldByName(u"Estoque"_s).SetAsCurrency(LerMoedaSql(q.value(4)));
    fTabela.FieldByName(u"ValorUn"_s).SetAsCurrency(LerMoedaSql(q.value(5)));
    fTabela.FieldByName(u"Aliquota"_s).SetAsCurrency(LerMoedaSql(q.value(6)));
    fTabela.Post();
    // Keeps the window responsive on long lists. Handlers that run here see a table that is only
    // partly filled.
    QCoreApplication::processEvents();
  }
  fTabela.First();
}

void TInventarioFortes::AjustarEstoque(double percentual)
{
  // Recalculation is suspended while the stock changes; the second pass edits and posts each row
  // just to make the calculated fields run once more.
  Calcular = false;
  for (fTabela.First(); !fTabela.Eof(); fTabela.Next()) {
    const double estoque = fTabela.FieldByName(u"Estoque"_s).AsFloat();
    if (estoque <= 1)
      continue;
    fTabela.Edit();
    // percentual is signed: -50 turns a stock of 10 into 5, and -95 would give 0.5, which is
    // raised to 1. Rows at 1 or below were skipped, so no adjusted stock ends under 1.
    fTabela.FieldByName(u"Estoque"_s)
        .SetAsFloat(std::max(1.0, TCalculo::Arredondamento(estoque * (1 + percentual / 100.0), -3)));
    fTabela.Post();
  }
  Calcular = true;
  // The calculated fields follow the new stock.
  for (fTabela.First(); !fTabela.Eof(); fTabela.Next()) {
    fTabela.Edit();
    fTabela.Post();
  }
  fTabela.First();
}

TListaIiv TResultadoIIV::Lista() const
{
  // The list holds plain pointers while Itens keeps the ownership, so it is valid only as long as
  // this result lives.
  TListaIiv l;
  for (const auto &i : Itens)
    l << i.get();
  return l;
}

TResultadoIIV MontarListaIIV(TDataSet &cds, const TDadosIIV &d)
{
  // The first invalid row ends the build with its message, and the items made before it stay in
  // the result. Callers must therefore look at Ok, which is set only after the last row.
  TResultadoIIV r;
  // Takes the text between the first "[" and the next "]": "Texto [02]" gives "02". Without
  // brackets the reason is empty.
  const QString motivo = d.Motivo.section(u'[', 1).section(u']', 0, 0);
  const bool simples = Empresa().CRT != 3;
  // The grid's values as amounts of four places, read from their decimal text, never through double.
  for (cds.First(); !cds.Eof(); cds.Next()) {
    const QString nome = cds.FieldByName(u"Nome"_s).AsString();
    if (cds.FieldByName(u"ValorUn"_s).AsFloat() <= 0) {
      r.Mensagem = u"O valor unitário do produto "_s + nome + u" deve ser maior que zero."_s;
      return r;
    }
    if (cds.FieldByName(u"Estoque"_s).AsFloat() <= 0) {
      r.Mensagem = u"O estoque do produto "_s + nome + u" deve ser maior que zero."_s;
      return r;
    }
    const QString cst = cds.FieldByName(u"CstIcms"_s).AsString().trimmed();
    bool numero = false;
    // An empty CST fails this conversion too and is reported as invalid.
    const qint64 csosn = cst.toLongLong(&numero);
    if (!numero) {
      r.Mensagem = u"CST inválido no produto "_s + nome;
      return r;
    }
    auto item = std::make_unique<TIivDto>(simples);
    item->Estabelecimento = EstabelecimentoDoCnpj();
    item->Data = d.Data;
    item->Produto = cds.FieldByName(u"IdProduto"_s).AsInteger();
    item->Quantidade = cds.FieldByName(u"Estoque"_s).AsCurrency();
    item->Unidade = cds.FieldByName(u"Unidade"_s).AsString();
    item->ValorUnitario = cds.FieldByName(u"ValorUn"_s).AsCurrency();
    item->Motivo = motivo;
    // The same text feeds three fields: "0102" gives Csta "0", Cstb "02" and CSOSN 102, and "060"
    // gives "0", "60" and 60.
    item->Csta = cst.left(1);
    item->Cstb = cst.right(2);
    item->BaseCalculoIcms = cds.FieldByName(u"BaseCalculo"_s).AsCurrency();
    item->AliquotaIcms = cds.FieldByName(u"Aliquota"_s).AsCurrency();
    item->ValorIcms = cds.FieldByName(u"Valor"_s).AsCurrency();
    item->CodSitTribCSOSN = 0;
    item->CSOSN = csosn;
    item->BaseCalculoIcmsST = Currency();
    item->ValorIcmsST = Currency();
    item->ValorFCP = Currency();
    r.Itens.push_back(std::move(item));
  }
  r.Ok = true;
  return r;
}

} // namespace fortes
