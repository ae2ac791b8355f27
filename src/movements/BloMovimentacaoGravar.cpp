/*
 * Writes a movement to the database with its items, grade rows and referenced documents, and also
 * numbers, finalises, cancels and reloads movements. A save runs in a fixed order: number and
 * access key, cancellation of the sale's earlier movement, header, the series' last number, stock
 * locks, items, grade rows, referenced documents. Each step leaves on the record what a later one
 * reads, such as the series row or the movement's key. Row locks taken on the way last until the
 * caller ends the transaction, so the methods belong inside an open one. The VZ_ field lists drive
 * both the inserts and the reload, which keeps columns and fields in step.
 */
#include "movements/BloMovimentacaoGravar.h"

#include "data/EmpresaAtual.h"
#include "platform/nfe/ChaveNFe.h"
#include "core/Clock.h"
#include "foundation/Configuracoes.h"
#include "foundation/ConsultaSQL.h"
#include "foundation/ReservaChaves.h"
#include "core/Exceptions.h"
#include "core/Texto.h"
#include "movements/ContasMovimento.h"
#include "movements/ItensGrade.h"
#include "data/Valores.h"
#include "platform/db/EventosConexao.h"
#include "platform/db/ListaSql.h"

#include <QSqlRecord>
#include <QSqlQuery>
#include <QStringList>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace movimentos {

// A copied QSqlDatabase refers to the same connection, so the statements here run inside the
// transaction the caller opened on it.
TGravacaoMovimentacao::TGravacaoMovimentacao(const QSqlDatabase &conector) : fConector(conector) {}

namespace {

const QString PrefixoBloMov = QStringLiteral("TMovimentacaoBlo: ");

// A date counts as not set in two forms: an invalid QDate and the DataZero value that the columns
// hold in place of NULL.
bool DataDefinida(const QDate &d) { return d.isValid() && d != DataZero(); }

// A date as written: never NULL, day 0 when not set.
QVariant DataSql(const QDate &d) { return d.isValid() ? d : DataZero(); }
// An unset time is written as 00:00, so once stored it can't be told from a real midnight.
QVariant HoraSql(const QTime &t) { return t.isValid() ? t : QTime(0, 0); }

// Counterpart of DataSql: NULL or an unreadable date comes back as DataZero, so an unset date
// survives a save and a reload in a form DataDefinida recognises.
QDate LerData(const QVariant &v)
{
  const QDate d = v.toDate();
  return d.isValid() ? d : DataZero();
}

QTime LerHora(const QVariant &v)
{
  const QTime t = v.toTime();
  return t.isValid() ? t : QTime(0, 0);
}

// "UPDATE movimentacao SET ..." of a cancellation: type "VB", number, key and series emptied.
QString SqlCancelamento(const QString &onde)
{
  // The status is the first marker, so callers bind stMov first and then the values of onde. The
  // condition is pasted in as SQL text and must carry markers, not values.
  return QStringLiteral("UPDATE movimentacao\nSET\n  stMov = ?,\n  tpNota = 'VB',\n  numNF = NULL,\n"
                        "  chaveNFe = NULL,\n  idAidf = NULL,\n  especie = NULL,\n  serie = NULL,\n  aidf = NULL\n"
                        "WHERE ") +
         onde;
}

// Every type other than NF-e and NFC-e falls through to 59, so the result means something only for
// the three types that Gravar lets through to Numerar.
int ModeloNota(TTipoNota tipo) { return tipo == tnNFe ? 55 : tipo == tnNFCe ? 65 : 59; }

} // namespace

// Picks the first series, in order of serie, that still has numbers left. With numFinal 1000, a
// last number of 999 still qualifies and yields 1000; at 1000 the row drops out and the next
// series is taken. A NULL last number counts as 0.
QString TGravacaoMovimentacao::SqlSerie()
{
  // The chosen row stays locked until the caller's commit: a second station numbering the same
  // species waits here and then reads the number this one raised.
  return QStringLiteral("SELECT\n  AIDF,\n  especie,\n  idAIDF,\n  serie,\n  ultimoNumero\nFROM aidfs\nWHERE\n"
                        "  especie = ?\n  AND COALESCE(ultimoNumero, 0) < numFinal\nORDER BY\n  serie\nLIMIT 1\n"
                        "FOR UPDATE");
}

