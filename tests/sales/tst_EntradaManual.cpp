/*
 * Drives the manual entry of a product line through the dialog's own fields: a test writes the
 * text an operator would type, calls Recalcular, AjusteAlterado or Confirmar, and reads back the
 * reformatted text, the amounts and the messages. Com() builds the dialog with a product already
 * chosen, while the fixture f supplies the connection, the settings and fOp, which gives the
 * operator's answers and records what was shown. Settings and answers have to be in place before
 * the call that uses them.
 */
#include "ApoioBalcao.h"
#include "core/Cifra.h"
#include "sales/EntradaManual.h"
#include "support/VzTest.h"

#include <QTest>

using vendas::TAjusteManual;
using vendas::TEntradaManual;

namespace {

// Given to the dialog when it is built and expected again as the title of its messages.
const QString kTituloManual = u"Adição manual"_s;

} // namespace

// The manual entry: the third amount computed from the other two, surcharge and discount bounded
// and behind the release password, and the confirmation's checks.
class TestEntradaManual : public QObject
{
  Q_OBJECT
  ApoioBalcao f;

  // The dialog with the product picked from the lookup (the row of that id).
  std::unique_ptr<TEntradaManual> Com(int idProduto)
  {
    auto m = std::make_unique<TEntradaManual>(f.fCon, kTituloManual);
    m->DefinirProduto(uEstoque::TEstoque::GetInstance(nullptr, f.fCon)->GetSaida(QString::number(idProduto)));
    return m;
  }

private slots:
  void initTestCase() { f.Criar(); }
  void cleanupTestCase() { f.Destruir(); }
  // Qt Test calls init before each data row as well, so a row does not depend on the one before
  // it.
  void init() { f.Preparar(); }

  // The subtotal becomes the typed field and the quantity the computed one: 10 / 3.33 = 3.003003,
  // kept as 3,003. The total still has to be exactly 10, although 3.003 x 3.33 gives 9.99999.
  void quantidadeDoSubtotal()
  {
    auto m = Com(140);
    QCOMPARE(m->ValUn, u"3,330"_s);
    QCOMPARE(m->Quantidade, u"1"_s);
    m->SetCalcularCampo(vendas::ccQuantidade);
    QVERIFY(m->SubtotalEditavel);
    QVERIFY(!m->QuantidadeEditavel);
    m->Subtotal = u"10,00"_s;
    m->Recalcular();
    QCOMPARE(m->Quantidade, u"3,003"_s);
    // The product line must carry the computed quantity too, not just the edit; its text has a
    // point where the edit has a comma.
    QCOMPARE(m->Produto()->Quantidade().ToString(), u"3.003"_s);
    QCOMPARE(m->ValorTotal, Currency::FromInt(10));
  }

  // 10 / 4 = 2.5 replaces the 3,330 that product 140 came with, in the edit and in Preco() alike.
  void unitarioDoSubtotal()
  {
    auto m = Com(140);
    m->SetCalcularCampo(vendas::ccValorUnit);
    m->Quantidade = u"4"_s;
    m->Subtotal = u"10"_s;
    m->Recalcular();
    QCOMPARE(m->ValUn, u"2,5"_s);
    QCOMPARE(m->Preco()->Valor().ToString(), u"2.5"_s);
  }

