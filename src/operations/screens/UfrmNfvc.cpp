#include "operations/screens/UfrmNfvc.h"

#include "core/Clock.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/ItensCodigo.h"
#include "core/LogErro.h"
#include "core/Numeros.h"
#include "data/Valores.h"
#include "foundation/Configuracoes.h"
#include "foundation/DM1.h"
#include "foundation/ListaCodigoTexto.h"
#include "foundation/OperadorLogado.h"
#include "movements/Aidfs.h"
#include "movements/BloMovimentacao.h"
#include "payments/ControleCaixa.h"
#include "platform/db/DataSet.h"
#include "platform/db/Transacao.h"
#include "platform/ui/ComboBoxEx2.h"
#include "platform/ui/DBGridEx.h"
#include "platform/ui/DateEditEx.h"
#include "platform/ui/RegistroTelas.h"
#include "sales/screens/UfrmEntradaManual.h"
#include "stock/DtoProduto.h"
#include "stock/Estoque.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

using movimentos::TItemMovimentacaoDto;

namespace {

const QString kTituloNfvc = QStringLiteral("NFVC");

// Cancelled items struck out.
class TDelegadoNfvc : public QStyledItemDelegate
{
public:
  explicit TDelegadoNfvc(TDBGridEx *grade) : QStyledItemDelegate(grade), m_grade(grade) {}

protected:
  void initStyleOption(QStyleOptionViewItem *o, const QModelIndex &indice) const override
  {
    QStyledItemDelegate::initStyleOption(o, indice);
    const TDataSet *ds = m_grade->DataSet();
    const TField *c = ds ? ds->FindField(QStringLiteral("Cancelado")) : nullptr;
    if (c && ds->ValueAt(indice.row(), c->Index()).toBool())
      o->font.setStrikeOut(true);
  }

private:
  TDBGridEx *m_grade;
};

QString NumeroItem(int n) { return QString::number(n).rightJustified(3, QLatin1Char('0')); }

// The AIDF of each series line, by its position in the combo.
std::vector<std::shared_ptr<movimentos::TAidfDto>> &AidfsDe(QObject *dono)
{
  static QHash<QObject *, std::vector<std::shared_ptr<movimentos::TAidfDto>>> porForm;
  QObject::connect(dono, &QObject::destroyed, [dono] { porForm.remove(dono); });
  return porForm[dono];
}

} // namespace

