/*
 * Edits one sales plan through two linked views of its instalments: the interval text and the
 * count. Changing the count rewrites the text through MudarQtdeParcelas, and leaving the text
 * resets the count through SairIntervalo, with fCarregando keeping the second path from setting
 * off the first. The drop-down lists are filled by hand in the constructor and written back by
 * CopiarControles, while the interval and the settle choice are bound to dataset fields. Checar
 * judges the values in the dataset, not those on screen.
 */
#include "registers/screens/UfchPlanoVendas.h"

#include "finance/Financeiro.h"
#include "core/Calculo.h"
#include "registers/RegrasCadastros.h"

#include <QKeyEvent>

TfchPlanoVendas::TfchPlanoVendas(QWidget *parent) : TfchCadastro(QStringLiteral("TfchPlanoVendas"), parent)
{
  fCarregando = true;
  cbAtivo = Lista(pnlDados, "cbAtivo", {QStringLiteral("[S] Sim"), QStringLiteral("[N] Não")});
  lytDados->insertRow(1, QStringLiteral("Ativo"), cbAtivo);
  const QStringList tipos = GetListaTiposPg(fDs->Connection());
  cbTipoPgEnt = Lista(pnlDados, "cbTipoPgEnt", tipos);
  cbTipoPgPar = Lista(pnlDados, "cbTipoPgPar", tipos);
  lytDados->addRow(QStringLiteral("Tipo Pgto. da entrada"), cbTipoPgEnt);
  lytDados->addRow(QStringLiteral("Tipo Pgto. da parcela"), cbTipoPgPar);

  edtIntervalo = new TDBEditEx(pnlDados);
  edtIntervalo->setObjectName(QStringLiteral("edtIntervalo"));
  edtIntervalo->setMaxLength(100);
  edtIntervalo->SetDataSet(fDs);
  edtIntervalo->SetDataField(QStringLiteral("intervalo"));
  edtIntervalo->installEventFilter(this);
  lytDados->addRow(QStringLiteral("Intervalo das parcelas"), edtIntervalo);
  seQtdeParcelas = new TSpinEditEx(pnlDados);
  seQtdeParcelas->setObjectName(QStringLiteral("seQtdeParcelas"));
  // The spin box clamps to this range, so a longer schedule shows 48 as its count.
  seQtdeParcelas->setRange(0, 48);
  lytDados->addRow(QStringLiteral("Qtde. Parcelas"), seQtdeParcelas);

  rgBaixarEntrada = new TDBRadioGroupEx(pnlDados);
  rgBaixarEntrada->setObjectName(QStringLiteral("rgBaixarEntrada"));
  rgBaixarEntrada->setTitle(QStringLiteral("Baixar Entrada?"));
  rgBaixarEntrada->AddItem(QStringLiteral("Sim"), QStringLiteral("S"));
  rgBaixarEntrada->AddItem(QStringLiteral("Não"), QStringLiteral("N"));
  rgBaixarEntrada->SetDataSet(fDs);
  rgBaixarEntrada->SetDataField(QStringLiteral("baixarEntrada"));
  lytDados->addRow(rgBaixarEntrada);

  if (TDBEditEx *entrada = Editor(QStringLiteral("entradaMin")))
    entrada->installEventFilter(this);

  cbAtivo->SetIndexByCode(fDs->FieldByName(QStringLiteral("ativo")).AsString(), 0);
  cbTipoPgEnt->SetIndexByCode(fDs->FieldByName(QStringLiteral("codTipoPgEnt")).AsString(), 0);
  cbTipoPgPar->SetIndexByCode(fDs->FieldByName(QStringLiteral("codTipoPgPar")).AsString(), 0);
  QString intervalo = fDs->FieldByName(QStringLiteral("intervalo")).AsString();
  // The count comes from a local copy of the interval, so loading the record leaves the stored
  // schedule untouched.
  seQtdeParcelas->setValue(QtdeParcelasIntervalo(intervalo));
  // Sets the initial state of the settle choice, which otherwise changes only when the entry field
  // loses focus.
  SairEntrada();
  // Connected after the stored count is set; otherwise opening a record would replace its schedule
  // with the default one.
  connect(seQtdeParcelas, &QSpinBox::valueChanged, this, [this](int n) {
    if (!fCarregando)
      Proteger([this, n] { MudarQtdeParcelas(n); });
  });
  fCarregando = false;
}

// The change handlers ask this before they write a field, so outside edit and insert they alter
// only the controls.
bool TfchPlanoVendas::Editando() const
{
  return fDs->State() == TDataSetState::dsEdit || fDs->State() == TDataSetState::dsInsert;
}

void TfchPlanoVendas::MudarQtdeParcelas(int parcelas)
{
  const QString texto = IntervaloPadrao(parcelas);
  // An empty schedule is stored as null, which Checar reads back as an empty interval.
  if (Editando())
    fDs->FieldByName(QStringLiteral("intervalo")).SetValue(texto.isEmpty() ? QVariant() : QVariant(texto));
  edtIntervalo->setText(texto);
}

