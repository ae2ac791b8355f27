#include "schema/DB.h"

#include "foundation/ConsultaSQL.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "schema/Mysql.h"

#include <QCoreApplication>
#include <QProcess>

namespace {

bool GrupoNumerico(TTipo t)
{
  switch (t) {
  case tpInteger:
  case tpBigInt:
  case tpFloat:
  case tpDecimal:
  case tpBool:
  case tpSmallInt:
    return true;
  default:
    return false;
  }
}

// One element of the row's JSON text: "name" : value.
QString Elemento(const TCampo &c, const QString &linha, const QString &sufixo)
{
  const QString col = linha + QStringLiteral(".`") + c.Nome() + u'`';
  QString valor;
  if (GrupoNumerico(c.Tipo())) {
    valor = QStringLiteral("IF(") + col + QStringLiteral(" IS NULL, 'null', ") + col + u')';
  } else {
    // Backslash, double quote, then line ends: a CR LF pair and a lone CR or LF each become \n.
    valor = QStringLiteral("IF(") + col + QStringLiteral(" IS NULL, 'null', CONCAT('\"', "
                                                         "REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(") +
            col + QStringLiteral(", '\\\\', '\\\\\\\\'), '\"', '\\\\\"'), CONCAT(CHAR(13), CHAR(10)), '\\\\n'), "
                                 "CHAR(13), '\\\\n'), CHAR(10), '\\\\n'), '\"'))");
  }
  return LiteralSQL(u'"' + c.Nome() + sufixo + u'"') + QStringLiteral(", ' : ', ") + valor;
}

QString Json(const QList<QString> &elementos)
{
  return QStringLiteral("CONCAT('{', ") + elementos.join(QStringLiteral(", ',', ")) + QStringLiteral(", '}')");
}

} // namespace

TDB::~TDB()
{
  try {
    if (FSGDB)
      FSGDB->Finish();
  } catch (...) {
  }
}

TExtras *TDB::AddExtras(std::unique_ptr<TExtras> extra)
{
  FLstExtras.push_back(std::move(extra));
  return FLstExtras.back().get();
}

TTabela *TDB::Tabela(const QString &nome) const
{
  for (const auto &t : FLstTabelas)
    if (t->Nome().compare(nome, Qt::CaseInsensitive) == 0)
      return t.get();
  return nullptr;
}

void TDB::AddTabela(std::unique_ptr<TTabela> tabela, int ordemPrioridade, std::unique_ptr<TSQL> sql,
                    const TSincronizacao &sincronizacao)
{
  fVersaoBD += tabela->Versao();
  if (fSincronizar && ordemPrioridade > 0)
    tabela->AddExtras(CriarTriggersSincronizacao(*tabela, ordemPrioridade, sql.get(), sincronizacao));
  FLstTabelas.push_back(std::move(tabela));
  if (sql)
    fLstSQL.push_back(std::move(sql));
}

