/*
 * Prints the vouchers in one common frame: a title between two rulers, the body lines, then blank
 * lines and the centred web address. Each method reads the names it needs from the database,
 * leaves when there is no receipt printer, fills a TSaidaCaixa line by line and sends it with
 * Imprimir at the end.
 */
#include "payments/cash/ComprovantesCaixa.h"

#include "core/Numeros.h"
#include "core/Texto.h"
#include "payments/cash/EnderecoWeb.h"
#include "payments/cash/ImpressaoCaixa.h"
#include "payments/cash/SqlCaixa.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// The field widths in the body lines are written out to match this: "Caixa: " takes 7 columns and
// leaves 41, "Operador: " takes 10 and leaves 38. A change here means changing them too.
constexpr int LarguraComprovante = 48;

void CabecalhoComprovante(TSaidaCaixa &s, const QString &titulo)
{
  s.Add(QString(LarguraComprovante, u'#'));
  s.Add(titulo, TFonteCaixa::Titulo);
  s.Add(QString(LarguraComprovante, u'#'));
}

// brancos is the number of empty lines before the address: 1 on the opening voucher, 2 on those
// that end with an amount.
void RodapeComprovante(TSaidaCaixa &s, int brancos)
{
  for (int i = 0; i < brancos; ++i)
    s.Add(QString());
  s.Add(CentralizarTexto(EnderecoWebSistema(), u" "_s, LarguraComprovante, false));
}

QString NomeCaixaComprovante(const QSqlDatabase &con, int idCaixa)
{
  return caixa::Valor(con, u"SELECT CONCAT(idCaixa, ' - ', descricao) FROM caixas WHERE idCaixa = ?"_s, {idCaixa})
      .toString();
}

} // namespace

TComprovantesCaixa::TComprovantesCaixa(const QSqlDatabase &conexao) : fConexao(conexao) {}

// Takes the shift with the highest idEntradaOperador. The inner joins return no row when the
// shift, its operator or its box is missing; the voucher is then still printed, with those fields
// blank.
void TComprovantesCaixa::ImprimirAbertura(int Caixa)
{
  QSqlQuery q = caixa::Executar(
      fConexao,
      u"SELECT CONCAT(ao.idOperador, ' - ', ao.login), CONCAT(c.idCaixa, ' - ', c.descricao), eo.dtHrEntrada "
      "FROM entrada_operadores eo INNER JOIN acesso_operadores ao ON ao.idOperador = eo.idOprAbertura "
      "INNER JOIN caixas c ON c.idCaixa = eo.idCaixa WHERE eo.idCaixa = ? "
      "ORDER BY eo.idEntradaOperador DESC LIMIT 1"_s,
      {Caixa});
  const bool achou = q.next();
  // The query stands before this test, so it runs even at a station without a receipt printer.
  if (SemImpressoraCaixa())
    return;
  TSaidaCaixa s(ImpressoraCaixa());
  if (!s.Impressora())
    return;
  CabecalhoComprovante(s, u"ABERTURA DE CAIXA"_s);
  s.Add(u"Caixa: "_s + Esquerda(achou ? q.value(1).toString() : QString(), 41));
  s.Add(u"Data Abertura: "_s + (achou ? caixa::DataHoraTexto(q.value(2).toDateTime()) : QString()));
  s.Add(u"Operador: "_s + Esquerda(achou ? q.value(0).toString() : QString(), 38));
  RodapeComprovante(s, 1);
  s.Imprimir();
}

void TComprovantesCaixa::ImprimirDespesa(const QString &Descricao, int CaixaOrigem, const QString &DescricaoPG,
                                         const QString &Login, int Operador, Currency Valor, const QDateTime &Data)
{
  const QString origem = NomeCaixaComprovante(fConexao, CaixaOrigem);
  if (SemImpressoraCaixa())
    return;
  TSaidaCaixa s(ImpressoraCaixa());
  if (!s.Impressora())
    return;
  CabecalhoComprovante(s, u"DESPESA"_s);
  s.Add(u"Caixa Origem:  "_s + Esquerda(origem, 33));
  s.Add(u"Data: "_s + caixa::DataHoraTexto(Data));
  s.Add(u"Operador: "_s + Esquerda(QString::number(Operador) + u" - "_s + Login, 38));
  s.Add(u"Tipo: "_s + Esquerda(DescricaoPG, 42));
  s.Add(QString());
  // The label fills 11 columns, so the first line holds 37 characters and the following ones 48,
  // cut without regard to words: a description of 100 characters prints as 37, 48 and 15.
  s.Add(u"Descrição: "_s + Descricao.left(37));
  for (qsizetype i = 37; i < Descricao.size(); i += LarguraComprovante)
    s.Add(Descricao.mid(i, LarguraComprovante));
  s.Add(QString());
  s.Add(u"VALOR"_s, TFonteCaixa::Titulo);
  s.Add(FormatarValor(Valor, ffCurrency, 2), TFonteCaixa::Titulo);
  RodapeComprovante(s, 2);
  s.Imprimir();
}

void TComprovantesCaixa::ImprimirSuprimentoSangria(TSuprimentoSangria Tipo, const QDateTime &Data, Currency Valor,
                                                   int CaixaOrigem, int CaixaDestino, int Operador,
                                                   const QString &Login, const QString &DescricaoPG)
{
  // Two separate subqueries instead of joins: the row comes back even when a box does not exist,
  // and one unknown box leaves only its own name blank.
  QSqlQuery q = caixa::Executar(
      fConexao,
      u"SELECT (SELECT CONCAT(idCaixa, ' - ', descricao) FROM caixas WHERE idCaixa = ?), "
      "(SELECT CONCAT(idCaixa, ' - ', descricao) FROM caixas WHERE idCaixa = ?)"_s,
      {CaixaOrigem, CaixaDestino});
  const bool achou = q.next();
  if (SemImpressoraCaixa())
    return;
  TSaidaCaixa s(ImpressoraCaixa());
  if (!s.Impressora())
    return;
  // The two kinds differ only in this title; whatever is not ssSangria prints as a supply.
  CabecalhoComprovante(s, Tipo == ssSangria ? u"SANGRIA"_s : u"SUPRIMENTO"_s);
  s.Add(u"Caixa Origem:  "_s + Esquerda(achou ? q.value(0).toString() : QString(), 33));
  s.Add(u"Caixa Destino: "_s + Esquerda(achou ? q.value(1).toString() : QString(), 33));
  s.Add(u"Data: "_s + caixa::DataHoraTexto(Data));
  s.Add(u"Operador: "_s + Esquerda(QString::number(Operador) + u" - "_s + Login, 38));
  s.Add(u"Tipo: "_s + Esquerda(DescricaoPG, 42));
  s.Add(QString());
  s.Add(u"VALOR"_s, TFonteCaixa::Titulo);
  s.Add(FormatarValor(Valor, ffCurrency, 2), TFonteCaixa::Titulo);
  RodapeComprovante(s, 2);
  s.Imprimir();
}
