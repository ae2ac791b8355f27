#pragma once
// The configuration file of a company: base of TConfigIni, of its section objects and of every
// other object that keeps settings of its own in the same file.
#include <QDate>
#include <QString>
#include <QVariant>

// Full path of the configuration file in use. The company choice sets it; when empty, the first
// read or write sets it to the program folder + the product code + ".cfg".
QString ArquivoConfiguracao();
void SetArquivoConfiguracao(const QString &arquivo);

class TBaseConfig
{
public:
  TBaseConfig() = default;
  virtual ~TBaseConfig() = default;
  TBaseConfig(const TBaseConfig &) = delete;
  TBaseConfig &operator=(const TBaseConfig &) = delete;

  // True once a read or a write of this object found that the file did not exist yet.
  bool NewConfig() const { return fNewConfig; }

  // One key read from the file (FileName, or ArquivoConfiguracao when empty), as text; the
  // default converted to text when the key is absent. The file is opened and closed each time.
  QString LerValor(const QString &section, const QString &key, const QVariant &def, const QString &fileName = {});
  // One key written (file, section and key created when missing); raises EFileError on failure.
  void GravarValor(const QString &section, const QString &key, const QVariant &value, const QString &fileName = {});

protected:
  // Conversions of the texts read, as the configuration keys use them.
  static int InteiroOuPadrao(const QString &texto, int def);
  static int InteiroEstrito(const QString &texto);
  static bool Booleano(const QString &texto);
  static QString TextoBooleano(bool valor);
  // Day numbers since 30 December 1899; 0 is no date.
  static QDate DataDeDias(int dias);
  static int DiasDeData(const QDate &data);

  int LerInteiro(const QString &section, const QString &key, int def);
  int LerInteiroEstrito(const QString &section, const QString &key, int def);
  bool LerBooleano(const QString &section, const QString &key, bool def);
  void GravarInteiro(const QString &section, const QString &key, int valor);
  void GravarBooleano(const QString &section, const QString &key, bool valor);

  // A setter: writes the key, and keeps the value only once the write worked.
  void Definir(QString &campo, const QString &section, const QString &key, const QString &valor)
  {
    GravarValor(section, key, valor);
    campo = valor;
  }
  void Definir(int &campo, const QString &section, const QString &key, int valor)
  {
    GravarInteiro(section, key, valor);
    campo = valor;
  }
  void Definir(bool &campo, const QString &section, const QString &key, bool valor)
  {
    GravarBooleano(section, key, valor);
    campo = valor;
  }

  bool fNewConfig = false;
};
