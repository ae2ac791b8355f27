#include "printing/labels/EtiquetaDireta.h"

#include "printing/labels/LayoutsDireta.h"

#include "core/Clock.h"
#include "foundation/Configuracoes.h"
#include "core/Exceptions.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {
const QString kGrupoDireta = u"Etiqueta"_s;
}

TMedidasDireta EscalarMedidas(TMedidasDireta m, TEtqModelo linguagem, int tipo)
{
  switch (linguagem) {
  case etqPpla:
  case etqPplb: break;
  case etqZPLII:
    m.largura -= int(std::trunc(m.largura / 3.0));
    m.altura -= int(std::trunc(m.altura / 3.0));
    break;
  case etqEpl2:
  case etqNenhum:
    m.borda *= 10;
    m.mrgE *= 10;
    m.mrgS *= 10;
    m.largura *= 10;
    m.intervalo *= 10;
    if (linguagem == etqNenhum && (tipo == 2 || tipo == 3)) {
      m.altura *= 10;
      m.mrgS = m.altura - m.mrgS;
    }
    break;
  }
  return m;
}

TEtiquetaDireta::TEtiquetaDireta(const QSqlDatabase &conexao) : fConexao(conexao) {}

QVariant TEtiquetaDireta::Config(const QString &chave, const QVariant &padrao) const
{
  return GetConfig(kGrupoDireta, chave, padrao, fConexao);
}

bool TEtiquetaDireta::Inverter() const
{
  return Config(u"inverter"_s, false).toString().compare(u"True"_s, Qt::CaseInsensitive) == 0;
}

void TEtiquetaDireta::Desenhar(const TLayoutEtq &layout, const TEtiqueta &e, int hColuna, int hRotacao)
{
  TGeometriaEtq g;
  g.v0 = fM.mrgS;
  g.va = fM.altura - fM.mrgS;
  g.hColuna = hColuna;
  g.hAbsoluta = fM.largura - fM.borda;
  g.hRotacao = hRotacao;
  DesenharLayoutEtq(fACBrETQ, layout, e, fEmpresa, fTelefone, g);
}

void TEtiquetaDireta::Imprimir(int modelo, const std::vector<TEtiqueta> &linhas, const QString &empresa,
                               const QString &telefone)
{
  fEmpresa = empresa;
  fTelefone = telefone;
  // 1. The printer, from the settings.
  fACBrETQ.Desativar();
  fACBrETQ.SetPorta(Config(u"porta"_s, QString()).toString());
  fACBrETQ.SetModelo(TEtqModelo(std::clamp(modelo, 0, 4)));
  fACBrETQ.SetDPI(TEtqDPI(std::clamp(Config(u"dpi"_s, 0).toInt(), 0, 2)));
  fACBrETQ.SetTemperatura(Config(u"temperatura"_s, 10).toInt());
  fACBrETQ.SetBackFeed(TEtqBackFeed(std::clamp(Config(u"retorno"_s, u"0"_s).toInt(), 0, 2)));
  fACBrETQ.SetUnidade(etqMilimetros);
  fACBrETQ.SetLimparMemoria(true);
  fACBrETQ.SetVelocidade(-1);
  fACBrETQ.Ativar();
  // 2. The run's measures.
  const int avanco = Config(u"avanco"_s, 600).toInt();
  const int tipo = Config(u"tipo"_s, 1).toInt();
  const int colunas = Config(u"qtdeColunas"_s, 3).toInt();
  TMedidasDireta m;
  m.borda = Config(u"borda"_s, 4).toInt();
  m.intervalo = Config(u"intervalo"_s, 3).toInt();
  m.largura = Config(u"largura"_s, 30).toInt();
  m.altura = Config(u"altura"_s, 20).toInt();
  m.mrgS = Config(u"margemSuperior"_s, 1).toInt();
  m.mrgE = Config(u"margemEsquerda"_s, 1).toInt();
  // 3. The language the printer reports: here always the configured one (see README).
  const TEtqModelo linguagem = fACBrETQ.Modelo();
  fM = EscalarMedidas(m, linguagem, tipo);
  // The EPL2 measures and layouts are tenths of a millimetre (the scaling above multiplies by 10).
  fACBrETQ.SetUnidade(linguagem == etqEpl2 || linguagem == etqNenhum ? etqDecimoMilimetros : etqMilimetros);
  const TLayoutsDireta &l = LayoutsDireta(linguagem);
  const int h0 = fM.borda + fM.mrgE;
  const bool epl = linguagem == etqEpl2 || linguagem == etqNenhum;
  const bool zpl = linguagem == etqZPLII;
  auto col2 = [&](int c) { return h0 + fM.largura * (c - 1); };
  auto col3 = [&](int c) { return h0 + (epl ? fM.largura + fM.intervalo : fM.largura) * (c - 1); };
  // The clothing tags: their own horizontal positions.
  auto roupaNormal = [&](int c) { return zpl ? 0 : h0 + (fM.largura + fM.intervalo) * (c - 1); };
  auto roupaRotacao = [&](int c) {
    if (zpl)
      return fM.borda + (fM.mrgE + fM.largura) * (c - 1);
    return fM.borda + fM.largura * (4 - c) - fM.intervalo * (c - 1) - fM.mrgE * (4 - c);
  };
  // 4. The labels.
  int contador = 0;
  for (const TEtiqueta &e : linhas) {
    if (e.Qtde() <= 0)
      continue;
    for (int copia = 0; copia < e.Qtde(); ++copia) {
      if (colunas == 1) {
        if (tipo == 1)
          Desenhar(l.Simples, e, h0, 0);
        else if (tipo == 2)
          Desenhar(l.Roupa, e, h0, 0);
        else if (tipo == 4)
          Desenhar(l.FabricacaoSimples, e, h0, 0);
        fACBrETQ.Imprimir(1, avanco);
      } else if (colunas == 2) {
        ++contador;
        if (tipo == 1)
          Desenhar(l.Simples2Colunas, e, col2(contador), 0);
        if (contador % 2 == 0) {
          fACBrETQ.Imprimir(1, avanco);
          contador = 0;
        }
      } else if (colunas == 3) {
        ++contador;
        if (tipo == 1)
          Desenhar(l.Simples3Colunas, e, col3(contador), 0);
        else if (tipo == 2)
          Desenhar(Inverter() ? l.Roupa3ColunasInvertida : l.Roupa3Colunas, e, roupaNormal(contador),
                   roupaRotacao(contador));
        else if (tipo == 3)
          Desenhar(Inverter() ? l.FabricacaoRoupa3ColunasInvertida : l.FabricacaoRoupa3Colunas, e,
                   roupaNormal(contador), roupaRotacao(contador));
        else if (tipo == 4)
          Desenhar(l.FabricacaoSimples3Colunas, e, col3(contador), 0);
        if (contador % 3 == 0) {
          fACBrETQ.Imprimir(1, avanco);
          contador = 0;
        }
      }
    }
  }
  // 5. The last, incomplete row.
  if (colunas > 1 && contador != 0)
    fACBrETQ.Imprimir(1, avanco);
  // 6. The date of the last print.
  SetConfig(kGrupoDireta, u"UltimaAtualizacao"_s, vz::Today().toString(u"dd/MM/yyyy"_s), fConexao, true);
}
