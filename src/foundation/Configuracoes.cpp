#include "foundation/Configuracoes.h"

#include "platform/db/EventosConexao.h"
#include "platform/db/Transacao.h"

#include "core/Exceptions.h"

#include <QHash>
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

// What a snapshot holds: values by folded group and key, read at the first question.
struct TValoresConfig
{
  bool Lidos = false;
  // Some stored key cannot be folded the way the server compares it: a miss asks the server.
  bool Duvidosos = false;
  QHash<QString, QString> Valores;
};

QHash<QString, TValoresConfig> &Instantaneos()
{
  static QHash<QString, TValoresConfig> h;
  return h;
}

// The key as the column's case- and accent-blind comparison sees it (trailing blanks ignored), or
// an empty text when it holds a character this folding cannot place.
QString Dobrar(const QString &texto)
{
  QString r;
  for (const QChar c : texto.normalized(QString::NormalizationForm_D)) {
    if (c.category() == QChar::Mark_NonSpacing)
      continue;
    if (c.unicode() > 0x7e || c.unicode() < 0x20)
      return QString();
    r += c >= u'a' && c <= u'z' ? QChar(c.unicode() - 32) : c;
  }
  while (r.endsWith(u' '))
    r.chop(1);
  return r;
}

QString ChaveInstantaneo(const QString &grupo, const QString &chave)
{
  const QString g = Dobrar(grupo), k = Dobrar(chave.left(50));
  return g.isEmpty() || k.isEmpty() ? QString() : g + QChar(0x1f) + k;
}

void LerInstantaneo(QSqlDatabase &db, TValoresConfig &v)
{
  QSqlQuery q(db);
  if (!q.exec(QStringLiteral("SELECT grupo, chave, valor FROM configuracoes"))) {
    VerificarConexaoPerdida(db, q.lastError());
    throw EDatabaseError(q.lastError().text());
  }
  v.Valores.clear();
  v.Duvidosos = false;
  while (q.next()) {
    const QString k = ChaveInstantaneo(q.value(0).toString(), q.value(1).toString());
    if (k.isEmpty())
      v.Duvidosos = true;
    else if (!q.value(2).isNull())
      v.Valores.insert(k, q.value(2).toString());
  }
  EncerrarLeitura(q, db);
  v.Lidos = true;
}

} // namespace

TInstantaneoConfig::TInstantaneoConfig(const QSqlDatabase &conexao) : fConexao(conexao.connectionName())
{
  if (!Instantaneos().contains(fConexao)) {
    Instantaneos().insert(fConexao, TValoresConfig());
    fDono = true;
  }
}

TInstantaneoConfig::~TInstantaneoConfig()
{
  if (fDono)
    Instantaneos().remove(fConexao);
}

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
    const auto instantaneo = Instantaneos().find(db.connectionName());
    const QString chaveInstantaneo = ChaveInstantaneo(grupo, chave);
    if (instantaneo != Instantaneos().end() && !chaveInstantaneo.isEmpty()) {
      if (!instantaneo->Lidos)
        LerInstantaneo(db, *instantaneo);
      const auto achado = instantaneo->Valores.constFind(chaveInstantaneo);
      if (achado != instantaneo->Valores.cend())
        return *achado;
      if (!instantaneo->Duvidosos)
        return padrao;
    }
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT valor FROM configuracoes WHERE grupo = ? AND chave = ?"));
    q.addBindValue(NormalizarGrupoConfig(grupo));
    q.addBindValue(NormalizarChaveConfig(chave));
    if (!q.exec()) {
      // A lost session is recovered here, so the operator's next try reads again.
      VerificarConexaoPerdida(db, q.lastError());
      throw EDatabaseError(q.lastError().text());
    }
    const QVariant valor = q.next() ? q.value(0) : QVariant();
    EncerrarLeitura(q, db);
    if (valor.isNull())
      return padrao;
    return valor.toString();
  } catch (const std::exception &e) {
    throw Exception(QStringLiteral("Erro GetConfig.\r") + ExceptionMessage(e));
  }
}

void SetConfig(const QString &grupo, const QString &chave, const QVariant &valor, const QSqlDatabase &conexao,
               bool commit)
{
  try {
    QSqlDatabase db = Aberta(conexao);
    // What a snapshot of this connection read is no longer what the table holds.
    const auto instantaneo = Instantaneos().find(db.connectionName());
    if (instantaneo != Instantaneos().end())
      instantaneo->Lidos = false;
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
    TSessoes::GetInstance().NotarComando(q, db);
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
