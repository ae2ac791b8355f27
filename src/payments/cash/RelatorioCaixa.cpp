/*
 * Builds the shift report as lines for 48 or 70 columns and hands them to a TSaidaCaixa, which
 * keeps them as text or also queues them on the printer. A TSecoesRelatorioCaixa makes one run:
 * Turno loads the shift and its period, then Gerar reads the settings and writes the sections in
 * turn. The sections share state, so their order counts: TiposPg starts the balance of each
 * payment type, LivroCaixa moves it by the cash-book rows and Totais prints the result. The
 * closing form and the plain reading use the same sections with other titles, fonts and choices.
 */
#include "payments/cash/RelatorioCaixa.h"

#include "foundation/Configuracoes.h"
#include "core/Exceptions.h"
#include "core/Numeros.h"
#include "core/Texto.h"
#include "payments/cash/EnderecoWeb.h"
#include "payments/cash/ImpressaoCaixa.h"
#include "payments/cash/SqlCaixa.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// One payment type's balance: code, description, amount.
struct TTrioCaixa
{
  QString Chave;
  QString Descricao;
  Currency Valor;
};

// Builds the statement of one section with its values bound in the order they are written.
class TSqlRelCaixa
{
public:
  QString sql;
  QVariantList valores;
  // Call it at the very place where its mark goes into the text, since the value is stored at the
  // moment of the call.
  QString P(const QVariant &v)
  {
    valores << v;
    return u"?"_s;
  }
  // In a chain of << the left side is evaluated before the right one, so P calls along one chain
  // bind in the order written. Operands of + have no such order, and two P calls joined by + could
  // swap their values.
  TSqlRelCaixa &operator<<(const QString &texto)
  {
    sql += texto;
    return *this;
  }
};

QString NumeroRel(Currency v) { return FormatarValor(v, ffNumber, 2); }
QString MoedaRel(Currency v) { return FormatarValor(v, ffCurrency, 2); }

// Pieces of n characters; an empty text gives none.
QStringList PedacosRel(const QString &texto, int n)
{
  QStringList r;
  // mid shortens the last piece: 100 characters cut at 46 give pieces of 46, 46 and 8. n must be
  // above zero or the loop would not advance.
  for (qsizetype i = 0; i < texto.size(); i += n)
    r << texto.mid(i, n);
  return r;
}

// One run of the report over one shift: the shift's figures gathered section by section.
class TSecoesRelatorioCaixa
{
public:
  TSecoesRelatorioCaixa(TControleCaixa &controle, const QSqlDatabase &con, TSaidaCaixa &saida, bool fechamento,
                        int w)
      : fControle(controle), fCon(con), s(saida), fFechamento(fechamento), w(w)
  {
  }

  // False when the shift does not exist.
  bool Turno(const QString &filtro, const QVariant &valor);
  // Needs a Turno that answered true, which sets the box and the period the queries bind.
  void Gerar();

private:
  QString Centro(const QString &t) const { return CentralizarTexto(t, u" "_s, w, false); }
  QString Regra(QChar c) const { return QString(w, c); }
  void Total(const QString &rotulo, Currency valor, bool negrito = false)
  {
    // The label takes w - 14 columns and the amount 14, so a 48-column line splits into 34 and 14.
    // Bold is used only on the closing form, even when asked for.
    s.Add(PreencherEsquerda(rotulo, u" "_s, w - 14) + PreencherEsquerda(MoedaRel(valor), u" "_s, 14),
          negrito && fFechamento ? TFonteCaixa::Negrito : TFonteCaixa::Nenhuma);
  }
  // A title centred in the text form, in the section font on the printer.
  void TituloSecao(const QString &t)
  {
    if (fFechamento)
      s.Add(t, TFonteCaixa::Secao);
    else
      s.Add(Centro(t));
  }
  QString Ini() const { return caixa::DataHoraBind(fInicio); }
  QString Fim() const { return caixa::DataHoraBind(fFim); }
  // ADDTIME(date, time) within the period, led by a condition on the date alone that an index can
  // serve (a time of day moves the moment at most one day past its date).
  QString Emissao(TSqlRelCaixa &q, const QString &data, const QString &hora)
  {
    // The values are bound in the order of the marks: each is added in its own statement.
    QString t = u"("_s + data + u" BETWEEN DATE("_s + q.P(Ini());
    // For a shift from the 10th at 08:00 to the 11th at 02:00, the date condition lets the 9th to
    // the 11th through, and the exact moment then drops a row of the 11th at 03:00.
    t += u") - INTERVAL 1 DAY AND DATE("_s + q.P(Fim());
    t += u") AND ADDTIME("_s + data + u", "_s + hora + u") BETWEEN "_s + q.P(Ini());
    t += u" AND "_s + q.P(Fim()) + u')';
    return t;
  }
  // Without COALESCE a row with no history would compare as NULL and be left out along with the
  // marked ones.
  QString SemRst(const QString &alias) const { return u" AND COALESCE("_s + alias + u".historico, '') NOT LIKE '%RST:%'"_s; }
  // The seller comes from the item or from the sale according to fComissaoItem, so Gerar must set
  // that flag before a section that builds its query with this.
  QString Vendedor() const { return fComissaoItem ? u"i.idVendedor"_s : u"v.idVendedor"_s; }
  // Null when the code is not among the listed types. The pointer goes into fTrios and holds only
  // while nothing is appended, which is so once TiposPg has ended.
  TTrioCaixa *Trio(const QString &cod)
  {
    for (TTrioCaixa &t : fTrios)
      if (t.Chave == cod)
        return &t;
    return nullptr;
  }

