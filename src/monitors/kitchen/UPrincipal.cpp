#include "monitors/kitchen/UPrincipal.h"

#include "foundation/BaseConfig.h"
#include "core/Cifra.h"
#include "foundation/ConfigIni.h"
#include "core/Exceptions.h"
#include "core/LogErro.h"
#include "core/Pastas.h"
#include "core/Sistema.h"
#include "monitors/kitchen/UVRZM.h"

#include <QCoreApplication>
#include <malloc.h>

using namespace Qt::StringLiterals;

TMyZelmMonitor::TMyZelmMonitor(const TAmbienteServico &ambiente, const TIntervalosMonitor &intervalos,
                               QObject *parent)
    : QObject(parent), fAmbiente(ambiente), fIntervalos(intervalos), fNotificar(NotificarSystemd)
{
  fComandoMilagroso.setInterval(fIntervalos.ComandoMilagroso);
  fVerificarMySQL.setInterval(fIntervalos.VerificarMySQL);
  fReiniciarServico.setInterval(fIntervalos.ReiniciarServico);
  connect(&fComandoMilagroso, &QTimer::timeout, this, &TMyZelmMonitor::TimerComandoMilagrosoTimer);
  connect(&fVerificarMySQL, &QTimer::timeout, this, &TMyZelmMonitor::VerificarMySQLTimer);
  connect(&fReiniciarServico, &QTimer::timeout, this, &TMyZelmMonitor::ReiniciarServicoTimer);
  fComandoMilagroso.start();
  fReiniciarServico.start();
}

TMyZelmMonitor::~TMyZelmMonitor() = default;

void TMyZelmMonitor::Log(const QString &mensagem)
{
  try {
    GravarLogErro(mensagem);
  } catch (const std::exception &) {
    // The service goes on without its log rather than stop printing.
  }
}

void TMyZelmMonitor::Notificar(const QString &mensagem)
{
  if (fNotificar)
    fNotificar(mensagem);
}

void TMyZelmMonitor::DefinirConfiguracao()
{
  SetArquivoConfiguracao(PastaPrograma() + u"VRZM.cfg"_s);
}

void TMyZelmMonitor::ServiceCreate()
{
  try {
    RegistrarNoWardel(fAmbiente.PastasUnidades, fAmbiente.Programa);
    DefinirConfiguracao();
    // The key the other two programs read the configuration file with: one file serves all three.
    SetChaveCifra(CalcularChaveCifra(GetCOD(QCoreApplication::applicationFilePath())));
    TConfigIni::GetInstance();
    ConectarServidor();
    if (!fWorker) {
      fWorker = new TVRZM(this);
      fWorker->SetIntervalo(fIntervalos.Ciclo);
    }
    fWorker->SetConector(fServidor);
    if (!fConectado)
      SemServidor(u"ServiceCreate"_s, true);
  } catch (const std::exception &e) {
    Log(u"TMyService.ServiceCreate: "_s + ExceptionMessage(e));
  }
}

bool TMyZelmMonitor::ConectarServidor()
{
  fConectado = false;
  try {
    // Read anew at every test, so that a corrected file is taken up at the next re-test.
    TConfigIni::DeleteInstance();
    const TConectorZeos *servidor = TConfigIni::GetInstance()->ConectorServidor();
    fServidor.Banco = servidor->Database();
    fServidor.Host = servidor->HostName();
    fServidor.Senha = servidor->Password();
    fServidor.Porta = servidor->Port();
    fServidor.Usuario = servidor->User();
    QSqlDatabase teste = AbrirConexao(fServidor);
    FecharConexao(teste);
    fConectado = true;
    if (fWorker)
      fWorker->SetConector(fServidor);
  } catch (const std::exception &) {
    // The caller logs what was configured.
  }
  return fConectado;
}

void TMyZelmMonitor::SemServidor(const QString &handler, bool detalhes)
{
  const QString configurado = u"Host: "_s + fServidor.Host + u"DataBase: "_s + fServidor.Banco + u"User: "_s
                              + fServidor.Usuario;
  if (handler != u"ServiceCreate"_s)
    Log(u"TMyService."_s + handler + u": Localhost não encontrado."_s
        + (detalhes ? u"\r\n"_s + configurado : QString()));
  fVerificarMySQL.start();
  Notificar(u"STATUS=Banco de dados não encontrado ("_s + fServidor.Host + u':' + QString::number(fServidor.Porta)
            + u'/' + fServidor.Banco + u"); nova tentativa a cada "_s
            + QString::number(fIntervalos.VerificarMySQL / 1000) + u" s"_s);
}

void TMyZelmMonitor::ServiceStart() { Retomar(u"ServiceStart"_s, true); }

void TMyZelmMonitor::ServiceStop()
{
  if (fConectado && fWorker)
    fWorker->Parar();
}

void TMyZelmMonitor::ServicePause()
{
  fPausado = true;
  fVerificarMySQL.stop();
  if (fConectado && fWorker)
    fWorker->Parar();
  Notificar(u"STATUS=Pausado"_s);
}

void TMyZelmMonitor::ServiceContinue() { Retomar(u"ServiceContinue"_s, false); }

void TMyZelmMonitor::Retomar(const QString &handler, bool detalhes)
{
  try {
    fPausado = false;
    if (ConectarServidor()) {
      fVerificarMySQL.stop();
      if (fWorker)
        fWorker->Iniciar();
      Notificar(u"STATUS=Imprimindo a fila da cozinha"_s);
    } else {
      SemServidor(handler, detalhes);
    }
  } catch (const std::exception &e) {
    Log(u"TMyService."_s + handler + u": "_s + ExceptionMessage(e));
  }
}

void TMyZelmMonitor::VerificarMySQLTimer()
{
  try {
    if (fConectado || fPausado) {
      fVerificarMySQL.stop();
      return;
    }
    if (ConectarServidor()) {
      if (fWorker)
        fWorker->Iniciar();
      fVerificarMySQL.stop();
      Notificar(u"STATUS=Imprimindo a fila da cozinha"_s);
    } else {
      SemServidor(u"VerificarMySQLTimer"_s, true);
    }
  } catch (const std::exception &e) {
    Log(u"TMyService.VerificarMySQLTimer: "_s + ExceptionMessage(e));
  }
}

void TMyZelmMonitor::ReiniciarServicoTimer()
{
  try {
    if (!fWorker || fPausado)
      return;
    // A printer that stays off fails every pass: the restarts go on without a line each, and the
    // log says once that the service runs again when a pass goes through.
    if (!fWorker->bReiniciar) {
      if (fReiniciado && !fWorker->EmFalha()) {
        fReiniciado = false;
        Log(u"Serviço Reiniciado"_s);
      }
      return;
    }
    ServiceStop();
    ServiceStart();
    ++fReinicios;
    fReiniciado = true;
    // Without a server the re-test takes over: no restart and no log line every few seconds.
    if (!fConectado)
      fWorker->bReiniciar = false;
  } catch (const std::exception &e) {
    Log(u"TMyService.ReiniciarServicoTimer: "_s + ExceptionMessage(e));
  }
}

void TMyZelmMonitor::TimerComandoMilagrosoTimer()
{
  // Hands the memory freed since the last time back to the system.
  malloc_trim(0);
  LiberarMemoria();
}
