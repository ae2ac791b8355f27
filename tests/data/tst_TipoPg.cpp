#include "data/blo/BandeirasTaxas.h"
#include "data/blo/TipoPg.h"
#include "platform/db/Conexao.h"
#include "support/ApoioComandoSql.h"
#include "support/ApoioDados.h"
#include "support/ApoioSchema.h"
#include "support/VzTest.h"

#include <QTest>
#include <algorithm>

namespace {

// Debit 1.10, vouchers 2.20, credit in n instalments 3.0n, any other count 3.13.
void TaxasDeExemplo(TBandeirasTaxasDto &t)
{
  t.Debito.SetValue(Currency::Parse("1.10"));
  t.Vale.SetValue(Currency::Parse("2.20"));
  TCurrencyField *const credito[] = {&t.Cred01, &t.Cred02, &t.Cred03, &t.Cred04, &t.Cred05, &t.Cred06, &t.Cred07,
                                     &t.Cred08, &t.Cred09, &t.Cred10, &t.Cred11, &t.Cred12, &t.Cred13};
  for (int i = 0; i < 13; ++i)
    credito[i]->SetValue(Currency::FromInt(3) + Currency::FromRaw((i + 1) * 100));
}

TBandeirasTaxasDto *Taxa(int maquineta, int bandeira)
{
  auto *t = new TBandeirasTaxasDto();
  t->IdMaquinetaPOS.SetValue(maquineta);
  t->IdBandeira.SetValue(bandeira);
  return t;
}

} // namespace

// The rate a card-fee row gives for a payment kind and a number of instalments, and the lookups of
// the payment-type and card-fee lists.
class TaxaCartao : public QObject
{
  Q_OBJECT
private slots:
  void getTaxa_data()
  {
    QTest::addColumn<TTipoNFCe>("tipo");
    QTest::addColumn<int>("parcelas");
    QTest::addColumn<QString>("taxa");
    using enum TTipoNFCe;
    QTest::newRow("crédito, 1 parcela") << CartaoCredito << 1 << "3.01";
    QTest::newRow("crédito, 6 parcelas") << CartaoCredito << 6 << "3.06";
    QTest::newRow("crédito, 12 parcelas") << CartaoCredito << 12 << "3.12";
    QTest::newRow("crédito, 0 parcelas") << CartaoCredito << 0 << "3.13";
    QTest::newRow("crédito, 13 parcelas") << CartaoCredito << 13 << "3.13";
    QTest::newRow("crédito, parcelas negativas") << CartaoCredito << -1 << "3.13";
    QTest::newRow("débito, 6 parcelas") << CartaoDebito << 6 << "1.10";
    QTest::newRow("débito, 0 parcelas") << CartaoDebito << 0 << "1.10";
    QTest::newRow("vale alimentação") << ValeAlimentacao << 1 << "2.20";
    QTest::newRow("vale refeição, 2 parcelas") << ValeRefeicao << 2 << "2.20";
    QTest::newRow("vale presente") << ValePresente << 1 << "2.20";
    QTest::newRow("vale combustível") << ValeCombustivel << 1 << "2.20";
    QTest::newRow("dinheiro") << Dinheiro << 1 << "0";
    QTest::newRow("crédito loja") << CreditoLoja << 3 << "0";
    QTest::newRow("pagamento instantâneo") << PagamentoInstantaneo << 1 << "0";
    QTest::newRow("sem pagamento") << SemPagamento << 1 << "0";
    QTest::newRow("outros") << Outros << 1 << "0";
    QTest::newRow("código sem nome") << null_14 << 1 << "0";
  }
  void getTaxa()
  {
    QFETCH(TTipoNFCe, tipo);
    QFETCH(int, parcelas);
    QFETCH(QString, taxa);
    TBandeirasTaxasDto t;
    TaxasDeExemplo(t);
    QCOMPARE(t.GetTaxa(tipo, parcelas), Currency::Parse(taxa));
  }

  // A rate never written holds 0.
  void taxaNula()
  {
    TBandeirasTaxasDto t;
    QCOMPARE(t.GetTaxa(TTipoNFCe::CartaoCredito, 2), Currency());
    QCOMPARE(t.GetTaxa(TTipoNFCe::CartaoDebito, 1), Currency());
  }

  void buscas()
  {
    TListaTipoPg tipos;
    for (const char *codigo : {"01", "Px"}) {
      auto *t = new TTipoPgDto();
      t->CodTipoPg.SetValue(QString::fromLatin1(codigo));
      tipos.Add(t);
    }
    QCOMPARE(tipos.Find(QStringLiteral("Px")), tipos[1]);
    QCOMPARE(tipos.Find(QStringLiteral("px")), nullptr);
    QCOMPARE(tipos.Find(QStringLiteral("PX")), nullptr);
    QCOMPARE(tipos.Find(QString()), nullptr);

    TListaBanTax taxas;
    taxas.AddRange({Taxa(1, 1), Taxa(1, 2), Taxa(2, 1), Taxa(2, 1)});
    QCOMPARE(taxas.Find(2, 1), taxas[2]);
    QCOMPARE(taxas.Find(1, 2), taxas[1]);
    QCOMPARE(taxas.Find(2, 2), nullptr);
  }
};
VZ_TEST(TaxaCartao)

