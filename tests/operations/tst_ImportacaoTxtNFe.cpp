// NF-e files in the text layout into movements: a file of three notes with its new people and
// products, the same file twice, lines that cannot be read, a failure half-way, a second station on
// the same file and a session lost in the middle of the file.
#include "core/Exceptions.h"
#include "data/EmpresaAtual.h"
#include "operations/ImportacaoNFe.h"
#include "operations/ImportacaoTxtNFe.h"
#include "platform/db/Conexao.h"
#include "platform/db/EventosConexao.h"
#include "platform/nfe/LeitorTxtNFe.h"
#include "support/ApoioDados.h"
#include "support/ApoioEstacoes.h"
#include "support/ApoioSchema.h"
#include "support/VzTest.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <functional>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

const QString kChave1 = u"35261233009911002506550010000001011000001019"_s;

// The silent operator, but the progress bar calls back: the test acts between two lines of the file.
class TDialogosProgresso final : public IDialogos
{
public:
  std::function<void(int)> aoAvancar;
  int passos = 0;

  int Mensagem(const QString &, const QString &, int, bool) override { return IDOK; }
  int MensagemTempo(const QString &, const QString &, int, const std::optional<QFont> &, int, bool) override { return IDNO; }
  QString InputSenha(const QString &, const QString &, const QString &p) override { return p; }
  int InputNumero(const QString &, const QString &, int p) override { return p; }
  bool InputTexto(const QString &, const QString &, QString &) override { return false; }
  QString AbrirArquivo(const QString &, const QString &, const QString &) override { return {}; }
  QString SalvarArquivo(const QString &, const QString &, const QString &) override { return {}; }
  void ExibirStatus(const QString &, const QString &) override {}
  void FecharStatus() override {}
  void ExibirProgresso(const QString &, const QString &, const QString &, int) override { passos = 0; }
  void IncrementarProgresso(int) override
  {
    ++passos;
    if (aoAvancar)
      aoAvancar(passos);
  }
  void FecharProgresso() override {}
};

} // namespace

class TestImportacaoTxtNFe : public QObject
{
  Q_OBJECT
  QTemporaryDir fHome;
  QTemporaryDir fPasta;
  vztest::TestDb fDb;
  QSqlDatabase fCon;
  QSqlDatabase fOutra;
  QString fModelo;

  QString Ler(const QString &sql)
  {
    const QString r = Linhas(fOutra, sql);
    fOutra.rollback();
    return r;
  }
  int Movimentos() { return Ler(u"SELECT COUNT(*) FROM movimentacao"_s).toInt(); }
  // The fixture's text, changed by the case, as a file of the folder.
  QString Arquivo(const std::function<void(QStringList &)> &mudar = {}, const QString &nome = u"notas.txt"_s)
  {
    QFile f(fModelo);
    if (!f.open(QIODevice::ReadOnly))
      return {};
    QStringList linhas = QString::fromLatin1(f.readAll()).remove(u'\r').split(u'\n');
    if (mudar)
      mudar(linhas);
    const QString caminho = fPasta.filePath(nome);
    QFile s(caminho);
    if (!s.open(QIODevice::WriteOnly | QIODevice::Truncate))
      return {};
    s.write(linhas.join(u"\r\n"_s).toLatin1());
    return caminho;
  }
  // Index of the first line of that record after the n-th "A|" line (from 1).
  static qsizetype Linha(const QStringList &linhas, int nota, const QString &registro)
  {
    int notas = 0;
    for (qsizetype i = 0; i < linhas.size(); ++i) {
      if (linhas.at(i).startsWith(u"A|"_s))
        ++notas;
      if (notas == nota && linhas.at(i).startsWith(registro + u'|'))
        return i;
    }
    return -1;
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    qputenv("VZ_HOME", fHome.path().toUtf8());
    fModelo = QFINDTESTDATA("dados/notas-nfe.txt");
    QVERIFY(!fModelo.isEmpty());
    fDb.Apagar();
    SchemaPronto(fDb.Nome());
    fCon = AbrirConexao(fDb.Parametros());
    fOutra = AbrirConexao(fDb.Parametros());
    Empresa().CNPJ = u"33009911002506"_s;
  }
  void cleanupTestCase()
  {
    InstalarDialogos(nullptr);
    if (fCon.isValid())
      FecharConexao(fCon);
    if (fOutra.isValid())
      FecharConexao(fOutra);
  }
  void init()
  {
    InstalarDialogos(nullptr);
    fCon.rollback();
    for (const QString &s : QStringList{
             u"DELETE FROM notas_referenciadas"_s, u"DELETE FROM itens"_s, u"DELETE FROM movimentacao"_s,
             u"DELETE FROM produtos WHERE idProduto IN (123, 5001, 5002)"_s, u"DELETE FROM aidfs"_s,
             u"UPDATE cfops SET idNatOp = NULL WHERE codCfop IN ('5102', '1102')"_s,
             u"DELETE FROM nat_op WHERE descricao IN ('VENDA DE MERCADORIA', 'COMPRA PARA REVENDA')"_s,
             u"DELETE FROM pessoas WHERE cpfCnpj IN ('11444777000161', '22333444000155', '55666777000188', '12345678909')"_s,
             u"INSERT IGNORE INTO cidades (codCidade, cidade, uf) VALUES ('3550308', 'SAO PAULO', 'SP')"_s,
             u"INSERT IGNORE INTO grupo_produtos (idgrupoProduto, descricao, tipo) VALUES (1, 'Bebidas', 'P')"_s,
             u"INSERT INTO produtos (idProduto, idgrupoProduto, nome, un, valVenda, status, tpManufatura) VALUES "
             "(123, 1, 'COCA-COLA 2L', 'UN', 5, 'A', 'T')"_s,
             u"INSERT INTO pessoas (idPessoa, tpCliente, razaoSocial, cpfCnpj) VALUES (9100, 'S', 'JOAO DA SILVA', '12345678909')"_s,
             u"INSERT IGNORE INTO cfops (codCfop, descricao) VALUES ('5102', 'Venda de mercadoria')"_s})
      QVERIFY2(Executar(fOutra, s), qPrintable(s));
    QVERIFY(fOutra.commit());
  }

