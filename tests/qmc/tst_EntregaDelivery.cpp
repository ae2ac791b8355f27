#include "ApoioEntregaDelivery.h"
#include "core/Cifra.h"
#include "core/Clock.h"
#include "foundation/Configuracoes.h"
#include "foundation/DM1.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "foundation/OperadorLogado.h"
#include "payments/ControleCaixa.h"
#include "qmc/EntregaDelivery.h"
#include "qmc/GerencialQmc.h"
#include "data/qmc/ConsultaQmc.h"
#include "data/qmc/GerencialQmcApoio.h"
#include "qmc/AcessoTelasQmc.h"
#include "qmc/screens/CampoEntregador.h"
#include "qmc/screens/UfrmEntregaDelivery.h"
#include "qmc/screens/UfrmOcupacao.h"
#include "qmc/screens/uFrmFechamentoDelivery.h"
#include "printing/ApoioImpressoras.h"
#include "support/ApoioDados.h"
#include "support/ApoioTelas.h"
#include "support/DialogosRoteiro.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QToolButton>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace apoioqmc;
using namespace apoioentrega;
using entregadelivery::TAcaoDelivery;

Q_DECLARE_METATYPE(TAcaoDelivery)

namespace {

void FotoEntrega(QWidget *w, const QString &nome) { w->grab().save(QDir(vztest::ArtifactDir()).filePath(nome)); }

// The deliverer dialog answered: the text typed in its field and Enter, then OK or Cancelar.
std::function<void(QWidget *)> DialogoEntregador(const QString &digitado, bool ok, QString *foto = nullptr)
{
  return [digitado, ok, foto](QWidget *m) {
    auto *d = qobject_cast<TfrmEntregaDelivery *>(m);
    if (!d)
      return;
    if (!digitado.isEmpty()) {
      d->edtGarcom->setFocus();
      QTest::keyClicks(d->edtGarcom, digitado);
      QTest::keyClick(d->edtGarcom, Qt::Key_Return);
    }
    if (foto) {
      *foto = d->edtGarcom->text();
      FotoEntrega(d, u"entregar.png"_s);
    }
    (ok ? d->BtnOk : d->BtnCancel)->click();
  };
}

} // namespace

// The refusals of the delivery actions by state and kind, and the order in which the checks run:
// the register, then the password, and the order only after them.
class TestRecusasDelivery : public QObject
{
  Q_OBJECT

private slots:
  void recusas_data()
  {
    QTest::addColumn<TAcaoDelivery>("acao");
    QTest::addColumn<int>("situacao");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("recusa");
    const auto linha = [](const char *nome, TAcaoDelivery a, TSituacaoQmc s, int tipo, const char *total, const QString &r) {
      QTest::newRow(nome) << a << int(s) << tipo << QString::fromLatin1(total) << r;
    };
    linha("vender saiu", TAcaoDelivery::Vender, sqEntregar, 2, "10", u"Não é possível Vender itens para um delivery que foi para entregar."_s);
    linha("vender conferido", TAcaoDelivery::Vender, sqConferencia, 0, "10", u"Não é possível Vender itens para um delivery que esteja Conferido."_s);
    linha("vender novo", TAcaoDelivery::Vender, sqReservado, 2, "0", QString());
    linha("prévia pendente", TAcaoDelivery::Previa, sqPendente, 2, "10", u"Não é possível emitir a conferência de um delivery que não esteja aberto."_s);
    linha("reabrir saiu", TAcaoDelivery::Conferencia, sqEntregar, 2, "10", QString());
    linha("finalizar sem total", TAcaoDelivery::Finalizar, sqEntregar, 2, "0", u"O delivery 7 não está ocupado."_s);
    linha("finalizar entregar aberto", TAcaoDelivery::Finalizar, sqOcupado, 2, "10", u"Não é possível finalizar um delivery que não foi para entregar."_s);
    linha("finalizar entregar saiu", TAcaoDelivery::Finalizar, sqEntregar, 2, "10", QString());
    linha("finalizar comer aqui aberto", TAcaoDelivery::Finalizar, sqOcupado, 0, "10", QString());
    linha("finalizar levar conferido", TAcaoDelivery::Finalizar, sqConferencia, 1, "10", QString());
    linha("reimprimir conferido", TAcaoDelivery::Reimprimir, sqConferencia, 1, "10", u"Não é possível reimprimir um item de um delivery que esteja Conferido."_s);
    linha("reimprimir pendente", TAcaoDelivery::Reimprimir, sqPendente, 2, "10", u"Só é possível reimprimir um item de um delivery aberto."_s);
    linha("transferir saiu", TAcaoDelivery::Transferir, sqEntregar, 2, "10", u"Não é possível Transferir itens de um delivery que foi para entregar."_s);
    linha("cancelar item pendente", TAcaoDelivery::CancelarItem, sqPendente, 2, "10", u"Só é possível cancelar um item de um delivery aberto."_s);
    linha("cancelar pendente", TAcaoDelivery::Cancelar, sqPendente, 2, "10", u"O delivery 7 não está ocupado."_s);
    linha("aceitar aberto", TAcaoDelivery::Aprovar, sqOcupado, 2, "10", u"O delivery 7 não está pendente."_s);
    linha("recusar pendente", TAcaoDelivery::Rejeitar, sqPendente, 2, "10", QString());
    linha("entregar saiu", TAcaoDelivery::Entregar, sqEntregar, 2, "10", u"O delivery 7 já foi para entregar."_s);
    linha("entregar conferido", TAcaoDelivery::Entregar, sqConferencia, 2, "10", u"O delivery 7 não está ocupado."_s);
  }
  void recusas()
  {
    QFETCH(TAcaoDelivery, acao);
    QFETCH(int, situacao);
    QFETCH(int, tipo);
    QFETCH(QString, total);
    QFETCH(QString, recusa);
    TDeliveryDto d{QSqlDatabase()};
    d.SetTipo(tpDelivery);
    d.SetIdVenda(500);
    d.SetSeqDelivery(7);
    d.SetSituacao(TSituacaoQmc(situacao));
    d.SetTipoDelivery(uint8_t(tipo));
    d.SetSubTotal(Currency::FromInt(total.toInt()));
    QCOMPARE(entregadelivery::RecusaAcaoDelivery(acao, d), recusa);
  }

