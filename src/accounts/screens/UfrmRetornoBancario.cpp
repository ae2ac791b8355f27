/*
 * Builds the screen that reads a bank's return file, lists its titles and settles the open
 * accounts. LerArquivo fills fLeitura, the one source for the grid, the totals, the report and the
 * settlement, and Mostrar copies it into cdsRetorno, which only feeds the grid. Grid rows follow
 * the order of fLeitura.Linhas, and the row colours depend on that. Baixar hands the same fLeitura
 * to BaixarRetorno with the options chosen on screen, then calls Mostrar again. Any change to
 * fLeitura therefore needs a Mostrar after it, or grid and totals keep their old contents.
 */
#include "accounts/screens/UfrmRetornoBancario.h"
#include "accounts/screens/ControlesCaixa.h"
#include "accounts/screens/UrptRetornoBancario.h"

#include "core/Clock.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "finance/Financeiro.h"
#include "foundation/ConsultaSQL.h"
#include "foundation/Configuracoes.h"
#include "foundation/DM1.h"
#include "foundation/OperadorLogado.h"
#include "payments/ControleCaixa.h"
#include "platform/db/Transacao.h"
#include "platform/ui/UtilControles.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace caixatela;

namespace {

const QString kTituloRetorno = u"Baixa por retorno bancário"_s;

// Without the data module this yields a default, invalid connection. The constructor then skips
// its lookups and FormClose skips saving, so the form can still be built without a database.
QSqlDatabase ConexaoRetorno() { return TDM1::Instancia() ? TDM1::Instancia()->FDConnection() : QSqlDatabase(); }

QLineEdit *TotalRetorno(QWidget *pai, const QString &nome)
{
  auto *e = new QLineEdit(pai);
  e->setObjectName(nome);
  e->setReadOnly(true);
  e->setAlignment(Qt::AlignRight);
  return e;
}

} // namespace

