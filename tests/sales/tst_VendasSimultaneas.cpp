// Counter sales finished by several stations at the same moment. Each station is a process of its
// own with its own connection, as at the shop; the test releases all of them together, round after
// round, and then reads what the database holds.
#include "ApoioFinalizacao.h"
#include "core/Exceptions.h"
#include "platform/db/Transacao.h"
#include "support/ApoioEstacoes.h"
#include "support/VzTest.h"

#include <QProcess>
#include <QTest>

#include <cstdio>
#include <iostream>
#include <string>

using namespace vendas;

Q_DECLARE_METATYPE(vendas::TTipoEmissaoDocumento)

namespace {

const char *const kVariavelEstacao = "VZ_ESTACAO_VENDAS";
const QByteArray kPrefixo = "VZESTACAO ";

bool EhEstacao() { return !qEnvironmentVariableIsEmpty(kVariavelEstacao); }

void Responder(const QString &texto) { vztest::ResponderAoTeste(kPrefixo, texto); }

QString LinhaDaEstacao(QProcess &p) { return vztest::LinhaDaEstacao(p, kPrefixo); }

} // namespace

class TestVendasSimultaneas : public QObject
{
  Q_OBJECT
  ApoioFinalizacao f;

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    if (!EhEstacao()) {
      f.PrepararFinalizacao();
      return;
    }
    // A station works on the database the test prepared, never wiping it.
    qputenv("VZ_HOME", f.fHome.path().toUtf8());
    f.fCon = AbrirConexao(vztest::TestDb::Parametros(vztest::TestDb::NomeDoBanco()));
    ApoioFinalizacao::DadosDaEstacao();
    IdCaixaEstacao = 1;
    EstoqueMultiplo = false;
    TConfigIni::GetInstance()->SetBaixaAutomatica(true);
  }
  void cleanupTestCase()
  {
    if (!EhEstacao())
      f.EncerrarFinalizacao();
    else if (f.fCon.isValid())
      FecharConexao(f.fCon);
  }

  void estacoesAoMesmoTempo_data()
  {
    QTest::addColumn<int>("estacoes");
    QTest::addColumn<TTipoEmissaoDocumento>("emissao");
    QTest::addColumn<int>("rodadas");
    QTest::newRow("2 estações, venda não fiscal") << 2 << TTipoEmissaoDocumento::dNaoFiscal << 25;
    QTest::newRow("4 estações, NFC-e") << 4 << TTipoEmissaoDocumento::NFCe << 15;
  }
  // No station fails, no key is taken twice, and the NFC-e numbers run without gap or repeat.
  void estacoesAoMesmoTempo()
  {
    if (EhEstacao())
      QSKIP("Uma estação só vende.");
    QFETCH(int, estacoes);
    QFETCH(TTipoEmissaoDocumento, emissao);
    QFETCH(int, rodadas);
    f.LimparFinalizacao();

    std::vector<std::unique_ptr<QProcess>> processos;
    for (int e = 0; e < estacoes; ++e) {
      auto p = std::make_unique<QProcess>();
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.insert(QString::fromLatin1(kVariavelEstacao), QString::number(int(emissao)));
      p->setProcessEnvironment(env);
      p->start(QCoreApplication::applicationFilePath(), {u"-vzclass"_s, u"TestVendasSimultaneas"_s, u"estacao"_s});
      QVERIFY(p->waitForStarted());
      processos.push_back(std::move(p));
    }
    QStringList erros;
    for (int r = 0; r < rodadas; ++r) {
      // Each station has its sale ready and waits; then all finish it at once.
      for (auto &p : processos)
        QCOMPARE(LinhaDaEstacao(*p), u"pronta"_s);
      for (auto &p : processos)
        p->write("vai\n");
      for (auto &p : processos)
        QVERIFY(p->waitForBytesWritten());
      for (auto &p : processos) {
        const QString resposta = LinhaDaEstacao(*p);
        if (resposta != u"ok")
          erros << resposta;
      }
    }
    for (auto &p : processos) {
      QCOMPARE(LinhaDaEstacao(*p), u"pronta"_s);
      p->write("fim\n");
      QVERIFY(p->waitForBytesWritten());
      p->closeWriteChannel();
      QVERIFY(p->waitForFinished(120000));
      QCOMPARE(p->exitCode(), 0);
    }
    QCOMPARE(erros.join(u'\n'), QString());

    const int n = estacoes * rodadas;
    const QString total = QString::number(n);
    QCOMPARE(f.Valor(u"SELECT COUNT(*), COUNT(DISTINCT idVenda), SUM(status = 'F') FROM vendas"_s),
             total + u':' + total + u':' + total);
    QCOMPARE(f.Valor(u"SELECT COUNT(*), COUNT(DISTINCT idVendaItem) FROM itens_vendas"_s), total + u':' + total);
    QCOMPARE(f.Valor(u"SELECT COUNT(*), COUNT(DISTINCT idVenda) FROM movimentacao"_s), total + u':' + total);
    QCOMPARE(f.Valor(u"SELECT COUNT(*), COUNT(DISTINCT idOrigem) FROM contas"_s), total + u':' + total);
    QCOMPARE(f.Valor(u"SELECT COUNT(*) FROM livro_caixa"_s), total);
    if (emissao == TTipoEmissaoDocumento::NFCe) {
      QCOMPARE(f.Valor(u"SELECT COUNT(DISTINCT numNf), MIN(numNf), MAX(numNf) FROM movimentacao"_s),
               total + u":1:"_s + total);
      QCOMPARE(f.Valor(u"SELECT ultimoNumero FROM aidfs WHERE especie = 'NFCe'"_s), total);
    }
  }

  // Run by the test above in a process of its own: one sale per round, when told to go.
  void estacao()
  {
    if (!EhEstacao())
      QSKIP("Só roda como estação do teste de vendas simultâneas.");
    const auto emissao = TTipoEmissaoDocumento(qEnvironmentVariableIntValue(kVariavelEstacao));
    for (;;) {
      TVenda venda(f.fCon, TModoVenda::VendaBalcao);
      venda.NewVenda();
      venda.SetCliente(10);
      venda.SetVendedor(11);
      venda.AddItem(ItemVenda(1, "1", "10"));
      TLinhasFormaPgto dono;
      TListaFormaPgto lista;
      ApoioFinalizacao::Linha(dono, lista, u"01"_s, TTipoNFCe::Dinheiro, TTipoFormaPgto::Entrada, "10");
      venda.SetPagamento(&lista);
      Responder(u"pronta"_s);
      std::string ordem;
      if (!std::getline(std::cin, ordem) || ordem != "vai")
        return;
      QString resultado = u"ok"_s;
      try {
        TTransacao t(f.fCon);
        const TReturnBoolean r = venda.PreFinalizar(emissao);
        if (r.HasError || !r.Value)
          resultado = u"erro "_s + r.Mensage;
        else
          t.commit();
      } catch (const std::exception &e) {
        resultado = u"erro "_s + ExceptionMessage(e);
      }
      Responder(resultado.replace(u'\n', u' ').replace(u'\r', u' '));
    }
  }
};

VZ_TEST(TestVendasSimultaneas)
#include "tst_VendasSimultaneas.moc"
