/*
 * Searches products as the operator types over the grid and simulates a sale of the selected one
 * under a payment plan. Keys pressed in the grid build the search text, a timer runs the bound
 * query, and Calcular feeds the current row, the boxes and the plan limits to
 * pesquisaproduto::Simular and writes the results back. Leaving an amount box converts between
 * value and percentage, checks the plan limit (a password can lift it) and recalculates. The
 * opener must set fConector before calling Execute, which loads the lists and settings and
 * restores the last search from an object kept on the main window.
 */
#include "registers/screens/UfrmPesquisaProduto.h"

#include "core/Calculo.h"
#include "foundation/Configuracoes.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "foundation/Imagens.h"
#include "foundation/OperadorLogado.h"
#include "core/Texto.h"
#include "platform/ui/MDI.h"
#include "qmc/GerencialQmc.h"
#include "registers/screens/UfrmVisualizarImagem.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {

// Swaps the decimal point for a comma and adds no thousands separator: 1234.5 becomes "1234,50".
QString DuasCasasPesquisa(Currency v) { return v.ToFixed(2).replace(u'.', u','); }

// Empty or unreadable text counts as zero, so a half-typed box doesn't stop the calculation.
Currency NumeroOuZeroPesquisa(const TEditEx *ed) { return pesquisaproduto::LerNumero(ed->text()).value_or(Currency()); }

// Editable boxes get no validator; eventFilter restricts their keys instead, and LerNumero deals
// with whatever text results.
TEditEx *CaixaPesquisa(QWidget *pai, const char *nome, bool leitura = false)
{
  auto *ed = new TEditEx(pai);
  ed->setObjectName(QString::fromLatin1(nome));
  ed->SetReadOnlyEx(leitura);
  if (!leitura)
    ed->setValidator(nullptr);
  return ed;
}

QLabel *RotuloPesquisa(QWidget *pai, const char *nome)
{
  auto *l = new QLabel(pai);
  l->setObjectName(QString::fromLatin1(nome));
  return l;
}

} // namespace

