#pragma once
// What the two file-exchange emitters share: the polling of reply folders, the decoding of the
// texts the outside programs write, the date formats of their settings and the event time.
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

} // namespace emissaonfe::troca
