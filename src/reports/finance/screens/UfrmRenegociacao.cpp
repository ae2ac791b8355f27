/*
 * Lists a person's open accounts, receivable or payable, lets the operator mark some of them and
 * replaces these by a new plan with a down payment and instalments. CarregarContas fills the
 * in-memory dataset cdsContas, whose Marca field holds the marks. SomarMarcadas adds the marked
 * rows into fPlano.Subtotal, and CalcularPlano then works out the plan from that and the typed
 * fields, so the sum has to come first. The number of instalments and the text of intervals update
 * each other, with fMudandoQtde breaking the circle. btnRenegociarClick checks everything, passes
 * the plan and the marked ids to TRenegociacao, then clears and reloads the screen.
 */
#include "reports/finance/screens/UfrmRenegociacao.h"

#include "reports/finance/screens/CorLinhaGrade.h"

#include "core/Calculo.h"
#include "core/Clock.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/ItensCodigo.h"
#include "core/Numeros.h"
#include "finance/Financeiro.h"
#include "foundation/DM1.h"
#include "foundation/ListaCodigoTexto.h"
#include "foundation/OperadorLogado.h"
#include "foundation/screens/UlstAuxiliar.h"
#include "payments/ControleCaixa.h"
#include "platform/db/Transacao.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QSqlError>
#include <QSqlQuery>
#include <QVBoxLayout>
#include <tuple>

namespace {

const QString TituloRenegociacao = QStringLiteral("Renegociação");

// CalcularPlano reads some of these texts back through TextoParaValor, and the fields accept only
// digits and commas when typed in, so the format must stay readable as input.
QString DuasCasas(Currency v) { return FormatarValor(v, ffFixed, 2); }

// Builds an amount field. The validator limits what is typed, so a minus sign cannot be entered;
// it does not check texts set by code.
QLineEdit *CampoValorReneg(QWidget *pai, const char *nome, bool somenteLeitura)
{
  auto *ed = new QLineEdit(QStringLiteral("0,00"), pai);
  ed->setObjectName(QString::fromLatin1(nome));
  ed->setReadOnly(somenteLeitura);
  ed->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,]*")), ed));
  return ed;
}

QComboBox *ListaReneg(QWidget *pai, const char *nome)
{
  auto *cb = new QComboBox(pai);
  cb->setObjectName(QString::fromLatin1(nome));
  return cb;
}

} // namespace

