/*
 * Drives the CFOP list and form the way an operator does and checks what reaches the cfops and
 * impostos tables. A test seeds rows through a second connection, opens the form with Novo or
 * Abrir, fills it, leaves the code field with Sair so that the lists follow the code, and saves.
 * Dialogs are answered by a script that must be queued before the click that raises them. A form
 * that is gone after the click means the save went through; one still open means it was refused.
 */
#include "ApoioCadastros.h"
#include "data/Csts.h"
#include "data/EmpresaAtual.h"
#include "foundation/DM1.h"
#include "foundation/OperadorLogado.h"
#include "registers/screens/UfchCFOP.h"
#include "support/ApoioDados.h"
#include "support/DialogosRoteiro.h"

using vztest::TestDb;
using namespace apoiocadastros;
using movimentos::TCst;

namespace {

QStringList Itens(const QComboBox *cb)
{
  QStringList l;
  for (int i = 0; i < cb->count(); ++i)
    l << cb->itemText(i);
  return l;
}

// Focuses the first editor before moving on, because a widget that never had the focus gets no
// focus-out and its exit handling would not run. Tests call it after typing the code, since the
// tax lists are filled on leaving that field.
void Sair(QWidget *de, QWidget *para)
{
  de->setFocus();
  ApoioTelas::Processar();
  para->setFocus();
  ApoioTelas::Processar();
}

} // namespace

// The CFOP register with its tax rule: the lists by direction, the stored ICMS code by regime, the
// checks, a rule left alone, locked rates, and the rule and the CFOP written together.
class TestCadastroCFOP : public QObject
{
  Q_OBJECT
  TestDb fDb;
  ApoioTelas fTelas;
  QSqlDatabase fOutra;

  TlstCadastro *Lista()
  {
    auto *l = qobject_cast<TlstCadastro *>(AbrirTela(QStringLiteral("TlstCFOP")));
    ApoioTelas::Processar();
    return l;
  }
  // Null once the form has closed, which the tests use as the sign of a finished save.
  TfchCFOP *Ficha() { return qobject_cast<TfchCFOP *>(fTelas.Mdi().FindForm(QStringLiteral("TfchCFOP"))); }
  TfchCFOP *Novo()
  {
    Lista()->BtnAdd->click();
    ApoioTelas::Processar();
    return Ficha();
  }
  TfchCFOP *Abrir(const QString &codigo)
  {
    TlstCadastro *l = Lista();
    // The rows were written by the other connection after the list may have been loaded, so it is
    // read again before the search. A code that is not listed gives null.
    l->FDQMestre->Refresh();
    if (!l->FDQMestre->Locate(QStringLiteral("codCfop"), codigo))
      return nullptr;
    l->BtnEdit->click();
    ApoioTelas::Processar();
    return Ficha();
  }
  void Sql(const QString &s)
  {
    QVERIFY2(Executar(fOutra, s), qPrintable(s));
    // Committed at once, so the form's own connection sees the change.
    fOutra.commit();
  }
  QString Ler(const QString &s)
  {
    const QString r = Linhas(fOutra, s);
    // Ends the read transaction, so the next call sees what the form has committed meanwhile
    // instead of the earlier snapshot.
    fOutra.rollback();
    return r;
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
    // The company record is shared by the whole program and codigoIcmsPorRegime changes its
    // regime, so it is set back before each test.
    Empresa().CRT = 3;
    Sql(QStringLiteral("DELETE FROM impostos"));
    Sql(QStringLiteral("DELETE FROM cfops"));
    Sql(QStringLiteral("DELETE FROM nat_op"));
    Sql(QStringLiteral("INSERT INTO nat_op (idNatOp, tipo, descricao) VALUES (1, 'E', 'COMPRA'), (2, 'S', 'VENDA')"));
    fTelas.AbrirJanela();
  }
  void cleanup()
  {
    fTelas.FecharJanela();
    DialogosRoteiro::Desinstalar();
  }

