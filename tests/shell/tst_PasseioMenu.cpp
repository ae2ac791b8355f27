// Every entry of the main menu as the installation's own user meets it on a new installation: each
// screen entry is enabled and opens its real screen (never the stand-in named after a class), and
// each is photographed under the build folder at 1366x768. Each screen reads as an operator needs it:
// grid captions are never database column names nor their fields' names (on every grid of the screen,
// its tabs not shown yet included), money shows two decimals, no caption or text is
// cut while its grid or form has room, and no control lies outside the window without a scroll area.
// The lookup lists a screen opens from its lookup buttons are read by the same rules.
// The button bar's entries do the same from their buttons.
#include "ApoioComandos.h"

#include "foundation/OperadorLogado.h"
#include "foundation/screens/UlstAuxiliar.h"
#include "foundation/screens/UlstBase.h"
#include "payments/ControleCaixa.h"
#include "platform/ui/EditEx.h"
#include "platform/ui/MenuEx.h"
#include "platform/ui/RegistroTelas.h"
#include "shell/ControleAcesso.h"
#include "shell/MenuPrincipal.h"
#include "shell/screens/UfrmLoginWindow.h"
#include "support/ApoioLegibilidade.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace comandosteste;

namespace {

// Entries whose screen is not built yet, each with the reason.
const QHash<QString, QString> &NaoConstruidas()
{
  static const QHash<QString, QString> s{
  };
  return s;
}

QString NomeArquivo(const QString &nome) { return u"menu-"_s + nome + u".png"_s; }

// A few rows for the lists, with amounts that show their decimals (2,50) and names as long as a
// shop's.
void SemearListas(QSqlDatabase db)
{
  const QStringList sql{
      u"INSERT INTO pessoas (idPessoa, razaoSocial, nomeFantasia, tipo, tpCliente, tpFornecedor, cpfCnpj, tel, cel, "
      "bairro, logradouro, numero, cep) VALUES (90, 'MERCEARIA BOA VISTA DO SERTAO LTDA', 'BOA VISTA', 'J', 'S', 'S', "
      "'12345678000195', '6133224455', '61999887766', 'CENTRO', 'RUA DAS PALMEIRAS', '120', '70000-000')"_s,
      u"INSERT INTO contas (idConta, tpOrigem, tipo, status, idPessoa, parcela, qtdeParcelas, historico, codContasCaixa, "
      "idCaixa, dtLancamento, dtVencimento, valor, valDesconto, valMulta, valJuros, valTaxa, codTipoPg) "
      "SELECT 90 + t.n, '-', t.tipo, 'A', 90, t.n + 1, 3, t.historico, (SELECT MIN(codContasCaixa) FROM contas_caixa), "
      "(SELECT MIN(idCaixa) FROM caixas), NOW(), CURDATE(), t.valor, 0.1, 0, 0, 0, (SELECT MIN(codTipoPg) FROM tipo_pg) "
      "FROM (SELECT 0 n, 'D' tipo, 'COMPRA DE MERCADORIAS PARA REVENDA' historico, 2.5 valor "
      "UNION ALL SELECT 1, 'C', 'VENDA A PRAZO DE MERCADORIAS', 1234.5) t"_s,
      u"INSERT INTO grupo_produtos (idgrupoProduto, descricao, tipo, SubTipo, tpRestaurante, comissaoVenda) VALUES "
      "(90, 'BEBIDAS NAO ALCOOLICAS', 'P', '00', 'S', 2.5)"_s,
      u"INSERT INTO produtos (idProduto, idgrupoProduto, nome, un, codBarras, status) VALUES "
      "(90, 90, 'REFRIGERANTE DE GUARANA LATA 350 ML', 'UN', '7891234567895', 'A')"_s,
      u"UPDATE caixas SET vCusto = 2.5"_s,
      // Names as long as their columns take, as a shop's real ones are: a clipped column shows.
      u"INSERT INTO pessoas (idPessoa, razaoSocial, nomeFantasia, tipo, tpCliente, tpFornecedor, tpVendedor, cpfCnpj, "
      "tel, bairro, logradouro, numero, cep) VALUES (91, 'DISTRIBUIDORA DE BEBIDAS E ALIMENTOS SAO JOSE', "
      "'EMPORIO E DISTRIBUIDORA DE BEBIDAS SAO JOSE', 'J', 'S', 'S', 'S', '11222333000181', '6133224466', "
      "'JARDIM BOTANICO DAS MANGUEIRAS', 'AVENIDA DAS NACOES UNIDAS QUADRA 12 BL B', '1200', '70000-100')"_s,
      u"INSERT INTO grupo_produtos (idgrupoProduto, descricao, tipo, SubTipo, tpRestaurante, comissaoVenda) VALUES "
      "(91, 'BISCOITOS BOLACHAS TORRADAS SALGADINHOS', 'P', '00', 'N', 0)"_s,
      u"INSERT INTO produtos (idProduto, idgrupoProduto, nome, un, codBarras, status) VALUES "
      "(91, 91, 'BISCOITO RECHEADO SABOR CHOCOLATE COM AVELA PACOTE COM 140 G', 'UN', '7891234567901', 'A')"_s,
      u"INSERT INTO contas_caixa (codContasCaixa, descricao, tipo, tipoLancamento, drg, drgBase, tpTransferencia) VALUES "
      "('2.90', 'MANUTENCAO DE EQUIPAMENTOS DE REFRIGERACAO', 'L', 'D', 'S', 1, 0)"_s,
      u"INSERT INTO centro_custo (descricao) VALUES ('ADMINISTRACAO E ESCRITORIO CENTRAL DA EMPRESA')"_s,
      u"INSERT INTO contas (idConta, tpOrigem, tipo, status, idPessoa, parcela, qtdeParcelas, historico, codContasCaixa, "
      "idCaixa, dtLancamento, dtVencimento, valor, valDesconto, valMulta, valJuros, valTaxa, codTipoPg) "
      "SELECT 95, '-', 'D', 'A', 91, 1, 1, 'COMPRA DE BISCOITOS E SALGADINHOS PARA REVENDA NOTA 12345 SERIE 1', '2.90', "
      "(SELECT MIN(idCaixa) FROM caixas), NOW(), CURDATE(), 98765.43, 0, 0, 0, 0, (SELECT MIN(codTipoPg) FROM tipo_pg)"_s,
      u"INSERT INTO servicos (idServico, idPessoa, dtEmissao, dtPrestacao, vTotal, modoServ) VALUES "
      "(90, 90, CURDATE(), CURDATE(), 150.5, 'S')"_s,
  };
  for (const QString &s : sql) {
    QSqlQuery q(db);
    QVERIFY2(q.exec(s), qPrintable(q.lastError().text() + u": "_s + s));
  }
  QVERIFY(db.commit());
}

} // namespace

