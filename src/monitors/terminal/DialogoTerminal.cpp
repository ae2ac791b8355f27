#include "monitors/terminal/DialogoTerminal.h"

#include "core/Clock.h"
#include "core/Exceptions.h"
#include "core/LogErro.h"
#include "core/Texto.h"
#include "foundation/TiposVenda.h"
#include "monitors/terminal/MesaCartaoTerminal.h"
#include "platform/db/Transacao.h"
#include "platform/devices/MicroTerminal.h"
#include "data/qmc/DtoQmc.h"
#include "data/qmc/ConsultaQmc.h"
#include "stock/Estoque.h"

#include <QScopeGuard>
#include <QSqlQuery>
#include <QTimer>

namespace {

// Keys the terminals send that the dialogue has no use for: control bytes (but backspace and
// Enter) are never echoed to the display.
bool TeclaIgnoradaTerminal(char16_t c) { return c == 127 || (c < 0x20 && c != 8 && c != 13); }

QString LimpoTerminal(const QString &valor) { return RemoverCaracteresEspeciais(valor); }

// The quantity field's places on the display ("_____").
constexpr qsizetype kCasasQtde = 5;
// What a sale's quantity and subtotal columns hold (9 digits, 3 of them decimals).
const Currency kMaximoColunaVenda = Currency::FromRaw(int64_t(999999999) * 10);

// The amount of a list of items as the sale's subtotal column adds it up.
Currency SomaItens(const TListaItensDto &itens)
{
  Currency soma;
  for (const auto &i : itens)
    if (!i->Cancelado())
      soma = soma + i->Quantidade() * i->ValorUn();
  return soma;
}

Currency QuantidadeTerminal(const QString &texto)
{
  Currency q;
  if (!Currency::TryParse(texto, q))
    return Currency();
  return q;
}

} // namespace

struct TDialogoTerminal::TEstadoTerminal
{
  QString sComanda;
  QString sGarcom;
  QString sIdProduto;
  QString sQtde;
  QString sTemp;
  int nIndex = 0;
  TTipoOperacao TipoOperacao = toNenhum;
  // Order-log lines and items entered and not saved yet.
  QStringList ListaItens;
  std::shared_ptr<TQmcDto> fQmc;
  std::shared_ptr<void> fDonoQmc;
  std::unique_ptr<TListaItensDto> fLstItens = std::make_unique<TListaItensDto>();
};

TDialogoTerminal::TDialogoTerminal(TMicroTerminal &terminal, const QSqlDatabase &conexao, TVezMonitor &vez,
                                   QObject *parent)
    : QObject(parent), fTerminal(terminal), fConexao(conexao), fVez(vez)
{
  connect(&fTerminal, &TMicroTerminal::RecebeChar, this, &TDialogoTerminal::TER1RecebeChar);
  // A line back after a drop: the displays lost what they showed.
  connect(&fTerminal, &TMicroTerminal::Reconectado, this, &TDialogoTerminal::RedesenharTelas);
}

TDialogoTerminal::~TDialogoTerminal() = default;

TDialogoTerminal::TEstadoTerminal &TDialogoTerminal::Estado(int terminal)
{
  auto it = fEstados.find(terminal);
  if (it == fEstados.end())
    it = fEstados.insert(terminal, std::make_shared<TEstadoTerminal>());
  return **it;
}

void TDialogoTerminal::TER1RecebeChar(int terminal, QChar ch)
{
  fTeclas.enqueue({terminal, ch});
  Drenar();
}

void TDialogoTerminal::Drenar()
{
  if (fDrenando)
    return; // the key being handled is waiting; the loop below takes this one next
  if (fVez.Ocupado) {
    // The bill-request queue holds the connection: come back once its tick is over.
    QTimer::singleShot(20, this, &TDialogoTerminal::Drenar);
    return;
  }
  fDrenando = true;
  TGuardaVez vez(fVez);
  while (!fTeclas.isEmpty()) {
    const auto [terminal, ch] = fTeclas.dequeue();
    TratarTecla(terminal, ch);
  }
  fDrenando = false;
}

