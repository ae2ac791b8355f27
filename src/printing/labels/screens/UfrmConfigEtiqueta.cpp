/*
 * Screen for editing the label-printing settings of one configuration group, with a scale-free
 * preview of the labels on the roll. The constructor creates the controls through Criar; the
 * caller must then call SetConfiguracao, which loads the stored values and remembers the group
 * that BtnOkClick writes back to. A change in a connected field ends in cbQtdeColunasChange, which
 * settles the column count first and then refreshes the preview and the inverter box. Nothing is
 * stored until the user confirms.
 */
#include "printing/labels/screens/UfrmConfigEtiqueta.h"

#include "foundation/DM1.h"
#include "printing/labels/ImpressaoEtiquetas.h"
#include "core/Dialogos.h"
#include "core/ItensCodigo.h"
#include "foundation/ListaCodigoTexto.h"
#include "platform/db/Transacao.h"
#include "printing/labels/ConfigEtiqueta.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The range also limits loaded values, because QSpinBox pulls setValue into it: a stored width of
// 600 shows as 500 and is saved as 500 on confirmation.
QSpinBox *SpinConfigEtq(const QString &nome, int maximo, QWidget *pai)
{
  auto *s = new QSpinBox(pai);
  s->setObjectName(nome);
  s->setRange(0, maximo);
  return s;
}

TComboBoxEx2 *ComboConfigEtq(const QString &nome, const QStringList &itens, QWidget *pai)
{
  auto *c = new TComboBoxEx2(pai);
  c->setObjectName(nome);
  c->SetItems(itens);
  return c;
}

// Builds one sample label. AtualizarExemplo later finds the text inside by its type, so the frame
// should hold a single QLabel.
QFrame *EtiquetaExemplo(const QString &nome, QWidget *pai)
{
  auto *f = new QFrame(pai);
  f->setObjectName(nome);
  // A plain child widget does not paint its background by itself; without this the white of the
  // palette would not show.
  f->setAutoFillBackground(true);
  QPalette p = f->palette();
  p.setColor(QPalette::Window, Qt::white);
  f->setPalette(p);
  f->setFrameShape(QFrame::Box);
  auto *l = new QLabel(u"EXEMPLO"_s, f);
  l->setObjectName(nome + u"Exemplo"_s);
  QFont fonte = l->font();
  fonte.setPointSize(6);
  l->setFont(fonte);
  return f;
}

} // namespace

// Uses the label module's own connection; the other constructor lets the caller supply one.
TfrmConfigEtiqueta::TfrmConfigEtiqueta(QWidget *parent) : TfrmConfigEtiqueta(parent, ConexaoEtiquetas()) {}

TfrmConfigEtiqueta::TfrmConfigEtiqueta(QWidget *parent, const QSqlDatabase &conexao) : TFormTela(parent), fConexao(conexao)
{
  setObjectName(u"frmConfigEtiqueta"_s);
  setWindowTitle(u"Configuração de Etiqueta"_s);
  Criar();
}

