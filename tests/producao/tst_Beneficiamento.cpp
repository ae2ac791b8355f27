#include "ApoioProducao.h"
#include "foundation/OperadorLogado.h"
#include "movements/Beneficiamento.h"
#include "movements/screens/UfchBeneficiamento.h"
#include "movements/screens/UlstBeneficiamento.h"
#include "platform/ui/ComboBoxEx2.h"
#include "platform/ui/DBGridEx.h"
#include "platform/ui/EditEx.h"
#include "platform/ui/RegistroTelas.h"
#include "support/ApoioTelas.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QAction>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace apoioproducao;
using beneficiamento::TBalanco;

namespace {

const QString kBalanco = u"A soma dos produtos beneficiados mais a perda é diferente da quantidade de produto bruto."_s;

void DigitarBeneficiamento(QLineEdit *ed, const QString &texto)
{
  ed->setFocus();
  ed->selectAll();
  QTest::keyClicks(ed, texto);
}

} // namespace

// The processing list and form on screen, against the stock the triggers keep and a second station.
class TestTelasBeneficiamento : public QObject
{
  Q_OBJECT
  vztest::TestDb fDb;
  ApoioTelas fTelas;
  QSqlDatabase fOutra;

  template <class T>
  T *Tela()
  {
    return qobject_cast<T *>(fTelas.Mdi().FindForm(QString::fromLatin1(T::staticMetaObject.className())));
  }
  TlstBeneficiamento *Lista()
  {
    fTelas.Mdi().CriaForm<TlstBeneficiamento>();
    ApoioTelas::Processar();
    return Tela<TlstBeneficiamento>();
  }
  TfchBeneficiamento *Nova(TlstBeneficiamento *l, const QString &produto)
  {
    l->BtnAdd->click();
    ApoioTelas::Processar();
    auto *f = Tela<TfchBeneficiamento>();
    if (f)
      EscolherNaLista(u"Nome"_s, produto, [f] { f->edtProduto->Botao()->trigger(); });
    return f;
  }
  // Lets the balance timer run out (waits on its signal).
  static void Balancear(TfchBeneficiamento *f)
  {
    QSignalSpy fim(f->TimerCalcular, &QTimer::timeout);
    if (f->TimerCalcular->isActive())
      QVERIFY(fim.wait(5000));
  }
  QString Quantidades(TfchBeneficiamento *f)
  {
    QStringList r;
    for (const auto &l : f->Linhas())
      r << l.Quantidade.ToString();
    return r.join(u'|');
  }
  QString Movimentos()
  {
    return Ler(fOutra, u"SELECT m.tpNota, m.modoMov, m.stMov, m.tpEmissao, i.idItem, i.idProduto, i.qtde + 0, i.idEstoque "
                       "FROM movimentacao m JOIN itens i ON i.idMovimentacao = m.idMovimentacao "
                       "ORDER BY m.modoMov DESC, i.idItem"_s);
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fTelas.Criar(fDb);
    fOutra = AbrirConexao(fDb.Parametros());
    IdOperadorLogado = u"1"_s;
  }
  void cleanupTestCase()
  {
    fTelas.Destruir();
    FecharConexao(fOutra);
  }
  void init()
  {
    QVERIFY(Cadastros(fOutra));
    fTelas.AbrirJanela();
  }
  void cleanup()
  {
    fTelas.FecharJanela();
    DialogosRoteiro::Desinstalar();
  }

  void registradaNoMenu() { QVERIFY(TelaRegistrada(u"TlstBeneficiamento"_s)); }

