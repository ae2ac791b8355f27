#include "ApoioCaixas.h"
#include "accounts/screens/UfrmTransferencia.h"
#include "accounts/screens/UlstLivroCaixa.h"
#include "core/Clock.h"
#include "finance/Financeiro.h"
#include "platform/report/Exportacao.h"
#include "support/LeituraXlsx.h"
#include "support/VisualizadorArquivos.h"

#include <QTemporaryDir>

using vztest::TestDb;
using namespace apoiocadastros;
using namespace apoiocaixas;

// The cash book: the operator's boxes (one or all of them), the totals with transfers, the
// printed movement, the rows typed by hand, and the transfer between two boxes.
class TestLivroCaixa : public QObject
{
  Q_OBJECT
  TestDb fDb;
  ApoioTelas fTelas;
  QSqlDatabase fOutra;
  QDateTime fHoje;

  TlstLivroCaixa *Lista()
  {
    auto *l = qobject_cast<TlstLivroCaixa *>(AbrirTela(u"TlstLivroCaixa"_s));
    ApoioTelas::Processar();
    return l;
  }
  TfchLivroCaixa *Ficha() { return qobject_cast<TfchLivroCaixa *>(fTelas.Mdi().FindForm(u"TfchLivroCaixa"_s)); }
  static QString Totais(TlstLivroCaixa *l)
  {
    return QStringList{l->edtSaldoAnterior->text(), l->edtCredito->text(), l->edtDebito->text(), l->edtSaldoGeral->text()}
        .join(u" | "_s);
  }
  static void Escolher(TComboBoxEx2 *cb, const QString &inicio)
  {
    for (int i = 0; i < cb->count(); ++i)
      if (cb->itemText(i).startsWith(inicio)) {
        cb->setCurrentIndex(i);
        return;
      }
    QFAIL(qPrintable(u"no item "_s + inicio));
  }
  // The transfer dialog filled as the operator does; the contas come as the lookup leaves them.
  static void Preencher(TfrmTransferencia *d, const QString &origem, const QString &destino, const QString &valor)
  {
    if (!origem.isEmpty())
      Escolher(d->cbCaixaOrigem, origem);
    d->edtContaOrigem->setText(u"[3.02] TRANSF SAIDA"_s);
    if (!destino.isEmpty())
      Escolher(d->cbCaixaDestino, destino);
    d->edtContaDestino->setText(u"[3.01] TRANSF ENTRADA"_s);
    Escolher(d->cbTipoPg, u"[01]"_s);
    Digitar(d->edtValor, valor);
  }
  // Opens the transfer from the list, fills it, presses "Ok e Sair" and leaves with "Sair" when
  // it is still open.
  void Transferir(TlstLivroCaixa *l, const QString &origem, const QString &destino, const QString &valor)
  {
    QuandoModal<TfrmTransferencia>(
        [&](TfrmTransferencia *d) {
          Preencher(d, origem, destino, valor);
          d->grab().save(QDir(vztest::ArtifactDir()).filePath(u"livrocaixa_TfrmTransferencia.png"_s));
          QTest::mouseClick(d->BtnOk, Qt::LeftButton);
          if (d->isVisible())
            QTest::mouseClick(d->BtnSair, Qt::LeftButton);
        },
        [&] { l->btnTransferencia->click(); });
    ApoioTelas::Processar();
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fTelas.Criar(fDb);
    fOutra = AbrirConexao(fDb.Parametros());
    TControleCaixa::ResetInstanceForTests();
  }
  void cleanupTestCase()
  {
    fTelas.Destruir();
    FecharConexao(fOutra);
    TControleCaixa::ResetInstanceForTests();
    VisualizadorArquivos::Desinstalar();
  }
  void init()
  {
    Preparar(fOutra);
    IdOperadorLogado = u"1"_s;
    NomeOperadorLogado = u"admin"_s;
    fHoje = QDateTime(vz::Today(), QTime(10, 0));
    fTelas.AbrirJanela();
  }
  void cleanup()
  {
    Executar(fOutra, u"DROP TRIGGER IF EXISTS falha_suprimento"_s);
    fTelas.FecharJanela();
    DialogosRoteiro::Desinstalar();
  }

