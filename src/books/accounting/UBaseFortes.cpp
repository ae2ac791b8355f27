/*
 * Turns values into pipe-led fields, runs the record generators and puts their lines on disk. A
 * generator's Gerar calls Executar, which passes finished lines to Emitir; they go to the
 * generator's own list or, while Saida is set, to a TArquivoFortes that buffers them and replaces
 * the target file only on commit. For long periods PorPaginas reads the document keys first and
 * hands them out in pages; TPaginaFortes turns a page into an SQL condition, and TLinhasFortes
 * walks a select in the same document order. Disk failures travel as exceptions through Gerar,
 * while other failures become error lines.
 */
#include "books/accounting/UBaseFortes.h"

#include "core/Calculo.h"
#include "core/Cp1252.h"
#include "core/Datas.h"
#include "core/Exceptions.h"
#include "core/Texto.h"
#include "platform/db/ColunasSql.h"
#include "platform/db/ComandosPreparados.h"

#include <QCoreApplication>
#include <QSaveFile>
#include <algorithm>
#include <clocale>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace fortes {

namespace {

// Blanks and control characters, as the accounting program's own trimming sees them.
bool BrancoFortes(QChar c) { return c.unicode() <= 0x20; }

// The digits of a decimal text rounded at decimais places, a half away from zero. The text is the
// exact expansion of the binary value, so a half is only seen when the value is one.
QString ArredondarTextoFortes(const QString &exato, int decimais)
{
  // The sign is set aside so that rounding works on the magnitude, which is what makes a half go
  // away from zero on both sides.
  const bool negativo = exato.startsWith(u'-');
  QString digitos = negativo ? exato.mid(1) : exato;
  const qsizetype ponto = digitos.indexOf(u'.');
  QString inteira = ponto < 0 ? digitos : digitos.left(ponto);
  QString fracao = ponto < 0 ? QString() : digitos.mid(ponto + 1);
  // Pads until the digit after the last one kept exists, because that digit alone decides the
  // rounding.
  while (fracao.size() <= decimais)
    fracao += u'0';
  const bool sobe = fracao[decimais] >= u'5';
  QString numero = inteira + fracao.left(decimais);
  if (sobe) {
    // Carries the increment leftwards through the nines. "9.996" at 2 places gives the digits 999,
    // which become 000; i runs below 0, a 1 is prepended, and 1000 is split again as "10.00".
    qsizetype i = numero.size() - 1;
    for (; i >= 0; --i) {
      if (numero[i] == u'9') {
        numero[i] = u'0';
        continue;
      }
      numero[i] = QChar(numero[i].unicode() + 1);
      break;
    }
    if (i < 0)
      numero.prepend(u'1');
  }
  QString r = numero.left(numero.size() - decimais);
  if (decimais > 0)
    r += u'.' + numero.right(decimais);
  // A negative amount that rounds to nothing loses its sign: "-0.001" at 2 places is written
  // "0.00".
  bool zero = true;
  for (QChar c : numero)
    zero = zero && c == u'0';
  return (negativo && !zero ? u"-"_s : QString()) + r;
}

// The field straight from the count of ten-thousandths, where that gives what the digits of the
// 80-bit quotient give: the dropped part is not an exact half of the last digit kept (there the
// binary value, just above or below, decides) and the amount is small enough that the quotient's
// error stays far below that digit. False where the quotient's digits must be written out.
bool DecimalExato(qint64 raw, int decimais, QString &saida)
{
  constexpr qint64 kLimite = 1000000000000000LL;
  static constexpr qint64 kPassos[] = {10000, 1000, 100, 10, 1};
  static constexpr qint64 kEscalas[] = {1, 10, 100, 1000, 10000};
  // The range test comes before the table lookups and the negation below: decimais indexes both
  // tables, and the smallest qint64 has no positive counterpart.
  if (decimais < 0 || decimais > 4 || raw <= -kLimite || raw >= kLimite)
    return false;
  // passo is how many ten-thousandths one unit of the last kept digit holds. For 2 places it is
  // 100: raw 12345 leaves 45 and gives 1.23, raw 12360 leaves 60 and gives 1.24, and raw 12350
  // leaves exactly half and is refused. A refusal leaves saida untouched.
  const qint64 passo = kPassos[decimais];
  const qint64 absoluto = raw < 0 ? -raw : raw;
  const qint64 resto = absoluto % passo;
  if (passo > 1 && 2 * resto == passo)
    return false;
  const qint64 n = absoluto / passo + (2 * resto > passo ? 1 : 0);
  const qint64 escala = kEscalas[decimais];
  saida.reserve(24);
  saida += u'|';
  if (raw < 0 && n != 0)
    saida += u'-';
  saida += QString::number(n / escala);
  if (decimais > 0) {
    saida += u'.';
    // The remainder needs its leading zeros back: raw 10050 at 3 places gives n = 1005, split into
    // 1 and 5, and must read "1.005".
    saida += QString::number(n % escala).rightJustified(decimais, u'0');
  }
  return true;
}

} // namespace

