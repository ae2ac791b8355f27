#include "accounts/screens/UfrmFluxo.h"

#include "accounts/screens/UlstContas.h"
#include "accounts/screens/UlstLivroCaixa.h"
#include "core/Clock.h"
#include "foundation/DM1.h"
#include "foundation/OperadorLogado.h"
#include "foundation/screens/ImpressaoGrade.h"
#include "platform/db/Transacao.h"
#include "platform/report/Formatador.h"
#include "platform/ui/ChartWidget.h"
#include "platform/ui/MDI.h"
#include "reports/finance/screens/CorLinhaGrade.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <functional>

namespace {

struct TAmpulhetaFluxo
{
  TAmpulhetaFluxo() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TAmpulhetaFluxo() { QApplication::restoreOverrideCursor(); }
};

struct TColunaFluxo
{
  const char *nome, *rotulo;
};
const TColunaFluxo ColunasValorFluxo[] = {
    {"PrevistoInicial", "S. Inicial Previsto"},   {"PrevistoCredito", "Credito Previsto"},
    {"PrevistoDebito", "Debito Previsto"},        {"PrevistoSaldo", "Saldo Previsto"},
    {"RealizadoInicial", "S. Inicial Realizado"}, {"RealizadoCredito", "Credito Realizado"},
    {"RealizadoDebito", "Debito Realizado"},      {"RealizadoSaldo", "Saldo Realizado"}};

} // namespace

