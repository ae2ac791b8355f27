#include "movements/screens/UfchMovimentacaoNFe.h"
#include "platform/db/Transacao.h"

#include "core/Cst.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "data/Csts.h"
#include "data/EmpresaAtual.h"
#include "foundation/DM1.h"
#include "foundation/ParametrosTela.h"
#include "foundation/Registros.h"
#include "movements/MovimentacaoNFeValores.h"
#include "platform/db/EventosConexao.h"
#include "platform/ui/UtilControles.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

using namespace movimentos;

namespace {

const QStringList kTipoOperacao{"[1] Venda concessionária", "[2] Faturamento direto", "[3] Venda direta", "[0] Outros",
                                "[N] Sem informações"};
const QStringList kTipoVeiculo{"[02] Ciclomoto", "[03] Motoneta",  "[04] Motociclo",   "[05] Triciclo", "[06] Automóvel",
                               "[07] Microônibus", "[08] Ônibus", "[10] Reboque",     "[13] Caminhoneta", "[14] Caminhão",
                               "[17] Trator",    "[22] Esp/Ônibus", "[23] Misto/Cam", "[24] Carga/Cam"};
const QStringList kEspecieVeiculo{"[1] Passageiro", "[2] Carga", "[3] Misto", "[4] Corrida", "[5] Tração", "[6] Especial"};
const QStringList kCombustivel{"[01] ALCOOL", "[02] GASOLINA", "[03] DIESEL", "[04] GASOGENIO", "[05] GAS METANO",
                               "[06] ELETRICO / FONTE INTERNA", "[07] ELETRICO / FONTE EXTERNA",
                               "[08] GASOL / GAS NATURAL COMBUSTIVEL", "[09] ETANOL / GAS NATURAL COMBUSTIVEL",
                               "[10] DIESEL / GAS NATURAL COMBUSTIVEL", "[11] VIDE / CAMPO / OBSERVACAO",
                               "[12] ALCOOL / GAS NATURAL VEICULAR", "[13] GASOLINA / GAS NATURAL VEICULAR",
                               "[14] DIESEL / GAS NATURAL VEICULAR", "[15] GAS NATURAL VEICULAR", "[16] ALCOOL / GASOLINA",
                               "[17] GASOLINA / ALCOOL / GAS NATURAL", "[18] GASOLINA / ELETRICO"};
const QStringList kTipoPintura{"[S] Sólida", "[F] Fosca", "[M] Metálica"};
const QStringList kCorDenatran{"[01] AMARELA", "[02] AZUL",    "[03] BEGE",  "[04] BRANCA", "[05] CINZA",   "[06] DOURADA",
                               "[07] GRENA",   "[08] LARANJA", "[09] MARROM", "[10] PRATA", "[11] PRETA",   "[12] ROSA",
                               "[13] ROXA",    "[14] VERDE",   "[15] VERMELHA", "[16] FANTASIA"};

// Captions of the tax boxes, by name.
const QHash<QString, QString> kRotulos{
    {"dbepRedICMS", "% Redução"},       {"dbebcICMS", "Base de Cálculo"},     {"dbepICMS", "% ICMS"},
    {"dbevICMS", "Valor ICMS"},         {"dbepAGRICMSST", "% Agreg. ST"},     {"dbepREDICMSST", "% Redução ST"},
    {"dbebcICMSST", "Base de C. ST"},   {"dbepICMSST", "% ICMS ST"},          {"dbevICMSST", "Valor ICMS ST"},
    {"dbebcFCP", "Base de C. FCP"},     {"dbepFCP", "% FCP"},                 {"dbevFCP", "Valor FCP"},
    {"dbebcFCPST", "Base C. FCP ST"},   {"dbepFCPST", "% FCP ST"},            {"dbevFCPST", "Valor FCP ST"},
    {"dbebcFCPSTRet", "Baase C. FCP Ret"}, {"dbepFCPSTRet", "% FCP Ret"},     {"dbevFCPSTRet", "Valor FCP Ret"},
    {"dbebcIPI", "Base de Cálculo"},    {"dbepIPI", "% IPI"},                 {"dbevIPI", "Valor IPI"},
    {"dbebcPIS", "Base de Cálculo"},    {"dbepPIS", "% PIS"},                 {"dbevPIS", "Valor PIS"},
    {"dbebcCOFINS", "Base de Cálculo"}, {"dbepCOFINS", "% COFINS"},           {"dbevCOFINS", "Valor COFINS"},
};

QString Codigo(const TComboBoxEx2 *cb) { return cb->currentIndex() < 0 ? QString() : cb->GetCode().toString(); }

} // namespace

