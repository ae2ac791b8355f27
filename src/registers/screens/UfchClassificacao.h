#pragma once
// The customer classes register: the record form with the sample of the class's text and
// highlight colours.
#include "registers/screens/CadastrosSimples.h"

#include <QLabel>

class TfchClassificacao : public TfchCadastro
{
  Q_OBJECT
public:
  explicit TfchClassificacao(QWidget *parent = nullptr);

  QLabel *lblCor;
  QPushButton *btnCorFonte;
  QPushButton *btnCorRealce;

  // The sample's colours (also what the colour buttons set).
  void SetCorFonte(const QColor &cor);
  void SetCorRealce(const QColor &cor);
  QColor CorFonte() const { return fFonte; }
  QColor CorRealce() const { return fRealce; }

protected:
  void CopiarControles() override;

private:
  void Pintar();
  QColor fFonte;
  QColor fRealce;
};