namespace {

QVariantList Valores(const QList<qint64> &chaves)
{
  QVariantList v;
  for (const qint64 c : chaves)
    v << c;
  return v;
}

QList<qint64> Chaves(QSqlQuery &q)
{
  QList<qint64> chaves;
  while (q.next())
    chaves << q.value(0).toLongLong();
  // Frees the result set before the caller runs its next statement on the connection.
  q.finish();
  // std::unique only drops neighbours that are equal, so the sort has to come first; it also gives
  // the ascending order.
  std::sort(chaves.begin(), chaves.end());
  chaves.erase(std::unique(chaves.begin(), chaves.end()), chaves.end());
  return chaves;
}

// Locks the rows of tabela whose key is in chaves, in key order.
void BloquearEmOrdem(const QSqlDatabase &conexao, const QString &tabela, const QString &chave, const QList<qint64> &chaves)
{
  // An empty list would produce IN (), which MySQL rejects as a syntax error.
  if (chaves.isEmpty())
    return;
  QSqlQuery q = ExecutarSql(conexao,
                            u"SELECT `"_s + chave + u"` FROM `"_s + tabela + u"` WHERE `"_s + chave + u"` IN ("_s +
                                Marcadores(chaves.size()) + u") ORDER BY `"_s + chave + u"` FOR UPDATE"_s,
                            Valores(chaves));
  // The rows themselves aren't needed. Finishing the query frees the result, while the locks
  // belong to the transaction and stay.
  q.finish();
}

// Locks the rows of tabela that belong to the products, in key order: the keys are read first, so
// that the order is the key's whatever plan the server picks for the products' condition.
void BloquearDosProdutos(const QSqlDatabase &conexao, const QString &tabela, const QString &chave,
                         const QList<qint64> &produtos)
{
  QSqlQuery q = ExecutarSql(conexao,
                            u"SELECT `"_s + chave + u"` FROM `"_s + tabela + u"` WHERE `idProduto` IN ("_s +
                                Marcadores(produtos.size()) + u")"_s,
                            Valores(produtos));
  BloquearEmOrdem(conexao, tabela, chave, Chaves(q));
}

} // namespace

// Locks the stock rows of the movement's products, going through the tables in one sequence and
// through each table by ascending key. Two saves that share products therefore wait for each other
// instead of deadlocking; a new table or key must keep that order. For items of products 7, 3 and
// 7, where 3 is composed of 9, produtos becomes 3, 7 and totais 3, 7, 9.
void TGravacaoMovimentacao::BloquearEstoque(const TMovimentacao &m)
{
  QList<qint64> produtos;
  bool grade = false;
  for (const auto &item : m.Itens()) {
    produtos << item->IdProduto();
    // One item with grade rows is enough to have the two grade tables locked for all the products.
    grade = grade || !item->ItensGrade().IsEmpty();
  }
  std::sort(produtos.begin(), produtos.end());
  produtos.erase(std::unique(produtos.begin(), produtos.end()), produtos.end());
  if (produtos.isEmpty())
    return;
  // Components are looked up one level down, and only their produtos_estoque rows are locked; the
  // other tables are locked for the items' own products.
  QSqlQuery c = ExecutarSql(fConector,
                            u"SELECT `idComponente` FROM `composicao` WHERE `idComposto` IN ("_s +
                                Marcadores(produtos.size()) + u")"_s,
                            Valores(produtos));
  QList<qint64> totais = Chaves(c) + produtos;
  // Two sorted lists joined end to end aren't sorted, and a component may also be sold as an item
  // of its own, hence the second sort and removal of duplicates.
  std::sort(totais.begin(), totais.end());
  totais.erase(std::unique(totais.begin(), totais.end()), totais.end());
  BloquearEmOrdem(fConector, u"produtos_estoque"_s, u"idProduto"_s, totais);
  BloquearDosProdutos(fConector, u"estoque_multiplo"_s, u"idEstoqueMultiplo"_s, produtos);
  if (grade) {
    BloquearDosProdutos(fConector, u"estoque_grade"_s, u"idEstoqueGrade"_s, produtos);
    BloquearDosProdutos(fConector, u"estoque_multiplo_grade"_s, u"idEstoqueMulitploGrade"_s, produtos);
  }
}