TfrmRetornoBancario::TfrmRetornoBancario(QWidget *parent) : TFormTela(parent)
{
  setObjectName(u"frmRetornoBancario"_s);
  setProperty("vzClasse", u"TfrmRetornoBancario"_s);
  setWindowTitle(kTituloRetorno);
  auto *lyt = new QVBoxLayout(this);
  auto *g = new QGridLayout;
  cbTpPgto = new TComboBoxEx2(this);
  cbTpPgto->setObjectName(u"cbTpPgto"_s);
  cbTpPgto->SetAutoDrop(false);
  cbDataFixa = new QCheckBox(u"Usar Data Fixa"_s, this);
  cbDataFixa->setObjectName(u"cbDataFixa"_s);
  dtpFim = new QDateEdit(vz::Today(), this);
  dtpFim->setObjectName(u"dtpFim"_s);
  dtpFim->setDisplayFormat(u"dd/MM/yyyy"_s);
  edtArquivo = new QLineEdit(this);
  edtArquivo->setObjectName(u"edtArquivo"_s);
  edtArquivo->setReadOnly(true);
  BitBtn1 = new QPushButton(u". . ."_s, this);
  BitBtn1->setObjectName(u"BitBtn1"_s);
  g->addWidget(new QLabel(u"Forma de Pagamento"_s, this), 0, 0);
  g->addWidget(cbTpPgto, 0, 1);
  g->addWidget(cbDataFixa, 0, 2);
  g->addWidget(dtpFim, 0, 3);
  g->addWidget(new QLabel(u"Arquivo de retorno"_s, this), 1, 0);
  g->addWidget(edtArquivo, 1, 1, 1, 3);
  g->addWidget(BitBtn1, 1, 4);
  lyt->addLayout(g);

  // Fields are declared before CreateDataSet, which builds the set from them. The money columns
  // are text because Mostrar stores amounts already formatted, so sums must come from fLeitura and
  // not from these cells.
  cdsRetorno.setObjectName(u"cdsRetorno"_s);
  for (const auto &[nome, tipo] : QList<QPair<QString, QMetaType::Type>>{
           {u"idConta"_s, QMetaType::LongLong}, {u"Index"_s, QMetaType::Int}, {u"Status"_s, QMetaType::QString},
           {u"ID Pessoa"_s, QMetaType::Int}, {u"Nome Pessoa"_s, QMetaType::QString}, {u"Parcela"_s, QMetaType::QString},
           {u"Dt. Vencimento"_s, QMetaType::QDate}, {u"Dt. Baixa"_s, QMetaType::QDate}, {u"Val. Valor"_s, QMetaType::QString},
           {u"Val. Desconto"_s, QMetaType::QString}, {u"Val. MoraJuros"_s, QMetaType::QString},
           {u"Val. Recebido"_s, QMetaType::QString}, {u"Nosso Numero"_s, QMetaType::QString},
           {u"codContasCaixa"_s, QMetaType::QString}, {u"diferenca"_s, QMetaType::QString},
           {u"CodTipoPgLanc"_s, QMetaType::QString}})
    cdsRetorno.AddField(nome, tipo);
  // These columns stay in the data set although the grid hides them: Motivo reads Index from the
  // current record to find the title.
  for (const QString &oculto : {u"idConta"_s, u"Index"_s, u"codContasCaixa"_s, u"diferenca"_s, u"CodTipoPgLanc"_s})
    cdsRetorno.SetFieldDefVisible(oculto, false);
  cdsRetorno.CreateDataSet();
  grdRetorno = new TDBGridEx(this);
  grdRetorno->setObjectName(u"grdRetorno"_s);
  grdRetorno->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdRetorno->SetDataSet(&cdsRetorno);
  // The form watches the grid's keys itself, since eventFilter has to act on them before the grid
  // does.
  grdRetorno->installEventFilter(this);
  // The row number indexes fLeitura.Linhas directly, so sorting or filtering cdsRetorno alone
  // would colour the wrong rows. The range check covers a repaint that comes while the grid and
  // fLeitura differ in length, as when LerArquivo has just emptied fLeitura.
  grdRetorno->EstiloLinha = [this](int linha) {
    TDBGridEx::TEstiloLinha e;
    if (linha < 0 || linha >= fLeitura.Linhas.size())
      return e;
    const TLinhaRetorno &l = fLeitura.Linhas[linha];
    // A difference wins over the status, so a row whose status starts with B is yellow, not green,
    // when Diferenca is set. Otherwise the first letter of the status decides, and any other
    // letter keeps the default colours.
    if (l.Diferenca)
      e.fundo = QColor(255, 251, 0);
    else if (l.Status.startsWith(u'A'))
      e.fundo = QColor(102, 232, 255);
    else if (l.Status.startsWith(u'B'))
      e.fundo = QColor(128, 255, 128);
    else if (l.Status.startsWith(u'C'))
      e.fundo = QColor(255, 102, 102);
    else if (l.Status.startsWith(u'D'))
      e.fundo = QColor(255, 194, 102);
    return e;
  };
  lyt->addWidget(grdRetorno, 1);

  auto *tot = new QHBoxLayout;
  lblQtde = new QLabel(u"Qtde.: 0"_s, this);
  lblQtde->setObjectName(u"lblQtde"_s);
  edtAberto = TotalRetorno(this, u"edtAberto"_s);
  edtConcluidas = TotalRetorno(this, u"edtConcluidas"_s);
  edtTotal = TotalRetorno(this, u"edtTotal"_s);
  edtCanceladas = TotalRetorno(this, u"edtCanceladas"_s);
  tot->addWidget(lblQtde);
  for (const auto &[rotulo, campo] : QList<QPair<QString, QLineEdit *>>{
           {u"em Aberto"_s, edtAberto}, {u"Baixadas"_s, edtConcluidas}, {u"Total"_s, edtTotal}, {u"Taxa"_s, edtCanceladas}}) {
    tot->addWidget(new QLabel(rotulo, this));
    tot->addWidget(campo);
  }
  lyt->addLayout(tot);

  auto *barra = new QHBoxLayout;
  cbCaixa = new TComboBoxEx2(this);
  cbCaixa->setObjectName(u"cbCaixa"_s);
  cbCaixa->SetAutoDrop(false);
  cbCaixaTaxa = new TComboBoxEx2(this);
  cbCaixaTaxa->setObjectName(u"cbCaixaTaxa"_s);
  cbCaixaTaxa->SetAutoDrop(false);
  btmBaixar = new QPushButton(u"Baixar"_s, this);
  btmBaixar->setObjectName(u"btmBaixar"_s);
  btnImprimir = new QPushButton(u"Imprimir"_s, this);
  btnImprimir->setObjectName(u"btnImprimir"_s);
  btnMotivo = new QPushButton(u"Motivo (M)"_s, this);
  btnMotivo->setObjectName(u"btnMotivo"_s);
  BtnSair = new QPushButton(u"Sair"_s, this);
  BtnSair->setObjectName(u"BtnSair"_s);
  barra->addWidget(new QLabel(u"Caixa"_s, this));
  barra->addWidget(cbCaixa);
  barra->addWidget(new QLabel(u"Conta Caixa de Taxa de Cobrança"_s, this));
  barra->addWidget(cbCaixaTaxa, 1);
  for (QPushButton *b : {btmBaixar, btnImprimir, btnMotivo, BtnSair})
    barra->addWidget(b);
  lyt->addLayout(barra);

  const QSqlDatabase con = ConexaoRetorno();
  if (TDM1::Instancia()) {
    cbTpPgto->SetItems(GetListaSQL(con, u"SELECT codTipoPg, descricao FROM tipo_pg ORDER BY codTipoPg"_s, u"descricao"_s,
                                   QString(), u"codTipoPg"_s));
    QStringList caixas = GetListaCaixas(IdOperadorLogado, 0, con);
    // The first entry is dropped only when others follow it: a list of three leaves two, while a
    // list of one stays whole so that the combo is not left empty.
    if (caixas.size() > 1)
      caixas.removeFirst();
    cbCaixa->SetItems(caixas);
    cbCaixaTaxa->SetItems(GetListaContasCaixa(u"D"_s, 0, con));
    // Nothing is preselected, so the operator has to choose all three. Baixar refuses an index
    // below zero.
    for (TComboBoxEx2 *c : {cbTpPgto, cbCaixa, cbCaixaTaxa})
      c->setCurrentIndex(-1);
    // The tick is remembered between sessions: it is read here and FormClose writes it back under
    // the same key.
    cbDataFixa->setChecked(ConfigVerdadeira(u"infogeral"_s, u"UsarDataFixa"_s, false, con));
    EncerrarLeitura(con);
  }
  // With fLeitura still empty, this sets the totals to zero amounts and the grid to no rows.
  Mostrar();

  connect(BitBtn1, &QPushButton::clicked, this, [this] {
    Proteger([this] {
      // The dialog opens in the folder of the last file read. A cancelled dialog returns an empty
      // name, and the present reading then stays as it is.
      const QString arquivo = Dialogos().AbrirArquivo(
          kTituloRetorno, QFileInfo(edtArquivo->text()).absolutePath(),
          u"Retorno Bancário (*.ret);;Retorno Bancário (*.crt)"_s);
      if (!arquivo.isEmpty())
        LerArquivo(arquivo);
    });
  });
  connect(btmBaixar, &QPushButton::clicked, this, [this] { Proteger([this] { Baixar(); }); });
  connect(btnImprimir, &QPushButton::clicked, this, [this] { Proteger([this] { Imprimir(); }); });
  connect(btnMotivo, &QPushButton::clicked, this, [this] { Proteger([this] { Motivo(); }); });
  connect(BtnSair, &QPushButton::clicked, this, [this] { close(); });
}

