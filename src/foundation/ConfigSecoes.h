#pragma once
// The section objects of the configuration file. Each reads its keys when TConfigIni loads and
// writes one key per setter: the file first, then the value in memory, so a failed write leaves
// the old value.
#include "foundation/BaseConfig.h"
#include "platform/devices/ModelosDispositivos.h"

enum TTipoConector { tcLocal, tcServidor };

// Connection values, kept scrambled with the object's key: host name in mode 3, the others in
// mode 2. Tipo picks the section the setters write: "Connection" (tcLocal) or "Servidor".
class TConectorZeos : public TBaseConfig
{
public:
  TConectorZeos(TTipoConector tipo, int key);

  int Port() const { return fPort; }
  QString Database() const { return fDatabase; }
  QString Password() const { return fPassword; }
  QString User() const { return fUser; }
  QString HostName() const { return fHostName; }
  TTipoConector Tipo() const { return fTipo; }
  int Key() const { return fKey; }

  void SetPort(int value);
  void SetDatabase(const QString &value);
  void SetPassword(const QString &value);
  void SetUser(const QString &value);
  void SetHostName(const QString &value);

private:
  friend class TConfigIni;
  // Reads the keys of its section.
  void Carregar();
  QString Secao() const;
  QString Ler(const QString &key, int modo);
  void Gravar(const QString &key, const QString &value, int modo);

  int fPort = 3306;
  QString fDatabase;
  QString fPassword;
  QString fUser;
  QString fHostName;
  TTipoConector fTipo;
  int fKey;
};

class TMiniImpressora : public TBaseConfig
{
public:
  int Fabricante() const { return fFabricante; }
  QString Mensagem() const { return fMensagem; }
  QString Porta() const { return fPorta; }
  QString Impressora() const { return fImpressora; }
  int BaudRate() const { return fBaudRate; }
  int KeyCode1() const { return fKeyCode1; }
  int KeyCode2() const { return fKeyCode2; }
  bool LogoLateral() const { return fLogoLateral; }
  bool QRCodeLateral() const { return fQRCodeLateral; }

  void SetFabricante(int value);
  void SetMensagem(const QString &value);
  void SetPorta(const QString &value);
  void SetImpressora(const QString &value);
  void SetBaudRate(int value);
  void SetKeyCode1(int value);
  void SetKeyCode2(int value);
  void SetLogoLateral(bool value);
  void SetQRCodeLateral(bool value);

private:
  friend class TConfigIni;
  void Carregar();
  int fFabricante = 0;
  QString fMensagem;
  QString fPorta;
  QString fImpressora;
  int fBaudRate = 0;
  int fKeyCode1 = 0;
  int fKeyCode2 = 0;
  bool fLogoLateral = false;
  bool fQRCodeLateral = false;
};

class TImpressoraMatricial : public TBaseConfig
{
public:
  QString Porta() const { return fPorta; }
  int Tipo() const { return fTipo; }
  void SetPorta(const QString &value);
  void SetTipo(int value);
private:
  friend class TConfigIni;
  void Carregar();
  QString fPorta;
  int fTipo = 0;
};

class TECF : public TBaseConfig
{
public:
  int Porta() const { return fPorta; }
  int Impressora() const { return fImpressora; }
  void SetPorta(int value);
  void SetImpressora(int value);
private:
  friend class TConfigIni;
  void Carregar();
  int fPorta = 0;
  int fImpressora = 0;
};

class TTerminal : public TBaseConfig
{
public:
  bool Comutadora() const { return fComutadora; }
  TTerminalModelo Modelo() const { return fModelo; }
  QString Porta() const { return fPorta; }
  void SetComutadora(bool value);
  void SetModelo(TTerminalModelo value);
  void SetPorta(const QString &value);
private:
  friend class TConfigIni;
  void Carregar();
  bool fComutadora = false;
  TTerminalModelo fModelo = terNenhum;
  QString fPorta;
};

class TTEF : public TBaseConfig
{
public:
  int PDV() const { return fPDV; }
  QString CaminhoCupom() const { return fCaminhoCupom; }
  bool AtivarTEF() const { return fAtivarTEF; }
  int Tipo() const { return fTipo; }
  QString NumeroTerminal() const { return fNumeroTerminal; }
  QString EnderecoIP() const { return fEnderecoIP; }
  int PortaPinPad() const { return fPortaPinPad; }
  void SetPDV(int value);
  void SetCaminhoCupom(const QString &value);
  void SetAtivarTEF(bool value);
  void SetTipo(int value);
  void SetNumeroTerminal(const QString &value);
  void SetEnderecoIP(const QString &value);
  void SetPortaPinPad(int value);
private:
  friend class TConfigIni;
  void Carregar();
  int fPDV = 0;
  QString fCaminhoCupom;
  bool fAtivarTEF = false;
  int fTipo = 0;
  QString fNumeroTerminal;
  QString fEnderecoIP;
  int fPortaPinPad = 0;
};

class TSATIni : public TBaseConfig
{
public:
  // The value read at loading (0 when absent).
  int NumeroSessao() const { return fNumeroSessao; }
  // The SAT driver's session counter: read afresh from the file (1 when absent) and written back.
  int GetNumeroSessao();
  void SetNumeroSessao(int value);
private:
  friend class TConfigIni;
  void Carregar();
  int fNumeroSessao = 0;
};

class TBalanca : public TBaseConfig
{
public:
  TBalancaModelo Modelo() const { return fModelo; }
  TSerialParity Parity() const { return fParity; }
  TSerialHandShake HandShake() const { return fHandShake; }
  TSerialStop Stop() const { return fStop; }
  QString Porta() const { return fPorta; }
  int Baud() const { return fBaud; }
  int Data() const { return fData; }
  void SetModelo(TBalancaModelo value);
  void SetParity(TSerialParity value);
  void SetHandShake(TSerialHandShake value);
  void SetStop(TSerialStop value);
  void SetPorta(const QString &value);
  void SetBaud(int value);
  void SetData(int value);
private:
  friend class TConfigIni;
  void Carregar();
  TBalancaModelo fModelo = balNenhum;
  TSerialParity fParity = pNone;
  TSerialHandShake fHandShake = hsNenhum;
  TSerialStop fStop = s1;
  QString fPorta;
  int fBaud = 0;
  int fData = 0;
};

class TNFe : public TBaseConfig
{
public:
  bool UsarUniDANFE() const { return fUsarUniDANFE; }
  QString CaminhoUniDANFE() const { return fCaminhoUniDANFE; }
  void SetUsarUniDANFE(bool value);
  void SetCaminhoUniDANFE(const QString &value);
private:
  friend class TConfigIni;
  void Carregar();
  bool fUsarUniDANFE = false;
  QString fCaminhoUniDANFE;
};
