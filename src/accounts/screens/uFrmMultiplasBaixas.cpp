/*
 * Lists the chosen accounts with their discount, fine and interest, then settles them in one
 * transaction. Showing the dialog or flipping a charge button rebuilds the in-memory dataset from
 * the database. The settlement takes its amounts from that dataset, so the figures on screen are
 * the ones settled, and it goes back to the table only for the current status of each account.
 * fZerado holds the state of the three charge buttons and drives their captions, their questions
 * and the load. The ids must be set before the dialog is shown, because the load runs in
 * showEvent.
 */
#include "accounts/screens/uFrmMultiplasBaixas.h"

#include "accounts/RegrasContas.h"
#include "accounts/screens/ApoioTelasContas.h"
#include "core/Calculo.h"
#include "core/Clock.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/ItensCodigo.h"
#include "core/Numeros.h"
#include "finance/Baixa.h"
#include "finance/Financeiro.h"
#include "finance/SqlFinanceiro.h"
#include "foundation/OperadorLogado.h"
#include "foundation/screens/BaseTela.h"
#include "payments/ControleCaixa.h"
#include "platform/db/Transacao.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QVBoxLayout>
#include <tuple>

using namespace contas_telas;

namespace {

// Texts of one charge button. The button switches between two states, so captions and questions
// come in pairs chosen by fZerado.
struct TTextosEncargo
{
  const char *nome;
  // zerar and perguntaZerar serve while the charge is applied, calcular and perguntaCalcular while
  // it is zeroed: the caption names what the next click will do.
  QString zerar, calcular, perguntaZerar, perguntaCalcular;
};

// The index is a TEncargo value, so the rows must stay in the order discount, fine, interest.
// There is no range check: i must be 0 to 2.
const TTextosEncargo &TextosEncargo(int i)
{
  // Static, so the returned reference stays valid after the call.
  static const TTextosEncargo textos[3] = {
      {"btnDesconto", QStringLiteral("Zerar Desconto"), QStringLiteral("Calcular Desconto"),
       QStringLiteral("Deseja zerar todos os descontos?"), QStringLiteral("Deseja calcular os descontos?")},
      {"btnMulta", QStringLiteral("Zerar Multa"), QStringLiteral("Calcular Multa"), QStringLiteral("Deseja zerar todos as multas?"),
       QStringLiteral("Deseja calcular as multas?")},
      {"btnJuros", QStringLiteral("Zerar Juros"), QStringLiteral("Calcular Juros"), QStringLiteral("Deseja zerar todos os juros?"),
       QStringLiteral("Deseja calcular os juros?")}};
  return textos[i];
}

// The ids as whole numbers only: the list reaches the statement as bound values.
QList<qint64> IdsDaLista(const QString &ids)
{
  QList<qint64> v;
  // Blank pieces, text that is no number and repeated ids are dropped, and the order is kept: "7,
  // 12,,x,7" gives 7 and 12.
  for (const QString &t : ids.split(u',', Qt::SkipEmptyParts)) {
    bool ok = false;
    const qint64 id = t.trimmed().toLongLong(&ok);
    if (ok && !v.contains(id))
      v << id;
  }
  return v;
}

// Adds a caption and a read-only, right-aligned box to the row. Both belong to pai through Qt
// parenthood; the returned pointer is kept so that CarregarContas can fill in the total.
TEditEx *TotalMultiplas(QWidget *pai, QHBoxLayout *linha, const char *nome, const QString &legenda)
{
  auto *e = new TEditEx(pai);
  e->setObjectName(QString::fromLatin1(nome));
  e->SetReadOnlyEx(true);
  e->setAlignment(Qt::AlignRight);
  linha->addWidget(new QLabel(legenda, pai));
  linha->addWidget(e);
  return e;
}

} // namespace

TfrmMultiplasBaixas::TfrmMultiplasBaixas(QWidget *parent) : TfrmMultiplasBaixas(parent, ConexaoFinanceiro()) {}

