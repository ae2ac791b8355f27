// A new shop's first day from the README alone, through the screens an operator uses: the run
// script started without a terminal writes a placeholder company, which the installation file and
// a restart replace; the first log-in, a product, the settings, the cash register opened, a counter
// sale paid in cash with change and one paid by card through the card terminal's stand-in, the
// first table order printed in the kitchen and sold, the first order booked at a waiter's terminal
// through the terminal monitor, and the cash register closed with the blind count. The checks read
// the database from a second connection only; nothing is set up with SQL.
#include "ApoioJornada.h"
#include "DiaLoja.h"
#include "SalaoMesa.h"

#include "foundation/BaseConfig.h"
#include "foundation/CodigoSuporte.h"
#include "foundation/ConfigIni.h"
#include "foundation/DM1.h"
#include "core/IniFile.h"
#include "core/Instalacao.h"
#include "payments/ControleCaixa.h"
#include "payments/cash/BatimentoCaixaModelo.h"
#include "payments/cash/screens/UfrmBatimentoCaixa.h"
#include "payments/cash/screens/UfrmVisualizarCaixa.h"
#include "payments/screens/UfrmPGTef.h"
#include "payments/tef/TEF.h"
#include "platform/db/Conexao.h"
#include "platform/ui/ControlesEx.h"
#include "platform/ui/MDI.h"
#include "platform/ui/MenuEx.h"
#include "qmc/AberturaVendaBalcao.h"
#include "qmc/screens/UfrmOcupacao.h"
#include "sales/screens/AbridorVendaBalcaoQt.h"
#include "sales/screens/UfrmFinalizaVendaBalcao.h"
#include "sales/screens/UfrmVendaBalcao.h"
#include "shell/ConfigLivres.h"
#include "shell/screens/Programa.h"
#include "shell/screens/UPrincipal.h"
#include "shell/screens/UfrmConfiguracoesLivres.h"
#include "stock/Estoque.h"
#include "stock/screens/AbaImpostosTela.h"
#include "stock/screens/UfchProdutos.h"
#include "stock/screens/UlstProtudos.h"
#include "support/ApoioDados.h"
#include "support/DialogosRoteiro.h"
#include "support/TestDb.h"
#include "support/VzTest.h"
#include "terminal/EmuladorTerminal.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSpinBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using vztest::TestDb;
using namespace jornada;

namespace {

// The operator's pick in a lookup list: the first row holding the text, in any column.
class EscolhaPorTexto final : public uEstoque::IEscolhaEstoque
{
public:
  QString texto;
  std::optional<QVariantMap> EscolherProduto(const uEstoque::TPedidoListaProdutos &pedido) override
  {
    for (const QVariantMap &linha : pedido.Executar(u"%"_s, 0))
      for (const QVariant &v : linha)
        if (v.toString().contains(texto, Qt::CaseInsensitive))
          return linha;
    return std::nullopt;
  }
  std::optional<int> EscolherEstoque(QObject *, const QSqlDatabase &) override { return 1; }
  std::optional<int> EscolherTabelaPreco(QObject *, const QSqlDatabase &, int) override { return 0; }
};

bool GravarArquivo(const QString &caminho, const QByteArray &conteudo, bool executavel)
{
  QFile f(caminho);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(conteudo) != conteudo.size())
    return false;
  f.close();
  return !executavel || f.setPermissions(f.permissions() | QFile::ExeOwner | QFile::ReadOwner);
}

// The item of the popup menu that the button opened, clicked as the operator clicks it.
bool ClicarNoMenu(QAbstractButton *botao, const QString &item)
{
  QTest::mouseClick(botao, Qt::LeftButton);
  QMenu *menu = nullptr;
  if (!QTest::qWaitFor([&] {
        menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        return menu != nullptr;
      }))
    return false;
  for (QAction *a : menu->actions())
    if (a->objectName() == item && a->isVisible() && a->isEnabled()) {
      QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
      return true;
    }
  menu->close();
  return false;
}

} // namespace

class TestPrimeiraVenda : public QObject
{
  Q_OBJECT
  QTemporaryDir fHome;
  // The source tree's run script with what it installs and builds left out (the suite built the
  // program already): its scripts, the build step and the program it starts, which hands over to
  // this test's own process until the test writes to the end pipe.
  QTemporaryDir fRaiz;
  QString fFim;
  QString fLogCmake;
  std::unique_ptr<QProcess> fRun;
  QString fAvisosRun;
  TDiaLoja fDia;
  std::unique_ptr<DialogosRoteiro::Guarda> fOp;
  std::unique_ptr<TDM1> fDm;
  std::unique_ptr<TfrmPrincipal> fPrincipal;
  EscolhaPorTexto *fEscolha = nullptr;
  bool fParou = false;
  QString fIdProduto;
  std::unique_ptr<TSalaoMesa> fSalao;
  double fDinheiro = 0; // what the drawer holds

  QString Ler(const QString &sql) { return fDia.Ler(sql); }
  QString Mensagens() { return fOp ? (*fOp)->Textos({u"Mensagem"_s}).join(u" / "_s) : QString(); }

