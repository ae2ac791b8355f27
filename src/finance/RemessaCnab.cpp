#include "finance/RemessaCnab.h"

#include "core/Exceptions.h"
#include "core/Texto.h"

#include <QDir>
#include <QSaveFile>

namespace {

// One fixed-width record; positions are 1-based as the bank manuals number them.
class TRegistroRemessa
{
public:
  explicit TRegistroRemessa(int tamanho) : fTexto(tamanho, u' ') {}
  // Text: upper case without accents, left-aligned, blank-filled and cut to the width.
  TRegistroRemessa &A(int pos, int tam, const QString &valor)
  {
    QString t = RemoverAcentos(valor).toUpper();
    for (QChar &c : t)
      if (c.unicode() < 32 || c.unicode() > 126)
        c = u' ';
    fTexto.replace(pos - 1, tam, t.left(tam).leftJustified(tam, u' '));
    return *this;
  }
  // Number: digits right-aligned and zero-filled; a value wider than its field is refused, so no
  // amount or number reaches the bank cut short.
  TRegistroRemessa &N(int pos, int tam, const QString &digitos)
  {
    const QString d = SomenteNumeros(digitos);
    if (d.size() > tam)
      throw EParamError(QStringLiteral("Valor %1 não cabe em %2 posições do arquivo de remessa.").arg(d).arg(tam));
    fTexto.replace(pos - 1, tam, d.rightJustified(tam, u'0'));
    return *this;
  }
  TRegistroRemessa &N(int pos, int tam, qint64 n) { return N(pos, tam, QString::number(n)); }
  // Amount in cents (or hundredths of a percent).
  TRegistroRemessa &V(int pos, int tam, Currency v)
  {
    return N(pos, tam, (v.Raw() + Currency::Scale / 200) / (Currency::Scale / 100));
  }
  TRegistroRemessa &D6(int pos, const QDate &d) { return d.isValid() ? N(pos, 6, d.toString(QStringLiteral("ddMMyy"))) : N(pos, 6, 0); }
  TRegistroRemessa &D8(int pos, const QDate &d) { return d.isValid() ? N(pos, 8, d.toString(QStringLiteral("ddMMyyyy"))) : N(pos, 8, 0); }
  QString Texto() const { return fTexto; }

private:
  QString fTexto;
};

QString TipoInscricaoRemessa(const QString &doc) { return SomenteNumeros(doc).size() > 11 ? QStringLiteral("02") : QStringLiteral("01"); }

QString CodigoOcorrenciaRemessa(TOcorrenciaRemessa o)
{
  switch (o) {
  case toRemessaAlterarPrazoLimiteRecebimento: return QStringLiteral("19");
  case toRemessaDispensarPrazoLimiteRecebimento: return QStringLiteral("20");
  case toRemessaRegistrar: break;
  }
  return QStringLiteral("01");
}

QString Banco400Nome(TTipoCobranca t)
{
  switch (t) {
  case cobBancoDoBrasil: return QStringLiteral("BANCODOBRASIL");
  case cobBancoDoNordeste: return QStringLiteral("B.DO NORDESTE");
  case cobSantander: return QStringLiteral("SANTANDER");
  case cobBradesco: return QStringLiteral("BRADESCO");
  case cobItau: return QStringLiteral("BANCO ITAU SA");
  case cobSicred: return QStringLiteral("SICREDI");
  default: return NomeBancoCobranca(t);
  }
}

QString Header400(const TCedenteRemessa &c, int numero, const QDateTime &agora)
{
  const TDadosBoleto &b = c.Conta;
  TRegistroRemessa r(400);
  r.N(1, 1, 0).N(2, 1, 1).A(3, 7, QStringLiteral("REMESSA")).N(10, 2, 1).A(12, 15, QStringLiteral("COBRANCA"));
  r.A(47, 30, c.Nome).N(77, 3, CodigoBancoCobranca(b.Tipo)).A(80, 15, Banco400Nome(b.Tipo)).D6(95, agora.date());
  switch (b.Tipo) {
  case cobBradesco:
    // 101-108 blank, the system id "MX" at 109-110, the file's sequence at 111-117.
    r.N(27, 20, b.CodigoCedente).A(109, 2, QStringLiteral("MX")).N(111, 7, numero);
    break;
  case cobItau:
    r.N(27, 4, b.Agencia).N(31, 2, 0).N(33, 5, b.Conta).N(38, 1, b.ContaDigito);
    break;
  case cobBancoDoNordeste:
    r.N(27, 4, b.Agencia).N(31, 2, 0).N(33, 7, b.Conta).N(40, 1, b.ContaDigito);
    break;
  case cobBancoDoBrasil:
    r.N(27, 4, b.Agencia).N(31, 1, b.AgenciaDigito).N(32, 8, b.Conta).N(40, 1, b.ContaDigito).N(41, 6, 0)
        .N(101, 7, numero).A(130, 22, {}).N(130, 7, b.Convenio);
    break;
  case cobSantander:
    r.N(27, 20, b.CodigoCedente).N(101, 16, 0).N(392, 3, numero);
    break;
  case cobSicred:
    r.N(27, 5, b.CodigoCedente).N(32, 14, c.CNPJ).A(46, 31, {}).N(95, 8, agora.date().toString(QStringLiteral("yyyyMMdd")))
        .N(111, 7, numero).A(391, 4, QStringLiteral("2.00"));
    break;
  default: break;
  }
  return r.N(395, 6, 1).Texto();
}

QString Detalhe400(const TCedenteRemessa &c, const TTituloRemessa &t, int seq)
{
  const TDadosBoleto &b = c.Conta;
  const QString nosso = NossoNumeroRemessa(t.Boleto);
  TRegistroRemessa r(400);
  // Banco do Brasil's agreements of 7 digits have their titles in records of type 7.
  r.N(1, 1, b.Tipo == cobBancoDoBrasil ? 7 : 1);
  if (b.Tipo == cobSicred) {
    r.A(2, 1, QStringLiteral("A")).A(3, 1, QStringLiteral("A")).A(4, 1, QStringLiteral("A")).A(17, 1, QStringLiteral("A"))
        .A(18, 1, QStringLiteral("A")).A(19, 1, QStringLiteral("A")).N(48, 9, nosso).A(72, 1, QStringLiteral("N"))
        .A(74, 1, QStringLiteral("B")).N(75, 2, t.Parcela).N(77, 2, t.TotalParcelas).N(83, 10, 0).V(93, 4, t.PercentualMulta)
        .N(109, 2, CodigoOcorrenciaRemessa(t.Ocorrencia)).A(111, 10, t.NumeroDocumento).D6(121, t.Boleto.Vencimento)
        .V(127, 13, t.Valor).A(149, 1, QStringLiteral("A")).A(150, 1, t.Aceite ? QStringLiteral("S") : QStringLiteral("N"))
        .D6(151, t.DataDocumento).N(157, 4, 0).V(161, 13, t.JurosDia).N(174, 6, 0).N(180, 13, 0).N(193, 13, 0)
        .N(206, 13, 0).A(219, 1, SomenteNumeros(t.SacadoDocumento).size() > 11 ? QStringLiteral("2") : QStringLiteral("1"))
        .N(220, 1, 0).N(221, 14, t.SacadoDocumento).A(235, 40, t.SacadoNome).A(275, 40, t.SacadoEndereco)
        .N(315, 5, 0).N(320, 6, 0).N(327, 8, t.SacadoCEP).N(335, 5, 0);
    return r.N(395, 6, seq).Texto();
  }
  // Banco do Nordeste leaves 2-17 blank.
  if (b.Tipo != cobBancoDoNordeste)
    r.N(2, 2, TipoInscricaoRemessa(c.CNPJ)).N(4, 14, c.CNPJ);
  switch (b.Tipo) {
  case cobBradesco:
    r.N(2, 19, 0).N(21, 1, 0).N(22, 3, b.Carteira).N(25, 5, b.Agencia).N(30, 7, b.Conta).N(37, 1, b.ContaDigito)
        .A(38, 25, t.NumeroDocumento).N(63, 3, 0).N(66, 1, t.PercentualMulta > Currency() ? 2 : 0).V(67, 4, t.PercentualMulta)
        .N(71, 11, nosso.left(11)).A(82, 1, nosso.right(1)).N(83, 10, 0)
        .N(93, 1, 2).A(94, 1, QStringLiteral("N")).A(106, 1, QStringLiteral("2"));
    break;
  case cobItau:
    r.N(18, 4, b.Agencia).N(22, 2, 0).N(24, 5, b.Conta).N(29, 1, b.ContaDigito).N(34, 4, 0).A(38, 25, t.NumeroDocumento)
        .N(63, 8, nosso.left(8)).N(71, 13, 0).N(84, 3, b.Carteira).A(108, 1, QStringLiteral("I"));
    break;
  case cobBancoDoBrasil:
    r.N(18, 4, b.Agencia).N(22, 1, b.AgenciaDigito).N(23, 8, b.Conta).N(31, 1, b.ContaDigito).N(32, 7, b.Convenio)
        .A(39, 25, t.NumeroDocumento).N(64, 17, SomenteNumeros(nosso).left(17)).N(81, 2, 0).N(83, 2, 0)
        .N(95, 1, 0).N(96, 6, 0).N(107, 2, b.Carteira);
    break;
  case cobSantander:
    r.N(18, 4, b.Agencia).N(22, 8, b.CodigoCedente).N(30, 8, b.CodigoCedente).A(38, 25, t.NumeroDocumento)
        .N(63, 8, nosso.right(8)).N(71, 6, 0).N(78, 1, t.PercentualMulta > Currency() ? 4 : 0).V(79, 4, t.PercentualMulta)
        .N(83, 2, 0).N(85, 13, 0).N(102, 6, 0).N(108, 1, 5);
    break;
  case cobBancoDoNordeste:
    r.N(18, 4, b.Agencia).N(22, 2, 0).N(24, 7, b.Conta).N(31, 1, b.ContaDigito).N(32, 2, t.PercentualMulta.Raw() / Currency::Scale)
        .A(38, 25, t.NumeroDocumento).N(63, 8, nosso).N(71, 10, 0).N(81, 6, 0).N(87, 13, 0).N(108, 1, 1);
    break;
  default: break;
  }
  r.N(109, 2, CodigoOcorrenciaRemessa(t.Ocorrencia)).A(111, 10, t.NumeroDocumento).D6(121, t.Boleto.Vencimento).V(127, 13, t.Valor)
      .N(140, 3, b.Tipo == cobBradesco ? QString() : CodigoBancoCobranca(b.Tipo)).N(143, 5, 0)
      .N(148, 2, 1).A(150, 1, t.Aceite ? QStringLiteral("A") : QStringLiteral("N")).D6(151, t.DataDocumento).N(157, 4, 0)
      .V(161, 13, t.JurosDia).D6(174, t.DataLimitePagto).N(180, 13, 0).N(193, 13, 0).N(206, 13, 0)
      .N(219, 2, TipoInscricaoRemessa(t.SacadoDocumento)).N(221, 14, t.SacadoDocumento).A(235, 40, t.SacadoNome)
      .A(275, 40, t.SacadoEndereco).A(315, 12, t.SacadoBairro).N(327, 8, t.SacadoCEP).A(335, 15, t.SacadoCidade)
      .A(350, 2, t.SacadoUF);
  switch (b.Tipo) {
  case cobBradesco:
    // Bradesco: 150 is always "N"; 315-326 is the first message and 335-394 the drawer/guarantor,
    // which this system does not send (a district or town there would print as a guarantor).
    r.A(150, 1, QStringLiteral("N")).A(315, 12, {}).A(335, 60, {});
    break;
  case cobBancoDoBrasil:
    // The collecting branch is 143-146 with its digit blank at 147; the payer's name has 37
    // positions, 272-274 blank.
    r.A(147, 1, {}).A(272, 3, {});
    break;
  case cobBancoDoNordeste:
    r.A(147, 1, {});
    break;
  case cobItau:
    // The payer's name has 30 positions, 265-274 blank.
    r.A(265, 10, {});
    break;
  default: break;
  }
  return r.N(395, 6, seq).Texto();
}

QString Trailer400(const TCedenteRemessa &c, const QList<TTituloRemessa> &titulos, int seq)
{
  TRegistroRemessa r(400);
  r.N(1, 1, 9);
  switch (c.Conta.Tipo) {
  case cobSicred:
    r.N(2, 1, 1).N(3, 3, 748).N(6, 5, c.Conta.CodigoCedente);
    break;
  case cobSantander: {
    // The file's line count and the titles' total, zeros up to the sequence.
    Currency total;
    for (const TTituloRemessa &t : titulos)
      total += t.Valor;
    r.N(2, 6, seq).V(8, 13, total).N(21, 374, 0);
    break;
  }
  default: break; // the others: only the "9" and the sequence, blanks between
  }
  return r.N(395, 6, seq).Texto();
}

QStringList Remessa240(const TCedenteRemessa &c, const QList<TTituloRemessa> &titulos, int numero, const QDateTime &agora)
{
  const TDadosBoleto &b = c.Conta;
  const QString banco = CodigoBancoCobranca(b.Tipo);
  QStringList out;
  TRegistroRemessa ha(240);
  ha.N(1, 3, banco).N(4, 4, 0).N(8, 1, 0).N(18, 1, TipoInscricaoRemessa(c.CNPJ).right(1)).N(19, 14, c.CNPJ).N(33, 20, 0)
      .N(53, 5, b.Agencia).N(58, 1, b.AgenciaDigito).N(59, 6, b.CodigoCedente).N(65, 8, 0).A(73, 30, c.Nome)
      .A(103, 30, QStringLiteral("CAIXA ECONOMICA FEDERAL")).N(143, 1, 1).D8(144, agora.date())
      .N(152, 6, agora.time().toString(QStringLiteral("HHmmss"))).N(158, 6, numero).N(164, 3, 107).N(167, 5, 0)
      .A(192, 20, QStringLiteral("REMESSA-PRODUCAO"));
  out << ha.Texto();
  TRegistroRemessa hl(240);
  hl.N(1, 3, banco).N(4, 4, 1).N(8, 1, 1).A(9, 1, QStringLiteral("R")).N(10, 2, 1).N(12, 2, 0).N(14, 3, 67)
      .N(18, 1, TipoInscricaoRemessa(c.CNPJ).right(1)).N(19, 15, c.CNPJ).N(34, 6, b.CodigoCedente).N(40, 14, 0)
      .N(54, 5, b.Agencia).N(59, 1, b.AgenciaDigito).N(60, 6, b.CodigoCedente).N(66, 7, 0).N(73, 1, 0).A(74, 30, c.Nome)
      .N(184, 8, numero).D8(192, agora.date()).N(200, 8, 0);
  out << hl.Texto();
  int reg = 0;
  Currency total;
  for (const TTituloRemessa &t : titulos) {
    total += t.Valor;
    const QString nosso = NossoNumeroRemessa(t.Boleto);
    TRegistroRemessa p(240);
    p.N(1, 3, banco).N(4, 4, 1).N(8, 1, 3).N(9, 5, ++reg).A(14, 1, QStringLiteral("P")).N(16, 2, CodigoOcorrenciaRemessa(t.Ocorrencia))
        .N(18, 5, b.Agencia).N(23, 1, b.AgenciaDigito).N(24, 6, b.CodigoCedente).N(30, 11, 0).N(41, 2, nosso.left(2))
        .N(43, 15, nosso.mid(2, 15)).N(58, 1, 1).N(59, 1, 1).A(60, 1, QStringLiteral("2")).N(61, 1, 2).N(62, 1, 0)
        .A(63, 11, t.NumeroDocumento).D8(78, t.Boleto.Vencimento).V(86, 15, t.Valor).N(101, 5, 0).N(106, 1, 0)
        .N(107, 2, 2).A(109, 1, t.Aceite ? QStringLiteral("A") : QStringLiteral("N")).D8(110, t.DataDocumento)
        .N(118, 1, t.JurosDia > Currency() ? 1 : 3).D8(119, t.JurosDia > Currency() ? t.Boleto.Vencimento.addDays(1) : QDate())
        .V(127, 15, t.JurosDia).N(142, 1, 0).N(143, 8, 0).N(151, 15, 0).N(166, 15, 0).N(181, 15, 0).A(196, 25, t.NumeroDocumento)
        .N(221, 1, 3).N(222, 2, 0).N(224, 1, 1).N(225, 3, t.DataLimitePagto.isValid() ? t.Boleto.Vencimento.daysTo(t.DataLimitePagto) : 0)
        .N(228, 2, 9).N(230, 10, 0);
    out << p.Texto();
    TRegistroRemessa q(240);
    q.N(1, 3, banco).N(4, 4, 1).N(8, 1, 3).N(9, 5, ++reg).A(14, 1, QStringLiteral("Q")).N(16, 2, CodigoOcorrenciaRemessa(t.Ocorrencia))
        .N(18, 1, TipoInscricaoRemessa(t.SacadoDocumento).right(1)).N(19, 15, t.SacadoDocumento).A(34, 40, t.SacadoNome)
        .A(74, 40, t.SacadoEndereco).A(114, 15, t.SacadoBairro).N(129, 8, t.SacadoCEP).A(137, 15, t.SacadoCidade)
        .A(152, 2, t.SacadoUF).N(154, 1, 0).N(155, 15, 0).N(210, 3, 0).N(213, 20, 0);
    out << q.Texto();
    if (t.PercentualMulta > Currency()) {
      TRegistroRemessa rr(240);
      rr.N(1, 3, banco).N(4, 4, 1).N(8, 1, 3).N(9, 5, ++reg).A(14, 1, QStringLiteral("R"))
          .N(16, 2, CodigoOcorrenciaRemessa(t.Ocorrencia)).N(18, 48, 0).N(66, 1, 2).D8(67, t.Boleto.Vencimento.addDays(1))
          .V(75, 15, t.PercentualMulta);
      out << rr.Texto();
    }
  }
  TRegistroRemessa tl(240);
  tl.N(1, 3, banco).N(4, 4, 1).N(8, 1, 5).N(18, 6, reg + 2).N(24, 6, titulos.size()).V(30, 17, total).N(47, 6, 0)
      .N(53, 17, 0).N(70, 6, 0).N(76, 17, 0);
  out << tl.Texto();
  TRegistroRemessa ta(240);
  ta.N(1, 3, banco).N(4, 4, 9999).N(8, 1, 9).N(18, 6, 1).N(24, 6, reg + 4);
  out << ta.Texto();
  return out;
}

} // namespace

