/*
 * Selects the booklet's rows into zqMestre, has TCarneBloqueto lay them out in a TRelatorio and
 * opens the preview. The origin type and id must be set before the click, since they go into both
 * the selection and the layout.
 */
#include "reports/screens/UrptCarneBloqueto.h"

#include "core/Dialogos.h"
#include "data/EmpresaAtual.h"
#include "platform/db/Transacao.h"
#include "platform/report/Visualizador.h"
#include "platform/ui/UiAux.h"
#include "reports/CarneBloqueto.h"
#include "reports/screens/DialogoImpressao.h"
#include "reports/screens/UrptSimples.h"

#include <QPushButton>

using namespace Qt::StringLiterals;

QSqlDatabase TrptCarneBloqueto::ConexaoPadrao() { return TrptSimples::ConexaoRelatorios(); }

TrptCarneBloqueto::TrptCarneBloqueto(const QSqlDatabase &conexao)
    : QWidget(nullptr), zqMestre(conexao), fSQLBase(TCarneBloqueto::SQLBase())
{
  setObjectName(u"rptCarneBloqueto"_s);
  setWindowTitle(u"Carnê"_s);
  zqMestre.setObjectName(u"zqMestre"_s);
  BtnPrint = new QPushButton(u"Imprimir"_s, this);
  BtnPrint->setObjectName(u"BtnPrint"_s);
  // An exception must not leave a Qt slot, so it is shown here. A direct call to BtnPrintClick
  // passes it to the caller instead.
  connect(BtnPrint, &QPushButton::clicked, this, [this] {
    try {
      BtnPrintClick();
    } catch (const std::exception &e) {
      vzui::FalhaNaTela(this, u"TrptCarneBloqueto.BtnPrintClick"_s, e);
    }
  });
}

void TrptCarneBloqueto::BtnPrintClick()
{
  TEsperaDocumento espera;
  // Closed first so that a repeated click selects afresh for the current origin.
  zqMestre.Close();
  TCarneBloqueto::Selecionar(zqMestre, fSQLBase, ftpOrigem, fIdOrigem);
  zqMestre.Open();
  EncerrarLeitura(zqMestre.Connection());
  if (zqMestre.IsEmpty()) {
    zqMestre.Close();
    Mensagem(u"Não existe dados para exibir."_s, u"Aviso"_s, MB_ICONWARNING);
    return;
  }
  TRelatorio rel;
  TCarneBloqueto::Montar(rel, zqMestre, ftpOrigem, fIdOrigem, Empresa().RazaoSocial, QRMemo3);
  rel.Prepare();
  Visualizador().Visualizar(rel, true);
  zqMestre.Close();
}