  void PrepararRaiz()
  {
    const QString fonte = qEnvironmentVariable("VZ_SOURCE_DIR");
    QVERIFY(!fonte.isEmpty());
    QDir raiz(fRaiz.path());
    QVERIFY(raiz.mkpath(u"scripts"_s) && raiz.mkpath(u"build"_s) && raiz.mkpath(u"bin"_s));
    for (const QString &s : {u"run"_s, u"mariadb-private"_s})
      QVERIFY(QFile::copy(fonte + u"/scripts/"_s + s, raiz.filePath(u"scripts/"_s + s)));
    QVERIFY(GravarArquivo(raiz.filePath(u"scripts/install-deps"_s), "#!/bin/sh\nexit 0\n", true));
    // The build step: each program the script asks for is the suite's own, linked into its build
    // folder (the desktop program stays the stand-in below); the request is kept in a log.
    fLogCmake = raiz.filePath(u"cmake.log"_s);
    QVERIFY(GravarArquivo(raiz.filePath(u"bin/cmake"_s),
                          ("#!/bin/sh\necho \"$*\" >>'" + fLogCmake + u"'\n"
                           "[ \"$1\" = --build ] || exit 0\ndir=$2; alvo=\nshift 2\n"
                           "for a; do case $a in --target) alvo=1;; -*) alvo=;; *) [ -n \"$alvo\" ] && "
                           "[ ! -e \"$dir/$a\" ] && ln -s '"_s + QStringLiteral(VZ_PASTA_BUILD) + u"'/\"$a\" \"$dir/$a\";; esac; done\n"
                           "exit 0\n"_s).toUtf8(),
                          true));
    QVERIFY(GravarArquivo(raiz.filePath(u"build/VordaZelm"_s),
                          "#!/bin/sh\necho \"VordaZelm iniciado\"\nIFS= read -r fim < \"$VZ_FIM_PROGRAMA\"\n", true));
    fFim = raiz.filePath(u"fim"_s);
    QCOMPARE(::mkfifo(QFile::encodeName(fFim).constData(), 0600), 0);
  }

