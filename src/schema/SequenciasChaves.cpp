#include "schema/SequenciasChaves.h"

#include "schema/DB.h"
#include "schema/Gatilhos.h"
#include "schema/tables/UDefConfiguracoes.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

const QString kPrefixo = u"chave_"_s;

// A key left to the table is NULL or 0. The trigger runs under the server mode it was made with,
// not the writer's, so a 0 is always taken for a key left to the table: no writer keeps a row of
// these tables under key 0, and a restore loads the rows before the dump makes the triggers. The
// table's counter is read as getId reads it: a key written by hand past the sequence is never
// handed again.
QStringList CorpoGatilho(const QString &tabela, const QString &campo)
{
  const QString novo = u"NEW.`"_s + campo + u'`';
  return {
    u"  DECLARE _contador BIGINT;"_s,
    u"  IF COALESCE("_s + novo + u", 0) = 0 THEN"_s,
    u"    SET _contador = (SELECT `AUTO_INCREMENT` FROM information_schema.`TABLES`"_s,
    u"      WHERE TABLE_SCHEMA = SCHEMA() AND TABLE_NAME = '"_s + tabela + u"');"_s,
    u"    REPEAT"_s,
    u"      SET "_s + novo + u" = NEXTVAL(`"_s + SequenciaDaTabela(tabela) + u"`);"_s,
    u"    UNTIL "_s + novo + u" >= COALESCE(_contador, 0) END REPEAT;"_s,
    u"  END IF;"_s,
  };
}

std::unique_ptr<TExtras> ExtraSequencia(const QString &tabela, const QString &campo)
{
  const QString sequencia = u"`:schema`.`"_s + SequenciaDaTabela(tabela) + u'`';
  auto e = std::make_unique<TExtras>(true);
  e->SetNome(u"SEQUENCIA DE CHAVES DA TABELA "_s + tabela.toUpper());
  e->SetOrdemExecucao(oeDepoisDasTabelas);
  e->SetCampoRetConsulta(u"qtde"_s);
  e->SetIgualdade(u"0"_s);
  e->SQLConsulta() << u"SELECT COUNT(*) AS qtde FROM information_schema.`TABLES`"_s
                   << u"WHERE TABLE_SCHEMA = ':schema' AND TABLE_NAME = '"_s + SequenciaDaTabela(tabela) + u'\'';
  *e->AddSQLExecucao() << u"CREATE SEQUENCE IF NOT EXISTS "_s + sequencia;
  // SETVAL takes only a number written in the statement, and a statement prepared from an
  // expression reads no table itself; SETVAL never moves a sequence back.
  *e->AddSQLExecucao() << u"SET @vz_chave_maior = GREATEST(COALESCE((SELECT MAX(`"_s + campo + u"`) FROM `:schema`.`"_s +
                              tabela + u"`), 0), COALESCE((SELECT `ultima` FROM `:schema`.`chaves_reservadas` "_s +
                              u"WHERE `tabela` = '"_s + tabela + u"'), 0))"_s;
  *e->AddSQLExecucao() << u"EXECUTE IMMEDIATE IF(@vz_chave_maior > 0, CONCAT('SELECT SETVAL("_s + sequencia +
                              u", ', @vz_chave_maior, ')'), 'SELECT 0')"_s;
  return e;
}

} // namespace

const QList<QPair<QString, QString>> &TabelasComSequencia()
{
  // The tables written by sales and movements with keys drawn ahead, and by screens, terminals and
  // imports beside them.
  static const QList<QPair<QString, QString>> tabelas{
    {u"contas"_s, u"idConta"_s},
    {u"comissoes"_s, u"idComissao"_s},
    {u"livro_caixa"_s, u"idLivroCaixa"_s},
    {u"vendas"_s, u"idVenda"_s},
    {u"itens_vendas"_s, u"idVendaItem"_s},
    {u"movimentacao"_s, u"idMovimentacao"_s},
    {u"itens"_s, u"idMovimentacaoItem"_s},
    {u"servicos_itens"_s, u"idServicoItem"_s},
  };
  return tabelas;
}

QString SequenciaDaTabela(const QString &tabela) { return kPrefixo + tabela; }

bool EhSequenciaDeChave(const QString &nome)
{
  for (const auto &[tabela, campo] : TabelasComSequencia())
    if (nome.compare(SequenciaDaTabela(tabela), Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

bool ServidorComSequencias(const QSqlDatabase &conexao)
{
  const QString versao = VersaoServidor(conexao);
  if (!versao.contains(u"MariaDB"_s, Qt::CaseInsensitive))
    return false;
  static const QRegularExpression kNumeros(QStringLiteral("^(\\d+)\\.(\\d+)"));
  const auto m = kNumeros.match(versao);
  const int maior = m.captured(1).toInt();
  return maior > 10 || (maior == 10 && m.captured(2).toInt() >= 3);
}

QStringList GetIdPorSequencia()
{
  QStringList s;
  for (const auto &[tabela, campo] : TabelasComSequencia())
    s << u"  if _tabela = '"_s + tabela + u"' then"_s << u"    repeat"_s
      << u"      set _chave = nextval(`"_s + SequenciaDaTabela(tabela) + u"`);"_s
      << u"    until _chave >= _id and mod(_chave - _idServ, _qtdeServ) = 0 end repeat;"_s << u"    RETURN _chave;"_s
      << u"  end if;"_s;
  return s;
}

void AdicionarSequenciasChaves(TDB &db)
{
  for (const auto &[tabela, campo] : TabelasComSequencia()) {
    TTabela *t = db.Tabela(tabela);
    if (!t)
      continue;
    t->AddExtras(ExtraSequencia(tabela, campo));
    t->AddExtras(ExtraCriarGatilho(tabela, tabela + u"_chave_tr"_s, u"BEFORE INSERT"_s, CorpoGatilho(tabela, campo), true));
  }
}
