#include "finance/screens/ListaAuxiliarFinanceiro.h"

#include "finance/Financeiro.h"
#include "foundation/screens/UlstAuxiliar.h"

#include <QApplication>

bool EscolherListaAuxiliarFinanceiro(const QString &titulo, const QString &sql, const QVariantMap &parametros,
                                     QVariantMap &escolhido)
{
  TlstAuxiliar lista(QApplication::activeWindow(), false);
  lista.setWindowTitle(titulo);
  lista.zrqAuxiliar->SetSQL(sql);
  for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
    lista.zrqAuxiliar->SetParam(it.key(), it.value());
  if (lista.exec() != QDialog::Accepted || !lista.zrqAuxiliar->Active() || lista.zrqAuxiliar->IsEmpty())
    return false;
  for (int i = 0; i < lista.zrqAuxiliar->FieldCount(); ++i) {
    const TField &campo = lista.zrqAuxiliar->Fields(i);
    escolhido.insert(campo.FieldName(), campo.Value());
  }
  lista.zrqAuxiliar->Close();
  return true;
}

namespace {

[[maybe_unused]] const bool Instalada = [] {
  DefinirListaAuxiliarFinanceiro(EscolherListaAuxiliarFinanceiro);
  return true;
}();

} // namespace
