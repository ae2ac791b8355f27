// The device-library driver over the maker library's stand-in: sale, recovery of a lost reply,
// cancellation and the refusals made before anything is sent.
#include "sat/ApoioSAT.h"
#include "support/ApoioErros.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QScopeGuard>
#include <QTest>

using namespace sat;

class TestSatBiblioteca : public QObject
{
  Q_OBJECT
  ApoioSAT fApoio;

  // The month is taken from the clock at the time of the call, so in January 2026 the type "Aut"
  // gives a path ending in CF-e/Aut/202601/. The closing slash lets callers append a file name
  // directly.
  QString PastaMes(const char *tipo) const
  {
    return fApoio.Pasta() + QStringLiteral("CF-e/") + QLatin1String(tipo) + u'/' +
           vz::Now().toString(QStringLiteral("yyyyMM")) + u'/';
  }
  // Keeps what stands before the first bar, so "EnviarDadosVenda|101|CFe" becomes
  // "EnviarDadosVenda". Order and repeats are kept, which lets a test check the sequence of calls
  // or count one of them.
  QStringList Funcoes() const
  {
    QStringList r;
    for (const QString &c : fApoio.Chamadas())
      r << c.section(u'|', 0, 0);
    return r;
  }

private slots:
  void init() { fApoio.Preparar(QStringLiteral("[SAT]\nNumeroSessao=100\n")); }
  void cleanup() { fApoio.Encerrar(); }

  // An answered sale needs one library call: the exact list of functions proves that no
  // consultation followed, and the empty dialog log proves that the operator was neither asked nor
  // shown a status.
  void emitidaDePrimeira()
  {
    DialogosRoteiro::Guarda op;
    TSat *s = fApoio.DriverBiblioteca();
    fApoio.Roteiro({QStringLiteral("VENDA")});
    TSATDto v;
    PreencherVendaExemplo(v);
    QVERIFY(s->EnviarVenda(&v));
    QCOMPARE(Funcoes(), QStringList{QStringLiteral("EnviarDadosVenda")});
    QCOMPARE(fApoio.Chamadas().first(), QStringLiteral("EnviarDadosVenda|101|CFe"));
    QVERIFY(v.Chave.startsWith(QStringLiteral("CFe35")));
    // The prefix "CFe" plus the 44 digits of the access key make 47 characters.
    QCOMPARE(v.Chave.size(), 47);
    QCOMPARE(v.NumCFe, 101);
    QCOMPARE(v.NumSerie, qint64(900004019));
    QCOMPARE(v.Data, QDate::currentDate());
    QVERIFY(v.Hora.isValid());
    QCOMPARE(fApoio.Arquivos(PastaMes("Aut")), QStringList{v.Chave + QStringLiteral("-cfe.xml")});
    const QStringList envio = fApoio.Arquivos(PastaMes("Env"));
    // The request is stored as well as the authorised document. Its name ends in the session
    // number padded to six digits, so 101 appears as 000101.
    QCOMPARE(envio.size(), 1);
    QVERIFY(envio.first().endsWith(QStringLiteral("-000101-cfe.xml")));
    QVERIFY(op->Chamadas().isEmpty());
    QCOMPARE(s->GetResposta().CodigoDeRetorno, 6000);
    QCOMPARE(s->GetResposta().ChaveCFe, v.Chave);
    // The XML held in memory and the stored file must match, since cancelling later works from the
    // file.
    QCOMPARE(s->GetXML().Value, fApoio.Ler(PastaMes("Aut") + v.Chave + QStringLiteral("-cfe.xml")));
  }

  // A refusal is still a reply. The driver must not treat it as a lost one, so there is no
  // consultation, no question, and VerificarErroPerda stays false.
  void rejeicaoTerminaSemConsulta()
  {
    DialogosRoteiro::Guarda op;
    TSat *s = fApoio.DriverBiblioteca();
    // The second field, 06004, comes back as the number 6004 and the fourth field as the message
    // text.
    fApoio.Roteiro({QStringLiteral("{sessao}|06004|1999|Rejeição: código de ativação inválido|||")});
    TSATDto v;
    PreencherVendaExemplo(v);
    QVERIFY(!s->EnviarVenda(&v));
    QCOMPARE(Funcoes(), QStringList{QStringLiteral("EnviarDadosVenda")});
    QVERIFY(op->Chamadas().isEmpty());
    QVERIFY(!s->VerificarErroPerda());
    QCOMPARE(s->GetResposta().CodigoDeRetorno, 6004);
    QCOMPARE(s->GetResposta().MensagemRetorno, QStringLiteral("Rejeição: código de ativação inválido"));
    QVERIFY(v.Chave.isEmpty());
    // The listing goes down into subfolders, so asking for Aut without a month covers whatever
    // month folder there might be.
    QVERIFY(fApoio.Arquivos(fApoio.Pasta() + QStringLiteral("CF-e/Aut")).isEmpty());
  }

