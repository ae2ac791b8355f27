#include "monitor/ImpressoraRede.h"

#include <QElapsedTimer>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

struct TConexao
{
  int fd = -1;
  TImpressoraTcp::TPasso passo;
  QByteArray lido;
  qint64 proximaLeitura = 0; // slow reader: not before this moment (ms of the timer below)
  bool statusRespondido = false;
  bool lidoTodo = false;  // our side closed: the job is whole
  qint64 fecharEm = -1;   // a whole job's close, not before this moment
};

void Resetar(int fd)
{
  linger l{1, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof(l));
  ::close(fd);
}

} // namespace

TImpressoraTcp::TImpressoraTcp(quint16 porta)
{
  if (::pipe2(fAcordar, O_CLOEXEC | O_NONBLOCK) != 0)
    fAcordar[0] = fAcordar[1] = -1;
  Abrir(porta);
}

TImpressoraTcp::~TImpressoraTcp()
{
  Fechar();
  ::close(fAcordar[0]);
  ::close(fAcordar[1]);
}

bool TImpressoraTcp::Abrir(quint16 porta)
{
  Fechar();
  fEscuta = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int sim = 1;
  ::setsockopt(fEscuta, SOL_SOCKET, SO_REUSEADDR, &sim, sizeof(sim));
  sockaddr_in end{};
  end.sin_family = AF_INET;
  end.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  end.sin_port = htons(porta ? porta : fPorta);
  if (::bind(fEscuta, reinterpret_cast<sockaddr *>(&end), sizeof(end)) != 0 || ::listen(fEscuta, 16) != 0) {
    ::close(fEscuta);
    fEscuta = -1;
    return false;
  }
  socklen_t tamanho = sizeof(end);
  ::getsockname(fEscuta, reinterpret_cast<sockaddr *>(&end), &tamanho);
  fPorta = ntohs(end.sin_port);
  fParar = false;
  fThread = std::thread([this] { Rodar(); });
  return true;
}

void TImpressoraTcp::Fechar()
{
  if (!fThread.joinable())
    return;
  fParar = true;
  const char c = 0;
  [[maybe_unused]] const ssize_t n = ::write(fAcordar[1], &c, 1);
  fThread.join();
  ::close(fEscuta);
  fEscuta = -1;
  char lixo[16];
  while (::read(fAcordar[0], lixo, sizeof(lixo)) > 0) {
  }
}

void TImpressoraTcp::Liberar()
{
  fLiberado = true;
  const char c = 0;
  [[maybe_unused]] const ssize_t n = ::write(fAcordar[1], &c, 1);
}

void TImpressoraTcp::Roteiro(const QList<TPasso> &passos)
{
  std::lock_guard trava(fMutex);
  fRoteiro = passos;
}

