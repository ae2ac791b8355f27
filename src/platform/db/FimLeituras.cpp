#include "platform/db/FimLeituras.h"

#include "platform/db/Transacao.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QThread>

namespace {

// A busy screen (a blinking cursor, a poller) idles many times a second: one end per interval.
constexpr int kIntervaloMs = 200;

} // namespace

TFimLeituras *TFimLeituras::Instalar()
{
  static TFimLeituras *instancia = nullptr;
  if (!instancia && QCoreApplication::instance())
    instancia = new TFimLeituras(QCoreApplication::instance());
  return instancia;
}

TFimLeituras::TFimLeituras(QObject *parent) : QObject(parent)
{
  fAdiado.setSingleShot(true);
  connect(&fAdiado, &QTimer::timeout, this, &TFimLeituras::Encerrar);
  if (QAbstractEventDispatcher *d = QAbstractEventDispatcher::instance(thread()))
    connect(d, &QAbstractEventDispatcher::aboutToBlock, this, &TFimLeituras::Ocioso);
  QCoreApplication::instance()->installEventFilter(this);
}

bool TFimLeituras::eventFilter(QObject *alvo, QEvent *evento)
{
  if (alvo != &fAdiado)
    ++fEventos;
  return QObject::eventFilter(alvo, evento);
}

void TFimLeituras::Ocioso()
{
  // Nothing ran since the last end that could have read.
  if (fEventos == fEventosNoFim || fAdiado.isActive())
    return;
  const qint64 passado = fUltima.isValid() ? fUltima.elapsed() : kIntervaloMs;
  fAdiado.start(int(qMax<qint64>(0, kIntervaloMs - passado)));
}

void TFimLeituras::Encerrar()
{
  fEventosNoFim = fEventos;
  fUltima.start();
  // A dialog or a wait inside a handler runs a loop of its own while the handler has not returned:
  // there only reads end, and a session with work pending keeps it for the handler to finish.
  const bool dentroDeTratador = QThread::currentThread()->loopLevel() > 1;
  for (const QString &nome : QSqlDatabase::connectionNames()) {
    const QSqlDatabase conexao = QSqlDatabase::database(nome, false);
    if (!conexao.isOpen() || conexao.driverName() != QLatin1String("QMYSQL"))
      continue;
    if (dentroDeTratador)
      TSessoes::GetInstance().EncerrarLeituraPendente(conexao);
    else
      EncerrarLeitura(conexao);
  }
  emit Encerradas();
}
