// The server restarted in the middle of a counter sale, once with the items typed and once with
// the payment window open: the payment meets the program's error, the operator reconnects and
// pays again; each sale is stored once, with one cash entry, and the stock goes down once.
#include "DiaLoja.h"

#include "platform/ui/MDI.h"
#include "sales/screens/UfrmFinalizaVendaBalcao.h"
#include "sales/screens/UfrmVendaBalcao.h"
#include "shell/screens/UPrincipal.h"
#include "support/DialogosRoteiro.h"

#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The counter sale's window from the menu, maximised.
vendas::TfrmVendaBalcao *BalcaoReinicio(jornada::TDiaLoja &d)
{
  if (!MDI()->FindForm(u"TfrmVendaBalcao"_s))
    d.principal->Item(u"VendaBalcao1"_s)->trigger();
  if (!QTest::qWaitFor([] { return MDI()->FindForm(u"TfrmVendaBalcao"_s) != nullptr; }))
    return nullptr;
  auto *venda = qobject_cast<vendas::TfrmVendaBalcao *>(MDI()->FindForm(u"TfrmVendaBalcao"_s));
  if (auto *sub = qobject_cast<QMdiSubWindow *>(venda->parentWidget()))
    sub->showMaximized();
  venda->activateWindow();
  return venda;
}

void ItemReinicio(vendas::TfrmVendaBalcao *venda, const QString &id, const QString &qtde)
{
  jornada::Digitar(venda->edtLancamento, id);
  QTest::keyClick(venda->edtLancamento, Qt::Key_Return);
  jornada::Digitar(venda->edtQtde, qtde);
  QTest::keyClick(venda->edtQtde, Qt::Key_Return);
}

// F6, the cash received typed in the payment window and "Deseja pagar?" answered yes; with
// reiniciar the server restarts between the typing and the confirmation, and the program's
// "CONEXÃO PERDIDA!" is answered "Repetir". True when the payment window opened.
bool PagarReinicio(jornada::TDiaLoja &d, vendas::TfrmVendaBalcao *venda, const QString &recebido,
                   const QString &foto, bool reiniciar = false)
{
  bool abriu = false;
  jornada::ComModais([&] { QTest::keyClick(venda, Qt::Key_F6); },
                     [&](QWidget *m) {
                       if (auto *f = qobject_cast<vendas::TfrmFinalizaVendaBalcao *>(m)) {
                         abriu = true;
                         jornada::Digitar(f->edtValRec[0], recebido);
                         d.Foto(f, foto);
                         if (reiniciar)
                           QVERIFY2(d.servidor->Reiniciar(), qPrintable(d.servidor->Erro()));
                         d.op->Responder(IDYES);
                         if (reiniciar)
                           d.op->Responder(IDRETRY);
                         QTest::keyClick(f, Qt::Key_Return);
                       } else if (auto *dl = qobject_cast<QDialog *>(m)) {
                         d.Foto(dl, foto + u"-"_s + dl->metaObject()->className());
                         dl->reject();
                       }
                     });
  return abriu;
}

// The payment refused as the program must: the lost connection told, the reconnection offered
// and taken, the operator asked to repeat; nothing stored, nothing printed.
void RecusadoReinicio(jornada::TDiaLoja &d, const QString &fechadasAntes, const QString &livroAntes)
{
  const DialogosRoteiro &op = *d.op;
  QStringList titulos;
  for (const auto &c : op.Chamadas(u"Mensagem"_s))
    titulos << c.titulo;
  const QString vistas = op.Textos({u"Mensagem"_s, u"ExibirStatus"_s}).join(u" / "_s);
  QVERIFY2(titulos.contains(u"CONEXÃO PERDIDA!"_s), qPrintable(vistas));
  QVERIFY2(vistas.contains(u"Repita a operação."_s), qPrintable(vistas));
  QVERIFY2(!vistas.contains(u"Imprimindo"_s), qPrintable(vistas));
  QCOMPARE(op.RespostasPendentes(), 0);
  QCOMPARE(d.Ler(u"SELECT COUNT(*) FROM vendas WHERE status = 'F'"_s), fechadasAntes);
  QCOMPARE(d.Ler(u"SELECT COUNT(*) FROM livro_caixa"_s), livroAntes);
}

double EstoqueReinicio(const jornada::TDiaLoja &d)
{
  return d.Ler(u"SELECT SUM(estoque) FROM produtos_estoque WHERE idProduto = "_s + d.idRefri).toDouble();
}