TfrmFluxoCaixa::TfrmFluxoCaixa(QWidget *parent)
    : TFormTela(parent), fConexao(TDM1::Instancia() ? TDM1::Instancia()->FDConnection() : QSqlDatabase::database())
{
  setWindowTitle(QStringLiteral("Fluxo de Caixa"));
  auto *layout = new QVBoxLayout(this);
  auto *topo = new QHBoxLayout;
  dtpInicio = new QDateEdit(this);
  dtpInicio->setObjectName(QStringLiteral("dtpInicio"));
  dtpFim = new QDateEdit(this);
  dtpFim->setObjectName(QStringLiteral("dtpFim"));
  for (QDateEdit *d : {dtpInicio, dtpFim}) {
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  }
  const QDate hoje = vz::Today();
  dtpInicio->setDate(QDate(hoje.year(), hoje.month(), 1));
  dtpFim->setDate(QDate(hoje.year(), hoje.month(), hoje.daysInMonth()));
  btnDia = new TBotaoTela(QStringLiteral("btnDia"), QStringLiteral("Dia"), QString(), this);
  btnSemana = new TBotaoTela(QStringLiteral("btnSemana"), QStringLiteral("Semana"), QString(), this);
  btnMes = new TBotaoTela(QStringLiteral("btnMes"), QStringLiteral("Mês"), QString(), this);
  btnAno = new TBotaoTela(QStringLiteral("btnAno"), QStringLiteral("Ano"), QString(), this);
  topo->addWidget(new QLabel(QStringLiteral("Período de: "), this));
  topo->addWidget(dtpInicio);
  topo->addWidget(new QLabel(QStringLiteral(" a "), this));
  topo->addWidget(dtpFim);
  for (TBotaoTela *b : {btnDia, btnSemana, btnMes, btnAno})
    topo->addWidget(b);
  topo->addStretch(1);
  layout->addLayout(topo);

  cdsFluxo = new TDataSet(this);
  cdsFluxo->setObjectName(QStringLiteral("cdsFluxo"));
  cdsFluxo->AddField(QStringLiteral("DtInicio"), QMetaType::QDate);
  cdsFluxo->AddField(QStringLiteral("DtFim"), QMetaType::QDate);
  cdsFluxo->AddField(QStringLiteral("Periodo"), QMetaType::QString);
  for (const TColunaFluxo &c : ColunasValorFluxo)
    cdsFluxo->AddField(QString::fromLatin1(c.nome), QMetaType::Double);
  cdsFluxo->AddField(QStringLiteral("Indice"), QMetaType::Int);
  cdsFluxo->AddField(QStringLiteral("Titulo"), QMetaType::QString);
  cdsFluxo->SetFieldDefLabel(QStringLiteral("DtInicio"), QStringLiteral("Dt. Inicio"));
  cdsFluxo->SetFieldDefLabel(QStringLiteral("DtFim"), QStringLiteral("Dt. Fim"));
  for (const TColunaFluxo &c : ColunasValorFluxo)
    cdsFluxo->SetFieldDefLabel(QString::fromLatin1(c.nome), QString::fromLatin1(c.rotulo));
  for (const char *oculto : {"DtInicio", "DtFim", "Indice", "Titulo"})
    cdsFluxo->SetFieldDefVisible(QString::fromLatin1(oculto), false);
  cdsFluxo->CreateDataSet();

  pcFluxo = new QTabWidget(this);
  pcFluxo->setObjectName(QStringLiteral("pcFluxo"));
  grdFluxo = new TDBGridEx(pcFluxo);
  grdFluxo->setObjectName(QStringLiteral("grdFluxo"));
  grdFluxo->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdFluxo->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdFluxo->SetDataSet(cdsFluxo);
  // Credits in blue, debits in red, balances in bold; amounts as "###,###,##0.00".
  grdFluxo->setItemDelegate(new TDelegadoCorLinha(
      [this](QStyleOptionViewItem &opcao, const QModelIndex &indice) {
        const QString nome = cdsFluxo->headerData(indice.column(), Qt::Horizontal, Qt::DisplayRole).toString();
        if (nome.contains(u"Credito"))
          opcao.palette.setColor(QPalette::Text, Qt::blue);
        else if (nome.contains(u"Debito"))
          opcao.palette.setColor(QPalette::Text, Qt::red);
        else if (nome.contains(u"Saldo"))
          opcao.font.setBold(true);
        const QVariant v = indice.data(Qt::EditRole);
        if (v.typeId() == QMetaType::Double) {
          opcao.text = FormatarNumero(v.toDouble(), QStringLiteral("###,###,##0.00"));
          opcao.displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
        }
      },
      grdFluxo));
  grdFluxo->setContextMenuPolicy(Qt::CustomContextMenu);
  pmFluxo = new QMenu(grdFluxo);
  pmFluxo->setObjectName(QStringLiteral("pmFluxo"));
  mnuContasReceber = pmFluxo->addAction(QStringLiteral("Contas a Receber"));
  mnuContasRecebidas = pmFluxo->addAction(QStringLiteral("Contas Recebidas"));
  mnuContasPagar = pmFluxo->addAction(QStringLiteral("Contas a Pagar"));
  mnuContasPagas = pmFluxo->addAction(QStringLiteral("Contas Pagas"));
  mnuLivroCaixa = pmFluxo->addAction(QStringLiteral("Livro Caixa"));
  connect(grdFluxo, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &p) { pmFluxo->popup(grdFluxo->viewport()->mapToGlobal(p)); });
  connect(mnuContasReceber, &QAction::triggered, this, [this] { Proteger([this] { AbrirContas(QStringLiteral("C"), false); }); });
  connect(mnuContasRecebidas, &QAction::triggered, this, [this] { Proteger([this] { AbrirContas(QStringLiteral("C"), true); }); });
  connect(mnuContasPagar, &QAction::triggered, this, [this] { Proteger([this] { AbrirContas(QStringLiteral("D"), false); }); });
  connect(mnuContasPagas, &QAction::triggered, this, [this] { Proteger([this] { AbrirContas(QStringLiteral("D"), true); }); });
  connect(mnuLivroCaixa, &QAction::triggered, this, [this] { Proteger([this] { AbrirLivroCaixa(); }); });
  pcFluxo->addTab(grdFluxo, QStringLiteral("Planinha"));

  auto *graficos = new QWidget(pcFluxo);
  auto *lg = new QVBoxLayout(graficos);
  grfPeriodo = new ChartWidget(graficos);
  grfPeriodo->setObjectName(QStringLiteral("grfPeriodo"));
  grfPeriodo->SetTitulo(QStringLiteral("Periodo"));
  grfSaldo = new ChartWidget(graficos);
  grfSaldo->setObjectName(QStringLiteral("grfSaldo"));
  grfSaldo->SetTitulo(QStringLiteral("Saldo"));
  grfSaldo->SetTipo(ChartWidget::Tipo::Linhas);
  grfSaldo->SetLarguraLinha(3);
  lg->addWidget(grfPeriodo, 1);
  lg->addWidget(grfSaldo, 1);
  pcFluxo->addTab(graficos, QStringLiteral("Gráfico"));
  layout->addWidget(pcFluxo, 1);

  auto *rodape = new QHBoxLayout;
  btnImprimir = new TBotaoTela(QStringLiteral("btnImprimir"), QStringLiteral("Imprimir"), QString(), this);
  btnSair = new TBotaoTela(QStringLiteral("btnSair"), QStringLiteral("Sair"), QString(), this);
  rodape->addStretch(1);
  rodape->addWidget(btnImprimir);
  rodape->addWidget(btnSair);
  layout->addLayout(rodape);
  connect(pcFluxo, &QTabWidget::currentChanged, this, [this](int i) { btnImprimir->setVisible(i == 0); });

  const auto ligar = [this](TBotaoTela *b, std::function<void()> f) {
    b->SetOnClick(std::move(f));
    connect(b, &QPushButton::clicked, this, [this, b] { Proteger([b] { b->Click(); }); });
  };
  ligar(btnDia, [this] { CalcularFluxo(uFluxoCaixa::pDia); });
  ligar(btnSemana, [this] { CalcularFluxo(uFluxoCaixa::pSemana); });
  ligar(btnMes, [this] { CalcularFluxo(uFluxoCaixa::pMes); });
  ligar(btnAno, [this] { CalcularFluxo(uFluxoCaixa::pAno); });
  ligar(btnImprimir, [this] {
    // The printout shows the amounts as the grid does, right-aligned.
    class TFluxoImpresso : public QIdentityProxyModel
    {
    public:
      QVariant data(const QModelIndex &indice, int papel) const override
      {
        if (papel == Qt::DisplayRole || papel == Qt::TextAlignmentRole) {
          const QVariant v = QIdentityProxyModel::data(indice, Qt::EditRole);
          if (v.typeId() == QMetaType::Double)
            return papel == Qt::DisplayRole ? QVariant(FormatarNumero(v.toDouble(), QStringLiteral("###,###,##0.00")))
                                            : QVariant(int(Qt::AlignRight | Qt::AlignVCenter));
        }
        return QIdentityProxyModel::data(indice, papel);
      }
    } impresso;
    impresso.setSourceModel(grdFluxo->model());
    ImprimirGrade(grdFluxo, impresso, windowTitle());
  });
  ligar(btnSair, [this] { close(); });
}

