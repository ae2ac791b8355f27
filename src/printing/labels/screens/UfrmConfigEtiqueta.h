#pragma once
// "Configuração de Etiqueta": the label printer, layout and sheet settings of one settings group,
// with a live sketch of the labels on the paper.
#include "foundation/screens/BaseTela.h"
#include "platform/ui/ComboBoxEx2.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlDatabase>

struct TValoresConfigEtq;

class TfrmConfigEtiqueta : public TFormTela
{
  Q_OBJECT
public:
  explicit TfrmConfigEtiqueta(QWidget *parent = nullptr);
  TfrmConfigEtiqueta(QWidget *parent, const QSqlDatabase &conexao);

  // Loads the group into the controls; a column count other than -1 is imposed and the column
  // box disabled.
  void SetConfiguracao(const QString &Grupo, int qtdeColunas);
  QString Grupo() const { return FGrupo; }

  void BtnOkClick();
  void cbQtdeColunasChange();
  void edtCaminhoImagemPropertiesButtonClick();

  QComboBox *cbPorta;
  TComboBoxEx2 *cbModelo, *cbDPI, *cbTipo, *cbQtdeColunas, *cbTabelaPreco, *cbRetorno;
  QLineEdit *edtCaminhoImagem;
  QPushButton *btnCaminhoImagem;
  QSpinBox *seAvanco, *seBorda, *seIntervalo, *seLargura, *seAltura, *seMargemSuperior, *seMargemEsquerda, *seTemp;
  QCheckBox *cbInverter;
  QFrame *pPapel, *pEtiqueta1, *pEtiqueta2, *pEtiqueta3;
  QPushButton *BtnOk, *btnSair;

protected:
  bool FormKeyDown(QKeyEvent *tecla, QWidget *foco) override;

private:
  void Criar();
  void AtualizarExemplo();
  void AtualizarInverter();
  TValoresConfigEtq Valores() const;

  QSqlDatabase fConexao;
  QString FGrupo;
};