// Creates the controls, sets their first selections and connects the signals last, so that no
// handler runs while some controls do not exist yet.
void TfrmConfigEtiqueta::Criar()
{
  cbPorta = new QComboBox(this);
  cbPorta->setObjectName(u"cbPorta"_s);
  // Being editable, it accepts a port or printer path outside the list; SetConfiguracao relies on
  // this to show stored text.
  cbPorta->setEditable(true);
  cbPorta->addItems({u"LPT1"_s, u"LPT2"_s, u"COM1"_s, u"COM2"_s, u"COM3"_s, u"\\\\127.0.0.1\\ARGOX"_s});
  // The model is stored as its position in this list, not as a code, so items may only be added at
  // the end; reordering them would change the meaning of saved settings. The DPI list follows the
  // same rule.
  cbModelo = ComboConfigEtq(u"cbModelo"_s,
                            {u"etqNenhuma"_s, u"etqPpla"_s, u"etqPPlb"_s, u"etqZPLII"_s, u"etqEpl2"_s, u"ELGIN"_s,
                             u"ELGIN_PPLB"_s, u"BEMATECH"_s, u"ZEBRA_PPLB"_s, u"ARGOX_PPLA"_s},
                            this);
  cbModelo->SetItemIndex(2);
  cbDPI = ComboConfigEtq(u"cbDPI"_s, {u"dpi203"_s, u"dpi300"_s, u"dpi600"_s}, this);
  cbDPI->SetItemIndex(0);
  // The number in brackets is the code that is saved and compared, for instance 5 and 6 in
  // cbQtdeColunasChange. The wording can change, the number cannot.
  cbTipo = ComboConfigEtq(u"cbTipo"_s,
                          {u"[1] Simples"_s, u"[2] Roupa"_s, u"[3] Fabricação Roupa"_s, u"[4] Fabricação Simples"_s,
                           u"[5] Gondola"_s, u"[6] Óculos"_s},
                          this);
  cbTipo->SetItemIndex(-1);
  cbQtdeColunas = ComboConfigEtq(u"cbQtdeColunas"_s, {u"[1] Uma coluna"_s, u"[2] Duas colunas"_s, u"[3] Três colunas"_s}, this);
  cbQtdeColunas->SetItemIndex(1);
  QStringList tabelas;
  // If the price tables cannot be read, the list shrinks to the "none" entry and the screen still
  // opens.
  try {
    tabelas = GetListaCodigoTexto(fConexao, u"SELECT idTabelaPreco, nome FROM tabela_precos"_s, u"idTabelaPreco"_s,
                                  u"nome"_s, u"Nenhum"_s);
  } catch (...) {
    tabelas = {u"- Nenhum"_s};
  }
  // Placed after the catch so that it runs whether the query worked or failed.
  EncerrarLeitura(fConexao);
  cbTabelaPreco = ComboConfigEtq(u"cbTabelaPreco"_s, tabelas, this);
  cbRetorno = ComboConfigEtq(u"cbRetorno"_s, {u"[0] Sem"_s, u"[1] On"_s, u"[2] Off"_s}, this);
  cbRetorno->SetItemIndex(0);
  edtCaminhoImagem = new QLineEdit(this);
  edtCaminhoImagem->setObjectName(u"edtCaminhoImagem"_s);
  // Typing is blocked, so a new path can come only from the file button, which checks the image
  // first.
  edtCaminhoImagem->setReadOnly(true);
  btnCaminhoImagem = new QPushButton(u"..."_s, this);
  btnCaminhoImagem->setObjectName(u"btnCaminhoImagem"_s);
  seAvanco = SpinConfigEtq(u"seAvanco"_s, 9999, this);
  seBorda = SpinConfigEtq(u"seBorda"_s, 500, this);
  seIntervalo = SpinConfigEtq(u"seIntervalo"_s, 500, this);
  seLargura = SpinConfigEtq(u"seLargura"_s, 500, this);
  seAltura = SpinConfigEtq(u"seAltura"_s, 500, this);
  seMargemSuperior = SpinConfigEtq(u"seMargemSuperior"_s, 500, this);
  seMargemEsquerda = SpinConfigEtq(u"seMargemEsquerda"_s, 500, this);
  seTemp = SpinConfigEtq(u"seTemp"_s, 30, this);
  cbInverter = new QCheckBox(u"Inverter"_s, this);
  cbInverter->setObjectName(u"cbInverter"_s);

  auto *form = new QGridLayout;
  int linha = 0;
  // Adds one grid row with one or two labelled fields and moves to the next. The counter is
  // captured by reference, so the calls below set the order of the rows; a null second field
  // leaves the right half empty.
  auto par = [&](const QString &rotulo, QWidget *a, const QString &rotulo2, QWidget *b) {
    form->addWidget(new QLabel(rotulo, this), linha, 0);
    form->addWidget(a, linha, 1);
    if (b) {
      form->addWidget(new QLabel(rotulo2, this), linha, 2);
      form->addWidget(b, linha, 3);
    }
    ++linha;
  };
  par(u"Porta"_s, cbPorta, u"Modelo"_s, cbModelo);
  par(u"DPI"_s, cbDPI, u"Tipo:"_s, cbTipo);
  par(u"Q. Colunas"_s, cbQtdeColunas, u"Tab. Preço"_s, cbTabelaPreco);
  par(u"Retorno"_s, cbRetorno, u"Avanço"_s, seAvanco);
  // A grid cell takes one widget, so the path and its button are grouped in a container without
  // margins.
  auto *imagem = new QWidget(this);
  auto *li = new QHBoxLayout(imagem);
  li->setContentsMargins(0, 0, 0, 0);
  li->addWidget(edtCaminhoImagem);
  li->addWidget(btnCaminhoImagem);
  par(u"Imagem"_s, imagem, u"Temperatura"_s, seTemp);
  par(u"Borda"_s, seBorda, u"Intervalo"_s, seIntervalo);
  par(u"Largura"_s, seLargura, u"Altura"_s, seAltura);
  par(u"Mrg. Superior"_s, seMargemSuperior, u"Mrg. Esquerda"_s, seMargemEsquerda);
  form->addWidget(cbInverter, linha++, 1);

  pPapel = new QFrame(this);
  pPapel->setObjectName(u"pPapel"_s);
  pPapel->setAutoFillBackground(true);
  QPalette p = pPapel->palette();
  p.setColor(QPalette::Window, QColor(200, 200, 200));
  pPapel->setPalette(p);
  // The samples are children of the paper, so their coordinates count from its top left corner.
  pEtiqueta1 = EtiquetaExemplo(u"pEtiqueta1"_s, pPapel);
  pEtiqueta2 = EtiquetaExemplo(u"pEtiqueta2"_s, pPapel);
  pEtiqueta3 = EtiquetaExemplo(u"pEtiqueta3"_s, pPapel);
  // The layout manages this area and not the paper within it. The paper therefore keeps the
  // geometry AtualizarExemplo gives it; placed in the layout directly, it would be resized to fill
  // the space.
  auto *area = new QWidget(this);
  area->setMinimumHeight(160);
  pPapel->setParent(area);

  BtnOk = new QPushButton(u"Ok e Sair"_s, this);
  BtnOk->setObjectName(u"BtnOk"_s);
  btnSair = new QPushButton(u"Sair"_s, this);
  btnSair->setObjectName(u"btnSair"_s);
  auto *botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(BtnOk);
  botoes->addWidget(btnSair);

  auto *layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(area, 1);
  layout->addLayout(botoes);

  // Port, model and DPI are not connected because neither the preview nor the inverter box reads
  // them.
  for (TComboBoxEx2 *c : {cbTipo, cbQtdeColunas, cbTabelaPreco, cbRetorno}) {
    c->SetActiveChangeIndex(true);
    connect(c, &TComboBoxEx2::Change, this, [this] { Proteger([this] { cbQtdeColunasChange(); }); });
  }
  for (QSpinBox *s : {seAvanco, seBorda, seIntervalo, seLargura, seAltura, seMargemSuperior, seMargemEsquerda, seTemp})
    connect(s, &QSpinBox::valueChanged, this, [this] { Proteger([this] { cbQtdeColunasChange(); }); });
  connect(BtnOk, &QPushButton::clicked, this, [this] { Proteger([this] { BtnOkClick(); }); });
  // Leaves without saving.
  connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
  connect(btnCaminhoImagem, &QPushButton::clicked, this,
          [this] { Proteger([this] { edtCaminhoImagemPropertiesButtonClick(); }); });
}