void TfrmFluxoCaixa::CalcularFluxo(int periodicidade)
{
  TAmpulhetaFluxo ampulheta;
  QDate inicio = dtpInicio->date(), fim = dtpFim->date();
  try {
    fPeriodos = uFluxoCaixa::CalcularFluxo(fConexao, periodicidade, inicio, fim);
    EncerrarLeitura(fConexao);
  } catch (...) {
    EncerrarLeitura(fConexao);
    throw;
  }
  dtpInicio->setDate(inicio);
  dtpFim->setDate(fim);
  cdsFluxo->First();
  while (!cdsFluxo->IsEmpty())
    cdsFluxo->Delete();
  QStringList titulos;
  QList<double> prevDeb, prevCred, realDeb, realCred, prevSaldo, realSaldo;
  for (const uFluxoCaixa::TPeriodoFluxo &p : std::as_const(fPeriodos)) {
    cdsFluxo->Append();
    cdsFluxo->FieldByName(QStringLiteral("DtInicio")).SetValue(p.DtInicio);
    cdsFluxo->FieldByName(QStringLiteral("DtFim")).SetValue(p.DtFim);
    cdsFluxo->FieldByName(QStringLiteral("Periodo")).SetValue(p.Periodo());
    const Currency valores[] = {p.PrevistoInicial,  p.PrevistoCredito,  p.PrevistoDebito,  p.PrevistoSaldo,
                                p.RealizadoInicial, p.RealizadoCredito, p.RealizadoDebito, p.RealizadoSaldo};
    for (int i = 0; i < 8; ++i)
      cdsFluxo->FieldByName(QString::fromLatin1(ColunasValorFluxo[i].nome)).SetAsFloat(valores[i].ToDouble());
    cdsFluxo->FieldByName(QStringLiteral("Indice")).SetValue(p.Indice);
    cdsFluxo->FieldByName(QStringLiteral("Titulo")).SetValue(p.Titulo);
    cdsFluxo->Post();
    titulos << p.Titulo;
    prevDeb << p.PrevistoDebito.ToDouble();
    prevCred << p.PrevistoCredito.ToDouble();
    realDeb << p.RealizadoDebito.ToDouble();
    realCred << p.RealizadoCredito.ToDouble();
    prevSaldo << p.PrevistoSaldo.ToDouble();
    realSaldo << p.RealizadoSaldo.ToDouble();
  }
  cdsFluxo->First();
  grfPeriodo->SetDados(titulos, {{QStringLiteral("Debito Previsto"), QColor(255, 128, 128), prevDeb},
                                 {QStringLiteral("Crédito Previsto"), QColor(128, 255, 128), prevCred},
                                 {QStringLiteral("Débito Realizado"), Qt::red, realDeb},
                                 {QStringLiteral("Crédito Realizado"), QColor(0, 255, 0), realCred}});
  grfSaldo->SetDados(titulos, {{QStringLiteral("Previsto"), QColor(0, 255, 64), prevSaldo},
                               {QStringLiteral("Realizado"), Qt::blue, realSaldo}});
}

