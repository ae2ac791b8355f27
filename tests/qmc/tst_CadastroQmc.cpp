/*
 * Drives the table/card and pizza size screens through real widgets and checks the outcome in
 * MySQL over a second connection, which stands in for another station. Before a test starts, that
 * connection deletes and refills the qmc and tamanho rows and commits, and then the main window
 * opens. A test opens a list with Abrir, reaches the edit form through the list's buttons and
 * Ficha, types and saves with key presses, and compares the stored rows. Message boxes are
 * answered by the DialogosRoteiro script, except in one test that clicks the real box.
 */
#include "foundation/OperadorLogado.h"
#include "qmc/screens/UfchQmc.h"
#include "qmc/screens/UlstQmc.h"
#include "qmc/screens/uFchTamanho.h"
#include "qmc/screens/uLstTamanho.h"
#include "support/ApoioDados.h"
#include "support/ApoioTelas.h"
#include "platform/ui/RegistroTelas.h"
#include "support/DialogosRoteiro.h"
#include "platform/ui/DialogosQt.h"
#include "platform/db/Transacao.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

// The registers of tables/cards and of pizza sizes: the type filter, the number stored as text,
// one delivery record only, the size's flavours stored as position + 1, and saves against another
// station.
class TestCadastroQmc : public QObject
{
  Q_OBJECT
  vztest::TestDb fDb;
  ApoioTelas fTelas;
  // Rows changed through this connection must be committed before the screens, which use their own
  // connection, can see them.
  QSqlDatabase fOutra;

  template <class T>
  T *Abrir()
  {
    auto *l = qobject_cast<T *>(fTelas.Mdi().CriaForm<T>());
    ApoioTelas::Processar();
    return l;
  }
  // Looks the open form up by class name. It gives null once the form has closed, so the tests use
  // it both to get the form and to tell whether a save closed it or left it open.
  template <class T>
  T *Ficha(const char *classe)
  {
    return qobject_cast<T *>(fTelas.Mdi().FindForm(QString::fromLatin1(classe)));
  }
  // Selecting the old text first makes the typed keys replace it instead of being added to it.
  static void Digitar(QLineEdit *ed, const QString &texto)
  {
    ed->setFocus();
    ed->selectAll();
    QTest::keyClicks(ed, texto);
  }
  // Saves by pressing Enter in the given field, as an operator would. The events are processed
  // before returning, so the caller can test at once whether the form closed.
  static void Salvar(QWidget *w)
  {
    w->setFocus();
    QTest::keyClick(w, Qt::Key_Return);
    ApoioTelas::Processar();
  }
  // Gives the rows in data set order as id:type pairs, such as "1:MESA,2:MESA", so a comparison
  // checks the sorting as well as the filter.
  static QString Ids(TlstQmc *l)
  {
    TDataSet *ds = l->cxGrid1DBTableView1->DataSet();
    QStringList r;
    for (int i = 0; i < ds->RecordCount(); ++i)
      r << ds->ValueAt(i, ds->FieldByName(u"idQmc"_s).Index()).toString() + u':' +
               ds->ValueAt(i, ds->FieldByName(u"TipoStr"_s).Index()).toString();
    return r.join(u',');
  }
  // Clicks the button of the message box that opens next, once it is on screen; its text goes to
  // texto.
  static void ResponderCaixa(const QString &botao, QString *texto)
  {
    // Cleared first so that a text left from an earlier question cannot satisfy the next
    // comparison. If no box is open when the timer fires, it stays empty and the caller's
    // comparison fails.
    texto->clear();
    // Must be armed before the action that opens the box: the modal box blocks its caller in an
    // event loop of its own, and the zero timer fires inside that loop.
    QTimer::singleShot(0, [botao, texto] {
      auto *caixa = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
      if (!caixa)
        return;
      *texto = caixa->text();
      for (QAbstractButton *b : caixa->buttons())
        if (b->text() == botao)
          QTest::mouseClick(b, Qt::LeftButton);
    });
  }
  static QStringList Visiveis(TlstQmc *l)
  {
    QHeaderView *cab = l->cxGrid1DBTableView1->horizontalHeader();
    QStringList visiveis;
    // Walks the positions on screen and maps them to logical columns, so the captions come out in
    // the order the operator sees, hidden columns left out.
    for (int v = 0; v < cab->count(); ++v)
      if (const int c = cab->logicalIndex(v); !cab->isSectionHidden(c))
        visiveis << l->cxGrid1DBTableView1->model()->headerData(c, Qt::Horizontal).toString();
    return visiveis;
  }
  bool SelecionarQmc(TlstQmc *l, int id)
  {
    return l->cxGrid1DBTableView1->DataSet()->Locate(u"idQmc"_s, id);
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fTelas.Criar(fDb);
    fOutra = AbrirConexao(fDb.Parametros());
    IdOperadorLogado = u"1"_s;
  }
  void cleanupTestCase()
  {
    fTelas.Destruir();
    FecharConexao(fOutra);
  }
  void init()
  {
    // The stored tipo values appear in the list as 0 MESA, 1 CONTA, 2 QUARTO and 3 DELIVERY. MEDIA
    // is stored with 0 flavours for the tamanhos test. The chain stops at the first statement that
    // fails, and the commit comes last.
    QVERIFY(Executar(fOutra, u"DELETE FROM config_form"_s) && Executar(fOutra, u"UPDATE qmc SET idVenda = NULL"_s) &&
            Executar(fOutra, u"DELETE FROM qmc"_s) && Executar(fOutra, u"DELETE FROM tamanho"_s) &&
            Executar(fOutra, u"INSERT INTO qmc (idQmc, codMesaConta, tipo) VALUES (1, '1', 0), (2, '2', 0), (10, '10', 1),"
                             " (60, '60', 3), (70, '70', 2)"_s) &&
            Executar(fOutra, u"INSERT INTO tamanho (idTamanho, nome, qtdeFatias, qtdeSabores) VALUES (5, 'MEDIA', 6, 0)"_s) &&
            fOutra.commit());
    fTelas.AbrirJanela();
  }
  void cleanup()
  {
    fTelas.FecharJanela();
    // These two data sets belong to the data module and not to the window closed above, so they
    // are closed here separately.
    fTelas.DM().zqQmc->Close();
    fTelas.DM().zqTamanho->Close();
    DialogosRoteiro::Desinstalar();
  }

