#include "ApoioCaixa.h"
#include "books/ApoioEnvio.h"
#include "books/Envio.h"
#include "books/ServidorHttpTeste.h"
#include "payments/cash/FechamentoCaixaEnvio.h"
#include "payments/cash/screens/UrptFechamentoCaixa.h"
#include "platform/report/Relatorio.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QUrlQuery>

namespace {

// Records the links instead of opening them.
class AbridorGravador final : public IAbridorLink
{
public:
  QList<QUrl> *links;
  explicit AbridorGravador(QList<QUrl> *l) : links(l) {}
  bool Abrir(const QUrl &link) override
  {
    links->append(link);
    return true;
  }
};

} // namespace

// The closing report form: the A4 pages with their numbers, the PDF sent to the file server and
// the click-to-chat link, and the refusals and failures on the way.
class TestEnvioFechamento : public QObject
{
  Q_OBJECT
  ApoioCaixa f;
  ServidorHttpTeste *fServidor = nullptr;
  QList<QUrl> fLinks;
  qint64 fTurno = 0;

  // A closed shift of box 3 ("A&B") with enough expenses for three A4 pages.
  void Turno(int despesas = 36)
  {
    Executar(f.fCon, u"INSERT INTO caixas (idCaixa, tipo, descricao) VALUES (3, 'C', 'A&B') "
                     "ON DUPLICATE KEY UPDATE descricao = 'A&B'"_s);
    fTurno = f.Turno(3, 1, ApoioCaixa::Momento(15, 8), ApoioCaixa::Momento(15, 18));
    for (int i = 0; i < despesas; ++i)
      f.Livro(3, u"D"_s, u"1"_s, u"2.01"_s, u"01"_s, ApoioCaixa::Momento(15, 9), u"Despesa "_s + QString::number(i));
    Confirmar(f.fCon);
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Preparar();
    TrptFechamentoCaixa::SetEnviarArquivo(&SendFile);
  }
  void cleanupTestCase()
  {
    InstalarAbridorLink(nullptr);
    f.Encerrar();
  }
  void init()
  {
    f.Limpar();
    fServidor = new ServidorHttpTeste(this);
    QVERIFY(fServidor->Iniciar());
    EscreverConfigEnvio(u"ServidorArquivos"_s, fServidor->Endereco());
    DefinirTempoLimiteEnvio(0);
    fLinks.clear();
    InstalarAbridorLink(std::make_unique<AbridorGravador>(&fLinks));
    f.Config(u"InfoGeral"_s, u"NumeroAdm"_s, u"11999990000"_s);
    Confirmar(f.fCon);
  }
  void cleanup()
  {
    delete fServidor;
    fServidor = nullptr;
  }

  void paginas()
  {
    Turno();
    std::unique_ptr<TRelatorio> rel = RelatorioFechamentoCaixa(f.Relatorio().ImprimirCaixa(int(fTurno), tiA4));
    rel->Prepare();
    // The turn's lines take more than one page: the first carries the heading with the page count,
    // the last, and only the last, the grand total.
    const int n = rel->PageCount();
    QVERIFY2(n > 1, qPrintable(QString::number(n)));
    const QString primeira = rel->Textos(0).join(u'\n');
    QVERIFY2(primeira.contains(u"Página 1"_s) && primeira.contains(u"de %1"_s.arg(n)), qPrintable(primeira));
    for (int i = 0; i < n; ++i)
      QCOMPARE(rel->Textos(i).join(u'\n').contains(u"TOTAL GERAL:"_s), i == n - 1);
    QVERIFY(rel->Textos(0).join(u'\n').contains(u"Fechamento do Caixa"_s));
  }

