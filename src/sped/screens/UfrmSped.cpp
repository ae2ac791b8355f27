/*
 * Gathers the choices for a run and hands them to the generator. FormCreate proposes the previous
 * month and the configured origin of the tax codes; mcFimClick derives the inventory choices from
 * the end date, once at the start and again on each click in that calendar. btnGerarClick takes
 * the state of the widgets as one TEscolhasSped from Escolhas and passes it to TGeracaoSped. The
 * two Gravar flags have no widget, so whoever opens the screen must set them before the run.
 */
#include "sped/screens/UfrmSped.h"

#include "core/Clock.h"
#include "core/Exceptions.h"
#include "core/ItensCodigo.h"
#include "core/Numeros.h"
#include "foundation/Configuracoes.h"
#include "foundation/DM1.h"
#include "platform/ui/RegistroTelas.h"

#include <QApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The initializer of this constant does the registration; its value is not used. The second
// function adjusts a TfrmSped after it is built, since the flags start as true.
[[maybe_unused]] const bool TelaSpedRegistrada = [] {
  // The menu's entry writes neither the fiscal printer nor the fuel book data.
  RegistrarTela(u"TfrmSped"_s, [](QWidget *pai) -> QWidget * { return new TfrmSped(pai); },
                [](QWidget *tela) {
                  if (auto *s = qobject_cast<TfrmSped *>(tela)) {
                    s->GravarDadosECF = false;
                    s->GravarDadosLMC = false;
                  }
                });
  return true;
}();

QCalendarWidget *Calendario(const char *nome, QWidget *pai)
{
  auto *c = new QCalendarWidget(pai);
  c->setObjectName(QLatin1String(nome));
  c->setGridVisible(true);
  // Month and day names as the shop reads them, whatever the system's language.
  c->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
  return c;
}

} // namespace

// Each widget gets the form or its group box as parent, so Qt deletes them with the form and the
// pointer members own nothing.
TfrmSped::TfrmSped(QWidget *parent) : TFormTela(parent)
{
  setObjectName(u"frmSped"_s);
  setWindowTitle(u"SPED"_s);
  resize(492, 357);
  auto *raiz = new QVBoxLayout(this);
  auto *calendarios = new QGridLayout;
  mcInicio = Calendario("mcInicio", this);
  mcFim = Calendario("mcFim", this);
  calendarios->addWidget(new QLabel(u"Inicio"_s, this), 0, 0);
  calendarios->addWidget(new QLabel(u"Fim"_s, this), 0, 1);
  calendarios->addWidget(mcInicio, 1, 0);
  calendarios->addWidget(mcFim, 1, 1);
  raiz->addLayout(calendarios);

  GroupBox1 = new QGroupBox(u"Arquivo"_s, this);
  GroupBox1->setObjectName(u"GroupBox1"_s);
  auto *arquivos = new QHBoxLayout(GroupBox1);
  cbEfd = new QCheckBox(u"EFD"_s, GroupBox1);
  cbEfd->setObjectName(u"cbEfd"_s);
  cbEfd->setChecked(true);
  cbSintegra = new QCheckBox(u"SINTEGRA"_s, GroupBox1);
  cbSintegra->setObjectName(u"cbSintegra"_s);
  arquivos->addWidget(cbEfd);
  arquivos->addWidget(cbSintegra);
  raiz->addWidget(GroupBox1);

  auto *form = new QFormLayout;
  cbCSTs = new QComboBox(this);
  cbCSTs->setObjectName(u"cbCSTs"_s);
  form->addRow(u"Origem dos CSTs para o EFD"_s, cbCSTs);
  cbGerarInventario = new QCheckBox(u"Gerar Inventário (Bloco H)"_s, this);
  cbGerarInventario->setObjectName(u"cbGerarInventario"_s);
  dtpInventario = new QDateEdit(this);
  dtpInventario->setObjectName(u"dtpInventario"_s);
  dtpInventario->setCalendarPopup(true);
  dtpInventario->setDisplayFormat(u"dd/MM/yyyy"_s);
  form->addRow(cbGerarInventario, dtpInventario);
  raiz->addLayout(form);

  auto *botoes = new QHBoxLayout;
  botoes->addStretch();
  btnGerar = new TBotaoTela(u"btnGerar"_s, u"Gerar"_s, u"Salvar e Sair"_s, this);
  btnSair = new TBotaoTela(u"btnSair"_s, u"Sair"_s, u"Ok e Sair"_s, this);
  botoes->addWidget(btnGerar);
  botoes->addWidget(btnSair);
  raiz->addLayout(botoes);

  btnGerar->SetOnClick([this] { btnGerarClick(); });
  btnSair->SetOnClick([this] { close(); });
  // btnGerarClick can throw, and Qt does not support exceptions leaving a slot, so the clicks run
  // inside Proteger.
  for (TBotaoTela *b : {btnGerar, btnSair})
    connect(b, &QPushButton::clicked, this, [this, b] { Proteger([b] { b->Click(); }); });
  connect(mcFim, &QCalendarWidget::clicked, this, [this] { Proteger([this] { mcFimClick(); }); });
  // The signal toggled fires only when the mark changes, so it does not set the date field's first
  // state; mcFimClick does that.
  connect(cbGerarInventario, &QCheckBox::toggled, this, [this](bool marcado) { dtpInventario->setEnabled(marcado); });
}

