#include "reports/LayoutBoleto.h"

#include "core/Clock.h"
#include "core/Numeros.h"
#include "core/Texto.h"
#include "reports/Documentos.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const double kLarguraFicha = 190;

void CaixaBoleto(TRelBanda &b, const QString &nome, const QString &titulo, const QRectF &area, bool direita = false)
{
  b.Adicionar(Elemento(TRelTipoElemento::Quadro, u"qrs"_s + nome, area)).borda = true;
  TRelElemento &t = b.Rotulo(u"qrlTit"_s + nome, QRectF(area.x() + 0.8, area.y() + 0.2, area.width() - 1.6, 2.8), titulo);
  t.fonte.setPointSize(5);
  TRelElemento &v = b.Rotulo(u"qrl"_s + nome, QRectF(area.x() + 0.8, area.y() + 2.8, area.width() - 1.6, area.height() - 3), QString());
  v.fonte.setPointSize(7);
  v.fonte.setBold(true);
  if (direita)
    v.alinhamento = Qt::AlignRight | Qt::AlignVCenter;
}

void DefinirBoleto(TRelBanda &b, const QString &nome, const QString &texto)
{
  if (TRelElemento *e = b.Elemento(u"qrl"_s + nome))
    e->texto = texto;
}

// The compensation form from y, width kLarguraFicha (x0 the left edge), names ending in sufixo.
double FichaCompensacao(TRelBanda &b, double x0, double y, double largura, const QString &s)
{
  const double dir = 45;
  const double esq = largura - dir;
  TRelElemento &banco = TextoBanda(b, u"qrlBanco"_s + s, QRectF(x0, y, 40, 7), QString(), true);
  banco.fonte.setPointSize(11);
  TRelElemento &cod = TextoBanda(b, u"qrlCodBanco"_s + s, QRectF(x0 + 40, y, 18, 7), QString(), true);
  cod.fonte.setPointSize(12);
  cod.alinhamento = Qt::AlignCenter;
  TRelElemento &linha = TextoBanda(b, u"qrlLinha"_s + s, QRectF(x0 + 58, y, largura - 58, 7), QString(), true);
  linha.fonte.setPointSize(10);
  linha.alinhamento = Qt::AlignRight | Qt::AlignVCenter;
  y += 7;
  CaixaBoleto(b, u"Local"_s + s, u"Local de pagamento"_s, QRectF(x0, y, esq, 8));
  CaixaBoleto(b, u"Vencimento"_s + s, u"Vencimento"_s, QRectF(x0 + esq, y, dir, 8), true);
  y += 8;
  CaixaBoleto(b, u"Cedente"_s + s, u"Beneficiário"_s, QRectF(x0, y, esq, 8));
  CaixaBoleto(b, u"AgCodigo"_s + s, u"Agência / Código do beneficiário"_s, QRectF(x0 + esq, y, dir, 8), true);
  y += 8;
  const double w = esq / 6;
  CaixaBoleto(b, u"DataDoc"_s + s, u"Data do documento"_s, QRectF(x0, y, w, 8));
  CaixaBoleto(b, u"NumDoc"_s + s, u"Nº do documento"_s, QRectF(x0 + w, y, 1.4 * w, 8));
  CaixaBoleto(b, u"Especie"_s + s, u"Espécie doc."_s, QRectF(x0 + 2.4 * w, y, 0.8 * w, 8));
  CaixaBoleto(b, u"Aceite"_s + s, u"Aceite"_s, QRectF(x0 + 3.2 * w, y, 0.8 * w, 8));
  CaixaBoleto(b, u"DataProc"_s + s, u"Data processamento"_s, QRectF(x0 + 4 * w, y, 2 * w, 8));
  CaixaBoleto(b, u"Nosso"_s + s, u"Nosso número"_s, QRectF(x0 + esq, y, dir, 8), true);
  y += 8;
  CaixaBoleto(b, u"UsoBanco"_s + s, u"Uso do banco"_s, QRectF(x0, y, w, 8));
  CaixaBoleto(b, u"Carteira"_s + s, u"Carteira"_s, QRectF(x0 + w, y, w, 8));
  CaixaBoleto(b, u"Moeda"_s + s, u"Espécie"_s, QRectF(x0 + 2 * w, y, w, 8));
  CaixaBoleto(b, u"Qtde"_s + s, u"Quantidade"_s, QRectF(x0 + 3 * w, y, 1.5 * w, 8));
  CaixaBoleto(b, u"ValorUn"_s + s, u"Valor"_s, QRectF(x0 + 4.5 * w, y, 1.5 * w, 8));
  CaixaBoleto(b, u"Valor"_s + s, u"(=) Valor do documento"_s, QRectF(x0 + esq, y, dir, 8), true);
  y += 8;
  b.Adicionar(Elemento(TRelTipoElemento::Quadro, u"qrsInstr"_s + s, QRectF(x0, y, esq, 32))).borda = true;
  TRelElemento &ti = b.Rotulo(u"qrlTitInstr"_s + s, QRectF(x0 + 0.8, y + 0.2, esq - 2, 2.8),
                              u"Instruções (texto de responsabilidade do beneficiário)"_s);
  ti.fonte.setPointSize(5);
  TRelElemento &instr = MemoBanda(b, u"qrmInstr"_s + s, QRectF(x0 + 0.8, y + 3, esq - 2, 28.5), QString());
  instr.fonte.setPointSize(6);
  const QStringList valores{u"(-) Desconto / Abatimento"_s, u"(-) Outras deduções"_s, u"(+) Mora / Multa"_s,
                            u"(+) Outros acréscimos"_s, u"(=) Valor cobrado"_s};
  for (int i = 0; i < valores.size(); ++i)
    CaixaBoleto(b, u"Val"_s + QString::number(i) + s, valores[i], QRectF(x0 + esq, y + i * 6.4, dir, 6.4), true);
  y += 32;
  b.Adicionar(Elemento(TRelTipoElemento::Quadro, u"qrsSacado"_s + s, QRectF(x0, y, largura, 14))).borda = true;
  TRelElemento &ts = b.Rotulo(u"qrlTitSacado"_s + s, QRectF(x0 + 0.8, y + 0.2, 30, 2.8), u"Pagador"_s);
  ts.fonte.setPointSize(5);
  TRelElemento &sac = MemoBanda(b, u"qrmSacado"_s + s, QRectF(x0 + 0.8, y + 3, largura - 2, 10.5), QString());
  sac.fonte.setPointSize(6);
  y += 15;
  // FEBRABAN: 103 mm long and 13 mm tall, the quiet zones beside it.
  TRelElemento barras = Elemento(TRelTipoElemento::CodigoBarras, u"Barras"_s + s, QRectF(x0 + 5, y, 103, 13));
  barras.simbologia = TRelCodigoBarras::Interleaved2of5;
  b.Adicionar(barras);
  TRelElemento &aut = TextoBanda(b, u"qrlAut"_s + s, QRectF(x0 + esq, y, dir, 4), u"Autenticação mecânica - Ficha de Compensação"_s);
  aut.fonte.setPointSize(5);
  aut.alinhamento = Qt::AlignRight | Qt::AlignTop;
  return y + 14;
}