  void tresNotas()
  {
    TImportarNFe imp(fCon);
    const TReturnBoolean r = imp.Importar(Arquivo());
    QVERIFY2(!r.HasError && r.Value, qPrintable(r.Mensage));
    const QString ids = Ler(u"SELECT idMovimentacao FROM movimentacao ORDER BY numNF = 55 DESC, numNF"_s);
    const QStringList id = ids.split(u'|');
    QCOMPARE(id.size(), 3);
    QCOMPARE(r.Mensage, u"Notas importadas:\rNota 101 (ID: %1)\rNota 55 (ID: %2)\rNota 102 (ID: %3)"_s.arg(id[1], id[0], id[2]));
    QCOMPARE(TransacaoAberta(fCon), u"0"_s);

    // Header: mode by the note's direction, own documents by the company's CNPJ, key and number kept.
    QCOMPARE(Ler(u"SELECT numNF, modoMov, stMov, tpNota, docProprio, chaveNFe, serie, finNFe, dtMovimentacao, "
                 "hrMovimentacao, dtEmissao, hrEmissao FROM movimentacao WHERE numNF = 101"_s),
             u"101:S:M:NFe:S:%1:1:1:2026-12-10:10:30:00:2026-12-10:10:30:00"_s.arg(kChave1));
    QCOMPARE(Ler(u"SELECT modoMov, docProprio, finNFe, CAST(totalLiquido AS CHAR), CAST(valIPI AS CHAR) FROM movimentacao "
                 "WHERE numNF = 55"_s),
             u"E:N:1:105.00:5.00"_s);
    // Carrier and volumes only where the note has them.
    QCOMPARE(Ler(u"SELECT m.modFrete, t.razaoSocial, t.tpTransportador, t.placaVeiculo, m.qtdeVolumes, m.especieVolumes, "
                 "CAST(m.pesoB AS CHAR) FROM movimentacao m JOIN pessoas t ON t.idPessoa = m.IdTransportador "
                 "WHERE m.numNF = 101"_s),
             u"0:TRANSPORTES RAPIDOS LTDA:S:ABC1D23:3:CAIXA:13.000"_s);
    QCOMPARE(Ler(u"SELECT COALESCE(IdTransportador, 0) FROM movimentacao WHERE numNF = 102"_s), u"0"_s);

    // Items from 0 and the taxes of each regime; the unit value as the column keeps it (three places).
    QCOMPARE(Ler(u"SELECT i.idItem, i.idProduto, CAST(i.valUn AS CHAR), i.cstICMS, i.cstPIS FROM itens i "
                 "JOIN movimentacao m ON m.idMovimentacao = i.idMovimentacao WHERE m.numNF = 101 ORDER BY i.idItem"_s),
             u"0:5001:38.900:102:07|1:5002:1.234:102:07"_s);
    QCOMPARE(Ler(u"SELECT i.idItem, i.cstICMS, CAST(i.vICMS AS CHAR), i.cstIPI, CAST(i.vIPI AS CHAR), i.cstCOFINS, "
                 "CAST(i.vCOFINS AS CHAR) FROM itens i JOIN movimentacao m ON m.idMovimentacao = i.idMovimentacao "
                 "WHERE m.numNF = 55"_s),
             u"0:000:18.00:50:5.00:01:7.60"_s);
    QCOMPARE(Ler(u"SELECT r.tipo, r.refNFe FROM notas_referenciadas r JOIN movimentacao m ON m.idMovimentacao = "
                 "r.idMovimentacao WHERE m.numNF = 55"_s),
             u"1:"_s + kChave1);

    // New people by the note's direction; the known person by CPF found, not made again.
    QCOMPARE(Ler(u"SELECT cpfCnpj, tpCliente, tpFornecedor, tipo, codCidade, cep FROM pessoas WHERE cpfCnpj IN "
                 "('11444777000161', '22333444000155') ORDER BY cpfCnpj"_s),
             u"11444777000161:S:N:J:3550308:01430000|22333444000155:N:S:J:3550308:01002000"_s);
    QCOMPARE(Ler(u"SELECT COUNT(*) FROM pessoas WHERE cpfCnpj = '12345678909'"_s), u"1"_s);
    QCOMPARE(Ler(u"SELECT idPessoa, nomePessoa FROM movimentacao WHERE numNF = 102"_s), u"9100:JOAO DA SILVA"_s);
    // New products under their code: a known unit kept as written, an unknown one made "UN".
    QCOMPARE(Ler(u"SELECT idProduto, un, CAST(valVenda AS CHAR), cstICMS, cstPIS, COALESCE(cstICMSEnt, '') FROM produtos "
                 "WHERE idProduto IN (5001, 5002) ORDER BY idProduto"_s),
             u"5001:kg:38.900:102:07:|5002:UN:1.235:102:07:"_s);
    QCOMPARE(Ler(u"SELECT nome FROM produtos WHERE idProduto = 123"_s), u"COCA-COLA 2L"_s);
    // The nature made for each direction, tied to the items' CFOP; the series made once and raised.
    QCOMPARE(Ler(u"SELECT descricao, tipo, alteraProduto FROM nat_op WHERE descricao IN ('VENDA DE MERCADORIA', "
                 "'COMPRA PARA REVENDA') ORDER BY descricao"_s),
             u"COMPRA PARA REVENDA:E:S|VENDA DE MERCADORIA:S:S"_s);
    QCOMPARE(Ler(u"SELECT n.descricao FROM cfops c JOIN nat_op n ON n.idNatOp = c.idNatOp WHERE c.codCfop = '5102'"_s),
             u"VENDA DE MERCADORIA"_s);
    QCOMPARE(Ler(u"SELECT aidf, especie, serie, numInicial, numFinal, ultimoNumero, YEAR(dtFim) - YEAR(CURDATE()) "
                 "FROM aidfs"_s),
             u"NFE:NFE:1:1:999999:102:10"_s);
    QCOMPARE(Ler(u"SELECT COUNT(DISTINCT idAidf) FROM movimentacao"_s), u"1"_s);
  }

