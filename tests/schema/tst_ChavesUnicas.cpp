// Records that exist once per database (an operator's login, the delivery record) against two
// stations saving them at the same moment, and the upgrade of a database that already repeats them.
#include "foundation/ErrosServidor.h"
#include "core/LogErro.h"
#include "platform/db/Conexao.h"
#include "support/ApoioDados.h"
#include "support/ApoioEstacoes.h"
#include "support/ApoioSchema.h"
#include "support/DialogosRoteiro.h"
#include "support/TestDb.h"
#include "support/VzTest.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QString Indice(QSqlDatabase &c, const QString &tabela, const QString &nome)
{
  return Linhas(c, u"SELECT COUNT(*) FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = DATABASE() "
                   "AND TABLE_NAME = '%1' AND INDEX_NAME = '%2' AND NON_UNIQUE = 0"_s.arg(tabela, nome));
}

QString Versao(QSqlDatabase &c, const QString &tabela)
{
  return Linhas(c, u"SELECT valor FROM configuracoes WHERE grupo = 'MYSQL' AND chave = 'VERSAO_BD_%1'"_s.arg(tabela));
}

} // namespace

class TstChavesUnicas : public QObject
{
  Q_OBJECT
  QTemporaryDir fHome;
  vztest::TestDb fDb;
  QSqlDatabase fCon;

  void Limpar()
  {
    fCon.rollback();
    QVERIFY(Executar(fCon, u"DELETE FROM acesso_operadores WHERE login IN ('caixa', 'dup')"_s));
    QVERIFY(Executar(fCon, u"DELETE FROM qmc WHERE idQmc >= 900"_s));
    QVERIFY(fCon.commit());
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    qputenv("VZ_HOME", fHome.path().toUtf8());
    DialogosRoteiro::Instalar();
    fDb.Criar();
    SchemaPronto(fDb.Nome());
    fCon = AbrirConexao(fDb.Parametros());
  }
  void cleanupTestCase()
  {
    DialogosRoteiro::Desinstalar();
    if (fCon.isValid())
      FecharConexao(fCon);
    if (vztest::TestDb::Disponivel())
      fDb.Apagar();
  }
  void init() { Limpar(); }

  void segundaEstacaoEsperaERecebeAviso_data()
  {
    QTest::addColumn<QString>("primeira");
    QTest::addColumn<QString>("segunda");
    QTest::addColumn<QString>("contagem");
    QTest::addColumn<QString>("aviso");
    QTest::newRow("mesmo login")
        << u"INSERT INTO acesso_operadores (nomeExibicao, login, tipo) VALUES ('Caixa 1', 'caixa', 'U')"_s
        << u"INSERT INTO acesso_operadores (nomeExibicao, login, tipo) VALUES ('Caixa 2', 'caixa', 'U')"_s
        << u"SELECT COUNT(*) FROM acesso_operadores WHERE login = 'caixa'"_s
        << u"Já existe um usuário com esse login."_s;
    QTest::newRow("segundo cadastro de delivery")
        << u"INSERT INTO qmc (idQmc, tipo, codMesaConta) VALUES (901, 3, '901')"_s
        << u"INSERT INTO qmc (idQmc, tipo, codMesaConta) VALUES (902, 3, '902')"_s
        << u"SELECT COUNT(*) FROM qmc WHERE tipo = 3"_s << u"Só é permitido um cadastro de delivery."_s;
  }
  // The second station's save waits on the first one's row, and is refused once that commits.
  void segundaEstacaoEsperaERecebeAviso()
  {
    QFETCH(QString, primeira);
    QFETCH(QString, segunda);
    QFETCH(QString, contagem);
    QFETCH(QString, aviso);
    QVERIFY(Executar(fCon, u"DELETE FROM qmc WHERE tipo = 3"_s));
    QVERIFY(fCon.commit());
    QVERIFY(Executar(fCon, primeira));

    vztest::TSegundaEstacao outra(fDb.Parametros(), {segunda});
    const bool esperando = outra.Esperar(fCon);
    QVERIFY(fCon.commit());
    const QString erro = outra.Terminar();
    QVERIFY2(esperando, "a segunda estação não esperou pela primeira");
    QVERIFY2(erro.contains(u"Duplicate entry"_s), qPrintable(erro));
    QCOMPARE(TraduzirErroServidor(erro, fCon), aviso);
    QCOMPARE(Linhas(fCon, contagem), u"1"_s);
    fCon.rollback();
  }

