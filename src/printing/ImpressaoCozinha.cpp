/*
 * Composes 24-column kitchen tickets for an order and queues them as rows of impressao_cozinhas;
 * it drives no printer itself. RegistrarImpressao reads the settings and chooses between
 * ImprimirNormal, which makes one ticket per distinct printer with that printer's items, and
 * ImprimirDelivery, which puts the whole order on a single ticket. Both get the printers from
 * LerImpressoras, append lines to a record's content and finish with GravarRegistros. The order
 * and its items, reached through fQmc and fItens, must be filled in before the run, and fRegistros
 * holds the tickets of the current run.
 */
#include "printing/ImpressaoCozinha.h"

#include "core/Clock.h"
#include "core/Exceptions.h"
#include "core/Numeros.h"
#include "core/Texto.h"
#include "foundation/ValoresProcesso.h"
#include "data/qmc/ConsultaQmc.h"
#include "data/qmc/DtoQmc.h"
#include "data/qmc/GerencialQmcApoio.h"

#include <QSet>
#include <QSqlQuery>

namespace {

constexpr int kLarguraCozinha = 24;

// The text in consecutive pieces of at most n characters, without regard to words; the prefix goes
// before every piece after the first and counts against the n columns. An empty text gives none.
QStringList CortarCozinha(const QString &texto, int n, const QString &prefixo = {})
{
  QStringList r;
  if (texto.isEmpty())
    return r;
  r << texto.left(n);
  // The prefix must be shorter than n, or the position would never advance. With n = 24 and a
  // one-space prefix, a text of 50 characters gives pieces of 24, 23 and 3 characters, the last
  // two behind the space.
  const qsizetype passo = n - prefixo.size();
  for (qsizetype pos = n; pos < texto.size(); pos += passo)
    r << prefixo + texto.mid(pos, passo);
  return r;
}

// Pieces of n characters, each behind the indentation.
void RecuadoCozinha(QStringList &c, const QString &texto, int n, const QString &recuo, bool aoMenosUma = false)
{
  QStringList pedacos = CortarCozinha(texto, n);
  // An empty text normally adds no line; aoMenosUma makes it add one holding just the indentation.
  // Callers choose n so that n plus the indentation is 24.
  if (pedacos.isEmpty() && aoMenosUma)
    pedacos << QString();
  for (const QString &p : pedacos)
    c << recuo + p;
}

// Only the ASCII letters change case: accented letters keep theirs.
QString MaiusculasAsciiCozinha(QString texto)
{
  for (QChar &ch : texto)
    if (ch >= u'a' && ch <= u'z')
      ch = QChar(ch.unicode() - (u'a' - u'A'));
  return texto;
}

QString RepetirCozinha(char16_t ch, int n) { return QString(n, QChar(ch)); }

// Fixed decimals with the Brazilian decimal comma, no thousands separator.
QString ValorCozinha(Currency v, int decimais) { return FormatarValor(v, ffFixed, decimais); }

// The label followed by the amount, right-aligned to end at column 24.
QString LinhaValorCozinha(const QString &rotulo, const QString &valor)
{
  // The amount gets the columns the label leaves free: after "TOTAL ", 6 characters, it is padded
  // to 18.
  return rotulo + PreencherEsquerda(valor, QStringLiteral(" "), kLarguraCozinha - int(rotulo.size()));
}

QString TextoTipoDeliveryCozinha(uint8_t tipo)
{
  // An unknown kind gives an empty text, which the callers take as a sign to leave the line out.
  switch (tipo) {
  case TipoDeliveryQmc::ComerAqui: return QStringLiteral("COMER AQUI");
  case TipoDeliveryQmc::ParaLevar: return QStringLiteral("PARA LEVAR");
  case TipoDeliveryQmc::Entregar: return QStringLiteral("ENTREGAR");
  default: return {};
  }
}

} // namespace

QString TRegistroImpressao::Texto() const
{
  // Every line ends in CR LF, the last one included.
  QString t;
  for (const QString &l : fConteudo)
    t += l + QStringLiteral("\r\n");
  return t;
}

// fQmc and fItens are plain pointers that start at the object's own order and list, and the
// printing code reads only through them. Members are initialised in declaration order, so the two
// owners must be declared before the pointers taken from them.
TImpressaoCozinha::TImpressaoCozinha(const QSqlDatabase &aConector)
    : fConector(aConector), fQmcProprio(std::make_unique<TQmcDto>(aConector)),
      fItensProprios(std::make_unique<TListaItensDto>()), fQmc(fQmcProprio.get()), fItens(fItensProprios.get())
{
}

