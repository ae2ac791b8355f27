#include "stock/screens/UfchProdutos.h"

#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/Numeros.h"
#include "data/EmpresaAtual.h"
#include "foundation/Configuracoes.h"
#include "foundation/DM1.h"
#include "foundation/Imagens.h"
#include "foundation/Registros.h"
#include "platform/ui/MDI.h"
#include "platform/ui/UtilControles.h"
#include "stock/screens/ListasProduto.h"
#include "stock/screens/UfchCodigoBarras.h"
#include "stock/screens/UfchComposicao.h"

#include <QGridLayout>
#include <QImage>
#include <QKeyEvent>

namespace {

QString CodigoCombo(const TComboBoxEx2 *cb) { return cb->currentIndex() < 0 ? QString() : cb->GetCode().toString(); }

// A register chosen from its list: its code into the row, its description shown.
void EscolherDescrito(QObject *dono, TFichaProduto &modelo, uListasProduto::TListaCadastro lista, const QString &campo,
                      const QString &coluna, TEditEx *descricao)
{
  const auto c = uListasProduto::EscolherCadastro(dono, modelo.Conexao(), lista);
  if (!c)
    return;
  modelo.Definir(campo, c->value(coluna));
  descricao->setText(c->value(QStringLiteral("Descrição")).toString());
}

QString EscolherJpeg()
{
  return Dialogos().AbrirArquivo(QStringLiteral("Carregar Imagem"), QString(),
                                 QStringLiteral("All (*.jpg *.jpeg);;JPEG Image File (*.jpg);;JPEG Image File (*.jpeg)"));
}

} // namespace

TfchProdutos::TfchProdutos(QWidget *parent) : TfchBase(parent)
{
  setWindowTitle(QStringLiteral("Ficha de Produtos"));
  TDM1 *dm = TDM1::Instancia();
  if (!dm)
    throw Exception(QStringLiteral("TfchProdutos: o módulo de dados não foi criado."));
  fModelo = std::make_unique<TFichaProduto>(
      TFichaProduto::TConsultas{*dm->zqProdutos, *dm->zqComposicao, *dm->zqPrecos, *dm->zqProdutosBarras});
  DBENumReg->SetDataSet(dm->zqProdutos);
  DBENumReg->SetDataField(QStringLiteral("idProduto"));
  MontarControles(pnlDados, lytDados, dm->zqProdutos, fModelo->Consultas());
  LigarGeral();
  LigarAbas();
  BtnOk->SetOnClick([this] { BtnOkClickProduto(); });
}

TfchProdutos::~TfchProdutos() = default;

void TfchProdutos::LigarGeral()
{
  connect(cbUnidade, &QComboBox::currentIndexChanged, this, [this] { Proteger([this] { AplicarUnidade(); }); });
  connect(cbProducao, &QComboBox::currentIndexChanged, this, [this] { Proteger([this] { AplicarProducao(); }); });
  connect(cbTipoProduto, &QComboBox::currentIndexChanged, this, [this] { Proteger([this] { AplicarProducao(); }); });
  connect(btnGrupo, &QPushButton::clicked, this, [this] { Proteger([this] { EscolherGrupo(); }); });
  connect(btnGerarCodBarras, &QPushButton::clicked, this, [this] { Proteger([this] { GerarCodigoBarras(); }); });
  connect(edtValVendaGeral, &TDBEditEx::editingFinished, this, [this] { Proteger([this] { SairPrecoVenda(); }); });
  connect(btnCalcular, &QPushButton::clicked, this, [this] { Proteger([this] { Calcular(); }); });
  connect(edtValVenda, &TDBEditEx::editingFinished, this, [this] { Proteger([this] { SairPrecoVenda(); }); });
  connect(cbObterImpCompra, &QCheckBox::toggled, edtPImpCompra, [this](bool m) { edtPImpCompra->SetReadOnlyEx(m); });
  connect(cbObterImpVenda, &QCheckBox::toggled, edtPImpVenda, [this](bool m) { edtPImpVenda->SetReadOnlyEx(m); });
  connect(cxbDuplicarProduto, &QPushButton::clicked, this, [this] { Proteger([this] { DuplicarProduto(); }); });
  connect(BitBtn4, &QPushButton::clicked, this, [this] { Proteger([this] { AdicionarFoto(); }); });
  connect(BitBtn5, &QPushButton::clicked, this, [this] { Proteger([this] { RemoverFoto(); }); });
}

