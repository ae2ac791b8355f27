#include "fiscal/nfse/screens/UlstServicos.h"

#include "core/Clock.h"
#include "data/EmpresaAtual.h"
#include "fiscal/nfse/ControleNfse.h"
#include "fiscal/nfse/ImpressaoRps.h"
#include "fiscal/nfse/ServicosNfse.h"
#include "fiscal/nfse/screens/UfmdServicos.h"
#include "foundation/DM1.h"
#include "foundation/ParametrosTela.h"
#include "foundation/Registros.h"
#include "platform/db/Transacao.h"

#include <QHBoxLayout>
#include <QLabel>

TlstServicos::TlstServicos(QWidget *parent) : TlstBase(parent), fSaida(ServicoSaidaTela)
{
  setObjectName(QStringLiteral("lstServicos"));
  setWindowTitle(fSaida ? QStringLiteral("Lista de SAIDA de serviços") : QStringLiteral("Lista de ENTRADA de serviços"));
  Ficha = TClasseForm::De<TfmdServicos>();
  auto *filtros = qobject_cast<QHBoxLayout *>(pnlFiltros->layout());
  const QDate hoje = vz::Now().date();
  const QDate segunda = hoje.addDays(1 - hoje.dayOfWeek());
  dtpInicio = new QDateEdit(segunda, pnlFiltros);
  dtpInicio->setObjectName(QStringLiteral("dtpInicio"));
  dtpFim = new QDateEdit(segunda.addDays(6), pnlFiltros);
  dtpFim->setObjectName(QStringLiteral("dtpFim"));
  for (QDateEdit *d : {dtpInicio, dtpFim}) {
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setCalendarPopup(true);
  }
  cbSituacao = new TComboBoxEx2(pnlFiltros);
  cbSituacao->setObjectName(QStringLiteral("cbSituacao"));
  cbSituacao->SetItems(nfse::SituacoesServico());
  cbSituacao->SetItemIndex(0);
  filtros->addWidget(new QLabel(QStringLiteral("Período de:"), pnlFiltros));
  filtros->addWidget(dtpInicio);
  filtros->addWidget(new QLabel(QStringLiteral("a"), pnlFiltros));
  filtros->addWidget(dtpFim);
  filtros->addWidget(new QLabel(QStringLiteral("Situação"), pnlFiltros));
  filtros->addWidget(cbSituacao);
  filtros->addStretch();
  connect(cbSituacao, &QComboBox::currentIndexChanged, this, [this] { Proteger([this] { Filtrar(); }); });

  TDM1 *dm = TDM1::Instancia();
  TDataSet *ds = dm ? dm->zqServicos : nullptr;
  if (!ds)
    return;
  FDQMestre = ds;
  DefinirColunas({{QStringLiteral("idServico"), QStringLiteral("ID")},
                  {QStringLiteral("dtEmissao"), QStringLiteral("Dt. Emissão")},
                  {QStringLiteral("dtPrestacao"), QStringLiteral("Dt. Prestação")},
                  {QStringLiteral("razaoSocial"), fSaida ? QStringLiteral("Cliente") : QStringLiteral("Fornecedor")},
                  {QStringLiteral("vTotal"), QStringLiteral("Total")},
                  {QStringLiteral("statusRps"), QStringLiteral("Status RPS")}});
  cxGrid1DBTableView1->SetDataSet(ds);
  // Each row's style depends on that row alone.
  cxGrid1DBTableView1->EstiloLinha = [ds](int linha) {
    TDBGridEx::TEstiloLinha estilo;
    const QString status = ds->data(ds->index(linha, ds->FieldByName(QStringLiteral("statusRps")).Index())).toString();
    if (status == QLatin1String("E"))
      estilo.cor = Qt::blue;
    else if (status == QLatin1String("R"))
      estilo.cor = Qt::darkGreen;
    estilo.riscado =
        ds->data(ds->index(linha, ds->FieldByName(QStringLiteral("cancelado")).Index())).toString() == QLatin1String("S");
    return estilo;
  };
  BtnPrint->SetOnClick([this] { ImprimirServico(); });
}

void TlstServicos::FormShow()
{
  // Without the data module (the menu opened on its own) the list stays empty.
  if (!FDQMestre)
    return;
  TlstBase::FormShow();
  Filtrar();
}

void TlstServicos::Filtrar()
{
  if (!FDQMestre || !FDQMestre->Connection().isOpen())
    return;
  FDQMestre->SetParam(QStringLiteral("vzInicio"), QDateTime(dtpInicio->date(), QTime(0, 0)));
  FDQMestre->SetParam(QStringLiteral("vzFim"), QDateTime(dtpFim->date(), QTime(23, 59, 59, 999)));
  SQLAddWhere(*FDQMestre, nfse::CondicaoServicos(fSaida, cbSituacao->ItemIndex()), true);
  EncerrarLeitura(FDQMestre->Connection());
  cxGrid1DBTableView1->viewport()->update();
}

void TlstServicos::ImprimirServico()
{
  if (!FDQMestre || !FDQMestre->Active() || FDQMestre->IsEmpty())
    return;
  const QString id = FDQMestre->FieldByName(QStringLiteral("idServico")).AsString();
  if (FDQMestre->FieldByName(QStringLiteral("statusRps")).AsString() == QLatin1String("A")) {
    nfse::TControleNfse controle(FDQMestre->Connection());
    controle.SetPrestador(Empresa());
    controle.AtribuirRPS(id);
  }
  nfse::ImprimirRps(id);
}
