#pragma once
// A scripted operator for the cash register's screens: the count, the forced withdrawal and the
// preview run the functions a test gives, and record what they were shown.
#include "payments/ControleCaixa.h"
#include "payments/cash/BatimentoCaixaModelo.h"

#include <QStringList>
#include <functional>

class TelasCaixaRoteiro final : public ITelasCaixa
{
public:
  std::function<bool(TBatimentoCaixaModelo &)> batimento = [](TBatimentoCaixaModelo &) { return false; };
  std::function<int(Currency)> sangria = [](Currency) { return 2; };
  QStringList visualizadas;
  int contagens = 0, sangrias = 0;

  bool Batimento(TBatimentoCaixaModelo &modelo) override
  {
    ++contagens;
    return batimento(modelo);
  }
  int SangriaFechamento(Currency ValorTotal) override
  {
    ++sangrias;
    return sangria(ValorTotal);
  }
  void VisualizarCaixa(const QStringList &linhas) override { visualizadas = linhas; }

  // Installs a fresh one and returns it; the cash register owns it until Desinstalar.
  static TelasCaixaRoteiro &Instalar()
  {
    auto *t = new TelasCaixaRoteiro;
    InstalarTelasCaixa(std::unique_ptr<ITelasCaixa>(t));
    return *t;
  }
  static void Desinstalar() { InstalarTelasCaixa(nullptr); }
};
