/*
 * Decides whether a person's row may be saved, sums the person's credits and debits, and builds
 * the filter and search SQL of the people list. ValidarPessoa reads the row as texts, applies the
 * settings LerConfigPessoas loaded beforehand and stops at the first failing step, returning its
 * number, message, icon and the control to focus. CondicaoFiltroPessoas writes its condition for
 * the alias p that SqlBuscaPessoas gives the table. A failed query raises after the check for a
 * lost session.
 */
#include "registers/RegrasPessoas.h"

#include "core/Calculo.h"
#include "foundation/Configuracoes.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/Numeros.h"
#include "core/Texto.h"
#include "core/Validadores.h"
#include "platform/db/DataSet.h"
#include "platform/db/EventosConexao.h"

#include <QSqlError>
#include <QSqlQuery>
#include <iterator>

namespace {

// Just the word "true", in any case, counts as on: a stored "1" reads as off. The boolean default
// passes the same test, since QVariant turns it into "true" or "false".
bool ConfigPessoaLigada(const QSqlDatabase &conexao, const QString &chave, bool padrao)
{
  return GetConfig(QStringLiteral("InfoGeral"), chave, padrao, conexao).toString().trimmed().compare(QLatin1String("true"),
                                                                                                      Qt::CaseInsensitive) == 0;
}

// A field the dataset lacks reads as empty, so ValidarPessoa treats it like one left blank.
QString TextoCampoPessoa(const TDataSet &ds, const char *campo)
{
  const TField *f = ds.FindField(QString::fromLatin1(campo));
  return f ? f->AsString() : QString();
}

TFalhaPessoa FalhaPessoa(int passo, const char *mensagem, int icone, const char *foco)
{
  return {passo, QString::fromUtf8(mensagem), icone, QString::fromLatin1(foco)};
}

bool NumeroInteiroPessoa(const QString &texto)
{
  bool ok = false;
  texto.trimmed().toLongLong(&ok);
  return ok;
}

} // namespace

// The defaults differ: the two CPF/CNPJ settings start off, while ObrigadoSPEDA starts on and so
// demands the address details.
TConfigPessoas LerConfigPessoas(const QSqlDatabase &conexao)
{
  TConfigPessoas c;
  c.NaoExigirCpfCnpj = ConfigPessoaLigada(conexao, QStringLiteral("NaoExigirCpfCnpj"), false);
  c.BloquearCpfCnpjRepetido = ConfigPessoaLigada(conexao, QStringLiteral("BloquearCpfCnpjRepetido"), false);
  c.ObrigadoSPEDA = ConfigPessoaLigada(conexao, QStringLiteral("ObrigadoSPEDA"), true);
  return c;
}

