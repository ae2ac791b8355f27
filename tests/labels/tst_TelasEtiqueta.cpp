#include "ApoioEtiquetas.h"
#include "foundation/Configuracoes.h"
#include "core/Dialogos.h"
#include "core/Numeros.h"
#include "platform/db/Conexao.h"
#include "platform/db/DataSet.h"
#include "platform/db/EventosConexao.h"
#include "platform/ui/MDI.h"
#include "printing/labels/screens/UfrmConfigEtiqueta.h"
#include "printing/labels/screens/UrptEtiqueta.h"
#include "printing/labels/screens/UrptEtiquetaA4.h"
#include "support/ApoioDados.h"
#include "support/ApoioSchema.h"
#include "support/ApoioTelas.h"
#include "support/DialogosRoteiro.h"
#include "support/VisualizadorArquivos.h"
#include "support/VzTest.h"

#include <QImage>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

void FotoEtq(QWidget *w, const QString &nome)
{
  QVERIFY(w->grab().save(QDir(vztest::ArtifactDir()).filePath(nome + u".png"_s)));
}

int IndiceCodigo(TComboBoxEx2 *c, const QString &codigo)
{
  for (int i = 0; i < c->count(); ++i)
    if (c->itemText(i).startsWith(u'[' + codigo + u']'))
      return i;
  return -1;
}

} // namespace

// The label screens offscreen: the configuration screen's rules and its save, the printing screen
// with a filled list, its removal on Delete, and the A4 path through its preview.
class TestTelasEtiqueta : public QObject
{
  Q_OBJECT
  vztest::TestDb fDb;
  QSqlDatabase fCon;
  std::unique_ptr<AmbienteEtiquetas> fAmb;
  const QString kGrupo = u"EtiquetaTeste"_s;

  QString Valor(QSqlDatabase &db, const QString &chave)
  {
    return Linhas(db, u"SELECT valor FROM configuracoes WHERE grupo = 'ETIQUETATESTE' AND chave = '%1'"_s.arg(chave));
  }
  std::unique_ptr<TfrmConfigEtiqueta> Config()
  {
    auto tela = std::make_unique<TfrmConfigEtiqueta>(nullptr, fCon);
    tela->SetConfiguracao(kGrupo, -1);
    return tela;
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fAmb = std::make_unique<AmbienteEtiquetas>();
    fDb.Apagar();
    SchemaPronto(fDb.Nome());
    fCon = AbrirConexao(fDb.Parametros());
    Executar(fCon, u"INSERT INTO grupo_produtos (idgrupoProduto, descricao) VALUES (10, 'Bebidas')"_s);
    Executar(fCon, u"INSERT INTO tabela_precos (idTabelaPreco, nome) VALUES (5, 'Atacado')"_s);
    const QStringList nomes{u"Cerveja lata 350 ml"_s, u"Água mineral 500 ml"_s, u"Refrigerante cola 2 l"_s,
                            u"Suco de uva integral 1 l"_s};
    for (int i = 0; i < nomes.size(); ++i) {
      const QString doze = u"78910000000"_s + QString::number(i + 1);
      QSqlQuery q(fCon);
      q.prepare(u"INSERT INTO produtos (idProduto, idgrupoProduto, nome, un, codBarras, valVenda, status) "
                "VALUES (?, 10, ?, 'UN', ?, ?, 'A')"_s);
      q.addBindValue(i + 1);
      q.addBindValue(nomes[i]);
      q.addBindValue(QString(doze + QString::number(DigitoEAN13(doze))));
      q.addBindValue(3.5 * (i + 1));
      QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }
    Confirmar(fCon);
  }
  void cleanupTestCase()
  {
    if (fCon.isValid())
      FecharConexao(fCon);
    fAmb.reset();
  }
  void init()
  {
    Executar(fCon, u"DELETE FROM configuracoes WHERE grupo IN ('ETIQUETATESTE', 'ETIQUETA', 'RPTETIQUETA', 'RPTETIQUETAA4')"_s);
    Confirmar(fCon);
  }

