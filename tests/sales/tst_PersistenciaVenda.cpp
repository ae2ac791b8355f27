// A sale written to `vendas` and `itens_vendas` and read back, on the test server.
#include "ApoioVendas.h"
#include "core/Exceptions.h"
#include "platform/db/Transacao.h"
#include "data/qmc/DtoPessoa.h"
#include "sales/BloVendas.h"
#include "data/blo/Vendas.h"
#include "support/ApoioLinhaVenda.h"
#include "sales/Venda.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QTest>

using namespace vendas;

// Checks how a sale and its items go through TVendaBlo and TVenda into the database and back. A
// test writes with one object, then reads the raw columns with f.Valor, which joins columns with
// ":" and rows with "|", or loads the sale with a second object, so that what it compares was
// stored and not just remembered. GravarVenda is the shared start: it leaves the sale committed
// and its object set to update. Tests that play another station open a second connection and
// depend on that commit. Counts over whole tables need the cleaning done by init.
class TestPersistenciaVenda : public QObject
{
  Q_OBJECT
  ApoioVendas f;

  // A sale with customer 10, seller 11 and two items, written and committed; returns its id.
  qint64 GravarVenda(TVendaBlo &b)
  {
    // Registro() hands out the object's own record, so fields a test set on it before calling
    // GravarVenda are written along with these.
    uDtoVenda::TVendaDto &v = b.Registro();
    v.Cliente()->SetIdpessoa(10);
    v.Vendedor()->SetIdpessoa(11);
    v.SetStatus(svAberta);
    auto a = ItemVenda(1, "2", "3.333");
    a->SetIdItem(1);
    // Both items cost 3.333 and differ in kind. idaEVolta needs the pair: the first reads back as
    // 3.33, the kind "C" one as 3.333.
    auto c = ItemVenda(2, "3", "3.333", u"C"_s);
    c->SetIdItem(2);
    v.Itens().Add(a);
    v.Itens().Add(c);
    const TReturnBoolean r = b.Gravar();
    // Gravar reports a failure in its result. QFAIL cannot be used here, since it expands to a
    // return without a value, so qFail is called directly with the place.
    if (r.HasError)
      QTest::qFail(qPrintable(r.Mensage), __FILE__, __LINE__);
    // Gravar leaves the sale marked as new. Without this line the next Gravar on the same object
    // would store a second sale and cancel this one, as novaGravadaDuasVezes shows.
    b.SetNewVenda(false);
    // Until this commit another connection could neither see the rows nor delete them without
    // waiting for their locks.
    Confirmar(f.fCon);
    return v.IdVenda();
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Preparar();
  }
  void cleanupTestCase() { f.Encerrar(); }
  void init() { f.Limpar(); }
  // QTest calls this after a failed test too, so an unfinished transaction never reaches the next
  // test.
  void cleanup() { f.fCon.rollback(); }

