#pragma once
// The counter sale's cash, TEF and service functions, without their widgets: what each "ADM" and
// "TEF" item checks and asks before the cash register, the TEF driver or the NF-e emitter does its
// work. The screen hands over its sale and shows the cash forms; tests drive it directly.
#include <QSqlDatabase>
#include <QString>
#include <functional>

namespace emissaonfe {
class TEmissorNFe;
}

namespace vendas {

class TVenda;

class TFuncoesAdmBalcao
{
public:
  TFuncoesAdmBalcao(const QSqlDatabase &conexao, const QString &titulo);

  // The screen's sale (not owned).
  TVenda *Venda = nullptr;

  // The cash forms, shown modally by the screen.
  std::function<void()> MostrarSuprimento;
  std::function<void()> MostrarSangria;
  std::function<void()> MostrarDespesa;
  // The closing report form sends the closing of that cash box by the messaging link.
  std::function<void(const QString &caixa)> EnviarFechamentoWpp;
  // Refreshes the screen's notice ("CAIXA ABERTO" / "CAIXA FECHADO").
  std::function<void()> AtualizarAviso;
  // The emitter for NFC-e emission; by default the station's.
  std::function<emissaonfe::TEmissorNFe *()> ObterEmissorNFe;

  // The station's cash box (INI idCaixa) and the operator logged in.
  static int Caixa();
  static int Operador();

  void AberturaCaixa();
  void FechamentoCaixa();
  void VisualizarCaixa();
  void Suprimento();
  void Sangria();
  void Despesa();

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
