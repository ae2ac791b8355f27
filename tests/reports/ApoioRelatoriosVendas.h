#pragma once
// The fixture of the sales report screens: the schema with the data module, a second connection the
// rows are written through (committed, as another station would), the headless preview and the
// scripted operator.
#include "core/Clock.h"
#include "foundation/Configuracoes.h"
#include "foundation/OperadorLogado.h"
#include "platform/report/Relatorio.h"
#include "platform/ui/RegistroTelas.h"
#include "support/ApoioDados.h"
#include "support/ApoioTelas.h"
#include "support/DialogosRoteiro.h"
#include "support/VisualizadorArquivos.h"

#include <QDir>
#include <QSqlQuery>
#include <QTest>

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
