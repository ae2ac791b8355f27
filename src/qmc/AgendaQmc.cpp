// The pre-order agenda's range, grids, selection and actions.
#include "qmc/AgendaQmc.h"

#include "core/Clock.h"
#include "foundation/DM1.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/ItensCodigo.h"
#include "core/Numeros.h"
#include "foundation/OperadorLogado.h"
#include "payments/ControleCaixa.h"
#include "platform/db/EventosConexao.h"
#include "platform/db/Transacao.h"
#include "qmc/AcoesQmc.h"
#include "qmc/GerencialQmc.h"
#include "qmc/QmcBlo.h"

#include <algorithm>
#include <stdexcept>

namespace {

constexpr int kDiasSemanaAgenda = 7;

bool EncomendaDoDiaAgenda(const TDeliveryDto &e, const QDate &dia)
{
  return e.IdVenda() > 0 && e.DhFim().date() == dia;
}

// The deliverer dialog's choice; 0 or less: cancelled. Asked before any unit of work opens, so
// that nothing is held open while the operator chooses.
int32_t EscolherEntregadorAgenda(const TTelasAgenda &telas)
{
  if (!telas.EscolherEntregador)
    throw std::logic_error("TfrmEntregaDelivery não está instalado.");
  return telas.EscolherEntregador();
}

// "Entregar" and "Cancelar Encomenda" hand their errors on as ": ", a carriage return and the
// message; a lost connection stays one, so that the operator is told to redo the operation.
[[noreturn]] void RepassarAgenda(const std::exception &e)
{
  const QString texto = QStringLiteral(": \r") + ExceptionMessage(e);
  if (dynamic_cast<const EGravacaoIncerta *>(&e))
    throw EGravacaoIncerta(texto);
  if (dynamic_cast<const EConexaoPerdida *>(&e))
    throw EConexaoPerdida(texto);
  throw Exception(texto);
}

} // namespace

QString EstiloAgenda(TSituacaoQmc s)
{
  switch (s) {
  case sqCancelado: return QStringLiteral("Cancelado");
  case sqFinalizado: return QStringLiteral("Concluído");
  default: return QStringLiteral("Agendado");
  }
}

QColor CorAgenda(TSituacaoQmc s)
{
  switch (s) {
  case sqCancelado: return QColor(0xFF, 0x5B, 0x5B);
  case sqFinalizado: return QColor(0x00, 0xFF, 0x80);
  default: return QColor(0x59, 0x9A, 0xFB);
  }
}

// ---------------------------------------------------------------------------------------------
// Weekly grid

void TModeloAgendaSemanal::Montar(const QDate &primeiro, const QList<std::shared_ptr<TDeliveryDto>> &encomendas)
{
  beginResetModel();
  fLinhas.clear();
  for (int k = 0; k < kDiasSemanaAgenda; ++k)
    fDatas[k] = primeiro.addDays(k);
  // The list is in time order: each column takes its day's pre-orders from the top.
  std::array<int, 7> proxima{};
  for (const auto &e : encomendas) {
    if (e->IdVenda() <= 0)
      continue;
    const qint64 k = primeiro.daysTo(e->DhFim().date());
    if (k < 0 || k >= kDiasSemanaAgenda)
      continue;
    const int linha = proxima[k]++;
    if (linha >= fLinhas.size())
      fLinhas.append(std::array<std::shared_ptr<TDeliveryDto>, 7>{});
    fLinhas[linha][k] = e;
  }
  if (fLinhas.isEmpty())
    fLinhas.append(std::array<std::shared_ptr<TDeliveryDto>, 7>{});
  endResetModel();
}

QDate TModeloAgendaSemanal::Data(int coluna) const
{
  return coluna >= 0 && coluna < kDiasSemanaAgenda ? fDatas[coluna] : QDate();
}

QString TModeloAgendaSemanal::Titulo(const QDate &dia)
{
  // The short weekday name without the abbreviation point some locales add ("seg." → "SEG").
  QString semana = LocaleBR().dayName(dia.dayOfWeek(), QLocale::ShortFormat);
  if (semana.endsWith(u'.'))
    semana.chop(1);
  return LocaleBR().toUpper(semana + QStringLiteral("  ") + dia.toString(QStringLiteral("dd/MM")));
}

QString TModeloAgendaSemanal::Texto(int linha, int coluna) const
{
  if (linha < 0 || linha >= fLinhas.size() || coluna < 0 || coluna >= kDiasSemanaAgenda)
    return {};
  const auto &e = fLinhas[linha][coluna];
  return e ? e->ToString() : QString();
}

