// Times the service-invoice exchange at its limits: a batch of 999 RPS written from the waiting
// services, against the same rows and columns read by one select, their values written as lines
// of a file and the services marked by one update; and a return file of 999 NFS-e put back onto
// their items, against one select and one update per item.
//   VZ_TEST_DB_HOST/PORT/USER/PASSWORD name the server (scripts/mariadb-private gives them).
#include "ApoioBench.h"
#include "fiscal/nfse/ArquivosNfse.h"
#include "fiscal/nfse/ControleNfse.h"
#include "platform/db/EventosConexao.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QSqlRecord>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {

using namespace bench;
using nfse::TControleNfse;

constexpr int kRps = 999;
// The counted rounds of Medir, which runs one more before them.
constexpr int kRodadas = 5;
constexpr int kRodadasLote = 21;
const QString kBanco = QStringLiteral("vz_bench_nfse");

// The provider's city, 2211001, is also the city of the client and of the services in Preencher.
TEmpresa Prestador()
{
  TEmpresa e;
  e.CodCidade = QStringLiteral("2211001");
  e.Logradouro = QStringLiteral("Av. Frei Serafim, 100");
  e.CRT = 1;
  e.TributacaoIss = 7;
  return e;
}

// One client, one product and 999 services with one item each. Service i has RPS number i; the
// return file and both floors rely on this unbroken numbering from 1.
void Preencher(QSqlDatabase &db)
{
  // IGNORE lets the insert pass when the new database already has the city.
  Exec(db, QStringLiteral("INSERT IGNORE INTO cidades (codCidade, cidade, uf) VALUES ('2211001', 'Teresina', 'PI')"));
  Exec(db, QStringLiteral("INSERT INTO pessoas (idPessoa, razaoSocial, cpfCnpj, logradouro, numero, bairro, cep, "
                          "codCidade, tel, email, tpCliente) VALUES (1, 'Cliente Ltda', '11222333000181', 'Rua A', "
                          "'12', 'Centro', '64000020', '2211001', '(86)3221-0000', 'c@cliente.com.br', 'S')"));
  Exec(db, QStringLiteral("INSERT INTO produtos (idProduto, nome, codServico, idCnae, pSN, status) VALUES "
                          "(1, 'Manutenção de sistemas', '0107', 6201501, 6, 'A')"));
  QStringList servicos, itens;
  for (int i = 1; i <= kRps; ++i) {
    // The day is 1 + i % 28 padded to two digits, so it runs from 01 to 28 and is always a valid
    // date: service 27 gets 28 and service 28 gets 01. Status 'A' is what makes a service wait for
    // a batch.
    servicos << QStringLiteral("(%1, 1, 'S', '2021-12-%2', 'A', 'N', 'S', '2211001', '')").arg(i).arg(1 + i % 28, 2, 10, QLatin1Char('0'));
    // %1 stands twice, as service id and as RPS number, and one arg fills both. The code is padded
    // to six digits, CV000001 for the first.
    itens << QStringLiteral("(%1, 1, 1, 2, 150, 'N', %1, 'CV%2', 10, 0, 5, 1.95, 9, 4.5, 0, 3, 0, 'Contrato')")
                 .arg(i)
                 .arg(i, 6, 10, QLatin1Char('0'));
  }
  Exec(db, QStringLiteral("INSERT INTO servicos (idServico, idPessoa, modoServ, dtEmissao, statusRps, cancelado, "
                          "issRetido, codcidade, motivoCancelamento) VALUES ") +
               servicos.join(QStringLiteral(", ")));
  Exec(db, QStringLiteral("INSERT INTO servicos_itens (idServico, idItem, idProduto, qtde, valUn, cancelado, numRps, "
                          "codVerRps, deducoes, descCondicional, descIncondicional, vPIS, vCOFINS, vIRRF, vINSS, vCSLL, "
                          "outrasRetencoes, obs) VALUES ") +
               itens.join(QStringLiteral(", ")));
  Confirmar(db);
}