// Builds widgets and connections without touching the database, because the connection arrives
// later, before Execute.
TfrmPesquisaProduto::TfrmPesquisaProduto(QWidget *parent) : TFormTela(parent)
{
  setWindowTitle(QStringLiteral("Pesquisa de Produtos"));
  auto *layout = new QVBoxLayout(this);
  auto *topo = new QHBoxLayout;
  edtConsulta = CaixaPesquisa(this, "edtConsulta", true);
  // This box never takes the focus. Its text is built by TeclaNaGrade from keys pressed while the
  // grid has the focus.
  edtConsulta->setFocusPolicy(Qt::NoFocus);
  cbTabelaPreco = new TComboBoxEx2(this);
  cbTabelaPreco->setObjectName(QStringLiteral("cbTabelaPreco"));
  cbTabelaPreco->SetAutoDrop(false);
  topo->addWidget(new QLabel(QStringLiteral("Pesquisa:"), this));
  topo->addWidget(edtConsulta, 1);
  topo->addWidget(new QLabel(QStringLiteral("Tabela de Preço:"), this));
  topo->addWidget(cbTabelaPreco);
  layout->addLayout(topo);

  // A placeholder without the opener's connection; Execute replaces it.
  qryProdutos = new TDataSet(this);
  qryProdutos->setObjectName(QStringLiteral("qryProdutos"));
  DBGrid1 = new TDBGridEx(this);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid1->SetDataSet(qryProdutos);
  layout->addWidget(DBGrid1, 1);

  auto *meio = new QHBoxLayout;
  auto *dados = new QGridLayout;
  lblProduto = RotuloPesquisa(this, "lblProduto");
  lblPreco = RotuloPesquisa(this, "lblPreco");
  cbPlanoVendas = new TComboBoxEx2(this);
  cbPlanoVendas->setObjectName(QStringLiteral("cbPlanoVendas"));
  cbPlanoVendas->SetAutoDrop(false);
  edtQtde = CaixaPesquisa(this, "edtQtde");
  edtQtde->setText(QStringLiteral("1"));
  lblEntMin = RotuloPesquisa(this, "lblEntMin");
  lblDescMax = RotuloPesquisa(this, "lblDescMax");
  lblAcrescMax = RotuloPesquisa(this, "lblAcrescMax");
  edtEnt = CaixaPesquisa(this, "edtEnt");
  edtpEnt = CaixaPesquisa(this, "edtpEnt");
  edtDesc = CaixaPesquisa(this, "edtDesc");
  edtpDesc = CaixaPesquisa(this, "edtpDesc");
  edtAcresc = CaixaPesquisa(this, "edtAcresc");
  edtpAcresc = CaixaPesquisa(this, "edtpAcresc");
  for (TEditEx *ed : {edtDesc, edtpDesc, edtAcresc, edtpAcresc})
    ed->setText(QStringLiteral("0"));
  lblQParc = RotuloPesquisa(this, "lblQParc");
  lblValParc = RotuloPesquisa(this, "lblValParc");
  lblCustoTotal = new QLabel(QStringLiteral("Custo Total"), this);
  lblCustoTotal->setObjectName(QStringLiteral("lblCustoTotal"));
  edtCustoTotal = CaixaPesquisa(this, "edtCustoTotal", true);
  edtCustoTotal->setText(QStringLiteral("0"));
  edtTotalGeral = CaixaPesquisa(this, "edtTotalGeral", true);
  int l = 0;
  // Adds one grid row with one or two label/widget pairs. The row counter l is captured by
  // reference and also places the cost and total widgets after the last call.
  const auto par = [&](const QString &a, QWidget *wa, const QString &b, QWidget *wb) {
    dados->addWidget(new QLabel(a, this), l, 0);
    dados->addWidget(wa, l, 1);
    if (wb) {
      dados->addWidget(new QLabel(b, this), l, 2);
      dados->addWidget(wb, l, 3);
    }
    ++l;
  };
  par(QStringLiteral("Produto:"), lblProduto, QStringLiteral("Preço:"), lblPreco);
  par(QStringLiteral("Pla. Vendas:"), cbPlanoVendas, QStringLiteral("Qtde:"), edtQtde);
  par(QStringLiteral("Ent. Min%:"), lblEntMin, QStringLiteral("D. Máx.%:"), lblDescMax);
  par(QStringLiteral("A. Máx.%:"), lblAcrescMax, QString(), nullptr);
  par(QStringLiteral("Ent. $:"), edtEnt, QStringLiteral("Ent. %:"), edtpEnt);
  par(QStringLiteral("D. $:"), edtDesc, QStringLiteral("D. %:"), edtpDesc);
  par(QStringLiteral("A. $:"), edtAcresc, QStringLiteral("A. %:"), edtpAcresc);
  par(QStringLiteral("Q. Parc:"), lblQParc, QStringLiteral("Val. Parc:"), lblValParc);
  dados->addWidget(lblCustoTotal, l, 0);
  dados->addWidget(edtCustoTotal, l, 1);
  dados->addWidget(new QLabel(QStringLiteral("Valor Total:"), this), l, 2);
  dados->addWidget(edtTotalGeral, l, 3);
  meio->addLayout(dados, 1);
  auto *foto = new QVBoxLayout;
  Image1 = RotuloPesquisa(this, "Image1");
  Image1->setFixedSize(180, 180);
  Image1->setFrameShape(QFrame::Box);
  Image1->setScaledContents(true);
  cbImagem = new TCheckBoxEx(this);
  cbImagem->setObjectName(QStringLiteral("cbImagem"));
  cbImagem->setText(QStringLiteral("Visualizar Imagem"));
  foto->addWidget(Image1);
  foto->addWidget(cbImagem);
  meio->addLayout(foto);
  layout->addLayout(meio);

  auto *rodape = new QHBoxLayout;
  cbConsulta = new TCheckBoxEx(this);
  cbConsulta->setObjectName(QStringLiteral("cbConsulta"));
  cbConsulta->setText(QStringLiteral("Armazenar Consulta"));
  BtnCancel = new TBotaoTela(QStringLiteral("BtnCancel"), QStringLiteral("Sair"), QStringLiteral("Sair"), this);
  rodape->addWidget(cbConsulta);
  rodape->addStretch();
  rodape->addWidget(BtnCancel);
  layout->addLayout(rodape);

  // Each key restarts this single-shot timer, so the search runs 1.5 s after the last key and not
  // once per letter.
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setSingleShot(true);
  Timer1->setInterval(1500);
  connect(Timer1, &QTimer::timeout, this, [this] { Proteger([this] { Timer1Timer(); }); });

  // fSair must be set before close(), since closeEvent refuses to close an empty grid without it.
  BtnCancel->SetOnClick([this] {
    fSair = true;
    close();
  });
  // The mouse click and Escape in FormKeyDown both end in Click(), so they share the handler set
  // above.
  connect(BtnCancel, &QPushButton::clicked, this, [this] { Proteger([this] { BtnCancel->Click(); }); });
  for (TEditEx *ed : {edtQtde, edtEnt, edtpEnt, edtDesc, edtpDesc, edtAcresc, edtpAcresc})
    ed->installEventFilter(this);
  Image1->installEventFilter(this);
  connect(DBGrid1, &QAbstractItemView::clicked, this, [this] { Proteger([this] { Calcular(); }); });
  connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int coluna) {
    Proteger([this, coluna] {
      if (!qryProdutos->Active() || coluna < 0 || coluna >= qryProdutos->FieldCount())
        return;
      const QString campo = qryProdutos->Fields(coluna).FieldName();
      // Repeated clicks on one header alternate the direction: "Nome", then "Nome:D", then "Nome"
      // again. Another header starts without the suffix.
      const QString ordem = qryProdutos->IndexFieldNames() == campo ? campo + QStringLiteral(":D") : campo;
      qryProdutos->SetIndexFieldNames(ordem);
      if (fMemoria)
        fMemoria->Campo = campo;
      qryProdutos->First();
      Calcular();
    });
  });
  connect(cbPlanoVendas, &QComboBox::currentIndexChanged, this, [this] {
    Proteger([this] {
      // Setting the combo's items and index in Execute also emits this signal; the flag keeps
      // those changes from recalculating halfway through loading.
      if (!fExecutado)
        return;
      // The limits belong to the plan, so a new plan resets the discounts and surcharges and
      // withdraws any unlock given under the old one.
      ZerarDescontos();
      Calcular();
    });
  });
  connect(cbTabelaPreco, &QComboBox::currentIndexChanged, this, [this] {
    Proteger([this] {
      if (!fExecutado)
        return;
      const QVariant codigo = cbTabelaPreco->GetCode();
      // An entry without a positive code, such as "Padrão", selects table 0.
      idTabela = codigo.toInt() > 0 ? codigo.toInt() : 0;
      Timer1Timer();
    });
  });
  // clicked is emitted for the operator's action and not for setChecked, so restoring the box in
  // Execute doesn't write the setting back.
  connect(cbImagem, &QCheckBox::clicked, this, [this](bool marcado) {
    Proteger([this, marcado] {
      Image1->setCursor(marcado ? Qt::PointingHandCursor : Qt::ArrowCursor);
      MostrarImagemProduto();
      SetConfig(QStringLiteral("infoGeral"), QStringLiteral("ImagemPesquisaProduto"), marcado, fConector, true);
    });
  });
  connect(cbConsulta, &QCheckBox::clicked, this, [this](bool marcado) {
    Proteger([this, marcado] {
      // The key joins operator and screen name, so each operator has a separate choice. Execute
      // builds the same key when reading it.
      SetConfig(QStringLiteral("Concultas"), IdOperadorLogado + u'_' + NomeTela(), marcado, fConector, true);
    });
  });
}

