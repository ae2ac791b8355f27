/*
 * Exercises the base64, MD5, file search, package unpacking and ZIP routines on real files, in a
 * temporary folder that init() makes anew for each test. Update packages are built in memory by
 * Conteudo and Zlib, written to disk by Pacote and given to DescompactarArquivos. The tests then
 * compare the destination folder and, through Eventos, the status calls recorded by the scripted
 * dialogs. Damaged packages come mostly from the same helpers, with lengths, names or bytes
 * altered before or after compression. The ZIP output is checked with the external unzip program.
 */
#include "core/Arquivos.h"
#include "core/Base64.h"
#include "core/Clock.h"
#include "core/Compactacao.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <sys/resource.h>
#include <zlib.h>

namespace {

struct Entrada
{
  QByteArray nome;
  QByteArray conteudo;
};

// Four bytes, low byte first on any host: 1 becomes 01 00 00 00, and -1 becomes four FF bytes.
QByteArray Inteiro(qint32 n)
{
  QByteArray b(4, '\0');
  qToLittleEndian<qint32>(n, b.data());
  return b;
}

// The package as the updater downloads it, before compression.
QByteArray Conteudo(const QList<Entrada> &entradas)
{
  // The layout is the file count, then for each file the name length, name, content length,
  // content and a '|'. One file "a.dll" holding "1" takes 4 + 4 + 5 + 4 + 1 + 1 = 19 bytes.
  QByteArray dados = Inteiro(static_cast<qint32>(entradas.size()));
  for (const Entrada &e : entradas)
    dados += Inteiro(static_cast<qint32>(e.nome.size())) + e.nome + Inteiro(static_cast<qint32>(e.conteudo.size())) +
             e.conteudo + '|';
  return dados;
}

QByteArray Zlib(const QByteArray &dados)
{
  // compressBound gives the largest size the result can have, so compress2 cannot run out of room.
  // The same variable then returns the size really used, and the buffer is cut down to it.
  uLongf tamanho = compressBound(static_cast<uLong>(dados.size()));
  QByteArray saida(static_cast<qsizetype>(tamanho), '\0');
  const int r = compress2(reinterpret_cast<Bytef *>(saida.data()), &tamanho,
                          reinterpret_cast<const Bytef *>(dados.constData()), static_cast<uLong>(dados.size()), 6);
  Q_ASSERT(r == Z_OK);
  saida.resize(static_cast<qsizetype>(tamanho));
  return saida;
}

// Creates the parent folders and replaces an existing file. The file is closed when f goes out of
// scope, so the data can be read back as soon as this returns.
void Gravar(const QString &caminho, const QByteArray &dados)
{
  QDir().mkpath(QFileInfo(caminho).absolutePath());
  QFile f(caminho);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(dados);
}

// A file that cannot be opened reads as empty, so a comparison with empty content does not prove
// that the file exists; the folder listing has to show that.
QByteArray Ler(const QString &caminho)
{
  QFile f(caminho);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A binary block big enough to cross the 1 MiB copy blocks.
QByteArray Binario(int tamanho, int semente)
{
  QByteArray b(tamanho, Qt::Uninitialized);
  // The sequence depends only on the seed, so a test can call this again with the same arguments
  // to get the expected bytes instead of keeping them. The unsigned arithmetic wraps by design,
  // and the top byte is used because the low bits of such a generator repeat quickly.
  quint32 x = static_cast<quint32>(semente) * 2654435761u + 1;
  for (int i = 0; i < tamanho; ++i) {
    x = x * 1664525u + 1013904223u;
    b[i] = static_cast<char>(x >> 24);
  }
  return b;
}

// A valid package (zlib format) of one file whose name is tamanhoNome bytes of "a". The name is
// compressed once as 1 MiB after a full flush, which makes each such block stand alone, and the
// block is repeated: a name of 1 GiB costs about 1 MB and no time. The checksum is combined.
QByteArray PacoteNomeGigante(qint32 tamanhoNome)
{
  constexpr qint32 kBloco = 1 << 20;
  // The name is put together from whole blocks, so any remainder would be lost and the length in
  // the header would be wrong. 1 GiB gives 1024 blocks.
  Q_ASSERT(tamanhoNome % kBloco == 0);
  z_stream z{};
  // Negative window bits make zlib write a bare deflate stream, with no header or checksum. Both
  // are added by hand below, because the checksum zlib would keep covers only the data it was
  // given, not the repeated blocks.
  if (deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    return {};
  auto comprimir = [&z](const QByteArray &dados, int flush) {
    QByteArray saida;
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(dados.constData()));
    z.avail_in = static_cast<uInt>(dados.size());
    int r = Z_OK;
    // A full output buffer may mean that more is waiting, so deflate is called again until it
    // leaves room. With Z_FINISH the loop also goes on until the stream's end is reported.
    do {
      char buffer[64 * 1024];
      z.next_out = reinterpret_cast<Bytef *>(buffer);
      z.avail_out = sizeof buffer;
      r = deflate(&z, flush);
      saida.append(buffer, static_cast<qsizetype>(sizeof buffer - z.avail_out));
    } while (z.avail_out == 0 || (flush == Z_FINISH && r != Z_STREAM_END));
    return saida;
  };
  const QByteArray cabecalho = Inteiro(1) + Inteiro(tamanhoNome);
  const QByteArray nome(kBloco, 'a');
  // Completes the entry after the name: a content length of 1, the content "x" and the separator.
  const QByteArray fim = Inteiro(1) + "x" + '|';
  // The two-byte zlib header: deflate with a 32 KiB window, at the highest compression level.
  QByteArray pacote("\x78\xDA", 2);
  pacote += comprimir(cabecalho, Z_FULL_FLUSH);
  const QByteArray bloco = comprimir(nome, Z_FULL_FLUSH);
  // adler32 with a null buffer returns the checksum's starting value, from which each part is
  // summed on its own.
  const uLong adlerBloco = adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef *>(nome.constData()), kBloco);
  uLong adler = adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef *>(cabecalho.constData()),
                        static_cast<uInt>(cabecalho.size()));
  for (qint32 i = 0; i < tamanhoNome / kBloco; ++i) {
    pacote += bloco;
    // Joins two checksums using only the length of the second part, so the 1 MiB block is summed
    // once however often it is repeated. The order matters: header, name blocks, then the ending.
    adler = adler32_combine(adler, adlerBloco, kBloco);
  }
  pacote += comprimir(fim, Z_FINISH);
  adler = adler32_combine(adler, adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef *>(fim.constData()),
                                         static_cast<uInt>(fim.size())),
                          fim.size());
  deflateEnd(&z);
  QByteArray soma(4, '\0');
  // The zlib trailer is big-endian, unlike the lengths inside the package.
  qToBigEndian<quint32>(static_cast<quint32>(adler), soma.data());
  return pacote + soma;
}

} // namespace

