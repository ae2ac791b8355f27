#pragma once
// Data object of table `pontuacao_fidelidade`: one loyalty-points entry. A credit points to its
// sale and has no movement; a debit points to its movement and has no sale. `pontos` is always
// positive; the kind gives the sign.
#include "data/Campos.h"
#include "data/Dto.h"

namespace DtoPontuacao {
Q_NAMESPACE
// Kind of an entry; the column `tipo` stores the ordinal.
enum class TTipoPontucao { Sem, Credito, Debito };
Q_ENUM_NS(TTipoPontucao)
} // namespace DtoPontuacao

using DtoPontuacao::TTipoPontucao;

class TPontuacaoDto : public TDto
{
public:
  QString GetTableName() const override { return QStringLiteral("pontuacao_fidelidade"); }

  TInt64Field IdPontuacao{this, "idPontuacao", "Id Pontuação", TKeyField::AutoInc};
  TIntegerField IdCliente{this, "idCliente", "Id Cliente"};
  TDateField DtLancamento{this, "dtLancamento", "Dt. Lançamento"};
  TEnumField<TTipoPontucao> Tipo{this, "tipo", "Tipo"};
  TIntegerField Pontos{this, "pontos", "Pontos"};
  TInt64Field IdVenda{this, "idVenda", "Id Venda"};
  TInt64Field IdMovimentacao{this, "idMovimentacao", "Id Movimentação"};
};
