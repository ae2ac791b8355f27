#include "foundation/BaseConfig.h"

#include "core/Datas.h"
#include "core/Exceptions.h"
#include "core/IniFile.h"
#include "core/Pastas.h"
#include "core/Sistema.h"

#include <QCoreApplication>

namespace {

QString gArquivoConfiguracao;

QString TextoVariant(const QVariant &v)
{
  if (v.typeId() == QMetaType::Bool)
    return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
  return v.toString();
}

QString ArquivoEscolhido(const QString &fileName)
{
  if (!fileName.isEmpty())
    return fileName;
  if (gArquivoConfiguracao.isEmpty())
    gArquivoConfiguracao = PastaPrograma() + GetCOD(QCoreApplication::applicationFilePath()) + QStringLiteral(".cfg");
  return gArquivoConfiguracao;
}

} // namespace

QString ArquivoConfiguracao() { return gArquivoConfiguracao; }
void SetArquivoConfiguracao(const QString &arquivo) { gArquivoConfiguracao = arquivo; }

QString TBaseConfig::LerValor(const QString &section, const QString &key, const QVariant &def, const QString &fileName)
{
  TIniFile ini(ArquivoEscolhido(fileName));
  if (!ini.Existe())
    fNewConfig = true;
  return ini.ReadString(section, key, TextoVariant(def));
}

void TBaseConfig::GravarValor(const QString &section, const QString &key, const QVariant &value, const QString &fileName)
{
  TIniFile ini(ArquivoEscolhido(fileName));
  if (!ini.Existe())
    fNewConfig = true;
  ini.WriteString(section, key, TextoVariant(value));
  ini.Gravar();
}

int TBaseConfig::InteiroOuPadrao(const QString &texto, int def)
{
  bool ok = false;
  const int v = texto.trimmed().toInt(&ok);
  return ok ? v : def;
}

int TBaseConfig::InteiroEstrito(const QString &texto)
{
  bool ok = false;
  const int v = texto.trimmed().toInt(&ok);
  if (!ok)
    throw EConvertError(u'\'' + texto + QStringLiteral("' is not a valid integer value"));
  return v;
}

bool TBaseConfig::Booleano(const QString &texto)
{
  const QString t = texto.trimmed();
  if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
    return true;
  if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
    return false;
  bool ok = false;
  const double n = t.toDouble(&ok);
  if (!ok)
    throw EConvertError(u'\'' + texto + QStringLiteral("' is not a valid boolean value"));
  return n != 0;
}

QString TBaseConfig::TextoBooleano(bool valor) { return valor ? QStringLiteral("True") : QStringLiteral("False"); }

QDate TBaseConfig::DataDeDias(int dias) { return dias == 0 ? QDate() : DataZero().addDays(dias); }

int TBaseConfig::DiasDeData(const QDate &data) { return data.isValid() ? int(DataZero().daysTo(data)) : 0; }

int TBaseConfig::LerInteiro(const QString &section, const QString &key, int def)
{
  return InteiroOuPadrao(LerValor(section, key, def), def);
}

int TBaseConfig::LerInteiroEstrito(const QString &section, const QString &key, int def)
{
  return InteiroEstrito(LerValor(section, key, def));
}

bool TBaseConfig::LerBooleano(const QString &section, const QString &key, bool def)
{
  return Booleano(LerValor(section, key, TextoBooleano(def)));
}

void TBaseConfig::GravarInteiro(const QString &section, const QString &key, int valor)
{
  GravarValor(section, key, QString::number(valor));
}

void TBaseConfig::GravarBooleano(const QString &section, const QString &key, bool valor)
{
  GravarValor(section, key, TextoBooleano(valor));
}