QString MoedaBoleto(Currency v) { return FormatarValor(v, ffNumber, 2); }

// A one-line text at its nominal size, made smaller until it fits its box (a long bank name
// would run over the bank code and the digitable line). Measured like the printer draws it when
// there are font metrics, otherwise by a generous average letter.
void AjustarLargura(TRelElemento &e, double pontos)
{
  QImage medida(1, 1, QImage::Format_Mono);
  medida.setDotsPerMeterX(int(std::lround(1200 / 0.0254)));
  medida.setDotsPerMeterY(int(std::lround(1200 / 0.0254)));
  const bool metricas = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
  for (e.fonte.setPointSizeF(pontos); e.fonte.pointSizeF() > 5; e.fonte.setPointSizeF(e.fonte.pointSizeF() - 0.25)) {
    const double largura = metricas ? QFontMetricsF(e.fonte, &medida).horizontalAdvance(e.texto) * 25.4 / 1200
                                    : e.texto.size() * e.fonte.pointSizeF() * 0.7 * 25.4 / 72;
    if (largura <= e.area.width() - 0.5)
      break;
  }
}

// The CEP as "99999-999" whatever way it was typed.
QString CepBoleto(const QString &cep)
{
  const QString d = SomenteNumeros(cep);
  return d.size() == 8 ? d.left(5) + u'-' + d.mid(5) : cep;
}