// Errors come back in the result, except a lost connection, which is thrown. A failure can leave
// rows already written, so the caller has to roll back on an error result as well as on an
// exception.
TReturnBoolean TGravacaoMovimentacao::Gravar(TMovimentacao &m, bool numeracaoDoDocumento, bool &vendaSemMovimento)
{
  TReturnBoolean r;
  r.Clear();
  try {
    // An empty optional equals none of the types, so a code outside the table passes the check
    // below, gets no number and takes the plain current time further down.
    const std::optional<TTipoNota> tipo = TipoNotaDeCodigo(m.TpNota());
    if (tipo == tnSem)
      throw EPropertyError(QStringLiteral("Informe o tipo da nota"));
    if ((tipo == tnNFe || tipo == tnNFCe || tipo == tnCFe) && !numeracaoDoDocumento)
      Numerar(m, *tipo);

    // Reads and resets the caller's flag in one step, so it covers a single save. A failure in the
    // type check or in the numbering comes before this line and leaves the flag set.
    const bool semAnterior = std::exchange(vendaSemMovimento, false);
    // Must run before the header is inserted: Cancelar goes by idVenda alone and would otherwise
    // cancel the new movement too.
    if (m.IdVenda() > 0 && !semAnterior) {
      const TReturnInt64 anterior = Cancelar(m.IdVenda());
      // Only an earlier movement that was still active has accounts to cancel.
      if (!anterior.HasError && anterior.Value > 0)
        CancelarContasMovimentacao(anterior.Value, fConector);
    }

    m.SetIdMovimentacao(ProximaChave(fConector, QStringLiteral("movimentacao")));

    // A movement date supplied by the caller is kept together with its time; the branches below
    // only fill in a missing one.
    if (!DataDefinida(m.DtMovimentacao())) {
      m.SetDtMovimentacao(vz::Today());
      const QTime agora = vz::TimeNow();
      // Rebuilt from hour, minute and second to drop the milliseconds.
      const QTime hora(agora.hour(), agora.minute(), agora.second());
      // A CF takes over the moment of issue instead of the clock.
      if (tipo == tnCF) {
        m.SetDtMovimentacao(m.DtEmissao());
        m.SetHrMovimentacao(m.HrEmissao());
      } else if (tipo == tnNFe || tipo == tnNFCe) {
        // The time of day wraps past midnight while the date stays today.
        m.SetHrMovimentacao(hora.addSecs(60 * 60));
      } else {
        m.SetHrMovimentacao(hora);
      }
    }

    InserirComChave(fConector, QStringLiteral("movimentacao"), m.IdMovimentacao(), [&](qint64 chave) {
      // The key handed in is stored again, because the row must be written under that one and the
      // items and referenced documents copy it from the record afterwards.
      m.SetIdMovimentacao(chave);
      InserirCabecalho(m);
    });

    // A movement without a series (id 0) has no last number to raise.
    if (m.IdAidf() > 0)
      ExecutarSql(fConector,
                  QStringLiteral("UPDATE aidfs\nSET ultimoNumero = ?\nWHERE\n  idAidf = ?\n  AND ? > COALESCE(ultimoNumero, 0)"),
                  {m.NumNf(), m.IdAidf(), m.NumNf()});

    // Taken before the first item is written, so the stock locks are acquired together and in
    // their fixed order.
    BloquearEstoque(m);
    TItensGradeBlo grades(fConector);
    // Has to precede the grade loop, since it gives each item the key that its grade rows point
    // to.
    InserirItens(m);
    for (const auto &item : m.Itens()) {
      for (TItensGradeDto *g : item->ItensGrade()) {
        g->IdMovimentacaoItem.SetValue(item->IdMovimentacaoItem());
        grades.SetDto(g);
        const TReturnBoolean rg = grades.Insert();
        if (rg.HasError) {
          // A refused grade row ends the save here, with the header and items already inserted;
          // only the caller's rollback removes them.
          r.Mensage = rg.Mensage;
          return r;
        }
      }
    }

    for (const auto &ref : m.LstNFRef())
      InserirNotaReferenciada(m, *ref);

    r.HasError = false;
    r.Value = true;
  } catch (const EConexaoPerdida &e) {
    // A lost session unwinds the caller's unit of work as it is.
    if (dynamic_cast<const EGravacaoIncerta *>(&e))
      throw EGravacaoIncerta(PrefixoBloMov + e.Message());
    // The derived exception is tested first and thrown again in its own type, so a caller can
    // still catch the two cases separately.
    throw EConexaoPerdida(PrefixoBloMov + e.Message());
  } catch (const std::exception &e) {
    // The record keeps what was set on it before the failure, such as number, access key and ids;
    // a rollback undoes the rows, not the object.
    r.HasError = true;
    r.Mensage = PrefixoBloMov + ExceptionMessage(e);
  }
  return r;
}

