// The packing list of a movement as the report layer lays it out: fiscal fields and orientation
// by note type, the party label by direction, the reasons of a loss and an empty movement.
#include "ApoioOperacoes.h"
#include "foundation/screens/UlstAuxiliar.h"
#include "operations/screens/UrptRomaneio.h"
#include "support/VisualizadorArquivos.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

class TestRomaneio : public QObject
{
  Q_OBJECT
  ApoioOperacoes f;
  VisualizadorArquivos *fVis = nullptr;

  // Movement id with that note type and direction; items 1 × 123 and 2 × 200 unless vazio.
  void Movimento(int id, const QString &tpNota, const QString &modo, bool vazio = false)
  {
    QVERIFY(Executar(f.fOutra, u"INSERT INTO movimentacao (idMovimentacao, stMov, tpNota, modoMov, dtEmissao, dtMovimentacao, "
                               "numNF, especie, idPessoa, nomePessoa, cidade, uf, chaveNFe, bcICMS, valFrete, totalLiquido) "
                               "VALUES ("_s + QString::number(id) + u", 'E', '"_s + tpNota + u"', '"_s + modo +
                                   u"', '2026-03-09', '2026-03-10', 4321, 'CAIXA', 15, 'DISTRIBUIDORA SOL', 'Natal', 'RN', "
                                   "'24260311222333000181550010000043211000043210', 150, 12.5, 9.1)"_s));
    if (!vazio)
      QVERIFY(Executar(f.fOutra, u"INSERT INTO itens (idMovimentacao, idItem, idProduto, qtde, valUn, subTotal, vICMS, "
                                 "valDesconto, infAdicionais, idEstoque) VALUES "_s +
                                     u"("_s + QString::number(id) + u", 1, 123, 1, 3.1, 3.1, 0.56, 0.1, "
                                     "'lata amassada', 1), ("_s +
                                     QString::number(id) + u", 2, 200, 2, 3, 6, 1.08, 0, 'vencido', 1)"_s));
    QVERIFY(f.fOutra.commit());
  }
  QStringList Imprimir(int id, const QString &modo, QPageLayout::Orientation *orientacao = nullptr)
  {
    TrptRomaneio r;
    r.sID = QString::number(id);
    r.SetModo(modo);
    r.BtnPrint->click();
    if (orientacao)
      *orientacao = r.QuickRep.Orientacao();
    return fVis->chamadas.isEmpty() ? QStringList() : fVis->chamadas.last().textos;
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Criar();
  }
  void cleanupTestCase() { f.Destruir(); }
  void init()
  {
    QVERIFY(f.Preparar());
    fVis = &VisualizadorArquivos::Instalar(vztest::ArtifactDir());
  }
  void cleanup()
  {
    VisualizadorArquivos::Desinstalar();
    f.Limpar();
  }

  void transferenciaSaiEmRetratoSemCamposFiscais()
  {
    Movimento(1, u"TRA"_s, u"S"_s);
    QPageLayout::Orientation o{};
    const QStringList t = Imprimir(1, u"S"_s, &o);
    QCOMPARE(o, QPageLayout::Portrait);
    QVERIFY(t.contains(u"SAÍDA de TRANSFERENCIA"_s));
    QVERIFY(t.contains(u"Destinatário:"_s));
    for (const QString &fora : {u"Chave de Acesso:"_s, u"Número:"_s, u"Frete:"_s, u"Base Cal.:"_s, u"Especie:"_s,
                                u"Val. ICMS"_s, u"Lucro %"_s, u"Preço Atual"_s, u"Motivo:"_s, u"4321"_s,
                                u"24260311222333000181550010000043211000043210"_s, u"R$12,50"_s})
      QVERIFY2(!t.contains(fora), qPrintable(fora));
    QVERIFY(t.contains(u"00000123 - COCA-COLA 2L"_s));
    QVERIFY(t.contains(u"Total: 2"_s));
    QVERIFY(t.contains(u"R$9,10"_s));
  }

  void entradaNFeSaiEmPaisagemComTodasAsColunas()
  {
    Movimento(2, u"NFe"_s, u"E"_s);
    QPageLayout::Orientation o{};
    const QStringList t = Imprimir(2, u"E"_s, &o);
    QCOMPARE(o, QPageLayout::Landscape);
    QVERIFY(t.contains(u"ROMANEIO de ENTRADA "_s) || t.contains(u"ROMANEIO de ENTRADA"_s));
    for (const QString &dentro : {u"Fornecedor:"_s, u"00015 - DISTRIBUIDORA SOL"_s, u"Chave de Acesso:"_s,
                                  u"24260311222333000181550010000043211000043210"_s, u"Número:"_s, u"4321"_s,
                                  u"Especie:"_s, u"CAIXA"_s, u"Frete:"_s, u"Base Cal.:"_s, u"09/03/2026"_s, u"10/03/2026"_s,
                                  u"Val. ICMS"_s, u"Val. Desc."_s, u"Lucro %"_s, u"Preço Atual"_s})
      QVERIFY2(t.contains(dentro), qPrintable(dentro));
    QVERIFY(!t.contains(u"Motivo:"_s));
  }