  // The same file again imports nothing and still ends well, each note telling where it went.
  void segundaVez()
  {
    const QString arquivo = Arquivo();
    TImportarNFe imp(fCon);
    QVERIFY(imp.Importar(arquivo).Value);
    const QString id = Ler(u"SELECT idMovimentacao FROM movimentacao WHERE numNF = 101"_s);
    const TReturnBoolean r = imp.Importar(arquivo);
    QVERIFY(!r.HasError && r.Value);
    QCOMPARE(r.Mensage, u"Notas importadas:"_s);
    QCOMPARE(imp.Notas().size(), 3);
    QCOMPARE(imp.Notas().first().Mensage, u"A nota 101 já foi importada. ID: "_s + id);
    QCOMPARE(Movimentos(), 3);
    QCOMPARE(Ler(u"SELECT COUNT(*) FROM pessoas WHERE cpfCnpj = '11444777000161'"_s), u"1"_s);
  }

  // A note the reader cannot take is passed over whole; the others go in.
  void linhasRuins_data()
  {
    QTest::addColumn<QString>("registro");
    QTest::addColumn<QString>("linha"); // empty: the line is taken out
    QTest::addColumn<bool>("legivel");
    QTest::newRow("no closing separator") << u"O07"_s << u"O07|50|5.00"_s << false;
    QTest::newRow("letter in an amount") << u"O07"_s << u"O07|50|5,0x|"_s << false;
    QTest::newRow("too many fields") << u"X"_s << u"X|9|1|"_s << false;
    QTest::newRow("date that is no date") << u"B"_s
                                          << u"B|35|00000055|COMPRA PARA REVENDA|55|1|55|09/12/2026|2026-12-11T07:45:00-03:00|0|1|"
                                             "3550308|1|1|6|2|1|0|1|0|VZ 1.0|||"_s
                                          << false;
    QTest::newRow("tax before its item") << u"H"_s << QString() << false;
    QTest::newRow("short key") << u"A"_s << u"A|4.00|NFe3526121122233300018155001|"_s << false;
    QTest::newRow("record of another revision") << u"X"_s << u"X|9|\r\nZX99|qualquer|coisa|"_s << true;
  }
  void linhasRuins()
  {
    QFETCH(QString, registro);
    QFETCH(QString, linha);
    QFETCH(bool, legivel);
    const QString arquivo = Arquivo([&](QStringList &l) {
      const qsizetype i = Linha(l, 2, registro);
      if (linha.isEmpty())
        l.removeAt(i);
      else
        l[i] = linha;
    });
    TImportarNFe imp(fCon);
    const TReturnBoolean r = imp.Importar(arquivo);
    QVERIFY2(r.Value, qPrintable(r.Mensage));
    QCOMPARE(imp.Notas().size(), 3);
    QCOMPARE(imp.Notas().at(1).Value, legivel);
    if (!legivel)
      QVERIFY2(imp.Notas().at(1).Mensage.startsWith(u"O conteúdo do arquivo não pode ser lido."_s),
               qPrintable(imp.Notas().at(1).Mensage));
    QCOMPARE(Movimentos(), legivel ? 3 : 2);
    QCOMPARE(Ler(u"SELECT COUNT(*) FROM pessoas WHERE cpfCnpj = '22333444000155'"_s), legivel ? u"1"_s : u"0"_s);
  }

