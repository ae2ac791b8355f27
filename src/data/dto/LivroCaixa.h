#pragma once
// Data object of table `livro_caixa`: one cash-book entry.
#include "data/Campos.h"
#include "data/Dto.h"

// Direction of an entry and the code `tipo` stores for it.
enum class TTipoLivroCaixa { Credito, Debito };
inline constexpr const char *CodigosTipoLivroCaixa[] = {"C", "D"};
inline QString CodigoTipoLivroCaixa(TTipoLivroCaixa aTipo)
{
  return QString::fromLatin1(CodigosTipoLivroCaixa[static_cast<int>(aTipo)]);
}

class TLivroCaixaDto : public TDto
{
public:
  QString GetTableName() const override { return QStringLiteral("livro_caixa"); }

  TIntegerField IdLivroCaixa{this, "idLivroCaixa", "", TKeyField::AutoInc};
  // The moment the amount counts, and the moment the entry was made.
  TDateTimeField DtLancamento{this, "dtLancamento"};
  TDateTimeField DtCadastro{this, "dtCadastro"};
  // "C" money in, "D" money out (CodigoTipoLivroCaixa).
  TStringField Tipo{this, "tipo"};
  TCurrencyField Valor{this, "valor", "", 2};
  TStringField Historico{this, "historico"};
  TStringField CodContasCaixa{this, "codContasCaixa"};
  // The operator who made the entry.
  TIntegerField Caixa{this, "caixa"};
  TIntegerField IdCaixa{this, "idCaixa"};
  // The document that generated the entry (for example the account paid).
  TStringField DocGerador{this, "docGerador"};
  TStringField CodTipoPg{this, "codTipoPg"};
  // Meter reading (water, energy, kilometres) that some entries carry.
  TCurrencyField Leitura{this, "leitura", "", 3};
};
