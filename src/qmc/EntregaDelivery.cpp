#include "qmc/EntregaDelivery.h"

#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "foundation/OperadorLogado.h"
#include "platform/db/Transacao.h"
#include "data/qmc/ConsultaQmc.h"
#include "qmc/QmcBlo.h"

#include <QSqlQuery>

namespace entregadelivery {

using acoesqmc::TChecagemCaixa;
using acoesqmc::TRegraAcao;

namespace {

bool EmEntrega(TSituacaoQmc s, std::initializer_list<TSituacaoQmc> estados)
{
  for (TSituacaoQmc e : estados)
    if (s == e)
      return true;
  return false;
}

QString NaoOcupadoEntrega(const TQmcDto &qmc) { return u"O delivery " + qmc.Descricao() + u" não está ocupado."; }

// The two refusals of the item actions for an order out (5) or pre-billed (6), then the one for
// any other state but open.
QString RecusaItensEntrega(TSituacaoQmc s, const char16_t *saiu, const char16_t *conferido, const QString &naoAberto)
{
  if (s == sqEntregar)
    return QString::fromUtf16(saiu);
  if (s == sqConferencia)
    return QString::fromUtf16(conferido);
  if (s != sqOcupado)
    return naoAberto;
  return {};
}

} // namespace

TRegraAcao RegraAcaoDelivery(TAcaoDelivery acao)
{
  switch (acao) {
  case TAcaoDelivery::Previa:
  case TAcaoDelivery::Conferencia: return {TChecagemCaixa::Nenhuma, false};
  case TAcaoDelivery::Finalizar: return {TChecagemCaixa::Operador, false};
  case TAcaoDelivery::Reimprimir:
  case TAcaoDelivery::Transferir:
  case TAcaoDelivery::CancelarItem:
  case TAcaoDelivery::Cancelar:
  case TAcaoDelivery::Aprovar:
  case TAcaoDelivery::Rejeitar: return {TChecagemCaixa::Estacao, true};
  case TAcaoDelivery::Vender:
  case TAcaoDelivery::Entregar:
  case TAcaoDelivery::FecharDeliverys: break;
  }
  return {TChecagemCaixa::Estacao, false};
}

QString RecusaAcaoDelivery(TAcaoDelivery acao, const TQmcDto &qmc)
{
  const TSituacaoQmc s = qmc.Situacao();
  switch (acao) {
  case TAcaoDelivery::Vender:
    // Any other state sells, a new delivery included.
    if (s == sqEntregar)
      return QStringLiteral("Não é possível Vender itens para um delivery que foi para entregar.");
    if (s == sqConferencia)
      return QStringLiteral("Não é possível Vender itens para um delivery que esteja Conferido.");
    return {};
  case TAcaoDelivery::Previa:
  case TAcaoDelivery::Conferencia:
    if (!EmEntrega(s, {sqOcupado, sqEntregar, sqConferencia}))
      return QStringLiteral("Não é possível emitir a conferência de um delivery que não esteja aberto.");
    return {};
  case TAcaoDelivery::Finalizar:
    if (qmc.GetTotal(true).IsZero())
      return NaoOcupadoEntrega(qmc);
    if (qmc.TipoDelivery() == TipoDeliveryQmc::Entregar && s != sqEntregar)
      return QStringLiteral("Não é possível finalizar um delivery que não foi para entregar.");
    return {};
  case TAcaoDelivery::Reimprimir:
    return RecusaItensEntrega(s, u"Não é possível reimprimir um item de um delivery que foi para entregar.",
                              u"Não é possível reimprimir um item de um delivery que esteja Conferido.",
                              QStringLiteral("Só é possível reimprimir um item de um delivery aberto."));
  case TAcaoDelivery::Transferir:
    return RecusaItensEntrega(s, u"Não é possível Transferir itens de um delivery que foi para entregar.",
                              u"Não é possível Transferir itens de um delivery que esteja Conferido.",
                              QStringLiteral("Não é possível Transferir itens de um delivery que não esteja aberto."));
  case TAcaoDelivery::CancelarItem:
    return RecusaItensEntrega(s, u"Não é possível cancelar um item de um delivery que foi para entregar.",
                              u"Não é possível cancelar um item de um delivery que esteja Conferido.",
                              QStringLiteral("Só é possível cancelar um item de um delivery aberto."));
  case TAcaoDelivery::Cancelar:
    return RecusaItensEntrega(s, u"Não é possível cancelar um delivery que foi para entregar.",
                              u"Não é possível cancelar um delivery que esteja Conferido.", NaoOcupadoEntrega(qmc));
  case TAcaoDelivery::Aprovar:
  case TAcaoDelivery::Rejeitar:
    if (s != sqPendente)
      return u"O delivery " + qmc.Descricao() + u" não está pendente.";
    return {};
  case TAcaoDelivery::Entregar:
    if (s == sqEntregar)
      return u"O delivery " + qmc.Descricao() + u" já foi para entregar.";
    if (s != sqOcupado)
      return NaoOcupadoEntrega(qmc);
    return {};
  case TAcaoDelivery::FecharDeliverys: break;
  }
  return {};
}

TChecagemDelivery ChecarAcaoDelivery(TAcaoDelivery acao, const QString &titulo, const acoesqmc::TChecagensAcao &checagens)
{
  TChecagemDelivery r;
  const TRegraAcao regra = RegraAcaoDelivery(acao);
  if (regra.Caixa == TChecagemCaixa::Estacao && !checagens.VerificarCaixa(-1))
    return r;
  if (regra.Caixa == TChecagemCaixa::Operador && !checagens.VerificarCaixa(IdOperadorLogado.toInt()))
    return r;
  if (regra.Senha && !checagens.Liberar())
    return r;
  std::shared_ptr<TQmcDto> qmc = checagens.Escolher();
  if (!qmc)
    return r;
  const QString recusa = RecusaAcaoDelivery(acao, *qmc);
  if (!recusa.isEmpty()) {
    Mensagem(recusa, titulo, MB_OK | MB_ICONINFORMATION);
    r.Recarregar = acao == TAcaoDelivery::Finalizar && qmc->GetTotal(true).IsZero();
    return r;
  }
  r.Qmc = std::move(qmc);
  return r;
}

namespace {

} // namespace

void EntregarDelivery(const QSqlDatabase &conexao, TQmcDto &qmc, int32_t idEntregador)
{
  TTransacao t(conexao);
  if (idEntregador <= 0 || !BuscarEntregador(conexao, idEntregador))
    throw EParamError(QStringLiteral("Selecione o Entregador."));
  if (qmc.IdVenda() > 0) {
    // Under the sale's lock: a second station that sent it out, or changed it, meanwhile wins.
    QSqlQuery q = qmc::Consultar(conexao, QStringLiteral("SELECT status FROM vendas WHERE idVenda = ? FOR UPDATE"),
                                 {QVariant::fromValue(qlonglong(qmc.IdVenda()))});
    qmc.SetSituacao(StatusVendaToSituacaoQmc(q.next() ? q.value(0).toString() : QString()));
  }
  const QString recusa = RecusaAcaoDelivery(TAcaoDelivery::Entregar, qmc);
  if (!recusa.isEmpty())
    throw EPropertyError(recusa);
  qmc.Entregador().SetIdpessoa(idEntregador);
  TQmcBloFactory::GetTQmcBlo(conexao, &qmc)->Entregar();
  t.commit();
}

void ConferirOuReabrirDelivery(const QSqlDatabase &conexao, TQmcDto &qmc)
{
  TTransacao t(conexao);
  auto blo = TQmcBloFactory::GetTQmcBlo(conexao, &qmc);
  const TSituacaoQmc s = qmc.Situacao();
  if (s == sqEntregar || s == sqConferencia) {
    blo->ReabrirQmc();
  } else if (s == sqOcupado &&
             (qmc.TipoDelivery() == TipoDeliveryQmc::ComerAqui || qmc.TipoDelivery() == TipoDeliveryQmc::ParaLevar)) {
    blo->Conferencia();
    blo->ImpPreviaDelivery();
  } else {
    return;
  }
  t.commit();
}

bool DecidirDeliveryWeb(const QSqlDatabase &conexao, TQmcDto &qmc, bool aprovar)
{
  TTransacao t(conexao);
  auto blo = TQmcBloFactory::GetTQmcBlo(conexao, &qmc);
  const bool r = aprovar ? blo->AprovarDelivery() : blo->RejeitarDelivery();
  if (r)
    t.commit();
  return r;
}

QString SqlEntregadores()
{
  return QStringLiteral("SELECT idPessoa AS ID, razaoSocial AS Nome FROM pessoas"
                        " WHERE tpFuncionario = 'S' AND tpTransportador = 'S'"
                        " AND (idPessoa LIKE '%%' OR razaoSocial LIKE '%%') ORDER BY idPessoa");
}

std::optional<TEntregador> BuscarEntregador(const QSqlDatabase &conexao, int32_t id)
{
  if (id <= 0)
    return std::nullopt;
  qmc::TLeitura leitura(conexao);
  QSqlQuery q = qmc::Consultar(conexao,
                               QStringLiteral("SELECT idPessoa, razaoSocial FROM pessoas WHERE idPessoa = ?"
                                              " AND tpFuncionario = 'S' AND tpTransportador = 'S'"),
                               {id});
  if (!q.next())
    return std::nullopt;
  return TEntregador{q.value(0).toInt(), q.value(1).toString()};
}

int32_t IdDigitado(const QString &texto)
{
  const QString t = texto.trimmed();
  qsizetype n = 0;
  while (n < t.size() && t.at(n).isDigit())
    ++n;
  // More digits than an id holds is nobody.
  if (n == 0 || n > 9)
    return 0;
  return t.left(n).toInt();
}

} // namespace entregadelivery
