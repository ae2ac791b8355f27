#include "ApoioTrocaArquivos.h"
#include "fiscal/nfe/screens/UfrmEventosNFe.h"
#include "core/Clock.h"
#include "foundation/DM1.h"
#include "foundation/OperadorLogado.h"
#include "platform/db/Conexao.h"
#include "platform/nfe/LeitorNFe.h"
#include "platform/ui/EditEx.h"
#include "support/ApoioDados.h"
#include "support/ApoioSchema.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

using namespace apoionfe;
using namespace emissaonfe;
using namespace Qt::StringLiterals;

// The dialogs against the whole schema, the outside emitter program played through its folders.
class TestEventosNFe : public QObject
{
  Q_OBJECT
  vztest::TestDb fDb;
  QSqlDatabase fCon, fOutra;
  QTemporaryDir fPasta;
  ParPasta fPar;
  nfe::TNFe fNota;
  std::unique_ptr<DialogosRoteiro::Guarda> fOp;

  QString Pasta(const char *nome) const { return fPasta.filePath(QLatin1String(nome)) + u'/'; }

  qint64 Movimento(const QString &stMov, int numNF, int idAidf, int numCCe = 0, const QString &textoCCe = QString())
  {
    const qint64 id = ValorSql(fCon, u"INSERT INTO movimentacao (tpNota, stMov, modoMov, dtMovimentacao, dtEmissao, numNF, idAidf, "
                   "docProprio, chaveNFe, numCCe, textoCCe) VALUES ('NFe', '%1', 'S', '2021-12-03', '2021-12-03', %2, %3, "
                   "'S', '%4', %5, '%6')"_s.arg(stMov)
                       .arg(numNF)
                       .arg(idAidf)
                       .arg(fNota.Chave())
                       .arg(numCCe)
                       .arg(textoCCe)).toLongLong();
    fCon.commit();
    return id;
  }
  qint64 Conta(qint64 idMov, const QString &status)
  {
    const qint64 id = ValorSql(fCon, u"INSERT INTO contas (tpOrigem, tipo, status, idOrigem, idCaixa, codTipoPg, valor, dtVencimento, "
                   "codContasCaixa) VALUES ('MOV', 'R', '%1', %2, 1, '01', 10, '2022-01-03', NULL)"_s.arg(status)
                       .arg(idMov)).toLongLong();
    fCon.commit();
    return id;
  }
  int Aidf(const QString &especie, int ultimo)
  {
    Executar(fCon, u"INSERT INTO aidfs (especie, serie, aidf, ultimoNumero) VALUES ('%1', '1', '%1', %2)"_s.arg(especie).arg(ultimo));
    const int id = Linhas(fCon, u"SELECT LAST_INSERT_ID()"_s).toInt();
    fCon.commit();
    return id;
  }
  // What another station reads now.
  QString Outra(const QString &sql)
  {
    const QString r = Linhas(fOutra, sql);
    fOutra.rollback();
    return r;
  }
  // The program answers each request with what resposta writes (an empty result: no answer).
  void Responder(std::function<void(const QString &nome, const QByteArray &pedido)> resposta)
  {
    fPar.Ligar(Pasta("Enviar"), [resposta](const QString &nome, const QByteArray &pedido) {
      resposta(nome, pedido);
      return true;
    });
  }
  void Foto(QWidget *w, const QString &nome)
  {
    w->grab().save(QDir(vztest::ArtifactDir()).filePath(nome + u".png"_s));
  }
  QString UltimaMensagem() const
  {
    const auto m = (*fOp)->Chamadas(u"Mensagem"_s);
    return m.isEmpty() ? QString() : m.last().texto;
  }

private slots:
  void initTestCase()
  {
    qputenv("TZ", "America/Sao_Paulo");
    VZ_SKIP_SEM_BANCO();
    VZ_SKIP_SEM_SCHEMAS();
    fDb.Criar();
    fDb.Apagar();
    SchemaPronto(fDb.Nome());
    vz::SetWaitScale(0);
    fNota = NotaNFe();
  }
  void cleanupTestCase()
  {
    if (fCon.isValid())
      FecharConexao(fCon);
    if (fOutra.isValid())
      FecharConexao(fOutra);
  }
  void init()
  {
    fOp.reset();
    fPar.Desligar();
    if (!fCon.isValid() || !fCon.isOpen())
      fCon = AbrirConexao(fDb.Parametros());
    if (!fOutra.isValid())
      fOutra = AbrirConexao(fDb.Parametros());
    for (const char *t : {"movimentacao", "contas", "aidfs", "configuracoes", "livro_caixa"})
      Executar(fCon, u"DELETE FROM %1"_s.arg(QLatin1String(t)));
    fCon.commit();
    for (const char *p : {"Enviar", "Enviadas", "Retorno", "Recusadas", "Aguardando", "Schemas"}) {
      QDir(Pasta(p)).removeRecursively();
      QDir().mkpath(Pasta(p));
    }
    TEmpresa e;
    e.UF = u"SP"_s;
    e.Ambiente = 2;
    e.CRT = 3;
    e.CNPJ = u"33.009.911/0025-06"_s;
    e.CodCidade = u"3550308"_s;
    e.Enviar = Pasta("Enviar");
    e.Enviadas = Pasta("Enviadas");
    e.Retorno = Pasta("Retorno");
    e.Recusadas = Pasta("Recusadas");
    e.Aguardando = Pasta("Aguardando");
    Empresa() = e;
    SetConfig(u"NFe"_s, u"pastaSchemas"_s, PastaSchemas(), fCon, true);
    TEmissorNFe::DeleteInstance();
    // The authorised note where the emitter looks for it.
    ParPasta::Escrever(Pasta("Enviadas") + u"202112/"_s + fNota.Chave() + u"-procNFe.xml"_s, ProcNFe(fNota).toUtf8());
    IdOperadorLogado = u"1"_s;
    IdCaixaEstacao = 1;
    SetConfig(u"InfoGeral"_s, u"codContaCaixaEstorno"_s, u"1.1.01"_s, fCon, true);
    fOp = std::make_unique<DialogosRoteiro::Guarda>();
  }
  void cleanup() { fPar.Desligar(); }

