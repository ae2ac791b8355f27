#include "ApoioRelatoriosVendas.h"
#include "core/Cifra.h"
#include "foundation/DireitosTela.h"
#include "foundation/screens/UlstAuxiliar.h"
#include "reports/sales/screens/UrptVendasPeriodo.h"

#include <QApplication>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Sales of March 2026 sold by BRUNO (6), items by ANA (5): 20 finished (110,00 with a fee of 10,00
// and a discount of 5,00; a cancelled item), 21 open, 22 cancelled (its commission its whole total).
QStringList BaseVendasPeriodo()
{
  return ApoioRelatoriosVendas::Limpar() +
         QStringList{
             u"INSERT INTO pessoas (idPessoa, razaoSocial, tpCliente, tpVendedor, tpFuncionario) VALUES (2, 'MARIA', 'S', 'N', 'N'), "
             "(5, 'ANA', 'N', 'S', 'S'), (6, 'BRUNO', 'N', 'S', 'S')"_s,
             u"INSERT INTO produtos (idProduto, nome, un, status, pImpVenda) VALUES (1, 'AGUA', 'UN', 'A', 10), (2, 'PAO', 'UN', 'A', 10)"_s,
             u"INSERT INTO vendas (idVenda, idCliente, idVendedor, status, dtVenda, hrVenda, vTotal, subtotal, comissao, vDesconto) VALUES "
             "(20, 2, 6, 'F', '2026-03-02', '10:00', 110, 115, 10, 5), (21, 2, 6, 'A', '2026-03-03', '10:00', 50, 53, 0, 3), "
             "(22, 2, 6, 'C', '2026-03-04', '10:00', 30, 32, 30, 2), (23, 2, 6, 'F', '2026-04-01', '00:00', 70, 70, 0, 0)"_s,
             u"INSERT INTO itens_vendas (idVenda, idItem, idProduto, nome, un, qtde, valUn, vTotal, vAquisicao, custoUn, vDesconto, "
             "idVendedor, cancelado) VALUES (20, 1, 1, 'AGUA', 'UN', 2, 50, 100, 20, 1, 0, 5, 'N'), "
             "(20, 2, 2, 'PAO', 'UN', 1, 10, 10, 4, 0, 0, 5, 'S'), (21, 1, 1, 'AGUA', 'UN', 1, 50, 50, 0, 0, 0, 5, 'N'), "
             "(22, 1, 1, 'AGUA', 'UN', 1, 30, 30, 0, 0, 0, 5, 'N'), (23, 1, 1, 'AGUA', 'UN', 1, 70, 70, 0, 0, 0, 5, 'N')"_s};
}

QString Apos(const QStringList &textos, const QString &rotulo, int n = 1)
{
  const qsizetype i = textos.indexOf(rotulo);
  return i >= 0 && i + n < textos.size() ? textos.at(i + n) : QString();
}

} // namespace

// The sales of a period: statuses, column sums, the markup figures and their password, the
// commission label and the seller preset of an operator who may not pick one.
class TestVendasPeriodo : public QObject
{
  Q_OBJECT
  ApoioRelatoriosVendas f;

  TrptVendasPeriodo *Abrir() { return f.Tela<TrptVendasPeriodo>(u"TrptVendasPeriodo"_s); }
  QStringList Imprimir(TrptVendasPeriodo *t)
  {
    const qsizetype antes = f.fVis->chamadas.size();
    QTest::mouseClick(t->BtnPrint, Qt::LeftButton);
    return f.fVis->chamadas.size() > antes ? f.fVis->chamadas.last().textos : QStringList();
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Criar();
  }
  void cleanupTestCase() { f.Destruir(); }
  void init()
  {
    f.Abrir();
    QVERIFY(f.Gravar(BaseVendasPeriodo()));
  }
  void cleanup()
  {
    DefinirComponentesBloqueados(nullptr);
    f.Fechar();
  }

