#include "foundation/OperadorLogado.h"
#include "registers/screens/UfchMarcas.h"
#include "registers/screens/UlstMarcas.h"
#include "foundation/screens/UlstAuxiliar.h"
#include "support/ApoioDados.h"
#include "support/ApoioTelas.h"
#include "support/DialogosRoteiro.h"
#include "support/VisualizadorArquivos.h"

#include <QHeaderView>
#include <QPointer>
#include <QApplication>
#include <QTest>
#include <QTimer>

using vztest::TestDb;

namespace {

// The brands list with a search through the list base's routine.
class TlstMarcasBusca : public TlstMarcas
{
  Q_OBJECT
public:
  using TlstMarcas::TlstMarcas;
  bool Buscar()
  {
    return BuscarRegistro({QStringLiteral("SELECT idMarca AS ID, descricao AS `Descrição`"), QStringLiteral("FROM marcas"),
                           QStringLiteral("WHERE idMarca LIKE '%%' OR descricao LIKE '%%'"),
                           QStringLiteral("ORDER BY idMarca")});
  }
};

} // namespace

// The brands register on the list and record bases: keys, buttons, questions, saving against a
// second station, and the operator's grid layout.
class TestCadastroMarcas : public QObject
{
  Q_OBJECT
  TestDb fDb;
  ApoioTelas fTelas;
  QSqlDatabase fOutra; // a second station

  TlstMarcas *AbrirLista()
  {
    auto *l = qobject_cast<TlstMarcas *>(fTelas.Mdi().CriaForm<TlstMarcas>());
    ApoioTelas::Processar();
    return l;
  }
  TfchMarcas *Ficha() { return qobject_cast<TfchMarcas *>(fTelas.Mdi().FindForm(QStringLiteral("TfchMarcas"))); }
  QString Marcas() { return Linhas(fOutra, QStringLiteral("SELECT idMarca, descricao FROM marcas ORDER BY idMarca")); }
  static void Tecla(QWidget *w, Qt::Key k)
  {
    w->setFocus();
    QTest::keyClick(w, k);
    ApoioTelas::Processar();
  }
  // Types into a record-form editor the way the operator does.
  static void Digitar(TDBEditEx *ed, const QString &texto)
  {
    ed->setFocus();
    ed->selectAll();
    QTest::keyClicks(ed, texto);
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fTelas.Criar(fDb);
    fOutra = AbrirConexao(fDb.Parametros());
    IdOperadorLogado = QStringLiteral("1");
  }
  void cleanupTestCase()
  {
    fTelas.Destruir();
    FecharConexao(fOutra);
  }
  void init()
  {
    Executar(fOutra, QStringLiteral("DELETE FROM config_form"));
    Executar(fOutra, QStringLiteral("DELETE FROM marcas"));
    Executar(fOutra, QStringLiteral("INSERT INTO marcas (idMarca, descricao) VALUES (1, 'ACME'), (2, 'BRAVO')"));
    fOutra.commit();
    fTelas.AbrirJanela();
  }
  void cleanup()
  {
    fTelas.FecharJanela();
    fTelas.DM().zqMarcas->Close();
    DialogosRoteiro::Desinstalar();
  }

  void listaAbertaNaoPrendeLeitura()
  {
    TlstMarcas *lista = AbrirLista();
    QVERIFY(lista);
    QCOMPARE(lista->cxGrid1DBTableView1->model()->rowCount(), 2);
    // The list read its rows and the operator's layout; nothing of that stays open on the session.
    QCOMPARE(TransacaoAberta(fTelas.DM().FDConnection()), QStringLiteral("0"));
  }

  void imprimeAGradeComoEstaNaTela()
  {
    TlstMarcas *lista = AbrirLista();
    QVERIFY(lista);
    VisualizadorArquivos &prev = VisualizadorArquivos::Instalar();
    lista->BtnPrint->click();
    const QList<VisualizadorArquivos::Chamada> chamadas = prev.chamadas;
    VisualizadorArquivos::Desinstalar();
    QCOMPARE(chamadas.size(), 1);
    const QStringList textos = chamadas.first().textos;
    QVERIFY2(textos.contains(lista->windowTitle()), qPrintable(textos.join(u'|')));
    QVERIFY(textos.contains(QStringLiteral("ACME")));
    QVERIFY(textos.contains(QStringLiteral("BRAVO")));
  }

