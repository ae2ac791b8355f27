/*
 * Edits one payment type, whose selected lists decide what else can be entered. The payment code
 * shows or hides the PIX group, the PIX kind shows or hides the key controls, and the key type
 * limits which characters the key accepts. The lists are not bound to the dataset: the constructor
 * selects their stored codes and CopiarControles writes them back, normalising the key on the way.
 * Checar requires a code, a description and a code not used by another record.
 */
#include "registers/screens/UfchTipoPg.h"

#include "core/Dialogos.h"
#include "platform/ui/UtilControles.h"
#include "registers/RegrasCadastros.h"

#include <QFormLayout>

TfchTipoPg::TfchTipoPg(QWidget *parent) : TfchCadastro(QStringLiteral("TfchTipoPg"), parent)
{
  // The code is typed here: the record number shows it and edits it.
  dbeCodigo = DBENumReg;
  dbeCodigo->SetReadOnlyEx(false);
  dbeCodigo->setFocusPolicy(Qt::StrongFocus);
  dbeCodigo->setMaxLength(2);
  if (auto *rotulo = findChild<QLabel *>(QStringLiteral("lblNumReg")))
    rotulo->setText(QStringLiteral("Cód. Pgto."));
  dbeDescricao = Editor(QStringLiteral("descricao"));

  cbParcelado = Lista(pnlDados, "cbParcelado", {QStringLiteral("[S] SIM"), QStringLiteral("[N] NÃO")});
  cbPagNFCe = Lista(pnlDados, "cbPagNFCe", ItensTPag());
  lytDados->addRow(QStringLiteral("Parcelado"), cbParcelado);
  lytDados->addRow(QStringLiteral("Pag. NFCe/CFe"), cbPagNFCe);

  gbPix = new QGroupBox(QStringLiteral("PIX"), pnlDados);
  gbPix->setObjectName(QStringLiteral("gbPix"));
  auto *pix = new QFormLayout(gbPix);
  cbTpPix = Lista(gbPix, "cbTpPix", {QStringLiteral("[E] Estático"), QStringLiteral("[D] Dinâmico")});
  dbeChavePix = new TDBEditEx(gbPix);
  dbeChavePix->setObjectName(QStringLiteral("dbeChavePix"));
  // Keeps the letters of the key as typed, since a change of case would alter it.
  dbeChavePix->SetUpperCase(false);
  dbeChavePix->setMaxLength(200);
  dbeChavePix->SetDataSet(fDs);
  dbeChavePix->SetDataField(QStringLiteral("chavePix"));
  cbTipoChave = Lista(gbPix, "cbTipoChave",
                      {QStringLiteral("[A] Aleatória"), QStringLiteral("[C] CPF/CNPJ"), QStringLiteral("[E] Email"),
                       QStringLiteral("[T] Telefone")});
  pix->addRow(QStringLiteral("Tipo Pix"), cbTpPix);
  pix->addRow(QStringLiteral("Chave Pix"), dbeChavePix);
  pix->addRow(QStringLiteral("TipoChave"), cbTipoChave);
  lytDados->addRow(gbPix);

  cbParcelado->SetIndexByCode(fDs->FieldByName(QStringLiteral("parcelado")).AsString(), 1);
  connect(cbPagNFCe, &QComboBox::currentIndexChanged, this, [this] { Proteger([this] { MudarPagamento(); }); });
  cbPagNFCe->SetIndexByCode(CodigoTPag(fDs->FieldByName(QStringLiteral("tPag")).Value()), 0);
  // Called directly because the signal fires only when the index changes; if the stored code is
  // already the selected item, the group's visibility would not be set.
  MudarPagamento();
  // Every payment type is a static PIX.
  connect(cbTpPix, &QComboBox::currentIndexChanged, this, [this] { Proteger([this] { MudarTipoPix(); }); });
  cbTpPix->setCurrentIndex(0);
  // With the list disabled the kind stays "E", so the key controls remain visible within the
  // group.
  cbTpPix->setEnabled(false);
  MudarTipoPix();
  const QString tpChave = fDs->FieldByName(QStringLiteral("tpChave")).AsString();
  cbTipoChave->SetIndexByCode(tpChave, -1);
  // A record without a key type opens with nothing selected instead of suggesting one.
  if (tpChave.isEmpty())
    cbTipoChave->setCurrentIndex(-1);
  connect(cbTipoChave, &QComboBox::currentIndexChanged, this, [this] { Proteger([this] { MudarTipoChave(); }); });
}