  void colunasNaOrdem()
  {
    // The placeholders are positional, so a column added, dropped or moved in the list must have
    // its bound value changed at the same position.
    QCOMPARE(TVendaBlo::ColunasVenda().join(u' '),
             u"chassiVeiculo envioScanntech enviadoScn scnCodTipoPg idCaixa comissao cpfCnpj custoVenda dtVenda "
             "entrada frete hrVenda idCliente idOrdemServico idPessoaRT idPlanoVenda idVenda idVendedor intervalo "
             "nomeRT obs pAcrescimo pDesconto pJuros pRT pesoBruto pesoLiquido placaVeiculo qtdeParcelas razaoSocial "
             "status subtotal tipoFrete vAcrescimo vDesconto vEntrada vParcela vJuros vRT vTotal tipo prazo vTroco"_s);
    // idVendaItem is not in this list, yet the insert names it right after alturaM2. The insert of
    // an item is therefore not just this list joined together.
    QCOMPARE(TVendaBlo::ColunasItem().join(u' '),
             u"alturaM2 cancelado cstICMS custoUn dtInclusao idEstoque idItem idProduto idTabelaPreco idVenda idGrade "
             "larguraM2 nome obs pAcrescimo pDesconto pICMS pesoBruto pesoLiquido qtde qtdeM2 tipo un vAcrescimo "
             "vAquisicao vComissao3 vDesconto vSubTotal vTotal valUn pComissaoGrupoProdutos pComissaoTabelaPreco "
             "idVendedor pComissaoVendedor idTamanho"_s);
    // The statements name the columns in that order, each with a value bound.
    QVERIFY(TVendaBlo::SqlInserirItem().startsWith(u"INSERT INTO itens_vendas (\n  alturaM2,\n  idVendaItem,\n  cancelado,"_s));
    QVERIFY(TVendaBlo::SqlInserirItem().contains(u"VALUES (?, ?, ?,"_s));
    // The sale has 43 columns, so the insert takes 43 values and the update 44. The item has 35,
    // and its update takes 37.
    QCOMPARE(TVendaBlo::SqlInserirVenda().count(u'?'), TVendaBlo::ColunasVenda().size());
    QCOMPARE(TVendaBlo::SqlAtualizarVenda().count(u'?'), TVendaBlo::ColunasVenda().size() + 1);
    QCOMPARE(TVendaBlo::SqlAtualizarItem().count(u'?'), TVendaBlo::ColunasItem().size() + 2);
  }

  void idsZeroGravamNulo()
  {
    TVendaBlo b(f.fCon);
    // The item gets no number and the sale no customer, seller or plan, so the checks below show
    // what each unset id turns into.
    auto i = ItemVenda(1, "1", "10");
    b.Registro().Itens().Add(i);
    const TReturnBoolean r = b.Gravar();
    QVERIFY2(!r.HasError, qPrintable(r.Mensage));
    QVERIFY(r.Value);
    QVERIFY(b.NewVenda()); // the caller says when the sale is stored
    const QString id = QString::number(b.Registro().IdVenda());
    // The unset ids are stored as NULL, but scnCodTipoPg and status are stored as empty text: the
    // two empty fields at the end of the expected string.
    QCOMPARE(f.Valor(u"SELECT idCliente, idVendedor, idPlanoVenda, envioScanntech, enviadoScn, scnCodTipoPg, status "
                     "FROM vendas WHERE idVenda = "_s + id),
             u"NULL:NULL:NULL:NULL:NULL::"_s);
    // Zero is not treated alike in all item columns: price table and grid become NULL, seller and
    // size stay 0. The unnumbered item is stored as number 1.
    QCOMPARE(f.Valor(u"SELECT idItem, idTabelaPreco, idGrade, idVendedor, idTamanho, idVenda FROM itens_vendas"_s),
             u"1:NULL:NULL:0:0:"_s + id);
    // The list holds the same item object the test kept, so the sale id that Gravar assigns shows
    // up in it.
    QCOMPARE(i->IdVenda(), b.Registro().IdVenda());
  }

