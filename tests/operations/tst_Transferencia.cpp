// The stock places register and the transfer between places, pressed on screen: lines checked
// against the origin stock, both movements written together or not at all, and the receipt as the
// receipt printer prints it.
#include "ApoioOperacoes.h"
#include "operations/TransferenciaEstoque.h"
#include "operations/screens/UfchEstoque.h"
#include "operations/screens/UfchTransferenciaEstoque.h"
#include "operations/screens/UfrmTransferenciaEstoque.h"
#include "operations/screens/UlstEstoques.h"
#include "platform/ui/RegistroTelas.h"
#include "printing/ApoioImpressoras.h"
#include "printing/EmuladorEscPos.h"
#include "sales/ApoioRecibo.h"

#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;

class TestTransferencia : public QObject
{
  Q_OBJECT
  ApoioOperacoes f;

  // The places list on place 1 and its transfer screen.
  TfrmTransferenciaEstoque *AbrirTransferencia()
  {
    auto *lista = qobject_cast<TlstEstoques *>(AbrirTela(u"TlstEstoques"_s));
    if (!lista)
      return nullptr;
    ApoioTelas::Processar();
    lista->BitBtn1->click();
    ApoioTelas::Processar();
    return f.Tela<TfrmTransferenciaEstoque>();
  }
  // Adds a line of the product picked in the lookup's list with that quantity.
  void AdicionarLinha(TfrmTransferenciaEstoque *tela, qint64 idProduto, const QString &qtde)
  {
    f.fEscolha->Produtos << idProduto;
    NoDialogo<TfchTransferenciaEstoque>([qtde](TfchTransferenciaEstoque *d) {
      d->Button1->click();
      Digitar(d->DBEditEx5, qtde);
      d->BtnOk->click();
    });
    tela->BitBtn1->click();
  }
  QString Movimentos()
  {
    return f.Ler(u"SELECT tpNota, modoMov, stMov, idNatOp, idOperador, infCpl, totalLiquido FROM movimentacao "
                 "ORDER BY idMovimentacao"_s);
  }
  QString Itens()
  {
    return f.Ler(u"SELECT m.modoMov, i.idItem, i.idProduto, CAST(i.qtde AS DECIMAL(10,3)), CAST(i.valUn AS DECIMAL(10,3)), i.idEstoque "
                 "FROM itens i JOIN movimentacao m ON m.idMovimentacao = i.idMovimentacao "
                 "ORDER BY i.idMovimentacao, i.idItem"_s);
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Criar();
  }
  void cleanupTestCase() { f.Destruir(); }
  void init() { QVERIFY(f.Preparar()); }
  void cleanup() { f.Limpar(); }

  void fichaDoLocalExigeDescricao()
  {
    auto *lista = qobject_cast<TlstEstoques *>(AbrirTela(u"TlstEstoques"_s));
    QVERIFY(lista);
    ApoioTelas::Processar();
    f.fTelas.Foto(u"estoques_lista"_s);
    lista->BtnAdd->click();
    ApoioTelas::Processar();
    auto *ficha = f.Tela<TfchEstoque>();
    QVERIFY(ficha);
    ficha->BtnOk->click();
    QCOMPARE(f.fOp->Ultima().texto, u"Informe a descrição do local de estocagem."_s);
    QCOMPARE(f.fOp->Ultima().estilo & MB_ICONERROR, MB_ICONERROR);
    QVERIFY(f.Tela<TfchEstoque>());
    ficha->edtDescricao->setFocus();
    QTest::keyClicks(ficha->edtDescricao, u"galpao"_s);
    ficha->rgStatus->SetItemIndex(0);
    f.fTelas.Foto(u"estoques_ficha"_s);
    ficha->BtnOk->click();
    ApoioTelas::Processar();
    QCOMPARE(f.Ler(u"SELECT descricao, status FROM estoque WHERE idEstoque > 2"_s), u"GALPAO:A"_s);
  }

