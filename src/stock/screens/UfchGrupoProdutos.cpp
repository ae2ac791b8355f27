#include "stock/screens/UfchGrupoProdutos.h"

#include "data/EmpresaAtual.h"
#include "foundation/Configuracoes.h"
#include "foundation/DM1.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "foundation/Imagens.h"
#include "core/Numeros.h"
#include "platform/db/Transacao.h"
#include "platform/ui/UtilControles.h"
#include "printing/MiniImpressora.h"
#include "stock/screens/ListasProduto.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
QString CodigoDoComboGrupo(const TComboBoxEx2 *cb) { return cb->currentIndex() < 0 ? QString() : cb->GetCode().toString(); }
} // namespace

TfchGrupoProdutos::TfchGrupoProdutos(QWidget *parent) : TfchBase(parent)
{
  setWindowTitle(QStringLiteral("Ficha Grupo de Produtos"));
  TDM1 *dm = TDM1::Instancia();
  if (!dm)
    throw Exception(QStringLiteral("TfchGrupoProdutos: o módulo de dados não foi criado."));
  fDs = dm->zqGrupoProdutos;
  DBENumReg->SetDataSet(fDs);
  DBENumReg->SetDataField(QStringLiteral("idgrupoProduto"));

  DBEditEx1 = new TDBEditEx(pnlDados);
  DBEditEx1->setObjectName(QStringLiteral("DBEditEx1"));
  DBEditEx1->setMaxLength(25);
  DBEditEx1->SetDataSet(fDs);
  DBEditEx1->SetDataField(QStringLiteral("descricao"));
  lytDados->addRow(QStringLiteral("Descrição"), DBEditEx1);

  DBEditEx2 = new TEditEx(pnlDados);
  DBEditEx2->setObjectName(QStringLiteral("DBEditEx2"));
  DBEditEx2->SetReadOnlyEx(true);
  btn1 = new QPushButton(QStringLiteral(". . ."), pnlDados);
  btn1->setObjectName(QStringLiteral("btn1"));
  auto *cat = new QHBoxLayout;
  cat->addWidget(DBEditEx2);
  cat->addWidget(btn1);
  lytDados->addRow(QStringLiteral("Categoria"), cat);

  const auto combo = [this](const char *nome) {
    auto *c = new TComboBoxEx2(pnlDados);
    c->setObjectName(QString::fromLatin1(nome));
    c->SetAutoDrop(false);
    // Long code texts never widen the form: the list shows them when it opens.
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(12);
    return c;
  };
  cbTipo = combo("cbTipo");
  cbSubTipo = combo("cbSubTipo");
  lytDados->addRow(QStringLiteral("Tipo"), cbTipo);
  lytDados->addRow(QStringLiteral("Subtipo"), cbSubTipo);
  dbeComissaoVenda = new TDBEditEx(pnlDados);
  dbeComissaoVenda->setObjectName(QStringLiteral("dbeComissaoVenda"));
  dbeComissaoVenda->SetDataSet(fDs);
  dbeComissaoVenda->SetDataField(QStringLiteral("comissaoVenda"));
  dbeComissaoVenda->hide();
  dbePrazo = new TDBEditEx(pnlDados);
  dbePrazo->setObjectName(QStringLiteral("dbePrazo"));
  dbePrazo->SetDataSet(fDs);
  dbePrazo->SetDataField(QStringLiteral("prazoEntrega"));
  lytDados->addRow(QStringLiteral("Prazo de Entrega Fornecedor"), dbePrazo);
  cbRestaurante = combo("cbRestaurante");
  lytDados->addRow(QStringLiteral("Restaurante"), cbRestaurante);
  cbFabricante = combo("cbFabricante");
  cbImpressora = combo("cbImpressora");
  dbeIpImpressao = new TDBEditEx(pnlDados);
  dbeIpImpressao->setObjectName(QStringLiteral("dbeIpImpressao"));
  dbeIpImpressao->setMaxLength(40);
  dbeIpImpressao->SetDataSet(fDs);
  dbeIpImpressao->SetDataField(QStringLiteral("ipImpressora"));
  dbeIpImpressao->SetUpperCase(false);
  lytDados->addRow(QStringLiteral("Fabricante"), cbFabricante);
  lytDados->addRow(QStringLiteral("Impressora"), cbImpressora);
  lytDados->addRow(QStringLiteral("IP/Porta"), dbeIpImpressao);
  cbCardapio = new TCheckBoxEx(pnlDados);
  cbCardapio->setObjectName(QStringLiteral("cbCardapio"));
  cbCardapio->setText(QStringLiteral("Disponível Online"));
  lytDados->addRow(QString(), cbCardapio);

  auto *meio = new QHBoxLayout;
  lgImpostos = new QTabWidget(pnlDados);
  lgImpostos->setObjectName(QStringLiteral("lgImpostos"));
  lgImpostos->setToolTip(QStringLiteral("Impostos por Grupo de Produtos"));
  lgImpEnt = new TAbaImpostosTela(QStringLiteral("E"), lgImpostos);
  lgImpEnt->setObjectName(QStringLiteral("lgImpEnt"));
  lgImpSai = new TAbaImpostosTela(QStringLiteral("S"), lgImpostos);
  lgImpSai->setObjectName(QStringLiteral("lgImpSai"));
  lgImpostos->addTab(lgImpEnt, QStringLiteral("Impostos de Entrada"));
  lgImpostos->addTab(lgImpSai, QStringLiteral("Impostos de Saída"));
  meio->addWidget(lgImpostos, 1);
  auto *gbImagem = new QGroupBox(QStringLiteral("Imagem"), pnlDados);
  gbImagem->setObjectName(QStringLiteral("gbImagem"));
  auto *img = new QVBoxLayout(gbImagem);
  Image = new QLabel(gbImagem);
  Image->setObjectName(QStringLiteral("Image"));
  Image->setFixedSize(150, 200);
  Image->setFrameShape(QFrame::Box);
  Image->setScaledContents(true);
  BitBtn4 = new QPushButton(QStringLiteral("+"), gbImagem);
  BitBtn4->setObjectName(QStringLiteral("BitBtn4"));
  BitBtn4->setToolTip(QStringLiteral("Adicionar Foto 3 x 4"));
  BitBtn5 = new QPushButton(QStringLiteral("-"), gbImagem);
  BitBtn5->setObjectName(QStringLiteral("BitBtn5"));
  BitBtn5->setToolTip(QStringLiteral("Remover Foto 3 x 4"));
  img->addWidget(Image);
  auto *bi = new QHBoxLayout;
  bi->addWidget(BitBtn4);
  bi->addWidget(BitBtn5);
  img->addLayout(bi);
  meio->addWidget(gbImagem);
  lytDados->addRow(meio);

  BtnOk->SetOnClick([this] { Salvar(); });
  connect(cbTipo, &QComboBox::currentIndexChanged, this, [this] { Proteger([this] { MudarTipo(); }); });
  connect(cbFabricante, &QComboBox::currentIndexChanged, this, [this] { Proteger([this] { MudarFabricante(); }); });
  connect(cbCardapio, &QCheckBox::clicked, this, [this](bool marcado) {
    Proteger([this, marcado] {
      if (fDs->State() == TDataSetState::dsBrowse)
        fDs->Edit();
      fDs->FieldByName(QStringLiteral("cardapio")).SetValue(marcado ? QStringLiteral("S") : QStringLiteral("N"));
    });
  });
  connect(btn1, &QPushButton::clicked, this, [this] { Proteger([this] { EscolherCategoria(); }); });
  connect(lgImpSai, &TAbaImpostosTela::NaturezaReceitaPedida, this,
          [this](bool pis) { Proteger([this, pis] { EscolherNaturezaReceita(pis); }); });
  connect(lgImpSai, &TAbaImpostosTela::CfopPedido, this, [this] { Proteger([this] { EscolherCfop(); }); });
  connect(BitBtn4, &QPushButton::clicked, this, [this] { Proteger([this] { AdicionarImagem(); }); });
  connect(BitBtn5, &QPushButton::clicked, this, [this] { Proteger([this] { RemoverImagem(); }); });
}