TfrmNfvc::TfrmNfvc(QWidget *parent) : QDialog(parent)
{
  setWindowTitle(kTituloNfvc);
  setObjectName(QStringLiteral("frmNfvc"));
  auto *layout = new QVBoxLayout(this);
  auto *cab = new QGridLayout;
  cbAifd = new TComboBoxEx2(this);
  cbAifd->setObjectName(QStringLiteral("cbAifd"));
  cbNatOp = new TComboBoxEx2(this);
  cbNatOp->setObjectName(QStringLiteral("cbNatOp"));
  edtNumero = new QLineEdit(this);
  edtNumero->setObjectName(QStringLiteral("edtNumero"));
  edtNumero->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edtNumero));
  cbCancelado = new TComboBoxEx2(this);
  cbCancelado->setObjectName(QStringLiteral("cbCancelado"));
  dtpEmissao = new TDateEditEx(this);
  dtpEmissao->setObjectName(QStringLiteral("dtpEmissao"));
  cbCfop = new TComboBoxEx2(this);
  cbCfop->setObjectName(QStringLiteral("cbCfop"));
  cab->addWidget(new QLabel(QStringLiteral("AIDF"), this), 0, 0);
  cab->addWidget(cbAifd, 1, 0);
  cab->addWidget(new QLabel(QStringLiteral("Natureza de Operação"), this), 0, 1);
  cab->addWidget(cbNatOp, 1, 1);
  cab->addWidget(new QLabel(QStringLiteral("Número"), this), 0, 2);
  cab->addWidget(edtNumero, 1, 2);
  cab->addWidget(new QLabel(QStringLiteral("Cancelado"), this), 0, 3);
  cab->addWidget(cbCancelado, 1, 3);
  cab->addWidget(new QLabel(QStringLiteral("Emissão"), this), 0, 4);
  cab->addWidget(dtpEmissao, 1, 4);
  cab->addWidget(new QLabel(QStringLiteral("CFOP"), this), 0, 5);
  cab->addWidget(cbCfop, 1, 5);
  layout->addLayout(cab);
  edtLancamento = new QLineEdit(this);
  edtLancamento->setObjectName(QStringLiteral("edtLancamento"));
  edtLancamento->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9*,FfIiLl]*")), edtLancamento));
  edtLancamento->installEventFilter(this);
  layout->addWidget(edtLancamento);
  auto *ajuda = new QHBoxLayout;
  for (const char *t : {"Código do Produto", "Código do Produto X Quantidade", "Enter: Adição manual", "I: Para cancelar item",
                        "L: Limpar NFVC", "F: Para Finalizar/lançar a NFVC"})
    ajuda->addWidget(new QLabel(QString::fromUtf8(t), this));
  layout->addLayout(ajuda);
  cdsItens = new TDataSet(this);
  cdsItens->setObjectName(QStringLiteral("cdsItens"));
  cdsItens->AddField(QStringLiteral("Item"), QMetaType::QString);
  cdsItens->AddField(QStringLiteral("Id"), QMetaType::LongLong);
  cdsItens->AddField(QStringLiteral("Nome"), QMetaType::QString);
  cdsItens->AddField(QStringLiteral("Qtde"), QMetaType::Double);
  cdsItens->AddField(QStringLiteral("ValorUn"), QMetaType::Double);
  cdsItens->AddField(QStringLiteral("Total"), QMetaType::Double);
  cdsItens->AddField(QStringLiteral("Index"), QMetaType::Int);
  cdsItens->AddField(QStringLiteral("Cancelado"), QMetaType::Bool);
  cdsItens->SetFieldDefLabel(QStringLiteral("Id"), QStringLiteral("ID"));
  cdsItens->SetFieldDefLabel(QStringLiteral("Qtde"), QStringLiteral("Qtde."));
  cdsItens->SetFieldDefLabel(QStringLiteral("ValorUn"), QStringLiteral("Valor Un"));
  cdsItens->SetFieldDefVisible(QStringLiteral("Index"), false);
  cdsItens->SetFieldDefVisible(QStringLiteral("Cancelado"), false);
  cdsItens->CreateDataSet();
  cdsItens->Open();
  DBGridEx1 = new TDBGridEx(this);
  DBGridEx1->setObjectName(QStringLiteral("DBGridEx1"));
  DBGridEx1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGridEx1->setFocusPolicy(Qt::NoFocus);
  DBGridEx1->setItemDelegate(new TDelegadoNfvc(DBGridEx1));
  DBGridEx1->SetDataSet(cdsItens);
  layout->addWidget(DBGridEx1, 1);
  auto *baixo = new QHBoxLayout;
  baixo->addWidget(new QLabel(QStringLiteral("Total:"), this));
  labelTotal = new QLabel(QStringLiteral("0,00"), this);
  labelTotal->setObjectName(QStringLiteral("labelTotal"));
  baixo->addWidget(labelTotal);
  baixo->addStretch();
  BtnOk = new QPushButton(QStringLiteral("Salvar"), this);
  BtnOk->setObjectName(QStringLiteral("BtnOk"));
  btnLimpar = new QPushButton(QStringLiteral("Limpar"), this);
  btnLimpar->setObjectName(QStringLiteral("btnLimpar"));
  btnSair = new QPushButton(QStringLiteral("Sair"), this);
  btnSair->setObjectName(QStringLiteral("btnSair"));
  for (QPushButton *b : {BtnOk, btnLimpar, btnSair}) {
    b->setAutoDefault(false);
    baixo->addWidget(b);
  }
  layout->addLayout(baixo);
  connect(BtnOk, &QPushButton::clicked, this, [this] { Proteger([this] { BtnOkClick(); }); });
  connect(btnLimpar, &QPushButton::clicked, this, [this] { Proteger([this] { btnLimparClick(); }); });
  connect(btnSair, &QPushButton::clicked, this, [this] { Proteger([this] { btnSairClick(); }); });
  connect(cbNatOp, &QComboBox::activated, this, [this] { Proteger([this] { cbNatOpChange(); }); });
  connect(cbAifd, &QComboBox::activated, this, [this] { Proteger([this] { cbAifdChange(); }); });
  connect(edtNumero, &QLineEdit::textEdited, this, [this](const QString &t) {
    bool ok = false;
    const int n = t.toInt(&ok);
    if (ok)
      fNumero = n;
  });
}

TfrmNfvc::~TfrmNfvc() = default;

