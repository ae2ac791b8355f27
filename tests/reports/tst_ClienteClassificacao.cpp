/*
 * Runs the customers-by-classification screen against a database and checks the result twice: as
 * rows of the screen's dataset and as texts handed to the preview. The fixture is created once for
 * the class, then opened and filled again before each test function or data row. A test opens the
 * screen, sets its filters, clicks print, and reads zqMestre and f.fVis->chamadas. That list grows
 * with each preview, so a test that prints more than once looks at the last entry or compares
 * sizes.
 */
#include "ApoioRelatoriosVendas.h"
#include "reports/sales/screens/UrptClienteClassificacao.h"

#include <QApplication>

using namespace Qt::StringLiterals;

namespace {

// Customers: ANA and MARIA are OURO (2), JOSE is BRONZE (1), CARLOS (monthly) and BIA have no
// classification; LUCIA keeps the books of MARIA and CARLOS and is no customer. Three March birthdays.
QStringList BaseClientes()
{
  // People left in the table stop being customers before the inserts, so the expected lists hold
  // just the five added here. LUCIA goes in ahead of MARIA and CARLOS, whose idContador points to
  // her id 7.
  return ApoioRelatoriosVendas::Limpar() +
         QStringList{u"UPDATE pessoas SET tpCliente = 'N'"_s,
                     u"INSERT INTO classificacao (idClassificacao, descricao) VALUES (1, 'BRONZE'), (2, 'OURO')"_s,
                     u"INSERT INTO pessoas (idPessoa, razaoSocial, tpCliente, tpCredenciada) VALUES (7, 'LUCIA', 'N', 'S')"_s,
                     u"INSERT INTO pessoas (idPessoa, razaoSocial, tpCliente, idClassificacao, dtNascimento, mensalista, idContador, "
                     "logradouro, numero, bairro) VALUES "
                     "(2, 'MARIA', 'S', 2, '1990-03-20', 'N', 7, 'RUA A', '10', 'CENTRO'), "
                     "(3, 'JOSE', 'S', 1, '1985-03-05', 'N', NULL, 'RUA B', '20', 'VILA'), "
                     "(4, 'ANA', 'S', 2, '2000-07-01', 'N', NULL, 'RUA C', '30', 'PRAIA'), "
                     "(5, 'CARLOS', 'S', NULL, '1970-03-12', 'S', 7, 'RUA D', '40', 'PORTO'), "
                     "(6, 'BIA', 'S', NULL, NULL, 'N', NULL, 'RUA E', '50', 'MORRO')"_s};
}

// Joins the customer names in row order, so one comparison checks both content and order. It moves
// the dataset's cursor and leaves it at the end; no rows give an empty string.
QString Nomes(TDataSet &d)
{
  QStringList l;
  for (d.First(); !d.Eof(); d.Next())
    l << d.FieldByName(u"Cliente"_s).AsString();
  return l.join(u'|');
}

} // namespace

// Customers by classification: the order, each filter, the birthday mode, the address line's shade
// and "Limpar".
class TestClienteClassificacao : public QObject
{
  Q_OBJECT
  ApoioRelatoriosVendas f;