TLayoutRemessa LayoutRemessaDe(TTipoCobranca tipo)
{
  switch (tipo) {
  case cobCaixaEconomica: return TLayoutRemessa::c240;
  case cobBancoDoBrasil:
  case cobBancoDoNordeste:
  case cobSantander:
  case cobBradesco:
  case cobItau:
  case cobSicred: return TLayoutRemessa::c400;
  default: break;
  }
  throw EParamError(QStringLiteral("Arquivo de remessa não disponível para o banco ") + NomeBancoCobranca(tipo) + u'.');
}

QStringList MontarRemessa(const TCedenteRemessa &cedente, const QList<TTituloRemessa> &titulos, int numero,
                          const QDateTime &agora)
{
  if (LayoutRemessaDe(cedente.Conta.Tipo) == TLayoutRemessa::c240)
    return Remessa240(cedente, titulos, numero, agora);
  QStringList out{Header400(cedente, numero, agora)};
  for (const TTituloRemessa &t : titulos)
    out << Detalhe400(cedente, t, int(out.size()) + 1);
  out << Trailer400(cedente, titulos, int(out.size()) + 1);
  return out;
}

QString NomeArquivoRemessa(const TCedenteRemessa &cedente, int numero, const QDate &data)
{
  const QString nn = QString::number(numero % 100).rightJustified(2, u'0');
  switch (cedente.Conta.Tipo) {
  case cobSicred: {
    // Beneficiary code, month as one character (1-9, O, N, D), day, ".CRM".
    static const char meses[] = "123456789OND";
    return SomenteNumeros(cedente.Conta.CodigoCedente).rightJustified(5, u'0') + QChar::fromLatin1(meses[data.month() - 1]) +
           data.toString(QStringLiteral("dd")) + QStringLiteral(".CRM");
  }
  case cobCaixaEconomica:
    return QStringLiteral("E") + data.toString(QStringLiteral("ddMM")) + nn + QStringLiteral(".REM");
  default:
    return QStringLiteral("CB") + data.toString(QStringLiteral("ddMM")) + nn + QStringLiteral(".REM");
  }
}

QString GravarRemessa(const QString &pasta, const TCedenteRemessa &cedente, const QList<TTituloRemessa> &titulos,
                      int numero, const QDateTime &agora)
{
  const QStringList linhas = MontarRemessa(cedente, titulos, numero, agora);
  const QString nome = QDir(pasta).filePath(NomeArquivoRemessa(cedente, numero, agora.date()));
  QSaveFile f(nome);
  if (!f.open(QIODevice::WriteOnly))
    throw EFileError(QStringLiteral("Não foi possível gravar o arquivo de remessa ") + nome + QStringLiteral(": ") + f.errorString());
  for (const QString &l : linhas)
    f.write(l.toLatin1() + "\r\n");
  if (!f.commit())
    throw EFileError(QStringLiteral("Não foi possível gravar o arquivo de remessa ") + nome + QStringLiteral(": ") + f.errorString());
  return nome;
}