bool TfrmRetornoBancario::FormKeyDown(QKeyEvent *tecla, QWidget *)
{
  if (tecla->key() == Qt::Key_Escape) {
    close();
    return true;
  }
  return false;
}

// Returning true keeps the key from the grid; everything not handled here goes on to the base
// class.
bool TfrmRetornoBancario::eventFilter(QObject *objeto, QEvent *evento)
{
  if (objeto == grdRetorno && evento->type() == QEvent::KeyPress) {
    auto *k = static_cast<QKeyEvent *>(evento);
    // The minus key counts only from the numeric keypad. The one on the main keyboard lacks the
    // keypad modifier and passes through to the grid.
    if (k->key() == Qt::Key_M || (k->key() == Qt::Key_Minus && (k->modifiers() & Qt::KeypadModifier))) {
      Proteger([this] { Motivo(); });
      return true;
    }
    // Left and right scroll the grid sideways by one step of its scroll bar instead of moving the
    // current cell. The bar limits the value itself, so no range check is needed at the ends.
    if (k->key() == Qt::Key_Left || k->key() == Qt::Key_Right) {
      QScrollBar *s = grdRetorno->horizontalScrollBar();
      s->setValue(s->value() + (k->key() == Qt::Key_Left ? -s->singleStep() : s->singleStep()));
      return true;
    }
  }
  return TFormTela::eventFilter(objeto, evento);
}

