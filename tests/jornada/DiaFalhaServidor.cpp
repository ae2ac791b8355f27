// The server restarted in the middle of a counter sale, once with the items typed and once with
// the payment window open: the payment meets the program's error, the operator reconnects and
// pays again; each sale is stored once, with one cash entry, and the stock goes down once.
#include "DiaLoja.h"

#include "platform/ui/MDI.h"
#include "sales/screens/UfrmFinalizaVendaBalcao.h"
#include "sales/screens/UfrmVendaBalcao.h"
#include "shell/screens/UPrincipal.h"
#include "support/DialogosRoteiro.h"

#include <QList>
#include <QLocale>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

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
  // The cash entry names the sale's account.
  QCOMPARE(d.Ler(u"SELECT tipo, FORMAT(valor, 2), codTipoPg, idCaixa FROM livro_caixa WHERE docGerador IN (SELECT "
                 "c.idConta FROM contas c JOIN movimentacao m ON m.idMovimentacao = c.idOrigem WHERE m.idVenda = "_s +
                 id + u")"_s),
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
  QPointer<vendas::TfrmVendaBalcao> venda = jornada::AbrirBalcao(d);
  QVERIFY(venda);

  // First the server restarts once the items are typed, then while the payment window is open
  // with the cash typed. Either way the sale stays on the screen for the next F6.
  struct TCaso
  {
    QString nome;
    QList<std::pair<QString, QString>> itens; // product id, quantity
    double total, troco, latas;
    QString recebido;
    bool naJanela;
  };
  const QList<TCaso> casos{
      {u"servidor-itens"_s, {{d.idRefri, u"2"_s}, {d.idMussarela, u"1"_s}}, 56, 4, 2, u"60,00"_s, false},
      {u"servidor-janela"_s, {{d.idRefri, u"3"_s}}, 18, 2, 3, u"20,00"_s, true},
  };
  for (const TCaso &c : casos) {
    const int fechadas = d.Ler(u"SELECT COUNT(*) FROM vendas WHERE status = 'F'"_s).toInt();
    const int livro = d.Ler(u"SELECT COUNT(*) FROM livro_caixa"_s).toInt();
    QTRY_COMPARE(venda->LabelTotal->text(), u"0,00"_s);
    for (const auto &[id, qtde] : c.itens)
      jornada::LancarNoBalcao(venda, id, qtde);
    const QString total = QLocale(QLocale::Portuguese, QLocale::Brazil).toString(c.total, 'f', 2);
    QTRY_COMPARE(venda->LabelTotal->text(), total);
    d.Foto(d.principal, c.nome + u"-venda"_s);
    d.op->Limpar();
    if (!c.naJanela) {
      QVERIFY2(d.servidor->Reiniciar(), qPrintable(d.servidor->Erro()));
      d.op->Responder(IDRETRY); // "CONEXÃO PERDIDA!"
    }
    const bool abriu = PagarReinicio(d, venda, c.recebido, c.nome + u"-pagamento"_s, c.naJanela);
    QVERIFY2(abriu == c.naJanela, "the payment window opened on a lost connection");
    RecusadoReinicio(d, QString::number(fechadas), QString::number(livro));
    if (QTest::currentTestFailed())
      return;
    QVERIFY(venda);
    QCOMPARE(venda->LabelTotal->text(), total);
    d.Foto(d.principal, c.nome + u"-apos-erro"_s);
    d.op->Limpar();
    QVERIFY(PagarReinicio(d, venda, c.recebido, c.nome + u"-pagamento-repetido"_s));
    ConferirReinicio(d, fechadas, livro, c.total, c.troco, int(c.itens.size()), c.latas);
    if (QTest::currentTestFailed())
      return;
  }

  // Closed again, as the day's next stage expects to find the program.
  QPointer<QWidget> fechar = venda.data();
  QTest::keyClick(venda, Qt::Key_Escape);
  Processar();
  QTRY_VERIFY2(!fechar, qPrintable(d.op->Ultima().texto));
}