class TestArquivos : public QObject
{
  Q_OBJECT
  std::unique_ptr<QTemporaryDir> fDir;
  // Not owned here: it is valid from init() to cleanup(), which uninstalls the dialogs before
  // clearing it.
  DialogosRoteiro *fOp = nullptr;

  // The status lines the unpacking showed, then "fechado" where it closed the status window.
  QStringList Eventos() const
  {
    // Status calls with an empty text and calls to other dialog routines are left out, so the
    // expected lists need only the progress lines and the closing.
    QStringList eventos;
    for (const DialogosRoteiro::Chamada &c : fOp->Chamadas()) {
      if (c.rotina == QLatin1String("ExibirStatus") && !c.texto.isEmpty())
        eventos << c.texto;
      else if (c.rotina == QLatin1String("FecharStatus"))
        eventos << QStringLiteral("fechado");
    }
    return eventos;
  }

  QString Caminho(const QString &relativo) const { return fDir->filePath(relativo); }

  // The path is the same on each call, so a second package in one test overwrites the first.
  QString Pacote(const QByteArray &conteudoZlib)
  {
    const QString caminho = Caminho(QStringLiteral("Atualizador.zlib"));
    Gravar(caminho, conteudoZlib);
    return caminho;
  }

private slots:
  void initTestCase() { vz::SetWaitScale(0); }
  void init()
  {
    fDir = std::make_unique<QTemporaryDir>();
    QVERIFY(fDir->isValid());
    fOp = &DialogosRoteiro::Instalar();
  }
  void cleanup()
  {
    DialogosRoteiro::Desinstalar();
    fOp = nullptr;
    fDir.reset();
  }

