#include "qmc/FechamentoDeliverys.h"

#include "core/Exceptions.h"
#include "platform/db/Transacao.h"
#include "data/qmc/ConsultaQmc.h"
#include "qmc/GerencialQmc.h"
#include "qmc/MapaOcupacao.h"
#include "qmc/QmcBlo.h"

#include <functional>

TFechamentoDeliverys::TFechamentoDeliverys(const QSqlDatabase &conexao) : fConexao(conexao) {}

void TFechamentoDeliverys::Execute(const TListaDeliverysDto &lista, const QDateTime &agora)
{
  fPedidos.clear();
  for (qsizetype i = 0; i < lista.Count(); ++i)
    fPedidos << lista.Compartilhado(i);
  fFechados.clear();
  fIdEntregador = 0;
  Montar(agora);
  FiltrarEntregador();
}

void TFechamentoDeliverys::Recarregar(const QDateTime &agora)
{
  std::unique_ptr<TListaDeliverysDto> lista;
  {
    GerencialQmc::SetConnector(fConexao);
    qmc::TLeitura leitura(fConexao);
    lista = GerencialQmc::GetDeliverys();
  }
  fPedidos.clear();
  for (qsizetype i = 0; i < lista->Count(); ++i)
    fPedidos << lista->Compartilhado(i);
  Montar(agora);
  FiltrarEntregador();
}

void TFechamentoDeliverys::Montar(const QDateTime &agora)
{
  fLinhas.clear();
  for (qsizetype i = 0; i < fPedidos.size(); ++i) {
    const TDeliveryDto &d = *fPedidos.at(i);
    if (d.DeliveryZero() || d.Situacao() != sqEntregar || d.TipoDelivery() != TipoDeliveryQmc::Entregar)
      continue;
    TLinha l;
    l.Index = int(i);
    l.Codigo = QString::number(d.IdVenda()).left(5);
    l.Situacao = int(d.Situacao());
    l.Valor = d.GetTotal(true);
    l.FormaPagamento = d.NomeFormaPg();
    l.idVenda = QString::number(d.IdVenda());
    l.Nome = d.Cliente().Razaosocial().left(23);
    l.cel = d.Cliente().Cel().left(13);
    const QString endereco = d.Cliente().Logradouro() + u", " + d.Cliente().Bairro() + u", " + d.Cliente().Numero();
    l.Endereco = endereco.left(79);
    l.Tempo = QStringLiteral("TEMPO: ") + ocupacao::HorasMinutos(d.DhInicio(), agora);
    l.idEntregador = d.Entregador().Idpessoa();
    l.Fechado = fFechados.contains(d.IdVenda());
    l.Troco = d.Troco();
    fLinhas << l;
  }
}

QString TFechamentoDeliverys::Filtro() const
{
  return QStringLiteral("Fechado = False AND idEntregador =") + QString::number(fIdEntregador);
}

void TFechamentoDeliverys::FiltrarEntregador()
{
  fTotais = TTotais();
  for (const TLinha &l : fLinhas)
    if (Passa(l)) {
      fTotais.ValorDeliverys += l.Valor;
      fTotais.Troco += l.Troco;
    }
  fTotais.ValorTotal = fTotais.ValorDeliverys + fTotais.Troco;
}

QList<int> TFechamentoDeliverys::Visiveis() const
{
  QList<int> r;
  for (int i = 0; i < fLinhas.size(); ++i)
    if (Passa(fLinhas.at(i)))
      r << i;
  return r;
}

int TFechamentoDeliverys::Buscar(const QString &texto) const
{
  const QList<int> v = Visiveis();
  const auto procurar = [&](const std::function<bool(const TLinha &)> &casa) {
    for (int k = 0; k < v.size(); ++k)
      if (casa(fLinhas.at(v.at(k))))
        return k;
    return -1;
  };
  int k = procurar([&](const TLinha &l) { return l.Codigo == texto; });
  if (k < 0)
    k = procurar([&](const TLinha &l) { return l.cel.startsWith(texto); });
  if (k < 0)
    k = procurar([&](const TLinha &l) { return l.Nome.startsWith(texto, Qt::CaseInsensitive); });
  return k;
}

void TFechamentoDeliverys::Fechar(int visivel)
{
  const QList<int> v = Visiveis();
  if (visivel < 0 || visivel >= v.size())
    throw EParamError(QStringLiteral("Não há nenhum delivery selecionado."));
  // Copied: the counter sale that opens may activate a screen that reloads the rows.
  const TDeliveryDto &entrada = *fPedidos.at(fLinhas.at(v.at(visivel)).Index);
  const int64_t idVenda = entrada.IdVenda();
  const TTipoQmc tipo = entrada.Tipo();
  try {
    std::shared_ptr<TQmcDto> qmc;
    {
      GerencialQmc::SetConnector(fConexao);
      qmc::TLeitura leitura(fConexao);
      qmc = GerencialQmc::GetQmc(int32_t(idVenda), tipo);
    }
    if (!qmc)
      throw EParamError(QStringLiteral("O delivery já foi finalizado por outro PC."));
    // Another station brought it back (reopened, pre-billed): it is no longer the deliverer's.
    const TSituacaoQmc s = qmc->Situacao();
    if (s == sqOcupado || s == sqConferencia || s == sqPendente)
      throw EParamError(QStringLiteral("Não é possível finalizar um delivery que não foi para entregar."));
    auto blo = TQmcBloFactory::GetTQmcBlo(fConexao, qmc.get());
    blo->Finalizar(Currency(), Currency(), true);
  } catch (...) {
    EncerrarLeitura(fConexao);
    throw;
  }
  fFechados.insert(idVenda);
  for (TLinha &l : fLinhas)
    if (l.idVenda == QString::number(idVenda))
      l.Fechado = true;
}