  void teclasAbremFichaESaem()
  {
    DialogosRoteiro::Guarda op;
    TlstMarcas *lista = AbrirLista();
    QVERIFY(lista);
    QCOMPARE(fTelas.DM().zqMarcas->RecordCount(), 2);
    // The brands list searches: "Buscar" is shown.
    QVERIFY(!lista->BtnLocalizar->isHidden());

    Tecla(lista->cxGrid1DBTableView1, Qt::Key_Insert);
    QVERIFY(Ficha());
    QCOMPARE(fTelas.DM().zqMarcas->State(), TDataSetState::dsInsert);
    fTelas.Foto(QStringLiteral("marcas_ficha_nova"));
    Tecla(Ficha()->edtDescricao, Qt::Key_Escape); // a new row: no question
    QVERIFY(!Ficha());
    QCOMPARE(fTelas.DM().zqMarcas->RecordCount(), 2);

    lista->cxGrid1DBTableView1->selectRow(0);
    Tecla(lista->cxGrid1DBTableView1, Qt::Key_F2);
    QVERIFY(Ficha());
    QCOMPARE(Ficha()->DBENumReg->text(), QStringLiteral("1"));
    QCOMPARE(Ficha()->edtDescricao->text(), QStringLiteral("ACME"));
    fTelas.Foto(QStringLiteral("marcas_ficha"));
    op->Responder(IDYES);
    Tecla(Ficha()->edtDescricao, Qt::Key_Escape);
    QVERIFY(!Ficha());
    QCOMPARE(op->Ultima().texto, QStringLiteral("Deseja sair sem salvar as alterações?"));

    fTelas.Foto(QStringLiteral("marcas_lista"));
    QPointer<TlstMarcas> vigia(lista);
    Tecla(lista->cxGrid1DBTableView1, Qt::Key_Escape);
    QVERIFY(!vigia);
    QCOMPARE(Marcas(), QStringLiteral("1:ACME|2:BRAVO"));
  }

  void apagarSoNaGrade()
  {
    DialogosRoteiro::Guarda op;
    TlstMarcas *lista = AbrirLista();
    auto *filtro = new TEditEx(lista->pnlFiltros);
    filtro->setObjectName(QStringLiteral("edtFiltro"));
    lista->pnlFiltros->layout()->addWidget(filtro);
    filtro->show();
    Tecla(filtro, Qt::Key_Delete);
    QVERIFY(op->Chamadas().isEmpty());

    lista->cxGrid1DBTableView1->selectRow(1);
    op->Responder(IDNO);
    Tecla(lista->cxGrid1DBTableView1, Qt::Key_Delete);
    QCOMPARE(op->Ultima().texto, QStringLiteral("Deseja apagar o registro atual?"));
    QCOMPARE(Marcas(), QStringLiteral("1:ACME|2:BRAVO"));
    op->Responder(IDYES);
    Tecla(lista->cxGrid1DBTableView1, Qt::Key_Delete);
    QCOMPARE(Marcas(), QStringLiteral("1:ACME"));
    QCOMPARE(fTelas.DM().zqMarcas->RecordCount(), 1);
  }

  void botoesRecusados_data()
  {
    QTest::addColumn<QString>("botao");
    QTest::addColumn<int>("tecla");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("Adicionar") << "BtnAdd" << int(Qt::Key_Insert) << "Não é possivel inserir registros";
    QTest::newRow("Editar") << "BtnEdit" << int(Qt::Key_F2) << "Não é possivel editar registros";
    QTest::newRow("Apagar") << "BtnDelete" << int(Qt::Key_Delete) << "Não é possivel Apagar registros";
  }
  void botoesRecusados()
  {
    QFETCH(QString, botao);
    QFETCH(int, tecla);
    QFETCH(QString, mensagem);
    DialogosRoteiro::Guarda op;
    TlstMarcas *lista = AbrirLista();
    // The operator may not use it: disabled, the key is refused with the message.
    lista->findChild<QPushButton *>(botao)->setEnabled(false);
    Tecla(lista->cxGrid1DBTableView1, Qt::Key(tecla));
    QCOMPARE(op->Ultima().texto, mensagem);
    QCOMPARE(op->Ultima().titulo, QStringLiteral("Erro"));
    QCOMPARE(op->Ultima().estilo, 16);
    QVERIFY(!Ficha());
    QCOMPARE(Marcas(), QStringLiteral("1:ACME|2:BRAVO"));
  }

