#pragma once
// The last steps of the NF-e builder: totals, transport, export, billing, payments, additional
// information, technical responsible and the authorised XML reader.
#include "fiscal/nfe/RaizXMLApoio.h"
#include "platform/nfe/DocumentoNFe.h"

#include <QSqlDatabase>

namespace emissaonfe {

class TLstContas;

class TTotaisRaizXML
{
public:
  // The rows read for the build with the values of the items written, the movement (its number
  // goes on the bill) and the connection of the settings.
  TTotaisRaizXML(const raiz::TDadosRaiz &dados, qint64 movimentacao, const QSqlDatabase &conector);

  void Totais(nfe::TNFe &n);
  void Transporte(nfe::TNFe &n);
  // The movement's accounts go into contas, shared out on the note's total.
  void Pagamentos(nfe::TNFe &n, TLstContas &contas);
  void Adicionais(nfe::TNFe &n, const raiz::TSomasTributos &somas);

private:
  const raiz::TDadosRaiz &fDados;
  qint64 fMov;
  QSqlDatabase fConector;
};

} // namespace emissaonfe
