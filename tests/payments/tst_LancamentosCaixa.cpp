#include "ApoioCaixa.h"
#include "TelasCaixaRoteiro.h"
#include "core/Exceptions.h"
#include "payments/cash/ComprovantesCaixa.h"
#include "payments/cash/FormsLancamentos.h"
#include "printing/EmuladorEscPos.h"
#include "support/ApoioErros.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QTest>

namespace {
Currency Cx(const QString &t) { return Currency::Parse(t); }

// The text lines the receipt printer received.
QStringList LinhasImpressas(const QString &arquivo)
{
  return TEmuladorEscPos(TFamiliaEscPos::Epson).Decodificar(ApoioCaixa::Ler(arquivo)).Textos();
}
} // namespace

// Supplies, withdrawals and expenses: the pairs of cash-book rows, the limits and refusals of
// the screens, the vouchers.
class TestLancamentosCaixa : public QObject
{
  Q_OBJECT
  ApoioCaixa f;

  // Box 1 open since 8:00 with balances 50 (cash), 0 (cheque) and -10 (card).
  void Saldos()
  {
    f.Turno(1, 1, ApoioCaixa::Momento(15, 8));
    f.Livro(1, u"C"_s, u"50"_s, u"1.01"_s, u"01"_s);
    f.Livro(1, u"C"_s, u"20"_s, u"1.01"_s, u"02"_s);
    f.Livro(1, u"D"_s, u"20"_s, u"2.01"_s, u"02"_s);
    f.Livro(1, u"D"_s, u"10"_s, u"2.01"_s, u"03"_s);
    Confirmar(f.fCon);
  }
  QString Pares()
  {
    return f.Um(u"SELECT idCaixa, tipo, valor, codTipoPg, codContasCaixa, historico, caixa, dtLancamento, dtCadastro "
                "FROM livro_caixa WHERE codContasCaixa IN ('1.10', '2.10') ORDER BY idLivroCaixa"_s);
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Preparar();
  }
  void cleanupTestCase() { f.Encerrar(); }
  void init() { f.Limpar(); }

  void sangriaTodos()
  {
    Saldos();
    const QString recibo = f.Impressora();
    vz::SetFixedNow(ApoioCaixa::Momento(15, 12, 30));
    DialogosRoteiro::Guarda op;
    TSangriaForm form(f.Controle(), 1, 1);
    form.Abrir();
    QCOMPARE(form.Tipos().value(0), u"- Todos"_s);
    QCOMPARE(form.Tipos().value(1), u"[01] Dinheiro"_s);
    QCOMPARE(form.TipoSelecionado(), 1);
    QCOMPARE(form.vLimiteSangria(), Cx(u"50"_s));
    form.SelecionarTipo(0);
    QCOMPARE(form.vLimiteSangria(), Cx(u"40"_s));
    QVERIFY(!form.ValorEditavel());
    QCOMPARE(form.Confirmar(form.Valor(), form.OperadorSelecionado()), mrSangriaTotal);
    QCOMPARE(op->Chamadas().size(), 0);
    QCOMPARE(Pares(), u"1:D:50:01:2.10:Sangria do caixa - Destino [9]:1:2024-03-15T12:30:00.000:"
                      "2024-03-15T12:30:00.000|9:C:50:01:1.10:Suprimento do caixa - Origem [1]:1:"
                      "2024-03-15T12:30:00.000:2024-03-15T12:30:00.000"_s);
    // Committed: another station sees it.
    QSqlDatabase outra = AbrirConexao(f.fDb.Parametros());
    QCOMPARE(Linhas(outra, u"SELECT COUNT(*) FROM livro_caixa WHERE codContasCaixa = '2.10'"_s), u"1"_s);
    FecharConexao(outra);
    const QStringList impresso = LinhasImpressas(recibo);
    QCOMPARE(impresso.mid(0, 3), (QStringList{QString(48, u'#'), u"SANGRIA"_s, QString(48, u'#')}));
    QVERIFY2(impresso.contains(u"R$ 40,00"_s), qPrintable(impresso.join(u'\n')));
    QVERIFY(impresso.contains(u"Caixa Origem:  1 - CAIXA 1"_s));
    QVERIFY(impresso.contains(u"Caixa Destino: 9 - CENTRAL"_s));
    QVERIFY(impresso.contains(u"Operador: 1 - Operador Um"_s));
    QVERIFY(impresso.contains(u"Tipo: - Todos"_s));
    QVERIFY(impresso.contains(u"Data: 15/03/2024 12:30:00"_s));
  }

