#include "arquitetura/VerificacaoTecnicas.h"
#include "support/VzTest.h"

#include <QDebug>
#include <QFileInfo>
#include <QTest>

using namespace Qt::StringLiterals;
using tecnicas::TRegra;

namespace tecnicas::teste {

QString Raiz(const QString &pasta) { return qEnvironmentVariable("VZ_SOURCE_DIR") + u'/' + pasta; }

// Findings of src/ that are not faults, each with its reason.
const QList<tecnicas::TExcecao> &Justificadas()
{
  static const QList<tecnicas::TExcecao> lista{
      {u"data/Blo.cpp"_s, TRegra::LiteralFora, u"LiteralSQL::"_s,
       u"the generic business object renders its condition lines and its INSERT, UPDATE and DELETE as escaped literals, as its own definition says"_s},
      {u"data/Campos.cpp"_s, TRegra::LiteralFora, u"LiteralSQL::"_s,
       u"GetValueToSQL: the data objects' fields render themselves as escaped literals"_s},
      {u"core/Datas.cpp"_s, TRegra::LiteralFora, u"QuotedStr("_s,
       u"the date-to-SQL helpers are renderers of the program's own dates"_s},
      {u"schema/"_s, TRegra::SqlColado, QString(),
       u"the schema engine's statements: DDL and catalogue lookups built from the program's own table, column and version names"_s},
      {u"schema/Mysql.cpp"_s, TRegra::RelogioServidor, u"DEFAULT CURRENT_TIMESTAMP"_s,
       u"the table builder's column default: the server stamps the row itself"_s},
      {u"schema/"_s, TRegra::LiteralFora, u"QuotedStr("_s,
       u"the table builder writes column defaults, comments and version keys of the program's own definitions into DDL"_s},
      {u"payments/cash/RelatorioCaixa.cpp"_s, TRegra::SqlColado, u"p.idPessoa = "_s,
       u"Vendedor() picks one of two column names, never a value"_s},
      {u"payments/cash/RelatorioCaixa.cpp"_s, TRegra::SqlColado, u"c2.idOrigem = "_s,
       u"origem is the caller's column (m.idMovimentacao, s.idServico), never a value"_s},
      {u"qmc/FechamentoDeliverys.cpp"_s, TRegra::InteiroColado, u"idEntregador ="_s,
       u"the text of the list's in-memory filter as the screen shows it; never sent to the server"_s},
      {u"platform/db/DataSet.cpp"_s, TRegra::Double, u"AsFloat()"_s,
       u"the field's floating-point accessor, for quantities and rates; amounts are read with AsCurrency"_s},
      {u"foundation/ConsultaSQL.cpp"_s, TRegra::SqlColado, u"SELECT %1"_s,
       u"the row numbers of the key block's fixed list, the program's own constants"_s},
      {u"platform/db/Conexao.cpp"_s, TRegra::SqlColado, u"sql_mode"_s,
       u"the session's mode is the program's own constant text, and SET takes no bound value"_s},
      {u"data/Dto.cpp"_s, TRegra::Double, u"aValor.toDouble()"_s,
       u"a JSON number is a double by its format: it becomes an amount once, rounded at four places"_s},
      {u"core/Json.cpp"_s, TRegra::Double, u"valor.toDouble()"_s,
       u"a JSON number is a double by its format: it becomes an amount once, rounded at four places"_s},
      {u"core/Texto.h"_s, TRegra::LiteralFora, u"QuotedStr("_s, u"the declaration of the apostrophe-doubling renderer"_s},
      {u"core/Texto.cpp"_s, TRegra::LiteralFora, u"QuotedStr("_s, u"the definition of the apostrophe-doubling renderer"_s},
      {u"platform/db/EventosConexao.cpp"_s, TRegra::TransacaoDireta, u"conexao."_s,
       u"Confirmar: the one commit of the main connection, which the guard calls"_s},
      {u"schema/"_s, TRegra::InteiroColado, QString(),
       u"the schema engine's statements: table versions, the program's own numbers, in its version probes"_s},
      {u"schema/"_s, TRegra::ListaColada, QString(),
       u"the schema engine's statements: lists of the program's own setting keys"_s},
      {u"shell/ConfigLivres.cpp"_s, TRegra::ListaColada, u"idgrupoProduto"_s,
       u"the auxiliary list's statement takes no bound values; the ids are integers parsed from the field and written again"_s},
      {u"reports/screens/UrptDezMaisProdutosVendidos.cpp"_s, TRegra::ListaColada, u"idProduto IN ("_s,
       u"the search dialog's statement takes no bound values; the ids are integers the report read from its own rows"_s},
      {u"schema/Mysql.cpp"_s, TRegra::GuardaVazia, u"TTransacao transacao(FConnector);"_s,
       u"the build's connection as it closes: its DDL commits by itself and the log rows of its DDL steps are kept with the next step or here; its extras and the version reset run in units of their own"_s},
      {u"foundation/screens/"_s, TRegra::GuardaVazia, u"TTransacao transacao(FDQMestre->Connection());"_s,
       u"the register screens' event ends: a post or delete writes and commits in the dataset's own unit, which what runs before it joins; this ends what the event left after it, as every handler does"_s},
      {u"fiscal/nfse/screens/"_s, TRegra::GuardaVazia, u"TTransacao transacao(FD"_s,
       u"after the service screen's post, which writes and commits in the dataset's own unit: this ends what the event left after it"_s},
      {u"movements/screens/"_s, TRegra::GuardaVazia, u"TTransacao transacao(fItens->Connection());"_s,
       u"after the item's post, which writes and commits in the dataset's own unit: this ends what the event left after it"_s},
      {u"platform/nfe/AutorizadorLocal.cpp"_s, TRegra::RelogioQt, u"currentMSecsSinceEpoch()"_s,
       u"the stand-in's first protocol number differs from run to run; no document's time comes from it"_s},
      {u"platform/nfe/AutorizadorLocal.cpp"_s, TRegra::RelogioQt, u"currentSecsSinceEpoch()"_s,
       u"the serial number of the stand-in's own certificate; no document's time comes from it"_s},
      {u"operations/screens/UlstMovimentacaoNFe.cpp"_s, TRegra::GuardaVazia, u"TTransacao transacao(con);"_s,
       u"the end of the invoice handler, also when it leaves early: it ends what the emission's steps left, as every handler does; a unit held over the authority's reply and the dialogs would hold its locks that long"_s},
  };
  return lista;
}

// The findings of a fixture folder as "file:line rule", in file and line order.
QStringList Vistos(const QString &pasta)
{
  QStringList vistos;
  for (const auto &a : tecnicas::Verificar(Raiz(pasta)))
    vistos << a.Arquivo + u':' + QString::number(a.Linha) + u' ' + tecnicas::NomeRegra(a.Regra);
  return vistos;
}

QString Relatorio(const QList<tecnicas::TAchado> &achados)
{
  QString r;
  for (const auto &a : achados)
    r += u"\n  src/"_s + a.Arquivo + u':' + QString::number(a.Linha) + u": "_s + tecnicas::NomeRegra(a.Regra) +
         u": "_s + a.Texto;
  return r;
}

} // namespace tecnicas::teste

