#include "accounts/RegrasContas.h"

#include "core/Calculo.h"
#include "core/Exceptions.h"
#include "core/Numeros.h"
#include "finance/Financeiro.h"
#include "foundation/Configuracoes.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

const char *const kFlagsGrupoContas[] = {"tpCliente", "tpFornecedor", "tpTransportador", "tpFuncionario",
                                   "tpVendedor", "tpCredenciada", "tpBeneficiario", "tpFinanceira"};

QString CondicaoAbertoContas(bool somentePrazo)
{
  QString s = QStringLiteral("(c.status = 'A' AND ((c.dtVencimento BETWEEN :dtIni AND :dtFim)");
  if (!somentePrazo)
    s += QStringLiteral(" OR (c.dtVencimento < :hoje)");
  return s + QStringLiteral("))");
}

const QString kCondicaoPagoContas = QStringLiteral("(c.status = 'P' AND c.dtBaixa BETWEEN :baixaIni AND :baixaFim)");
const QString kCondicaoCanceladoContas = QStringLiteral("(c.status = 'C' AND c.dtVencimento BETWEEN :dtIni AND :dtFim)");

} // namespace

QString CondicaoGrupoPessoa(int grupo, const QString &alias)
{
  if (grupo < 1 || grupo > int(std::size(kFlagsGrupoContas)))
    return {};
  return alias + u'.' + QString::fromLatin1(kFlagsGrupoContas[grupo - 1]) + QStringLiteral(" = 'S'");
}

QString CondicaoFiltroContas(const TFiltroContas &filtro, QVariantMap &parametros, bool semGrupo)
{
  QStringList linhas{QStringLiteral("c.tipo = :tipo")};
  parametros.insert(QStringLiteral("tipo"), filtro.Tipo);
  if (!filtro.IdPessoa.trimmed().isEmpty()) {
    linhas << QStringLiteral("c.idPessoa = :idPessoa");
    parametros.insert(QStringLiteral("idPessoa"), filtro.IdPessoa.trimmed().toLongLong());
  }
  if (!semGrupo) {
    const QString grupo = CondicaoGrupoPessoa(filtro.Grupo, QStringLiteral("p1"));
    if (!grupo.isEmpty())
      linhas << grupo;
  }
  switch (filtro.Situacao) {
  case TSituacaoConta::Aberto: linhas << CondicaoAbertoContas(filtro.SomentePrazo); break;
  case TSituacaoConta::Pago: linhas << kCondicaoPagoContas; break;
  case TSituacaoConta::Cancelado: linhas << kCondicaoCanceladoContas; break;
  case TSituacaoConta::Todos:
    linhas << u'(' + CondicaoAbertoContas(filtro.SomentePrazo) + QStringLiteral(" OR ") + kCondicaoCanceladoContas + QStringLiteral(" OR ") + kCondicaoPagoContas + u')';
    break;
  }
  // Due dates as whole days; settlements with their time.
  parametros.insert(QStringLiteral("dtIni"), filtro.Inicio.date());
  parametros.insert(QStringLiteral("dtFim"), filtro.Fim.date());
  parametros.insert(QStringLiteral("baixaIni"), filtro.Inicio);
  parametros.insert(QStringLiteral("baixaFim"), filtro.Fim);
  parametros.insert(QStringLiteral("hoje"), filtro.Hoje);
  if (!filtro.CodTipoPg.isEmpty()) {
    linhas << QStringLiteral("c.codTipoPg = :codTipoPg");
    parametros.insert(QStringLiteral("codTipoPg"), filtro.CodTipoPg);
  }
  return linhas.join(QStringLiteral(" AND "));
}

TTotaisContas CalcularTotaisContas(const TFiltroContas &filtro, const QSqlDatabase &conexao)
{
  TTotaisContas t;
  const bool receber = filtro.Tipo == QLatin1String("C");
  const QString pessoa = filtro.IdPessoa.trimmed();
  const QDate ini = filtro.Inicio.date(), fim = filtro.Fim.date();
  const bool pagas = filtro.Situacao == TSituacaoConta::Todos || filtro.Situacao == TSituacaoConta::Pago;
  const bool abertas = filtro.Situacao == TSituacaoConta::Todos || filtro.Situacao == TSituacaoConta::Aberto;
  if (pagas)
    t.Pagas = receber ? GetTotalRecebido(pessoa, filtro.CodTipoPg, ini, fim, conexao)
                      : GetTotalPago(pessoa, filtro.CodTipoPg, ini, fim, conexao);
  if (abertas) {
    t.AVencer = receber ? GetTotalReceberAVencer(pessoa, filtro.CodTipoPg, ini, fim, conexao)
                        : GetTotalPagarAVencer(pessoa, filtro.CodTipoPg, ini, fim, conexao);
    t.Vencidas = receber ? GetTotalReceberVencido(pessoa, filtro.CodTipoPg, ini, fim, filtro.SomentePrazo, conexao)
                         : GetTotalPagarVencido(pessoa, filtro.CodTipoPg, ini, fim, filtro.SomentePrazo, conexao);
  }
  return t;
}

Currency PercentualConfig(const QString &chave, const QSqlDatabase &conexao)
{
  return TextoParaValor(GetConfig(QStringLiteral("contas"), chave, QStringLiteral("0,00"), conexao).toString());
}

void AplicarConfigReceber(TBaixa &baixa, const QSqlDatabase &conexao)
{
  const auto inteiro = [&](const char *chave) {
    return TextoParaInteiroDef(GetConfig(QStringLiteral("contas"), QString::fromLatin1(chave), QStringLiteral("0"), conexao).toString());
  };
  baixa.SetDesconciderarDias(inteiro("DiasAtrazo"));
  baixa.SetPerMulta(PercentualConfig(QStringLiteral("multa"), conexao));
  baixa.SetPerJuros(PercentualConfig(QStringLiteral("juros"), conexao));
  baixa.SetDiasDesconto(inteiro("DiasAntecipado"));
  baixa.SetPerDesconto(PercentualConfig(QStringLiteral("desconto"), conexao));
}

Currency SaldoCreditoPessoa(qint64 idPessoa, const QSqlDatabase &conexao)
{
  QSqlQuery q(conexao);
  q.prepare(QStringLiteral("SELECT COALESCE(SUM(CASE WHEN tipo = 'C' THEN vValor ELSE -vValor END), 0) FROM diferenca "
                           "WHERE idPessoa = ?"));
  q.addBindValue(idPessoa);
  if (!q.exec() || !q.next())
    throw EDatabaseError(q.lastError().text());
  return Arredondar2(LerMoedaSql(q.value(0)));
}

TEstiloConta EstiloConta(const QString &status, const QDate &vencimento, const QDate &hoje)
{
  if (status == QLatin1String("C"))
    return TEstiloConta::Cancelada;
  if (status == QLatin1String("P"))
    return TEstiloConta::Paga;
  if (vencimento.isValid() && vencimento < hoje)
    return TEstiloConta::Vencida;
  return TEstiloConta::Normal;
}

Currency Arredondar2(Currency valor)
{
  return valor.Arredondado(2);
}
