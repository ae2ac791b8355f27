/*
 * Edits one production entry together with its lines. Execute must run first: it stores the
 * caller's list, fills the header fields from the entry and loads the lines into the grid. The
 * line buttons then work on that shared line list, passing it to a separate item form. OK reads
 * the header back from the widgets, validates it and saves header and lines together. A new entry
 * belongs to this form until the save succeeds and only then joins the caller's list.
 */
#include "movements/screens/UfmdProducaoLancamento.h"

#include "core/Clock.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/ItensCodigo.h"
#include "data/blo/Itens.h"
#include "foundation/DM1.h"
#include "foundation/OperadorLogado.h"
#include "movements/ProducaoLancamento.h"
#include "movements/screens/ApoioTelasProducao.h"
#include "movements/screens/UfchProducaoLancamento.h"
#include "platform/db/Transacao.h"
#include "platform/ui/ComboBoxEx2.h"
#include "platform/ui/DateEditEx.h"
#include "platform/ui/EditEx.h"


TfmdProducaoLancamento::TfmdProducaoLancamento(QWidget *parent) : TbaseMestreDetalhe(parent)
{
  setWindowTitle(QStringLiteral("Ficha de Lançamento de Produção"));
  edtData = new TDateEditEx(lgCabecalho);
  edtData->setObjectName(QStringLiteral("edtData"));
  edtResponsavel = new TButtonEditEx(lgCabecalho);
  edtResponsavel->setObjectName(QStringLiteral("edtResponsavel"));
  // The text is set by code alone, through Execute or the operator picker, because BtnOkClick
  // later extracts the operator's id from it. Free typing could break that format.
  edtResponsavel->SetReadOnlyEx(true);
  cbSituacao = new TComboBoxEx2(lgCabecalho);
  cbSituacao->setObjectName(QStringLiteral("cbSituacao"));
  cbSituacao->SetItems(producao::ItensSituacao());
  lytCabecalho->addRow(QStringLiteral("Data"), edtData);
  lytCabecalho->addRow(QStringLiteral("Responsavel"), edtResponsavel);
  lytCabecalho->addRow(QStringLiteral("Situação"), cbSituacao);
  connect(edtResponsavel, &TButtonEditEx::ButtonClick, this, [this] {
    Proteger([this] {
      // The enabled state is tested here as well, so a locked entry cannot have its operator
      // changed even if the click signal still arrives.
      if (edtResponsavel->isEnabled())
        EscolherResponsavel();
    });
  });
  BtnAdd->SetOnClick([this] { BtnAddClick(); });
  BtnEdit->SetOnClick([this] { BtnEditClick(); });
  BtnDelete->SetOnClick([this] { BtnDeleteClick(); });
  BtnOk->SetOnClick([this] { BtnOkClick(); });
  BtnPrint->hide();
  BtnLocalizar->hide();
}

TfmdProducaoLancamento::~TfmdProducaoLancamento() = default;

void TfmdProducaoLancamento::Execute(std::shared_ptr<TObjLstDto<TMovimentacaoDto>> aLista, TMovimentacaoDto *aDto)
{
  producao::ExigirListaEDto(aLista, aDto);
  fLista = std::move(aLista);
  // An entry missing from the list is new and becomes owned by fNovo, so closing without saving
  // frees it. One already in the list stays out of fNovo, which avoids a second owner. Calling
  // Execute again also deletes a new entry left unsaved from the previous call.
  fNovo.reset(fLista->Contains(aDto) ? nullptr : aDto);
  fDto = aDto;
  // Only a new entry gets today's date and the logged-in operator. An existing one keeps what was
  // stored.
  if (fDto->State() == TState::New) {
    fDto->DtMovimentacao.SetValue(vz::Today());
    fDto->IdOperador.SetValue(IdOperadorLogado.toInt());
    fDto->NomeOperador.SetValue(NomeOperadorLogado);
  }
  // An entry without a positive id has no number yet, so the field stays blank rather than showing
  // 0.
  edtNumReg->setText(fDto->IdMovimentacao.Value() > 0 ? QString::number(fDto->IdMovimentacao.Value()) : QString());
  // The editor takes a date and time, so the date goes in as the start of its day. BtnOkClick
  // drops the time again with date().
  edtData->SetDate(fDto->DtMovimentacao.Value().startOfDay());
  edtResponsavel->setText(producao::TextoCodigo(fDto->IdOperador.Value(), fDto->NomeOperador.Value()));
  cbSituacao->SetIndexByCode(fDto->StMov.Value(), 0);

  TItensBlo blo(TConnectionFactory::GetInstance());
  blo.SetCreateDataSet(true);
  const TReturnObjLstDto<TItensDto> r = blo.SelectByMovimentacao(fDto->IdMovimentacao.Value());
  EncerrarLeitura(blo.Conector());
  // When the query returns no list, an empty one takes its place. The grid then has a data source
  // and the buttons, which all test fItens, keep working.
  fItens = r.Value ? r.Value : std::make_shared<TObjLstDto<TItensDto>>(true, true);
  cxGrid1->SetDataSet(fItens->DataSource());
  if (r.HasError)
    Mensagem(r.Mensage, windowTitle(), MB_ICONERROR);
  // Editing is tied to the stored situation, not to the combo's current choice, so picking another
  // situation changes no lock until the form is executed again. BtnEdit stays enabled because the
  // item form receives the same condition and can be opened on a locked entry too.
  const bool montando = fDto->StMov.Value() == u"M";
  edtData->setEnabled(montando);
  edtResponsavel->setEnabled(montando);
  BtnAdd->setEnabled(montando);
  BtnDelete->setEnabled(montando);
}