  // With a release password, Aceitar and Recusar stop at a wrong one before the order is looked
  // at; Entregar and Vender ask none; Finalizar asks the operator's own register.
  void ordemDasChecagens_data()
  {
    QTest::addColumn<TAcaoDelivery>("acao");
    QTest::addColumn<QString>("passos");
    QTest::newRow("aceitar") << TAcaoDelivery::Aprovar << u"caixa -1,senha"_s;
    QTest::newRow("recusar") << TAcaoDelivery::Rejeitar << u"caixa -1,senha"_s;
    QTest::newRow("cancelar") << TAcaoDelivery::Cancelar << u"caixa -1,senha"_s;
    QTest::newRow("entregar") << TAcaoDelivery::Entregar << u"caixa -1,pedido"_s;
    QTest::newRow("vender") << TAcaoDelivery::Vender << u"caixa -1,pedido"_s;
    QTest::newRow("finalizar") << TAcaoDelivery::Finalizar << u"caixa 4,pedido"_s;
    QTest::newRow("prévia") << TAcaoDelivery::Previa << u"pedido"_s;
  }
  void ordemDasChecagens()
  {
    QFETCH(TAcaoDelivery, acao);
    QFETCH(QString, passos);
    IdOperadorLogado = u"4"_s;
    DialogosRoteiro::Guarda op;
    QStringList feitos;
    acoesqmc::TChecagensAcao c;
    c.VerificarCaixa = [&](int operador) {
      feitos << u"caixa "_s + QString::number(operador);
      return true;
    };
    c.Liberar = [&] {
      feitos << u"senha"_s;
      return false;
    };
    c.Escolher = [&] {
      feitos << u"pedido"_s;
      return std::shared_ptr<TQmcDto>();
    };
    QVERIFY(!entregadelivery::ChecarAcaoDelivery(acao, u"Ocupação"_s, c).Qmc);
    QCOMPARE(feitos.join(u','), passos);
    QVERIFY(op->Chamadas().isEmpty());
  }

  void idDigitado_data()
  {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("id");
    QTest::newRow("número") << u"40"_s << 40;
    QTest::newRow("escolhido") << u"41 - Caio"_s << 41;
    QTest::newRow("vazio") << QString() << 0;
    QTest::newRow("zero") << u"0"_s << 0;
    QTest::newRow("grande demais") << u"12345678901"_s << 0;
  }
  void idDigitado()
  {
    QFETCH(QString, texto);
    QFETCH(int, id);
    QCOMPARE(entregadelivery::IdDigitado(texto), id);
  }
};

// The delivery actions run from the occupation map against the database: the new delivery's
// kind, sending out with the deliverer dialog, reopening, finalising, a web order that is no
// longer waiting, and another station that acted first.
class TestAcoesDeliveryMapa : public QObject
{
  Q_OBJECT
  vztest::TestDb fDb;
  ApoioTelas fTelas;
  QSqlDatabase fOutra;
  QList<TAberturaVendaQmc> fVendas;
  TAbrirVendaQmc fAbrirVendaReal;
  AbridorRegistro *fBalcao = nullptr;