  void sangriaParcial_data()
  {
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("valorTotal");
    QTest::addColumn<int>("resultado");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("part of one type: 1") << u"30"_s << u"0"_s << 1 << QString();
    QTest::newRow("equal to the limit") << u"50"_s << u"0"_s << 1 << QString();
    QTest::newRow("equal to the total given: 14") << u"30"_s << u"30"_s << int(mrSangriaTotal) << QString();
    QTest::newRow("above the limit") << u"50.01"_s << u"0"_s << 0 << u"O valor da sangria não deve exceder R$ 50,00."_s;
    QTest::newRow("zero") << u"0"_s << u"0"_s << 0 << u"O valor da sangria deve ser maior que zero."_s;
  }
  void sangriaParcial()
  {
    QFETCH(QString, valor);
    QFETCH(QString, valorTotal);
    Saldos();
    DialogosRoteiro::Guarda op;
    TSangriaForm form(f.Controle(), 1, 1);
    form.SetValorTotal(Cx(valorTotal));
    form.Abrir();
    QTEST(form.Confirmar(Cx(valor), 0), "resultado");
    QTEST(op->Textos({u"Mensagem"_s}).value(0), "mensagem");
    QFETCH(int, resultado);
    QCOMPARE(f.Um(u"SELECT COUNT(*), COALESCE(MAX(valor), 0) FROM livro_caixa WHERE codContasCaixa = '2.10'"_s),
             resultado ? u"1:"_s + Cx(valor).ToString() : u"0:0"_s);
    if (!resultado) {
      QCOMPARE(op->Ultima().titulo, u"Sangria"_s);
      QCOMPARE(form.Foco(), TFocoLancamento::Valor);
    }
  }

  void todosAcimaDoSaldo()
  {
    Saldos();
    DialogosRoteiro::Guarda op;
    TSangriaForm form(f.Controle(), 1, 1);
    form.SetFechamentoCaixa(true);
    form.Abrir();
    QCOMPARE(form.TipoSelecionado(), 0);
    QVERIFY(!form.TipoEditavel());
    QCOMPARE(form.Confirmar(Cx(u"40.01"_s), 0), 0);
    QCOMPARE(op->Textos({u"Mensagem"_s}), QStringList{u"O valor da sangria não deve exceder R$ 40,00."_s});
    QCOMPARE(f.Um(u"SELECT COUNT(*) FROM livro_caixa"_s), u"4"_s);
  }

  void suprimento()
  {
    f.Turno(1, 1, ApoioCaixa::Momento(15, 8));
    Confirmar(f.fCon);
    DialogosRoteiro::Guarda op;
    TSuprimentoForm form(f.Controle(), 1, 1);
    form.Abrir();
    QCOMPARE(form.ValorInicial(), u"0"_s);
    QVERIFY(form.Confirmar(u"75,50"_s, form.OperadorSelecionado(), 1));
    QCOMPARE(Pares(), u"9:D:75.5:02:2.10:Sangria do caixa - Destino [1]:1:2024-03-15T10:00:00.000:"
                      "2024-03-15T10:00:00.000|1:C:75.5:02:1.10:Suprimento do caixa - Origem [9]:1:"
                      "2024-03-15T10:00:00.000:2024-03-15T10:00:00.000"_s);
    QCOMPARE(f.Um(u"SELECT valor FROM configuracoes WHERE chave = 'VALORCAIXASUPRIMENTO'"_s), u"75,50"_s);
    QCOMPARE(f.Controle().LimiteSangriaDespesa(QString(), 1), Cx(u"75.5"_s));
    TSuprimentoForm outro(f.Controle(), 1, 1);
    outro.Abrir();
    QCOMPARE(outro.ValorInicial(), u"75,50"_s);
  }

