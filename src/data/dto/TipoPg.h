#pragma once
// Payment types (table `tipo_pg`): the code the operator picks when a sale or an account is paid,
// with the NFC-e payment kind under which it goes into fiscal documents.
#include "data/Campos.h"
#include "data/Dto.h"
#include "data/ObjListDto.h"

#include <QObject>
#include <QString>

namespace DtoTipoPg {
Q_NAMESPACE

// The NFC-e payment kind: the ordinal is the two-digit `tPag` code of the NF-e/NFC-e layout;
// the codes the layout leaves unused carry filler names.
enum class TTipoNFCe {
  Sem, Dinheiro, Cheque, CartaoCredito, CartaoDebito, CreditoLoja, null_06, null_07, null_08,
  null_09, ValeAlimentacao, ValeRefeicao, ValePresente, ValeCombustivel, null_14, BoletoBancario,
  DepositoBancario, PagamentoInstantaneo, TransferenciaBancaria, ProgramadeFidelidade, null_20,
  null_21, null_22, null_23, null_24, null_25, null_26, null_27, null_28, null_29, null_30,
  null_31, null_32, null_33, null_34, null_35, null_36, null_37, null_38, null_39, null_40,
  null_41, null_42, null_43, null_44, null_45, null_46, null_47, null_48, null_49, null_50,
  null_51, null_52, null_53, null_54, null_55, null_56, null_57, null_58, null_59, null_60,
  null_61, null_62, null_63, null_64, null_65, null_66, null_67, null_68, null_69, null_70,
  null_71, null_72, null_73, null_74, null_75, null_76, null_77, null_78, null_79, null_80,
  null_81, null_82, null_83, null_84, null_85, null_86, null_87, null_88, null_89, SemPagamento,
  null_91, null_92, null_93, null_94, null_95, null_96, null_97, null_98, Outros
};
Q_ENUM_NS(TTipoNFCe)

} // namespace DtoTipoPg
using DtoTipoPg::TTipoNFCe;

class TTipoPgDto : public TDto
{
public:
  QString GetTableName() const override;

  TStringField CodTipoPg{this, "codTipoPg", "", TKeyField::PrimaryKey};
  TStringField Descricao{this, "descricao"};
  TBooleanField Parcelado{this, "parcelado"};
  TEnumField<TTipoNFCe> TPag{this, "tPag"};
};

class TListaTipoPg : public TObjLstDto<TTipoPgDto>
{
public:
  using TObjLstDto::TObjLstDto;
  using TObjLstDto::Find;

  // The first payment type whose code equals CodTipoPg exactly (letter case counts); nullptr when
  // none does. The object stays the list's.
  TTipoPgDto *Find(const QString &CodTipoPg) const;
};