  void menuAbreAsTelas()
  {
    // The main menu's "Ocupação", "Mesas/Cartões" and "Tamanhos" reach the real screens.
    for (const char *classe : {"TfrmOcupacao", "TlstQmc", "TlstTamanho"})
      QVERIFY2(TelaRegistrada(QString::fromLatin1(classe)), classe);
    QWidget *lista = AbrirTela(u"TlstQmc"_s);
    QVERIFY(qobject_cast<TlstQmc *>(lista));
  }

  void listaPorTipo()
  {
    TlstQmc *l = Abrir<TlstQmc>();
    QVERIFY(l);
    QCOMPARE(l->windowTitle(), u"Lista de Mesas/Contas"_s);
    QCOMPARE(l->cbTipo->currentText(), u"Todos"_s);
    // Sorted by stored type and then by id: 70 (type 2) comes before 60 (type 3).
    QCOMPARE(Ids(l), u"1:MESA,2:MESA,10:CONTA,70:QUARTO,60:DELIVERY"_s);
    QCOMPARE(Visiveis(l), QStringList({u"ID"_s, u"Tipo"_s}));
    fTelas.Foto(u"lista_mesas_contas"_s);
    l->cbTipo->setCurrentIndex(1);
    QCOMPARE(Ids(l), u"1:MESA,2:MESA"_s);
    l->cbTipo->setCurrentIndex(2);
    QCOMPARE(Ids(l), u"10:CONTA"_s);
    l->cbTipo->setCurrentIndex(0);
    QCOMPARE(Ids(l), u"1:MESA,2:MESA,10:CONTA,70:QUARTO,60:DELIVERY"_s);
  }

  // A column the table gains later (a newer program on another station upgraded it) is no caption
  // of the list: the list shows its own columns only.
  void colunaNovaFicaForaDaLista()
  {
    // MySQL makes ALTER TABLE wait while another connection's open transaction has the table in
    // use, so the screens' connection ends its read first.
    EncerrarLeitura(fTelas.DM().FDConnection());
    QVERIFY(Executar(fOutra, u"ALTER TABLE qmc ADD COLUMN obsMesa VARCHAR(20) NULL"_s));
    // Runs on a failed check too, since QVERIFY returns from the function. The window, the data
    // set and the read must end before the column is dropped, or the DROP could wait on them; a
    // column left behind would reach the tests that follow.
    const auto remover = qScopeGuard([this] {
      fTelas.FecharJanela();
      fTelas.DM().zqQmc->Close();
      EncerrarLeitura(fTelas.DM().FDConnection());
      Executar(fOutra, u"ALTER TABLE qmc DROP COLUMN obsMesa"_s);
    });
    TlstQmc *l = Abrir<TlstQmc>();
    QVERIFY(l);
    // Proves the new column did reach the data set, so the caption check below really tests that
    // the list hides it.
    QVERIFY(l->cxGrid1DBTableView1->DataSet()->FindField(u"obsMesa"_s));
    QCOMPARE(Visiveis(l), QStringList({u"ID"_s, u"Tipo"_s}));
  }

