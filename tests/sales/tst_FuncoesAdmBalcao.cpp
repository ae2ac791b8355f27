// The counter sale's cash and service functions against the real cash register: what each one
// checks and asks first, what another station sees afterwards, and the notice refreshed.
#include "fiscal/nfe/EmissorNFe.h"
#include "core/Cifra.h"
#include "core/Exceptions.h"
#include "foundation/OperadorLogado.h"
#include "payments/ApoioCaixa.h"
#include "payments/TelasCaixaRoteiro.h"
#include "platform/db/Conexao.h"
#include "printing/EmuladorEscPos.h"
#include "sales/FuncoesAdmBalcao.h"
#include "shell/ControleAcesso.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QTest>
#include <algorithm>

using namespace vendas;

namespace {

// The emitter's answer to the service status request.
class EmissorServico final : public emissaonfe::TEmissorNFe
{
public:
  // Counts the status requests, so a test can tell a check that was not made from one that was
  // answered well.
  int Consultas = 0;
  TReturnBoolean Resposta;
  ~EmissorServico() override = default;
  // The interface asks for these operations too, but the service check doesn't need them, so they
  // return empty results.
  TReturnInteger CancelarNFe(const QString &) override { return {}; }
  TReturnInteger CartaCorrecaoEletronica(int, const QString &) override { return {}; }
  TReturnBoolean Enviar(int, bool, bool) override { return {}; }
  TReturnBoolean InutilizarSequencia(const QString &, const QString &, int, int, int, int) override { return {}; }
  TReturnBoolean VerificarNFe() override { return {}; }
  bool DuplicidadeNFe() override { return false; }
  bool NFeDenegada() override { return false; }
  TReturnBoolean ConsultaServico() override
  {
    ++Consultas;
    return Resposta;
  }
};

const QString kTituloAdm = u"Venda Balcão"_s;

} // namespace

class TestFuncoesAdmBalcao : public QObject
{
  Q_OBJECT
  ApoioCaixa f;
  // A second connection stands for another station. It sees what f.fCon has committed and nothing
  // that is still pending there.
  QSqlDatabase fOutra;
  TelasCaixaRoteiro *fTelas = nullptr;
  std::unique_ptr<TFuncoesAdmBalcao> fAdm;
  // Names of the forms and sendings that fAdm asked for, in order, written by the callbacks that
  // init installs.
  QStringList fMostradas;
  int fAvisos = 0;

