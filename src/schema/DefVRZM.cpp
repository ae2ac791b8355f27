#include "schema/DefVRZM.h"

#include "platform/db/Conexao.h"
#include "platform/db/EventosConexao.h"
#include "platform/db/Transacao.h"

#include "foundation/ConfigIni.h"
#include "foundation/Configuracoes.h"
#include "foundation/DM1.h"
#include "core/Exceptions.h"
#include "core/Pastas.h"
#include "core/Texto.h"
#include "schema/DadosReferencia.h"
#include "schema/Registro.h"
#include "schema/SequenciasChaves.h"

#include <QDir>
#include <algorithm>
#include <QSqlError>
#include <QSqlQuery>

namespace {

int &VersaoBDGuardada()
{
  static int versao = 0;
  return versao;
}

std::function<QString(const QString &)> &ProtecaoSegredo()
{
  static std::function<QString(const QString &)> proteger;
  return proteger;
}

QList<QPair<QString, QString>> Catalogo(const QSqlDatabase &conexao, const QString &sql)
{
  QList<QPair<QString, QString>> r;
  if (!conexao.isOpen())
    throw EDatabaseError(QStringLiteral("Conexão fechada."));
  QSqlQuery q(conexao);
  q.setForwardOnly(true);
  q.prepare(sql);
  q.addBindValue(conexao.databaseName());
  if (!q.exec())
    throw EDatabaseError(q.lastError().text());
  while (q.next())
    r << qMakePair(q.value(0).toString(), q.value(1).toString());
  return r;
}

QString VerificarVersao(const QString &chave, const QString &versao)
{
  return QStringLiteral("SELECT COALESCE((SELECT IF(valor <> ") + versao +
         QStringLiteral(", 1, 0) FROM `:schema`.`configuracoes` WHERE grupo = \"MYSQL\" AND chave = '") + chave +
         QStringLiteral("'), 1) verificar_versao");
}

const QString kTriggers = QStringLiteral(
    "SELECT EVENT_OBJECT_TABLE, TRIGGER_NAME FROM information_schema.TRIGGERS WHERE EVENT_OBJECT_SCHEMA = ?");
const QString kChaves = QStringLiteral(
    "SELECT TABLE_NAME, CONSTRAINT_NAME FROM information_schema.REFERENTIAL_CONSTRAINTS WHERE CONSTRAINT_SCHEMA = ?");
const QString kReferencias = QStringLiteral("SELECT CONSTRAINT_NAME, REFERENCED_TABLE_NAME FROM "
                                            "information_schema.REFERENTIAL_CONSTRAINTS WHERE CONSTRAINT_SCHEMA = ?");
const QString kIndices = QStringLiteral("SELECT DISTINCT TABLE_NAME, INDEX_NAME FROM information_schema.STATISTICS "
                                        "WHERE TABLE_SCHEMA = ? AND NON_UNIQUE = 0 AND INDEX_NAME <> 'PRIMARY'");
const QString kCampos = QStringLiteral("SELECT TABLE_NAME, COLUMN_NAME FROM information_schema.`COLUMNS` "
                                       "WHERE TABLE_SCHEMA = ? AND TABLE_NAME <> 'view_produtos'");

} // namespace

TDefVRZM::TDefVRZM(const QSqlDatabase &conexao, bool sincronizar)
  : FSincronizar(sincronizar), FConexao(conexao), FDadosTabela(std::make_unique<TDB>())
{
  TDB &db = *FDadosTabela;
  db.SetTipoBD(bdMySQL);
  db.SetHost(conexao.hostName());
  db.SetUsuario(conexao.userName());
  db.SetSenha(conexao.password());
  db.SetPorta(conexao.port() > 0 ? conexao.port() : 3306);
  db.SetNome(conexao.databaseName());
  db.SetSincronizar(sincronizar);
  // The pre-upgrade backup follows the configuration file of the chosen company.
  db.SetBackupAutomatico(ConfigIni && ConfigIni->BackupAutomatico());
  RegistrarTabelas(db, sincronizar, conexao);
  VersaoBDGuardada() = db.VersaoBD();
}

TDefVRZM::~TDefVRZM() = default;

