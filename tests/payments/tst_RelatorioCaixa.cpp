#include "ApoioCaixa.h"
#include "printing/EmuladorEscPos.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QDir>
#include <QTest>

namespace {

// The reference texts beside the tests; VZ_GRAVAR_REFERENCIA=1 writes them from the run instead.
// A line of the sales section: code and description, then the amount, over w columns.
QString LinhaVenda(const QString &tipo, const QString &valor, int w = 48)
{
  return tipo.leftJustified(24) + valor.rightJustified(w - 24);
}

QString Referencia(const QString &nome, const QStringList &linhas)
{
  const QString arquivo = qEnvironmentVariable("VZ_SOURCE_DIR") + u"/tests/payments/golden/"_s + nome;
  if (qEnvironmentVariableIntValue("VZ_GRAVAR_REFERENCIA")) {
    QFile f(arquivo);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
      f.write((linhas.join(u'\n') + u'\n').toUtf8());
  }
  return QString::fromUtf8(ApoioCaixa::Ler(arquivo));
}

} // namespace

// The cash report of one shift: its sections in both layouts against reference texts, the
// payment-type match of the two forms, and the printed closing with its fonts and switches.
class TestRelatorioCaixa : public QObject
{
  Q_OBJECT
  ApoioCaixa f;
  qint64 fTurno = 0;

  // One shift of box 1, opened and closed by operator 1, with sales, receipts, a credit
  // settlement, a count difference with a long reason, a supply, a withdrawal, an expense,
  // a transfer, a cancellation and sellers.
  void Semear(bool fechado = true)
  {
    fTurno = f.Turno(1, 1, ApoioCaixa::Momento(15, 8), fechado ? ApoioCaixa::Momento(15, 18) : QDateTime());
    const QString motivo = u"Batimento Caixa: "_s + QString(83, u'M');
    for (const QString &s : {
             u"INSERT INTO pessoas (idPessoa, razaoSocial, nomeFantasia, tpVendedor) VALUES "
             "(10, 'Vendedor Dez', 'Dez', 'S') ON DUPLICATE KEY UPDATE razaoSocial = VALUES(razaoSocial)"_s,
             u"INSERT INTO qmc (idQmc, tipo, codMesaConta) VALUES (12, 0, '12'), (15, 0, '15'), (20, 3, '7')"_s,
             u"INSERT INTO vendas (idVenda, tipo, status, idVendedor, dtVenda, hrVenda, idQmc) VALUES "
             "(500, 'BAL', 'F', NULL, '2024-03-15', '12:00:00', NULL), "
             "(501, 'BAL', 'F', 10, '2024-03-15', '13:00:00', NULL), "
             "(600, 'MES', 'A', NULL, '2024-03-15', '11:00:00', 15), "
             "(601, 'MES', 'F', NULL, '2024-03-15', '10:30:00', 12), "
             "(602, 'DEL', 'A', 10, '2024-03-15', '11:30:00', 20)"_s,
             u"INSERT INTO itens_vendas (idVenda, idItem, idProduto, nome, qtde, valUn, vSubTotal, vTotal, tipo, "
             "cancelado, transferido, idVendaOrigem, idVendedor) VALUES "
             "(600, 1, 1, 'Refrigerante', 2, 4, 8, 8, 'P', 'N', 'N', 601, NULL), "
             "(602, 1, 2, 'Pizza grande', 1, 12, 12, 12, 'P', 'S', 'N', 0, 10), "
             "(501, 1, 3, 'Entrega', 1, 5, 5, 5, 'S', 'N', 'N', 0, 10), "
             "(501, 2, 1, 'Refrigerante', 5, 4, 20, 20, 'P', 'N', 'N', 0, 10)"_s,
             u"INSERT INTO movimentacao (idMovimentacao, idVenda, tpNota, stMov, modoMov, dtEmissao, hrEmissao) VALUES "
             "(100, 500, 'NFCe', 'E', 'S', '2024-03-15', '12:00:00'), "
             "(101, 501, 'NFCe', 'E', 'S', '2024-03-15', '13:00:00')"_s,
         })
      Executar(f.fCon, s);
    f.Conta(u"MOV"_s, 100, u"30"_s, u"01"_s, 1, ApoioCaixa::Momento(15, 12));
    // Paid by card, launched as cash: cash in the report, card in the closing.
    f.Conta(u"MOV"_s, 101, u"25"_s, u"03"_s, 1, ApoioCaixa::Momento(15, 13), u"P"_s, u"Conta"_s, u"01"_s);
    f.Livro(1, u"C"_s, u"30"_s, u"1.01"_s, u"01"_s, ApoioCaixa::Momento(15, 12), u"Venda 500"_s);
    f.Livro(1, u"C"_s, u"25"_s, u"1.01"_s, u"03"_s, ApoioCaixa::Momento(15, 13), u"Venda 501"_s);
    f.Livro(1, u"C"_s, u"15"_s, u"1.01"_s, u"01"_s, ApoioCaixa::Momento(15, 14), u"Baixa [PgCred] 7"_s);
    f.Livro(1, u"C"_s, u"20"_s, u"1.10"_s, u"01"_s, ApoioCaixa::Momento(15, 9), u"Suprimento do caixa - Origem [9]"_s, {}, 2);
    f.Livro(1, u"D"_s, u"10"_s, u"2.10"_s, u"01"_s, ApoioCaixa::Momento(15, 15), u"Sangria do caixa - Destino [9]"_s);
    f.Livro(1, u"D"_s, u"7.5"_s, u"2.01"_s, u"02"_s, ApoioCaixa::Momento(15, 16), u"Compra de gelo"_s);
    f.Livro(1, u"D"_s, u"99"_s, u"2.01"_s, u"01"_s, ApoioCaixa::Momento(15, 16), u"Pagamento C/Saldo 3"_s);
    f.Livro(1, u"D"_s, u"5"_s, u"2.20"_s, u"01"_s, ApoioCaixa::Momento(15, 18), u"Batimento Caixa: "_s + QString(83, u'M'));
    Q_UNUSED(motivo);
    Confirmar(f.fCon);
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Preparar();
    Executar(f.fCon, u"INSERT IGNORE INTO produtos (idProduto, nome, status) VALUES (1, 'Refrigerante', 'A'), "
                     "(2, 'Pizza grande', 'A'), (3, 'Entrega', 'I')"_s);
    Executar(f.fCon, u"REPLACE INTO produtos_estoque (idProduto, estoque) VALUES (1, 48), (2, 3.5), (3, 0)"_s);
    Confirmar(f.fCon);
  }
  void cleanupTestCase() { f.Encerrar(); }
  void init() { f.Limpar(); }

