// POS machines at payment time: the stages of the POS payment data, the one integrated machine
// that needs no input, the reduced brand list, and the machine choice of the integrator requests.
#include "foundation/Configuracoes.h"
#include "core/Dialogos.h"
#include "payments/pos/MaquinetaPOS.h"
#include "payments/pos/screens/UfrmPGPos.h"
#include "payments/pos/screens/UfrmSelecionaMaquinaPOS.h"
#include "platform/db/EventosConexao.h"
#include "support/ApoioDados.h"
#include "support/ApoioSchema.h"
#include "support/DialogosRoteiro.h"
#include "support/TestDb.h"
#include "support/VzTest.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

namespace {

void SalvarPOS(QWidget *w, const QString &nome)
{
  QVERIFY(w->grab().save(QDir(vztest::ArtifactDir()).filePath(nome)));
}

} // namespace

class TestPagamentoPOS : public QObject
{
  Q_OBJECT
  vztest::TestDb fDb;
  std::unique_ptr<DialogosRoteiro::Guarda> fOp;

  void Maquina(const QString &descricao, int tipo)
  {
    Executar(fDb.Conexao(), QStringLiteral("INSERT INTO maquineta_pos (descricao, adquirente, serial, codigoEstabelecimento, "
                                           "ChaveRequisicao, tpMaquineta, idFinanceira) VALUES ('%1', 'REDE X', 'S1', "
                                           "'E1', 'R1', %2, 0)")
                                .arg(descricao)
                                .arg(tipo));
    Confirmar(fDb.Conexao());
  }
  std::unique_ptr<TfrmPGPos> Novo(const QString &uf = QStringLiteral("RN"), bool vfpe = false)
  {
    auto f = std::make_unique<TfrmPGPos>();
    f->Conexao = fDb.Conexao();
    f->UfEmpresa = uf;
    f->fVFPe = vfpe;
    f->fValorOperacao = Currency::Parse(QStringLiteral("42.5"));
    f->fTipoCD = tef::ttDebito;
    return f;
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fDb.Criar();
    SchemaPronto(fDb.Nome());
  }
  void cleanupTestCase() { fDb.Apagar(); }
  void init()
  {
    fOp = std::make_unique<DialogosRoteiro::Guarda>();
    Executar(fDb.Conexao(), QStringLiteral("DELETE FROM maquineta_pos"));
    Executar(fDb.Conexao(), QStringLiteral("DELETE FROM configuracoes WHERE grupo IN ('NFE', 'NFCE')"));
    Confirmar(fDb.Conexao());
  }
  void cleanup() { fOp.reset(); }

  void semMaquina()
  {
    auto f = Novo();
    f->show();
    QCOMPARE(f->EtapaOperacao, TEtapaOperacao::eoMaquina);
    QCOMPARE(f->grdMaquinas->count(), 0);
    QVERIFY(f->windowTitle().startsWith(QStringLiteral("Tipo de Operação - Cartão Débito ")));
    f->BtnOkClick();
    QCOMPARE((*fOp)->Ultima().texto, QStringLiteral("Não há Maquineta POS cadastrada.\rCadastre-a em Financeiro > Base > Maquineta."));
    QVERIFY(f->isVisible());
    QCOMPARE(f->EtapaOperacao, TEtapaOperacao::eoMaquina);
    SalvarPOS(f.get(), QStringLiteral("pos-pgpos-sem-maquina.png"));
  }

  void umaIntegradaFechaSozinha()
  {
    Maquina(QStringLiteral("INTEGRADA"), 1);
    auto f = Novo();
    bool fechou = false;
    QTimer::singleShot(2000, [&] {
      if (f->isVisible())
        f->done(QDialog::Rejected);
    });
    fechou = f->exec() == QDialog::Accepted;
    QVERIFY(fechou);
    QVERIFY(f->fPosIntegrado);
    QVERIFY(f->fIdMaquineta > 0);
    QCOMPARE(f->fBandeira, 0);
    QVERIFY(f->fCodigoAutorizacao.isEmpty());
    QVERIFY(f->fNSU.isEmpty());
    QVERIFY((*fOp)->Chamadas().isEmpty());
  }