void TfchProdutos::LigarAbas()
{
  // Geral.
  connect(dbcbTpOpcional, &QCheckBox::clicked, this, [this](bool marcado) {
    MostrarAba(tabOpcionais, QStringLiteral("Opcionais"), !marcado);
  });
  connect(btnNcm, &QPushButton::clicked, this, [this] {
    Proteger([this] { fModelo->Servico() ? SelecionarCNAE() : SelecionarNCM(); });
  });
  connect(btnCest, &QPushButton::clicked, this, [this] {
    Proteger([this] { fModelo->Servico() ? SelecionarCPS() : SelecionarCEST(); });
  });
  connect(btnANP, &QPushButton::clicked, this, [this] { Proteger([this] { SelecionarANP(); }); });
  connect(btnMarca, &QPushButton::clicked, this, [this] { Proteger([this] { EscolherMarca(); }); });
  connect(btnSimilar, &QPushButton::clicked, this, [this] { Proteger([this] { EscolherSimilar(); }); });
  connect(edtNcm, &QLineEdit::textEdited, this, [this] {
    // Any change of the NCM empties the CEST.
    if (!fModelo->Servico() && fModelo->EmEdicao())
      fDs->FieldByName(QStringLiteral("cest")).Clear();
  });
  // Taxes.
  connect(tabImpSaida, &TAbaImpostosTela::CfopPedido, this, [this] { Proteger([this] { SelecionarCfop(); }); });
  connect(tabImpSaida, &TAbaImpostosTela::NaturezaReceitaPedida, this,
          [this](bool pis) { Proteger([this, pis] { SelecionarNaturezaReceita(pis); }); });
  // Tamanhos.
  connect(btnGerarTamanhos, &QPushButton::clicked, this, [this] { Proteger([this] { GerarTamanhos(); }); });
  connect(grdTamanhos, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *it) {
    auto *lista = fModelo->Tamanhos();
    if (bInsert || !lista || !it)
      return;
    const int i = it->row();
    if (i < 0 || i >= lista->Count())
      return;
    if (it->column() == 0)
      lista->GetObject(i)->SetChecked(it->checkState() == Qt::Checked);
    else if (it->column() == 2) {
      lista->GetObject(i)->SetValorPizza(TextoParaValor(it->text()));
      MostrarValorFatia(i);
    }
    Proteger([this] { PreencherComboTamanho(); });
  });
  connect(cbTamanho, &QComboBox::currentIndexChanged, this, [this] { Proteger([this] { FiltrarComposicao(); }); });
  connect(btnCopiar, &QPushButton::clicked, this, [this] { Proteger([this] { CopiarComposicao(); }); });
  // Composição and Kit: a kit's components are the composition's rows.
  for (QPushButton *b : {BtnAddComposicao, BtnAddKit})
    connect(b, &QPushButton::clicked, this, [this] { Proteger([this] { AdicionarComposicao(); }); });
  for (QPushButton *b : {BtnEditComposicao, BtnEditKit})
    connect(b, &QPushButton::clicked, this, [this] { Proteger([this] { EditarComposicao(); }); });
  for (QPushButton *b : {BtnDeleteComposicao, BtnDeleteKit})
    connect(b, &QPushButton::clicked, this, [this] { Proteger([this] { ApagarComposicao(); }); });
  for (TDBGridEx *g : {grdComposicao, grdKit})
    connect(g, &QAbstractItemView::doubleClicked, this, [this] { Proteger([this] { EditarComposicao(); }); });
  // Grade.
  connect(btnGradeAdd, &QPushButton::clicked, this, [this] { Proteger([this] { AdicionarGrade(); }); });
  connect(btnGradeEditar, &QPushButton::clicked, this, [this] { Proteger([this] { EditarGrade(); }); });
  connect(btnGradeApagar, &QPushButton::clicked, this, [this] { Proteger([this] { ApagarGrade(); }); });
  connect(btnGradeCopiar, &QPushButton::clicked, this, [this] { Proteger([this] { CopiarGrade(); }); });
  // Tabela de Preços.
  connect(btnGerarTabelasPrecos, &QPushButton::clicked, this, [this] { Proteger([this] { GerarTabelasPrecos(); }); });
  // Opcionais.
  connect(grdOpcionais, &QTableWidget::cellClicked, this, [this](int linha, int coluna) {
    TListaOpcionaisDto *lista = fModelo->Opcionais();
    if (!lista || linha < 0 || linha >= lista->Count() || coluna != 0)
      return;
    auto *o = lista->GetObject(linha);
    o->SetChecked(!o->Checked());
    grdOpcionais->item(linha, 0)->setCheckState(o->Checked() ? Qt::Checked : Qt::Unchecked);
  });
  // Código de Barras.
  connect(BtnAddBarras, &QPushButton::clicked, this, [this] { Proteger([this] { AdicionarBarras(); }); });
  connect(BtnEditBarras, &QPushButton::clicked, this, [this] { Proteger([this] { EditarBarras(); }); });
  connect(grdBarras, &QAbstractItemView::doubleClicked, this, [this] { Proteger([this] { EditarBarras(); }); });
  connect(BtnDeleteBarras, &QPushButton::clicked, this, [this] { Proteger([this] { ApagarBarras(); }); });
  // Imagens.
  connect(btnImagemAdd, &QPushButton::clicked, this, [this] { Proteger([this] { AdicionarImagemGaleria(); }); });
  connect(btnImagemApagar, &QPushButton::clicked, this, [this] { Proteger([this] { ApagarImagemGaleria(); }); });
}

bool TfchProdutos::AbaVisivel(QWidget *aba) const { return lgAbas->indexOf(aba) >= 0 && lgAbas->isTabVisible(lgAbas->indexOf(aba)); }

void TfchProdutos::MostrarAba(QWidget *aba, const QString &, bool visivel)
{
  const int i = lgAbas->indexOf(aba);
  if (i >= 0)
    lgAbas->setTabVisible(i, visivel);
}

void TfchProdutos::IrPara(const QString &aba, const QString &controle)
{
  for (int i = 0; i < lgAbas->count(); ++i)
    if (lgAbas->tabText(i) == aba)
      lgAbas->setCurrentIndex(i);
  if (!controle.isEmpty())
    if (QWidget *w = findChild<QWidget *>(controle))
      w->setFocus();
}

