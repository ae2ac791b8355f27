#include "finance/RecebimentoMultiplo.h"

#include "core/Exceptions.h"
#include "core/Numeros.h"
#include "data/blo/Contas.h"
#include "finance/Baixa.h"
#include "finance/SqlFinanceiro.h"
#include "foundation/Configuracoes.h"

using namespace Qt::StringLiterals;

namespace {

Currency Config(const QString &chave, const QSqlDatabase &conexao)
{
  Currency v;
  if (!Currency::TryParse(GetConfig(u"contas"_s, chave, u"0"_s, conexao).toString().trimmed(), v))
    return {};
  return v;
}

int ConfigInt(const QString &chave, const QSqlDatabase &conexao)
{
  return TextoParaInteiroDef(GetConfig(u"contas"_s, chave, u"0"_s, conexao).toString().trimmed());
}

QString SemMarcas(QString historico)
{
  historico.remove(u"[PGCRED]"_s);
  historico.remove(u"[PgCred]"_s);
  return historico;
}

Currency &Coluna(TTituloReceber &t, TColunaRateio c)
{
  switch (c) {
  case TColunaRateio::Desconto:
    return t.Desconto;
  case TColunaRateio::Multa:
    return t.Multa;
  case TColunaRateio::Juros:
    break;
  }
  return t.Juros;
}

Currency Base(const TTituloReceber &t, TColunaRateio c)
{
  return c == TColunaRateio::Desconto ? t.Valor + t.Multa + t.Juros : t.Valor - t.Desconto;
}

} // namespace

QList<TTituloReceber> TitulosEmAberto(int idPessoa, const QDateTime &agora, const QSqlDatabase &conexao)
{
  TContaBlo blo(conexao);
  const auto abertas = blo.GetDebitosEmAberto(idPessoa);
  if (abertas.HasError)
    throw Exception(abertas.Mensage);
  TBaixa baixa(conexao);
  baixa.SetDesconciderarDias(ConfigInt(u"DiasAtrazo"_s, conexao));
  baixa.SetPerMulta(Config(u"multa"_s, conexao));
  baixa.SetPerJuros(Config(u"juros"_s, conexao));
  baixa.SetDiasDesconto(ConfigInt(u"DiasAntecipado"_s, conexao));
  baixa.SetPerDesconto(Config(u"desconto"_s, conexao));
  baixa.SetDtBaixa(agora);
  QList<TTituloReceber> r;
  for (qsizetype i = 0; i < abertas.Value->Count(); ++i) {
    const TContaDto *c = abertas.Value->Items(i);
    TTituloReceber t;
    t.IdConta = c->IdConta.Value();
    t.DtVencimento = c->DtVencimento.Value();
    t.Valor = c->Valor.Value();
    t.Historico = c->Historico.Value();
    t.CodContasCaixa = c->CodContasCaixa.Value();
    baixa.SetDtVencimento(t.DtVencimento);
    baixa.SetValor(t.Valor);
    t.Desconto = baixa.GetDesconto();
    t.Multa = baixa.GetMulta();
    t.Juros = baixa.GetJuros();
    r.append(t);
  }
  return r;
}

TTotaisTitulos SomarTitulos(const QList<TTituloReceber> &titulos)
{
  TTotaisTitulos s;
  for (const TTituloReceber &t : titulos) {
    s.Debito += t.Pagar();
    s.Desconto += t.Desconto;
    s.Multa += t.Multa;
    s.Juros += t.Juros;
  }
  s.Debito = s.Debito.Arredondado(2);
  s.Desconto = s.Desconto.Arredondado(2);
  s.Multa = s.Multa.Arredondado(2);
  s.Juros = s.Juros.Arredondado(2);
  return s;
}

void RatearTotal(QList<TTituloReceber> &titulos, TColunaRateio coluna, Currency total)
{
  if (total < Currency()) {
    switch (coluna) {
    case TColunaRateio::Desconto:
      throw Exception(u"O valor do Desconto deve ser maior ou igual a zero."_s);
    case TColunaRateio::Multa:
      throw Exception(u"O valor da Multa deve ser maior ou igual a zero."_s);
    case TColunaRateio::Juros:
      throw Exception(u"O valor do Juro deve ser maior ou igual a zero."_s);
    }
  }
  Currency soma;
  qsizetype maior = -1;
  for (qsizetype i = 0; i < titulos.size(); ++i) {
    const Currency b = Base(titulos[i], coluna);
    soma += b;
    if (maior < 0 || b > Base(titulos[maior], coluna))
      maior = i;
  }
  // Nothing to spread over.
  if (soma == Currency() || maior < 0)
    return;
  const Currency razao = Currency::FromRatio(__int128(total.Raw()) * Currency::Scale, soma.Raw(), 4, TModoArredondamento::Abnt);
  Currency dado;
  bool esgotado = false;
  for (TTituloReceber &t : titulos) {
    Currency parte = esgotado ? Currency() : (razao * Base(t, coluna)).Arredondado(2);
    if (dado + parte > total) {
      parte = Currency();
      esgotado = true;
    }
    Coluna(t, coluna) = parte;
    dado += parte;
  }
  if (dado != total)
    Coluna(titulos[maior], coluna) += total - dado;
}

