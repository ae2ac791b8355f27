// The NF-e movement list: its filters, the checks before an emission, the numbering from the
// series under two stations, the cancellation window, the copy of a note and the release of the
// coupons a deleted or cancelled grouping note had referenced.
#include "ApoioOperacoes.h"
#include "core/Clock.h"
#include "data/EmpresaAtual.h"
#include "fiscal/nfe/screens/UfrmEventosNFe.h"
#include "foundation/Configuracoes.h"
#include "foundation/ParametrosTela.h"
#include "foundation/Registros.h"
#include "operations/ListaMovimentacaoNFe.h"
#include "operations/screens/UlstMovimentacaoNFe.h"
#include "platform/db/Transacao.h"
#include "platform/ui/ComboBoxEx2.h"
#include "platform/ui/RegistroTelas.h"
#include "support/ApoioEstacoes.h"

#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QToolTip>
#include <QTemporaryDir>
#include <QTest>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

const QDateTime kAgoraLista(QDate(2026, 3, 10), QTime(10, 0));

QString Datas(const std::vector<listamov::TConferenciaData> &r)
{
  QStringList l;
  for (const auto &c : r)
    l << (c.pergunta ? u"?"_s : QString()) + c.texto;
  return l.join(u'|');
}

} // namespace

class TestListaMovimentacaoNFe : public QObject
{
  Q_OBJECT
  ApoioOperacoes f;
  QTemporaryDir fPastas;

  bool Sql(const QString &s) { return Executar(f.fOutra, s) && f.fOutra.commit(); }
  // A movement written by the second station, dated today unless the columns say otherwise.
  bool Mov(qint64 id, const QString &tpNota, const QString &stMov, const QString &modo, const QString &colunas = {},
           const QString &valores = {})
  {
    return Sql(u"INSERT INTO movimentacao (idMovimentacao, tpNota, stMov, modoMov, dtMovimentacao, dtEmissao, hrEmissao, "
               "englobamento%5) VALUES (%1, '%2', '%3', '%4', '2026-03-10', '2026-03-10', '09:00:00', 'N'%6)"_s.arg(id)
                   .arg(tpNota, stMov, modo, colunas.isEmpty() ? QString() : u", "_s + colunas,
                        valores.isEmpty() ? QString() : u", "_s + valores));
  }
  TlstMovimentacaoNFe *Abrir(const QString &modo)
  {
    ModoMovTela = modo;
    auto *t = qobject_cast<TlstMovimentacaoNFe *>(AbrirTela(u"TlstMovimentacaoNFe"_s));
    ApoioTelas::Processar();
    return t;
  }
  static QString Listados(TlstMovimentacaoNFe *t)
  {
    QStringList ids;
    TDataSet *ds = t->FDQMestre;
    for (int i = 0; i < ds->RecordCount(); ++i)
      ids << ds->ValueAt(i, ds->FieldByName(u"idMovimentacao"_s).Index()).toString();
    return ids.join(u',');
  }
  QString UltimaMensagem() const
  {
    const auto m = f.fOp->Chamadas(u"Mensagem"_s);
    return m.isEmpty() ? QString() : m.last().texto;
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Criar();
  }
  void cleanupTestCase() { f.Destruir(); }
  void init()
  {
    vz::SetFixedNow(kAgoraLista);
    QVERIFY(f.Preparar());
    for (const char *s : {"DELETE FROM notas_referenciadas", "DELETE FROM aidfs", "DELETE FROM configuracoes WHERE grupo IN "
                                                                                  "('lstMovimentacao', 'NFe', 'InfoGeral')"})
      QVERIFY(Executar(f.fOutra, QString::fromLatin1(s)));
    QVERIFY(f.fOutra.commit());
    Empresa() = TEmpresa();
    Empresa().Aguardando = fPastas.filePath(u"Aguardando"_s) + u'\\';
    QDir(fPastas.filePath(u"Aguardando"_s)).removeRecursively();
  }
  void cleanup()
  {
    f.Limpar();
    vz::ClearFixedNow();
  }

