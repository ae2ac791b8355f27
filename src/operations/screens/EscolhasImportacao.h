#pragma once
// The choices both import screens ask before a supplier's document becomes a movement: nature,
// CFOP, where taxes come from, and the cash box, payment type and cash account of its payables.
#include "operations/ImportacaoNFe.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

class TComboBoxEx2;

struct TCombosImportacao
{
  TComboBoxEx2 *cbImpCadastro = nullptr;
  TComboBoxEx2 *cbNatop = nullptr;
  TComboBoxEx2 *cbCFOP = nullptr;
  TComboBoxEx2 *cbCaixa = nullptr;
  TComboBoxEx2 *cbFormaPgto = nullptr;
  TComboBoxEx2 *cbContasCaixa = nullptr;

  // Every list but the CFOPs, nothing chosen but the tax origin's last choice.
  void Preencher(const QSqlDatabase &conexao) const;
  // The CFOPs of the chosen nature (none without one).
  void PreencherCFOPs(const QSqlDatabase &conexao) const;
  // Writes the tax origin's choice, then checks nature, CFOP and the cash data as the operator is
  // asked; none when a check stopped (its message shown with that title, the focus on its box).
  std::optional<importacaonfe::TEscolhasImportacao> Ler(const QSqlDatabase &conexao, const QString &titulo) const;
};