  void gondolaForcaUmaColuna()
  {
    auto tela = Config();
    tela->cbQtdeColunas->SetItemIndex(2);
    tela->cbTipo->SetItemIndex(IndiceCodigo(tela->cbTipo, u"5"_s));
    QCOMPARE(tela->cbQtdeColunas->ItemIndex(), 0);
    QVERIFY(!tela->cbQtdeColunas->isEnabled());
    QVERIFY(tela->pEtiqueta2->isHidden());
    tela->cbTipo->SetItemIndex(IndiceCodigo(tela->cbTipo, u"1"_s));
    QVERIFY(tela->cbQtdeColunas->isEnabled());
    QCOMPARE(tela->cbQtdeColunas->ItemIndex(), 0);
  }

  void inverterSoParaRoupaEmTresColunas()
  {
    auto tela = Config();
    tela->resize(760, 520);
    tela->show();
    tela->cbQtdeColunas->SetItemIndex(2);
    tela->cbTipo->SetItemIndex(IndiceCodigo(tela->cbTipo, u"2"_s));
    QVERIFY(tela->cbInverter->isVisible());
    tela->cbInverter->setChecked(true);
    tela->seLargura->setValue(60);
    tela->seAltura->setValue(40);
    tela->seBorda->setValue(8);
    tela->seIntervalo->setValue(6);
    QCOMPARE(tela->pPapel->width(), 2 * 8 + 3 * 60 + 2 * 6);
    QCOMPARE(tela->pPapel->height(), 50);
    QCOMPARE(tela->pEtiqueta3->x(), 8 + 2 * (60 + 6));
    FotoEtq(tela.get(), u"TfrmConfigEtiqueta"_s);
    tela->cbTipo->SetItemIndex(IndiceCodigo(tela->cbTipo, u"4"_s));
    QVERIFY(!tela->cbInverter->isVisible());
    QVERIFY(!tela->cbInverter->isChecked());
    tela->BtnOk->click();
    QSqlDatabase outra = AbrirConexao(fDb.Parametros());
    QCOMPARE(Valor(outra, u"INVERTER"_s), u"False"_s);
    QCOMPARE(Valor(outra, u"TIPO"_s), u"4"_s);
    QCOMPARE(Linhas(outra, u"SELECT COUNT(*) FROM configuracoes WHERE grupo = 'ETIQUETATESTE'"_s), u"17"_s);
    FecharConexao(outra);
  }

  void tabelaNenhumGravadaComoMenosUm()
  {
    {
      auto tela = Config();
      QCOMPARE(tela->cbTabelaPreco->itemText(0), u"- Nenhum"_s);
      tela->cbTabelaPreco->SetItemIndex(0);
      tela->BtnOk->click();
    }
    QCOMPARE(Valor(fCon, u"TABELAPRECO"_s), u"-1"_s);
    {
      SetConfig(kGrupo, u"tabelaPreco"_s, 5, fCon, true);
      auto tela = Config();
      QCOMPARE(tela->cbTabelaPreco->GetCode().toString(), u"5"_s);
    }
    SetConfig(kGrupo, u"tabelaPreco"_s, -1, fCon, true);
    auto tela = Config();
    QCOMPARE(tela->cbTabelaPreco->ItemIndex(), 0);
  }