// Builds the fields, then fills the lists under Proteger, sets the period to the last month and
// connects the signals at the end, so these first values run no handler.
TfrmRenegociacao::TfrmRenegociacao(QWidget *parent)
    : TFormTela(parent), fConexao(TDM1::Instancia() ? TDM1::Instancia()->FDConnection() : QSqlDatabase::database())
{
  setWindowTitle(TituloRenegociacao);
  setProperty("TopicoAjuda", 104);
  auto *raiz = new QVBoxLayout(this);
  // Long names of boxes, cash accounts and payment types can make the fields wider than the
  // screen: they scroll, and the buttons stay in reach under them.
  auto *rolagem = new QScrollArea(this);
  rolagem->setObjectName(QStringLiteral("sbRenegociacao"));
  rolagem->setFrameShape(QFrame::NoFrame);
  rolagem->setWidgetResizable(true);
  auto *conteudo = new QWidget(rolagem);
  conteudo->setObjectName(QStringLiteral("pnlRenegociacao"));
  auto *layout = new QVBoxLayout(conteudo);
  layout->setContentsMargins(0, 0, 0, 0);

  auto *topo = new QHBoxLayout;
  rgContas = new TRadioGroupEx(this);
  rgContas->setObjectName(QStringLiteral("rgContas"));
  rgContas->setTitle(QStringLiteral("Contas a"));
  rgContas->AddItem(QStringLiteral("Receber"));
  rgContas->AddItem(QStringLiteral("Pagar"));
  // Receivable is the starting choice. The order of the two items matters, because Tipo() goes by
  // the index.
  rgContas->SetItemIndex(0);
  topo->addWidget(rgContas);
  lblCliente = new QLabel(QStringLiteral("Cliente"), this);
  lblCliente->setObjectName(QStringLiteral("lblCliente"));
  edtCliente = new QLineEdit(this);
  edtCliente->setObjectName(QStringLiteral("edtCliente"));
  edtCliente->setReadOnly(true);
  btnCliente = new TBotaoTela(QStringLiteral("btnCliente"), QStringLiteral(". . ."), QString(), this);
  topo->addWidget(lblCliente);
  topo->addWidget(edtCliente, 1);
  topo->addWidget(btnCliente);
  dtpInicio = new QDateEdit(this);
  dtpInicio->setObjectName(QStringLiteral("dtpInicio"));
  dtpFim = new QDateEdit(this);
  dtpFim->setObjectName(QStringLiteral("dtpFim"));
  for (QDateEdit *d : {dtpInicio, dtpFim}) {
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    // A typed date counts once it is complete (Enter or leaving the field), not at every digit.
    d->setKeyboardTracking(false);
  }
  topo->addWidget(new QLabel(QStringLiteral("Vencimento de"), this));
  topo->addWidget(dtpInicio);
  topo->addWidget(new QLabel(QStringLiteral(" a "), this));
  topo->addWidget(dtpFim);
  // Qt gives the widgets of a row to the widget that owns the layout, so the fields created with
  // this as parent end up inside the scrolling area.
  layout->addLayout(topo);

  // This dataset gets no connection: CarregarContas copies the query's rows into it, so marking an
  // account changes nothing in the database.
  cdsContas = new TDataSet(this);
  cdsContas->setObjectName(QStringLiteral("cdsContas"));
  // The first seven fields must keep the order of the SELECT in CarregarContas, which copies them
  // by position. Marca is not in the query and comes after them.
  const QList<std::tuple<const char *, QMetaType::Type, const char *>> campos{
      {"idConta", QMetaType::LongLong, "ID"},          {"dtLancamento", QMetaType::QDateTime, "Dt. Lançam."},
      {"dtVencimento", QMetaType::QDate, "Dt. Vencim."}, {"parcela", QMetaType::Int, "Par."},
      {"qtdeParcelas", QMetaType::Int, "Qtde. Par."},  {"valor", QMetaType::Double, "Valor"},
      {"historico", QMetaType::QString, "Histórico"},  {"Marca", QMetaType::Int, ""}};
  // The labels have accented letters and need fromUtf8; the field names are plain ASCII, so
  // fromLatin1 is enough.
  for (const auto &[nome, tipo, rotulo] : campos) {
    cdsContas->AddField(QString::fromLatin1(nome), tipo);
    cdsContas->SetFieldDefLabel(QString::fromLatin1(nome), QString::fromUtf8(rotulo));
  }
  cdsContas->SetFieldDefVisible(QStringLiteral("Marca"), false);
  cdsContas->SetFieldDefWidth(QStringLiteral("historico"), 100);
  cdsContas->CreateDataSet();
  dbgContas = new TDBGridEx(this);
  dbgContas->setObjectName(QStringLiteral("dbgContas"));
  dbgContas->setEditTriggers(QAbstractItemView::NoEditTriggers);
  dbgContas->setSelectionBehavior(QAbstractItemView::SelectRows);
  dbgContas->SetDataSet(cdsContas);
  // Marked rows in bold blue.
  dbgContas->setItemDelegate(new TDelegadoCorLinha(
      [this](QStyleOptionViewItem &opcao, const QModelIndex &indice) {
        // The mark is read from the record with the same row number as the cell, so every cell of
        // a marked row gets the style.
        const TField *marca = cdsContas->FindField(QStringLiteral("Marca"));
        if (marca && cdsContas->ValueAt(indice.row(), marca->Index()).toInt() == 1) {
          opcao.font.setBold(true);
          opcao.palette.setColor(QPalette::Text, Qt::blue);
          // The selected row is drawn with another palette colour; without this line a marked row
          // would lose its blue while selected.
          opcao.palette.setColor(QPalette::HighlightedText, Qt::blue);
        }
      },
      dbgContas));
  // eventFilter uses this to toggle the mark with the space bar.
  dbgContas->installEventFilter(this);
  actMarcar = new QAction(QStringLiteral("Marcar"), this);
  actMarcar->setObjectName(QStringLiteral("actMarcar"));
  actDesmarcar = new QAction(QStringLiteral("Desmarcar"), this);
  actDesmarcar->setObjectName(QStringLiteral("actDesmarcar"));
  // With this policy Qt builds the context menu from the actions added to the grid.
  dbgContas->setContextMenuPolicy(Qt::ActionsContextMenu);
  dbgContas->addActions({actMarcar, actDesmarcar});
  layout->addWidget(dbgContas, 1);

  auto *grade = new QGridLayout;
  int linha = 0, coluna = 0;
  // Places a label and its field side by side and moves on two columns, so a row holds four pairs
  // and wraps at column 8. The fifth pair goes to row 1, column 0. The position is shared by
  // reference, so the order of the calls is the order on screen.
  const auto par = [&](const QString &rotulo, QWidget *w) {
    grade->addWidget(new QLabel(rotulo, this), linha, coluna);
    grade->addWidget(w, linha, coluna + 1);
    coluna += 2;
    if (coluna >= 8) {
      coluna = 0;
      ++linha;
    }
  };
  edtDebitoTotal = CampoValorReneg(this, "edtDebitoTotal", true);
  edtSubtotal = CampoValorReneg(this, "edtSubtotal", true);
  cbCaixa = ListaReneg(this, "cbCaixa");
  cbContasCaixa = ListaReneg(this, "cbContasCaixa");
  cbTipoPgEnt = ListaReneg(this, "cbTipoPgEnt");
  cbTipoPgPar = ListaReneg(this, "cbTipoPgPar");
  cbEntrada = ListaReneg(this, "cbEntrada");
  cbEntrada->addItems({QStringLiteral("SIM"), QStringLiteral("NÃO")});
  edtpJuros = CampoValorReneg(this, "edtpJuros", false);
  edtvEntrada = CampoValorReneg(this, "edtvEntrada", false);
  edtpEnttrada = CampoValorReneg(this, "edtpEnttrada", true);
  edtvDesconto = CampoValorReneg(this, "edtvDesconto", false);
  edtpDesconto = CampoValorReneg(this, "edtpDesconto", true);
  edtvAcrescimo = CampoValorReneg(this, "edtvAcrescimo", false);
  edtpAcrescimo = CampoValorReneg(this, "edtpAcrescimo", true);
  seQtdeParcelas = new QSpinBox(this);
  seQtdeParcelas->setObjectName(QStringLiteral("seQtdeParcelas"));
  // Zero means no instalments, which btnRenegociarClick accepts only together with a down payment.
  seQtdeParcelas->setRange(0, 48);
  edtValParcela = CampoValorReneg(this, "edtValParcela", true);
  edtInterParcelas = new QLineEdit(this);
  edtInterParcelas->setObjectName(QStringLiteral("edtInterParcelas"));
  // Digits, and a "\" only after a digit.
  edtInterParcelas->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("([0-9]+\\\\)*[0-9]*")), edtInterParcelas));
  edtTotalGeral = CampoValorReneg(this, "edtTotalGeral", true);
  par(QStringLiteral("Débito"), edtDebitoTotal);
  par(QStringLiteral("Sub total"), edtSubtotal);
  par(QStringLiteral("Caixa"), cbCaixa);
  par(QStringLiteral("Conta Caixa"), cbContasCaixa);
  par(QStringLiteral("Tipo Pgto. da entrada"), cbTipoPgEnt);
  par(QStringLiteral("Tipo Pgto. da parcela"), cbTipoPgPar);
  par(QStringLiteral("Entrada"), cbEntrada);
  par(QStringLiteral("Juros M. %"), edtpJuros);
  par(QStringLiteral("Entrada $"), edtvEntrada);
  par(QStringLiteral("Entrada %"), edtpEnttrada);
  par(QStringLiteral("Desconto $"), edtvDesconto);
  par(QStringLiteral("Desconto %"), edtpDesconto);
  par(QStringLiteral("Acréscimo $"), edtvAcrescimo);
  par(QStringLiteral("Acrés. %"), edtpAcrescimo);
  auto *parcelas = new QHBoxLayout;
  parcelas->addWidget(seQtdeParcelas);
  parcelas->addWidget(new QLabel(QStringLiteral(" X "), this));
  // The instalment's value takes the room the count leaves, never less than a whole amount.
  edtValParcela->setMinimumWidth(edtValParcela->fontMetrics().horizontalAdvance(QStringLiteral("000.000,00")) + 12);
  parcelas->addWidget(edtValParcela, 1);
  // Placed by hand because par takes a widget and this is a layout. Fourteen pairs come before it,
  // so it lands in row 3, column 4, and the column goes to 6, still short of the wrap at 8. Adding
  // or removing pairs above changes this, as there is no wrap test here.
  grade->addWidget(new QLabel(QStringLiteral("Parcelamento"), this), linha, coluna);
  grade->addLayout(parcelas, linha, coluna + 1);
  coluna += 2;
  par(QStringLiteral("Intervalo parcelas"), edtInterParcelas);
  par(QStringLiteral("Valor Total"), edtTotalGeral);
  layout->addLayout(grade);
  rolagem->setWidget(conteudo);
  raiz->addWidget(rolagem, 1);

  auto *botoes = new QHBoxLayout;
  botoes->addStretch();
  btnRenegociar = new TBotaoTela(QStringLiteral("btnRenegociar"), QStringLiteral("Renegociar"), QString(), this);
  btnSair = new TBotaoTela(QStringLiteral("btnSair"), QStringLiteral("Sair"), QString(), this);
  botoes->addWidget(btnRenegociar);
  botoes->addWidget(btnSair);
  raiz->addLayout(botoes);

  // Creation: a list that cannot be read is told and left empty; the screen still opens.
  Proteger([this] {
    QStringList caixas = GetListaCaixas(IdOperadorLogado, 0, fConexao);
    // A first entry is dropped only when there are others after it.
    if (caixas.size() > 1)
      caixas.removeFirst();
    cbCaixa->addItems(caixas);
    // The first item is selected by Qt when the list is filled; -1 forces a choice, which
    // btnRenegociarClick checks.
    cbCaixa->setCurrentIndex(-1);
    cbEntrada->setCurrentIndex(0);
    const QStringList tipos = GetListaCodigoTexto(fConexao, QStringLiteral("SELECT codTipoPg, descricao FROM tipo_pg ORDER BY codTipoPg"),
                                                  QStringLiteral("codTipoPg"), QStringLiteral("descricao"));
    cbTipoPgEnt->addItems(tipos);
    cbTipoPgPar->addItems(tipos);
    cbTipoPgEnt->setCurrentIndex(-1);
    cbTipoPgPar->setCurrentIndex(-1);
    // Fills the cash accounts for the starting type. No person is chosen yet, so it loads no
    // accounts.
    rgContasClick();
  });
  dtpInicio->setDate(vz::Today().addMonths(-1));
  dtpFim->setDate(vz::Today());
  EncerrarLeitura(fConexao);
  fCriado = true;

  // Each button keeps its action and runs it inside Proteger, which stops exceptions before they
  // reach Qt's event handling.
  const auto ligar = [this](TBotaoTela *b, std::function<void()> f) {
    b->SetOnClick(std::move(f));
    connect(b, &QPushButton::clicked, this, [this, b] { Proteger([b] { b->Click(); }); });
  };
  ligar(btnCliente, [this] { btnClienteClick(); });
  ligar(btnRenegociar, [this] { btnRenegociarClick(); });
  ligar(btnSair, [this] { close(); });
  connect(rgContas, &TRadioGroupEx::Change, this, [this] { Proteger([this] { rgContasClick(); }); });
  connect(actMarcar, &QAction::triggered, this, [this] { Proteger([this] { Marcar(1); }); });
  connect(actDesmarcar, &QAction::triggered, this, [this] { Proteger([this] { Marcar(0); }); });
  connect(cbEntrada, &QComboBox::currentIndexChanged, this, [this] { Proteger([this] { cbEntradaChange(); }); });
  // The flag is up when the count is being set by code that handles the intervals itself;
  // otherwise a new count rewrites them.
  connect(seQtdeParcelas, &QSpinBox::valueChanged, this, [this] {
    if (!fMudandoQtde)
      Proteger([this] { seQtdeParcelasPropertiesChange(); });
  });
  connect(edtInterParcelas, &QLineEdit::editingFinished, this, [this] { Proteger([this] { edtInterParcelasExit(); }); });
  // editingFinished comes with Enter or on leaving the field, not at each digit. CalcularPlano
  // writes into some of these fields again, but setText does not emit this signal, so there is no
  // loop.
  for (QLineEdit *ed : {edtvEntrada, edtvDesconto, edtvAcrescimo, edtpJuros})
    connect(ed, &QLineEdit::editingFinished, this, [this] { Proteger([this] { CalcularPlano(); }); });
  for (QDateEdit *d : {dtpInicio, dtpFim})
    connect(d, &QDateEdit::dateChanged, this, [this] {
      if (fCriado)
        Proteger([this] { CarregarContas(); });
    });
}