  void base64()
  {
    QCOMPARE(BytesToBase64("Man"), QStringLiteral("TWFu"));
    QCOMPARE(BytesToBase64("Ma"), QStringLiteral("TWE="));
    const QByteArray bytes = Binario(200, 1);
    QBuffer origem;
    origem.setData(bytes);
    origem.open(QIODevice::ReadOnly);
    origem.seek(50); // the whole stream is encoded, wherever it stands
    const QString texto = StreamToBase64(origem);
    const QStringList linhas = texto.split(QStringLiteral("\r\n"));
    // 200 bytes make 67 groups of three, the last one padded, and 67 * 4 = 268 characters. Three
    // lines of 76 take 228 and leave 40 for the fourth.
    QCOMPARE(linhas.size(), 4); // 268 characters
    QCOMPARE(linhas[0].size(), 76);
    QCOMPARE(linhas[2].size(), 76);
    QCOMPARE(linhas[3].size(), 268 - 3 * 76);
    // The two counts are equal only if no line feed stands without its carriage return.
    QVERIFY(!texto.contains(u'\n') || texto.count(u'\n') == texto.count(QStringLiteral("\r\n")));

    std::unique_ptr<QBuffer> volta = Base64ToStream(texto);
    QVERIFY(volta);
    QCOMPARE(volta->pos(), 0);
    QCOMPARE(volta->readAll(), bytes);
    QCOMPARE(Base64ParaTexto(BytesToBase64(QStringLiteral("ação\r\nfim").toUtf8())), QStringLiteral("ação\r\nfim"));
    // The line break falls inside a character: the first group decodes to C3 A7 C3 and the second
    // to A3. The bytes must be joined before they are read as UTF-8.
    QCOMPARE(Base64ParaTexto(QStringLiteral("w6fD\r\now==")), QStringLiteral("çã"));
  }

  void base64Invalido_data()
  {
    QTest::addColumn<QString>("texto");
    QTest::newRow("strange character") << "TW*u";
    QTest::newRow("accented") << QStringLiteral("TWáu");
    // Line breaks are accepted between groups, but a space is not skipped.
    QTest::newRow("blank inside") << "TW Fu";
  }
  void base64Invalido()
  {
    QFETCH(QString, texto);
    // Bad input is reported by a null stream here and by an empty text below, not by an exception.
    QVERIFY(!Base64ToStream(texto));
    QCOMPARE(Base64ParaTexto(texto), QString());
  }

  void md5()
  {
    Gravar(Caminho(QStringLiteral("abc.txt")), "abc");
    Gravar(Caminho(QStringLiteral("vazio.txt")), "");
    // The comparison is case-sensitive, so upper-case hexadecimal is part of what callers get. An
    // empty file has a digest of its own, while a missing one throws.
    QCOMPARE(MD5Arquivo(Caminho(QStringLiteral("abc.txt"))), QStringLiteral("900150983CD24FB0D6963F7D28E17F72"));
    QCOMPARE(MD5Arquivo(Caminho(QStringLiteral("vazio.txt"))), QStringLiteral("D41D8CD98F00B204E9800998ECF8427E"));
    QVERIFY_THROWS_EXCEPTION(EFileError, MD5Arquivo(Caminho(QStringLiteral("nao-existe.txt"))));
  }

