#include "ApoioSped.h"

#include "core/Cp1252.h"
#include "core/Exceptions.h"
#include "support/VzTest.h"

#include <QFileInfo>
#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The number of fields of each register, REG counted, as the layout's tables give them.
const QHash<QString, int> kCampos{
    {u"0000"_s, 15}, {u"0001"_s, 2}, {u"0005"_s, 10}, {u"0100"_s, 14}, {u"0150"_s, 13}, {u"0190"_s, 3},
    {u"0200"_s, 13}, {u"0210"_s, 4}, {u"0400"_s, 3},  {u"0990"_s, 2}, {u"C100"_s, 29}, {u"C170"_s, 38},
    {u"C171"_s, 3},  {u"C190"_s, 12}, {u"C191"_s, 4}, {u"E100"_s, 3}, {u"E110"_s, 15}, {u"E116"_s, 10},
    {u"E200"_s, 4},  {u"E210"_s, 15}, {u"9900"_s, 3}, {u"9990"_s, 2}, {u"9999"_s, 2}, {u"C350"_s, 12},
    {u"C370"_s, 7},  {u"C390"_s, 9},  {u"1010"_s, 14}, {u"1600"_s, 4}};

// The registers a file of every family adds, by profile.
const QHash<QString, int> kCamposFamilias{
    {u"C400"_s, 5},  {u"C405"_s, 7},  {u"C410"_s, 3}, {u"C420"_s, 5},  {u"C490"_s, 8},  {u"H005"_s, 4},
    {u"H010"_s, 11}, {u"K100"_s, 3},  {u"K200"_s, 6}, {u"K230"_s, 6},  {u"K235"_s, 5},  {u"1300"_s, 11},
    {u"1310"_s, 10}, {u"1320"_s, 11}, {u"1350"_s, 5}, {u"1360"_s, 3},  {u"1370"_s, 4}};
const QHash<QString, int> kCamposPerfilA{{u"C460"_s, 10}, {u"C470"_s, 11}, {u"C800"_s, 17}, {u"C850"_s, 8}};
const QHash<QString, int> kCamposPerfilB{{u"C300"_s, 11}, {u"C310"_s, 2}, {u"C320"_s, 9}, {u"C321"_s, 10},
                                         {u"C425"_s, 7},  {u"C860"_s, 6}, {u"C890"_s, 8}};

int Campos(const QString &linha) { return int(linha.count(u'|')) - 1; }

const QString kZeros14 = u"|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|"_s;

} // namespace

// The whole file: blocks in order, field counts, block 9, the bytes written and the errors file.
class TestArquivoEFD : public QObject
{
  Q_OBJECT
  ApoioSped f;


