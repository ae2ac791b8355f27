#include "ApoioEtiquetas.h"
#include "core/Clock.h"
#include "foundation/Configuracoes.h"
#include "core/Dialogos.h"
#include "core/Numeros.h"
#include "platform/db/Conexao.h"
#include "platform/db/DataSet.h"
#include "platform/db/EventosConexao.h"
#include "platform/report/Exportacao.h"
#include "platform/report/Relatorio.h"
#include "printing/labels/FolhaEtiquetaA4.h"
#include "printing/labels/ImpressaoEtiquetas.h"
#include "support/ApoioDados.h"
#include "support/ApoioSchema.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <zbar.h>

using namespace Qt::StringLiterals;

namespace {

// A valid EAN-13 from its first twelve digits.
QString Ean(const QString &doze) { return doze + QString::number(DigitoEAN13(doze)); }

QStringList LerBarrasEtq(const QImage &imagem)
{
  using namespace zbar;
  const QImage cinza = imagem.convertToFormat(QImage::Format_Grayscale8);
  QByteArray dados;
  for (int y = 0; y < cinza.height(); ++y)
    dados.append(reinterpret_cast<const char *>(cinza.constScanLine(y)), cinza.width());
  zbar_image_scanner_t *leitor = zbar_image_scanner_create();
  zbar_image_scanner_set_config(leitor, ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
  zbar_image_scanner_set_config(leitor, ZBAR_EAN13, ZBAR_CFG_ENABLE, 1);
  zbar_image_t *img = zbar_image_create();
  zbar_image_set_format(img, zbar_fourcc('Y', '8', '0', '0'));
  zbar_image_set_size(img, unsigned(cinza.width()), unsigned(cinza.height()));
  zbar_image_set_data(img, dados.constData(), unsigned(dados.size()), nullptr);
  zbar_scan_image(leitor, img);
  QStringList lidos;
  for (const zbar_symbol_t *s = zbar_image_first_symbol(img); s; s = zbar_symbol_next(s))
    lidos << QString::fromUtf8(zbar_symbol_get_data(s), int(zbar_symbol_get_data_length(s)));
  zbar_image_destroy(img);
  zbar_image_scanner_destroy(leitor);
  lidos.sort();
  lidos.removeDuplicates(); // the reader reports a repeated code once
  return lidos;
}

} // namespace

// The printing service: the product query with its price table and filters, the bar-code checks
// and the print list, the print by stored model on every path, and the A4 sheet.
class TestImpressaoEtiquetas : public QObject
{
  Q_OBJECT
  vztest::TestDb fDb;
  QSqlDatabase fCon;
  std::unique_ptr<AmbienteEtiquetas> fAmb;
  std::unique_ptr<TImpressaoEtiquetas> fImp;