  // Rows that already repeat do not stop the upgrade: it names them, writes them to the error log,
  // goes on without the key, and makes it on the first upgrade after they were mended.
  void atualizacaoComRepetidos()
  {
    QVERIFY(Executar(fCon, u"ALTER TABLE acesso_operadores DROP INDEX IDX_AcessoOperadores1"_s));
    QVERIFY(Executar(fCon, u"ALTER TABLE qmc DROP INDEX IDX_Qmc4"_s));
    QVERIFY(Executar(fCon, u"DELETE FROM qmc WHERE tipo = 3"_s));
    QVERIFY(Executar(fCon, u"INSERT INTO acesso_operadores (idOperador, nomeExibicao, login, tipo) VALUES "
                           "(901, 'A', 'dup', 'U'), (902, 'B', 'dup', 'U')"_s));
    QVERIFY(Executar(fCon, u"INSERT INTO qmc (idQmc, tipo, codMesaConta) VALUES (901, 3, '901'), (902, 3, '902')"_s));
    QVERIFY(Executar(fCon, u"UPDATE configuracoes SET valor = '1' WHERE grupo = 'MYSQL' AND chave = 'VERSAO_BD_ACESSO_OPERADORES'"_s));
    QVERIFY(Executar(fCon, u"UPDATE configuracoes SET valor = '3' WHERE grupo = 'MYSQL' AND chave = 'VERSAO_BD_QMC'"_s));
    QVERIFY(fCon.commit());

    {
      DialogosRoteiro::Guarda op;
      ConstruirSchema(fDb.Nome(), false);
      const QString avisos = op->Textos({u"Mensagem"_s}).join(u'\n');
      QVERIFY2(avisos.contains(u"acesso_operadores"_s) && avisos.contains(u"\"dup\" (idOperador 901, 902)"_s),
               qPrintable(avisos));
      QVERIFY2(avisos.contains(u"qmc"_s) && avisos.contains(u"(idQmc 901, 902)"_s), qPrintable(avisos));
      QDir log(PastaLog());
      QString lido;
      for (const QString &arquivo : log.entryList({u"Erros*"_s}, QDir::Files)) {
        QFile f(log.filePath(arquivo));
        if (f.open(QIODevice::ReadOnly))
          lido += QString::fromUtf8(f.readAll());
      }
      QVERIFY2(lido.contains(u"\"dup\" (idOperador 901, 902)"_s), qPrintable(lido));
    }
    fCon.rollback();
    QCOMPARE(Indice(fCon, u"acesso_operadores"_s, u"IDX_AcessoOperadores1"_s), u"0"_s);
    QCOMPARE(Indice(fCon, u"qmc"_s, u"IDX_Qmc4"_s), u"0"_s);
    QCOMPARE(Linhas(fCon, u"SELECT COUNT(*) FROM acesso_operadores WHERE login = 'dup'"_s), u"2"_s);
    QCOMPARE(Versao(fCon, u"ACESSO_OPERADORES"_s), u"0"_s);

    QVERIFY(Executar(fCon, u"DELETE FROM acesso_operadores WHERE idOperador = 902"_s));
    QVERIFY(Executar(fCon, u"UPDATE qmc SET tipo = 0 WHERE idQmc = 902"_s));
    QVERIFY(fCon.commit());
    {
      DialogosRoteiro::Guarda op;
      ConstruirSchema(fDb.Nome(), false);
      QCOMPARE(op->Textos({u"Mensagem"_s}).join(u'\n'), QString());
    }
    fCon.rollback();
    QCOMPARE(Indice(fCon, u"acesso_operadores"_s, u"IDX_AcessoOperadores1"_s), u"1"_s);
    QCOMPARE(Indice(fCon, u"qmc"_s, u"IDX_Qmc4"_s), u"1"_s);
    QCOMPARE(Versao(fCon, u"ACESSO_OPERADORES"_s), u"2"_s);
    QCOMPARE(Versao(fCon, u"QMC"_s), u"4"_s);
  }