  void caixasDoOperador()
  {
    Livro(fOutra, 2, u"C"_s, u"30"_s, u"VENDA PDV"_s, fHoje);
    Livro(fOutra, 5, u"D"_s, u"10"_s, u"TARIFA BANCO"_s, fHoje);
    Livro(fOutra, 1, u"C"_s, u"99"_s, u"OUTRO CAIXA"_s, fHoje);
    const QString paginas = QDir(vztest::ArtifactDir()).filePath(u"livrocaixa_TrptMovimentacaoCaixa"_s);
    QDir().mkpath(paginas);
    auto &vis = VisualizadorArquivos::Instalar(paginas);
    TlstLivroCaixa *l = Lista();
    QVERIFY(l);
    QVERIFY2(l->cbCaixa->itemText(0).startsWith(u"[2, 5]"_s), qPrintable(l->cbCaixa->itemText(0)));
    QCOMPARE(l->FDQMestre->RecordCount(), 2);
    QCOMPARE(Totais(l), u"0,00 | 30,00 | 10,00 | 20,00"_s);
    fTelas.Foto(u"livrocaixa_TlstLivroCaixa"_s);
    l->BtnPrint->click();
    QCOMPARE(vis.chamadas.size(), 1);
    QString impresso = vis.chamadas[0].textos.join(u'\n');
    QVERIFY(impresso.contains(u"VENDA PDV"_s));
    QVERIFY(impresso.contains(u"TARIFA BANCO"_s));
    QVERIFY(!impresso.contains(u"OUTRO CAIXA"_s));
    QVERIFY(impresso.contains(u"R$30,00"_s));
    QVERIFY(impresso.contains(u"Movimentação do Caixa"_s));
    // Box 5 alone narrows the list, the totals and the print.
    Escolher(l->cbCaixa, u"[5]"_s);
    ApoioTelas::Processar();
    QCOMPARE(l->FDQMestre->RecordCount(), 1);
    QCOMPARE(Totais(l), u"0,00 | 0,00 | 10,00 | -10,00"_s);
    l->BtnPrint->click();
    QCOMPARE(vis.chamadas.size(), 2);
    impresso = vis.chamadas[1].textos.join(u'\n');
    QVERIFY(impresso.contains(u"TARIFA BANCO"_s));
    QVERIFY(!impresso.contains(u"VENDA PDV"_s));
    VisualizadorArquivos::Desinstalar();
  }

  // The printed movement saved from the preview as a spreadsheet and read back by an outside
  // reader: every amount under its own header as a number, the empty one left empty, the dates as
  // dates, each total under its label.
  void planilhaDoMovimento()
  {
    Livro(fOutra, 2, u"C"_s, u"30"_s, u"VENDA PDV"_s, fHoje);
    Livro(fOutra, 5, u"D"_s, u"10"_s, u"TARIFA BANCO"_s, fHoje);
    TlstLivroCaixa *l = Lista();
    QVERIFY(l);
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(u"movimento.xlsx"_s);
    // The preview saves what it shows in the format of the chosen file.
    auto &vis = VisualizadorArquivos::Instalar();
    vis.AoVisualizar = [&arquivo](TRelatorio &r) { Exportar(r, TFormatoExportacao::Excel, arquivo); };
    DialogosRoteiro::Guarda op;
    QTest::mouseClick(l->BtnPrint, Qt::LeftButton);
    VisualizadorArquivos::Desinstalar();
    bool ausente = false;
    const QList<QStringList> c = vztest::LerXlsxOpenpyxl(arquivo, &ausente);
    if (ausente)
      QSKIP("reader not installed (python3-openpyxl)");
    const auto linha = [&c](const QString &texto) {
      for (const QStringList &l : c)
        if (l.contains(texto))
          return l;
      return QStringList();
    };
    const QStringList cab = linha(u"s:Dt. Lançamento"_s);
    QVERIFY2(!cab.isEmpty(), qPrintable(op->Textos({u"Mensagem"_s}).join(u" / "_s)));
    const auto coluna = [&cab](const QString &t) { return cab.indexOf(u"s:"_s + t); };
    const QString real = u"|\"R$\"#,##0.00"_s;
    const QStringList venda = linha(u"s:VENDA PDV"_s), tarifa = linha(u"s:TARIFA BANCO"_s);
    QCOMPARE(venda.indexOf(u"s:VENDA PDV"_s), coluna(u"Histórico"_s));
    QCOMPARE(venda.value(coluna(u"Crédito"_s)), u"n:30"_s + real);
    QCOMPARE(venda.value(coluna(u"Débito"_s)), QString());
    QCOMPARE(tarifa.value(coluna(u"Crédito"_s)), QString());
    QCOMPARE(tarifa.value(coluna(u"Débito"_s)), u"n:10"_s + real);
    QCOMPARE(venda.value(coluna(u"Dt. Lançamento"_s)), u"d:"_s + fHoje.toString(Qt::ISODate) + u"|dd/mm/yyyy"_s);
    const qsizetype totais = c.indexOf(linha(u"s:Totais:"_s));
    QVERIFY(totais > 0 && totais + 1 < c.size());
    const QStringList rotulos = c.at(totais), valores = c.at(totais + 1);
    QCOMPARE(valores.value(rotulos.indexOf(u"s:Créditos:"_s)), u"n:30|#,##0.00"_s);
    QCOMPARE(valores.value(rotulos.indexOf(u"s:Débitos:"_s)), u"n:10|#,##0.00"_s);
    QCOMPARE(valores.value(rotulos.indexOf(u"s:Saldo Anterior:"_s)), u"n:0|#,##0.00"_s);
    QCOMPARE(valores.value(rotulos.indexOf(u"s:Saldo Atual:"_s)), u"n:20|#,##0.00"_s);
  }

