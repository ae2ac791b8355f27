/*
 * Implements the program's dialog service with Qt widgets. Message boxes are built from one style
 * number, run modally, and the clicked button is turned into a result number. Prompts share one
 * form around an editor that its caller has prepared; the form has to run with exec before its
 * result is read. File and folder choice goes to QFileDialog, and the timed message, status and
 * progress windows to their own classes.
 */
#include "platform/ui/DialogosQt.h"

#include "core/Exceptions.h"
#include "core/Sistema.h"
#include "platform/ui/EditEx.h"
#include "platform/ui/UfrmMensagemTime.h"
#include "platform/ui/UfrmStatus.h"
#include "platform/ui/UiAux.h"

#include <QCoreApplication>
#include <algorithm>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>

void InstalarDialogosQt()
{
  InstalarDialogos(std::make_unique<TDialogosQt>());
  InstalarTraducaoQt();
}

QString LegendaPadrao(QMessageBox::Icon icone)
{
  switch (icone) {
  case QMessageBox::Critical: return QStringLiteral("Erro");
  case QMessageBox::Question: return QStringLiteral("Confirme");
  default: return QStringLiteral("Informação");
  }
}

std::unique_ptr<QMessageBox> CriarCaixaMensagem(const QString &texto, const QString &titulo, int estilo,
                                                bool firstButtonDefault)
{
  QMessageBox::Icon icone = QMessageBox::NoIcon;
  // The style number packs three fields: buttons in bits 0 to 3, icon in bits 4 to 7, default
  // button in bits 8 to 11. An unknown icon value leaves the box without an icon.
  switch (estilo & 0xF0) {
  case MB_ICONERROR: icone = QMessageBox::Critical; break;
  case MB_ICONQUESTION: icone = QMessageBox::Question; break;
  case MB_ICONWARNING: icone = QMessageBox::Warning; break;
  case MB_ICONINFORMATION: icone = QMessageBox::Information; break;
  default: break;
  }
  auto caixa = std::make_unique<QMessageBox>(vzui::JanelaPrincipal());
  caixa->setIcon(icone);
  caixa->setWindowTitle(titulo.isEmpty() ? LegendaPadrao(icone) : titulo);
  // Plain text, so a message with "<" in it shows as written instead of being read as markup.
  caixa->setTextFormat(Qt::PlainText);
  caixa->setText(vzui::QuebrasDeLinha(texto));

  struct Botao { QMessageBox::StandardButton tipo; const char *legenda; };
  // The order in this list is the index that the default-button field refers to, so reordering it
  // changes which button Enter presses.
  QList<Botao> botoes;
  switch (estilo & 0xF) {
  case MB_OKCANCEL: botoes = {{QMessageBox::Ok, "OK"}, {QMessageBox::Cancel, "Cancelar"}}; break;
  case 2: botoes = {{QMessageBox::Abort, "Anular"}, {QMessageBox::Retry, "Repetir"}, {QMessageBox::Ignore, "Ignorar"}}; break;
  case 3: botoes = {{QMessageBox::Yes, "Sim"}, {QMessageBox::No, "Não"}, {QMessageBox::Cancel, "Cancelar"}}; break;
  case MB_YESNO: botoes = {{QMessageBox::Yes, "Sim"}, {QMessageBox::No, "Não"}}; break;
  case MB_RETRYCANCEL: botoes = {{QMessageBox::Retry, "Repetir"}, {QMessageBox::Cancel, "Cancelar"}}; break;
  default: botoes = {{QMessageBox::Ok, "OK"}}; break;
  }
  QMessageBox::StandardButtons todos;
  for (const Botao &b : botoes)
    todos |= b.tipo;
  // This creates the button objects; only afterwards does button() return something to put a
  // caption on.
  caixa->setStandardButtons(todos);
  for (const Botao &b : botoes)
    caixa->button(b.tipo)->setText(QString::fromUtf8(b.legenda));

  // 256 gives 1, the second button. With firstButtonDefault off, 0 is raised to 1 but a higher
  // choice stays, and the cap at the last index keeps a lone OK as the default.
  int padrao = (estilo & 0xF00) >> 8;
  if (!firstButtonDefault)
    padrao = qMax(padrao, 1);
  caixa->setDefaultButton(botoes.value(qMin(padrao, int(botoes.size()) - 1)).tipo);
  return caixa;
}

