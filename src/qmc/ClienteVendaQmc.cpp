/*
 * Finds, checks and stores the customer of an order, and supplies the lookups of waiters and
 * routes. The list functions only build statements; ExecutarLista replaces their search marks with
 * bound values and runs them. TEdicaoClienteQmc decides what the single edit/save button does: its
 * state leads to the question that opens an edit, to a write in pessoas, or to a change of the
 * order's customer object alone. ValidarCliente runs before the register is written, and
 * SalvarCliente commits its own transaction.
 */
#include "qmc/ClienteVendaQmc.h"

#include "data/EmpresaAtual.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/Texto.h"
#include "platform/db/EventosConexao.h"
#include "platform/db/Transacao.h"
#include "data/qmc/DtoPessoa.h"
#include "qmc/VendaQmc.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace vendaqmc {

namespace {

// A LIKE pattern that finds the text anywhere, the characters LIKE reads escaped.
QString PadraoContemQmc(const QString &texto)
{
  // The backslash is doubled first; done later, it would also double the ones added before "%" and
  // "_". "50%" becomes "%50\%%": only the outer signs act as wildcards.
  QString t = texto;
  t.replace(u"\\"_s, u"\\\\"_s).replace(u"%"_s, u"\\%"_s).replace(u"_"_s, u"\\_"_s);
  return u'%' + t + u'%';
}

QSqlQuery ExecutarClienteQmc(const QSqlDatabase &conexao, const QString &sql, const QVariantMap &parametros)
{
  QSqlQuery q(conexao);
  q.setForwardOnly(true);
  if (!q.prepare(sql)) {
    QSqlDatabase db = conexao;
    VerificarConexaoPerdida(db, q.lastError());
    throw EDatabaseError(q.lastError().text());
  }
  // Keys come without the colon, which is added here, and must match the names in the statement.
  for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
    q.bindValue(u':' + it.key(), it.value());
  if (!q.exec()) {
    QSqlDatabase db = conexao;
    VerificarConexaoPerdida(db, q.lastError());
    throw EDatabaseError(q.lastError().text());
  }
  return q;
}

} // namespace

TConsultaLista ListaGarcons()
{
  TConsultaLista l;
  l.Titulo = u"Lista auxiliar de Garçons"_s;
  l.Sql = u"SELECT idPessoa AS ID, razaoSocial AS Nome, comissaoVenda FROM pessoas WHERE tpVendedor = 'S'"
          " AND (idPessoa LIKE %% OR razaoSocial LIKE %%) ORDER BY idPessoa"_s;
  // ExecutarLista does not look at Ocultar: the commission is still in every row it returns, for
  // the caller to use or hide.
  l.Ocultar << u"comissaoVenda"_s;
  return l;
}

TConsultaLista ListaRotas()
{
  TConsultaLista l;
  l.Titulo = u"Lista auxiliar de Rotas"_s;
  l.Sql = u"SELECT idRota AS ID, nome AS Nome, taxaEntrega AS Taxa FROM rotas"
          " WHERE (idRota LIKE %% OR nome LIKE %%) ORDER BY idRota"_s;
  return l;
}

TConsultaLista ListaClientes(const QString &texto)
{
  TConsultaLista l;
  l.Titulo = u"Lista auxiliar de Cliente"_s;
  QString condicao = u"p.idPessoa LIKE %% OR p.tipo LIKE %% OR p.razaoSocial LIKE %% OR p.cpfCnpj LIKE %%"
                     " OR p.rgIe LIKE %% OR p.tel LIKE %% OR p.cel LIKE %% OR c.uf LIKE %% OR c.cidade LIKE %%"
                     " OR p.bairro LIKE %% OR p.logradouro LIKE %% OR p.numero LIKE %% OR p.complemento LIKE %%"_s;
  // "MARIA 987" is split into "MARIA" and "987". As one piece it would have to occur whole within
  // a single column, so a name typed together with part of a phone number needs the extra
  // condition below.
  const QString nome = RemoverNumeros(texto, true).trimmed();
  const QString numero = SomenteNumeros(texto).trimmed();
  // With only one of the two parts there is nothing to combine, and the plain search over each
  // column is left to do the work.
  if (!nome.isEmpty() && !numero.isEmpty()) {
    condicao += u" OR (p.razaoSocial LIKE :nome AND (p.idPessoa LIKE :numero OR p.cel LIKE :numero2"
                " OR p.tel LIKE :numero3))"_s;
    l.Parametros.insert(u"nome"_s, PadraoContemQmc(nome));
    l.Parametros.insert(u"numero"_s, PadraoContemQmc(numero));
    l.Parametros.insert(u"numero2"_s, PadraoContemQmc(numero));
    l.Parametros.insert(u"numero3"_s, PadraoContemQmc(numero));
  }
  // The parentheses around the condition matter: without them its ORs would escape the tests for
  // active customers, and inactive people would be listed.
  l.Sql = u"SELECT p.idPessoa AS ID, p.tipo, p.razaoSocial AS Nome, p.cpfCnpj AS `CPF / CNPJ`, p.rgIe AS `RG / IE`,"
          " p.tel AS Tel, p.cel AS Cel, c.uf AS UF, c.cidade AS Cidade, r.nome AS Rota, p.bairro AS Bairro,"
          " p.logradouro AS Logradouro, p.numero AS `Número`, p.complemento AS Complemento"
          " FROM pessoas p LEFT JOIN cidades c ON c.codCidade = p.codCidade LEFT JOIN rotas r ON r.idRota = p.idRota"
          " WHERE p.tpCliente = 'S' AND p.status = 'A' AND ("_s +
          condicao + u") ORDER BY p.idPessoa"_s;
  return l;
}