// Ignores its arguments and returns false for every key.
bool TfrmConfigEtiqueta::FormKeyDown(QKeyEvent *, QWidget *) { return false; }

void TfrmConfigEtiqueta::SetConfiguracao(const QString &Grupo, int qtdeColunas)
{
  // Kept for BtnOkClick, which saves to this same group.
  FGrupo = Grupo;
  const TValoresConfigEtq v = LerConfigEtq(FGrupo, fConexao);
  // A value of -1 means the stored column count. Another value replaces it, limited to 1 to 3 and
  // turned into an index: 5 becomes 3, then index 2.
  if (qtdeColunas == -1) {
    cbQtdeColunas->SetItemIndex(IndexOfCodigo(cbQtdeColunas->Items(), v.qtdeColunas, 0));
  } else {
    cbQtdeColunas->SetItemIndex(std::clamp(qtdeColunas, 1, 3) - 1);
    cbQtdeColunas->setEnabled(false);
  }
  cbTipo->SetItemIndex(IndexOfCodigo(cbTipo->Items(), v.tipo, 0));
  cbRetorno->SetItemIndex(IndexOfCodigo(cbRetorno->Items(), v.retorno, 0));
  cbPorta->setEditText(v.porta);
  // A stored model outside the list leaves nothing selected instead of picking another printer.
  cbModelo->SetItemIndex(v.modelo >= 0 && v.modelo < cbModelo->count() ? v.modelo : -1);
  cbDPI->SetItemIndex(v.dpi >= 0 && v.dpi < cbDPI->count() ? v.dpi : -1);
  // "- Nenhum" holds no code: a stored -1 (or any code without an item) selects it.
  cbTabelaPreco->SetItemIndex(IndexOfCodigo(cbTabelaPreco->Items(), v.tabelaPreco, 0));
  seAvanco->setValue(v.avanco);
  seBorda->setValue(v.borda);
  seIntervalo->setValue(v.intervalo);
  seLargura->setValue(v.largura);
  seAltura->setValue(v.altura);
  seMargemSuperior->setValue(v.margemSuperior);
  seMargemEsquerda->setValue(v.margemEsquerda);
  seTemp->setValue(v.temperatura);
  // Comes after the type and the columns: set earlier, a refresh triggered by their loading could
  // still see the old type and clear the tick.
  cbInverter->setChecked(v.inverter);
  edtCaminhoImagem->setText(v.caminhoImagem);
  // Needed even though the fields send signals, because setting a value equal to the current one
  // sends none.
  cbQtdeColunasChange();
}