void TDialogoTerminal::TratarTecla(int t, QChar ch)
{
  const char16_t c = ch.unicode();
  if (TeclaIgnoradaTerminal(c))
    return;
  TEstadoTerminal &e = Estado(t);
  try {
    if (c == 8)
      Apagar(t, e);
    else if (c == 13)
      Confirmar(t, e);
    else
      Digitar(t, e, ch);
  } catch (const std::exception &ex) {
    const QString texto = QStringLiteral("Erro ao capturar retorno.\r") + ExceptionMessage(ex);
    // Nothing of the key's work stays open on the shared connection.
    EncerrarLeitura(fConexao);
    // No box: nobody watches the monitor, and the other terminals would wait for a click. The
    // waiter reads it on the display, the monitor's status line and the log keep the reason.
    try {
      GravarLogErro(texto);
    } catch (const std::exception &) {
    }
    fVez.Avisar(QString(texto).replace(u'\r', u' '));
    try {
      LimparLinha(t);
      Texto(t, QStringLiteral("  *Erro no monitor"));
      vz::Wait(500);
      MostrarMenu(t);
    } catch (const std::exception &) {
    }
  }
  // The key's reads end with it.
  EncerrarLeitura(fConexao);
}

// ---- display

void TDialogoTerminal::Tela(int t) { fTerminal.LimpaTela(t); }
void TDialogoTerminal::Texto(int t, const QString &s) { fTerminal.EnviaString(s, t); }
void TDialogoTerminal::Cursor(int t) { fTerminal.PosicionaCursor(0, 0, t); }
QString TDialogoTerminal::Codigo3(const TEstadoTerminal &e) { return PreencherEsquerda(e.sComanda, QStringLiteral("0"), 3); }
QString TDialogoTerminal::Produto4(const TEstadoTerminal &e)
{
  return PreencherEsquerda(e.sIdProduto, QStringLiteral("0"), 4);
}

void TDialogoTerminal::Log(const QString &linha)
{
  if (fGravarLog)
    fGravarLog(linha);
}

void TDialogoTerminal::LimparLinha(int t)
{
  Cursor(t);
  Texto(t, QString(18, u' '));
  Cursor(t);
}

void TDialogoTerminal::MostrarComanda(int t, const TEstadoTerminal &e, bool limpar)
{
  if (limpar)
    LimparLinha(t);
  Cursor(t);
  Texto(t, QStringLiteral("  ") + Codigo3(e) + u' ');
}

void TDialogoTerminal::MostrarMenu(int t)
{
  TEstadoTerminal &e = Estado(t);
  e.sComanda.clear();
  e.sGarcom.clear();
  e.sIdProduto.clear();
  e.sQtde.clear();
  e.sTemp.clear();
  e.nIndex = 0;
  Tela(t);
  Texto(t, QStringLiteral("Menu:"));
  Cursor(t);
  Texto(t, QStringLiteral("  _"));
  e.TipoOperacao = toNenhum;
}

void TDialogoTerminal::PedirComandaVenda(int t, TEstadoTerminal &e)
{
  e.sComanda.clear();
  Tela(t);
  Texto(t, QStringLiteral("Atd Atendente"));
  Cursor(t);
  Texto(t, QStringLiteral("  ___"));
  e.ListaItens.clear();
  e.fLstItens = std::make_unique<TListaItensDto>();
  e.fQmc.reset();
  e.fDonoQmc.reset();
  e.TipoOperacao = toVenda;
}

void TDialogoTerminal::PedirComandaPrevia(int t, TEstadoTerminal &e)
{
  e.sComanda.clear();
  Tela(t);
  Texto(t, QStringLiteral("Atn Produto"));
  Cursor(t);
  Texto(t, QStringLiteral("  ___"));
  e.TipoOperacao = toPrevia;
}

void TDialogoTerminal::PedirConta(int t, TEstadoTerminal &e)
{
  e.sComanda.clear();
  Tela(t);
  Texto(t, QStringLiteral("Atendimento:"));
  Cursor(t);
  Texto(t, QStringLiteral("  ___"));
  e.TipoOperacao = toConferencia;
}