void TfrmNfvc::Proteger(const std::function<void()> &acao)
{
  try {
    acao();
  } catch (const std::exception &e) {
    GravarLogErro(kTituloNfvc + QStringLiteral(": ") + ExceptionMessage(e));
    MensagemDoLog(ExceptionMessage(e), kTituloNfvc, MB_ICONERROR);
  }
}

void TfrmNfvc::Execute()
{
  bloMvimentcao = std::make_unique<movimentos::TMovimentacaoBlo>(fConector);
  cbCancelado->SetItems({QStringLiteral("[N] Não"), QStringLiteral("[S] Sim")});
  cbNatOp->SetItems(GetListaCodigoTexto(fConector,
                                        QStringLiteral("SELECT idNatOp, descricao FROM nat_op WHERE tipo = 'S' ORDER BY descricao"),
                                        QStringLiteral("idNatOp"), QStringLiteral("descricao")));
  movimentos::TAidfsBlo aidfs(fConector);
  QStringList linhas;
  auto &lista = AidfsDe(this);
  lista.clear();
  for (auto &[texto, aidf] : aidfs.GetAidfsNfvcToStrings()) {
    linhas << texto;
    lista.push_back(aidf);
  }
  cbAifd->SetItems(linhas);
  NovaNFVC();
  EncerrarLeitura(fConector);
}

void TfrmNfvc::NovaNFVC()
{
  bloMvimentcao->Clear();
  cdsItens->Close();
  cdsItens->CreateDataSet();
  cdsItens->Open();
  cbCancelado->SetItemIndex(0);
  cbNatOp->SetIndexByCode(GetConfig(QStringLiteral("NFVC"), QStringLiteral("idNatOp"), 0, fConector), 0);
  cbNatOpChange();
  cbAifd->SetIndexByCode(GetConfig(QStringLiteral("NFVC"), QStringLiteral("idAidf"), 0, fConector), 0);
  cbAifdChange();
  dtpEmissao->SetDate(QDateTime(vz::Today(), QTime()));
  labelTotal->setText(QStringLiteral("0,00"));
}

void TfrmNfvc::cbNatOpChange()
{
  const QString natOp = cbNatOp->ItemIndex() >= 0 ? cbNatOp->GetCode().toString() : QString();
  QStringList itens;
  if (!natOp.isEmpty()) {
    QSqlQuery q = movimentos::ExecutarSql(
        fConector, QStringLiteral("SELECT codCfop, descricao FROM cfops WHERE codCfop LIKE '5%' AND idNatOp = ? ORDER BY codCfop"),
        {natOp.toInt()});
    while (q.next())
      itens << u'[' + q.value(0).toString() + QStringLiteral("] ") + q.value(1).toString();
  }
  cbCfop->SetItems(itens);
  cbCfop->SetItemIndex(
      IndexOfCodigo(itens, GetConfig(QStringLiteral("NFVC"), QStringLiteral("codCfop"), QString(), fConector).toString(), 0));
  EncerrarLeitura(fConector);
}

void TfrmNfvc::cbAifdChange()
{
  const auto &lista = AidfsDe(this);
  const int i = cbAifd->ItemIndex();
  if (i < 0 || i >= int(lista.size()))
    return;
  QSqlQuery q = movimentos::ExecutarSql(fConector, QStringLiteral("SELECT ultimoNumero\nFROM aidfs\nWHERE idAidf = ?"),
                                        {lista.at(size_t(i))->IdAidf()});
  fNumero = (q.next() ? q.value(0).toInt() : 0) + 1;
  edtNumero->setText(QString::number(fNumero));
  EncerrarLeitura(fConector);
}

bool TfrmNfvc::eventFilter(QObject *objeto, QEvent *evento)
{
  if (objeto == edtLancamento && evento->type() == QEvent::KeyPress) {
    const auto *k = static_cast<QKeyEvent *>(evento);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      const QString texto = edtLancamento->text().trimmed().toUpper();
      edtLancamento->clear();
      Proteger([this, texto] { Lancar(texto); });
      return true;
    }
  }
  return QDialog::eventFilter(objeto, evento);
}

void TfrmNfvc::keyPressEvent(QKeyEvent *e)
{
  if (e->key() == Qt::Key_Escape) {
    Proteger([this] { btnSairClick(); });
    return;
  }
  QDialog::keyPressEvent(e);
}