TImpressaoCozinha::~TImpressaoCozinha() = default;

// The first item decides for the whole run: if it is cancelled, the tickets are cancellation
// tickets. An empty list counts as an order.
bool TImpressaoCozinha::Cancelamento() const { return !fItens->IsEmpty() && fItens->First()->Cancelado(); }

void TImpressaoCozinha::RegistrarImpressao()
{
  // Tickets left from an earlier run would otherwise be inserted a second time by GravarRegistros.
  fRegistros.clear();
  const QString redir = QStringLiteral("RedirecionarCancelamentos");
  // The answers are read below by position, v[0] to v[7], so a setting added or moved here needs
  // its index changed there too.
  const QList<QVariant> v = qmc::LerConfiguracoes(
      fConector, {{QStringLiteral("InfoGeral"), QStringLiteral("DeliverySeparado"), false},
                  {QStringLiteral("VRZM"), QStringLiteral("ImprimirDadosEntregaCozinha"), false},
                  {QStringLiteral("VRZM"), QStringLiteral("ImprimirOrdemPedido"), false},
                  {redir, QStringLiteral("redirecionar"), false},
                  {redir, QStringLiteral("fabricante"), QStringLiteral("3")},
                  {redir, QStringLiteral("impressora"), QString()},
                  {redir, QStringLiteral("porta"), QString()},
                  // An absent setting (empty text) reads false.
                  {QStringLiteral("InfoGeral"), QStringLiteral("InformarMotivoCancelamento"), QString()}});
  const bool separado = v[0].toBool();
  TOpcoes o;
  o.dadosEntrega = v[1].toBool();
  o.ordemPedido = v[2].toBool();
  o.redirecionar = v[3].toBool();
  bool ok = false;
  // Text that is not a number leaves ok false, which switches the redirection off just as the
  // default "3" does.
  o.redirecionamento.fabricante = v[4].toString().trimmed().toInt(&ok);
  // The queue never holds maker 3 ("none"): a redirection to no printer leaves the tickets on
  // their own printers rather than queueing rows that nothing prints.
  if (!ok || o.redirecionamento.fabricante == impNenhuma)
    o.redirecionar = false;
  o.redirecionamento.impressora = v[5].toString().trimmed();
  o.redirecionamento.ip = v[6].toString().trimmed();
  o.motivoCancelamento = v[7].toBool();

  const TTipoQmc tipo = fQmc->Tipo();
  // Without the separate delivery setting every order takes the normal layout. With it, only
  // take-away and home deliveries get the single ticket; tables, cards and deliveries eaten on the
  // premises stay normal.
  if (!separado) {
    ImprimirNormal(o);
  } else if (tipo == tpMesa || tipo == tpCartao) {
    ImprimirNormal(o);
  } else if (tipo == tpDelivery) {
    const uint8_t kind = fQmc->TipoDelivery();
    if (kind == TipoDeliveryQmc::ParaLevar || kind == TipoDeliveryQmc::Entregar)
      ImprimirDelivery(o);
    else
      ImprimirNormal(o);
  }
}

void TImpressaoCozinha::LerImpressoras(QList<TImpressoraCozinha> &linhas,
                                       QHash<int64_t, TImpressoraCozinha> &porProduto) const
{
  QVariantList ids;
  // Each product is asked for once, however many items carry it, and the number of markers in the
  // query follows the size of this list.
  QSet<int64_t> vistos;
  for (const auto &item : *fItens)
    if (!vistos.contains(item->IdProduto())) {
      vistos.insert(item->IdProduto());
      ids << QVariant::fromValue(qlonglong(item->IdProduto()));
    }
  // An empty list would produce "IN ()", which is not valid SQL.
  if (ids.isEmpty())
    return;
  // Name and address NULL or blank read as empty text (the group's address defaults to a space).
  QSqlQuery q = qmc::Consultar(
      fConector,
      QStringLiteral("SELECT p.idProduto, g.fabricante, TRIM(COALESCE(g.impressora, '')),"
                     " TRIM(COALESCE(g.ipImpressora, ''))"
                     " FROM produtos p JOIN grupo_produtos g ON g.idgrupoProduto = p.idgrupoProduto"
                     " WHERE p.idProduto IN (") +
          Marcadores(ids.size()) +
          QStringLiteral(") AND g.fabricante IS NOT NULL AND g.fabricante <> 3"
                         " ORDER BY g.fabricante, 3, 4"),
      ids);
  // There is one row per product, sorted by maker, name and address. The list keeps each printer
  // once in that order, while the map keeps every product: two products of the same group give two
  // map entries but one printer. Products whose group has no maker, or maker 3, appear in neither.
  while (q.next()) {
    TImpressoraCozinha imp;
    imp.fabricante = q.value(1).toInt();
    imp.impressora = q.value(2).toString();
    imp.ip = q.value(3).toString();
    porProduto.insert(q.value(0).toLongLong(), imp);
    if (!linhas.contains(imp))
      linhas << imp;
  }
}