  // Every type shows its own kinds; "CMP" never shows, whatever the type.
  void tiposFiltram_data()
  {
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("ids");
    QTest::newRow("Todos") << 0 << "1,3,4,5,6";
    QTest::newRow("Ajuste") << 1 << "1";
    QTest::newRow("NF-e") << 4 << "3";
    QTest::newRow("NFVC") << 8 << "4";
    QTest::newRow("Notas") << 9 << "3,4";
    QTest::newRow("Vendas") << 12 << "5";
    QTest::newRow("Produção") << 13 << "6";
  }
  void tiposFiltram()
  {
    QFETCH(int, tipo);
    QFETCH(QString, ids);
    int n = 1;
    for (const char *k : {"AJU", "CMP", "NFe", "NVC", "VB", "PRO"})
      QVERIFY(Mov(n++, QString::fromLatin1(k), u"M"_s, u"S"_s));
    QVERIFY(Mov(7, u"NFe"_s, u"M"_s, u"E"_s));
    TlstMovimentacaoNFe *t = Abrir(u"S"_s);
    QVERIFY(t);
    QCOMPARE(t->windowTitle(), u"Lista de SAIDA do estoque"_s);
    t->cbTipo->SetItemIndex(tipo);
    t->cbTipoChange();
    QCOMPARE(Listados(t), ids);
    if (tipo == 0)
      f.fTelas.Foto(u"lista_saida_estoque"_s);
  }

  // A nature named with a quote lists, and a code holding quotes stays a value of the statement.
  void naturezaComAspas()
  {
    QVERIFY(Sql(u"INSERT INTO nat_op (idNatOp, descricao, tipo) VALUES (950, 'VENDA D''AGUA', 'E')"_s));
    QVERIFY(Mov(7, u"NFe"_s, u"M"_s, u"E"_s, u"idNatOp"_s, u"950"_s));
    QVERIFY(Mov(8, u"NFe"_s, u"M"_s, u"E"_s, u"idNatOp"_s, u"903"_s));
    TlstMovimentacaoNFe *t = Abrir(u"E"_s);
    QVERIFY(t);
    QCOMPARE(t->windowTitle(), u"Lista de ENTRADA no estoque"_s);
    QVERIFY(!t->btnConverterEmNFe->isVisibleTo(t));
    t->cbNatop->SetIndexByCode(950, 0);
    QCOMPARE(t->cbNatop->GetText().trimmed(), u"VENDA D'AGUA"_s);
    t->cbTipoChange();
    QCOMPARE(Listados(t), u"7"_s);
    f.fTelas.Foto(u"lista_entrada_estoque"_s);
    const listamov::TFiltroLista fl =
        listamov::FiltroLista(u"E' OR '1'='1"_s, QDate(2026, 3, 1), QDate(2026, 3, 31), 0, QString(), u"1' OR '1'='1"_s);
    for (auto it = fl.parametros.cbegin(); it != fl.parametros.cend(); ++it)
      t->FDQMestre->SetParam(it.key(), it.value());
    SQLAddWhere(*t->FDQMestre, fl.condicao, true);
    QVERIFY(t->FDQMestre->Active());
    QCOMPARE(Listados(t), QString());
  }