  // What stops the run stops it whole: the notes before it and their registers are undone.
  void falhaNoMeio_data()
  {
    QTest::addColumn<QString>("registro");
    QTest::addColumn<QString>("linha");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("product code not a number")
        << u"I"_s
        << u"QJ-1"_s
        << u"TImportarNFe.Importar 'QJ-1' não é um código de produto válido"_s;
    QTest::newRow("recipient without tax number") << u"E03"_s << u"E03||"_s
                                                  << u"TImportarNFe.Importar Informe o CPF/CNPJ da pessoa"_s;
  }
  void falhaNoMeio()
  {
    QFETCH(QString, registro);
    QFETCH(QString, linha);
    QFETCH(QString, mensagem);
    const QString arquivo = Arquivo([&](QStringList &l) {
      QString &alvo = l[Linha(l, 3, registro)];
      // The product's code changed in place; any other line replaced.
      alvo = registro == u"I"_s ? alvo.replace(u"I|5001|"_s, u"I|"_s + linha + u'|') : linha;
    });
    TImportarNFe imp(fCon);
    try {
      imp.Importar(arquivo);
      QFAIL("the run did not stop");
    } catch (const Exception &e) {
      QCOMPARE(e.Message(), mensagem);
    }
    QCOMPARE(TransacaoAberta(fCon), u"0"_s);
    QCOMPARE(Movimentos(), 0);
    QCOMPARE(Ler(u"SELECT COUNT(*) FROM produtos WHERE idProduto IN (5001, 5002)"_s), u"0"_s);
    QCOMPARE(Ler(u"SELECT COUNT(*) FROM pessoas WHERE cpfCnpj IN ('11444777000161', '55666777000188')"_s), u"0"_s);
    QCOMPARE(Ler(u"SELECT COUNT(*) FROM aidfs"_s), u"0"_s);
    // Another station may take the keys at once.
    QCOMPARE(Ler(u"SELECT IS_FREE_LOCK('"_s + importacaonfe::NomeTravaChave(fCon, kChave1) + u"')"_s), u"1"_s);
  }