int TModeloAgendaSemanal::rowCount(const QModelIndex &pai) const { return pai.isValid() ? 0 : int(fLinhas.size()); }

int TModeloAgendaSemanal::columnCount(const QModelIndex &pai) const { return pai.isValid() ? 0 : kDiasSemanaAgenda; }

QVariant TModeloAgendaSemanal::data(const QModelIndex &index, int role) const
{
  if (!index.isValid() || index.row() >= fLinhas.size())
    return {};
  const auto &e = fLinhas[index.row()][index.column()];
  if (!e)
    return {};
  switch (role) {
  case Qt::DisplayRole: {
    // The kept text breaks its lines with a carriage return alone.
    QString t = e->ToString();
    t.replace(u'\r', u'\n');
    return t;
  }
  case Qt::UserRole: return e->ToString();
  case Qt::BackgroundRole: return CorAgenda(e->Situacao());
  case Qt::ToolTipRole: return EstiloAgenda(e->Situacao());
  default: return {};
  }
}

QVariant TModeloAgendaSemanal::headerData(int secao, Qt::Orientation orientacao, int role) const
{
  if (orientacao != Qt::Horizontal || role != Qt::DisplayRole || secao < 0 || secao >= kDiasSemanaAgenda)
    return QAbstractTableModel::headerData(secao, orientacao, role);
  return fDatas[secao].isValid() ? Titulo(fDatas[secao]) : QString();
}

// ---------------------------------------------------------------------------------------------
// Daily grid

void TModeloAgendaDiaria::Montar(const QDate &dia, const QList<std::shared_ptr<TDeliveryDto>> &encomendas)
{
  beginResetModel();
  fLinhas.clear();
  for (const auto &e : encomendas) {
    if (!EncomendaDoDiaAgenda(*e, dia))
      continue;
    TLinha l;
    l.ID = e->IdVenda();
    l.Hora = e->DhFim().time();
    l.Cliente = e->Cliente().Razaosocial().left(50);
    l.Contatos = QString(e->Cliente().Tel() + QStringLiteral(" / ") + e->Cliente().Cel()).left(33);
    l.Situacao = e->Situacao();
    fLinhas << l;
  }
  // 31 half-hour slots from 07:00 to 22:00; a pre-order at exactly a slot's time takes its place.
  for (int m = 7 * 60; m <= 22 * 60; m += 30) {
    const QTime hora(m / 60, m % 60);
    if (std::none_of(fLinhas.cbegin(), fLinhas.cend(), [&](const TLinha &l) { return l.ID > 0 && l.Hora == hora; })) {
      TLinha l;
      l.Hora = hora;
      fLinhas << l;
    }
  }
  std::stable_sort(fLinhas.begin(), fLinhas.end(), [](const TLinha &a, const TLinha &b) { return a.Hora < b.Hora; });
  endResetModel();
}

int TModeloAgendaDiaria::rowCount(const QModelIndex &pai) const { return pai.isValid() ? 0 : int(fLinhas.size()); }

int TModeloAgendaDiaria::columnCount(const QModelIndex &pai) const { return pai.isValid() ? 0 : 4; }

QVariant TModeloAgendaDiaria::data(const QModelIndex &index, int role) const
{
  if (!index.isValid() || index.row() >= fLinhas.size())
    return {};
  const TLinha &l = fLinhas[index.row()];
  if (role == Qt::BackgroundRole)
    return l.ID > 0 ? QVariant(CorAgenda(l.Situacao)) : QVariant();
  if (role != Qt::DisplayRole && role != Qt::EditRole)
    return {};
  switch (index.column()) {
  case 0: return l.ID > 0 ? QVariant(qlonglong(l.ID)) : QVariant();
  case 1: return l.Hora.toString(QStringLiteral("HH:mm"));
  case 2: return l.Cliente;
  default: return l.Contatos;
  }
}

QVariant TModeloAgendaDiaria::headerData(int secao, Qt::Orientation orientacao, int role) const
{
  if (orientacao != Qt::Horizontal || role != Qt::DisplayRole)
    return QAbstractTableModel::headerData(secao, orientacao, role);
  static const char *const titulos[] = {"ID", "Hora", "Cliente", "Contatos"};
  return secao >= 0 && secao < 4 ? QString::fromLatin1(titulos[secao]) : QString();
}

// ---------------------------------------------------------------------------------------------
// The agenda

TAgendaQmc::TAgendaQmc(const QSqlDatabase &conexao, const QDate &hoje)
    : fConexao(conexao), fDtInicio(hoje.addDays(-2)), fDtFim(hoje.addDays(7)), fDtBase(hoje)
{
  GerencialQmc::SetConnector(conexao);
}

