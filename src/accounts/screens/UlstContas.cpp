#include "accounts/screens/UlstContas.h"

#include "accounts/screens/ApoioTelasContas.h"
#include "accounts/screens/UfchContas.h"
#include "accounts/screens/UfrmBaixa.h"
#include "accounts/screens/UfrmEstorno.h"
#include "core/Clock.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/ItensCodigo.h"
#include "core/Numeros.h"
#include "core/Texto.h"
#include "data/ConstantesFinanceiro.h"
#include "data/EmpresaAtual.h"
#include "finance/Estorno.h"
#include "finance/Financeiro.h"
#include "foundation/DM1.h"
#include "foundation/OperadorLogado.h"
#include "foundation/Registros.h"
#include "foundation/screens/UlstAuxiliar.h"
#include "platform/db/Transacao.h"
#include "reports/screens/UrptCarneBloqueto.h"
#include "reports/screens/UrptNotaPromossoria.h"
#include "reports/screens/UrptReciboConta.h"

#include <QGridLayout>
#include <QMap>
#include <algorithm>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPainter>
#include <QSqlError>
#include <QSqlQuery>
#include <QStyledItemDelegate>

using namespace contas_telas;

namespace {

// Cancelled rows struck out, paid ones green, overdue open ones red.
class TDelegadoContas : public QStyledItemDelegate
{
public:
  explicit TDelegadoContas(TDBGridEx *grade) : QStyledItemDelegate(grade), m_grade(grade) {}

protected:
  void initStyleOption(QStyleOptionViewItem *o, const QModelIndex &indice) const override
  {
    QStyledItemDelegate::initStyleOption(o, indice);
    const TDataSet *ds = m_grade->DataSet();
    const TField *status = ds ? ds->FindField(QStringLiteral("status")) : nullptr;
    const TField *venc = ds ? ds->FindField(QStringLiteral("dtVencimento")) : nullptr;
    if (!status || !venc)
      return;
    switch (EstiloConta(ds->ValueAt(indice.row(), status->Index()).toString(),
                        ds->ValueAt(indice.row(), venc->Index()).toDate(), vz::Today())) {
    case TEstiloConta::Cancelada: o->font.setStrikeOut(true); break;
    case TEstiloConta::Paga: o->palette.setColor(QPalette::Text, QColor(0, 128, 0)); break;
    case TEstiloConta::Vencida: o->palette.setColor(QPalette::Text, Qt::red); break;
    case TEstiloConta::Normal: break;
    }
  }

private:
  TDBGridEx *m_grade;
};

TEditEx *CampoTotalContas(QWidget *pai, const char *nome, const QColor &cor)
{
  auto *e = new TEditEx(pai);
  e->setObjectName(QString::fromLatin1(nome));
  e->SetReadOnlyEx(true);
  e->setAlignment(Qt::AlignRight);
  e->setFont(QFont(QStringLiteral("Courier New")));
  QPalette p = e->palette();
  p.setColor(QPalette::Text, cor);
  e->setPalette(p);
  return e;
}

} // namespace

