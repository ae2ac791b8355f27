// An NF-e issued from the movement list through the outside emitter program, played through its
// folders: the note authorised leaves the movement issued with its key; a denied one is stored
// as denied; an authorised one goes to the recipient by e-mail.
#include "ApoioRaizXML.h"
#include "ApoioTrocaArquivos.h"
#include "books/ServidorSmtpTeste.h"
#include "core/Pastas.h"
#include "foundation/ParametrosTela.h"
#include "operations/screens/UlstMovimentacaoNFe.h"
#include "platform/ui/RegistroTelas.h"
#include "support/ApoioTelas.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

using namespace apoionfe;
using namespace Qt::StringLiterals;

class TestEmissaoListaNFe : public QObject
{
  Q_OBJECT
  AmbienteRaizXML fAmb;
  ApoioTelas fTelas;
  CertificadoTeste fCert;
  QTemporaryDir fPastas;
  ParPasta fPar;
  ServidorSmtpTeste fSmtp;

  QString Pasta(const char *nome) const { return fPastas.filePath(QLatin1String(nome)) + u'/'; }
  QString Ler(const QString &sql)
  {
    QSqlDatabase outra = AbrirConexao(fAmb.db.Parametros());
    const QString r = Linhas(outra, sql);
    FecharConexao(outra);
    return r;
  }

private slots:
  void initTestCase()
  {
    qputenv("TZ", "America/Sao_Paulo");
    VZ_SKIP_SEM_BANCO();
    VZ_SKIP_SEM_SCHEMAS();
    fTelas.Criar(fAmb.db);
    // The builder's registers over a fresh schema; the data module's session follows it.
    fAmb.Preparar();
    // The test mail server speaks plain text, which the installation allows here.
    QFile ini(PastaPrograma() + u"vz-instalacao.ini"_s);
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[Email]\nPermitirSemTls=1\n");
    ini.close();
    QVERIFY(fSmtp.Iniciar());
    Reconectar(fTelas.DM().FDConnection());
    QVERIFY(fCert.Criar(kSenhaPfx));
    vz::SetWaitScale(0);
  }
  void cleanupTestCase()
  {
    fPar.Desligar();
    fTelas.Destruir();
    fAmb.Encerrar();
  }
  void init()
  {
    fAmb.Limpar();
    Executar(fAmb.con, u"DELETE FROM aidfs"_s);
    Confirmar(fAmb.con);
    for (const char *p : {"Enviar", "Enviadas", "Retorno", "Recusadas", "Aguardando"}) {
      QDir(Pasta(p)).removeRecursively();
      QDir().mkpath(Pasta(p));
    }
    TEmpresa &e = Empresa();
    e.Enviar = Pasta("Enviar");
    e.Enviadas = Pasta("Enviadas");
    e.Retorno = Pasta("Retorno");
    e.Recusadas = Pasta("Recusadas");
    e.Aguardando = Pasta("Aguardando");
    for (const auto &[chave, valor] : std::initializer_list<std::pair<const char *, QString>>{
             {"EmissorNFe", u"1"_s},
             {"pastaSchemas", PastaSchemas()},
             {"TipoCertificado", u"0"_s},
             {"CaminhoCertificado", fCert.Pfx()},
             {"SenhaCertificado", kSenhaPfx}})
      SetConfig(u"NFe"_s, QLatin1String(chave), valor, fAmb.con, true);
    for (const auto &[chave, valor] : std::initializer_list<std::pair<const char *, QString>>{
             {"ServidorSMTP", u"127.0.0.1"_s},
             {"PortaEmail", QString::number(fSmtp.Porta())},
             {"UsuarioEmail", fSmtp.Configuracao().usuario},
             {"SenhaEmail", fSmtp.Configuracao().senha},
             {"EmailRemetente", u"nfe@sabor.com.br"_s},
             {"NomeRemetente", u"Sabor & Cia"_s}})
      SetConfig(u"Email"_s, QLatin1String(chave), valor, fAmb.con, true);
    emissaonfe::TEmissorNFe::DeleteInstance();
    fTelas.AbrirJanela();
  }
  void cleanup()
  {
    fPar.Desligar();
    fTelas.FecharJanela();
    fTelas.DM().zqMovimentacao->Close();
    DialogosRoteiro::Desinstalar();
  }

