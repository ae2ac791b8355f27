#include "qmc/SelecaoQmc.h"

#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "qmc/GerencialQmc.h"
#include "qmc/FechamentoQmc.h"
#include "qmc/QmcBlo.h"

#include <climits>

namespace selecaoqmc {

bool ListavelSelecao(int aba, const ocupacao::TLadrilho &l)
{
  const int s = l.Situacao;
  if (aba == abaDeliverys)
    // The new-delivery entry is listed too, as "N.Delivery" with code "0".
    return s == sqOcupado || s == sqEntregar || s == sqConferencia || s == sqPendente
           || l.segDelivery == QStringLiteral("N.Delivery");
  return s == sqOcupado || s == sqAnexado || s == sqConferencia;
}

QString NaoEncontradoSelecao(int aba)
{
  static const char *const rotulos[] = {"Mesa", "Cartão", "Delivery"};
  return QString::fromUtf8(rotulos[aba >= 0 && aba < 3 ? aba : 0]) + QStringLiteral(" não encontrado.");
}

TAberturaVendaBalcao AberturaSelecao(const TParametros &p, const QSqlDatabase &conector)
{
  // Any value but 0 marks the screen's sale as an order's; a sale id beyond the screen's integer
  // must not read as 0.
  return AberturaDoFechamento(p, conector, p.IdVenda > INT_MAX ? INT_MAX : int32_t(p.IdVenda), false);
}

TSelecaoQmc::TSelecaoQmc(const QSqlDatabase &conexao, const QString &caption)
    : fConexao(conexao), fCaption(caption), fCarregador(conexao)
{
}

void TSelecaoQmc::VerificarAbas()
{
  GerencialQmc::SetConnector(fConexao);
  fTemAba[abaMesas] = GerencialQmc::HasQMC(tpMesa);
  fTemAba[abaCartoes] = GerencialQmc::HasQMC(tpCartao);
  fTemAba[abaDeliverys] = GerencialQmc::HasQMC(tpDelivery);
}

int TSelecaoQmc::Confere(int aba)
{
  if (aba < 0 || aba > 2)
    throw EParamError(QStringLiteral("Página inválida: %1.").arg(aba));
  return aba;
}

void TSelecaoQmc::Carregar(int aba)
{
  QList<ocupacao::TLadrilho> todas;
  switch (Confere(aba)) {
  case abaMesas: {
    int ocupadas = 0;
    todas = fCarregador.CarregarMesas(ocupadas);
    break;
  }
  case abaCartoes: {
    int ocupadas = 0;
    todas = fCarregador.CarregarCartoes(ocupadas);
    fSemCartoes = todas.isEmpty();
    break;
  }
  default: {
    ocupacao::TContagemDelivery contagem;
    todas = fCarregador.CarregarDeliverys(contagem);
    break;
  }
  }
  QList<ocupacao::TLadrilho> &linhas = fLinhas[aba];
  linhas.clear();
  for (ocupacao::TLadrilho &l : todas)
    if (ListavelSelecao(aba, l))
      linhas << std::move(l);
}

int TSelecaoQmc::Buscar(int aba, const QString &texto) const
{
  if (texto.isEmpty())
    return -1;
  const QList<ocupacao::TLadrilho> &linhas = Linhas(aba);
  for (int i = 0; i < linhas.size(); ++i)
    if (linhas.at(i).Codigo.compare(texto, Qt::CaseInsensitive) == 0)
      return i;
  for (int i = 0; i < linhas.size(); ++i)
    if (linhas.at(i).cel.startsWith(texto, Qt::CaseInsensitive))
      return i;
  for (int i = 0; i < linhas.size(); ++i)
    if (linhas.at(i).segDelivery.startsWith(texto, Qt::CaseInsensitive))
      return i;
  return -1;
}

std::shared_ptr<TQmcDto> TSelecaoQmc::Qmc(int aba, int linha) const
{
  const QList<ocupacao::TLadrilho> &linhas = Linhas(aba);
  if (linha < 0 || linha >= linhas.size())
    return nullptr;
  const int index = linhas.at(linha).Index;
  switch (aba) {
  case abaMesas: {
    TListaMesasDto *l = fCarregador.lstMesas();
    return l && index < l->Count() ? l->Compartilhado(index) : nullptr;
  }
  case abaCartoes: {
    TListaCartoesDto *l = fCarregador.lstCartoes();
    return l && index < l->Count() ? l->Compartilhado(index) : nullptr;
  }
  default: {
    TListaDeliverysDto *l = fCarregador.lstDelivery();
    return l && index < l->Count() ? l->Compartilhado(index) : nullptr;
  }
  }
}

bool TSelecaoQmc::Recusar(int aba, const QString &mensagem)
{
  if (!mensagem.isEmpty())
    Mensagem(mensagem, fCaption, MB_OK | MB_ICONINFORMATION);
  Carregar(aba);
  return false;
}

int TSelecaoQmc::Recarregar(int aba, const TQmcDto &escolhido)
{
  const int32_t id = escolhido.Id();
  const int64_t venda = escolhido.IdVenda();
  Carregar(aba);
  for (int i = 0; i < fLinhas[aba].size(); ++i)
    if (const std::shared_ptr<TQmcDto> q = Qmc(aba, i); q && q->Id() == id && q->IdVenda() == venda)
      return i;
  return -1;
}

bool TSelecaoQmc::Finalizar(int aba, int linha)
{
  const std::shared_ptr<TQmcDto> escolhido = Qmc(aba, linha);
  if (!escolhido)
    return false;
  // The page may be older than what other stations did since: the order is read again, and one
  // closed meanwhile (gone from the page, or its table holding another sale) is not closed again.
  const int atual = Recarregar(aba, *escolhido);
  if (atual < 0) {
    Mensagem(FinalizadoPorOutroPC(escolhido->Tipo()), fCaption, MB_OK | MB_ICONINFORMATION);
    return false;
  }
  const std::shared_ptr<TQmcDto> qmc = Qmc(aba, atual);
  if (qmc->GetTotal(true).IsZero()) {
    if (aba == abaMesas)
      return Recusar(aba, QStringLiteral("A mesa ") + qmc->Descricao() + QStringLiteral(" não está ocupada."));
    if (aba == abaCartoes)
      return Recusar(aba, QStringLiteral("O cartão ") + qmc->Descricao() + QStringLiteral(" não está ocupado."));
    return Recusar(aba, QStringLiteral("O delivery ") + qmc->Descricao() + QStringLiteral(" não está ocupado."));
  }
  if (aba == abaDeliverys && qmc->TipoDelivery() == TipoDeliveryQmc::Entregar && qmc->Situacao() != sqEntregar)
    return Recusar(aba, QStringLiteral("Não é possível finalizar um delivery que não foi para entregar."));
  TReturnCustom<TParametros> r;
  try {
    // The closing is one unit of work of its own: committed when it completes, rolled back when
    // it stops (a couvert count not given, attached items not gathered).
    auto blo = TQmcBloFactory::GetTQmcBlo(fConexao, qmc.get());
    r = blo->Finalizar(Currency(), Currency(), false);
  } catch (const EParamError &e) {
    return Recusar(aba, e.Message());
  } catch (const EPropertyError &e) {
    return Recusar(aba, e.Message());
  }
  if (r.HasError)
    return Recusar(aba, r.Mensage);
  fParametros = r.Value;
  return true;
}

} // namespace selecaoqmc
