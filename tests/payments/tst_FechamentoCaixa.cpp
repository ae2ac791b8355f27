#include "ApoioCaixa.h"
#include "TelasCaixaRoteiro.h"
#include "core/Exceptions.h"
#include "payments/cash/FormsLancamentos.h"
#include "support/ApoioErros.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QTest>

namespace {
Currency Vx(const QString &t) { return Currency::Parse(t); }

// Types every counted amount: the given ones by payment-type code, the system's value elsewhere.
void Informar(TBatimentoCaixaModelo &m, const QMap<QString, QString> &contados)
{
  for (int i = 0; i < m.rowCount(); ++i) {
    const auto &l = m.Linhas().at(i);
    m.SetValorInformado(i, contados.value(l.codTipopg, l.ValorSistema.ToString()));
  }
}
int LinhaDoTipo(const TBatimentoCaixaModelo &m, const QString &cod)
{
  for (int i = 0; i < m.rowCount(); ++i)
    if (m.Linhas().at(i).codTipopg == cod)
      return i;
  return -1;
}
} // namespace

// The full closing of the station box: the pending NFC-e warning, the blind count with its
// surplus and shortage rows, the forced withdrawal of the remaining balance and the closing
// report, and what stays when one of them does not complete.
class TestFechamentoCaixa : public QObject
{
  Q_OBJECT
  ApoioCaixa f;
  TelasCaixaRoteiro *telas = nullptr;
  QList<Currency> saldosNaSangria;

  // Box 1 open since 8:00 by operator 1: cash 50, cheque 0, card 20.
  void Turno()
  {
    f.Turno(1, 1, ApoioCaixa::Momento(15, 8));
    f.Livro(1, u"C"_s, u"50"_s, u"1.01"_s, u"01"_s);
    f.Livro(1, u"C"_s, u"20"_s, u"1.01"_s, u"03"_s);
    Confirmar(f.fCon);
    vz::SetFixedNow(ApoioCaixa::Momento(15, 18));
  }
  // The operator counts cash 45, cheque 10 and card 20, and gives the reasons asked for.
  void Contar(bool salvar = true)
  {
    telas->batimento = [salvar](TBatimentoCaixaModelo &m) {
      Informar(m, {{u"01"_s, u"45"_s}, {u"02"_s, u"10,00"_s}, {u"03"_s, u"20"_s}});
      if (!m.Salvar().fechar && m.bConferencia()) {
        m.SetMotivo(LinhaDoTipo(m, u"01"_s), u"faltou troco"_s);
        m.SetMotivo(LinhaDoTipo(m, u"02"_s), u"cheque esquecido"_s);
      }
      return salvar && m.Salvar().fechar;
    };
  }
  // The withdrawal screen in closing mode, as the operator confirms it; the balances it saw.
  void Sangrar()
  {
    telas->sangria = [this](Currency total) {
      for (const QString &t : {u"01"_s, u"02"_s, u"03"_s, u"04"_s})
        saldosNaSangria << f.Controle().LimiteSangriaDespesa(t, 1);
      TSangriaForm form(f.Controle(), 1, 1);
      form.SetValorTotal(total);
      form.SetFechamentoCaixa(true);
      form.Abrir();
      return form.Confirmar(form.Valor(), form.OperadorSelecionado());
    };
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Preparar();
  }
  void cleanupTestCase()
  {
    TelasCaixaRoteiro::Desinstalar();
    f.Encerrar();
  }
  void init()
  {
    f.Limpar();
    telas = &TelasCaixaRoteiro::Instalar();
    saldosNaSangria.clear();
  }

  void fechar()
  {
    Turno();
    Contar();
    Sangrar();
    DialogosRoteiro::Guarda op;
    QVERIFY2(f.Controle().FecharCaixa(1, 1, true), qPrintable(op->Textos({u"Mensagem"_s}).join(u'\n')));
    QCOMPARE(op->Textos({u"Mensagem"_s}),
             QStringList{u"Por favor, realize a sangria para executar o fechamento."_s});
    QCOMPARE(op->Ultima().titulo, u"Fechamento do caixa"_s);
    // After the count each type's balance is what was counted.
    QCOMPARE(saldosNaSangria, (QList<Currency>{Vx(u"45"_s), Vx(u"10"_s), Vx(u"20"_s), Vx(u"0"_s)}));
    QCOMPARE(f.Um(u"SELECT tipo, valor, codContasCaixa, codTipoPg, historico, caixa, idCaixa, dtLancamento "
                  "FROM livro_caixa WHERE codContasCaixa IN ('1.20', '2.20') ORDER BY codTipoPg"_s),
             u"D:5:2.20:01:Batimento Caixa: FALTOU TROCO:1:1:2024-03-15T18:00:00.000|"
             "C:10:1.20:02:Batimento Caixa: CHEQUE ESQUECIDO:1:1:2024-03-15T18:00:00.000"_s);
    QCOMPARE(f.Um(u"SELECT codTipoPg, valor FROM livro_caixa WHERE codContasCaixa = '2.10' ORDER BY codTipoPg"_s),
             u"01:45|02:10|03:20"_s);
    QCOMPARE(f.Um(u"SELECT idOprFechamento, dtHrSaida FROM entrada_operadores"_s), u"1:2024-03-15T18:00:00.000"_s);
    QSqlDatabase outra = AbrirConexao(f.fDb.Parametros());
    QCOMPARE(Linhas(outra, u"SELECT COUNT(*) FROM livro_caixa"_s), u"10"_s);
    QCOMPARE(Linhas(outra, u"SELECT dtHrSaida IS NULL FROM entrada_operadores"_s), u"0"_s);
    FecharConexao(outra);
  }

