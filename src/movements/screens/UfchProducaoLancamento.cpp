/*
 * Edits one production line in place: Execute loads the boxes from the line, EscolherProduto takes
 * the product from a lookup list, and BtnOkClick checks the input, writes it back and closes. The
 * list and the line are shared with the caller. A line not yet in the list is held by fNovo until
 * it is saved, so abandoning the form discards it. A picked product goes to the line at once,
 * while quantity and stock place wait for OK.
 */
#include "movements/screens/UfchProducaoLancamento.h"

#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/ItensCodigo.h"
#include "foundation/DM1.h"
#include "movements/ProducaoLancamento.h"
#include "movements/screens/ApoioTelasProducao.h"
#include "platform/ui/ComboBoxEx2.h"
#include "platform/ui/EditEx.h"

#include <QKeyEvent>
#include <QLocale>

TfchProducaoLancamento::TfchProducaoLancamento(QWidget *parent) : TbaseFicha(parent)
{
  setWindowTitle(QStringLiteral("Item do Lançamento de Produção"));
  edtItem = new TEditEx(lgCabecalho);
  edtItem->setObjectName(QStringLiteral("edtItem"));
  edtItem->SetReadOnlyEx(true);
  edtProduto = new TButtonEditEx(lgCabecalho);
  edtProduto->setObjectName(QStringLiteral("edtProduto"));
  edtProduto->SetReadOnlyEx(true);
  edtQuantidade = new TEditNumericEx(lgCabecalho);
  edtQuantidade->setObjectName(QStringLiteral("edtQuantidade"));
  cbEstoque = new TComboBoxEx2(lgCabecalho);
  cbEstoque->setObjectName(QStringLiteral("cbEstoque"));
  lytCabecalho->addRow(QStringLiteral("Item"), edtItem);
  lytCabecalho->addRow(QStringLiteral("Produto"), edtProduto);
  lytCabecalho->addRow(QStringLiteral("Quantidade"), edtQuantidade);
  lytCabecalho->addRow(QStringLiteral("Estoque"), cbEstoque);
  connect(edtProduto, &TButtonEditEx::ButtonClick, this, [this] { Proteger([this] { EscolherProduto(); }); });
  BtnOk->SetOnClick([this] { BtnOkClick(); });
  // Without the data module the stock places are not loaded and the combo stays empty.
  if (TDM1::Instancia())
    producao::CarregarEstoques(cbEstoque, TConnectionFactory::GetInstance());
}

TfchProducaoLancamento::~TfchProducaoLancamento() = default;

void TfchProducaoLancamento::Execute(std::shared_ptr<TObjLstDto<TItensDto>> aLista, TItensDto *aDto, bool)
{
  producao::ExigirListaEDto(aLista, aDto);
  fLista = std::move(aLista);
  // A line already in the list belongs to it, so fNovo stays empty and the form never deletes that
  // line.
  fNovo.reset(fLista->Contains(aDto) ? nullptr : aDto);
  fDto = aDto;
  if (fNovo)
    fDto->IdItem.SetValue(producao::ProximoItem(*fLista));
  edtItem->setText(QString::number(fDto->IdItem.Value()));
  edtProduto->setText(producao::TextoCodigo(fDto->IdProduto.Value(), fDto->Nome.Value()));
  edtQuantidade->setText(fDto->Qtde.IsNull() ? QString() : fDto->Qtde.ToString());
  // A line with no stock place, or with 0, keeps the combo's current choice.
  if (!fDto->IdEstoque.IsNull() && fDto->IdEstoque.Value() > 0)
    cbEstoque->SetIndexByCode(fDto->IdEstoque.Value(), cbEstoque->ItemIndex());
  edtProduto->setFocus();
}

void TfchProducaoLancamento::EscolherProduto()
{
  if (!fDto)
    return;
  const auto linha = producao::EscolherNaLista(this, QStringLiteral("Lista de Serviços"), producao::SqlProdutosProducao());
  if (!linha)
    return;
  fDto->IdProduto.SetValue(linha->value(QStringLiteral("ID")).toLongLong());
  fDto->Nome.SetValue(linha->value(QStringLiteral("Nome")).toString());
  fDto->Un.SetValue(linha->value(QStringLiteral("Unid.")).toString());
  edtProduto->setText(producao::TextoCodigo(fDto->IdProduto.Value(), fDto->Nome.Value()));
  edtQuantidade->setFocus();
}

bool TfchProducaoLancamento::FormKeyDown(QKeyEvent *tecla, QWidget *foco)
{
  // Enter in the read-only product box opens the list. Returning true keeps the key from the base
  // class.
  if (foco == edtProduto && (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter)) {
    EscolherProduto();
    return true;
  }
  return TbaseFicha::FormKeyDown(tecla, foco);
}

void TfchProducaoLancamento::BtnOkClick()
{
  if (!fDto)
    return;
  // A box without a code converts to 0 and is refused here.
  if (ExtrairCodigo(edtProduto->text()).toLongLong() < 1) {
    Mensagem(QStringLiteral("Selecione um produto"), windowTitle(), MB_ICONERROR);
    edtProduto->setFocus();
    return;
  }
  Currency qtde;
  // Text that does not parse is refused just like 0 or -1.
  if (!Currency::TryParse(edtQuantidade->text(), qtde) || qtde <= Currency()) {
    Mensagem(QStringLiteral("A quantidade deve ser maior que zero"), windowTitle(), MB_ICONERROR);
    edtQuantidade->setFocus();
    return;
  }
  fDto->IdItem.SetValue(edtItem->text().toInt());
  fDto->Qtde.SetValue(qtde);
  fDto->IdEstoque.SetValue(cbEstoque->GetCode().toInt());
  // release empties fNovo as the list takes the line, so the line never has two owners.
  if (fNovo)
    fLista->Add(fNovo.release());
  close();
}