  void enviar()
  {
    Turno();
    fServidor->Enfileirar(200, "{\"url\":\"https:\\/\\/arquivos.exemplo\\/x\\/fechamento.pdf?a=1&b=2#p\"}");
    QByteArray pdf;
    fServidor->AoReceber = [&](const ServidorHttpTeste::Requisicao &r) {
      pdf = r.partes.value(u"file"_s).conteudo;
      QVERIFY(QFile::exists(TFechamentoCaixaEnvio::ArquivoPdf()));
    };
    DialogosRoteiro::Guarda op;
    TrptFechamentoCaixa tela;
    tela.SetTurno(int(fTurno), 3, u"A&B"_s, ApoioCaixa::Momento(15, 18));
    tela.show();
    QTest::qWait(0);
    QDir().mkpath(vztest::ArtifactDir());
    QVERIFY(tela.grab().save(QDir(vztest::ArtifactDir()).filePath(u"TrptFechamentoCaixa.png"_s)));
    QCOMPARE(tela.findChild<QLineEdit *>(u"edtCaixa"_s)->text(), QString(u"["_s + QString::number(fTurno) + u"] A&B"_s));
    tela.btnWhatsAppClick();
    QCOMPARE(op->Chamadas(u"Mensagem"_s).size(), 0);
    QVERIFY(pdf.startsWith("%PDF"));
    // The file sent holds the report as prepared, every page of it.
    std::unique_ptr<TRelatorio> rel = RelatorioFechamentoCaixa(f.Relatorio().ImprimirCaixa(int(fTurno), tiA4));
    rel->Prepare();
    QCOMPARE(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r"), rel->PageCount());
    QVERIFY(!QFile::exists(TFechamentoCaixaEnvio::ArquivoPdf()));
    QCOMPARE(QFileInfo(QFileInfo(TFechamentoCaixaEnvio::ArquivoPdf()).absolutePath()).permissions()
                 & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
             QFileDevice::Permissions());
    QCOMPARE(fLinks.size(), 1);
    const QUrl link = fLinks.first();
    QCOMPARE(link.toString(QUrl::RemoveQuery), u"https://wa.me/5511999990000"_s);
    const QString texto = QUrlQuery(link).queryItemValue(u"text"_s, QUrl::FullyDecoded);
    QCOMPARE(texto, u"Olá ! O fechamento do caixa 3-A&B do dia 15-03-2024 está disponível para visualização e "
                    "download, verifique no link: https://arquivos.exemplo/x/fechamento.pdf?a=1&b=2#p"_s);
  }

  void semNumeroAdm()
  {
    Turno(1);
    f.Config(u"InfoGeral"_s, u"NumeroAdm"_s, QString());
    Confirmar(f.fCon);
    DialogosRoteiro::Guarda op;
    TrptFechamentoCaixa tela;
    tela.SetTurno(int(fTurno), 3, u"A&B"_s, ApoioCaixa::Momento(15, 18));
    tela.btnWhatsAppClick();
    QCOMPARE(op->Textos({u"Mensagem"_s}),
             QStringList{u"O WhatsApp do Administrador não foi informado.\nVá em MANUTENÇÃO >> CONFIGURAÇÕES LIVRES e "
                         "informe o WhatsApp do Administrador."_s});
    QCOMPARE(fServidor->Requisicoes.size(), 0);
    QVERIFY(fLinks.isEmpty());
  }

  void envioFalhou()
  {
    Turno(1);
    fServidor->Enfileirar(500, "erro interno");
    DialogosRoteiro::Guarda op;
    TrptFechamentoCaixa tela;
    tela.SetTurno(int(fTurno), 3, u"A&B"_s, ApoioCaixa::Momento(15, 18));
    tela.btnWhatsAppClick();
    QCOMPARE(op->Textos({u"Mensagem"_s}), QStringList{u"Não foi possivel enviar o arquivo para WhatsApp."_s});
    QCOMPARE(op->Ultima().titulo, u"Fechamento do Caixa"_s);
    QCOMPARE(fServidor->Requisicoes.size(), 1);
    QVERIFY(!QFile::exists(TFechamentoCaixaEnvio::ArquivoPdf()));
    QVERIFY(fLinks.isEmpty());
  }

  // The last shift of the box still open: no closing date, an error and no link.
  void ultimoTurnoAberto()
  {
    Turno(1);
    f.Turno(3, 1, ApoioCaixa::Momento(15, 19));
    Confirmar(f.fCon);
    DialogosRoteiro::Guarda op;
    TrptFechamentoCaixa tela;
    tela.EnviaWhatsApp(u"3"_s);
    QVERIFY(op->Ultima().texto.startsWith(u"Ocorreu um erro ao fazer o envio para o WhatsApp: "_s));
    QCOMPARE(op->Ultima().titulo, u"Erro"_s);
    QCOMPARE(fServidor->Requisicoes.size(), 0);
    QVERIFY(fLinks.isEmpty());
  }

  void imprimirSemTurno()
  {
    DialogosRoteiro::Guarda op;
    TrptFechamentoCaixa tela;
    tela.BtnPrintClick();
    QCOMPARE(op->Textos({u"Mensagem"_s}), QStringList{u"Informe a abertura do caixa."_s});
  }

  // The lookup: closed shifts only, newest opening first, searched by an operator's name or a date.
  void consultaTurnos_data()
  {
    QTest::addColumn<QString>("busca");
    QTest::addColumn<QString>("ids");
    QTest::newRow("everything") << u"%"_s << u"3|1"_s;
    QTest::newRow("closing operator") << u"%Dois%"_s << u"3"_s;
    QTest::newRow("opening date") << u"%14/03/24%"_s << u"3"_s;
  }
  void consultaTurnos()
  {
    QFETCH(QString, busca);
    f.Turno(1, 1, ApoioCaixa::Momento(13, 8), ApoioCaixa::Momento(13, 18));
    f.Turno(2, 1, ApoioCaixa::Momento(14, 8));
    f.Turno(2, 1, ApoioCaixa::Momento(14, 9), ApoioCaixa::Momento(14, 18), 2);
    QString sql = TFechamentoCaixaEnvio::SqlTurnosFechados();
    sql.replace(u"%%"_s, u"?"_s);
    QSqlQuery q(f.fCon);
    QVERIFY(q.prepare(sql));
    for (int i = 0; i < 6; ++i)
      q.addBindValue(busca);
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    QStringList ids;
    const qint64 primeiro = f.Um(u"SELECT MIN(idEntradaOperador) FROM entrada_operadores"_s).toLongLong();
    while (q.next())
      ids << QString::number(q.value(0).toLongLong() - primeiro + 1);
    QTEST(ids.join(u'|'), "ids");
  }
};
VZ_TEST(TestEnvioFechamento)

#include "tst_EnvioFechamento.moc"
