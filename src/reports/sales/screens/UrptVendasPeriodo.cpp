/*
 * Builds the landscape report of sales in a period and the filter panel that drives it. The
 * constructor creates the widgets, sets the two base queries and lays out the bands, whose print
 * handlers read the current rows and the running totals kept in members. On printing, Preparar
 * turns the filters into one condition shared by the sales query and the items query, opens them,
 * sums the items by sale and shows or hides bands; the base class then takes over. The handlers
 * therefore depend on Preparar having run first, and on the totals being cleared when a print run
 * starts.
 */
#include "reports/sales/screens/UrptVendasPeriodo.h"

#include "core/Dialogos.h"
#include "core/ItensCodigo.h"
#include "core/Numeros.h"
#include "foundation/OperadorLogado.h"
#include "foundation/Validacao.h"
#include "foundation/screens/BaseTela.h"
#include "platform/db/Transacao.h"
#include "reports/ListasRelatorio.h"
#include "reports/sales/RelatoriosVendas.h"
#include "reports/sales/screens/ApoioTelasVendas.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Height of one printed line. Bands are multiples of it, such as 2 for the headings and 3 for the
// sale footer, and a y of kLinhaVP puts a label on the second line.
constexpr double kLinhaVP = 5;
const QString kMascaraVP = u"R$ #,##0.00"_s;

TRelElemento &RotuloVP(TRelBanda &b, const QString &nome, double x, double l, const QString &texto, bool negrito = false,
                       double y = 0)
{
  auto &e = b.Rotulo(nome, QRectF(x, y, l, kLinhaVP), texto);
  e.fonte.setBold(negrito);
  return e;
}

// Gives only the SELECT list, without a FROM. The caller must join the people table under the
// given alias and the cities table as c, because the city columns use c directly. The aliases ID
// and RazaoSocial are the keys the click handlers read from the chosen row.
QString CampoVendedorSql(const QString &alias)
{
  return u"SELECT "_s + alias + u".idPessoa AS ID, "_s + alias + u".razaoSocial AS RazaoSocial, "_s + alias +
         u".nomeFantasia AS NomeFantasia, "_s + alias + u".cpfCnpj AS 'CPF/CNPJ', c.cidade AS Cidade, c.uf AS UF, "_s + alias +
         u".bairro AS Bairro, "_s + alias + u".logradouro AS Logradouro, "_s + alias + u".numero AS Numero, "_s + alias +
         u".complemento AS Complemento, "_s + alias + u".tel AS Telefone, "_s + alias + u".cel AS Celular"_s;
}

// condicao is pasted in front of the AND without parentheses, so a condition with a top-level OR
// has to bring its own; otherwise AND would bind tighter and change which people are listed.
QString BuscaPessoasSql(const QString &condicao)
{
  QStringList campos;
  for (const QString &c : {u"p.idPessoa"_s, u"p.razaoSocial"_s, u"p.nomeFantasia"_s, u"p.cpfCnpj"_s, u"c.cidade"_s, u"c.uf"_s,
                           u"p.bairro"_s, u"p.logradouro"_s, u"p.numero"_s, u"p.complemento"_s, u"p.tel"_s, u"p.cel"_s})
    campos << c + u" LIKE '%%'"_s;
  return CampoVendedorSql(u"p"_s) + u" FROM pessoas p LEFT JOIN cidades c ON c.codCidade = p.codCidade WHERE "_s + condicao +
         u" AND ("_s + campos.join(u" OR "_s) + u") ORDER BY p.razaoSocial"_s;
}

} // namespace

