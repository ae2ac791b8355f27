/*
 * Writes the header line and the master records that document lines refer to by code. The
 * generators do not depend on one another: each turns one query, or for the header a few fields
 * set beforehand, into lines of GetStrFortes fields handed to Emitir. The participants carry the
 * most rules: a row is checked first, but a failed check only adds to Erros and the row is still
 * written.
 */
#include "books/accounting/Mestres.h"

#include "books/accounting/Correcao.h"
#include "core/Clock.h"
#include "core/Exceptions.h"
#include "core/Texto.h"
#include "core/Unidades.h"
#include "core/Validadores.h"
#include "foundation/Configuracoes.h"
#include <QSqlError>

using namespace Qt::StringLiterals;

namespace fortes {

void TCAB::Executar()
{
  Emitir(u"CAB"_s + GetStrFortes(u"161"_s, true) + GetStrFortes(NomeSistemaOrigem, true) +
         GetStrFortes(u"yyyymmdd"_s, vz::Today(), true) + GetStrFortes(CodigoFortes, true) +
         GetStrFortes(u"yyyymmdd"_s, DataInicio, true) + GetStrFortes(u"yyyymmdd"_s, DataFim, true) +
         GetStrFortes(Comentario, true) + GetStrFortes(u"N"_s, true));
}

// The length is tested on the text as stored, before cleaning, so 10 means bare digits and 13 the
// punctuated form. Padding to 11 puts a zero in front of a two-digit area code: 1122223333 becomes
// 01122223333 and gives "011".
QString TPAR::CodigoArea(const QString &tel)
{
  if (tel.size() != 10 && tel.size() != 13)
    return u"000"_s;
  return PreencherEsquerda(RemoverCaracteresEspeciais(tel, true), u"0"_s, 11).left(3);
}

// Takes the last eight characters after cleaning, so 1122223333 gives "22223333"; a shorter number
// is filled with zeros on the left.
QString TPAR::NumeroTelefone(const QString &tel)
{
  return PreencherEsquerda(Direita(RemoverCaracteresEspeciais(tel, true), 8), u"0"_s, 8);
}

void TPAR::Executar()
{
  const bool naoExigirCpfCnpj = ConfigVerdadeira(u"InfoGeral"_s, u"NaoExigirCpfCnpj"_s, false, Conexao());
  // The bracket opened after idPessoa > 0 is left open here, so that the service condition can
  // still join the OR list before it is closed. The left join keeps people without a known city,
  // who are then reported below.
  QString sql =
      u"SELECT p.idPessoa, p.razaoSocial, c.uf, p.cpfCnpj, p.rgIe, p.tipo, p.im, p.logradouro, p.numero, "
      "p.complemento, p.bairro, p.cep, p.codCidade, p.codPais, p.tel, p.suframa, p.email "
      "FROM pessoas p LEFT JOIN cidades c ON c.codCidade = p.codCidade "
      "WHERE p.idPessoa > 0 AND (p.idPessoa IN (SELECT m.idPessoa FROM movimentacao m WHERE m.tpNota <> 'CF' "
      "AND m.dtMovimentacao BETWEEN ? AND ?) "
      "OR p.idPessoa IN (SELECT p2.idPessoa FROM pessoas p2 JOIN contas ct ON ct.CNPJRedeAdquirente = p2.cpfCnpj "
      "WHERE ct.status <> 'C' AND ct.tipo = 'C' AND ct.CNPJRedeAdquirente IS NOT NULL "
      "AND DATE(ct.dtLancamento) BETWEEN ? AND ?)"_s;
  // Bound by position: the first pair serves the movements and the second the card accounts. A
  // condition added to the text needs its values added in the same place.
  QVariantList valores{DtInicio, DtFim, DtInicio, DtFim};
  if (!QLNX) {
    sql += u" OR p.idPessoa IN (SELECT s.idPessoa FROM servicos s WHERE s.dtEmissao BETWEEN ? AND ?)"_s;
    valores << DtInicio << DtFim;
  }
  sql += u") ORDER BY p.idPessoa"_s;
  QSqlQuery q = Consultar(sql, valores);
  MaximoItens(q.size());
  while (q.next()) {
    const QString id = Texto(q, "idPessoa");
    const QString uf = Texto(q, "uf");
    const QString tipo = Texto(q, "tipo");
    const QString rgIe = Texto(q, "rgIe");
    const QString codCidade = Texto(q, "codCidade");
    const QString cpfCnpj = RemoverCaracteresEspeciais(Texto(q, "cpfCnpj"), true);
    // This city code lifts the CEP and the CPF/CNPJ checks. An empty city does not count as
    // foreign, so such a row can report its CEP as well as its city.
    const bool estrangeiro = codCidade == u"9999999"_s;
    const auto erro = [&](const QString &msg, TCampos campo) {
      Erros() << TCorrecao::GetMsg(u"PAR"_s, msg, TTelas::pessoas, campo, id, QString());
    };
    if (!estrangeiro && !CEPValido(SomenteNumeros(Texto(q, "cep"))))
      erro(u"Informar o CEP"_s, TCampos::cep);
    if (codCidade.isEmpty())
      erro(u"Informar a Cidade"_s, TCampos::cidade);
    if (Texto(q, "codPais") == u"1058"_s && uf.isEmpty())
      erro(u"Falta informar a UF"_s, TCampos::uf);
    // Type "F" is checked as a CPF and every other type as a CNPJ.
    if (!estrangeiro && !naoExigirCpfCnpj && !(tipo == u"F"_s ? CPFValido(cpfCnpj) : CNPJValido(cpfCnpj)))
      erro(u"CPF / CNPJ inválido"_s, TCampos::cpfCnpj);
    if (tipo == u"J"_s && !IEValida(rgIe, uf))
      erro(u"Inscrição estadual inválida"_s, TCampos::ie);

    const QString tel = Texto(q, "tel");
    QString l = u"PAR"_s + GetStrFortes(id, true) + GetStrFortes(Texto(q, "razaoSocial"), true) + GetStrFortes(uf, true) +
                GetStrFortes(Texto(q, "cpfCnpj"), true) + GetStrFortes(rgIe, tipo == u"J"_s) +
                GetStrFortes(Texto(q, "im"), true);
    // Fields 7 to 14, eight flags in all; the count must hold or the later fields shift.
    for (int i = 7; i <= 14; ++i)
      l += GetStrFortes(u"N"_s, true);
    // The city goes out as its last five digits, so 2304400 becomes 04400, while complement and
    // e-mail are cut to 20 and 60 characters.
    l += GetStrFortes(u"35"_s, true) + GetStrFortes(Texto(q, "logradouro"), true) +
         GetStrFortes(InteiroDe(Texto(q, "numero")), true) + GetStrFortes(Texto(q, "complemento").left(20), true) +
         GetStrFortes(u"1"_s, true) + GetStrFortes(Texto(q, "bairro"), true) + GetStrFortes(Texto(q, "cep"), true) +
         GetStrFortes(Direita(codCidade, 5), true) + GetStrFortes(CodigoArea(tel), true) +
         GetStrFortes(NumeroTelefone(tel), true) + GetStrFortes(Texto(q, "suframa"), true) +
         GetStrFortes(u"N"_s, true) + GetStrFortes(QString(), false) + GetStrFortes(QString(), false) +
         GetStrFortes(u"1058"_s, true) + GetStrFortes(u"N"_s, true) + GetStrFortes(u"1"_s, true) +
         GetEmailFortes(Texto(q, "email").left(60), true) + GetStrFortes(u"N"_s, true) + GetStrFortes(u"N"_s, true) +
         GetStrFortes(QString(), false) + GetStrFortes(u"N"_s, true) + GetStrFortes(u"0"_s, true);
    Emitir(l);
    ItemConcluido();
  }
}

// The two code lists do not run in parallel, hence a table of cases: 2 gives "5" but 3 gives "3".
// The line carries the raw item type beside this result.
QString TGRP::TipoGrupo(const QString &subTipo)
{
  switch (InteiroDe(subTipo)) {
  case 0:
    return u"1"_s;
  case 1:
    return u"2"_s;
  case 2:
    return u"5"_s;
  case 3:
    return u"3"_s;
  case 4:
    return u"4"_s;
  default:
    // 5 to 10 and 99 are "other"; so is a code the register does not offer.
    return u"7"_s;
  }
}

void TGRP::Executar()
{
  QSqlQuery q = Consultar(u"SELECT idgrupoProduto, descricao, SubTipo FROM grupo_produtos ORDER BY idgrupoProduto"_s);
  while (q.next()) {
    const QString subTipo = Texto(q, "SubTipo");
    Emitir(u"GRP"_s + GetStrFortes(Texto(q, "idgrupoProduto"), true) + GetStrFortes(Texto(q, "descricao"), true) +
           GetStrFortes(TipoGrupo(subTipo), true) + GetStrFortes(subTipo, true) + GetStrFortes(QString(), false));
    ItemConcluido();
  }
}

void TUND::Executar()
{
  // Grouped by the database, which compares without case, so "kg" stands for "KG" too and takes its
  // description; the description is looked up here because the driver cannot fetch a computed text
  // column whose length it takes from the first bound value.
  QSqlQuery q = Consultar(u"SELECT p.un FROM produtos p GROUP BY p.un ORDER BY p.un"_s);
  MaximoItens(q.size());
  while (q.next()) {
    const QString un = Texto(q, "un");
    QString descricao;
    // Nothing stops the search at a match, so the last matching entry would win. A unit that is
    // not in the table is still written, with an empty description.
    for (const TUnidadeComercial &u : TabelaUnidades())
      if (u.Sigla.compare(un, Qt::CaseInsensitive) == 0)
        descricao = u.Descricao;
    Emitir(u"UND"_s + GetStrFortes(un, true) + GetStrFortes(descricao, true));
    ItemConcluido();
  }
  // next() returns false both at the end and on a failure, so only this check keeps a broken read
  // from passing as a complete list.
  if (q.lastError().isValid())
    throw EDatabaseError(q.lastError().text());
}

void TNOP::Executar()
{
  QSqlQuery q = Consultar(u"SELECT idNatOp, descricao FROM nat_op ORDER BY idNatOp"_s);
  MaximoItens(q.size());
  while (q.next()) {
    Emitir(u"NOP"_s + GetStrFortes(Texto(q, "idNatOp"), true) + GetStrFortes(Texto(q, "descricao"), true) +
           GetStrFortes(u"N"_s, true));
    ItemConcluido();
  }
}

} // namespace fortes