TlstContas::TlstContas(QWidget *parent) : TlstBase(parent), fTipo(TipoContaAtual == QLatin1String("C") ? QStringLiteral("C") : QStringLiteral("D"))
{
  const bool receber = fTipo == QLatin1String("C");
  setWindowTitle(receber ? QStringLiteral("Lista de contas a RECEBER") : QStringLiteral("Lista de contas a PAGAR"));

  auto *grade = new QGridLayout;
  static_cast<QHBoxLayout *>(pnlFiltros->layout())->addLayout(grade, 1);
  cbSituacao = new TComboBoxEx2(pnlFiltros);
  cbSituacao->setObjectName(QStringLiteral("cbSituacao"));
  cbSituacao->SetItems({QStringLiteral("Todos"), QStringLiteral("Aberto"), QStringLiteral("Pago"), QStringLiteral("Cancelado")});
  cbSituacao->SetItemIndex(1);
  cbFormaPgto = new TComboBoxEx2(pnlFiltros);
  cbFormaPgto->setObjectName(QStringLiteral("cbFormaPgto"));
  cbGrupos = new TComboBoxEx2(pnlFiltros);
  cbGrupos->setObjectName(QStringLiteral("cbGrupos"));
  cbGrupos->SetItems({QStringLiteral("Todos"), QStringLiteral("Cliente"), QStringLiteral("Fornecedor"), QStringLiteral("Transportador"),
                      QStringLiteral("Funcionario"), QStringLiteral("Vendedor"), QStringLiteral("Credenciada"),
                      QStringLiteral("Beneficiário"), QStringLiteral("Financeira")});
  cbGrupos->SetItemIndex(0);
  dpInicio = new TDateEditEx(pnlFiltros);
  dpInicio->setObjectName(QStringLiteral("dpInicio"));
  dpInicio->SetExibirHora(true);
  dpFim = new TDateEditEx(pnlFiltros);
  dpFim->setObjectName(QStringLiteral("dpFim"));
  dpFim->SetExibirHora(true);
  const QDate hoje = vz::Today();
  dpInicio->SetDate(QDateTime(QDate(hoje.year(), hoje.month(), 1), QTime(0, 0)));
  dpFim->SetDate(QDateTime(QDate(hoje.year(), hoje.month(), hoje.daysInMonth()), QTime(23, 59, 59)));
  edtCodigo = new TEditEx(pnlFiltros);
  edtCodigo->setObjectName(QStringLiteral("edtCodigo"));
  edtCodigo->SetNumbersOnly(true);
  edtNome = new TEditEx(pnlFiltros);
  edtNome->setObjectName(QStringLiteral("edtNome"));
  edtNome->SetReadOnlyEx(true);
  edtNome->setText(QStringLiteral("Todos"));
  btnPessoa = new QPushButton(QStringLiteral(". . ."), pnlFiltros);
  btnPessoa->setObjectName(QStringLiteral("btnPessoa"));
  btnLimpar = new QPushButton(QStringLiteral("Limpar"), pnlFiltros);
  btnLimpar->setObjectName(QStringLiteral("btnLimpar"));
  cbSomentePrazo = new TCheckBoxEx(pnlFiltros);
  cbSomentePrazo->setObjectName(QStringLiteral("cbSomentePrazo"));
  cbSomentePrazo->setText(QStringLiteral("Somente no Prazo"));
  int c = 0;
  const auto rotulo = [&](const QString &t, QWidget *w, int linha) {
    grade->addWidget(new QLabel(t, pnlFiltros), linha, c);
    grade->addWidget(w, linha, c + 1);
  };
  rotulo(QStringLiteral("Situação"), cbSituacao, 0);
  rotulo(QStringLiteral("Grupo"), cbGrupos, 1);
  c = 2;
  rotulo(QStringLiteral("Forma de pagamento"), cbFormaPgto, 0);
  rotulo(QStringLiteral("Pessoa"), edtCodigo, 1);
  grade->addWidget(edtNome, 1, 4);
  grade->addWidget(btnPessoa, 1, 5);
  grade->addWidget(btnLimpar, 1, 6);
  grade->addWidget(new QLabel(QStringLiteral("Mostrar contas no periodo de:"), pnlFiltros), 0, 4);
  grade->addWidget(dpInicio, 0, 5);
  grade->addWidget(new QLabel(QStringLiteral("a"), pnlFiltros), 0, 6);
  grade->addWidget(dpFim, 0, 7);
  grade->addWidget(cbSomentePrazo, 1, 7);

  auto *rodape = new QWidget(this);
  auto *lr = new QGridLayout(rodape);
  lr->setContentsMargins(0, 0, 0, 0);
  edtContatos = new TEditEx(rodape);
  edtContatos->setObjectName(QStringLiteral("edtContatos"));
  edtContatos->SetReadOnlyEx(true);
  edtNomeFantasia = new TEditEx(rodape);
  edtNomeFantasia->setObjectName(QStringLiteral("edtNomeFantasia"));
  edtNomeFantasia->SetReadOnlyEx(true);
  lr->addWidget(new QLabel(QStringLiteral("Contatos:"), rodape), 0, 0);
  lr->addWidget(edtContatos, 0, 1);
  lr->addWidget(new QLabel(QStringLiteral("Apelido / Nome fantasia: "), rodape), 1, 0);
  lr->addWidget(edtNomeFantasia, 1, 1);
  edtContasPagas = CampoTotalContas(rodape, "edtContasPagas", QColor(0, 128, 0));
  edtContasVencer = CampoTotalContas(rodape, "edtContasVencer", Qt::blue);
  edtContasVencidas = CampoTotalContas(rodape, "edtContasVencidas", Qt::red);
  edtGeral = CampoTotalContas(rodape, "edtGeral", Qt::black);
  lblContasPagas = new QLabel(receber ? QStringLiteral("Contas Recebidas") : QStringLiteral("Contas Pagas"), rodape);
  lr->addWidget(lblContasPagas, 0, 2);
  lr->addWidget(edtContasPagas, 1, 2);
  lr->addWidget(new QLabel(QStringLiteral("Contas à Vencer"), rodape), 0, 3);
  lr->addWidget(edtContasVencer, 1, 3);
  lr->addWidget(new QLabel(QStringLiteral("Contas Vencídas"), rodape), 0, 4);
  lr->addWidget(edtContasVencidas, 1, 4);
  lr->addWidget(new QLabel(QStringLiteral("Total"), rodape), 0, 5);
  lr->addWidget(edtGeral, 1, 5);
  static_cast<QVBoxLayout *>(layout())->insertWidget(2, rodape);

  auto *acoes = new QWidget(this);
  auto *la = new QHBoxLayout(acoes);
  la->setContentsMargins(0, 0, 0, 0);
  const auto botao = [&](const char *nome, const QString &legenda) {
    auto *b = new TBotaoTela(QString::fromLatin1(nome), legenda, legenda, acoes);
    la->addWidget(b);
    connect(b, &QPushButton::clicked, this, [this, b] { Proteger([b] { b->Click(); }); });
    return b;
  };
  btnLancar = botao("btnLancar", QStringLiteral("Lançar (F4)"));
  btnBaixar = botao("btnBaixar", QStringLiteral("Baixar (F5)"));
  btnEstornar = botao("btnEstornar", QStringLiteral("Estornar (F6)"));
  btnCancelar = botao("btnCancelar", QStringLiteral("Cancelar (F7)"));
  btnPagarCredito = botao("btnPagarCredito", QStringLiteral("Baixar c/ Créd."));
  BitBtn1 = botao("BitBtn1", QStringLiteral("Alt. Adicionais"));
  btnBoleto = botao("btnBoleto", QStringLiteral("Boleto"));
  btnBloqueto = botao("btnBloqueto", QStringLiteral("Bloqueto"));
  btnNotaPromissoria = botao("btnNotaPromissoria", QStringLiteral("Nota Pro."));
  la->addStretch();
  static_cast<QVBoxLayout *>(layout())->insertWidget(3, acoes);
  if (!receber) {
    btnPagarCredito->hide();
    BitBtn1->hide();
  }
  Ficha = TClasseForm::De<TfchContas>();

  btnLancar->SetOnClick([this] { btnLancarClick(); });
  BtnAdd->SetOnClick([this] { BtnAddContaClick(); });
  BtnEdit->SetOnClick([this] { BtnEditContaClick(); });
  BitBtn1->SetOnClick([this] { BitBtn1Click(); });
  // A double click edits as "Editar" does here: with an operator, the totals redone afterwards.
  disconnect(cxGrid1DBTableView1, &QAbstractItemView::doubleClicked, this, nullptr);
  connect(cxGrid1DBTableView1, &QAbstractItemView::doubleClicked, this, [this] { Proteger([this] { BtnEditContaClick(); }); });
  btnBaixar->SetOnClick([this] { btnBaixarClick(); });
  btnEstornar->SetOnClick([this] { btnEstornarClick(); });
  btnCancelar->SetOnClick([this] { btnCancelarClick(); });
  btnPagarCredito->SetOnClick([this] { btnPagarCreditoClick(); });
  btnBloqueto->SetOnClick([this] { btnBloquetoClick(); });
  btnBoleto->SetOnClick([this] { btnBoletoClick(); });
  btnNotaPromissoria->SetOnClick([this] { btnNotaPromissoriaClick(); });
  BtnDelete->SetOnClick([this] { BtnDeleteContaClick(); });
  BtnPrint->SetOnClick([this] { BtnPrintContaClick(); });
  BtnLocalizar->SetOnClick([this] { BtnLocalizarContaClick(); });
  connect(btnPessoa, &QPushButton::clicked, this, [this] { Proteger([this] { btnPessoaClick(); }); });
  connect(btnLimpar, &QPushButton::clicked, this, [this] { Proteger([this] { btnLimparClick(); }); });
  for (QComboBox *cb : {static_cast<QComboBox *>(cbSituacao), static_cast<QComboBox *>(cbFormaPgto),
                        static_cast<QComboBox *>(cbGrupos)})
    connect(cb, &QComboBox::currentIndexChanged, this, [this] { Proteger([this] { Refiltrar(); }); });
  connect(cbSomentePrazo, &QCheckBox::toggled, this, [this] { Proteger([this] { Refiltrar(); }); });
  for (TDateEditEx *d : {dpInicio, dpFim})
    connect(d, &TDateEditEx::Change, this, [this] { Proteger([this] { Refiltrar(); }); });

  cxGrid1DBTableView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  cxGrid1DBTableView1->setItemDelegate(new TDelegadoContas(cxGrid1DBTableView1));
  TDM1 *dm = TDM1::Instancia();
  if (!dm)
    return;
  FDQMestre = dm->zqContas;
  cxGrid1DBTableView1->SetDataSet(dm->zqContas);
  cbFormaPgto->SetItems(QStringList{QStringLiteral(" - Todas")} + GetListaTiposPg(dm->FDConnection()));
  cbFormaPgto->SetItemIndex(0);
  EncerrarLeitura(dm->FDConnection());
  const QString moeda = QStringLiteral("0.00");
  DefinirColunas({{QStringLiteral("idConta"), QStringLiteral("ID")},
                  {QStringLiteral("dtLancamento"), QStringLiteral("Dt. Lançamento")},
                  {QStringLiteral("Nome"), QStringLiteral("Nome")},
                  {QStringLiteral("dtVencimento"), QStringLiteral("Dt. Vencimento")},
                  {QStringLiteral("Parcelas"), QStringLiteral("Parcelas")},
                  {QStringLiteral("valor"), QStringLiteral("Valor"), 0, moeda},
                  {QStringLiteral("valDesconto"), QStringLiteral("Desconto"), 0, moeda},
                  {QStringLiteral("valMulta"), QStringLiteral("Multa"), 0, moeda},
                  {QStringLiteral("valJuros"), QStringLiteral("Juros"), 0, moeda},
                  {QStringLiteral("valTaxa"), QStringLiteral("Taxa"), 0, moeda},
                  {QStringLiteral("Total"), QStringLiteral("Total"), 0, moeda},
                  {QStringLiteral("dtBaixa"), QStringLiteral("Dt. Baixa")},
                  {QStringLiteral("valBaixa"), QStringLiteral("Val. Baixa"), 0, moeda},
                  {QStringLiteral("historico"), QStringLiteral("Histórico")},
                  {QStringLiteral("CentroCusto"), QStringLiteral("Centro de Custo")}});
  connect(dm->zqContas, &TDataSet::AfterScroll, this, [this, dm] {
    const bool tem = dm->zqContas->Active() && !dm->zqContas->IsEmpty();
    edtContatos->setText(tem ? dm->zqContas->FieldByName(QStringLiteral("Contatos")).AsString() : QString());
    edtNomeFantasia->setText(tem ? dm->zqContas->FieldByName(QStringLiteral("nomeFantasia")).AsString() : QString());
  });
  fPronto = true;
}

