#include "qmc/PizzaQmc.h"

#include "core/Calculo.h"
#include "foundation/Configuracoes.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/Numeros.h"

using namespace Qt::StringLiterals;

namespace pizzaqmc {

bool PrecoPeloMaiorSabor(const QSqlDatabase &conexao)
{
  return GetConfig(u"VRZM"_s, u"PRECOPIZZA"_s, u"0"_s, conexao).toString().trimmed() == u"0"_s;
}

Currency ValorFatia(const TListaSaboresDto &sabores, int32_t fatiasTamanho, bool maiorSabor)
{
  Currency d;
  for (const auto &s : sabores) {
    if (s->QtdeFatias() <= 0)
      continue;
    if (maiorSabor) {
      if (s->Valor() > d)
        d = s->Valor();
    } else if (fatiasTamanho > 0) {
      // Each term on its own, so the sum is what the slices of each flavour cost.
      const Currency termo = Currency::FromInt(s->QtdeFatias()) / int64_t(fatiasTamanho) * s->Valor();
      d += termo.Arredondado(3);
    }
  }
  return d;
}

QString TituloSabores(int32_t fatias)
{
  return u"SABORES ("_s + QString::number(fatias) + (fatias == 1 ? u" Fatia)"_s : u" Fatias)"_s);
}

TDistribuicaoSabores::TDistribuicaoSabores(const uDtoTamanho::TTamanhoDto &tamanho,
                                           std::unique_ptr<TListaSaboresDto> sabores, bool maiorSabor,
                                           const QString &titulo)
    : fTamanho(tamanho), fSabores(std::move(sabores)), bMaiorSabor(maiorSabor), fTitulo(titulo)
{
  if (fTamanho.ID() <= 0)
    throw EParamError(u"A ID do tamanho deve ser maior que ZERO."_s);
  if (!fSabores)
    fSabores = std::make_unique<TListaSaboresDto>();
  for (const auto &s : *fSabores)
    s->SetQtdeFatias(0);
}

int32_t TDistribuicaoSabores::TotalFatias() const
{
  int32_t soma = 0;
  for (const auto &s : *fSabores)
    soma += s->QtdeFatias();
  return soma;
}

bool TDistribuicaoSabores::DefinirFatias(int indice, int32_t fatias)
{
  TSaborDto *sabor = fSabores->GetObject(indice);
  sabor->SetQtdeFatias(qMax(0, fatias));
  int32_t soma = 0;
  int32_t contagem = 0;
  for (const auto &s : *fSabores) {
    soma += s->QtdeFatias();
    if (s->QtdeFatias() > 0)
      ++contagem;
  }
  QString recusa;
  if (soma > fTamanho.QtdeFatias())
    recusa = u"A quantidade de fatias excedeu o limite de "_s + QString::number(fTamanho.QtdeFatias());
  else if (contagem > fTamanho.QtdeSabores())
    recusa = u"A quantidade de sabores excedeu o limite de "_s + QString::number(fTamanho.QtdeSabores());
  if (!recusa.isEmpty()) {
    sabor->SetQtdeFatias(0);
    Mensagem(recusa, fTitulo, MB_ICONINFORMATION);
    Recalcular();
    return false;
  }
  Recalcular();
  return true;
}

void TDistribuicaoSabores::Recalcular()
{
  QString r = u"SABOR   FATIAS\n"_s;
  for (const auto &s : *fSabores)
    if (s->QtdeFatias() > 0)
      r += s->Nome() + u"   "_s + QString::number(s->QtdeFatias()).rightJustified(4) + u"  \n"_s;
  const Currency d = ValorFatia(*fSabores, fTamanho.QtdeFatias(), bMaiorSabor);
  fValorPizza = d * int64_t(fTamanho.QtdeFatias());
  r += u"TOTAL:   "_s + FormatarValor(fValorPizza, ffCurrency, 2);
  fResumo = r;
}

std::unique_ptr<TListaSaboresDto> TDistribuicaoSabores::Confirmar()
{
  const Currency d = ValorFatia(*fSabores, fTamanho.QtdeFatias(), bMaiorSabor);
  const int32_t total = TotalFatias();
  if (total == 0) {
    Mensagem(u"Selecione no mínimo um sabor de pizza."_s, fTitulo, MB_ICONINFORMATION);
    return nullptr;
  }
  if (total != fTamanho.QtdeFatias()) {
    Mensagem(u"Ainda falta informar "_s + QString::number(fTamanho.QtdeFatias() - total) + u" fatia(s)."_s, fTitulo,
             MB_ICONINFORMATION);
    return nullptr;
  }
  auto escolhidos = std::make_unique<TListaSaboresDto>();
  for (const auto &s : *fSabores)
    if (s->QtdeFatias() > 0) {
      auto copia = s->Clone();
      copia->SetValor(d);
      escolhidos->Add(std::shared_ptr<TSaborDto>(std::move(copia)));
    }
  fValorPizza = d * int64_t(fTamanho.QtdeFatias());
  return escolhidos;
}

} // namespace pizzaqmc
