/*
 * Turns a tax rule into one UPDATE or INSERT and keeps it in the same transaction as the register
 * row it belongs to. GravarRegraCfop and GravarRegraNcm choose the row to write, then hand over to
 * EscreverRegraImp. They do not commit, so they belong inside the callback of GravarComRegras,
 * which opens the transaction before them and commits after posting. AjustarPorNcm stands apart,
 * with a transaction of its own.
 */
#include "registers/RegrasImpostos.h"

#include "core/Clock.h"
#include "core/Numeros.h"
#include "foundation/Registros.h"
#include "platform/db/Transacao.h"
#include "stock/ApoioEstoque.h"

namespace uRegrasImpostos {

namespace {

// A null field is bound as a typed null, so the column receives NULL and not an empty text.
QVariant TextoRegra(const TStringField &campo) { return campo.IsNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(campo.Value()); }
// Unlike texts and integers, a null rate is written as zero.
QVariant TaxaRegra(const TCurrencyField &campo) { return ValorSQL(campo.IsNull() ? Currency() : campo.Value()); }
QVariant InteiroRegra(const TIntegerField &campo) { return campo.IsNull() ? QVariant(QMetaType(QMetaType::Int)) : QVariant(campo.Value()); }

// A lost session runs the program's recovery; any other failure raises with the server's text.
void FalhaRegraImp(const QSqlDatabase &conexao, const QSqlError &erro)
{
  // The copy is another handle on the same connection, as QSqlDatabase copies share it.
  QSqlDatabase c = conexao;
  VerificarConexaoPerdida(c, erro);
  throw EDatabaseError(erro.text());
}
void PrepararRegraImp(const QSqlDatabase &conexao, QSqlQuery &q, const QString &sql)
{
  if (!q.prepare(sql))
    FalhaRegraImp(conexao, q.lastError());
}
void ExecutarRegraImp(const QSqlDatabase &conexao, QSqlQuery &q)
{
  if (!q.exec())
    FalhaRegraImp(conexao, q.lastError());
}

// The columns both registers write; the owner's key columns lead the statement.
const char *const kColunasRegra =
    "origem = :orig, cstICMS = :cst, pRedICMS = :pr, pICMS = :pi, pAgrICMSST = :pa, pRedICMSST = :prs, pICMSST = :pis, "
    "cstPIS = :cpis, pPIS = :ppis, idNatReceitaPIS = :inrp, natReceitaPIS = :nrp, natComtribuicaoEstPIS = :ncp, "
    "natCreditoEstPIS = :ncrp, cstCOFINS = :ccof, pCOFINS = :pcof, idNatReceitaCOFINS = :inrc, natReceitaCOFINS = :nrc, "
    "natComtribuicaoEstCOFINS = :ncc, natCreditoEstCOFINS = :ncrc, cstIPI = :cipi, pIPI = :pipi";

// Writes all rule columns of one row: an id above 0 updates that row, otherwise one is inserted.
// chaves has to end in ", " because the column list follows directly, and donos must supply a
// value for each placeholder in it.
void EscreverRegraImp(const QSqlDatabase &conexao, const QString &chaves, qint64 id, const TImpostosDto &r,
              std::initializer_list<std::pair<const char *, QVariant>> donos)
{
  const QString colunas = chaves + QString::fromLatin1(kColunasRegra);
  // MySQL's INSERT ... SET takes the same assignment list as UPDATE, so one column text serves
  // both.
  const QString sql = id > 0 ? QString(QStringLiteral("UPDATE impostos SET ") + colunas + QStringLiteral(" WHERE idImposto = :idImp"))
                             : QString(QStringLiteral("INSERT INTO impostos SET ") + colunas);
  QSqlQuery q(conexao);
  PrepararRegraImp(conexao, q, sql);
  for (const auto &[nome, valor] : donos)
    q.bindValue(u':' + QString::fromLatin1(nome), valor);
  // These names must match the placeholders of kColunasRegra one for one: a column added there
  // needs its pair here.
  const std::pair<const char *, QVariant> valores[] = {
      {"orig", TextoRegra(r.Origem)}, {"cst", TextoRegra(r.CstICMS)}, {"pr", TaxaRegra(r.PRedICMS)}, {"pi", TaxaRegra(r.PICMS)},
      {"pa", TaxaRegra(r.PAgrICMSST)}, {"prs", TaxaRegra(r.PRedICMSST)}, {"pis", TaxaRegra(r.PICMSST)},
      {"cpis", TextoRegra(r.CstPIS)}, {"ppis", TaxaRegra(r.PPIS)}, {"inrp", InteiroRegra(r.IdNatReceitaPIS)},
      {"nrp", TextoRegra(r.NatReceitaPIS)}, {"ncp", TextoRegra(r.NatComtribuicaoEstPIS)}, {"ncrp", TextoRegra(r.NatCreditoEstPIS)},
      {"ccof", TextoRegra(r.CstCOFINS)}, {"pcof", TaxaRegra(r.PCOFINS)}, {"inrc", InteiroRegra(r.IdNatReceitaCOFINS)},
      {"nrc", TextoRegra(r.NatReceitaCOFINS)}, {"ncc", TextoRegra(r.NatComtribuicaoEstCOFINS)},
      {"ncrc", TextoRegra(r.NatCreditoEstCOFINS)}, {"cipi", TextoRegra(r.CstIPI)}, {"pipi", TaxaRegra(r.PIPI)}};
  for (const auto &[nome, valor] : valores)
    q.bindValue(u':' + QString::fromLatin1(nome), valor);
  // The INSERT text has no :idImp, so it is bound for the update only.
  if (id > 0)
    q.bindValue(QStringLiteral(":idImp"), id);
  ExecutarRegraImp(conexao, q);
}

// Gives 0 when no row matches, which EscreverRegraImp takes as the order to insert.
qint64 RegraExistenteImp(const QSqlDatabase &conexao, const QString &sql, std::initializer_list<std::pair<const char *, QVariant>> valores)
{
  QSqlQuery q = uEstoqueApoio::Executar(conexao, sql, valores);
  return q.next() ? q.value(0).toLongLong() : 0;
}

} // namespace

bool CfopDeEntrada(const QString &codCfop)
{
  // An empty code yields a null character, which equals none of the digits.
  const QChar c = codCfop.isEmpty() ? QChar() : codCfop.at(0);
  return c == u'1' || c == u'2' || c == u'3';
}

// 5102 gives "S"; 1102 and 3102 give "E".
QString TipoNaturezaCfop(const QString &codCfop)
{
  return TextoParaInteiroDef(codCfop) > 3999 ? QStringLiteral("S") : QStringLiteral("E");
}

// Should several rows exist for the code, the lowest id is written. FOR UPDATE holds the lock on
// it until the caller's transaction ends, so the lookup needs one already open.
void GravarRegraCfop(const QSqlDatabase &conexao, const QString &codCfop, const TImpostosDto &regra, qint64 idCarregado)
{
  // Another station may have given the CFOP its rule meanwhile: that row is the one written.
  const qint64 id = idCarregado > 0 ? idCarregado
                                    : RegraExistenteImp(conexao, QStringLiteral("SELECT idImposto FROM impostos WHERE codCfop = :c "
                                                                        "ORDER BY idImposto LIMIT 1 FOR UPDATE"),
                                                {{"c", codCfop}});
  EscreverRegraImp(conexao, QStringLiteral("codCfop = :cfop, "), id, regra, {{"cfop", codCfop}});
}

// A rule is identified by NCM and operation together, so entry and exit rules live in separate
// rows. Both keys are written on updates too, which gives a loaded row the code and operation
// passed here.
void GravarRegraNcm(const QSqlDatabase &conexao, const QString &codNcm, const TImpostosDto &regra, qint64 idCarregado)
{
  const QString op = regra.Operacao.IsNull() ? QString() : regra.Operacao.Value();
  const qint64 id = idCarregado > 0 ? idCarregado
                                    : RegraExistenteImp(conexao, QStringLiteral("SELECT idImposto FROM impostos WHERE codNcm = :c "
                                                                        "AND operacao = :o ORDER BY idImposto LIMIT 1 FOR UPDATE"),
                                                {{"c", codNcm}, {"o", op}});
  EscreverRegraImp(conexao, QStringLiteral("codNcm = :ncm, operacao = :op, "), id, regra, {{"ncm", codNcm}, {"op", op}});
}

bool GravarComRegras(TDataSet &registro, const std::function<void(const QSqlDatabase &)> &regras)
{
  // The rules receive the dataset's own connection; on another one their writes would fall outside
  // this transaction.
  const QSqlDatabase conexao = registro.Connection();
  TTransacao t(conexao);
  if (regras)
    regras(conexao);
  // A refused post returns before the commit, so the rule writes already made are not committed
  // either.
  if (!GravarRegistro(registro))
    return false;
  t.commit();
  return true;
}

// AjustarPorNcm does not test this itself, and a short number would widen its pattern: 12 would
// reach each NCM that starts with 12.
bool PosicaoNcmValida(qint64 posicao) { return posicao >= 1000; }

// Column names go into the statement as text and must come from a fixed list; the values are
// bound. One pair for pICMS gives "SET pICMS = :v0, dtAtualizacao = :dt".
void AjustarPorNcm(const QSqlDatabase &conexao, qint64 posicao, const QList<QPair<QString, QVariant>> &valores)
{
  // Each piece ends in a comma, which is valid because dtAtualizacao always follows. An empty list
  // therefore changes just the date.
  QString sets;
  for (qsizetype i = 0; i < valores.size(); ++i)
    sets += valores[i].first + QStringLiteral(" = :v") + QString::number(i) + QStringLiteral(", ");
  QSqlQuery q(conexao);
  PrepararRegraImp(conexao, q, QStringLiteral("UPDATE produtos SET ") + sets + QStringLiteral("dtAtualizacao = :dt WHERE ncm LIKE :pos"));
  for (qsizetype i = 0; i < valores.size(); ++i)
    q.bindValue(QStringLiteral(":v") + QString::number(i), valores[i].second);
  q.bindValue(QStringLiteral(":dt"), vz::Today());
  // Position 2203 becomes "2203%", which matches an NCM such as 22030000.
  q.bindValue(QStringLiteral(":pos"), QString(QString::number(posicao) + u'%'));
  TTransacao t(conexao);
  ExecutarRegraImp(conexao, q);
  t.commit();
}

} // namespace uRegrasImpostos
