/*
 * Reads one account with its person and city into a TDadosReciboConta and turns that record into a
 * receipt, either as 48-column text or as report bands. Ler does all the database work; the two
 * builders use just the record and the company, so both can run on the same data without another
 * query. In both, Receber decides the sides: when it is true the person pays and the company
 * issues, when it is false the roles are swapped.
 */
#include "reports/ReciboConta.h"

#include "core/Datas.h"
#include "core/Numeros.h"
#include "core/Texto.h"
#include "platform/db/DataSet.h"
#include "reports/Documentos.h"
#include "reports/TextoMatricial.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// Gives the product names of one movement as text ready to follow the history, such as "  Itens:
// Arroz; Feijao."; the two leading blanks separate it from what comes before. A product on two
// item rows is named twice, since the query does not group, and a movement without items gives an
// empty string.
QString ItensMovimento(const QSqlDatabase &db, const QVariant &idMovimentacao)
{
  TDataSet q(db);
  q.SetSQL(u"SELECT p.nome FROM itens i INNER JOIN produtos p ON p.idProduto = i.idProduto "
           "WHERE i.idMovimentacao = :idMovimentacao ORDER BY p.nome"_s);
  q.SetParam(u"idMovimentacao"_s, idMovimentacao);
  q.Open();
  QStringList nomes;
  for (q.First(); !q.Eof(); q.Next())
    nomes << q.FieldByName(u"nome"_s).AsString();
  q.Close();
  return nomes.isEmpty() ? QString() : u"  Itens: "_s + nomes.join(u"; "_s) + u'.';
}

} // namespace

// Has no WHERE clause so that Ler can append its own, which relies on the alias c. The LEFT JOINs
// keep an account that has no person or city. TotalConta is worked out by the database, for
// example 100 + 2 + 1 - 3 = 100, and a NULL in one of its four columns makes it NULL.
QString TReciboConta::SQLBase()
{
  return u"SELECT c.idConta, c.valor, (c.valor + c.valMulta + c.valJuros) - c.valDesconto AS TotalConta, "
         "c.dtVencimento, c.valBaixa, c.dtBaixa, c.parcela, c.qtdeParcelas, c.tipo, c.historico, c.tpOrigem, "
         "c.idOrigem, p.idPessoa, p.razaoSocial, p.cpfCnpj, i.cidade, i.uf, p.bairro, p.logradouro, p.numero, "
         "p.cep FROM contas c LEFT JOIN pessoas p ON p.idPessoa = c.idPessoa "
         "LEFT JOIN cidades i ON i.codCidade = p.codCidade"_s;
}

std::optional<TDadosReciboConta> TReciboConta::Ler(const QSqlDatabase &db, const QString &idConta)
{
  TDataSet q(db);
  q.SetSQL(SQLBase() + u" WHERE c.idConta = :idConta"_s);
  q.SetParam(u"idConta"_s, idConta.trimmed());
  q.Open();
  if (q.IsEmpty()) {
    q.Close();
    return std::nullopt;
  }
  auto s = [&q](const QString &campo) { return q.FieldByName(campo).AsString(); };
  TDadosReciboConta d;
  d.IdConta = q.FieldByName(u"idConta"_s).AsInteger();
  const Currency baixa = q.FieldByName(u"valBaixa"_s).AsCurrency();
  // A settled amount other than zero wins; with zero there, the receipt shows the full total.
  d.Valor = baixa != Currency() ? baixa : q.FieldByName(u"TotalConta"_s).AsCurrency();
  d.Data = DataDocumento(q.FieldByName(u"dtBaixa"_s).AsDateTime());
  // Without a settlement date the receipt carries the due date.
  if (d.Data.isEmpty())
    d.Data = DataDocumento(q.FieldByName(u"dtVencimento"_s).AsDateTime());
  // Any type other than "C" makes the person the issuer.
  d.Receber = s(u"tipo"_s) == u"C"_s;
  d.Historico = s(u"historico"_s);
  d.IdPessoa = s(u"idPessoa"_s);
  d.RazaoSocial = s(u"razaoSocial"_s);
  d.CpfCnpj = s(u"cpfCnpj"_s);
  d.Cidade = s(u"cidade"_s);
  d.UF = s(u"uf"_s);
  d.Bairro = s(u"bairro"_s);
  d.Logradouro = s(u"logradouro"_s);
  d.Numero = s(u"numero"_s);
  d.CEP = s(u"cep"_s);
  // Both are read before Close, because the item query runs only after this one is closed.
  const QString origem = s(u"tpOrigem"_s);
  const QVariant idOrigem = q.FieldByName(u"idOrigem"_s).Value();
  q.Close();
  if (origem == u"MOV"_s)
    d.Itens = ItensMovimento(db, idOrigem);
  return d;
}