  // After one lost reply the driver consults the session by itself. The consultation returns the
  // sale, which is then completed and stored as if the first reply had arrived.
  void semRespostaConsultaUmaVezSemPerguntar()
  {
    DialogosRoteiro::Guarda op;
    TSat *s = fApoio.DriverBiblioteca();
    fApoio.Roteiro({QStringLiteral("SEMRESPOSTA"), QStringLiteral("VENDA")});
    TSATDto v;
    PreencherVendaExemplo(v);
    QVERIFY(s->EnviarVenda(&v));
    // Both calls carry 101. The second field is the session the command runs under, which is the
    // lost number used again, and the third is the argument, here the session being asked about.
    QCOMPARE(fApoio.Chamadas(), (QStringList{QStringLiteral("EnviarDadosVenda|101|CFe"),
                                             QStringLiteral("ConsultarNumeroSessao|101|101")}));
    // The first consultation shows a status text but puts no message or question to the operator.
    QCOMPARE(op->Textos({QStringLiteral("Mensagem"), QStringLiteral("MensagemTempo")}), QStringList());
    QCOMPARE(op->Textos({QStringLiteral("ExibirStatus")}), QStringList{QStringLiteral("Consultando CF-e...")});
    QCOMPARE(op->Chamadas(QStringLiteral("ExibirStatus")).first().titulo, QStringLiteral("Status do componente SAT/MFe"));
    QCOMPARE(fApoio.Arquivos(PastaMes("Aut")), QStringList{v.Chave + QStringLiteral("-cfe.xml")});
    QCOMPARE(v.NumSerie, qint64(900004019));
  }

  // The script is the same in both rows and the operator's answer decides. Yes leads to a second
  // consultation that reaches the VENDA line, so the sale is issued after two. No stops after the
  // automatic one and the sale fails.
  void segundaPassagemPergunta_data()
  {
    QTest::addColumn<int>("resposta");
    QTest::addColumn<bool>("emitida");
    QTest::addColumn<int>("consultas");
    QTest::newRow("sim: consulta de novo") << int(IDYES) << true << 2;
    QTest::newRow("não: desiste") << int(IDNO) << false << 1;
  }
  void segundaPassagemPergunta()
  {
    QFETCH(int, resposta);
    QFETCH(bool, emitida);
    QFETCH(int, consultas);
    DialogosRoteiro::Guarda op;
    // The answer has to be queued before the sale, because the question comes up while EnviarVenda
    // is still running.
    op->Responder(resposta);
    TSat *s = fApoio.DriverBiblioteca();
    // The lines serve, in order, the sale, the automatic consultation and the one the operator
    // agrees to. After a No the third line is left unused.
    fApoio.Roteiro({QStringLiteral("SEMRESPOSTA"), QStringLiteral("SEMRESPOSTA"), QStringLiteral("VENDA")});
    TSATDto v;
    PreencherVendaExemplo(v);
    QCOMPARE(s->EnviarVenda(&v), emitida);
    QCOMPARE(int(Funcoes().count(QStringLiteral("ConsultarNumeroSessao"))), consultas);
    const auto perguntas = op->Chamadas(QStringLiteral("MensagemTempo"));
    // One question is expected in both rows: the first consultation is made without asking, and
    // the second, when it happens, gets its answer.
    QCOMPARE(perguntas.size(), 1);
    QCOMPARE(perguntas.first().texto,
             QStringLiteral("Erro: Sem resposta do SAT/MFe.\rDeseja consultar se cupom foi emitido?"));
    QCOMPARE(perguntas.first().titulo, QStringLiteral("SAT/MFe"));
  }