int ResultadoMensagem(const QMessageBox &caixa)
{
  const QAbstractButton *b = caixa.clickedButton();
  // A box without a clicked button ends in IDCANCEL, as Cancel does. The const_cast only serves
  // the parameter type of standardButton.
  switch (b ? caixa.standardButton(const_cast<QAbstractButton *>(b)) : QMessageBox::NoButton) {
  case QMessageBox::Ok: return IDOK;
  case QMessageBox::Abort: return 3;
  case QMessageBox::Retry: return IDRETRY;
  case QMessageBox::Ignore: return 5;
  case QMessageBox::Yes: return IDYES;
  case QMessageBox::No: return IDNO;
  default: return IDCANCEL;
  }
}

// ---------------------------------------------------------------- prompts

TFormPrompt::TFormPrompt(const QString &titulo, const QString &prompt, TEditEx *editor)
    : QDialog(vzui::JanelaPrincipal(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), Editor(editor)
{
  setObjectName(QStringLiteral("frmPrompt"));
  setWindowTitle(titulo);
  // Dialog units: a quarter of the average letter width across, an eighth of the text height down.
  const QFontMetrics fm(font());
  // With letters 8 pixels wide on average ux is 2, so X(50) gives 100 pixels; a text height of 16
  // makes Y(14) 28.
  const double ux = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52.0 / 4.0;
  const double uy = fm.height() / 8.0;
  auto X = [ux](int u) { return int(u * ux + 0.5); };
  auto Y = [uy](int u) { return int(u * uy + 0.5); };

  // 180 units is the least width; a longer prompt widens the form to the label plus the same
  // margin on both sides.
  int largura = X(180);
  lblPrompt = new QLabel(prompt, this);
  lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
  lblPrompt->adjustSize();
  lblPrompt->move(X(8), Y(8));
  if (lblPrompt->width() > largura - 2 * lblPrompt->x())
    largura = lblPrompt->width() + 2 * lblPrompt->x();

  // The form becomes the editor's parent and so deletes it. bottom() is the last row inside a
  // rectangle, hence the + 1 before the 8 pixel gap, here and below.
  Editor->setParent(this);
  Editor->setObjectName(QStringLiteral("edtValor"));
  Editor->setGeometry((largura - X(164)) / 2, lblPrompt->geometry().bottom() + 1 + 8, X(164), Editor->sizeHint().height());

  const int bw = X(50), bh = Y(14);
  // The free width is split into three equal gaps around the buttons: with a width of 360 and
  // buttons of 100, Ok starts at 53 and Cancelar at 206.
  const int terco = (largura - 2 * bw) / 3;
  const int topo = Editor->geometry().bottom() + 1 + 8;
  BtnOk = new QPushButton(QStringLiteral("Ok"), this);
  BtnOk->setObjectName(QStringLiteral("BtnOk"));
  BtnOk->setGeometry(terco, topo, bw, bh);
  BtnOk->setDefault(true);
  BtnCancel = new QPushButton(QStringLiteral("Cancelar"), this);
  BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
  BtnCancel->setGeometry(2 * terco + bw, topo, bw, bh);
  // accept and reject set the result() that the Resultado methods read.
  connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
  setFixedSize(largura, topo + bh + 8);
  Editor->selectAll();
  Editor->setFocus();
}

std::unique_ptr<TFormPrompt> TFormPrompt::Senha(const QString &titulo, const QString &prompt, const QString &padrao)
{
  auto *e = new TEditEx;
  e->SetUpperCase(false);
  // Set before the text, so a default longer than 20 characters is cut in the box; a cancelled
  // form still returns the caller's full default.
  e->setMaxLength(20);
  e->setEchoMode(QLineEdit::Password);
  e->setStyleSheet(QStringLiteral("lineedit-password-character: 42; color: blue;"));
  e->setText(padrao);
  return std::make_unique<TFormPrompt>(titulo, prompt, e);
}

std::unique_ptr<TFormPrompt> TFormPrompt::Numero(const QString &titulo, const QString &prompt, int padrao)
{
  auto *e = new TEditNumericEx;
  e->setMaxLength(20);
  e->SetNoEspecialChar(true);
  e->setText(QString::number(padrao));
  return std::make_unique<TFormPrompt>(titulo, prompt, e);
}

QString TFormPrompt::ResultadoSenha(const QString &padrao) const
{
  return result() == QDialog::Accepted ? Editor->text() : padrao;
}

int TFormPrompt::ResultadoNumero() const
{
  if (result() != QDialog::Accepted)
    return 0;
  // Surrounding blanks are ignored; "1,5", an empty text and numbers beyond int, such as
  // 3000000000, end in the exception.
  bool ok = false;
  const int n = Editor->text().trimmed().toInt(&ok);
  if (!ok)
    throw EConvertError(QStringLiteral("'") + Editor->text() + QStringLiteral("' não é um valor inteiro válido"));
  return n;
}

// ---------------------------------------------------------------- service

int TDialogosQt::Mensagem(const QString &texto, const QString &titulo, int estilo, bool firstButtonDefault)
{
  auto caixa = CriarCaixaMensagem(texto, titulo, estilo, firstButtonDefault);
  caixa->exec();
  return ResultadoMensagem(*caixa);
}

int TDialogosQt::MensagemTempo(const QString &texto, const QString &titulo, int segundos,
                               const std::optional<QFont> &fonte, int tipo, bool bloquearTudo)
{
  return TfrmMensagemTime::Executar(texto, titulo, segundos, fonte, tipo, bloquearTudo);
}

QString TDialogosQt::InputSenha(const QString &titulo, const QString &prompt, const QString &padrao)
{
  // Closing only hides the form, so its text can still be read after exec.
  auto form = TFormPrompt::Senha(titulo, prompt, padrao);
  form->exec();
  return form->ResultadoSenha(padrao);
}

int TDialogosQt::InputNumero(const QString &titulo, const QString &prompt, int padrao)
{
  auto form = TFormPrompt::Numero(titulo, prompt, padrao);
  form->exec();
  return form->ResultadoNumero();
}

bool TDialogosQt::InputTexto(const QString &titulo, const QString &prompt, QString &valor)
{
  // The form owns the editor, which stays valid until the return; valor changes only on Ok.
  auto *e = new TEditEx;
  e->SetUpperCase(false);
  e->setText(valor);
  TFormPrompt form(titulo, prompt, e);
  if (form.exec() != QDialog::Accepted)
    return false;
  valor = e->text();
  return true;
}

// A cancelled file dialog gives an empty string.
QString TDialogosQt::AbrirArquivo(const QString &titulo, const QString &pasta, const QString &filtro)
{
  return QFileDialog::getOpenFileName(vzui::JanelaPrincipal(), titulo, pasta, filtro);
}

QString TDialogosQt::SalvarArquivo(const QString &titulo, const QString &pasta, const QString &filtro)
{
  return QFileDialog::getSaveFileName(vzui::JanelaPrincipal(), titulo, pasta, filtro);
}

QString TDialogosQt::SalvarArquivoComTipo(const QString &titulo, const QString &pasta, const QStringList &filtros,
                                          int &tipo)
{
  // Goes both ways: it preselects the first filter and comes back as the one the user chose.
  QString escolhido = filtros.value(0);
  const QString arquivo =
      QFileDialog::getSaveFileName(vzui::JanelaPrincipal(), titulo, pasta, filtros.join(QStringLiteral(";;")), &escolhido);
  // tipo counts from 1, so the filter at index 2 gives 3. A filter not found in the list gives -1,
  // raised to 0, so 1. It is set after a cancelled dialog too.
  tipo = std::max(0, int(filtros.indexOf(escolhido))) + 1;
  return arquivo;
}

QString TDialogosQt::EscolherPasta(const QString &titulo, const QString &pasta)
{
  return QFileDialog::getExistingDirectory(vzui::JanelaPrincipal(), titulo, pasta);
}

// The status and progress windows are reached through static calls, so this class holds no window
// of its own.
void TDialogosQt::ExibirStatus(const QString &titulo, const QString &status) { TfrmStatus::Exibir(titulo, status); }
void TDialogosQt::FecharStatus() { TfrmStatus::Fechar(); }
void TDialogosQt::ExibirProgresso(const QString &titulo, const QString &texto, const QString &detalhe, int maximo)
{
  TfrmProgresso::Exibir(titulo, texto, detalhe, maximo);
}
void TDialogosQt::IncrementarProgresso(int milissegundos) { TfrmProgresso::Incrementar(milissegundos); }
void TDialogosQt::FecharProgresso() { TfrmProgresso::Fechar(); }
