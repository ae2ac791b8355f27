/*
 * Builds one receipt for several settled accounts, as lines for the receipt printer or as an A4
 * page, and prints the former. Both forms take the amount from Total and the words about the
 * credit from CreditoRestante, so they state the same figures. ImprimirMini gets its text from
 * LinhasMini and reports the outcome in a TReturnBoolean, whose Value is set to true only after
 * the last copy.
 */
#include "reports/ReciboCreditoDebito.h"

#include "core/Datas.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/Numeros.h"
#include "core/Texto.h"
#include "foundation/ConfigIni.h"
#include "printing/MiniImpressoraFactory.h"
#include "reports/Documentos.h"
#include "reports/TextoMatricial.h"

using namespace Qt::StringLiterals;

namespace {

QString NumeroRecibo(Currency v) { return FormatarValor(v, ffNumber, 2); }

// Ends the sentence that the caller has begun: a credit above zero adds a clause with the amount
// in figures and in words, while zero or a negative credit gives just the full stop.
QString CreditoRestante(const TDadosReciboCredDeb &d)
{
  return d.fCredito > Currency()
             ? u", COM CRÉDITO TOTAL RESTANTE DE "_s + NumeroRecibo(d.fCredito) + u'(' + ValorPorExtenso(true, d.fCredito) + u')'
             : u"."_s;
}

} // namespace

// Restores the defaults of a new record, so copies go back to 1, not 0. The list owns its
// settlements, so clearing it destroys them and a pointer kept elsewhere is no longer valid.
void TDadosReciboCredDeb::Limpar()
{
  fDtRecibo = QDate();
  fNomeCliente.clear();
  fCpfCnpjCliente.clear();
  fFormaPgto.clear();
  fQtdeCopias = 1;
  fListaContas.clear();
  fCredito = Currency();
}

// Sums what was paid, not the face value of the accounts. A credit of 20 with payments of 50 and
// 30 gives 100; a credit of -20 is ignored, not subtracted, and gives 80. The list must hold no
// null entry, as each one is dereferenced.
Currency TDadosReciboCredDeb::Total() const
{
  Currency t = fCredito > Currency() ? fCredito : Currency();
  for (const auto &c : fListaContas)
    t = t + c->ValorPago();
  return t;
}

QStringList TReciboCreditoDebito::LinhasMini(const TDadosReciboCredDeb &d, const TEmpresa &e, const QString &operador)
{
  const int w = kColunasMatricial;
  const Currency total = d.Total();
  const QString cnpj = u"CNPJ: "_s + RemoverCaracteresEspeciais(e.CNPJ, true);
  QStringList l;
  l << RemoverCaracteresEspeciais(RemoverAcentos(e.RazaoSocial));
  l << cnpj + PreencherEsquerda(u"FONE: "_s + e.Tel, u" "_s, w - int(cnpj.size()));
  l << u" "_s << QString(w, u'*') << u"                   R E C I B O                  "_s << QString(w, u'*');
  l << PreencherEsquerda(u"DATA: "_s + DataDocumento(d.fDtRecibo), u" "_s, w) << QString();
  // One running sentence cut every 48 characters, so a word may be split between two lines.
  l << CortarTexto(u"RECEBI(EMOS) DE "_s + d.fNomeCliente + u" PORTADOR(A) DO CPF/CNPJ "_s + d.fCpfCnpjCliente + u" EM "_s
                   + d.fFormaPgto + u" A IMPORTANCIA DE "_s + NumeroRecibo(total) + u'(' + ValorPorExtenso(true, total)
                   + u") REFERENTE AS CONTAS ABAIXO DESCRIMINADAS"_s + CreditoRestante(d));
  l << QString() << u"    CONTA  HISTORICO                            "_s << u"DT. VENCIM        VALOR    DT. PGTO   VALOR PAGO"_s
    << QString(w, u'=');
  for (const auto &c : d.fListaContas) {
    // Nine columns and a blank leave 38 for the history; measuring the built text keeps the line
    // at 48 if the number takes more.
    const QString numero = PreencherEsquerda(QString::number(c->Numero()), u" "_s, 9) + u' ';
    l << numero + Esquerda(c->Historico(), w - int(numero.size()));
    // 10 + 1 + 12 + 2 + 10 + 1 + 12 = 48, provided both dates are present and no amount needs more
    // than 12 characters.
    l << DataDocumento(c->DtVenci()) + u' ' + PreencherEsquerda(NumeroRecibo(c->Valor()), u" "_s, 12) + u"  "_s + DataDocumento(c->DtPgto()) + u' '
             + PreencherEsquerda(NumeroRecibo(c->ValorPago()), u" "_s, 12);
  }
  l << QString(w, u'-') << QString();
  if (d.fCredito > Currency())
    l << u"CRÉDITO RESTANTE:  "_s + NumeroRecibo(d.fCredito);
  l << QString() << QString();
  l << u"EMITENTE: "_s + Esquerda(e.RazaoSocial, 38) << u"CPF/CNPJ: "_s + e.CNPJ;
  l << CortarTexto(u"ENDERECO: "_s + e.GetEndereco());
  l << QString() << QString() << QString() << u"    ----------------------------------------    "_s;
  l << CentralizarTexto(Esquerda(operador, 40), u" "_s, w, false);
  l << QString() << QString();
  return l;
}

