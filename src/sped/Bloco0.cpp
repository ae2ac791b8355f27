/*
 * Writes block 0 of the SPED fiscal file (EFD): the company, its accountant, the participants,
 * units, products and operation natures that the period refers to. GetStrings runs the generators
 * in the order of the records in the file; each one reads the current company or queries the
 * database and appends lines of fields separated by pipes. 0190 and 0200 pick their products from
 * the same SQL fragment, joined by the stock balance when an inventory date is set. Gerar0200 also
 * leaves the ids of the products it wrote in fIds.
 */
#include "sped/Bloco0.h"

#include "core/Calculo.h"
#include "core/Datas.h"
#include "core/Texto.h"
#include "core/Validadores.h"
#include "data/EmpresaAtual.h"
#include "sped/SaldoEstoque.h"
#include "stock/RegrasProduto.h"

#include <QSqlRecord>

namespace efd {

namespace {

// Nine characters or nothing.
QString Suframa(const QString &valor) { return valor.size() == 9 ? valor : QString(); }

// The cleaned text zero-filled to the width, then its pipe.
QString Preenchido(const QString &valor, int largura)
{
  // rightJustified pads but does not cut: at width 5, "1058" gives "01058|", while a text of six
  // characters keeps all six. An empty text would come out as zeros, so CodigoPais and ExcecaoIpi
  // test for it first.
  return TBaseEFD::TextoEFD(valor).rightJustified(largura, u'0') + u'|';
}

// The country's code of five digits ("01058"), as the country table writes it; nothing stays nothing.
QString CodigoPais(const QString &valor)
{
  return valor.trimmed().isEmpty() ? QStringLiteral("|") : Preenchido(valor, 5);
}

// The exception code of three characters; "0" (the products' default) or nothing is no exception.
QString ExcecaoIpi(const QString &valor)
{
  const QString codigo = TBaseEFD::TextoEFD(valor);
  // toInt also returns 0 for text that is not a number, so the flag tells the two apart: "000"
  // leaves the field empty, "5" gives "005|" and a code such as "A1" gives "0A1|".
  bool numero = false;
  return codigo.isEmpty() || (codigo.toInt(&numero) == 0 && numero) ? QStringLiteral("|") : Preenchido(codigo, 3);
}

// Movements of the period that bring their products into 0190 and 0200.
const QString kItensDoPeriodo = QStringLiteral(
    "SELECT i.idProduto FROM itens i JOIN movimentacao m ON m.idMovimentacao = i.idMovimentacao "
    "WHERE i.cancelado = 'N' AND m.dtMovimentacao BETWEEN ? AND ? "
    "AND ((m.docProprio = 'N' AND m.tpNota = 'NFe' AND m.stMov IN ('E', 'C', 'R')) "
    "OR (m.stMov = 'E' AND m.tpNota IN ");

} // namespace

// Decides in 0190 and 0200 whether both the balance SQL and its values are added; the two must go
// together, or the placeholders and the bound values no longer match.
bool TBloco0::ComInventario() const { return fDataInventario.isValid() && fDataInventario > DataZero(); }

// Resets the block and the id list first, so a second call starts afresh. The order of the calls
// is the order of the records in the file and must stay as it is.
TBloco0 &TBloco0::GetStrings()
{
  Reiniciar();
  fIds.clear();
  Progresso(QStringLiteral("0000"));
  Gerar0000();
  Progresso(QStringLiteral("0001"));
  AbrirBloco(QStringLiteral("0001"));
  Progresso(QStringLiteral("0005"));
  Gerar0005();
  Progresso(QStringLiteral("0100"));
  Gerar0100();
  Progresso(QStringLiteral("0150"));
  Gerar0150();
  Progresso(QStringLiteral("0190"));
  Gerar0190();
  Progresso(QStringLiteral("0200"));
  Gerar0200();
  Progresso(QStringLiteral("0400"));
  Gerar0400();
  Progresso(QStringLiteral("0990"));
  // 0001 opens the block after 0000.
  FecharBloco(QStringLiteral("0990"), 3, 1);
  return *this;
}

void TBloco0::Gerar0000()
{
  const TEmpresa &e = Empresa();
  // Fourteen or more characters after cleaning mark the company as holder of a CNPJ. The flag goes
  // as it is to the CNPJ field and negated to the CPF field, which makes the two alternatives.
  const bool cnpj = RemoverCaracteresEspeciais(e.CNPJ, false).size() >= 14;
  append(QStringLiteral("|0000|") + GetStrEFD(CodVer(fDataInicio)) + QStringLiteral("0|") + GetStrEFD(fDataInicio, kFormatoData) + GetStrEFD(fDataFim, kFormatoData) +
         GetStrEFD(e.RazaoSocial) + GetStrEFD(e.CNPJ, cnpj) + GetStrEFD(e.CPF, !cnpj) + GetStrEFD(e.UF) +
         GetStrEFD(e.IE) + GetStrEFD(e.CodCidade) + GetStrEFD(e.IM) + GetStrEFD(Suframa(e.Suframa)) +
         GetStrEFD(e.Perfil) + GetStrEFD(e.TpAtividade));
}

void TBloco0::Gerar0005()
{
  const TEmpresa &e = Empresa();
  // The lone pipe after the phone leaves the fax field empty. The e-mail is written as stored,
  // without GetStrEFD, so its closing pipe is added by hand.
  append(QStringLiteral("|0005|") + GetStrEFD(e.NomeFantasia) + GetStrEFD(e.CEP) + GetStrEFD(e.Logradouro) +
         GetStrEFD(e.Numero) + GetStrEFD(e.Complemento) + GetStrEFD(e.Bairro) + Preenchido(e.Tel, 11) +
         QStringLiteral("|") + e.Email + u'|');
}

void TBloco0::Gerar0100()
{
  const TContador &c = Empresa().Contador;
  // The empty case is tested apart because Preenchido would turn a missing phone into ten zeros.
  const auto fone = [](const QString &v) { return v.isEmpty() ? QStringLiteral("|") : Preenchido(v, 10); };
  append(QStringLiteral("|0100|") + GetStrEFD(c.Nome) + GetStrEFD(c.CPF) + GetStrEFD(c.CRC) + GetStrEFD(c.CNPJ) +
         GetStrEFD(c.CEP) + GetStrEFD(c.Logradouro) + GetStrEFD(c.Numero) + GetStrEFD(c.Complemento) +
         GetStrEFD(c.Bairro) + fone(c.Tel) + fone(c.Fax) + c.EMail + u'|' + GetStrEFD(c.CodCidade));
}

// Joins two sources: the parties of the period's NFe movements, with the address stored in the
// movement, and the financial companies behind the period's accounts, with the address of their
// own record. UNION drops identical rows and takes the column names from the first SELECT, so
// "nome" also reads razaoSocial. A document number under 11 characters in the movement is replaced
// by the person's. The accounts' range ends before midnight of the day after the period, so an
// entry at 23:59 on the last day still counts.
void TBloco0::Gerar0150()
{
  // A participant whose documents carry two addresses keeps both lines.
  QSqlQuery q = Consultar(
      QStringLiteral(
          "(SELECT m.idPessoa, m.nomePessoa AS nome, "
          "IF(CHAR_LENGTH(m.cpfCnpj) < 11, p.cpfCnpj, m.cpfCnpj) AS cpfCnpj, m.rgIe, m.codPais, "
          "m.codcidade AS codCidade, p.suframa, m.logradouro, m.numero, m.complemento, m.bairro "
          "FROM movimentacao m LEFT JOIN pessoas p ON p.idPessoa = m.idPessoa "
          "WHERE m.modoMov IN ('S', 'E') AND m.stMov IN ('E', 'R') AND m.idPessoa IS NOT NULL "
          "AND m.cpfCnpj IS NOT NULL AND m.cpfCnpj <> '' AND m.tpNota = 'NFe' "
          "AND m.dtMovimentacao BETWEEN ? AND ?) "
          "UNION "
          "(SELECT p.idPessoa, p.razaoSocial, p.cpfCnpj, p.rgIe, p.codPais, p.codCidade, p.suframa, "
          "p.logradouro, p.numero, p.complemento, p.bairro "
          "FROM pessoas p JOIN contas c ON c.idPessoa = p.idPessoa "
          "JOIN tipo_pg t ON t.codTipoPg = c.codTipoPg "
          "WHERE p.tpFinanceira = 'S' AND c.status <> 'C' AND c.tipo = 'C' AND t.tPag IN (3, 4) "
          "AND c.dtLancamento >= ? AND c.dtLancamento < ? GROUP BY p.idPessoa) "
          // Two addresses of one participant keep one order from run to run.
          "ORDER BY idPessoa, nome, cpfCnpj, rgIe, codCidade, logradouro, numero, complemento, bairro"),
      {fDataInicio, fDataFim, fDataInicio.startOfDay(), fDataFim.addDays(1).startOfDay()});
  while (q.next()) {
    const QString numero = Campo(q, "cpfCnpj");
    // One test settles three fields: a valid CNPJ fills the first number field and leaves the
    // second empty; anything else goes to the second, padded to 11, with no further check. The
    // same flag goes along with rgIe.
    const bool cnpj = CNPJValido(numero);
    append(QStringLiteral("|0150|") + GetStrEFD(Campo(q, "idPessoa")) + GetStrEFD(Campo(q, "nome")) +
           CodigoPais(Campo(q, "codPais")) + (cnpj ? Preenchido(numero, 14) : QStringLiteral("|")) +
           (cnpj ? QStringLiteral("|") : Preenchido(numero, 11)) + GetStrEFD(Campo(q, "rgIe"), cnpj) +
           GetStrEFD(Campo(q, "codCidade")) + GetStrEFD(Suframa(Campo(q, "suframa"))) +
           GetStrEFD(Campo(q, "logradouro")) + GetStrEFD(Campo(q, "numero")) + GetStrEFD(Campo(q, "complemento")) +
           GetStrEFD(Campo(q, "bairro")));
  }
}

void TBloco0::Gerar0190()
{
  // The shared fragment stops right after an open IN with two brackets pending, so each caller
  // adds its own list of note types and closes both.
  QString sql = QStringLiteral("SELECT DISTINCT p.un FROM produtos p WHERE p.idProduto IN (") + kItensDoPeriodo +
                QStringLiteral("('CF', 'NVC')))");
  QVariantList valores{fDataInicio, fDataFim};
  if (ComInventario()) {
    sql += QStringLiteral(" UNION SELECT idProduto FROM (") + SqlSaldoNaData() + QStringLiteral(") e");
    // Appended after the period's dates because values are bound by position: the two placeholders
    // of the fragment come first in the SQL.
    valores << ValoresSaldoNaData(fDataInventario);
  }
  sql += QStringLiteral(") ORDER BY p.un");
  QSqlQuery q = Consultar(sql, valores);
  while (q.next()) {
    const QString un = Campo(q, "un");
    append(QStringLiteral("|0190|") + GetStrEFD(un) + GetStrEFD(uRegrasProduto::DescricaoUnidade(un)));
  }
}

void TBloco0::Gerar0200()
{
  QString sql = QStringLiteral("SELECT p.idProduto, p.nome, p.codBarras, p.un, g.SubTipo, p.ncm, p.exIPI, p.pICMS, "
                               "p.cest, p.tpManufatura FROM produtos p "
                               "JOIN grupo_produtos g ON g.idgrupoProduto = p.idgrupoProduto "
                               "WHERE p.idProduto IN (SELECT u.idProduto FROM (") +
                kItensDoPeriodo + QStringLiteral("('CF', 'NVC', 'PRO')))");
  QVariantList valores{fDataInicio, fDataFim};
  // This part has no placeholder, so it adds nothing to the values and can stand between the other
  // two without disturbing their order.
  if (fGravarDadosLMC)
    sql += QStringLiteral(" UNION SELECT t.idProduto FROM tanques t JOIN bicos b ON b.idTanque = t.idTanque");
  if (ComInventario()) {
    sql += QStringLiteral(" UNION SELECT idProduto FROM (") + SqlSaldoNaData() + QStringLiteral(") e");
    valores << ValoresSaldoNaData(fDataInventario);
  }
  // The union read once as a table of its own: as a subquery of IN it ran again for every product.
  sql += QStringLiteral(") u) ORDER BY p.idProduto");
  QSqlQuery q = Consultar(sql, valores);
  QStringList ids;
  while (q.next()) {
    const QString ncm = Campo(q, "ncm");
    // The lone pipes keep the fields for the former item code and the service code empty. The
    // genre is the first two digits of the NCM: "22021000" gives "22".
    append(QStringLiteral("|0200|") + GetStrEFD(Campo(q, "idProduto")) + GetStrEFD(Campo(q, "nome")) +
           GetStrEFD(Campo(q, "codBarras")) + QStringLiteral("|") + GetStrEFD(Campo(q, "un")) +
           GetStrEFD(Campo(q, "SubTipo")) + GetStrEFD(ncm) + ExcecaoIpi(Campo(q, "exIPI")) +
           GetStrEFD(ncm.left(2)) + QStringLiteral("|") + GetStrEFD(LerMoedaSql(q.value(QStringLiteral("pICMS"))), 2) +
           GetStrEFD(Campo(q, "cest")));
    ids << Campo(q, "idProduto");
    // Called inside the loop because the 0210 lines must stand directly below the 0200 line of the
    // product they compose.
    if (Campo(q, "tpManufatura") == u"P")
      Gerar0210(q.value(QStringLiteral("idProduto")).toLongLong());
  }
  // Joined as "1, 2, 3", in the order of the lines written; empty when the period has no product.
  fIds = ids.join(QStringLiteral(", "));
}

void TBloco0::Gerar0210(qint64 idProduto)
{
  QSqlQuery q = Consultar(QStringLiteral("SELECT idComponente, qtde, perda FROM composicao WHERE idComposto = ? "
                                         "ORDER BY idComponente"),
                          {idProduto});
  while (q.next()) {
    const Currency qtde = LerMoedaSql(q.value(1));
    const Currency perda = LerMoedaSql(q.value(2));
    // A loss equal to the whole quantity has no percentage: 0, as for no loss.
    const Currency base = qtde - perda;
    // The percentage is taken over the quantity net of loss: 1.25 with a loss of 0.25 leaves 1.00,
    // so 25. The widening to __int128 comes before the multiplications so that they run in 128
    // bits, and the zero test on the base keeps the division from failing.
    const Currency pPerda = perda.IsZero() || base.IsZero()
                                ? Currency()
                                : Currency::FromRatio(__int128(perda.Raw()) * 100 * Currency::Scale, base.Raw());
    append(QStringLiteral("|0210|") + GetStrEFD(q.value(0).toString()) + GetStrEFD(qtde, 4) + GetStrEFD(pPerda, 4));
  }
}

// DISTINCT gives one line for each nature however many movements use it, and the inner join leaves
// out natures without a matching movement in the period.
void TBloco0::Gerar0400()
{
  QSqlQuery q = Consultar(QStringLiteral("SELECT DISTINCT n.idNatOp, n.descricao FROM nat_op n "
                                         "JOIN movimentacao m ON m.idNatOp = n.idNatOp "
                                         "WHERE m.modoMov = 'E' AND m.docProprio = 'N' "
                                         "AND m.dtMovimentacao BETWEEN ? AND ? ORDER BY n.idNatOp"),
                          {fDataInicio, fDataFim});
  while (q.next())
    append(QStringLiteral("|0400|") + GetStrEFD(q.value(0).toString()) + GetStrEFD(q.value(1).toString()));
}

} // namespace efd
