#include "payments/pos/screens/UfrmPGPos.h"

#include "data/EmpresaAtual.h"
#include "foundation/DM1.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/Numeros.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QLineEdit *EditMaiusculoPOS(QWidget *pai, const QString &nome)
{
  auto *e = new QLineEdit(pai);
  e->setObjectName(nome);
  QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString &t) {
    if (t != t.toUpper())
    {
      const int c = e->cursorPosition();
      e->setText(t.toUpper());
      e->setCursorPosition(c);
    }
  });
  return e;
}

} // namespace

TfrmPGPos::TfrmPGPos(QWidget *parent) : QDialog(parent)
{
  setObjectName(QStringLiteral("frmPGPos"));
  setWindowTitle(QStringLiteral("Tipo de Operação"));
  if (TDM1 *dm = TDM1::Instancia())
    Conexao = dm->FDConnection();
  UfEmpresa = Empresa().UF;

  auto *lay = new QVBoxLayout(this);
  pgEtapas = new QStackedWidget(this);
  pgEtapas->setObjectName(QStringLiteral("pgEtapas"));

  auto *pagMaquina = new QWidget(pgEtapas);
  auto *lm = new QVBoxLayout(pagMaquina);
  lm->addWidget(new QLabel(QStringLiteral("Máquina POS"), pagMaquina));
  grdMaquinas = new QListWidget(pagMaquina);
  grdMaquinas->setObjectName(QStringLiteral("grdMaquinas"));
  lm->addWidget(grdMaquinas);

  auto *pagBandeira = new QWidget(pgEtapas);
  auto *lb = new QVBoxLayout(pagBandeira);
  lb->addWidget(new QLabel(QStringLiteral("Bandeira"), pagBandeira));
  lbBandeiras = new QListWidget(pagBandeira);
  lbBandeiras->setObjectName(QStringLiteral("lbBandeiras"));
  lb->addWidget(lbBandeiras);

  auto *pagNSU = new QWidget(pgEtapas);
  auto *ln = new QVBoxLayout(pagNSU);
  ln->addWidget(new QLabel(QStringLiteral("Código Autorização"), pagNSU));
  edtCodigoAutorizacao = EditMaiusculoPOS(pagNSU, QStringLiteral("edtCodigoAutorizacao"));
  ln->addWidget(edtCodigoAutorizacao);
  ln->addWidget(new QLabel(QStringLiteral("NSU"), pagNSU));
  edtNSU = EditMaiusculoPOS(pagNSU, QStringLiteral("edtNSU"));
  ln->addWidget(edtNSU);
  ln->addStretch();

  // Page order follows TEtapaOperacao.
  pgEtapas->addWidget(pagBandeira);
  pgEtapas->addWidget(pagNSU);
  pgEtapas->addWidget(pagMaquina);
  lay->addWidget(pgEtapas);

  auto *botoes = new QHBoxLayout;
  botoes->addStretch();
  BtnOk = new QPushButton(QStringLiteral("OK"), this);
  BtnOk->setObjectName(QStringLiteral("BtnOk"));
  BtnOk->setAutoDefault(false);
  BtnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
  BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
  BtnCancelar->setAutoDefault(false);
  botoes->addWidget(BtnOk);
  botoes->addWidget(BtnCancelar);
  lay->addLayout(botoes);
  resize(420, 360);

  connect(BtnOk, &QPushButton::clicked, this, &TfrmPGPos::BtnOkClick);
  connect(BtnCancelar, &QPushButton::clicked, this, &TfrmPGPos::BtnCancelarClick);
  connect(grdMaquinas, &QListWidget::itemDoubleClicked, this, &TfrmPGPos::BtnOkClick);
  connect(lbBandeiras, &QListWidget::itemDoubleClicked, this, &TfrmPGPos::BtnOkClick);
}

void TfrmPGPos::showEvent(QShowEvent *e)
{
  QDialog::showEvent(e);
  lbBandeiras->clear();
  lbBandeiras->addItems(pos::ListaBandeirasPOS(pos::BandeirasReduzidasPOS(UfEmpresa, Conexao)));
  static const QStringList kTitulos{QStringLiteral("Tipo de Operação - Cartão Crédito"),
                                    QStringLiteral("Tipo de Operação - Cartão Débito"),
                                    QStringLiteral("Tipo de Operação - Voucher"),
                                    QStringLiteral("Tipo de Operação - Private Label")};
  setWindowTitle(kTitulos.value(int(fTipoCD)) + QLatin1Char(' ') + FormatarValor(fValorOperacao, ffCurrency, 2));

  fMaquinas = pos::CarregarMaquinetas(Conexao);
  grdMaquinas->clear();
  for (const pos::TMaquinetaPOS &m : fMaquinas)
    grdMaquinas->addItem(m.Descricao);
  if (!fMaquinas.isEmpty())
    grdMaquinas->setCurrentRow(0);

  if (fMaquinas.size() == 1)
  {
    TomarMaquina();
    if (fPosIntegrado)
    {
      QTimer::singleShot(5, this, &QDialog::accept);
      return;
    }
    IrPara(TEtapaOperacao::eoBandeira);
  }
  else
    IrPara(TEtapaOperacao::eoMaquina);
}

