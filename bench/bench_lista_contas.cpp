// Times opening the accounts list with its default month filter over 2,000,000 accounts: the
// shared accounts query under the list's condition (open receivables due in the month, with the
// overdue ones) and its four totals, as a ratio to a plain COUNT(*) of the same rows through the
// primary key. The rows of a day are consecutive ids, so the month is one key range. There is no
// index on the kind, the status or the dates: the ratio shows what the filter costs without one.
//   VZ_TEST_DB_HOST/PORT/USER/PASSWORD name the server (scripts/mariadb-private gives them).
#include "ApoioBench.h"
#include "accounts/RegrasContas.h"
#include "core/Clock.h"
#include "foundation/DM1.h"
#include "foundation/Registros.h"
#include "platform/db/Transacao.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

namespace {

using namespace bench;

constexpr int kContas = 2000000;
constexpr int kPorDia = 1000;
constexpr int kLote = 200000;
const QDate kPrimeiroDia(2021, 1, 1);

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
  const QString banco = QStringLiteral("vzbench_lista_contas");
  // Two thirds into the data: the month before is mostly paid, the later ones open.
  const QDate hoje = kPrimeiroDia.addDays(kContas / kPorDia * 2 / 3);
  vz::SetFixedNow(QDateTime(hoje, QTime(10, 0)));
  try {
    NovoBanco(banco, true);
    {
      QSqlDatabase db = AbrirConexao(Parametros(banco));
      Exec(db, QStringLiteral("INSERT INTO pessoas (idPessoa, razaoSocial, tpCliente) SELECT seq, CONCAT('PESSOA ', seq), 'S' "
                              "FROM seq_1_to_1000"));
      Exec(db, QStringLiteral("INSERT IGNORE INTO tipo_pg (codTipoPg, descricao, tPag) VALUES ('01', 'Dinheiro', 1)"));
      Exec(db, QStringLiteral("INSERT IGNORE INTO contas_caixa (codContasCaixa, descricao, tipo, tipoLancamento, tpTransferencia) "
                              "VALUES ('1.01', 'VENDAS', 'L', 'C', 0)"));
      // Receivables and payables in turn; what fell due before today is paid but for one in fifty.
      for (int inicio = 1; inicio <= kContas; inicio += kLote) {
        Exec(db, QStringLiteral("INSERT INTO contas (idConta, tipo, status, valor, dtLancamento, dtVencimento, dtBaixa, valBaixa, "
                                "historico, idPessoa, tpOrigem, idOrigem, parcela, qtdeParcelas, codTipoPg, codContasCaixa, idCaixa) "
                                "SELECT s.seq, IF(s.seq MOD 2 = 0, 'C', 'D'), IF(s.v < '%3' AND s.seq MOD 50 <> 0, 'P', 'A'), "
                                "10 + s.seq MOD 90, s.v, s.v, IF(s.v < '%3' AND s.seq MOD 50 <> 0, s.v + INTERVAL 9 HOUR, NULL), "
                                "IF(s.v < '%3' AND s.seq MOD 50 <> 0, 10 + s.seq MOD 90, NULL), CONCAT('CONTA ', s.seq), "
                                "1 + s.seq MOD 1000, '', 0, 1, 1, '01', '1.01', 1 "
                                "FROM (SELECT seq, '%4' + INTERVAL ((seq - 1) DIV %5) DAY AS v FROM seq_%1_to_%2) s")
                     .arg(inicio)
                     .arg(std::min(kContas, inicio + kLote - 1))
                     .arg(hoje.toString(Qt::ISODate))
                     .arg(kPrimeiroDia.toString(Qt::ISODate))
                     .arg(kPorDia));
        if (!db.commit())
          throw EDatabaseError(db.lastError().text());
      }
      Exec(db, QStringLiteral("ANALYZE TABLE contas"));
      FecharConexao(db);
    }

    TDM1 dm;
    dm.Finalizar = [] {};
    const TParametrosConexao p = Parametros(banco);
    QSqlDatabase &c = dm.FDConnection();
    c.setHostName(p.Host);
    c.setPort(p.Porta);
    c.setUserName(p.Usuario);
    c.setPassword(p.Senha);
    c.setDatabaseName(p.Banco);
    dm.AbrirConexao();

    TFiltroContas filtro;
    filtro.Tipo = QStringLiteral("C");
    filtro.Situacao = TSituacaoConta::Aberto;
    filtro.Inicio = QDateTime(QDate(hoje.year(), hoje.month(), 1), QTime(0, 0));
    filtro.Fim = QDateTime(QDate(hoje.year(), hoje.month(), hoje.daysInMonth()), QTime(23, 59, 59));
    filtro.Hoje = hoje;
    int linhas = 0;
    const auto abrir = [&] {
      QVariantMap parametros;
      const QString condicao = CondicaoFiltroContas(filtro, parametros);
      for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
        dm.zqContas->SetParam(it.key(), it.value());
      SQLAddWhere(*dm.zqContas, condicao, true);
      EncerrarLeitura(c);
      linhas = dm.zqContas->RecordCount();
    };
    const double lista = MelhorDeTres(abrir);
    TTotaisContas totais;
    const double somas = MelhorDeTres([&] { totais = CalcularTotaisContas(filtro, c); });

    // The same rows by key: the receivables from today to the month's end, and the open ones
    // (one in fifty, all of even ids) due before today.
    const qint64 primeiro = qint64(kPrimeiroDia.daysTo(hoje)) * kPorDia + 1;
    const qint64 ultimo = qint64(kPrimeiroDia.daysTo(filtro.Fim.date()) + 1) * kPorDia;
    qint64 contadas = 0;
    const double contagem = MelhorDeTres([&] {
      QSqlQuery q(c);
      q.exec(QStringLiteral("SELECT (SELECT COUNT(*) FROM contas WHERE idConta BETWEEN %1 AND %2 AND idConta MOD 2 = 0) + "
                            "(SELECT COUNT(*) FROM contas WHERE idConta < %1 AND idConta MOD 50 = 0)")
                 .arg(primeiro)
                 .arg(ultimo));
      q.next();
      contadas = q.value(0).toLongLong();
      q.finish();
      EncerrarLeitura(c);
    });
    vz::ClearFixedNow();
    if (contadas != linhas)
      throw EDatabaseError(QStringLiteral("the list shows %1 rows, the key count %2").arg(linhas).arg(contadas));
    std::printf("%-40s %9.3f s  %d rows\n", "open the accounts list (month filter)", lista, linhas);
    std::printf("%-40s %9.3f s  total %s\n", "  its four totals", somas, qPrintable(totais.Total().ToString()));
    std::printf("%-40s %9.3f s\n", "plain COUNT(*) of the same rows by key", contagem);
    std::printf("%-40s %9.1f (totals included: %.1f)\n", "ratio", lista / contagem, (lista + somas) / contagem);
    return 0;
  } catch (const std::exception &e) {
    std::fprintf(stderr, "%s\n", ExceptionMessage(e).toUtf8().constData());
    return 1;
  }
}
