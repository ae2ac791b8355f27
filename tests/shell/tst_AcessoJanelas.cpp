#include "foundation/DM1.h"
#include "core/IniFile.h"
#include "core/Instalacao.h"
#include "foundation/OperadorLogado.h"
#include "foundation/screens/UbaseLista.h"
#include "platform/ui/MDI.h"
#include "platform/ui/MenuEx.h"
#include "shell/ControleAcesso.h"
#include "shell/screens/UPrincipal.h"
#include "shell/screens/UfrmAcesso.h"
#include "shell/screens/UfrmLoginWindow.h"
#include "support/ApoioDM1.h"
#include "support/ApoioDados.h"
#include "support/ApoioSchema.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QDir>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

const QString kSenhaSuporte = u"Zq4!vR8#mT"_s;

// The people list on the register base, as its own screen will be.
class TlstPessoas : public TbaseLista
{
  Q_OBJECT
public:
  explicit TlstPessoas(QWidget *parent = nullptr) : TbaseLista(parent)
  {
    fTabela.AddField(u"id"_s, QMetaType::Int);
    fTabela.CreateDataSet();
    cxGrid1DBTableView1->SetDataSet(&fTabela);
    BtnAdd->SetOnClick([] {});
    BtnDelete->SetOnClick([] {});
  }
  TDataSet fTabela;
};

void Processar()
{
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

} // namespace

// A new installation tried as its people would: the first log-in as "Suporte", a cashier made in
// "Acesso" with a few rights, log-off, the cashier's log-in, and the refusals of the log-in window.
class TestAcessoJanelas : public QObject
{
  Q_OBJECT
  QTemporaryDir fHome;
  vztest::TestDb fDb;
  std::unique_ptr<TDM1> fDM;
  std::unique_ptr<TMDI> fMDI;
  std::unique_ptr<TControleAcesso> fControle;
  TfrmPrincipal *fJanela = nullptr;

