#include "ApoioRelatoriosVendas.h"
#include "platform/report/Exportacao.h"
#include "reports/screens/ImpressaoGrafico.h"
#include "reports/screens/UrptClienteporContador.h"
#include "reports/screens/UrptDezMelhoresClienteContas.h"
#include "reports/screens/UrptRecebimentoDiaAtrazado.h"
#include "reports/screens/UrptVendasporVendedor.h"
#include "support/LeituraXlsx.h"

#include <QApplication>
#include <QChartView>
#include <QFileDialog>
#include <QFileInfo>
#include <QPieSeries>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace {

// The pie as "name:value" slices.
QString FatiasGP(const TrptGraficoPizza *t)
{
  QStringList l;
  for (const auto &f : t->Fatias())
    l << f.first + u':' + QString::number(f.second);
  return l.join(u'|');
}

// Two cities that sort before any real one, so the lookup's first rows offer them.
QString CidadesGP()
{
  return u"INSERT INTO cidades (codCidade, uf, cidade) VALUES ('9000001', 'AA', 'CIDADE UM'), ('9000002', 'AB', 'CIDADE DOIS') "
         "ON DUPLICATE KEY UPDATE uf = VALUES(uf), cidade = VALUES(cidade)"_s;
}

// Two cities; customers 2 to 13 (2 and 3 in CIDADE UM) each paid id × 10 due on 10 March: the odd
// ones on the 9th, the even ones on the 10th at 10:00 (after the due date taken at 00:00). Not
// counted: an account due in April, an open one and a payable one.
QStringList BaseDezMelhores()
{
  QStringList s = ApoioRelatoriosVendas::Limpar();
  s << CidadesGP();
  QStringList pessoas, contas;
  for (int i = 2; i <= 13; ++i) {
    pessoas << u"(%1, 'CLIENTE %1', 'S', '%2')"_s.arg(i).arg(i <= 3 ? u"9000001"_s : u"9000002"_s);
    contas << u"(%1, 'C', 'P', '2026-03-10', '%2', %3, 1, '01', NULL)"_s.arg(i).arg(i % 2 ? u"2026-03-09 12:00"_s : u"2026-03-10 10:00"_s).arg(i * 10);
  }
  s << u"INSERT INTO pessoas (idPessoa, razaoSocial, tpCliente, codCidade) VALUES "_s + pessoas.join(u", "_s)
    << u"INSERT INTO contas (idPessoa, tipo, status, dtVencimento, dtBaixa, valBaixa, idCaixa, codTipoPg, codContasCaixa) VALUES "_s + contas.join(u", "_s) +
           u", (13, 'C', 'P', '2026-04-01', '2026-03-05', 1000, 1, '01', NULL), (13, 'C', 'A', '2026-03-10', NULL, 1000, 1, '01', NULL), "
           "(13, 'D', 'P', '2026-03-10', '2026-03-05', 1000, 1, '01', NULL)"_s;
  return s;
}

// Answers the screen's save dialog: the type and the name typed (or gives up when nome is empty).
void ResponderExportacaoGP(QObject *contexto, const QString &filtro, const QString &nome)
{
  QTimer::singleShot(0, contexto, [filtro, nome] {
    auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
    if (!d)
      return;
    if (nome.isEmpty()) {
      d->reject();
      return;
    }
    d->selectNameFilter(filtro);
    d->selectFile(nome);
    QMetaObject::invokeMethod(d, "accept");
  });
}

