#include "ApoioEtiquetas.h"
#include "core/Cp1252.h"
#include "core/Exceptions.h"
#include "printing/labels/ImprimeEtiqueta.h"
#include "support/VzTest.h"

#include <QImage>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

void Configurar(TImprimeEtiqueta &dr, TTipoEtiqueta tipo, int colunas)
{
  TImprimeEtiqueta *d = &dr;
  d->SetPorta(u"COM1"_s);
  d->SetTemperatura(10);
  d->SetAvanco(600);
  TConfigEtq &c = d->ConfigEtq();
  c.SetTipo(tipo);
  c.SetQtdeCol(colunas);
  c.SetBorda(4);
  c.SetIntervalo(3);
  c.SetLargura(30);
  c.SetAltura(20);
  c.SetMrgSuperior(1);
  c.SetMrgEsquerda(1);
  c.SetEmpresa(u"Casa Vorda"_s);
  c.SetTelefone(u"(11) 4000-1000"_s);
}

std::unique_ptr<TImprimeEtiqueta> Driver(int modelo, TTipoEtiqueta tipo, int colunas)
{
  auto d = CriarImprimeEtiqueta(modelo);
  Configurar(*d, tipo, colunas);
  return d;
}

void Adicionar(TImprimeEtiqueta &d, const TEtiqueta &e) { d.LstEtiquetas().push_back(std::make_unique<TEtiqueta>(e)); }

// The first text of each label position of a row: the product name line 1.
QStringList NomesDaLinha(const QList<CampoPplb> &campos, int linhaY)
{
  QStringList nomes;
  for (const CampoPplb &c : campos)
    if (c.y == linhaY)
      nomes << c.texto;
  return nomes;
}

QString BitmapMono(const QString &pasta, const QString &nome)
{
  QImage img(16, 8, QImage::Format_Mono);
  img.fill(1);
  for (int x = 0; x < 16; x += 2)
    img.setPixel(x, 3, 0);
  const QString arquivo = QDir(pasta).filePath(nome);
  img.save(arquivo, "BMP");
  return arquivo;
}

// A driver whose three-column simple label is not implemented from the product "C" on.
class ZebraAteC final : public TEtiquetaZebraPPLB
{
public:
  void EtiquetaSimples3Colunas(const TEtiqueta &item, int col) override
  {
    if (item.Nome() == u"C"_s)
      throw Exception(u"Não implementado"_s);
    TEtiquetaZebraPPLB::EtiquetaSimples3Colunas(item, col);
  }
};

} // namespace

// The print loop runs copies and columns across products, feeds blank labels for types a column
// count does not draw, and stops at an unimplemented layout after what it already sent.
class TestLoopEtiquetas : public QObject
{
  Q_OBJECT
  std::unique_ptr<AmbienteEtiquetas> fAmb;

private slots:
  void init() { fAmb = std::make_unique<AmbienteEtiquetas>(); }
  void cleanup() { fAmb.reset(); }

  void tresColunasAtravessamProdutos()
  {
    auto d = Driver(8, Simples, 3);
    Adicionar(*d, Produto(1, u"A"_s, 2));
    Adicionar(*d, Produto(9, u"Sem cópias"_s, 0));
    Adicionar(*d, Produto(8, u"Negativo"_s, -2));
    Adicionar(*d, Produto(2, u"B"_s, 2));
    const TReturnBoolean r = d->Imprimir();
    QVERIFY(!r.HasError);
    QVERIFY(r.Value);
    QCOMPARE(r.Mensage, QString());
    const auto etiquetas = EtiquetasPplb(fAmb->Capturado());
    QCOMPARE(etiquetas.size(), 2);
    // Zebra, name line 1 at top margin - 1 = 0 mm; columns trunc(30 / 1.6) + 3 = 21 mm apart.
    QCOMPARE(NomesDaLinha(etiquetas[0], 0), (QStringList{u"A"_s, u"A"_s, u"B"_s}));
    QCOMPARE(NomesDaLinha(etiquetas[1], 0), QStringList{u"B"_s});
    QList<int> xs;
    for (const CampoPplb &c : etiquetas[0])
      if (c.y == 0)
        xs << c.x;
    QCOMPARE(xs, (QList<int>{40, 208, 376})); // 5, 26 and 47 mm at 8 dots a millimetre
  }