TFiltroContas TlstContas::FiltroAtual() const
{
  TFiltroContas f;
  f.Tipo = fTipo;
  f.IdPessoa = edtCodigo->text();
  f.Grupo = cbGrupos->ItemIndex();
  f.Situacao = TSituacaoConta(std::max(0, cbSituacao->ItemIndex()));
  f.Inicio = dpInicio->Date();
  f.Fim = dpFim->Date();
  f.SomentePrazo = cbSomentePrazo->isChecked();
  f.CodTipoPg = cbFormaPgto->ItemIndex() > 0 ? GetCodigo(cbFormaPgto->currentText()) : QString();
  f.Hoje = vz::Today();
  return f;
}

void TlstContas::Filtrar()
{
  if (!FDQMestre)
    return;
  QVariantMap parametros;
  const QString condicao = CondicaoFiltroContas(FiltroAtual(), parametros);
  for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
    FDQMestre->SetParam(it.key(), it.value());
  SQLAddWhere(*FDQMestre, condicao, true);
  EncerrarLeitura(FDQMestre->Connection());
}

void TlstContas::CalcularContas()
{
  if (!FDQMestre)
    return;
  const TTotaisContas t = CalcularTotaisContas(FiltroAtual(), FDQMestre->Connection());
  EncerrarLeitura(FDQMestre->Connection());
  edtContasPagas->setText(FormatarValor(t.Pagas, ffCurrency, 2));
  edtContasVencer->setText(FormatarValor(t.AVencer, ffCurrency, 2));
  edtContasVencidas->setText(FormatarValor(t.Vencidas, ffCurrency, 2));
  edtGeral->setText(FormatarValor(t.Total(), ffCurrency, 2));
}