  void Config(const QString &chave, const QVariant &valor) { SetConfig(u"Etiqueta"_s, chave, valor, fCon, true); }
  void Produto(int id, int grupo, const QString &nome, const QString &codigo, const QString &preco,
               const QString &alterado = u"2024-01-10"_s, const QString &status = u"A"_s)
  {
    QSqlQuery q(fCon);
    q.prepare(u"INSERT INTO produtos (idProduto, idgrupoProduto, nome, un, codBarras, valVenda, status, dtAtualizacao, "
              "ncm, referencia, localizacao, descricao) VALUES (?, ?, ?, 'UN', ?, ?, ?, ?, '22030000', ?, 'A1', ?)"_s);
    for (const QVariant &v : {QVariant(id), QVariant(grupo), QVariant(nome), QVariant(codigo), QVariant(preco),
                              QVariant(status), QVariant(alterado), QVariant(u"REF"_s + QString::number(id)),
                              QVariant(u"Descrição de "_s + nome)})
      q.addBindValue(v);
    if (!q.exec())
      QTest::qFail(qPrintable(q.lastError().text()), __FILE__, __LINE__);
  }
  QStringList Ids()
  {
    QStringList ids;
    TDataSet &p = fImp->Produtos();
    for (p.First(); !p.Eof(); p.Next())
      ids << p.FieldByName(u"idProduto"_s).AsString();
    return ids;
  }
  void Adicionar(int id, int qtde = 1)
  {
    QVERIFY(fImp->Produtos().Locate(u"idProduto"_s, id));
    QVERIFY(fImp->AdicionarProduto());
    fImp->Lista().Edit();
    fImp->Lista().FieldByName(u"Qtde"_s).SetValue(qtde);
    fImp->Lista().Post();
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fAmb = std::make_unique<AmbienteEtiquetas>();
    fDb.Apagar();
    SchemaPronto(fDb.Nome());
    fCon = AbrirConexao(fDb.Parametros());
    Executar(fCon, u"INSERT INTO grupo_produtos (idgrupoProduto, descricao) VALUES (10, 'Bebidas'), (11, 'Mercearia')"_s);
    Executar(fCon, u"INSERT INTO ncm (codNcm, descricao, pInternacional, pNacional, pEstadual, pMunicipal) "
                   "VALUES ('22030000', 'Cervejas', 0, 10, 15, 0)"_s);
    Executar(fCon, u"INSERT INTO tabela_precos (idTabelaPreco, nome) VALUES (5, 'Atacado')"_s);
    Produto(1, 10, u"Cerveja lata 350 ml"_s, Ean(u"789100000001"_s), u"4.5"_s, u"2024-03-01"_s);
    Produto(2, 11, u"Arroz tipo 1 pacote 5 kg"_s, Ean(u"789100000002"_s), u"1234.56"_s);
    Produto(3, 11, u"Feijão carioca"_s, u""_s, u"8.9"_s);
    Produto(4, 10, u"Água mineral"_s, Ean(u"789100000004"_s), u"2"_s);
    Produto(5, 10, u"Inativo"_s, Ean(u"789100000005"_s), u"2"_s, u"2024-01-10"_s, u"I"_s);
    Executar(fCon, u"INSERT INTO precos (idTabelaPreco, idProduto, valVenda, qtde) VALUES (5, 1, 4.0, 12)"_s);
    Confirmar(fCon);
  }
  void cleanupTestCase()
  {
    fImp.reset();
    if (fCon.isValid())
      FecharConexao(fCon);
    fAmb.reset();
  }
  void init()
  {
    Executar(fCon, u"DELETE FROM configuracoes WHERE grupo IN ('ETIQUETA', 'RPTETIQUETA')"_s);
    Confirmar(fCon);
    fAmb->LimparCaptura();
    fImp = std::make_unique<TImpressaoEtiquetas>(fCon);
    fImp->AbrirProdutos({});
  }

  void consultaComFiltros()
  {
    QCOMPARE(Ids(), (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s}));
    fImp->AbrirProdutos({u"10"_s, false, {}});
    QCOMPARE(Ids(), (QStringList{u"1"_s, u"4"_s}));
    fImp->AbrirProdutos({u"10"_s, true, QDate(2024, 2, 1)});
    QCOMPARE(Ids(), QStringList{u"1"_s});
    // A code that is no number is a bound value: no rows, no SQL error.
    fImp->AbrirProdutos({u"x' OR '1'='1"_s, false, {}});
    QCOMPARE(Ids(), QStringList());
    // The price table of the settings gives the wholesale price; the taxes come from the NCM rates.
    Config(u"tabelaPreco"_s, 5);
    fImp->AbrirProdutos({});
    QVERIFY(fImp->Produtos().Locate(u"idProduto"_s, 1));
    QCOMPARE(fImp->Produtos().FieldByName(u"valAtacado"_s).AsCurrency(), Currency::Parse(u"4"_s));
    QCOMPARE(fImp->Produtos().FieldByName(u"qtdeAtacado"_s).AsInteger(), 12);
    QCOMPARE(fImp->Produtos().FieldByName(u"valImpostos"_s).AsCurrency(), Currency::Parse(u"1,125"_s));
    QCOMPARE(fImp->Produtos().FieldByName(u"idProduto"_s).DisplayLabel(), u"ID"_s);
    // The lookup list's statement: the same joins and conditions, ordered by id ("%%" is where the
    // list puts the typed text).
    QString busca = fImp->SqlBusca({u"10"_s, true, QDate(2024, 1, 1)});
    busca.replace(u"'%%'"_s, u"'%'"_s);
    TDataSet lista(fCon);
    lista.SetSQL(busca);
    lista.SetParam(u"tabelaPreco"_s, 5);
    lista.SetParam(u"grupo"_s, u"10"_s);
    lista.SetParam(u"alterado"_s, u"2024-01-01 00:00:00"_s);
    lista.Open();
    QCOMPARE(lista.RecordCount(), 2);
    QCOMPARE(lista.FieldByName(u"Val.Atacado"_s).AsCurrency(), Currency::Parse(u"4"_s));
    lista.Close();
    fCon.rollback();
    // Nothing stays open on the shared connection after the query.
    QCOMPARE(Linhas(fCon, u"SELECT @@in_transaction"_s),
             u"0"_s);
  }

