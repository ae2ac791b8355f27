#pragma once
// The socket systemd gives a notify service, for the tests that run the built service program:
// datagrams of "KEY=value" lines.
#include <QFile>
#include <QString>
#include <QStringList>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

class TSocketNotificacao
{
public:
  // A socket file left by an earlier service of the same path would refuse the new one.
  explicit TSocketNotificacao(const QString &caminho)
  {
    QFile::remove(caminho);
    fFd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un end{};
    end.sun_family = AF_UNIX;
    const QByteArray c = QFile::encodeName(caminho);
    if (fFd >= 0 && c.size() < qsizetype(sizeof(end.sun_path))) {
      std::memcpy(end.sun_path, c.constData(), size_t(c.size()));
      fOk = ::bind(fFd, reinterpret_cast<sockaddr *>(&end), sizeof(end)) == 0;
    }
  }
  ~TSocketNotificacao()
  {
    if (fFd >= 0)
      ::close(fFd);
  }
  TSocketNotificacao(const TSocketNotificacao &) = delete;
  TSocketNotificacao &operator=(const TSocketNotificacao &) = delete;
  bool Ok() const { return fOk; }
  // Everything received so far, the waiting ones included.
  QStringList Recebidas()
  {
    pollfd p{fFd, POLLIN, 0};
    while (::poll(&p, 1, 0) > 0) {
      char buf[1024];
      const ssize_t n = ::recv(fFd, buf, sizeof(buf), 0);
      if (n <= 0)
        break;
      fRecebidas << QString::fromUtf8(buf, n).split(u'\n', Qt::SkipEmptyParts);
    }
    return fRecebidas;
  }

private:
  int fFd = -1;
  bool fOk = false;
  QStringList fRecebidas;
};