  void datas_data()
  {
    QTest::addColumn<QDate>("emissao");
    QTest::addColumn<QDate>("movimento");
    QTest::addColumn<QString>("modo");
    QTest::addColumn<QString>("resultado");
    const QDate hoje = kAgoraLista.date();
    QTest::newRow("emissão amanhã") << hoje.addDays(1) << hoje.addDays(1) << "S"
                                    << "A data de emissão não pode ser superior a data atual.";
    QTest::newRow("saída 8 dias à frente") << hoje << hoje.addDays(8) << "S"
                                           << "A data de entrada/saída não pode ser superior a 17/03/2026";
    QTest::newRow("saída 6 dias à frente") << hoje << hoje.addDays(6) << "S" << "";
    QTest::newRow("entrada amanhã") << hoje << hoje.addDays(1) << "E"
                                    << "A data de entrada/saída não pode ser superior a data atual.";
    QTest::newRow("31/12 do ano retrasado") << QDate(2024, 12, 31) << hoje << "S"
                                            << "A data de emissão não pode ser inferior a 01/01/2025";
    QTest::newRow("1/1 do ano passado") << QDate(2025, 1, 1) << hoje << "S"
                                        << "?A data de emissão é 433 Dia(s) inferior a data atual.Deseja continuar?";
    QTest::newRow("movimento antigo") << QDate(2025, 1, 1) << QDate(2025, 1, 2) << "E"
                                      << "?A data de emissão é 433 Dia(s) inferior a data atual.Deseja continuar?|"
                                         "?A data de entrada/saída emissão é 432 inferior a data atual.Deseja continuar?";
    QTest::newRow("movimento antes da emissão") << hoje << hoje.addDays(-1) << "S"
                                                << "A data da emissão não pode ser superior a data de movimentação";
  }
  void datas()
  {
    QFETCH(QDate, emissao);
    QFETCH(QDate, movimento);
    QFETCH(QString, modo);
    QFETCH(QString, resultado);
    QCOMPARE(Datas(listamov::ConferirDatas(emissao, movimento, modo, kAgoraLista)), resultado);
  }

  // What stops an emission before a number is taken; a stop leaves the series as it was.
  void emissaoRecusada_data()
  {
    QTest::addColumn<QString>("stMov");
    QTest::addColumn<QString>("proprio");
    QTest::addColumn<QString>("emissao");
    QTest::addColumn<bool>("pendente");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("emitida") << "E" << "S" << "2026-03-10" << false << "A NFe/NFCe já foi emitida.";
    QTest::newRow("denegada") << "D" << "S" << "2026-03-10" << false << "Uma nota DENEGADA não pode ser emitida.";
    QTest::newRow("de terceiro") << "M" << "N" << "2026-03-10" << false << "Informe D. Próprio sim para emitir a NFe.";
    QTest::newRow("aguardando") << "M" << "S" << "2026-03-10" << true << "NFe/NFCe aguardando processamento.";
    QTest::newRow("emissão amanhã") << "M" << "S" << "2026-03-11" << false
                                    << "A data de emissão não pode ser superior a data atual.";
  }
  void emissaoRecusada()
  {
    QFETCH(QString, stMov);
    QFETCH(QString, proprio);
    QFETCH(QString, emissao);
    QFETCH(bool, pendente);
    QFETCH(QString, mensagem);
    const QString chave = u"35260311222333000181550010000000111000000110"_s;
    QVERIFY(Sql(u"INSERT INTO aidfs (idAidf, especie, serie, aidf, ultimoNumero) VALUES (5, 'NFE', '1', 'NFe', 10)"_s));
    QVERIFY(Mov(9, u"NFe"_s, stMov, u"S"_s, u"docProprio, idAidf, numNF, chaveNFe"_s,
                u"'%1', 5, 0, '%2'"_s.arg(proprio, chave)));
    QVERIFY(Sql(u"UPDATE movimentacao SET dtEmissao = '%1' WHERE idMovimentacao = 9"_s.arg(emissao)));
    if (pendente) {
      const QString sub = fPastas.filePath(u"Aguardando/lote7"_s);
      QVERIFY(QDir().mkpath(sub));
      QFile arq(sub + u'/' + chave + u"-nfe.xml"_s);
      QVERIFY(arq.open(QIODevice::WriteOnly));
    }
    TlstMovimentacaoNFe *t = Abrir(u"S"_s);
    QVERIFY(t);
    t->cbSituacao->SetItemIndex(0);
    t->cbTipoChange();
    QVERIFY(t->FDQMestre->Locate(u"idMovimentacao"_s, 9));
    t->btnNFe->click();
    QCOMPARE(UltimaMensagem(), mensagem);
    QCOMPARE(f.Ler(u"SELECT ultimoNumero FROM aidfs WHERE idAidf = 5"_s), u"10"_s);
    QCOMPARE(f.Ler(u"SELECT numNF FROM movimentacao WHERE idMovimentacao = 9"_s), u"0"_s);
    QCOMPARE(TrabalhoAberto(f.fTelas.DM().FDConnection()), u"0"_s);
  }

