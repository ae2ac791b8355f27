// Times the coupon cancellation picker's list (NFC-e of the last 24 hours, CF-e of the last 30
// minutes) over 2,000,000 movements, against reading the same rows by their keys, and against the
// window condition alone (no range on the issue date in front of it).
//   VZ_TEST_DB_HOST/PORT/USER/PASSWORD name the server (scripts/mariadb-private gives them).
#include "ApoioBench.h"
#include "sales/SelecaoCupons.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <cstdio>
#include <functional>

namespace {

using namespace bench;

constexpr int kMovimentos = 2000000;
constexpr int kRodadas = 20;
// One movement every 30 seconds, the newest at this moment.
const QDateTime kAgora(QDate(2026, 6, 30), QTime(18, 0, 0));

double MedirSelecaoCupons(const std::function<void()> &rodada, int rodadas = kRodadas)
{
  for (int i = 0; i < 2; ++i)
    rodada();
  QElapsedTimer relogio;
  relogio.start();
  for (int i = 0; i < rodadas; ++i)
    rodada();
  return relogio.nsecsElapsed() / 1e3 / rodadas;
}

// Runs a picker query with its bound values; returns the ids read.
QStringList LerCupons(QSqlDatabase &db, const vendas::TConsultaCupons &c, const QString &colunas)
{
  QString sql = c.Sql;
  sql.replace(QStringLiteral("SELECT\n"), QStringLiteral("SELECT\n  ") + colunas + QStringLiteral(",\n"));
  QSqlQuery q(db);
  q.setForwardOnly(true);
  if (!q.prepare(sql))
    throw EDatabaseError(q.lastError().text());
  for (auto it = c.Parametros.cbegin(); it != c.Parametros.cend(); ++it)
    q.bindValue(QLatin1Char(':') + it.key(), it.value());
  if (!q.exec())
    throw EDatabaseError(q.lastError().text());
  QStringList ids;
  while (q.next())
    ids << q.value(0).toString();
  db.rollback();
  return ids;
}

} // namespace

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  try {
    const QString banco = QStringLiteral("vzb_selecao_cupons");
    NovoBanco(banco, true);
    QSqlDatabase db = AbrirConexao(Parametros(banco));
    QElapsedTimer carga;
    carga.start();
    // NFC-e, CF-e and NF-e in turn; one in 40 cancelled.
    Exec(db, QStringLiteral("INSERT INTO movimentacao (tpNota, stMov, modoMov, dtMovimentacao, dtEmissao, hrEmissao, "
                            "numNF, chaveNFe, totalLiquido, idPessoa, nomePessoa) "
                            "SELECT ELT(1 + seq MOD 3, 'NFCe', 'CFe', 'NFe'), IF(seq MOD 40 = 0, 'C', 'E'), 'S', "
                            "DATE(t), DATE(t), TIME(t), seq, LPAD(seq, 44, '3'), seq MOD 500, 10, 'CLIENTE' FROM "
                            "(SELECT seq, TIMESTAMP('%1') - INTERVAL (seq * 30) SECOND AS t FROM seq_0_to_%2) s")
             .arg(kAgora.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
             .arg(kMovimentos - 1));
    if (!db.commit())
      throw EDatabaseError(db.lastError().text());
    const double segundosCarga = carga.elapsed() / 1000.0;
    const QString modelo = vendas::TSelecaoCupons::SqlModelo();

    std::printf("movimentos %d (carga %.1f s), rodadas %d\n", kMovimentos, segundosCarga, kRodadas);
    for (const auto tipo : {vendas::TTipoEmissaoDocumento::NFCe, vendas::TTipoEmissaoDocumento::CFe}) {
      const vendas::TConsultaCupons c = vendas::TSelecaoCupons::Cancelamento(modelo, tipo, kAgora);
      QStringList ids;
      const double lista = MedirSelecaoCupons([&] { ids = LerCupons(db, c, QStringLiteral("idMovimentacao")); });
      // The same rows read by their keys.
      const QString porChave = QStringLiteral("SELECT idMovimentacao, dtEmissao, hrEmissao, numNF, totalLiquido, "
                                              "chaveNFe, CONCAT(idPessoa, ' - ', nomePessoa) FROM movimentacao "
                                              "WHERE idMovimentacao IN (") + ids.join(u',') + u')';
      const double chaves = MedirSelecaoCupons([&] {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(porChave))
          throw EDatabaseError(q.lastError().text());
        while (q.next()) {
        }
        db.rollback();
      });
      // The window condition alone: every issued movement of the kind is read.
      vendas::TConsultaCupons so = c;
      so.Sql.replace(QStringLiteral("\n  AND dtEmissao BETWEEN :dtInicio AND :dtFim"), QString());
      so.Parametros.remove(QStringLiteral("dtInicio"));
      so.Parametros.remove(QStringLiteral("dtFim"));
      int linhasSo = 0;
      const double janela = MedirSelecaoCupons([&] { linhasSo = int(LerCupons(db, so, QStringLiteral("idMovimentacao")).size()); }, 3);
      const char *nome = tipo == vendas::TTipoEmissaoDocumento::CFe ? "CF-e 30 min" : "NFC-e 24 h";
      std::printf("%s: lista %d linhas %10.1f µs | pelas chaves %10.1f µs (lista = %.2f× chaves) | "
                  "só a janela (%d linhas) %12.1f µs (%.0f× a lista)\n",
                  nome, int(ids.size()), lista, chaves, lista / chaves, linhasSo, janela, janela / lista);
    }
    FecharConexao(db);
    return 0;
  } catch (const std::exception &e) {
    std::fprintf(stderr, "%s\n", qPrintable(ExceptionMessage(e)));
    return 1;
  }
}
