#pragma once
// XML digital signature of the NF-e messages: enveloped, canonical XML 1.0, RSA-SHA1 and SHA-1 over
// the element whose Id is referenced (infNFe, infEvento, infInut), with the signing certificate in
// KeyInfo, as the layout asks. The key comes from a PFX file; its password is used in memory only
// and never appears in a message.
#include "core/Exceptions.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <memory>

namespace nfe {

VZ_DECLARE_EXCEPTION(ECertificadoNFe, Exception)

// The certificate of a PFX: holder name, serial number, validity and the DER bytes of the leaf.
struct TInfoCertificado
{
  QString titular;
  QString numeroSerie;
  QDateTime validoDe, validoAte;
  QByteArray der;
};

// Reads the PFX; raises ECertificadoNFe when the file is missing, damaged or the password is wrong.
TInfoCertificado LerCertificado(const QByteArray &pfx, const QString &senha);

// A PFX opened once: its key and signing certificate, ready for any number of signatures. Opening
// decrypts the file, which costs many signatures' worth; an emitter keeps one while its settings hold.
class TChaveAssinatura
{
public:
  // Raises ECertificadoNFe as LerCertificado does.
  TChaveAssinatura(const QByteArray &pfx, const QString &senha);
  ~TChaveAssinatura();
  TChaveAssinatura(const TChaveAssinatura &) = delete;
  TChaveAssinatura &operator=(const TChaveAssinatura &) = delete;

  struct TDados;
  const TDados &Dados() const { return *d; }

private:
  std::unique_ptr<TDados> d;
};

// Signs the element tagAssinada (with attribute Id) of the document and places the signature after
// it, as its sibling. Returns the signed document (UTF-8 text with XML declaration).
QString AssinarXML(const QString &xml, const QString &tagAssinada, const TChaveAssinatura &chave);
QString AssinarXML(const QString &xml, const QString &tagAssinada, const QByteArray &pfx, const QString &senha);

// Checks every signature of the document with the certificate it carries. False with the reason
// when a signature is missing or does not match; certificadoDer receives the first signer.
bool VerificarAssinaturas(const QString &xml, QString *erro = nullptr, QByteArray *certificadoDer = nullptr);

// The DigestValue of the first signature (base 64), empty when there is none.
QString DigestValue(const QString &xmlAssinado);

} // namespace nfe