  void listarArquivos()
  {
    Gravar(Caminho(QStringLiteral("b.txt")), "b");
    Gravar(Caminho(QStringLiteral("A.TXT")), "a");
    Gravar(Caminho(QStringLiteral("c.dll")), "c");
    Gravar(Caminho(QStringLiteral("semextensao")), "s");
    // A folder whose name ends in the wanted extension must stay out of the list.
    QVERIFY(QDir(fDir->path()).mkdir(QStringLiteral("pasta.txt")));
    // The entry already present shows that ListarArquivos appends to the list and does not clear
    // it.
    QStringList lista{QStringLiteral("já estava")};
    // The extension is matched without regard to case, so "txt" also finds A.TXT.
    ListarArquivos(fDir->path() + u'/', QStringLiteral("txt"), lista);
    QCOMPARE(lista, (QStringList{QStringLiteral("já estava"), QStringLiteral("A.TXT"), QStringLiteral("b.txt")}));
    lista.clear();
    // The asterisk also takes files with no extension, but still no folders.
    ListarArquivos(fDir->path() + u'/', QStringLiteral("*"), lista);
    QCOMPARE(lista, (QStringList{QStringLiteral("A.TXT"), QStringLiteral("b.txt"), QStringLiteral("c.dll"),
                                 QStringLiteral("semextensao")}));
  }

  void buscarArquivo()
  {
    Gravar(Caminho(QStringLiteral("a/x/alvo.ini")), "1");
    Gravar(Caminho(QStringLiteral("b/alvo.ini")), "2");
    Gravar(Caminho(QStringLiteral("b/Outro.ini")), "3");
    Gravar(Caminho(QStringLiteral("outro.ini")), "4");
    const QString raiz = fDir->path();
    // Both a and b hold this name. The one in a is expected although it lies deeper, so a is
    // searched to the bottom before b.
    QCOMPARE(BuscarArquivo(raiz, QStringLiteral("alvo.ini"), true), Caminho(QStringLiteral("a/x/alvo.ini")));
    // Without the recursive flag only the root itself is searched, and there is no alvo.ini in it.
    QCOMPARE(BuscarArquivo(raiz + u'/', QStringLiteral("alvo.ini"), false), QString());
    // The root has outro.ini with a small letter, so this finds the file in b only if the case of
    // the name counts.
    QCOMPARE(BuscarArquivo(raiz, QStringLiteral("Outro.ini"), true), Caminho(QStringLiteral("b/Outro.ini")));
    QCOMPARE(BuscarArquivo(raiz, QStringLiteral("outro.ini"), false), Caminho(QStringLiteral("outro.ini")));
    QCOMPARE(BuscarArquivo(raiz, QStringLiteral("ALVO.INI"), true), QString());
    QCOMPARE(BuscarArquivo(raiz, QStringLiteral("x"), true), QString()); // a folder is no file
    // A link back to the top does not hold the search forever.
    QVERIFY(QFile::link(raiz, Caminho(QStringLiteral("a/volta"))));
    // A name that exists nowhere forces the search through the whole tree, so the link cannot be
    // missed by an early match.
    QCOMPARE(BuscarArquivo(raiz, QStringLiteral("nenhum"), true), QString());
  }

