#include "shell/screens/UfrmAcesso.h"

#include "foundation/DM1.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/LogErro.h"
#include "platform/db/Transacao.h"
#include "shell/ControleAcesso.h"
#include "shell/MenuPrincipal.h"
#include "platform/ui/RegistroTelas.h"
#include "shell/screens/UfrmLoginWindow.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QSplitter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kNome = Qt::UserRole;
const QString kTituloAcesso = u"Acesso"_s;

TControleAcesso &Controle()
{
  if (!ControleAcesso())
    throw EPropertyError(u"O controle de acesso não foi iniciado."_s);
  return *ControleAcesso();
}

QPushButton *NovoBotao(const QString &nome, const QString &texto, QWidget *pai)
{
  auto *b = new QPushButton(texto, pai);
  b->setObjectName(nome);
  b->setAutoDefault(false);
  return b;
}

QTreeWidgetItem *NoMarcavel(QTreeWidgetItem *pai, const QString &texto, const QString &nome)
{
  auto *i = new QTreeWidgetItem(pai, {texto});
  i->setData(0, kNome, nome);
  i->setFlags(i->flags() | Qt::ItemIsUserCheckable);
  i->setCheckState(0, Qt::Unchecked);
  return i;
}

QTreeWidgetItem *NoGrupo(QTreeWidgetItem *pai, const QString &texto)
{
  auto *i = new QTreeWidgetItem(pai, {texto});
  i->setFlags(i->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
  i->setCheckState(0, Qt::Unchecked);
  return i;
}

// Every ticked leaf of the tree.
QSet<QString> Marcados(QTreeWidget *arvore)
{
  QSet<QString> r;
  for (QTreeWidgetItemIterator it(arvore); *it; ++it)
    if ((*it)->childCount() == 0 && (*it)->checkState(0) == Qt::Checked && !(*it)->data(0, kNome).toString().isEmpty())
      r.insert((*it)->data(0, kNome).toString());
  return r;
}

} // namespace