  QString L(const QString &sql)
  {
    const QString r = Linhas(fOutra, sql);
    fOutra.rollback();
    return r;
  }
  void Config(const QString &grupo, const QString &chave, const QString &valor)
  {
    SetConfig(grupo, chave, valor, fOutra, false);
    QVERIFY(fOutra.commit());
  }
  TfrmOcupacao *Mapa()
  {
    auto *f = qobject_cast<TfrmOcupacao *>(fTelas.Mdi().CriaForm<TfrmOcupacao>());
    ApoioTelas::Processar();
    return f;
  }
  // The deliveries tab by its digit, the kind by its letter key, a click on the tile.
  static bool Escolher(TfrmOcupacao *f, int tag, const QString &texto)
  {
    static const Qt::Key letras[] = {Qt::Key_C, Qt::Key_P, Qt::Key_E, Qt::Key_D};
    QTest::keyClick(f->PageControl1, Qt::Key_3);
    ApoioTelas::Processar();
    f->dbcgDeliverys->setFocus();
    QTest::keyClick(f->dbcgDeliverys, letras[tag]);
    ApoioTelas::Processar();
    QAbstractItemModel *m = f->Grade(2)->model();
    for (int i = 0; i < m->rowCount(); ++i)
      if (m->index(i, 0).data().toString() == texto) {
        QTest::mouseClick(f->dbcgDeliverys->viewport(), Qt::LeftButton, {},
                          f->dbcgDeliverys->visualRect(m->index(i, 0)).center());
        ApoioTelas::Processar();
        return true;
      }
    return false;
  }
  // The tab's button of the action, pressed with the mouse; false when it cannot be pressed.
  static bool Botao(TfrmOcupacao *f, const QString &nome)
  {
    auto *b = f->findChild<QToolButton *>(nome);
    if (!b || !b->isEnabled() || !b->isVisibleTo(f))
      return false;
    QTest::mouseClick(b, Qt::LeftButton);
    ApoioTelas::Processar();
    return true;
  }
  QString Estado(qint64 venda)
  {
    return L(u"SELECT CONCAT(status, ':', COALESCE(idEntregador, 0)) FROM vendas WHERE idVenda = "_s + QString::number(venda));
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fTelas.Criar(fDb);
    fOutra = AbrirConexao(fDb.Parametros());
    QVERIFY(Cadastros(fOutra));
    QVERIFY(Entregadores(fOutra));
    QVERIFY(Executar(fOutra, u"INSERT INTO plano_vendas (idPlanoVenda, nome, codTipoPgEnt, codTipoPgPar) VALUES (1, 'Restaurante', 'DI', 'DI')"_s));
    QVERIFY(fOutra.commit());
    IdOperadorLogado = u"4"_s;
    IdCaixaEstacao = 1;
  }
  // Slot 60; sale 501 to deliver, open (number 7); 502 out with Léo (8); 503 take-away open (9);
  // table 1 free, so the map opens on the tables tab.
  void init()
  {
    QVERIFY(Limpar(fOutra));
    QVERIFY(Executar(fOutra, u"DELETE FROM configuracoes WHERE grupo = 'InfoGeral'"_s));
    QVERIFY(Qmc(fOutra, 1, 0) && Qmc(fOutra, 60, 3));
    QVERIFY(Delivery(fOutra, 501, u"A"_s, 2, 7, u"30"_s));
    QVERIFY(Delivery(fOutra, 502, u"E"_s, 2, 8, u"45.50"_s, u"idEntregador = 40"_s));
    QVERIFY(Delivery(fOutra, 503, u"A"_s, 1, 9, u"12"_s));
    QVERIFY(fOutra.commit());
    Config(u"VRZM"_s, u"PlanoVendasPadrao"_s, u"1"_s);
    TControleCaixa::ResetInstanceForTests();
    fVendas.clear();
    fAbrirVendaReal = InstalarAbrirVendaQmc([this](const TAberturaVendaQmc &a) { fVendas << a; });
    auto balcao = std::make_unique<AbridorRegistro>();
    fBalcao = balcao.get();
    InstalarAbridorVendaBalcao(std::move(balcao));
    fTelas.AbrirJanela();
  }
  void cleanup()
  {
    fTelas.FecharJanela();
    InstalarAbrirVendaQmc(std::move(fAbrirVendaReal));
    InstalarAbridorVendaBalcao(nullptr);
    fBalcao = nullptr;
    DialogosRoteiro::Desinstalar();
    TControleCaixa::ResetInstanceForTests();
  }
  void cleanupTestCase()
  {
    fTelas.Destruir();
    qmc::ConexaoDaClasse() = QSqlDatabase();
    FecharConexao(fOutra);
  }

  // "N.Delivery" sells a new order of the kind the kind buttons show.
  void venderNovo_data()
  {
    QTest::addColumn<int>("tag");
    QTest::newRow("&Para Levar") << 1;
    QTest::newRow("&Entregar") << 2;
  }
  void venderNovo()
  {
    QFETCH(int, tag);
    DialogosRoteiro::Guarda op;
    TfrmOcupacao *f = Mapa();
    QVERIFY(Escolher(f, tag, u"N.Delivery"_s));
    QVERIFY(Botao(f, u"sbVenderDelivery"_s));
    QCOMPARE(fVendas.size(), 1);
    QVERIFY(fVendas.first().Qmc->DeliveryZero());
    QCOMPARE(int(fVendas.first().Qmc->TipoDelivery()), tag);
    QVERIFY(op->Chamadas().isEmpty());
  }

