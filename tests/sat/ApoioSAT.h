#pragma once
// Fixture of the SAT tests: a program folder of the test's own (VZ_HOME) with its configuration
// file, the waits shortened, the maker library's stand-in with its script and record, and the
// driver settings pointing into that folder.
#include "fiscal/sat/Sat.h"
#include "fiscal/sat/SatACBr.h"
#include "foundation/BaseConfig.h"
#include "core/Clock.h"
#include "foundation/ConfigIni.h"
#include "core/Pastas.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

class ApoioSAT
{
public:
  // A fresh program folder whose configuration file holds conteudo.
  void Preparar(const QString &conteudo = {})
  {
    fHome = std::make_unique<QTemporaryDir>();
    qputenv("VZ_HOME", QFile::encodeName(fHome->path()));
    const QString cfg = PastaPrograma() + QStringLiteral("VRZM teste.cfg");
    QFile f(cfg);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(conteudo.toUtf8());
    f.close();
    SetArquivoConfiguracao(cfg);
    TConfigIni::DeleteInstance();
    vz::SetWaitScale(0);
    qputenv("SATSTANDIN_ROTEIRO", QFile::encodeName(Arquivo(QStringLiteral("roteiro.txt"))));
    qputenv("SATSTANDIN_REGISTRO", QFile::encodeName(Arquivo(QStringLiteral("registro.txt"))));
  }
  void Encerrar()
  {
    sat::TSat::DeleteInstance();
    TConfigIni::DeleteInstance();
    SetArquivoConfiguracao(QString());
    qunsetenv("VZ_HOME");
    qunsetenv("SATSTANDIN_ROTEIRO");
    qunsetenv("SATSTANDIN_REGISTRO");
    fHome.reset();
  }

  QString Arquivo(const QString &nome) const { return QDir(fHome->path()).filePath(nome); }
  QString Pasta() const { return fHome->path() + u'/'; }

  // The settings the factory would give, inside the program folder.
  sat::TConfigSat Config() const
  {
    sat::TConfigSat c;
    c.Modelo = sat::smDinamico_cdecl;
    c.ArqLog = Arquivo(QStringLiteral("Log/Sat.txt"));
    c.NomeDLL = Arquivo(QStringLiteral("libsat.so"));
    c.CodigoAtivacao = QStringLiteral("codigo-ativacao-123");
    c.NumeroCaixa = 7;
    c.CnpjSH = QStringLiteral("16716114000172");
    c.Emitente.CNPJ = QStringLiteral("14200166000166");
    c.Emitente.IE = QStringLiteral("111111111111");
    c.Emitente.RegTrib = sat::rtNormal;
    c.EhUTF8 = true;
    c.versaoDadosEnt = QStringLiteral("0.08");
    c.Assinatura = QStringLiteral("SGR-SAT SISTEMA DE GESTAO E RETAGUARDA DO SAT");
    c.DirArquivoEnvio = Pasta() + QStringLiteral("CF-e/Env/");
    c.DirArquivoAut = Pasta() + QStringLiteral("CF-e/Aut/");
    c.DirArquivoCanc = Pasta() + QStringLiteral("CF-e/Canc/");
    c.DirInput = Pasta() + QStringLiteral("Integrador/Input/");
    c.DirOutput = Pasta() + QStringLiteral("Integrador/Output/");
    c.ChaveAcessoValidador = QStringLiteral("chave-validador");
    return c;
  }

  // The device-library driver over the stand-in, configured and started.
  sat::TSat *DriverBiblioteca(const sat::TConfigSat &c)
  {
    QFile::remove(Arquivo(QStringLiteral("libsat.so")));
    if (!QFile::copy(QStringLiteral(VZ_SAT_STANDIN), Arquivo(QStringLiteral("libsat.so"))))
      qFatal("stand-in missing");
    sat::TSat *s = sat::TSatACBr::GetInstance();
    s->SetConfigSat(&c);
    if (!s->Iniciar())
      qFatal("stand-in did not load");
    return s;
  }
  sat::TSat *DriverBiblioteca() { return DriverBiblioteca(Config()); }

  void Roteiro(const QStringList &linhas)
  {
    QFile f(Arquivo(QStringLiteral("roteiro.txt")));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
      f.write(linhas.join(u'\n').toUtf8() + '\n');
  }
  // The calls the stand-in received, "Function|session|argument", oldest first.
  QStringList Chamadas() const
  {
    QFile f(Arquivo(QStringLiteral("registro.txt")));
    if (!f.open(QIODevice::ReadOnly))
      return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
  }
  void LimparChamadas() { QFile::remove(Arquivo(QStringLiteral("registro.txt"))); }

  QString Ler(const QString &arquivo) const
  {
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
  // The files of a folder tree, relative to it, sorted.
  QStringList Arquivos(const QString &pasta) const;

private:
  std::unique_ptr<QTemporaryDir> fHome;
};

// A two-item sale: a product and fuel, with buyer, delivery place and two payment lines.
void PreencherVendaExemplo(sat::TSATDto &v);