void TfrmRetornoBancario::FormClose()
{
  const QSqlDatabase con = ConexaoRetorno();
  if (!con.isValid())
    return;
  try {
    SetConfig(u"infogeral"_s, u"UsarDataFixa"_s, cbDataFixa->isChecked(), con, true);
  } catch (const std::exception &) {
    // Closing goes on; the choice is asked again next time.
  }
}

// Rebuilds cdsRetorno from fLeitura and refreshes the totals. It reads nothing from the file or
// the database, so it can be called after a failure as well as after a success.
void TfrmRetornoBancario::Mostrar()
{
  // The position must be taken before CreateDataSet empties the set. It is restored below, limited
  // to the new count: from record 8, a reading of 5 rows lands on record 5.
  const int atual = cdsRetorno.RecordCount() > 0 ? cdsRetorno.RecNo() : 1;
  cdsRetorno.CreateDataSet();
  for (const TLinhaRetorno &l : std::as_const(fLeitura.Linhas)) {
    cdsRetorno.Append();
    cdsRetorno.FieldByName(u"idConta"_s).SetValue(l.IdConta);
    cdsRetorno.FieldByName(u"Index"_s).SetValue(l.Index);
    cdsRetorno.FieldByName(u"Status"_s).SetValue(l.Status);
    // Only a row matched to an account has a person and an instalment to show. For the others
    // these cells stay null instead of showing an id of zero.
    if (l.IdConta > 0) {
      cdsRetorno.FieldByName(u"ID Pessoa"_s).SetValue(l.IdPessoa);
      cdsRetorno.FieldByName(u"Nome Pessoa"_s).SetValue(l.NomePessoa);
      cdsRetorno.FieldByName(u"Parcela"_s).SetValue(l.Parcela);
    }
    // The amount is shown together with the due date, so a row without a valid due date has both
    // cells blank.
    if (l.DtVencimento.isValid()) {
      cdsRetorno.FieldByName(u"Dt. Vencimento"_s).SetValue(l.DtVencimento);
      cdsRetorno.FieldByName(u"Val. Valor"_s).SetValue(Moeda(l.Valor));
    }
    if (l.DtBaixa.isValid())
      cdsRetorno.FieldByName(u"Dt. Baixa"_s).SetValue(l.DtBaixa);
    // Zero discount, interest or received amounts leave the cell blank rather than printing a
    // formatted zero.
    if (l.Desconto > Currency())
      cdsRetorno.FieldByName(u"Val. Desconto"_s).SetValue(Moeda(l.Desconto));
    if (l.MoraJuros > Currency())
      cdsRetorno.FieldByName(u"Val. MoraJuros"_s).SetValue(Moeda(l.MoraJuros));
    if (l.Recebido > Currency())
      cdsRetorno.FieldByName(u"Val. Recebido"_s).SetValue(Moeda(l.Recebido));
    cdsRetorno.FieldByName(u"Nosso Numero"_s).SetValue(l.NossoNumero);
    cdsRetorno.FieldByName(u"codContasCaixa"_s).SetValue(l.CodContasCaixa);
    cdsRetorno.FieldByName(u"diferenca"_s).SetValue(l.Diferenca ? u"S"_s : QString());
    cdsRetorno.FieldByName(u"CodTipoPgLanc"_s).SetValue(l.CodTipoPgLanc);
    cdsRetorno.Post();
  }
  if (cdsRetorno.RecordCount() > 0)
    cdsRetorno.SetRecNo(qMin(atual, cdsRetorno.RecordCount()));
  lblQtde->setText(u"Qtde.: "_s + QString::number(fLeitura.Linhas.size()));
  edtAberto->setText(Moeda(fLeitura.TotalAberto));
  edtConcluidas->setText(Moeda(fLeitura.TotalBaixado));
  edtTotal->setText(Moeda(fLeitura.Total));
  // Despite its name, edtCanceladas shows the bank's fee, which is also how the label beside it
  // reads.
  edtCanceladas->setText(Moeda(fLeitura.TaxaBanco));
  grdRetorno->viewport()->update();
}