std::shared_ptr<TRegistroImpressao> TImpressaoCozinha::NovoRegistro(const TImpressoraCozinha &impressora) const
{
  auto r = std::make_shared<TRegistroImpressao>();
  r->SetIdVenda(fQmc->IdVenda());
  r->SetStatus(fStatus);
  r->SetFabricante(TImpressoras(impressora.fabricante));
  r->SetImpressora(impressora.impressora);
  r->SetIP(impressora.ip);
  return r;
}

void TImpressaoCozinha::Cabecalho(QStringList &c, bool cancelamento) const
{
  c << RepetirCozinha(u'*', kLarguraCozinha);
  // The two asterisks take a column each, which leaves 22 for the title.
  c << QStringLiteral("*") +
           CentralizarTexto(cancelamento ? QStringLiteral("CANCELAMENTO") : QStringLiteral("PEDIDO"),
                            QStringLiteral(" "), kLarguraCozinha - 2, true) +
           QStringLiteral("*");
  c << RepetirCozinha(u'*', kLarguraCozinha);
  c << PreencherEsquerda(vz::Now().toString(QStringLiteral("dd/MM/yy hh:mm")), QStringLiteral(" "), kLarguraCozinha);
  // The label uses 16 of the 24 columns, so a user name longer than 8 characters runs on to the
  // next line.
  if (cancelamento)
    c << CortarCozinha(QStringLiteral("OPERADOR CANC.: ") + MaiusculasAsciiCozinha(UsuarioLogado), kLarguraCozinha);
}

void TImpressaoCozinha::LinhasItem(QStringList &c, const TItemDto &item, qsizetype i, bool ordemPedido,
                                   bool delivery) const
{
  QString linha;
  // The number is the item's position in the whole order, not on this ticket. When a printer gets
  // only the first and third items they are numbered 1 and 3, so tickets from different printers
  // can be matched.
  if (ordemPedido)
    linha += QString::number(i + 1) + QStringLiteral(" ");
  linha += QStringLiteral(" ");
  const QString espaco = QStringLiteral(" ");
  if (!delivery) {
    linha += PreencherEsquerda(ValorCozinha(item.Quantidade(), 2), espaco, 3) + QStringLiteral("  ");
  } else {
    // Goods sold by weight show three decimals; the extra digit takes the column that other units
    // fill with a space, so the names still line up.
    if (item.Un().trimmed().compare(QStringLiteral("KG"), Qt::CaseInsensitive) == 0)
      linha += PreencherEsquerda(ValorCozinha(item.Quantidade(), 3), espaco, 3);
    else
      linha += PreencherEsquerda(ValorCozinha(item.Quantidade(), 2), espaco, 3) + espaco;
    linha += espaco;
    if (!ordemPedido)
      linha += espaco;
  }
  // An item made up of flavours is printed without its product code; the flavours follow on lines
  // of their own below.
  if (item.Sabores().IsEmpty())
    linha += QString::number(item.IdProduto()) + QStringLiteral("-");
  linha += item.Nome();
  c << CortarCozinha(linha, kLarguraCozinha);

  // Two columns of indentation and 22 of text fill the line. An option without a name adds nothing
  // here, whereas under a flavour it leaves an indented blank line.
  for (const auto &opc : item.Opcionais())
    RecuadoCozinha(c, opc->Nome(), 22, QStringLiteral("  "));
  // The item's own note is printed only when it has no flavours, since each flavour brings its own
  // note below.
  if (item.Sabores().IsEmpty() && !item.Obs().isEmpty()) {
    c << QString();
    RecuadoCozinha(c, QStringLiteral("OBS: ") + item.Obs().trimmed(), 22, QStringLiteral("  "));
  }
  for (const auto &sabor : item.Sabores()) {
    c << QString();
    // The slice count is right-aligned in two columns so that the flavour names start at the same
    // place: 4 slices of Calabresa read "  4 Calabresa".
    c << CortarCozinha(espaco + PreencherEsquerda(QString::number(sabor->QtdeFatias()), espaco, 2) + espaco +
                           sabor->Nome(),
                       kLarguraCozinha);
    for (const auto &opc : sabor->Opcionais())
      RecuadoCozinha(c, opc->Nome(), 21, QStringLiteral("   "), true);
    if (!sabor->Obs().isEmpty())
      RecuadoCozinha(c, QStringLiteral("OBS: ") + sabor->Obs().trimmed(), 21, QStringLiteral("   "));
  }
}

