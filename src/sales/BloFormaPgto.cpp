/*
 * Reads the payment types and derives the NFC-e kind, the TEF flag and the PIX flag from the
 * single tPag column. The three derivations parse it through one helper, so they agree on what
 * counts as a number. GetListaFormaPgto collects the lines locally, then moves each into the
 * keeper and lists what the keeper returns.
 */
#include "sales/BloFormaPgto.h"

#include "data/Valores.h"

#include <QSqlQuery>

namespace vendas {

namespace {

// The code as a whole number; ok false when it is not one.
int NumeroTPagForma(const QVariant &tPag, bool &ok)
{
  // Blanks around the code are ignored: " 03 " gives 3, while "3a" or empty text gives 0 with ok
  // false.
  ok = false;
  if (tPag.isNull())
    return 0;
  return tPag.toString().trimmed().toInt(&ok);
}

} // namespace

TTipoNFCe TFormaPgtoBlo::TipoNFCeDoTPag(const QVariant &tPag)
{
  bool ok = false;
  const int n = NumeroTPagForma(tPag, ok);
  return ok ? TTipoNFCe(n) : TTipoNFCe::Dinheiro;
}

bool TFormaPgtoBlo::TEFDoTPag(const QVariant &tPag)
{
  // ok is not tested here: a value that is not a number reaches NaturezaPagamento as 0.
  bool ok = false;
  return NaturezaPagamento(NumeroTPagForma(tPag, ok)).Cartao != TCartaoPg::Nenhum;
}

bool TFormaPgtoBlo::PIXDoTPag(const QVariant &tPag)
{
  bool ok = false;
  return NaturezaPagamento(NumeroTPagForma(tPag, ok)).Pix;
}

std::unique_ptr<TListaFormaPgto> TFormaPgtoBlo::GetListaFormaPgto(TLinhasFormaPgto &dono)
{
  QSqlQuery q = movimentos::ExecutarSql(fConector, QStringLiteral("SELECT\n  codTipoPg,\n  descricao,\n  parcelado,\n"
                                                                  "  tPag,\n  tpPix,\n  chavePix\nFROM tipo_pg\n"
                                                                  "ORDER BY\n  codTipoPg"));
  // Read whole before any line is handed over: a failure leaves the keeper as it was.
  std::vector<std::unique_ptr<TFormaPgtoDto>> lidas;
  while (q.next()) {
    auto l = std::make_unique<TFormaPgtoDto>();
    l->SetCodTipoPgLanc(q.value(0).toString());
    l->SetCodTipoPg(q.value(0).toString());
    l->SetDescricao(q.value(1).toString());
    // Needs the exact text S; NULL or a lower-case s gives false.
    l->SetParcelado(q.value(2).toString() == u"S");
    l->SetTipoNFCe(TipoNFCeDoTPag(q.value(3)));
    l->SetTEF(TEFDoTPag(q.value(3)));
    l->SetPIX(PIXDoTPag(q.value(3)));
    l->SetTipoPix(q.value(4).toString());
    l->SetChavePix(q.value(5).toString());
    lidas.push_back(std::move(l));
  }
  auto lista = std::make_unique<TListaFormaPgto>();
  for (auto &l : lidas)
    lista->Add(dono.Adotar(std::move(l)));
  return lista;
}

} // namespace vendas