  // What the cancellation dialog does with what the operator typed and what SEFAZ answered.
  void cancelamento_data()
  {
    QTest::addColumn<QString>("motivo");
    QTest::addColumn<int>("resposta");
    QTest::addColumn<QString>("sefaz");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("situacao");
    QTest::newRow("14 letters and spaces") << "  ABCDEFGHIJKLMN  " << 0 << "" << "O motivo deve ter no mínimo 15 caracteres"
                                           << "E:NULL";
    QTest::newRow("operator says no") << "CLIENTE DESISTIU DA COMPRA" << int(IDNO) << ""
                                      << "Deseja realmente cancelar essa NFe/NFCe?" << "E:NULL";
    QTest::newRow("refused") << "CLIENTE DESISTIU DA COMPRA" << int(IDYES) << "218"
                             << "218 - CANCELAMENTO RECUSADO\rRejeição: NF-e já está cancelada" << "E:NULL";
    QTest::newRow("accepted") << "CLIENTE DESISTIU DA COMPRA" << int(IDYES) << "135"
                              << "Deseja realmente cancelar essa NFe/NFCe?" << "C:CLIENTE DESISTIU DA COMPRA";
  }
  void cancelamento()
  {
    QFETCH(QString, motivo);
    QFETCH(int, resposta);
    QFETCH(QString, sefaz);
    QFETCH(QString, mensagem);
    QFETCH(QString, situacao);
    const qint64 mov = Movimento(u"E"_s, 17, 0);
    const qint64 aberta = Conta(mov, u"A"_s);
    if (resposta)
      (*fOp)->Responder(resposta);
    Responder([&](const QString &, const QByteArray &pedido) {
      const QString ch = fNota.Chave();
      if (sefaz == u"135") {
        nfe::TEvento ev = nfe::LerEvento(nfe::ElementosXML(QString::fromUtf8(pedido), u"evento"_s).first());
        ev.retEvento.cStat = 135;
        ParPasta::Escrever(Pasta("Enviadas") + u"202112/"_s + ch + u"_110111_01-procEventoNFe.xml"_s,
                           nfe::EscreverProcEvento(nfe::ElementosXML(QString::fromUtf8(pedido), u"evento"_s).first(), ev).toUtf8());
      } else {
        ParPasta::Escrever(Pasta("Retorno") + ch + u"-ret-env-canc.xml"_s,
                           "<retEnvEvento><retEvento><infEvento><cStat>218</cStat><xMotivo>Rejei&#231;&#227;o: NF-e j&#225; "
                           "est&#225; cancelada</xMotivo></infEvento></retEvento></retEnvEvento>");
      }
    });
    TfrmCancelaNFe f(fCon, mov, fNota.Chave());
    f.show();
    QCOMPARE(f.edtChave->text(), fNota.Chave());
    f.edtMotivo->setText(motivo);
    if (sefaz == u"135")
      Foto(&f, u"TfrmCancelaNFe"_s);
    QTest::mouseClick(f.btnGerar, Qt::LeftButton);
    QCOMPARE(UltimaMensagem(), mensagem);
    QCOMPARE(f.result() == QDialog::Accepted, sefaz == u"135");
    QCOMPARE(fPar.Recebidos.isEmpty(), sefaz.isEmpty());
    QCOMPARE(Outra(u"SELECT stMov, motivoCancelamento FROM movimentacao WHERE idMovimentacao = %1"_s.arg(mov)), situacao);
    QCOMPARE(Outra(u"SELECT status FROM contas WHERE idConta = %1"_s.arg(aberta)), sefaz == u"135" ? u"C"_s : u"A"_s);
    QVERIFY(f.isEnabled());
  }

