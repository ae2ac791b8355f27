#pragma once
// A scripted operator for the cash register's screens: the count, the forced withdrawal and the
// preview run the functions a test gives, and record what they were shown; the forms record that
// they were opened, the picker hands back what the test put in escolhido.
#include "payments/ControleCaixa.h"
#include "payments/cash/BatimentoCaixaModelo.h"

#include <QStringList>
#include <functional>
#include <optional>

class TelasCaixaRoteiro final : public ITelasCaixa
{
public:
  std::function<bool(TBatimentoCaixaModelo &)> batimento = [](TBatimentoCaixaModelo &) { return false; };
  std::function<int(Currency)> sangria = [](Currency) { return 2; };
  // The supply, withdrawal and expense forms and the closing report sent, as "Suprimento 1/2"
  // (box/operator), "Sangria 1/2", "Despesa 1/2", "Fechamento 1".
  QStringList formularios;
  std::optional<TSuprimentoSangriaEscolhido> escolhido;
  QStringList visualizadas;
  int contagens = 0, sangrias = 0, escolhas = 0;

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
  void Suprimento(int Caixa, int Operador) override { Formulario(u"Suprimento", Caixa, Operador); }
  void Sangria(int Caixa, int Operador) override { Formulario(u"Sangria", Caixa, Operador); }
  void Despesa(int Caixa, int Operador, const QString &) override { Formulario(u"Despesa", Caixa, Operador); }
  std::optional<TSuprimentoSangriaEscolhido> EscolherSuprimentoSangria(int) override
  {
    ++escolhas;
    return escolhido;
  }
  void EnviarFechamento(const QString &Caixa) override { formularios << QStringLiteral("Fechamento ") + Caixa; }

  // Installs a fresh one and returns it; the cash register owns it until Desinstalar.
  static TelasCaixaRoteiro &Instalar()
  {
    auto *t = new TelasCaixaRoteiro;
    InstalarTelasCaixa(std::unique_ptr<ITelasCaixa>(t));
    return *t;
  }
  static void Desinstalar() { InstalarTelasCaixa(nullptr); }

private:
  void Formulario(const char16_t *nome, int Caixa, int Operador)
  {
    formularios << QString::fromUtf16(nome) + u' ' + QString::number(Caixa) + u'/' + QString::number(Operador);
  }
};
