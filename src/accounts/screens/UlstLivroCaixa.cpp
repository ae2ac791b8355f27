#include "accounts/screens/UlstLivroCaixa.h"
#include "accounts/screens/ControlesCaixa.h"

#include "accounts/screens/UfrmTransferencia.h"
#include "accounts/screens/UrptMovimentacaoCaixa.h"
#include "core/Clock.h"
#include "core/Dialogos.h"
#include "core/Numeros.h"
#include "finance/Financeiro.h"
#include "foundation/DireitosTela.h"
#include "foundation/Registros.h"
#include "foundation/OperadorLogado.h"
#include "foundation/screens/UlstAuxiliar.h"
#include "payments/ControleCaixa.h"
#include "platform/ui/UtilControles.h"

#include <QGridLayout>
#include <QMdiSubWindow>
#include <QStyledItemDelegate>

using namespace Qt::StringLiterals;
using namespace caixatela;

namespace {

const TDefCadastro &DefLivroCaixa()
{
  static const TDefCadastro def{
      u"TlstLivroCaixa"_s, u"TfchLivroCaixa"_s, u"Livro Caixa"_s, u"Detalhamento"_s, {u"Livro Caixa"_s}, 102,
      &TDM1::zqLivroCaixa, u"idLivroCaixa"_s,
      {{u"idLivroCaixa"_s, u"ID LC"_s}, {u"dtLancamento"_s, u"Dt. Lançamento"_s}, {u"tipo"_s, u"Tipo"_s},
       {u"nomeCaixa"_s, u"Nome Caixa"_s}, {u"Operador"_s, u"Operador"_s}, {u"valor"_s, u"Valor"_s},
       {u"codTipoPg"_s, u"Forma Pgto."_s}, {u"docGerador"_s, u"Doc. Gerador"_s}, {u"razaoSocial"_s, u"Razão Social"_s},
       {u"historico"_s, u"Histórico"_s}, {u"contaCaixa"_s, u"Conta Caixa"_s}, {u"dtCadastro"_s, u"Dt. Cadastro"_s}},
      {{u"valor"_s, u"Valor"_s, u"edtValor"_s, 0, 2, 999999.99},
       {u"leitura"_s, u"Leitura"_s, u"edtLeitura"_s, 12, 3},
       {u"historico"_s, u"Histórico"_s, u"edtHistorico"_s, 100}},
      {},
      {},
      false};
  return def;
}

// Credits in green, debits in red.
class TCoresLivroCaixa : public QStyledItemDelegate
{
public:
  TCoresLivroCaixa(TDataSet *ds, QObject *pai) : QStyledItemDelegate(pai), fDs(ds) {}

protected:
  void initStyleOption(QStyleOptionViewItem *opcao, const QModelIndex &indice) const override
  {
    QStyledItemDelegate::initStyleOption(opcao, indice);
    const TField *tipo = fDs->FindField(u"tipo"_s);
    if (!tipo)
      return;
    const QString t = fDs->data(fDs->index(indice.row(), tipo->Index())).toString();
    if (t == u"C"_s)
      opcao->palette.setColor(QPalette::Text, Qt::darkGreen);
    else if (t == u"D"_s)
      opcao->palette.setColor(QPalette::Text, Qt::red);
  }

private:
  TDataSet *fDs;
};

QLineEdit *Total(QWidget *pai, const QString &nome)
{
  auto *e = new QLineEdit(pai);
  e->setObjectName(nome);
  e->setReadOnly(true);
  e->setAlignment(Qt::AlignRight);
  return e;
}




// "[code] text" of a cash account chosen in a read-only field; empty when none.

const QString kSemContaLivro = u" - Selecione uma Conta do Caixa"_s;

} // namespace