void TImpressaoCozinha::ObservacaoCancelamento(QStringList &c) const
{
  c << RepetirCozinha(u'-', kLarguraCozinha);
  c << QStringLiteral("OBS. CANCELAMENTO:");
  // One column of indentation plus 23 of text. An empty reason leaves only the heading above.
  RecuadoCozinha(c, fQmc->ObsCancel().trimmed(), 23, QStringLiteral(" "));
}

void TImpressaoCozinha::ImprimirNormal(const TOpcoes &o)
{
  qmc::Envolver(QStringLiteral("TImpressaoCozinha.ImprimirNormal: "), [&] {
    QList<TImpressoraCozinha> impressoras;
    QHash<int64_t, TImpressoraCozinha> porProduto;
    LerImpressoras(impressoras, porProduto);
    // Without a printer there is no ticket, and the code after the loop relies on at least one,
    // since it takes the last record.
    if (impressoras.isEmpty())
      return;
    const bool cancelamento = Cancelamento();
    const qsizetype ultimo = fItens->Count() - 1;
    const bool delivery = fQmc->Tipo() == tpDelivery;
    for (const TImpressoraCozinha &imp : impressoras) {
      // Redirection applies only to cancellations and changes just the destination. Items are
      // still chosen by the original printer, so two printers give two tickets, both sent to the
      // redirected one.
      auto r = NovoRegistro(cancelamento && o.redirecionar ? o.redirecionamento : imp);
      QStringList &c = r->Conteudo();
      Cabecalho(c, cancelamento);
      c << MaiusculasAsciiCozinha(fQmc->GetTipoToString()) + QStringLiteral(": ") + fQmc->Descricao();
      if (delivery) {
        const QString kind = TextoTipoDeliveryCozinha(fQmc->TipoDelivery());
        if (!kind.isEmpty())
          c << CentralizarTexto(kind, QStringLiteral(" "), kLarguraCozinha, false);
      }
      // This line is cut at 24 columns, while the client's name below wraps and is kept whole.
      c << Esquerda((delivery ? QStringLiteral("ATENDENTE: ") : QStringLiteral("GARÇOM: ")) +
                        QString::number(fQmc->Atendente().Idpessoa()) + QStringLiteral("-") +
                        fQmc->Atendente().Razaosocial(),
                    kLarguraCozinha);
      if (!fQmc->Cliente().Razaosocial().isEmpty()) {
        c << RepetirCozinha(u' ', kLarguraCozinha);
        c << CortarCozinha(QStringLiteral("CLIENTE: ") + fQmc->Cliente().Razaosocial(), kLarguraCozinha, QStringLiteral(" "));
      }
      c << RepetirCozinha(u' ', kLarguraCozinha);
      c << QStringLiteral("         ITENS          ");
      c << (o.ordemPedido ? QStringLiteral("#  Qtde. Prato          ") : QStringLiteral("Qtde.  Prato            "));
      c << RepetirCozinha(u'=', kLarguraCozinha);
      for (qsizetype i = 0; i <= ultimo; ++i) {
        const TItemDto &item = *fItens->GetObject(i);
        // An order ticket lists the items not cancelled; a cancellation ticket the cancelled ones
        // (and the copies of partial returns), each on the ticket of its product group's printer.
        if (item.Cancelado() != cancelamento)
          continue;
        // A product missing from the map has no kitchen printer and is left off every ticket.
        const auto p = porProduto.constFind(item.IdProduto());
        if (p == porProduto.constEnd() || !(*p == imp))
          continue;
        LinhasItem(c, item, i, o.ordemPedido, false);
        if (i != ultimo)
          c << RepetirCozinha(u'-', kLarguraCozinha);
      }
      c << QStringLiteral(" ");
      fRegistros << r;
    }
    // The closing lines go on the last ticket built and no other, so the order's total or
    // cancellation reason is printed once even when several printers share the order.
    QStringList &ultima = fRegistros.last()->Conteudo();
    if (!cancelamento && o.dadosEntrega && fQmc->TipoDelivery() == TipoDeliveryQmc::ParaLevar) {
      ultima << RepetirCozinha(u'-', kLarguraCozinha);
      ultima << LinhaValorCozinha(QStringLiteral("TOTAL "), ValorCozinha(fQmc->GetTotal(false), 2));
    }
    if (cancelamento && o.motivoCancelamento)
      ObservacaoCancelamento(ultima);
    // Storing waits until every ticket is complete, because the closing lines above still change
    // the last one.
    GravarRegistros();
  });
}

