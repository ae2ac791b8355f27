/*
 * Carries out the database and file steps behind the main window's start-up and its recurring
 * checks. CopiarEmpresa reads the company row and hands it to PublicarEmpresa, which sets the
 * shared values; RadarPodeVerificar takes its folders from that record, so the company has to be
 * published before it is asked. The reminder and radar rules get the day from the caller instead
 * of reading the clock. RadarPodeVerificar and VerificarNotasDoDia belong together, as the first
 * compares the stored day that the second writes.
 */
#include "shell/Inicio.h"

#include "data/EmpresaAtual.h"
#include "foundation/Configuracoes.h"
#include "core/Exceptions.h"
#include "core/Texto.h"
#include "foundation/ValoresProcesso.h"
#include "payments/tef/TEF.h"
#include "platform/db/EventosConexao.h"
#include "platform/db/Transacao.h"
#include "schema/BackupRestore.h"
#include "shell/Servicos.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Runs a query without parameters and returns it positioned before the first row, so callers must
// call next() before reading values. A failure leaves as an exception; a returned query has been
// executed.
QSqlQuery ConsultaInicio(QSqlDatabase &conexao, const QString &sql)
{
  QSqlQuery q(conexao);
  // Qt needs this set before exec. Rows can then only be walked forwards, which is enough for
  // callers that read a single row.
  q.setForwardOnly(true);
  if (!q.exec(sql)) {
    const QSqlError erro = q.lastError();
    VerificarConexaoPerdida(conexao, erro);
    throw EDatabaseError(erro.text());
  }
  return q;
}


// A date setting as stored: "dd/mm/yyyy" or the ISO form.
QDate DataConfig(const QString &texto)
{
  const QString t = texto.trimmed();
  // Ten characters hold the date in both forms, so a time behind it is dropped. Text in neither
  // form, such as "0", gives an invalid date, which equals no real day.
  QDate d = QDate::fromString(t.left(10), QStringLiteral("dd/MM/yyyy"));
  if (!d.isValid())
    d = QDate::fromString(t.left(10), Qt::ISODate);
  return d;
}

} // namespace


void CopiarEmpresa(QSqlDatabase &conexao)
{
  QSqlQuery q = ConsultaInicio(conexao, QStringLiteral("SELECT * FROM empresa ORDER BY razaoSocial"));
  TEmpresa e;
  // Only the first row counts. Without one, the default-constructed record is still published
  // below and replaces whatever was there before.
  if (q.next()) {
    // A NULL column reads as empty text here and as 0 through n. A column name the table lacks
    // gives the same values and no exception, so a renamed column must be changed here too.
    const auto t = [&](const char *campo) { return q.value(QLatin1String(campo)).toString(); };
    const auto n = [&](const char *campo) { return q.value(QLatin1String(campo)).toInt(); };
    e.RazaoSocial = t("razaoSocial");
    e.NomeFantasia = t("nomeFantasia");
    e.CNPJ = RemoverCaracteresEspeciais(t("cnpj"), false);
    e.CPF = t("cpf");
    e.IE = t("ie");
    e.IM = t("im");
    e.CNAE = t("cnae");
    e.Suframa = t("suframa");
    e.Perfil = t("perfil");
    e.TpAtividade = t("tpAtividade");
    e.DiaPagamentoICMS = n("diaPagamentoICMS");
    e.CodigoReceita = t("codigoReceita");
    e.CRT = n("crt");
    e.Lucro = t("lucro");
    e.CodCidade = t("codCidade");
    e.UF = t("uf");
    e.Cidade = t("cidade");
    e.Bairro = t("bairro");
    e.Logradouro = t("logradouro");
    e.Numero = t("numero");
    e.Complemento = t("complemento");
    e.CEP = t("cep");
    e.Tel = t("tel");
    e.Email = t("email");
    e.HomePage = t("homePage");
    e.Ambiente = n("ambiente");
    e.Aguardando = t("aguardando");
    e.Enviar = t("enviar");
    e.Enviadas = t("enviadas");
    e.Retorno = t("retorno");
    e.Recusadas = t("recusadas");
    e.TributacaoIss = n("tributacaoIss");
    e.PastaISS = t("pastaISS");
    e.CnaeSecundarios = t("cnaeSecundarios");
    e.Contador.Nome = t("contadorNome");
    e.Contador.CPF = t("contadorCpf");
    e.Contador.CRC = t("contadorCrc");
    e.Contador.CNPJ = t("contadorCnpj");
    e.Contador.CodCidade = t("contadorCodCidade");
    e.Contador.UF = t("contadoruf");
    e.Contador.Cidade = t("contadorcidade");
    e.Contador.Bairro = t("contadorBairro");
    e.Contador.Logradouro = t("contadorLogradouro");
    e.Contador.Numero = t("contadorNumero");
    e.Contador.Complemento = t("contadorComplemento");
    e.Contador.CEP = t("contadorCep");
    e.Contador.Tel = t("contadorTel");
    e.Contador.Fax = t("contadorFax");
    e.Contador.EMail = t("contadorEMail");
    e.IdToken = t("idToken");
    e.CSC = t("csc");
  }
  // Frees the result set before the shared values are set, as nothing more is read from it.
  q.finish();
  PublicarEmpresa(e);
}

