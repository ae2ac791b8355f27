#include "operations/screens/ApoioTelasSolicitacao.h"

#include "operations/screens/PeriodoFiltro.h"

namespace solicitacao {

TFiltrosSolicitacao CriarFiltros(QWidget *pai, QHBoxLayout *linha, const QStringList &situacoes)
{
  TFiltrosSolicitacao f;
  f.cbSituacao = new TComboBoxEx2(pai);
  f.cbSituacao->setObjectName(QStringLiteral("cbSituacao"));
  f.cbSituacao->SetItems(situacoes);
  f.cbSetor = new TComboBoxEx2(pai);
  f.cbSetor->setObjectName(QStringLiteral("cbSetor"));
  // The filters open only when clicked: the screen starts on its first combo, whose list would
  // otherwise drop and hide the situation chosen at start.
  f.cbSituacao->SetAutoDrop(false);
  f.cbSetor->SetAutoDrop(false);
  periodo_filtro::CriarUltimoMes(pai, f.dtpInicio, f.dtpFim);
  f.lblSolicitante = new QLabel(QStringLiteral("Todos"), pai);
  f.lblSolicitante->setObjectName(QStringLiteral("lblSolicitante"));
  f.btnSolicitante = new QPushButton(QStringLiteral(". . ."), pai);
  f.btnSolicitante->setObjectName(QStringLiteral("btnSolicitante"));
  f.btnLimpar = new QPushButton(QStringLiteral("Limpar"), pai);
  f.btnLimpar->setObjectName(QStringLiteral("BitBtn1"));
  linha->addWidget(new QLabel(QStringLiteral("Situação"), pai));
  linha->addWidget(f.cbSituacao);
  linha->addWidget(new QLabel(QStringLiteral("Setor"), pai));
  linha->addWidget(f.cbSetor);
  linha->addWidget(new QLabel(QStringLiteral("Período"), pai));
  linha->addWidget(f.dtpInicio);
  linha->addWidget(new QLabel(QStringLiteral("a"), pai));
  linha->addWidget(f.dtpFim);
  linha->addWidget(new QLabel(QStringLiteral("Solicitante"), pai));
  linha->addWidget(f.lblSolicitante);
  linha->addWidget(f.btnSolicitante);
  linha->addWidget(f.btnLimpar);
  linha->addStretch();
  return f;
}

void DefinirColunasGrades(TDBGridEx *solicitacoes, TDBGridEx *itens)
{
  if (solicitacoes)
    solicitacoes->DefinirColunas({{QStringLiteral("idSolicitacao"), QStringLiteral("Núm.")},
                                  {QStringLiteral("status"), QStringLiteral("Situação")},
                                  {QStringLiteral("dtEmissao"), QStringLiteral("Dt. Emissão")},
                                  {QStringLiteral("hrEmissao"), QStringLiteral("Hr. Emis.")},
                                  {QStringLiteral("dtResposta"), QStringLiteral("Dt. Resp.")},
                                  {QStringLiteral("hrResposta"), QStringLiteral("Hr. Resp.")},
                                  {QStringLiteral("idSolicitante"), QStringLiteral("ID Solicitante")},
                                  {QStringLiteral("nomeSolicitante"), QStringLiteral("Solicitante")},
                                  {QStringLiteral("nome"), QStringLiteral("Setor")},
                                  {QStringLiteral("motivoSolicitacao"), QStringLiteral("Motiv. Solicitação")},
                                  {QStringLiteral("motivoCancelamento"), QStringLiteral("Motiv. Cancelamento")},
                                  {QStringLiteral("obs"), QStringLiteral("Obs.")}});
  if (itens)
    itens->DefinirColunas({{QStringLiteral("idItem"), QStringLiteral("Item")},
                           {QStringLiteral("tipo"), QStringLiteral("Tipo")},
                           {QStringLiteral("idProduto"), QStringLiteral("ID Produto")},
                           {QStringLiteral("nome"), QStringLiteral("Nome")},
                           {QStringLiteral("qtde"), QStringLiteral("Qtde")},
                           {QStringLiteral("un"), QStringLiteral("Unid.")},
                           {QStringLiteral("cancelado"), QStringLiteral("Cancelado")},
                           {QStringLiteral("numSerie"), QStringLiteral("Núm. Série")}});
}

QString ColunaNaLinha(TDataSet *ds, int linha, const char *campo)
{
  return ds->data(ds->index(linha, ds->FieldByName(QLatin1String(campo)).Index())).toString();
}

TDBGridEx::TEstiloLinha EstiloSolicitacao(TDataSet *ds, int linha)
{
  TDBGridEx::TEstiloLinha estilo;
  const QString status = ColunaNaLinha(ds, linha, "status");
  estilo.riscado = status == QLatin1String("2");
  if (status == QLatin1String("3"))
    estilo.cor = Qt::darkGreen;
  else if (status == QLatin1String("4"))
    estilo.cor = Qt::red;
  return estilo;
}

} // namespace solicitacao
