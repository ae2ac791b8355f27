// The cube screens against the database: saved reports (new, save, delete, the leaving questions,
// a layout carried into a fresh screen, the wide key), the summary menu and dropping fields, the
// sales cube's filters, the cube query's one-SELECT rule on its own connection, export and print.
#include "ApoioCubo.h"
#include "ApoioRelatoriosVendas.h"
#include "reports/screens/UfrmCuboVendasProdutos.h"
#include "platform/ui/ComboBoxEx2.h"
#include "platform/ui/DateEditEx.h"
#include "platform/ui/EditEx.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString kPerguntaCubo = u"O relatório VENDAS MES não foi salvo."_s + u'\r' + u"Deseja sair mesmo assim?"_s;

QStringList BaseCuboVendas()
{
  return ApoioRelatoriosVendas::Limpar() +
         QStringList{
             u"DELETE FROM cd_relatorios"_s,
             u"DELETE FROM cidades WHERE codCidade LIKE '999000%'"_s,
             u"INSERT INTO cidades (codCidade, uf, cidade) VALUES ('9990001', 'SC', 'FLORIPA'), ('9990002', 'SC', 'BLUMENAU')"_s,
             u"INSERT INTO pessoas (idPessoa, razaoSocial, tpVendedor, tpCliente, codCidade) VALUES "
             "(2, 'ANA', 'S', 'N', NULL), (3, 'BIA', 'S', 'N', NULL), (4, 'CLIENTE A', 'N', 'S', '9990001'), "
             "(5, 'CLIENTE B', 'N', 'S', '9990002')"_s,
             u"INSERT INTO produtos (idProduto, nome, un, status) VALUES (1, 'AGUA', 'UN', 'A'), (2, 'PAO', 'UN', 'A')"_s,
             u"INSERT INTO vendas (idVenda, idCliente, idVendedor, razaoSocial, status, dtVenda, hrVenda) VALUES "
             "(50, 4, 2, 'CLIENTE A', 'F', '2026-03-03', '10:00'), (51, 5, 3, 'CLIENTE B', 'F', '2026-03-04', '11:00'), "
             "(52, 4, 2, 'CLIENTE A', 'F', '2026-02-10', '09:00')"_s,
             u"INSERT INTO itens_vendas (idVenda, idItem, idProduto, nome, qtde, valUn, custoUn, vAcrescimo, vDesconto, "
             "vTotal, cancelado) VALUES (50, 1, 1, 'AGUA', 2, 5, 3, 0, 0, 10, 'N'), (50, 2, 2, 'PAO', 1, 4, 2, 1, 0, 5, 'N'), "
             "(51, 1, 1, 'AGUA', 3, 5, 3, 0, 2, 13, 'N'), (52, 1, 1, 'AGUA', 9, 5, 3, 0, 0, 45, 'N')"_s};
}

QStringList NomesArea(const TbaseFrmCubo &t, TAreaCubo area)
{
  QStringList r;
  for (const TCampoCubo &c : t.pivotGrid->CamposNaArea(area))
    r << c.Nome;
  return r;
}

