#include "payments/pos/MaquinetaPOS.h"

#include "foundation/Configuracoes.h"
#include "core/Exceptions.h"

#include <QSqlError>
#include <QSqlQuery>

namespace pos {

bool HaFinanceiraCadastrada(const QSqlDatabase &conexao)
{
  QSqlQuery q(conexao);
  if (!q.exec(QStringLiteral("SELECT 1 FROM pessoas WHERE tpFinanceira = 'S' LIMIT 1")))
    throw EDatabaseError(q.lastError().text());
  return q.next();
}

QList<TMaquinetaPOS> CarregarMaquinetas(const QSqlDatabase &conexao)
{
  QSqlQuery q(conexao);
  if (!q.exec(QStringLiteral("SELECT m.idMaquinetaPOS, m.descricao, m.adquirente, m.serial, m.codigoEstabelecimento, "
                             "m.ChaveRequisicao, m.tpMaquineta, m.idFinanceira, p.razaoSocial AS financeira "
                             "FROM maquineta_pos m LEFT JOIN pessoas p ON p.idPessoa = m.idFinanceira "
                             "ORDER BY m.idMaquinetaPOS")))
    throw EDatabaseError(q.lastError().text());
  QList<TMaquinetaPOS> r;
  while (q.next())
  {
    TMaquinetaPOS m;
    m.IdMaquinetaPOS = q.value(0).toInt();
    m.Descricao = q.value(1).toString();
    m.Adquirente = q.value(2).toString();
    m.Serial = q.value(3).toString();
    m.CodigoEstabelecimento = q.value(4).toString();
    m.ChaveRequisicao = q.value(5).toString();
    m.TpMaquineta = q.value(6).toInt();
    m.IdFinanceira = q.value(7).toInt();
    m.Financeira = q.value(8).toString();
    r << m;
  }
  return r;
}

QStringList ListaBandeirasPOS(bool reduzida)
{
  QStringList r{QStringLiteral("1-Visa"), QStringLiteral("2-Mastercard"), QStringLiteral("3-American Express"),
                QStringLiteral("4-Sorocred")};
  if (!reduzida)
    r << QStringLiteral("5-Diners Club") << QStringLiteral("6-Elo") << QStringLiteral("7-Hipercard")
      << QStringLiteral("8-Aura") << QStringLiteral("9-Cabal");
  r << QStringLiteral("99-Outros");
  return r;
}

bool BandeirasReduzidasPOS(const QString &ufEmpresa, const QSqlDatabase &conexao)
{
  if (ufEmpresa.toUpper() != QLatin1String("CE"))
    return false;
  bool ok = false;
  const int versao = GetConfig(QStringLiteral("NFe"), QStringLiteral("VersaoNFe"), 1, conexao).toString().toInt(&ok);
  if (!ok || versao != 0)
    return false;
  const QString ativado = GetConfig(QStringLiteral("NFCe"), QStringLiteral("ativado"), QStringLiteral("False"), conexao).toString().trimmed();
  return ativado.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || ativado == QLatin1String("1");
}

int CodigoBandeiraPOS(const QString &item)
{
  const qsizetype h = item.indexOf(QLatin1Char('-'));
  return h > 0 ? item.left(h).trimmed().toInt() : 0;
}

QStringList ListaBandeirasVFPe()
{
  return {QStringLiteral("[01] VISA"),  QStringLiteral("[02] MASTERCARD"), QStringLiteral("[03] AMERICAN EXPRESS"),
          QStringLiteral("[04] SOROCRED"), QStringLiteral("[05] DINERS CLUB"), QStringLiteral("[06] ELO"),
          QStringLiteral("[07] HIPERCARD"), QStringLiteral("[08] AURA"), QStringLiteral("[09] CABAL"),
          QStringLiteral("[99] OUTROS")};
}

} // namespace pos
