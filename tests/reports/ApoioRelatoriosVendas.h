#pragma once
// The fixture of the sales report screens: the schema with the data module, a second connection the
// rows are written through (committed, as another station would), the headless preview and the
// scripted operator.
#include "core/Clock.h"
#include "foundation/Configuracoes.h"
#include "foundation/OperadorLogado.h"
#include "foundation/screens/UlstAuxiliar.h"
#include "platform/report/Relatorio.h"
#include "platform/ui/RegistroTelas.h"
#include "shell/ConfigLivres.h"
#include "support/ApoioDados.h"
#include "support/ApoioTelas.h"
#include "support/DialogosRoteiro.h"
#include "support/VisualizadorArquivos.h"

#include <QApplication>
#include <QDir>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <functional>

class ApoioRelatoriosVendas
{
public:
  vztest::TestDb fDb;
  ApoioTelas fTelas;
  QSqlDatabase fOutra;
  VisualizadorArquivos *fVis = nullptr;

  void Criar()
  {
    fTelas.Criar(fDb);
    fOutra = AbrirConexao(fDb.Parametros());
    IdOperadorLogado = QStringLiteral("1");
    vz::SetFixedNow(QDateTime(QDate(2026, 3, 9), QTime(8, 0)));
  }
  void Destruir()
  {
    fTelas.Destruir();
    FecharConexao(fOutra);
    vz::ClearFixedNow();
  }
  void Abrir()
  {
    fVis = &VisualizadorArquivos::Instalar(vztest::ArtifactDir());
    fTelas.AbrirJanela();
  }
  void Fechar()
  {
    fTelas.FecharJanela();
    VisualizadorArquivos::Desinstalar();
    DialogosRoteiro::Desinstalar();
  }

  // The registered screen of that class, opened from the menu's registry once the screens closed
  // before it are gone.
  template <class T> T *Tela(const QString &classe)
  {
    ApoioTelas::Processar();
    auto *t = qobject_cast<T *>(AbrirTela(classe));
    ApoioTelas::Processar();
    return t;
  }

  // A screen of its own connection whose session the server ends before print runs: the error
  // reaches the operator (conferir checks its form), nothing is shown, the cursor comes back.
  template <class T> void ConexaoPerdida(const std::function<void(const DialogosRoteiro::Chamada &)> &conferir)
  {
    QSqlDatabase propria = AbrirConexao(fDb.Parametros());
    {
      DialogosRoteiro::Guarda op;
      T tela(nullptr, propria);
      QVERIFY(Executar(fOutra, QStringLiteral("KILL CONNECTION ") + Sessao(propria)));
      tela.BtnPrintClick();
      QCOMPARE(op->Ultima().estilo & 0xF0, int(MB_ICONERROR));
      QVERIFY(!op->Ultima().texto.isEmpty());
      conferir(op->Ultima());
      QVERIFY(fVis->chamadas.isEmpty());
      QCOMPARE(QApplication::overrideCursor(), nullptr);
    }
    FecharConexao(propria);
  }

  // The stored commission modes and whether each credits the item's seller; the last row is the
  // text the free-settings model writes for its item of that index.
  void LinhasModoComissao(int indiceItem)
  {
    QTest::addColumn<QString>("valor");
    QTest::addColumn<bool>("doItem");
    QTest::newRow("1") << QStringLiteral("1") << true;
    QTest::newRow("2") << QStringLiteral("2") << true;
    QTest::newRow("0") << QStringLiteral("0") << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("x") << QStringLiteral("x") << false;
    QTest::newRow("3 (a posting ordinal, not a mode)") << QStringLiteral("3") << false;
    TConfiguracoesLivres livres(fOutra);
    livres.Carregar();
    fOutra.rollback();
    QTest::newRow("saved by the free settings") << livres.CodigoDe(QStringLiteral("cbTipoComissao"), indiceItem) << true;
  }