  void bitmapColoridoRecusado()
  {
    DialogosRoteiro::Guarda op;
    QImage cor(8, 8, QImage::Format_RGB32);
    cor.fill(Qt::red);
    const QString colorida = QDir(fAmb->Pasta()).filePath(u"cor.bmp"_s);
    QVERIFY(cor.save(colorida, "BMP"));
    QImage mono(8, 8, QImage::Format_Mono);
    mono.fill(0);
    const QString monocromatica = QDir(fAmb->Pasta()).filePath(u"mono.bmp"_s);
    QVERIFY(mono.save(monocromatica, "BMP"));
    auto tela = Config();
    op->Responder(colorida);
    tela->btnCaminhoImagem->click();
    QCOMPARE(op->Ultima().texto, u"A imagem selecionada não é monocromática."_s);
    QCOMPARE(op->Ultima().titulo, u"Configuração de Etiqueta"_s);
    QCOMPARE(tela->edtCaminhoImagem->text(), QString());
    op->Responder(monocromatica);
    tela->btnCaminhoImagem->click();
    QCOMPARE(tela->edtCaminhoImagem->text(), monocromatica);
  }

  void falhaDeGravacaoNaoConfirmaNada()
  {
    // The server refuses the width: the keys written before it must not be committed.
    QVERIFY(Executar(fCon, u"CREATE TRIGGER tst_etq_falha BEFORE INSERT ON configuracoes FOR EACH ROW "
                           "BEGIN IF NEW.chave = 'LARGURA' AND NEW.grupo = 'ETIQUETATESTE' THEN "
                           "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'largura recusada'; END IF; END"_s));
    DialogosRoteiro::Guarda op;
    auto tela = Config();
    tela->show();
    tela->BtnOk->click();
    QVERIFY(tela->isVisible());
    QVERIFY(op->Ultima().texto.contains(u"Erro SetConfig."_s));
    QSqlDatabase outra = AbrirConexao(fDb.Parametros());
    QCOMPARE(Linhas(outra, u"SELECT COUNT(*) FROM configuracoes WHERE grupo = 'ETIQUETATESTE'"_s), u"0"_s);
    FecharConexao(outra);
    // Nor later, with the next commit of the shared connection.
    Confirmar(fCon);
    QCOMPARE(Linhas(fCon, u"SELECT COUNT(*) FROM configuracoes WHERE grupo = 'ETIQUETATESTE'"_s), u"0"_s);
    Executar(fCon, u"DROP TRIGGER tst_etq_falha"_s);
  }

  void telaDeImpressao()
  {
    DialogosRoteiro::Guarda op;
    TrptEtiqueta tela(nullptr, fCon);
    tela.resize(1100, 560);
    tela.show();
    QCOMPARE(tela.Impressao().Produtos().RecordCount(), 4);
    tela.btnAdicionarTodos->click();
    QCOMPARE(tela.Impressao().Lista().RecordCount(), 4);
    // Only the quantity is edited in the list.
    TDataSet &lista = tela.Impressao().Lista();
    QVERIFY(lista.flags(lista.index(0, lista.FieldByName(u"Qtde"_s).Index())) & Qt::ItemIsEditable);
    QVERIFY(!(lista.flags(lista.index(0, lista.FieldByName(u"nome"_s).Index())) & Qt::ItemIsEditable));
    lista.setData(lista.index(1, lista.FieldByName(u"Qtde"_s).Index()), 3);
    FotoEtq(&tela, u"TrptEtiqueta"_s);
    // Delete asks first; "No" keeps the row.
    tela.DBGridEx1->setFocus();
    op->Responder(IDNO);
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(tela.DBGridEx1, &del);
    QCOMPARE(op->Ultima().texto, u"Deseja remover o produto?"_s);
    QCOMPARE(lista.RecordCount(), 4);
    op->Responder(IDYES);
    QCoreApplication::sendEvent(tela.DBGridEx1, &del);
    QCOMPARE(lista.RecordCount(), 3);
    tela.btnRemoverTodos->click();
    tela.btnImprimir->click();
    QCOMPARE(op->Ultima().texto, u"Nenhum produto foi adicionado a lista de impressão."_s);
  }