  // The accounts are cancelled after the note: their failure is shown, the note stays cancelled.
  void contasDepoisDaNota_data()
  {
    QTest::addColumn<int>("caixa");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("contas");
    QTest::newRow("no cash box: raises")
        << 0 << "Erro ao Cancelar Conta\rSelecione um caixa em: Manutenção >> Configurações livres >> Vendas >> Caixa padrão."
        << "A|P";
    QTest::newRow("paid account listed") << 1 << "Não foi Possível Cancelar essas Contas pois já foram Baixadas\rCód. Conta: %1 - Cliente: "
                                         << "C|P";
  }
  void contasDepoisDaNota()
  {
    QFETCH(int, caixa);
    QFETCH(QString, mensagem);
    QFETCH(QString, contas);
    IdCaixaEstacao = caixa;
    const qint64 mov = Movimento(u"E"_s, 18, 0);
    Conta(mov, u"A"_s);
    const qint64 paga = Conta(mov, u"P"_s);
    (*fOp)->Responder(IDYES);
    Responder([&](const QString &, const QByteArray &pedido) {
      const QString evento = nfe::ElementosXML(QString::fromUtf8(pedido), u"evento"_s).first();
      nfe::TEvento ev = nfe::LerEvento(evento);
      ev.retEvento.cStat = 135;
      ParPasta::Escrever(Pasta("Enviadas") + u"202112/"_s + fNota.Chave() + u"_110111_01-procEventoNFe.xml"_s,
                         nfe::EscreverProcEvento(evento, ev).toUtf8());
    });
    TfrmCancelaNFe f(fCon, mov, fNota.Chave());
    f.show();
    f.edtMotivo->setText(u"CLIENTE DESISTIU DA COMPRA"_s);
    f.btnGerarClick();
    QCOMPARE(UltimaMensagem(), mensagem.contains(u"%1"_s) ? mensagem.arg(paga) : mensagem);
    QCOMPARE(f.result(), int(QDialog::Accepted));
    // Committed at once, and nothing is left pending on the shared connection.
    fCon.rollback();
    QCOMPARE(Outra(u"SELECT stMov FROM movimentacao WHERE idMovimentacao = %1"_s.arg(mov)), u"C"_s);
    QCOMPARE(Outra(u"SELECT GROUP_CONCAT(status ORDER BY idConta SEPARATOR '|') FROM contas WHERE idOrigem = %1"_s.arg(mov)),
             contas);
  }