// Fills in the series and, for NF-e and NFC-e, the number and the access key. The series' last
// number is only read here; Gravar raises it after the header is inserted, and the row lock from
// SqlSerie protects it in between.
void TGravacaoMovimentacao::Numerar(TMovimentacao &m, TTipoNota tipo)
{
  const int modelo = ModeloNota(tipo);
  // An NF-e or NFC-e that already has a number keeps it along with its series and only gets its
  // key built again. A CF-e reads its series row every time but keeps its own number.
  if (m.NumNf() <= 0 || modelo == 59) {
    const QString codigo = CodigoTipoNota(tipo);
    QSqlQuery q = ExecutarSql(fConector, SqlSerie(), {codigo});
    if (!q.next())
      throw EPropertyError(QStringLiteral("Cadastre a AIDF ") + codigo);
    m.SetAidf(q.value(QStringLiteral("AIDF")).toString());
    m.SetEspecie(q.value(QStringLiteral("especie")).toString());
    m.SetIdAidf(q.value(QStringLiteral("idAIDF")).toInt());
    m.SetSerie(q.value(QStringLiteral("serie")).toString());
    // Last number 41 gives 42; a NULL one reads as 0 and gives 1.
    if (modelo != 59)
      m.SetNumNf(q.value(QStringLiteral("ultimoNumero")).toInt() + 1);
  }
  if (modelo == 59)
    return; // the key of a CF-e is the one the SAT returned

  TGeraChaveNFe chave(modelo, Empresa().Ambiente);
  // The city code starts with the two digits of the state: 3550308 gives 35.
  chave.cUF = Empresa().CodCidade.left(2).toInt();
  // The access key carries only the year and month of issue, so the time can be left at midnight.
  chave.dhEmi = QDateTime(m.DtEmissao(), QTime(0, 0));
  chave.CnpjCpf = Empresa().CNPJ; // GeraID keeps the digits and the letters of an alphanumeric CNPJ
  chave.modelo = QString::number(modelo);
  // A series that isn't a plain number becomes 0 in the key.
  chave.serie = m.Serie().toInt();
  chave.nNF = m.NumNf();
  chave.tpEmis = 1;
  // Tells a setting that isn't an integer from a valid one; the former falls back to server 1.
  bool ok = false;
  int servidor = GetConfig(QStringLiteral("MYSQL"), QStringLiteral("IDSERV"), QStringLiteral("1"), fConector)
                     .toString()
                     .trimmed()
                     .toInt(&ok);
  if (!ok)
    servidor = 1;
  // Depends on the issue time, so HrEmissao must hold its final value before the save starts.
  chave.cNF = CodigoNumericoChave(servidor, m.HrEmissao());
  chave.GeraID();
  // Drops the three letters "NFe" in front of the ID, leaving the 44 characters of the key.
  m.SetChaveNfe(chave.getID().mid(3));
}

void TGravacaoMovimentacao::InserirCabecalho(const TMovimentacao &m)
{
  QStringList colunas;
  QVariantList valores;
  // Appends to both lists at once, so a column and its value share the same index; the replacement
  // of nomePessoa below relies on that.
  const auto add = [&](const char *coluna, const QVariant &v) {
    // The lookup of nomePessoa below searches for exactly this text, indentation and marker
    // included. If only one of them changes, indexOf returns -1.
    colunas << QStringLiteral("  ") + QLatin1String(coluna) + QStringLiteral(" = ?");
    valores << v;
  };
// N is the getter and C the column name. Each field list gets its own definition of the macro,
// which picks the conversion suited to that kind of field.
#define VZ_X(N, C) add(C, TextoSql(m.N()));
  VZ_MOV_TEXTOS(VZ_X)
#undef VZ_X
#define VZ_X(N, C) add(C, ValorSql(m.N()));
  VZ_MOV_VALORES(VZ_X)
#undef VZ_X
#define VZ_X(N, C) add(C, QVariant::fromValue<qlonglong>(m.N()));
  VZ_MOV_INTEIROS(VZ_X)
  VZ_MOV_INT64(VZ_X)
#undef VZ_X
#define VZ_X(N, C) add(C, DataSql(m.N()));
  VZ_MOV_DATAS(VZ_X)
#undef VZ_X
#define VZ_X(N, C) add(C, HoraSql(m.N()));
  VZ_MOV_HORAS(VZ_X)
#undef VZ_X
  // The column holds 50, the documents 45.
  valores[colunas.indexOf(QStringLiteral("  nomePessoa = ?"))] = TextoSql(m.NomePessoa().left(45));
  ExecutarSql(fConector, QStringLiteral("INSERT INTO movimentacao\nSET\n") + colunas.join(QStringLiteral(",\n")),
              valores);
}