  // Each row in the colour of its situation as the operator sees it: authorised green, cancelled
  // red, denied blue; an NFC-e issued in contingency and not yet sent is no authorised note: it
  // keeps the plain look of a note still to be finished and says, over its row, that it waits.
  void situacaoPelaCor()
  {
    QVERIFY(Mov(1, u"NFCe"_s, u"E"_s, u"S"_s, u"tpEmissao"_s, u"'1'"_s));
    QVERIFY(Mov(2, u"NFCe"_s, u"E"_s, u"S"_s, u"tpEmissao, xml"_s, u"'9', '<NFe/>'"_s));
    QVERIFY(Mov(3, u"NFCe"_s, u"C"_s, u"S"_s));
    QVERIFY(Mov(4, u"NFe"_s, u"D"_s, u"S"_s));
    QVERIFY(Mov(5, u"NFe"_s, u"M"_s, u"S"_s));
    TlstMovimentacaoNFe *t = Abrir(u"S"_s);
    QVERIFY(t);
    t->cbSituacao->SetItemIndex(0);
    t->cbTipoChange();
    QCOMPARE(Listados(t), u"1,2,3,4,5"_s);
    // The current row is drawn as selected: the last one, whose colour is the plain one anyway.
    QVERIFY(t->FDQMestre->Locate(u"idMovimentacao"_s, 5));
    t->resize(1200, 600);
    t->show();
    ApoioTelas::Processar();
    TDBGridEx *grade = t->cxGrid1DBTableView1;
    const QImage tela = grade->viewport()->grab().toImage();
    f.fTelas.Foto(u"lista_saida_situacoes"_s);
    // The dominant colour of a row's text: "verde", "vermelho", "azul" or "" (dark grey to black).
    const auto cor = [&](int linha) {
      const QRect r(0, grade->rowViewportPosition(linha), tela.width(), grade->rowHeight(linha));
      int verde = 0, vermelho = 0, azul = 0;
      for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
          const QColor c = tela.pixelColor(x, y);
          if (c.hsvSaturation() < 120)
            continue;
          const int h = c.hsvHue();
          verde += h >= 90 && h <= 150;
          vermelho += h <= 15 || h >= 345;
          azul += h >= 225 && h <= 255;
        }
      return verde > 10 ? u"verde"_s : vermelho > 10 ? u"vermelho"_s : azul > 10 ? u"azul"_s : QString();
    };
    QCOMPARE((QStringList{cor(0), cor(1), cor(2), cor(3)}), (QStringList{u"verde"_s, QString(), u"vermelho"_s, u"azul"_s}));
    // Over the waiting note's row, what it waits for; over the authorised one, nothing.
    const auto dica = [&](int linha) {
      const QPoint p(40, grade->rowViewportPosition(linha) + grade->rowHeight(linha) / 2);
      QHelpEvent e(QEvent::ToolTip, p, grade->viewport()->mapToGlobal(p));
      QCoreApplication::sendEvent(grade->viewport(), &e);
      return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    QCOMPARE(dica(0), QString());
    QCOMPARE(dica(1), u"NFC-e emitida em contingência, aguardando transmissão à SEFAZ."_s);
  }

  // Past the checks the number is taken once and stays with the row, even when no emitter can
  // be had; a second press does not take another.
  void numeroTomadoUmaVez()
  {
    QVERIFY(Sql(u"INSERT INTO aidfs (idAidf, especie, serie, aidf, ultimoNumero) VALUES (5, 'NFE', '1', 'NFe', 10)"_s));
    QVERIFY(Mov(9, u"NFe"_s, u"M"_s, u"S"_s, u"docProprio, idAidf, numNF"_s, u"'S', 5, 0"_s));
    // An emitter setting no factory knows: no emitter, no message of its own.
    QVERIFY(Sql(u"INSERT INTO configuracoes (grupo, chave, valor) VALUES ('NFe', 'EmissorNFe', '77')"_s));
    TlstMovimentacaoNFe *t = Abrir(u"S"_s);
    QVERIFY(t);
    QVERIFY(t->FDQMestre->Locate(u"idMovimentacao"_s, 9));
    t->btnNFe->click();
    t->btnNFe->click();
    QCOMPARE(f.Ler(u"SELECT numNF, tpEmissao FROM movimentacao WHERE idMovimentacao = 9"_s), u"11:1"_s);
    QCOMPARE(f.Ler(u"SELECT ultimoNumero FROM aidfs WHERE idAidf = 5"_s), u"11"_s);
    QCOMPARE(TrabalhoAberto(f.fTelas.DM().FDConnection()), u"0"_s);
  }