  void ontemVaiParaSaldoAnterior()
  {
    Livro(fOutra, 2, u"C"_s, u"40"_s, u"ONTEM"_s, fHoje.addDays(-1));
    Livro(fOutra, 2, u"C"_s, u"5"_s, u"HOJE"_s, fHoje);
    TlstLivroCaixa *l = Lista();
    QVERIFY(l);
    l->edtInicio->SetDate(QDateTime(vz::Today(), QTime(0, 0)));
    QTest::mouseClick(l->btnFiltrar, Qt::LeftButton);
    QCOMPARE(l->FDQMestre->RecordCount(), 1);
    QCOMPARE(Totais(l), u"40,00 | 5,00 | 0,00 | 45,00"_s);
  }

  void transferenciaEntreOsCaixas()
  {
    Livro(fOutra, 2, u"C"_s, u"200"_s, u"VENDA"_s, fHoje);
    TlstLivroCaixa *l = Lista();
    QVERIFY(l);
    const QString antes = Totais(l);
    QCOMPARE(antes, u"0,00 | 200,00 | 0,00 | 200,00"_s);
    DialogosRoteiro::Guarda op;
    op->Responder(IDYES);
    Transferir(l, u"[2]"_s, u"[5]"_s, u"100,00"_s);
    QVERIFY2(!op->Chamadas(u"Mensagem"_s).isEmpty(), "no message");
    QVERIFY2(op->Chamadas(u"Mensagem"_s).first().texto.startsWith(u"Esta opção irá transferir R$ 100,00\rORIGEM:  CAIXA PDV\rDESTINO: BANCO"_s),
             qPrintable(op->Textos({u"Mensagem"_s}).join(u" / "_s)));
    QCOMPARE(Totais(l), u"0,00 | 300,00 | 100,00 | 200,00"_s);
    QCOMPARE(l->FDQMestre->RecordCount(), 3);
    QCOMPARE(Linhas(fOutra, u"SELECT tipo, valor, idCaixa, codContasCaixa, codTipoPg, historico FROM livro_caixa "
                            "WHERE historico <> 'VENDA' ORDER BY tipo"_s),
             u"C:100:5:3.01:01:Suprimento vindo de CAIXA PDV|D:100:2:3.02:01:Sangria para BANCO"_s);
    // Without transfers neither row counts.
    const QDateTime ini(vz::Today().addDays(-1), QTime(0, 0)), fim(vz::Today().addDays(1), QTime(0, 0));
    QCOMPARE(GetTotalCreditosPeriodo(u"2, 5"_s, QString(), ini, fim, false, fOutra).ToString(), u"200"_s);
    QCOMPARE(GetTotalDebitosPeriodo(u"2, 5"_s, QString(), ini, fim, false, fOutra).ToString(), u"0"_s);
    QCOMPARE(TrabalhoAberto(fTelas.DM().FDConnection()), u"0"_s);
  }