// Payment types and card-fee rows on the real tables.
class TiposPagamentoBanco : public QObject
{
  Q_OBJECT
  QTemporaryDir fHome;
  vztest::TestDb fDb;
  QSqlDatabase fCon;

  QStringList Codigos(const TObjLstDto<TTipoPgDto> &lista)
  {
    QStringList r;
    for (const TTipoPgDto *t : lista)
      r << t->CodTipoPg.Value();
    r.sort();
    return r;
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    qputenv("VZ_HOME", fHome.path().toUtf8());
    fDb.Apagar();
    SchemaPronto(fDb.Nome());
    fCon = AbrirConexao(fDb.Parametros());
    QVERIFY(Executar(fCon, "INSERT INTO pessoas (idPessoa, razaoSocial) VALUES (902, 'FINANCEIRA X')"));
    QVERIFY(Executar(fCon, "INSERT INTO maquineta_pos (idMaquinetaPOS, descricao, adquirente, serial, "
                           "codigoEstabelecimento, idFinanceira) VALUES (901, 'POS 1', 'ADQ', 'S1', 'E1', 902), "
                           "(902, 'POS 2', 'ADQ', 'S2', 'E2', NULL)"));
    // Two cash types, a type of a code with no name and one type for each of three other kinds.
    QVERIFY(Executar(fCon, "DELETE FROM tipo_pg"));
    QVERIFY(Executar(fCon, "INSERT INTO tipo_pg (codTipoPg, descricao, parcelado, tPag) VALUES "
                           "('01', 'DINHEIRO', 'N', 1), ('02', 'DINHEIRO 2', 'N', 1), ('03', 'CARTAO', 'S', 3), "
                           "('PX', 'PIX', 'N', 17), ('07', 'ESTRANHO', 'N', 7), ('99', 'OUTROS', 'N', 99)"));
    QVERIFY(fCon.commit());
  }
  void cleanupTestCase()
  {
    if (fCon.isValid())
      FecharConexao(fCon);
  }
  void init()
  {
    fCon.rollback();
    QVERIFY(Executar(fCon, "DELETE FROM bandeiras_taxas"));
    QVERIFY(fCon.commit());
  }
  void cleanup() { fCon.rollback(); }

  void selecionarPorTipoNFCe_data()
  {
    QTest::addColumn<TTipoNFCe>("tipo");
    QTest::addColumn<QStringList>("codigos");
    QTest::newRow("pagamento instantâneo") << TTipoNFCe::PagamentoInstantaneo << QStringList{"PX"};
    QTest::newRow("dinheiro") << TTipoNFCe::Dinheiro << QStringList{"01", "02"};
    QTest::newRow("sem tipo") << TTipoNFCe::ValeRefeicao << QStringList{};
  }
  void selecionarPorTipoNFCe()
  {
    QFETCH(TTipoNFCe, tipo);
    QFETCH(QStringList, codigos);
    TTipoPgBlo blo(fCon);
    const auto r = blo.SelecionarPorTipoNFCe(tipo);
    QVERIFY2(!r.HasError, qPrintable(r.Mensage));
    QCOMPARE(Codigos(*r.Value), codigos);
    for (const TTipoPgDto *t : *r.Value)
      QCOMPARE(t->TPag.Value(), tipo);
  }

  // One row for each named kind in use; the code with no name is left out.
  void selectDistinctTipoNFCe()
  {
    TTipoPgBlo blo(fCon);
    const auto r = blo.SelectDistinctTipoNFCe();
    QVERIFY2(!r.HasError, qPrintable(r.Mensage));
    QList<int> tipos;
    for (const TTipoPgDto *t : *r.Value)
      tipos << t->TPag.AsInteger();
    std::sort(tipos.begin(), tipos.end());
    QCOMPARE(tipos, (QList<int>{1, 3, 17, 99}));
    QCOMPARE(Codigos(*blo.SelectAll().Value), (QStringList{"01", "02", "03", "07", "99", "PX"}));
  }

