// Times two bulk price runs against plain statements over the same rows, in the same run:
//   - recalculating the sale price of a 5,000-product group, against one set-based UPDATE of the
//     same rows and columns computing the group's rule in the server;
//   - saving 300 products × 5 sizes of the size-price grid, against one UPDATE per price.
//   VZ_TEST_DB_HOST/PORT/USER/PASSWORD name the server (scripts/mariadb-private gives them).
#include "ApoioBench.h"
#include "core/Clock.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "platform/db/Conexao.h"
#include "platform/db/DataSet.h"
#include "qmc/AjustePrecoTamanho.h"
#include "stock/GerencialProdutos.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QTemporaryDir>

namespace {

using namespace bench;

constexpr int kGrupo = 5000;
constexpr int kPizzas = 300;
constexpr int kTamanhos = 5;
constexpr int kRodadas = 15;

// The operator who says yes to every question of the runs.
class TSempreSim final : public IDialogos
{
public:
  int Mensagem(const QString &, const QString &, int, bool) override { return IDYES; }
  int MensagemTempo(const QString &, const QString &, int, const std::optional<QFont> &, int, bool) override { return IDYES; }
  QString InputSenha(const QString &, const QString &, const QString &p) override { return p; }
  int InputNumero(const QString &, const QString &, int p) override { return p; }
  bool InputTexto(const QString &, const QString &, QString &) override { return false; }
  QString AbrirArquivo(const QString &, const QString &, const QString &) override { return {}; }
  QString SalvarArquivo(const QString &, const QString &, const QString &) override { return {}; }
  void ExibirStatus(const QString &, const QString &) override {}
  void FecharStatus() override {}
  void ExibirProgresso(const QString &, const QString &, const QString &, int) override {}
  void IncrementarProgresso(int) override {}
  void FecharProgresso() override {}
};

void Confirmar(QSqlDatabase &db)
{
  if (!db.commit())
    throw EDatabaseError(db.lastError().text());
}

} // namespace

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  if (qEnvironmentVariableIsEmpty("VZ_TEST_DB_PORT")) {
    std::fprintf(stderr, "set VZ_TEST_DB_HOST/PORT/USER/PASSWORD (scripts/mariadb-private start DIR)\n");
    return 2;
  }
  vz::SetWaitScale(0.0);
  QTemporaryDir home;
  qputenv("VZ_HOME", home.path().toUtf8());
  InstalarDialogos(std::make_unique<TSempreSim>());
  const QString banco = QStringLiteral("vzbench_ajuste_precos");
  try {
    NovoBanco(banco, true);
    QSqlDatabase db = AbrirConexao(Parametros(banco));
    Exec(db, QStringLiteral("INSERT INTO grupo_produtos (idgrupoProduto, descricao, tipo, SubTipo) VALUES "
                            "(901, 'GRANDE', 'P', '00'), (902, 'PIZZAS', 'P', '00')"));
    Exec(db, QStringLiteral("INSERT INTO produtos (idProduto, idgrupoProduto, nome, valCompra, valVenda, pFrete, pLucro, "
                            "pImpVenda, status, tpOpcional) SELECT 200000 + seq, 901, CONCAT('PRODUTO ', seq), 10 + seq % 90, 20, 5, "
                            "30, 18, 'A', 'N' FROM seq_1_to_%1")
                 .arg(kGrupo));
    Exec(db, QStringLiteral("INSERT INTO produtos (idProduto, idgrupoProduto, nome, valVenda, status, tpOpcional) "
                            "SELECT 300000 + seq, 902, CONCAT('PIZZA ', seq), 40, 'A', IF(seq % 10 = 0, 'S', 'N') "
                            "FROM seq_1_to_%1")
                 .arg(kPizzas));
    Exec(db, QStringLiteral("DELETE FROM tamanho"));
    Exec(db, QStringLiteral("INSERT INTO tamanho (idTamanho, nome, qtdeFatias, qtdeSabores) SELECT seq, CONCAT('T', seq), "
                            "seq * 2, 2 FROM seq_1_to_%1")
                 .arg(kTamanhos));
    Exec(db, QStringLiteral("INSERT INTO produtos_tamanho (idProduto, idTamanho, valor) SELECT p.idProduto, t.idTamanho, 3.5 "
                            "FROM produtos p CROSS JOIN tamanho t WHERE p.idgrupoProduto = 902"));
    Confirmar(db);
    std::printf("%d products in the group, %d products × %d sizes\n", kGrupo, kPizzas, kTamanhos);

    // Every run, the floor's and the job's, starts from the group as seeded (sale price 20, no
    // acquisition value, never updated), so that each writes new values into every row: a run over
    // the values the previous one left would change nothing and skip the writes.
    const auto comoSemeado = [&] {
      Exec(db, QStringLiteral("UPDATE produtos SET valVenda = 20, valAquisicao = 0, custo = 0, dtAtualizacao = NULL "
                              "WHERE idgrupoProduto = 901"));
      Confirmar(db);
    };
    // The floor: the rule of this group written by the server in one set-based UPDATE of the same
    // rows and columns (freight 5 %, margin 30 %, sale tax 18 %).
    const auto pisoGrupo = [&] {
      Exec(db, QStringLiteral("UPDATE produtos SET pLucro = 30, valAquisicao = ROUND(valCompra * 1.05, 2), custo = 0, "
                              "valVenda = ROUND(valCompra * 1.05 * 1.3 * 100 / 82, 4), "
                              "dtCadastro = COALESCE(dtCadastro, CURDATE()), dtAtualizacao = CURDATE() "
                              "WHERE idgrupoProduto = 901"));
      Confirmar(db);
    };
    TDataSet produtos(db);
    produtos.SetSQLLines({QStringLiteral("SELECT p.*"), QString(), QStringLiteral("FROM produtos p"), QString(), QString(),
                          QString(), QStringLiteral("ORDER BY p.idProduto")});
    produtos.SetUpdateTable(QStringLiteral("produtos"));
    produtos.SetKeyFieldsFromTable(true);
    QString precoGrupo;
    const auto recalculo = [&] {
      uGerencialProdutos::TGerencialProdutos g(db);
      g.SetGrupo(QStringLiteral("901"));
      uGerencialProdutos::TRecalculo r;
      r.acao = 1;
      r.percentuais[uGerencialProdutos::pcMargemLucro] = Currency::FromInt(30);
      g.Recalcular(r, produtos);
      precoGrupo = Exec(db, QStringLiteral("SELECT valVenda FROM produtos WHERE idProduto = 200001")).toString();
      db.rollback();
    };
    // A run of some 50 ms on a shared machine: enough rounds in turns for a stable median.
    const TTurnos grupo = EmTurnos(kRodadas, recalculo, pisoGrupo, comoSemeado);
    LinhaRazao("recalculate a 5,000-product group", grupo.Tarefa, grupo.Piso,
               QStringLiteral("product 1 at ") + precoGrupo + QStringLiteral(", median of round ratios ") +
                   QString::number(grupo.Razao, 'f', 2));

    const double baseTamanhos = MelhorDeTres([&] {
      QSqlQuery p(db);
      p.prepare(QStringLiteral("UPDATE produtos SET valVenda = ? WHERE idProduto = ?"));
      QSqlQuery t(db);
      t.prepare(QStringLiteral("UPDATE produtos_tamanho SET valor = ? WHERE idProduto = ? AND idTamanho = ?"));
      for (int i = 1; i <= kPizzas; ++i) {
        p.addBindValue(QStringLiteral("41"));
        p.addBindValue(300000 + i);
        if (!p.exec())
          throw EDatabaseError(p.lastError().text());
        for (int s = 1; s <= kTamanhos; ++s) {
          t.addBindValue(QStringLiteral("3.75"));
          t.addBindValue(300000 + i);
          t.addBindValue(s);
          if (!t.exec())
            throw EDatabaseError(t.lastError().text());
        }
      }
      Confirmar(db);
    });
    uAjustePreco::TAjustePreco ajuste(db);
    QList<uAjustePreco::TLinhaAjuste> linhas = ajuste.CarregarProdutos(902);
    db.rollback();
    for (uAjustePreco::TLinhaAjuste &l : linhas) {
      l.preco = Currency::FromInt(42);
      for (auto &v : l.tamanhos)
        if (v)
          *v = Currency::FromInt(30);
    }
    const double tamanhos = MelhorDeTres([&] { ajuste.Salvar(linhas); });
    LinhaRazao("save 300 products x 5 sizes", tamanhos, baseTamanhos,
               QString::number(linhas.size()) + QStringLiteral(" rows, slice of size 1 at ") +
                   Exec(db, QStringLiteral("SELECT valor FROM produtos_tamanho WHERE idProduto = 300001 AND idTamanho = 1"))
                       .toString());
    db.rollback();
    FecharConexao(db);
    return 0;
  } catch (const std::exception &e) {
    std::fprintf(stderr, "%s\n", ExceptionMessage(e).toUtf8().constData());
    return 1;
  }
}
