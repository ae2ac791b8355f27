#include "foundation/Configuracoes.h"
#include "foundation/ValoresProcesso.h"
#include "monitor/ApoioMonitor.h"
#include "monitors/kitchen/UVRZM.h"
#include "printing/ImpressaoCozinha.h"
#include "data/qmc/DtoQmc.h"
#include "support/ApoioSchema.h"
#include "support/VzTest.h"

using namespace Qt::StringLiterals;

// Orders queued by the ticket builder and printed by the kitchen-print service on a network
// printer: the service prints each ticket in the layout the builder chose ("DeliverySeparado"),
// its heading in the heading font and the order number where that layout puts it.
class LayoutCozinha : public QObject
{
  Q_OBJECT
  TPastaMonitor fPasta;
  vztest::TestDb fDb;
  QSqlDatabase fCon;

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fDb.Criar();
    SchemaPronto(fDb.Nome());
    fCon = AbrirConexao(fDb.Parametros());
    QVERIFY(Executar(fCon, u"INSERT INTO grupo_produtos (idgrupoProduto, descricao, fabricante, impressora, ipImpressora)"
                           " VALUES (911, 'Cozinha', 4, NULL, ' ')"_s));
    QVERIFY(Executar(fCon, u"INSERT INTO produtos (idProduto, idgrupoProduto, nome, tpOpcional, un)"
                           " VALUES (20, 911, 'Calabresa', 'N', 'UN')"_s));
    QVERIFY(fCon.commit());
    NomeFantasiaEmpresa = u"Cantina da Praça"_s;
  }
  void cleanupTestCase()
  {
    vz::ClearFixedNow();
    NomeFantasiaEmpresa.clear();
    if (fCon.isValid())
      FecharConexao(fCon);
  }

  void layout_data()
  {
    QTest::addColumn<int>("tipo");        // TTipoQmc
    QTest::addColumn<int>("tipoDelivery");
    QTest::addColumn<QString>("separado"); // "InfoGeral"/"DeliverySeparado"
    QTest::addColumn<int>("cabecalho");   // heading lines; the order number comes right after them
    QTest::newRow("mesa, separado desligado") << int(tpMesa) << 0 << u"False"_s << 3;
    QTest::newRow("mesa, separado ligado") << int(tpMesa) << 0 << u"True"_s << 3;
    QTest::newRow("para levar, separado desligado") << int(tpDelivery) << int(TipoDeliveryQmc::ParaLevar) << u"False"_s << 3;
    QTest::newRow("para levar, separado ligado") << int(tpDelivery) << int(TipoDeliveryQmc::ParaLevar) << u"True"_s << 5;
    QTest::newRow("entregar, separado desligado") << int(tpDelivery) << int(TipoDeliveryQmc::Entregar) << u"False"_s << 3;
    QTest::newRow("entregar, separado ligado") << int(tpDelivery) << int(TipoDeliveryQmc::Entregar) << u"True"_s << 5;
  }
  void layout()
  {
    QFETCH(int, tipo);
    QFETCH(int, tipoDelivery);
    QFETCH(QString, separado);
    QFETCH(int, cabecalho);
    TImpressoraTcp impressora;
    QVERIFY(Executar(fCon, u"UPDATE grupo_produtos SET ipImpressora = '%1' WHERE idgrupoProduto = 911"_s
                               .arg(impressora.Endereco())));
    QVERIFY(Executar(fCon, u"DELETE FROM impressao_cozinhas"_s));
    QVERIFY(Executar(fCon, u"DELETE FROM configuracoes WHERE grupo IN ('INFOGERAL', 'VRZM')"_s));
    QVERIFY(fCon.commit());
    DefinirConfig(fCon, u"InfoGeral"_s, u"DeliverySeparado"_s, separado);
    DefinirConfig(fCon, u"VRZM"_s, u"OrdemImpressao"_s, u"41"_s);

    // The order as a table or a delivery screen hands it over, with one item of the kitchen.
    vz::SetFixedNow(QDateTime(QDate(2026, 3, 1), QTime(20, 15)));
    std::unique_ptr<TQmcDto> qmc;
    if (tipo == tpMesa) {
      auto m = std::make_unique<TMesaDto>(fCon);
      m->SetId(5);
      m->SetCodigo(u"5"_s);
      qmc = std::move(m);
    } else {
      auto d = std::make_unique<TDeliveryDto>(fCon);
      d->SetId(60);
      d->SetSeqDelivery(42);
      d->SetTipoDelivery(uint8_t(tipoDelivery));
      qmc = std::move(d);
    }
    qmc->SetTipo(TTipoQmc(tipo));
    qmc->SetIdVenda(1001);
    qmc->Atendente().ForceId(30);
    qmc->Atendente().SetRazaosocial(u"Rui"_s);
    TListaItensDto itens;
    auto item = std::make_shared<TItemDto>();
    item->SetIdProduto(20);
    item->SetNome(u"Calabresa"_s);
    item->SetQuantidade(Currency::Parse(u"1"_s));
    item->SetUn(u"UN"_s);
    itens.Add(item);
    TImpressaoCozinha cozinha(fCon);
    cozinha.SetQMC(*qmc);
    cozinha.SetItens(itens);
    cozinha.RegistrarImpressao();
    QVERIFY(fCon.commit());
    vz::ClearFixedNow();
    const QString conteudo = Linhas(fCon, u"SELECT conteudo FROM impressao_cozinhas"_s);
    fCon.rollback();
    QVERIFY(conteudo.endsWith(u"\r\n"_s));
    QStringList ticket = conteudo.chopped(2).split(u"\r\n"_s);
    for (QString &l : ticket)
      l = l.trimmed();
    QCOMPARE(ticket.at(cabecalho - 1), QString(24, u'*'));

    TVRZM w;
    w.SetConector(fDb.Parametros());
    w.SetIntervalo(3600000);
    w.Iniciar();
    w.ExecutarCiclo();
    QTRY_COMPARE(impressora.Fechadas(), 1);
    QVERIFY(!w.bReiniciar);

    QStringList esperado;
    QList<int> papel;
    LinhasEsperadas(ticket, cabecalho, u"#ORDEM: 41#"_s, esperado, papel);
    QStringList impresso;
    QList<int> papelImpresso;
    for (const TLinhaEmulada &l : impressora.Folha().linhas)
      if (!l.texto.trimmed().isEmpty()) {
        impresso << l.texto.trimmed();
        papelImpresso << (l.negrito ? plCabecalho : l.alinhamento == 1 ? plOrdem : plCorpo);
      }
    QCOMPARE(impresso, esperado);
    QCOMPARE(papelImpresso, papel);
    QCOMPARE(Linhas(fCon, u"SELECT COUNT(*) FROM impressao_cozinhas"_s), u"0"_s);
    QCOMPARE(Linhas(fCon, u"SELECT valor FROM configuracoes WHERE grupo = 'VRZM' AND chave = 'ORDEMIMPRESSAO'"_s),
             u"42"_s);
    fCon.rollback();
  }
};
VZ_TEST(LayoutCozinha)

#include "tst_LayoutCozinha.moc"
