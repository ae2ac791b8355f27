/*
 * Sends the card payments of listed coupons to the fiscal validator, one group at a time or in
 * bulk. Showing the dialog sets the period and loads fCupons; grid rows follow its order, so the
 * current row is also the coupon's index. The single path turns a chosen payment group into a
 * line, passes it through TfrmEnviarPagamento, then to the fiscal reply and last to the database,
 * so a cancelled dialog or refused reply stores nothing. The bulk path gathers one set of machine
 * data and hands over the whole list. Button work runs inside Proteger, which turns exceptions
 * into a log entry and a message.
 */
#include "payments/pos/screens/UfrmEnviaVFPe.h"

#include "fiscal/sat/ConfigSAT.h"
#include "fiscal/sat/Sat.h"
#include "core/Clock.h"
#include "foundation/ConfigIni.h"
#include "foundation/ConfigSecoes.h"
#include "foundation/Configuracoes.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/LogErro.h"
#include "core/Numeros.h"
#include "data/dto/TipoPg.h"
#include "foundation/screens/UlstAuxiliar.h"
#include "payments/pos/MaquinetaPOS.h"
#include "payments/pos/screens/UfrmEnviarPagamento.h"
#include "payments/pos/screens/UfrmSelecionaMaquinaPOS.h"
#include "platform/db/ListaSql.h"
#include "platform/ui/DateEditEx.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Reads one key of the "TEF" section as text, with padrao as the fallback. Callers that need a
// number use toInt, which gives 0 for empty or non-numeric text; SelecionarConta treats an id of 0
// as not configured.
QString ConfigTEFVFPe(const QSqlDatabase &conexao, const QString &chave, const QVariant &padrao)
{
  return TextoConfig(GetConfig(QStringLiteral("TEF"), chave, padrao, conexao));
}

} // namespace

// Builds the widgets and their connections without querying the database; the first load waits for
// showEvent. The sat pointer is borrowed and must outlive the dialog.
TfrmEnviaVFPe::TfrmEnviaVFPe(sat::ISat *sat, const QSqlDatabase &conector, QWidget *parent)
    : QDialog(parent), Conector(conector), fSat(sat)
{
  setObjectName(QStringLiteral("frmEnviaVFPe"));
  setWindowTitle(QStringLiteral("Enviar Pagamento Fiscal"));
  auto *lay = new QVBoxLayout(this);
  auto *topo = new QHBoxLayout;
  topo->addWidget(new QLabel(QStringLiteral("Período de:"), this));
  dpInicio = new TDateEditEx(this);
  dpInicio->setObjectName(QStringLiteral("dpInicio"));
  topo->addWidget(dpInicio);
  topo->addWidget(new QLabel(QStringLiteral(" a "), this));
  dpFim = new TDateEditEx(this);
  dpFim->setObjectName(QStringLiteral("dpFim"));
  // The period's end is the end of a day, as at opening.
  dpFim->SetHoraHoje(QTime(23, 59, 59));
  topo->addWidget(dpFim);
  for (TDateEditEx *d : {dpInicio, dpFim}) {
    d->SetExibirHora(true);
    d->SetBotaoHoje(true);
  }
  topo->addWidget(new QLabel(QStringLiteral("Cliente"), this));
  edtNomePessoa = new QLineEdit(QStringLiteral("TODOS"), this);
  edtNomePessoa->setObjectName(QStringLiteral("edtNomePessoa"));
  edtNomePessoa->setReadOnly(true);
  topo->addWidget(edtNomePessoa, 1);
  btnSolicitante = new QPushButton(QStringLiteral(". . ."), this);
  btnSolicitante->setObjectName(QStringLiteral("btnSolicitante"));
  topo->addWidget(btnSolicitante);
  lay->addLayout(topo);

  DBGridEx1 = new QTableWidget(0, 7, this);
  DBGridEx1->setObjectName(QStringLiteral("DBGridEx1"));
  // AtualizarLista fills its cells in this same order, so a column added or moved here must change
  // there too, along with the count of 7.
  DBGridEx1->setHorizontalHeaderLabels({QStringLiteral("idMovimentacao"), QStringLiteral("dtEmissao"),
                                        QStringLiteral("Hr Emissão"), QStringLiteral("Número"), QStringLiteral("Valor"),
                                        QStringLiteral("Chave"), QStringLiteral("Cliente")});
  DBGridEx1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGridEx1->setSelectionBehavior(QAbstractItemView::SelectRows);
  // One whole row at a time, so that the current row names a single coupon for SelecionarConta.
  DBGridEx1->setSelectionMode(QAbstractItemView::SingleSelection);
  DBGridEx1->setAlternatingRowColors(true);
  DBGridEx1->verticalHeader()->hide();
  lay->addWidget(DBGridEx1, 1);

  auto *botoes = new QHBoxLayout;
  btnEmitirTodos = new QPushButton(QStringLiteral("Transmitir Todos"), this);
  btnEmitirTodos->setObjectName(QStringLiteral("btnEmitirTodos"));
  BtnOk = new QPushButton(QStringLiteral("OK"), this);
  BtnOk->setObjectName(QStringLiteral("BtnOk"));
  BtnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
  BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
  botoes->addWidget(btnEmitirTodos);
  botoes->addStretch();
  // With autoDefault on, Enter would press whichever of these buttons has the focus. Off, the key
  // travels up to keyPressEvent, which sends it to OK.
  for (QPushButton *b : {btnEmitirTodos, BtnOk, BtnCancelar})
    b->setAutoDefault(false);
  botoes->addWidget(BtnOk);
  botoes->addWidget(BtnCancelar);
  lay->addLayout(botoes);
  resize(900, 500);

  connect(btnEmitirTodos, &QPushButton::clicked, this, [this] { Proteger([this] { btnEmitirTodosClick(); }); });
  connect(BtnOk, &QPushButton::clicked, this, [this] { Proteger([this] { BtnOkClick(); }); });
  connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnSolicitante, &QPushButton::clicked, this, [this] { Proteger([this] { btnSolicitanteClick(); }); });
  // The visibility test keeps date changes made before the dialog is shown from querying the
  // database.
  for (TDateEditEx *d : {dpInicio, dpFim})
    connect(d, &TDateEditEx::Change, this, [this] {
      // A date half typed waits for the rest.
      if (isVisible() && dpInicio->Date().isValid() && dpFim->Date().isValid())
        Proteger([this] { AtualizarLista(); });
    });
}