// The order of the steps decides which message the operator sees first when several fields are
// wrong. The number in each result is the step's position, so a step inserted in the middle shifts
// those after it.
std::optional<TFalhaPessoa> ValidarPessoa(const TDataSet &p, const TConfigPessoas &config, const QSqlDatabase &conexao)
{
  const auto t = [&p](const char *campo) { return TextoCampoPessoa(p, campo); };
  // One "S" among the seven flags is enough; a person may belong to several groups.
  bool algumGrupo = false;
  for (const char *g : {"tpCliente", "tpFornecedor", "tpTransportador", "tpFuncionario", "tpCredenciada", "tpBeneficiario",
                        "tpFinanceira"})
    algumGrupo = algumGrupo || t(g) == QLatin1String("S");
  if (!algumGrupo)
    return FalhaPessoa(1, "Selecione um grupo de pessoas.", MB_ICONERROR, "dbcbCliente");
  const QString tipo = t("tipo");
  if (tipo.isEmpty())
    return FalhaPessoa(2, "Selecione um tipo de pessoa.", MB_ICONERROR, "dbrgTipo");
  const QString codCidade = t("codCidade");
  // A foreign city waives the CPF/CNPJ and CEP checks, and no others. An empty city code is not
  // foreign, so both checks still apply before step 8 asks for the city.
  const bool exterior = codCidade == QLatin1String(kCodCidadeExterior);
  const QString cpfCnpj = t("cpfCnpj");
  // "F" is checked as a CPF and any other type as a CNPJ.
  if (!exterior && !config.NaoExigirCpfCnpj &&
      !(tipo == QLatin1String("F") ? CPFValido(cpfCnpj) : CNPJValido(cpfCnpj)))
    return FalhaPessoa(3, "CPF/CNPJ inválido.", MB_ICONERROR, "dbeCPFCNPJ");
  // The query runs whenever this step is reached; only the setting makes it refuse.
  const bool repetido = CpfCnpjCadastrado(conexao, cpfCnpj, t("idPessoa"));
  if (config.BloquearCpfCnpjRepetido && repetido)
    return FalhaPessoa(4, "CPF/CNPJ já Cadastrado.", MB_ICONERROR, "dbeCPFCNPJ");
  // Applies to type "J" alone, because for a natural person the same field holds the RG. The state
  // is passed along since the format of an IE depends on it.
  if (tipo == QLatin1String("J") && !IEValida(t("rgIe"), t("uf")))
    return FalhaPessoa(5, "IE Inválido.", MB_ICONERROR, "dbeRGIE");
  if (t("razaoSocial").isEmpty())
    return FalhaPessoa(6, "Informe a Razão Social.", MB_ICONINFORMATION, "dbeRazaoSocial");
  if (!exterior && !CEPValido(SomenteNumeros(t("cep"))))
    return FalhaPessoa(7, "CEP inválido.", MB_ICONINFORMATION, "dbeCEP");
  if (codCidade.isEmpty())
    return FalhaPessoa(8, "Selecione a Cidade.", MB_ICONINFORMATION, "dbeCidade");
  if (config.ObrigadoSPEDA) {
    if (t("bairro").isEmpty())
      return FalhaPessoa(9, "Informe o bairro.", MB_ICONINFORMATION, "dbeBairro");
    if (t("logradouro").isEmpty())
      return FalhaPessoa(10, "Informe o logradouro.", MB_ICONINFORMATION, "dbeLogradouro");
    // Tested before the number format, because an empty text is no integer either and would get
    // the message about letters.
    if (t("numero").isEmpty())
      return FalhaPessoa(11, "Informe o número.", MB_ICONINFORMATION, "dbeNumero");
    if (!NumeroInteiroPessoa(t("numero")))
      return FalhaPessoa(12, "O campo número NÃO deve conter letras.", MB_ICONINFORMATION, "dbeNumero");
  }
  if (!EmailValido(t("email"), true))
    return FalhaPessoa(13, "Email inválido.", MB_ICONINFORMATION, "dbeEmail");
  if (!SuframaValido(t("suframa")))
    return FalhaPessoa(14, "Suframa inválido.", MB_ICONINFORMATION, "dbeSuframa");
  return std::nullopt;
}

bool CpfCnpjCadastrado(const QSqlDatabase &conexao, const QString &cpfCnpj, const QString &idPessoa)
{
  // People without a document must not count as repeats of each other; this matters when
  // NaoExigirCpfCnpj lets an empty one through.
  if (cpfCnpj.isEmpty())
    return false;
  QSqlQuery q(conexao);
  // Compared as texts, as the stored values are; a new row (no id yet) meets every row.
  q.prepare(QStringLiteral("SELECT COUNT(*) FROM pessoas WHERE cpfCnpj = ? AND CAST(idPessoa AS CHAR) <> COALESCE(?, '')"));
  q.addBindValue(cpfCnpj);
  q.addBindValue(idPessoa);
  // COUNT(*) returns a row even when nothing matches, so a missing row is treated as a failure. A
  // failed prepare is not tested above and surfaces here, at exec().
  if (!q.exec() || !q.next()) {
    QSqlDatabase c = conexao;
    VerificarConexaoPerdida(c, q.lastError());
    throw EDatabaseError(QStringLiteral("CpfCnpjCadastrado: ") + q.lastError().text());
  }
  return q.value(0).toLongLong() > 0;
}