  void equilibradoGravaSaidaEEntradas()
  {
    DialogosRoteiro::Guarda op;
    auto *l = Lista();
    auto *f = Nova(l, u"BOI"_s);
    QVERIFY(f);
    QCOMPARE(f->edtProduto->text(), u"[60] BOI"_s);
    QCOMPARE(f->Linhas().size(), 2);
    QCOMPARE(f->Estado(), TBalanco::Abaixo);
    DigitarBeneficiamento(f->edtQuantidade, u"10"_s);
    QCOMPARE(Quantidades(f), u"4|5"_s);
    DigitarBeneficiamento(f->edtPerda, u"2"_s);
    Balancear(f);
    QCOMPARE(f->Estado(), TBalanco::Acima);
    QCOMPARE(f->lblTotal->palette().color(QPalette::Window), QColor(255, 0, 0));
    f->BtnOk->click();
    QCOMPARE(op->Ultima().texto, kBalanco);
    QCOMPARE(Ler(fOutra, u"SELECT COUNT(*) FROM movimentacao"_s), u"0"_s);

    // Saved at once after the change: judged on loss 1, not on the "above" still painted.
    DigitarBeneficiamento(f->edtPerda, u"1"_s);
    QVERIFY(f->TimerCalcular->isActive());
    QCOMPARE(f->Estado(), TBalanco::Acima);
    fTelas.Foto(u"beneficiamento_ficha"_s);
    f->BtnOk->click();
    ApoioTelas::Processar();
    QVERIFY(!Tela<TfchBeneficiamento>());
    QCOMPARE(Movimentos(), u"PRO:S:E:P:1:60:10:2|PRO:E:E:P:1:61:4:2|PRO:E:E:P:2:62:5:2"_s);
    QCOMPARE(Ler(fOutra, u"SELECT idProduto, quantidade + 0, perda + 0, idSaida > 0, idEntrada > 0 FROM beneficiamentos"_s),
             u"60:10:1:1:1"_s);
    QCOMPARE(Estoque(fOutra, 60), u"-10"_s);
    QCOMPARE(Estoque(fOutra, 61), u"4"_s);
    QCOMPARE(Estoque(fOutra, 62), u"5"_s);

    // Saved again: the first pair of movements is replaced, the stock is not counted twice.
    l->Filtrar();
    QCOMPARE(l->Lista()->Count(), 1);
    QCOMPARE(l->Lista()->First()->Nome.Value(), u"BOI"_s);
    fTelas.Foto(u"beneficiamento_lista"_s);
    const QString primeiros = Ler(fOutra, u"SELECT GROUP_CONCAT(idMovimentacao) FROM movimentacao"_s);
    l->BtnEdit->click();
    ApoioTelas::Processar();
    f = Tela<TfchBeneficiamento>();
    QVERIFY(f);
    QCOMPARE(Quantidades(f), u"4|5"_s);
    f->BtnOk->click(); // opened and saved unchanged: the balance is checked on the values
    ApoioTelas::Processar();
    QVERIFY(!Tela<TfchBeneficiamento>());
    QCOMPARE(Ler(fOutra, u"SELECT COUNT(*) FROM movimentacao WHERE FIND_IN_SET(idMovimentacao, '"_s + primeiros + u"')"_s),
             u"0"_s);
    QCOMPARE(Movimentos(), u"PRO:S:E:P:1:60:10:2|PRO:E:E:P:1:61:4:2|PRO:E:E:P:2:62:5:2"_s);
    QCOMPARE(Estoque(fOutra, 60), u"-10"_s);
    QCOMPARE(Estoque(fOutra, 61), u"4"_s);

    // Deleting the record takes both movements and their stock effect with it.
    op->Responder(IDYES);
    l->BtnDelete->click();
    QCOMPARE(l->Lista()->Count(), 0);
    QCOMPARE(Ler(fOutra, u"SELECT (SELECT COUNT(*) FROM beneficiamentos), (SELECT COUNT(*) FROM movimentacao)"_s), u"0:0"_s);
    QCOMPARE(Estoque(fOutra, 60), u"0"_s);
    QCOMPARE(Estoque(fOutra, 61), u"0"_s);
    QCOMPARE(Estoque(fOutra, 62), u"0"_s);
  }