  // The sale has to come first, as its stored file is the input of the cancellation.
  void cancelamento()
  {
    TSat *s = fApoio.DriverBiblioteca();
    fApoio.Roteiro({QStringLiteral("VENDA"), QStringLiteral("CANCELAMENTO")});
    TSATDto v;
    PreencherVendaExemplo(v);
    QVERIFY(s->EnviarVenda(&v));
    const QString autorizado = PastaMes("Aut") + v.Chave + QStringLiteral("-cfe.xml");
    TSat::DeleteInstance(); // a new run cancels from the stored file
    // DeleteInstance has ended the driver that s pointed to, so the pointer must be fetched again
    // before it is used.
    s = fApoio.DriverBiblioteca();
    QVERIFY(s->Cancelar(autorizado));
    QCOMPARE(fApoio.Chamadas().last().section(u'|', 0, 0), QStringLiteral("CancelarUltimaVenda"));
    // Taking the text from the third field on gives the argument, which is the key of the sale
    // being cancelled.
    QCOMPARE(fApoio.Chamadas().last().section(u'|', 2), v.Chave);
    const QStringList canc = fApoio.Arquivos(PastaMes("Canc"));
    QCOMPARE(canc.size(), 1);
    QVERIFY(canc.first().startsWith(QStringLiteral("CFe35")));
    QVERIFY(fApoio.Ler(PastaMes("Canc") + canc.first()).contains(QStringLiteral("chCanc=\"") + v.Chave));
    // The sale used session 101 and the cancellation 102, so the count carried on across the two
    // driver instances. The name holds the key of the cancelled sale after the prefix ADC.
    QVERIFY(fApoio.Arquivos(PastaMes("Env")).contains(QStringLiteral("ADC") + v.Chave + QStringLiteral("-000102-cfe.xml")));
  }

  // A trial day with the stand-in: no script, every sale authorised and every cancellation done.
  void diaDeTesteSemRoteiro()
  {
    qputenv("SATSTANDIN_APROVAR", "1");
    // A failed QVERIFY returns from the function at once. The guard still clears the variable
    // then, so automatic approval doesn't leak into later tests.
    const auto limpar = qScopeGuard([] { qunsetenv("SATSTANDIN_APROVAR"); });
    TSat *s = fApoio.DriverBiblioteca();
    fApoio.Roteiro({});
    QStringList chaves;
    for (int i = 0; i < 2; ++i) {
      TSATDto v;
      PreencherVendaExemplo(v);
      QVERIFY(s->EnviarVenda(&v));
      QCOMPARE(s->GetResposta().CodigoDeRetorno, 6000);
      chaves << v.Chave;
    }
    // Two files for two sales also show that the keys differ, because the file name is built from
    // the key.
    QCOMPARE(fApoio.Arquivos(PastaMes("Aut")).size(), 2);
    QVERIFY(s->Cancelar(PastaMes("Aut") + chaves.last() + QStringLiteral("-cfe.xml")));
    QCOMPARE(s->GetResposta().CodigoDeRetorno, 7000);
    QCOMPARE(fApoio.Arquivos(PastaMes("Canc")).size(), 1);
  }

  // Each row pairs a case number, which the test turns into one defect in an otherwise good sale,
  // with the exact message expected.
  void recusasAntesDeEnviar_data()
  {
    QTest::addColumn<int>("caso");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("pagamento inferior") << 0 << "Valor pago inferior ao valor da venda";
    QTest::newRow("sem itens") << 1 << "Informe no mínimo um item.";
    QTest::newRow("sem documento") << 2 << "Informe o número da venda.";
  }
  void recusasAntesDeEnviar()
  {
    QFETCH(int, caso);
    QFETCH(QString, mensagem);
    TSat *s = fApoio.DriverBiblioteca();
    TSATDto v;
    PreencherVendaExemplo(v);
    // Cutting one payment to 0.01 brings the total paid below the value of the sale.
    if (caso == 0)
      v.Pagamento.GetObject(1)->SetValor(Currency::Parse(QStringLiteral("0.01")));
    if (caso == 1)
      v.Itens.Clear();
    // This driver reports refusals by raising, and Erro hands back the text. Case 2 passes a null
    // pointer in place of the sale.
    QCOMPARE(Erro([&] { s->EnviarVenda(caso == 2 ? nullptr : &v); }), mensagem);
    QVERIFY(fApoio.Chamadas().isEmpty());
    QVERIFY(fApoio.Arquivos(fApoio.Pasta() + QStringLiteral("CF-e")).isEmpty());
    // The stored number is still 100, so a refused sale uses up no session number.
    QCOMPARE(TConfigIni::GetInstance()->SAT()->GetNumeroSessao(), 100);
  }

  // These commands return one text made of the code and the message. A missing reply takes the
  // same form with code 00000 and raises nothing, so callers have to look at the code.
  void comandosDeTexto()
  {
    TSat *s = fApoio.DriverBiblioteca();
    fApoio.Roteiro({QStringLiteral("{sessao}|08000|SAT em operação||")});
    QCOMPARE(s->ConsultarSat(), QStringLiteral("08000 SAT em operação"));
    QCOMPARE(s->ConsultarNumeroSessao(0), QStringLiteral("08000 Informe no número da sessão."));
    fApoio.Roteiro({QStringLiteral("SEMRESPOSTA")});
    QCOMPARE(s->AtualizarSoftwareSAT(), QStringLiteral("00000 Sem resposta do SAT/MFe."));
    QVERIFY(s->Ativo()); // no script line left: the stand-in answers 08000
  }