void PublicarEmpresa(const TEmpresa &e)
{
  // The record is replaced as a whole, so e must be complete: a field left unset by the caller
  // wipes the value held so far.
  Empresa() = e;
  NomeFantasiaEmpresa = e.NomeFantasia;
  TelefoneEmpresa = e.Tel;
  tef::SetCNPJEmpresaTEF(RemoverCaracteresEspeciais(e.CNPJ, true));
}

bool LerServidorSecundario(const QSqlDatabase &conexao)
{
  // With neither setting stored, both read as 1 and the answer is false. IDSERV 2 with QTDESERV 2
  // gives true; IDSERV 2 with QTDESERV 1 does not.
  const int qtde = GetConfig(QStringLiteral("MYSQL"), QStringLiteral("QTDESERV"), 1, conexao).toString().trimmed().toInt();
  const int id = GetConfig(QStringLiteral("MYSQL"), QStringLiteral("IDSERV"), 1, conexao).toString().trimmed().toInt();
  return id != 1 && qtde > 1;
}

bool LembreteSPEDDevido(bool obrigado, const QString &mesSPED, const QDate &hoje)
{
  // With "05/2024" stored, the reminder stays quiet on 02/06/2024, comes up on 03/06/2024 and
  // stops once "06/2024" is stored.
  return obrigado && mesSPED.trimmed() != hoje.toString(QStringLiteral("MM/yyyy")) && hoje.day() > 2;
}

bool LembreteSPEDDevido(const QSqlDatabase &conexao, const QDate &hoje)
{
  return LembreteSPEDDevido(ConfigVerdadeira(QStringLiteral("InfoGeral"), QStringLiteral("ObrigadoSPEDA"), true, conexao),
                            GetConfig(QStringLiteral("InfoGeral"), QStringLiteral("MesSPED"), QString(), conexao).toString(),
                            hoje);
}

TSituacaoSincronizacao LerSincronizacao(QSqlDatabase &conexao, const QDateTime &agora)
{
  TSituacaoSincronizacao s;
  {
    // Whatever happens, the read ends here: a poller holds no snapshot between its ticks.
    struct TFimLeitura
    {
      QSqlDatabase &db;
      // Runs on an exception as well. The query is declared after this guard and so destroyed
      // before it, which means the rollback finds no open result.
      ~TFimLeitura() { EncerrarLeitura(db); }
    } fim{conexao};
    QSqlQuery q = ConsultaInicio(conexao, QStringLiteral("SELECT\n"
                                                         "  min(alterado) AS ultimaSinc,\n"
                                                         "  count(*) AS qtdePendentes\n"
                                                         "FROM sql_sync"));
    if (q.next()) {
      // The aggregate query returns one row even for an empty table, with a NULL minimum and a
      // count of 0. The NULL must leave UltimaSinc unset, or an empty log would be judged by its
      // age.
      if (!q.value(0).isNull())
        s.UltimaSinc = q.value(0).toDateTime();
      s.QtdePendentes = q.value(1).toInt();
    }
  }
  if (s.UltimaSinc) {
    // At 12:00:00 an oldest change of 10:59:59 counts as stopped and one of 11:00:00 does not.
    // With no pending change the defaults stand: not stopped, next look in an hour.
    s.Parada = *s.UltimaSinc < agora.addSecs(-60 * 60);
    s.ProximoIntervalo = s.Parada ? 600000 : 3600000;
  }
  return s;
}

