// A day of a shop with two stock places, GERAL and DEPÓSITO, as its stock keeper and its till run it:
// a supplier's NF-e imported into the default place and finished on the entry screen, a transfer
// pressed on screen while the till (a process of its own) sells from the same place, a count at
// each place, a loss, a sale from the other place. After every step the place totals, the product
// total, the product history, the stock position printout of each place and the fiscal inventory
// say the same, and a transfer or a sale beyond what a place holds is refused although the shop
// holds enough in all.
#include "ApoioNotaFornecedor.h"
#include "ApoioOperacoes.h"
#include "core/Exceptions.h"
#include "data/EmpresaAtual.h"
#include "foundation/CaixaEstacao.h"
#include "foundation/ConfigIni.h"
#include "foundation/ParametrosTela.h"
#include "movements/screens/UfmdMovimentacaoNFe.h"
#include "operations/ImportacaoNFe.h"
#include "operations/VinculoFornecedor.h"
#include "operations/screens/UfchTransferenciaEstoque.h"
#include "operations/screens/UfrmAjuste.h"
#include "operations/screens/UfrmAjusteItem.h"
#include "operations/screens/UfrmAvaria.h"
#include "operations/screens/TelaLinhasEstoque.h"
#include "operations/screens/UfrmTransferenciaEstoque.h"
#include "operations/screens/UlstEstoques.h"
#include "operations/screens/UlstMovimentacaoNFe.h"
#include "platform/db/Transacao.h"
#include "platform/nfe/ChaveNFe.h"
#include "platform/ui/DateEditEx.h"
#include "platform/ui/EditEx.h"
#include "platform/ui/RegistroTelas.h"
#include "producao/ApoioProducao.h"
#include "reports/screens/UrptEstoque.h"
#include "sales/ApoioFinalizacao.h"
#include "sped/BlocoH.h"
#include "stock/screens/UfrmMovimentacaoProduto.h"
#include "support/ApoioEstacoes.h"
#include "support/VisualizadorArquivos.h"

#include <QProcess>
#include <QTreeWidget>
#include <iostream>
#include <string>

using namespace Qt::StringLiterals;

namespace {

const char *const kVariavelCaixaDia = "VZ_ESTACAO_DOIS_LOCAIS";
const QByteArray kPrefixoCaixaDia = "VZCAIXA ";
const QString kCnpjDistribuidoraDia = u"11444777000161"_s;
const QString kCnpjLojaDia = u"11222333000181"_s;
constexpr int kProdutoDia = 123;

bool EhCaixaDia() { return !qEnvironmentVariableIsEmpty(kVariavelCaixaDia); }

// The supplier's note: 40 units of its item "CC2L", issued yesterday; freight by none (9).
nfe::TNFe NotaDistribuidoraDia()
{
  const QString base = u"35"_s + vz::Today().toString(u"yyMM"_s) + kCnpjDistribuidoraDia + u"55001000004821112345678"_s;
  nfe::TNFe n = apoionota::NotaFornecedor(
      base + TValidaChaveNFe::DigitoVerificador(base), 4821, kCnpjDistribuidoraDia, kCnpjLojaDia, 1,
      QDateTime(vz::Today().addDays(-1), QTime(14, 30)),
      apoionota::ItemFornecedor(u"CC2L"_s, u"7891000100103"_s, Currency::FromInt(40), Currency::FromInt(124)));
  n.transp.modFrete = 9;
  return n;
}

} // namespace

class TestDiaDoisLocais : public QObject
{
  Q_OBJECT
  ApoioOperacoes f;
  VisualizadorArquivos *fVis = nullptr;
  std::unique_ptr<QProcess> fCaixa;

