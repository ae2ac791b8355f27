/*
 * Prints open receivables grouped by customer, with a count and sums per customer and for the
 * whole report. The constructor sets the base query and MontarRelatorio lays out the bands once;
 * the list buttons store the chosen ids. At each print BtnPrintClick adds the conditions for the
 * current filters to the base query, describes them in a filter text and lets the base class do
 * the printing. The counters and the row stripe live in fields that the band hooks update while
 * printing, so they are reset at the start of a run.
 */
#include "reports/screens/UrptCobranca.h"

#include "core/Clock.h"
#include "core/ItensCodigo.h"
#include "reports/ListasRelatorio.h"
#include "reports/sales/screens/ApoioTelasVendas.h"
#include "reports/screens/ApoioRelatoriosVendasFinancas.h"

#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
namespace rvf = uRelVendasFinancas;

TrptCobranca::TrptCobranca(QWidget *pai, const QSqlDatabase &conexao) : TrptFiltrado(pai, conexao)
{
  setObjectName(u"rptCobranca"_s);
  setWindowTitle(u"Contas a Receber(Cobrança)"_s);
  setProperty("TopicoAjuda", 64);
  PanelForm->resize(480, 230);
  auto *g = new QGridLayout;
  edtPessoas = rvf::CaixaFiltro(PanelForm, u"edtPessoas"_s, u"TODOS"_s);
  BitBtn1 = rvf::BotaoLista(PanelForm, u"BitBtn1"_s);
  uTelasVendas::MontarPeriodo(PanelForm, g, 1, dtpInicio, dtpFim, u"Período de "_s);
  dtpInicio->setObjectName(u"dtpInicio"_s);
  dtpFim->setObjectName(u"dtpFim"_s);
  dtpInicio->SetExibirHora(false);
  dtpFim->SetExibirHora(false);
  cbMostrarVencidas = new QCheckBox(u"Mostrar Apenas Contas Vencídas"_s, PanelForm);
  cbMostrarVencidas->setObjectName(u"cbMostrarVencidas"_s);
  edtUF = rvf::CaixaFiltro(PanelForm, u"edtUF"_s, u"****"_s);
  edtCidade = rvf::CaixaFiltro(PanelForm, u"edtCidade"_s, u"TODOS"_s);
  BitBtn2 = rvf::BotaoLista(PanelForm, u"BitBtn2"_s);
  edtRota = rvf::CaixaFiltro(PanelForm, u"edtRota"_s, u"TODOS"_s);
  btnRota = rvf::BotaoLista(PanelForm, u"btnRota"_s);
  cbFormaPgto = new TComboBoxEx2(PanelForm);
  cbFormaPgto->setObjectName(u"cbFormaPgto"_s);
  cbFormaPgto->SetItems(ListaRelatorio(conexao, u"SELECT codTipoPg, descricao FROM tipo_pg ORDER BY codTipoPg"_s, u"codTipoPg"_s,
                                       u"descricao"_s, u"Todos"_s));
  cbFormaPgto->SetItemIndex(0);
  g->addWidget(new QLabel(u"Cliente"_s, PanelForm), 0, 0);
  g->addWidget(edtPessoas, 0, 1, 1, 2);
  g->addWidget(BitBtn1, 0, 3);
  g->addWidget(cbMostrarVencidas, 2, 1, 1, 3);
  g->addWidget(new QLabel(u"UF"_s, PanelForm), 3, 0);
  auto *cidade = new QHBoxLayout;
  cidade->addWidget(edtUF);
  cidade->addWidget(new QLabel(u"Cidade"_s, PanelForm));
  cidade->addWidget(edtCidade, 1);
  g->addLayout(cidade, 3, 1, 1, 2);
  g->addWidget(BitBtn2, 3, 3);
  g->addWidget(new QLabel(u"Rota"_s, PanelForm), 4, 0);
  g->addWidget(edtRota, 4, 1, 1, 2);
  g->addWidget(btnRota, 4, 3);
  g->addWidget(new QLabel(u"Forma de Pagamento"_s, PanelForm), 5, 0);
  g->addWidget(cbFormaPgto, 5, 1, 1, 3);
  // The cast relies on the panel's layout being a QVBoxLayout, which lets the filters go in above
  // what it already holds.
  static_cast<QVBoxLayout *>(PanelForm->layout())->insertLayout(0, g);
  // With the box ticked BtnPrintClick ignores the period, so the dates are disabled to show that.
  connect(cbMostrarVencidas, &QCheckBox::toggled, this, [this](bool vencidas) {
    dtpInicio->setEnabled(!vencidas);
    dtpFim->setEnabled(!vencidas);
  });
  uTelasVendas::Ligar(this, BitBtn1, u"TrptCobranca.BitBtn1Click"_s, [this] { BitBtn1Click(); });
  uTelasVendas::Ligar(this, BitBtn2, u"TrptCobranca.BitBtn2Click"_s, [this] { BitBtn2Click(); });
  uTelasVendas::Ligar(this, btnRota, u"TrptCobranca.btnRotaClick"_s, [this] { btnRotaClick(); });

  // Left without WHERE and GROUP BY, which BtnPrintClick appends. The SUMs span the extra items of
  // an account, and COALESCE turns an account without them into 0 instead of NULL. For an account
  // of 100 with 20 in extra items, a discount of 5, a fine of 2 and interest of 1, valor is 80,
  // Outros is 20 and Receber is 100 - 5 + (2 + 1) = 98.
  zqMestre.SetSQLLines(
      {u"SELECT c.idConta, LPAD(c.idConta, 12, '0') AS Codigo, c.dtLancamento, c.dtVencimento,"_s,
       u"  c.valor - COALESCE(SUM(d.vTotal), 0) AS valor, COALESCE(SUM(d.vTotal), 0) AS Outros,"_s,
       u"  c.valor - c.valDesconto + (c.valMulta + c.valJuros) AS Receber, CONCAT(c.parcela, '/', c.qtdeParcelas) AS Parcelas,"_s,
       u"  c.historico, CONCAT(LPAD(p.idPessoa, 8, '0'), ' ', p.razaoSocial) AS Cliente, ci.cidade, ci.uf,"_s,
       u"  CONCAT(COALESCE(p.logradouro, ''), ',', COALESCE(p.numero, '')) AS Endereco, p.bairro, p.cep, p.tel, p.cel"_s,
       u"FROM contas c"_s, u"LEFT JOIN descriminacao d ON d.idConta = c.idConta AND d.idItem <> 0"_s,
       u"LEFT JOIN pessoas p ON p.idPessoa = c.idPessoa"_s, u"LEFT JOIN cidades ci ON ci.codCidade = p.codCidade"_s});
  MontarRelatorio();
  FormCreate();
}