QString TextoSincronizacaoParada(int pendentes)
{
  return QStringLiteral("A sincronização com o servidor on-line está parada.\rPor favor contacte o suporte técnico.\r") +
         QString::number(pendentes) + QStringLiteral(" Registros pendentes.");
}

QString TextoPainelSincronizacao(int pendentes)
{
  return QStringLiteral("SINCRONIZAÇÃO PARADA! ") + QString::number(pendentes) + QStringLiteral(" REGISTROS PENDENTES!");
}

bool RadarPodeVerificar(const QSqlDatabase &conexao, const QDate &hoje)
{
  const auto config = [&](const char *grupo, const char *chave, const QVariant &padrao) {
    return GetConfig(QLatin1String(grupo), QLatin1String(chave), padrao, conexao).toString();
  };
  // The default 0 is not a date, so a check that never ran does not count as run today.
  if (DataConfig(config("INFOGERAL", "VERIFICACAONFE", 0)) == hoje)
    return false;
  const TEmpresa &e = Empresa();
  // The blank test is needed because QDir takes an empty path as the working directory, which
  // would pass as existing.
  const auto existe = [](const QString &pasta) { return !pasta.trimmed().isEmpty() && QDir(pasta).exists(); };
  if (!existe(e.Enviadas) || !existe(e.Retorno))
    return false;
  if (!existe(config("NFe", "pastaSchemas", QString())))
    return false;
  // Type 1 is assumed when none is stored. Text that is not a number converts to 0 and therefore
  // asks for the certificate file's path.
  switch (config("NFe", "TipoCertificado", 1).trimmed().toInt()) {
  case 0:
    return !config("NFe", "CaminhoCertificado", QString()).trimmed().isEmpty();
  case 1:
    return !config("NFe", "numeroSerieCertificado", QString()).trimmed().isEmpty();
  default:
    return true;
  }
}

void VerificarNotasDoDia(QSqlDatabase &conexao, IRadarNotas *radar, const QDate &hoje)
{
  if (!radar)
    return;
  // Runs before the transaction opens, so an exception here leaves the stored day as it was and
  // RadarPodeVerificar can allow another try the same day.
  radar->VerificarNotas();
  TTransacao t(conexao);
  // The format must stay one that DataConfig reads, or the check would run again on the same day.
  SetConfig(QStringLiteral("INFOGERAL"), QStringLiteral("VERIFICACAONFE"), hoje.toString(QStringLiteral("dd/MM/yyyy")),
            conexao, false);
  t.commit();
}

QString ArquivoBackupAutomatico(const QString &pastaPrograma, const QString &banco, const QDate &dia)
{
  // Database "loja" on 03/05/2024 gives "Backup/loja_autoBkp_ 20240503.sql" under the program
  // folder. A second call on that day names the same file.
  return QDir(pastaPrograma).filePath(QStringLiteral("Backup/") + banco + QStringLiteral("_autoBkp_ ") +
                                      dia.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".sql"));
}

void FazerBackupAutomatico(QSqlDatabase &conexao, const QString &pastaPrograma, const QDate &hoje)
{
  TBackup backup;
  backup.SetConector(conexao);
  backup.SetLocal(ArquivoBackupAutomatico(pastaPrograma, conexao.databaseName(), hoje));
  // The folder is taken from the path set just above, so SetLocal has to come first. mkpath also
  // creates missing parents and accepts a folder that exists.
  QDir().mkpath(QFileInfo(backup.Local()).absolutePath());
  backup.Execute(true);
}

bool LembreteBackupDevido(const QSqlDatabase &conexao, const QDate &hoje)
{
  // The comparison is on text, so a missing value or a date in another format also makes the
  // reminder due.
  return GetConfig(QStringLiteral("Backup"), QStringLiteral("data"), QString(), conexao).toString().trimmed() !=
         hoje.toString(QStringLiteral("dd/MM/yyyy"));
}