  void codigoDeBarras_data()
  {
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("mensagem");
    const QString tamanho = u"O código de barras deve conter exatamente 13 caracteres."_s;
    const QString ean = u"O código de barras informado não é um código EAN 13 válido"_s;
    QTest::newRow("12 digits") << u"789100000001"_s << tamanho;
    QTest::newRow("14 digits") << u"78910000000123"_s << tamanho;
    QTest::newRow("wrong check digit") << u"7891000000010"_s << ean;
    QTest::newRow("a letter") << u"78910000A0011"_s << ean;
    QTest::newRow("valid") << Ean(u"789100000001"_s) << QString();
  }
  void codigoDeBarras()
  {
    QFETCH(QString, codigo);
    QFETCH(QString, mensagem);
    QCOMPARE(VerificarCodigoBarrasEtq(codigo), mensagem);
  }

  void adicionarProdutoSemCodigo()
  {
    DialogosRoteiro::Guarda op;
    QVERIFY(fImp->Produtos().Locate(u"idProduto"_s, 3));
    QVERIFY(!fImp->AdicionarProduto());
    QCOMPARE(op->Ultima().texto, u"O produto selecionado não possui código de barras"_s);
    QCOMPARE(op->Ultima().titulo, u"Impressão de etiquetas"_s);
    QCOMPARE(fImp->Lista().RecordCount(), 0);
    Adicionar(2);
    QCOMPARE(fImp->Lista().FieldByName(u"descricao"_s).AsString(), u"Descrição de Arroz tipo 1 pacote 5 kg"_s);
    QCOMPARE(fImp->Lista().FieldByName(u"Qtde"_s).AsInteger(), 1);
  }

  void adicionarTodosParaNoPrimeiroErro()
  {
    DialogosRoteiro::Guarda op;
    Adicionar(4);
    fImp->AdicionarTodos();
    QCOMPARE(op->Textos({u"Mensagem"_s}), QStringList{u"O produto [3] Feijão carioca não possui código de barras"_s});
    QCOMPARE(fImp->Lista().RecordCount(), 2);
    QCOMPARE(Linhas(fCon, u"SELECT 1"_s), u"1"_s);
    const auto etiquetas = fImp->Etiquetas();
    QCOMPARE(etiquetas.at(0).ID(), 1);
    QCOMPARE(etiquetas.at(1).ID(), 2);
    QCOMPARE(etiquetas.at(1).Un(), QString()); // not carried by this path
  }

  void listaVazia()
  {
    DialogosRoteiro::Guarda op;
    QVERIFY(!fImp->ImprimirEtiquetas());
    QCOMPARE(op->Ultima().texto, u"Nenhum produto foi adicionado a lista de impressão."_s);
  }