// Only index 1 means payable; any other index counts as receivable.
TTipoConta TfrmRenegociacao::Tipo() const
{
  return rgContas->ItemIndex() == 1 ? TTipoConta::tcDebito : TTipoConta::tcCredito;
}

// Returns nothing, so that the checks can use "return Avisar(...)" to warn and stop. The focus
// moves only if a widget is given.
void TfrmRenegociacao::Avisar(const QString &texto, QWidget *foco)
{
  Mensagem(texto, windowTitle(), MB_ICONINFORMATION);
  if (foco)
    foco->setFocus();
}

// The cash accounts on offer depend on the type, credit or debit, so the list is rebuilt and the
// former choice dropped. The person stays selected, and the accounts of the new type are loaded
// for the same person.
void TfrmRenegociacao::rgContasClick()
{
  const bool receber = Tipo() == TTipoConta::tcCredito;
  lblCliente->setText(receber ? QStringLiteral("Cliente") : QStringLiteral("Fornecedor"));
  cbContasCaixa->clear();
  cbContasCaixa->addItems(GetListaContasCaixa(receber ? QStringLiteral("C") : QStringLiteral("D"), 2, fConexao));
  cbContasCaixa->setCurrentIndex(-1);
  EncerrarLeitura(fConexao);
  if (!fIdPessoa.isEmpty())
    CarregarContas();
}