  void emissao_data()
  {
    QTest::addColumn<QString>("resposta");
    QTest::addColumn<QString>("situacao");
    QTest::addColumn<QString>("email");
    QTest::newRow("autorizada") << "100" << "E" << "";
    QTest::newRow("denegada") << "302" << "D" << "cliente@exemplo.com.br";
    QTest::newRow("autorizada, com e-mail") << "100" << "E" << "cliente@exemplo.com.br";
  }
  void emissao()
  {
    QFETCH(QString, resposta);
    QFETCH(QString, situacao);
    QFETCH(QString, email);
    DialogosRoteiro &op = DialogosRoteiro::Instalar();
    const qsizetype sessoes = fSmtp.Sessoes().size();
    const qint64 mov = fAmb.Movimento({{"docProprio", "S"}, {"numNF", 0}, {"idAidf", 7}, {"emial", email}});
    fAmb.Item(mov, 1);
    fAmb.Inserir(u"aidfs"_s, {{"idAidf", 7}, {"especie", "NFE"}, {"serie", "1"}, {"aidf", "NFe"}, {"ultimoNumero", 122}});
    fPar.Ligar(Pasta("Enviar"), [&](const QString &nome, const QByteArray &pedido) {
      if (!nome.endsWith(u"-nfe.xml"_s))
        return false;
      const nfe::TNFe n = nfe::LerNFe(QString::fromUtf8(pedido)).nfe;
      const QString chave = n.Chave();
      if (resposta == u"100") {
        ParPasta::Escrever(Pasta("Enviadas") + u"202112/"_s + chave + u"-procNFe.xml"_s, ProcNFe(n).toUtf8());
        return true;
      }
      ParPasta::Escrever(Pasta("Recusadas") + chave + u"-nfe.xml"_s, pedido);
      ParPasta::Escrever(Pasta("Retorno") + chave + u"-num-lot.xml"_s,
                         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><DadosLoteNfe><NumeroLoteGerado>42</NumeroLoteGerado>"
                         "</DadosLoteNfe>");
      ParPasta::Escrever(Pasta("Retorno") + u"000000000000042-rec.xml"_s,
                         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><retEnviNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
                         "<cStat>103</cStat><infRec><nRec>351000000000001</nRec></infRec></retEnviNFe>");
      ParPasta::Escrever(Pasta("Retorno") + u"351000000000001-pro-rec.xml"_s,
                         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><retConsReciNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
                         "<cStat>104</cStat><xMotivo>Lote processado</xMotivo><protNFe><infProt><cStat>302</cStat>"
                         "<xMotivo>Uso Denegado</xMotivo></infProt></protNFe></retConsReciNFe>");
      return true;
    });
    ModoMovTela = u"S"_s;
    auto *t = qobject_cast<TlstMovimentacaoNFe *>(AbrirTela(u"TlstMovimentacaoNFe"_s));
    ApoioTelas::Processar();
    QVERIFY(t);
    QVERIFY(t->FDQMestre->Locate(u"idMovimentacao"_s, mov));
    t->btnNFe->click();
    const QStringList mensagens = op.Textos({u"Mensagem"_s, u"MensagemDoLog"_s});
    QVERIFY2(mensagens.isEmpty(), qPrintable(mensagens.join(u'|')));
    const QString chave = Ler(u"SELECT chaveNFe FROM movimentacao WHERE idMovimentacao = %1"_s.arg(mov));
    QCOMPARE(chave.size(), 44);
    QCOMPARE(Ler(u"SELECT stMov, numNF FROM movimentacao WHERE idMovimentacao = %1"_s.arg(mov)), situacao + u":123"_s);
    QCOMPARE(Ler(u"SELECT ultimoNumero FROM aidfs WHERE idAidf = 7"_s), u"123"_s);
    QVERIFY(fPar.Recebidos.contains(chave + u"-nfe.xml"_s));
    // Only an authorised note goes to the recipient, with its file.
    const QList<ServidorSmtpTeste::Sessao> enviadas = fSmtp.Sessoes().mid(sessoes);
    if (situacao == u"E"_s && !email.isEmpty()) {
      QCOMPARE(enviadas.size(), 1);
      QVERIFY(enviadas.first().para.join(' ').contains(email.toUtf8()));
      QVERIFY(enviadas.first().mensagem.contains(chave.toUtf8()));
    } else {
      QCOMPARE(enviadas.size(), 0);
    }
  }
};

VZ_TEST(TestEmissaoListaNFe)
#include "tst_EmissaoListaNFe.moc"