void TlstContas::Refiltrar()
{
  if (!fPronto || !isVisible())
    return;
  Filtrar();
  CalcularContas();
}

void TlstContas::FormShow()
{
  Filtrar();
  CalcularContas();
  TlstBase::FormShow();
  edtCodigo->setFocus();
  // Another screen (a bank return, a sale, the cash book) may change accounts while this list waits
  // behind it: leaving the list counts as such an action, and coming back to it recomputes.
  if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()); sub && !fOuvindoJanela) {
    fOuvindoJanela = true;
    connect(sub, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates antes, Qt::WindowStates agora) {
      if (antes.testFlag(Qt::WindowActive) && !agora.testFlag(Qt::WindowActive))
        bCalcular = true;
      else if (!antes.testFlag(Qt::WindowActive) && agora.testFlag(Qt::WindowActive))
        Reativada();
    });
  }
}

bool TlstContas::event(QEvent *e)
{
  const bool r = TlstBase::event(e);
  if (e->type() == QEvent::WindowActivate)
    Reativada();
  return r;
}

void TlstContas::Reativada()
{
  if (!bCalcular)
    return;
  bCalcular = false;
  Proteger([this] { CalcularContas(); });
}

bool TlstContas::FormKeyDown(QKeyEvent *tecla, QWidget *foco)
{
  if (TlstBase::FormKeyDown(tecla, foco))
    return true;
  if (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) {
    if (foco == edtCodigo) {
      Proteger([this] { edtCodigoEnter(); });
      return true;
    }
    return false;
  }
  const QMap<int, TBotaoTela *> teclas{{Qt::Key_F4, btnLancar}, {Qt::Key_F5, btnBaixar}, {Qt::Key_F6, btnEstornar},
                                       {Qt::Key_F7, btnCancelar}};
  TBotaoTela *b = teclas.value(tecla->key());
  if (!b)
    return false;
  if (b->Ativo())
    Proteger([b] { b->Click(); });
  return true;
}

