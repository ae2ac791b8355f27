// The RPS print of a service document: a Letter page per item that is not cancelled, previewed
// headless, exported to PDF.
#include "ApoioNfse.h"
#include "data/EmpresaAtual.h"
#include "platform/report/Exportacao.h"
#include "reports/screens/UrptNfse.h"
#include "support/DialogosRoteiro.h"
#include "support/VisualizadorArquivos.h"
#include "support/VzTest.h"

#include <QTest>

class TestRpsNfse : public QObject
{
  Q_OBJECT
  ApoioNfse f;

  // The texts of each page of the preview; empty when none opened.
  QList<QStringList> Imprimir(const QString &id, const QStringList &itens = {}, const QString &pdf = {})
  {
    VisualizadorArquivos &v = VisualizadorArquivos::Instalar(vztest::ArtifactDir() + u"/rps"_s);
    QList<QStringList> paginas;
    v.AoVisualizar = [&](TRelatorio &r) {
      QCOMPARE(r.TamanhoPagina(), QSizeF(215.9, 279.4));
      for (int i = 0; i < r.PageCount(); ++i)
        paginas << r.Textos(i);
      if (!pdf.isEmpty()) {
        ExportarPDF(r, vztest::ArtifactDir() + u'/' + pdf + u".pdf");
        ExportarPNG(r, vztest::ArtifactDir() + u'/' + pdf + u".png", 100);
      }
    };
    {
      TrptNfse rpt(f.fCon);
      rpt.fID = id;
      rpt.fItens = itens;
      rpt.Execute();
    }
    VisualizadorArquivos::Desinstalar();
    return paginas;
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Preparar();
    QDir().mkpath(vztest::ArtifactDir() + u"/rps"_s);
    Empresa().RazaoSocial = u"Prestadora Modelo Ltda"_s;
    Empresa().Cidade = u"Teresina"_s;
  }
  void cleanupTestCase() { f.Encerrar(); }
  void init()
  {
    f.Limpar();
    Executar(f.fCon, u"INSERT IGNORE INTO cidades (codCidade, cidade, uf) VALUES ('2211100', 'União', 'PI')"_s);
    f.Servico(1, QDate(2021, 12, 1));
    f.Itens(1, 3, 15);
    Executar(f.fCon, u"UPDATE servicos_itens SET vTotal = 300"_s);
    Executar(f.fCon, u"UPDATE servicos SET logradouro = 'Rua da Obra', numero = '10', bairro = 'Fátima' WHERE idServico = 1"_s);
    Confirmar(f.fCon);
  }
  void cleanup() { f.fCon.rollback(); }

  void paginaPorItem()
  {
    // The taker lives in another municipality than the place of service.
    Executar(f.fCon, u"UPDATE pessoas SET codCidade = '2211100' WHERE idPessoa = 1"_s);
    Confirmar(f.fCon);
    const QList<QStringList> paginas = Imprimir(u"1"_s, {}, u"rps_documento"_s);
    QCOMPARE(paginas.size(), 3);
    for (int i = 0; i < 3; ++i) {
      const QStringList &t = paginas.at(i);
      QVERIFY(t.contains(QString::number(15 + i)));
      QVERIFY(t.contains(u"CV0000"_s + QString::number(15 + i)));
      for (const QString &fixo : {u"NÚMERO DO RPS"_s, u"PREFEITURA MUNICIPAL DE CARVUNEL"_s, u"SECRETARIA DA GESTÃO"_s,
                                  u"Recipo Provisório de Serviço - RPS"_s, u"DADOS DO PRESTADOR"_s, u"DADOS DO TOMADOR"_s,
                                  u"AVISOS"_s, u"Prestadora Modelo Ltda"_s, u"01/12/2021"_s, u"300,00"_s, u"150,00"_s})
        QVERIFY2(t.contains(fixo), qPrintable(fixo));
      QVERIFY(t.contains(u"União"_s));                   // the taker's own municipality
      QVERIFY(t.contains(u"Rua da Obra, 10, Fátima"_s)); // the place of service
      QVERIFY(t.join(u' ').contains(u"até o 7°(sétimo) dia subsequente"_s));
    }
  }

  void umItem()
  {
    const QList<QStringList> paginas = Imprimir(u"1"_s, {u"2"_s});
    QCOMPARE(paginas.size(), 1);
    QVERIFY(paginas.first().contains(u"16"_s));
    QVERIFY(paginas.first().contains(u"CV000016"_s));
  }

  void semDados_data()
  {
    QTest::addColumn<QString>("sql");
    QTest::newRow("itens cancelados") << u"UPDATE servicos_itens SET cancelado = 'S'"_s;
    QTest::newRow("documento cancelado") << u"UPDATE servicos SET cancelado = 'S'"_s;
  }
  void semDados()
  {
    QFETCH(QString, sql);
    Executar(f.fCon, sql);
    Confirmar(f.fCon);
    DialogosRoteiro::Guarda op;
    QCOMPARE(Imprimir(u"1"_s).size(), 0);
    QCOMPARE(op->Ultima().texto, u"Não existe dados para exibir."_s);
    QCOMPARE(op->Ultima().titulo, u"Aviso"_s);
  }
};

VZ_TEST(TestRpsNfse)
#include "tst_RpsNfse.moc"