  // A to-deliver order still open cannot be finalised; the same order out for delivery opens the
  // counter sale; a take-away order finalises while open.
  void finalizar()
  {
    DialogosRoteiro::Guarda op;
    TfrmOcupacao *f = Mapa();
    QVERIFY(Escolher(f, 2, u"7"_s));
    QVERIFY(Botao(f, u"sbFinalizarDelivery"_s));
    QCOMPARE(op->Ultima().texto, u"Não é possível finalizar um delivery que não foi para entregar."_s);
    QVERIFY(fBalcao->chamadas.isEmpty());
    QVERIFY(Escolher(f, 2, u"8"_s));
    QVERIFY(Botao(f, u"sbFinalizarDelivery"_s));
    QCOMPARE(fBalcao->chamadas.size(), 1);
    QCOMPARE(fBalcao->chamadas.first().idVenda, 502);
    QCOMPARE(fBalcao->chamadas.first().fIdEntregador, 40);
    QVERIFY(Escolher(f, 1, u"9"_s));
    QVERIFY(Botao(f, u"sbFinalizarDelivery"_s));
    QCOMPARE(fBalcao->chamadas.size(), 2);
    QCOMPARE(fBalcao->chamadas.last().idVenda, 503);
  }

  // Conferência of a to-deliver order opens the deliverer dialog: Cancelar changes nothing; a
  // typed id of a deliverer is chosen without the list, and the order goes out with him.
  void conferenciaEntrega()
  {
    // The station's receipt printer writes to a file: the pre-bill shows there.
    AmbienteImpressoras impressora;
    const QString captura = impressora.Pasta() + u"previa.bin"_s;
    impressora.Configurar({{u"fabricante"_s, u"4"_s}, {u"porta"_s, u"COM1"_s}});
    impressora.Instalacao("[PortasImpressora]\r\nCOM1=arquivo:" + captura.toUtf8() + "\r\n");
    DialogosRoteiro::Guarda op;
    Modais modais;
    TfrmOcupacao *f = Mapa();
    QVERIFY(Escolher(f, 2, u"7"_s));
    modais.Responder(DialogoEntregador(QString(), false));
    QVERIFY(Botao(f, u"sbConferenciaDelivery"_s));
    QCOMPARE(modais.Titulos(), QStringList{u"Entregar"_s});
    QVERIFY(!f->bEntregaRealizada);
    QCOMPARE(Estado(501), u"A:0"_s);
    QVERIFY(!QFile::exists(captura));

    QString campo;
    modais.Responder(DialogoEntregador(u"41"_s, true, &campo));
    QVERIFY(Escolher(f, 2, u"7"_s));
    QVERIFY(Botao(f, u"sbConferenciaDelivery"_s));
    QCOMPARE(modais.Titulos(), (QStringList{u"Entregar"_s, u"Entregar"_s}));
    QCOMPARE(campo, u"41 - Caio"_s);
    QVERIFY(f->bEntregaRealizada);
    QCOMPARE(Estado(501), u"E:41"_s);
    QVERIFY(QFileInfo(captura).size() > 0);
    QVERIFY(op->Chamadas(u"Mensagem"_s).isEmpty());
  }

  // Reabrir brings an order out for delivery back to open.
  void reabrir()
  {
    DialogosRoteiro::Guarda op;
    TfrmOcupacao *f = Mapa();
    QVERIFY(Escolher(f, 2, u"8"_s));
    QCOMPARE(f->Acao(u"actConferenciaDelivery"_s)->text(), u"Reabrir"_s);
    QVERIFY(Botao(f, u"sbConferenciaDelivery"_s));
    QCOMPARE(Estado(502), u"A:40"_s);
  }

  // Another station sent the order out after the map loaded it: the dialog's choice is refused
  // with the order's present state and the other station's deliverer stays.
  void entregarSegundaEstacao()
  {
    DialogosRoteiro::Guarda op;
    Modais modais;
    TfrmOcupacao *f = Mapa();
    QVERIFY(Escolher(f, 2, u"7"_s));
    QVERIFY(Executar(fOutra, u"UPDATE vendas SET status = 'E', idEntregador = 40 WHERE idVenda = 501"_s) && fOutra.commit());
    modais.Responder(DialogoEntregador(u"41"_s, true));
    f->bAtualizarQmc = false;
    QVERIFY(Botao(f, u"sbEntregarDelivery"_s));
    QCOMPARE(op->Ultima().texto, u"O delivery 7 já foi para entregar."_s);
    QVERIFY(!f->bEntregaRealizada);
    QCOMPARE(Estado(501), u"E:40"_s);
  }

