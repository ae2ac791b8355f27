/*
 * Shows the commission entries of one seller up to a closing date, with their totals, and closes
 * the balance into an account payable. The date and the seller drive everything: a change in
 * either runs Atualizar, which reopens the list query and refills fTotais and the total fields.
 * Generating reloads first, checks the choices and the cash box, asks for confirmation and hands
 * the writing to TFechamentoComissao. Printing runs the same list query in a report of its own but
 * takes its totals from the fields on screen. The flag fLigado holds back the reload while code
 * itself changes the date.
 */
#include "reports/finance/screens/UfrmGerarComissao.h"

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
#include "reports/finance/screens/CorLinhaGrade.h"
#include "reports/finance/screens/UrptComissao.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Two decimals for the total fields; BtnPrintClick hands these same texts to the report, so a
// change of format here shows on paper too.
QString NumeroComissao(Currency v) { return FormatarValor(v, ffNumber, 2); }

// Goes to the first of the month and one day back, which copes with month lengths and the turn of
// the year: 15/03/2024 gives 29/02/2024, and 10/01/2025 gives 31/12/2024.
QDate UltimoDiaMesAnterior(const QDate &hoje) { return QDate(hoje.year(), hoje.month(), 1).addDays(-1); }

} // namespace

// Builds the widgets first, then fills the lists under Proteger, and connects the signals last, so
// the values set during creation start no reload.
TfrmGerarComissao::TfrmGerarComissao(QWidget *parent)
    : TFormTela(parent), fConexao(TDM1::Instancia() ? TDM1::Instancia()->FDConnection() : QSqlDatabase::database())
{
  setWindowTitle(QStringLiteral("Gerar Comissão de Vendedor"));
  auto *layout = new QVBoxLayout(this);
  auto *topo = new QHBoxLayout;
  dtpFechamento = new QDateEdit(this);
  dtpFechamento->setObjectName(QStringLiteral("dtpFechamento"));
  btnFechamentos = new TBotaoTela(QStringLiteral("btnFechamentos"), QStringLiteral(". . ."), QString(), this);
  cbVendedor = new QComboBox(this);
  cbVendedor->setObjectName(QStringLiteral("cbVendedor"));
  topo->addWidget(new QLabel(QStringLiteral("Dt. Fechamento*"), this));
  topo->addWidget(dtpFechamento);
  topo->addWidget(btnFechamentos);
  topo->addWidget(new QLabel(QStringLiteral("Vendedor"), this));
  topo->addWidget(cbVendedor, 1);
  layout->addLayout(topo);
  layout->addWidget(new QLabel(QStringLiteral("*   Data de Fechamento das Vendas para Geração de Comissão."), this));

  zqLista = new TDataSet(fConexao, this);
  zqLista->setObjectName(QStringLiteral("zqLista"));
  // BtnPrintClick uses this same SQL, and both places must fill its two parameters, dtHrFim and
  // idVendedor.
  zqLista->SetSQL(TFechamentoComissao::SqlLista());
  const QList<QPair<QString, QString>> legendas{{QStringLiteral("tipo"), QStringLiteral("Tipo")},
                                                {QStringLiteral("dtBase"), QStringLiteral("Dt. Base")},
                                                {QStringLiteral("statusConta"), QStringLiteral("Conta")},
                                                {QStringLiteral("statusComissao"), QStringLiteral("Comissão")},
                                                {QStringLiteral("parcelas"), QStringLiteral("Parcelas")},
                                                {QStringLiteral("vValor"), QStringLiteral("Valor")},
                                                {QStringLiteral("idVenda"), QStringLiteral("ID Venda")},
                                                {QStringLiteral("idconta"), QStringLiteral("ID Conta")},
                                                {QStringLiteral("historico"), QStringLiteral("Histórico")}};
  for (const auto &[campo, legenda] : legendas)
    zqLista->SetFieldDefLabel(campo, legenda);
  // These fields stay in the dataset and are only kept out of the grid; BtnPrintClick later asks
  // for the visibility of codStatusConta.
  for (const char *oculto : {"idVendedor", "idComissao", "codStatusConta", "codStatusComissao"})
    zqLista->SetFieldDefVisible(QString::fromLatin1(oculto), false);
  cxGrid1DBTableView1 = new TDBGridEx(this);
  cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
  cxGrid1DBTableView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  cxGrid1DBTableView1->setSelectionBehavior(QAbstractItemView::SelectRows);
  cxGrid1DBTableView1->SetDataSet(zqLista);
  // "Paga" in the account column in green.
  cxGrid1DBTableView1->setItemDelegate(new TDelegadoCorLinha(
      [](QStyleOptionViewItem &opcao, const QModelIndex &indice) {
        // The test looks at the cell's text and not at its column, so the colour depends on the
        // query returning exactly this word.
        if (indice.data().toString() == u"Paga")
          opcao.palette.setColor(QPalette::Text, QColor(0, 128, 0));
      },
      cxGrid1DBTableView1));
  layout->addWidget(cxGrid1DBTableView1, 1);

  auto *grade = new QGridLayout;
  // Builds a read-only field that starts at zero; Atualizar is what fills it afterwards.
  const auto total = [this](const char *nome) {
    auto *ed = new QLineEdit(QStringLiteral("0,00"), this);
    ed->setObjectName(QString::fromLatin1(nome));
    ed->setReadOnly(true);
    ed->setAlignment(Qt::AlignRight);
    return ed;
  };
  edtAberto = total("edtAberto");
  edtCredito = total("edtCredito");
  edtDebito = total("edtDebito");
  edtSaldo = total("edtSaldo");
  edtGerado = total("edtGerado");
  edtTotal = total("edtTotal");
  const QList<QPair<QString, QLineEdit *>> totais{{QStringLiteral("Aberto"), edtAberto},    {QStringLiteral("Crédito P."), edtCredito},
                                                  {QStringLiteral("Débito P."), edtDebito}, {QStringLiteral("Saldo"), edtSaldo},
                                                  {QStringLiteral("Último Gerado"), edtGerado}, {QStringLiteral("TOTAL"), edtTotal}};
  // Labels go in row 0 and their fields in row 1; the payment fields below use rows 2 and 3 of the
  // same grid.
  for (int i = 0; i < totais.size(); ++i) {
    grade->addWidget(new QLabel(totais[i].first, this), 0, i);
    grade->addWidget(totais[i].second, 1, i);
  }
  cbTipoPg = new QComboBox(this);
  cbTipoPg->setObjectName(QStringLiteral("cbTipoPg"));
  cbContaCaixa = new QComboBox(this);
  cbContaCaixa->setObjectName(QStringLiteral("cbContaCaixa"));
  dtpVencimento = new QDateEdit(this);
  dtpVencimento->setObjectName(QStringLiteral("dtpVencimento"));
  cbCaixa = new QComboBox(this);
  cbCaixa->setObjectName(QStringLiteral("cbCaixa"));
  for (QDateEdit *d : {dtpFechamento, dtpVencimento}) {
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  }
  const QList<QPair<QString, QWidget *>> pagamento{{QStringLiteral("Tipo Pgto."), cbTipoPg},
                                                   {QStringLiteral("Conta Caixa"), cbContaCaixa},
                                                   {QStringLiteral("Dt. Vencimento**"), dtpVencimento},
                                                   {QStringLiteral("Caixa"), cbCaixa}};
  for (int i = 0; i < pagamento.size(); ++i) {
    grade->addWidget(new QLabel(pagamento[i].first, this), 2, i);
    grade->addWidget(pagamento[i].second, 3, i);
  }
  layout->addLayout(grade);
  layout->addWidget(new QLabel(QStringLiteral("** Data de Vencimento da Conta a ser Gerada."), this));
  auto *botoes = new QHBoxLayout;
  botoes->addStretch();
  BtnPrint = new TBotaoTela(QStringLiteral("BtnPrint"), QStringLiteral("Imprimir"), QStringLiteral("Imprimir"), this);
  BitBtn1 = new TBotaoTela(QStringLiteral("BitBtn1"), QStringLiteral("Gerar"), QStringLiteral("Gerar comissão para pagamento"), this);
  BtnSair = new TBotaoTela(QStringLiteral("BtnSair"), QStringLiteral("Sair"), QStringLiteral("Sair"), this);
  for (TBotaoTela *b : {BtnPrint, BitBtn1, BtnSair})
    botoes->addWidget(b);
  layout->addLayout(botoes);

  // Creation: a list that cannot be read is told and left empty; the screen still opens.
  dtpFechamento->setDate(UltimoDiaMesAnterior(vz::Today()));
  // Today stands until the saved due date is read at the end of the guarded block, and remains if
  // one of the reads before it throws.
  dtpVencimento->setDate(vz::Today());
  Proteger([this] {
    const QSqlDatabase &con = fConexao;
    cbVendedor->addItems(GetListaCodigoTexto(
        con,
        QStringLiteral("SELECT idPessoa, razaoSocial FROM pessoas WHERE tpVendedor = 'S' OR tpGerente = 'S' OR "
                       "(tpFuncionario = 'S' AND tpTransportador = 'S') OR comissaoVenda > 0 OR comissaoServico > 0 "
                       "ORDER BY idPessoa"),
        QStringLiteral("idPessoa"), QStringLiteral("razaoSocial")));
    // Qt selects the first item when an empty combo box is filled. Going back to -1 makes the
    // operator choose, and the checks in BitBtn1Click rely on a negative index meaning no choice.
    cbVendedor->setCurrentIndex(-1);
    QStringList caixas = GetListaCaixas(IdOperadorLogado, 0, fConexao);
    // The first entry is dropped only when others follow it, so a list with a single entry keeps
    // that one.
    if (caixas.size() > 1)
      caixas.removeFirst();
    cbCaixa->addItems(caixas);
    cbCaixa->setCurrentIndex(-1);
    cbContaCaixa->addItems(GetListaContasCaixa(QStringLiteral("D"), 2, fConexao));
    cbContaCaixa->setCurrentIndex(-1);
    cbTipoPg->addItems(GetListaCodigoTexto(con, QStringLiteral("SELECT * FROM tipo_pg ORDER by codTipoPG"),
                                           QStringLiteral("codTipoPg"), QStringLiteral("descricao")));
    cbTipoPg->setCurrentIndex(-1);
    dtpVencimento->setDate(TFechamentoComissao::VencimentoSalvo(con, vz::Today()));
    EncerrarLeitura(con);
  });
  // The reload handler below tests this flag at each signal; btnFechamentosClick lowers it for a
  // moment while it sets the date.
  fLigado = true;

  // Stores the action in the button and runs it through Click() inside Proteger, so an exception
  // from a handler is dealt with there instead of escaping through Qt's signal delivery.
  const auto ligar = [this](TBotaoTela *b, std::function<void()> f) {
    b->SetOnClick(std::move(f));
    connect(b, &QPushButton::clicked, this, [this, b] { Proteger([b] { b->Click(); }); });
  };
  ligar(BtnPrint, [this] { BtnPrintClick(); });
  ligar(BitBtn1, [this] { BitBtn1Click(); });
  ligar(BtnSair, [this] { close(); });
  ligar(btnFechamentos, [this] { btnFechamentosClick(); });
  const auto atualizar = [this] {
    if (fLigado)
      Proteger([this] { Atualizar(); });
  };
  connect(dtpFechamento, &QDateEdit::dateChanged, this, atualizar);
  connect(dtpVencimento, &QDateEdit::dateChanged, this, atualizar);
  connect(cbVendedor, &QComboBox::currentIndexChanged, this, atualizar);
}

