#include "schema/PassosAtualizacao.h"

namespace {

std::unique_ptr<TExtras> ExtraPropriedadeColuna(const QString &nome, const QString &tabela, const QString &coluna,
                                                const QString &propriedade, const QString &campo,
                                                const QString &valorAntigo, TOrdemExecucao fase)
{
  auto e = std::make_unique<TExtras>(true);
  e->SetNome(nome);
  e->SetOrdemExecucao(fase);
  e->SQLConsulta() << QStringLiteral("SELECT ") + propriedade
                   << QStringLiteral("FROM information_schema.`COLUMNS`")
                   << QStringLiteral("WHERE TABLE_SCHEMA = ':schema'")
                   << QStringLiteral("  AND TABLE_NAME = '") + tabela + u'\''
                   << QStringLiteral("  AND COLUMN_NAME = '") + coluna + u'\'';
  e->SetCampoRetConsulta(campo);
  e->SetIgualdade(valorAntigo);
  return e;
}

QString Alter(const QString &tabela) { return QStringLiteral("ALTER TABLE `:schema`.`") + tabela + u'`'; }

} // namespace

QString CharsetTexto() { return QStringLiteral("CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci"); }

std::unique_ptr<TExtras> ExtraChaveAntiga(const QString &tabela, const QString &colunaAntiga)
{
  return ExtraPropriedadeColuna(QStringLiteral("NOVA CHAVE DA TABELA ") + tabela.toUpper(), tabela, colunaAntiga,
                                QStringLiteral("COLUMN_KEY"), QStringLiteral("COLUMN_KEY"), QStringLiteral("PRI"),
                                oeAntesDasTabelas);
}

void AddRemoverChavesEstrangeiras(TExtras &extra, const QString &tabela, const QStringList &nomes)
{
  QStringList clausulas;
  for (const QString &n : nomes)
    clausulas << QStringLiteral("DROP FOREIGN KEY `") + n + u'`';
  *extra.AddSQLExecucao() << Alter(tabela) + u' ' + clausulas.join(QStringLiteral(", "));
}

void AddNovaChavePrimaria(TExtras &extra, const QString &tabela, const QString &coluna, const QString &tipo,
                          const QStringList &antes)
{
  QStringList *s = extra.AddSQLExecucao();
  *s << Alter(tabela);
  for (const QString &c : antes)
    *s << QStringLiteral("  ") + c + u',';
  *s << QStringLiteral("  ADD COLUMN `") + coluna + QStringLiteral("` ") + tipo +
            QStringLiteral(" NOT NULL AUTO_INCREMENT FIRST,")
     << QStringLiteral("  DROP PRIMARY KEY,") << QStringLiteral("  ADD PRIMARY KEY (`") + coluna + QStringLiteral("`)");
}

std::unique_ptr<TExtras> ExtraConverterColuna(const QString &tabela, const QString &coluna,
                                              const QString &propriedade, const QString &valorAntigo,
                                              const QString &campo)
{
  return ExtraPropriedadeColuna(QStringLiteral("CONVERSAO DE ") + tabela.toUpper() + u'.' + coluna.toUpper(), tabela,
                                coluna, propriedade, campo.isEmpty() ? propriedade : campo, valorAntigo,
                                oeDepoisDasFK);
}

void AddAlterarTabela(TExtras &extra, const QString &tabela, const QStringList &clausulas)
{
  QStringList *s = extra.AddSQLExecucao();
  *s << Alter(tabela);
  for (int i = 0; i < clausulas.size(); ++i)
    *s << QStringLiteral("  ") + clausulas[i] + (i + 1 < clausulas.size() ? QStringLiteral(",") : QString());
}

QString ModificarVarchar(const QString &coluna, int tamanho, const QString &resto)
{
  return QStringLiteral("MODIFY `") + coluna + QStringLiteral("` VARCHAR(") + QString::number(tamanho) +
         QStringLiteral(") ") + CharsetTexto() + u' ' + resto;
}
