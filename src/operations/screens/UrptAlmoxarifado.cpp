#include "operations/screens/UrptAlmoxarifado.h"

#include "operations/screens/ApoioTelasSolicitacao.h"
#include "operations/screens/PeriodoFiltro.h"
#include "platform/ui/UiAux.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr double kLinhaAlmoxarifado = 5;

TRelElemento SomaSubTotais(const char *nome, const QRectF &area, TRelEscopo escopo)
{
  TRelElemento e;
  e.tipo = TRelTipoElemento::Soma;
  e.nome = QLatin1String(nome);
  e.area = area;
  e.campo = QStringLiteral("subTotal");
  e.mascara = QStringLiteral("0.00");
  e.escopo = escopo;
  e.alinhamento = Qt::AlignRight | Qt::AlignVCenter;
  e.fonte.setBold(true);
  return e;
}

} // namespace

TrptAlmoxarifado::TrptAlmoxarifado(QWidget *pai) : TrptFiltrado(pai)
{
  setObjectName(QStringLiteral("rptAlmoxarifado"));
  setWindowTitle(QStringLiteral("Saída por Setor"));
  PanelForm->resize(420, 130);
  auto *grade = new QGridLayout;
  periodo_filtro::CriarMesAtual(PanelForm, dtpInicio, dtpFim);
  edtSetor = new QLineEdit(QStringLiteral("TODOS"), PanelForm);
  edtSetor->setObjectName(QStringLiteral("edtSetor"));
  edtSetor->setReadOnly(true);
  btnSetor = new QPushButton(QStringLiteral(". . ."), PanelForm);
  btnSetor->setObjectName(QStringLiteral("btnSetor"));
  grade->addWidget(new QLabel(QStringLiteral("Setor"), PanelForm), 0, 0);
  grade->addWidget(edtSetor, 0, 1, 1, 2);
  grade->addWidget(btnSetor, 0, 3);
  grade->addWidget(new QLabel(QStringLiteral("Período"), PanelForm), 1, 0);
  grade->addWidget(dtpInicio, 1, 1);
  grade->addWidget(new QLabel(QStringLiteral("a"), PanelForm), 1, 2);
  grade->addWidget(dtpFim, 1, 3);
  static_cast<QVBoxLayout *>(PanelForm->layout())->insertLayout(0, grade);
  connect(btnSetor, &QPushButton::clicked, this, [this] {
    try {
      btnSetorClick();
    } catch (const std::exception &e) {
      vzui::FalhaNaTela(this, QStringLiteral("TrptAlmoxarifado.btnSetorClick"), e);
    }
  });

  // One line per sector and product; date, requester and serial number of one of its items.
  zqMestre.SetSQLLines(
      {QStringLiteral("SELECT se.nome AS setor, MIN(s.dtResposta) AS dtResposta,"),
       QStringLiteral("  CONCAT(i.idProduto, ' - ', MIN(p.nome)) AS produto, SUM(i.qtde) AS qtde, MIN(p.valCompra) AS valCompra,"),
       QStringLiteral("  SUM(i.qtde) * MIN(p.valCompra) AS subTotal,"),
       QStringLiteral("  MIN(CONCAT(s.idSolicitante, ' - ', s.nomeSolicitante)) AS solicitante, MIN(i.numSerie) AS numSerie"),
       QStringLiteral("FROM solicitacao_itens i"), QStringLiteral("  JOIN solicitacao s ON s.idSolicitacao = i.idSolicitacao"),
       QStringLiteral("  LEFT JOIN acesso_operadores o ON o.idOperador = s.idSolicitante"),
       QStringLiteral("  LEFT JOIN setores_por_operador so ON so.idOperador = o.idOperador"),
       QStringLiteral("  LEFT JOIN setores se ON se.idSetor = so.idSetor"),
       QStringLiteral("  LEFT JOIN produtos p ON p.idProduto = i.idProduto"),
       QStringLiteral("WHERE i.cancelado = 'N' AND s.status = '3'")});
  Modelo.SetTitulo(QStringLiteral("Saída por Setor"));
  auto &grupo = QuickRep.AdicionarGrupo(
      QStringLiteral("GroupHeaderBand1"), [](TDataSet &d) { return d.FieldByName(QStringLiteral("setor")).Value(); }, kLinhaAlmoxarifado,
      kLinhaAlmoxarifado);
  grupo.Campo(QStringLiteral("qrSetor"), QRectF(0, 0, 190, kLinhaAlmoxarifado), QStringLiteral("setor")).fonte.setBold(true);
  grupo.ColunasPorGrupo = true;
  auto &cab = QuickRep.AdicionarBanda(TRelTipoBanda::CabecalhoColunas, QStringLiteral("ColumnHeaderBand1"), kLinhaAlmoxarifado);
  const struct
  {
    const char *titulo, *campo, *mascara;
    double x, l;
  } colunas[] = {{"Data", "dtResposta", "dd/mm/yyyy", 0, 20},   {"Produto", "produto", "", 20, 60},
                 {"Qtde.", "qtde", "0.###", 80, 15},          {"V. Uni.", "valCompra", "0.00", 95, 20},
                 {"Sub. Total", "subTotal", "0.00", 115, 22}, {"Solicitante", "solicitante", "", 137, 38},
                 {"Núm. Série", "numSerie", "", 175, 15}};
  for (const auto &c : colunas) {
    cab.Rotulo(QStringLiteral("hdr") + QString::fromLatin1(c.campo), QRectF(c.x, 0, c.l, kLinhaAlmoxarifado), QString::fromUtf8(c.titulo))
        .fonte.setBold(true);
    Modelo.DetailBand1.Campo(QString::fromLatin1(c.campo), QRectF(c.x, 0, c.l, kLinhaAlmoxarifado), QString::fromLatin1(c.campo),
                             QString::fromLatin1(c.mascara));
  }
  ZebrarBanda(Modelo.DetailBand1);
  grupo.Rodape->Rotulo(QStringLiteral("lblTotal"), QRectF(80, 0, 35, kLinhaAlmoxarifado), QStringLiteral("TOTAL:")).fonte.setBold(true);
  grupo.Rodape->Rotulo(QStringLiteral("lblRS"), QRectF(105, 0, 10, kLinhaAlmoxarifado), QStringLiteral("R$")).fonte.setBold(true);
  grupo.Rodape->Adicionar(SomaSubTotais("QRExprTotal", QRectF(115, 0, 22, kLinhaAlmoxarifado), TRelEscopo::Grupo));
  auto &sumario = QuickRep.AdicionarBanda(TRelTipoBanda::Sumario, QStringLiteral("SummaryBand1"), kLinhaAlmoxarifado);
  sumario.Rotulo(QStringLiteral("lblTotalGeral"), QRectF(80, 0, 35, kLinhaAlmoxarifado), QStringLiteral("TOTAL GERAL:")).fonte.setBold(true);
  sumario.Rotulo(QStringLiteral("lblRSGeral"), QRectF(105, 0, 10, kLinhaAlmoxarifado), QStringLiteral("R$")).fonte.setBold(true);
  sumario.Adicionar(SomaSubTotais("QRExprTotalGeral", QRectF(115, 0, 22, kLinhaAlmoxarifado), TRelEscopo::Relatorio));
  FormCreate();
}

