#include "finance/Boleto.h"

#include "core/Exceptions.h"
#include "core/Texto.h"

namespace {

// Sum of digits times weights 2..pesoMaximo from the right, modulo 11.
int RestoModulo11Boleto(const QString &digitos, int pesoMaximo)
{
  int soma = 0;
  int peso = 2;
  for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
    soma += (digitos[i].unicode() - u'0') * peso;
    peso = peso >= pesoMaximo ? 2 : peso + 1;
  }
  return soma % 11;
}

// 11 - remainder, and 0 when that is 10 or 11 (Caixa, Sicredi, Banco do Nordeste, Santander).
QString DigitoOnzeZero(const QString &digitos, int pesoMaximo)
{
  const int d = 11 - RestoModulo11Boleto(digitos, pesoMaximo);
  return QString::number(d > 9 ? 0 : d);
}

// The field's digits left-padded with zeros to the width; too long or not digits is refused, so a
// slip never carries a number cut short.
QString CampoNumericoBoleto(const QString &valor, int largura, const QString &nome)
{
  const QString t = valor.trimmed();
  for (QChar c : t)
    if (!c.isDigit())
      throw EParamError(QStringLiteral("%1 do boleto deve ter só números: %2").arg(nome, t));
  if (t.size() > largura)
    throw EParamError(QStringLiteral("%1 do boleto tem mais de %2 dígitos: %3").arg(nome).arg(largura).arg(t));
  return PreencherEsquerda(t, QStringLiteral("0"), largura);
}

QString Exigir(const QString &valor, int largura, const QString &nome)
{
  if (valor.trimmed().isEmpty())
    throw EParamError(QStringLiteral("Campo do boleto não informado: %1.").arg(nome));
  return CampoNumericoBoleto(valor, largura, nome);
}

QString ConvenioBB(const TDadosBoleto &d)
{
  const QString c = d.Convenio.trimmed();
  if (c.size() != 4 && c.size() != 6 && c.size() != 7)
    throw EParamError(QStringLiteral("Convênio do Banco do Brasil deve ter 4, 6 ou 7 dígitos: ") + c);
  return CampoNumericoBoleto(c, int(c.size()), QStringLiteral("Convênio"));
}

// Banco do Brasil: the sequence fills what the agreement leaves of 11 (4 and 6 digits) or 10 (7).
QString SequenciaBB(const TDadosBoleto &d)
{
  const QString c = ConvenioBB(d);
  return Exigir(d.NossoNumero, c.size() == 7 ? 10 : 11 - int(c.size()), QStringLiteral("Nosso número"));
}

QString SicrediBase(const TDadosBoleto &d)
{
  const QDate data = d.DataDocumento.isValid() ? d.DataDocumento : d.Vencimento;
  return PreencherEsquerda(QString::number(data.year() % 100), QStringLiteral("0"), 2) + u'2' +
         Exigir(d.NossoNumero, 5, QStringLiteral("Nosso número"));
}

QString CaixaNossoNumero(const TDadosBoleto &d)
{
  // "1" registered wallet, "4" issued by the beneficiary, then 15 digits of sequence.
  return QStringLiteral("14") + Exigir(d.NossoNumero, 15, QStringLiteral("Nosso número"));
}

} // namespace

QString CodigoBancoCobranca(TTipoCobranca tipo)
{
  switch (tipo) {
  case cobBancoDoBrasil: return QStringLiteral("001");
  case cobBancoDoNordeste: return QStringLiteral("004");
  case cobSantander: return QStringLiteral("033");
  case cobCaixaEconomica:
  case cobCaixaSicob: return QStringLiteral("104");
  case cobBradesco: return QStringLiteral("237");
  case cobItau: return QStringLiteral("341");
  case cobHSBC: return QStringLiteral("399");
  case cobSicred: return QStringLiteral("748");
  case cobNenhum: break;
  }
  return {};
}