// zqDetalhe takes the connection of zqMestre, which the base class has already built, so both
// queries can be read in the same transaction. The order of the body matters: widgets first, then
// the SQL and the bands, and the seller preset last, because it blocks and fills widgets that must
// exist by then.
TrptVendasPeriodo::TrptVendasPeriodo(QWidget *pai, const QSqlDatabase &conexao) : TrptFiltrado(pai, conexao), zqDetalhe(zqMestre.Connection())
{
  setObjectName(u"rptVendasPeriodo"_s);
  setWindowTitle(u"Vendas no Período"_s);
  PanelForm->resize(560, 330);
  const QSqlDatabase con = zqMestre.Connection();
  auto *g = new QGridLayout;
  uTelasVendas::MontarPeriodo(PanelForm, g, 0, dpInicio, dpFim);
  const auto edicao = [this](const QString &nome, const QString &texto) {
    auto *e = new QLineEdit(texto, PanelForm);
    e->setObjectName(nome);
    e->setReadOnly(true);
    return e;
  };
  const auto botao = [this](const QString &nome) {
    auto *b = new QPushButton(u"..."_s, PanelForm);
    b->setObjectName(nome);
    return b;
  };
  const auto combo = [this](const QString &nome, const QStringList &itens, int indice) {
    auto *c = new TComboBoxEx2(PanelForm);
    c->setObjectName(nome);
    c->SetItems(itens);
    c->SetItemIndex(indice);
    return c;
  };
  edtPessoas = edicao(u"edtPessoas"_s, u"TODOS"_s);
  btnVendedor = botao(u"btnVendedor"_s);
  edtCliente = edicao(u"edtCliente"_s, u"TODOS"_s);
  btnCliente = botao(u"btnCliente"_s);
  cbClassificacao = combo(u"cbClassificacao"_s,
                          ListaRelatorio(con, u"SELECT idClassificacao, descricao FROM classificacao"_s, u"idClassificacao"_s,
                                         u"descricao"_s, u"Todos"_s),
                          0);
  cbPlanoVenda = combo(u"cbPlanoVenda"_s,
                       ListaRelatorio(con, u"SELECT idPlanoVenda, nome FROM plano_vendas"_s, u"idPlanoVenda"_s, u"nome"_s, u"Todos"_s), 0);
  edtQMC = edicao(u"edtQMC"_s, u"[0] TODOS"_s);
  BitBtn2 = botao(u"BitBtn2"_s);
  // Index 2 preselects "[F] Finalizada", so an untouched screen lists finished sales only.
  cbSituacao = combo(u"cbSituacao"_s, {u"Todos"_s, u"[A] Aberta"_s, u"[F] Finalizada"_s, u"[C] Cancelada"_s}, 2);
  cbTipoDelivery = combo(u"cbTipoDelivery"_s, {u"Todos"_s, u"[0] Comer Aqui"_s, u"[1] Para Levar"_s, u"[2] Entregar"_s}, 0);
  cbDetalhamento = new QCheckBox(u"Detalhamento"_s, PanelForm);
  cbDetalhamento->setObjectName(u"cbDetalhamento"_s);
  cbMarkup = new QCheckBox(u"Markup"_s, PanelForm);
  cbMarkup->setObjectName(u"cbMarkup"_s);
  const struct
  {
    const char *rotulo;
    QWidget *w, *b;
  } linhas[] = {{"Atendente:", edtPessoas, btnVendedor}, {"Cliente:", edtCliente, btnCliente},
                {"Classificação", cbClassificacao, nullptr}, {"Plano de Venda", cbPlanoVenda, nullptr},
                {"Cartão/Mesa/Delivery", edtQMC, BitBtn2}, {"Situação", cbSituacao, nullptr},
                {"Tipo Delivery", cbTipoDelivery, nullptr}};
  // Row 0 holds the period, so the seven filters take rows 1 to 7 and the check boxes land on row
  // 8. A filter with a button spans two columns and leaves column 3 to the button; one without a
  // button spans all three.
  int linha = 1;
  for (const auto &l : linhas) {
    g->addWidget(new QLabel(QString::fromUtf8(l.rotulo), PanelForm), linha, 0);
    g->addWidget(l.w, linha, 1, 1, l.b ? 2 : 3);
    if (l.b)
      g->addWidget(l.b, linha, 3);
    ++linha;
  }
  g->addWidget(cbDetalhamento, linha, 1);
  g->addWidget(cbMarkup, linha, 2);
  // The cast is unchecked and relies on the panel's layout being a QVBoxLayout. Position 0 puts
  // the filters above whatever the panel already holds.
  static_cast<QVBoxLayout *>(PanelForm->layout())->insertLayout(0, g);
  uTelasVendas::Ligar(this, btnVendedor, u"TrptVendasPeriodo.btnVendedorClick"_s, [this] { btnVendedorClick(); });
  uTelasVendas::Ligar(this, btnCliente, u"TrptVendasPeriodo.btnClienteClick"_s, [this] { btnClienteClick(); });
  uTelasVendas::Ligar(this, BitBtn2, u"TrptVendasPeriodo.BitBtn2Click"_s, [this] { BitBtn2Click(); });
  uTelasVendas::Ligar(this, cbMarkup, u"TrptVendasPeriodo.cbMarkupClick"_s, [this] { cbMarkupClick(); });

  // The WHERE (1=1) lets Preparar append each filter as another AND. The left joins keep sales
  // that have no customer, seller, plan or table. codMesaConta joins the kind and the code padded
  // to four digits: tipo 0 with code 12 gives "Mesa 0012", while a sale without a qmc row gives
  // NULL.
  zqMestre.SetSQLLines(
      {u"SELECT v.idVenda, v.idCliente, p.razaoSocial AS Cliente, p.tel, p.cel, v.idVendedor, pe.razaoSocial AS Vendedor,"_s,
       u"  v.comissao, v.idPlanoVenda, pv.nome, pv.comissao AS 'Porc. Comissão', v.status, v.dtVenda, v.pDesconto, v.vDesconto,"_s,
       u"  v.pAcrescimo, v.vAcrescimo, v.vEntrada, v.qtdeParcelas, v.vParcela, v.subTotal, v.vTotal,"_s,
       u"  CONCAT(CASE q.tipo WHEN 0 THEN 'Mesa' WHEN 1 THEN 'Cartão' WHEN 2 THEN 'Quarto' ELSE '' END, ' ',"_s,
       u"         LPAD(q.codMesaConta, 4, '0')) AS codMesaConta"_s,
       u"FROM vendas v"_s, u"LEFT JOIN pessoas p ON p.idPessoa = v.idCliente"_s, u"LEFT JOIN pessoas pe ON pe.idPessoa = v.idVendedor"_s,
       u"LEFT JOIN plano_vendas pv ON pv.idPlanoVenda = v.idPlanoVenda"_s, u"LEFT JOIN qmc q ON q.idQmc = v.idQmc"_s,
       u"WHERE (1=1)"_s});
  // LUCROREAL takes acquisition cost, company cost and the tax share of the price off each unit,
  // then the item discount off the line. With qtde 2, valUn 10, vAquisicao 4, custoUn 1, pImpVenda
  // 10 and vDesconto 1 it is 2 * (10 - 4 - 1 - 1) - 1 = 7.
  zqDetalhe.SetSQLLines({u"SELECT i.*, i.qtde * i.vAquisicao AS CustoTotal,"_s,
                         u"  i.qtde * (i.valUn - i.vAquisicao - i.custoUn - i.valUn * p.pImpVenda / 100) - i.vDesconto AS LUCROREAL,"_s,
                         u"  i.qtde * i.custoUn AS CustoEmpresa, pe.razaoSocial AS AtendenteItem"_s,
                         u"FROM itens_vendas i JOIN produtos p ON p.idProduto = i.idProduto"_s,
                         u"LEFT JOIN pessoas pe ON pe.idPessoa = i.idVendedor"_s});
  // Keeps the statement without its WHERE. Preparar builds every detail query from this copy, so
  // the filters of one print do not pile up on those of the last.
  SQLDetalhe = zqDetalhe.SQL();
  MontarRelatorio();
  FormCreate();
  PresetVendedor();
}