void TrptAlmoxarifado::btnSetorClick()
{
  const auto r = solicitacao::EscolherNaLista(
      this, QStringLiteral("Lista Auxiliar de Setores"),
      QStringLiteral("SELECT idSetor AS ID, nome AS Nome FROM setores WHERE (idSetor LIKE '%%' OR nome LIKE '%%') ORDER BY nome"));
  if (!r)
    return;
  idSetor = r->value(QStringLiteral("ID")).toLongLong();
  edtSetor->setText(r->value(QStringLiteral("Nome")).toString());
}

void TrptAlmoxarifado::BtnPrintClick()
{
  QString sql = FSQLBase;
  zqMestre.Close();
  if (edtSetor->text() != QLatin1String("TODOS") && idSetor > 0) {
    sql += QStringLiteral("\nAND se.idSetor = :idSetor");
    zqMestre.SetParam(QStringLiteral("idSetor"), idSetor);
  }
  sql += QStringLiteral("\nAND s.dtResposta BETWEEN :inicio AND :fim\nGROUP BY se.nome, i.idProduto\nORDER BY se.nome, i.idProduto");
  zqMestre.SetParam(QStringLiteral("inicio"), dtpInicio->Date().date());
  zqMestre.SetParam(QStringLiteral("fim"), dtpFim->Date().date());
  zqMestre.SetSQL(sql);
  const QLocale br(QLocale::Portuguese, QLocale::Brazil);
  Modelo.SetFiltro(QStringLiteral("Periodo de:") + br.toString(dtpInicio->Date().date(), QLocale::ShortFormat) +
                   QStringLiteral(" a ") + br.toString(dtpFim->Date().date(), QLocale::ShortFormat) + u':');
  TrptFiltrado::BtnPrintClick();
}
