#include "movements/screens/UfchBeneficiamento.h"
#include "core/Numeros.h"

#include "core/Clock.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/ItensCodigo.h"
#include "data/blo/Itens.h"
#include "foundation/DM1.h"
#include "movements/screens/ApoioTelasProducao.h"
#include "platform/db/Transacao.h"
#include "platform/ui/ComboBoxEx2.h"
#include "platform/ui/DBGridEx.h"
#include "platform/ui/DateEditEx.h"
#include "platform/ui/EditEx.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QTimer>
#include <QToolButton>

using beneficiamento::TBalanco;
using beneficiamento::TLinhaBeneficiada;

namespace {

Currency MoedaDoTexto(const QString &texto)
{
  Currency c;
  return Currency::TryParse(texto.trimmed().isEmpty() ? QStringLiteral("0") : texto, c) ? c : Currency();
}

QString TextoQtde(Currency c)
{
  return FormatarValor(c, ffNumber, 2);
}

// The colours of the footer and of the read-only raw quantity, as the screen always showed them.
const QColor kCorAcima(255, 0, 0);
const QColor kCorAbaixo(234, 234, 0);
const QColor kCorSomenteLeitura(215, 228, 242);

// The minus key means nothing in a quantity.
class TSemMenos : public QObject
{
public:
  using QObject::QObject;
  bool eventFilter(QObject *o, QEvent *e) override
  {
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Minus)
      return true;
    return QObject::eventFilter(o, e);
  }
};

} // namespace