void TfchProdutos::FormCreate()
{
  TfchBase::FormCreate();
  const QSqlDatabase con = fDs->Connection();
  tabImpSaida->EdtSN->SetReadOnlyEx(Empresa().CRT == 3);
  cbObterImpCompra->setChecked(GetConfig(QStringLiteral("InfoGeral"), QStringLiteral("ObterImpCompra"), false, con).toBool());
  cbObterImpVenda->setChecked(GetConfig(QStringLiteral("InfoGeral"), QStringLiteral("ObterImpVenda"), false, con).toBool());
  CarregarProduto();
}

qint64 TfchProdutos::IdProduto() const { return fModelo->IdProduto(); }

QString TfchProdutos::Producao() const { return CodigoCombo(cbProducao); }

QString TfchProdutos::TipoProd() const
{
  return cbTipoProduto->currentIndex() < 1 ? QString() : cbTipoProduto->GetCode().toString();
}

int TfchProdutos::TamanhoEscolhido() const { return cbTamanho->currentIndex() > 0 ? cbTamanho->GetCode().toInt() : 0; }

void TfchProdutos::EditarSeNavegando() { fModelo->EditarSeNavegando(); }

TFichaProduto::TAbasImpostos TfchProdutos::AbasNaTela() const
{
  return {tabImpEntrada->Valores(), tabImpSaida->Valores(), TAbaImpostosTela::Taxa(tabImpSaida->EdtSN), tabImpSaida->edtExIpi->text()};
}

void TfchProdutos::GravarAbasNoProduto() { fModelo->GravarAbas(AbasNaTela()); }

void TfchProdutos::CarregarAbas(const TFichaProduto::TAbasImpostos &abas, bool entrada, bool saida)
{
  if (entrada)
    tabImpEntrada->Carregar(abas.Entrada);
  if (saida)
    tabImpSaida->Carregar(abas.Saida);
}

void TfchProdutos::CarregarProduto()
{
  TFichaProduto::TConsultas c = fModelo->Consultas();
  const bool novo = fDs->State() == TDataSetState::dsInsert;
  const auto t = [this](const char *c) { return fDs->FieldByName(QString::fromLatin1(c)).AsString(); };
  rgStatus->SetIndexByCode(t("status").isEmpty() ? QStringLiteral("A") : t("status"), 0);
  edtGrupo->setText(t("grupo"));
  fModelo->DefinirTipoGrupo(t("tipo"));
  edtMarca->setText(t("marca"));
  edtSimilar->setText(t("similar"));
  cbUnidade->blockSignals(true);
  cbUnidade->SetIndexByCode(t("un"), 47);
  cbUnidade->blockSignals(false);
  if (fDs->State() != TDataSetState::dsBrowse)
    AplicarUnidade();
  cbProducao->blockSignals(true);
  cbTipoProduto->blockSignals(true);
  cbProducao->SetIndexByCode(t("tpManufatura"), 1);
  cbTipoProduto->SetIndexByCode(t("tipoProd"), 0);
  cbProducao->blockSignals(false);
  cbTipoProduto->blockSignals(false);
  AplicarProducao();
  tabImpEntrada->PreencherListas();
  tabImpSaida->PreencherListas();
  tabImpEntrada->Carregar(fModelo->AbaDoProduto(true));
  tabImpSaida->Carregar(fModelo->AbaDoProduto(false));
  tabImpSaida->EdtSN->setText(FormatarValor(uCadastroProduto::Valor(*fDs, QStringLiteral("pSN")), ffFixed, 2));
  if (tabImpSaida->edtExIpi)
    tabImpSaida->edtExIpi->setText(t("exIPI"));
  ConfigurarTipoGrupo();
  // A new product starts from no price formation: the results of the one saved before it go.
  if (novo)
    for (QLabel *l : {lblDesconto, lblFrete, lblSeguro, lblOutrDesp, lblIPI, lblAgregacao, lblImpCompra, lblCusto, lblLucro,
                      lblComissao, lblImpVenda, lblLucroReal})
      l->setText(FormatarValor(Currency(), ffFixed, 3));
  if (!novo && fDs->State() != TDataSetState::dsInactive) {
    const QImage img = GetImagem(t("idProduto"), false, fDs->Connection());
    if (!img.isNull())
      Image->setPixmap(QPixmap::fromImage(img));
    CarregarImagens();
  }
  const bool decreto = Empresa().Decreto29560;
  lblDecreto->setVisible(decreto);
  cbDecreto->setVisible(decreto);
  cbDecreto->SetItemIndex(decreto ? int(fDs->FieldByName(QStringLiteral("decreto29560")).AsInteger()) : 0);
  if (!c.Barras.Active() && IdProduto() > 0)
    c.Barras.Open();
  if (TipoProd() == QLatin1String("7"))
    CarregarGrades();
  const bool opcionais = !fModelo->Opcional();
  MostrarAba(tabOpcionais, QStringLiteral("Opcionais"), opcionais);
  if (opcionais)
    CarregarOpcionais();
  if (novo)
    fDs->FieldByName(QStringLiteral("cobrarTaxaServico")).SetValue(QStringLiteral("S"));
  grdTamanhos->setRowCount(0);
  if (!novo)
    CarregarTamanhos();
  fModelo->FiltrarPrecos();
  if (!c.Precos.Active())
    c.Precos.Open();
  if (IdProduto() > 0) {
    PreencherComboTamanho();
    FiltrarComposicao();
  } else
    fModelo->FiltrarSemComposicao();
  fValVendaAoEntrar = edtValVendaGeral->text();
}