int TDefVRZM::VersaoBDPrograma() { return VersaoBDGuardada(); }

void TDefVRZM::DefinirProtecaoSegredo(std::function<QString(const QString &)> proteger)
{
  ProtecaoSegredo() = std::move(proteger);
}

void TDefVRZM::CriarBD()
{
  if (!FDadosTabela)
    throw Exception(QStringLiteral("TDefVRZM.CriarBD: o esquema já foi construído."));
  AdicionarExtras();
  // The TDB is consumed by the build either way; freeing it closes (and commits) the build's connection.
  std::unique_ptr<TDB> db = std::move(FDadosTabela);
  try {
    db->CriarDB();
  } catch (...) {
    fComandos = db->QuantidadeComandos();
    throw;
  }
  fComandos = db->QuantidadeComandos();
  db->Disconnect();
}

void TDefVRZM::AdicionarExtras()
{
  TDB &db = *FDadosTabela;

  auto verificar = std::make_unique<TExtras>(true);
  verificar->SetNome(QStringLiteral("VERIFICANDO VERSAO DO BANCO"));
  verificar->SetOrdemExecucao(oeAntesDasTabelas);
  verificar->SQLConsulta() << QStringLiteral("SELECT 0 AS Qtde");
  verificar->SetCampoRetConsulta(QStringLiteral("qtde"));
  verificar->SetIgualdade(QStringLiteral("0"));
  *verificar->AddSQLExecucao() << QStringLiteral("SET @exec_trigger = 0");
  db.AddExtras(std::move(verificar));

  // The start-up check closes the application's connection before the build: it is opened here
  // for the catalogue reads only and closed again, so that it holds nothing while the build runs.
  bool abriu = false;
  try {
    if (!FConexao.isOpen() && FConexao.open()) {
      abriu = true;
      AplicarSessao(FConexao, false);
    }
  } catch (...) {
  }

  // Errors here only cost the cleanups not yet prepared.
  try {
    db.AddExtras(ExtraConverterUtf8mb4());
  } catch (...) {
  }
  try {
    fTriggers = Catalogo(FConexao, kTriggers);
    fChavesEstrangeiras = Catalogo(FConexao, kChaves);
    for (const auto &[chave, mestre] : Catalogo(FConexao, kReferencias))
      fMestres.insert(chave, mestre.toUpper());
    fIndices = Catalogo(FConexao, kIndices);
    fCampos = Catalogo(FConexao, kCampos);
    // A table with nothing of its own to drop (every table of a new database) needs no version check.
    for (const auto &t : db.Tabelas())
      if (auto limpeza = ExtraLimpezaTabela(*t); !limpeza->SQLsExecucao().empty())
        t->AddExtras(std::move(limpeza));
  } catch (...) {
  }

  try {
    db.AddExtras(ExtraLimpezaBanco());
  } catch (...) {
  }
  // Asked as getId's text asks it (a connection of its own): a new database has the sequences its
  // getId draws from.
  try {
    if (FConexao.isValid() && ServidorComSequencias(FConexao))
      AdicionarSequenciasChaves(db);
  } catch (...) {
  }

  for (const auto &t : db.Tabelas())
    t->AddExtras(ExtraSalvarVersao(t.get()));
  db.AddExtras(ExtraSalvarVersao(nullptr));

  fTriggers.clear();
  fChavesEstrangeiras.clear();
  fMestres.clear();
  fIndices.clear();
  fCampos.clear();
  if (abriu) {
    FConexao.close();
  }
}