  void pacoteIdaEVolta()
  {
    // Two full 1 MiB blocks and 17 bytes more, so the copy has to handle a partial last block too.
    const QByteArray grande = Binario(2 * 1024 * 1024 + 17, 7);
    Gravar(Caminho(QStringLiteral("destino/VordaZelm")), "versão antiga");
    // The entries cover a file that replaces an old one, folder parts with either slash, an empty
    // file, and a name with accents and a space.
    const QString pacote = Pacote(Zlib(Conteudo({{"VordaZelm", grande},
                                                {"sub\\a.dll", "AAA"},
                                                {"sub/b.dll", ""},
                                                {QStringLiteral("leia-me ação.txt").toUtf8(), "texto"}})));
    DescompactarArquivos(pacote, Caminho(QStringLiteral("destino")));
    const QDir destino(Caminho(QStringLiteral("destino")));
    QCOMPARE(destino.entryList(QDir::Files, QDir::Name),
             (QStringList{QStringLiteral("VordaZelm"), QStringLiteral("a.dll"), QStringLiteral("b.dll"),
                          QStringLiteral("leia-me ação.txt")}));
    QCOMPARE(Ler(destino.filePath(QStringLiteral("VordaZelm"))), grande);
    QCOMPARE(Ler(destino.filePath(QStringLiteral("a.dll"))), QByteArray("AAA"));
    QCOMPARE(Ler(destino.filePath(QStringLiteral("b.dll"))), QByteArray());
    // Folder parts of a name are dropped, not created: sub\a.dll lands directly in the
    // destination.
    QVERIFY(!QFileInfo::exists(destino.filePath(QStringLiteral("sub"))));
    QCOMPARE(Eventos(), (QStringList{QStringLiteral("Descompactando: 1 de 4"), QStringLiteral("Descompactando: 2 de 4"),
                                    QStringLiteral("Descompactando: 3 de 4"), QStringLiteral("Descompactando: 4 de 4"),
                                    QStringLiteral("fechado")}));
  }

