/*
 * Turns stock adjustment and damage lines into stock movements, each with a header, numbered items
 * and a total. An adjustment can yield an entry, an exit, both or neither, whereas a damage record
 * is one exit. Both public functions write through a TEscritaMovimento inside a single transaction
 * and commit only after every step has finished. An exception skips the commit and reaches the
 * caller with the name of the failed step in front of its message.
 */
#include "operations/AjusteEstoque.h"

#include "core/Clock.h"
#include "core/Exceptions.h"
#include "foundation/ConsultaSQL.h"
#include "foundation/DM1.h"
#include "operations/EscritaMovimento.h"
#include "platform/db/EventosConexao.h"
#include "platform/db/Transacao.h"

#include <algorithm>
#include <functional>

namespace {

// Writes the header shared by adjustments and damage and returns the new movement's id, which the
// items need. Movement and issue carry the same date and time because each is read once.
qint64 CabecalhoEstoque(TEscritaMovimento &w, const QString &tpNota, const QString &modo)
{
  const QDate hoje = vz::Today();
  const QTime agora = vz::TimeNow();
  return w.NovoMovimento({{QStringLiteral("uuId"), GetUUID(w.Movimentos().Connection())},
                          {QStringLiteral("stMov"), QStringLiteral("E")},
                          {QStringLiteral("tpNota"), tpNota},
                          {QStringLiteral("modoMov"), modo},
                          {QStringLiteral("dtMovimentacao"), hoje},
                          {QStringLiteral("dtEmissao"), hoje},
                          {QStringLiteral("hrMovimentacao"), agora},
                          {QStringLiteral("hrEmissao"), agora},
                          {QStringLiteral("docProprio"), QStringLiteral("S")},
                          {QStringLiteral("infAdFisco"), AssinaturaOperador()}});
}

// One adjustment direction: the lines on its side of zero, zero-difference lines included.
void GerarAjuste(TEscritaMovimento &w, const QList<TLinhaAjuste> &linhas, bool entrada, QList<TMovimentoGravado> &gravados)
{
  // The test is strict, so lines with zero difference alone do not create a movement, and a
  // direction without real differences leaves no empty header behind.
  const bool haDiferenca = std::any_of(linhas.cbegin(), linhas.cend(), [entrada](const TLinhaAjuste &l) {
    return entrada ? l.ajuste > Currency() : l.ajuste < Currency();
  });
  if (!haDiferenca)
    return;
  const QString modo = entrada ? QStringLiteral("E") : QStringLiteral("S");
  const qint64 id = CabecalhoEstoque(w, QStringLiteral("AJU"), modo);
  Currency total;
  int item = 0;
  for (const TLinhaAjuste &l : linhas) {
    // Skips only the opposite sign. With differences +3, 0 and -2, the entry gets items 1 (3) and
    // 2 (0), and the exit gets items 1 (0) and 2 (2). Numbering restarts in each movement and has
    // no gaps.
    if (entrada ? l.ajuste < Currency() : l.ajuste > Currency())
      continue;
    // The quantity is stored without its sign because modoMov already gives the direction. A
    // difference of -2 at a cost of 4.50 becomes quantity 2 and subtotal 9.00.
    const Currency qtde = l.ajuste.Abs();
    const Currency subTotal = l.valCompra * qtde;
    w.NovoItem(id, {{QStringLiteral("idItem"), ++item},
                    {QStringLiteral("idEstoque"), l.idEstoque},
                    {QStringLiteral("idProduto"), l.id},
                    {QStringLiteral("qtde"), QVariant::fromValue(qtde)},
                    {QStringLiteral("valUn"), QVariant::fromValue(l.valCompra)},
                    {QStringLiteral("subTotal"), QVariant::fromValue(subTotal)}});
    total += subTotal;
  }
  // No id is passed here, so the total must be set before the writer starts another movement.
  w.DefinirTotais(total);
  gravados << TMovimentoGravado{id, modo};
}

// Runs one step and puts its name before the text of any std::exception, so the operator's message
// shows which step failed. Other exception types pass through unchanged.
void EtapaAjuste(const QString &nome, const std::function<void()> &passo)
{
  try {
    passo();
  } catch (const std::exception &e) {
    RelancarComo(e, nome + QStringLiteral(":\r") + ExceptionMessage(e));
  }
}

} // namespace

// Rounds to three decimals with halves going up: 1.2345 becomes 1.235 and 1.2344 becomes 1.234.
Currency ArredondarQuantidade(Currency valor) { return valor.Arredondado(3, TModoArredondamento::MeioAcima); }

// Returns the movements written, entry before exit. The list is empty when no line has a
// difference.
QList<TMovimentoGravado> GravarAjuste(TDM1 &dm, const QList<TLinhaAjuste> &linhas)
{
  QList<TMovimentoGravado> gravados;
  TTransacao t(dm.FDConnection());
  {
    TEscritaMovimento w(dm);
    EtapaAjuste(QStringLiteral("TfrmAjuste.GerarEntrada"), [&] { GerarAjuste(w, linhas, true, gravados); });
    EtapaAjuste(QStringLiteral("TfrmAjuste.GerarSaida"), [&] { GerarAjuste(w, linhas, false, gravados); });
  }
  t.commit();
  return gravados;
}

qint64 GravarAvaria(TDM1 &dm, const QList<TLinhaAjuste> &linhas)
{
  qint64 id = 0;
  TTransacao t(dm.FDConnection());
  {
    TEscritaMovimento w(dm);
    EtapaAjuste(QStringLiteral("TfrmAvaria.GerarAvaria"), [&] {
      // Unlike an adjustment, the header is written without looking at the lines first, so an
      // empty list still produces a movement, with a total of zero.
      id = CabecalhoEstoque(w, QStringLiteral("AVA"), QStringLiteral("S"));
      Currency total;
      int item = 0;
      for (const TLinhaAjuste &l : linhas) {
        // Uses the line's quantidade, not its ajuste, and takes it as given, with no change of
        // sign. Each item also carries its own reason in infAdicionais.
        const Currency subTotal = l.valCompra * l.quantidade;
        w.NovoItem(id, {{QStringLiteral("idItem"), ++item},
                        {QStringLiteral("idEstoque"), l.idEstoque},
                        {QStringLiteral("idProduto"), l.id},
                        {QStringLiteral("qtde"), QVariant::fromValue(l.quantidade)},
                        {QStringLiteral("valUn"), QVariant::fromValue(l.valCompra)},
                        {QStringLiteral("subTotal"), QVariant::fromValue(subTotal)},
                        {QStringLiteral("infAdicionais"), l.motivo}});
        total += subTotal;
      }
      w.DefinirTotais(total);
    });
  }
  // Header, items and total become permanent together, and the id is returned only after that.
  t.commit();
  return id;
}
