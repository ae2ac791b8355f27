#include "finance/RetornoBancario.h"

#include "core/Clock.h"
#include "core/Exceptions.h"
#include "core/Texto.h"
#include "finance/Baixa.h"
#include "finance/SqlFinanceiro.h"
#include "foundation/Configuracoes.h"
#include "platform/db/Transacao.h"

#include <QSqlQuery>

namespace {

const QString kSelectRetorno = QStringLiteral(
    "SELECT c.codTipoPgLanc, c.idConta, c.status, c.idPessoa, p.razaoSocial, c.codContasCaixa, "
    "CONCAT(LPAD(c.parcela, 3, '0'), ' / ', LPAD(c.qtdeParcelas, 3, '0')) AS parcela, c.dtVencimento, c.valor "
    "FROM contas c LEFT JOIN pessoas p ON p.idPessoa = c.idPessoa "
    "JOIN caixas b ON b.idCaixa = c.idBancoBoleto AND b.tipo = 'B' AND CAST(b.codBanco AS UNSIGNED) = ? ");

Currency MoedaRetorno(const QVariant &v) { return v.isNull() ? Currency() : Currency::Parse(v.toString()); }

} // namespace

TLeituraRetorno LerArquivoRetorno(const QString &arquivo, const QSqlDatabase &conexao)
{
  return LerLinhasRetorno(CarregarArquivoRetorno(arquivo), conexao);
}

TLeituraRetorno LerLinhasRetorno(const QStringList &linhas, const QSqlDatabase &conexao)
{
  TLeituraRetorno r;
  r.Identificacao = IdentificarRetorno(linhas);
  r.Tipo = TipoCobrancaRetorno(r.Identificacao.CodigoBanco);
  if (r.Tipo == cobNenhum) // a bank with no return layout here: say which bank the file names
    throw EParamError(QStringLiteral("Retorno bancário não disponível para o banco ") + r.Identificacao.CodigoBanco.trimmed() + u'.');
  r.Titulos = LerRetorno(r.Tipo, linhas);
  const int banco = r.Identificacao.CodigoBanco.toInt();
  for (int i = 0; i < r.Titulos.size(); ++i) {
    const TTituloRetorno &t = r.Titulos[i];
    QString nosso;
    if (r.Tipo == cobSicred) {
      nosso = t.NossoNumero.mid(3, 5);
    } else {
      bool ok = false;
      const qint64 n = Direita(t.NossoNumero, 8).toLongLong(&ok);
      nosso = ok ? QString::number(n) : QStringLiteral("0");
    }
    if (t.Ocorrencia == toRetornoDebitoTarifas) {
      r.TaxaBanco += t.ValorRecebido;
      continue;
    }
    if (t.Ocorrencia == toRetornoRecebimentoInstrucaoAlterarVencimento)
      continue;
    if (nosso.isEmpty())
      nosso = QStringLiteral("0");
    r.TaxaBanco += t.ValorDespesaCobranca;
    const Currency diferenca = t.ValorRecebido > Currency() ? t.ValorRecebido - t.ValorDocumento : Currency();

    TLinhaRetorno l;
    l.Index = i;
    l.NossoNumero = nosso;
    if (t.DataCredito.isValid())
      l.DtBaixa = t.DataCredito;
    if (diferenca < Currency())
      l.Desconto = Currency() - diferenca;
    else
      l.MoraJuros = diferenca;
    if (t.ValorRecebido > Currency())
      l.Recebido = t.ValorRecebido;

    const QString digitos = SomenteNumeros(nosso);
    QSqlQuery q(conexao);
    if (!digitos.isEmpty()) {
      if (r.Tipo == cobSicred)
        q = financeiro::Executar(conexao, kSelectRetorno + QStringLiteral("WHERE c.idConta % 100000 = ? ORDER BY c.idConta DESC LIMIT 2"),
                                 {banco, digitos.toLongLong()});
      else
        q = financeiro::Executar(conexao, kSelectRetorno + QStringLiteral("WHERE c.idConta = ? ORDER BY c.idConta DESC LIMIT 1"),
                                 {banco, digitos.toLongLong()});
    }
    bool achou = !digitos.isEmpty() && q.next();
    QVariantList conta;
    if (achou)
      for (int c = 0; c < 9; ++c)
        conta << q.value(c);
    // Two accounts ending in the same five digits: the file cannot say which one was paid.
    if (achou && r.Tipo == cobSicred && q.next())
      achou = false;
    if (achou) {
      l.CodTipoPgLanc = conta[0].toString();
      l.IdConta = conta[1].toLongLong();
      const QString status = conta[2].toString();
      l.IdPessoa = conta[3].toInt();
      l.NomePessoa = conta[4].toString();
      l.CodContasCaixa = conta[5].toString();
      l.Parcela = conta[6].toString();
      if (!conta[7].isNull() && conta[7].toDate().isValid()) {
        l.DtVencimento = conta[7].toDate();
        l.Valor = MoedaRetorno(conta[8]);
      }
      if (status == u"A") {
        l.Status = QStringLiteral("ABERTO");
        r.TotalAberto += t.ValorRecebido;
        r.Total += t.ValorRecebido;
      } else if (status == u"C") {
        l.Status = QStringLiteral("CANCELADO");
      } else if (status == u"P") {
        l.Status = QStringLiteral("BAIXADO ANTERIORMENTE");
        r.TotalBaixado += t.ValorRecebido;
        r.Total += t.ValorRecebido;
      }
      const Currency esperado = l.Valor - l.Desconto;
      if (l.Recebido < esperado)
        l.Status = QStringLiteral("DIFERENÇA NOS VALORES");
      if (l.Recebido > Currency() && l.Recebido != esperado)
        l.Diferenca = true;
    }
    EncerrarLeitura(q, conexao);
    r.Linhas << l;
  }
  return r;
}

