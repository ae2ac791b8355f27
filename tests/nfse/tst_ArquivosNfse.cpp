// The exchanges with the municipality on the test server: granted numbers into the pool, the RPS
// batch file out of the waiting services, the issued NFS-e back onto their items.
#include "ApoioNfse.h"
#include "fiscal/nfse/ControleNfse.h"
#include "support/ApoioErros.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QStringEncoder>
#include <QTest>

using namespace nfse;

// The database tests seed services and items through the fixture, commit them, run TControleNfse
// or TRecebimento on the same connection, and then compare the file written and the rows left. A
// rollback comes before the final query, so that only committed work is compared. In statusRps, A
// is waiting, E is sent and R has its notes back. The expected strings join columns with ":" and
// rows with "|".
class TestArquivosNfse : public QObject
{
  Q_OBJECT
  ApoioNfse f;

  QString PastaLote() { return QDir(f.fPasta.path()).filePath(u"lote"_s); }
  // Creates the folder first, because init removed it and a batch cannot be written to an absent
  // folder, as a row of paradas shows. The result counts RPS lines, not services: loteCancelado
  // sends one service and gets 2.
  int Enviar(TControleNfse &c)
  {
    QDir().mkpath(PastaLote());
    return c.EnviarLoteRPS(PastaLote() + u'/');
  }
  // Gives bare names, so callers join them to PastaLote again. An absent or empty folder gives an
  // empty list, which is how the tests see that no batch was written.
  QStringList Lotes() { return QDir(PastaLote()).entryList(QDir::Files); }

private slots:
  // The skip has to come before Preparar, which opens the connection and so needs the database
  // server.
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Preparar();
  }
  // Qt Test calls this even after a skipped initTestCase; Encerrar then finds fCon invalid and
  // closes nothing.
  void cleanupTestCase() { f.Encerrar(); }
  // Runs before each data row too, so a batch left by an earlier row cannot show up in Lotes.
  void init()
  {
    f.Limpar();
    QDir(PastaLote()).removeRecursively();
  }
  // A failing QCOMPARE returns from the test at once and may leave a transaction open; this ends
  // it and frees its locks.
  void cleanup() { f.fCon.rollback(); }

  // An importados of -1 stands for a run that threw: autorizacao starts n at -1 and the assignment
  // is then never reached. The pool column is the whole rps table afterwards, including the row 16
  // inserted beforehand.
  void autorizacao_data()
  {
    QTest::addColumn<QByteArray>("arquivo");
    QTest::addColumn<int>("importados");
    QTest::addColumn<QString>("erro");
    QTest::addColumn<bool>("aviso");
    QTest::addColumn<QString>("pool");
    const QByteArray linhas = "R|15|AB12CD34\r\nR|16|AB12CD35\r\nR|17|AB12CD36\r\n";
    // The file grants 15, 16 and 17, but 16 is already in the pool, so 2 are imported and 16 keeps
    // its code XX000016 and its N.
    QTest::newRow("novos") << QByteArray("A|1.0|PROT0001|2021-12-01|15|3\r\n" + linhas) << 2 << QString() << false
                           << u"15:AB12CD34:S|16:XX000016:N|17:AB12CD36:S"_s;
    QTest::newRow("ja importados") << QByteArray("A|1.0|PROT0001|2021-12-01|16|1\r\nR|16|AB12CD35\r\n") << 0
                                   << QString() << false << u"16:XX000016:N"_s;
    QTest::newRow("cabecalho 7 campos") << QByteArray("A|1.0|PROT0001|2021-12-01|15|3|x\n" + linhas) << 2 << QString()
                                        << true << u"15:AB12CD34:S|16:XX000016:N|17:AB12CD36:S"_s;
    // Five fields have indexes 0 to 4, so reading the sixth stops at index 5. One field too many,
    // as in the row above, only warns.
    QTest::newRow("cabecalho 5 campos") << QByteArray("A|1.0|PROT0001|2021-12-01|15\r\n" + linhas) << -1
                                        << u"TAutorizacao.LerArquivo\rList index out of bounds (5)"_s << true
                                        << u"16:XX000016:N"_s;
    QTest::newRow("codigo curto") << QByteArray("A|1.0|PROT0001|2021-12-01|15|3\r\nR|15\r\n") << -1
                                  << u"TAutorizacao.LerArquivo\rList index out of bounds (2)"_s << false
                                  << u"16:XX000016:N"_s;
  }
  void autorizacao()
  {
    QFETCH(QByteArray, arquivo);
    QFETCH(int, importados);
    QFETCH(QString, erro);
    QFETCH(bool, aviso);
    QFETCH(QString, pool);
    // Committed so that it survives the rollback further down; it shows that an import neither
    // overwrites a known number nor makes it available again.
    Executar(f.fCon, u"INSERT INTO rps (numero, codVer, disponivel) VALUES (16, 'XX000016', 'N')"_s);
    Confirmar(f.fCon);
    DialogosRoteiro::Guarda op;
    TControleNfse c(f.fCon);
    const QString caminho = f.Arquivo(u"autorizacao.txt"_s, arquivo);
    int n = -1;
    QCOMPARE(Erro([&] { n = c.ObterRPS(caminho); }), erro);
    QCOMPARE(n, importados);
    const QStringList avisos = op->Textos({u"Mensagem"_s});
    QCOMPARE(avisos.contains(u"Quantidade de campos do cabeçalho diverge do especificado"_s), aviso);
    f.fCon.rollback();
    QCOMPARE(f.Valor(u"SELECT numero, codVer, disponivel FROM rps ORDER BY numero"_s), pool);
  }

  // Both readers refuse a missing path with the same message, without the class and method prefix
  // that errors raised inside the jobs carry.
  void arquivoAusente()
  {
    TControleNfse c(f.fCon);
    const QString caminho = QDir(f.fPasta.path()).filePath(u"nada.txt"_s);
    QCOMPARE(Erro([&] { c.ObterRPS(caminho); }), u"O arquivo \"" + caminho + u"\" não foi encontrado.");
    QCOMPARE(Erro([&] { c.ConciliarNFSe(caminho); }), u"O arquivo \"" + caminho + u"\" não foi encontrado.");
  }

  // Windows-1252 without a mark, UTF-8 and UTF-16 with theirs: the same lines.
  void codificacoes_data()
  {
    QTest::addColumn<QByteArray>("bytes");
    const QString texto = u"A|1.0|PROT0001|2021-12-01|15|1\r\nR|15|AÇÃO0001\r\n"_s;
    // This encoder writes no byte order mark by default, so the row adds FF FE by hand.
    QStringEncoder utf16(QStringEncoder::Utf16LE);
    // C7 and C3 are Ç and Ã in Windows-1252. In this sequence they are not valid UTF-8, so
    // decoding the file as UTF-8 would lose both letters.
    QTest::newRow("1252") << QByteArray("A|1.0|PROT0001|2021-12-01|15|1\r\nR|15|A\xC7\xC3O0001\r\n");
    QTest::newRow("utf8") << QByteArray("\xEF\xBB\xBF" + texto.toUtf8());
    QTest::newRow("utf16") << QByteArray("\xFF\xFE" + QByteArray(utf16(texto)));
  }
  void codificacoes()
  {
    QFETCH(QByteArray, bytes);
    const QStringList l = CarregarLinhasNfse(f.Arquivo(u"cod.txt"_s, bytes));
    // The final CRLF must not yield an empty third line, and neither a CR nor the mark may stay in
    // the text.
    QCOMPARE(l, (QStringList{u"A|1.0|PROT0001|2021-12-01|15|1"_s, u"R|15|AÇÃO0001"_s}));
  }

  void loteDeDezembro()
  {
    f.Servico(1, QDate(2021, 12, 1));
    f.Itens(1, 1, 15);
    f.Servico(2, QDate(2021, 12, 15));
    f.Itens(2, 1, 20);
    f.Servico(3, QDate(2021, 12, 31));
    f.Itens(3, 1, 27);
    f.Servico(4, QDate(2022, 1, 3)); // another month waits for its own batch
    f.Itens(4, 1, 30);
    Confirmar(f.fCon);
    TControleNfse c(f.fCon);
    c.SetPrestador(ApoioNfse::Prestador());
    QCOMPARE(Enviar(c), 3);
    QCOMPARE(Lotes(), QStringList{u"RPS_de_0000015_a_0000027.txt"_s});
    QFile arq(QDir(PastaLote()).filePath(Lotes().value(0)));
    QVERIFY(arq.open(QIODevice::ReadOnly));
    const QByteArray bytes = arq.readAll();
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    QVERIFY(bytes.endsWith("\r\n"));
    // Skipping the 3 bytes of the mark and the last CRLF avoids an empty tail, so a header and
    // three RPS make 4 lines. Splitting at LF alone leaves the CR on each line but the last, which
    // the loop tells apart by its address.
    const QList<QByteArray> linhas = bytes.mid(3).chopped(2).split('\n');
    QCOMPARE(linhas.size(), 4);
    for (const QByteArray &l : linhas)
      QVERIFY(l.endsWith('\r') || &l == &linhas.last());
    QCOMPARE(linhas.first(), QByteArray("A|1.0.0|2021-12-01|2021-12-31|3|P\r"));
    const QStringList rps = QString::fromUtf8(linhas.at(1)).trimmed().split(u'|');
    QCOMPARE(rps.size(), 40);
    QCOMPARE(rps.at(1), u"15"_s);
    QCOMPARE(rps.at(5), u"Cliente Sao Joao Ltda"_s);
    QCOMPARE(rps.at(14), u"32210000"_s); // the last 10 characters of "(86)3221-0000", cleaned
    QCOMPARE(rps.at(18), u"2"_s);
    QCOMPARE(rps.at(35), u"2"_s); // TributacaoIss 7: Simples Nacional
    f.fCon.rollback();
    QCOMPARE(f.Valor(u"SELECT idServico, statusRps FROM servicos ORDER BY idServico"_s), u"1:E|2:E|3:E|4:A"_s);
  }

  // A cancelled service is still sent, but each item becomes a short C line with number, code,
  // date and reason. The reason loses its accent on the way.
  void loteCancelado()
  {
    f.Servico(1, QDate(2021, 12, 1), u"S"_s);
    f.Itens(1, 2, 15);
    Confirmar(f.fCon);
    TControleNfse c(f.fCon);
    c.SetPrestador(ApoioNfse::Prestador());
    QCOMPARE(Enviar(c), 2);
    QFile arq(QDir(PastaLote()).filePath(u"RPS_de_0000015_a_0000016.txt"_s));
    QVERIFY(arq.open(QIODevice::ReadOnly));
    const QStringList l = QString::fromUtf8(arq.readAll().mid(3)).split(u"\r\n"_s, Qt::SkipEmptyParts);
    QCOMPARE(l.mid(1), (QStringList{u"C|15|CV000015|2021-12-01|Desistencia"_s, u"C|16|CV000016|2021-12-01|Desistencia"_s}));
  }

  // The services hold 990 and 10 RPS, and the 1000 together do not go into one batch. The second
  // service is left out whole instead of being split, so it keeps A for a later run.
  void limiteDoLote()
  {
    f.Servico(1, QDate(2021, 12, 1));
    f.Itens(1, 990, 1);
    f.Servico(2, QDate(2021, 12, 2));
    f.Itens(2, 10, 991);
    Confirmar(f.fCon);
    TControleNfse c(f.fCon);
    c.SetPrestador(ApoioNfse::Prestador());
    QCOMPARE(Enviar(c), 990);
    QCOMPARE(Lotes(), QStringList{u"RPS_de_0000001_a_0000990.txt"_s});
    f.fCon.rollback();
    QCOMPARE(f.Valor(u"SELECT idServico, statusRps FROM servicos ORDER BY idServico"_s), u"1:E|2:A"_s);
  }

  // Any stop leaves every service waiting and writes no file.
  void paradas_data()
  {
    QTest::addColumn<int>("tributacao");
    QTest::addColumn<QString>("qtde");
    QTest::addColumn<bool>("semData");
    QTest::addColumn<bool>("pastaRuim");
    QTest::addColumn<QString>("erro");
    QTest::addColumn<QString>("mensagem");
    // A missing date ends the run with messages and no exception, and service 1 stays waiting
    // although its own date is valid.
    QTest::newRow("sem data") << 7 << u"2"_s << true << false << QString()
                              << u"A data de emissão do serviço de ID 2 esta em brando.|Sem NFEs pendentes."_s;
    QTest::newRow("regime fora") << 0 << u"2"_s << false << false
                                 << u"TEnvio.LerNoBD\rInforme o regime tributário do prestador"_s << QString();
    QTest::newRow("quantidade fracionada") << 7 << u"1.5"_s << false << false
                                           << u"TEnvio.LerNoBD\rQuantidade fracionada no item 1 do serviço 1"_s
                                           << QString();
    QTest::newRow("falha ao gravar") << 7 << u"2"_s << false << true << u"TEnvio.GravarArquivo\r"_s << QString();
  }
  void paradas()
  {
    QFETCH(int, tributacao);
    QFETCH(QString, qtde);
    QFETCH(bool, semData);
    QFETCH(bool, pastaRuim);
    QFETCH(QString, erro);
    QFETCH(QString, mensagem);
    f.Servico(1, QDate(2021, 12, 1));
    f.Itens(1, 1, 15, qtde);
    f.Servico(2, semData ? QDate() : QDate(2021, 12, 2));
    f.Itens(2, 1, 16);
    Confirmar(f.fCon);
    DialogosRoteiro::Guarda op;
    TControleNfse c(f.fCon);
    c.SetPrestador(ApoioNfse::Prestador(tributacao));
    const QString pasta = pastaRuim ? QDir(f.fPasta.path()).filePath(u"nao/existe/"_s) : PastaLote() + u'/';
    QDir().mkpath(PastaLote());
    const QString obtido = Erro([&] { c.EnviarLoteRPS(pasta); });
    // Any text starts with an empty one, so a row that expects no error needs its own check that
    // nothing was thrown.
    QVERIFY2(erro.isEmpty() ? obtido.isEmpty() : obtido.startsWith(erro), qPrintable(obtido));
    QCOMPARE(op->Textos({u"Mensagem"_s}).join(u'|'), mensagem);
    QCOMPARE(Lotes(), QStringList());
    f.fCon.rollback();
    QCOMPARE(f.Valor(u"SELECT idServico, statusRps FROM servicos ORDER BY idServico"_s), u"1:A|2:A"_s);
  }

  // An empty run gives a message and 0 instead of an error, and leaves no file holding just a
  // header.
  void semPendentes()
  {
    DialogosRoteiro::Guarda op;
    TControleNfse c(f.fCon);
    c.SetPrestador(ApoioNfse::Prestador());
    QCOMPARE(Enviar(c), 0);
    QCOMPARE(op->Textos({u"Mensagem"_s}), QStringList{u"Sem NFEs pendentes."_s});
    QCOMPARE(Lotes(), QStringList());
  }

  // Of the four lines, 15 and 16 are applied, 17 already has note 400 and 99 matches no item,
  // hence 2. All three items then have a note, so the service moves from E to R.
  void retorno()
  {
    f.Servico(1, QDate(2021, 12, 1), u"N"_s, u"E"_s);
    f.Itens(1, 3, 15);
    Executar(f.fCon, u"UPDATE servicos_itens SET numNfse = 400 WHERE numRps = 17"_s); // already received
    Confirmar(f.fCon);
    const QByteArray arquivo = "A|1.0|501|4\r\n" + ApoioNfse::LinhaNfse(501, 15, u"285.55"_s).toUtf8() + "\r\n" +
                               ApoioNfse::LinhaNfse(502, 16, u"100.10"_s).toUtf8() + "\r\n" +
                               ApoioNfse::LinhaNfse(503, 17).toUtf8() + "\r\n" + ApoioNfse::LinhaNfse(504, 99).toUtf8();
    const QString caminho = f.Arquivo(u"retorno.txt"_s, arquivo);
    TControleNfse c(f.fCon);
    QCOMPARE(c.ConciliarNFSe(caminho), 2);
    f.fCon.rollback();
    // The sample amounts fit together: 300 less 10 and 5 is 285, 5% of that is 14.25, and 1.95 + 9
    // + 4.5 + 3 is 18.45. Item 17 keeps its zeros because its line was passed over.
    QCOMPARE(f.Valor(u"SELECT numRps, numNfse, codVerNfse, vTotal, bcISS, vISS, retencoesFederais FROM servicos_itens "
                     "ORDER BY numRps"_s),
             u"15:501:NF000501:285.55:285:14.25:18.45|16:502:NF000502:100.1:285:14.25:18.45|17:400:NULL:0:0:0:0"_s);
    QCOMPARE(f.Valor(u"SELECT statusRps FROM servicos"_s), u"R"_s);
    // The same file again (a second station, a double click): nothing is applied twice.
    QCOMPARE(c.ConciliarNFSe(caminho), 0);
  }

  // Services of two months and one whose items have no RPS yet, with RPS numbers out of the
  // services' order: the batch holds December's RPS service by service, each service's in its
  // RPS order, and marks sent just those services.
  void loteDeVariosServicos()
  {
    f.Servico(1, QDate(2021, 12, 10));
    f.Itens(1, 2, 40);
    f.Servico(2, QDate(2022, 1, 3));
    f.Itens(2, 1, 30);
    f.Servico(3, QDate(2021, 12, 2));
    f.Itens(3, 1, 0);
    f.Servico(4, QDate(2021, 12, 20));
    f.Itens(4, 3, 20);
    f.Servico(5, QDate(2021, 12, 5), u"N"_s, u"E"_s);
    f.Itens(5, 1, 50);
    Confirmar(f.fCon);
    TControleNfse c(f.fCon);
    c.SetPrestador(ApoioNfse::Prestador());
    QCOMPARE(Enviar(c), 5);
    // The name takes the first and last RPS as written, 40 and 22, not the lowest and highest, 20
    // and 41.
    QCOMPARE(Lotes(), QStringList{u"RPS_de_0000040_a_0000022.txt"_s});
    QFile arq(QDir(PastaLote()).filePath(Lotes().value(0)));
    QVERIFY(arq.open(QIODevice::ReadOnly));
    const QStringList l = QString::fromUtf8(arq.readAll().mid(3)).split(u"\r\n"_s, Qt::SkipEmptyParts);
    QStringList rps;
    for (const QString &linha : l.mid(1))
      rps << linha.section(u'|', 1, 1);
    QCOMPARE(rps, (QStringList{u"40"_s, u"41"_s, u"20"_s, u"21"_s, u"22"_s}));
    // The period comes from the services in the batch. Service 3 of 2021-12-02 has no RPS and
    // service 5 of 2021-12-05 was already sent, so neither moves the start before 2021-12-10.
    QCOMPARE(l.first(), u"A|1.0.0|2021-12-10|2021-12-20|5|P"_s);
    f.fCon.rollback();
    QCOMPARE(f.Valor(u"SELECT idServico, statusRps FROM servicos ORDER BY idServico"_s), u"1:E|2:A|3:A|4:E|5:E"_s);
  }

  // A return that covers some services whole and leaves one out: the covered ones are received,
  // the other stays sent.
  void retornoDeVariosServicos()
  {
    f.Servico(1, QDate(2021, 12, 1), u"N"_s, u"E"_s);
    f.Itens(1, 2, 15);
    f.Servico(2, QDate(2021, 12, 1), u"N"_s, u"E"_s);
    f.Itens(2, 1, 17);
    f.Servico(3, QDate(2021, 12, 1), u"N"_s, u"E"_s);
    f.Itens(3, 1, 18);
    Confirmar(f.fCon);
    const QByteArray arquivo = "A|1.0|501|3\r\n" + ApoioNfse::LinhaNfse(501, 15).toUtf8() + "\r\n" +
                               ApoioNfse::LinhaNfse(502, 16).toUtf8() + "\r\n" + ApoioNfse::LinhaNfse(503, 18).toUtf8();
    TControleNfse c(f.fCon);
    QCOMPARE(c.ConciliarNFSe(f.Arquivo(u"retorno.txt"_s, arquivo)), 3);
    f.fCon.rollback();
    QCOMPARE(f.Valor(u"SELECT numRps, numNfse FROM servicos_itens ORDER BY numRps"_s), u"15:501|16:502|17:NULL|18:503"_s);
    QCOMPARE(f.Valor(u"SELECT idServico, statusRps FROM servicos ORDER BY idServico"_s), u"1:R|2:E|3:R"_s);
  }

  // The second document has 12 digits, while a CPF has 11 and a CNPJ 14. The error rises while the
  // file is being read, so the valid first line is not applied either.
  void retornoComTomadorInvalido()
  {
    f.Servico(1, QDate(2021, 12, 1), u"N"_s, u"E"_s);
    f.Itens(1, 2, 15);
    Confirmar(f.fCon);
    const QByteArray arquivo = "A|1.0|501|2\r\n" + ApoioNfse::LinhaNfse(501, 15).toUtf8() + "\r\n" +
                               ApoioNfse::LinhaNfse(502, 16, u"1.00"_s, u"112223330001"_s).toUtf8() + "\r\n";
    TControleNfse c(f.fCon);
    QCOMPARE(Erro([&] { c.ConciliarNFSe(f.Arquivo(u"retorno.txt"_s, arquivo)); }),
             u"TRecebimento.LerArquivo\rTamanho inválido do CPF/CNPF"_s);
    f.fCon.rollback();
    QCOMPARE(f.Valor(u"SELECT COUNT(*) FROM servicos_itens WHERE numNfse IS NOT NULL"_s), u"0"_s);
    QCOMPARE(f.Valor(u"SELECT statusRps FROM servicos"_s), u"E"_s);
  }

  // A second station reconciles one RPS of the file between this station's read and its writing:
  // nothing of the file is applied here, the other station's note stays, and an RPS held by two
  // waiting items is left out of the run.
  void retornoConciliadoPorOutraEstacao()
  {
    f.Servico(1, QDate(2021, 12, 1), u"N"_s, u"E"_s);
    f.Itens(1, 3, 15);
    f.Servico(2, QDate(2021, 12, 1), u"N"_s, u"E"_s);
    f.Itens(2, 2, 18);
    // Both items of service 2 now carry RPS 18, so a line for 18 no longer points to a single
    // item.
    Executar(f.fCon, u"UPDATE servicos_itens SET numRps = 18 WHERE numRps = 19"_s);
    Confirmar(f.fCon);
    const QString caminho = f.Arquivo(u"retorno.txt"_s, "A|1.0|501|4\r\n" + ApoioNfse::LinhaNfse(501, 15).toUtf8() + "\r\n" +
                                                            ApoioNfse::LinhaNfse(502, 16).toUtf8() + "\r\n" +
                                                            ApoioNfse::LinhaNfse(503, 17).toUtf8() + "\r\n" +
                                                            ApoioNfse::LinhaNfse(504, 18).toUtf8() + "\r\n");
    // Drives the job directly instead of through ConciliarNFSe, to fit the other station's commit
    // between LerArquivo and GravarNoBD.
    TRecebimento job(f.fCon);
    job.SetArquivo(caminho);
    QCOMPARE(Erro([&] { job.LerArquivo(); }), QString());
    QStringList lidas;
    for (const auto &n : job.ListaNFSe())
      lidas << QString::number(n->RPSNumero());
    QCOMPARE(lidas, (QStringList{u"15"_s, u"16"_s, u"17"_s}));
    QSqlDatabase outra = AbrirConexao(f.fDb.Parametros());
    QVERIFY(Executar(outra, u"UPDATE servicos_itens SET numNfse = 900 WHERE numRps = 16"_s));
    QVERIFY(outra.commit());
    FecharConexao(outra);
    QCOMPARE(Erro([&] { job.GravarNoBD(); }), u"TRecebimento.GravarNoBD\rO RPS 16 já foi conciliado em outra estação."_s);
    f.fCon.rollback();
    // RPS 15 precedes 16 in the file and had no conflict of its own, yet it must stay NULL: one
    // conflict holds back the whole file.
    QCOMPARE(f.Valor(u"SELECT numRps, numNfse FROM servicos_itens ORDER BY numRps, idItem"_s),
             u"15:NULL|16:900|17:NULL|18:NULL|18:NULL"_s);
    QCOMPARE(f.Valor(u"SELECT idServico, statusRps FROM servicos ORDER BY idServico"_s), u"1:E|2:E"_s);
  }

  // The session dies before the reconciliation writes: nothing of the file stays applied.
  void retornoConexaoPerdida()
  {
    f.Servico(1, QDate(2021, 12, 1), u"N"_s, u"E"_s);
    f.Itens(1, 1, 15);
    Confirmar(f.fCon);
    const QString caminho = f.Arquivo(u"retorno.txt"_s, "A|1.0|501|1\r\n" + ApoioNfse::LinhaNfse(501, 15).toUtf8());
    QSqlDatabase outra = AbrirConexao(f.fDb.Parametros());
    // The id has to be read on fCon itself, so that the second connection ends that session and
    // not its own.
    const QString sessao = f.Valor(u"SELECT CONNECTION_ID()"_s);
    f.fCon.rollback();
    QVERIFY(Executar(outra, u"KILL " + sessao));
    TRecebimento job(f.fCon);
    job.SetArquivo(caminho);
    // Either step may be the one that meets the lost session, so any error message is accepted.
    QVERIFY(!Erro([&] {
               job.LerArquivo();
               job.GravarNoBD();
             }).isEmpty());
    FecharConexao(outra);
    f.fCon.rollback();
    // This query uses the same fCon whose session was killed, so the connection has to answer
    // again by now.
    QCOMPARE(f.Valor(u"SELECT COUNT(*) FROM servicos_itens WHERE numNfse IS NOT NULL"_s), u"0"_s);
  }
};

VZ_TEST(TestArquivosNfse)
#include "tst_ArquivosNfse.moc"
