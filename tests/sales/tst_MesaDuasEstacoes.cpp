// One open table chosen in the counter sale's order choice at two stations at the same moment.
// Each station is a process of its own with its own connection, as at the shop: both choose the
// table together, then the one that got it pays (cash 20 + debit 24), and the test reads what the
// database holds.
#include "ApoioPagamento.h"
#include "qmc/GerencialQmc.h"
#include "qmc/SelecaoQmc.h"
#include "sales/FechamentoBalcao.h"
#include "sales/LancamentoBalcao.h"
#include "sales/PagamentoBalcao.h"
#include "support/ApoioEstacoes.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QProcess>
#include <QTest>


using namespace vendas;

namespace {

const char *const kVariavelEstacao = "VZ_ESTACAO_MESA";
const QByteArray kPrefixo = "VZMESA ";
const QString kTituloSelecao = u"Semeção de Mesa / Cartão"_s;

bool EhEstacao() { return !qEnvironmentVariableIsEmpty(kVariavelEstacao); }

void Responder(const QString &texto) { vztest::ResponderAoTeste(kPrefixo, texto); }

QString Ordem() { return vztest::OrdemDoTeste(); }

} // namespace

class TestMesaDuasEstacoes : public QObject
{
  Q_OBJECT
  ApoioPagamento f;

  // Table 5 open with sale 700: 44,00 of goods.
  void AbrirMesa()
  {
    for (const QString &s : {u"DELETE FROM qmc"_s, u"INSERT INTO qmc (idQmc, codMesaConta, tipo) VALUES (5, '5', 0)"_s,
                             u"INSERT INTO vendas (idVenda, idQmc, status, idVendedor, dtAbertura, hrAbertura, dtVenda,"
                             " hrVenda) VALUES (700, 5, 'A', 11, '2024-05-20', '19:30:00', '2024-05-20', '19:30:00')"_s,
                             u"INSERT INTO itens_vendas (idVenda, idItem, idProduto, nome, qtde, valUn, idEstoque)"
                             " VALUES (700, 1, 1, 'Produto 1', 1, 44, 1)"_s})
      QVERIFY2(Executar(f.fCon, s), qPrintable(s));
    Confirmar(f.fCon);
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    if (!EhEstacao()) {
      f.PrepararFinalizacao();
      return;
    }
    f.AbrirEstacao();
    TConfigIni::GetInstance()->SetIdCaixa(1);
    TConfigIni::GetInstance()->SetImpComprovante(false);
  }
  void cleanupTestCase()
  {
    if (!EhEstacao())
      f.EncerrarFinalizacao();
    else if (f.fCon.isValid())
      FecharConexao(f.fCon);
  }

  // Only one station gets the table; the other is told it is being finished elsewhere before it
  // takes any payment. The books show one payment and nothing cancelled.
  void mesmaMesaEmDuasEstacoes()
  {
    if (EhEstacao())
      QSKIP("Uma estação só escolhe e paga.");
    f.LimparPagamento();
    AbrirMesa();

    QProcess estacoes[2];
    for (QProcess &p : estacoes) {
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.insert(QString::fromLatin1(kVariavelEstacao), u"1"_s);
      p.setProcessEnvironment(env);
      p.start(QCoreApplication::applicationFilePath(), {u"-vzclass"_s, u"TestMesaDuasEstacoes"_s, u"estacao"_s});
      QVERIFY(p.waitForStarted());
    }
    for (QProcess &p : estacoes)
      QCOMPARE(vztest::LinhaDaEstacao(p, kPrefixo), u"pronta"_s);
    // Both choose table 5 at once.
    for (QProcess &p : estacoes) {
      p.write("escolher\n");
      QVERIFY(p.waitForBytesWritten());
    }
    QStringList escolhas;
    for (QProcess &p : estacoes)
      escolhas << vztest::LinhaDaEstacao(p, kPrefixo);
    // Then whichever chose it pays.
    for (int i = 0; i < 2; ++i) {
      estacoes[i].write(escolhas[i] == u"escolhida" ? "pagar\n" : "fim\n");
      QVERIFY(estacoes[i].waitForBytesWritten());
    }
    QStringList pagamentos;
    for (int i = 0; i < 2; ++i)
      if (escolhas[i] == u"escolhida")
        pagamentos << vztest::LinhaDaEstacao(estacoes[i], kPrefixo);
    for (QProcess &p : estacoes) {
      p.closeWriteChannel();
      QVERIFY(p.waitForFinished(120000));
      QCOMPARE(p.exitCode(), 0);
    }
    escolhas.sort();
    QCOMPARE(escolhas, (QStringList{u"escolhida"_s, u"recusada A mesa 5 está sendo finalizada em outra estação."_s}));
    QCOMPARE(pagamentos, QStringList{u"paga"_s});

    QCOMPARE(f.Valor(u"SELECT idVenda, status FROM vendas"_s), u"700:F"_s);
    QCOMPARE(f.Valor(u"SELECT COUNT(*), SUM(stMov = 'C') FROM movimentacao"_s), u"1:0"_s);
    QCOMPARE(f.Valor(u"SELECT codTipoPg, valor + 0e0, status <> 'C' FROM contas ORDER BY codTipoPg"_s),
             u"01:20:1|04:24:1"_s);
    QCOMPARE(f.Valor(u"SELECT COUNT(*) FROM livro_caixa WHERE historico LIKE 'ESTORNO%'"_s), u"0"_s);
  }

