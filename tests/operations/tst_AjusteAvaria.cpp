// Stock counts and losses typed on screen: the differences booked as entry and exit in one commit,
// the line dialog's checks and rounding, an edited line counted at its own place, and the loss
// document with its reasons; each packing list shown only after the commit.
#include "ApoioOperacoes.h"
#include "foundation/Configuracoes.h"
#include "operations/screens/UfrmAjuste.h"
#include "operations/screens/UfrmAjusteItem.h"
#include "operations/screens/UfrmAvaria.h"
#include "platform/ui/RegistroTelas.h"
#include "support/VisualizadorArquivos.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

using namespace Qt::StringLiterals;

class TestAjusteAvaria : public QObject
{
  Q_OBJECT
  ApoioOperacoes f;
  VisualizadorArquivos *fVis = nullptr;

  // A line of that product at the place of that row of the list, with the quantity (and for a
  // loss the value and the reason) typed.
  void Adicionar(TfrmLinhasEstoque *tela, qint64 id, const QString &qtde, int local = 0, const QString &valor = {},
                 const QString &motivo = {})
  {
    f.fEscolha->Produtos << id;
    NoDialogo<TfrmAjusteItem>([=](TfrmAjusteItem *d) {
      d->cbEstoqueOrigem->SetItemIndex(local);
      d->btnProduto->click();
      Digitar(d->edtQuantidade, qtde);
      if (!valor.isEmpty())
        Digitar(d->edtValCompra, valor);
      if (!motivo.isEmpty()) {
        d->mmMotivo->setFocus();
        QTest::keyClicks(d->mmMotivo, motivo);
      }
      d->BtnOk->click();
    });
    tela->BtnAdd->click();
  }
  QString Movimentos()
  {
    return f.Ler(u"SELECT tpNota, modoMov, stMov, docProprio, infAdFisco, totalBruto, totalLiquido FROM movimentacao "
                 "ORDER BY idMovimentacao"_s);
  }
  QString Itens()
  {
    return f.Ler(u"SELECT m.modoMov, i.idItem, i.idProduto, CAST(i.qtde AS DECIMAL(10,3)), CAST(i.valUn AS DECIMAL(10,3)), CAST(i.subTotal AS DECIMAL(10,3)), i.idEstoque, "
                 "COALESCE(i.infAdicionais, '') FROM itens i JOIN movimentacao m ON m.idMovimentacao = i.idMovimentacao "
                 "ORDER BY i.idMovimentacao, i.idItem"_s);
  }
  template <class T>
  T *Abrir()
  {
    T *t = qobject_cast<T *>(AbrirTela(QString::fromLatin1(T::staticMetaObject.className())));
    ApoioTelas::Processar();
    return t;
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
    QVERIFY(f.Estoque(123, 1, u"10"_s));
    QVERIFY(f.Estoque(200, 1, u"10"_s));
    QVERIFY(f.Estoque(300, 1, u"5"_s));
    QVERIFY(f.Estoque(123, 2, u"50"_s));
  }
  void cleanup()
  {
    VisualizadorArquivos::Desinstalar();
    f.Limpar();
  }

  void ajusteGravaEntradaESaidaNumCommit()
  {
    auto *tela = Abrir<TfrmAjuste>();
    QVERIFY(tela);
    QCOMPARE(tela->lblOperador->text(), u"[7] MARIA"_s);
    Adicionar(tela, 123, u"7"_s);
    Adicionar(tela, 200, u"12"_s);
    Adicionar(tela, 300, u"5"_s);
    QCOMPARE(tela->Linhas.size(), 3);
    f.fTelas.Foto(u"ajuste_tela"_s);
    QStringList gravadosNaPrevia;
    fVis->AoVisualizar = [&](TRelatorio &) { gravadosNaPrevia << f.Ler(u"SELECT COUNT(*) FROM movimentacao"_s); };
    f.fOp->Responder(IDYES);
    tela->BtnOk->click();
    ApoioTelas::Processar();
    QVERIFY(!f.Tela<TfrmAjuste>());
    QCOMPARE(Movimentos(), u"AJU:E:E:S:Operador [7] MARIA:4:4|AJU:S:E:S:Operador [7] MARIA:9.3:9.3"_s);
    QCOMPARE(Itens(), u"E:1:200:2:2:4:1:|E:2:300:0:1:0:1:|S:1:123:3:3.1:9.3:1:|S:2:300:0:1:0:1:"_s);
    QCOMPARE(f.Ler(u"SELECT COUNT(DISTINCT uuId) FROM movimentacao"_s), u"2"_s);
    QCOMPARE(f.EstoqueEm(123, 1), u"7.000"_s);
    QCOMPARE(f.EstoqueEm(200, 1), u"12.000"_s);
    QCOMPARE(f.EstoqueEm(300, 1), u"5.000"_s);
    // Each packing list after both were committed.
    QCOMPARE(gravadosNaPrevia, (QStringList{u"2"_s, u"2"_s}));
    QCOMPARE(fVis->chamadas.size(), 2);
    QVERIFY(fVis->chamadas[0].textos.contains(u"ENTRADA de AJUSTE"_s));
    QVERIFY(fVis->chamadas[1].textos.contains(u"SAÍDA de AJUSTE"_s));
  }

