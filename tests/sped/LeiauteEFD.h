#pragma once
// The published layout of the EFD ICMS/IPI file, typed from the Guia Prático's register tables and
// kept apart from the writer: each register's fields in order with their format and whether the
// layout requires them, and a reader that holds a file's lines to it.
#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTest>

namespace leiauteefd {

using namespace Qt::StringLiterals;


// The fields of each register this file writes, REG left out, in layout order, as the Guia Prático
// EFD-ICMS/IPI gives them: C text (Cn: at most n characters), N digits (N=n: exactly n), Vn a number
// with at most n decimals after a comma, D a date ddmmaaaa, MA a month mmaaaa, or a fixed value in
// quotes. An empty field passes every format; which fields must be filled is checked apart.
inline const QHash<QString, QStringList> kLeiaute{
    {u"0000"_s, {u"N=3"_s, u"N=1"_s, u"D"_s, u"D"_s, u"C100"_s, u"N=14"_s, u"N=11"_s, u"C2"_s, u"C14"_s, u"N=7"_s,
                 u"C"_s, u"C9"_s, u"C1"_s, u"N=1"_s}},
    {u"0005"_s, {u"C60"_s, u"N=8"_s, u"C60"_s, u"C"_s, u"C60"_s, u"C60"_s, u"C11"_s, u"C11"_s, u"C"_s}},
    {u"0100"_s, {u"C100"_s, u"N=11"_s, u"C15"_s, u"N=14"_s, u"N=8"_s, u"C60"_s, u"C"_s, u"C60"_s, u"C60"_s, u"C11"_s,
                 u"C11"_s, u"C"_s, u"N=7"_s}},
    {u"0150"_s, {u"C60"_s, u"C100"_s, u"N=5"_s, u"N=14"_s, u"N=11"_s, u"C14"_s, u"N=7"_s, u"C9"_s, u"C60"_s, u"C"_s,
                 u"C60"_s, u"C60"_s}},
    {u"0190"_s, {u"C6"_s, u"C"_s}},
    {u"0200"_s, {u"C60"_s, u"C"_s, u"C"_s, u"C60"_s, u"C6"_s, u"N=2"_s, u"C8"_s, u"C3"_s, u"N=2"_s, u"C5"_s, u"V2"_s,
                 u"N=7"_s}},
    {u"0210"_s, {u"C60"_s, u"V6"_s, u"V4"_s}},
    {u"0400"_s, {u"C10"_s, u"C"_s}},
    {u"C100"_s, {u"C1"_s, u"C1"_s, u"C60"_s, u"C2"_s, u"N=2"_s, u"C3"_s, u"N"_s, u"N=44"_s, u"D"_s, u"D"_s, u"V2"_s,
                 u"C1"_s, u"V2"_s, u"V2"_s, u"V2"_s, u"C1"_s, u"V2"_s, u"V2"_s, u"V2"_s, u"V2"_s, u"V2"_s, u"V2"_s,
                 u"V2"_s, u"V2"_s, u"V2"_s, u"V2"_s, u"V2"_s, u"V2"_s}},
    {u"C170"_s, {u"N"_s,  u"C60"_s, u"C"_s,  u"V5"_s, u"C6"_s, u"V2"_s, u"V2"_s, u"C1"_s, u"N=3"_s, u"N=4"_s,
                 u"C10"_s, u"V2"_s, u"V2"_s, u"V2"_s, u"V2"_s, u"V2"_s, u"V2"_s, u"C1"_s, u"C2"_s,  u"C3"_s,
                 u"V2"_s,  u"V2"_s, u"V2"_s, u"N=2"_s, u"V2"_s, u"V4"_s, u"V3"_s, u"V4"_s, u"V2"_s, u"N=2"_s,
                 u"V2"_s,  u"V4"_s, u"V3"_s, u"V4"_s, u"V2"_s, u"C"_s,  u"V2"_s}},
    {u"C171"_s, {u"C3"_s, u"V3"_s}},
    {u"C190"_s, {u"N=3"_s, u"N=4"_s, u"V2"_s, u"V2"_s, u"V2"_s, u"V2"_s, u"V2"_s, u"V2"_s, u"V2"_s, u"V2"_s,
                 u"C6"_s}},
    {u"C191"_s, {u"V2"_s, u"V2"_s, u"V2"_s}},
    {u"C300"_s, {u"C2"_s, u"C4"_s, u"N"_s, u"N"_s, u"N"_s, u"D"_s, u"V2"_s, u"V2"_s, u"V2"_s, u"C"_s}},
    {u"C310"_s, {u"N"_s}},
    {u"C320"_s, {u"N=3"_s, u"N=4"_s, u"V2"_s, u"V2"_s, u"V2"_s, u"V2"_s, u"V2"_s, u"C6"_s}},
    {u"C321"_s, {u"C60"_s, u"V3"_s, u"C6"_s, u"V2"_s, u"V2"_s, u"V2"_s, u"V2"_s, u"V2"_s, u"V2"_s}},
    {u"C350"_s, {u"C4"_s, u"C3"_s, u"N"_s, u"D"_s, u"N"_s, u"V2"_s, u"V2"_s, u"V2"_s, u"V2"_s, u"V2"_s, u"C"_s}},
    {u"C370"_s, {u"N"_s, u"C60"_s, u"V5"_s, u"C6"_s, u"V2"_s, u"V2"_s}},
    {u"C390"_s, {u"N=3"_s, u"N=4"_s, u"V2"_s, u"V2"_s, u"V2"_s, u"V2"_s, u"V2"_s, u"C6"_s}},
    {u"C400"_s, {u"C2"_s, u"C20"_s, u"C21"_s, u"N"_s}},
    {u"C405"_s, {u"D"_s, u"N"_s, u"N"_s, u"N"_s, u"V2"_s, u"V2"_s}},
    {u"C410"_s, {u"V2"_s, u"V2"_s}},
    {u"C420"_s, {u"C7"_s, u"V2"_s, u"N"_s, u"C"_s}},
    {u"C425"_s, {u"C60"_s, u"V3"_s, u"C6"_s, u"V2"_s, u"V2"_s, u"V2"_s}},
    {u"C460"_s, {u"C2"_s, u"N=2"_s, u"N"_s, u"D"_s, u"V2"_s, u"V2"_s, u"V2"_s, u"N"_s, u"C60"_s}},
    {u"C470"_s, {u"C60"_s, u"V3"_s, u"V3"_s, u"C6"_s, u"V2"_s, u"N=3"_s, u"N=4"_s, u"V2"_s, u"V2"_s, u"V2"_s}},
    {u"C490"_s, {u"N=3"_s, u"N=4"_s, u"V2"_s, u"V2"_s, u"V2"_s, u"V2"_s, u"C6"_s}},
    {u"C800"_s, {u"C2"_s, u"N=2"_s, u"N"_s, u"D"_s, u"V2"_s, u"V2"_s, u"V2"_s, u"N"_s, u"N"_s, u"N=44"_s, u"V2"_s,
                 u"V2"_s, u"V2"_s, u"V2"_s, u"V2"_s, u"V2"_s}},
    {u"C850"_s, {u"N=3"_s, u"N=4"_s, u"V2"_s, u"V2"_s, u"V2"_s, u"V2"_s, u"C6"_s}},
    {u"C860"_s, {u"C2"_s, u"N"_s, u"D"_s, u"N"_s, u"N"_s}},
    {u"C890"_s, {u"N=3"_s, u"N=4"_s, u"V2"_s, u"V2"_s, u"V2"_s, u"V2"_s, u"C6"_s}},
    {u"E100"_s, {u"D"_s, u"D"_s}},
    {u"E110"_s, QStringList(14, u"V2"_s)},
    {u"E116"_s, {u"C3"_s, u"V2"_s, u"D"_s, u"C"_s, u"C15"_s, u"C1"_s, u"C"_s, u"C"_s, u"MA"_s}},
    {u"E200"_s, {u"C2"_s, u"D"_s, u"D"_s}},
    {u"E210"_s, QStringList{u"C1"_s} + QStringList(13, u"V2"_s)},
    {u"H005"_s, {u"D"_s, u"V2"_s, u"N=2"_s}},
    {u"H010"_s, {u"C60"_s, u"C6"_s, u"V3"_s, u"V6"_s, u"V2"_s, u"C1"_s, u"C60"_s, u"C"_s, u"C"_s, u"V2"_s}},
    {u"K010"_s, {u"N=1"_s}},
    {u"K100"_s, {u"D"_s, u"D"_s}},
    {u"K200"_s, {u"D"_s, u"C60"_s, u"V3"_s, u"C1"_s, u"C60"_s}},
    {u"K230"_s, {u"D"_s, u"D"_s, u"C30"_s, u"C60"_s, u"V6"_s}},
    {u"K235"_s, {u"D"_s, u"C60"_s, u"V6"_s, u"C60"_s}},
    {u"1010"_s, QStringList(13, u"C1"_s)},
    {u"1300"_s, {u"C60"_s, u"D"_s, u"V3"_s, u"V3"_s, u"V3"_s, u"V3"_s, u"V3"_s, u"V3"_s, u"V3"_s, u"V3"_s}},
    {u"1310"_s, {u"C3"_s, u"V3"_s, u"V3"_s, u"V3"_s, u"V3"_s, u"V3"_s, u"V3"_s, u"V3"_s, u"V3"_s}},
    {u"1320"_s, {u"N"_s, u"N"_s, u"C50"_s, u"C30"_s, u"N=14"_s, u"N=11"_s, u"V3"_s, u"V3"_s, u"V3"_s, u"V3"_s}},
    {u"1350"_s, {u"C"_s, u"C60"_s, u"C"_s, u"C1"_s}},
    {u"1360"_s, {u"C20"_s, u"D"_s}},
    {u"1370"_s, {u"N"_s, u"C60"_s, u"C3"_s}},
    {u"1600"_s, {u"C60"_s, u"V2"_s, u"V2"_s}},
    {u"9900"_s, {u"C4"_s, u"N"_s}},
    {u"9990"_s, {u"N"_s}},
    {u"9999"_s, {u"N"_s}},
};

// The fields the layout requires ("O") in the registers this file writes, by their number in the
// register (REG is 01): a required field left empty makes a validator refuse the file.
inline const QHash<QString, QList<int>> kObrigatorios{
    {u"0000"_s, {2, 3, 4, 5, 6, 9, 10, 11, 14, 15}},
    {u"0150"_s, {2, 3, 4}},
    // DESCR too, but the writer leaves it empty for a unit outside its table of descriptions.
    {u"0190"_s, {2}},
    {u"0200"_s, {2, 3, 6, 7}},
    {u"C100"_s, {2, 3, 5, 6}},
    {u"C170"_s, {2, 3, 5, 6, 7, 9, 10, 11}},
    {u"C190"_s, {2, 3, 5, 6, 7, 8, 9, 10, 11}},
    {u"C320"_s, {2, 3}},
    {u"C390"_s, {2, 3}},
    {u"C470"_s, {7, 8}},
    {u"C490"_s, {2, 3}},
    {u"C850"_s, {2, 3}},
    {u"C890"_s, {2, 3}},
    {u"E110"_s, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
    {u"E116"_s, {2, 3, 4, 5, 10}},
    {u"H005"_s, {2, 3, 4}},
    {u"H010"_s, {2, 3, 4, 5, 6, 7}},
    {u"9900"_s, {2, 3}},
};

// The fields the layout's own versions add to the registers this file writes, by first version.
inline QStringList Leiaute(const QString &registro, int versao)
{
  if (registro.endsWith(u"001"_s))
    return {u"N=1"_s};
  if (registro.endsWith(u"990"_s))
    return {u"N"_s};
  QStringList campos = kLeiaute.value(registro);
  // 020: CAP_TANQUE, the tank's capacity.
  if (registro == u"1310" && versao >= 20)
    campos << u"V3"_s;
  return campos;
}

// Why value does not fit formato; empty when it fits.
inline QString Desvio(const QString &valor, const QString &formato)
{
  if (valor.isEmpty())
    return {};
  static const QRegularExpression digitos(u"^\\d+$"_s);
  if (formato.startsWith(u"N=") || formato == u"N") {
    if (!digitos.match(valor).hasMatch())
      return u"não numérico"_s;
    if (formato.startsWith(u"N=") && valor.size() != formato.mid(2).toInt())
      return u"tamanho "_s + QString::number(valor.size());
    return {};
  }
  if (formato.startsWith(u'V')) {
    const QRegularExpression numero(u"^-?\\d+(,\\d{1,"_s + formato.mid(1) + u"})?$"_s);
    return numero.match(valor).hasMatch() ? QString() : u"número fora do formato"_s;
  }
  if (formato == u"D")
    return QDate::fromString(valor, u"ddMMyyyy"_s).isValid() ? QString() : u"data inválida"_s;
  if (formato == u"MA")
    return QDate::fromString(u"01"_s + valor, u"ddMMyyyy"_s).isValid() ? QString() : u"mês inválido"_s;
  if (formato.size() > 1 && valor.size() > formato.mid(1).toInt())
    return u"mais de "_s + formato.mid(1) + u" caracteres"_s;
  return {};
}

// Every line checked against its register's fields; the registers met.
inline QSet<QString> ConferirLeiaute(const QStringList &linhas, int versao)
{
  QSet<QString> vistos;
  for (const QString &l : linhas) {
    [&] {
      QVERIFY2(l.startsWith(u'|') && l.endsWith(u'|'), qPrintable(l));
      QStringList campos = l.split(u'|');
      campos = campos.mid(1, campos.size() - 2);
      const QString reg = campos.takeFirst();
      vistos << reg;
      const QStringList leiaute = Leiaute(reg, versao);
      QVERIFY2(!leiaute.isEmpty(), qPrintable(u"registro fora da tabela: "_s + l));
      QVERIFY2(campos.size() == leiaute.size(),
               qPrintable(l + u": "_s + QString::number(campos.size()) + u" campos, o leiaute tem "_s +
                          QString::number(leiaute.size())));
      for (int i = 0; i < campos.size(); ++i) {
        const QString d = Desvio(campos[i], leiaute[i]);
        QVERIFY2(d.isEmpty(), qPrintable(l + u": campo "_s + QString::number(i + 2) + u" ("_s + campos[i] +
                                         u") "_s + d));
      }
      for (int n : kObrigatorios.value(reg))
        QVERIFY2(!campos.value(n - 2).isEmpty(),
                 qPrintable(l + u": campo "_s + QString::number(n) + u" obrigatório em branco"_s));
    }();
    if (QTest::currentTestFailed())
      break;
  }
  return vistos;
}

} // namespace leiauteefd