// Takes the code back out of the chosen item's text. No selection gives 0, and so does a code that
// is not a number, since toInt then returns 0.
int TfrmGerarComissao::IdVendedor() const
{
  return cbVendedor->currentIndex() < 0 ? 0 : GetCodigo(cbVendedor->currentText()).toInt();
}

// Returns nothing, so a caller can write "return Recusar(...)" to tell the reason and stop in one
// statement. Without a widget the focus stays where it is.
void TfrmGerarComissao::Recusar(const QString &texto, int icone, QWidget *foco)
{
  Mensagem(texto, windowTitle(), icone);
  if (foco)
    foco->setFocus();
}

// Reloads the rows and the totals for the current date and seller. With no seller chosen it
// returns at once and leaves the grid and the totals untouched.
void TfrmGerarComissao::Atualizar()
{
  if (cbVendedor->currentIndex() < 0)
    return;
  // The query is closed before its parameters change, so that Open runs it again with the new
  // values.
  zqLista->Close();
  zqLista->SetParam(QStringLiteral("dtHrFim"), dtpFechamento->date());
  zqLista->SetParam(QStringLiteral("idVendedor"), IdVendedor());
  // A failure in either read still has to end the reading on the connection; the exception then
  // goes on to the caller, and the total fields keep their former texts.
  try {
    zqLista->Open();
    fTotais = TFechamentoComissao(fConexao).Totais(dtpFechamento->date(), IdVendedor());
  } catch (...) {
    EncerrarLeitura(fConexao);
    throw;
  }
  EncerrarLeitura(fConexao);
  // The grid's columns in the screen's order, whatever the order of the query.
  QHeaderView *cabecalho = cxGrid1DBTableView1->horizontalHeader();
  // Written from last to first: each column found is moved to position 0 and pushes the earlier
  // ones to the right. After the first three the grid starts with idVenda, idconta, historico; at
  // the end tipo comes first and historico last. Since every move shifts the others, visualIndex
  // is asked again each time.
  const char *ordem[] = {"historico", "idconta", "idVenda", "vValor", "parcelas", "statusComissao", "statusConta", "dtBase", "tipo"};
  for (const char *campo : ordem)
    if (const TField *c = zqLista->FindField(QString::fromLatin1(campo)))
      cabecalho->moveSection(cabecalho->visualIndex(c->Index()), 0);
  edtAberto->setText(NumeroComissao(fTotais.Aberto));
  edtCredito->setText(NumeroComissao(fTotais.PendenteCredito));
  edtDebito->setText(NumeroComissao(fTotais.PendenteDebito));
  edtSaldo->setText(NumeroComissao(fTotais.Saldo()));
  edtGerado->setText(NumeroComissao(fTotais.Gerado));
  // The last generated amount plus the current balance: 100,00 generated and a balance of 50,00
  // show 150,00.
  edtTotal->setText(NumeroComissao(fTotais.Gerado + fTotais.Saldo()));
}

