#include "books/ApoioFortes.h"
#include "books/CertificadosTeste.h"
#include "books/ServidorSmtpTeste.h"
#include "books/accounting/Fortes.h"
#include "core/Clock.h"
#include "core/IniFile.h"
#include "core/Instalacao.h"
#include "core/LogErro.h"
#include "support/VzTest.h"

#include <QDir>
#include <QRegularExpression>
#include <QTest>

using namespace fortes;

// One run of the accounting export: its files, its error file, its log, and the mail.
class TestDriverFortes : public QObject
{
  Q_OBJECT
  ApoioFortes f;
  QTemporaryDir fSaida;

  QString Pasta() const { return fSaida.path() + u'/'; }
  QString Arquivo(const QString &sufixo) const { return Pasta() + u"123_01032024_31032024"_s + sufixo + u".fs"_s; }
  std::unique_ptr<TFortes> Novo()
  {
    auto r = std::make_unique<TFortes>(f.fCon);
    r->CodigoFortes = u"123"_s;
    r->NomeSistemaOrigem = u"VordaZelm"_s;
    r->Comentario = u"Março"_s;
    r->DataInicio = QDate(2024, 3, 1);
    r->DataFim = QDate(2024, 3, 31);
    r->Estabelecimento = u"1"_s;
    r->RazaoSocial = u"Açaí & Cia Ltda"_s;
    r->GerarSaidasNF = false;
    return r;
  }
  // One entry note of March 2024 from supplier 10 with one item of product 1, "AÇÚCAR".
  void Entrada()
  {
    f.Pessoa(10);
    f.Produto(1, {{u"nome"_s, u"AÇÚCAR"_s}});
    f.Documento(1, {{u"idPessoa"_s, 10}, {u"modoMov"_s, u"E"_s}, {u"docProprio"_s, u"N"_s}, {u"especie"_s, u"NFe"_s},
                    {u"dtMovimentacao"_s, QDate(2024, 3, 10)}, {u"dtEmissao"_s, QDate(2024, 3, 9)}});
    f.Item(1, 1, {{u"codCfop"_s, u"1102"_s}});
    f.Inserir(u"nat_op"_s, {{u"idNatOp"_s, 1}, {u"descricao"_s, u"Compra"_s}});
    // The run ends its read: what the fixture wrote must be committed.
    Confirmar(f.fCon);
  }
  // The subject header, its encoded words decoded.
  static QString Assunto(const QByteArray &mensagem)
  {
    qsizetype i = mensagem.indexOf("\r\nSubject: ");
    if (i < 0)
      return {};
    i += 11;
    qsizetype fim = i;
    while ((fim = mensagem.indexOf("\r\n", fim)) >= 0 && (mensagem.mid(fim + 2, 1) == " " || mensagem.mid(fim + 2, 1) == "\t"))
      fim += 2;
    const QString cabecalho = QString::fromLatin1(mensagem.mid(i, fim - i));
    static const QRegularExpression palavra(u"=\\?UTF-8\\?B\\?([^?]*)\\?="_s, QRegularExpression::CaseInsensitiveOption);
    QString r;
    auto it = palavra.globalMatch(cabecalho);
    if (!it.hasNext())
      return cabecalho.trimmed();
    while (it.hasNext())
      r += QString::fromUtf8(QByteArray::fromBase64(it.next().captured(1).toLatin1()));
    return r;
  }
  static QStringList Codigos(const QStringList &linhas)
  {
    QStringList r;
    for (const QString &l : linhas)
      if (r.isEmpty() || r.last() != l.left(3))
        r << l.left(3);
    return r;
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Preparar();
    vz::SetWaitScale(0);
  }
  void cleanupTestCase() { f.Encerrar(); }
  void init()
  {
    f.LimparFortes();
    vz::SetFixedNow(QDateTime(QDate(2024, 4, 2), QTime(8, 0)));
    for (const QString &a : QDir(fSaida.path()).entryList(QDir::Files))
      QFile::remove(QDir(fSaida.path()).filePath(a));
    QFile::remove(PastaLog() + u"erros_fortes.txt"_s);
  }
  void cleanup() { vz::ClearFixedNow(); }

