#include "monitors/kitchen/SinaisServico.h"

#include "core/Exceptions.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int gTuboSinais[2] = {-1, -1};

void TratarSinalServico(int numero)
{
  const int salvo = errno;
  const unsigned char byte = static_cast<unsigned char>(numero);
  [[maybe_unused]] const ssize_t n = ::write(gTuboSinais[1], &byte, 1);
  errno = salvo;
}

constexpr int kSinaisServico[] = {SIGTERM, SIGINT, SIGUSR1, SIGUSR2};

} // namespace

TSinaisServico::TSinaisServico(QObject *parent) : QObject(parent)
{
  if (::pipe2(gTuboSinais, O_CLOEXEC | O_NONBLOCK) != 0)
    throw Exception(QStringLiteral("Não foi possível criar o canal de sinais do serviço."));
  fNotificador = new QSocketNotifier(gTuboSinais[0], QSocketNotifier::Read, this);
  connect(fNotificador, &QSocketNotifier::activated, this, &TSinaisServico::Ler);
  struct sigaction acao{};
  acao.sa_handler = TratarSinalServico;
  sigemptyset(&acao.sa_mask);
  acao.sa_flags = SA_RESTART;
  for (int s : kSinaisServico)
    ::sigaction(s, &acao, nullptr);
}

TSinaisServico::~TSinaisServico()
{
  for (int s : kSinaisServico)
    ::signal(s, SIG_DFL);
  delete fNotificador;
  ::close(gTuboSinais[0]);
  ::close(gTuboSinais[1]);
  gTuboSinais[0] = gTuboSinais[1] = -1;
}

void TSinaisServico::Ler()
{
  unsigned char byte = 0;
  while (::read(gTuboSinais[0], &byte, 1) == 1)
    emit Sinal(byte);
}
