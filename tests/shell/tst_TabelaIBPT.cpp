#include "ApoioInicio.h"

#include "foundation/Configuracoes.h"
#include "core/Cp1252.h"
#include "platform/db/Conexao.h"
#include "shell/Inicio.h"
#include "shell/TabelaIBPT.h"
#include "support/ApoioDados.h"
#include "support/ApoioSchema.h"
#include "support/TestDb.h"
#include "support/VzTest.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace inicioteste;

namespace {

const QString kCabecalhoIBPT =
    u"codigo;ex;tipo;descricao;nacionalfederal;importadosfederal;estadual;municipal;vigenciainicio;vigenciafim;chave;versao;fonte"_s;

QString LinhaIBPT(const QString &codigo, int tipo, const QString &descricao, const QString &nac, const QString &imp,
                  const QString &est, const QString &mun)
{
  return codigo + u";;"_s + QString::number(tipo) + u';' + descricao + u';' + nac + u';' + imp + u';' + est + u';' + mun +
         u";01/01/2026;30/06/2026;A1B2C3;26.1.A;IBPT/empresometro.com.br"_s;
}

QByteArray ArquivoIBPT(const QStringList &linhas)
{
  return ParaCp1252((QStringList{kCabecalhoIBPT} + linhas).join(u"\r\n"_s) + u"\r\n"_s);
}

} // namespace

// The IBPT table: the period rule, when the start-up downloads, what it writes and what a failure
// leaves.
class TestTabelaIBPT : public QObject
{
  Q_OBJECT
  vztest::TestDb fDb;
  QSqlDatabase fCon;
  ServidorHttp fServidor;

  void Limpar()
  {
    Executar(fCon, u"DELETE FROM ncm"_s);
    Executar(fCon, u"DELETE FROM configuracoes WHERE grupo IN ('INFOGERAL', 'MYSQL')"_s);
    Executar(fCon, u"DROP TRIGGER IF EXISTS ncm_recusa"_s);
    Executar(fCon, u"COMMIT"_s);
    SetConfig(u"infoGeral"_s, u"IBPTaxURL"_s, fServidor.Endereco(u"tabela.csv"_s), fCon, true);
    fServidor.Status = 200;
    fServidor.Pedidos = 0;
  }
  QString Valor(const QString &sql)
  {
    const QString v = Linhas(fCon, sql);
    fCon.rollback();
    return v;
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    QVERIFY(fServidor.isListening());
    fDb.Apagar();
    SchemaPronto(fDb.Nome());
    fCon = AbrirConexao(fDb.Parametros());
    fServidor.Corpo = ArquivoIBPT({LinhaIBPT(u"01012100"_s, 0, u"Cavalos reprodutores"_s, u"4.20"_s, u"5.55"_s, u"17.00"_s, u"0"_s),
                                   LinhaIBPT(u"0101"_s, 1, u"Serviço de NBS"_s, u"1"_s, u"1"_s, u"1"_s, u"1"_s),
                                   LinhaIBPT(u"1.01"_s, 2, u"Análise de sistemas"_s, u"13.45"_s, u"15.45"_s, u"0"_s, u"2.00"_s)});
  }
  void cleanupTestCase()
  {
    if (fCon.isValid())
      FecharConexao(fCon);
  }

  void periodo_data()
  {
    QTest::addColumn<int>("mes");
    QTest::addColumn<int>("periodo");
    const int esperado[12] = {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2};
    for (int m = 1; m <= 12; ++m)
      QTest::newRow(qPrintable(u"mês %1"_s.arg(m))) << m << esperado[m - 1];
  }
  void periodo()
  {
    QFETCH(int, mes);
    QFETCH(int, periodo);
    QCOMPARE(PeriodoIBPT(mes), periodo);
  }

