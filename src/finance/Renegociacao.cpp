#include "finance/Renegociacao.h"

#include "core/Clock.h"
#include "core/Exceptions.h"
#include "finance/CalcularParcelamento.h"
#include "finance/Lancamento.h"
#include "finance/SqlFinanceiro.h"
#include "foundation/Registros.h"
#include "platform/db/DataSet.h"
#include "platform/db/EventosConexao.h"
#include "platform/db/Transacao.h"

#include <QSqlQuery>

void TCalcularParcelas::CalcularComJurosComposto()
{
  TCalcularParcelamento c;
  c.SetCapital(fCapital);
  c.SetComEntrada(fComEntrada);
  c.SetEntrada(fEntrada);
  c.SetQuantidade(fQuantidade);
  c.SetPerJuros(fJuros);
  c.SetParcela(fParcela);
  c.CalcularComJurosComposto();
  fEntrada = c.Entrada();
  fCapitalParcelado = c.CapitalParcelado();
  fParcela = c.Parcela();
  fMontante = c.Montante();
}

bool TPlanoRenegociacao::Calcular()
{
  if (Subtotal <= Currency())
    return false;
  if (Entrada > Subtotal)
    Entrada = Subtotal;
  if (Desconto > Subtotal - Entrada)
    Desconto = Subtotal - Entrada;
  const Currency cem = Currency::FromInt(100);
  PEntrada = Entrada * cem / Subtotal;
  PDesconto = Desconto * cem / Subtotal;
  PAcrescimo = Acrescimo * cem / Subtotal;
  TCalcularParcelas c;
  c.SetCapital(Subtotal - Desconto + Acrescimo);
  c.SetComEntrada(ComEntrada);
  c.SetEntrada(Entrada);
  c.SetQuantidade(Quantidade);
  c.SetJuros(Juros);
  c.SetParcela(Parcela);
  c.CalcularComJurosComposto();
  Entrada = c.Entrada();
  Parcela = c.Parcela();
  Montante = c.Montante();
  return true;
}

QList<Currency> RepartirCentavos(Currency total, Currency unidade, int n)
{
  QList<Currency> partes;
  if (n < 1)
    return partes;
  const Currency cada = unidade.Arredondado(2);
  Currency soma;
  for (int i = 1; i < n; ++i) {
    partes << cada;
    soma += cada;
  }
  partes << total - soma;
  return partes;
}

QList<int> LerIntervalos(const QString &texto, int n)
{
  const QStringList partes = QString(texto + u'\\').split(u'\\');
  QList<int> intervalos;
  for (int i = 0; i < n; ++i) {
    bool ok = false;
    const int dias = i < partes.size() ? partes.at(i).trimmed().toInt(&ok) : 0;
    intervalos << (ok && dias > 0 ? dias : 30);
  }
  return intervalos;
}

TRenegociacao::TRenegociacao(const QSqlDatabase &conexao, TDataSet &comissoes) : fConexao(conexao), fComissoes(comissoes)
{
}

void TRenegociacao::Renegociar()
{
  try {
    TTransacao t(fConexao);
    GerarContas();
    CancelarRenegociadas();
    t.commit();
  } catch (const std::exception &e) {
    RelancarComo(e, QStringLiteral("Erro ao Gerar Contas.\n") + ExceptionMessage(e));
  }
}