void TfchProdutos::ConfigurarTipoGrupo()
{
  const bool servico = fModelo->Servico();
  lblNcm->setText(servico ? QStringLiteral("CNAE") : QStringLiteral("NCM"));
  lblCest->setText(servico ? QStringLiteral("CPS") : QStringLiteral("CEST"));
  edtNcm->SetDataField(servico ? QStringLiteral("idCnae") : QStringLiteral("ncm"));
  edtCest->SetDataField(servico ? QStringLiteral("codServico") : QStringLiteral("cest"));
  fModelo->LimparCamposDoTipo();
  if (auto *g = qobject_cast<QGridLayout *>(tabImpSaida->layout()))
    for (int i = 0; i < g->count(); ++i)
      if (auto *rot = qobject_cast<QLabel *>(g->itemAt(i)->widget());
          rot && (rot->text() == QLatin1String("S. Nacional") || rot->text() == QLatin1String("Aliq. ISS")))
        rot->setText(servico ? QStringLiteral("Aliq. ISS") : QStringLiteral("S. Nacional"));
  pnlCombustivel->setVisible(uRegrasProduto::CombustivelVisivel(fModelo->TipoGrupo()));
}

void TfchProdutos::AplicarUnidade() { cbCargaBalanca->setEnabled(fModelo->AplicarUnidade(CodigoCombo(cbUnidade))); }

void TfchProdutos::AplicarProducao()
{
  const uRegrasProduto::TAbasProduto a = fModelo->AplicarProducao(Producao(), TipoProd());
  MostrarAba(tabKit, QStringLiteral("Kit"), a.Kit);
  MostrarAba(tabComposicao, QStringLiteral("Composição"), a.Composicao);
  MostrarAba(tabGrade, QStringLiteral("Grade"), a.Grade);
  cbProducaoMista->setVisible(a.ProducaoMista);
}

void TfchProdutos::changeEvent(QEvent *e)
{
  TfchBase::changeEvent(e);
  // Activation recomputes the composition total: a component saved in its own form shows here.
  if (e->type() == QEvent::ActivationChange && isActiveWindow())
    Proteger([this] { CalcularTotalComposicao(); });
}

bool TfchProdutos::FormKeyDown(QKeyEvent *tecla, QWidget *foco)
{
  // The grids of the sizes, options, prices and grades take their own keys.
  for (QWidget *g : {static_cast<QWidget *>(grdTamanhos), static_cast<QWidget *>(grdOpcionais),
                     static_cast<QWidget *>(grdPrecos), static_cast<QWidget *>(vgGrade)})
    if (foco == g || (g && g->isAncestorOf(foco)))
      return false;
  return TfchBase::FormKeyDown(tecla, foco);
}

void TfchProdutos::FormClose()
{
  const TFichaProduto::TConsultas &c = fModelo->Consultas();
  for (TDataSet *d : {&c.Precos, &c.Composicao}) {
    if (d->State() == TDataSetState::dsEdit || d->State() == TDataSetState::dsInsert)
      d->Cancel();
    SQLLimparFiltros(*d);
  }
  c.Barras.Close();
  TfchBase::FormClose();
}

// The checks and the save.

TReturnBoolean TfchProdutos::Validar()
{
  TReturnBoolean r;
  r.Clear();
  TFichaProduto::TEscolhas e;
  e.Status = CodigoCombo(rgStatus);
  e.Un = CodigoCombo(cbUnidade);
  e.Producao = Producao();
  e.TipoProd = TipoProd();
  e.Grupo = edtGrupo->text();
  e.Decreto = cbDecreto->isVisible() && cbDecreto->currentIndex() > 0 ? cbDecreto->currentIndex() : 0;
  if (const auto falha = fModelo->Validar(e, AbasNaTela())) {
    // A grade product keeps its type.
    if (falha->Regra == 16) {
      cbTipoProduto->SetIndexByCode(QStringLiteral("7"), 1);
      AplicarProducao();
    }
    r.Mensage = falha->Mensagem;
    Mensagem(r.Mensage, windowTitle(), MB_ICONINFORMATION);
    IrPara(falha->Aba, falha->Controle);
    return r;
  }
  r.HasError = false;
  r.Value = true;
  return r;
}

void TfchProdutos::ZerarAliquotasBloqueadas()
{
  for (TEditEx *e : {tabImpSaida->edtReducao, tabImpSaida->edtIcms, tabImpSaida->edtReducaoSt, tabImpSaida->edtAgregacaoSt,
                     tabImpSaida->edtIcmsSt, tabImpSaida->edtPis, tabImpSaida->edtCofins, tabImpSaida->edtIpi, tabImpEntrada->edtIpi})
    if (e->ReadOnlyEx())
      TAbaImpostosTela::SetTaxa(e, Currency());
  EditarSeNavegando();
  GravarAbasNoProduto();
}

