/*
 * Turns accounts receivable into slips in steps that the caller runs in order. LerCedente loads
 * the bank box, MontarTitulos copies the box's account data into each title and completes it with
 * due date, amount, our number and barcode, and GerarRemessa writes those titles to a numbered
 * file. MarcarBanco stands apart: it stamps the accounts in a transaction of its own, while
 * GerarRemessa leaves its commit to the caller. The steps share only the connection; everything
 * else travels in the returned structures.
 */
#include "finance/Boletos.h"

#include "core/Clock.h"
#include "core/Exceptions.h"
#include "core/Numeros.h"
#include "core/Texto.h"
#include "core/Validadores.h"
#include "foundation/Configuracoes.h"
#include "platform/db/Transacao.h"
#include "platform/db/ListaSql.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Values are bound in list order, so they must follow the order of the question marks in the text.
// A failed prepare or execution becomes an EDatabaseError with the driver's message, so callers
// never get back a query that did not run.
QSqlQuery ExecutarBoleto(const QSqlDatabase &con, const QString &sql, const QVariantList &valores)
{
  QSqlQuery q(con);
  // Rows can only be walked once with next(); a caller that needs to step back or read twice must
  // copy them first.
  q.setForwardOnly(true);
  if (!q.prepare(sql))
    throw EDatabaseError(q.lastError().text());
  for (const QVariant &v : valores)
    q.addBindValue(v);
  if (!q.exec())
    throw EDatabaseError(q.lastError().text());
  TSessoes::GetInstance().NotarComando(q, con);
  return q;
}


// "0284-5": number before the first "-", check digit after it; no "-": all is the check digit.
void SepararDigito(const QString &texto, QString &numero, QString &digito)
{
  const qsizetype p = texto.indexOf(u'-');
  numero = p < 0 ? QString() : texto.left(p).trimmed();
  digito = p < 0 ? texto.trimmed() : texto.mid(p + 1).trimmed();
}

// Pads with blanks on the left but does not cut: a number wider than its column pushes the
// following ones to the right.
QString NumeroDetalhe(Currency v, int largura) { return FormatarValor(v, ffFixed, 2).rightJustified(largura, u' '); }

// A null column counts as a zero amount; anything else is parsed from its text.
Currency MoedaColuna(const QVariant &v) { return v.isNull() ? Currency() : Currency::Parse(v.toString()); }

} // namespace

TGeracaoBoletos::TGeracaoBoletos(const QSqlDatabase &conexao) : fConexao(conexao) {}

QString TGeracaoBoletos::ChaveNumeroRemessa(int idCaixa)
{
  // Two digits at least: box 7 gives "NumeroRemessa [07]", box 123 gives "NumeroRemessa [123]".
  // Changing the format would lose the number each box has reached.
  return QStringLiteral("NumeroRemessa [") + QString::number(idCaixa).rightJustified(2, u'0') + u']';
}

QString TGeracaoBoletos::PastaRemessa(const QString &base, const QString &codBanco, const QString &pastaPrograma)
{
  // The empty result is meaningful: GerarRemessa takes an empty folder as the current directory.
  if (base.trimmed().isEmpty())
    return {};
  // Only the base has to exist already; GerarRemessa creates the levels below it.
  const QString raiz = QDir(base).exists() ? base : pastaPrograma;
  return QDir(QDir(raiz).filePath(QStringLiteral("Remessa"))).filePath(codBanco) + u'/';
}

QStringList TGeracaoBoletos::IdsDaLista(const QString &ids)
{
  QStringList out;
  // Empty parts are dropped, but a part made of blanks alone is not empty here and is refused
  // below as no number. "12, 007,,5" gives "12", "7" and "5".
  for (const QString &p : ids.split(u',', Qt::SkipEmptyParts)) {
    bool ok = false;
    const qint64 id = p.trimmed().toLongLong(&ok);
    if (!ok || id <= 0)
      throw EParamError(QStringLiteral("Conta inválida para o boleto: ") + p.trimmed());
    // Written back from the number, so blanks and leading zeros are gone. Duplicates stay in the
    // list.
    out << QString::number(id);
  }
  return out;
}

