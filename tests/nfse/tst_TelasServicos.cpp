// The service document screens pressed as the operator does: the list's situation filter and row
// styles, the document's kinds by municipality and its RPS items only cancelled, the item's amounts.
#include "ApoioNfse.h"
#include "core/Clock.h"
#include "fiscal/nfse/ServicosNfse.h"
#include "fiscal/nfse/screens/UfchServicos.h"
#include "fiscal/nfse/screens/UfmdServicos.h"
#include "fiscal/nfse/screens/UlstServicos.h"
#include "foundation/ParametrosTela.h"
#include "platform/ui/RegistroTelas.h"
#include "support/ApoioTelas.h"
#include "support/DialogosRoteiro.h"

#include <QAbstractItemView>
#include <QTest>

class TestTelasServicos : public QObject
{
  Q_OBJECT
  vztest::TestDb fDb;
  ApoioTelas fTelas;
  ApoioNfse f;

  TlstServicos *AbrirLista()
  {
    auto *l = qobject_cast<TlstServicos *>(fTelas.Mdi().CriaForm<TlstServicos>());
    ApoioTelas::Processar();
    return l;
  }
  // The document screen over service id, opened from the list.
  TfmdServicos *AbrirDocumento(int id)
  {
    TlstServicos *l = AbrirLista();
    if (!l)
      return nullptr;
    TDataSet *ds = fTelas.DM().zqServicos;
    for (int i = 1; i <= ds->RecordCount(); ++i) {
      ds->SetRecNo(i);
      if (ds->FieldByName(u"idServico"_s).AsInteger() == id)
        break;
    }
    QTest::mouseClick(l->BtnEdit, Qt::LeftButton);
    ApoioTelas::Processar();
    return qobject_cast<TfmdServicos *>(fTelas.Mdi().FindForm(u"TfmdServicos"_s));
  }
  static void Digitar(QWidget *w, const QString &texto)
  {
    w->setFocus();
    if (auto *e = qobject_cast<QLineEdit *>(w))
      e->selectAll();
    QTest::keyClicks(w, texto);
    QTest::keyClick(w, Qt::Key_Tab);
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fTelas.Criar(fDb);
    f.fCon = fTelas.DM().FDConnection();
  }
  void cleanupTestCase() { fTelas.Destruir(); }
  void init()
  {
    vz::SetFixedNow(QDateTime(QDate(2021, 12, 15), QTime(10, 0))); // a Wednesday
    ServicoSaidaTela = true;
    f.Limpar();
    Executar(f.fCon, u"INSERT IGNORE INTO cidades (codCidade, cidade, uf) VALUES ('9999999', 'Outra', 'XX')"_s);
    f.Servico(1, QDate(2021, 12, 13), u"N"_s, u"A"_s);
    f.Servico(2, QDate(2021, 12, 14), u"S"_s, u"E"_s);
    f.Servico(3, QDate(2021, 12, 15), u"N"_s, u"E"_s);
    f.Servico(4, QDate(2021, 12, 19), u"N"_s, u"R"_s); // the last day of the week counts
    f.Servico(5, QDate(2021, 12, 1), u"N"_s, u"E"_s); // outside the week
    f.Servico(6, QDate(2021, 12, 14), u"N"_s, u"E"_s);
    Executar(f.fCon, u"UPDATE servicos SET modoServ = 'E' WHERE idServico = 6"_s); // an entry
    Executar(f.fCon, u"UPDATE servicos SET codcidade = '9999999' WHERE idServico = 4"_s);
    f.Itens(1, 2, 0);
    f.Itens(3, 1, 15);
    Confirmar(f.fCon);
    fTelas.AbrirJanela();
  }
  void cleanup()
  {
    fTelas.FecharJanela();
    f.fCon.rollback();
    vz::ClearFixedNow();
  }

  void registradas()
  {
    for (const QString &c : {u"TlstServicos"_s, u"TfmdServicos"_s, u"TfchServicos"_s, u"TfrmNfse"_s})
      QVERIFY2(TelaRegistrada(c), qPrintable(c));
  }

