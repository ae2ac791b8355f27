#pragma once
// What the two file-exchange emitters share: the polling of reply folders, the decoding of the
// texts the outside programs write, the date formats of their settings and the event time.
#include "core/Exceptions.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>

namespace emissaonfe::troca {

// Checks up to checagens times, waiting intervaloMs (through the system's wait routine, so the
// window keeps painting) after every check that finds nothing except the last. True when a check
// answered true.
bool Aguardar(int checagens, int intervaloMs, const std::function<bool()> &checar);

// The text of a reply decoded from UTF-8 with its XML character entities resolved.
QString DecodificarTexto(const QByteArray &bytes);
// The decoded text of a file; empty when it cannot be read.
QString LerArquivoDecodificado(const QString &arquivo);
bool Existe(const QString &arquivo);
// Deletes a stale answer; a file that exists and cannot be deleted raises.
void Apagar(const QString &arquivo);
// Writes a request whole (temporary file renamed), raising with the file name when it cannot.
void Gravar(const QString &arquivo, const QByteArray &conteudo);

// A date in a format of the settings' notation ("yyyymm", "yyyy\mm", "dd-mm-yy"): y, m and d runs
// are year, month and day, text between quotes is kept, and "\" separates folders ("/" here).
QString FormatarData(const QDate &data, const QString &formato);

// Event time: "yyyy-MM-ddThh:mm:ss" and the standard offset (daylight saving not applied) of the
// station's time zone at that moment, "-03:00" for Brasília.
QString DhEvento(const QDateTime &momento);

// Text without its control characters (line breaks, tabs...): one line of a command.
QString SemControle(const QString &texto);

// A folder of the settings ("\" or "/" separated) that is given and exists.
bool PastaExiste(const QString &pasta);

// The status window of one operation, hidden on every way out. Codes: 1 service status, 2 sending,
// 3 cancellation, 4 correction letter, 5 voiding, 6 query, 7 receiving, 8 event; any other hides it.
class TStatusTroca
{
public:
  explicit TStatusTroca(int codigo) { Mostrar(codigo); }
  ~TStatusTroca();
  TStatusTroca(const TStatusTroca &) = delete;
  TStatusTroca &operator=(const TStatusTroca &) = delete;
  void Mostrar(int codigo);
};

// Any failure inside an operation reaches the caller as a plain exception with its message.
template <typename F>
auto ComoExcecao(F &&f) -> decltype(f())
{
  try {
    return f();
  } catch (const std::exception &e) {
    throw Exception(ExceptionMessage(e));
  }
}

// What names a voiding request: today, the company's state, the year, the CNPJ's digits and the id.
struct TIdentificacaoInutilizacao
{
  QDate Hoje;
  QString CUF, Ano, CNPJ, Id;
};
TIdentificacaoInutilizacao IdentificarInutilizacao(const QString &cnpj, int modelo, int serie, int numeroInicial,
                                                   int numeroFinal);

// The reply codes of the last note: a duplicate (204), a denial (302, 205).
inline bool CStatDuplicidade(int cStat) { return cStat == 204; }
inline bool CStatDenegada(int cStat) { return cStat == 302 || cStat == 205; }

} // namespace emissaonfe::troca
