#include "qmc/DialogosItensQmc.h"

#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/Numeros.h"
#include "platform/db/Transacao.h"
#include "data/qmc/GerencialQmcApoio.h"
#include "qmc/QmcBlo.h"

namespace itensqmc {

namespace {

Currency OpcionaisSaboresDlg(const TItemDto &item)
{
  Currency r;
  for (const auto &s : item.Sabores())
    r += s->ValorOpcionais();
  return r;
}

// Runs the work in one unit of work: committed when it ends, rolled back and shown on an error.
template <typename F>
TResultadoSalvar SalvarDlg(const QSqlDatabase &conexao, const QString &titulo, const QString &prefixo, F trabalho)
{
  try {
    TTransacao t(conexao);
    trabalho();
    t.commit();
    return TResultadoSalvar::Salvo;
  } catch (const qmc::EPedidoEmFinalizacao &e) {
    Mensagem(e.Message(), titulo, MB_OK | MB_ICONINFORMATION);
    return TResultadoSalvar::Erro;
  } catch (const std::exception &e) {
    Mensagem(prefixo + ExceptionMessage(e), titulo, MB_OK | MB_ICONINFORMATION);
    return TResultadoSalvar::Erro;
  }
}

} // namespace

QList<TLinhaAnexar> LinhasAnexarSeparar(const TListaQmcDto &candidatos)
{
  QList<TLinhaAnexar> r;
  for (int i = 0; i < candidatos.Count(); ++i) {
    const TQmcDto &c = *candidatos.GetObject(i);
    if (c.Situacao() == sqConferencia)
      continue;
    r << TLinhaAnexar{i, !c.AnexadoA().isEmpty(), c.Codigo()};
  }
  return r;
}

std::optional<QString> PerguntarNumeroQmc()
{
  for (;;) {
    QString resposta;
    if (!Dialogos().InputTexto(QStringLiteral("Buscar"), QStringLiteral("Informe o número"), resposta))
      resposta.clear();
    resposta = resposta.trimmed();
    if (resposta.isEmpty())
      return std::nullopt;
    bool ok = false;
    const qlonglong n = resposta.toLongLong(&ok);
    if (ok && n >= 1)
      return resposta;
  }
}

TResultadoSalvar SalvarAnexarSeparar(const QSqlDatabase &conexao, TQmcDto &qmc, TListaQmcDto &candidatos,
                                     const QList<TLinhaAnexar> &linhas, const QString &titulo)
{
  if (Mensagem(u"Deseja Anexar/Separar a(o)" + qmc.GetTipoToString() + u" informada?", titulo,
               MB_YESNO | MB_ICONQUESTION) != IDYES)
    return TResultadoSalvar::Nada;
  return SalvarDlg(conexao, titulo, QStringLiteral("TfrmAnexarSepararQMC.BtnOkClick: \r"), [&] {
    auto blo = TQmcBloFactory::GetTQmcBlo(conexao, &qmc);
    for (const TLinhaAnexar &l : linhas) {
      TQmcDto *c = candidatos.GetObject(l.Index);
      if (l.Anexada)
        blo->Anexar(c);
      else
        blo->Separar(c);
    }
  });
}

QList<TLinhaCancelamento> LinhasCancelamento(const TQmcDto &qmc)
{
  QList<TLinhaCancelamento> r;
  const TListaItensDto &itens = qmc.Itens();
  for (int i = 0; i < itens.Count(); ++i) {
    const TItemDto &item = *itens.GetObject(i);
    if (item.Cancelado())
      continue;
    const Currency opcionais = item.ValorOpcionais() + OpcionaisSaboresDlg(item);
    TLinhaCancelamento l;
    l.Item = item.Ordem();
    l.Nome = item.Nome().left(40);
    l.Un = item.Un().left(5);
    l.Quantidade = item.Quantidade();
    l.QuantidadeCancelada = item.QuantidadeCancelada();
    l.ValUn = item.ValorUn() + opcionais;
    l.Subtotal = item.GetSubTotal() + opcionais;
    l.Obs = item.Obs();
    l.Index = i;
    r << l;
  }
  return r;
}

Currency ValorRestante(const TLinhaCancelamento &linha)
{
  if (linha.QuantidadeCancelada == linha.Quantidade)
    return {};
  // The unit value already carries the options once.
  return (linha.Quantidade - linha.QuantidadeCancelada) * linha.ValUn;
}

TResultadoSalvar SalvarCancelamento(const QSqlDatabase &conexao, TQmcDto &qmc, const QList<TLinhaCancelamento> &linhas,
                                    const QString &titulo)
{
  const Currency antecipado = qmc.GetTotalAntecipado();
  if (antecipado > Currency()) {
    Currency restante;
    for (const TLinhaCancelamento &l : linhas)
      restante += ValorRestante(l);
    if (antecipado > restante) {
      Mensagem(u"A soma dos itens restantes (" + FormatarValor(restante, ffCurrency, 2) +
                   u") é menor que o pagamento antecipado (" + FormatarValor(antecipado, ffCurrency, 2) + u')',
               titulo, MB_OK | MB_ICONINFORMATION);
      return TResultadoSalvar::Nada;
    }
  }
  if (Mensagem(QStringLiteral("Deseja cancelar as quantidades informadas?"), titulo, MB_YESNO | MB_ICONQUESTION) != IDYES)
    return TResultadoSalvar::Nada;
  return SalvarDlg(conexao, titulo, QString(), [&] {
    auto blo = TQmcBloFactory::GetTQmcBlo(conexao, &qmc);
    // Items first gathered: a cancel may drop items from the order's list.
    QList<std::shared_ptr<TItemDto>> itens;
    for (const TLinhaCancelamento &l : linhas)
      itens << (l.Cancelar ? qmc.Itens().Compartilhado(l.Index) : nullptr);
    for (int i = 0; i < linhas.size(); ++i) {
      const TLinhaCancelamento &l = linhas.at(i);
      if (!l.Cancelar)
        continue;
      if (l.QuantidadeCancelada < l.Quantidade)
        blo->DevolucaoParcial(itens.at(i).get(), l.QuantidadeCancelada);
      else
        blo->CancelarItem(itens.at(i).get());
    }
  });
}

void TQuantidadeCancelamento::Mais()
{
  if (FQuantidade > FQtdeCancel)
    FQtdeCancel += Currency::FromInt(1);
}

void TQuantidadeCancelamento::Menos()
{
  if (FQtdeCancel > Currency())
    FQtdeCancel -= Currency::FromInt(1);
}

void TQuantidadeCancelamento::Confirmar(const QString &texto)
{
  FQtdeCancel = TextoParaValor(texto);
  if (FQtdeCancel > FQuantidade)
    FQtdeCancel = FQuantidade;
  if (FQtdeCancel < Currency())
    FQtdeCancel = Currency();
}

QString TQuantidadeCancelamento::Texto() const { return FormatarValor(FQtdeCancel, ffFixed, 3); }

QList<TLinhaReimpressao> LinhasReimpressao(const TQmcDto &qmc)
{
  QList<TLinhaReimpressao> r;
  const TListaItensDto &itens = qmc.Itens();
  for (int i = 0; i < itens.Count(); ++i) {
    const TItemDto &item = *itens.GetObject(i);
    if (item.Cancelado() || item.Tipo() != tgProduto)
      continue;
    TLinhaReimpressao l;
    l.Item = item.Ordem();
    l.Nome = item.Nome().left(40);
    l.Un = item.Un().left(5);
    l.Quantidade = item.Quantidade();
    l.ValUn = item.ValorUn() + OpcionaisSaboresDlg(item);
    l.Subtotal = item.GetSubTotal() + item.ValorOpcionais() + OpcionaisSaboresDlg(item);
    l.Obs = item.Obs();
    l.Index = i;
    r << l;
  }
  return r;
}

TResultadoSalvar SalvarReimpressao(const QSqlDatabase &conexao, TQmcDto &qmc, const QList<TLinhaReimpressao> &linhas,
                                   const QString &titulo)
{
  return SalvarDlg(conexao, titulo, QString(), [&] {
    auto blo = TQmcBloFactory::GetTQmcBlo(conexao, &qmc);
    for (const TLinhaReimpressao &l : linhas)
      if (l.Reimprimir)
        blo->ReimprimirItem(qmc.Itens().GetObject(l.Index));
  });
}

} // namespace itensqmc