  void duasColunasSeteCopias()
  {
    auto d = Driver(5, Simples, 2);
    Adicionar(*d, Produto(1, u"UNICO"_s, 7));
    d->Imprimir();
    const QByteArray s = fAmb->Capturado();
    // PPLA: every row ends with "Q0001" and "E"; three full rows of two and one with the left label.
    QCOMPARE(s.count("Q0001\rE\r"), 4);
    const QList<QByteArray> linhas = s.split('\x02');
    QList<int> porLinha;
    for (const QByteArray &l : linhas)
      if (l.startsWith("L\r"))
        porLinha << int(l.count("UNICO"));
    QCOMPARE(porLinha, (QList<int>{2, 2, 2, 1}));
  }

  void colunaUnicaSemDesenhoAlimentaEtiquetas_data()
  {
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("colunas");
    QTest::addColumn<int>("rotulos");
    QTest::newRow("one column, Nenhuma") << int(Nenhuma) << 1 << 3;
    QTest::newRow("one column, FabricacaoRoupa") << int(FabricacaoRoupa) << 1 << 3;
    QTest::newRow("two columns, Gondola: one per two copies and the rest") << int(Gondola) << 2 << 2;
  }
  void colunaUnicaSemDesenhoAlimentaEtiquetas()
  {
    QFETCH(int, tipo);
    QFETCH(int, colunas);
    QFETCH(int, rotulos);
    auto d = Driver(8, TTipoEtiqueta(tipo), colunas);
    Adicionar(*d, Produto(1, u"X"_s, 3));
    d->Imprimir();
    const auto etiquetas = EtiquetasPplb(fAmb->Capturado());
    QCOMPARE(etiquetas.size(), rotulos);
    for (const auto &e : etiquetas)
      QVERIFY(e.isEmpty());
  }

  void naoImplementadoParaDepoisDoQueFoiEnviado()
  {
    auto d = std::make_unique<ZebraAteC>();
    Configurar(*d, Simples, 3);
    for (const char *n : {"A", "B", "A", "C", "B"})
      Adicionar(*d, Produto(1, QString::fromLatin1(n), 1));
    QVERIFY_THROWS_EXCEPTION(Exception, d->Imprimir());
    try {
      d->Imprimir();
    } catch (const Exception &e) {
      QCOMPARE(ExceptionMessage(e), u"Não implementado"_s);
    }
    const auto etiquetas = EtiquetasPplb(fAmb->Capturado());
    // Each run sent its first full row and nothing of the row that met "C".
    QCOMPARE(etiquetas.size(), 2);
    QCOMPARE(NomesDaLinha(etiquetas[0], 0), (QStringList{u"A"_s, u"B"_s, u"A"_s}));
  }

  void roupaUmaColunaNaoImplementada()
  {
    auto d = Driver(9, Roupa, 1);
    Adicionar(*d, Produto(1, u"A"_s, 1));
    QVERIFY_THROWS_EXCEPTION(Exception, d->Imprimir());
    QVERIFY(!fAmb->Capturado().contains("Q0001"));
  }

  void nomeDaImagem_data()
  {
    QTest::addColumn<QString>("caminho");
    QTest::addColumn<QString>("nome");
    QTest::newRow("capitals") << u"/img/LOGO.BMP"_s << u"LOGO"_s;
    QTest::newRow("windows path") << u"C:\\imagens\\selo.bmp"_s << u"selo"_s;
    QTest::newRow("first occurrence") << u"/x/selo.bmp.bmp"_s << u"selo.bmp"_s;
    QTest::newRow("no extension") << u"/x/selo"_s << u"selo"_s;
  }
  void nomeDaImagem()
  {
    QFETCH(QString, caminho);
    QFETCH(QString, nome);
    QCOMPARE(NomeImagemEtiqueta(caminho), nome);
  }

  void listaVaziaCarregaImagemEAtiva()
  {
    const QString bmp = BitmapMono(fAmb->Pasta(), u"LOGO.BMP"_s);
    auto d = Driver(8, Simples, 3);
    d->ConfigEtq().SetCaminhoImagem(bmp);
    const TReturnBoolean r = d->Imprimir();
    QVERIFY(!r.HasError);
    QCOMPARE(d->ConfigEtq().NomeImagem(), u"LOGO"_s);
    QVERIFY(d->Impressora().Ativo());
    const QByteArray s = fAmb->Capturado();
    QVERIFY(s.startsWith("\nGK\"LOGO\"\nGM\"LOGO\""));
    QCOMPARE(EtiquetasPplb(s).size(), 0);
  }
};
VZ_TEST(TestLoopEtiquetas)

