#include "fiscal/nfe/ContingenciaNFCe.h"

#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/LogErro.h"
#include "data/Valores.h"
#include "fiscal/nfe/EmissorNFe.h"
#include "foundation/Configuracoes.h"
#include "platform/db/Transacao.h"
#include "platform/nfe/ChaveNFe.h"

#include <QFile>
#include <QFileInfo>

#include <QFont>
#include <QSqlQuery>

namespace emissaonfe {

namespace {

// The notes issued in contingency whose authorisation is still to come.
const QString kPendentes = QStringLiteral(
    "FROM movimentacao WHERE tpNota = 'NFCe' AND stMov = 'E' AND tpEmissao = '9' AND xml IS NOT NULL AND xml <> ''");

// The ask about a note whose answer was lost: the sale has already waited once.
constexpr int kTempoConsultaAposFalha = 5000;

TContingenciaNFCe::TServico &SituacaoServico()
{
  static TContingenciaNFCe::TServico s = TContingenciaNFCe::TServico::Desconhecido;
  return s;
}

// The key of a note's twin in normal emission: the same parts with emission type 1.
QString ChaveGemea(const QString &chave)
{
  if (chave.size() != 44)
    return QString();
  const QString digitos = chave.left(34) + u'1' + chave.mid(35, 8);
  return digitos + TValidaChaveNFe::DigitoVerificador(digitos);
}

} // namespace

TContingenciaNFCe::TContingenciaNFCe(const QSqlDatabase &conexao) : fConexao(conexao) {}

TContingenciaNFCe::TServico TContingenciaNFCe::Servico()
{
  return SituacaoServico();
}

void TContingenciaNFCe::RegistrarServico(TServico situacao)
{
  SituacaoServico() = situacao;
}

void TContingenciaNFCe::Sondar(TEmissorNFe &emissor, std::function<void(const QString &motivo)> aoFalhar)
{
  emissor.ConsultaServicoSemEsperar([aoFalhar](const TReturnBoolean &r) {
    const bool emOperacao = !r.HasError && r.Value;
    RegistrarServico(emOperacao ? TServico::EmOperacao : TServico::ForaDoAr);
    if (!emOperacao && aoFalhar)
      aoFalhar(r.Mensage);
  });
}

bool TContingenciaNFCe::AposFalhaDeComunicacao(TEmissorNFe &emissor)
{
  nfe::TMotorNFe &m = emissor.GetACBrNFe();
  if (m.RespostaPerdida && !m.NotasFiscais.isEmpty()) {
    const int tempo = m.Configuracoes.TimeOut;
    m.Configuracoes.TimeOut = qMin(tempo, kTempoConsultaAposFalha);
    emissor.VerificarNFe();
    m.Configuracoes.TimeOut = tempo;
    if (!m.SemComunicacao) {
      // The authority answered: the note is authorised, or it never took it.
      RegistrarServico(TServico::EmOperacao);
      return m.NotasFiscais.first().confirmada;
    }
    // Still no answer: the note may yet be authorised.
    m.GravarXML(QString());
  }
  RegistrarServico(TServico::ForaDoAr);
  return false;
}

TContingenciaNFCe::TGemea TContingenciaNFCe::FicarComGemea(TEmissorNFe &emissor, int64_t idMovimentacao)
{
  nfe::TMotorNFe &m = emissor.GetACBrNFe();
  const nfe::TNFe contingencia = m.NotasFiscais.first().nfe;
  const QString arquivo = m.PastaDaNota(contingencia) + ChaveGemea(contingencia.Chave()) + QStringLiteral("-nfe.xml");
  if (!QFileInfo::exists(arquivo))
    return TGemea::Nenhuma;
  m.NotasFiscais.clear();
  m.CarregarArquivo(arquivo);
  emissor.VerificarNFe();
  if (m.SemComunicacao)
    return TGemea::SemResposta;
  const nfe::TNotaFiscal gemea = m.NotasFiscais.first();
  if (!gemea.confirmada) {
    // The authority never took it: the waiting note is the sale's.
    QFile::remove(arquivo);
    return TGemea::Nenhuma;
  }
  m.GravarXML(QString());
  TTransacao t(fConexao);
  movimentos::ExecutarSql(fConexao,
                          QStringLiteral("UPDATE movimentacao SET stMov = 'E', tpEmissao = '1', chaveNFe = ?, xml = NULL "
                                         "WHERE idMovimentacao = ?"),
                          {gemea.nfe.Chave(), QVariant::fromValue<qlonglong>(idMovimentacao)});
  t.commit();
  return TGemea::Autorizada;
}

bool TContingenciaNFCe::EmissorProprio() const
{
  return GetConfig(QStringLiteral("NFe"), QStringLiteral("EmissorNFe"), 1, fConexao).toString().trimmed() == u"0";
}

bool TContingenciaNFCe::Escolhida() const
{
  // The folder-exchange programs issue their contingency themselves, from their own configuration.
  return EmissorProprio() &&
         GetConfig(QStringLiteral("InfoGeral"), QStringLiteral("tpEmissao"), QStringLiteral("1"), fConexao)
                 .toString()
                 .trimmed() == u"9";
}

void TContingenciaNFCe::Marcar(int64_t idMovimentacao)
{
  movimentos::ExecutarSql(fConexao, QStringLiteral("UPDATE movimentacao SET tpEmissao = '9' WHERE idMovimentacao = ?"),
                          {QVariant::fromValue<qlonglong>(idMovimentacao)});
}

void TContingenciaNFCe::Guardar(TEmissorNFe &emissor, int64_t idMovimentacao)
{
  const nfe::TMotorNFe &m = emissor.GetACBrNFe();
  if (m.NotasFiscais.isEmpty())
    throw Exception(QStringLiteral("Xml não carregada."));
  if (!emissor.GravarXML(QString()))
    throw EFileError(QStringLiteral("Não foi possível gravar o XML da NFC-e em contingência."));
  const nfe::TNotaFiscal &n = m.NotasFiscais.first();
  movimentos::ExecutarSql(fConexao,
                          QStringLiteral("UPDATE movimentacao SET chaveNFe = ?, xml = ? WHERE idMovimentacao = ?"),
                          {n.nfe.Chave(), movimentos::TextoSql(n.xmlOriginal), QVariant::fromValue<qlonglong>(idMovimentacao)});
}

bool TContingenciaNFCe::Pendente(int64_t idMovimentacao) const
{
  QSqlQuery q = movimentos::ExecutarSql(fConexao, QStringLiteral("SELECT COUNT(*) ") + kPendentes +
                                                      QStringLiteral(" AND idMovimentacao = ?"),
                                        {QVariant::fromValue<qlonglong>(idMovimentacao)});
  return q.next() && q.value(0).toInt() > 0;
}

int TContingenciaNFCe::Pendentes() const
{
  QSqlQuery q = movimentos::ExecutarSql(fConexao, QStringLiteral("SELECT COUNT(*) ") + kPendentes);
  return q.next() ? q.value(0).toInt() : 0;
}

TContingenciaNFCe::TEnvio TContingenciaNFCe::EnviarPendentes(TEmissorNFe &emissor, int64_t somente)
{
  struct TNota
  {
    int64_t id = 0;
    int numero = 0;
    QString xml;
  };
  QList<TNota> notas;
  {
    QVariantList valores;
    QString sql = QStringLiteral("SELECT idMovimentacao, numNF, xml ") + kPendentes;
    if (somente > 0) {
      sql += QStringLiteral(" AND idMovimentacao = ?");
      valores << QVariant::fromValue<qlonglong>(somente);
    }
    QSqlQuery q = movimentos::ExecutarSql(fConexao, sql + QStringLiteral(" ORDER BY idMovimentacao"), valores);
    while (q.next())
      notas.append({q.value(0).toLongLong(), q.value(1).toInt(), q.value(2).toString()});
  }
  EncerrarLeitura(fConexao);

  TEnvio envio;
  nfe::TMotorNFe &m = emissor.GetACBrNFe();
  for (const TNota &nota : notas) {
    m.NotasFiscais.clear();
    m.CarregarXML(nota.xml);
    const TGemea gemea = FicarComGemea(emissor, nota.id);
    if (gemea == TGemea::Autorizada) {
      ++envio.autorizadas;
      continue;
    }
    if (gemea == TGemea::SemResposta) {
      RegistrarServico(TServico::ForaDoAr);
      envio.semComunicacao = true;
      break;
    }
    m.NotasFiscais.clear();
    m.CarregarXML(nota.xml);
    TReturnBoolean r = emissor.Enviar(1, false, true);
    bool autorizada = !r.HasError;
    if (!autorizada && emissor.DuplicidadeNFe()) {
      const TReturnBoolean c = emissor.VerificarNFe();
      autorizada = !c.HasError && !m.NotasFiscais.isEmpty() && m.NotasFiscais.first().confirmada;
    }
    if (!autorizada && m.SemComunicacao) {
      RegistrarServico(TServico::ForaDoAr);
      envio.semComunicacao = true;
      envio.erro = r.Mensage;
      break;
    }
    QString stMov;
    if (autorizada)
      stMov = QStringLiteral("E");
    else if (emissor.NFeDenegada())
      stMov = QStringLiteral("D");
    else
      stMov = QStringLiteral("M");
    if (stMov != u"M")
      emissor.GravarXML(QString());
    TTransacao t(fConexao);
    movimentos::ExecutarSql(fConexao, QStringLiteral("UPDATE movimentacao SET stMov = ?, xml = NULL WHERE idMovimentacao = ?"),
                            {stMov, QVariant::fromValue<qlonglong>(nota.id)});
    t.commit();
    if (autorizada) {
      ++envio.autorizadas;
      continue;
    }
    TRecusa recusa;
    recusa.idMovimentacao = nota.id;
    recusa.numero = nota.numero;
    recusa.cStat = m.NotasFiscais.isEmpty() ? 0 : m.NotasFiscais.first().cStat();
    if (recusa.cStat == 0)
      recusa.cStat = m.RetRecibo.cStat != 0 ? m.RetRecibo.cStat : m.RetEnvio.cStat;
    recusa.motivo = !m.NotasFiscais.isEmpty() && !m.NotasFiscais.first().protocolo.xMotivo.isEmpty()
                        ? m.NotasFiscais.first().protocolo.xMotivo
                        : r.Mensage;
    GravarLogErro(TextoRecusas({recusa}));
    envio.recusas.append(recusa);
  }
  return envio;
}

TContingenciaNFCe::TEnvio TContingenciaNFCe::EnviarPendentesEAvisar(TEmissorNFe &emissor)
{
  if (Pendentes() == 0)
    return {};
  const TEnvio envio = EnviarPendentes(emissor);
  AvisarRecusas(envio.recusas);
  return envio;
}

QString TContingenciaNFCe::TextoRecusas(const QList<TRecusa> &recusas)
{
  QStringList linhas;
  for (const TRecusa &r : recusas)
    linhas << QStringLiteral("A NFC-e nº %1, emitida em contingência, foi rejeitada pela SEFAZ: %2 - %3")
                  .arg(r.numero)
                  .arg(r.cStat)
                  .arg(r.motivo);
  linhas << QStringLiteral("Vá em Estoque >> Saída no Estoque, corrija e emita novamente a NFC-e.");
  return linhas.join(u'\r');
}

void TContingenciaNFCe::AvisarRecusas(const QList<TRecusa> &recusas)
{
  if (recusas.isEmpty())
    return;
  QFont fonte;
  fonte.setPixelSize(16);
  fonte.setBold(true);
  MensagemTempo(TextoRecusas(recusas), QStringLiteral("NFC-e em contingência"), 10, fonte, 0, false);
}

} // namespace emissaonfe
