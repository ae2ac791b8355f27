#include "core/Texto.h"

#include <QRandomGenerator>

int Comprimento(const QString &texto) { return static_cast<int>(texto.size()); }

int SepararTexto(QChar separador, const QString &texto, QStringList &lista)
{
  if (!texto.isEmpty())
    lista.append(texto.split(separador, Qt::KeepEmptyParts));
  return static_cast<int>(lista.size());
}

QString JuntarTexto(QChar separador, const QStringList &lista) { return lista.join(separador); }

QList<QString> StringListToArray(const QStringList &lista) { return lista; }

QString PreencherEsquerda(const QString &texto, const QString &preenchimento, int comprimento)
{
  const qsizetype falta = comprimento - texto.size();
  return falta > 0 ? QString(preenchimento.repeated(falta) + texto) : texto;
}

QString PreencherDireita(const QString &texto, const QString &preenchimento, int comprimento)
{
  const qsizetype falta = comprimento - texto.size();
  return falta > 0 ? QString(texto + preenchimento.repeated(falta)) : texto;
}

QString CentralizarTexto(const QString &texto, const QString &preenchimento, int largura, bool ambosLados)
{
  const qsizetype n = (largura - texto.size()) / 2;
  if (n <= 0)
    return texto;
  const QString lado = preenchimento.repeated(n);
  return ambosLados ? QString(lado + texto + lado) : QString(lado + texto);
}

QString Esquerda(const QString &texto, int n) { return n <= 0 ? QString() : texto.left(n); }

QString Direita(const QString &texto, int n) { return n <= 0 ? QString() : texto.right(n); }

int ContarCaractere(const QString &texto, QChar caractere) { return static_cast<int>(texto.count(caractere)); }

QString RemoverNumeros(const QString &texto, bool tambemEspeciais)
{
  QString s;
  for (QChar c : texto)
    if (c < u'0' || c > u'9')
      s += c;
  if (tambemEspeciais)
    s = RemoverCaracteresEspeciais(s, false);
  return s.trimmed();
}

QString SomenteNumeros(const QString &texto, const QStringList &extras)
{
  QString s;
  for (QChar c : texto) {
    bool fica = c >= u'0' && c <= u'9';
    for (qsizetype i = 0; !fica && i < extras.size(); ++i)
      fica = extras[i].contains(c);
    if (fica)
      s += c;
  }
  return s.trimmed();
}

QString SomenteCnpjCpf(const QString &texto)
{
  QString s;
  for (QChar c : texto) {
    c = c.toUpper();
    if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z'))
      s += c;
  }
  return s;
}

QString RemoverCaracteresEspeciais(const QString &texto, bool removerEspacos)
{
  static const QString especiais = QStringLiteral("¹²³£¢¬§ªº.,-/\\(){}[]");
  QString s;
  for (QChar c : texto.trimmed())
    if (!especiais.contains(c) && !(removerEspacos && c == u' '))
      s += c;
  return s;
}

QString RemoverAcentos(const QString &texto)
{
  static const QString de = QStringLiteral("ÁÉÍÓÚáéíóúÀÈÌÒÙàèìòùÂÊÎÔÛâêîôûÃÕãõÜüÇç&ºª§¹²³£¢¬");
  static const QString para = QStringLiteral("AEIOUaeiouAEIOUaeiouAEIOUaeiouAOaoUuCc          ");
  static_assert(sizeof(u"ÁÉÍÓÚáéíóúÀÈÌÒÙàèìòùÂÊÎÔÛâêîôûÃÕãõÜüÇç&ºª§¹²³£¢¬")
                == sizeof(u"AEIOUaeiouAEIOUaeiouAEIOUaeiouAOaoUuCc          "));
  QString s = texto;
  for (QChar &c : s) {
    const qsizetype i = de.indexOf(c);
    if (i >= 0)
      c = para[i];
  }
  return s;
}

QString EntreCrases(const QString &identificador)
{
  // A backtick inside the name is doubled, as MySQL quotes it.
  return u'`' + QString(identificador).replace(u'`', QStringLiteral("``")) + u'`';
}

QString UltimasPastas(const QString &caminho, int n)
{
  // Paths of this platform use "/"; they are read like the "\" paths of the settings.
  QString s = caminho;
  s.replace(u'/', u'\\');
  while (s.contains(QStringLiteral("\\\\")))
    s.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
  if (s.endsWith(u'\\'))
    s.chop(1);
  QStringList partes = s.split(u'\\');
  if (!partes.isEmpty() && (partes.first().isEmpty()
                            || (partes.first().size() == 2 && partes.first()[1] == u':')))
    partes.removeFirst();
  if (n <= 0 || n > partes.size())
    n = static_cast<int>(partes.size());
  return partes.mid(partes.size() - n).join(u'\\');
}

QString CodificarURL(const QString &texto)
{
  static const std::pair<const char16_t *, const char16_t *> tabela[] = {
      {u"%", u"%25"}, {u" ", u"%20"}, {u"!", u"%21"}, {u"*", u"%2A"}, {u"'", u"%27"}, {u"(", u"%28"},
      {u")", u"%29"}, {u";", u"%3B"}, {u":", u"%3A"}, {u"@", u"%40"}, {u"&", u"%26"}, {u"=", u"%3D"},
      {u"+", u"%2B"}, {u"$", u"%24"}, {u",", u"%2C"}, {u"/", u"%2F"}, {u"?", u"%3F"}, {u"#", u"%23"},
      {u"[", u"%5B"}, {u"]", u"%5D"}, {u".", u"%2E"}};
  QString s = texto;
  for (const auto &[de, para] : tabela)
    s.replace(QString::fromUtf16(de), QString::fromUtf16(para));
  return s;
}

QString GerarTextoAleatorio(int comprimento, int tipo)
{
  static const QString digitos = QStringLiteral("1234567890");
  static const QString letras = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
  const QString base = tipo == 1 ? letras : (tipo == 2 ? digitos : QString(digitos + letras));
  // The system source: two calls in the same instant must not give the same text.
  QString s;
  for (int i = 0; i < comprimento; ++i)
    s += base[QRandomGenerator::system()->bounded(static_cast<int>(base.size()))];
  return s;
}

QString QuotedStr(const QString &texto)
{
  QString r = texto;
  r.replace(u'\'', QStringLiteral("''"));
  return u'\'' + r + u'\'';
}