// Runs f and stops its exceptions here, because Qt does not support exceptions leaving a slot. It
// catches what derives from std::exception, and does not undo what f did before the throw.
void TfrmEnviaVFPe::Proteger(const std::function<void()> &f)
{
  try
  {
    f();
  }
  catch (const std::exception &e)
  {
    GravarLogErro(ExceptionMessage(e), false);
    MensagemDoLog(ExceptionMessage(e), windowTitle(), MB_OK | MB_ICONERROR);
  }
}

// Each show event resets the period to the current month so far, so edited dates do not survive a
// new showing. On 17 March it runs from 1 March 00:00:00 to 17 March 23:59:59, which takes in
// coupons issued later the same day.
void TfrmEnviaVFPe::showEvent(QShowEvent *e)
{
  QDialog::showEvent(e);
  const QDate hoje = vz::Today();
  dpInicio->SetDate(QDateTime(QDate(hoje.year(), hoje.month(), 1), QTime(0, 0)));
  dpFim->SetDate(QDateTime(hoje, QTime(23, 59, 59)));
  Proteger([this] { AtualizarLista(); });
}

// Reloads fCupons for the period and redraws the grid from it. Row i must stay fCupons.at(i),
// since SelecionarConta and BtnOkClick index the list with the current row; sorting the grid on
// its own would pick the wrong coupon. If the query throws, the old list and the old rows remain
// and still match.
void TfrmEnviaVFPe::AtualizarLista()
{
  fCupons = sat::ListarCuponsVFPe(Conector, dpInicio->Date(), dpFim->Date());
  DBGridEx1->setRowCount(int(fCupons.size()));
  for (int i = 0; i < fCupons.size(); ++i)
  {
    const sat::TCupomVFPe &c = fCupons.at(i);
    const QStringList celulas{QString::number(c.IdMovimentacao), c.DtEmissao.toString(QStringLiteral("dd/MM/yyyy")),
                              c.HrEmissao.toString(QStringLiteral("HH:mm:ss")), c.Numero,
                              FormatarValor(c.Valor, ffNumber, 2), c.Chave, c.Cliente};
    for (int col = 0; col < celulas.size(); ++col)
      DBGridEx1->setItem(i, col, new QTableWidgetItem(celulas.at(col)));
  }
  // A selected first row lets OK work without a click in the grid.
  if (!fCupons.isEmpty())
    DBGridEx1->selectRow(0);
}