  void ajustes_data()
  {
    QTest::addColumn<int>("qual");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("token");   // a kept release token ("" none)
    QTest::addColumn<QString>("senha");   // what the operator types when asked
    QTest::addColumn<QString>("mostrado"); // the edit's text afterwards
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("mensagem");
    // All rows start from a subtotal of 8. A percentage is cut to 100 and a discount in value to
    // the subtotal, so 20 becomes 8,00 and the total 0; 10% leaves 8 - 0.8 = 7.2.
    QTest::newRow("desconto 150% vira 100") << int(TAjusteManual::pDesconto) << "150" << "" << "" << "100,000" << "0" << "";
    QTest::newRow("desconto 10%") << int(TAjusteManual::pDesconto) << "10" << "" << "" << "10,000" << "7,2" << "";
    QTest::newRow("desconto acima do subtotal") << int(TAjusteManual::vDesconto) << "20" << "" << "" << "8,00" << "0" << "";
    QTest::newRow("acréscimo em valor") << int(TAjusteManual::vAcrescimo) << "2" << "" << "" << "2" << "10" << "";
    QTest::newRow("acréscimo liberado pelo token") << int(TAjusteManual::vAcrescimo) << "2" << "4321" << "4321" << "2" << "10" << "";
    // A wrong password puts the edit back to zero, as "0" or "0,000" depending on the field, and
    // the total back to 8.
    QTest::newRow("acréscimo recusado") << int(TAjusteManual::vAcrescimo) << "2" << "4321" << "1" << "0" << "8" << "Senha errada.";
    QTest::newRow("desconto recusado") << int(TAjusteManual::pDesconto) << "10" << "4321" << "'\\" << "0,000" << "8" << "Senha errada.";
  }
  void ajustes()
  {
    QFETCH(int, qual);
    QFETCH(QString, digitado);
    QFETCH(QString, token);
    QFETCH(QString, senha);
    QFETCH(QString, mostrado);
    QFETCH(QString, total);
    QFETCH(QString, mensagem);
    // The release password is stored encrypted and committed on fOutra before the dialog is built
    // on fCon. Rows without a token queue no answer, since no password is asked for.
    if (!token.isEmpty()) {
      f.Config(u"SenhaDesconto"_s, Criptografar(token, ChaveCifra(), 2));
      QVERIFY(f.fOutra.commit());
      f.fOp->Responder(senha);
    }
    auto m = Com(130);
    m->Recalcular();
    QCOMPARE(m->ValorSubtotal, Currency::FromInt(8));
    // Points at the edit that belongs to the adjustment, so that the same variable is typed into
    // and then checked for the text AjusteAlterado leaves in it.
    QString *edit = qual == int(TAjusteManual::pAcrescimo) ? &m->PAcrescimo
                    : qual == int(TAjusteManual::vAcrescimo) ? &m->VAcrescimo
                    : qual == int(TAjusteManual::pDesconto)  ? &m->PDesconto
                                                              : &m->VDesconto;
    *edit = digitado;
    m->AjusteAlterado(TAjusteManual(qual));
    QCOMPARE(*edit, mostrado);
    QCOMPARE(m->Total, total);
    // Joining the texts also catches a repeated or unexpected message, not just a wrong one.
    QCOMPARE(f.fOp->Textos({u"Mensagem"_s}).join(u'|'), mensagem);
    if (!mensagem.isEmpty())
      QCOMPARE(f.fOp->Ultima().titulo, kTituloManual);
  }

  // Clearing the surcharge leaves a discount already given alone.
  void zerarOpostoMantem()
  {
    auto m = Com(130);
    m->Recalcular();
    m->PDesconto = u"10"_s;
    m->AjusteAlterado(TAjusteManual::pDesconto);
    m->PAcrescimo = u"0"_s;
    m->AjusteAlterado(TAjusteManual::pAcrescimo);
    QCOMPARE(m->PDesconto, u"10,000"_s);
    QCOMPARE(m->ValorTotal.ToString(), u"7.2"_s);
  }

  void confirmar_data()
  {
    QTest::addColumn<int>("produto");
    QTest::addColumn<QString>("quantidade");
    QTest::addColumn<QString>("bloquear");
    QTest::addColumn<QString>("mensagem");
    // Product 130 has 2 units in stock: 3 is refused and exactly 2 passes. With blocking off, 3
    // passes too.
    QTest::newRow("acima do estoque") << 130 << "3" << "True" << "Só existem 2,000 unidades disponíveis.";
    QTest::newRow("dentro do estoque") << 130 << "2" << "True" << "";
    QTest::newRow("sem bloqueio") << 130 << "3" << "False" << "";
    QTest::newRow("quantidade zero") << 130 << "0" << "True" << "A quantidade deve ser MAIOR que zero.";
    QTest::newRow("quantidade em letras") << 130 << "x" << "True" << "A quantidade deve ser MAIOR que zero.";
    QTest::newRow("sem produto") << 0 << "1" << "True" << "Selecione um produto.";
    QTest::newRow("sem preço") << 105 << "1" << "True" << "O valor deve ser MAIOR que zero.";
  }
  void confirmar()
  {
    QFETCH(int, produto);
    QFETCH(QString, quantidade);
    QFETCH(QString, bloquear);
    QFETCH(QString, mensagem);
    f.Config(u"BloquearEstoqueNegativo"_s, bloquear);
    QVERIFY(f.fOutra.commit());
    // Product 0 stands for a dialog in which nothing was picked.
    auto m = produto ? Com(produto) : std::make_unique<TEntradaManual>(f.fCon, kTituloManual);
    m->Quantidade = quantidade;
    QCOMPARE(m->Confirmar(), mensagem.isEmpty());
    QCOMPARE(f.fOp->Textos({u"Mensagem"_s}).join(u'|'), mensagem);
    if (mensagem.isEmpty()) {
      auto p = m->TomarProduto();
      m.reset(); // the caller keeps the line after the dialog is gone
      QCOMPARE(p->Quantidade().ToString(), quantidade);
    }
  }

  // Product 120 is flagged as a kit as soon as it is picked, and its code does not reach the entry
  // field.
  void kitFechaAoEscolher()
  {
    auto m = Com(120);
    QVERIFY(m->Kit());
    QCOMPARE(m->CodProd, QString());
  }
};

VZ_TEST(TestEntradaManual)
#include "tst_EntradaManual.moc"
