/*
 * Produces a promissory note in three forms from the same note, issuer and creditor: text lines
 * for a matrix printer, a job for the mini printer, and a drawn band for a paper report. The two
 * text forms share CorpoNota, which composes the wording and differs only in whether accents are
 * removed. MontarPapel places its own wording in separate elements, so a change to the legal text
 * has to be made in both places. Nothing is kept between calls.
 */
#include "reports/NotaPromissoria.h"

#include "core/Datas.h"
#include "core/Numeros.h"
#include "core/Texto.h"
#include "foundation/ConfigIni.h"
#include "printing/MiniImpressoraFactory.h"
#include "reports/Documentos.h"
#include "reports/TextoMatricial.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kLarguraNota = kColunasMatricial;

// Of the parts of the date only the month name can carry an accent, so it alone goes through
// RemoverAcentos.
QString DataNotaPorExtenso(const QDate &d, bool semAcentos)
{
  const QString mes = NomeMes(d.month());
  return QString::number(d.day()) + u" de "_s + (semAcentos ? RemoverAcentos(mes) : mes) + u" de "_s + QString::number(d.year());
}

QString QuantiaNota(Currency valor) { return FormatarValor(valor, ffNumber, 2); }

// Lines 7 to 17 of the matrix layout; semAcentos for the dot-matrix printer.
QStringList CorpoNota(const TNotaPromissoria::TNota &n, const TNotaPromissoria::TPessoa &emitente,
                  const TNotaPromissoria::TPessoa &credor, bool semAcentos)
{
  auto texto = [semAcentos](const QString &t) { return semAcentos ? RemoverAcentos(t) : t; };
  const QString numero = u"N: "_s + PreencherEsquerda(QString::number(n.Numero), u"0"_s, 7);
  QStringList l;
  // Note 123 gives "N: 0000123", 10 columns wide; the due date is then padded to the remaining
  // kLarguraNota - 10, so the line ends at the right edge.
  l << numero + PreencherEsquerda(u"VENCIMENTO "_s + DataNotaPorExtenso(n.Vencimento, semAcentos), u" "_s, kLarguraNota - int(numero.size()));
  l << PreencherEsquerda(u"VALOR "_s + QuantiaNota(n.Valor), u" "_s, kLarguraNota) << QString();
  // The due day and year are spelt out with the first argument false, and the amount with true.
  // The sentence is joined whole before CortarTexto fits it to the layout, since names and
  // spelt-out amounts vary in length.
  l << CortarTexto(texto(u"A(os) "_s + ValorPorExtenso(false, Currency::FromInt(n.Vencimento.day())) + u" de "_s
                         + NomeMes(n.Vencimento.month()) + u" de "_s
                         + ValorPorExtenso(false, Currency::FromInt(n.Vencimento.year()))
                         + u" pagar por esta única via de NOTA PROMISSÓRIA a "_s + credor.Nome + u", CPF/CNPJ: "_s
                         + credor.CpfCnpj + u" OU A SUA ORDEM A QUANTIA DE "_s + ValorPorExtenso(true, n.Valor)
                         + u" EM MOEDA CORRENTE DESTE PAIS. "_s));
  l << QString();
  l << CortarTexto(u"PAGAVEL EM: "_s + credor.Cidade + u" - "_s + credor.Estado);
  l << CortarTexto(texto(u"EMITENTE:   "_s + emitente.Nome));
  l << u"CPF/CNPJ:   "_s + emitente.CpfCnpj;
  l << CortarTexto(texto(u"ENDERECO:   "_s + emitente.Endereco()));
  l << QString() << QString() << QString();
  // The signature rule closes the body without its caption, because each text form places that
  // itself: LinhasMatricial with leading spaces, ImprimirMini with a right-aligned font.
  l << PreencherEsquerda(texto(DataNotaPorExtenso(n.Emissao, semAcentos) + u" ________________________"_s), u" "_s, kLarguraNota);
  return l;
}

} // namespace