  void idaEVolta()
  {
    TVendaBlo b(f.fCon);
    uDtoVenda::TVendaDto &v = b.Registro();
    v.SetObs(u"Entregar à tarde"_s);
    v.SetVTroco(Moeda("1.5"));
    v.SetTpDeliveryWeb(-1);
    const qint64 id = GravarVenda(b);
    // A payment taken before: the stored totals are gross of it.
    Executar(f.fCon, u"INSERT INTO contas (tipo, status, valor, historico, idPessoa, tpOrigem, idOrigem, idCaixa, "
                     "codTipoPg, codContasCaixa, dtLancamento) VALUES ('C', 'P', 5, 'Pgto', 10, 'VEN', %1, 1, '20', NULL, "
                     "'2024-05-20 09:00:00')"_s.arg(id));
    Confirmar(f.fCon);
    TVendaBlo l(f.fCon);
    // The pointer leads to the record inside l, not to a copy, and is null when the sale does not
    // exist. It must not outlive l.
    uDtoVenda::TVendaDto *d = l.SelectVenda(id);
    QVERIFY(d);
    // Loading clears the new mark, which is why the Gravar further down updates the sale instead
    // of inserting another.
    QVERIFY(!l.NewVenda());
    QCOMPARE(d->Status(), svAberta);
    QCOMPARE(d->Obs(), u"Entregar à tarde"_s);
    QCOMPARE(d->VTroco(), Moeda("1.5"));
    QCOMPARE(d->TpDeliveryWeb(), -1);
    QCOMPARE(d->Cliente()->Razaosocial(), u"Maria Cliente"_s);
    QCOMPARE(d->Vendedor()->Idpessoa(), 11);
    // A sale stored without a plan loads with a plan object whose id is 0, not with a null
    // pointer.
    QVERIFY(d->PlanoVenda());
    QCOMPARE(d->PlanoVenda()->IdPlanoVenda(), 0);
    QCOMPARE(d->Itens().Count(), 2);
    QCOMPARE(d->Itens().GetObject(0)->ValUn(), Moeda("3.33")); // rounded by the database
    QCOMPARE(d->Itens().GetObject(1)->ValUn(), Moeda("3.333")); // kind "C" keeps it
    QVERIFY(d->Itens().GetObject(0)->CobrarTaxaServico());
    QVERIFY(!d->Itens().GetObject(1)->CobrarTaxaServico());
    // The payment is found through the account's tpOrigem 'VEN' and idOrigem equal to the sale's
    // id. Its code '20' gives both the label and the fiscal type checked next.
    QCOMPARE(d->LstPgtoParcial().Count(), 1);
    QCOMPARE(d->LstPgtoParcial().GetObject(0)->Forma(), u"[20] Crediário"_s);
    QCOMPARE(d->LstPgtoParcial().GetObject(0)->TipoNFCe(), TTipoNFCe::CreditoLoja);
    QCOMPARE(d->GetTotalPagoAntecipado(), Moeda("5"));

    // Written again unchanged: the same rows; gross totals stay gross.
    const QString antes = f.Valor(u"SELECT idVendaItem, idItem FROM itens_vendas ORDER BY idItem"_s);
    const TReturnBoolean r = l.Gravar();
    QVERIFY2(!r.HasError, qPrintable(r.Mensage));
    // An equal idVendaItem proves that the item rows were updated in place. Deleting and inserting
    // them again would give new ones.
    QCOMPARE(f.Valor(u"SELECT idVendaItem, idItem FROM itens_vendas ORDER BY idItem"_s), antes);
    // 6.66 + 9.99 = 16.65. Rounding 9.999 up would give 16.66, and taking off the 5 already paid
    // would give 11.65.
    QCOMPARE(f.Valor(u"SELECT COUNT(*), MAX(vTotal) FROM vendas"_s), u"1:16.65"_s); // 2 x 3.33 as read + 3 x 3.333 cut
  }

  // The loaded sale carries its whole stored row; the columns Gravar does not write (the order's,
  // the web channel's, the box's) keep what another hand stored there.
  void linhaInteiraNaVendaCarregada()
  {
    TVendaBlo b(f.fCon);
    const qint64 id = GravarVenda(b);
    // These columns are absent from ColunasVenda, so only a direct update can fill them here.
    Executar(f.fCon, u"UPDATE vendas SET seqDelivery = 7, tel = '4133334444', codTipoPg = '20', "
                     "correlationId = 'web-9', motivoCancelamento = 'cliente desistiu' WHERE idVenda = %1"_s.arg(id));
    Confirmar(f.fCon);
    TVendaBlo l(f.fCon);
    uDtoVenda::TVendaDto *d = l.SelectVenda(id);
    QVERIFY(d);
    const TReturnCustom<std::shared_ptr<TVendasDto>> tabela = TVendasBlo(f.fCon).SelectById(id);
    QVERIFY2(!tabela.HasError && tabela.Value, qPrintable(tabela.Mensage));
    // An empty text means that the row read by the table's own class and the row inside the loaded
    // sale agree.
    QCOMPARE(apoiolinhavenda::Diferencas(*tabela.Value, d->Venda()), QString());
    // Two readers that both missed a column would still agree, so two values are also compared
    // with what the update stored.
    QCOMPARE(d->Venda().SeqDelivery.Value(), 7);
    QCOMPARE(d->Venda().MotivoCancelamento.Value(), u"cliente desistiu"_s);

    d->SetObs(u"regravada"_s);
    const TReturnBoolean r = l.Gravar();
    QVERIFY2(!r.HasError, qPrintable(r.Mensage));
    QCOMPARE(f.Valor(u"SELECT obs, seqDelivery, tel, codTipoPg, correlationId, motivoCancelamento FROM vendas"_s),
             u"regravada:7:4133334444:20:web-9:cliente desistiu"_s);
    // Clear must empty the unwritten columns as well, or the next sale held by this object would
    // carry the previous one's data.
    l.Clear();
    QCOMPARE(apoiolinhavenda::NaoNulos(l.Registro().Venda()), QString());
  }