TfchMovimentacaoNFe::TfchMovimentacaoNFe(QWidget *parent) : TfchBase(parent)
{
  setWindowTitle(TItemNFe::Titulo());
  TDM1 *dm = TDM1::Instancia();
  if (!dm)
    throw Exception(QStringLiteral("TfchMovimentacaoNFe: o módulo de dados não foi criado."));
  fItens = dm->zqItens;
  fMov = dm->zqMovimentacao;
  DBENumReg->SetDataSet(fItens);
  DBENumReg->SetDataField(QStringLiteral("idItem"));
  ContinuarFicha = false;

  edtBuscaRapida = new TEditEx(pnlDados);
  edtBuscaRapida->setObjectName(QStringLiteral("edtBuscaRapida"));
  lytDados->addRow(QStringLiteral("Busca Rápida"), edtBuscaRapida);
  auto *produto = new QHBoxLayout;
  DBEdit1 = new TDBEditEx(pnlDados);
  DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
  DBEdit1->SetDataSet(fItens);
  DBEdit1->SetDataField(QStringLiteral("idProduto"));
  DBEdit1->SetReadOnlyEx(true);
  DBEdit1->setMaximumWidth(90);
  dbeNome = new TDBButtonEditEx(pnlDados);
  dbeNome->setObjectName(QStringLiteral("dbeNome"));
  dbeNome->SetDataSet(fItens);
  dbeNome->SetDataField(QStringLiteral("nome"));
  dbeNome->SetReadOnlyEx(true);
  produto->addWidget(DBEdit1);
  produto->addWidget(dbeNome, 1);
  lytDados->addRow(QStringLiteral("Produto"), produto);

  auto *valores = new QWidget(pnlDados);
  auto *gv = new QGridLayout(valores);
  gv->setContentsMargins(0, 0, 0, 0);
  int coluna = 0;
  const auto valor = [&](const char *nome, const QString &rotulo, const char *campo) {
    auto *e = new TDBEditEx(valores);
    e->setObjectName(QString::fromLatin1(nome));
    e->SetDataSet(fItens);
    e->SetDataField(QString::fromLatin1(campo));
    gv->addWidget(new QLabel(rotulo, valores), (coluna / 7) * 2, coluna % 7);
    gv->addWidget(e, (coluna / 7) * 2 + 1, coluna % 7);
    ++coluna;
    return e;
  };
  DBEdit11 = valor("DBEdit11", QStringLiteral("Unidade"), "un");
  DBEdit11->SetReadOnlyEx(true);
  dbEdtQtde = valor("dbEdtQtde", QStringLiteral("Quantidade"), "qtde");
  dbEdtValorUn = valor("dbEdtValorUn", QStringLiteral("Valor Un"), "valUn");
  DBEdit5 = valor("DBEdit5", QStringLiteral("Subtotal"), "subTotal");
  DBEdit6 = valor("DBEdit6", QStringLiteral("Desconto"), "valDesconto");
  DBEdit12 = valor("DBEdit12", QStringLiteral("Outr. Desp."), "valOutrasDespesas");
  DBEdit7 = valor("DBEdit7", QStringLiteral("Frete"), "valFrete");
  DBEdit8 = valor("DBEdit8", QStringLiteral("Seguro"), "valSeguro");
  DBEdit9 = valor("DBEdit9", QStringLiteral("P. Bruto Unit."), "pesoBruto");
  DBEdit10 = valor("DBEdit10", QStringLiteral("P. Líquido Unit."), "pesoLiquido");
  DBEditEx1 = valor("DBEditEx1", QStringLiteral("P. Bruto Total"), "pesoBrutoTotal");
  DBEditEx2 = valor("DBEditEx2", QStringLiteral("P. Líquido Total"), "pesoLiquidoTotal");
  DBEditEx1->SetReadOnlyEx(true);
  DBEditEx2->SetReadOnlyEx(true);
  lytDados->addRow(valores);

  cbEstoquePadraoEntrada = Combo("cbEstoquePadraoEntrada");
  lytDados->addRow(QStringLiteral("Local do estoque"), cbEstoquePadraoEntrada);
  cbCFOP = Combo("cbCFOP");
  lytDados->addRow(QStringLiteral("CFOP"), cbCFOP);

  lgGrade = new QGroupBox(QStringLiteral("Grade"), pnlDados);
  lgGrade->setObjectName(QStringLiteral("lgGrade"));
  auto *lg = new QFormLayout(lgGrade);
  edtQtdeTotal = new TEditEx(lgGrade);
  edtQtdeTotal->setObjectName(QStringLiteral("edtQtdeTotal"));
  edtQtdeTotal->SetReadOnlyEx(true);
  edtQtdeDistribuida = new TEditEx(lgGrade);
  edtQtdeDistribuida->setObjectName(QStringLiteral("edtQtdeDistribuida"));
  edtQtdeDistribuida->SetReadOnlyEx(true);
  vgGrade = new QTableWidget(lgGrade);
  vgGrade->setObjectName(QStringLiteral("vgGrade"));
  vgGrade->setColumnCount(2);
  vgGrade->setHorizontalHeaderLabels({QStringLiteral("Nome"), QStringLiteral("Qtde")});
  vgGrade->setMaximumHeight(120);
  lg->addRow(QStringLiteral("Qtde. Total"), edtQtdeTotal);
  lg->addRow(QStringLiteral("Qtde. Distribuida"), edtQtdeDistribuida);
  lg->addRow(vgGrade);
  lgGrade->hide();
  lytDados->addRow(lgGrade);

  pcItem = new QTabWidget(pnlDados);
  pcItem->setObjectName(QStringLiteral("pcItem"));
  lytDados->addRow(pcItem);
  MontarImpostos();
  MontarAbas();

  BtnOk->SetOnClick([this] { Salvar(); });
  connect(dbeNome, &TButtonEditEx::ButtonClick, this, [this] { Proteger([this] { BuscarProduto(QString(), true); }); });
  const auto aoSair = [this](TDBEditEx *e, std::function<void()> f) {
    connect(e, &QLineEdit::editingFinished, this, [this, f] {
      if (!fCarregando && fModelo)
        Proteger(f);
    });
  };
  for (TDBEditEx *e : {dbEdtQtde, DBEdit12, DBEdit7, DBEdit8})
    aoSair(e, [this] {
      fModelo->QtdeSaiu();
      edtQtdeTotal->setText(fItens->FieldByName(QStringLiteral("qtde")).AsString());
      AtualizarDistribuida();
    });
  aoSair(dbEdtValorUn, [this] { fModelo->Impostos().Recalcular(); });
  aoSair(DBEdit5, [this] { fModelo->SubTotalSaiu(); });
  aoSair(DBEdit6, [this] {
    if (!fModelo->DescontoSaiu())
      Focar(DBEdit6);
  });
  for (const TCaixaImposto &c : TImpostosItemNFe::Caixas()) {
    TDBEditEx *e = CaixasImposto.value(QString::fromLatin1(c.Nome));
    const QString nome = e->objectName();
    if (nome == u"dbebcICMS")
      aoSair(e, [this] { fModelo->Impostos().BaseIcmsSaiu(); });
    else if (nome == u"dbebcICMSST")
      aoSair(e, [this] { fModelo->Impostos().BaseIcmsStSaiu(); });
    else if (nome == u"dbebcFCP")
      aoSair(e, [this] { fModelo->Impostos().BaseFcpSaiu(); });
    else if (nome == u"dbebcFCPST")
      aoSair(e, [this] { fModelo->Impostos().BaseFcpStSaiu(); });
    else if (nome == u"dbebcFCPSTRet")
      aoSair(e, [this] { fModelo->Impostos().BaseFcpStRetSaiu(); });
    else if (nome == u"dbevIPI")
      aoSair(e, [this] { fModelo->Impostos().ValorIpiSaiu(); });
    else
      aoSair(e, [this] { fModelo->QtdeSaiu(); });
  }
  connect(cbCST_ICMS, &TComboBoxEx2::Change, this, [this] { Proteger([this] { MudouCodigo(icIcms, cbCST_ICMS); }); });
  connect(cbCST_IPI, &TComboBoxEx2::Change, this, [this] { Proteger([this] { MudouCodigo(icIpi, cbCST_IPI); }); });
  connect(cbCST_PIS, &TComboBoxEx2::Change, this, [this] { Proteger([this] { MudouCodigo(icPis, cbCST_PIS); }); });
  connect(cbCST_COFINS, &TComboBoxEx2::Change, this,
          [this] { Proteger([this] { MudouCodigo(icCofins, cbCST_COFINS); }); });
  connect(cbCFOP, &TComboBoxEx2::Change, this, [this] {
    Proteger([this] {
      if (fCarregando)
        return;
      // The chosen CFOP goes into the row at once, so that repositioning the lists keeps it.
      if (!Codigo(cbCFOP).isEmpty())
        fItens->FieldByName(QStringLiteral("codCfop")).SetAsString(Codigo(cbCFOP));
      if (fModelo->Impostos().CfopMudou(Codigo(cbCFOP)))
        PosicionarListas();
      MostrarAbas();
    });
  });
  connect(vgGrade, &QTableWidget::cellChanged, this, [this](int linha, int col) {
    if (fCarregando || col != 1 || linha >= fModelo->Grade().size())
      return;
    const int qtde = vgGrade->item(linha, col)->text().toInt();
    if (qtde < 0) {
      fCarregando = true;
      vgGrade->item(linha, col)->setText(QString::number(fModelo->Grade()[linha].Qtde));
      fCarregando = false;
      return;
    }
    fModelo->Grade()[linha].Qtde = qtde;
    AtualizarDistribuida();
  });
}

