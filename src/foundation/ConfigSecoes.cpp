#include "foundation/ConfigSecoes.h"

#include "core/Cifra.h"
#include "core/Exceptions.h"

namespace {

// An ordinal kept in the file becomes the enumeration only when it names one of its members.
template <typename E>
E Ordinal(int valor, int maximo, const QString &section, const QString &key)
{
  if (valor < 0 || valor > maximo)
    throw EConvertError(QStringLiteral("Valor fora da faixa em [") + section + QStringLiteral("] ") + key +
                        QStringLiteral(": ") + QString::number(valor));
  return static_cast<E>(valor);
}

const QString kSecaoMini = QStringLiteral("MiniImpressora");
const QString kMatricial = QStringLiteral("ImpressaoMatricial");
const QString kECF = QStringLiteral("ECF");
const QString kTerminal = QStringLiteral("Terminal");
const QString kTEF = QStringLiteral("TEF");
const QString kSAT = QStringLiteral("SAT");
const QString kBalanca = QStringLiteral("BALANCA");
const QString kNFE = QStringLiteral("NFE");

} // namespace

// ---- TConectorZeos

TConectorZeos::TConectorZeos(TTipoConector tipo, int key) : fTipo(tipo), fKey(key) {}

QString TConectorZeos::Secao() const
{
  return fTipo == tcLocal ? QStringLiteral("Connection") : QStringLiteral("Servidor");
}

QString TConectorZeos::Ler(const QString &key, int modo)
{
  const QString cifrado = LerValor(Secao(), key, QString());
  return cifrado.isEmpty() ? QString() : Descriptografar(cifrado, fKey, modo);
}

void TConectorZeos::Gravar(const QString &key, const QString &value, int modo)
{
  GravarValor(Secao(), key, value.isEmpty() ? QString() : Criptografar(value, fKey, modo));
}

void TConectorZeos::Carregar()
{
  fDatabase = Ler(QStringLiteral("Database"), 2);
  fHostName = Ler(QStringLiteral("HostName"), 3);
  fPassword = Ler(QStringLiteral("Password"), 2);
  const QString porta = Ler(QStringLiteral("Port"), 2);
  fUser = Ler(QStringLiteral("User"), 2);
  fPort = InteiroOuPadrao(porta, 3306);
}

void TConectorZeos::SetPort(int value)
{
  Gravar(QStringLiteral("Port"), QString::number(value), 2);
  fPort = value;
}

void TConectorZeos::SetDatabase(const QString &value)
{
  Gravar(QStringLiteral("Database"), value, 2);
  fDatabase = value;
}

void TConectorZeos::SetPassword(const QString &value)
{
  Gravar(QStringLiteral("Password"), value, 2);
  fPassword = value;
}

void TConectorZeos::SetUser(const QString &value)
{
  Gravar(QStringLiteral("User"), value, 2);
  fUser = value;
}

void TConectorZeos::SetHostName(const QString &value)
{
  Gravar(QStringLiteral("HostName"), value, 3);
  fHostName = value;
}

// ---- TMiniImpressora

void TMiniImpressora::Carregar()
{
  fFabricante = InteiroOuPadrao(LerValor(kSecaoMini, QStringLiteral("fabricante"), QStringLiteral("3")), 0);
  fImpressora = LerValor(kSecaoMini, QStringLiteral("impressora"), QString());
  fPorta = LerValor(kSecaoMini, QStringLiteral("porta"), QStringLiteral("COM0"));
  fKeyCode1 = LerInteiroEstrito(kSecaoMini, QStringLiteral("keyCode1"), -1);
  fKeyCode2 = LerInteiroEstrito(kSecaoMini, QStringLiteral("keyCode2"), -1);
  fBaudRate = LerInteiroEstrito(kSecaoMini, QStringLiteral("baudrate"), 9600);
  fLogoLateral = LerBooleano(kSecaoMini, QStringLiteral("logoLateral"), false);
  fQRCodeLateral = LerBooleano(kSecaoMini, QStringLiteral("qrCodeLateral"), true);
  fMensagem = LerValor(kSecaoMini, QStringLiteral("mensagem"), QStringLiteral("Volte Sempre!!!"));
}

void TMiniImpressora::SetFabricante(int value) { Definir(fFabricante, kSecaoMini, QStringLiteral("fabricante"), value); }

