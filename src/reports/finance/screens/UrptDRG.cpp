/*
 * Prints prepared text through a report whose query yields a single constant row, so the detail
 * band and its memo appear once.
 */
#include "reports/finance/screens/UrptDRG.h"

TrptDRG::TrptDRG(const QSqlDatabase &conexao) : TrptSimples(conexao)
{
  setWindowTitle(QStringLiteral("DRG"));
  // One row carries the memo once.
  zqMestre.SetSQL(QStringLiteral("SELECT 1 AS linha"));
  TRelBanda &det = Modelo.DetailBand1;
  det.SetAltura(6);
  TRelElemento memo;
  memo.tipo = TRelTipoElemento::Memo;
  memo.nome = QStringLiteral("memoDRG");
  memo.area = QRectF(0, 0, 190, 5);
  memo.fonte = QFont(QStringLiteral("Courier New"), 8);
  det.Adicionar(memo);
  FormCreate();
}

// Looks the element up by the name given in the constructor, and dereferences it unchecked; both
// strings must match.
TRelElemento &TrptDRG::Memo() { return *Modelo.DetailBand1.Elemento(QStringLiteral("memoDRG")); }

void TrptDRG::BtnPrintClick()
{
  zqMestre.SetSQL(FSQLBase);
  TrptSimples::BtnPrintClick();
  zqMestre.Close();
}
