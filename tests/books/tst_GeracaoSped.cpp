#include "books/ApoioServidoresContador.h"
#include "books/CertificadosTeste.h"
#include "books/Envio.h"
#include "books/ServidorHttpTeste.h"
#include "books/ServidorSmtpTeste.h"
#include "core/Clock.h"
#include "core/IniFile.h"
#include "core/Instalacao.h"
#include "data/EmpresaAtual.h"
#include "foundation/Configuracoes.h"
#include "platform/db/EventosConexao.h"
#include "platform/db/Transacao.h"
#include "platform/ui/RegistroTelas.h"
#include "sped/ApoioSped.h"
#include "sped/GeracaoSped.h"
#include "sped/screens/UfrmSped.h"
#include "support/ApoioDados.h"
#include "support/ApoioTelas.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QDir>
#include <QFile>
#include <QSslConfiguration>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

// The monthly fiscal files screen and its run: defaults of the period, the files, the upload, the
// accountant's address and e-mail, the month recorded.
class TestGeracaoSped : public QObject
{
  Q_OBJECT
  vztest::TestDb fDb;
  ApoioTelas fTelas;
  QSqlDatabase fOutra;
  CertificadosTeste fCertificados;
  QSslConfiguration fSslOriginal;
  ServidorHttpTeste *fHttp = nullptr;
  ServidorSmtpTeste *fSmtp = nullptr;
  QTemporaryDir fSaida;

  QSqlDatabase &Con() { return fTelas.DM().FDConnection(); }
  QString Pasta() const { return fSaida.path() + u'/'; }