TfchMovimentacaoNFe::~TfchMovimentacaoNFe() = default;

TComboBoxEx2 *TfchMovimentacaoNFe::Combo(const char *nome)
{
  auto *c = new TComboBoxEx2(pnlDados);
  c->setObjectName(QString::fromLatin1(nome));
  c->SetAutoDrop(false);
  c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  c->setMinimumContentsLength(16);
  return c;
}

TDBEditEx *TfchMovimentacaoNFe::Campo(QWidget *pai, QFormLayout *lyt, const char *nome, const QString &rotulo,
                                      const char *coluna)
{
  auto *e = new TDBEditEx(pai);
  e->setObjectName(QString::fromLatin1(nome));
  e->SetDataSet(fItens);
  e->SetDataField(QString::fromLatin1(coluna));
  lyt->addRow(rotulo, e);
  return e;
}

void TfchMovimentacaoNFe::MontarImpostos()
{
  tsImpostos = new QWidget(pcItem);
  tsImpostos->setObjectName(QStringLiteral("tsImpostos"));
  auto *g = new QGridLayout(tsImpostos);
  cbOrigem = Combo("cbOrigem");
  cbCST_ICMS = Combo("cbCST_ICMS");
  cbCST_IPI = Combo("cbCST_IPI");
  cbCST_PIS = Combo("cbCST_PIS");
  cbCST_COFINS = Combo("cbCST_COFINS");
  g->addWidget(new QLabel(QStringLiteral("Origem"), tsImpostos), 0, 0);
  g->addWidget(cbOrigem, 0, 1, 1, 3);
  auto *lblIcms = new QLabel(QStringLiteral("CST ICMS"), tsImpostos);
  lblIcms->setObjectName(QStringLiteral("lblCST_ICMS"));
  g->addWidget(lblIcms, 1, 0);
  g->addWidget(cbCST_ICMS, 1, 1, 1, 3);
  tsFcp = new QWidget(pcItem);
  tsFcp->setObjectName(QStringLiteral("tsFcp"));
  auto *gf = new QGridLayout(tsFcp);
  // Each tax's boxes on one line, after its code list.
  const auto caixa = [this](QWidget *aba, QGridLayout *grade, const TCaixaImposto &c, int linha, int col) {
    auto *e = new TDBEditEx(aba);
    e->setObjectName(QString::fromLatin1(c.Nome));
    e->SetDataSet(fItens);
    e->SetDataField(QString::fromLatin1(c.Coluna));
    e->setToolTip(QString::fromUtf8(c.Dica));
    auto *rotulo = new QLabel(kRotulos.value(QString::fromLatin1(c.Nome)), aba);
    rotulo->setObjectName(QStringLiteral("lbl") + QString::fromLatin1(c.Nome));
    grade->addWidget(rotulo, linha * 2, col);
    grade->addWidget(e, linha * 2 + 1, col);
    CaixasImposto.insert(e->objectName(), e);
  };
  for (const TCaixaImposto &c : TImpostosItemNFe::Caixas()) {
    if (c.Indice <= cstIcmsValor)
      caixa(tsImpostos, g, c, 1, c.Indice);
    else if (c.Indice <= cstIcmsStValor)
      caixa(tsImpostos, g, c, 2, c.Indice - cstIcmsStReducaoBase);
    else if (c.Indice <= cstFcpStRetidoValor)
      caixa(tsFcp, gf, c, (c.Indice - cstFcpBase) / 3, (c.Indice - cstFcpBase) % 3);
    else {
      // IPI, PIS and COFINS: three boxes each, after the list of their codes.
      const int posicao = c.Indice >= cstCofinsBase ? c.Indice - 1 - cstIpiBase : c.Indice - cstIpiBase;
      caixa(tsImpostos, g, c, 3 + posicao / 3, posicao % 3 + 1);
    }
  }
  // The code lists of IPI, PIS and COFINS head their lines.
  g->addWidget(new QLabel(QStringLiteral("CST IPI"), tsImpostos), 6, 0);
  g->addWidget(cbCST_IPI, 7, 0);
  g->addWidget(new QLabel(QStringLiteral("CST PIS"), tsImpostos), 8, 0);
  g->addWidget(cbCST_PIS, 9, 0);
  g->addWidget(new QLabel(QStringLiteral("CST COFINS"), tsImpostos), 10, 0);
  g->addWidget(cbCST_COFINS, 11, 0);
  pcItem->addTab(tsImpostos, QStringLiteral("Impostos"));
  pcItem->addTab(tsFcp, QStringLiteral("Fundo de Combate a Pobreza"));
}