  void mesaGuardaONumeroComoTexto()
  {
    DialogosRoteiro::Guarda op;
    TlstQmc *l = Abrir<TlstQmc>();
    l->BtnAdd->click();
    ApoioTelas::Processar();
    auto *f = Ficha<TfchQmc>("TfchQmc");
    QVERIFY(f);
    QCOMPARE(f->rgTipo->ItemIndex(), 0);
    fTelas.Foto(u"ficha_mesas_contas"_s);
    // No number: refused, nothing written, still open.
    Salvar(f->edtCodigo);
    QCOMPARE(op->Ultima().texto, u"Informe o Código da Mesa/Conta."_s);
    QCOMPARE(op->Ultima().estilo, 16);
    QVERIFY(Ficha<TfchQmc>("TfchQmc"));
    // Zero is refused with the same message as an empty field.
    Digitar(f->edtCodigo, u"0"_s);
    Salvar(f->edtCodigo);
    QCOMPARE(op->Ultima().texto, u"Informe o Código da Mesa/Conta."_s);
    Digitar(f->edtCodigo, u"12"_s);
    // The answer is queued before the save because the question is asked while the save runs. A No
    // closes the form.
    op->Responder(IDNO);
    Salvar(f->edtCodigo);
    QCOMPARE(op->Ultima().texto, u"Deseja inserir outro registro?"_s);
    QVERIFY(!Ficha<TfchQmc>("TfchQmc"));
    // The one typed number fills both idQmc and codMesaConta, and the first type choice is stored
    // as 0.
    QCOMPARE(Linhas(fOutra, u"SELECT idQmc, codMesaConta, tipo FROM qmc WHERE idQmc = 12"_s), u"12:12:0"_s);
  }