void TfchGrupoProdutos::FormCreate()
{
  TfchBase::FormCreate();
  const auto texto = [this](const char *c) { return fDs->FieldByName(QString::fromLatin1(c)).AsString(); };
  cbTipo->SetItems(uGrupoProdutos::Tipos());
  cbTipo->blockSignals(true);
  cbTipo->SetIndexByCode(texto("tipo"), 0);
  cbTipo->blockSignals(false);
  MudarTipo();
  cbRestaurante->SetItems(uGrupoProdutos::Restaurante());
  cbRestaurante->SetIndexByCode(texto("tpRestaurante"), 1);
  cbFabricante->blockSignals(true);
  cbFabricante->SetItems(AMiniImpressora::GetModeloImpressoras());
  cbFabricante->SetIndexByCode(texto("fabricante"), 0);
  cbFabricante->blockSignals(false);
  MudarFabricante();
  cbImpressora->setCurrentIndex(cbImpressora->findText(texto("impressora"), Qt::MatchExactly));
  DBEditEx2->setText(texto("Categoria"));
  cbCardapio->setChecked(texto("cardapio") == QLatin1String("S"));
  lgImpEnt->PreencherListas();
  lgImpSai->PreencherListas();
  lgImpSai->EdtSN->SetReadOnlyEx(Empresa().CRT == 3);
  CarregarRegras();
  if (fDs->State() == TDataSetState::dsEdit) {
    const QImage img = GetImagem(texto("idgrupoProduto"), true, fDs->Connection());
    if (!img.isNull())
      Image->setPixmap(QPixmap::fromImage(img));
  }
}

