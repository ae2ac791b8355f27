#pragma once
// The configuration of this station for the chosen company: the whole file read once into memory
// by GetInstance; every setter writes its one key to the file at once, then keeps the value.
#include "foundation/BaseConfig.h"
#include "foundation/ConfigSecoes.h"

#include <memory>
#include <optional>

class TConfigIni : public TBaseConfig
{
public:
  // Refuses: "Para obter um TConfigIni invoque o método GetIntance".
  TConfigIni();
  ~TConfigIni() override;

  // The one instance, read from ArquivoConfiguracao on the first call. A failure raises
  // "TConfigIni.GetInstance: " + its message and keeps no instance.
  static TConfigIni *GetInstance();
  // Frees the instance; the next GetInstance reads the file again.
  static void DeleteInstance();

  TConectorZeos *ConectorServidor() const { return fConectorServidor.get(); }
  QDate UltChecAtualizacao() const { return fUltChecAtualizacao; }
  bool Sincronizar() const { return fSincronizar; }
  int IdCaixa() const { return fIdCaixa; }
  TMiniImpressora *MiniImpressora() const { return fMiniImpressora.get(); }
  bool BaixaAutomatica() const { return fBaixaAutomatica; }
  bool ImpComprovante() const { return fImpComprovante; }
  bool BackupAutomatico() const { return fBackupAutomatico; }
  TImpressoraMatricial *ImpressoraMatricial() const { return fImpressoraMatricial.get(); }
  int TelaInicial() const { return fTelaInicial; }
  int TipoBalanca() const { return fTipoBalanca; }
  TECF *ECF() const { return fECF.get(); }
  TTerminal *Terminal() const { return fTerminal.get(); }
  TTEF *TEF() const { return fTEF.get(); }
  TSATIni *SAT() const { return fSAT.get(); }
  TBalanca *Balanca() const { return fBalanca.get(); }
  TNFe *NFE() const { return fNFE.get(); }
  bool PreVisualizarCFeNFCe() const { return fPreVisualizarCFeNFCe; }
  bool BloquearFinalizacao() const { return fBloquearFinalizacao; }

  // A null date is written as day 0 (no date).
  void SetUltChecAtualizacao(const QDate &value);
  void SetSincronizar(bool value);
  void SetIdCaixa(int value);
  void SetBaixaAutomatica(bool value);
  void SetImpComprovante(bool value);
  void SetBackupAutomatico(bool value);
  void SetTelaInicial(int value);
  void SetTipoBalanca(int value);
  void SetPreVisualizarCFeNFCe(bool value);
  void SetBloquearFinalizacao(bool value);

private:
  struct Leitura {};
  explicit TConfigIni(Leitura);
  void Carregar();

  std::unique_ptr<TConectorZeos> fConectorServidor;
  QDate fUltChecAtualizacao;
  bool fSincronizar = false;
  int fIdCaixa = 0;
  std::unique_ptr<TMiniImpressora> fMiniImpressora;
  bool fBaixaAutomatica = false;
  bool fImpComprovante = false;
  bool fBackupAutomatico = false;
  std::unique_ptr<TImpressoraMatricial> fImpressoraMatricial;
  int fTelaInicial = 0;
  int fTipoBalanca = 0;
  std::unique_ptr<TECF> fECF;
  std::unique_ptr<TTerminal> fTerminal;
  std::unique_ptr<TTEF> fTEF;
  std::unique_ptr<TSATIni> fSAT;
  std::unique_ptr<TBalanca> fBalanca;
  std::unique_ptr<TNFe> fNFE;
  bool fPreVisualizarCFeNFCe = false;
  bool fBloquearFinalizacao = false;
};

// The installation's default connection values, which seed the server section of a new
// configuration file: section [ConexaoPadrao] of ArquivoInstalacao() (keys Database, HostName,
// User, Password, Port). Absent keys give database "vorda_zelm", host "localhost", empty user and
// password, and no port.
struct TConexaoPadrao
{
  QString Database;
  QString HostName;
  QString User;
  QString Password;
  std::optional<int> Port;
};
TConexaoPadrao ConexaoPadrao();
