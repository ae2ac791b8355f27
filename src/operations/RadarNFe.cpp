/*
 * Fetches summaries of issued NF-e, records the new ones and sends the acknowledgement event for
 * those still pending. ConsultarDistribuicao starts from the NSU kept in the configuration and
 * holds a database lock while it fetches and stores. EnviarCiencia works later on the stored rows,
 * sends their keys in batches and uses ChavesRegistradas after each batch to learn which were
 * accepted. ChavesImportadas only reads, listing the keys of third-party notes already entered as
 * movements.
 */
#include "operations/RadarNFe.h"

#include "core/Clock.h"
#include "core/Exceptions.h"
#include "fiscal/nfe/EmissorNFe.h"
#include "core/Calculo.h"
#include "foundation/Configuracoes.h"
#include "data/blo/NFeRadar.h"
#include "platform/db/ComandosPreparados.h"
#include "platform/db/Transacao.h"
#include "platform/nfe/MotorNFe.h"

#include <QCryptographicHash>
#include <QSet>
#include <QSqlQuery>

namespace radarnfe {

namespace {

constexpr int kEsperaRadarSegundos = 60;

// Two stations fetching at once would read the same NSU and record the same summaries twice.
class TTravaRadar
{
public:
  explicit TTravaRadar(const QSqlDatabase &conexao) : fConexao(conexao)
  {
    // Named locks in MySQL belong to the server, not to one database, so the name carries the
    // database's hash to keep installations on the same server from blocking each other.
    const QByteArray banco = QCryptographicHash::hash(conexao.databaseName().toUtf8(), QCryptographicHash::Md5).toHex();
    fNome = QStringLiteral("vzradar") + QString::fromLatin1(banco);
    QSqlQuery q = ExecutarPreparado(fConexao, QStringLiteral("SELECT GET_LOCK(?, ?)"), {fNome, kEsperaRadarSegundos});
    // GET_LOCK answers 1 when obtained, 0 on timeout and null on error; a null converts to 0, so
    // both failures raise.
    if (!q.next() || q.value(0).toInt() != 1)
      throw Exception(QStringLiteral("Outra estação está consultando as NF-e emitidas; tente novamente."));
  }
  ~TTravaRadar()
  {
    // An exception leaving a destructor would end the program, so a failed release is swallowed.
    try {
      ExecutarPreparado(fConexao, QStringLiteral("SELECT RELEASE_LOCK(?)"), {fNome}, false);
    } catch (...) {
    }
  }
  TTravaRadar(const TTravaRadar &) = delete;
  TTravaRadar &operator=(const TTravaRadar &) = delete;

private:
  QSqlDatabase fConexao;
  QString fNome;
};

} // namespace

TReturnBoolean ConsultarDistribuicao(const QSqlDatabase &conexao, emissaonfe::TEmissorNFe &emissor)
{
  TReturnBoolean r;
  r.Clear();
  // Declared before the transaction and so destroyed after it: the next station gets in only once
  // this one's work is committed or rolled back.
  TTravaRadar trava(conexao);
  bool ok = false;
  qint64 nsu = GetConfig(QStringLiteral("NFE"), QStringLiteral("ULTNSU"), QStringLiteral("0"), conexao).toString().toLongLong(&ok);
  if (!ok)
    nsu = 0;
  const TReturnList<emissaonfe::TresDFe> lista = emissor.GetNFeDistribuicao(nsu);
  if (lista.HasError) {
    r.Mensage = lista.Mensage;
    return r;
  }
  TNFeRadarBlo blo(conexao);
  TTransacao t(conexao);
  for (qsizetype i = lista.Value.size() - 1; i >= 0; --i) {
    const emissaonfe::TresDFe &d = lista.Value[i];
    const TReturnBoolean existe = blo.VerificarNota(d.chDFe);
    if (existe.HasError)
      throw EDatabaseError(existe.Mensage);
    // Summaries already stored are skipped, so fetching the same range again adds no duplicates.
    if (existe.Value)
      continue;
    TNFeRadarDto resumo;
    resumo.ChDFe.SetValue(d.chDFe);
    resumo.CNPJCPF.SetValue(d.CNPJCPF);
    resumo.XNome.SetValue(d.xNome);
    if (d.dhEmi.isValid())
      resumo.DhEmi.SetValue(d.dhEmi);
    resumo.TpNF.SetValue(d.tpNF);
    resumo.VNF.SetValue(d.vNF);
    resumo.DigVal.SetValue(d.digVal);
    if (d.dhRecbto.isValid())
      resumo.DhRecbto.SetValue(d.dhRecbto);
    resumo.NProt.SetValue(d.nProt);
    resumo.CSitDFe.SetValue(d.cSitDFe);
    const TReturnBoolean gravado = blo.RegistrarResumo(resumo);
    if (gravado.HasError)
      throw EDatabaseError(gravado.Mensage);
  }
  // Reached only when every summary was handled. An exception in the loop leaves the stored NSU as
  // it was, and the next run asks from the same point.
  SetConfig(QStringLiteral("NFE"), QStringLiteral("ULTNSU"), QString::number(nsu), conexao, true);
  t.commit();
  r.HasError = false;
  r.Value = true;
  return r;
}

QStringList ChavesRegistradas(emissaonfe::TEmissorNFe &emissor)
{
  QStringList r;
  for (const nfe::TEvento &ev : emissor.GetACBrNFe().RetEvento.retEvento)
    if (ev.retEvento.cStat == 135 || ev.retEvento.cStat == 573)
      r << ev.chNFe;
  return r;
}

void EnviarCiencia(const QSqlDatabase &conexao, emissaonfe::TEmissorNFe &emissor)
{
  TNFeRadarBlo blo(conexao);
  const TReturnObjLstDto<TNFeRadarDto> pendentes = blo.SelectPrazo(true, vz::Today());
  if (pendentes.HasError)
    throw EDatabaseError(pendentes.Mensage);
  QSet<QString> registradas;
  QStringList lote;
  auto enviar = [&] {
    emissor.ManifestacaoDestinario(emissaonfe::TTipoManifestacao::teManifDestCiencia, lote);
    // Accepts only keys of the batch just sent, so a reply naming another note marks nothing.
    for (const QString &c : ChavesRegistradas(emissor))
      if (lote.contains(c))
        registradas.insert(c);
    lote.clear();
    vz::Wait(kPausaLoteMs);
  };
  for (const TNFeRadarDto *n : *pendentes.Value) {
    // The full batch is sent before the next key is added; the remainder, which never fills up,
    // goes out after the loop.
    if (lote.size() >= kChavesPorLote)
      enviar();
    if (n->Situacao.Value() == u"P" && n->ChDFe.Value().size() == 44 && !lote.contains(n->ChDFe.Value()))
      lote << n->ChDFe.Value();
  }
  if (!lote.isEmpty())
    enviar();
  // Only the rows the authority registered take the status; the others stay pending for the next day.
  TObjLstDto<TNFeRadarDto> atendidas(false);
  for (TNFeRadarDto *n : *pendentes.Value)
    if (registradas.contains(n->ChDFe.Value()))
      atendidas.Add(n);
  // The transaction opens after all sending and pausing, so no rows stay locked during the network
  // calls.
  TTransacao t(conexao);
  const TReturnBoolean r = blo.UpdateStatus(atendidas, QStringLiteral("A"));
  if (r.HasError)
    throw EDatabaseError(r.Mensage);
  t.commit();
}

QStringList ChavesImportadas(const QSqlDatabase &conexao)
{
  const QDate hoje = vz::Today();
  // Limits the search to the last three months and to complete 44-character keys of notes issued
  // by others.
  QSqlQuery q = ExecutarPreparado(conexao,
                                  QStringLiteral("SELECT\n  chaveNFe\nFROM movimentacao\nWHERE tpNota = 'NFe'\n  AND docProprio = 'N'\n"
                                                 "  AND LENGTH(chaveNFe) = 44\n  AND dtEmissao BETWEEN ? AND ?"),
                                  {hoje.addMonths(-3), hoje});
  QStringList r;
  while (q.next())
    r << q.value(0).toString();
  EncerrarLeitura(q, conexao);
  return r;
}

} // namespace radarnfe
