#include "ApoioRelatoriosVendasFinancas.h"
#include "reports/screens/UrptContraCheque.h"

using namespace Qt::StringLiterals;

namespace {

// Employees ANA (5, twelve payable accounts due in November 2025) and CARLOS (7, none, only a
// remainder account, one without history and one of December); a customer who gets no receipt.
QStringList BaseContraCheque()
{
  QStringList s = relvf::Limpar();
  s << u"UPDATE pessoas SET tpFuncionario = 'N' WHERE idPessoa = 1"_s;
  s << u"INSERT INTO pessoas (idPessoa, razaoSocial, tpCliente, tpFuncionario, dtAdmissao, profissao) VALUES "
       "(5, 'ANA', 'N', 'S', '2020-01-02', 'CAIXA'), (7, 'CARLOS', 'N', 'S', '2021-05-03', 'GARCOM'), (8, 'CLIENTE', 'S', 'N', NULL, NULL)"_s;
  QStringList contas;
  for (int i = 1; i <= 12; ++i)
    contas << u"(%1, 5, 'D', 'A', 100, %2, '2025-11-%3', 'LINHA %1', '01')"_s.arg(i).arg(i == 1 ? 10 : 0).arg(i + 10);
  contas << u"(20, 7, 'D', 'A', 50, 0, '2025-11-05', 'RST: CONTA 3', '01')"_s << u"(21, 7, 'D', 'A', 60, 0, '2025-11-05', NULL, '01')"_s
         << u"(22, 7, 'D', 'A', 70, 0, '2025-12-05', 'DEZEMBRO', '01')"_s << u"(23, 8, 'D', 'A', 80, 0, '2025-11-05', 'CLIENTE', '01')"_s;
  s << u"INSERT INTO contas (idConta, idPessoa, tipo, status, valor, valDesconto, dtVencimento, historico, codTipoPg) VALUES "_s + contas.join(u", "_s);
  return s;
}

} // namespace

// The payslip: the months offered, at least ten lines a receipt, remainder and history-less
// accounts left out, every employee or the one chosen, the totals and the company's address.
class TestContraCheque : public QObject
{
  Q_OBJECT
  ApoioRelatoriosVendas f;

