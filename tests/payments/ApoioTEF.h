#pragma once
// Fixture of the card-payment tests: a program folder of the test's own (VZ_HOME) holding the
// configuration file with its [TEF] section, the receipt folder, and, when asked, the D-POS
// library's stand-in with its script and its record of calls.
#include "foundation/BaseConfig.h"
#include "foundation/ConfigIni.h"
#include "core/Pastas.h"
#include "payments/tef/TEF.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class ApoioTEF
{
public:
  // A fresh program folder with [TEF] Tipo and PDV.
  void Preparar(int tipo = 0, int pdv = 1)
  {
    fPdv = pdv;
    fHome = std::make_unique<QTemporaryDir>();
    qputenv("VZ_HOME", QFile::encodeName(fHome->path()));
    QDir(fHome->path()).mkpath(QStringLiteral("cupons"));
    const QString cfg = PastaPrograma() + QStringLiteral("VRZM teste.cfg");
    QFile f(cfg);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("[TEF]\nAtivarTEF=1\nTipo=%1\nPDV=%2\nCaminhoCupom=%3\n")
                .arg(tipo)
                .arg(pdv)
                .arg(PastaCupons())
                .toUtf8());
    f.close();
    SetArquivoConfiguracao(cfg);
    TConfigIni::DeleteInstance();
    qputenv("DPOSDRV_ROTEIRO", QFile::encodeName(Arquivo(QStringLiteral("roteiro.txt"))));
    qputenv("DPOSDRV_REGISTRO", QFile::encodeName(Arquivo(QStringLiteral("registro.txt"))));
    Roteiro({});
  }
  void Encerrar()
  {
    tef::SetTEFAtivo(nullptr);
    TConfigIni::DeleteInstance();
    SetArquivoConfiguracao(QString());
    qunsetenv("VZ_HOME");
    qunsetenv("DPOSDRV_ROTEIRO");
    qunsetenv("DPOSDRV_REGISTRO");
    fHome.reset();
  }

  QString Arquivo(const QString &nome) const { return QDir(fHome->path()).filePath(nome); }
  QString PastaCupons() const { return Arquivo(QStringLiteral("cupons")); }

  // Copies the stand-in ("completo" or "parcial") into the program folder.
  void InstalarBiblioteca(const QString &variante = QStringLiteral("completo"))
  {
    const QString origem = QStringLiteral(VZ_DPOSDRV_DIR "/") + variante + QStringLiteral("/libDPOSDRV.so");
    const QString destino = Arquivo(QStringLiteral("libDPOSDRV.so"));
    QFile::remove(destino);
    QVERIFY2(QFile::copy(origem, destino), qPrintable(origem));
  }

  // The stand-in's answers; the receipt folder and PDV are always part of them.
  void Roteiro(const QStringList &linhas)
  {
    QFile f(Arquivo(QStringLiteral("roteiro.txt")));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QStringList todas = linhas;
    todas << QStringLiteral("pasta=") + PastaCupons()
          << QStringLiteral("pdv=") + QString::number(fPdv).rightJustified(3, u'0');
    f.write(todas.join(u'\n').toUtf8() + '\n');
  }

  // The calls the stand-in received, "Export|argument|...", oldest first.
  QStringList Chamadas() const
  {
    QFile f(Arquivo(QStringLiteral("registro.txt")));
    if (!f.open(QIODevice::ReadOnly))
      return {};
    const QString t = QString::fromLatin1(f.readAll());
    return t.split(u'\n', Qt::SkipEmptyParts);
  }
  QStringList Chamadas(const QString &exportacao) const
  {
    QStringList r;
    for (const QString &c : Chamadas())
      if (c.section(u'|', 0, 0) == exportacao)
        r << c;
    return r;
  }
  void LimparChamadas() { QFile::remove(Arquivo(QStringLiteral("registro.txt"))); }

private:
  std::unique_ptr<QTemporaryDir> fHome;
  int fPdv = 1;
};
