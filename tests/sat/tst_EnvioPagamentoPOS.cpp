// The POS payment request through the fiscal integrator, against the folder peer that plays the
// validator: the TEF and POS sending data, the poll until the machine reports the card, the typed
// modes and the cancel.
#include "fiscal/sat/ConfigSAT.h"
#include "foundation/ConfigIni.h"
#include "foundation/ConfigSecoes.h"
#include "foundation/Configuracoes.h"
#include "core/Dialogos.h"
#include "payments/pos/screens/UfrmEnviarPagamento.h"
#include "platform/db/EventosConexao.h"
#include "data/DtoFormaPgto.h"
#include "sat/ApoioBancoSAT.h"
#include "sat/ApoioSAT.h"
#include "sat/PeerIntegrador.h"
#include "support/ApoioDados.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace sat;

class TestEnvioPagamentoPOS : public QObject
{
  Q_OBJECT
  ApoioSAT fApoio;
  ApoioBancoSAT fBanco;
  TSat *fSat = nullptr;
  std::unique_ptr<DialogosRoteiro::Guarda> fOp;
  int fConsultas = 0;
  QString fMensagemEnvio = QStringLiteral("Pagamento enviado com sucesso");

  static QSqlDatabase &Db() { return TConnectionFactory::GetInstance(); }

  void Maquina(const QString &descricao, int tipo, const QString &chave = QStringLiteral("REQ-1"))
  {
    Executar(Db(), QStringLiteral("INSERT INTO maquineta_pos (descricao, adquirente, serial, codigoEstabelecimento, "
                                  "ChaveRequisicao, tpMaquineta, idFinanceira) VALUES ('%1', 'REDE X', 'POS-9', "
                                  "'EST-3', '%2', %3, 0)")
                           .arg(descricao, chave)
                           .arg(tipo));
    Confirmar(Db());
  }

  // The validator: the payment is announced with id 4521; the card is reported at the third poll.
  RespostaPeer Responder(const PedidoIntegrador &p)
  {
    RespostaPeer r;
    if (p.Metodo == QLatin1String("EnviarPagamento"))
    {
      r.Campos[QStringLiteral("IDPagamento")] = QStringLiteral("4521");
      r.Campos[QStringLiteral("Mensagem")] = fMensagemEnvio;
      return r;
    }
    if (++fConsultas < 3)
    {
      r.Codigo = QStringLiteral("ER");
      r.Campos[QStringLiteral("CodigoAutorizacao")] = QStringLiteral("queue item not found");
      return r;
    }
    r.Campos[QStringLiteral("CodigoAutorizacao")] = QStringLiteral("AUT777");
    r.Campos[QStringLiteral("CodigoPagamento")] = QStringLiteral("000123");
    r.Campos[QStringLiteral("Tipo")] = QStringLiteral("05");
    r.Campos[QStringLiteral("Parcelas")] = QStringLiteral("2");
    r.Campos[QStringLiteral("InstituicaoFinanceira")] = QStringLiteral("REDE X");
    r.Campos[QStringLiteral("UltimosQuatroDigitos")] = QStringLiteral("4321");
    r.Campos[QStringLiteral("ValorPagamento")] = QStringLiteral("30.25");
    return r;
  }

