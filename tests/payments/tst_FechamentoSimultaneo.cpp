// Two stations closing the same cash box at the same moment, each a process of its own with its own
// connection, as at the shop: one closes it with its forced withdrawal, the other is told the shift
// was closed elsewhere and books nothing.
#include "ApoioCaixa.h"
#include "TelasCaixaRoteiro.h"
#include "core/Exceptions.h"
#include "payments/cash/FormsLancamentos.h"
#include "support/ApoioEstacoes.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QTest>

#include <iostream>
#include <string>

// The test files of a folder are built together: this file's helpers keep a namespace of their own.
namespace fechamento_simultaneo {

const char *const kVariavelEstacao = "VZ_ESTACAO_FECHAMENTO";
const QByteArray kPrefixo = "VZFECHAMENTO ";

bool EhEstacao() { return !qEnvironmentVariableIsEmpty(kVariavelEstacao); }

void Responder(const QString &texto) { vztest::ResponderAoTeste(kPrefixo, texto); }

// The next order of the test, or empty once it closed the channel.
QString Ordem()
{
  std::string linha;
  return std::getline(std::cin, linha) ? QString::fromStdString(linha) : QString();
}

struct TEstacao
{
  std::unique_ptr<QProcess> processo;
  qint64 sessao = 0;
  bool naSangria = false;
  bool liberada = false;
  QString resultado;
};

// Lines a station has written: whether it reached the withdrawal screen, its final answer.
void LerEstacao(TEstacao &e)
{
  while (e.processo->canReadLine()) {
    const QByteArray l = e.processo->readLine().trimmed();
    if (!l.startsWith(kPrefixo))
      continue;
    const QString texto = QString::fromUtf8(l.mid(kPrefixo.size()));
    if (texto == u"sangria")
      e.naSangria = true;
    else if (texto.startsWith(u"resultado "_s))
      e.resultado = texto.mid(10);
  }
}

} // namespace fechamento_simultaneo

namespace fechsim = fechamento_simultaneo;