  void quandoBaixa_data()
  {
    QTest::addColumn<QString>("gravado"); // empty: no setting
    QTest::addColumn<QString>("uf");
    QTest::addColumn<int>("qtdeServ");
    QTest::addColumn<int>("idServ");
    QTest::addColumn<bool>("baixa");
    QTest::newRow("período nunca gravado") << QString() << u"RN"_s << 1 << 1 << true;
    QTest::newRow("período anterior") << u"0"_s << u"RN"_s << 1 << 1 << true;
    QTest::newRow("mesmo período") << u"1"_s << u"RN"_s << 1 << 1 << false;
    QTest::newRow("exterior") << QString() << u"EX"_s << 1 << 1 << false;
    QTest::newRow("sem estado") << QString() << QString() << 1 << 1 << false;
    QTest::newRow("servidor secundário") << QString() << u"RN"_s << 3 << 2 << false;
    QTest::newRow("um servidor, outro id") << QString() << u"RN"_s << 1 << 2 << true;
  }
  void quandoBaixa()
  {
    QFETCH(QString, gravado);
    QFETCH(QString, uf);
    QFETCH(int, qtdeServ);
    QFETCH(int, idServ);
    QFETCH(bool, baixa);
    Limpar();
    if (!gravado.isEmpty())
      SetConfig(u"infoGeral"_s, u"IBPTaxSemestre"_s, gravado, fCon, true);
    SetConfig(u"MYSQL"_s, u"QTDESERV"_s, qtdeServ, fCon, true);
    SetConfig(u"MYSQL"_s, u"IDSERV"_s, idServ, fCon, true);
    const bool secundario = LerServidorSecundario(fCon);
    QCOMPARE(secundario, qtdeServ > 1 && idServ != 1);
    // July: period 1.
    QCOMPARE(AtualizarIBPTNaPartida(fCon, true, QDate(2026, 7, 10), uf, secundario, 5000, {}), baixa);
    QCOMPARE(fServidor.Pedidos, baixa ? 1 : 0);
    QCOMPARE(Valor(u"SELECT COUNT(*) FROM ncm"_s), baixa ? u"2"_s : u"0"_s);
    QCOMPARE(Valor(u"SELECT valor FROM configuracoes WHERE grupo='INFOGERAL' AND chave='IBPTAXSEMESTRE'"_s),
             baixa ? u"1"_s : gravado);
    // Offline: nothing, whatever else holds.
    Limpar();
    QVERIFY(!AtualizarIBPTNaPartida(fCon, false, QDate(2026, 7, 10), u"RN"_s, false, 5000, {}));
    QCOMPARE(fServidor.Pedidos, 0);
  }

  // NBS rows skipped, rates and descriptions as the file has them, a row already there updated.
  void conteudoGravado()
  {
    Limpar();
    Executar(fCon, u"INSERT INTO ncm (codNcm, descricao, pNacional) VALUES ('01012100', 'antiga', 99)"_s);
    Executar(fCon, u"COMMIT"_s);
    const QString longa = QString(u'x').repeated(100) + u'y';
    fServidor.Corpo = ArquivoIBPT({LinhaIBPT(u"01012100"_s, 0, u"Cavalos reprodutores, de raça pura"_s, u"4.20"_s,
                                             u"5.55"_s, u"17.00"_s, u"0"_s),
                                   LinhaIBPT(u"0101"_s, 1, u"Serviço de NBS"_s, u"1"_s, u"1"_s, u"1"_s, u"1"_s),
                                   LinhaIBPT(u"22030000"_s, 0, longa, u"11.00"_s, u"12.00"_s, u"18.00"_s, u""_s),
                                   LinhaIBPT(u"1.01"_s, 2, u"Análise de sistemas"_s, u"13.45"_s, u"15.45"_s, u"0"_s, u"2.00"_s)});
    QVERIFY(AtualizarIBPT(fCon, u"RN"_s, 2, 5000, {}));
    QCOMPARE(fServidor.UltimoCaminho, QByteArray("/tabela.csv"));
    QCOMPARE(Valor(u"SELECT codNcm, descricao, pInternacional, pNacional, pEstadual, pMunicipal FROM ncm ORDER BY codNcm"_s),
             u"01012100:Cavalos reprodutores, de raça pura:5.55:4.2:17:0|"
             "1.01:Análise de sistemas:15.45:13.45:0:2|"
             "22030000:"_s + QString(u'x').repeated(100) + u":12:11:18:0"_s);
    QCOMPARE(Valor(u"SELECT COUNT(*) FROM ncm WHERE codNcm = '0101'"_s), u"0"_s);
  }

