#include "core/Compactacao.h"

#include "core/Arquivos.h"
#include "core/Clock.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/Texto.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>
#include <zip.h>
#include <zlib.h>

namespace {

// Discards the archive unless it was closed, so a failure leaves no handle behind.
struct ZipAberto
{
  zip_t *zip = nullptr;
  ~ZipAberto()
  {
    if (zip)
      zip_discard(zip);
  }
};

[[noreturn]] void FalhaZip(zip_t *zip, const QString &arquivoZip)
{
  throw EFileError(QStringLiteral("Não foi possível gravar o arquivo ZIP %1: %2")
                       .arg(arquivoZip, QString::fromUtf8(zip_strerror(zip))));
}

void AdicionarArquivo(zip_t *zip, const QString &arquivo, const QString &entrada, const QString &arquivoZip)
{
  zip_source_t *fonte = zip_source_file(zip, QFile::encodeName(arquivo).constData(), 0, -1);
  if (!fonte)
    FalhaZip(zip, arquivoZip);
  // A name given twice keeps the last file rather than failing the whole ZIP.
  const zip_int64_t indice =
      zip_file_add(zip, entrada.toUtf8().constData(), fonte, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
  if (indice < 0) {
    zip_source_free(fonte);
    FalhaZip(zip, arquivoZip);
  }
  if (zip_set_file_compression(zip, static_cast<zip_uint64_t>(indice), ZIP_CM_DEFLATE, 0) < 0)
    FalhaZip(zip, arquivoZip);
}

} // namespace

bool CompactarArquivos(const QStringList &itens, const QString &arquivoZip, int nivelPastas)
{
  int erro = 0;
  ZipAberto aberto;
  aberto.zip = zip_open(QFile::encodeName(arquivoZip).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
  if (!aberto.zip) {
    zip_error_t e;
    zip_error_init_with_code(&e, erro);
    const QString texto = QString::fromUtf8(zip_error_strerror(&e));
    zip_error_fini(&e);
    throw EFileError(QStringLiteral("Não foi possível criar o arquivo ZIP %1: %2").arg(arquivoZip, texto));
  }
  for (const QString &item : itens) {
    const QFileInfo info(item);
    if (info.isFile()) {
      AdicionarArquivo(aberto.zip, item, info.fileName(), arquivoZip);
    } else if (info.isDir()) {
      const QString pasta = QString(info.absoluteFilePath() + u'/');
      QStringList arquivos;
      ListarArquivos(pasta, QStringLiteral("*"), arquivos);
      // The text utilities join with "\", which is no separator inside a ZIP.
      const QString pastaEntrada = UltimasPastas(info.absoluteFilePath(), nivelPastas).replace(u'\\', u'/');
      for (const QString &arquivo : arquivos) {
        const QString entrada = pastaEntrada.isEmpty() ? arquivo : QString(pastaEntrada + u'/' + arquivo);
        AdicionarArquivo(aberto.zip, QString(pasta + arquivo), entrada, arquivoZip);
      }
    }
  }
  if (zip_close(aberto.zip) < 0)
    FalhaZip(aberto.zip, arquivoZip);
  aberto.zip = nullptr;
  vz::Wait(1500);
  return true;
}

namespace {

// Reads the decompressed bytes of a zlib stream, failing on a short or corrupt stream.
class LeitorZlib
{
public:
  explicit LeitorZlib(const QString &arquivo) : fArquivo(arquivo)
  {
    if (!fArquivo.open(QIODevice::ReadOnly))
      throw EFileError(
          QStringLiteral("Cannot open file \"%1\". %2").arg(QDir::toNativeSeparators(arquivo), fArquivo.errorString()));
    if (inflateInit(&fZ) != Z_OK)
      throw EFileError(QStringLiteral("ZLib: não foi possível iniciar a descompactação"));
    fIniciado = true;
  }
  ~LeitorZlib()
  {
    if (fIniciado)
      inflateEnd(&fZ);
  }
  LeitorZlib(const LeitorZlib &) = delete;
  LeitorZlib &operator=(const LeitorZlib &) = delete;

  // Fills exactly tamanho bytes.
  void Ler(char *destino, qint64 tamanho)
  {
    fZ.next_out = reinterpret_cast<Bytef *>(destino);
    while (tamanho > 0) {
      const uInt bloco = static_cast<uInt>(std::min<qint64>(tamanho, 1 << 30));
      fZ.avail_out = bloco;
      while (fZ.avail_out > 0) {
        if (fFim)
          throw EFileError(QStringLiteral("Stream read error"));
        if (fZ.avail_in == 0) {
          const qint64 lidos = fArquivo.read(fEntrada.data(), fEntrada.size());
          if (lidos < 0)
            throw EFileError(QStringLiteral("Stream read error: ") + fArquivo.errorString());
          if (lidos == 0)
            throw EFileError(QStringLiteral("Stream read error"));
          fZ.next_in = reinterpret_cast<Bytef *>(fEntrada.data());
          fZ.avail_in = static_cast<uInt>(lidos);
        }
        const int r = inflate(&fZ, Z_NO_FLUSH);
        if (r == Z_STREAM_END)
          fFim = true;
        else if (r != Z_OK && r != Z_BUF_ERROR)
          throw EFileError(QStringLiteral("ZLib: ") + QString::fromLatin1(fZ.msg ? fZ.msg : zError(r)));
      }
      tamanho -= bloco;
    }
  }

  qint32 LerInteiro()
  {
    char bytes[4];
    Ler(bytes, 4);
    return qFromLittleEndian<qint32>(bytes);
  }

  QByteArray LerBytes(qint32 tamanho)
  {
    // Grown block by block, so a damaged length fails on the short stream, not on the allocation.
    QByteArray dados;
    while (dados.size() < tamanho) {
      const qsizetype inicio = dados.size();
      const qsizetype bloco = std::min<qsizetype>(tamanho - inicio, kBloco);
      dados.resize(inicio + bloco);
      Ler(dados.data() + inicio, bloco);
    }
    return dados;
  }

  static constexpr qsizetype kBloco = 1024 * 1024;

private:
  QFile fArquivo;
  z_stream fZ{};
  bool fIniciado = false;
  bool fFim = false;
  QByteArray fEntrada = QByteArray(64 * 1024, Qt::Uninitialized);
};

qint32 LerTamanho(LeitorZlib &leitor)
{
  const qint32 tamanho = leitor.LerInteiro();
  if (tamanho < 0)
    throw EFileError(QStringLiteral("Pacote de atualização corrompido: tamanho negativo"));
  return tamanho;
}

// No program file has a longer name; a crafted length would otherwise be read (and held in
// memory) whole before anything could refuse it.
constexpr qint32 kMaxNome = 4096;

qint32 LerTamanhoNome(LeitorZlib &leitor)
{
  const qint32 tamanho = LerTamanho(leitor);
  if (tamanho > kMaxNome)
    throw EFileError(QStringLiteral("Pacote de atualização corrompido: nome de arquivo com %1 bytes (o máximo é %2)")
                         .arg(tamanho)
                         .arg(kMaxNome));
  return tamanho;
}

// Closes the progress window also when the package fails.
struct StatusAberto
{
  ~StatusAberto() { FecharStatus(); }
};

void ProcessarEventos()
{
  if (QCoreApplication::instance())
    QCoreApplication::processEvents();
}

} // namespace

void DescompactarArquivos(const QString &pacote, const QString &pastaDestino)
{
  StatusAberto status;
  ExibirStatus(QString(), QString());
  LeitorZlib leitor(pacote);
  const qint32 quantidade = leitor.LerInteiro();
  // A package always brings files: none, or a negative count, is a damaged package, not a
  // successful update.
  if (quantidade <= 0)
    throw EFileError(QStringLiteral("Pacote de atualização corrompido: quantidade de arquivos %1").arg(quantidade));
  for (qint32 i = 1; i <= quantidade; ++i) {
    ExibirStatus(QString(), QStringLiteral("Descompactando: %1 de %2").arg(i).arg(quantidade));
    ProcessarEventos();
    QString nome = QString::fromUtf8(leitor.LerBytes(LerTamanhoNome(leitor)));
    // Only the file name counts, whichever separator the package was made with.
    nome = nome.mid(std::max(nome.lastIndexOf(u'/'), nome.lastIndexOf(u'\\')) + 1);
    if (nome.isEmpty() || nome == QLatin1String(".") || nome == QLatin1String("..") || nome.contains(QChar(0)))
      throw EFileError(QStringLiteral("Pacote de atualização com nome de arquivo inválido: \"%1\"").arg(nome));
    qint32 tamanho = LerTamanho(leitor);
    // Written beside the old file and renamed over it: a package that breaks off never leaves a
    // half program file, and a running program keeps its own copy.
    QSaveFile arquivo(QDir(pastaDestino).filePath(nome));
    if (!arquivo.open(QIODevice::WriteOnly))
      throw EFileError(QStringLiteral("Cannot create file \"%1\". %2")
                           .arg(QDir::toNativeSeparators(arquivo.fileName()), arquivo.errorString()));
    QByteArray bloco(LeitorZlib::kBloco, Qt::Uninitialized);
    while (tamanho > 0) {
      const qint32 n = static_cast<qint32>(std::min<qint64>(tamanho, bloco.size()));
      leitor.Ler(bloco.data(), n);
      if (arquivo.write(bloco.constData(), n) != n)
        throw EFileError(QStringLiteral("Stream write error: ") + arquivo.errorString());
      tamanho -= n;
    }
    if (!arquivo.commit())
      throw EFileError(QStringLiteral("Stream write error: ") + arquivo.errorString());
    char separador;
    leitor.Ler(&separador, 1);
  }
}
