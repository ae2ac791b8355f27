/*
 * Prepares a process-wide environment for tests that save settings and then look at what changed
 * in the database, the station file and the capture log. Preparar comes first and Encerrar last,
 * with Limpar before each test to bring rows, file and cached objects back to a known start.
 * AbrirJanela and FecharJanela bracket the tests that need a screen. Preparar replaces global
 * hooks and keeps the former ones in members, so Encerrar must run for them to come back.
 */
#pragma once
// The fixture of the support settings tests: the schema with the synchronisation capture, a data
// module on it, a main window for the screen, an installation file with the sealing key, a
// station file, the company row and the rows the lists read.
#include "data/EmpresaAtual.h"
#include "fiscal/sat/ConfigSAT.h"
#include "foundation/BaseConfig.h"
#include "core/Cifra.h"
#include "foundation/ConfigIni.h"
#include "foundation/Configuracoes.h"
#include "foundation/DM1.h"
#include "core/IniFile.h"
#include "core/Instalacao.h"
#include "core/Pastas.h"
#include "foundation/SerialMaquina.h"
#include "platform/db/Conexao.h"
#include "platform/db/EventosConexao.h"
#include "platform/db/Transacao.h"
#include "platform/ui/MDI.h"
#include "shell/ConfigLivres.h"
#include "shell/ConfiguracoesSuporte.h"
#include "shell/ConfiguracoesSuporteAcoes.h"
#include "support/ApoioDM1.h"
#include "support/ApoioDados.h"
#include "support/ApoioSchema.h"
#include "support/TestDb.h"
#include "support/VzTest.h"

#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

class ApoioSuporte
{
public:
  void Preparar()
  {
    // Set before the database, the data module and the installation file are prepared, so that
    // whatever looks up VZ_HOME from here on finds the temporary folder.
    qputenv("VZ_HOME", fHome.path().toUtf8());
    fDb.Criar();
    // With the capture, so that what reaches the synchronisation log can be seen.
    SchemaPronto(fDb.Nome(), true);
    fDM = DM1NoBanco(fDb.Parametros());
    SetChaveCifra(CalcularChaveCifra(QStringLiteral("VRZM")));
    TIniFile ini(ArquivoInstalacao());
    ini.WriteString(QStringLiteral("Segredos"), QStringLiteral("Chave"), QString(64, QLatin1Char('7')));
    ini.WriteString(QStringLiteral("Suporte"), QStringLiteral("WhatsApp"), QStringLiteral("85999990000"));
    ini.Gravar();
    SetFonteSerialMaquina([] { return QStringLiteral("SERIALDESTA"); });
    // The former source is kept before the fake takes its place. The fake gives two printers for
    // manufacturers 2 and 6 and an empty list for the others, so both a filled and an empty choice
    // can be tested.
    fImpressoras = TConfiguracoesSuporte::FonteImpressoras();
    TConfiguracoesSuporte::FonteImpressoras() = [](int fabricante) {
      return fabricante == 2 || fabricante == 6 ? QStringList{QStringLiteral("Cozinha"), QStringLiteral("Balcao")} : QStringList();
    };
    fFontes = FontesConfig();
    fReiniciar = ReiniciarProgramaSuporte();
    // A restart request only raises the counter, so the test process keeps running. The lambda
    // holds this, so the fixture must live until Encerrar puts the former function back.
    ReiniciarProgramaSuporte() = [this] { ++fReinicios; };
  }
  void Encerrar()
  {
    // The window goes first, while the data module its forms may use still exists; the module
    // itself is released last.
    FecharJanela();
    TConfiguracoesSuporte::FonteImpressoras() = fImpressoras;
    FontesConfig() = fFontes;
    ReiniciarProgramaSuporte() = fReiniciar;
    SetFonteSerialMaquina(nullptr);
    TConfigIni::DeleteInstance();
    sat::TConfigSATBlo::DeleteInstance();
    SetArquivoConfiguracao(QString());
    Empresa() = TEmpresa();
    fDM.reset();
  }