void TDialogoTerminal::PedirGarcom(int t, TEstadoTerminal &e)
{
  e.sGarcom.clear();
  MostrarComanda(t, e, true);
  Texto(t, QStringLiteral("____"));
  e.TipoOperacao = toGarcom;
}

void TDialogoTerminal::PedirProduto(int t, TEstadoTerminal &e)
{
  e.sIdProduto.clear();
  Tela(t);
  Texto(t, QStringLiteral("Atd Prod Qde"));
  MostrarComanda(t, e, true);
  Texto(t, QStringLiteral("____"));
  e.TipoOperacao = toProduto;
}

void TDialogoTerminal::PedirQtde(int t, TEstadoTerminal &e)
{
  e.sQtde.clear();
  MostrarComanda(t, e, true);
  Texto(t, Produto4(e) + QStringLiteral(" _____"));
  e.TipoOperacao = toQtde;
}

void TDialogoTerminal::PedirProdutoPrevia(int t, TEstadoTerminal &e)
{
  e.sIdProduto.clear();
  MostrarComanda(t, e, true);
  Texto(t, QStringLiteral("____"));
  e.TipoOperacao = toProdutoPrevia;
}

void TDialogoTerminal::MostrarItemPrevia(int t, TEstadoTerminal &e)
{
  Tela(t);
  Texto(t, QStringLiteral("Atd Prod Qde"));
  MostrarComanda(t, e, true);
  const TListaItensDto *itens = e.fQmc ? &e.fQmc->Itens() : nullptr;
  if (itens && e.nIndex >= 0 && e.nIndex < itens->Count()) {
    const TItemDto &i = *itens->GetObject(e.nIndex);
    Texto(t, PreencherEsquerda(QString::number(i.IdItem()), QStringLiteral("0"), 4) + u' ' +
                 PreencherEsquerda(i.Quantidade().ToString().replace(u'.', u','), QStringLiteral(" "), 5));
  } else {
    Texto(t, QStringLiteral("0000 >Ultimo"));
  }
  e.TipoOperacao = toItemPrevia;
}

void TDialogoTerminal::RedesenharTelas()
{
  for (auto it = fEstados.begin(); it != fEstados.end(); ++it)
    Redesenhar(it.key(), **it);
}

void TDialogoTerminal::Redesenhar(int t, TEstadoTerminal &e)
{
  // The screen of the state, and what was typed of the field: nothing of the dialogue changes.
  auto campo = [&](const QString &vazio) {
    MostrarComanda(t, e, true);
    Texto(t, vazio);
    if (!e.sTemp.isEmpty()) {
      MostrarComanda(t, e, false);
      Texto(t, e.sTemp);
    }
  };
  switch (e.TipoOperacao) {
  case toNenhum:
  case toInicioVenda:
  case toInicioPrevia:
  case toInicioConferencia:
    MostrarMenu(t); // a menu choice is one key, typed again
    return;
  case toVenda:
  case toPrevia:
  case toConferencia:
  case toGarcom:
  case toProdutoPrevia:
  case toProduto: {
    const bool codigo = e.TipoOperacao == toVenda || e.TipoOperacao == toPrevia || e.TipoOperacao == toConferencia;
    Tela(t);
    Texto(t, e.TipoOperacao == toVenda || e.TipoOperacao == toGarcom             ? QStringLiteral("Atd Atendente")
             : e.TipoOperacao == toPrevia || e.TipoOperacao == toProdutoPrevia ? QStringLiteral("Atn Produto")
             : e.TipoOperacao == toConferencia                                 ? QStringLiteral("Atendimento:")
                                                                               : QStringLiteral("Atd Prod Qde"));
    if (!codigo) {
      campo(QStringLiteral("____"));
      return;
    }
    Cursor(t);
    Texto(t, QStringLiteral("  ___"));
    if (!e.sTemp.isEmpty()) {
      Cursor(t);
      Texto(t, QStringLiteral("  ") + e.sTemp);
    }
    return;
  }
  case toQtde:
    Tela(t);
    Texto(t, QStringLiteral("Atd Prod Qde"));
    MostrarComanda(t, e, true);
    Texto(t, Produto4(e) + QStringLiteral(" _____"));
    if (!e.sTemp.isEmpty()) {
      MostrarComanda(t, e, false);
      Texto(t, Produto4(e) + u' ' + e.sTemp);
    }
    return;
  case toGuardarVenda:
    Tela(t);
    Texto(t, QStringLiteral("Atd Prod Qde"));
    MostrarComanda(t, e, true);
    Texto(t, Produto4(e) + u' ' + PreencherEsquerda(e.sQtde, QStringLiteral("0"), 5));
    return;
  case toItemPrevia:
    MostrarItemPrevia(t, e);
    return;
  }
}