  void Cabecalho();
  void TiposPg();
  void LivroCaixa();
  void Transferencias();
  void Cancelamentos();
  void Totais();
  void VendasVendedor();
  void Comissoes();
  void Servicos();
  void ValoresVendedor();
  void Produtos();

  TControleCaixa &fControle;
  QSqlDatabase fCon;
  TSaidaCaixa &s;
  bool fFechamento;
  int w;

  int fIdCaixa = 0;
  QString fCaixa, fOprAbertura, fOprFechamento;
  QDateTime fInicio, fFim;
  bool fFechado = false;
  QString S, G, R, BE, BS;
  bool fComissaoItem = false;
  // One entry per payment type: TiposPg stores what was received plus the difference, LivroCaixa
  // adds supplies and takes off withdrawals and expenses, and Totais prints what is left.
  QList<TTrioCaixa> fTrios;
  // Sums of the whole shift, which Totais joins into the grand total.
  Currency fRecebimentos, fSuprimentos, fSangrias, fDespesas;
};

// filtro must hold exactly one mark, for valor. Newest id first with a limit of one means that a
// filter on the box finds its latest shift. The closing operator comes through a LEFT JOIN, so a
// shift still open, which has none, is found as well.
bool TSecoesRelatorioCaixa::Turno(const QString &filtro, const QVariant &valor)
{
  QSqlQuery q = caixa::Executar(
      fCon,
      u"SELECT CONCAT(ao1.idOperador, ' - ', ao1.login), CONCAT(ao2.idOperador, ' - ', ao2.login), "
      "CONCAT(c.idCaixa, ' - ', c.descricao), c.idCaixa, eo.dtHrEntrada, eo.dtHrSaida "
      "FROM entrada_operadores eo INNER JOIN acesso_operadores ao1 ON ao1.idOperador = eo.idOprAbertura "
      "LEFT JOIN acesso_operadores ao2 ON ao2.idOperador = eo.idOprFechamento "
      "INNER JOIN caixas c ON c.idCaixa = eo.idCaixa WHERE "_s
          + filtro + u" ORDER BY eo.idEntradaOperador DESC LIMIT 1"_s,
      {valor});
  if (!q.next())
    return false;
  fOprAbertura = q.value(0).toString();
  fOprFechamento = q.value(1).isNull() ? QString() : q.value(1).toString();
  fCaixa = q.value(2).toString();
  fIdCaixa = q.value(3).toInt();
  fInicio = q.value(4).toDateTime();
  fFechado = !q.value(5).isNull();
  // A closed shift ends at its recorded exit. One still open is read up to the register's current
  // time, except on the closing form, where the end stays empty.
  fFim = fFechado ? q.value(5).toDateTime() : (fFechamento ? QDateTime() : fControle.DataHoraAtual());
  return true;
}

void TSecoesRelatorioCaixa::Gerar()
{
  Cabecalho();
  // The account codes sort the cash-book rows into receipts, supplies, withdrawals, refunds and
  // differences, so they are read before TiposPg and LivroCaixa run.
  S = caixa::ConfigInfoGeral(fCon, u"codContasCaixaSuprimento"_s);
  G = caixa::ConfigInfoGeral(fCon, u"codContasCaixaSangria"_s);
  R = caixa::ConfigInfoGeral(fCon, u"codContaCaixaEstorno"_s);
  BE = caixa::ConfigInfoGeral(fCon, u"codContasCaixaBatEntrada"_s);
  BS = caixa::ConfigInfoGeral(fCon, u"codContasCaixaBatSaida"_s);
  const int tipoComissao = GetConfig(u"VRZM"_s, u"TipoComissao"_s, 0, fCon).toInt();
  // Commission types 1 and 2 take the seller of the item; other values take the seller of the
  // sale.
  fComissaoItem = tipoComissao == 1 || tipoComissao == 2;

  TiposPg();
  LivroCaixa();
  // The reading shows transfers and cancellations in every case; the closing form asks the
  // setting, with true as its default. Neither section touches the totals, so leaving them out
  // changes no balance.
  const bool cancelamentos = !fFechamento || caixa::ConfigBool(fCon, u"VRZM"_s, u"InformarCancelamentos"_s, true);
  if (cancelamentos) {
    Transferencias();
    Cancelamentos();
  }
  Totais();
  if (!fFechamento) {
    // The lines of VendasVendedor are laid out for 70 columns only (5 + 1 + 45 + 1 + 18), so the
    // section is kept to that width.
    if (w == 70)
      VendasVendedor();
    Comissoes();
    Servicos();
    ValoresVendedor();
    if (w == 48)
      Produtos();
  } else {
    Comissoes();
    Servicos();
    if (caixa::ConfigBool(fCon, u"VRZM"_s, u"InformarEstoque"_s, false))
      Produtos();
    ValoresVendedor();
  }
  s.Add(u" "_s);
  s.Add(Centro(EnderecoWebSistema()));
}

void TSecoesRelatorioCaixa::Cabecalho()
{
  s.Add(Regra(u'#'));
  if (fFechamento)
    s.Add(u"FECHAMENTO DO CAIXA"_s, TFonteCaixa::Titulo);
  else
    s.Add(Centro(fFechado ? u"MOVIMENTAÇÃO DO CAIXA"_s : u"MOVIMENTAÇÃO DO CAIXA ATUAL"_s));
  s.Add(Regra(u'#'));
  // The label is 7 characters long, hence w - 7 for the name. The operator lines below subtract
  // their labels of 21 and 10 characters in the same way.
  s.Add(u"Caixa: "_s + Esquerda(fCaixa, w - 7));
  s.Add(u"Data Abertura:   "_s + caixa::DataHoraTexto(fInicio));
  const bool linhasFechamento = fFechado || fFechamento;
  if (linhasFechamento)
    s.Add(u"Data Fechamento: "_s + (fFechado ? caixa::DataHoraTexto(fFim) : QString()));
  // One line is enough when the same operator opened and closed. A shift still open has an empty
  // closing operator, so it takes this branch, and the reading then shows the opening line alone.
  if (fOprAbertura != fOprFechamento) {
    s.Add(u"Operador Abertura:   "_s + Esquerda(fOprAbertura, w - 21));
    if (linhasFechamento)
      s.Add(u"Operador Fechamento: "_s + Esquerda(fOprFechamento, w - 21));
  } else {
    s.Add(u"Operador: "_s + Esquerda(fOprAbertura, w - 10));
  }
}