namespace {

// The item columns in the order of ValoresItem.
QString ColunasItem()
{
  QStringList colunas;
#define VZ_X(N, C) colunas << QStringLiteral(C);
  VZ_ITEM_COLUNAS(VZ_X)
#undef VZ_X
  return colunas.join(QStringLiteral(", "));
}

// Appends to valores without clearing it, so the rows of a block pile up in one list. Markers are
// filled by position: the groups must stay in the order of ColunasItem, or values land in the
// wrong columns.
void ValoresItem(const TItemMovimentacaoDto &item, QVariantList &valores)
{
#define VZ_X(N, C) valores << TextoSql(item.N());
  VZ_ITEM_TEXTOS(VZ_X)
#undef VZ_X
#define VZ_X(N, C) valores << ValorSql(item.N());
  VZ_ITEM_VALORES(VZ_X)
#undef VZ_X
#define VZ_X(N, C) valores << QVariant::fromValue<qlonglong>(item.N());
  VZ_ITEM_INTEIROS(VZ_X)
  VZ_ITEM_INT64(VZ_X)
#undef VZ_X
#define VZ_X(N, C) valores << DataSql(item.N());
  VZ_ITEM_DATAS(VZ_X)
#undef VZ_X
}

// "INSERT INTO itens (...) VALUES (?, ...), ..." of that many rows.
QString SqlInserirItens(qsizetype linhas)
{
  // Built once per process, as the column list doesn't change at run time.
  static const QString colunas = ColunasItem();
  // One marker per column, counted from the separators: "a, b, c" has two commas and needs three
  // markers.
  const QString linha = u'(' + Marcadores(colunas.count(u',') + 1) + u')';
  QStringList todas;
  todas.fill(linha, linhas);
  return QStringLiteral("INSERT INTO itens (") + colunas + QStringLiteral(")\nVALUES ") + todas.join(QStringLiteral(",\n"));
}

} // namespace

// Inserts the items in blocks and sets on each its own key and that of the movement. Without items
// no insert runs.
void TGravacaoMovimentacao::InserirItens(TMovimentacao &m)
{
  const qsizetype total = m.Itens().Count();
  // The items' keys in one round trip.
  const QList<qint64> chaves = ProximasChaves(fConector, QStringLiteral("itens"), int(total));
  // Rows go in blocks of powers of two (a 20-item note is 16 + 4), so that any item count runs
  // a handful of statements the session keeps prepared instead of one new statement per count.
  qsizetype n = 0;
  // 45 items go as 32 + 8 + 4 + 1. Only the block of 32 can repeat, and there are just six
  // different statement texts.
  for (qsizetype bloco = 32; bloco > 0; bloco /= 2) {
    while (total - n >= bloco) {
      // The values are built inside the callback, from the keys it receives, so the objects and
      // the rows agree on the keys that were used.
      InserirComChaves(fConector, QStringLiteral("itens"), chaves.mid(n, bloco), [&](const QList<qint64> &daqui) {
        QVariantList valores;
        for (qsizetype i = 0; i < bloco; ++i) {
          TItemMovimentacaoDto &item = *m.Itens().GetObject(n + i);
          item.SetIdMovimentacaoItem(daqui.at(i));
          item.SetIdMovimentacao(m.IdMovimentacao());
          ValoresItem(item, valores);
        }
        ExecutarSql(fConector, SqlInserirItens(bloco), valores);
      });
      // The callback reads n by reference, so it may only move on once the block is inserted.
      n += bloco;
    }
  }
}

