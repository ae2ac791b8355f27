// How the counter sale ends, on the test server: finishing (limits, customer fields, the payment
// dialog, what another station sees once it is committed, card payments confirmed), parking,
// cancelling, the web-delivery report, a failure after the commit and a lost connection.
#include "ApoioPagamento.h"
#include "ApoioRecibo.h"
#include "fiscal/sat/ConfigSAT.h"
#include "core/Exceptions.h"
#include "platform/db/Transacao.h"
#include "printing/ApoioImpressoras.h"
#include "printing/MiniImpressora.h"
#include "qmc/web/DeliveryManipulator.h"
#include "qmcweb/ServidorPlataforma.h"
#include "core/LogErro.h"
#include "core/Pastas.h"
#include "foundation/Configuracoes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include "data/qmc/DtoPessoa.h"
#include "sales/FechamentoBalcao.h"
#include "sales/PagamentoBalcao.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QTest>

using namespace vendas;

class TestFechamentoBalcao : public QObject
{
  Q_OBJECT
  ApoioPagamento f;
  DialogosRoteiro *fOp = nullptr;
  std::unique_ptr<TVenda> fVenda;
  std::unique_ptr<TLancamentoBalcao> fLanc;
  std::unique_ptr<TFechamentoBalcao> fFech;
  int fNovas = 0;
  int fDialogos = 0;
  // What the operator does in the payment dialog: the slots' amounts ("slot=texto").
  QStringList fPagamento{u"1=*"_s};

  QString Outra(const QString &sql)
  {
    QSqlDatabase outra = AbrirConexao(f.fDb.Parametros());
    const QString r = Linhas(outra, sql);
    FecharConexao(outra);
    return r;
  }
  void Nova(const QList<std::pair<int, const char *>> &itens, int cliente = 0)
  {
    fVenda = std::make_unique<TVenda>(f.fCon, TModoVenda::VendaBalcao);
    fVenda->NewVenda();
    if (cliente)
      fVenda->SetCliente(cliente);
    fVenda->SetVendedor(11);
    for (const auto &[produto, valor] : itens)
      fVenda->AddItem(ItemVenda(produto, "1", valor));
    fLanc = std::make_unique<TLancamentoBalcao>(f.fCon, fVenda.get(), u"Venda Balcão"_s);
    fFech = std::make_unique<TFechamentoBalcao>(f.fCon, u"Venda Balcão"_s);
    fFech->Venda = fVenda.get();
    fFech->Lancamento = fLanc.get();
    fFech->NovaVenda = [this](bool) {
      ++fNovas;
      fVenda->NewVenda();
    };
    fFech->MostrarPagamento = [this](TPagamentoBalcao &p) {
      ++fDialogos;
      for (const QString &x : fPagamento) {
        const int n = x.section(u'=', 0, 0).toInt();
        const QString t = x.section(u'=', 1);
        if (t != u"*")
          p.ValRec[n - 1] = t;
      }
      return p.Pagar() == TPagamentoBalcao::TResultado::OK;
    };
    fNovas = fDialogos = 0;
  }

  // The station's receipt printer writing into a capture file, printing without asking.
  static QString Impressora(AmbienteImpressoras &a)
  {
    a.Configurar({{u"fabricante"_s, QString::number(impEpsonPOS)}, {u"porta"_s, u"COM9"_s}});
    const QString captura = a.Pasta() + u"captura.bin"_s;
    a.Instalacao("[PortasImpressora]\r\nCOM9=arquivo:" + captura.toUtf8() + "\r\n");
    TConfigIni::GetInstance()->SetIdCaixa(1);
    TConfigIni::GetInstance()->SetImpComprovante(true);
    return captura;
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.PrepararFinalizacao();
  }
  void cleanupTestCase()
  {
    f.DesligarTEF();
    sat::TConfigSATBlo::DeleteInstance();
    f.EncerrarFinalizacao();
  }
  void init()
  {
    f.LimparPagamento();
    fOp = &DialogosRoteiro::Instalar();
    fNovas = fDialogos = 0;
    fPagamento = {u"1=*"_s};
    sat::TConfigSATBlo::GetInstance()->fSat.SetEquipamentoSAT(0);
  }
  void cleanup()
  {
    fFech.reset();
    fLanc.reset();
    fVenda.reset();
    DialogosRoteiro::Desinstalar();
    f.DesligarTEF();
    sat::TConfigSATBlo::GetInstance()->fSat.SetEquipamentoSAT(0);
  }