// ---- keys

void TDialogoTerminal::Digitar(int t, TEstadoTerminal &e, QChar ch)
{
  switch (e.TipoOperacao) {
  case toNenhum:
  case toInicioVenda:
  case toInicioPrevia:
  case toInicioConferencia:
    Cursor(t);
    Texto(t, QStringLiteral("  ") + ch);
    e.TipoOperacao = ch == u'1' ? toInicioVenda : ch == u'5' ? toInicioPrevia : ch == u'9' ? toInicioConferencia : toNenhum;
    return;
  case toVenda:
  case toPrevia:
  case toConferencia:
  case toGarcom:
  case toProduto:
  case toQtde:
  case toProdutoPrevia:
    // The field has five places: a sixth key is not taken.
    if (e.TipoOperacao == toQtde && ch != u' ' && e.sTemp.size() >= kCasasQtde)
      return;
    if (e.sTemp.isEmpty()) {
      if (e.TipoOperacao == toVenda || e.TipoOperacao == toPrevia || e.TipoOperacao == toConferencia) {
        Cursor(t);
        Texto(t, QStringLiteral("  "));
      } else {
        MostrarComanda(t, e, false);
        if (e.TipoOperacao == toQtde)
          Texto(t, Produto4(e) + u' ');
      }
    }
    if (ch != u' ')
      e.sTemp += ch;
    Texto(t, QString(ch));
    return;
  case toGuardarVenda:
  case toItemPrevia:
    return;
  }
}

void TDialogoTerminal::Corrigir(int t, TEstadoTerminal &e)
{
  switch (e.TipoOperacao) {
  case toNenhum:
  case toInicioVenda:
  case toInicioPrevia:
  case toInicioConferencia:
    LimparLinha(t);
    Texto(t, QStringLiteral("  _"));
    break;
  case toVenda:
  case toPrevia:
  case toConferencia:
    LimparLinha(t);
    Texto(t, QStringLiteral("  ___"));
    Cursor(t);
    Texto(t, QStringLiteral("  "));
    break;
  case toQtde:
    MostrarComanda(t, e, true);
    Texto(t, Produto4(e) + QStringLiteral(" _____"));
    MostrarComanda(t, e, false);
    Texto(t, Produto4(e) + u' ');
    break;
  default:
    MostrarComanda(t, e, true);
    Texto(t, QStringLiteral("____"));
    MostrarComanda(t, e, false);
    break;
  }
  e.sTemp.chop(1);
  Texto(t, e.sTemp);
}

