#include "monitors/kitchen/ServicoSystemd.h"

#include "core/Exceptions.h"
#include "core/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <systemd/sd-daemon.h>

using namespace Qt::StringLiterals;

namespace {

// A path as one word of a unit's command line: quoted when it holds blanks, quotes or
// backslashes, and "%" doubled (systemd expands % specifiers).
QString PalavraUnidade(const QString &texto)
{
  QString t = texto;
  t.replace(u'%', u"%%"_s);
  if (!t.contains(u' ') && !t.contains(u'\t') && !t.contains(u'"') && !t.contains(u'\\') && !t.contains(u'\''))
    return t;
  t.replace(u'\\', u"\\\\"_s);
  t.replace(u'"', u"\\\""_s);
  return u'"' + t + u'"';
}

// The program of an ExecStart= value: its prefixes dropped, the first word unquoted.
QString ProgramaDeExecStart(const QString &valor)
{
  QString v = valor.trimmed();
  while (!v.isEmpty() && QStringView(u"@-:+!").contains(v.front()))
    v.remove(0, 1);
  QString programa;
  if (v.startsWith(u'"') || v.startsWith(u'\'')) {
    const QChar aspa = v.front();
    for (qsizetype i = 1; i < v.size(); ++i) {
      if (v.at(i) == u'\\' && i + 1 < v.size()) {
        programa += v.at(++i);
        continue;
      }
      if (v.at(i) == aspa)
        break;
      programa += v.at(i);
    }
  } else {
    const qsizetype fim = v.indexOf(QRegularExpression(u"\\s"_s));
    programa = fim < 0 ? v : v.left(fim);
  }
  programa.replace(u"%%"_s, u"%"_s);
  return programa;
}

void RodarComando(const TAmbienteServico &ambiente, const QString &programa, const QStringList &argumentos)
{
  const int codigo = ambiente.Executar ? ambiente.Executar(programa, argumentos) : -1;
  if (codigo != 0)
    throw Exception(u"O comando \""_s + programa + u' ' + argumentos.join(u' ') + u"\" falhou (código "_s
                    + QString::number(codigo) + u")."_s);
}

void RodarSystemctl(const TAmbienteServico &ambiente, const QStringList &argumentos)
{
  RodarComando(ambiente, u"systemctl"_s, argumentos);
}

// The service's own account, made when missing: a system account without a home or a shell.
// Its log folder and configuration file beside the program become its own.
void PrepararContaServico(const TAmbienteServico &ambiente)
{
  const QString conta = ContaServicoMonitor();
  if (!ambiente.Executar || ambiente.Executar(u"getent"_s, {u"passwd"_s, conta}) != 0)
    RodarComando(ambiente, u"useradd"_s,
                 {u"--system"_s, u"--user-group"_s, u"--no-create-home"_s, u"--home-dir"_s, u"/nonexistent"_s,
                  u"--shell"_s, u"/usr/sbin/nologin"_s, conta});
  if (ambiente.PastaDados.isEmpty())
    return;
  RodarComando(ambiente, u"install"_s,
               {u"-d"_s, u"-o"_s, conta, u"-g"_s, conta, u"-m"_s, u"0770"_s, ambiente.PastaDados + u"Log"_s});
  const QString configuracao = ambiente.PastaDados + u"VRZM.cfg"_s;
  if (QFileInfo::exists(configuracao))
    RodarComando(ambiente, u"chown"_s, {conta + u':' + conta, configuracao});
}

} // namespace

QString NomeServicoMonitor() { return u"MyZelmMonitor"_s; }
QString ArquivoUnidadeMonitor() { return NomeServicoMonitor() + u".service"_s; }
QString DescricaoServicoMonitor() { return u"Zelm Monitor - Halvetra"_s; }
QString ContaServicoMonitor() { return u"zelmmonitor"_s; }

QString TextoUnidadeMonitor(const QString &programa)
{
  return u"[Unit]\n"
         u"Description="_s + DescricaoServicoMonitor() + u"\n"
         u"After=network-online.target mariadb.service\n"
         u"Wants=network-online.target\n"
         u"\n"
         u"[Service]\n"
         u"Type=notify\n"
         u"ExecStart="_s + PalavraUnidade(programa) + u"\n"
         u"Restart=on-failure\n"
         // Never root: an account of its own, with only the groups of the printer devices (USB and
         // parallel printers: lp; serial ports: dialout).
         u"User="_s + ContaServicoMonitor() + u"\n"
         u"Group="_s + ContaServicoMonitor() + u"\n"
         u"SupplementaryGroups=lp dialout\n"
         u"NoNewPrivileges=yes\n"
         u"\n"
         u"[Install]\n"
         u"WantedBy=multi-user.target\n"_s;
}