  void listasSeguemADirecao()
  {
    DialogosRoteiro::Guarda op;
    TfchCFOP *f = Novo();
    QVERIFY(f);
    // A new CFOP offers entry natures only, whatever code is typed later.
    QCOMPARE(Itens(f->cbNatOp), (QStringList{QStringLiteral("- Sem natureza de operação"), QStringLiteral("[1]  COMPRA")}));
    // Without a code there is no direction yet, and so no IPI list to offer.
    QCOMPARE(f->cbCstIPI->count(), 0);
    // The first digit of a CFOP gives its direction: 5 is an exit, 1 an entry. Typing 1102 later
    // in the same form must replace the exit lists with the entry ones.
    Preencher(f, f->Dados(), {QStringLiteral("edtCodigo=5102")});
    Sair(f->Editor(QStringLiteral("codCfop")), f->Editor(QStringLiteral("descricao")));
    QCOMPARE(Itens(f->cbCstIPI), TCst::IpiSaida());
    QCOMPARE(Itens(f->cbCstPIS), TCst::PisCofinsSaida());
    // The two nature lists exclude each other: on an exit the contribution nature is locked and
    // the credit nature open, on an entry the reverse.
    QVERIFY(!f->cbNatContribuicaoEstPIS->isEnabled());
    QVERIFY(f->cbNatCreditoEstCOFINS->isEnabled());
    Preencher(f, f->Dados(), {QStringLiteral("edtCodigo=1102")});
    Sair(f->Editor(QStringLiteral("codCfop")), f->Editor(QStringLiteral("descricao")));
    QCOMPARE(Itens(f->cbCstIPI), TCst::IpiEntrada());
    QCOMPARE(Itens(f->cbCstCOFINS), TCst::PisCofinsEntrada());
    QCOMPARE(Itens(f->cbNatContribuicaoEstPIS), TCst::CodContribuicao());
    QVERIFY(f->cbNatContribuicaoEstPIS->isEnabled());
    QVERIFY(!f->cbNatCreditoEstPIS->isEnabled());
    QCOMPARE(Itens(f->cbNatOp).size(), 2);
    fTelas.Foto(QStringLiteral("cfop_ficha"));
    QVERIFY(op->Chamadas(QStringLiteral("Mensagem")).isEmpty());
  }

  void codigoIcmsPorRegime_data()
  {
    QTest::addColumn<int>("crt");
    QTest::addColumn<QString>("cst");
    QTest::addColumn<QString>("gravado");
    QTest::addColumn<QString>("reaberto");
    // In regime 3 the stored code is the origin followed by the CST, 0 and 00 giving 000, and the
    // form drops the origin again to show [00]. In the Simples case the CSOSN 102 is stored as it
    // is, with the origin only in its own column.
    QTest::newRow("regime 3: origin + CST") << 3 << "00" << "0:000" << "[00]";
    QTest::newRow("Simples: the CSOSN") << 1 << "102" << "0:102" << "[102]";
  }
  void codigoIcmsPorRegime()
  {
    QFETCH(int, crt);
    QFETCH(QString, cst);
    QFETCH(QString, gravado);
    QFETCH(QString, reaberto);
    Empresa().CRT = crt;
    DialogosRoteiro::Guarda op;
    TfchCFOP *f = Novo();
    QVERIFY(f);
    Preencher(f, f->Dados(), {QStringLiteral("edtCodigo=5102"), QStringLiteral("edtDescricao=venda"), QStringLiteral("rgEstoque=0")});
    Sair(f->Editor(QStringLiteral("codCfop")), f->Editor(QStringLiteral("descricao")));
    Preencher(f, f->Dados(), {QStringLiteral("cbOrigem=0"), QStringLiteral("cbCstICMS=") + cst});
    // Answers the question asked when a new record is saved; with No the form closes instead of
    // staying for another entry.
    op->Responder(IDNO);
    f->BtnOk->click();
    ApoioTelas::Processar();
    QVERIFY2(!Ficha(), qPrintable(op->Ultima().texto));
    QCOMPARE(Ler(QStringLiteral("SELECT origem, cstICMS FROM impostos WHERE codCfop = '5102'")), gravado);
    // The description is stored in upper case, and a CFOP with no nature chosen gets NULL rather
    // than zero.
    QCOMPARE(Ler(QStringLiteral("SELECT descricao, estoque, COALESCE(idNatOp, 'NULL') FROM cfops")), QStringLiteral("VENDA:0:NULL"));
    f = Abrir(QStringLiteral("5102"));
    QVERIFY(f);
    QVERIFY2(f->cbCstICMS->currentText().startsWith(reaberto), qPrintable(f->cbCstICMS->currentText()));
    QVERIFY(f->cbOrigem->currentText().startsWith(QStringLiteral("[0]")));
    // One message in the whole run, the question after the save: reopening the record must not
    // raise another.
    QVERIFY(op->Chamadas(QStringLiteral("Mensagem")).size() == 1);
  }