void TDialogoTerminal::Apagar(int t, TEstadoTerminal &e)
{
  const bool vazio = e.sTemp.isEmpty();
  switch (e.TipoOperacao) {
  case toNenhum:
  case toInicioVenda:
  case toInicioPrevia:
  case toInicioConferencia:
    Corrigir(t, e);
    return;
  case toVenda:
  case toPrevia:
  case toConferencia:
    if (vazio)
      MostrarMenu(t);
    else
      Corrigir(t, e);
    return;
  case toGarcom:
    if (vazio)
      PedirComandaVenda(t, e);
    else
      Corrigir(t, e);
    return;
  case toProduto:
    if (!vazio) {
      Corrigir(t, e);
      return;
    }
    if (!e.ListaItens.isEmpty()) {
      LimparLinha(t);
      Texto(t, QStringLiteral("  >Gravando..."));
      vz::Wait(500);
      const TGravacao gravacao = GravarVenda(e);
      if (gravacao == TGravacao::ContaImpressa) {
        // The bill went out while the items were typed: the table takes no more, as when its
        // code is typed.
        MostrarComanda(t, e, true);
        Texto(t, QStringLiteral("*Conta impre"));
        vz::Wait(500);
      } else if (gravacao == TGravacao::Recusada) {
        // Refused (the reason is on the status line and in the log): not shown as saved.
        LimparLinha(t);
        Texto(t, QStringLiteral("  *Nao gravado"));
        vz::Wait(500);
      }
    }
    PedirComandaVenda(t, e);
    return;
  case toQtde:
    if (vazio)
      PedirProduto(t, e);
    else
      Corrigir(t, e);
    return;
  case toGuardarVenda:
    PedirQtde(t, e);
    return;
  case toProdutoPrevia:
    if (vazio)
      PedirComandaPrevia(t, e);
    else
      Corrigir(t, e);
    return;
  case toItemPrevia:
    MostrarMenu(t);
    return;
  }
}

void TDialogoTerminal::Confirmar(int t, TEstadoTerminal &e)
{
  const QString valor = e.sTemp;
  e.sTemp.clear();
  const bool vazio = valor.isEmpty();
  switch (e.TipoOperacao) {
  case toNenhum:
    MostrarMenu(t);
    return;
  case toInicioVenda:
    Texto(t, QStringLiteral(" Incluir"));
    vz::Wait(500);
    e.sTemp.clear();
    PedirComandaVenda(t, e);
    return;
  case toInicioPrevia:
    Texto(t, QStringLiteral(" Consulta"));
    vz::Wait(500);
    e.sTemp.clear();
    PedirComandaPrevia(t, e);
    return;
  case toInicioConferencia:
    Texto(t, QStringLiteral(" Conta"));
    vz::Wait(500);
    e.sTemp.clear();
    PedirConta(t, e);
    return;
  case toVenda:
    if (vazio) {
      PedirComandaVenda(t, e);
      return;
    }
    e.sComanda = LimpoTerminal(valor);
    if (!BuscarComanda(t, e)) {
      vz::Wait(500);
      PedirComandaVenda(t, e);
      return;
    }
    MostrarComanda(t, e, true);
    if (EmConferenciaTerminal(*e.fQmc)) {
      Texto(t, QStringLiteral("*Conta impre"));
      vz::Wait(500);
      PedirComandaVenda(t, e);
      return;
    }
    vz::Wait(100);
    PedirGarcom(t, e);
    return;
  case toGarcom:
    if (vazio) {
      PedirGarcom(t, e);
      return;
    }
    e.sGarcom = LimpoTerminal(valor);
    if (BuscarGarcom(t, e)) {
      vz::Wait(500);
      PedirProduto(t, e);
    } else {
      vz::Wait(500);
      PedirGarcom(t, e);
    }
    return;
  case toProduto:
    if (vazio) {
      PedirProduto(t, e);
      return;
    }
    e.sIdProduto = LimpoTerminal(valor);
    if (BuscarProduto(t, e)) {
      vz::Wait(500);
      PedirQtde(t, e);
    } else {
      vz::Wait(500);
      PedirProduto(t, e);
    }
    return;
  case toQtde:
    if (vazio) {
      PedirQtde(t, e);
      return;
    }
    e.sQtde = valor;
    // A negative quantity would sell a negative item: asked again like zero.
    if (QuantidadeTerminal(e.sQtde) <= Currency()) {
      PedirQtde(t, e);
      return;
    }
    MostrarComanda(t, e, true);
    Texto(t, Produto4(e) + u' ' + PreencherEsquerda(e.sQtde, QStringLiteral("0"), 5));
    e.TipoOperacao = toGuardarVenda;
    return;
  case toGuardarVenda:
    if (!AdicionarItem(e)) {
      // More than the sale can hold: the quantity is asked again.
      MostrarComanda(t, e, true);
      Texto(t, QStringLiteral("*Qtde excede"));
      vz::Wait(500);
      PedirQtde(t, e);
      return;
    }
    PedirProduto(t, e);
    return;
  case toPrevia:
    if (vazio) {
      PedirComandaPrevia(t, e);
      return;
    }
    e.sComanda = LimpoTerminal(valor);
    if (!BuscarComanda(t, e)) {
      vz::Wait(500);
      PedirComandaPrevia(t, e);
      return;
    }
    if (e.fQmc->Situacao() == sqOcupado || e.fQmc->Situacao() == sqAnexado || e.fQmc->Situacao() == sqConferencia) {
      PedirProdutoPrevia(t, e);
      return;
    }
    MostrarComanda(t, e, true);
    Texto(t, QStringLiteral("*Conta inexi"));
    vz::Wait(500);
    PedirComandaPrevia(t, e);
    return;
  case toProdutoPrevia: {
    e.sIdProduto = LimpoTerminal(valor);
    vz::Wait(100);
    e.nIndex = 0;
    if (!e.sIdProduto.isEmpty() && e.fQmc) {
      // An item number the order does not hold shows the end of the list.
      const TListaItensDto &itens = e.fQmc->Itens();
      e.nIndex = int(itens.Count());
      bool ok = false;
      const int numero = e.sIdProduto.trimmed().toInt(&ok);
      for (qsizetype i = 0; ok && i < itens.Count(); ++i)
        if (itens.GetObject(i)->IdItem() == numero) {
          e.nIndex = int(i);
          break;
        }
    }
    MostrarItemPrevia(t, e);
    return;
  }
  case toItemPrevia:
    ++e.nIndex;
    MostrarItemPrevia(t, e);
    return;
  case toConferencia:
    if (vazio) {
      PedirConta(t, e);
      return;
    }
    e.sComanda = LimpoTerminal(valor);
    if (!BuscarComanda(t, e)) {
      vz::Wait(500);
      PedirConta(t, e);
      return;
    }
    ImprimirConta(t, e);
    MostrarMenu(t);
    return;
  }
}

