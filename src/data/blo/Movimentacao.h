#pragma once
// The business object of the movements (`movimentacao`): the generic reads and writes plus the
// movement of a sale, the filtered list and the removal of a movement with its items. The
// production and processing screens create, read and delete movements through it.
#include "data/Blo.h"
#include "data/dto/Movimentacao.h"
#include "core/Datas.h"

#include <QDate>
#include <QStringList>
#include <cstdint>
#include <memory>

// The filter of Select. Every condition is always applied: no value leaves one out.
struct TFiltroMovimentacao
{
  QDate DtInicio = DataZero();
  QDate DtFim = DataZero();
  TFinNFe Finalidade = TFinNFe::Sem;
  DtoMovimentacao::TModoMov Modo = DtoMovimentacao::TModoMov::Sem;
  TSituacaoMov Situacao = TSituacaoMov::Montando;
  TTipoNota Tipo = TTipoNota::Sem;
};

class TMovimentacaoBlo : public TBLO<TMovimentacaoDto>
{
public:
  using TBLO::TBLO;

  // The generic select with the operator's id and name (`NomeOperador`) first, joined from the
  // operators; a movement without operator is still listed.
  QStringList GetDefaultSelect() const override;

  // Deletes the movement; its items go with it through their foreign key. Does not commit. A
  // movement that is no longer there (another station removed it) is an error.
  TReturnBoolean DeleteByMovimentacao(int64_t idMovimentacao);

  // The issued movement (`stMov` E) of a sale. Exactly one is required: none or several give
  // "A quantidade de registros de movimentacao encontrada diverge de um.". The caller owns the
  // object.
  TReturnCustom<std::shared_ptr<TMovimentacaoDto>> SelectByIdVenda(int64_t idVenda);

  // The movements of a period with the given purpose, mode, situation and kind of document.
  TReturnObjLstDto<TMovimentacaoDto> Select(const TFiltroMovimentacao &aFiltroMovimentacao);

  // The statements of the two selects above.
  TComandoSql LinhasSelectByIdVenda(int64_t idVenda) const;
  TComandoSql LinhasSelect(const TFiltroMovimentacao &aFiltroMovimentacao) const;
};
