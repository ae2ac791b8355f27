#include "core/Clock.h"
#include "platform/devices/BibliotecaDaruma.h"
#include "printing/ApoioImpressoras.h"
#include "printing/DarumaDLL.h"
#include "printing/MiniImpressoraFactory.h"
#include "support/ApoioErros.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QDomDocument>
#include <QImage>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

TBibliotecaDaruma &Biblioteca() { return TBibliotecaDaruma::Instancia(); }

} // namespace

// The driver over the maker's library: our stand-in answers scripted return codes, whose texts
// and the library's settings file are the real ones.
class TestDarumaDLL : public QObject
{
  Q_OBJECT
  std::unique_ptr<AmbienteImpressoras> fAmbiente;

  QString ArquivoXml() const { return fAmbiente->Pasta() + u"DarumaFrameWork.xml"_s; }

private slots:
  void initTestCase() { vz::SetWaitScale(0); }
  void init()
  {
    fAmbiente = std::make_unique<AmbienteImpressoras>();
    Biblioteca().Reiniciar();
  }
  void cleanup()
  {
    fAmbiente.reset();
    Biblioteca().Reiniciar();
  }

  void retornos_data()
  {
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QString>("texto"); // empty: passes
    QTest::newRow("1 success") << 1 << QString();
    QTest::newRow("2 not listed") << 2 << QString();
    QTest::newRow("-5 not listed") << -5 << QString();
    QTest::newRow("0") << 0 << u"Erro de comunicação, não foi possível enviar o método."_s;
    QTest::newRow("-1") << -1 << u"Erro de atualização de Chave."_s;
    QTest::newRow("-2") << -2 << u"Linhas e Colunas inválidas."_s;
    QTest::newRow("-3") << -3 << u"BMP não é monocromatico."_s;
    QTest::newRow("-4") << -4 << u"A chave ou Valor no Arquivo do Registro(Registry) não foi encontada."_s;
    QTest::newRow("-8") << -8 << u"Não foi possível localizar o arquivo."_s;
    QTest::newRow("-9") << -9 << u"Não foi possível criar arquivo temporário"_s;
    QTest::newRow("-10") << -10 << u"Impressora não possui modo gráfico, não permite este tipo de impressão"_s;
    QTest::newRow("-11") << -11 << u"Impressora matricial, não permite este tipo de impressão"_s;
    QTest::newRow("-27") << -27 << u"Erro Genérico."_s;
    QTest::newRow("-50") << -50 << u"Impressora OFF-LINE."_s;
    QTest::newRow("-51") << -51 << u"Impressora sem papel."_s;
    QTest::newRow("-52") << -52 << u"Impressora inicializando."_s;
    QTest::newRow("-99") << -99 << u"Método não executado, parâmetro inválido."_s;
  }
  void retornos()
  {
    QFETCH(int, codigo);
    QFETCH(QString, texto);
    TDarumaDLL driver;
    QCOMPARE(Erro([&] { driver.VerificarRetorno(short(codigo)); }),
             texto.isEmpty() ? QString() : u"Mini-impressora Daruma:\r"_s + texto);
  }

  void semPapelAoImprimir()
  {
    QStringList recebido;
    Biblioteca().SetSaida([&](const QString &t) { recebido << t; });
    TDarumaDLL driver;
    driver.AddTexto(u"A"_s);
    driver.AddTexto(u"B"_s);
    Biblioteca().Roteirizar(u"iImprimirTexto_DUAL_DarumaFramework"_s, {1, -51});
    QCOMPARE(Erro([&] { driver.Imprimir(true); }), u"Mini-impressora Daruma:\rImpressora sem papel."_s);
    QCOMPARE(recebido, QStringList{u"A\r\n"_s}); // the first chunk went; the second was refused
    QVERIFY(driver.lTexto().isEmpty());
  }

