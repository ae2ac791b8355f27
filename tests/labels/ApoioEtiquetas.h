#pragma once
// What the label tests share: a program folder of their own whose installation file sends the
// port COM1 to a capture file, labels made in one line, the golden command streams under
// tests/labels/dados, and a reader that splits a PPLB stream into its labels.
#include "core/Pastas.h"
#include "printing/labels/Etiqueta.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

class AmbienteEtiquetas
{
public:
  AmbienteEtiquetas() : fHomeAntigo(qgetenv("VZ_HOME"))
  {
    qputenv("VZ_HOME", QFile::encodeName(fHome.path()));
    Gravar(PastaPrograma() + QStringLiteral("vz-instalacao.ini"),
           "[PortasImpressora]\r\nCOM1=arquivo:" + QFile::encodeName(Captura()) + "\r\n");
  }
  ~AmbienteEtiquetas() { qputenv("VZ_HOME", fHomeAntigo); }

  QString Pasta() const { return PastaPrograma(); }
  QString Captura() const { return QDir(fHome.path()).filePath(QStringLiteral("captura.bin")); }
  QByteArray Capturado() const
  {
    QFile f(Captura());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  void LimparCaptura() const { QFile::remove(Captura()); }

  static void Gravar(const QString &arquivo, const QByteArray &texto)
  {
    QFile f(arquivo);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
      f.write(texto);
  }

private:
  QTemporaryDir fHome;
  QByteArray fHomeAntigo;
};

inline TEtiqueta Produto(qint64 id, const QString &nome, int qtde, const QString &codigo = QStringLiteral("7891234567895"),
                         const QString &preco = QStringLiteral("12,5"))
{
  TEtiqueta e;
  e.SetID(id);
  e.SetNome(nome);
  e.SetQtde(qint16(qtde));
  e.SetCodBarras(codigo);
  e.SetValVenda(Currency::Parse(preco));
  e.SetUn(QStringLiteral("UN"));
  return e;
}

// One text field of a PPLB label: its position in dots and its text.
struct CampoPplb
{
  int x = 0, y = 0;
  QString texto;
};

// The labels of a PPLB stream (each ends with its print command), with their text fields.
inline QList<QList<CampoPplb>> EtiquetasPplb(const QByteArray &stream)
{
  static const QRegularExpression linhaA(QStringLiteral("^A(\\d+),(\\d+),\\d,[^,]+,\\d,\\d,[NR],\"(.*)\"$"));
  QList<QList<CampoPplb>> etiquetas;
  QList<CampoPplb> atual;
  for (const QByteArray &linha : stream.split('\n')) {
    if (linha.startsWith('P') && linha.size() > 1 && QChar::fromLatin1(linha.at(1)).isDigit()) {
      etiquetas << atual;
      atual.clear();
      continue;
    }
    const auto m = linhaA.match(QString::fromLatin1(linha));
    if (m.hasMatch())
      atual << CampoPplb{m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3)};
  }
  return etiquetas;
}

// The golden stream of a name; VZ_GOLDEN_ESCREVER=1 writes what was produced instead (to review it
// against the programming guides before committing).
inline bool ConfereGolden(const QString &nome, const QByteArray &produzido)
{
  const QString arquivo =
      QDir(qEnvironmentVariable("VZ_SOURCE_DIR")).filePath(QStringLiteral("tests/labels/dados/") + nome + QStringLiteral(".txt"));
  if (qEnvironmentVariableIntValue("VZ_GOLDEN_ESCREVER") == 1) {
    QDir().mkpath(QFileInfo(arquivo).path());
    AmbienteEtiquetas::Gravar(arquivo, produzido);
    return true;
  }
  QFile f(arquivo);
  if (!f.open(QIODevice::ReadOnly)) {
    qWarning("golden stream missing: %s", qPrintable(arquivo));
    return false;
  }
  const QByteArray esperado = f.readAll();
  if (esperado != produzido) {
    qWarning("golden %s differs:\n--- expected\n%s\n--- produced\n%s", qPrintable(nome), esperado.constData(),
             produzido.constData());
    return false;
  }
  return true;
}
