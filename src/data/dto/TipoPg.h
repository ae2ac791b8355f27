#pragma once
// Payment types (table `tipo_pg`): the code the operator picks when a sale or an account is paid,
// with the NFC-e payment kind under which it goes into fiscal documents.
#include "data/Campos.h"
#include "data/Dto.h"
#include "data/ObjListDto.h"

#include <QList>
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

// The card a kind is paid with: a card kind goes through TEF or a POS machine asking for that kind
// of transaction, takes the fee column of that name from its brand's fee row, its accounts are the
// ones the VFP-e validator is told about, and paid in one instalment it goes into an NF-e as paid
// at once (its open account is owed by the card company).
enum class TCartaoPg { Nenhum, Credito, Debito, Vale };

// How a paid-at-once line of a kind becomes accounts when the sale closes; an instalment line of a
// kind posted Nenhum is not posted either.
enum class TLancamentoPg {
  Nenhum,        // nothing is posted
  AVista,        // settled; open for an entry line without automatic settlement
  Aberto,        // one open account
  CartaoCredito, // the card company's instalments, the first due in a month
  UmaParcela     // one open instalment; settled in orders with automatic settlement
};

// What the system does with a payment of one kind: one row per kind that does anything.
struct TNaturezaPagamento
{
  TTipoNFCe Tipo;
  TCartaoPg Cartao;
  bool Pix;
  TLancamentoPg Lancamento;
  // The NF-e/NFC-e layout lists the code; any other code goes into a document as 99.
  bool NoLeiaute;
  // The NF-e/NFC-e card group (integration, acquirer, brand, authorisation) goes with the payment.
  bool GrupoCartaoNFe;
};

// 14 (trade bill) and 91 are codes of the layout that no payment kind of the system stands for.
inline constexpr TNaturezaPagamento kNaturezasPagamento[] = {
  // kind                           card                PIX    posting                      layout card group
  {TTipoNFCe::Dinheiro,              TCartaoPg::Nenhum,  false, TLancamentoPg::AVista,        true, false},
  {TTipoNFCe::Cheque,                TCartaoPg::Nenhum,  false, TLancamentoPg::Aberto,        true, false},
  {TTipoNFCe::CartaoCredito,         TCartaoPg::Credito, false, TLancamentoPg::CartaoCredito, true, true},
  {TTipoNFCe::CartaoDebito,          TCartaoPg::Debito,  false, TLancamentoPg::UmaParcela,    true, true},
  {TTipoNFCe::CreditoLoja,           TCartaoPg::Nenhum,  false, TLancamentoPg::UmaParcela,    true, false},
  {TTipoNFCe::ValeAlimentacao,       TCartaoPg::Vale,    false, TLancamentoPg::UmaParcela,    true, false},
  {TTipoNFCe::ValeRefeicao,          TCartaoPg::Vale,    false, TLancamentoPg::UmaParcela,    true, false},
  {TTipoNFCe::ValePresente,          TCartaoPg::Vale,    false, TLancamentoPg::UmaParcela,    true, false},
  {TTipoNFCe::ValeCombustivel,       TCartaoPg::Vale,    false, TLancamentoPg::UmaParcela,    true, false},
  {TTipoNFCe::null_14,               TCartaoPg::Nenhum,  false, TLancamentoPg::Nenhum,        true, false},
  {TTipoNFCe::BoletoBancario,        TCartaoPg::Nenhum,  false, TLancamentoPg::Aberto,        true, false},
  {TTipoNFCe::DepositoBancario,      TCartaoPg::Nenhum,  false, TLancamentoPg::Aberto,        true, false},
  {TTipoNFCe::PagamentoInstantaneo,  TCartaoPg::Nenhum,  true,  TLancamentoPg::AVista,        true, false},
  {TTipoNFCe::TransferenciaBancaria, TCartaoPg::Nenhum,  false, TLancamentoPg::AVista,        true, false},
  {TTipoNFCe::ProgramadeFidelidade,  TCartaoPg::Nenhum,  false, TLancamentoPg::UmaParcela,    true, false},
  {TTipoNFCe::SemPagamento,          TCartaoPg::Nenhum,  false, TLancamentoPg::AVista,        true, false},
  {TTipoNFCe::null_91,               TCartaoPg::Nenhum,  false, TLancamentoPg::Nenhum,        true, false},
  {TTipoNFCe::Outros,                TCartaoPg::Nenhum,  false, TLancamentoPg::AVista,        true, false},
};

// The row of a tPag code; a code without one (Sem, an unnamed code, a number outside 0 to 99) is
// no card, no PIX, posts nothing and is not in the layout.
inline constexpr TNaturezaPagamento kSemNatureza{TTipoNFCe::Sem, TCartaoPg::Nenhum, false, TLancamentoPg::Nenhum,
                                                 false, false};
constexpr const TNaturezaPagamento &NaturezaPagamento(int tPag)
{
  for (const TNaturezaPagamento &n : kNaturezasPagamento)
    if (int(n.Tipo) == tPag)
      return n;
  return kSemNatureza;
}
constexpr const TNaturezaPagamento &NaturezaPagamento(TTipoNFCe t) { return NaturezaPagamento(int(t)); }

// The codes of the card kinds, ascending.
QList<int> CodigosCartao();

} // namespace DtoTipoPg
using DtoTipoPg::NaturezaPagamento;
using DtoTipoPg::TCartaoPg;
using DtoTipoPg::TLancamentoPg;
using DtoTipoPg::TNaturezaPagamento;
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