  // Two stations numbering on one series: the second waits for the first's commit and takes the
  // next number.
  void duasEstacoesNaMesmaSerie()
  {
    QVERIFY(Sql(u"INSERT INTO aidfs (idAidf, especie, serie, aidf, ultimoNumero) VALUES (5, 'NFE', '1', 'NFe', 10)"_s));
    QSqlDatabase &a = f.fTelas.DM().FDConnection();
    std::optional<TTransacao> t(std::in_place, a);
    QCOMPARE(listamov::NumerarPelaSerie(a, 5), 11);
    std::atomic<qint64> sessao{0};
    int numeroB = 0;
    QString erroB;
    std::thread b([&] {
      QSqlDatabase c = AbrirConexao(f.fDb.Parametros());
      sessao = IdSessaoServidor(c);
      try {
        TTransacao tb(c);
        numeroB = listamov::NumerarPelaSerie(c, 5);
        tb.commit();
      } catch (const std::exception &e) {
        erroB = QString::fromUtf8(e.what());
      }
      FecharConexao(c);
    });
    while (sessao == 0 || !SessaoEsperando(f.fOutra, sessao))
      std::this_thread::yield();
    t->commit();
    t.reset();
    b.join();
    QCOMPARE(erroB, QString());
    QCOMPARE(numeroB, 12);
    QCOMPARE(f.Ler(u"SELECT ultimoNumero FROM aidfs WHERE idAidf = 5"_s), u"12"_s);
  }

  // A lost session takes no number.
  void conexaoPerdidaNaoNumera()
  {
    QVERIFY(Sql(u"INSERT INTO aidfs (idAidf, especie, serie, aidf, ultimoNumero) VALUES (5, 'NFE', '1', 'NFe', 10)"_s));
    QSqlDatabase c = AbrirConexao(f.fDb.Parametros());
    QVERIFY(Executar(f.fOutra, u"KILL "_s + QString::number(IdSessaoServidor(c))));
    f.fOp->Responder(IDCANCEL); // the reconnect question, if one is asked
    bool falhou = false;
    try {
      TTransacao t(c);
      listamov::NumerarPelaSerie(c, 5);
      t.commit();
    } catch (const std::exception &) {
      falhou = true;
    }
    FecharConexao(c);
    QVERIFY(falhou);
    QCOMPARE(f.Ler(u"SELECT ultimoNumero FROM aidfs WHERE idAidf = 5"_s), u"10"_s);
  }

