#pragma once
// Fixture of the finance tests: the class's database with the whole schema, a second connection,
// the payment types, cash accounts, people and card fees the postings refer to, and readers of
// what the finance wrote.
#include "platform/db/EventosConexao.h"
#include "support/ApoioDados.h"
#include "support/ApoioSchema.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

class ApoioFinanceiro
{
public:
  QTemporaryDir fHome;
  vztest::TestDb fDb;
  QSqlDatabase fCon;

  // First lines of initTestCase (after VZ_SKIP_SEM_BANCO).
  void Preparar()
  {
    qputenv("VZ_HOME", fHome.path().toUtf8());
    fDb.Apagar();
    SchemaPronto(fDb.Nome());
    fCon = AbrirConexao(fDb.Parametros());
    for (const QString &s : {
             u"INSERT INTO tipo_pg (codTipoPg, descricao, tPag) VALUES ('01', 'Dinheiro', 1), ('03', 'Crédito', 3), "
             "('04', 'Débito', 4), ('99', 'Outros', 99), ('98', 'Dinheiro 2', 1) "
             "ON DUPLICATE KEY UPDATE descricao = VALUES(descricao), tPag = VALUES(tPag)"_s,
             u"INSERT IGNORE INTO contas_caixa (codContasCaixa, descricao, tipo, tipoLancamento, tpTransferencia) VALUES "
             "('1.01', 'Vendas', 'L', 'C', 0), ('2.01', 'Despesas', 'L', 'D', 0), ('2.02', 'Taxas de cartão', 'L', "
             "'D', 0), ('3.01', 'Transferência', 'L', 'C', 1), ('1', 'Receitas', 'S', '', 0), "
             "('9.99', 'Estorno', 'L', '', 0)"_s,
             u"INSERT INTO pessoas (idPessoa, razaoSocial, tpCliente, limiteCredito) VALUES (7, 'Cartões SA', 'N', 0), "
             "(10, 'Maria', 'S', 0), (11, 'João', 'S', 100) ON DUPLICATE KEY UPDATE razaoSocial = VALUES(razaoSocial)"_s,
             u"INSERT INTO maquineta_pos (idMaquinetaPOS, descricao, adquirente, serial, codigoEstabelecimento, "
             "idFinanceira) VALUES (1, 'POS 1', 'Rede', 'S1', 'E1', 7) ON DUPLICATE KEY UPDATE idFinanceira = 7"_s,
             u"INSERT INTO bandeiras_taxas (idMaquinetaPOS, idBandeira, debito, cred01, cred02) VALUES (1, 1, 1.5, 2, 3)"_s,
         })
      Executar(fCon, s);
    Confirmar(fCon);
  }
  void Encerrar()
  {
    if (fCon.isValid())
      FecharConexao(fCon);
  }
  // Each test starts without accounts, cash-book rows, commissions or credit entries.
  void Limpar()
  {
    fCon.rollback();
    for (const QString &t : {u"comissoes"_s, u"livro_caixa"_s, u"diferenca"_s, u"contas"_s})
      Executar(fCon, u"DELETE FROM "_s + t);
    Executar(fCon, u"DELETE FROM configuracoes WHERE grupo IN ('CONTAS', 'INFOGERAL') AND chave IN ("
                   "'MULTAJUROSRELATORIOS', 'DIASATRAZO', 'MULTA', 'JUROS', 'NOVAPARCELA', 'DIASADDVENCIMENTO', "
                   "'TIPOCOMISSAO', 'CODCONTACAIXAESTORNO')"_s);
    Confirmar(fCon);
  }

  void Config(const QString &grupo, const QString &chave, const QString &valor)
  {
    QSqlQuery q(fCon);
    q.prepare(u"REPLACE INTO configuracoes (grupo, chave, valor) VALUES (UPPER(?), UPPER(?), ?)"_s);
    q.addBindValue(grupo);
    q.addBindValue(chave);
    q.addBindValue(valor.isNull() ? u""_s : valor);
    if (!q.exec())
      QTest::qFail(qPrintable(q.lastError().text()), __FILE__, __LINE__);
  }

  // An account written straight into the table, as another program would leave it.
  qint64 Conta(const QString &tipo, const QString &status, const QString &valor, const QDate &vencimento,
               const QString &historico = u"Conta"_s, int pessoa = 10, const QString &origem = u"VEN"_s,
               qint64 idOrigem = 1, const QString &extras = {})
  {
    QSqlQuery q(fCon);
    q.prepare(u"INSERT INTO contas (tipo, status, valor, dtVencimento, historico, idPessoa, tpOrigem, idOrigem, "
              "idCaixa, codTipoPg, codContasCaixa, parcela, qtdeParcelas, dtLancamento) "
              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1, '01', '1.01', 1, 1, '2024-01-05 08:00:00')"_s);
    for (const QVariant &v : QVariantList{tipo, status, valor, vencimento, historico, pessoa, origem, idOrigem})
      q.addBindValue(v);
    if (!q.exec())
      QTest::qFail(qPrintable(q.lastError().text()), __FILE__, __LINE__);
    const qint64 id = q.lastInsertId().toLongLong();
    if (!extras.isEmpty())
      Executar(fCon, u"UPDATE contas SET "_s + extras + u" WHERE idConta = "_s + QString::number(id));
    return id;
  }

  QString Um(const QString &sql) { return Linhas(fCon, sql); }
  // One column of one account.
  QString Campo(qint64 id, const QString &coluna)
  {
    return Linhas(fCon, u"SELECT "_s + coluna + u" FROM contas WHERE idConta = "_s + QString::number(id));
  }
};
