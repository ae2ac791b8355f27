/*
 * Backs a list of fiscal movements with free functions that keep no state between calls: the
 * caller passes the connection, the dates and the current moment. ItensTipo and CondicaoTipo read
 * the same table, so a position picked in the list selects its SQL condition, which FiltroLista
 * joins with bound values. LiberarCuponsEnglobados and LiberarCupons commit their own transaction,
 * while NumerarPelaSerie and DuplicarMovimentacao only execute statements and count on one opened
 * by the caller. Around a delete, ChavesReferenciadas has to run first, and LiberarCupons then
 * takes the keys it returned.
 */
#include "operations/ListaMovimentacaoNFe.h"

#include "core/Exceptions.h"
#include "data/Valores.h"
#include "foundation/ConsultaSQL.h"
#include "platform/db/Transacao.h"

#include <QDirIterator>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace listamov {

namespace {

// The position in kTiposLista ties the text to its condition and is what callers pass around.
// Index 8 is NFVC, which the header repeats as kTipoNFVC, so an entry inserted before it means
// changing that constant too. The condition enters the statement as plain text and must stay fixed
// text.
struct TTipoLista
{
  const char *item;
  const char *condicao;
};

// The last item exists only in the exit list.
const TTipoLista kTiposLista[] = {
    {"Todos", "tpNota <> 'CMP'"},
    {"Ajuste", "tpNota IN ('AJU')"},
    {"Avaria", "tpNota IN ('AVA')"},
    {"CF", "tpNota IN ('CF')"},
    {"NF-e", "tpNota IN ('NFe')"},
    {"NFC-e", "tpNota IN ('NFCe')"},
    {"CF-e", "tpNota IN ('CFe')"},
    {"NF1", "tpNota IN ('NF1')"},
    {"NFVC", "tpNota IN ('NVC')"},
    {"Notas", "tpNota IN ('CF', 'CNF', 'NF1', 'NFe', 'NFCe', 'CFe', 'NVC')"},
    {"Transferência", "tpNota IN ('TRA')"},
    {"Uso/Consumo", "tpNota IN ('SUC')"},
    {"Vendas", "tpNota IN ('VB')"},
    {"Produção", "tpNota IN ('PRO')"},
};

QString DiaMesAno(const QDate &d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

// Goes back twelve months and takes January 1st of that year: 10 March 2024 gives 1 January 2023.
// The accepted span therefore varies from twelve to almost twenty-four months, depending on the
// day.
QDate InicioAnoAnterior(const QDate &hoje) { return QDate(hoje.addMonths(-12).year(), 1, 1); }

} // namespace

QStringList ItensTipo(bool saida)
{
  QStringList r;
  for (const TTipoLista &t : kTiposLista)
    r << QString::fromUtf8(t.item);
  // Dropping an item only from the end keeps the other positions equal in both lists, so index 4
  // is NF-e for entries and exits alike.
  if (!saida)
    r.removeLast();
  return r;
}

QString CondicaoTipo(int indice)
{
  // An index outside the table, such as the -1 of a combo box without a selection, falls back to
  // entry 0, the broadest condition.
  if (indice < 0 || indice >= int(std::size(kTiposLista)))
    indice = 0;
  return QString::fromUtf8(kTiposLista[indice].condicao);
}

TFiltroLista FiltroLista(const QString &modo, const QDate &inicio, const QDate &fim, int tipo, const QString &situacao,
                         const QString &natOp)
{
  // Each optional part adds its text and its value together, so the placeholders in condicao and
  // the names in parametros stay in step. BETWEEN includes both end dates.
  TFiltroLista r;
  r.condicao = QStringLiteral("modoMov = :modoLista AND dtMovimentacao BETWEEN :inicioLista AND :fimLista AND ") +
               CondicaoTipo(tipo);
  r.parametros = {{QStringLiteral("modoLista"), modo}, {QStringLiteral("inicioLista"), inicio}, {QStringLiteral("fimLista"), fim}};
  if (!situacao.isEmpty()) {
    r.condicao += QStringLiteral(" AND stMov = :stLista");
    r.parametros.insert(QStringLiteral("stLista"), situacao);
  }
  if (!natOp.isEmpty()) {
    // The alias mo is not defined here: the query that receives this condition must give it to the
    // table holding idNatOp.
    r.condicao += QStringLiteral(" AND mo.idNatOp = :natOpLista");
    r.parametros.insert(QStringLiteral("natOpLista"), natOp);
  }
  return r;
}

std::vector<TConferenciaData> ConferirDatas(const QDate &emissao, const QDate &movimento, const QString &modoMov,
                                            const QDateTime &agora)
{
  std::vector<TConferenciaData> r;
  // Every limit below derives from the one agora received, so the checks cannot disagree when the
  // clock passes midnight.
  const QDate hoje = agora.date();
  const QDate limiteInferior = InicioAnoAnterior(hoje);
  const QDate doisMeses = hoje.addMonths(-2);
  // Returns a copy of r with the notice added, which lets a failing check leave the function in a
  // single statement.
  const auto aviso = [&r](const QString &t) {
    r.push_back({false, t});
    return r;
  };
  if (emissao > hoje)
    return aviso(QStringLiteral("A data de emissão não pode ser superior a data atual."));
  if (emissao < limiteInferior)
    return aviso(QStringLiteral("A data de emissão não pode ser inferior a ") + DiaMesAno(limiteInferior));
  // The comparison is strict: with today at 10 May, an emission on 10 March passes silently, while
  // 9 March asks the question and reports 62 days. A question does not stop the checks that
  // follow.
  if (emissao < doisMeses)
    r.push_back({true, QStringLiteral("A data de emissão é ") + QString::number(emissao.daysTo(hoje)) +
                           QStringLiteral(" Dia(s) inferior a data atual.") + QStringLiteral("Deseja continuar?")});
  if (modoMov == QLatin1String("E") && movimento > hoje)
    return aviso(QStringLiteral("A data de entrada/saída não pode ser superior a data atual."));
  if (modoMov == QLatin1String("S")) {
    // 168 hours are seven days, so on 10 March an exit may be dated up to 17 March, whereas an
    // entry may not lie in the future at all.
    const QDate limite = agora.addSecs(168 * 3600).date();
    if (movimento > limite)
      return aviso(QStringLiteral("A data de entrada/saída não pode ser superior a ") + DiaMesAno(limite));
  }
  if (movimento < limiteInferior)
    return aviso(QStringLiteral("A data de entrada/saída não pode ser inferior a ") + DiaMesAno(limiteInferior));
  if (movimento < doisMeses)
    r.push_back({true, QStringLiteral("A data de entrada/saída emissão é ") + QString::number(movimento.daysTo(hoje)) +
                           QStringLiteral(" inferior a data atual.") + QStringLiteral("Deseja continuar?")});
  // Compared last, once both dates have passed their own limits; equal dates are accepted.
  if (movimento < emissao)
    return aviso(QStringLiteral("A data da emissão não pode ser superior a data de movimentação"));
  return r;
}

qint64 HorasDesdeEmissao(const QDate &data, const QTime &hora, const QDateTime &agora)
{
  // A missing or invalid time counts as midnight, so the age is then measured from the start of
  // the emission day.
  const QDateTime emissao(data, hora.isValid() ? hora : QTime(0, 0));
  // Integer division drops the started hour: 5399 seconds give 1. An emission less than an hour
  // ahead of agora gives 0, and one further ahead a negative number.
  return emissao.secsTo(agora) / 3600;
}

bool PedidoAguardando(const QString &pasta, const QString &chave)
{
  // Without this test an empty key would look for a file named just "-nfe.xml".
  if (pasta.isEmpty() || chave.isEmpty())
    return false;
  QString raiz = pasta;
  // Qt works with forward slashes on every platform, so a folder written with backslashes is
  // converted before the search.
  raiz.replace(QLatin1Char('\\'), QLatin1Char('/'));
  QDirIterator it(raiz, {chave + QStringLiteral("-nfe.xml")}, QDir::Files, QDirIterator::Subdirectories);
  // One match is enough, so the search goes no further than the first file found, and that file is
  // not opened.
  return it.hasNext();
}

int NumerarPelaSerie(const QSqlDatabase &conexao, int idAidf)
{
  // FOR UPDATE keeps the row locked only inside an open transaction. Under autocommit the lock
  // would end with this statement, and two stations could read the same last number.
  QSqlQuery q = movimentos::ExecutarSql(
      conexao, QStringLiteral("SELECT COALESCE(ultimoNumero, 0) AS ultimoNumero\nFROM aidfs\nWHERE idAidf = ?\nFOR UPDATE"),
      {idAidf});
  if (!q.next())
    throw EPropertyError(QStringLiteral("Cadastre a AIDF ") + QString::number(idAidf));
  // A null ultimoNumero arrives as 0 and the first note gets 1; a stored 41 gives 42. If the
  // caller rolls back, the raised number is undone with the rest.
  const int numero = q.value(0).toInt() + 1;
  movimentos::ExecutarSql(conexao, QStringLiteral("UPDATE aidfs SET ultimoNumero = ? WHERE idAidf = ?"), {numero, idAidf});
  return numero;
}

void LiberarCuponsEnglobados(const QSqlDatabase &conexao, qint64 idMovimentacao)
{
  // One statement over the references themselves: no key is ever spliced into the text, and no
  // length limit leaves part of the coupons flagged.
  TTransacao t(conexao);
  // Coupons are matched by key text, not by id. Empty references are excluded because they would
  // match every movement whose own key is empty, such as the copies DuplicarMovimentacao makes.
  movimentos::ExecutarSql(conexao,
                          QStringLiteral("UPDATE movimentacao SET englobamento = 'N'\nWHERE chaveNFe IN (SELECT refNFe FROM "
                                         "notas_referenciadas WHERE idMovimentacao = ? AND refNFe <> '')"),
                          {idMovimentacao});
  t.commit();
}

QStringList ChavesReferenciadas(const QSqlDatabase &conexao, qint64 idMovimentacao)
{
  QSqlQuery q = movimentos::ExecutarSql(
      conexao, QStringLiteral("SELECT refNFe FROM notas_referenciadas WHERE idMovimentacao = ? AND refNFe <> ''"),
      {idMovimentacao});
  QStringList r;
  while (q.next())
    r << q.value(0).toString();
  return r;
}

void LiberarCupons(const QSqlDatabase &conexao, const QStringList &chaves)
{
  // An empty list would produce "IN ()", which MySQL rejects as a syntax error.
  if (chaves.isEmpty())
    return;
  TTransacao t(conexao);
  constexpr qsizetype kPorVez = 500;
  // The keys go in blocks to bound the size of each statement: 1200 keys make blocks of 500, 500
  // and 200. All blocks share one transaction, so the coupons are released together or not at all.
  for (qsizetype i = 0; i < chaves.size(); i += kPorVez) {
    const QStringList parte = chaves.mid(i, kPorVez);
    QStringList marcas(parte.size(), QStringLiteral("?"));
    QVariantList valores;
    for (const QString &c : parte)
      valores << c;
    movimentos::ExecutarSql(conexao,
                            QStringLiteral("UPDATE movimentacao SET englobamento = 'N' WHERE chaveNFe IN (") +
                                marcas.join(QStringLiteral(", ")) + QLatin1Char(')'),
                            valores);
  }
  t.commit();
}

namespace {

// "INSERT INTO tabela (a, b, ...) SELECT <a or its override>, ... FROM tabela WHERE chave = ?"
QString SqlCopia(const QSqlDatabase &conexao, const QString &tabela, const QString &chave,
                 const QHash<QString, QString> &substitutos, const QStringList &omitir = {})
{
  // The columns come from the table as it is in the database, so one added to the schema later is
  // copied without a change here.
  const QSqlRecord rec = conexao.record(tabela);
  if (rec.isEmpty())
    throw EDatabaseError(QStringLiteral("Tabela não encontrada: ") + tabela);
  QStringList colunas, valores;
  for (int i = 0; i < rec.count(); ++i) {
    const QString nome = rec.fieldName(i);
    // An omitted column is missing from both lists, so the database fills it with its default or
    // its next auto-increment value.
    if (omitir.contains(nome, Qt::CaseInsensitive))
      continue;
    colunas << QLatin1Char('`') + nome + QLatin1Char('`');
    QString valor = QLatin1Char('`') + nome + QLatin1Char('`');
    // The loop ignores case, which a direct hash lookup would not. The override is inserted as an
    // SQL expression, so text must bring its own quotes ('M') while NULL and numbers go bare.
    for (auto it = substitutos.cbegin(); it != substitutos.cend(); ++it)
      if (it.key().compare(nome, Qt::CaseInsensitive) == 0)
        valor = it.value();
    valores << valor;
  }
  return QStringLiteral("INSERT INTO ") + tabela + QStringLiteral(" (") + colunas.join(QStringLiteral(", ")) +
         QStringLiteral(")\nSELECT ") + valores.join(QStringLiteral(", ")) + QStringLiteral("\nFROM ") + tabela +
         QStringLiteral("\nWHERE ") + chave + QStringLiteral(" = ?");
}

} // namespace

qint64 DuplicarMovimentacao(const QSqlDatabase &conexao, qint64 idMovimentacao, bool inverter, const QDateTime &agora)
{
  using movimentos::ExecutarSql;
  QSqlQuery q = ExecutarSql(conexao, QStringLiteral("SELECT modoMov FROM movimentacao WHERE idMovimentacao = ?"),
                            {idMovimentacao});
  if (!q.next())
    throw Exception(QStringLiteral("Erro ao recuperar NFe."));
  const QString modo = q.value(0).toString();
  const qint64 novo = GetId(conexao, QStringLiteral("movimentacao"));
  // The values are bound after the key of the copied row, in the order of the overrides' marks.
  QHash<QString, QString> sub{
      {QStringLiteral("idMovimentacao"), QString::number(novo)},
      {QStringLiteral("stMov"), QStringLiteral("'M'")},
      {QStringLiteral("dtMovimentacao"), QStringLiteral("DATE(:agora)")},
      {QStringLiteral("dtEmissao"), QStringLiteral("DATE(:agora)")},
      {QStringLiteral("hrMovimentacao"), QStringLiteral("TIME(:agora)")},
      {QStringLiteral("hrEmissao"), QStringLiteral("TIME(:agora)")},
      {QStringLiteral("numNF"), QStringLiteral("NULL")},
      {QStringLiteral("chaveNFe"), QStringLiteral("''")},
      {QStringLiteral("numCCe"), QStringLiteral("0")},
      {QStringLiteral("textoCCe"), QStringLiteral("''")},
  };
  if (inverter) {
    sub.insert(QStringLiteral("idNatOp"), QStringLiteral("NULL"));
    // S becomes E and keeps the docProprio of the source row; any other direction becomes S.
    if (modo == QLatin1String("S")) {
      sub.insert(QStringLiteral("modoMov"), QStringLiteral("'E'"));
    } else {
      sub.insert(QStringLiteral("modoMov"), QStringLiteral("'S'"));
      sub.insert(QStringLiteral("docProprio"), QStringLiteral("'S'"));
    }
  }
  const QString momento = agora.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
  QString sql = SqlCopia(conexao, QStringLiteral("movimentacao"), QStringLiteral("idMovimentacao"), sub);
  // The four dates and times take the same literal, so they describe one instant. After the
  // replacement the source key is the only value left to bind.
  sql.replace(QStringLiteral(":agora"), LiteralSQL(momento));
  ExecutarSql(conexao, sql, {idMovimentacao});

  QSqlQuery itens = ExecutarSql(
      conexao, QStringLiteral("SELECT idMovimentacaoItem FROM itens WHERE idMovimentacao = ? ORDER BY idMovimentacaoItem"),
      {idMovimentacao});
  // The source ids are read in full before any item is inserted; their order decides which new id
  // each one gets, origem.at(i) pairing with chaves.at(i).
  QList<qint64> origem;
  while (itens.next())
    origem << itens.value(0).toLongLong();
  const QList<qint64> chaves = origem.isEmpty() ? QList<qint64>() : GetIds(conexao, QStringLiteral("itens"), int(origem.size()));
  for (qsizetype i = 0; i < origem.size(); ++i) {
    const QString item = SqlCopia(conexao, QStringLiteral("itens"), QStringLiteral("idMovimentacaoItem"),
                                  {{QStringLiteral("idMovimentacaoItem"), QString::number(chaves.at(i))},
                                   {QStringLiteral("idMovimentacao"), QString::number(novo)}});
    ExecutarSql(conexao, item, {origem.at(i)});
    // One statement copies however many grade rows the item has, including none. idItensGrade is
    // left out because a single fixed value could not serve several rows.
    const QString grade = SqlCopia(conexao, QStringLiteral("itens_grade"), QStringLiteral("idMovimentacaoItem"),
                                   {{QStringLiteral("idMovimentacaoItem"), QString::number(chaves.at(i))}},
                                   {QStringLiteral("idItensGrade")});
    ExecutarSql(conexao, grade, {origem.at(i)});
  }
  return novo;
}

} // namespace listamov
