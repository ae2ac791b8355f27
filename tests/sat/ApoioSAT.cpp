/*
 * Supplies the listing of a folder tree and the sample sale that the SAT tests send. The sale is
 * built so that its two items take different paths: the first carries full ICMS, PIS and COFINS
 * figures, the second is fuel with only tax codes. Tests change single fields after the fill, so
 * they depend on the order of the items and payments, which they reach by index.
 */
#include "sat/ApoioSAT.h"

#include <QDirIterator>

QStringList ApoioSAT::Arquivos(const QString &pasta) const
{
  QStringList r;
  // A folder that does not exist yields no entries, so the result is an empty list and not an
  // error.
  QDirIterator it(pasta, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext())
    r << QDir(pasta).relativeFilePath(it.next());
  // The iterator follows no fixed order, so sorting is what lets a test compare whole lists.
  r.sort();
  return r;
}

void PreencherVendaExemplo(sat::TSATDto &v)
{
  using namespace sat;
  // Clearing first keeps a reused sale from ending up with four items.
  v.Clear();
  v.Destinatario.CnpjCpf = QStringLiteral("123.456.789-09");
  v.Destinatario.Nome = QStringLiteral("José da Conceição");
  v.Destinatario.Endereco = {QStringLiteral("Rua das Acácias"), QStringLiteral("100"), QStringLiteral("Sala 2"),
                             QStringLiteral("Centro"), QStringLiteral("São Paulo"), QStringLiteral("SP")};
  TItemSATDto *a = v.Itens.Add();
  a->Produto.Codigo = QStringLiteral("101");
  a->Produto.EAN = QStringLiteral("7891234567895");
  a->Produto.Nome = QStringLiteral("Pão de queijo");
  a->Produto.NCM = QStringLiteral("19059090");
  a->Produto.CEST = QStringLiteral("1707000");
  a->Produto.CFOP = QStringLiteral("5102");
  a->Produto.Unidade = QStringLiteral("UN");
  a->Produto.SetQuantidade(Currency::FromInt(3));
  a->Produto.SetValUnitario(Currency::Parse(QStringLiteral("4.5")));
  a->Produto.SetValDesconto(Currency::Parse(QStringLiteral("0.5")));
  a->Impostos.ICMS.orig = omNacional;
  a->Impostos.ICMS.CST = icms00;
  a->Impostos.ICMS.Percentual = Currency::FromInt(18);
  a->Impostos.PIS.CST = pis01;
  // The base is the net value of the item: 3 x 4.5 - 0.5 = 13.
  a->Impostos.PIS.BaseCalculo = Currency::Parse(QStringLiteral("13"));
  // PIS and COFINS rates are written as fractions, unlike the ICMS rate of 18 above.
  a->Impostos.PIS.Percentual = Currency::Parse(QStringLiteral("0.0165"));
  a->Impostos.COFINS.CST = cof01;
  a->Impostos.COFINS.BaseCalculo = Currency::Parse(QStringLiteral("13"));
  a->Impostos.COFINS.Percentual = Currency::Parse(QStringLiteral("0.076"));
  a->Impostos.Lei12741.NacionalPer = Currency::Parse(QStringLiteral("10"));
  a->Impostos.Lei12741.EstadualPer = Currency::Parse(QStringLiteral("5"));
  TItemSATDto *b = v.Itens.Add();
  b->Produto.Codigo = QStringLiteral("900");
  b->Produto.EhCombustivel = true;
  b->Produto.Nome = QStringLiteral("Etanol comum");
  b->Produto.NCM = QStringLiteral("22071000");
  b->Produto.CFOP = QStringLiteral("5656");
  b->Produto.Unidade = QStringLiteral("L");
  b->Produto.SetQuantidade(Currency::Parse(QStringLiteral("10.5")));
  // The third decimal matters: 10.5 x 3.999 = 41.9895, so this item exercises rounding.
  b->Produto.SetValUnitario(Currency::Parse(QStringLiteral("3.999")));
  b->Produto.SetValOutro(Currency::Parse(QStringLiteral("1")));
  b->Impostos.ICMS.orig = omEstrangeiraImportacaoDireta;
  b->Impostos.ICMS.CST = icms60;
  b->Impostos.PIS.CST = pis04;
  b->Impostos.COFINS.CST = cof04;
  b->Impostos.Lei12741.NacionalPer = Currency::Parse(QStringLiteral("20"));
  v.SetDesconto(Currency::Parse(QStringLiteral("1")));
  v.InfCpl = QStringLiteral("Obrigado pela preferência");
  TFormaPgtoSATDto *p1 = v.Pagamento.Add();
  p1->Codigo = 1;
  p1->SetValor(Currency::FromInt(20));
  TFormaPgtoSATDto *p2 = v.Pagamento.Add();
  p2->Codigo = 7; // not a CF-e means: cash
  p2->SetValor(Currency::FromInt(100));
}