  void editarListaVazia()
  {
    Executar(fOutra, QStringLiteral("DELETE FROM marcas"));
    fOutra.commit();
    DialogosRoteiro::Guarda op;
    TlstMarcas *lista = AbrirLista();
    Tecla(lista->cxGrid1DBTableView1, Qt::Key_F2);
    QCOMPARE(op->Ultima().texto, QStringLiteral("Não existe registro para exibir."));
    QCOMPARE(op->Ultima().titulo, QStringLiteral("Erro"));
    QVERIFY(!Ficha());
  }

  // Buscar positions the list on the picked row and leaves every row listed; typed quotes are text.
  void buscarPosicionaSemFiltrar_data()
  {
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<bool>("aceita");
    QTest::addColumn<QString>("atual");
    QTest::newRow("duas palavras") << "br vo" << true << "2";
    QTest::newRow("cancelada") << "bravo" << false << "1";
    QTest::newRow("aspas") << "' OR 1=1 --" << true << "1";
  }
  void buscarPosicionaSemFiltrar()
  {
    QFETCH(QString, digitado);
    QFETCH(bool, aceita);
    QFETCH(QString, atual);
    DialogosRoteiro::Guarda op;
    auto *lista = qobject_cast<TlstMarcasBusca *>(fTelas.Mdi().CriaForm<TlstMarcasBusca>());
    ApoioTelas::Processar();
    QVERIFY(lista);
    TDataSet *ds = fTelas.DM().zqMarcas;
    ds->First();
    int linhasBusca = -1;
    // The lookup is modal: answer it from the event loop once it is up.
    QTimer vez;
    vez.setInterval(10);
    QObject::connect(&vez, &QTimer::timeout, [&] {
      auto *busca = qobject_cast<TlstAuxiliar *>(QApplication::activeModalWidget());
      if (!busca || !busca->isVisible())
        return;
      vez.stop();
      busca->SetFiltro(digitado, false);
      linhasBusca = busca->zrqAuxiliar->RecordCount();
      // Ok on an empty list does not close it: the operator can only leave.
      busca->done(aceita && linhasBusca > 0 ? QDialog::Accepted : QDialog::Rejected);
    });
    vez.start();
    const bool achou = lista->Buscar();
    QVERIFY2(op->Chamadas().isEmpty(), qPrintable(op->Chamadas().isEmpty() ? QString() : op->Ultima().texto));
    QCOMPARE(achou, aceita && linhasBusca > 0);
    QCOMPARE(linhasBusca, digitado.startsWith(u'\'') ? 0 : 1);
    QCOMPARE(ds->FieldByName(QStringLiteral("idMarca")).AsString(), atual);
    QCOMPARE(ds->RecordCount(), 2);
    lista->close();
  }

  void salvarNovoPerguntaOutro()
  {
    DialogosRoteiro::Guarda op;
    TlstMarcas *lista = AbrirLista();
    lista->BtnAdd->click();
    ApoioTelas::Processar();
    TfchMarcas *ficha = Ficha();
    QVERIFY(ficha);
    // Nothing typed: the description is missing and nothing is written.
    Tecla(ficha->edtDescricao, Qt::Key_Return);
    QCOMPARE(op->Ultima().texto, QStringLiteral("Informe a descrição da marca"));
    QVERIFY(Ficha());

    Digitar(ficha->edtDescricao, QStringLiteral("charlie"));
    op->Responder(IDYES); // another one
    Tecla(ficha->edtDescricao, Qt::Key_Return);
    QCOMPARE(op->Ultima().texto, QStringLiteral("Deseja inserir outro registro?"));
    QCOMPARE(op->Ultima().estilo, 36);
    QVERIFY(Ficha());
    QCOMPARE(fTelas.DM().zqMarcas->State(), TDataSetState::dsInsert);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(ficha->edtDescricao));