  TrptClienteClassificacao *Abrir() { return f.Tela<TrptClienteClassificacao>(u"TrptClienteClassificacao"_s); }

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
    QVERIFY(f.Gravar(BaseClientes()));
  }
  void cleanup() { f.Fechar(); }

  void filtros_data()
  {
    QTest::addColumn<QString>("filtro");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("none: highest classification first, names, unclassified last") << QString() << u"ANA|MARIA|JOSE|BIA|CARLOS"_s;
    // Days 5, 12 and 20 decide the order, not the birth years 1985, 1970 and 1990. ANA is out with
    // July, BIA because she has no birth date.
    QTest::newRow("March birthdays by day") << u"aniversario"_s << u"JOSE|CARLOS|MARIA"_s;
    QTest::newRow("only classified") << u"classificados"_s << u"ANA|MARIA|JOSE"_s;
    QTest::newRow("monthly") << u"mensalistas"_s << u"CARLOS"_s;
    QTest::newRow("accountant") << u"contador"_s << u"MARIA|CARLOS"_s;
  }
  void filtros()
  {
    QFETCH(QString, filtro);
    DialogosRoteiro::Guarda op;
    TrptClienteClassificacao *t = Abrir();
    QCOMPARE(t->cbMesAniversario->currentText(), u"[3] MARÇO"_s);
    QVERIFY(!t->cbMesAniversario->isEnabled());
    // click() emits clicked as a user's click would, while setChecked() on the boxes below emits
    // just toggled. The month box has to become enabled through it.
    if (filtro == u"aniversario") {
      t->cbAniversario->click();
      QVERIFY(t->cbMesAniversario->isEnabled());
    }
    t->cbCliente->setChecked(filtro == u"classificados");
    t->cbMensalistas->setChecked(filtro == u"mensalistas");
    if (filtro == u"contador")
      t->cbContador->SetIndexByCode(u"7"_s, 0);
    QTest::mouseClick(t->BtnPrint, Qt::LeftButton);
    QVERIFY2(f.fVis->chamadas.size() == 1, qPrintable(op->Ultima().texto));
    QTEST(Nomes(t->zqMestre), "esperado");
    const QStringList textos = f.fVis->chamadas.first().textos;
    QVERIFY(textos.contains(u"Quantidade: "_s + QString::number(t->zqMestre.RecordCount())));
    QCOMPARE(textos.contains(u"Dt. Nascimento"_s), filtro == u"aniversario");
    QCOMPARE(textos.contains(u"Contador/Credenciado"_s), filtro != u"aniversario");
    // Outside the birthday mode the accountant's name is counted: 1 + 1 = 2 without a filter, 1 +
    // 0 = 1 for the classified, 0 + 1 = 1 for the monthly customers.
    if (filtro == u"aniversario")
      QVERIFY(textos.contains(u"05/03/1985"_s));
    else
      // The accountant of MARIA and CARLOS, on their lines.
      QCOMPARE(textos.count(u"LUCIA"_s), int(Nomes(t->zqMestre).contains(u"MARIA"_s)) + int(Nomes(t->zqMestre).contains(u"CARLOS"_s)));
  }

  // Each address line under its customer, in the customer's shade.
  void endereco()
  {
    DialogosRoteiro::Guarda op;
    TrptClienteClassificacao *t = Abrir();
    t->cbEndereco->setChecked(true);
    f.GuardarPagina(u"relatorio_clientes_classificacao"_s);
    QTest::mouseClick(t->BtnPrint, Qt::LeftButton);
    QCOMPARE(f.fVis->chamadas.size(), 1);
    const QList<std::pair<QString, QString>> linhas = {{u"ANA"_s, u"RUA C, 30, PRAIA"_s}, {u"MARIA"_s, u"RUA A, 10, CENTRO"_s},
                                                       {u"JOSE"_s, u"RUA B, 20, VILA"_s}};
    // Starts as an invalid colour, so the first customer passes the comparison with its
    // predecessor. After that neighbours must differ, but a shade may come back further down.
    QColor anterior;
    for (const auto &[nome, endereco] : linhas) {
      const QColor cor = ApoioRelatoriosVendas::FundoDe(t->QuickRep, nome);
      QVERIFY(cor.isValid());
      QCOMPARE(ApoioRelatoriosVendas::FundoDe(t->QuickRep, endereco), cor);
      QVERIFY(cor != anterior);
      anterior = cor;
    }
    QCOMPARE(ApoioRelatoriosVendas::FundoDe(t->QuickRep, u"ANA"_s), QColor(Qt::white));
    f.fVis->AoVisualizar = nullptr;
    t->cbEndereco->setChecked(false);
    QTest::mouseClick(t->BtnPrint, Qt::LeftButton);
    QVERIFY(!f.fVis->chamadas.last().textos.contains(u"RUA A, 10, CENTRO"_s));
  }

  // A picked classification narrows the list and locks the classified-only box; "Limpar" frees it,
  // writes "Todas" in the city and drops the accountant.
  void classificacaoELimpar()
  {
    // INSERT IGNORE leaves a city row alone if its key is already there. Of the base customers
    // just JOSE is placed in the city, so it has nobody in common with classification 2.
    QVERIFY(f.Gravar({u"INSERT IGNORE INTO cidades (codCidade, cidade, uf) VALUES (3548500, 'SANTOS', 'SP')"_s,
                      u"UPDATE pessoas SET codCidade = 3548500 WHERE idPessoa = 3"_s}));
    DialogosRoteiro::Guarda op;
    TrptClienteClassificacao *t = Abrir();
    QCOMPARE(t->edtCidade->text(), u"TODOS"_s);
    ApoioRelatoriosVendas::Escolher(t->BitBtn1, u"ID"_s, u"2"_s);
    QCOMPARE(t->edtClassificacao->text(), u"OURO"_s);
    QVERIFY(!t->cbCliente->isEnabled());
    QTest::mouseClick(t->BtnPrint, Qt::LeftButton);
    QCOMPARE(Nomes(t->zqMestre), u"ANA|MARIA"_s);
    f.fTelas.Foto(u"clientes_classificacao_filtro"_s);
    // Gives "Limpar" an accountant to drop; otherwise the check for index 0 below would prove
    // nothing.
    t->cbContador->SetIndexByCode(u"7"_s, 0);
    QTest::mouseClick(t->Button1, Qt::LeftButton);
    QVERIFY(t->cbCliente->isEnabled());
    QCOMPARE(t->edtClassificacao->text(), QString());
    QCOMPARE(t->edtCidade->text(), u"Todas"_s);
    QCOMPARE(t->edtUF->text(), u"****"_s);
    QCOMPARE(t->cbContador->currentIndex(), 0);
    // JOSE is BRONZE, so he is listed here just if the earlier choice of OURO has left the query
    // as well as the edit box.
    ApoioRelatoriosVendas::Escolher(t->BitBtn2, u"Cod. Cidade"_s, u"3548500"_s);
    QCOMPARE(t->edtCidade->text(), u"SANTOS"_s);
    QCOMPARE(t->edtUF->text(), u"SP"_s);
    QTest::mouseClick(t->BtnPrint, Qt::LeftButton);
    QCOMPARE(Nomes(t->zqMestre), u"JOSE"_s);
    // Nobody of that classification lives there: the base's warning.
    ApoioRelatoriosVendas::Escolher(t->BitBtn1, u"ID"_s, u"2"_s);
    // Earlier previews of this test are still in the list, so the refusal shows as an unchanged
    // count, not as an empty list.
    const qsizetype antes = f.fVis->chamadas.size();
    QTest::mouseClick(t->BtnPrint, Qt::LeftButton);
    QCOMPARE(f.fVis->chamadas.size(), antes);
    QCOMPARE(op->Ultima().texto, u"Não existe dados para exibir."_s);
  }

  void conexaoPerdida()
  {
    // A failed QVERIFY2 in this callback returns from the lambda, not from the test function. Just
    // the start of the message is compared, so the text after it may vary.
    f.ConexaoPerdida<TrptClienteClassificacao>([](const DialogosRoteiro::Chamada &c) {
      QVERIFY2(c.texto.startsWith(u"Erro ao Imprimir Relatório Relatório de Clientes por Classificação."_s), qPrintable(c.texto));
    });
  }
};
VZ_TEST(TestClienteClassificacao)

#include "tst_ClienteClassificacao.moc"