void InstalarServicoMonitor(const TAmbienteServico &ambiente)
{
  if (ambiente.PastasUnidades.isEmpty())
    throw EParamError(u"Nenhuma pasta de unidades do systemd informada."_s);
  PrepararContaServico(ambiente);
  const QString arquivo = QDir(ambiente.PastasUnidades.first()).filePath(ArquivoUnidadeMonitor());
  QSaveFile f(arquivo);
  const QByteArray texto = TextoUnidadeMonitor(ambiente.Programa).toUtf8();
  if (!f.open(QIODevice::WriteOnly) || f.write(texto) != texto.size() || !f.commit())
    throw EFileError(u"Não foi possível gravar "_s + arquivo + u": "_s + f.errorString());
  QFile::setPermissions(arquivo, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                     | QFileDevice::ReadOther);
  try {
    RodarSystemctl(ambiente, {u"daemon-reload"_s});
    RodarSystemctl(ambiente, {u"enable"_s, ArquivoUnidadeMonitor()});
  } catch (...) {
    // A unit that systemd does not know or will not start at boot is no installed service.
    QFile::remove(arquivo);
    if (ambiente.Executar)
      ambiente.Executar(u"systemctl"_s, {u"daemon-reload"_s});
    throw;
  }
}

void DesinstalarServicoMonitor(const TAmbienteServico &ambiente)
{
  if (ambiente.PastasUnidades.isEmpty())
    throw EParamError(u"Nenhuma pasta de unidades do systemd informada."_s);
  const QString arquivo = QDir(ambiente.PastasUnidades.first()).filePath(ArquivoUnidadeMonitor());
  if (!QFileInfo::exists(arquivo))
    throw EFileError(u"O serviço "_s + NomeServicoMonitor() + u" não está instalado em "_s
                     + ambiente.PastasUnidades.first() + u'.');
  RodarSystemctl(ambiente, {u"disable"_s, ArquivoUnidadeMonitor()});
  if (!QFile::remove(arquivo))
    throw EFileError(u"Não foi possível apagar "_s + arquivo);
  RodarSystemctl(ambiente, {u"daemon-reload"_s});
}

QString CaminhoServico(const QString &maquina, const QString &servico, const QStringList &pastasUnidades)
{
  if (!maquina.isEmpty() || servico.isEmpty() || servico.contains(u'/'))
    return {};
  for (const QString &pasta : pastasUnidades) {
    QFile f(QDir(pasta).filePath(servico + u".service"_s));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
      continue;
    QString programa;
    while (!f.atEnd()) {
      const QString linha = QString::fromUtf8(f.readLine()).trimmed();
      if (linha.startsWith(u"ExecStart="_s)) {
        const QString valor = linha.mid(10);
        // An empty ExecStart= clears the list; the last one names the program.
        programa = valor.trimmed().isEmpty() ? QString() : ProgramaDeExecStart(valor);
      }
    }
    return programa;
  }
  return {};
}

bool RegistrarNoWardel(const QStringList &pastasUnidades, const QString &programa)
{
  const QString wardel = CaminhoServico(QString(), u"ServWardel"_s, pastasUnidades);
  if (wardel.isEmpty())
    return false;
  TIniFile ini(QFileInfo(wardel).absoluteDir().filePath(u"wardel.cfg"_s));
  ini.WriteString(u"SERVICOS"_s, NomeServicoMonitor(), programa);
  ini.Gravar();
  return true;
}

void NotificarSystemd(const QString &mensagem)
{
  sd_notify(0, mensagem.toUtf8().constData());
}

int ExecutarComando(const QString &programa, const QStringList &argumentos)
{
  QProcess p;
  p.setProcessChannelMode(QProcess::ForwardedChannels);
  p.start(programa, argumentos);
  if (!p.waitForStarted())
    return -1;
  p.waitForFinished(-1);
  return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}