  template <class T>
  T *Abrir()
  {
    T *t = qobject_cast<T *>(AbrirTela(QString::fromLatin1(T::staticMetaObject.className())));
    ApoioTelas::Processar();
    return t;
  }
  // What the till answered to an order ("vender PLACE QTY" or "segurar PLACE QTY SESSION").
  QString Caixa(const QByteArray &ordem)
  {
    fCaixa->write(ordem + '\n');
    fCaixa->waitForBytesWritten();
    return vztest::LinhaDaEstacao(*fCaixa, kPrefixoCaixaDia);
  }

  // Every figure of the product's stock the shop can look at, in one line.
  QString Figuras()
  {
    QStringList r;
    r << u"GERAL "_s + f.Ler(u"SELECT CAST(ROUND(estoque) AS CHAR) FROM estoque_multiplo WHERE idProduto = 123 AND idEstoque = 1"_s)
      << u"DEPÓSITO "_s +
             f.Ler(u"SELECT CAST(ROUND(estoque) AS CHAR) FROM estoque_multiplo WHERE idProduto = 123 AND idEstoque = 2"_s)
      << u"total "_s + f.Ler(u"SELECT CAST(ROUND(estoque) AS CHAR) FROM produtos_estoque WHERE idProduto = 123"_s);

    // The product history of today: the balance at the end of the day.
    fTelas().Mdi().CriaForm<TfrmMovimentacaoProduto>();
    ApoioTelas::Processar();
    auto *kardex = f.Tela<TfrmMovimentacaoProduto>();
    if (!kardex)
      return u"sem a movimentação por produto"_s;
    apoioproducao::EscolherNaLista(u"Nome"_s, u"COCA-COLA 2L"_s, [kardex] { kardex->btnProdutos->click(); });
    kardex->dtpInicio->SetDate(vz::Today().startOfDay());
    kardex->dtpFim->SetDate(vz::Today().startOfDay());
    kardex->btnFiltrar->click();
    const int dias = kardex->tvDatas->topLevelItemCount();
    r << u"kardex "_s + (dias > 0 ? kardex->tvDatas->topLevelItem(dias - 1)->text(0).right(12).trimmed() : QString());
    kardex->close();
    ApoioTelas::Processar();

    // The stock position printed for each place and for all.
    for (const int i : {1, 2, 0}) {
      auto *posicao = Abrir<TrptEstoque>();
      if (!posicao)
        return u"sem a posição do estoque"_s;
      posicao->cbEstoque->setCurrentIndex(i);
      const QString nome = i == 0 ? u"Todos"_s : posicao->cbEstoque->currentText();
      const qsizetype antes = fVis->chamadas.size();
      QTest::mouseClick(posicao->BtnPrint, Qt::LeftButton);
      ApoioTelas::Processar();
      QString qtde = u"não impressa"_s;
      if (fVis->chamadas.size() == antes + 1) {
        TDataSet &d = posicao->zqMestre;
        for (d.First(); !d.Eof(); d.Next())
          if (d.FieldByName(u"idProduto"_s).AsString() == u"123")
            qtde = d.FieldByName(u"estoque"_s).AsString();
        const QString filtro = u"Situação dos Produtos: Ativo   Estoque: "_s + nome;
        if (!fVis->chamadas.last().textos.contains(filtro))
          qtde += u" sem \""_s + filtro + u'"';
      }
      r << u"posição "_s + (i == 0 ? nome : QString::number(i)) + u' ' + qtde;
      posicao->close();
      ApoioTelas::Processar();
    }

    // The fiscal inventory at today's end.
    efd::TBlocoH h(f.fOutra);
    h.SetDataFim(vz::Today());
    h.GetStrings();
    f.fOutra.rollback();
    QString inventario = u"0"_s;
    for (const QString &l : std::as_const(h))
      if (l.startsWith(u"|H010|123|"))
        inventario = l.split(u'|').value(4);
    r << u"inventário "_s + inventario;
    return r.join(u" | "_s);
  }
  // What every figure should read when GERAL holds geral and DEPÓSITO deposito.
  static QString Esperado(int geral, int deposito)
  {
    const QString total = QString::number(geral + deposito);
    return u"GERAL %1 | DEPÓSITO %2 | total %3 | kardex %3,00 | posição 1 %1 | posição 2 %2 | "
           "posição Todos %3 | inventário %3,000"_s.arg(geral).arg(deposito).arg(total);
  }
  ApoioTelas &fTelas() { return f.fTelas; }

