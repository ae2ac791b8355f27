// The period's XML month folders for the accountant's archives: the configured NF-e emitter's and,
// when SAT is in use, the SAT equipment's.
#include "books/EntregaContador.h"
#include "fiscal/nfe/EmissorNFe.h"
#include "fiscal/sat/Sat.h"

namespace {

[[maybe_unused]] const bool ColetaXmlsFiscalRegistrada = [] {
  RegistrarColetaXmls(
      [](const QDate &inicio, const QDate &fim, const QSqlDatabase &conexao) {
        // The factory keeps the emitter; the caller never frees it.
        emissaonfe::TEmissorNFe *emissor = emissaonfe::TEmissorNFeFactory::GetEmissorNFe(
            emissaonfe::TTipoVendaXML::toNFe, conexao, emissaonfe::TTipoOperacao::toEnvioEmail);
        if (!emissor)
          return QStringList();
        const TReturnList<QString> r = emissor->GetXMLsPeriodo(inicio, fim);
        return r.HasError ? QStringList() : QStringList(r.Value);
      },
      [](const QDate &inicio, const QDate &fim, const QSqlDatabase &) {
        sat::TSat *s = sat::TSat::Instancia();
        if (!s)
          return QStringList();
        const TReturnList<QString> r = s->GetXMLsPeriodo(inicio, fim);
        return r.HasError ? QStringList() : QStringList(r.Value);
      });
  return true;
}();

} // namespace