TfrmPesquisaProduto::~TfrmPesquisaProduto() = default;

// Derives "Pesquisa_de_Produtos" from the window title. The name is part of a settings key and of
// the search memory's object name, so changing the title disconnects both from what was stored.
QString TfrmPesquisaProduto::NomeTela() const
{
  return RemoverAcentos(windowTitle()).replace(u' ', u'_');
}

// Loads the plans, price tables and settings, then runs the first search. fConector must already
// be set. fExecutado turns true near the end, after the selections that must not trigger handlers.
void TfrmPesquisaProduto::Execute()
{
  FSQL.clear();
  // The connection has to be set before GetTamanhos, which needs it to read the sizes.
  GerencialQmc::SetConnector(fConector);
  LstTamanhos = GerencialQmc::GetTamanhos();

  QStringList planos;
  {
    QSqlQuery q(fConector);
    // A failed query leaves the list empty; the screen still opens, with no plan selected.
    if (q.exec(QStringLiteral("SELECT idPlanoVenda, nome FROM plano_vendas ORDER BY idPlanoVenda")))
      while (q.next())
        planos << u'[' + q.value(0).toString() + QStringLiteral("] ") + q.value(1).toString();
  }
  QStringList tabelas{QStringLiteral("Padrão")};
  {
    QSqlQuery q(fConector);
    if (q.exec(QStringLiteral("SELECT idTabelaPreco, nome FROM tabela_precos WHERE status = 'A' ORDER BY idTabelaPreco")))
      while (q.next())
        tabelas << u'[' + q.value(0).toString() + QStringLiteral("] ") + q.value(1).toString();
  }
  const QString padrao = GetConfig(QStringLiteral("InfoGeral"), QStringLiteral("idPrecoPadraoVenda"), QString(), fConector).toString();
  const bool imagem = GetConfig(QStringLiteral("infoGeral"), QStringLiteral("ImagemPesquisaProduto"), false, fConector).toBool();
  const int mostrarCusto = GetConfig(QStringLiteral("InfoGeral"), QStringLiteral("MostrarPrecoCusto"), 1, fConector).toInt();
  const QString chaveConsulta = IdOperadorLogado + u'_' + NomeTela();
  const bool restaurar = GetConfig(QStringLiteral("Concultas"), chaveConsulta, false, fConector).toBool();

  // The selections made here run no change handler.
  cbPlanoVendas->SetItems(planos);
  cbPlanoVendas->setCurrentIndex(planos.isEmpty() ? -1 : 0);
  cbTabelaPreco->SetItems(tabelas);
  cbTabelaPreco->SetIndexByCode(padrao, 0);
  cbImagem->setChecked(imagem);
  Image1->setCursor(imagem ? Qt::PointingHandCursor : Qt::ArrowCursor);
  // The grid's query works on the connection the opener gave.
  auto *anterior = qryProdutos;
  qryProdutos = new TDataSet(fConector, this);
  qryProdutos->setObjectName(QStringLiteral("qryProdutos"));
  DBGrid1->SetDataSet(qryProdutos);
  // The grid already points to the new dataset here, and the old one is deleted only when control
  // returns to the event loop.
  anterior->deleteLater();
  DBGrid1->setFocus();
  bool ok = false;
  // The setting is text: " 3 " gives table 3, while an empty, non-numeric or negative value gives
  // 0.
  idTabela = padrao.trimmed().toInt(&ok);
  if (!ok || idTabela < 0)
    idTabela = 0;
  // The cost is shown when the setting is 0 and hidden for any other value, including the default
  // of 1 when nothing is stored.
  lblCustoTotal->setVisible(mostrarCusto == 0);
  edtCustoTotal->setVisible(mostrarCusto == 0);
  cbConsulta->setChecked(false);

  // The memory lives on the main window for the program's run.
  QWidget *principal = MDI() ? MDI()->FormPai() : nullptr;
  const QString nomeMemoria = (principal ? principal->objectName() : QString()) + u'_' + NomeTela();
  // Searches the main window's direct children for a memory left by an earlier opening. Without a
  // main window there is no memory, and the code that uses fMemoria tests for that.
  fMemoria = principal ? principal->findChild<TConsulta *>(nomeMemoria, Qt::FindDirectChildrenOnly) : nullptr;
  if (fMemoria && restaurar) {
    edtConsulta->setText(fMemoria->Texto);
    // The order matters: the search opens the dataset, the sort then arranges it, and the record
    // number counts in that sorted order.
    Timer1Timer();
    if (!fMemoria->Campo.isEmpty())
      qryProdutos->SetIndexFieldNames(fMemoria->Campo);
    // The products may have changed since the position was saved, so a number past the end is
    // ignored and the cursor stays where it is.
    if (fMemoria->Posicao > 0 && fMemoria->Posicao <= qryProdutos->RecordCount())
      qryProdutos->SetRecNo(fMemoria->Posicao);
  } else {
    if (!fMemoria && principal) {
      // The main window owns the memory, so it outlives this screen and the next opening finds it
      // by name.
      fMemoria = new TConsulta(principal);
      fMemoria->setObjectName(nomeMemoria);
    }
    Timer1Timer();
  }
  fExecutado = true;
  Calcular();
}