void TfchMovimentacaoNFe::MontarAbas()
{
  const auto aba = [this](const char *nome, const QString &titulo) {
    auto *w = new QWidget(pcItem);
    w->setObjectName(QString::fromLatin1(nome));
    pcItem->addTab(w, titulo);
    return w;
  };
  tsInformacoes = aba("tsInformacoes", QStringLiteral("Informações Adicionais"));
  auto *li = new QVBoxLayout(tsInformacoes);
  DBMemo1 = new TDBMemoEx(tsInformacoes);
  DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
  DBMemo1->SetDataSet(fItens);
  DBMemo1->SetDataField(QStringLiteral("infAdicionais"));
  li->addWidget(DBMemo1);

  lgVeiculo = aba("lgVeiculo", QStringLiteral("Detalhamento de Veículos"));
  auto *lv = new QFormLayout(lgVeiculo);
  const auto lista = [this, lv](const char *nome, const QString &rotulo, const QStringList &itens) {
    TComboBoxEx2 *c = Combo(nome);
    c->setParent(lgVeiculo);
    c->SetItems(itens);
    lv->addRow(rotulo, c);
    return c;
  };
  cbTipoOperacao = lista("cbTipoOperacao", QStringLiteral("Tipo Operação"), kTipoOperacao);
  cbTipoVeiculo = lista("cbTipoVeiculo", QStringLiteral("Tipo Veículo"), kTipoVeiculo);
  cbEspecieVeiculo = lista("cbEspecieVeiculo", QStringLiteral("Espécie Veículo"), kEspecieVeiculo);
  cbCombustivel = lista("cbCombustivel", QStringLiteral("Combustível"), kCombustivel);
  cbTipoPintura = lista("cbTipoPintura", QStringLiteral("Tipo Pintura"), kTipoPintura);
  cbCodCorDENATRAN = lista("cbCodCorDENATRAN", QStringLiteral("Cód. Cor DENATRAN"), kCorDenatran);
  Campo(lgVeiculo, lv, "dbeChassi", QStringLiteral("Chassi"), "veic_chassi");
  Campo(lgVeiculo, lv, "dbeAnoModelo", QStringLiteral("Ano Modelo"), "veic_anoModelo");
  Campo(lgVeiculo, lv, "dbeAnoFabricacao", QStringLiteral("Ano Fabricação"), "veic_anoFabricacao");

  lgMedicamentos = aba("lgMedicamentos", QStringLiteral("Medicamentos"));
  auto *lm = new QFormLayout(lgMedicamentos);
  Campo(lgMedicamentos, lm, "dbePMC", QStringLiteral("P.M.C."), "med_vPMC");

  lgLote = aba("lgLote", QStringLiteral("Lote"));
  auto *ll = new QFormLayout(lgLote);
  Campo(lgLote, ll, "dbeNumLote", QStringLiteral("Número Lote"), "med_nLote");
  Campo(lgLote, ll, "dbeQtdeLote", QStringLiteral("Qtde. Lote"), "med_qLote");
  Campo(lgLote, ll, "dbeDtFab", QStringLiteral("Data Fabricação"), "med_dFab");
  Campo(lgLote, ll, "dbeDtVal", QStringLiteral("Data Validade"), "med_dVal");

  lgNumSerie = aba("lgNumSerie", QStringLiteral("Números de Série"));
  auto *ln = new QVBoxLayout(lgNumSerie);
  DBGridEx1 = new QTableWidget(lgNumSerie);
  DBGridEx1->setObjectName(QStringLiteral("DBGridEx1"));
  DBGridEx1->setColumnCount(2);
  DBGridEx1->setHorizontalHeaderLabels({QStringLiteral("Núm. Série"), QStringLiteral("Chk")});
  DBGridEx1->horizontalHeader()->setStretchLastSection(true);
  ln->addWidget(DBGridEx1);

  lgCombustiveis = aba("lgCombustiveis", QStringLiteral("Detalhamento de Combustíveis"));
  auto *lc = new QFormLayout(lgCombustiveis);
  cbTanque = Combo("cbTanque");
  cbTanque->setParent(lgCombustiveis);
  lc->addRow(QStringLiteral("Tanque"), cbTanque);
  Campo(lgCombustiveis, lc, "dbeCodigoANP", QStringLiteral("Código ANP"), "comb_cProdANP");
  Campo(lgCombustiveis, lc, "dbeGLP", QStringLiteral("% GLP"), "comb_pGLP");
  Campo(lgCombustiveis, lc, "dbeGNn", QStringLiteral("% GNn"), "comb_pGNn");
  Campo(lgCombustiveis, lc, "dbeGNi", QStringLiteral("% GNi"), "comb_pGNi");
  Campo(lgCombustiveis, lc, "dbeCODIF", QStringLiteral("Código CODIF"), "comb_CODIF");

  lgExportacao = aba("lgExportacao", QStringLiteral("Declaração de Exportação"));
  auto *le = new QFormLayout(lgExportacao);
  Campo(lgExportacao, le, "dbeNAdicao", QStringLiteral("Número Adição"), "nAdicao");
  Campo(lgExportacao, le, "dbeNSeqAdic", QStringLiteral("Número Sequen."), "nSeqAdic");
  Campo(lgExportacao, le, "dbeCFabricante", QStringLiteral("Código Fabric."), "cFabricante");
  Campo(lgExportacao, le, "dbePFCPUFDest", QStringLiteral("% FCP Dest."), "pFCPUFDest");
  Campo(lgExportacao, le, "dbePICMSUFDest", QStringLiteral("% ICMS Dest."), "pICMSUFDest");
  Campo(lgExportacao, le, "dbeBcII", QStringLiteral("Base Cálculo II"), "bcII");
  Campo(lgExportacao, le, "dbeVDespAdu", QStringLiteral("V. Desp. Adu."), "vDespAdu");
  Campo(lgExportacao, le, "dbeVII", QStringLiteral("Valor II"), "vII");
  Campo(lgExportacao, le, "dbeVIOF", QStringLiteral("Valor IOF"), "vIOF");
}