QString TBaseEFD::TextoFortes(const QString &valor)
{
  // Most fields (codes, numbers, units, names) hold nothing that is taken out: they go as they are.
  static const QString retirados = QStringLiteral("¹²³£¢¬§ªº.,-/\\(){}[]|");
  // The end test is wider than the trimming loops below: a no-break space at an end counts here
  // and sends the text down the full path. The pipe belongs to the set above for the same reason,
  // since a text returned early with one inside would add a field to the line.
  const auto naPonta = [](QChar c) { return BrancoFortes(c) || c.isSpace(); };
  if (valor.isEmpty() || (!naPonta(valor.front()) && !naPonta(valor.back()) &&
                          std::none_of(valor.cbegin(), valor.cend(), [](QChar c) { return retirados.contains(c); })))
    return valor;
  qsizetype ini = 0, fim = valor.size();
  while (ini < fim && BrancoFortes(valor[ini]))
    ++ini;
  while (fim > ini && BrancoFortes(valor[fim - 1]))
    --fim;
  return RemoverCaracteresEspeciais(valor.mid(ini, fim - ini), false).replace(u'|', u' ');
}

QString TBaseEFD::GetStrFortes(const QString &valor, bool presente)
{
  return presente ? u'|' + TextoFortes(valor) : u"|"_s;
}

QString TBaseEFD::GetEmailFortes(const QString &email, bool presente)
{
  return presente ? u'|' + email.trimmed().replace(u'|', u' ') : u"|"_s;
}

QString TBaseEFD::GetStrFortes(Currency valor, int decimais, bool presente)
{
  if (!presente)
    return u"|"_s;
  QString rapido;
  if (DecimalExato(valor.Raw(), decimais, rapido))
    return rapido;
  const long double quociente = static_cast<long double>(valor.Raw()) / 10000.0L;
  // Room enough for any amount: a qint64 over 10,000 has at most 15 integer digits, to which come
  // a sign, the point, 70 decimals and the terminator.
  char buf[160];
  std::snprintf(buf, sizeof buf, "%.70Lf", quociente);
  // The C library writes the decimal point of the process's locale.
  QString exato = QString::fromLatin1(buf);
  // ArredondarTextoFortes looks only for "."; with another separator left in, it would take the
  // whole text for the integer part.
  exato.replace(QString::fromLatin1(std::localeconv()->decimal_point), u"."_s);
  return u'|' + ArredondarTextoFortes(exato, qMax(0, decimais));
}

QString TBaseEFD::GetStrFortes(qint64 valor, bool presente)
{
  return presente ? u'|' + QString::number(valor) : u"|"_s;
}

