// Stand-in of a SAT maker's library for the tests: the functions of the SAT library interface,
// answering from a script and recording each call.
//   SATSTANDIN_ROTEIRO  one reply per line, taken in call order; "{sessao}" becomes the call's
//                       session number. Special lines: SEMRESPOSTA (an empty reply), VENDA (an
//                       authorised CF-e made from the sale data received, 06000; or 06010 when
//                       the data is not well-formed XML), CANCELAMENTO (07000 with a cancellation
//                       CF-e). With no line left, ConsultarSAT answers 08000 and the rest 06098.
//   SATSTANDIN_APROVAR  when set, a sale or cancellation with no line left is answered as VENDA or
//                       CANCELAMENTO (a trial day without a script).
//   SATSTANDIN_REGISTRO one line per call: function|session|argument (the consulted number, the
//                       sale data's root element, the key to cancel).
#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <string>

// C linkage keeps the plain function names, by which a dynamically loaded library is searched, and
// default visibility exports them even in a build that hides symbols.
#define SAT_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Owns the text of the last reply. The pointer handed to the caller is valid only until the next
// call.
std::string gResposta;
// The last sale received, used when a VENDA line answers a call that brings no sale data.
QByteArray gUltimaVenda;
// Set by Autorizar on success and read by Responder when it builds the reply to that same sale.
QString gUltimaChave;

// The variable is read and the file opened on each call, so a test can delete the record between
// calls and it starts afresh. Without the variable nothing is recorded.
void Registrar(const QString &linha)
{
  const QByteArray arq = qgetenv("SATSTANDIN_REGISTRO");
  if (arq.isEmpty())
    return;
  QFile f(QString::fromLocal8Bit(arq));
  if (f.open(QIODevice::Append))
    f.write(linha.toUtf8() + '\n');
}

// Takes the first line of the script off the file.
QString ProximaLinha()
{
  const QByteArray arq = qgetenv("SATSTANDIN_ROTEIRO");
  if (arq.isEmpty())
    return QString();
  QFile f(QString::fromLocal8Bit(arq));
  if (!f.open(QIODevice::ReadOnly))
    return QString();
  QStringList linhas = QString::fromUtf8(f.readAll()).split(u'\n');
  f.close();
  // Blank lines are skipped, so they cannot stand for an empty reply; SEMRESPOSTA does that.
  while (!linhas.isEmpty() && linhas.first().isEmpty())
    linhas.removeFirst();
  if (linhas.isEmpty())
    return QString();
  const QString primeira = linhas.takeFirst();
  // The remaining lines go back to the file, which is the only place the script position is kept.
  // A test can therefore replace the script at any point between calls.
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
    f.write(linhas.join(u'\n').toUtf8());
  return primeira;
}

// Modulo 11 check digit: weights 2 to 9 run from the right and start over at 2. For "35" the sum
// is 5x2 + 3x3 = 19, the remainder 8 and the digit 11 - 8 = 3. Remainders 0 and 1 give 0, since 11
// - r would not fit in one digit. The text must hold digits only.
int DigitoChave(const QString &d)
{
  int soma = 0, peso = 2;
  for (int i = d.size() - 1; i >= 0; --i) {
    soma += (d.at(i).unicode() - '0') * peso;
    peso = peso == 9 ? 2 : peso + 1;
  }
  const int r = soma % 11;
  return r < 2 ? 0 : 11 - r;
}

// With a number of up to six digits the base has 43 digits, and the check digit makes 44 after the
// CFe prefix. Number 123 gives 000123 followed by 123 x 7 = 000861. A shorter CNPJ is padded with
// zeros on the left, so the fields keep their positions.
QString NovaChave(const QString &cnpj, int numero)
{
  const QDateTime agora = QDateTime::currentDateTime();
  const QString base = QStringLiteral("35") + agora.toString(QStringLiteral("yyMM")) + cnpj.rightJustified(14, u'0').right(14) +
                       QStringLiteral("59") + QStringLiteral("900004019") + QString::number(numero).rightJustified(6, u'0') +
                       QString::number(numero * 7 % 1000000).rightJustified(6, u'0');
  return QStringLiteral("CFe") + base + QString::number(DigitoChave(base));
}