TfchBeneficiamento::TfchBeneficiamento(QWidget *parent) : TbaseFicha(parent)
{
  setWindowTitle(QStringLiteral("Ficha de Beneficiamentos"));
  edtItem = new TEditEx(lgCabecalho);
  edtItem->setObjectName(QStringLiteral("edtItem"));
  edtItem->SetReadOnlyEx(true);
  edtProduto = new TButtonEditEx(lgCabecalho);
  edtProduto->setObjectName(QStringLiteral("edtProduto"));
  edtProduto->SetReadOnlyEx(true);
  edtQuantidade = new TEditNumericEx(lgCabecalho);
  edtQuantidade->setObjectName(QStringLiteral("edtQuantidade"));
  edtPerda = new TEditNumericEx(lgCabecalho);
  edtPerda->setObjectName(QStringLiteral("edtPerda"));
  auto *semMenos = new TSemMenos(this);
  edtQuantidade->installEventFilter(semMenos);
  edtPerda->installEventFilter(semMenos);
  edtLancamento = new TDateEditEx(lgCabecalho);
  edtLancamento->setObjectName(QStringLiteral("edtLancamento"));
  auto *grupo = new QGroupBox(QStringLiteral("Sentido do cálculo"), lgCabecalho);
  grupo->setObjectName(QStringLiteral("gbSentido"));
  auto *lg = new QHBoxLayout(grupo);
  actSentido = new QAction(QStringLiteral("→"), this);
  actSentido->setObjectName(QStringLiteral("actSentido"));
  btnSentido = new QToolButton(grupo);
  btnSentido->setObjectName(QStringLiteral("btnSentido"));
  btnSentido->setDefaultAction(actSentido);
  lg->addWidget(new QLabel(QStringLiteral("Bruto"), grupo));
  lg->addWidget(btnSentido);
  lg->addWidget(new QLabel(QStringLiteral("Beneficiado"), grupo));
  cbEstoque = new TComboBoxEx2(lgCabecalho);
  cbEstoque->setObjectName(QStringLiteral("cbEstoque"));
  lytCabecalho->addRow(QStringLiteral("Item"), edtItem);
  lytCabecalho->addRow(QStringLiteral("Produto Bruto"), edtProduto);
  lytCabecalho->addRow(QStringLiteral("Quantidade"), edtQuantidade);
  lytCabecalho->addRow(QStringLiteral("Perda"), edtPerda);
  lytCabecalho->addRow(QStringLiteral("Lançamento"), edtLancamento);
  lytCabecalho->addRow(grupo);

  fdmProdutos = new TDataSet(this);
  fdmProdutos->setObjectName(QStringLiteral("fdmProdutos"));
  fdmProdutos->AddField(QStringLiteral("IdProduto"), QMetaType::LongLong);
  fdmProdutos->AddField(QStringLiteral("Produto"), QMetaType::QString);
  fdmProdutos->AddField(QStringLiteral("Fator"), QMetaType::Double);
  fdmProdutos->AddField(QStringLiteral("Peso"), QMetaType::Double);
  fdmProdutos->AddField(QStringLiteral("Quantidade"), QMetaType::Double);
  fdmProdutos->AddField(QStringLiteral("PesoCalculado"), QMetaType::Double, TFieldKind::fkCalculated);
  fdmProdutos->CreateDataSet();
  for (const char *oculto : {"IdProduto", "Fator", "Peso"})
    fdmProdutos->SetFieldDefVisible(QString::fromLatin1(oculto), false);
  fdmProdutos->SetFieldDefLabel(QStringLiteral("PesoCalculado"), QStringLiteral("Peso Calculado"));
  fdmProdutos->FieldByName(QStringLiteral("Quantidade")).SetDisplayFormat(QStringLiteral(",0.000"));
  fdmProdutos->FieldByName(QStringLiteral("PesoCalculado")).SetDisplayFormat(QStringLiteral(",0.000"));
  fdmProdutos->OnCalcFields = [](TDataSet &ds) {
    ds.FieldByName(QStringLiteral("PesoCalculado"))
        .SetAsCurrency(ds.FieldByName(QStringLiteral("Peso")).AsCurrency() *
                       ds.FieldByName(QStringLiteral("Quantidade")).AsCurrency());
  };
  auto *caixa = new QGroupBox(QStringLiteral("Produtos Beneficiados"), dxLayoutControlFicha);
  auto *lc = new QVBoxLayout(caixa);
  grdProdutos = new TDBGridEx(caixa);
  grdProdutos->setObjectName(QStringLiteral("grdProdutos"));
  grdProdutos->SetDataSet(fdmProdutos);
  lblTotal = new QLabel(caixa);
  lblTotal->setObjectName(QStringLiteral("lblTotal"));
  lblTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  lblTotal->setAutoFillBackground(true);
  lc->addWidget(grdProdutos, 1);
  lc->addWidget(lblTotal);
  static_cast<QVBoxLayout *>(dxLayoutControlFicha->layout())->insertWidget(1, caixa, 1);
  auto *linhaEstoque = new QFormLayout;
  linhaEstoque->addRow(QStringLiteral("Estoque"), cbEstoque);
  static_cast<QVBoxLayout *>(dxLayoutControlFicha->layout())->insertLayout(2, linhaEstoque);

  TimerCalcular = new QTimer(this);
  TimerCalcular->setObjectName(QStringLiteral("TimerCalcular"));
  TimerCalcular->setInterval(200);
  TimerCalcular->setSingleShot(true);
  connect(TimerCalcular, &QTimer::timeout, this, [this] { Proteger([this] { CalcularBalanco(); }); });
  connect(edtQuantidade, &QLineEdit::textEdited, this, [this] { Proteger([this] { BrutoAlterado(); }); });
  connect(edtPerda, &QLineEdit::textEdited, this, [this] { Proteger([this] { BrutoAlterado(); }); });
  connect(fdmProdutos, &TDataSet::AfterPost, this, [this] { Proteger([this] { LinhaGravada(); }); });
  connect(actSentido, &QAction::triggered, this, [this] { Proteger([this] { AlternarSentido(); }); });
  connect(edtProduto, &TButtonEditEx::ButtonClick, this, [this] { Proteger([this] { EscolherProduto(); }); });
  BtnOk->SetOnClick([this] { BtnOkClick(); });
  if (TDM1::Instancia())
    producao::CarregarEstoques(cbEstoque, TConnectionFactory::GetInstance());
  PintarRodape();
}

TfchBeneficiamento::~TfchBeneficiamento() = default;

