#pragma once
// "Lista de Cheques": the registered cheques of a period (registration or good-for date), by
// status and by the type of the account they pay; cleared cheques in green, returned in red.
#include "foundation/screens/UlstBase.h"
#include "platform/ui/ControlesEx.h"

#include <QComboBox>
#include <QDateEdit>

class TlstCheques : public TlstBase
{
  Q_OBJECT
public:
  explicit TlstCheques(QWidget *parent = nullptr);

  QComboBox *cbStatus, *cbTipo;
  TRadioGroupEx *rgData;
  QDateEdit *dtpInicio, *dtpFim;

  // The filter of the choices into the shared cheque query, which is read again.
  void Filtrar();
  void BtnLocalizarClick();

protected:
  void FormShow() override;

private:
  // The date, status and type condition over the aliases of the shared query.
  QString Condicao() const;
  QVariantMap Parametros() const;
};