// The command streams of the layouts, checked against golden streams reviewed against the
// programming guides, and the layout rules that differ by maker.
class TestLayoutsDrivers : public QObject
{
  Q_OBJECT
  std::unique_ptr<AmbienteEtiquetas> fAmb;

  QByteArray Imprimir(int modelo, TTipoEtiqueta tipo, int colunas, const QList<TEtiqueta> &itens, bool inverter = false)
  {
    fAmb->LimparCaptura();
    auto d = Driver(modelo, tipo, colunas);
    d->ConfigEtq().SetInverter(inverter);
    for (const TEtiqueta &e : itens)
      Adicionar(*d, e);
    d->Imprimir();
    return fAmb->Capturado();
  }
  static TEtiqueta Prateleira(bool atacado, const QString &nome = u"Arroz tipo 1 pacote 5 kg"_s)
  {
    TEtiqueta e = Produto(42, nome, 1, u"7891234567895"_s, u"1234,56"_s);
    e.SetValImposto(Currency::Parse(u"123,45"_s));
    if (atacado) {
      e.SetValAtacado(Currency::Parse(u"1100"_s));
      e.SetQtdeAtacado(6);
    }
    return e;
  }

private slots:
  void init() { fAmb = std::make_unique<AmbienteEtiquetas>(); }
  void cleanup() { fAmb.reset(); }

  void simples3Colunas_data()
  {
    QTest::addColumn<int>("modelo");
    QTest::addColumn<QString>("golden");
    QTest::newRow("ElginA PPLA") << 5 << u"simples3-elgin-ppla"_s;
    QTest::newRow("Bematech PPLB") << 7 << u"simples3-bematech-pplb"_s;
    QTest::newRow("Zebra PPLB") << 8 << u"simples3-zebra-pplb"_s;
    QTest::newRow("Argox PPLA") << 9 << u"simples3-argox-ppla"_s;
  }
  void simples3Colunas()
  {
    QFETCH(int, modelo);
    QFETCH(QString, golden);
    const QByteArray s = Imprimir(modelo, Simples, 3,
                                  {Produto(1, u"Caneca esmaltada azul 300 ml"_s, 2, u"7891234567895"_s, u"1234,5"_s),
                                   Produto(2, u"Pano de prato"_s, 2, u"7890000000017"_s, u"3,99"_s)});
    QVERIFY(ConfereGolden(golden, s));
  }

  void simples3ColunasElginPplbNaoImplementado()
  {
    auto d = Driver(6, Simples, 3);
    Adicionar(*d, Produto(1, u"A"_s, 1));
    QVERIFY_THROWS_EXCEPTION(Exception, d->Imprimir());
  }

  void gondolaAtacado_data()
  {
    QTest::addColumn<int>("modelo");
    QTest::addColumn<bool>("atacado");
    QTest::addColumn<bool>("bloco");
    QTest::addColumn<QString>("golden");
    QTest::newRow("ElginA with") << 5 << true << true << u"gondola-elgin-ppla"_s;
    QTest::newRow("ElginA without: zero") << 5 << false << true << u"gondola-elgin-ppla-sem-atacado"_s;
    QTest::newRow("ElginB with") << 6 << true << true << u"gondola-elgin-pplb"_s;
    QTest::newRow("ElginB without: omitted") << 6 << false << false << QString();
    QTest::newRow("Zebra with") << 8 << true << true << u"gondola-zebra-pplb"_s;
    QTest::newRow("Zebra without: omitted") << 8 << false << false << QString();
    QTest::newRow("Argox with") << 9 << true << true << u"gondola-argox-ppla"_s;
    QTest::newRow("Argox without: zero") << 9 << false << true << QString();
  }
  void gondolaAtacado()
  {
    QFETCH(int, modelo);
    QFETCH(bool, atacado);
    QFETCH(bool, bloco);
    QFETCH(QString, golden);
    const QByteArray s = Imprimir(modelo, TTipoEtiqueta::Gondola, 1, {Prateleira(atacado)});
    QCOMPARE(s.contains("atacado"), bloco);
    QCOMPARE(s.contains("A PARTIR DE"), bloco);
    if (bloco && !atacado) {
      QVERIFY(s.contains("R$ 0,00"));
      QVERIFY(s.contains("A PARTIR DE 0"));
    }
    QVERIFY(s.contains(ParaCp1252(u"Código:42  Impostos:123,45  Preço:UN"_s)));
    if (!golden.isEmpty())
      QVERIFY(ConfereGolden(golden, s));
  }