void TSecoesRelatorioCaixa::TiposPg()
{
  // The closing form groups sales by the account's codTipoPg, the reading by its codTipoPgLanc.
  const QString codVenda = fFechamento ? u"c.codTipoPg"_s : u"c.codTipoPgLanc"_s;
  TSqlRelCaixa q;
  // One statement returns a row for each payment type: sales, receipts, credit settled, difference
  // and the reason for it. Sales add up accounts that come from movements, dated by their
  // emission, and from services, dated by the account's posting. COALESCE turns a type without
  // rows into 0, so the type is still listed.
  q << u"SELECT t.codTipoPg, t.descricao, (COALESCE((SELECT SUM(c.valor) FROM contas c "
       "INNER JOIN movimentacao m ON m.idMovimentacao = c.idOrigem WHERE c.tpOrigem = 'MOV' AND c.status <> 'C' "
       "AND c.tipo = 'C' AND m.stMov <> 'C' AND "_s
    << codVenda << u" = t.codTipoPg AND c.idCaixa = "_s << q.P(fIdCaixa) << u" AND "_s
    << Emissao(q, u"m.dtEmissao"_s, u"m.hrEmissao"_s) << SemRst(u"c"_s)
    << u"), 0) + COALESCE((SELECT SUM(c.valor) FROM contas c INNER JOIN servicos s ON s.idServico = c.idOrigem "
       "WHERE c.tpOrigem = 'SER' AND c.status <> 'C' AND c.tipo = 'C' AND s.cancelado <> 'S' AND s.modoServ = 'S' AND "_s
    << codVenda << u" = t.codTipoPg AND c.idCaixa = "_s << q.P(fIdCaixa) << u" AND c.dtLancamento BETWEEN "_s
    << q.P(Ini()) << u" AND "_s << q.P(Fim()) << SemRst(u"c"_s) << u"), 0)) AS Vendas, "_s;
  // The first pass gives the receipts without the [PgCred] mark, the second only those with it, in
  // the column order read below. Supplies and entries of BE stay out. Debits count only in the
  // refund account R and are subtracted: 100,00 received and 30,00 refunded give 70,00.
  for (const bool credito : {false, true}) {
    q << u"COALESCE((SELECT SUM(IF(l.tipo = 'C', l.valor, -l.valor)) FROM livro_caixa l WHERE l.idCaixa = "_s
      << q.P(fIdCaixa) << u" AND l.codTipoPg = t.codTipoPg AND COALESCE(l.codContasCaixa, '') <> "_s << q.P(S)
      << u" AND COALESCE(l.codContasCaixa, '') <> "_s << q.P(BE) << u" AND (l.tipo = 'C' OR l.codContasCaixa = "_s
      << q.P(R) << u") AND l.dtLancamento BETWEEN "_s << q.P(Ini()) << u" AND "_s << q.P(Fim())
      << u" AND COALESCE(l.historico, '') "_s << (credito ? u""_s : u"NOT "_s) << u"LIKE '%[PgCred]%'), 0), "_s;
  }
  // This text carries its own five marks instead of calling P, and it is used twice: for the sum
  // of the difference and for the history that explains it.
  const QString filtroDif = u" FROM livro_caixa l WHERE l.idCaixa = ? AND l.codTipoPg = t.codTipoPg "
                            "AND l.codContasCaixa IN (?, ?) AND l.dtLancamento BETWEEN ? AND ?"_s;
  q << u"COALESCE((SELECT SUM(IF(l.tipo = 'C', l.valor, -l.valor))"_s << filtroDif << u"), 0), (SELECT l.historico"_s
    << filtroDif << u" LIMIT 1) FROM tipo_pg t GROUP BY t.codTipoPg ORDER BY t.codTipoPg"_s;
  // Binds the five marks of both uses. It must come after the chains above, because these marks
  // are the last in the statement.
  for (int i = 0; i < 2; ++i)
    q.valores << fIdCaixa << BE << BS << Ini() << Fim();
  QSqlQuery r = caixa::Executar(fCon, q.sql, q.valores);

  struct TLinhaTipo
  {
    QString cod, descricao, motivo;
    Currency vendas, recebimentos, credito, diferenca;
  };
  QList<TLinhaTipo> linhas;
  // The struct declares its three texts first, so column 6, the reason, is filled in before the
  // amounts of columns 2 to 5.
  while (r.next())
    linhas.append({r.value(0).toString(), r.value(1).toString(), r.value(6).toString(), caixa::LerValor(r.value(2)),
                   caixa::LerValor(r.value(3)), caixa::LerValor(r.value(4)), caixa::LerValor(r.value(5))});
  // Code and description take 2 + 1 + 20 = 23 columns, and the space added after them explains the
  // w - 24 left for the amount.
  auto prefixo = [](const TLinhaTipo &l) -> QString {
    return PreencherEsquerda(l.cod, u"0"_s, 2) + u' ' + PreencherDireita(l.descricao, u" "_s, 20);
  };

  s.Add(QString());
  s.Add(u"Vendas.:"_s);
  s.Add(QString());
  Currency totalVendas;
  for (const TLinhaTipo &l : linhas) {
    s.Add(prefixo(l) + u' ' + PreencherEsquerda(NumeroRel(l.vendas), u" "_s, w - 24));
    totalVendas += l.vendas;
  }
  s.Add(Regra(u'-'));
  Total(u"Total vendas:"_s, totalVendas, true);

  s.Add(QString());
  s.Add(u"Recebimentos.:"_s);
  s.Add(QString());
  // Both widths fill the line: 24 + 23 + 1 + 22 = 70 and 24 + 12 + 1 + 11 = 48.
  const int c1 = w == 70 ? 23 : 12, c2 = w == 70 ? 22 : 11;
  s.Add(w == 70 ? u"FORMA RECEBIMENTO                   V. RECEBIDO               V. CAIXA"_s
                : u"FORMA RECEBIMENTO        V. RECEBIDO    V. CAIXA"_s);
  Currency totalCredito;
  for (const TLinhaTipo &l : linhas) {
    // What should be in the box is the amount received plus the signed difference: 100,00 received
    // with a difference of -5,00 gives 95,00. This value, not the plain receipt, goes into the
    // type's balance and the total.
    const Currency caixaTipo = l.recebimentos + l.diferenca;
    s.Add(prefixo(l) + u' ' + PreencherEsquerda(NumeroRel(l.recebimentos), u" "_s, c1) + u' '
          + PreencherEsquerda(NumeroRel(caixaTipo), u" "_s, c2));
    if (!l.diferenca.IsZero()) {
      s.Add(u"  Diferença "_s + NumeroRel(l.diferenca));
      // A reason that is only the bare label says nothing more and is not printed. Other texts are
      // cut into pieces of w - 2, which the two-space indent brings back to w.
      if (l.motivo.trimmed() != u"Batimento Caixa:"_s)
        for (const QString &p : PedacosRel(l.motivo, w - 2))
          s.Add(u"  "_s + p);
    }
    fTrios.append({l.cod, l.descricao, caixaTipo});
    fRecebimentos += caixaTipo;
    // Credit settled is only shown: it has a total of its own and does not enter fRecebimentos.
    totalCredito += l.credito;
  }
  s.Add(Regra(u'-'));
  Total(u"Total recebimentos:"_s, fRecebimentos, true);
  s.Add(QString());
  Total(u"Total baixa de crédito:"_s, totalCredito, true);
}

