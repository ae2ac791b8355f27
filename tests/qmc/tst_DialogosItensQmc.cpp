#include "ApoioQmc.h"
#include "foundation/Configuracoes.h"
#include "platform/db/Conexao.h"
#include "qmc/DialogosItensQmc.h"
#include "qmc/GerencialQmc.h"
#include "data/qmc/GerencialQmcApoio.h"
#include "qmc/QmcBlo.h"
#include "support/ApoioSchema.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace apoioqmc;
using namespace itensqmc;

// The rules of the attach/separate, item cancel, quantity and reprint dialogs: what each lists,
// what its save sends, the advance-payment check, and one unit of work per save that an error
// undoes whole. Results are read by a second connection.
class TestDialogosItensQmc : public QObject
{
  Q_OBJECT
  QTemporaryDir fHome;
  vztest::TestDb fDb;
  QSqlDatabase fCon;
  QSqlDatabase fOutra;

  QString L(const QString &sql)
  {
    const QString r = Linhas(fOutra, sql);
    fOutra.rollback();
    return r;
  }
  std::shared_ptr<TQmcDto> Carregar(int id) { return GerencialQmc::GetQmc(id, tpMesa); }
  std::unique_ptr<TListaQmcDto> Candidatos(TQmcDto &base)
  {
    auto blo = TQmcBloFactory::GetTQmcBlo(&base);
    blo->SetConnector(fCon);
    blo->SetQmc(&base);
    auto r = blo->GetAnexarSepara();
    fCon.rollback();
    return r;
  }
  int Tickets() { return L(u"SELECT COUNT(*) FROM impressao_cozinhas"_s).toInt(); }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    qputenv("VZ_HOME", fHome.path().toUtf8());
    fDb.Apagar();
    SchemaPronto(fDb.Nome());
    fCon = AbrirConexao(fDb.Parametros());
    fOutra = AbrirConexao(fDb.Parametros());
    QVERIFY(Cadastros(fOutra));
    QVERIFY(Executar(fOutra, u"UPDATE grupo_produtos SET fabricante = 4, ipImpressora = '10.0.0.9' WHERE idgrupoProduto = 900"_s));
    QVERIFY(fOutra.commit());
  }
  // Table 1 open with 2 × "Refrigerante" at 10 and 1 × "Calabresa" at 30; 2 free; 3 attached to
  // 1; 4 in bill check.
  void init()
  {
    GerencialQmc::SetConnector(fCon);
    QVERIFY(Executar(fOutra, u"DELETE FROM impressao_cozinhas"_s));
    QVERIFY(Limpar(fOutra));
    QVERIFY(Qmc(fOutra, 1, 0) && Qmc(fOutra, 2, 0) && Qmc(fOutra, 3, 0, 1) && Qmc(fOutra, 4, 0));
    QVERIFY(Venda(fOutra, 101, 1, u"A"_s) && ItemVenda(fOutra, 101, 1, 7, u"2"_s, u"10"_s, 0, u"tipo = 'P'"_s) &&
            ItemVenda(fOutra, 101, 2, 20, u"1"_s, u"30"_s, 0, u"tipo = 'P'"_s));
    QVERIFY(Venda(fOutra, 104, 4, u"V"_s) && fOutra.commit());
  }
  void cleanup() { DialogosRoteiro::Desinstalar(); }
  void cleanupTestCase()
  {
    qmc::ConexaoDaClasse() = QSqlDatabase();
    if (fOutra.isValid())
      FecharConexao(fOutra);
    if (fCon.isValid())
      FecharConexao(fCon);
  }

  // Saving sends every candidate as marked: unchanged marks still separate and attach, so what
  // another station did in between gives way to the dialog's marks; changed marks swap them.
  void anexarSeparar_data()
  {
    QTest::addColumn<bool>("trocar");
    QTest::addColumn<QString>("anexadas");
    QTest::newRow("marcas inalteradas") << false << u"2:NULL|3:1|4:NULL"_s;
    QTest::newRow("marcas trocadas") << true << u"2:1|3:NULL|4:NULL"_s;
  }
  void anexarSeparar()
  {
    QFETCH(bool, trocar);
    QFETCH(QString, anexadas);
    auto base = Carregar(1);
    auto candidatos = Candidatos(*base);
    QList<TLinhaAnexar> linhas = LinhasAnexarSeparar(*candidatos);
    // the table in bill check is not offered
    QCOMPARE(linhas.size(), 2);
    QCOMPARE(linhas.at(0).CodigoQmc, u"2"_s);
    QVERIFY(!linhas.at(0).Anexada);
    QVERIFY(linhas.at(1).Anexada);
    if (trocar) {
      linhas[0].Anexada = true;
      linhas[1].Anexada = false;
    }
    // another station swaps them meanwhile
    QVERIFY(Executar(fOutra, u"UPDATE qmc SET anexadaA = CASE idQmc WHEN 2 THEN 1 ELSE NULL END WHERE idQmc IN (2, 3)"_s) &&
            fOutra.commit());
    DialogosRoteiro::Guarda op;
    op->Responder(IDYES);
    QCOMPARE(SalvarAnexarSeparar(fCon, *base, *candidatos, linhas, u"Anexar / Separar"_s), TResultadoSalvar::Salvo);
    QCOMPARE(op->Ultima().texto, u"Deseja Anexar/Separar a(o)Mesa informada?"_s);
    QCOMPARE(L(u"SELECT GROUP_CONCAT(idQmc, ':', COALESCE(anexadaA, 'NULL') ORDER BY idQmc SEPARATOR '|') FROM qmc WHERE idQmc > 1"_s),
             anexadas);
  }

  // A candidate another station removed: the error is shown with the handler's name, and the
  // candidates already sent are undone with it.
  void anexarSepararComErro()
  {
    auto base = Carregar(1);
    auto candidatos = Candidatos(*base);
    QList<TLinhaAnexar> linhas = LinhasAnexarSeparar(*candidatos);
    linhas[0].Anexada = true;
    QVERIFY(Executar(fOutra, u"UPDATE qmc SET anexadaA = NULL WHERE idQmc = 3"_s) &&
            Executar(fOutra, u"DELETE FROM qmc WHERE idQmc = 3"_s) && fOutra.commit());
    DialogosRoteiro::Guarda op;
    op->Responder(IDYES);
    QCOMPARE(SalvarAnexarSeparar(fCon, *base, *candidatos, linhas, u"Anexar / Separar"_s), TResultadoSalvar::Erro);
    QVERIFY2(op->Ultima().texto.startsWith(u"TfrmAnexarSepararQMC.BtnOkClick: \r"_s), qPrintable(op->Ultima().texto));
    QCOMPARE(L(u"SELECT COALESCE(anexadaA, 'NULL') FROM qmc WHERE idQmc = 2"_s), u"NULL"_s);
  }

  // The search asks again until the answer is empty or a whole number of at least 1.
  void buscarNumero_data()
  {
    QTest::addColumn<QVariantList>("respostas");
    QTest::addColumn<QString>("numero");
    QTest::addColumn<int>("perguntas");
    QTest::newRow("0 e abc perguntam de novo") << QVariantList{u"0"_s, u"abc"_s, u"3"_s} << u"3"_s << 3;
    QTest::newRow("vazio termina") << QVariantList{QString()} << QString() << 1;
    QTest::newRow("cancelado termina") << QVariantList{QVariant()} << QString() << 1;
  }
  void buscarNumero()
  {
    QFETCH(QVariantList, respostas);
    QFETCH(QString, numero);
    QFETCH(int, perguntas);
    DialogosRoteiro::Guarda op;
    for (const QVariant &r : respostas)
      op->Responder(r);
    QCOMPARE(PerguntarNumeroQmc().value_or(QString()), numero);
    QCOMPARE(op->Chamadas(u"InputTexto"_s).size(), perguntas);
    QCOMPARE(op->Ultima().titulo, u"Buscar"_s);
  }

  // A quantity equal to the item's cancels it, a smaller one returns part of it; each reaches the
  // kitchen; rows left at 0 are untouched.
  void cancelarItens()
  {
    auto mesa = Carregar(1);
    QList<TLinhaCancelamento> linhas = LinhasCancelamento(*mesa);
    QCOMPARE(linhas.size(), 2);
    QCOMPARE(linhas.at(0).Nome, u"Refrigerante"_s);
    linhas[0].Cancelar = true;
    linhas[0].QuantidadeCancelada = Currency::FromInt(1);
    linhas[1].Cancelar = true;
    linhas[1].QuantidadeCancelada = Currency::FromInt(1);
    DialogosRoteiro::Guarda op;
    op->Responder(IDYES);
    QCOMPARE(SalvarCancelamento(fCon, *mesa, linhas, u"Carcelar item"_s), TResultadoSalvar::Salvo);
    QCOMPARE(op->Ultima().texto, u"Deseja cancelar as quantidades informadas?"_s);
    QCOMPARE(L(u"SELECT GROUP_CONCAT(idItem, ':', CAST(qtde AS DOUBLE), ':', cancelado ORDER BY idItem) FROM itens_vendas WHERE idVenda = 101"_s),
             u"1:1:N,2:1:S"_s);
    QCOMPARE(L(u"SELECT status FROM vendas WHERE idVenda = 101"_s), u"A"_s);
    QCOMPARE(Tickets(), 2);
  }

  // With advance payments, a cancel that leaves less than the advance is refused before any write,
  // with both amounts; the No answer writes nothing either.
  void cancelarRecusado_data()
  {
    QTest::addColumn<QString>("adiantamento");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("resta menos que o adiantamento")
        << u"25.00"_s << u"A soma dos itens restantes (R$ 20,00) é menor que o pagamento antecipado (R$ 25,00)"_s;
    QTest::newRow("resposta não") << u"0"_s << u"Deseja cancelar as quantidades informadas?"_s;
  }
  void cancelarRecusado()
  {
    QFETCH(QString, adiantamento);
    QFETCH(QString, mensagem);
    if (adiantamento != u"0")
      QVERIFY(Executar(fOutra, u"INSERT INTO contas (idConta, tpOrigem, idOrigem, tipo, status, codTipoPg, valor, dtLancamento, codContasCaixa)"
                               " VALUES (1, 'VEN', 101, 'C', 'A', 'DI', "_s + adiantamento + u", '2026-03-01 20:00:00', NULL)"_s) &&
              fOutra.commit());
    auto mesa = Carregar(1);
    QList<TLinhaCancelamento> linhas = LinhasCancelamento(*mesa);
    linhas[1].Cancelar = true;
    linhas[1].QuantidadeCancelada = Currency::FromInt(1);
    DialogosRoteiro::Guarda op;
    op->Responder(IDNO);
    QCOMPARE(SalvarCancelamento(fCon, *mesa, linhas, u"Carcelar item"_s), TResultadoSalvar::Nada);
    QCOMPARE(op->Ultima().texto, mensagem);
    QCOMPARE(L(u"SELECT GROUP_CONCAT(cancelado ORDER BY idItem) FROM itens_vendas"_s), u"N,N"_s);
    QCOMPARE(Tickets(), 0);
  }

  // The session lost before the save: the error is shown, nothing is kept, and the cancel done
  // again is written once.
  void cancelarConexaoPerdida()
  {
    auto mesa = Carregar(1);
    QList<TLinhaCancelamento> linhas = LinhasCancelamento(*mesa);
    linhas[0].Cancelar = true;
    linhas[0].QuantidadeCancelada = Currency::FromInt(1);
    const QString sessao = Valor(fCon, u"SELECT CONNECTION_ID()"_s).toString();
    fCon.rollback();
    QVERIFY(Executar(fOutra, u"KILL "_s + sessao));
    DialogosRoteiro::Guarda op;
    op->Responder(IDYES);
    QCOMPARE(SalvarCancelamento(fCon, *mesa, linhas, u"Carcelar item"_s), TResultadoSalvar::Erro);
    QCOMPARE(op->Ultima().titulo, u"Carcelar item"_s);
    QCOMPARE(L(u"SELECT GROUP_CONCAT(CAST(qtde AS DOUBLE) ORDER BY idItem) FROM itens_vendas"_s), u"2,1"_s);
    QCOMPARE(Tickets(), 0);
    auto deNovo = Carregar(1);
    op->Responder(IDYES);
    QCOMPARE(SalvarCancelamento(fCon, *deNovo, linhas, u"Carcelar item"_s), TResultadoSalvar::Salvo);
    QCOMPARE(L(u"SELECT GROUP_CONCAT(CAST(qtde AS DOUBLE) ORDER BY idItem) FROM itens_vendas"_s), u"1,1"_s);
    QCOMPARE(Tickets(), 1);
  }

  // The quantity dialog: "+" stops at the item's quantity, "-" at 0; a typed quantity above the
  // item's is cut to it, text that is no number is 0; "UN" takes no comma.
  void quantidade_data()
  {
    QTest::addColumn<QString>("un");
    QTest::addColumn<QString>("passos"); // '+', '-' or "=text"
    QTest::addColumn<QString>("resultado");
    QTest::newRow("mais para no máximo") << u"UN"_s << u"+++"_s << u"2,000"_s;
    QTest::newRow("menos para no zero") << u"UN"_s << u"+--"_s << u"0,000"_s;
    QTest::newRow("digitado acima") << u"KG"_s << u"=5"_s << u"2,000"_s;
    QTest::newRow("digitado parcial") << u"KG"_s << u"=1,5"_s << u"1,500"_s;
    QTest::newRow("texto") << u"UN"_s << u"=abc"_s << u"0,000"_s;
  }
  void quantidade()
  {
    QFETCH(QString, un);
    QFETCH(QString, passos);
    QFETCH(QString, resultado);
    TQuantidadeCancelamento q;
    q.FQuantidade = Currency::FromInt(2);
    q.FString = un;
    if (passos.startsWith(u'='))
      q.Confirmar(passos.mid(1));
    else
      for (QChar c : passos)
        c == u'+' ? q.Mais() : q.Menos();
    QCOMPARE(q.Texto(), resultado);
    QCOMPARE(q.AceitaVirgula(), un != u"UN");
  }

  // Reprint lists products only; marked rows get a new kitchen ticket; nothing marked still
  // commits.
  void reimprimir()
  {
    QVERIFY(ItemVenda(fOutra, 101, 3, 21, u"1"_s, u"5"_s, 0, u"tipo = 'S'"_s) && fOutra.commit());
    auto mesa = Carregar(1);
    QList<TLinhaReimpressao> linhas = LinhasReimpressao(*mesa);
    QCOMPARE(linhas.size(), 2);
    QCOMPARE(linhas.at(1).Nome, u"Calabresa"_s);
    DialogosRoteiro::Guarda op;
    QCOMPARE(SalvarReimpressao(fCon, *mesa, linhas, u"Reimprimir item"_s), TResultadoSalvar::Salvo);
    QCOMPARE(Tickets(), 0);
    linhas[1].Reimprimir = true;
    QCOMPARE(SalvarReimpressao(fCon, *mesa, linhas, u"Reimprimir item"_s), TResultadoSalvar::Salvo);
    QCOMPARE(Tickets(), 1);
    QVERIFY(op->Chamadas().isEmpty());
  }
};

VZ_TEST(TestDialogosItensQmc)
#include "tst_DialogosItensQmc.moc"