// ---- lookups and saves

bool TDialogoTerminal::BuscarComanda(int t, TEstadoTerminal &e)
{
  QSqlQuery q = qmc::Consultar(fConexao, QStringLiteral("SELECT idQmc, tipo FROM qmc WHERE codMesaConta = ?"),
                               {e.sComanda});
  if (!q.next()) {
    LimparLinha(t);
    Texto(t, QStringLiteral("  Mesa inexistente"));
    return false;
  }
  const int32_t id = q.value(0).toInt();
  const auto tipo = TTipoQmc(q.value(1).toInt());
  q.finish();
  TQmcTerminal carregado = CarregarQmcTerminal(id, tipo);
  e.fQmc = carregado.Qmc;
  e.fDonoQmc = carregado.Dono;
  return true;
}

bool TDialogoTerminal::BuscarGarcom(int t, TEstadoTerminal &e)
{
  bool numero = false;
  const qlonglong id = e.sGarcom.trimmed().toLongLong(&numero);
  QString nome;
  bool achou = false;
  if (numero) {
    QSqlQuery q = qmc::Consultar(
        fConexao, QStringLiteral("SELECT razaoSocial FROM pessoas WHERE tpVendedor = 'S' AND idPessoa = ?"), {id});
    achou = q.next();
    if (achou)
      nome = q.value(0).toString();
  }
  Cursor(t);
  if (!achou) {
    Texto(t, QStringLiteral("  ") + Codigo3(e) + QStringLiteral(" *Nao e vende"));
    return false;
  }
  if (e.fQmc) {
    e.fQmc->Atendente().ForceId(int32_t(id));
    e.fQmc->Atendente().SetRazaosocial(nome);
  }
  Texto(t, QStringLiteral("  ") + Codigo3(e) + u' ' + PreencherEsquerda(e.sGarcom, QStringLiteral("0"), 4) + u' ' +
               nome.left(7));
  return true;
}