QString LerTextoGP(const QString &arquivo)
{
  QFile f(arquivo);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

// The ten best customers: the top ten of the period and "Outros" with the rest (0 when nothing
// remains), "Em Dia" on top and total alike, the city filter, the grid tab's print and export, the
// chart's print.
class TestDezMelhoresClientes : public QObject
{
  Q_OBJECT
  ApoioRelatoriosVendas f;

  TrptDezMelhoresClientesContas *Abrir() { return f.Tela<TrptDezMelhoresClientesContas>(u"TrptDezMelhoresClientesContas"_s); }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Criar();
    QVERIFY(f.Gravar(BaseDezMelhores()));
  }
  void cleanupTestCase() { f.Destruir(); }
  void init() { f.Abrir(); }
  void cleanup() { f.Fechar(); }

  void fatias_data()
  {
    QTest::addColumn<bool>("cidade");
    QTest::addColumn<bool>("emDia");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("all: ten and the two smallest in Outros")
        << false << false
        << u"CLIENTE 13:130|CLIENTE 12:120|CLIENTE 11:110|CLIENTE 10:100|CLIENTE 9:90|CLIENTE 8:80|CLIENTE 7:70|CLIENTE 6:60|"
           "CLIENTE 5:50|CLIENTE 4:40|Outros:50"_s;
    QTest::newRow("on time: the total is restricted too") << false << true
                                                         << u"CLIENTE 13:130|CLIENTE 11:110|CLIENTE 9:90|CLIENTE 7:70|CLIENTE 5:50|CLIENTE 3:30|Outros:0"_s;
    QTest::newRow("one city: fewer than ten") << true << false << u"CLIENTE 3:30|CLIENTE 2:20|Outros:0"_s;
  }
  void fatias()
  {
    QFETCH(bool, cidade);
    QFETCH(bool, emDia);
    DialogosRoteiro::Guarda op;
    TrptDezMelhoresClientesContas *t = Abrir();
    QVERIFY(t);
    QCOMPARE(t->edtCidade->text(), u"[0] TODOS"_s);
    QCOMPARE(t->dtpInicio->Date().date(), QDate(2026, 3, 1));
    QCOMPARE(t->dtpFim->Date().date(), QDate(2026, 3, 31));
    if (cidade) {
      ApoioRelatoriosVendas::Escolher(t->btnCidade, u"Cidade"_s, u"CIDADE UM"_s);
      QCOMPARE(t->edtCidade->text(), u"[9000001] CIDADE UM-AA"_s);
    }
    if (emDia)
      t->rgTipo->SetItemIndex(1);
    QTEST(FatiasGP(t), "esperado");
    QCOMPARE(t->cdsClientes.RecordCount(), t->Fatias().size());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    if (!cidade && !emDia) {
      f.fTelas.Foto(u"dez_melhores_grafico"_s);
      t->PageControl1->setCurrentWidget(t->tsPlanilha);
      ApoioTelas::Processar();
      f.fTelas.Foto(u"dez_melhores_planilha"_s);
      // The chart as printed, kept as a PDF for a person to look at.
      t->PageControl1->setCurrentWidget(t->tsGrafico);
      ExportarPDF(*RelatorioGrafico(*t->DBChart1, t->windowTitle()), QDir(vztest::ArtifactDir()).filePath(u"dez_melhores.pdf"_s));
    }
    if (cidade) {
      // "Limpar" gives every city back; a period with nothing gives only "Outros" at 0.
      QTest::mouseClick(t->btnLimpar, Qt::LeftButton);
      QCOMPARE(t->edtCidade->text(), u"[0] TODOS"_s);
      QCOMPARE(t->Fatias().size(), 11);
      t->dtpInicio->SetDate(QDateTime(QDate(2025, 1, 1), QTime(0, 0)));
      t->dtpFim->SetDate(QDateTime(QDate(2025, 1, 31), QTime(0, 0)));
      QCOMPARE(FatiasGP(t), u"Outros:0"_s);
    }
    QCOMPARE(op->Chamadas(u"Mensagem"_s).size(), 0);
  }

  // The chart tab prints the chart, the grid tab the grid; No prints nothing.
  void imprimir()
  {
    DialogosRoteiro::Guarda op;
    TrptDezMelhoresClientesContas *t = Abrir();
    op->Responder(IDNO);
    QTest::mouseClick(t->BtnPrint, Qt::LeftButton);
    QCOMPARE(op->Ultima().texto, u"Deseja Imprimir o Gráfico"_s);
    QCOMPARE(op->Ultima().titulo, u"Relação dos Dez Melhores Clientes em Pagamento"_s);
    QCOMPARE(op->Ultima().estilo, MB_ICONQUESTION | MB_YESNO);
    QVERIFY(f.fVis->chamadas.isEmpty());
    op->Responder(IDYES);
    QTest::mouseClick(t->BtnPrint, Qt::LeftButton);
    QCOMPARE(f.fVis->chamadas.size(), 1);
    QCOMPARE(f.fVis->chamadas.last().paginas, 1);

    t->PageControl1->setCurrentWidget(t->tsPlanilha);
    f.GuardarPagina(u"dez_melhores_planilha_impressa"_s);
    op->Responder(IDYES);
    QTest::mouseClick(t->BtnPrint, Qt::LeftButton);
    QCOMPARE(op->Ultima().texto, u"Deseja Imprimir a Planilha"_s);
    QCOMPARE(f.fVis->chamadas.size(), 2);
    const QStringList textos = f.fVis->chamadas.last().textos;
    QVERIFY(f.fVis->chamadas.last().modal);
    QVERIFY2(textos.contains(u"Dez Melhores Cliente por Contas"_s), qPrintable(textos.join(u'|')));
    QVERIFY(textos.contains(u"CLIENTE 13"_s));
    QVERIFY(textos.contains(u"Outros"_s));
    op->Responder(IDNO);
    QTest::mouseClick(t->BtnPrint, Qt::LeftButton);
    QCOMPARE(f.fVis->chamadas.size(), 2);
  }

  // Each type of the save dialog writes the grid's cells under its own extension, whatever the
  // name typed ends with; giving up writes nothing.
  void exportar_data()
  {
    QTest::addColumn<QString>("filtro");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("gravado");
    QTest::newRow("xls") << u"Excel 97-2003 (*.xls)"_s << u"grade.xlsx"_s << u"grade.xls"_s;
    QTest::newRow("xlsx") << u"Excel (*.xlsx)"_s << u"grade.txt"_s << u"grade.xlsx"_s;
    QTest::newRow("html") << u"Pagina Web (*.html)"_s << u"grade"_s << u"grade.html"_s;
    QTest::newRow("text") << u"Texto (*.txt)"_s << u"grade.xml"_s << u"grade.txt"_s;
    QTest::newRow("xml") << u"XML (*.xml)"_s << u"grade.xml"_s << u"grade.xml"_s;
  }
  void exportar()
  {
    QFETCH(QString, filtro);
    QFETCH(QString, digitado);
    QFETCH(QString, gravado);
    QTemporaryDir pasta;
    DialogosRoteiro::Guarda op;
    TrptDezMelhoresClientesContas *t = Abrir();
    ResponderExportacaoGP(t, filtro, QString());
    QTest::mouseClick(t->btnExportar, Qt::LeftButton);
    QVERIFY(QDir(pasta.path()).isEmpty());
    ResponderExportacaoGP(t, filtro, pasta.filePath(digitado));
    QTest::mouseClick(t->btnExportar, Qt::LeftButton);
    QCOMPARE(QDir(pasta.path()).entryList(QDir::Files), QStringList{gravado});
    QCOMPARE(op->Chamadas(u"Mensagem"_s).size(), 0);
    const QString arquivo = pasta.filePath(gravado);
    if (gravado.endsWith(u".xls"_s)) {
      // Read back by an outside reader of the older format.
      QProcess py;
      py.start(u"python3"_s, {u"-c"_s, u"import sys\ntry:\n import xlrd\nexcept ImportError:\n sys.exit(3)\n"
                                         "s = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
                                         "print(s.nrows, s.row_values(0), s.row_values(1), s.row_values(s.nrows - 1))"_s,
                                  arquivo});
      QVERIFY(py.waitForFinished(60000));
      if (py.exitCode() == 3)
        QSKIP("reader not installed (python3-xlrd)");
      QCOMPARE(py.exitCode(), 0);
      QCOMPARE(QString::fromUtf8(py.readAllStandardOutput()).trimmed(),
               u"12 ['ID', 'Nome', 'Valor'] [13.0, 'CLIENTE 13', 130.0] [0.0, 'Outros', 50.0]"_s);
    } else if (gravado.endsWith(u".xlsx"_s)) {
      const QList<QStringList> c = vztest::LerXlsx(arquivo);
      QCOMPARE(c.size(), 12);
      QCOMPARE(c.first(), (QStringList{u"ID"_s, u"Nome"_s, u"Valor"_s}));
      QCOMPARE(c.at(1), (QStringList{u"13"_s, u"CLIENTE 13"_s, u"130"_s}));
      QCOMPARE(c.last(), (QStringList{u"0"_s, u"Outros"_s, u"50"_s}));
    } else if (gravado.endsWith(u".txt"_s)) {
      const QStringList l = LerTextoGP(arquivo).split(u"\r\n"_s, Qt::SkipEmptyParts);
      QCOMPARE(l.size(), 12);
      QCOMPARE(l.first(), u"ID\tNome\tValor"_s);
      QCOMPARE(l.at(1), u"13\tCLIENTE 13\t130,00"_s);
      QCOMPARE(l.last(), u"0\tOutros\t50,00"_s);
    } else if (gravado.endsWith(u".html"_s)) {
      const QString h = LerTextoGP(arquivo);
      QVERIFY(h.contains(u"<th>ID</th><th>Nome</th><th>Valor</th>"_s));
      QVERIFY(h.contains(u"<td>CLIENTE 13</td><td align=\"right\">130,00</td>"_s));
      QCOMPARE(h.count(u"<tr>"_s), 12);
    } else {
      QXmlStreamReader x(LerTextoGP(arquivo));
      QStringList nomes;
      while (!x.atEnd())
        if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"celula"_s &&
            x.attributes().value(u"coluna"_s) == u"Nome"_s)
          nomes << x.readElementText();
      QVERIFY(!x.hasError());
      QCOMPARE(nomes.size(), 11);
      QCOMPARE(nomes.last(), u"Outros"_s);
    }
  }

  // A session the server ended: the error reaches the operator, the cursor comes back.
  void conexaoPerdida()
  {
    QSqlDatabase propria = AbrirConexao(f.fDb.Parametros());
    {
      DialogosRoteiro::Guarda op;
      TrptDezMelhoresClientesContas tela(nullptr, propria);
      QVERIFY(Executar(f.fOutra, u"KILL CONNECTION "_s + ApoioRelatoriosVendas::Sessao(propria)));
      tela.Atualizar();
      QCOMPARE(op->Ultima().estilo & 0xF0, int(MB_ICONERROR));
      QVERIFY(!op->Ultima().texto.isEmpty());
      QCOMPARE(QApplication::overrideCursor(), nullptr);
    }
    FecharConexao(propria);
  }
};
VZ_TEST(TestDezMelhoresClientes)