// Chooses the person whose accounts are renegotiated; the type decides whether customers or
// suppliers are listed. Cancelling keeps the former person and accounts.
void TfrmRenegociacao::btnClienteClick()
{
  const bool receber = Tipo() == TTipoConta::tcCredito;
  TlstAuxiliar lista(this, false);
  lista.setWindowTitle(QStringLiteral("Lista auxiliar de Clientes"));
  lista.zrqAuxiliar->SetSQL(
      QStringLiteral("SELECT p.idPessoa AS ID, p.razaoSocial AS RazaoSocial, p.nomeFantasia AS NomeFantasia, "
                     "p.cpfCnpj AS `CPF/CNPJ`, p.diaVencimento AS `Dia Vencimento`, c.cidade AS Cidade, c.uf AS UF, "
                     "p.bairro AS Bairro, p.logradouro AS Logradouro, p.numero AS Numero, p.complemento AS Complemento, "
                     "p.tel AS Telefone, p.cel AS Celular FROM pessoas p LEFT JOIN cidades c ON c.codCidade = p.codCidade "
                     "WHERE ") +
      (receber ? QStringLiteral("p.tpCliente = 'S'") : QStringLiteral("p.tpFornecedor = 'S'")) +
      QStringLiteral(" AND (p.idPessoa LIKE '%%' OR p.razaoSocial LIKE '%%' OR p.nomeFantasia LIKE '%%' OR "
                     "p.cpfCnpj LIKE '%%' OR c.cidade LIKE '%%' OR c.uf LIKE '%%' OR p.bairro LIKE '%%' OR "
                     "p.logradouro LIKE '%%' OR p.numero LIKE '%%' OR p.complemento LIKE '%%' OR p.tel LIKE '%%' OR "
                     "p.cel LIKE '%%') ORDER BY p.idPessoa"));
  const bool escolhido = lista.exec() == QDialog::Accepted && lista.zrqAuxiliar->Active() && !lista.zrqAuxiliar->IsEmpty();
  if (escolhido) {
    // The three values are copied while the row is still open, before Close below. The due day is
    // kept for TRenegociacao.
    fIdPessoa = lista.zrqAuxiliar->FieldByName(QStringLiteral("ID")).AsString();
    edtCliente->setText(lista.zrqAuxiliar->FieldByName(QStringLiteral("RazaoSocial")).AsString());
    fDiaVencimento = lista.zrqAuxiliar->FieldByName(QStringLiteral("Dia Vencimento")).AsInteger();
  }
  lista.zrqAuxiliar->Close();
  EncerrarLeitura(fConexao);
  if (escolhido)
    CarregarContas();
}

