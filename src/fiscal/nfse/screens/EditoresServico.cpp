/*
 * Builds one form row per call: the control is created on the layout's parent widget, named, and
 * added with its caption. Edits and dates are bound to a dataset field, whereas a combo is not, so
 * its code moves through MostrarCodigo and GuardarCodigo when the screen calls them.
 */
#include "fiscal/nfse/screens/EditoresServico.h"

namespace nfse {

TDBEditEx *EditorServico(QFormLayout *f, TDataSet *ds, const char *nome, const char *campo, const QString &legenda,
                         int tamanho)
{
  auto *e = new TDBEditEx(f->parentWidget());
  e->setObjectName(QLatin1String(nome));
  // Zero skips the call, since setMaxLength(0) would let nothing be typed.
  if (tamanho > 0)
    e->setMaxLength(tamanho);
  e->SetDataSet(ds);
  e->SetDataField(QLatin1String(campo));
  f->addRow(legenda, e);
  return e;
}

TDBDateEditEx *DataServico(QFormLayout *f, TDataSet *ds, const char *nome, const char *campo, const QString &legenda)
{
  auto *e = new TDBDateEditEx(f->parentWidget());
  e->setObjectName(QLatin1String(nome));
  e->SetDataSet(ds);
  e->SetDataField(QLatin1String(campo));
  f->addRow(legenda, e);
  return e;
}

TComboBoxEx2 *EscolhaServico(QFormLayout *f, const char *nome, const QString &legenda, const QStringList &itens)
{
  auto *c = new TComboBoxEx2(f->parentWidget());
  c->setObjectName(QLatin1String(nome));
  c->SetItems(itens);
  f->addRow(legenda, c);
  return c;
}

void MostrarCodigo(TComboBoxEx2 *c, TDataSet *ds, const char *campo, int padrao)
{
  c->SetIndexByCode(ds->FieldByName(QLatin1String(campo)).AsString(), padrao);
}

// Until this runs, a choice made in the combo is not in the record.
void GuardarCodigo(TComboBoxEx2 *c, TDataSet *ds, const char *campo)
{
  ds->FieldByName(QLatin1String(campo)).SetAsString(c->GetCode().toString());
}

} // namespace nfse
