#include "schema/tables/UDefConfiguracoes.h"

#include "core/Exceptions.h"
#include "core/Pastas.h"
#include "platform/db/Conexao.h"
#include "schema/SequenciasChaves.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

QString Aspas(const QString &s)
{
  QString r = s;
  r.replace(u'\'', QStringLiteral("''"));
  return u'\'' + r + u'\'';
}

void AddPadrao(TTabela &t, const QString &grupo, const QString &chave, const QString &valor)
{
  auto e = std::make_unique<TExtras>(true);
  e->SetOrdemExecucao(oePorUltimo);
  e->SetCampoRetConsulta(QStringLiteral("qtde"));
  e->SetIgualdade(QStringLiteral("0"));
  const QString g = Aspas(grupo.toUpper());
  const QString k = Aspas(chave.toUpper());
  QString v = valor;
  v.replace(u'\\', QStringLiteral("\\\\"));
  e->SQLConsulta() << QStringLiteral("SELECT COUNT(*) AS qtde") << QStringLiteral("FROM :schema.configuracoes")
                   << QStringLiteral("WHERE") << QStringLiteral("  grupo     = ") + g
                   << QStringLiteral("  AND chave = ") + k;
  *e->AddSQLExecucao() << QStringLiteral("INSERT INTO :schema.configuracoes")
                       << QStringLiteral("  VALUES (") + g + QStringLiteral(", ") + k + QStringLiteral(", ") + Aspas(v) +
                              u')';
  t.AddExtras(std::move(e));
}

} // namespace

QString VersaoServidor(const QSqlDatabase &conexao)
{
  TParametrosConexao p = ParametrosDe(conexao);
  p.Banco = QStringLiteral("information_schema");
  QSqlDatabase db = AbrirConexao(p);
  QString versao;
  QString erro;
  {
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("SELECT VERSION()")) && q.next())
      versao = q.value(0).toString();
    else
      erro = q.lastError().text();
  }
  FecharConexao(db);
  if (!erro.isEmpty())
    throw EDatabaseError(erro);
  return versao;
}

int VersaoMaiorServidor(const QSqlDatabase &conexao) { return VersaoServidor(conexao).left(1).toInt(); }

QStringList TextoGetId(int majorVersion, bool sequencias)
{
  QStringList s;
  s << QStringLiteral("CREATE FUNCTION `:schema`.`getId`(_tabela varchar(100)) RETURNS bigint(20) DETERMINISTIC")
    << QStringLiteral("BEGIN") << QStringLiteral("  DECLARE _idServ tinyint;") << QStringLiteral("  DECLARE _qtdeServ tinyint;")
    << QStringLiteral("  DECLARE _id bigint;");
  if (sequencias)
    s << QStringLiteral("  DECLARE _chave bigint;");
  s << QString()
    << QStringLiteral("  select coalesce(valor, 1) into _idServ   from configuracoes where grupo = \"MYSQL\" AND chave = \"IDSERV\";")
    << QStringLiteral("  select coalesce(valor, 1) into _qtdeServ from configuracoes where grupo = \"MYSQL\" AND chave = \"QTDESERV\";")
    << QString();
  if (majorVersion > 7)
    s << QStringLiteral("  select `AUTOINC` into _id from information_schema.`INNODB_TABLESTATS` where NAME = CONCAT(SCHEMA(), \"/\", _tabela);");
  else
    s << QStringLiteral("  select `auto_increment` into _id from information_schema.`TABLES` where TABLE_SCHEMA = SCHEMA() and TABLE_NAME = _tabela;");
  s << QString() << QStringLiteral("  while mod((_id - _idServ), _qtdeServ) <> 0 do") << QStringLiteral("    set _id = _id + 1;")
    << QStringLiteral("  end while;") << QString()
    // The key is taken in one statement of a table that does not roll back: two stations never get
    // the same one, and neither waits for the other's commit. The next key after the last one taken
    // stays in this server's share.
    << QStringLiteral("  if _id is null then") << QStringLiteral("    RETURN NULL;") << QStringLiteral("  end if;")
    << QStringLiteral("  if _idServ is null or _qtdeServ is null or _qtdeServ < 1 then")
    << QStringLiteral("    set _idServ = 0;") << QStringLiteral("    set _qtdeServ = 1;") << QStringLiteral("  end if;");
  // The tables with a sequence of keys take theirs from it, as every insert that leaves the key to
  // them does.
  if (sequencias)
    s << GetIdPorSequencia();
  s << QStringLiteral("  insert into chaves_reservadas (tabela, ultima) values (_tabela, last_insert_id(_id))")
    << QStringLiteral("    on duplicate key update ultima = last_insert_id(greatest(_id, ultima + 1 +")
    << QStringLiteral("      mod(mod(_idServ - ultima - 1, _qtdeServ) + _qtdeServ, _qtdeServ)));")
    << QString() << QStringLiteral("  RETURN last_insert_id();") << QStringLiteral("END");
  return s;
}

