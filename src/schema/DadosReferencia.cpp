#include "schema/DadosReferencia.h"

#include "platform/db/Transacao.h"
#include "platform/db/EventosConexao.h"

#include "foundation/Configuracoes.h"
#include "core/Exceptions.h"
#include "core/LogErro.h"
#include "core/Pastas.h"
#include "core/Texto.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <utility>

namespace uDadosReferencia {

const QString kGrupoMarca = QStringLiteral("REFERENCIA");
const QString kNulo = QStringLiteral("\\N");
// Rows per INSERT: large enough that the round trips do not count, small enough for any
// max_allowed_packet and the 65535 placeholders of a statement.
constexpr int kLinhasPorComando = 1000;

bool TemDados(const QString &pasta) { return QFileInfo(pasta + QStringLiteral("referencia")).isDir(); }

QSqlQuery Executar(const QSqlDatabase &conexao, const QString &sql)
{
  QSqlQuery q(conexao);
  if (!q.exec(sql)) {
    QSqlDatabase db = conexao;
    VerificarConexaoPerdida(db, q.lastError());
    throw EDatabaseError(q.lastError().text());
  }
  TSessoes::GetInstance().NotarComando(q, conexao);
  return q;
}

int Contar(const QSqlDatabase &conexao, const QString &sql)
{
  QSqlQuery q = Executar(conexao, sql);
  return q.next() ? q.value(0).toInt() : 0;
}

// Text columns are cut to what the table holds (the public names are sometimes longer).
QHash<QString, int> Larguras(const QSqlDatabase &conexao, const QString &tabela)
{
  QSqlQuery q(conexao);
  q.prepare(QStringLiteral("SELECT COLUMN_NAME, CHARACTER_MAXIMUM_LENGTH FROM information_schema.`COLUMNS` "
                           "WHERE TABLE_SCHEMA = ? AND TABLE_NAME = ? AND CHARACTER_MAXIMUM_LENGTH IS NOT NULL"));
  q.addBindValue(conexao.databaseName());
  q.addBindValue(tabela);
  if (!q.exec()) {
    QSqlDatabase db = conexao;
    VerificarConexaoPerdida(db, q.lastError());
    throw EDatabaseError(q.lastError().text());
  }
  QHash<QString, int> r;
  while (q.next())
    r.insert(q.value(0).toString().toLower(), q.value(1).toInt());
  return r;
}

// The listed columns a table of another schema has: a reference schema made before a column was
// added still gives the others, and the new column takes its default.
QString ColunasPresentes(const QSqlDatabase &conexao, const QString &esquema, const QString &tabela,
                         const QString &colunas)
{
  QSqlQuery q(conexao);
  q.prepare(QStringLiteral("SELECT COLUMN_NAME FROM information_schema.`COLUMNS` WHERE TABLE_SCHEMA = ? AND TABLE_NAME = ?"));
  q.addBindValue(esquema);
  q.addBindValue(tabela);
  if (!q.exec()) {
    QSqlDatabase db = conexao;
    VerificarConexaoPerdida(db, q.lastError());
    throw EDatabaseError(q.lastError().text());
  }
  QStringList existentes;
  while (q.next())
    existentes << q.value(0).toString().toLower();
  QStringList r;
  for (const QString &c : colunas.split(QStringLiteral(", ")))
    if (existentes.contains(c.toLower()))
      r << c;
  return r.join(QStringLiteral(", "));
}

int InserirLinhas(const QSqlDatabase &conexao, const QString &destino, const TArquivoReferencia &arq)
{
  const QHash<QString, int> larguras = Larguras(conexao, arq.Tabela);
  QList<int> largura;
  for (const QString &c : arq.Colunas)
    largura << larguras.value(c.toLower(), -1);
  const QString grupo = u'(' + QStringList(arq.Colunas.size(), QStringLiteral("?")).join(u',') + u')';
  const QString inicio = QStringLiteral("INSERT IGNORE INTO ") + destino + QStringLiteral(" (") +
                         arq.Colunas.join(QStringLiteral(", ")) + QStringLiteral(") VALUES ");
  int inseridas = 0;
  QSqlQuery q(conexao);
  int preparadas = 0;
  for (qsizetype i = 0; i < arq.Linhas.size(); i += kLinhasPorComando) {
    const int n = int(qMin<qsizetype>(kLinhasPorComando, arq.Linhas.size() - i));
    if (n != preparadas) {
      if (!q.prepare(inicio + QStringList(n, grupo).join(u',')))
        throw EDatabaseError(q.lastError().text());
      preparadas = n;
    }
    int p = 0;
    for (qsizetype l = i; l < i + n; ++l) {
      const QStringList &linha = arq.Linhas.at(l);
      for (qsizetype c = 0; c < linha.size(); ++c) {
        const QString &v = linha.at(c);
        q.bindValue(p++, v.isNull() ? QVariant(QMetaType(QMetaType::QString))
                                    : QVariant(largura.at(c) >= 0 ? v.left(largura.at(c)) : v));
      }
    }
    if (!q.exec()) {
      QSqlDatabase db = conexao;
      VerificarConexaoPerdida(db, q.lastError());
      throw EDatabaseError(arq.Tabela + QStringLiteral(": ") + q.lastError().text());
    }
    TSessoes::GetInstance().NotarComando(q, conexao);
    inseridas += q.numRowsAffected();
  }
  return inseridas;
}

} // namespace uDadosReferencia