void TSecoesRelatorioCaixa::LivroCaixa()
{
  // Only the reading needs the type's description. On the closing form an empty literal takes its
  // place, so column 7 exists in both and the reading code stays the same.
  const bool comTipo = !fFechamento;
  QSqlQuery q = caixa::Executar(
      fCon,
      u"SELECT l.codTipoPg, COALESCE(l.codContasCaixa, ''), ao.nomeExibicao, l.dtLancamento, l.historico, l.tipo, "
      "l.valor, "_s
          + (comTipo ? u"t.descricao"_s : u"''"_s)
          + u" FROM livro_caixa l LEFT JOIN acesso_operadores ao ON ao.idOperador = l.caixa "_s
          + (comTipo ? u"LEFT JOIN tipo_pg t ON t.codTipoPg = l.codTipoPg "_s : QString())
          + u"WHERE l.idCaixa = ? AND l.dtLancamento BETWEEN ? AND ? "
            "AND COALESCE(l.historico, '') NOT LIKE '%Pagamento C/Saldo%' ORDER BY l.idLivroCaixa"_s,
      {fIdCaixa, Ini(), Fim()});
  struct TEntrada
  {
    QString cod, conta, nome, historico, tipo, descricao;
    QDateTime data;
    Currency valor;
  };
  QList<TEntrada> entradas;
  // Filled in the struct's field order, texts first, so the columns are not taken in sequence.
  while (q.next())
    entradas.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(4).toString(),
                     q.value(5).toString(), q.value(7).toString(), q.value(3).toDateTime(),
                     caixa::LerValor(q.value(6))});

  enum { Suprimentos, Sangrias, Despesas };
  const struct
  {
    QString titulo, total;
    Currency *soma;
  } secoes[] = {{u"SUPRIMENTOS"_s, u"Total suprimentos:"_s, &fSuprimentos},
                {u"SANGRIAS"_s, u"Total sangrias:"_s, &fSangrias},
                {u"DESPESAS"_s, u"Total despesas:"_s, &fDespesas}};
  // The rows are read once and walked three times, once per section. The enum values are the
  // indexes of secoes, so both must keep the same order.
  for (int k = Suprimentos; k <= Despesas; ++k) {
    s.Add(QString());
    TituloSecao(secoes[k].titulo);
    s.Add(Regra(u'='));
    for (const TEntrada &e : entradas) {
      // Supplies and withdrawals are told by their account alone. Expenses are the remaining rows
      // that are not credits, without refunds (R), already netted in the receipts, and without BS,
      // already part of the difference; counting them here would take them off twice.
      const bool entra = k == Suprimentos ? e.conta == S
                         : k == Sangrias  ? e.conta == G
                                          : e.conta != G && e.conta != R && e.conta != BS && e.tipo != u"C"_s;
      if (!entra)
        continue;
      QString linha = PreencherDireita(Esquerda(e.nome, 13), u" "_s, 13) + u' ' + caixa::DataHoraTexto(e.data);
      // The code and description add 1 + 2 + 1 + 18 = 22 columns, exactly the step from 48 to 70.
      if (w == 70)
        linha += u' ' + PreencherEsquerda(e.cod, u"0"_s, 2) + u' ' + PreencherDireita(e.descricao, u" "_s, 18);
      linha += u' ' + PreencherEsquerda(MoedaRel(e.valor), u" "_s, 14);
      s.Add(linha);
      *secoes[k].soma += e.valor;
      // Supplies raise the balance of their type, the other two sections lower it: 95,00 with a
      // supply of 50,00 and a withdrawal of 100,00 ends at 45,00. A row whose type is not listed
      // counts in the section total only.
      if (TTrioCaixa *t = Trio(e.cod))
        t->Valor += k == Suprimentos ? e.valor : -e.valor;
      if (k == Despesas) {
        const QStringList pedacos = PedacosRel(e.historico, w - 2);
        // An expense without a history still gets its second line, blank, so expenses take at
        // least two lines each.
        if (pedacos.isEmpty())
          s.Add(u"  "_s);
        for (const QString &p : pedacos)
          s.Add(u"  "_s + p);
      }
    }
    Total(secoes[k].total, *secoes[k].soma);
  }
}