  // Entries only: one file, header first, trailer with the line count, code page 1252 and CR LF.
  void soEntradas()
  {
    Entrada();
    auto r = Novo();
    TLogFortes log;
    TProgressoFortes passos, itens;
    r->Text = &log;
    r->ProgressRegistros = &passos;
    r->ProgressItens = &itens;
    DialogosRoteiro::Guarda op;
    QCOMPARE(r->Salvar(Pasta()), Pasta());
    QCOMPARE(r->ArqGerados, QStringList{Arquivo(u"_ENTRADAS"_s)});
    QCOMPARE(QDir(fSaida.path()).entryList(QDir::Files), QStringList{u"123_01032024_31032024_ENTRADAS.fs"_s});
    const QByteArray bytes = ApoioSped::Bytes(Arquivo(u"_ENTRADAS"_s));
    QVERIFY(bytes.contains("PRO|1|A\xC7\xDA" "CAR|"));
    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
    const QStringList linhas = ApoioSped::LinhasArquivo(Arquivo(u"_ENTRADAS"_s));
    QCOMPARE(linhas.first(), u"CAB|161|VordaZelm|20240402|123|20240301|20240331|Março|N"_s);
    QCOMPARE(ApoioFortes::Campos(linhas.first()).size(), 8);
    QCOMPARE(Codigos(linhas), (QStringList{u"CAB"_s, u"PAR"_s, u"GRP"_s, u"UND"_s, u"NOP"_s, u"PRO"_s, u"OUM"_s,
                                           u"NFM"_s, u"PNM"_s, u"INM"_s, u"TRA"_s}));
    QCOMPARE(linhas.last(), u"TRA|"_s + QString::number(linhas.size()));
    QVERIFY(!log.EmErro());
    QCOMPARE(log.Linhas().first(), u"Iniciando Exportação"_s);
    QCOMPARE(log.Linhas().last(), u"Exportação concluída com Sucesso!"_s);
    QVERIFY(log.Linhas().contains(u"Gerando Notas Fiscais de Entrada"_s));
    QCOMPARE(passos.Maximo(), 8);
    QCOMPARE(passos.Posicao(), 9);
    QVERIFY(op->Textos({u"Mensagem"_s}).contains(u"Local do arquivo:\r"_s + Pasta() + u"\r\rDeseja ir para o local do arquivo?"_s));
  }

  // Without documents the masters still make a file; without any option no file at all.
  void semDocumentosESemOpcao()
  {
    f.Produto(1);
    f.Inserir(u"nat_op"_s, {{u"idNatOp"_s, 1}, {u"descricao"_s, u"Venda"_s}});
    Confirmar(f.fCon);
    DialogosRoteiro::Guarda op;
    auto r = Novo();
    QCOMPARE(r->Salvar(Pasta()), Pasta());
    QCOMPARE(Codigos(ApoioSped::LinhasArquivo(Arquivo(u"_ENTRADAS"_s))),
             (QStringList{u"CAB"_s, u"GRP"_s, u"UND"_s, u"NOP"_s, u"TRA"_s}));
    QFile::remove(Arquivo(u"_ENTRADAS"_s));

    auto nada = Novo();
    TLogFortes log;
    nada->Text = &log;
    nada->GerarEntradas = false;
    // The transport documents are never written, even when asked.
    nada->GerarCTCs = true;
    QCOMPARE(nada->Salvar(Pasta()), Pasta());
    QVERIFY(!nada->GerarCTCs);
    QVERIFY(QDir(fSaida.path()).entryList(QDir::Files).isEmpty());
    QVERIFY(nada->ArqGerados.isEmpty());
    QCOMPARE(log.Linhas().size(), 8);
    QCOMPARE(log.Linhas().last(), u"Exportação concluída com Sucesso!"_s);
  }