std::unique_ptr<TExtras> TDefVRZM::ExtraLimpezaTabela(const TTabela &tabela)
{
  const QString nome = tabela.Nome().toUpper();
  auto e = std::make_unique<TExtras>(true);
  e->SetNome(QStringLiteral("EXECUTANDO LIMPEZA DA TABELA ") + nome);
  e->SetOrdemExecucao(oeAntesDasFK);
  e->SetCampoRetConsulta(QStringLiteral("verificar_versao"));
  e->SetIgualdade(QStringLiteral("1"));
  e->SQLConsulta() << VerificarVersao(QStringLiteral("VERSAO_BD_") + nome, QString::number(tabela.Versao()));

  for (const auto &[t, gatilho] : fTriggers)
    if (t.toUpper() == nome)
      *e->AddSQLExecucao() << QStringLiteral("DROP TRIGGER IF EXISTS `:schema`.") + EntreCrases(gatilho);
  // Another table's key on one of these indexes stops it from being dropped: that key goes first and
  // the key step makes it again with the others. A key may so be dropped by two cleanups.
  const bool dropaIndices = std::any_of(fIndices.cbegin(), fIndices.cend(),
                                        [&nome](const auto &i) { return i.first.toUpper() == nome; });
  for (const auto &[t, chave] : fChavesEstrangeiras)
    if (t.toUpper() == nome || (dropaIndices && fMestres.value(chave) == nome))
      *e->AddSQLExecucao() << QStringLiteral("ALTER TABLE `:schema`.") + EntreCrases(t) +
                                  QStringLiteral(" DROP FOREIGN KEY IF EXISTS ") + EntreCrases(chave);
  for (const auto &[t, indice] : fIndices)
    if (t.toUpper() == nome)
      *e->AddSQLExecucao() << QStringLiteral("ALTER TABLE `:schema`.") + EntreCrases(t) +
                                  QStringLiteral(" DROP INDEX ") + EntreCrases(indice);
  for (const auto &[t, coluna] : fCampos)
    if (t.toUpper() == nome && !tabela.Campo(coluna))
      *e->AddSQLExecucao() << QStringLiteral("ALTER TABLE `:schema`.") + EntreCrases(t) +
                                  QStringLiteral(" DROP COLUMN ") + EntreCrases(coluna);
  return e;
}

std::unique_ptr<TExtras> TDefVRZM::ExtraConverterUtf8mb4()
{
  // Three-byte utf8 stored emoji and other four-byte characters as "????": a database made so is
  // converted once, table by table, after the old keys are rebuilt (those steps drop foreign keys
  // and their indexes by name) and before any foreign key or index is made.
  auto e = std::make_unique<TExtras>(false);
  e->SetNome(QStringLiteral("CONVERTENDO O BANCO PARA UTF8MB4"));
  e->SetOrdemExecucao(oeDepoisDasTabelas);
  e->SetCampoRetConsulta(QStringLiteral("converter"));
  e->SetIgualdade(QStringLiteral("1"));
  e->SQLConsulta() << QStringLiteral("SELECT IF(COUNT(*) > 0, 1, 0) AS converter")
                   << QStringLiteral("FROM information_schema.`TABLES`")
                   << QStringLiteral("WHERE TABLE_SCHEMA = ':schema' AND TABLE_TYPE = 'BASE TABLE'")
                   << QStringLiteral("  AND TABLE_COLLATION NOT LIKE 'utf8mb4%'");
  QStringList tabelas;
  for (const auto &[tabela, colacao] :
       Catalogo(FConexao, QStringLiteral("SELECT TABLE_NAME, TABLE_COLLATION FROM information_schema.`TABLES` "
                                         "WHERE TABLE_SCHEMA = ? AND TABLE_TYPE = 'BASE TABLE'")))
    if (!colacao.startsWith(QLatin1String("utf8mb4")))
      tabelas << tabela;
  if (tabelas.isEmpty())
    return e;
  // The server changes no column of a foreign key: the keys go first and the build makes them
  // again from the definitions once every table is converted.
  for (const auto &[tabela, chave] : Catalogo(FConexao, kChaves))
    *e->AddSQLExecucao() << QStringLiteral("ALTER TABLE `:schema`.") + EntreCrases(tabela) +
                                QStringLiteral(" DROP FOREIGN KEY ") + EntreCrases(chave);
  // A wide text column whole in four-byte characters passes the key size limit: the build makes
  // the index again over a prefix. A narrow one (older databases, widened later by its own step)
  // keeps its index.
  bool historicoLargo = false;
  for (const auto &[tabela, largura] :
       Catalogo(FConexao, QStringLiteral("SELECT TABLE_NAME, CHARACTER_MAXIMUM_LENGTH FROM information_schema.`COLUMNS` "
                                         "WHERE TABLE_SCHEMA = ? AND TABLE_NAME = 'contas' AND COLUMN_NAME = 'historico'")))
    historicoLargo = largura.toInt() > 600;
  if (historicoLargo && tabelas.contains(QStringLiteral("contas"), Qt::CaseInsensitive))
    *e->AddSQLExecucao() << QStringLiteral("ALTER TABLE `:schema`.`contas` DROP INDEX `IDX_Contas3`");
  for (const QString &t : tabelas)
    *e->AddSQLExecucao() << QStringLiteral("ALTER TABLE `:schema`.") + EntreCrases(t) +
                                QStringLiteral(" CONVERT TO CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci");
  *e->AddSQLExecucao() << QStringLiteral("ALTER DATABASE `:schema` CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci");
  return e;
}

