#include "platform/fiscaldev/ExtratoCFe.h"

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <algorithm>

namespace cfe {

QString ChaveFormatadaCFe(const QString &id);

namespace {

constexpr int kColunasExtrato = 48;

QString LinhaDuplaExtrato(const QString &esquerda, const QString &direita)
{
  const int espaco = std::max(1, kColunasExtrato - int(esquerda.size()) - int(direita.size()));
  return QString(esquerda + QString(espaco, u' ') + direita).left(kColunasExtrato);
}

QString CentroExtrato(const QString &t)
{
  const int sobra = std::max(0, kColunasExtrato - int(t.size()));
  return QString(sobra / 2, u' ') + t.left(kColunasExtrato);
}

// The key's eleven groups of four do not fit 48 columns: six on one line, five on the next.
QStringList LinhasChaveExtrato(const QString &id)
{
  const QString k = ChaveFormatadaCFe(id);
  return {CentroExtrato(k.left(29)), CentroExtrato(k.mid(30))};
}

QString ValorExtrato(Currency v) { return v.ToFixed(2).replace(u'.', u','); }

// The SAT's serial and a moment, centred, as the extract's foot lines carry them.
QString SatExtrato(qint64 nserieSAT)
{
  return CentroExtrato(QStringLiteral("SAT No. %1").arg(nserieSAT, 9, 10, QLatin1Char('0')));
}
QString MomentoExtrato(const QDate &d, const QTime &h)
{
  return CentroExtrato(d.toString(QStringLiteral("dd/MM/yyyy")) + u' ' + h.toString(QStringLiteral("HH:mm:ss")));
}

} // namespace

QStringList QuebrarTexto(const QString &texto, int largura)
{
  QStringList linhas;
  QString atual;
  for (QString palavra : texto.split(u' ', Qt::SkipEmptyParts)) {
    if (!atual.isEmpty() && atual.size() + 1 + palavra.size() <= largura) {
      atual += u' ' + palavra;
      continue;
    }
    if (!atual.isEmpty())
      linhas << atual;
    while (palavra.size() > largura) {
      const QStringView cabe = QStringView(palavra).left(largura);
      qsizetype corte = std::max(cabe.lastIndexOf(u'/'), cabe.lastIndexOf(u'.')) + 1;
      if (corte <= 0)
        corte = largura;
      linhas << palavra.left(corte);
      palavra.remove(0, corte);
    }
    atual = palavra;
  }
  if (!atual.isEmpty())
    linhas << atual;
  return linhas;
}

QString NomeMeioPagamento(const QString &codigo)
{
  static const QHash<QString, QString> nomes = {
      {"01", "Dinheiro"},          {"02", "Cheque"},           {"03", "Cartão de Crédito"}, {"04", "Cartão de Débito"},
      {"05", "Crédito Loja"},      {"10", "Vale Alimentação"}, {"11", "Vale Refeição"},     {"12", "Vale Presente"},
      {"13", "Vale Combustível"},  {"14", "Duplicata Mercantil"}, {"15", "Boleto Bancário"}, {"16", "Depósito Bancário"},
      {"17", "Pagamento Instantâneo (PIX)"}, {"18", "Transferência bancária"}, {"19", "Programa de fidelidade"},
      {"90", "Sem pagamento"},     {"99", "Outros"}};
  return nomes.value(codigo, QStringLiteral("Outros"));
}

QString ChaveFormatadaCFe(const QString &id)
{
  const QString d = DigitosChaveCFe(id);
  QStringList partes;
  for (int i = 0; i < d.size(); i += 4)
    partes << d.mid(i, 4);
  return partes.join(u' ');
}

QString TextoQRCodeCFe(const TCFe &c)
{
  return DigitosChaveCFe(c.Id) + u'|' + c.dEmi.toString(QStringLiteral("yyyyMMdd")) +
         c.hEmi.toString(QStringLiteral("HHmmss")) + u'|' + c.vCFe.ToFixed(2) + u'|' + c.destCNPJCPF + u'|';
}

QStringList LinhasExtratoCFe(const TCFe &c, const QStringList &cabecalho, bool umaLinha)
{
  QStringList l;
  for (const QString &t : cabecalho)
    l << CentroExtrato(t);
  const QString traco(kColunasExtrato, u'-');
  l << traco << CentroExtrato(QStringLiteral("Extrato No. %1").arg(c.nCFe, 6, 10, QLatin1Char('0')))
    << CentroExtrato(QStringLiteral("CUPOM FISCAL ELETRONICO - SAT")) << traco;
  if (!c.destCNPJCPF.isEmpty())
    l << QStringLiteral("CPF/CNPJ do Consumidor: ") + c.destCNPJCPF;
  l << QStringLiteral("# COD DESC QTD UN VL UN R$ (VLTR R$)* VL ITEM R$") << traco;
  Currency soma;
  for (const TDetCFe &d : c.det) {
    // The item's amount by its rule: truncated for fuel, rounded otherwise.
    Currency total = d.qCom * d.vUnCom;
    total = d.indRegra == QLatin1String("T") ? Currency::FromRaw(total.Raw() / 100 * 100)
                                             : Currency::Parse(total.ToFixed(2));
    soma += total;
    const QString desc = QStringLiteral("%1 %2 %3").arg(d.nItem, 3, 10, QLatin1Char('0')).arg(d.cProd, d.xProd);
    const QString conta = d.qCom.ToFixed(3).replace(u'.', u',') + u' ' + d.uCom + QStringLiteral(" X ") +
                          d.vUnCom.ToFixed(3).replace(u'.', u',') + QStringLiteral(" (") + ValorExtrato(d.vItem12741) + u')';
    if (umaLinha) {
      l << LinhaDuplaExtrato(desc.left(kColunasExtrato - 12) + u' ' + conta, ValorExtrato(total));
    } else {
      l << desc.left(kColunasExtrato);
      l << LinhaDuplaExtrato(QStringLiteral("    ") + conta, ValorExtrato(total));
    }
    if (!d.vDesc.IsZero())
      l << LinhaDuplaExtrato(QStringLiteral("    desconto sobre item"), u'-' + ValorExtrato(d.vDesc));
    if (!d.vOutro.IsZero())
      l << LinhaDuplaExtrato(QStringLiteral("    acréscimo sobre item"), u'+' + ValorExtrato(d.vOutro));
  }
  l << traco;
  if (!c.vDescSubtot.IsZero())
    l << LinhaDuplaExtrato(QStringLiteral("Desconto sobre subtotal"), u'-' + ValorExtrato(c.vDescSubtot));
  if (!c.vAcresSubtot.IsZero())
    l << LinhaDuplaExtrato(QStringLiteral("Acréscimo sobre subtotal"), u'+' + ValorExtrato(c.vAcresSubtot));
  l << LinhaDuplaExtrato(QStringLiteral("TOTAL R$"), ValorExtrato(c.vCFe.IsZero() ? soma : c.vCFe));
  for (const TMPCFe &mp : c.pgto)
    l << LinhaDuplaExtrato(NomeMeioPagamento(mp.cMP), ValorExtrato(mp.vMP));
  l << LinhaDuplaExtrato(QStringLiteral("Tributos aproximados (Lei 12.741/2012) R$"), ValorExtrato(c.vCFeLei12741));
  if (!c.infCpl.isEmpty())
    l << traco << QuebrarTexto(c.infCpl, kColunasExtrato);
  l << traco << SatExtrato(c.nserieSAT) << MomentoExtrato(c.dEmi, c.hEmi);
  l << LinhasChaveExtrato(c.Id);
  return l;
}

TExtratoCancelamento ExtratoCancelamento(const TCFe &canc, const QStringList &cabecalho)
{
  // The cancelled CF-e as the cancellation describes it: its key (which holds its number), its
  // moment, total and buyer.
  TCFe cancelado;
  cancelado.Id = canc.chCanc;
  cancelado.dEmi = canc.dEmiCancelado;
  cancelado.hEmi = canc.hEmiCancelado;
  cancelado.vCFe = canc.vCFe;
  cancelado.destCNPJCPF = canc.destCNPJCPF;
  const QString chave = DigitosChaveCFe(canc.chCanc);
  const QString numero = chave.size() == 44 ? chave.mid(31, 6) : QString::number(canc.nCFe).rightJustified(6, u'0');
  const QString sat = SatExtrato(canc.nserieSAT);
  const QString traco(kColunasExtrato, u'-');

  TExtratoCancelamento e;
  QStringList &l = e.cancelado;
  for (const QString &t : cabecalho)
    l << CentroExtrato(t);
  l << traco << CentroExtrato(QStringLiteral("Extrato No. ") + numero)
    << CentroExtrato(QStringLiteral("CUPOM FISCAL ELETRONICO - SAT")) << CentroExtrato(QStringLiteral("CANCELAMENTO"))
    << traco << QStringLiteral("DADOS DO CUPOM FISCAL ELETRONICO CANCELADO");
  if (!canc.destCNPJCPF.isEmpty())
    l << QStringLiteral("CPF/CNPJ do Consumidor: ") + canc.destCNPJCPF;
  l << LinhaDuplaExtrato(QStringLiteral("TOTAL R$"), ValorExtrato(canc.vCFe)) << sat
    << MomentoExtrato(canc.dEmiCancelado, canc.hEmiCancelado) << LinhasChaveExtrato(canc.chCanc);
  e.qrCancelado = TextoQRCodeCFe(cancelado);

  e.cancelamento << traco << QStringLiteral("DADOS DO CUPOM FISCAL ELETRONICO DE CANCELAMENTO") << sat
                 << MomentoExtrato(canc.dEmi, canc.hEmi) << LinhasChaveExtrato(canc.Id);
  e.qrCancelamento = TextoQRCodeCFe(canc);
  return e;
}

QStringList LinhasExtratoCancelamento(const TCFe &canc, const QStringList &cabecalho)
{
  const TExtratoCancelamento e = ExtratoCancelamento(canc, cabecalho);
  return e.cancelado + e.cancelamento;
}

QImage ImagemExtratoCFe(const QStringList &linhas, int largura, const QImage &logo)
{
  QFont fonte(QStringLiteral("Monospace"));
  fonte.setStyleHint(QFont::TypeWriter);
  fonte.setPixelSize(std::max(6, largura * 16 / 10 / kColunasExtrato));
  const QFontMetrics fm(fonte);
  const int topo = logo.isNull() ? 0 : logo.height() + 8;
  QImage img(largura, topo + fm.lineSpacing() * (int(linhas.size()) + 2), QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  if (!logo.isNull())
    p.drawImage((largura - logo.width()) / 2, 4, logo);
  p.setFont(fonte);
  p.setPen(Qt::black);
  int y = topo + fm.ascent() + fm.lineSpacing() / 2;
  for (const QString &t : linhas) {
    p.drawText(4, y, t);
    y += fm.lineSpacing();
  }
  p.end();
  return img;
}

} // namespace cfe
