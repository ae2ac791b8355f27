/*
 * Drives the cash box and cash account registers through their own widgets and checks what reached
 * the database. A test opens a list, presses its add or access button, answers what comes up and
 * then reads the tables through fOutra, a connection apart from the screens' own, so only
 * committed work counts. The init step clears the tables before the main window opens, and every
 * test starts from boxes 1 and 2 at most, with no links and no cash accounts.
 */
#include "ApoioCaixas.h"
#include "accounts/screens/UlstCaixas.h"
#include "accounts/screens/UlstContasCaixa.h"
#include "foundation/OperadorLogado.h"
#include "registers/ApoioCadastros.h"
#include "support/ApoioDados.h"
#include "support/DialogosRoteiro.h"

using vztest::TestDb;
using namespace apoiocadastros;
using namespace Qt::StringLiterals;

// Cash boxes and bank accounts with the operators they are offered to, and the chart of cash
// accounts: the bank checks, the stored codes of the pick lists, the access links.
class TestCadastroCaixas : public QObject
{
  Q_OBJECT
  TestDb fDb;
  ApoioTelas fTelas;
  // Plays the other station: it seeds rows, which must be committed before the screens can see
  // them, and reads results.
  QSqlDatabase fOutra;

  template <class L>
  L *Lista(const QString &classe)
  {
    // The cast gives null when the screen that opened is of another class, so callers can verify
    // the pointer.
    auto *l = qobject_cast<L *>(AbrirTela(classe));
    ApoioTelas::Processar();
    return l;
  }
  // Gives null when no form of that class is open; digitosDoBanco relies on this to tell a form
  // closed by saving from one kept open by a refusal.
  template <class F>
  F *Ficha(const QString &classe)
  {
    return qobject_cast<F *>(fTelas.Mdi().FindForm(classe));
  }
  TfchCaixas *NovoCaixa()
  {
    Lista<TlstCaixas>(u"TlstCaixas"_s)->BtnAdd->click();
    ApoioTelas::Processar();
    return Ficha<TfchCaixas>(u"TfchCaixas"_s);
  }
  // Runs acao, which opens the access dialog modally, and answers it: the operators marked
  // by id, then Salvar.
  QStringList Acesso(TlstCaixas *lista, const QList<int> &marcar)
  {
    // Filled by the responder through a reference. The click below returns only after the modal
    // dialog has closed, so the list is complete when it is returned; it stays empty if the dialog
    // never came up.
    QStringList oferecidos;
    apoiocaixas::QuandoModal<TfrmOperadorCaixa>(
        [&](TfrmOperadorCaixa *dlg) {
          for (int i = 0; i < dlg->lstOperadores->count(); ++i) {
            QListWidgetItem *it = dlg->lstOperadores->item(i);
            oferecidos << it->text();
            // Sets every operator one way or the other, so marcar is the whole set wanted
            // afterwards, not an addition: marks the dialog opened with are cleared unless their
            // id is listed.
            it->setCheckState(marcar.contains(it->data(Qt::UserRole).toInt()) ? Qt::Checked : Qt::Unchecked);
          }
          dlg->grab().save(QDir(vztest::ArtifactDir()).filePath(u"caixas_TfrmOperadorCaixa.png"_s));
          // Saving is also what ends the modal loop; without it the click that opened the dialog
          // would not return.
          QTest::mouseClick(dlg->BtnSalvar, Qt::LeftButton);
        },
        [&] { QTest::mouseClick(lista->Acessoaocaixa1, Qt::LeftButton); });
    return oferecidos;
  }

private slots:
  void initTestCase()
  {
    // Stays first: the lines after it need the database server.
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
    Executar(fOutra, u"DELETE FROM operador_caixa"_s);
    // Boxes 1 and 2 are left alone, as acessoAoCaixa works on box 2. The boxes made by earlier
    // tests go, so that counting by description starts from zero.
    Executar(fOutra, u"DELETE FROM caixas WHERE idCaixa > 2"_s);
    Executar(fOutra, u"DELETE FROM contas_caixa"_s);
    fOutra.commit();
    fTelas.AbrirJanela();
  }
  void cleanup()
  {
    fTelas.FecharJanela();
    DialogosRoteiro::Desinstalar();
  }