  void listaPorSituacao_data()
  {
    QTest::addColumn<int>("situacao");
    QTest::addColumn<QList<int>>("ids");
    QTest::newRow("Todos") << 0 << QList<int>{1, 2, 3, 4};
    QTest::newRow("[A] Aguardando") << 1 << QList<int>{1};
    QTest::newRow("[E] Enviado") << 2 << QList<int>{2, 3};
    QTest::newRow("[R] Recebido") << 3 << QList<int>{4};
    QTest::newRow("Cancelado") << 4 << QList<int>{2};
  }
  void listaPorSituacao()
  {
    QFETCH(int, situacao);
    QFETCH(QList<int>, ids);
    TlstServicos *l = AbrirLista();
    QVERIFY(l);
    QCOMPARE(l->windowTitle(), u"Lista de SAIDA de serviços"_s);
    QCOMPARE(l->dtpInicio->date(), QDate(2021, 12, 13));
    QCOMPARE(l->dtpFim->date(), QDate(2021, 12, 19));
    // Chosen in the open list, as the operator does.
    l->cbSituacao->showPopup();
    QAbstractItemView *v = l->cbSituacao->view();
    v->setCurrentIndex(v->model()->index(situacao, 0));
    QTest::keyClick(v, Qt::Key_Return);
    ApoioTelas::Processar();
    QCOMPARE(l->cbSituacao->ItemIndex(), situacao);
    TDataSet *ds = fTelas.DM().zqServicos;
    QList<int> vistos;
    for (int i = 1; i <= ds->RecordCount(); ++i) {
      ds->SetRecNo(i);
      vistos << int(ds->FieldByName(u"idServico"_s).AsInteger());
      const TDBGridEx::TEstiloLinha estilo = l->cxGrid1DBTableView1->EstiloDaLinha(i - 1);
      const QString status = ds->FieldByName(u"statusRps"_s).AsString();
      QCOMPARE(estilo.cor, status == u"E"_s ? QColor(Qt::blue) : status == u"R"_s ? QColor(Qt::darkGreen) : QColor());
      QCOMPARE(estilo.riscado, ds->FieldByName(u"cancelado"_s).AsString() == u"S"_s);
    }
    QCOMPARE(vistos, ids);
    if (situacao == 2)
      fTelas.Foto(u"servicos_lista_enviados"_s);
  }

  void especies_data()
  {
    QTest::addColumn<int>("id");
    QTest::addColumn<QStringList>("itens");
    QTest::newRow("2211001") << 1 << nfse::EspeciesServico(2211001);
    QTest::newRow("desconhecida") << 4 << QStringList{u"[] Sem Valor"_s, u"[50] Para Nota Fiscal de Serviço Eletrônica"_s};
  }
  void especies()
  {
    QFETCH(int, id);
    QFETCH(QStringList, itens);
    TfmdServicos *d = AbrirDocumento(id);
    QVERIFY(d);
    QCOMPARE(d->cbEspecie->Items(), itens);
    if (id == 1) {
      QCOMPARE(itens.size(), 4);
      fTelas.Foto(u"servicos_documento"_s);
    }
  }

  void apagarItemComRps_data()
  {
    QTest::addColumn<QVariantList>("respostas");
    QTest::addColumn<QString>("item");
    QTest::newRow("nao") << QVariantList{int(IDNO)} << u"N:"_s;
    QTest::newRow("motivo vazio") << QVariantList{int(IDYES), u"  "_s} << u"N:"_s;
    QTest::newRow("cancelado") << QVariantList{int(IDYES), u"Serviço refeito"_s} << u"S:Serviço refeito"_s;
  }
  void apagarItemComRps()
  {
    QFETCH(QVariantList, respostas);
    QFETCH(QString, item);
    TfmdServicos *d = AbrirDocumento(3);
    QVERIFY(d);
    DialogosRoteiro::Guarda op;
    for (const QVariant &r : respostas)
      op->Responder(r);
    QTest::mouseClick(d->BtnDelete, Qt::LeftButton);
    QCOMPARE(op->Chamadas(u"Mensagem"_s).value(0).texto,
             u"Itens com número de RPS não podem ser apagados apenas cancelados.\nDeseja concela o item atual?"_s);
    f.fCon.rollback();
    QCOMPARE(f.Valor(u"SELECT cancelado, COALESCE(motivoCancelamento, '') FROM servicos_itens WHERE idServico = 3"_s), item);
  }