  // The server refuses one note's items half-way through the file: that note leaves nothing (its
  // movement, and the people, products, nature and series made for it), the other notes land, and
  // a later note makes again what the refused one had made.
  void notaRecusada_data()
  {
    QTest::addColumn<int>("produto");
    QTest::addColumn<int>("nota");
    QTest::addColumn<QString>("numeros");
    QTest::addColumn<QString>("pessoa");
    QTest::addColumn<QString>("contagens"); // items, referenced notes, products 5001/5002, series
    QTest::newRow("first note, whose product and nature the last one makes again")
        << 5002 << 0 << u"55|102"_s << u"11444777000161"_s << u"2:1:1:1"_s;
    QTest::newRow("middle note") << 123 << 1 << u"101|102"_s << u"22333444000155"_s << u"3:0:2:1"_s;
  }
  void notaRecusada()
  {
    QFETCH(int, produto);
    QFETCH(int, nota);
    QFETCH(QString, numeros);
    QFETCH(QString, pessoa);
    QFETCH(QString, contagens);
    QVERIFY(Executar(fOutra, u"CREATE TRIGGER tst_item_recusado BEFORE INSERT ON itens FOR EACH ROW "
                             "IF NEW.idProduto = %1 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'item recusado'; END IF"_s
                                 .arg(produto)));
    struct TTirarGatilho
    {
      QSqlDatabase c;
      ~TTirarGatilho() { Executar(c, u"DROP TRIGGER IF EXISTS tst_item_recusado"_s); }
    } tirar{fOutra};
    TImportarNFe imp(fCon);
    const TReturnBoolean r = imp.Importar(Arquivo());
    QVERIFY2(!r.HasError && r.Value, qPrintable(r.Mensage));
    QCOMPARE(TransacaoAberta(fCon), u"0"_s);
    QCOMPARE(imp.Notas().size(), 3);
    const TReturnBoolean &recusada = imp.Notas().at(nota);
    QVERIFY(recusada.HasError && !recusada.Value);
    QVERIFY2(recusada.Mensage.contains(u"item recusado"_s), qPrintable(recusada.Mensage));
    QCOMPARE(r.Mensage.count(u'\r'), 2);
    QCOMPARE(Ler(u"SELECT numNF FROM movimentacao ORDER BY numNF"_s), numeros);
    QCOMPARE(Ler(u"SELECT (SELECT COUNT(*) FROM itens), (SELECT COUNT(*) FROM notas_referenciadas), "
                 "(SELECT COUNT(*) FROM produtos WHERE idProduto IN (5001, 5002)), (SELECT COUNT(*) FROM aidfs)"_s),
             contagens);
    QCOMPARE(Ler(u"SELECT COUNT(*) FROM itens i LEFT JOIN movimentacao m ON m.idMovimentacao = i.idMovimentacao "
                 "WHERE m.idMovimentacao IS NULL"_s),
             u"0"_s);
    QCOMPARE(Ler(u"SELECT COUNT(*) FROM pessoas WHERE cpfCnpj = '"_s + pessoa + u"'"_s), u"0"_s);
    QCOMPARE(Ler(u"SELECT ultimoNumero FROM aidfs"_s), u"102"_s);
    QCOMPARE(Ler(u"SELECT n.descricao FROM cfops c JOIN nat_op n ON n.idNatOp = c.idNatOp WHERE c.codCfop = '5102'"_s),
             u"VENDA DE MERCADORIA"_s);
  }

  void arquivoRecusado()
  {
    TImportarNFe imp(fCon);
    TReturnBoolean r = imp.Importar(fPasta.filePath(u"nenhum.txt"_s));
    QVERIFY(r.HasError && !r.Value);
    QCOMPARE(r.Mensage, u"Arquivo não encontrado"_s);
    r = imp.Importar(Arquivo({}, u"notas.csv"_s));
    QVERIFY(r.HasError && !r.Value);
    QCOMPARE(Movimentos(), 0);
  }

