#include "books/ApoioFortes.h"
#include "books/ApoioGeradoresFortes.h"
#include "books/accounting/LivroCombustivel.h"
#include "core/Clock.h"
#include "support/VzTest.h"

#include <QTest>

using namespace fortes;

// The fuel book of the accounting export: product days, tank days and nozzle readings.
class TestCombustivelFortes : public QObject
{
  Q_OBJECT
  ApoioFortes f;
  QTemporaryDir fSaida;

  QStringList Gerar(TMDC &mdc)
  {
    mdc.DefinirParametros(ParametrosJaneiro());
    mdc.Gerar();
    return mdc;
  }
  void Abastecimento(int bico, const QDate &dia, const char *ini, const char *fim, const char *qtde,
                     const QString &status = u"V"_s)
  {
    f.Inserir(u"abastecimentos"_s, {{u"idBico"_s, bico}, {u"idProduto"_s, 3},
                                    {u"dtAbastecimento"_s, QDateTime(dia, QTime(10, 0))},
                                    {u"qtde"_s, QString::fromLatin1(qtde)}, {u"status"_s, status},
                                    {u"encerranteInicial"_s, QString::fromLatin1(ini)},
                                    {u"encerranteFinal"_s, QString::fromLatin1(fim)}});
  }
  void Leitura(int tanque, const QDate &dia, const char *inicio, const char *fim)
  {
    f.Inserir(u"tanque_leitura"_s, {{u"idTanque"_s, tanque}, {u"dtLeitura"_s, dia},
                                    {u"inicioDia"_s, QString::fromLatin1(inicio)}, {u"fimDia"_s, QString::fromLatin1(fim)}});
  }

  // Fuel 3 in tanks 1 (nozzles 7, 8, 9 on pump 2) and 2 (no reading). The 5th: opening 1000, 500
  // received, 300 sold, closing 1195; the 6th only calibrations; the 7th sells more than it has.
  void Posto()
  {
    f.Produto(3, {{u"un"_s, u"LT"_s}, {u"valVenda"_s, u"5.99"_s}});
    f.Inserir(u"tanques"_s, {{u"idTanque"_s, 1}, {u"idProduto"_s, 3}});
    f.Inserir(u"tanques"_s, {{u"idTanque"_s, 2}, {u"idProduto"_s, 3}});
    for (int b : {7, 8, 9})
      f.Inserir(u"bicos"_s, {{u"idBico"_s, b}, {u"idBomba"_s, 2}, {u"idTanque"_s, 1}});
    const QDate d5(2021, 1, 5), d6(2021, 1, 6), d7(2021, 1, 7);
    Leitura(1, d5, "1000", "1195");
    Leitura(1, d6, "1195", "1195");
    Leitura(1, d7, "10", "0");
    f.Documento(70, {{u"modoMov"_s, u"E"_s}, {u"docProprio"_s, u"N"_s}, {u"dtMovimentacao"_s, d5}, {u"chaveNFe"_s, QString()}});
    f.Item(70, 1, {{u"idProduto"_s, 3}, {u"qtde"_s, u"500"_s}, {u"idTanque"_s, 1}, {u"codCfop"_s, u"1652"_s}});
    Abastecimento(7, d5, "1000", "1100", "20");
    Abastecimento(8, d5, "1000", "1010", "20");
    // A zero initial reading does not pull the opening down; the calibration is no sale but is
    // taken off the readings.
    Abastecimento(9, d5, "0", "5260", "260");
    Abastecimento(9, d5, "5260", "5265", "5", u"A"_s);
    Abastecimento(9, d6, "5265", "5270", "5", u"A"_s);
    Abastecimento(8, d7, "1010", "1060", "50");
    f.Inserir(u"descontinuidade_encerrante"_s,
              {{u"idBico"_s, 7}, {u"dtDescontinuidade"_s, d5}, {u"numero"_s, 7}, {u"motivo"_s, u"Troca"_s},
               {u"nomeTecnico"_s, u"Jose"_s}, {u"CNPJEmpresa"_s, u"01234567000195"_s}, {u"CPFTecnico"_s, u"01234567890"_s}});
    Confirmar(f.fCon);
  }