std::unique_ptr<TTabela> DefConfiguracoes(const QSqlDatabase &conexao)
{
  auto t = std::make_unique<TTabela>(2);
  t->SetNome(QStringLiteral("configuracoes"));
  t->AddCampo(QStringLiteral("grupo"), tpString, 50, 0, QString(), false, NaoNulo, true, QString());
  t->AddCampo(QStringLiteral("chave"), tpString, 50, 0, QString(), false, NaoNulo, true, QString());
  t->AddCampo(QStringLiteral("valor"), tpString, 500, 0, QString(), false, NaoNulo, false, QString());

  // getId: its version row, dropped when the row holds another version, created when missing.
  auto e = std::make_unique<TExtras>(true);
  e->SetOrdemExecucao(oeDepoisDasFK);
  e->SetCampoRetConsulta(QStringLiteral("qtde"));
  e->SetIgualdade(QStringLiteral("0"));
  e->SQLConsulta() << QStringLiteral("SELECT COUNT(*) AS qtde") << QStringLiteral("FROM `:schema`.`configuracoes`")
                   << QStringLiteral("WHERE grupo = \"MYSQL\" AND chave = \"VERSAO_GETID\"");
  *e->AddSQLExecucao() << QStringLiteral(
      "INSERT INTO `:schema`.`configuracoes` (grupo, chave, valor) VALUES (\"MYSQL\", \"VERSAO_GETID\", \"0\")");
  t->AddExtras(std::move(e));

  e = std::make_unique<TExtras>(true);
  e->SetOrdemExecucao(oeDepoisDasFK);
  e->SetCampoRetConsulta(QStringLiteral("apagar_getid"));
  e->SetIgualdade(QStringLiteral("1"));
  e->SQLConsulta() << QStringLiteral("SELECT") << QStringLiteral("  IF (valor <> \"5\", 1, 0) apagar_getid")
                   << QStringLiteral("FROM `:schema`.`configuracoes`")
                   << QStringLiteral("WHERE grupo = \"MYSQL\" AND chave = \"VERSAO_GETID\"");
  *e->AddSQLExecucao() << QStringLiteral("DROP FUNCTION IF EXISTS `:schema`.`getId`");
  t->AddExtras(std::move(e));

  if (conexao.isValid()) {
    e = std::make_unique<TExtras>(true);
    e->SetOrdemExecucao(oeDepoisDasFK);
    e->SetCampoRetConsulta(QStringLiteral("qtde"));
    e->SetIgualdade(QStringLiteral("0"));
    e->SQLConsulta() << QStringLiteral("SELECT COALESCE(COUNT(*), 0) AS qtde")
                     << QStringLiteral("FROM `information_schema`.`ROUTINES`")
                     << QStringLiteral("WHERE ROUTINE_SCHEMA = ':schema' AND SPECIFIC_NAME = \"getId\"");
    *e->AddSQLExecucao() << TextoGetId(VersaoMaiorServidor(conexao), ServidorComSequencias(conexao));
    *e->AddSQLExecucao() << QStringLiteral(
        "UPDATE `:schema`.`configuracoes` SET valor = \"5\" WHERE grupo = \"MYSQL\" AND chave = \"VERSAO_GETID\"");
    t->AddExtras(std::move(e));
  }

  const QString pasta = PastaPrograma();
  const struct
  {
    const char *grupo, *chave;
    QString valor;
  } padroes[] = {
    {"INFOGERAL", "TelaInicial", QStringLiteral("0")},
    {"INFOGERAL", "MostrarPrecoCusto", QStringLiteral("1")},
    {"INFOGERAL", "TipoDesconto", QStringLiteral("0")},
    {"INFOGERAL", "ModoVenda", QStringLiteral("0")},
    {"INFOGERAL", "IdEstoquePadraoVenda", QStringLiteral("1")},
    {"INFOGERAL", "CodContasCaixaVenda", QStringLiteral("1.01")},
    {"INFOGERAL", "IdPrecoPadraoVenda", QStringLiteral("0")},
    {"INFOGERAL", "CodContaCaixaFrete", QStringLiteral("2.19.04")},
    {"INFOGERAL", "IdCaixa", QStringLiteral("2")},
    {"INFOGERAL", "CodContaCaixaComissaoTerceiros", QStringLiteral("3.05")},
    {"INFOGERAL", "CodContasCaixaRt", QStringLiteral("3.05")},
    {"INFOGERAL", "CodContaCaixaEstorno", QStringLiteral("2.24")},
    {"INFOGERAL", "IdCaixaSuprimentoSangria", QStringLiteral("1")},
    {"INFOGERAL", "CodContasCaixaSuprimento", QStringLiteral("4.06")},
    {"INFOGERAL", "CodContasCaixaSangria", QStringLiteral("4.05")},
    {"INFOGERAL", "CodContasCaixaBatEntrada", QStringLiteral("5.01")},
    {"INFOGERAL", "CodContasCaixaBatSaida", QStringLiteral("5.02")},
    {"INFOGERAL", "TipoBalanca", QString()},
    {"INFOGERAL", "TipoComissao", QStringLiteral("0")},
    {"INFOGERAL", "CodContasCaixaTaxaCartao", QStringLiteral("2.25")},
    {"VENDAS", "ClienteVendaBalcaoPadrao", QStringLiteral("[0] CLIENTE VENDA BALCÃO")},
    {"VENDAS", "HabilitarDadosVeiculo", QStringLiteral("FALSE")},
    {"VENDAS", "GerarEntrega", QStringLiteral("FALSE")},
    {"VENDAS", "GerarCarnePromissoria", QStringLiteral("FALSE")},
    {"VENDAS", "BloquearFinalizacao", QStringLiteral("FALSE")},
    {"SAT", "Sat_EquipamentoSAT", QStringLiteral("1")},
    {"SAT", "Sat_DiretorioXML", pasta},
    // The integrator's exchange folders and the SAT library, in their Linux places.
    {"SAT", "Sat_IntegradorInput", QStringLiteral("/opt/integrador/input/")},
    {"SAT", "Sat_IntegradorOutput", QStringLiteral("/opt/integrador/output/")},
    {"SAT", "Sat_ArqLog", pasta + QStringLiteral("Log/")},
    {"SAT", "Sat_NomeDll", QStringLiteral("/opt/mfe/lib/libmfe.so")},
    {"SAT", "TransmitirVFPePosteriormente", QStringLiteral("FALSE")},
    {"NFe", "EmissorNFe", QStringLiteral("0")},
    {"VRZM", "fim_movimento", QStringLiteral("03:00:00")},
    {"VRZM", "data_movimento", QStringLiteral("01/01/1900")},
    {"VRZM", "seg_delivery", QStringLiteral("1")},
    {"VRZM", "AgruparConferencia", QStringLiteral("1")},
    {"VRZM", "SempreReimprimirItens", QStringLiteral("FALSE")},
    {"VRZM", "QtdeViasCozinha", QStringLiteral("1")},
  };
  for (const auto &p : padroes)
    AddPadrao(*t, QString::fromLatin1(p.grupo), QString::fromLatin1(p.chave), p.valor);
  return t;
}
