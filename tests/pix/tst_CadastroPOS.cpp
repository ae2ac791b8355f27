// The POS machine register: validation, the fee grid, the machine and its fees committed together,
// and the request key only in "CE".
#include "data/EmpresaAtual.h"
#include "core/Dialogos.h"
#include "foundation/OperadorLogado.h"
#include "payments/pos/screens/UfchMaquinetaPOS.h"
#include "payments/pos/screens/UlstMaquinetaPOS.h"
#include "platform/ui/ControlesEx.h"
#include "support/ApoioDados.h"
#include "support/ApoioTelas.h"
#include "support/DialogosRoteiro.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QTableWidget>
#include <QScopeGuard>
#include <QTest>

using vztest::TestDb;

class TestCadastroPOS : public QObject
{
  Q_OBJECT
  TestDb fDb;
  ApoioTelas fTelas;
  QSqlDatabase fOutra; // a second station
  int fIdFinanceira = 0;

  TlstMaquinetaPOS *AbrirLista()
  {
    auto *l = qobject_cast<TlstMaquinetaPOS *>(fTelas.Mdi().CriaForm<TlstMaquinetaPOS>());
    ApoioTelas::Processar();
    return l;
  }
  TfchMaquinetaPOS *Ficha()
  {
    return qobject_cast<TfchMaquinetaPOS *>(fTelas.Mdi().FindForm(QStringLiteral("TfchMaquinetaPOS")));
  }
  static void Digitar(TDBEditEx *ed, const QString &texto)
  {
    ed->setFocus();
    ed->selectAll();
    QTest::keyClicks(ed, texto);
  }
  TfchMaquinetaPOS *NovaFicha(bool comChave)
  {
    TlstMaquinetaPOS *lista = AbrirLista();
    if (!lista)
      return nullptr;
    lista->BtnAdd->click();
    ApoioTelas::Processar();
    TfchMaquinetaPOS *f = Ficha();
    if (!f)
      return nullptr;
    Digitar(f->edtDescricao, QStringLiteral("balcao"));
    Digitar(f->edtAdquirente, QStringLiteral("rede x"));
    Digitar(f->edtSerial, QStringLiteral("s123"));
    Digitar(f->edtCodigoEstabelecimento, QStringLiteral("e456"));
    if (comChave)
      Digitar(f->edtChaveRequisicao, QStringLiteral("req-1"));
    return f;
  }
  QString Maquinas()
  {
    return Linhas(fOutra, QStringLiteral("SELECT descricao, adquirente, serial, idFinanceira FROM maquineta_pos"));
  }
  QString Taxas()
  {
    return Linhas(fOutra, QStringLiteral("SELECT b.idBandeira, b.debito, b.cred13 FROM bandeiras_taxas b "
                                         "JOIN maquineta_pos m ON m.idMaquinetaPOS = b.idMaquinetaPOS "
                                         "WHERE b.debito <> 0 OR b.cred13 <> 0 ORDER BY b.idBandeira"));
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fTelas.Criar(fDb);
    fOutra = AbrirConexao(fDb.Parametros());
    IdOperadorLogado = QStringLiteral("1");
    Executar(fOutra, QStringLiteral("INSERT INTO pessoas (razaoSocial, tpFinanceira) VALUES ('BANCO FIN', 'S')"));
    fIdFinanceira = Linhas(fOutra, QStringLiteral("SELECT MAX(idPessoa) FROM pessoas")).toInt();
    fOutra.commit();
  }
  void cleanupTestCase()
  {
    fTelas.Destruir();
    FecharConexao(fOutra);
  }
  void init()
  {
    Executar(fOutra, QStringLiteral("DELETE FROM bandeiras_taxas"));
    Executar(fOutra, QStringLiteral("DELETE FROM maquineta_pos"));
    fOutra.commit();
    Empresa().UF = QStringLiteral("RN");
    fTelas.AbrirJanela();
  }
  void cleanup()
  {
    fTelas.FecharJanela();
    fTelas.DM().zqMaquinetaPOS->Close();
    DialogosRoteiro::Desinstalar();
  }

  void semFinanceiraNaoSalva()
  {
    DialogosRoteiro::Guarda op;
    TfchMaquinetaPOS *f = NovaFicha(false);
    QVERIFY(f);
    QCOMPARE(f->edtFinanceira->text(), QStringLiteral("[0] Sem Financeira"));
    f->BtnOk->click();
    ApoioTelas::Processar();
    QCOMPARE(op->Ultima().texto, QStringLiteral("Informe a Financeira."));
    QVERIFY(Ficha());
    QCOMPARE(Maquinas(), QString());
  }

  // With nobody registered as a financing party the lookup list is empty: the message says where
  // one is registered; once one is, the message asks for it alone.
  void semFinanceiraCadastradaDizOnde()
  {
    Executar(fOutra, QStringLiteral("UPDATE pessoas SET tpFinanceira = 'N'"));
    fOutra.commit();
    const auto restaurar = qScopeGuard([this] {
      Executar(fOutra, QStringLiteral("UPDATE pessoas SET tpFinanceira = 'S' WHERE idPessoa = %1").arg(fIdFinanceira));
      fOutra.commit();
    });
    DialogosRoteiro::Guarda op;
    TfchMaquinetaPOS *f = NovaFicha(false);
    QVERIFY(f);
    f->BtnOk->click();
    ApoioTelas::Processar();
    QCOMPARE(op->Ultima().texto, QStringLiteral("Informe a Financeira.\rNão há Financeira cadastrada: cadastre-a em "
                                                "Cadastro > Pessoas, marcando \"Financeira\"."));
    Executar(fOutra, QStringLiteral("UPDATE pessoas SET tpFinanceira = 'S' WHERE idPessoa = %1").arg(fIdFinanceira));
    fOutra.commit();
    f->BtnOk->click();
    ApoioTelas::Processar();
    QCOMPARE(op->Ultima().texto, QStringLiteral("Informe a Financeira."));
    QCOMPARE(Maquinas(), QString());
  }