  // A second station importing the same file meanwhile: this one waits on the first note's key
  // and, once the other has committed, takes only what the other did not.
  void duasEstacoes()
  {
    const QString arquivo = Arquivo();
    QVERIFY(Executar(fOutra, u"SELECT * FROM pessoas WHERE idPessoa = 9100 FOR UPDATE"_s));
    vztest::TSegundaEstacao outra(fDb.Parametros(),
                                  {u"SELECT GET_LOCK('"_s + importacaonfe::NomeTravaChave(fCon, kChave1) + u"', 30)"_s,
                                   u"INSERT INTO movimentacao (idMovimentacao, dtMovimentacao, dtEmissao, chaveNFe, numNF) "
                                   "VALUES (99990, CURDATE(), CURDATE(), '"_s + kChave1 + u"', 101)"_s,
                                   u"UPDATE pessoas SET obs = 'outra' WHERE idPessoa = 9100"_s});
    QVERIFY(outra.Esperar(fCon));
    fCon.rollback();

    std::atomic<qint64> sessao{0};
    std::atomic<bool> fim{false};
    TReturnBoolean r;
    QString erro;
    QList<TReturnBoolean> notas;
    std::thread esta([&] {
      try {
        QSqlDatabase c = AbrirConexao(fDb.Parametros());
        {
          sessao = IdSessaoServidor(c);
          TImportarNFe imp(c);
          r = imp.Importar(arquivo);
          notas = imp.Notas();
        }
        FecharConexao(c);
      } catch (const std::exception &e) {
        erro = QString::fromUtf8(e.what());
      }
      fim = true;
    });
    while (!fim && !SessaoEsperando(fCon, sessao))
      QTest::qSleep(50);
    fCon.rollback();
    fOutra.rollback(); // the other station goes on and commits
    esta.join();
    QCOMPARE(outra.Terminar(), QString());
    QCOMPARE(erro, QString());
    QVERIFY(r.Value);
    QCOMPARE(notas.first().Mensage, u"A nota 101 já foi importada. ID: 99990"_s);
    QCOMPARE(Ler(u"SELECT COUNT(*) FROM movimentacao WHERE chaveNFe = '"_s + kChave1 + u"'"_s), u"1"_s);
    QCOMPARE(Movimentos(), 3);
  }

  // The session dies after the first note went in: nothing stays, and the next run imports all.
  void conexaoPerdida()
  {
    const QString arquivo = Arquivo();
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QStringList linhas = QString::fromLatin1(f.readAll()).split(u"\r\n"_s);
    const int primeira = int(Linha(linhas, 2, u"A"_s)) - 1; // lines of the first note, header left out
    auto dialogos = std::make_unique<TDialogosProgresso>();
    const qint64 sessao = IdSessaoServidor(fCon);
    bool derrubada = false;
    dialogos->aoAvancar = [&](int passo) {
      if (passo == primeira + 1 && !derrubada)
        derrubada = Executar(fOutra, u"KILL "_s + QString::number(sessao));
    };
    fCon.rollback();
    InstalarDialogos(std::move(dialogos));
    TImportarNFe imp(fCon);
    QVERIFY_THROWS_EXCEPTION(EConexaoPerdida, imp.Importar(arquivo));
    InstalarDialogos(nullptr);
    QVERIFY(derrubada);
    fOutra.rollback();
    QCOMPARE(Movimentos(), 0);
    QCOMPARE(Ler(u"SELECT COUNT(*) FROM produtos WHERE idProduto IN (5001, 5002)"_s), u"0"_s);
    const TReturnBoolean r = TImportarNFe(fCon).Importar(arquivo);
    QVERIFY2(r.Value, qPrintable(r.Mensage));
    QCOMPARE(Movimentos(), 3);
  }

  // Amounts of the layout at four places, the last one to the even neighbour.
  void numeros_data()
  {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("valor"); // empty: refused
    QTest::newRow("empty") << QString() << u"0.0000"_s;
    QTest::newRow("ten places, half down to even") << u"1.2344500000"_s << u"1.2344"_s;
    QTest::newRow("half up to even") << u"1.23455"_s << u"1.2346"_s;
    QTest::newRow("negative") << u"-0.5"_s << u"-0.5000"_s;
    QTest::newRow("comma") << u"1,5"_s << QString();
    QTest::newRow("thousands") << u"1.234.5"_s << QString();
  }
  void numeros()
  {
    QFETCH(QString, texto);
    QFETCH(QString, valor);
    if (valor.isEmpty())
      QVERIFY_THROWS_EXCEPTION(EParamError, nfe::NumeroTxtNFe(texto));
    else
      QCOMPARE(nfe::NumeroTxtNFe(texto).ToFixed(4), valor);
  }
};

VZ_TEST(TestImportacaoTxtNFe)
#include "tst_ImportacaoTxtNFe.moc"