void TrptVendasPeriodo::PresetVendedor()
{
  BloquearComponentes(this, u"TrptVendasPeriodo"_s);
  if (btnVendedor->isEnabled() || !zqMestre.Connection().isOpen())
    return;
  // An operator who may not pick a seller sees only the sales of the seller of his sectors.
  TDataSet q(zqMestre.Connection());
  q.SetSQL(u"SELECT so.idPessoa, p.razaoSocial FROM setores_por_operador so JOIN pessoas p ON p.idPessoa = so.idPessoa "
           "WHERE p.tpVendedor = 'S' AND so.idOperador = :vzOperador"_s);
  q.SetParam(u"vzOperador"_s, TextoParaInteiroDef(IdOperadorLogado));
  q.Open();
  EncerrarLeitura(q.Connection());
  if (q.IsEmpty())
    return;
  // The id and the name have to change together: Preparar looks at the text to decide whether to
  // filter by seller, but binds the id. Only the first row found is used.
  fIdVendedor = q.FieldByName(u"idPessoa"_s).AsInteger();
  edtPessoas->setText(q.FieldByName(u"razaoSocial"_s).AsString());
}

// Creates the bands once and attaches handlers that run at print time. Preparar later finds many
// elements by name and uses the result without a null check, so a name changed here must change
// there too, odd spellings such as lblAtententeItem included.
void TrptVendasPeriodo::MontarRelatorio()
{
  Modelo.SetTitulo(u"Vendas no Período"_s);
  QuickRep.SetOrientacao(QPageLayout::Landscape);
  auto &titulo = QuickRep.AdicionarBanda(TRelTipoBanda::CabecalhoColunas, u"QRBand1"_s, kLinhaVP * 2);
  RotuloVP(titulo, u"lblAtendente"_s, 0, 22, u"Atendente:"_s, true);
  RotuloVP(titulo, u"qrlVendedor"_s, 22, 120, u"TODOS"_s);
  // Each x is the previous x plus its width, ending at 244 + 33 = 277, so widening one column
  // means shifting those after it. Cliente has an empty campo, which gives it a heading but no
  // bound field; QRNome fills that column from two fields.
  const struct
  {
    const char *titulo, *campo, *mascara;
    double x, l;
  } col[] = {{"Venda", "idVenda", "", 0, 18},          {"Dt. Venda", "dtVenda", "", 18, 22},
             {"Cliente", "", "", 40, 75},               {"Valor Total", "vTotal", "R$ #,##0.00", 115, 28},
             {"Desconto $", "vDesconto", "R$ #,##0.00", 143, 25}, {"Desconto %", "pDesconto", "", 168, 20},
             {"Tel", "tel", "", 188, 28},               {"Cód. QMC", "codMesaConta", "", 216, 28},
             {"Cel", "cel", "", 244, 33}};
  TRelBanda &d = Modelo.DetailBand1;
  d.SetAltura(kLinhaVP);
  for (const auto &c : col) {
    RotuloVP(titulo, u"hdr"_s + QString::fromUtf8(c.titulo), c.x, c.l, QString::fromUtf8(c.titulo), true, kLinhaVP);
    if (*c.campo)
      d.Campo(QString::fromLatin1(c.campo), QRectF(c.x, 0, c.l, kLinhaVP), QString::fromLatin1(c.campo), QString::fromLatin1(c.mascara));
  }
  RotuloVP(d, u"QRNome"_s, 40, 75, QString());
  // Runs once for each sale row, and this is where the report totals grow. They come from
  // fSomasVenda instead of the item band because markup can be printed with the items switched
  // off, and then no item row is ever printed.
  d.AntesImprimir = [this](TRelBanda &b, int) {
    b.Elemento(u"QRNome"_s)->texto =
        zqMestre.FieldByName(u"idCliente"_s).AsString() + u" - "_s + zqMestre.FieldByName(u"Cliente"_s).AsString();
    b.fundo = gZebrado ? QColor(238, 238, 238) : QColor(Qt::white);
    gZebrado = !gZebrado;
    const qint64 venda = zqMestre.FieldByName(u"idVenda"_s).AsInteger();
    if (zqMestre.FieldByName(u"status"_s).AsString() == u"F"_s)
      tDescontosFinalizadas += zqMestre.FieldByName(u"vDesconto"_s).AsCurrency();
    if (cbMarkup->isChecked()) {
      // value() returns zeroed sums for a sale without items and, unlike operator[], adds no entry
      // to the hash.
      const TSomasVenda s = fSomasVenda.value(venda);
      tCusto += s.custo;
      tLucro += s.lucro;
      tCustoEmpresa += s.custoEmpresa;
    }
    sDescontos = sCusto = sLucro = sCustoEmpresa = Currency();
    return true;
  };

  auto &cabItens = d.AdicionarFilho(u"ChildCabProduto"_s, kLinhaVP);
  // The item columns start at 10, indented under the sale, and end at the same 277 as the sale
  // columns.
  const struct
  {
    const char *titulo, *campo, *mascara;
    double x, l;
  } itens[] = {{"Item", "idItem", "", 10, 12},          {"Produto", "nome", "", 22, 80},
               {"UN", "un", "", 102, 12},               {"Qtde", "qtde", "", 114, 20},
               {"Val. Unit", "valUn", "R$ #,###0.000", 134, 28}, {"Desconto", "vDesconto", "R$ #,##0.00", 162, 25},
               {"Sub. Total", "vTotal", "R$ #,##0.00", 187, 28}, {"Atendente", "AtendenteItem", "", 215, 62}};
  // The two idVenda arguments link each item row to its sale, so both queries must keep selecting
  // that column.
  auto &produtos = QuickRep.AdicionarSubDetalhe(d, u"QRProdutos"_s, kLinhaVP, zqDetalhe, u"idVenda"_s, u"idVenda"_s);
  for (const auto &c : itens) {
    const QString campo = QString::fromLatin1(c.campo);
    RotuloVP(cabItens, campo == u"AtendenteItem"_s ? u"lblAtententeItem"_s : u"hdrItem"_s + campo, c.x, c.l,
             QString::fromUtf8(c.titulo), true);
    produtos.Campo(campo == u"AtendenteItem"_s ? u"qrdbAtendenteItem"_s : u"qrdbItem"_s + campo, QRectF(c.x, 0, c.l, kLinhaVP),
                   campo, QString::fromLatin1(c.mascara));
  }
  // Clears the sums of the sale just before its items are printed, so the footer covers that sale
  // alone.
  cabItens.AntesImprimir = [this](TRelBanda &, int) {
    sDescontos = sCusto = sLucro = sCustoEmpresa = Currency();
    return true;
  };
  produtos.AntesImprimir = [this](TRelBanda &b, int) {
    const bool cancelado = zqDetalhe.FieldByName(u"cancelado"_s).AsString() == u"S"_s;
    // The same elements are reused for each row, so the strike-out must be switched off as well as
    // on; otherwise one cancelled item would leave the following rows struck through.
    for (TRelElemento &e : b.Elementos())
      e.fonte.setStrikeOut(cancelado);
    // A cancelled item is still printed but stays out of the footer sums of the sale.
    if (cancelado)
      return true;
    sDescontos += zqDetalhe.FieldByName(u"vDesconto"_s).AsCurrency();
    sCusto += zqDetalhe.FieldByName(u"CustoTotal"_s).AsCurrency();
    sLucro += zqDetalhe.FieldByName(u"LUCROREAL"_s).AsCurrency();
    sCustoEmpresa += zqDetalhe.FieldByName(u"CustoEmpresa"_s).AsCurrency();
    b.fundo = gZebradoItens ? QColor(238, 238, 238) : QColor(Qt::white);
    gZebradoItens = !gZebradoItens;
    return true;
  };

  // The footer band is owned by this object, while the sub-detail below gets only a plain pointer
  // to it. It has to stay alive for as long as the report can print.
  fChildParcelas = std::make_unique<TRelBanda>(TRelTipoBanda::SubDetalhe, u"ChildParcelas"_s, kLinhaVP * 3);
  TRelBanda &rod = *fChildParcelas;
  const struct
  {
    const char *rotulo, *nome;
    double x, y;
  } rodape[] = {{"P. Vendas", "QRPlanoVenda", 10, 0},        {"Entrada", "vEntrada", 80, 0},
                {"Parcelamento", "qrlParcelamento", 135, 0}, {"Valor Total", "vTotal", 200, 0},
                {"Desc. p/ Itens", "Descontos", 10, 1},      {"Comissão", "qrlComissao", 80, 1},
                {"Atendente", "qrdbAtendente", 135, 1},      {"Custo Total", "valCustoDetalhado", 10, 2},
                {"Lucro Real", "valLucroRealDetalhado", 80, 2}, {"Custo Emp", "valCEDetalhado", 135, 2}};
  // Every entry becomes a label and a value 25 to its right. The label is normally "lbl" plus the
  // value's name, as in lblvalCustoDetalhado, which Preparar relies on to hide the pair;
  // qrdbAtendente and vTotal are the exceptions.
  for (const auto &r : rodape) {
    const QString nome = QString::fromLatin1(r.nome);
    RotuloVP(rod, nome == u"qrdbAtendente"_s ? u"lblAtentende"_s : u"lbl"_s + nome, r.x, 25, QString::fromUtf8(r.rotulo), true,
             r.y * kLinhaVP);
    RotuloVP(rod, nome == u"vTotal"_s ? u"qrlTotalVenda"_s : nome, r.x + 25, 40, QString(), false, r.y * kLinhaVP);
  }
  // Prints after the items of the sale, when the s sums are complete, while zqMestre still stands
  // on that sale for the remaining values.
  rod.AntesImprimir = [this](TRelBanda &b, int) {
    const auto moeda = [](Currency v) { return FormatarValor(v, ffCurrency, 2); };
    const auto texto = [&b](const QString &nome, const QString &valor) { b.Elemento(nome)->texto = valor; };
    texto(u"Descontos"_s, moeda(sDescontos));
    texto(u"valCEDetalhado"_s, moeda(sCustoEmpresa));
    texto(u"valCustoDetalhado"_s, moeda(sCusto));
    // Item discounts are already inside LUCROREAL, so only the discount given on the sale itself
    // comes off here: item profits of 7 and a sale discount of 2 show 5.
    texto(u"valLucroRealDetalhado"_s, moeda(sLucro - zqMestre.FieldByName(u"vDesconto"_s).AsCurrency()));
    // The number of instalments is padded to two digits, so 3 prints as "03 X " followed by the
    // instalment value; 12 stays as it is.
    texto(u"qrlParcelamento"_s, zqMestre.FieldByName(u"qtdeParcelas"_s).AsString().rightJustified(2, u'0') + u" X "_s +
                                    uRelatoriosVendas::Fixo2(zqMestre.FieldByName(u"vParcela"_s).AsCurrency()));
    texto(u"QRPlanoVenda"_s, zqMestre.FieldByName(u"nome"_s).AsString());
    texto(u"vEntrada"_s, FormatarValor(zqMestre.FieldByName(u"vEntrada"_s).AsCurrency(), ffCurrency, 2));
    texto(u"qrlTotalVenda"_s, FormatarValor(zqMestre.FieldByName(u"vTotal"_s).AsCurrency(), ffCurrency, 2));
    texto(u"qrdbAtendente"_s, zqMestre.FieldByName(u"Vendedor"_s).AsString());
    texto(u"qrlComissao"_s, uRelatoriosVendas::RotuloComissao(zqMestre.FieldByName(u"vTotal"_s).AsCurrency(),
                                                              zqMestre.FieldByName(u"comissao"_s).AsCurrency(), fModoTaxa));
    return true;
  };
  // A child without elements, which leaves one blank line between this sale and the next.
  rod.AdicionarFilho(u"ChildBand1"_s, kLinhaVP);
  produtos.RodapeSubDetalhe = fChildParcelas.get();

  auto &sum = QuickRep.AdicionarBanda(TRelTipoBanda::Sumario, u"SummaryBand1"_s, kLinhaVP * 2);
  const struct
  {
    const char *rotulo, *campo;
    double x;
  } somas[] = {{"SubTotal", "subtotal", 0}, {"Descontos", "vDesconto", 70}, {"Comissão", "comissao", 140}, {"Total de Vendas", "vTotal", 205}};
  // These totals are computed by the report itself over all its sale rows, so they need no
  // handler, unlike the markup values below, which are filled in from the t totals.
  for (const auto &s : somas) {
    RotuloVP(sum, u"lblSoma"_s + QString::fromLatin1(s.campo), s.x, 30, QString::fromUtf8(s.rotulo), true);
    TRelElemento e;
    e.tipo = TRelTipoElemento::Soma;
    e.nome = u"qrSoma"_s + QString::fromLatin1(s.campo);
    e.campo = QString::fromLatin1(s.campo);
    e.mascara = kMascaraVP;
    e.escopo = TRelEscopo::Relatorio;
    e.area = QRectF(s.x + 30, 0, 38, kLinhaVP);
    sum.Adicionar(e);
  }
  const struct
  {
    const char *rotulo, *nome;
    double x;
  } markup[] = {{"Custo Total", "valCustoTotal", 0}, {"Lucro Real", "valLucroReal", 70}, {"Custo Empresa", "valCETotal", 140}};
  for (const auto &m : markup) {
    RotuloVP(sum, u"lbl"_s + QString::fromLatin1(m.nome), m.x, 30, QString::fromUtf8(m.rotulo), true, kLinhaVP);
    RotuloVP(sum, QString::fromLatin1(m.nome), m.x + 30, 38, QString(), false, kLinhaVP);
  }
  // The summary follows the last sale, so the t totals are final by now. tLucro has only item
  // discounts taken off, and the sale discounts gathered in tDescontosFinalizadas are subtracted
  // here.
  sum.AntesImprimir = [this](TRelBanda &b, int) {
    if (cbMarkup->isChecked()) {
      b.Elemento(u"valCustoTotal"_s)->texto = FormatarValor(tCusto, ffCurrency, 2);
      b.Elemento(u"valLucroReal"_s)->texto = FormatarValor(tLucro - tDescontosFinalizadas, ffCurrency, 2);
      b.Elemento(u"valCETotal"_s)->texto = FormatarValor(tCustoEmpresa, ffCurrency, 2);
    }
    return true;
  };

  // Keeps any handler already installed and runs it before our own. The reset belongs to the start
  // of each run, because the sale handler adds to the totals and a second run over the same data
  // would otherwise double them.
  const auto antes = QuickRep.AntesImprimir;
  QuickRep.AntesImprimir = [this, antes](TRelatorio &r) {
    if (antes)
      antes(r);
    sDescontos = sCusto = sLucro = sCustoEmpresa = Currency();
    tCusto = tLucro = tCustoEmpresa = tDescontosFinalizadas = Currency();
  };
}