bool TfchMovimentacaoNFe::Aberta(QWidget *aba) const { return pcItem->isTabVisible(pcItem->indexOf(aba)); }

void TfchMovimentacaoNFe::FormCreate()
{
  TfchBase::FormCreate();
  fModelo = std::make_unique<TItemNFe>(*fItens, *fMov, fItens->Connection());
  fCarregando = true;
  const bool entrada = fMov->FieldByName(QStringLiteral("modoMov")).AsString() == QLatin1String("E");
  CaixasImposto.value(QStringLiteral("dbevICMS"))->setFocusPolicy(entrada ? Qt::StrongFocus : Qt::ClickFocus);
  cbOrigem->SetItems(TCst::Origem());
  cbCFOP->SetItems(fModelo->ListaCfop());
  cbCST_ICMS->SetItems(TCst::Icms());
  const bool telaSaida = ModoMovTela == QLatin1String("S");
  cbCST_PIS->SetItems(telaSaida ? TCst::PisCofinsSaida() : TCst::PisCofinsEntrada());
  cbCST_COFINS->SetItems(telaSaida ? TCst::PisCofinsSaida() : TCst::PisCofinsEntrada());
  cbCST_IPI->SetItems(telaSaida ? TCst::IpiSaida() : TCst::IpiEntrada());
  cbEstoquePadraoEntrada->SetItems(fModelo->ListaEstoques());
  cbEstoquePadraoEntrada->SetIndexByCode(fModelo->EstoquePadrao(), 0);
  if (!fItens->FieldByName(QStringLiteral("idEstoque")).IsNull())
    cbEstoquePadraoEntrada->SetIndexByCode(fItens->FieldByName(QStringLiteral("idEstoque")).AsString(),
                                           cbEstoquePadraoEntrada->currentIndex());
  const auto veiculo = [this](TComboBoxEx2 *c, const char *coluna, int largura, int padrao) {
    QString v = fItens->FieldByName(QString::fromLatin1(coluna)).AsString();
    if (largura > 0 && !v.isEmpty())
      v = v.rightJustified(largura, QLatin1Char('0'));
    c->SetIndexByCode(v, padrao);
  };
  veiculo(cbTipoOperacao, "veic_tpOperacao", 0, 0);
  veiculo(cbTipoVeiculo, "veic_tpVeiculo", 2, -1);
  veiculo(cbEspecieVeiculo, "veic_especieVeiculo", 0, 0);
  veiculo(cbCombustivel, "veic_tpCombustivel", 2, -1);
  veiculo(cbTipoPintura, "veic_tpPintura", 0, -1);
  veiculo(cbCodCorDENATRAN, "veic_corDENETRAN", 2, -1);
  fCarregando = false;
  PosicionarListas();
  fModelo->CarregarNumSerie();
  CarregarNumSeriesNaGrade();
  fModelo->CarregarGrade();
  CarregarGradeNaTela();
  MostrarAbas();
  if (State == TDataSetState::dsEdit)
    fModelo->Impostos().Recalcular();
}