  TrptContraCheque *Abrir() { return f.Tela<TrptContraCheque>(u"TrptContraCheque"_s); }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Criar();
  }
  void cleanupTestCase() { f.Destruir(); }
  void init()
  {
    f.Abrir();
    QVERIFY(f.Gravar(BaseContraCheque()));
  }
  void cleanup()
  {
    f.Fechar();
    SetEmpresaRelatorios(TEmpresa());
  }

  void recibos()
  {
    TEmpresa e;
    e.RazaoSocial = u"VORDA LTDA"_s;
    e.CNPJ = u"12345678000199"_s;
    e.IE = u"0601234"_s;
    e.Logradouro = u"AVENIDA DOS PESCADORES DO NORTE"_s;
    e.Numero = u"150"_s;
    e.Bairro = u"CENTRO HISTORICO DA CIDADE"_s;
    e.CEP = u"60000000"_s;
    SetEmpresaRelatorios(e);
    DialogosRoteiro::Guarda op;
    TrptContraCheque *t = Abrir();
    QVERIFY(t);
    QCOMPARE(t->cbReferente->count(), 12);
    QCOMPARE(t->cbReferente->itemText(0), u"09/2025"_s);
    QCOMPARE(t->cbReferente->itemText(11), u"08/2026"_s);
    QCOMPARE(t->cbReferente->currentText(), u"11/2025"_s);
    QCOMPARE(t->edtPessoas->text(), u"TODOS"_s);
    f.fTelas.Foto(u"contra_cheque_filtro"_s);
    const QStringList textos = relvf::Imprimir(f, t->BtnPrint, u"relatorio_contra_cheque"_s);
    QVERIFY2(!textos.isEmpty(), qPrintable(op->Chamadas().isEmpty() ? QString() : op->Ultima().texto));
    // Both employees, in the server's order; the customer gets none.
    QCOMPARE(textos.filter(u"Recibo de Pagamento de Salário"_s).size(), 2);
    QVERIFY(textos.contains(u"0000000005"_s));
    QVERIFY(textos.contains(u"0000000007"_s));
    QVERIFY(!textos.contains(u"CLIENTE"_s));
    // ANA: twelve lines, no empty one.
    QVERIFY(textos.contains(u"LINHA 12"_s));
    QCOMPARE(textos.count(u"Vencimentos"_s), 12);
    TDataSet &l = t->cdsReceitasDespesas;
    QCOMPARE(l.RecordCount(), 22);
    int anaLinhas = 0, carlosVazias = 0;
    for (l.First(); !l.Eof(); l.Next()) {
      if (l.FieldByName(u"idPessoa"_s).AsInteger() == 5)
        ++anaLinhas;
      else if (l.FieldByName(u"descricao"_s).AsString().isEmpty())
        ++carlosVazias;
    }
    QCOMPARE(anaLinhas, 12);
    QCOMPARE(carlosVazias, 10);
    QVERIFY(!textos.contains(u"RST: CONTA 3"_s));
    QVERIFY(!textos.contains(u"DEZEMBRO"_s));
    QCOMPARE(relvf::TodosApos(textos, u"Total Vencimentos:"_s), (QStringList{u"R$ 1.200,00"_s, u"R$ 0,00"_s}));
    QCOMPARE(relvf::TodosApos(textos, u"Total Descontos:"_s), (QStringList{u"R$ 10,00"_s, u"R$ 0,00"_s}));
    QCOMPARE(relvf::TodosApos(textos, u"Valor Líquido"_s), (QStringList{u"R$ 1.190,00"_s, u"R$ 0,00"_s}));
    QCOMPARE(relvf::Apos(textos, u"Endereço:"_s), u"AVENIDA DOS PESCADORES DO, 150, CENTRO HISTORICO DA , 60000000"_s);
    QCOMPARE(relvf::Apos(textos, u"Empresa:"_s), u"VORDA LTDA"_s);
    QCOMPARE(relvf::Apos(textos, u"Mês Referência: "_s), u"11/2025"_s);
    QVERIFY(textos.contains(u"DECLARO DE TER RECEBIDO A IMPORTÂNCIA LÍQUIDA DESCRIMINADA NESTE RECEBIDO"_s));
  }

  // One employee chosen: only his receipt.
  void umFuncionario()
  {
    DialogosRoteiro::Guarda op;
    TrptContraCheque *t = Abrir();
    const QStringList ofertas = ApoioRelatoriosVendas::Escolher(t->BitBtn1, u"ID"_s, u"7"_s);
    QCOMPARE(ofertas, (QStringList{u"5"_s, u"7"_s}));
    QCOMPARE(t->idPessoa, 7);
    QCOMPARE(t->edtPessoas->text(), u"CARLOS"_s);
    const QStringList textos = relvf::Imprimir(f, t->BtnPrint);
    QCOMPARE(textos.filter(u"Recibo de Pagamento de Salário"_s).size(), 1);
    QVERIFY(textos.contains(u"CARLOS"_s));
    QVERIFY(!textos.contains(u"ANA"_s));
  }

  void endereco_data()
  {
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("linha");
    QTest::newRow("with number") << u"7"_s << u"RUA B, 7, CENTRO, 60000000"_s;
    QTest::newRow("without number") << QString() << u"RUA B, CENTRO, 60000000"_s;
  }
  void endereco()
  {
    QFETCH(QString, numero);
    TEmpresa e;
    e.Logradouro = u"RUA B"_s;
    e.Numero = numero;
    e.Bairro = u"CENTRO"_s;
    e.CEP = u"60000000"_s;
    QTEST(TrptContraCheque::Endereco(e), "linha");
  }

  // No employee at all: the base's message, no preview.
  void semFuncionarios()
  {
    QVERIFY(f.Gravar({u"DELETE FROM contas"_s, u"UPDATE pessoas SET tpFuncionario = 'N'"_s}));
    DialogosRoteiro::Guarda op;
    TrptContraCheque *t = Abrir();
    QTest::mouseClick(t->BtnPrint, Qt::LeftButton);
    QCOMPARE(op->Ultima().texto, u"Não existe dados para exibir."_s);
    QVERIFY(f.fVis->chamadas.isEmpty());
  }

  void conexaoPerdida()
  {
    f.ConexaoPerdida<TrptContraCheque>([](const DialogosRoteiro::Chamada &c) { QVERIFY(!c.texto.isEmpty()); });
  }
};
VZ_TEST(TestContraCheque)

#include "tst_ContraCheque.moc"
