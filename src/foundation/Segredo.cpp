#include "foundation/Segredo.h"

#include "core/Exceptions.h"
#include "foundation/DM1.h"
#include "platform/db/Conexao.h"
#include "platform/db/EventosConexao.h"
#include "platform/db/Transacao.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// Claims the installation's first key by its fingerprint, committed at once on a session of its
// own (the caller's work stays as it is): true when this key is the one claimed. Stations that keep
// files of their own and make their first key at the same moment learn here that another one won.
bool ReservarImpressao(const QSqlDatabase &conexao, const QString &impressao)
{
  QSqlDatabase propria = AbrirConexao(ParametrosDe(conexao));
  QString erro;
  QString reservada;
  try {
    {
      TTransacao t(propria);
      QSqlQuery q(propria);
      q.prepare(QStringLiteral("INSERT IGNORE INTO configuracoes (grupo, chave, valor) VALUES ('SEGREDOS', "
                               "'IMPRESSAOCHAVE', ?)"));
      q.addBindValue(impressao);
      if (!q.exec())
        throw EDatabaseError(q.lastError().text());
      t.commit();
    }
    QSqlQuery q(propria);
    if (!q.exec(QStringLiteral("SELECT valor FROM configuracoes WHERE grupo = 'SEGREDOS' AND chave = 'IMPRESSAOCHAVE'")))
      throw EDatabaseError(q.lastError().text());
    if (q.next())
      reservada = q.value(0).toString();
  } catch (const std::exception &e) {
    erro = ExceptionMessage(e);
  }
  FecharConexao(propria);
  if (!erro.isEmpty())
    throw EDatabaseError(QStringLiteral("Não foi possível registrar a chave dos segredos em configuracoes: ") + erro);
  return reservada == impressao;
}

// Only a fresh installation makes its key: where sealed values exist, another station has the
// key, and a second one would split the installation in two.
[[maybe_unused]] const bool PermissaoRegistrada = [] {
  RegistrarPermissaoNovaChave([](const QString &impressao) {
    TDM1 *dm = TDM1::Instancia();
    if (!dm || !dm->FDConnection().isOpen())
      FaltaChaveSegredos(QStringLiteral("Esta estação não tem a chave dos segredos e não há banco de dados aberto "
                                        "para saber se ela já existe em outra estação."));
    if (ExistemSegredosSelados(dm->FDConnection()))
      FaltaChaveSegredos(QStringLiteral("Esta estação não tem a chave com que os segredos do banco de dados foram "
                                        "protegidos."));
    if (!ReservarImpressao(dm->FDConnection(), impressao))
      FaltaChaveSegredos(QStringLiteral("Outra estação já criou a chave dos segredos desta instalação."));
  });
  return true;
}();

} // namespace

bool ExistemSegredosSelados(const QSqlDatabase &conexao)
{
  QSqlQuery q(conexao);
  q.prepare(QStringLiteral("SELECT 1 FROM configuracoes WHERE valor LIKE ? OR valor LIKE ? LIMIT 1"));
  const QStringList prefixos = PrefixosSegredo();
  q.addBindValue(QString(prefixos.at(0) + u'%'));
  q.addBindValue(QString(prefixos.at(1) + u'%'));
  if (!q.exec()) {
    // A lost session unwinds the caller's work like any other statement of it.
    QSqlDatabase db = conexao;
    VerificarConexaoPerdida(db, q.lastError());
    throw EDatabaseError(QStringLiteral("Não foi possível procurar segredos protegidos em configuracoes: ") +
                         q.lastError().text());
  }
  return q.next();
}