void TMiniImpressora::SetMensagem(const QString &value)
{
  GravarValor(kSecaoMini, QStringLiteral("mensagem"), value);
  fMensagem = value;
}

void TMiniImpressora::SetPorta(const QString &value)
{
  GravarValor(kSecaoMini, QStringLiteral("porta"), value);
  fPorta = value;
}

void TMiniImpressora::SetImpressora(const QString &value)
{
  GravarValor(kSecaoMini, QStringLiteral("impressora"), value);
  fImpressora = value;
}

void TMiniImpressora::SetBaudRate(int value) { Definir(fBaudRate, kSecaoMini, QStringLiteral("baudrate"), value); }

void TMiniImpressora::SetKeyCode1(int value) { Definir(fKeyCode1, kSecaoMini, QStringLiteral("keyCode1"), value); }

void TMiniImpressora::SetKeyCode2(int value) { Definir(fKeyCode2, kSecaoMini, QStringLiteral("keyCode2"), value); }

void TMiniImpressora::SetLogoLateral(bool value) { Definir(fLogoLateral, kSecaoMini, QStringLiteral("logoLateral"), value); }

void TMiniImpressora::SetQRCodeLateral(bool value) { Definir(fQRCodeLateral, kSecaoMini, QStringLiteral("qrCodeLateral"), value); }

// ---- TImpressoraMatricial

void TImpressoraMatricial::Carregar()
{
  fTipo = LerInteiro(kMatricial, QStringLiteral("usar"), 0);
  fPorta = LerValor(kMatricial, QStringLiteral("porta"), QString());
}

void TImpressoraMatricial::SetPorta(const QString &value)
{
  GravarValor(kMatricial, QStringLiteral("porta"), value);
  fPorta = value;
}

void TImpressoraMatricial::SetTipo(int value) { Definir(fTipo, kMatricial, QStringLiteral("usar"), value); }

// ---- TECF

void TECF::Carregar()
{
  fPorta = LerInteiro(kECF, QStringLiteral("porta"), 0);
  fImpressora = LerInteiro(kECF, QStringLiteral("impressora"), -1);
}

void TECF::SetPorta(int value) { Definir(fPorta, kECF, QStringLiteral("porta"), value); }

void TECF::SetImpressora(int value) { Definir(fImpressora, kECF, QStringLiteral("impressora"), value); }

// ---- TTerminal

void TTerminal::Carregar()
{
  fModelo = Ordinal<TTerminalModelo>(LerInteiroEstrito(kTerminal, QStringLiteral("modelo"), 0), terWilbor, kTerminal,
                                    QStringLiteral("modelo"));
  fPorta = LerValor(kTerminal, QStringLiteral("porta"), QString());
  fComutadora = LerBooleano(kTerminal, QStringLiteral("comutadora"), false);
}

void TTerminal::SetComutadora(bool value) { Definir(fComutadora, kTerminal, QStringLiteral("comutadora"), value); }

void TTerminal::SetModelo(TTerminalModelo value)
{
  GravarInteiro(kTerminal, QStringLiteral("modelo"), int(value));
  fModelo = value;
}

void TTerminal::SetPorta(const QString &value)
{
  GravarValor(kTerminal, QStringLiteral("porta"), value);
  fPorta = value;
}

// ---- TTEF

void TTEF::Carregar()
{
  fAtivarTEF = LerBooleano(kTEF, QStringLiteral("AtivarTEF"), false);
  fTipo = LerInteiro(kTEF, QStringLiteral("Tipo"), 0);
  if (fTipo != 0 && fTipo != 1)
    fTipo = 0;
  fCaminhoCupom = LerValor(kTEF, QStringLiteral("CaminhoCupom"), QString());
  fPDV = LerInteiroEstrito(kTEF, QStringLiteral("PDV"), 1);
  fEnderecoIP = LerValor(kTEF, QStringLiteral("EnderecoIP"), QStringLiteral("127.0.0.1"));
  fNumeroTerminal = LerValor(kTEF, QStringLiteral("NumeroTerminal"), QStringLiteral("SE000001"));
  fPortaPinPad = LerInteiroEstrito(kTEF, QStringLiteral("PortaPinPad"), 0);
}

void TTEF::SetPDV(int value) { Definir(fPDV, kTEF, QStringLiteral("PDV"), value); }