QString TBaseEFD::FormatarData(const QString &formato, const QDateTime &valor)
{
  const QDateTime v = valor.isValid() ? valor : DataHoraZero();
  const QDate d = v.date();
  const QTime t = v.time();
  const auto dois = [](int n) { return QString::number(n).rightJustified(2, u'0'); };
  QString r;
  // Tells minutes from months for "mm". Literals do not reset it, so "hh:mm" at 14:07 gives
  // "14:07", while "ddmmyyyy" on 5 March 2024 gives "05032024".
  bool depoisHora = false;
  for (qsizetype i = 0; i < formato.size();) {
    // Tokens match in either case, but literals are copied from formato itself and keep theirs.
    // "yyyy" has to be tried before "yy", or a four-digit year would come out as two short ones.
    const QString resto = formato.mid(i).toLower();
    if (resto.startsWith(u"yyyy"_s)) {
      r += QString::number(d.year()).rightJustified(4, u'0');
      i += 4;
    } else if (resto.startsWith(u"yy"_s)) {
      r += dois(d.year() % 100);
      i += 2;
    } else if (resto.startsWith(u"mm"_s)) {
      r += depoisHora ? dois(t.minute()) : dois(d.month());
      depoisHora = false;
      i += 2;
    } else if (resto.startsWith(u"dd"_s)) {
      r += dois(d.day());
      i += 2;
    } else if (resto.startsWith(u"hh"_s)) {
      r += dois(t.hour());
      depoisHora = true;
      i += 2;
    } else if (resto.startsWith(u"nn"_s)) {
      r += dois(t.minute());
      depoisHora = false;
      i += 2;
    } else if (resto.startsWith(u"ss"_s)) {
      r += dois(t.second());
      i += 2;
    } else {
      r += formato[i];
      ++i;
    }
  }
  return r;
}

QString TBaseEFD::GetStrFortes(const QString &formato, const QDateTime &valor, bool presente)
{
  return presente ? u'|' + FormatarData(formato, valor) : u"|"_s;
}

QString TBaseEFD::GetStrFortes(const QString &formato, const QDate &valor, bool presente)
{
  return GetStrFortes(formato, valor.isValid() ? QDateTime(valor, QTime(0, 0)) : QDateTime(), presente);
}

QString TBaseEFD::GetStrFortes(bool valor, bool presente)
{
  return presente ? (valor ? u"|S"_s : u"|N"_s) : u"|"_s;
}

QString TBaseEFD::GetStrFortes(qint64 valor, int largura, bool presente)
{
  return presente ? u'|' + QString::number(valor).rightJustified(largura, u'0') : u"|"_s;
}

void TProgressoFortes::SetMaximo(int maximo)
{
  fMaximo = maximo;
  if (AoMudar)
    AoMudar(fPosicao, fMaximo);
}

void TProgressoFortes::SetPosicao(int posicao)
{
  fPosicao = posicao;
  if (AoMudar)
    AoMudar(fPosicao, fMaximo);
}

void TProgressoFortes::Bombear()
{
  // The first call always pumps, as the timer has not started yet. The timer restarts before the
  // events are processed, so a nested call from an event handler returns at once during the next
  // 50 ms.
  if (fUltimo.isValid() && fUltimo.elapsed() < 50)
    return;
  fUltimo.start();
  QCoreApplication::processEvents();
}

void TGeradorFortes::Gerar()
{
  // Only the lines and the interruption flag are reset; fErros carries over from run to run.
  clear();
  fInterrompido = false;
  try {
    Executar();
  } catch (const std::exception &e) {
    // Set before the rethrow, so Interrompido is true on both ways out.
    fInterrompido = true;
    // A file the disk refused is no data problem: the run cannot go on.
    if (Saida && Saida->Falhou())
      throw;
    fErros << fCodigo + u": "_s + ExceptionMessage(e);
  }
}

void TGeradorFortes::Emitir(const QString &linha)
{
  if (Saida)
    Saida->Escrever(linha);
  else
    append(linha);
}

void TGeradorFortes::Emitir(const QStringList &linhas)
{
  if (Saida)
    Saida->Escrever(linhas);
  else
    append(linhas);
}

