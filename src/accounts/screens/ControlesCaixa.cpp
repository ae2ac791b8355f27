/*
 * Builds the code combos of the cash screens and splits "[code] text" into its two halves.
 */
#include "accounts/screens/ControlesCaixa.h"

#include "core/Numeros.h"

namespace caixatela {

TComboBoxEx2 *Combo(QWidget *pai, const QString &nome, const QStringList &itens)
{
  auto *c = new TComboBoxEx2(pai);
  c->setObjectName(nome);
  c->SetAutoDrop(false);
  c->SetItems(itens);
  return c;
}

QString Codigo(const TComboBoxEx2 *cb) { return cb->currentIndex() < 0 ? QString() : cb->GetCode().toString(); }

QString CodigoTexto(const QString &texto)
{
  // For "[12] Banco" the bracket is at 3, so two characters from 1 give "12"; SemCodigo gives
  // "Banco".
  const qsizetype fim = texto.indexOf(u']');
  return texto.startsWith(u'[') && fim > 0 ? texto.mid(1, fim - 1) : QString();
}

QString SemCodigo(const QString &texto)
{
  const qsizetype fim = texto.indexOf(u']');
  return fim < 0 ? texto.trimmed() : texto.mid(fim + 1).trimmed();
}

QString Moeda(Currency v) { return FormatarValor(v, ffNumber, 2); }

} // namespace caixatela
