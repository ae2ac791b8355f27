#pragma once
// A supplier's NF-e of one item as the import reads it: the supplier in São Paulo, the shop as its
// addressee, the key given.
#include "core/Currency.h"
#include "platform/nfe/DocumentoNFe.h"

#include <QDateTime>

namespace apoionota {

inline nfe::TDet ItemFornecedor(const QString &cProd, const QString &cEAN, Currency qCom, Currency vProd)
{
  nfe::TDet d;
  d.prod.cProd = cProd;
  d.prod.cEAN = cEAN;
  d.prod.xProd = QStringLiteral("ITEM ") + cProd;
  d.prod.NCM = QStringLiteral("22021000");
  d.prod.CFOP = QStringLiteral("5102");
  d.prod.uTrib = QStringLiteral("CX");
  d.prod.qCom = qCom;
  d.prod.vProd = vProd;
  d.imposto.ICMS.grupo = QStringLiteral("ICMSSN102");
  d.imposto.ICMS.Add(QStringLiteral("orig"), QStringLiteral("0"));
  d.imposto.ICMS.Add(QStringLiteral("CSOSN"), QStringLiteral("102"));
  d.imposto.PIS.grupo = QStringLiteral("PISOutr");
  d.imposto.PIS.Add(QStringLiteral("CST"), QStringLiteral("99"));
  d.imposto.COFINS.grupo = QStringLiteral("COFINSOutr");
  d.imposto.COFINS.Add(QStringLiteral("CST"), QStringLiteral("99"));
  return d;
}

// Note numero of key chave from emitente to destinatario, issued at emissao, with that one item;
// freight by the addressee (1).
inline nfe::TNFe NotaFornecedor(const QString &chave, int numero, const QString &emitente, const QString &destinatario,
                                int tpNF, const QDateTime &emissao, const nfe::TDet &item)
{
  nfe::TNFe n;
  n.Id = QStringLiteral("NFe") + chave;
  n.ide.natOp = QStringLiteral("VENDA");
  n.ide.nNF = numero;
  n.ide.serie = 1;
  n.ide.tpNF = tpNF;
  n.ide.dhEmi = emissao;
  n.emitente.CNPJ = emitente;
  n.emitente.xNome = QStringLiteral("DISTRIBUIDORA PAULISTA LTDA");
  n.emitente.IE = QStringLiteral("111111111119");
  n.emitente.enderEmit.CEP = QStringLiteral("01310100");
  n.emitente.enderEmit.cMun = QStringLiteral("3550308");
  n.emitente.enderEmit.xLgr = QStringLiteral("AVENIDA PAULISTA");
  n.transp.modFrete = 1;
  nfe::TDest d;
  d.CNPJ = destinatario;
  n.dest = d;
  n.det = {item};
  n.total.vProd = item.prod.vProd;
  n.total.vNF = item.prod.vProd;
  return n;
}

} // namespace apoionota