// On time against late: settled by 00:00 of the due date + 1 + N grace days; N from
// "contas"/"DiasAtrazo", 0 when missing or not a number.
class TestRecebimentoDiaAtrazado : public QObject
{
  Q_OBJECT
  ApoioRelatoriosVendas f;

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Criar();
    // Due on the 10th: settled the 10th 23:00 (10), the 11th 00:01 (20), the 13th 18:00 (40); an
    // account of a customer in another city (80) settled the 10th.
    QVERIFY(f.Gravar(ApoioRelatoriosVendas::Limpar() +
                     QStringList{CidadesGP(),
                                 u"INSERT INTO pessoas (idPessoa, razaoSocial, tpCliente, codCidade) VALUES (2, 'ANA', 'S', '9000001'), "
                                 "(3, 'BIA', 'S', '9000002')"_s,
                                 u"INSERT INTO contas (idPessoa, tipo, status, dtVencimento, dtBaixa, valBaixa, idCaixa, codTipoPg, codContasCaixa) VALUES "
                                 "(2, 'C', 'P', '2026-03-10', '2026-03-10 23:00', 10, 1, '01', NULL), "
                                 "(2, 'C', 'P', '2026-03-10', '2026-03-11 00:01', 20, 1, '01', NULL), "
                                 "(2, 'C', 'P', '2026-03-10', '2026-03-13 18:00', 40, 1, '01', NULL), "
                                 "(3, 'C', 'P', '2026-03-10', '2026-03-10 08:00', 80, 1, '01', NULL)"_s}));
  }
  void cleanupTestCase() { f.Destruir(); }
  void init() { f.Abrir(); }
  void cleanup() { f.Fechar(); }

  void prazo_data()
  {
    QTest::addColumn<QString>("dias");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("missing") << QString() << 0 << u"Em Dia:90|Atrasados:60"_s;
    QTest::newRow("not a number") << u"x"_s << 0 << u"Em Dia:90|Atrasados:60"_s;
    QTest::newRow("3 days") << u"3"_s << 3 << u"Em Dia:150|Atrasados:0"_s;
  }
  void prazo()
  {
    QFETCH(QString, dias);
    QFETCH(int, n);
    QVERIFY(Executar(f.fOutra, u"DELETE FROM configuracoes WHERE grupo = 'contas' AND chave = 'DiasAtrazo'"_s));
    QVERIFY(f.fOutra.commit());
    if (!dias.isEmpty())
      SetConfig(u"contas"_s, u"DiasAtrazo"_s, dias, f.fOutra, true);
    DialogosRoteiro::Guarda op;
    auto *t = f.Tela<TrptRecebimentoDiaAtrazado>(u"TrptRecebimentoDiaAtrazado"_s);
    QVERIFY(t);
    QCOMPARE(t->nDiaAtraso, n);
    QCOMPARE(t->lblAtraso->text(), u"Desconsiderar atrasos de "_s + QString::number(n) + u" Dias"_s);
    QTEST(FatiasGP(t), "esperado");
    QCOMPARE(t->Series1->slices().first()->color(), QColor(Qt::green));
    QCOMPARE(t->Series1->slices().last()->color(), QColor(Qt::red));
    if (n == 0) {
      f.fTelas.Foto(u"recebimento_dia_atrasado"_s);
      // One city: its customer's accounts alone; "Limpar" gives them all back.
      ApoioRelatoriosVendas::Escolher(t->BitBtn1, u"Cidade"_s, u"CIDADE UM"_s);
      QCOMPARE(t->nCodCidade, 9000001);
      QCOMPARE(t->edtCidades->text(), u"CIDADE UM-AA"_s);
      QCOMPARE(FatiasGP(t), u"Em Dia:10|Atrasados:60"_s);
      QTest::mouseClick(t->btnLimpar, Qt::LeftButton);
      QCOMPARE(t->nCodCidade, 0);
      QCOMPARE(FatiasGP(t), u"Em Dia:90|Atrasados:60"_s);
    }
    QCOMPARE(op->Chamadas(u"Mensagem"_s).size(), 0);
    QCOMPARE(QApplication::overrideCursor(), nullptr);
  }
};
VZ_TEST(TestRecebimentoDiaAtrazado)

