/*
 * Prints the report of a closed cash shift or sends it by WhatsApp. The search button lets the
 * operator pick the shift, and SetTurno() stores it: the id in brackets inside the edit's text,
 * the box description and the closing time in fields. Both actions test that text for a selection
 * and read the id back from it with GetCodigo(). Printing turns the report lines into a document
 * for the viewer, while sending goes through a TFechamentoCaixaEnvio made for each call.
 */
#include "payments/cash/screens/UrptFechamentoCaixa.h"

#include "books/Envio.h"
#include "foundation/Configuracoes.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/ItensCodigo.h"
#include "core/LogErro.h"
#include "foundation/screens/UlstAuxiliar.h"
#include "payments/ControleCaixa.h"
#include "payments/cash/RelatorioCaixa.h"
#include "platform/report/Relatorio.h"
#include "platform/report/Visualizador.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {
// Holds the one sending function shared by all windows, SendFile until it is replaced. Returning a
// reference lets the setter below change it in place, and the static is created at the first use.
TFechamentoCaixaEnvio::TEnviarArquivo &EnviarArquivoFechamento()
{
  static TFechamentoCaixaEnvio::TEnviarArquivo enviar = &SendFile;
  return enviar;
}
} // namespace

// Applies to windows already open too, because Envio() reads the function again at each call.
void TrptFechamentoCaixa::SetEnviarArquivo(TFechamentoCaixaEnvio::TEnviarArquivo enviar)
{
  EnviarArquivoFechamento() = std::move(enviar);
}

TrptFechamentoCaixa::TrptFechamentoCaixa(QWidget *parent) : QWidget(parent)
{
  setObjectName(u"rptFechamentoCaixa"_s);
  setWindowTitle(u"Fechamento do Caixa"_s);
  auto *rotulo = new QLabel(u"Selecione a abertura do caixa"_s, this);
  rotulo->setObjectName(u"Label3"_s);
  edtCaixa = new QLineEdit(this);
  edtCaixa->setObjectName(u"edtCaixa"_s);
  edtCaixa->setReadOnly(true);
  edtCaixa->setMinimumWidth(320);
  BitBtn2 = new QPushButton(u". . ."_s, this);
  BitBtn2->setObjectName(u"BitBtn2"_s);
  BtnPrint = new QPushButton(u"Imprimir"_s, this);
  BtnPrint->setObjectName(u"BtnPrint"_s);
  BtnPrint->setToolTip(u"Imprimir"_s);
  BtnCancel = new QPushButton(u"Cancelar"_s, this);
  BtnCancel->setObjectName(u"BtnCancel"_s);
  BtnCancel->setToolTip(u"Cancelar e Sair"_s);
  btnWhatsApp = new QPushButton(u"WhatsApp"_s, this);
  btnWhatsApp->setObjectName(u"btnWhatsApp"_s);
  btnWhatsApp->setToolTip(u"Enviar Fechamento por WhatsApp"_s);
  auto *l = new QGridLayout(this);
  l->addWidget(rotulo, 0, 0, 1, 4);
  l->addWidget(edtCaixa, 1, 0, 1, 3);
  l->addWidget(BitBtn2, 1, 3);
  l->addWidget(btnWhatsApp, 2, 1);
  l->addWidget(BtnPrint, 2, 2);
  l->addWidget(BtnCancel, 2, 3);
  // Measured after the layout is filled, since sizeHint() depends on its widgets; the window can't
  // be resized afterwards.
  setFixedSize(sizeHint() + QSize(15, 40));
  connect(BitBtn2, &QPushButton::clicked, this, &TrptFechamentoCaixa::BitBtn2Click);
  connect(BtnPrint, &QPushButton::clicked, this, &TrptFechamentoCaixa::BtnPrintClick);
  connect(btnWhatsApp, &QPushButton::clicked, this, &TrptFechamentoCaixa::btnWhatsAppClick);
  connect(BtnCancel, &QPushButton::clicked, this, &QWidget::close);
}

TFechamentoCaixaEnvio TrptFechamentoCaixa::Envio() const
{
  return TFechamentoCaixaEnvio(*TControleCaixa::GetInstance(), EnviarArquivoFechamento());
}

// The brackets are needed: GetCodigo() later takes the shift id from them. Id 12, box 3 and "Loja"
// give "[12] LOJA" in the edit and "3-Loja" as the description, which keeps its case.
void TrptFechamentoCaixa::SetTurno(int id, int idCaixa, const QString &caixa, const QDateTime &fechamento)
{
  edtCaixa->setText((u'[' + QString::number(id) + u"] "_s + caixa).toUpper());
  descricao = QString::number(idCaixa) + u'-' + caixa;
  data = fechamento;
}

