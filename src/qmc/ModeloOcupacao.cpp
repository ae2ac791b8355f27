/*
 * Joins the loader, three tile models and their filters into the state behind the occupation map,
 * and runs the operations on an order. A shown row goes through the filter to a source row, then
 * to a tile, whose Index leads to the order in the loader's list. Carregar fills a tab's model and
 * must come before row lookups find anything. The operations that print, check or cancel work
 * inside a transaction, and whether its work is kept depends on reaching commit.
 */
#include "qmc/ModeloOcupacao.h"

#include "data/qmc/ConsultaQmc.h"
#include "foundation/Configuracoes.h"
#include "platform/db/Transacao.h"
#include "qmc/QmcBlo.h"

#include <functional>
#include <tuple>

namespace ocupacao {

namespace {

// Compares the tiles field by field in order, through references without copying. The size check
// comes first so that at(i) stays in range. Tempo is among the fields, so a delivery turning from
// 00:05 to 00:06 counts as a change even if its data is the same.
bool MesmosLadrilhos(const TModeloLadrilhos &modelo, const QList<TLadrilho> &novos)
{
  if (modelo.rowCount() != novos.size())
    return false;
  const auto campos = [](const TLadrilho &l) {
    return std::tie(l.Index, l.Codigo, l.Situacao, l.Valor, l.AnexadoA, l.Anexados, l.Nome, l.cel, l.segDelivery,
                    l.idVenda, l.Tempo, l.tipo);
  };
  for (int i = 0; i < modelo.rowCount(); ++i)
    if (campos(modelo.Ladrilho(i)) != campos(novos.at(i)))
      return false;
  return true;
}

} // namespace

TModeloOcupacao::TModeloOcupacao(const QSqlDatabase &conexao) : fConexao(conexao), fCarregador(conexao)
{
  for (int aba = 0; aba < 3; ++aba) {
    fModelos[aba] = std::make_unique<TModeloLadrilhos>();
    fFiltros[aba] = std::make_unique<TFiltroLadrilhos>();
    // The filters point to the models without owning them; they are declared later in the class
    // and so are destroyed first.
    fFiltros[aba]->setSourceModel(fModelos[aba].get());
  }
}

TModeloOcupacao::~TModeloOcupacao() = default;

QString TModeloOcupacao::Carregar(int aba)
{
  // The loader opens its own guard inside this one and joins it.
  qmc::TLeitura leitura(fConexao);
  int ocupadas = 0;
  TContagemDelivery contagem;
  QList<TLadrilho> linhas = aba == kAbaMesas     ? fCarregador.CarregarMesas(ocupadas)
                            : aba == kAbaCartoes ? fCarregador.CarregarCartoes(ocupadas)
                                                 : fCarregador.CarregarDeliverys(contagem);
  // Counted before the tiles are moved into the model.
  const int total = int(linhas.size());
  fModelos[aba]->Preencher(std::move(linhas));
  if (total == 0)
    return {};
  if (aba == kAbaDeliverys)
    return LegendaDeliverys(contagem);
  return LegendaMesas(aba == kAbaMesas ? QStringLiteral("Mesas") : QStringLiteral("Cartão"), ocupadas, total);
}

// The load replaces the loader's lists while the model keeps its old tiles. After a true result, a
// tile's Index may point at a different order until Carregar refills the model.
bool TModeloOcupacao::Mudou(int aba)
{
  qmc::TLeitura leitura(fConexao);
  int ocupadas = 0;
  TContagemDelivery contagem;
  const QList<TLadrilho> agora = aba == kAbaMesas     ? fCarregador.CarregarMesas(ocupadas)
                                 : aba == kAbaCartoes ? fCarregador.CarregarCartoes(ocupadas)
                                                      : fCarregador.CarregarDeliverys(contagem);
  return !MesmosLadrilhos(*fModelos[aba], agora);
}

// With source rows 1 and 2 filtered out, shown row 1 gives source row 3. A row outside the filter
// has an invalid index, which maps to -1.
int TModeloOcupacao::LinhaFonte(int aba, int linha) const
{
  const QModelIndex i = fFiltros[aba]->mapToSource(fFiltros[aba]->index(linha, 0));
  return i.isValid() ? i.row() : -1;
}

// The pointer leads into the model's own list and holds until the model is filled again.
const TLadrilho *TModeloOcupacao::Ladrilho(int aba, int linha) const
{
  const int fonte = LinhaFonte(aba, linha);
  return fonte < 0 ? nullptr : &fModelos[aba]->Ladrilho(fonte);
}

int TModeloOcupacao::Linha(int aba, const QString &codigo) const
{
  if (Linhas(aba) == 0)
    return -1;
  // An empty code skips the loop and falls through to row 0.
  for (int r = 0; !codigo.isEmpty() && r < Linhas(aba); ++r)
    if (Ladrilho(aba, r)->Codigo == codigo)
      return r;
  return 0;
}

// Runs a full pass per criterion, so an exact code wins over an earlier row that matches by phone:
// "12" finds code 12 in row 9 before a phone starting with 12 in row 0. For deliveries the code is
// the sale's id, so the displayed number is reached in the last pass.
int TModeloOcupacao::Buscar(int aba, const QString &texto) const
{
  const auto procurar = [&](const std::function<bool(const TLadrilho &)> &casa) -> int {
    for (int r = 0; r < Linhas(aba); ++r)
      if (casa(*Ladrilho(aba, r)))
        return r;
    return -1;
  };
  int achado = procurar([&](const TLadrilho &l) { return l.Codigo == texto; });
  if (achado < 0)
    achado = procurar([&](const TLadrilho &l) { return l.cel.startsWith(texto, Qt::CaseSensitive); });
  if (achado < 0 && aba == kAbaDeliverys)
    achado = procurar([&](const TLadrilho &l) { return l.segDelivery.startsWith(texto, Qt::CaseInsensitive); });
  return achado;
}

// The branches are converted to the base pointer because the conditional operator needs a common
// type. The fresh order goes into the loader's list and becomes the current one; the tile in the
// model is not rewritten.
std::shared_ptr<TQmcDto> TModeloOcupacao::Detalhe(int aba, int linha)
{
  const TLadrilho *l = Ladrilho(aba, linha);
  if (!l)
    fQmcAtual = aba == kAbaMesas     ? std::shared_ptr<TQmcDto>(std::make_shared<TMesaDto>(fConexao))
                : aba == kAbaCartoes ? std::shared_ptr<TQmcDto>(std::make_shared<TCartaoDto>(fConexao))
                                     : std::shared_ptr<TQmcDto>(std::make_shared<TDeliveryDto>(fConexao));
  else
    fQmcAtual = aba == kAbaMesas     ? fCarregador.AtualizarMesa(l->Index)
                : aba == kAbaCartoes ? fCarregador.AtualizarCartao(l->Index)
                                     : fCarregador.AtualizarDelivery(l->Index);
  return fQmcAtual;
}

std::shared_ptr<TQmcDto> TModeloOcupacao::EscolherMesaCartao(int aba, int linha, bool atualizar)
{
  const TLadrilho *l = Ladrilho(aba, linha);
  if (!l)
    return nullptr;
  const int index = l->Index;
  // Deliveries are read again whatever atualizar says; the loader keeps a new-delivery entry as it
  // is.
  if (aba == kAbaDeliverys)
    return fCarregador.AtualizarDelivery(index);
  if (atualizar)
    return aba == kAbaMesas ? fCarregador.AtualizarMesa(index) : fCarregador.AtualizarCartao(index);
  if (aba == kAbaMesas) {
    TListaMesasDto *lista = fCarregador.lstMesas();
    return lista && index < lista->Count() ? lista->Compartilhado(index) : nullptr;
  }
  TListaCartoesDto *lista = fCarregador.lstCartoes();
  return lista && index < lista->Count() ? lista->Compartilhado(index) : nullptr;
}

std::shared_ptr<TQmcDto> TModeloOcupacao::EscolherDelivery(int linha, bool atualizar)
{
  const TLadrilho *l = Ladrilho(kAbaDeliverys, linha);
  TListaDeliverysDto *lista = fCarregador.lstDelivery();
  // The range is checked before the loader is asked, because for a position outside the list the
  // loader returns an empty order, not null.
  if (!l || !lista || l->Index < 0 || l->Index >= lista->Count())
    return nullptr;
  if (atualizar)
    return fCarregador.AtualizarDelivery(l->Index);
  return lista->Compartilhado(l->Index);
}

TAcoesDelivery TModeloOcupacao::AcoesDeliveryDaLinha(int linha, const TAcessoDelivery &acesso) const
{
  return AcoesDelivery(Ladrilho(kAbaDeliverys, linha), TipoDelivery(), acesso);
}

bool TModeloOcupacao::ConferenciaDaLinha(int aba, int linha, bool &reabrir) const
{
  const TLadrilho *l = Ladrilho(aba, linha);
  bool mudar = false;
  // Set here because ConferenciaMesa is skipped when the row has no tile.
  reabrir = false;
  if (l)
    ConferenciaMesa(l->Situacao, mudar, reabrir);
  return mudar;
}

// There is no commit, so the transaction ends with the pre-bill's changes discarded.
void TModeloOcupacao::Previa(int aba, int linha, TQmcDto &qmc)
{
  TTransacao t(fConexao);
  auto blo = TQmcBloFactory::GetTQmcBlo(fConexao, &qmc);
  if (aba == kAbaDeliverys)
    blo->ImpPreviaDelivery();
  else
    blo->ImpPreviaMesaCartao(true, false);
  // Must run while the transaction is open, to read what the pre-bill wrote; afterwards that work
  // is gone.
  Detalhe(aba, linha);
  // SetValor expects a source row; -1 means the row is not shown and there is no tile to update.
  const int fonte = LinhaFonte(aba, linha);
  if (fonte >= 0)
    fModelos[aba]->SetValor(fonte, qmc.GetTotal(true));
}

void TModeloOcupacao::ImprimirPreviaDelivery(TQmcDto &qmc)
{
  TTransacao t(fConexao);
  auto blo = TQmcBloFactory::GetTQmcBlo(fConexao, &qmc);
  blo->ImpPreviaDelivery();
}

// The state read before the change picks the direction. An exception from any step skips the
// commit, so entering bill check and its pre-bill are kept together or not at all.
void TModeloOcupacao::ConferirOuReabrir(TQmcDto &qmc)
{
  TTransacao t(fConexao);
  auto blo = TQmcBloFactory::GetTQmcBlo(fConexao, &qmc);
  if (qmc.Situacao() == sqConferencia) {
    blo->ReabrirQmc();
  } else {
    blo->Conferencia();
    blo->ImpPreviaMesaCartao(false, false);
  }
  t.commit();
}

void TModeloOcupacao::Cancelar(TQmcDto &qmc)
{
  TTransacao t(fConexao);
  auto blo = TQmcBloFactory::GetTQmcBlo(fConexao, &qmc);
  blo->Cancelar(nullptr, 0, false);
  t.commit();
}

// On cards the first test already decides, and the setting is not read.
bool TModeloOcupacao::PedeMotivoCancelamento(int aba) const
{
  return aba != kAbaCartoes &&
         ConfigVerdadeira(QStringLiteral("InfoGeral"), QStringLiteral("InformarMotivoCancelamento"), false, fConexao);
}

void TModeloOcupacao::Finalizar(TQmcDto &qmc)
{
  auto blo = TQmcBloFactory::GetTQmcBlo(fConexao, &qmc);
  // No exception is caught here, so a refusal reaches the caller.
  blo->Finalizar(Currency(), Currency(), true);
}

} // namespace ocupacao