bool TlstContas::SemRegistros(const QString &mensagem, int icone)
{
  if (FDQMestre && FDQMestre->Active() && !FDQMestre->IsEmpty())
    return false;
  Mensagem(mensagem, windowTitle(), icone);
  return true;
}

bool TlstContas::SemOperador()
{
  if (!IdOperadorLogado.isEmpty())
    return false;
  Mensagem(QStringLiteral("Não Existe nenhum Operador Cadastrado!"), windowTitle(), MB_ICONERROR);
  return true;
}

QString TlstContas::Status() const { return FDQMestre->FieldByName(QStringLiteral("status")).AsString(); }
qint64 TlstContas::IdConta() const { return FDQMestre->FieldByName(QStringLiteral("idConta")).AsString().toLongLong(); }

QStringList TlstContas::IdsSelecionados(bool somenteAbertas) const
{
  QStringList ids;
  const TField &id = FDQMestre->FieldByName(QStringLiteral("idConta"));
  const TField &st = FDQMestre->FieldByName(QStringLiteral("status"));
  for (const QModelIndex &i : cxGrid1DBTableView1->selectionModel()->selectedRows())
    if (!somenteAbertas || FDQMestre->ValueAt(i.row(), st.Index()).toString() == QLatin1String("A"))
      ids << FDQMestre->ValueAt(i.row(), id.Index()).toString();
  return ids;
}