class TestPasseioMenu : public QObject
{
  Q_OBJECT
  AmbienteComandos fA;
  std::unique_ptr<TControleAcesso> fControle;
  legibilidade::TColunasBanco fBanco;

  // Where a screen is shown: the main window's MDI area.
  QRect AreaTelas() const
  {
    QWidget *v = fA.Janela->AreaMDI()->viewport();
    return QRect(v->mapTo(fA.Janela, QPoint(0, 0)), v->size());
  }

  // Clicks the entry, which the installation's user must find enabled; a window that comes up modal
  // (the entry's own, or one its screen opens) is handed to `modal` and closed once it is up.
  void Clicar(const QString &nome, const std::function<void(QWidget *)> &modal = {})
  {
    TMenuItemEx *acao = fA.Janela->Item(nome);
    QVERIFY(acao);
    QVERIFY2(acao->isEnabled(), qPrintable(nome + u": desabilitado para o usuário com todos os direitos"_s));
    Disparar([&] { fA.Janela->Clicar(nome); }, modal);
  }
  // aberta: a modal window already up when the click comes (a record form whose lookup is pressed),
  // left as it is.
  void Disparar(const std::function<void()> &clique, const std::function<void(QWidget *)> &modal,
                const QPointer<QWidget> &aberta = {})
  {
    QTimer vez;
    vez.setInterval(0);
    connect(&vez, &QTimer::timeout, this, [&] {
      QWidget *m = QApplication::activeModalWidget();
      if (!m || m == aberta || !m->isVisible())
        return;
      if (modal)
        modal(m);
      if (auto *d = qobject_cast<QDialog *>(m))
        d->reject();
      else
        m->close();
    });
    vez.start();
    clique();
    ProcessarComandos();
  }
  // The lookup lists the screen opens from its lookup buttons (the button at the end of a search
  // field, ". . ."), each met and checked as the screen is; a window the button brings up that is no
  // lookup list is closed.
  void Consultas(QWidget *tela, const QString &nome, QStringList &problemas)
  {
    QList<QPair<QString, std::function<void()>>> botoes;
    for (TButtonEditEx *e : tela->findChildren<TButtonEditEx *>())
      if (legibilidade::Mostrado(e, tela) && e->isEnabled() && e->Botao()->isVisible())
        botoes.append({legibilidade::Nome(e), [a = QPointer<QAction>(e->Botao())] {
                         if (a)
                           a->trigger();
                       }});
    for (QAbstractButton *b : tela->findChildren<QAbstractButton *>())
      if (legibilidade::Mostrado(b, tela) && b->isEnabled() && QString(b->text()).remove(u' ') == u"..."_s)
        botoes.append({legibilidade::Nome(b), [b = QPointer<QAbstractButton>(b)] {
                         if (b)
                           QTest::mouseClick(b, Qt::LeftButton);
                       }});
    for (const auto &[botao, clique] : std::as_const(botoes)) {
      Disparar(
          clique,
          [&](QWidget *m) {
            if (auto *lista = qobject_cast<TlstAuxiliar *>(m)) {
              m->grab().save(QDir(vztest::ArtifactDir()).filePath(u"consulta-"_s + nome + u'-' + botao + u".png"_s));
              for (const QString &p : legibilidade::Problemas(lista, fBanco, QRect(0, 0, 1366, 768).intersected(m->rect()), true))
                problemas << botao + u" (\""_s + lista->windowTitle() + u"\"): "_s + p;
            }
          },
          QApplication::activeModalWidget());
      if (!tela->isVisible())
        break;
    }
  }
  void FecharTelas()
  {
    for (QMdiSubWindow *s : fA.Janela->AreaMDI()->subWindowList())
      s->close();
    ProcessarComandos();
  }

private slots:
  // The installation's own user logs in through the login window, as on the first day.
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    const QString senha = u"Passeio#26"_s; // the initial password has ten characters
    fA.Iniciar();
    fA.Instalacao(u"Suporte"_s, u"Email"_s, u"suporte@exemplo.com.br"_s);
    fA.Instalacao(u"Suporte"_s, u"Senha"_s, senha);
    fControle = std::make_unique<TControleAcesso>(fA.Conexao());
    SemearListas(fA.Outra);
    if (QTest::currentTestFailed())
      return;
    fBanco = legibilidade::TColunasBanco::Ler(fA.Outra);
    fA.Janela->resize(1366, 768);
    fA.Janela->show();
    QVERIFY(QTest::qWaitForWindowExposed(fA.Janela));
    DialogosRoteiro::Guarda op;
    fA.Janela->IniciarAcesso(fControle.get());
    ProcessarComandos();
    auto *login = qobject_cast<TfrmLoginWindow *>(fA.Mdi->FindForm(u"TfrmLoginWindow"_s));
    QVERIFY(login);
    login->EditUsuario->setText(u"Suporte"_s);
    login->EditSenha->setText(senha);
    QTest::mouseClick(login->btOK, Qt::LeftButton);
    ProcessarComandos();
    QVERIFY2(!fA.Mdi->FindForm(u"TfrmLoginWindow"_s), qPrintable(op->Ultima().texto));
  }
  void cleanupTestCase()
  {
    if (fControle)
      fControle->Logoff();
    TControleCaixa::ResetInstanceForTests();
    fA.Terminar();
    SetControleAcesso(nullptr);
    fControle.reset();
  }
  void cleanup() { DialogosRoteiro::Desinstalar(); }

  void telas_data()
  {
    QTest::addColumn<QString>("nome");
    for (const TItemMenu &i : ItensMenuPrincipal())
      if (!i.Oculto && (i.Tipo == TTipoItemMenu::Tela || i.Tipo == TTipoItemMenu::Acesso))
        QTest::newRow(qPrintable(i.Nome)) << i.Nome;
  }
  void telas()
  {
    QFETCH(QString, nome);
    const TItemMenu *item = ItemMenu(nome);
    QVERIFY(item);
    DialogosRoteiro::Guarda op;
    const QString arquivo = QDir(vztest::ArtifactDir()).filePath(NomeArquivo(nome));
    QString modal;
    bool provisoriaModal = false;
    QStringList problemas;
    Clicar(nome, [&](QWidget *m) {
      modal = QString::fromLatin1(m->metaObject()->className());
      provisoriaModal = m->findChild<TTelaProvisoria *>() != nullptr;
      m->grab().save(arquivo);
      problemas << legibilidade::Problemas(m, fBanco, QRect(0, 0, 1366, 768).intersected(m->rect()));
      Consultas(m, nome, problemas);
    });
    if (QTest::currentTestFailed())
      return;
    QPointer<QWidget> tela;
    const QString classe = item->Tipo == TTipoItemMenu::Acesso ? u"Tfrm"_s + item->Alvo : item->Alvo;
    tela = fA.Mdi->FindForm(classe);
    const bool abriu = tela || !modal.isEmpty();
    const bool provisoria = provisoriaModal || (tela && qobject_cast<TTelaProvisoria *>(tela.data()));
    if (tela && modal.isEmpty()) {
      ProcessarComandos();
      fA.Janela->grab().save(arquivo);
      problemas << legibilidade::Problemas(tela, fBanco, AreaTelas());
      Consultas(tela, nome, problemas);
    }
    FecharTelas();
    if (NaoConstruidas().contains(nome)) {
      QVERIFY2(provisoria || !abriu,
               qPrintable(nome + u" abre a sua tela: tire-a da lista das não construídas"_s));
      QSKIP(qPrintable(NaoConstruidas().value(nome)));
    }
    QVERIFY2(abriu, qPrintable(nome + u": nada abriu; "_s + op->Ultima().texto));
    QVERIFY2(!provisoria, qPrintable(nome + u" abre a tela provisória"_s));
    QVERIFY2(problemas.isEmpty(), qPrintable(nome + u": "_s + problemas.join(u"; "_s)));
  }

  // The record form each list opens with "Adicionar", and with "Editar" on the list's first row
  // (its detail grids then read the record's rows), met as the list's operator meets it.
  void fichas_data()
  {
    QTest::addColumn<QString>("nome");
    QTest::addColumn<bool>("editar");
    for (const TItemMenu &i : ItensMenuPrincipal())
      if (!i.Oculto && (i.Tipo == TTipoItemMenu::Tela || i.Tipo == TTipoItemMenu::Acesso))
        for (const bool editar : {false, true})
          QTest::newRow(qPrintable(i.Nome + (editar ? u" editar"_s : QString()))) << i.Nome << editar;
  }
  void fichas()
  {
    QFETCH(QString, nome);
    QFETCH(bool, editar);
    const TItemMenu *item = ItemMenu(nome);
    QVERIFY(item);
    DialogosRoteiro::Guarda op;
    Clicar(nome, [](QWidget *) {});
    if (QTest::currentTestFailed())
      return;
    auto *lista = qobject_cast<TlstBase *>(fA.Mdi->FindForm(item->Alvo));
    TBotaoTela *botao = lista ? (editar ? lista->BtnEdit : lista->BtnAdd) : nullptr;
    if (!lista || !lista->Ficha.Definida() || !botao->isVisible() || !botao->isEnabled() ||
        (editar && (!lista->FDQMestre || !lista->FDQMestre->Active() || lista->FDQMestre->IsEmpty()))) {
      FecharTelas();
      QSKIP("a tela não é uma lista que adiciona ou edita registros");
    }
    const QString arquivo =
        QDir(vztest::ArtifactDir()).filePath(u"ficha-"_s + nome + (editar ? u"-editar"_s : QString()) + u".png"_s);
    QStringList problemas;
    bool abriu = false;
    const QString rotulo = botao->text();
    Disparar([&] { QTest::mouseClick(botao, Qt::LeftButton); },
             [&](QWidget *m) {
               abriu = true;
               m->grab().save(arquivo);
               problemas << legibilidade::Problemas(m, fBanco, QRect(0, 0, 1366, 768).intersected(m->rect()));
               Consultas(m, u"ficha-"_s + nome, problemas);
             });
    ProcessarComandos();
    QMdiSubWindow *ativa = fA.Janela->AreaMDI()->activeSubWindow();
    if (ativa && ativa->widget() != lista) {
      abriu = true;
      fA.Janela->grab().save(arquivo);
      problemas << legibilidade::Problemas(ativa->widget(), fBanco, AreaTelas());
      Consultas(ativa->widget(), u"ficha-"_s + nome, problemas);
    }
    FecharTelas();
    QVERIFY2(abriu, qPrintable(nome + u": \""_s + rotulo + u"\" não abriu a ficha; "_s + op->Ultima().texto));
    QVERIFY2(problemas.isEmpty(), qPrintable(nome + u" (ficha): "_s + problemas.join(u"; "_s)));
  }

  // The button bar holds copies of its entries' handlers: each button the user finds must open what
  // its menu entry opens. (The support button opens a web address: its own test catches the address.)
  void barra_data()
  {
    QTest::addColumn<QString>("nome");
    for (const TBotaoBarra &b : BotoesBarra())
      if (b.Item != u"Sair"_s && b.Item != u"LoginLogout1"_s)
        QTest::newRow(qPrintable(b.Item)) << b.Item;
  }
  void barra()
  {
    QFETCH(QString, nome);
    auto *botao = fA.Janela->CategoryButtonsEx()->findChild<QToolButton *>(u"btn"_s + nome);
    QVERIFY2(botao && botao->isEnabled(), qPrintable(nome + u": sem botão na barra"_s));
    DialogosRoteiro::Guarda op;
    QString modal;
    Disparar([&] { QTest::mouseClick(botao, Qt::LeftButton); },
             [&](QWidget *m) { modal = QString::fromLatin1(m->metaObject()->className()); });
    for (const DialogosRoteiro::Chamada &c : op->Chamadas())
      QVERIFY2(!c.texto.startsWith(u"Comando ainda não disponível"_s), qPrintable(c.texto));
    if (const TItemMenu *item = ItemMenu(nome); item && item->Tipo != TTipoItemMenu::Comando) {
      const QString classe = item->Tipo == TTipoItemMenu::Acesso ? u"Tfrm"_s + item->Alvo : item->Alvo;
      QPointer<QWidget> tela = fA.Mdi->FindForm(classe);
      QVERIFY2(tela || !modal.isEmpty(), qPrintable(nome + u": o botão não abriu nada; "_s + op->Ultima().texto));
      QVERIFY2(!tela || !qobject_cast<TTelaProvisoria *>(tela.data()), qPrintable(nome + u" abre a tela provisória"_s));
    }
    FecharTelas();
  }

  // Commands run with the silent operator: each runs or refuses with its own message, none is the
  // menu's "not available" answer. Leaving the program and logging off end the walk, so they stay
  // with their own tests.
  void comandos_data()
  {
    QTest::addColumn<QString>("nome");
    for (const TItemMenu &i : ItensMenuPrincipal())
      if (!i.Oculto && i.Tipo == TTipoItemMenu::Comando && i.Nome != u"Sair"_s && i.Nome != u"LoginLogout1"_s)
        QTest::newRow(qPrintable(i.Nome)) << i.Nome;
  }
  void comandos()
  {
    QFETCH(QString, nome);
    DialogosRoteiro::Guarda op;
    Clicar(nome);
    if (QTest::currentTestFailed())
      return;
    FecharTelas();
    for (const DialogosRoteiro::Chamada &c : op->Chamadas())
      QVERIFY2(!c.texto.startsWith(u"Comando ainda não disponível"_s), qPrintable(c.texto));
  }
};
VZ_TEST(TestPasseioMenu)

#include "tst_PasseioMenu.moc"
