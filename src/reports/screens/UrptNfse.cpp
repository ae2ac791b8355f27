/*
 * Draws a service receipt as a form of framed boxes on the detail band and prints it for the items
 * of one document. The constructor sets the base query and places every element once, passing a
 * running y from block to block. Most boxes are bound to query fields, while the provider's data
 * and the service address are filled in by DetailBand1BeforePrint. Execute adds the document and
 * item conditions, binds them and starts the print. A callback registered during static
 * initialization lets the fiscal code run all this without knowing the class.
 */
#include "reports/screens/UrptNfse.h"

#include "data/EmpresaAtual.h"
#include "fiscal/nfse/ImpressaoRps.h"
#include "platform/report/Formatador.h"

#include <QApplication>

namespace {

// The inner joins drop an item whose product, person or either city has no matching row. cs is the
// city where the service took place and ct the taker's city. COALESCE keeps a null discount from
// making the whole sum null: 10 and null give 10. The text ends inside WHERE so that further
// conditions can follow.
const QString kSqlRps = QStringLiteral(
    "SELECT i.idServico, i.idItem, i.idProduto, i.valUn, i.qtde, i.bcISS, i.aliquotaISS, i.vISS, i.numRps, i.codVerRps,"
    " i.deducoes, (COALESCE(i.descCondicional, 0) + COALESCE(i.descIncondicional, 0)) AS descontos,"
    " i.retencoesFederais, i.outrasRetencoes, i.vTotal, i.vPIS, i.vCOFINS, i.vIRRF, i.vINSS, i.vCSLL, p.nome,"
    " s.idPessoa, s.dtEmissao, cs.uf AS ServUf, cs.cidade AS ServCidade, s.bairro AS ServBairro,"
    " s.logradouro AS ServLogradouro, s.numero AS ServNumero, t.razaoSocial, t.nomeFantasia, t.cpfCnpj, t.im,"
    " ct.uf AS TomaUf, ct.cidade AS TomaCidade, t.bairro AS TomaBairro, t.logradouro AS TomaLogradouro,"
    " t.numero AS TomaNumero, t.complemento AS TomaComplemento, t.cep, t.tel, t.email"
    " FROM servicos_itens i INNER JOIN servicos s ON s.idServico = i.idServico"
    " INNER JOIN produtos p ON p.idProduto = i.idProduto INNER JOIN pessoas t ON t.idPessoa = s.idPessoa"
    " INNER JOIN cidades cs ON cs.codCidade = s.codcidade INNER JOIN cidades ct ON ct.codCidade = t.codCidade"
    " WHERE i.cancelado = 'N' AND s.cancelado = 'N'");
const QString kCondicaoDocumento = QStringLiteral(" AND i.idServico = :idServico");
// FIND_IN_SET takes the item numbers as one comma-separated string, so a single parameter serves a
// list of any length.
const QString kCondicaoItens = QStringLiteral(" AND FIND_IN_SET(i.idItem, :itens) > 0");
const QString kOrdemRps = QStringLiteral(" ORDER BY i.idItem");

const QString kMascaraValor = QStringLiteral("#,##0.00");

const QString kAviso1 = QStringLiteral(
    "     Este documento não substitui a NFS-e e deverá ser substituído por NFS-e até o 7°(sétimo) dia subsequente ao "
    "de sua emissão, conforme §2°, art. 10 do Decreto n° 1.576/2014.");
const QString kAviso2 = QStringLiteral(
    "     O RPS deve ser emitido em 2 (duas) vias, sendo a 1ª(primeira) entregue ao tomador de serviço, ficando a "
    "2ª(segunda) em poder do emitente. A não conversão do RPS em NFS-e equipara-se a não emissão da Nota Fiscal de "
    "Serviço e sua conversão fora do prazo, sujeitará o prestador de serviços às penalidades previstas na legislação "
    "em vigor.");

// The position in this list ties three lists together: these captions, kCamposTomador and the
// provider values in DetailBand1BeforePrint. Position 5, for example, is "CPF/CNPJ", cpfCnpj and
// e.CNPJ. Insert or move an entry in all three.
const QStringList kLegendasPessoa = {
    QStringLiteral(" Nome/Razão Social"), QStringLiteral(" Nome Fantasia"), QStringLiteral(" Endereço"),
    QStringLiteral(" Bairro"),            QStringLiteral(" CEP"),           QStringLiteral(" CPF/CNPJ"),
    QStringLiteral(" Insc. Municipio"),   QStringLiteral(" Complem."),      QStringLiteral(" Município"),
    QStringLiteral(" UF"),                QStringLiteral(" Telefone"),      QStringLiteral(" Email")};
const QStringList kCamposTomador = {
    QStringLiteral("razaoSocial"), QStringLiteral("nomeFantasia"),    QStringLiteral("TomaLogradouro"),
    QStringLiteral("TomaBairro"),  QStringLiteral("cep"),             QStringLiteral("cpfCnpj"),
    QStringLiteral("im"),          QStringLiteral("TomaComplemento"), QStringLiteral("TomaCidade"),
    QStringLiteral("TomaUf"),      QStringLiteral("tel"),             QStringLiteral("email")};

constexpr double kLarguraRps = 195.9;

QFont FonteRps(int pontos, bool negrito = false)
{
  QFont f(QStringLiteral("Arial"), pontos);
  f.setBold(negrito);
  return f;
}

// A framed heading across the page.
double SecaoRps(TRelBanda &b, const QString &nome, const QString &titulo, double y)
{
  TRelElemento &e = b.Rotulo(nome, QRectF(0, y, kLarguraRps, 5), titulo);
  e.fonte = FonteRps(8, true);
  e.fundo = QColor(225, 225, 225);
  e.borda = true;
  e.alinhamento = Qt::AlignCenter;
  // Returns the y just below the heading, where the caller places the block's content.
  return y + 5;
}

// Caption over value, in a frame; the value element is named nome.
void CaixaRps(TRelBanda &b, const QString &nome, const QString &legenda, const QRectF &area, const QString &campo = {},
           const QString &mascara = {})
{
  // One box is three elements: nome + "Quadro" for the frame, nome + "Legenda" for the caption and
  // plain nome for the value. Code that fills a box later looks up the plain name.
  TRelElemento &q = b.Rotulo(nome + QStringLiteral("Quadro"), area, QString());
  q.tipo = TRelTipoElemento::Quadro;
  q.borda = true;
  b.Rotulo(nome + QStringLiteral("Legenda"), QRectF(area.x(), area.y(), area.width(), 3.5), legenda).fonte = FonteRps(6);
  const QRectF valor(area.x() + 1, area.y() + 3.5, area.width() - 2, area.height() - 3.5);
  // Without a field the value is an empty label, to be filled before the band prints.
  TRelElemento &v = campo.isEmpty() ? b.Rotulo(nome, valor, QString()) : b.Campo(nome, valor, campo, mascara);
  v.fonte = FonteRps(8);
}

// Twelve captions of a person in three rows of four boxes.
double PessoaRps(TRelBanda &b, const QString &prefixo, const QStringList &campos, double y)
{
  // campos must be empty or hold an entry for each caption, since it is read by the same index.
  // Box 5 falls in column 1 of row 1, at x = 48.975 and y + 9. Three rows of 9 give the 27 added
  // at the end.
  const double w = kLarguraRps / 4;
  for (int i = 0; i < kLegendasPessoa.size(); ++i) {
    const QRectF area((i % 4) * w, y + (i / 4) * 9, w, 9);
    CaixaRps(b, prefixo + QString::number(i), kLegendasPessoa.at(i), area, campos.isEmpty() ? QString() : campos.at(i));
  }
  return y + 27;
}

} // namespace