  void saidaQueFalhaNaoDeixaNada()
  {
    QVERIFY(Executar(f.fOutra, u"CREATE TRIGGER teste_falha_saida BEFORE INSERT ON itens FOR EACH ROW "
                               "IF (SELECT modoMov FROM movimentacao WHERE idMovimentacao = NEW.idMovimentacao) = 'S' THEN "
                               "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'saida recusada'; END IF"_s));
    auto *tela = Abrir<TfrmAjuste>();
    QVERIFY(tela);
    Adicionar(tela, 123, u"7"_s);
    Adicionar(tela, 200, u"12"_s);
    f.fOp->Responder(IDYES);
    tela->BtnOk->click();
    ApoioTelas::Processar();
    QVERIFY(Executar(f.fOutra, u"DROP TRIGGER teste_falha_saida"_s));
    QVERIFY2(f.fOp->Ultima().texto.contains(u"TfrmAjuste.GerarSaida:\r"_s), qPrintable(f.fOp->Ultima().texto));
    QVERIFY(f.fOp->Ultima().texto.contains(u"saida recusada"_s));
    QCOMPARE(Movimentos(), QString());
    QCOMPARE(f.EstoqueEm(200, 1), u"10.000"_s);
    QVERIFY(f.Tela<TfrmAjuste>());
    QCOMPARE(tela->Linhas.size(), 2);
    QVERIFY(fVis->chamadas.isEmpty());
    // The datasets the writer borrowed are back as they were.
    QVERIFY(!f.fTelas.DM().zqMovimentacao->Active());
    QVERIFY(!f.fTelas.DM().zqMovimentacao->SQL().contains(u"(1=2)"_s));
  }

  void dialogoConfereEArredondaAQuantidade()
  {
    auto *tela = Abrir<TfrmAjuste>();
    QVERIFY(tela);
    QStringList passos;
    f.fEscolha->Produtos << 123;
    NoDialogo<TfrmAjusteItem>([&](TfrmAjusteItem *d) {
      QVERIFY(!d->mmMotivo->isVisible());
      d->BtnOk->click();
      passos << f.fOp->Ultima().texto;
      d->btnProduto->click();
      passos << d->edtProduto->text() << d->edtValCompra->text();
      // A pasted negative count.
      d->edtQuantidade->setText(u"-1"_s);
      d->BtnOk->click();
      passos << f.fOp->Ultima().texto;
      Digitar(d->edtQuantidade, u"-1,2345"_s); // the minus never gets in
      d->grab().save(QDir(vztest::ArtifactDir()).filePath(u"ajuste_item.png"_s));
      d->BtnOk->click();
    });
    tela->BtnAdd->click();
    QCOMPARE(passos, (QStringList{u"Selecione um item."_s, u"COCA-COLA 2L"_s, u"3,100"_s,
                                  u"A quantidade atual deve ser maior ou igual a ZERO."_s}));
    QCOMPARE(tela->Linhas.size(), 1);
    QCOMPARE(tela->Linhas[0].quantidade, Currency::Parse(u"1,235"_s));
    QCOMPARE(tela->Linhas[0].ajuste, Currency::Parse(u"-8,765"_s));
    // A count of zero books the whole stock out.
    Adicionar(tela, 200, u"0"_s);
    QCOMPARE(tela->Linhas.size(), 2);
    QCOMPARE(tela->Linhas[1].ajuste, Currency::FromInt(-10));
  }

  void linhaEditadaContaNoProprioLocal()
  {
    SetConfig(u"InfoGeral"_s, u"idEstoquePadraoVenda"_s, u"1"_s, f.fOutra, true);
    auto *tela = Abrir<TfrmAjuste>();
    QVERIFY(tela);
    Adicionar(tela, 123, u"45"_s, 1);
    QCOMPARE(tela->Linhas[0].idEstoque, 2);
    QCOMPARE(tela->Linhas[0].ajuste, Currency::FromInt(-5));
    uEstoque::TEstoque::RedefinirParaTestes();
    // The id also reads as another product's barcode: the lookup's list offers both.
    f.fEscolha->Produtos << 123;
    NoDialogo<TfrmAjusteItem>([](TfrmAjusteItem *d) {
      Digitar(d->edtQuantidade, u"48"_s);
      d->BtnOk->click();
    });
    tela->cxGrid1->setFocus();
    QTest::keyClick(tela->cxGrid1, Qt::Key_F2);
    QCOMPARE(tela->Linhas.size(), 1);
    QCOMPARE(tela->Linhas[0].idEstoque, 2);
    QCOMPARE(tela->Linhas[0].quantidade, Currency::FromInt(48));
    QCOMPARE(tela->Linhas[0].ajuste, Currency::FromInt(-2));
  }