void TrptVendasPeriodo::btnVendedorClick()
{
  if (const auto p = uTelasVendas::Escolher(this, zqMestre.Connection(), u"Lista auxiliar de Vendedores"_s,
                                            BuscaPessoasSql(u"p.tpFuncionario = 'S' AND p.tpVendedor = 'S'"_s),
                                            {u"ID"_s, u"RazaoSocial"_s})) {
    edtPessoas->setText(p->value(u"RazaoSocial"_s).toString());
    fIdVendedor = p->value(u"ID"_s).toLongLong();
  }
}

// The id is what filters, since Preparar tests fIdCliente > 0; the text is for display. Leaving
// the lookup without a choice keeps the previous customer.
void TrptVendasPeriodo::btnClienteClick()
{
  if (const auto p = uTelasVendas::Escolher(this, zqMestre.Connection(), u"Lista auxiliar de Clientes"_s,
                                            BuscaPessoasSql(u"p.tpCliente = 'S'"_s), {u"ID"_s, u"RazaoSocial"_s})) {
    edtCliente->setText(p->value(u"RazaoSocial"_s).toString());
    fIdCliente = p->value(u"ID"_s).toLongLong();
  }
}

void TrptVendasPeriodo::BitBtn2Click()
{
  if (const auto q = uTelasVendas::Escolher(
          this, zqMestre.Connection(), u"Lista auxiliar de QMC"_s,
          u"SELECT * FROM (SELECT CASE tipo WHEN 0 THEN 'Mesa' WHEN 1 THEN 'Cartão' WHEN 3 THEN 'Delivery' ELSE '' END AS Tipo,\n"
          "  CAST(codMesaConta AS UNSIGNED) AS ID FROM qmc WHERE codMesaConta LIKE '%%'\n"
          "  UNION SELECT 'Todos', 0) t ORDER BY ID"_s,
          {u"ID"_s, u"Tipo"_s}))
    edtQMC->setText(u'[' + q->value(u"ID"_s).toString() + u"] "_s + q->value(u"Tipo"_s).toString());
}