  // A line of the product at the place of that row of the list, counted or lost.
  void Linha(TfrmLinhasEstoque *tela, const QString &qtde, int local, const QString &motivo = {})
  {
    f.fEscolha->Produtos << kProdutoDia;
    NoDialogo<TfrmAjusteItem>([=](TfrmAjusteItem *d) {
      d->cbEstoqueOrigem->SetItemIndex(local);
      d->btnProduto->click();
      Digitar(d->edtQuantidade, qtde);
      if (!motivo.isEmpty()) {
        Digitar(d->edtValCompra, u"3,1"_s);
        d->mmMotivo->setFocus();
        QTest::keyClicks(d->mmMotivo, motivo);
      }
      d->BtnOk->click();
    });
    tela->BtnAdd->click();
  }
  // The transfer screen of the place with that id, as the places list opens it.
  TfrmTransferenciaEstoque *Transferencia(int idEstoque)
  {
    auto *lista = Abrir<TlstEstoques>();
    if (!lista || !f.fTelas.DM().zqEstoque->Locate(u"idEstoque"_s, idEstoque))
      return nullptr;
    lista->BitBtn1->click();
    ApoioTelas::Processar();
    return f.Tela<TfrmTransferenciaEstoque>();
  }
  // The line dialog of the transfer: the origin's stock it showed and, when refused, the message.
  QStringList LinhaTransferencia(TfrmTransferenciaEstoque *tela, const QString &qtde)
  {
    QStringList passos;
    f.fEscolha->Produtos << kProdutoDia;
    NoDialogo<TfchTransferenciaEstoque>([this, &passos, qtde](TfchTransferenciaEstoque *d) {
      d->Button1->click();
      passos << d->edtEstoqueOrigem->text();
      Digitar(d->DBEditEx5, qtde);
      f.fOp->Limpar();
      d->BtnOk->click();
      if (d->isVisible()) {
        passos << f.fOp->Ultima().texto;
        d->BtnCancel->click();
      }
    });
    tela->BitBtn1->click();
    return passos;
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    if (!EhCaixaDia())
      f.Criar();
  }
  void cleanupTestCase()
  {
    if (!EhCaixaDia())
      f.Destruir();
  }