// The movement's key is set here, but the document's own idNotasReferenciadas is written as the
// object carries it.
void TGravacaoMovimentacao::InserirNotaReferenciada(const TMovimentacao &m, TNotasReferenciadas &ref)
{
  ref.SetIdMovimentacao(m.IdMovimentacao());
  QString sql = QStringLiteral("INSERT INTO notas_referenciadas\nSET\n  idNotasReferenciadas = ?,\n"
                               "  idMovimentacao = ?,\n  tipo = ?,\n  refNFe = ?,\n  cUF = ?,\n  CNPJ = ?,\n"
                               "  modelo = ?,\n  serie = ?,\n  nNF = ?,\n  nECF = ?,\n  nCOO = ?");
  // The order follows the markers above one by one; a new column needs its value at the same
  // position.
  QVariantList v{QVariant::fromValue<qlonglong>(ref.IdNotasReferenciadas()),
                 QVariant::fromValue<qlonglong>(ref.IdMovimentacao()),
                 int(ref.Tipo()),
                 TextoSql(ref.RefNFe()),
                 ref.CUF(),
                 TextoSql(ref.CNPJ()),
                 ref.Modelo(),
                 ref.Serie(),
                 ref.NNF(),
                 ref.NECF(),
                 ref.NCOO()};
  // Without a date the column stays empty.
  if (DataDefinida(ref.DtEmissao())) {
    // Marker and value are both added at the end, so the earlier positions don't shift.
    sql += QStringLiteral(",\n  dtEmissao = ?");
    v << ref.DtEmissao();
  }
  ExecutarSql(fConector, sql, v);
}

// An id of zero or less is ignored without an error, while a positive id for which the update
// reports no row raises one.
void TGravacaoMovimentacao::Finalizar(int64_t IdMovimentacao)
{
  if (IdMovimentacao <= 0)
    return;
  QSqlQuery q = ExecutarSql(fConector,
                            QStringLiteral("UPDATE movimentacao\nSET\n  stMov = ?\nWHERE idMovimentacao = ?"),
                            {QStringLiteral("E"), QVariant::fromValue<qlonglong>(IdMovimentacao)});
  if (q.numRowsAffected() < 1)
    throw EDatabaseError(PrefixoBloMov + QStringLiteral("movimentação ") + QString::number(IdMovimentacao) +
                         QStringLiteral(" não encontrada."));
}

// Number and series are taken from the record in memory, because the update empties those columns
// in the row. The record must therefore hold the values from before the cancellation.
void TGravacaoMovimentacao::Cancelar(const TMovimentacao &m)
{
  if (m.IdMovimentacao() <= 0)
    return;
  QSqlQuery q = ExecutarSql(fConector, SqlCancelamento(QStringLiteral("idMovimentacao = ?")),
                            {QStringLiteral("C"), QVariant::fromValue<qlonglong>(m.IdMovimentacao())});
  if (q.numRowsAffected() < 1)
    throw EDatabaseError(PrefixoBloMov + QStringLiteral("movimentação ") + QString::number(m.IdMovimentacao()) +
                         QStringLiteral(" não encontrada."));
  if (m.IdAidf() <= 0)
    return;
  // Locks the series row before comparing, so no other station can take a number between the check
  // and the update.
  QSqlQuery s = ExecutarSql(fConector,
                            QStringLiteral("SELECT\n  ultimoNumero\nFROM aidfs\nWHERE\n  idAidf = ?\nORDER BY\n  serie\n"
                                           "LIMIT 1\nFOR UPDATE"),
                            {m.IdAidf()});
  // Only the series' last number goes back.
  if (s.next() && !s.value(0).isNull() && s.value(0).toInt() == m.NumNf())
    ExecutarSql(fConector, QStringLiteral("UPDATE aidfs\nSET ultimoNumero = ?\nWHERE\n  idAidf = ?"),
                {m.NumNf() - 1, m.IdAidf()});
}