  // The limits and the customer fields stop finishing before the dialog, with their texts.
  void recusas_data()
  {
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("config"); // "nfce", "sat" or empty
    QTest::addColumn<int>("cliente");
    QTest::addColumn<QStringList>("campos"); // nome, cpf, cidade, bairro
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("NFC-e sem cliente acima de 10 mil")
        << u"10000.01"_s << u"nfce"_s << 0 << QStringList{} << u"Segundo a Nota Técnica  (NT 2013.005, pág 93)  "
                                                              "disponibilizada\rpela  Sefaz,  não é permitido que seja "
                                                              "emitida uma NFC-e com o\rvalor superior a R$10.000,00 "
                                                              "sem que seja informado o Endereço\rdo destinatário."_s;
    QTest::newRow("CF-e de 10 mil")
        << u"10000.00"_s << u"sat"_s << 10 << QStringList{}
        << u"A Secretária  da Fazenda  definiu  que na  emissão de CFe, o\rValor Máximo  permitido  é de  R$ 10.000,00 "
           "(dez mil reais).\rNessa situação,  quando o  Valor da Venda for maior ou igual\ra R$ 10.000,00, a emissão "
           "de CFe está vedada, porém, pode-se\rsubstituir a  emissão de CFe  por  Nota Fiscal, 1 ou 1-A, ou\rNota "
           "Fiscal Eletrônica - NF-e, modelo 55."_s;
    QTest::newRow("acima de 999.999,00") << u"999999.01"_s << QString() << 10 << QStringList{}
                                         << u"O valor da venda não deve ultrapassar 999.999,00"_s;
    QTest::newRow("CPF de 12 dígitos com cliente")
        << u"50"_s << QString() << 10 << QStringList{QString(), u"123456789012"_s} << u"CPF/CNPJ Inválido."_s;
    QTest::newRow("cidade sem bairro") << u"50"_s << QString() << 0
                                       << QStringList{u"JOSE"_s, QString(), u"3550308"_s, QString()}
                                       << u"Informe o bairro."_s;
  }
  void recusas()
  {
    QFETCH(QString, valor);
    QFETCH(QString, config);
    QFETCH(int, cliente);
    QFETCH(QStringList, campos);
    QFETCH(QString, mensagem);
    if (config == u"nfce")
      f.Config(u"NFCe"_s, u"ativado"_s, u"True"_s);
    if (config == u"sat")
      sat::TConfigSATBlo::GetInstance()->fSat.SetEquipamentoSAT(1);
    Confirmar(f.fCon);
    const QByteArray v = valor.toLatin1();
    Nova({{1, v.constData()}}, cliente);
    campos.resize(4);
    fLanc->Cliente.Nome = campos.at(0);
    fLanc->Cliente.CpfCnpj = campos.at(1);
    if (!campos.at(2).isEmpty())
      fVenda->GetDados()->Cliente()->SetCodcidade(campos.at(2));
    fLanc->Cliente.Bairro = campos.at(3);
    QString foco;
    fFech->Foco = [&](const QString &c) { foco = c; };
    fFech->Finalizar();
    QCOMPARE(fOp->Ultima().texto, mensagem);
    QCOMPARE(fOp->Ultima().titulo, u"Venda Balcão"_s);
    QCOMPARE(fDialogos, 0);
    QCOMPARE(fVenda->GetDados()->IdVenda(), int64_t(0));
    if (mensagem == u"Informe o bairro.")
      QCOMPARE(foco, u"EdtBairro"_s);
    QCOMPARE(Outra(u"SELECT COUNT(*) FROM vendas"_s), u"0"_s);
  }