  // Every line between pipes with its register's field count, every register of campos present,
  // block 9 recomputed from the lines alone and each block's closing counting its lines.
  static void ConferirLinhas(const QStringList &linhas, const QHash<QString, int> &campos)
  {
    // Every line between pipes, with its register's field count.
    QSet<QString> vistos;
    for (const QString &l : linhas) {
      QVERIFY2(l.startsWith(u'|') && l.endsWith(u'|'), qPrintable(l));
      const QString reg = l.mid(1, 4);
      vistos << reg;
      const int esperado = campos.value(reg, reg.endsWith(u"001") || reg.endsWith(u"990") ? 2 : -1);
      QVERIFY2(esperado > 0, qPrintable(u"registro sem contagem: "_s + l));
      QVERIFY2(Campos(l) == esperado, qPrintable(l + u" tem "_s + QString::number(Campos(l))));
    }
    for (auto it = campos.cbegin(); it != campos.cend(); ++it)
      QVERIFY2(vistos.contains(it.key()), qPrintable(u"falta "_s + it.key()));

    // Block 9 recomputed from the file alone.
    QHash<QString, qint64> contagem;
    QStringList ordem;
    for (const QString &l : linhas) {
      const QString reg = l.mid(1, 4);
      if (!contagem.contains(reg))
        ordem << reg;
      ++contagem[reg];
    }
    const QStringList l9900 = ApoioSped::DoRegistro(linhas, u"9900"_s);
    QCOMPARE(l9900.size(), ordem.size());
    for (int i = 0; i < ordem.size(); ++i)
      QCOMPARE(l9900[i], u"|9900|"_s + ordem[i] + u'|' + QString::number(contagem[ordem[i]]) + u'|');
    const qint64 k = ordem.size() - 4;
    QCOMPARE(contagem[u"9900"_s], k + 4);
    QCOMPARE(ApoioSped::DoRegistro(linhas, u"9990"_s), QStringList{u"|9990|"_s + QString::number(k + 7) + u'|'});
    QCOMPARE(linhas.last(), u"|9999|"_s + QString::number(linhas.size()) + u'|');

    // Block closings count their own lines.
    for (const QString &b : {u"0"_s, u"C"_s, u"E"_s, u"H"_s, u"K"_s, u"1"_s}) {
      int n = 0;
      for (const QString &l : linhas)
        n += l.startsWith(u'|' + b) ? 1 : 0;
      QCOMPARE(ApoioSped::DoRegistro(linhas, b + u"990"_s).value(0), u'|' + b + u"990|"_s + QString::number(n) + u'|');
    }
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Preparar();
  }
  void cleanupTestCase() { f.Encerrar(); }
  void init() { f.Limpar(); }

  // A period without movements: every block at its minimum, block 0 with the company.
  void periodoVazio()
  {
    efd::TEFD efd(f.fCon);
    const QStringList linhas = f.Gerar(efd, QDate(2020, 1, 1), QDate(2020, 1, 31));
    QVERIFY(efd.GeradoSemErros());
    QStringList esperado{
        u"|0000|015|0|01012020|31012020|Açaí & Cia Ltda|11222333000181||CE|061234567|2304400|||A|1|"_s,
        u"|0001|0|"_s,
        u"|0005|Açaí – Bar|60000000|Rua A 10|10||Centro|85 32221111||contato@acai.com.br|"_s,
        u"|0100|João Contador|12345678909|CE012345O||60100000|Av B|200|Sala 1|Aldeota|0033334444||joao@contab.com|2304400|"_s,
        u"|0990|5|"_s,
        u"|B001|1|"_s, u"|B990|2|"_s, u"|C001|1|"_s, u"|C990|2|"_s, u"|D001|1|"_s, u"|D990|2|"_s,
        u"|E001|0|"_s, u"|E100|01012020|31012020|"_s, u"|E110"_s + kZeros14,
        u"|E200|CE|01012020|31012020|"_s, u"|E210|0"_s + kZeros14.chopped(5), u"|E990|6|"_s,
        u"|G001|1|"_s, u"|G990|2|"_s, u"|H001|1|"_s, u"|H990|2|"_s, u"|K001|1|"_s, u"|K990|2|"_s,
        u"|1001|0|"_s, u"|1010|N|N|N|N|N|N|N|N|N|N|N|N|N|"_s, u"|1990|3|"_s, u"|9001|0|"_s};
    const int antes9 = int(esperado.size()) - 1;
    QStringList codigos;
    for (int i = 0; i < antes9; ++i)
      if (!codigos.contains(esperado[i].mid(1, 4)))
        codigos << esperado[i].mid(1, 4);
    codigos << u"9001"_s << u"9900"_s << u"9990"_s << u"9999"_s;
    for (const QString &c : codigos)
      esperado << u"|9900|"_s + c + u'|' + QString::number(c == u"9900" ? codigos.size() : 1) + u'|';
    esperado << u"|9990|"_s + QString::number(codigos.size() + 3) + u'|';
    esperado << u"|9999|"_s + QString::number(esperado.size() + 1) + u'|';
    QCOMPARE(linhas, esperado);
    QCOMPARE(ApoioSped::LinhasArquivo(f.Arquivo()), esperado.replaceInStrings(u"–"_s, u"-"_s));
    // The file speaks Latin-1, the dash as a hyphen.
    const QByteArray bytes = ApoioSped::Bytes(f.Arquivo());
    QVERIFY(bytes.startsWith("|0000|015|0|01012020|31012020|A\xE7" "a\xED & Cia"));
    QVERIFY(bytes.contains("|0005|A\xE7" "a\xED - Bar|"));
    QVERIFY(bytes.endsWith("|\r\n"));
    QVERIFY(!bytes.contains("\xEF\xBB\xBF"));
    QCOMPARE(bytes.count("\r\n"), linhas.size());
    QCOMPARE(bytes.count("\n"), linhas.size());
  }

