// Times the SPED EFD ICMS/IPI file of a month of 30,000 NFC-e of 3 items and 300 NF-e of other
// issuers of 20 items, as a ratio to its floor in the same run: one plain SELECT of the same
// document and item rows with the columns the file takes from them, every value fetched, and a file
// of the same size written. Medians of three rounds.
//   VZ_TEST_DB_HOST/PORT/USER/PASSWORD name the server (scripts/mariadb-private gives them).
#include "ApoioBench.h"
#include "data/EmpresaAtual.h"
#include "platform/db/EventosConexao.h"
#include "platform/db/Transacao.h"
#include "sped/EFD.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSaveFile>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>
#include <functional>

namespace {

using namespace bench;

constexpr int kNfce = 30000;
constexpr int kItensNfce = 3;
constexpr int kNfe = 300;
constexpr int kItensNfe = 20;

void Preparar(QSqlDatabase &db)
{
  Exec(db, QStringLiteral("SET SESSION max_recursive_iterations = 1000000"));
  Exec(db, QStringLiteral("INSERT INTO grupo_produtos (idgrupoProduto, descricao, tipo, SubTipo) VALUES (900, 'G', 'P', '00')"));
  Exec(db, QStringLiteral("INSERT INTO produtos (idProduto, idgrupoProduto, nome, un, tpManufatura, cstICMS, cstPIS, "
                          "cstCOFINS, ncm, pICMS) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                          "WHERE i < 50) SELECT i, 900, CONCAT('Produto ', i), 'UN', 'T', '000', '01', '01', "
                          "'17019900', 18 FROM n"));
  Exec(db, QStringLiteral("REPLACE INTO cfops (codCfop, descricao, estoque) VALUES ('5102', 'V', 0), ('1102', 'C', 0)"));
  Exec(db, QStringLiteral("INSERT INTO pessoas (idPessoa, razaoSocial, cpfCnpj) VALUES (10, 'F', '11444777000161')"));
  // The keys' check digits are not right: the run ends in the errors file, after the same work.
  Exec(db, QStringLiteral(
               "INSERT INTO movimentacao (idMovimentacao, stMov, tpNota, modoMov, docProprio, dtMovimentacao, "
               "dtEmissao, serie, numNF, chaveNFe, uf, totalBruto, totalLiquido, idPessoa, cpfCnpj, nomePessoa) "
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
               "SELECT i, 'E', IF(i <= %2, 'NFe', 'NFCe'), IF(i <= %2, 'E', 'S'), IF(i <= %2, 'N', 'S'), "
               "DATE_ADD('2021-01-01', INTERVAL i MOD 31 DAY), '2021-01-01', '1', i, "
               "CONCAT('23210111222333000181', IF(i <= %2, '55', '65'), '001', LPAD(i, 9, '0'), '1123456780'), "
               "'CE', 30, 30, IF(i <= %2, 10, NULL), IF(i <= %2, '11444777000161', NULL), "
               "IF(i <= %2, 'F', NULL) FROM n")
               .arg(kNfe + kNfce)
               .arg(kNfe));
  Exec(db, QStringLiteral(
               "INSERT INTO itens (idMovimentacaoItem, idMovimentacao, idItem, idProduto, qtde, valUn, subTotal, "
               "codCfop, cancelado, cstICMS, bcICMS, pICMS, vICMS) "
               "SELECT m.idMovimentacao * 100 + k.i, m.idMovimentacao, k.i, 1 + (m.idMovimentacao + k.i) MOD 50, 1, "
               "10, 10, IF(m.modoMov = 'E', '1102', '5102'), 'N', '000', 10, 18, 1.8 "
               "FROM movimentacao m JOIN (WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
               "WHERE i < %1) SELECT i FROM n) k ON k.i <= IF(m.tpNota = 'NFe', %1, %2)")
               .arg(kItensNfe)
               .arg(kItensNfce));
  Confirmar(db);
}

} // namespace

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  if (qEnvironmentVariableIntValue("VZ_TEST_DB_PORT") == 0) {
    std::fprintf(stderr, "set VZ_TEST_DB_HOST/PORT/USER/PASSWORD (scripts/mariadb-private start DIR)\n");
    return 2;
  }
  try {
    const QString banco = QStringLiteral("vzb_sped");
    NovoBanco(banco, true);
    QSqlDatabase db = AbrirConexao(Parametros(banco));
    Preparar(db);
    Empresa().UF = QStringLiteral("CE");
    Empresa().DiaPagamentoICMS = 10;
    QTemporaryDir pasta;
    std::vector<double> arquivo, base;
    qsizetype linhas = 0;
    // The floor writes as many bytes as the file: measured by a first run, not timed.
    qint64 bytes = 0;
    {
      efd::TEFD efd(db);
      efd.SetDataInicio(QDate(2021, 1, 1));
      efd.SetDataFim(QDate(2021, 1, 31));
      efd.Salvar(pasta.filePath(QStringLiteral("EFD.txt")));
      for (const QString &l : efd)
        bytes += l.size() + 2;
    }
    for (int r = 0; r < 3; ++r) {
      base.push_back(Segundos([&] {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral(
                "SELECT m.idMovimentacao, m.modoMov, m.stMov, m.docProprio, m.idPessoa, m.chaveNFe, m.serie, "
                "m.numNF, m.dtEmissao, m.dtMovimentacao, m.totalLiquido, m.valDesconto, m.totalBruto, m.modFrete, "
                "m.valFrete, m.valSeguro, m.valOutrasDespesas, m.valIPI, m.valPIS, m.valCOFINS, m.uf, "
                "i.idProduto, i.qtde, i.subTotal, i.valDesconto, i.codCfop, i.cstICMS, i.bcICMS, i.pICMS, "
                "i.vICMS, i.bcICMSST, i.vICMSST, i.vIPI FROM movimentacao m JOIN itens i "
                "ON i.idMovimentacao = m.idMovimentacao WHERE m.dtMovimentacao "
                "BETWEEN '2021-01-01' AND '2021-01-31'")))
          throw EDatabaseError(q.lastError().text());
        const int colunas = q.record().count();
        qint64 lidos = 0;
        while (q.next())
          for (int c = 0; c < colunas; ++c)
            lidos += q.value(c).isNull() ? 0 : 1;
        EncerrarLeitura(db);
        if (lidos == 0)
          throw Exception(QStringLiteral("floor: no rows"));
        QSaveFile f(pasta.filePath(QStringLiteral("piso.txt")));
        const QByteArray dados(bytes, 'x');
        if (!f.open(QIODevice::WriteOnly) || f.write(dados) != dados.size() || !f.commit())
          throw Exception(f.errorString());
      }));
      arquivo.push_back(Segundos([&] {
        efd::TEFD efd(db);
        efd.SetDataInicio(QDate(2021, 1, 1));
        efd.SetDataFim(QDate(2021, 1, 31));
        efd.Salvar(pasta.filePath(QStringLiteral("EFD.txt")));
        linhas = efd.size();
      }));
    }
    const double a = Mediana(arquivo), b = Mediana(base);
    std::printf("%-34s %8.3f s  %lld lines\n", "SPED EFD file", a, static_cast<long long>(linhas));
    std::printf("%-34s %8.3f s  %lld bytes written\n", "floor: SELECT documents+items, write", b,
                static_cast<long long>(bytes));
    std::printf("ratio                              %8.2f\n", a / b);
    FecharConexao(db);
    return 0;
  } catch (const std::exception &e) {
    std::fprintf(stderr, "%s\n", ExceptionMessage(e).toUtf8().constData());
    return 1;
  }
}