void PreencherFicha(TRelBanda &b, const TCedenteBoleto &c, const TBoletoGerado &g, const QString &s)
{
  const TDadosBoleto &d = g.Titulo.Boleto;
  const QString codigo = CodigoBancoCobranca(d.Tipo);
  b.Elemento(u"qrlBanco"_s + s)->texto = NomeBancoCobranca(d.Tipo);
  AjustarLargura(*b.Elemento(u"qrlBanco"_s + s), 11);
  b.Elemento(u"qrlCodBanco"_s + s)->texto = codigo + u'-' + Modulo11(codigo, 9, u"0"_s);
  b.Elemento(u"qrlLinha"_s + s)->texto = g.LinhaDigitavel;
  AjustarLargura(*b.Elemento(u"qrlLinha"_s + s), 10);
  DefinirBoleto(b, u"Local"_s + s, g.LocalPagamento);
  DefinirBoleto(b, u"Vencimento"_s + s, d.Vencimento.toString(u"dd/MM/yyyy"_s));
  DefinirBoleto(b, u"Cedente"_s + s, c.Remessa.Nome + u" - CNPJ "_s + c.Remessa.CNPJ);
  const QString ag = d.AgenciaDigito.isEmpty() ? d.Agencia : QString(d.Agencia + u'-' + d.AgenciaDigito);
  QString conta = d.CodigoCedente;
  if (d.Tipo == cobBradesco || d.Tipo == cobItau || d.Tipo == cobBancoDoBrasil)
    conta = d.ContaDigito.isEmpty() ? d.Conta : QString(d.Conta + u'-' + d.ContaDigito);
  DefinirBoleto(b, u"AgCodigo"_s + s, ag + u" / "_s + conta);
  DefinirBoleto(b, u"DataDoc"_s + s, g.Titulo.DataDocumento.toString(u"dd/MM/yyyy"_s));
  DefinirBoleto(b, u"NumDoc"_s + s, g.Titulo.NumeroDocumento);
  DefinirBoleto(b, u"Especie"_s + s, g.EspecieDoc);
  DefinirBoleto(b, u"Aceite"_s + s, g.Titulo.Aceite ? u"S"_s : u"N"_s);
  DefinirBoleto(b, u"DataProc"_s + s, vz::Today().toString(u"dd/MM/yyyy"_s));
  DefinirBoleto(b, u"Nosso"_s + s, g.NossoNumeroImpresso);
  DefinirBoleto(b, u"Carteira"_s + s, d.Carteira);
  DefinirBoleto(b, u"Moeda"_s + s, u"R$"_s);
  DefinirBoleto(b, u"Valor"_s + s, MoedaBoleto(g.Titulo.Valor));
  QStringList instr;
  if (g.Titulo.JurosDia > Currency())
    instr << u"Após o vencimento cobrar juros de R$ "_s + MoedaBoleto(g.Titulo.JurosDia) + u" por dia de atraso."_s;
  if (g.Titulo.PercentualMulta > Currency())
    instr << u"Após o vencimento cobrar multa de "_s + FormatarValor(g.Titulo.PercentualMulta, ffNumber, 2) + u"%."_s;
  if (g.Titulo.DataLimitePagto.isValid())
    instr << u"Não receber após "_s + g.Titulo.DataLimitePagto.toString(u"dd/MM/yyyy"_s) + u'.';
  if (!g.Competencia.isEmpty())
    instr << u"Competência: "_s + g.Competencia;
  for (const QString &m : g.Mensagem)
    if (!m.trimmed().isEmpty())
      instr << m;
  b.Elemento(u"qrmInstr"_s + s)->texto = instr.join(u'\n');
  const TTituloRemessa &t = g.Titulo;
  b.Elemento(u"qrmSacado"_s + s)->texto = t.SacadoNome + u" - CPF/CNPJ: "_s + t.SacadoDocumento + u'\n' +
                                          t.SacadoEndereco + u" - "_s + t.SacadoBairro + u'\n' + CepBoleto(t.SacadoCEP) + u" - "_s +
                                          t.SacadoCidade + u" / "_s + t.SacadoUF;
  b.Elemento(u"Barras"_s + s)->texto = g.CodigoBarras;
}

} // namespace