  // An empty company phone is eleven zeros; a CNPJ of 13 characters gives the CPF instead.
  void empresaSemFoneNemCnpj()
  {
    Empresa().Tel.clear();
    Empresa().CNPJ = u"1122233300018"_s;
    Empresa().CPF = u"123.456.789-09"_s;
    efd::TEFD efd(f.fCon);
    const QStringList linhas = f.Gerar(efd, QDate(2020, 1, 1), QDate(2020, 1, 31));
    QVERIFY(linhas.at(0).contains(u"|Açaí & Cia Ltda||12345678909|CE|"_s));
    QCOMPARE(linhas.at(2), u"|0005|Açaí – Bar|60000000|Rua A 10|10||Centro|00000000000||contato@acai.com.br|"_s);
  }

  void arquivoCompleto()
  {
    FixturaCompleta(f);
    efd::TEFD efd(f.fCon);
    const QStringList linhas = f.Gerar(efd);
    QVERIFY(efd.GeradoSemErros());
    QCOMPARE(ApoioSped::Bytes(f.Arquivo()), ParaLatin1(linhas.join(u"\r\n"_s) + u"\r\n"_s));

    ConferirLinhas(linhas, kCampos);
  }

  // A file of each profile with every register family: the counts of block 9 follow every register.
  void todasAsFamilias_data()
  {
    QTest::addColumn<QString>("perfil");
    QTest::newRow("A") << u"A"_s;
    QTest::newRow("B") << u"B"_s;
  }
  void todasAsFamilias()
  {
    QFETCH(QString, perfil);
    FixturaCompleta(f);
    FixturaFamilias(f);
    Empresa().Perfil = perfil;

    efd::TEFD efd(f.fCon);
    efd.GerarInventario = true;
    efd.DataInventario = QDate(2021, 1, 31);
    const QStringList linhas = f.Gerar(efd);
    QVERIFY2(efd.GeradoSemErros(), qPrintable(ApoioSped::LinhasArquivo(efd.ArquivoErros()).join(u'\n')));
    QHash<QString, int> campos = kCampos;
    campos.insert(kCamposFamilias);
    campos.insert(perfil == u"A" ? kCamposPerfilA : kCamposPerfilB);
    if (perfil == u"B")
      for (const QString &r : {u"C350"_s, u"C370"_s, u"C390"_s})
        campos.remove(r);
    ConferirLinhas(linhas, campos);
  }

  // The same file object run twice writes the same file: nothing of the first run is counted again.
  void duasVezes()
  {
    FixturaCompleta(f);
    efd::TEFD efd(f.fCon);
    const QStringList primeira = f.Gerar(efd);
    const QStringList segunda = f.Gerar(efd);
    QCOMPARE(segunda, primeira);
    QVERIFY(segunda.contains(u"|E210|0|0,00|0,00|0,00|12,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|12,00|0,00|"_s));
    // Errors of one run do not outlive the run that mended them.
    Executar(f.fCon, u"UPDATE movimentacao SET serie = '' WHERE idMovimentacao = 2"_s);
    Confirmar(f.fCon);
    f.Gerar(efd);
    QVERIFY(!efd.GeradoSemErros());
    Executar(f.fCon, u"UPDATE movimentacao SET serie = '1' WHERE idMovimentacao = 2"_s);
    Confirmar(f.fCon);
    QCOMPARE(f.Gerar(efd), primeira);
    QVERIFY(efd.GeradoSemErros());
  }