void TImpressaoCozinha::ImprimirDelivery(const TOpcoes &o)
{
  qmc::Envolver(QStringLiteral("TImpressaoCozinha.ImprimirDelivery: "), [&] {
    QList<TImpressoraCozinha> impressoras;
    QHash<int64_t, TImpressoraCozinha> porProduto;
    LerImpressoras(impressoras, porProduto);
    if (impressoras.isEmpty())
      return;
    const bool cancelamento = Cancelamento();
    // Customer details and amounts are left off cancellation tickets whatever the setting says.
    const bool dados = !cancelamento && o.dadosEntrega;
    const uint8_t kind = fQmc->TipoDelivery();
    const TPessoaDto &cliente = fQmc->Cliente();
    // The single ticket goes to the first printer in the order of LerImpressoras: lowest maker,
    // then name, then address.
    auto r = NovoRegistro(impressoras.first());
    QStringList &c = r->Conteudo();
    c << CentralizarTexto(NomeFantasiaEmpresa, QStringLiteral(" "), kLarguraCozinha, true);
    c << RepetirCozinha(u' ', kLarguraCozinha);
    Cabecalho(c, cancelamento);
    c << MaiusculasAsciiCozinha(fQmc->GetTipoToString()) + QStringLiteral(": ") + fQmc->Descricao();
    const QString textoKind = TextoTipoDeliveryCozinha(kind);
    if (!textoKind.isEmpty())
      c << CentralizarTexto(textoKind, QStringLiteral(" "), kLarguraCozinha, false);
    c << Esquerda(QStringLiteral("ATENDENTE: ") + QString::number(fQmc->Atendente().Idpessoa()) + QStringLiteral("-") +
                      fQmc->Atendente().Razaosocial(),
                  kLarguraCozinha);
    if (!cliente.Razaosocial().isEmpty()) {
      c << RepetirCozinha(u' ', kLarguraCozinha);
      c << CortarCozinha(QStringLiteral("CLIENTE: ") + cliente.Razaosocial(), kLarguraCozinha, QStringLiteral(" "));
    }
    if (dados) {
      if (!cliente.Cel().isEmpty() || !cliente.Tel().isEmpty()) {
        QString fones = cliente.Cel();
        if (!cliente.Cel().isEmpty() && !cliente.Tel().isEmpty())
          fones += QStringLiteral(" / ");
        fones += cliente.Tel();
        // The label is 9 characters wide and so is the prefix, so continued numbers line up under
        // the first, 15 characters to a line. Two numbers joined into 24 characters print as 15
        // and 9.
        c << CortarCozinha(QStringLiteral("FONES:   ") + fones, kLarguraCozinha, RepetirCozinha(u' ', 9));
      }
      // Address, route and the order's note matter only when someone carries the order out;
      // take-away stops at the phone numbers.
      if (kind == TipoDeliveryQmc::Entregar) {
        QString endereco = QStringLiteral("ENDERECO:") + cliente.Logradouro();
        if (!cliente.Complemento().isEmpty())
          endereco += QStringLiteral(", ") + cliente.Complemento();
        endereco += QStringLiteral(" - ") + cliente.Bairro();
        c << CortarCozinha(endereco, kLarguraCozinha, QStringLiteral(" "));
        c << QStringLiteral("NUMERO:  ") + cliente.Numero();
        c << CortarCozinha(QStringLiteral("ROTA:    ") + cliente.Nomerota(), kLarguraCozinha, QStringLiteral(" "));
        if (!fQmc->Obs().trimmed().isEmpty())
          c << CortarCozinha(QStringLiteral("OBS:") + fQmc->Obs(), kLarguraCozinha);
      }
    }
    c << RepetirCozinha(u' ', kLarguraCozinha);
    c << QStringLiteral("         ITENS          ");
    c << (o.ordemPedido ? QStringLiteral("#  Qtde. Prato          ") : QStringLiteral(" Qtde.  Prato           "));
    c << RepetirCozinha(u'=', kLarguraCozinha);
    const qsizetype ultimo = fItens->Count() - 1;
    // No item is filtered by printer here: a product whose group has no printer is listed too, as
    // long as another product of the order has one.
    for (qsizetype i = 0; i <= ultimo; ++i) {
      LinhasItem(c, *fItens->GetObject(i), i, o.ordemPedido, true);
      if (i != ultimo)
        c << RepetirCozinha(u'-', kLarguraCozinha);
    }
    c << QStringLiteral(" ");
    if (dados) {
      if (kind == TipoDeliveryQmc::Entregar) {
        c << RepetirCozinha(u'-', kLarguraCozinha);
        // The signs show the sum the reader can follow: subtotal, less discounts, plus the
        // delivery fee.
        c << LinhaValorCozinha(QStringLiteral("SubTotal "), QStringLiteral("= ") + ValorCozinha(fQmc->GetSubTotal(true), 2));
        c << LinhaValorCozinha(QStringLiteral("Desconto "), QStringLiteral("- ") + ValorCozinha(fQmc->TotalDescontos(), 2));
        c << LinhaValorCozinha(QStringLiteral("Taxa de Entrega"),
                        QStringLiteral("+ ") + ValorCozinha(fQmc->GetTaxaServico(), 2));
        c << RepetirCozinha(u'-', kLarguraCozinha);
        // A blank payment code is printed as cash. Other names are cut to 17 characters plus a
        // space, which leaves at least 6 columns for the amount.
        const QString forma = fQmc->CodFormaPg().trimmed().isEmpty()
                                  ? QStringLiteral("Dinheiro ")
                                  : Esquerda(fQmc->NomeFormaPg().trimmed(), 17) + QStringLiteral(" ");
        // This is the amount the customer hands over, not the price: a total of 50,00 with 10,00
        // of change prints 60,00, and the change follows on its own line when there is any.
        c << LinhaValorCozinha(forma, ValorCozinha(fQmc->GetTotal(true) + fQmc->Troco(), 2));
        if (fQmc->Troco() > Currency())
          c << LinhaValorCozinha(QStringLiteral("Troco "), ValorCozinha(fQmc->Troco(), 2));
      }
      c << RepetirCozinha(u'-', kLarguraCozinha);
      // Home deliveries ask for the total with the same argument as the payment line above, so the
      // two amounts agree.
      c << LinhaValorCozinha(QStringLiteral("TOTAL "), ValorCozinha(fQmc->GetTotal(kind == TipoDeliveryQmc::Entregar), 2));
    }
    if (cancelamento && o.motivoCancelamento)
      ObservacaoCancelamento(c);
    fRegistros << r;
    GravarRegistros();
  });
}