  // The connection drops before the order goes out: the error is shown, nothing is written, and
  // the next try sends it out once.
  void entregarConexaoPerdida()
  {
    DialogosRoteiro::Guarda op;
    Modais modais;
    TfrmOcupacao *f = Mapa();
    QVERIFY(Escolher(f, 2, u"7"_s));
    QSqlDatabase &con = fTelas.DM().FDConnection();
    const QString sessao = Valor(con, u"SELECT CONNECTION_ID()"_s).toString();
    con.rollback();
    // The session drops after the deliverer was found, before the order goes out.
    modais.Responder([this, sessao](QWidget *m) {
      auto *d = qobject_cast<TfrmEntregaDelivery *>(m);
      QTest::keyClicks(d->edtGarcom, u"40"_s);
      QTest::keyClick(d->edtGarcom, Qt::Key_Return);
      Executar(fOutra, u"KILL "_s + sessao);
      d->BtnOk->click();
    });
    f->bAtualizarQmc = false;
    QVERIFY(Botao(f, u"sbEntregarDelivery"_s));
    QVERIFY(!f->bEntregaRealizada);
    QVERIFY(!op->Chamadas(u"Mensagem"_s).isEmpty());
    QCOMPARE(op->Ultima().estilo & MB_ICONERROR, int(MB_ICONERROR));
    QCOMPARE(Estado(501), u"A:0"_s);
    modais.Responder(DialogoEntregador(u"40"_s, true));
    QVERIFY(Escolher(f, 2, u"7"_s));
    QVERIFY(Botao(f, u"sbEntregarDelivery"_s));
    QVERIFY(f->bEntregaRealizada);
    QCOMPARE(Estado(501), u"E:40"_s);
  }

  // Aceitar on an order that no longer waits names it by its number; with a release password a
  // wrong one ends Aceitar and Recusar before the order is looked at.
  void aceitarRecusar()
  {
    DialogosRoteiro::Guarda op;
    TfrmOcupacao *f = Mapa();
    QVERIFY(Escolher(f, 2, u"7"_s));
    f->Acao(u"actAprovarDelivery"_s)->trigger();
    QCOMPARE(op->Textos({u"Mensagem"_s}), QStringList{u"O delivery 7 não está pendente."_s});
    op->Limpar();
    Config(u"InfoGeral"_s, u"SenhaDesconto"_s, Criptografar(u"4821"_s, ChaveCifra(), 2));
    op->Responder(u"1111"_s);
    f->Acao(u"actAprovarDelivery"_s)->trigger();
    op->Responder(u"1111"_s);
    f->Acao(u"actRejeitarDelivery"_s)->trigger();
    QCOMPARE(op->Textos({u"Mensagem"_s}), (QStringList{u"Senha errada."_s, u"Senha errada."_s}));
    QCOMPARE(op->Chamadas(u"InputSenha"_s).size(), 2);
    QCOMPARE(Estado(501), u"A:0"_s);
  }

  // "Fechar Deliverys" from the tables tab, the deliveries tab never shown: the closing screen
  // opens with the order out for delivery.
  void fecharDeliverysSemAba()
  {
    DialogosRoteiro::Guarda op;
    TfrmOcupacao *f = Mapa();
    QCOMPARE(f->PageControl1->currentIndex(), 0);
    QVERIFY(!f->Carregador().lstDelivery());
    f->btnFecharDelivery->click();
    ApoioTelas::Processar();
    auto *fechamento = qobject_cast<TfrmFechamentoDelivery *>(fTelas.Mdi().FindForm(u"TfrmFechamentoDelivery"_s));
    QVERIFY(fechamento);
    QCOMPARE(fechamento->Fechamento().Linhas().size(), 1);
    QCOMPARE(fechamento->Fechamento().Linhas().first().idVenda, u"502"_s);
  }

  // The deliveries tab with a waiting web order selected: the first two buttons accept and
  // refuse it.
  void fotoPedidoWeb()
  {
    QVERIFY(Delivery(fOutra, 504, u"P"_s, 2, 10, u"52"_s,
                     u"tpDeliveryWeb = 1; correlationId = 'REF-1'; logradouro = 'Rua das Flores'; numero = '10'"_s) &&
            fOutra.commit());
    Config(u"VRZM"_s, u"AtivarDeliveryWeb"_s, u"True"_s);
    vz::SetFixedNow(QDateTime(QDate(2026, 3, 1), QTime(20, 5)));
    const auto relogio = qScopeGuard([] { vz::ClearFixedNow(); });
    DialogosRoteiro::Guarda op;
    TfrmOcupacao *f = Mapa();
    QVERIFY(Escolher(f, 3, u"10"_s));
    QCOMPARE(f->findChild<QToolButton *>(u"sbVenderDelivery"_s)->text(), u"Aceitar Pedido"_s);
    FotoEntrega(f, u"deliverys_pedido_web.png"_s);
  }
};