// Replaces the list with the person's open accounts of the current type that fall due in the
// period. No row starts marked, so earlier marks are lost on every load.
void TfrmRenegociacao::CarregarContas()
{
  if (fIdPessoa.isEmpty()) {
    Avisar(QStringLiteral("Selecione um cliente"), btnCliente);
    return;
  }
  QSqlQuery q(fConexao);
  q.prepare(QStringLiteral("SELECT idConta, dtLancamento, dtVencimento, parcela, qtdeParcelas, valor, historico FROM contas "
                           "WHERE status = 'A' AND tipo = ? AND dtVencimento BETWEEN ? AND ? AND idPessoa = ? "
                           "ORDER BY dtVencimento"));
  // The placeholders are filled by position: type, start, end and person, in the order of the SQL.
  q.addBindValue(LetraTipoConta(Tipo()));
  q.addBindValue(QDateTime(dtpInicio->date(), QTime(0, 0)));
  q.addBindValue(QDateTime(dtpFim->date(), QTime(0, 0)));
  q.addBindValue(fIdPessoa);
  // The error text is taken before the reading is ended, and the exception leaves the rows already
  // on screen as they were.
  if (!q.exec()) {
    const QString erro = q.lastError().text();
    EncerrarLeitura(fConexao);
    throw EDatabaseError(erro);
  }
  cdsContas->CreateDataSet();
  Currency debito;
  while (q.next()) {
    cdsContas->Append();
    // Column 5 is the amount, which is left out here and written below as currency through
    // LerMoedaSql instead of as the raw value.
    for (int i = 0; i < 7; ++i)
      if (i != 5)
        cdsContas->Fields(i).SetValue(q.value(i));
    cdsContas->FieldByName(QStringLiteral("valor")).SetAsCurrency(LerMoedaSql(q.value(5)));
    cdsContas->FieldByName(QStringLiteral("Marca")).SetValue(0);
    cdsContas->Post();
    // Adds every listed account, marked or not; the subtotal covers the marked ones only.
    debito += LerMoedaSql(q.value(5));
  }
  EncerrarLeitura(fConexao);
  cdsContas->First();
  edtDebitoTotal->setText(DuasCasas(debito));
  // With all marks at 0 this puts the subtotal back to 0,00, and renegotiating is refused until a
  // row is marked.
  SomarMarcadas();
}