  void semRegraGrupoVazioSemMensagem()
  {
    Sql(QStringLiteral("INSERT INTO cfops (codCfop, descricao, idNatOp, estoque) VALUES ('5102', 'VENDA', 2, 0)"));
    DialogosRoteiro::Guarda op;
    TfchCFOP *f = Abrir(QStringLiteral("5102"));
    QVERIFY(f);
    // With no rule stored the tax group opens with nothing selected, and that is a normal state,
    // not an error to report.
    QCOMPARE(f->cbCstICMS->currentIndex(), -1);
    QCOMPARE(f->cbOrigem->currentIndex(), -1);
    QVERIFY(op->Chamadas(QStringLiteral("Mensagem")).isEmpty());
    // Opened as an exit CFOP: the exit natures.
    QCOMPARE(f->cbNatOp->currentText(), QStringLiteral("[2]  VENDA"));
  }

  void cstSemOrigemNadaGravado()
  {
    DialogosRoteiro::Guarda op;
    TfchCFOP *f = Novo();
    Preencher(f, f->Dados(), {QStringLiteral("edtCodigo=5102"), QStringLiteral("edtDescricao=venda"), QStringLiteral("rgEstoque=0")});
    Sair(f->Editor(QStringLiteral("codCfop")), f->Editor(QStringLiteral("descricao")));
    Preencher(f, f->Dados(), {QStringLiteral("cbCstICMS=00")});
    f->BtnOk->click();
    ApoioTelas::Processar();
    QCOMPARE(op->Ultima().texto, QStringLiteral("Informe a Origem do Produto."));
    QCOMPARE(op->Ultima().estilo & MB_ICONINFORMATION, MB_ICONINFORMATION);
    QVERIFY(Ficha());
    // The check stops the save before either table is touched, so the CFOP is not left behind
    // without its rule.
    QCOMPARE(Ler(QStringLiteral("SELECT COUNT(*) FROM cfops")), QStringLiteral("0"));
    QCOMPARE(Ler(QStringLiteral("SELECT COUNT(*) FROM impostos")), QStringLiteral("0"));
  }

  void semCstIcmsRegraIntacta()
  {
    Sql(QStringLiteral("INSERT INTO cfops (codCfop, descricao, idNatOp, estoque) VALUES ('5102', 'VENDA', 2, 0)"));
    Sql(QStringLiteral("INSERT INTO impostos (codCfop, origem, cstICMS, pICMS, cstPIS) VALUES ('5102', '0', '000', 7, '01')"));
    DialogosRoteiro::Guarda op;
    TfchCFOP *f = Abrir(QStringLiteral("5102"));
    QVERIFY(f);
    QVERIFY(f->cbCstICMS->currentText().startsWith(QStringLiteral("[00]")));
    // Without an ICMS code the save leaves the whole rule alone, not just the ICMS part: the PIS
    // code 07 chosen below is dropped and 01 stays, while the new description is still written.
    f->cbCstICMS->SetItemIndex(-1);
    Preencher(f, f->Dados(), {QStringLiteral("edtDescricao=venda nova"), QStringLiteral("cbCstPIS=07")});
    f->BtnOk->click();
    ApoioTelas::Processar();
    QVERIFY2(!Ficha(), qPrintable(op->Ultima().texto));
    QCOMPARE(Ler(QStringLiteral("SELECT descricao FROM cfops")), QStringLiteral("VENDA NOVA"));
    QCOMPARE(Ler(QStringLiteral("SELECT cstICMS, pICMS, cstPIS FROM impostos")), QStringLiteral("000:7:01"));
  }