void TfrmConfigEtiqueta::cbQtdeColunasChange()
{
  const int tipo = cbTipo->GetCode().toInt();
  // Shelf and glasses labels exist in one column only. Notification is switched off around the
  // forced selection so that this handler does not call itself, then put back as it was.
  if (tipo == 5 || tipo == 6) {
    const bool antes = cbQtdeColunas->ActiveChangeIndex();
    cbQtdeColunas->SetActiveChangeIndex(false);
    cbQtdeColunas->SetItemIndex(0);
    cbQtdeColunas->SetActiveChangeIndex(antes);
    cbQtdeColunas->setEnabled(false);
  } else {
    cbQtdeColunas->setEnabled(true);
  }
  // Both calls read the column count, so they must follow the correction above.
  AtualizarExemplo();
  AtualizarInverter();
}

void TfrmConfigEtiqueta::AtualizarExemplo()
{
  // An empty or unreadable selection converts to 0 and is raised to 1, so at least one label is
  // shown.
  const int n = std::clamp(GetCodigo(cbQtdeColunas->currentText()).toInt(), 1, 3);
  pEtiqueta2->setVisible(n > 1);
  pEtiqueta3->setVisible(n > 2);
  const int borda = seBorda->value(), largura = seLargura->value(), altura = seAltura->value(),
            intervalo = seIntervalo->value();
  // Settings are used directly as pixels. With border 2, width 30 and gap 3 the labels start at 2,
  // 35 and 68, and for three columns the paper is 2*2 + 3*30 + 2*3 = 100 wide, ending one border
  // after the last label. Hidden samples are positioned too, which is harmless.
  int esquerda = borda;
  for (QFrame *e : {pEtiqueta1, pEtiqueta2, pEtiqueta3}) {
    e->setGeometry(esquerda, 0, largura, altura);
    if (auto *exemplo = e->findChild<QLabel *>())
      exemplo->move(seMargemEsquerda->value(), seMargemSuperior->value());
    esquerda += largura + intervalo;
  }
  // The extra 10 leaves a strip of paper visible below the labels.
  pPapel->setGeometry(0, 0, 2 * borda + n * largura + (n - 1) * intervalo, altura + 10);
}

void TfrmConfigEtiqueta::AtualizarInverter()
{
  const int tipo = cbTipo->GetCode().toInt();
  // Only the two clothing types in three columns offer an inverted layout. Hiding the box also
  // clears it, so a tick the user can no longer see is not saved.
  const bool visivel = (tipo == 2 || tipo == 3) && cbQtdeColunas->GetCode().toInt() == 3;
  cbInverter->setVisible(visivel);
  if (!visivel)
    cbInverter->setChecked(false);
}

// Mirror of SetConfiguracao: a setting added to one must be added to the other, or it is lost on
// saving. Model and DPI go out as list positions, the other lists as their codes.
TValoresConfigEtq TfrmConfigEtiqueta::Valores() const
{
  TValoresConfigEtq v;
  v.porta = cbPorta->currentText();
  v.modelo = cbModelo->ItemIndex();
  v.dpi = cbDPI->ItemIndex();
  v.tipo = cbTipo->GetCode().toString();
  v.qtdeColunas = cbQtdeColunas->GetCode().toString();
  v.tabelaPreco = cbTabelaPreco->GetCode().toString();
  v.retorno = cbRetorno->GetCode().toString();
  v.avanco = seAvanco->value();
  v.inverter = cbInverter->isChecked();
  v.temperatura = seTemp->value();
  v.borda = seBorda->value();
  v.intervalo = seIntervalo->value();
  v.largura = seLargura->value();
  v.altura = seAltura->value();
  v.margemSuperior = seMargemSuperior->value();
  v.margemEsquerda = seMargemEsquerda->value();
  v.caminhoImagem = edtCaminhoImagem->text();
  return v;
}

void TfrmConfigEtiqueta::BtnOkClick()
{
  // Saving comes first: if it throws, close is not reached and the window stays open with what was
  // entered.
  GravarConfigEtq(FGrupo, Valores(), fConexao);
  close();
}

void TfrmConfigEtiqueta::edtCaminhoImagemPropertiesButtonClick()
{
  const QString arquivo =
      Dialogos().AbrirArquivo(u"Selecione um arquivo bitmap monocromático"_s, QString(), u"Bitmap (*.bmp)"_s);
  // Cancelling the dialog returns an empty name and keeps the current image.
  if (arquivo.isEmpty())
    return;
  // A rejected file only brings up the message; the previous path stays.
  if (EhBitmapMonocromatico(arquivo))
    edtCaminhoImagem->setText(arquivo);
  else
    Mensagem(u"A imagem selecionada não é monocromática."_s, windowTitle(), MB_ICONINFORMATION);
}
