#include "stock/screens/UlstPromocao.h"

#include "foundation/DM1.h"
#include "stock/screens/UfchPromocao.h"

TlstPromocao::TlstPromocao(QWidget *parent) : TlstBase(parent)
{
  setWindowTitle(QStringLiteral("Lista de Promoções"));
  TDM1 *dm = TDM1::Instancia();
  Ficha = TClasseForm::De<TfchPromocao>();
  // Without the data module (the menu opened on its own) the list stays empty.
  TDataSet *ds = dm ? dm->zqPromocao : nullptr;
  if (!ds)
    return;
  DefinirColunas({{QStringLiteral("idPromocao"), QStringLiteral("ID")},
                  {QStringLiteral("descricao"), QStringLiteral("Titulo"), 40},
                  {QStringLiteral("dtInicio"), QStringLiteral("Início")},
                  {QStringLiteral("dtFim"), QStringLiteral("Fim")},
                  {QStringLiteral("hrInicio"), QStringLiteral("Hora Início")},
                  {QStringLiteral("hrFim"), QStringLiteral("Hora Fim")},
                  {QStringLiteral("domingo"), QStringLiteral("Dom")},
                  {QStringLiteral("segunda"), QStringLiteral("Seg")},
                  {QStringLiteral("terca"), QStringLiteral("Ter")},
                  {QStringLiteral("quarta"), QStringLiteral("Qua")},
                  {QStringLiteral("quinta"), QStringLiteral("Qui")},
                  {QStringLiteral("sexta"), QStringLiteral("Sex")},
                  {QStringLiteral("sabado"), QStringLiteral("Sáb")}});
  if (!ds->Active())
    ds->Open();
  cxGrid1DBTableView1->SetDataSet(ds);
}
