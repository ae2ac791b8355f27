// An NF-e issued from the movement list through the outside emitter program, played through its
// folders: the note authorised leaves the movement issued with its key; a denied one is stored
// as denied; an authorised one goes to the recipient by e-mail.
#include "ApoioRaizXML.h"
#include "ApoioTrocaArquivos.h"
#include "books/ServidorSmtpTeste.h"
#include "core/Pastas.h"
#include "foundation/ParametrosTela.h"
#include "operations/screens/UlstMovimentacaoNFe.h"
#include "platform/ui/ComboBoxEx2.h"
#include "platform/ui/DateEditEx.h"
#include "platform/ui/RegistroTelas.h"
#include "support/ApoioTelas.h"
#include "platform/nfe/AssinaturaNFe.h"
#include "platform/nfe/EscritorNFe.h"
#include "support/DialogosRoteiro.h"
#include "support/VisualizadorArquivos.h"
#include "support/VzTest.h"

#include <QDirIterator>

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
    VisualizadorArquivos::Desinstalar();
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
    if (situacao == u"E"_s && email.isEmpty())
      Impressoes(t, mov, chave);
  }

  // "Situação Serviço" asks the outside program for SEFAZ's status and tells it as it comes.
  void situacaoServico_data()
  {
    QTest::addColumn<QString>("cStat");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("em operação") << "107" << "Serviço em Operação";
  }
  void situacaoServico()
  {
    QFETCH(QString, cStat);
    QFETCH(QString, mensagem);
    DialogosRoteiro &op = DialogosRoteiro::Instalar();
    fPar.Ligar(Pasta("Enviar"), [&](const QString &nome, const QByteArray &) {
      if (!nome.endsWith(u"-ped-sta.xml"_s))
        return false;
      ParPasta::Escrever(Pasta("Retorno") + nome.left(nome.size() - 12) + u"-sta.xml"_s,
                         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><retConsStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
                         "<tpAmb>2</tpAmb><cStat>" + cStat.toUtf8() + "</cStat><xMotivo>Servico em Operacao</xMotivo>"
                         "</retConsStatServ>");
      return true;
    });
    ModoMovTela = u"S"_s;
    auto *t = qobject_cast<TlstMovimentacaoNFe *>(AbrirTela(u"TlstMovimentacaoNFe"_s));
    ApoioTelas::Processar();
    QVERIFY(t);
    t->btnSituacaoServico->click();
    QCOMPARE(op.Textos({u"Mensagem"_s, u"MensagemDoLog"_s}), QStringList{mensagem});
  }

private:
  // The stored note's DANFE and, once the note has a correction letter, the letter, through the
  // preview.
  void Impressoes(TlstMovimentacaoNFe *t, qint64 mov, const QString &chave)
  {
    QString nota;
    QDirIterator it(Pasta("Enviadas"), {chave + u"-procNFe.xml"_s}, QDir::Files, QDirIterator::Subdirectories);
    if (it.hasNext())
      nota = it.next();
    QVERIFY2(!nota.isEmpty(), "the authorised note is not in the store");
    auto &v = VisualizadorArquivos::Instalar(vztest::ArtifactDir() + u"/lista-nfe-impressoes"_s);
    QVERIFY(t->FDQMestre->Locate(u"idMovimentacao"_s, mov));
    t->BtnPrint->click();
    QCOMPARE(v.chamadas.size(), 1);
    QVERIFY(v.chamadas.at(0).paginas >= 1);
    QVERIFY(v.chamadas.at(0).textos.join(u' ').contains(chave.left(4)));

    nfe::TEvento ev;
    ev.tpEvento = nfe::TTipoEvento::CCe;
    ev.chNFe = chave;
    ev.cOrgao = 35;
    ev.tpAmb = 2;
    ev.CNPJ = chave.mid(6, 14);
    ev.dhEvento = QDateTime(QDate(2021, 12, 4), QTime(9, 0));
    ev.xCorrecao = u"Corrige o complemento do endereço do destinatário"_s;
    const QString assinado = nfe::AssinarXML(nfe::EscreverEvento(ev), u"infEvento"_s, fCert.PfxBytes(), kSenhaPfx);
    nfe::TEvento ret = ev;
    ret.retEvento.tpAmb = 2;
    ret.retEvento.cStat = 135;
    ret.retEvento.xMotivo = u"Evento registrado e vinculado a NF-e"_s;
    ret.retEvento.chNFe = chave;
    ret.nProtEvento = u"135210000000999"_s;
    // The outside program keeps the letter beside the note, numbered by its sequence.
    QFile cce(QString(nota).replace(u"-procNFe.xml"_s, u"_01-procEventoNFe.xml"_s));
    QVERIFY(cce.open(QIODevice::WriteOnly));
    cce.write(nfe::EscreverProcEvento(assinado, ret).toUtf8());
    cce.close();
    QVERIFY(Executar(fAmb.con, u"UPDATE movimentacao SET numCCe = 1, textoCCe = 'Corrige' WHERE idMovimentacao = %1"_s.arg(mov)));
    Confirmar(fAmb.con);
    // Every situation and a period wide enough for the note's date, then the list read again.
    t->cbSituacao->SetItemIndex(0);
    t->dtpInicio->SetDate(QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
    t->dtpFim->SetDate(QDateTime(QDate(2100, 1, 1), QTime(0, 0)));
    t->cbTipoChange();
    QVERIFY(t->FDQMestre->Locate(u"idMovimentacao"_s, mov));
    t->btnImpCCE->click();
    QCOMPARE(v.chamadas.size(), 2);
    QVERIFY(v.chamadas.at(1).textos.join(u' ').contains(u"Corrige o complemento"_s));
    VisualizadorArquivos::Desinstalar();
  }
};

VZ_TEST(TestEmissaoListaNFe)
#include "tst_EmissaoListaNFe.moc"