// Drops a field on an area as a drag from another area would: it enters, then drops.
void SoltarNaArea(TAreaCuboLista *area, const QString &nome)
{
  QMimeData dados;
  dados.setData(TAreaCuboLista::TipoMime, nome.toUtf8());
  QDropEvent e(QPointF(area->viewport()->width() - 2, 2), Qt::MoveAction, &dados, Qt::LeftButton, Qt::NoModifier);
  QDragEnterEvent entra(QPoint(area->viewport()->width() - 2, 2), Qt::MoveAction, &dados, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(area->viewport(), &entra);
  QCoreApplication::sendEvent(area->viewport(), &e);
}

// The action of a menu (or its submenus) with that text.
QAction *AcaoCubo(QMenu *menu, const QString &texto)
{
  for (QAction *a : menu->actions()) {
    if (a->text() == texto)
      return a;
    if (a->menu())
      if (QAction *s = AcaoCubo(a->menu(), texto))
        return s;
  }
  return nullptr;
}

// The SQL editor answered with the text (Salvar) once it opens.
void EditarSqlCubo(TbaseFrmCubo &t, const QString &texto)
{
  QTimer::singleShot(0, &t, [texto] {
    auto *d = qobject_cast<TfrmCuboSql *>(QApplication::activeModalWidget());
    if (!d)
      return;
    d->memoSql->setPlainText(texto);
    d->btnSalvar->click();
  });
  t.EditarSql();
}

QString PerguntaAlteradoNaOutra(const QString &nome)
{
  return u"O relatório "_s + nome + u" foi alterado em outra estação depois que foi aberto nesta."_s + u'\r' +
         u"Sim: grava o desta estação sobre o da outra."_s + u'\r' +
         u"Não: descarta as alterações desta estação e carrega o da outra."_s + u'\r' + u"Cancelar: não grava agora."_s;
}

// The saved report COMUM (id 7) open on two stations: the first on the data module's connection,
// the second on a connection of its own.
class TDuasEstacoesCubo
{
public:
  TDuasEstacoesCubo(ApoioRelatoriosVendas &f) : fPropria(AbrirConexao(f.fDb.Parametros()))
  {
    Pronto = f.Gravar({u"INSERT INTO cd_relatorios (idRelatorios, cubo, nome) VALUES (7, 'frmCuboVendasProdutos', 'COMUM')"_s});
    a = std::make_unique<TfrmCuboVendasProdutos>(nullptr, f.fTelas.DM().FDConnection());
    b = std::make_unique<TfrmCuboVendasProdutos>(nullptr, fPropria);
    a->cbRelatorios->setCurrentIndex(0);
    b->cbRelatorios->setCurrentIndex(0);
  }
  ~TDuasEstacoesCubo()
  {
    a.reset();
    b.reset();
    FecharConexao(fPropria);
  }
  QSqlDatabase fPropria;
  bool Pronto = false;
  std::unique_ptr<TfrmCuboVendasProdutos> a, b;
};

qint64 ContadorSessao(QSqlDatabase &c, const QString &nome)
{
  QSqlQuery q(c);
  if (!q.exec(u"SHOW SESSION STATUS LIKE '"_s + nome + u'\'') || !q.next())
    return -1;
  return q.value(1).toLongLong();
}

} // namespace

class TestCuboVendas : public QObject
{
  Q_OBJECT
  ApoioRelatoriosVendas f;

