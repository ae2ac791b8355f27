#include "platform/nfe/ChaveNFe.h"

#include "core/Clock.h"
#include "core/Exceptions.h"
#include "core/Numeros.h"
#include "core/Texto.h"
#include "core/Validadores.h"

namespace {

QString Zeros(const QString &texto, int largura)
{
  return texto.size() >= largura ? texto : QString(largura - texto.size(), u'0') + texto;
}

bool UFValida(int codigo)
{
  return (codigo >= 11 && codigo <= 17) || (codigo >= 21 && codigo <= 29) || (codigo >= 31 && codigo <= 33) ||
         codigo == 35 || (codigo >= 41 && codigo <= 43) || (codigo >= 50 && codigo <= 53);
}

} // namespace

TGeraChaveNFe::TGeraChaveNFe(int modelo, int ambiente) : fModelo(modelo), fAmbiente(ambiente) {}

bool TGeraChaveNFe::GeraID()
{
  const QString base = QString::number(cUF) + dhEmi.toString(QStringLiteral("yyMM")) +
                       Zeros(RemoverCaracteresEspeciais(CnpjCpf, true).toUpper(), 14) + Zeros(modelo, 2) +
                       Zeros(QString::number(serie), 3) + Zeros(QString::number(nNF), 9) + QString::number(tpEmis) +
                       Zeros(cNF, 8);
  if (base.size() != 43)
    throw Exception(QStringLiteral("A chave de acesso deve conter 44 caracteres."));
  const QString dv = TValidaChaveNFe::DigitoVerificador(base);
  cDV = dv.toInt();
  fID = QStringLiteral("NFe") + base + dv;
  return true;
}

QString CodigoNumericoChave(qint64 servidor, const QTime &hora)
{
  // The hour carries the hundreds of the server number (24 more per hundred): three-digit numbers
  // keep the code at 8 digits and never meet another server's code.
  servidor = qAbs(servidor) % 400;
  const int hora24 = hora.hour() + 24 * int(servidor / 100);
  return QString::number(servidor % 100).rightJustified(2, u'0') + QString::number(hora24).rightJustified(2, u'0') +
         hora.toString(QStringLiteral("mmss"));
}

TValidaChaveNFe::TValidaChaveNFe(const QString &chave)
{
  SetChaveNFe(chave);
}

void TValidaChaveNFe::SetChaveNFe(const QString &chave)
{
  // Digits everywhere; letters only where the issuer's CNPJ stands (positions 7 to 20), which an
  // alphanumeric CNPJ fills with capitals. Any other letter is dropped, as separators are (so the
  // "NFe" of an identifier goes).
  fChave.clear();
  for (QChar c : chave) {
    c = c.toUpper();
    const bool letraDoCnpj = c >= u'A' && c <= u'Z' && fChave.size() >= 6 && fChave.size() < 20;
    if ((c >= u'0' && c <= u'9') || letraDoCnpj)
      fChave += c;
  }
  Validar();
}

int TValidaChaveNFe::Numero() const
{
  bool ok = false;
  const int n = fNumero.toInt(&ok);
  return ok ? n : 0;
}

QString TValidaChaveNFe::DigitoVerificador(const QString &digitos43)
{
  return Modulo11Alfanumerico(digitos43, 9, QStringLiteral("0"));
}

void TValidaChaveNFe::Validar()
{
  fUF.clear(), fAno.clear(), fMes.clear(), fCnpj.clear(), fModelo.clear(), fSerie.clear(), fNumero.clear();
  fTipo.clear(), fCodAcesso.clear(), fDV.clear();
  fResultado.Clear();
  if (fChave.size() != 44) {
    fResultado.Mensage = QStringLiteral("A chave de acesso deve conter 44 caracteres.");
    return;
  }
  fUF = fChave.mid(0, 2);
  fAno = fChave.mid(2, 2);
  fMes = fChave.mid(4, 2);
  fCnpj = fChave.mid(6, 14);
  fModelo = fChave.mid(20, 2);
  fSerie = fChave.mid(22, 3);
  fNumero = fChave.mid(25, 9);
  fTipo = fChave.mid(34, 1);
  fCodAcesso = fChave.mid(35, 8);
  fDV = fChave.mid(43, 1);

  if (!UFValida(fUF.toInt())) {
    fResultado.Mensage = QStringLiteral("Código da UF inválido.");
    return;
  }
  const int anoAtual = vz::Today().year();
  const int ano = fAno.toInt();
  if (ano < anoAtual - 2015 || ano > anoAtual - 1995) {
    fResultado.Mensage = QStringLiteral("Ano inválido.");
    return;
  }
  const int mes = fMes.toInt();
  if (mes < 1 || mes > 12) {
    fResultado.Mensage = QStringLiteral("Mês inválido.");
    return;
  }
  if (!CNPJValido(fCnpj)) {
    if (!CPFValido(fCnpj.right(11))) {
      fResultado.Mensage = QStringLiteral("CNPJ ou CPF inválido.");
      return;
    }
    fCnpj = fCnpj.right(11);
  }
  if (fModelo != u"55" && fModelo != u"57" && fModelo != u"58" && fModelo != u"65") {
    fResultado.Mensage = QStringLiteral("Modelo inválido.");
    return;
  }
  if (DigitoVerificador(fChave.left(43)) != fDV) {
    fResultado.Mensage = QStringLiteral("A chave informada é inválida.");
    return;
  }
  fResultado.HasError = false;
  fResultado.Value = true;
}

qsizetype TStringListNFe::Add(const QString &texto)
{
  if (texto.isEmpty())
    return 0;
  append(texto);
  return size() - 1;
}
