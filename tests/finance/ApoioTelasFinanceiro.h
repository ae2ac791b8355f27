#pragma once
// Fixture of the finance screen tests: the schema and the data module on the class's database,
// the payment types, cash accounts, cash box, people and sellers the screens list, the fixed clock
// and the operator 1 logged in.
#include "core/Clock.h"
#include "foundation/OperadorLogado.h"
#include "payments/ControleCaixa.h"
#include "platform/db/EventosConexao.h"
#include "platform/db/Transacao.h"
#include "platform/ui/RegistroTelas.h"
#include "support/ApoioDados.h"
#include "support/ApoioTelas.h"
#include "support/DialogosRoteiro.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

class ApoioTelasFinanceiro
{
public:
  vztest::TestDb fDb;
  ApoioTelas fTelas;

  QSqlDatabase &Con() { return fTelas.DM().FDConnection(); }

  void Preparar(const QDateTime &agora)
  {
    fTelas.Criar(fDb);
    for (const QString &s : {
             u"INSERT INTO tipo_pg (codTipoPg, descricao, tPag) VALUES ('01', 'Dinheiro', 1), ('03', 'Crédito', 3) "
             "ON DUPLICATE KEY UPDATE descricao = VALUES(descricao)"_s,
             u"INSERT IGNORE INTO contas_caixa (codContasCaixa, descricao, tipo, tipoLancamento, tpTransferencia) VALUES "
             "('1.01', 'Vendas', 'L', 'C', 0), ('2.01', 'Despesas', 'L', 'D', 0), ('2.09', 'Comissões', 'L', 'D', 0)"_s,
             u"INSERT IGNORE INTO caixas (idCaixa, descricao) VALUES (1, 'Caixa Loja')"_s,
             u"INSERT IGNORE INTO acesso_operadores (idOperador, login, nomeExibicao) VALUES (1, 'teste', 'Teste')"_s,
             u"INSERT IGNORE INTO operador_caixa (idOperador, idCaixa) VALUES (1, 1)"_s,
             u"INSERT INTO pessoas (idPessoa, razaoSocial, tpCliente, tpFornecedor, tpVendedor, diaVencimento) VALUES "
             "(10, 'Maria Clara', 'S', 'N', 'N', 0), (11, 'Joana Dia Dez', 'S', 'N', 'N', 10), "
             "(12, 'Distribuidora Sul', 'N', 'S', 'N', 0), (1, 'Vendedor Um', 'N', 'N', 'S', 0), "
             "(2, 'Vendedor Dois', 'N', 'N', 'S', 0) ON DUPLICATE KEY UPDATE razaoSocial = VALUES(razaoSocial)"_s})
      Executar(Con(), s);
    Confirmar(Con());
    IdOperadorLogado = u"1"_s;
    vz::SetFixedNow(agora);
  }
  void Encerrar()
  {
    vz::ClearFixedNow();
    IdOperadorLogado.clear();
    TControleCaixa::ResetInstanceForTests();
    fTelas.Destruir();
  }
  void Limpar(const QStringList &tabelas)
  {
    EncerrarLeitura(Con());
    for (const QString &t : tabelas)
      Executar(Con(), u"DELETE FROM "_s + t);
    Confirmar(Con());
  }

  qint64 Conta(const QString &tipo, const QString &valor, const QDate &vencimento, int pessoa = 10,
               const QString &status = u"A"_s)
  {
    QSqlQuery q(Con());
    q.prepare(u"INSERT INTO contas (tipo, status, valor, dtVencimento, historico, idPessoa, tpOrigem, idOrigem, "
              "idCaixa, codTipoPg, codContasCaixa, parcela, qtdeParcelas, dtLancamento, dtUltimaAlteracao) "
              "VALUES (?, ?, ?, ?, 'Venda antiga', ?, 'VEN', 1, 1, '01', '1.01', 1, 1, '2026-01-05 08:00:00', "
              "'2026-01-05 08:00:00')"_s);
    for (const QVariant &v : QVariantList{tipo, status, valor, vencimento, pessoa})
      q.addBindValue(v);
    if (!q.exec())
      QTest::qFail(qPrintable(q.lastError().text()), __FILE__, __LINE__);
    const qint64 id = q.lastInsertId().toLongLong();
    Confirmar(Con());
    return id;
  }

  void Comissao(int vendedor, qint64 idConta, const QString &tipo, const QString &valor, const QDate &base,
                const QString &status = u"A"_s)
  {
    QSqlQuery q(Con());
    q.prepare(u"INSERT INTO comissoes (idVendedor, idConta, dtBase, tipo, status, vValor, historico) "
              "VALUES (?, ?, ?, ?, ?, ?, 'Comissão')"_s);
    for (const QVariant &v : QVariantList{vendedor, idConta > 0 ? QVariant(idConta) : QVariant(), base, tipo, status, valor})
      q.addBindValue(v);
    if (!q.exec())
      QTest::qFail(qPrintable(q.lastError().text()), __FILE__, __LINE__);
    Confirmar(Con());
  }

  QString Um(const QString &sql) { return Linhas(Con(), sql); }

  // A folder of the build's artifacts for the pages of one class's reports.
  static QString PastaRelatorios(const QString &nome)
  {
    QDir(vztest::ArtifactDir()).mkpath(nome);
    return QDir(vztest::ArtifactDir()).filePath(nome);
  }

  // A screen opened as the menu opens it, through the registry.
  template <class T>
  static T *Abrir(const QString &classe)
  {
    auto *t = qobject_cast<T *>(AbrirTela(classe));
    if (t)
      ApoioTelas::Processar();
    return t;
  }
};