void TRenegociacao::GerarContas()
{
  QStringList ids, marcas;
  QVariantList valores;
  for (qint64 id : fMarcadas) {
    ids << QString::number(id);
    marcas << QStringLiteral("?");
    valores << id;
  }
  const QString replaced = ids.join(QStringLiteral(", "));
  const bool receber = fTipo == TTipoConta::tcCredito;
  const int novas = fQtdeParcelas + (fEntrada > Currency() ? 1 : 0);

  // The stored accounts add up to the total shown, at cents: the entry as typed, the instalments at
  // the rounded unit with the last one taking what is left.
  const Currency entrada = fEntrada.Arredondado(2);
  const QList<Currency> parcelas =
      RepartirCentavos(fMontante.Arredondado(2) - entrada, fParcela, fQtdeParcelas);

  // Each seller's open commissions on the replaced receivables, shared over the new accounts alike.
  QList<QPair<int, QList<Currency>>> partes;
  if (receber && !marcas.isEmpty() && novas > 0) {
    QSqlQuery q = financeiro::Executar(fConexao,
                           QStringLiteral("SELECT idVendedor, SUM(vValor) FROM comissoes WHERE status = 'A' AND "
                                          "tipo = 'C' AND idConta IN (") +
                               marcas.join(QStringLiteral(", ")) + QStringLiteral(") GROUP BY idVendedor ORDER BY idVendedor"),
                           valores);
    while (q.next()) {
      const Currency soma = financeiro::LerValor(q.value(1));
      partes.append({q.value(0).toInt(), RepartirCentavos(soma, soma / int64_t(novas), novas)});
    }
  }

  SQLAddWhere(fComissoes, QStringLiteral("(1=2)"), true);
  try {
    TLancamento l(fConexao);
    l.SetTipo(fTipo);
    l.SetOrigem(financeiro::TTipoOrigem::toSem);
    l.SetIdOperador(fIdOperador);
    l.SetIdPessoa(fIdPessoa);
    l.SetQtdeParcelas(novas);
    const QString historico = QStringLiteral("Renegociadas: ") + replaced;
    l.SetHistorico(historico);
    l.SetCodContasCaixa(fCodContasCaixa);
    l.SetIdCaixa(fIdCaixa);
    l.SetDtLancamento(vz::Now());
    l.SetDiaVencimento(fDiaVencimento);

    QStringList novos;
    int indice = 0;
    const QDate hoje = vz::Today();
    if (fEntrada > Currency()) {
      l.SetValor(entrada);
      l.SetCodTipoPgLanc(fCodTipoPgEnt);
      l.SetCodTipoPg(fCodTipoPgEnt);
      l.SetParcela(0);
      l.SetDtVencimento(hoje);
      l.Lancar(TStatusConta::scAberto, false);
      novos << QString::number(l.IdConta());
      LancarComissoes(partes, indice++, l.IdConta(), hoje, historico);
    }
    const QList<int> intervalos = LerIntervalos(fIntervalos, fQtdeParcelas);
    QDate data = hoje;
    for (int i = 1; i <= fQtdeParcelas; ++i) {
      data = financeiro::AvancarIntervalo(data, intervalos.at(i - 1));
      l.SetParcela(i);
      l.SetDtVencimento(data);
      l.SetCodTipoPgLanc(fCodTipoPgPar);
      l.SetCodTipoPg(fCodTipoPgPar);
      l.SetValor(parcelas.at(i - 1));
      l.Lancar(TStatusConta::scAberto, false);
      novos << QString::number(l.IdConta());
      LancarComissoes(partes, indice++, l.IdConta(), data, historico);
    }
    fContas = novos.join(QStringLiteral(", "));
  } catch (...) {
    SQLRemoveWhere(fComissoes, false);
    throw;
  }
  SQLRemoveWhere(fComissoes, false);
}

void TRenegociacao::LancarComissoes(const QList<QPair<int, QList<Currency>>> &partes, int indice, qint64 idConta,
                                    const QDate &dtBase, const QString &historico)
{
  for (const auto &p : partes) {
    fComissoes.Append();
    fComissoes.FieldByName(QStringLiteral("tipo")).SetValue(QStringLiteral("C"));
    fComissoes.FieldByName(QStringLiteral("status")).SetValue(QStringLiteral("A"));
    fComissoes.FieldByName(QStringLiteral("idConta")).SetValue(idConta);
    fComissoes.FieldByName(QStringLiteral("dtBase")).SetValue(dtBase);
    fComissoes.FieldByName(QStringLiteral("idVendedor")).SetValue(p.first);
    fComissoes.FieldByName(QStringLiteral("vValor")).SetAsCurrency(p.second.at(indice));
    fComissoes.FieldByName(QStringLiteral("historico")).SetValue(financeiro::Caracteres(historico, 100));
    fComissoes.Post();
  }
}

void TRenegociacao::CancelarRenegociadas()
{
  const QString historico = financeiro::Caracteres(QStringLiteral("Conta Renegocidada: ") + fContas, 1000);
  for (qint64 id : fMarcadas) {
    // Only an account still open is replaced: one settled meanwhile on another station would
    // otherwise stay paid beside the new accounts, and the debt would stand twice. The column's
    // automatic time stamp is kept as it was.
    if (financeiro::Executar(fConexao,
                 QStringLiteral("UPDATE contas SET status = 'C', historico = ?, dtUltimaAlteracao = dtUltimaAlteracao "
                                "WHERE idConta = ? AND status = 'A'"),
                 {historico, id})
            .numRowsAffected() != 1)
      throw Exception(QStringLiteral("A conta %1 não está mais em aberto.").arg(id));
    if (fTipo == TTipoConta::tcCredito)
      financeiro::Executar(fConexao, QStringLiteral("UPDATE comissoes SET status = 'C' WHERE idConta = ? AND status = 'A'"), {id});
  }
}