  void referencia_data()
  {
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("arquivo");
    QTest::newRow("48 columns") << int(tiMiniImpressora) << u"relatorio-caixa-48.txt"_s;
    QTest::newRow("70 columns") << int(tiA4) << u"relatorio-caixa-70.txt"_s;
  }
  void referencia()
  {
    QFETCH(int, tipo);
    QFETCH(QString, arquivo);
    Semear();
    const QStringList linhas = f.Relatorio().ImprimirCaixa(int(fTurno), ::TTipoImpressao(tipo));
    QCOMPARE(linhas.join(u'\n') + u'\n', Referencia(arquivo, linhas));
  }

  void aberto()
  {
    Semear(false);
    vz::SetFixedNow(ApoioCaixa::Momento(15, 17));
    const QStringList linhas = f.Relatorio().ImprimirCaixa(int(fTurno), tiMiniImpressora);
    QCOMPARE(linhas.value(1), u"          MOVIMENTAÇÃO DO CAIXA ATUAL"_s);
    QCOMPARE(linhas.mid(3, 3), (QStringList{u"Caixa: 1 - CAIXA 1"_s, u"Data Abertura:   15/03/2024 08:00:00"_s,
                                           u"Operador Abertura:   1 - op1"_s}));
    // Up to now: the count difference at 18:00 is not in yet.
    QVERIFY(!linhas.join(u'\n').contains(u"Diferença"_s));
  }

  void operadoresDiferentes()
  {
    f.Turno(2, 1, ApoioCaixa::Momento(15, 8), ApoioCaixa::Momento(15, 18), 2);
    const QStringList linhas =
        f.Relatorio().ImprimirCaixa(f.Um(u"SELECT MAX(idEntradaOperador) FROM entrada_operadores"_s).toInt(), tiA4);
    QCOMPARE(linhas.mid(5, 3), (QStringList{u"Data Fechamento: 15/03/2024 18:00:00"_s,
                                           u"Operador Abertura:   1 - op1"_s, u"Operador Fechamento: 2 - op2"_s}));
    // Nothing in the shift: the entry sections show title, rule and a zero total.
    const qsizetype i = linhas.indexOf(QString(31, u' ') + u"SANGRIAS"_s);
    QVERIFY2(i > 0, qPrintable(linhas.join(u'\n')));
    QCOMPARE(linhas.value(i + 2), u"Total sangrias:"_s.rightJustified(56) + u"R$ 0,00"_s.rightJustified(14));
  }