  void umDiaNosDoisLocais()
  {
    if (EhCaixaDia())
      QSKIP("O caixa só vende.");
    QVERIFY(f.Preparar());
    fVis = &VisualizadorArquivos::Instalar(vztest::ArtifactDir());
    Empresa().CNPJ = kCnpjLojaDia;
    Empresa().CRT = 3;
    Empresa().UF = u"SP"_s;
    Empresa().CEP = u"01310200"_s;
    for (const QString &s : {
             u"UPDATE estoque SET descricao = IF(idEstoque = 1, 'GERAL', 'DEPÓSITO')"_s,
             u"UPDATE produtos SET un = 'UN', codCfop = '5656', cstICMS = '000', cstPIS = '01', cstCOFINS = '01', "
             "cstIPI = '99', origem = '0' WHERE idProduto = 123"_s,
             u"REPLACE INTO cfops (codCfop, descricao, estoque) VALUES ('5656', 'Venda', 0), ('1102', 'Compra', 0)"_s,
             u"DELETE FROM configuracoes WHERE chave IN ('EstoquePadraoEnt', 'BloquearEstoqueNegativo', "
             "'CALCULAR_PRODUCAO_PROPRIA')"_s,
             u"DELETE FROM aidfs"_s, u"INSERT INTO aidfs (idAidf, especie, serie, ultimoNumero) VALUES (1, 'NFE', '1', 0)"_s,
             u"DELETE FROM pessoas WHERE idPessoa IN (9001, 10, 11)"_s,
             u"INSERT IGNORE INTO cidades (codCidade, uf, cidade) VALUES ('3550308', 'SP', 'São Paulo')"_s,
             u"INSERT INTO pessoas (idPessoa, tpFornecedor, tpCliente, razaoSocial, cpfCnpj, rgIe, codCidade, bairro, "
             "logradouro, numero, cep) VALUES (9001, 'S', 'N', 'DISTRIBUIDORA DE BEBIDAS', '11444777000161', '', '3550308', "
             "'BELA VISTA', 'AVENIDA PAULISTA', '1000', '01310100'), (10, 'N', 'S', 'Maria Cliente', '', '', NULL, NULL, NULL, "
             "NULL, NULL), (11, 'N', 'N', 'João Vendedor', '', '', NULL, NULL, NULL, NULL, NULL)"_s,
             u"INSERT IGNORE INTO tipo_pg (codTipoPg, descricao, parcelado, tPag) VALUES ('01', 'Dinheiro', 'N', 1)"_s,
             u"INSERT IGNORE INTO contas_caixa (codContasCaixa, descricao, tipo, tipoLancamento, tpTransferencia) "
             "VALUES ('1.01', 'Vendas', 'L', 'C', 0)"_s,
             u"REPLACE INTO configuracoes (grupo, chave, valor) VALUES ('INFOGERAL', 'CODCONTASCAIXAVENDA', '1.01')"_s,
             u"DELETE FROM contas"_s, u"DELETE FROM itens_vendas"_s, u"DELETE FROM vendas"_s, u"DELETE FROM livro_caixa"_s,
         })
      QVERIFY2(Executar(f.fOutra, s), qPrintable(s));
    QVERIFY(f.fOutra.commit());
    importacaonfe::GravarVinculo(f.fOutra, 9001, kProdutoDia, u"CC2L"_s, Currency::FromInt(1));
    QVERIFY(f.fOutra.commit());
    QCOMPARE(Figuras(), u"GERAL 0 | DEPÓSITO 0 | total 0 | kardex 0,00 | posição 1 0 | posição 2 0 | posição Todos 0 | "
                        "inventário 0"_s);

    // The till of the shop, a process of its own.
    fCaixa = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kVariavelCaixaDia), u"1"_s);
    fCaixa->setProcessEnvironment(env);
    fCaixa->start(QCoreApplication::applicationFilePath(), {u"-vzclass"_s, u"TestDiaDoisLocais"_s, u"caixa"_s});
    QVERIFY(fCaixa->waitForStarted());
    QCOMPARE(vztest::LinhaDaEstacao(*fCaixa, kPrefixoCaixaDia), u"pronto"_s);

    // The supplier's note, with "Tabela de Estoque Entrada NFe" on "Todos": to the first place.
    importacaonfe::TEscolhasImportacao escolhas;
    escolhas.idNatOp = 902;
    escolhas.codCfop = u"1102"_s;
    escolhas.impCadastro = u"N"_s;
    const TReturnBoolean importada = importacaonfe::ImportarNota(f.fTelas.DM().FDConnection(), NotaDistribuidoraDia(), escolhas);
    QVERIFY2(importada.Value, qPrintable(importada.Mensage));
    const QString idMov = f.Ler(u"SELECT idMovimentacao FROM movimentacao WHERE numNF = 4821"_s);
    // Finished on the entry screen: only then it moves the stock.
    ModoMovTela = u"E"_s;
    auto *entradas = Abrir<TlstMovimentacaoNFe>();
    QVERIFY(entradas);
    QVERIFY(entradas->FDQMestre->Active() && entradas->FDQMestre->Locate(u"idMovimentacao"_s, idMov.toLongLong()));
    QTest::mouseClick(entradas->BtnEdit, Qt::LeftButton);
    ApoioTelas::Processar();
    auto *nota = f.Tela<TfmdMovimentacaoNFe>();
    QVERIFY2(nota, qPrintable(f.fOp->Ultima().texto));
    nota->cbSituacao->SetIndexByCode(u"E"_s, -1);
    f.fOp->Limpar();
    QTest::mouseClick(nota->BtnOk, Qt::LeftButton);
    ApoioTelas::Processar();
    QVERIFY2(!f.Tela<TfmdMovimentacaoNFe>(), qPrintable(f.fOp->Textos({u"Mensagem"_s}).join(u" / "_s)));
    entradas->close();
    ApoioTelas::Processar();
    QCOMPARE(Figuras(), Esperado(40, 0));

    // DEPÓSITO holds nothing: it cannot give what GERAL holds.
    TfrmTransferenciaEstoque *tela = Transferencia(2);
    QVERIFY(tela);
    QCOMPARE(LinhaTransferencia(tela, u"15"_s),
             (QStringList{u"0,000"_s, u"O estoque Transferido não pode ultrapassar o Estoque de Origem"_s}));
    tela->close();
    ApoioTelas::Processar();

    // 15 from GERAL to DEPÓSITO, saved while the till is closing a sale of 2 from GERAL: the
    // transfer waits for the sale's stock rows, and both land.
    tela = Transferencia(1);
    QVERIFY(tela);
    QCOMPARE(LinhaTransferencia(tela, u"15"_s), QStringList{u"40,000"_s});
    tela->cbEstoqueDestino->SetItemIndex(0);
    const qint64 sessao = IdSessaoServidor(f.fTelas.DM().FDConnection());
    f.fTelas.DM().FDConnection().rollback();
    QCOMPARE(Caixa("segurar 1 2 " + QByteArray::number(sessao)), u"segurando"_s);
    f.fOp->Responder(IDNO); // no receipt
    tela->BtnOk->click();
    ApoioTelas::Processar();
    QCOMPARE(vztest::LinhaDaEstacao(*fCaixa, kPrefixoCaixaDia), u"ok esperou"_s);
    QVERIFY(!f.Tela<TfrmTransferenciaEstoque>());
    QCOMPARE(Figuras(), Esperado(23, 15));

    // The count at each place books the difference from that place's own stock.
    auto *contagem = Abrir<TfrmAjuste>();
    QVERIFY(contagem);
    Linha(contagem, u"14"_s, 1);
    Linha(contagem, u"22"_s, 0);
    QCOMPARE(contagem->Linhas.size(), 2);
    QCOMPARE(contagem->Linhas[0].ajuste, Currency::FromInt(-1));
    QCOMPARE(contagem->Linhas[1].ajuste, Currency::FromInt(-1));
    f.fOp->Responder(IDYES);
    contagem->BtnOk->click();
    ApoioTelas::Processar();
    QVERIFY(!f.Tela<TfrmAjuste>());
    QCOMPARE(f.Ler(u"SELECT CAST(ROUND(i.qtde) AS CHAR), i.idEstoque FROM itens i JOIN movimentacao m "
                   "ON m.idMovimentacao = i.idMovimentacao WHERE m.tpNota = 'AJU' ORDER BY i.idEstoque"_s),
             u"1:1|1:2"_s);
    QCOMPARE(Figuras(), Esperado(22, 14));

    // Two broken at GERAL.
    auto *perda = Abrir<TfrmAvaria>();
    QVERIFY(perda);
    Linha(perda, u"2"_s, 0, u"quebrou"_s);
    f.fOp->Responder(IDYES);
    perda->BtnOk->click();
    ApoioTelas::Processar();
    QVERIFY(!f.Tela<TfrmAvaria>());
    QCOMPARE(Figuras(), Esperado(20, 14));

    // The till sells 4 from DEPÓSITO; 11 more are refused there although the shop holds 30.
    QCOMPARE(Caixa("vender 2 4"), u"ok"_s);
    QCOMPARE(Figuras(), Esperado(20, 10));
    QCOMPARE(Caixa("vender 2 11"), u"recusada A venda ultrapassou o estoque do item 1 produto [123] COCA-COLA 2L em 1"_s);
    QCOMPARE(Figuras(), Esperado(20, 10));

    fCaixa->write("fim\n");
    fCaixa->closeWriteChannel();
    QVERIFY(fCaixa->waitForFinished(60000));
    QCOMPARE(fCaixa->exitCode(), 0);
    VisualizadorArquivos::Desinstalar();
    f.Limpar();
  }

  // Run by the day above in a process of its own: the shop's till. "vender PLACE QTY" checks the
  // stock as the counter sale does and closes the sale; "segurar PLACE QTY SESSION" closes it but
  // commits only once the server shows that session waiting for its rows.
  void caixa()
  {
    if (!EhCaixaDia())
      QSKIP("Só roda como caixa do dia nos dois locais.");
    QSqlDatabase con = AbrirConexao(vztest::TestDb::Parametros(vztest::TestDb::NomeDoBanco()));
    ApoioFinalizacao::DadosDaEstacao();
    IdCaixaEstacao = 1;
    TConfigIni::GetInstance()->SetBaixaAutomatica(true);
    vztest::ResponderAoTeste(kPrefixoCaixaDia, u"pronto"_s);
    std::string linha;
    while (std::getline(std::cin, linha) && linha != "fim") {
      const QStringList ordem = QString::fromStdString(linha).split(u' ');
      QString resultado = u"ok"_s;
      try {
        vendas::TVenda venda(con, vendas::TModoVenda::VendaBalcao);
        venda.NewVenda();
        venda.SetCliente(10);
        venda.SetVendedor(11);
        auto item = ItemVenda(kProdutoDia, qPrintable(ordem.value(2)), "5");
        item->SetIdEstoque(ordem.value(1).toInt());
        venda.AddItem(item);
        vendas::TLinhasFormaPgto dono;
        vendas::TListaFormaPgto lista;
        ApoioFinalizacao::Linha(dono, lista, u"01"_s, TTipoNFCe::Dinheiro, vendas::TTipoFormaPgto::Entrada,
                                QByteArray::number(5 * ordem.value(2).toInt()).constData());
        venda.SetPagamento(&lista);
        const TReturnBoolean estoque = venda.VerificarEstoque();
        con.rollback();
        if (estoque.HasError) {
          resultado = u"recusada "_s + estoque.Mensage;
        } else {
          TTransacao t(con);
          const TReturnBoolean r = venda.PreFinalizar(vendas::TTipoEmissaoDocumento::dNaoFiscal);
          if (r.HasError || !r.Value)
            throw Exception(r.Mensage);
          if (ordem.value(0) == u"segurar") {
            vztest::ResponderAoTeste(kPrefixoCaixaDia, u"segurando"_s);
            QSqlDatabase vigia = AbrirConexao(vztest::TestDb::Parametros(vztest::TestDb::NomeDoBanco()));
            while (!SessaoEsperando(vigia, ordem.value(3).toLongLong())) {
              vigia.rollback();
              QTest::qWait(10);
            }
            FecharConexao(vigia);
            resultado += u" esperou"_s;
          }
          t.commit();
        }
      } catch (const std::exception &e) {
        resultado = u"erro "_s + ExceptionMessage(e);
      }
      vztest::ResponderAoTeste(kPrefixoCaixaDia, resultado.replace(u'\n', u' ').replace(u'\r', u' '));
    }
    FecharConexao(con);
  }
};

VZ_TEST(TestDiaDoisLocais)
#include "tst_DiaDoisLocais.moc"