  // A plain counter sale: the dialog, the rows another station sees, the change, a new sale.
  void finalizarNaoFiscal()
  {
    Nova({{1, "30"}, {8, "12.50"}});
    fPagamento = {u"1=50"_s};
    fOp->Responder(IDYES); // "Deseja pagar?"
    fOp->Responder(IDNO);  // receipt not printed
    fFech->Finalizar();
    QCOMPARE(fDialogos, 1);
    QCOMPARE(fNovas, 1);
    QCOMPARE(Outra(u"SELECT status, tipo, vTroco FROM vendas"_s), u"F:NOR:7.5"_s);
    QCOMPARE(Outra(u"SELECT COUNT(*) FROM itens_vendas"_s), u"2"_s);
    QVERIFY(Outra(u"SELECT COUNT(*) FROM contas"_s).toInt() > 0);
    // The sale names the box whose cash book took the payment.
    QCOMPARE(Outra(u"SELECT idCaixa FROM vendas"_s), u"1"_s);
    // The fee and the emission kind go back to the screen's.
    QCOMPARE(fFech->TipoEmissao, TTipoEmissaoDocumento::dNaoFiscal);
    // Nothing left open on the connection.
    QCOMPARE(Linhas(f.fCon, u"SELECT @@in_transaction"_s),
             u"0"_s);
  }

  // A sale setting naming an account the chart lacks: the operator reads which setting and which
  // account, in Portuguese; the server's text goes to the error log only; nothing is written.
  void contaCaixaAusente()
  {
    f.Config(u"InfoGeral"_s, u"codContasCaixaVenda"_s, u"9.01"_s);
    Confirmar(f.fCon);
    auto volta = qScopeGuard([this] {
      f.Config(u"InfoGeral"_s, u"codContasCaixaVenda"_s, u"1.01"_s);
      Confirmar(f.fCon);
    });
    Nova({{1, "30"}});
    fPagamento = {u"1=50"_s};
    fOp->Responder(IDYES); // "Deseja pagar?"
    fFech->Finalizar();
    const QString texto = fOp->Ultima().texto;
    QVERIFY2(texto.contains(u"Manutenção >> Configurações livres >> Vendas >> Conta Caixa padrão: \"9.01\""_s),
             qPrintable(texto));
    QVERIFY2(!texto.contains(u"foreign key"_s, Qt::CaseInsensitive) && !texto.contains(u"QMYSQL"_s), qPrintable(texto));
    QCOMPARE(Outra(u"SELECT COUNT(*) FROM vendas WHERE status = 'F'"_s), u"0"_s);
    QCOMPARE(Outra(u"SELECT COUNT(*) FROM contas"_s), u"0"_s);
    QCOMPARE(Outra(u"SELECT COUNT(*) FROM livro_caixa"_s), u"0"_s);
    QString log;
    for (const QFileInfo &i : QDir(PastaLog()).entryInfoList({u"Erros*"_s}, QDir::Files)) {
      QFile arq(i.filePath());
      if (arq.open(QIODevice::ReadOnly))
        log += QString::fromUtf8(arq.readAll());
    }
    QVERIFY(log.contains(u"FK_contas_contasCaixa"_s));
  }

  // A statement the server refuses half-way through the closing: the operator reads it, and nothing
  // of the sale is stored, not even by the station's next commit.
  void recusaNoMeio()
  {
    QSqlDatabase outra = AbrirConexao(f.fDb.Parametros());
    Executar(outra, u"DROP TRIGGER IF EXISTS tst_recusa_fechamento"_s);
    Executar(outra, u"CREATE TRIGGER tst_recusa_fechamento BEFORE INSERT ON contas FOR EACH ROW "
                    "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'contas recusadas'"_s);
    auto volta = qScopeGuard([&] {
      Executar(outra, u"DROP TRIGGER IF EXISTS tst_recusa_fechamento"_s);
      FecharConexao(outra);
    });
    Nova({{1, "30"}});
    fPagamento = {u"1=50"_s};
    fOp->Responder(IDYES); // "Deseja pagar?"
    fOp->Responder(IDNO);  // receipt not printed
    fFech->Finalizar();
    QVERIFY2(fOp->Ultima().texto.contains(u"contas recusadas"_s), qPrintable(fOp->Ultima().texto));
    QCOMPARE(fNovas, 0);
    {
      TTransacao proxima(f.fCon);
      f.Config(u"InfoGeral"_s, u"habilitarPromissoria"_s, u"False"_s);
      proxima.commit();
    }
    QCOMPARE(Linhas(outra, u"SELECT (SELECT COUNT(*) FROM vendas WHERE status = 'F') + (SELECT COUNT(*) FROM contas) + "
                           "(SELECT COUNT(*) FROM movimentacao) + (SELECT COUNT(*) FROM livro_caixa)"_s),
             u"0"_s);
  }

