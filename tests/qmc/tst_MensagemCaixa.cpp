/*
 * Drives the message screen through its own widgets and then checks the dialog shown, the rows in
 * mensagem_caixa and the list on the form. The screen works on the connection of the data module
 * in fTelas, while fixtures and row checks go through fOutra, so a fixture has to be committed
 * before the screen is expected to see it. The operators are inserted once for the whole class,
 * and messages are emptied before each test. The clock is frozen as well, which lets dates be
 * compared as literal values. The test that kills the screen's database session stands last,
 * because the tests before it need that session.
 */
#include "core/Clock.h"
#include "foundation/OperadorLogado.h"
#include "qmc/screens/UFrmMensagemCaixa.h"
#include "support/ApoioDados.h"
#include "support/ApoioTelas.h"
#include "support/DialogosRoteiro.h"

#include <QRadioButton>
#include <QTest>

using namespace Qt::StringLiterals;

// Messages to the waiters: one row per checked waiter in one unit of work, the refusals, and the
// list filtered by period, waiter and read state.
class TestMensagemCaixa : public QObject
{
  Q_OBJECT
  vztest::TestDb fDb;
  ApoioTelas fTelas;
  QSqlDatabase fOutra;

  // The caller owns the form, so it is destroyed when the test's local pointer goes out of scope.
  // Events are processed after show() so that the checks meet the form already on display.
  std::unique_ptr<TfrmMensagemCaixa> Abrir()
  {
    auto f = std::make_unique<TfrmMensagemCaixa>();
    f->show();
    ApoioTelas::Processar();
    return f;
  }
  // The item of the waiter written "[id] login" (the list's own spacing aside).
  static int Item(TfrmMensagemCaixa &f, const QString &texto)
  {
    // simplified() trims the ends and turns each run of blanks into one space, so padding between
    // id and login does not matter. The comparison is on the whole text; a waiter who is not
    // listed gives -1, which two checks below rely on.
    for (int i = 0; i < f.clbGarcons->count(); ++i)
      if (f.clbGarcons->item(i)->text().simplified() == texto)
        return i;
    return -1;
  }
  // The ids the list shows, in order.
  static QString Listados(TfrmMensagemCaixa &f)
  {
    TDataSet *ds = f.DBGridEx1->DataSet();
    QStringList ids;
    // The column is looked up by name once and its index reused for each row, so a change in the
    // order of the query's columns does not disturb the result.
    const int c = ds->FieldByName(u"idMensagemCaixa"_s).Index();
    for (int i = 0; i < ds->RecordCount(); ++i)
      ids << ds->ValueAt(i, c).toString();
    return ids.join(u',');
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fTelas.Criar(fDb);
    fOutra = AbrirConexao(fDb.Parametros());
    // 101 is the operator who sends; 102 to 104 are the waiters expected in the list. 105 differs
    // from them by status 1 and 106 by type G, and each must be left out for that one difference.
    QVERIFY(Executar(fOutra, u"INSERT INTO acesso_operadores (idOperador, login, nomeExibicao, tipo, status) VALUES"
                             " (101, 'caixa', 'Caixa', 'U', 0), (102, 'joao', 'João', 'U', 0),"
                             " (103, 'maria', 'Maria', 'U', 0), (104, 'pedro', 'Pedro', 'U', 0),"
                             " (105, 'velho', 'Velho', 'U', 1), (106, 'perfil', 'Perfil', 'G', 0)"_s));
    QVERIFY(fOutra.commit());
    // This id must be one of the operators inserted above; it comes back as idCriador in the rows
    // the screen writes.
    IdOperadorLogado = u"101"_s;
  }
  void cleanupTestCase()
  {
    // The fixed time is global to the program, so it is released here and does not reach whatever
    // runs next.
    vz::ClearFixedNow();
    fTelas.Destruir();
    FecharConexao(fOutra);
  }
  void init()
  {
    // A day in the middle of March makes the default period run from 1 to 31 March 2026, and gives
    // dtLancamento a value that can be compared to the millisecond.
    vz::SetFixedNow(QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
    QVERIFY(Executar(fOutra, u"DELETE FROM mensagem_caixa"_s) && fOutra.commit());
  }
  void cleanup() { DialogosRoteiro::Desinstalar(); }

  void tresGarconsTresLinhas()
  {
    // The guard has to exist before the click: the texts and styles of the dialogs are read back
    // from it.
    DialogosRoteiro::Guarda op;
    auto f = Abrir();
    QVERIFY(Item(*f, u"[105] velho"_s) < 0); // inactive
    QVERIFY(Item(*f, u"[106] perfil"_s) < 0); // a profile, not a waiter
    QCOMPARE(f->edtPessoas->text(), u"[0] TODOS"_s);
    QCOMPARE(f->edtDataInicial->Date(), QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
    QCOMPARE(f->edtDataFinal->Date(), QDateTime(QDate(2026, 3, 31), QTime(23, 59, 59)));
    for (const QString &g : {u"[102] joao"_s, u"[103] maria"_s, u"[104] pedro"_s}) {
      // A missing waiter would give index -1, so the item is checked before that index is used to
      // tick it.
      QVERIFY(Item(*f, g) >= 0);
      f->clbGarcons->SetChecked(Item(*f, g), true);
    }
    f->memMensagem->setPlainText(u"Mesa 5 pediu a conta"_s);
    f->BtnAdd->click();
    ApoioTelas::Processar();
    QCOMPARE(op->Ultima().texto, u"Mensagem adicionada com sucesso."_s);
    QCOMPARE(op->Ultima().estilo, 64);
    // Columns are joined by ':' and rows by '|'. COALESCE turns a null dtLeitura into '-', which
    // shows that a new message starts unread, and ORDER BY keeps the text independent of the order
    // of insertion.
    QCOMPARE(Linhas(fOutra, u"SELECT idCriador, idOperador, status, obs, dtLancamento, COALESCE(dtLeitura, '-')"
                            " FROM mensagem_caixa ORDER BY idOperador"_s),
             u"101:102:A:Mesa 5 pediu a conta:2026-03-15T10:00:00.000:-|"
             "101:103:A:Mesa 5 pediu a conta:2026-03-15T10:00:00.000:-|"
             "101:104:A:Mesa 5 pediu a conta:2026-03-15T10:00:00.000:-"_s);
    // The memo and the checks stay; the list shows the new rows.
    QCOMPARE(f->memMensagem->toPlainText(), u"Mesa 5 pediu a conta"_s);
    QVERIFY(f->clbGarcons->Checked(Item(*f, u"[103] maria"_s)));
    QCOMPARE(f->DBGridEx1->DataSet()->RecordCount(), 3);
    f->grab().save(QDir(vztest::ArtifactDir()).filePath(u"mensagem_caixa_dialogo.png"_s));
  }

  void recusas()
  {
    DialogosRoteiro::Guarda op;
    auto f = Abrir();
    // A waiter is ticked and the memo is empty, so the missing message is the one reason for the
    // refusal. Below, the two conditions are swapped to reach the other refusal.
    f->clbGarcons->SetChecked(Item(*f, u"[102] joao"_s), true);
    f->BtnAdd->click();
    QCOMPARE(op->Ultima().texto, u"Informe a mensagem."_s);
    QCOMPARE(op->Ultima().titulo, u"Mensagem para Garçons"_s);
    QCOMPARE(op->Ultima().estilo, 16);
    f->clbGarcons->SetChecked(Item(*f, u"[102] joao"_s), false);
    f->memMensagem->setPlainText(u"Oi"_s);
    f->BtnAdd->click();
    QCOMPARE(op->Ultima().texto, u"Selecione pelo menos um garçom."_s);
    QCOMPARE(op->Ultima().estilo, 16);
    // Counted after both refusals, so neither of them may leave a row behind.
    QCOMPARE(Linhas(fOutra, u"SELECT COUNT(*) FROM mensagem_caixa"_s), u"0"_s);
  }

  void todasOuNenhuma()
  {
    DialogosRoteiro::Guarda op;
    auto f = Abrir();
    f->clbGarcons->SetChecked(Item(*f, u"[102] joao"_s), true);
    f->clbGarcons->SetChecked(Item(*f, u"[104] pedro"_s), true);
    f->memMensagem->setPlainText(u"Cozinha fechando"_s);
    // Another station removes a waiter after the list was shown: his row is refused, and the one
    // already written for the first waiter goes with it.
    QVERIFY(Executar(fOutra, u"INSERT INTO acesso_operadores (idOperador, login, tipo, status) VALUES (120, 'tmp', 'U', 0)"_s) &&
            fOutra.commit());
    // The form still holds the ticked item of waiter 104 from when it was opened, so the click
    // goes on to send to an operator who no longer exists in the table.
    QVERIFY(Executar(fOutra, u"DELETE FROM acesso_operadores WHERE idOperador = 104"_s) && fOutra.commit());
    f->BtnAdd->click();
    ApoioTelas::Processar();
    QVERIFY(op->Ultima().texto != u"Mensagem adicionada com sucesso."_s);
    QCOMPARE(op->Ultima().estilo, 16);
    QCOMPARE(Linhas(fOutra, u"SELECT COUNT(*) FROM mensagem_caixa"_s), u"0"_s);
    // Waiter 104 returns under the same id while the form is left alone. The second click
    // therefore depends on the memo and both ticks having survived the failure.
    QVERIFY(Executar(fOutra, u"INSERT INTO acesso_operadores (idOperador, login, nomeExibicao, tipo, status) VALUES"
                             " (104, 'pedro', 'Pedro', 'U', 0)"_s) &&
            Executar(fOutra, u"DELETE FROM acesso_operadores WHERE idOperador = 120"_s) && fOutra.commit());
    // Sent again: written once each.
    f->BtnAdd->click();
    ApoioTelas::Processar();
    QCOMPARE(op->Ultima().texto, u"Mensagem adicionada com sucesso."_s);
    QCOMPARE(Linhas(fOutra, u"SELECT idOperador FROM mensagem_caixa ORDER BY idOperador"_s), u"102|104"_s);
  }

  void filtros()
  {
    // Rows 1 and 3 belong to waiter 102, rows 2 and 4 to 103; 1 and 4 are unread. Row 3 was sent
    // in December 2025 but read on 4 March 2026, which tells a filter on the sending date from one
    // on the reading date.
    QVERIFY(Executar(fOutra, u"INSERT INTO mensagem_caixa (idMensagemCaixa, status, idCriador, idOperador, dtLancamento,"
                             " dtLeitura, obs) VALUES"
                             " (1, 'A', 101, 102, '2026-03-02 10:00:00', NULL, 'um'),"
                             " (2, 'F', 101, 103, '2026-03-03 10:00:00', '2026-03-03 11:00:00', 'dois'),"
                             " (3, 'F', 101, 102, '2025-12-20 10:00:00', '2026-03-04 09:00:00', 'tres'),"
                             " (4, 'A', 101, 103, '2025-12-21 10:00:00', NULL, 'quatro')"_s) &&
            fOutra.commit());
    auto f = Abrir();
    // The states side by side in one row, none chosen.
    const QList<QRadioButton *> estados = f->rgSituacao->findChildren<QRadioButton *>();
    QCOMPARE(estados.size(), 3);
    QStringList legendas;
    // Equal y values put the buttons on one line, and each x at or past the right edge of the
    // previous button rules out overlap.
    for (int i = 0; i < 3; ++i) {
      legendas << estados.at(i)->text();
      QVERIFY(!estados.at(i)->isChecked());
      QCOMPARE(estados.at(i)->y(), estados.at(0)->y());
      if (i > 0)
        QVERIFY(estados.at(i)->x() >= estados.at(i - 1)->x() + estados.at(i - 1)->width());
    }
    QCOMPARE(legendas, QStringList({u"Todos"_s, u"Não Lidos"_s, u"Lidos"_s}));
    QCOMPARE(f->rgSituacao->ItemIndex(), -1);
    // No state chosen, every waiter: everything, whatever its date.
    QCOMPARE(Listados(*f), u"1,2,3,4"_s);
    // The handler is called directly after the index is set, so the filter runs at a known moment.
    const auto escolher = [&](int i) {
      f->rgSituacao->SetItemIndex(i);
      f->rgSituacaoClick();
    };
    escolher(0);
    QCOMPARE(Listados(*f), u"1,2"_s);
    // Row 4 is unread too, but was sent before 1 March.
    escolher(1);
    QCOMPARE(Listados(*f), u"1"_s);
    // Read ones by the time they were read.
    escolher(2);
    QCOMPARE(Listados(*f), u"2,3"_s);
    // Without a state the period no longer applies, so waiter 102 gets row 3 from December along
    // with row 1.
    escolher(-1);
    f->edtPessoas->setText(u"[102] João"_s);
    f->Filtrar();
    QCOMPARE(Listados(*f), u"1,3"_s);
    // A period whose text is no date would become today; an operator's quote never reaches SQL.
    f->edtPessoas->setText(u"[0] TODOS"_s);
    // Only the start moves, to 1 December 2025; the end stays on 31 March 2026, and the four
    // sending dates now fall inside.
    f->edtDataInicial->SetDate(QDateTime(QDate(2025, 12, 1), QTime(0, 0)));
    escolher(0);
    QCOMPARE(Listados(*f), u"1,2,3,4"_s);
    f->close();
    ApoioTelas::Processar();
    // Closing leaves the shared list without this screen's filter.
    QVERIFY(!fTelas.DM().zqMensagemCaixa->SQLLines().value(5).contains(u"idOperador"_s));
    QVERIFY(fTelas.DM().zqMensagemCaixa->SQLLines().value(5).trimmed().isEmpty());
  }

  // Last: the session of the program is killed under the screen.
  void conexaoPerdidaNadaGravado()
  {
    DialogosRoteiro::Guarda op;
    auto f = Abrir();
    f->clbGarcons->SetChecked(Item(*f, u"[102] joao"_s), true);
    f->clbGarcons->SetChecked(Item(*f, u"[103] maria"_s), true);
    f->memMensagem->setPlainText(u"Fechando"_s);
    // This is the session the screen itself uses, so CONNECTION_ID() has to be asked here; fOutra
    // would answer with its own id.
    QSqlDatabase &c = fTelas.DM().FDConnection();
    QSqlQuery q(c);
    QVERIFY(q.exec(u"SELECT CONNECTION_ID()"_s) && q.next());
    const QString sessao = q.value(0).toString();
    // The query is closed and its transaction ended before the kill, so the click starts with no
    // work pending on the session.
    q.finish();
    c.rollback();
    vztest::TestDb::ExecAdmin(u"KILL CONNECTION "_s + sessao);
    f->BtnAdd->click();
    ApoioTelas::Processar();
    // Told, and nothing half-written.
    QVERIFY(op->Ultima().texto != u"Mensagem adicionada com sucesso."_s);
    QCOMPARE(op->Ultima().estilo, 16);
    // fOutra is a separate session and survives the kill, so it can still count the rows.
    QCOMPARE(Linhas(fOutra, u"SELECT COUNT(*) FROM mensagem_caixa"_s), u"0"_s);
  }
};
VZ_TEST(TestMensagemCaixa)

#include "tst_MensagemCaixa.moc"