  void digitosDoBanco_data()
  {
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("agencia");
    QTest::addColumn<QString>("conta");
    QTest::addColumn<QString>("mensagem"); // empty: saved
    // Common ending of both refusals; the expected text has to match the whole message, carriage
    // return included.
    const QString x = u"\rCaso não exista informe \"X\"."_s;
    QTest::newRow("bank, agency without digit") << "B" << "1234" << "5678-9" << u"Informe o digito verificador da agência."_s + x;
    QTest::newRow("bank, account without digit") << "B" << "1234-5" << "5678" << u"Informe o digito verificador da conta."_s + x;
    QTest::newRow("bank, X for no digit") << "B" << "1234-X" << "5678-X" << "";
    QTest::newRow("cash box skips the check") << "C" << "1234" << "5678" << "";
  }
  // A bank needs a check digit in both agency and account, with X accepted in its place; a cash
  // box with the same numbers is saved without it.
  void digitosDoBanco()
  {
    QFETCH(QString, tipo);
    QFETCH(QString, agencia);
    QFETCH(QString, conta);
    QFETCH(QString, mensagem);
    DialogosRoteiro::Guarda op;
    TfchCaixas *ficha = NovoCaixa();
    QVERIFY(ficha);
    // The type is filled on its own first, because it decides whether the bank group is shown;
    // agency and account follow once that has been checked.
    Preencher(ficha, ficha->Dados(), {u"edtDescricao=banco novo"_s, u"cbTipo="_s + tipo});
    QCOMPARE(ficha->gbBanco->isVisibleTo(ficha), tipo == u"B"_s);
    Preencher(ficha, ficha->Dados(), {u"edtAgencia="_s + agencia, u"edtConta="_s + conta});
    // The answer is queued before the click, since a question would be asked while click() is
    // still running.
    op->Responder(IDNO);
    ficha->BtnOk->click();
    ApoioTelas::Processar();
    // Read for both outcomes: a refusal must leave 0 rows, a save exactly 1.
    const QString gravados = Linhas(fOutra, u"SELECT COUNT(*) FROM caixas WHERE descricao = 'BANCO NOVO'"_s);
    if (!mensagem.isEmpty()) {
      QCOMPARE(op->Chamadas(u"Mensagem"_s).first().texto, mensagem);
      QCOMPARE(op->Chamadas(u"Mensagem"_s).first().estilo, int(MB_ICONINFORMATION));
      QVERIFY(Ficha<TfchCaixas>(u"TfchCaixas"_s));
      QCOMPARE(gravados, u"0"_s);
      fTelas.Foto(u"caixas_TfchCaixas_banco"_s);
      return;
    }
    QVERIFY2(!Ficha<TfchCaixas>(u"TfchCaixas"_s), qPrintable(op->Ultima().texto));
    QCOMPARE(gravados, u"1"_s);
    QCOMPARE(Linhas(fOutra, u"SELECT tipo FROM caixas WHERE descricao = 'BANCO NOVO'"_s), tipo);
  }

  // Only the description is filled, so the stored row shows the defaults. The bank group is
  // hidden, yet the first bank, 001, and the acceptance S are stored all the same, while the
  // layout stays NULL.
  void caixaFisicoGuardaPrimeirosCodigos()
  {
    DialogosRoteiro::Guarda op;
    TfchCaixas *ficha = NovoCaixa();
    QVERIFY(ficha);
    QCOMPARE(ficha->cbTipo->currentText(), u"[C] Caixa Físico"_s);
    QVERIFY(!ficha->gbBanco->isVisibleTo(ficha));
    Preencher(ficha, ficha->Dados(), {u"edtDescricao=gaveta"_s});
    op->Responder(IDNO);
    ficha->BtnOk->click();
    ApoioTelas::Processar();
    QCOMPARE(Linhas(fOutra, u"SELECT tipo, codBanco, aceite, layout FROM caixas WHERE descricao = 'GAVETA'"_s),
             u"C:001:S:NULL"_s);
  }

  void layoutDaCaixaEconomica()
  {
    DialogosRoteiro::Guarda op;
    TfchCaixas *ficha = NovoCaixa();
    QVERIFY(ficha);
    QStringList bancos;
    for (int i = 0; i < ficha->cbBanco->count(); ++i)
      bancos << ficha->cbBanco->itemText(i).left(5);
    // Compares the codes in their order too, taking the first five characters of each item, such
    // as [104]. Reordering the pick list breaks this.
    QCOMPARE(bancos, (QStringList{u"[001]"_s, u"[004]"_s, u"[237]"_s, u"[104]"_s, u"[399]"_s, u"[341]"_s, u"[033]"_s, u"[748]"_s}));
    Preencher(ficha, ficha->Dados(), {u"edtDescricao=cef"_s, u"cbTipo=B"_s, u"cbBanco=104"_s});
    QVERIFY(ficha->cbLayout->isVisibleTo(ficha));
    QVERIFY(!ficha->cbLayout->isEnabled());
    QCOMPARE(ficha->cbLayout->currentText(), u"[1] SIGCB"_s);
    fTelas.Foto(u"caixas_TfchCaixas_104"_s);
    // Going to another bank and back shows that the layout field follows the choice: hidden for
    // 237, and stored as 1 once 104 is chosen again.
    Preencher(ficha, ficha->Dados(), {u"cbBanco=237"_s});
    QVERIFY(!ficha->cbLayout->isVisibleTo(ficha));
    QVERIFY(!ficha->lblLayout->isVisibleTo(ficha));
    Preencher(ficha, ficha->Dados(), {u"cbBanco=104"_s, u"edtAgencia=1-1"_s, u"edtConta=2-2"_s});
    op->Responder(IDNO);
    ficha->BtnOk->click();
    ApoioTelas::Processar();
    QCOMPARE(Linhas(fOutra, u"SELECT codBanco, layout FROM caixas WHERE descricao = 'CEF'"_s), u"104:1"_s);
  }

