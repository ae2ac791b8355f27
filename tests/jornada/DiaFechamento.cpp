// The evening: the cash report looked at before the closing, the cash register closed with the
// blind count of what the day put in the drawer, then the day's reports from the menu. Every figure
// is read from what the screens and the report pages show, and each must agree with the others and
// with what the stages before recorded of their sales and of the stock.
#include "DiaLoja.h"

#include "accounts/screens/UlstLivroCaixa.h"
#include "payments/cash/BatimentoCaixaModelo.h"
#include "payments/cash/screens/UfrmBatimentoCaixa.h"
#include "payments/cash/screens/UfrmControleCaixa.h"
#include "payments/cash/screens/UfrmVisualizarCaixa.h"
#include "platform/report/Relatorio.h"
#include "platform/report/Visualizador.h"
#include "platform/ui/ComboBoxEx2.h"
#include "platform/ui/MDI.h"
#include "platform/ui/VisualizadorQt.h"
#include "reports/sales/screens/UrptVendasPeriodo.h"
#include "reports/screens/UrptEstoque.h"
#include "sales/screens/UfrmVendaBalcao.h"
#include "shell/screens/UPrincipal.h"
#include "support/DialogosRoteiro.h"

#include <QAction>
#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTableView>
#include <QTest>
#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

using TLinhaFechamento = QList<QPair<double, QString>>;

// The program's preview, shown and photographed as the operator sees it, keeping what each report's
// pages hold: the visual lines with each text's distance from the margin.
class TPreviaFechamento final : public IVisualizador
{
public:
  explicit TPreviaFechamento(jornada::TDiaLoja &dia) : fDia(dia) {}
  QList<QList<TLinhaFechamento>> relatorios;
  QString nome;

  void Visualizar(TRelatorio &relatorio, bool) override
  {
    QList<TLinhaFechamento> linhas;
    for (int i = 0; i < relatorio.PageCount(); ++i)
      linhas += relatorio.LinhasPosicionadas(i);
    relatorios << linhas;
    TfrmVisualizador janela(relatorio, fDia.principal);
    janela.show();
    if (QTest::qWaitForWindowExposed(&janela))
      fDia.Foto(&janela, u"fechamento-"_s + nome);
    janela.close();
  }

private:
  jornada::TDiaLoja &fDia;
};

double ValorFechamento(QString texto)
{
  texto.remove(u"R$"_s).remove(u' ').remove(u'.').replace(u',', u'.');
  bool ok = false;
  const double v = texto.toDouble(&ok);
  return ok ? v : std::nan("");
}

bool IgualFechamento(double a, double b) { return std::abs(a - b) < 0.005; }

QString MoedaFechamento(double v) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', 2); }

// The cash report's lines "01 DINHEIRO   ...   12,34" of a section, by payment type code: the last
// amount of the line.
QMap<QString, double> SecaoCaixaFechamento(const QStringList &linhas, const QString &titulo)
{
  QMap<QString, double> r;
  static const QRegularExpression tipo(u"^(\\d\\d) .*\\s(-?[\\d.]+,\\d\\d)\\s*$"_s);
  const qsizetype i = linhas.indexOf(titulo);
  for (qsizetype k = i < 0 ? linhas.size() : i + 1; k < linhas.size(); ++k) {
    if (linhas.at(k).startsWith(u"---"_s))
      break;
    const QRegularExpressionMatch m = tipo.match(linhas.at(k));
    if (m.hasMatch())
      r.insert(m.captured(1), ValorFechamento(m.captured(2)));
  }
  return r;
}

// The amount printed after a label of the cash report ("Total vendas:     12,34").
double TotalCaixaFechamento(const QStringList &linhas, const QString &rotulo)
{
  for (const QString &l : linhas)
    if (l.trimmed().startsWith(rotulo))
      return ValorFechamento(l.trimmed().mid(rotulo.size()));
  return std::nan("");
}

