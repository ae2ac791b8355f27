#pragma once
// The main window's own commands: log-in and log-out, release tokens, the support's gate and
// WhatsApp, the price-checker file, a new company's file, the SAT/MFe maintenance, the update,
// backup, restore and about box, the VFP-e, the production gate and the access control's mail.
// They ask and show over the window; what they decide is in shell/ComandosPrincipal.h.
#include <QString>
#include <functional>

class ISat;
class TfrmPrincipal;

class TComandosPrincipal
{
public:
  // The window outlives this.
  explicit TComandosPrincipal(TfrmPrincipal &janela);

  // Registers each command under its handler's name, and the start-up steps, windows and mails
  // that the services and the access control ask the main window for.
  void Registrar();

  void LoginLogout1Click();
  void okenCliente1Click();
  void okenDesconto1Click();
  void Configuraes1Click();
  void imgWhatsClick();
  void Gertec1Click();
  void NovaEmpresa1Click();
  void AtualizarSATMFe1Click();
  void ExtrairLogs1Click();
  void ComunicarCertificado1Click();
  void Bloquear1Click();
  void Desbloquear1Click();
  void ConsultarStatusOperacional1Click();
  void ConsultarSATMFe1Click();
  void esteFimaFim1Click();
  void AtualizarSistema1Click();
  void Backup1Click();
  void Restore1Click();
  void Sobre1Click();
  void ransmitirVFPe1Click();
  void Produo1Click();
  // The access control's mail account and mails, from the "Email" settings.
  void Email();

private:
  void Token(const QString &chave, const QString &rotulo);
  // Runs a SAT/MFe maintenance operation; any failure becomes the "não inicializado" error.
  void ComandoSat(const QString &nome, const std::function<void(ISat &)> &acao);
  // A screen another part of the system registers: opened, or a message saying it is missing.
  void AbrirTelaDisponivel(const QString &classe);

  TfrmPrincipal &fJanela;
};