// The SQL depends on the list of sizes, and AplicarBusca binds one parameter per size from the
// same list. Changing the list between the two calls would leave them out of step.
void TfrmPesquisaProduto::MontarConsulta() { FSQL = pesquisaproduto::MontarConsulta(LstTamanhos.get()); }

void TfrmPesquisaProduto::AplicarBusca()
{
  // Remembers the text last searched; FormKeyDown compares it with the box to decide whether Enter
  // must search again.
  sFiltro = edtConsulta->text();
  // Each slot is a bound pattern: the typed text never becomes SQL.
  const QString padrao = pesquisaproduto::PadraoBusca(sFiltro);
  // The dataset is closed before its SQL and parameters change, and reopened once every slot has a
  // value.
  qryProdutos->Close();
  qryProdutos->SetSQLLines(FSQL);
  qryProdutos->SetParam(QStringLiteral("idTabela"), idTabela);
  // Search slots are numbered from 1 and sizes from 0. The size loop also copes with a null list,
  // in which case it binds nothing.
  for (int i = 1; i <= pesquisaproduto::QtdeSlotsBusca; ++i)
    qryProdutos->SetParam(pesquisaproduto::NomeSlotBusca(i), padrao);
  for (qsizetype i = 0; LstTamanhos && i < LstTamanhos->Count(); ++i)
    qryProdutos->SetParam(pesquisaproduto::NomeParametroTamanho(i), LstTamanhos->GetObject(i)->ID());
  qryProdutos->Open();
  if (fMemoria)
    fMemoria->Texto = sFiltro;
}