  void carga_data()
  {
    QTest::addColumn<bool>("semBiblioteca");
    QTest::addColumn<bool>("semFuncoes");
    QTest::addColumn<int>("busca");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("no library") << true << false << 1 << u"Erro ao carregar a biblioteca Daruma32.dll"_s;
    QTest::newRow("no entry points") << false << true << 1 << u"Erro ao carregar as funções da biblioteca Daruma32.dll"_s;
    QTest::newRow("printer off") << false << false << -50 << u"Mini-impressora Daruma:\rImpressora OFF-LINE."_s;
  }
  void carga()
  {
    QFETCH(bool, semBiblioteca);
    QFETCH(bool, semFuncoes);
    QFETCH(int, busca);
    QFETCH(QString, mensagem);
    Biblioteca().SetFalhaCarga(semBiblioteca, semFuncoes);
    Biblioteca().Roteirizar(u"eBuscarPortaVelocidade_DUAL_DarumaFramework"_s, {short(busca)});
    fAmbiente->Configurar({{u"fabricante"_s, u"0"_s}, {u"porta"_s, u"COM1"_s}});
    QCOMPARE(Erro([] { TMiniImpressoraFactory::GetAMiniImpressora(); }),
             u"TMiniImpressoraFactory.GetAMiniImpressora: "_s + mensagem);
    QCOMPARE(Biblioteca().Cargas(), 0); // nothing left loaded
  }

  void liberacao()
  {
    {
      TDarumaDLL driver;
      QCOMPARE(Biblioteca().Cargas(), 1);
    }
    QCOMPARE(Biblioteca().Cargas(), 0);
  }

  void logo_data()
  {
    QTest::addColumn<QSize>("tamanho");
    QTest::addColumn<int>("retorno");
    QTest::addColumn<QString>("erro");
    QTest::addColumn<bool>("avisado");
    const QString tamanho = u"A imagem deve ter tamanho igual a 200x200 ou 576x200 pixels."_s;
    QTest::newRow("300x300") << QSize(300, 300) << 1 << tamanho << false;
    QTest::newRow("576x201") << QSize(576, 201) << 1 << tamanho << false;
    QTest::newRow("200x200") << QSize(200, 200) << 1 << QString() << true;
    QTest::newRow("576x200") << QSize(576, 200) << 1 << QString() << true;
    QTest::newRow("narrow and tall") << QSize(120, 400) << 1 << QString() << true;
    QTest::newRow("not monochrome") << QSize(200, 200) << -3 << u"Mini-impressora Daruma:\rBMP não é monocromatico."_s << false;
  }
  void logo()
  {
    QFETCH(QSize, tamanho);
    QFETCH(int, retorno);
    QFETCH(QString, erro);
    QFETCH(bool, avisado);
    const QString arquivo = fAmbiente->Pasta() + u"logo.bmp"_s;
    QImage imagem(tamanho, QImage::Format_Mono);
    imagem.fill(1);
    QVERIFY(imagem.save(arquivo));
    Biblioteca().Roteirizar(u"iEnviarBMP_DUAL_DarumaFramework"_s, {short(retorno)});
    DialogosRoteiro::Guarda operador;
    TDarumaDLL driver;
    QCOMPARE(Erro([&] { driver.CarregarImagem(arquivo); }), erro);
    QCOMPARE(operador->Chamadas().size(), avisado ? 1 : 0);
    if (avisado) {
      QCOMPARE(operador->Ultima().texto, u"Logomarca adicionada com sucesso."_s);
      QCOMPARE(operador->Ultima().titulo, u"LOGOTIPO (.BIN, .BMP)"_s);
      QCOMPARE(operador->Ultima().estilo, int(MB_ICONINFORMATION));
    }
    // A picture refused for its size never reaches the printer.
    QCOMPARE(Biblioteca().Chamadas().contains(u"iEnviarBMP_DUAL_DarumaFramework"_s), erro != u"A imagem deve ter tamanho igual a 200x200 ou 576x200 pixels.");
  }