  void calculoDoItem()
  {
    TfmdServicos *d = AbrirDocumento(1);
    QVERIFY(d);
    DialogosRoteiro::Guarda op;
    op->Responder(int(IDNO)); // no further item
    QTest::mouseClick(d->BtnAdd, Qt::LeftButton);
    ApoioTelas::Processar();
    QCOMPARE(gProximoItemServico, 3);
    auto *i = qobject_cast<TfchServicos *>(fTelas.Mdi().FindForm(u"TfchServicos"_s));
    QVERIFY(i);
    QCOMPARE(i->cbCstPIS->GetCode().toString(), u"07"_s);
    QCOMPARE(i->cbCstCOFINS->GetCode().toString(), u"07"_s);
    TDataSet *it = fTelas.DM().zqServicosItens;
    // What the product lookup puts in: its own codes, which the combos override.
    it->FieldByName(u"idProduto"_s).SetAsInteger(1);
    it->FieldByName(u"cstPIS"_s).SetAsString(u"01"_s);
    Digitar(i->findChild<QWidget *>(u"dbeDeducoes"_s), u"10"_s);
    Digitar(i->findChild<QWidget *>(u"dbeDescIncondicional"_s), u"5"_s);
    Digitar(i->dbeQuantidade, u"2"_s);
    Digitar(i->dbeValUn, u"150"_s);
    Digitar(i->dbeAliquotaISS, u"5"_s);
    QCOMPARE(it->FieldByName(u"vSubTotal"_s).AsCurrency(), Currency::FromInt(300));
    QCOMPARE(it->FieldByName(u"bcPIS"_s).AsCurrency(), Currency::FromInt(300));
    QCOMPARE(it->FieldByName(u"bcCOFINS"_s).AsCurrency(), Currency::FromInt(300));
    QCOMPARE(it->FieldByName(u"bcISS"_s).AsCurrency(), Currency::FromInt(285));
    QCOMPARE(it->FieldByName(u"vISS"_s).AsCurrency(), Currency::Parse(u"14.25"_s));
    fTelas.Foto(u"servicos_item"_s);
    QTest::mouseClick(i->BtnOk, Qt::LeftButton);
    ApoioTelas::Processar();
    f.fCon.rollback();
    QCOMPARE(f.Valor(u"SELECT idItem, cstPIS, cstCOFINS, vISS FROM servicos_itens WHERE idServico = 1 AND idItem = 3"_s),
             u"3:07:07:14.25"_s);
  }

  void itemSemServico()
  {
    TfmdServicos *d = AbrirDocumento(1);
    QVERIFY(d);
    DialogosRoteiro::Guarda op;
    QTest::mouseClick(d->BtnAdd, Qt::LeftButton);
    ApoioTelas::Processar();
    auto *i = qobject_cast<TfchServicos *>(fTelas.Mdi().FindForm(u"TfchServicos"_s));
    QVERIFY(i);
    QTest::mouseClick(i->BtnOk, Qt::LeftButton);
    QCOMPARE(op->Ultima().texto, u"Selecione um Serviço."_s);
    f.fCon.rollback();
    QCOMPARE(f.Valor(u"SELECT COUNT(*) FROM servicos_itens WHERE idServico = 1"_s), u"2"_s);
  }
};

VZ_TEST(TestTelasServicos)
#include "tst_TelasServicos.moc"
