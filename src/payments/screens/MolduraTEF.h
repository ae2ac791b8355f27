#pragma once
// The frame the card client's question windows share: a bold heading above the window's own
// control and "&Voltar", "&Confirmar", "Cancelar" below it.
#include "payments/tef/TelasSiTef.h"

class QDialog;
class QKeyEvent;
class QLabel;
class QPushButton;
class QWidget;

struct TMolduraTEF
{
  // The result of "&Voltar".
  static constexpr int mrRetry = 4;

  QLabel *Panel1 = nullptr;
  QPushButton *BtnConfirmar = nullptr;
  QPushButton *BtnCancelar = nullptr;
  QPushButton *BtnVoltar = nullptr;

  // Lays out janela with centro between heading and buttons; "Cancelar" rejects, "&Voltar" ends
  // with mrRetry. "&Confirmar" is left to the window.
  void Montar(QDialog *janela, QWidget *centro, int esticarCentro);

  // Enter confirms and Esc cancels; false for any other key.
  bool Tecla(QKeyEvent *e) const;

  static tef::TResultadoTela Resultado(int resultadoJanela);
};
