#include "fiscal/nfe/screens/UfrmEventosNFe.h"

#include "fiscal/nfe/EventosNFe.h"
#include "foundation/DM1.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/LogErro.h"
#include "platform/ui/EditEx.h"

#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {

// While an event goes out (the emitter waits for minutes with the window painting) the dialog takes
// no second action and shows the busy cursor; both come back on every way out.
class TOcupado
{
public:
  explicit TOcupado(QWidget *w) : fW(w)
  {
    fW->setEnabled(false);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ~TOcupado()
  {
    QGuiApplication::restoreOverrideCursor();
    fW->setEnabled(true);
  }

private:
  QWidget *fW;
};

// An event handler's failure is shown and written to the error log.
template <typename F>
void ProtegerEventoNFe(QWidget *w, F &&f)
{
  try {
    f();
  } catch (const std::exception &e) {
    GravarLogErro(ExceptionMessage(e));
    MensagemDoLog(ExceptionMessage(e), w->windowTitle(), MB_ICONERROR);
  }
}

TEditEx *EditNFe(QWidget *pai, const char *nome, bool somenteLeitura)
{
  auto *e = new TEditEx(pai);
  e->setObjectName(QLatin1String(nome));
  e->SetReadOnlyEx(somenteLeitura);
  return e;
}

QPushButton *BotaoNFe(QWidget *pai, const char *nome, const QString &texto)
{
  auto *b = new QPushButton(texto, pai);
  b->setObjectName(QLatin1String(nome));
  b->setAutoDefault(false);
  return b;
}

// The current row's values of a shared dataset, when it is open.
QVariant CampoAtual(TDataSet *ds, const char *campo)
{
  if (!ds || !ds->Active() || ds->IsEmpty())
    return QVariant();
  return ds->FieldByName(QLatin1String(campo)).AsString();
}

TDataSet *MovimentosNFe()
{
  return TDM1::Instancia() ? TDM1::Instancia()->zqMovimentacao : nullptr;
}

} // namespace

// ---------------------------------------------------------------------------------------------

TfrmCancelaNFe::TfrmCancelaNFe(QWidget *parent)
    : TfrmCancelaNFe(TConnectionFactory::GetInstance(), CampoAtual(MovimentosNFe(), "idMovimentacao").toLongLong(),
                     CampoAtual(MovimentosNFe(), "chaveNFe").toString(), parent)
{
}

TfrmCancelaNFe::TfrmCancelaNFe(const QSqlDatabase &conexao, qint64 idMovimentacao, const QString &chave, QWidget *parent)
    : QDialog(parent), fConexao(conexao), fIdMovimentacao(idMovimentacao), fChave(chave)
{
  Montar();
}