bool TDialogoTerminal::BuscarProduto(int t, TEstadoTerminal &e)
{
  bool numero = false;
  const qlonglong id = e.sIdProduto.trimmed().toLongLong(&numero);
  QString nome;
  bool achou = false;
  if (numero) {
    QSqlQuery q = qmc::Consultar(fConexao, QStringLiteral("SELECT nome FROM produtos WHERE idProduto = ?"), {id});
    achou = q.next();
    if (achou)
      nome = q.value(0).toString();
  }
  Cursor(t);
  if (!achou) {
    Texto(t, QStringLiteral("  ") + Codigo3(e) + QStringLiteral(" Produto inex"));
    return false;
  }
  Texto(t, QStringLiteral("  ") + Codigo3(e) + u' ' + Produto4(e) + u' ' + nome.left(7));
  return true;
}

bool TDialogoTerminal::AdicionarItem(TEstadoTerminal &e)
{
  try {
    TListaItensDto novos;
    uEstoque::TEstoque *estoque = uEstoque::TEstoque::GetInstance(nullptr, fConexao);
    estoque->ExibirRestaurante = true;
    bool ok = false;
    const int id = e.sIdProduto.trimmed().toInt(&ok);
    if (!ok || id == 0)
      return true;
    std::unique_ptr<uDtoProduto::TProdutoDto> linha = estoque->GetSaida(QString::number(id));
    if (!linha || linha->ID() == 0)
      return true;
    linha->SetQuantidade(QuantidadeTerminal(e.sQtde));
    std::unique_ptr<uDtoProduto::TListaProdutosDto> kit = estoque->GetKit(*linha, mmSaida);
    for (qsizetype k = 0; kit && k < kit->Count(); ++k) {
      const uDtoProduto::TProdutoDto &p = *kit->GetObject(k);
      auto item = std::make_shared<TItemDto>();
      item->SetDataHora(vz::Now());
      if (const TPrecoDto *preco = p.GetValorVenda(p.Quantidade())) {
        item->SetValorUn(preco->Valor());
        item->SetIdTabelaPreco(preco->ID());
      }
      item->SetValAcrescimo(Currency());
      item->SetValDesconto(Currency());
      item->SetCancelado(false);
      item->SetIdProduto(p.ID());
      item->SetQuantidade(p.Quantidade());
      item->SetCstCOFINS(p.cstCOFINS());
      item->SetCstICMS(p.cstICMS());
      item->SetCstIPI(p.cstIPI());
      item->SetCstPIS(p.cstPIS());
      item->SetControleNumSerie(p.controleNumSerie());
      item->SetEstoque(p.Estoque());
      item->SetPercentIBPTax(p.PercentIBPTax());
      item->SetIAT(p.IAT());
      item->SetIdEstoque(p.IdEstoque());
      item->SetPercentIPI(p.PercentIPI());
      item->SetPercentICMS(p.PercentICMS());
      item->SetPercentICMSST(p.PercentICMSST());
      item->SetPercentAgrICMSST(p.PercentAgrICMSST());
      item->SetPercentPIS(p.PercentPIS());
      item->SetPercentCOFINS(p.PercentCOFINS());
      item->SetPercentRedICMS(p.PercentRedICMS());
      item->SetPercentRedICMSST(p.PercentRedICMSST());
      item->SetNcm(p.ncm());
      item->SetNome(p.nome());
      item->SetUn(p.un());
      item->SetReferencia(p.referencia());
      if (const auto tipo = p.GetTipoToEnum())
        item->SetTipo(*tipo);
      item->SetManufatura(p.Manufatura());
      item->SetvalorAquisicao(p.valorAquisicao());
      item->SetvalorCompra(p.valorCompra());
      item->SetValorCusto(p.ValorCusto());
      novos.Add(item);
    }
    // The sale's columns would clip what they cannot hold, while the kitchen ticket and the bill
    // show the whole amount.
    Currency total = SomaItens(novos) + SomaItens(*e.fLstItens);
    if (e.fQmc)
      total = total + SomaItens(e.fQmc->Itens());
    for (const auto &i : novos)
      if (i->Quantidade() > kMaximoColunaVenda)
        return false;
    if (total > kMaximoColunaVenda)
      return false;
    for (const auto &i : novos)
      e.fLstItens->Add(i);
    e.ListaItens << QStringLiteral("Venda: Comanda - ") + e.sComanda + QStringLiteral(" Garcom: ") + e.sGarcom +
                        QStringLiteral(" Produto: ") + e.sIdProduto + QStringLiteral(" Qtde: ") + e.sQtde;
    e.sIdProduto.clear();
    e.sQtde.clear();
    return true;
  } catch (const std::exception &ex) {
    throw Exception(QStringLiteral("TfrmVendaQmc.btnProdutoClick:\rErro ao Selecionar Produto.\r") +
                    ExceptionMessage(ex));
  }
}