  // Nothing to pay: F6 and F11 do nothing.
  void totalZero()
  {
    Nova({});
    fFech->Finalizar();
    fFech->Gravar();
    QVERIFY(fOp->Chamadas().isEmpty());
    QCOMPARE(fNovas, 0);
  }

  // The card payments of a committed sale are confirmed even when the receipt is not printed,
  // never undone by the next sale.
  void tefSemImpressao()
  {
    f.LigarTEF();
    Nova({{1, "100"}});
    fPagamento = {u"1=0"_s, u"3=100"_s};
    fFech->PrepararPagamento = [this](TPagamentoBalcao &p) {
      p.DialogoTEF = [this](const TPedidoTEF &pd) { return f.fTef->Transacao(pd, true); };
    };
    fOp->Responder(IDYES);
    fOp->Responder(IDNO); // receipt not printed
    fFech->Finalizar();
    QCOMPARE(Outra(u"SELECT status FROM vendas"_s), u"F"_s);
    QCOMPARE(f.fTef->Registro,
             (QStringList{u"Transacao 100,00"_s, u"Confirmacao 900001"_s, u"FinalizaTransacao desfeitas=0"_s}));
    QCOMPARE(fNovas, 1);
  }

  // A failure after the commit (the card confirmation raising) never leaves the finished sale to
  // be finished again: the message is shown and a new sale starts.
  void falhaAposCommit()
  {
    f.LigarTEF();
    Nova({{1, "100"}});
    fPagamento = {u"1=0"_s, u"3=100"_s};
    fFech->PrepararPagamento = [this](TPagamentoBalcao &p) {
      p.DialogoTEF = [this](const TPedidoTEF &pd) { return f.fTef->Transacao(pd, true); };
    };
    f.fTef->FalharConfirmacao = true;
    fOp->Responder(IDYES);
    fOp->Responder(IDNO);
    fFech->Finalizar();
    QCOMPARE(fOp->Ultima().texto, u"Pin pad desconectado"_s);
    QCOMPARE(fNovas, 1);
    QCOMPARE(Outra(u"SELECT COUNT(*), MIN(status) FROM vendas"_s), u"1:F"_s);
    // F6 on the screen now finds the new, empty sale.
    fFech->Finalizar();
    QCOMPARE(fDialogos, 1);
  }

  // F11: parked as "ESP" with status "A", the typed name kept; F6 later finishes the same sale.
  void gravarEFinalizar()
  {
    Nova({{1, "40"}});
    fLanc->Cliente.Nome = u"CLIENTE BALCAO"_s;
    fLanc->Cliente.CpfCnpj = u"529.982.247-25"_s;
    fOp->Responder(IDYES);
    fFech->Gravar();
    QCOMPARE(fOp->Ultima().texto, u"Deseja gravar a venda?"_s);
    QCOMPARE(Outra(u"SELECT tipo, status, dtVenda FROM vendas"_s), u"ESP:A:2024-05-20"_s);
    QCOMPARE(fNovas, 1);

    // Answering No keeps it on the screen.
    Nova({{1, "10"}});
    fOp->Responder(IDNO);
    fFech->Gravar();
    QCOMPARE(fNovas, 0);
    QCOMPARE(Outra(u"SELECT COUNT(*) FROM vendas"_s), u"1"_s);
  }

