#include "ApoioProducao.h"
#include "foundation/OperadorLogado.h"
#include "platform/ui/ControlesEx.h"
#include "platform/ui/DateEditEx.h"
#include "platform/ui/EditEx.h"
#include "platform/ui/RegistroTelas.h"
#include "stock/MovimentacaoProduto.h"
#include "stock/screens/UfrmMovimentacaoProduto.h"
#include "support/ApoioTelas.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

QString Pontos(int n) { return QString(n, u'.'); }
QString Brancos(int n) { return QString(n, u' '); }

// The tree as indented lines: two spaces per level.
QStringList TextoArvore(QTreeWidget *t)
{
  QStringList r;
  std::function<void(QTreeWidgetItem *, int)> ler = [&](QTreeWidgetItem *i, int nivel) {
    r << Brancos(2 * nivel) + i->text(0);
    for (int c = 0; c < i->childCount(); ++c)
      ler(i->child(c), nivel + 1);
  };
  for (int i = 0; i < t->topLevelItemCount(); ++i)
    ler(t->topLevelItem(i), 0);
  return r;
}

} // namespace

// The product movement history against movements and sales written by a second station.
class TestKardex : public QObject
{
  Q_OBJECT
  vztest::TestDb fDb;
  ApoioTelas fTelas;
  QSqlDatabase fOutra;

  TfrmMovimentacaoProduto *Abrir()
  {
    fTelas.Mdi().CriaForm<TfrmMovimentacaoProduto>();
    ApoioTelas::Processar();
    return qobject_cast<TfrmMovimentacaoProduto *>(fTelas.Mdi().FindForm(u"TfrmMovimentacaoProduto"_s));
  }
  void Periodo(TfrmMovimentacaoProduto *f, const QDate &inicio, const QDate &fim)
  {
    f->dtpInicio->SetDate(inicio.startOfDay());
    f->dtpFim->SetDate(fim.startOfDay());
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fTelas.Criar(fDb);
    fOutra = AbrirConexao(fDb.Parametros());
    IdOperadorLogado = u"1"_s;
    // Product 10 third party; 20 a composite whose sale consumes 10; before the period an NF-e entry
    // of 100 and a production entry of 5; in it an adjustment, a damage, a transfer, a cancelled
    // item, a CFOP that moves no stock, a movement still open, the movement of a sale, a
    // consumption and a production.
    const QStringList sql{
        u"DELETE FROM configuracoes WHERE grupo = 'ESTOQUE'"_s,
        u"INSERT INTO configuracoes (grupo, chave, valor) VALUES ('ESTOQUE', 'CALCULAR_PRODUCAO_PROPRIA', 'S')"_s,
        u"INSERT INTO produtos (idProduto, nome, un, status, tpManufatura) VALUES (10, 'ARROZ', 'KG', 'A', 'T'), "
        "(20, 'PRATO FEITO', 'UN', 'A', 'T')"_s,
        u"INSERT INTO pessoas (idPessoa, razaoSocial) VALUES (1, 'CLIENTE BALCAO')"_s,
        u"INSERT INTO cfops (codCfop, descricao, estoque) VALUES ('5949', 'OUTRA', 1), ('1102', 'COMPRA', 0) "
        "ON DUPLICATE KEY UPDATE estoque = VALUES(estoque)"_s,
        u"INSERT INTO movimentacao (idMovimentacao, stMov, tpNota, modoMov, dtMovimentacao, dtEmissao, idPessoa, nomePessoa) VALUES "
        "(90, 'E', 'NFe', 'E', '2026-02-10', '2026-02-10', 3, 'FORNECEDOR'),"
        "(91, 'E', 'PRO', 'E', '2026-02-28', '2026-02-28', NULL, NULL),"
        "(101, 'E', 'AJU', 'E', '2026-03-01', '2026-03-01', 3, 'FORNECEDOR DE NOME MUITO COMPRIDO PARA A LINHA'),"
        "(102, 'E', 'AVA', 'S', '2026-03-01', '2026-03-01', NULL, NULL),"
        "(103, 'E', 'TRA', 'S', '2026-03-01', '2026-03-01', NULL, NULL),"
        "(108, 'E', 'NFe', 'S', '2026-03-01', '2026-03-01', 3, 'FORNECEDOR'),"
        "(109, 'M', 'NFe', 'E', '2026-03-01', '2026-03-01', 3, 'FORNECEDOR'),"
        "(104, 'E', 'VB', 'S', '2026-03-02', '2026-03-02', 1, 'CLIENTE BALCAO'),"
        "(105, 'E', 'NFCe', 'S', '2026-03-02', '2026-03-02', 1, 'CLIENTE BALCAO'),"
        "(106, 'E', 'PRO', 'E', '2026-03-02', '2026-03-02', NULL, NULL)"_s,
        u"INSERT INTO itens (idMovimentacaoItem, idMovimentacao, idItem, idProduto, qtde, idEstoque, cancelado, codCfop) VALUES "
        "(1, 90, 1, 10, 100, 1, 'N', '1102'), (2, 91, 1, 10, 5, 1, 'N', NULL), (3, 101, 1, 10, 10, 1, 'N', ''),"
        "(4, 101, 2, 10, 50, 1, 'S', NULL), (5, 102, 1, 10, 2, 1, 'N', NULL), (6, 103, 1, 10, 3, 1, 'N', NULL),"
        "(7, 108, 1, 10, 40, 1, 'N', '5949'), (8, 109, 1, 10, 30, 1, 'N', NULL), (9, 104, 1, 10, 4, 1, 'N', NULL),"
        "(10, 105, 1, 20, 1, 1, 'N', NULL), (11, 106, 1, 10, 8, 1, 'N', NULL)"_s,
        u"INSERT INTO itens_composicao (idMovimentacao, idMovimentacaoItem, idEstoque, idProduto, qtde) VALUES (105, 10, 1, 10, 6)"_s,
        u"INSERT INTO vendas (idVenda, status, dtVenda, idCliente) VALUES (7, 'F', '2026-03-02', 1), (8, 'C', '2026-03-02', 1)"_s,
        u"INSERT INTO itens_vendas (idVenda, idItem, idProduto, qtde, cancelado) VALUES (7, 1, 10, 4, 'N'), (7, 2, 10, 9, 'S'), "
        "(8, 1, 10, 5, 'N')"_s,
    };
    for (const QString &s : sql)
      QVERIFY2(Executar(fOutra, s), qPrintable(s));
    QVERIFY(fOutra.commit());
  }
  void cleanupTestCase()
  {
    fTelas.Destruir();
    FecharConexao(fOutra);
  }
  void init() { fTelas.AbrirJanela(); }
  void cleanup()
  {
    fTelas.FecharJanela();
    DialogosRoteiro::Desinstalar();
  }