  // Hours since the emission against the 24-hour warning and the configured limit.
  void cancelamento_data()
  {
    QTest::addColumn<int>("horas");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<bool>("dialogo");
    QTest::newRow("24 h") << 24 << "" << true;
    QTest::newRow("25 h") << 25 << "Uma NFe/NFCe só pode ser cancelada até 24 horas depois da emissão,\r"
                                   "após isso o cancelamento é passível de multa de acordo com o estado do emissor.\r"
                                   "Deseja efetuar o cancelamento?"
                          << false;
    QTest::newRow("121 h") << 121 << "Uma NFe/NFCe só pode ser cancelada em até 120 horas apos sua emissão." << false;
  }
  void cancelamento()
  {
    QFETCH(int, horas);
    QFETCH(QString, mensagem);
    QFETCH(bool, dialogo);
    const QDateTime emissao = kAgoraLista.addSecs(-3600 * horas);
    QVERIFY(Mov(9, u"NFe"_s, u"E"_s, u"S"_s, u"chaveNFe"_s, u"'35260311222333000181550010000000111000000110'"_s));
    QVERIFY(Sql(u"UPDATE movimentacao SET dtEmissao = '%1', hrEmissao = '%2' WHERE idMovimentacao = 9"_s.arg(
        emissao.date().toString(Qt::ISODate), emissao.time().toString(Qt::ISODate))));
    TlstMovimentacaoNFe *t = Abrir(u"S"_s);
    QVERIFY(t);
    t->cbSituacao->SetItemIndex(2);
    t->cbTipoChange();
    QVERIFY(t->FDQMestre->Locate(u"idMovimentacao"_s, 9));
    bool aberto = false;
    if (dialogo)
      NoDialogo<TfrmCancelaNFe>([&aberto](TfrmCancelaNFe *d) {
        aberto = true;
        d->reject();
      });
    else
      f.fOp->Responder(IDNO);
    t->BitBtn2->click();
    QCOMPARE(aberto, dialogo);
    QCOMPARE(UltimaMensagem(), mensagem);
  }

  // The 40 coupons of a grouping note are free again once it is deleted; refusing the delete
  // keeps them grouped, and a reference key holding quotes stays a value.
  void apagarLiberaCupons_data()
  {
    QTest::addColumn<int>("resposta");
    QTest::addColumn<QString>("livres");
    QTest::newRow("apagada") << int(IDYES) << "40";
    QTest::newRow("recusada") << int(IDNO) << "0";
  }
  void apagarLiberaCupons()
  {
    QFETCH(int, resposta);
    QFETCH(QString, livres);
    QStringList cupons, refs;
    for (int i = 1; i <= 41; ++i) {
      const QString chave = u"3526031122233300018165001%1"_s.arg(i, 19, 10, QLatin1Char('0'));
      cupons << u"(%1, 'NFCe', 'E', 'S', '%2', 'S', '2026-03-01')"_s.arg(1000 + i).arg(chave);
      if (i <= 40)
        refs << u"(700, 4, '%1')"_s.arg(chave);
    }
    refs << u"(700, 4, 'x'' OR ''1''=''1')"_s;
    QVERIFY(Sql(u"INSERT INTO movimentacao (idMovimentacao, tpNota, stMov, modoMov, chaveNFe, englobamento, dtMovimentacao) "
                "VALUES "_s + cupons.join(u", "_s)));
    QVERIFY(Mov(700, u"NFe"_s, u"M"_s, u"S"_s));
    QVERIFY(Sql(u"INSERT INTO notas_referenciadas (idMovimentacao, tipo, refNFe) VALUES "_s + refs.join(u", "_s)));
    TlstMovimentacaoNFe *t = Abrir(u"S"_s);
    QVERIFY(t);
    QVERIFY(t->FDQMestre->Locate(u"idMovimentacao"_s, 700));
    t->cxGrid1DBTableView1->setFocus();
    f.fOp->Responder(resposta);
    t->BtnDelete->click();
    QCOMPARE(f.Ler(u"SELECT COUNT(*) FROM movimentacao WHERE englobamento = 'N' AND idMovimentacao > 1000"_s), livres);
    QCOMPARE(f.Ler(u"SELECT englobamento FROM movimentacao WHERE idMovimentacao = 1041"_s), u"S"_s);
    QCOMPARE(f.Ler(u"SELECT COUNT(*) FROM movimentacao WHERE idMovimentacao = 700"_s),
             resposta == IDYES ? u"0"_s : u"1"_s);
  }