void TfchGrupoProdutos::MudarTipo()
{
  const QString tipo = CodigoDoComboGrupo(cbTipo);
  cbSubTipo->SetItems(uGrupoProdutos::SubTipos(tipo));
  cbSubTipo->SetIndexByCode(fDs->Active() ? fDs->FieldByName(QStringLiteral("SubTipo")).AsString() : QString(), 0);
}

void TfchGrupoProdutos::MudarFabricante()
{
  bool ok = false;
  int codigo = CodigoDoComboGrupo(cbFabricante).toInt(&ok);
  if (!ok)
    codigo = 3;
  cbImpressora->setEnabled(uGrupoProdutos::ImpressoraHabilitada(codigo));
  cbImpressora->clear();
  if (const auto lista = AMiniImpressora::GetImpressoras(codigo))
    cbImpressora->addItems(*lista);
  cbImpressora->setCurrentIndex(-1);
}

void TfchGrupoProdutos::CarregarRegras()
{
  lgImpEnt->Limpar();
  lgImpSai->Limpar();
  const int id = int(fDs->FieldByName(QStringLiteral("idgrupoProduto")).AsInteger());
  if (fDs->State() == TDataSetState::dsInsert && id <= 0)
    return;
  const auto r = uGrupoProdutos::CarregarRegras(fDs->Connection(), id);
  if (r.HasError) {
    Mensagem(r.Mensage, windowTitle(), MB_ICONERROR);
    return;
  }
  const int crt = Empresa().CRT;
  uGrupoProdutos::TAbaImpostos e = uGrupoProdutos::AbaDaRegra(*r.Value.Entrada, crt);
  const uGrupoProdutos::TAbaImpostos s = uGrupoProdutos::AbaDaRegra(*r.Value.Saida, crt);
  // The reversal-nature lists are shared: set from the entry rule and then from the exit rule, so
  // the exit rule's codes are the ones shown.
  e.NatComtribuicaoEstPIS = s.NatComtribuicaoEstPIS;
  e.NatComtribuicaoEstCOFINS = s.NatComtribuicaoEstCOFINS;
  const uGrupoProdutos::TAbaImpostos s2 = s;
  lgImpEnt->Carregar(e);
  lgImpSai->Carregar(s2);
}

void TfchGrupoProdutos::EscolherCategoria()
{
  const auto c = uListasProduto::Escolher(this, fDs->Connection(), QStringLiteral("Lista auxiliar de Categorias"),
      {QStringLiteral("SELECT idCategoria AS ID, descricao AS `Descrição`"), QStringLiteral("FROM categorias"),
       QStringLiteral("WHERE (idCategoria LIKE '%%' OR descricao LIKE '%%')"), QStringLiteral("ORDER BY descricao")},
      2);
  if (!c)
    return;
  if (fDs->State() == TDataSetState::dsBrowse)
    fDs->Edit();
  fDs->FieldByName(QStringLiteral("idCategoria")).SetValue(c->value(QStringLiteral("ID")));
  // The joined category shows on the list's row at once; it is never written to the group.
  if (fDs->FindField(QStringLiteral("Categoria"))) {
    fDs->SetFieldDefInUpdate(QStringLiteral("Categoria"), false);
    fDs->FieldByName(QStringLiteral("Categoria")).SetValue(c->value(QStringLiteral("Descrição")));
  }
  DBEditEx2->setText(c->value(QStringLiteral("Descrição")).toString());
}

void TfchGrupoProdutos::EscolherNaturezaReceita(bool pis)
{
  const QString cst = CodigoDoComboGrupo(pis ? lgImpSai->cbCstPis : lgImpSai->cbCstCofins);
  const auto c = uListasProduto::EscolherNaturezaReceita(this, fDs->Connection(), cst);
  if (!c)
    return;
  (pis ? lgImpSai->edtCodFiscalPIS : lgImpSai->edtCodFiscalCOFINS)->setText(c->value(QStringLiteral("Cód. Fiscal")).toString());
  (pis ? lgImpSai->edtNatReceitaPIS : lgImpSai->edtNatReceitaCOFINS)
      ->setText(c->value(QStringLiteral("Cód. Natureza da Receita")).toString());
}

void TfchGrupoProdutos::EscolherCfop()
{
  const auto c = uListasProduto::EscolherCfopSaida(this, fDs->Connection());
  if (c)
    lgImpSai->btnCfop->setText(c->value(QStringLiteral("CFOP")).toString());
}