void TrptCobranca::MontarRelatorio()
{
  Modelo.SetTitulo(u"Contas a Receber(Cobrança)"_s);
  QuickRep.SetOrientacao(QPageLayout::Landscape);
  const QString mascara = u"R$#,##0.00"_s;
  // The group value is the id padded to eight digits plus the name, so two customers who share a
  // name still have different values.
  TRelBanda &grupo =
      QuickRep.AdicionarGrupo(u"QRGroup1"_s, [](TDataSet &d) { return d.FieldByName(u"Cliente"_s).Value(); }, 22, 6);
  const struct
  {
    const char *rotulo, *campo;
    double x, y, l;
  } cab[] = {{"Cliente:", "Cliente", 0, 0, 120},   {"Cidade:", "cidade", 140, 0, 60}, {"Endereço:", "Endereco", 0, 5, 120},
             {"Bairro:", "bairro", 140, 5, 60},    {"UF:", "uf", 220, 0, 15},         {"CEP:", "cep", 220, 5, 30},
             {"Fone:", "tel", 0, 10, 60},          {"Celular:", "cel", 80, 10, 60}};
  // A label is 18 wide and its field starts right after it, on the same height. "Cidade:" sits at
  // 140, its field runs from 158 to 218, and "UF:" can start at 220. Widening a field means
  // checking its neighbour on the right.
  for (const auto &c : cab) {
    rvf::Texto(grupo, u"lbl"_s + QString::fromLatin1(c.campo), c.x, 18, QString::fromUtf8(c.rotulo), true, c.y);
    grupo.Campo(u"qrdb"_s + QString::fromLatin1(c.campo), QRectF(c.x + 18, c.y, c.l, 5), QString::fromLatin1(c.campo));
  }
  TRelBanda &d = Modelo.DetailBand1;
  const struct
  {
    const char *titulo, *campo, *mascara;
    double x, l;
  } col[] = {{"Número", "Codigo", "", 0, 28},           {"Emissão", "dtLancamento", "dd/mm/yyyy", 28, 22},
             {"Vencimento", "dtVencimento", "dd/mm/yyyy", 50, 22}, {"Valor Bruto", "valor", "R$#,##0.00", 72, 28},
             {"Out. Desp.", "Outros", "R$#,##0.00", 100, 25}, {"Receber", "Receber", "R$#,##0.00", 125, 28},
             {"Parcela", "Parcelas", "", 155, 18},          {"Historico", "historico", "", 173, 104}};
  // Titles go in the group header and values in the detail band, with the same x and width so that
  // they line up: Vencimento starts at 50, is 22 wide and ends at 72, where Valor Bruto begins. A
  // mask starting with "R$" marks a money column, whose title and value are aligned to the right.
  for (const auto &c : col) {
    const bool valor = QByteArray(c.mascara).startsWith("R$");
    rvf::Texto(grupo, u"hdr"_s + QString::fromLatin1(c.campo), c.x, c.l, QString::fromUtf8(c.titulo), true, 16, valor);
    rvf::CampoBanda(d, QString::fromLatin1(c.campo), c.x, c.l, QString::fromLatin1(c.mascara), valor).alinhamento =
        valor ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter;
  }
  // The label is looked up by name while printing, so it does not matter that the summary band
  // holding it is created further down. The names must stay equal in both places.
  grupo.AntesImprimir = [this](TRelBanda &, int) {
    ++fClientes;
    Modelo.Texto(u"qrlTotalClientes"_s).texto = QString::number(fClientes);
    return true;
  };
  // Sets the background before flipping the flag, so the first row of a run is white, the second
  // grey, and so on. The flag is not reset between customers, so the stripe runs on across groups.
  d.AntesImprimir = [this](TRelBanda &b, int) {
    ++fContas;
    Modelo.Texto(u"qrlTotalContas"_s).texto = QString::number(fContas);
    b.fundo = gZebrado ? QColor(238, 238, 238) : QColor(Qt::white);
    gZebrado = !gZebrado;
    return true;
  };
  TRelBanda &rodape = *grupo.Rodape;
  rvf::Texto(rodape, u"lblQuantidade"_s, 0, 22, u"Quantidade:"_s, true);
  rvf::Texto(rodape, u"qrlTotalContas"_s, 22, 20, u"0"_s, true);
  // These sums repeat the x and width of the columns they total (72/28, 100/25, 125/28); a change
  // in the column table has to be made here too.
  rvf::Soma(rodape, u"qrsValor"_s, u"valor"_s, 72, 28, mascara, TRelEscopo::Grupo);
  rvf::Soma(rodape, u"qrsOutros"_s, u"Outros"_s, 100, 25, mascara, TRelEscopo::Grupo);
  rvf::Soma(rodape, u"qrsReceber"_s, u"Receber"_s, 125, 28, mascara, TRelEscopo::Grupo);
  // The count is printed by now; the next customer counts from 0.
  rodape.AntesImprimir = [this](TRelBanda &, int) {
    fContas = 0;
    return true;
  };
  auto &sum = QuickRep.AdicionarBanda(TRelTipoBanda::Sumario, u"SummaryBand1"_s, 6);
  rvf::Texto(sum, u"lblQuantidadeClientes"_s, 0, 40, u"Quantidade Clientes:"_s, true);
  rvf::Texto(sum, u"qrlTotalClientes"_s, 40, 20, u"0"_s, true);
  rvf::Texto(sum, u"lblTotal"_s, 100, 25, u"Total:"_s, true, 0, true);
  // Adds up Receber over the whole report, unlike the customer sums in the group footer.
  rvf::Soma(sum, u"qrsTotal"_s, u"Receber"_s, 125, 28, mascara, TRelEscopo::Relatorio);
  // Assigning the hook replaces the one already there, so that one is kept and run first; it may
  // be empty, and calling an empty function would throw. The reset makes a second print from the
  // same screen count from 0 again.
  const auto antes = QuickRep.AntesImprimir;
  QuickRep.AntesImprimir = [this, antes](TRelatorio &r) {
    if (antes)
      antes(r);
    fContas = fClientes = 0;
    gZebrado = false;
  };
}