// Despite the name, the unit is one ten-thousandth: "4.5" becomes 45000. That keeps the four
// decimals of a quantity exact in an integer. Text that is not a number counts as 0.
long long Centavos(const QString &t) { return qRound64(t.toDouble() * 10000); }

// The authorised CF-e: the sale data with the key, number, date, time, serial and total.
QString Autorizar(const QByteArray &dados, int sessao, QString &erro)
{
  QString cnpj;
  long long total = 0, qCom = 0, vUn = 0, desc = 0, outro = 0;
  QStringList pilha;
  {
    // The first pass only collects the issuer and the total, because the total must be known
    // before the copy reaches the end of its element.
    QXmlStreamReader r(dados);
    while (!r.atEnd()) {
      r.readNext();
      if (r.isStartElement())
        pilha << r.name().toString();
      else if (r.isEndElement()) {
        // Each item is rounded to cents when it closes: 10.5 x 3.999 gives 4198.95, so 4199 cents
        // or 419900 units, and an outro of 1 makes 42.99. The four amounts are then zeroed, or an
        // item without discount would inherit the previous one's.
        if (r.name() == QLatin1String("prod"))
          total += qRound64(double(qCom) * double(vUn) / 10000.0 / 100.0) * 100 - desc + outro, qCom = vUn = desc = outro = 0;
        pilha.removeLast();
      } else if (r.isCharacters() && !r.isWhitespace() && pilha.size() >= 2) {
        const QString n = pilha.last(), p = pilha.at(pilha.size() - 2), t = r.text().toString();
        // The parent is checked as well, so a CNPJ under another element is not taken for the
        // issuer's. The subtotal values below go by their own name alone.
        if (p == QLatin1String("emit") && n == QLatin1String("CNPJ")) cnpj = t;
        else if (p == QLatin1String("prod") && n == QLatin1String("qCom")) qCom = Centavos(t);
        else if (p == QLatin1String("prod") && n == QLatin1String("vUnCom")) vUn = Centavos(t);
        else if (p == QLatin1String("prod") && n == QLatin1String("vDesc")) desc = Centavos(t);
        else if (p == QLatin1String("prod") && n == QLatin1String("vOutro")) outro = Centavos(t);
        else if (n == QLatin1String("vDescSubtot")) total -= Centavos(t);
        else if (n == QLatin1String("vAcresSubtot")) total += Centavos(t);
      }
    }
    // A syntax error also ends the loop, so it has to be told apart here. Leaving now keeps
    // gUltimaChave at the last good sale, and the empty result makes Responder answer 06010.
    if (r.hasError()) {
      erro = r.errorString();
      return QString();
    }
  }
  const QDateTime agora = QDateTime::currentDateTime();
  const QString chave = NovaChave(cnpj, sessao);
  QString saida;
  QXmlStreamWriter w(&saida);
  // A stream reader only moves forward, so the copy needs a second one over the same bytes.
  QXmlStreamReader r(dados);
  while (!r.atEnd()) {
    r.readNext();
    if (r.isStartElement()) {
      w.writeStartElement(r.name().toString());
      w.writeAttributes(r.attributes());
      // Attributes can be written only before the element's content, so the new ones follow
      // directly after those copied from the sale.
      if (r.name() == QLatin1String("infCFe")) {
        w.writeAttribute(QStringLiteral("Id"), chave);
        w.writeAttribute(QStringLiteral("versao"), QStringLiteral("0.08"));
      }
    } else if (r.isEndElement()) {
      // The device's fields are written before the closing tag, which makes them the last children
      // of ide and total. A sale without these elements gets no such fields.
      if (r.name() == QLatin1String("ide")) {
        w.writeTextElement(QStringLiteral("cUF"), QStringLiteral("35"));
        w.writeTextElement(QStringLiteral("nCFe"), QString::number(sessao).rightJustified(6, u'0'));
        w.writeTextElement(QStringLiteral("dEmi"), agora.toString(QStringLiteral("yyyyMMdd")));
        w.writeTextElement(QStringLiteral("hEmi"), agora.toString(QStringLiteral("HHmmss")));
        w.writeTextElement(QStringLiteral("nserieSAT"), QStringLiteral("900004019"));
      } else if (r.name() == QLatin1String("total")) {
        w.writeTextElement(QStringLiteral("vCFe"), QString::number(double(total) / 10000.0, 'f', 2));
      }
      w.writeEndElement();
    } else if (r.isCharacters() && !r.isWhitespace()) {
      w.writeCharacters(r.text().toString());
    }
  }
  gUltimaChave = chave;
  return saida;
}