  void salvaMaquinaComTaxas()
  {
    DialogosRoteiro::Guarda op;
    TfchMaquinetaPOS *f = NovaFicha(false);
    QVERIFY(f);
    QCOMPARE(f->grdTaxas->rowCount(), 10);
    QCOMPARE(f->grdTaxas->horizontalHeaderItem(1)->text(), QStringLiteral("Débito"));
    QCOMPARE(f->grdTaxas->horizontalHeaderItem(15)->text(), QStringLiteral("+ de 12 Par"));
    QCOMPARE(f->grdTaxas->item(0, 1)->text(), QStringLiteral("0,00"));
    f->edtFinanceira->setText(QStringLiteral("[%1] BANCO FIN").arg(fIdFinanceira));
    f->grdTaxas->item(0, 1)->setText(QStringLiteral("1,50"));
    f->grdTaxas->item(9, 15)->setText(QStringLiteral("4,99"));
    fTelas.Foto(QStringLiteral("pos-ficha-maquineta"));
    op->Responder(IDNO); // "Deseja inserir outro registro?"
    f->BtnOk->click();
    ApoioTelas::Processar();
    QVERIFY(!Ficha());
    QCOMPARE(Maquinas(), QStringLiteral("BALCAO:REDE X:S123:%1").arg(fIdFinanceira));
    QCOMPARE(Taxas(), QStringLiteral("1:1.5:0|99:0:4.99"));
    fTelas.Foto(QStringLiteral("pos-lista-maquinetas"));
  }

  void taxaRecusadaNadaConfirmado()
  {
    DialogosRoteiro::Guarda op;
    TfchMaquinetaPOS *f = NovaFicha(false);
    QVERIFY(f);
    f->edtFinanceira->setText(QStringLiteral("[%1] BANCO FIN").arg(fIdFinanceira));
    // The server refuses the third fee row (a trigger of the test's own).
    Executar(fOutra, QStringLiteral("CREATE TRIGGER tst_taxa_recusada BEFORE INSERT ON bandeiras_taxas FOR EACH ROW "
                                    "BEGIN IF NEW.debito = 7.77 THEN SIGNAL SQLSTATE '45000' "
                                    "SET MESSAGE_TEXT = 'taxa recusada'; END IF; END"));
    f->grdTaxas->item(2, 1)->setText(QStringLiteral("7,77"));
    f->BtnOk->click();
    ApoioTelas::Processar();
    QVERIFY(Ficha());
    QCOMPARE(op->Chamadas(QStringLiteral("Mensagem")).size(), 1);
    QCOMPARE(Maquinas(), QString());
    QCOMPARE(Linhas(fOutra, QStringLiteral("SELECT COUNT(*) FROM bandeiras_taxas")), QStringLiteral("0"));
    QVERIFY(op->Chamadas(QStringLiteral("Mensagem")).first().texto.contains(QStringLiteral("taxa recusada")));
    // What was typed is still there for another try.
    QCOMPARE(f->edtDescricao->text(), QStringLiteral("BALCAO"));
    Executar(fOutra, QStringLiteral("DROP TRIGGER tst_taxa_recusada"));
    f->grdTaxas->item(2, 1)->setText(QStringLiteral("7,78"));
    op->Responder(IDNO);
    f->BtnOk->click();
    ApoioTelas::Processar();
    QVERIFY2(!Ficha(), qPrintable(op->Textos({QStringLiteral("Mensagem")}).join(u'|')));
    QCOMPARE(Maquinas(), QStringLiteral("BALCAO:REDE X:S123:%1").arg(fIdFinanceira));
    QCOMPARE(Taxas(), QStringLiteral("3:7.78:0"));
  }

  void chaveSoNoCeara_data()
  {
    QTest::addColumn<QString>("uf");
    QTest::addColumn<bool>("visivel");
    QTest::newRow("CE") << "CE" << true;
    QTest::newRow("RN") << "RN" << false;
  }
  void chaveSoNoCeara()
  {
    QFETCH(QString, uf);
    QFETCH(bool, visivel);
    DialogosRoteiro::Guarda op;
    Empresa().UF = uf;
    TfchMaquinetaPOS *f = NovaFicha(false);
    QVERIFY(f);
    QCOMPARE(f->edtChaveRequisicao->isVisible(), visivel);
    QCOMPARE(f->rgTipo->isVisible(), visivel);
    f->edtFinanceira->setText(QStringLiteral("[%1] BANCO FIN").arg(fIdFinanceira));
    op->Responder(IDNO);
    f->BtnOk->click();
    ApoioTelas::Processar();
    if (visivel)
    {
      QCOMPARE(op->Chamadas(QStringLiteral("Mensagem")).first().texto, QStringLiteral("Informe a Chave Requisição."));
      QCOMPARE(Maquinas(), QString());
    }
    else
      QCOMPARE(Maquinas(), QStringLiteral("BALCAO:REDE X:S123:%1").arg(fIdFinanceira));
  }
};
VZ_TEST(TestCadastroPOS)

#include "tst_CadastroPOS.moc"
