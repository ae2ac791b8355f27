#pragma once
// Writes the NF-e 4.00 document and the SEFAZ messages with QXmlStreamWriter, so every text is
// escaped. Texts are cleaned for the layout's text type, which admits no control character and
// nothing beyond Latin-1: accents are removed when asked, a line break becomes ";" (the DANFE turns
// it back into a line), other control characters and characters the layout cannot hold are left out,
// and blanks at both ends are trimmed.
#include "platform/nfe/DocumentoNFe.h"

#include <QString>

namespace nfe {

inline const QString kNamespaceNFe = QStringLiteral("http://www.portalfiscal.inf.br/nfe");

QString LimparTexto(const QString &texto, bool retirarAcentos);

// The key of the document from its identification and emitter; sets Id and ide.cDV.
void PreencherChave(TNFe &nfe);

// The sum over the items of one field of their ICMS groups as written (vBC, vICMS, vBCST, vICMSST;
// a group without the field counts zero): each ICMS total of the note is such a sum, so a Simples
// item of CSOSN 101 or 201, whose group carries no vBC or vICMS, adds nothing to them.
Currency SomaIcmsItens(const TNFe &nfe, QStringView campo);

struct TOpcoesEscrita
{
  bool retirarAcentos = true;
};

// <NFe> with its infNFe (and infNFeSupl when the QR code is set), without XML declaration. Id must be set.
QString EscreverNFe(const TNFe &nfe, const TOpcoesEscrita &opcoes = {});
// <enviNFe> around signed <NFe> texts.
QString EscreverEnviNFe(qint64 idLote, bool sincrono, const QStringList &nfesAssinadas);
// <nfeProc> of a signed note and its authorisation protocol.
QString EscreverNFeProc(const QString &nfeAssinada, const TProtocolo &protocolo);
// Puts <infNFeSupl> between infNFe and the signature of a signed note.
QString InserirInfNFeSupl(const QString &nfeAssinada, const QString &qrCode, const QString &urlChave);

// <evento> (Id set from type, key and sequence); <envEvento> around signed events; <procEventoNFe>.
QString EscreverEvento(const TEvento &evento, const TOpcoesEscrita &opcoes = {});
QString EscreverEnvEvento(qint64 idLote, const QStringList &eventosAssinados);
QString EscreverProcEvento(const QString &eventoAssinado, const TEvento &retorno);
QString IdEvento(const TEvento &evento);

// <inutNFe> (Id from its fields).
QString EscreverInutilizacao(const TInutilizacao &inut, const TOpcoesEscrita &opcoes = {});
QString IdInutilizacao(const TInutilizacao &inut);

QString EscreverConsSitNFe(int tpAmb, const QString &chave);
QString EscreverConsStatServ(int tpAmb, int cUF);
QString EscreverConsReciNFe(int tpAmb, const QString &nRec);
// Distribution query by last NSU, by one NSU (consNSU true) or by key (chNFe not empty).
QString EscreverDistDFeInt(int tpAmb, int cUFAutor, const QString &cnpjCpf, const QString &nsu, bool consNSU,
                           const QString &chNFe);

// SEFAZ replies as an emulator writes them (tests play SEFAZ with these).
QString EscreverRetorno(const QString &raiz, const TRetorno &retorno);

} // namespace nfe
