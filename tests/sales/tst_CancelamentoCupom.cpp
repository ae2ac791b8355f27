// Cancelling an earlier NFC-e or CF-e from the counter sale, and reprinting one: with an emitter
// that answers as the authority does and the SAT library's stand-in, on fixture movements with
// their sale and accounts, under a fixed clock. Another station reads what was committed.
#include "ApoioCartao.h"
#include "ApoioPagamento.h"
#include "fiscal/nfe/EmissorNFe.h"
#include "fiscal/sat/ConfigSAT.h"
#include "core/Cifra.h"
#include "nfe/ApoioNFe.h"
#include "platform/nfe/EscritorNFe.h"
#include "sales/CancelamentoCupom.h"
#include "sales/SelecaoCupons.h"
#include "sat/ApoioSAT.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QSaveFile>
#include <QTest>

using namespace vendas;

namespace {

const QString kTituloCancelamento = u"Venda Balcão"_s;

// An NF-e emitter that answers the cancellation as scripted and finds the note's file by its key.
class EmissorCancelamento final : public emissaonfe::TEmissorNFe
{
public:
  QString Arquivo; // the note of the known key
  QString ChaveConhecida;
  TReturnInteger Resposta;
  QStringList Registro;
  ~EmissorCancelamento() override = default;
  TReturnString CaminhoXMLPelaChave(emissaonfe::TTipoXML, const QString &chave, const QString &) override
  {
    Registro << u"Carregar "_s + chave;
    TReturnString r;
    if (chave == ChaveConhecida) {
      r.HasError = false;
      r.Value = Arquivo;
    } else {
      r.Mensage = u"Arquivo não encontrado."_s;
    }
    return r;
  }
  std::function<void()> AoCancelar;
  TReturnInteger CancelarNFe(const QString &motivo) override
  {
    Registro << u"Cancelar "_s + motivo;
    if (AoCancelar)
      AoCancelar();
    return Resposta;
  }
  bool GravarEvento(emissaonfe::TpcnTpEvento, const QString &) override
  {
    Registro << u"Evento"_s;
    return true;
  }
  TReturnInteger CartaCorrecaoEletronica(int, const QString &) override { return {}; }
  TReturnBoolean Enviar(int, bool, bool) override { return {}; }
  TReturnBoolean InutilizarSequencia(const QString &, const QString &, int, int, int, int) override { return {}; }
  TReturnBoolean VerificarNFe() override { return {}; }
  bool DuplicidadeNFe() override { return false; }
  bool NFeDenegada() override { return false; }
  TReturnBoolean ConsultaServico() override { return {}; }
};

} // namespace

class TestCancelamentoCupom : public QObject
{
  Q_OBJECT
  ApoioPagamento f;
  ApoioSAT fSat;
  ApoioCartao fCartao;
  QSqlDatabase fOutra;
  std::unique_ptr<TDM1> fDM;
  DialogosRoteiro *fOp = nullptr;
  EmissorCancelamento fEmissor;
  std::unique_ptr<TVenda> fVenda;
  std::unique_ptr<TCancelamentoCupom> fCanc;
  QString fChaveNFCe;
  std::optional<TCupomEscolhido> fEscolha;
  int fEscolhas = 0;
  int fNovas = 0;