void TfrmPGPos::IrPara(TEtapaOperacao etapa)
{
  EtapaOperacao = etapa;
  pgEtapas->setCurrentIndex(int(etapa));
  switch (etapa)
  {
  case TEtapaOperacao::eoMaquina:
    grdMaquinas->setFocus();
    break;
  case TEtapaOperacao::eoBandeira:
    lbBandeiras->setCurrentRow(0);
    lbBandeiras->setFocus();
    break;
  case TEtapaOperacao::eoNSU:
    edtCodigoAutorizacao->setFocus();
    break;
  }
}

void TfrmPGPos::TomarMaquina()
{
  const int i = grdMaquinas->currentRow();
  if (i < 0 || i >= fMaquinas.size())
    return;
  const pos::TMaquinetaPOS &m = fMaquinas.at(i);
  fIdMaquineta = m.IdMaquinetaPOS;
  fChaveRequisicao = m.ChaveRequisicao;
  fSerial = m.Serial;
  fCodigoEstabelecimento = m.CodigoEstabelecimento;
  fAdquirente = m.Adquirente;
  fPosIntegrado = m.Integrado();
}

void TfrmPGPos::OkEtapa()
{
  switch (EtapaOperacao)
  {
  case TEtapaOperacao::eoMaquina:
    if (fMaquinas.isEmpty())
    {
      Mensagem(pos::kSemMaquinetaPOS, windowTitle(), MB_OK | MB_ICONINFORMATION);
      return;
    }
    TomarMaquina();
    if (fPosIntegrado)
      accept();
    else
      IrPara(TEtapaOperacao::eoBandeira);
    return;
  case TEtapaOperacao::eoBandeira:
    if (!lbBandeiras->currentItem())
    {
      Mensagem(QStringLiteral("Selecione a Bandeira"), windowTitle(), MB_OK | MB_ICONERROR);
      lbBandeiras->setFocus();
      return;
    }
    fBandeira = pos::CodigoBandeiraPOS(lbBandeiras->currentItem()->text());
    if (!fVFPe)
      accept();
    else
      IrPara(TEtapaOperacao::eoNSU);
    return;
  case TEtapaOperacao::eoNSU:
    if (edtCodigoAutorizacao->text().trimmed().isEmpty())
    {
      Mensagem(QStringLiteral("Informe o Código de Autorização."), windowTitle(), MB_OK | MB_ICONERROR);
      edtCodigoAutorizacao->setFocus();
      return;
    }
    if (edtNSU->text().trimmed().isEmpty())
    {
      Mensagem(QStringLiteral("Informe o NSU."), windowTitle(), MB_OK | MB_ICONERROR);
      edtNSU->setFocus();
      return;
    }
    fCodigoAutorizacao = edtCodigoAutorizacao->text();
    fNSU = edtNSU->text();
    accept();
    return;
  }
}

void TfrmPGPos::BtnOkClick()
{
  try
  {
    OkEtapa();
  }
  catch (const std::exception &e)
  {
    Mensagem(ExceptionMessage(e), windowTitle(), MB_OK | MB_ICONERROR);
    if (result() == QDialog::Accepted)
      setResult(QDialog::Rejected);
  }
}

void TfrmPGPos::BtnCancelarClick()
{
  if (Mensagem(QStringLiteral("Deseja Cancelar a Operação"), windowTitle(), MB_YESNO | MB_ICONQUESTION) == IDYES)
    QDialog::reject();
}

void TfrmPGPos::reject() { BtnCancelarClick(); }

void TfrmPGPos::keyPressEvent(QKeyEvent *e)
{
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
  {
    // Enter in the authorisation code moves to the NSU; it never confirms from there.
    if (focusWidget() == edtCodigoAutorizacao)
      edtNSU->setFocus();
    else
      BtnOkClick();
    return;
  }
  if (e->key() == Qt::Key_Escape)
  {
    BtnCancelarClick();
    return;
  }
  QDialog::keyPressEvent(e);
}