  // Opened in the main window, "Sair" and Esc take the frame away with the screen, so the menu
  // opens a fresh one next time.
  void sairLevaAMoldura_data()
  {
    QTest::addColumn<bool>("pelaTecla");
    QTest::newRow("Sair") << false;
    QTest::newRow("Esc") << true;
  }
  void sairLevaAMoldura()
  {
    QFETCH(bool, pelaTecla);
    ApoioTelas telas;
    telas.AbrirJanela();
    const auto fim = qScopeGuard([&telas] { telas.FecharJanela(); });
    DialogosRoteiro::Guarda op;
    QPointer<QWidget> tela =
        telas.Mdi().CriaForm(u"TrptEtiqueta"_s, [this](QWidget *pai) -> QWidget * { return new TrptEtiqueta(pai, fCon); });
    QVERIFY(tela);
    QCoreApplication::processEvents();
    QMdiArea *area = telas.Area();
    QCOMPARE(area->subWindowList().size(), 1);
    if (pelaTecla)
      QTest::keyClick(tela, Qt::Key_Escape);
    else
      QTest::mouseClick(tela->findChild<QPushButton *>(u"btnSair"_s), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(area->subWindowList().size(), 0);
    QVERIFY(!tela);
  }

  void folhaA4PelaTela()
  {
    DialogosRoteiro::Guarda op;
    QMainWindow janela;
    auto *area = new QMdiArea(&janela);
    janela.setCentralWidget(area);
    janela.resize(1024, 640);
    TMDI mdi;
    mdi.SetFormPai(&janela);
    SetMDI(&mdi);
    janela.show();
    VisualizadorArquivos &vis = VisualizadorArquivos::Instalar(vztest::ArtifactDir() + u"/TrptEtiquetaA4"_s);
    {
      TrptEtiqueta tela(nullptr, fCon);
      tela.btnAdicionarTodos->click();
      TDataSet &lista = tela.Impressao().Lista();
      lista.setData(lista.index(0, lista.FieldByName(u"Qtde"_s).Index()), 0); // no A4 label for it
      lista.setData(lista.index(1, lista.FieldByName(u"Qtde"_s).Index()), 2);
      tela.rgTipo->SetItemIndex(1);
      tela.btnImprimir->click();
      QCOMPARE(Linhas(fCon, u"SELECT valor FROM configuracoes WHERE grupo = 'RPTETIQUETA' AND chave = 'RGTIPO'"_s), u"1"_s);
      QVERIFY(!Linhas(fCon, u"SELECT valor FROM configuracoes WHERE grupo = 'ETIQUETA' AND chave = 'ULTIMAATUALIZACAO'"_s)
                   .isEmpty());
      auto *a4 = qobject_cast<TrptEtiquetaA4 *>(mdi.FindForm(u"TrptEtiquetaA4"_s));
      QVERIFY(a4);
      QCOMPARE(a4->Quantidade(), 4);
      a4->rgTipoImpressao->SetItemIndex(1);
      a4->BtnPrint->click();
      QCOMPARE(vis.chamadas.size(), 1);
      QVERIFY(vis.chamadas[0].modal);
      QCOMPARE(vis.chamadas[0].paginas, 1);
      QVERIFY(vis.chamadas[0].textos.contains(u"Refrigerante cola 2 l"_s));
      QVERIFY(!vis.chamadas[0].textos.contains(u"Cerveja lata 350 ml"_s));
      QCOMPARE(Linhas(fCon, u"SELECT valor FROM configuracoes WHERE grupo = 'RPTETIQUETAA4'"_s), u"1"_s);
      // An empty sheet: the warning, no preview.
      TrptEtiquetaA4 vazia(nullptr, fCon);
      vazia.BtnPrint->click();
      QCOMPARE(op->Ultima().texto, u"Não existe dados para exibir."_s);
      QCOMPARE(op->Ultima().titulo, u"Aviso"_s);
      QCOMPARE(vis.chamadas.size(), 1);
    }
    VisualizadorArquivos::Desinstalar();
    for (QMdiSubWindow *s : area->subWindowList())
      s->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetMDI(nullptr);
  }
};
VZ_TEST(TestTelasEtiqueta)

#include "tst_TelasEtiqueta.moc"