void TAgendaQmc::SetAgendaExibida(TTipoAgenda t) { fAgendaExibida = t; }

void TAgendaQmc::CarregarEncomendas()
{
  GerencialQmc::SetConnector(fConexao);
  std::unique_ptr<TListaDeliverysDto> lista = GerencialQmc::GetDeliverys(fDtInicio, fDtFim);
  QList<std::shared_ptr<TDeliveryDto>> encomendas;
  for (const auto &e : *lista)
    encomendas << e;
  // By the scheduled moment; the new-delivery entries, without a date, first.
  std::stable_sort(encomendas.begin(), encomendas.end(),
                   [](const std::shared_ptr<TDeliveryDto> &a, const std::shared_ptr<TDeliveryDto> &b) {
                     const bool novoA = a->IdVenda() <= 0;
                     const bool novoB = b->IdVenda() <= 0;
                     if (novoA != novoB)
                       return novoA;
                     return !novoA && a->DhFim() < b->DhFim();
                   });
  fEncomendas = std::move(encomendas);
  fNovo = !fEncomendas.isEmpty() && fEncomendas.first()->IdVenda() <= 0 ? fEncomendas.first() : nullptr;
  AtualizarAgendas();
}

void TAgendaQmc::AtualizarAgendas()
{
  fSemanal.Montar(fDtBase, fEncomendas);
  fDiaria.Montar(fDtBase, fEncomendas);
}

QString TAgendaQmc::Legenda() const
{
  const QString formato = QStringLiteral("dd/MM/yyyy");
  if (fAgendaExibida == TTipoAgenda::Diaria)
    return fDtBase.toString(formato);
  return fDtBase.toString(formato) + QStringLiteral("  -  ") + fDtBase.addDays(kDiasSemanaAgenda - 1).toString(formato);
}

void TAgendaQmc::Anterior()
{
  const QDate base = fDtBase.addDays(-1);
  const bool recarregar = base < fDtInicio;
  if (recarregar)
    fDtInicio = fDtInicio.addDays(-7);
  fDtBase = base;
  if (recarregar)
    CarregarEncomendas();
  else
    AtualizarAgendas();
}

void TAgendaQmc::Proximo()
{
  // The whole week shown stays inside the loaded range, so that no column is empty for lack of
  // a read.
  const QDate base = fDtBase.addDays(1);
  const bool recarregar = base.addDays(kDiasSemanaAgenda - 1) > fDtFim;
  if (recarregar)
    fDtFim = fDtFim.addDays(7);
  fDtBase = base;
  if (recarregar)
    CarregarEncomendas();
  else
    AtualizarAgendas();
}

void TAgendaQmc::SelecionarSemanal(int linha, int coluna)
{
  fLinhaSemanal = linha;
  fColunaSemanal = coluna;
}

void TAgendaQmc::SelecionarDiaria(int linha) { fLinhaDiaria = linha; }

std::shared_ptr<TDeliveryDto> TAgendaQmc::Placeholder()
{
  if (!fNovo) {
    // No delivery slot loaded: an entry that stands for a new delivery all the same.
    fNovo = std::make_shared<TDeliveryDto>(fConexao);
    fNovo->SetTipo(tpDelivery);
    fNovo->SetDeliveryZero(true);
  }
  return fNovo;
}

std::shared_ptr<TDeliveryDto> TAgendaQmc::GetEncomendaSelecionada()
{
  int64_t id = -1;
  if (fAgendaExibida == TTipoAgenda::Diaria) {
    if (fLinhaDiaria >= 0 && fLinhaDiaria < fDiaria.Linhas().size())
      id = fDiaria.Linhas().at(fLinhaDiaria).ID;
  } else {
    const QString texto = fSemanal.Texto(fLinhaSemanal, fColunaSemanal);
    bool ok = false;
    const qlonglong n = GetCodigo(texto.section(u'\r', 0, 0)).toLongLong(&ok);
    if (ok)
      id = n;
  }
  if (id > 0)
    for (const auto &e : fEncomendas)
      if (e->IdVenda() == id) {
        GerencialQmc::SetConnector(fConexao);
        GerencialQmc::AtualizarDelivery(*e);
        return e;
      }
  return Placeholder();
}

QDate TAgendaQmc::GetDataSelecionada() const
{
  if (fAgendaExibida == TTipoAgenda::Diaria)
    return fDtBase;
  const QDate d = fSemanal.Data(fColunaSemanal);
  return d.isValid() ? d : fDtBase;
}