// Changes only stMov; unlike the other two cancellations, number, key, series and type stay in the
// row.
TReturnInt64 TGravacaoMovimentacao::Cancelar(const QString &Chave, int COO)
{
  TReturnInt64 r;
  r.Clear();
  const QString chave = Chave.trimmed();
  // Without this check an empty call would be left with the CF-e condition alone and match every
  // CF-e in the table.
  if (chave.isEmpty() && COO <= 0) {
    r.Mensage = QStringLiteral("Informe a chave ou o número da movimentação a cancelar.");
    return r;
  }
  // A condition that holds for every row lets each optional part below begin with AND.
  QString onde = QStringLiteral("(1=1)");
  QVariantList v;
  if (!chave.isEmpty()) {
    onde += QStringLiteral("\n  AND chaveNFe= ?");
    v << chave;
  }
  if (COO > 0) {
    onde += QStringLiteral("\n  AND numNF= ?");
    v << COO;
  }
  // A number alone is a CF-e's: other series reuse the same numbers.
  if (chave.isEmpty())
    onde += QStringLiteral("\n  AND tpNota = 'CFe'");
  // The lock keeps the matching rows unchanged between the count below and the update.
  QSqlQuery q = ExecutarSql(fConector, QStringLiteral("SELECT idMovimentacao\nFROM movimentacao\nWHERE ") + onde +
                                           QStringLiteral("\nFOR UPDATE"),
                            v);
  QList<qint64> ids;
  while (q.next())
    ids << q.value(0).toLongLong();
  if (ids.isEmpty()) {
    r.Mensage = QStringLiteral("Nenhuma movimentação encontrada para cancelar.");
    return r;
  }
  if (ids.size() > 1) {
    r.Mensage = QStringLiteral("Mais de uma movimentação com esta chave ou número: nenhuma foi cancelada.");
    return r;
  }
  ExecutarSql(fConector, QStringLiteral("UPDATE movimentacao\nSET\n  stMov = ?\nWHERE idMovimentacao = ?"),
              {QStringLiteral("C"), ids.first()});
  r.HasError = false;
  r.Value = ids.first();
  return r;
}

TReturnInt64 TGravacaoMovimentacao::Cancelar(int64_t IdVenda)
{
  TReturnInt64 r;
  r.Clear();
  if (IdVenda == 0)
    return r;
  const QVariant venda = QVariant::fromValue<qlonglong>(IdVenda);
  // Has to run before the update, after which no movement of the sale would still be active.
  QSqlQuery q = ExecutarSql(fConector,
                            QStringLiteral("SELECT idMovimentacao\nFROM movimentacao\nWHERE (1=1)\n  AND idVenda= ?\n"
                                           "  AND stMov <> ?"),
                            {venda, QStringLiteral("C")});
  r.Value = q.next() ? q.value(0).toLongLong() : 0;
  q.finish();
  // Has no condition on stMov, so it also reaches movements cancelled earlier. The result can thus
  // be free of error with Value 0, which is why Gravar tests both before cancelling accounts.
  QSqlQuery u = ExecutarSql(fConector, SqlCancelamento(QStringLiteral("idVenda = ?")), {QStringLiteral("C"), venda});
  if (u.numRowsAffected() > 0)
    r.HasError = false;
  return r;
}

// Gravar doesn't call this check, so the caller has to make it first. A movement cancelled through
// SqlCancelamento has lost its number and series and no longer counts, whereas one cancelled by
// key or number still does.
TReturnBoolean TGravacaoMovimentacao::CanInsertInvoice(const TMovimentacao &m)
{
  TReturnBoolean r;
  r.HasError = false;
  r.Value = false;
  QSqlQuery q = ExecutarSql(fConector,
                            QStringLiteral("SELECT\n  COUNT(*) AS qtde,\n  (SELECT CONCAT(COALESCE(a.aidf, ''), ' série ', "
                                           "COALESCE(a.serie, '')) FROM aidfs a WHERE a.idAidf = ?) AS aidf\n"
                                           "FROM movimentacao\nWHERE\n  idAidf = ?\n  AND numNF = ?"),
                            {m.IdAidf(), m.IdAidf(), m.NumNf()});
  // A COUNT without GROUP BY returns exactly one row, even when nothing matches.
  q.next();
  if (q.value(QStringLiteral("qtde")).toLongLong() != 0) {
    r.HasError = true;
    r.Mensage = QStringLiteral("Já existe uma movimentação com o número ") + QString::number(m.NumNf()) +
                QStringLiteral(" no AIDF ") + q.value(QStringLiteral("aidf")).toString();
    return r;
  }
  r.Value = true;
  return r;
}

// Unlike Finalizar, an id that matches no row passes without an error.
void TGravacaoMovimentacao::SalvarXML(int64_t IdMovimentacao, const QString &xml)
{
  if (IdMovimentacao <= 0)
    return;
  ExecutarSql(fConector, QStringLiteral("UPDATE movimentacao\nSET\n  xml = ?\nWHERE idMovimentacao = ?"),
              {TextoSql(xml), QVariant::fromValue<qlonglong>(IdMovimentacao)});
}