TlstLivroCaixa::TlstLivroCaixa(QWidget *parent) : TlstCadastro(DefLivroCaixa(), parent)
{
  Ficha = TClasseForm::De<TfchLivroCaixa>();
  auto *filtros = new QWidget(pnlFiltros);
  filtros->setObjectName(u"pnlFiltrosLivro"_s);
  pnlFiltros->layout()->addWidget(filtros);
  auto *g = new QGridLayout(filtros);
  auto *titulo = new QLabel(u"LIVRO CAIXA"_s, pnlFiltros);
  titulo->setObjectName(u"lblTitulo"_s);
  QFont f = titulo->font();
  f.setBold(true);
  titulo->setFont(f);
  g->addWidget(titulo, 0, 0, 1, 8);
  cbCaixa = Combo(pnlFiltros, u"cbCaixa"_s, {});
  cbFormaPgto = Combo(pnlFiltros, u"cbFormaPgto"_s, {});
  edtInicio = new TDateEditEx(pnlFiltros);
  edtInicio->setObjectName(u"edtInicio"_s);
  edtFim = new TDateEditEx(pnlFiltros);
  edtFim->setObjectName(u"edtFim"_s);
  // The period's end is the end of a day, as at opening.
  edtFim->SetHoraHoje(QTime(23, 59, 59));
  for (TDateEditEx *e : {edtInicio, edtFim}) {
    e->SetExibirHora(true);
    e->SetBotaoAgora(true);
    e->SetBotaoHoje(true);
  }
  btnFiltrar = new QPushButton(u"Filtrar"_s, pnlFiltros);
  btnFiltrar->setObjectName(u"btnFiltrar"_s);
  g->addWidget(new QLabel(u"Caixa"_s, pnlFiltros), 1, 0);
  g->addWidget(cbCaixa, 1, 1);
  g->addWidget(new QLabel(u"Forma de pagamento"_s, pnlFiltros), 1, 2);
  g->addWidget(cbFormaPgto, 1, 3);
  g->addWidget(new QLabel(u"Periodo de:"_s, pnlFiltros), 1, 4);
  g->addWidget(edtInicio, 1, 5);
  g->addWidget(new QLabel(u"a"_s, pnlFiltros), 1, 6);
  g->addWidget(edtFim, 1, 7);
  g->addWidget(btnFiltrar, 1, 8);
  edtSaldoAnterior = Total(pnlFiltros, u"edtSaldoAnterior"_s);
  edtCredito = Total(pnlFiltros, u"edtCredito"_s);
  edtDebito = Total(pnlFiltros, u"edtDebito"_s);
  edtSaldoGeral = Total(pnlFiltros, u"edtSaldoGeral"_s);
  const QList<QPair<QString, QLineEdit *>> totais{{u"Saldo Anterior"_s, edtSaldoAnterior}, {u"Crédito"_s, edtCredito},
                                                  {u"Débito"_s, edtDebito}, {u"Saldo Geral"_s, edtSaldoGeral}};
  for (int i = 0; i < totais.size(); ++i) {
    g->addWidget(new QLabel(totais[i].first, pnlFiltros), 2, i * 2);
    g->addWidget(totais[i].second, 2, i * 2 + 1);
  }
  btnTransferencia = new TBotaoTela(u"btnTransferencia"_s, u"Transferência"_s, u"Transferência entre contas"_s, lcBotoes);
  if (auto *lyt = qobject_cast<QBoxLayout *>(lcBotoes->layout()))
    lyt->insertWidget(0, btnTransferencia);
  btnTransferencia->SetOnClick([this] { Transferencia(); });
  connect(btnTransferencia, &QPushButton::clicked, this, [this] { Proteger([this] { btnTransferencia->Click(); }); });
  BtnPrint->SetOnClick([this] { Imprimir(); });
  BtnLocalizar->SetOnClick([this] { Buscar(); });
  BtnAdd->SetOnClick([this] {
    if (SemOperador())
      return;
    fCalcular = true;
    BtnAddClick();
  });
  BtnEdit->SetOnClick([this] {
    if (SemOperador())
      return;
    fCalcular = true;
    BtnEditClick();
  });
  if (FDQMestre)
    cxGrid1DBTableView1->setItemDelegate(new TCoresLivroCaixa(FDQMestre, cxGrid1DBTableView1));
  connect(btnFiltrar, &QPushButton::clicked, this, [this] { Proteger([this] { Filtrar(); }); });
  connect(cbCaixa, &TComboBoxEx2::Change, this, [this] { Proteger([this] { Filtrar(); }); });
  connect(cbFormaPgto, &TComboBoxEx2::Change, this, [this] { Proteger([this] { Filtrar(); }); });
}

void TlstLivroCaixa::FormShow()
{
  // Without the data module (the menu opened on its own) the list stays empty.
  if (!FDQMestre) {
    TlstCadastro::FormShow();
    return;
  }
  const QSqlDatabase con = FDQMestre->Connection();
  cbCaixa->SetItems(GetListaCaixas(IdOperadorLogado, 0, con));
  cbCaixa->SetItemIndex(cbCaixa->count() > 0 ? 0 : -1);
  QStringList tipos = GetListaTiposPg(con);
  tipos.prepend(u" - Todas"_s);
  cbFormaPgto->SetItems(tipos);
  cbFormaPgto->SetItemIndex(0);
  const QDate hoje = vz::Today();
  const QDate primeiro(hoje.year(), hoje.month(), 1);
  edtInicio->SetDate(QDateTime(primeiro, QTime(0, 0)));
  edtFim->SetDate(QDateTime(primeiro.addMonths(1).addDays(-1), QTime(23, 59, 59)));
  Filtrar();
  TlstCadastro::FormShow();
  if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
    connect(sub, &QMdiSubWindow::aboutToActivate, this, [this] {
      Proteger([this] {
        if (!fCalcular)
          return;
        fCalcular = false;
        CalcularTotais();
      });
    });
}