  void enderecoNoXml()
  {
    // The library's own settings outside DUAL/PortaComunicacao stay as they were.
    AmbienteImpressoras::Gravar(ArquivoXml(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DARUMAFRAMEWORK>"
                                              "<START><LocalArquivos>C:\\</LocalArquivos></START>"
                                              "<DUAL><PortaComunicacao>COM1</PortaComunicacao><Velocidade>9600</Velocidade></DUAL>"
                                              "</DARUMAFRAMEWORK>\n");
    fAmbiente->Configurar({{u"fabricante"_s, u"0"_s}, {u"porta"_s, u"192.168.0.50"_s}});
    auto driver = TMiniImpressoraFactory::GetAMiniImpressora();
    QVERIFY(dynamic_cast<TDarumaDLL *>(driver.get()));
    QFile f(ArquivoXml());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QDomDocument doc;
    QVERIFY(doc.setContent(&f));
    const QDomElement dual = doc.documentElement().firstChildElement(u"DUAL"_s);
    QCOMPARE(dual.firstChildElement(u"PortaComunicacao"_s).text(), u"192.168.0.50"_s);
    QCOMPARE(dual.firstChildElement(u"Velocidade"_s).text(), u"9600"_s);
    QCOMPARE(doc.documentElement().firstChildElement(u"START"_s).firstChildElement(u"LocalArquivos"_s).text(), u"C:\\"_s);
    // The address was written before the library searched for the printer.
    QCOMPARE(Biblioteca().PortaBuscada(), u"192.168.0.50"_s);
  }

  void enderecoSemXml()
  {
    fAmbiente->Configurar({{u"fabricante"_s, u"0"_s}, {u"porta"_s, u"impressora.loja.local:9100"_s}});
    TMiniImpressoraFactory::GetAMiniImpressora();
    QFile f(ArquivoXml());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QDomDocument doc;
    QVERIFY(doc.setContent(&f));
    QCOMPARE(doc.documentElement().firstChildElement(u"DUAL"_s).firstChildElement(u"PortaComunicacao"_s).text(),
             u"impressora.loja.local:9100"_s);
  }

  void portaListadaNaoEscreve_data()
  {
    QTest::addColumn<QString>("porta");
    QTest::newRow("com1") << u"com1"_s;
    QTest::newRow("USB") << u"USB"_s;
    QTest::newRow("lpt3") << u"lpt3"_s;
  }
  void portaListadaNaoEscreve()
  {
    QFETCH(QString, porta);
    fAmbiente->Configurar({{u"fabricante"_s, u"0"_s}, {u"porta"_s, porta}});
    QVERIFY(TMiniImpressoraFactory::GetAMiniImpressora());
    QVERIFY(!QFile::exists(ArquivoXml()));
    QCOMPARE(Biblioteca().PortaBuscada(), QString());
    QCOMPARE(Biblioteca().Chamadas().mid(0, 2), QStringList({u"LoadLibrary"_s, u"eBuscarPortaVelocidade_DUAL_DarumaFramework"_s}));
  }

  void gavetaIgnoraRetorno()
  {
    Biblioteca().Roteirizar(u"iAcionarGaveta_DUAL_DarumaFramework"_s, {-50});
    TDarumaDLL driver;
    driver.AbrirGaveta();
    QVERIFY(Biblioteca().Chamadas().contains(u"iAcionarGaveta_DUAL_DarumaFramework"_s));
  }

  void textoAnsi()
  {
    QStringList recebido;
    Biblioteca().SetSaida([&](const QString &t) { recebido << t; });
    TDarumaDLL driver;
    TFonteMiniImpressora f;
    f.Negrito = true;
    driver.AddTexto(u"AÇÃO"_s, &f);
    driver.AddCodigoBarras(u"789"_s, TCodigoBarras::ean8);
    QVERIFY(driver.Imprimir(true));
    QCOMPARE(recebido.join(QString()),
             u"<b>AÇÃO</b>\r\n<n><ean8><txt><h80>789</h80></txt></ean8></n>\r\n \r\n \r\n \r\n \r\n<gui></gui>\r\n"_s);
  }
};
VZ_TEST(TestDarumaDLL)

#include "tst_DarumaDLL.moc"