void TfmdProducaoLancamento::EscolherResponsavel()
{
  const auto linha = producao::EscolherNaLista(this, QStringLiteral("Lista Auxiliar de Operadores"), producao::SqlResponsaveis());
  // A cancelled choice yields no row and leaves the previous operator in place. A chosen one is
  // written in the same code-and-name format that Execute uses, which BtnOkClick takes apart
  // again.
  if (linha)
    edtResponsavel->setText(producao::TextoCodigo(linha->value(QStringLiteral("ID")).toLongLong(),
                                                  linha->value(QStringLiteral("Operador")).toString()));
}

void TfmdProducaoLancamento::AbrirItem(TItensDto *aItem)
{
  TMDI *mdi = MDI();
  if (!mdi || !fItens)
    return;
  auto *f = qobject_cast<TfchProducaoLancamento *>(mdi->CriaForm<TfchProducaoLancamento>());
  if (f)
    f->Execute(fItens, aItem, fDto && fDto->StMov.Value() == u"M");
}

void TfmdProducaoLancamento::BtnAddClick()
{
  if (!BtnAdd->isEnabled() || !fItens)
    return;
  AbrirItem(new TItensDto());
}

void TfmdProducaoLancamento::BtnEditClick()
{
  if (!fItens || fItens->IsEmpty())
    return;
  if (TItensDto *i = fItens->GetObject())
    AbrirItem(i);
}

void TfmdProducaoLancamento::BtnDeleteClick()
{
  if (!BtnDelete->isEnabled() || !fItens || fItens->IsEmpty())
    return;
  TItensDto *item = fItens->GetObject();
  if (!item)
    return;
  // The question comes before any database work, so answering No leaves both the row and the list
  // as they were.
  if (Mensagem(QStringLiteral("Deseja apagar o registro atual?"), windowTitle(), MB_YESNO | MB_ICONQUESTION) == IDNO)
    return;
  // A line never saved has no row to delete.
  if (item->State() != TState::New && item->State() != TState::Insert) {
    const QSqlDatabase conexao = TConnectionFactory::GetInstance();
    const QString falha = producao::Apagar(conexao, [&] {
      TItensBlo blo(conexao);
      blo.SetDto(item);
      return blo.Delete();
    });
    if (!falha.isEmpty()) {
      // Returning here keeps the line in the list, so the grid still shows a row that the database
      // still has.
      Mensagem(falha, windowTitle(), MB_ICONERROR);
      return;
    }
  }
  fItens->Remove(item);
}

void TfmdProducaoLancamento::BtnOkClick()
{
  if (!BtnOk->isEnabled() || !fDto || !fItens)
    return;
  const QDate data = edtData->Date().date();
  // Text without a usable code converts to 0, and that 0 goes to Validar together with the date
  // and the line count.
  const qint64 idResponsavel = ExtrairCodigo(edtResponsavel->text()).toLongLong();
  const producao::TFalhaProducao v = producao::Validar(data, int(idResponsavel), fItens->Count(), vz::Today());
  if (!v.Ok()) {
    Mensagem(v.Mensagem, windowTitle(), MB_ICONERROR);
    // Each failure names the control that can correct it, so focus lands there. Having no lines,
    // for instance, can point to the add button.
    switch (v.Foco) {
    case producao::TFocoProducao::Data: edtData->setFocus(); break;
    case producao::TFocoProducao::Responsavel: edtResponsavel->setFocus(); break;
    case producao::TFocoProducao::Adicionar: BtnAdd->setFocus(); break;
    case producao::TFocoProducao::Nenhum: break;
    }
    return;
  }
  // The edited values travel in a separate structure, so this method does not touch fDto before
  // calling Salvar.
  producao::TCabecalhoProducao c;
  c.Situacao = cbSituacao->GetCode().toString();
  c.Data = data;
  c.IdOperador = int(idResponsavel);
  c.NomeOperador = GetTextoItem(edtResponsavel->text(), 0);
  const QString falha = producao::Salvar(TConnectionFactory::GetInstance(), *fDto, c, *fItens);
  if (!falha.isEmpty()) {
    Mensagem(falha, windowTitle(), MB_ICONERROR);
    return;
  }
  // Only a new entry is still held here. release() gives the pointer up without deleting it, so
  // the list takes over and this form's destructor will not free it. An existing entry is already
  // in the list and must not be added twice.
  if (fNovo)
    fLista->Add(fNovo.release());
  close();
}