  // A place registered at another station during the session: the count there books against that
  // place's stock, not against every place's.
  void contagemNoLocalCadastradoNaSessao()
  {
    QVERIFY(f.SegundoLocalNaSessao());
    auto *tela = Abrir<TfrmAjuste>();
    QVERIFY(tela);
    Adicionar(tela, 123, u"14"_s, 1);
    QCOMPARE(tela->Linhas[0].ajuste, Currency::FromInt(-1));
    f.fOp->Responder(IDYES);
    tela->BtnOk->click();
    ApoioTelas::Processar();
    QCOMPARE(Itens(), u"S:1:123:1:3.1:3.1:2:"_s);
    QCOMPARE(f.EstoqueEm(123, 2), u"14.000"_s);
    QCOMPARE(f.EstoqueEm(123, 1), u"25.000"_s);
    QCOMPARE(f.Ler(u"SELECT CAST(estoque AS CHAR) FROM produtos_estoque WHERE idProduto = 123"_s), u"39.000"_s);
  }

  void perdaGravaUmaSaidaComOsMotivos()
  {
    QVERIFY(Executar(f.fOutra, u"UPDATE produtos SET valAquisicao = 2.5 WHERE idProduto = 200"_s) && f.fOutra.commit());
    auto *tela = Abrir<TfrmAvaria>();
    QVERIFY(tela);
    QStringList passos;
    f.fEscolha->Produtos << 200;
    NoDialogo<TfrmAjusteItem>([&](TfrmAjusteItem *d) {
      QVERIFY(d->mmMotivo->isVisible());
      d->btnProduto->click();
      passos << d->edtValCompra->text();
      Digitar(d->edtQuantidade, u"0"_s);
      d->BtnOk->click();
      passos << f.fOp->Ultima().texto;
      Digitar(d->edtQuantidade, u"1"_s);
      d->BtnOk->click();
      passos << f.fOp->Ultima().texto;
      Digitar(d->edtValCompra, u"10"_s);
      d->mmMotivo->setFocus();
      QTest::keyClicks(d->mmMotivo, u"venceu"_s);
      d->grab().save(QDir(vztest::ArtifactDir()).filePath(u"avaria_item.png"_s));
      d->BtnOk->click();
    });
    tela->BtnAdd->click();
    QCOMPARE(passos, (QStringList{u"2,500"_s, u"A quantidade atual deve ser maior a ZERO."_s,
                                  u"Digite o Motivo da Perda ou Dano."_s}));
    Adicionar(tela, 123, u"2"_s, 0, u"3,5"_s, u"quebrou"_s);
    f.fTelas.Foto(u"avaria_tela"_s);
    f.fOp->Responder(IDYES);
    tela->BtnOk->click();
    ApoioTelas::Processar();
    QVERIFY(!f.Tela<TfrmAvaria>());
    QCOMPARE(Movimentos(), u"AVA:S:E:S:Operador [7] MARIA:17:17"_s);
    QCOMPARE(Itens(), u"S:1:200:1:10:10:1:venceu|S:2:123:2:3.5:7:1:quebrou"_s);
    QCOMPARE(f.EstoqueEm(123, 1), u"8.000"_s);
    QCOMPARE(fVis->chamadas.size(), 1);
    QVERIFY(fVis->chamadas[0].textos.contains(u"AVARIA"_s));
  }

  void perdaSemLinhasAindaGrava()
  {
    auto *tela = Abrir<TfrmAvaria>();
    QVERIFY(tela);
    f.fOp->Responder(IDYES);
    tela->BtnOk->click();
    ApoioTelas::Processar();
    QCOMPARE(Movimentos(), u"AVA:S:E:S:Operador [7] MARIA:0:0"_s);
    QCOMPARE(Itens(), QString());
  }

  void cancelarPerguntaComLinhas()
  {
    auto *tela = Abrir<TfrmAjuste>();
    QVERIFY(tela);
    Adicionar(tela, 123, u"7"_s);
    f.fOp->Responder(IDNO);
    QTest::keyClick(tela, Qt::Key_Escape);
    ApoioTelas::Processar();
    QCOMPARE(f.fOp->Ultima().texto, u"Deseja sair sem salvar as alterações?"_s);
    QVERIFY(f.Tela<TfrmAjuste>());
    f.fOp->Responder(IDYES);
    tela->BtnDelete->click();
    QCOMPARE(f.fOp->Ultima().texto, u"Deseja excluir o registro atual?"_s);
    QVERIFY(tela->Linhas.isEmpty());
    QTest::keyClick(tela, Qt::Key_Escape);
    ApoioTelas::Processar();
    QVERIFY(!f.Tela<TfrmAjuste>());
    QCOMPARE(Movimentos(), QString());
  }
};

VZ_TEST(TestAjusteAvaria)
#include "tst_AjusteAvaria.moc"
