#include "core/Datas.h"
#include "core/Numeros.h"

#include "core/Clock.h"
#include "core/Exceptions.h"
#include "core/Texto.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace {

constexpr qint64 MsPorDia = 24LL * 60 * 60 * 1000;

bool SemData(const QDateTime &valor) { return !valor.isValid() || valor.date() == DataZero(); }

struct Partes
{
  QString dia, mes, ano, hora, minuto, segundo;
};

Partes Separar(const QString &mascara, const QString &texto)
{
  if (mascara.size() != texto.size())
    throw Exception(QStringLiteral("O formato não confere com a string."));
  Partes p;
  QChar ultimaLetra;
  for (qsizetype i = 0; i < mascara.size(); ++i) {
    const QChar letra = mascara[i].toLower();
    const QChar c = texto[i];
    if (letra == u'm' && ultimaLetra == u'h') {
      p.minuto += c;
      continue; // stays an hour-run: "hh:mm"
    }
    switch (letra.unicode()) {
    case u'd': p.dia += c; break;
    case u'm': p.mes += c; break;
    case u'y': p.ano += c; break;
    case u'h': p.hora += c; break;
    case u'n': p.minuto += c; break;
    case u's': p.segundo += c; break;
    default: continue;
    }
    ultimaLetra = letra;
  }
  return p;
}

// The number under a letter; 0 when missing, zero or not a number. A non-zero number longer
// than two characters raises the message.
int Parte(const QString &texto, const QString &mensagem)
{
  bool ok = false;
  const int n = texto.toInt(&ok);
  if (!ok || n == 0)
    return 0;
  if (texto.size() > 2)
    throw Exception(mensagem);
  return n;
}

QDate LerData(const Partes &p)
{
  int dia = Parte(p.dia, QStringLiteral("O dia deve conter ate 2 dígitos."));
  int mes = Parte(p.mes, QStringLiteral("O mês deve conter ate 2 dígitos."));
  if (dia == 0)
    dia = 1;
  if (mes == 0)
    mes = 1;
  bool ok = false;
  int ano = p.ano.toInt(&ok);
  if (ok && ano != 0) {
    if (p.ano.size() == 2)
      ano = QString(QString::number(vz::Today().year()).left(2) + p.ano).toInt();
    else if (p.ano.size() != 4)
      throw Exception(QStringLiteral("O ano deve conter 2 ou 4 dígitos."));
  } else {
    ano = vz::Today().year();
  }
  const QDate data(ano, mes, dia);
  if (!data.isValid())
    throw Exception(QStringLiteral("Não é uma data válida."));
  return data;
}

QTime LerHora(const Partes &p)
{
  const int h = Parte(p.hora, QStringLiteral("A hora deve conter ate 2 dígitos."));
  const int n = Parte(p.minuto, QStringLiteral("Os minutos devem conter ate 2 dígitos."));
  const int s = Parte(p.segundo, QStringLiteral("Os segundos devem conter ate 2 dígitos."));
  const QTime hora(h, n, s);
  if (!hora.isValid())
    throw Exception(QStringLiteral("Não é uma hora válida."));
  return hora;
}

} // namespace

double DataHoraParaDias(const QDateTime &valor)
{
  if (!valor.isValid())
    return 0;
  const double dias = static_cast<double>(DataZero().daysTo(valor.date()));
  const double fracao = static_cast<double>(valor.time().msecsSinceStartOfDay()) / MsPorDia;
  // Before day 0 the fraction still counts forward from the start of the day.
  return dias >= 0 ? dias + fracao : dias - fracao;
}

QDateTime DiasParaDataHora(double dias)
{
  if (!std::isfinite(dias))
    return {};
  const double inteiro = std::trunc(dias);
  const auto ms = static_cast<qint64>(std::llround(std::fabs(dias - inteiro) * MsPorDia));
  QDate data = DataZero().addDays(static_cast<qint64>(inteiro));
  if (ms >= MsPorDia)
    return QDateTime(data.addDays(1), QTime(0, 0));
  return QDateTime(data, QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

QDate SomenteData(const QDateTime &valor) { return valor.date(); }

QString FormatarDataSQL(const QDateTime &valor, const QString &formato)
{
  const QDate dia = valor.isValid() ? valor.date() : DataZero();
  return QuotedStr(QLocale::c().toString(QDateTime(dia, QTime(0, 0)), formato));
}

QString FormatarDataHoraSQL(const QDateTime &valor, const QString &formato)
{
  return QuotedStr(QLocale::c().toString(valor.isValid() ? valor : DataHoraZero(), formato));
}

QString FormatarDataOuVazio(const QDateTime &valor, const QString &formato)
{
  return SemData(valor) ? QString() : QLocale(QLocale::Portuguese, QLocale::Brazil).toString(valor, formato);
}

QString FormatarDataHoraOuVazio(const QDateTime &valor, const QString &formato)
{
  if (!valor.isValid() || DataHoraParaDias(valor) == 0)
    return {};
  return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(valor, formato);
}

QString NomeMes(int mes, int modo)
{
  static const char *const nomes[] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                                      "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};
  if (mes < 1 || mes > 12)
    return {};
  const QString nome = QString::fromUtf8(nomes[mes - 1]);
  return modo == 1 ? nome.toUpper() : (modo == 2 ? nome.toLower() : nome);
}

int MesesEntre(const QDate &inicio, const QDate &fim)
{
  if (fim < inicio)
    return 0;
  int meses = (fim.year() - inicio.year()) * 12 + (fim.month() - inicio.month()) - 1;
  if (inicio.day() < fim.day())
    ++meses;
  // The same date would otherwise count -1.
  return std::max(meses, 0);
}

QDate StrToDateMascara(const QString &mascara, const QString &texto)
{
  const Partes p = Separar(mascara, texto);
  if (texto.trimmed().isEmpty())
    return {};
  return LerData(p);
}

QTime StrToTimeMascara(const QString &mascara, const QString &texto)
{
  const Partes p = Separar(mascara, texto);
  if (texto.trimmed().isEmpty())
    return QTime(0, 0);
  return LerHora(p);
}

QDateTime StrToDateTimeMascara(const QString &mascara, const QString &texto)
{
  const Partes p = Separar(mascara, texto);
  if (texto.trimmed().isEmpty())
    return {};
  return QDateTime(LerData(p), LerHora(p));
}

QTime FracaoDiaHora(const QString &texto, const QTime &padrao)
{
  QString t = texto.trimmed();
  bool ok = false;
  double fracao = LocaleBR().toDouble(t, &ok);
  if (!ok)
    fracao = QLocale::c().toDouble(t, &ok);
  if (!ok || !std::isfinite(fracao))
    return padrao;
  fracao -= std::floor(fracao);
  const qint64 segundos = qint64(std::llround(fracao * 86400.0)) % 86400;
  return QTime(0, 0).addSecs(int(segundos));
}