void TfchBeneficiamento::Execute(std::shared_ptr<TObjLstDto<TBeneficiamentosDto>> aLista, TBeneficiamentosDto *aDto)
{
  producao::ExigirListaEDto(aLista, aDto);
  fCalcular = false;
  fLista = std::move(aLista);
  fNovo.reset(fLista->Contains(aDto) ? nullptr : aDto);
  fDto = aDto;
  if (fDto->State() == TState::New)
    fDto->DtLancamento.SetValue(vz::Today());
  edtItem->setText(fDto->IdBeneficiamento.Value() > 0 ? QString::number(fDto->IdBeneficiamento.Value()) : QString());
  edtLancamento->SetDate(fDto->DtLancamento.Value().startOfDay());
  edtProduto->setText(producao::TextoCodigo(fDto->IdProduto.Value(), fDto->Nome.Value()));
  edtQuantidade->setText(TextoQtde(fDto->Quantidade.Value()));
  edtPerda->setText(TextoQtde(fDto->Perda.Value()));
  if (fDto->IdProduto.Value() > 0) {
    CarregarComposicao();
    if (fDto->IdSaida.Value() > 0) {
      TItensBlo blo(TConnectionFactory::GetInstance());
      const TReturnObjLstDto<TItensDto> r = blo.SelectByMovimentacao(fDto->IdEntrada.Value());
      EncerrarLeitura(blo.Conector());
      if (r.HasError) {
        Mensagem(r.Mensage, windowTitle(), MB_ICONERROR);
        return;
      }
      for (TItensDto *i : *r.Value)
        if (fdmProdutos->Locate(QStringLiteral("IdProduto"), QVariant(qlonglong(i->IdProduto.Value())))) {
          fdmProdutos->Edit();
          fdmProdutos->FieldByName(QStringLiteral("Quantidade")).SetAsCurrency(i->Qtde.Value());
          fdmProdutos->Post();
        }
      fdmProdutos->First();
    }
  }
  edtProduto->setFocus();
  fCalcular = true;
}

void TfchBeneficiamento::CarregarComposicao()
{
  const bool calcular = fCalcular;
  fCalcular = false;
  fdmProdutos->Close();
  fdmProdutos->CreateDataSet();
  const qint64 id = ExtrairCodigo(edtProduto->text()).toLongLong();
  for (const TLinhaBeneficiada &l : beneficiamento::CarregarComposicao(TConnectionFactory::GetInstance(), id)) {
    fdmProdutos->Append();
    fdmProdutos->FieldByName(QStringLiteral("IdProduto")).SetValue(l.IdProduto);
    fdmProdutos->FieldByName(QStringLiteral("Produto")).SetValue(l.Produto);
    fdmProdutos->FieldByName(QStringLiteral("Fator")).SetAsCurrency(l.Fator);
    fdmProdutos->FieldByName(QStringLiteral("Peso")).SetAsCurrency(l.Peso);
    fdmProdutos->FieldByName(QStringLiteral("Quantidade")).SetAsCurrency(l.Quantidade);
    fdmProdutos->Post();
  }
  fdmProdutos->First();
  fCalcular = calcular;
  PintarRodape();
}

QList<TLinhaBeneficiada> TfchBeneficiamento::Linhas() const
{
  QList<TLinhaBeneficiada> r;
  TDataSet *d = fdmProdutos;
  const int atual = d->RecNo();
  for (int i = 1; i <= d->RecordCount(); ++i) {
    d->SetRecNo(i);
    TLinhaBeneficiada l;
    l.IdProduto = d->FieldByName(QStringLiteral("IdProduto")).AsInteger();
    l.Produto = d->FieldByName(QStringLiteral("Produto")).AsString();
    l.Fator = d->FieldByName(QStringLiteral("Fator")).AsCurrency();
    l.Peso = d->FieldByName(QStringLiteral("Peso")).AsCurrency();
    l.Quantidade = d->FieldByName(QStringLiteral("Quantidade")).AsCurrency();
    r << l;
  }
  if (atual > 0)
    d->SetRecNo(atual);
  return r;
}

void TfchBeneficiamento::BrutoAlterado()
{
  if (!fCalcular || fdmProdutos->IsEmpty())
    return;
  if (fSentido == 0) {
    fCalcular = false;
    QList<TLinhaBeneficiada> l = Linhas();
    beneficiamento::CalcularBeneficiados(MoedaDoTexto(edtQuantidade->text()), l);
    const int atual = fdmProdutos->RecNo();
    for (int i = 0; i < l.size(); ++i) {
      fdmProdutos->SetRecNo(i + 1);
      fdmProdutos->Edit();
      fdmProdutos->FieldByName(QStringLiteral("Quantidade")).SetAsCurrency(l[i].Quantidade);
      fdmProdutos->Post();
    }
    fdmProdutos->SetRecNo(atual);
    fCalcular = true;
  }
  TimerCalcular->start();
}