TfrmAcesso::TfrmAcesso(QWidget *parent) : TFormTela(parent)
{
  setWindowTitle(kTituloAcesso);
  auto *layout = new QVBoxLayout(this);
  auto *divisao = new QSplitter(this);
  layout->addWidget(divisao, 1);

  auto *esquerda = new QWidget(divisao);
  auto *le = new QVBoxLayout(esquerda);
  le->setContentsMargins(0, 0, 0, 0);
  lstUsuarios = new QTreeWidget(esquerda);
  lstUsuarios->setObjectName(u"lstUsuarios"_s);
  lstUsuarios->setHeaderLabels({u"Nome"_s, u"Login"_s, u"Tipo"_s});
  lstUsuarios->setRootIsDecorated(false);
  le->addWidget(lstUsuarios, 1);
  auto *lb = new QHBoxLayout;
  BtnNovoUsuario = NovoBotao(u"BtnNovoUsuario"_s, u"Novo Usuário"_s, esquerda);
  BtnNovoPerfil = NovoBotao(u"BtnNovoPerfil"_s, u"Novo Perfil"_s, esquerda);
  BtnApagar = NovoBotao(u"BtnApagar"_s, u"Apagar"_s, esquerda);
  lb->addWidget(BtnNovoUsuario);
  lb->addWidget(BtnNovoPerfil);
  lb->addWidget(BtnApagar);
  le->addLayout(lb);

  auto *direita = new QWidget(divisao);
  auto *ld = new QVBoxLayout(direita);
  ld->setContentsMargins(0, 0, 0, 0);
  auto *campos = new QFormLayout;
  edtNome = new QLineEdit(direita);
  edtNome->setObjectName(u"edtNome"_s);
  edtNome->setMaxLength(30);
  edtLogin = new QLineEdit(direita);
  edtLogin->setObjectName(u"edtLogin"_s);
  edtLogin->setMaxLength(30);
  edtEmail = new QLineEdit(direita);
  edtEmail->setObjectName(u"edtEmail"_s);
  edtEmail->setMaxLength(150);
  edtSenha = new QLineEdit(direita);
  edtSenha->setObjectName(u"edtSenha"_s);
  edtSenha->setEchoMode(QLineEdit::Password);
  edtSenha->setPlaceholderText(u"(em branco: mantém a senha)"_s);
  cbPerfil = new QComboBox(direita);
  cbPerfil->setObjectName(u"cbPerfil"_s);
  chkMaster = new QCheckBox(u"Privilegiado (todos os direitos)"_s, direita);
  chkMaster->setObjectName(u"chkMaster"_s);
  chkInativo = new QCheckBox(u"Inativo"_s, direita);
  chkInativo->setObjectName(u"chkInativo"_s);
  chkExpirado = new QCheckBox(u"Expirado"_s, direita);
  chkExpirado->setObjectName(u"chkExpirado"_s);
  chkExpira = new QCheckBox(u"Expira em"_s, direita);
  chkExpira->setObjectName(u"chkExpira"_s);
  dtExpiracao = new QDateEdit(direita);
  dtExpiracao->setObjectName(u"dtExpiracao"_s);
  dtExpiracao->setDisplayFormat(u"dd/MM/yyyy"_s);
  dtExpiracao->setCalendarPopup(true);
  auto *expira = new QHBoxLayout;
  expira->addWidget(chkExpira);
  expira->addWidget(dtExpiracao);
  expira->addStretch();
  campos->addRow(u"Nome:"_s, edtNome);
  campos->addRow(u"Login:"_s, edtLogin);
  campos->addRow(u"E-mail:"_s, edtEmail);
  campos->addRow(u"Senha:"_s, edtSenha);
  campos->addRow(u"Perfil:"_s, cbPerfil);
  campos->addRow(QString(), chkMaster);
  auto *estado = new QHBoxLayout;
  estado->addWidget(chkInativo);
  estado->addWidget(chkExpirado);
  estado->addLayout(expira);
  campos->addRow(QString(), estado);
  ld->addLayout(campos);

  pgDireitos = new QTabWidget(direita);
  pgDireitos->setObjectName(u"pgDireitos"_s);
  tvMenu = new QTreeWidget(pgDireitos);
  tvMenu->setObjectName(u"tvMenu"_s);
  tvMenu->setHeaderHidden(true);
  tvAcoes = new QTreeWidget(pgDireitos);
  tvAcoes->setObjectName(u"tvAcoes"_s);
  tvAcoes->setHeaderHidden(true);
  pgDireitos->addTab(tvMenu, u"Menu"_s);
  pgDireitos->addTab(tvAcoes, u"Ações"_s);
  ld->addWidget(pgDireitos, 1);

  auto *rodape = new QHBoxLayout;
  rodape->addStretch();
  BtnSalvar = NovoBotao(u"BtnSalvar"_s, u"Salvar"_s, this);
  BtnFechar = NovoBotao(u"BtnFechar"_s, u"Fechar"_s, this);
  rodape->addWidget(BtnSalvar);
  rodape->addWidget(BtnFechar);
  layout->addLayout(rodape);
  divisao->setStretchFactor(1, 2);

  MontarArvores();
  connect(BtnNovoUsuario, &QPushButton::clicked, this, [this] { Proteger([this] { Novo(false); }); });
  connect(BtnNovoPerfil, &QPushButton::clicked, this, [this] { Proteger([this] { Novo(true); }); });
  connect(BtnApagar, &QPushButton::clicked, this, [this] { Proteger([this] { Apagar(); }); });
  connect(BtnSalvar, &QPushButton::clicked, this, [this] { Proteger([this] { Salvar(); }); });
  connect(BtnFechar, &QPushButton::clicked, this, [this] { close(); });
  connect(lstUsuarios, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *i) {
    Proteger([this, i] { Mostrar(i->data(0, kNome).toInt()); });
  });
  connect(chkMaster, &QCheckBox::toggled, pgDireitos, [this](bool master) { pgDireitos->setEnabled(!master); });
  connect(chkExpira, &QCheckBox::toggled, dtExpiracao, &QWidget::setEnabled);
  Novo(false);
}

void TfrmAcesso::MontarArvores()
{
  QList<QTreeWidgetItem *> pais;
  for (const TItemMenu &i : ItensMenuPrincipal()) {
    if (i.Oculto)
      continue;
    QTreeWidgetItem *pai = i.Nivel == 0 ? tvMenu->invisibleRootItem() : pais.value(i.Nivel - 1);
    if (!pai)
      continue;
    const QString texto = QString(i.Caption).remove(u'&');
    if (i.Tipo == TTipoItemMenu::Submenu) {
      pais.resize(i.Nivel);
      pais.append(NoGrupo(pai, texto));
    } else {
      NoMarcavel(pai, texto, i.Nome);
    }
  }
  QHash<QString, QTreeWidgetItem *> grupos;
  QHash<QString, QTreeWidgetItem *> forms;
  for (const TAcaoControlada &a : AcoesControladas()) {
    QTreeWidgetItem *&g = grupos[a.Grupo];
    if (!g)
      g = NoGrupo(tvAcoes->invisibleRootItem(), a.Grupo);
    QTreeWidgetItem *&f = forms[a.Grupo + u'|' + a.Form];
    if (!f)
      f = NoGrupo(g, a.Form);
    NoMarcavel(f, a.Caption, a.Form + u'.' + a.Componente);
  }
}

