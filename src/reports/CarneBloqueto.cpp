#include "reports/CarneBloqueto.h"

#include "core/Datas.h"
#include "core/Numeros.h"
#include "core/Texto.h"
#include "reports/Documentos.h"

using namespace Qt::StringLiterals;

namespace {

QString ValorCarne(Currency v) { return FormatarValor(v, ffNumber, 2); }
QString SePositivo(Currency v) { return v > Currency() ? ValorCarne(v) : QString(); }

// Field names of the two stubs: "1" the payer's, "2" the company's.
struct TCaixaCarne
{
  QString nome;
  QString titulo;
};

const TCaixaCarne kCaixasCarne[] = {{u"Codigo"_s, u"Código"_s},     {u"Venda"_s, u"Venda"_s},   {u"Parcela"_s, u"Parcela"_s},
                          {u"Vencimento"_s, u"Vencimento"_s}, {u"Sacado"_s, u"Sacado"_s}};
const TCaixaCarne kValoresCarne[] = {{u"Valor"_s, u"Valor"_s},
                           {u"Descontos"_s, u"(-) Descontos"_s},
                           {u"Acrescimos"_s, u"(+) Acréscimos"_s},
                           {u"Recebido"_s, u"(=) V. Recebido"_s},
                           {u"DataPgto"_s, u"Data Pgto."_s}};

void CaixaCarne(TRelBanda &b, const QString &nome, const QString &titulo, const QRectF &area)
{
  b.Adicionar(Elemento(TRelTipoElemento::Quadro, u"qrs"_s + nome, area)).borda = true;
  TRelElemento &t = b.Rotulo(u"qrlTit"_s + nome, QRectF(area.x() + 1, area.y() + 0.3, area.width() - 2, 3), titulo);
  t.fonte.setPointSize(6);
  TRelElemento &v = b.Rotulo(u"qrl"_s + nome, QRectF(area.x() + 1, area.y() + 3.3, area.width() - 2, area.height() - 3.6), QString());
  v.fonte.setBold(true);
}

void Autenticacao(TRelBanda &b, const QString &nome, double x)
{
  TRelElemento e = Elemento(TRelTipoElemento::Vertical, nome, QRectF(x, 1, 4, 56), u"AUTENTICAÇÃO"_s);
  e.fonte.setPointSize(6);
  e.alinhamento = Qt::AlignHCenter | Qt::AlignTop;
  b.Adicionar(e);
}

void DefinirCarne(TRelBanda &b, const QString &nome, const QString &texto)
{
  for (const QString &lado : {u"1"_s, u"2"_s})
    if (TRelElemento *e = b.Elemento(u"qrl"_s + nome + lado))
      e->texto = texto;
}

} // namespace

QString TCarneBloqueto::SQLBase()
{
  return u"SELECT c.idConta, c.parcela, c.qtdeParcelas, c.dtVencimento, "
         "CONCAT(p.idPessoa, '-', p.razaoSocial) AS razaoSocial, c.valor, c.valDesconto, "
         "(c.valMulta + c.valJuros) AS valAcrecimo, c.valBaixa, c.dtBaixa FROM contas c "
         "LEFT JOIN pessoas p ON p.idPessoa = c.idPessoa "
         "LEFT JOIN movimentacao m ON m.idMovimentacao = c.idOrigem"_s;
}

void TCarneBloqueto::Selecionar(TDataSet &q, const QString &sqlBase, financeiro::TTipoOrigem tipoOrigem, const QString &idOrigem)
{
  QString onde;
  if (tipoOrigem != financeiro::TTipoOrigem::toSem) {
    onde = u" WHERE c.tpOrigem = 'MOV' AND c.tipo = 'C' AND c.status <> 'C' AND m.idVenda = :idVenda"_s;
    q.SetParam(u"idVenda"_s, idOrigem.trimmed());
  } else {
    QStringList marcas;
    for (const QString &parte : idOrigem.split(u',', Qt::SkipEmptyParts)) {
      bool ok = false;
      const qint64 id = parte.trimmed().toLongLong(&ok);
      if (!ok)
        continue;
      const QString nome = u"id"_s + QString::number(marcas.size());
      marcas << u':' + nome;
      q.SetParam(nome, id);
    }
    onde = marcas.isEmpty() ? u" WHERE 1 = 0"_s : u" WHERE c.idConta IN ("_s + marcas.join(u", "_s) + u')';
  }
  q.SetSQL(sqlBase + onde + u" ORDER BY c.qtdeParcelas, c.parcela"_s);
}