void TfrmEnviaVFPe::btnSolicitanteClick()
{
  TlstAuxiliar lista(this, Conector);
  lista.setWindowTitle(QStringLiteral("Lista auxiliar de Clientes"));
  // The LEFT JOIN keeps customers who have no matching city. The aliases serve as field names as
  // well: `Razão Social` is read back below by that exact text.
  lista.zrqAuxiliar->SetSQL(QStringLiteral(
      "SELECT p.idPessoa AS ID, p.razaoSocial AS `Razão Social`, p.cpfCnpj AS `CPF / CNPJ`, p.rgIe AS `RG / IE`, "
      "c.uf AS UF, c.cidade AS Cidade, p.bairro AS Bairro, p.logradouro AS Logradouro, p.numero AS `Número`, "
      "p.complemento AS Complemento, p.cep AS CEP, p.tel AS Telefone, p.email AS `e-mail` "
      "FROM pessoas p LEFT JOIN cidades c ON c.codCidade = p.codCidade "
      "WHERE p.tpCliente = 'S' AND (p.idPessoa LIKE '%%' OR p.razaoSocial LIKE '%%' OR p.cpfCnpj LIKE '%%' "
      "OR p.rgIe LIKE '%%' OR c.uf LIKE '%%' OR c.cidade LIKE '%%' OR p.bairro LIKE '%%' OR p.logradouro LIKE '%%' "
      "OR p.numero LIKE '%%' OR p.complemento LIKE '%%' OR p.cep LIKE '%%' OR p.tel LIKE '%%' OR p.email LIKE '%%') "
      "ORDER BY p.razaoSocial"));
  // The list can be accepted with no row in it, so the field is read only from an open, non-empty
  // query.
  if (lista.exec() == QDialog::Accepted && lista.zrqAuxiliar->Active() && !lista.zrqAuxiliar->IsEmpty())
  {
    edtNomePessoa->setText(lista.zrqAuxiliar->FieldByName(QStringLiteral("Razão Social")).AsString());
    AtualizarLista();
  }
}

// Lets the operator pick one payment group of the current coupon and turns it into FormaPgto. The
// result is an index into contas, which comes either from the EscolherConta hook or from matching
// the lookup's row to that list. No current row, a cancelled lookup or a row without a match
// returns false.
bool TfrmEnviaVFPe::SelecionarConta()
{
  const int linha = DBGridEx1->currentRow();
  if (linha < 0 || linha >= fCupons.size())
    return false;
  const QList<sat::TContaVFPe> contas = sat::ContasVFPe(Conector, fCupons.at(linha).IdMovimentacao, false);
  // Stays -1 unless a group is chosen; the range check further down then ends the selection.
  int escolha = -1;
  if (EscolherConta)
    escolha = EscolherConta(contas);
  else
  {
    TlstAuxiliar lista(this, Conector);
    lista.setWindowTitle(QStringLiteral("Lista auxiliar de Contas"));
    QVariantMap cartoes;
    // EmLista gives the text for the IN clause and fills cartoes with the values to bind, so both
    // must go to the same query.
    const QString emCartoes = EmLista(QStringLiteral("vzCartao"), DtoTipoPg::CodigosCartao(), cartoes);
    // Grouping by payment type, number of instalments and NSU shows one row per card operation:
    // three instalments of 50.00 under one NSU become a single row of 150.00. MIN(c.idConta) gives
    // the row a key to find it again in contas.
    lista.zrqAuxiliar->SetSQL(
        QStringLiteral("SELECT c.codTipoPg AS `Cód. PG`, t.descricao AS `Descrição`, c.parcela AS Parcela, "
                       "c.qtdeParcelas AS `Qtde. Parcelas`, SUM(c.valor) AS Valor, c.NumeroControle AS NSU, "
                       "c.DonoCartao AS `Dono Cartão`, MIN(c.idConta) AS idPrimeiraConta "
                       "FROM contas c JOIN tipo_pg t ON t.codTipoPg = c.codTipoPg "
                       "WHERE c.IdFila IS NULL AND c.tipo = 'C' AND t.tPag IN ") +
        emCartoes +
        QStringLiteral(" AND c.tpOrigem = 'MOV' AND c.idOrigem = :vzMovimentacao "
                       "AND (c.codTipoPg LIKE '%%' OR t.descricao LIKE '%%' OR c.NumeroControle LIKE '%%') "
                       "GROUP BY c.codTipoPg, c.qtdeParcelas, c.NumeroControle ORDER BY MIN(c.idConta)"));
    lista.zrqAuxiliar->SetParam(QStringLiteral("vzMovimentacao"), fCupons.at(linha).IdMovimentacao);
    for (auto c = cartoes.cbegin(); c != cartoes.cend(); ++c)
      lista.zrqAuxiliar->SetParam(c.key(), c.value());
    // The key column is needed for the match below but means nothing to the operator.
    lista.SetOcultarCampo(QStringLiteral("idPrimeiraConta"));
    if (lista.exec() == QDialog::Accepted && lista.zrqAuxiliar->Active() && !lista.zrqAuxiliar->IsEmpty())
    {
      // A group in contas is recognised by the first id of its comma-separated IdContas. With
      // IdContas "41,42,43" the section is "41", which matches a lookup row whose idPrimeiraConta
      // is 41.
      const QString primeira = lista.zrqAuxiliar->FieldByName(QStringLiteral("idPrimeiraConta")).AsString();
      for (int i = 0; i < contas.size(); ++i)
        if (contas.at(i).IdContas.section(QLatin1Char(','), 0, 0) == primeira)
          escolha = i;
    }
  }
  if (escolha < 0 || escolha >= contas.size())
    return false;
  const int idMaquinetaTef = ConfigTEFVFPe(Conector, QStringLiteral("IdMaquinetaTef"), 0).toInt();
  // The TEF machine id is just the line's starting value; with TEF off, the payment dialog
  // replaces it with the id of the chosen POS machine.
  FormaPgto = sat::LinhaDaConta(contas.at(escolha), idMaquinetaTef);
  if (TConfigIni::GetInstance()->TEF()->AtivarTEF() && FormaPgto->IdMaquineta() <= 0)
    Mensagem(QStringLiteral("Informe a ID da maquineta TEF em: Manutenção > Configurações > TEF"), windowTitle(),
             MB_OK | MB_ICONWARNING);
  else
    LstFormaPgto << FormaPgto.get();
  return true;
}

