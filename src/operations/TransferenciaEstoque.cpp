#include "operations/TransferenciaEstoque.h"

#include "core/Clock.h"
#include "core/Datas.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/Numeros.h"
#include "foundation/ConsultaSQL.h"
#include "foundation/DM1.h"
#include "foundation/OperadorLogado.h"
#include "operations/EscritaMovimento.h"
#include "platform/db/EventosConexao.h"
#include "platform/db/Transacao.h"
#include "printing/MiniImpressoraFactory.h"


namespace {

constexpr int kLarguraComprovante = 48;

QString NumeroComprovante(Currency v)
{
  return FormatarValor(v, ffNumber, 2).rightJustified(12, u' ');
}

void GerarMovimentoTransferencia(TEscritaMovimento &w, const TTransferencia &t, const QString &uuid, bool saida)
{
  const QDate hoje = vz::Today();
  const QTime agora = vz::TimeNow();
  QVariantMap cab{
      {QStringLiteral("stMov"), QStringLiteral("E")},
      {QStringLiteral("tpNota"), QStringLiteral("TRA")},
      {QStringLiteral("modoMov"), saida ? QStringLiteral("S") : QStringLiteral("E")},
      {QStringLiteral("idNatOp"), saida ? t.idNatOrigem : t.idNatDestino},
      {QStringLiteral("dtMovimentacao"), hoje},
      {QStringLiteral("dtEmissao"), hoje},
      {QStringLiteral("hrMovimentacao"), agora},
      {QStringLiteral("hrEmissao"), agora},
      {QStringLiteral("totalBruto"), 0},
      {QStringLiteral("valDesconto"), 0},
      {QStringLiteral("valAcrecimo"), 0},
      {QStringLiteral("totalLiquido"), 0},
      {QStringLiteral("docProprio"), QStringLiteral("S")},
      {QStringLiteral("uuId"), uuid},
      {QStringLiteral("infCpl"), QString(IdOperadorLogado + u'-' + NomeOperadorLogado)},
  };
  bool ok = false;
  const int operador = IdOperadorLogado.toInt(&ok);
  if (ok)
    cab.insert(QStringLiteral("idOperador"), operador);
  const qint64 id = w.NovoMovimento(cab);
  int item = 0;
  for (const TLinhaTransferenciaEstoque &l : t.linhas)
    w.NovoItem(id, {{QStringLiteral("idItem"), ++item},
                    {QStringLiteral("idProduto"), l.idProduto},
                    {QStringLiteral("qtde"), QVariant::fromValue(l.qtde)},
                    {QStringLiteral("valUn"), QVariant::fromValue(l.valCompra)},
                    {QStringLiteral("idEstoque"), saida ? t.idEstoqueOrigem : t.idEstoqueDestino}});
}

} // namespace

bool QuantidadeTransferivel(const TLinhaTransferenciaEstoque &linha) { return linha.qtde <= linha.estoqueOrigem; }

void GravarTransferencia(TDM1 &dm, const TTransferencia &t, QString &uuid)
{
  QSqlDatabase &con = dm.FDConnection();
  TTransacao tr(con);
  {
    TEscritaMovimento w(dm);
    for (const bool saida : {true, false}) {
      try {
        if (uuid.isEmpty())
          uuid = GetUUID(con);
        GerarMovimentoTransferencia(w, t, uuid, saida);
      } catch (const std::exception &e) {
        RelancarComo(e, (saida ? QStringLiteral("frmTransferência.GerarSaida") : QStringLiteral("frmTransferência.GerarEntrada")) +
                            ExceptionMessage(e));
      }
    }
  }
  tr.commit();
}

void MontarComprovanteTransferencia(AMiniImpressora &d, const TTransferencia &t, const QString &operador, const QDate &dia)
{
  TFonteMiniImpressora titulo;
  titulo.Alinhamento = TAlinhamento::Centralizado;
  titulo.Densidade = TDensidade::Expandido;
  titulo.Negrito = true;
  TFonteMiniImpressora centro;
  centro.Alinhamento = TAlinhamento::Centralizado;
  centro.Negrito = true;
  const QString branco = QStringLiteral(" ");
  d.AddImagem();
  d.AddTexto(QString(kLarguraComprovante, u'#'));
  d.AddTexto(QStringLiteral("TRANSFERÊNCIA DE ESTOQUE"), &titulo);
  d.AddTexto(QString(kLarguraComprovante, u'#'));
  d.AddTexto(branco);
  d.AddTexto(QStringLiteral("CRIADOR: ") + operador);
  d.AddTexto(QStringLiteral("ESTOQUE ORIGEM: ") + t.textoOrigem);
  d.AddTexto(QStringLiteral("ESTOQUE DESTINO: ") + t.textoDestino);
  d.AddTexto(branco);
  d.AddTexto(QStringLiteral("PRODUTOS"), &centro);
  d.AddTexto(QStringLiteral("ITEM PRODUTO"));
  d.AddTexto(QStringLiteral("             QTDE UND   VAL. COMPRA   VAL. VENDA"));
  d.AddTexto(QString(kLarguraComprovante, u'='));
  int n = 0;
  for (const TLinhaTransferenciaEstoque &l : t.linhas) {
    d.AddTexto(QString::number(++n).rightJustified(4, u'0') + u' ' + l.nome.right(43));
    d.AddTexto(QStringLiteral("     ") + NumeroComprovante(l.qtde) + u' ' + l.un.rightJustified(3, u' ') + QStringLiteral("  ") +
               NumeroComprovante(l.valCompra) + u' ' + NumeroComprovante(l.valVenda));
  }
  d.AddTexto(QString(kLarguraComprovante, u'-'));
  d.AddTexto(branco);
  d.AddTexto(branco);
  const QString data = dia.toString(QStringLiteral("dd")) + QStringLiteral(" DE ") + NomeMes(dia.month(), 1) +
                       QStringLiteral(" DE ") + QString::number(dia.year()).rightJustified(4, u'0') + u' ';
  d.AddTexto(data.leftJustified(kLarguraComprovante, u'_'));
  d.AddTexto(branco);
  d.AddTexto(QString(kLarguraComprovante, u'#'));
  d.AddTexto(branco);
  d.Imprimir(true);
}

void ImprimirComprovanteTransferencia(const TTransferencia &t, const QString &operador, const QDate &dia)
{
  try {
    std::unique_ptr<AMiniImpressora> d = TMiniImpressoraFactory::GetAMiniImpressora();
    if (!d)
      return;
    MontarComprovanteTransferencia(*d, t, operador, dia);
  } catch (const std::exception &) {
    Mensagem(QStringLiteral("Mini-Impressora Não CONECTADA"), QStringLiteral("Transferência de Estoque"), MB_ICONERROR);
  }
}
