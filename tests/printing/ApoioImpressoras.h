#pragma once
// What the printing tests share: a program folder of their own with the station's configuration
// file and the installation file, and a transport that records what a driver sends.
#include "foundation/BaseConfig.h"
#include "foundation/ConfigIni.h"
#include "core/Exceptions.h"
#include "core/Pastas.h"
#include "platform/devices/TransporteImpressora.h"

#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <memory>

class AmbienteImpressoras
{
public:
  AmbienteImpressoras() : fHomeAntigo(qgetenv("VZ_HOME"))
  {
    qputenv("VZ_HOME", QFile::encodeName(fHome.path()));
    SetArquivoConfiguracao(PastaPrograma() + QStringLiteral("VRZM teste.cfg"));
    TConfigIni::DeleteInstance();
  }
  ~AmbienteImpressoras()
  {
    TConfigIni::DeleteInstance();
    SetArquivoConfiguracao(QString());
    qputenv("VZ_HOME", fHomeAntigo);
  }

  QString Pasta() const { return PastaPrograma(); }

  // Replaces the "MiniImpressora" section of the station's configuration file.
  void Configurar(const QMap<QString, QString> &chaves)
  {
    QByteArray texto = "[MiniImpressora]\r\n";
    for (auto it = chaves.begin(); it != chaves.end(); ++it)
      texto += it.key().toUtf8() + '=' + it.value().toUtf8() + "\r\n";
    Gravar(ArquivoConfiguracao(), texto);
    TConfigIni::DeleteInstance();
  }
  // Replaces the installation file.
  void Instalacao(const QByteArray &texto) { Gravar(PastaPrograma() + QStringLiteral("vz-instalacao.ini"), texto); }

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

// Records every send; a send fails with the given text when one is set.
class TransporteGravador final : public ITransporteImpressora
{
public:
  struct Registro
  {
    QList<QByteArray> envios;
    int conclusoes = 0;
    QString falha;
    QByteArray Tudo() const
    {
      QByteArray b;
      for (const QByteArray &e : envios)
        b += e;
      return b;
    }
  };
  explicit TransporteGravador(std::shared_ptr<Registro> registro) : fRegistro(std::move(registro)) {}
  void Enviar(const QByteArray &bytes) override
  {
    if (!fRegistro->falha.isEmpty())
      throw Exception(fRegistro->falha);
    fRegistro->envios << bytes;
  }
  void Concluir() override { ++fRegistro->conclusoes; }
  QString Descricao() const override { return QStringLiteral("gravador"); }

private:
  std::shared_ptr<Registro> fRegistro;
};