// The return file: NFS-e 5000 + n for RPS n.
QString ArquivoRetorno(const QString &pasta)
{
  // One complete note line, split into fields so that only those that differ between notes need
  // replacing. Its amounts agree with the items of Preencher: 2 x 150 = 300, less 10 of deductions
  // and 5 of discount is 285, and 5% of that is 14.25; the four federal retentions add up to
  // 18.45.
  const QStringList modelo =
      QStringLiteral("N|501|1|NF5E0001|15|2021-12-05|12/2021|11222333000181|Cliente Ltda||Rua A|12||Centro|64000020|"
                     "2211001|22|8632210000|c@cliente.com.br|6201501|0107|2|150.00|300.00|Manutencao de sistemas|"
                     "Av. Frei Serafim, 100|2211001|22|1.95|9.00|4.50|3.00|18.45|0.00|5.00|0.00|1|285.55|1|2|1|10.00|"
                     "285.00|5.00|14.25|Contrato 12|1||")
          .split(QLatin1Char('|'));
  // The first line carries the number of note lines that follow, so it has to come from the same
  // constant as the loop.
  QByteArray conteudo = "A|1.0|5001|" + QByteArray::number(kRps) + "\r\n";
  for (int n = 1; n <= kRps; ++n) {
    QStringList c = modelo;
    // Note number, verification code and RPS number are the fields that change: RPS 1 gets note
    // 5001 with code NF005001. The RPS number is what ties a line to an item in the database.
    c[1] = QString::number(5000 + n);
    c[3] = QStringLiteral("NF") + QString::number(5000 + n).rightJustified(6, QLatin1Char('0'));
    c[4] = QString::number(n);
    conteudo += c.join(QLatin1Char('|')).toUtf8() + "\r\n";
  }
  const QString caminho = QDir(pasta).filePath(QStringLiteral("retorno.txt"));
  QFile f(caminho);
  // A short write counts as a failure too. The file is flushed and closed when f goes out of
  // scope, before the caller can use the returned path.
  if (!f.open(QIODevice::WriteOnly) || f.write(conteudo) != conteudo.size())
    throw Exception(QStringLiteral("não gravou ") + caminho);
  return caminho;
}

// Returns the median of kRodadas rounds. The preparation runs before each round and outside the
// clock; the first round is run but not counted, so cold caches and first-use costs stay out.
double Medir(const std::function<void()> &preparar, const std::function<void()> &rodada)
{
  std::vector<double> tempos;
  for (int i = 0; i < kRodadas + 1; ++i) {
    preparar();
    QElapsedTimer relogio;
    relogio.start();
    rodada();
    if (i > 0)
      tempos.push_back(relogio.nsecsElapsed() / 1e9);
  }
  return Mediana(tempos);
}

// The plain floor: the rows read by one select, then one bound update per row, one commit.
void Piso(QSqlDatabase &db, const QString &leitura, const QString &escrita, const std::function<QVariantList(int)> &valores)
{
  QSqlQuery q(db);
  q.setForwardOnly(true);
  if (!q.exec(leitura))
    throw EDatabaseError(q.lastError().text());
  // The rows are fetched and only counted. The updates then take n from 1 to that count, which
  // fits the data only because the RPS numbers have no gaps.
  int linhas = 0;
  while (q.next())
    ++linhas;
  QSqlQuery u(db);
  if (!u.prepare(escrita))
    throw EDatabaseError(u.lastError().text());
  for (int n = 1; n <= linhas; ++n) {
    // The caller's list has to follow the order of the placeholders in escrita.
    const QVariantList v = valores(n);
    for (int i = 0; i < v.size(); ++i)
      u.bindValue(i, v.at(i));
    if (!u.exec())
      throw EDatabaseError(u.lastError().text());
  }
  Confirmar(db);
}