  void argumentosRecusados()
  {
    TSat *s = fApoio.DriverBiblioteca();
    // The number has fourteen digits once the punctuation is gone, but its check digits would have
    // to be 95. The state code 35 is good, so it can't cause the refusal.
    QCOMPARE(Erro([&] { s->Ativar(QStringLiteral("12.345.678/0001-00"), 35); }), QStringLiteral("CNPJ do emitente inválido."));
    // No Brazilian state has the code 34: Rio de Janeiro is 33 and São Paulo is 35.
    QCOMPARE(Erro([&] { s->Ativar(QStringLiteral("11111111111111"), 34); }), QStringLiteral("Código da UF inválido."));
    QCOMPARE(Erro([&] { s->TrocarCodigoAtivacao(stcAtivacao, QString(), QStringLiteral("x")); }),
             QStringLiteral("Informe o código de ativação atual."));
    QCOMPARE(Erro([&] { s->ComunicarSertificado(fApoio.Arquivo(QStringLiteral("nao-existe.pem"))); }),
             QStringLiteral("Arquivo não encontrado."));
    QCOMPARE(Erro([&] { s->SetConfigSat(nullptr); }), QStringLiteral("Informe as configorações do SAT."));
    QVERIFY(fApoio.Chamadas().isEmpty());
    s->Ativar(QStringLiteral("14.200.166/0001-66"), 35);
    // The punctuation is stripped before sending. The session is 101, so the refusals above used
    // no number.
    QCOMPARE(fApoio.Chamadas().last(), QStringLiteral("AtivarSAT|101|14200166000166"));
  }

  // The end-to-end test sends a CF-e document like a sale does, but must leave neither a request
  // nor an authorised file behind.
  void testeFimAFimSemArquivos()
  {
    TSat *s = fApoio.DriverBiblioteca();
    fApoio.Roteiro({QStringLiteral("{sessao}|09000|Emitido com sucesso|||")});
    QVERIFY(s->TesteFimAFim());
    QCOMPARE(fApoio.Chamadas(), QStringList{QStringLiteral("TesteFimAFim|101|CFe")});
    QVERIFY(fApoio.Arquivos(fApoio.Pasta() + QStringLiteral("CF-e")).isEmpty());
  }

  void statusOperacional()
  {
    TSat *s = fApoio.DriverBiblioteca();
    // The reply is read by position, so the empty fields have to stay to keep the later ones in
    // place. Counting from zero, 5 is the serial number, 13 the network state, 14 the battery, 17
    // the current time, 26 the certificate expiry and 27 the operating state.
    QStringList campos = {QStringLiteral("{sessao}"), QStringLiteral("10000"), QStringLiteral("Resposta com Sucesso."),
                          QString(), QString(), QStringLiteral("900004019"), QStringLiteral("DHCP"),
                          QStringLiteral("10.0.0.2"), QStringLiteral("00:11:22:33:44:55"), QString(), QString(),
                          QString(), QString(), QStringLiteral("NAO CONECTADO"), QStringLiteral("MEDIO"),
                          QStringLiteral("2 GB"), QStringLiteral("120 MB"), QStringLiteral("20260102030405"),
                          QStringLiteral("01.00.00"), QStringLiteral("00.08"), QStringLiteral("CFe3526"),
                          QStringLiteral("CFe1"), QStringLiteral("CFe9"), QStringLiteral("20260102030000"),
                          QStringLiteral("20260101000000"), QStringLiteral("20250101"), QStringLiteral("20300101"),
                          QStringLiteral("2")};
    fApoio.Roteiro({campos.join(u'|')});
    const TSatStatus st = s->GetStatusOperacional();
    QCOMPARE(st.NumSerie, QStringLiteral("900004019"));
    QCOMPARE(st.StatusLan, sslNAO_CONECTADO);
    QCOMPARE(st.NivelBateria, snbMEDIO);
    // Field 17, 20260102030405, reads as year, month, day, hour, minute and second: 2 January
    // 2026, 03:04:05.
    QCOMPARE(st.DhAtual, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
    QCOMPARE(st.CertVencimento.date(), QDate(2030, 1, 1));
    QCOMPARE(st.EstadoOperacao, sepBLOQUEIO_CONTRIBUINTE);
    QCOMPARE(st.EstadoOperacaoToStr(), QStringLiteral("Bloqueio contribuinte"));
  }
};
VZ_TEST(TestSatBiblioteca)

#include "tst_SatBiblioteca.moc"
