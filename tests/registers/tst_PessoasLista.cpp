#include "ApoioPessoas.h"
#include "foundation/screens/UlstAuxiliar.h"
#include "stock/screens/UfchFornecedorProduto.h"
#include "stock/screens/UlstFornecedorProduto.h"

#include <QHeaderView>
#include <QTimer>

using namespace apoiopessoas;
using namespace Qt::StringLiterals;
using vztest::TestDb;

namespace {

// Answers the next lookup list: types the text and confirms its first row (or cancels).
void ResponderBusca(const QString &texto, bool confirmar, int *linhas = nullptr)
{
  auto *vez = new QTimer;
  vez->setInterval(10);
  QObject::connect(vez, &QTimer::timeout, [=] {
    auto *busca = qobject_cast<TlstAuxiliar *>(QApplication::activeModalWidget());
    if (!busca || !busca->isVisible())
      return;
    vez->stop();
    vez->deleteLater();
    busca->SetFiltro(texto, false);
    if (linhas)
      *linhas = busca->zrqAuxiliar->RecordCount();
    busca->done(confirmar && busca->zrqAuxiliar->RecordCount() > 0 ? QDialog::Accepted : QDialog::Rejected);
  });
  vez->start();
}

} // namespace

// The people list: kind and type filters, the search, sorting by header, the supplier's products
// and their register.
class TestPessoasLista : public QObject
{
  Q_OBJECT
  TestDb fDb;
  ApoioTelas fTelas;
  QSqlDatabase fOutra;

  TDataSet *Pessoas() { return fTelas.DM().zqPessoas; }
  QString Ids(TDataSet *ds, const QString &campo = u"idPessoa"_s)
  {
    QStringList v;
    for (int i = 0; i < ds->RecordCount(); ++i)
      v << ds->ValueAt(i, ds->FieldByName(campo).Index()).toString();
    return v.join(u'|');
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fTelas.Criar(fDb);
    fOutra = AbrirConexao(fDb.Parametros());
    IdOperadorLogado = QStringLiteral("1");
  }
  void cleanupTestCase()
  {
    fTelas.Destruir();
    FecharConexao(fOutra);
  }
  void init()
  {
    SemearPessoas(fOutra);
    Executar(fOutra, u"DELETE FROM produtos WHERE idProduto IN (501, 502)"_s);
    Executar(fOutra, u"INSERT INTO produtos (idProduto, nome, status) VALUES (501, 'FARINHA', 'A'), (502, 'FERMENTO', 'A')"_s);
    Executar(fOutra, u"INSERT INTO fornecedor_produtos (idPessoa, idProduto, codFornecedor, fatorConversao) VALUES (3, 501, 'F-501', 1)"_s);
    fOutra.commit();
    fTelas.AbrirJanela();
  }
  void cleanup()
  {
    fTelas.FecharJanela();
    Pessoas()->Close();
    fTelas.DM().zqFornecedorProdutos->Close();
    DialogosRoteiro::Desinstalar();
  }

  void filtros_data()
  {
    QTest::addColumn<int>("grupo");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("ids");
    QTest::newRow("todos") << 0 << 0 << "0|1|2|3";
    QTest::newRow("clientes jurídicos") << 1 << 2 << "1";
    QTest::newRow("clientes físicos") << 1 << 1 << "0|2";
    QTest::newRow("fornecedores") << 2 << 0 << "3";
    QTest::newRow("contadores") << 5 << 0 << "3";
    QTest::newRow("transportadores") << 3 << 0 << "";
  }
  void filtros()
  {
    QFETCH(int, grupo);
    QFETCH(int, tipo);
    QFETCH(QString, ids);
    TlstPessoas *lista = AbrirListaPessoas(fTelas);
    QVERIFY(lista);
    QCOMPARE(Ids(Pessoas()), u"0|1|2|3"_s);
    lista->cbGrupos->SetItemIndex(grupo);
    lista->cbTipo->SetItemIndex(tipo);
    lista->cbGruposChange();
    QCOMPARE(Ids(Pessoas()), ids);
    if (grupo == 0) {
      // The grid shows the stored digits; a picture of the list.
      const int col = Pessoas()->FieldByName(u"cpfCnpj"_s).Index();
      QCOMPARE(lista->cxGrid1DBTableView1->model()->index(1, col).data().toString(), u"11444777000161"_s);
      fTelas.Foto(u"pessoas_lista"_s);
    }
  }