void TfchProdutos::BtnOkClickProduto()
{
  if (!BtnOk->Ativo())
    return;
  SetFocusSeguro(BtnOk);
  if (Validar().HasError)
    return;
  fModelo->GravarPrecoEmEdicao();
  ZerarAliquotasBloqueadas();
  const bool eraNovo = State == TDataSetState::dsInsert;
  const bool similares =
      fModelo->TemSimilares() && edtValVendaGeral->text() != fValVendaAoEntrar &&
      Mensagem(QStringLiteral("Este produto possui produtos similares.\rDeseja realizar a alteração nos similares?"), windowTitle(),
               MB_YESNO | MB_ICONQUESTION) == IDYES;
  if (!fModelo->Gravar(TipoProd(), cbObterImpCompra->isChecked(), cbObterImpVenda->isChecked(), similares))
    return;
  if (TipoProd() == QLatin1String("7"))
    MostrarGrades();
  if (OutroRegistro(eraNovo)) {
    fModelo->Novo();
    MostrarGrades();
    CarregarProduto();
    Focar(edtNome);
    return;
  }
  State = TDataSetState::dsBrowse;
  close();
}

// Group, taxes and barcode.

void TfchProdutos::EscolherGrupo()
{
  const auto g = uListasProduto::EscolherCadastro(this, fDs->Connection(), uListasProduto::TListaCadastro::Grupo);
  if (!g)
    return;
  const int id = g->value(QStringLiteral("Id. Grupo Prod.")).toInt();
  fModelo->DefinirGrupo(id, g->value(QStringLiteral("Tipo")).toString(), g->value(QStringLiteral("Descrição")).toString());
  edtGrupo->setText(g->value(QStringLiteral("Descrição")).toString());
  ConfigurarTipoGrupo();
  ImpostosDoGrupo(id);
}

void TfchProdutos::ImpostosDoGrupo(int idGrupo)
{
  const auto r = fModelo->ImpostosDoGrupo(idGrupo, AbasNaTela());
  if (r.HasError) {
    Mensagem(r.Mensage, windowTitle(), MB_ICONERROR);
    return;
  }
  CarregarAbas(r.Value, true, true);
  EditarSeNavegando();
  GravarAbasNoProduto();
}

void TfchProdutos::GerarCodigoBarras()
{
  if (Mensagem(QStringLiteral("Deseja gerar o código de barras a partir do produto?"), windowTitle(), MB_YESNO | MB_ICONQUESTION) !=
      IDYES)
    return;
  fModelo->GerarCodigoBarras();
}

// Prices.

void TfchProdutos::MostrarResultadosPreco(const uCadastroProduto::TFormacaoPreco &f)
{
  const TCalculaPrecoVenda &c = f.Calculadora();
  const auto t = [](Currency v) { return FormatarValor(v, ffFixed, 3); };
  lblDesconto->setText(t(c.DescontoVal()));
  lblFrete->setText(t(c.FreteVal()));
  lblSeguro->setText(t(c.SeguroVal()));
  lblOutrDesp->setText(t(c.OutrasDespVal()));
  lblIPI->setText(t(c.IPIVal()));
  lblAgregacao->setText(t(c.AgregacaoVal()));
  lblImpCompra->setText(t(c.ImpCompraVal()));
  lblCusto->setText(t(c.CustoVal()));
  lblLucro->setText(t(c.LucroVal()));
  lblComissao->setText(t(c.ComissaoVal()));
  lblImpVenda->setText(t(c.ImpVendaVal()));
  lblLucroReal->setText(t(f.LucroReal()));
}

void TfchProdutos::Calcular()
{
  ZerarAliquotasBloqueadas();
  uCadastroProduto::TFormacaoPreco f(*fDs, cbObterImpCompra->isChecked(), cbObterImpVenda->isChecked());
  f.Calcular();
  MostrarResultadosPreco(f);
}

void TfchProdutos::SairPrecoVenda()
{
  if (!fModelo->EmEdicao())
    return;
  ZerarAliquotasBloqueadas();
  uCadastroProduto::TFormacaoPreco f(*fDs, cbObterImpCompra->isChecked(), cbObterImpVenda->isChecked());
  f.CalcularDoPreco();
  MostrarResultadosPreco(f);
}

void TfchProdutos::GerarTabelasPrecos()
{
  if (Validar().HasError)
    return;
  ZerarAliquotasBloqueadas();
  fModelo->GerarTabelasPrecos();
}