void TfchTipoPg::FormShow()
{
  TfchCadastro::FormShow();
  // The constructor connects the key type list only after loading it, so this call applies the
  // digit limit for the stored type.
  MudarTipoChave();
}

// Only visibility changes: a key already entered stays in the record when another payment code is
// chosen.
void TfchTipoPg::MudarPagamento() { gbPix->setVisible(CodigoDaLista(cbPagNFCe) == QLatin1String("17")); }

void TfchTipoPg::MudarTipoPix()
{
  const bool estatico = CodigoDaLista(cbTpPix) != QLatin1String("D");
  dbeChavePix->setVisible(estatico);
  cbTipoChave->setVisible(estatico);
}

void TfchTipoPg::MudarTipoChave()
{
  const QString tipo = CodigoDaLista(cbTipoChave);
  // Types "C" and "T" accept digits only; "A", "E" and no selection leave the key free to contain
  // letters.
  dbeChavePix->SetNumbersOnly(tipo == QLatin1String("C") || tipo == QLatin1String("T"));
}

bool TfchTipoPg::Checar()
{
  const QString codigo = fDs->FieldByName(QStringLiteral("codTipoPg")).AsString();
  if (codigo.isEmpty()) {
    Recusar(QStringLiteral("Informe o Cód. Pgto."), dbeCodigo);
    return false;
  }
  if (fDs->FieldByName(QStringLiteral("descricao")).AsString().isEmpty()) {
    Recusar(QStringLiteral("Informe a Descrição."), dbeDescricao);
    return false;
  }
  const TField &id = fDs->FieldByName(QStringLiteral("idTipoPg"));
  // The record's own id goes along so that saving it again does not count as a duplicate of
  // itself. A new record has a null id and passes 0.
  const bool emUso = CodigoTipoPgEmUso(fDs->Connection(), codigo, id.IsNull() ? 0 : id.AsInteger());
  if (emUso) {
    Mensagem(QStringLiteral("Já existe um tipo de pagamento com esse código."), windowTitle(), MB_ICONINFORMATION);
    SetFocusSeguro(dbeCodigo);
    return false;
  }
  return true;
}

void TfchTipoPg::CopiarControles()
{
  fDs->FieldByName(QStringLiteral("parcelado")).SetValue(CodigoDaLista(cbParcelado));
  // The field holds a number, so code "17" is stored as 17 and no selection as 0; the constructor
  // turns it back into a list code through CodigoTPag.
  fDs->FieldByName(QStringLiteral("tPag")).SetValue(CodigoDaLista(cbPagNFCe).toInt());
  const QString tpPix = CodigoDaLista(cbTpPix);
  const QString tpChave = CodigoDaLista(cbTipoChave);
  fDs->FieldByName(QStringLiteral("tpPix")).SetValue(tpPix);
  // No key type is stored as null, which reopens as an empty selection.
  fDs->FieldByName(QStringLiteral("tpChave")).SetValue(tpChave.isEmpty() ? QVariant() : QVariant(tpChave));
  const QString chave = fDs->FieldByName(QStringLiteral("chavePix")).AsString();
  // The key is rewritten according to the type chosen on screen, so this must run at saving, once
  // both are final. An empty key is left as it is.
  if (tpPix == QLatin1String("E") && !chave.isEmpty())
    fDs->FieldByName(QStringLiteral("chavePix")).SetValue(NormalizarChavePix(tpChave, chave));
}