  void letrasDeStatus_data()
  {
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("letra");
    // svTodos is stored as empty text. The null QString here matches it, because QString treats
    // null and empty as equal in a comparison.
    QTest::newRow("todos") << int(svTodos) << QString();
    QTest::newRow("aferição") << int(svAfericao) << u"1"_s;
    QTest::newRow("pendente") << int(svPendente) << u"P"_s;
    QTest::newRow("entregue") << int(svEntregue) << u"S"_s;
  }
  void letrasDeStatus()
  {
    QFETCH(int, status);
    QFETCH(QString, letra);
    TVendaBlo b(f.fCon);
    b.Registro().SetStatus(TStatusVenda(status));
    QVERIFY(!b.Gravar().HasError);
    const QString id = QString::number(b.Registro().IdVenda());
    QCOMPARE(f.Valor(u"SELECT status FROM vendas WHERE idVenda = "_s + id), letra);
    TVendaBlo l(f.fCon);
    QCOMPARE(int(l.SelectVenda(id.toLongLong())->Status()), status);
  }

  void letraDesconhecidaLidaComoTodos()
  {
    TVendaBlo b(f.fCon);
    QVERIFY(!b.Gravar().HasError);
    // Capital 'P' is svPendente. The small letter matches no status, and the load falls back to
    // svTodos instead of failing.
    Executar(f.fCon, u"UPDATE vendas SET status = 'p'"_s); // letter case counts
    TVendaBlo l(f.fCon);
    QCOMPARE(l.SelectVenda(b.Registro().IdVenda())->Status(), svTodos);
  }

  void numeracaoDosItens()
  {
    TVendaBlo b(f.fCon);
    const qint64 id = GravarVenda(b);
    // After this update and the delete below, the database holds a single item, number 5, so the
    // highest stored number is above the count of items.
    Executar(f.fCon, u"UPDATE itens_vendas SET idItem = 5 WHERE idItem = 2"_s);
    Executar(f.fCon, u"DELETE FROM itens_vendas WHERE idItem = 1"_s);
    TVendaBlo l(f.fCon);
    uDtoVenda::TVendaDto &v = *l.SelectVenda(id);
    // RemoveAll empties the list in memory only. It does not mark item 5 for deletion, so its row
    // survives the Gravar below.
    v.Itens().RemoveAll();
    for (int n : {1, 2, 0}) {
      auto i = ItemVenda(1, "1", "1");
      i->SetIdItem(n);
      v.Itens().Add(i);
    }
    const TReturnBoolean r = l.Gravar();
    QVERIFY2(!r.HasError, qPrintable(r.Mensage));
    // The item numbered 0 gets the highest stored number plus one, 5 + 1 = 6. Counting from the
    // list alone would give 3.
    QCOMPARE(v.Itens().GetObject(2)->IdItem(), 6);
    QCOMPARE(f.Valor(u"SELECT GROUP_CONCAT(idItem ORDER BY idItem) FROM itens_vendas"_s), u"1,2,5,6"_s);
  }