// The order of construction matters: the fields are defined before CreateDataSet, and each button
// is stored in its member before its caption is set. The accounts are not loaded here, since the
// ids arrive later.
TfrmMultiplasBaixas::TfrmMultiplasBaixas(QWidget *parent, const QSqlDatabase &conexao) : QDialog(parent), fConexao(conexao)
{
  setObjectName(QStringLiteral("frmMultiplasBaixas"));
  setWindowTitle(QStringLiteral("Multiplas baixas"));
  resize(900, 480);
  auto *raiz = new QVBoxLayout(this);

  fdmContas = new TDataSet(this);
  fdmContas->setObjectName(QStringLiteral("fdmContas"));
  // An empty caption marks a hidden field, labelled with its own name. These four carry the
  // payment types, the account code and the cash box of each row to btnBaixarClick without showing
  // them.
  const QList<std::tuple<const char *, QMetaType::Type, QString>> campos{
      {"idConta", QMetaType::LongLong, QStringLiteral("ID")},
      {"pessoa", QMetaType::QString, QStringLiteral("Pessoa")},
      {"dtVencimento", QMetaType::QDate, QStringLiteral("Dt. Vencimento")},
      {"valor", QMetaType::Double, QStringLiteral("Valor")},
      {"valDesconto", QMetaType::Double, QStringLiteral("Desconto")},
      {"valMulta", QMetaType::Double, QStringLiteral("Multa")},
      {"valJuros", QMetaType::Double, QStringLiteral("Juros")},
      {"ValAPagar", QMetaType::Double, QStringLiteral("A Pagar")},
      {"parcela", QMetaType::QString, QStringLiteral("Parcela")},
      {"historico", QMetaType::QString, QStringLiteral("Histórico")},
      {"codTipoPg", QMetaType::QString, QString()},
      {"codTipoPgLanc", QMetaType::QString, QString()},
      {"codContasCaixa", QMetaType::QString, QString()},
      {"idCaixa", QMetaType::Int, QString()}};
  for (const auto &[nome, tipo, legenda] : campos) {
    const QString n = QString::fromLatin1(nome);
    fdmContas->AddField(n, tipo);
    fdmContas->SetFieldDefLabel(n, legenda.isEmpty() ? n : legenda);
    fdmContas->SetFieldDefVisible(n, !legenda.isEmpty());
  }
  fdmContas->CreateDataSet();
  for (const char *n : {"valor", "valDesconto", "valMulta", "valJuros", "ValAPagar"})
    fdmContas->FieldByName(QString::fromLatin1(n)).SetDisplayFormat(QStringLiteral("0.00"));
  grdContas = new TDBGridEx(this);
  grdContas->setObjectName(QStringLiteral("grdContas"));
  grdContas->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdContas->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdContas->SetDataSet(fdmContas);
  raiz->addWidget(grdContas, 1);

  auto *totais = new QHBoxLayout;
  edtValor = TotalMultiplas(this, totais, "edtValor", QStringLiteral("Valor"));
  edtDesconto = TotalMultiplas(this, totais, "edtDesconto", QStringLiteral("Desconto"));
  edtMulta = TotalMultiplas(this, totais, "edtMulta", QStringLiteral("Multa"));
  edtJuros = TotalMultiplas(this, totais, "edtJuros", QStringLiteral("Juros"));
  edtValPagar = TotalMultiplas(this, totais, "edtValPagar", QStringLiteral("Val. a Pagar"));
  raiz->addLayout(totais);

  auto *opcoes = new QHBoxLayout;
  // Addresses of the member pointers, so that the loop can fill the members. Their order must
  // match TEncargo, because the loop index is cast to it.
  QPushButton **toggles[3] = {&btnDesconto, &btnMulta, &btnJuros};
  for (int i = 0; i < 3; ++i) {
    QPushButton *b = BotaoConta(this, TextosEncargo(i).nome, QString());
    *toggles[i] = b;
    opcoes->addWidget(b);
    // Gives the button its first caption. It reads the member assigned just above, so it cannot
    // come earlier.
    MostrarEstado(TEncargo(i));
    // i is captured by value: the loop variable is gone by the time of the click.
    connect(b, &QPushButton::clicked, this, [this, i] { Proteger([this, i] { Alternar(TEncargo(i)); }); });
  }
  auto *form = new QFormLayout;
  cbTipoPag = ListaConta(form, "cbTipoPag", QStringLiteral("Tipo de Pgto."), {});
  cbCaixa = ListaConta(form, "cbCaixa", QStringLiteral("Caixa"), {});
  dtpPago = new TDateEditEx(this);
  dtpPago->setObjectName(QStringLiteral("dtpPago"));
  form->addRow(QStringLiteral("Dt. Pagamento"), dtpPago);
  opcoes->addLayout(form);
  raiz->addLayout(opcoes);

  btnBaixar = BotaoConta(this, "btnBaixar", QStringLiteral("Baixar"));
  btnCancelar = BotaoConta(this, "btnCancelar", QStringLiteral("Cancelar"));
  LinhaBotoesConta(raiz, {btnBaixar, btnCancelar});
  connect(btnBaixar, &QPushButton::clicked, this, [this] { Proteger([this] { btnBaixarClick(); }); });
  connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
  // An invalid date turns into today once editing finishes, because the load and the settlement
  // both build their date from this field.
  connect(dtpPago, &QLineEdit::editingFinished, this, [this] {
    if (!dtpPago->Date().isValid())
      dtpPago->SetDate(QDateTime(vz::Today(), QTime(0, 0)));
  });

  // The first entry of each list means "keep what the account has". btnBaixarClick recognises it
  // by index 0, so nothing may be inserted before it.
  Proteger([this] {
    cbTipoPag->addItem(QStringLiteral("Forma Pgto. Original"));
    cbTipoPag->addItems(GetListaTiposPg(fConexao));
    cbTipoPag->setCurrentIndex(0);
    cbCaixa->addItem(QStringLiteral("Caixa Original"));
    cbCaixa->addItems(GetListaCaixasOperador(IdOperadorLogado));
    cbCaixa->setCurrentIndex(0);
  });
  // Must be set before the dialog shows, as the first load already computes the charges for this
  // date.
  dtpPago->SetDate(QDateTime(vz::Today(), QTime(0, 0)));
  BloquearComponentes(this, QStringLiteral("TfrmMultiplasBaixas"));
}