bool TAgendaQmc::CaixaAberto(bool operadorLogado) const
{
  return TControleCaixa::GetInstance(fConexao)->VerificarCaixa(IdCaixaEstacao, operadorLogado ? IdOperadorLogado.toInt() : -1,
                                                                true);
}

void TAgendaQmc::Informar(const QString &texto) const { Mensagem(texto, Titulo(), MB_OK | MB_ICONINFORMATION); }

void TAgendaQmc::Executar(TAcaoAgenda acao, const TTelasAgenda &telas)
{
  struct TRegra
  {
    bool caixa;
    bool operadorLogado;
    bool senha;
    const char16_t *semSelecao;
  };
  TRegra r{};
  switch (acao) {
  case TAcaoAgenda::Vender: Vender(telas); return;
  case TAcaoAgenda::Finalizar: r = {true, true, false, u"Selecione uma encomenda para finalizar."}; break;
  case TAcaoAgenda::Conferencia: r = {false, false, false, u"Selecione uma encomenda para Conferencia."}; break;
  case TAcaoAgenda::Entregar: r = {true, false, false, u"Selecione uma encomenda para Entregar."}; break;
  case TAcaoAgenda::CancelarItem: r = {true, false, false, u"Selecione uma encomenda para cancelar um item."}; break;
  case TAcaoAgenda::CancelarEncomenda: r = {true, false, true, u"Selecione uma encomenda para cancelar."}; break;
  case TAcaoAgenda::ReimprimirItem: r = {true, true, true, u"Selecione uma encomenda para Reimpressão."}; break;
  }
  if (r.caixa && !CaixaAberto(r.operadorLogado))
    return;
  if (r.senha && !acoesqmc::LiberarOperacao(fConexao, Titulo()))
    return;
  const std::shared_ptr<TDeliveryDto> e = GetEncomendaSelecionada();
  if (e->IdVenda() == -1) {
    Informar(QString::fromUtf16(r.semSelecao));
    return;
  }
  const TSituacaoQmc s = e->Situacao();
  switch (acao) {
  case TAcaoAgenda::Vender: return;
  case TAcaoAgenda::Finalizar: Finalizar(*e); return;
  case TAcaoAgenda::Conferencia: Conferencia(*e, telas); return;
  case TAcaoAgenda::Entregar: Entregar(*e, telas); return;
  case TAcaoAgenda::CancelarEncomenda: CancelarEncomenda(*e); return;
  case TAcaoAgenda::CancelarItem:
    if (s == sqEntregar)
      Informar(QStringLiteral("Não é possível alterar um delivery que foi para entregar."));
    else if (s == sqConferencia)
      Informar(QStringLiteral("Não é possível alterar um delivery que esteja Conferido."));
    else if (s == sqFinalizado)
      Informar(QStringLiteral("Só é possível alterar um delivery aberto."));
    else
      telas.AbrirCancelarItem(e);
    return;
  case TAcaoAgenda::ReimprimirItem:
    if (s == sqEntregar)
      Informar(QStringLiteral("Não é possível reimprimir um item de um delivery que foi para entregar."));
    else if (s == sqConferencia)
      Informar(QStringLiteral("Não é possível reimprimir um item de um delivery que esteja Conferido."));
    else if (s == sqOcupado)
      telas.AbrirReimprimirItem(e);
    else
      Informar(QStringLiteral("Só é possível reimprimir um item de um delivery aberto."));
    return;
  }
}

void TAgendaQmc::Vender(const TTelasAgenda &telas)
{
  if (!CaixaAberto(false))
    return;
  const std::shared_ptr<TDeliveryDto> novo = Placeholder();
  novo->SetTipoDelivery(TipoDeliveryQmc::Entregar);
  QTime hora = vz::Now().time();
  if (fAgendaExibida == TTipoAgenda::Diaria && fLinhaDiaria >= 0 && fLinhaDiaria < fDiaria.Linhas().size())
    hora = fDiaria.Linhas().at(fLinhaDiaria).Hora;
  telas.AbrirVenda(novo, QDateTime(GetDataSelecionada(), hora));
}

void TAgendaQmc::Finalizar(TDeliveryDto &e)
{
  if (e.GetTotal(true) == Currency()) {
    Informar(QStringLiteral("O delivery ") + e.Descricao() + QStringLiteral(" não está ocupado."));
    CarregarEncomendas();
    return;
  }
  if (e.TipoDelivery() == TipoDeliveryQmc::Entregar && e.Situacao() != sqEntregar) {
    Informar(QStringLiteral("Não é possível finalizar um delivery que não foi para entregar."));
    return;
  }
  try {
    // The closing is its own unit of work, committed before the counter sale opens.
    TQmcBloFactory::GetTQmcBlo(fConexao, &e)->Finalizar(Currency(), Currency(), true);
  } catch (const EParamError &x) {
    Informar(ExceptionMessage(x));
    CarregarEncomendas();
  } catch (const EPropertyError &x) {
    Informar(ExceptionMessage(x));
    CarregarEncomendas();
  }
}

