/*
 * Asks the distribution service for the documents addressed to the company and answers them
 * through the one shared engine, fMotor. Each method makes a call on the engine and then reads the
 * reply the engine keeps (RetDistribuicao or RetEvento), so a reply must be used before the next
 * call replaces it. The NSU run gathers summaries over several queries and moves the caller's
 * UltNSU only when it reaches its end. The download and the manifestation each make a single call
 * and turn its status into a return object.
 */
#include "fiscal/nfe/DistribuicaoNFe.h"

#include "platform/nfe/ChaveNFe.h"

#include "data/EmpresaAtual.h"
#include "core/Clock.h"
#include "core/Texto.h"
#include "platform/nfe/LeitorNFe.h"

#include <QSet>

namespace emissaonfe {

namespace {

qint64 NumeroNSU(const QString &texto, qint64 padrao)
{
  bool ok = false;
  const qint64 n = texto.trimmed().toLongLong(&ok);
  return ok ? n : padrao;
}

// The summary of a document of the reply (a summary of a note, or a whole note); the issuer's
// state registration is not kept.
TresDFe ResumoDistribuicao(const nfe::TDocumentoDistribuicao &d)
{
  TresDFe r;
  const QString &x = d.xml;
  r.chDFe = nfe::ValorXML(x, QStringLiteral("chNFe"));
  // A reply without a CNPJ falls back to the CPF, so CNPJCPF holds whichever of the two the XML
  // carries.
  r.CNPJCPF = nfe::ValorXML(x, QStringLiteral("CNPJ"));
  if (r.CNPJCPF.isEmpty())
    r.CNPJCPF = nfe::ValorXML(x, QStringLiteral("CPF"));
  r.xNome = nfe::ValorXML(x, QStringLiteral("xNome"));
  r.dhEmi = nfe::LerDataHoraUTC(nfe::ValorXML(x, QStringLiteral("dhEmi")));
  r.tpNF = nfe::ValorXML(x, QStringLiteral("tpNF")).toInt();
  Currency::TryParse(nfe::ValorXML(x, QStringLiteral("vNF")), r.vNF);
  r.digVal = nfe::ValorXML(x, QStringLiteral("digVal"));
  r.dhRecbto = nfe::LerDataHoraUTC(nfe::ValorXML(x, QStringLiteral("dhRecbto")));
  r.nProt = nfe::ValorXML(x, QStringLiteral("nProt"));
  r.cSitDFe = nfe::ValorXML(x, QStringLiteral("cSitNFe")).toInt();
  return r;
}

QString CnpjEmpresa()
{
  return SomenteCnpjCpf(Empresa().CNPJ);
}

} // namespace

TDistribuicaoNFe::TDistribuicaoNFe(nfe::TMotorNFe &motor) : fMotor(motor) {}

TReturnList<TresDFe> TDistribuicaoNFe::GetNFeDistribuicao(qint64 &UltNSU)
{
  TReturnList<TresDFe> r;
  nfe::TMotorNFe &m = fMotor;
  const int cUF = nfe::CodigoUFIBGE(m.Configuracoes.UF);
  QList<TresDFe> trabalho;
  qint64 ult = UltNSU;
  // Queries from the current value of ult, which is captured by reference, so each call continues
  // where the last handled reply ended. A refusal leaves its reason in r.
  auto consultar = [&] {
    r.HasError = !m.DistribuicaoDFe(cUF, CnpjEmpresa(), QString::number(ult));
    if (r.HasError)
      r.Mensage = m.RetDistribuicao.xMotivo;
    return !r.HasError;
  };
  if (!consultar())
    return r;
  // This first reply serves only to learn maxNSU. Its documents are not lost, because ult has not
  // moved and the first pass of the loop repeats the same query.
  qint64 max = NumeroNSU(m.RetDistribuicao.maxNSU, 0);
  int consultas = 1;
  while (ult <= max) {
    // The first query already counts as one, so with a limit of 50 the loop makes at most 49 more.
    // With 2000 ms after each handled reply, a full run pauses for up to 98 seconds.
    if (++consultas > kMaxConsultasDistribuicao)
      break;
    if (!consultar())
      return r; // a refusal mid-run leaves the list empty and UltNSU where it was
    ult = NumeroNSU(m.RetDistribuicao.ultNSU, -1);
    max = NumeroNSU(m.RetDistribuicao.maxNSU, 0);
    if (ult == max && m.RetDistribuicao.docs.isEmpty())
      break;
    for (const nfe::TDocumentoDistribuicao &d : m.RetDistribuicao.docs)
      trabalho.append(ResumoDistribuicao(d));
    vz::Wait(kPausaDistribuicaoMs);
  }
  // Each key once, the later replies first.
  QSet<QString> vistas;
  // Walking backwards makes the latest summary of a key win: replies A1, B, A2 give A2, B. Entries
  // whose key does not have 44 characters are dropped.
  for (qsizetype i = trabalho.size() - 1; i >= 0; --i) {
    const QString &chave = trabalho[i].chDFe;
    if (chave.size() == 44 && !vistas.contains(chave)) {
      vistas.insert(chave);
      r.Value.append(trabalho[i]);
    }
  }
  // A run stopped by the query limit also gets here, so the next call resumes from the last
  // position reached.
  UltNSU = ult;
  return r;
}

TReturnString TDistribuicaoNFe::DownloadNFe(const QString &chave)
{
  TReturnString r;
  r.Mensage = QStringLiteral("Erro desconhecido");
  const TValidaChaveNFe valida(chave);
  if (valida.GetResultado().HasError) {
    r.Mensage = valida.GetResultado().Mensage;
    return r;
  }
  nfe::TMotorNFe &m = fMotor;
  const QString ch = valida.ChaveNFe();
  // The NSU stays empty because the query goes by key. The state code comes from the key's first
  // two digits, so a key starting with 35 asks with 35, not with the configured state.
  if (!m.DistribuicaoDFe(ch.left(2).toInt(), CnpjEmpresa(), QString(), ch)) {
    r.Mensage = m.RetDistribuicao.xMotivo;
    return r;
  }
  if (m.RetDistribuicao.docs.isEmpty()) {
    r.Mensage = m.RetDistribuicao.xMotivo;
    if (m.RetDistribuicao.cStat == 137)
      r.Mensage += QStringLiteral(", aguarde a Sefaz liberar o documento para download.");
    return r;
  }
  r.Value = m.RetDistribuicao.docs.first().xml;
  r.HasError = false;
  r.Mensage.clear();
  return r;
}

TReturnBoolean TDistribuicaoNFe::ManifestacaoDestinario(TTipoManifestacao TipoManifestacao, const QStringList &LstChaves,
                                                        const QString &justificativa)
{
  TReturnBoolean r;
  r.Mensage = QStringLiteral("Erro desconhecido");
  nfe::TMotorNFe &m = fMotor;
  // Any value other than the first three falls through to OperacaoNaoRealizada, the only type that
  // carries the justification.
  const nfe::TTipoEvento tipo = TipoManifestacao == TTipoManifestacao::teManifDestConfirmacao ? nfe::TTipoEvento::ConfirmacaoOperacao
                                : TipoManifestacao == TTipoManifestacao::teManifDestCiencia  ? nfe::TTipoEvento::CienciaOperacao
                                : TipoManifestacao == TTipoManifestacao::teManifDestDesconhecimento
                                    ? nfe::TTipoEvento::DesconhecimentoOperacao
                                    : nfe::TTipoEvento::OperacaoNaoRealizada;
  m.Eventos.clear();
  m.IdLoteEvento = 1;
  for (const QString &chave : LstChaves) {
    nfe::TEvento ev;
    ev.verEvento = QStringLiteral("1.00");
    ev.cOrgao = 91;
    ev.chNFe = chave;
    ev.CNPJ = CnpjEmpresa();
    ev.dhEvento = vz::Now();
    ev.tpEvento = tipo;
    if (tipo == nfe::TTipoEvento::OperacaoNaoRealizada)
      ev.xJust = justificativa;
    m.Eventos.append(ev);
  }
  if (!m.EnviarEvento(m.IdLoteEvento) || m.RetEvento.retEvento.isEmpty())
    return r;
  // The last text of each kind wins.
  QString sucesso, falha;
  bool registrado = false;
  for (const nfe::TEvento &ret : m.RetEvento.retEvento) {
    if (ret.retEvento.cStat == 135) {
      registrado = true;
      sucesso = ret.retEvento.xMotivo;
    } else {
      falha = ret.retEvento.xMotivo;
    }
  }
  // One key answered with 135 is enough for Value to be true, and the text of refused keys is then
  // not returned. Replies of 135 and one other status give true with the text of the 135.
  r.Value = registrado;
  r.Mensage = r.Value ? sucesso : falha;
  r.HasError = !r.Value;
  return r;
}

} // namespace emissaonfe
