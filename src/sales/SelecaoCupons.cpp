/*
 * Builds the query text, bound values, titles, notices and default period for choosing issued
 * coupons to cancel or reprint. Both queries start from a template and go through JanelaCupons,
 * which adds the document kind and time window; only the reprint adds an order. Nothing is run
 * here: the caller executes the returned text with its parameters.
 */
#include "sales/SelecaoCupons.h"

using namespace Qt::StringLiterals;

namespace vendas {

namespace {

QString TpNotaCupom(TTipoEmissaoDocumento tipo)
{
  // Every kind other than CFe is treated as NFCe, here and in the other choices below.
  return tipo == TTipoEmissaoDocumento::CFe ? u"CFe"_s : u"NFCe"_s;
}

QString DataHoraCupom(const QDateTime &v) { return v.toString(u"yyyy-MM-dd HH:mm:ss"_s); }

TConsultaCupons JanelaCupons(const QString &modelo, TTipoEmissaoDocumento tipo, const QDateTime &inicio,
                             const QDateTime &fim)
{
  TConsultaCupons c;
  // The conditions are appended with AND, so the template must end inside its WHERE clause, with
  // no ORDER BY after it.
  c.Sql = modelo + u"\n  AND tpNota = :tpNota"_s
          + u"\n  AND dtEmissao BETWEEN :dtInicio AND :dtFim"_s
          + u"\n  AND ADDTIME(dtEmissao, hrEmissao) BETWEEN :inicio AND :fim"_s;
  c.Parametros.insert(u"tpNota"_s, TpNotaCupom(tipo));
  c.Parametros.insert(u"dtInicio"_s, inicio.date().toString(u"yyyy-MM-dd"_s));
  c.Parametros.insert(u"dtFim"_s, fim.date().toString(u"yyyy-MM-dd"_s));
  c.Parametros.insert(u"inicio"_s, DataHoraCupom(inicio));
  c.Parametros.insert(u"fim"_s, DataHoraCupom(fim));
  return c;
}

} // namespace

QString TSelecaoCupons::SqlModelo()
{
  // The WHERE clause comes last because the pickers append to it.
  return u"SELECT\n"
         "  dtEmissao,\n"
         "  hrEmissao AS `Hr Emissão`,\n"
         "  numNF AS `Número`,\n"
         "  totalLiquido AS Valor,\n"
         "  chaveNFe AS Chave,\n"
         "  CONCAT(idPessoa, ' - ', nomePessoa) AS Cliente\n"
         "FROM movimentacao\n"
         "WHERE stMov = 'E'"_s;
}

TConsultaCupons TSelecaoCupons::Cancelamento(const QString &modelo, TTipoEmissaoDocumento tipo,
                                             const QDateTime &agora)
{
  // For a CFe at 00:10 on 2 May the window opens at 23:40 on 1 May, so the date range covers both
  // days.
  return JanelaCupons(modelo, tipo, agora.addSecs(-60LL * JanelaCancelamento(tipo)), agora);
}

TConsultaCupons TSelecaoCupons::Reimpressao(const QString &modelo, TTipoEmissaoDocumento tipo,
                                            const QDateTime &inicio, const QDateTime &fim)
{
  TConsultaCupons c = JanelaCupons(modelo, tipo, inicio, fim);
  c.Sql += u"\nORDER BY dtEmissao, hrEmissao"_s;
  return c;
}

int TSelecaoCupons::JanelaCancelamento(TTipoEmissaoDocumento tipo)
{
  // The cancellation titles spell out 30 minutes and 24 hours as fixed text, so a change here must
  // be made there too.
  return tipo == TTipoEmissaoDocumento::CFe ? 30 : 1440;
}

QString TSelecaoCupons::TituloCancelamento(TTipoEmissaoDocumento tipo)
{
  return tipo == TTipoEmissaoDocumento::CFe ? u"Cancelamento CF-e - Ultímos cupons emitidos em 30 Minutos"_s
                                            : u"Cancelamento NFC-e - Ultímos cupons emitidos em "_s + u"24"_s
                                                  + u" Horas"_s;
}

QString TSelecaoCupons::TituloReimpressao(TTipoEmissaoDocumento tipo)
{
  return tipo == TTipoEmissaoDocumento::CFe ? u"Reimpressão de CF-e"_s : u"Reimpressão de NFC-e"_s;
}

QString TSelecaoCupons::VazioCancelamento(TTipoEmissaoDocumento tipo)
{
  return tipo == TTipoEmissaoDocumento::CFe
             ? u"Não há Cupom Fiscal Eletrônico no período de cancelamento."_s
             : u"Não há Nota Fiscal de Consumidor Eletrônico no período de cancelamento."_s;
}

QString TSelecaoCupons::VazioReimpressao(TTipoEmissaoDocumento tipo)
{
  return tipo == TTipoEmissaoDocumento::CFe ? u"Não há Cupom Fiscal Eletrônico para Reimpressão."_s
                                            : u"Não há Nota Fiscal de Consumidor Eletrônico para Reimpressão."_s;
}

QDateTime TSelecaoCupons::InicioReimpressao(const QDate &hoje)
{
  // Both ends are inclusive, so this start pairs with an end at the last whole second of the day.
  return QDateTime(QDate(hoje.year(), hoje.month(), 1), QTime(0, 0));
}

QDateTime TSelecaoCupons::FimReimpressao(const QDate &hoje) { return QDateTime(hoje, QTime(23, 59, 59)); }

} // namespace vendas