  void registradaNoMenu() { QVERIFY(TelaRegistrada(u"TfrmMovimentacaoProduto"_s)); }

  void semProdutoAvisa()
  {
    DialogosRoteiro::Guarda op;
    auto *f = Abrir();
    f->btnFiltrar->click();
    QCOMPARE(op->Ultima().texto, u"Selecione um produto."_s);
    QCOMPARE(f->tvDatas->topLevelItemCount(), 0);
  }

  void linhasDoPeriodo()
  {
    DialogosRoteiro::Guarda op;
    auto *f = Abrir();
    EscolherNaLista(u"Nome"_s, u"ARROZ"_s, [f] { f->btnProdutos->click(); });
    QCOMPARE(f->edtProdutos->text(), u"[10] ARROZ"_s);
    Periodo(f, QDate(2026, 3, 1), QDate(2026, 3, 3));
    f->btnFiltrar->click();
    const QString fornecedor = u"    3-FORNECEDOR DE NOME MUITO COMPRID"_s; // cut to 38
    const QString semPessoa = Brancos(5) + u"-"_s + Brancos(32);
    const QString cliente = (u"    1-CLIENTE BALCAO"_s).leftJustified(38, u' ');
    const QStringList esperado{
        Brancos(62) + u"ENTRADAS       SAIDAS       VENDAS      ESTOQUE"_s,
        u"SALDO NO DIA 28/02/26"_s + Pontos(75) + u"       105,00"_s,
        u"01/03/26"_s + Pontos(49) + u"        10,00         5,00         0,00       110,00"_s,
        u"  ENTRADAS"_s,
        u"      101 AJU      "_s + fornecedor + u"        10,00"_s,
        u"  SAIDAS"_s,
        u"      102 AVA      "_s + semPessoa + Brancos(14) + u"        2,00"_s,
        u"      103 TRA      "_s + semPessoa + Brancos(14) + u"        3,00"_s,
        u"  VENDAS"_s,
        u"02/03/26"_s + Pontos(49) + u"         0,00        10,00         4,00       100,00"_s,
        u"  ENTRADAS"_s,
        u"  SAIDAS"_s,
        u"      104 NOT      "_s + cliente + Brancos(14) + u"        4,00"_s,
        u"      105 NOT COMP "_s + cliente + Brancos(14) + u"        6,00"_s,
        u"  VENDAS"_s,
        u"        7          "_s + cliente + Brancos(27) + u"        4,00"_s,
        u"03/03/26"_s + Pontos(49) + u"         0,00         0,00         0,00       100,00"_s,
    };
    const QStringList lido = TextoArvore(f->tvDatas);
    QCOMPARE(lido, esperado);
    for (int i = 0; i < f->tvDatas->topLevelItemCount(); ++i)
      QCOMPARE(f->tvDatas->topLevelItem(i)->text(0).size(), 109);
    fTelas.Foto(u"kardex"_s);

    // Every type unticked: production is listed too.
    for (int i = 0; i < f->clbTipo->count(); ++i)
      f->clbTipo->SetChecked(i, false);
    const QStringList todos = TextoArvore(f->tvDatas);
    QVERIFY(todos.contains(u"      106 AJU      "_s + semPessoa + u"         8,00"_s));
    QCOMPARE(todos.at(9), u"02/03/26"_s + Pontos(49) + u"         8,00        10,00         4,00       108,00"_s);
  }