QString TNotaPromissoria::TPessoa::Endereco() const
{
  // The separators are fixed, so an empty part leaves its comma in place: no number gives "Rua A,
  // , Centro, Cidade-UF".
  return Logradouro + u", "_s + Numero + u", "_s + Bairro + u", "_s + Cidade + u'-' + Estado;
}

QStringList TNotaPromissoria::LinhasMatricial(const TNota &nota, const TPessoa &emitente, const TPessoa &credor)
{
  QStringList l;
  // The stars span the full width of the note and frame the title, which is spaced out by hand
  // because these are plain text lines with no font.
  l << QString() << QString(kLarguraNota, u'*') << u"        N O T A    P R O M I S S O R I A        "_s << QString(kLarguraNota, u'*') << QString();
  l << CorpoNota(nota, emitente, credor, true);
  l << u"                         assinatura do emitente"_s;
  // The empty lines leave room between the signature caption and whatever is printed next.
  l << QString() << QString() << QString() << QString();
  return l;
}

QStringList TNotaPromissoria::CorpoMini(const TNota &nota, const TPessoa &emitente, const TPessoa &credor)
{
  // Accents are kept here, unlike in LinhasMatricial.
  return CorpoNota(nota, emitente, credor, false);
}

void TNotaPromissoria::ImprimirMini(const TNota &nota, const TPessoa &emitente, const TPessoa &credor)
{
  // With no mini printer configured, or none given by the factory, the method returns without a
  // message, and the caller gets no sign that nothing was printed.
  if (TConfigIni::GetInstance()->MiniImpressora()->Fabricante() == impNenhuma)
    return;
  std::unique_ptr<AMiniImpressora> mini = TMiniImpressoraFactory::GetAMiniImpressora();
  if (!mini)
    return;
  // Both fonts are passed by address, so they are declared outside the calls and live until after
  // Imprimir.
  TFonteMiniImpressora titulo;
  titulo.Alinhamento = TAlinhamento::Centralizado;
  titulo.Densidade = TDensidade::Expandido;
  titulo.Negrito = true;
  TFonteMiniImpressora direita;
  direita.Alinhamento = TAlinhamento::ADireita;
  mini->AddImagem();
  mini->AddTexto(QString(kLarguraNota, u'*'));
  mini->AddTexto(u"NOTA PROMISSORIA"_s, &titulo);
  mini->AddTexto(QString(kLarguraNota, u'*'));
  mini->AddTexto(LinhaMini(QString()));
  for (const QString &linha : CorpoMini(nota, emitente, credor))
    mini->AddTexto(LinhaMini(linha));
  mini->AddTexto(u"assinatura do emitente"_s, &direita);
  mini->AddTexto(LinhaMini(QString()));
  // Must stay last: the image and text lines above are added to the job before it is printed.
  mini->Imprimir(true);
}