void TfchMovimentacaoNFe::FormShow()
{
  if (State == TDataSetState::dsInsert)
    BuscarProduto(QString(), true);
}

bool TfchMovimentacaoNFe::FormKeyDown(QKeyEvent *tecla, QWidget *foco)
{
  // Enter in the quick search looks the product up; it never saves.
  if (foco == edtBuscaRapida && (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter)) {
    BuscarProduto(edtBuscaRapida->text(), false);
    return true;
  }
  return TfchBase::FormKeyDown(tecla, foco);
}

void TfchMovimentacaoNFe::PosicionarListas()
{
  fCarregando = true;
  cbOrigem->SetIndexByCode(fItens->FieldByName(QStringLiteral("orig")).AsString(), 0);
  cbCFOP->SetIndexByCode(fItens->FieldByName(QStringLiteral("codCfop")).AsString(), 0);
  const QString icms = fItens->FieldByName(QStringLiteral("cstICMS")).AsString();
  if (Empresa().CRT == 3)
    cbCST_ICMS->SetIndexByCode(TImpostosItemNFe::CodigoListaIcms(icms.rightJustified(3, QLatin1Char('0'))), 4);
  else
    cbCST_ICMS->SetIndexByCode(icms, 7);
  cbCST_PIS->SetIndexByCode(fItens->FieldByName(QStringLiteral("cstPIS")).AsString().rightJustified(2, QLatin1Char('0')), 4);
  cbCST_COFINS->SetIndexByCode(
      fItens->FieldByName(QStringLiteral("cstCOFINS")).AsString().rightJustified(2, QLatin1Char('0')), 4);
  cbCST_IPI->SetIndexByCode(fItens->FieldByName(QStringLiteral("cstIPI")).AsString().rightJustified(2, QLatin1Char('0')), 6);
  fCarregando = false;
  MudouCodigo(icIcms, cbCST_ICMS);
  MudouCodigo(icPis, cbCST_PIS);
  MudouCodigo(icCofins, cbCST_COFINS);
  MudouCodigo(icIpi, cbCST_IPI);
}