void TfchBeneficiamento::LinhaGravada()
{
  if (!fCalcular || fdmProdutos->IsEmpty())
    return;
  if (fSentido == 1)
    edtQuantidade->setText(TextoQtde(beneficiamento::CalcularBruto(MoedaDoTexto(edtPerda->text()), Linhas())));
  TimerCalcular->start();
}

void TfchBeneficiamento::CalcularBalanco()
{
  TimerCalcular->stop();
  if (fdmProdutos->IsEmpty())
    return;
  fEstado = beneficiamento::Balanco(MoedaDoTexto(edtQuantidade->text()), MoedaDoTexto(edtPerda->text()), Linhas());
  PintarRodape();
}

void TfchBeneficiamento::PintarRodape()
{
  Currency total;
  for (const TLinhaBeneficiada &l : Linhas())
    total += l.PesoCalculado();
  lblTotal->setText(FormatarValor(total, ffNumber, 3));
  QPalette p = lblTotal->palette();
  switch (fEstado) {
  case TBalanco::Acima: p.setColor(QPalette::Window, kCorAcima); break;
  case TBalanco::Abaixo: p.setColor(QPalette::Window, kCorAbaixo); break;
  case TBalanco::Equilibrado: p.setColor(QPalette::Window, palette().color(QPalette::Button)); break;
  }
  lblTotal->setPalette(p);
}

void TfchBeneficiamento::AlternarSentido()
{
  fSentido = fSentido == 0 ? 1 : 0;
  actSentido->setText(fSentido == 0 ? QStringLiteral("→") : QStringLiteral("←"));
  edtQuantidade->SetReadOnlyEx(fSentido == 1);
  edtQuantidade->SetColorReadOnly(kCorSomenteLeitura);
}

void TfchBeneficiamento::EscolherProduto()
{
  const auto linha = producao::EscolherNaLista(this, QStringLiteral("Lista de Produtos"), beneficiamento::SqlProdutosBrutos());
  if (!linha)
    return;
  edtProduto->setText(producao::TextoCodigo(linha->value(QStringLiteral("ID")).toLongLong(),
                                            linha->value(QStringLiteral("Nome")).toString()));
  CarregarComposicao();
  edtQuantidade->setFocus();
}

bool TfchBeneficiamento::FormKeyDown(QKeyEvent *tecla, QWidget *foco)
{
  if (foco == edtProduto && (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter)) {
    EscolherProduto();
    return true;
  }
  return TbaseFicha::FormKeyDown(tecla, foco);
}

void TfchBeneficiamento::BtnOkClick()
{
  if (!fDto)
    return;
  fdmProdutos->CheckBrowseMode();
  beneficiamento::TDadosBeneficiamento d;
  d.Data = edtLancamento->Date().date();
  d.IdProduto = ExtrairCodigo(edtProduto->text()).toLongLong();
  d.Nome = GetTextoItem(edtProduto->text(), 0);
  d.Quantidade = MoedaDoTexto(edtQuantidade->text());
  d.Perda = MoedaDoTexto(edtPerda->text());
  d.IdEstoque = cbEstoque->GetCode().toInt();
  d.Linhas = Linhas();
  const beneficiamento::TFalhaBeneficiamento v = beneficiamento::Validar(d);
  if (!v.Ok()) {
    Mensagem(v.Mensagem, windowTitle(), MB_ICONINFORMATION);
    switch (v.Foco) {
    case beneficiamento::TFocoBeneficiamento::Produto: edtProduto->setFocus(); break;
    case beneficiamento::TFocoBeneficiamento::Quantidade: edtQuantidade->setFocus(); break;
    case beneficiamento::TFocoBeneficiamento::Grade:
      fdmProdutos->SetRecNo(v.Linha + 1);
      grdProdutos->setFocus();
      break;
    case beneficiamento::TFocoBeneficiamento::Nenhum: break;
    }
    return;
  }
  const QString falha = beneficiamento::Salvar(TConnectionFactory::GetInstance(), *fDto, d);
  if (!falha.isEmpty()) {
    Mensagem(falha, windowTitle(), MB_ICONERROR);
    return;
  }
  if (fNovo)
    fLista->Add(fNovo.release());
  close();
}