void TNotaPromissoria::MontarPapel(TRelatorio &rel, const TNota &n, const TPessoa &emitente, const TPessoa &credor,
                                   TRelatorio::Papel papel)
{
  rel.SetTitulo(u"Nota Promissoria"_s);
  rel.SetTamanho(papel);
  // A4 is printed upright and every other paper size on its side; the 190 mm drawing width is the
  // same for both.
  rel.SetOrientacao(papel == TRelatorio::Papel::A4 ? QPageLayout::Portrait : QPageLayout::Landscape);
  const double w = 190;
  TRelBanda &t = rel.AdicionarBanda(TRelTipoBanda::Titulo, u"TitleBand1"_s, 112);
  // The frame is 110 mm high inside a band of 112, and the elements below are placed relative to
  // the same corner.
  t.Adicionar(Elemento(TRelTipoElemento::Quadro, u"QRShape1"_s, QRectF(0, 0, w, 110))).borda = true;
  TextoBanda(t, u"QRLabel1"_s, QRectF(2, 2, 90, 8), u"NOTA PROMISSÓRIA"_s, true).fonte.setPointSize(14);
  TextoBanda(t, u"QRLabel2"_s, QRectF(2, 12, 8, 6), u"N:"_s, true);
  // Padded to 10 digits here against 7 in the text forms: note 123 shows as 0000000123.
  TextoBanda(t, u"qrlNumero"_s, QRectF(10, 12, 40, 6), PreencherEsquerda(QString::number(n.Numero), u"0"_s, 10));
  TextoBanda(t, u"QRLabel3"_s, QRectF(60, 12, 28, 6), u"VENCIMENTO:"_s, true);
  TextoBanda(t, u"qrlVencimento"_s, QRectF(88, 12, 55, 6), DataNotaPorExtenso(n.Vencimento, false));
  TextoBanda(t, u"QRLabel4"_s, QRectF(145, 12, 10, 6), u"R$:"_s, true);
  TextoBanda(t, u"qrlValor"_s, QRectF(155, 12, 33, 6), QuantiaNota(n.Valor)).alinhamento = Qt::AlignRight | Qt::AlignVCenter;
  // The sentence is split over three elements so that the amount can stand in bold: this memo ends
  // at the colon, qrmValor holds the amount and QRLabel5 the closing words.
  MemoBanda(t, u"qrmTexto"_s, QRectF(2, 21, w - 4, 14),
            u"A(os) "_s + ValorPorExtenso(false, Currency::FromInt(n.Vencimento.day())) + u" dia(s) de "_s
                         + NomeMes(n.Vencimento.month()) + u" de "_s
                         + ValorPorExtenso(false, Currency::FromInt(n.Vencimento.year()))
                         + u" pagar por esta única via de NOTA PROMISSÓRIA a "_s + credor.Nome + u", CPF/CNPJ: "_s
                         + credor.CpfCnpj + u" OU A SUA ORDEM A QUANTIA DE: "_s);
  MemoBanda(t, u"qrmValor"_s, QRectF(2, 36, w - 4, 10), ValorPorExtenso(true, n.Valor)).fonte.setBold(true);
  TextoBanda(t, u"QRLabel5"_s, QRectF(2, 47, 100, 5), u"EM MOEDA CORRENTE DESTE PAÍS"_s);
  const QStringList rotulos{u"PAGÁVEL EM:"_s, u"EMITENTE:"_s, u"CPF/CNPJ:"_s, u"ENDEREÇO:"_s};
  const QStringList valores{credor.Cidade + u" - "_s + credor.Estado, emitente.Nome, emitente.CpfCnpj, emitente.Endereco()};
  // Labels and values are paired by index, so both lists need the same length and order. Rows
  // start at 55, 62, 69 and 76 mm; the last ends at 82, clear of the issue date at 92.
  for (int i = 0; i < rotulos.size(); ++i) {
    TextoBanda(t, u"QRLabelP"_s + QString::number(i), QRectF(2, 55 + 7 * i, 28, 6), rotulos.at(i), true);
    TextoBanda(t, u"qrlP"_s + QString::number(i), QRectF(30, 55 + 7 * i, w - 32, 6), valores.at(i));
  }
  TextoBanda(t, u"qrlEmissao"_s, QRectF(2, 92, 80, 6), DataNotaPorExtenso(n.Emissao, false));
  // The signature line and its caption share the same left edge and width, so the centred caption
  // sits under the middle of the line.
  t.Adicionar(Elemento(TRelTipoElemento::Linha, u"QRShape2"_s, QRectF(100, 98, 85, 1)));
  TRelElemento &ass = TextoBanda(t, u"QRLabel6"_s, QRectF(100, 99, 85, 5), u"assinatura do emitente"_s);
  ass.alinhamento = Qt::AlignHCenter | Qt::AlignVCenter;
}
