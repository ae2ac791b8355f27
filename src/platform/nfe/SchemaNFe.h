#pragma once
// Schema check of the NF-e messages with libxml2 against the official schemas of the folder given
// (setting NFe/pastaSchemas). Compiled schemas are kept for the run.
#include <QString>

namespace nfe {

// The schema file (name only) of a message, from its root and, for events, its type:
// NFe, nfeProc, enviNFe, envEvento (cancellation or correction letter), inutNFe, consSitNFe,
// consStatServ, consReciNFe, distDFeInt. Empty for an unknown message.
QString SchemaDoDocumento(const QString &xml);

// Empty when the document is valid against pasta/arquivo; otherwise the errors, one a line.
// A missing schema file is an error too.
QString ValidarSchema(const QString &xml, const QString &pasta, const QString &arquivo);
// With the schema chosen by SchemaDoDocumento.
QString ValidarSchema(const QString &xml, const QString &pasta);

// What an operator is told of a document the schema refuses: one line per problem, naming the field
// as the screens call it ("CNPJ do emitente", "NCM do produto (item 2)"), the value refused and
// where to correct it; empty when the document is valid. tecnico receives the validator's own
// words, for the error log.
QString ValidarSchemaParaOperador(const QString &xml, const QString &pasta, QString *tecnico = nullptr);

} // namespace nfe
