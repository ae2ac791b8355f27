#include "foundation/Balanca.h"

#include "foundation/ConfigIni.h"
#include "core/Exceptions.h"
#include "core/Numeros.h"
#include "platform/devices/LeitorBalanca.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace vendas {

namespace {

constexpr int kTempoLeituraBalancaMs = 2000;

// Process-wide state of the reader, as the sale screens share it.
struct EstadoBalanca
{
  std::unique_ptr<TBalancaACBr> instancia;
  std::unique_ptr<balanca::TLeitorBalanca> leitor;
  Currency peso;
  QPointer<QObject> edit;
  QPointer<QObject> label;
  QPointer<QObject> layoutItem;
};

EstadoBalanca &Balanca()
{
  static EstadoBalanca e;
  return e;
}

} // namespace

void TBalancaACBr::Create() { throw Exception(u"Para obter um TBalancaACBr invoque o método GetIntance"_s); }

TBalancaACBr *TBalancaACBr::GetInstance(bool Limpar)
{
  try {
    EstadoBalanca &e = Balanca();
    if (!e.leitor)
      e.leitor = std::make_unique<balanca::TLeitorBalanca>();
    if (!e.instancia)
      e.instancia.reset(new TBalancaACBr());
    if (Limpar) {
      const TBalanca *cfg = TConfigIni::GetInstance()->Balanca();
      balanca::TParametrosBalanca p;
      p.Modelo = cfg->Modelo();
      p.Porta = cfg->Porta();
      p.Baud = cfg->Baud();
      p.Data = cfg->Data();
      p.Parity = cfg->Parity();
      p.Stop = cfg->Stop();
      p.HandShake = cfg->HandShake();
      e.leitor->Configurar(p);
      e.peso = Currency();
    }
    return e.instancia.get();
  } catch (const std::exception &ex) {
    throw Exception(u"TBalancaACBr.GetInstance: "_s + ExceptionMessage(ex));
  }
}

void TBalancaACBr::DeleteInstance() { Balanca().instancia.reset(); }

void TBalancaACBr::RedefinirParaTestes()
{
  EstadoBalanca &e = Balanca();
  e.instancia.reset();
  e.leitor.reset();
  e.peso = Currency();
  e.edit = nullptr;
  e.label = nullptr;
  e.layoutItem = nullptr;
}

balanca::TLeitorBalanca &TBalancaACBr::Leitor() { return *Balanca().leitor; }

void TBalancaACBr::Conectar()
{
  try {
    if (Leitor().Parametros().Modelo == balNenhum) {
      Balanca().peso = Currency();
      return;
    }
    Leitor().Ativar();
  } catch (const std::exception &ex) {
    throw Exception(u"TBalancaACBr.Conectar: "_s + ExceptionMessage(ex));
  }
}

void TBalancaACBr::Desconectar() { Leitor().Desativar(); }

void TBalancaACBr::LerPeso()
{
  try {
    if (Leitor().Parametros().Modelo == balNenhum)
      return;
    AoLerPeso(Leitor().Ler(kTempoLeituraBalancaMs));
  } catch (const std::exception &ex) {
    throw Exception(u"TBalancaACBr.LerPeso: "_s + ExceptionMessage(ex));
  }
}

Currency TBalancaACBr::GetPeso() const { return Balanca().peso; }

TTipoSituacao TBalancaACBr::GetSituacao() const
{
  const EstadoBalanca &e = Balanca();
  if (!e.leitor || e.leitor->Parametros().Modelo == balNenhum)
    return tsNaoConfigurado;
  if (e.peso > Currency())
    return tsOk;
  switch (e.peso.Raw() / Currency::Scale) {
  case 0:
    return tsSemProduto;
  case -1:
    return tsPesoInstavel;
  case -2:
    return tsPesoNegativo;
  case -10:
    return tsSobrePeso;
  default:
    return tsSemComunicacao;
  }
}

QString TBalancaACBr::GetMensagem() const
{
  switch (GetSituacao()) {
  case tsNaoConfigurado: return u"Balança não configurada."_s;
  case tsOk: return u"Leitura Ok."_s;
  case tsSemProduto: return u"Coloque o produto sobre a Balança."_s;
  case tsPesoInstavel: return u"Peso Instável."_s;
  case tsPesoNegativo: return u"Peso Negativo."_s;
  case tsSobrePeso: return u"Sobrepeso."_s;
  case tsSemComunicacao: return u"Sem comunicação com a Balança."_s;
  }
  return {};
}

void TBalancaACBr::SetEdit(QObject *Value) { Balanca().edit = Value; }

void TBalancaACBr::SetLabel(QObject *Value, QObject *LayoutItem)
{
  Balanca().label = Value;
  Balanca().layoutItem = LayoutItem;
}

void TBalancaACBr::AoLerPeso(double peso)
{
  EstadoBalanca &e = Balanca();
  e.peso = Currency::FromDouble(peso);
  const TTipoSituacao s = GetSituacao();
  if (e.edit)
    e.edit->setProperty("text", s == tsOk ? ValorTexto(e.peso) : u"0"_s);
  if (e.label) {
    if (e.layoutItem)
      e.layoutItem->setProperty("visible", s != tsOk);
    e.label->setProperty("visible", s != tsOk);
    e.label->setProperty("text", GetMensagem());
  }
}

} // namespace vendas