  void deletadoEListado()
  {
    TVendaBlo b(f.fCon);
    const qint64 id = GravarVenda(b);
    const QString antes = f.Valor(u"SELECT idVendaItem FROM itens_vendas WHERE idItem = 2"_s);
    TVenda venda(f.fCon, TModoVenda::VendaBalcao);
    QVERIFY(venda.SelectVenda(id));
    auto novo = ItemVenda(1, "4", "2");
    // The new item takes the number of a loaded one, so EditarItem replaces that one and puts 2
    // among the numbers to delete.
    novo->SetIdItem(2);
    venda.EditarItem(novo);
    QCOMPARE(venda.GetDados()->DeleteItems(), QList<int32_t>{2});
    // Number 2 is now both to be deleted and to be written. The old row has to go first, or the
    // delete by number would take the new row too.
    const TReturnBoolean r = venda.GetVendaBlo()->Gravar();
    QVERIFY2(!r.HasError, qPrintable(r.Mensage));
    const QString depois = f.Valor(u"SELECT idVendaItem FROM itens_vendas WHERE idItem = 2"_s);
    QVERIFY(depois != antes);
    QCOMPARE(f.Valor(u"SELECT COUNT(*), qtde FROM itens_vendas WHERE idItem = 2"_s), u"1:4"_s);
  }

  void novaGravadaDuasVezes()
  {
    TVendaBlo b(f.fCon);
    QVERIFY(!b.Gravar().HasError);
    const qint64 primeira = b.Registro().IdVenda();
    // The object is still marked as new, so this call inserts another sale under a new id and
    // turns the first one's status to 'C'.
    QVERIFY(!b.Gravar().HasError);
    QVERIFY(b.Registro().IdVenda() != primeira);
    QCOMPARE(f.Valor(u"SELECT status FROM vendas WHERE idVenda = "_s + QString::number(primeira)), u"C"_s);
    QCOMPARE(f.Valor(u"SELECT COUNT(*) FROM vendas"_s), u"2"_s);
  }

  // A failed write comes back as an error result; the caller's rollback leaves nothing behind.
  void erroDoBanco()
  {
    {
      // Never committed, so it rolls back when the block ends. The count of sales must stay
      // outside the block to see the result.
      TTransacao t(f.fCon);
      TVendaBlo b(f.fCon);
      b.Registro().Itens().Add(ItemVenda(999, "1", "1")); // no such product
      TReturnBoolean r;
      try {
        r = b.Gravar();
      } catch (...) {
        QFAIL("Gravar lançou exceção");
      }
      QVERIFY(r.HasError);
      QVERIFY(!r.Value);
      // The message is the exception's class name, a carriage return and then the text, so a
      // caller can tell the kinds of failure apart.
      QVERIFY2(r.Mensage.startsWith(u"EDatabaseError\r"_s), qPrintable(r.Mensage));
    }
    QCOMPARE(f.Valor(u"SELECT COUNT(*) FROM vendas"_s), u"0"_s);
  }

  // Another station removed the sale: the update is refused, not lost without a word.
  void removidaPorOutraEstacao()
  {
    TVendaBlo b(f.fCon);
    const qint64 id = GravarVenda(b);
    QSqlDatabase outra = AbrirConexao(f.fDb.Parametros());
    Executar(outra, u"DELETE FROM itens_vendas"_s);
    Executar(outra, u"DELETE FROM vendas"_s);
    Confirmar(outra);
    FecharConexao(outra);
    // GravarVenda cleared the new mark, so this is an update whose row no longer exists. It must
    // not fall back to inserting the sale again.
    const TReturnBoolean r = b.Gravar();
    QVERIFY(r.HasError);
    QCOMPARE(r.Mensage, u"EDatabaseError\rVenda %1 não encontrada."_s.arg(id));
  }