TSelecaoLivroCaixa TlstLivroCaixa::Selecao() const
{
  TSelecaoLivroCaixa s;
  s.Caixas = Codigo(cbCaixa);
  s.CodTipoPg = cbFormaPgto->currentIndex() > 0 ? Codigo(cbFormaPgto) : QString();
  s.Inicio = edtInicio->Date();
  s.Fim = edtFim->Date();
  return s;
}

void TlstLivroCaixa::Filtrar()
{
  AplicarFiltro();
  CalcularTotais();
}

void TlstLivroCaixa::AplicarFiltro()
{
  if (!FDQMestre)
    return;
  const TSelecaoLivroCaixa s = Selecao();
  const bool semCaixas = cbCaixa->count() == 0;
  if (!semCaixas)
    SetUltimoFiltroCaixas(s.Caixas);
  QVariantMap parametros;
  const QString condicao = CondicaoLivroCaixa(s, semCaixas, parametros);
  for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
    FDQMestre->SetParam(it.key(), it.value());
  SQLAddWhere(*FDQMestre, condicao, true);
}

void TlstLivroCaixa::CalcularTotais()
{
  const TTotaisLivroCaixa t =
      cbCaixa->count() == 0 ? TTotaisLivroCaixa{} : TotaisLivroCaixa(Selecao(), FDQMestre ? FDQMestre->Connection() : ConexaoFinanceiro());
  fTotais = t;
  edtSaldoAnterior->setText(Moeda(t.SaldoAnterior));
  edtCredito->setText(Moeda(t.Credito));
  edtDebito->setText(Moeda(t.Debito));
  edtSaldoGeral->setText(Moeda(t.SaldoGeral));
}

bool TlstLivroCaixa::SemOperador()
{
  if (!IdOperadorLogado.isEmpty())
    return false;
  Mensagem(u"Não Existe nenhum Operador Cadastrado!"_s, windowTitle(), MB_ICONERROR);
  return true;
}

bool TlstLivroCaixa::PodeApagar()
{
  if (SemOperador())
    return false;
  return TControleCaixa::GetInstance(FDQMestre->Connection())
      ->VerificarCaixa(FDQMestre->FieldByName(u"idCaixa"_s).AsInteger(), -1, true);
}

void TlstLivroCaixa::Buscar()
{
  if (cbCaixa->count() == 0) {
    Mensagem(u"Selecione um caixa"_s, windowTitle(), MB_ICONINFORMATION);
    return;
  }
  QVariantMap parametros;
  const QString sql = SqlBuscaLivroCaixa(Selecao(), UltimoFiltroCaixas(), parametros);
  TlstAuxiliar lista(this, FDQMestre->Connection());
  lista.setWindowTitle(u"Busca"_s);
  lista.zrqAuxiliar->SetSQL(sql);
  for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
    lista.zrqAuxiliar->SetParam(it.key(), it.value());
  lista.Open();
  if (lista.exec() != QDialog::Accepted || lista.zrqAuxiliar->IsEmpty())
    return;
  FDQMestre->Locate(u"idLivroCaixa"_s, lista.zrqAuxiliar->Fields(0).Value());
  SetFocusSeguro(cxGrid1DBTableView1);
}

void TlstLivroCaixa::Imprimir()
{
  if (cbCaixa->count() == 0) {
    Mensagem(u"Selecione um caixa"_s, windowTitle(), MB_ICONINFORMATION);
    return;
  }
  const TSelecaoLivroCaixa s = Selecao();
  TrptMovimentacaoCaixa rpt(FDQMestre->Connection());
  QVariantMap parametros;
  rpt.FSQLBase = SqlMovimentacaoCaixa(s, parametros);
  rpt.Parametros = parametros;
  rpt.SetTotais(fTotais);
  rpt.SetCaixa(cbCaixa->currentText() + u" Forma: "_s + cbFormaPgto->currentText());
  rpt.Modelo.SetFiltro(u"Movimento do Caixa no período de "_s + s.Inicio.toString(u"dd/MM/yyyy hh:mm:ss"_s) + u" a "_s +
                       s.Fim.toString(u"dd/MM/yyyy hh:mm:ss"_s));
  rpt.BtnPrint->click();
}