void TfrmMultiplasBaixas::Proteger(const std::function<void()> &acao) { ProtegerConta(this, acao); }

// Reloads at every show event, so an id list changed between two showings is picked up.
void TfrmMultiplasBaixas::showEvent(QShowEvent *e)
{
  QDialog::showEvent(e);
  Proteger([this] { CarregarContas(); });
}

// Only a list of two or more loses its first entry: three entries become two, while a single one
// stays, so the operator's only box can still be chosen. With a blank operator id the list is
// returned whole.
QStringList TfrmMultiplasBaixas::GetListaCaixasOperador(const QString &idOperador) const
{
  QStringList caixas = GetListaCaixas(idOperador, 0, fConexao);
  // The operator's boxes come led by their combined entry, which a settlement cannot take.
  if (!idOperador.trimmed().isEmpty() && caixas.size() > 1)
    caixas.removeFirst();
  return caixas;
}

void TfrmMultiplasBaixas::MostrarEstado(TEncargo encargo)
{
  QPushButton *b = encargo == eDesconto ? btnDesconto : encargo == eMulta ? btnMulta : btnJuros;
  b->setText(fZerado[encargo] ? TextosEncargo(encargo).calcular : TextosEncargo(encargo).zerar);
}

// Any answer but yes leaves the state as it was. The flag flips before the other two calls because
// both read it. First click on the fine button: the question is about zeroing, the flag becomes
// true, the caption turns to "Calcular Multa" and the reload puts 0 in valMulta on every row.
void TfrmMultiplasBaixas::Alternar(TEncargo encargo)
{
  const TTextosEncargo &t = TextosEncargo(encargo);
  if (Mensagem(fZerado[encargo] ? t.perguntaCalcular : t.perguntaZerar, windowTitle(), MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  fZerado[encargo] = !fZerado[encargo];
  MostrarEstado(encargo);
  CarregarContas();
}

// Shared by the load and the settlement, so that both start from the same operator and receivables
// configuration.
void TfrmMultiplasBaixas::PrepararBaixa(TBaixa &baixa) const
{
  baixa.Clear();
  baixa.SetIdOperador(IdOperadorLogado.toInt());
  AplicarConfigReceber(baixa, fConexao);
}

// Rebuilds rows and totals from scratch. An empty id list skips the query, since "IN ()" is not
// valid SQL, and leaves an empty grid with zero totals.
void TfrmMultiplasBaixas::CarregarContas()
{
  TBaixa baixa(fConexao);
  PrepararBaixa(baixa);
  const QList<qint64> ids = IdsDaLista(fIDs);
  // One placeholder per id, so three ids give "?,?,?"; the bound values follow in the same order.
  QStringList marcas;
  for (int i = 0; i < ids.size(); ++i)
    marcas << QStringLiteral("?");
  // Sums in the order value, discount, fine, interest, payable. The arrays linha and campos below
  // must keep that order.
  Currency total[5];
  // Drops the rows of the previous load, which would otherwise be listed and settled along with
  // the new ones.
  fdmContas->Close();
  fdmContas->CreateDataSet();
  if (!ids.isEmpty()) {
    QVariantList valores;
    for (qint64 id : ids)
      valores << id;
    // The LEFT JOIN keeps an account whose person is missing, and COALESCE keeps a null name from
    // turning the whole CONCAT null. Instalment 3 of 12 reads "03 / 12".
    QSqlQuery q = financeiro::Executar(fConexao, QStringLiteral("SELECT c.idConta, CONCAT(c.idPessoa, ' - ', COALESCE(p.razaoSocial, '')) AS pessoa, "
                             "CONCAT(LPAD(c.parcela, 2, '0'), ' / ', LPAD(c.qtdeParcelas, 2, '0')) AS parcela, c.historico, "
                             "c.dtVencimento, c.valor, c.codTipoPg, c.codTipoPgLanc, c.codContasCaixa, c.idCaixa "
                             "FROM contas c LEFT JOIN pessoas p ON p.idPessoa = c.idPessoa WHERE c.idConta IN (") +
              marcas.join(u',') + QStringLiteral(") ORDER BY c.idConta"), valores);
    while (q.next()) {
      const Currency valor = LerMoedaSql(q.value(QStringLiteral("valor")));
      // One settlement object serves all rows, so date, due date and value are replaced before the
      // charges are asked for.
      baixa.SetDtBaixa(QDateTime(dtpPago->Date().date(), QTime(0, 0)));
      baixa.SetDtVencimento(q.value(QStringLiteral("dtVencimento")).toDate());
      baixa.SetValor(valor);
      // Each charge is rounded on its own before the sum, so the payable amount agrees with the
      // columns shown.
      const Currency desconto = fZerado[eDesconto] ? Currency() : Arredondar2(baixa.GetDesconto());
      const Currency multa = fZerado[eMulta] ? Currency() : Arredondar2(baixa.GetMulta());
      const Currency juros = fZerado[eJuros] ? Currency() : Arredondar2(baixa.GetJuros());
      // For example, 100.00 less 5.00 discount plus 2.00 fine and 1.50 interest gives 98.50.
      const Currency pagar = valor - desconto + multa + juros;
      fdmContas->Append();
      // These names must match both the columns of the SELECT and the fields of the dataset.
      for (const char *c : {"idConta", "pessoa", "parcela", "historico", "dtVencimento", "codTipoPg", "codTipoPgLanc",
                            "codContasCaixa", "idCaixa"})
        fdmContas->FieldByName(QString::fromLatin1(c)).SetValue(q.value(QString::fromLatin1(c)));
      fdmContas->FieldByName(QStringLiteral("valor")).SetAsCurrency(valor);
      fdmContas->FieldByName(QStringLiteral("valDesconto")).SetAsCurrency(desconto);
      fdmContas->FieldByName(QStringLiteral("valMulta")).SetAsCurrency(multa);
      fdmContas->FieldByName(QStringLiteral("valJuros")).SetAsCurrency(juros);
      fdmContas->FieldByName(QStringLiteral("ValAPagar")).SetAsCurrency(pagar);
      fdmContas->Post();
      const Currency linha[5] = {valor, desconto, multa, juros, pagar};
      for (int i = 0; i < 5; ++i)
        total[i] = total[i] + linha[i];
    }
  }
  EncerrarLeitura(fConexao);
  // Appending left the cursor on the last row; this brings it back to the top.
  fdmContas->First();
  TEditEx *campos[5] = {edtValor, edtDesconto, edtMulta, edtJuros, edtValPagar};
  for (int i = 0; i < 5; ++i)
    campos[i]->setText(Moeda2(total[i]));
}

// FOR UPDATE holds the row only while a transaction is open, so this must be called inside one. A
// row that no longer exists gives an empty string, which the caller treats as neither settled nor
// open.
QString TfrmMultiplasBaixas::StatusTravado(qint64 idConta) const
{
  QSqlQuery q = financeiro::Executar(fConexao, QStringLiteral("SELECT status FROM contas WHERE idConta = ? FOR UPDATE"), {idConta});
  return q.next() ? q.value(0).toString() : QString();
}

// Settles the loaded rows one by one and commits once at the end. The dialog closes only after
// that commit; on an error or a refused cash box it stays open.
void TfrmMultiplasBaixas::btnBaixarClick()
{
  if (Mensagem(QStringLiteral("Deseja baixar todas as contas?"), windowTitle(), MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  grdContas->setEnabled(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Runs on every way out from here, early return and exception included, so the grid is never
  // left disabled.
  const auto restaurar = qScopeGuard([this] {
    QApplication::restoreOverrideCursor();
    grdContas->setEnabled(true);
  });
  // Prepared once and copied for each row, so no value of one account carries over to the next and
  // the configuration is not applied again each time.
  TBaixa modelo(fConexao);
  PrepararBaixa(modelo);
  TBaixa baixa(fConexao);
  // The chosen day with the present time of day, unlike the load, which computes at midnight.
  const QDateTime quando(dtpPago->Date().date(), vz::TimeNow());
  // An empty string stands for "original" in both choices, and each row then falls back on its own
  // value.
  const QString caixaEscolhido = cbCaixa->currentIndex() > 0 ? CodigoEscolhido(cbCaixa) : QString();
  const QString tipoEscolhido = cbTipoPag->currentIndex() > 0 ? CodigoEscolhido(cbTipoPag) : QString();
  try {
    // Declared inside the try, so that after an exception it is already destroyed, and the work
    // rolled back, before the error box waits for the user.
    TTransacao t(fConexao);
    const auto campo = [this](const char *c) -> TField & { return fdmContas->FieldByName(QString::fromLatin1(c)); };
    // Record numbers start at 1, hence the inclusive bound.
    for (int linha = 1; linha <= fdmContas->RecordCount(); ++linha) {
      fdmContas->SetRecNo(linha);
      baixa = modelo;
      baixa.SetDtBaixa(quando);
      baixa.SetHistorico(campo("historico").AsString());
      baixa.SetIdConta(campo("idConta").AsInteger());
      baixa.SetCodContasCaixa(campo("codContasCaixa").AsString());
      const int caixa = caixaEscolhido.isEmpty() ? int(campo("idCaixa").AsInteger()) : caixaEscolhido.toInt();
      // A refused box ends the whole run, not just this account: if it happens at the third row,
      // the first two settlements are undone as well.
      if (!TControleCaixa::GetInstance(fConexao)->VerificarCaixa(caixa, -1, true))
        return; // the unit of work rolls back as it goes out of scope
      baixa.SetIdCaixa(caixa);
      baixa.SetDtVencimento(campo("dtVencimento").AsDateTime().date());
      baixa.SetValor(campo("valor").AsCurrency());
      // The charges are taken as loaded, not computed again, and the payable amount goes in as the
      // amount paid, which makes this a settlement in full.
      baixa.SetValDesconto(campo("valDesconto").AsCurrency());
      baixa.SetValMulta(campo("valMulta").AsCurrency());
      baixa.SetValJuros(campo("valJuros").AsCurrency());
      baixa.SetValBaixa(campo("ValAPagar").AsCurrency());
      baixa.SetCodTipoPgLanc(campo("codTipoPgLanc").AsString());
      baixa.SetCodTipoPg(tipoEscolhido.isEmpty() ? campo("codTipoPg").AsString() : tipoEscolhido);
      // Locked until the commit: settled elsewhere since loading it is passed over in silence,
      // cancelled or gone it is refused, and no other station changes it in between.
      const QString status = StatusTravado(campo("idConta").AsInteger());
      // Nothing has been written for this row yet, so skipping it leaves the account untouched.
      if (status == QLatin1String("P"))
        continue;
      // Baixar is called only when the status is "A", thanks to the short circuit. A refused
      // account gets its own message and the loop goes on, so the others are still committed.
      if (status != QLatin1String("A") || !baixa.Baixar(true, false, false))
        Mensagem(QStringLiteral("A conta ") + campo("idConta").AsString() + QStringLiteral(" não pode ser baixada."),
                 windowTitle(), MB_ICONINFORMATION);
    }
    t.commit();
  } catch (const std::exception &e) {
    Mensagem(ExceptionMessage(e), windowTitle(), MB_ICONERROR);
    return;
  }
  Mensagem(QStringLiteral("Operação finalizada."), windowTitle(), MB_ICONINFORMATION);
  accept();
}