void TCarneBloqueto::Montar(TRelatorio &rel, TDataSet &q, financeiro::TTipoOrigem tipoOrigem, const QString &idOrigem,
                            const QString &cedente, const QString &obs)
{
  rel.SetTitulo(u"Carnê"_s);
  rel.SetTamanho(TRelatorio::Papel::A4);
  rel.SetOrientacao(QPageLayout::Portrait);
  TRelBanda &b = rel.AdicionarBanda(TRelTipoBanda::Detalhe, u"DetailBand1"_s, 64);
  b.Dados = &q;

  // The payer's stub: the boxes one under the other, the authentication strip on its right.
  double y = 1;
  for (const TCaixaCarne &c : kCaixasCarne) {
    CaixaCarne(b, c.nome + u'1', c.titulo, QRectF(0, y, 40, 11.2));
    y += 11.2;
  }
  y = 1;
  for (const TCaixaCarne &c : kValoresCarne) {
    CaixaCarne(b, c.nome + u'1', c.titulo, QRectF(40, y, 22, 11.2));
    y += 11.2;
  }
  Autenticacao(b, u"qrvAutenticacao1"_s, 63);
  b.Adicionar(Elemento(TRelTipoElemento::Quadro, u"qrsSeparador"_s, QRectF(68.8, 0, 0.2, 58))).borda = true;

  // The company's stub.
  const double x = 71;
  CaixaCarne(b, u"Codigo2"_s, u"Código"_s, QRectF(x, 1, 30, 7.5));
  CaixaCarne(b, u"Venda2"_s, u"Venda"_s, QRectF(x + 30, 1, 25, 7.5));
  CaixaCarne(b, u"Parcela2"_s, u"Parcela"_s, QRectF(x + 55, 1, 25, 7.5));
  CaixaCarne(b, u"Vencimento2"_s, u"Vencimento"_s, QRectF(x, 8.5, 80, 7.5));
  CaixaCarne(b, u"Cedente2"_s, u"Cedente"_s, QRectF(x, 16, 80, 7.5));
  CaixaCarne(b, u"Sacado2"_s, u"Sacado"_s, QRectF(x, 23.5, 80, 7.5));
  MemoBanda(b, u"QRMemo3"_s, QRectF(x + 1, 31.5, 78, 9), obs.isEmpty() ? u"Observações"_s : obs).fonte.setPointSize(7);
  b.Adicionar(Elemento(TRelTipoElemento::CodigoBarras, u"Barcode1"_s, QRectF(x + 2, 42, 55, 13)));
  y = 1;
  for (const TCaixaCarne &c : kValoresCarne) {
    CaixaCarne(b, c.nome + u'2', c.titulo, QRectF(x + 81, y, 30, 11.2));
    y += 11.2;
  }
  Autenticacao(b, u"qrvAutenticacao2"_s, x + 113);
  b.Adicionar(Elemento(TRelTipoElemento::Linha, u"qrsCorte"_s, QRectF(0, 61, 190, 1)));

  b.AntesImprimir = [&q, tipoOrigem, idOrigem, cedente](TRelBanda &banda, int) {
    const QString codigo = PreencherEsquerda(q.FieldByName(u"idConta"_s).AsString(), u"0"_s, 8);
    DefinirCarne(banda, u"Codigo"_s, codigo);
    DefinirCarne(banda, u"Venda"_s, tipoOrigem != financeiro::TTipoOrigem::toSem ? idOrigem : QString());
    DefinirCarne(banda, u"Parcela"_s, PreencherEsquerda(q.FieldByName(u"parcela"_s).AsString(), u"0"_s, 3) + u'/'
                                     + PreencherEsquerda(q.FieldByName(u"qtdeParcelas"_s).AsString(), u"0"_s, 3));
    DefinirCarne(banda, u"Vencimento"_s, DataDocumento(q.FieldByName(u"dtVencimento"_s).AsDateTime()));
    DefinirCarne(banda, u"Sacado"_s, q.FieldByName(u"razaoSocial"_s).AsString());
    DefinirCarne(banda, u"Cedente"_s, cedente);
    DefinirCarne(banda, u"Valor"_s, ValorCarne(q.FieldByName(u"valor"_s).AsCurrency()));
    DefinirCarne(banda, u"Descontos"_s, SePositivo(q.FieldByName(u"valDesconto"_s).AsCurrency()));
    DefinirCarne(banda, u"Acrescimos"_s, SePositivo(q.FieldByName(u"valAcrecimo"_s).AsCurrency()));
    DefinirCarne(banda, u"Recebido"_s, SePositivo(q.FieldByName(u"valBaixa"_s).AsCurrency()));
    DefinirCarne(banda, u"DataPgto"_s, DataDocumento(q.FieldByName(u"dtBaixa"_s).AsDateTime()));
    banda.Elemento(u"Barcode1"_s)->texto = codigo;
    return true;
  };
}