void TImpressoraTcp::Rodar()
{
  std::vector<TConexao> conexoes;
  QElapsedTimer relogio;
  relogio.start();
  const auto encerrar = [&](TConexao &c, bool inteiro, bool resetar) {
    {
      std::lock_guard trava(fMutex);
      (inteiro ? fTrabalhos : fParciais) << c.lido;
    }
    if (resetar)
      Resetar(c.fd);
    else
      ::close(c.fd);
    c.fd = -1;
    ++fFechadas;
  };
  while (!fParar) {
    // The wake-ups so far are taken before the release is looked at, so that none is lost.
    {
      char lixo[16];
      while (::read(fAcordar[0], lixo, sizeof(lixo)) > 0) {
      }
    }
    // Whole jobs whose printer is done with them close now.
    for (TConexao &c : conexoes) {
      if (!c.lidoTodo)
        continue;
      if (c.passo.Modo == TModo::Segura && c.fecharEm < 0) {
        if (!fLiberado)
          continue;
        --fSegurando;
        c.fecharEm = relogio.elapsed() + fDemora;
      }
      if (c.fecharEm <= relogio.elapsed())
        encerrar(c, true, false);
    }
    std::erase_if(conexoes, [](const TConexao &c) { return c.fd < 0; });
    if (fParar)
      break;
    std::vector<pollfd> p{{fEscuta, POLLIN, 0}, {fAcordar[0], POLLIN, 0}};
    int espera = -1;
    for (const TConexao &c : conexoes) {
      short eventos = POLLIN;
      if (c.passo.Modo == TModo::NuncaLe || c.lidoTodo)
        eventos = 0;
      if (c.lidoTodo && c.fecharEm >= 0) {
        const int falta = int(qMax<qint64>(0, c.fecharEm - relogio.elapsed()));
        espera = espera < 0 ? falta : qMin(espera, falta);
      }
      if (c.passo.Modo == TModo::Lenta && c.proximaLeitura > relogio.elapsed()) {
        eventos = 0;
        const int falta = int(c.proximaLeitura - relogio.elapsed());
        espera = espera < 0 ? falta : qMin(espera, falta);
      }
      p.push_back({c.fd, eventos, 0});
    }
    if (::poll(p.data(), nfds_t(p.size()), espera) < 0)
      continue;
    if (p[0].revents & POLLIN) {
      const int fd = ::accept4(fEscuta, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0) {
        TConexao c;
        c.fd = fd;
        std::lock_guard trava(fMutex);
        if (!fRoteiro.isEmpty())
          c.passo = fRoteiro.takeFirst();
        conexoes.push_back(c);
        ++fConexoes;
      }
    }
    for (size_t i = 2; i < p.size(); ++i) {
      TConexao &c = conexoes[i - 2];
      if (c.passo.Modo == TModo::NuncaLe) {
        if (p[i].revents & (POLLHUP | POLLERR))
          encerrar(c, false, true);
        continue;
      }
      if (c.passo.Modo == TModo::Lenta && c.proximaLeitura > relogio.elapsed())
        continue;
      if (c.lidoTodo)
        continue;
      if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR)))
        continue;
      qsizetype maximo = 4096;
      if (c.passo.Modo == TModo::Lenta)
        maximo = 32;
      if (c.passo.Modo == TModo::ResetaApos || c.passo.Modo == TModo::FechaApos)
        maximo = qMax<qsizetype>(1, c.passo.Bytes - c.lido.size());
      char buf[4096];
      const ssize_t n = ::recv(c.fd, buf, size_t(maximo), 0);
      if (n > 0) {
        c.lido.append(buf, n);
        {
          std::lock_guard trava(fMutex);
          fDados.append(buf, n);
        }
        if (c.passo.Modo == TModo::Lenta)
          c.proximaLeitura = relogio.elapsed() + 10;
        if (c.passo.Modo == TModo::ResetaApos && c.lido.size() >= c.passo.Bytes)
          encerrar(c, false, true);
        else if (c.passo.Modo == TModo::FechaApos && c.lido.size() >= c.passo.Bytes)
          encerrar(c, false, false);
        else if (c.passo.Modo == TModo::RespondeStatus && !c.statusRespondido
                 && c.lido.contains(QByteArrayView("\x10\x04\x01", 3))) {
          const char status = 0x12;
          [[maybe_unused]] const ssize_t w = ::send(c.fd, &status, 1, MSG_NOSIGNAL);
          c.statusRespondido = true;
        }
      } else if (n == 0 && (c.passo.Modo == TModo::Segura || fDemora > 0)) {
        // Our side closed: the job is whole; the printer closes once it is done with it.
        c.lidoTodo = true;
        if (c.passo.Modo == TModo::Segura)
          ++fSegurando;
        else
          c.fecharEm = relogio.elapsed() + fDemora;
      } else {
        encerrar(c, n == 0, n != 0);
      }
    }
    std::erase_if(conexoes, [](const TConexao &c) { return c.fd < 0; });
  }
  for (TConexao &c : conexoes)
    encerrar(c, false, true);
}

QByteArray TImpressoraTcp::Dados() const
{
  std::lock_guard trava(fMutex);
  return fDados;
}

QList<QByteArray> TImpressoraTcp::Trabalhos() const
{
  std::lock_guard trava(fMutex);
  return fTrabalhos;
}

QList<QByteArray> TImpressoraTcp::Parciais() const
{
  std::lock_guard trava(fMutex);
  return fParciais;
}

QList<QStringList> TImpressoraTcp::TextosTrabalhos(TFamiliaEscPos familia) const
{
  QList<QStringList> r;
  for (const QByteArray &t : Trabalhos())
    r << TEmuladorEscPos(familia).Decodificar(t).Textos();
  return r;
}

TFolhaEmulada TImpressoraTcp::Folha(TFamiliaEscPos familia) const
{
  return TEmuladorEscPos(familia).Decodificar(Dados());
}

void TImpressoraTcp::Limpar()
{
  std::lock_guard trava(fMutex);
  fDados.clear();
  fTrabalhos.clear();
  fParciais.clear();
}