// Adding 500000 to the session keeps the cancellation's key apart from a sale's key in the same
// session: 123 becomes 500123. The key being cancelled is passed on as received.
QString Cancelamento(const QString &chCanc, int sessao)
{
  const QDateTime agora = QDateTime::currentDateTime();
  QString saida;
  QXmlStreamWriter w(&saida);
  w.writeStartElement(QStringLiteral("CFeCanc"));
  w.writeStartElement(QStringLiteral("infCFe"));
  w.writeAttribute(QStringLiteral("Id"), NovaChave(QStringLiteral("14200166000166"), sessao + 500000));
  w.writeAttribute(QStringLiteral("chCanc"), chCanc);
  w.writeStartElement(QStringLiteral("ide"));
  w.writeTextElement(QStringLiteral("nCFe"), QString::number(sessao).rightJustified(6, u'0'));
  w.writeTextElement(QStringLiteral("dEmi"), agora.toString(QStringLiteral("yyyyMMdd")));
  w.writeTextElement(QStringLiteral("hEmi"), agora.toString(QStringLiteral("HHmmss")));
  w.writeTextElement(QStringLiteral("nserieSAT"), QStringLiteral("900004019"));
  w.writeEndElement();
  w.writeEndElement();
  w.writeEndElement();
  return saida;
}

// The call is recorded first, so it shows even when the reply is empty. The next script line then
// decides the reply; the environment setting and the defaults count only when there is none.
const char *Responder(const char *funcao, int sessao, const QString &argumento, const QByteArray &dados = {},
                      const QString &chave = {})
{
  Registrar(QStringLiteral("%1|%2|%3").arg(QLatin1String(funcao)).arg(sessao).arg(argumento));
  QString linha = ProximaLinha();
  const QString s = QString::number(sessao);
  // A trial day: with SATSTANDIN_APROVAR set, a sale or cancellation the script does not answer is done.
  const bool aprovar = !qgetenv("SATSTANDIN_APROVAR").isEmpty();
  if (linha.isEmpty() && aprovar && QLatin1String(funcao) == QLatin1String("EnviarDadosVenda"))
    linha = QStringLiteral("VENDA");
  else if (linha.isEmpty() && aprovar && QLatin1String(funcao) == QLatin1String("CancelarUltimaVenda"))
    linha = QStringLiteral("CANCELAMENTO");
  if (linha.isEmpty())
    linha = QLatin1String(funcao) == QLatin1String("ConsultarSAT") ? QStringLiteral("{sessao}|08000|SAT em operação||")
                                                                   : QStringLiteral("{sessao}|06098|0000|SAT em processamento.|||");
  QString resposta;
  if (linha == QLatin1String("SEMRESPOSTA")) {
    resposta.clear();
  } else if (linha == QLatin1String("VENDA")) {
    QString erro;
    // With no data from the call the last sale is authorised again, so a script can recover a sale
    // through a later query. Autorizar also sets the key that the reply below uses.
    const QString cfe = Autorizar(dados.isEmpty() ? gUltimaVenda : dados, sessao, erro);
    resposta = cfe.isEmpty() ? QString(s + QStringLiteral("|06010|1999|Erro de formatação: ") + erro + QStringLiteral("|||"))
                             : QString(s + QStringLiteral("|06000|0000|Emitido com sucesso + conteudo notas.|||") +
                                   QString::fromLatin1(cfe.toUtf8().toBase64()) + QStringLiteral("|20260101120000|") +
                                   gUltimaChave + QStringLiteral("|0.00||"));
  } else if (linha == QLatin1String("CANCELAMENTO")) {
    resposta = s + QStringLiteral("|07000|0000|Cupom cancelado com sucesso + conteudo CF-e-SAT cancelado.|||") +
               QString::fromLatin1(Cancelamento(chave, sessao).toUtf8().toBase64()) + QStringLiteral("|20260101120000|") +
               chave + QStringLiteral("|0.00||");
  } else {
    // A line may carry a fixed number in place of the marker, which gives a reply for some other
    // session.
    resposta = linha.replace(QStringLiteral("{sessao}"), s);
  }
  // The reply leaves in Latin-1. The CF-e inside is UTF-8 turned into Base64, so its text is
  // untouched by this conversion.
  gResposta = resposta.toLatin1().toStdString();
  return gResposta.c_str();
}