  void linhaAceitaOEstoqueDeOrigemERecusaMais()
  {
    QVERIFY(f.Estoque(123, 1, u"5"_s));
    QVERIFY(f.Estoque(123, 2, u"40"_s));
    TfrmTransferenciaEstoque *tela = AbrirTransferencia();
    QVERIFY(tela);
    QCOMPARE(tela->cbEstoqueOrigem->currentText(), u"[1] Loja"_s);
    QVERIFY(!tela->cbEstoqueOrigem->isEnabled());
    QCOMPARE(tela->cbEstoqueDestino->Items(), QStringList{u"[2] Deposito"_s});
    QCOMPARE(tela->cbEstoqueDestino->ItemIndex(), -1);
    const auto primeira = [this](const char *tipo) {
      return f.Ler(u"SELECT CONCAT('[', idNatOp, '] ', descricao) FROM nat_op WHERE tipo = '"_s + QLatin1String(tipo) +
                   u"' ORDER BY descricao LIMIT 1"_s);
    };
    QCOMPARE(tela->cbNatOrigem->currentText(), primeira("S"));
    QCOMPARE(tela->cbNatDestino->currentText(), primeira("E"));

    QStringList passos;
    f.fEscolha->Produtos << 123;
    NoDialogo<TfchTransferenciaEstoque>([this, &passos](TfchTransferenciaEstoque *d) {
      d->Button1->click();
      // The lookup shows the origin place's stock, not the other place's.
      passos << d->edtEstoqueOrigem->text() << d->DBEditEx5->text();
      Digitar(d->DBEditEx5, u"0"_s);
      d->BtnOk->click();
      passos << (d->isVisible() ? u"aberta"_s : u"fechada"_s) << QString::number(f.fOp->Chamadas().size());
      Digitar(d->DBEditEx5, u"6"_s);
      d->BtnOk->click();
      passos << f.fOp->Ultima().texto << (d->isVisible() ? u"aberta"_s : u"fechada"_s);
      Digitar(d->DBEditEx5, u"5"_s);
      f.fTelas.Foto(u"transferencia_linha"_s);
      d->grab().save(QDir(vztest::ArtifactDir()).filePath(u"transferencia_ficha_linha.png"_s));
      d->BtnOk->click();
    });
    tela->BitBtn1->click();
    QCOMPARE(passos, (QStringList{u"5,000"_s, u"1"_s, u"aberta"_s, u"0"_s,
                                  u"O estoque Transferido não pode ultrapassar o Estoque de Origem"_s, u"aberta"_s}));
    QCOMPARE(tela->cdsTransferencia->RecordCount(), 1);
    QCOMPARE(tela->cdsTransferencia->FieldByName(u"estoqueDestino"_s).AsCurrency(), Currency::FromInt(5));
  }

  // A place registered at another station during the session: the lookup and "Estoq. Origem" show the
  // origin place's stock, and more than it is refused.
  void origemCadastradaNaSessaoMostraOProprioEstoque()
  {
    QVERIFY(f.SegundoLocalNaSessao());
    QVERIFY(f.Estoque(123, 2, u"0"_s));
    auto *lista = qobject_cast<TlstEstoques *>(AbrirTela(u"TlstEstoques"_s));
    QVERIFY(lista);
    ApoioTelas::Processar();
    QVERIFY(f.fTelas.DM().zqEstoque->Locate(u"idEstoque"_s, 2));
    lista->BitBtn1->click();
    ApoioTelas::Processar();
    auto *tela = f.Tela<TfrmTransferenciaEstoque>();
    QVERIFY(tela);
    QCOMPARE(tela->cbEstoqueOrigem->currentText(), u"[2] DEPÓSITO"_s);
    QStringList passos;
    f.fEscolha->Produtos << 123;
    NoDialogo<TfchTransferenciaEstoque>([this, &passos](TfchTransferenciaEstoque *d) {
      d->Button1->click();
      passos << d->edtEstoqueOrigem->text();
      Digitar(d->DBEditEx5, u"15"_s);
      d->BtnOk->click();
      passos << f.fOp->Ultima().texto;
      d->BtnCancel->click();
    });
    tela->BitBtn1->click();
    QCOMPARE(passos, (QStringList{u"0,000"_s, u"O estoque Transferido não pode ultrapassar o Estoque de Origem"_s}));
    QCOMPARE(f.fEscolha->ListasProdutos.last().first().value(u"Estoque"_s).toString(), u"0"_s);
  }