  static QStringList Esperado()
  {
    return {u"MDC|7|20210105|3|5.99"_s,
            u"MDT|1|1000.00|500.00|1500.00|300.00|1200.00|5.00|0.00|1195.00"_s,
            u"VDT|2|007|7|Troca|Jose|1234567000195|1234567890|1000.000|1100.000|20.000|80.000"_s,
            u"VDT|2|008||||||1000.000|1010.000|10.000|0.000"_s,
            u"VDT|2|009||||||5260.000|5265.000|5.000|0.000"_s,
            u"MDC|7|20210107|3|5.99"_s,
            u"MDT|1|10.00|0.00|10.00|50.00|-40.00|0.00|40.00|0.00"_s,
            u"VDT|2|007||||||0.000|0.000|0.000|0.000"_s,
            u"VDT|2|008||||||1010.000|1060.000|50.000|0.000"_s};
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Preparar();
    vz::SetWaitScale(0);
  }
  void cleanupTestCase() { f.Encerrar(); }
  void init() { f.LimparFortes(); }

  // Balances, calibrations, the break record, days without sales, the negative book warning.
  void livro()
  {
    Posto();
    TMDC mdc(f.fCon);
    const QStringList linhas = Gerar(mdc);
    QCOMPARE(linhas, Esperado());
    for (const auto &[codigo, campos] : {std::pair{u"MDC"_s, 4}, std::pair{u"MDT"_s, 9}, std::pair{u"VDT"_s, 11}})
      for (const QString &l : ApoioFortes::DoCodigo(linhas, codigo))
        QCOMPARE(ApoioFortes::Campos(l).size(), campos);
    QCOMPARE(mdc.Erros(), QStringList{u"MDT: Estoque Escritural negativo no dia 07/01/2021 do Tanque 1"_s});
    // A second run adds to the first's lines and errors.
    QCOMPARE(Gerar(mdc), Esperado() + Esperado());
    QCOMPARE(mdc.Erros().size(), 2);
  }

  // The warning makes the run fail and leaves no fuel-book file; without the day that sold more
  // than it had, the driver's file carries the other days' lines.
  void arquivoLMC()
  {
    Posto();
    const QString arquivo = fSaida.filePath(u"123_01012021_31012021_LMC.fs"_s);
    QFile::remove(arquivo);
    auto r = FortesJaneiro(f.fCon);
    r->GerarLMC = true;
    DialogosRoteiro::Guarda op;
    QCOMPARE(r->Salvar(fSaida.path() + u'/'), QString());
    QVERIFY(r->ArqErros.contains(u"MDT: Estoque Escritural negativo no dia 07/01/2021 do Tanque 1"_s));
    QVERIFY(!QFile::exists(arquivo));
    Executar(f.fCon, u"DELETE FROM abastecimentos WHERE DATE(dtAbastecimento) = '2021-01-07'"_s);
    Executar(f.fCon, u"DELETE FROM tanque_leitura WHERE dtLeitura = '2021-01-07'"_s);
    Confirmar(f.fCon);
    auto limpo = FortesJaneiro(f.fCon);
    limpo->GerarLMC = true;
    QCOMPARE(limpo->Salvar(fSaida.path() + u'/'), fSaida.path() + u'/');
    const QStringList linhas = ApoioSped::LinhasArquivo(arquivo);
    QCOMPARE(linhas.mid(linhas.indexOf(Esperado().first()), 5), Esperado().mid(0, 5));
    QVERIFY(linhas.last().startsWith(u"TRA|"_s));
  }
};

VZ_TEST(TestCombustivelFortes)
#include "tst_CombustivelFortes.moc"