void TAgendaQmc::Conferencia(TDeliveryDto &e, const TTelasAgenda &telas)
{
  const TSituacaoQmc s = e.Situacao();
  if (s != sqOcupado && s != sqEntregar && s != sqConferencia) {
    Informar(QStringLiteral("Não é possível emitir a conferência de um delivery que não esteja aberto."));
    return;
  }
  const bool entregar = s == sqOcupado && e.TipoDelivery() == TipoDeliveryQmc::Entregar;
  const int32_t entregador = entregar ? EscolherEntregadorAgenda(telas) : 0;
  if (entregar && entregador <= 0)
    return;
  {
    // Any error leaves nothing written.
    TTransacao t(fConexao);
    auto blo = TQmcBloFactory::GetTQmcBlo(fConexao, &e);
    if (s != sqOcupado) {
      blo->ReabrirQmc();
    } else if (entregar) {
      e.Entregador().SetIdpessoa(entregador);
      // The pre-bill goes out only with the order.
      if (blo->Entregar())
        blo->ImpPreviaDelivery();
    } else {
      blo->Conferencia();
      blo->ImpPreviaDelivery();
    }
    t.commit();
  }
  CarregarEncomendas();
}

void TAgendaQmc::Entregar(TDeliveryDto &e, const TTelasAgenda &telas)
{
  try {
    if (e.Situacao() == sqEntregar) {
      Informar(QStringLiteral("O delivery ") + e.Descricao() + QStringLiteral(" já foi para entregar."));
      return;
    }
    if (e.Situacao() != sqOcupado) {
      Informar(QStringLiteral("O delivery ") + e.Descricao() + QStringLiteral(" não está ocupado."));
      return;
    }
    const int32_t entregador = EscolherEntregadorAgenda(telas);
    if (entregador <= 0)
      return;
    {
      TTransacao t(fConexao);
      e.Entregador().SetIdpessoa(entregador);
      TQmcBloFactory::GetTQmcBlo(fConexao, &e)->Entregar();
      t.commit();
    }
    CarregarEncomendas();
  } catch (const std::exception &x) {
    EncerrarLeitura(fConexao);
    RepassarAgenda(x);
  }
}

void TAgendaQmc::CancelarEncomenda(TDeliveryDto &e)
{
  try {
    switch (e.Situacao()) {
    case sqEntregar: Informar(QStringLiteral("Não é possível cancelar uma encomenda que foi para entregar.")); return;
    case sqConferencia: Informar(QStringLiteral("Não é possível cancelar uma encomenda que esteja Conferido.")); return;
    case sqOcupado: break;
    default: Informar(QStringLiteral("A encomenda ") + e.Descricao() + QStringLiteral(" não está ocupado.")); return;
    }
    if (Mensagem(QStringLiteral("Deseja cancelar a encomenda?"), Titulo(), MB_YESNO | MB_ICONQUESTION) != IDYES)
      return;
    {
      TTransacao t(fConexao);
      TQmcBloFactory::GetTQmcBlo(fConexao, &e)->Cancelar(nullptr, 0, false);
      t.commit();
    }
    CarregarEncomendas();
  } catch (const std::exception &x) {
    EncerrarLeitura(fConexao);
    RepassarAgenda(x);
  }
}

void TAgendaQmc::ImprimirEncomendas()
{
  const QDate dia = GetDataSelecionada();
  if (Mensagem(QStringLiteral("Deseja imprimir as encomendas do dia ") + dia.toString(QStringLiteral("dd/MM/yyyy")) +
                   u'?',
               Titulo(), MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  std::unique_ptr<TMesaCartaoBlo> blo;
  for (const auto &e : fEncomendas) {
    const TSituacaoQmc s = e->Situacao();
    if (!EncomendaDoDiaAgenda(*e, dia) || s == sqCancelado || s == sqFinalizado || s == sqEntregue)
      continue;
    if (!blo) {
      blo = TQmcBloFactory::GetTQmcBlo(e.get());
      blo->SetConnector(fConexao);
    }
    blo->SetQmc(e.get());
    blo->ImpPreviaDelivery();
  }
}