void TlstLivroCaixa::Transferencia()
{
  {
    TfrmTransferencia dlg(this);
    dlg.exec();
  }
  Filtrar();
}

// ---------------------------------------------------------------------------------------------

TfchLivroCaixa::TfchLivroCaixa(QWidget *parent) : TfchCadastro(DefLivroCaixa(), parent)
{
  const QSqlDatabase &con = fDs->Connection();
  auto lerSo = [this](const QString &coluna, const QString &nome, const QString &legenda, int linha) {
    auto *ed = new TDBEditEx(pnlDados);
    ed->setObjectName(nome);
    ed->SetDataSet(fDs);
    ed->SetDataField(coluna);
    ed->SetReadOnlyEx(true);
    lytDados->insertRow(linha, legenda, ed);
  };
  lerSo(u"nomeCaixa"_s, u"edtNomeCaixa"_s, u"Caixa"_s, 1);
  lerSo(u"docGerador"_s, u"edtDocGerador"_s, u"Doc. Gerador"_s, 2);
  lerSo(u"dtCadastro"_s, u"edtDtCadastro"_s, u"Dt. Cadastro"_s, 3);
  rgTipo = new TDBRadioGroupEx(pnlDados);
  rgTipo->setObjectName(u"rgTipo"_s);
  rgTipo->setTitle(u"Tipo"_s);
  rgTipo->AddItem(u"Crédito"_s, u"C"_s);
  rgTipo->AddItem(u"Débito"_s, u"D"_s);
  rgTipo->SetDataSet(fDs);
  rgTipo->SetDataField(u"tipo"_s);
  lytDados->insertRow(4, rgTipo);
  auto *conta = new QWidget(pnlDados);
  auto *lc = new QHBoxLayout(conta);
  lc->setContentsMargins(0, 0, 0, 0);
  edtContaCaixa = new QLineEdit(conta);
  edtContaCaixa->setObjectName(u"edtContaCaixa"_s);
  edtContaCaixa->setReadOnly(true);
  btnContaCaixa = new QPushButton(u"..."_s, conta);
  btnContaCaixa->setObjectName(u"btnContaCaixa"_s);
  lc->addWidget(edtContaCaixa, 1);
  lc->addWidget(btnContaCaixa);
  lytDados->insertRow(5, u"Conta Caixa"_s, conta);
  QStringList caixas = GetListaCaixas(IdOperadorLogado, 0, con);
  if (caixas.size() > 1)
    caixas.removeFirst();
  cbCaixa = Combo(pnlDados, u"cbCaixa"_s, caixas);
  lytDados->insertRow(6, u"Caixa"_s, cbCaixa);
  cbTipoPg = Combo(pnlDados, u"cbTipoPg"_s, GetListaTiposPg(con));
  lytDados->insertRow(7, u"Tipo Pagamento"_s, cbTipoPg);
  edtDtLancamento = new TDateEditEx(pnlDados);
  edtDtLancamento->setObjectName(u"edtBaixa"_s);
  edtDtLancamento->SetExibirHora(true);
  edtDtLancamento->SetBotaoHoje(true);
  lytDados->insertRow(8, u"Dt. Lançamento"_s, edtDtLancamento);
  if (TDBEditEx *valor = Editor(u"valor"_s))
    valor->SetMinValue(-999999.99);
  if (TDBEditEx *historico = Editor(u"historico"_s))
    historico->SetUpperCase(true);

  cbTipoPg->SetIndexByCode(fDs->FieldByName(u"codTipoPg"_s).AsString(), 0);
  cbCaixa->SetIndexByCode(fDs->FieldByName(u"idCaixa"_s).AsString(), 0);
  const QString cod = fDs->FieldByName(u"codContasCaixa"_s).AsString();
  edtContaCaixa->setText(cod.isEmpty() ? kSemContaLivro : u'[' + cod + u"] "_s + fDs->FieldByName(u"contaCaixa"_s).AsString());
  NovoRegistro();
  edtDtLancamento->SetDate(fDs->FieldByName(u"dtLancamento"_s).AsDateTime());
  // Another day's amount stays as it was for an operator who may not move launch dates.
  if (fDs->State() == TDataSetState::dsEdit && ComponentesBloqueados(u"lstLivroCaixa"_s).contains(u"edtBaixa"_s)) {
    edtDtLancamento->setEnabled(false);
    if (fDs->FieldByName(u"dtLancamento"_s).AsDateTime().date() != vz::Today())
      if (TDBEditEx *valor = Editor(u"valor"_s))
        valor->setEnabled(false);
  }
  connect(btnContaCaixa, &QPushButton::clicked, this, [this] { Proteger([this] { EscolherContaCaixa(); }); });
}