  // scripts/run as a desktop starts it: no terminal on its standard input. Its program ends when a
  // line is written to the pipe fim.
  std::unique_ptr<QProcess> LancarRun(const QString &fim, QString &avisos)
  {
    auto run = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"VZ_HOME"_s, fHome.path());
    env.insert(u"VZ_BUILD_DIR"_s, QDir(fRaiz.path()).filePath(u"build"_s));
    env.insert(u"VZ_FIM_PROGRAMA"_s, fim);
    env.insert(u"PATH"_s, QDir(fRaiz.path()).filePath(u"bin"_s) + u':' + env.value(u"PATH"_s));
    run->setProcessEnvironment(env);
    run->setStandardInputFile(QProcess::nullDevice());
    run->start(QDir(fRaiz.path()).filePath(u"scripts/run"_s), {});
    if (!run->waitForStarted()) {
      avisos = run->errorString() + u" (the program did not start)"_s;
      return run;
    }
    QByteArray saida;
    // A first start of its server builds the system tables: slow on a loaded machine, but it ends.
    while (!saida.contains("VordaZelm iniciado") && run->waitForReadyRead(180000))
      saida += run->readAllStandardOutput();
    if (!saida.contains("VordaZelm iniciado")) {
      // What the script said and how it ended, for the failure's message.
      run->waitForFinished(5000);
      saida += run->readAllStandardOutput();
      avisos = QString::fromUtf8(saida) + QString::fromUtf8(run->readAllStandardError()) +
               u" (exit %1, error %2: %3)"_s.arg(run->exitCode()).arg(int(run->error())).arg(run->errorString()) +
               u" (the program did not start)"_s;
      return run;
    }
    avisos = QString::fromUtf8(run->readAllStandardError());
    return run;
  }
  void IniciarRun()
  {
    fRun = LancarRun(fFim, fAvisosRun);
    QVERIFY2(!fAvisosRun.endsWith(u"(the program did not start)"_s), qPrintable(fAvisosRun));
  }
  // The run script started and the program open on what it wrote; false once a step failed.
  bool PartirPeloRun()
  {
    IniciarRun();
    if (!QTest::currentTestFailed())
      AbrirPrograma();
    return !QTest::currentTestFailed();
  }
  // The program ended: the script stops its server, unless another program still uses it, and ends.
  void TerminarRun() { EncerrarRun(fRun, fFim, fAvisosRun); }
  void EncerrarRun(std::unique_ptr<QProcess> &run, const QString &fim, QString &avisos)
  {
    QVERIFY(run);
    // Open once the program waits on the pipe (it says it started just before).
    int fd = -1;
    QTRY_VERIFY2((fd = ::open(QFile::encodeName(fim).constData(), O_WRONLY | O_NONBLOCK)) >= 0 ||
                     run->state() == QProcess::NotRunning,
                 "the run script does not wait for its program");
    if (fd < 0)
      QFAIL(qPrintable(avisos + QString::fromUtf8(run->readAllStandardError())));
    QCOMPARE(::write(fd, "fim\n", 4), ssize_t(4));
    ::close(fd);
    QVERIFY(run->waitForFinished(120000));
    avisos += QString::fromUtf8(run->readAllStandardError());
    QCOMPARE(run->exitStatus(), QProcess::NormalExit);
    QVERIFY2(run->exitCode() == 0, qPrintable(avisos));
    run.reset();
  }

  // The program started as the run script starts it, on the server and database that the script
  // wrote into the installation file.
  void AbrirPrograma()
  {
    TIniFile ini(ArquivoInstalacao());
    TParametrosConexao p;
    p.Host = ini.ReadString(u"ConexaoPadrao"_s, u"HostName"_s, QString());
    p.Porta = ini.ReadString(u"ConexaoPadrao"_s, u"Port"_s, QString()).toInt();
    p.Usuario = ini.ReadString(u"ConexaoPadrao"_s, u"User"_s, QString());
    p.Senha = ini.ReadString(u"ConexaoPadrao"_s, u"Password"_s, QString());
    fDia.outroServidor = p;
    fDia.banco = ini.ReadString(u"ConexaoPadrao"_s, u"Database"_s, QString());
    QVERIFY(!fDia.banco.isEmpty() && p.Porta > 0);
    fOp = std::make_unique<DialogosRoteiro::Guarda>();
    fDia.op = &**fOp;
    fDm = std::make_unique<TDM1>();
    fDia.dm = fDm.get();
    fPrincipal = jornada::AbrirPrograma(*fDm);
    QVERIFY2(fPrincipal, qPrintable(fDia.op->Ultima().texto));
    fDia.principal = fPrincipal.get();
    QTRY_VERIFY(MDI()->FindForm(u"TfrmLoginWindow"_s));
  }
  void FecharPrograma()
  {
    if (QMdiArea *area = MDI() ? MDI()->Area() : nullptr)
      area->closeAllSubWindows();
    Processar();
    fPrincipal.reset();
    fDia.principal = nullptr;
    fDm.reset();
    fDia.dm = nullptr;
    fOp.reset();
    fDia.op = nullptr;
    tef::SetTEFAtivo(nullptr);
    TConfigIni::DeleteInstance();
    ConfigIni = nullptr;
    SetArquivoConfiguracao(QString());
    TControleCaixa::ResetInstanceForTests();
  }
  // The first log-in: user Suporte, the password of section [Suporte] of the installation file.
  void Entrar()
  {
    const QString senha = TIniFile(ArquivoInstalacao()).ReadString(u"Suporte"_s, u"Senha"_s, QString());
    QCOMPARE(senha.size(), 10);
    QWidget *login = MDI()->FindForm(u"TfrmLoginWindow"_s);
    QVERIFY(login);
    fDia.Foto(fPrincipal.get(), u"login"_s);
    Digitar(login->findChild<QLineEdit *>(u"EditUsuario"_s), u"Suporte"_s);
    Digitar(login->findChild<QLineEdit *>(u"EditSenha"_s), senha);
    QTest::mouseClick(login->findChild<QAbstractButton *>(u"btOK"_s), Qt::LeftButton);
    QTRY_VERIFY(!MDI()->FindForm(u"TfrmLoginWindow"_s));
    QTRY_VERIFY2(fPrincipal->Item(u"Produtos1"_s)->isEnabled(), qPrintable(Mensagens()));
  }
  void Reiniciar()
  {
    FecharPrograma();
    TerminarRun();
    if (QTest::currentTestFailed())
      return;
    if (!PartirPeloRun())
      return;
    Entrar();
  }

  // Each stage runs only when the ones before it passed: a later one would fail on their leftovers.
  // The operator closes the screens of a stage before the next one opens its own.
  void Etapa(void (TestPrimeiraVenda::*etapa)())
  {
    if (fParou)
      QSKIP("an earlier stage failed");
    fParou = true;
    (this->*etapa)();
    if (QTest::currentTestFailed())
      return;
    if (QMdiArea *area = MDI() ? MDI()->Area() : nullptr) {
      area->closeAllSubWindows();
      QTRY_VERIFY(area->subWindowList().isEmpty());
    }
    fParou = false;
  }

  // A table closed at the desk and paid in cash: the drawer holds its total.
  void FecharMesa(TfrmOcupacao *mapa, const QString &mesa, double total)
  {
    QVERIFY(mapa);
    MesaFechar(fDia, mapa, mesa, QLocale(QLocale::Portuguese, QLocale::Brazil).toString(total, 'f', 2));
    if (!QTest::currentTestFailed())
      fDinheiro += total;
  }

  // The counter's ADM button and the item of its menu, while the modal windows it opens are handed
  // to tratar.
  void Adm(vendas::TfrmVendaBalcao *venda, const QString &item, const std::function<void(QWidget *)> &tratar)
  {
    auto *adm = venda->findChild<QAbstractButton *>(u"btnFuncoesADM"_s);
    QVERIFY(adm);
    QVERIFY2(adm->isVisible(), "no ADM button on the counter");
    bool clicado = false;
    ComModais([&] { clicado = ClicarNoMenu(adm, item); }, tratar);
    QVERIFY2(clicado, qPrintable(item));
  }

  // A counter sale of the items, paid in the payment window (F6) with what preencher types in it,
  // then F12.
  void VenderNoBalcao(const QStringList &itens, const QString &total,
                      const std::function<void(vendas::TfrmFinalizaVendaBalcao *)> &preencher,
                      const std::function<void(QWidget *)> &outras, const QString &foto)
  {
    vendas::TfrmVendaBalcao *venda = AbrirBalcao(fDia);
    QVERIFY(venda);
    for (const QString &item : itens)
      LancarNoBalcao(venda, item, u"1"_s);
    QTRY_COMPARE(venda->LabelTotal->text(), total);
    fDia.Foto(fPrincipal.get(), foto);
    fDia.op->Limpar();
    bool pagou = false;
    ComModais([&] { QTest::keyClick(venda, Qt::Key_F6); },
              [&](QWidget *m) {
                if (auto *d = qobject_cast<vendas::TfrmFinalizaVendaBalcao *>(m)) {
                  preencher(d);
                  fDia.Foto(d, foto + u"-pagamento"_s);
                  fDia.op->Responder(IDYES); // "Deseja pagar?"
                  pagou = true;
                  QTest::keyClick(d, Qt::Key_F12);
                } else {
                  outras(m);
                }
              });
    QVERIFY2(pagou, qPrintable(Mensagens()));
  }

  // The [Empresa] section edited as in a text editor: the line of each key given is replaced.
  void EditarEmpresa(const QList<QPair<QString, QString>> &chaves)
  {
    QFile arquivo(ArquivoInstalacao());
    QVERIFY(arquivo.open(QIODevice::ReadOnly));
    QString texto = QString::fromUtf8(arquivo.readAll());
    arquivo.close();
    for (const auto &[chave, valor] : chaves) {
      const QRegularExpression linha(u"^"_s + chave + u"=.*$"_s, QRegularExpression::MultilineOption);
      QVERIFY2(texto.contains(linha), qPrintable(chave));
      texto.replace(linha, chave + u'=' + valor);
    }
    QVERIFY(GravarArquivo(ArquivoInstalacao(), texto.toUtf8(), false));
  }
  // The log-in and the steps after it: what the program said since it started.
  void EntrarEOuvir(QString &ouvido)
  {
    Entrar();
    if (QTest::currentTestFailed())
      return;
    QTRY_VERIFY_WITH_TIMEOUT(!fPrincipal->Timer1()->isActive(), 10000);
    ouvido = Mensagens();
  }

  // Without a terminal the run script builds every program a shop starts and writes the placeholder
  // company, which the program names after the log-in with the file and the keys to change. The shop
  // gives its names first with a mistyped CNPJ, which is refused, then the CNPJ.
  void EmpresaDoArquivo()
  {
    if (!PartirPeloRun())
      return;
    QCOMPARE(Ler(u"SELECT razaoSocial, nomeFantasia, cnpj FROM empresa"_s),
             u"EMPRESA A INFORMAR:EMPRESA A INFORMAR:11222333000181"_s);
    QFile log(fLogCmake);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString pedidos = QString::fromUtf8(log.readAll());
    QVERIFY2(pedidos.contains(u"--target VordaZelm Quorvel ZelmMonitor"_s), qPrintable(pedidos));
    for (const QString &programa : {u"VordaZelm"_s, u"Quorvel"_s, u"ZelmMonitor"_s})
      QVERIFY2(QFileInfo(QDir(fRaiz.path()).filePath(u"build/"_s + programa)).isExecutable(), qPrintable(programa));
    const QString instalacao = QDir(fHome.path()).filePath(u"vz-instalacao.ini"_s);
    const QString aviso = u"Informe %1 na seção [Empresa] do arquivo "_s + instalacao;
    QString ouvido;
    EntrarEOuvir(ouvido);
    QVERIFY2(ouvido.contains(aviso.arg(u"RazaoSocial, NomeFantasia, CNPJ"_s)), qPrintable(ouvido));
    FecharPrograma();
    TerminarRun();
    if (QTest::currentTestFailed())
      return;
    QVERIFY2(fAvisosRun.contains(u"Empresa provisória gravada: RazaoSocial=EMPRESA A INFORMAR NomeFantasia=EMPRESA A "
                                 "INFORMAR CNPJ=11222333000181."_s),
             qPrintable(fAvisosRun));
    QVERIFY2(fAvisosRun.contains(u"Para trocar: edite a seção [Empresa] de %1 e inicie o programa de novo."_s.arg(instalacao)),
             qPrintable(fAvisosRun));

    // The names, and a CNPJ with a wrong check digit: the names are taken, the CNPJ is refused.
    EditarEmpresa({{u"RazaoSocial"_s, u"MERCEARIA PRIMEIRA LTDA"_s},
                   {u"NomeFantasia"_s, u"MERCEARIA PRIMEIRA"_s},
                   {u"CNPJ"_s, u"12.345.678/0001-96"_s}});
    if (!PartirPeloRun())
      return;
    QCOMPARE(Ler(u"SELECT razaoSocial, nomeFantasia, cnpj FROM empresa"_s),
             u"MERCEARIA PRIMEIRA LTDA:MERCEARIA PRIMEIRA:11222333000181"_s);
    EntrarEOuvir(ouvido);
    QVERIFY2(ouvido.contains(u"O CNPJ \"12.345.678/0001-96\" da chave CNPJ da seção [Empresa] do arquivo "_s + instalacao),
             qPrintable(ouvido));
    QVERIFY2(ouvido.contains(aviso.arg(u"CNPJ"_s)), qPrintable(ouvido));
    FecharPrograma();
    TerminarRun();
    if (QTest::currentTestFailed())
      return;

    // The CNPJ given afterwards.
    EditarEmpresa({{u"CNPJ"_s, u"11.444.777/0001-61"_s}});
    if (!PartirPeloRun())
      return;
    QCOMPARE(Ler(u"SELECT razaoSocial, nomeFantasia, cnpj FROM empresa"_s),
             u"MERCEARIA PRIMEIRA LTDA:MERCEARIA PRIMEIRA:11444777000161"_s);
    QCOMPARE(Ler(u"SELECT especie FROM aidfs ORDER BY idAidf"_s), u"NFE|NFCE|CFE"_s);
    EntrarEOuvir(ouvido);
    QVERIFY2(!ouvido.contains(u"seção [Empresa]"_s), qPrintable(ouvido));
  }

  // The README's first steps: a product, the support settings, the free settings.
  void PrimeirosPassos()
  {
    DialogosRoteiro &op = *fDia.op;
    TfrmPrincipal *principal = fPrincipal.get();
    // The station took the installation's cash box.
    QCOMPARE(IdCaixaEstacao, 2);
    const QString codigosAntes = Ler(u"SELECT chave, valor FROM configuracoes WHERE grupo = 'INFOGERAL' AND "
                                     "(chave LIKE 'CODCONTA%' OR chave LIKE 'IDCAIXA%') ORDER BY chave"_s);

    // A product with its group, NCM and tax codes.
    principal->Item(u"Produtos1"_s)->trigger();
    QTRY_VERIFY(MDI()->FindForm(u"TlstProtudos"_s));
    auto *lista = qobject_cast<TlstProtudos *>(MDI()->FindForm(u"TlstProtudos"_s));
    QTest::mouseClick(lista->findChild<QAbstractButton *>(u"BtnAdd"_s), Qt::LeftButton);
    QTRY_VERIFY(MDI()->FindForm(u"TfchProdutos"_s));
    auto *ficha = qobject_cast<TfchProdutos *>(MDI()->FindForm(u"TfchProdutos"_s));
    Digitar(ficha->edtNome, u"ARROZ TIPO 1 5KG"_s);
    fEscolha->texto = u"GERAL"_s;
    QTest::mouseClick(ficha->btnGrupo, Qt::LeftButton);
    QCOMPARE(ficha->edtGrupo->text(), u"GERAL"_s);
    EscolherItem(ficha->cbUnidade, {u"UN"_s});
    Digitar(ficha->edtValCompraGeral, u"8,00"_s);
    Digitar(ficha->edtValVendaGeral, u"12,50"_s);
    Digitar(ficha->edtNcm, u"10063021"_s);
    EscolherItem(ficha->tabImpSaida->cbOrigem, {u"0"_s});
    EscolherItem(ficha->tabImpSaida->cbCstIcms, {u"102"_s, u"00"_s});
    EscolherItem(ficha->tabImpSaida->cbCstPis, {u"01"_s});
    EscolherItem(ficha->tabImpSaida->cbCstCofins, {u"01"_s});
    EscolherItem(ficha->tabImpSaida->cbCstIpi, {u"99"_s, u"53"_s});
    EscolherItem(ficha->tabImpEntrada->cbCstIcms, {u"00"_s, u"000"_s, u"900"_s});
    EscolherItem(ficha->tabImpEntrada->cbCstPis, {u"50"_s, u"70"_s});
    EscolherItem(ficha->tabImpEntrada->cbCstCofins, {u"50"_s, u"70"_s});
    EscolherItem(ficha->tabImpEntrada->cbCstIpi, {u"49"_s, u"03"_s});
    fDia.Foto(ficha, u"produto"_s);
    QCOMPARE(ficha->lblLucro->text(), u"4,500"_s); // 8,00 bought, 12,50 sold
    // "Deseja inserir outro registro?": the next product starts from no price formation.
    op.Responder(IDYES);
    QTest::mouseClick(ficha->BtnOk, Qt::LeftButton);
    QTRY_VERIFY2(!Ler(u"SELECT idProduto FROM produtos WHERE nome = 'ARROZ TIPO 1 5KG'"_s).isEmpty(),
                 qPrintable(op.Ultima().texto));
    fIdProduto = Ler(u"SELECT idProduto FROM produtos WHERE nome = 'ARROZ TIPO 1 5KG'"_s);
    QVERIFY(MDI()->FindForm(u"TfchProdutos"_s) == ficha);
    QCOMPARE(ficha->edtNome->text(), QString());
    QCOMPARE(ficha->lblLucro->text(), u"0,000"_s);
    QCOMPARE(ficha->lblLucroReal->text(), u"0,000"_s);
    QTest::mouseClick(ficha->BtnCancel, Qt::LeftButton);
    QTRY_VERIFY(!MDI()->FindForm(u"TfchProdutos"_s));
    ConferirLista(u"TlstProtudos"_s, u"ARROZ TIPO 1 5KG"_s, u"grupo"_s, u"GERAL"_s);
    QCOMPARE(Ler(u"SELECT g.descricao, p.ncm FROM produtos p JOIN grupo_produtos g USING (idgrupoProduto)"_s),
             u"GERAL:10063021"_s);

    // The support settings: the day's code, the company's city, the WhatsApp, "Bloquear estoque
    // negativo" off, the accountant later, and the card terminal (D-POS) of the station.
    op.Responder(GerarSenhaSuporte());
    principal->Item(u"Configuraes1"_s)->trigger();
    QTRY_VERIFY(MDI()->FindForm(u"TfrmConfiguracoes"_s));
    QWidget *config = MDI()->FindForm(u"TfrmConfiguracoes"_s);
    FontesConfig().ListaAuxiliar = [](const QString &, const QString &sql, QVariantMap &escolhido) {
      QSqlQuery q(TDM1::Instancia()->FDConnection());
      if (!q.exec(sql) || !q.next())
        return false;
      for (int i = 0; i < q.record().count(); ++i)
        escolhido.insert(q.record().fieldName(i), q.value(i));
      TDM1::Instancia()->FDConnection().rollback();
      return true;
    };
    // The company as the installation file holds it, read-only, saying where it is changed.
    auto *razao = config->findChild<QLineEdit *>(u"DBENumReg"_s);
    QVERIFY(razao && razao->isReadOnly());
    QCOMPARE(razao->text(), u"MERCEARIA PRIMEIRA LTDA"_s);
    QVERIFY2(razao->toolTip().contains(u"chave RazaoSocial da seção [Empresa] do arquivo "_s + ArquivoInstalacao()),
             qPrintable(razao->toolTip()));
    QTest::mouseClick(config->findChild<QAbstractButton *>(u"btnCidade"_s), Qt::LeftButton);
    auto *bloquear = config->findChild<QCheckBox *>(u"cbBloquearEstoqueNegativo"_s);
    QVERIFY(bloquear && bloquear->isChecked());
    bloquear->setFocus();
    QTest::keyClick(bloquear, Qt::Key_Space);
    QVERIFY(!bloquear->isChecked());
    Digitar(config->findChild<QLineEdit *>(u"edtWhatsapp"_s), u"85999990000"_s);
    auto *sped = config->findChild<QCheckBox *>(u"cbObrigadoSPED"_s);
    QVERIFY(sped && sped->isChecked());
    sped->setFocus();
    QTest::keyClick(sped, Qt::Key_Space);
    auto *tef = config->findChild<QCheckBox *>(u"cbTef"_s);
    QVERIFY(tef && !tef->isChecked());
    MesaMostrar(tef);
    tef->setFocus();
    QTest::keyClick(tef, Qt::Key_Space);
    auto *tipoTef = config->findChild<TRadioGroupEx *>(u"rgTEF"_s);
    QVERIFY(tipoTef);
    QCOMPARE(tipoTef->ItemIndex(), 0); // D-POS
    auto *pdv = config->findChild<QSpinBox *>(u"seNumPDV"_s);
    QVERIFY(pdv && pdv->isVisible());
    pdv->setFocus();
    pdv->selectAll();
    QTest::keyClicks(pdv, u"1"_s);
    QCOMPARE(pdv->value(), 1);
    const QString cupons = QDir(fHome.path()).filePath(u"cupons"_s);
    QVERIFY(QDir().mkpath(cupons));
    Digitar(config->findChild<QLineEdit *>(u"edtCaminhoComprovante"_s), cupons);
    fDia.Foto(config, u"configuracoes"_s);
    op.Limpar();
    QTest::mouseClick(config->findChild<QAbstractButton *>(u"BtnOk"_s), Qt::LeftButton);
    QTRY_VERIFY2(!MDI()->FindForm(u"TfrmConfiguracoes"_s), qPrintable(op.Ultima().texto));
    QVERIFY(!op.Textos({u"Mensagem"_s}).contains(u"O CNPJ não foi validado."_s));
    QCOMPARE(Ler(u"SELECT valor FROM configuracoes WHERE grupo = 'INFOGERAL' AND chave = 'BLOQUEARESTOQUENEGATIVO'"_s),
             u"False"_s);

    // The free settings: "Usar Controle do Caixa" on; the save keeps every stored code.
    principal->Item(u"ConfiguraesLivres1"_s)->trigger();
    QTRY_VERIFY(MDI()->FindForm(u"TfrmConfiguracoesLivres"_s));
    QWidget *livres = MDI()->FindForm(u"TfrmConfiguracoesLivres"_s);
    auto *controle = livres->findChild<QCheckBox *>(u"cbControleDoCaixa"_s);
    QVERIFY(controle && !controle->isChecked());
    controle->setFocus();
    QTest::keyClick(controle, Qt::Key_Space);
    QVERIFY(controle->isChecked());
    fDia.Foto(livres, u"configuracoes-livres"_s);
    op.Limpar();
    QTest::mouseClick(livres->findChild<QAbstractButton *>(u"BtnOk"_s), Qt::LeftButton);
    QTRY_VERIFY2(!MDI()->FindForm(u"TfrmConfiguracoesLivres"_s), qPrintable(op.Ultima().texto));
    QCOMPARE(Ler(u"SELECT chave, valor FROM configuracoes WHERE grupo = 'INFOGERAL' AND "
                 "(chave LIKE 'CODCONTA%' OR chave LIKE 'IDCAIXA%') ORDER BY chave"_s),
             codigosAntes);
    QCOMPARE(IdCaixaEstacao, 2);

    // The card terminal's library in the installation's folder (here the card tests' stand-in, with
    // its script); the card terminal's settings hold from the next start.
    const QString biblioteca = QDir(fHome.path()).filePath(u"libDPOSDRV.so"_s);
    QVERIFY(QFile::copy(QStringLiteral(VZ_DPOSDRV_DIR "/completo/libDPOSDRV.so"), biblioteca));
    const QString roteiro = QDir(fHome.path()).filePath(u"dpos-roteiro.txt"_s);
    QVERIFY(GravarArquivo(roteiro, ("pasta=" + cupons + u"\npdv=001\n"_s).toUtf8(), false));
    qputenv("DPOSDRV_ROTEIRO", QFile::encodeName(roteiro));
    qputenv("DPOSDRV_REGISTRO", QFile::encodeName(QDir(fHome.path()).filePath(u"dpos-registro.txt"_s)));
    Reiniciar();
  }

  // The cash register opened from the counter's ADM button; a sale of two items paid 50,00 in cash
  // (25,00 change) and one paid by card.
  void Balcao()
  {
    vendas::TfrmVendaBalcao *venda = AbrirBalcao(fDia);
    QVERIFY(venda);
    fDia.op->Responder(IDYES);
    // The opening offers the float's window: none today.
    Adm(venda, u"AberturadeCaixa1"_s, [&](QWidget *m) {
      if (auto *d = qobject_cast<QDialog *>(m)) {
        fDia.Foto(d, u"abertura-"_s + d->metaObject()->className());
        d->reject();
      }
    });
    if (QTest::currentTestFailed())
      return;
    QCOMPARE(Ler(u"SELECT COUNT(*) FROM entrada_operadores WHERE idCaixa = 2 AND dtHrSaida IS NULL"_s), u"1"_s);

    const auto nenhuma = [](QWidget *m) {
      if (auto *d = qobject_cast<QDialog *>(m)) {
        qWarning("unexpected dialog %s", m->metaObject()->className());
        d->reject();
      }
    };
    VenderNoBalcao({fIdProduto, fIdProduto}, u"25,00"_s,
                   [](vendas::TfrmFinalizaVendaBalcao *d) { Digitar(d->edtValRec[0], u"50,00"_s); }, nenhuma,
                   u"venda-dinheiro"_s);
    QTRY_COMPARE(Ler(u"SELECT status, idCaixa, vTroco FROM vendas"_s), u"F:2:25"_s);
    fDinheiro += 25;

    // By card: the card terminal's window, which goes on by itself when the card has one way only.
    VenderNoBalcao({fIdProduto}, u"12,50"_s,
                   [](vendas::TfrmFinalizaVendaBalcao *d) {
                     Digitar(d->edtValRec[0], u"0,00"_s);
                     Digitar(d->edtValRec[2], u"12,50"_s);
                   },
                   [&](QWidget *m) {
                     if (auto *t = qobject_cast<TfrmPGTef *>(m)) {
                       auto *tipos = t->findChild<QListWidget *>(u"lbTipoTef"_s);
                       QVERIFY(tipos && tipos->count() > 0);
                       tipos->setCurrentRow(0);
                       fDia.Foto(t, u"venda-cartao-tef"_s);
                       QTest::mouseClick(t->findChild<QAbstractButton *>(u"BtnOk"_s), Qt::LeftButton);
                     } else {
                       nenhuma(m);
                     }
                   },
                   u"venda-cartao"_s);
    QTRY_COMPARE(Ler(u"SELECT COUNT(*) FROM vendas WHERE status = 'F'"_s), u"2"_s);
    QFile registro(QDir(fHome.path()).filePath(u"dpos-registro.txt"_s));
    QVERIFY(registro.open(QIODevice::ReadOnly));
    const QByteArray chamadas = registro.readAll();
    QVERIFY2(chamadas.contains("TransacaoCartaoCredito"), chamadas.constData());
    QCOMPARE(Ler(u"SELECT status, FORMAT(vTotal, 2) FROM vendas ORDER BY idVenda DESC LIMIT 1"_s), u"F:12.50"_s);
  }

  // The tables and the waiter registered, the group's kitchen printer and the kitchen-print
  // service; the first table order printed in the kitchen, then closed and paid in cash.
  void Mesa()
  {
    fSalao = std::make_unique<TSalaoMesa>();
    TSalaoMesa &s = *fSalao;
    QVERIFY(s.cozinha.Porta());
    MesaRegistrarMesas(fDia, {u"1"_s, u"2"_s});
    if (QTest::currentTestFailed())
      return;
    s.idGarcom = MesaRegistrarGarcom(fDia, u"CARLOS GARCOM"_s, u"52998224725"_s);
    QVERIFY2(!s.idGarcom.isEmpty(), qPrintable(Mensagens()));
    MesaImpressoraDoGrupo(fDia, u"GERAL"_s, s.cozinha.Endereco());
    if (QTest::currentTestFailed())
      return;
    MesaIniciarServico(fDia, s, QDir(fRaiz.path()).filePath(u"build"_s));
    if (QTest::currentTestFailed())
      return;

    QPointer<TfrmOcupacao> mapa = MesaMapa(fDia);
    QVERIFY2(mapa, qPrintable(Mensagens()));
    TPedidoMesa p;
    p.mesa = u"1"_s;
    p.garcom = s.idGarcom;
    p.produto = fIdProduto;
    p.qtde = u"2"_s;
    p.foto = u"mesa-pedido"_s;
    MesaPedir(fDia, mapa, p);
    if (QTest::currentTestFailed())
      return;
    QTRY_VERIFY_WITH_TIMEOUT(s.cozinha.Trabalhos().size() >= 1, 30000);
    const QStringList ticket = s.cozinha.TextosTrabalhos().first();
    QVERIFY2(MesaContem(ticket, u"MESA: 1"_s) && MesaContem(ticket, u"ARROZ TIPO 1"_s), qPrintable(ticket.join(u" / "_s)));
    FecharMesa(mapa, u"1"_s, 25);
  }

  // The terminal monitor on this machine, its terminal on a serial line (here a pseudo-terminal):
  // the waiter's order at the terminal booked on table 2.
  void Terminal()
  {
    QVERIFY(fSalao);
    EmuladorTerminal emu(false);
    // The monitor's settings as the README's section on it shows them, in the configuration file of
    // the installation's folder, which the monitor shares with the desktop program.
    TIniFile cfg(QDir(fHome.path()).filePath(u"VRZM.cfg"_s));
    cfg.WriteString(u"Terminal"_s, u"modelo"_s, u"1"_s);
    cfg.WriteString(u"Terminal"_s, u"porta"_s, emu.Porta());
    cfg.WriteString(u"Terminal"_s, u"comutadora"_s, u"False"_s);
    cfg.Gravar();
    QTemporaryDir execucao;
    QProcess monitor;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"VZ_HOME"_s, fHome.path());
    env.insert(u"XDG_RUNTIME_DIR"_s, execucao.path());
    monitor.setProcessEnvironment(env);
    monitor.setProcessChannelMode(QProcess::ForwardedChannels);
    // As the README starts it: the run script's build, on the installation's folder.
    const QString programa = QDir(fRaiz.path()).filePath(u"build/Quorvel"_s);
    QVERIFY2(QFile::exists(programa), "the run script did not build the terminal monitor");
    monitor.start(programa, {});
    QVERIFY(monitor.waitForStarted());
    const auto parar = qScopeGuard([&] {
      ::kill(pid_t(monitor.processId()), SIGTERM);
      if (!monitor.waitForFinished(10000))
        monitor.kill();
    });
    QTRY_VERIFY_WITH_TIMEOUT((emu.Atualizar(), emu.Linha(0) == u"Menu:"_s), 60000);
    // Sale, table 2, the waiter, the product and its quantity, the end of the items, the sending.
    const QStringList teclas{u"1\r"_s, u"2\r"_s, fSalao->idGarcom + u'\r', fIdProduto + u'\r', u"1\r"_s, u"\r"_s, u"\b"_s};
    for (const QString &tecla : teclas) {
      emu.Digitar(tecla);
      emu.Atualizar();
    }
    QTRY_VERIFY2_WITH_TIMEOUT(!MesaIdVenda(fDia, u"2"_s).isEmpty(), qPrintable(emu.Historico(1).join(u" | "_s)), 30000);
    const QString idVenda = MesaIdVenda(fDia, u"2"_s);
    QTRY_COMPARE(Ler(u"SELECT idProduto, FORMAT(qtde, 0) FROM itens_vendas WHERE idVenda = "_s + idVenda),
                 fIdProduto + u":1"_s);
    // The monitor's order log names the waiter.
    QString log;
    const QDir pastaLog(QDir(fHome.path()).filePath(u"Log"_s));
    for (const QString &nome : pastaLog.entryList({u"Term *.txt"_s}, QDir::Files)) {
      QFile f(pastaLog.filePath(nome));
      if (f.open(QIODevice::ReadOnly))
        log += QString::fromUtf8(f.readAll());
    }
    QVERIFY2(log.contains(u" Garcom: %1 Produto: %2 Qtde: 1"_s.arg(fSalao->idGarcom, fIdProduto)), qPrintable(log));
    // It reached the kitchen too.
    QTRY_VERIFY_WITH_TIMEOUT(fSalao->cozinha.Trabalhos().size() >= 2, 30000);
    QVERIFY2(MesaContem(fSalao->cozinha.TextosTrabalhos().last(), u"MESA: 2"_s),
             qPrintable(fSalao->cozinha.TextosTrabalhos().last().join(u" / "_s)));
    // The table closed at the desk: the cash register closes only without open tables.
    QPointer<TfrmOcupacao> mapa = MesaMapa(fDia);
    QVERIFY2(mapa, qPrintable(Mensagens()));
    FecharMesa(mapa, u"2"_s, 12.5);
  }

  // The cash preview, then the closing from the ADM button with the blind count.
  void Fechamento()
  {
    vendas::TfrmVendaBalcao *venda = AbrirBalcao(fDia);
    QVERIFY(venda);
    QString previa;
    Adm(venda, u"VisualizarCaixa1"_s, [&](QWidget *m) {
      if (auto *p = qobject_cast<TfrmVisualizarCaixa *>(m)) {
        previa = p->Memo1->toPlainText();
        fDia.Foto(p, u"previa-caixa"_s);
        p->close();
      }
    });
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    QVERIFY2(previa.contains(br.toString(fDinheiro, 'f', 2)), qPrintable(previa));
    fDia.op->Limpar();
    fDia.op->Responder(IDYES);
    Adm(venda, u"FechamentodeCaixa1"_s, [&](QWidget *m) {
      if (auto *b = qobject_cast<TfrmBatimentoCaixa *>(m)) {
        QTableView *g = b->Grade();
        g->setFocus();
        // What the cells' editors commit: the cash counted in the drawer. The card's slips are not
        // in it: what the card terminal took is the acquirer's to pay, not the drawer's.
        for (int linha = 0; linha < g->model()->rowCount(); ++linha) {
          const QModelIndex contado = g->model()->index(linha, TBatimentoCaixaModelo::colValorInformado);
          g->setCurrentIndex(contado);
          const QString codigo = g->model()->index(linha, TBatimentoCaixaModelo::colCodTipoPg).data().toString();
          const double valor = codigo == u"01"_s ? fDinheiro : 0;
          QVERIFY(g->model()->setData(contado, br.toString(valor, 'f', 2), Qt::EditRole));
        }
        fDia.Foto(b, u"fechamento-cego"_s);
        // The first press shows the expected amounts beside the count, the second ends it.
        for (int i = 0; i < 2 && b->isVisible(); ++i)
          QTest::mouseClick(b->findChild<QAbstractButton *>(u"BtnSalvar"_s), Qt::LeftButton);
      } else if (m->objectName() == u"frmSangria"_s) {
        // The closing takes the drawer's whole balance to the central box.
        fDia.Foto(m, u"fechamento-sangria"_s);
        QTest::mouseClick(m->findChild<QAbstractButton *>(u"BtnOk"_s), Qt::LeftButton);
      } else if (auto *d = qobject_cast<QDialog *>(m)) {
        fDia.Foto(d, u"fechamento-"_s + d->metaObject()->className());
        d->reject();
      }
    });
    QVERIFY2(Ler(u"SELECT COUNT(*) FROM entrada_operadores WHERE idCaixa = 2 AND dtHrSaida IS NULL"_s) == u"0"_s,
             qPrintable(Mensagens()));
    fDia.Foto(fPrincipal.get(), u"caixa-fechado"_s);
  }
  // The program started a second time on the station while the first one runs (a second window, as
  // the terminal monitor started by hand): the first one ending leaves the server to the one still
  // connected, which goes on reading and writing; the last one to end stops it.
  void SegundaJanela()
  {
    const QString fim2 = QDir(fRaiz.path()).filePath(u"fim2"_s);
    QCOMPARE(::mkfifo(QFile::encodeName(fim2).constData(), 0600), 0);
    QString avisos2;
    std::unique_ptr<QProcess> segundo = LancarRun(fim2, avisos2);
    QVERIFY2(!avisos2.endsWith(u"(the program did not start)"_s), qPrintable(avisos2));
    auto fimSegundo = qScopeGuard([&] {
      if (segundo)
        EncerrarRun(segundo, fim2, avisos2);
    });
    // The first run ends while the open program (here the test's own) still holds its session.
    TerminarRun();
    QVERIFY2(fAvisosRun.contains(u"O servidor de dados continua ativo"_s), qPrintable(fAvisosRun));
    QSqlQuery q(fDm->FDConnection());
    QVERIFY2(q.exec(u"SELECT COUNT(*) FROM vendas"_s) && q.next(), qPrintable(q.lastError().text()));
    QVERIFY(q.value(0).toInt() > 0);
    q.finish();
    FecharPrograma();
    EncerrarRun(segundo, fim2, avisos2);
    QVERIFY2(!avisos2.contains(u"continua ativo"_s), qPrintable(avisos2));
    const QString pid = QDir(fHome.path()).filePath(u"mariadb/pid"_s);
    QVERIFY2(!QFileInfo::exists(pid), "the last program ended and the server still runs");
  }