// Replaces the current reading with the one from the given file. Parameter and file errors are
// reported here; other exceptions go to the caller, which for the button is the Proteger wrapper.
void TfrmRetornoBancario::LerArquivo(const QString &arquivo)
{
  // The old reading is dropped before the new one is tried. If the file cannot be read, the screen
  // shows no rows, and Baixar cannot settle titles of the earlier file under the new file's name.
  fLeitura = TLeituraRetorno();
  edtArquivo->setText(arquivo);
  const QSqlDatabase con = ConexaoRetorno();
  try {
    fLeitura = LerArquivoRetorno(arquivo, con);
    EncerrarLeitura(con);
  } catch (const EParamError &e) {
    Mostrar();
    Mensagem(e.Message(), kTituloRetorno, MB_ICONINFORMATION);
    return;
  } catch (const EFileError &e) {
    Mostrar();
    Mensagem(e.Message(), kTituloRetorno, MB_ICONINFORMATION);
    return;
  }
  Mostrar();
}

// The result is always false, so a check can report, move the focus and fail in one statement.
// Baixar uses only the message and the focus.
bool TfrmRetornoBancario::Recusar(const QString &texto, QWidget *foco)
{
  Mensagem(texto, kTituloRetorno, MB_ICONINFORMATION);
  SetFocusSeguro(foco);
  return false;
}