TReturnBoolean TReciboCreditoDebito::ImprimirMini(const TDadosReciboCredDeb &d, const TEmpresa &e, const QString &operador)
{
  TReturnBoolean r;
  try {
    // Declared inside the try, so the driver object is destroyed before the handler below runs.
    std::unique_ptr<AMiniImpressora> mini;
    if (TConfigIni::GetInstance()->MiniImpressora()->Fabricante() != impNenhuma)
      mini = TMiniImpressoraFactory::GetAMiniImpressora();
    // Covers both the maker set to none and a factory that returns nothing. It is not reported as
    // an error: the caller gets HasError false, and Value is not set here.
    if (!mini) {
      Mensagem(u"Entre em contato com o suporte técnico para configurar a mini impressora."_s, u"Recibo de Conta"_s,
               MB_ICONINFORMATION);
      r.HasError = false;
      return r;
    }
    mini->AddImagem();
    for (const QString &linha : LinhasMini(d, e, operador))
      mini->AddTexto(LinhaMini(linha));
    // A count of zero or less still prints one copy. The lines are added once and Imprimir runs
    // per copy, with true only for the last: three copies pass false, false, true.
    const int copias = std::max(d.fQtdeCopias, 1);
    for (int i = 0; i < copias; ++i)
      mini->Imprimir(i == copias - 1);
    r.HasError = false;
    r.Value = true;
  } catch (const std::exception &ex) {
    r.HasError = true;
    r.Mensage = ExceptionMessage(ex);
  }
  return r;
}

void TReciboCreditoDebito::MontarA4(TRelatorio &rel, const TDadosReciboCredDeb &d, const TEmpresa &e)
{
  rel.SetTitulo(u"Recibo de Conta"_s);
  rel.SetTamanho(TRelatorio::Papel::A4);
  rel.SetOrientacao(QPageLayout::Portrait);
  const double w = 190;
  const Currency total = d.Total();

  TRelBanda &det = rel.AdicionarBanda(TRelTipoBanda::Detalhe, u"DetailBand1"_s, 40);
  TextoBanda(det, u"QRLabel1"_s, QRectF(0, 2, 60, 8), u"RECIBO"_s, true).fonte.setPointSize(16);
  TextoBanda(det, u"QRLabel2"_s, QRectF(120, 2, 20, 6), u"VALOR:"_s, true);
  TextoBanda(det, u"qrlValor"_s, QRectF(140, 2, 50, 6), NumeroRecibo(total), true, Qt::AlignRight | Qt::AlignVCenter).fundo =
      QColor(217, 217, 217);
  TextoBanda(det, u"QRLabel3"_s, QRectF(120, 10, 20, 6), u"DATA:"_s, true);
  TextoBanda(det, u"qrlData"_s, QRectF(140, 10, 50, 6), DataDocumento(d.fDtRecibo), false, Qt::AlignRight | Qt::AlignVCenter);
  TextoBanda(det, u"QRLabel4"_s, QRectF(0, 20, 40, 5), u"Recebi(emos) de:"_s, true);
  TextoBanda(det, u"qrlCliente"_s, QRectF(40, 20, w - 40, 5),
        d.fNomeCliente + u" PORTADOR(A) DO CPF/CNPJ "_s + d.fCpfCnpjCliente);
  TextoBanda(det, u"QRLabel5"_s, QRectF(0, 26, 40, 5), u"A importância de:"_s, true);
  MemoBanda(det, u"qrmImportancia"_s, QRectF(40, 26, w - 40, 5),
            NumeroRecibo(total) + u'(' + ValorPorExtenso(true, total) + u")  EM "_s + d.fFormaPgto);
  TextoBanda(det, u"QRLabel6"_s, QRectF(0, 33, 40, 5), u"Referente a:"_s, true);
  MemoBanda(det, u"qrmReferente"_s, QRectF(40, 33, w - 40, 5), u"CONTAS ABAIXO DESCRIMINADAS"_s + CreditoRestante(d));

  QStringList linhas;
  // Every field has a fixed width, with the history cut and padded to 30, because the columns line
  // up only through these blanks and the monospaced font set on the memo.
  for (const auto &c : d.fListaContas)
    linhas << PreencherEsquerda(QString::number(c->Numero()), u" "_s, 9) + u' '
                  + PreencherDireita(Esquerda(c->Historico(), 30), u" "_s, 30) + u' ' + DataDocumento(c->DtVenci()) + u' '
                  + PreencherEsquerda(NumeroRecibo(c->Valor()), u" "_s, 12) + u' ' + DataDocumento(c->DtPgto()) + u' '
                  + PreencherEsquerda(NumeroRecibo(c->ValorPago()), u" "_s, 12);
  TRelBanda &contas = det.AdicionarFilho(u"ChildBand1"_s, 14);
  TextoBanda(contas, u"QRLabel7"_s, QRectF(0, 1, 40, 5), u"CONTAS"_s, true);
  const QStringList titulos{u"Conta"_s, u"Histórico"_s, u"Dt. Venc"_s, u"Valor"_s, u"Dt. Pago"_s, u"Val. Pago"_s};
  // Needs one position per title, since the loop runs over the titles and indexes this array
  // without a check.
  const double colunas[] = {0, 22, 86, 108, 134, 156};
  for (int i = 0; i < titulos.size(); ++i)
    TextoBanda(contas, u"QRLabelCol"_s + QString::number(i), QRectF(colunas[i], 7, 30, 5), titulos.at(i), true);
  MemoBanda(contas, u"qrmContas"_s, QRectF(0, 12, w, 1), linhas.join(u'\n')).fonte = QFont(u"Courier New"_s, 8);

  TRelBanda &emitente =
      BandaEmitente(contas, u"ChildBand2"_s, e.RazaoSocial, {e.CNPJ, e.Cidade + u'-' + e.UF, e.Bairro, e.Logradouro, e.Numero, e.CEP});
  BandaAssinatura(emitente, u"ChildBand3"_s, e, u"QRLabel9"_s, u"Assinatura"_s);
}