  void semConfiguracoesModelo2Pplb3Colunas()
  {
    Config(u"porta"_s, u"COM1"_s); // the only setting: where the capture goes
    fImp->AbrirProdutos({u"10"_s, false, {}});
    Adicionar(1, 2);
    Adicionar(4, 2);
    vz::SetFixedNow(QDateTime(QDate(2026, 5, 4), QTime(10, 0)));
    QVERIFY(fImp->ImprimirEtiquetas());
    vz::ClearFixedNow();
    const auto etiquetas = EtiquetasPplb(fAmb->Capturado());
    QCOMPARE(etiquetas.size(), 2);
    // PPLB, H0 = 4 + 1 mm, columns 30 mm apart; name line 1 at the top margin (1 mm).
    QStringList linha1;
    QList<int> xs;
    for (const CampoPplb &c : etiquetas[0])
      if (c.y == 8) {
        linha1 << c.texto;
        xs << c.x;
      }
    QCOMPARE(linha1, (QStringList{u"Cerveja lata 350 ml"_s, u"Cerveja lata 350 ml"_s, u"Água mineral"_s}));
    QCOMPARE(xs, (QList<int>{40, 280, 519})); // 5, 35 and 65 mm at 203 dpi
    // The date of the print, committed: a second connection sees it.
    QSqlDatabase outra = AbrirConexao(fDb.Parametros());
    QCOMPARE(Linhas(outra, u"SELECT valor FROM configuracoes WHERE grupo = 'ETIQUETA' AND chave = 'ULTIMAATUALIZACAO'"_s),
             u"04/05/2026"_s);
    FecharConexao(outra);
  }

  void quantidadeZeroNaoImprime_data()
  {
    QTest::addColumn<int>("modelo");
    QTest::newRow("direct PPLB") << 2;
    QTest::newRow("direct ZPL II") << 3;
    QTest::newRow("driver Zebra") << 8;
    QTest::newRow("driver Argox") << 9;
  }
  void quantidadeZeroNaoImprime()
  {
    QFETCH(int, modelo);
    Config(u"porta"_s, u"COM1"_s);
    Config(u"modelo"_s, modelo);
    Adicionar(1, 0);
    Adicionar(2, -1);
    QVERIFY(fImp->ImprimirEtiquetas());
    const QByteArray s = fAmb->Capturado();
    QVERIFY(!s.contains("Cerveja"));
    QVERIFY(!s.contains("Arroz"));
    QVERIFY(!s.contains("P1\n") && !s.contains("^XZ") && !s.contains("Q0001"));
    QVERIFY(fImp->EtiquetasA4().empty());
  }

  void modeloSemDriverRecusado()
  {
    Config(u"modelo"_s, 12);
    Adicionar(1);
    try {
      fImp->ImprimirEtiquetas();
      QFAIL("a model above 9 must be refused");
    } catch (const Exception &e) {
      QVERIFY(ExceptionMessage(e).contains(u"12"_s));
    }
    QCOMPARE(fAmb->Capturado(), QByteArray());
  }

  void modeloNenhumRecusadoAntesDeEnviar()
  {
    Config(u"porta"_s, u"COM1"_s);
    Config(u"modelo"_s, 0);
    Adicionar(1);
    QVERIFY_THROWS_EXCEPTION(EParamError, fImp->ImprimirEtiquetas());
    QCOMPARE(fAmb->Capturado(), QByteArray());
  }

  void diretaQuatroLinguagens_data()
  {
    QTest::addColumn<int>("modelo");
    QTest::addColumn<QString>("golden");
    QTest::newRow("PPLA") << 1 << u"direta-simples3-ppla"_s;
    QTest::newRow("PPLB") << 2 << u"direta-simples3-pplb"_s;
    QTest::newRow("ZPL II") << 3 << u"direta-simples3-zpl"_s;
    QTest::newRow("EPL2") << 4 << u"direta-simples3-epl2"_s;
  }
  void diretaQuatroLinguagens()
  {
    QFETCH(int, modelo);
    QFETCH(QString, golden);
    Config(u"porta"_s, u"COM1"_s);
    Config(u"modelo"_s, modelo);
    Adicionar(2, 2);
    Adicionar(1, 2);
    fImp->ImprimirEtiquetas();
    const QByteArray s = fAmb->Capturado();
    QVERIFY(ConfereGolden(golden, s));
    if (modelo == 2) // PPLB, three columns: the price without its thousands dots
      QVERIFY(s.contains("\"R$ 1234,56\""));
  }