QString NomeBancoCobranca(TTipoCobranca tipo)
{
  switch (tipo) {
  case cobBancoDoBrasil: return QStringLiteral("Banco do Brasil");
  case cobBancoDoNordeste: return QStringLiteral("Banco do Nordeste");
  case cobSantander: return QStringLiteral("Santander");
  case cobCaixaEconomica:
  case cobCaixaSicob: return QStringLiteral("Caixa Econômica Federal");
  case cobBradesco: return QStringLiteral("Bradesco");
  case cobItau: return QStringLiteral("Itaú");
  case cobHSBC: return QStringLiteral("HSBC");
  case cobSicred: return QStringLiteral("Sicredi");
  case cobNenhum: break;
  }
  return {};
}

bool CobrancaSuportada(TTipoCobranca tipo)
{
  switch (tipo) {
  case cobBancoDoBrasil:
  case cobBancoDoNordeste:
  case cobSantander:
  case cobCaixaEconomica:
  case cobBradesco:
  case cobItau:
  case cobSicred: return true;
  default: return false;
  }
}

int FatorVencimento(const QDate &vencimento)
{
  const qint64 dias = QDate(1997, 10, 7).daysTo(vencimento);
  if (!vencimento.isValid() || dias < 0)
    throw EParamError(QStringLiteral("Vencimento do boleto inválido."));
  if (dias <= 9999)
    return int(dias);
  return int((dias - 10000) % 9000) + 1000;
}

int Modulo10(const QString &digitos)
{
  int soma = 0;
  int peso = 2;
  for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
    const int p = (digitos[i].unicode() - u'0') * peso;
    soma += p / 10 + p % 10;
    peso = 3 - peso;
  }
  return (10 - soma % 10) % 10;
}

QString DigitoNossoNumero(const TDadosBoleto &d)
{
  switch (d.Tipo) {
  case cobBancoDoBrasil: {
    // Weights 9 down to 2 from the right; the remainder itself is the digit, 10 is "X".
    const QString n = ConvenioBB(d) + SequenciaBB(d);
    int soma = 0, peso = 9;
    for (qsizetype i = n.size() - 1; i >= 0; --i) {
      soma += (n[i].unicode() - u'0') * peso;
      peso = peso <= 2 ? 9 : peso - 1;
    }
    const int r = soma % 11;
    return r == 10 ? QStringLiteral("X") : QString::number(r);
  }
  case cobBancoDoNordeste: {
    const int r = RestoModulo11Boleto(Exigir(d.NossoNumero, 7, QStringLiteral("Nosso número")), 8);
    return QString::number(r <= 1 ? 0 : 11 - r);
  }
  case cobSantander: {
    const int r = RestoModulo11Boleto(Exigir(d.NossoNumero, 12, QStringLiteral("Nosso número")), 9);
    return QString::number(r <= 1 ? 0 : 11 - r);
  }
  case cobCaixaEconomica: return DigitoOnzeZero(CaixaNossoNumero(d), 9);
  case cobBradesco: {
    const int r = RestoModulo11Boleto(Exigir(d.Carteira, 2, QStringLiteral("Carteira")) +
                                          Exigir(d.NossoNumero, 11, QStringLiteral("Nosso número")),
                                      7);
    return r == 0 ? QStringLiteral("0") : r == 1 ? QStringLiteral("P") : QString::number(11 - r);
  }
  case cobItau:
    return QString::number(Modulo10(Exigir(d.Agencia, 4, QStringLiteral("Agência")) +
                                    Exigir(d.Conta, 5, QStringLiteral("Conta")) +
                                    Exigir(d.Carteira, 3, QStringLiteral("Carteira")) +
                                    Exigir(d.NossoNumero, 8, QStringLiteral("Nosso número"))));
  case cobSicred:
    return DigitoOnzeZero(Exigir(d.Agencia, 4, QStringLiteral("Cooperativa")) +
                              Exigir(d.AgenciaDigito, 2, QStringLiteral("Posto")) +
                              Exigir(d.CodigoCedente, 5, QStringLiteral("Código do beneficiário")) + SicrediBase(d),
                          9);
  default: break;
  }
  throw EParamError(QStringLiteral("Boleto não disponível para o banco ") + NomeBancoCobranca(d.Tipo) + u'.');
}