  void etapas()
  {
    Maquina(QStringLiteral("BALCAO"), 0);
    Maquina(QStringLiteral("CAIXA 2"), 0);
    auto f = Novo(QStringLiteral("RN"), true);
    f->show();
    QCOMPARE(f->EtapaOperacao, TEtapaOperacao::eoMaquina);
    SalvarPOS(f.get(), QStringLiteral("pos-pgpos-maquina.png"));
    f->grdMaquinas->setCurrentRow(1);
    f->BtnOkClick();
    QCOMPARE(f->EtapaOperacao, TEtapaOperacao::eoBandeira);
    QCOMPARE(f->lbBandeiras->count(), 10);
    SalvarPOS(f.get(), QStringLiteral("pos-pgpos-bandeira.png"));
    f->lbBandeiras->setCurrentRow(5);
    f->BtnOkClick();
    QCOMPARE(f->fBandeira, 6);
    QCOMPARE(f->EtapaOperacao, TEtapaOperacao::eoNSU);
    f->BtnOkClick();
    QCOMPARE((*fOp)->Ultima().texto, QStringLiteral("Informe o Código de Autorização."));
    // Enter in the authorisation code only moves on to the NSU.
    f->edtCodigoAutorizacao->setFocus();
    QTest::keyClicks(f->edtCodigoAutorizacao, QStringLiteral("abc1"));
    QTest::keyClick(f->edtCodigoAutorizacao, Qt::Key_Return);
    QVERIFY(f->isVisible());
    QCOMPARE(f->edtCodigoAutorizacao->text(), QStringLiteral("ABC1"));
    f->BtnOkClick();
    QCOMPARE((*fOp)->Ultima().texto, QStringLiteral("Informe o NSU."));
    f->edtNSU->setText(QStringLiteral("123"));
    SalvarPOS(f.get(), QStringLiteral("pos-pgpos-nsu.png"));
    f->BtnOkClick();
    QCOMPARE(f->result(), int(QDialog::Accepted));
    QCOMPARE(f->fSerial, QStringLiteral("S1"));
    QCOMPARE(f->fCodigoAutorizacao, QStringLiteral("ABC1"));
    QCOMPARE(f->fNSU, QStringLiteral("123"));
    QVERIFY(!f->fPosIntegrado);
  }

  void listaReduzida_data()
  {
    QTest::addColumn<QString>("uf");
    QTest::addColumn<QString>("versao");
    QTest::addColumn<QString>("nfce");
    QTest::addColumn<int>("itens");
    QTest::newRow("CE, versão 0, NFC-e ativa") << "ce" << "0" << "True" << 5;
    QTest::newRow("CE, versão 1") << "CE" << "1" << "True" << 10;
    QTest::newRow("CE, NFC-e desligada") << "CE" << "0" << "False" << 10;
    QTest::newRow("RN") << "RN" << "0" << "True" << 10;
  }
  void listaReduzida()
  {
    QFETCH(QString, uf);
    QFETCH(QString, versao);
    QFETCH(QString, nfce);
    QFETCH(int, itens);
    SetConfig(QStringLiteral("NFe"), QStringLiteral("VersaoNFe"), versao, fDb.Conexao(), false);
    SetConfig(QStringLiteral("NFCe"), QStringLiteral("ativado"), nfce, fDb.Conexao(), true);
    Maquina(QStringLiteral("BALCAO"), 0);
    auto f = Novo(uf);
    f->show();
    QCOMPARE(f->EtapaOperacao, TEtapaOperacao::eoBandeira);
    QCOMPARE(f->lbBandeiras->count(), itens);
    f->lbBandeiras->setCurrentRow(itens - 1);
    QCOMPARE(f->lbBandeiras->currentItem()->text(), QStringLiteral("99-Outros"));
    f->BtnOkClick();
    QCOMPARE(f->result(), int(QDialog::Accepted));
    QCOMPARE(f->fBandeira, 99);
  }

  void cancelarPergunta()
  {
    auto f = Novo();
    f->show();
    (*fOp)->Responder(IDNO);
    QTest::keyClick(f.get(), Qt::Key_Escape);
    QVERIFY(f->isVisible());
    QCOMPARE((*fOp)->Ultima().texto, QStringLiteral("Deseja Cancelar a Operação"));
    (*fOp)->Responder(IDYES);
    QTest::keyClick(f.get(), Qt::Key_Escape);
    QVERIFY(!f->isVisible());
    QCOMPARE(f->result(), int(QDialog::Rejected));
  }

  void escolhaDeMaquina()
  {
    Maquina(QStringLiteral("BALCAO"), 1);
    {
      TfrmSelecionaMaquinaPOS s(nullptr, fDb.Conexao());
      s.Execute();
      QCOMPARE(s.fQtde, 1);
      QVERIFY(s.fidMaquineta > 0);
      QCOMPARE(s.fChaveRequisicao, QStringLiteral("R1"));
      QCOMPARE(s.fAdquirente, QStringLiteral("REDE X"));
    }
    Maquina(QStringLiteral("CAIXA 2"), 0);
    TfrmSelecionaMaquinaPOS s(nullptr, fDb.Conexao());
    s.Execute();
    QCOMPARE(s.fQtde, 2);
    QCOMPARE(s.fidMaquineta, 0);
    s.show();
    SalvarPOS(&s, QStringLiteral("pos-escolha-maquina.png"));
    s.grdMaquinas->selectRow(1);
    s.BtnOkClick();
    QCOMPARE(s.result(), int(QDialog::Accepted));
    QCOMPARE(s.grdMaquinas->item(1, 1)->text(), QStringLiteral("CAIXA 2"));
  }

  void escolhaSemMaquina()
  {
    TfrmSelecionaMaquinaPOS s(nullptr, fDb.Conexao());
    s.Execute();
    s.show();
    s.BtnOkClick();
    QCOMPARE((*fOp)->Ultima().texto, QStringLiteral("Não há Maquineta POS cadastrada.\rCadastre-a em Financeiro > Base > Maquineta."));
    QVERIFY(s.isVisible());
  }
};
VZ_TEST(TestPagamentoPOS)

#include "tst_POS.moc"
