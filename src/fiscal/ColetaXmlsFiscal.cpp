#include "fiscal/ColetaXmlsFiscal.h"

#include "books/EntregaContador.h"
#include "fiscal/nfe/EmissorNFe.h"
#include "fiscal/sat/Sat.h"

namespace coletaxmls {

QStringList XmlsNFePeriodo(const QDate &inicio, const QDate &fim, const QSqlDatabase &conexao)
{
  // The factory keeps the emitter; the caller never frees it.
  emissaonfe::TEmissorNFe *emissor = emissaonfe::TEmissorNFeFactory::GetEmissorNFe(
      emissaonfe::TTipoVendaXML::toNFe, conexao, emissaonfe::TTipoOperacao::toEnvioEmail);
  if (!emissor)
    return QStringList();
  const TReturnList<QString> r = emissor->GetXMLsPeriodo(inicio, fim);
  return r.HasError ? QStringList() : QStringList(r.Value);
}

QStringList XmlsCFePeriodo(const QDate &inicio, const QDate &fim, const QSqlDatabase &)
{
  sat::TSat *s = sat::TSat::Instancia();
  if (!s)
    return QStringList();
  const TReturnList<QString> r = s->GetXMLsPeriodo(inicio, fim);
  return r.HasError ? QStringList() : QStringList(r.Value);
}

namespace {

[[maybe_unused]] const bool ColetaXmlsFiscalRegistrada = [] {
  RegistrarColetaXmls(&XmlsNFePeriodo, &XmlsCFePeriodo);
  return true;
}();

} // namespace

} // namespace coletaxmls
