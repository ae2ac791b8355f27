#include "books/ApoioFortes.h"
#include "books/ApoioGeradoresFortes.h"
#include "books/accounting/Conhecimentos.h"
#include "books/accounting/Correcao.h"
#include "books/accounting/EstoqueEscriturado.h"
#include "books/accounting/LivroCombustivel.h"
#include "books/accounting/NotasServico.h"
#include "books/accounting/Producao.h"
#include "support/VzTest.h"

#include <QTest>

using namespace fortes;

// The freight transport documents of the accounting export.
class TestConhecimentosFortes : public QObject
{
  Q_OBJECT
  ApoioFortes f;

  void Conhecimento(qint64 id, QVariantMap campos)
  {
    QVariantMap m{{u"idConhecimentoTransporte"_s, id}, {u"operacao"_s, u"E"_s}, {u"especie"_s, u"CTE"_s},
                  {u"serie"_s, u"1"_s}, {u"subserie"_s, u"0"_s}, {u"numero"_s, u"555"_s},
                  {u"dtEmissao"_s, QDate(2021, 1, 30)}, {u"dtEntrada"_s, QDate(2021, 1, 31)}, {u"frete"_s, u"1"_s},
                  {u"remetente"_s, u"10"_s}, {u"cfop"_s, u"1353"_s}, {u"valorTotal"_s, u"100.00"_s},
                  {u"cstICMS"_s, u"090"_s}, {u"bCalcICMS"_s, u"80.00"_s}, {u"pAliquICMS"_s, u"12"_s},
                  {u"vICMS"_s, u"9.60"_s}, {u"vIsentas"_s, u"0"_s}, {u"vOutras"_s, u"20.00"_s}, {u"ufColeta"_s, u"CE"_s},
                  {u"codCidadeColeta"_s, u"2304400"_s}, {u"difAliquotas"_s, u"N"_s}, {u"bCalcDifAliq"_s, u"0"_s},
                  {u"aliqOrigem"_s, u"0"_s}, {u"aliqInterna"_s, u"0"_s}, {u"obs"_s, QVariant()}, {u"fatura"_s, u"S"_s},
                  {u"chaveAcesso"_s, u"K57"_s}, {u"codInfComplementar"_s, u"C1"_s}, {u"bCalcCOFINSPISNCum"_s, u"100"_s},
                  {u"cstPIS"_s, u"50"_s}, {u"idNatReceitaPIS"_s, u"201"_s}, {u"cstCOFINS"_s, u"51"_s},
                  {u"idNatReceitaCOFINS"_s, u"202"_s}, {u"cstCredCOFINSPIS"_s, u"53"_s}, {u"natFrete"_s, u"0"_s},
                  {u"natCredito"_s, u"07"_s}, {u"codIndContPrev"_s, u"P1"_s}};
    for (auto it = campos.cbegin(); it != campos.cend(); ++it)
      m.insert(it.key(), it.value());
    f.Inserir(u"conhecimento_transporte"_s, m);
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Preparar();
  }
  void cleanupTestCase() { f.Encerrar(); }
  void init()
  {
    f.LimparFortes();
    Executar(f.fCon, u"DELETE FROM conhecimento_transporte"_s);
    Confirmar(f.fCon);
  }

  // The totals check with its link, the city code, the period by entry date, both regimes.
  void conhecimentos()
  {
    Conhecimento(1, {});
    Conhecimento(2, {{u"vOutras"_s, u"19.99"_s}});
    // Issued inside the period, entered the day after it.
    Conhecimento(3, {{u"dtEntrada"_s, QDate(2021, 2, 1)}});
    Confirmar(f.fCon);

    QStringList erros;
    Empresa().CRT = 1;
    const QStringList simples = GerarJaneiro<TCTC>(f.fCon, &erros);
    QCOMPARE(simples.size(), 2);
    QCOMPARE(erros, QStringList{TCorrecao::GetMsg(u"CTC"_s, u"Valor Total difere da Base de Cálculo, Isentas e Outras"_s,
                                                  TTelas::conhecimentoTransportes, TCampos::valorTotal, u"2"_s, QString())});
    QVERIFY(erros.first().startsWith(u"CTC: http:conhecimentoTransportes/valorTotal?2_Valor Total"_s));
    const QStringList s = simples[0].split(u'|');
    QCOMPARE(s.size(), 116);
    QCOMPARE(s.mid(1, 23), (QStringList{u"7"_s, u"E"_s, u"CTE"_s, QString(), u"1"_s, u"0"_s, u"555"_s, QString(),
                                        u"20210130"_s, QString(), u"20210131"_s, u"1"_s, u"10"_s, QString(), u"1353"_s,
                                        u"100.00"_s, u"80.00"_s, u"12.00"_s, u"9.60"_s, u"0.00"_s, u"20.00"_s, u"CE"_s,
                                        u"04400"_s}));
    QCOMPARE(s.mid(36, 4), (QStringList{u"N"_s, u"0.00"_s, u"0.00"_s, u"0.00"_s}));
    QCOMPARE(s.mid(52, 19), (QStringList{QString(), u"S"_s, QString(), u"K57"_s, u"C1"_s, QString(), QString(),
                                         u"53"_s, u"0"_s, u"07"_s, u"100.00"_s, QString(), u"202"_s, u"201"_s,
                                         QString(), QString(), QString(), u"P1"_s, u"090"_s}));
    QCOMPARE(simples[1].split(u'|').value(21), u"19.99"_s);
    for (int i : {4, 8, 10, 14})
      QVERIFY(s[i].isEmpty());
    for (int i = 24; i <= 35; ++i)
      QVERIFY(s[i].isEmpty());
    for (int i = 71; i <= 115; ++i)
      QVERIFY(s[i].isEmpty());

    Empresa().CRT = 3;
    const QStringList n = GerarJaneiro<TCTC>(f.fCon)[0].split(u'|');
    QCOMPARE((QStringList{n[54], n[57], n[58], n[70]}), (QStringList{u"90"_s, u"50"_s, u"51"_s, QString()}));
  }

  // A lost connection: each generator reports one error line with its code and no lines.
  void semConexao()
  {
    QSqlDatabase morta = QSqlDatabase::addDatabase(u"QMYSQL"_s, u"fortes_sem_conexao"_s);
    morta.setHostName(u"127.0.0.1"_s);
    morta.setPort(1);
    {
      std::vector<std::unique_ptr<TGeradorFortes>> geradores;
      geradores.push_back(std::make_unique<TECP>(morta));
      geradores.push_back(std::make_unique<TIPR>(morta));
      geradores.push_back(std::make_unique<TMDC>(morta));
      geradores.push_back(std::make_unique<TESI>(morta));
      geradores.push_back(std::make_unique<TDSS>(morta));
      geradores.push_back(std::make_unique<TCTC>(morta));
      for (const auto &g : geradores) {
        g->Gerar();
        QVERIFY2(g->isEmpty(), qPrintable(g->Codigo()));
        QCOMPARE(g->Erros().size(), 1);
        QVERIFY2(g->Erros().first().startsWith(g->Codigo() + u": "_s), qPrintable(g->Erros().first()));
      }
    }
    morta = QSqlDatabase();
    QSqlDatabase::removeDatabase(u"fortes_sem_conexao"_s);
  }
};

VZ_TEST(TestConhecimentosFortes)
#include "tst_ConhecimentosFortes.moc"