private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    QVERIFY(fHome.isValid() && fRaiz.isValid());
    qputenv("VZ_HOME", fHome.path().toUtf8());
    fDia.home = fHome.path();
    fDia.prefixoFotos = u"primeira-venda"_s;
    PrepararRaiz();
    // As the program's main does: a table's closing opens in the counter sale.
    InstalarAbridorVendaBalcaoQt();
    fEscolha = new EscolhaPorTexto;
    uEstoque::InstalarEscolhaEstoque(std::unique_ptr<uEstoque::IEscolhaEstoque>(fEscolha));
  }
  void cleanupTestCase()
  {
    fSalao.reset();
    FecharPrograma();
    if (fRun)
      TerminarRun();
    InstalarAbridorVendaBalcao(nullptr);
    uEstoque::InstalarEscolhaEstoque(nullptr);
    qunsetenv("DPOSDRV_ROTEIRO");
    qunsetenv("DPOSDRV_REGISTRO");
  }

  void empresaDoArquivo() { Etapa(&TestPrimeiraVenda::EmpresaDoArquivo); }
  void primeirosPassos() { Etapa(&TestPrimeiraVenda::PrimeirosPassos); }
  void balcao() { Etapa(&TestPrimeiraVenda::Balcao); }
  void mesa() { Etapa(&TestPrimeiraVenda::Mesa); }
  void terminal() { Etapa(&TestPrimeiraVenda::Terminal); }
  void fechamento() { Etapa(&TestPrimeiraVenda::Fechamento); }
  void segundaJanela() { Etapa(&TestPrimeiraVenda::SegundaJanela); }
};

VZ_TEST(TestPrimeiraVenda)
#include "tst_PrimeiraVenda.moc"