QStringList TReciboConta::LinhasMatricial(const TDadosReciboConta &d, const TEmpresa &e)
{
  const QString pagadorNome = d.Receber ? d.RazaoSocial : e.RazaoSocial;
  const QString pagadorDoc = d.Receber ? d.CpfCnpj : e.CNPJ;
  const QString emitenteNome = d.Receber ? e.RazaoSocial : d.RazaoSocial;
  const QString emitenteDoc = d.Receber ? e.CNPJ : d.CpfCnpj;
  const QString endereco = d.Receber
                               ? e.Logradouro + u", "_s + e.Numero + u", "_s + e.Bairro + u", "_s + e.Cidade + u'-' + e.UF
                               : d.Logradouro + u", "_s + d.Numero + u", "_s + d.Bairro + u", "_s + d.Cidade + u'-' + d.UF;
  const QString cnpj = u"CNPJ: "_s + e.CNPJ;
  const QString estrelas(kColunasMatricial, u'*');
  const QString hifens(kColunasMatricial, u'-');
  const QString brancos13(13, u' ');

  QStringList l;
  l << RemoverAcentos(e.RazaoSocial);
  // The phone is padded to what the CNPJ leaves of the line: 24 characters there leave 24 here, so
  // it ends at column 48.
  l << cnpj + PreencherEsquerda(u"FONE: "_s + e.Tel, u" "_s, kColunasMatricial - int(cnpj.size()));
  l << QString() << estrelas << u"                   R E C I B O                  "_s << estrelas << QString();
  // 8 + 7 + 17 + 6 + 10 characters make exactly 48, as long as the number fits in seven digits and
  // the date has its full form.
  l << u"NUMERO: "_s + PreencherEsquerda(QString::number(d.IdConta), u"0"_s, 7) + QString(17, u' ') + u"DATA: "_s + d.Data;
  l << u"VALOR: "_s + PreencherEsquerda(FormatarValor(d.Valor, ffCurrency, 2), u" "_s, 10);
  l << hifens << u"RECEBI(EMOS) DE :"_s << pagadorNome << u"CPF/CNPJ: "_s + pagadorDoc << QString();
  l << u"A IMPORTANCIA DE:"_s;
  l << CortarTexto(ValorPorExtenso(true, d.Valor));
  l << u"REFERENTE A:"_s;
  // An empty history adds no line under its heading, as CortarTexto then returns an empty list.
  l << CortarTexto(d.Historico);
  l << hifens << u"EMITENTE:"_s << emitenteNome << u"CPF/CNPJ: "_s + emitenteDoc;
  l << CortarTexto(u"ENDERECO: "_s + endereco);
  l << hifens << QString() << QString() << QString();
  l << brancos13 + QString(35, u'_');
  l << brancos13 + CentralizarTexto(Esquerda(pagadorNome, 35), u" "_s, 35, false);
  l << QString() << QString() << QString() << QString();
  return l;
}

