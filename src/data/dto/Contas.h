/*
 * Maps the row of an account to typed fields and holds no logic of its own. Each field is built
 * with the object it belongs to and its column name, some also with a caption, a key kind or a
 * number of decimals. The column names are plain text, so renaming a column in the database means
 * changing it here too.
 */
#pragma once
// Data object of table `contas`: one account payable or receivable, with its settlement, reversal
// and card-payment data. `razaoSocial` is not a column of the table: the select that reads these
// objects joins it in from the person's row.
#include "data/Campos.h"
#include "data/Dto.h"

class TContaDto : public TDto
{
public:
  QString GetTableName() const override { return QStringLiteral("contas"); }

  // The key is numbered by the database on insert.
  TInt64Field IdConta{this, "idConta", "ID", TKeyField::AutoInc};
  TStringField TpOrigem{this, "tpOrigem"};
  TStringField Tipo{this, "tipo"};
  TStringField Status{this, "status"};
  // 64 bits wide like idConta, so it can hold numbers above 2,147,483,647, unlike the 32-bit
  // idPessoa.
  TInt64Field IdOrigem{this, "idOrigem"};
  TIntegerField IdPessoa{this, "idPessoa"};
  // Marked as a foreign field because the table has no such column; the value exists only when the
  // select joins it in.
  TStringField RazaoSocial{this, "razaoSocial", "", TKeyField::ForeignField};
  TIntegerField Parcela{this, "parcela", "Parcela"};
  TIntegerField QtdeParcelas{this, "qtdeParcelas", "Q. Parcelas"};
  TStringField Historico{this, "historico", "Historico"};
  TStringField CodContasCaixa{this, "codContasCaixa"};
  TIntegerField CaixaLancamento{this, "caixaLancamento"};
  TIntegerField IdCaixa{this, "idCaixa"};
  TDateTimeField DtLancamento{this, "dtLancamento"};
  // A date without a time of day, while the entry, settlement and reversal moments carry one.
  TDateField DtVencimento{this, "dtVencimento"};
  // Amounts in this object are kept with two decimals.
  TCurrencyField Valor{this, "valor", "Valor", 2};
  TCurrencyField ValDesconto{this, "valDesconto", "", 2};
  TCurrencyField ValMulta{this, "valMulta", "", 2};
  TCurrencyField ValJuros{this, "valJuros", "", 2};
  TCurrencyField ValTaxa{this, "valTaxa", "", 2};
  // The settlement has columns of its own, so recording it need not touch valor or dtLancamento.
  TIntegerField CaixaBaixa{this, "caixaBaixa"};
  TDateTimeField DtBaixa{this, "dtBaixa"};
  TStringField CodTipoPg{this, "codTipoPg"};
  TCurrencyField ValBaixa{this, "valBaixa", "", 2};
  // The reversal likewise sits beside the settlement data instead of replacing them.
  TStringField MotivoExtorno{this, "motivoExtorno"};
  TIntegerField CaixaExtorno{this, "caixaExtorno"};
  TDateTimeField DtExtorno{this, "dtExtorno"};
  TIntegerField IdCentroCusto{this, "idCentroCusto"};
  TIntegerField TipoIntegracao{this, "tipoIntegracao"};
  TStringField NumeroControle{this, "numeroControle"};
  // The column name starts with a lower-case letter, unlike the member's name.
  TStringField CNPJRedeAdquirente{this, "cNPJRedeAdquirente"};
  TIntegerField CodigoBandeira{this, "codigoBandeira"};
  TStringField NumeroAutorizacaoRede{this, "numeroAutorizacaoRede"};
  TStringField IdFila{this, "idFila"};
  TStringField BinCartao{this, "binCartao"};
  TStringField DonoCartao{this, "donoCartao"};
  // Held as text, not as a date field, so no date conversion applies to it.
  TStringField DataExpiracao{this, "dataExpiracao"};
  TStringField InstituicaoFinanceira{this, "instituicaoFinanceira"};
  // Text keeps leading zeros: "0042" would shrink to 42 in a number field.
  TStringField UltimosQuatroDigitos{this, "ultimosQuatroDigitos"};
  TIntegerField IdBancoBoleto{this, "idBancoBoleto"};
  TBooleanField EnvioEMail{this, "envioEMail"};
  // Stored apart from codTipoPg; setting one does not change the other.
  TStringField CodTipoPgLanc{this, "codTipoPgLanc"};
};