  void perdaMostraOMotivoDeCadaItem()
  {
    Movimento(3, u"AVA"_s, u"S"_s);
    QPageLayout::Orientation o{};
    const QStringList t = Imprimir(3, u"S"_s, &o);
    QCOMPARE(o, QPageLayout::Portrait);
    QVERIFY(t.contains(u"AVARIA"_s));
    QCOMPARE(t.count(u"Motivo:"_s), 2);
    QVERIFY(t.indexOf(u"lata amassada"_s) < t.indexOf(u"00000200 - GUARANA"_s));
    QVERIFY(t.contains(u"vencido"_s));
  }

  // The stock documents name the place of each item: an adjustment either way and a loss; a
  // purchase note does not.
  void documentosDeEstoqueMostramOLocal_data()
  {
    QTest::addColumn<QString>("tpNota");
    QTest::addColumn<QString>("modo");
    QTest::addColumn<bool>("local");
    QTest::newRow("adjustment in") << u"AJU"_s << u"E"_s << true;
    QTest::newRow("adjustment out") << u"AJU"_s << u"S"_s << true;
    QTest::newRow("loss") << u"AVA"_s << u"S"_s << true;
    QTest::newRow("NF-e entry") << u"NFe"_s << u"E"_s << false;
  }
  void documentosDeEstoqueMostramOLocal()
  {
    QFETCH(QString, tpNota);
    QFETCH(QString, modo);
    QFETCH(bool, local);
    QVERIFY(Executar(f.fOutra, u"INSERT INTO estoque (idEstoque, status, descricao) VALUES (1, 'A', 'LOJA'), "
                               "(2, 'A', 'DEPÓSITO') ON DUPLICATE KEY UPDATE descricao = VALUES(descricao)"_s));
    Movimento(7, tpNota, modo);
    QVERIFY(Executar(f.fOutra, u"UPDATE itens SET idEstoque = 2 WHERE idMovimentacao = 7 AND idItem = 2"_s));
    QVERIFY(f.fOutra.commit());
    const QStringList t = Imprimir(7, modo);
    QVERIFY(t.contains(u"00000123 - COCA-COLA 2L"_s));
    for (const QString &texto : {u"Estoque"_s, u"1 - LOJA"_s, u"2 - DEPÓSITO"_s})
      QVERIFY2(t.contains(texto) == local, qPrintable(texto + u" / "_s + t.join(u" | "_s)));
    // Each place on its item's line.
    if (local)
      QVERIFY(t.indexOf(u"1 - LOJA"_s) < t.indexOf(u"00000200 - GUARANA"_s) &&
              t.indexOf(u"00000200 - GUARANA"_s) < t.indexOf(u"2 - DEPÓSITO"_s));
  }

  void saidaMostraDestinatario()
  {
    Movimento(4, u"NFe"_s, u"S"_s);
    const QStringList t = Imprimir(4, u"S"_s);
    QVERIFY(t.contains(u"Destinatário:"_s));
    QVERIFY(!t.contains(u"Fornecedor:"_s));
  }

  void movimentoSemItensTotalZero()
  {
    Movimento(5, u"AJU"_s, u"E"_s, true);
    const QStringList t = Imprimir(5, u"E"_s);
    QVERIFY(t.contains(u"ENTRADA de AJUSTE"_s));
    QVERIFY(t.contains(u"Total: 0"_s));
    QVERIFY(!t.contains(u"00000123 - COCA-COLA 2L"_s));
  }

  void escolhaDoMovimentoNaLista()
  {
    Movimento(6, u"NFe"_s, u"E"_s);
    TrptRomaneio r;
    NoDialogo<TlstAuxiliar>([](TlstAuxiliar *d) { d->BtnOk->click(); });
    r.Button1->click();
    QCOMPARE(r.sID, u"6"_s);
    QCOMPARE(r.edtNotaFiscal->text(), u"DISTRIBUIDORA SOL NF: 4321"_s);
    QCOMPARE(r.sModo, u"Entrada"_s);
    r.BtnPrint->click();
    QCOMPARE(fVis->chamadas.size(), 1);
    QVERIFY(fVis->chamadas[0].textos.contains(u"24260311222333000181550010000043211000043210"_s));
  }

  void linhasAlternamBrancoECinza()
  {
    TrptRomaneio r;
    TRelBanda &b = *r.SubDetailItens;
    QVERIFY(b.AntesImprimir(b, 1));
    QCOMPARE(b.fundo, QColor(Qt::white));
    b.AntesImprimir(b, 2);
    QCOMPARE(b.fundo.rgb() & 0xFFFFFF, 15658734u);
  }

  void semMovimentoAvisa()
  {
    const QStringList t = Imprimir(999, u"E"_s);
    QVERIFY(t.isEmpty());
    QCOMPARE(f.fOp->Ultima().texto, u"Não existe dados para exibir."_s);
    QCOMPARE(f.fOp->Ultima().titulo, u"Aviso"_s);
    TrptRomaneio r;
    r.BtnPrint->click();
    QCOMPARE(f.fOp->Ultima().texto, u"Selecione uma nota fiscal de Entrada"_s);
  }
};

VZ_TEST(TestRomaneio)
#include "tst_Romaneio.moc"