// The text after a label on a report's page, in reading order.
QString AposFechamento(const QList<TLinhaFechamento> &linhas, const QString &rotulo)
{
  for (const TLinhaFechamento &l : linhas)
    for (qsizetype i = 0; i + 1 < l.size(); ++i)
      if (l.at(i).second == rotulo)
        return l.at(i + 1).second;
  return {};
}

// Where a column's heading stands on the pages; -1 when none does.
double ColunaFechamento(const QList<TLinhaFechamento> &linhas, const QString &titulo)
{
  for (const TLinhaFechamento &l : linhas)
    for (const auto &p : l)
      if (p.second == titulo)
        return p.first;
  return -1;
}

// The amount of a line printed nearest that column, the line's first text (its key) left aside.
double NaColunaFechamento(const TLinhaFechamento &l, double x)
{
  double valor = std::nan(""), distancia = 1e9;
  for (qsizetype i = 1; i < l.size(); ++i)
    if (std::abs(l.at(i).first - x) < distancia) {
      distancia = std::abs(l.at(i).first - x);
      valor = ValorFechamento(l.at(i).second);
    }
  return valor;
}

QString TextoLinhasFechamento(const QList<TLinhaFechamento> &linhas)
{
  QStringList r;
  for (const TLinhaFechamento &l : linhas) {
    QStringList t;
    for (const auto &p : l)
      t << p.second;
    r << t.join(u" | "_s);
  }
  return r.join(u'\n');
}

QAction *AcaoFechamento(QWidget *onde, const QString &nome)
{
  auto *a = onde->findChild<QAction *>(nome);
  if (!a)
    qWarning("no action %s", qPrintable(nome));
  return a;
}

} // namespace