  TfrmLoginWindow *Login() const
  {
    return qobject_cast<TfrmLoginWindow *>(fMDI->FindForm(u"TfrmLoginWindow"_s));
  }
  void Logar(const QString &login, const QString &senha)
  {
    TfrmLoginWindow *w = Login();
    QVERIFY(w);
    w->EditUsuario->setText(login);
    w->EditSenha->setText(senha);
    QTest::mouseClick(w->btOK, Qt::LeftButton);
    Processar();
  }
  QStringList Botoes(const QString &categoria) const
  {
    QStringList r;
    for (TButtonCategoryEx *c : fJanela->CategoryButtonsEx()->Categorias())
      if (c->Caption() == categoria)
        for (QToolButton *b : c->Botoes())
          r << b->text();
    return r;
  }
  QString Linha(const QString &sql) { return Linhas(fDM->FDConnection(), sql); }
  void Foto(const QString &nome) { fJanela->grab().save(QDir(vztest::ArtifactDir()).filePath(nome + u".png"_s)); }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    qputenv("VZ_HOME", fHome.path().toUtf8());
    fDb.Apagar();
    SchemaPronto(fDb.Nome());
    TIniFile ini(ArquivoInstalacao());
    ini.WriteString(u"Suporte"_s, u"Email"_s, u"suporte@exemplo.com.br"_s);
    ini.WriteString(u"Suporte"_s, u"Senha"_s, kSenhaSuporte);
    ini.Gravar();
    fDM = DM1NoBanco(fDb.Parametros());
  }
  void cleanupTestCase()
  {
    delete fJanela;
    SetMDI(nullptr);
    SetControleAcesso(nullptr);
    fControle.reset();
    fDM.reset();
  }

  void init()
  {
    fMDI = std::make_unique<TMDI>();
    fJanela = new TfrmPrincipal;
    fJanela->resize(1100, 700);
    fMDI->SetFormPai(fJanela->AreaMDI());
    SetMDI(fMDI.get());
    fControle = std::make_unique<TControleAcesso>(fDM->FDConnection());
    fJanela->show();
    QVERIFY(QTest::qWaitForWindowExposed(fJanela));
  }
  void cleanup()
  {
    fControle->Logoff();
    fJanela->AreaMDI()->closeAllSubWindows();
    Processar();
    delete fJanela;
    fJanela = nullptr;
    Processar();
    SetMDI(nullptr);
  }

  void primeiroUso()
  {
    DialogosRoteiro::Guarda op;
    fJanela->IniciarAcesso(fControle.get());
    Processar();
    QVERIFY(Login());
    QVERIFY(!fJanela->Item(u"Pessoas1"_s)->isEnabled());
    QVERIFY(!fJanela->Item(u"Sair"_s)->isEnabled());
    QVERIFY(Botoes(u"Acesso"_s).isEmpty());
    QCOMPARE(Botoes(u"Suporte"_s), QStringList{u"Suporte"_s});
    Login()->EditUsuario->setText(u"Suporte"_s);
    Foto(u"acesso-1-login"_s);

    // The first log-in: the installation's user holds every right.
    Logar(u"Suporte"_s, kSenhaSuporte);
    QVERIFY2(!Login(), qPrintable(op->Ultima().texto));
    QVERIFY(fJanela->Item(u"ContasaPagar1"_s)->isEnabled());
    QCOMPARE(Botoes(u"Financeiro"_s).size(), 3);
    QCOMPARE(fJanela->Painel(1)->text(), u" Operador: Suporte"_s);
    const QString suporte = Linha(u"SELECT idOperador FROM acesso_operadores WHERE login = 'Suporte'"_s);
    QCOMPARE(Linha(u"SELECT idOperador, modulo FROM acesso_logados"_s), suporte + u":DMTQ"_s);

    // "Acesso": a cashier with a few rights.
    fJanela->Clicar(u"Acesso"_s);
    Processar();
    auto *acesso = qobject_cast<TfrmAcesso *>(fMDI->FindForm(u"TfrmAcesso"_s));
    QVERIFY(acesso);
    QTest::mouseClick(acesso->BtnNovoUsuario, Qt::LeftButton);
    acesso->edtNome->setText(u"Maria Caixa"_s);
    acesso->edtLogin->setText(u"maria"_s);
    acesso->edtSenha->setText(u"cx-2026"_s);
    for (const QString &d : {u"TrocarSenha"_s, u"LoginLogout1"_s, u"Sair"_s, u"VendaBalcao1"_s, u"Pessoas1"_s,
                             u"lstPessoas.BtnAdd"_s})
      acesso->Marcar(d, true);
    Foto(u"acesso-2-usuarios"_s);
    QTest::mouseClick(acesso->BtnSalvar, Qt::LeftButton);
    Processar();
    QVERIFY2(op->Chamadas(u"Mensagem"_s).isEmpty(), qPrintable(op->Ultima().texto));
    QCOMPARE(acesso->lstUsuarios->topLevelItemCount(), 2);
    const QString maria = Linha(u"SELECT idOperador FROM acesso_operadores WHERE login = 'maria'"_s);
    QVERIFY(Linha(u"SELECT senha FROM acesso_operadores WHERE login = 'maria'"_s).startsWith(u"$argon2id$"_s));
    QCOMPARE(Linha(u"SELECT menu FROM acesso_menu WHERE idOperador = %1 ORDER BY menu"_s.arg(maria)),
             u"LoginLogout1|Pessoas1|Sair|TrocarSenha|VendaBalcao1"_s);
    QCOMPARE(Linha(u"SELECT nomeForm, menu FROM acesso_menuex WHERE idOperador = %1"_s.arg(maria)), u"lstPessoas:BtnAdd"_s);
    acesso->close();
    Processar();

    // Log-off: the row goes, the log-in window comes, the bar keeps "Suporte" only.
    fJanela->Clicar(u"LoginLogout1"_s);
    Processar();
    QVERIFY(Login());
    QCOMPARE(Linha(u"SELECT COUNT(*) FROM acesso_logados"_s), u"0"_s);
    QVERIFY(Botoes(u"Acesso"_s).isEmpty());

    // The cashier: what was granted and no more.
    Logar(u"maria"_s, u"cx-2026"_s);
    QVERIFY2(!Login(), qPrintable(op->Ultima().texto));
    QCOMPARE(Linha(u"SELECT idOperador FROM acesso_logados"_s), maria);
    QCOMPARE(IdOperadorLogado, maria);
    QVERIFY(!fJanela->Item(u"ContasaPagar1"_s)->isEnabled());
    QVERIFY(!fJanela->Item(u"Acesso"_s)->isEnabled());
    QVERIFY(fJanela->Item(u"VendaBalcao1"_s)->isEnabled());
    QCOMPARE(Botoes(u"Acesso"_s), (QStringList{u"Trocar Senha"_s, u"Login / Logout"_s, u"Fechar"_s}));
    QCOMPARE(Botoes(u"Cadastro"_s), QStringList{u"Pessoas"_s});
    QVERIFY(Botoes(u"Financeiro"_s).isEmpty());
    QCOMPARE(Botoes(u"Suporte"_s), QStringList{u"Suporte"_s});
    Foto(u"acesso-3-principal-caixa"_s);

    // Her people list: adding is hers, deleting is not.
    auto *lista = qobject_cast<TlstPessoas *>(fMDI->CriaForm<TlstPessoas>());
    QVERIFY(lista);
    Processar();
    QVERIFY(lista->BtnAdd->isEnabled());
    QVERIFY(!lista->BtnDelete->isEnabled());
    QVERIFY(!lista->BtnDelete->Ativo());
    Foto(u"acesso-4-lista-sem-apagar"_s);

    // "Trocar Senha": her own password, then the log-in with the new one.
    fJanela->Clicar(u"TrocarSenha"_s);
    Processar();
    auto *troca = qobject_cast<TfrmTrocarSenha *>(fMDI->FindForm(u"TfrmTrocarSenha"_s));
    QVERIFY(troca);
    troca->edtSenhaAtual->setText(u"cx-2026"_s);
    troca->edtNovaSenha->setText(u"n"_s);
    troca->edtConfirmacao->setText(u"n"_s);
    QTest::mouseClick(troca->BtnOk, Qt::LeftButton);
    Processar();
    QCOMPARE(op->Ultima().texto, u"Senha alterada."_s);
    fJanela->Clicar(u"LoginLogout1"_s);
    Processar();
    Logar(u"maria"_s, u"n"_s);
    QVERIFY(!Login());
  }

  // Four wrong passwords end the attempt and the session of the program.
  void quartaSenhaErrada()
  {
    DialogosRoteiro::Guarda op;
    fJanela->IniciarAcesso(fControle.get());
    Processar();
    for (int i = 1; i <= 3; ++i) {
      Logar(u"Suporte"_s, u"errada"_s);
      QVERIFY(Login());
      QCOMPARE(op->Ultima().texto, u"Usuário ou senha inválidos."_s);
    }
    Logar(u"Suporte"_s, u"errada"_s);
    QCOMPARE(op->Ultima().texto, u"Número máximo de tentativas de login excedido."_s);
    QVERIFY(!Login());
    QVERIFY(!fJanela->isVisible());
    QVERIFY(!fControle->Atual());
    QCOMPARE(Linha(u"SELECT COUNT(*) FROM acesso_logados"_s), u"0"_s);
  }
};
VZ_TEST(TestAcessoJanelas)

#include "tst_AcessoJanelas.moc"