void TGeradorFortes::PorPaginas(const QString &alias, const QStringList &colunas, const QString &onde,
                                const QVariantList &valores, const std::function<void(const TPaginaFortes &pagina)> &gerar)
{
  const QString prefixo = alias + u'.';
  QList<TPaginaFortes> paginas;
  qsizetype total = 0;
  {
    // Reads only the keys, for the whole period, and closes the query with this block, before
    // gerar runs. The id must be the last of colunas, since the code below takes it from there.
    QSqlQuery q = Consultar(u"SELECT "_s + prefixo + colunas.join(u", "_s + prefixo) + u" FROM movimentacao "_s + alias +
                                u' ' + onde + u" ORDER BY "_s + prefixo + colunas.join(u", "_s + prefixo),
                            valores);
    // At least 1, because the setting can be changed and is used as a divisor below.
    const qsizetype tamanho = qMax(1, DocumentosPorLeitura);
    const int ultima = int(colunas.size()) - 1;
    QVariantList chave;
    while (q.next()) {
      // A multiple of the page size opens a new page, the first row included: 12,000 documents at
      // 5,000 make pages of 5,000, 5,000 and 2,000. Without rows there is no page and gerar is not
      // called.
      if (total % tamanho == 0) {
        paginas.append(TPaginaFortes());
        paginas.last().fColunas = colunas;
      }
      TPaginaFortes &p = paginas.last();
      chave.clear();
      for (int c = 0; c <= ultima; ++c)
        chave << q.value(c);
      const qint64 id = chave.at(ultima).toLongLong();
      if (p.fIds.isEmpty()) {
        p.fPrimeira = chave;
        p.fMenorId = p.fMaiorId = id;
      }
      p.fUltima = chave;
      // Ids need not rise in file order, so the range is tracked apart from the first and last
      // keys: a page holding 40, 12, 25 spans 12 to 40.
      p.fMenorId = qMin(p.fMenorId, id);
      p.fMaiorId = qMax(p.fMaiorId, id);
      p.fPosicao.insert(id, p.fIds.size());
      p.fIds << id;
      ++total;
    }
  }
  MaximoItens(int(total));
  for (const TPaginaFortes &p : std::as_const(paginas))
    gerar(p);
}

namespace {

// The comparisons of one column of the file order against a bound; NULL sorts before every value.
QString IgualA(const QString &coluna, const QVariant &v, QVariantList &valores)
{
  // "= ?" bound to NULL matches no row, so NULL gets its own test. It has no placeholder, hence
  // nothing is added to valores.
  if (v.isNull())
    return coluna + u" IS NULL"_s;
  valores << v;
  return coluna + u" = ?"_s;
}

QString Depois(const QString &coluna, const QVariant &v, QVariantList &valores)
{
  if (v.isNull())
    return coluna + u" IS NOT NULL"_s;
  valores << v;
  return coluna + u" > ?"_s;
}

QString Antes(const QString &coluna, const QVariant &v, QVariantList &valores)
{
  if (v.isNull())
    return {};
  valores << v;
  // The NULL rows sort before the bound but fail "<", so they are named explicitly.
  return u"("_s + coluna + u" IS NULL OR "_s + coluna + u" < ?)"_s;
}

// The keys from (depois) or up to (antes) the bound, the bound's own document included: some
// column is past the bound and the ones before it equal to it; the id, unique, decides last.
QString Limite(const QStringList &colunas, const QVariantList &limite, bool depois, QVariantList &valores)
{
  // Spells out a comparison of whole keys, column by column. With columns M.DATA and M.ID and a
  // first key of 5 March and 40, it gives ((M.DATA > ?) OR (M.DATA = ? AND M.ID >= ?)), bound to 5
  // March, 5 March, 40.
  QStringList alternativas;
  const qsizetype ultima = colunas.size() - 1;
  for (qsizetype i = 0; i <= ultima; ++i) {
    // Values wait here until the alternative is kept; a dropped one must take its values with it,
    // or the later placeholders would be bound to the wrong ones.
    QVariantList seus;
    QStringList partes;
    for (qsizetype j = 0; j < i; ++j)
      partes << IgualA(colunas[j], limite[j], seus);
    QString fim;
    if (i == ultima) {
      seus << limite[i];
      fim = colunas[i] + (depois ? u" >= ?"_s : u" <= ?"_s);
    } else {
      fim = depois ? Depois(colunas[i], limite[i], seus) : Antes(colunas[i], limite[i], seus);
    }
    // Nothing sorts before NULL: that alternative holds no key.
    if (fim.isEmpty())
      continue;
    partes << fim;
    alternativas << partes.join(u" AND "_s);
    valores << seus;
  }
  return u"(("_s + alternativas.join(u") OR ("_s) + u"))"_s;
}

} // namespace