// Customers per accountant: the persons each accountant serves, against every person of the
// register (those without an accountant too); the monthly filter on both.
class TestClienteporContador : public QObject
{
  Q_OBJECT
  ApoioRelatoriosVendas f;

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Criar();
    // Accountants 2 (three clients, one monthly) and 3 (one monthly client); person 9 has none.
    // With person 1 the register holds 9 persons, 3 of them monthly.
    QVERIFY(f.Gravar(ApoioRelatoriosVendas::Limpar() +
                     QStringList{u"UPDATE pessoas SET mensalista = 'N'"_s,
                                 u"INSERT INTO pessoas (idPessoa, razaoSocial, tpCredenciada, mensalista) VALUES "
                                 "(2, 'CONTAB ALFA', 'S', 'N'), (3, 'CONTAB BETA', 'S', 'S')"_s,
                                 u"INSERT INTO pessoas (idPessoa, razaoSocial, idContador, mensalista) VALUES "
                                 "(4, 'C4', 2, 'S'), (5, 'C5', 2, 'N'), (6, 'C6', 2, 'N'), (7, 'C7', 3, 'S'), (8, 'C8', 3, 'N'), "
                                 "(9, 'C9', NULL, 'N')"_s}));
  }
  void cleanupTestCase() { f.Destruir(); }
  void init() { f.Abrir(); }
  void cleanup() { f.Fechar(); }

  void contadores()
  {
    DialogosRoteiro::Guarda op;
    auto *t = f.Tela<TrptClienteporContador>(u"TrptClienteporContador"_s);
    QVERIFY(t);
    QCOMPARE(FatiasGP(t), u"CONTAB ALFA:3|CONTAB BETA:2|Outros:4"_s);
    t->rgMensalista->SetItemIndex(1);
    QCOMPARE(FatiasGP(t), u"CONTAB ALFA:1|CONTAB BETA:1|Outros:1"_s);
    t->rgMensalista->SetItemIndex(0);
    const QStringList ofertas = ApoioRelatoriosVendas::Escolher(t->btnContador, u"Razão Social"_s, u"CONTAB BETA"_s);
    QCOMPARE(ofertas, (QStringList{u"CONTAB ALFA"_s, u"CONTAB BETA"_s}));
    QCOMPARE(t->nIdContador, 3);
    QCOMPARE(t->edtContador->text(), u"CONTAB BETA"_s);
    // One accountant: its slice, and everyone else of the register in "Outros".
    QCOMPARE(FatiasGP(t), u"CONTAB BETA:2|Outros:7"_s);
    f.fTelas.Foto(u"clientes_por_contador"_s);
    // Giving up the list leaves the choice as it was.
    ApoioRelatoriosVendas::Escolher(t->btnContador, u"Razão Social"_s, u"NINGUEM"_s);
    QCOMPARE(t->nIdContador, 3);
    t->close();
    ApoioTelas::Processar();
    // Opened again: every accountant.
    t = f.Tela<TrptClienteporContador>(u"TrptClienteporContador"_s);
    QCOMPARE(t->nIdContador, 0);
    QCOMPARE(t->edtContador->text(), u"TODOS"_s);
    QCOMPARE(FatiasGP(t), u"CONTAB ALFA:3|CONTAB BETA:2|Outros:4"_s);
    QCOMPARE(op->Chamadas(u"Mensagem"_s).size(), 0);
  }
};
VZ_TEST(TestClienteporContador)

