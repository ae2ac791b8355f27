#pragma once
// The counter sale's cash, TEF and service functions, without their widgets: the items of the
// "ADM" and "TEF" menus and what each checks and asks before the cash register, the TEF driver or
// the NF-e emitter does its work. The cash forms are the cash register's screens (TelasCaixa); the
// screen hands over its sale; tests drive it directly.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <functional>

namespace emissaonfe {
class TEmissorNFe;
}

namespace vendas {

class TVenda;

// The functions of the two menus, in their order.
enum class TFuncaoAdm {
  AberturaCaixa,
  FechamentoCaixa,
  VisualizarCaixa,
  Suprimento,
  Sangria,
  Despesa,
  ReimprimirVenda,
  ReimprimirSuprimentoSangria,
  ReimprimirTEF,
  ResgatePremio,
  CancelarTEF
};

// Which menu an item is in and when it is shown: the cash items with the cash control, the coupon
// reprint with a fiscal document, the TEF items always (the TEF button shows with TEF on).
enum class TMenuAdm { ADM, TEF };
enum class TCondicaoItemAdm { ControleCaixa, Fiscal, Sempre };

struct TItemMenuAdm
{
  TFuncaoAdm Funcao;
  TMenuAdm Menu;
  TCondicaoItemAdm Condicao;
  QString Nome; // the menu item's object name
  QString Texto;
};

class TFuncoesAdmBalcao
{
public:
  TFuncoesAdmBalcao(const QSqlDatabase &conexao, const QString &titulo);

  // The items of both menus, in menu order.
  static const QList<TItemMenuAdm> &Itens();
  static bool ItemVisivel(const TItemMenuAdm &item, bool fiscal, bool controleCaixa);
  // The "ADM" button shows while some of its items do.
  static bool BotaoAdmVisivel(bool fiscal, bool controleCaixa) { return fiscal || controleCaixa; }
  // TEF on in the INI and its driver present: the "TEF" button shows and its items run.
  static bool TEFDisponivel();
  // With TEF: a sale started or opened forgets the completed transactions (list and file); the
  // next sale first undoes those still pending.
  static void ApagarTransacoesTEF();
  static void DesfazerTransacoesTEF();

  // Runs a cash or TEF function (the coupon reprint is the coupon functions'); errors of the cash
  // functions are raised, the TEF ones swallowed (the driver shows its own messages).
  void Executar(TFuncaoAdm funcao);

  // The screen's sale (not owned).
  TVenda *Venda = nullptr;

  // The cash forms, shown modally; by default the cash register's screens.
  std::function<void()> MostrarSuprimento;
  std::function<void()> MostrarSangria;
  std::function<void()> MostrarDespesa;
  // Sends the closing of that cash box by the messaging link; by default the cash register's
  // closing report.
  std::function<void(const QString &caixa)> EnviarFechamentoWpp;
  // Refreshes the screen's notice ("CAIXA ABERTO" / "CAIXA FECHADO").
  std::function<void()> AtualizarAviso;
  // The emitter for NFC-e emission; by default the station's.
  std::function<emissaonfe::TEmissorNFe *()> ObterEmissorNFe;

  // The notice between sales: "CAIXA ABERTO" while the station's box is open for the operator,
  // else "CAIXA FECHADO" (also when the register cannot be asked; the error is logged). The read
  // ends on the connection.
  static QString AvisoCaixa(const QSqlDatabase &conexao);

  // The station's cash box (INI idCaixa) and the operator logged in.
  static int Caixa();
  static int Operador();

  void AberturaCaixa();
  void FechamentoCaixa();
  void VisualizarCaixa();
  void Suprimento();
  void Sangria();
  void Despesa();
  // The picked supply or withdrawal printed again on its voucher.
  void ReimprimirSuprimentoSangria();

  // TEF administration: the driver shows its own messages, so every error is swallowed.
  void ReimprimirTEF();
  void ResgatePremio();
  void CancelarTEF();

  // The authority's NFC-e service status, asked once when the screen is shown with NFC-e on.
  void VerificarServicoNFe();
  // The NFC-e issued in contingency sent once the authority answers its status again; refusals
  // are shown in a notice that closes by itself. True when some were authorised.
  bool EnviarContingencia();

private:
  bool CaixaDoOperador();
  // The release password with the prompt; false after showing the refusal.
  bool Liberar(const QString &texto);
  bool Config(const QString &grupo, const QString &chave, bool padrao) const;
  emissaonfe::TEmissorNFe *EmissorNFCe() const;
  void Aviso();

  QSqlDatabase fConexao;
  QString fTitulo;
};

} // namespace vendas