  void leituraDoArquivo()
  {
    const QList<TRegistroIBPT> r = LerTabelaIBPT(ArquivoIBPT({LinhaIBPT(u"1.01"_s, 2, u"Análise"_s, u"13.45"_s, u"15,45"_s, u""_s, u"2"_s)}));
    QCOMPARE(r.size(), 1);
    QCOMPARE(r[0].Tabela, TTabelaIBPT::tabLST);
    QCOMPARE(r[0].Descricao, u"Análise"_s);
    QCOMPARE(r[0].NacionalFederal.ToFixed(4), u"13.4500"_s);
    QCOMPARE(r[0].ImportadosFederal.ToFixed(4), u"15.4500"_s);
    QCOMPARE(r[0].Estadual.ToFixed(4), u"0.0000"_s);
    QVERIFY_THROWS_EXCEPTION(EConvertError, LerTabelaIBPT(ArquivoIBPT({u"1.01;;9;x;1;1;1;1;a;b;c;d;e"_s})));
    QVERIFY_THROWS_EXCEPTION(EConvertError, LerTabelaIBPT(ArquivoIBPT({u"1.01;;0;x;um;1;1;1;a;b;c;d;e"_s})));
    QVERIFY_THROWS_EXCEPTION(EConvertError, LerTabelaIBPT(ArquivoIBPT({})));
  }

  // An unreachable server, an error answer or a broken file write nothing and keep the period.
  void falhaDoDownload_data()
  {
    QTest::addColumn<QString>("caso");
    QTest::newRow("servidor fora do ar") << u"fora"_s;
    QTest::newRow("resposta 404") << u"404"_s;
    QTest::newRow("arquivo quebrado") << u"quebrado"_s;
  }
  void falhaDoDownload()
  {
    QFETCH(QString, caso);
    Limpar();
    SetConfig(u"infoGeral"_s, u"IBPTaxSemestre"_s, 0, fCon, true);
    const QByteArray corpo = fServidor.Corpo;
    if (caso == u"fora"_s) {
      QTcpServer fechado;
      QVERIFY(fechado.listen(QHostAddress::LocalHost, 0));
      const quint16 porta = fechado.serverPort();
      fechado.close();
      SetConfig(u"infoGeral"_s, u"IBPTaxURL"_s, u"http://127.0.0.1:%1/tabela.csv"_s.arg(porta), fCon, true);
    } else if (caso == u"404"_s) {
      fServidor.Status = 404;
    } else {
      fServidor.Corpo = ArquivoIBPT({u"sem colunas"_s});
    }
    QVERIFY(!AtualizarIBPTNaPartida(fCon, true, QDate(2026, 12, 1), u"RN"_s, false, 5000, {}));
    fServidor.Corpo = corpo;
    QCOMPARE(Valor(u"SELECT COUNT(*) FROM ncm"_s), u"0"_s);
    QCOMPARE(Valor(u"SELECT valor FROM configuracoes WHERE grupo='INFOGERAL' AND chave='IBPTAXSEMESTRE'"_s), u"0"_s);
  }

  // A write that fails half way keeps the rows written before it; the period is not stored.
  void falhaNaGravacao()
  {
    Limpar();
    SetConfig(u"infoGeral"_s, u"IBPTaxSemestre"_s, 0, fCon, true);
    Executar(fCon, u"CREATE TRIGGER ncm_recusa BEFORE INSERT ON ncm FOR EACH ROW "
                   "IF NEW.codNcm = '99999999' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'recusado'; END IF"_s);
    QStringList linhas;
    for (int i = 0; i < 700; ++i)
      linhas << LinhaIBPT(i == 600 ? u"99999999"_s : QString::number(10000000 + i), 0, u"Item"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s);
    const QByteArray corpo = fServidor.Corpo;
    fServidor.Corpo = ArquivoIBPT(linhas);
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, AtualizarIBPTNaPartida(fCon, true, QDate(2026, 12, 1), u"RN"_s, false, 5000, {}));
    fServidor.Corpo = corpo;
    Executar(fCon, u"DROP TRIGGER ncm_recusa"_s);
    QCOMPARE(Valor(u"SELECT COUNT(*) FROM ncm"_s), u"500"_s);
    QCOMPARE(Valor(u"SELECT valor FROM configuracoes WHERE grupo='INFOGERAL' AND chave='IBPTAXSEMESTRE'"_s), u"0"_s);
  }
};
VZ_TEST(TestTabelaIBPT)

#include "tst_TabelaIBPT.moc"