// Switching markup off needs no password. The early return also ends a nested call, should
// setChecked(false) below trigger the handler again.
void TrptVendasPeriodo::cbMarkupClick()
{
  if (!cbMarkup->isChecked())
    return;
  vendas::TSenha senha(zqMestre.Connection());
  senha.Titulo = windowTitle();
  senha.Texto = u"Digite a senha para ativar o markup"_s;
  const TReturnBoolean r = senha.ParaDesconto(true);
  if (!r.Value) {
    cbMarkup->setChecked(false);
    Mensagem(r.Mensage, windowTitle(), MB_ICONERROR);
  }
}

// Walks the opened items once and adds them up by sale: two items of one sale costing 3 and 5 give
// custo 8. The map is cleared even when the item query is closed, so figures from an earlier print
// cannot remain.
void TrptVendasPeriodo::SomarItensDaVenda()
{
  fSomasVenda.clear();
  if (!zqDetalhe.Active())
    return;
  TField &venda = zqDetalhe.FieldByName(u"idVenda"_s);
  TField &custo = zqDetalhe.FieldByName(u"CustoTotal"_s);
  TField &lucro = zqDetalhe.FieldByName(u"LUCROREAL"_s);
  TField &empresa = zqDetalhe.FieldByName(u"CustoEmpresa"_s);
  for (zqDetalhe.First(); !zqDetalhe.Eof(); zqDetalhe.Next()) {
    // operator[] creates a zeroed entry the first time a sale appears.
    TSomasVenda &s = fSomasVenda[venda.AsInteger()];
    s.custo += custo.AsCurrency();
    s.lucro += lucro.AsCurrency();
    s.custoEmpresa += empresa.AsCurrency();
  }
}

