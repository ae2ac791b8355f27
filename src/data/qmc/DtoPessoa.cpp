/*
 * Loads a person from the database into a record of text, money, date and integer fields. The
 * X-macro lists in the header drive the clearing, the column list and the filling, so a property
 * added to a list reaches all three. Both lookups go through Carregar, which runs the SelectPessoa
 * query with one condition and hands the first row to PreencherDe. Columns are found by alias, so
 * query and filling must agree on the names.
 */
#include "data/qmc/DtoPessoa.h"

#include "core/Datas.h"
#include "data/qmc/ConsultaQmc.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// NULL and invalid dates become DataZero(), the value Clear sets, so an absent date looks the same
// loaded or cleared.
QDate Data(const QVariant &v)
{
  if (v.isNull())
    return DataZero();
  const QDate d = v.toDate();
  return d.isValid() ? d : DataZero();
}

} // namespace

TPessoaDto::TPessoaDto(const QSqlDatabase &conector) : fConector(conector) { Clear(); }

void TPessoaDto::Clear()
{
  fIdpessoa = 0;
  fIdgerente = 0;
#define VZ_X(N, C) f##N.clear();
  VZ_PESSOA_TEXTOS(VZ_X)
#undef VZ_X
#define VZ_X(N, C) f##N = Currency();
  VZ_PESSOA_VALORES(VZ_X)
#undef VZ_X
#define VZ_X(N, C) f##N = DataZero();
  VZ_PESSOA_DATAS(VZ_X)
#undef VZ_X
#define VZ_X(N, C) f##N = 0;
  VZ_PESSOA_INTEIROS(VZ_X)
#undef VZ_X
}

// The text is built on the first call and reused. #N turns the property name into the alias, as in
// "c.cidade AS Cidade". The left joins keep a person without city, accountant, manager or route;
// those columns then come back NULL.
QString TPessoaDto::SelectPessoa()
{
  static const QString sql = []() -> QString {
    QStringList colunas{QStringLiteral("p.idPessoa AS Idpessoa"), QStringLiteral("CAST(p.idGerente AS CHAR) AS Idgerente")};
#define VZ_X(N, C) colunas << QStringLiteral(C " AS " #N);
    VZ_PESSOA_TEXTOS(VZ_X)
    VZ_PESSOA_VALORES(VZ_X)
    VZ_PESSOA_DATAS(VZ_X)
    VZ_PESSOA_INTEIROS(VZ_X)
#undef VZ_X
    return QStringLiteral("SELECT ") + colunas.join(QStringLiteral(", ")) +
           QStringLiteral(" FROM pessoas p"
                          " LEFT JOIN cidades c ON c.codCidade = p.codCidade"
                          " LEFT JOIN pessoas ct ON ct.idPessoa = p.idContador"
                          " LEFT JOIN pessoas g ON g.idPessoa = p.idGerente"
                          " LEFT JOIN rotas r ON r.idRota = p.idRota");
  }();
  return sql;
}

void TPessoaDto::PreencherDe(const QSqlQuery &q)
{
  const QSqlRecord r = q.record();
  fIdpessoa = q.value(r.indexOf(QStringLiteral("Idpessoa"))).toInt();
  bool ok = false;
  // The query casts this id to text; NULL or non-numeric text ends as 0.
  fIdgerente = q.value(r.indexOf(QStringLiteral("Idgerente"))).toString().trimmed().toInt(&ok);
  if (!ok)
    fIdgerente = 0;
#define VZ_X(N, C) f##N = q.value(r.indexOf(QStringLiteral(#N))).toString();
  VZ_PESSOA_TEXTOS(VZ_X)
#undef VZ_X
#define VZ_X(N, C) f##N = qmc::Moeda(q.value(r.indexOf(QStringLiteral(#N))));
  VZ_PESSOA_VALORES(VZ_X)
#undef VZ_X
#define VZ_X(N, C) f##N = Data(q.value(r.indexOf(QStringLiteral(#N))));
  VZ_PESSOA_DATAS(VZ_X)
#undef VZ_X
#define VZ_X(N, C) f##N = q.value(r.indexOf(QStringLiteral(#N))).toInt();
  VZ_PESSOA_INTEIROS(VZ_X)
#undef VZ_X
}

bool TPessoaDto::Carregar(const QString &condicao, const QVariant &valor, bool manterEmail)
{
  QSqlQuery q = qmc::Consultar(fConector, SelectPessoa() + QStringLiteral(" WHERE ") + condicao + QStringLiteral(" = ?"),
                               {valor});
  if (!q.next())
    return false;
  // PreencherDe overwrites every field, so the email must be saved first.
  const QString email = fEmail;
  PreencherDe(q);
  if (manterEmail && !email.trimmed().isEmpty())
    fEmail = email;
  return true;
}

void TPessoaDto::SetIdpessoa(int32_t Value)
{
  if (Value <= 0) {
    Clear();
    return;
  }
  // Carregar leaves the record untouched when no row matches, so the previous person has to be
  // cleared here.
  if (!Carregar(QStringLiteral("p.idPessoa"), Value, false))
    Clear();
}

// Unlike SetIdpessoa, a failed lookup keeps the record as it was, and a non-blank email already
// set survives a successful one.
TReturnBoolean TPessoaDto::ConsultaCNPJ(const QString &Value)
{
  TReturnBoolean r;
  r.Clear();
  if (Value.trimmed().isEmpty()) {
    r.Mensage = QStringLiteral("CNPJ não informado.");
    return r;
  }
  if (!Carregar(QStringLiteral("p.cpfCnpj"), Value, true)) {
    r.Mensage = QStringLiteral("Cliente não encontrado.");
    return r;
  }
  r.HasError = false;
  r.Value = true;
  return r;
}

QString TPessoaDto::GetEndereco() const
{
  QString r = fLogradouro;
  if (!fNumero.isEmpty())
    r += QStringLiteral(", ") + fNumero;
  if (!fBairro.isEmpty())
    r += QStringLiteral(", ") + fBairro;
  if (!fCidade.isEmpty())
    r += QStringLiteral(", ") + fCidade;
  return r;
}