  void zplLarguraEAlturaMenosUmTerco()
  {
    TMedidasDireta m;
    m.largura = 30;
    m.altura = 20;
    const TMedidasDireta z = EscalarMedidas(m, etqZPLII, 1);
    QCOMPARE(z.largura, 20);
    QCOMPARE(z.altura, 14);
    const TMedidasDireta e = EscalarMedidas(m, etqEpl2, 1);
    QCOMPARE(e.largura, 300);
    QCOMPARE(e.borda, 40);
    const TMedidasDireta n = EscalarMedidas(m, etqNenhum, 2);
    QCOMPARE(n.altura, 200);
    QCOMPARE(n.mrgS, 190);
    // On the printer: the second column 20 mm to the right of the first (160 dots at 203 dpi).
    Config(u"porta"_s, u"COM1"_s);
    Config(u"modelo"_s, 3);
    Adicionar(1, 2);
    fImp->ImprimirEtiquetas();
    const QByteArray s = fAmb->Capturado();
    QVERIFY(s.contains("^FO40,8^A0N,40,25^FH^FDCerveja lata 350 ml^FS"));
    QVERIFY(s.contains("^FO200,8^A0N,40,25^FH^FDCerveja lata 350 ml^FS"));
  }

  void conexaoPerdida()
  {
    QSqlDatabase perdida = AbrirConexao(fDb.Parametros());
    {
      TImpressaoEtiquetas imp(perdida);
      perdida.close();
      QVERIFY_THROWS_EXCEPTION(std::exception, imp.AbrirProdutos({}));
    }
    FecharConexao(perdida);
  }

  void folhaA4CodigosLegiveis()
  {
    Adicionar(1, 2);
    Adicionar(2, 1);
    Adicionar(4, 1);
    TFolhaEtiquetaA4 folha(1);
    folha.Preencher(fImp->EtiquetasA4());
    TRelatorio &r = folha.Relatorio();
    QCOMPARE(r.PageCount(), 1);
    const QImage pagina = r.ImagemPagina(0, 300);
    pagina.save(QDir(vztest::ArtifactDir()).filePath(u"TrptEtiquetaA4-preview.png"_s));
    const QStringList esperados{Ean(u"789100000001"_s), Ean(u"789100000002"_s), Ean(u"789100000004"_s)};
    // The PDF, rasterised by Ghostscript, gives the same codes back.
    const QString pdf = QDir(fAmb->Pasta()).filePath(u"etiquetas.pdf"_s);
    ExportarPDF(r, pdf);
    const QString gs = QStandardPaths::findExecutable(u"gs"_s);
    if (gs.isEmpty()) {
      QCOMPARE(LerBarrasEtq(pagina), esperados);
      QSKIP("Ghostscript is not installed: the PDF was not rasterised");
    }
    const QString png = QDir(fAmb->Pasta()).filePath(u"etiquetas.png"_s);
    QProcess proc;
    proc.start(gs, {u"-q"_s, u"-dSAFER"_s, u"-dBATCH"_s, u"-dNOPAUSE"_s, u"-sDEVICE=pnggray"_s, u"-r300"_s,
                    u"-sOutputFile="_s + png, pdf});
    QVERIFY(proc.waitForFinished(60000));
    QImage rasterizada(png);
    QVERIFY(!rasterizada.isNull());
    QCOMPARE(LerBarrasEtq(rasterizada), esperados);
  }
};
VZ_TEST(TestImpressaoEtiquetas)

#include "tst_ImpressaoEtiquetas.moc"