// Gives the record a short name for the data in place of the whole XML. Empty or unreadable data
// gives an empty name.
QString Raiz(const QByteArray &dados)
{
  QXmlStreamReader r(dados);
  while (!r.atEnd())
    if (r.readNext() == QXmlStreamReader::StartElement)
      return r.name().toString();
  return QString();
}

} // namespace

SAT_EXPORT const char *AtivarSAT(int s, int, const char *, const char *cnpj, int) { return Responder("AtivarSAT", s, QString::fromLatin1(cnpj)); }
SAT_EXPORT const char *ComunicarCertificadoICPBRASIL(int s, const char *, const char *) { return Responder("ComunicarCertificadoICPBRASIL", s, {}); }
SAT_EXPORT const char *EnviarDadosVenda(int s, const char *, const char *dados)
{
  // The bytes are copied, so the caller may release its buffer after the call.
  gUltimaVenda = QByteArray(dados);
  return Responder("EnviarDadosVenda", s, Raiz(gUltimaVenda), gUltimaVenda);
}
SAT_EXPORT const char *CancelarUltimaVenda(int s, const char *, const char *chave, const char *)
{
  return Responder("CancelarUltimaVenda", s, QString::fromLatin1(chave), {}, QString::fromLatin1(chave));
}
SAT_EXPORT const char *ConsultarSAT(int s) { return Responder("ConsultarSAT", s, {}); }
// The test data is recorded but not kept, so a VENDA line here would authorise the last real sale.
SAT_EXPORT const char *TesteFimAFim(int s, const char *, const char *dados) { return Responder("TesteFimAFim", s, Raiz(QByteArray(dados))); }
SAT_EXPORT const char *ConsultarStatusOperacional(int s, const char *) { return Responder("ConsultarStatusOperacional", s, {}); }
// The session asked about goes to the record, while the reply marker still takes this call's own
// session.
SAT_EXPORT const char *ConsultarNumeroSessao(int s, const char *, int numero) { return Responder("ConsultarNumeroSessao", s, QString::number(numero)); }
SAT_EXPORT const char *ConfigurarInterfaceDeRede(int s, const char *, const char *) { return Responder("ConfigurarInterfaceDeRede", s, {}); }
SAT_EXPORT const char *AssociarAssinatura(int s, const char *, const char *cnpjs, const char *) { return Responder("AssociarAssinatura", s, QString::fromLatin1(cnpjs)); }
SAT_EXPORT const char *AtualizarSoftwareSAT(int s, const char *) { return Responder("AtualizarSoftwareSAT", s, {}); }
SAT_EXPORT const char *ExtrairLogs(int s, const char *) { return Responder("ExtrairLogs", s, {}); }
SAT_EXPORT const char *BloquearSAT(int s, const char *) { return Responder("BloquearSAT", s, {}); }
SAT_EXPORT const char *DesbloquearSAT(int s, const char *) { return Responder("DesbloquearSAT", s, {}); }
SAT_EXPORT const char *TrocarCodigoDeAtivacao(int s, const char *, int, const char *, const char *) { return Responder("TrocarCodigoDeAtivacao", s, {}); }