QString TGeracaoBoletos::LinhaDetalhe(int idItem, const QString &nome, Currency qtde, Currency valUn, Currency vTotal)
{
  // The widths 4, 52, 8, 7 and 9 with three blanks between them belong to the header and rule rows
  // that MontarTitulos puts on top; change them together. A name longer than 52 characters is cut
  // to keep the columns in place.
  return QString::number(idItem).rightJustified(4, u'0') + QStringLiteral("   ") + nome.leftJustified(52, u' ', true) +
         QStringLiteral("   ") + NumeroDetalhe(qtde, 8) + QStringLiteral("   ") + NumeroDetalhe(valUn, 7) +
         QStringLiteral("   ") + NumeroDetalhe(vTotal, 9);
}

TCedenteBoleto TGeracaoBoletos::LerCedente(int idCaixa)
{
  // Columns are read by position below, so a column added or moved in this select shifts the
  // indexes.
  QSqlQuery q = ExecutarBoleto(fConexao,
                               QStringLiteral("SELECT idCaixa, codBanco, layout, agencia, conta, codigoCedente, convenio, "
                                              "carteira, modalidade, aceite, obsDoBoleto, razaoSocial, cnpj, uf, cidade, "
                                              "bairro, logradouro, numero FROM caixas WHERE idCaixa = ?"),
                               {idCaixa});
  if (!q.next())
    throw EParamError(QStringLiteral("Caixa do boleto não encontrado: ") + QString::number(idCaixa));
  TCedenteBoleto c;
  c.IdCaixa = idCaixa;
  c.CodBanco = q.value(1).toString().trimmed();
  // A reference into the result: what is written to b is already in the box that is returned.
  TDadosBoleto &b = c.Remessa.Conta;
  b.Tipo = GetTipoCobranca(c.CodBanco, q.value(2).toInt());
  // Checked before the account data is used, so an unsupported bank is refused here with its code,
  // and its name when there is one, instead of failing later in the barcode.
  if (!CobrancaSuportada(b.Tipo)) {
    const QString nome = NomeBancoCobranca(b.Tipo);
    throw EParamError(QStringLiteral("O boleto não pode ser gerado para o banco ") + c.CodBanco +
                      (nome.isEmpty() ? QString() : QString(QStringLiteral(" (") + nome + u')')) +
                      (b.Tipo == cobCaixaSicob ? QStringLiteral(" no leiaute SICOB") : QString()) +
                      QStringLiteral(": não há leiaute de boleto e remessa para ele."));
  }
  // The agency column needs its dash for the number part to be filled: "0284-5" gives agency
  // "0284" and digit "5".
  SepararDigito(q.value(3).toString(), b.Agencia, b.AgenciaDigito);
  SepararDigito(q.value(4).toString(), b.Conta, b.ContaDigito);
  b.CodigoCedente = b.Tipo == cobBradesco ? q.value(4).toString() : q.value(5).toString();
  b.Convenio = q.value(6).toString().trimmed();
  b.Carteira = q.value(7).toString().trimmed();
  c.Aceite = q.value(9).toString().trimmed();
  c.ObsDoBoleto = q.value(10).toString();
  c.Remessa.Nome = q.value(11).toString();
  c.Remessa.CNPJ = q.value(12).toString();
  c.UF = q.value(13).toString();
  c.Cidade = q.value(14).toString();
  c.Bairro = q.value(15).toString();
  c.Logradouro = q.value(16).toString();
  c.Numero = q.value(17).toString();
  // Bradesco's slip code is the account; the remittance takes the beneficiary code for every bank.
  c.Remessa.Conta.CodigoCedente = q.value(5).toString().trimmed();
  // A Bradesco box without a beneficiary code uses the digits of the whole account column, check
  // digit included: "12345-6" gives "123456".
  if (b.Tipo == cobBradesco && c.Remessa.Conta.CodigoCedente.isEmpty())
    c.Remessa.Conta.CodigoCedente = SomenteNumeros(q.value(4).toString());
  EncerrarLeitura(q, fConexao);
  return c;
}