TrptNfse::TrptNfse(const QSqlDatabase &conexao) : TrptSimples(conexao)
{
  setObjectName(QStringLiteral("rptNfse"));
  setWindowTitle(QStringLiteral("RPS"));
  QuickRep.SetTamanho(TRelatorio::Papel::Carta);
  QuickRep.SetOrientacao(QPageLayout::Portrait);
  // A query without rows produces no report.
  QuickRep.ImprimirSeVazio = false;
  // The receipt carries its own header: the company blocks of the base stay off.
  QuickRep.AntesImprimir = [this](TRelatorio &) {
    for (TRelBanda *b : {&Modelo.PageHeaderBand1, &Modelo.ChildBand2, &Modelo.ReportTitle1, &Modelo.PageHeader1})
      b->SetHabilitada(false);
  };
  // Execute relies on sSQL, which is copied from FSQLBase after the query is set and FormCreate
  // has run.
  zqMestre.SetSQL(kSqlRps);
  FormCreate();
  sSQL = FSQLBase;

  TRelBanda &b = Modelo.DetailBand1;
  // A page of its own per item.
  b.SetAltura(258);
  // Must come before the first box, since it removes everything placed on the band so far.
  b.Elementos().clear();
  CaixaRps(b, QStringLiteral("qrNumeroRps"), QStringLiteral("NÚMERO DO RPS"), QRectF(150, 0, kLarguraRps - 150, 9),
        QStringLiteral("numRps"));
  CaixaRps(b, QStringLiteral("qrDataServico"), QStringLiteral("DATA DO SERVIÇO"), QRectF(150, 9, kLarguraRps - 150, 9),
        QStringLiteral("dtEmissao"), QStringLiteral("dd/mm/yyyy"));
  CaixaRps(b, QStringLiteral("qrCodigoVerificacao"), QStringLiteral("CÓDIGO DE VERIFICAÇÃO"),
        QRectF(150, 18, kLarguraRps - 150, 9), QStringLiteral("codVerRps"));
  // The three headings are 9 high each and stand level with the three boxes on the right, so both
  // columns end at 27 and the first section can start at 30.
  const QStringList fixos = {QStringLiteral("PREFEITURA MUNICIPAL DE CARVUNEL"), QStringLiteral("SECRETARIA DA GESTÃO"),
                             QStringLiteral("Recipo Provisório de Serviço - RPS")};
  for (int i = 0; i < fixos.size(); ++i) {
    TRelElemento &e = b.Rotulo(u"qrFixo" + QString::number(i), QRectF(0, i * 9, 148, 9), fixos.at(i));
    e.fonte = FonteRps(i == 2 ? 11 : 10, true);
    e.alinhamento = Qt::AlignCenter;
  }
  // y carries the position down the page, leaving a gap of 2 between blocks. The provider heading
  // at 30 returns 35 and its boxes end at 62; the taker then starts at 64 and ends at 96. The
  // later additions of 14 and 11 are the row height, 12 or 9, plus the same gap. The notices end
  // at 200, within the band height of 258.
  double y = SecaoRps(b, QStringLiteral("qrPrestador"), QStringLiteral("DADOS DO PRESTADOR"), 30);
  // The empty field list leaves twelve labels, qrPrestador0 to qrPrestador11, for
  // DetailBand1BeforePrint to fill: the provider comes from Empresa(), not from the query.
  y = PessoaRps(b, QStringLiteral("qrPrestador"), {}, y);
  y = SecaoRps(b, QStringLiteral("qrTomador"), QStringLiteral("DADOS DO TOMADOR"), y + 2);
  y = PessoaRps(b, QStringLiteral("qrTomador"), kCamposTomador, y);
  y = SecaoRps(b, QStringLiteral("qrServico"), QStringLiteral("DADOS DO SERVIÇO"), y + 2);
  CaixaRps(b, QStringLiteral("qrDescricao"), QStringLiteral(" Descrição"), QRectF(0, y, 105, 12), QStringLiteral("nome"));
  CaixaRps(b, QStringLiteral("qrValorUnitario"), QStringLiteral("Valor Unitário"), QRectF(105, y, 30, 12),
        QStringLiteral("valUn"), kMascaraValor);
  CaixaRps(b, QStringLiteral("qrQuantidade"), QStringLiteral("Quantidade"), QRectF(135, y, 30, 12), QStringLiteral("qtde"),
        kMascaraValor);
  CaixaRps(b, QStringLiteral("qrValorTotal"), QStringLiteral("Valor Total"), QRectF(165, y, kLarguraRps - 165, 12),
        QStringLiteral("vTotal"), kMascaraValor);
  y = SecaoRps(b, QStringLiteral("qrLocal"), QStringLiteral("LOCAL DA PRESTAÇÃO DO SERVIÇO"), y + 14);
  // No field is bound because the address is joined from several columns when the item prints.
  CaixaRps(b, QStringLiteral("qrServEndereco"), QStringLiteral(" Endereço"), QRectF(0, y, 120, 9));
  CaixaRps(b, QStringLiteral("qrServMunicipio"), QStringLiteral(" Município"), QRectF(120, y, 55, 9),
        QStringLiteral("ServCidade"));
  CaixaRps(b, QStringLiteral("qrServUf"), QStringLiteral(" UF"), QRectF(175, y, kLarguraRps - 175, 9), QStringLiteral("ServUf"));
  y = SecaoRps(b, QStringLiteral("qrCalculos"), QStringLiteral("CÁLCULOS DA NOTA"), y + 11);
  const QList<QPair<QString, QString>> calculos = {
      {QStringLiteral(" Báse de Cálculo (R$)"), QStringLiteral("bcISS")}, {QStringLiteral("Aliquota (%)"), QStringLiteral("aliquotaISS")},
      {QStringLiteral("Deduções (R$)"), QStringLiteral("deducoes")},       {QStringLiteral("Descontos (R$)"), QStringLiteral("descontos")},
      {QStringLiteral("Valor do ISS (R$)"), QStringLiteral("vISS")}};
  const QList<QPair<QString, QString>> federais = {
      {QStringLiteral("PIS (R$)"), QStringLiteral("vPIS")},   {QStringLiteral("COFINS (R$)"), QStringLiteral("vCOFINS")},
      {QStringLiteral("IRRF (R$)"), QStringLiteral("vIRRF")}, {QStringLiteral("INSS (R$)"), QStringLiteral("vINSS")},
      {QStringLiteral("CSLL (R$)"), QStringLiteral("vCSLL")}};
  // Shares the page width equally among the pairs of caption and field, so five pairs get 39.18
  // each. The list must not be empty, as its size is the divisor. Boxes are named after their
  // field, such as qrvISS.
  const auto linhaValores = [&b](const QList<QPair<QString, QString>> &itens, double topo) {
    const double w = kLarguraRps / itens.size();
    for (int i = 0; i < itens.size(); ++i)
      CaixaRps(b, u"qr" + itens.at(i).second, itens.at(i).first, QRectF(i * w, topo, w, 9), itens.at(i).second, kMascaraValor);
  };
  linhaValores(calculos, y);
  y = SecaoRps(b, QStringLiteral("qrFederais"), QStringLiteral("TRIBUTOS FEDERAIS"), y + 11);
  linhaValores(federais, y);
  y = SecaoRps(b, QStringLiteral("qrAvisos"), QStringLiteral("AVISOS"), y + 11);
  TRelElemento &avisos = b.Rotulo(QStringLiteral("qrmAvisos"), QRectF(0, y, kLarguraRps, 30), kAviso1 + u'\n' + kAviso2);
  avisos.tipo = TRelTipoElemento::Memo;
  avisos.fonte = FonteRps(8);
  avisos.alinhamento = Qt::AlignLeft | Qt::AlignTop;
  b.AntesImprimir = [this](TRelBanda &banda, int) {
    DetailBand1BeforePrint(banda);
    return true;
  };
}