// The closing screen of a deliverer's orders: which orders it lists, the totals of the chosen
// deliverer, the search, and the close into the counter sale against a second station and a
// lost connection.
class TestFechamentoDeliverys : public QObject
{
  Q_OBJECT
  vztest::TestDb fDb;
  ApoioTelas fTelas;
  QSqlDatabase fOutra;
  AbridorRegistro *fBalcao = nullptr;

  QString L(const QString &sql)
  {
    const QString r = Linhas(fOutra, sql);
    fOutra.rollback();
    return r;
  }
  TfrmFechamentoDelivery *Abrir()
  {
    auto *f = qobject_cast<TfrmFechamentoDelivery *>(fTelas.Mdi().CriaForm<TfrmFechamentoDelivery>());
    GerencialQmc::SetConnector(fTelas.DM().FDConnection());
    std::unique_ptr<TListaDeliverysDto> lista;
    {
      qmc::TLeitura leitura(fTelas.DM().FDConnection());
      lista = GerencialQmc::GetDeliverys();
    }
    f->Execute(*lista);
    ApoioTelas::Processar();
    return f;
  }
  static void EscolherEntregador(TfrmFechamentoDelivery *f, const QString &id)
  {
    f->edtGarcom->setFocus();
    f->edtGarcom->clear();
    QTest::keyClicks(f->edtGarcom, id);
    QTest::keyClick(f->edtGarcom, Qt::Key_Return);
  }
  static QStringList Ids(TfrmFechamentoDelivery *f)
  {
    QStringList r;
    for (int i = 0; i < f->cxGrid1->model()->rowCount(); ++i)
      r << f->cxGrid1->model()->index(i, 2).data().toString();
    return r;
  }
  // The operator goes to another window and comes back.
  void Reativar(TfrmFechamentoDelivery *f)
  {
    auto *sub = qobject_cast<QMdiSubWindow *>(f->parentWidget());
    QVERIFY(sub);
    QMdiSubWindow *outra = fTelas.Area()->addSubWindow(new QWidget);
    outra->show();
    fTelas.Area()->setActiveSubWindow(outra);
    fTelas.Area()->setActiveSubWindow(sub);
    ApoioTelas::Processar();
    outra->close();
    ApoioTelas::Processar();
  }
  static QString Totais(TfrmFechamentoDelivery *f)
  {
    return f->edtValorDeliverys->text() + u'|' + f->edtTroco->text() + u'|' + f->edtValorTotal->text();
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fTelas.Criar(fDb);
    fOutra = AbrirConexao(fDb.Parametros());
    QVERIFY(Cadastros(fOutra));
    QVERIFY(Entregadores(fOutra));
    QVERIFY(fOutra.commit());
  }
  // Out with Léo (40): 601 of 30.00 with 20.00 change, 602 of 45.50; out with Caio (41): 603;
  // with Léo but not to deliver or not out: 604 eat-here out, 605 take-away out, 606 open.
  void init()
  {
    QVERIFY(Limpar(fOutra));
    QVERIFY(Qmc(fOutra, 60, 3));
    const QString endereco = u"logradouro = 'Rua A'; bairro = 'Centro'; numero = '12'; codTipoPg = 'DI'"_s;
    QVERIFY(Delivery(fOutra, 601, u"E"_s, 2, 1, u"30"_s, u"idEntregador = 40; vTroco = 20; cel = '11911112222'; "_s + endereco));
    QVERIFY(Delivery(fOutra, 602, u"E"_s, 2, 2, u"45.50"_s, u"idEntregador = 40; cel = '11933334444'; "_s + endereco));
    QVERIFY(Delivery(fOutra, 603, u"E"_s, 2, 3, u"18"_s, u"idEntregador = 41"_s));
    QVERIFY(Delivery(fOutra, 604, u"E"_s, 0, 4, u"10"_s, u"idEntregador = 40"_s));
    QVERIFY(Delivery(fOutra, 605, u"E"_s, 1, 5, u"10"_s, u"idEntregador = 40"_s));
    QVERIFY(Delivery(fOutra, 606, u"A"_s, 2, 6, u"10"_s, u"idEntregador = 40"_s));
    QVERIFY(Executar(fOutra, u"UPDATE vendas SET razaoSocial = 'Bruno' WHERE idVenda = 602"_s));
    QVERIFY(fOutra.commit());
    auto balcao = std::make_unique<AbridorRegistro>();
    fBalcao = balcao.get();
    InstalarAbridorVendaBalcao(std::move(balcao));
    fTelas.AbrirJanela();
  }
  void cleanup()
  {
    fTelas.FecharJanela();
    InstalarAbridorVendaBalcao(nullptr);
    fBalcao = nullptr;
    DialogosRoteiro::Desinstalar();
  }
  void cleanupTestCase()
  {
    fTelas.Destruir();
    qmc::ConexaoDaClasse() = QSqlDatabase();
    FecharConexao(fOutra);
  }