  // The station box is the central box: refused, nothing posted, the screen stays open.
  void suprimentoCaixaCentral()
  {
    f.Turno(9, 1, ApoioCaixa::Momento(15, 8));
    Confirmar(f.fCon);
    DialogosRoteiro::Guarda op;
    TSuprimentoForm form(f.Controle(), 9, 1);
    form.Abrir();
    QVERIFY(!form.Confirmar(u"10"_s, 0, 0));
    QCOMPARE(op->Textos({u"Mensagem"_s}),
             QStringList{u"O caixa para suprimento/sangria NÃO pode ser igual ao caixa padrão."_s});
    QCOMPARE(op->Ultima().estilo, int(MB_ICONWARNING));
    QCOMPARE(f.Um(u"SELECT COUNT(*) FROM livro_caixa"_s), u"0"_s);
  }

  void semContas_data()
  {
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("withdrawal account") << u"codContasCaixaSangria"_s
                                        << u"Selecione o Cod. de Conta do Caixa para Sangria."_s;
    QTest::newRow("supply account") << u"codContasCaixaSuprimento"_s
                                    << u"Selecione o Cod. de Conta do Caixa para Suprimento."_s;
  }
  void semContas()
  {
    QFETCH(QString, chave);
    Saldos();
    f.Config(u"InfoGeral"_s, chave, QString());
    Confirmar(f.fCon);
    DialogosRoteiro::Guarda op;
    QVERIFY(!f.Lancamentos().LancaSuprimentoSangria(ssSangria, QString(), Cx(u"40"_s), 1, 9, 1, u"op1"_s, u"x"_s));
    QTEST(op->Textos({u"Mensagem"_s}).value(0), "mensagem");
    op->Limpar();
    TSangriaForm form(f.Controle(), 1, 1);
    form.Abrir();
    QCOMPARE(form.Confirmar(Cx(u"10"_s), 0), 0);
    QTEST(op->Textos({u"Mensagem"_s}).value(0), "mensagem");
    QCOMPARE(f.Um(u"SELECT COUNT(*) FROM livro_caixa"_s), u"4"_s);
  }

  void despesa()
  {
    Saldos();
    const QString recibo = f.Impressora();
    const QString descricao = QString(37, u'A') + QString(48, u'B') + QString(15, u'C');
    DialogosRoteiro::Guarda op;
    TDespesaForm form(f.Controle(), 1, 1, u"op1"_s);
    form.Abrir();
    QCOMPARE(form.ContaInicial(), u" - Selecione uma Conta do Caixa"_s);
    QVERIFY(!form.Confirmar(u"10"_s, 0, descricao, form.ContaInicial()));
    QCOMPARE(op->Textos({u"Mensagem"_s}), QStringList{u"Selecione uma conta do caixa."_s});
    QVERIFY(!form.Confirmar(u"50,01"_s, 0, descricao, u"[2.01] Despesas"_s));
    QCOMPARE(op->Ultima().texto, u"O valor da despesa não deve exceder o Limite de Despesa: R$50,00."_s);
    QVERIFY(form.Confirmar(u"12,5"_s, 0, descricao, u"[2.01] Despesas"_s));
    QCOMPARE(f.Um(u"SELECT idCaixa, tipo, valor, codTipoPg, codContasCaixa, LENGTH(historico), caixa FROM livro_caixa "
                  "WHERE codContasCaixa = '2.01' AND valor = 12.5"_s),
             u"1:D:12.5:01:2.01:100:1"_s);
    const QStringList impresso = LinhasImpressas(recibo);
    const qsizetype i = impresso.indexOf(u"Descrição: "_s + QString(37, u'A'));
    QVERIFY2(i > 0, qPrintable(impresso.join(u'\n')));
    QCOMPARE(impresso.value(i + 1), QString(48, u'B'));
    QCOMPARE(impresso.value(i + 2), QString(15, u'C'));
    QCOMPARE(impresso.value(1), u"DESPESA"_s);
    QVERIFY(impresso.contains(u"R$ 12,50"_s));
    // The account is offered again as "[code] description", which OK takes without a lookup.
    TDespesaForm outra(f.Controle(), 1, 1, u"op1"_s);
    outra.Abrir();
    QCOMPARE(outra.ContaInicial(), u"[2.01] Despesas"_s);
    QVERIFY(outra.Confirmar(u"1"_s, 0, u"cafe"_s, outra.ContaInicial()));
    QCOMPARE(f.Um(u"SELECT COUNT(*) FROM livro_caixa WHERE codContasCaixa = '2.01'"_s), u"4"_s);
  }