void TrptFechamentoCaixa::BitBtn2Click()
{
  try {
    TlstAuxiliar lista(this, TControleCaixa::GetInstance()->Conexao());
    lista.setWindowTitle(u"Lista de Fechamentos de Caixa"_s);
    lista.zrqAuxiliar->SetSQL(TFechamentoCaixaEnvio::SqlTurnosFechados());
    // The closing time is hidden from the list but stays in the query, because SetTurno() needs it
    // below.
    lista.SetOcultarCampo(u"dtHrSaida"_s);
    // Accepting an empty or unopened list changes nothing, and the earlier selection stays.
    if (lista.exec() == QDialog::Accepted && lista.zrqAuxiliar->Active() && !lista.zrqAuxiliar->IsEmpty()) {
      TDataSet *q = lista.zrqAuxiliar;
      SetTurno(q->FieldByName(u"ID"_s).Value().toInt(), q->FieldByName(u"Cód. Caixa"_s).Value().toInt(),
               q->FieldByName(u"Caixa"_s).AsString(), q->FieldByName(u"dtHrSaida"_s).Value().toDateTime());
    }
  } catch (const std::exception &e) {
    GravarLogErro(ExceptionMessage(e), false);
    MensagemDoLog(ExceptionMessage(e), windowTitle(), MB_ICONERROR);
  }
}

void TrptFechamentoCaixa::BtnPrintClick()
{
  // The edit is read-only, so an empty text means that no shift was picked yet.
  if (edtCaixa->text().isEmpty()) {
    Mensagem(u"Informe a abertura do caixa."_s, windowTitle(), MB_ICONERROR);
    return;
  }
  try {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QStringList linhas =
        TRelatorioCaixa(*TControleCaixa::GetInstance()).ImprimirCaixa(GetCodigo(edtCaixa->text()).toInt(), tiA4);
    std::unique_ptr<TRelatorio> rel = RelatorioFechamentoCaixa(linhas);
    rel->Prepare();
    // Restored before the preview opens, so the operator doesn't work in it under a wait cursor.
    // If the preview throws, the handler restores again, which Qt ignores when no override is
    // left.
    QApplication::restoreOverrideCursor();
    Visualizador().Visualizar(*rel, true);
  } catch (const std::exception &e) {
    QApplication::restoreOverrideCursor();
    const QString texto = u"Erro ao Imprimir Relatório "_s + windowTitle() + u".\n"_s + ExceptionMessage(e);
    GravarLogErro(texto, false);
    MensagemDoLog(texto, windowTitle(), MB_ICONERROR);
  }
}

void TrptFechamentoCaixa::btnWhatsAppClick()
{
  if (edtCaixa->text().isEmpty()) {
    Mensagem(u"Selecione um fechamento de caixa para ser enviado."_s, windowTitle(), MB_ICONINFORMATION);
    return;
  }
  const QSqlDatabase con = TControleCaixa::GetInstance()->Conexao();
  // The number is read here only to stop early with a hint on where to set it; it isn't passed to
  // the sending call.
  const QString numero = GetConfig(u"InfoGeral"_s, u"NumeroAdm"_s, QString(), con).toString();
  if (numero.isEmpty()) {
    Mensagem(u"O WhatsApp do Administrador não foi informado.\nVá em MANUTENÇÃO >> CONFIGURAÇÕES LIVRES e informe o "
             "WhatsApp do Administrador."_s,
             windowTitle(), MB_ICONINFORMATION);
    return;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The id comes from the edit, while the description and closing time are the fields set with it
  // by SetTurno(), so the three belong to the same shift.
  Envio().EnviaWhatsAppEntrada(GetCodigo(edtCaixa->text()).toInt(), descricao, data, windowTitle());
  QApplication::restoreOverrideCursor();
}

// Uses just the caller's text and the window title, so it doesn't depend on a selected shift.
void TrptFechamentoCaixa::EnviaWhatsApp(const QString &Caixa) { Envio().EnviaWhatsApp(Caixa, windowTitle()); }

void TrptFechamentoCaixa::keyPressEvent(QKeyEvent *e)
{
  // Covers the main Enter key and the one on the numeric pad. click() goes through the button, so
  // the same handler runs, and a disabled button would ignore the key.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    BtnPrint->click();
    return;
  }
  if (e->key() == Qt::Key_Escape) {
    BtnCancel->click();
    return;
  }
  QWidget::keyPressEvent(e);
}