// Closing the list without a choice keeps the former customer. The query uses fIdPessoa; the
// edit's text goes just into the printed filter description.
void TrptCobranca::BitBtn1Click()
{
  if (const auto p = uTelasVendas::Escolher(this, zqMestre.Connection(), u"Lista auxiliar de Clientes"_s,
                                            rvf::ListaPessoasSql(u"p.tpCliente = 'S'"_s), {u"ID"_s, u"RazaoSocial"_s})) {
    fIdPessoa = p->value(u"ID"_s).toString();
    edtPessoas->setText(p->value(u"RazaoSocial"_s).toString());
  }
}

// Cities are filtered by the stored code, while UF and name are for display, so places with equal
// names are kept apart.
void TrptCobranca::BitBtn2Click()
{
  if (const auto c = uTelasVendas::Escolher(this, zqMestre.Connection(), u"Lista auxiliar de Cidades"_s,
                                            u"SELECT UF, Cidade, codCidade AS 'Cod. Cidade' FROM cidades\n"
                                            "WHERE uf LIKE '%%' OR Cidade LIKE '%%'\nORDER BY UF, Cidade"_s,
                                            {u"UF"_s, u"Cidade"_s, u"Cod. Cidade"_s})) {
    fCodCidade = c->value(u"Cod. Cidade"_s).toString();
    edtUF->setText(c->value(u"UF"_s).toString());
    edtCidade->setText(c->value(u"Cidade"_s).toString());
  }
}