  void acessoAoCaixa()
  {
    // Clears the ids used below, so that the plain insert cannot collide with operators left by an
    // earlier run.
    Executar(fOutra, u"DELETE FROM acesso_operadores WHERE idOperador > 1"_s);
    // Ana and Bia differ from the other two in one column each: Caio has status 1 and Dani has
    // type A. Those two must not be offered.
    Executar(fOutra, u"INSERT INTO acesso_operadores (idOperador, login, tipo, status) VALUES "
                     "(21, 'ana', 'U', 0), (22, 'bia', 'U', 0), (23, 'caio', 'U', 1), (24, 'dani', 'A', 0)"_s);
    // Bia was linked by another station before.
    Executar(fOutra, u"INSERT INTO operador_caixa (idOperador, idCaixa) VALUES (22, 2)"_s);
    fOutra.commit();
    auto *lista = Lista<TlstCaixas>(u"TlstCaixas"_s);
    QVERIFY(lista);
    // Puts the list on box 2, the box whose links are compared below.
    QVERIFY(lista->FDQMestre->Locate(u"idCaixa"_s, 2));
    fTelas.Foto(u"caixas_TlstCaixas"_s);
    DialogosRoteiro::Guarda op;
    // Marking only 21 both adds and removes: the box starts linked to 22 and must end linked to 21
    // alone.
    const QStringList oferecidos = Acesso(lista, {21});
    QVERIFY2(oferecidos.contains(u"[21] ana"_s), qPrintable(oferecidos.join(u", "_s)));
    QVERIFY(oferecidos.contains(u"[22] bia"_s));
    QVERIFY(!oferecidos.contains(u"[23] caio"_s));
    QVERIFY(!oferecidos.contains(u"[24] dani"_s));
    const QString links = u"SELECT idOperador FROM operador_caixa WHERE idCaixa = 2 ORDER BY idOperador"_s;
    QCOMPARE(Linhas(fOutra, links), u"21"_s);
    // The same marks again: the existing link stays once, silently.
    Acesso(lista, {21});
    QCOMPARE(Linhas(fOutra, links), u"21"_s);
    QCOMPARE(op->Chamadas(u"Mensagem"_s).size(), 0);
    QCOMPARE(TrabalhoAberto(fTelas.DM().FDConnection()), u"0"_s);
  }

  void contaDoCaixa()
  {
    DialogosRoteiro::Guarda op;
    Lista<TlstContasCaixa>(u"TlstContasCaixa"_s)->BtnAdd->click();
    ApoioTelas::Processar();
    auto *ficha = Ficha<TfchContasCaixa>(u"TfchContasCaixa"_s);
    QVERIFY(ficha);
    TDBEditEx *codigo = ficha->Editor(u"codContasCaixa"_s);
    codigo->setFocus();
    // Typed key by key so that the editor's filter sees each character: the letters are dropped
    // and 1a.0b2 becomes 1.02.
    QTest::keyClicks(codigo, u"1a.0b2"_s);
    QCOMPARE(codigo->text(), u"1.02"_s);
    Preencher(ficha, ficha->Dados(), {u"edtDescricao=aluguel"_s, u"cbTipo=L"_s, u"cbTipoLancamento=D"_s, u"cbDrg=S"_s,
                                      u"cbDrgBase=2"_s, u"cbTransferencia=0"_s});
    QVERIFY(ficha->cbDrgBase->isEnabled());
    // Base 2 was chosen while cbDrg was S. Turning it to N must put the base back to 0 and lock
    // it, and the saved row below has to show N and 0.
    Preencher(ficha, ficha->Dados(), {u"cbDrg=N"_s});
    QCOMPARE(ficha->cbDrgBase->currentText(), u"[0] Sem base"_s);
    QVERIFY(!ficha->cbDrgBase->isEnabled());
    fTelas.Foto(u"caixas_TfchContasCaixa"_s);
    op->Responder(IDNO);
    ficha->BtnOk->click();
    ApoioTelas::Processar();
    // No WHERE is needed, because init emptied the table: the text must be this one row. The
    // description typed in lower case comes back in capitals.
    QCOMPARE(Linhas(fOutra, u"SELECT codContasCaixa, descricao, tipo, tipoLancamento, drg, drgBase, tpTransferencia "
                            "FROM contas_caixa"_s),
             u"1.02:ALUGUEL:L:D:N:0:0"_s);
    fTelas.Foto(u"caixas_TlstContasCaixa"_s);
  }
};
VZ_TEST(TestCadastroCaixas)

#include "tst_CadastroCaixas.moc"