// Settles the open accounts of the current reading. The order is: required choices, state of the
// cash box, confirmations, then the settlement, so nothing is written before the operator has
// agreed.
void TfrmRetornoBancario::Baixar()
{
  if (cbTpPgto->currentIndex() < 0 || Codigo(cbTpPgto).isEmpty()) {
    Recusar(u"Selecione uma Forma de Pagamento."_s, cbTpPgto);
    return;
  }
  if (cbCaixa->currentIndex() < 0 || Codigo(cbCaixa).isEmpty()) {
    Recusar(u"Selecione um caixa."_s, cbCaixa);
    return;
  }
  if (cbCaixaTaxa->currentIndex() < 0 || Codigo(cbCaixaTaxa).isEmpty()) {
    Recusar(u"Selecione um conta caixa de taxa de cobrança."_s, cbCaixaTaxa);
    return;
  }
  const QSqlDatabase con = ConexaoRetorno();
  const int idCaixa = Codigo(cbCaixa).toInt();
  // The box is checked before the questions, so the operator is not asked to confirm a settlement
  // that the box would refuse.
  if (!TControleCaixa::GetInstance(con)->VerificarCaixa(idCaixa, -1, true))
    return;
  if (Mensagem(u"Deseja dar baixa nas contas em aberto?"_s, kTituloRetorno, MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  // A date other than today needs a second yes, whether or not the fixed date is ticked.
  if (dtpFim->date() != vz::Today() &&
      Mensagem(u"A data de baixa está diferente de hoje, deseja confirmar?"_s, kTituloRetorno, MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  TOpcoesBaixaRetorno o;
  o.CodTipoPg = Codigo(cbTpPgto);
  o.IdCaixa = idCaixa;
  o.ContaTaxa = Codigo(cbCaixaTaxa);
  o.IdOperador = IdOperadorLogado.toInt();
  o.DataFixa = cbDataFixa->isChecked();
  // The picker holds only a day, so the current time is added: 10/03 chosen at 14:25 gives 10/03
  // 14:25.
  o.Data = QDateTime(dtpFim->date(), vz::Now().time());
  TResultadoBaixaRetorno r;
  try {
    r = BaixarRetorno(fLeitura, o, con);
  } catch (const std::exception &e) {
    // The grid is redrawn after a failure too, so that it shows fLeitura as the call left it.
    Mostrar();
    Mensagem(ExceptionMessage(e), kTituloRetorno, MB_ICONERROR);
    return;
  }
  // The totals have to change before Mostrar, which copies them into the boxes.
  if (r.TaxaLancada) {
    fLeitura.TotalBaixado = fLeitura.Total;
    fLeitura.TotalAberto = Currency();
  }
  Mostrar();
  // Open accounts without a credit date in the file are counted and reported, so the operator
  // knows why they remain and that the fixed date is the way to settle them.
  if (r.SemDataCredito > 0)
    Mensagem(QString::number(r.SemDataCredito) +
                 u" conta(s) em aberto sem data de crédito no arquivo não foram baixadas; use \"Usar Data Fixa\" para baixá-las."_s,
             kTituloRetorno, MB_ICONINFORMATION);
}

// Prints the rows of fLeitura, not those of cdsRetorno, so the grid's cursor stays where it is and
// the report receives numeric amounts instead of formatted text.
void TfrmRetornoBancario::Imprimir()
{
  // The second test looks at the current record only: its Nosso Numero must be filled.
  if (cdsRetorno.RecordCount() < 1 || cdsRetorno.FieldByName(u"Nosso Numero"_s).AsString().isEmpty()) {
    Mensagem(u"Não Existe Nenhum Retorno para Impressão"_s, u"Retorno Bancário"_s, MB_ICONINFORMATION);
    return;
  }
  TrptRetornoBancario rpt;
  rpt.cdsRetorno.CreateDataSet();
  rpt.SetResumo(edtCanceladas->text(), edtConcluidas->text(), edtAberto->text());
  for (const TLinhaRetorno &l : std::as_const(fLeitura.Linhas)) {
    rpt.cdsRetorno.Append();
    rpt.cdsRetorno.FieldByName(u"status"_s).SetValue(l.Status);
    rpt.cdsRetorno.FieldByName(u"pessoa"_s).SetValue(l.NomePessoa);
    rpt.cdsRetorno.FieldByName(u"Parcela"_s).SetValue(l.Parcela);
    if (l.DtVencimento.isValid())
      rpt.cdsRetorno.FieldByName(u"Dt. Vencimento"_s).SetValue(l.DtVencimento);
    if (l.DtBaixa.isValid())
      rpt.cdsRetorno.FieldByName(u"Dt. Baixa"_s).SetValue(l.DtBaixa);
    rpt.cdsRetorno.FieldByName(u"Val. Valor"_s).SetValue(l.Valor.ToDouble());
    rpt.cdsRetorno.FieldByName(u"Val. Desconto"_s).SetValue(l.Desconto.ToDouble());
    rpt.cdsRetorno.FieldByName(u"Val. MoraJuros"_s).SetValue(l.MoraJuros.ToDouble());
    rpt.cdsRetorno.FieldByName(u"Val. Recebido"_s).SetValue(l.Recebido.ToDouble());
    rpt.cdsRetorno.FieldByName(u"Nosso Numero"_s).SetValue(l.NossoNumero);
    rpt.cdsRetorno.Post();
  }
  // The cursor is on the last appended row at this point, so it goes back to the first before
  // printing.
  rpt.cdsRetorno.First();
  rpt.BtnPrintClick();
}

void TfrmRetornoBancario::Motivo()
{
  if (cdsRetorno.RecordCount() > 0 && !fLeitura.Titulos.isEmpty()) {
    // Index is the position in fLeitura.Titulos, a different list from Linhas, so the grid's row
    // number cannot be used here. A value outside the list shows no message.
    const int i = int(cdsRetorno.FieldByName(u"Index"_s).AsInteger());
    if (i >= 0 && i < fLeitura.Titulos.size()) {
      const TTituloRetorno &t = fLeitura.Titulos[i];
      Mensagem(u"Retorno Remessa: \n"_s + t.DescricaoOcorrencia + u'\n' + t.DescricaoMotivoRejeicaoComando(), kTituloRetorno,
               MB_ICONINFORMATION);
    }
  }
  // The focus returns to the grid even when there was nothing to show, so M and the arrows keep
  // working after a click on the button.
  SetFocusSeguro(grdRetorno);
}