  void conexaoPerdida()
  {
    // The test kills this connection on the server, so it uses one of its own and keeps the
    // fixture's alive for the final count and the later tests.
    QSqlDatabase outra = AbrirConexao(f.fDb.Parametros());
    {
      TVendaBlo b(outra);
      b.Registro().Itens().Add(ItemVenda(1, "1", "1"));
      QSqlQuery q(outra);
      QVERIFY(q.exec(u"SELECT CONNECTION_ID()"_s) && q.next());
      const QString sessao = q.value(0).toString();
      q.finish();
      Executar(f.fCon, u"KILL CONNECTION "_s + sessao);
      const TReturnBoolean r = b.Gravar();
      QVERIFY(r.HasError);
      // A lost connection carries its own class name, distinct from the EDatabaseError prefix of a
      // refused statement.
      QVERIFY2(r.Mensage.startsWith(u"EConexaoPerdida\r"_s), qPrintable(r.Mensage));
    }
    FecharConexao(outra);
    QCOMPARE(f.Valor(u"SELECT COUNT(*) FROM vendas"_s), u"0"_s);
  }

  void vendaNaoEncontrada()
  {
    // Catches the message box, so the test does not stop for an operator and can read its text,
    // title and style.
    DialogosRoteiro::Guarda op;
    TVendaBlo b(f.fCon);
    b.Registro().SetObs(u"rascunho"_s);
    QCOMPARE(b.SelectVenda(424242), nullptr);
    QCOMPARE(op->Ultima().texto, u"Venda não encontrada"_s);
    QCOMPARE(op->Ultima().titulo, u"Selecionar Venda"_s);
    QCOMPARE(op->Ultima().estilo, 64);
    // A load that finds nothing leaves the draft as it was, still marked as new. A negative id is
    // a caller's error and throws instead of showing the message.
    QCOMPARE(b.Registro().Obs(), u"rascunho"_s);
    QVERIFY(b.NewVenda());
    QVERIFY_THROWS_EXCEPTION(EParamError, b.SelectVenda(-1));
    TVenda v(f.fCon, TModoVenda::VendaBalcao);
    QVERIFY(!v.SelectVenda(424242));
  }

  void clienteDigitadoNoBalcao()
  {
    TVendaBlo b(f.fCon);
    // No person id is given, so the name and document live only in the sale's own razaoSocial and
    // cpfCnpj columns and are read back from there with id 0.
    b.Registro().Cliente()->SetRazaosocial(u"Cliente Avulso"_s);
    b.Registro().Cliente()->SetCpfcnpj(u"98765432100"_s);
    QVERIFY(!b.Gravar().HasError);
    TVendaBlo l(f.fCon);
    const uDtoVenda::TVendaDto *d = l.SelectVenda(b.Registro().IdVenda());
    QCOMPARE(d->Cliente()->Idpessoa(), 0);
    QCOMPARE(d->Cliente()->Razaosocial(), u"Cliente Avulso"_s);
    QCOMPARE(d->Cliente()->Cpfcnpj(), u"98765432100"_s);
  }

  // Only movement accounts of that id move onto the reopened sale.
  void reabrirMobile()
  {
    TVendaBlo b(f.fCon);
    const qint64 id = GravarVenda(b);
    // Both accounts share idOrigem 500 and differ in tpOrigem, so matching on the id alone would
    // wrongly move the 'SER' one too.
    Executar(f.fCon, u"INSERT INTO contas (tipo, status, valor, historico, idPessoa, tpOrigem, idOrigem, idCaixa, "
                     "codTipoPg, codContasCaixa, dtLancamento) VALUES "
                     "('C', 'P', 7, 'Mov', 10, 'MOV', 500, 1, '01', NULL, '2024-05-20 09:00:00'), "
                     "('C', 'A', 9, 'Serv', 10, 'SER', 500, 1, '01', NULL, '2024-05-20 09:00:00')"_s);
    b.ReabrirMobile(500);
    QCOMPARE(f.Valor(u"SELECT status FROM vendas"_s), u"P"_s);
    QCOMPARE(f.Valor(u"SELECT tpOrigem, idOrigem FROM contas ORDER BY valor"_s),
             u"VEN:%1|SER:500"_s.arg(id));
    // Reads the sale's payments again from the accounts, where the 7 just moved now counts as paid
    // in advance.
    b.AtualizarPgAntecipado();
    QCOMPARE(b.Registro().LstPgtoParcial().Count(), 1);
    QCOMPARE(b.Registro().LstPgtoParcial().GetObject(0)->Valor(), Moeda("7"));
    QCOMPARE(b.Registro().LstPgtoParcial().GetObject(0)->TipoNFCe(), TTipoNFCe::Dinheiro);
  }