// Sets the mark of the current record, 1 or 0. The sum must be redone before the plan, because
// CalcularPlano starts from fPlano.Subtotal.
void TfrmRenegociacao::Marcar(int valor)
{
  if (cdsContas->IsEmpty())
    return;
  cdsContas->Edit();
  cdsContas->FieldByName(QStringLiteral("Marca")).SetValue(valor);
  cdsContas->Post();
  SomarMarcadas();
  CalcularPlano();
}

// Reads the rows by index and so does not move the current record, which the operator is still
// marking from. With 100,00, 50,00 and 25,00 listed and the first and third marked, the subtotal
// is 125,00.
void TfrmRenegociacao::SomarMarcadas()
{
  Currency soma;
  const int marca = cdsContas->FieldByName(QStringLiteral("Marca")).Index();
  const int valor = cdsContas->FieldByName(QStringLiteral("valor")).Index();
  for (int i = 0; i < cdsContas->RecordCount(); ++i)
    if (cdsContas->ValueAt(i, marca).toInt() == 1)
      soma += LerMoedaSql(cdsContas->ValueAt(i, valor));
  fPlano.Subtotal = soma;
  edtSubtotal->setText(DuasCasas(soma));
}

// Copies the typed values into fPlano, lets it calculate, and writes the results back to the
// fields.
void TfrmRenegociacao::CalcularPlano()
{
  // With nothing marked there is no amount to build a plan on, so the fields are left as they are.
  if (fPlano.Subtotal <= Currency())
    return;
  fPlano.Juros = TextoParaValor(edtpJuros->text());
  fPlano.Entrada = TextoParaValor(edtvEntrada->text());
  fPlano.Desconto = TextoParaValor(edtvDesconto->text());
  fPlano.Acrescimo = TextoParaValor(edtvAcrescimo->text());
  fPlano.Quantidade = seQtdeParcelas->value();
  // An empty choice, as LimparCampos leaves it, counts as no down payment.
  fPlano.ComEntrada = cbEntrada->currentText() == u"SIM";
  fPlano.Calcular();
  // The down payment and the discount are inputs too, but are rewritten with the values the plan
  // holds after Calcular.
  edtvEntrada->setText(DuasCasas(fPlano.Entrada));
  edtvDesconto->setText(DuasCasas(fPlano.Desconto));
  edtpEnttrada->setText(DuasCasas(fPlano.PEntrada));
  edtpDesconto->setText(DuasCasas(fPlano.PDesconto));
  edtpAcrescimo->setText(DuasCasas(fPlano.PAcrescimo));
  // Shown with three decimals, unlike the other amounts; the renegotiation takes the value from
  // fPlano, not from this text.
  edtValParcela->setText(FormatarValor(fPlano.Parcela, ffFixed, 3));
  edtTotalGeral->setText(DuasCasas(fPlano.Montante));
}