std::unique_ptr<TExtras> TDB::CriarTriggersSincronizacao(const TTabela &tabela, int prioridade, const TSQL *sql,
                                                         const TSincronizacao &sincronizacao)
{
  const auto &campos = tabela.Campos();
  QList<QString> insert, update, remocao;
  for (const auto &c : campos) {
    // A computed column follows its row on the other server by itself.
    if (!c->Expressao().isEmpty())
      continue;
    insert << Elemento(*c, QStringLiteral("NEW"), QString());
    update << Elemento(*c, QStringLiteral("NEW"), QString());
  }
  for (size_t i = 0; i < campos.size(); ++i) {
    if (i == 0 || campos[i]->ChavePrimaria()) {
      update << Elemento(*campos[i], QStringLiteral("OLD"), QStringLiteral("_OLD"));
      remocao << Elemento(*campos[i], QStringLiteral("OLD"), QString());
    }
  }

  auto extra = std::make_unique<TExtras>(true);
  extra->SetNome(QStringLiteral("Triggers da tabela ") + tabela.Nome());
  extra->SetOrdemExecucao(oeDepoisDasFK);
  extra->SetCampoRetConsulta(QStringLiteral("verificar_versao"));
  extra->SetIgualdade(QStringLiteral("1"));
  extra->SQLConsulta() << QStringLiteral("SELECT COALESCE((SELECT IF(valor <> ") + QString::number(tabela.Versao()) +
                              QStringLiteral(", 1, 0) FROM `:schema`.`configuracoes` WHERE grupo = \"MYSQL\" AND "
                                             "chave = 'VERSAO_BD_") +
                              tabela.Nome().toUpper() + QStringLiteral("'), 1) verificar_versao");

  struct Gatilho
  {
    QString sufixo, momento;
    TSincronizar tipo;
    int transacao;
    QString json;
    QStringList linhas;
  };
  const QStringList vazio;
  const Gatilho gatilhos[] = {
    {QStringLiteral("_after_insert_tr"), QStringLiteral(" AFTER INSERT ON :schema."), tsInsert, 0, Json(insert),
     sql ? sql->Insert() : vazio},
    {QStringLiteral("_after_update_tr"), QStringLiteral(" AFTER UPDATE ON :schema."), tsUpdate, 1, Json(update),
     sql ? sql->Update() : vazio},
    {QStringLiteral("_before_delete_tr"), QStringLiteral(" BEFORE DELETE ON :schema."), tsDelete, 2, Json(remocao),
     sql ? sql->Delete() : vazio},
  };
  for (const Gatilho &g : gatilhos) {
    const QString nome = tabela.Nome() + g.sufixo;
    QStringList *s = extra->AddSQLExecucao();
    *s << QStringLiteral("CREATE TRIGGER :schema.`") + nome + u'`' + g.momento + u'`' + tabela.Nome() + u'`'
       << QStringLiteral("FOR EACH ROW") << QStringLiteral("BEGIN");
    if (sincronizacao.count(g.tipo)) {
      *s << QStringLiteral("  IF (@exec_trigger IS NULL) THEN") << QStringLiteral("  BEGIN")
         << QStringLiteral("    SET @Versao = (SELECT `valor` FROM :schema.`configuracoes` WHERE `grupo` = \"MYSQL\" "
                           "AND `chave` = \"VERSAO_BD\");")
         << QStringLiteral("    INSERT INTO :schema.`sql_sync` (") << QStringLiteral("      `ordem`")
         << QStringLiteral("      ,`tabela`") << QStringLiteral("      ,`transacao`") << QStringLiteral("      ,`versao`")
         << QStringLiteral("      ,`sql`") << QStringLiteral("    ) VALUES (")
         << QStringLiteral("      ") + LiteralSQL(QString::number(prioridade))
         << QStringLiteral("      ,") + LiteralSQL(tabela.Nome())
         << QStringLiteral("      ,") + QString::number(g.transacao) << QStringLiteral("      ,@Versao")
         << QStringLiteral("      ,") + g.json << QStringLiteral("    );") << QStringLiteral("    END;")
         << QStringLiteral("  END IF;");
    }
    *s << g.linhas << QStringLiteral("END;");
    fLstTriggersName.push_back(std::make_unique<TTabelaGatilho>(tabela.Nome(), nome));
  }
  return extra;
}

void TDB::Connect()
{
  if (FSGDB || FTipoBD != bdMySQL)
    return;
  auto mysql = std::make_unique<TMysql>(FHost, FUsuario, Fsenha, FPorta);
  mysql->SetBackupAutomatico(fBackupAutomatico);
  FSGDB = std::move(mysql);
  FSGDB->SetVersaoBD(fVersaoBD);
  FSGDB->SetSincronizar(fSincronizar);
  FSGDB->SetNome(FNome);
}

void TDB::Disconnect()
{
  if (FSGDB)
    FSGDB->Finish();
}

int TDB::QuantidadeComandos() const
{
  auto *m = dynamic_cast<TMysql *>(FSGDB.get());
  return m ? m->QuantidadeComandos() : 0;
}