TResultadoBaixaRetorno BaixarRetorno(TLeituraRetorno &leitura, const TOpcoesBaixaRetorno &o, const QSqlDatabase &conexao)
{
  TResultadoBaixaRetorno res;
  QList<QPair<int, QString>> anteriores;
  try {
    TTransacao t(conexao);
    SetConfig(QStringLiteral("contas"), QStringLiteral("tipoPgtoRetornoBoleto"), o.CodTipoPg, conexao, false);
    TBaixa baixa(conexao);
    for (int i = 0; i < leitura.Linhas.size(); ++i) {
      TLinhaRetorno &l = leitura.Linhas[i];
      if (l.Status != u"ABERTO")
        continue;
      // Without a credit date the settlement would fall on no day at all.
      if (!o.DataFixa && !l.DtBaixa.isValid()) {
        ++res.SemDataCredito;
        continue;
      }
      // Another station may have settled it since the file was read: its fee was booked there.
      QSqlQuery atual = financeiro::Executar(conexao, QStringLiteral("SELECT status FROM contas WHERE idConta = ? FOR UPDATE"),
                                             {l.IdConta});
      const QString agora = atual.next() ? atual.value(0).toString() : QString();
      if (agora != u"A") {
        anteriores << qMakePair(i, l.Status);
        l.Status = agora == u"P" ? QStringLiteral("BAIXADO ANTERIORMENTE") : agora == u"C" ? QStringLiteral("CANCELADO") : QString();
        continue;
      }
      baixa.Clear();
      baixa.SetHistorico(QString());
      baixa.SetIdOperador(o.IdOperador);
      baixa.SetIdCaixa(o.IdCaixa);
      baixa.SetIdConta(l.IdConta);
      baixa.SetCodTipoPg(o.CodTipoPg);
      baixa.SetDtBaixa(o.DataFixa ? o.Data : QDateTime(l.DtBaixa, QTime(0, 0)));
      baixa.SetDtVencimento(l.DtVencimento);
      baixa.SetValDesconto(l.Desconto);
      baixa.SetValJuros(l.MoraJuros);
      baixa.SetValBaixa(l.Recebido);
      baixa.SetCodContasCaixa(l.CodContasCaixa);
      baixa.SetValor(l.Valor);
      baixa.SetCodTipoPgLanc(l.CodTipoPgLanc);
      if (!baixa.Baixar(true, false, false))
        throw Exception(QStringLiteral("Conta não encontrada: ") + QString::number(l.IdConta));
      anteriores << qMakePair(i, l.Status);
      l.Status = QStringLiteral("BAIXADO");
      ++res.Baixadas;
    }
    if (res.Baixadas > 0 && leitura.TaxaBanco > Currency()) {
      financeiro::TLinhaLivroCaixa lc;
      lc.DtLancamento = vz::Now();
      lc.Tipo = QStringLiteral("D");
      lc.Valor = leitura.TaxaBanco;
      lc.CodTipoPg = o.CodTipoPg;
      lc.Historico = QStringLiteral("COBRANÇA TAXA BOLETO");
      lc.CodContasCaixa = o.ContaTaxa;
      lc.Caixa = o.IdOperador;
      lc.IdCaixa = o.IdCaixa;
      financeiro::InserirLivroCaixa(conexao, lc);
      res.TaxaLancada = true;
    }
    t.commit();
  } catch (...) {
    for (const auto &[i, status] : anteriores)
      leitura.Linhas[i].Status = status;
    throw;
  }
  return res;
}