void TfrmSped::FormCreate()
{
  const QDate hoje = vz::Today();
  // On 15 March 2025 this gives 1 February, and the end becomes 28 February. In January addMonths
  // goes back to December of the year before.
  const QDate inicio = QDate(hoje.year(), hoje.month(), 1).addMonths(-1);
  mcInicio->setSelectedDate(inicio);
  mcFim->setSelectedDate(QDate(inicio.year(), inicio.month(), inicio.daysInMonth()));
  cbCSTs->clear();
  // Each item's position must equal the code in its brackets: the setting below selects by
  // position, while Escolhas reads the code from the text.
  cbCSTs->addItems({u"[0] Cadastro"_s, u"[1] Movimentação"_s});
  const int indice = TextoParaInteiroDef(
      GetConfig(u"fortes"_s, u"OrigemCSTs"_s, u"0"_s, TConnectionFactory::GetInstance()).toString());
  cbCSTs->setCurrentIndex(indice >= 0 && indice < cbCSTs->count() ? indice : 0);
  // Setting a date from code does not emit clicked, so the inventory choices are derived by an
  // explicit call.
  mcFimClick();
}

// February follows the year's closing: the inventory of 31 December goes with it.
void TfrmSped::mcFimClick()
{
  const QDate fim = mcFim->selectedDate();
  // A click on the end date replaces any mark or inventory date the user set by hand before it.
  cbGerarInventario->setChecked(fim.month() == 2);
  // Needed although toggled does the same: if the mark was already in this state, no signal comes.
  dtpInventario->setEnabled(cbGerarInventario->isChecked());
  // An end of 28/02/2025 gives 31/12/2024. The date is filled for other months too, ready if the
  // user marks the inventory.
  dtpInventario->setDate(QDate(fim.year() - 1, 12, 31));
}

TEscolhasSped TfrmSped::Escolhas() const
{
  TEscolhasSped e;
  e.Inicio = mcInicio->selectedDate();
  e.Fim = mcFim->selectedDate();
  e.Efd = cbEfd->isChecked();
  e.Sintegra = cbSintegra->isChecked();
  e.IndiceOrigemCSTs = cbCSTs->currentIndex();
  e.OrigemCSTs = TextoParaInteiroDef(GetCodigo(cbCSTs->currentText())) == 1 ? efd::cstMovimentacao : efd::cstProdutos;
  e.GerarInventario = cbGerarInventario->isChecked();
  // Filled even when the inventory is not wanted; GerarInventario tells whether it counts.
  e.DataInventario = dtpInventario->date();
  e.GravarDadosECF = GravarDadosECF;
  e.GravarDadosLMC = GravarDadosLMC;
  return e;
}

void TfrmSped::btnGerarClick()
{
  QApplication::setOverrideCursor(Qt::WaitCursor);
  btnGerar->setEnabled(false);
  // The destructor enables the button and takes back the wait cursor on every way out, including
  // the throw below. Each setOverrideCursor needs exactly one restoreOverrideCursor, or the cursor
  // stays.
  struct Restaurar
  {
    TfrmSped *f;
    ~Restaurar()
    {
      f->btnGerar->setEnabled(true);
      QApplication::restoreOverrideCursor();
    }
  } restaurar{this};
  try {
    TGeracaoSped(TConnectionFactory::GetInstance()).Executar(Escolhas());
  } catch (const std::exception &e) {
    throw Exception(u"TfrmSped.btnSalvarClick:\r"_s + ExceptionMessage(e));
  }
}

bool TfrmSped::FormKeyDown(QKeyEvent *tecla, QWidget *)
{
  if (tecla->key() == Qt::Key_Escape) {
    // Leaves as btnSair does, without starting a run.
    close();
    return true;
  }
  return false;
}