  // Without reasons the count closes after the first stage; equal amounts post nothing.
  void resumido()
  {
    f.Config(u"InfoGeral"_s, u"InformarMotivoDiferenca"_s, u"False"_s);
    Turno();
    telas->batimento = [](TBatimentoCaixaModelo &m) {
      Informar(m, {{u"01"_s, u"0"_s}});
      return m.Salvar().fechar;
    };
    Sangrar();
    DialogosRoteiro::Guarda op;
    QVERIFY(f.Controle().FecharCaixa(1, 1, true));
    QCOMPARE(telas->sangrias, 1);
    QCOMPARE(f.Um(u"SELECT tipo, valor, codContasCaixa, codTipoPg, historico FROM livro_caixa "
                  "WHERE codContasCaixa IN ('1.20', '2.20')"_s),
             u"D:50:2.20:01:Batimento Caixa: "_s);
  }

  void cancelado_data()
  {
    QTest::addColumn<int>("etapa"); // 0 the count, 1 the withdrawal
    QTest::newRow("count cancelled") << 0;
    QTest::newRow("withdrawal cancelled") << 1;
  }
  void cancelado()
  {
    QFETCH(int, etapa);
    Turno();
    Contar(etapa != 0);
    DialogosRoteiro::Guarda op;
    QVERIFY(!f.Controle().FecharCaixa(1, 1, true));
    QCOMPARE(op->Textos({u"Mensagem"_s}).last(), u"Caixa não fechado."_s);
    QCOMPARE(telas->sangrias, etapa);
    QCOMPARE(f.Um(u"SELECT COUNT(*) FROM livro_caixa"_s), u"2"_s);
    QCOMPARE(f.Um(u"SELECT dtHrSaida IS NULL FROM entrada_operadores"_s), u"1"_s);
  }

  void semContasBatimento_data()
  {
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("surplus") << u"codContasCaixaBatEntrada"_s
                             << u"Selecione o Cod. de Conta do Caixa para Batimento do Caixa - Entrada."_s;
    QTest::newRow("shortage") << u"codContasCaixaBatSaida"_s
                              << u"Selecione o Cod. de Conta do Caixa para Batimento do Caixa - Saída."_s;
  }
  void semContasBatimento()
  {
    QFETCH(QString, chave);
    QFETCH(QString, mensagem);
    f.Config(u"InfoGeral"_s, chave, QString());
    Turno();
    Contar();
    DialogosRoteiro::Guarda op;
    QVERIFY(!f.Controle().FecharCaixa(1, 1, true));
    QCOMPARE(op->Textos({u"Mensagem"_s}), (QStringList{mensagem, u"Caixa não fechado."_s}));
    QCOMPARE(telas->contagens, 0);
  }

  // A balance of zero or below closes without the withdrawal screen.
  void semSaldo()
  {
    f.Config(u"InfoGeral"_s, u"BatimentoDoCaixa"_s, u"False"_s);
    f.Turno(1, 1, ApoioCaixa::Momento(15, 8));
    f.Livro(1, u"D"_s, u"5"_s, u"2.01"_s);
    Confirmar(f.fCon);
    DialogosRoteiro::Guarda op;
    QVERIFY(f.Controle().FecharCaixa(1, 1, true));
    QCOMPARE(telas->contagens + telas->sangrias, 0);
    QCOMPARE(op->Chamadas().size(), 0);
  }

  // The closing report's printer fails after the withdrawal: the closing is one unit of work, so
  // the withdrawal and the count are undone with it and the shift stays open, its balance whole.
  void impressoraFalha()
  {
    Turno();
    Contar();
    Sangrar();
    // The withdrawal's voucher prints; the printer fails from the closing report on.
    f.Impressora();
    const auto sangria = telas->sangria;
    telas->sangria = [this, sangria](Currency total) {
      const int r = sangria(total);
      f.Impressora(true);
      return r;
    };
    DialogosRoteiro::Guarda op;
    const QString erro = Erro([&] { f.Controle().FecharCaixa(1, 1, true); });
    QVERIFY2(erro.startsWith(u"TControleCaixa.FecharCaixa\r"_s), qPrintable(erro));
    QSqlDatabase outra = AbrirConexao(f.fDb.Parametros());
    QCOMPARE(Linhas(outra, u"SELECT COUNT(*) FROM livro_caixa WHERE codContasCaixa IN ('2.10', '1.20', '2.20')"_s),
             u"0"_s);
    QCOMPARE(Linhas(outra, u"SELECT dtHrSaida IS NULL FROM entrada_operadores"_s), u"1"_s);
    FecharConexao(outra);
  }