void TfrmAcesso::FormCreate() { CarregarLista(0); }

bool TfrmAcesso::FormKeyDown(QKeyEvent *tecla, QWidget *)
{
  if (tecla->key() == Qt::Key_Escape) {
    close();
    return true;
  }
  return false;
}

void TfrmAcesso::CarregarPerfis(const QList<TUsuarioAcesso> &usuarios)
{
  const QVariant atual = cbPerfil->currentData();
  cbPerfil->clear();
  cbPerfil->addItem(u"- Nenhum"_s, 0);
  for (const TUsuarioAcesso &u : usuarios)
    if (u.Perfil)
      cbPerfil->addItem(u.Nome, u.Id);
  cbPerfil->setCurrentIndex(qMax(0, cbPerfil->findData(atual)));
}

void TfrmAcesso::CarregarLista(int selecionar)
{
  lstUsuarios->clear();
  const QList<TUsuarioAcesso> usuarios = Controle().Usuarios();
  for (const TUsuarioAcesso &u : usuarios) {
    auto *i = new QTreeWidgetItem(lstUsuarios, {u.Nome, u.Login, u.Perfil ? u"Perfil"_s : u"Usuário"_s});
    i->setData(0, kNome, u.Id);
    if (u.Id == selecionar)
      lstUsuarios->setCurrentItem(i);
  }
  CarregarPerfis(usuarios);
}

void TfrmAcesso::MarcarDireitos(const QSet<QString> &menus, const QSet<QString> &acoes)
{
  for (QTreeWidget *arvore : {tvMenu, tvAcoes})
    for (QTreeWidgetItemIterator it(arvore); *it; ++it)
      if ((*it)->childCount() == 0)
        (*it)->setCheckState(0, (menus.contains((*it)->data(0, kNome).toString()) ||
                                 acoes.contains((*it)->data(0, kNome).toString()))
                                    ? Qt::Checked
                                    : Qt::Unchecked);
}

void TfrmAcesso::Marcar(const QString &nome, bool marcado)
{
  for (QTreeWidget *arvore : {tvMenu, tvAcoes})
    for (QTreeWidgetItemIterator it(arvore); *it; ++it)
      if ((*it)->childCount() == 0 && (*it)->data(0, kNome).toString() == nome)
        (*it)->setCheckState(0, marcado ? Qt::Checked : Qt::Unchecked);
}

void TfrmAcesso::Novo(bool perfil)
{
  fId = 0;
  fPerfil = perfil;
  lstUsuarios->clearSelection();
  for (QLineEdit *e : {edtNome, edtLogin, edtEmail, edtSenha})
    e->clear();
  edtLogin->setEnabled(!perfil);
  edtSenha->setEnabled(!perfil);
  cbPerfil->setEnabled(!perfil);
  cbPerfil->setCurrentIndex(0);
  for (QCheckBox *c : {chkMaster, chkInativo, chkExpirado, chkExpira})
    c->setChecked(false);
  dtExpiracao->setEnabled(false);
  MarcarDireitos({}, {});
  edtNome->setFocus();
}

void TfrmAcesso::Mostrar(int id)
{
  const std::optional<TUsuarioAcesso> u = Controle().Usuario(id);
  if (!u)
    throw EDatabaseError(u"O usuário foi apagado em outra estação."_s);
  Novo(u->Perfil);
  fId = u->Id;
  edtNome->setText(u->Nome);
  edtLogin->setText(u->Login);
  edtEmail->setText(u->Email);
  cbPerfil->setCurrentIndex(qMax(0, cbPerfil->findData(u->IdPerfil)));
  chkMaster->setChecked(u->Master);
  chkInativo->setChecked(u->Inativo);
  chkExpirado->setChecked(u->Expirado);
  chkExpira->setChecked(u->DataExpiracao.isValid());
  if (u->DataExpiracao.isValid())
    dtExpiracao->setDate(u->DataExpiracao);
  QSet<QString> acoes;
  for (const TDireitoAcao &a : Controle().DireitosAcoes(id))
    acoes.insert(a.Form + u'.' + a.Componente);
  MarcarDireitos(Controle().DireitosMenu(id), acoes);
}