void TDB::ExtrasDoBanco(TOrdemExecucao fase)
{
  for (const auto &e : FLstExtras)
    if (e->OrdemExecucao() == fase)
      FSGDB->ExecutaExtras(*e);
}

void TDB::ExtrasDasTabelas(TOrdemExecucao fase)
{
  for (const auto &t : FLstTabelas)
    for (const auto &e : t->Extras())
      if (e->OrdemExecucao() == fase)
        FSGDB->ExecutaExtras(*e);
}

void TDB::CriarDB()
{
  try {
    Connect();
    FSGDB->CriarDB(FNome);
    ExtrasDoBanco(oeAntesDasTabelas);
    ExtrasDasTabelas(oeAntesDasTabelas);
    FSGDB->RefreshTabelasCampos();
    for (const auto &t : FLstTabelas)
      FSGDB->CriarTabela(*t);
    ExtrasDoBanco(oeDepoisDasTabelas);
    ExtrasDasTabelas(oeDepoisDasTabelas);
    ExtrasDasTabelas(oeAntesDasFK);
    ExtrasDoBanco(oeAntesDasFK);
    FSGDB->RefreshIndices();
    for (const auto &t : FLstTabelas)
      for (const auto &i : t->Indices())
        if (i->IndexKind() == ikUnique)
          FSGDB->CriarIndice(*i);
    FSGDB->RefreshFK();
    for (const auto &t : FLstTabelas)
      for (const auto &fk : t->ChavesEstrangeiras())
        FSGDB->CriarChaveEstrangeira(*fk);
    FSGDB->RefreshIndices();
    for (const auto &t : FLstTabelas)
      for (const auto &i : t->Indices())
        if (i->IndexKind() != ikUnique)
          FSGDB->CriarIndice(*i);
    ExtrasDasTabelas(oeDepoisDasFK);
    ExtrasDoBanco(oeDepoisDasFK);
    ExtrasDasTabelas(oePorUltimo);
    ExtrasDoBanco(oePorUltimo);
    // A table left without a unique key is built again on the next start, until its rows allow it.
    const QStringList repetidos = FSGDB->TabelasComRepetidos();
    if (!repetidos.isEmpty()) {
      const TReturnBoolean zerou = FSGDB->ZeraVersaoTabela(repetidos);
      if (zerou.HasError)
        throw Exception(zerou.Mensage);
    }
  } catch (const std::exception &e) {
    throw Exception(QStringLiteral("TDB.CriarDB:\r") + ExceptionMessage(e));
  }
}

TReturnBoolean TDB::ChecaTriggers(bool aSincronizar)
{
  TReturnBoolean r;
  r.Clear();
  auto sucesso = [&r] {
    r.HasError = false;
    r.Value = true;
    r.Mensage.clear();
  };
  if (!aSincronizar) {
    sucesso();
    return r;
  }
  Connect();
  const TReturnList<QString> faltando = FSGDB->ChecaTriggers(fLstTriggersName);
  if (!faltando.HasError) {
    sucesso();
    return r;
  }
  const QString texto =
      QStringLiteral("Alguns gatilhos obrigatórios para o funcionamento do banco estão faltando.\r"
                     "Para evitar erros, a execução do sistema foi interrompida.\r\r"
                     "Você permite que o sistema tente reparar esses gatilhos sozinho?\r\r"
                     "Caso essa mensagem aparece novamente após a reinicialização do sistema entre em contato "
                     "com o suporte técnico.");
  if (Mensagem(texto, QStringLiteral("ALERTA!"), MB_YESNO | MB_ICONWARNING) != IDYES)
    return r;
  const TReturnBoolean zerou = FSGDB->ZeraVersaoTabela(faltando.Value);
  QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
  QCoreApplication::quit();
  if (!zerou.HasError) {
    fLstTriggersName.clear();
    sucesso();
  }
  return r;
}
