#pragma once
// Business object of the accounts payable and receivable (table `contas`): the generic one with
// the person's name joined in, the remainders linked to an account and the selects the finance
// screens use.
#include "data/Blo.h"
#include "data/dto/Contas.h"

#include <QStringList>
#include <cstdint>
#include <memory>

class TContaBlo : public TBLO<TContaDto>
{
public:
  using TBLO::TBLO;

  // The generic select with "  p.razaoSocial," as its second line and the person joined in.
  QStringList GetDefaultSelect() const override;

  // Paid (or open) accounts linked to the current object's account: those whose history holds
  // its whole remainder marker, "RST:" + id + " ", ordered by `idConta`. When the account has a
  // known origin, only accounts of that origin are searched: every remainder copies it.
  TReturnObjLstDto<TContaDto> GetContasVinculasBaixadas();
  TReturnObjLstDto<TContaDto> GetContasVinculasEmAberto();
  // Open receivables of the person, by due date.
  TReturnObjLstDto<TContaDto> GetDebitosEmAberto(int32_t idPessoa);
  // Exactly one row, else "A quantidade de registros de contas encontrada diverge de um.".
  TReturnCustom<std::shared_ptr<TContaDto>> SelectById(int64_t idConta);
  TReturnObjLstDto<TContaDto> SelectByOrigem(const QString &aOrigem, int64_t idOrigem);

  // The condition (without WHERE) of the accounts of that status (empty: any) linked to an account of that
  // id and origin; the statements above and the reversal share it.
  static QString CondicaoVinculadas(const QString &status, int64_t idConta, const QString &tpOrigem,
                                    int64_t idOrigem, QVariantList &valores);

  // The statements of the selects above.
  TComandoSql LinhasVinculadas(const QString &status) const;
  TComandoSql LinhasDebitosEmAberto(int32_t idPessoa) const;
  TComandoSql LinhasSelectById(int64_t idConta) const;
  TComandoSql LinhasSelectByOrigem(const QString &aOrigem, int64_t idOrigem) const;
};