QString NossoNumeroImpresso(const TDadosBoleto &d)
{
  switch (d.Tipo) {
  case cobBancoDoBrasil: {
    const QString c = ConvenioBB(d);
    return c.size() == 7 ? QString(c + SequenciaBB(d)) : QString(c + SequenciaBB(d) + u'-' + DigitoNossoNumero(d));
  }
  case cobBancoDoNordeste:
  case cobSantander: return Exigir(d.NossoNumero, d.Tipo == cobSantander ? 12 : 7, QStringLiteral("Nosso número")) + u'-' + DigitoNossoNumero(d);
  case cobCaixaEconomica: return CaixaNossoNumero(d) + u'-' + DigitoNossoNumero(d);
  case cobBradesco: return Exigir(d.Carteira, 2, QStringLiteral("Carteira")) + u'/' + Exigir(d.NossoNumero, 11, QStringLiteral("Nosso número")) + u'-' + DigitoNossoNumero(d);
  case cobItau: return Exigir(d.Carteira, 3, QStringLiteral("Carteira")) + u'/' + Exigir(d.NossoNumero, 8, QStringLiteral("Nosso número")) + u'-' + DigitoNossoNumero(d);
  case cobSicred: {
    const QString b = SicrediBase(d);
    return b.left(2) + u'/' + b.mid(2) + u'-' + DigitoNossoNumero(d);
  }
  default: break;
  }
  return DigitoNossoNumero(d);
}

QString NossoNumeroRemessa(const TDadosBoleto &d)
{
  QString t = NossoNumeroImpresso(d);
  if (d.Tipo == cobBradesco || d.Tipo == cobItau)
    t = t.mid(t.indexOf(u'/') + 1);
  t.remove(u'/');
  t.remove(u'-');
  return t;
}

QString CampoLivre(const TDadosBoleto &d)
{
  QString c;
  switch (d.Tipo) {
  case cobBancoDoBrasil: {
    const QString conv = ConvenioBB(d);
    const QString cart = Exigir(d.Carteira, 2, QStringLiteral("Carteira"));
    if (conv.size() == 7)
      c = QStringLiteral("000000") + conv + SequenciaBB(d) + cart;
    else
      c = conv + SequenciaBB(d) + Exigir(d.Agencia, 4, QStringLiteral("Agência")) +
          Exigir(d.Conta, 8, QStringLiteral("Conta")) + cart;
    break;
  }
  case cobBancoDoNordeste:
    c = Exigir(d.Agencia, 4, QStringLiteral("Agência")) + Exigir(d.Conta, 7, QStringLiteral("Conta")) +
        Exigir(d.ContaDigito, 1, QStringLiteral("Dígito da conta")) +
        Exigir(d.NossoNumero, 7, QStringLiteral("Nosso número")) + DigitoNossoNumero(d) +
        Exigir(d.Carteira, 2, QStringLiteral("Carteira")) + QStringLiteral("000");
    break;
  case cobSantander:
    c = u'9' + Exigir(d.CodigoCedente, 7, QStringLiteral("Código do beneficiário")) +
        Exigir(d.NossoNumero, 12, QStringLiteral("Nosso número")) + DigitoNossoNumero(d) + u'0' +
        Exigir(d.Carteira, 3, QStringLiteral("Carteira"));
    break;
  case cobCaixaEconomica: {
    const QString ced = Exigir(d.CodigoCedente, 6, QStringLiteral("Código do beneficiário"));
    const QString nn = CaixaNossoNumero(d);
    c = ced + DigitoOnzeZero(ced, 9) + nn.mid(2, 3) + nn[0] + nn.mid(5, 3) + nn[1] + nn.mid(8, 9);
    c += DigitoOnzeZero(c, 9);
    break;
  }
  case cobBradesco:
    c = Exigir(d.Agencia, 4, QStringLiteral("Agência")) + Exigir(d.Carteira, 2, QStringLiteral("Carteira")) +
        Exigir(d.NossoNumero, 11, QStringLiteral("Nosso número")) + Exigir(d.Conta, 7, QStringLiteral("Conta")) + u'0';
    break;
  case cobItau: {
    const QString ag = Exigir(d.Agencia, 4, QStringLiteral("Agência"));
    const QString ct = Exigir(d.Conta, 5, QStringLiteral("Conta"));
    c = Exigir(d.Carteira, 3, QStringLiteral("Carteira")) + Exigir(d.NossoNumero, 8, QStringLiteral("Nosso número")) +
        DigitoNossoNumero(d) + ag + ct + QString::number(Modulo10(ag + ct)) + QStringLiteral("000");
    break;
  }
  case cobSicred: {
    // "1" registered, "1" simple wallet, our number with its digit, cooperative, post, beneficiary,
    // "1" when the slip carries an amount, a filler zero and the field's own digit.
    c = QStringLiteral("11") + SicrediBase(d) + DigitoNossoNumero(d) +
        Exigir(d.Agencia, 4, QStringLiteral("Cooperativa")) + Exigir(d.AgenciaDigito, 2, QStringLiteral("Posto")) +
        Exigir(d.CodigoCedente, 5, QStringLiteral("Código do beneficiário"));
    c += d.Valor > Currency() ? u'1' : u'0';
    c += u'0';
    const int r = RestoModulo11Boleto(c, 9);
    c += QString::number(r <= 1 ? 0 : 11 - r);
    break;
  }
  default:
    throw EParamError(QStringLiteral("Boleto não disponível para o banco ") + NomeBancoCobranca(d.Tipo) + u'.');
  }
  return c;
}