  void inicioDepoisDoFim()
  {
    DialogosRoteiro::Guarda op;
    auto *f = Abrir();
    EscolherNaLista(u"Nome"_s, u"ARROZ"_s, [f] { f->btnProdutos->click(); });
    Periodo(f, QDate(2026, 3, 5), QDate(2026, 3, 1));
    f->btnFiltrar->click();
    QCOMPARE(f->tvDatas->topLevelItemCount(), 2);
  }

  // Own production with own-production stock off: only the sales, an opening balance of 0.
  void producaoPropriaSemCalculo()
  {
    namespace mp = uMovimentacaoProduto;
    QVERIFY(!mp::MovimentosContam(u"N"_s, u"P"_s));
    QVERIFY(mp::MovimentosContam(u"N"_s, u"T"_s));
    QVERIFY(mp::MovimentosContam(u"S"_s, u"P"_s));
    mp::TConsultaKardex c{10, QDate(2026, 3, 1), QDate(2026, 3, 3), {}, false};
    QSqlDatabase con = fTelas.DM().FDConnection();
    const auto r = mp::Carregar(con, c);
    QCOMPARE(r->SaldoInicial, Currency());
    QCOMPARE(r->Dias.Count(), 3);
    QCOMPARE(r->Dias.GetObject(1)->Vendas, Currency::FromInt(4));
    QCOMPARE(r->Dias.GetObject(1)->Saidas, Currency());
    QCOMPARE(r->Dias.GetObject(1)->Detalhes.Count(), 1);
  }