  void nfcePendentes()
  {
    Turno();
    for (int i = 0; i < 2; ++i) {
      Executar(f.fCon, u"INSERT INTO movimentacao (idMovimentacao, tpNota, stMov, modoMov, dtEmissao, hrEmissao) "
                       "VALUES ("_s + QString::number(100 + i) + u", 'NFCe', 'M', 'S', '2024-03-15', '12:00:00')"_s);
      f.Conta(u"MOV"_s, 100 + i, u"10"_s, u"01"_s, 1, ApoioCaixa::Momento(15, 12), u"A"_s);
    }
    // Issued, remainder and another box's notes are not pending here.
    Executar(f.fCon, u"INSERT INTO movimentacao (idMovimentacao, tpNota, stMov, modoMov, dtEmissao, hrEmissao) "
                     "VALUES (110, 'NFCe', 'E', 'S', '2024-03-15', '12:00:00')"_s);
    f.Conta(u"MOV"_s, 110, u"10"_s, u"01"_s);
    f.Conta(u"MOV"_s, 100, u"10"_s, u"01"_s, 1, ApoioCaixa::Momento(15, 12), u"A"_s, u"RST:1 Conta"_s);
    f.Conta(u"MOV"_s, 101, u"10"_s, u"01"_s, 2);
    Confirmar(f.fCon);
    DialogosRoteiro::Guarda op;
    QVERIFY(!f.Controle().FecharCaixa(1, 1, true));
    const auto tempo = op->Chamadas(u"MensagemTempo"_s);
    QCOMPARE(tempo.size(), 1);
    QCOMPARE(tempo[0].texto, u"foram detectadas 2 NFCe's em aberto, por favor vá em Estoque >> Saída no Estoque e "
                             "emita manualmente essas NFCe's."_s);
    QCOMPARE(tempo[0].titulo, u"NFCe's Pendentes"_s);
    QCOMPARE(tempo[0].segundos, 5);
  }
};
VZ_TEST(TestFechamentoCaixa)

// The count dialog's rows and stages, without widgets.
class TestBatimentoCaixaModelo : public QObject
{
  Q_OBJECT

private slots:
  void etapas()
  {
    TBatimentoCaixaModelo m(false);
    m.AddLinha(u"01"_s, u"Dinheiro"_s, Vx(u"50"_s));
    m.AddLinha(u"02"_s, u"Cheque"_s, Vx(u"0"_s));
    QVERIFY(!(m.flags(m.index(0, 3)) & Qt::ItemIsEditable));
    QVERIFY(m.SetValorInformado(0, u"50"_s));
    auto r = m.Salvar();
    QCOMPARE(r.fechar, false);
    QCOMPARE(r.linha, 1);
    QCOMPARE(r.coluna, int(TBatimentoCaixaModelo::colValorInformado));
    QCOMPARE(r.avisarMotivo, false);
    QVERIFY(m.SetValorInformado(1, u"0"_s)); // zero is a value
    r = m.Salvar();
    QVERIFY(!r.fechar);
    QVERIFY(m.bConferencia());
    // The amounts are read-only now; no reason is asked where nothing differs.
    QVERIFY(!m.SetValorInformado(0, u"1"_s));
    QCOMPARE(m.batimento(0), int(TBatimentoCaixaModelo::btIgual));
    QCOMPARE(m.batimento(1), int(TBatimentoCaixaModelo::btIgual));
    QVERIFY(m.Salvar().fechar);
  }

  void motivoObrigatorio()
  {
    TBatimentoCaixaModelo m(false);
    m.AddLinha(u"01"_s, u"Dinheiro"_s, Vx(u"50"_s));
    m.AddLinha(u"03"_s, u"Cartão"_s, Vx(u"0"_s));
    m.SetValorInformado(0, u"40"_s);
    m.SetValorInformado(1, u"5"_s);
    QVERIFY(!m.Salvar().fechar);
    QCOMPARE(m.batimento(0), int(TBatimentoCaixaModelo::btFalta));
    QCOMPARE(m.batimento(1), int(TBatimentoCaixaModelo::btSobra));
    QCOMPARE(m.data(m.index(0, 0), Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    m.SetMotivo(0, u"x"_s);
    const auto r = m.Salvar();
    QVERIFY(!r.fechar);
    QCOMPARE(r.linha, 1);
    QCOMPARE(r.coluna, int(TBatimentoCaixaModelo::colMotivo));
    QVERIFY(r.avisarMotivo);
    QVERIFY(!m.SetValorInformado(1, u"abc"_s));
  }
};
VZ_TEST(TestBatimentoCaixaModelo)

#include "tst_FechamentoCaixa.moc"