using namespace uDadosReferencia;

QString PastaDadosPrograma()
{
  QStringList candidatas{PastaPrograma() + QStringLiteral("data/")};
  if (QCoreApplication::instance())
    candidatas << QCoreApplication::applicationDirPath() + QStringLiteral("/data/");
#ifdef VZ_DADOS_FONTE
  candidatas << QStringLiteral(VZ_DADOS_FONTE "/");
#endif
  for (const QString &p : std::as_const(candidatas))
    if (TemDados(p))
      return QDir::cleanPath(p) + u'/';
  return QString();
}

QString PastaSchemasNFePadrao()
{
  const QString dados = PastaDadosPrograma();
  if (dados.isEmpty())
    return QString();
  const QString pasta = dados + QStringLiteral("Schemas/PL_009_V4/");
  return QFileInfo::exists(pasta + QStringLiteral("nfe_v4.00.xsd")) ? pasta : QString();
}

const QList<TTabelaReferencia> &TabelasReferencia()
{
  static const QList<TTabelaReferencia> tabelas{
      {"bancos", "codBanco, nome"},
      {"cest", "codNcm, codCest, descricao"},
      {"cfops", "codCfop, idNatOp, descricao, estoque"},
      {"cidades", "codCidade, uf, cidade"},
      {"cnaes", "idCnae, descricao"},
      {"contas_caixa", "codContasCaixa, descricao, tipo, tipoLancamento, drg, drgBase, tpTransferencia"},
      {"cps", "codServico, descricao"},
      {"nat_receita", "idNatReceita, cst, natReceita, descricao"},
      {"ncm", "codNcm, descricao, pInternacional, pNacional, pEstadual, pMunicipal, vigente"},
      {"paises", "codPais, pais"},
  };
  return tabelas;
}

TArquivoReferencia LerArquivoReferencia(const QString &arquivo)
{
  QFile f(arquivo);
  if (!f.open(QIODevice::ReadOnly))
    throw Exception(QStringLiteral("Arquivo de referência não encontrado: ") + arquivo);
  TArquivoReferencia r;
  r.Tabela = QFileInfo(arquivo).completeBaseName();
  int numero = 0;
  while (!f.atEnd()) {
    QString linha = QString::fromUtf8(f.readLine());
    ++numero;
    while (linha.endsWith(u'\n') || linha.endsWith(u'\r'))
      linha.chop(1);
    if (linha.isEmpty())
      continue;
    QStringList campos = linha.split(u'\t');
    if (r.Colunas.isEmpty()) {
      r.Colunas = campos;
      continue;
    }
    if (campos.size() != r.Colunas.size())
      throw Exception(QStringLiteral("%1, linha %2: %3 campos, esperados %4.")
                          .arg(arquivo)
                          .arg(numero)
                          .arg(campos.size())
                          .arg(r.Colunas.size()));
    for (QString &c : campos)
      if (c == kNulo)
        c = QString();
    r.Linhas << campos;
  }
  if (r.Colunas.isEmpty())
    throw Exception(QStringLiteral("Arquivo de referência vazio: ") + arquivo);
  return r;
}