  // A database built before the movement list's lookups gets their indexes on the next upgrade.
  void indicesDaMovimentacaoNaAtualizacao()
  {
    const QStringList indices{u"IDX_MovimentacaoEmissao"_s, u"IDX_MovimentacaoChaveNFe"_s, u"IDX_MovimentacaoPessoaNumNF"_s};
    for (const QString &i : indices)
      QVERIFY(Executar(fCon, u"ALTER TABLE movimentacao DROP INDEX "_s + i));
    QVERIFY(Executar(fCon, u"UPDATE configuracoes SET valor = '20' WHERE grupo = 'MYSQL' AND chave = 'VERSAO_BD_MOVIMENTACAO'"_s));
    QVERIFY(fCon.commit());
    {
      DialogosRoteiro::Guarda op;
      ConstruirSchema(fDb.Nome(), false);
    }
    fCon.rollback();
    for (const QString &i : indices)
      QCOMPARE(Linhas(fCon, u"SELECT COUNT(DISTINCT INDEX_NAME) FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = "
                            "DATABASE() AND TABLE_NAME = 'movimentacao' AND INDEX_NAME = '"_s + i + u"'"_s),
               u"1"_s);
    QCOMPARE(Versao(fCon, u"MOVIMENTACAO"_s), u"25"_s);
  }
  // A database whose report key is still one byte gets the wider key on the next upgrade, rows kept.
  void chaveDosRelatoriosAlargadaNaAtualizacao()
  {
    QVERIFY(Executar(fCon, u"DELETE FROM cd_relatorios"_s));
    QVERIFY(Executar(fCon, u"ALTER TABLE cd_relatorios MODIFY `idRelatorios` TINYINT UNSIGNED NOT NULL AUTO_INCREMENT"_s));
    QVERIFY(Executar(fCon, u"INSERT INTO cd_relatorios (idRelatorios, cubo, nome) VALUES (250, 'c', 'ANTIGO')"_s));
    QVERIFY(Executar(fCon, u"UPDATE configuracoes SET valor = '3' WHERE grupo = 'MYSQL' AND chave = 'VERSAO_BD_CD_RELATORIOS'"_s));
    QVERIFY(fCon.commit());
    {
      DialogosRoteiro::Guarda op;
      ConstruirSchema(fDb.Nome(), false);
    }
    fCon.rollback();
    QCOMPARE(Linhas(fCon, u"SELECT DATA_TYPE FROM information_schema.`COLUMNS` WHERE TABLE_SCHEMA = DATABASE() "
                          "AND TABLE_NAME = 'cd_relatorios' AND COLUMN_NAME = 'idRelatorios'"_s),
             u"int"_s);
    QCOMPARE(Linhas(fCon, u"SELECT CONCAT(idRelatorios, ' ', nome) FROM cd_relatorios"_s), u"250 ANTIGO"_s);
    for (int i = 0; i < 50; ++i)
      QVERIFY(Executar(fCon, u"INSERT INTO cd_relatorios (cubo, nome) VALUES ('c', 'NOVO')"_s));
    QCOMPARE(Linhas(fCon, u"SELECT MAX(idRelatorios) FROM cd_relatorios"_s), u"300"_s);
    QVERIFY(Executar(fCon, u"DELETE FROM cd_relatorios"_s));
    QVERIFY(fCon.commit());
    QCOMPARE(Versao(fCon, u"CD_RELATORIOS"_s), u"4"_s);
  }
};
VZ_TEST(TstChavesUnicas)

#include "tst_ChavesUnicas.moc"