  void sentidoBeneficiadoSomaPerda()
  {
    DialogosRoteiro::Guarda op;
    auto *f = Nova(Lista(), u"BOI"_s);
    DigitarBeneficiamento(f->edtPerda, u"1"_s);
    f->actSentido->trigger();
    QCOMPARE(f->Sentido(), 1);
    QVERIFY(f->edtQuantidade->isReadOnly());
    // A line typed in the grid: the raw quantity follows the processed weights plus the loss.
    QAbstractItemModel *m = f->grdProdutos->model();
    const int coluna = f->fdmProdutos->FieldByName(u"Quantidade"_s).Index();
    QVERIFY(m->setData(m->index(0, coluna), 3.5));
    f->fdmProdutos->CheckBrowseMode();
    QVERIFY(m->setData(m->index(1, coluna), 2));
    f->fdmProdutos->CheckBrowseMode();
    QCOMPARE(f->edtQuantidade->text(), u"6,50"_s);
    // Changing the loss leaves the lines alone in this direction.
    DigitarBeneficiamento(f->edtPerda, u"2"_s);
    QCOMPARE(Quantidades(f), u"3.5|2"_s);
    Balancear(f);
    QCOMPARE(f->Estado(), TBalanco::Acima);
    f->actSentido->trigger();
    QVERIFY(!f->edtQuantidade->isReadOnly());
  }

  void semComposicaoNaoGrava()
  {
    DialogosRoteiro::Guarda op;
    auto *f = Nova(Lista(), u"SEM COMPOSICAO"_s);
    QVERIFY(f->Linhas().isEmpty());
    DigitarBeneficiamento(f->edtQuantidade, u"5"_s);
    QVERIFY(!f->TimerCalcular->isActive());
    f->BtnOk->click();
    QCOMPARE(op->Ultima().texto, kBalanco);
    QCOMPARE(Ler(fOutra, u"SELECT COUNT(*) FROM beneficiamentos"_s), u"0"_s);
  }

  void validacao_data()
  {
    QTest::addColumn<qlonglong>("produto");
    QTest::addColumn<QString>("qtde");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("sem produto") << 0LL << u"10"_s << u"Selecione um produto"_s;
    QTest::newRow("quantidade zero") << 60LL << u"0"_s << u"A quantidade deve ser maior que zero"_s;
  }
  void validacao()
  {
    QFETCH(qlonglong, produto);
    QFETCH(QString, qtde);
    QFETCH(QString, mensagem);
    beneficiamento::TDadosBeneficiamento d;
    d.IdProduto = produto;
    d.Quantidade = Currency::Parse(qtde);
    QCOMPARE(beneficiamento::Validar(d).Mensagem, mensagem);
  }

  // Another station removed the exit movement: the re-save fails whole and the record stays as it was.
  void movimentoApagadoPorOutraEstacao()
  {
    DialogosRoteiro::Guarda op;
    auto *l = Lista();
    auto *f = Nova(l, u"BOI"_s);
    DigitarBeneficiamento(f->edtQuantidade, u"10"_s);
    DigitarBeneficiamento(f->edtPerda, u"1"_s);
    f->BtnOk->click();
    ApoioTelas::Processar();
    QVERIFY(!Tela<TfchBeneficiamento>());
    const QString antes = Ler(fOutra, u"SELECT idSaida, idEntrada FROM beneficiamentos"_s);
    l->BtnEdit->click();
    ApoioTelas::Processar();
    f = Tela<TfchBeneficiamento>();
    QVERIFY(Executar(fOutra, u"DELETE FROM movimentacao WHERE modoMov = 'S'"_s) && fOutra.commit());
    f->BtnOk->click();
    ApoioTelas::Processar();
    QVERIFY(op->Ultima().texto.contains(u"registro não encontrado"_s));
    QVERIFY(Tela<TfchBeneficiamento>());
    QCOMPARE(Ler(fOutra, u"SELECT idSaida, idEntrada FROM beneficiamentos"_s), antes);
    QCOMPARE(Ler(fOutra, u"SELECT COUNT(*) FROM movimentacao"_s), u"1"_s);
  }
};

VZ_TEST(TestTelasBeneficiamento)
#include "tst_Beneficiamento.moc"