  void gravaSaidaEEntradaComUmUuid()
  {
    QVERIFY(f.Estoque(123, 1, u"5"_s));
    QVERIFY(f.Estoque(200, 1, u"3"_s));
    TfrmTransferenciaEstoque *tela = AbrirTransferencia();
    QVERIFY(tela);
    AdicionarLinha(tela, 123, u"2"_s);
    AdicionarLinha(tela, 123, u"3"_s);
    AdicionarLinha(tela, 200, u"1,5"_s);
    QCOMPARE(tela->cdsTransferencia->RecordCount(), 3);
    f.fTelas.Foto(u"transferencia_tela"_s);

    // Without a destination nothing is asked or written.
    tela->BtnOk->click();
    QCOMPARE(f.fOp->Ultima().texto, u"Selecione o estoque de destino."_s);
    QCOMPARE(Movimentos(), QString());

    tela->cbEstoqueDestino->SetItemIndex(0);
    tela->cbNatOrigem->SetIndexByCode(901, -1);
    tela->cbNatDestino->SetIndexByCode(902, -1);
    // No receipt printer: Yes prints nothing and tells nothing.
    f.fOp->Limpar();
    f.fOp->Responder(IDYES);
    tela->BtnOk->click();
    ApoioTelas::Processar();
    QCOMPARE(f.fOp->Textos({u"Mensagem"_s}), QStringList{u"Deseja Imprimir o Comprovante?"_s});
    QVERIFY(!f.Tela<TfrmTransferenciaEstoque>());

    QCOMPARE(Movimentos(), u"TRA:S:E:901:7:7-MARIA:0|TRA:E:E:902:7:7-MARIA:0"_s);
    QCOMPARE(Itens(), u"S:1:123:2:3.1:1|S:2:123:3:3.1:1|S:3:200:1.5:2:1|E:1:123:2:3.1:2|E:2:123:3:3.1:2|E:3:200:1.5:2:2"_s);
    QCOMPARE(f.Ler(u"SELECT COUNT(DISTINCT uuId), COUNT(DISTINCT dtMovimentacao), MIN(LENGTH(uuId)) FROM movimentacao"_s),
             u"1:1:36"_s);
    QCOMPARE(f.EstoqueEm(123, 1), u"0.000"_s);
    QCOMPARE(f.EstoqueEm(123, 2), u"5.000"_s);
    QCOMPARE(f.EstoqueEm(200, 2), u"1.500"_s);
  }

  void entradaQueFalhaNaoDeixaNenhumMovimento()
  {
    QVERIFY(f.Estoque(123, 1, u"5"_s));
    QVERIFY(Executar(f.fOutra, u"CREATE TRIGGER teste_falha_entrada BEFORE INSERT ON itens FOR EACH ROW "
                               "IF NEW.idEstoque = 2 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'entrada recusada'; "
                               "END IF"_s));
    TfrmTransferenciaEstoque *tela = AbrirTransferencia();
    QVERIFY(tela);
    AdicionarLinha(tela, 123, u"4"_s);
    tela->cbEstoqueDestino->SetItemIndex(0);
    f.fOp->Responder(IDNO);
    tela->BtnOk->click();
    ApoioTelas::Processar();
    QVERIFY(Executar(f.fOutra, u"DROP TRIGGER teste_falha_entrada"_s));
    QVERIFY(f.fOp->Ultima().texto.startsWith(u"frmTransferência.GerarEntrada"_s));
    QVERIFY(f.fOp->Ultima().texto.contains(u"entrada recusada"_s));
    QCOMPARE(Movimentos(), QString());
    QCOMPARE(f.EstoqueEm(123, 1), u"5.000"_s);
    // The screen stays with its lines; saving again writes the transfer once.
    QVERIFY(f.Tela<TfrmTransferenciaEstoque>());
    QCOMPARE(tela->cdsTransferencia->RecordCount(), 1);
    f.fOp->Responder(IDNO);
    tela->BtnOk->click();
    ApoioTelas::Processar();
    QCOMPARE(f.Ler(u"SELECT COUNT(*) FROM movimentacao"_s), u"2"_s);
    QCOMPARE(f.EstoqueEm(123, 1), u"1.000"_s);
    QCOMPARE(f.EstoqueEm(123, 2), u"4.000"_s);
  }

  void conexaoPerdidaDesfazATransferencia()
  {
    QVERIFY(f.Estoque(123, 1, u"5"_s));
    TfrmTransferenciaEstoque *tela = AbrirTransferencia();
    QVERIFY(tela);
    AdicionarLinha(tela, 123, u"2"_s);
    tela->cbEstoqueDestino->SetItemIndex(0);
    // The server ends this station's session just before the save.
    QVERIFY(Executar(f.fOutra, u"KILL "_s + QString::number(IdSessaoServidor(f.fTelas.DM().FDConnection()))));
    f.fOp->Responder(IDNO);
    f.fOp->Responder(IDRETRY); // the reconnect question
    tela->BtnOk->click();
    ApoioTelas::Processar();
    QCOMPARE(f.Ler(u"SELECT COUNT(*) FROM movimentacao"_s), u"0"_s);
    QVERIFY(f.Tela<TfrmTransferenciaEstoque>());
    // Done again on the new session: written once.
    f.fOp->Responder(IDNO);
    tela->BtnOk->click();
    ApoioTelas::Processar();
    QCOMPARE(f.Ler(u"SELECT COUNT(*) FROM movimentacao"_s), u"2"_s);
    QCOMPARE(f.EstoqueEm(123, 2), u"2.000"_s);
  }