std::unique_ptr<TExtras> TDefVRZM::ExtraLimpezaBanco()
{
  TDB &db = *FDadosTabela;
  auto e = std::make_unique<TExtras>(true);
  e->SetNome(QStringLiteral("EXECUTANDO LIMPEZA DO BANCO"));
  e->SetOrdemExecucao(oeAntesDasFK);
  e->SetCampoRetConsulta(QStringLiteral("verificar_versao"));
  e->SetIgualdade(QStringLiteral("1"));
  e->SQLConsulta() << VerificarVersao(QStringLiteral("VERSAO_BD"), QString::number(db.VersaoBD()));

  auto registrada = [&db](const QString &t) { return db.Tabela(t) != nullptr || EhSequenciaDeChave(t); };
  try {
    for (const auto &[t, gatilho] : Catalogo(FConexao, kTriggers))
      if (!registrada(t))
        *e->AddSQLExecucao() << QStringLiteral("DROP TRIGGER IF EXISTS `:schema`.") + EntreCrases(gatilho);
    for (const auto &[t, chave] : Catalogo(FConexao, kChaves))
      if (!registrada(t))
        *e->AddSQLExecucao() << QStringLiteral("ALTER TABLE `:schema`.") + EntreCrases(t) +
                                    QStringLiteral(" DROP FOREIGN KEY ") + EntreCrases(chave);
    const auto tabelas = Catalogo(FConexao, QStringLiteral("SELECT TABLE_NAME, TABLE_TYPE FROM information_schema.`TABLES` "
                                                           "WHERE TABLE_SCHEMA = ?"));
    for (const auto &[t, tipo] : tabelas)
      if (!registrada(t) && t.compare(QStringLiteral("view_produtos"), Qt::CaseInsensitive) != 0)
        *e->AddSQLExecucao() << QStringLiteral("DROP TABLE IF EXISTS `:schema`.") + EntreCrases(t);
  } catch (...) {
  }
  *e->AddSQLExecucao() << QStringLiteral("DROP VIEW IF EXISTS `:schema`.`view_produtos`");
  return e;
}

std::unique_ptr<TExtras> TDefVRZM::ExtraSalvarVersao(const TTabela *tabela)
{
  const QString chave = tabela ? QStringLiteral("VERSAO_BD_") + tabela->Nome().toUpper() : QStringLiteral("VERSAO_BD");
  const QString versao = QString::number(tabela ? tabela->Versao() : FDadosTabela->VersaoBD());
  auto e = std::make_unique<TExtras>(true);
  e->SetNome(tabela ? QStringLiteral("SALVANDO VERSAO DA TABELA ") + tabela->Nome().toUpper()
                    : QStringLiteral("SALVANDO VERSAO DO BANCO"));
  e->SetOrdemExecucao(oePorUltimo);
  e->SetCampoRetConsulta(QStringLiteral("verificar_versao"));
  e->SetIgualdade(QStringLiteral("1"));
  e->SQLConsulta() << VerificarVersao(chave, u'\'' + versao + u'\'');
  *e->AddSQLExecucao() << QStringLiteral("INSERT INTO `:schema`.`configuracoes` (grupo, chave, valor) VALUES (\"MYSQL\", '") +
                              chave + QStringLiteral("', '") + versao + QStringLiteral("') ON DUPLICATE KEY UPDATE valor = '") +
                              versao + u'\'';
  if (!tabela)
    *e->AddSQLExecucao() << QStringLiteral("SET @exec_trigger = NULL");
  return e;
}

