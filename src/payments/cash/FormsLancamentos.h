#pragma once
// The state and rules of the three posting screens (withdrawal, supply, expense): their pick
// lists, the balance offered, the checks of OK with their messages, the posting and the commit.
// The screens show these and hand their widgets' values over; tests drive them directly.
#include "core/Currency.h"

#include <QSqlDatabase>
#include <QStringList>

class TControleCaixa;

// Where a refused OK puts the focus.
enum class TFocoLancamento { Nenhum, Valor, Tipo, Descricao, Conta };

class TFormLancamentoBase
{
public:
  TFormLancamentoBase(TControleCaixa &controle, int caixaEstacao, int operadorLogado);
  virtual ~TFormLancamentoBase() = default;

  // Operators "[idOperador] nomeExibicao"; the logged-in one is OperadorSelecionado().
  const QStringList &Operadores() const { return fOperadores; }
  int OperadorSelecionado() const { return fOperadorSelecionado; }
  // Payment types "[codTipoPg] descricao" (the withdrawal's list starts with "- Todos").
  const QStringList &Tipos() const { return fTipos; }
  TFocoLancamento Foco() const { return fFoco; }

protected:
  void CarregarListas(bool comTodos);
  // The code and the name of an operator item, the code and description of a type item.
  static int CodigoOperador(const QString &item);
  static QString NomeItem(const QString &item);
  bool Recusar(const QString &texto, const QString &titulo, TFocoLancamento foco, int estilo);

  TControleCaixa &fControle;
  QSqlDatabase fCon;
  int fCaixaEstacao;
  int fOperadorLogado;
  QStringList fOperadores, fTipos;
  int fOperadorSelecionado = -1;
  TFocoLancamento fFoco = TFocoLancamento::Nenhum;
};

// "Sangria": a withdrawal from the station box to the central box.
class TSangriaForm : public TFormLancamentoBase
{
public:
  using TFormLancamentoBase::TFormLancamentoBase;

  Currency ValorTotal() const { return fValorTotal; }
  void SetValorTotal(Currency v) { fValorTotal = v; }
  bool FechamentoCaixa() const { return fFechamentoCaixa; }
  void SetFechamentoCaixa(bool v) { fFechamentoCaixa = v; }

  // On show: the lists, the type selected (closing mode: "- Todos" only) and its balance.
  void Abrir();
  // The balance of the selected type becomes the amount; only a single type lets it be edited.
  void SelecionarTipo(int indice);
  int TipoSelecionado() const { return fTipo; }
  bool TipoEditavel() const { return !fFechamentoCaixa; }
  Currency vLimiteSangria() const { return fLimite; }
  Currency Valor() const { return fValor; }
  bool ValorEditavel() const { return fTipo > 0; }

  // OK: 0 keeps the screen open (a refusal); otherwise the modal result, 14 for the whole balance
  // or 1 for a part. Commits what it posted. Errors raise "TfrmSangria.BtnOkClick\r" + message.
  int Confirmar(Currency valor, int operador);

private:
  Currency fValorTotal;
  bool fFechamentoCaixa = false;
  int fTipo = -1;
  Currency fLimite, fValor;
};

// "Suprimento": a supply from the central box into the station box.
class TSuprimentoForm : public TFormLancamentoBase
{
public:
  using TFormLancamentoBase::TFormLancamentoBase;
  void Abrir();
  // The last supply amount typed.
  QString ValorInicial() const { return fValorInicial; }
  // OK: true when the screen closes (also when the posting answered false).
  bool Confirmar(const QString &valorTexto, int operador, int tipo);

private:
  QString fValorInicial;
};

// "Lançamento de Despesas": an expense paid from the station box.
class TDespesaForm : public TFormLancamentoBase
{
public:
  TDespesaForm(TControleCaixa &controle, int caixaEstacao, int operadorLogado, const QString &nomeOperador);
  void Abrir();
  // The account field: the remembered account as "[code] descrição", so that OK takes it without
  // a new lookup; " - Selecione uma Conta do Caixa" when none is remembered or it no longer exists.
  QString ContaInicial() const { return fContaInicial; }
  bool Confirmar(const QString &valorTexto, int tipo, const QString &descricao, const QString &conta);

private:
  QString fNomeOperador;
  QString fContaInicial;
};