// The route is kept as text, because an empty fIdRota is what means "all routes".
void TrptCobranca::btnRotaClick()
{
  if (const auto r = uTelasVendas::Escolher(this, zqMestre.Connection(), u"Lista auxiliar de Rota"_s,
                                            u"SELECT idRota AS ID, nome AS Nome FROM rotas\n"
                                            "WHERE idRota LIKE '%%' OR nome LIKE '%%'\nORDER BY idRota"_s,
                                            {u"ID"_s, u"Nome"_s})) {
    fIdRota = r->value(u"ID"_s).toString();
    edtRota->setText(u'[' + fIdRota + u"] "_s + r->value(u"Nome"_s).toString());
  }
}

// Starts from FSQLBase at each click, so conditions of an earlier print do not remain. A filter
// adds its condition, its bound value and its part of the description together, which keeps the
// printed filter text in step with the query.
void TrptCobranca::BtnPrintClick()
{
  zqMestre.Close();
  QString sql = FSQLBase + u"\nWHERE c.tipo = 'C' AND c.status = 'A'"_s;
  QString filtro;
  const bool vencidas = cbMostrarVencidas->isChecked();
  // The period and the overdue option exclude each other: one of the two date conditions is added,
  // not both. BETWEEN includes both end dates.
  if (!vencidas) {
    sql += u" AND c.dtVencimento BETWEEN :vzInicio AND :vzFim"_s;
    zqMestre.SetParam(u"vzInicio"_s, dtpInicio->Date().date());
    zqMestre.SetParam(u"vzFim"_s, dtpFim->Date().date());
    filtro = u"Período "_s + dtpInicio->Date().date().toString(u"dd/MM/yyyy"_s) + u" à "_s +
             dtpFim->Date().date().toString(u"dd/MM/yyyy"_s);
  }
  // City and route are columns of the joined person, so with either filter set an account without
  // a person row drops out in spite of the LEFT JOIN.
  if (!fCodCidade.isEmpty()) {
    sql += u" AND p.codCidade = :vzCidade"_s;
    zqMestre.SetParam(u"vzCidade"_s, fCodCidade);
    filtro += u"; Cidade: "_s + edtCidade->text() + u" - "_s + edtUF->text();
  }
  if (!fIdPessoa.isEmpty()) {
    sql += u" AND c.idPessoa = :vzPessoa"_s;
    zqMestre.SetParam(u"vzPessoa"_s, fIdPessoa);
    filtro += u"; Cliente: "_s + edtPessoas->text();
  }
  if (!fIdRota.isEmpty()) {
    sql += u" AND p.idRota = :vzRota"_s;
    zqMestre.SetParam(u"vzRota"_s, fIdRota);
    filtro += u"; Rota: "_s + edtRota->text();
  }
  if (cbFormaPgto->currentIndex() > 0) {
    sql += u" AND c.codTipoPg = :vzTipoPg"_s;
    // The code part of the entry is bound and the rest is used for the description.
    zqMestre.SetParam(u"vzTipoPg"_s, GetCodigo(cbFormaPgto->currentText()));
    filtro += u"; Tipo Pg: "_s + RemoverCodigo(cbFormaPgto->currentText());
  }
  if (vencidas) {
    // Strictly before today, so an account due today is not yet overdue.
    sql += u" AND c.dtVencimento < :vzHoje"_s;
    zqMestre.SetParam(u"vzHoje"_s, vz::Today());
    filtro += u"; Apenas Contas Vencídas"_s;
  }
  // Grouping by idConta folds the joined extra items back into one row per account: three items
  // give one line with their sum. The conditions must all be in place before this, as GROUP BY
  // ends the WHERE part.
  zqMestre.SetSQL(sql + u"\nGROUP BY c.idConta\nORDER BY p.razaoSocial, c.idConta"_s);
  Modelo.SetFiltro(filtro);
  // Comes last because the base class prints with the query and filter text set just above.
  TrptFiltrado::BtnPrintClick();
}