  // The printed closing: the last shift of the box, the fonts, the switches of its sections.
  void fechamentoImpresso_data()
  {
    QTest::addColumn<QString>("cancelamentos");
    QTest::addColumn<QString>("estoque");
    QTest::newRow("defaults") << u"True"_s << u"False"_s;
    QTest::newRow("without cancellations, with stock") << u"False"_s << u"True"_s;
  }
  void fechamentoImpresso()
  {
    QFETCH(QString, cancelamentos);
    QFETCH(QString, estoque);
    f.Config(u"VRZM"_s, u"InformarCancelamentos"_s, cancelamentos);
    f.Config(u"VRZM"_s, u"InformarEstoque"_s, estoque);
    Semear();
    const QString recibo = f.Impressora();
    f.Relatorio().ImprimirFechamento(1);
    const TFolhaEmulada folha = TEmuladorEscPos(TFamiliaEscPos::Epson).Decodificar(ApoioCaixa::Ler(recibo));
    const QStringList textos = folha.Textos();
    auto linha = [&](const QString &inicio) -> TLinhaEmulada {
      for (const TLinhaEmulada &l : folha.linhas)
        if (l.texto.trimmed().startsWith(inicio))
          return l;
      return {};
    };
    const TLinhaEmulada titulo = linha(u"FECHAMENTO DO CAIXA"_s);
    QVERIFY2(titulo.negrito && titulo.larguraDupla && titulo.alinhamento == 1, qPrintable(textos.join(u'\n')));
    const TLinhaEmulada secao = linha(u"SUPRIMENTOS"_s);
    QVERIFY(secao.negrito && !secao.larguraDupla && secao.alinhamento == 1);
    QVERIFY(linha(u"TOTAL GERAL:"_s).negrito);
    QVERIFY(linha(u"Dinheiro:"_s).negrito);
    QVERIFY(!linha(u"Total sangrias:"_s).negrito);
    // The closing matches the account's payment type: the card sale is under card.
    QVERIFY2(textos.contains(LinhaVenda(u"03 Cartão"_s, u"25,00"_s)), qPrintable(textos.join(u'\n')));
    QVERIFY(textos.contains(LinhaVenda(u"01 Dinheiro"_s, u"30,00"_s)));
    QCOMPARE(textos.contains(u"TRANSFERENCIAS"_s), cancelamentos == u"True"_s);
    QCOMPARE(textos.contains(u"CANCELAMENTOS"_s), cancelamentos == u"True"_s);
    QCOMPARE(textos.join(u'\n').contains(u"LISTA DE PRODUTOS"_s), estoque == u"True"_s);
    QVERIFY(textos.join(u'\n').contains(u"VALORES POR OPERADOR DO CAIXA"_s));
    QCOMPARE(folha.cortes, 1);
  }

  // The report's own form matches the launch payment type.
  void tipoPgLancamento()
  {
    Semear();
    const QStringList linhas = f.Relatorio().ImprimirCaixa(int(fTurno), tiMiniImpressora);
    QVERIFY(linhas.contains(LinhaVenda(u"01 Dinheiro"_s, u"55,00"_s)));
    QVERIFY(linhas.contains(LinhaVenda(u"03 Cartão"_s, u"0,00"_s)));
  }

  // The report of an open shift built by another station, on its own connection, holds what the
  // first station committed; the expense the first station has posted and not yet committed is in
  // its own report only.
  void relatorioNoutraEstacao()
  {
    fTurno = f.Turno(1, 1, ApoioCaixa::Momento(15, 8));
    f.Livro(1, u"C"_s, u"50"_s, u"1.01"_s);
    f.Livro(1, u"D"_s, u"5"_s, u"2.01"_s, u"01"_s, ApoioCaixa::Momento(15, 9), u"Gás"_s);
    Confirmar(f.fCon);
    const QStringList confirmado = f.Relatorio().ImprimirCaixa(int(fTurno), tiMiniImpressora);
    QVERIFY(confirmado.contains(QString(u"Total despesas:"_s).rightJustified(34) + u"R$ 5,00"_s.rightJustified(14)));

    QVERIFY(f.Lancamentos().LancaDespesa(u"2.01"_s, u"01"_s, Currency::Parse(u"7"_s), u"Gelo"_s, 1, 1, u"op1"_s,
                                         u"Dinheiro"_s));
    QSqlDatabase outra = AbrirConexao(f.fDb.Parametros());
    QStringList daOutra;
    {
      ControleCaixaTeste estacao(outra);
      daOutra = TRelatorioCaixa(estacao).ImprimirCaixa(int(fTurno), tiMiniImpressora);
    }
    FecharConexao(outra);
    const QStringList proprio = f.Relatorio().ImprimirCaixa(int(fTurno), tiMiniImpressora);
    f.fCon.rollback();
    QCOMPARE(daOutra, confirmado);
    QVERIFY(proprio.contains(QString(u"Total despesas:"_s).rightJustified(34) + u"R$ 12,00"_s.rightJustified(14)));
  }

  void semImpressora()
  {
    Semear();
    QFile::remove(f.fHome.path() + u"/recibo.bin"_s);
    f.Relatorio().ImprimirFechamento(1);
    QVERIFY(!QFile::exists(f.fHome.path() + u"/recibo.bin"_s));
  }
};
VZ_TEST(TestRelatorioCaixa)

#include "tst_RelatorioCaixa.moc"
