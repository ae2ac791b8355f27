// The manager's answers to internal-use requests pressed on screen: the exit written with the
// authorisation, denied items, reasons, cancelling, quantities, two managers at once, and the
// issues-by-sector report.
#include "ApoioSolicitacao.h"
#include "core/Clock.h"
#include "operations/SolicitacaoUsoConsumo.h"
#include "operations/screens/UfrmSocilitacaoAutorizacao.h"
#include "operations/screens/UrptAlmoxarifado.h"
#include "platform/ui/RegistroTelas.h"
#include "support/VisualizadorArquivos.h"

#include <QDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestAutorizacaoSolicitacao : public QObject
{
  Q_OBJECT
  ApoioOperacoes f;
  const QDate fHoje{2026, 3, 9};

  TfrmSocilitacaoAutorizacao *Tela()
  {
    auto *t = qobject_cast<TfrmSocilitacaoAutorizacao *>(AbrirTela(u"TfrmSocilitacaoAutorizacao"_s));
    ApoioTelas::Processar();
    return t;
  }
  bool Posicionar(int id)
  {
    TDataSet *ds = f.fTelas.DM().zqSolicitacao;
    return ds->Active() && ds->Locate(u"idSolicitacao"_s, id);
  }
  bool PadraoUso(const QString &valor)
  {
    return Executar(f.fOutra, u"INSERT INTO configuracoes (grupo, chave, valor) VALUES ('NFE', 'EstoquePadraoUSO', '"_s + valor +
                                  u"')"_s) &&
           f.fOutra.commit();
  }
  // Request 5 waiting: 123 × 3, 200 × 2 and 300 × 1, all from place 1 where each has 10.
  void Aguardando()
  {
    QVERIFY(apoiosolicitacao::Solicitacao(f.fOutra, 5, u"1"_s, fHoje,
                                          {{123, u"3"_s, u"N"_s}, {200, u"2"_s, u"N"_s}, {300, u"1"_s, u"N"_s}}));
    for (int p : {123, 200, 300})
      QVERIFY(f.Estoque(p, 1, u"10"_s));
  }
  QString Estoques() { return f.EstoqueEm(123, 1) + u' ' + f.EstoqueEm(200, 1) + u' ' + f.EstoqueEm(300, 1); }
  QString Saidas()
  {
    return f.Ler(u"SELECT m.tpNota, m.modoMov, m.stMov, m.idSolicitacao, m.docProprio, i.idItem, i.idProduto, "
                 "CAST(i.qtde AS DECIMAL(10,3)), i.idEstoque, i.cancelado FROM movimentacao m "
                 "JOIN itens i ON i.idMovimentacao = m.idMovimentacao ORDER BY m.idMovimentacao, i.idItem"_s);
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Criar();
  }
  void cleanupTestCase() { f.Destruir(); }
  void init() { QVERIFY(apoiosolicitacao::Preparar(f, fHoje)); }
  void cleanup() { apoiosolicitacao::Limpar(f); }

  void registradas()
  {
    for (const QString &c : {u"TfrmSocilitacaoAutorizacao"_s, u"TrptAlmoxarifado"_s})
      QVERIFY2(TelaRegistrada(c), qPrintable(c));
  }

  void semEstoquePadrao_data()
  {
    QTest::addColumn<QString>("valor");
    QTest::newRow("ausente") << QString();
    QTest::newRow("nao numerico") << u"LOJA"_s;
  }
  void semEstoquePadrao()
  {
    QFETCH(QString, valor);
    if (!valor.isEmpty())
      QVERIFY(PadraoUso(valor));
    Aguardando();
    TfrmSocilitacaoAutorizacao *t = Tela();
    QVERIFY(t && Posicionar(5));
    QTest::mouseClick(t->btnAutorizar, Qt::LeftButton);
    QCOMPARE(f.fOp->Ultima().texto, u"Selecione o Estoque Padrão de Saída USO/CONSUMO"_s);
    QCOMPARE(f.fOp->Ultima().estilo & MB_ICONERROR, MB_ICONERROR);
    QCOMPARE(f.Ler(u"SELECT status FROM solicitacao"_s), u"1"_s);
    QCOMPARE(Saidas(), QString());
  }

  void itemNegadoSaiCanceladoENaoMoveEstoque()
  {
    QVERIFY(PadraoUso(u"1"_s));
    Aguardando();
    TfrmSocilitacaoAutorizacao *t = Tela();
    QVERIFY(t && Posicionar(5));
    TDataSet *itens = f.fTelas.DM().zqSolicitacaoItens;
    QVERIFY(itens->Locate(u"idItem"_s, 2));
    QTest::mouseClick(t->btnNegarItem, Qt::LeftButton);
    // Committed at once: the second station sees it.
    QCOMPARE(f.Ler(u"SELECT GROUP_CONCAT(cancelado ORDER BY idItem) FROM solicitacao_itens"_s), u"N,S,N"_s);
    QVERIFY(t->grdItens->EstiloDaLinha(1).riscado);
    f.fTelas.Foto(u"autorizacao_solicitacao"_s);
    f.fOp->Responder(IDYES);
    QTest::mouseClick(t->btnAutorizar, Qt::LeftButton);
    ApoioTelas::Processar();
    QCOMPARE(f.fOp->Chamadas(u"Mensagem"_s).value(0).texto, u"Deseja autorizar a solicitação 5?"_s);
    QCOMPARE(f.Ler(u"SELECT status, idOperador, dtResposta, hrResposta FROM solicitacao"_s), u"3:7:2026-03-09:10:15:30"_s);
    QCOMPARE(Saidas(), u"SUC:S:E:5:S:1:123:3:1:N|SUC:S:E:5:S:2:200:2:1:S|SUC:S:E:5:S:3:300:1:1:N"_s);
    QCOMPARE(Estoques(), u"7.000 10.000 9.000"_s);
    // Once authorised, it is refused again and gets no second exit.
    t->Filtros.cbSituacao->SetIndexByCode(u"3"_s, 0);
    QVERIFY(Posicionar(5));
    QTest::mouseClick(t->btnAutorizar, Qt::LeftButton);
    QCOMPARE(f.fOp->Ultima().texto, u"Esta solicitação já está Autorizada"_s);
    QCOMPARE(f.Ler(u"SELECT COUNT(*) FROM movimentacao"_s), u"1"_s);
  }

  void doisGerentesAoMesmoTempo()
  {
    QVERIFY(PadraoUso(u"1"_s));
    Aguardando();
    TfrmSocilitacaoAutorizacao *t = Tela();
    QVERIFY(t && Posicionar(5));
    // Another station authorised it after this list was read.
    QVERIFY(solicitacao::Autorizar(f.fTelas.DM(), 5, 1) > 0);
    f.fOp->Responder(IDYES);
    QTest::mouseClick(t->btnAutorizar, Qt::LeftButton);
    ApoioTelas::Processar();
    QCOMPARE(f.fOp->Ultima().texto, u"Esta solicitação já está Autorizada"_s);
    QCOMPARE(f.Ler(u"SELECT COUNT(*) FROM movimentacao"_s), u"1"_s);
    QCOMPARE(Estoques(), u"7.000 8.000 9.000"_s);
  }

  void conexaoPerdidaDesfazAAutorizacao()
  {
    QVERIFY(PadraoUso(u"1"_s));
    Aguardando();
    TfrmSocilitacaoAutorizacao *t = Tela();
    QVERIFY(t && Posicionar(5));
    // The server ends this station's session just before the authorisation.
    QVERIFY(Executar(f.fOutra, u"KILL "_s + QString::number(IdSessaoServidor(f.fTelas.DM().FDConnection()))));
    f.fOp->Responder(IDYES);
    f.fOp->Responder(IDRETRY); // the reconnect question
    QTest::mouseClick(t->btnAutorizar, Qt::LeftButton);
    ApoioTelas::Processar();
    QCOMPARE(f.Ler(u"SELECT status FROM solicitacao"_s), u"1"_s);
    QCOMPARE(f.Ler(u"SELECT COUNT(*) FROM movimentacao"_s), u"0"_s);
    // Done again on the new session: one exit.
    QVERIFY(Posicionar(5));
    f.fOp->Responder(IDYES);
    QTest::mouseClick(t->btnAutorizar, Qt::LeftButton);
    ApoioTelas::Processar();
    QCOMPARE(f.Ler(u"SELECT status FROM solicitacao"_s), u"3"_s);
    QCOMPARE(f.Ler(u"SELECT COUNT(*) FROM movimentacao"_s), u"1"_s);
    QCOMPARE(Estoques(), u"7.000 8.000 9.000"_s);
  }

  void motivoDeQuinzeCaracteres_data()
  {
    QTest::addColumn<QVariant>("motivo");
    QTest::addColumn<QString>("status");
    QTest::newRow("15") << QVariant(u"123456789012345"_s) << u"2:123456789012345"_s;
    QTest::newRow("14") << QVariant(u"12345678901234"_s) << u"1:"_s;
    QTest::newRow("caixa cancelada") << QVariant() << u"1:"_s;
  }
  void motivoDeQuinzeCaracteres()
  {
    QFETCH(QVariant, motivo);
    QFETCH(QString, status);
    Aguardando();
    TfrmSocilitacaoAutorizacao *t = Tela();
    QVERIFY(t && Posicionar(5));
    f.fOp->Responder(motivo);
    QTest::mouseClick(t->btnNegar, Qt::LeftButton);
    ApoioTelas::Processar();
    QCOMPARE(f.Ler(u"SELECT status, COALESCE(motivoCancelamento, '') FROM solicitacao"_s), status);
    if (status == u"1:"_s) {
      QCOMPARE(f.fOp->Ultima().texto, u"O motivo deve conter no minimo 15 caracteres"_s);
      QCOMPARE(f.fOp->Ultima().estilo & MB_ICONINFORMATION, MB_ICONINFORMATION);
    }
  }

  void cancelarDevolveOEstoque()
  {
    QVERIFY(PadraoUso(u"1"_s));
    Aguardando();
    QVERIFY(solicitacao::Autorizar(f.fTelas.DM(), 5, 1) > 0);
    QCOMPARE(Estoques(), u"7.000 8.000 9.000"_s);
    TfrmSocilitacaoAutorizacao *t = Tela();
    t->Filtros.cbSituacao->SetIndexByCode(u"3"_s, 0);
    QVERIFY(Posicionar(5));
    f.fOp->Responder(IDYES);
    f.fOp->Responder(u"PEDIDO EM DUPLICIDADE"_s);
    QTest::mouseClick(t->btnCancelar, Qt::LeftButton);
    ApoioTelas::Processar();
    QCOMPARE(f.Ler(u"SELECT status, motivoCancelamento FROM solicitacao"_s), u"4:PEDIDO EM DUPLICIDADE"_s);
    QCOMPARE(f.Ler(u"SELECT stMov, motivoCancelamento FROM movimentacao"_s), u"C:PEDIDO EM DUPLICIDADE"_s);
    QCOMPARE(Estoques(), u"10.000 10.000 10.000"_s);
    t->Filtros.cbSituacao->SetIndexByCode(u"4"_s, 0);
    QVERIFY(Posicionar(5));
    QCOMPARE(t->grdSolicitacoes->EstiloDaLinha(0).cor, QColor(Qt::red));
    // Authorised again: a second exit; the cancelled one stays cancelled.
    f.fOp->Responder(IDYES);
    QTest::mouseClick(t->btnAutorizar, Qt::LeftButton);
    ApoioTelas::Processar();
    QCOMPARE(f.Ler(u"SELECT GROUP_CONCAT(stMov ORDER BY idMovimentacao) FROM movimentacao"_s), u"C,E"_s);
    QCOMPARE(Estoques(), u"7.000 8.000 9.000"_s);
    // Cancelled again: the live exit is the one cancelled, not the first one found.
    t->Filtros.cbSituacao->SetIndexByCode(u"3"_s, 0);
    QVERIFY(Posicionar(5));
    f.fOp->Responder(IDYES);
    f.fOp->Responder(u"SEGUNDO CANCELAMENTO"_s);
    QTest::mouseClick(t->btnCancelar, Qt::LeftButton);
    ApoioTelas::Processar();
    QCOMPARE(f.Ler(u"SELECT GROUP_CONCAT(stMov ORDER BY idMovimentacao) FROM movimentacao"_s), u"C,C"_s);
    QCOMPARE(Estoques(), u"10.000 10.000 10.000"_s);
  }

  void alterarQuantidade_data()
  {
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("qtde");
    QTest::newRow("inteira") << u"4"_s << u"4.000"_s;
    QTest::newRow("dois e meio") << u"2,5"_s << u"3.000"_s;
    QTest::newRow("zero") << u"0"_s << u"3.000"_s;
  }
  void alterarQuantidade()
  {
    QFETCH(QString, digitado);
    QFETCH(QString, qtde);
    Aguardando();
    TfrmSocilitacaoAutorizacao *t = Tela();
    QVERIFY(t && Posicionar(5));
    f.fOp->Responder(digitado);
    QTest::mouseClick(t->btnAlterarQtde, Qt::LeftButton);
    QCOMPARE(f.Ler(u"SELECT CAST(qtde AS CHAR) FROM solicitacao_itens WHERE idItem = 1"_s), qtde);
    if (qtde == u"3.000"_s)
      QCOMPARE(f.fOp->Ultima().texto, u"A quantidade informada deve ser maior que ZERO."_s);
  }

  void itensSoDeSolicitacaoAguardando()
  {
    QVERIFY(apoiosolicitacao::Solicitacao(f.fOutra, 5, u"2"_s, fHoje, {{123, u"3"_s, u"N"_s}}));
    TfrmSocilitacaoAutorizacao *t = Tela();
    t->Filtros.cbSituacao->SetIndexByCode(u"2"_s, 0);
    QVERIFY(Posicionar(5));
    QTest::mouseClick(t->btnNegarItem, Qt::LeftButton);
    QCOMPARE(f.fOp->Ultima().texto, u"Somente Solicitações em aberto podem ser alteradas"_s);
    QTest::mouseClick(t->btnAlterarQtde, Qt::LeftButton);
    QCOMPARE(f.fOp->Ultima().texto, u"Somente a quantidade de itens em aberto de solicitações podem ser alterados"_s);
    QTest::mouseClick(t->btnNegar, Qt::LeftButton);
    QCOMPARE(f.fOp->Ultima().texto, u"Apenas uma solicitação em Aguardando por ser Negada"_s);
    QTest::mouseClick(t->btnCancelar, Qt::LeftButton);
    QCOMPARE(f.fOp->Ultima().texto, u"Somente solicitações autorizadas podem ser canceladas."_s);
    QCOMPARE(f.Ler(u"SELECT status, cancelado FROM solicitacao s JOIN solicitacao_itens i USING (idSolicitacao)"_s), u"2:N"_s);
  }

  void filtroNuncaMostraMontando()
  {
    QVERIFY(apoiosolicitacao::Solicitacao(f.fOutra, 1, u"0"_s, fHoje, {}));
    QVERIFY(apoiosolicitacao::Solicitacao(f.fOutra, 2, u"1"_s, fHoje, {}));
    QVERIFY(apoiosolicitacao::Solicitacao(f.fOutra, 3, u"3"_s, fHoje, {}, 12));
    TfrmSocilitacaoAutorizacao *t = Tela();
    TDataSet *ds = f.fTelas.DM().zqSolicitacao;
    QCOMPARE(ds->RecordCount(), 1);
    t->Filtros.cbSituacao->SetItemIndex(0);
    QCOMPARE(ds->RecordCount(), 2);
    QVERIFY(!ds->Locate(u"idSolicitacao"_s, 1));
    t->Filtros.cbSetor->SetIndexByCode(u"2"_s, 0);
    QCOMPARE(ds->RecordCount(), 1);
    QCOMPARE(ds->FieldByName(u"idSolicitacao"_s).AsInteger(), 3);
    QTest::mouseClick(t->Filtros.btnLimpar, Qt::LeftButton);
    QCOMPARE(t->Filtros.cbSituacao->currentText(), u"[1] Aguardando"_s);
    QCOMPARE(t->Filtros.cbSetor->currentText(), u"- Todos"_s);
    QCOMPARE(ds->RecordCount(), 1);
  }

  void relatorioPorSetorSomaOProduto()
  {
    VisualizadorArquivos &vis = VisualizadorArquivos::Instalar(vztest::ArtifactDir());
    QVERIFY(Executar(f.fOutra, u"UPDATE produtos SET valCompra = 1234.5 WHERE idProduto = 123"_s) && f.fOutra.commit());
    QVERIFY(apoiosolicitacao::Solicitacao(f.fOutra, 1, u"3"_s, fHoje, {{123, u"2"_s, u"N"_s}, {200, u"5"_s, u"S"_s}}));
    QVERIFY(apoiosolicitacao::Solicitacao(f.fOutra, 2, u"3"_s, fHoje, {{123, u"3"_s, u"N"_s}, {300, u"1"_s, u"N"_s}}));
    QVERIFY(apoiosolicitacao::Solicitacao(f.fOutra, 3, u"3"_s, fHoje, {{300, u"4"_s, u"N"_s}}, 12));
    QVERIFY(apoiosolicitacao::Solicitacao(f.fOutra, 4, u"1"_s, fHoje, {{300, u"9"_s, u"N"_s}}));
    QVERIFY(Executar(f.fOutra, u"UPDATE solicitacao SET dtResposta = '2026-03-09'"_s) && f.fOutra.commit());
    auto *r = qobject_cast<TrptAlmoxarifado *>(AbrirTela(u"TrptAlmoxarifado"_s));
    QVERIFY(r);
    QCOMPARE(r->dtpInicio->Date().date(), QDate(2026, 3, 1));
    QCOMPARE(r->dtpFim->Date().date(), QDate(2026, 3, 31));
    r->BtnPrint->click();
    QCOMPARE(vis.chamadas.size(), 1);
    QStringList t = vis.chamadas.last().textos;
    for (const QString &dentro : {u"Periodo de:01/03/2026 a 31/03/2026:"_s, u"COZINHA"_s, u"LIMPEZA"_s, u"123 - COCA-COLA 2L"_s,
                                  u"6172,50"_s, u"6173,50"_s, u"4,00"_s, u"6177,50"_s, u"TOTAL GERAL:"_s})
      QVERIFY2(t.contains(dentro), qPrintable(dentro + u" | "_s + t.join(u'|')));
    QCOMPARE(t.count(u"123 - COCA-COLA 2L"_s), 1);
    // Two sector totals and the grand total, each after "R$".
    QCOMPARE(t.count(u"R$"_s), 3);
    QCOMPARE(t.at(t.indexOf(u"TOTAL GERAL:"_s) + 2), u"6177,50"_s);
    r->QuickRep.ImagemPagina(0, 96).save(QDir(vztest::ArtifactDir()).filePath(u"saida_por_setor.png"_s));
    QVERIFY(!t.contains(u"200 - GUARANA"_s));
    // One sector only.
    apoioproducao::EscolherNaLista(u"ID"_s, u"2"_s, [&] { r->btnSetor->click(); });
    QCOMPARE(r->edtSetor->text(), u"LIMPEZA"_s);
    r->BtnPrint->click();
    t = vis.chamadas.last().textos;
    QVERIFY(!t.contains(u"COZINHA"_s) && t.contains(u"4,00"_s));
    QCOMPARE(t.count(u"R$"_s), 2);
    VisualizadorArquivos::Desinstalar();
  }
};

VZ_TEST(TestAutorizacaoSolicitacao)
#include "tst_AutorizacaoSolicitacao.moc"