  void recusasDaTransferencia_data()
  {
    QTest::addColumn<QString>("origem");
    QTest::addColumn<QString>("destino");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("no origin") << "" << "[5]" << "10" << "Selecione um caixa de Origem";
    QTest::newRow("equal boxes before the amount") << "[2]" << "[2]" << "0" << "O caixa de Origem e Destino devem ser diferentes.";
    QTest::newRow("one million") << "[2]" << "[5]" << "1000000,00" << "O valor transferido deve ser menor que 999.999,99";
    QTest::newRow("zero") << "[2]" << "[5]" << "0" << "O valor transferido deve ser maior que zero.";
    QTest::newRow("999999,99 reaches the question") << "[2]" << "[5]" << "999999,99"
                                                    << "Esta opção irá transferir R$ 999.999,99\rORIGEM:  CAIXA PDV\rDESTINO: BANCO\r\rdeseja continuar?";
  }
  void recusasDaTransferencia()
  {
    QFETCH(QString, origem);
    QFETCH(QString, destino);
    QFETCH(QString, valor);
    QFETCH(QString, mensagem);
    TlstLivroCaixa *l = Lista();
    QVERIFY(l);
    DialogosRoteiro::Guarda op;
    op->Responder(IDNO);
    Transferir(l, origem, destino, valor);
    QVERIFY2(!op->Chamadas(u"Mensagem"_s).isEmpty(), "no message");
    QCOMPARE(op->Chamadas(u"Mensagem"_s).first().texto, mensagem);
    QCOMPARE(op->Chamadas(u"Mensagem"_s).first().titulo, u"Transferência"_s);
    QCOMPARE(Linhas(fOutra, u"SELECT COUNT(*) FROM livro_caixa"_s), u"0"_s);
  }

  void destinoFechadoNaoGrava()
  {
    Executar(fOutra, u"REPLACE INTO configuracoes (grupo, chave, valor) VALUES ('INFOGERAL', 'CONTROLEDOCAIXA', 'True')"_s);
    Executar(fOutra, u"INSERT INTO entrada_operadores (idEntradaOperador, idCaixa, idOprAbertura, dtHrEntrada) "
                     "VALUES (getId('entrada_operadores'), 2, 1, '2020-01-01 08:00:00')"_s);
    fOutra.commit();
    TlstLivroCaixa *l = Lista();
    QVERIFY(l);
    DialogosRoteiro::Guarda op;
    op->Responder(IDYES);
    Transferir(l, u"[2]"_s, u"[5]"_s, u"50"_s);
    QVERIFY2(op->Ultima().texto.contains(u"está fechado"_s), qPrintable(op->Ultima().texto));
    QCOMPARE(Linhas(fOutra, u"SELECT COUNT(*) FROM livro_caixa"_s), u"0"_s);
  }

  void falhaNaSegundaLinhaNaoDeixaNenhuma()
  {
    Executar(fOutra, u"CREATE TRIGGER falha_suprimento BEFORE INSERT ON livro_caixa FOR EACH ROW "
                     "BEGIN IF NEW.tipo = 'C' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'suprimento recusado'; "
                     "END IF; END"_s);
    fOutra.commit();
    TlstLivroCaixa *l = Lista();
    QVERIFY(l);
    DialogosRoteiro::Guarda op;
    op->Responder(IDYES);
    Transferir(l, u"[2]"_s, u"[5]"_s, u"50"_s);
    QVERIFY2(op->Ultima().texto.contains(u"suprimento recusado"_s), qPrintable(op->Ultima().texto));
    QCOMPARE(Linhas(fOutra, u"SELECT COUNT(*) FROM livro_caixa"_s), u"0"_s);
    QCOMPARE(TrabalhoAberto(fTelas.DM().FDConnection()), u"0"_s);
  }