// Only enables or disables the two fields of the down payment. The plan takes in the new choice at
// the next CalcularPlano, which btnRenegociarClick runs before its checks.
void TfrmRenegociacao::cbEntradaChange()
{
  const bool sim = cbEntrada->currentText() == u"SIM";
  cbTipoPgEnt->setEnabled(sim);
  edtvEntrada->setEnabled(sim);
}

// Proposes an interval of 30 for each instalment: a count of 3 gives 30\30\30, and 0 leaves the
// text empty. Intervals typed before are overwritten.
void TfrmRenegociacao::seQtdeParcelasPropertiesChange()
{
  QStringList trintas;
  for (int i = 0; i < seQtdeParcelas->value(); ++i)
    trintas << QStringLiteral("30");
  edtInterParcelas->setText(trintas.join(u'\\'));
  if (cbEntrada->currentText() != u"SIM") {
    // Without a down payment the amount is cleared before CalcularPlano reads it, so an old value
    // does not enter the plan.
    edtvEntrada->setText(QStringLiteral("0,00"));
    edtvEntrada->setEnabled(false);
  } else {
    edtvEntrada->setEnabled(true);
  }
  CalcularPlano();
}

void TfrmRenegociacao::edtInterParcelasExit()
{
  QString texto = edtInterParcelas->text();
  if (texto.isEmpty())
    return;
  if (texto.endsWith(u'\\'))
    texto.chop(1);
  if (texto.startsWith(u'\\'))
    texto.remove(0, 1);
  const int barras = int(texto.count(u'\\'));
  int quantidade = 0;
  if (barras > 0)
    quantidade = barras + 1;
  else if (texto.toInt() > 0)
    quantidade = 1;
  // setValue emits valueChanged at once, and that handler would replace the typed intervals by a
  // row of 30s. Since it is held back, the plan is recalculated here instead.
  fMudandoQtde = true;
  seQtdeParcelas->setValue(quantidade);
  fMudandoQtde = false;
  CalcularPlano();
}