// Also called directly when a search can't wait, as on Enter or a change of price table. Stopping
// the timer drops a pending timeout, which would repeat the same search.
void TfrmPesquisaProduto::Timer1Timer()
{
  MontarConsulta();
  AplicarBusca();
  Timer1->stop();
  Calcular();
}

// Refreshes the limits of the selected plan. A missing plan or a failed query resets them to their
// defaults, while an exception leaves the previous limits in place.
void TfrmPesquisaProduto::PlanoContas()
{
  try {
    QSqlQuery q(fConector);
    q.prepare(QStringLiteral("SELECT entradaMin, descontoMax, acrescimoMax, intervalo FROM plano_vendas WHERE idPlanoVenda = ?"));
    q.addBindValue(cbPlanoVendas->GetCode());
    if (q.exec() && q.next())
      fPlano = {LerMoedaSql(q.value(0)), LerMoedaSql(q.value(1)), LerMoedaSql(q.value(2)), q.value(3).toString()};
    else
      fPlano = {};
  } catch (const std::exception &) {
  }
}

// Price times quantity, before discount, surcharge or down payment. SairCaixa uses it as the base
// for discount and surcharge percentages; with no current row it is zero.
Currency TfrmPesquisaProduto::BaseAtual() const
{
  if (!qryProdutos->Active() || qryProdutos->IsEmpty())
    return Currency();
  return LerMoedaSql(qryProdutos->FieldByName(QStringLiteral("Preço")).Value()) * NumeroOuZeroPesquisa(edtQtde);
}