namespace {

void ExecutarInicial(const QSqlDatabase &conexao, QSqlQuery &q, const QString &sql)
{
  if (!q.exec(sql)) {
    QSqlDatabase db = conexao;
    VerificarConexaoPerdida(db, q.lastError());
    throw EDatabaseError(q.lastError().text());
  }
}

// The first-run cash plan ("A VISTA": the whole sale as the entry, in cash, no instalments), named
// by the restaurant's default plan: the first table, delivery or terminal order has a plan before
// any setting is saved. A shop's own plans or default are kept.
void PlanoVendasInicial(const QSqlDatabase &conexao)
{
  QSqlQuery q(conexao);
  ExecutarInicial(conexao, q, QStringLiteral("SELECT COUNT(*) FROM plano_vendas"));
  if (q.next() && q.value(0).toInt() > 0)
    return;
  ExecutarInicial(conexao, q,
                  QStringLiteral("INSERT INTO plano_vendas (idPlanoVenda, nome, ativo, entradaMin, intervalo, "
                                 "codTipoPgEnt, codTipoPgPar, baixarEntrada) "
                                 "VALUES (getId('plano_vendas'), 'A VISTA', 'S', 100, NULL, '01', '01', 'S')"));
  ExecutarInicial(conexao, q, QStringLiteral("SELECT idPlanoVenda FROM plano_vendas WHERE nome = 'A VISTA'"));
  if (q.next() && GetConfig(QStringLiteral("VRZM"), QStringLiteral("PlanoVendasPadrao"), QString(), conexao).toString().isEmpty())
    SetConfig(QStringLiteral("VRZM"), QStringLiteral("PlanoVendasPadrao"), q.value(0).toString(), conexao, false);
}

} // namespace

void TDefVRZM::ConfigInicial(const QSqlDatabase &conexao, const std::optional<TEmailPadrao> &email)
{
  if (!GetConfig(QStringLiteral("InfoGeral"), QStringLiteral("tpEmissao"), QString(), conexao).toString().isEmpty())
    return;
  // The first settings and reference rows are stored together or not at all.
  TTransacao transacao(conexao);
  // A folder of schemas the installation keeps itself wins over the ones shipped with the program.
  QString schemas = PastaPrograma() + QStringLiteral("Schemas/");
  if (!QDir(schemas).exists())
    schemas = PastaSchemasNFePadrao();
  if (!schemas.isEmpty())
    SetConfig(QStringLiteral("NFe"), QStringLiteral("pastaSchemas"), schemas, conexao, false);
  SetConfig(QStringLiteral("InfoGeral"), QStringLiteral("BloquearEstoqueNegativo"), true, conexao, false);
  SetConfig(QStringLiteral("InfoGeral"), QStringLiteral("tpEmissao"), 1, conexao, false);
  SetConfig(QStringLiteral("Email"), QStringLiteral("NomeRemetente"), QStringLiteral("Halvetra"), conexao, false);
  if (email) {
    SetConfig(QStringLiteral("Email"), QStringLiteral("EmailRemetente"), email->EmailRemetente, conexao, false);
    SetConfig(QStringLiteral("Email"), QStringLiteral("UsuarioEmail"), email->UsuarioEmail, conexao, false);
    // The password is stored only in its protected form, never in the clear.
    if (ProtecaoSegredo() && !email->SenhaEmail.isEmpty())
      SetConfig(QStringLiteral("Email"), QStringLiteral("SenhaEmail"), ProtecaoSegredo()(email->SenhaEmail), conexao,
                false);
  }
  SetConfig(QStringLiteral("Email"), QStringLiteral("PortaEmail"), QStringLiteral("587"), conexao, false);
  if (email)
    SetConfig(QStringLiteral("Email"), QStringLiteral("ServidorSMTP"), email->ServidorSMTP, conexao, false);
  PlanoVendasInicial(conexao);
  InserirRegistros(conexao);
  transacao.commit();
}

void TDefVRZM::InserirRegistros(const QSqlDatabase &conexao) { CarregarDadosReferencia(conexao); }