void TfchGrupoProdutos::Salvar()
{
  if (!BtnOk->Ativo())
    return;
  SetFocusSeguro(BtnOk);
  if (fDs->State() == TDataSetState::dsBrowse)
    fDs->Edit();
  const auto campo = [this](const char *c) -> TField & { return fDs->FieldByName(QString::fromLatin1(c)); };
  campo("tipo").SetValue(CodigoDoComboGrupo(cbTipo));
  campo("SubTipo").SetValue(CodigoDoComboGrupo(cbSubTipo));
  campo("tpRestaurante").SetValue(CodigoDoComboGrupo(cbRestaurante));
  bool ok = false;
  const int fabricante = CodigoDoComboGrupo(cbFabricante).toInt(&ok);
  campo("fabricante").SetValue(ok ? QVariant(fabricante) : QVariant());
  campo("impressora").SetValue(cbImpressora->currentText());
  if (campo("descricao").AsString().trimmed().isEmpty()) {
    Mensagem(QStringLiteral("Informe a descrição do grupo de produtos"), windowTitle(), MB_ICONERROR);
    DBEditEx1->setFocus();
    return;
  }
  if (campo("idCategoria").IsNull()) {
    Mensagem(QStringLiteral("Informe a categoria do grupo de produtos"), windowTitle(), MB_ICONERROR);
    btn1->setFocus();
    return;
  }
  const uGrupoProdutos::TAbaImpostos ent = lgImpEnt->Valores();
  uGrupoProdutos::TAbaImpostos sai = lgImpSai->Valores();
  if (!ent.CodigoIcms.isEmpty() && ent.Origem.isEmpty()) {
    Mensagem(QStringLiteral("Informe a Origem de Entrada do Produto."), windowTitle(), MB_ICONINFORMATION);
    lgImpostos->setCurrentWidget(lgImpEnt);
    lgImpEnt->cbOrigem->setFocus();
    return;
  }
  if (!sai.CodigoIcms.isEmpty() && sai.Origem.isEmpty()) {
    Mensagem(QStringLiteral("Informe a Origem de Saída do Produto."), windowTitle(), MB_ICONINFORMATION);
    lgImpostos->setCurrentWidget(lgImpSai);
    lgImpSai->cbOrigem->setFocus();
    return;
  }
  // The four reversal-nature lists are shared by both rules.
  uGrupoProdutos::TAbaImpostos e2 = ent;
  e2.NatCreditoEstPIS = sai.NatCreditoEstPIS;
  e2.NatCreditoEstCOFINS = sai.NatCreditoEstCOFINS;
  sai.NatComtribuicaoEstPIS = ent.NatComtribuicaoEstPIS;
  sai.NatComtribuicaoEstCOFINS = ent.NatComtribuicaoEstCOFINS;
  const int crt = Empresa().CRT;
  const auto regraE = uGrupoProdutos::MontarRegra(e2, QStringLiteral("E"), crt);
  const auto regraS = uGrupoProdutos::MontarRegra(sai, QStringLiteral("S"), crt);
  const TDataSetState estado = State;
  try {
    if (!uGrupoProdutos::GravarGrupo(*fDs, regraE.get(), regraS.get()))
      return;
  } catch (const std::exception &e) {
    Mensagem(ExceptionMessage(e), windowTitle(), MB_ICONERROR);
    return;
  }
  if (OutroRegistro(estado == TDataSetState::dsInsert)) {
    fDs->Append();
    DBEditEx2->clear();
    lgImpEnt->Limpar();
    lgImpSai->Limpar();
    lgImpostos->setCurrentWidget(lgImpEnt);
    Focar(DBEditEx1);
    return;
  }
  State = TDataSetState::dsBrowse;
  close();
}

void TfchGrupoProdutos::AdicionarImagem()
{
  if (fDs->State() == TDataSetState::dsInsert) {
    Mensagem(QStringLiteral("Salve o grupo antes de inserir uma imagem."), windowTitle(), MB_ICONINFORMATION);
    return;
  }
  const QString arquivo = Dialogos().AbrirArquivo(QStringLiteral("Carregar Imagem"), QString(),
      QStringLiteral("All (*.jpg *.jpeg);;JPEG Image File (*.jpg);;JPEG Image File (*.jpeg)"));
  if (arquivo.isEmpty())
    return;
  const QString id = fDs->FieldByName(QStringLiteral("idgrupoProduto")).AsString();
  TTransacao t(fDs->Connection());
  SalvarImagemArquivo(id, arquivo, true, fDs->Connection());
  t.commit();
  Image->setPixmap(QPixmap(arquivo));
}

void TfchGrupoProdutos::RemoverImagem()
{
  const QString id = fDs->FieldByName(QStringLiteral("idgrupoProduto")).AsString();
  TTransacao t(fDs->Connection());
  ApagarImagem(id, true, fDs->Connection());
  t.commit();
  Image->clear();
}