// Reads the current row and the boxes, simulates and writes the outcome back. The plan is reread
// on each call, before the row check, so the limits are fresh even when the grid is empty.
void TfrmPesquisaProduto::Calcular()
{
  if (!fConector.isValid())
    return;
  try {
    PlanoContas();
    if (!qryProdutos->Active() || qryProdutos->IsEmpty())
      return;
    lblProduto->setText(qryProdutos->FieldByName(QStringLiteral("Nome")).AsString());
    const Currency preco = LerMoedaSql(qryProdutos->FieldByName(QStringLiteral("Preço")).Value());
    lblPreco->setText(DuasCasasPesquisa(preco));
    pesquisaproduto::TEntradaSimulacao e;
    e.Preco = preco;
    e.Qtde = NumeroOuZeroPesquisa(edtQtde);
    e.Entrada = NumeroOuZeroPesquisa(edtEnt);
    // Discount and surcharge go in as percentages; their value boxes are outputs rewritten below.
    // An amount typed in edtDesc counts because SairCaixa has already converted it to edtpDesc.
    e.PDesconto = NumeroOuZeroPesquisa(edtpDesc);
    e.PAcrescimo = NumeroOuZeroPesquisa(edtpAcresc);
    e.EntradaLiberada = EntradaMenor;
    e.Plano = fPlano;
    const auto r = pesquisaproduto::Simular(e);
    // Without a result the simulated amounts keep their old text, though the product name and
    // price above have already changed.
    if (!r)
      return;
    // Kept for later: SairCaixa and Entradas take the down payment's percentage from this total,
    // so they work with the last successful simulation.
    fTotal = r->Total;
    lblQParc->setText(QString::number(r->Parcelas));
    lblValParc->setText(r->Parcelas <= 0 ? QStringLiteral("0") : DuasCasasPesquisa(r->Parcela));
    lblEntMin->setText(pesquisaproduto::NumeroSimples(fPlano.EntradaMin));
    lblAcrescMax->setText(pesquisaproduto::NumeroSimples(fPlano.AcrescimoMax));
    lblDescMax->setText(pesquisaproduto::NumeroSimples(fPlano.DescontoMax));
    edtEnt->setText(DuasCasasPesquisa(r->Entrada));
    edtpEnt->setText(pesquisaproduto::NumeroSimples(r->PEntrada));
    edtDesc->setText(DuasCasasPesquisa(r->Desconto));
    edtAcresc->setText(DuasCasasPesquisa(r->Acrescimo));
    edtTotalGeral->setText(QStringLiteral("R$ ") + DuasCasasPesquisa(r->Total));
    // The product's cost, as registered.
    edtCustoTotal->setText(QStringLiteral("R$ ") + DuasCasasPesquisa(LerMoedaSql(qryProdutos->FieldByName(QStringLiteral("Custo")).Value())));
  } catch (const std::exception &) {
    // The boxes keep what they had.
  }
}

// Returns the quantity to 1 and the discount and surcharge boxes to 0, and clears the three unlock
// flags so that the next excess asks for the password again. The down payment boxes keep their
// text.
void TfrmPesquisaProduto::ZerarDescontos()
{
  edtQtde->setText(QStringLiteral("1"));
  for (TEditEx *ed : {edtDesc, edtpDesc, edtAcresc, edtpAcresc})
    ed->setText(QStringLiteral("0"));
  DescontoMenor = false;
  AcrescimoMaior = false;
  EntradaMenor = false;
}

// DescontoMenor means that the discount limit has been unlocked. While it is set no further check
// is made, until ZerarDescontos clears it. With a maximum of 10, typing 10 passes and 12 asks for
// the password.
void TfrmPesquisaProduto::Descontos()
{
  if (DescontoMenor)
    return;
  const Currency p = NumeroOuZeroPesquisa(edtpDesc);
  if (p <= fPlano.DescontoMax)
    return;
  const QString senha = InputSenha(windowTitle(), QStringLiteral("O desconto máximo é de ") + pesquisaproduto::NumeroSimples(fPlano.DescontoMax) +
                                                      QStringLiteral("%.") + QStringLiteral(" Desbloquear Desconto?"),
                                   QString());
  if (pesquisaproduto::SenhaConfere(senha, pesquisaproduto::SenhaLiberacao(fConector))) {
    DescontoMenor = true;
  } else {
    Mensagem(QStringLiteral("Senha errada."), windowTitle(), MB_ICONERROR);
    // Puts just the percentage back to the maximum; the Calcular that SairCaixa runs next brings
    // the value box into line.
    edtpDesc->setText(pesquisaproduto::NumeroSimples(fPlano.DescontoMax));
  }
}

// Works as Descontos does, with the plan's surcharge limit and its own flag, so unlocking one
// doesn't unlock the other.
void TfrmPesquisaProduto::Acrescimos()
{
  if (AcrescimoMaior)
    return;
  const Currency p = NumeroOuZeroPesquisa(edtpAcresc);
  if (p <= fPlano.AcrescimoMax)
    return;
  const QString senha = InputSenha(windowTitle(), QStringLiteral("O acréscimo máximo é de ") + pesquisaproduto::NumeroSimples(fPlano.AcrescimoMax) +
                                                      QStringLiteral("%.") + QStringLiteral(" Desbloquear Acréscimo?"),
                                   QString());
  if (pesquisaproduto::SenhaConfere(senha, pesquisaproduto::SenhaLiberacao(fConector))) {
    AcrescimoMaior = true;
  } else {
    Mensagem(QStringLiteral("Senha errada."), windowTitle(), MB_ICONERROR);
    edtpAcresc->setText(pesquisaproduto::NumeroSimples(fPlano.AcrescimoMax));
  }
}