bool TfchLivroCaixa::Editando() const
{
  return fDs->State() == TDataSetState::dsEdit || fDs->State() == TDataSetState::dsInsert;
}

void TfchLivroCaixa::NovoRegistro()
{
  if (!Editando())
    return;
  const QDateTime agora = vz::Now();
  for (const QString &c : {u"dtLancamento"_s, u"dtCadastro"_s})
    if (fDs->FieldByName(c).IsNull())
      fDs->FieldByName(c).SetValue(agora);
  if (edtDtLancamento)
    edtDtLancamento->SetDate(fDs->FieldByName(u"dtLancamento"_s).AsDateTime());
}

void TfchLivroCaixa::EscolherContaCaixa()
{
  QString escolha;
  PesquisarContaCaixa(rgTipo->IndexByValue().toString(), 0, escolha);
  if (escolha.isEmpty())
    return;
  edtContaCaixa->setText(escolha);
  try {
    const QString ultimo = UltimaLeitura(CodigoTexto(escolha), fDs->Connection());
    if (Editando() && fDs->FieldByName(u"leitura"_s).AsCurrency() == Currency())
      fDs->FieldByName(u"leitura"_s).SetValue(ultimo);
  } catch (const std::exception &e) {
    throw Exception(u"Erro ao Recuperar Valor.\r"_s + ExceptionMessage(e));
  }
}

bool TfchLivroCaixa::Checar()
{
  auto recusar = [this](const QString &texto, QWidget *foco) {
    Mensagem(texto, windowTitle(), MB_ICONINFORMATION);
    if (foco)
      Focar(foco);
    return false;
  };
  if (rgTipo->ItemIndex() < 0)
    return recusar(u"Selecione o tipo da operação."_s, rgTipo);
  if (CodigoTexto(edtContaCaixa->text()).isEmpty())
    return recusar(u"Selecione uma conta do caixa."_s, btnContaCaixa);
  if (cbCaixa->currentIndex() < 0)
    return recusar(u"Selecione um caixa."_s, cbCaixa);
  if (fDs->FieldByName(u"valor"_s).AsCurrency() == Currency())
    return recusar(u"Informe o valor da operação."_s, Editor(u"valor"_s));
  if (!TControleCaixa::GetInstance(fDs->Connection())->VerificarCaixa(Codigo(cbCaixa).toInt(), -1, true))
    return false;
  const QDate dia = edtDtLancamento->Date().date();
  if (dia != vz::Today() &&
      Mensagem(u"A data de lançamento da conta ("_s + dia.toString(u"dd/MM/yyyy"_s) + u") é diferente da data atual ("_s +
                   vz::Today().toString(u"dd/MM/yyyy"_s) + u")\rDeseja continuar?"_s,
               windowTitle(), MB_YESNO | MB_ICONQUESTION) != IDYES)
    return false;
  return true;
}

void TfchLivroCaixa::CopiarControles()
{
  // The joined names (operator, box, cash account) are no columns of the table: the list shows them
  // again when it reads its rows.
  bool ok = false;
  const int operador = IdOperadorLogado.toInt(&ok);
  fDs->FieldByName(u"caixa"_s).SetValue(ok ? operador : 0);
  fDs->FieldByName(u"idCaixa"_s).SetValue(Codigo(cbCaixa));
  const QString tipoPg = Codigo(cbTipoPg);
  fDs->FieldByName(u"codTipoPg"_s).SetValue(tipoPg.isEmpty() ? QVariant() : QVariant(tipoPg));
  const QString conta = edtContaCaixa->text();
  fDs->FieldByName(u"codContasCaixa"_s).SetValue(CodigoTexto(conta));
  fDs->FieldByName(u"dtLancamento"_s).SetValue(edtDtLancamento->Date());
  // The amount column has no sign (the server would keep 0): a negative amount is kept as the
  // same amount in the other direction, which leaves every balance as typed.
  const Currency valor = fDs->FieldByName(u"valor"_s).AsCurrency();
  if (valor < Currency()) {
    fDs->FieldByName(u"valor"_s).SetAsCurrency(-valor);
    fDs->FieldByName(u"tipo"_s).SetValue(rgTipo->IndexByValue().toString() == u"C"_s ? u"D"_s : u"C"_s);
  }
}