  // A cancelled grouping note frees its coupons through its references, all of them at once.
  void canceladaLiberaCupons()
  {
    QStringList cupons, refs;
    for (int i = 1; i <= 40; ++i) {
      const QString chave = u"3526031122233300018165001%1"_s.arg(i, 19, 10, QLatin1Char('0'));
      cupons << u"(%1, 'CFe', 'E', 'S', '%2', 'S', '2026-03-01')"_s.arg(1000 + i).arg(chave);
      refs << u"(700, 5, '%1')"_s.arg(chave);
    }
    QVERIFY(Sql(u"INSERT INTO movimentacao (idMovimentacao, tpNota, stMov, modoMov, chaveNFe, englobamento, dtMovimentacao) "
                "VALUES "_s + cupons.join(u", "_s)));
    QVERIFY(Mov(700, u"NFe"_s, u"C"_s, u"S"_s));
    QVERIFY(Sql(u"INSERT INTO notas_referenciadas (idMovimentacao, tipo, refNFe) VALUES "_s + refs.join(u", "_s)));
    listamov::LiberarCuponsEnglobados(f.fTelas.DM().FDConnection(), 700);
    QCOMPARE(f.Ler(u"SELECT COUNT(*) FROM movimentacao WHERE englobamento = 'N' AND idMovimentacao > 1000"_s), u"40"_s);
  }

  // A copy is a new note being assembled with the same items and grade lines; inverted, it is an
  // entry without nature.
  void duplicar_data()
  {
    QTest::addColumn<int>("inverter");
    QTest::addColumn<QString>("cabecalho");
    QTest::newRow("cópia") << int(IDNO) << "M:S:901:NULL::0:2026-03-10:2";
    QTest::newRow("invertida") << int(IDYES) << "M:E:NULL:NULL::0:2026-03-10:2";
  }
  void duplicar()
  {
    QFETCH(int, inverter);
    QFETCH(QString, cabecalho);
    QVERIFY(Mov(800, u"NFe"_s, u"M"_s, u"S"_s, u"idNatOp, numNF, chaveNFe, numCCe, textoCCe"_s,
                u"901, 5, '35260311222333000181550010000000051000000050', 1, 'CORRIGIDO'"_s));
    QVERIFY(Sql(u"UPDATE movimentacao SET dtEmissao = '2026-03-01' WHERE idMovimentacao = 800"_s));
    QVERIFY(Sql(u"INSERT INTO grade (idGrade, idProduto, nome) VALUES (61, 123, 'P'), (62, 123, 'M')"_s));
    QVERIFY(Sql(u"INSERT INTO itens (idMovimentacaoItem, idMovimentacao, idItem, idProduto, qtde, valUn, subTotal, tipo) "
                "VALUES (8001, 800, 1, 123, 3, 10, 30, 'P'), (8002, 800, 2, 200, 1, 5, 5, 'P')"_s));
    QVERIFY(Sql(u"INSERT INTO itens_grade (idMovimentacaoItem, idGrade, qtde) VALUES (8001, 61, 1), (8001, 62, 2)"_s));
    TlstMovimentacaoNFe *t = Abrir(u"S"_s);
    QVERIFY(t);
    QVERIFY(t->FDQMestre->Locate(u"idMovimentacao"_s, 800));
    f.fOp->Responder(IDYES);
    f.fOp->Responder(inverter);
    t->cxbDuplicarNFe->click();
    QCOMPARE(UltimaMensagem(), u"NFe duplicada com sucesso."_s);
    const QString novo = f.Ler(u"SELECT MAX(idMovimentacao) FROM movimentacao"_s);
    QVERIFY(novo != u"800"_s);
    QCOMPARE(f.Ler(u"SELECT stMov, modoMov, COALESCE(idNatOp, 'NULL'), COALESCE(numNF, 'NULL'), chaveNFe, numCCe, dtEmissao, "
                   "(SELECT COUNT(*) FROM itens i WHERE i.idMovimentacao = m.idMovimentacao) FROM movimentacao m "
                   "WHERE idMovimentacao = "_s + novo),
             cabecalho);
    QCOMPARE(f.Ler(u"SELECT i.idProduto, g.idGrade, g.qtde FROM itens i INNER JOIN itens_grade g ON g.idMovimentacaoItem = "
                   "i.idMovimentacaoItem WHERE i.idMovimentacao = "_s + novo + u" ORDER BY g.idGrade"_s),
             u"123:61:1|123:62:2"_s);
    QCOMPARE(f.Ler(u"SELECT stMov, numNF FROM movimentacao WHERE idMovimentacao = 800"_s), u"M:5"_s);
    QCOMPARE(t->FDQMestre->FieldByName(u"idMovimentacao"_s).AsString(), inverter == IDNO ? novo : u"800"_s);
  }