    Digitar(ficha->edtDescricao, QStringLiteral("delta"));
    op->Responder(IDNO);
    ficha->BtnOk->click();
    ApoioTelas::Processar();
    QVERIFY(!Ficha());
    QCOMPARE(Linhas(fOutra, QStringLiteral("SELECT descricao FROM marcas ORDER BY descricao")),
             QStringLiteral("ACME|BRAVO|CHARLIE|DELTA"));
    QCOMPARE(lista->cxGrid1DBTableView1->model()->rowCount(), 4);

    // An existing row closes without the question.
    op->Limpar();
    lista->BtnEdit->click();
    ApoioTelas::Processar();
    Digitar(Ficha()->edtDescricao, QStringLiteral("ECHO"));
    Ficha()->BtnOk->click();
    ApoioTelas::Processar();
    QVERIFY(!Ficha());
    QVERIFY(op->Chamadas().isEmpty());
  }

  void salvarContraOutraEstacao_data()
  {
    QTest::addColumn<QString>("outra");
    QTest::newRow("changed the key") << "UPDATE marcas SET idMarca = 9 WHERE idMarca = 1";
    QTest::newRow("deleted the row") << "DELETE FROM marcas WHERE idMarca = 1";
  }
  void salvarContraOutraEstacao()
  {
    QFETCH(QString, outra);
    DialogosRoteiro::Guarda op;
    TlstMarcas *lista = AbrirLista();
    lista->BtnEdit->click();
    ApoioTelas::Processar();
    Digitar(Ficha()->edtDescricao, QStringLiteral("MINHA"));
    Executar(fOutra, outra);
    fOutra.commit();
    Tecla(Ficha()->edtDescricao, Qt::Key_Return);
    // Told, and the form stays open with the operator's text: nothing is lost.
    QVERIFY(op->Ultima().texto.contains(QStringLiteral("Registro alterado ou excluído por outro usuário.")));
    QVERIFY(Ficha());
    QCOMPARE(Ficha()->edtDescricao->text(), QStringLiteral("MINHA"));
    QCOMPARE(fTelas.DM().zqMarcas->State(), TDataSetState::dsEdit);
    QVERIFY(!Marcas().contains(QStringLiteral("MINHA")));
  }

  void layoutDaGradePorOperador()
  {
    TlstMarcas *lista = AbrirLista();
    QHeaderView *cab = lista->cxGrid1DBTableView1->horizontalHeader();
    cab->moveSection(1, 0);
    cab->resizeSection(1, 222);
    lista->close();
    ApoioTelas::Processar();
    QCOMPARE(Linhas(fOutra, QStringLiteral("SELECT modulo, idOperador, form, objeto FROM config_form")),
             QStringLiteral("VRZM:1:TlstMarcas:cxGrid1DBTableView1"));

    lista = AbrirLista();
    cab = lista->cxGrid1DBTableView1->horizontalHeader();
    QCOMPARE(cab->visualIndex(1), 0);
    QCOMPARE(cab->sectionSize(1), 222);
    // Restored once: the operator's moves while the list is open are not undone by a repaint.
    cab->moveSection(0, 1);
    lista->repaint();
    ApoioTelas::Processar();
    QCOMPARE(cab->visualIndex(1), 1);
    lista->close();
    ApoioTelas::Processar();
    QCOMPARE(Linhas(fOutra, QStringLiteral("SELECT COUNT(*) FROM config_form")), QStringLiteral("1"));

    // Another operator has a row of his own.
    IdOperadorLogado = QStringLiteral("2");
    AbrirLista()->close();
    ApoioTelas::Processar();
    IdOperadorLogado = QStringLiteral("1");
    QCOMPARE(Linhas(fOutra, QStringLiteral("SELECT idOperador FROM config_form ORDER BY idOperador")),
             QStringLiteral("1|2"));
  }
};
VZ_TEST(TestCadastroMarcas)

#include "tst_CadastroMarcas.moc"