  // The sale was removed by another station: no account moves onto it.
  void reabrirVendaRemovida()
  {
    TVendaBlo b(f.fCon);
    const qint64 id = GravarVenda(b);
    Executar(f.fCon, u"INSERT INTO contas (tipo, status, valor, historico, idPessoa, tpOrigem, idOrigem, idCaixa, "
                     "codTipoPg, codContasCaixa, dtLancamento) VALUES "
                     "('C', 'P', 7, 'Mov', 10, 'MOV', 500, 1, '01', NULL, '2024-05-20 09:00:00')"_s);
    Confirmar(f.fCon);
    QSqlDatabase outra = AbrirConexao(f.fDb.Parametros());
    Executar(outra, u"DELETE FROM itens_vendas"_s);
    Executar(outra, u"DELETE FROM vendas"_s);
    Confirmar(outra);
    FecharConexao(outra);
    // QFAIL is reached only if nothing was thrown. Here the error comes as an exception, not in a
    // result as with Gravar.
    try {
      b.ReabrirMobile(500);
      QFAIL("reabriu venda removida");
    } catch (const EDatabaseError &e) {
      QCOMPARE(e.Message(), u"Venda %1 não encontrada."_s.arg(id));
    }
    // The test does no rollback before this read, so the account must still be under its old
    // origin when the error comes out.
    QCOMPARE(f.Valor(u"SELECT tpOrigem, idOrigem FROM contas"_s), u"MOV:500"_s);
  }

  void clienteEVendedor()
  {
    TVenda v(f.fCon, TModoVenda::VendaBalcao);
    v.SetCliente(10);
    v.SetVendedor(11);
    QCOMPARE(v.GetDados()->Cliente()->Razaosocial(), u"Maria Cliente"_s);
    QCOMPARE(v.GetDados()->Vendedor()->Razaosocial(), u"João Vendedor"_s);
    QVERIFY(v.RegistroAlterado());
    try {
      v.SetCliente(-1);
      QFAIL("aceitou id negativo");
    } catch (const EParamError &e) {
      QCOMPARE(e.Message(), u"A ID do cliente deve ser maior ou igual a zero."_s);
    }
    QVERIFY_THROWS_EXCEPTION(EParamError, v.SetVendedor(-1));
    // Zero is accepted and removes the customer, while -1 is refused: the limit lies between the
    // two.
    v.SetCliente(0);
    QCOMPARE(v.GetDados()->Cliente()->Idpessoa(), 0);
  }

  void cancelar()
  {
    TVendaBlo nova(f.fCon);
    // Neither an unsaved sale nor an explicit id of 0 may reach the database or raise an error.
    nova.Cancelar(); // no id: nothing
    nova.Cancelar(0);
    TVendaBlo b(f.fCon);
    GravarVenda(b);
    QCOMPARE(f.Valor(u"SELECT status FROM vendas"_s), u"A"_s);
    b.Cancelar();
    QCOMPARE(f.Valor(u"SELECT status FROM vendas"_s), u"C"_s);
  }

  // A plan lent by the caller is let go when the sale is reset, never emptied.
  void planoEmprestado()
  {
    TVenda v(f.fCon, TModoVenda::VendaBalcao);
    uDtoVenda::TPlanoVendasDto plano;
    plano.SetIdPlanoVenda(3);
    plano.SetNome(u"3x"_s);
    v.SetPlanoVenda(&plano);
    // Clear has to drop the pointer without touching the plan, which belongs to the caller. Here
    // plano is also destroyed before v, as locals go in reverse order.
    v.Clear();
    QCOMPARE(plano.IdPlanoVenda(), 3);
    QCOMPARE(plano.Nome(), u"3x"_s);
    QCOMPARE(v.GetDados()->PlanoVenda(), nullptr);
  }
};
VZ_TEST(TestPersistenciaVenda)

#include "tst_PersistenciaVenda.moc"
