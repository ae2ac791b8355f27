#pragma once
// Which tax boxes may be edited for a given tax situation code (CST of ICMS, CSOSN, IPI, PIS and
// COFINS), so that every screen locks and unlocks the same boxes.
#include <QString>

// Field indexes asked of CampoHabilitadoCST.
enum TCampoCST : int {
  cstIcmsReducaoBase = 0,
  cstIcmsBase = 1,
  cstIcmsAliquota = 2,
  cstIcmsValor = 3,
  cstIcmsStReducaoBase = 4,
  cstIcmsStMva = 5,
  cstIcmsStBase = 6,
  cstIcmsStAliquota = 7,
  cstIcmsStValor = 8,
  cstFcpBase = 9,
  cstFcpAliquota = 10,
  cstFcpValor = 11,
  cstFcpStBase = 12,
  cstFcpStAliquota = 13,
  cstFcpStValor = 14,
  cstFcpStRetidoBase = 15,
  cstFcpStRetidoAliquota = 16,
  cstFcpStRetidoValor = 17,
  cstIpiBase = 18,
  cstIpiAliquota = 19,
  cstIpiValor = 20,
  cstPisBase = 21,
  cstPisAliquota = 22,
  cstPisValor = 23,
  cstPisDetalhe = 24,
  cstCofinsBase = 25,
  cstCofinsAliquota = 26,
  cstCofinsValor = 27,
  cstCofinsDetalhe = 28,
};

// aCodigo: the code as a number (CST "00" is 0, CSOSN "101" is 101); aCampo: 0..28 (above 28 gives
// false); aTipo: "E" for an entry document, anything else is an exit; aDocExterno: the document was
// not issued by the company itself.
bool CampoHabilitadoCST(int aCodigo, int aCampo, const QString &aTipo, bool aDocExterno);