// Works in two passes: the first builds every title from one query, the second adds the detail
// lines with one query per account. Nothing is written to the database, so an exception leaves no
// trace there.
QList<TBoletoGerado> TGeracaoBoletos::MontarTitulos(const TCedenteBoleto &cedente, const TOpcoesBoleto &o)
{
  const QStringList ids = IdsDaLista(o.IDs);
  QList<TBoletoGerado> out;
  if (ids.isEmpty())
    return out;
  QVariantList valores;
  for (const QString &id : ids)
    valores << id.toLongLong();
  // The left joins keep an account whose person or city is missing, with null columns, so it
  // reaches the document check instead of silently dropping out. An id with no account yields no
  // title and no error.
  QSqlQuery q = ExecutarBoleto(
      fConexao,
      QStringLiteral("SELECT c.idConta, c.parcela, c.qtdeParcelas, c.dtLancamento, c.dtVencimento, p.razaoSocial, "
                     "c.historico, p.cpfCnpj, ci.uf, ci.cidade, p.bairro, p.logradouro, p.numero, p.cep, p.email, c.valor, "
                     "c.valDesconto, COALESCE(c.valMulta, 0) + COALESCE(c.valJuros, 0) AS valAcrecimo, c.valBaixa, c.dtBaixa "
                     "FROM contas c LEFT JOIN pessoas p ON p.idPessoa = c.idPessoa "
                     "LEFT JOIN cidades ci ON ci.codCidade = p.codCidade WHERE c.idConta IN (") +
          Marcadores(valores.size()) + QStringLiteral(") ORDER BY c.idConta, p.razaoSocial"),
      valores);
  const TDadosBoleto &conta = cedente.Remessa.Conta;
  const QString nomeBanco = NomeBancoCobranca(conta.Tipo);
  while (q.next()) {
    TBoletoGerado g;
    TTituloRemessa &t = g.Titulo;
    const QString idConta = q.value(0).toString();
    if (o.AlterarPrazo)
      t.Ocorrencia = o.DiasPrazo > 0 ? toRemessaAlterarPrazoLimiteRecebimento : toRemessaDispensarPrazoLimiteRecebimento;
    t.Aceite = cedente.Aceite == u"S";
    g.LocalPagamento = QStringLiteral("Pagavel preferencialmente nas agências ") + nomeBanco;
    t.Parcela = q.value(1).toInt();
    t.TotalParcelas = q.value(2).toInt();
    // Each title starts from a copy of the box's account data; due date, document date, amount and
    // our number are then filled per account.
    t.Boleto = conta;
    t.Boleto.Vencimento = q.value(4).toDate();
    // With 0 days no limit date is set. With 5, a slip due on 10 March may be paid until 15 March.
    if (o.DiasPrazo > 0)
      t.DataLimitePagto = t.Boleto.Vencimento.addDays(o.DiasPrazo);
    t.DataDocumento = q.value(3).toDate();
    t.Boleto.DataDocumento = t.DataDocumento;
    t.NumeroDocumento = idConta;
    t.Valor = MoedaColuna(q.value(15));
    t.Boleto.Valor = t.Valor;
    t.PercentualMulta = o.Multa;
    // Interest in percent per day, as everywhere else, becomes the slip's amount per day.
    t.JurosDia = (t.Valor * o.Juros / 100).Arredondado(2, TModoArredondamento::MeioAcima);
    const QString historico = q.value(6).toString();
    // The label is 12 characters long and position 13 also skips the blank after it: "COMPETENCIA:
    // 05/2024" gives "05/2024".
    if (historico.toUpper().contains(QStringLiteral("COMPETENCIA:")))
      g.Competencia = historico.mid(13);
    g.Mensagem << historico << cedente.ObsDoBoleto;
    // The account id serves as the sequence part of our number. Sicredi takes only its last five
    // digits: 1234567 becomes "34567".
    QString nosso = idConta;
    if (conta.Tipo == cobBancoDoBrasil)
      g.LocalPagamento = QStringLiteral("PAGÁVEL EM QUALQUER  AGÊNCIA BANCÁRIA");
    else if (conta.Tipo == cobCaixaEconomica)
      g.LocalPagamento = QStringLiteral("PREFERENCIALMENTE NAS CASAS LOTÉRICAS ATÉ O VALOR LIMITE");
    else if (conta.Tipo == cobSicred)
      nosso = Direita(idConta, 5);
    t.Boleto.NossoNumero = nosso;
    const QString doc = q.value(7).toString();
    // One invalid payer stops the whole list, so no partial set of slips is returned.
    if (!CNPJValido(doc) && !CPFValido(doc))
      throw EParamError(QStringLiteral("O boleto não pode ser gerado pois CPF/CNPJ do Sacado é inválido."));
    t.SacadoNome = q.value(5).toString();
    t.SacadoDocumento = doc;
    t.SacadoUF = q.value(8).toString();
    t.SacadoCidade = q.value(9).toString();
    t.SacadoBairro = q.value(10).toString();
    t.SacadoEndereco = q.value(11).toString() + (q.value(12).toString().trimmed().isEmpty() ? QString() : QString(QStringLiteral(", ") + q.value(12).toString()));
    t.SacadoCEP = q.value(13).toString();
    g.Email = q.value(14).toString().trimmed();
    // Needs the due date, amount and our number set above, because all of them enter the barcode.
    // The digitable line is then derived from that barcode, so the two cannot disagree.
    g.CodigoBarras = CodigoBarrasBoleto(t.Boleto);
    g.LinhaDigitavel = LinhaDigitavel(g.CodigoBarras);
    g.NossoNumeroImpresso = NossoNumeroImpresso(t.Boleto);
    g.Detalhamento << QStringLiteral("ITEM   DESCRICAO                                              QTDE.      VAL. UN    SUBTOTAL")
                   << QStringLiteral("====   ====================================================   ========   =======   =========");
    out << g;
  }
  EncerrarLeitura(q, fConexao);
  for (TBoletoGerado &g : out) {
    // NumeroDocumento holds the account id, which is why it can be bound as the key here.
    QSqlQuery d = ExecutarBoleto(fConexao,
                                 QStringLiteral("SELECT idItem, nome, qtde, valUn, vTotal FROM descriminacao WHERE idConta = ?"),
                                 {g.Titulo.NumeroDocumento.toLongLong()});
    while (d.next())
      g.Detalhamento << LinhaDetalhe(d.value(0).toInt(), d.value(1).toString(), MoedaColuna(d.value(2)),
                                     MoedaColuna(d.value(3)), MoedaColuna(d.value(4)));
    EncerrarLeitura(d, fConexao);
  }
  return out;
}