void TfrmNfvc::Lancar(const QString &texto)
{
  if (texto == QLatin1String("F"))
    BtnOkClick();
  else if (texto == QLatin1String("I"))
    CancelarItem();
  else if (texto == QLatin1String("L"))
    btnLimparClick();
  else if (texto.isEmpty())
    LancarManual();
  else
    AdicionarPorCodigo(texto);
}

void TfrmNfvc::AdicionarPorCodigo(const QString &texto)
{
  QString codigo = texto;
  Currency qtde = Currency::FromInt(1);
  const qsizetype estrela = texto.indexOf(u'*');
  if (estrela >= 0) {
    codigo = texto.mid(estrela + 1);
    if (!Currency::TryParse(texto.left(estrela), qtde))
      qtde = Currency();
  }
  bool ok = false;
  const qint64 id = codigo.toLongLong(&ok);
  uEstoque::TEstoque *estoque = uEstoque::TEstoque::GetInstance(this, fConector);
  std::unique_ptr<uDtoProduto::TProdutoDto> produto = estoque->GetSaida(QString::number(ok ? id : 0));
  if (!produto || produto->ID() == 0)
    return;
  produto->SetQuantidade(qtde);
  auto item = std::make_unique<TItemMovimentacaoDto>();
  item->SetIdProduto(produto->ID());
  item->SetNome(produto->nome());
  item->SetUn(produto->un());
  item->SetQtde(qtde);
  if (const auto *preco = produto->GetValorVenda(qtde))
    item->SetValUn(preco->Valor());
  item->SetIdEstoque(int32_t(produto->IdEstoque()));
  IncluirItem(item);
}

void TfrmNfvc::LancarManual()
{
  if (!TControleCaixa::GetInstance(fConector)->VerificarCaixa(IdCaixaEstacao, IdOperadorLogado.toInt(), true))
    return;
  vendas::TfrmEntradaManual dlg(this);
  dlg.SetConector(fConector);
  dlg.SetAlterarValor(true);
  if (dlg.exec() != QDialog::Accepted)
    return;
  std::unique_ptr<uDtoProduto::TProdutoDto> produto = dlg.Modelo().TomarProduto();
  if (!produto)
    return;
  const Currency qtde = produto->Quantidade();
  if (movimentos::ConfigBooleana(QStringLiteral("InfoGeral"), QStringLiteral("BloquearEstoqueNegativo"), true, fConector)) {
    if (produto->Manufatura() != QLatin1String("P")) {
      if (produto->Estoque() < qtde) {
        Mensagem(QStringLiteral("Só existem ") + FormatarValor(produto->Estoque(), ffFixed, 3) +
                     QStringLiteral(" unidades disponíveis."),
                 kTituloNfvc, MB_ICONERROR);
        return;
      }
    } else if (!uEstoque::VerificarMateriaPrima(fConector, QString::number(produto->ID()), qtde)) {
      Mensagem(QStringLiteral("A quantidade de composto excede o estoque de materia prima."), kTituloNfvc, MB_ICONERROR);
      return;
    }
  }
  auto item = std::make_unique<TItemMovimentacaoDto>();
  item->SetIdProduto(produto->ID());
  item->SetNome(produto->nome());
  item->SetUn(produto->un());
  item->SetCstIcms(produto->cstICMS());
  item->SetQtde(qtde);
  if (const auto *preco = produto->GetValorVenda(qtde))
    item->SetValUn(preco->Valor());
  item->SetValOutrasDespesas(dlg.Modelo().ValorAcrecimo);
  item->SetValDesconto(dlg.Modelo().ValorDesconto);
  item->SetIdEstoque(int32_t(produto->IdEstoque()));
  IncluirItem(item);
}