  // Per test: no settings but the schema's bookkeeping, a company, an empty capture log, a new
  // station file and the list rows.
  void Limpar(bool comEmpresa = true)
  {
    QSqlDatabase &c = Con();
    // A test may have left the connection closed, so it is reopened before the first statement.
    if (!c.isOpen())
      fDM->AbrirConexao();
    EncerrarLeitura(c);
    // The variable stays 0 during the fixture's own writes and returns to NULL before the commit.
    // It belongs to the session, not to the transaction, so neither a commit nor a rollback would
    // reset it. sql_sync is emptied before the inserts below, and anything they logged would
    // remain in it.
    Executar(c, QStringLiteral("SET @exec_trigger = 0"));
    // In the group MYSQL only QTDESERV and IDSERV go: MYSQL/VERSAO_BD stays, while MYSQL/IDSERV
    // and every row of another group are deleted.
    Executar(c, QStringLiteral("DELETE FROM configuracoes WHERE grupo <> 'MYSQL' OR chave IN ('QTDESERV', 'IDSERV')"));
    for (const char *t : {"empresa", "maquineta_pos", "sql_sync"})
      Executar(c, QStringLiteral("DELETE FROM ") + QLatin1String(t));
    // The table was emptied above in either case, so false leaves the test with no company row at
    // all.
    if (comEmpresa)
      Executar(c, QStringLiteral("INSERT INTO empresa (razaoSocial, nomeFantasia, cnpj, ie, uf, cidade, codCidade, crt, "
                                 "bairro, logradouro, numero, cep, contadorNome, contadorCpf, contadorCrc, contadorCnpj, "
                                 "contadorTel, contadorEMail, contadorCodCidade, contadorBairro, contadorLogradouro, "
                                 "contadorNumero, contadorCep, perfil, tpAtividade, lucro, ambiente, codigoReceita) VALUES "
                                 "('LOJA TESTE LTDA', 'LOJA TESTE', '11.222.333/0001-81', '1234567890', 'CE', 'FORTALEZA', "
                                 "'2304400', 3, 'CENTRO', 'RUA A', '10', '60000000', 'JOSE', '52998224725', 'CE-1', "
                                 "'11222333000181', '8533334444', 'CONTADOR@X.COM', '2304400', 'ALDEOTA', 'RUA B', '20', "
                                 "'60100000', 'A', '0', 'R', 1, '5555')"));
    // nat_op, cidades and cnaes are not emptied between tests, so IGNORE skips the rows that an
    // earlier call already inserted. A row that a test changed under one of these keys therefore
    // keeps its change.
    Executar(c, QStringLiteral("INSERT IGNORE INTO nat_op (idNatOp, descricao, tipo) VALUES (901, 'VENDA TESTE', 'S'), "
                               "(902, 'COMPRA TESTE', 'E'), (903, 'DEVOLUCAO TESTE', 'S')"));
    Executar(c, QStringLiteral("INSERT INTO maquineta_pos (idMaquinetaPOS, descricao) VALUES (1, 'POS 1'), (2, 'POS 2')"));
    Executar(c, QStringLiteral("INSERT IGNORE INTO cidades (codCidade, uf, cidade) VALUES ('2304400', 'CE', 'FORTALEZA'), "
                               "('2408102', 'RN', 'NATAL'), ('3550308', 'SP', 'SAO PAULO')"));
    Executar(c, QStringLiteral("INSERT IGNORE INTO cnaes (idCnae, descricao) VALUES (5611201, 'RESTAURANTES'), (4711302, 'MERCADOS'), "
                               "(5620104, 'ALIMENTOS')"));
    Executar(c, QStringLiteral("SET @exec_trigger = NULL"));
    Confirmar(c);
    fArquivo = PastaPrograma() + QStringLiteral("VRZM suporte.cfg");
    QFile::remove(fArquivo);
    SetArquivoConfiguracao(fArquivo);
    // The cached objects are dropped after the path is set and the old file removed, so none built
    // for the previous test carries over.
    TConfigIni::DeleteInstance();
    sat::TConfigSATBlo::DeleteInstance();
    // An open query would keep showing the previous test's company; once closed, it has to read
    // the new row.
    if (fDM->zqEmpresa->Active())
      fDM->zqEmpresa->Close();
    fReinicios = 0;
  }