  // Only orders out to an address are rows; before a deliverer is chosen none shows. The typed
  // id of a deliverer chooses him without the list, and the totals are his.
  void totaisDoEntregador()
  {
    DialogosRoteiro::Guarda op;
    Modais modais;
    TfrmFechamentoDelivery *f = Abrir();
    QStringList linhas;
    for (const auto &l : f->Fechamento().Linhas())
      linhas << l.idVenda;
    QCOMPARE(linhas, (QStringList{u"601"_s, u"602"_s, u"603"_s}));
    QCOMPARE(f->Fechamento().Filtro(), u"Fechado = False AND idEntregador =0"_s);
    QCOMPARE(Ids(f), QStringList());
    EscolherEntregador(f, u"40"_s);
    QVERIFY(modais.Titulos().isEmpty());
    QCOMPARE(f->edtGarcom->text(), u"40 - Léo"_s);
    QCOMPARE(f->Fechamento().Filtro(), u"Fechado = False AND idEntregador =40"_s);
    QCOMPARE(Ids(f), (QStringList{u"601"_s, u"602"_s}));
    QCOMPARE(Totais(f), u"75,50|20,00|95,50"_s);
    QCOMPARE(f->cxGrid1->model()->index(0, 5).data().toString(), u"Rua A, Centro, 12"_s);
    QCOMPARE(f->cxGrid1->model()->index(0, 1).data().toString(), u"Dinheiro"_s);
    FotoEntrega(f, u"fechamento_deliverys.png"_s);
    QVERIFY(op->Chamadas().isEmpty());
  }

  // A typed id of nobody clears the field and shows the whole list of deliverers (never the
  // carrier who is no employee); the one taken there is chosen.
  void entregadorInexistente()
  {
    DialogosRoteiro::Guarda op;
    Modais modais;
    TfrmFechamentoDelivery *f = Abrir();
    QStringList ids;
    modais.Lista(&ids, u"Caio"_s);
    EscolherEntregador(f, u"99"_s);
    QCOMPARE(modais.Titulos(), QStringList{u"Lista auxiliar de Entregadores"_s});
    QCOMPARE(ids, (QStringList{u"40"_s, u"41"_s}));
    QCOMPARE(f->edtGarcom->text(), u"41 - Caio"_s);
    QCOMPARE(Ids(f), QStringList{u"603"_s});
  }

  // A closed order leaves the grid at once and the totals at the next activation; the counter
  // sale receives it with its deliverer.
  void fecharUm()
  {
    DialogosRoteiro::Guarda op;
    TfrmFechamentoDelivery *f = Abrir();
    EscolherEntregador(f, u"40"_s);
    f->cxGrid1->setCurrentIndex(f->cxGrid1->model()->index(0, 0));
    op->Responder(IDYES);
    QTest::mouseClick(f->btnFechar, Qt::LeftButton);
    QCOMPARE(op->Ultima().texto, u"Deseja fechar o delivery selecionado?"_s);
    QCOMPARE(fBalcao->chamadas.size(), 1);
    QCOMPARE(fBalcao->chamadas.first().idVenda, 601);
    QCOMPARE(fBalcao->chamadas.first().fIdEntregador, 40);
    QCOMPARE(Ids(f), QStringList{u"602"_s});
    QCOMPARE(Totais(f), u"75,50|20,00|95,50"_s);
    Reativar(f);
    QCOMPARE(Ids(f), QStringList{u"602"_s});
    QCOMPARE(Totais(f), u"45,50|0,00|45,50"_s);
  }

  // Without rows "Não há nenhum delivery selecionado."; No to the question closes nothing.
  void nadaAFechar()
  {
    DialogosRoteiro::Guarda op;
    TfrmFechamentoDelivery *f = Abrir();
    QTest::mouseClick(f->btnFechar, Qt::LeftButton);
    QCOMPARE(op->Ultima().texto, u"Não há nenhum delivery selecionado."_s);
    QCOMPARE(op->Ultima().estilo & MB_ICONERROR, int(MB_ICONERROR));
    EscolherEntregador(f, u"40"_s);
    op->Responder(IDNO);
    QTest::mouseClick(f->btnFechar, Qt::LeftButton);
    QVERIFY(fBalcao->chamadas.isEmpty());
    QCOMPARE(Ids(f).size(), 2);
  }