  // "Importar txt": the chosen file's notes become movements of the list, shown at once.
  void importarTxt()
  {
    QVERIFY(Sql(u"DELETE FROM pessoas WHERE cpfCnpj = '44555666000177'"_s));
    const QString arquivo = fPastas.filePath(u"nota.txt"_s);
    QFile f1(arquivo);
    QVERIFY(f1.open(QIODevice::WriteOnly));
    f1.write("NOTA FISCAL|1|\r\n"
             "A|4.00|NFe35260333009911002506550010000000071000000079||\r\n"
             "B|35|00000007|VENDA|55|1|7|2026-03-10T08:00:00-03:00|2026-03-10T08:30:00-03:00|1|1|3550308|1|1|9|2|1|1|1|0|0|VZ|||\r\n"
             "E|CLIENTE NOVO LTDA|9|||||\r\nE02|44555666000177|\r\nH|1||\r\n"
             "I|123|SEM GTIN|COCA-COLA 2L|22021000|||5102|UN|1.0000|5.0000000000|5.00|SEM GTIN|UN|1.0000|5.0000000000|||||1||||\r\n"
             "N10d|0|102|\r\nW02|0|0|0|0|0|0|0|0|5.00|0|0|0|0|0|0|0|0|0|5.00||\r\nX|9|\r\n");
    f1.close();
    TlstMovimentacaoNFe *t = Abrir(u"S"_s);
    QVERIFY(t);
    QVERIFY(t->btnImportarTxt->isVisible());
    f.fOp->Responder(arquivo);
    t->btnImportarTxt->click();
    const QString id = f.Ler(u"SELECT idMovimentacao FROM movimentacao WHERE chaveNFe = "
                             "'35260333009911002506550010000000071000000079'"_s);
    QVERIFY(!id.isEmpty());
    QCOMPARE(UltimaMensagem(), u"Notas importadas:\rNota 7 (ID: "_s + id + u')');
    QVERIFY(Listados(t).split(u',').contains(id));
    QCOMPARE(f.Ler(u"SELECT tpCliente FROM pessoas WHERE cpfCnpj = '44555666000177'"_s), u"S"_s);
    // Chosen nothing: nothing happens.
    f.fOp->Limpar();
    t->btnImportarTxt->click();
    QCOMPARE(f.fOp->Chamadas(u"Mensagem"_s).size(), 0);
  }

  void converter_data()
  {
    QTest::addColumn<QString>("tpNota");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("depois");
    QTest::newRow("venda") << "VB" << "Deseja converte o registro em NFe?" << "NFe:M";
    QTest::newRow("cupom") << "CFe" << "O registro não pode ser convertido em NFe" << "CFe:E";
  }
  void converter()
  {
    QFETCH(QString, tpNota);
    QFETCH(QString, mensagem);
    QFETCH(QString, depois);
    QVERIFY(Mov(9, tpNota, u"E"_s, u"S"_s));
    TlstMovimentacaoNFe *t = Abrir(u"S"_s);
    QVERIFY(t);
    t->cbSituacao->SetItemIndex(0);
    t->cbTipoChange();
    QVERIFY(t->FDQMestre->Locate(u"idMovimentacao"_s, 9));
    f.fOp->Responder(IDYES);
    t->btnConverterEmNFe->click();
    QCOMPARE(UltimaMensagem(), mensagem);
    QCOMPARE(f.Ler(u"SELECT tpNota, stMov FROM movimentacao WHERE idMovimentacao = 9"_s), depois);
  }

  // The menu's two entries open this list.
  void menuAbreALista()
  {
    QVERIFY(TelaRegistrada(u"TlstMovimentacaoNFe"_s));
  }
};

VZ_TEST(TestListaMovimentacaoNFe)
#include "tst_ListaMovimentacaoNFe.moc"