void TfrmNfvc::IncluirItem(std::unique_ptr<TItemMovimentacaoDto> &item)
{
  const QString produto = QString::number(item->IdProduto()) + QStringLiteral(" - ") + item->Nome();
  if (item->ValUn() <= Currency())
    throw EParamError(QStringLiteral("O valor unitário do produto ") + produto + QStringLiteral(" deve ser maior que zero."));
  if (item->Qtde() <= Currency())
    throw EParamError(QStringLiteral("O quantidade do produto ") + produto + QStringLiteral(" deve ser maior que zero."));
  int maior = 0;
  const auto &itens = bloMvimentcao->Registro().Itens();
  for (qsizetype i = 0; i < itens.Count(); ++i)
    maior = std::max(maior, int(itens[i]->IdItem()));
  item->SetIdItem(maior + 1);
  item->SetCodCfop(cbCfop->ItemIndex() >= 0 ? cbCfop->GetCode().toString() : QString());
  const qint64 idProduto = item->IdProduto();
  const QString nome = item->Nome();
  const Currency qtde = item->Qtde(), valUn = item->ValUn(), total = item->GetTotal();
  const int numero = item->IdItem();
  const TReturnInteger r = bloMvimentcao->AddItem(item);
  EncerrarLeitura(fConector);
  if (r.HasError) {
    Mensagem(r.Mensage, kTituloNfvc, MB_ICONERROR);
    return;
  }
  cdsItens->Append();
  cdsItens->FieldByName(QStringLiteral("Item")).SetAsString(NumeroItem(numero));
  cdsItens->FieldByName(QStringLiteral("Id")).SetValue(idProduto);
  cdsItens->FieldByName(QStringLiteral("Nome")).SetAsString(nome);
  cdsItens->FieldByName(QStringLiteral("Qtde")).SetAsCurrency(qtde);
  cdsItens->FieldByName(QStringLiteral("ValorUn")).SetAsCurrency(valUn);
  cdsItens->FieldByName(QStringLiteral("Total")).SetAsCurrency(total);
  cdsItens->FieldByName(QStringLiteral("Index")).SetValue(r.Value);
  cdsItens->FieldByName(QStringLiteral("Cancelado")).SetValue(false);
  cdsItens->Post();
  AtualizarTotal();
}

void TfrmNfvc::AtualizarTotal()
{
  labelTotal->setText(FormatarValor(bloMvimentcao->Registro().TotalLiquido(), ffNumber, 2));
}

void TfrmNfvc::CancelarItem()
{
  if (bloMvimentcao->Registro().Itens().IsEmpty())
    return;
  int numero = 0;
  for (;;) {
    QString texto;
    if (!Dialogos().InputTexto(QStringLiteral("Cancelar Item"), QStringLiteral("Digite o numero do Item"), texto) ||
        texto.trimmed().isEmpty())
      return;
    bool ok = false;
    numero = texto.trimmed().toInt(&ok);
    if (ok && numero > 0)
      break;
  }
  const QString item = NumeroItem(numero);
  if (!cdsItens->Locate(QStringLiteral("Item"), item)) {
    Mensagem(QStringLiteral("O item ") + item + QStringLiteral(" não foi encontrado"), kTituloNfvc, MB_ICONERROR);
    return;
  }
  cdsItens->Edit();
  cdsItens->FieldByName(QStringLiteral("Cancelado")).SetValue(true);
  cdsItens->Post();
  if (TItemMovimentacaoDto *i = bloMvimentcao->Registro().Itens().Find(numero))
    i->SetCancelado(QStringLiteral("S"));
  bloMvimentcao->CalcularTotais();
  AtualizarTotal();
  DBGridEx1->viewport()->update();
}

void TfrmNfvc::btnLimparClick()
{
  if (Mensagem(QStringLiteral("Deseja limpar as informações atuais?"), kTituloNfvc, MB_YESNO | MB_ICONQUESTION) == IDYES)
    NovaNFVC();
}