  // Another station finalised one order and reopened the other after the screen loaded them:
  // both closes are refused, the rows stay, the counter sale never opens; the next activation
  // shows what the other station did.
  void segundaEstacao()
  {
    DialogosRoteiro::Guarda op;
    TfrmFechamentoDelivery *f = Abrir();
    EscolherEntregador(f, u"40"_s);
    QVERIFY(Executar(fOutra, u"UPDATE vendas SET status = 'F' WHERE idVenda = 601"_s));
    QVERIFY(Executar(fOutra, u"UPDATE vendas SET status = 'A' WHERE idVenda = 602"_s) && fOutra.commit());
    f->cxGrid1->setCurrentIndex(f->cxGrid1->model()->index(0, 0));
    op->Responder(IDYES);
    QTest::mouseClick(f->btnFechar, Qt::LeftButton);
    QCOMPARE(op->Ultima().texto, u"O delivery já foi finalizado por outro PC."_s);
    f->cxGrid1->setCurrentIndex(f->cxGrid1->model()->index(1, 0));
    op->Responder(IDYES);
    QTest::mouseClick(f->btnFechar, Qt::LeftButton);
    QCOMPARE(op->Ultima().texto, u"Não é possível finalizar um delivery que não foi para entregar."_s);
    QCOMPARE(op->Ultima().estilo & MB_ICONINFORMATION, int(MB_ICONINFORMATION));
    QVERIFY(fBalcao->chamadas.isEmpty());
    QCOMPARE(Ids(f), (QStringList{u"601"_s, u"602"_s}));
    Reativar(f);
    QCOMPARE(Ids(f), QStringList());
    QCOMPARE(Totais(f), u"0,00|0,00|0,00"_s);
  }

  // The connection drops before the close: the error is shown, the row stays open and nothing
  // reaches the counter sale; the next try closes it once.
  void conexaoPerdida()
  {
    DialogosRoteiro::Guarda op;
    TfrmFechamentoDelivery *f = Abrir();
    EscolherEntregador(f, u"40"_s);
    QSqlDatabase &con = fTelas.DM().FDConnection();
    const QString sessao = Valor(con, u"SELECT CONNECTION_ID()"_s).toString();
    con.rollback();
    QVERIFY(Executar(fOutra, u"KILL "_s + sessao));
    op->Responder(IDYES);
    QTest::mouseClick(f->btnFechar, Qt::LeftButton);
    QVERIFY(fBalcao->chamadas.isEmpty());
    QCOMPARE(Ids(f), (QStringList{u"601"_s, u"602"_s}));
    op->Responder(IDYES);
    QTest::mouseClick(f->btnFechar, Qt::LeftButton);
    QCOMPARE(fBalcao->chamadas.size(), 1);
    QCOMPARE(Ids(f), QStringList{u"602"_s});
  }

  // The search: the sale id (kept in five characters, so a longer one is never found through
  // it), then the start of the mobile, then of the name ignoring case.
  void buscar_data()
  {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("achado");
    QTest::newRow("venda") << u"602"_s << u"602"_s;
    QTest::newRow("celular") << u"119333"_s << u"602"_s;
    QTest::newRow("nome") << u"bru"_s << u"602"_s;
    QTest::newRow("venda longa") << u"6010001"_s << QString();
  }
  void buscar()
  {
    QFETCH(QString, texto);
    QFETCH(QString, achado);
    QVERIFY(Delivery(fOutra, 6010001, u"E"_s, 2, 7, u"5"_s, u"idEntregador = 40; cel = '2199'"_s) && fOutra.commit());
    DialogosRoteiro::Guarda op;
    TfrmFechamentoDelivery *f = Abrir();
    EscolherEntregador(f, u"40"_s);
    QCOMPARE(Ids(f).size(), 3);
    f->cxGrid1->setCurrentIndex(f->cxGrid1->model()->index(0, 0));
    op->Responder(texto);
    QTest::keyClick(f->cxGrid1, Qt::Key_F3);
    if (achado.isEmpty()) {
      QCOMPARE(op->Ultima().texto, u"Delivery não encontrado."_s);
      return;
    }
    QCOMPARE(f->cxGrid1->model()->index(f->cxGrid1->currentIndex().row(), 2).data().toString(), achado);
  }

  // The deliverer dialog: OK without a choice is refused; a typed deliverer is chosen.
  void dialogoEntregador()
  {
    DialogosRoteiro::Guarda op;
    Modais modais;
    TfrmEntregaDelivery dlg(nullptr, fTelas.DM().FDConnection());
    modais.Responder([&op](QWidget *m) {
      auto *d = qobject_cast<TfrmEntregaDelivery *>(m);
      d->BtnOk->click();
      QCOMPARE(op->Ultima().texto, u"Selecione o Entregador."_s);
      QCOMPARE(op->Ultima().titulo, u"Entregar"_s);
      QCOMPARE(op->Ultima().estilo & MB_ICONERROR, int(MB_ICONERROR));
      QVERIFY(d->isVisible());
      DialogoEntregador(u"40"_s, true)(d);
    });
    QCOMPARE(dlg.exec(), int(QDialog::Accepted));
    QCOMPARE(dlg.fID, 40);
  }
};

VZ_TEST(TestRecusasDelivery)
VZ_TEST(TestAcoesDeliveryMapa)
VZ_TEST(TestFechamentoDeliverys)
#include "tst_EntregaDelivery.moc"