  // F8 after the password and the question: the stored sale cancelled and marked for the agent.
  void cancelar()
  {
    f.Config(u"Scanntech"_s, u"Ativado"_s, u"True"_s);
    Confirmar(f.fCon);
    Nova({{1, "40"}});
    fOp->Responder(IDYES);
    fFech->Gravar();
    const QString id = Outra(u"SELECT idVenda FROM vendas"_s);
    QVERIFY(fVenda->SelectVenda(id.toLongLong()));
    EncerrarLeitura(f.fCon);
    fOp->Responder(IDNO);
    fFech->CancelarVendaAtual();
    QCOMPARE(fOp->Ultima().texto, u"Deseja cancelar esta venda?"_s);
    QCOMPARE(Outra(u"SELECT status FROM vendas"_s), u"A"_s);
    fOp->Responder(IDYES);
    fFech->CancelarVendaAtual();
    QCOMPARE(Outra(u"SELECT status, envioScanntech FROM vendas"_s), u"C:P"_s);
    QCOMPARE(fNovas, 2);
  }

  // Partial payment of a table sale: the part paid is posted as the sale's accounts and printed as
  // "PAGAMENTO PARCIAL", the operator continues, the dialog opens for the rest, and closing the
  // sale moves the accounts of the part paid onto its movement.
  void pagamentoParcial()
  {
    AmbienteImpressoras impressoras;
    const QString captura = Impressora(impressoras);
    Nova({{1, "40"}});
    fFech->IdQmc = 5;
    fOp->Responder(IDYES);
    fFech->Gravar();
    const QString id = Outra(u"SELECT idVenda FROM vendas"_s);
    QVERIFY(fVenda->SelectVenda(id.toLongLong()));
    EncerrarLeitura(f.fCon);
    fVenda->SetPagamentoParcial(true);
    QStringList restantes;
    QString contasNoMeio;
    fFech->MostrarPagamento = [&](TPagamentoBalcao &p) {
      ++fDialogos;
      restantes << p.ValRec[0];
      if (fDialogos == 1) {
        p.ValRec[0] = u"30"_s;
        fOp->Responder(IDYES); // "Deseja pagar?"
        fOp->Responder(IDYES); // partial
        fOp->Responder(IDYES); // continue
      } else {
        contasNoMeio = Outra(u"SELECT tpOrigem, idOrigem, valor + 0e0 FROM contas"_s);
        fOp->Responder(IDYES);
      }
      return p.Pagar() == TPagamentoBalcao::TResultado::OK;
    };
    fFech->Finalizar();
    QCOMPARE(fDialogos, 2);
    QCOMPARE(restantes, (QStringList{u"40,00"_s, u"10,00"_s}));
    QCOMPARE(contasNoMeio, u"VEN:"_s + id + u":30"_s);
    QVERIFY(fOp->Textos({u"Mensagem"_s}).contains(u"Deseja continuar o pagamento?"_s));
    QCOMPARE(Outra(u"SELECT status FROM vendas"_s), u"F"_s);
    const QString mov = Outra(u"SELECT idMovimentacao FROM movimentacao"_s);
    QCOMPARE(Outra(u"SELECT tpOrigem, idOrigem, valor + 0e0 FROM contas ORDER BY valor"_s),
             u"MOV:"_s + mov + u":10|MOV:"_s + mov + u":30"_s);
    const QStringList papel = apoiorecibo::Linhas(apoiorecibo::Capturado(captura));
    const qsizetype parcial = papel.indexOf(u"PAGAMENTO PARCIAL"_s);
    QVERIFY2(parcial >= 0, qPrintable(papel.join(u'\n')));
    QVERIFY(papel.indexOf(u"PEDIDO"_s, parcial) > parcial);
    QCOMPARE(fNovas, 2); // parked, then finished
  }

