// Times the NF-e movement's work on many rows:
//  - a nature chosen on a note of 990 items (the CFOP and its rule set on each item, its taxes
//    computed, each row posted), against 990 plain UPDATEs of the same columns in the same run;
//  - the duplicate key and number checks and the totals of one note, among 1 M movements and
//    3 M item rows, against a primary-key lookup of one movement; 500 notes each.
// Prints the seconds (best of three) and the ratios.
//   VZ_TEST_DB_HOST/PORT/USER/PASSWORD name the server (scripts/mariadb-private gives them).
#include "ApoioBench.h"
#include "core/Clock.h"
#include "core/Exceptions.h"
#include "data/EmpresaAtual.h"
#include "data/Valores.h"
#include "foundation/DM1.h"
#include "foundation/OperadorLogado.h"
#include "foundation/ParametrosTela.h"
#include "movements/MovimentacaoNFeCabecalho.h"
#include "movements/MovimentacaoNFeTotais.h"
#include "movements/MovimentacaoNFeValidacao.h"
#include "platform/db/Conexao.h"
#include "platform/db/DataSet.h"
#include "platform/db/EventosConexao.h"
#include "platform/db/Transacao.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

namespace {

using namespace bench;

// The SQL text repeats this number: seq_1_to_990 creates the products and the items, and the bulk
// items take their product by n MOD 990. Change it here and those literals must follow, or the
// UPDATE loop and the final row count stop matching the data.
constexpr int kItens = 990;
constexpr qint64 kMovimentos = 1000000;
// Three rows for each generated movement: row n belongs to movement 1 + (n - 1) DIV 3, so row
// 3000000 lands on movement 1000000.
constexpr qint64 kLinhas = 3000000;
// Both totals are whole multiples of this part, 2 parts of movements and 6 of items.
constexpr qint64 kParte = 500000;
constexpr int kNotas = 500;
const QString kBanco = QStringLiteral("vzbench_movimentacao_nfe");

// Two entry natures whose CFOPs carry different single rules, so that each pass changes every item.
void Cadastros(QSqlDatabase &db)
{
  // The note and its items take ids 5000000 and 9000001 onwards, clear of the ids 1 to 3000000
  // that GerarGrande fills later. The old rules of the two CFOPs are deleted first, so that each
  // CFOP ends with exactly one.
  for (const char *s :
       {"INSERT INTO nat_op (idNatOp, descricao, tipo) VALUES (901, 'COMPRA', 'E'), (902, 'COMPRA ST', 'E') "
        "ON DUPLICATE KEY UPDATE descricao = VALUES(descricao), tipo = VALUES(tipo)",
        "REPLACE INTO cfops (codCfop, descricao, idNatOp, estoque) VALUES ('1102', 'Compra', 901, 0), "
        "('1403', 'Compra ST', 902, 0)",
        "DELETE FROM impostos WHERE codCfop IN ('1102', '1403')",
        "INSERT INTO impostos (codCfop, operacao, origem, cstICMS, pICMS, cstPIS, pPIS, cstCOFINS, pCOFINS, cstIPI, pIPI) "
        "VALUES ('1102', 'E', '0', '000', 18, '50', 1.65, '50', 7.6, '00', 5), "
        "('1403', 'E', '0', '010', 12, '70', 0, '70', 0, '49', 0)",
        "INSERT INTO produtos (idProduto, nome, un, status, tpManufatura) SELECT seq, CONCAT('P', seq), 'UN', 'A', 'T' "
        "FROM seq_1_to_990",
        "INSERT INTO movimentacao (idMovimentacao, modoMov, stMov, tpNota, especie, uf, modFrete, idNatOp) "
        "VALUES (5000000, 'E', 'M', 'NFe', 'NFE', 'SP', 9, 901)",
        "INSERT INTO itens (idMovimentacaoItem, idMovimentacao, idItem, idProduto, qtde, valUn, subTotal, cancelado) "
        "SELECT 9000000 + seq, 5000000, seq, seq, 2, 10, 20, 'N' FROM seq_1_to_990"})
    Exec(db, QString::fromLatin1(s));
  Confirmar(db);
}

// Works on the note 5000000 that Cadastros committed. The nature passes run first, and the plain
// UPDATEs then write the same item rows, so both sides are timed on the same tables before the
// large load.
void NaturezaContraUpdates(TDM1 &dm)
{
  QSqlDatabase &db = dm.FDConnection();
  TDataSet &mov = *dm.zqMovimentacao;
  TDataSet &itens = *dm.zqItens;
  mov.Open();
  if (!mov.Locate(QStringLiteral("idMovimentacao"), 5000000))
    throw EDatabaseError(QStringLiteral("movement not found"));
  // Opening the movements may already have opened the items, so they are opened only when still
  // closed.
  if (!itens.Active())
    itens.Open();
  // One counter serves the nature passes and both UPDATE timings, and its parity picks the values.
  // With three rounds each, the passes choose 902, 901, 902 and leave CFOP 1403; the first UPDATE
  // round then sees 3, an odd number, and writes 1102. So each round changes rows rather than
  // writing back what they hold, which the server could skip.
  int passo = 0;
  const double natureza = MelhorDeTres([&] {
    movimentos::TCabecalhoNFe c(mov, itens, db);
    // The note starts on nature 901, so the first choice has to be 902 to be a change. A false
    // result ends the run, since a pass that stopped early would give a time that is too short.
    if (!c.NaturezaMudou(passo++ % 2 ? QStringLiteral("901") : QStringLiteral("902")))
      throw EDatabaseError(QStringLiteral("the nature pass stopped"));
    // Drops what is still pending on the header, so that the next round starts from a browsing
    // dataset.
    mov.Cancel();
    Confirmar(db);
  });
  // Read back as a check on the work: a single entry in the list means that the 990 items ended
  // with the same CFOP, CST and rate.
  const QString cfops = Exec(db, QStringLiteral("SELECT GROUP_CONCAT(DISTINCT CONCAT(codCfop, '/', cstICMS, '/', pICMS)) FROM itens "
                                                "WHERE idMovimentacao = 5000000"))
                            .toString();
  // Ends the transaction of the SELECT, so the UPDATEs begin in one of their own.
  db.rollback();
  QSqlQuery u(db);
  if (!u.prepare(QStringLiteral("UPDATE itens SET codCfop = ?, cstICMS = ?, pICMS = ?, bcICMS = ?, vICMS = ?, cstPIS = ?, "
                                "pPIS = ?, cstCOFINS = ?, pCOFINS = ?, cstIPI = ?, pIPI = ? WHERE idMovimentacaoItem = ?")))
    throw EDatabaseError(u.lastError().text());
  // The pass commits each row as it posts it; the UPDATEs are timed both ways.
  const auto atualizar = [&](bool cadaUm) {
    const bool par = passo++ % 2;
    for (int i = 1; i <= kItens; ++i) {
      // The values follow the order of the placeholders, the item id last. The base is the item's
      // 2 x 10 = 20, so ICMS is 3.6 at 18% and 2.4 at 12%. Between rounds only the CFOP and the
      // ICMS columns change; the other taxes are constants.
      const QVariantList v{par ? QStringLiteral("1102") : QStringLiteral("1403"), par ? QStringLiteral("000") : QStringLiteral("010"),
                           par ? 18 : 12, 20, par ? 3.6 : 2.4, QStringLiteral("50"), 1.65, QStringLiteral("50"), 7.6,
                           QStringLiteral("00"), 5, 9000000 + i};
      for (int k = 0; k < v.size(); ++k)
        u.bindValue(k, v.at(k));
      if (!u.exec())
        throw EDatabaseError(u.lastError().text());
      if (cadaUm)
        Confirmar(db);
    }
    // Closes the round when the rows share one commit. When each row was committed above, nothing
    // is left pending here.
    Confirmar(db);
  };
  const double umCommit = MelhorDeTres([&] { atualizar(false); });
  const double cadaCommit = MelhorDeTres([&] { atualizar(true); });
  mov.Close();
  LinhaRazao("nature over 990 items", natureza, umCommit, QStringLiteral("UPDATEs in one commit; items now ") + cfops);
  LinhaRazao("nature over 990 items", natureza, cadaCommit, QStringLiteral("UPDATEs each committed"));
}

// Adds the bulk rows beside the small note of Cadastros, whose 990 products the generated items
// refer to.
void GerarGrande(QSqlDatabase &db)
{
  InicioCarga(db);
  // The ? is the offset of a part: with 500000, seq 1 to 500000 gives movements 500001 to 1000000.
  // The sequence's size is part of a table name, which cannot be bound, so it goes in by arg. Each
  // key is 25 fixed digits and n padded to 19, 44 in all, so no two generated movements share a
  // key or a number.
  EmPartes(db,
           QStringLiteral("INSERT INTO movimentacao (idMovimentacao, modoMov, stMov, tpNota, especie, serie, aidf, numNF, idPessoa, "
                          "chaveNFe, dtMovimentacao, dtEmissao) SELECT n, 'E', 'E', 'NFe', 'NFE', '1', 'NFE', n, 1 + n MOD 5000, "
                          "CONCAT('3524051122233300018155001', LPAD(n, 19, '0')), '2026-01-01' + INTERVAL (n MOD 365) DAY, "
                          "'2026-01-01' + INTERVAL (n MOD 365) DAY FROM (SELECT seq + ? AS n FROM seq_1_to_%1) s")
               .arg(kParte),
           kMovimentos, kParte);
  EmPartes(db,
           QStringLiteral("INSERT INTO itens (idMovimentacaoItem, idMovimentacao, idItem, idProduto, qtde, valUn, subTotal, "
                          "valDesconto, vICMS, cancelado) SELECT n, 1 + (n - 1) DIV 3, 1 + (n - 1) MOD 3, 1 + n MOD 990, 1, 10, 10, "
                          "0.5, 1.8, 'N' FROM (SELECT seq + ? AS n FROM seq_1_to_%1) s")
               .arg(kParte),
           kLinhas, kParte);
  FimCarga(db, QStringLiteral("movimentacao, itens"));
  // The extra 1 and kItens are the note and the items of Cadastros; the counts hold only if it ran
  // first.
  ConferirContagens(kBanco, {{QStringLiteral("SELECT COUNT(*) FROM movimentacao"), kMovimentos + 1},
                             {QStringLiteral("SELECT COUNT(*) FROM itens"), kLinhas + kItens}});
}

void ConsultasContraChave(QSqlDatabase &db)
{
  // 500 notes spread over the table, each read as the screen holds it.
  TDataSet mov(db);
  // Picks ids 7, 2007, up to 998007, which makes 500 notes. The note 5000000 leaves remainder 0
  // and stays out.
  mov.SetSQL(QStringLiteral("SELECT mo.* FROM movimentacao mo WHERE mo.idMovimentacao MOD 2000 = 7 ORDER BY mo.idMovimentacao"));
  mov.Open();
  TDataSet itens(db);
  // An open dataset with the columns of itens and no rows, enough to construct the validation.
  itens.SetSQL(QStringLiteral("SELECT * FROM itens WHERE 1 = 0"));
  itens.Open();
  db.rollback();
  QList<QVariant> ids;
  // The ids are copied out beforehand, so the base time holds the lookups and no walking of the
  // dataset.
  for (mov.First(); !mov.Eof(); mov.Next())
    ids << mov.FieldByName(QStringLiteral("idMovimentacao")).Value();
  // The validation and totals objects hold a reference to mov and work on its current row, so
  // moving the cursor is what hands them the next note.
  const auto cadaNota = [&](const std::function<void()> &f) {
    for (mov.First(); !mov.Eof(); mov.Next())
      f();
  };
  int repetidas = 0;
  const double base = MelhorDeTres([&] {
    for (const QVariant &id : ids) {
      QSqlQuery q = movimentos::ExecutarSql(db, QStringLiteral("SELECT COUNT(*) FROM movimentacao WHERE idMovimentacao = ?"), {id});
      q.next();
      EncerrarLeitura(db);
    }
  });
  movimentos::TValidacaoNFe v(mov, itens, db);
  const double chave = MelhorDeTres([&] {
    // Reset in each round, so the printed count is that of one round and not the sum of them.
    repetidas = 0;
    cadaNota([&] { repetidas += v.ChaveNFeRepetida(); });
  });
  LinhaRazao("duplicate key, 500 notes", chave, base, QStringLiteral("%1 repeated").arg(repetidas));
  const double numero = MelhorDeTres([&] {
    repetidas = 0;
    cadaNota([&] { repetidas += v.NumeroNFRepetido(); });
  });
  LinhaRazao("duplicate number, 500 notes", numero, base, QStringLiteral("%1 repeated").arg(repetidas));
  movimentos::TTotaisNFe t(mov, db);
  QString total;
  const double totais = MelhorDeTres([&] {
    cadaNota([&] {
      // The totals go into the fields of the current row. The value is read before Cancel, which
      // discards them; the stored movements stay as generated, and the next round finds the same
      // input.
      t.AtualizarTotais();
      total = mov.FieldByName(QStringLiteral("totalLiquido")).AsString();
      mov.Cancel();
    });
  });
  LinhaRazao("totals, 500 notes", totais, base, QStringLiteral("last totalLiquido ") + total);
}

} // namespace

