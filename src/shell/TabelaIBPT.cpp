#include "shell/TabelaIBPT.h"
#include "platform/db/Transacao.h"

#include "foundation/Configuracoes.h"
#include "core/Cp1252.h"
#include "core/Exceptions.h"
#include "core/IniFile.h"
#include "core/Instalacao.h"
#include "platform/db/EventosConexao.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkInformation>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>

namespace {

constexpr int kColunasIBPT = 13;

// A rate of the file: "." or "," as the decimal separator, empty as zero.
Currency TaxaIBPT(const QString &texto, int linha)
{
  const QString t = texto.trimmed();
  if (t.isEmpty())
    return Currency();
  Currency c;
  if (!Currency::TryParse(t, c))
    throw EConvertError(QStringLiteral("Tabela IBPT, linha %1: alíquota inválida '%2'.").arg(linha).arg(t));
  return c;
}

} // namespace

QList<TRegistroIBPT> LerTabelaIBPT(const QByteArray &conteudo)
{
  const QStringList linhas = DeCp1252(conteudo).split(QLatin1Char('\n'));
  QList<TRegistroIBPT> registros;
  registros.reserve(linhas.size());
  for (int i = 1; i < linhas.size(); ++i) {
    QString linha = linhas.at(i);
    if (linha.endsWith(QLatin1Char('\r')))
      linha.chop(1);
    if (linha.trimmed().isEmpty())
      continue;
    const QStringList c = linha.split(QLatin1Char(';'));
    if (c.size() < kColunasIBPT - 1)
      throw EConvertError(QStringLiteral("Tabela IBPT, linha %1: colunas insuficientes.").arg(i + 1));
    bool ok = false;
    const int tipo = c.at(2).trimmed().toInt(&ok);
    if (!ok || tipo < 0 || tipo > 2)
      throw EConvertError(QStringLiteral("Tabela IBPT, linha %1: tipo inválido '%2'.").arg(i + 1).arg(c.at(2)));
    TRegistroIBPT r;
    r.Codigo = c.at(0).trimmed();
    r.Ex = c.at(1).trimmed();
    r.Tabela = static_cast<TTabelaIBPT>(tipo);
    r.Descricao = c.at(3);
    if (r.Descricao.size() >= 2 && r.Descricao.startsWith(QLatin1Char('"')) && r.Descricao.endsWith(QLatin1Char('"')))
      r.Descricao = r.Descricao.mid(1, r.Descricao.size() - 2);
    r.NacionalFederal = TaxaIBPT(c.at(4), i + 1);
    r.ImportadosFederal = TaxaIBPT(c.at(5), i + 1);
    r.Estadual = TaxaIBPT(c.at(6), i + 1);
    r.Municipal = TaxaIBPT(c.at(7), i + 1);
    registros.append(r);
  }
  if (registros.isEmpty())
    throw EConvertError(QStringLiteral("Tabela IBPT vazia."));
  return registros;
}

QByteArray BaixarArquivo(const QUrl &endereco, int tempoLimiteMs)
{
  if (!endereco.isValid() || endereco.scheme().isEmpty())
    throw Exception(QStringLiteral("Endereço inválido: ") + endereco.toString());
  QNetworkAccessManager rede;
  QNetworkRequest pedido(endereco);
  pedido.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  pedido.setTransferTimeout(tempoLimiteMs);
  std::unique_ptr<QNetworkReply> resposta(rede.get(pedido));
  QEventLoop laco;
  QTimer limite;
  limite.setSingleShot(true);
  QObject::connect(&limite, &QTimer::timeout, &laco, [&] { resposta->abort(); });
  QObject::connect(resposta.get(), &QNetworkReply::finished, &laco, &QEventLoop::quit);
  limite.start(tempoLimiteMs);
  if (!resposta->isFinished())
    laco.exec();
  if (resposta->error() != QNetworkReply::NoError)
    throw Exception(QStringLiteral("Falha ao baixar ") + endereco.toString() + QStringLiteral(": ") +
                    resposta->errorString());
  return resposta->readAll();
}

int PeriodoIBPT(int mes) { return mes / 6; }

bool DeveAtualizarIBPT(bool online, const QString &periodoGravado, int periodo, const QString &uf,
                       bool servidorSecundario)
{
  return online && periodoGravado.trimmed() != QString::number(periodo) && !uf.trimmed().isEmpty() &&
         uf.trimmed().compare(QLatin1String("EX"), Qt::CaseInsensitive) != 0 && !servidorSecundario;
}