  QString Outra(const QString &sql)
  {
    const QString r = Linhas(fOutra, sql);
    fOutra.rollback();
    return r;
  }
  // An issued movement of the sale with two accounts: one open, one settled in cash box 1.
  qint64 Movimento(const QString &tpNota, const QString &chave, const QDateTime &emissao, qint64 idVenda = 500)
  {
    Executar(f.fCon, u"INSERT INTO vendas (idVenda, tipo, status, dtVenda) VALUES (%1, 'BAL', 'F', '2024-05-20')"_s
                         .arg(idVenda));
    QSqlQuery q(f.fCon);
    q.prepare(u"INSERT INTO movimentacao (idVenda, tpNota, stMov, modoMov, dtMovimentacao, dtEmissao, hrEmissao, "
              "numNF, chaveNFe, totalLiquido, idPessoa, nomePessoa) VALUES (?, ?, 'E', 'S', ?, ?, ?, 41, ?, 30, 10, "
              "'Maria Cliente')"_s);
    for (const QVariant &v : QVariantList{idVenda, tpNota, emissao.date(), emissao.date(),
                                          emissao.time().toString(u"HH:mm:ss"_s), chave})
      q.addBindValue(v);
    if (!q.exec())
      qFatal("%s", qPrintable(q.lastError().text()));
    const qint64 id = q.lastInsertId().toLongLong();
    Executar(f.fCon, u"INSERT INTO contas (tipo, status, valor, tpOrigem, idOrigem, idCaixa, codTipoPg, "
                     "codTipoPgLanc, codContasCaixa, historico, dtLancamento, dtVencimento, parcela, qtdeParcelas, "
                     "valBaixa, dtBaixa, caixaBaixa) VALUES "
                     "('R', 'A', 20, 'MOV', %1, 1, '20', '20', '1.01', 'Crediário', '2024-05-20', '2024-06-20', 1, 1, "
                     "NULL, NULL, NULL), "
                     "('R', 'P', 10, 'MOV', %1, 1, '01', '01', '1.01', 'Dinheiro', '2024-05-20', '2024-05-20', 1, 1, "
                     "10, '2024-05-20 09:00:00', 8)"_s.arg(id));
    Confirmar(f.fCon);
    return id;
  }
  QString Estado() { return Outra(u"SELECT m.stMov, v.status FROM movimentacao m JOIN vendas v USING (idVenda)"_s); }
  QString Contas() { return Outra(u"SELECT GROUP_CONCAT(status ORDER BY idConta) FROM contas"_s); }
  void Escolher(const QString &chave, const QString &mes = u"202405"_s) { fEscolha = TCupomEscolhido{chave, mes}; }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.PrepararFinalizacao();
    fOutra = AbrirConexao(f.fDb.Parametros());
    // The program's connection, where the SAT keeps its XML folder setting.
    fDM = std::make_unique<TDM1>();
    const TParametrosConexao p = f.fDb.Parametros();
    QSqlDatabase &app = fDM->FDConnection();
    app.setHostName(p.Host);
    app.setPort(p.Porta);
    app.setUserName(p.Usuario);
    app.setPassword(p.Senha);
    app.setDatabaseName(p.Banco);
    fDM->AbrirConexao();
    fChaveNFCe = apoionfe::NotaNFCe().Chave();
  }
  void cleanupTestCase()
  {
    fCanc.reset();
    fVenda.reset();
    sat::TConfigSATBlo::DeleteInstance();
    fDM.reset();
    if (fOutra.isValid())
      FecharConexao(fOutra);
    f.EncerrarFinalizacao();
  }
  void init()
  {
    fSat.Preparar(u"[SAT]\nNumeroSessao=100\n"_s);
    f.LimparPagamento();
    Executar(f.fCon, u"DROP TRIGGER IF EXISTS tst_falha_vendas"_s);
    Confirmar(f.fCon);
    vz::SetFixedNow(QDateTime(QDate(2024, 5, 20), QTime(10, 30, 0)));
    sat::TConfigSATBlo::GetInstance()->fSat.SetDiretorioXML(fSat.Pasta());
    fOp = &DialogosRoteiro::Instalar();
    fEmissor.Registro.clear();
    fEmissor.ChaveConhecida = fChaveNFCe;
    fEmissor.Arquivo = fSat.Arquivo(u"nfce.xml"_s);
    {
      QSaveFile arq(fEmissor.Arquivo);
      QVERIFY(arq.open(QIODevice::WriteOnly));
      arq.write(nfe::EscreverNFe(apoionfe::NotaNFCe()).toUtf8());
      QVERIFY(arq.commit());
    }
    fEmissor.Resposta = TReturnInteger();
    fEmissor.Resposta.HasError = false;
    fEmissor.Resposta.Value = 135;
    fEscolha.reset();
    fEscolhas = fNovas = 0;
    fVenda = std::make_unique<TVenda>(f.fCon, TModoVenda::VendaBalcao);
    fVenda->NewVenda();
    fCanc = std::make_unique<TCancelamentoCupom>(f.fCon, kTituloCancelamento);
    fCanc->Venda = fVenda.get();
    fCanc->ObterEmissor = [this] { return &fEmissor; };
    sat::ISat *s = fSat.DriverBiblioteca();
    fCanc->ObterSat = [s] { return s; };
    fCanc->NovaVenda = [this](bool) { ++fNovas; };
    const auto escolher = [this](TTipoEmissaoDocumento) {
      ++fEscolhas;
      return fEscolha;
    };
    fCanc->EscolherCancelamento = escolher;
    fCanc->EscolherReimpressao = escolher;
  }
  void cleanup()
  {
    fCanc.reset();
    fVenda.reset();
    fCartao.Desligar();
    DialogosRoteiro::Desinstalar();
    Executar(f.fCon, u"DROP TRIGGER IF EXISTS tst_falha_vendas"_s);
    Confirmar(f.fCon);
    fSat.Encerrar();
  }

  // The reason is asked until it has 15 characters (blanks around it do not count); the NFC-e
  // accepted: event, movement, sale and accounts cancelled in one go, the sale marked for the
  // reporting agent, a new sale on the screen.
  void nfceCancelada_data()
  {
    QTest::addColumn<QStringList>("motivos");
    QTest::addColumn<int>("perguntas");
    QTest::newRow("15 de primeira") << QStringList{u"Cliente desistiu"_s.left(15)} << 1;
    QTest::newRow("14, depois 15") << QStringList{u"Cliente desist"_s, u"   Cliente desist  "_s,
                                                   u"Cliente desisti"_s} << 3;
  }
  void nfceCancelada()
  {
    QFETCH(QStringList, motivos);
    QFETCH(int, perguntas);
    const qint64 idMov = Movimento(u"NFCe"_s, fChaveNFCe, vz::Now().addSecs(-23 * 3600));
    f.Config(u"Scanntech"_s, u"Ativado"_s, u"True"_s);
    Confirmar(f.fCon);
    fCanc->TipoEmissao = TTipoEmissaoDocumento::NFCe;
    Escolher(fChaveNFCe);
    fOp->Responder(IDYES); // cancel earlier sales
    for (const QString &m : motivos)
      fOp->Responder(m);
    fOp->Responder(IDNO); // print
    fCanc->CancelarCupomAnterior();
    const auto pedidos = fOp->Chamadas(u"InputTexto"_s);
    QCOMPARE(pedidos.size(), perguntas);
    QCOMPARE(pedidos.first().texto, u"Informe o motivo do cancelamento."_s);
    QCOMPARE(pedidos.first().titulo, kTituloCancelamento);
    QCOMPARE(fEmissor.Registro, (QStringList{u"Carregar "_s + fChaveNFCe, u"Cancelar "_s + motivos.last().trimmed(),
                                             u"Evento"_s}));
    QCOMPARE(fOp->Textos({u"Mensagem"_s}), (QStringList{u"Deseja cancelar venda anteriores?"_s,
                                                        u"NFCe cancelada com sucesso, deseja imprimir o cancelamento?"_s}));
    QCOMPARE(Estado(), u"C:C"_s);
    QCOMPARE(Contas(), u"C,C"_s);
    // The settled account's money went back out of the cash box through the reversal account.
    QCOMPARE(Outra(u"SELECT COUNT(*) FROM livro_caixa WHERE codContasCaixa = '9.99'"_s), u"1"_s);
    QCOMPARE(Outra(u"SELECT envioScanntech FROM vendas"_s), u"P"_s);
    QCOMPARE(Outra(u"SELECT idMovimentacao FROM movimentacao WHERE stMov = 'C'"_s), QString::number(idMov));
    QCOMPARE(fNovas, 1);
  }

  // A refusal shows the code and message and changes nothing; the reason box cancelled, an
  // unknown key and a missing emitter stop as well, without a new sale.
  void nfceParada_data()
  {
    QTest::addColumn<int>("caso"); // 0 refused, 1 reason cancelled, 2 key without file, 3 no emitter
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("recusada") << 0 << u"539 - Rejeição: Duplicidade de NF-e com diferença na Chave de Acesso"_s;
    QTest::newRow("motivo cancelado") << 1 << u""_s;
    QTest::newRow("documento não carregado") << 2 << u"Arquivo não encontrado."_s;
    QTest::newRow("sem emissor") << 3 << u"Emissor NFe não configurado."_s;
  }
  void nfceParada()
  {
    QFETCH(int, caso);
    QFETCH(QString, mensagem);
    Movimento(u"NFCe"_s, fChaveNFCe, vz::Now().addSecs(-3600));
    fCanc->TipoEmissao = TTipoEmissaoDocumento::NFCe;
    Escolher(fChaveNFCe);
    if (caso == 0) {
      fEmissor.Resposta.HasError = true;
      fEmissor.Resposta.Value = 539;
      fEmissor.Resposta.Mensage = u"Rejeição: Duplicidade de NF-e com diferença na Chave de Acesso"_s;
    } else if (caso == 2) {
      fEmissor.ChaveConhecida.clear();
    } else if (caso == 3) {
      fCanc->ObterEmissor = []() -> emissaonfe::TEmissorNFe * { return nullptr; };
    }
    fOp->Responder(IDYES);
    fOp->Responder(caso == 1 ? QVariant() : QVariant(u"Cliente desistiu da compra"_s));
    fCanc->CancelarCupomAnterior();
    const QStringList m = fOp->Textos({u"Mensagem"_s});
    QCOMPARE(m.size(), mensagem.isEmpty() ? 1 : 2);
    if (!mensagem.isEmpty()) {
      QCOMPARE(m.last(), mensagem);
      QCOMPARE(fOp->Ultima().estilo & 0xF0, int(MB_ICONERROR));
    }
    QVERIFY(!fEmissor.Registro.contains(u"Evento"_s));
    QCOMPARE(Estado(), u"E:F"_s);
    QCOMPARE(Contas(), u"A,P"_s);
    QCOMPARE(fNovas, 0);
  }

  // The CF-e: the SAT cancels → everything cancelled; the SAT refuses → nothing changed, but the
  // screen still starts a new sale.
  void cfe_data()
  {
    QTest::addColumn<QString>("resposta");
    QTest::addColumn<QString>("estado");
    QTest::addColumn<QString>("contas");
    QTest::newRow("cancelado") << u"CANCELAMENTO"_s << u"C:C"_s << u"C,C"_s;
    QTest::newRow("recusado pelo SAT") << u"{sessao}|07007|1999|Cupom já cancelado|||"_s << u"E:F"_s << u"A,P"_s;
  }
  void cfe()
  {
    QFETCH(QString, resposta);
    QFETCH(QString, estado);
    QFETCH(QString, contas);
    // A coupon the SAT authorised, kept where the SAT keeps it.
    sat::TSATDto v;
    PreencherVendaExemplo(v);
    fSat.Roteiro({u"VENDA"_s, resposta});
    QVERIFY(fSat.DriverBiblioteca()->EnviarVenda(&v));
    QVERIFY(QFile::exists(fSat.Pasta() + u"CF-e/Aut/202405/"_s + v.Chave + u"-cfe.xml"_s));
    // The movement keeps the 44 digits of the coupon's id "CFe...".
    const QString chave = v.Chave.mid(3);
    Movimento(u"CFe"_s, chave, vz::Now().addSecs(-29 * 60));
    fCanc->TipoEmissao = TTipoEmissaoDocumento::CFe;
    Escolher(chave);
    fOp->Responder(IDYES);
    fOp->Responder(IDNO); // print
    fCanc->CancelarCupomAnterior();
    QVERIFY2(fSat.Chamadas().last().startsWith(u"CancelarUltimaVenda|"_s),
             qPrintable(fOp->Textos({u"Mensagem"_s}).join(u'|')));
    QCOMPARE(Estado(), estado);
    QCOMPARE(Contas(), contas);
    QCOMPARE(fNovas, 1);
    QVERIFY(fOp->Chamadas(u"InputTexto"_s).isEmpty());
  }

  // The coupon file: missing, or a key that is not 44 digits (it would reach the path).
  void cfeSemArquivo_data()
  {
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QString>("mes");
    QTest::newRow("arquivo ausente") << u"35240514200166000166590000000010000011234567"_s << u"202405"_s;
    QTest::newRow("chave de 43 dígitos") << u"3524051420016600016659000000001000001123456"_s << u"202405"_s;
    QTest::newRow("chave com caminho") << u"../../../../../../../../../../../../etc/passwd"_s << u"202405"_s;
    QTest::newRow("mês com caminho") << u"35240514200166000166590000000010000011234567"_s << u"../.."_s;
  }
  void cfeSemArquivo()
  {
    QFETCH(QString, chave);
    QFETCH(QString, mes);
    Movimento(u"CFe"_s, chave.left(44), vz::Now().addSecs(-60));
    fCanc->TipoEmissao = TTipoEmissaoDocumento::CFe;
    Escolher(chave, mes);
    fOp->Responder(IDYES);
    fCanc->CancelarCupomAnterior();
    QCOMPARE(fOp->Textos({u"Mensagem"_s}).last(), u"Arquivo XML não encontrado"_s);
    QVERIFY(fSat.Chamadas().isEmpty());
    QCOMPARE(Estado(), u"E:F"_s);
    QCOMPARE(fNovas, 0);
    // The reprint answers the same.
    fOp->Limpar();
    fCanc->ReimprimirCupom();
    QCOMPARE(fOp->Textos({u"Mensagem"_s}), QStringList{u"Arquivo XML não encontrado"_s});
  }

  // The set-up errors are raised before any picker; the password refused stops at once.
  void antesDeCancelar_data()
  {
    QTest::addColumn<int>("caso"); // 0 no cash box, 1 no reversal account, 2 wrong password, 3 "No"
    QTest::addColumn<QString>("erro");
    QTest::newRow("sem caixa") << 0
                               << u"Selecione um caixa em: Manutenção >> Configurações livres >> Vendas >> Caixa padrão."_s;
    QTest::newRow("sem conta de estorno") << 1 << u"Defina uma conta de caixa padrão para o estorno."_s;
    QTest::newRow("senha errada") << 2 << u""_s;
    QTest::newRow("não cancela") << 3 << u""_s;
  }
  void antesDeCancelar()
  {
    QFETCH(int, caso);
    QFETCH(QString, erro);
    Movimento(u"NFCe"_s, fChaveNFCe, vz::Now().addSecs(-60));
    fCanc->TipoEmissao = TTipoEmissaoDocumento::NFCe;
    Escolher(fChaveNFCe);
    if (caso == 0)
      TConfigIni::GetInstance()->SetIdCaixa(0);
    if (caso == 1)
      f.Config(u"InfoGeral"_s, u"codContaCaixaEstorno"_s, QString());
    if (caso == 2)
      f.Config(u"InfoGeral"_s, u"SenhaDesconto"_s, Criptografar(u"4321"_s, ChaveCifra(), 2));
    Confirmar(f.fCon);
    if (caso == 2)
      fOp->Responder(u"1234"_s);
    fOp->Responder(caso == 3 ? IDNO : IDYES);
    QString levantado;
    try {
      fCanc->CancelarCupomAnterior();
    } catch (const std::exception &e) {
      levantado = ExceptionMessage(e);
    }
    QCOMPARE(levantado, erro);
    if (caso == 2)
      QCOMPARE(fOp->Textos({u"Mensagem"_s}), QStringList{u"Senha errada."_s});
    QCOMPARE(fEscolhas, 0);
    QVERIFY(fEmissor.Registro.isEmpty());
    QCOMPARE(Estado(), u"E:F"_s);
    QCOMPARE(fNovas, 0);
  }

  // A picker closed without a choice, and a sale without fiscal document, end with a new sale.
  void semEscolha_data()
  {
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("escolhas");
    QTest::newRow("NFC-e") << int(TTipoEmissaoDocumento::NFCe) << 1;
    QTest::newRow("CF-e") << int(TTipoEmissaoDocumento::CFe) << 1;
    QTest::newRow("não fiscal") << int(TTipoEmissaoDocumento::dNaoFiscal) << 0;
  }
  void semEscolha()
  {
    QFETCH(int, tipo);
    QFETCH(int, escolhas);
    Movimento(u"NFCe"_s, fChaveNFCe, vz::Now().addSecs(-60));
    fCanc->TipoEmissao = TTipoEmissaoDocumento(tipo);
    fOp->Responder(IDYES);
    fCanc->CancelarCupomAnterior();
    QCOMPARE(fEscolhas, escolhas);
    QCOMPARE(fNovas, 1);
    QCOMPARE(Estado(), u"E:F"_s);
    QVERIFY(fEmissor.Registro.isEmpty());
  }

  // Another station cancelled the coupon after this one listed it: the authority is not asked.
  void canceladoPorOutraEstacao()
  {
    Movimento(u"NFCe"_s, fChaveNFCe, vz::Now().addSecs(-60));
    fCanc->TipoEmissao = TTipoEmissaoDocumento::NFCe;
    fCanc->EscolherCancelamento = [this](TTipoEmissaoDocumento) {
      Executar(fOutra, u"UPDATE movimentacao SET stMov = 'C'"_s);
      fOutra.commit();
      return std::optional<TCupomEscolhido>(TCupomEscolhido{fChaveNFCe, u"202405"_s});
    };
    fOp->Responder(IDYES);
    fOp->Responder(u"Cliente desistiu da compra"_s);
    fCanc->CancelarCupomAnterior();
    QVERIFY(!fEmissor.Registro.contains(u"Cancelar Cliente desistiu da compra"_s));
    QCOMPARE(fOp->Ultima().estilo & 0xF0, int(MB_ICONERROR));
    QCOMPARE(fNovas, 0);
  }

  // The records fail after the authority cancelled (here the sale refuses the write): nothing of
  // the unit is kept, and the operator is told the document itself is cancelled.
  void gravacaoFalha()
  {
    Movimento(u"NFCe"_s, fChaveNFCe, vz::Now().addSecs(-60));
    Executar(f.fCon, u"CREATE TRIGGER tst_falha_vendas BEFORE UPDATE ON vendas FOR EACH ROW "
                     "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'falha simulada'"_s);
    Confirmar(f.fCon);
    fCanc->TipoEmissao = TTipoEmissaoDocumento::NFCe;
    Escolher(fChaveNFCe);
    fOp->Responder(IDYES);
    fOp->Responder(u"Cliente desistiu da compra"_s);
    QString levantado;
    try {
      fCanc->CancelarCupomAnterior();
    } catch (const std::exception &e) {
      levantado = ExceptionMessage(e);
    }
    QVERIFY2(levantado.startsWith(u"O documento foi cancelado, mas o cancelamento não foi gravado"_s),
             qPrintable(levantado));
    QVERIFY(levantado.contains(u"falha simulada"_s));
    QCOMPARE(Estado(), u"E:F"_s);
    QCOMPARE(Contas(), u"A,P"_s);
    QCOMPARE(Outra(u"SELECT COUNT(*) FROM livro_caixa"_s), u"0"_s);
    QCOMPARE(fNovas, 0);
  }

  // The connection is lost before the records are written: an error, nothing half-written.
  void conexaoPerdida()
  {
    Movimento(u"NFCe"_s, fChaveNFCe, vz::Now().addSecs(-60));
    fCanc->TipoEmissao = TTipoEmissaoDocumento::NFCe;
    Escolher(fChaveNFCe);
    fOp->Responder(IDYES);
    fOp->Responder(u"Cliente desistiu da compra"_s);
    // The authority answers; meanwhile the station's session is killed.
    QSqlQuery q(f.fCon);
    QVERIFY(q.exec(u"SELECT CONNECTION_ID()"_s) && q.next());
    const QString sessao = q.value(0).toString();
    q.finish();
    f.fCon.rollback();
    fEmissor.AoCancelar = [&] { Executar(fOutra, u"KILL CONNECTION "_s + sessao); };
    QString levantado;
    try {
      fCanc->CancelarCupomAnterior();
    } catch (const std::exception &e) {
      levantado = ExceptionMessage(e);
    }
    fEmissor.AoCancelar = nullptr;
    QVERIFY2(levantado.startsWith(u"O documento foi cancelado, mas o cancelamento não foi gravado"_s),
             qPrintable(levantado));
    QCOMPARE(Estado(), u"E:F"_s);
    QCOMPARE(Contas(), u"A,P"_s);
    QCOMPARE(fNovas, 0);
  }

  // The NFC-e reprint loads the picked note by its key; an unknown key shows why.
  void reimpressaoNFCe()
  {
    fCanc->TipoEmissao = TTipoEmissaoDocumento::NFCe;
    Escolher(fChaveNFCe);
    fCanc->ReimprimirCupom();
    QCOMPARE(fEmissor.Registro, QStringList{u"Carregar "_s + fChaveNFCe});
    fEmissor.ChaveConhecida.clear();
    fCanc->ReimprimirCupom();
    QCOMPARE(fOp->Textos({u"Mensagem"_s}).last(), u"Arquivo não encontrado."_s);
    fEscolha.reset();
    fOp->Limpar();
    fCanc->ReimprimirCupom();
    QVERIFY(fOp->Chamadas().isEmpty());
  }

  void cartaoDaVendaCancelada_data()
  {
    QTest::addColumn<bool>("cfe");
    QTest::addColumn<int>("integracao"); // 1 TEF, 2 POS machine
    QTest::addColumn<QString>("retorno"); // the card library's answer to the cancellation
    QTest::addColumn<QStringList>("cobrancas");
    QTest::addColumn<bool>("avisado");
    const QStringList cancelou{u"TransacaoCancelamentoPagamento"_s, u"ConfirmaCartao"_s};
    QTest::newRow("NFC-e, TEF cancelado") << false << 1 << u"0"_s << cancelou << false;
    QTest::newRow("CF-e, TEF cancelado") << true << 1 << u"0"_s << cancelou << false;
    QTest::newRow("NFC-e, TEF recusa") << false << 1 << u"11"_s << QStringList{u"TransacaoCancelamentoPagamento"_s}
                                       << true;
    QTest::newRow("CF-e, maquineta POS") << true << 2 << u"0"_s << QStringList{} << true;
  }
  // A cancelled document paid by card: the card payment is cancelled at the card driver, or the
  // operator is told it could not be.
  void cartaoDaVendaCancelada()
  {
    QFETCH(bool, cfe);
    QFETCH(int, integracao);
    QFETCH(QString, retorno);
    QFETCH(QStringList, cobrancas);
    QFETCH(bool, avisado);
    fCartao.Ligar({u"retorno.TransacaoCancelamentoPagamento="_s + retorno, u"controle=000105"_s,
                   u"cupom=CANCELAMENTO|CREDITO 20,00"_s});
    QString chave = fChaveNFCe;
    if (cfe) {
      sat::TSATDto v;
      PreencherVendaExemplo(v);
      fSat.Roteiro({u"VENDA"_s, u"CANCELAMENTO"_s});
      QVERIFY(fSat.DriverBiblioteca()->EnviarVenda(&v));
      chave = v.Chave.mid(3);
    }
    const qint64 idMov = Movimento(cfe ? u"CFe"_s : u"NFCe"_s, chave, vz::Now().addSecs(-600));
    Executar(f.fCon, u"INSERT INTO contas (tipo, status, valor, tpOrigem, idOrigem, idCaixa, codTipoPg, "
                     "codTipoPgLanc, codContasCaixa, historico, dtLancamento, dtVencimento, parcela, qtdeParcelas, "
                     "TipoIntegracao, NumeroControle) VALUES ('R', 'A', 20, 'MOV', %1, 1, '03', '03', '1.01', "
                     "'Crédito', '2024-05-20', '2024-06-20', 1, 1, %2, '000105')"_s.arg(idMov).arg(integracao));
    Confirmar(f.fCon);
    fCanc->TipoEmissao = cfe ? TTipoEmissaoDocumento::CFe : TTipoEmissaoDocumento::NFCe;
    Escolher(chave);
    fOp->Responder(IDYES);
    if (!cfe)
      fOp->Responder(u"Cliente desistiu da compra"_s);
    fOp->Responder(IDNO); // print
    fCanc->CancelarCupomAnterior();
    QCOMPARE(Estado(), u"C:C"_s);
    QCOMPARE(fCartao.Cobrancas(), cobrancas);
    const QString aviso = u"Não foi possível cancelar o pagamento no cartão:\rCrédito de R$ 20,00 (NSU 000105)\r"
                          "Cancele-o na administradora do cartão."_s;
    QCOMPARE(fOp->Textos({u"Mensagem"_s}).contains(aviso), avisado);
    QCOMPARE(fNovas, 1);
  }
};

VZ_TEST(TestCancelamentoCupom)
#include "tst_CancelamentoCupom.moc"