void TfrmNfvc::btnSairClick()
{
  if (bloMvimentcao && !bloMvimentcao->Registro().Itens().IsEmpty() &&
      Mensagem(QStringLiteral("Deseja sair sem lançar a NFVC?"), kTituloNfvc, MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  reject();
}

void TfrmNfvc::BtnOkClick()
{
  if (cbNatOp->ItemIndex() < 0) {
    Mensagem(QStringLiteral("Selecione uma Natureza de Operação."), kTituloNfvc, MB_ICONINFORMATION);
    cbNatOp->setFocus();
    return;
  }
  const auto &aidfs = AidfsDe(this);
  if (cbAifd->ItemIndex() < 0 || cbAifd->ItemIndex() >= int(aidfs.size())) {
    Mensagem(QStringLiteral("Selecione um AIDF."), kTituloNfvc, MB_ICONINFORMATION);
    cbAifd->setFocus();
    return;
  }
  if (cbCfop->ItemIndex() < 0) {
    Mensagem(QStringLiteral("Selecione um CFOP."), kTituloNfvc, MB_ICONINFORMATION);
    cbCfop->setFocus();
    return;
  }
  const QDate emissao = dtpEmissao->Date().date();
  const QDate hoje = vz::Today();
  if (emissao < hoje.addMonths(-12) || emissao > hoje.addMonths(12)) {
    Mensagem(QStringLiteral("A data está fora do período aceitável"), kTituloNfvc, MB_ICONINFORMATION);
    dtpEmissao->setFocus();
    return;
  }
  const bool cancelado = cbCancelado->GetCode().toString() == QLatin1String("S");
  movimentos::TMovimentacao &m = bloMvimentcao->Registro();
  bool algum = false;
  for (qsizetype i = 0; i < m.Itens().Count(); ++i)
    algum = algum || m.Itens()[i]->Cancelado() == QLatin1String("N");
  if (!cancelado && !algum) {
    Mensagem(QStringLiteral("Você deve adicionar pelo menos um item."), kTituloNfvc, MB_ICONINFORMATION);
    edtLancamento->setFocus();
    return;
  }
  const movimentos::TAidfDto &aidf = *aidfs.at(size_t(cbAifd->ItemIndex()));
  TReturnBoolean r = aidf.CanInsertInvoice(fNumero, emissao);
  if (r.HasError) {
    Mensagem(r.Mensage, kTituloNfvc, MB_ICONINFORMATION);
    cbAifd->setFocus();
    return;
  }
  const QTime agora = vz::TimeNow();
  const QTime hora(agora.hour(), agora.minute(), agora.second());
  bloMvimentcao->SetTipo(movimentos::tnNFVC);
  bloMvimentcao->SetModo(mmSaida);
  bloMvimentcao->SetFinNfe(1);
  m.SetStMov(cancelado ? QStringLiteral("C") : QStringLiteral("E"));
  m.SetDtEmissao(emissao);
  m.SetDtMovimentacao(emissao);
  m.SetHrEmissao(hora);
  m.SetHrMovimentacao(hora);
  m.SetDocProprio(QStringLiteral("S"));
  m.SetIdNatOp(cbNatOp->GetCode().toInt());
  m.SetAidf(aidf.Aidf());
  m.SetEspecie(aidf.Especie());
  m.SetIdAidf(aidf.IdAidf());
  m.SetSerie(aidf.Serie());
  m.SetNumNf(fNumero);
  r = bloMvimentcao->CanInsertInvoice();
  EncerrarLeitura(fConector);
  if (r.HasError) {
    Mensagem(r.Mensage, kTituloNfvc, MB_ICONERROR);
    edtNumero->setFocus();
    return;
  }
  if (Mensagem(QStringLiteral("Deseja emitir a NFVC?"), kTituloNfvc, MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  try {
    TTransacao t(fConector);
    // The series stays locked from here to the commit: a second station saving on it waits, then
    // finds the number taken.
    movimentos::ExecutarSql(fConector, QStringLiteral("SELECT ultimoNumero FROM aidfs WHERE idAidf = ? FOR UPDATE"),
                            {aidf.IdAidf()});
    r = bloMvimentcao->CanInsertInvoice();
    if (!r.HasError)
      r = bloMvimentcao->Gravar();
    if (r.HasError) {
      Mensagem(r.Mensage, kTituloNfvc, MB_ICONERROR);
      edtNumero->setFocus();
      return;
    }
    // Offered again next time; they go with the note's own commit.
    SetConfig(QStringLiteral("NFVC"), QStringLiteral("idNatOp"), cbNatOp->GetCode(), fConector, false);
    SetConfig(QStringLiteral("NFVC"), QStringLiteral("idAidf"), aidf.IdAidf(), fConector, false);
    SetConfig(QStringLiteral("NFVC"), QStringLiteral("codCfop"), cbCfop->GetCode(), fConector, false);
    t.commit();
  } catch (const std::exception &e) {
    Mensagem(ExceptionMessage(e), kTituloNfvc, MB_ICONERROR);
    edtNumero->setFocus();
    return;
  }
  ++fNumero;
  edtNumero->setText(QString::number(fNumero));
  btnLimparClick();
}

namespace {

[[maybe_unused]] const bool TelaNfvcRegistrada = [] {
  RegistrarTelaModal(QStringLiteral("TfrmNfvc"), [](QWidget *pai) {
    TDM1 *dm = TDM1::Instancia();
    if (!dm)
      return;
    TfrmNfvc f(pai);
    f.fConector = dm->FDConnection();
    f.Execute();
    f.exec();
  });
  return true;
}();

} // namespace