void TGeracaoBoletos::MarcarBanco(const QStringList &ids, int idCaixa)
{
  // An empty list would produce "IN ()", which the database rejects.
  if (ids.isEmpty())
    return;
  TTransacao t(fConexao);
  // The box comes first because its placeholder is in SET, ahead of the ids in WHERE. The ids
  // should come from IdsDaLista; text that is no number would be bound as 0.
  QVariantList valores{idCaixa};
  for (const QString &id : ids)
    valores << id.toLongLong();
  ExecutarBoleto(fConexao, QStringLiteral("UPDATE contas SET idBancoBoleto = ? WHERE idConta IN (") +
                               Marcadores(ids.size()) + u')',
                 valores);
  t.commit();
}

// Must run inside the caller's transaction: the row lock taken below lasts only until that
// transaction ends, and without one it would be gone before the file is written.
QString TGeracaoBoletos::GerarRemessa(const TCedenteBoleto &cedente, const QList<TBoletoGerado> &boletos,
                                      const QString &pasta)
{
  const QString chave = ChaveNumeroRemessa(cedente.IdCaixa);
  // Two stations on one box take turns here: the second reads the number the first one left, so
  // no number (and no file name) is used twice.
  const QVariantList linha{NormalizarGrupoConfig(QStringLiteral("InfoGeral")), NormalizarChaveConfig(chave)};
  // Makes sure there is a row to lock on the box's first remittance; a number already stored is
  // left as it is.
  ExecutarBoleto(fConexao, QStringLiteral("INSERT IGNORE INTO configuracoes (grupo, chave, valor) VALUES (?, ?, '1')"), linha);
  QSqlQuery q = ExecutarBoleto(fConexao, QStringLiteral("SELECT valor FROM configuracoes WHERE grupo = ? AND chave = ? FOR UPDATE"),
                               linha);
  // Text that is no number reads as 0, and anything below 1 is used as 1 further down.
  const int numero = q.next() ? q.value(0).toString().trimmed().toInt() : 1;
  if (!pasta.isEmpty() && !QDir().mkpath(pasta))
    throw EFileError(QStringLiteral("Não foi possível criar a pasta de remessa ") + QDir::toNativeSeparators(pasta));
  QList<TTituloRemessa> titulos;
  for (const TBoletoGerado &g : boletos)
    titulos << g.Titulo;
  const QString arquivo = GravarRemessa(pasta.isEmpty() ? QDir::currentPath() : pasta, cedente.Remessa, titulos,
                                        numero < 1 ? 1 : numero, vz::Now());
  // Advanced only after the file is written, so a failed write keeps the number. A stored "12"
  // names this file's number and leaves 13 for the next; an unusable value gives file 1 and leaves
  // 2. A rollback by the caller takes back the number but not the file on disk.
  SetConfig(QStringLiteral("InfoGeral"), chave, (numero < 1 ? 1 : numero) + 1, fConexao, false);
  return arquivo;
}