  // Clicks the picker button and answers its lookup list: gives the values of campo in every row
  // it offered, and confirms the first row whose campo is valor (the first row when valor is
  // empty), or gives up when none is.
  static QStringList Escolher(QAbstractButton *botao, const QString &campo, const QString &valor = {})
  {
    QStringList ofertas;
    QTimer::singleShot(0, botao, [&ofertas, campo, valor] {
      auto *l = qobject_cast<TlstAuxiliar *>(QApplication::activeModalWidget());
      if (!l)
        return;
      TDataSet &ds = *l->zrqAuxiliar;
      for (ds.First(); !ds.Eof(); ds.Next())
        ofertas << ds.FieldByName(campo).AsString();
      ds.First();
      if (valor.isEmpty() || ds.Locate(campo, valor))
        l->accept();
      else
        l->reject();
    });
    QTest::mouseClick(botao, Qt::LeftButton);
    return ofertas;
  }

  // Runs the statements on the other connection and commits them; false names the one that failed.
  bool Gravar(const QStringList &comandos)
  {
    for (const QString &s : comandos)
      if (!Executar(fOutra, s)) {
        qWarning("%s", qPrintable(s));
        return false;
      }
    return fOutra.commit();
  }
  void Config(const QString &chave, const QString &valor) { SetConfig(QStringLiteral("VRZM"), chave, valor, fOutra, true); }

  // The sales, movements, items, accounts and people of a test, cleared before each one.
  static QStringList Limpar()
  {
    return {QStringLiteral("DELETE FROM contas"), QStringLiteral("DELETE FROM itens"), QStringLiteral("DELETE FROM movimentacao"),
            QStringLiteral("DELETE FROM itens_vendas"), QStringLiteral("DELETE FROM vendas"), QStringLiteral("DELETE FROM qmc"),
            QStringLiteral("DELETE FROM setores_por_operador"), QStringLiteral("DELETE FROM configuracoes WHERE grupo = 'VRZM'"),
            QStringLiteral("UPDATE pessoas SET idClassificacao = NULL, idContador = NULL"),
            QStringLiteral("DELETE FROM pessoas WHERE idPessoa > 1"), QStringLiteral("DELETE FROM classificacao"),
            QStringLiteral("DELETE FROM produtos_estoque"), QStringLiteral("DELETE FROM produtos")};
  }

  // Every text printed struck out on the pages of a report.
  static QStringList Riscados(const TRelatorio &r)
  {
    QStringList l;
    for (int i = 0; i < r.PageCount(); ++i)
      for (const TRelItem &it : r.Pagina(i).itens)
        if (it.tipo == TRelItem::Texto && it.fonte.strikeOut() && !it.texto.isEmpty())
          l << it.texto;
    return l;
  }

  // The shade under the first text that equals texto on page 0; invalid when none.
  static QColor FundoDe(const TRelatorio &r, const QString &texto)
  {
    const auto &itens = r.Pagina(0).itens;
    for (const TRelItem &it : itens)
      if (it.tipo == TRelItem::Texto && it.texto == texto) {
        QColor cor;
        for (const TRelItem &f : itens)
          if (f.tipo == TRelItem::Retangulo && f.fundo.isValid() && f.area.contains(it.area.center()))
            cor = f.fundo;
        return cor;
      }
    return {};
  }

  // The first page of the next report shown, as a picture under the build folder.
  void GuardarPagina(const QString &nome)
  {
    fVis->AoVisualizar = [nome](TRelatorio &r) {
      if (r.PageCount() > 0)
        r.ImagemPagina(0, 96).save(QDir(vztest::ArtifactDir()).filePath(nome + QStringLiteral(".png")));
    };
  }

  // The session of a connection, to end it from the other one.
  static QString Sessao(QSqlDatabase &c)
  {
    QSqlQuery q(c);
    if (!q.exec(QStringLiteral("SELECT CONNECTION_ID()")) || !q.next())
      return {};
    const QString s = q.value(0).toString();
    q.finish();
    return s;
  }
};