// Runs for the item about to print and fills the boxes that have no field. The order of prestador
// must follow kLegendasPessoa, because the index forms the element name.
void TrptNfse::DetailBand1BeforePrint(TRelBanda &banda)
{
  const TEmpresa &e = Empresa();
  const QStringList prestador = {e.RazaoSocial, e.NomeFantasia, e.Logradouro, e.Bairro, e.CEP, e.CNPJ,
                                 e.IM,          e.Complemento,  e.Cidade,     e.UF,     e.Tel, e.Email};
  for (int i = 0; i < prestador.size(); ++i)
    if (TRelElemento *el = banda.Elemento(u"qrPrestador" + QString::number(i)))
      el->texto = prestador.at(i);
  QStringList local;
  // Blank parts are left out so that no stray comma appears: a street and a district without a
  // number give "street, district".
  for (const char *campo : {"ServLogradouro", "ServNumero", "ServBairro"}) {
    const QString v = zqMestre.FieldByName(QLatin1String(campo)).AsString().trimmed();
    if (!v.isEmpty())
      local << v;
  }
  if (TRelElemento *el = banda.Elemento(QStringLiteral("qrServEndereco")))
    el->texto = local.join(QStringLiteral(", "));
}

// Set fID, and fItens if wanted, before calling. The query is rebuilt from sSQL each time, so
// conditions do not build up over repeated calls.
void TrptNfse::Execute()
{
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QString sql = sSQL + kCondicaoDocumento;
  if (!fItens.isEmpty())
    sql += kCondicaoItens;
  zqMestre.Close();
  zqMestre.SetSQL(sql + kOrdemRps);
  zqMestre.SetParam(QStringLiteral("idServico"), fID);
  // The :itens placeholder exists in the text only when items were given, so it is bound under the
  // same condition. The numbers are joined without spaces because FIND_IN_SET compares the exact
  // text between commas.
  if (!fItens.isEmpty())
    zqMestre.SetParam(QStringLiteral("itens"), fItens.join(QLatin1Char(',')));
  // The wait cursor goes before the print starts, otherwise it would stay over the preview.
  QApplication::restoreOverrideCursor();
  BtnPrintClick();
}

namespace {

// The initializer runs for its side effect, the registration; the constant itself is not used. The
// report is a local of the callback, so it is destroyed as soon as Execute returns.
[[maybe_unused]] const bool ImpressaoRpsRegistrada = [] {
  nfse::RegistrarImpressaoRps([](const QString &id, const QStringList &itens) {
    TrptNfse rpt;
    rpt.fID = id;
    rpt.fItens = itens;
    rpt.Execute();
  });
  return true;
}();

} // namespace