  static void Empresa2022()
  {
    TEmpresa e;
    e.RazaoSocial = u"Bar do Zé"_s;
    e.CNPJ = u"11.222.333/0001-81"_s;
    e.IE = u"061234567"_s;
    e.UF = u"CE"_s;
    e.CodCidade = u"2304400"_s;
    e.Perfil = u"A"_s;
    e.TpAtividade = u"1"_s;
    e.DiaPagamentoICMS = 10;
    e.Contador.Nome = u"Contador"_s;
    e.Contador.CPF = u"123.456.789-09"_s;
    e.Contador.EMail = u"contador@escritorio.com.br"_s;
    Empresa() = e;
  }
  TEscolhasSped Fevereiro(bool efd = true, bool sintegra = true) const
  {
    TEscolhasSped e;
    e.Inicio = QDate(2022, 2, 1);
    e.Fim = QDate(2022, 2, 28);
    e.Efd = efd;
    e.Sintegra = sintegra;
    e.GravarDadosECF = false;
    e.GravarDadosLMC = false;
    return e;
  }
  void Rodar(const TEscolhasSped &e)
  {
    TGeracaoSped g(Con());
    g.PortaSmtp = fSmtp->Porta();
    g.Executar(e);
  }
  QString Config(const QString &grupo, const QString &chave)
  {
    const QString v = GetConfig(grupo, chave, QString(), fOutra).toString();
    EncerrarLeitura(fOutra);
    return v;
  }
  // The upload's first step answers with the address of its second step on the same server.
  void AceitarEnvio() { AceitarEnvioContador(fHttp); }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fTelas.Criar(fDb);
    fOutra = AbrirConexao(fDb.Parametros());
    vz::SetWaitScale(0);
    ConfiarCertificadosTeste(fCertificados, fSslOriginal);
    Executar(fOutra, u"INSERT INTO empresa (razaoSocial, nomeFantasia, cnpj) VALUES ('Bar do Zé', 'Bar', '11222333000181')"_s);
    Confirmar(fOutra);
    // No NF-e emitter unless a test names one.
    SetConfig(u"NFe"_s, u"EmissorNFe"_s, u"9"_s, fOutra, true);
  }
  void cleanupTestCase()
  {
    QSslConfiguration::setDefaultConfiguration(fSslOriginal);
    vz::ClearFixedNow();
    Empresa() = TEmpresa();
    if (fOutra.isValid())
      FecharConexao(fOutra);
    fTelas.Destruir();
  }
  void init()
  {
    vz::SetFixedNow(QDateTime(QDate(2022, 3, 15), QTime(9, 0)));
    Empresa2022();
    for (const QString &f : QDir(fSaida.path()).entryList(QDir::Files))
      QFile::remove(QDir(fSaida.path()).filePath(f));
    IniciarServidoresContador(this, fCertificados, fHttp, fSmtp);
    Executar(fOutra, u"DELETE FROM configuracoes WHERE grupo = 'INFOGERAL' AND chave IN ('MESSPED', 'MES_SPED_GERADO_AUTOMATICO')"_s);
    Confirmar(fOutra);
  }
  void cleanup()
  {
    delete fHttp;
    fHttp = nullptr;
    delete fSmtp;
    fSmtp = nullptr;
  }

  // The period before today's month; February brings the inventory of the year's closing.
  void abertura_data()
  {
    QTest::addColumn<QDate>("hoje");
    QTest::addColumn<QDate>("inicio");
    QTest::addColumn<QDate>("fim");
    QTest::addColumn<bool>("inventario");
    QTest::newRow("marco") << QDate(2022, 3, 15) << QDate(2022, 2, 1) << QDate(2022, 2, 28) << true;
    QTest::newRow("abril") << QDate(2022, 4, 15) << QDate(2022, 3, 1) << QDate(2022, 3, 31) << false;
    QTest::newRow("janeiro") << QDate(2023, 1, 10) << QDate(2022, 12, 1) << QDate(2022, 12, 31) << false;
  }
  void abertura()
  {
    QFETCH(QDate, hoje);
    QFETCH(QDate, inicio);
    QFETCH(QDate, fim);
    QFETCH(bool, inventario);
    vz::SetFixedNow(QDateTime(hoje, QTime(9, 0)));
    TfrmSped tela;
    tela.show();
    QCOMPARE(tela.mcInicio->selectedDate(), inicio);
    QCOMPARE(tela.mcFim->selectedDate(), fim);
    QCOMPARE(tela.cbGerarInventario->isChecked(), inventario);
    QCOMPARE(tela.dtpInventario->isEnabled(), inventario);
    QCOMPARE(tela.dtpInventario->date(), QDate(fim.year() - 1, 12, 31));
    QVERIFY(tela.cbEfd->isChecked());
    QVERIFY(!tela.cbSintegra->isChecked());
    QCOMPARE(tela.cbCSTs->itemText(1), u"[1] Movimentação"_s);
    QVERIFY(tela.GravarDadosECF && tela.GravarDadosLMC);
    tela.close();
  }

  // The menu's entry opens the real screen, the printer and fuel data off.
  void entradaDoMenu()
  {
    fTelas.AbrirJanela();
    QWidget *w = AbrirTela(u"TfrmSped"_s);
    auto *tela = qobject_cast<TfrmSped *>(w);
    QVERIFY(tela);
    QVERIFY(!tela->GravarDadosECF && !tela->GravarDadosLMC);
    fTelas.Foto(u"tela-sped"_s);
    fTelas.FecharJanela();
  }

  // Both files, one archive uploaded, the accountant told where to find it, the month recorded.
  void geraEnviaERegistra()
  {
    DialogosRoteiro::Guarda op;
    op->Responder(Pasta());
    AceitarEnvio();
    fTelas.DM().TimerSPED()->start();
    // February brings the inventory of the year's closing: the file holds it on the day chosen.
    TEscolhasSped e = Fevereiro();
    e.GerarInventario = true;
    e.DataInventario = QDate(2021, 12, 31);
    Rodar(e);
    // The monthly reminder is quiet until the program starts again.
    QVERIFY(!fTelas.DM().TimerSPED()->isActive());
    const QString efd = Pasta() + u"EFD_20220201_20220228.txt"_s;
    const QString sintegra = Pasta() + u"SINTEGRA_20220201_20220228.txt"_s;
    QVERIFY(QFile::exists(efd));
    QVERIFY(QFile::exists(sintegra));
    QCOMPARE(ApoioSped::DoRegistro(ApoioSped::LinhasArquivo(efd), u"H005"_s), QStringList{u"|H005|31122021|0,00|01|"_s});
    QFile rar(Pasta() + u"EFD_20220201_20220228.rar"_s);
    QVERIFY(rar.open(QIODevice::ReadOnly));
    const QByteArray zip = rar.readAll();
    QVERIFY(zip.startsWith("PK"));
    QVERIFY(zip.contains("EFD_20220201_20220228.txt"));
    QVERIFY(zip.contains("SINTEGRA_20220201_20220228.txt"));
    QCOMPARE(fHttp->Requisicoes.size(), 2);
    QCOMPARE(Config(u"InfoGeral"_s, u"MesSPED"_s), u"03/2022"_s);
    QCOMPARE(Config(u"InfoGeral"_s, u"mes_sped_gerado_automatico"_s), u"03/2022"_s);
    QCOMPARE(Config(u"fortes"_s, u"OrigemCSTs"_s), u"0"_s);
    QCOMPARE(fSmtp->Sessoes().size(), 1);
    const QByteArray m = fSmtp->Sessoes().first().mensagem;
    QVERIFY(fSmtp->Sessoes().first().para == QList<QByteArray>{"<contador@escritorio.com.br>"});
    QVERIFY(!m.contains("Content-Disposition: attachment"));
    QVERIFY(QString::fromLatin1(m).contains(u"se encontra no site https://www.vordazelm.com.br, Menu "_s));
    QVERIFY(op->Textos({u"Mensagem"_s}).contains(u"Email enviado com sucesso."_s));
    // The uploaded files left the list, and no XML joined it: nothing to show.
    QVERIFY(!op->Textos({u"Mensagem"_s}).contains(u"Deseja ir para o local do(s) arquivo(s)?"_s));
  }

  // A refused upload and Yes to the question: the archive goes by e-mail instead.
  void envioRecusadoVaiPorEmail()
  {
    DialogosRoteiro::Guarda op;
    op->Responder(Pasta());
    op->Responder(IDOK); // the upload's own failure box
    op->Responder(IDYES);
    fHttp->Enfileirar(500, "servico fora do ar");
    Rodar(Fevereiro(false, true));
    QVERIFY2(op->Textos({u"MensagemTempo"_s}).value(0).startsWith(u"Falha ao enviar o arquivo EFD.\r"_s),
             qPrintable(op->Textos({u"Mensagem"_s, u"MensagemTempo"_s}).join(u"\n--\n"_s)));
    QVERIFY2(fSmtp->Sessoes().size() == 1, qPrintable(op->Textos({u"Mensagem"_s, u"MensagemTempo"_s}).join(u"\n--\n"_s)));
    const QByteArray m = fSmtp->Sessoes().first().mensagem;
    QVERIFY(m.contains("SINTEGRA_20220201_20220228.rar"));
    QVERIFY(!QString::fromLatin1(m).contains(u"se encontra no site"_s));
    // No: no e-mail at all.
    delete fSmtp;
    fSmtp = new ServidorSmtpTeste;
    QVERIFY(fSmtp->Iniciar());
    op->Limpar();
    op->Responder(Pasta());
    op->Responder(IDOK);
    op->Responder(IDNO);
    fHttp->Enfileirar(500, "servico fora do ar");
    Rodar(Fevereiro(false, true));
    QCOMPARE(fSmtp->Sessoes().size(), 0);
  }

  // Without the accountant's address the operator types one; a wrong one stops before any file.
  void emailDoContador_data()
  {
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<bool>("aceito");
    QTest::newRow("valido") << u"contador@x.com.br"_s << true;
    QTest::newRow("sem .com") << u"contador@x"_s << false;
    QTest::newRow("sem @") << u"contador.com"_s << false;
  }
  void emailDoContador()
  {
    QFETCH(QString, digitado);
    QFETCH(bool, aceito);
    Empresa().Contador.EMail.clear();
    Executar(fOutra, u"UPDATE empresa SET contadorEMail = NULL"_s);
    Confirmar(fOutra);
    DialogosRoteiro::Guarda op;
    op->Responder(Pasta());
    op->Responder(IDOK);
    op->Responder(digitado);
    AceitarEnvio();
    Rodar(Fevereiro(false, true));
    QCOMPARE(QFile::exists(Pasta() + u"SINTEGRA_20220201_20220228.txt"_s), aceito);
    QCOMPARE(op->Textos({u"Mensagem"_s}).contains(u"E-mail inválido"_s), !aceito);
    if (aceito) {
      QCOMPARE(Empresa().Contador.EMail, digitado);
      // Committed: another station reads it.
      const QString gravado = Valor(fOutra, u"SELECT contadorEMail FROM empresa"_s).toString();
      EncerrarLeitura(fOutra);
      QCOMPARE(gravado, digitado);
    } else {
      QCOMPARE(Config(u"InfoGeral"_s, u"MesSPED"_s), QString());
    }
  }

  // EFD errors: the warning, the errors file, no SINTEGRA, no upload, nothing recorded.
  void errosDoEfd()
  {
    // A document of the period without its access key.
    Executar(fOutra, u"INSERT INTO movimentacao (idMovimentacao, tpNota, modoMov, stMov, docProprio, dtMovimentacao,"
                     " dtEmissao, serie, numNF, uf, totalBruto, totalLiquido) VALUES (900, 'NFe', 'S', 'E', 'S',"
                     " '2022-02-10', '2022-02-10', '1', 5, 'CE', 10, 10)"_s);
    Confirmar(fOutra);
    DialogosRoteiro::Guarda op;
    op->Responder(Pasta());
    Rodar(Fevereiro());
    QVERIFY2(op->Textos({u"MensagemTempo"_s}).value(0).startsWith(u"ATENÇÃO!!!\r"_s),
             qPrintable(op->Textos({u"Mensagem"_s, u"MensagemTempo"_s}).join(u"\n--\n"_s)));
    QVERIFY(QFile::exists(Pasta() + u"EFD_20220201_20220228_Erros.txt"_s));
    QVERIFY(!QFile::exists(Pasta() + u"SINTEGRA_20220201_20220228.txt"_s));
    QCOMPARE(fHttp->Requisicoes.size(), 0);
    QCOMPARE(Config(u"InfoGeral"_s, u"MesSPED"_s), QString());
    QCOMPARE(fSmtp->Sessoes().size(), 0);
    Executar(fOutra, u"DELETE FROM movimentacao WHERE idMovimentacao = 900"_s);
    Confirmar(fOutra);
  }

  // The period's month folders of the sent notes go into the XML archive with their kind and month;
  // another month's stays out.
  void arquivoXml()
  {
    SetConfig(u"NFe"_s, u"EmissorNFe"_s, u"0"_s, fOutra, true);
    QTemporaryDir enviadas;
    Empresa().Enviadas = enviadas.path();
    Empresa().Ambiente = 2;
    Empresa().CRT = 1;
    const QString base = enviadas.path() + u'/' + Empresa().CNPJ + u'/';
    for (const QString &mes : {u"NFe/202202"_s, u"NFCe/202202"_s, u"NFe/202203"_s}) {
      QDir().mkpath(base + mes);
      QFile f(base + mes + u"/nota-"_s + mes.right(2) + u".xml"_s);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("<nfeProc/>");
    }
    DialogosRoteiro::Guarda op;
    op->Responder(Pasta());
    AceitarEnvio();
    AceitarEnvio();
    Rodar(Fevereiro(false, true));
    SetConfig(u"NFe"_s, u"EmissorNFe"_s, u"9"_s, fOutra, true);
    QFile rar(Pasta() + u"XML_02_2022.rar"_s);
    QVERIFY2(rar.open(QIODevice::ReadOnly), qPrintable(op->Textos({u"Mensagem"_s}).join(u"\n"_s)));
    const QByteArray zip = rar.readAll();
    QVERIFY(zip.contains("NFe/202202/nota-02.xml"));
    QVERIFY(zip.contains("NFCe/202202/nota-02.xml"));
    QVERIFY(!zip.contains("202203"));
    QCOMPARE(fHttp->Requisicoes.size(), 4);
    QCOMPARE(fSmtp->Sessoes().size(), 1);
  }

  // No folder chosen: nothing at all.
  void semPasta()
  {
    DialogosRoteiro::Guarda op;
    Rodar(Fevereiro());
    QVERIFY(QDir(fSaida.path()).entryList(QDir::Files).isEmpty());
    QCOMPARE(fHttp->Requisicoes.size(), 0);
  }

  void nomeDoArquivoCompactado_data()
  {
    QTest::addColumn<QString>("arquivo");
    QTest::addColumn<QString>("compactado");
    QTest::newRow("efd") << u"/tmp/s/EFD_20220201_20220228.txt"_s << u"/tmp/s/EFD_20220201_20220228.rar"_s;
    QTest::newRow("pasta com .txt") << u"/tmp/a.txt.d/SINTEGRA_1.txt"_s << u"/tmp/a.txt.d/SINTEGRA_1.rar"_s;
  }
  void nomeDoArquivoCompactado()
  {
    QFETCH(QString, arquivo);
    QFETCH(QString, compactado);
    QCOMPARE(TGeracaoSped::NomeArquivoCompactado(arquivo), compactado);
  }
};
VZ_TEST(TestGeracaoSped)

#include "tst_GeracaoSped.moc"