  // A statement the server refuses half-way through a posting: nothing of it stays, not even after
  // the station's next commit, and another station sees nothing of it.
  void recusaNoMeio_data()
  {
    QTest::addColumn<QString>("gatilho");
    QTest::addColumn<QString>("erro");
    // The pair's second row (the supply side) is refused after its first row was written.
    QTest::newRow("withdrawal") << u"BEFORE INSERT ON livro_caixa FOR EACH ROW IF NEW.codContasCaixa = '1.10' THEN "
                                   "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'par recusado'; END IF"_s
                                << u"TfrmSangria.BtnOkClick\r"_s;
    QTest::newRow("supply") << u"BEFORE INSERT ON livro_caixa FOR EACH ROW IF NEW.codContasCaixa = '1.10' THEN "
                               "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'par recusado'; END IF"_s
                            << u"TfrmSuprimento.BtnOkClick\r"_s;
    // The expense's row is written, then the setting it remembers is refused.
    QTest::newRow("expense") << u"BEFORE INSERT ON configuracoes FOR EACH ROW IF NEW.chave = 'CODCONTASCAIXADESPESA' "
                                "THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'par recusado'; END IF"_s
                             << u"TfrmLancaDespesa.BtnOkClick\r"_s;
  }
  void recusaNoMeio()
  {
    QFETCH(QString, gatilho);
    QFETCH(QString, erro);
    Saldos();
    QSqlDatabase outra = AbrirConexao(f.fDb.Parametros());
    Executar(outra, u"DROP TRIGGER IF EXISTS tst_recusa_meio"_s);
    Executar(outra, u"CREATE TRIGGER tst_recusa_meio "_s + gatilho);
    const QString antes = Linhas(outra, u"SELECT COUNT(*), SUM(valor) FROM livro_caixa"_s);
    QString mensagem;
    {
      DialogosRoteiro::Guarda op;
      const QByteArray tag = QTest::currentDataTag();
      if (tag == "withdrawal") {
        TSangriaForm form(f.Controle(), 1, 1);
        form.Abrir();
        mensagem = Erro([&] { form.Confirmar(Cx(u"10"_s), 1); });
      } else if (tag == "supply") {
        TSuprimentoForm form(f.Controle(), 1, 1);
        form.Abrir();
        mensagem = Erro([&] { form.Confirmar(u"10"_s, 0, 1); });
      } else {
        TDespesaForm form(f.Controle(), 1, 1, u"op1"_s);
        form.Abrir();
        mensagem = Erro([&] { form.Confirmar(u"10"_s, 0, u"cafe"_s, u"[2.01] Despesas"_s); });
      }
    }
    Executar(outra, u"DROP TRIGGER tst_recusa_meio"_s);
    QVERIFY2(mensagem.startsWith(erro) && mensagem.contains(u"par recusado"_s), qPrintable(mensagem));
    // The station's next commit commits only its own.
    f.Config(u"InfoGeral"_s, u"valorCaixaSuprimento"_s, u"1"_s);
    Confirmar(f.fCon);
    QCOMPARE(Linhas(outra, u"SELECT COUNT(*), SUM(valor) FROM livro_caixa"_s), antes);
    QCOMPARE(Linhas(outra, u"SELECT COUNT(*) FROM configuracoes WHERE chave = 'CODCONTASCAIXADESPESA'"_s), u"0"_s);
    FecharConexao(outra);
  }