bool ConectadoInternet()
{
  if (!QNetworkInformation::instance() &&
      !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
    return true;
  const QNetworkInformation *info = QNetworkInformation::instance();
  if (!info || !info->supports(QNetworkInformation::Feature::Reachability))
    return true;
  const auto alcance = info->reachability();
  return alcance == QNetworkInformation::Reachability::Online || alcance == QNetworkInformation::Reachability::Unknown;
}

QString EnderecoIBPT(const QString &uf, const QSqlDatabase &conexao)
{
  // The server is the installation's: the address of the whole file is then built for the state.
  QString servidor = TIniFile(ArquivoInstalacao()).ReadString(QStringLiteral("IBPT"), QStringLiteral("Servidor"), QString());
  QString padrao;
  if (!servidor.isEmpty()) {
    if (!servidor.endsWith(QLatin1Char('/')))
      servidor += QLatin1Char('/');
    padrao = servidor + QStringLiteral("index.php?sdmon=files/TabelaIBPTax") + uf + QStringLiteral(".csv");
  }
  return GetConfig(QStringLiteral("infoGeral"), QStringLiteral("IBPTaxURL"), padrao, conexao).toString();
}

void GravarRegistrosIBPT(QSqlDatabase &conexao, const QList<TRegistroIBPT> &registros, int porLote)
{
  porLote = std::max(1, porLote);
  QList<const TRegistroIBPT *> gravar;
  gravar.reserve(registros.size());
  for (const TRegistroIBPT &r : registros)
    if (r.Tabela != TTabelaIBPT::tabNBS)
      gravar.append(&r);
  const QString inicioSql = QStringLiteral(
      "INSERT INTO ncm (codNcm, descricao, pInternacional, pNacional, pEstadual, pMunicipal) VALUES (?,?,?,?,?,?)");
  const QString fimSql = QStringLiteral(
      " ON DUPLICATE KEY UPDATE descricao = VALUES(descricao), pInternacional = VALUES(pInternacional), "
      "pNacional = VALUES(pNacional), pEstadual = VALUES(pEstadual), pMunicipal = VALUES(pMunicipal)");
  QSqlQuery q(conexao);
  qsizetype preparado = -1;
  for (qsizetype inicio = 0; inicio < gravar.size(); inicio += porLote) {
    const qsizetype n = std::min<qsizetype>(porLote, gravar.size() - inicio);
    if (n != preparado) {
      QString sql = inicioSql;
      sql += QStringLiteral(",(?,?,?,?,?,?)").repeated(n - 1);
      sql += fimSql;
      if (!q.prepare(sql))
        throw EDatabaseError(QStringLiteral("Tabela IBPT: ") + q.lastError().text());
      preparado = n;
    }
    int p = 0;
    for (qsizetype i = inicio; i < inicio + n; ++i) {
      const TRegistroIBPT &r = *gravar.at(i);
      q.bindValue(p++, r.Codigo);
      q.bindValue(p++, r.Descricao.left(100));
      q.bindValue(p++, r.ImportadosFederal.ToFixed(4));
      q.bindValue(p++, r.NacionalFederal.ToFixed(4));
      q.bindValue(p++, r.Estadual.ToFixed(4));
      q.bindValue(p++, r.Municipal.ToFixed(4));
    }
    if (!q.exec()) {
      const QSqlError erro = q.lastError();
      VerificarConexaoPerdida(conexao, erro);
      throw EDatabaseError(QStringLiteral("Tabela IBPT: ") + erro.text());
    }
  }
}

bool AtualizarIBPT(QSqlDatabase &conexao, const QString &uf, int periodo, int tempoLimiteMs,
                   const std::function<void(const QString &)> &status)
{
  const auto informar = [&](const QString &t) {
    if (status)
      status(t);
  };
  informar(QStringLiteral("Baixando tabela IBPTax"));
  QList<TRegistroIBPT> registros;
  try {
    const QString endereco = EnderecoIBPT(uf, conexao);
    registros = LerTabelaIBPT(BaixarArquivo(QUrl(endereco), tempoLimiteMs));
  } catch (const EDatabaseError &) {
    throw;
  } catch (const std::exception &) {
    // The table did not open: nothing is written and the next start tries again.
    return false;
  }
  informar(QStringLiteral("Atualizando Registros NCMs"));
  TTransacao transacao(conexao);
  try {
    GravarRegistrosIBPT(conexao, registros);
    SetConfig(QStringLiteral("infoGeral"), QStringLiteral("IBPTaxSemestre"), periodo, conexao, false);
  } catch (const EConexaoPerdida &) {
    throw;
  } catch (...) {
    // The rows written up to the failure stay; the period is not stored.
    transacao.commit();
    throw;
  }
  transacao.commit();
  return true;
}

bool AtualizarIBPTNaPartida(QSqlDatabase &conexao, bool online, const QDate &hoje, const QString &uf,
                            bool servidorSecundario, int tempoLimiteMs,
                            const std::function<void(const QString &)> &status)
{
  const int periodo = PeriodoIBPT(hoje.month());
  const QString gravado = GetConfig(QStringLiteral("infoGeral"), QStringLiteral("IBPTaxSemestre"), QStringLiteral("-1"), conexao).toString();
  if (!DeveAtualizarIBPT(online, gravado, periodo, uf, servidorSecundario))
    return false;
  return AtualizarIBPT(conexao, uf, periodo, tempoLimiteMs, status);
}