  // Run by the test above in a process of its own: chooses table 5 when told, then pays it.
  void estacao()
  {
    if (!EhEstacao())
      QSKIP("Só roda como estação do teste da mesma mesa em duas estações.");
    DialogosRoteiro::Guarda op;
    GerencialQmc::SetConnector(f.fCon);
    Responder(u"pronta"_s);
    if (Ordem() != u"escolher")
      return;
    selecaoqmc::TSelecaoQmc selecao(f.fCon, kTituloSelecao);
    bool escolhida = false;
    try {
      selecao.Carregar(selecaoqmc::abaMesas);
      int linha = -1;
      for (int i = 0; i < selecao.Linhas(selecaoqmc::abaMesas).size(); ++i)
        if (selecao.Linhas(selecaoqmc::abaMesas).at(i).Codigo == u"5")
          linha = i;
      escolhida = selecao.Finalizar(selecaoqmc::abaMesas, linha);
      Responder(escolhida ? u"escolhida"_s
                          : u"recusada "_s + (op->Chamadas().isEmpty() ? QString() : op->Ultima().texto));
    } catch (const std::exception &e) {
      Responder(u"erro "_s + ExceptionMessage(e));
    }
    if (Ordem() != u"pagar")
      return;
    // The counter sale takes the chosen order over, as its screen does.
    try {
      const TAberturaVendaBalcao a = selecaoqmc::AberturaSelecao(selecao.Parametros(), f.fCon);
      BalcaoDoPedido balcao(f.fCon, a);
      TLancamentoBalcao &lancamento = balcao.Lancamento;
      TFechamentoBalcao &fechamento = balcao.Fechamento;
      // The debit goes through the station's card driver, approved.
      f.LigarTEF();
      fechamento.PrepararPagamento = [&](TPagamentoBalcao &p) {
        p.DialogoTEF = [&](const TPedidoTEF &pd) { return f.fTef->Transacao(pd, true); };
      };
      bool pagou = false;
      fechamento.MostrarPagamento = [&](TPagamentoBalcao &p) {
        p.ValRec[0] = u"20"_s;
        p.ValRec[3] = u"24"_s;
        pagou = p.Pagar() == TPagamentoBalcao::TResultado::OK;
        return pagou;
      };
      lancamento.AbrirVenda(a.idVenda, a.PagamentoParcial);
      EncerrarLeitura(f.fCon);
      op->Responder(IDYES); // pay
      op->Responder(IDNO);  // no receipt
      fechamento.Finalizar();
      Responder(pagou && f.Valor(u"SELECT status FROM vendas WHERE idVenda = 700"_s) == u"F"
                    ? u"paga"_s
                    : u"não paga "_s + op->Textos({u"Mensagem"_s}).join(u" | "_s));
    } catch (const std::exception &e) {
      Responder(u"erro "_s + ExceptionMessage(e));
    }
    f.DesligarTEF();
    Ordem();
  }
};

VZ_TEST(TestMesaDuasEstacoes)
#include "tst_MesaDuasEstacoes.moc"