// Sales per attendant: finished sales of the period per sale seller, or per item seller (without
// cancelled items) when commissions go by item; the city of the sale's customer.
class TestVendasporVendedor : public QObject
{
  Q_OBJECT
  ApoioRelatoriosVendas f;

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Criar();
    // Sale 50 (seller ANA, customer in CIDADE UM): item of BRUNO 30, item of ANA 20, cancelled item
    // of BRUNO 100. Sale 51 (BRUNO, customer elsewhere) 15. Open sale 52 and April's sale 53 do not count.
    QVERIFY(f.Gravar(ApoioRelatoriosVendas::Limpar() +
                     QStringList{CidadesGP(),
                                 u"INSERT INTO pessoas (idPessoa, razaoSocial, tpCliente, codCidade) VALUES (2, 'ANA', 'N', NULL), "
                                 "(3, 'BRUNO', 'N', NULL), (4, 'CLIENTE SP', 'S', '9000001'), (5, 'CLIENTE RO', 'S', '9000002')"_s,
                                 u"INSERT INTO produtos (idProduto, nome, un, status) VALUES (1, 'AGUA', 'UN', 'A')"_s,
                                 u"INSERT INTO vendas (idVenda, idCliente, idVendedor, status, dtVenda, vTotal) VALUES "
                                 "(50, 4, 2, 'F', '2026-03-03', 50), (51, 5, 3, 'F', '2026-03-04', 15), "
                                 "(52, 4, 2, 'A', '2026-03-04', 70), (53, 4, 2, 'F', '2026-04-01', 90)"_s,
                                 u"INSERT INTO itens_vendas (idVenda, idItem, idProduto, nome, qtde, vTotal, idVendedor, cancelado) VALUES "
                                 "(50, 1, 1, 'AGUA', 1, 30, 3, 'N'), (50, 2, 1, 'AGUA', 1, 20, 2, 'N'), (50, 3, 1, 'AGUA', 1, 100, 3, 'S'), "
                                 "(51, 1, 1, 'AGUA', 1, 15, 3, 'N'), (52, 1, 1, 'AGUA', 1, 70, 2, 'N'), (53, 1, 1, 'AGUA', 1, 90, 2, 'N')"_s}));
  }
  void cleanupTestCase() { f.Destruir(); }
  void init() { f.Abrir(); }
  void cleanup() { f.Fechar(); }

  void modo_data() { f.LinhasModoComissao(1); }
  void modo()
  {
    QFETCH(QString, valor);
    QFETCH(bool, doItem);
    f.Config(u"TipoComissao"_s, valor);
    DialogosRoteiro::Guarda op;
    auto *t = f.Tela<TrptVendasporVendedor>(u"TrptVendasporVendedor"_s);
    QVERIFY(t);
    QCOMPARE(t->windowTitle(), u"Percentual de vendas por vendedor"_s);
    QCOMPARE(t->DBChart1->chart()->title(), u"Percentual de vendas por vendedor"_s);
    QCOMPARE(t->PorItem(), doItem);
    QCOMPARE(FatiasGP(t), doItem ? u"BRUNO:45|ANA:20|Outros:0"_s : u"ANA:50|BRUNO:15|Outros:0"_s);
    QCOMPARE(op->Chamadas(u"Mensagem"_s).size(), 0);
  }

  // The customer's city; "Limpar" and reopening give every city back; printing asks first.
  void cidade()
  {
    f.Config(u"TipoComissao"_s, u"2"_s);
    DialogosRoteiro::Guarda op;
    auto *t = f.Tela<TrptVendasporVendedor>(u"TrptVendasporVendedor"_s);
    ApoioRelatoriosVendas::Escolher(t->btnCidades, u"Cidade"_s, u"CIDADE DOIS"_s);
    QCOMPARE(t->edtCidades->text(), u"CIDADE DOIS-AB"_s);
    QCOMPARE(FatiasGP(t), u"BRUNO:15|Outros:0"_s);
    f.fTelas.Foto(u"vendas_por_vendedor"_s);
    QTest::mouseClick(t->btnLimpar, Qt::LeftButton);
    QCOMPARE(t->edtCidades->text(), u"Todos"_s);
    QCOMPARE(FatiasGP(t), u"BRUNO:45|ANA:20|Outros:0"_s);
    ApoioRelatoriosVendas::Escolher(t->btnCidades, u"Cidade"_s, u"CIDADE DOIS"_s);
    op->Responder(IDYES);
    QTest::mouseClick(t->BtnPrint, Qt::LeftButton);
    QCOMPARE(op->Ultima().texto, u"Deseja Imprimir o Gráfico"_s);
    QCOMPARE(f.fVis->chamadas.size(), 1);
    t->close();
    ApoioTelas::Processar();
    t = f.Tela<TrptVendasporVendedor>(u"TrptVendasporVendedor"_s);
    QCOMPARE(t->nCodCidade, 0);
    QCOMPARE(t->edtCidades->text(), u"TODOS"_s);
    QCOMPARE(FatiasGP(t), u"BRUNO:45|ANA:20|Outros:0"_s);
  }
};
VZ_TEST(TestVendasporVendedor)

#include "tst_GraficosPizza.moc"