  // Another station removes the part paid while the operator pays the rest: closing the sale
  // refuses with a clear error, nothing is finished and no account is posted twice.
  void pagamentoParcialRemovidoPorOutraEstacao()
  {
    Nova({{1, "40"}});
    fOp->Responder(IDYES);
    fFech->Gravar();
    const QString id = Outra(u"SELECT idVenda FROM vendas"_s);
    QVERIFY(fVenda->SelectVenda(id.toLongLong()));
    EncerrarLeitura(f.fCon);
    fVenda->SetPagamentoParcial(true);
    fFech->MostrarPagamento = [&](TPagamentoBalcao &p) {
      ++fDialogos;
      if (fDialogos == 1) {
        p.ValRec[0] = u"30"_s;
        fOp->Responder(IDYES);
        fOp->Responder(IDYES);
        fOp->Responder(IDNO);  // receipt
        fOp->Responder(IDYES); // continue
      } else {
        QSqlDatabase outra = AbrirConexao(f.fDb.Parametros());
        Executar(outra, u"DELETE FROM contas WHERE tpOrigem = 'VEN'"_s);
        outra.commit();
        FecharConexao(outra);
        fOp->Responder(IDYES);
        fOp->Responder(IDNO);
      }
      return p.Pagar() == TPagamentoBalcao::TResultado::OK;
    };
    QString erro;
    try {
      fFech->Finalizar();
    } catch (const std::exception &e) {
      erro = ExceptionMessage(e);
    }
    if (erro.isEmpty() && !fOp->Chamadas(u"Mensagem"_s).isEmpty())
      erro = fOp->Chamadas(u"Mensagem"_s).last().texto;
    QVERIFY2(erro.contains(u"não encontrado"_s), qPrintable(erro));
    QCOMPARE(fDialogos, 2);
    QVERIFY(Outra(u"SELECT status FROM vendas"_s) != u"F"_s);
    QCOMPARE(Outra(u"SELECT COUNT(*) FROM movimentacao"_s), u"0"_s);
    QCOMPARE(Outra(u"SELECT COUNT(*) FROM contas"_s), u"0"_s);
    QCOMPARE(fNovas, 1); // parked only: the sale stays on the screen
  }

  // A table sale that another station claims, or finishes, while this one takes the payment (this
  // station's claim lost with its session): refused before the commit, nothing written, the
  // finished sale never cancelled.
  void mesaFinalizadaPorOutraEstacao_data()
  {
    QTest::addColumn<bool>("finalizada");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("reservada pela outra") << false << u"A venda %1 está sendo finalizada em outra estação."_s;
    QTest::newRow("finalizada pela outra") << true << u"A venda %1 foi finalizada ou cancelada por outra estação."_s;
  }
  void mesaFinalizadaPorOutraEstacao()
  {
    QFETCH(bool, finalizada);
    QFETCH(QString, mensagem);
    Nova({{1, "40"}});
    fFech->IdQmc = 5;
    fOp->Responder(IDYES);
    fFech->Gravar();
    const QString id = Outra(u"SELECT idVenda FROM vendas"_s);
    QVERIFY(fVenda->SelectVenda(id.toLongLong()));
    EncerrarLeitura(f.fCon);
    QSqlDatabase outra = AbrirConexao(f.fDb.Parametros());
    const auto fechar = qScopeGuard([&] { FecharConexao(outra); });
    fFech->MostrarPagamento = [&](TPagamentoBalcao &p) {
      ++fDialogos;
      const QString nome = Linhas(f.fCon, u"SELECT CONCAT('vzfin', LEFT(MD5(DATABASE()), 8), %1)"_s.arg(id));
      EncerrarLeitura(f.fCon);
      if (finalizada)
        Executar(outra, u"UPDATE vendas SET status = 'F' WHERE idVenda = "_s + id);
      else
        Executar(outra, u"SELECT GET_LOCK('"_s + nome + u"', 0)"_s);
      outra.commit();
      fOp->Responder(IDYES);
      fOp->Responder(IDNO);
      return p.Pagar() == TPagamentoBalcao::TResultado::OK;
    };
    fFech->Finalizar();
    QCOMPARE(fDialogos, 1);
    QCOMPARE(fOp->Chamadas(u"Mensagem"_s).last().texto, mensagem.arg(id));
    QCOMPARE(Outra(u"SELECT status FROM vendas"_s), finalizada ? u"F"_s : u"A"_s);
    QCOMPARE(Outra(u"SELECT COUNT(*) FROM movimentacao"_s), u"0"_s);
    QCOMPARE(Outra(u"SELECT COUNT(*) FROM contas"_s), u"0"_s);

    // Once the other station holds it, F6 stops before the payment dialog.
    fFech->Finalizar();
    QCOMPARE(fDialogos, 1);
    QCOMPARE(fOp->Ultima().texto, mensagem.arg(id));
  }