// The report starts only if Preparar succeeds. A failure while reading the settings or opening the
// queries is reported and stops here, so no half-prepared report is printed.
void TrptVendasPeriodo::BtnPrintClick()
{
  try {
    Preparar();
  } catch (const std::exception &e) {
    uTelasVendas::FalhaRelatorio(this, u"TrptVendasPeriodo.BtnPrintClick"_s, e);
    return;
  }
  TrptFiltrado::BtnPrintClick();
}

// Rebuilds everything that depends on the filters: both statements, their parameters, the item
// sums and the visibility of bands. It runs before each print, since the same bands are reused and
// keep what the previous print set.
void TrptVendasPeriodo::Preparar()
{
  const QSqlDatabase con = zqMestre.Connection();
  fPorItem = uRelatoriosVendas::ComissaoPorItem(con);
  fModoTaxa = uRelatoriosVendas::ModoTaxaServico(con);
  zqMestre.Close();
  zqDetalhe.Close();
  QVariantMap valores;
  // This text goes into the sales query and also into the sub-select of the items query. A new
  // filter may therefore use only the aliases v, p and q, which both have; one on pv or pe would
  // break the items query until that join is added there.
  QString onde;
  const bool comVendedor = edtPessoas->text() != u"TODOS"_s;
  if (comVendedor) {
    onde += u"  AND v.idVendedor = :vzVendedor"_s;
    if (fPorItem)
      onde += u"  AND v.idVenda IN (SELECT idVenda FROM itens_vendas WHERE idVendedor = :vzVendedor)"_s;
    valores.insert(u"vzVendedor"_s, fIdVendedor);
  }
  Modelo.Texto(u"qrlVendedor"_s).texto = comVendedor ? edtPessoas->text() : u"TODOS"_s;
  if (fIdCliente > 0) {
    onde += u"  AND v.idCliente = :vzCliente"_s;
    valores.insert(u"vzCliente"_s, fIdCliente);
  }
  // Adds a combo's filter unless its code is empty or -1. Zero must pass, because "[0] Comer Aqui"
  // is a real delivery type, whereas for the table filter further down 0 means everything.
  const auto codigo = [&](TComboBoxEx2 *c, const QString &condicao, const QString &nome) {
    const QVariant v = c->GetCode();
    if (v.toString() == u"-1"_s || v.toString().isEmpty())
      return;
    onde += condicao;
    valores.insert(nome, v.toString());
  };
  codigo(cbTipoDelivery, u"  AND v.tpDelivery = :vzDelivery"_s, u"vzDelivery"_s);
  codigo(cbSituacao, u"  AND v.status = :vzStatus"_s, u"vzStatus"_s);
  codigo(cbClassificacao, u"  AND p.idClassificacao = :vzClassificacao"_s, u"vzClassificacao"_s);
  codigo(cbPlanoVenda, u"  AND v.idPlanoVenda = :vzPlano"_s, u"vzPlano"_s);
  const QString qmc = GetCodigo(edtQMC->text());
  if (!qmc.isEmpty() && qmc != u"0"_s) {
    onde += u"  AND q.codMesaConta = :vzQmc"_s;
    valores.insert(u"vzQmc"_s, qmc);
  }
  onde += u"  AND "_s + uRelatoriosVendas::CondicaoPeriodo(u"v.dtVenda"_s, {u"v.hrVenda"_s});
  zqMestre.SetSQL(FSQLBase + u'\n' + onde + u"\nORDER BY v.idVenda"_s);
  const bool detalhe = cbDetalhamento->isChecked();
  const bool markup = cbMarkup->isChecked();
  if (detalhe || markup) {
    // The items of the listed sales: the master's own selection, read once.
    QString sql = SQLDetalhe + u"\nWHERE i.idVenda IN (SELECT v.idVenda FROM vendas v LEFT JOIN pessoas p ON p.idPessoa = v.idCliente"_s
                               u" LEFT JOIN qmc q ON q.idQmc = v.idQmc WHERE (1=1)"_s +
                  onde + u')';
    // With commission by item, a sale can hold items of several sellers, so the listed items are
    // narrowed to those of the chosen one.
    if (fPorItem && comVendedor)
      sql += u"\n  AND i.idVendedor = :vzVendedor"_s;
    // Both queries sort by idVenda first, so the items arrive in the same order as the sales they
    // belong to.
    zqDetalhe.SetSQL(sql + u"\nORDER BY i.idVenda, i.idItem"_s);
  }
  // Both statements contain the same filter text, so both need the same values, bound after the
  // SQL is set and before opening.
  for (TDataSet *d : {&zqMestre, &zqDetalhe})
    for (auto it = valores.cbegin(); it != valores.cend(); ++it)
      d->SetParam(it.key(), it.value());
  uTelasVendas::LigarPeriodo(dpInicio, dpFim, {&zqMestre, &zqDetalhe});
  {
    TTransacao leitura(con);
    zqMestre.Open();
    if (detalhe || markup)
      zqDetalhe.Open();
    if (leitura.Aninhada())
      leitura.commit();
  }
  // Has to follow the opening of zqDetalhe and come before printing, because the sale handler only
  // looks up the finished sums.
  SomarItensDaVenda();
  TRelBanda &d = Modelo.DetailBand1;
  for (TRelBanda *b = d.Filho(); b; b = b->Filho())
    b->SetHabilitada(detalhe);
  // Without the items the sub-detail has no rows to walk.
  for (TRelBanda *b : d.SubDetalhes) {
    b->SetHabilitada(detalhe);
    b->Dados = detalhe ? &zqDetalhe : nullptr;
  }
  for (TRelBanda *b = fChildParcelas.get(); b; b = b->Filho())
    b->SetHabilitada(detalhe);
  // Markup alone does not print these, since the footer band itself is enabled only with the
  // items; this switch decides whether the cost lines appear inside it.
  for (const char *nome : {"lblvalCustoDetalhado", "valCustoDetalhado", "lblvalLucroRealDetalhado", "valLucroRealDetalhado",
                           "lblvalCEDetalhado", "valCEDetalhado"})
    fChildParcelas->Elemento(QString::fromLatin1(nome))->visivel = markup;
  for (const char *nome : {"lblvalCustoTotal", "valCustoTotal", "lblvalLucroReal", "valLucroReal", "lblvalCETotal", "valCETotal"})
    Modelo.Texto(QString::fromLatin1(nome)).visivel = markup;
  // The seller is shown in one place only: on each item when commission is by item, otherwise in
  // the footer of the sale. The null check is needed because only one band of this chain has the
  // label.
  for (TRelBanda *b = d.Filho(); b; b = b->Filho())
    if (auto *e = b->Elemento(u"lblAtententeItem"_s))
      e->visivel = fPorItem;
  for (TRelBanda *b : d.SubDetalhes)
    b->Elemento(u"qrdbAtendenteItem"_s)->visivel = fPorItem;
  fChildParcelas->Elemento(u"lblAtentende"_s)->visivel = !fPorItem;
  fChildParcelas->Elemento(u"qrdbAtendente"_s)->visivel = !fPorItem;
  // Starts each print with a white row, whatever row the last one ended on.
  gZebrado = gZebradoItens = false;
  Modelo.SetFiltro(u"Periodo de:"_s + uRelatoriosVendas::TextoDataHora(dpInicio->Date()) + u" a "_s +
                   uRelatoriosVendas::TextoDataHora(dpFim->Date()) + u':');
}