  // The next letter takes the stored sequence plus one, also when another station sent one since
  // the dialog opened, and replaces the stored text.
  void cartaCorrecao_data()
  {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("outraEstacao");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("gravado");
    QTest::newRow("15 characters") << "CORRIGIR O CEP." << 0 << "" << "2:CORRIGIR O CEP.";
    QTest::newRow("1001 characters") << QString(1001, u'X') << 0
                                     << "O texto deve conter no mínimo 15 e no máximo 1000 caracteres." << "1:PRIMEIRA CARTA ENVIADA";
    QTest::newRow("another station sent the second") << "CORRIGIR O NUMERO DO ENDERECO" << 2 << ""
                                                     << "3:CORRIGIR O NUMERO DO ENDERECO";
  }
  void cartaCorrecao()
  {
    QFETCH(QString, texto);
    QFETCH(int, outraEstacao);
    QFETCH(QString, mensagem);
    QFETCH(QString, gravado);
    const qint64 mov = Movimento(u"E"_s, 19, 0, 1, u"PRIMEIRA CARTA ENVIADA"_s);
    QString nomePedido;
    Responder([&](const QString &nome, const QByteArray &pedido) {
      nomePedido = nome;
      const QString evento = nfe::ElementosXML(QString::fromUtf8(pedido), u"evento"_s).first();
      nfe::TEvento ev = nfe::LerEvento(evento);
      ev.retEvento.cStat = 135;
      ParPasta::Escrever(Pasta("Enviadas") + u"202112/"_s + fNota.Chave() + u'_' +
                             QString::number(ev.nSeqEvento).rightJustified(2, u'0') + u"-procEventoNFe.xml"_s,
                         nfe::EscreverProcEvento(evento, ev).toUtf8());
    });
    TfrmCartaCorrecao f(fCon, mov, fNota.Chave(), u"PRIMEIRA CARTA ENVIADA"_s);
    f.show();
    QCOMPARE(f.mTexto->toPlainText(), u"PRIMEIRA CARTA ENVIADA"_s);
    if (outraEstacao) {
      Executar(fOutra, u"UPDATE movimentacao SET numCCe = %1 WHERE idMovimentacao = %2"_s.arg(outraEstacao).arg(mov));
      fOutra.commit();
    }
    f.mTexto->setPlainText(texto);
    if (mensagem.isEmpty() && !outraEstacao)
      Foto(&f, u"TfrmCartaCorrecao"_s);
    f.btnGerarClick();
    QCOMPARE(UltimaMensagem(), mensagem);
    QCOMPARE(f.result() == QDialog::Accepted, mensagem.isEmpty());
    QCOMPARE(Outra(u"SELECT numCCe, textoCCe FROM movimentacao WHERE idMovimentacao = %1"_s.arg(mov)), gravado);
    if (mensagem.isEmpty())
      QCOMPARE(nomePedido, fNota.Chave() + u'-' + gravado.left(1).rightJustified(2, u'0') + u"-env-cce.xml"_s);
  }