void TSecoesRelatorioCaixa::Transferencias()
{
  // A template for the table letter: arg puts in the alias, once for the destination sale and once
  // for the origin sale.
  const QString letra = u"(CASE %1.tipo WHEN 0 THEN 'M' WHEN 1 THEN 'C' WHEN 2 THEN 'Q' WHEN 3 THEN 'D' ELSE '' END)"_s;
  // Items that carry the id of another sale are the transferred ones; that id leads to the origin
  // table. The period is bound twice, first for the condition on dates and then for the exact
  // moment.
  QSqlQuery q = caixa::Executar(
      fCon,
      u"SELECT i.nome, qd.codMesaConta, qo.codMesaConta, i.vSubTotal, "_s + letra.arg(u"qd"_s) + u", "_s
          + letra.arg(u"qo"_s)
          + u" FROM itens_vendas i INNER JOIN vendas v ON v.idVenda = i.idVenda "
            "INNER JOIN qmc qd ON qd.idQmc = v.idQmc INNER JOIN vendas vo ON vo.idVenda = i.idVendaOrigem "
            "INNER JOIN qmc qo ON qo.idQmc = vo.idQmc WHERE v.status <> 'C' AND i.cancelado = 'N' "
            "AND i.idVendaOrigem > 0 AND v.dtVenda BETWEEN DATE(?) - INTERVAL 1 DAY AND DATE(?) "
            "AND ADDTIME(v.dtVenda, v.hrVenda) BETWEEN ? AND ? "
            "GROUP BY i.idVenda, i.idItem ORDER BY i.idVenda, i.idItem"_s,
      {Ini(), Fim(), Ini(), Fim()});
  s.Add(QString());
  TituloSecao(u"TRANSFERENCIAS"_s);
  TituloSecao(u"Meramente informativo"_s);
  s.Add(Regra(u'='));
  Currency total;
  while (q.next()) {
    const Currency v = caixa::LerValor(q.value(3));
    // The fixed parts take 2 + 6 + 2 + 6 + 1 + 1 + 11 = 29 columns, so the item name gets w - 29:
    // 41 on A4 and 19 on the receipt.
    s.Add(u"O "_s + PreencherDireita(q.value(5).toString() + u' ' + Esquerda(q.value(2).toString(), 4), u" "_s, 6)
          + u"D "_s + PreencherDireita(q.value(4).toString() + u' ' + Esquerda(q.value(1).toString(), 4), u" "_s, 6)
          + u' ' + PreencherDireita(Esquerda(q.value(0).toString(), w - 29), u" "_s, w - 29) + u' '
          + PreencherEsquerda(MoedaRel(v), u" "_s, 11));
    total += v;
  }
  Total(u"Total transferências:"_s, total);
}

void TSecoesRelatorioCaixa::Cancelamentos()
{
  // An item counts when it was cancelled itself or when its whole sale was, but not when it was
  // transferred. The LEFT JOIN keeps items whose seller has no record.
  QSqlQuery q = caixa::Executar(
      fCon,
      u"SELECT i.nome, p.nomeFantasia, qm.codMesaConta, i.vSubTotal, "
      "(CASE qm.tipo WHEN 0 THEN 'M' WHEN 1 THEN 'C' WHEN 2 THEN 'Q' WHEN 3 THEN 'D' ELSE '' END) "
      "FROM itens_vendas i INNER JOIN vendas v ON v.idVenda = i.idVenda INNER JOIN qmc qm ON qm.idQmc = v.idQmc "
      "LEFT JOIN pessoas p ON p.idPessoa = "_s
          + Vendedor()
          + u" WHERE (i.cancelado = 'S' OR v.status = 'C') AND i.transferido = 'N' "
            "AND v.dtVenda BETWEEN DATE(?) - INTERVAL 1 DAY AND DATE(?) "
            "AND ADDTIME(v.dtVenda, v.hrVenda) BETWEEN ? AND ? GROUP BY i.idVenda, i.idItem "
            "ORDER BY i.idVenda, i.idItem"_s,
      {Ini(), Fim(), Ini(), Fim()});
  s.Add(QString());
  TituloSecao(u"CANCELAMENTOS"_s);
  TituloSecao(u"Meramente informativo"_s);
  s.Add(Regra(u'='));
  Currency total;
  while (q.next()) {
    const Currency v = caixa::LerValor(q.value(3));
    // Fixed parts of 6 + 1 + 10 + 1 + 1 + 10 = 29 columns again leave w - 29 for the name.
    s.Add(PreencherDireita(q.value(4).toString() + u' ' + Esquerda(q.value(2).toString(), 4), u" "_s, 6) + u' '
          + PreencherDireita(Esquerda(q.value(1).toString(), 10), u" "_s, 10) + u' '
          + PreencherDireita(Esquerda(q.value(0).toString(), w - 29), u" "_s, w - 29) + u' '
          + PreencherEsquerda(MoedaRel(v), u" "_s, 10));
    total += v;
  }
  Total(u"Total cancelados:"_s, total);
}