  void gondolaNomeDe30_data()
  {
    QTest::addColumn<int>("modelo");
    QTest::addColumn<int>("caracteres");
    QTest::newRow("ElginA") << 5 << 27;
    QTest::newRow("ElginB") << 6 << 30;
    QTest::newRow("Zebra") << 8 << 30;
    QTest::newRow("Argox") << 9 << 27;
  }
  void gondolaNomeDe30()
  {
    QFETCH(int, modelo);
    QFETCH(int, caracteres);
    const QString nome = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ1234"_s;
    const QByteArray s = Imprimir(modelo, TTipoEtiqueta::Gondola, 1, {Prateleira(true, nome)});
    QVERIFY(s.contains(nome.left(caracteres).toLatin1()));
    if (caracteres < nome.size())
      QCOMPARE(s.contains(nome.left(caracteres + 1).toLatin1()), false);
  }

  void roupaInvertida_data()
  {
    QTest::addColumn<int>("modelo");
    QTest::addColumn<QString>("golden");
    QTest::newRow("Zebra") << 8 << u"roupa3-invertida-zebra-pplb"_s;
    QTest::newRow("Argox") << 9 << u"roupa3-invertida-argox-ppla"_s;
  }
  void roupaInvertida()
  {
    QFETCH(int, modelo);
    QFETCH(QString, golden);
    TEtiqueta e = Produto(7, u"Camiseta malha penteada gola V"_s, 2, u"7891234567895"_s, u"59,9"_s);
    e.SetReferencia(u"REF-CAM-0001-AZUL-M"_s);
    QVERIFY(ConfereGolden(golden, Imprimir(modelo, Roupa, 3, {e}, true)));
  }

  void roupaInvertidaNadaDesenhaNasOutras_data()
  {
    QTest::addColumn<int>("modelo");
    QTest::addColumn<int>("tipo");
    QTest::newRow("ElginA Roupa") << 5 << int(Roupa);
    QTest::newRow("Bematech Roupa") << 7 << int(Roupa);
    QTest::newRow("Zebra FabricacaoRoupa") << 8 << int(FabricacaoRoupa);
  }
  void roupaInvertidaNadaDesenhaNasOutras()
  {
    QFETCH(int, modelo);
    QFETCH(int, tipo);
    const QByteArray s = Imprimir(modelo, TTipoEtiqueta(tipo), 3, {Produto(1, u"Camiseta"_s, 1)}, true);
    QVERIFY(!s.contains("Camiseta"));
    QVERIFY(s.contains("E\r") || s.contains("P1\n")); // the blank row is still fed
  }

  void referenciaDe40()
  {
    TEtiqueta e = Produto(7, u"Camiseta"_s, 1);
    e.SetReferencia(u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-+*/"_s);
    const QByteArray roupa = Imprimir(5, Roupa, 3, {e});
    QVERIFY(roupa.contains("0123456789ABCDEFG\r"));
    QVERIFY(roupa.contains("HIJKLMNOPQRSTUVWX\r"));
    QVERIFY(!roupa.contains("YZ-+*/"));
    const QByteArray fabricacao = Imprimir(5, FabricacaoRoupa, 3, {e});
    QVERIFY(fabricacao.contains("YZ-+*/\r"));
  }

  void precoLongoNaoCortado()
  {
    const QByteArray s = Imprimir(8, Simples, 1, {Produto(1, u"Geladeira"_s, 1, u"7891234567895"_s, u"1234567,89"_s)});
    QVERIFY(s.contains("\"R$ 1.234.567,89\""));
    const QByteArray curto = Imprimir(8, Simples, 1, {Produto(1, u"Pão"_s, 1, u"7891234567895"_s, u"1,5"_s)});
    QVERIFY(curto.contains("\"      R$ 1,50\""));
  }
};
VZ_TEST(TestLayoutsDrivers)

#include "tst_DriversEtiqueta.moc"