class TestFechamentoSimultaneo : public QObject
{
  Q_OBJECT
  ApoioCaixa f;

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    if (!fechsim::EhEstacao()) {
      f.Preparar();
      return;
    }
    // A station works on the database and program folder the test prepared, never wiping them.
    qputenv("VZ_HOME", qgetenv(fechsim::kVariavelEstacao));
    SetArquivoConfiguracao(PastaPrograma() + u"VRZM teste.cfg"_s);
    f.fCon = AbrirConexao(vztest::TestDb::Parametros(vztest::TestDb::NomeDoBanco()));
    TControleCaixa::DeleteInstance();
    TControleCaixa::GetInstance(f.fCon);
  }
  void cleanupTestCase()
  {
    TelasCaixaRoteiro::Desinstalar();
    if (!fechsim::EhEstacao()) {
      f.Encerrar();
      return;
    }
    TControleCaixa::DeleteInstance();
    SetArquivoConfiguracao(QString());
    if (f.fCon.isValid())
      FecharConexao(f.fCon);
  }

  // Box 1 holds 70 in cash; both stations start its closing together. The one that claims the shift
  // is held on the withdrawal screen until the other has been refused.
  void duasEstacoesFecham()
  {
    if (fechsim::EhEstacao())
      QSKIP("Uma estação só fecha.");
    f.Limpar();
    f.Config(u"InfoGeral"_s, u"BatimentoDoCaixa"_s, u"False"_s);
    f.Turno(1, 1, ApoioCaixa::Momento(15, 8));
    f.Livro(1, u"C"_s, u"70"_s, u"1.01"_s, u"01"_s);
    Confirmar(f.fCon);

    std::vector<fechsim::TEstacao> estacoes(2);
    for (fechsim::TEstacao &e : estacoes) {
      e.processo = std::make_unique<QProcess>();
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.insert(QString::fromLatin1(fechsim::kVariavelEstacao), f.fHome.path());
      e.processo->setProcessEnvironment(env);
      e.processo->start(QCoreApplication::applicationFilePath(),
                        {u"-vzclass"_s, u"TestFechamentoSimultaneo"_s, u"estacao"_s});
      QVERIFY(e.processo->waitForStarted());
    }
    for (fechsim::TEstacao &e : estacoes) {
      const QString pronta = vztest::LinhaDaEstacao(*e.processo, fechsim::kPrefixo);
      QVERIFY2(pronta.startsWith(u"pronta "_s), qPrintable(pronta));
      e.sessao = pronta.mid(7).toLongLong();
    }
    for (fechsim::TEstacao &e : estacoes)
      e.processo->write("vai\n");
    for (fechsim::TEstacao &e : estacoes)
      QVERIFY(e.processo->waitForBytesWritten());

    // Each station is on the withdrawal screen, or has its answer (a station waiting for the other's
    // lock would be a frozen till: it counts here only so that such a fault fails below, not hangs).
    QDeadlineTimer prazo(120000);
    for (;;) {
      bool todas = true;
      for (fechsim::TEstacao &e : estacoes) {
        e.processo->waitForReadyRead(25);
        fechsim::LerEstacao(e);
        todas = todas && (e.naSangria || !e.resultado.isEmpty() || SessaoEsperando(f.fCon, e.sessao));
      }
      if (todas)
        break;
      QVERIFY2(!prazo.hasExpired(), "as estações não chegaram à sangria");
    }

    // Let them go on: those on the screen withdraw; one that reaches it later does too.
    for (;;) {
      bool todas = true;
      for (fechsim::TEstacao &e : estacoes) {
        fechsim::LerEstacao(e);
        if (e.naSangria && !e.liberada) {
          e.processo->write("segue\n");
          QVERIFY(e.processo->waitForBytesWritten());
          e.liberada = true;
        }
        todas = todas && !e.resultado.isEmpty();
      }
      if (todas)
        break;
      QVERIFY2(!prazo.hasExpired(), "as estações não terminaram o fechamento");
      for (fechsim::TEstacao &e : estacoes)
        if (e.resultado.isEmpty())
          e.processo->waitForReadyRead(25);
    }
    QStringList resultados;
    for (fechsim::TEstacao &e : estacoes) {
      resultados << e.resultado;
      e.processo->closeWriteChannel();
      QVERIFY(e.processo->waitForFinished(120000));
      QCOMPARE(e.processo->exitCode(), 0);
    }
    resultados.sort();
    QCOMPARE(resultados.size(), 2);
    // Refused at once while the other holds the shift, or after it closed it: never a wait.
    const QStringList recusas{u"erro TControleCaixa.FecharCaixa O turno do caixa está sendo fechado em outra estação."_s,
                              u"erro TControleCaixa.FecharCaixa O turno do caixa já foi fechado em outra estação."_s};
    QVERIFY2(recusas.contains(resultados.at(0)), qPrintable(resultados.at(0)));
    QCOMPARE(resultados.at(1), u"fechou"_s);

    // One withdrawal: the box keeps nothing, the central box received the 70 once.
    QCOMPARE(f.Um(u"SELECT idCaixa, SUM(IF(tipo = 'C', valor, -valor)) FROM livro_caixa GROUP BY idCaixa "
                  "ORDER BY idCaixa"_s),
             u"1:0|9:70"_s);
    QCOMPARE(f.Um(u"SELECT COUNT(*) FROM livro_caixa WHERE codContasCaixa IN ('1.10', '2.10')"_s), u"2"_s);
    QCOMPARE(f.Um(u"SELECT COUNT(*), SUM(dtHrSaida IS NULL) FROM entrada_operadores"_s), u"1:0"_s);
  }

  // Run by the test above in a process of its own: one closing of box 1 when told to go, held on
  // the withdrawal screen until told to go on.
  void estacao()
  {
    if (!fechsim::EhEstacao())
      QSKIP("Só roda como estação do teste de fechamento simultâneo.");
    vz::SetFixedNow(ApoioCaixa::Momento(15, 18));
    DialogosRoteiro::Guarda op;
    TelasCaixaRoteiro &telas = TelasCaixaRoteiro::Instalar();
    telas.sangria = [this](Currency total) {
      fechsim::Responder(u"sangria"_s);
      if (fechsim::Ordem() != u"segue")
        return 2;
      TSangriaForm form(f.Controle(), 1, 1);
      form.SetValorTotal(total);
      form.SetFechamentoCaixa(true);
      form.Abrir();
      return form.Confirmar(form.Valor(), form.OperadorSelecionado());
    };
    const qint64 sessao = IdSessaoServidor(f.fCon);
    f.fCon.rollback();
    fechsim::Responder(u"pronta "_s + QString::number(sessao));
    if (fechsim::Ordem() != u"vai")
      return;
    QString resultado;
    try {
      resultado = f.Controle().FecharCaixa(1, 1, true) ? u"fechou"_s : u"não fechou"_s;
    } catch (const std::exception &e) {
      resultado = u"erro "_s + ExceptionMessage(e);
    }
    fechsim::Responder(u"resultado "_s + resultado.replace(u'\n', u' ').replace(u'\r', u' '));
    fechsim::Ordem();
  }
};

VZ_TEST(TestFechamentoSimultaneo)
#include "tst_FechamentoSimultaneo.moc"