QList<QVariantMap> ExecutarLista(const QSqlDatabase &conexao, const TConsultaLista &lista, const QString &filtro,
                                 int limite)
{
  QString sql = lista.Sql;
  QVariantMap parametros = lista.Parametros;
  int n = 0;
  qsizetype pos = 0;
  // Each mark gets a name of its own, filtro1, filtro2 and so on; the customer list has 13. The
  // replacement contains no "%%", so searching again from the same position moves on to the next
  // mark. A list's own Parametros must not use these names or vzLimite, or they would be
  // overwritten. An empty filtro gives a pattern that matches any value except NULL.
  while ((pos = sql.indexOf(u"%%"_s, pos)) >= 0) {
    const QString nome = u"filtro"_s + QString::number(++n);
    sql.replace(pos, 2, u':' + nome);
    parametros.insert(nome, PadraoContemQmc(filtro));
  }
  if (limite > 0) {
    sql += u" LIMIT :vzLimite"_s;
    parametros.insert(u"vzLimite"_s, limite);
  }
  QSqlQuery q = ExecutarClienteQmc(conexao, sql, parametros);
  QList<QVariantMap> linhas;
  while (q.next()) {
    // Values are keyed by the column alias, and the map sorts its keys, so the order of the SELECT
    // columns is not kept.
    QVariantMap linha;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
      linha.insert(r.fieldName(i), q.value(i));
    linhas.append(linha);
  }
  return linhas;
}

// The order of the checks decides which box is reported, since the first failure ends the method.
// Phone, cell and complement are not checked.
std::optional<TCampoCliente> ValidarCliente(const TCamposCliente &campos, const QString &titulo)
{
  auto falha = [&](TCampoCliente c, const QString &texto) {
    Mensagem(texto, titulo, MB_ICONINFORMATION);
    return std::optional<TCampoCliente>(c);
  };
  if (campos.Nome.trimmed().isEmpty())
    return falha(TCampoCliente::Nome, u"Informe o nome do cliente."_s);
  if (IdRotaDoTexto(campos.Rota).isEmpty())
    return falha(TCampoCliente::Rota, u"Selecione uma rota de entrega"_s);
  if (campos.Bairro.trimmed().isEmpty())
    return falha(TCampoCliente::Bairro, u"Informe o bairro."_s);
  if (campos.Logradouro.trimmed().isEmpty())
    return falha(TCampoCliente::Logradouro, u"Informe o logradouro."_s);
  if (campos.Numero.trimmed().isEmpty())
    return falha(TCampoCliente::Numero, u"Informe o número."_s);
  bool ok = false;
  // The whole text must convert to an int, so "12A" and "S/N" are refused.
  campos.Numero.trimmed().toInt(&ok);
  if (!ok)
    return falha(TCampoCliente::Numero, u"O campo número NÃO deve conter letras."_s);
  return std::nullopt;
}

// Only name and cell are filled; route, district, street and number start empty, and
// ValidarCliente will ask for them before the customer can be stored.
TCamposCliente NovoCliente(const QString &textoCliente)
{
  TCamposCliente c;
  c.Nome = RemoverNumeros(textoCliente, true).trimmed().toUpper();
  c.Celular = SomenteNumeros(textoCliente).trimmed();
  return c;
}