QString TPaginaFortes::Condicao(const QString &alias, QVariantList &valores) const
{
  // Values are appended in the order of the placeholders, so the caller must place this text after
  // the parts of the select whose values are already in valores.
  const QString prefixo = alias + u'.';
  QStringList colunas;
  for (const QString &c : fColunas)
    colunas << prefixo + c;
  // The ranges the indexes read; the bounds below make them exact.
  QString r = u"("_s + colunas.last() + u" BETWEEN ? AND ?"_s;
  valores << fMenorId << fMaiorId;
  // BETWEEN with a NULL end matches nothing and would lose the page's rows. With a single column
  // the id range above already says the same.
  if (colunas.size() > 1 && !fPrimeira.first().isNull() && !fUltima.first().isNull()) {
    r += u" AND "_s + colunas.first() + u" BETWEEN ? AND ?"_s;
    valores << fPrimeira.first() << fUltima.first();
  }
  r += u" AND "_s + Limite(colunas, fPrimeira, true, valores);
  r += u" AND "_s + Limite(colunas, fUltima, false, valores) + u')';
  return r;
}

QString TPaginaFortes::Ordem(const QString &alias) const
{
  const QString prefixo = alias + u'.';
  return prefixo + fColunas.join(u", "_s + prefixo);
}

// Keeps a reference to the page, which must outlive this object. The first row is read ahead:
// fTemLinha means that the query stands on a row not yet handed out.
TLinhasFortes::TLinhasFortes(QSqlQuery consulta, const TPaginaFortes &pagina)
    : fConsulta(std::move(consulta)), fPagina(pagina)
{
  fTemLinha = fConsulta.next();
}

QList<QSqlRecord> TLinhasFortes::De(qint64 id)
{
  // Must be called in page order, as the query only moves forward. For a page 40, 12, 25 with rows
  // 40, 40, 25, De(40) returns two rows, De(12) stops at the row of 25 and returns none, and
  // De(25) still finds it. Rows of ids outside the page have position -1 and are skipped.
  QList<QSqlRecord> linhas;
  const qsizetype alvo = fPagina.Posicao(id);
  while (fTemLinha) {
    const qint64 atual = fConsulta.value(0).toLongLong();
    if (atual == id)
      linhas << fConsulta.record();
    else if (fPagina.Posicao(atual) > alvo)
      break;
    fTemLinha = fConsulta.next();
  }
  return linhas;
}

QSqlQuery TGeradorFortes::Consultar(const QString &sql, const QVariantList &valores) const
{
  return ExecutarPreparado(fConexao, sql, valores);
}

void TGeradorFortes::MaximoItens(int maximo)
{
  if (!ProgressItens)
    return;
  // AoMudar fires twice here, the first time with the new maximum and the position left by the
  // previous run.
  ProgressItens->SetMaximo(maximo);
  ProgressItens->SetPosicao(0);
}

void TGeradorFortes::ItemConcluido()
{
  if (!ProgressItens)
    return;
  ProgressItens->Avancar();
  ProgressItens->Bombear();
}

QString Texto(const QSqlRecord &r, const char *coluna)
{
  const QVariant v = TColunasSql::DaLinha(r, coluna);
  return v.isNull() ? QString() : v.toString();
}

Currency Moeda(const QSqlRecord &r, const char *coluna) { return LerMoedaSql(TColunasSql::DaLinha(r, coluna)); }

// Goes through the column's text, so a value such as "12.5" reads as 0, just like NULL.
qint64 Inteiro(const QSqlRecord &r, const char *coluna) { return InteiroDe(Texto(r, coluna)); }