void TSecoesRelatorioCaixa::Totais()
{
  s.Add(QString());
  if (!fFechamento) {
    s.Add(Centro(u"TOTAIS"_s));
    s.Add(Regra(u'='));
  }
  // Prints the balances as LivroCaixa left them, so this section has to follow it.
  for (const TTrioCaixa &t : fTrios)
    s.Add(PreencherEsquerda(t.Descricao + u':', u" "_s, w - 14) + PreencherEsquerda(MoedaRel(t.Valor), u" "_s, 14),
          fFechamento ? TFonteCaixa::Negrito : TFonteCaixa::Nenhuma);
  // Receipts of 500,00 with supplies of 50,00, withdrawals of 200,00 and expenses of 30,00 give
  // 320,00.
  Total(u"TOTAL GERAL:"_s, fRecebimentos + fSuprimentos - fSangrias - fDespesas, true);
}

// One `contas` row per origin, any row of the group: the first (lowest id) of the rows the outer
// filters keep (box, status, kind, no RST marker), which is one of the allowed choices and is
// found through the origin's index instead of grouping the whole table. Gives "contas c ON ...".
QString ContasPorOrigemRel(TSqlRelCaixa &q, const QString &tpOrigem, const QString &origem, int idCaixa)
{
  // One marker at a time: the values are bound in the order the markers appear.
  QString t = u"contas c ON c.idConta = (SELECT MIN(c2.idConta) FROM contas c2 WHERE c2.idOrigem = "_s + origem
              + u" AND c2.tpOrigem = "_s;
  t += q.P(tpOrigem);
  t += u" AND c2.idCaixa = "_s;
  t += q.P(idCaixa);
  // These conditions repeat the outer ones on purpose. Were the lowest id a cancelled account, the
  // join would pick it, the outer filter would drop it and the whole sale would vanish from the
  // sum.
  return t + u" AND c2.status <> 'C' AND c2.tipo = 'C' AND COALESCE(c2.historico, '') NOT LIKE '%RST:%')"_s;
}

void TSecoesRelatorioCaixa::VendasVendedor()
{
  TSqlRelCaixa q;
  // Joining a single account per movement keeps the items from multiplying: a sale of 100,00 paid
  // through two accounts would otherwise count as 200,00.
  q << u"SELECT p.idPessoa, p.razaoSocial, COALESCE(SUM(i.vTotal), 0) FROM itens_vendas i "
       "INNER JOIN vendas v ON v.idVenda = i.idVenda INNER JOIN pessoas p ON p.idPessoa = "_s
    << Vendedor()
    << u" INNER JOIN movimentacao m ON m.idVenda = v.idVenda INNER JOIN "_s
    << ContasPorOrigemRel(q, u"MOV"_s, u"m.idMovimentacao"_s, fIdCaixa) << u" WHERE i.cancelado = 'N' AND c.status <> 'C' "
       "AND c.tipo = 'C' AND m.stMov <> 'C' AND c.idCaixa = "_s
    << q.P(fIdCaixa) << u" AND "_s << Emissao(q, u"m.dtEmissao"_s, u"m.hrEmissao"_s) << SemRst(u"c"_s)
    << u" GROUP BY p.idPessoa ORDER BY p.idPessoa"_s;
  QSqlQuery r = caixa::Executar(fCon, q.sql, q.valores);
  s.Add(QString());
  s.Add(u"Vendedores.:"_s);
  s.Add(QString());
  Currency total;
  while (r.next()) {
    const Currency v = caixa::LerValor(r.value(2));
    s.Add(PreencherEsquerda(r.value(0).toString(), u"0"_s, 5) + u' '
          + PreencherDireita(r.value(1).toString(), u" "_s, 45) + u' ' + PreencherEsquerda(NumeroRel(v), u" "_s, 18));
    total += v;
  }
  s.Add(Regra(u'-'));
  Total(u"Total vendas por vendedor:"_s, total);
}

void TSecoesRelatorioCaixa::Comissoes()
{
  TSqlRelCaixa q;
  // Commissions are chosen by their account, which must belong to this box and period through a
  // movement or through a service. Testing with IN instead of joining counts a commission once,
  // even if both lists held its account.
  q << u"SELECT pe.idPessoa, pe.razaoSocial, COALESCE(SUM(cm.vValor), 0) FROM comissoes cm "
       "INNER JOIN pessoas pe ON pe.idPessoa = cm.idVendedor WHERE cm.status <> 'C' AND (cm.idConta IN "
       "(SELECT c.idConta FROM contas c LEFT JOIN movimentacao m ON m.idMovimentacao = c.idOrigem "
       "WHERE c.tpOrigem = 'MOV' AND c.status <> 'C' AND m.stMov <> 'C' AND c.idCaixa = "_s
    << q.P(fIdCaixa) << u" AND "_s << Emissao(q, u"m.dtEmissao"_s, u"m.hrEmissao"_s) << SemRst(u"c"_s)
    << u") OR cm.idConta IN (SELECT c.idConta FROM contas c LEFT JOIN servicos s ON s.idServico = c.idOrigem "
       "WHERE c.tpOrigem = 'SER' AND c.status <> 'C' AND s.cancelado <> 'S' AND c.idCaixa = "_s
    << q.P(fIdCaixa) << u" AND c.dtLancamento BETWEEN "_s << q.P(Ini()) << u" AND "_s << q.P(Fim()) << SemRst(u"c"_s)
    << u")) GROUP BY cm.idVendedor ORDER BY cm.idVendedor"_s;
  QSqlQuery r = caixa::Executar(fCon, q.sql, q.valores);
  s.Add(QString());
  s.Add(u"Comissão Vendedores.:"_s);
  s.Add(QString());
  Currency total;
  while (r.next()) {
    const Currency v = caixa::LerValor(r.value(2));
    // The code, the amount and the spaces take 5 + 1 + 1 + 10 = 17 columns, and the name gets the
    // rest.
    s.Add(PreencherEsquerda(r.value(0).toString(), u"0"_s, 5) + u' '
          + PreencherDireita(Esquerda(r.value(1).toString(), w - 17), u" "_s, w - 17) + u' '
          + PreencherEsquerda(NumeroRel(v), u" "_s, 10));
    total += v;
  }
  s.Add(Regra(u'-'));
  Total(u"Total comissão por vendedor:"_s, total);
}