  void outroRegistroDepoisDoSim()
  {
    // The program's own question box, answered with a click as the operator does: the box's
    // window takes the activation, and the second record must still get what is typed.
    InstalarDialogosQt();
    // Takes the real boxes out again even when a check fails halfway.
    const auto fim = qScopeGuard([] { DialogosRoteiro::Desinstalar(); });
    TlstQmc *l = Abrir<TlstQmc>();
    l->BtnAdd->click();
    ApoioTelas::Processar();
    auto *f = Ficha<TfchQmc>("TfchQmc");
    QVERIFY(f);
    Digitar(f->edtCodigo, u"31"_s);
    QString pergunta;
    ResponderCaixa(u"Sim"_s, &pergunta);
    Salvar(f->edtCodigo);
    QCOMPARE(pergunta, u"Deseja inserir outro registro?"_s);
    QVERIFY(Ficha<TfchQmc>("TfchQmc"));

    // Focus can be checked reliably only once the form's window is active again after the box has
    // closed.
    QVERIFY(QTest::qWaitForWindowActive(f->window()));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->edtCodigo));
    QCOMPARE(f->rgTipo->ItemIndex(), 0);
    fTelas.Foto(u"ficha_mesas_contas_outro"_s);
    // Typed into whatever has the focus, not into edtCodigo directly, so a focus lost to the box
    // would show up as a missing record 32.
    QTest::keyClicks(QApplication::focusWidget(), u"32"_s);
    ResponderCaixa(u"Não"_s, &pergunta);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ApoioTelas::Processar();
    QCOMPARE(pergunta, u"Deseja inserir outro registro?"_s);
    QVERIFY(!Ficha<TfchQmc>("TfchQmc"));
    QCOMPARE(Linhas(fOutra, u"SELECT idQmc, codMesaConta, tipo FROM qmc WHERE idQmc IN (31, 32) ORDER BY idQmc"_s),
             u"31:31:0|32:32:0"_s);
  }

  void umSoDelivery()
  {
    DialogosRoteiro::Guarda op;
    TlstQmc *l = Abrir<TlstQmc>();
    l->BtnAdd->click();
    ApoioTelas::Processar();
    auto *f = Ficha<TfchQmc>("TfchQmc");
    Digitar(f->edtCodigo, u"61"_s);
    // The position in the group is not the stored value: position 2 is delivery, stored as tipo 3,
    // as record 60 shows further down.
    f->rgTipo->SetItemIndex(2);
    Salvar(f->edtCodigo);
    QCOMPARE(op->Ultima().texto, u"Só é permitido um cadastro de delivery."_s);
    QVERIFY(Ficha<TfchQmc>("TfchQmc"));
    f->BtnCancel->click();
    ApoioTelas::Processar();
    QCOMPARE(Linhas(fOutra, u"SELECT COUNT(*) FROM qmc WHERE tipo = 3"_s), u"1"_s);

    // The existing delivery record saves.
    op->Limpar();
    QVERIFY(SelecionarQmc(l, 60));
    l->BtnEdit->click();
    ApoioTelas::Processar();
    f = Ficha<TfchQmc>("TfchQmc");
    QCOMPARE(f->rgTipo->ItemIndex(), 2);
    Salvar(f->edtCodigo);
    QVERIFY(!Ficha<TfchQmc>("TfchQmc"));
    // An edit that succeeds raises no dialog at all: neither the delivery refusal nor the question
    // about another record.
    QVERIFY(op->Chamadas().isEmpty());
    QCOMPARE(Linhas(fOutra, u"SELECT idQmc, codMesaConta FROM qmc WHERE tipo = 3"_s), u"60:60"_s);

    // A delivery record another station just made is seen by the check.
    QVERIFY(Executar(fOutra, u"UPDATE qmc SET tipo = 0 WHERE idQmc = 60"_s) && fOutra.commit());
    l->BtnAdd->click();
    ApoioTelas::Processar();
    f = Ficha<TfchQmc>("TfchQmc");
    Digitar(f->edtCodigo, u"62"_s);
    f->rgTipo->SetItemIndex(2);
    // Restored after the form was opened, so the refusal can come only from a check that reads the
    // table at the time of saving.
    QVERIFY(Executar(fOutra, u"UPDATE qmc SET tipo = 3 WHERE idQmc = 60"_s) && fOutra.commit());
    Salvar(f->edtCodigo);
    QCOMPARE(op->Ultima().texto, u"Só é permitido um cadastro de delivery."_s);
  }

  void numeroQueOutraEstacaoGravou()
  {
    DialogosRoteiro::Guarda op;
    TlstQmc *l = Abrir<TlstQmc>();
    l->BtnAdd->click();
    ApoioTelas::Processar();
    auto *f = Ficha<TfchQmc>("TfchQmc");
    Digitar(f->edtCodigo, u"15"_s);
    // The other station's row has tipo 1 while the form would store 0, so the row read at the end
    // shows which of the two was kept.
    QVERIFY(Executar(fOutra, u"INSERT INTO qmc (idQmc, codMesaConta, tipo) VALUES (15, '15', 1)"_s) && fOutra.commit());
    Salvar(f->edtCodigo);
    // Refused with the server's word, the form stays open; nothing doubled or overwritten.
    QVERIFY(Ficha<TfchQmc>("TfchQmc"));
    // Tests just the error icon bit (16), whatever buttons the box has.
    QCOMPARE(op->Ultima().estilo & 16, 16);
    QCOMPARE(Linhas(fOutra, u"SELECT idQmc, codMesaConta, tipo FROM qmc WHERE idQmc = 15"_s), u"15:15:1"_s);
  }

  void tamanhos()
  {
    DialogosRoteiro::Guarda op;
    TlstTamanho *l = Abrir<TlstTamanho>();
    QVERIFY(l);
    QCOMPARE(l->windowTitle(), u"Lista de Tamanhos"_s);
    fTelas.Foto(u"lista_tamanhos"_s);
    // A stored 0 opens showing "1".
    l->BtnEdit->click();
    ApoioTelas::Processar();
    auto *f = Ficha<TfchTamanho>("TfchTamanho");
    QVERIFY(f);
    QCOMPARE(f->cbSabores->currentText(), u"1"_s);
    QCOMPARE(f->speFatias->value(), 6);
    f->BtnCancel->click();
    ApoioTelas::Processar();
    op->Limpar();

    l->BtnAdd->click();
    ApoioTelas::Processar();
    f = Ficha<TfchTamanho>("TfchTamanho");
    fTelas.Foto(u"ficha_tamanho"_s);
    // The name is still empty: the save is refused, the focus moves to the name field and the
    // table keeps its single row.
    Salvar(f->speFatias);
    QCOMPARE(op->Ultima().texto, u"Informe o nome do tamanho."_s);
    QCOMPARE(op->Ultima().titulo, u"Ficha de Tamanho"_s);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->edtNome));
    QCOMPARE(Linhas(fOutra, u"SELECT COUNT(*) FROM tamanho"_s), u"1"_s);
    Digitar(f->edtNome, u"grande"_s);
    f->speFatias->setValue(8);
    // Position 3 is the choice of 4 flavours, so 4 is what the row must hold. The name typed as
    // "grande" is stored in capitals.
    f->cbSabores->setCurrentIndex(3);
    op->Responder(IDNO);
    f->BtnOk->click();
    ApoioTelas::Processar();
    QVERIFY(!Ficha<TfchTamanho>("TfchTamanho"));
    QCOMPARE(Linhas(fOutra, u"SELECT nome, qtdeFatias, qtdeSabores FROM tamanho WHERE nome = 'GRANDE'"_s), u"GRANDE:8:4"_s);
    // The open list shows the new size beside MEDIA without being reopened.
    QCOMPARE(l->cxGrid1DBTableView1->model()->rowCount(), 2);
  }
};
VZ_TEST(TestCadastroQmc)

#include "tst_CadastroQmc.moc"
