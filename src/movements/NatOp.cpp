/*
 * Reads and writes natures of operation and CFOPs, each through a holder that keeps one current
 * record. A select fills that record and hands out a pointer to it; the caller may change it and
 * then save it, and the record itself decides between insert and update. Statements run through
 * ExecutarSql with bound values, and a failed save is raised again with a prefix naming the
 * operation.
 */
#include "movements/NatOp.h"

#include "foundation/ConsultaSQL.h"
#include "core/Exceptions.h"
#include "data/Valores.h"
#include "platform/db/EventosConexao.h"

namespace movimentos {

namespace {

// Puts the operation's tag and a carriage return before the message. A lost connection keeps its
// own exception type, so callers can still tell it apart; any other error, EDatabaseError
// included, leaves as a plain Exception.
[[noreturn]] void RelancarNatOpCfop(const QString &tag, const std::exception &e)
{
  const QString texto = tag + u'\r' + ExceptionMessage(e);
  if (dynamic_cast<const EConexaoPerdida *>(&e))
    throw EConexaoPerdida(texto);
  throw Exception(texto);
}

} // namespace

TNatOpBlo::TNatOpBlo(const QSqlDatabase &conector) : fConector(conector) {}

void TNatOpBlo::Gravar()
{
  try {
    // Decided before GetId runs: afterwards the id is above 0 in both cases and a new record would
    // be taken for an update.
    const bool atualizar = fRegistro.IdNatOp > 0;
    if (!atualizar)
      fRegistro.IdNatOp = int32_t(GetId(fConector, QStringLiteral("nat_op")));
    QString sql = atualizar ? QStringLiteral("UPDATE nat_op\n") : QStringLiteral("INSERT INTO nat_op\n");
    sql += QStringLiteral("SET\n  idNatOp = ?,\n  descricao = ?,\n  tipo = ?,\n  obs = ?,\n  alteraProduto = ?");
    // Same order as the placeholders above. An update binds the id a second time for its WHERE, so
    // it carries six values against five for an insert.
    QVariantList v{fRegistro.IdNatOp, TextoSql(fRegistro.Descricao), TextoSql(fRegistro.Tipo), TextoSql(fRegistro.Obs),
                   TextoSql(fRegistro.AlteraProduto)};
    if (atualizar) {
      sql += QStringLiteral("\nWHERE idNatOp  = ?");
      v << fRegistro.IdNatOp;
    }
    ExecutarSql(fConector, sql, v);
  } catch (const std::exception &e) {
    // A retry takes a new id.
    fRegistro.IdNatOp = 0;
    RelancarNatOpCfop(QStringLiteral("TNatOpBlo.Gravar: Erro ao Gravar NatOp."), e);
  }
}

// Shared by the three selects, whose column names must match those read here. Just the first row
// is used, with no ordering if several match. The pointer returned is to fRegistro itself, so a
// later select that finds a row overwrites what an earlier caller still holds.
TNatOpDto *TNatOpBlo::Selecionar(const QString &sql, const QVariant &valor)
{
  QSqlQuery q = ExecutarSql(fConector, sql, {valor});
  if (!q.next())
    return nullptr;
  fRegistro.Clear();
  fRegistro.IdNatOp = q.value(QStringLiteral("idNatOp")).toInt();
  fRegistro.Descricao = q.value(QStringLiteral("descricao")).toString();
  fRegistro.Tipo = q.value(QStringLiteral("tipo")).toString();
  fRegistro.Obs = q.value(QStringLiteral("obs")).toString();
  fRegistro.AlteraProduto = q.value(QStringLiteral("alteraProduto")).toString();
  return &fRegistro;
}

// Because of the LEFT JOIN, a CFOP without a nature still yields a row: the result is then a
// record with IdNatOp 0 and empty texts, not nullptr. nullptr means the CFOP itself was not found.
TNatOpDto *TNatOpBlo::SelectByCFOP(const QString &codigo)
{
  if (codigo.isEmpty())
    throw EParamError(QStringLiteral("Informe um CFOP."));
  return Selecionar(QStringLiteral("SELECT\n  n.idNatOp,\n  n.descricao,\n  n.tipo,\n  n.obs,\n  n.alteraProduto\n"
                                   "FROM cfops c\n  LEFT JOIN nat_op n ON (n.idNatOp = c.idNatOp)\n"
                                   "WHERE c.codCfop = ?"),
                    codigo);
}

TNatOpDto *TNatOpBlo::SelectByDescricao(const QString &descricao)
{
  if (descricao.isEmpty())
    throw EParamError(QStringLiteral("A descrição da natureza de operação."));
  return Selecionar(QStringLiteral("SELECT\n  idNatOp,\n  descricao,\n  tipo,\n  obs,\n  alteraProduto\n"
                                   "FROM nat_op\nWHERE descricao = ?"),
                    descricao);
}

TNatOpDto *TNatOpBlo::SelectById(int32_t id)
{
  if (id < 0)
    throw EParamError(QStringLiteral("A ID da natureza de operação deve ser maior ou igual a zero."));
  return Selecionar(QStringLiteral("SELECT\n  idNatOp,\n  descricao,\n  tipo,\n  obs,\n  alteraProduto\n"
                                   "FROM nat_op\nWHERE idNatOp = ?"),
                    id);
}

void TCfopDto::Clear()
{
  CodCfop.clear();
  Descricao.clear();
  IdNatOp = 0;
  Estoque = true;
}

TCfopBlo::TCfopBlo(const QSqlDatabase &conector) : fConector(conector) {}

void TCfopBlo::Clear()
{
  if (fRegistro)
    fRegistro->Clear();
}

void TCfopBlo::Gravar()
{
  try {
    // Thrown inside the try, so this message gets the same prefix as a database error.
    if (!fRegistro)
      throw EPropertyError(QStringLiteral("Informe o CFOP."));
    const TCfopDto &c = *fRegistro;
    QString sql = c.Pesquisado ? QStringLiteral("UPDATE cfops\n") : QStringLiteral("INSERT INTO cfops\n");
    sql += QStringLiteral("SET\n  codCfop = ?,\n  idNatOp = ?,\n  descricao = ?,\n  estoque = ?");
    // A CFOP without a nature keeps none: 0 names no row of `nat_op`.
    const QVariant natOp = c.IdNatOp > 0 ? QVariant(c.IdNatOp) : QVariant(QMetaType::fromType<int>());
    QVariantList v{TextoSql(c.CodCfop), natOp, TextoSql(c.Descricao), c.Estoque ? 0 : 1};
    if (c.Pesquisado) {
      // The row is found by the code now in the record, so an update relies on CodCfop still being
      // the one that was read.
      sql += QStringLiteral("\nWHERE codCfop  = ?");
      v << TextoSql(c.CodCfop);
    }
    ExecutarSql(fConector, sql, v);
  } catch (const std::exception &e) {
    RelancarNatOpCfop(QStringLiteral("TCfopBlo.Gravar: Erro ao Gravar Cfop."), e);
  }
}

TCfopDto *TCfopBlo::SelectByCFOP(const QString &codigo)
{
  if (codigo.isEmpty())
    throw EParamError(QStringLiteral("Informe um CFOP."));
  QSqlQuery q = ExecutarSql(fConector,
                            QStringLiteral("SELECT\n  codCfop,\n  idNatOp,\n  descricao,\n  estoque\nFROM cfops\n"
                                           "WHERE codCfop = ?"),
                            {codigo});
  if (!q.next())
    return nullptr;
  auto c = std::make_unique<TCfopDto>(true);
  c->CodCfop = q.value(QStringLiteral("codCfop")).toString();
  c->IdNatOp = q.value(QStringLiteral("idNatOp")).toInt();
  c->Descricao = q.value(QStringLiteral("descricao")).toString();
  // A null column reads as 0 and therefore as true.
  c->Estoque = q.value(QStringLiteral("estoque")).toInt() == 0;
  // The previous record is destroyed here, so pointers from an earlier select or from Registro()
  // must not be used afterwards.
  fRegistro = std::move(c);
  return fRegistro.get();
}

} // namespace movimentos