bool TfrmFluxoCaixa::LinhaAtual(QDate &inicio, QDate &fim) const
{
  if (!cdsFluxo->Active() || cdsFluxo->IsEmpty())
    return false;
  inicio = cdsFluxo->FieldByName(QStringLiteral("DtInicio")).AsDateTime().date();
  fim = cdsFluxo->FieldByName(QStringLiteral("DtFim")).AsDateTime().date();
  return inicio.isValid() && fim.isValid();
}

void TfrmFluxoCaixa::AbrirContas(const QString &tipo, bool pagas)
{
  QDate inicio, fim;
  if (!MDI() || MDI()->FindForm(QStringLiteral("TlstContas")) || !LinhaAtual(inicio, fim))
    return;
  TipoContaAtual = tipo;
  auto *lista = qobject_cast<TlstContas *>(MDI()->CriaForm<TlstContas>());
  if (!lista)
    return;
  lista->cbSituacao->SetItemIndex(lista->cbSituacao->findText(pagas ? QStringLiteral("Pago") : QStringLiteral("Aberto")));
  lista->dpInicio->SetDate(QDateTime(inicio, QTime(0, 0)));
  lista->dpFim->SetDate(QDateTime(fim, QTime(0, 0)));
  lista->cbSomentePrazo->setChecked(true);
  lista->Filtrar();
  lista->CalcularContas();
}

void TfrmFluxoCaixa::AbrirLivroCaixa()
{
  QDate inicio, fim;
  if (!MDI() || MDI()->FindForm(QStringLiteral("TlstLivroCaixa")) || !LinhaAtual(inicio, fim))
    return;
  auto *lista = qobject_cast<TlstLivroCaixa *>(MDI()->CriaForm<TlstLivroCaixa>());
  if (!lista)
    return;
  lista->cbCaixa->SetItemIndex(lista->cbCaixa->count() > 0 ? 0 : -1);
  lista->edtInicio->SetDate(QDateTime(inicio, QTime(0, 0)));
  lista->edtFim->SetDate(QDateTime(fim, QTime(23, 59, 59)));
  lista->btnFiltrar->click();
}

bool TfrmFluxoCaixa::FormKeyDown(QKeyEvent *tecla, QWidget *)
{
  if (tecla->key() == Qt::Key_Escape) {
    close();
    return true;
  }
  return false;
}