TRelatorioBoletos::TRelatorioBoletos(TLayoutBoleto layout, const TCedenteBoleto &cedente, const QList<TBoletoGerado> &boletos)
    : fCedente(cedente), fBoletos(boletos)
{
  fDados.AddField(u"indice"_s, QMetaType::Int);
  fDados.CreateDataSet();
  for (int i = 0; i < fBoletos.size(); ++i) {
    fDados.Append();
    fDados.FieldByName(u"indice"_s).SetValue(i);
    fDados.Post();
  }
  fDados.First();
  fRel.SetTitulo(u"Boleto"_s);
  fRel.SetTamanho(TRelatorio::Papel::A4);
  fRel.SetOrientacao(QPageLayout::Portrait);
  fRel.ImprimirSeVazio = false;
  TRelBanda *banda = nullptr;
  switch (layout) {
  case TLayoutBoleto::lPadraoEntrega: {
    TRelBanda &b = fRel.AdicionarBanda(TRelTipoBanda::Detalhe, u"DetailBand1"_s, 170);
    TextoBanda(b, u"qrlTituloRecibo"_s, QRectF(0, 0, 120, 6), u"Recibo de Entrega"_s, true);
    CaixaBoleto(b, u"ReciboSacado"_s, u"Pagador"_s, QRectF(0, 7, 120, 8));
    CaixaBoleto(b, u"ReciboVencimento"_s, u"Vencimento"_s, QRectF(120, 7, 35, 8), true);
    CaixaBoleto(b, u"ReciboValor"_s, u"Valor do documento"_s, QRectF(155, 7, 35, 8), true);
    CaixaBoleto(b, u"ReciboNosso"_s, u"Nosso número"_s, QRectF(0, 15, 60, 8));
    CaixaBoleto(b, u"ReciboNumDoc"_s, u"Nº do documento"_s, QRectF(60, 15, 60, 8));
    CaixaBoleto(b, u"ReciboData"_s, u"Data do recebimento"_s, QRectF(120, 15, 35, 8));
    CaixaBoleto(b, u"ReciboAssinatura"_s, u"Assinatura do recebedor"_s, QRectF(155, 15, 35, 8));
    b.Adicionar(Elemento(TRelTipoElemento::Linha, u"qrsCorte"_s, QRectF(0, 30, kLarguraFicha, 1)));
    FichaCompensacao(b, 0, 34, kLarguraFicha, QString());
    banda = &b;
    break;
  }
  case TLayoutBoleto::lCarne: {
    // The compensation form ends at 100 mm: the band holds it whole, so no bar code reaches the next slip.
    TRelBanda &b = fRel.AdicionarBanda(TRelTipoBanda::Detalhe, u"DetailBand1"_s, 102);
    CaixaBoleto(b, u"CanhotoVencimento"_s, u"Vencimento"_s, QRectF(0, 7, 38, 8), true);
    CaixaBoleto(b, u"CanhotoNosso"_s, u"Nosso número"_s, QRectF(0, 15, 38, 8), true);
    CaixaBoleto(b, u"CanhotoParcela"_s, u"Parcela"_s, QRectF(0, 23, 38, 8), true);
    CaixaBoleto(b, u"CanhotoValor"_s, u"(=) Valor do documento"_s, QRectF(0, 31, 38, 8), true);
    CaixaBoleto(b, u"CanhotoSacado"_s, u"Pagador"_s, QRectF(0, 39, 38, 16));
    b.Adicionar(Elemento(TRelTipoElemento::Quadro, u"qrsCorte"_s, QRectF(39.5, 0, 0.2, 100))).borda = true;
    FichaCompensacao(b, 41, 0, kLarguraFicha - 41, QString());
    banda = &b;
    break;
  }
  case TLayoutBoleto::lFaturaDetal: {
    TRelBanda &b = fRel.AdicionarBanda(TRelTipoBanda::Detalhe, u"DetailBand1"_s, 250);
    TextoBanda(b, u"qrlTituloFatura"_s, QRectF(0, 0, kLarguraFicha, 6), u"Fatura Discriminada"_s, true);
    CaixaBoleto(b, u"FaturaCedente"_s, u"Beneficiário"_s, QRectF(0, 7, 130, 8));
    CaixaBoleto(b, u"FaturaVencimento"_s, u"Vencimento"_s, QRectF(130, 7, 30, 8), true);
    CaixaBoleto(b, u"FaturaValor"_s, u"Valor"_s, QRectF(160, 7, 30, 8), true);
    TRelElemento &det = MemoBanda(b, u"qrmDetalhe"_s, QRectF(0, 17, kLarguraFicha, 110), QString());
    det.fonte = QFont(u"Courier New"_s, 7);
    b.Adicionar(Elemento(TRelTipoElemento::Linha, u"qrsCorte"_s, QRectF(0, 130, kLarguraFicha, 1)));
    FichaCompensacao(b, 0, 134, kLarguraFicha, QString());
    banda = &b;
    break;
  }
  }
  banda->Dados = &fDados;
  banda->AntesImprimir = [this](TRelBanda &b, int) {
    const int i = fDados.FieldByName(u"indice"_s).AsInteger();
    if (i < 0 || i >= fBoletos.size())
      return false;
    const TBoletoGerado &g = fBoletos[i];
    const TTituloRemessa &t = g.Titulo;
    PreencherFicha(b, fCedente, g, QString());
    const QString venc = t.Boleto.Vencimento.toString(u"dd/MM/yyyy"_s);
    DefinirBoleto(b, u"ReciboSacado"_s, t.SacadoNome);
    DefinirBoleto(b, u"ReciboVencimento"_s, venc);
    DefinirBoleto(b, u"ReciboValor"_s, MoedaBoleto(t.Valor));
    DefinirBoleto(b, u"ReciboNosso"_s, g.NossoNumeroImpresso);
    DefinirBoleto(b, u"ReciboNumDoc"_s, t.NumeroDocumento);
    DefinirBoleto(b, u"CanhotoVencimento"_s, venc);
    DefinirBoleto(b, u"CanhotoNosso"_s, g.NossoNumeroImpresso);
    DefinirBoleto(b, u"CanhotoParcela"_s, QString::number(t.Parcela) + u" / "_s + QString::number(t.TotalParcelas));
    DefinirBoleto(b, u"CanhotoValor"_s, MoedaBoleto(t.Valor));
    DefinirBoleto(b, u"CanhotoSacado"_s, t.SacadoNome);
    DefinirBoleto(b, u"FaturaCedente"_s, fCedente.Remessa.Nome);
    DefinirBoleto(b, u"FaturaVencimento"_s, venc);
    DefinirBoleto(b, u"FaturaValor"_s, MoedaBoleto(t.Valor));
    if (TRelElemento *e = b.Elemento(u"qrmDetalhe"_s))
      e->texto = g.Detalhamento.join(u'\n');
    return true;
  };
}