void TfchMovimentacaoNFe::MudouCodigo(TImpostoCst imposto, TComboBoxEx2 *lista)
{
  if (fCarregando || lista->currentText().isEmpty())
    return;
  const QString codigo = Codigo(lista);
  fModelo->Impostos().SetCodigo(imposto, codigo);
  if (imposto == icIcms) {
    const int n = codigo.toInt();
    const bool sn = n == 101 || n == 201 || n == 900;
    findChild<QLabel *>(QStringLiteral("lbldbepICMS"))->setText(sn ? QStringLiteral("% ICMS SN") : QStringLiteral("% ICMS"));
    findChild<QLabel *>(QStringLiteral("lbldbevICMS"))
        ->setText(sn ? QStringLiteral("Valor ICMS SN") : QStringLiteral("Valor ICMS"));
    findChild<QLabel *>(QStringLiteral("lblCST_ICMS"))
        ->setText(Empresa().CRT == 3 ? QStringLiteral("CST ICMS") : QStringLiteral("CSOSN"));
  }
  AplicarEditabilidade();
}

void TfchMovimentacaoNFe::AplicarEditabilidade()
{
  for (const TCaixaImposto &c : TImpostosItemNFe::Caixas()) {
    TDBEditEx *e = CaixasImposto.value(QString::fromLatin1(c.Nome));
    const bool editavel = fModelo->Impostos().Editavel(c.Indice);
    e->SetReadOnlyEx(!editavel);
    e->SetColorReadOnly(TEditEx::CorSomenteLeituraPadrao());
  }
}

void TfchMovimentacaoNFe::MostrarAbas()
{
  const QString tipo = fItens->FieldByName(QStringLiteral("tipo")).AsString();
  pcItem->setTabVisible(pcItem->indexOf(lgVeiculo), tipo == u"V");
  pcItem->setTabVisible(pcItem->indexOf(lgMedicamentos), tipo == u"M");
  const bool lote = tipo == u"M" || (fModelo->Produto() && fModelo->Produto()->controleLote());
  pcItem->setTabVisible(pcItem->indexOf(lgLote), lote);
  pcItem->setTabVisible(pcItem->indexOf(lgNumSerie),
                        !fModelo->NumSeries().isEmpty() || (fModelo->Produto() && fModelo->Produto()->controleNumSerie()));
  pcItem->setTabVisible(pcItem->indexOf(lgCombustiveis), tipo == u"C" || tipo == u"G");
  cbTanque->setVisible(tipo == u"C");
  if (tipo == u"C") {
    fCarregando = true;
    cbTanque->SetItems(fModelo->ListaTanques());
    cbTanque->SetIndexByCode(fItens->FieldByName(QStringLiteral("idTanque")).AsString().rightJustified(2, QLatin1Char('0')), -1);
    fCarregando = false;
  }
  pcItem->setTabVisible(pcItem->indexOf(lgExportacao), Codigo(cbCFOP).startsWith(QLatin1Char('3')));
  lgGrade->setVisible(!fModelo->Grade().isEmpty());
}

void TfchMovimentacaoNFe::CarregarNumSeriesNaGrade()
{
  fCarregando = true;
  const bool entrada = fModelo->InserirNumSerie();
  const QList<TNumSerieItem> &l = fModelo->NumSeries();
  // Entries type new numbers in the blank last row.
  DBGridEx1->setRowCount(int(l.size()) + (entrada ? 1 : 0));
  DBGridEx1->setColumnHidden(1, entrada);
  for (int i = 0; i < DBGridEx1->rowCount(); ++i) {
    auto *n = new QTableWidgetItem(i < l.size() ? l[i].NumSerie : QString());
    if (!entrada)
      n->setFlags(n->flags() & ~Qt::ItemIsEditable);
    DBGridEx1->setItem(i, 0, n);
    auto *chk = new QTableWidgetItem;
    chk->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    chk->setCheckState(i < l.size() && l[i].Chk ? Qt::Checked : Qt::Unchecked);
    DBGridEx1->setItem(i, 1, chk);
  }
  fCarregando = false;
}

bool TfchMovimentacaoNFe::LerNumSeriesDaGrade()
{
  QList<TNumSerieItem> l;
  for (int i = 0; i < DBGridEx1->rowCount(); ++i) {
    const QString numero = DBGridEx1->item(i, 0) ? DBGridEx1->item(i, 0)->text().trimmed() : QString();
    if (numero.isEmpty())
      continue;
    l.append({numero, DBGridEx1->item(i, 1) && DBGridEx1->item(i, 1)->checkState() == Qt::Checked});
  }
  fModelo->NumSeries() = l;
  return true;
}

void TfchMovimentacaoNFe::CarregarGradeNaTela()
{
  fCarregando = true;
  const QList<TGradeItem> &g = fModelo->Grade();
  vgGrade->setRowCount(int(g.size()));
  for (int i = 0; i < g.size(); ++i) {
    auto *nome = new QTableWidgetItem(g[i].Nome);
    nome->setFlags(nome->flags() & ~Qt::ItemIsEditable);
    vgGrade->setItem(i, 0, nome);
    vgGrade->setItem(i, 1, new QTableWidgetItem(QString::number(g[i].Qtde)));
  }
  edtQtdeTotal->setText(fItens->FieldByName(QStringLiteral("qtde")).AsString());
  fCarregando = false;
  AtualizarDistribuida();
}