  // Runs the dialog; durante runs once pronto holds (after 10 s at the latest, then the window
  // is closed if durante left it open).
  int Rodar(vendas::TFormaPgtoDto &linha, TTipoEnvio modo, const std::function<bool(TfrmEnviarPagamento &)> &pronto,
            const std::function<void(TfrmEnviarPagamento &)> &durante, const QString &png = {})
  {
    TfrmEnviarPagamento dlg(fSat, nullptr, Db());
    dlg.fFormaPgto = &linha;
    dlg.fTipoEnvio = modo;
    dlg.TimerRetornoPagamento->setInterval(5);
    QTimer vigia;
    int esperas = 0;
    vigia.setInterval(20);
    QObject::connect(&vigia, &QTimer::timeout, [&] {
      if (!dlg.isVisible())
        return;
      if (!pronto(dlg) && ++esperas < 500)
        return;
      vigia.stop();
      if (!png.isEmpty())
        dlg.grab().save(QDir(vztest::ArtifactDir()).filePath(png));
      durante(dlg);
      if (esperas >= 500 && dlg.isVisible())
        dlg.done(QDialog::Rejected);
    });
    vigia.start();
    return dlg.exec();
  }
  static bool OkAtivo(TfrmEnviarPagamento &d) { return d.BtnOk->isEnabled(); }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fApoio.Preparar(QStringLiteral("[TEF]\nAtivarTEF=0\n"));
    fBanco.Abrir();
  }
  void cleanupTestCase()
  {
    fBanco.Fechar();
    fApoio.Encerrar();
  }
  void init()
  {
    fOp = std::make_unique<DialogosRoteiro::Guarda>();
    Executar(Db(), QStringLiteral("DELETE FROM maquineta_pos"));
    Executar(Db(), QStringLiteral("DELETE FROM configuracoes WHERE grupo = 'TEF'"));
    Confirmar(Db());
    TConfigSATBlo::GetInstance()->fSat.SetChaveAcessoValidador(QStringLiteral("chave-validador"));
    TConfigIni::GetInstance()->TEF()->SetAtivarTEF(false);
    fSat = fApoio.DriverBiblioteca();
    fSat->TimeOutIntegradorMs = 2000;
    fConsultas = 0;
    fMensagemEnvio = QStringLiteral("Pagamento enviado com sucesso");
  }
  void cleanup()
  {
    fOp.reset();
    TSat::DeleteInstance();
  }

  void tefSemMaquineta()
  {
    TConfigIni::GetInstance()->TEF()->SetAtivarTEF(true);
    SetConfig(QStringLiteral("TEF"), QStringLiteral("ChaveRequisicao"), QStringLiteral("REQ-TEF"), Db(), true);
    PeerIntegrador peer(fApoio.Config().DirInput, fApoio.Config().DirOutput,
                        [this](const PedidoIntegrador &p) { return Responder(p); });
    vendas::TFormaPgtoDto linha;
    linha.SetValor(Currency::Parse(QStringLiteral("30.25")));
    (*fOp)->Responder(IDOK);
    (*fOp)->Responder(IDYES);
    Rodar(linha, TTipoEnvio::tePOSIntegrado, [this](TfrmEnviarPagamento &) { return !(*fOp)->Chamadas().isEmpty(); },
          [](TfrmEnviarPagamento &d) {
      QVERIFY(!d.BtnOk->isEnabled());
      d.BtnCancelarClick();
    });
    QCOMPARE((*fOp)->Chamadas(QStringLiteral("Mensagem")).first().texto,
             QStringLiteral("Informe a ID da maquineta TEF em: Manutenção > Configurações > TEF"));
    QVERIFY(peer.Pedidos.isEmpty());
  }

  void integradoAteOCartao()
  {
    Maquina(QStringLiteral("BALCAO"), 1);
    PeerIntegrador peer(fApoio.Config().DirInput, fApoio.Config().DirOutput,
                        [this](const PedidoIntegrador &p) { return Responder(p); });
    vendas::TFormaPgtoDto linha;
    linha.SetValor(Currency::Parse(QStringLiteral("30.25")));
    const int r = Rodar(
        linha, TTipoEnvio::tePOSIntegrado, OkAtivo,
        [](TfrmEnviarPagamento &d) {
          QCOMPARE(d.cbTipo->currentText(), QStringLiteral("[05] DINERS CLUB"));
          QCOMPARE(d.EditIdPagamento->text(), QStringLiteral("4521"));
          QTest::keyClick(&d, Qt::Key_Return);
        },
        QStringLiteral("pos-enviar-pagamento-integrado.png"));
    QCOMPARE(r, int(QDialog::Accepted));
    QCOMPARE(fConsultas, 3);
    QCOMPARE(linha.IdBandeira(), 5);
    QCOMPARE(linha.IdPagamento(), QStringLiteral("4521"));
    QCOMPARE(linha.NumeroAutorizacaoRede(), QStringLiteral("AUT777"));
    QCOMPARE(linha.NumeroControle(), QStringLiteral("000123"));
    QCOMPARE(linha.QtdeParcelas(), 2);
    QVERIFY(linha.IdMaquineta() > 0);
    const PedidoIntegrador &envio = peer.Pedidos.first();
    QCOMPARE(envio.Metodo, QStringLiteral("EnviarPagamento"));
    QCOMPARE(envio.Parametros.value(QStringLiteral("ChaveRequisicao")), QStringLiteral("REQ-1"));
    QCOMPARE(envio.Parametros.value(QStringLiteral("SerialPOS")), QStringLiteral("POS-9"));
  }

  void semIdEmContingencia()
  {
    Maquina(QStringLiteral("BALCAO"), 0);
    fMensagemEnvio = QStringLiteral("Pagamento recebido");
    PeerIntegrador peer(fApoio.Config().DirInput, fApoio.Config().DirOutput,
                        [this](const PedidoIntegrador &p) { return Responder(p); });
    vendas::TFormaPgtoDto linha;
    linha.SetValor(Currency::Parse(QStringLiteral("30.25")));
    (*fOp)->Responder(IDOK);
    (*fOp)->Responder(IDYES);
    Rodar(linha, TTipoEnvio::teManualContigencia, OkAtivo, [](TfrmEnviarPagamento &d) {
      QVERIFY(d.EditIdPagamento->text().isEmpty());
      QVERIFY(d.BtnOk->isEnabled());
      d.BtnOkClick();
      QVERIFY(d.isVisible());
      d.BtnCancelarClick();
    });
    QCOMPARE((*fOp)->Chamadas(QStringLiteral("Mensagem")).first().texto,
             QStringLiteral("Id de Pagamento não recuperado, reinicie a operação."));
    QVERIFY(linha.IdPagamento().isEmpty());
  }

  void digitadoCompletaCampos()
  {
    Maquina(QStringLiteral("BALCAO"), 0);
    PeerIntegrador peer(fApoio.Config().DirInput, fApoio.Config().DirOutput,
                        [this](const PedidoIntegrador &p) { return Responder(p); });
    vendas::TFormaPgtoDto linha;
    linha.SetValor(Currency::Parse(QStringLiteral("30.25")));
    const int r = Rodar(linha, TTipoEnvio::teManualContigencia, OkAtivo, [](TfrmEnviarPagamento &d) {
      QCOMPARE(d.edtInstituicaoFinanceira->text(), QStringLiteral("REDE X"));
      d.edtCodigoAutorizacao->setText(QStringLiteral("AUT1"));
      d.edtCodigoPagamento->setText(QStringLiteral("123"));
      d.cbTipo->setCurrentIndex(1);
      d.BtnOkClick();
    });
    QCOMPARE(r, int(QDialog::Accepted));
    QCOMPARE(linha.NumeroControle(), QStringLiteral("000123"));
    QCOMPARE(linha.DataExpiracao(), QStringLiteral("00/00"));
    QCOMPARE(linha.BinCartao(), QStringLiteral("000000"));
    QCOMPARE(linha.DonoCartao(), QStringLiteral("Indefinida"));
    QCOMPARE(linha.UltimosQuatroDigitos(), QStringLiteral("0000"));
    QCOMPARE(linha.IdBandeira(), 2);
    QCOMPARE(linha.IdPagamento(), QStringLiteral("4521"));
  }

  void cancelarEsvaziaId()
  {
    Maquina(QStringLiteral("BALCAO"), 0);
    PeerIntegrador peer(fApoio.Config().DirInput, fApoio.Config().DirOutput,
                        [this](const PedidoIntegrador &p) { return Responder(p); });
    vendas::TFormaPgtoDto linha;
    linha.SetValor(Currency::Parse(QStringLiteral("30.25")));
    (*fOp)->Responder(IDNO);
    (*fOp)->Responder(IDYES);
    const int r = Rodar(linha, TTipoEnvio::tePOSManual, OkAtivo, [&linha](TfrmEnviarPagamento &d) {
      QCOMPARE(linha.IdPagamento(), QStringLiteral("4521"));
      d.BtnCancelarClick(); // No: stays open
      QVERIFY(d.isVisible());
      d.BtnCancelarClick();
    });
    QCOMPARE(r, int(QDialog::Rejected));
    QVERIFY(linha.IdPagamento().isEmpty());
  }
};
VZ_TEST(TestEnvioPagamentoPOS)

#include "tst_EnvioPagamentoPOS.moc"