  // Voiding: the range is checked against the own notes of the AIDF, the last number only rises.
  void inutilizacao_data()
  {
    QTest::addColumn<int>("inicial");
    QTest::addColumn<int>("final");
    QTest::addColumn<QString>("justificativa");
    QTest::addColumn<QString>("stMovDe17");
    QTest::addColumn<bool>("sefazAceita");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("ultimo");
    const QString just = u"NUMERACAO PULADA NO SISTEMA"_s;
    QTest::newRow("issued own number 17") << 16 << 20 << just << "E" << true
                                          << "A(s) nota(s) 17 foi(ram) emitida(s) no intervalo." << "" << "15";
    QTest::newRow("cancelled own number 17") << 16 << 20 << just << "C" << true
                                             << "A(s) nota(s) 17 foi(ram) emitida(s) no intervalo." << "" << "15";
    QTest::newRow("only one being built") << 16 << 20 << just << "M" << true << "Deseja realmente inutilizar a sequencia informada?"
                                          << "Inutilizado com Sucesso" << "20";
    QTest::newRow("below the last number") << 10 << 12 << just << "" << true
                                            << "Deseja realmente inutilizar a sequencia informada?" << "Inutilizado com Sucesso"
                                            << "15";
    QTest::newRow("short justification") << 16 << 20 << u"CURTA"_s << "" << true
                                         << "A justificativa deve conter no mínimo 15 caracteres." << "" << "15";
    QTest::newRow("refused") << 16 << 20 << just << "" << false
                             << "Deseja realmente inutilizar a sequencia informada?|Inutilização RECUSADA\rRejeição: Faixa já inutilizada"
                             << "Inutilização RECUSADA\rRejeição: Faixa já inutilizada" << "15";
  }
  void inutilizacao()
  {
    QFETCH(int, inicial);
    QFETCH(int, final);
    QFETCH(QString, justificativa);
    QFETCH(QString, stMovDe17);
    QFETCH(bool, sefazAceita);
    QFETCH(QString, mensagem);
    QFETCH(QString, status);
    QFETCH(QString, ultimo);
    const int aidf = Aidf(u"NFE"_s, 15);
    const int outraAidf = Aidf(u"NFE"_s, 30);
    if (!stMovDe17.isEmpty())
      Movimento(stMovDe17, 17, aidf);
    Movimento(u"E"_s, 18, outraAidf); // another series' number is no obstacle
    (*fOp)->Responder(IDYES);
    Responder([&](const QString &nome, const QByteArray &) {
      const QString id = nome.left(nome.size() - u"-ped-inu.xml"_s.size());
      if (sefazAceita)
        ParPasta::Escrever(Pasta("Enviadas") + vz::Today().toString(u"yyyyMM"_s) + u'/' + id + u"-procInutNFe.xml"_s, "<ok/>");
      else
        ParPasta::Escrever(Pasta("Retorno") + id + u"-inu.xml"_s,
                           "<retInutNFe><infInut><cStat>563</cStat><xMotivo>Rejei&#231;&#227;o: Faixa j&#225; "
                           "inutilizada</xMotivo></infInut></retInutNFe>");
    });
    TfrmInutilizacaoNFe f(fCon, aidf);
    f.show();
    QCOMPARE(f.especie->text(), u"NFE"_s);
    QCOMPARE(f.ultimoNumero->text(), u"15"_s);
    QCOMPARE(f.edtNumInicial->value(), 16);
    QCOMPARE(f.edtNumFinal->value(), 16);
    f.edtNumInicial->setValue(inicial);
    f.edtNumFinal->setValue(final);
    f.edtJustificativa->setText(justificativa);
    f.btnInutilizarClick();
    QStringList mensagens;
    for (const auto &m : (*fOp)->Chamadas(u"Mensagem"_s))
      mensagens << m.texto;
    QCOMPARE(mensagens.join(u'|'), mensagem);
    QCOMPARE(f.LabelStatus->text(), status);
    QCOMPARE(Outra(u"SELECT ultimoNumero FROM aidfs WHERE idAidf = %1"_s.arg(aidf)), ultimo);
    QCOMPARE(Outra(u"SELECT ultimoNumero FROM aidfs WHERE idAidf = %1"_s.arg(outraAidf)), u"30"_s);
    if (status == u"Inutilizado com Sucesso"_s && ultimo == u"20"_s) {
      QCOMPARE(f.ultimoNumero->text(), u"20"_s);
      Foto(&f, u"TfrmInutilizacaoNFe"_s);
    }
  }

  // The session lost while the outcome is recorded: a clear error, nothing half written.
  void conexaoPerdidaAoGravar()
  {
    const int aidf = Aidf(u"NFCE"_s, 15);
    const QString idSessao = Linhas(fCon, u"SELECT CONNECTION_ID()"_s);
    fCon.commit();
    (*fOp)->Responder(IDYES);
    Responder([&](const QString &nome, const QByteArray &) {
      Executar(fOutra, u"KILL CONNECTION "_s + idSessao);
      const QString id = nome.left(nome.size() - u"-ped-inu.xml"_s.size());
      ParPasta::Escrever(Pasta("Enviadas") + vz::Today().toString(u"yyyyMM"_s) + u'/' + id + u"-procInutNFe.xml"_s, "<ok/>");
    });
    TfrmInutilizacaoNFe f(fCon, aidf);
    f.show();
    f.edtNumFinal->setValue(20);
    f.edtJustificativa->setText(u"NUMERACAO PULADA NO SISTEMA"_s);
    f.btnInutilizarClick();
    // The model of an NFC-e series is 65.
    QVERIFY2(fPar.Recebidos.firstKey().mid(20, 2) == u"65"_s, qPrintable(fPar.Recebidos.firstKey()));
    QVERIFY(!UltimaMensagem().isEmpty());
    QCOMPARE((*fOp)->Chamadas(u"Mensagem"_s).last().estilo & 0xF0, int(MB_ICONERROR));
    QVERIFY(f.LabelStatus->text().isEmpty());
    QCOMPARE(Outra(u"SELECT ultimoNumero FROM aidfs WHERE idAidf = %1"_s.arg(aidf)), u"15"_s);
    FecharConexao(fCon);
  }
};

VZ_TEST(TestEventosNFe)

#include "tst_EventosNFe.moc"