void TSecoesRelatorioCaixa::Servicos()
{
  TSqlRelCaixa q;
  // Shared by both halves of the union, which must return the same columns in the same order.
  const QString colunas = u"SELECT i.idProduto, CONCAT(i.idProduto, ' - ', i.nome), COALESCE(SUM(i.qtde), 0), i.valUn, "
                          "COALESCE(SUM(i.vSubTotal), 0) FROM itens_vendas i INNER JOIN vendas v ON v.idVenda = i.idVenda "_s;
  // The first half takes services sold through a movement, dated by its emission; the second takes
  // those billed through a service order, dated by the account's posting. UNION ALL keeps equal
  // rows of both halves, which a plain UNION would merge and so lose from the sum.
  q << colunas << u"INNER JOIN movimentacao m ON m.idVenda = v.idVenda INNER JOIN "_s
    << ContasPorOrigemRel(q, u"MOV"_s, u"m.idMovimentacao"_s, fIdCaixa) << u" WHERE i.cancelado = 'N' AND i.tipo = 'S' "
       "AND c.status <> 'C' AND c.tipo = 'C' AND m.stMov <> 'C' AND c.idCaixa = "_s
    << q.P(fIdCaixa) << u" AND "_s << Emissao(q, u"m.dtEmissao"_s, u"m.hrEmissao"_s) << SemRst(u"c"_s)
    << u" GROUP BY i.idProduto UNION ALL "_s << colunas
    << u"INNER JOIN servicos s ON s.idVenda = v.idVenda INNER JOIN "_s
    << ContasPorOrigemRel(q, u"SER"_s, u"s.idServico"_s, fIdCaixa) << u" WHERE i.cancelado = 'N' AND i.tipo = 'S' AND c.status <> 'C' AND c.tipo = 'C' "
       "AND s.modoServ = 'S' AND c.idCaixa = "_s
    << q.P(fIdCaixa) << u" AND c.dtLancamento BETWEEN "_s << q.P(Ini()) << u" AND "_s << q.P(Fim()) << SemRst(u"c"_s)
    << u" GROUP BY i.idProduto"_s;
  QSqlQuery r = caixa::Executar(fCon, q.sql, q.valores);
  // One line per service: rows of one product from both halves are summed, the first unit value kept.
  struct TServico
  {
    QString servico;
    Currency quanti, valUn, total;
  };
  // QHash keeps no order, so the keys are listed here as they first appear and the lines are
  // printed in that order.
  QList<QString> ordem;
  QHash<QString, TServico> servicos;
  while (r.next()) {
    const QString chave = r.value(0).toString();
    if (!servicos.contains(chave)) {
      ordem << chave;
      servicos.insert(chave, {r.value(1).toString(), {}, caixa::LerValor(r.value(3)), {}});
    }
    // Runs for the row that created the entry too, whose sums start at zero. A product with 2
    // units for 20,00 in one half and 1 for 10,00 in the other ends with 3 units and 30,00.
    TServico &sv = servicos[chave];
    sv.quanti += caixa::LerValor(r.value(2));
    sv.total += caixa::LerValor(r.value(4));
  }
  s.Add(QString());
  s.Add(Centro(u"SERVIÇOS VENDIDOS"_s));
  s.Add(QString());
  s.Add(PreencherDireita(u"SERVIÇO"_s, u" "_s, w - 24) + u" Quant.   Valor    Total"_s);
  Currency total;
  for (const QString &chave : ordem) {
    const TServico &sv = servicos[chave];
    // Columns: w - 26 for the name, then 8, 7 and 8 for the figures, with three spaces between
    // them.
    s.Add(PreencherDireita(Esquerda(sv.servico, w - 26), u" "_s, w - 26) + u' '
          + PreencherEsquerda(NumeroRel(sv.quanti), u" "_s, 8) + u' ' + PreencherEsquerda(NumeroRel(sv.valUn), u" "_s, 7)
          + u' ' + PreencherEsquerda(NumeroRel(sv.total), u" "_s, 8));
    total += sv.total;
  }
  s.Add(Regra(u'-'));
  Total(u"Total de Serviços:"_s, total);
}