void TfchMovimentacaoNFe::AtualizarDistribuida()
{
  const int d = fModelo->QtdeDistribuida();
  edtQtdeDistribuida->setText(QString::number(d));
  const bool difere = Currency::FromInt(d) != fItens->FieldByName(QStringLiteral("qtde")).AsCurrency();
  QFont f = edtQtdeDistribuida->font();
  f.setBold(difere);
  edtQtdeDistribuida->setFont(f);
  QPalette p = edtQtdeDistribuida->palette();
  p.setColor(QPalette::Text, difere ? QColor(0x8b, 0, 0) : palette().color(QPalette::Text));
  edtQtdeDistribuida->setPalette(p);
}

void TfchMovimentacaoNFe::BuscarProduto(const QString &texto, bool copiarBarras)
{
  if (!fModelo->BuscarProduto(texto, copiarBarras))
    return;
  if (fModelo->KitGravado()) {
    State = TDataSetState::dsBrowse;
    close();
    return;
  }
  PosicionarListas();
  fModelo->Impostos().Recalcular();
  if (fModelo->Impostos().CfopMudou(Codigo(cbCFOP)))
    PosicionarListas();
  fModelo->CarregarNumSerie();
  CarregarNumSeriesNaGrade();
  if (fModelo->Produto() && fModelo->Produto()->TipoProd() == 7) {
    fModelo->CarregarGrade();
  } else {
    fModelo->Grade().clear();
  }
  CarregarGradeNaTela();
  MostrarAbas();
  Focar(dbEdtQtde);
}

void TfchMovimentacaoNFe::FocarPorNome(const QString &nome)
{
  if (nome.isEmpty())
    return;
  auto *w = findChild<QWidget *>(nome);
  if (!w)
    return;
  for (QWidget *p = w; p; p = p->parentWidget()) {
    if (const int i = pcItem->indexOf(p); i >= 0) {
      pcItem->setCurrentIndex(i);
      break;
    }
  }
  Focar(w);
}

void TfchMovimentacaoNFe::Salvar()
{
  if (!BtnOk->Ativo())
    return;
  // The focus leaving the editor writes its text into the field.
  SetFocusSeguro(BtnOk);
  TImpostosItemNFe &imp = fModelo->Impostos();
  if (imp.SemImpostos()) {
    if (Mensagem(QStringLiteral("O Produto não possui impostos cadastrados.\rGostaria que o sistema fizesse uma "
                                "atualização com impostos padrões?\r\rAVISO: Os impostos sempre devem ser consultados ao "
                                "Contador. Esse padrão é abrangente a todas as empresa, podendo gerar um imposto maior "
                                "que o da sua empresa"),
                 windowTitle(), MB_YESNO | MB_ICONQUESTION) == IDYES) {
      imp.AplicarPadroes();
    }
  }
  PosicionarListas();
  const TFalhaItem falha = fModelo->ValidarItem({Codigo(cbEstoquePadraoEntrada), Codigo(cbCFOP), Codigo(cbOrigem),
                                                 Codigo(cbTanque), cbTanque->isVisible() || Aberta(lgCombustiveis),
                                                 Aberta(lgLote), lgGrade->isVisible()});
  if (falha.Numero) {
    FocarPorNome(falha.Foco);
    return;
  }
  if (!fModelo->VerificarEstoque()) {
    Focar(dbEdtQtde);
    return;
  }
  const bool novo = State == TDataSetState::dsInsert;
  if (fItens->State() == TDataSetState::dsInsert)
    fItens->FieldByName(QStringLiteral("cancelado")).SetAsString(QStringLiteral("N"));
  imp.Recalcular();
  if (novo)
    fItens->FieldByName(QStringLiteral("idItem")).SetAsInteger(fModelo->ProximoIdItem());
  if (Aberta(lgNumSerie)) {
    LerNumSeriesDaGrade();
    if (!fModelo->ConferirQtdeNumSerie())
      return;
    if (!fModelo->GravarNumSeries()) {
      CarregarNumSeriesNaGrade();
      return;
    }
    fModelo->AtualizarInfCplNumSerie();
  }
  if (!GravarRegistro(*fItens)) {
    if (novo) {
      ++ProximoItem;
      BuscarProduto(QString(), true);
    }
    return;
  }
  if (AutoCommit) {
    TTransacao transacao(fItens->Connection());
    transacao.commit();
  }
  if (const QString erro = fModelo->GravarGrade(); !erro.isEmpty()) {
    Mensagem(erro, windowTitle(), MB_ICONERROR);
    return;
  }
  if (fItens->FieldByName(QStringLiteral("tipo")).AsString() == u"G") {
    const QString inf = fMov->FieldByName(QStringLiteral("infCpl")).AsString();
    if (!inf.contains(QLatin1String("ONU 1075 GLP 2.1"))) {
      if (fMov->State() == TDataSetState::dsBrowse)
        fMov->Edit();
      fMov->FieldByName(QStringLiteral("infCpl")).SetAsString(DeclaracaoGLP() + inf);
    }
    PossuiGLP = fMov->FieldByName(QStringLiteral("infCpl")).AsString().contains(QLatin1String("ONU 1075 GLP 2.1"));
  }
  State = TDataSetState::dsBrowse;
  close();
}