  // A lost session while posting: the pair is not half written and the screen's error says so.
  void conexaoPerdida()
  {
    Saldos();
    QSqlDatabase perdida = AbrirConexao(f.fDb.Parametros());
    {
      ControleCaixaTeste estacao(perdida);
      TSangriaForm form(estacao, 1, 1);
      form.Abrir();
      Executar(f.fCon, u"KILL CONNECTION "_s + Linhas(perdida, u"SELECT CONNECTION_ID()"_s));
      DialogosRoteiro::Guarda op;
      QVERIFY(Erro([&] { form.Confirmar(Cx(u"10"_s), 0); }).startsWith(u"TfrmSangria.BtnOkClick\r"_s));
    }
    FecharConexao(perdida);
    QCOMPARE(f.Um(u"SELECT COUNT(*) FROM livro_caixa"_s), u"4"_s);
  }

  void comprovanteAbertura()
  {
    const QString recibo = f.Impressora();
    DialogosRoteiro::Guarda op;
    QVERIFY(f.Controle().AbrirCaixa(1, 2, true));
    const QStringList impresso = LinhasImpressas(recibo);
    QCOMPARE(impresso.mid(0, 6), (QStringList{QString(48, u'#'), u"ABERTURA DE CAIXA"_s, QString(48, u'#'),
                                              u"Caixa: 1 - CAIXA 1"_s, u"Data Abertura: 15/03/2024 10:00:00"_s,
                                              u"Operador: 2 - op2"_s}));
  }

  void reimpressaoNoutraEstacao_data()
  {
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("titulo");
    QTest::newRow("sangria") << int(ssSangria) << u"SANGRIA"_s;
    QTest::newRow("suprimento") << int(ssSuprimento) << u"SUPRIMENTO"_s;
  }
  // The reprint of a supply or withdrawal on another station, on its own connection, names the
  // boxes as the first station committed them, not as it is still renaming one.
  void reimpressaoNoutraEstacao()
  {
    QFETCH(int, tipo);
    QFETCH(QString, titulo);
    Executar(f.fCon, u"UPDATE caixas SET descricao = 'CAIXA FRENTE' WHERE idCaixa = 1"_s);
    Confirmar(f.fCon);
    Executar(f.fCon, u"UPDATE caixas SET descricao = 'CAIXA RASCUNHO' WHERE idCaixa = 1"_s);
    const QString recibo = f.Impressora();
    QSqlDatabase outra = AbrirConexao(f.fDb.Parametros());
    TComprovantesCaixa(outra).ImprimirSuprimentoSangria(TSuprimentoSangria(tipo), ApoioCaixa::Momento(15, 12, 30),
                                                        Cx(u"40"_s), 1, 9, 1, u"op1"_s, u"Dinheiro"_s);
    FecharConexao(outra);
    f.fCon.rollback();
    Executar(f.fCon, u"UPDATE caixas SET descricao = 'CAIXA 1' WHERE idCaixa = 1"_s);
    Confirmar(f.fCon);
    QCOMPARE(LinhasImpressas(recibo).mid(0, 10),
             (QStringList{QString(48, u'#'), titulo, QString(48, u'#'), u"Caixa Origem:  1 - CAIXA FRENTE"_s,
                          u"Caixa Destino: 9 - CENTRAL"_s, u"Data: 15/03/2024 12:30:00"_s, u"Operador: 1 - op1"_s,
                          u"Tipo: Dinheiro"_s, u"VALOR"_s, u"R$ 40,00"_s}));
  }

  // No receipt printer: the voucher is skipped, the posting stays.
  void semImpressora()
  {
    Saldos();
    QVERIFY(f.Lancamentos().LancaDespesa(u"2.01"_s, u"01"_s, Cx(u"5"_s), u"x"_s, 1, 1, u"op1"_s, u"Dinheiro"_s));
    QCOMPARE(f.Um(u"SELECT COUNT(*) FROM livro_caixa"_s), u"5"_s);
    f.fCon.rollback();
  }
};
VZ_TEST(TestLancamentosCaixa)

#include "tst_LancamentosCaixa.moc"