void TTEF::SetCaminhoCupom(const QString &value)
{
  GravarValor(kTEF, QStringLiteral("CaminhoCupom"), value);
  fCaminhoCupom = value;
}

void TTEF::SetAtivarTEF(bool value) { Definir(fAtivarTEF, kTEF, QStringLiteral("AtivarTEF"), value); }

void TTEF::SetTipo(int value) { Definir(fTipo, kTEF, QStringLiteral("Tipo"), value); }

void TTEF::SetNumeroTerminal(const QString &value)
{
  GravarValor(kTEF, QStringLiteral("NumeroTerminal"), value);
  fNumeroTerminal = value;
}

void TTEF::SetEnderecoIP(const QString &value)
{
  GravarValor(kTEF, QStringLiteral("EnderecoIP"), value);
  fEnderecoIP = value;
}

void TTEF::SetPortaPinPad(int value) { Definir(fPortaPinPad, kTEF, QStringLiteral("PortaPinPad"), value); }

// ---- TSATIni

void TSATIni::Carregar() { fNumeroSessao = LerInteiroEstrito(kSAT, QStringLiteral("NumeroSessao"), 0); }

int TSATIni::GetNumeroSessao() { return LerInteiroEstrito(kSAT, QStringLiteral("NumeroSessao"), 1); }

void TSATIni::SetNumeroSessao(int value) { Definir(fNumeroSessao, kSAT, QStringLiteral("NumeroSessao"), value); }

// ---- TBalanca

void TBalanca::Carregar()
{
  fModelo = Ordinal<TBalancaModelo>(LerInteiroEstrito(kBalanca, QStringLiteral("Modelo"), 0), balMarte, kBalanca,
                                    QStringLiteral("Modelo"));
  fPorta = LerValor(kBalanca, QStringLiteral("Porta"), QStringLiteral("COM1"));
  fBaud = LerInteiroEstrito(kBalanca, QStringLiteral("Baud"), 9600);
  fData = LerInteiroEstrito(kBalanca, QStringLiteral("Data"), 8);
  fParity = Ordinal<TSerialParity>(LerInteiroEstrito(kBalanca, QStringLiteral("Parity"), 0), pSpace, kBalanca,
                                   QStringLiteral("Parity"));
  fStop = Ordinal<TSerialStop>(LerInteiroEstrito(kBalanca, QStringLiteral("Stop"), 0), s2, kBalanca,
                               QStringLiteral("Stop"));
  fHandShake = Ordinal<TSerialHandShake>(LerInteiroEstrito(kBalanca, QStringLiteral("HandShake"), 0), hsDTR_DSR,
                                         kBalanca, QStringLiteral("HandShake"));
}

void TBalanca::SetModelo(TBalancaModelo value)
{
  GravarInteiro(kBalanca, QStringLiteral("Modelo"), int(value));
  fModelo = value;
}

void TBalanca::SetParity(TSerialParity value)
{
  GravarInteiro(kBalanca, QStringLiteral("Parity"), int(value));
  fParity = value;
}

void TBalanca::SetHandShake(TSerialHandShake value)
{
  GravarInteiro(kBalanca, QStringLiteral("HandShake"), int(value));
  fHandShake = value;
}

void TBalanca::SetStop(TSerialStop value)
{
  GravarInteiro(kBalanca, QStringLiteral("Stop"), int(value));
  fStop = value;
}

void TBalanca::SetPorta(const QString &value)
{
  GravarValor(kBalanca, QStringLiteral("Porta"), value);
  fPorta = value;
}

void TBalanca::SetBaud(int value) { Definir(fBaud, kBalanca, QStringLiteral("Baud"), value); }

void TBalanca::SetData(int value) { Definir(fData, kBalanca, QStringLiteral("Data"), value); }

// ---- TNFe

void TNFe::Carregar()
{
  fUsarUniDANFE = LerBooleano(kNFE, QStringLiteral("UsarUniDANFE"), false);
  fCaminhoUniDANFE = LerValor(kNFE, QStringLiteral("CaminhoUniDANFE"), QString());
}

void TNFe::SetUsarUniDANFE(bool value) { Definir(fUsarUniDANFE, kNFE, QStringLiteral("UsarUniDANFE"), value); }

void TNFe::SetCaminhoUniDANFE(const QString &value)
{
  GravarValor(kNFE, QStringLiteral("CaminhoUniDANFE"), value);
  fCaminhoUniDANFE = value;
}
