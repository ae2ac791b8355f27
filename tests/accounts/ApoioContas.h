#pragma once
// What the accounts screens' tests share: accounts and settings written by another station.
#include "accounts/screens/UlstContas.h"
#include "core/Clock.h"
#include "foundation/OperadorLogado.h"
#include "payments/ControleCaixa.h"
#include "platform/ui/RegistroTelas.h"
#include "support/ApoioDados.h"
#include "support/ApoioTelas.h"
#include "support/DialogosRoteiro.h"
#include "support/TestDb.h"

#include <QItemSelectionModel>

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace apoiocontas {

using namespace Qt::StringLiterals;

// An account written and committed on db; extras is an assignment list applied after the insert.
inline qint64 NovaConta(QSqlDatabase &db, const QString &tipo, const QString &status, const QString &valor, const QDate &venc,
                        const QString &extras = {}, int pessoa = 10, const QString &origem = u"SEM"_s)
{
  QSqlQuery q(db);
  q.prepare(u"INSERT INTO contas (tipo, status, valor, dtVencimento, historico, idPessoa, tpOrigem, idOrigem, idCaixa, "
            "codTipoPg, codContasCaixa, parcela, qtdeParcelas, dtLancamento) VALUES (?, ?, ?, ?, 'CONTA', ?, ?, 0, 1, "
            "'01', '1.01', 1, 1, '2026-01-05 08:00:00')"_s);
  for (const QVariant &v : QVariantList{tipo, status, valor, venc, pessoa, origem})
    q.addBindValue(v);
  if (!q.exec())
    QTest::qFail(qPrintable(q.lastError().text()), __FILE__, __LINE__);
  const qint64 id = q.lastInsertId().toLongLong();
  if (!extras.isEmpty())
    Executar(db, u"UPDATE contas SET "_s + extras + u" WHERE idConta = "_s + QString::number(id));
  db.commit();
  return id;
}

// Payment types 01 and 04, a receivable and a payable cash account, people 10 (CPF stored as digits,
// customer and supplier), 11 (CPF with punctuation) and 12 (customer due on day 5), operator 1 with
// box 1.
inline bool PrepararCadastrosContas(QSqlDatabase &db)
{
  for (const QString &s : {
           u"INSERT INTO tipo_pg (codTipoPg, descricao, tPag) VALUES ('01', 'Dinheiro', 1), ('04', 'Débito', 4) "
           "ON DUPLICATE KEY UPDATE descricao = VALUES(descricao)"_s,
           u"INSERT IGNORE INTO contas_caixa (codContasCaixa, descricao, tipo, tipoLancamento, tpTransferencia) VALUES "
           "('1.01', 'Vendas', 'L', 'C', 0), ('2.01', 'Despesas', 'L', 'D', 0)"_s,
           u"INSERT INTO pessoas (idPessoa, razaoSocial, tpCliente, tpFornecedor, cpfCnpj, diaVencimento) VALUES "
           "(10, 'Maria', 'S', 'S', '12345678909', 0), (11, 'João', 'S', 'N', '123.456.789-09', 0), "
           "(12, 'Pedro', 'S', 'N', NULL, 5) ON DUPLICATE KEY UPDATE razaoSocial = VALUES(razaoSocial), "
           "tpFornecedor = VALUES(tpFornecedor), cpfCnpj = VALUES(cpfCnpj), diaVencimento = VALUES(diaVencimento)"_s,
           u"INSERT IGNORE INTO acesso_operadores (idOperador, login) VALUES (1, 'op')"_s,
           u"INSERT IGNORE INTO caixas (idCaixa, tipo, descricao, layout) VALUES (1, 'C', 'Caixa 1', 0)"_s,
           u"INSERT IGNORE INTO operador_caixa (idOperador, idCaixa) VALUES (1, 1)"_s,
       })
    if (!Executar(db, s))
      return false;
  return db.commit();
}

// No accounts, cash-book rows, credit or shifts; the settings the tests set back to their defaults.
inline void LimparContas(QSqlDatabase &db)
{
  for (const QString &t : {u"livro_caixa"_s, u"diferenca"_s, u"descriminacao"_s, u"contas"_s})
    Executar(db, u"DELETE FROM "_s + t);
  Executar(db, u"DELETE FROM configuracoes WHERE grupo = 'CONTAS' OR (grupo = 'INFOGERAL' AND chave = 'CONTROLEDOCAIXA')"_s);
  Executar(db, u"DELETE FROM entrada_operadores"_s);
  db.commit();
}

// A setting of group "contas", committed.
inline void ConfigContas(QSqlDatabase &db, const QString &chave, const QString &valor)
{
  QSqlQuery q(db);
  q.prepare(u"REPLACE INTO configuracoes (grupo, chave, valor) VALUES ('CONTAS', UPPER(?), ?)"_s);
  q.addBindValue(chave);
  q.addBindValue(valor);
  q.exec();
  db.commit();
}

// What the accounts screens' test classes hold: their database with the registers above, the
// screens' main window, another station's connection, the scripted operator and a fixed today.
class TTesteTelasContas : public QObject
{
protected:
  vztest::TestDb fDb;
  ApoioTelas fTelas;
  QSqlDatabase fOutra;
  DialogosRoteiro *fOp = nullptr;
  const QDate kHoje{2026, 3, 15};

  // initTestCase, after the check for a server.
  void Iniciar()
  {
    fTelas.Criar(fDb);
    fOutra = AbrirConexao(fDb.Parametros());
    QVERIFY(PrepararCadastrosContas(fOutra));
    vz::SetFixedNow(QDateTime(kHoje, QTime(10, 0)));
  }
  void Encerrar()
  {
    vz::ClearFixedNow();
    if (fOutra.isValid())
      FecharConexao(fOutra);
    fTelas.Destruir();
  }
  // init and cleanup: no accounts, operator 1 logged in, a fresh operator script and main window.
  void Antes()
  {
    LimparContas(fOutra);
    IdOperadorLogado = u"1"_s;
    TControleCaixa::ResetInstanceForTests();
    fOp = &DialogosRoteiro::Instalar();
    fTelas.AbrirJanela();
  }
  void Depois()
  {
    fTelas.FecharJanela();
    DialogosRoteiro::Desinstalar();
  }

  qint64 Conta(const QString &tipo, const QString &status, const QString &valor, const QDate &venc, const QString &extras = {},
               int pessoa = 10, const QString &origem = u"SEM"_s)
  {
    return NovaConta(fOutra, tipo, status, valor, venc, extras, pessoa, origem);
  }
  void Config(const QString &chave, const QString &valor) { ConfigContas(fOutra, chave, valor); }
  QString Um(const QString &sql) { return Linhas(fOutra, sql); }
  static void Clicar(QWidget *b) { QTest::mouseClick(b, Qt::LeftButton); }

  // The accounts list of that kind, opened as the menu opens it.
  TlstContas *Abrir(const QString &tipo)
  {
    TipoContaAtual = tipo;
    auto *l = qobject_cast<TlstContas *>(AbrirTela(u"TlstContas"_s));
    ApoioTelas::Processar();
    return l;
  }
  // The account made the current and only selected row of the list.
  void Ir(TlstContas *l, qint64 id)
  {
    QVERIFY(l->FDQMestre->Locate(u"idConta"_s, id));
    l->cxGrid1DBTableView1->selectionModel()->select(l->FDQMestre->index(l->FDQMestre->RecNo() - 1, 0),
                                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
};

} // namespace apoiocontas