  TfrmCuboVendasProdutos *Abrir() { return f.Tela<TfrmCuboVendasProdutos>(u"TfrmCuboVendasProdutos"_s); }
  // Closes the screen answering Yes to every question.
  void Sair(TbaseFrmCubo *t, DialogosRoteiro &op)
  {
    for (int i = 0; i < 5; ++i)
      op.Responder(IDYES);
    t->btnSair->click();
    ApoioTelas::Processar();
    op.Limpar();
  }
  QString Valor(const QString &sql) { return Linhas(f.fOutra, sql); }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Criar();
  }
  void cleanupTestCase() { f.Destruir(); }
  void init()
  {
    f.Abrir();
    QVERIFY(f.Gravar(BaseCuboVendas()));
  }
  void cleanup() { f.Fechar(); }

  // The menu's class opens the sales cube, with its filters at their initial values.
  void abreDoMenu()
  {
    QVERIFY(TelaRegistrada(u"TfrmCuboVendasProdutos"_s));
    DialogosRoteiro::Guarda op;
    TfrmCuboVendasProdutos *t = Abrir();
    QVERIFY(t);
    QCOMPARE(t->windowTitle(), u"Produtos por Venda"_s);
    QCOMPARE(t->sName, u"frmCuboVendasProdutos"_s);
    QCOMPARE(t->edtInicio->Date(), QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
    QCOMPARE(t->edtFim->Date().toString(u"yyyy-MM-dd HH:mm:ss"_s), u"2026-03-31 23:59:59"_s);
    QCOMPARE(t->cbSituacao->currentText(), u" - Todas"_s);
    QCOMPARE(t->edtCidade->text(), u"[0] Todas"_s);
    QVERIFY(t->liEditarSql->isHidden());
    QVERIFY(!t->CuboAberto());
    QVERIFY(t->btnFiltrar->isEnabled());
    Sair(t, *op);
  }

  // "Novo" lists the trimmed upper-case name and stores nothing; leaving asks about it until it is
  // saved; a second save writes nothing; "Apagar" removes the row but keeps it listed, unsaved.
  void novoSalvarApagar()
  {
    DialogosRoteiro::Guarda op;
    TfrmCuboVendasProdutos *t = Abrir();
    op->Responder(u"  vendas mes "_s);
    t->btnNovo->click();
    QCOMPARE(t->cbRelatorios->Items(), QStringList{u"VENDAS MES"_s});
    QCOMPARE(t->cbRelatorios->ItemIndex(), 0);
    QCOMPARE(op->Chamadas(u"InputTexto"_s).value(0).texto, u"Informe o nome do novo relatório"_s);
    QCOMPARE(op->Chamadas(u"InputTexto"_s).value(0).titulo, u"Produtos por Venda"_s);
    QCOMPARE(NomesArea(*t, TAreaCubo::Filtro).size(), 14);
    QCOMPARE(Valor(u"SELECT COUNT(*) FROM cd_relatorios"_s), u"0"_s);

    op->Limpar();
    op->Responder(IDYES);
    op->Responder(IDNO);
    t->btnSair->click();
    ApoioTelas::Processar();
    QCOMPARE(op->Textos({u"Mensagem"_s}), (QStringList{u"Deseja sair?"_s, kPerguntaCubo}));
    QVERIFY(t->isVisible());

    op->Limpar();
    op->Responder(IDYES);
    t->btnSalvar->click();
    QCOMPARE(op->Textos({u"Mensagem"_s}), QStringList{u"Deseja salvar o relatório VENDAS MES?"_s});
    QCOMPARE(Valor(u"SELECT CONCAT(cubo, '|', nome) FROM cd_relatorios"_s), u"frmCuboVendasProdutos|VENDAS MES"_s);
    const QString filtros = Valor(u"SELECT filtros FROM cd_relatorios"_s);
    const QJsonObject fj = QJsonDocument::fromJson(filtros.toUtf8()).object();
    QCOMPARE(QDateTime::fromString(fj.value(u"fInicio"_s).toString(), Qt::ISODateWithMs),
             QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
    QVERIFY(fj.value(u"fInicio"_s).toString().endsWith(u'Z'));
    QCOMPARE(fj.value(u"fRegional"_s).toString(), u"Todas"_s);
    QVERIFY(Valor(u"SELECT config FROM cd_relatorios"_s).contains(u"vz-cubo"_s));

    QSqlDatabase &dm = f.fTelas.DM().FDConnection();
    const qint64 insercoes = ContadorSessao(dm, u"Com_insert"_s), alteracoes = ContadorSessao(dm, u"Com_update"_s);
    op->Limpar();
    op->Responder(IDYES);
    t->btnSalvar->click();
    QCOMPARE(ContadorSessao(dm, u"Com_insert"_s), insercoes);
    QCOMPARE(ContadorSessao(dm, u"Com_update"_s), alteracoes);
    QCOMPARE(op->Textos({u"Mensagem"_s}).size(), 1);

    op->Limpar();
    op->Responder(IDYES);
    QVERIFY(t->PodeSair());
    QCOMPARE(op->Textos({u"Mensagem"_s}), QStringList{u"Deseja sair?"_s});

    // "No" to the question leaves the report.
    op->Limpar();
    op->Responder(IDNO);
    t->btnApagar->click();
    QCOMPARE(Valor(u"SELECT COUNT(*) FROM cd_relatorios"_s), u"1"_s);
    op->Limpar();
    op->Responder(IDYES);
    t->btnApagar->click();
    QCOMPARE(op->Textos({u"Mensagem"_s}), QStringList{u"Deseja apagar o relatório VENDAS MES?"_s});
    QCOMPARE(Valor(u"SELECT COUNT(*) FROM cd_relatorios"_s), u"0"_s);
    QCOMPARE(t->cbRelatorios->Items(), QStringList{u"VENDAS MES"_s});
    op->Limpar();
    op->Responder(IDYES);
    t->btnSalvar->click();
    QCOMPARE(Valor(u"SELECT COUNT(*) FROM cd_relatorios"_s), u"0"_s);
    op->Limpar();
    op->Responder(IDYES);
    op->Responder(IDNO);
    QVERIFY(!t->PodeSair());
    QCOMPARE(op->Textos({u"Mensagem"_s}), (QStringList{u"Deseja sair?"_s, kPerguntaCubo}));
    Sair(t, *op);
  }

  // A name of blanks, or a cancelled prompt, is refused; with no report chosen save and delete do nothing.
  void nomeInvalidoESemRelatorio()
  {
    DialogosRoteiro::Guarda op;
    TfrmCuboVendasProdutos *t = Abrir();
    op->Responder(u"   "_s);
    t->btnNovo->click();
    op->Responder(QVariant());
    t->btnNovo->click();
    const auto msgs = op->Chamadas(u"Mensagem"_s);
    QCOMPARE(msgs.size(), 2);
    for (const auto &m : msgs) {
      QCOMPARE(m.texto, u"o nome do arquino não é válido"_s);
      QCOMPARE(m.estilo & 0xF0, int(MB_ICONINFORMATION));
    }
    QVERIFY(t->cbRelatorios->Items().isEmpty());
    op->Limpar();
    t->btnSalvar->click();
    t->btnApagar->click();
    QVERIFY(op->Chamadas().isEmpty());
    Sair(t, *op);
  }

  // An arrangement made by dropping fields and the summary menu comes back whole in a fresh screen.
  void layoutNumaTelaNova()
  {
    DialogosRoteiro::Guarda op;
    TfrmCuboVendasProdutos *t = Abrir();
    op->Responder(u"por vendedor"_s);
    t->btnNovo->click();
    SoltarNaArea(t->areas[int(TAreaCubo::Linha)], u"Vendedor"_s);
    SoltarNaArea(t->areas[int(TAreaCubo::Coluna)], u"Mes"_s);
    SoltarNaArea(t->areas[int(TAreaCubo::Dados)], u"Val Total"_s);
    QCOMPARE(NomesArea(*t, TAreaCubo::Linha), QStringList{u"Vendedor"_s});
    QCOMPARE(t->areas[int(TAreaCubo::Linha)]->count(), 1);

    // Summary submenu only on data fields; the current type checked; unchecking returns to sum.
    std::unique_ptr<QMenu> filtro(t->MenuCampo(u"Cliente"_s, nullptr));
    QVERIFY(!AcaoCubo(filtro.get(), u"Sumario"_s));
    std::unique_ptr<QMenu> m(t->MenuCampo(u"Val Total"_s, nullptr));
    QAction *sumario = AcaoCubo(m.get(), u"Sumario"_s);
    QVERIFY(sumario && sumario->menu());
    QCOMPARE(sumario->data().toInt(), 99);
    QStringList tags;
    for (QAction *a : sumario->menu()->actions())
      tags << a->text() + u'=' + a->data().toString() + (a->isChecked() ? u"*"_s : QString());
    QCOMPARE(tags, (QStringList{u"Contar=100"_s, u"Somar=101*"_s, u"Mínimo=102"_s, u"Máximo=103"_s, u"Media=104"_s}));
    AcaoCubo(m.get(), u"Máximo"_s)->trigger();
    QCOMPARE(t->pivotGrid->CamposNaArea(TAreaCubo::Dados)[0].Sumario, TSumarioCubo::Maximo);
    std::unique_ptr<QMenu> m2(t->MenuCampo(u"Val Total"_s, nullptr));
    QVERIFY(AcaoCubo(m2.get(), u"Máximo"_s)->isChecked());
    AcaoCubo(m2.get(), u"Máximo"_s)->trigger();
    QCOMPARE(t->pivotGrid->CamposNaArea(TAreaCubo::Dados)[0].Sumario, TSumarioCubo::Somar);
    std::unique_ptr<QMenu> m3(t->MenuCampo(u"Val Total"_s, nullptr));
    AcaoCubo(m3.get(), u"Máximo"_s)->trigger();

    const QString esperado = u"Vendedor;03 Mar;Total Geral|ANA;10;10|BIA;13;13|Total Geral;13;13"_s;
    QCOMPARE(TextoCelulasCubo(*t->pivotGrid), esperado);
    f.fTelas.Foto(u"cubo_produtos_por_venda"_s);
    op->Responder(IDYES);
    t->btnSalvar->click();
    Sair(t, *op);

    TfrmCuboVendasProdutos *n = Abrir();
    QVERIFY(n);
    QCOMPARE(n->cbRelatorios->Items(), QStringList{u"POR VENDEDOR"_s});
    n->cbRelatorios->setCurrentIndex(0);
    QCOMPARE(NomesArea(*n, TAreaCubo::Linha), QStringList{u"Vendedor"_s});
    QCOMPARE(NomesArea(*n, TAreaCubo::Coluna), QStringList{u"Mes"_s});
    QCOMPARE(NomesArea(*n, TAreaCubo::Dados), QStringList{u"Val Total"_s});
    QCOMPARE(TextoCelulasCubo(*n->pivotGrid), esperado);
    QVERIFY(op->Chamadas(u"Mensagem"_s).isEmpty());
    Sair(n, *op);
  }

  // "Filtrar" before any report reads the rows but makes no field; a city keeps its customers;
  // a status keeps the cancelled items of the period.
  void filtros()
  {
    QVERIFY(f.Gravar({u"INSERT INTO vendas (idVenda, idCliente, idVendedor, status, dtVenda) VALUES (53, 5, 3, 'A', '2026-03-05')"_s,
                      u"INSERT INTO itens_vendas (idVenda, idItem, idProduto, nome, qtde, valUn, cancelado) VALUES "
                      "(53, 1, 2, 'PAO', 1, 4, 'S'), (53, 2, 1, 'AGUA', 1, 5, 'N')"_s}));
    DialogosRoteiro::Guarda op;
    TfrmCuboVendasProdutos *t = Abrir();
    t->btnFiltrar->click();
    QVERIFY(t->CuboAberto());
    QVERIFY(t->pivotGrid->Campos().isEmpty());
    QCOMPARE(t->pivotGrid->LinhasFonte(), 5);
    QCOMPARE(t->pivotGrid->Calculos(), 1);
    QVERIFY(!t->btnFiltrar->isEnabled());

    QTimer::singleShot(0, t, [] {
      auto *l = qobject_cast<TlstAuxiliar *>(QApplication::activeModalWidget());
      if (!l)
        return;
      l->SetFiltro(u"FLORIPA"_s, false);
      if (l->zrqAuxiliar->Locate(u"Cód. Cidade"_s, u"9990001"_s))
        l->accept();
      else
        l->reject();
    });
    t->EscolherCidade();
    QCOMPARE(t->edtCidade->text(), u"[9990001] FLORIPA"_s);
    QVERIFY(t->btnFiltrar->isEnabled());
    t->btnFiltrar->click();
    t->CriarCampos();
    QCOMPARE(t->pivotGrid->Valores(u"Cliente"_s), QStringList{u"CLIENTE A"_s});

    t->edtCidade->setText(u"[0] Todas"_s);
    t->cbSituacao->setCurrentIndex(3);
    QCOMPARE(t->cbSituacao->currentText(), u"[F] Finalizado"_s);
    QVERIFY(t->btnFiltrar->isEnabled());
    t->btnFiltrar->click();
    t->CriarCampos();
    QCOMPARE(t->pivotGrid->Valores(u"Produto"_s), (QStringList{u"AGUA"_s, u"PAO"_s}));
    QCOMPARE(t->pivotGrid->LinhasFonte(), 4);
    QVERIFY(op->Chamadas(u"Mensagem"_s).isEmpty());
    Sair(t, *op);
  }

  // Typed SQL that writes, or more than one statement, is refused before it replaces the query and
  // changes nothing; a saved one is refused at loading; a SELECT runs on the cube's own connection
  // and leaves the program's pending work uncommitted.
  void sqlDigitado()
  {
    DialogosRoteiro::Guarda op;
    TbaseFrmCubo t(nullptr, f.fTelas.DM().FDConnection());
    t.setObjectName(u"frmCuboTeste"_s);
    t.SetSqlCubo(u"SELECT nome AS Produto, idProduto AS Id FROM produtos"_s);
    t.FormCreate();
    QVERIFY(!t.liEditarSql->isHidden());
    for (const QString &s : {u"DROP TABLE produtos"_s, u"SELECT 1; DELETE FROM vendas"_s,
                             u"SELECT nome FROM produtos INTO OUTFILE '/tmp/x'"_s}) {
      op->Limpar();
      EditarSqlCubo(t, s);
      QCOMPARE(op->Chamadas(u"Mensagem"_s).size(), 1);
      QCOMPARE(t.SqlCubo(), u"SELECT nome AS Produto, idProduto AS Id FROM produtos"_s);
    }
    QCOMPARE(Valor(u"SELECT COUNT(*) FROM produtos"_s), u"2"_s);
    QCOMPARE(Valor(u"SELECT COUNT(*) FROM vendas"_s), u"3"_s);
    QVERIFY(ConsultaCuboAceita(u"SELECT ';' AS a -- ; DELETE\nFROM produtos;"_s));

    QSqlDatabase &dm = f.fTelas.DM().FDConnection();
    QVERIFY(Executar(dm, u"INSERT INTO produtos (idProduto, nome, status) VALUES (9, 'PENDENTE', 'A')"_s));
    op->Limpar();
    EditarSqlCubo(t, u"SELECT nome AS Produto FROM produtos ORDER BY 1"_s);
    QVERIFY(op->Chamadas(u"Mensagem"_s).isEmpty());
    QCOMPARE(t.pivotGrid->NomesFonte(), QStringList{u"Produto"_s});
    QCOMPARE(t.pivotGrid->LinhasFonte(), 2);
    dm.rollback();
    QCOMPARE(Valor(u"SELECT COUNT(*) FROM produtos WHERE idProduto = 9"_s), u"0"_s);

    QVERIFY(f.Gravar({u"INSERT INTO cd_relatorios (cubo, nome, `sql`) VALUES ('frmCuboTeste', 'MAU', 'DELETE FROM vendas')"_s}));
    TbaseFrmCubo outra(nullptr, dm);
    outra.setObjectName(u"frmCuboTeste"_s);
    outra.SetSqlCubo(u"SELECT 1 AS x"_s);
    outra.FormCreate();
    op->Limpar();
    outra.cbRelatorios->setCurrentIndex(0);
    QCOMPARE(op->Chamadas(u"Mensagem"_s).size(), 1);
    QCOMPARE(op->Ultima().estilo & 0xF0, int(MB_ICONERROR));
    QCOMPARE(Valor(u"SELECT COUNT(*) FROM vendas"_s), u"3"_s);
  }

  // In the sales cube a saved SQL text has no effect: the query comes from its base and filters.
  void sqlSalvoSemEfeitoNasVendas()
  {
    QVERIFY(f.Gravar({u"INSERT INTO cd_relatorios (cubo, nome, `sql`, config) VALUES "
                      "('frmCuboVendasProdutos', 'ANTIGO', 'SELECT 1 AS x', '[Layout]\nOutraGrade=1')"_s}));
    DialogosRoteiro::Guarda op;
    TfrmCuboVendasProdutos *t = Abrir();
    t->cbRelatorios->setCurrentIndex(0);
    QCOMPARE(t->pivotGrid->NomesFonte().size(), 14);
    QCOMPARE(t->pivotGrid->NomesFonte().value(12), u"Val Total"_s);
    QCOMPARE(NomesArea(*t, TAreaCubo::Filtro).size(), 14);
    QVERIFY(op->Chamadas(u"Mensagem"_s).isEmpty());
    Sair(t, *op);
  }

  // With 299 reports stored, the 300th saves.
  void relatorio300()
  {
    QStringList linhas;
    for (int i = 1; i <= 299; ++i)
      linhas << u"(%1, 'outroCubo', 'R%1')"_s.arg(i);
    QVERIFY(f.Gravar({u"INSERT INTO cd_relatorios (idRelatorios, cubo, nome) VALUES "_s + linhas.join(u',')}));
    DialogosRoteiro::Guarda op;
    TfrmCuboVendasProdutos *t = Abrir();
    op->Responder(u"trecentos"_s);
    t->btnNovo->click();
    op->Responder(IDYES);
    t->btnSalvar->click();
    QCOMPARE(op->Chamadas(u"Mensagem"_s).size(), 1);
    QCOMPARE(Valor(u"SELECT idRelatorios FROM cd_relatorios WHERE nome = 'TRECENTOS'"_s), u"300"_s);
    op->Limpar();
    op->Responder(IDYES);
    QVERIFY(t->PodeSair());
    QCOMPARE(op->Chamadas(u"Mensagem"_s).size(), 1);
    Sair(t, *op);
  }

  // A save whose connection the server ended: the error is shown, nothing stored, and the report
  // still counts as unsaved.
  void salvarSemConexao()
  {
    QSqlDatabase propria = AbrirConexao(f.fDb.Parametros());
    {
      DialogosRoteiro::Guarda op;
      TfrmCuboVendasProdutos t(nullptr, propria);
      op->Responder(u"vendas mes"_s);
      t.btnNovo->click();
      QVERIFY(Executar(f.fOutra, u"KILL CONNECTION "_s + ApoioRelatoriosVendas::Sessao(propria)));
      op->Limpar();
      op->Responder(IDYES);
      t.btnSalvar->click();
      QCOMPARE(op->Chamadas(u"Mensagem"_s).size(), 2);
      QCOMPARE(op->Ultima().estilo & 0xF0, int(MB_ICONERROR));
      QCOMPARE(Valor(u"SELECT COUNT(*) FROM cd_relatorios"_s), u"0"_s);
      op->Limpar();
      op->Responder(IDYES);
      op->Responder(IDNO);
      QVERIFY(!t.PodeSair());
      QCOMPARE(op->Ultima().texto, kPerguntaCubo);
    }
    FecharConexao(propria);
  }

  // Export: the chosen type's extension replaces the typed one; the type 6 file has commas.
  // Print: the grid through the preview under the screen's caption.
  void exportarEImprimir()
  {
    DialogosRoteiro::Guarda op;
    TfrmCuboVendasProdutos *t = Abrir();
    op->Responder(u"grade"_s);
    t->btnNovo->click();
    t->pivotGrid->MoverCampo(u"Produto"_s, TAreaCubo::Linha);
    t->pivotGrid->MoverCampo(u"Qtde"_s, TAreaCubo::Dados);
    QTemporaryDir pasta;
    op->Responder(QVariantList{pasta.filePath(u"x.txt"_s), 6});
    t->btnExportar->click();
    QVERIFY(!QFile::exists(pasta.filePath(u"x.txt"_s)));
    QFile csv(pasta.filePath(u"x.csv"_s));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(csv.readAll()), u"Produto,Qtde\r\nAGUA,5\r\nPAO,1\r\nTotal Geral,6\r\n"_s);
    QCOMPARE(op->Chamadas(u"SalvarArquivoComTipo"_s).value(0).detalhe,
             u"Excel 97-2003 (*.xls);;Excel (*.xlsx);;Pagina Web (*.html);;Texto (*.txt);;XML (*.xml);;CSV (*.csv)"_s);
    // Cancelled: nothing written.
    op->Responder(QVariantList{QString(), 1});
    t->btnExportar->click();
    QCOMPARE(QDir(pasta.path()).entryList(QDir::Files), QStringList{u"x.csv"_s});

    f.GuardarPagina(u"cubo_impressao"_s);
    t->btnPrint->click();
    QCOMPARE(f.fVis->chamadas.size(), 1);
    QVERIFY(f.fVis->chamadas[0].modal);
    for (const QString &texto : {u"Produtos por Venda"_s, u"AGUA"_s, u"Total Geral"_s})
      QVERIFY2(f.fVis->chamadas[0].textos.contains(texto), qPrintable(texto));
    QVERIFY(op->Chamadas(u"Mensagem"_s).isEmpty());
    Sair(t, *op);
  }
  void duasEstacoes_data()
  {
    QTest::addColumn<int>("resposta");
    QTest::addColumn<QString>("gravado");
    QTest::addColumn<QString>("naSegunda");
    QTest::addColumn<bool>("pendente");
    QTest::newRow("Sim: grava o da segunda") << int(IDYES) << u"Produto"_s << u"Produto"_s << false;
    QTest::newRow("Não: carrega o da primeira") << int(IDNO) << u"Vendedor"_s << u"Vendedor"_s << false;
    QTest::newRow("Cancelar: nada gravado") << int(IDCANCEL) << u"Vendedor"_s << u"Produto"_s << true;
  }
  // Two stations on one saved report: saving what nobody else changed asks nothing; the later save
  // is told that the report changed since it was opened, and each answer does what it says.
  void duasEstacoes()
  {
    QFETCH(int, resposta);
    QFETCH(QString, gravado);
    QFETCH(QString, naSegunda);
    QFETCH(bool, pendente);
    DialogosRoteiro::Guarda op;
    TDuasEstacoesCubo e(f);
    QVERIFY(e.Pronto);
    TfrmCuboVendasProdutos &a = *e.a, &b = *e.b;
    a.pivotGrid->MoverCampo(u"Cliente"_s, TAreaCubo::Linha);
    op->Responder(IDYES);
    a.btnSalvar->click();
    a.pivotGrid->MoverCampo(u"Cliente"_s, TAreaCubo::Filtro);
    a.pivotGrid->MoverCampo(u"Vendedor"_s, TAreaCubo::Linha);
    op->Responder(IDYES);
    a.btnSalvar->click();
    QCOMPARE(op->Textos({u"Mensagem"_s}), QStringList(2, u"Deseja salvar o relatório COMUM?"_s));
    const QString daPrimeira = Valor(u"SELECT config FROM cd_relatorios WHERE idRelatorios = 7"_s);
    QVERIFY(daPrimeira.contains(u"Vendedor"_s));

    b.pivotGrid->MoverCampo(u"Produto"_s, TAreaCubo::Linha);
    op->Limpar();
    op->Responder(IDYES);
    op->Responder(resposta);
    b.btnSalvar->click();
    const auto msgs = op->Chamadas(u"Mensagem"_s);
    QCOMPARE(msgs.size(), 2);
    QCOMPARE(msgs[1].texto, PerguntaAlteradoNaOutra(u"COMUM"_s));
    QCOMPARE(msgs[1].titulo, u"Produtos por Venda"_s);
    // Yes, No and Cancel, with Cancel the default.
    QCOMPARE(msgs[1].estilo, 3 | int(MB_ICONQUESTION) | 0x200);
    const QString config = Valor(u"SELECT config FROM cd_relatorios WHERE idRelatorios = 7"_s);
    QVERIFY2(config.contains(gravado), qPrintable(config));
    if (resposta != IDYES)
      QCOMPARE(config, daPrimeira);
    QCOMPARE(NomesArea(b, TAreaCubo::Linha), QStringList{naSegunda});
    TfrmCuboVendasProdutos c(nullptr, f.fTelas.DM().FDConnection());
    c.cbRelatorios->setCurrentIndex(0);
    QCOMPARE(NomesArea(c, TAreaCubo::Linha), QStringList{gravado});

    op->Limpar();
    op->Responder(IDYES);
    op->Responder(IDNO);
    QCOMPARE(b.PodeSair(), !pendente);
    QCOMPARE(op->Textos({u"Mensagem"_s}).size(), pendente ? 2 : 1);

    // The first station, saving again over what the second stored, is asked in its turn.
    op->Limpar();
    op->Responder(IDYES);
    a.btnSalvar->click();
    QCOMPARE(op->Chamadas(u"Mensagem"_s).size(), resposta == IDYES ? 2 : 1);
  }

  // A third station saves while the question is on the screen: "Sim" is asked again about that
  // save before anything is written over it.
  void outraGravacaoDuranteAPergunta()
  {
    DialogosRoteiro::Guarda op;
    TDuasEstacoesCubo e(f);
    QVERIFY(e.Pronto);
    e.a->pivotGrid->MoverCampo(u"Vendedor"_s, TAreaCubo::Linha);
    op->Responder(IDYES);
    e.a->btnSalvar->click();
    e.b->pivotGrid->MoverCampo(u"Produto"_s, TAreaCubo::Linha);
    int perguntas = 0;
    op->AoChamar = [&](const DialogosRoteiro::Chamada &c) {
      if (c.texto == PerguntaAlteradoNaOutra(u"COMUM"_s) && ++perguntas == 1)
        QVERIFY(f.Gravar({u"UPDATE cd_relatorios SET config = 'DA TERCEIRA' WHERE idRelatorios = 7"_s}));
    };
    op->Limpar();
    for (int r : {IDYES, IDYES, IDYES})
      op->Responder(r);
    e.b->btnSalvar->click();
    op->AoChamar = {};
    QCOMPARE(op->Textos({u"Mensagem"_s}), (QStringList{u"Deseja salvar o relatório COMUM?"_s, PerguntaAlteradoNaOutra(u"COMUM"_s),
                                                       PerguntaAlteradoNaOutra(u"COMUM"_s)}));
    QVERIFY(Valor(u"SELECT config FROM cd_relatorios WHERE idRelatorios = 7"_s).contains(u"Produto"_s));
  }

  // A save after the other station deleted the row brings nothing back and is reported.
  void apagadoNaOutraEstacao()
  {
    DialogosRoteiro::Guarda op;
    TDuasEstacoesCubo e(f);
    QVERIFY(e.Pronto);
    op->Responder(IDYES);
    e.a->btnApagar->click();
    QCOMPARE(Valor(u"SELECT COUNT(*) FROM cd_relatorios"_s), u"0"_s);
    e.b->pivotGrid->MoverCampo(u"Cliente"_s, TAreaCubo::Linha);
    op->Responder(IDYES);
    e.b->btnSalvar->click();
    QCOMPARE(op->Ultima().texto, u"cd_relatorios: registro não encontrado"_s);
    QCOMPARE(op->Ultima().estilo & 0xF0, int(MB_ICONERROR));
    QCOMPARE(Valor(u"SELECT COUNT(*) FROM cd_relatorios"_s), u"0"_s);
    op->Limpar();
    op->Responder(IDYES);
    op->Responder(IDNO);
    QVERIFY(!e.b->PodeSair());
    QCOMPARE(op->Ultima().texto, u"O relatório COMUM não foi salvo."_s + u'\r' + u"Deseja sair mesmo assim?"_s);
  }
};
VZ_TEST(TestCuboVendas)

#include "tst_CuboVendas.moc"