  // Movements of several lines of the product, next to one another on the same day: each line its
  // own detail under its movement's number, person and type; consumptions apart; a cancelled
  // movement left out; the opening balance carried over from the month before.
  void linhasDeVariosMovimentosNoDia()
  {
    const QStringList sql{
        u"INSERT INTO produtos (idProduto, nome, un, status, tpManufatura) VALUES (30, 'FEIJAO', 'KG', 'A', 'T')"_s,
        u"INSERT INTO movimentacao (idMovimentacao, stMov, tpNota, modoMov, dtMovimentacao, dtEmissao, idPessoa, nomePessoa) VALUES "
        "(119, 'E', 'NFe', 'E', '2026-03-15', '2026-03-15', 3, 'FORNECEDOR'),"
        "(120, 'E', 'NFe', 'E', '2026-04-01', '2026-04-01', 3, 'FORNECEDOR'),"
        "(121, 'E', 'AJU', 'S', '2026-04-01', '2026-04-01', NULL, NULL),"
        "(122, 'C', 'VB', 'S', '2026-04-01', '2026-04-01', 1, 'CLIENTE BALCAO'),"
        "(123, 'E', 'TRA', 'S', '2026-04-02', '2026-04-02', NULL, NULL)"_s,
        u"INSERT INTO itens (idMovimentacaoItem, idMovimentacao, idItem, idProduto, qtde, idEstoque, cancelado, codCfop) VALUES "
        "(20, 119, 1, 30, 10, 1, 'N', NULL), (21, 120, 1, 30, 2, 1, 'N', NULL), (22, 120, 2, 30, 3, 1, 'N', NULL),"
        "(23, 120, 3, 30, 7, 1, 'S', NULL), (24, 121, 1, 30, 1, 1, 'N', NULL), (25, 122, 1, 30, 4, 1, 'N', NULL),"
        "(26, 123, 1, 20, 1, 1, 'N', NULL)"_s,
        u"INSERT INTO itens_composicao (idMovimentacao, idMovimentacaoItem, idEstoque, idProduto, qtde) VALUES "
        "(121, 24, 1, 30, 0.5), (121, 24, 1, 30, 0.25), (123, 26, 1, 30, 1.5)"_s,
    };
    for (const QString &s : sql)
      QVERIFY2(Executar(fOutra, s), qPrintable(s));
    QVERIFY(fOutra.commit());
    namespace mp = uMovimentacaoProduto;
    QSqlDatabase con = fTelas.DM().FDConnection();
    const auto r = mp::Carregar(con, mp::TConsultaKardex{30, QDate(2026, 4, 1), QDate(2026, 4, 2), {}, true});
    QCOMPARE(r->SaldoInicial, Currency::FromInt(10));
    QStringList lido;
    for (qsizetype i = 0; i < r->Dias.Count(); ++i) {
      const mp::TMestre &m = *r->Dias.GetObject(i);
      lido << m.DtMovimentacao.toString(Qt::ISODate) + u' ' + m.Entradas.ToFixed(2) + u' ' + m.Saidas.ToFixed(2);
      // The lines of one movement in any order.
      QStringList detalhes;
      for (qsizetype j = 0; j < m.Detalhes.Count(); ++j) {
        const mp::TDetalhe &d = *m.Detalhes.GetObject(j);
        detalhes << u"  %1 %2 %3 %4 [%5] %6"_s.arg(d.ID)
                        .arg(int(d.Tipo))
                        .arg(int(d.Subtipo))
                        .arg(d.Composicao ? u"COMP"_s : u"-"_s, d.Pessoa, d.Qtde.ToFixed(2));
      }
      detalhes.sort();
      lido << detalhes;
    }
    const QString entrada = QString::number(int(mp::TTipoDetalhe::tdEntrada));
    const QString saida = QString::number(int(mp::TTipoDetalhe::tdSaida));
    const QString nota = QString::number(int(mp::TSubtipoDetalhe::stNota));
    const QString ajuste = QString::number(int(mp::TSubtipoDetalhe::stAjuste));
    const QString transf = QString::number(int(mp::TSubtipoDetalhe::sdTransferencia));
    const QStringList esperado{
        u"2026-04-01 5.00 1.75"_s,
        u"  120 "_s + entrada + u' ' + nota + u" - [    3-FORNECEDOR] 2.00"_s,
        u"  120 "_s + entrada + u' ' + nota + u" - [    3-FORNECEDOR] 3.00"_s,
        u"  121 "_s + saida + u' ' + ajuste + u" - [     -] 1.00"_s,
        u"  121 "_s + saida + u' ' + ajuste + u" COMP [     -] 0.25"_s,
        u"  121 "_s + saida + u' ' + ajuste + u" COMP [     -] 0.50"_s,
        u"2026-04-02 0.00 1.50"_s,
        u"  123 "_s + saida + u' ' + transf + u" COMP [     -] 1.50"_s,
    };
    QCOMPARE(lido, esperado);
  }

  void tiposDosItens_data()
  {
    QTest::addColumn<QList<bool>>("marcados");
    QTest::addColumn<QString>("codigos");
    QTest::newRow("todos") << QList<bool>{true, true, true, true} << u"AJU AVA CF CMP CNF NF1 NFe NFCe CFe NVC - SUC VB TRA"_s;
    QTest::newRow("nenhum") << QList<bool>{false, false, false, false} << QString();
    QTest::newRow("só nota") << QList<bool>{false, false, true, false} << u"CF CMP CNF NF1 NFe NFCe CFe NVC - SUC VB"_s;
  }
  void tiposDosItens()
  {
    QFETCH(QList<bool>, marcados);
    QFETCH(QString, codigos);
    const QStringList c = uMovimentacaoProduto::CodigosTipos(marcados);
    QCOMPARE(c.join(u' '), codigos);
    QVERIFY(!c.contains(u"PRO"_s));
  }
};

VZ_TEST(TestKardex)
#include "tst_Kardex.moc"