// Guards a minimum where the other two guard a maximum. EntradaMenor also reaches Simular as
// EntradaLiberada, so a granted unlock affects the simulation too.
void TfrmPesquisaProduto::Entradas()
{
  if (EntradaMenor)
    return;
  // Rounds to two places and adds a small tolerance, so that a percentage just under the minimum
  // through rounding doesn't ask for the password.
  const Currency p = NumeroOuZeroPesquisa(edtpEnt).Arredondado(2) + Currency::FromRaw(100);
  if (!(p < fPlano.EntradaMin))
    return;
  const QString senha = InputSenha(windowTitle(), QStringLiteral("A Entrada Mínima é de ") + pesquisaproduto::NumeroSimples(fPlano.EntradaMin) +
                                                      QStringLiteral("%.") + QStringLiteral(" Desbloquear Entrada?"),
                                   QString())
                            .trimmed();
  if (pesquisaproduto::SenhaConfere(senha, pesquisaproduto::SenhaLiberacao(fConector)))
    EntradaMenor = true;
  else if (const auto minimo = pesquisaproduto::ValorDoPercentual(fPlano.EntradaMin, fTotal))
    edtEnt->setText(pesquisaproduto::NumeroSimples(*minimo));
}

// Runs when an amount box loses the focus, in a fixed order: convert the typed box into its
// partner, check the limit, recalculate. The limit checks read the percentage box, so converting
// later would test an old figure. The quantity box matches no branch and just recalculates.
void TfrmPesquisaProduto::SairCaixa(QObject *caixa)
{
  const auto converter = [](TEditEx *origem, TEditEx *destino, Currency base, bool paraPercentual) {
    const auto v = pesquisaproduto::LerNumero(origem->text());
    // Unreadable text leaves the partner box untouched.
    if (!v)
      return;
    const auto r = paraPercentual ? pesquisaproduto::PercentualDoValor(*v, base) : pesquisaproduto::ValorDoPercentual(*v, base);
    if (r)
      destino->setText(pesquisaproduto::NumeroSimples(*r));
  };
  if (caixa == edtDesc || caixa == edtpDesc) {
    converter(qobject_cast<TEditEx *>(caixa), caixa == edtDesc ? edtpDesc : edtDesc, BaseAtual(), caixa == edtDesc);
    Descontos();
  } else if (caixa == edtAcresc || caixa == edtpAcresc) {
    converter(qobject_cast<TEditEx *>(caixa), caixa == edtAcresc ? edtpAcresc : edtAcresc, BaseAtual(), caixa == edtAcresc);
    Acrescimos();
  } else if (caixa == edtEnt || caixa == edtpEnt) {
    // The down payment is measured against the simulated total, while discount and surcharge use
    // price times quantity.
    converter(qobject_cast<TEditEx *>(caixa), caixa == edtEnt ? edtpEnt : edtEnt, fTotal, caixa == edtEnt);
    Entradas();
  }
  Calcular();
}

// Edits the search text on behalf of the grid. Backspace on an empty text changes nothing, and a
// key without a printable character returns before the timer restarts.
void TfrmPesquisaProduto::TeclaNaGrade(QKeyEvent *tecla)
{
  QString texto = edtConsulta->text();
  if (tecla->key() == Qt::Key_Backspace) {
    texto.chop(1);
  } else {
    const QString t = tecla->text();
    if (t.isEmpty() || !t.at(0).isPrint())
      return;
    texto += t;
  }
  edtConsulta->setText(texto);
  Timer1->start();
}