// The sale closed after the restart: one more closed sale of that total and change, its items
// once, one cash entry for it, the cans down once. Recorded for the evening.
void ConferirReinicio(jornada::TDiaLoja &d, int fechadasAntes, int livroAntes, double total, double troco,
                      int itens, double latas)
{
  QTRY_COMPARE(d.Ler(u"SELECT COUNT(*) FROM vendas WHERE status = 'F'"_s).toInt(), fechadasAntes + 1);
  const QString id = d.Ler(u"SELECT MAX(idVenda) FROM vendas WHERE status = 'F'"_s);
  QCOMPARE(d.Ler(u"SELECT FORMAT(vTotal, 2), FORMAT(vTroco, 2), idCaixa FROM vendas WHERE idVenda = "_s + id),
           u"%1:%2:%3"_s.arg(total, 0, 'f', 2).arg(troco, 0, 'f', 2).arg(d.caixa));
  QCOMPARE(d.Ler(u"SELECT COUNT(*) FROM itens_vendas WHERE idVenda = "_s + id).toInt(), itens);
  QCOMPARE(d.Ler(u"SELECT COUNT(*) FROM livro_caixa"_s).toInt(), livroAntes + 1);
  QCOMPARE(d.Ler(u"SELECT tipo, FORMAT(valor, 2), codTipoPg, idCaixa FROM livro_caixa WHERE docGerador = '"_s + id +
                 u"'"_s),
           u"C:%1:01:%2"_s.arg(total, 0, 'f', 2).arg(d.caixa));
  d.estoqueEsperado[d.idRefri] -= latas;
  QCOMPARE(EstoqueReinicio(d), d.estoqueEsperado.value(d.idRefri));
  d.vendas.append({id, u"BALCAO"_s, total, {{u"01"_s, total}}});
}

} // namespace

void jornada::FalhaServidorReiniciado(TDiaLoja &dia)
{
  TDiaLoja &d = dia;
  QVERIFY2(d.servidor, "the restart needs the day's own server");
  if (!d.estoqueEsperado.contains(d.idRefri))
    d.estoqueEsperado.insert(d.idRefri, EstoqueReinicio(d));
  QCOMPARE(EstoqueReinicio(d), d.estoqueEsperado.value(d.idRefri));
  QPointer<vendas::TfrmVendaBalcao> venda = BalcaoReinicio(d);
  QVERIFY(venda);

  // The items typed, then the server restarted: the payment meets the lost connection. The sale
  // stays on the screen, and the next F6 pays it.
  int fechadas = d.Ler(u"SELECT COUNT(*) FROM vendas WHERE status = 'F'"_s).toInt();
  int livro = d.Ler(u"SELECT COUNT(*) FROM livro_caixa"_s).toInt();
  ItemReinicio(venda, d.idRefri, u"2"_s);
  ItemReinicio(venda, d.idMussarela, u"1"_s);
  QTRY_COMPARE(venda->LabelTotal->text(), u"56,00"_s);
  d.Foto(d.principal, u"servidor-venda"_s);
  QVERIFY2(d.servidor->Reiniciar(), qPrintable(d.servidor->Erro()));
  d.op->Limpar();
  d.op->Responder(IDRETRY); // "CONEXÃO PERDIDA!": Repetir
  QVERIFY2(!PagarReinicio(d, venda, u"60,00"_s, u"servidor-pagamento-apos-reinicio"_s),
           "the payment window opened on a lost connection");
  RecusadoReinicio(d, QString::number(fechadas), QString::number(livro));
  if (QTest::currentTestFailed())
    return;
  QVERIFY(venda);
  QCOMPARE(venda->LabelTotal->text(), u"56,00"_s);
  d.Foto(d.principal, u"servidor-venda-apos-erro"_s);
  d.op->Limpar();
  QVERIFY(PagarReinicio(d, venda, u"60,00"_s, u"servidor-pagamento"_s));
  ConferirReinicio(d, fechadas, livro, 56, 4, 2, 2);
  if (QTest::currentTestFailed())
    return;

  // The server restarted while the payment window is open with the cash typed: the confirmation
  // meets the lost connection, the window closes on the error, the sale stays for F6.
  fechadas = d.Ler(u"SELECT COUNT(*) FROM vendas WHERE status = 'F'"_s).toInt();
  livro = d.Ler(u"SELECT COUNT(*) FROM livro_caixa"_s).toInt();
  QTRY_COMPARE(venda->LabelTotal->text(), u"0,00"_s);
  ItemReinicio(venda, d.idRefri, u"3"_s);
  QTRY_COMPARE(venda->LabelTotal->text(), u"18,00"_s);
  d.op->Limpar();
  QVERIFY(PagarReinicio(d, venda, u"20,00"_s, u"servidor-pagamento-reiniciado"_s, true));
  RecusadoReinicio(d, QString::number(fechadas), QString::number(livro));
  if (QTest::currentTestFailed())
    return;
  QVERIFY(venda);
  QCOMPARE(venda->LabelTotal->text(), u"18,00"_s);
  d.Foto(d.principal, u"servidor-pagamento-apos-erro"_s);
  d.op->Limpar();
  QVERIFY(PagarReinicio(d, venda, u"20,00"_s, u"servidor-pagamento-repetido"_s));
  ConferirReinicio(d, fechadas, livro, 18, 2, 1, 3);
  if (QTest::currentTestFailed())
    return;
  d.Foto(d.principal, u"servidor-fim"_s);

  // Closed again, as the day's next stage expects to find the program.
  QPointer<QWidget> fechar = venda.data();
  QTest::keyClick(venda, Qt::Key_Escape);
  Processar();
  QTRY_VERIFY2(!fechar, qPrintable(d.op->Ultima().texto));
}