  // Headers no update package has are refused with the package's own text: no file at all, a
  // negative count or length, a name longer than any program file's. Files before stay.
  void pacoteCabecalhoRecusado_data()
  {
    QTest::addColumn<QByteArray>("conteudo"); // before compression
    QTest::addColumn<QString>("erro");        // empty: unpacked
    QTest::addColumn<QStringList>("arquivos"); // in the destination afterwards
    const QStringList antigo{QStringLiteral("antigo.dll")};
    // One byte over the accepted maximum of 4096.
    const QByteArray longo(4097, 'n');
    QTest::newRow("no files") << Inteiro(0) << "Pacote de atualização corrompido: quantidade de arquivos 0" << antigo;
    // mid(4) removes the real count, so -1 stands in front of an entry that is otherwise whole.
    QTest::newRow("negative count") << Inteiro(-1) + Conteudo({{"a.dll", "1"}}).mid(4)
                                    << "Pacote de atualização corrompido: quantidade de arquivos -1" << antigo;
    // The package ends right after the length, so the expected message requires the sign to be
    // checked before any attempt to read the name.
    QTest::newRow("negative name length") << Inteiro(1) + Inteiro(-5)
                                          << "Pacote de atualização corrompido: tamanho negativo" << antigo;
    QTest::newRow("name of 4,097 bytes")
        << Conteudo({{longo, "x"}})
        << "Pacote de atualização corrompido: nome de arquivo com 4097 bytes (o máximo é 4096)" << antigo;
    // Entries are checked as they are reached, not all beforehand: a.dll is already unpacked when
    // the second name is refused, and it stays.
    QTest::newRow("second name too long")
        << Conteudo({{"a.dll", "1"}, {longo, "x"}})
        << "Pacote de atualização corrompido: nome de arquivo com 4097 bytes (o máximo é 4096)"
        << QStringList{QStringLiteral("a.dll"), QStringLiteral("antigo.dll")};
    // Folder parts count in the length, and are then dropped.
    QTest::newRow("name of 4,096 bytes with folders")
        << Conteudo({{QByteArray(4096 - 5, '/') + "a.dll", "1"}}) << ""
        << QStringList{QStringLiteral("a.dll"), QStringLiteral("antigo.dll")};
  }
  void pacoteCabecalhoRecusado()
  {
    QFETCH(QByteArray, conteudo);
    QFETCH(QString, erro);
    QFETCH(QStringList, arquivos);
    Gravar(Caminho(QStringLiteral("destino/antigo.dll")), "antigo");
    const QString pacote = Pacote(Zlib(conteudo));
    // Both outcomes are covered: a package accepted against expectation fails in QVERIFY2, and one
    // refused against expectation fails when its message is compared with the empty text.
    try {
      DescompactarArquivos(pacote, Caminho(QStringLiteral("destino")));
      QVERIFY2(erro.isEmpty(), "o pacote foi aceito");
    } catch (const EFileError &e) {
      QCOMPARE(e.Message(), erro);
    }
    // Folders are listed as well as files, so a folder left behind by the unpacking would also
    // fail the comparison.
    QCOMPARE(QDir(Caminho(QStringLiteral("destino"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), arquivos);
    QCOMPARE(Ler(Caminho(QStringLiteral("destino/antigo.dll"))), QByteArray("antigo"));
    // The status window must be closed last whether the package was unpacked or refused.
    QCOMPARE(Eventos().last(), QStringLiteral("fechado"));
  }

  // A crafted package whose name claims 1 GiB, and carries it (about 1 MB compressed), is refused
  // at its length: the unpacker never holds the name in memory.
  void pacoteNomeGigante()
  {
    constexpr qint32 kGiB = 1 << 30;
    const QString pacote = Pacote(PacoteNomeGigante(kGiB));
    QVERIFY(QFileInfo(pacote).size() < 4 * 1024 * 1024);
    // Taken after the package is built, so the memory used to build it is not counted. The peak
    // never goes down, and the difference is therefore what the unpacking added to it. Holding the
    // whole name would take 1024 MiB, against the 50 allowed.
    rusage antes{};
    QCOMPARE(getrusage(RUSAGE_SELF, &antes), 0);
    try {
      DescompactarArquivos(pacote, fDir->path());
      QFAIL("o pacote foi aceito");
    } catch (const EFileError &e) {
      QCOMPARE(e.Message(),
               QStringLiteral("Pacote de atualização corrompido: nome de arquivo com 1073741824 bytes (o máximo é 4096)"));
    }
    rusage depois{};
    QCOMPARE(getrusage(RUSAGE_SELF, &depois), 0);
    // ru_maxrss is the peak of the process in KiB.
    const long picoMiB = (depois.ru_maxrss - antes.ru_maxrss) / 1024;
    QVERIFY2(picoMiB < 50, qPrintable(QStringLiteral("pico de memória: +%1 MiB").arg(picoMiB)));
  }

  void pacoteNomeInvalido_data()
  {
    QTest::addColumn<QByteArray>("nome");
    // In each row the part after the last slash is empty, "." or "..", which leaves no name for a
    // file.
    QTest::newRow("parent") << QByteArray("..");
    QTest::newRow("parent after folder") << QByteArray("sub\\..");
    QTest::newRow("current") << QByteArray("sub/.");
    QTest::newRow("empty") << QByteArray("");
    QTest::newRow("folder only") << QByteArray("sub\\");
  }
  void pacoteNomeInvalido()
  {
    QFETCH(QByteArray, nome);
    // The destination lies one level down, so anything written through ".." would land in destino,
    // which is listed as well.
    QVERIFY(QDir(fDir->path()).mkpath(QStringLiteral("destino/sub")));
    // The good entries on both sides show where the unpacking stops: the first is written and the
    // third is never reached.
    const QString pacote = Pacote(Zlib(Conteudo({{"primeiro.dll", "1"}, {nome, "x"}, {"terceiro.dll", "3"}})));
    QVERIFY_THROWS_EXCEPTION(EFileError, DescompactarArquivos(pacote, Caminho(QStringLiteral("destino/sub"))));
    // The file before stays, nothing is written outside or after.
    QCOMPARE(QDir(Caminho(QStringLiteral("destino/sub"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("primeiro.dll")});
    QCOMPARE(QDir(Caminho(QStringLiteral("destino"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("sub")});
    QCOMPARE(Eventos().last(), QStringLiteral("fechado"));
  }

  void pacoteTruncado_data()
  {
    // The meaning depends on the row: a divisor for the compressed stream, where 2 keeps half of
    // it, or the number of bytes taken off the end of the content. The value 4 instead keeps only
    // the first four bytes, the count.
    QTest::addColumn<int>("corte");
    QTest::addColumn<bool>("conteudoInteiro"); // cut the content before compression
    QTest::addColumn<bool>("bNovo");           // b.dll arrived whole before the package ended
    QTest::newRow("compressed stream cut") << 2 << false << false;
    // The 30 bytes are the separator and 29 bytes of content, so b.dll ends after 99,971 of its
    // 100,000 bytes.
    QTest::newRow("inside the second file") << 30 << true << false;
    // All of b.dll's content is there, so it replaces the old file even though the package is then
    // refused.
    QTest::newRow("separator missing") << 1 << true << true;
    QTest::newRow("count only") << 4 << true << false;
  }
  void pacoteTruncado()
  {
    QFETCH(int, corte);
    QFETCH(bool, conteudoInteiro);
    QFETCH(bool, bNovo);
    QVERIFY(QDir(fDir->path()).mkdir(QStringLiteral("destino")));
    Gravar(Caminho(QStringLiteral("destino/b.dll")), "b antigo");
    const QByteArray conteudo = Conteudo({{"a.dll", "AAAA"}, {"b.dll", Binario(100000, 3)}});
    const QByteArray zlib = Zlib(conteudo);
    QByteArray pacote;
    // Content cut before compression still gives a complete zlib stream with a correct checksum,
    // so the error must come from reading the package's own layout. The other branch breaks the
    // stream itself.
    if (conteudoInteiro)
      pacote = Zlib(corte == 4 ? conteudo.left(4) : conteudo.left(conteudo.size() - corte));
    else
      pacote = zlib.left(zlib.size() / corte);
    QVERIFY_THROWS_EXCEPTION(EFileError, DescompactarArquivos(Pacote(pacote), Caminho(QStringLiteral("destino"))));
    // A package cut inside a file never leaves half of it in place of the old one.
    QCOMPARE(Ler(Caminho(QStringLiteral("destino/b.dll"))), bNovo ? Binario(100000, 3) : QByteArray("b antigo"));
    QCOMPARE(Eventos().last(), QStringLiteral("fechado"));
  }

  void pacoteCorrompido()
  {
    QByteArray pacote = Zlib(Conteudo({{"a.dll", Binario(5000, 9)}}));
    // Changing two neighbouring bytes in the middle keeps the size and the zlib header intact, so
    // the damage can only be noticed while the data is decompressed or its checksum compared.
    pacote[pacote.size() / 2] = static_cast<char>(pacote[pacote.size() / 2] ^ 0x55);
    pacote[pacote.size() / 2 + 1] = static_cast<char>(pacote[pacote.size() / 2 + 1] ^ 0x55);
    QVERIFY_THROWS_EXCEPTION(EFileError, DescompactarArquivos(Pacote(pacote), fDir->path()));
    // Data that is not zlib at all, and a package file that does not exist, must raise the same
    // exception type, so a caller needs one handler.
    QVERIFY_THROWS_EXCEPTION(EFileError, DescompactarArquivos(Pacote("not zlib at all"), fDir->path()));
    QVERIFY_THROWS_EXCEPTION(EFileError,
                             DescompactarArquivos(Caminho(QStringLiteral("nao-existe.zlib")), fDir->path()));
  }

  void zipAceitoPeloUnzip()
  {
    const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    if (unzip.isEmpty())
      QSKIP("unzip is not installed (scripts/install-deps installs it): the ZIP is not checked");
    Gravar(Caminho(QStringLiteral("dados/Empresa/Backup/banco.sql")), Binario(300000, 5));
    Gravar(Caminho(QStringLiteral("dados/Empresa/Backup/notas ção.txt")), "nota");
    // An empty folder gets no entry: the listing below expects three files and nothing else.
    QVERIFY(QDir(fDir->path()).mkpath(QStringLiteral("dados/Empresa/Backup/vazia")));
    Gravar(Caminho(QStringLiteral("VRZM.cfg")), "[MYSQL]\r\n");
    const QString zip = Caminho(QStringLiteral("saida.zip"));
    Gravar(zip, "an older file that is replaced");
    // The path that does not exist is skipped and the result is still true. Level 2 keeps the last
    // two folders of the path, so banco.sql is stored as Empresa/Backup/banco.sql, while the file
    // named directly is stored without folders.
    QVERIFY(CompactarArquivos({Caminho(QStringLiteral("VRZM.cfg")), Caminho(QStringLiteral("dados/Empresa/Backup")),
                               Caminho(QStringLiteral("nao-existe"))},
                              zip, 2));

    QProcess teste;
    // unzip -t unpacks each entry in memory and compares its checksum; the exit code is zero only
    // if all is well.
    teste.start(unzip, {QStringLiteral("-t"), zip});
    QVERIFY(teste.waitForFinished(30000));
    QVERIFY2(teste.exitCode() == 0, teste.readAll().constData());

    QProcess lista;
    lista.start(unzip, {QStringLiteral("-Z"), QStringLiteral("-v"), zip});
    QVERIFY(lista.waitForFinished(30000));
    const QString detalhes = QString::fromUtf8(lista.readAllStandardOutput());
    // The first count shows that there are three entries, and the second that these same three are
    // deflated, so none was merely stored.
    QCOMPARE(detalhes.count(QStringLiteral("compression method:")), 3);
    QCOMPARE(detalhes.count(QStringLiteral("compression method:                             deflated")), 3);

    QProcess nomes;
    nomes.start(unzip, {QStringLiteral("-Z1"), zip});
    QVERIFY(nomes.waitForFinished(30000));
    QStringList entradas = QString::fromUtf8(nomes.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // Sorting leaves the order of entries in the archive free; only the set of names is checked.
    entradas.sort();
    QCOMPARE(entradas, (QStringList{QStringLiteral("Empresa/Backup/banco.sql"),
                                    QStringLiteral("Empresa/Backup/notas ção.txt"), QStringLiteral("VRZM.cfg")}));

    QProcess conteudo;
    // With -p the file's bytes go to standard output with nothing added, so they can be compared
    // directly.
    conteudo.start(unzip, {QStringLiteral("-p"), zip, QStringLiteral("Empresa/Backup/banco.sql")});
    QVERIFY(conteudo.waitForFinished(30000));
    QCOMPARE(conteudo.readAllStandardOutput(), Binario(300000, 5));

    // Level 0 keeps every folder of the path, without its root.
    QVERIFY(CompactarArquivos({Caminho(QStringLiteral("dados/Empresa/Backup"))}, zip, 0));
    // The process object can be started again because its earlier run has finished.
    nomes.start(unzip, {QStringLiteral("-Z1"), zip});
    QVERIFY(nomes.waitForFinished(30000));
    // ZIP names are relative, so mid(1) drops the leading slash: /tmp/x/banco.sql would be stored
    // as tmp/x/banco.sql.
    const QString esperado =
        QString(QDir::cleanPath(Caminho(QStringLiteral("dados/Empresa/Backup/banco.sql")))).mid(1);
    QVERIFY2(QString::fromUtf8(nomes.readAllStandardOutput()).split(u'\n').contains(esperado), qPrintable(esperado));
  }

  void zipNaoGravavel()
  {
    // The source file exists, so the exception can only come from the output path, whose folders
    // are not created on demand.
    Gravar(Caminho(QStringLiteral("a.txt")), "a");
    QVERIFY_THROWS_EXCEPTION(EFileError, CompactarArquivos({Caminho(QStringLiteral("a.txt"))},
                                                           Caminho(QStringLiteral("nao/existe/x.zip")), 1));
  }
};
VZ_TEST(TestArquivos)

#include "tst_Arquivos.moc"