void TfchPlanoVendas::SairIntervalo()
{
  QString texto = edtIntervalo->text();
  // The call may also clean the text it receives, which is why the result is compared with the
  // editor afterwards.
  const int n = QtdeParcelasIntervalo(texto);
  if (texto != edtIntervalo->text()) {
    edtIntervalo->setText(texto);
    if (Editando())
      fDs->FieldByName(QStringLiteral("intervalo")).SetValue(texto);
  }
  // Without the flag the new count would run MudarQtdeParcelas and overwrite what was typed:
  // "15\45" changes a count of 3 to 2, and the default schedule would replace it.
  fCarregando = true;
  seQtdeParcelas->setValue(n);
  fCarregando = false;
}

void TfchPlanoVendas::SairEntrada()
{
  TDBEditEx *entrada = Editor(QStringLiteral("entradaMin"));
  const QString texto = entrada ? entrada->text() : fDs->FieldByName(QStringLiteral("entradaMin")).AsString();
  Currency valor;
  // Text that does not parse, zero and negative values all count as no entry; the settle choice is
  // then set to "N" and disabled.
  const bool temEntrada = Currency::TryParse(texto.trimmed(), valor) && valor > Currency();
  if (!temEntrada && Editando())
    fDs->FieldByName(QStringLiteral("baixarEntrada")).SetValue(QStringLiteral("N"));
  rgBaixarEntrada->setEnabled(temEntrada);
}

bool TfchPlanoVendas::eventFilter(QObject *objeto, QEvent *evento)
{
  if (objeto == edtIntervalo && evento->type() == QEvent::KeyPress) {
    auto *tecla = static_cast<QKeyEvent *>(evento);
    const QString t = tecla->text();
    // Only single printable characters are judged, so Backspace, arrows and the like pass through.
    // A "\" needs text before it that does not already end in one: after "30" it is accepted,
    // after "30\" it is swallowed.
    if (t.size() == 1 && t.at(0).isPrint()) {
      const QChar c = t.at(0);
      const QString atual = edtIntervalo->text();
      const bool aceita = c.isDigit() || c == u'.' ||
                          (c == u'\\' && !atual.isEmpty() && !atual.endsWith(u'\\'));
      if (!aceita)
        return true;
    }
  } else if (evento->type() == QEvent::FocusOut) {
    // The filter sees the event before the editor does, so both handlers read the editor's text
    // rather than rely on the field. The event then goes on to the base class.
    if (objeto == edtIntervalo)
      Proteger([this] { SairIntervalo(); });
    else if (objeto == Editor(QStringLiteral("entradaMin")))
      Proteger([this] { SairEntrada(); });
  }
  return TfchCadastro::eventFilter(objeto, evento);
}

bool TfchPlanoVendas::Checar()
{
  if (fDs->FieldByName(QStringLiteral("nome")).AsString().isEmpty()) {
    Recusar(QStringLiteral("Informe o nome do plano de vendas."), Editor(QStringLiteral("nome")));
    return false;
  }
  // An empty entry counts as 0.
  const Currency entrada = LerMoedaSql(fDs->FieldByName(QStringLiteral("entradaMin")).Value());
  const bool semIntervalo = fDs->FieldByName(QStringLiteral("intervalo")).AsString().isEmpty();
  const Currency cem = Currency::FromInt(100);
  // Entry and schedule must agree: an entry of 50 without intervals is refused here, and an entry
  // of exactly 100 with intervals is refused below, while 100 with no intervals passes.
  if (entrada < cem && semIntervalo) {
    Recusar(QStringLiteral("A quantidade de parcelas é obrigatória para planos com entrada INFERIOR a 100%"));
    return false;
  }
  if (entrada == cem && !semIntervalo) {
    Recusar(QStringLiteral("A quantidade de parcelas deve ser igual a ZERO se a entrada for IGUAL a 100%"));
    return false;
  }
  return true;
}

void TfchPlanoVendas::CopiarControles()
{
  fDs->FieldByName(QStringLiteral("ativo")).SetValue(CodigoDaLista(cbAtivo));
  fDs->FieldByName(QStringLiteral("codTipoPgEnt")).SetValue(CodigoDaLista(cbTipoPgEnt));
  const QString par = CodigoDaLista(cbTipoPgPar);
  // With no instalment type chosen the field gets null instead of an empty string.
  fDs->FieldByName(QStringLiteral("codTipoPgPar")).SetValue(par.isEmpty() ? QVariant() : QVariant(par));
  // A plan without entry never settles one.
  if (LerMoedaSql(fDs->FieldByName(QStringLiteral("entradaMin")).Value()) <= Currency())
    fDs->FieldByName(QStringLiteral("baixarEntrada")).SetValue(QStringLiteral("N"));
}