  // "Todos" lists open and cancelled sales in the sums; the markup totals count every item,
  // cancelled ones too, and subtract only finished sales' discounts; per sale only live items.
  void todosComMarkup()
  {
    DialogosRoteiro::Guarda op;
    TrptVendasPeriodo *t = Abrir();
    QCOMPARE(t->cbSituacao->currentText(), u"[F] Finalizada"_s);
    QCOMPARE(t->dpInicio->Date(), QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
    QCOMPARE(t->dpFim->Date(), QDateTime(QDate(2026, 3, 31), QTime(23, 59, 59)));
    t->cbSituacao->SetItemIndex(0);
    t->cbDetalhamento->setChecked(true);
    // No token kept: the release needs no password.
    t->cbMarkup->click();
    QVERIFY(t->cbMarkup->isChecked());
    f.fTelas.Foto(u"vendas_periodo_filtro"_s);
    f.GuardarPagina(u"relatorio_vendas_periodo"_s);
    const QStringList textos = Imprimir(t);
    QVERIFY2(!textos.isEmpty(), qPrintable(op->Ultima().texto));
    for (const QString &venda : {u"20"_s, u"21"_s, u"22"_s})
      QVERIFY(textos.contains(venda));
    QVERIFY(!textos.contains(u"23"_s));
    QCOMPARE(Apos(textos, u"Total de Vendas"_s), u"R$ 190,00"_s);
    QCOMPARE(Apos(textos, u"Descontos"_s), u"R$ 10,00"_s);
    QCOMPARE(Apos(textos, u"Custo Total"_s), u"R$ 40,00"_s);
    QCOMPARE(Apos(textos, u"Lucro Real"_s), u"R$ 43,00"_s);
    QCOMPARE(Apos(textos, u"Desc. p/ Itens"_s), u"R$ 0,00"_s);
    QCOMPARE(Apos(textos, u"Parcelamento"_s), u"00 X 0,00"_s);
    QCOMPARE(textos.at(textos.lastIndexOf(u"Custo Total"_s) + 1), u"R$ 44,00"_s);
    QCOMPARE(textos.at(textos.lastIndexOf(u"Lucro Real"_s) + 1), u"R$ 120,00"_s);
    QVERIFY(textos.contains(u"Periodo de:01/03/2026 00:00:00 a 31/03/2026 23:59:59:"_s));
    QVERIFY(ApoioRelatoriosVendas::Riscados(t->QuickRep).contains(u"PAO"_s));
  }

  void comissao_data()
  {
    QTest::addColumn<QString>("taxa");
    QTest::addColumn<QString>("venda20");
    QTest::addColumn<QString>("venda22");
    QTest::newRow("fee mode 0") << u"0"_s << u"10,00% 10,00$"_s << u"0,00% 0,00$"_s;
    QTest::newRow("fee mode 2") << u"2"_s << u"10,00% 10,00$"_s << u"0,00% 0,00$"_s;
    QTest::newRow("no fee (default)") << QString() << u"9,09% 10,00$"_s << u"100,00% 30,00$"_s;
    QTest::newRow("not a number is 0: fee mode") << u"x"_s << u"10,00% 10,00$"_s << u"0,00% 0,00$"_s;
  }
  void comissao()
  {
    QFETCH(QString, taxa);
    if (!taxa.isNull())
      f.Config(u"CalcularTaxaServico"_s, taxa);
    DialogosRoteiro::Guarda op;
    TrptVendasPeriodo *t = Abrir();
    t->cbSituacao->SetItemIndex(0);
    t->cbDetalhamento->setChecked(true);
    const QStringList textos = Imprimir(t);
    QStringList rotulos;
    for (qsizetype i = textos.indexOf(u"Comissão"_s); i >= 0; i = textos.indexOf(u"Comissão"_s, i + 1))
      rotulos << textos.value(i + 1);
    QCOMPARE(rotulos.size(), 4); // three sales and the summary's
    QTEST(rotulos.at(0), "venda20");
    QTEST(rotulos.at(2), "venda22");
  }

  // A wrong password unticks the box with the check's message; unticking asks nothing.
  void senhaMarkup()
  {
    SetConfig(u"InfoGeral"_s, u"SenhaDesconto"_s, Criptografar(u"4321"_s, ChaveCifra(), 2), f.fOutra, true);
    DialogosRoteiro::Guarda op;
    TrptVendasPeriodo *t = Abrir();
    op->Responder(u"1111"_s);
    t->cbMarkup->click();
    QVERIFY(!t->cbMarkup->isChecked());
    QCOMPARE(op->Chamadas(u"InputSenha"_s).size(), 1);
    QCOMPARE(op->Chamadas(u"InputSenha"_s).first().texto, u"Digite a senha para ativar o markup"_s);
    QCOMPARE(op->Ultima().texto, u"Senha errada."_s);
    QCOMPARE(op->Ultima().estilo & 0xF0, int(MB_ICONERROR));
    QCOMPARE(op->Ultima().titulo, u"Vendas no Período"_s);
    op->Responder(u"4321"_s);
    t->cbMarkup->click();
    QVERIFY(t->cbMarkup->isChecked());
    const qsizetype chamadas = op->Chamadas().size();
    t->cbMarkup->click();
    QVERIFY(!t->cbMarkup->isChecked());
    QCOMPARE(op->Chamadas().size(), chamadas);
  }

  void vendedorBloqueado_data()
  {
    QTest::addColumn<bool>("vinculado");
    QTest::addColumn<QString>("atendente");
    QTest::addColumn<QStringList>("vendas");
    QTest::newRow("linked seller: his own sales") << true << u"ANA"_s << QStringList{u"24"_s};
    QTest::newRow("no seller linked: unfiltered") << false << u"TODOS"_s << QStringList{u"20"_s, u"24"_s};
  }
  void vendedorBloqueado()
  {
    QFETCH(bool, vinculado);
    QFETCH(QStringList, vendas);
    QVERIFY(f.Gravar({u"INSERT INTO vendas (idVenda, idCliente, idVendedor, status, dtVenda, hrVenda, vTotal) VALUES "
                      "(24, 2, 5, 'F', '2026-03-05', '10:00', 20)"_s,
                      u"INSERT INTO itens_vendas (idVenda, idItem, idProduto, nome, qtde, valUn, vTotal, idVendedor) VALUES "
                      "(24, 1, 1, 'AGUA', 1, 20, 20, 5)"_s,
                      u"INSERT IGNORE INTO setores (idSetor, nome) VALUES (1, 'CAIXA')"_s,
                      u"INSERT INTO setores_por_operador (idOperador, idSetor, idPessoa) VALUES (1, 1, %1)"_s.arg(vinculado ? 5 : 2)}));
    DefinirComponentesBloqueados([](const QString &form) {
      return form == u"rptVendasPeriodo"_s ? QStringList{u"btnVendedor"_s} : QStringList();
    });
    DialogosRoteiro::Guarda op;
    TrptVendasPeriodo *t = Abrir();
    QVERIFY(!t->btnVendedor->isEnabled());
    QTEST(t->edtPessoas->text(), "atendente");
    const QStringList textos = Imprimir(t);
    QVERIFY2(textos.contains(u"Atendente:"_s), qPrintable(op->Ultima().texto));
    QTEST(Apos(textos, u"Atendente:"_s), "atendente");
    QStringList vistas;
    for (const QString &v : {u"20"_s, u"21"_s, u"22"_s, u"24"_s})
      if (textos.contains(v))
        vistas << v;
    QCOMPARE(vistas, vendas);
  }

  // "1" and "2" show the item's seller in place of the sale's, anything else the sale's; the text the
  // free-settings model writes for "[2] Compartilhada" reads the same.
  void vendedorPorModo_data() { f.LinhasModoComissao(2); }

  void vendedorPorModo()
  {
    QFETCH(QString, valor);
    QFETCH(bool, doItem);
    f.Config(u"TipoComissao"_s, valor);
    DialogosRoteiro::Guarda op;
    TrptVendasPeriodo *t = Abrir();
    t->cbDetalhamento->setChecked(true);
    const QStringList textos = Imprimir(t);
    QCOMPARE(textos.contains(u"ANA"_s), doItem);
    QCOMPARE(textos.contains(u"BRUNO"_s), !doItem);
  }

  // A lost connection is reported as the report's error; nothing is shown, nothing changes.
  void conexaoPerdida()
  {
    f.ConexaoPerdida<TrptVendasPeriodo>([](const DialogosRoteiro::Chamada &c) {
      QVERIFY2(c.texto.startsWith(u"Erro ao Imprimir Relatório Vendas no Período."_s), qPrintable(c.texto));
    });
  }
};
VZ_TEST(TestVendasPeriodo)

#include "tst_VendasPeriodo.moc"