void TfrmCancelaNFe::Montar()
{
  setObjectName(QStringLiteral("frmCancelaNFe"));
  setWindowTitle(QStringLiteral("Cancelamento de NFe"));
  auto *lay = new QVBoxLayout(this);
  auto *form = new QFormLayout;
  edtChave = EditNFe(this, "edtChave", true);
  edtChave->setMinimumWidth(380);
  form->addRow(QStringLiteral("Chave"), edtChave);
  edtMotivo = EditNFe(this, "edtMotivo", false);
  edtMotivo->setMaxLength(1000);
  form->addRow(QStringLiteral("Motivo"), edtMotivo);
  lay->addLayout(form);
  auto *botoes = new QHBoxLayout;
  botoes->addStretch();
  btnGerar = BotaoNFe(this, "btnGerar", QStringLiteral("Cancelar"));
  btnSair = BotaoNFe(this, "btnSair", QStringLiteral("Sair"));
  botoes->addWidget(btnGerar);
  botoes->addWidget(btnSair);
  lay->addLayout(botoes);
  connect(btnGerar, &QPushButton::clicked, this, &TfrmCancelaNFe::btnGerarClick);
  connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmCancelaNFe::showEvent(QShowEvent *e)
{
  QDialog::showEvent(e);
  edtChave->setText(fChave);
  edtMotivo->clear();
  btnGerar->setEnabled(true);
  edtMotivo->setFocus();
}

void TfrmCancelaNFe::btnGerarClick()
{
  ProtegerEventoNFe(this, [this] {
    bool ok = false;
    {
      TOcupado ocupado(this);
      ok = emissaonfe::TEventosNFe(fConexao, windowTitle()).Cancelar(fIdMovimentacao, edtChave->text(), edtMotivo->text());
    }
    if (ok)
      accept();
  });
}

// ---------------------------------------------------------------------------------------------

TfrmCartaCorrecao::TfrmCartaCorrecao(QWidget *parent)
    : TfrmCartaCorrecao(TConnectionFactory::GetInstance(), CampoAtual(MovimentosNFe(), "idMovimentacao").toLongLong(),
                        CampoAtual(MovimentosNFe(), "chaveNFe").toString(),
                        CampoAtual(MovimentosNFe(), "textoCCe").toString(), parent)
{
}

TfrmCartaCorrecao::TfrmCartaCorrecao(const QSqlDatabase &conexao, qint64 idMovimentacao, const QString &chave,
                                     const QString &textoCCe, QWidget *parent)
    : QDialog(parent), fConexao(conexao), fIdMovimentacao(idMovimentacao), fChave(chave), fTextoCCe(textoCCe)
{
  Montar();
}

void TfrmCartaCorrecao::Montar()
{
  setObjectName(QStringLiteral("frmCartaCorrecao"));
  setWindowTitle(QStringLiteral("Carta de Correção Eletrônica"));
  auto *lay = new QVBoxLayout(this);
  auto *form = new QFormLayout;
  edtChave = EditNFe(this, "edtChave", true);
  edtChave->setMinimumWidth(380);
  form->addRow(QStringLiteral("Chave"), edtChave);
  lay->addLayout(form);
  lay->addWidget(new QLabel(QStringLiteral("Justificativa"), this));
  mTexto = new QPlainTextEdit(this);
  mTexto->setObjectName(QStringLiteral("mTexto"));
  lay->addWidget(mTexto, 1);
  LabelStatus = new QLabel(this);
  LabelStatus->setObjectName(QStringLiteral("LabelStatus"));
  lay->addWidget(LabelStatus);
  auto *botoes = new QHBoxLayout;
  botoes->addStretch();
  btnGerar = BotaoNFe(this, "btnGerar", QStringLiteral("Gerar CCe"));
  btnSair = BotaoNFe(this, "btnSair", QStringLiteral("Sair"));
  botoes->addWidget(btnGerar);
  botoes->addWidget(btnSair);
  lay->addLayout(botoes);
  resize(520, 320);
  connect(btnGerar, &QPushButton::clicked, this, &TfrmCartaCorrecao::btnGerarClick);
  connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmCartaCorrecao::showEvent(QShowEvent *e)
{
  QDialog::showEvent(e);
  edtChave->setText(fChave);
  mTexto->setPlainText(fTextoCCe);
  btnGerar->setEnabled(true);
  mTexto->setFocus();
}

void TfrmCartaCorrecao::btnGerarClick()
{
  ProtegerEventoNFe(this, [this] {
    bool ok = false;
    {
      TOcupado ocupado(this);
      ok = emissaonfe::TEventosNFe(fConexao, windowTitle())
               .CartaCorrecao(fIdMovimentacao, edtChave->text(), mTexto->toPlainText());
    }
    if (ok)
      accept();
  });
}

// ---------------------------------------------------------------------------------------------

TfrmInutilizacaoNFe::TfrmInutilizacaoNFe(QWidget *parent)
    : TfrmInutilizacaoNFe(TConnectionFactory::GetInstance(),
                          CampoAtual(TDM1::Instancia() ? TDM1::Instancia()->zqAIDFs : nullptr, "idAidf").toInt(), parent)
{
}

TfrmInutilizacaoNFe::TfrmInutilizacaoNFe(const QSqlDatabase &conexao, int idAidf, QWidget *parent)
    : QDialog(parent), fConexao(conexao), fIdAidf(idAidf)
{
  Montar();
}

void TfrmInutilizacaoNFe::Montar()
{
  setObjectName(QStringLiteral("frmInutilizacaoNFe"));
  setWindowTitle(QStringLiteral("Inutilização de NFe"));
  auto *lay = new QVBoxLayout(this);
  auto *form = new QFormLayout;
  especie = EditNFe(this, "especie", true);
  serie = EditNFe(this, "serie", true);
  aidf = EditNFe(this, "aidf", true);
  ultimoNumero = EditNFe(this, "ultimoNumero", true);
  form->addRow(QStringLiteral("Espécie"), especie);
  form->addRow(QStringLiteral("Série"), serie);
  form->addRow(QStringLiteral("AIDF"), aidf);
  form->addRow(QStringLiteral("Último Número"), ultimoNumero);
  edtNumInicial = new QSpinBox(this);
  edtNumInicial->setObjectName(QStringLiteral("edtNumInicial"));
  edtNumFinal = new QSpinBox(this);
  edtNumFinal->setObjectName(QStringLiteral("edtNumFinal"));
  for (QSpinBox *s : {edtNumInicial, edtNumFinal}) {
    s->setRange(0, 999999999);
    s->setButtonSymbols(QAbstractSpinBox::NoButtons);
  }
  form->addRow(QStringLiteral("Número Inicial"), edtNumInicial);
  form->addRow(QStringLiteral("Número Final"), edtNumFinal);
  edtJustificativa = EditNFe(this, "edtJustificativa", false);
  edtJustificativa->setMinimumWidth(380);
  edtJustificativa->setMaxLength(255);
  form->addRow(QStringLiteral("Justificativa"), edtJustificativa);
  lay->addLayout(form);
  LabelStatus = new QLabel(this);
  LabelStatus->setObjectName(QStringLiteral("LabelStatus"));
  LabelStatus->setWordWrap(true);
  lay->addWidget(LabelStatus);
  auto *botoes = new QHBoxLayout;
  botoes->addStretch();
  btnInutilizar = BotaoNFe(this, "btnInutilizar", QStringLiteral("Inutilizar"));
  btnSair = BotaoNFe(this, "btnSair", QStringLiteral("Sair"));
  botoes->addWidget(btnInutilizar);
  botoes->addWidget(btnSair);
  lay->addLayout(botoes);
  connect(btnInutilizar, &QPushButton::clicked, this, &TfrmInutilizacaoNFe::btnInutilizarClick);
  connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmInutilizacaoNFe::LerAidf()
{
  QSqlDatabase c(fConexao);
  QSqlQuery q(c);
  q.prepare(QStringLiteral("SELECT especie, serie, aidf, ultimoNumero FROM aidfs WHERE idAidf = ?"));
  q.addBindValue(fIdAidf);
  if (q.exec() && q.next()) {
    especie->setText(q.value(0).toString());
    serie->setText(q.value(1).toString());
    aidf->setText(q.value(2).toString());
    ultimoNumero->setText(q.value(3).toString());
  }
}

void TfrmInutilizacaoNFe::showEvent(QShowEvent *e)
{
  QDialog::showEvent(e);
  ProtegerEventoNFe(this, [this] {
    LerAidf();
    const int proximo = ultimoNumero->text().toInt() + 1;
    edtNumInicial->setValue(proximo);
    edtNumFinal->setValue(proximo);
    edtJustificativa->clear();
    LabelStatus->clear();
    btnInutilizar->setEnabled(true);
  });
}

void TfrmInutilizacaoNFe::btnInutilizarClick()
{
  ProtegerEventoNFe(this, [this] {
    TReturnBoolean r;
    {
      TOcupado ocupado(this);
      r = emissaonfe::TEventosNFe(fConexao, windowTitle())
              .Inutilizar(fIdAidf, edtNumInicial->value(), edtNumFinal->value(), edtJustificativa->text());
    }
    if (!r.Mensage.isEmpty())
      LabelStatus->setText(r.Mensage);
    if (!r.HasError)
      LerAidf();
  });
}