class TestTecnicas : public QObject
{
  Q_OBJECT
private slots:
  // Each planted fault is found at its line, and nothing else of the fixture is.
  void achaCadaFaltaPlantada()
  {
    const QStringList vistos = tecnicas::teste::Vistos(u"tests/fixtures/tecnicas"_s);
    const QStringList esperados{
        u"vendas/Consulta.cpp:7 "_s + tecnicas::NomeRegra(TRegra::SqlColado),
        u"vendas/Consulta.cpp:23 "_s + tecnicas::NomeRegra(TRegra::SqlColado),
        u"vendas/Consulta.cpp:23 "_s + tecnicas::NomeRegra(TRegra::LiteralFora),
        u"vendas/Consulta.cpp:28 "_s + tecnicas::NomeRegra(TRegra::Double),
        u"vendas/Consulta.cpp:38 "_s + tecnicas::NomeRegra(TRegra::TransacaoDireta),
        u"vendas/Consulta.cpp:42 "_s + tecnicas::NomeRegra(TRegra::SqlColado),
        u"vendas/Consulta.cpp:44 "_s + tecnicas::NomeRegra(TRegra::RelogioServidor),
        u"vendas/Consulta.cpp:46 "_s + tecnicas::NomeRegra(TRegra::SqlColado),
    };
    QCOMPARE(vistos, esperados);
  }

  // Integers and lists pasted into SQL and amounts rounded through a double are each found at
  // their line, by their own name; their bound and exact forms are not.
  void achaValoresColadosEArredondados()
  {
    const QStringList vistos = tecnicas::teste::Vistos(u"tests/fixtures/tecnicas_valores"_s);
    const QString inteiro = u"inteiro colado no texto SQL"_s;
    const QString lista = u"lista colada no texto SQL"_s;
    const QString arredondado = u"valor arredondado por double"_s;
    const QStringList esperados{
        u"estoque/Precos.cpp:6 "_s + inteiro,     u"estoque/Precos.cpp:14 "_s + inteiro,
        u"estoque/Precos.cpp:15 "_s + inteiro,    u"estoque/Precos.cpp:23 "_s + lista,
        u"estoque/Precos.cpp:24 "_s + lista,      u"estoque/Precos.cpp:33 "_s + arredondado,
    };
    QCOMPARE(vistos, esperados);
  }

