/*
 * Edits a printing authorisation on top of the general record form. The species combo is not bound
 * to the dataset: the constructor selects it from the row, and CopiarControles writes it back. In
 * between, MudarEspecie locks or frees the number field at each change of species, and Checar
 * refuses a form with no species chosen.
 */
#include "registers/screens/UfchAIDF.h"

#include "registers/RegrasCadastros.h"

#include <QHBoxLayout>

TfchAIDF::TfchAIDF(QWidget *parent) : TfchCadastro(QStringLiteral("TfchAIDF"), parent)
{
  cbEspecie = new QComboBox(pnlDados);
  cbEspecie->setObjectName(QStringLiteral("cbEspecie"));
  cbEspecie->addItems(EspeciesAidf());
  // A stored species outside the list gives index -1, so the combo shows nothing chosen and Checar
  // will refuse it.
  cbEspecie->setCurrentIndex(int(EspeciesAidf().indexOf(fDs->FieldByName(QStringLiteral("especie")).AsString())));
  lytDados->insertRow(0, QStringLiteral("Espécie"), cbEspecie);
  edtAidf = Editor(QStringLiteral("aidf"));

  const auto data = [this](const char *nome, const QString &coluna) {
    auto *ed = new TDBMaskEditEx(pnlDados);
    ed->setObjectName(QString::fromLatin1(nome));
    ed->SetEditMask(QStringLiteral("99/99/9999;_"));
    ed->SetDataSet(fDs);
    ed->SetDataField(coluna);
    return ed;
  };
  edtDtInicio = data("edtDtInicio", QStringLiteral("dtInicio"));
  edtDtFim = data("edtDtFim", QStringLiteral("dtFim"));
  auto *validade = new QHBoxLayout;
  validade->addWidget(edtDtInicio);
  validade->addWidget(new QLabel(QStringLiteral("a"), pnlDados));
  validade->addWidget(edtDtFim);
  lytDados->addRow(QStringLiteral("Validade de:"), validade);

  // The selection above was made before the signal was connected, so the rule is applied once by
  // hand.
  MudarEspecie();
  connect(cbEspecie, &QComboBox::currentIndexChanged, this, [this] { Proteger([this] { MudarEspecie(); }); });
}

void TfchAIDF::MudarEspecie()
{
  const QString especie = cbEspecie->currentText();
  const bool digitado = especie.isEmpty() || EspecieComAidfDigitado(especie);
  edtAidf->SetReadOnlyEx(!digitado);
  if (!digitado) {
    edtAidf->setText(especie);
    // The text is shown in any state, but the row is written only while it is being edited or
    // inserted.
    if (fDs->State() == TDataSetState::dsEdit || fDs->State() == TDataSetState::dsInsert)
      fDs->FieldByName(QStringLiteral("aidf")).SetValue(especie);
  }
}

bool TfchAIDF::Checar()
{
  if (cbEspecie->currentIndex() < 0) {
    Recusar(QStringLiteral("Selecione a Espécie do AIDF."), cbEspecie);
    return false;
  }
  return true;
}

void TfchAIDF::CopiarControles()
{
  const QString especie = cbEspecie->currentText();
  fDs->FieldByName(QStringLiteral("especie")).SetValue(especie);
  // Repeated here because MudarEspecie skips the row outside those states.
  if (!EspecieComAidfDigitado(especie))
    fDs->FieldByName(QStringLiteral("aidf")).SetValue(especie);
  // Only a blank last number becomes 0; an existing one is kept.
  if (fDs->FieldByName(QStringLiteral("ultimoNumero")).AsString().isEmpty())
    fDs->FieldByName(QStringLiteral("ultimoNumero")).SetValue(0);
}
