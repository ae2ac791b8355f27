// The morning: the log-in on the first start, the settings and registrations a new shop makes
// before its first sale, the stock entered, the cash register opened with its float.
#include "DiaLoja.h"

#include "platform/ui/MDI.h"
#include "shell/screens/UPrincipal.h"
#include "support/DialogosRoteiro.h"

#include <QTest>

using namespace Qt::StringLiterals;

void jornada::EtapaAbertura(TDiaLoja &dia)
{
  TDiaLoja &d = dia;
  QTRY_VERIFY(MDI()->FindForm(u"TfrmLoginWindow"_s));
  d.Foto(d.principal, u"abertura-login"_s);
  QVERIFY(Logar());
  QTRY_VERIFY2(d.principal->Item(u"Produtos1"_s)->isEnabled(),
               qPrintable(d.op->Textos({u"Mensagem"_s}).join(u" / "_s)));
  d.caixa = IdCaixaEstacao;
  QVERIFY(d.caixa > 0);
}