// Handles one payment group from choice to storage. The configuration checks come first, so the
// operator does not type card data for a request that cannot be sent.
void TfrmEnviaVFPe::BtnOkClick()
{
  LstFormaPgto.clear();
  FormaPgto.reset();
  // Clears the line on every way out, exceptions included. The pointers go before the object they
  // refer to. Being declared before dlg, this guard is destroyed after it, so dlg.fFormaPgto stays
  // valid for the dialog's whole life.
  struct Limpar
  {
    TfrmEnviaVFPe *f;
    ~Limpar()
    {
      f->LstFormaPgto.clear();
      f->FormaPgto.reset();
    }
  } limpar{this};
  if (fCupons.isEmpty())
  {
    Mensagem(QStringLiteral("Não há CFe/NFCe para Envio de Pagamento Fiscal."), windowTitle(), MB_OK | MB_ICONINFORMATION);
    return;
  }
  sat::config::TSatConfig &cfg = sat::TConfigSATBlo::GetInstance()->fSat;
  if (cfg.EquipamentoSAT() == 0)
  {
    Mensagem(QStringLiteral("Selecione o equipamento SAT em configurações"), windowTitle(), MB_OK | MB_ICONWARNING);
    return;
  }
  if (cfg.ChaveAcessoValidador().isEmpty())
  {
    Mensagem(QStringLiteral("Informe a Chave de Acesso do Validador nas Configurações"), windowTitle(), MB_OK | MB_ICONWARNING);
    return;
  }
  if (!SelecionarConta())
    return;
  // A copy, so the coupon does not depend on fCupons while the payment dialog is open.
  const sat::TCupomVFPe cupom = fCupons.at(DBGridEx1->currentRow());
  TfrmEnviarPagamento dlg(fSat, this, Conector);
  dlg.fFormaPgto = FormaPgto.get();
  // In this mode the dialog does not poll for card data: the operator types it, and OK requires a
  // payment id from the request.
  dlg.fTipoEnvio = TTipoEnvio::teManualContigencia;
  if (dlg.exec() != QDialog::Accepted)
    return;
  // The fiscal reply must succeed before anything is written, so a refused payment is not stored
  // and its group can be tried again.
  if (!sat::ResponderFiscalVFPe(*fSat, cupom, LstFormaPgto))
    return;
  sat::GravarDadosPagamento(Conector, LstFormaPgto);
  AtualizarLista();
}