// Returns true when the key is finished with and false to let the focused widget handle it. Escape
// and Enter work anywhere on the screen; the keys after them matter only while the grid has the
// focus.
bool TfrmPesquisaProduto::FormKeyDown(QKeyEvent *tecla, QWidget *foco)
{
  const bool naGrade = foco == DBGrid1 || DBGrid1->isAncestorOf(foco);
  switch (tecla->key()) {
  case Qt::Key_Escape:
    BtnCancel->Click();
    return true;
  case Qt::Key_Return:
  case Qt::Key_Enter:
    if (naGrade) {
      // Enter doesn't wait for the timer: if the text differs from the last search it searches at
      // once, otherwise it just recalculates.
      if (edtConsulta->text() != sFiltro)
        Timer1Timer();
      Calcular();
    } else {
      // Moving the focus to the grid makes the box lose it, and eventFilter then converts and
      // checks the amount through SairCaixa.
      DBGrid1->setFocus();
    }
    return true;
  default:
    break;
  }
  if (!naGrade)
    return false;
  switch (tecla->key()) {
  // Swallowed, so Tab doesn't take the focus out of the grid.
  case Qt::Key_Tab:
  case Qt::Key_Backtab:
    return true;
  case Qt::Key_Left:
  case Qt::Key_Right:
    // Sideways through the columns instead of moving the current column.
    DBGrid1->horizontalScrollBar()->triggerAction(tecla->key() == Qt::Key_Left ? QAbstractSlider::SliderSingleStepSub
                                                                              : QAbstractSlider::SliderSingleStepAdd);
    return true;
  case Qt::Key_Up:
  case Qt::Key_Down:
  case Qt::Key_PageUp:
  case Qt::Key_PageDown:
  case Qt::Key_Home:
  case Qt::Key_End:
    // The grid moves its row after this method returns false. Queuing the calculation lets it run
    // after that move and read the new row instead of the old one.
    QMetaObject::invokeMethod(this, [this] { Proteger([this] { Calcular(); }); }, Qt::QueuedConnection);
    return false;
  default:
    // Backspace needs its own test because its text is not a printable character.
    if (tecla->key() == Qt::Key_Backspace || (!tecla->text().isEmpty() && tecla->text().at(0).isPrint())) {
      TeclaNaGrade(tecla);
      Calcular();
      return true;
    }
    return false;
  }
}

bool TfrmPesquisaProduto::eventFilter(QObject *objeto, QEvent *evento)
{
  // The focus event still goes on to the base class below, so the box finishes its own handling.
  if (evento->type() == QEvent::FocusOut && qobject_cast<TEditEx *>(objeto) && objeto != edtConsulta) {
    Proteger([this, objeto] { SairCaixa(objeto); });
  } else if (evento->type() == QEvent::MouseButtonRelease && objeto == Image1 && cbImagem->isChecked()) {
    const QPixmap foto = Image1->pixmap();
    if (!foto.isNull()) {
      // The viewer is modal and lives on the stack, and it works on a copy of the picture taken
      // above.
      TfrmVisualizarImagem viewer(foto, this);
      viewer.exec();
    }
  } else if (evento->type() == QEvent::KeyPress) {
    // Amount boxes take digits, the comma and Backspace only.
    if (auto *ed = qobject_cast<TEditEx *>(objeto); ed && ed != edtConsulta) {
      const auto *tecla = static_cast<QKeyEvent *>(evento);
      const QString t = tecla->text();
      // Letters and the point are swallowed, so "12.5" typed here becomes "125" and the decimals
      // need the comma. Control characters pass because they aren't printable, which keeps
      // Backspace working.
      if (t.size() == 1 && t.at(0).isPrint() && !t.at(0).isDigit() && t.at(0) != u',')
        return true;
    }
  }
  return TFormTela::eventFilter(objeto, evento);
}

// Clears the picture when the option is off or there is no current row, and also when the product
// has no image, so one product's photo isn't left beside another.
void TfrmPesquisaProduto::MostrarImagemProduto()
{
  if (!cbImagem->isChecked() || !qryProdutos->Active() || qryProdutos->IsEmpty()) {
    Image1->clear();
    return;
  }
  const QImage img = GetImagem(qryProdutos->FieldByName(QStringLiteral("Id. Produto")).AsString(), false, fConector);
  if (img.isNull())
    Image1->clear();
  else
    Image1->setPixmap(QPixmap::fromImage(img));
}

// fSair is set by the "Sair" handler, which Escape also reaches, so closing the window any other
// way is refused while the grid is empty or closed.
void TfrmPesquisaProduto::closeEvent(QCloseEvent *evento)
{
  // Only "Sair" closes a screen whose grid has no rows.
  if (!fSair && (!qryProdutos->Active() || qryProdutos->IsEmpty())) {
    evento->ignore();
    return;
  }
  TFormTela::closeEvent(evento);
}

// Saves the row number for the next opening, where Execute restores it after applying the sort.
void TfrmPesquisaProduto::FormClose()
{
  if (fMemoria && qryProdutos->Active())
    fMemoria->Posicao = qryProdutos->RecNo();
}
