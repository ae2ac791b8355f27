/*
 * Collects labels in memory and turns them into an A4 report shown in the preview. The caller
 * appends labels with Adicionar, and BtnPrintClick builds the sheet from the whole list, then
 * closes the screen. The radio group chooses the layout; rgTipoImpressaoClick mirrors it in
 * fGondola, and the last printed choice is stored for the next opening.
 */
#include "printing/labels/screens/UrptEtiquetaA4.h"

#include "foundation/Configuracoes.h"
#include "foundation/DM1.h"
#include "printing/labels/ImpressaoEtiquetas.h"
#include "core/Dialogos.h"
#include "platform/db/Transacao.h"
#include "platform/report/Relatorio.h"
#include "platform/report/Visualizador.h"
#include "printing/labels/FolhaEtiquetaA4.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TrptEtiquetaA4::TrptEtiquetaA4(QWidget *parent) : TrptEtiquetaA4(parent, ConexaoEtiquetas()) {}

TrptEtiquetaA4::TrptEtiquetaA4(QWidget *parent, const QSqlDatabase &conexao) : TFormTela(parent), fConexao(conexao)
{
  setObjectName(u"rptEtiquetaA4"_s);
  setWindowTitle(u"Etiqueta A4"_s);
  rgTipoImpressao = new TRadioGroupEx(this);
  rgTipoImpressao->setObjectName(u"rgTipoImpressao"_s);
  rgTipoImpressao->setTitle(u"Tipo de impressão"_s);
  rgTipoImpressao->AddItem(u"Gondola"_s, 0);
  rgTipoImpressao->AddItem(u"Etiqueta"_s, 1);
  BtnPrint = new QPushButton(u"Imprimir"_s, this);
  BtnPrint->setObjectName(u"BtnPrint"_s);
  BtnCancel = new QPushButton(u"Cancelar"_s, this);
  BtnCancel->setObjectName(u"BtnCancel"_s);
  auto *botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(BtnPrint);
  botoes->addWidget(BtnCancel);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(rgTipoImpressao);
  layout->addLayout(botoes);
  // A small window of fixed size.
  adjustSize();
  // Has to follow the filling of the layout, since sizeHint is computed from its contents.
  setFixedSize(sizeHint() + QSize(15, 40));

  int indice = 0;
  try {
    indice = GetConfig(u"rptEtiquetaA4"_s, u"rgTipoImpressao"_s, 0, fConexao).toInt();
  } catch (...) {
    indice = 0;
  }
  EncerrarLeitura(fConexao);
  rgTipoImpressao->SetItemIndex(std::clamp(indice, 0, 1));
  // Called by hand because Change is not connected yet; with a stored 1, fGondola would otherwise
  // stay true.
  rgTipoImpressaoClick();
  connect(rgTipoImpressao, &TRadioGroupEx::Change, this, [this] { Proteger([this] { rgTipoImpressaoClick(); }); });
  connect(BtnPrint, &QPushButton::clicked, this, [this] { Proteger([this] { BtnPrintClick(); }); });
  connect(BtnCancel, &QPushButton::clicked, this, &QWidget::close);
}

void TrptEtiquetaA4::Adicionar(const std::vector<TEtiqueta> &etiquetas)
{
  fLista.insert(fLista.end(), etiquetas.begin(), etiquetas.end());
}

// Index 1 alone means price labels; 0 and also -1, no selection, give the shelf layout.
void TrptEtiquetaA4::rgTipoImpressaoClick() { fGondola = rgTipoImpressao->ItemIndex() != 1; }

void TrptEtiquetaA4::BtnPrintClick()
{
  QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  auto cursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
  if (fLista.empty()) {
    // Overrides form a stack in Qt, so the guard is dismissed before restoring by hand; a second
    // restore could remove someone else's cursor. The message then appears with the normal cursor.
    cursor.dismiss();
    QApplication::restoreOverrideCursor();
    Mensagem(u"Não existe dados para exibir."_s, u"Aviso"_s, MB_ICONWARNING);
    return;
  }
  SetConfig(u"rptEtiquetaA4"_s, u"rgTipoImpressao"_s, rgTipoImpressao->ItemIndex(), fConexao, true);
  TFolhaEtiquetaA4 folha(fGondola ? 0 : 1);
  folha.Preencher(fLista);
  // The report is a reference obtained from folha, so folha must stay alive until the preview call
  // returns.
  TRelatorio &r = folha.Relatorio();
  cursor.dismiss();
  QApplication::restoreOverrideCursor();
  Visualizador().Visualizar(r, true);
  close();
}

bool TrptEtiquetaA4::FormKeyDown(QKeyEvent *tecla, QWidget *)
{
  if (tecla->key() == Qt::Key_Escape) {
    close();
    return true;
  }
  // Qt reports the main Return key and the keypad's Enter as different keys; both print.
  if (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) {
    Proteger([this] { BtnPrintClick(); });
    return true;
  }
  return false;
}