// Sends the listed coupons with one set of machine data, taken from the TEF settings or from a POS
// machine chosen once. Missing data ends the run with a warning before anything is transmitted.
void TfrmEnviaVFPe::btnEmitirTodosClick()
{
  if (fCupons.isEmpty())
    return;
  sat::config::TSatConfig &cfg = sat::TConfigSATBlo::GetInstance()->fSat;
  if (cfg.EquipamentoSAT() == 0)
  {
    Mensagem(QStringLiteral("Selecione o equipamento SAT em configurações"), windowTitle(), MB_OK | MB_ICONWARNING);
    return;
  }
  if (cfg.ChaveAcessoValidador().isEmpty())
  {
    Mensagem(QStringLiteral("Informe a Chave de Acesso do Validador nas Configurações"), windowTitle(), MB_OK | MB_ICONWARNING);
    return;
  }
  sat::TDadosEnvioVFPe d;
  d.TEF = TConfigIni::GetInstance()->TEF()->AtivarTEF();
  auto aviso = [this](const QString &t) { Mensagem(t, windowTitle(), MB_OK | MB_ICONWARNING); };
  if (d.TEF)
  {
    d.ChaveRequisicao = ConfigTEFVFPe(Conector, QStringLiteral("ChaveRequisicao"), QString());
    // The literal serial stands for the pin pad, which is why this branch has no serial check,
    // unlike the POS branch.
    d.Serial = QStringLiteral("TEF");
    d.CodigoEstabelecimento = ConfigTEFVFPe(Conector, QStringLiteral("CodigoLoja"), QStringLiteral("00000000"));
    d.IdMaquineta = ConfigTEFVFPe(Conector, QStringLiteral("IdMaquinetaTef"), 0).toInt();
    if (d.ChaveRequisicao.isEmpty())
      return aviso(QStringLiteral("Informe a Chave Requisição nas Configurações"));
    if (d.CodigoEstabelecimento.isEmpty())
      return aviso(QStringLiteral("Informe o Código do Estabelecimento nas Configurações"));
  }
  else
  {
    pos::TMaquinetaPOS m;
    // Escolher reports through this flag, and the question about using one acquirer for all
    // coupons is asked only when it is set.
    bool mostrada = false;
    if (!TfrmSelecionaMaquinaPOS::Escolher(Conector, m, &mostrada))
      return aviso(QStringLiteral("Não foi possível selecionar a Maquineta POS."));
    if (mostrada && Mensagem(QStringLiteral("Deseja transmitir todos os cupons para a mesma adquirente?"), windowTitle(),
                             MB_YESNO | MB_ICONQUESTION) != IDYES)
      return;
    if (m.ChaveRequisicao.isEmpty())
      return aviso(QStringLiteral("Informe a Chave Requisição no cadastro da Maquineta POS"));
    if (m.CodigoEstabelecimento.isEmpty())
      return aviso(QStringLiteral("Informe o Código do Estabelecimento no cadastro da Maquineta POS"));
    if (m.Serial.isEmpty())
      return aviso(QStringLiteral("Informe o Serial do POS no cadastro da Maquineta POS"));
    d.ChaveRequisicao = m.ChaveRequisicao;
    d.Serial = m.Serial;
    d.CodigoEstabelecimento = m.CodigoEstabelecimento;
    d.IdMaquineta = m.IdMaquinetaPOS;
    d.Adquirente = m.Adquirente;
  }
  // Declared after the checks, so an early return leaves the grid alone. Once transmission starts,
  // the list is reloaded even if it throws halfway, and coupons already registered do not linger
  // on screen.
  struct Atualizar
  {
    TfrmEnviaVFPe *f;
    ~Atualizar()
    {
      // Destructors are noexcept by default: an exception leaving this one would end the program,
      // so a failed reload is dropped.
      try
      {
        f->AtualizarLista();
      }
      catch (const std::exception &)
      {
      }
    }
  } atualizar{this};
  sat::TransmitirTodosVFPe(Conector, *fSat, fCupons, d);
}

// Enter and Escape go through the buttons' click, so they take the same guarded path as the mouse
// and do not reach QDialog's own handling.
void TfrmEnviaVFPe::keyPressEvent(QKeyEvent *e)
{
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
  {
    BtnOk->click();
    return;
  }
  if (e->key() == Qt::Key_Escape)
  {
    BtnCancelar->click();
    return;
  }
  QDialog::keyPressEvent(e);
}