QString MontarCodigoBarras(const QString &banco, int fator, Currency valor, const QString &campoLivre)
{
  if (valor < Currency())
    throw EParamError(QStringLiteral("Valor do boleto negativo."));
  const qint64 centavos = (valor.Raw() + Currency::Scale / 200) / (Currency::Scale / 100);
  if (centavos > 9999999999LL)
    throw EParamError(QStringLiteral("Valor do boleto acima do limite."));
  if (banco.size() != 3 || campoLivre.size() != 25 || fator < 0 || fator > 9999)
    throw EParamError(QStringLiteral("Dados do código de barras inválidos."));
  const QString semDigito = banco + u'9' + PreencherEsquerda(QString::number(fator), QStringLiteral("0"), 4) +
                            PreencherEsquerda(QString::number(centavos), QStringLiteral("0"), 10) + campoLivre;
  // The general digit is never 0: remainders 0 and 1 give 1.
  return semDigito.left(4) + Modulo11(semDigito, 9, QStringLiteral("1")) +
         semDigito.mid(4);
}

QString CodigoBarrasBoleto(const TDadosBoleto &d)
{
  return MontarCodigoBarras(CodigoBancoCobranca(d.Tipo), FatorVencimento(d.Vencimento), d.Valor, CampoLivre(d));
}

QString LinhaDigitavel(const QString &codigoBarras)
{
  if (codigoBarras.size() != 44)
    throw EParamError(QStringLiteral("Código de barras do boleto deve ter 44 dígitos."));
  const QString c1 = codigoBarras.left(4) + codigoBarras.mid(19, 5);
  const QString c2 = codigoBarras.mid(24, 10);
  const QString c3 = codigoBarras.mid(34, 10);
  const QString d1 = c1 + QString::number(Modulo10(c1));
  const QString d2 = c2 + QString::number(Modulo10(c2));
  const QString d3 = c3 + QString::number(Modulo10(c3));
  return d1.left(5) + u'.' + d1.mid(5) + u' ' + d2.left(5) + u'.' + d2.mid(5) + u' ' + d3.left(5) + u'.' +
         d3.mid(5) + u' ' + codigoBarras[4] + u' ' + codigoBarras.mid(5, 14);
}

QString CodigoBarrasDaLinha(const QString &linha)
{
  const QString d = SomenteNumeros(linha);
  if (d.size() != 47)
    throw EParamError(QStringLiteral("Linha digitável deve ter 47 dígitos."));
  const QString c1 = d.left(9), c2 = d.mid(10, 10), c3 = d.mid(21, 10);
  if (Modulo10(c1) != d[9].digitValue() || Modulo10(c2) != d[20].digitValue() || Modulo10(c3) != d[31].digitValue())
    throw EParamError(QStringLiteral("Dígito de campo da linha digitável não confere."));
  const QString barras = c1.left(4) + d[32] + d.mid(33, 14) + c1.mid(4) + c2 + c3;
  const QString semDigito = barras.left(4) + barras.mid(5);
  if (Modulo11(semDigito, 9, QStringLiteral("1")) != barras.mid(4, 1))
    throw EParamError(QStringLiteral("Dígito geral da linha digitável não confere."));
  return barras;
}