void TImpressaoCozinha::GravarRegistros()
{
  // With no tickets the statement would end at VALUES and fail.
  if (fRegistros.isEmpty())
    return;
  // One statement for every ticket of the run, in the order built.
  QString sql = QStringLiteral("INSERT INTO impressao_cozinhas (idVenda, status, fabricante, impressora, ip, conteudo)"
                               " VALUES ");
  QVariantList valores;
  for (qsizetype i = 0; i < fRegistros.size(); ++i) {
    const TRegistroImpressao &r = *fRegistros.at(i);
    sql += i == 0 ? QStringLiteral("(?, ?, ?, ?, ?, ?)") : QStringLiteral(", (?, ?, ?, ?, ?, ?)");
    // The six values must follow the column order of the INSERT, one per marker, so two tickets
    // bind 12. An order without a positive number is stored with a NULL idVenda, and a status
    // other than siPendente is written as "A".
    valores << (r.IdVenda() > 0 ? QVariant::fromValue(qlonglong(r.IdVenda())) : QVariant(QMetaType(QMetaType::LongLong)))
            << (r.Status() == siPendente ? QStringLiteral("P") : QStringLiteral("A")) << int(r.Fabricante())
            << r.Impressora() << r.IP() << r.Texto();
  }
  qmc::Consultar(fConector, sql, valores);
}