// The order matters: the session globals are set before the data module exists, its connection is
// pointed at the bench database before it opens, and the nature passes run before the large load,
// which the lookups in turn need.
int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  QTemporaryDir home;
  if (!Preparar(home))
    return 2;
  vz::SetFixedNow(QDateTime(QDate(2026, 5, 20), QTime(10, 0)));
  IdOperadorLogado = QStringLiteral("1");
  // Entry mode, to agree with the two entry natures and with the notes, which are stored with
  // modoMov 'E'.
  ModoMovTela = QStringLiteral("E");
  Empresa().UF = QStringLiteral("SP");
  Empresa().CRT = 3;
  try {
    NovoBanco(kBanco, true);
    TDM1 dm;
    dm.Finalizar = [] {};
    // A reference to the data module's own connection, so the settings below reach the datasets
    // that use it.
    QSqlDatabase &db = dm.FDConnection();
    const TParametrosConexao p = Parametros(kBanco);
    db.setHostName(p.Host);
    db.setPort(p.Porta);
    db.setUserName(p.Usuario);
    db.setPassword(p.Senha);
    db.setDatabaseName(p.Banco);
    dm.AbrirConexao();
    Cadastros(db);
    NaturezaContraUpdates(dm);
    std::printf("generated in %.1f s\n", Segundos([&] { GerarGrande(db); }));
    ConsultasContraChave(db);
    return 0;
  } catch (const std::exception &e) {
    std::fprintf(stderr, "%s\n", ExceptionMessage(e).toUtf8().constData());
    return 1;
  }
}