  void bloco0()
  {
    FixturaCompleta(f);
    efd::TEFD efd(f.fCon);
    const QStringList linhas = f.Gerar(efd);
    QStringList p150 = ApoioSped::DoRegistro(linhas, u"0150"_s);
    p150.sort();
    // One participant whose documents carry two addresses keeps both lines.
    QCOMPARE(p150, (QStringList{u"|0150|10|Fornecedor SA|01058|11444777000161||069998881|2304400||Rua X|100||Centro|"_s,
                                u"|0150|10|Fornecedor SA|01058|11444777000161||069998881|2304400||||||"_s,
                                u"|0150|20|Adquirente Cartões SA|01058||12345678909||||||||"_s}));
    QCOMPARE(ApoioSped::DoRegistro(linhas, u"0190"_s),
             (QStringList{u"|0190|KG|QUILOGRAMA|"_s, u"|0190|LT|LATA|"_s, u"|0190|UN|UNIDADE|"_s, u"|0190|XX||"_s}));
    QCOMPARE(ApoioSped::DoRegistro(linhas, u"0200"_s).value(0),
             u"|0200|1|Açúcar “Cristal”|||KG|00|17019900||17||18,00||"_s);
    const qsizetype i4 = linhas.indexOf(u"|0200|4|Coisa|||XX|00|17019900||17||18,00||"_s);
    QVERIFY(i4 > 0);
    QCOMPARE(linhas.mid(i4 + 1, 2), (QStringList{u"|0210|1|2,0000|33,3333|"_s, u"|0210|2|1,0000|0,0000|"_s}));
    QCOMPARE(ApoioSped::DoRegistro(linhas, u"0400"_s), QStringList{u"|0400|1|Compra para comercialização|"_s});

    efd::TBloco0 b0(f.fCon);
    b0.SetDataInicio(QDate(2021, 1, 1));
    b0.SetDataFim(QDate(2021, 1, 31));
    b0.GetStrings();
    QCOMPARE(b0.IDs(), u"1, 2, 3, 4"_s);
    // The tank product comes in only with the fuel book data.
    Executar(f.fCon, u"DELETE FROM itens WHERE idProduto = 3"_s);
    Confirmar(f.fCon);
    b0.GetStrings();
    QCOMPARE(b0.IDs(), u"1, 2, 4"_s);
    b0.SetGravarDadosLMC(true);
    b0.GetStrings();
    QCOMPARE(b0.IDs(), u"1, 2, 3, 4"_s);
    // Nothing written as 0200: no codes.
    f.Limpar();
    b0.GetStrings();
    QCOMPARE(b0.IDs(), QString());
  }

  void bytes()
  {
    FixturaCompleta(f);
    efd::TEFD efd(f.fCon);
    f.Gerar(efd);
    const QByteArray b = ApoioSped::Bytes(f.Arquivo());
    QVERIFY(b.contains("|C170|1|1|A\xE7\xFA" "car \"Cristal\"|10,00|KG|"));
    QVERIFY(b.contains("|0200|2|Refri ?|"));
    QVERIFY(b.contains("|0150|20|Adquirente Cart\xF5" "es SA|"));
    QVERIFY(b.endsWith(QByteArray("|9999|" + QByteArray::number(qsizetype(efd.size())) + "|\r\n")));
    QVERIFY(!b.startsWith("\xEF\xBB\xBF"));
  }

  void semTransacaoAbertaAoFim()
  {
    FixturaCompleta(f);
    {
      efd::TEFD efd(f.fCon);
      f.Gerar(efd);
    }
    QCOMPARE(TransacaoAberta(f.fCon), u"0"_s);
    // Also when the run ends with error lines.
    Executar(f.fCon, u"UPDATE movimentacao SET serie = '' WHERE idMovimentacao = 1"_s);
    Confirmar(f.fCon);
    {
      efd::TEFD efd(f.fCon);
      f.Gerar(efd);
      QVERIFY(!efd.GeradoSemErros());
    }
    QCOMPARE(TransacaoAberta(f.fCon), u"0"_s);
  }

