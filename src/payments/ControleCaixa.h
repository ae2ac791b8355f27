#pragma once
#include "core/Retornos.h"
#include "core/Currency.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// Owner system of a cash shift; this program always uses soVordaZELM.
enum TSistemaOrigem : quint8 { soTodos = 0, soVordaZELM = 1, soVordaQuendra = 2 };
// Kind of a transfer between cash boxes.
enum TSuprimentoSangria { ssSuprimento = 0, ssSangria = 1 };
// Layout of the cash report: 48 columns (receipt printer, preview) or 70 (A4 pages).
enum TTipoImpressao { tiMiniImpressora = 0, tiA4 = 1 };

// Modal result of the withdrawal screen when the whole balance was withdrawn.
inline constexpr int mrSangriaTotal = 14;

class TBatimentoCaixaModelo;

// The cash register of this station: one object per process, bound to the connection it was first
// asked with. It opens and closes the shifts of cash boxes (`entrada_operadores`), answers whether
// a box is open and computes a box's balance since its opening. Opening and closing commit. Beside
// it in cash/: the postings (TLancamentosCaixa), the count at closing (BatimentoCaixa), the cash
// report (TRelatorioCaixa) and the vouchers (TComprovantesCaixa).
class TControleCaixa
{
public:
  static TControleCaixa *GetInstance(const QSqlDatabase &conetor = QSqlDatabase());
  static void DeleteInstance();
  // Tests only: forgets the process-wide object.
  static void ResetInstanceForTests() { DeleteInstance(); }
  virtual ~TControleCaixa();

  const QSqlDatabase &Conexao() const { return fConexao; }
  TSistemaOrigem SistemaOrigem() const { return fSistemaOrigem; }

  // The station's current time, to the second; every timestamp of the cash register comes from it.
  virtual QDateTime DataHoraAtual();
  virtual bool AbrirCaixa(int Caixa, int Operador, bool Imprimir);
  virtual bool FecharCaixa(int Caixa, int Operador, bool Imprimir);

  // Operador -1: any operator.
  bool VerificarCaixa(int Caixa, int Operador, bool ExibirMsg);
  // Balance of the box since the opening of its open shift; FormaPG empty: every payment type.
  Currency LimiteSangriaDespesa(const QString &FormaPG, int CaixaOrigem);
  // Opening time of the open shift, or the zero date (after a message).
  QDateTime RetornaDtAbertura(int Caixa);
  TReturnInteger GetIdEntradaOperador(int Caixa);
  TReturnString GetNomeCaixa(int Caixa);
  int GetQtdeCaixaAberto(int Operador);
  bool GetVendaEmAberto();
  TReturnDateTime GetDataHoraAbertura(qint64 aVenda);
  TReturnInteger GetIdVendedorOperador(int Operador);

  // The cash report of the box's latest shift on screen.
  void ExibirPrevia(int Caixa);

protected:
  explicit TControleCaixa(const QSqlDatabase &conexao);

private:
  void VerificarNFCePendentes(int Caixa, const QDateTime &T, const QDateTime &abertura);

  QSqlDatabase fConexao;
  TSistemaOrigem fSistemaOrigem = soVordaZELM;
  static std::unique_ptr<TControleCaixa> fInstance;
};

// A supply or withdrawal picked in the cash book, with what its voucher prints.
struct TSuprimentoSangriaEscolhido
{
  TSuprimentoSangria Tipo = ssSuprimento;
  QDateTime Data;
  Currency Valor;
  int CaixaOrigem = 0, CaixaDestino = 0, Operador = 0;
  QString Login, DescricaoPG;
};

// Where the cash register meets its screens: the program installs the Qt screens, tests a
// scripted operator. Without one, the count and the forced withdrawal are cancelled, the preview
// and the forms show nothing and nothing is picked.
class ITelasCaixa
{
public:
  virtual ~ITelasCaixa() = default;
  // The count dialog over its rows; true when it ended with OK.
  virtual bool Batimento(TBatimentoCaixaModelo &modelo) = 0;
  // The withdrawal screen in closing mode with the whole balance; its modal result (14, 1 or 2).
  virtual int SangriaFechamento(Currency ValorTotal) = 0;
  // The preview window with the report lines.
  virtual void VisualizarCaixa(const QStringList &linhas) = 0;
  // The supply, withdrawal (not closing: no balance given) and expense forms of the box for the
  // operator, shown modally; each posts and prints by itself on OK.
  virtual void Suprimento(int Caixa, int Operador) = 0;
  virtual void Sangria(int Caixa, int Operador) = 0;
  virtual void Despesa(int Caixa, int Operador, const QString &NomeOperador) = 0;
  // The picker of a supply or withdrawal of the box to print again; nothing when closed without one.
  virtual std::optional<TSuprimentoSangriaEscolhido> EscolherSuprimentoSangria(int Caixa) = 0;
  // The closing report of the box's last shift sent by the messaging link (every outcome shown).
  virtual void EnviarFechamento(const QString &Caixa) = 0;
};
void InstalarTelasCaixa(std::unique_ptr<ITelasCaixa> telas);
ITelasCaixa &TelasCaixa();
