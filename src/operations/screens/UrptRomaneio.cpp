#include "operations/screens/UrptRomaneio.h"

#include "core/Dialogos.h"
#include "foundation/screens/UlstAuxiliar.h"
#include "platform/ui/UiAux.h"

#include "platform/db/Transacao.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QStringList kCamposFiscaisRomaneio{QStringLiteral("lblChave"),  QStringLiteral("chaveNFe"),   QStringLiteral("lblNumero"),
                                 QStringLiteral("numNF"),     QStringLiteral("lblBase"),    QStringLiteral("bcICMS"),
                                 QStringLiteral("lblEspecie"), QStringLiteral("especie"),   QStringLiteral("lblFrete"),
                                 QStringLiteral("valFrete"),  QStringLiteral("hdrICMS"),    QStringLiteral("vICMS"),
                                 QStringLiteral("hdrDesc"),   QStringLiteral("valDesconto"), QStringLiteral("hdrLucro"),
                                 QStringLiteral("pLucro"),    QStringLiteral("hdrPreco"),   QStringLiteral("valVenda")};

constexpr double kLinhaRomaneio = 5;

} // namespace

TrptRomaneio::TrptRomaneio(const QSqlDatabase &conexao)
    : TrptSimples(conexao), zqDetalhe(conexao), DetailBand1(Modelo.DetailBand1)
{
  setWindowTitle(QStringLiteral("Romaneio"));
  auto *painel = new QHBoxLayout(this);
  painel->addWidget(new QLabel(QStringLiteral("Nota Fiscal"), this));
  edtNotaFiscal = new QLineEdit(this);
  edtNotaFiscal->setObjectName(QStringLiteral("edtNotaFiscal"));
  edtNotaFiscal->setReadOnly(true);
  painel->addWidget(edtNotaFiscal, 1);
  Button1 = new QPushButton(QStringLiteral("..."), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  painel->addWidget(Button1);
  painel->addWidget(BtnPrint);
  connect(Button1, &QPushButton::clicked, this, [this] {
    try {
      Button1Click();
    } catch (const std::exception &e) {
      vzui::FalhaNaTela(this, QStringLiteral("TrptRomaneio.Button1Click"), e);
    }
  });
  zqMestre.SetSQLLines({QStringLiteral("SELECT"), QStringLiteral("  m.idMovimentacao"), QStringLiteral("  ,m.stMov"),
                        QStringLiteral("  ,m.tpNota"), QStringLiteral("  ,m.modoMov"), QStringLiteral("  ,m.dtEmissao"),
                        QStringLiteral("  ,m.dtMovimentacao"), QStringLiteral("  ,m.numNF"), QStringLiteral("  ,m.especie"),
                        QStringLiteral("  ,CONCAT(LPAD(m.idPessoa, 5, '0'), ' - ', m.nomePessoa) AS Fornecedor"),
                        QStringLiteral("  ,CONCAT(m.cidade, '-', m.uf) AS Cidade"), QStringLiteral("  ,m.chaveNFe"),
                        QStringLiteral("  ,m.bcICMS"), QStringLiteral("  ,m.valFrete"), QStringLiteral("  ,m.totalLiquido"),
                        QStringLiteral("FROM movimentacao AS m")});
  zqDetalhe.SetSQLLines({QStringLiteral("SELECT"), QStringLiteral("  i.idMovimentacao"), QStringLiteral("  ,i.idItem"),
                         QStringLiteral("  ,CONCAT(LPAD(i.idProduto, 8, '0'), ' - ', p.nome) AS Produto"),
                         QStringLiteral("  ,p.un"), QStringLiteral("  ,i.qtde"), QStringLiteral("  ,i.vICMS"),
                         QStringLiteral("  ,i.valDesconto"), QStringLiteral("  ,i.valUn"), QStringLiteral("  ,i.subTotal"),
                         QStringLiteral("  ,p.pLucro"), QStringLiteral("  ,p.valVenda"), QStringLiteral("  ,i.infAdicionais"),
                         QStringLiteral("  ,CONCAT(i.idEstoque, ' - ', COALESCE(e.descricao, '')) AS Estoque"),
                         QStringLiteral("FROM itens AS i"), QStringLiteral("  JOIN produtos AS p ON(p.idProduto = i.idProduto)"),
                         QStringLiteral("  LEFT JOIN estoque AS e ON(e.idEstoque = i.idEstoque)"),
                         QStringLiteral("WHERE i.idMovimentacao= :idMovimentacao"), QStringLiteral("ORDER BY i.idItem")});
  const QString moeda = QStringLiteral("R$#,##0.00");

  // The movement's header.
  DetailBand1.SetAltura(4 * kLinhaRomaneio + 2);
  DetailBand1.Rotulo(QStringLiteral("lblFornecedor"), QRectF(0, 0, 28, kLinhaRomaneio), QStringLiteral("Fornecedor:"));
  DetailBand1.Campo(QStringLiteral("Fornecedor"), QRectF(28, 0, 100, kLinhaRomaneio), QStringLiteral("Fornecedor"));
  DetailBand1.Rotulo(QStringLiteral("lblChave"), QRectF(0, kLinhaRomaneio, 30, kLinhaRomaneio), QStringLiteral("Chave de Acesso:"));
  DetailBand1.Campo(QStringLiteral("chaveNFe"), QRectF(30, kLinhaRomaneio, 100, kLinhaRomaneio), QStringLiteral("chaveNFe"));
  DetailBand1.Rotulo(QStringLiteral("lblNumero"), QRectF(132, kLinhaRomaneio, 16, kLinhaRomaneio), QStringLiteral("Número:"));
  DetailBand1.Campo(QStringLiteral("numNF"), QRectF(148, kLinhaRomaneio, 30, kLinhaRomaneio), QStringLiteral("numNF"));
  DetailBand1.Rotulo(QStringLiteral("lblEspecie"), QRectF(132, 0, 16, kLinhaRomaneio), QStringLiteral("Especie:"));
  DetailBand1.Campo(QStringLiteral("especie"), QRectF(148, 0, 30, kLinhaRomaneio), QStringLiteral("especie"));
  DetailBand1.Rotulo(QStringLiteral("lblEmissao"), QRectF(0, 2 * kLinhaRomaneio, 24, kLinhaRomaneio), QStringLiteral("Dt. Emissão:"));
  DetailBand1.Campo(QStringLiteral("dtEmissao"), QRectF(24, 2 * kLinhaRomaneio, 24, kLinhaRomaneio), QStringLiteral("dtEmissao"),
                    QStringLiteral("dd/mm/yyyy"));
  DetailBand1.Rotulo(QStringLiteral("lblMovimentacao"), QRectF(50, 2 * kLinhaRomaneio, 32, kLinhaRomaneio), QStringLiteral("Dt. Movimentação:"));
  DetailBand1.Campo(QStringLiteral("dtMovimentacao"), QRectF(82, 2 * kLinhaRomaneio, 24, kLinhaRomaneio), QStringLiteral("dtMovimentacao"),
                    QStringLiteral("dd/mm/yyyy"));
  DetailBand1.Rotulo(QStringLiteral("lblBase"), QRectF(108, 2 * kLinhaRomaneio, 18, kLinhaRomaneio), QStringLiteral("Base Cal.:"));
  DetailBand1.Campo(QStringLiteral("bcICMS"), QRectF(126, 2 * kLinhaRomaneio, 26, kLinhaRomaneio), QStringLiteral("bcICMS"), moeda);
  DetailBand1.Rotulo(QStringLiteral("lblFrete"), QRectF(152, 2 * kLinhaRomaneio, 12, kLinhaRomaneio), QStringLiteral("Frete:"));
  DetailBand1.Campo(QStringLiteral("valFrete"), QRectF(164, 2 * kLinhaRomaneio, 26, kLinhaRomaneio), QStringLiteral("valFrete"), moeda);

  // Column headers, under the header.
  const struct
  {
    const char *nome, *texto;
    double x, l;
  } colunas[] = {{"hdrProduto", "Produto", 0, 70},  {"hdrUn", "Unid.", 70, 10},       {"hdrQtde", "Qtde.", 80, 16},
                 {"hdrICMS", "Val. ICMS", 96, 20}, {"hdrDesc", "Val. Desc.", 116, 20}, {"hdrValUn", "Val. UN", 136, 22},
                 {"hdrSub", "Sub. Total", 158, 22}, {"hdrLucro", "Lucro %", 180, 16},  {"hdrPreco", "Preço Atual", 196, 24}};
  // An adjustment or a loss moves each item at its own stock place: the column stands where the
  // fiscal values of other documents do.
  DetailBand1.Rotulo(QStringLiteral("hdrEstoque"), QRectF(96, 3 * kLinhaRomaneio + 1, 40, kLinhaRomaneio), QStringLiteral("Estoque"))
      .fonte.setBold(true);
  for (const auto &c : colunas) {
    auto &e = DetailBand1.Rotulo(QString::fromLatin1(c.nome), QRectF(c.x, 3 * kLinhaRomaneio + 1, c.l, kLinhaRomaneio), QString::fromUtf8(c.texto));
    e.fonte.setBold(true);
  }

  // One line per item, alternating white and light grey.
  SubDetailItens = &QuickRep.AdicionarSubDetalhe(DetailBand1, QStringLiteral("SubDetailItens"), kLinhaRomaneio, zqDetalhe,
                                                 QStringLiteral("idMovimentacao"), QStringLiteral("idMovimentacao"));
  const struct
  {
    const char *campo;
    double x, l;
    const char *mascara;
  } campos[] = {{"Produto", 0, 70, ""},           {"un", 70, 10, ""},           {"qtde", 80, 16, "#,##0.000"},
                {"vICMS", 96, 20, "R$#,##0.00"},  {"valDesconto", 116, 20, "R$#,##0.00"}, {"valUn", 136, 22, "R$#,##0.000"},
                {"subTotal", 158, 22, "R$#,##0.00"}, {"pLucro", 180, 16, "#,##0.00"}, {"valVenda", 196, 24, "R$#,##0.000"}};
  for (const auto &c : campos)
    SubDetailItens->Campo(QString::fromLatin1(c.campo), QRectF(c.x, 0, c.l, kLinhaRomaneio), QString::fromLatin1(c.campo),
                          QString::fromLatin1(c.mascara));
  SubDetailItens->Campo(QStringLiteral("Estoque"), QRectF(96, 0, 40, kLinhaRomaneio), QStringLiteral("Estoque"));
  SubDetailItens->Rotulo(QStringLiteral("lblMotivo"), QRectF(0, kLinhaRomaneio, 16, kLinhaRomaneio), QStringLiteral("Motivo:"));
  SubDetailItens->Campo(QStringLiteral("infAdicionais"), QRectF(16, kLinhaRomaneio, 170, kLinhaRomaneio), QStringLiteral("infAdicionais"));
  SubDetailItens->AntesImprimir = [](TRelBanda &b, int linha) {
    b.fundo = linha % 2 == 1 ? QColor(Qt::white) : QColor::fromRgb(0xEEEEEE);
    return true;
  };

  auto &sumario = QuickRep.AdicionarBanda(TRelTipoBanda::Sumario, QStringLiteral("SummaryBand1"), kLinhaRomaneio + 2);
  TRelElemento total;
  total.tipo = TRelTipoElemento::Contagem;
  total.nome = QStringLiteral("QRExprTotal");
  total.area = QRectF(0, 1, 40, kLinhaRomaneio);
  total.texto = QStringLiteral("Total: ");
  total.escopo = TRelEscopo::Relatorio;
  total.bandaDados = SubDetailItens->Nome();
  sumario.Adicionar(total);
  sumario.Rotulo(QStringLiteral("lblValorTotal"), QRectF(120, 1, 24, kLinhaRomaneio), QStringLiteral("Valor Total:"));
  sumario.Campo(QStringLiteral("totalLiquido"), QRectF(144, 1, 36, kLinhaRomaneio), QStringLiteral("totalLiquido"), moeda);
  FormCreate();
}

void TrptRomaneio::Button1Click()
{
  TlstAuxiliar lista(this, zqMestre.Connection());
  lista.setWindowTitle(windowTitle());
  lista.zrqAuxiliar->SetSQLLines(
      {QStringLiteral("SELECT m.idMovimentacao AS ID, IF(m.modoMov = 'E', 'Entrada', 'Saída') AS Modo, m.tpNota AS Nota, "
                      "m.dtEmissao AS `Dt. Emissão`, m.numNF AS `Numero NF`, m.nomePessoa AS Fornecedor, "
                      "CONCAT(m.cidade, '-', m.uf) AS Cidade, m.chaveNFe AS Chave"),
       QStringLiteral("FROM movimentacao m"),
       QStringLiteral("WHERE (m.idMovimentacao LIKE '%%' OR m.dtEmissao LIKE '%%' OR m.tpNota LIKE '%%' OR "
                      "m.numNF LIKE '%%' OR m.nomePessoa LIKE '%%' OR m.cidade LIKE '%%' OR m.uf LIKE '%%' OR "
                      "m.chaveNFe LIKE '%%')"),
       QStringLiteral("ORDER BY m.idMovimentacao")});
  lista.Open();
  if (lista.exec() != QDialog::Accepted || !lista.zrqAuxiliar->Active() || lista.zrqAuxiliar->IsEmpty())
    return;
  const TDataSet &l = *lista.zrqAuxiliar;
  sID = l.FieldByName(QStringLiteral("ID")).AsString();
  edtNotaFiscal->setText(l.FieldByName(QStringLiteral("Fornecedor")).AsString() + QStringLiteral(" NF: ") +
                         l.FieldByName(QStringLiteral("Numero NF")).AsString());
  sModo = l.FieldByName(QStringLiteral("Modo")).AsString();
  BtnPrint->setFocus();
}

void TrptRomaneio::SetModo(const QString &letra)
{
  sModo = letra == u"E" ? QStringLiteral("ENTRADA") : QStringLiteral("SAÍDA");
}

void TrptRomaneio::AjustarPorTipo(const QString &tpNota)
{
  const bool estoque = tpNota == u"AJU" || tpNota == u"AVA" || tpNota == u"TRA";
  const bool avaria = tpNota == u"AVA";
  for (const QString &nome : kCamposFiscaisRomaneio)
    if (TRelElemento *e = QuickRep.Elemento(nome))
      e->visivel = !estoque;
  for (const char *nome : {"lblMotivo", "infAdicionais"})
    QuickRep.Elemento(QString::fromLatin1(nome))->visivel = avaria;
  for (const char *nome : {"hdrEstoque", "Estoque"})
    QuickRep.Elemento(QString::fromLatin1(nome))->visivel = tpNota == u"AJU" || avaria;
  SubDetailItens->SetAltura(avaria ? 2 * kLinhaRomaneio : kLinhaRomaneio);
  QuickRep.SetOrientacao(estoque ? QPageLayout::Portrait : QPageLayout::Landscape);
  const QString modo = sModo.toUpper();
  QString titulo;
  if (tpNota == u"AJU")
    titulo = modo + QStringLiteral(" de AJUSTE");
  else if (avaria)
    titulo = QStringLiteral("AVARIA");
  else if (tpNota == u"TRA")
    titulo = modo + QStringLiteral(" de TRANSFERENCIA");
  else
    titulo = QStringLiteral("ROMANEIO de ") + modo + u' ' + sStatus;
  Modelo.SetTitulo(titulo);
  QuickRep.Elemento(QStringLiteral("lblFornecedor"))->texto =
      sModo == u"ENTRADA" ? QStringLiteral("Fornecedor:") : QStringLiteral("Destinatário:");
}

void TrptRomaneio::BtnPrintClick()
{
  if (sID.isEmpty()) {
    Mensagem(QStringLiteral("Selecione uma nota fiscal de Entrada"), windowTitle(), MB_ICONERROR);
    return;
  }
  bool ok = false;
  const qint64 id = sID.toLongLong(&ok);
  zqMestre.Close();
  zqDetalhe.Close();
  zqMestre.SetSQL(FSQLBase + QStringLiteral("WHERE m.idMovimentacao = :idMovimentacao"));
  zqMestre.SetParam(QStringLiteral("idMovimentacao"), ok ? id : -1);
  zqDetalhe.SetParam(QStringLiteral("idMovimentacao"), ok ? id : -1);
  try {
    zqMestre.Open();
    zqDetalhe.Open();
    if (!zqMestre.IsEmpty())
      AjustarPorTipo(zqMestre.FieldByName(QStringLiteral("tpNota")).AsString());
  } catch (const std::exception &e) {
    EncerrarLeitura(zqMestre.Connection());
    vzui::FalhaNaTela(this, QStringLiteral("TrptRomaneio.BtnPrintClick"), e);
    return;
  }
  TrptSimples::BtnPrintClick();
}

void MostrarRomaneio(qint64 idMovimentacao, const QString &modoMov)
{
  TrptRomaneio r;
  r.sID = QString::number(idMovimentacao);
  r.SetModo(modoMov);
  r.BtnPrint->click();
}
