// Internal-use requests pressed on screen: the list's filters and deletions, the request's
// situations and items, and both receipts as the receipt printer prints them.
#include "ApoioSolicitacao.h"
#include "core/Clock.h"
#include "core/LogErro.h"
#include "data/EmpresaAtual.h"
#include "operations/SolicitacaoUsoConsumo.h"
#include "operations/screens/UfchSolicitacao.h"
#include "operations/screens/UfmdSolicitacao.h"
#include "operations/screens/UlstSolicitacao.h"
#include "operations/screens/UrptSolicitacaoUSOCONSUMO.h"
#include "platform/ui/RegistroTelas.h"
#include "printing/ApoioImpressoras.h"
#include "printing/EmuladorEscPos.h"
#include "sales/ApoioRecibo.h"
#include "support/ConexaoPerdida.h"
#include "support/VisualizadorArquivos.h"

#include <QAbstractItemView>
#include <QRadioButton>
#include <QTest>

using namespace Qt::StringLiterals;

class TestSolicitacao : public QObject
{
  Q_OBJECT
  ApoioOperacoes f;
  const QDate fHoje{2026, 3, 9};

  TlstSolicitacao *Lista()
  {
    auto *l = qobject_cast<TlstSolicitacao *>(AbrirTela(u"TlstSolicitacao"_s));
    ApoioTelas::Processar();
    return l;
  }
  // The list on request id.
  bool Posicionar(int id)
  {
    TDataSet *ds = f.fTelas.DM().zqSolicitacao;
    for (int i = 1; i <= ds->RecordCount(); ++i) {
      ds->SetRecNo(i);
      if (ds->FieldByName(u"idSolicitacao"_s).AsInteger() == id)
        return true;
    }
    return false;
  }
  TfmdSolicitacao *Abrir(int id)
  {
    TlstSolicitacao *l = Lista();
    if (!l || !Posicionar(id))
      return nullptr;
    QTest::mouseClick(l->BtnEdit, Qt::LeftButton);
    ApoioTelas::Processar();
    return f.Tela<TfmdSolicitacao>();
  }
  // A new request from the list.
  TfmdSolicitacao *Nova()
  {
    TlstSolicitacao *l = Lista();
    if (!l)
      return nullptr;
    QTest::mouseClick(l->BtnAdd, Qt::LeftButton);
    ApoioTelas::Processar();
    return f.Tela<TfmdSolicitacao>();
  }
  // The item form of a new item, with the product picked in the list when one is given.
  TfchSolicitacao *NovoItem(TfmdSolicitacao *d, int produto)
  {
    QTest::mouseClick(d->BtnAdd, Qt::LeftButton);
    ApoioTelas::Processar();
    TfchSolicitacao *i = f.Tela<TfchSolicitacao>();
    if (i && produto)
      apoioproducao::EscolherNaLista(u"Id. Produto"_s, QString::number(produto),
                                     [&] { QTest::mouseClick(i->btnProduto, Qt::LeftButton); });
    return i;
  }
  // Adds an item of the product picked in the list, typing qtde.
  void AdicionarItem(TfmdSolicitacao *d, int produto, const QString &qtde)
  {
    TfchSolicitacao *i = NovoItem(d, produto);
    QVERIFY(i);
    Preencher(i->dbeQtde, qtde);
    QTest::mouseClick(i->BtnOk, Qt::LeftButton);
    ApoioTelas::Processar();
  }
  QString Ler(const QString &sql) { return f.Ler(sql); }
  // Types into a data-aware box and leaves it, which writes the field.
  static void Preencher(QLineEdit *ed, const QString &texto)
  {
    // After a lookup list the main window takes a moment to be the active one again.
    ed->window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(ed->window()));
    Digitar(ed, texto);
    QTest::keyClick(ed, Qt::Key_Tab);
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
    for (const QString &c : {u"TlstSolicitacao"_s, u"TfmdSolicitacao"_s, u"TfchSolicitacao"_s, u"TrptSolicitacaoUSOCONSUMO"_s,
                             u"TlstSetores"_s})
      QVERIFY2(TelaRegistrada(c), qPrintable(c));
  }

  void novaSolicitacaoSalvaSemItens()
  {
    TfmdSolicitacao *d = Nova();
    QVERIFY(d);
    QCOMPARE(d->cbSituacao->currentText(), u"[0] Montando"_s);
    QCOMPARE(d->cbSituacao->Items(), (QStringList{u"[0] Montando"_s, u"[1] Aguardando"_s, u"[4] Cancelada"_s}));
    apoioproducao::EscolherNaLista(u"ID"_s, u"11"_s, [&] { QTest::mouseClick(d->btnPessoa, Qt::LeftButton); });
    QCOMPARE(d->edtSetor->text(), u"COZINHA"_s);
    Preencher(d->dbeMotivoSolicitacao, u"PANOS DE PRATO"_s);
    f.fTelas.Foto(u"solicitacao_nova"_s);
    // Waiting needs items: refused and nothing written.
    d->cbSituacao->SetItemIndex(1);
    QTest::mouseClick(d->BtnOk, Qt::LeftButton);
    QCOMPARE(f.fOp->Ultima().texto, u"Informe os itens da solicitação."_s);
    QCOMPARE(Ler(u"SELECT COUNT(*) FROM solicitacao"_s), u"0"_s);
    d->cbSituacao->SetItemIndex(0);
    QTest::mouseClick(d->BtnOk, Qt::LeftButton);
    ApoioTelas::Processar();
    QCOMPARE(Ler(u"SELECT status, idSolicitante, nomeSolicitante, idSetor, motivoSolicitacao, dtEmissao, hrEmissao "
                 "FROM solicitacao"_s),
             u"0:11:ANA:1:PANOS DE PRATO:2026-03-09:10:15:30"_s);
  }

  // The session ends before OK: the request is not written and the screen stays; OK again writes it once.
  void conexaoPerdidaNaoDobra()
  {
    TfmdSolicitacao *d = Nova();
    QVERIFY(d);
    apoioproducao::EscolherNaLista(u"ID"_s, u"11"_s, [&] { QTest::mouseClick(d->btnPessoa, Qt::LeftButton); });
    Preencher(d->dbeMotivoSolicitacao, u"PANOS DE PRATO"_s);
    QVERIFY(ClicarSemSessao(d->BtnOk, f.fOutra, f.fTelas.DM().FDConnection(), *f.fOp));
    ApoioTelas::Processar();
    QCOMPARE(f.Tela<TfmdSolicitacao>(), d);
    QCOMPARE(Ler(u"SELECT COUNT(*) FROM solicitacao"_s), u"0"_s);
    QTest::mouseClick(d->BtnOk, Qt::LeftButton);
    ApoioTelas::Processar();
    QCOMPARE(Ler(u"SELECT status, idSolicitante, motivoSolicitacao FROM solicitacao"_s), u"0:11:PANOS DE PRATO"_s);
  }

  void semSolicitanteOuMotivo_data()
  {
    QTest::addColumn<bool>("solicitante");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("sem solicitante") << false << u"Selecione o solicitante"_s;
    QTest::newRow("sem motivo") << true << u"Informe o motivo da solicitação."_s;
  }
  void semSolicitanteOuMotivo()
  {
    QFETCH(bool, solicitante);
    QFETCH(QString, mensagem);
    TlstSolicitacao *l = Lista();
    QTest::mouseClick(l->BtnAdd, Qt::LeftButton);
    ApoioTelas::Processar();
    TfmdSolicitacao *d = f.Tela<TfmdSolicitacao>();
    QVERIFY(d);
    if (solicitante) {
      apoioproducao::EscolherNaLista(u"ID"_s, u"12"_s, [&] { QTest::mouseClick(d->btnPessoa, Qt::LeftButton); });
    }
    QTest::mouseClick(d->BtnOk, Qt::LeftButton);
    QCOMPARE(f.fOp->Ultima().texto, mensagem);
    QCOMPARE(Ler(u"SELECT COUNT(*) FROM solicitacao"_s), u"0"_s);
  }

  // Item numbers follow the highest one, so a deleted item's number is never given twice.
  void quartoItemGanhaQuatro_data()
  {
    QTest::addColumn<bool>("apagarSegundo");
    QTest::newRow("tres itens") << false;
    QTest::newRow("segundo apagado") << true;
  }
  void quartoItemGanhaQuatro()
  {
    QFETCH(bool, apagarSegundo);
    QVERIFY(apoiosolicitacao::Solicitacao(f.fOutra, 5, u"1"_s, fHoje,
                                          {{123, u"1"_s, u"N"_s}, {200, u"2"_s, u"N"_s}, {300, u"3"_s, u"N"_s}}));
    if (apagarSegundo)
      QVERIFY(Executar(f.fOutra, u"DELETE FROM solicitacao_itens WHERE idItem = 2"_s) && f.fOutra.commit());
    TfmdSolicitacao *d = Abrir(5);
    QVERIFY(d);
    AdicionarItem(d, 200, u"1,5"_s);
    QCOMPARE(Ler(u"SELECT idItem, idProduto, CAST(qtde AS CHAR), cancelado FROM solicitacao_itens "
                 "WHERE idProduto = 200 AND qtde = 1.5"_s),
             u"4:200:1.500:N"_s);
    f.fTelas.Foto(u"solicitacao_ficha"_s);
    // Saved again, an item keeps its number.
    TDataSet *itens = f.fTelas.DM().zqSolicitacaoItens;
    itens->Last();
    QTest::mouseClick(d->BtnEdit, Qt::LeftButton);
    ApoioTelas::Processar();
    TfchSolicitacao *i = f.Tela<TfchSolicitacao>();
    QVERIFY(i);
    f.fTelas.Foto(u"solicitacao_item"_s);
    Preencher(i->dbeQtde, u"2"_s);
    QTest::mouseClick(i->BtnOk, Qt::LeftButton);
    ApoioTelas::Processar();
    QCOMPARE(Ler(u"SELECT GROUP_CONCAT(idItem ORDER BY idItem) FROM solicitacao_itens"_s),
             apagarSegundo ? u"1,3,4"_s : u"1,2,3,4"_s);
  }

  void virgulaSoForaDeUnidade_data()
  {
    QTest::addColumn<int>("produto");
    QTest::addColumn<QString>("visto");
    QTest::newRow("UN") << 123 << u"25"_s;
    QTest::newRow("KG") << 200 << u"2,5"_s;
  }
  void virgulaSoForaDeUnidade()
  {
    QFETCH(int, produto);
    QFETCH(QString, visto);
    QVERIFY(apoiosolicitacao::Solicitacao(f.fOutra, 5, u"0"_s, fHoje, {}));
    TfmdSolicitacao *d = Abrir(5);
    QVERIFY(d);
    TfchSolicitacao *i = NovoItem(d, produto);
    QVERIFY(i);
    i->window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(i->window()));
    Digitar(i->dbeQtde, u"2,5"_s);
    QCOMPARE(i->dbeQtde->text(), visto);
  }

  void itemSemProdutoOuQuantidade()
  {
    QVERIFY(apoiosolicitacao::Solicitacao(f.fOutra, 5, u"0"_s, fHoje, {}));
    TfmdSolicitacao *d = Abrir(5);
    QVERIFY(d);
    TfchSolicitacao *i = NovoItem(d, 0);
    QVERIFY(i);
    QTest::mouseClick(i->BtnOk, Qt::LeftButton);
    QCOMPARE(f.fOp->Ultima().texto, u"Selecione um produto."_s);
    apoioproducao::EscolherNaLista(u"Id. Produto"_s, u"123"_s, [&] { QTest::mouseClick(i->btnProduto, Qt::LeftButton); });
    Preencher(i->dbeQtde, u"0"_s);
    QTest::mouseClick(i->BtnOk, Qt::LeftButton);
    QCOMPARE(f.fOp->Ultima().texto, u"A quantidade não pode ser menor ou igual a zero."_s);
    QCOMPARE(Ler(u"SELECT COUNT(*) FROM solicitacao_itens"_s), u"0"_s);
  }

  void somenteLeituraForaDeMontandoEAguardando_data()
  {
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("editavel");
    QTest::addColumn<QString>("situacao");
    QTest::newRow("1") << u"1"_s << true << u"[1] Aguardando"_s;
    QTest::newRow("2") << u"2"_s << false << QString();
    QTest::newRow("3") << u"3"_s << false << u"[3] Autorizado"_s;
  }
  void somenteLeituraForaDeMontandoEAguardando()
  {
    QFETCH(QString, status);
    QFETCH(bool, editavel);
    QFETCH(QString, situacao);
    QVERIFY(apoiosolicitacao::Solicitacao(f.fOutra, 5, status, fHoje, {{123, u"1"_s, u"N"_s}}));
    TfmdSolicitacao *d = Abrir(5);
    QVERIFY(d);
    QCOMPARE(d->cbSituacao->currentText(), situacao);
    for (QWidget *w : std::initializer_list<QWidget *>{d->cbSituacao, d->btnPessoa, d->BtnAdd, d->BtnDelete, d->BtnOk, d->BtnEdit})
      QCOMPARE(w->isEnabled(), editavel);
    QCOMPARE(d->dbeMotivoSolicitacao->isReadOnly(), !editavel);
    if (status == u"2"_s)
      f.fTelas.Foto(u"solicitacao_negada"_s);
  }

  void apagar_data()
  {
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("apagada");
    QTest::newRow("2 apagada") << u"2"_s << true;
    QTest::newRow("3 fica") << u"3"_s << false;
    QTest::newRow("4 fica") << u"4"_s << false;
  }
  void apagar()
  {
    QFETCH(QString, status);
    QFETCH(bool, apagada);
    QVERIFY(apoiosolicitacao::Solicitacao(f.fOutra, 5, status, fHoje, {{123, u"1"_s, u"N"_s}}));
    TlstSolicitacao *l = Lista();
    QVERIFY(l && Posicionar(5));
    f.fOp->Responder(IDYES);
    QTest::mouseClick(l->BtnDelete, Qt::LeftButton);
    ApoioTelas::Processar();
    QCOMPARE(Ler(u"SELECT COUNT(*) FROM solicitacao"_s), apagada ? u"0"_s : u"1"_s);
    QCOMPARE(Ler(u"SELECT COUNT(*) FROM solicitacao_itens"_s), apagada ? u"0"_s : u"1"_s);
    if (!apagada) {
      QCOMPARE(f.fOp->Ultima().texto, u"Esta solicitação não pode ser apagada!"_s);
      QCOMPARE(f.fOp->Ultima().estilo & MB_ICONERROR, MB_ICONERROR);
    }
  }

  void listaFiltraEMostraPorSituacao()
  {
    QVERIFY(apoiosolicitacao::Solicitacao(f.fOutra, 1, u"0"_s, fHoje, {}));
    QVERIFY(apoiosolicitacao::Solicitacao(f.fOutra, 2, u"2"_s, fHoje, {}, 12));
    QVERIFY(apoiosolicitacao::Solicitacao(f.fOutra, 3, u"3"_s, fHoje.addMonths(-1), {}));
    QVERIFY(apoiosolicitacao::Solicitacao(f.fOutra, 4, u"4"_s, fHoje.addMonths(-1).addDays(-1), {}));
    TlstSolicitacao *l = Lista();
    QVERIFY(l);
    TDataSet *ds = f.fTelas.DM().zqSolicitacao;
    const auto ids = [ds] {
      QList<int> r;
      for (int i = 1; i <= ds->RecordCount(); ++i) {
        ds->SetRecNo(i);
        r << int(ds->FieldByName(u"idSolicitacao"_s).AsInteger());
      }
      return r;
    };
    QCOMPARE(l->Filtros.dtpInicio->Date().date(), fHoje.addMonths(-1));
    QCOMPARE(ids(), (QList<int>{1, 2, 3}));
    const TDBGridEx::TEstiloLinha negada = l->cxGrid1DBTableView1->EstiloDaLinha(1);
    QVERIFY(negada.riscado);
    QCOMPARE(l->cxGrid1DBTableView1->EstiloDaLinha(2).cor, QColor(Qt::darkGreen));
    f.fTelas.Foto(u"solicitacao_lista"_s);
    l->Filtros.cbSituacao->SetIndexByCode(u"2"_s, 0);
    QCOMPARE(ids(), QList<int>{2});
    l->Filtros.cbSituacao->SetItemIndex(0);
    l->Filtros.cbSetor->SetIndexByCode(u"1"_s, 0);
    QCOMPARE(ids(), (QList<int>{1, 3}));
    l->Filtros.cbSetor->SetItemIndex(0);
    // The requester chosen is kept for the next list.
    apoioproducao::EscolherNaLista(u"ID"_s, u"12"_s, [&] { QTest::mouseClick(l->Filtros.btnSolicitante, Qt::LeftButton); });
    QCOMPARE(ids(), QList<int>{2});
    l->close();
    ApoioTelas::Processar();
    TlstSolicitacao *outra = Lista();
    QCOMPARE(outra->Filtros.lblSolicitante->text(), u"BETO"_s);
    QCOMPARE(ids(), QList<int>{2});
    QTest::mouseClick(outra->Filtros.btnLimpar, Qt::LeftButton);
    QCOMPARE(outra->Filtros.lblSolicitante->text(), u"Todos"_s);
    QCOMPARE(ids(), (QList<int>{1, 2, 3}));
  }

  void buscarNaListaENaSolicitacao()
  {
    QVERIFY(apoiosolicitacao::Solicitacao(f.fOutra, 1, u"1"_s, fHoje, {}));
    QVERIFY(apoiosolicitacao::Solicitacao(f.fOutra, 2, u"1"_s, fHoje,
                                          {{123, u"1"_s, u"N"_s}, {200, u"2"_s, u"N"_s}, {300, u"3"_s, u"N"_s}}, 12));
    TlstSolicitacao *l = Lista();
    QVERIFY(l && Posicionar(1));
    apoioproducao::EscolherNaLista(u"Solicitante"_s, u"BETO"_s, [&] { QTest::mouseClick(l->BtnLocalizar, Qt::LeftButton); });
    QCOMPARE(f.fTelas.DM().zqSolicitacao->FieldByName(u"idSolicitacao"_s).AsInteger(), 2);
    QTest::mouseClick(l->BtnEdit, Qt::LeftButton);
    ApoioTelas::Processar();
    TfmdSolicitacao *d = f.Tela<TfmdSolicitacao>();
    QVERIFY(d);
    apoioproducao::EscolherNaLista(u"ID Produto"_s, u"300"_s, [&] { QTest::mouseClick(d->BtnLocalizar, Qt::LeftButton); });
    QCOMPARE(f.fTelas.DM().zqSolicitacaoItens->FieldByName(u"idItem"_s).AsInteger(), 3);
  }

  void recibos()
  {
    AmbienteImpressoras ambiente;
    const QString captura = ambiente.Pasta() + u"captura.bin"_s;
    ambiente.Configurar({{u"fabricante"_s, u"4"_s}, {u"porta"_s, u"COM9"_s}});
    ambiente.Instalacao("[PortasImpressora]\r\nCOM9=arquivo:" + captura.toUtf8() + "\r\n");
    TEmpresa e;
    e.RazaoSocial = u"BAR DO PORTO"_s;
    e.Logradouro = u"RUA A"_s;
    e.Numero = u"12"_s;
    e.Bairro = u"CENTRO"_s;
    e.Cidade = u"NATAL"_s;
    e.UF = u"RN"_s;
    e.Tel = u"8432221111"_s;
    Empresa() = e;
    QVERIFY(apoiosolicitacao::Solicitacao(f.fOutra, 42, u"1"_s, fHoje, {{123, u"3"_s, u"N"_s}, {200, u"1.5"_s, u"S"_s}}));
    const solicitacao::TDadosRecibo r = solicitacao::LerRecibo(f.fTelas.DM().FDConnection(), 42);
    const QString cabecalho[] = {u"BAR DO PORTO"_s, u"RUA A, 12, CENTRO"_s, u"NATAL-RN"_s, u"(84)3222-1111"_s};
    const QString titulo = TituloAplicacao();
    const struct
    {
      const char *nome;
      std::function<void()> imprimir;
      QStringList corpo;
    } casos[] = {
        {"solicitacao_recibo", [&] { solicitacao::ImprimirReciboSolicitacao(r); },
         {u"Solicitação USO/CONSUMO"_s, QString(57, u'#'), u"09/03/2026 10:15:30"_s, u" "_s, u"Cód. Solicitação: 00000042"_s,
          u"Solicitante: ANA"_s, u"Setor: COZINHA"_s, QString(48, u'='), u"Itens:"_s, QString(48, u'-'),
          u"00000123 COCA-COLA 2L                 Qtde: 0003"_s, u"00000200 GUARANA                      Qtde: 01,5"_s,
          QString(48, u'-'), u"Data da Solicitação: 09/03/2026 08:30:00"_s, QString(48, u'='), titulo, QString(57, u'#')}},
        {"solicitacao_entrega", [&] { solicitacao::ImprimirComprovanteEntrega(r); },
         {u"COMPROVANTE DE ENTREGA"_s, QString(48, u'#'), u"09/03/2026 10:15:30"_s, u" "_s, u"Cód. Solicitação: 00000042"_s,
          u"Solicitante: ANA"_s, u"Setor: COZINHA"_s, QString(48, u'='), u"Itens:"_s, QString(48, u'-'),
          u"123-COCA-COLA 2L-Qtde: 3"_s, u"200-GUARANA-Qtde: 1,5"_s, QString(48, u'-'),
          u"Data do Recebimento: 09/03/2026 10:15:30"_s, u"Recebemos o(s) objeto(s) acima descriminado."_s, QString(48, u'='),
          u" "_s, u" "_s, u" "_s, u"Recebido Por:"_s, QString(48, u'-'), u" "_s, u" "_s, u" "_s, u"Entregue Por:"_s,
          QString(48, u'-'), titulo, QString(48, u'#')}},
    };
    for (const auto &c : casos) {
      QFile::remove(captura);
      c.imprimir();
      const QByteArray bytes = apoiorecibo::Capturado(captura);
      QStringList linhas = apoiorecibo::Linhas(bytes);
      TEmuladorEscPos(TFamiliaEscPos::Epson)
          .Desenhar(TEmuladorEscPos(TFamiliaEscPos::Epson).Decodificar(bytes))
          .save(QDir(vztest::ArtifactDir()).filePath(QString::fromLatin1(c.nome) + u".png"_s));
      while (!linhas.isEmpty() && linhas.last().trimmed().isEmpty())
        linhas.removeLast();
      QStringList esperado;
      for (const QString &l : cabecalho)
        esperado << l;
      esperado << c.corpo;
      // The logo comes first when there is one; the text is compared from the company's name.
      const qsizetype inicio = linhas.indexOf(u"BAR DO PORTO"_s);
      QVERIFY2(inicio >= 0, qPrintable(linhas.join(u'\n')));
      QCOMPARE(linhas.mid(inicio), esperado);
    }
    QVERIFY(f.fOp->Chamadas(u"Mensagem"_s).isEmpty());
  }

  void semImpressoraDeRecibos()
  {
    AmbienteImpressoras ambiente;
    ambiente.Configurar({{u"fabricante"_s, u"3"_s}});
    QVERIFY(apoiosolicitacao::Solicitacao(f.fOutra, 42, u"1"_s, fHoje, {{123, u"3"_s, u"N"_s}}));
    TlstSolicitacao *l = Lista();
    QVERIFY(l && Posicionar(42));
    // The request receipt prints nothing and says nothing.
    QTest::mouseClick(l->btnImpSolicitacao, Qt::LeftButton);
    ApoioTelas::Processar();
    auto *rpt = f.Tela<TrptSolicitacaoUSOCONSUMO>();
    QVERIFY(rpt);
    QCOMPARE(rpt->IdSolicitacao, 42);
    rpt->BtnPrint->click();
    QVERIFY(f.fOp->Chamadas(u"Mensagem"_s).isEmpty());
    rpt->close();
    QTest::mouseClick(l->BtnPrint, Qt::LeftButton);
    QCOMPARE(f.fOp->Ultima().texto, u"Mini-Impressora Não CONECTADA"_s);
    QCOMPARE(f.fOp->Ultima().estilo & MB_ICONERROR, MB_ICONERROR);
  }

  void relatorioA4()
  {
    VisualizadorArquivos &vis = VisualizadorArquivos::Instalar(vztest::ArtifactDir());
    QVERIFY(apoiosolicitacao::Solicitacao(f.fOutra, 42, u"3"_s, fHoje,
                                          {{200, u"2"_s, u"N"_s}, {123, u"3"_s, u"N"_s}, {300, u"1"_s, u"S"_s}}));
    TrptSolicitacaoUSOCONSUMO r;
    r.IdSolicitacao = 42;
    r.rgImpressora->SetItemIndex(1);
    r.BtnPrint->click();
    QCOMPARE(vis.chamadas.size(), 1);
    const QStringList t = vis.chamadas.last().textos;
    for (const QString &dentro :
         {u"Solicitante:"_s, u"011 - ANA"_s, u"001 - COZINHA"_s, u"Autorizada"_s, u"REPOSICAO"_s, u"09/03/2026"_s,
          u"Quantidade Itens Solicitados:"_s, u"3"_s, u"Quantidade Itens Atendidos:"_s, u"2"_s,
          u"Quantidade Itens Cancelados:"_s, u"1"_s, u"00000123 - COCA-COLA 2L"_s, u"00000200 - GUARANA"_s})
      QVERIFY2(t.contains(dentro), qPrintable(dentro + u" | "_s + t.join(u'|')));
    // Items by product id.
    QVERIFY(t.indexOf(u"00000123 - COCA-COLA 2L"_s) < t.indexOf(u"00000200 - GUARANA"_s));
    r.QuickRep.ImagemPagina(0, 96).save(QDir(vztest::ArtifactDir()).filePath(u"solicitacao_a4.png"_s));
    r.IdSolicitacao = 99;
    r.BtnPrint->click();
    QCOMPARE(vis.chamadas.size(), 1);
    QCOMPARE(f.fOp->Ultima().texto, u"Não existe dados para exibir."_s);
    VisualizadorArquivos::Desinstalar();
  }
};

VZ_TEST(TestSolicitacao)
#include "tst_Solicitacao.moc"