// The batch's plain floor: the columns the file needs read by one select, every value taken as
// text into one line per row, the lines written to a file as safely as the batch writes its own,
// then the services read marked sent by one bound update, one commit.
void PisoLote(QSqlDatabase &db, const QString &arquivo)
{
  QSqlQuery q(db);
  q.setForwardOnly(true);
  // Only services in status 'A' are read, and this function ends by marking them 'E', so the
  // status must be set back before each round.
  if (!q.prepare(QStringLiteral(
          "SELECT i.idServico, i.idItem, i.numRps, i.codVerRps, i.qtde, i.valUn, i.vINSS, i.vCOFINS, i.vCSLL, i.vPIS, "
          "i.vIRRF, i.deducoes, i.descCondicional, i.descIncondicional, i.outrasRetencoes, i.obs, s.cancelado, "
          "i.cancelado, s.motivoCancelamento, i.motivoCancelamento, s.dtEmissao, s.issRetido, p.nome, p.codServico, "
          "p.idCnae, p.pSN, t.razaoSocial, t.cpfCnpj, t.logradouro, t.numero, t.complemento, t.bairro, t.cep, "
          "t.codCidade, t.tel, t.email FROM servicos_itens i INNER JOIN servicos s ON s.idServico = i.idServico "
          "INNER JOIN produtos p ON p.idProduto = i.idProduto INNER JOIN pessoas t ON t.idPessoa = s.idPessoa "
          "WHERE s.statusRps = 'A' AND i.numRps IS NOT NULL ORDER BY i.idServico, i.numRps")) ||
      !q.exec())
    throw EDatabaseError(q.lastError().text());
  QByteArray bytes;
  QVariantList servicos;
  QStringList campos;
  const int colunas = q.record().count();
  while (q.next()) {
    campos.clear();
    for (int i = 0; i < colunas; ++i)
      campos << q.value(i).toString();
    bytes += campos.join(QLatin1Char('|')).toUtf8() + "\r\n";
    // Column 0 is the service id. With one item per service each id comes once; a service with
    // several items would repeat in the list below, which does no harm in an IN.
    servicos << q.value(0);
  }
  // QSaveFile writes to a temporary file and puts it in place of the target at commit, so no
  // half-written file appears under the final name.
  QSaveFile f(arquivo);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
    throw Exception(QStringLiteral("não gravou ") + arquivo);
  QSqlQuery u(db);
  // One placeholder per row read. With no waiting service the list would be IN (), which the
  // server rejects, so at least one row is a precondition.
  if (!u.prepare(QStringLiteral("UPDATE servicos SET statusRps = 'E' WHERE idServico IN (") +
                 QStringList(servicos.size(), QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')')))
    throw EDatabaseError(u.lastError().text());
  for (int i = 0; i < servicos.size(); ++i)
    u.bindValue(i, servicos.at(i));
  if (!u.exec())
    throw EDatabaseError(u.lastError().text());
  Confirmar(db);
}

} // namespace

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  if (qEnvironmentVariableIsEmpty("VZ_TEST_DB_PORT")) {
    std::fprintf(stderr, "set VZ_TEST_DB_HOST/PORT/USER/PASSWORD (scripts/mariadb-private start DIR)\n");
    return 2;
  }
  try {
    QTemporaryDir pasta;
    qputenv("VZ_HOME", pasta.path().toUtf8());
    NovoBanco(kBanco, true);
    QSqlDatabase db = AbrirConexao(Parametros(kBanco));
    Preencher(db);
    // Status and progress go to these, as to the screen's label and bar: no message box.
    QObject rotulo, barra;
    const QString lotes = QDir(pasta.path()).filePath(QStringLiteral("lotes"));
    QDir().mkpath(lotes);

    // Runs before each turn of the batch and of its floor: the services wait again, and the folder
    // is emptied so that it holds no more than the latest batch.
    const auto aguardando = [&] {
      Exec(db, QStringLiteral("UPDATE servicos SET statusRps = 'A'"));
      Confirmar(db);
      for (const QString &f : QDir(lotes).entryList(QDir::Files))
        QFile::remove(QDir(lotes).filePath(f));
    };
    // Overwritten by each run; the table at the end shows the count of the last one.
    int enviados = 0;
    const auto enviar = [&] {
      TControleNfse c(db);
      c.SetDisplayLabel(&rotulo);
      c.SetProgressBar(&barra);
      c.SetPrestador(Prestador());
      enviados = c.EnviarLoteRPS(lotes + QLatin1Char('/'));
    };
    // Kept outside the folder of the batches, so it is never taken for a batch file when that
    // folder is listed.
    const QString piso = QDir(pasta.path()).filePath(QStringLiteral("piso.txt"));
    // Runs of some 30 ms on a shared machine: the batch and its floor in turns, enough rounds for a
    // stable median of each.
    const TTurnos lote = EmTurnos(kRodadasLote, enviar, [&] { PisoLote(db, piso); }, aguardando);
    // What the batch wrote, to hold against another build's: the file's name and digest.
    aguardando();
    // One more run outside the clock, because the preparation just emptied the folder and the
    // digest needs a batch file in it.
    enviar();
    // With no file in the folder this is an empty name; opening then fails on the directory itself
    // and the exception below ends the run.
    const QString arquivoLote = QDir(lotes).entryList(QDir::Files).value(0);
    QFile lido(QDir(lotes).filePath(arquivoLote));
    if (!lido.open(QIODevice::ReadOnly))
      throw Exception(QStringLiteral("sem o lote ") + arquivoLote);
    const QString somaLote = arquivoLote + QStringLiteral(" md5 ") +
                             QString::fromLatin1(QCryptographicHash::hash(lido.readAll(), QCryptographicHash::Md5).toHex());
    lido.close();

    const QString retorno = ArquivoRetorno(pasta.path());
    // Restores the state before a return file arrives: services sent, items without a note number.
    // The floor selects items whose numNfse is null, so without this it would find no rows after
    // the first round and time nothing.
    const auto enviadosSemNota = [&] {
      Exec(db, QStringLiteral("UPDATE servicos SET statusRps = 'E'"));
      Exec(db, QStringLiteral("UPDATE servicos_itens SET numNfse = NULL, codVerNfse = NULL"));
      Confirmar(db);
    };
    int conciliados = 0;
    const double conciliacao = Medir(enviadosSemNota, [&] {
      TControleNfse c(db);
      c.SetDisplayLabel(&rotulo);
      c.SetProgressBar(&barra);
      conciliados = c.ConciliarNFSe(retorno);
    });
    // What the return put onto the items and services, as a digest.
    const QString somaRetorno =
        QStringLiteral("notes md5 ") +
        Exec(db, QStringLiteral("SELECT MD5(GROUP_CONCAT(CONCAT_WS(':', i.numRps, i.numNfse, i.codVerNfse, i.vTotal, "
                                "i.retencoesFederais, i.descCondicional, i.descIncondicional, i.outrasRetencoes, i.deducoes, "
                                "i.bcISS, i.aliquotaISS, i.vISS, s.statusRps) ORDER BY i.numRps SEPARATOR '|')) "
                                "FROM servicos_itens i JOIN servicos s ON s.idServico = i.idServico"))
            .toString();
    // Ends the read of the digest. The digest has to be taken before the floor runs, whose
    // preparation clears the note numbers and whose updates then write its own.
    db.rollback();
    // The floor writes the same pairs as the return file, such as 5001 and NF005001 for RPS 1, but
    // only these two columns; the amounts and the service status are left to the job.
    const double pisoConciliacao = Medir(enviadosSemNota, [&] {
      Piso(db, QStringLiteral("SELECT idServico, idItem, numRps FROM servicos_itens WHERE numNfse IS NULL"),
           QStringLiteral("UPDATE servicos_itens SET numNfse = ?, codVerNfse = ? WHERE numRps = ?"), [](int n) {
             return QVariantList{5000 + n, QStringLiteral("NF%1").arg(5000 + n, 6, 10, QLatin1Char('0')), n};
           });
    });
    FecharConexao(db);

    std::printf("%-28s %6s %10s %10s %7s\n", "job", "rows", "job s", "floor s", "ratio");
    std::printf("%-28s %6d %10.4f %10.4f %7.2f  %s\n", "batch of 999 RPS", enviados, lote.Tarefa, lote.Piso,
                lote.Tarefa / lote.Piso, somaLote.toUtf8().constData());
    // The line above divides the two times just printed, while this one gives the middle ratio of
    // the paired turns, so the two figures may differ a little.
    std::printf("%-28s %6s %10s %10s %7.2f  (median of the rounds' ratios)\n", "", "", "", "", lote.Razao);
    std::printf("%-28s %6d %10.4f %10.4f %7.2f  %s\n", "return file of 999 NFS-e", conciliados, conciliacao,
                pisoConciliacao, conciliacao / pisoConciliacao, somaRetorno.toUtf8().constData());
    return 0;
  } catch (const std::exception &e) {
    std::fprintf(stderr, "%s\n", ExceptionMessage(e).toUtf8().constData());
    return 1;
  }
}