void jornada::EtapaFechamento(TDiaLoja &dia)
{
  // What the day's sales put in, by payment type: each sale's amounts, net of the change, make up
  // its total. Types sold in instalments become receivables, not money in the drawer. The shift
  // closed here holds the sales closed on this station's box; the period's report holds them all.
  QMap<QString, double> vendido;
  double totalDia = 0, totalCaixa = 0;
  for (const TDiaLoja::TVenda &v : std::as_const(dia.vendas)) {
    double soma = 0;
    const bool nesteCaixa = dia.Ler(u"SELECT idCaixa FROM vendas WHERE idVenda = "_s + v.idVenda) == QString::number(dia.caixa);
    for (auto it = v.formas.cbegin(); it != v.formas.cend(); ++it) {
      if (nesteCaixa)
        vendido[it.key()] += it.value();
      soma += it.value();
    }
    QVERIFY2(IgualFechamento(soma, v.total), qPrintable(u"sale %1: %2 paid of %3"_s.arg(v.idVenda).arg(soma).arg(v.total)));
    totalDia += v.total;
    if (nesteCaixa)
      totalCaixa += v.total;
  }
  const QStringList aPrazo = dia.Ler(u"SELECT codTipoPg FROM tipo_pg WHERE parcelado = 'S' ORDER BY codTipoPg"_s)
                                 .split(u'|', Qt::SkipEmptyParts);
  QMap<QString, double> gaveta;
  for (auto it = vendido.cbegin(); it != vendido.cend(); ++it)
    if (!aPrazo.contains(it.key()))
      gaveta[it.key()] += it.value();

  // The counter sale screen, where the shift is looked at and closed.
  dia.principal->Item(u"VendaBalcao1"_s)->trigger();
  QTRY_VERIFY(MDI()->FindForm(u"TfrmVendaBalcao"_s));
  auto *venda = qobject_cast<vendas::TfrmVendaBalcao *>(MDI()->FindForm(u"TfrmVendaBalcao"_s));
  QVERIFY(venda);
  if (auto *sub = qobject_cast<QMdiSubWindow *>(venda->parentWidget()))
    sub->showMaximized();
  venda->activateWindow();

  // The shift's cash report before the closing: the sales and receipts by payment type.
  QString relatorio;
  dia.op->Limpar();
  ComModais([&] { AcaoFechamento(venda, u"VisualizarCaixa1"_s)->trigger(); },
            [&](QWidget *m) {
              if (auto *p = qobject_cast<TfrmVisualizarCaixa *>(m)) {
                relatorio = p->Memo1->toPlainText();
                dia.Foto(p, u"fechamento-previa-caixa"_s);
                p->close();
              } else if (auto *d = qobject_cast<QDialog *>(m)) {
                d->reject();
              }
            });
  QVERIFY2(!relatorio.isEmpty(), qPrintable(dia.op->Ultima().texto));
  const QStringList linhasCaixa = relatorio.split(u'\n');
  const QMap<QString, double> vendasCaixa = SecaoCaixaFechamento(linhasCaixa, u"Vendas.:"_s);
  const QMap<QString, double> recebidoCaixa = SecaoCaixaFechamento(linhasCaixa, u"Recebimentos.:"_s);
  QVERIFY2(!vendasCaixa.isEmpty() && !recebidoCaixa.isEmpty(), qPrintable(relatorio));
  for (auto it = vendasCaixa.cbegin(); it != vendasCaixa.cend(); ++it) {
    QVERIFY2(IgualFechamento(it.value(), vendido.value(it.key())),
             qPrintable(u"sales of type %1: %2, the day sold %3\n%4"_s.arg(it.key()).arg(it.value()).arg(vendido.value(it.key())).arg(relatorio)));
    QVERIFY2(IgualFechamento(recebidoCaixa.value(it.key()), gaveta.value(it.key())),
             qPrintable(u"receipts of type %1: %2, the drawer %3\n%4"_s.arg(it.key()).arg(recebidoCaixa.value(it.key())).arg(gaveta.value(it.key())).arg(relatorio)));
  }
  for (auto it = vendido.cbegin(); it != vendido.cend(); ++it)
    QVERIFY2(vendasCaixa.contains(it.key()) || IgualFechamento(it.value(), 0),
             qPrintable(u"type %1 sold but not in the cash report\n"_s.arg(it.key()) + relatorio));
  QVERIFY2(IgualFechamento(TotalCaixaFechamento(linhasCaixa, u"Total vendas:"_s), totalCaixa), qPrintable(relatorio));
  QVERIFY2(IgualFechamento(TotalCaixaFechamento(linhasCaixa, u"Total suprimentos:"_s), dia.suprimento), qPrintable(relatorio));
  double recebido = 0;
  for (double v : gaveta)
    recebido += v;
  QVERIFY2(IgualFechamento(TotalCaixaFechamento(linhasCaixa, u"TOTAL GERAL:"_s), recebido + dia.suprimento), qPrintable(relatorio));

  // The blind count: the float and the cash taken less the change in the drawer, the slips of
  // each other means of payment. The second press of "Salvar" shows what the system expected.
  QMap<QString, double> contado = gaveta;
  contado[u"01"_s] += dia.suprimento;
  QMap<QString, double> esperado;
  bool contou = false;
  dia.op->Limpar();
  dia.op->Responder(IDYES); // "Deseja executar o fechamento do caixa?"
  ComModais([&] { AcaoFechamento(venda, u"FechamentodeCaixa1"_s)->trigger(); },
            [&](QWidget *m) {
              if (auto *b = qobject_cast<TfrmBatimentoCaixa *>(m)) {
                QTableView *g = b->Grade();
                auto *modelo = qobject_cast<TBatimentoCaixaModelo *>(g->model());
                g->setFocus();
                for (int linha = 0; linha < g->model()->rowCount(); ++linha) {
                  const QModelIndex valor = g->model()->index(linha, TBatimentoCaixaModelo::colValorInformado);
                  const QString codigo = g->model()->index(linha, TBatimentoCaixaModelo::colCodTipoPg).data().toString();
                  g->setCurrentIndex(valor);
                  g->model()->setData(valor, MoedaFechamento(contado.value(codigo)), Qt::EditRole);
                }
                dia.Foto(b, u"fechamento-contagem"_s);
                QTest::mouseClick(b->findChild<QAbstractButton *>(u"BtnSalvar"_s), Qt::LeftButton);
                if (modelo)
                  for (const TBatimentoCaixaModelo::Linha &l : modelo->Linhas())
                    esperado.insert(l.codTipopg, l.ValorSistema.ToDouble());
                dia.Foto(b, u"fechamento-contagem-conferida"_s);
                contou = true;
                if (b->isVisible())
                  QTest::mouseClick(b->findChild<QAbstractButton *>(u"BtnSalvar"_s), Qt::LeftButton);
              } else if (m->objectName() == u"frmSangria"_s) {
                // The closing takes the drawer's balance to the central box.
                dia.Foto(m, u"fechamento-sangria"_s);
                QTest::mouseClick(m->findChild<QAbstractButton *>(u"BtnOk"_s), Qt::LeftButton);
              } else if (auto *d = qobject_cast<QDialog *>(m)) {
                dia.Foto(d, u"fechamento-"_s + d->metaObject()->className());
                d->reject();
              }
            });
  QVERIFY2(contou, qPrintable(dia.op->Textos({u"Mensagem"_s}).join(u" / "_s)));
  QCOMPARE(dia.Ler(u"SELECT COUNT(*) FROM entrada_operadores WHERE idCaixa = %1 AND dtHrSaida IS NULL"_s.arg(dia.caixa)), u"0"_s);
  for (auto it = contado.cbegin(); it != contado.cend(); ++it)
    QVERIFY2(esperado.contains(it.key()) || IgualFechamento(it.value(), 0),
             qPrintable(u"type %1 counted but not in the count's rows"_s.arg(it.key())));
  for (auto it = esperado.cbegin(); it != esperado.cend(); ++it)
    QVERIFY2(IgualFechamento(it.value(), contado.value(it.key())),
             qPrintable(u"type %1: the system expected %2, the drawer held %3"_s.arg(it.key()).arg(it.value()).arg(contado.value(it.key()))));
  // The count matched: no surplus or shortage was posted.
  QCOMPARE(dia.Ler(u"SELECT COUNT(*) FROM livro_caixa WHERE historico LIKE 'Batimento Caixa%'"_s), u"0"_s);
  dia.Foto(dia.principal, u"fechamento-caixa-fechado"_s);
  venda->close();

  // "Controle do Caixa": the station's box is closed.
  dia.principal->Item(u"ControledoCaixa1"_s)->trigger();
  QTRY_VERIFY(MDI()->FindForm(u"TfrmControleCaixa"_s));
  auto *controle = qobject_cast<TfrmControleCaixa *>(MDI()->FindForm(u"TfrmControleCaixa"_s));
  QVERIFY(controle);
  dia.Foto(controle, u"fechamento-controle-caixa"_s);
  controle->Sair();
  QTRY_VERIFY(!MDI()->FindForm(u"TfrmControleCaixa"_s));

  // The reports print to the program's preview.
  auto *previa = new TPreviaFechamento(dia);
  InstalarVisualizador(std::unique_ptr<IVisualizador>(previa));
  const auto semPrevia = qScopeGuard([] { InstalarVisualizador(nullptr); });

  // Sales in the period: each of the day's sales with its total, and their sum.
  dia.principal->Item(u"VendasnoPerodo1"_s)->trigger();
  QTRY_VERIFY(MDI()->FindForm(u"TrptVendasPeriodo"_s));
  auto *vendasPeriodo = qobject_cast<TrptVendasPeriodo *>(MDI()->FindForm(u"TrptVendasPeriodo"_s));
  QVERIFY(vendasPeriodo);
  QVERIFY(vendasPeriodo->dpInicio->Date().date() <= QDate::currentDate() && vendasPeriodo->dpFim->Date().date() >= QDate::currentDate());
  QCOMPARE(vendasPeriodo->cbSituacao->currentText(), u"[F] Finalizada"_s);
  dia.Foto(vendasPeriodo, u"fechamento-vendas-periodo-filtro"_s);
  previa->nome = u"vendas-periodo"_s;
  dia.op->Limpar();
  QTest::mouseClick(vendasPeriodo->BtnPrint, Qt::LeftButton);
  if (dia.vendas.isEmpty()) {
    // A day without sales has no page to show.
    QVERIFY(previa->relatorios.isEmpty());
    QCOMPARE(dia.op->Ultima().texto, u"Não existe dados para exibir."_s);
  } else {
    QVERIFY2(previa->relatorios.size() == 1, qPrintable(dia.op->Ultima().texto));
  }
  const QList<TLinhaFechamento> paginasVendas = previa->relatorios.value(0);
  QVERIFY2(dia.vendas.isEmpty() || IgualFechamento(ValorFechamento(AposFechamento(paginasVendas, u"Total de Vendas"_s)), totalDia),
           qPrintable(TextoLinhasFechamento(paginasVendas)));
  for (const TDiaLoja::TVenda &v : std::as_const(dia.vendas)) {
    bool achou = false;
    for (const TLinhaFechamento &l : paginasVendas)
      if (!l.isEmpty() && l.first().second == v.idVenda)
        for (const auto &p : l)
          achou = achou || (p.second.contains(u',') && IgualFechamento(ValorFechamento(p.second), v.total));
    QVERIFY2(achou, qPrintable(u"sale %1 of %2 not in the report\n"_s.arg(v.idVenda).arg(v.total) + TextoLinhasFechamento(paginasVendas)));
  }
  // Its lines are the day's sales, no other, and add up to its total.
  static const QRegularExpression data(u"^\\d\\d/\\d\\d/\\d{4}$"_s);
  int linhasVenda = 0;
  double somaLinhas = 0;
  for (const TLinhaFechamento &l : paginasVendas) {
    if (l.size() < 3 || !data.match(l.at(1).second).hasMatch())
      continue;
    ++linhasVenda;
    for (const auto &p : l)
      if (p.second.startsWith(u"R$"_s)) {
        somaLinhas += ValorFechamento(p.second);
        break;
      }
  }
  QCOMPARE(linhasVenda, int(dia.vendas.size()));
  QVERIFY2(IgualFechamento(somaLinhas, totalDia), qPrintable(TextoLinhasFechamento(paginasVendas)));
  vendasPeriodo->close();

  // The cash book of the station's box, each means of payment: what it took in less what left it.
  dia.principal->Item(u"LivroCaixa1"_s)->trigger();
  QTRY_VERIFY(MDI()->FindForm(u"TlstLivroCaixa"_s));
  auto *livro = qobject_cast<TlstLivroCaixa *>(MDI()->FindForm(u"TlstLivroCaixa"_s));
  QVERIFY(livro);
  EscolherItem(livro->cbCaixa, {QString::number(dia.caixa)});
  if (QTest::currentTestFailed())
    return;
  livro->edtInicio->SetDate(QDateTime(QDate::currentDate(), QTime(0, 0)));
  livro->edtFim->SetDate(QDateTime(QDate::currentDate(), QTime(23, 59, 59)));
  for (auto it = contado.cbegin(); it != contado.cend(); ++it) {
    EscolherItem(livro->cbFormaPgto, {it.key()});
    if (QTest::currentTestFailed())
      return;
    QTest::mouseClick(livro->btnFiltrar, Qt::LeftButton);
    const double credito = ValorFechamento(livro->edtCredito->text());
    const double debito = ValorFechamento(livro->edtDebito->text());
    dia.Foto(livro, u"fechamento-livro-caixa-"_s + it.key());
    // Taken to the central box at the closing: nothing stays in the station's drawer.
    QVERIFY2(IgualFechamento(ValorFechamento(livro->edtSaldoGeral->text()), 0),
             qPrintable(u"type %1: balance %2"_s.arg(it.key(), livro->edtSaldoGeral->text())));
    QVERIFY2(IgualFechamento(credito, it.value()) && IgualFechamento(debito, it.value()),
             qPrintable(u"type %1: credits %2, debits %3, counted %4"_s.arg(it.key()).arg(credito).arg(debito).arg(it.value())));
    // Its report: the entries' amounts add up to the totals on the screen.
    previa->nome = u"livro-caixa-relatorio-"_s + it.key();
    const qsizetype antesLivro = previa->relatorios.size();
    QTest::mouseClick(livro->BtnPrint, Qt::LeftButton);
    QVERIFY2(previa->relatorios.size() == antesLivro + 1, qPrintable(dia.op->Ultima().texto));
    const QList<TLinhaFechamento> paginasLivro = previa->relatorios.last();
    const double xDebito = ColunaFechamento(paginasLivro, u"Débito"_s);
    QVERIFY2(xDebito > 0, qPrintable(TextoLinhasFechamento(paginasLivro)));
    double creditos = 0, debitos = 0;
    for (const TLinhaFechamento &l : paginasLivro)
      for (const auto &p : l)
        if (p.second.startsWith(u"R$"_s))
          (p.first < xDebito - 0.5 ? creditos : debitos) += ValorFechamento(p.second);
    QVERIFY2(IgualFechamento(creditos, credito) && IgualFechamento(debitos, debito),
             qPrintable(u"type %1: entries %2 / %3, totals %4 / %5\n"_s.arg(it.key()).arg(creditos).arg(debitos).arg(credito).arg(debito) +
                        TextoLinhasFechamento(paginasLivro)));
  }
  livro->close();

  // The stock position: every product the day followed ends as expected.
  dia.principal->Item(u"Estoque2"_s)->trigger();
  QTRY_VERIFY(MDI()->FindForm(u"TrptEstoque"_s));
  auto *estoque = qobject_cast<TrptEstoque *>(MDI()->FindForm(u"TrptEstoque"_s));
  QVERIFY(estoque);
  if (!estoque->cbExibirValores->isChecked())
    QTest::mouseClick(estoque->cbExibirValores, Qt::LeftButton);
  dia.Foto(estoque, u"fechamento-estoque-filtro"_s);
  previa->nome = u"estoque"_s;
  const qsizetype antes = previa->relatorios.size();
  QTest::mouseClick(estoque->BtnPrint, Qt::LeftButton);
  QTRY_COMPARE_WITH_TIMEOUT(previa->relatorios.size(), antes + 1, 20000);
  const QList<TLinhaFechamento> paginasEstoque = previa->relatorios.last();
  const double xAtual = ColunaFechamento(paginasEstoque, u"Estoq. Atual"_s);
  QVERIFY2(xAtual >= 0, qPrintable(TextoLinhasFechamento(paginasEstoque)));
  for (auto it = dia.estoqueEsperado.cbegin(); it != dia.estoqueEsperado.cend(); ++it) {
    double impresso = std::nan("");
    for (const TLinhaFechamento &l : paginasEstoque)
      if (!l.isEmpty() && l.first().second == it.key())
        impresso = NaColunaFechamento(l, xAtual);
    QVERIFY2(IgualFechamento(impresso, it.value()),
             qPrintable(u"product %1: %2 printed, %3 expected\n"_s.arg(it.key()).arg(impresso).arg(it.value()) + TextoLinhasFechamento(paginasEstoque)));
    QVERIFY(IgualFechamento(
        dia.Ler(u"SELECT COALESCE(SUM(estoque), 0) FROM produtos_estoque WHERE idProduto = "_s + it.key()).toDouble(), it.value()));
  }
  // Each line's value is its stock at its price; the general total, their sum.
  double somaEstoque = 0;
  for (const TLinhaFechamento &l : paginasEstoque) {
    bool id = false;
    if (l.size() < 4 || (l.first().second.toLongLong(&id), !id))
      continue;
    const double preco = ValorFechamento(l.at(l.size() - 2).second);
    const double valor = ValorFechamento(l.last().second);
    const double quantidade = NaColunaFechamento(l, xAtual);
    QVERIFY2(IgualFechamento(valor, std::round(quantidade * preco * 100) / 100),
             qPrintable(TextoLinhasFechamento({l})));
    somaEstoque += valor;
  }
  QVERIFY2(IgualFechamento(ValorFechamento(AposFechamento(paginasEstoque, u"Total Geral:"_s)), somaEstoque),
           qPrintable(TextoLinhasFechamento(paginasEstoque)));
  estoque->close();
}