// Closes the seller's balance. Each check that fails ends the method before anything is generated,
// and the only call that generates is Gerar, after the confirmation.
void TfrmGerarComissao::BitBtn1Click()
{
  if (cbVendedor->currentIndex() < 0)
    return Recusar(QStringLiteral("Selecione um vendedor."), MB_ICONINFORMATION, cbVendedor);
  // Reloads so that the balance tested below comes from the database now and not from an earlier
  // load.
  Atualizar();
  if (cbCaixa->currentIndex() < 0)
    return Recusar(QStringLiteral("Selecione um caixa."), MB_ICONINFORMATION, cbCaixa);
  const int caixa = GetCodigo(cbCaixa->currentText()).toInt();
  // When the box is refused the method just ends, with no message of its own.
  const bool aberto = TControleCaixa::GetInstance(fConexao)->VerificarCaixa(caixa, -1, true);
  EncerrarLeitura(fConexao);
  if (!aberto)
    return;
  // Currency() is zero, so a zero balance is refused as well as a negative one.
  if (fTotais.Saldo() <= Currency())
    return Recusar(QStringLiteral("O Vendedor não tem saldo, portanto a comissão não pode ser gerada!"), MB_ICONERROR);
  if (cbContaCaixa->currentIndex() < 0)
    return Recusar(QStringLiteral("Selecione um plano de contas do caixa."), MB_ICONINFORMATION, cbContaCaixa);
  if (cbTipoPg->currentIndex() < 0)
    return Recusar(QStringLiteral("Selecione uma forma de pagamento."), MB_ICONINFORMATION, cbTipoPg);
  if (Mensagem(QStringLiteral("Deseja lançar a comissão no contas a pagar?"), windowTitle(), MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  TPagamentoComissao p;
  p.IdCaixa = caixa;
  // An operator id that is not a number is recorded as 0.
  bool ok = false;
  p.IdOperador = IdOperadorLogado.toInt(&ok);
  if (!ok)
    p.IdOperador = 0;
  p.CodContasCaixa = GetCodigo(cbContaCaixa->currentText());
  p.CodTipoPg = GetCodigo(cbTipoPg->currentText());
  p.DtVencimento = dtpVencimento->date();
  // No amount is set here: the closing date and the seller are what Gerar receives to find the
  // entries. If it throws, the reload below is skipped and the exception reaches the Proteger
  // around the click.
  TFechamentoComissao(fConexao).Gerar(dtpFechamento->date(), IdVendedor(), p);
  Atualizar();
}

// The report reads the rows again with its own dataset, so it needs the same two parameters as the
// grid. It lives only until this method returns.
void TfrmGerarComissao::BtnPrintClick()
{
  TrptComissao rpt;
  rpt.FSQLBase = TFechamentoComissao::SqlLista();
  rpt.zqMestre.SetParam(QStringLiteral("dtHrFim"), dtpFechamento->date());
  rpt.zqMestre.SetParam(QStringLiteral("idVendedor"), IdVendedor());
  rpt.Modelo.SetFiltro(QStringLiteral("Data de Fechamento: ") + dtpFechamento->date().toString(QStringLiteral("dd/MM/yyyy")) +
                       QStringLiteral(", Vendedor: ") + cbVendedor->currentText());
  // The report's account columns follow the visibility that the constructor gave to
  // codStatusConta.
  rpt.SetColunasConta(zqLista->FieldDefVisible(QStringLiteral("codStatusConta")));
  // The totals are copied as they stand on screen, not calculated again.
  rpt.SetTotais(edtAberto->text(), edtCredito->text(), edtDebito->text(), edtGerado->text(), edtTotal->text());
  rpt.BtnPrint->click();
}

// Lets the operator go back to an earlier closing date. The list has one row for each distinct
// closing moment, newest first.
void TfrmGerarComissao::btnFechamentosClick()
{
  TlstAuxiliar lista(this, false);
  lista.setWindowTitle(QStringLiteral("Lista Auxiliar de Fechamentos"));
  lista.zrqAuxiliar->SetSQL(QStringLiteral(
      "SELECT dtFechamento, CONCAT('Fechamento Dia: ', DATE_FORMAT(dtFechamento, '%d/%m/%Y %H:%i:%s')) AS `Descrição` "
      "FROM comissoes WHERE dtFechamento IS NOT NULL GROUP BY dtFechamento "
      "HAVING `Descrição` LIKE '%%' ORDER BY dtFechamento DESC"));
  lista.SetOcultarCampo(QStringLiteral("dtFechamento"));
  const bool escolhido = lista.exec() == QDialog::Accepted && lista.zrqAuxiliar->Active() && !lista.zrqAuxiliar->IsEmpty();
  // The value is read before the dataset is closed. toDate drops the time, so a closing at
  // 31/05/2024 14:20:00 gives 31/05/2024.
  const QDate data = escolhido ? lista.zrqAuxiliar->FieldByName(QStringLiteral("dtFechamento")).Value().toDate() : QDate();
  lista.zrqAuxiliar->Close();
  EncerrarLeitura(fConexao);
  if (!escolhido)
    return;
  // With the flag down, dateChanged does not reload. The explicit Atualizar below then loads once,
  // also when the chosen date equals the current one and Qt emits no signal.
  fLigado = false;
  dtpFechamento->setDate(data);
  fLigado = true;
  Atualizar();
}

// Escape closes the screen and is reported as handled; any other key is left to the caller.
bool TfrmGerarComissao::FormKeyDown(QKeyEvent *tecla, QWidget *)
{
  if (tecla->key() == Qt::Key_Escape) {
    close();
    return true;
  }
  return false;
}