  void selectByMaquineta_data()
  {
    QTest::addColumn<QList<int>>("guardadas"); // brands stored for machine 901, in this order
    QTest::addColumn<QList<int>>("listadas");  // brands of the stored rows as listed
    QTest::addColumn<QList<int>>("novas");
    QTest::newRow("sem linhas") << QList<int>{} << QList<int>{} << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 99};
    QTest::newRow("1 a 5") << QList<int>{1, 2, 3, 4, 5} << QList<int>{1, 2, 3, 4, 5} << QList<int>{6, 7, 8, 9, 99};
    QTest::newRow("última 9") << QList<int>{9} << QList<int>{9} << QList<int>{99};
    QTest::newRow("última 99") << QList<int>{1, 99} << QList<int>{1, 99} << QList<int>{};
    QTest::newRow("código sem nome") << QList<int>{7, 50} << QList<int>{7, 50} << QList<int>{99};
    QTest::newRow("guardadas fora de ordem") << QList<int>{99, 3} << QList<int>{3, 99} << QList<int>{};
  }
  void selectByMaquineta()
  {
    QFETCH(QList<int>, guardadas);
    QFETCH(QList<int>, listadas);
    QFETCH(QList<int>, novas);
    for (int b : guardadas)
      QVERIFY(Executar(fCon, QStringLiteral("INSERT INTO bandeiras_taxas (idMaquinetaPOS, idBandeira, debito, vale) "
                                            "VALUES (901, %1, 1.5, 2.5)")
                                 .arg(b)));
    QVERIFY(Executar(fCon, "INSERT INTO bandeiras_taxas (idMaquinetaPOS, idBandeira) VALUES (902, 4)"));
    QVERIFY(fCon.commit());

    TBandeirasTaxasBlo blo(fCon);
    blo.SetCreateDataSet(true);
    const QStringList padrao = blo.GetDefaultSelect();
    QCOMPARE(ComValores(blo.LinhasSelectByMaquineta(901)).mid(padrao.size()),
             (QStringList{"WHERE", "  bandeiras_taxas.idMaquinetaPOS = ?", "ORDER BY bandeiras_taxas.idBandeira",
                          "valores: 901"}));
    const auto r = blo.SelectByMaquineta(901);
    QVERIFY2(!r.HasError, qPrintable(r.Mensage));
    QList<int> marcas;
    for (const TBandeirasTaxasDto *t : *r.Value)
      marcas << t->IdBandeira.Value();
    QCOMPARE(marcas, listadas + novas);
    for (qsizetype i = 0; i < r.Value->Count(); ++i) {
      const TBandeirasTaxasDto *t = (*r.Value)[i];
      if (i < listadas.size()) {
        QCOMPARE(t->State(), TState::Ready);
        QCOMPARE(t->IdFinanceira.Value(), 902);
        QCOMPARE(t->Financeira.Value(), QStringLiteral("FINANCEIRA X"));
        QCOMPARE(t->Debito.Value(), Currency::Parse("1.5"));
      } else {
        QCOMPARE(t->State(), TState::Insert);
        QVERIFY(!t->Debito.IsNull());
        QCOMPARE(t->Debito.Value(), Currency());
        QVERIFY(t->IdMaquinetaPOS.IsNull());
        QVERIFY(t->Vale.IsNull());
        QVERIFY(t->Cred13.IsNull());
      }
    }
    // The grid shows every row, the new ones with a debit rate of 0.
    TDataSet *grade = r.Value->FDMenTable();
    QVERIFY(grade);
    QCOMPARE(grade->RecordCount(), int(r.Value->Count()));
    if (!novas.isEmpty())
      QCOMPARE(grade->ValueAt(grade->RecordCount() - 1, grade->FieldByName(QStringLiteral("debito")).Index())
                   .value<Currency>(),
               Currency());
  }

  // The operator fills in the machine and saves the new rows: the next look finds them all
  // stored and adds nothing.
  void linhasNovasGravadas()
  {
    TBandeirasTaxasBlo blo(fCon);
    const auto novas = blo.SelectByMaquineta(902);
    QVERIFY2(!novas.HasError, qPrintable(novas.Mensage));
    QCOMPARE(novas.Value->Count(), 10);
    for (TBandeirasTaxasDto *t : *novas.Value) {
      t->IdMaquinetaPOS.SetValue(902);
      blo.SetDto(t);
      const TReturnBoolean r = blo.Post();
      QVERIFY2(!r.HasError, qPrintable(r.Mensage));
    }
    QVERIFY(fCon.commit());
    const auto depois = blo.SelectByMaquineta(902);
    QVERIFY2(!depois.HasError, qPrintable(depois.Mensage));
    QCOMPARE(depois.Value->Count(), 10);
    for (const TBandeirasTaxasDto *t : *depois.Value) {
      QCOMPARE(t->State(), TState::Ready);
      QCOMPARE(t->Debito.Value(), Currency());
      QVERIFY(t->IdFinanceira.IsNull());
    }
    QCOMPARE(Linhas(fCon, "SELECT COUNT(DISTINCT idBandeira) FROM bandeiras_taxas WHERE idMaquinetaPOS = 902"),
             QStringLiteral("10"));
  }

  // A select that fails adds no blank rows.
  void falhaNaoAcrescentaLinhas()
  {
    const QString sessao = Valor(fCon, QStringLiteral("SELECT CONNECTION_ID()")).toString();
    fCon.rollback();
    vztest::TestDb::ExecAdmin(QStringLiteral("KILL CONNECTION ") + sessao);
    TBandeirasTaxasBlo blo(fCon);
    const auto r = blo.SelectByMaquineta(901);
    QCOMPARE(r.HasError, true);
    QVERIFY(!r.Mensage.isEmpty());
    QVERIFY(!r.Value || r.Value->IsEmpty());
    Reconectar(fCon);
  }
};
VZ_TEST(TiposPagamentoBanco)

#include "tst_TipoPg.moc"