  // The search positions the list within its filter; typed quotes are text and change no statement.
  void buscar_data()
  {
    QTest::addColumn<int>("grupo");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<int>("linhas");
    QTest::addColumn<QString>("atual");
    QTest::newRow("nome com aspas duplas") << 0 << "\\\"ASPAS" << 0 << "0";
    QTest::newRow("aspas duplas") << 0 << "\"ASPAS\"" << 1 << "3";
    QTest::newRow("aspa simples") << 0 << "' OR 1=1 --" << 0 << "0";
    QTest::newRow("duas palavras, em ordem") << 0 << "cliente pessoa" << 1 << "2";
    QTest::newRow("fora do filtro") << 1 << "fornecedor" << 0 << "0";
    QTest::newRow("pela cidade") << 2 << "sao paulo" << 1 << "3";
  }
  void buscar()
  {
    QFETCH(int, grupo);
    QFETCH(QString, digitado);
    QFETCH(int, linhas);
    QFETCH(QString, atual);
    DialogosRoteiro::Guarda op;
    TlstPessoas *lista = AbrirListaPessoas(fTelas);
    lista->cbGrupos->SetItemIndex(grupo);
    lista->cbGruposChange();
    Pessoas()->First();
    const QString antes = Ids(Pessoas());
    int achadas = -1;
    ResponderBusca(digitado, true, &achadas);
    lista->BtnLocalizar->click();
    ApoioTelas::Processar();
    QVERIFY(op->Chamadas().isEmpty());
    QCOMPARE(achadas, linhas);
    QCOMPARE(Ids(Pessoas()), antes);
    if (linhas > 0)
      QCOMPARE(Pessoas()->FieldByName(u"idPessoa"_s).AsString(), atual);
    QCOMPARE(Linhas(fOutra, u"SELECT COUNT(*) FROM pessoas"_s), u"4"_s);
  }

  void cabecalhos_data()
  {
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("legenda");
    QTest::newRow("chave") << u"idPessoa"_s << u"ID"_s;
    QTest::newRow("nome") << u"razaoSocial"_s << u"Razão Social"_s;
    QTest::newRow("classificação juntada") << u"descricao"_s << u"Classificação"_s;
  }
  void cabecalhos()
  {
    QFETCH(QString, campo);
    QFETCH(QString, legenda);
    TlstPessoas *lista = AbrirListaPessoas(fTelas);
    QCOMPARE(lista->cxGrid1DBTableView1->model()->headerData(Pessoas()->FieldByName(campo).Index(), Qt::Horizontal).toString(),
             legenda);
  }

  void ordenarPeloCabecalho()
  {
    TlstPessoas *lista = AbrirListaPessoas(fTelas);
    const int col = Pessoas()->FieldByName(u"razaoSocial"_s).Index();
    QStringList ordens;
    for (int i = 0; i < 3; ++i) {
      lista->cxGrid1DBTableView1->horizontalHeader()->sectionClicked(col);
      Pessoas()->First();
      ordens << Pessoas()->FieldByName(u"idPessoa"_s).AsString();
    }
    // CLIENTE EMPRESA first, then FORNECEDOR last, then first again.
    QCOMPARE(ordens.join(u','), u"1,3,1"_s);
  }

  // "Produtos" opens the supplier's ties; a tie is added there, its code upper-cased, and seen by a
  // second station.
  void produtosDoFornecedor()
  {
    DialogosRoteiro::Guarda op;
    TlstPessoas *lista = AbrirListaPessoas(fTelas);
    Pessoas()->Locate(u"idPessoa"_s, 1);
    lista->BitBtn1->click();
    ApoioTelas::Processar();
    QCOMPARE(op->Ultima().texto, u"A pessoa selecionada não é um fornecedor"_s);
    QVERIFY(!fTelas.Mdi().FindForm(u"TlstFornecedorProduto"_s));

    Pessoas()->Locate(u"idPessoa"_s, 3);
    lista->BitBtn1->click();
    ApoioTelas::Processar();
    auto *produtos = qobject_cast<TlstFornecedorProduto *>(fTelas.Mdi().FindForm(u"TlstFornecedorProduto"_s));
    QVERIFY(produtos);
    TDataSet *ligacoes = fTelas.DM().zqFornecedorProdutos;
    QCOMPARE(Ids(ligacoes, u"codFornecedor"_s), u"F-501"_s);
    fTelas.Foto(u"fornecedor_produtos_lista"_s);

    // Adding: the supplier comes from the people list, the product pick list opens at once.
    ResponderBusca(u"fermento"_s, true);
    produtos->BtnAdd->click();
    auto *ficha = qobject_cast<TfchFornecedorProduto *>(fTelas.Mdi().FindForm(u"TfchFornecedorProduto"_s));
    QVERIFY(ficha);
    QTRY_COMPARE(ligacoes->FieldByName(u"idProduto"_s).AsString(), u"502"_s);
    QCOMPARE(ligacoes->FieldByName(u"idPessoa"_s).AsString(), u"3"_s);
    QVERIFY(ficha->btnFornecedor->isHidden());
    fTelas.Foto(u"fornecedor_produtos_ficha"_s);
    op->Limpar();
    ficha->window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(ficha->window()));
    ficha->BtnOk->click();
    ApoioTelas::Processar();
    QCOMPARE(op->Ultima().texto, u"Informe o código do fornecedor"_s);
    QCOMPARE(Foco(), u"dbeCodFornecedor"_s);
    ficha->dbeCodFornecedor->setFocus();
    QTest::keyClicks(ficha->dbeCodFornecedor, u"f-502"_s);
    op->Responder(IDNO);
    ficha->BtnOk->click();
    ApoioTelas::Processar();
    QVERIFY(!fTelas.Mdi().FindForm(u"TfchFornecedorProduto"_s));
    QCOMPARE(Linhas(fOutra, u"SELECT idPessoa, idProduto, codFornecedor FROM fornecedor_produtos ORDER BY idProduto"_s),
             u"3:501:F-501|3:502:F-502"_s);
    QCOMPARE(Ids(ligacoes, u"nome"_s), u"FARINHA|FERMENTO"_s);
  }
};
VZ_TEST(TestPessoasLista)

#include "tst_PessoasLista.moc"