namespace {
QString &NomeBaseSistema()
{
  static QString nome = QStringLiteral("base_sistema");
  return nome;
}
} // namespace

QString EsquemaBaseSistema() { return NomeBaseSistema(); }

void DefinirEsquemaBaseSistema(const QString &nome)
{
  NomeBaseSistema() = nome.isEmpty() ? QStringLiteral("base_sistema") : nome;
}

int CarregarDadosReferencia(const QSqlDatabase &conexao, const QString &pasta)
{
  QSqlQuery existe(conexao);
  existe.prepare(QStringLiteral("SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = ?"));
  existe.addBindValue(EsquemaBaseSistema());
  if (!existe.exec()) {
    QSqlDatabase db = conexao;
    VerificarConexaoPerdida(db, existe.lastError());
    throw EDatabaseError(existe.lastError().text());
  }
  const bool baseSistema = existe.next() && existe.value(0).toInt() == 1;
  QString origem = pasta;
  if (!baseSistema && origem.isEmpty()) {
    const QString dados = PastaDadosPrograma();
    if (dados.isEmpty()) {
      GravarLogErro(QStringLiteral("Dados de referência não encontrados: falta a pasta data/referencia em ") +
                    PastaPrograma() + QStringLiteral(" e ao lado do programa. Cidades, NCM, CFOP e o plano de "
                                                     "contas do caixa ficam vazios até a próxima partida com ela."));
      return 0;
    }
    origem = dados + QStringLiteral("referencia/");
  }
  if (!origem.isEmpty() && !origem.endsWith(u'/'))
    origem += u'/';
  const QString banco = EntreCrases(conexao.databaseName());
  int inseridas = 0;
  for (const TTabelaReferencia &t : TabelasReferencia()) {
    const QString tabela = QString::fromLatin1(t.Tabela);
    if (!GetConfig(kGrupoMarca, tabela, QString(), conexao).toString().isEmpty())
      continue;
    // The chart of cash accounts is the shop's own once it has any account.
    if (tabela == u"contas_caixa" && Contar(conexao, QStringLiteral("SELECT COUNT(*) FROM ") + banco +
                                                         QStringLiteral(".contas_caixa")) > 0) {
      SetConfig(kGrupoMarca, tabela, QStringLiteral("existente"), conexao, false);
      continue;
    }
    const QString colunas = QString::fromLatin1(t.Colunas);
    const QString destino = banco + u'.' + tabela;
    if (baseSistema) {
      const QString copiadas = ColunasPresentes(conexao, EsquemaBaseSistema(), tabela, colunas);
      QSqlQuery q = Executar(conexao, QStringLiteral("INSERT IGNORE INTO ") + destino + QStringLiteral(" (") + copiadas +
                                          QStringLiteral(") SELECT ") + copiadas + QStringLiteral(" FROM ") +
                                          EntreCrases(EsquemaBaseSistema()) + u'.' + tabela);
      inseridas += q.numRowsAffected();
      SetConfig(kGrupoMarca, tabela, QStringLiteral("base_sistema"), conexao, false);
      continue;
    }
    const QString arquivo = origem + tabela + QStringLiteral(".tsv");
    if (!QFileInfo::exists(arquivo)) {
      GravarLogErro(QStringLiteral("Dados de referência não encontrados: ") + arquivo);
      continue;
    }
    const TArquivoReferencia arq = LerArquivoReferencia(arquivo);
    if (arq.Colunas != colunas.split(QStringLiteral(", ")))
      throw Exception(arquivo + QStringLiteral(": colunas esperadas: ") + colunas);
    inseridas += InserirLinhas(conexao, destino, arq);
    SetConfig(kGrupoMarca, tabela, QStringLiteral("arquivo"), conexao, false);
  }
  return inseridas;
}