void TSecoesRelatorioCaixa::ValoresVendedor()
{
  // One pass over the box's accounts of the period, summed per seller and payment type; a seller
  // or type without any amount gives no row, as when every pair is computed and empty ones dropped.
  TSqlRelCaixa q;
  // Each half fills one amount column and leaves the other NULL; the two sums are added when the
  // line is printed. The period is tested on the account's posting date in both halves.
  q << u"SELECT x.vendedor, CONCAT('[', x.vendedor, '] ', p.razaoSocial), CONCAT('[', t.codTipoPg, '] ', "
       "t.descricao), SUM(x.produtos), SUM(x.servicos) FROM (SELECT v2.idVendedor AS vendedor, c.codTipoPg AS tipo, "
       "c.valor AS produtos, NULL AS servicos FROM contas c INNER JOIN movimentacao m ON m.idMovimentacao = c.idOrigem "
       "INNER JOIN vendas v2 ON v2.idVenda = m.idVenda WHERE c.tpOrigem = 'MOV' AND c.tipo = 'C' AND c.status <> 'C' "
       "AND m.stMov <> 'C' AND c.idCaixa = "_s
    << q.P(fIdCaixa) << u" AND c.dtLancamento BETWEEN "_s << q.P(Ini()) << u" AND "_s << q.P(Fim())
    << u" UNION ALL SELECT v2.idVendedor, c.codTipoPg, NULL, c.valor FROM contas c INNER JOIN servicos s "
       "ON s.idServico = c.idOrigem INNER JOIN vendas v2 ON v2.idVenda = s.idVenda WHERE c.tpOrigem = 'SER' "
       "AND c.tipo = 'C' AND c.status <> 'C' AND s.modoServ = 'S' AND c.idCaixa = "_s
    << q.P(fIdCaixa) << u" AND c.dtLancamento BETWEEN "_s << q.P(Ini()) << u" AND "_s << q.P(Fim())
    << u") x INNER JOIN tipo_pg t ON t.codTipoPg = x.tipo LEFT JOIN pessoas p ON p.idPessoa = x.vendedor "
       "GROUP BY x.vendedor, t.codTipoPg ORDER BY x.vendedor, t.codTipoPg"_s;
  QSqlQuery r = caixa::Executar(fCon, q.sql, q.valores);
  s.Add(u" "_s);
  s.Add(Centro(fFechamento ? u"VALORES POR OPERADOR DO CAIXA"_s : u"VALORES POR VENDEDOR"_s));
  s.Add(QString(48, u'='));
  bool primeiro = true;
  QVariant anterior;
  while (r.next()) {
    const QVariant vendedor = r.value(0);
    // Rows come ordered by seller, so a change of seller starts a new group and its heading is
    // written once. primeiro forces the heading of the first row, whatever its seller is.
    if (primeiro || vendedor != anterior) {
      const QString frentista = r.value(1).isNull() ? QString() : r.value(1).toString();
      // CONCAT gives NULL when the seller or the name is missing, and such a group is headed
      // "Nenhum".
      s.Add(frentista.trimmed().isEmpty() ? u"Nenhum"_s : frentista.left(w));
      primeiro = false;
      anterior = vendedor;
    }
    const QString valor = NumeroRel(caixa::LerValor(r.value(3)) + caixa::LerValor(r.value(4)));
    // The reading pads the amount to 10 columns, 4 + (w - 15) + 1 + 10 = w; the closing form
    // prints it unpadded after the type.
    s.Add(u"    "_s + PreencherDireita(r.value(2).toString().left(w - 15), u" "_s, w - 15) + u' '
          + (fFechamento ? valor : PreencherEsquerda(valor, u" "_s, 10)));
  }
}

void TSecoesRelatorioCaixa::Produtos()
{
  // Lists the stock at the moment of printing, not at the end of the shift, for products with
  // status 'A' that have a stock row.
  QSqlQuery r = caixa::Executar(fCon, u"SELECT CONCAT(p.idProduto, ' - ', p.nome), pe.estoque FROM produtos p "
                                      "INNER JOIN produtos_estoque pe ON pe.idProduto = p.idProduto "
                                      "WHERE p.status = 'A' ORDER BY p.idProduto"_s);
  s.Add(QString());
  s.Add(Centro(u"LISTA DE PRODUTOS"_s));
  s.Add(QString());
  s.Add(PreencherDireita(u"PRODUTO"_s, u" "_s, w - 24) + u"                 Estoque"_s);
  while (r.next())
    s.Add(PreencherDireita(Esquerda(r.value(0).toString(), w - 11), u" "_s, w - 11) + u' '
          + PreencherEsquerda(NumeroRel(caixa::LerValor(r.value(1))), u" "_s, 10));
}

} // namespace

TRelatorioCaixa::TRelatorioCaixa(TControleCaixa &controle) : fControle(controle) {}

// Only builds text, with no printer involved. A shift that does not exist gives an empty list.
QStringList TRelatorioCaixa::ImprimirCaixa(int IdEntrada, TTipoImpressao TipoImpressao)
{
  TSaidaCaixa saida;
  TSecoesRelatorioCaixa rel(fControle, fControle.Conexao(), saida, false, TipoImpressao == tiA4 ? 70 : 48);
  if (rel.Turno(u"eo.idEntradaOperador = ?"_s, IdEntrada))
    rel.Gerar();
  return saida.Linhas();
}

void TRelatorioCaixa::ImprimirFechamento(int Caixa)
{
  {
    TSaidaCaixa leitura;
    // Looks the shift up on a throwaway output first, so that no printer is created when the box
    // has no shift. Gerar is not called here, so leitura stays empty.
    TSecoesRelatorioCaixa turno(fControle, fControle.Conexao(), leitura, true, 48);
    if (!turno.Turno(u"eo.idCaixa = ?"_s, Caixa) || SemImpressoraCaixa())
      return;
  }
  TSaidaCaixa saida(ImpressoraCaixa());
  if (!saida.Impressora())
    return;
  // A run is tied by reference to its output, so the printed report needs an object of its own;
  // saida is declared first and outlives it.
  TSecoesRelatorioCaixa rel(fControle, fControle.Conexao(), saida, true, 48);
  rel.Turno(u"eo.idCaixa = ?"_s, Caixa);
  rel.Gerar();
  // The sections have only queued their lines so far; this sends them to the printer.
  saida.Imprimir();
}