// The database adds up each type, giving one row at most for "C" and one for "D". A type without
// entries keeps its initial amount, and other types are ignored.
TSaldoPessoa SaldoPessoa(const QSqlDatabase &conexao, const QString &idPessoa)
{
  TSaldoPessoa s;
  QSqlQuery q(conexao);
  q.prepare(QStringLiteral("SELECT tipo, SUM(vValor) FROM diferenca WHERE idPessoa = ? GROUP BY tipo"));
  // An empty id is bound as NULL, which equals no row, so a person not yet saved has no entries.
  q.addBindValue(idPessoa.isEmpty() ? QVariant() : QVariant(idPessoa));
  if (!q.exec()) {
    QSqlDatabase c = conexao;
    VerificarConexaoPerdida(c, q.lastError());
    throw EDatabaseError(QStringLiteral("CarregarSaldo: ") + q.lastError().text());
  }
  while (q.next()) {
    const QString tipo = q.value(0).toString();
    if (tipo == QLatin1String("C"))
      s.Creditos = LerMoedaSql(q.value(1));
    else if (tipo == QLatin1String("D"))
      s.Debitos = LerMoedaSql(q.value(1));
  }
  // Credits of 150 and debits of 40 give 110; a negative result means the debits are larger.
  s.Saldo = s.Creditos - s.Debitos;
  return s;
}

QString TextoSaldo(Currency valor) { return QStringLiteral("R$ ") + FormatarValor(valor, ffFixed, 2); }

// grupo is an index into the array, so its order must match the caller's choices. Group 2 with
// type 1 gives "(1=1) AND p.tpFornecedor = 'S' AND p.tipo= 'F'".
QString CondicaoFiltroPessoas(int grupo, int tipo)
{
  static const char *const grupos[] = {nullptr,           "p.tpCliente",     "p.tpFornecedor", "p.tpTransportador",
                                       "p.tpFuncionario", "p.tpCredenciada", "p.tpFinanceira"};
  // A condition that always holds lets each later part begin with AND, and keeps the result valid
  // when no filter is chosen.
  QString c = QStringLiteral("(1=1)");
  // 0 and numbers outside the array add no group filter, so the null first entry is not read.
  if (grupo > 0 && grupo < int(std::size(grupos)))
    c += QStringLiteral(" AND ") + QString::fromLatin1(grupos[grupo]) + QStringLiteral(" = 'S'");
  if (tipo == 1)
    c += QStringLiteral(" AND p.tipo= 'F'");
  else if (tipo == 2)
    c += QStringLiteral(" AND p.tipo= 'J'");
  return c;
}

QStringList SqlBuscaPessoas(const QString &condicao)
{
  // Each pair feeds both the selected columns and the search terms, so a column added here is
  // shown and searched alike.
  static const char *const colunas[][2] = {
      {"p.idPessoa", "ID"},           {"p.tipo", "Tipo"},          {"p.razaoSocial", "Razão Social"},
      {"p.nomeFantasia", "Nome Fantasia"}, {"p.cpfCnpj", "CPF\\CNPJ"}, {"p.rgIe", "RG\\Ins. Estadual"},
      {"cla.descricao", "Classificação"}, {"p.im", "Ins. Municipal"}, {"p.suframa", "Suframa"},
      {"cid.uf", "UF"},               {"cid.cidade", "Cidade"},    {"p.bairro", "Bairro"},
      {"p.logradouro", "Logradouro"}, {"p.numero", "Número"},      {"p.complemento", "Complemento"},
      {"p.cep", "Cep"},               {"p.tel", "Tel"},            {"p.cel", "Cel"}};
  QStringList selecao;
  QStringList busca;
  for (const auto &c : colunas) {
    selecao << QString::fromLatin1(c[0]) + QStringLiteral(" AS `") + QString::fromUtf8(c[1]) + u'`';
    // LIKE '%%' holds for any non-null value, so as built the search part excludes no person.
    busca << QString::fromLatin1(c[0]) + QStringLiteral(" LIKE '%%'");
  }
  // The pieces follow statement order. The OR terms stand in parentheses so that condicao binds
  // all of them; condicao itself is inserted bare, so one with an outer OR must bring its own
  // parentheses. The left joins keep people without a city or classification.
  return {QStringLiteral("SELECT ") + selecao.join(QStringLiteral(", ")),
          QStringLiteral("FROM pessoas p"),
          QStringLiteral("LEFT JOIN cidades cid ON cid.codCidade = p.codCidade"),
          QStringLiteral("LEFT JOIN classificacao cla ON cla.idClassificacao = p.idClassificacao"),
          QStringLiteral("WHERE ") + condicao + QStringLiteral(" AND (") + busca.join(QStringLiteral(" OR ")) + u')',
          QStringLiteral("ORDER BY p.idPessoa")};
}
