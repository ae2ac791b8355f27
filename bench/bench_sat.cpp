// The SAT sale document and its sale data for a 100-item sale, timed against writing the same
// elements with a bare XML writer. Prints milliseconds per sale and the ratio.
#include "fiscal/sat/SatACBr.h"
#include "core/Texto.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QXmlStreamWriter>
#include <cstdio>

namespace {

// DadosVenda calls the inherited steps directly, so the measured time covers building the
// document, writing it as text and the pass over that text.
class TSatBench : public sat::TSatACBr
{
public:
  // Applied once, and main creates the object before it starts the timer, so this setup stays out
  // of the figures.
  TSatBench()
  {
    sat::TConfigSat c;
    c.versaoDadosEnt = QStringLiteral("0.08");
    c.CnpjSH = QStringLiteral("16716114000172");
    c.Emitente.CNPJ = QStringLiteral("14200166000166");
    c.Emitente.IE = QStringLiteral("111111111111");
    c.Emitente.RegTrib = sat::rtNormal;
    AplicarConfigSat(c);
  }
  // Runs from the inside out: MontarCFe turns the sale into the document, EscreverDadosVenda
  // writes it as text, and RemoverAcentos works on that finished text.
  QString DadosVenda(sat::TSATDto &v) { return RemoverAcentos(cfe::EscreverDadosVenda(MontarCFe(v))); }
};

// Fills the whole sale again on each call, and main calls it inside the timed loop, so the cost of
// filling is part of the document's figure.
void PreencherBench(sat::TSATDto &v, int itens)
{
  // main passes the same object in all 300 rounds; without this the items and payments of earlier
  // rounds would pile up.
  v.Clear();
  v.Destinatario.CnpjCpf = QStringLiteral("12345678909");
  v.Destinatario.Nome = QStringLiteral("Consumidor");
  for (int i = 0; i < itens; ++i) {
    sat::TItemSATDto *it = v.Itens.Add();
    it->Produto.Codigo = QString::number(1000 + i);
    it->Produto.Nome = QStringLiteral("Produto %1").arg(i);
    it->Produto.NCM = QStringLiteral("19059090");
    it->Produto.CFOP = QStringLiteral("5102");
    it->Produto.Unidade = QStringLiteral("UN");
    // Quantities cycle through 1, 2 and 3. With 100 items that is 34 ones, 33 twos and 33 threes:
    // 199 units, or 993.01 at 4.99 before the discount.
    it->Produto.SetQuantidade(Currency::FromInt(1 + i % 3));
    it->Produto.SetValUnitario(Currency::Parse(QStringLiteral("4.99")));
    it->Impostos.ICMS.CST = sat::icms00;
    it->Impostos.ICMS.Percentual = Currency::FromInt(18);
    it->Impostos.PIS.CST = sat::pis01;
    it->Impostos.COFINS.CST = sat::cof01;
    it->Impostos.Lei12741.NacionalPer = Currency::FromInt(10);
  }
  // Must come after the items and before the payment, because GetTotal is read just once, on the
  // next line, and a later change would not reach the payment.
  v.SetDesconto(Currency::FromInt(5));
  v.Pagamento.Add()->SetValor(v.GetTotal());
}

// The same elements written straight from fixed values.
QString XmlSimples(int itens)
{
  QString xml;
  // The writer appends straight to xml through the pointer, so the string is declared first and
  // outlives it.
  QXmlStreamWriter w(&xml);
  // Line breaks and the three-space indent add to both the time and the length of this text.
  w.setAutoFormatting(true);
  w.setAutoFormattingIndent(3);
  w.writeStartElement(QStringLiteral("CFe"));
  w.writeStartElement(QStringLiteral("infCFe"));
  w.writeAttribute(QStringLiteral("versaoDadosEnt"), QStringLiteral("0.08"));
  w.writeStartElement(QStringLiteral("ide"));
  w.writeTextElement(QStringLiteral("CNPJ"), QStringLiteral("16716114000172"));
  // An empty value still produces the element, so signAC is present with no content.
  w.writeTextElement(QStringLiteral("signAC"), QString());
  w.writeTextElement(QStringLiteral("numeroCaixa"), QStringLiteral("000"));
  w.writeEndElement();
  w.writeStartElement(QStringLiteral("emit"));
  w.writeTextElement(QStringLiteral("CNPJ"), QStringLiteral("14200166000166"));
  w.writeTextElement(QStringLiteral("IE"), QStringLiteral("111111111111"));
  w.writeTextElement(QStringLiteral("indRatISSQN"), QStringLiteral("N"));
  w.writeEndElement();
  w.writeStartElement(QStringLiteral("dest"));
  w.writeTextElement(QStringLiteral("CPF"), QStringLiteral("12345678909"));
  w.writeTextElement(QStringLiteral("xNome"), QStringLiteral("Consumidor"));
  w.writeEndElement();
  for (int i = 0; i < itens; ++i) {
    w.writeStartElement(QStringLiteral("det"));
    // Item numbers start at 1 while codes start at 1000: i = 0 gives nItem 1 and cProd 1000.
    w.writeAttribute(QStringLiteral("nItem"), QString::number(i + 1));
    w.writeStartElement(QStringLiteral("prod"));
    w.writeTextElement(QStringLiteral("cProd"), QString::number(1000 + i));
    w.writeTextElement(QStringLiteral("xProd"), QStringLiteral("Produto %1").arg(i));
    w.writeTextElement(QStringLiteral("NCM"), QStringLiteral("19059090"));
    w.writeTextElement(QStringLiteral("CFOP"), QStringLiteral("5102"));
    w.writeTextElement(QStringLiteral("uCom"), QStringLiteral("UN"));
    // Quantity and price are constant text for all items, so no decimal arithmetic or number
    // formatting enters this side of the comparison.
    w.writeTextElement(QStringLiteral("qCom"), QStringLiteral("1.0000"));
    w.writeTextElement(QStringLiteral("vUnCom"), QStringLiteral("4.990"));
    w.writeTextElement(QStringLiteral("indRegra"), QStringLiteral("A"));
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("imposto"));
    w.writeTextElement(QStringLiteral("vItem12741"), QStringLiteral("0.50"));
    w.writeStartElement(QStringLiteral("ICMS"));
    w.writeStartElement(QStringLiteral("ICMS00"));
    w.writeTextElement(QStringLiteral("Orig"), QStringLiteral("0"));
    w.writeTextElement(QStringLiteral("CST"), QStringLiteral("00"));
    w.writeTextElement(QStringLiteral("pICMS"), QStringLiteral("18.00"));
    w.writeEndElement();
    w.writeEndElement();
    // Both taxes share one shape, with names built from t: PIS gives PIS, PISAliq and pPIS; COFINS
    // gives COFINS, COFINSAliq and pCOFINS.
    for (const char *t : {"PIS", "COFINS"}) {
      w.writeStartElement(QLatin1String(t));
      w.writeStartElement(QLatin1String(t) + QStringLiteral("Aliq"));
      w.writeTextElement(QStringLiteral("CST"), QStringLiteral("01"));
      w.writeTextElement(QStringLiteral("vBC"), QStringLiteral("0.00"));
      w.writeTextElement(u'p' + QLatin1String(t), QStringLiteral("0.0000"));
      w.writeEndElement();
      w.writeEndElement();
    }
    // Closes imposto, then the next call closes det; writeEndElement ends the innermost open
    // element, so the calls must mirror the starts.
    w.writeEndElement();
    w.writeEndElement();
  }
  w.writeStartElement(QStringLiteral("total"));
  w.writeStartElement(QStringLiteral("DescAcrEntr"));
  w.writeTextElement(QStringLiteral("vDescSubtot"), QStringLiteral("5.00"));
  w.writeEndElement();
  w.writeTextElement(QStringLiteral("vCFeLei12741"), QStringLiteral("99.80"));
  w.writeEndElement();
  w.writeStartElement(QStringLiteral("pgto"));
  w.writeStartElement(QStringLiteral("MP"));
  w.writeTextElement(QStringLiteral("cMP"), QStringLiteral("01"));
  w.writeTextElement(QStringLiteral("vMP"), QStringLiteral("993.00"));
  w.writeTextElement(QStringLiteral("cAdmC"), QStringLiteral("999"));
  // Four ends in a row close MP, pgto, infCFe and CFe.
  w.writeEndElement();
  w.writeEndElement();
  w.writeEndElement();
  w.writeEndElement();
  return xml;
}

} // namespace

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  const int itens = 100, voltas = 300;
  TSatBench sat;
  sat::TSATDto v;
  // Both loops add their text lengths here, and printing the sum keeps each result in use.
  qsizetype tamanho = 0;
  QElapsedTimer t;
  t.start();
  for (int i = 0; i < voltas; ++i) {
    PreencherBench(v, itens);
    tamanho += sat.DadosVenda(v).size();
  }
  // Nanoseconds to milliseconds, then per sale: 600,000,000 ns over 300 rounds is 600 ms, or 2 ms
  // a sale. It must be read before the restart below, which sets the clock back to zero.
  const double documento = double(t.nsecsElapsed()) / 1e6 / voltas;
  t.restart();
  for (int i = 0; i < voltas; ++i)
    tamanho += XmlSimples(itens).size();
  const double simples = double(t.nsecsElapsed()) / 1e6 / voltas;
  std::printf("itens %d, voltas %d\n", itens, voltas);
  std::printf("documento e dados de venda: %.3f ms por venda\n", documento);
  std::printf("escritor XML simples:       %.3f ms por venda\n", simples);
  // Above 1, the document costs more than the bare writer: 2 ms against 0.5 ms prints 4.00.
  std::printf("razao: %.2f (bytes %lld)\n", documento / simples, static_cast<long long>(tamanho));
  return 0;
}