void TfrmAcesso::Salvar()
{
  TUsuarioAcesso u;
  u.Id = fId;
  u.Perfil = fPerfil;
  u.Nome = edtNome->text();
  u.Login = edtLogin->text();
  u.Email = edtEmail->text().trimmed();
  u.IdPerfil = cbPerfil->currentData().toInt();
  u.Master = chkMaster->isChecked();
  u.Inativo = chkInativo->isChecked();
  u.Expirado = chkExpirado->isChecked();
  if (chkExpira->isChecked())
    u.DataExpiracao = dtExpiracao->date();
  const std::optional<QString> senha = edtSenha->text().isEmpty() ? std::nullopt : std::optional(edtSenha->text());
  QSet<TDireitoAcao> acoes;
  for (const QString &a : Marcados(tvAcoes)) {
    const qsizetype ponto = a.indexOf(u'.');
    acoes.insert({a.left(ponto), a.mid(ponto + 1)});
  }
  TDM1 *dm = TDM1::Instancia();
  if (!dm)
    throw EPropertyError(u"O módulo de dados não foi iniciado."_s);
  // The user and the rights are one unit of work: both or neither.
  TTransacao t(dm->FDConnection());
  const int id = Controle().SalvarUsuario(u, senha);
  Controle().SalvarDireitos(id, u.Master ? QSet<QString>() : Marcados(tvMenu), u.Master ? QSet<TDireitoAcao>() : acoes);
  t.commit();
  fId = id;
  edtSenha->clear();
  CarregarLista(id);
}

void TfrmAcesso::Apagar()
{
  if (fId == 0)
    return;
  if (Mensagem(u"Apagar \""_s + edtNome->text() + u"\"?"_s, kTituloAcesso, MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  Controle().ApagarUsuario(fId);
  Novo(false);
  CarregarLista(0);
}

// ---------------------------------------------------------------- TfrmTrocarSenha

TfrmTrocarSenha::TfrmTrocarSenha(QWidget *parent) : QWidget(parent)
{
  setWindowTitle(u"Trocar Senha"_s);
  auto *layout = new QVBoxLayout(this);
  auto *campos = new QFormLayout;
  edtSenhaAtual = new QLineEdit(this);
  edtSenhaAtual->setObjectName(u"edtSenhaAtual"_s);
  edtNovaSenha = new QLineEdit(this);
  edtNovaSenha->setObjectName(u"edtNovaSenha"_s);
  edtConfirmacao = new QLineEdit(this);
  edtConfirmacao->setObjectName(u"edtConfirmacao"_s);
  for (QLineEdit *e : {edtSenhaAtual, edtNovaSenha, edtConfirmacao})
    e->setEchoMode(QLineEdit::Password);
  campos->addRow(u"Senha atual:"_s, edtSenhaAtual);
  campos->addRow(u"Nova senha:"_s, edtNovaSenha);
  campos->addRow(u"Confirme a nova senha:"_s, edtConfirmacao);
  layout->addLayout(campos);
  auto *botoes = new QHBoxLayout;
  botoes->addStretch();
  BtnOk = NovoBotao(u"BtnOk"_s, u"Gravar"_s, this);
  BtnCancel = NovoBotao(u"BtnCancel"_s, u"Cancelar"_s, this);
  botoes->addWidget(BtnOk);
  botoes->addWidget(BtnCancel);
  layout->addLayout(botoes);
  connect(BtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
  connect(BtnCancel, &QPushButton::clicked, this, [this] {
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
      sub->close();
  });
  setFixedSize(360, 150);
}

void TfrmTrocarSenha::BtnOkClick()
{
  const QString titulo = windowTitle();
  try {
    TControleAcesso &c = Controle();
    if (!c.Atual())
      throw EParamError(u"Nenhum usuário logado."_s);
    if (edtNovaSenha->text() != edtConfirmacao->text())
      throw EParamError(u"A confirmação não confere com a nova senha."_s);
    c.TrocarSenha(c.Atual()->Id, edtSenhaAtual->text(), edtNovaSenha->text());
  } catch (const std::exception &e) {
    if (TDM1 *dm = TDM1::Instancia())
      EncerrarLeitura(dm->FDConnection());
    Mensagem(ExceptionMessage(e), titulo, MB_ICONERROR);
    return;
  }
  Mensagem(u"Senha alterada."_s, titulo, MB_ICONINFORMATION);
  if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
    sub->close();
}

void RegistrarTelasAcesso(QWidget *principal)
{
  Q_UNUSED(principal);
  RegistrarTela(u"TfrmAcesso"_s, [](QWidget *pai) -> QWidget * { return new TfrmAcesso(pai); });
  RegistrarTela(u"TfrmTrocarSenha"_s, [](QWidget *pai) -> QWidget * { return new TfrmTrocarSenha(pai); },
                [](QWidget *tela) {
                  if (auto *sub = qobject_cast<QMdiSubWindow *>(tela->parentWidget()))
                    sub->adjustSize();
                });
}