  // An amount rounded or formatted by a rule of its own and Qt's clock read outside the house clock
  // are each found at their line, by their own name; the exact rounding, the formatter that only
  // formats, the shortest form and the house clock are not.
  void achaArredondamentoProprioERelogioQt()
  {
    const QStringList vistos = tecnicas::teste::Vistos(u"tests/fixtures/tecnicas_regras"_s);
    QCOMPARE(vistos, (QStringList{u"impressao/TextoImposto.cpp:4 "_s + tecnicas::NomeRegra(TRegra::ArredondamentoProprio),
                                  u"vendas/Rateio.cpp:4 "_s + tecnicas::NomeRegra(TRegra::ArredondamentoProprio),
                                  u"vendas/Rateio.cpp:9 "_s + tecnicas::NomeRegra(TRegra::RelogioQt)}));
  }

  // A unit of work ended by hand (the commit routine or the undo on a connection) is named at its
  // line outside the guard's module; the guard, the guard's module and the screens' own Confirmar
  // routines are not.
  void achaUnidadeEncerradaAMao()
  {
    const QStringList vistos = tecnicas::teste::Vistos(u"tests/fixtures/unidades"_s);
    const QString regra = tecnicas::NomeRegra(TRegra::TransacaoDireta);
    QCOMPARE(vistos, (QStringList{u"caixa/Lancamentos.cpp:8 "_s + regra, u"caixa/Lancamentos.cpp:15 "_s + regra,
                                  u"caixa/Lancamentos.cpp:17 "_s + regra, u"caixa/Lancamentos.cpp:39 "_s + regra}));
  }

  // A guard whose next statement is its own commit is named at the line it opens, also with a
  // comment between; a guard with the writes inside it is not.
  void achaGuardaSemTrabalho()
  {
    const QStringList vistos = tecnicas::teste::Vistos(u"tests/fixtures/unidades_vazias"_s);
    const QString regra = tecnicas::NomeRegra(TRegra::GuardaVazia);
    QCOMPARE(vistos, (QStringList{u"cadastros/Ficha.cpp:6 "_s + regra, u"cadastros/Ficha.cpp:13 "_s + regra}));
  }

  // An exception covers only its own file and rule.
  void excecaoCobreSoOSeu()
  {
    const auto achados = tecnicas::Verificar(tecnicas::teste::Raiz(u"tests/fixtures/tecnicas"_s));
    const auto resto = tecnicas::SemExcecao(
        achados, {{u"vendas/Consulta.cpp"_s, TRegra::Double, u"toDouble"_s, u"teste"_s},
                  {u"outro/Arquivo.cpp"_s, TRegra::TransacaoDireta, QString(), u"teste"_s}});
    QCOMPARE(resto.size(), achados.size() - 1);
    for (const auto &a : resto)
      QVERIFY(a.Regra != TRegra::Double);
  }

  void fontesSeguemUmaFormaPorTecnica()
  {
    const QString raiz = tecnicas::teste::Raiz(u"src"_s);
    QVERIFY2(QFileInfo(raiz + u"/data/Blo.cpp"_s).exists(), qPrintable(raiz + u": VZ_SOURCE_DIR?"_s));
    for (const auto &e : tecnicas::teste::Justificadas())
      QVERIFY2(!e.Motivo.isEmpty(), qPrintable(e.Arquivo + u": an exception needs its reason"_s));
    const auto achados = tecnicas::Verificar(raiz);
    // A justified exception that no longer matches anything is stale and goes.
    for (const auto &e : tecnicas::teste::Justificadas())
      QVERIFY2(tecnicas::SemExcecao(achados, {e}).size() < achados.size(), qPrintable(e.Arquivo + u": "_s + e.Trecho));
    const auto resto = tecnicas::SemExcecao(achados, tecnicas::teste::Justificadas());
    // The test log cuts a long failure message: each finding gets its own line.
    if (!resto.isEmpty())
      qWarning().noquote() << tecnicas::teste::Relatorio(resto);
    QVERIFY2(resto.isEmpty(), qPrintable(QString::number(resto.size()) + u" achados; a lista está acima."_s));
  }
};

VZ_TEST(TestTecnicas)
#include "tst_Tecnicas.moc"