  void reciboNaImpressoraDeRecibos()
  {
    AmbienteImpressoras ambiente;
    const QString captura = ambiente.Pasta() + u"captura.bin"_s;
    ambiente.Configurar({{u"fabricante"_s, u"4"_s}, {u"porta"_s, u"COM9"_s}});
    ambiente.Instalacao("[PortasImpressora]\r\nCOM9=arquivo:" + captura.toUtf8() + "\r\n");
    TTransferencia t;
    t.textoOrigem = u"[1] Loja"_s;
    t.textoDestino = u"[2] Deposito"_s;
    t.linhas << TLinhaTransferenciaEstoque{123, u"COCA-COLA 2L"_s, u"UN"_s, Currency::Parse(u"3,1"_s), Currency::FromInt(5),
                                    Currency::FromInt(2), Currency::FromInt(5)}
             << TLinhaTransferenciaEstoque{200, u"REFRIGERANTE DE GUARANA EM GARRAFA DE VIDRO RETORNAVEL 1L"_s, u"KG"_s,
                                    Currency::Parse(u"1234,5"_s), Currency::FromInt(3000), Currency::Parse(u"1500,25"_s),
                                    Currency::Parse(u"1999,9"_s)};
    ImprimirComprovanteTransferencia(t, u"MARIA"_s, QDate(2026, 3, 9));
    const QByteArray bytes = apoiorecibo::Capturado(captura);
    const QStringList linhas = apoiorecibo::Linhas(bytes);
    TEmuladorEscPos(TFamiliaEscPos::Epson).Desenhar(TEmuladorEscPos(TFamiliaEscPos::Epson).Decodificar(bytes))
        .save(QDir(vztest::ArtifactDir()).filePath(u"transferencia_recibo.png"_s));
    const QString h(48, u'#');
    const QString b = u" "_s;
    const QStringList esperado{u"32,32"_s, h, u"TRANSFERÊNCIA DE ESTOQUE"_s, h, b, u"CRIADOR: MARIA"_s,
                               u"ESTOQUE ORIGEM: [1] Loja"_s, u"ESTOQUE DESTINO: [2] Deposito"_s, b, u"PRODUTOS"_s,
                               u"ITEM PRODUTO"_s, u"             QTDE UND   VAL. COMPRA   VAL. VENDA"_s, QString(48, u'='),
                               u"0001 COCA-COLA 2L"_s, u"             2,00  UN          3,10         5,00"_s,
                               u"0002 E GUARANA EM GARRAFA DE VIDRO RETORNAVEL 1L"_s,
                               u"         1.500,25  KG      1.234,50     1.999,90"_s, QString(48, u'-'), b, b,
                               u"09 DE MARÇO DE 2026 ____________________________"_s, b, h, b};
    QCOMPARE(linhas.mid(0, esperado.size()), esperado);
    for (const QString &l : linhas.mid(esperado.size()))
      QVERIFY(l.trimmed().isEmpty());
    for (const QString &l : linhas)
      QVERIFY(l.size() <= 48);
  }

  void impressoraQueFalhaAvisaESegue()
  {
    AmbienteImpressoras ambiente;
    ambiente.Configurar({{u"fabricante"_s, u"4"_s}, {u"porta"_s, u"COM9"_s}});
    ambiente.Instalacao("[PortasImpressora]\r\nCOM9=arquivo:/pasta/que/nao/existe/captura.bin\r\n");
    TTransferencia t;
    t.linhas << TLinhaTransferenciaEstoque{123, u"COCA-COLA 2L"_s, u"UN"_s, {}, Currency::FromInt(5), Currency::FromInt(1), {}};
    ImprimirComprovanteTransferencia(t, u"MARIA"_s, QDate(2026, 3, 9));
    QCOMPARE(f.fOp->Ultima().texto, u"Mini-Impressora Não CONECTADA"_s);
    QCOMPARE(f.fOp->Ultima().estilo & MB_ICONERROR, MB_ICONERROR);
  }
};

VZ_TEST(TestTransferencia)
#include "tst_Transferencia.moc"