void TfchProdutos::DuplicarProduto()
{
  if (Validar().HasError)
    return;
  if (Mensagem(QStringLiteral("Deseja duplicar esse cadastro?"), windowTitle(), MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  if (!fModelo->Duplicar(TipoProd()))
    return;
  if (TipoProd() == QLatin1String("7"))
    CarregarGrades();
  Mensagem(QStringLiteral("Produto duplicado com sucesso."), windowTitle(), MB_ICONINFORMATION);
  edtNome->setFocus();
}

// Sizes.

void TfchProdutos::CarregarTamanhos()
{
  bInsert = true;
  fModelo->CarregarTamanhos();
  MostrarTamanhos();
  bInsert = false;
  PreencherComboTamanho();
}

void TfchProdutos::MostrarTamanhos()
{
  const bool antes = bInsert;
  bInsert = true;
  const auto *lista = fModelo->Tamanhos();
  grdTamanhos->setRowCount(lista ? int(lista->Count()) : 0);
  const auto fixo = [](QTableWidgetItem *it) {
    it->setFlags(it->flags() & ~Qt::ItemIsEditable);
    return it;
  };
  for (int i = 0; lista && i < lista->Count(); ++i) {
    const auto *t = lista->GetObject(i);
    auto *marca = new QTableWidgetItem;
    marca->setCheckState(t->Checked() ? Qt::Checked : Qt::Unchecked);
    grdTamanhos->setItem(i, 0, marca);
    grdTamanhos->setItem(i, 1, fixo(new QTableWidgetItem(t->Nome())));
    grdTamanhos->setItem(i, 2, new QTableWidgetItem(FormatarValor(t->ValorPizza(), ffFixed, 2)));
    grdTamanhos->setItem(i, 3, fixo(new QTableWidgetItem(QString::number(t->QtdeFatias()))));
    grdTamanhos->setItem(i, 4, fixo(new QTableWidgetItem));
    MostrarValorFatia(i);
  }
  bInsert = antes;
}

void TfchProdutos::MostrarValorFatia(int linha)
{
  QTableWidgetItem *vf = grdTamanhos->item(linha, 4);
  const auto *lista = fModelo->Tamanhos();
  if (!lista || !vf || linha < 0 || linha >= lista->Count())
    return;
  const bool antes = bInsert;
  bInsert = true;
  const std::optional<Currency> v = fModelo->ValorFatia(linha);
  vf->setText(v ? FormatarValor(*v, ffFixed, 4) : QString());
  bInsert = antes;
}

void TfchProdutos::GerarTamanhos()
{
  QList<bool> marcas;
  for (int i = 0; i < grdTamanhos->rowCount(); ++i)
    marcas << (grdTamanhos->item(i, 0) && grdTamanhos->item(i, 0)->checkState() == Qt::Checked);
  bInsert = true;
  fModelo->GerarTamanhos(marcas);
  MostrarTamanhos();
  bInsert = false;
  PreencherComboTamanho();
}

// Options.

void TfchProdutos::CarregarOpcionais()
{
  bInsert = true;
  fModelo->CarregarOpcionais();
  const TListaOpcionaisDto *lista = fModelo->Opcionais();
  grdOpcionais->setRowCount(int(lista->Count()));
  for (int i = 0; i < lista->Count(); ++i) {
    const auto *o = lista->GetObject(i);
    auto *m = new QTableWidgetItem;
    m->setCheckState(o->Checked() ? Qt::Checked : Qt::Unchecked);
    grdOpcionais->setItem(i, 0, m);
    grdOpcionais->setItem(i, 1, new QTableWidgetItem(QString::number(o->IdProduto())));
    grdOpcionais->setItem(i, 2, new QTableWidgetItem(o->Nome()));
  }
  bInsert = false;
}

// Grades.

void TfchProdutos::CarregarGrades()
{
  try {
    fModelo->CarregarGrades();
  } catch (const std::exception &e) {
    Mensagem(ExceptionMessage(e), windowTitle(), MB_ICONERROR);
  }
  MostrarGrades();
}

void TfchProdutos::MostrarGrades()
{
  const uCadastroProduto::TListaGrades &grades = fModelo->Grades();
  vgGrade->setColumnCount(int(grades.size()));
  for (int i = 0; i < grades.size(); ++i) {
    vgGrade->setItem(0, i, new QTableWidgetItem(grades[i].Nome));
    vgGrade->setItem(1, i, new QTableWidgetItem(FormatarValor(grades[i].Estoque, ffFixed, 3)));
  }
  if (!grades.isEmpty())
    vgGrade->setCurrentCell(0, 0);
}

void TfchProdutos::AdicionarGrade()
{
  QString nome;
  if (Dialogos().InputTexto(windowTitle(), QStringLiteral("Informe o nome da grade com até 30 caracteres"), nome) &&
      fModelo->AdicionarGrade(nome))
    MostrarGrades();
}

void TfchProdutos::EditarGrade()
{
  const int i = vgGrade->currentColumn();
  if (i < 0 || i >= fModelo->Grades().size())
    return;
  QString nome = fModelo->Grades()[i].Nome;
  if (Dialogos().InputTexto(windowTitle(), QStringLiteral("Informe o nome da grade com até 30 caracteres"), nome) &&
      fModelo->RenomearGrade(i, nome))
    MostrarGrades();
}

void TfchProdutos::ApagarGrade()
{
  const int i = vgGrade->currentColumn();
  if (i < 0 || i >= fModelo->Grades().size())
    return;
  if (Mensagem(QStringLiteral("Deseja apagar a grade ") + fModelo->Grades()[i].Nome + u'?', windowTitle(),
               MB_YESNO | MB_ICONQUESTION) == IDNO)
    return;
  fModelo->ApagarGrade(i);
  MostrarGrades();
}

void TfchProdutos::CopiarGrade()
{
  if (!fModelo->Grades().isEmpty()) {
    Mensagem(QStringLiteral("Esse produto já possui uma grade."), windowTitle(), MB_ICONINFORMATION);
    return;
  }
  const auto p = uListasProduto::EscolherProdutoComGrade(this, fDs->Connection());
  if (!p)
    return;
  fModelo->CopiarGrades(p->value(QStringLiteral("ID")).toLongLong());
  MostrarGrades();
}

// Composition and kit.

void TfchProdutos::PreencherComboTamanho()
{
  const bool antes = cbTamanho->blockSignals(true);
  cbTamanho->SetItems(fModelo->ItensTamanho());
  cbTamanho->SetItemIndex(0);
  cbTamanho->blockSignals(antes);
  cbTamanho->setVisible(true);
  btnCopiar->setVisible(true);
}

void TfchProdutos::FiltrarComposicao()
{
  fModelo->FiltrarComposicao(Producao(), TamanhoEscolhido());
  CalcularTotalComposicao();
}

void TfchProdutos::CalcularTotalComposicao()
{
  try {
    const TFichaProduto::TTotalComposicao t = fModelo->TotalComposicao(Producao());
    const QString texto = QStringLiteral("R$ ") + FormatarValor(t.Total, ffFixed, 2);
    lblTotalComposicao->setText(texto);
    lblTotalKit->setText(texto);
    if (t.PrecoDoKit)
      SairPrecoVenda();
  } catch (const std::exception &e) {
    throw Exception(QStringLiteral("Erro ao Calcular Composicao.\r") + ExceptionMessage(e));
  }
}

void TfchProdutos::AdicionarComposicao()
{
  if (fModelo->EmEdicao()) {
    if (!fModelo->GravarAntesDoDetalhe()) {
      Mensagem(QStringLiteral("Não é possivel inserir registros"), QStringLiteral("Erro"), MB_ICONERROR);
      return;
    }
    State = TDataSetState::dsEdit;
    fDs->Edit();
  }
  FiltrarComposicao();
  fModelo->Consultas().Composicao.Append();
  fModelo->RecalcularComposicao();
  AbrirFichaComposicao();
}

void TfchProdutos::AbrirFichaComposicao()
{
  auto *f = qobject_cast<TfchComposicao *>(MDI() ? MDI()->CriaForm<TfchComposicao>() : nullptr);
  if (!f)
    return;
  f->fIdComposto = IdProduto();
  f->fIdTamanho = cbTamanho->isVisible() ? TamanhoEscolhido() : 0;
  f->edtPerda->setVisible(Producao() != QLatin1String("B"));
  // Back on this form the total follows the component saved there.
  connect(f, &QObject::destroyed, this, [this] { Proteger([this] { CalcularTotalComposicao(); }); });
}

void TfchProdutos::EditarComposicao()
{
  TDataSet &composicao = fModelo->Consultas().Composicao;
  if (composicao.IsEmpty()) {
    Mensagem(QStringLiteral("Não existe registro para exibir."), QStringLiteral("Erro"), MB_ICONERROR);
    return;
  }
  fModelo->RecalcularComposicao();
  composicao.Edit();
  AbrirFichaComposicao();
}

void TfchProdutos::ApagarComposicao()
{
  if (ApagarRegistro(fModelo->Consultas().Composicao)) {
    fModelo->RecalcularComposicao();
    CalcularTotalComposicao();
  }
}

void TfchProdutos::CopiarComposicao()
{
  if (fModelo->Consultas().Composicao.RecordCount() > 0) {
    Mensagem(QStringLiteral("Esse tamanho já possui composição."), windowTitle(), MB_ICONINFORMATION);
    return;
  }
  const int atual = TamanhoEscolhido();
  const auto t = uListasProduto::EscolherTamanhoComposicao(this, fDs->Connection(), IdProduto(), atual);
  if (t && uCadastroProduto::CopiarComposicao(fDs->Connection(), IdProduto(), t->value(QStringLiteral("ID")).toInt(), atual))
    FiltrarComposicao();
}

// Extra barcodes.

void TfchProdutos::AdicionarBarras()
{
  if (Validar().HasError)
    return;
  if (!fModelo->GravarAntesDoDetalhe()) {
    Mensagem(QStringLiteral("Não é possivel inserir registros"), QStringLiteral("Erro"), MB_ICONERROR);
    return;
  }
  State = TDataSetState::dsEdit;
  TDataSet &barras = fModelo->Consultas().Barras;
  if (!barras.Active())
    barras.Open();
  barras.Append();
  if (auto *f = qobject_cast<TfchCodigoBarras *>(MDI() ? MDI()->CriaForm<TfchCodigoBarras>() : nullptr))
    f->fIdProduto = IdProduto();
}

void TfchProdutos::EditarBarras()
{
  TDataSet &barras = fModelo->Consultas().Barras;
  if (!barras.Active() || barras.IsEmpty()) {
    Mensagem(QStringLiteral("Não existe registro para exibir."), QStringLiteral("Erro"), MB_ICONERROR);
    return;
  }
  barras.Edit();
  if (auto *f = qobject_cast<TfchCodigoBarras *>(MDI() ? MDI()->CriaForm<TfchCodigoBarras>() : nullptr))
    f->fIdProduto = IdProduto();
}

void TfchProdutos::ApagarBarras()
{
  if (TDataSet &barras = fModelo->Consultas().Barras; barras.Active())
    ApagarRegistro(barras);
}

// Pictures.

void TfchProdutos::AdicionarFoto()
{
  if (const QString impedimento = fModelo->ImpedimentoImagem(); !impedimento.isEmpty()) {
    Mensagem(impedimento, windowTitle(), MB_ICONINFORMATION);
    return;
  }
  const QString arquivo = EscolherJpeg();
  if (arquivo.isEmpty())
    return;
  try {
    fModelo->SalvarFoto(arquivo);
  } catch (const std::exception &e) {
    Mensagem(ExceptionMessage(e), windowTitle(), MB_ICONERROR);
    return;
  }
  Image->setPixmap(QPixmap(arquivo));
  CarregarImagens();
}

void TfchProdutos::RemoverFoto()
{
  if (IdProduto() <= 0)
    return;
  fModelo->RemoverFoto();
  Image->clear();
  CarregarImagens();
}

void TfchProdutos::AdicionarImagemGaleria()
{
  if (const QString impedimento = fModelo->ImpedimentoGaleria(); !impedimento.isEmpty()) {
    Mensagem(impedimento, windowTitle(), MB_ICONINFORMATION);
    return;
  }
  const QString arquivo = EscolherJpeg();
  if (!arquivo.isEmpty() && fModelo->AdicionarImagemGaleria(arquivo))
    CarregarImagens();
}

void TfchProdutos::ApagarImagemGaleria()
{
  const int i = lstImagens->currentRow();
  if (i < 0 || i >= lstImagens->count())
    return;
  fModelo->ApagarImagemGaleria(i);
  delete lstImagens->takeItem(i);
}

void TfchProdutos::CarregarImagens()
{
  lstImagens->clear();
  for (const auto &[id, bytes] : fModelo->CarregarImagens()) {
    QImage img;
    img.loadFromData(bytes, "JPG");
    auto *it = new QListWidgetItem(QIcon(QPixmap::fromImage(img)), QString(), lstImagens);
    it->setData(Qt::UserRole, id);
  }
}

// Pick lists.

void TfchProdutos::SelecionarNCM()
{
  const auto n = uListasProduto::EscolherNcm(this, fDs->Connection());
  if (!n)
    return;
  const auto r = fModelo->ImpostosDoNcm(n->value(QStringLiteral("NCM")).toString(), AbasNaTela());
  if (r.HasError) {
    Mensagem(r.Mensage, QStringLiteral("Lista auxiliar de NCM"), MB_ICONERROR);
    return;
  }
  CarregarAbas(r.Value.Abas, r.Value.Entrada, r.Value.Saida);
  GravarAbasNoProduto();
}

void TfchProdutos::SelecionarCEST()
{
  const QString ncm = fDs->FieldByName(QStringLiteral("ncm")).AsString();
  if (ncm.isEmpty()) {
    Mensagem(QStringLiteral("Selecione o NCM antes de selecionar o CEST."), windowTitle(), MB_ICONINFORMATION);
    edtNcm->setFocus();
    return;
  }
  if (const auto c = uListasProduto::EscolherCest(this, fDs->Connection(), ncm))
    fModelo->Definir(QStringLiteral("cest"), c->value(QStringLiteral("CEST")));
}

void TfchProdutos::SelecionarCNAE()
{
  if (const auto c = uListasProduto::EscolherCadastro(this, fDs->Connection(), uListasProduto::TListaCadastro::Cnae))
    fModelo->Definir(QStringLiteral("idCnae"), c->value(QStringLiteral("ID")));
}

void TfchProdutos::SelecionarCPS()
{
  if (const auto c = uListasProduto::EscolherCadastro(this, fDs->Connection(), uListasProduto::TListaCadastro::Cps))
    fModelo->Definir(QStringLiteral("codServico"), c->value(QStringLiteral("Cód. Serviço")));
}

void TfchProdutos::SelecionarANP()
{
  if (const auto c = uListasProduto::EscolherCadastro(this, fDs->Connection(), uListasProduto::TListaCadastro::Anp))
    fModelo->Definir(QStringLiteral("comb_cProdANP"), c->value(QStringLiteral("Cód. ANP")));
}

void TfchProdutos::SelecionarCfop()
{
  const auto c = uListasProduto::EscolherCfopSaida(this, fDs->Connection());
  if (!c)
    return;
  tabImpSaida->btnCfop->setText(c->value(QStringLiteral("CFOP")).toString());
  fModelo->Definir(QStringLiteral("codCfop"), c->value(QStringLiteral("CFOP")));
}

void TfchProdutos::SelecionarNaturezaReceita(bool pis)
{
  const QString cst = CodigoCombo(pis ? tabImpSaida->cbCstPis : tabImpSaida->cbCstCofins);
  const auto c = uListasProduto::EscolherNaturezaReceita(this, fDs->Connection(), cst);
  if (!c)
    return;
  const QVariant fiscal = c->value(QStringLiteral("Cód. Fiscal"));
  const QVariant natureza = c->value(QStringLiteral("Cód. Natureza da Receita"));
  (pis ? tabImpSaida->edtCodFiscalPIS : tabImpSaida->edtCodFiscalCOFINS)->setText(fiscal.toString());
  (pis ? tabImpSaida->edtNatReceitaPIS : tabImpSaida->edtNatReceitaCOFINS)->setText(natureza.toString());
  fModelo->Definir(pis ? QStringLiteral("idNatReceitaPIS") : QStringLiteral("idNatReceitaCOFINS"), fiscal);
  fModelo->Definir(pis ? QStringLiteral("natReceitaPIS") : QStringLiteral("natReceitaCOFINS"), natureza);
}

void TfchProdutos::EscolherMarca()
{
  EscolherDescrito(this, *fModelo, uListasProduto::TListaCadastro::Marca, QStringLiteral("idMarca"), QStringLiteral("Id. Marca"),
                   edtMarca);
}

void TfchProdutos::EscolherSimilar()
{
  EscolherDescrito(this, *fModelo, uListasProduto::TListaCadastro::Similar, QStringLiteral("idSimilar"),
                   QStringLiteral("Id. Similar"), edtSimilar);
}
