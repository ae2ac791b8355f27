#include "foundation/Configuracoes.h"

#include "platform/db/EventosConexao.h"
#include "platform/db/Transacao.h"

#include "core/Exceptions.h"

#include <QSqlError>
#include <QSqlQuery>
#include <optional>

namespace {

QString MaiusculasAZ(const QString &s)
{
  QString r = s;
  for (QChar &c : r)
    if (c >= u'a' && c <= u'z')
      c = QChar(c.unicode() - 32);
  return r;
}

QSqlDatabase Aberta(const QSqlDatabase &conexao)
{
  if (!conexao.isOpen())
    throw EDatabaseError(QStringLiteral("Conexão fechada."));
  return conexao;
}

} // namespace

QString NormalizarGrupoConfig(const QString &grupo) { return MaiusculasAZ(grupo); }
QString NormalizarChaveConfig(const QString &chave) { return MaiusculasAZ(chave).left(50); }

QString TextoConfig(const QVariant &valor)
{
  if (valor.typeId() == QMetaType::Bool)
    return valor.toBool() ? QStringLiteral("True") : QStringLiteral("False");
  // An absent value is stored as the empty text (the column holds no NULL).
  const QString texto = valor.toString();
  return texto.isNull() ? QStringLiteral("") : texto;
}

QVariant GetConfig(const QString &grupo, const QString &chave, const QVariant &padrao, const QSqlDatabase &conexao)
{
  try {
    QSqlDatabase db = Aberta(conexao);
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT valor FROM configuracoes WHERE grupo = ? AND chave = ?"));
    q.addBindValue(NormalizarGrupoConfig(grupo));
    q.addBindValue(NormalizarChaveConfig(chave));
    if (!q.exec()) {
      // A lost session is recovered here, so the operator's next try reads again.
      VerificarConexaoPerdida(db, q.lastError());
      throw EDatabaseError(q.lastError().text());
    }
    if (!q.next() || q.value(0).isNull())
      return padrao;
    return q.value(0).toString();
  } catch (const std::exception &e) {
    throw Exception(QStringLiteral("Erro GetConfig.\r") + ExceptionMessage(e));
  }
}

void SetConfig(const QString &grupo, const QString &chave, const QVariant &valor, const QSqlDatabase &conexao,
               bool commit)
{
  try {
    QSqlDatabase db = Aberta(conexao);
    // Asked to commit, it still joins the caller's unit of work, committed at that unit's end.
    std::optional<TTransacao> unidade;
    if (commit)
      unidade.emplace(db);
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO configuracoes (grupo, chave, valor) VALUES (?, ?, ?) "
                             "ON DUPLICATE KEY UPDATE valor = VALUES(valor)"));
    q.addBindValue(NormalizarGrupoConfig(grupo));
    q.addBindValue(NormalizarChaveConfig(chave));
    q.addBindValue(TextoConfig(valor));
    if (!q.exec()) {
      VerificarConexaoPerdida(db, q.lastError());
      throw EDatabaseError(q.lastError().text());
    }
    if (unidade)
      unidade->commit();
  } catch (const std::exception &e) {
    RelancarComo(e, QStringLiteral("Erro SetConfig.\r") + ExceptionMessage(e));
  }
}

bool ConfigVerdadeira(const QString &grupo, const QString &chave, bool padrao, const QSqlDatabase &conexao)
{
  // "True"/"False" in any case; the stored text of a Boolean.
  const QString t = GetConfig(grupo, chave, padrao, conexao).toString().trimmed();
  if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
    return true;
  if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
    return false;
  return padrao;
}

TConfigsLidas::TConfigsLidas(const QStringList &grupos, const QSqlDatabase &conexao)
{
  try {
    QSqlDatabase db = Aberta(conexao);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    QStringList marcas;
    for (qsizetype i = 0; i < grupos.size(); ++i)
      marcas << QStringLiteral("?");
    q.prepare(QStringLiteral("SELECT grupo, chave, valor FROM configuracoes WHERE grupo IN (") + marcas.join(u',') +
              u')');
    for (const QString &g : grupos)
      q.addBindValue(NormalizarGrupoConfig(g));
    if (!q.exec()) {
      VerificarConexaoPerdida(db, q.lastError());
      throw EDatabaseError(q.lastError().text());
    }
    while (q.next())
      if (!q.value(2).isNull())
        fValores.insert(NormalizarGrupoConfig(q.value(0).toString()) + u'\n' + NormalizarChaveConfig(q.value(1).toString()),
                        q.value(2).toString());
  } catch (const std::exception &e) {
    throw Exception(QStringLiteral("Erro GetConfig.\r") + ExceptionMessage(e));
  }
}

QVariant TConfigsLidas::Valor(const QString &grupo, const QString &chave, const QVariant &padrao) const
{
  const auto it = fValores.constFind(NormalizarGrupoConfig(grupo) + u'\n' + NormalizarChaveConfig(chave));
  return it == fValores.constEnd() ? padrao : QVariant(*it);
}