  // One error anywhere (a participant without CEP and a note without series, or a product without
  // its PIS and COFINS codes): the error file, the log in the error style, an empty result, and no
  // file of the run in the folder, neither under its names nor half written under others. The
  // entry run's note errors come twice when both note files are made.
  void comErros_data()
  {
    QTest::addColumn<QStringList>("preparo");
    QTest::addColumn<QStringList>("erros");
    QTest::addColumn<QString>("trecho");
    const QString cep = (u"PAR: http:pessoas/cep?10_"_s).leftJustified(45, u' ') + u"Informar o CEP"_s;
    QTest::newRow("participant and note")
        << QStringList{u"UPDATE pessoas SET cep = NULL WHERE idPessoa = 10"_s,
                       u"UPDATE movimentacao SET serie = NULL WHERE idMovimentacao = 1"_s}
        << QStringList{cep, u"NFM E1 Campo serie em branco"_s, u"NFM E1 Campo serie em branco"_s} << u"Informar o CEP"_s;
    QTest::newRow("product without PIS and COFINS codes")
        << QStringList{u"UPDATE produtos SET cstPIS = NULL, cstCOFINS = NULL, cstPISEnt = NULL, cstCOFINSEnt = NULL"_s}
        << QStringList() << u"Selecione o CST PIS de saída"_s;
  }
  void comErros()
  {
    QFETCH(QStringList, preparo);
    QFETCH(QStringList, erros);
    QFETCH(QString, trecho);
    Entrada();
    for (const QString &n : QDir(fSaida.path()).entryList(QDir::Files | QDir::Hidden))
      QFile::remove(QDir(fSaida.path()).filePath(n));
    for (const QString &sql : preparo)
      Executar(f.fCon, sql);
    Confirmar(f.fCon);
    DialogosRoteiro::Guarda op;
    auto r = Novo();
    r->GerarSaidasNF = true;
    TLogFortes log;
    r->Text = &log;
    QCOMPARE(r->Salvar(Pasta()), QString());
    if (!erros.isEmpty())
      QCOMPARE(r->ArqErros, erros);
    QVERIFY2(r->ArqErros.join(u'\n').contains(trecho), qPrintable(r->ArqErros.join(u'\n')));
    QCOMPARE(QDir(fSaida.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    QCOMPARE(r->ArqGerados, QStringList{PastaLog() + u"erros_fortes.txt"_s});
    QFile arquivoErros(r->ArqGerados.first());
    QVERIFY(arquivoErros.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(arquivoErros.readAll()).contains(trecho));
    QVERIFY(log.EmErro());
    QCOMPARE(log.Linhas(), r->ArqErros);
    const QStringList avisos = op->Textos({u"MensagemTempo"_s});
    QCOMPARE(avisos, QStringList{u"O sistema encontrou ERROS na exportação contábil.\rOs arquivos da exportação contábil "
                                 "NÃO foram gerados."_s});
    QVERIFY(!avisos.first().contains(u"SPED"_s));
  }

  // The accountant's mail from the installation's account, the two archives attached.
  void email()
  {
    CertificadosTeste certificados;
    QVERIFY2(certificados.Gerar(), qPrintable(certificados.Erro()));
    ServidorSmtpTeste smtp;
    QVERIFY(smtp.Iniciar());
    TIniFile ini(ArquivoInstalacao());
    ini.WriteString(u"Email"_s, u"PermitirSemTls"_s, u"1"_s);
    ini.WriteString(u"EmailPadrao"_s, u"EmailRemetente"_s, u"envio@vordazelm.com.br"_s);
    ini.WriteString(u"EmailPadrao"_s, u"UsuarioEmail"_s, smtp.Configuracao().usuario);
    ini.WriteString(u"EmailPadrao"_s, u"SenhaEmail"_s, smtp.Configuracao().senha);
    ini.WriteString(u"EmailPadrao"_s, u"ServidorSMTP"_s, u"smtp.exemplo.localhost"_s);
    ini.Gravar();
    const QString a = Pasta() + u"fortes.rar"_s, b = Pasta() + u"xml.rar"_s;
    for (const QString &n : {a, b}) {
      QFile arq(n);
      QVERIFY(arq.open(QIODevice::WriteOnly));
      arq.write("PK");
    }
    DialogosRoteiro::Guarda op;
    auto r = Novo();
    r->PortaSmtp = smtp.Porta();
    r->EnvEmail(a, b);
    QCOMPARE(smtp.Sessoes().size(), 1);
    const ServidorSmtpTeste::Sessao s = smtp.Sessoes().first();
    QVERIFY(s.para == QList<QByteArray>{"<joao@contab.com>"});
    QCOMPARE(s.usuario, smtp.Configuracao().usuario);
    const QString m = QString::fromLatin1(s.mensagem);
    QVERIFY(s.mensagem.contains("filename=\"fortes.rar\""));
    QVERIFY(s.mensagem.contains("filename=\"xml.rar\""));
    QVERIFY(s.mensagem.contains("Halvetra") || s.mensagem.contains(QByteArray("Halvetra").toBase64()));
    QCOMPARE(Assunto(s.mensagem), u"Arquivo de Movimentação SPED/Fortes: Açaí & Cia Ltda Competência: 2024_03"_s);
    QVERIFY2(m.contains(u"SPED/Fortes da Empresa "_s) && m.contains(u"2024_03."_s), qPrintable(m));
    QVERIFY(!m.contains(u"se encontra no site"_s));
    QVERIFY(op->Textos({u"Mensagem"_s}).contains(u"Email enviado com sucesso."_s));
    // The account's password reaches no log.
    for (const QString &n : QDir(PastaLog()).entryList(QDir::Files)) {
      QFile log(PastaLog() + n);
      QVERIFY(log.open(QIODevice::ReadOnly));
      QVERIFY(!log.readAll().contains(smtp.Configuracao().senha.toUtf8()));
    }
  }
};
VZ_TEST(TestDriverFortes)

#include "tst_DriverFortes.moc"
