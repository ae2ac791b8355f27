/*
 * Builds the print form of one consumption request and sends it to one of two outputs. The
 * constructor adds a printer choice to the filter panel, gives the master dataset a query with one
 * row per item, and lays out a group header for the request and a detail band for its items. On
 * print, the choice decides: the receipt path reads its own data by IdSolicitacao, while the
 * report path narrows the query to that request and hands over to the base form. The caller sets
 * IdSolicitacao before printing.
 */
#include "operations/screens/UrptSolicitacaoUSOCONSUMO.h"

#include "operations/SolicitacaoUsoConsumo.h"

#include <QVBoxLayout>

namespace {
// Height of one printed line; header rows, the header band and the item columns are all sized from
// it.
constexpr double kLinhaSolicitacao = 5;
} // namespace

TrptSolicitacaoUSOCONSUMO::TrptSolicitacaoUSOCONSUMO(QWidget *pai) : TrptFiltrado(pai)
{
  setObjectName(QStringLiteral("rptSolicitacaoUSOCONSUMO"));
  setWindowTitle(QStringLiteral("Solicitação USO/CONSUMO"));
  PanelForm->resize(300, 110);
  rgImpressora = new TRadioGroupEx(PanelForm);
  rgImpressora->setObjectName(QStringLiteral("rgImpressora"));
  rgImpressora->setTitle(QStringLiteral("Impressora"));
  rgImpressora->AddItem(QStringLiteral("Mini-Impressora"));
  rgImpressora->AddItem(QStringLiteral("Normal"));
  rgImpressora->SetItemIndex(0);
  // The cast requires PanelForm to carry a QVBoxLayout; index 0 puts the choice above the controls
  // already in the panel.
  static_cast<QVBoxLayout *>(PanelForm->layout())->insertWidget(0, rgImpressora);

  // One line per item, the request's columns on each; a request without items still prints.
  zqMestre.SetSQLLines(
      {QStringLiteral("SELECT s.idSolicitacao, s.motivoSolicitacao, s.dtEmissao,"),
       QStringLiteral("  ") + solicitacao::kSqlTextoSituacao + QStringLiteral(" AS situacao,"),
       QStringLiteral("  CONCAT(LPAD(s.idSolicitante, 3, '0'), ' - ', COALESCE(s.nomeSolicitante, '')) AS solicitante,"),
       QStringLiteral("  CONCAT(LPAD(COALESCE(s.idSetor, 0), 3, '0'), ' - ', COALESCE(se.nome, '')) AS setor,"),
       QStringLiteral("  (SELECT COUNT(*) FROM solicitacao_itens c WHERE c.idSolicitacao = s.idSolicitacao) AS qtdeItens,"),
       QStringLiteral("  (SELECT COUNT(*) FROM solicitacao_itens c WHERE c.idSolicitacao = s.idSolicitacao"
                      " AND c.cancelado = 'N') AS qtdeAtendidos,"),
       QStringLiteral("  (SELECT COUNT(*) FROM solicitacao_itens c WHERE c.idSolicitacao = s.idSolicitacao"
                      " AND c.cancelado = 'S') AS qtdeCancelados,"),
       QStringLiteral("  CONCAT(LPAD(i.idProduto, 8, '0'), ' - ', COALESCE(p.nome, '')) AS produto, i.tipo, i.qtde, i.cancelado"),
       QStringLiteral("FROM solicitacao s"), QStringLiteral("  LEFT JOIN setores se ON se.idSetor = s.idSetor"),
       QStringLiteral("  LEFT JOIN solicitacao_itens i ON i.idSolicitacao = s.idSolicitacao"),
       QStringLiteral("  LEFT JOIN produtos p ON p.idProduto = i.idProduto")});
  Modelo.SetTitulo(QStringLiteral("Solicitação USO/CONSUMO"));
  // The header height is eight lines (8 * 5 = 40), one for each entry of dados below. An entry
  // added there needs the factor raised too.
  auto &grupo = QuickRep.AdicionarGrupo(
      QStringLiteral("GroupHeaderBand1"), [](TDataSet &d) { return d.FieldByName(QStringLiteral("idSolicitacao")).Value(); },
      8 * kLinhaSolicitacao, 0);
  const struct
  {
    // Labels hold accents and are decoded as UTF-8; field names are plain ASCII, so Latin-1 is
    // enough.
    const char *rotulo, *campo;
  } dados[] = {{"Solicitante:", "solicitante"},
               {"Setor Solicitante:", "setor"},
               {"Situação:", "situacao"},
               {"Movit. Solicitação:", "motivoSolicitacao"},
               {"Dt. Emissão:", "dtEmissao"},
               {"Quantidade Itens Solicitados:", "qtdeItens"},
               {"Quantidade Itens Atendidos:", "qtdeAtendidos"},
               {"Quantidade Itens Cancelados:", "qtdeCancelados"}};
  double y = 0;
  for (const auto &d : dados) {
    grupo.Rotulo(QStringLiteral("lbl") + QString::fromLatin1(d.campo), QRectF(0, y, 55, kLinhaSolicitacao), QString::fromUtf8(d.rotulo))
        .fonte.setBold(true);
    // The string_view makes this a comparison of text; two plain char pointers would compare
    // addresses.
    grupo.Campo(QStringLiteral("qr") + QString::fromLatin1(d.campo), QRectF(55, y, 135, kLinhaSolicitacao), QString::fromLatin1(d.campo),
                QString::fromLatin1(std::string_view(d.campo) == "dtEmissao" ? "dd/mm/yyyy" : ""));
    y += kLinhaSolicitacao;
  }
  const struct
  {
    const char *campo;
    // Left edge and width. Each column starts where the previous one ends (0+120, 120+20, 140+25),
    // and the last ends at 190, like the header's 55+135.
    double x, l;
  } colunas[] = {{"produto", 0, 120}, {"tipo", 120, 20}, {"qtde", 140, 25}, {"cancelado", 165, 25}};
  for (const auto &c : colunas)
    Modelo.DetailBand1.Campo(QString::fromLatin1(c.campo), QRectF(c.x, 0, c.l, kLinhaSolicitacao), QString::fromLatin1(c.campo));
  ZebrarBanda(Modelo.DetailBand1);
  FormCreate();
}

void TrptSolicitacaoUSOCONSUMO::BtnPrintClick()
{
  if (rgImpressora->ItemIndex() == 0) {
    solicitacao::ImprimirReciboSolicitacao(solicitacao::LerRecibo(zqMestre.Connection(), IdSolicitacao));
    return;
  }
  zqMestre.Close();
  zqMestre.SetParam(QStringLiteral("id"), IdSolicitacao);
  // Starting from FSQLBase each time keeps a second print from stacking another WHERE. The
  // condition is on s only, so the row of a request without items survives the LEFT JOIN.
  zqMestre.SetSQL(FSQLBase + QStringLiteral("\nWHERE s.idSolicitacao = :id ORDER BY i.idProduto"));
  TrptFiltrado::BtnPrintClick();
}
