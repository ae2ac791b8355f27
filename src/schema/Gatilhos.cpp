/*
 * Turns a table's trigger bodies into guarded steps that the table carries to the build. Each step
 * pairs a query that counts the trigger in the server's catalogue with the CREATE TRIGGER that
 * runs when the count is 0. A trigger already there under that name is therefore left alone, even
 * if its body lines have changed since.
 */
#include "schema/Gatilhos.h"

std::unique_ptr<TExtras> ExtraCriarGatilho(const QString &tabela, const QString &nome, const QString &momento,
                                           const QStringList &linhas, bool definer)
{
  auto e = std::make_unique<TExtras>(true);
  e->SetNome(QStringLiteral("CRIANDO GATILHO ") + nome.toUpper());
  // Set explicitly because a step starts as oeAntesDasTabelas, and a trigger can only be created
  // on an existing table.
  e->SetOrdemExecucao(oeDepoisDasFK);
  e->SetCampoRetConsulta(QStringLiteral("qtde"));
  e->SetIgualdade(QStringLiteral("0"));
  e->SQLConsulta() << QStringLiteral("SELECT COALESCE(COUNT(*), 0) AS qtde")
                   << QStringLiteral("FROM `information_schema`.`TRIGGERS`")
                   << QStringLiteral("WHERE EVENT_OBJECT_SCHEMA = ':schema'")
                   // naming the table lets the server read only that table's triggers, not every table's
                   << QStringLiteral("  AND EVENT_OBJECT_TABLE = '") + tabela + u'\''
                   << QStringLiteral("  AND TRIGGER_NAME = '") + nome + u'\'';
  // The step owns this list; s only fills it.
  QStringList *s = e->AddSQLExecucao();
  *s << (definer ? QStringLiteral("CREATE DEFINER = CURRENT_USER TRIGGER `:schema`.`")
                 : QStringLiteral("CREATE TRIGGER `:schema`.`")) +
            nome + QStringLiteral("` ") + momento + QStringLiteral(" ON `:schema`.`") + tabela + u'`'
     << QStringLiteral("FOR EACH ROW") << QStringLiteral("BEGIN") << linhas << QStringLiteral("END;");
  return e;
}

void AdicionarGatilhos(TTabela &tabela, const TSQL &sql, bool definer, const QString &momentoDelete)
{
  const QString &t = tabela.Nome();
  if (!sql.Insert().isEmpty())
    tabela.AddExtras(ExtraCriarGatilho(t, t + QStringLiteral("_after_insert_tr"), QStringLiteral("AFTER INSERT"),
                                       sql.Insert(), definer));
  if (!sql.Update().isEmpty())
    tabela.AddExtras(ExtraCriarGatilho(t, t + QStringLiteral("_after_update_tr"), QStringLiteral("AFTER UPDATE"),
                                       sql.Update(), definer));
  // The name keeps "_before_delete_tr" whatever timing momentoDelete gives.
  if (!sql.Delete().isEmpty())
    tabela.AddExtras(ExtraCriarGatilho(t, t + QStringLiteral("_before_delete_tr"), momentoDelete, sql.Delete(),
                                       definer));
}