  void lancamentoManual_data()
  {
    QTest::addColumn<QString>("valor");
    QTest::addColumn<int>("dias"); // launch date relative to today
    QTest::addColumn<int>("resposta");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("gravado");
    QTest::newRow("negative debit saves") << "-10,00" << 0 << int(IDNO) << "" << "C:10:2:2.01:01:AJUSTE";
    QTest::newRow("zero refused") << "0,00" << 0 << int(IDNO) << "Informe o valor da operação." << "";
    QTest::newRow("another day, No") << "15,00" << -2 << int(IDNO) << "A data de lançamento da conta (" << "";
    QTest::newRow("another day, Yes") << "15,00" << -2 << int(IDYES) << "A data de lançamento da conta ("
                                      << "D:15:2:2.01:01:AJUSTE";
  }
  void lancamentoManual()
  {
    QFETCH(QString, valor);
    QFETCH(int, dias);
    QFETCH(int, resposta);
    QFETCH(QString, mensagem);
    QFETCH(QString, gravado);
    TlstLivroCaixa *l = Lista();
    QVERIFY(l);
    DialogosRoteiro::Guarda op;
    QTest::mouseClick(l->BtnAdd, Qt::LeftButton);
    ApoioTelas::Processar();
    TfchLivroCaixa *f = Ficha();
    QVERIFY(f);
    f->rgTipo->SetIndexByValue(u"D"_s);
    f->edtContaCaixa->setText(u"[2.01] DESPESAS"_s);
    Escolher(f->cbCaixa, u"[2]"_s);
    f->edtDtLancamento->SetDate(QDateTime(vz::Today().addDays(dias), QTime(9, 0)));
    Digitar(f->Editor(u"valor"_s), valor);
    Digitar(f->Editor(u"historico"_s), u"ajuste"_s);
    fTelas.Foto(u"livrocaixa_TfchLivroCaixa"_s);
    op->Responder(resposta);
    op->Responder(IDNO); // another record?
    QTest::mouseClick(f->BtnOk, Qt::LeftButton);
    ApoioTelas::Processar();
    if (!mensagem.isEmpty())
      QVERIFY2(op->Chamadas(u"Mensagem"_s).first().texto.startsWith(mensagem), qPrintable(op->Chamadas(u"Mensagem"_s).first().texto));
    if (!mensagem.isEmpty() && dias != 0 && resposta == IDYES)
      QVERIFY(op->Chamadas(u"Mensagem"_s).first().texto.endsWith(u")\rDeseja continuar?"_s));
    QVERIFY2(Linhas(fOutra, u"SELECT tipo, valor, idCaixa, codContasCaixa, codTipoPg, historico FROM livro_caixa"_s) == gravado,
             qPrintable(op->Textos({u"Mensagem"_s}).join(u" / "_s)));
    QCOMPARE(bool(Ficha()), gravado.isEmpty());
    if (!gravado.isEmpty())
      QCOMPARE(Linhas(fOutra, u"SELECT caixa FROM livro_caixa"_s), u"1"_s);
  }

  void leituraSoQuandoZero()
  {
    Livro(fOutra, 2, u"D"_s, u"1"_s, u"AGUA"_s, fHoje, u"2.01"_s, u"120.5"_s);
    Livro(fOutra, 2, u"D"_s, u"1"_s, u"AGUA"_s, fHoje, u"2.01"_s, u"87"_s);
    TlstLivroCaixa *l = Lista();
    QVERIFY(l);
    DialogosRoteiro::Guarda op;
    QTest::mouseClick(l->BtnAdd, Qt::LeftButton);
    ApoioTelas::Processar();
    TfchLivroCaixa *f = Ficha();
    QVERIFY(f);
    f->rgTipo->SetIndexByValue(u"D"_s);
    TDBEditEx *leitura = f->Editor(u"leitura"_s);
    auto escolher = [&] {
      ResponderBusca(u"2.01"_s, true, [&] { QTest::mouseClick(f->btnContaCaixa, Qt::LeftButton); });
      ApoioTelas::Processar();
      f->window()->activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(f->window()));
    };
    escolher();
    QCOMPARE(f->edtContaCaixa->text(), u"[2.01] DESPESAS"_s);
    QCOMPARE(f->Dados()->FieldByName(u"leitura"_s).AsCurrency().ToString(), u"120.5"_s);
    Digitar(leitura, u"130"_s);
    f->BtnCancel->setFocus();
    ApoioTelas::Processar();
    escolher();
    QCOMPARE(f->Dados()->FieldByName(u"leitura"_s).AsCurrency().ToString(), u"130"_s);
  }

  void semCaixaVinculado()
  {
    Livro(fOutra, 2, u"C"_s, u"30"_s, u"VENDA PDV"_s, fHoje);
    IdOperadorLogado = u"9"_s;
    TlstLivroCaixa *l = Lista();
    QVERIFY(l);
    QCOMPARE(l->cbCaixa->count(), 0);
    QCOMPARE(l->FDQMestre->RecordCount(), 0);
    QCOMPARE(Totais(l), u"0,00 | 0,00 | 0,00 | 0,00"_s);
    DialogosRoteiro::Guarda op;
    l->BtnLocalizar->click();
    QCOMPARE(op->Ultima().texto, u"Selecione um caixa"_s);
    op->Limpar();
    l->BtnPrint->click();
    QCOMPARE(op->Ultima().texto, u"Selecione um caixa"_s);
  }
};
VZ_TEST(TestLivroCaixa)

#include "tst_LivroCaixa.moc"