TDialogoTerminal::TGravacao TDialogoTerminal::GravarVenda(TEstadoTerminal &e)
{
  auto fim = qScopeGuard([&] {
    e.fQmc.reset();
    e.fDonoQmc.reset();
  });
  try {
    TMesaCartaoBloTerminal blo;
    blo.SetConnector(fConexao);
    blo.SetQmc(e.fQmc.get());
    // Two halves are sold at the dearer half's price.
    Currency meia;
    const Currency metade = Currency::Parse(QStringLiteral("0.5"));
    for (const auto &i : *e.fLstItens)
      if (i->Quantidade() == metade && i->ValorUn() > meia)
        meia = i->ValorUn();
    for (const auto &i : *e.fLstItens)
      if (i->Quantidade() == metade)
        i->SetValorUn(meia);
    TTransacao unidade(fConexao);
    // The order was looked at when its code was typed; a bill printed since then counts too.
    if (TravarEmConferenciaTerminal(fConexao, e.fQmc->Id()))
      return TGravacao::ContaImpressa;
    if (!blo.Vender(e.fLstItens.get(), true))
      return TGravacao::Recusada;
    unidade.commit();
    e.sGarcom.clear();
    for (const QString &l : std::as_const(e.ListaItens))
      Log(l);
    e.sComanda.clear();
    return TGravacao::Gravada;
  } catch (const std::exception &ex) {
    EncerrarLeitura(fConexao);
    throw Exception(QStringLiteral(": \r") + ExceptionMessage(ex));
  }
}

void TDialogoTerminal::ImprimirConta(int t, TEstadoTerminal &e)
{
  auto fim = qScopeGuard([&] {
    e.fQmc.reset();
    e.fDonoQmc.reset();
  });
  const auto impressa = [&] {
    MostrarComanda(t, e, true);
    Texto(t, QStringLiteral("*Conta impre"));
    vz::Wait(500);
  };
  const auto inexistente = [&] {
    MostrarComanda(t, e, true);
    Texto(t, QStringLiteral("*Conta inexi"));
    vz::Wait(500);
  };
  if (e.fQmc->Situacao() == sqConferencia)
    return impressa();
  if (e.fQmc->Situacao() != sqOcupado)
    return inexistente();
  MostrarComanda(t, e, true);
  Texto(t, QStringLiteral(">Imprimindo."));
  vz::Wait(500);
  TTransacao unidade(fConexao);
  // The order as it stands under its lock: a save or a bill of another terminal or monitor since
  // the code was typed is on this bill, or this bill is not printed.
  const bool conferida = TravarEmConferenciaTerminal(fConexao, e.fQmc->Id());
  TQmcTerminal atual = CarregarQmcTerminal(e.fQmc->Id(), e.fQmc->Tipo());
  e.fQmc = atual.Qmc;
  e.fDonoQmc = atual.Dono;
  if (conferida || e.fQmc->Situacao() != sqOcupado) {
    // Nothing to print: the order is let go before the waiter is told.
    unidade.rollback();
    return conferida || e.fQmc->Situacao() == sqConferencia ? impressa() : inexistente();
  }
  TMesaCartaoBloTerminal blo;
  blo.SetConnector(fConexao);
  blo.SetQmc(e.fQmc.get());
  // Nobody answers questions at the monitor: the optional fee goes on without asking.
  blo.ImpPreviaMesaCartao(false, true);
  blo.Conferencia();
  unidade.commit();
  Log(QStringLiteral("Conferência: Comanda - ") + e.sComanda);
  e.sComanda.clear();
}
