#pragma once
// The instalments of a movement as the NF-e builder reads them from its accounts: one line per
// payment (NFC-e: per payment type and control number; NF-e: per account), adjusted to the note's
// total before they become duplicates and payments.
#include "core/Currency.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>

namespace emissaonfe {

class TConta
{
public:
  QDateTime DtVencimento() const { return fDtVencimento; }
  void SetDtVencimento(const QDateTime &v) { fDtVencimento = v; }
  Currency Valor() const { return fValor; }
  void SetValor(Currency v) { fValor = v; }
  Currency *ValorRef() { return &fValor; }
  bool AVista() const { return fAVista; }
  void SetAVista(bool v) { fAVista = v; }
  int TipoPagamento() const { return fTipoPagamento; }
  void SetTipoPagamento(int v) { fTipoPagamento = v; }
  int TipoIntegracao() const { return fTipoIntegracao; }
  void SetTipoIntegracao(int v) { fTipoIntegracao = v; }
  QString CNPJAdquirente() const { return fCNPJAdquirente; }
  void SetCNPJAdquirente(const QString &v) { fCNPJAdquirente = v; }
  int CodigoBandeira() const { return fCodigoBandeira; }
  void SetCodigoBandeira(int v) { fCodigoBandeira = v; }
  QString NumeroAutorizacao() const { return fNumeroAutorizacao; }
  void SetNumeroAutorizacao(const QString &v) { fNumeroAutorizacao = v; }
  // The instalments of the payment this line belongs to (one card transaction: its payment type
  // and control number).
  int Parcelas() const { return fParcelas; }
  void SetParcelas(int v) { fParcelas = v; }

private:
  QDateTime fDtVencimento;
  Currency fValor;
  bool fAVista = false;
  int fTipoPagamento = 0;
  int fTipoIntegracao = 0;
  QString fCNPJAdquirente;
  int fCodigoBandeira = 0;
  QString fNumeroAutorizacao;
  int fParcelas = 1;
};

class TLstContas
{
public:
  Currency TotalNota() const { return fTotalNota; }
  void SetTotalNota(Currency v) { fTotalNota = v; }
  Currency TotalDesconto() const { return fTotalDesconto; }
  void SetTotalDesconto(Currency v) { fTotalDesconto = v; }

  TConta *Add();
  int Count() const { return int(fContas.size()); }
  bool IsEmpty() const { return fContas.empty(); }
  TConta &operator[](int i) { return *fContas[i]; }
  const TConta &operator[](int i) const { return *fContas[i]; }

  Currency GetBrutoNota() const { return fTotalNota + fTotalDesconto; }
  Currency GetLiquidoNota() const { return fTotalNota; }
  Currency GetTotalConta() const;
  Currency GetAVistaConta() const;
  Currency GetAPrazoConta() const;
  // Spreads the difference to the note's total over the lines in proportion to their values (shares
  // of 2 decimals, the remainder to the first of the largest).
  void RatiarContas();

private:
  Currency fTotalNota, fTotalDesconto;
  std::vector<std::unique_ptr<TConta>> fContas;
};

} // namespace emissaonfe