  QSqlDatabase &Con() { return fDM->FDConnection(); }
  TDM1 &DM() { return *fDM; }

  // The state a save may change: settings, company row and the capture log.
  QString Estado()
  {
    // COALESCE writes a null value as the word NULL, which keeps it apart from an empty one. The
    // ordering makes two calls comparable as text, and the VERSAO keys are left out of the
    // comparison.
    const QString t = Linhas(Con(), QStringLiteral("SELECT grupo, chave, COALESCE(valor, 'NULL') FROM configuracoes "
                                                   "WHERE chave NOT LIKE 'VERSAO%' ORDER BY grupo, chave")) +
                      u'\n' + Linhas(Con(), QStringLiteral("SELECT * FROM empresa")) + u'\n' +
                      Linhas(Con(), QStringLiteral("SELECT tabela, `sql` FROM sql_sync ORDER BY idSqlSync"));
    EncerrarLeitura(Con());
    return t;
  }
  // Returns the first column of the first row. A statement that fails gives the same "<sem linha>"
  // as one that finds nothing, while a null value gives an empty string.
  QString Valor(const QString &sql)
  {
    QSqlQuery q(Con());
    const QString v = q.exec(sql) && q.next() ? q.value(0).toString() : QStringLiteral("<sem linha>");
    EncerrarLeitura(Con());
    return v;
  }
  // Both names are put in upper case before the lookup, so Suporte/WhatsApp searches for
  // SUPORTE/WHATSAPP.
  QString Config(const QString &grupo, const QString &chave)
  {
    return Valor(QStringLiteral("SELECT valor FROM configuracoes WHERE grupo = '%1' AND chave = '%2'")
                     .arg(grupo.toUpper(), chave.toUpper()));
  }
  // A file that does not exist, as right after Limpar, reads the same as an empty one.
  QByteArray Arquivo() const
  {
    QFile f(fArquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  // A main window whose MDI area the form registry fills.
  void AbrirJanela()
  {
    fJanela = new QMainWindow;
    fArea = new QMdiArea(fJanela);
    fJanela->setCentralWidget(fArea);
    fJanela->resize(1024, 760);
    fMDI = std::make_unique<TMDI>();
    fMDI->SetFormPai(fJanela);
    SetMDI(fMDI.get());
    fJanela->show();
    fJanela->activateWindow();
    // A failed QVERIFY returns from this method only, so the calling test goes on unless it checks
    // for the failure itself.
    QVERIFY(QTest::qWaitForWindowActive(fJanela));
  }
  // Works without an open window too, since the list is then empty and deleting a null pointer
  // does nothing. Deferred deletions run while the main window still exists, and the global MDI
  // pointer is cleared before its object is destroyed.
  void FecharJanela()
  {
    for (QMdiSubWindow *s : fArea ? fArea->subWindowList() : QList<QMdiSubWindow *>())
      s->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete fJanela;
    fJanela = nullptr;
    fArea = nullptr;
    SetMDI(nullptr);
    fMDI.reset();
  }
  static void Processar()
  {
    // processEvents does not by itself carry out deleteLater calls made outside an event loop, so
    // they are sent explicitly. Further rounds pick up events that the earlier ones posted.
    for (int i = 0; i < 3; ++i) {
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  // Needs the window from AbrirJanela, as fJanela is used without a null check.
  void Foto(const QString &nome) const
  {
    fJanela->grab().save(QDir(vztest::ArtifactDir()).filePath(nome + QStringLiteral(".png")));
  }

  vztest::TestDb fDb;
  QString fArquivo;
  int fReinicios = 0;

private:
  QTemporaryDir fHome;
  std::unique_ptr<TDM1> fDM;
  // Owned here and deleted by FecharJanela; the MDI area is its child and goes with it.
  QMainWindow *fJanela = nullptr;
  QMdiArea *fArea = nullptr;
  std::unique_ptr<TMDI> fMDI;
  std::function<QStringList(int)> fImpressoras;
  TFontesConfig fFontes;
  std::function<void()> fReiniciar;
};