  // A web order finished: its channel is told the order (its correlation id) was delivered; an
  // error result or a missing manager shows in a "Delivery Web" box and finishing goes on.
  void deliveryWeb_data()
  {
    QTest::addColumn<bool>("gerente");
    QTest::addColumn<int>("status"); // the platform's reply
    QTest::addColumn<bool>("caixa");
    QTest::newRow("entregue") << true << 200 << false;
    QTest::newRow("recusado pela plataforma") << true << 500 << true;
    QTest::newRow("sem gerenciador") << false << 200 << true;
  }
  void deliveryWeb()
  {
    QFETCH(bool, gerente);
    QFETCH(int, status);
    QFETCH(bool, caixa);
    ServidorPlataforma plataforma;
    QVERIFY(plataforma.Iniciar());
    const QString rota = u"PATCH /pdv/orders/pedido-77/statuses/DELIVERED"_s;
    plataforma.Roteiro(rota, status, "{}");
    const QString ini = PastaPrograma() + u"vz-instalacao.ini"_s;
    {
      QFile arq(ini);
      QVERIFY(arq.open(QIODevice::WriteOnly));
      arq.write("[DeliveryWeb]\nUrl2Me=" + plataforma.Endereco(u"/pdv"_s).toUtf8() + "\nTempoLimite=3000\n");
    }
    const auto limpar = qScopeGuard([&] {
      TDeliveryManipulator::DeleteInstance();
      QFile::remove(ini);
      Executar(f.fCon, u"DELETE FROM configuracoes WHERE grupo = 'VRZM'"_s);
      Confirmar(f.fCon);
    });
    SetConfig(u"VRZM"_s, u"Chave2Me"_s, u"chave-2me"_s, f.fCon, true);
    if (gerente)
      QVERIFY(TDeliveryManipulator::GetInstance(&f.fCon));

    Nova({{1, "20"}});
    fVenda->GetDados()->SetTpDeliveryWeb(0);
    fVenda->GetDados()->SetCorrelationId(u"pedido-77"_s);
    fPagamento = {u"1=20"_s};
    fOp->Responder(IDYES);
    fOp->Responder(IDNO);
    fFech->Finalizar();

    QCOMPARE(plataforma.De(rota).size(), gerente ? 1 : 0);
    if (gerente)
      QCOMPARE(plataforma.De(rota).first().cabecalhos.value("authorization"), QByteArray("chave-2me"));
    bool delivery = false;
    for (const auto &c : fOp->Chamadas(u"Mensagem"_s))
      delivery = delivery || (c.titulo == u"Delivery Web" && !c.texto.isEmpty());
    QCOMPARE(delivery, caixa);
    QCOMPARE(Outra(u"SELECT status FROM vendas"_s), u"F"_s);
    QCOMPARE(fNovas, 1);
  }

  // The closing meets a lost connection: a clear error, nothing stored, the sale stays.
  void conexaoPerdida()
  {
    Nova({{1, "20"}});
    fPagamento = {u"1=20"_s};
    fFech->MostrarPagamento = [this](TPagamentoBalcao &p) {
      p.ValRec[0] = u"20"_s;
      const bool ok = p.Pagar() == TPagamentoBalcao::TResultado::OK;
      QSqlQuery q(f.fCon);
      if (q.exec(u"SELECT CONNECTION_ID()"_s) && q.next()) {
        QSqlDatabase outra = AbrirConexao(f.fDb.Parametros());
        Executar(outra, u"KILL "_s + q.value(0).toString());
        FecharConexao(outra);
      }
      return ok;
    };
    fOp->Responder(IDYES);
    fOp->Responder(IDNO);
    bool erro = false;
    try {
      fFech->Finalizar();
    } catch (const std::exception &e) {
      erro = !ExceptionMessage(e).isEmpty();
    }
    const bool mensagem = !fOp->Chamadas(u"Mensagem"_s).isEmpty();
    QVERIFY(erro || mensagem);
    QCOMPARE(fNovas, 0);
    QCOMPARE(Outra(u"SELECT COUNT(*) FROM vendas"_s), u"0"_s);
  }
};

VZ_TEST(TestFechamentoBalcao)
#include "tst_FechamentoBalcao.moc"
