#include "operations/RadarNFe.h"

#include "core/Clock.h"
#include "core/Exceptions.h"
#include "fiscal/nfe/EmissorNFe.h"
#include "core/Calculo.h"
#include "foundation/Configuracoes.h"
#include "operations/ImportacaoNFe.h"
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
    const QByteArray banco = QCryptographicHash::hash(conexao.databaseName().toUtf8(), QCryptographicHash::Md5).toHex();
    fNome = QStringLiteral("vzradar") + QString::fromLatin1(banco);
    QSqlQuery q = ExecutarPreparado(fConexao, QStringLiteral("SELECT GET_LOCK(?, ?)"), {fNome, kEsperaRadarSegundos});
    if (!q.next() || q.value(0).toInt() != 1)
      throw Exception(QStringLiteral("Outra estação está consultando as NF-e emitidas; tente novamente."));
  }
  ~TTravaRadar()
  {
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

QVariant MomentoRadar(const QDateTime &d) { return d.isValid() ? QVariant(d.toLocalTime()) : QVariant(); }

} // namespace

TReturnBoolean ConsultarDistribuicao(const QSqlDatabase &conexao, emissaonfe::TEmissorNFe &emissor)
{
  TReturnBoolean r;
  r.Clear();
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
  TTransacao t(conexao);
  for (qsizetype i = lista.Value.size() - 1; i >= 0; --i) {
    const emissaonfe::TresDFe &d = lista.Value[i];
    if (importacaonfe::NotaImportada(conexao, d.chDFe))
      continue;
    const QVariantList resumo{d.CNPJCPF.left(18), d.xNome.left(50), MomentoRadar(d.dhEmi), d.tpNF, MoedaSql(d.vNF), d.digVal.left(30),
                              MomentoRadar(d.dhRecbto), d.nProt.left(20), d.cSitDFe};
    ExecutarPreparado(conexao,
                                    QStringLiteral("UPDATE nfe_radar SET CNPJCPF = ?, xNome = ?, dhEmi = ?, tpNF = ?, vNF = ?, "
                                                   "digVal = ?, dhRecbto = ?, nProt = ?, cSitDFe = ? WHERE chDFe = ?"),
                                    resumo + QVariantList{d.chDFe});
    QSqlQuery existe = ExecutarPreparado(conexao, QStringLiteral("SELECT COUNT(*) FROM nfe_radar WHERE chDFe = ?"), {d.chDFe});
    if (existe.next() && existe.value(0).toLongLong() > 0)
      continue;
    ExecutarPreparado(conexao,
                      QStringLiteral("INSERT INTO nfe_radar (CNPJCPF, xNome, dhEmi, tpNF, vNF, digVal, dhRecbto, nProt, cSitDFe, "
                                     "chDFe, situacao) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'P')"),
                      resumo + QVariantList{d.chDFe});
  }
  SetConfig(QStringLiteral("NFE"), QStringLiteral("ULTNSU"), QString::number(nsu), conexao, true);
  t.commit();
  r.HasError = false;
  r.Value = true;
  return r;
}

QList<TNotaRadar> SelectPrazo(const QSqlDatabase &conexao, bool pendente)
{
  QSqlQuery q = ExecutarPreparado(conexao,
                                  QStringLiteral("SELECT idNFeRadar, chDFe, CNPJCPF, xNome, IE, dhEmi, tpNF, vNF, cSitDFe, situacao\n"
                                                 "FROM nfe_radar\nWHERE\n  (dhEmi >= DATE_ADD(?, INTERVAL - 3 MONTH))\n"
                                                 "  AND (? = 0 OR situacao = 'P')\nORDER BY idNFeRadar"),
                                  {vz::Today(), pendente ? 1 : 0});
  QList<TNotaRadar> r;
  while (q.next()) {
    TNotaRadar n;
    n.idNFeRadar = q.value(0).toLongLong();
    n.chDFe = q.value(1).toString();
    n.CNPJCPF = q.value(2).toString();
    n.xNome = q.value(3).toString();
    n.IE = q.value(4).toString();
    n.dhEmi = q.value(5).toDateTime();
    n.tpNF = q.value(6).toInt();
    n.vNF = LerMoedaSql(q.value(7));
    n.cSitDFe = q.value(8).toInt();
    n.situacao = q.value(9).toString();
    r.append(n);
  }
  EncerrarLeitura(q, conexao);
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
  const QList<TNotaRadar> pendentes = SelectPrazo(conexao, true);
  QSet<QString> registradas;
  QStringList lote;
  auto enviar = [&] {
    emissor.ManifestacaoDestinario(emissaonfe::TTipoManifestacao::teManifDestCiencia, lote);
    for (const QString &c : ChavesRegistradas(emissor))
      if (lote.contains(c))
        registradas.insert(c);
    lote.clear();
    vz::Wait(kPausaLoteMs);
  };
  for (const TNotaRadar &n : pendentes) {
    if (lote.size() >= kChavesPorLote)
      enviar();
    if (n.situacao == u"P" && n.chDFe.size() == 44 && !lote.contains(n.chDFe))
      lote << n.chDFe;
  }
  if (!lote.isEmpty())
    enviar();
  TTransacao t(conexao);
  for (const TNotaRadar &n : pendentes)
    if (registradas.contains(n.chDFe))
      ExecutarPreparado(conexao, QStringLiteral("UPDATE nfe_radar SET situacao = 'A' WHERE idNFeRadar = ? AND situacao = 'P'"),
                        {n.idNFeRadar});
  t.commit();
}

QStringList ChavesImportadas(const QSqlDatabase &conexao)
{
  const QDate hoje = vz::Today();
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
