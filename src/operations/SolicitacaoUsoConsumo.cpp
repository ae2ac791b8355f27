#include "operations/SolicitacaoUsoConsumo.h"

#include "core/Calculo.h"
#include "core/Clock.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/LogErro.h"
#include "data/EmpresaAtual.h"
#include "foundation/ConfigIni.h"
#include "foundation/ConsultaSQL.h"
#include "foundation/Configuracoes.h"
#include "foundation/DM1.h"
#include "foundation/OperadorLogado.h"
#include "operations/EscritaMovimento.h"
#include "platform/db/ComandosPreparados.h"
#include "platform/db/Transacao.h"
#include "printing/MiniImpressora.h"
#include "printing/MiniImpressoraFactory.h"

#include <QSqlQuery>
#include <memory>

namespace solicitacao {

const QString kMsgJaAutorizada = QStringLiteral("Esta solicitação já está Autorizada");
const QString kSqlTextoSituacao = QStringLiteral("CASE s.status WHEN '0' THEN 'Montando' WHEN '1' THEN 'Aguardando' "
                                                 "WHEN '2' THEN 'Negada' WHEN '3' THEN 'Autorizada' WHEN '4' THEN 'Cancelada' END");

namespace {

const QString kMsgSemImpressora = QStringLiteral("Mini-Impressora Não CONECTADA");
constexpr int kLargura = 48;

QVariant Operador()
{
  bool ok = false;
  const int id = IdOperadorLogado.toInt(&ok);
  return ok && id > 0 ? QVariant(id) : QVariant();
}

QString DataHora(const QDateTime &d) { return d.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")); }

void Cabecalho(AMiniImpressora &d, const TEmpresa &e, const QString &titulo, int largura, const QDateTime &agora)
{
  TFonteMiniImpressora negrito;
  negrito.Negrito = true;
  TFonteMiniImpressora direita;
  direita.Alinhamento = TAlinhamento::ADireita;
  TFonteMiniImpressora fTitulo;
  fTitulo.Alinhamento = TAlinhamento::Centralizado;
  fTitulo.Densidade = TDensidade::Expandido;
  fTitulo.Negrito = true;
  d.AddImagem();
  d.AddTexto(e.RazaoSocial, &negrito);
  d.AddTexto(e.Logradouro + QStringLiteral(", ") + e.Numero + QStringLiteral(", ") + e.Bairro, &negrito);
  d.AddTexto(e.Cidade + u'-' + e.UF, &negrito);
  d.AddTexto(u'(' + e.Tel.left(2) + u')' + e.Tel.mid(2, 4) + u'-' + e.Tel.mid(6, 4), &direita);
  d.AddTexto(titulo, &fTitulo);
  d.AddTexto(QString(largura, u'#'), largura == kLargura ? nullptr : &negrito);
  d.AddTexto(DataHora(agora), &direita);
  d.AddTexto(QStringLiteral(" "));
}

void Identificacao(AMiniImpressora &d, const TDadosRecibo &r)
{
  d.AddTexto(QStringLiteral("Cód. Solicitação: ") + QString::number(r.idSolicitacao).rightJustified(8, u'0'));
  d.AddTexto(QStringLiteral("Solicitante: ") + r.solicitante);
  d.AddTexto(QStringLiteral("Setor: ") + r.setor);
  d.AddTexto(QString(kLargura, u'='));
  d.AddTexto(QStringLiteral("Itens:"));
  d.AddTexto(QString(kLargura, u'-'));
}

bool ImpressoraConfigurada()
{
  return TConfigIni::GetInstance()->MiniImpressora()->Fabricante() != impNenhuma;
}

// One row changed, or the request moved on meanwhile.
bool Atualizar(const QSqlDatabase &conexao, const QString &sql, const QVariantList &valores)
{
  return ExecutarPreparado(conexao, sql, valores).numRowsAffected() > 0;
}

} // namespace

QStringList Situacoes()
{
  return {QStringLiteral("[0] Montando"), QStringLiteral("[1] Aguardando"), QStringLiteral("[2] Negada"),
          QStringLiteral("[3] Autorizada"), QStringLiteral("[4] Cancelada")};
}

bool Editavel(const QString &status) { return status.isEmpty() || status == QLatin1String("0") || status == QLatin1String("1"); }

bool Apagavel(const QString &status) { return status != QLatin1String("3") && status != QLatin1String("4"); }

QString CondicaoSolicitacoes(const QString &status, qint64 idSetor, qint64 idSolicitante, bool setorAtual,
                             bool apenasRespondiveis)
{
  QString c = QStringLiteral("(1=1) AND s.dtEmissao BETWEEN :vzInicio AND :vzFim");
  if (!status.isEmpty()) {
    static const QString kPorStatus[] = {QStringLiteral(" AND s.status = '0'"), QStringLiteral(" AND s.status = '1'"),
                                         QStringLiteral(" AND s.status = '2'"), QStringLiteral(" AND s.status = '3'"),
                                         QStringLiteral(" AND s.status = '4'")};
    bool ok = false;
    const int n = status.toInt(&ok);
    if (ok && n >= 0 && n <= 4)
      c += kPorStatus[n];
  } else if (apenasRespondiveis) {
    c += QStringLiteral(" AND s.status <> '0'");
  }
  if (idSetor > 0)
    c += setorAtual ? QStringLiteral(" AND se.idSetor = :vzSetor") : QStringLiteral(" AND s.idSetor = :vzSetor");
  if (idSolicitante > 0)
    c += QStringLiteral(" AND s.idSolicitante = :vzSolicitante");
  return c;
}

QString QtdeExibida(Currency qtde) { return qtde.ToString().replace(u'.', u','); }

TDadosRecibo LerRecibo(const QSqlDatabase &conexao, qint64 idSolicitacao)
{
  TDadosRecibo r;
  {
    QSqlQuery q = ExecutarPreparado(
        conexao,
        QStringLiteral("SELECT s.idSolicitacao, s.nomeSolicitante, COALESCE(se.nome, ''), s.dtEmissao, s.hrEmissao "
                       "FROM solicitacao s LEFT JOIN setores se ON se.idSetor = s.idSetor WHERE s.idSolicitacao = ?"),
        {idSolicitacao});
    if (q.next()) {
      r.idSolicitacao = q.value(0).toLongLong();
      r.solicitante = q.value(1).toString();
      r.setor = q.value(2).toString();
      r.emissao = QDateTime(q.value(3).toDate(), q.value(4).toTime());
    }
  }
  if (r.idSolicitacao > 0) {
    QSqlQuery q = ExecutarPreparado(conexao,
                                    QStringLiteral("SELECT i.idProduto, COALESCE(p.nome, ''), i.qtde FROM solicitacao_itens i "
                                                   "LEFT JOIN produtos p ON p.idProduto = i.idProduto "
                                                   "WHERE i.idSolicitacao = ? ORDER BY i.idItem"),
                                    {idSolicitacao});
    while (q.next())
      r.itens << TItemRecibo{q.value(0).toLongLong(), q.value(1).toString(), LerMoedaSql(q.value(2))};
  }
  EncerrarLeitura(conexao);
  return r;
}

void MontarReciboSolicitacao(AMiniImpressora &d, const TEmpresa &e, const TDadosRecibo &r, const QDateTime &agora)
{
  Cabecalho(d, e, QStringLiteral("Solicitação USO/CONSUMO"), 57, agora);
  Identificacao(d, r);
  for (const TItemRecibo &i : r.itens)
    d.AddTexto(QString::number(i.idProduto).rightJustified(8, u'0') + u' ' + i.nome.leftJustified(28, u' ') +
               QStringLiteral(" Qtde: ") + QtdeExibida(i.qtde).rightJustified(4, u'0'));
  d.AddTexto(QString(kLargura, u'-'));
  d.AddTexto(QStringLiteral("Data da Solicitação: ") + DataHora(r.emissao));
  d.AddTexto(QString(kLargura, u'='));
  d.AddTexto(TituloAplicacao());
  d.AddTexto(QString(57, u'#'));
  d.Imprimir(false);
}

void MontarComprovanteEntrega(AMiniImpressora &d, const TEmpresa &e, const TDadosRecibo &r, const QDateTime &agora)
{
  TFonteMiniImpressora negrito;
  negrito.Negrito = true;
  const QString branco = QStringLiteral(" ");
  Cabecalho(d, e, QStringLiteral("COMPROVANTE DE ENTREGA"), kLargura, agora);
  Identificacao(d, r);
  for (const TItemRecibo &i : r.itens)
    d.AddTexto(QString::number(i.idProduto) + u'-' + i.nome + QStringLiteral("-Qtde: ") + QtdeExibida(i.qtde));
  d.AddTexto(QString(kLargura, u'-'));
  d.AddTexto(QStringLiteral("Data do Recebimento: ") + DataHora(agora));
  d.AddTexto(QStringLiteral("Recebemos o(s) objeto(s) acima descriminado."));
  d.AddTexto(QString(kLargura, u'='));
  for (const QString &quem : {QStringLiteral("Recebido Por:"), QStringLiteral("Entregue Por:")}) {
    for (int n = 0; n < 3; ++n)
      d.AddTexto(branco);
    d.AddTexto(quem, &negrito);
    d.AddTexto(QString(kLargura, u'-'));
  }
  d.AddTexto(TituloAplicacao());
  d.AddTexto(QString(kLargura, u'#'));
  d.Imprimir(false);
}

void ImprimirReciboSolicitacao(const TDadosRecibo &r)
{
  try {
    if (!ImpressoraConfigurada())
      return;
    std::unique_ptr<AMiniImpressora> d = TMiniImpressoraFactory::GetAMiniImpressora();
    if (!d)
      return;
    MontarReciboSolicitacao(*d, Empresa(), r, vz::Now());
  } catch (const std::exception &) {
    Mensagem(kMsgSemImpressora, QStringLiteral("Solicitação USO/CONSUMO"), MB_ICONERROR);
  }
}

void ImprimirComprovanteEntrega(const TDadosRecibo &r)
{
  try {
    std::unique_ptr<AMiniImpressora> d;
    if (ImpressoraConfigurada())
      d = TMiniImpressoraFactory::GetAMiniImpressora();
    if (!d)
      throw Exception(kMsgSemImpressora);
    MontarComprovanteEntrega(*d, Empresa(), r, vz::Now());
  } catch (const std::exception &) {
    Mensagem(kMsgSemImpressora, QStringLiteral("Lista de Solicitações USO/CONSUMO"), MB_ICONERROR);
  }
}

bool MotivoValido(const QString &motivo) { return motivo.size() >= 15; }

int QuantidadeInteira(const QString &texto)
{
  bool ok = false;
  const int n = texto.trimmed().toInt(&ok);
  return ok ? n : 0;
}

qint64 EstoquePadraoUso(const QSqlDatabase &conexao)
{
  const QString v = GetConfig(QStringLiteral("NFE"), QStringLiteral("EstoquePadraoUSO"), QString(), conexao).toString();
  EncerrarLeitura(conexao);
  bool ok = false;
  const qint64 id = v.trimmed().toLongLong(&ok);
  return ok && id > 0 ? id : 0;
}

qint64 Autorizar(TDM1 &dm, qint64 idSolicitacao, qint64 idEstoque)
{
  QSqlDatabase &con = dm.FDConnection();
  TTransacao tr(con);
  {
    // Locked, so that two managers answering at once give one exit.
    QSqlQuery q = ExecutarPreparado(con, QStringLiteral("SELECT status FROM solicitacao WHERE idSolicitacao = ? FOR UPDATE"),
                                    {idSolicitacao});
    if (!q.next())
      throw Exception(QStringLiteral("A solicitação foi apagada por outra estação."));
    if (q.value(0).toString() == QLatin1String("3"))
      throw Exception(kMsgJaAutorizada);
  }
  const QDate hoje = vz::Today();
  const QTime agora = vz::TimeNow();
  ExecutarPreparado(con,
                    QStringLiteral("UPDATE solicitacao SET status = '3', idOperador = ?, dtResposta = ?, hrResposta = ?, "
                                   "motivoCancelamento = '' WHERE idSolicitacao = ?"),
                    {Operador(), hoje, agora, idSolicitacao});
  struct TItem
  {
    QVariant idItem, idProduto, qtde, cancelado;
  };
  QList<TItem> itens;
  {
    QSqlQuery q = ExecutarPreparado(con,
                                    QStringLiteral("SELECT i.idItem, i.idProduto, i.qtde, i.cancelado FROM solicitacao_itens i "
                                                   "WHERE i.idSolicitacao = ? ORDER BY i.idItem"),
                                    {idSolicitacao});
    while (q.next())
      itens << TItem{q.value(0), q.value(1), q.value(2), q.value(3)};
  }
  qint64 id = 0;
  {
    TEscritaMovimento w(dm);
    QVariantMap mov{{QStringLiteral("uuId"), GetUUID(con)},
                    {QStringLiteral("stMov"), QStringLiteral("E")},
                    {QStringLiteral("tpNota"), QStringLiteral("SUC")},
                    {QStringLiteral("modoMov"), QStringLiteral("S")},
                    {QStringLiteral("idSolicitacao"), idSolicitacao},
                    {QStringLiteral("dtMovimentacao"), hoje},
                    {QStringLiteral("dtEmissao"), hoje},
                    {QStringLiteral("hrMovimentacao"), agora},
                    {QStringLiteral("hrEmissao"), agora},
                    {QStringLiteral("docProprio"), QStringLiteral("S")}};
    if (Operador().isValid())
      mov.insert(QStringLiteral("idOperador"), Operador());
    id = w.NovoMovimento(mov);
    for (const TItem &i : itens)
      w.NovoItem(id, {{QStringLiteral("idItem"), i.idItem},
                      {QStringLiteral("idProduto"), i.idProduto},
                      {QStringLiteral("qtde"), QVariant::fromValue(LerMoedaSql(i.qtde))},
                      {QStringLiteral("idEstoque"), idEstoque},
                      {QStringLiteral("cancelado"), i.cancelado.toString() == QLatin1String("S") ? QStringLiteral("S") : QStringLiteral("N")}});
  }
  tr.commit();
  return id;
}

bool Negar(const QSqlDatabase &conexao, qint64 idSolicitacao, const QString &motivo)
{
  TTransacao tr(conexao);
  const bool ok = Atualizar(conexao,
                            QStringLiteral("UPDATE solicitacao SET status = '2', idOperador = ?, dtResposta = ?, hrResposta = ?, "
                                           "motivoCancelamento = ? WHERE idSolicitacao = ? AND status = '1'"),
                            {Operador(), vz::Today(), vz::TimeNow(), motivo.left(50), idSolicitacao});
  tr.commit();
  return ok;
}

bool Cancelar(const QSqlDatabase &conexao, qint64 idSolicitacao, const QString &motivo)
{
  TTransacao tr(conexao);
  if (!Atualizar(conexao,
                 QStringLiteral("UPDATE solicitacao SET status = '4', idOperador = ?, dtResposta = ?, hrResposta = ?, "
                                "motivoCancelamento = ? WHERE idSolicitacao = ? AND status = '3'"),
                 {Operador(), vz::Today(), vz::TimeNow(), motivo.left(50), idSolicitacao}))
    return false;
  ExecutarPreparado(conexao,
                    QStringLiteral("UPDATE movimentacao SET motivoCancelamento = ?, stMov = 'C' "
                                   "WHERE idSolicitacao = ? AND stMov = 'E'"),
                    {motivo.left(50), idSolicitacao});
  tr.commit();
  return true;
}

namespace {

// The item's request still waiting (and the item not denied, when asked), its row locked.
bool ItemAberto(const QSqlDatabase &conexao, qint64 idSolicitacaoItem, bool exigirNaoNegado)
{
  QSqlQuery q = ExecutarPreparado(conexao,
                                  QStringLiteral("SELECT s.status, COALESCE(i.cancelado, 'N') FROM solicitacao_itens i "
                                                 "JOIN solicitacao s ON s.idSolicitacao = i.idSolicitacao "
                                                 "WHERE i.idSolicitacaoItem = ? FOR UPDATE"),
                                  {idSolicitacaoItem});
  return q.next() && q.value(0).toString() == QLatin1String("1") &&
         !(exigirNaoNegado && q.value(1).toString() == QLatin1String("S"));
}

} // namespace

bool DecidirItem(const QSqlDatabase &conexao, qint64 idSolicitacaoItem, bool negar)
{
  TTransacao tr(conexao);
  if (!ItemAberto(conexao, idSolicitacaoItem, false))
    return false;
  ExecutarPreparado(conexao, QStringLiteral("UPDATE solicitacao_itens SET cancelado = ? WHERE idSolicitacaoItem = ?"),
                    {negar ? QStringLiteral("S") : QStringLiteral("N"), idSolicitacaoItem});
  tr.commit();
  return true;
}

bool AlterarQuantidade(const QSqlDatabase &conexao, qint64 idSolicitacaoItem, int qtde)
{
  TTransacao tr(conexao);
  if (qtde <= 0 || !ItemAberto(conexao, idSolicitacaoItem, true))
    return false;
  ExecutarPreparado(conexao, QStringLiteral("UPDATE solicitacao_itens SET qtde = ? WHERE idSolicitacaoItem = ?"),
                    {qtde, idSolicitacaoItem});
  tr.commit();
  return true;
}

} // namespace solicitacao

namespace solicitacao {

QStringList SetoresComTodos(const QSqlDatabase &conexao)
{
  QStringList itens{QStringLiteral("- Todos")};
  {
    QSqlQuery q = ExecutarPreparado(conexao, QStringLiteral("SELECT idSetor, nome FROM setores ORDER BY nome"));
    while (q.next())
      itens << u'[' + q.value(0).toString() + QStringLiteral("] ") + q.value(1).toString();
  }
  EncerrarLeitura(conexao);
  return itens;
}

QString SqlFuncionarios(bool comIdSetor)
{
  return QStringLiteral("SELECT o.idOperador AS ID, o.nomeExibicao AS `Funcionário`, se.nome AS Setor") +
         (comIdSetor ? QStringLiteral(", se.idSetor AS IDSetor") : QString()) +
         QStringLiteral(" FROM acesso_operadores o LEFT JOIN setores_por_operador so ON so.idOperador = o.idOperador"
                        " LEFT JOIN setores se ON se.idSetor = so.idSetor"
                        " WHERE o.tipo = 'U' AND o.status = 0 AND (o.idOperador LIKE '%%' OR o.nomeExibicao LIKE '%%'"
                        " OR se.nome LIKE '%%') ORDER BY o.idOperador");
}

QString SqlResponsaveis(bool comSetor)
{
  return QStringLiteral("SELECT o.idOperador AS ID, o.nomeExibicao AS Solicitante, se.idSetor AS `Cód. Setor`, se.nome AS Setor"
                        " FROM acesso_operadores o LEFT JOIN setores_por_operador so ON so.idOperador = o.idOperador"
                        " LEFT JOIN setores se ON se.idSetor = so.idSetor WHERE o.tipo = 'U'") +
         (comSetor ? QStringLiteral(" AND se.idSetor = :vzSetor") : QString()) +
         QStringLiteral(" AND (o.idOperador LIKE '%%' OR o.nomeExibicao LIKE '%%' OR o.login LIKE '%%' OR se.nome LIKE '%%')"
                        " ORDER BY o.idOperador");
}

} // namespace solicitacao