  // The rollback ends the transaction opened by the read. Without it, a later call could still see
  // the old snapshot under InnoDB's repeatable read.
  QString Outra(const QString &sql)
  {
    const QString r = Linhas(fOutra, sql);
    fOutra.rollback();
    return r;
  }
  // Keeps to the ordinary message boxes. Password requests and timed notices are recorded under
  // other names and have to be asked for separately.
  QStringList Mensagens(DialogosRoteiro &op) const { return op.Textos({u"Mensagem"_s}); }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Preparar();
    fOutra = AbrirConexao(f.fDb.Parametros());
    // Operator 5 is the one entitled to release: the sector row below gives liberaDesconto 1. If
    // the operator is already there from an earlier run, the password is refreshed, so the rows
    // that use it still match.
    Executar(f.fCon, u"INSERT INTO acesso_operadores (idOperador, login, senha) VALUES (5, 'GERENTE', '%1') "
                     "ON DUPLICATE KEY UPDATE senha = VALUES(senha)"_s.arg(TControleAcesso::HashSenha(u"g3rente"_s)));
    Executar(f.fCon, u"INSERT IGNORE INTO setores (idSetor, nome) VALUES (1, 'Caixa')"_s);
    Executar(f.fCon, u"INSERT IGNORE INTO setores_por_operador (idOperador, idSetor, liberaDesconto, liberaCliente) "
                     "VALUES (5, 1, 1, 0)"_s);
    // Commits the rows, so that no later rollback takes them away and the second connection sees
    // them.
    Confirmar(f.fCon);
  }
  void cleanupTestCase()
  {
    // Goes first because it was built on f.fCon, which Encerrar gives up at the end.
    fAdm.reset();
    IdOperadorLogado.clear();
    TelasCaixaRoteiro::Desinstalar();
    // Qt runs this function even when initTestCase was skipped for want of a server, and then
    // fOutra was never opened.
    if (fOutra.isValid())
      FecharConexao(fOutra);
    f.Encerrar();
  }
  void init()
  {
    f.Limpar();
    f.Config(u"InfoGeral"_s, u"BatimentoDoCaixa"_s, u"False"_s);
    // Releases need a password: the kept token, or an entitled operator's own.
    f.Config(u"InfoGeral"_s, u"SenhaDesconto"_s, Criptografar(u"4321"_s, ChaveCifra(), 2));
    Executar(f.fCon, u"DELETE FROM configuracoes WHERE grupo = 'NFCE'"_s);
    Confirmar(f.fCon);
    // Box 1 and operator 1 are the station's identity in all the tests. They are the two numbers
    // in results such as "1:1" and "Suprimento 1/1".
    TConfigIni::GetInstance()->SetIdCaixa(1);
    IdOperadorLogado = u"1"_s;
    fTelas = &TelasCaixaRoteiro::Instalar();
    fMostradas.clear();
    fAvisos = 0;
    // A new object for each row, so callbacks set by a single test, such as ObterEmissorNFe, don't
    // carry over to the next.
    fAdm = std::make_unique<TFuncoesAdmBalcao>(f.fCon, kTituloAdm);
    // These callbacks take the place of the real forms and just note the call. An object made
    // without them goes to the cash register's own forms, as itensNasTelasDoCaixa needs.
    fAdm->MostrarSuprimento = [this] { fMostradas << u"Suprimento"_s; };
    fAdm->MostrarSangria = [this] { fMostradas << u"Sangria"_s; };
    fAdm->MostrarDespesa = [this] { fMostradas << u"Despesa"_s; };
    fAdm->EnviarFechamentoWpp = [this](const QString &caixa) { fMostradas << u"WhatsApp "_s + caixa; };
    fAdm->AtualizarAviso = [this] { ++fAvisos; };
  }

  // Opening, then the supply on Yes; the notice refreshed either way.
  void abertura_data()
  {
    QTest::addColumn<int>("resposta");
    QTest::addColumn<QStringList>("mostradas");
    QTest::newRow("sim: suprimento") << int(IDYES) << QStringList{u"Suprimento"_s};
    QTest::newRow("não") << int(IDNO) << QStringList{};
  }
  void abertura()
  {
    QFETCH(int, resposta);
    QFETCH(QStringList, mostradas);
    DialogosRoteiro::Guarda op;
    // Answers are queued before the call, since the dialogs come up while the function is running.
    op->Responder(resposta);
    fAdm->AberturaCaixa();
    QCOMPARE(Mensagens(*op), QStringList{u"Deseja fazer o suprimento?"_s});
    QCOMPARE(fMostradas, mostradas);
    // Read from the other station, so the opening has to be committed and not just made. The
    // result is box 1, opened by operator 1.
    QCOMPARE(Outra(u"SELECT idCaixa, idOprAbertura FROM entrada_operadores WHERE dtHrSaida IS NULL"_s), u"1:1"_s);
    QCOMPARE(fAvisos, 1);
  }

  // Withdrawal and preview ask for the release only with the box open for the operator; a wrong
  // password shows the refusal and nothing else.
  void liberacao_data()
  {
    QTest::addColumn<bool>("sangria");
    QTest::addColumn<QString>("senha");
    QTest::addColumn<bool>("liberado");
    QTest::newRow("sangria, token") << true << u"4321"_s << true;
    // The entitled operator's own password, stored by initTestCase, releases just as the kept
    // token does.
    QTest::newRow("sangria, gerente") << true << u"g3rente"_s << true;
    QTest::newRow("sangria, senha errada") << true << u"1234"_s << false;
    QTest::newRow("visualizar, token") << false << u"4321"_s << true;
    QTest::newRow("visualizar, senha errada") << false << u"errada"_s << false;
  }
  void liberacao()
  {
    QFETCH(bool, sangria);
    QFETCH(QString, senha);
    QFETCH(bool, liberado);
    // Box 1, operator 1, 15 March 2024 at 08:00. Without this open shift the functions would stop
    // at the register's warning and not ask for the password.
    f.Turno(1, 1, ApoioCaixa::Momento(15, 8));
    Confirmar(f.fCon);
    DialogosRoteiro::Guarda op;
    op->Responder(senha);
    if (sangria)
      fAdm->Sangria();
    else
      fAdm->VisualizarCaixa();
    const auto pedidos = op->Chamadas(u"InputSenha"_s);
    // One request, also when the password is wrong: a refusal ends the function without asking
    // again.
    QCOMPARE(pedidos.size(), 1);
    QCOMPARE(pedidos.first().titulo, kTituloAdm);
    QCOMPARE(pedidos.first().texto, sangria ? u"Digite a senha para realizar a sangria."_s
                                            : u"Digite a senha para visualizar o Caixa."_s);
    if (liberado) {
      QVERIFY2(Mensagens(*op).isEmpty(), qPrintable(Mensagens(*op).join(u'|')));
      if (sangria)
        QCOMPARE(fMostradas, QStringList{u"Sangria"_s});
      else
        QVERIFY(!fTelas->visualizadas.isEmpty());
    } else {
      QCOMPARE(Mensagens(*op), QStringList{u"Senha errada."_s});
      // The mask keeps the icon bits of the message box style and drops the button bits below
      // them, so the check doesn't depend on which buttons are shown.
      QCOMPARE(op->Chamadas(u"Mensagem"_s).first().estilo & 0xF0, int(MB_ICONERROR));
      QVERIFY(fMostradas.isEmpty());
      QVERIFY(fTelas->visualizadas.isEmpty());
    }
  }

  // A box closed, or open for another operator, stops every cash form with the register's warning,
  // before any password.
  void caixaDeOutro_data()
  {
    QTest::addColumn<int>("funcao"); // 0 supply, 1 expense, 2 withdrawal, 3 preview
    QTest::addColumn<int>("operador"); // opener of the shift; 0 none
    // Four functions by two states make eight rows. Operator 0 means that no shift is opened, and
    // operator 2 is someone other than the logged-in operator 1.
    for (int i = 0; i < 4; ++i) {
      QTest::addRow("função %d, fechado", i) << i << 0;
      QTest::addRow("função %d, de outro operador", i) << i << 2;
    }
  }
  void caixaDeOutro()
  {
    QFETCH(int, funcao);
    QFETCH(int, operador);
    if (operador)
      f.Turno(1, operador, ApoioCaixa::Momento(15, 8));
    Confirmar(f.fCon);
    DialogosRoteiro::Guarda op;
    switch (funcao) {
    case 0: fAdm->Suprimento(); break;
    case 1: fAdm->Despesa(); break;
    case 2: fAdm->Sangria(); break;
    default: fAdm->VisualizarCaixa(); break;
    }
    // No answer was queued for a password, and none may be asked for: the state of the box is
    // checked first, even for withdrawal and preview.
    QVERIFY(op->Chamadas(u"InputSenha"_s).isEmpty());
    const QStringList m = Mensagens(*op);
    QCOMPARE(m.size(), 1);
    QVERIFY2(m.first().contains(operador ? u"está aberto para operador"_s : u"está fechado"_s), qPrintable(m.first()));
    QVERIFY(fMostradas.isEmpty());
  }

  // Closing is refused only with a single open shift and something still open while the setting
  // is on; otherwise it asks and closes, and sends the report when that is set.
  void fechamento_data()
  {
    QTest::addColumn<int>("turnos");
    QTest::addColumn<QString>("aberto"); // "ESP" parked sale, "QMC" open table, "" nothing
    QTest::addColumn<QString>("bloquear"); // "" the default (on)
    QTest::addColumn<bool>("recusado");
    QTest::newRow("um turno, venda estacionada") << 1 << u"ESP"_s << u""_s << true;
    QTest::newRow("um turno, mesa aberta") << 1 << u"QMC"_s << u"True"_s << true;
    // The parked sale is the same as in the first row, but a second open shift lifts the refusal.
    QTest::newRow("dois turnos, venda estacionada") << 2 << u"ESP"_s << u""_s << false;
    QTest::newRow("bloqueio desligado") << 1 << u"ESP"_s << u"False"_s << false;
    QTest::newRow("nada em aberto") << 1 << u""_s << u""_s << false;
  }
  void fechamento()
  {
    QFETCH(int, turnos);
    QFETCH(QString, aberto);
    QFETCH(QString, bloquear);
    QFETCH(bool, recusado);
    f.Turno(1, 1, ApoioCaixa::Momento(15, 8));
    // The second shift is on box 2 with operator 2, so box 1 is still open for the logged-in
    // operator and can be closed.
    if (turnos > 1)
      f.Turno(2, 2, ApoioCaixa::Momento(15, 8));
    if (aberto == u"ESP")
      Executar(f.fCon, u"INSERT INTO vendas (tipo, status, dtVenda) VALUES ('ESP', 'A', '2024-03-15')"_s);
    else if (aberto == u"QMC")
    {
      // IGNORE lets the table's row stay from an earlier run. The open sale that follows points to
      // it through idQmc 3.
      Executar(f.fCon, u"INSERT IGNORE INTO qmc (idQmc, codMesaConta, tipo) VALUES (3, '3', 1)"_s);
      Executar(f.fCon, u"INSERT INTO vendas (tipo, status, idQmc, dtVenda) VALUES ('MES', 'A', 3, '2024-03-15')"_s);
    }
    // An empty value leaves the setting unwritten, which tests the default and not a stored empty
    // text.
    if (!bloquear.isEmpty())
      f.Config(u"VRZM"_s, u"BloquearFechamentoCaixaQMC"_s, bloquear);
    // On in every row, so when a refused closing sends nothing, that is due to the refusal and not
    // to the setting.
    f.Config(u"InfoGeral"_s, u"EnviarFechamentoWpp"_s, u"True"_s);
    Confirmar(f.fCon);
    DialogosRoteiro::Guarda op;
    op->Responder(IDYES);
    fAdm->FechamentoCaixa();
    if (recusado) {
      QCOMPARE(Mensagens(*op),
               QStringList{u"O Caixa não pode ser fechado porque ainda há mesas/cartões/deliverys em aberto."_s});
      QCOMPARE(Outra(u"SELECT COUNT(*) FROM entrada_operadores WHERE idCaixa = 1 AND dtHrSaida IS NULL"_s), u"1"_s);
      QVERIFY(fMostradas.isEmpty());
    } else {
      // Looks at the first message alone, as the closing may show others after the question.
      QCOMPARE(Mensagens(*op).first(), u"Deseja executar o fechamento do caixa?"_s);
      QCOMPARE(Outra(u"SELECT COUNT(*) FROM entrada_operadores WHERE idCaixa = 1 AND dtHrSaida IS NULL"_s), u"0"_s);
      QCOMPARE(fMostradas, QStringList{u"WhatsApp 1"_s});
    }
    // The notice is refreshed after a refusal as well as after a closing.
    QCOMPARE(fAvisos, 1);
  }

  // Another station closed the box after this screen showed it open: nothing is asked.
  void fechadoPorOutraEstacao()
  {
    f.Turno(1, 1, ApoioCaixa::Momento(15, 8));
    // The commit has to come before the update: until then the other connection doesn't see the
    // shift and would change no row.
    Confirmar(f.fCon);
    Executar(fOutra, u"UPDATE entrada_operadores SET dtHrSaida = '2024-03-15 09:30:00', idOprFechamento = 1"_s);
    QVERIFY(fOutra.commit());
    DialogosRoteiro::Guarda op;
    // Yes is ready on purpose: if the function did ask, it would go on to close and the message
    // list below would differ.
    op->Responder(IDYES);
    fAdm->FechamentoCaixa();
    QCOMPARE(Mensagens(*op), QStringList{u"O Caixa já está fechado."_s});
    QCOMPARE(op->Chamadas(u"Mensagem"_s).first().estilo & 0xF0, int(MB_ICONERROR));
    QVERIFY(fMostradas.isEmpty());
    QCOMPARE(fAvisos, 1);
  }

  // "No" to the question closes nothing and sends nothing.
  void fechamentoDesistido()
  {
    f.Turno(1, 1, ApoioCaixa::Momento(15, 8));
    // Sending is switched on, so the empty list at the end comes from the answer No.
    f.Config(u"InfoGeral"_s, u"EnviarFechamentoWpp"_s, u"True"_s);
    Confirmar(f.fCon);
    DialogosRoteiro::Guarda op;
    op->Responder(IDNO);
    fAdm->FechamentoCaixa();
    QCOMPARE(Outra(u"SELECT COUNT(*) FROM entrada_operadores WHERE dtHrSaida IS NULL"_s), u"1"_s);
    QVERIFY(fMostradas.isEmpty());
  }

  // Each cash item of the menus, found by its menu name and run with the forms left as they come,
  // reaches the cash register's own forms for the station's box and the logged-in operator.
  void itensNasTelasDoCaixa_data()
  {
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("aberto");
    QTest::addColumn<QVariantList>("respostas");
    QTest::addColumn<QStringList>("formularios");
    QTest::newRow("abertura e suprimento") << u"AberturadeCaixa1"_s << false << QVariantList{int(IDYES)}
                                           << QStringList{u"Suprimento 1/1"_s};
    QTest::newRow("suprimento") << u"Suprimento1"_s << true << QVariantList{} << QStringList{u"Suprimento 1/1"_s};
    QTest::newRow("despesa") << u"Despesa1"_s << true << QVariantList{} << QStringList{u"Despesa 1/1"_s};
    QTest::newRow("sangria") << u"Sangria1"_s << true << QVariantList{u"4321"_s} << QStringList{u"Sangria 1/1"_s};
    QTest::newRow("fechamento enviado") << u"FechamentodeCaixa1"_s << true << QVariantList{int(IDYES)}
                                        << QStringList{u"Fechamento 1"_s};
    QTest::newRow("sangria com o caixa fechado") << u"Sangria1"_s << false << QVariantList{} << QStringList{};
  }
  void itensNasTelasDoCaixa()
  {
    QFETCH(QString, item);
    QFETCH(bool, aberto);
    QFETCH(QVariantList, respostas);
    if (aberto)
      f.Turno(1, 1, ApoioCaixa::Momento(15, 8));
    f.Config(u"InfoGeral"_s, u"EnviarFechamentoWpp"_s, u"True"_s);
    Confirmar(f.fCon);
    DialogosRoteiro::Guarda op;
    for (const QVariant &r : respostas)
      op->Responder(r);
    const auto &itens = TFuncoesAdmBalcao::Itens();
    const auto i = std::find_if(itens.cbegin(), itens.cend(), [&](const TItemMenuAdm &x) { return x.Nome == item; });
    // Stops on an unknown menu name before the iterator is used below.
    QVERIFY(i != itens.cend());
    // Not fAdm, whose callbacks were replaced in init: this one keeps its defaults, which lead to
    // the forms recorded by fTelas.
    TFuncoesAdmBalcao adm(f.fCon, kTituloAdm);
    adm.Executar(i->Funcao);
    QTEST(fTelas->formularios, "formularios");
  }

  // The reprint of a supply or withdrawal prints the entry the cash register's picker handed back,
  // on the receipt printer; closed without a choice, nothing.
  void reimpressaoSuprimentoSangria_data()
  {
    QTest::addColumn<bool>("escolhido");
    QTest::addColumn<QStringList>("impresso");
    QTest::newRow("sangria escolhida")
        << true
        << QStringList{QString(48, u'#'), u"SANGRIA"_s, QString(48, u'#'), u"Caixa Origem:  1 - CAIXA 1"_s,
                       u"Caixa Destino: 9 - CENTRAL"_s, u"Data: 15/03/2024 12:30:00"_s, u"Operador: 1 - op1"_s,
                       u"Tipo: Dinheiro"_s, u"VALOR"_s, u"R$ 40,00"_s};
    QTest::newRow("nada escolhido") << false << QStringList{};
  }
  void reimpressaoSuprimentoSangria()
  {
    QFETCH(bool, escolhido);
    // Sets up a receipt printer whose output can be read back from the path returned. It has to be
    // in place before the reprint runs.
    const QString recibo = f.Impressora();
    // Left unset, the picker acts as closed without a choice. The values map straight to the
    // receipt: from box 1 to box 9, by operator 1, 40 printed as R$ 40,00.
    if (escolhido)
      fTelas->escolhido = TSuprimentoSangriaEscolhido{ssSangria, ApoioCaixa::Momento(15, 12, 30),
                                                      Currency::Parse(u"40"_s), 1, 9, 1, u"op1"_s, u"Dinheiro"_s};
    DialogosRoteiro::Guarda op;
    fAdm->Executar(TFuncaoAdm::ReimprimirSuprimentoSangria);
    f.SemImpressora();
    // The picker opens once in both rows, so an empty receipt means that nothing was chosen and
    // not that nothing was asked.
    QCOMPARE(fTelas->escolhas, 1);
    const QByteArray bytes = ApoioCaixa::Ler(recibo);
    // With nothing printed there is nothing to decode. Otherwise the first ten text lines are
    // compared, from the upper rule to the amount, and what follows on the receipt is left out.
    QTEST(bytes.isEmpty() ? QStringList{}
                          : TEmuladorEscPos(TFamiliaEscPos::Epson).Decodificar(bytes).Textos().mid(0, 10),
          "impresso");
  }

  // The service check asks only with NFC-e on, and shows only an error answer.
  void servicoNFe_data()
  {
    QTest::addColumn<QString>("nfce");
    QTest::addColumn<bool>("erro");
    QTest::addColumn<int>("consultas");
    QTest::addColumn<QStringList>("mensagens");
    QTest::newRow("erro") << u"True"_s << true << 1
                          << QStringList{u"Erro ao verificar comunicação com o servidor da Sefaz.\r"
                                         "Serviço Paralisado Momentaneamente"_s};
    QTest::newRow("em operação") << u"True"_s << false << 1 << QStringList{};
    // The emitter is set to answer with an error here too, so the silence comes from the check not
    // being made: Consultas stays at 0.
    QTest::newRow("NFC-e desligada") << u"False"_s << true << 0 << QStringList{};
  }
  void servicoNFe()
  {
    QFETCH(QString, nfce);
    QFETCH(bool, erro);
    QFETCH(int, consultas);
    QFETCH(QStringList, mensagens);
    f.Config(u"NFCe"_s, u"ativado"_s, nfce);
    Confirmar(f.fCon);
    EmissorServico emissor;
    emissor.Resposta.HasError = erro;
    emissor.Resposta.Value = !erro;
    emissor.Resposta.Mensage = erro ? u"Serviço Paralisado Momentaneamente"_s : u"Serviço em Operação"_s;
    // The lambda refers to the local emissor, so it is valid for this test alone. The next init
    // builds a new fAdm without it.
    fAdm->ObterEmissorNFe = [&] { return &emissor; };
    DialogosRoteiro::Guarda op;
    fAdm->VerificarServicoNFe();
    QCOMPARE(emissor.Consultas, consultas);
    // The failure comes as a notice that closes by itself: the check holds nobody.
    QCOMPARE(op->Textos({u"MensagemTempo"_s}), mensagens);
    QCOMPARE(Mensagens(*op), QStringList());
  }

  // An emitter that cannot be made is not the operator's concern here: nothing is shown.
  void servicoNFeSemEmissor()
  {
    f.Config(u"NFCe"_s, u"ativado"_s, u"True"_s);
    Confirmar(f.fCon);
    // The return type is spelled out because the body just throws, and the compiler would
    // otherwise deduce void.
    fAdm->ObterEmissorNFe = []() -> emissaonfe::TEmissorNFe * { throw Exception(u"sem certificado"_s); };
    DialogosRoteiro::Guarda op;
    // The exception must be handled inside the call: if it got out, the test would fail here.
    fAdm->VerificarServicoNFe();
    QVERIFY(Mensagens(*op).isEmpty());
  }
};

VZ_TEST(TestFuncoesAdmBalcao)
#include "tst_FuncoesAdmBalcao.moc"
