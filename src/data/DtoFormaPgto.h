#pragma once
// The payment lines of a sale: which payment type, which kind of line (entry, credit or
// instalment), the amount, its dates, and the card, POS and PIX data the payment dialog gathers.
// A list of lines does not own them: whoever creates a line keeps it (TLinhasFormaPgto is such a
// keeper), and the list only refers to it.
#include "data/Propriedade.h"
#include "data/dto/TipoPg.h"
#include "core/Currency.h"
#include "core/Datas.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>
#include <vector>

namespace vendas {

// Kind of a payment line.
enum class TTipoFormaPgto { Sem, Entrada, Credito, Parcela };

class TFormaPgtoDto
{
public:
  // A cleared line.
  TFormaPgtoDto();
  virtual ~TFormaPgtoDto() = default;
  TFormaPgtoDto(const TFormaPgtoDto &) = delete;
  TFormaPgtoDto &operator=(const TFormaPgtoDto &) = delete;

  // Texts empty, flags false (RatearComissao true), amounts and numbers 0, the three dates day 0
  // written without their checks, Tipo Sem.
  void Clear();
  // A new line with every field copied; the copy is made in clone mode, so old dates pass, and
  // the mode is off again when Clone returns, also when the copy fails.
  std::unique_ptr<TFormaPgtoDto> Clone() const;

  // The date setters refuse (EParamError) a day before the same day 120 months back from today,
  // unless in clone mode, and keep the old value. The due date is checked only on an instalment
  // line: set Tipo first.
  const QDateTime &Lancamento() const { return fLancamento; }
  void SetLancamento(const QDateTime &v);
  const QDate &Pagamento() const { return fPagamento; }
  void SetPagamento(const QDate &v);
  const QDate &Vencimento() const { return fVencimento; }
  void SetVencimento(const QDate &v);

  // NFC-e payment kind (the `tPag` code).
  TTipoNFCe TipoNFCe() const { return fTipoNFCe; }
  void SetTipoNFCe(TTipoNFCe v) { fTipoNFCe = v; }

  VZ_PROPRIEDADE(QString, CodTipoPgLanc, {})
  VZ_PROPRIEDADE(QString, CodTipoPg, {})
  VZ_PROPRIEDADE(QString, Descricao, {})
  VZ_PROPRIEDADE(bool, Parcelado, false)
  VZ_PROPRIEDADE(Currency, Comissao, {})
  VZ_PROPRIEDADE(Currency, ComissaoGerente, {})
  VZ_PROPRIEDADE(TTipoFormaPgto, Tipo, TTipoFormaPgto::Sem)
  VZ_PROPRIEDADE(Currency, Valor, {})
  VZ_PROPRIEDADE(bool, TEF, false)
  VZ_PROPRIEDADE(bool, PIX, false)
  VZ_PROPRIEDADE(QString, TipoPix, {})
  VZ_PROPRIEDADE(QString, ChavePix, {})
  VZ_PROPRIEDADE(int32_t, QtdeParcelas, 0)
  // Spelled so.
  VZ_PROPRIEDADE(bool, TrasacaoEfetuada, false)
  VZ_PROPRIEDADE(QString, NumeroAutorizacaoRede, {})
  VZ_PROPRIEDADE(QString, CNPJRedeAdquirente, {})
  VZ_PROPRIEDADE(QString, NumeroControle, {})
  VZ_PROPRIEDADE(int32_t, TipoIntegracao, 0)
  VZ_PROPRIEDADE(int32_t, IdMaquineta, 0)
  VZ_PROPRIEDADE(int32_t, IdBandeira, 0)
  VZ_PROPRIEDADE(QString, BinCartao, {})
  VZ_PROPRIEDADE(QString, IdPagamento, {})
  VZ_PROPRIEDADE(QString, InstituicaoFinanceira, {})
  VZ_PROPRIEDADE(QString, DonoCartao, {})
  VZ_PROPRIEDADE(QString, DataExpiracao, {})
  VZ_PROPRIEDADE(QString, UltimosQuatroDigitos, {})
  VZ_PROPRIEDADE(bool, RatearComissao, true)
  VZ_PROPRIEDADE(bool, PosIntegrado, false)

public:
  bool CloneMode() const { return fCloneMode; }

private:
  // The day before which a posting, payment or due date is refused.
  static QDate LimiteDatas();

  TTipoNFCe fTipoNFCe = TTipoNFCe::Sem;
  bool fCloneMode = false;
  QDateTime fLancamento = DataHoraZero();
  QDate fPagamento = DataZero();
  QDate fVencimento = DataZero();
};

// The ordered lines of a sale, referred to, not owned: removing or clearing frees nothing.
class TListaFormaPgto
{
public:
  // Appends and returns the new index.
  qsizetype Add(TFormaPgtoDto *Obj);
  // The first line whose code equals CodTipoPg exactly (letter case counts); nullptr when none.
  TFormaPgtoDto *Find(const QString &CodTipoPg) const;
  // True when Index is below the number of lines (callers pass non-negative indexes).
  bool FindIndex(qsizetype Index) const { return Index < fLinhas.size(); }

  qsizetype Count() const { return fLinhas.size(); }
  bool IsEmpty() const { return fLinhas.isEmpty(); }
  TFormaPgtoDto *GetObject(qsizetype Index) const { return fLinhas.at(Index); }
  qsizetype IndexOf(const TFormaPgtoDto *linha) const;
  void Delete(qsizetype Index) { fLinhas.removeAt(Index); }
  void Substituir(qsizetype Index, TFormaPgtoDto *Obj) { fLinhas[Index] = Obj; }
  void Clear() { fLinhas.clear(); }

  auto begin() const { return fLinhas.cbegin(); }
  auto end() const { return fLinhas.cend(); }

private:
  QList<TFormaPgtoDto *> fLinhas;
};

// Keeps payment lines alive for the lists that refer to them.
class TLinhasFormaPgto
{
public:
  // A new cleared line kept here.
  TFormaPgtoDto *Nova();
  TFormaPgtoDto *Adotar(std::unique_ptr<TFormaPgtoDto> linha);
  qsizetype Count() const { return qsizetype(fLinhas.size()); }
  void Clear() { fLinhas.clear(); }

private:
  std::vector<std::unique_ptr<TFormaPgtoDto>> fLinhas;
};

} // namespace vendas