QDateTime DataHora(const QSqlRecord &r, const char *coluna)
{
  const QVariant v = TColunasSql::DaLinha(r, coluna);
  if (v.isNull())
    return {};
  if (v.typeId() == QMetaType::QDate)
    return QDateTime(v.toDate(), QTime(0, 0));
  // A bare time is joined to the zero date, because a QDateTime without a date is invalid and
  // would lose the hour when formatted.
  if (v.typeId() == QMetaType::QTime)
    return QDateTime(DataZero(), v.toTime());
  const QDateTime dt = v.toDateTime();
  if (dt.isValid())
    return dt;
  // A time column may come as its text.
  const QTime t = QTime::fromString(v.toString(), Qt::ISODate);
  return t.isValid() ? QDateTime(DataZero(), t) : QDateTime();
}

qint64 InteiroDe(const QString &texto, qint64 padrao)
{
  bool ok = false;
  const qint64 n = texto.trimmed().toLongLong(&ok);
  return ok ? n : padrao;
}

namespace {

// The bytes wait in memory up to this size before they go to the disk.
constexpr qsizetype kBlocoArquivoFortes = 1 << 16;

} // namespace

TArquivoFortes::TArquivoFortes(const QString &arquivo) : fNome(arquivo), fArquivo(arquivo)
{
  // Opened without text mode, so the CR LF written by Escrever reaches the disk unchanged.
  if (!fArquivo.open(QIODevice::WriteOnly))
    Falhar();
  fBuffer.reserve(kBlocoArquivoFortes + 1024);
}

void TArquivoFortes::Falhar()
{
  // A message already set by Descarregar is kept. Once filled, fErro makes Falhou true, by which
  // Gerar tells a disk failure from a data error; cancelWriting then keeps a later commit from
  // replacing the old file.
  if (fErro.isEmpty())
    fErro = u"Não foi possível gravar o arquivo "_s + fNome + u": "_s + fArquivo.errorString();
  fArquivo.cancelWriting();
  throw EFileError(fErro);
}

void TArquivoFortes::Escrever(const QString &linha)
{
  if (Falhou())
    throw EFileError(fErro);
  fBuffer += ParaCp1252(linha);
  fBuffer += "\r\n";
  ++fLinhas;
  // Whatever stays below the block size remains in memory until Fechar.
  if (fBuffer.size() >= kBlocoArquivoFortes)
    Descarregar();
}

void TArquivoFortes::Escrever(const QStringList &linhas)
{
  for (const QString &l : linhas)
    Escrever(l);
}

void TArquivoFortes::Descarregar()
{
  // The flush pushes the bytes out of the file object's own buffer, so that the size compared
  // below counts them.
  if (fArquivo.write(fBuffer) != fBuffer.size() || !fArquivo.flush())
    Falhar();
  fGravados += fBuffer.size();
  fBuffer.clear();
  // A disk or a quota that takes only part of a write does not always say so: the file's own size
  // tells.
  if (fArquivo.size() != fGravados) {
    // Set before Falhar, which would otherwise build its message from an errorString that may
    // report nothing.
    fErro = u"Não foi possível gravar o arquivo "_s + fNome + u": gravados "_s + QString::number(fArquivo.size()) +
            u" de "_s + QString::number(fGravados) + u" bytes"_s;
    Falhar();
  }
}

void TArquivoFortes::Fechar()
{
  if (Falhou())
    throw EFileError(fErro);
  // The last partial block has to go out before commit, which puts the new file in the old one's
  // place.
  Descarregar();
  if (!fArquivo.commit())
    Falhar();
}

void TArquivoFortes::Concluir()
{
  // The text is built before Escrever counts the trailer, hence the + 1: after 3 lines it reads
  // "TRA|4". No line may follow it.
  Escrever(u"TRA|"_s + QString::number(fLinhas + 1));
  Fechar();
}

void GravarArquivoFortes(const QString &arquivo, const QStringList &linhas)
{
  // Adds no trailer; a list that needs one must already end with LinhaTRA.
  TArquivoFortes f(arquivo);
  f.Escrever(linhas);
  f.Fechar();
}

// To be taken when the list is complete and appended last, since it counts the lines present plus
// itself.
QString LinhaTRA(const QStringList &linhas) { return u"TRA|"_s + QString::number(linhas.size() + 1); }

} // namespace fortes