// Checks the choices in order, stopping at the first one missing with the focus on its field, then
// the cash box and the confirmation. Nothing is renegotiated before r.Renegociar().
void TfrmRenegociacao::btnRenegociarClick()
{
  // A field still being typed in counts as left.
  CalcularPlano();
  if (fIdPessoa.isEmpty())
    return Avisar(QStringLiteral("Selecione um cliente."), btnCliente);
  if (fPlano.Subtotal <= Currency())
    return Avisar(QStringLiteral("Selecione pelo menos um conta."), dbgContas);
  if (cbCaixa->currentIndex() < 0)
    return Avisar(QStringLiteral("Selecione um caixa."), cbCaixa);
  if (cbContasCaixa->currentIndex() < 0)
    return Avisar(QStringLiteral("Selecione um conta caixa."), cbContasCaixa);
  // A plan needs at least one of the two: a down payment, or one or more instalments.
  if (fPlano.Entrada == Currency() && seQtdeParcelas->value() == 0)
    return Avisar(QStringLiteral("A entrada e/ou a quantidade de parcelas deve(m) ser maior que zero."), seQtdeParcelas);
  if (cbTipoPgEnt->currentIndex() < 0)
    return Avisar(QStringLiteral("Informe o tipo de pagamento da entrada"), cbTipoPgEnt);
  if (cbTipoPgPar->currentIndex() < 0)
    return Avisar(QStringLiteral("Informe o tipo de pagamento da parcela"), cbTipoPgPar);
  const int caixa = GetCodigo(cbCaixa->currentText()).toInt();
  // A refused box ends the method here without a message of its own.
  const bool aberto = TControleCaixa::GetInstance(fConexao)->VerificarCaixa(caixa, -1, true);
  EncerrarLeitura(fConexao);
  if (!aberto)
    return;
  if (Mensagem(QStringLiteral("Deseja renegociar as contas marcadas?"), windowTitle(), MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;

  // The screen can open on the default connection without a data module, but TRenegociacao needs
  // its zqComissoes, so the absence is caught before the pointer is used.
  if (!TDM1::Instancia())
    throw Exception(QStringLiteral("TfrmRenegociacao: o módulo de dados não foi criado."));
  TRenegociacao r(fConexao, *TDM1::Instancia()->zqComissoes);
  r.SetTipo(Tipo());
  r.SetIdPessoa(fIdPessoa.toInt());
  r.SetDiaVencimento(fDiaVencimento);
  // Collects the ids of the marked rows by index, the same rows that SomarMarcadas added up.
  QList<qint64> marcadas;
  const int marca = cdsContas->FieldByName(QStringLiteral("Marca")).Index();
  const int id = cdsContas->FieldByName(QStringLiteral("idConta")).Index();
  for (int i = 0; i < cdsContas->RecordCount(); ++i)
    if (cdsContas->ValueAt(i, marca).toInt() == 1)
      marcadas << cdsContas->ValueAt(i, id).toLongLong();
  r.SetMarcadas(marcadas);
  // The amounts come from fPlano rather than from the formatted texts, so the rounding of the
  // instalment shown on screen does not enter.
  r.SetEntrada(fPlano.Entrada);
  r.SetParcela(fPlano.Parcela);
  r.SetMontante(fPlano.Montante);
  r.SetQtdeParcelas(seQtdeParcelas->value());
  r.SetIntervalos(edtInterParcelas->text());
  r.SetCodTipoPgEnt(GetCodigo(cbTipoPgEnt->currentText()));
  r.SetCodTipoPgPar(GetCodigo(cbTipoPgPar->currentText()));
  r.SetCodContasCaixa(GetCodigo(cbContasCaixa->currentText()));
  r.SetIdCaixa(caixa);
  r.SetIdOperador(IdOperadorLogado.toInt());
  // Caught here so that the method returns before LimparCampos: after a failure the marks and the
  // typed plan are still there for another try.
  try {
    r.Renegociar();
  } catch (const std::exception &e) {
    Mensagem(ExceptionMessage(e), windowTitle(), MB_ICONERROR);
    return;
  }
  // r ends with this method, so its resulting accounts are kept in the form.
  fContas = r.Contas();
  Mensagem(QStringLiteral("Contas Renegociadas com Sucesso!"), windowTitle(), MB_ICONINFORMATION);
  // Clears before reloading: CarregarContas then brings the list, the debt and the subtotal up to
  // date for the same person, who stays selected, as does the cash box.
  LimparCampos();
  CarregarContas();
}

// Returns the plan fields to their empty state. The debt and the subtotal are left to
// CarregarContas, which follows.
void TfrmRenegociacao::LimparCampos()
{
  // Clearing cbEntrada, when it had a choice, fires cbEntradaChange, which disables the down
  // payment fields until SIM is chosen again.
  for (QComboBox *cb : {cbTipoPgEnt, cbTipoPgPar, cbContasCaixa, cbEntrada})
    cb->setCurrentIndex(-1);
  for (QLineEdit *ed : {edtpJuros, edtvEntrada, edtpEnttrada, edtvDesconto, edtpDesconto, edtvAcrescimo, edtpAcrescimo,
                        edtValParcela, edtTotalGeral})
    ed->setText(QStringLiteral("0,00"));
  // Without the flag, a count going back to 0 would run its handler and recalculate the plan
  // halfway through the clearing.
  fMudandoQtde = true;
  seQtdeParcelas->setValue(0);
  fMudandoQtde = false;
  edtInterParcelas->clear();
  edtvEntrada->setEnabled(false);
  // Also sets the subtotal back, so CalcularPlano does nothing until accounts are marked again.
  fPlano = TPlanoRenegociacao();
}

// The space bar on the grid flips the mark of the current record. The key is consumed even with an
// empty list, so the grid never acts on it; all other events go to the base class.
bool TfrmRenegociacao::eventFilter(QObject *objeto, QEvent *evento)
{
  if (objeto == dbgContas && evento->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent *>(evento)->key() == Qt::Key_Space) {
    Proteger([this] {
      if (!cdsContas->IsEmpty())
        Marcar(cdsContas->FieldByName(QStringLiteral("Marca")).AsInteger() == 1 ? 0 : 1);
    });
    return true;
  }
  return TFormTela::eventFilter(objeto, evento);
}

// Escape closes the screen and counts as handled; other keys are passed over.
bool TfrmRenegociacao::FormKeyDown(QKeyEvent *tecla, QWidget *)
{
  if (tecla->key() == Qt::Key_Escape) {
    close();
    return true;
  }
  return false;
}
