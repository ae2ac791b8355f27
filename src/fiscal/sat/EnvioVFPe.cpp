#include "fiscal/sat/EnvioVFPe.h"

#include "fiscal/sat/Sat.h"
#include "core/Calculo.h"
#include "core/Clock.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "data/dto/TipoPg.h"
#include "platform/db/Transacao.h"
#include "platform/db/ListaSql.h"

#include <QSqlError>
#include <QSqlQuery>

namespace sat {

namespace {

const QString kEnviadoVFPe = QStringLiteral("Pagamento enviado com sucesso");

void ExecutarVFPe(QSqlQuery &q)
{
  if (!q.exec())
    throw EDatabaseError(q.lastError().text());
}


} // namespace

QString TFormaPgtoVFPe::GetIdContas() const
{
  if (!sContas.isEmpty())
    return sContas.join(QStringLiteral(", "));
  if (Contas.isEmpty())
    return QStringLiteral("-1");
  QStringList r;
  for (qint64 id : Contas)
    r << QString::number(id);
  return r.join(QStringLiteral(", "));
}

bool TPagCartaoVFPe(int tPag)
{
  return NaturezaPagamento(tPag).Cartao != TCartaoPg::Nenhum;
}

QList<TCupomVFPe> ListarCuponsVFPe(const QSqlDatabase &conexao, const QDateTime &inicio, const QDateTime &fim)
{
  QVariantList valores;
  QSqlQuery q(conexao);
  q.prepare(QStringLiteral(
      "SELECT m.idMovimentacao, m.dtEmissao, m.hrEmissao AS `Hr Emissão`, m.numNF AS `Número`, m.totalLiquido AS Valor, "
      "m.chaveNFe AS Chave, CONCAT(m.idPessoa, ' - ', m.nomePessoa) AS Cliente "
      "FROM contas c JOIN tipo_pg t ON t.codTipoPg = c.codTipoPg "
      "JOIN movimentacao m ON m.idMovimentacao = c.idOrigem "
      "WHERE c.IdFila IS NULL AND c.tpOrigem = 'MOV' AND c.tipo = 'C' AND t.tPag IN ") +
            EmLista(DtoTipoPg::CodigosCartao(), valores) +
            QStringLiteral(" AND m.stMov = 'E' AND m.tpNota IN ('CFe', 'NFCe') "
                           "AND TIMESTAMP(m.dtEmissao, m.hrEmissao) BETWEEN ? AND ? "
                           "GROUP BY m.idMovimentacao ORDER BY m.idMovimentacao"));
  valores << inicio << fim;
  for (const QVariant &v : std::as_const(valores))
    q.addBindValue(v);
  ExecutarVFPe(q);
  QList<TCupomVFPe> r;
  while (q.next())
  {
    TCupomVFPe c;
    c.IdMovimentacao = q.value(0).toLongLong();
    c.DtEmissao = q.value(1).toDate();
    c.HrEmissao = q.value(2).toTime();
    c.Numero = q.value(3).toString();
    c.Valor = LerMoedaSql(q.value(4));
    c.Chave = q.value(5).toString();
    c.Cliente = q.value(6).toString();
    r << c;
  }
  q.finish();
  return r;
}

QList<TContaVFPe> ContasVFPe(const QSqlDatabase &conexao, qint64 idMovimentacao, bool apenasComNSU)
{
  QVariantList valores;
  QSqlQuery q(conexao);
  q.prepare(QStringLiteral(
      "SELECT c.codTipoPg, t.descricao, c.parcela, c.qtdeParcelas, SUM(c.valor), c.NumeroControle, c.DonoCartao, "
      "c.idMaquineta, c.CodigoBandeira, c.NumeroAutorizacaoRede, c.BinCartao, c.DataExpiracao, "
      "c.InstituicaoFinanceira, c.UltimosQuatroDigitos, GROUP_CONCAT(c.idConta ORDER BY c.idConta), t.tPag "
      "FROM contas c JOIN tipo_pg t ON t.codTipoPg = c.codTipoPg "
      "WHERE c.IdFila IS NULL AND c.tipo = 'C' AND t.tPag IN ") +
            EmLista(DtoTipoPg::CodigosCartao(), valores) +
            QStringLiteral(" AND c.tpOrigem = 'MOV' AND c.idOrigem = ?") +
            (apenasComNSU ? QStringLiteral(" AND CHAR_LENGTH(c.NumeroControle) > 1 AND CHAR_LENGTH(c.NumeroAutorizacaoRede) > 1")
                          : QString()) +
            QStringLiteral(" GROUP BY c.codTipoPg, c.qtdeParcelas, c.NumeroControle ORDER BY MIN(c.idConta)"));
  valores << idMovimentacao;
  for (const QVariant &v : std::as_const(valores))
    q.addBindValue(v);
  ExecutarVFPe(q);
  QList<TContaVFPe> r;
  while (q.next())
  {
    TContaVFPe c;
    c.CodTipoPg = q.value(0).toString();
    c.Descricao = q.value(1).toString();
    c.Parcela = q.value(2).toInt();
    c.QtdeParcelas = q.value(3).toInt();
    c.Valor = LerMoedaSql(q.value(4));
    c.NSU = q.value(5).toString();
    c.DonoCartao = q.value(6).toString();
    c.IdMaquineta = q.value(7).toInt();
    c.CodigoBandeira = q.value(8).toInt();
    c.NumeroAutorizacaoRede = q.value(9).toString();
    c.BinCartao = q.value(10).toString();
    c.DataExpiracao = q.value(11).toString();
    c.InstituicaoFinanceira = q.value(12).toString();
    c.UltimosQuatroDigitos = q.value(13).toString();
    c.IdContas = q.value(14).toString();
    c.TPag = q.value(15).toInt();
    r << c;
  }
  q.finish();
  return r;
}

std::unique_ptr<TFormaPgtoVFPe> LinhaDaConta(const TContaVFPe &c, int idMaquinetaTef)
{
  auto l = std::make_unique<TFormaPgtoVFPe>();
  l->SetValor(c.Valor);
  l->SetQtdeParcelas(c.QtdeParcelas);
  l->SetCodTipoPg(c.CodTipoPg);
  l->SetDescricao(c.Descricao);
  l->SetTipoNFCe(static_cast<TTipoNFCe>(c.TPag > 0 ? c.TPag : 1));
  l->SetNumeroControle(c.NSU);
  l->SetIdMaquineta(c.IdMaquineta > 0 ? c.IdMaquineta : idMaquinetaTef);
  l->SetIdBandeira(c.CodigoBandeira);
  l->SetNumeroAutorizacaoRede(c.NumeroAutorizacaoRede);
  l->SetBinCartao(c.BinCartao);
  l->SetDonoCartao(c.DonoCartao);
  l->SetDataExpiracao(c.DataExpiracao);
  l->SetInstituicaoFinanceira(c.InstituicaoFinanceira);
  l->SetUltimosQuatroDigitos(c.UltimosQuatroDigitos);
  l->sContas = QStringList{c.IdContas};
  return l;
}

QList<qint64> IdsContasVFPe(const QString &lista)
{
  QList<qint64> r;
  for (const QString &parte : lista.split(QLatin1Char(','), Qt::SkipEmptyParts))
  {
    bool ok = false;
    const qint64 id = parte.trimmed().toLongLong(&ok);
    if (!ok)
      throw EParamError(QStringLiteral("Conta inválida na lista de contas: \"%1\".").arg(parte.trimmed()));
    r << id;
  }
  return r;
}

void GravarDadosPagamento(const QSqlDatabase &conexao, const QList<TFormaPgtoVFPe *> &linhas)
{
  TTransacao t(conexao);
  for (const TFormaPgtoVFPe *l : linhas)
  {
    const QList<qint64> ids = IdsContasVFPe(l->GetIdContas());
    if (ids.isEmpty())
      continue;
    QSqlQuery q(conexao);
    q.prepare(QStringLiteral("UPDATE contas SET IdFila = ?, NumeroControle = ?, idMaquineta = ?, CodigoBandeira = ?, "
                             "NumeroAutorizacaoRede = ?, BinCartao = ?, DonoCartao = ?, DataExpiracao = ?, "
                             "InstituicaoFinanceira = ?, UltimosQuatroDigitos = ? WHERE idConta IN (") +
              Marcadores(ids.size()) + QLatin1Char(')'));
    q.addBindValue(l->IdPagamento());
    q.addBindValue(l->NumeroControle());
    q.addBindValue(l->IdMaquineta());
    q.addBindValue(l->IdBandeira());
    q.addBindValue(l->NumeroAutorizacaoRede());
    q.addBindValue(l->BinCartao());
    q.addBindValue(l->DonoCartao());
    q.addBindValue(l->DataExpiracao());
    q.addBindValue(l->InstituicaoFinanceira());
    q.addBindValue(l->UltimosQuatroDigitos());
    for (qint64 id : ids)
      q.addBindValue(id);
    ExecutarVFPe(q);
  }
  t.commit();
}

void GravarIdFila(const QSqlDatabase &conexao, const QString &idContas, const QString &idFila, int idMaquineta)
{
  const QList<qint64> ids = IdsContasVFPe(idContas);
  if (ids.isEmpty())
    return;
  TTransacao t(conexao);
  QSqlQuery q(conexao);
  q.prepare(QStringLiteral("UPDATE contas SET IdFila = ?, idMaquineta = ? WHERE idConta IN (") + Marcadores(ids.size()) +
            QLatin1Char(')'));
  q.addBindValue(idFila);
  q.addBindValue(idMaquineta);
  for (qint64 id : ids)
    q.addBindValue(id);
  ExecutarVFPe(q);
  t.commit();
}

bool ResponderFiscalVFPe(ISat &sat, const TCupomVFPe &cupom, const QList<TFormaPgtoVFPe *> &linhas)
{
  for (const TFormaPgtoVFPe *l : linhas)
  {
    if (l->Valor().IsZero() || l->IdPagamento().isEmpty())
      continue;
    QString msg;
    // A refused answer leaves the payment unbound to the coupon: it is told and nothing is written.
    if (!sat.RespostaFiscal(l->IdPagamento(), cupom.Chave, l->NumeroControle(), l->NumeroAutorizacaoRede(),
                            QString::number(l->IdBandeira()), l->InstituicaoFinanceira(), QString(), cupom.Numero, msg))
    {
      Mensagem(QStringLiteral("Erro na resposta fiscal: ") + msg, QStringLiteral("Enviar Pagamento Fiscal"),
               MB_OK | MB_ICONERROR);
      return false;
    }
  }
  return true;
}

int TransmitirTodosVFPe(const QSqlDatabase &conexao, ISat &sat, const QList<TCupomVFPe> &cupons,
                        const TDadosEnvioVFPe &dados)
{
  const QString titulo = QStringLiteral("Enviar Pagamento Fiscal");
  int gravados = 0;
  struct Fechar
  {
    ~Fechar() { FecharProgresso(); }
  } fechar;
  ExibirProgresso(titulo, QStringLiteral("Iniciando Transmissão"), QStringLiteral("..."), int(cupons.size()));
  vz::Wait(1000);
  for (const TCupomVFPe &cupom : cupons)
  {
    const QList<TContaVFPe> contas = ContasVFPe(conexao, cupom.IdMovimentacao, true);
    if (contas.isEmpty())
    {
      IncrementarProgresso(1000);
      continue;
    }
    // Only the first payment group of each coupon goes in this run.
    const TContaVFPe &c = contas.first();
    ExibirProgresso(titulo, QStringLiteral("Transmissão NSU: ") + c.NSU, QStringLiteral("Recebendo Id. Pagamento"),
                    int(cupons.size()));
    QString msg;
    const double valor = c.Valor.ToDouble();
    if (!sat.EnviarPagamento(dados.ChaveRequisicao.toLocal8Bit(), dados.Serial.toLocal8Bit(),
                             dados.CodigoEstabelecimento.toLocal8Bit(), valor, valor, msg) ||
        !msg.contains(kEnviadoVFPe))
    {
      Mensagem(QStringLiteral("Erro ao enviar pagamento: ") + msg, titulo, MB_OK | MB_ICONERROR);
      return gravados;
    }
    const QString idPagamento = sat.GetRespVPFE()->IdPagamento;
    ExibirProgresso(titulo, QStringLiteral("Transmissão NSU: ") + c.NSU, QStringLiteral("Enviando Resposta Fiscal"),
                    int(cupons.size()));
    QString resposta;
    if (!sat.RespostaFiscal(idPagamento, cupom.Chave, c.NSU, c.NumeroAutorizacaoRede, QString::number(c.CodigoBandeira),
                            dados.TEF ? c.InstituicaoFinanceira : dados.Adquirente, QString(), cupom.Numero, resposta))
    {
      Mensagem(QStringLiteral("Erro na resposta fiscal: ") + resposta, titulo, MB_OK | MB_ICONERROR);
      return gravados;
    }
    GravarIdFila(conexao, c.IdContas, idPagamento, dados.IdMaquineta);
    ++gravados;
    IncrementarProgresso(1000);
  }
  ExibirProgresso(titulo, QStringLiteral("Envio concluído com Sucesso!"), QStringLiteral(" "), int(cupons.size()));
  IncrementarProgresso(1000);
  return gravados;
}

} // namespace sat