  // The PIS rate typed under a CST that allows it does not count once a CST that locks it is chosen.
  void taxaTravadaGravaZero()
  {
    DialogosRoteiro::Guarda op;
    TfchCFOP *f = Novo();
    Preencher(f, f->Dados(), {QStringLiteral("edtCodigo=5102"), QStringLiteral("edtDescricao=venda"), QStringLiteral("rgEstoque=0")});
    Sair(f->Editor(QStringLiteral("codCfop")), f->Editor(QStringLiteral("descricao")));
    Preencher(f, f->Dados(), {QStringLiteral("cbOrigem=0"), QStringLiteral("cbCstICMS=00"), QStringLiteral("cbCstPIS=01")});
    QVERIFY(!f->edtPPIS->ReadOnlyEx());
    // The order matters: 1,65 is typed while CST 01 still allows it, then 07 locks the field with
    // the rate in it. The save must store 0 for PIS, while COFINS under 01 keeps its 7.6.
    Preencher(f, f->Dados(), {QStringLiteral("edtPPIS=1,65"), QStringLiteral("cbCstPIS=07"), QStringLiteral("cbCstCOFINS=01"),
                              QStringLiteral("edtPCOFINS=7,6")});
    QVERIFY(f->edtPPIS->ReadOnlyEx());
    op->Responder(IDNO);
    f->BtnOk->click();
    ApoioTelas::Processar();
    QVERIFY2(!Ficha(), qPrintable(op->Ultima().texto));
    // Nothing chosen in a list is stored as -1.
    QCOMPARE(Ler(QStringLiteral("SELECT cstPIS, pPIS, cstCOFINS, pCOFINS, cstIPI, natCreditoEstPIS FROM impostos")),
             QStringLiteral("07:0:01:7.6:-1:-1"));
  }

  void falhaNaRegraNaoGravaCfop()
  {
    // Makes the server refuse the rule, so a CFOP written outside the rule's transaction would
    // show up in the count below.
    Sql(QStringLiteral("CREATE TRIGGER falha_imposto BEFORE INSERT ON impostos FOR EACH ROW "
                       "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'regra recusada'"));
    DialogosRoteiro::Guarda op;
    TfchCFOP *f = Novo();
    Preencher(f, f->Dados(), {QStringLiteral("edtCodigo=5102"), QStringLiteral("edtDescricao=venda"), QStringLiteral("rgEstoque=0")});
    Sair(f->Editor(QStringLiteral("codCfop")), f->Editor(QStringLiteral("descricao")));
    Preencher(f, f->Dados(), {QStringLiteral("cbOrigem=0"), QStringLiteral("cbCstICMS=00")});
    f->BtnOk->click();
    ApoioTelas::Processar();
    // Dropped before the checks, because a failed check leaves the test at once and the trigger
    // would then break the following tests.
    Sql(QStringLiteral("DROP TRIGGER falha_imposto"));
    QVERIFY2(op->Ultima().texto.contains(QStringLiteral("regra recusada")), qPrintable(op->Ultima().texto));
    QCOMPARE(op->Ultima().estilo & MB_ICONERROR, MB_ICONERROR);
    QVERIFY(Ficha());
    // Still inserting, so the operator's values are kept and the same form can be saved again.
    QCOMPARE(Ficha()->Dados()->State(), TDataSetState::dsInsert);
    QCOMPARE(Ler(QStringLiteral("SELECT COUNT(*) FROM cfops")), QStringLiteral("0"));
    // Saved again once the server accepts: one CFOP, one rule.
    op->Responder(IDNO);
    Ficha()->BtnOk->click();
    ApoioTelas::Processar();
    QVERIFY2(!Ficha(), qPrintable(op->Ultima().texto));
    QCOMPARE(Ler(QStringLiteral("SELECT (SELECT COUNT(*) FROM cfops), (SELECT COUNT(*) FROM impostos)")), QStringLiteral("1:1"));
  }

  // Another station gave the CFOP a rule while this form was open: that row is updated, not doubled.
  void regraDeOutraEstacaoNaoDuplica()
  {
    Sql(QStringLiteral("INSERT INTO cfops (codCfop, descricao, idNatOp, estoque) VALUES ('5102', 'VENDA', 2, 0)"));
    DialogosRoteiro::Guarda op;
    TfchCFOP *f = Abrir(QStringLiteral("5102"));
    QVERIFY(f);
    // Written after the form was opened, when it had found no rule, so the save has to look for
    // one again instead of relying on what it loaded.
    Sql(QStringLiteral("INSERT INTO impostos (codCfop, origem, cstICMS) VALUES ('5102', '1', '100')"));
    Preencher(f, f->Dados(), {QStringLiteral("cbOrigem=0"), QStringLiteral("cbCstICMS=60")});
    f->BtnOk->click();
    ApoioTelas::Processar();
    QVERIFY2(!Ficha(), qPrintable(op->Ultima().texto));
    // A second row would add its own value to the result. The single 060 is origin 0 followed by
    // CST 60, written over the other station's 100.
    QCOMPARE(Ler(QStringLiteral("SELECT cstICMS FROM impostos")), QStringLiteral("060"));
  }
};
VZ_TEST(TestCadastroCFOP)

#include "tst_CadastroCFOP.moc"