TResultadoRecebimento ReceberTitulos(const TRecebimentoMultiplo &r, const QList<TTituloReceber> &titulos,
                                     const QSqlDatabase &conexao)
{
  TResultadoRecebimento res;
  TBaixa baixa(conexao);
  baixa.Clear();
  baixa.SetIdOperador(r.IdOperador);
  baixa.SetIdCaixa(r.IdCaixa);
  if (!r.CodContasCaixa.isEmpty())
    baixa.SetCodContasCaixa(r.CodContasCaixa);
  baixa.SetCodTipoPg(r.CodTipoPg);
  baixa.SetDesconciderarDias(0);
  baixa.SetDiasDesconto(0);
  baixa.SetDtBaixa(r.DtBaixa);
  if (r.DtVencimentoResto.isValid())
    baixa.SetDtVencimento(r.DtVencimentoResto);

  const Currency credito = r.Credito;
  Currency disponivel = credito > Currency() ? r.ValorPago + credito : r.ValorPago;
  Currency usado;
  QString contaUltimo;
  for (const TTituloReceber &t : titulos) {
    if (disponivel <= Currency())
      break;
    bool resto = false;
    Currency primeiro;
    for (;;) {
      const Currency devido = resto ? t.Pagar() - primeiro : t.Pagar();
      Currency pago = qMin(disponivel, devido);
      bool comCredito = false;
      if (!resto && usado < credito) {
        if (usado + pago > credito)
          pago = credito - usado;
        usado += pago;
        comCredito = true;
      }
      if (!resto) {
        baixa.SetIdConta(t.IdConta);
        baixa.SetHistorico(SemMarcas(t.Historico));
        baixa.SetValDesconto(t.Desconto);
        baixa.SetValJuros(t.Juros);
        baixa.SetValMulta(t.Multa);
      } else {
        baixa.SetHistorico(u"RST:"_s + QString::number(t.IdConta) + u' ' + SemMarcas(baixa.Historico()));
        baixa.SetIdConta(baixa.GetIdContaResto());
        baixa.SetValDesconto({});
        baixa.SetValJuros({});
        baixa.SetValMulta({});
      }
      if (r.CodContasCaixa == u"0"_s)
        baixa.SetCodContasCaixa(t.CodContasCaixa);
      contaUltimo = baixa.CodContasCaixa();
      baixa.SetValBaixa(pago);
      if (!baixa.Baixar(true, true, comCredito))
        throw Exception(u"Conta não encontrada"_s);
      RecusarJaBaixada(baixa);
      disponivel -= pago;
      res.Linhas.append({t.IdConta, t.Historico, t.DtVencimento, t.Valor, r.DtBaixa, pago});
      if (disponivel <= Currency())
        break;
      if (resto || !comCredito || pago >= t.Pagar())
        break;
      resto = true;
      primeiro = pago;
    }
  }

  Currency novo;
  if (credito > usado) {
    if (disponivel > Currency())
      novo = disponivel - (credito - usado);
  } else if (disponivel > Currency()) {
    novo = disponivel;
  }
  if (novo > Currency()) {
    financeiro::InserirDiferenca(conexao, r.IdPessoa, u"C"_s, novo);
    financeiro::TLinhaLivroCaixa lc;
    lc.DtLancamento = r.DtBaixa;
    lc.Tipo = u"C"_s;
    lc.Valor = novo;
    lc.Historico = u"Crédito valor: R$"_s + FormatarValor(novo, ffFixed, 2);
    lc.CodContasCaixa = r.CodContasCaixa == u"0"_s ? contaUltimo : r.CodContasCaixa;
    lc.Caixa = r.IdOperador;
    lc.IdCaixa = r.IdCaixa;
    lc.CodTipoPg = r.CodTipoPg;
    financeiro::InserirLivroCaixa(conexao, lc);
  }
  res.NovoCredito = novo;
  return res;
}
