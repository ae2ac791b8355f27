#pragma once
// Reads NF-e documents (a bare <NFe> or an <nfeProc>), events (<evento>, <procEventoNFe>) and the
// replies of SEFAZ back into the object model. Bad XML raises EParamError with the parser's message.
#include "platform/nfe/DocumentoNFe.h"

#include <QString>
#include <QStringList>

namespace nfe {

struct TNFeLida
{
  TNFe nfe;
  std::optional<TProtocolo> protocolo; // from an nfeProc
  QString xml;                         // the text as loaded
};

// The largest document read: a supplier's file beyond it is refused before any parsing.
inline constexpr qint64 kTamanhoMaximoNFe = 16 * 1024 * 1024;
// The deepest nesting of elements read: the layouts' documents, signature and SOAP envelope
// included, stay well within it.
inline constexpr int kProfundidadeMaximaNFe = 64;

// A text with a DOCTYPE, beyond the size limit or nested deeper than the depth limit raises
// EParamError before it is parsed; nothing is
// ever fetched. Layouts 2.00 and 3.10 are read into the same model (their separate dates too).
TNFeLida LerNFe(const QString &xml);
// The file's text through LerNFe; a missing or unreadable file, or one beyond the limit (checked
// before it is read), raises EParamError.
TNFeLida LerArquivoNFe(const QString &caminho);

// What a list of suppliers' documents needs of one file: its Id and the tax numbers of issuer and
// recipient (the CNPJ, or the CPF when there is no CNPJ; the recipient's empty without a <dest>).
struct TCabecalhoNFe
{
  QString Id;
  QString emitente;
  QString destinatario;
};

// Reads the file only up to the end of its recipient and checks that the document closes: a folder
// lists without parsing whole documents. A file out of the ordinary (a parser error, a DOCTYPE,
// prefixed names, a document that does not close, beyond the limit) is read whole through
// LerArquivoNFe, so it is refused, or accepted, for the same reason as there. Damage between the
// recipient and the closing tag is found when the document is read whole.
TCabecalhoNFe LerCabecalhoArquivoNFe(const QString &caminho);
TEvento LerEvento(const QString &xml);
// Any ret* reply (retEnviNFe, retConsReciNFe, retConsSitNFe, retEnvEvento, retInutNFe, retConsStatServ).
TRetorno LerRetorno(const QString &xml);

// The name of the root element of a text (empty when it is not XML).
QString RaizXML(const QString &xml);
// The text of the first element of that name anywhere in the text (empty when absent).
QString ValorXML(const QString &xml, const QString &tag);
// The texts of the child elements of that name under the root, each as a document of its own
// (the NFe notes of a batch, the events of an envEvento).
QStringList ElementosXML(const QString &xml, const QString &tag);

} // namespace nfe