// Refills the caller's record and returns the same object. A negative id raises an error before
// anything is touched; 0 or an unknown id leaves the record cleared, without an error.
TMovimentacao &TGravacaoMovimentacao::Select(TMovimentacao &m, int64_t IdMovimentacao)
{
  if (IdMovimentacao < 0)
    throw EParamError(QStringLiteral("A ID da movimentacao deve ser maior ou igual a zero."));
  m.Clear();
  const QVariant id = QVariant::fromValue<qlonglong>(IdMovimentacao);
  QSqlQuery q = ExecutarSql(fConector, QStringLiteral("SELECT *\nFROM movimentacao\nWHERE idMovimentacao = ?"), {id});
  if (!q.next())
    return m;
// Pastes the field name onto Set, using the same lists as InserirCabecalho, so a field added to a
// list is both written and read back.
#define VZ_X(N, C) m.Set##N(q.value(QStringLiteral(C)).toString());
  VZ_MOV_TEXTOS(VZ_X)
#undef VZ_X
#define VZ_X(N, C) m.Set##N(LerValorSql(q.value(QStringLiteral(C))));
  VZ_MOV_VALORES(VZ_X)
#undef VZ_X
#define VZ_X(N, C) m.Set##N(q.value(QStringLiteral(C)).toInt());
  VZ_MOV_INTEIROS(VZ_X)
#undef VZ_X
#define VZ_X(N, C) m.Set##N(q.value(QStringLiteral(C)).toLongLong());
  VZ_MOV_INT64(VZ_X)
#undef VZ_X
#define VZ_X(N, C) m.Set##N(LerData(q.value(QStringLiteral(C))));
  VZ_MOV_DATAS(VZ_X)
#undef VZ_X
#define VZ_X(N, C) m.Set##N(LerHora(q.value(QStringLiteral(C))));
  VZ_MOV_HORAS(VZ_X)
#undef VZ_X

  QSqlQuery qi = ExecutarSql(fConector,
                             QStringLiteral("SELECT i.*, p.nome, p.un\nFROM itens AS i\n"
                                            "  JOIN produtos AS p ON (p.idProduto = i.idProduto)\n"
                                            "WHERE idMovimentacao = ?\nORDER BY i.idMovimentacaoItem"),
                             {id});
  TItensGradeBlo grades(fConector);
  // The inner join leaves out an item whose product has no row in produtos.
  while (qi.next()) {
    auto item = std::make_unique<TItemMovimentacaoDto>();
#define VZ_X(N, C) item->Set##N(qi.value(QStringLiteral(C)).toString());
    VZ_ITEM_TEXTOS(VZ_X)
#undef VZ_X
#define VZ_X(N, C) item->Set##N(LerValorSql(qi.value(QStringLiteral(C))));
    VZ_ITEM_VALORES(VZ_X)
#undef VZ_X
#define VZ_X(N, C) item->Set##N(qi.value(QStringLiteral(C)).toInt());
    VZ_ITEM_INTEIROS(VZ_X)
#undef VZ_X
#define VZ_X(N, C) item->Set##N(qi.value(QStringLiteral(C)).toLongLong());
    VZ_ITEM_INT64(VZ_X)
#undef VZ_X
#define VZ_X(N, C) item->Set##N(LerData(qi.value(QStringLiteral(C))));
    VZ_ITEM_DATAS(VZ_X)
#undef VZ_X
    // Not loaded.
    item->SetbcII(Currency());
    // These fields are reset explicitly, so a loaded item carries zero here whatever was saved.
    item->SetvDespAdu(Currency());
    item->SetvII(Currency());
    item->SetvIOF(Currency());
    item->SetIdTamanho(0);
    item->SetNome(qi.value(QStringLiteral("nome")).toString());
    item->SetUn(qi.value(QStringLiteral("un")).toString());

    TReturnObjLstDto<TItensGradeDto> g = grades.SelectByIdMovimentacaoItem(item->IdMovimentacaoItem());
    if (g.HasError)
      throw Exception(g.Mensage);
    // The rows move into the item's own list.
    g.Value->SetOwnsObjects(false);
    // With ownership switched off, the source list can be destroyed at the end of this pass
    // without deleting the rows just handed over.
    for (TItensGradeDto *linha : *g.Value)
      item->ItensGrade().Add(linha);
    // Until this point the unique_ptr frees the item if something throws; from here the movement's
    // list holds it.
    m.Itens().Add(item.release());
  }
  return m;
}

} // namespace movimentos