void TReciboConta::MontarPapel(TRelatorio &rel, const TDadosReciboConta &d, const TEmpresa &e, TRelatorio::Papel papel)
{
  rel.SetTitulo(u"Recibo de Conta"_s);
  rel.SetTamanho(papel);
  // A4 upright and A5 on its side are both 210 mm wide, so one set of coordinates serves both.
  rel.SetOrientacao(papel == TRelatorio::Papel::A4 ? QPageLayout::Portrait : QPageLayout::Landscape);
  const double w = 190;
  const QString valor = FormatarValor(d.Valor, ffCurrency, 2);

  TRelBanda &det = rel.AdicionarBanda(TRelTipoBanda::Detalhe, u"DetailBand1"_s, 18);
  TextoBanda(det, u"QRLabel1"_s, QRectF(0, 2, 60, 8), u"RECIBO"_s, true).fonte.setPointSize(16);
  TextoBanda(det, u"qrlNumero"_s, QRectF(0, 11, 60, 5), u"Nº: "_s + PreencherEsquerda(QString::number(d.IdConta), u"0"_s, 7), true);
  TextoBanda(det, u"QRLabel2"_s, QRectF(120, 2, 20, 6), u"VALOR:"_s, true);
  TRelElemento &v = TextoBanda(det, u"qrlValor"_s, QRectF(140, 2, 50, 6), valor, true, Qt::AlignRight | Qt::AlignVCenter);
  v.fundo = QColor(217, 217, 217);
  TextoBanda(det, u"QRLabel3"_s, QRectF(120, 10, 20, 6), u"DATA:"_s, true);
  TextoBanda(det, u"qrlData"_s, QRectF(140, 10, 50, 6), d.Data, false, Qt::AlignRight | Qt::AlignVCenter);

  // Holds no text and only makes a gap. From here each band is made a child of the one before it,
  // so moving one means rewiring the chain.
  TRelBanda &espaco = det.AdicionarFilho(u"ChildBand1"_s, 5);
  const QString pagador = d.Receber ? QString(d.IdPessoa + u" - "_s + d.RazaoSocial + u" portador(a) do CPF\\CNPJ "_s + d.CpfCnpj)
                                    : e.RazaoSocial + u" portador(a) do CPF\\CNPJ "_s + e.CNPJ;
  TRelBanda &corpo = espaco.AdicionarFilho(u"ChildBand2"_s, 24);
  TextoBanda(corpo, u"QRLabel4"_s, QRectF(0, 0, 40, 5), u"Recebi(emos) de:"_s, true);
  TextoBanda(corpo, u"qrlPagador"_s, QRectF(40, 0, w - 40, 5), pagador);
  TextoBanda(corpo, u"QRLabel5"_s, QRectF(0, 7, 40, 5), u"A importância de:"_s, true);
  TextoBanda(corpo, u"qrlExtenso"_s, QRectF(40, 7, w - 40, 5), ValorPorExtenso(true, d.Valor));
  TextoBanda(corpo, u"QRLabel6"_s, QRectF(0, 14, 40, 5), u"Referente a:"_s, true);
  MemoBanda(corpo, u"qrmReferente"_s, QRectF(40, 14, w - 40, 5), d.Historico + d.Itens);

  const QString nomeEmitente = d.Receber ? e.RazaoSocial + (e.NomeFantasia.isEmpty() ? QString() : u" ("_s + e.NomeFantasia + u')')
                                         : QString(d.IdPessoa + u" - "_s + d.RazaoSocial);
  // Both branches must keep the same order of six values, because BandaEmitente receives them by
  // position, without names.
  const QStringList valores = d.Receber
                                  ? QStringList{e.CNPJ, e.Cidade + u" - "_s + e.UF, e.Bairro, e.Logradouro, e.Numero, e.CEP}
                                  : QStringList{d.CpfCnpj, d.Cidade + u" - "_s + d.UF, d.Bairro, d.Logradouro, d.Numero, d.CEP};
  TRelBanda &emitente = BandaEmitente(corpo, u"ChildBand3"_s, nomeEmitente, valores);
  BandaAssinatura(emitente, u"ChildBand4"_s, e, u"qrlAssinatura"_s, d.Receber ? e.RazaoSocial : d.RazaoSocial);
}