int32_t SalvarCliente(const QSqlDatabase &conexao, int32_t idPessoa, const TCamposCliente &campos)
{
  const QString nome = campos.Nome.trimmed().left(45).toUpper();
  const QString rota = IdRotaDoTexto(campos.Rota);
  bool rotaOk = false;
  const int idRota = rota.toInt(&rotaOk);
  // ValidarCliente refuses only an empty route id; one that is not a number stops here, before the
  // transaction opens.
  if (!rotaOk)
    throw EConvertError(u"'"_s + rota + u"' is not a valid integer value"_s);
  // Both statements share these values. The city is added only for the INSERT and the id only for
  // the UPDATE, so that each binds just the names it contains.
  QVariantMap p{{u"nome"_s, nome},
                {u"fantasia"_s, nome},
                {u"tel"_s, campos.Telefone.trimmed()},
                {u"cel"_s, campos.Celular.trimmed()},
                {u"bairro"_s, campos.Bairro.trimmed()},
                {u"logradouro"_s, campos.Logradouro.trimmed()},
                {u"numero"_s, campos.Numero.trimmed()},
                {u"complemento"_s, campos.Complemento.trimmed()},
                {u"rota"_s, idRota}};
  TTransacao unidade(conexao);
  int32_t id = idPessoa;
  if (idPessoa <= 0) {
    // A new customer gets the company's own city; an update leaves the stored city as it is.
    p.insert(u"codCidade"_s, Empresa().CodCidade);
    QSqlQuery novo = ExecutarClienteQmc(
        conexao,
        u"INSERT INTO pessoas (tpCliente, tipo, codCidade, razaoSocial, nomeFantasia, tel, cel, bairro, logradouro,"
        " numero, complemento, idRota) VALUES ('S', 'F', :codCidade, :nome, :fantasia, :tel, :cel, :bairro,"
        " :logradouro, :numero, :complemento, :rota)"_s,
        p);
    // The key is taken from the query that ran the INSERT, so the caller can link the order to the
    // new customer.
    id = novo.lastInsertId().toInt();
  } else {
    p.insert(u"id"_s, idPessoa);
    QSqlQuery q = ExecutarClienteQmc(conexao,
                                     u"UPDATE pessoas SET razaoSocial = :nome, nomeFantasia = :fantasia, tel = :tel, cel = :cel,"
                                     " bairro = :bairro, logradouro = :logradouro, numero = :numero,"
                                     " complemento = :complemento, idRota = :rota WHERE idPessoa = :id"_s,
                                     p);
    if (q.numRowsAffected() == 0) {
      // A row unchanged by identical values still exists: only a missing one is refused.
      QSqlQuery existe = ExecutarClienteQmc(conexao, u"SELECT 1 FROM pessoas WHERE idPessoa = :id"_s,
                                            {{u"id"_s, idPessoa}});
      if (!existe.next())
        throw EDatabaseError(u"Cliente não encontrado."_s);
    }
  }
  unidade.commit();
  return id;
}

// Applies the same trimming, 45-character cut and upper case to the name as SalvarCliente. The id
// is left alone, so the order still refers to the same registered customer.
void AlterarEnderecoVenda(TPessoaDto &cliente, const TCamposCliente &campos)
{
  cliente.SetRazaosocial(campos.Nome.trimmed().left(45).toUpper());
  cliente.SetTel(campos.Telefone.trimmed());
  cliente.SetCel(campos.Celular.trimmed());
  cliente.SetBairro(campos.Bairro.trimmed());
  cliente.SetLogradouro(campos.Logradouro.trimmed());
  cliente.SetNumero(campos.Numero.trimmed());
  cliente.SetComplemento(campos.Complemento.trimmed());
  cliente.SetIdrota(IdRotaDoTexto(campos.Rota).toInt());
}

TCamposCliente TEdicaoClienteQmc::Novo(TPessoaDto &cliente, const QString &textoCliente)
{
  // This state makes the next SalvarAlterar insert a customer instead of asking which kind of edit
  // to begin.
  fTipo = TTipoCliente::tcNovo;
  cliente.Clear();
  return NovoCliente(textoCliente);
}

// An edit takes two calls: the first, in tcNenhum, only asks and changes the state; the next one
// checks and stores what was typed in between.
TEdicaoClienteQmc::TResultado TEdicaoClienteQmc::SalvarAlterar(const QSqlDatabase &conexao, TPessoaDto &cliente,
                                                               const TCamposCliente &campos, const QString &titulo)
{
  TResultado r;
  switch (fTipo) {
  case TTipoCliente::tcNenhum:
    // Without a chosen customer the default result, SemCliente, goes back and no question is
    // asked.
    if (cliente.Idpessoa() <= 0)
      return r;
    fTipo = Mensagem(QStringLiteral("Deseja alterar endereço somente para esse pedido?"), titulo,
                     MB_YESNO | MB_ICONQUESTION) == IDYES
                ? TTipoCliente::tcAlteracaoVenda
                : TTipoCliente::tcAlteracaoCadastro;
    r.Passo = TPasso::Editando;
    return r;
  case TTipoCliente::tcNovo:
  case TTipoCliente::tcAlteracaoCadastro:
    r.Campo = ValidarCliente(campos, titulo);
    if (r.Campo) {
      // The state is not touched, so the boxes can be corrected and saved again.
      r.Passo = TPasso::Invalido;
      return r;
    }
    // Id 0 forces an INSERT whatever the object holds. Of the typed data, only the resulting id is
    // put into the customer object here.
    cliente.SetIdpessoa(SalvarCliente(conexao, fTipo == TTipoCliente::tcNovo ? 0 : cliente.Idpessoa(), campos));
    break;
  case TTipoCliente::tcAlteracaoVenda:
    AlterarEnderecoVenda(cliente, campos);
    break;
  }
  // Reached only after the store or the address change succeeded; an exception from SalvarCliente
  // skips it, leaving the kind of edit as it was for another try.
  fTipo = TTipoCliente::tcNenhum;
  r.Passo = TPasso::Gravado;
  return r;
}

} // namespace vendaqmc
