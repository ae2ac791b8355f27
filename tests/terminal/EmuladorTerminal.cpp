#include "EmuladorTerminal.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <cstdlib>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

EmuladorTerminal::EmuladorTerminal(bool comutadora) : fComutadora(comutadora)
{
  fMestre = posix_openpt(O_RDWR | O_NOCTTY);
  if (fMestre >= 0 && grantpt(fMestre) == 0 && unlockpt(fMestre) == 0) {
    fEscravo = QString::fromLocal8Bit(ptsname(fMestre));
    // Raw on the master's side too: no echo, no line editing, no CR/NL changes.
    termios modo{};
    if (tcgetattr(fMestre, &modo) == 0) {
      cfmakeraw(&modo);
      tcsetattr(fMestre, TCSANOW, &modo);
    }
    fcntl(fMestre, F_SETFL, fcntl(fMestre, F_GETFL) | O_NONBLOCK);
    fAviso = std::make_unique<QSocketNotifier>(fMestre, QSocketNotifier::Read);
    connect(fAviso.get(), &QSocketNotifier::activated, this, [this] { Ler(); });
  }
}

EmuladorTerminal::~EmuladorTerminal()
{
  fAviso.reset();
  if (fMestre >= 0)
    close(fMestre);
}

void EmuladorTerminal::Digitar(const QString &teclas, int terminal)
{
  QByteArray bytes;
  for (QChar c : teclas) {
    const char b = char(c.toLatin1());
    if (fComutadora)
      bytes += '\x02' + QByteArray::number(terminal).rightJustified(2, '0') + b + '\x03';
    else
      bytes += b;
  }
  if (write(fMestre, bytes.constData(), size_t(bytes.size())) < 0)
    return;
}

void EmuladorTerminal::Atualizar()
{
  // The monitor answers on the same thread: let both sides run until the line is quiet.
  QElapsedTimer t;
  t.start();
  qint64 quieto = 0;
  while (t.elapsed() < 3000) {
    const qsizetype antes = fEntrada.size();
    const int telas = int(fTelas.size());
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    Ler();
    QThread::msleep(2);
    if (fEntrada.size() == antes && fTelas.size() == telas) {
      if (++quieto > 10)
        break;
    } else {
      quieto = 0;
    }
  }
}

void EmuladorTerminal::Ler()
{
  char buf[512];
  for (;;) {
    const ssize_t n = read(fMestre, buf, sizeof buf);
    if (n <= 0)
      break;
    fEntrada.append(buf, n);
  }
  // STX [nn] command data ETX
  for (;;) {
    const qsizetype inicio = fEntrada.indexOf('\x02');
    if (inicio < 0) {
      fEntrada.clear();
      return;
    }
    const qsizetype fim = fEntrada.indexOf('\x03', inicio);
    if (fim < 0) {
      fEntrada.remove(0, inicio);
      return;
    }
    QByteArray quadro = fEntrada.mid(inicio + 1, fim - inicio - 1);
    fEntrada.remove(0, fim + 1);
    int terminal = 0;
    if (fComutadora) {
      terminal = quadro.left(2).toInt();
      quadro.remove(0, 2);
    }
    Executar(terminal, quadro);
  }
}

void EmuladorTerminal::Registrar(int terminal, Tela &t, int linha)
{
  QString atual = t.linhas[linha];
  while (atual.endsWith(u' '))
    atual.chop(1);
  if (t.historico[linha].isEmpty() || t.historico[linha].last() != atual) {
    t.historico[linha] << atual;
    if (AoMostrar)
      AoMostrar(terminal, linha, atual);
  }
}

void EmuladorTerminal::Executar(int terminal, const QByteArray &comando)
{
  if (comando.isEmpty())
    return;
  Tela &t = fTelas[terminal];
  switch (comando.at(0)) {
  case 'L':
    t.linhas[0] = t.linhas[1] = QString(20, u' ');
    t.linha = t.coluna = 0;
    Registrar(terminal, t, 0);
    Registrar(terminal, t, 1);
    break;
  case 'P':
    t.linha = qBound(0, comando.mid(1, 2).toInt(), 1);
    t.coluna = qBound(0, comando.mid(3, 2).toInt(), 19);
    break;
  case 'E':
    for (char c : comando.mid(1)) {
      if (t.coluna < 20)
        t.linhas[t.linha][t.coluna] = QChar::fromLatin1(c);
      ++t.coluna;
    }
    Registrar(terminal, t, t.linha);
    break;
  default:
    break;
  }
}

QString EmuladorTerminal::Linha(int linha, int terminal)
{
  QString s = fTelas.value(terminal).linhas[qBound(0, linha, 1)];
  while (s.endsWith(u' '))
    s.chop(1);
  return s;
}

QStringList EmuladorTerminal::Historico(int linha, int terminal)
{
  return fTelas.value(terminal).historico[qBound(0, linha, 1)];
}

bool EmuladorTerminal::Mostrou(const QString &texto, int linha, int terminal)
{
  return Historico(linha, terminal).contains(texto);
}

void EmuladorTerminal::LimparHistorico()
{
  for (Tela &t : fTelas) {
    t.historico[0].clear();
    t.historico[1].clear();
  }
}