  // Error lines keep the file from being written: the errors file takes its place.
  void serieEmBranco()
  {
    FixturaCompleta(f);
    Executar(f.fCon, u"UPDATE movimentacao SET serie = '' WHERE idMovimentacao = 2"_s);
    Confirmar(f.fCon);
    QFile::remove(f.Arquivo());
    efd::TEFD efd(f.fCon);
    f.Gerar(efd);
    QVERIFY(!efd.GeradoSemErros());
    QVERIFY(!QFileInfo::exists(f.Arquivo()));
    QCOMPARE(QFileInfo(efd.ArquivoErros()).fileName(), u"EFD_20210101_20210131_Erros.txt"_s);
    QCOMPARE(ApoioSped::LinhasArquivo(efd.ArquivoErros()),
             QStringList{u"C100:            2 - Campo serie em branco"_s});
    QCOMPARE(efd::TEFD::NomeArquivoErros(u"/x/y/efd.jan.txt"_s), u"/x/y/efd.jan_Erros.txt"_s);
  }

  // A lost connection stops the run with the file's own tag; nothing is written.
  void conexaoPerdida()
  {
    FixturaCompleta(f);
    QFile::remove(f.Arquivo());
    QSqlDatabase outra = AbrirConexao(f.fDb.Parametros());
    Executar(outra, u"KILL "_s + QString::number(IdSessaoServidor(f.fCon)));
    efd::TEFD efd(f.fCon);
    DialogosRoteiro::Guarda op;
    efd.SetDataInicio(QDate(2021, 1, 1));
    efd.SetDataFim(QDate(2021, 1, 31));
    try {
      efd.Salvar(f.Arquivo());
      QFAIL("sem exceção");
    } catch (const Exception &e) {
      QVERIFY2(e.Message().startsWith(u"TEFD.Salvar\r"_s), qPrintable(e.Message()));
    }
    QVERIFY(!QFileInfo::exists(f.Arquivo()));
    QCOMPARE(op->Chamadas(u"FecharProgresso"_s).size(), 1);
    FecharConexao(outra);
    // The next run, on the recovered connection, writes the file.
    efd::TEFD de_novo(f.fCon);
    f.Gerar(de_novo);
    QVERIFY(de_novo.GeradoSemErros());
    QVERIFY(QFileInfo::exists(f.Arquivo()));
  }

  void progresso()
  {
    efd::TEFD efd(f.fCon);
    efd.SetDataInicio(QDate(2020, 1, 1));
    efd.SetDataFim(QDate(2020, 1, 31));
    DialogosRoteiro::Guarda op;
    efd.Salvar(f.Arquivo());
    const auto chamadas = op->Chamadas(u"ExibirProgresso"_s);
    QCOMPARE(chamadas.first().titulo, u"EFD - SPED"_s);
    QCOMPARE(chamadas.first().texto, u"Iniciando Exportação"_s);
    QCOMPARE(chamadas.first().numero, 9);
    QStringList blocos;
    for (const auto &c : chamadas)
      if (c.texto.startsWith(u"Gerando Bloco "_s))
        blocos << c.texto.mid(14);
    QCOMPARE(blocos, (QStringList{u"0"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s, u"G"_s, u"H"_s, u"K"_s, u"1"_s, u"9"_s}));
    QCOMPARE(chamadas.last().texto, u"Exportação concluída com Sucesso!"_s);
    QCOMPARE(op->Chamadas(u"IncrementarProgresso"_s).size(), 11);
    QCOMPARE(op->Chamadas(u"FecharProgresso"_s).size(), 1);
  }
};
VZ_TEST(TestArquivoEFD)

#include "tst_ArquivoEFD.moc"
