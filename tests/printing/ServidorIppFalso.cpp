#include "printing/ServidorIppFalso.h"

#include <QtEndian>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

void Atributo(QByteArray &b, int tag, const QByteArray &nome, const QByteArray &valor)
{
  b.append(char(tag));
  b.append(char(nome.size() >> 8)).append(char(nome.size() & 0xFF)).append(nome);
  b.append(char(valor.size() >> 8)).append(char(valor.size() & 0xFF)).append(valor);
}

QByteArray Inteiro(int v)
{
  QByteArray b(4, '\0');
  qToBigEndian<qint32>(v, b.data());
  return b;
}

// Reads until the connection has `n` bytes beyond `buf`'s current end, or fails.
bool LerAte(int fd, QByteArray &buf, qsizetype n)
{
  while (buf.size() < n) {
    char tmp[8192];
    const ssize_t r = recv(fd, tmp, sizeof tmp, 0);
    if (r <= 0)
      return false;
    buf.append(tmp, r);
  }
  return true;
}

} // namespace

ServidorIppFalso::ServidorIppFalso(const QStringList &filas) : fFilas(filas)
{
  fEscuta = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in end{};
  end.sin_family = AF_INET;
  end.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  end.sin_port = 0;
  bind(fEscuta, reinterpret_cast<sockaddr *>(&end), sizeof end);
  listen(fEscuta, 8);
  socklen_t tam = sizeof end;
  getsockname(fEscuta, reinterpret_cast<sockaddr *>(&end), &tam);
  fPorta = ntohs(end.sin_port);
  fThread = std::thread([this] { Rodar(); });
}

ServidorIppFalso::~ServidorIppFalso()
{
  fParar = true;
  fThread.join();
  close(fEscuta);
}

QList<QPair<QString, QByteArray>> ServidorIppFalso::Documentos() const
{
  std::lock_guard<std::mutex> trava(fMutex);
  return fDocumentos;
}

void ServidorIppFalso::Rodar()
{
  while (!fParar) {
    pollfd p{fEscuta, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0)
      continue;
    const int conexao = accept(fEscuta, nullptr, nullptr);
    if (conexao >= 0) {
      Atender(conexao);
      close(conexao);
    }
  }
}

void ServidorIppFalso::Atender(int fd)
{
  QByteArray buf;
  while (!fParar) {
    pollfd p{fd, POLLIN, 0};
    if (buf.indexOf("\r\n\r\n") < 0 && poll(&p, 1, 50) <= 0)
      continue;
    // Headers.
    qsizetype fim;
    while ((fim = buf.indexOf("\r\n\r\n")) < 0)
      if (!LerAte(fd, buf, buf.size() + 1))
        return;
    const QByteArray cabecalho = buf.left(fim).toLower();
    buf.remove(0, fim + 4);
    if (cabecalho.contains("expect: 100-continue")) {
      const QByteArray continuar = "HTTP/1.1 100 Continue\r\n\r\n";
      send(fd, continuar.constData(), size_t(continuar.size()), MSG_NOSIGNAL);
    }
    QByteArray corpo;
    if (cabecalho.contains("transfer-encoding: chunked")) {
      for (;;) {
        qsizetype linha;
        while ((linha = buf.indexOf("\r\n")) < 0)
          if (!LerAte(fd, buf, buf.size() + 1))
            return;
        const qsizetype tamanho = buf.left(linha).trimmed().toLongLong(nullptr, 16);
        buf.remove(0, linha + 2);
        if (!LerAte(fd, buf, tamanho + 2))
          return;
        corpo += buf.left(tamanho);
        buf.remove(0, tamanho + 2);
        if (tamanho == 0)
          break;
      }
    } else {
      qsizetype tamanho = 0;
      const qsizetype i = cabecalho.indexOf("content-length:");
      if (i >= 0)
        tamanho = cabecalho.mid(i + 15, cabecalho.indexOf('\r', i) - i - 15).trimmed().toLongLong();
      if (!LerAte(fd, buf, tamanho))
        return;
      corpo = buf.left(tamanho);
      buf.remove(0, tamanho);
    }
    const QByteArray resposta = Responder(corpo);
    const QByteArray http = "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nContent-Length: "
                            + QByteArray::number(resposta.size()) + "\r\n\r\n" + resposta;
    send(fd, http.constData(), size_t(http.size()), MSG_NOSIGNAL);
  }
}

QByteArray ServidorIppFalso::Responder(const QByteArray &pedido)
{
  if (pedido.size() < 8)
    return {};
  const int operacao = (uchar(pedido.at(2)) << 8) | uchar(pedido.at(3));
  // The attributes: the queue's URI, and where the document starts.
  QString fila;
  qsizetype i = 8;
  while (i < pedido.size()) {
    const uchar tag = uchar(pedido.at(i));
    if (tag == 0x03) {
      ++i;
      break;
    }
    if (tag < 0x10) {
      ++i;
      continue;
    }
    const int nl = (uchar(pedido.at(i + 1)) << 8) | uchar(pedido.at(i + 2));
    const QByteArray nome = pedido.mid(i + 3, nl);
    const int vl = (uchar(pedido.at(i + 3 + nl)) << 8) | uchar(pedido.at(i + 4 + nl));
    const QByteArray valor = pedido.mid(i + 5 + nl, vl);
    if (nome == "printer-uri")
      fila = QString::fromUtf8(valor.mid(valor.lastIndexOf('/') + 1));
    i += 5 + nl + vl;
  }

  QByteArray r;
  r.append(char(2)).append(char(0));
  const bool encontrado = operacao != 0x400A; // no default queue
  r.append(char(0)).append(char(encontrado ? 0 : 0x06));
  r.append(pedido.mid(4, 4));
  r.append(char(0x01));
  Atributo(r, 0x47, "attributes-charset", "utf-8");
  Atributo(r, 0x48, "attributes-natural-language", "en");
  const QByteArray base = "ipp://127.0.0.1:" + QByteArray::number(fPorta) + "/printers/";
  if (operacao == 0x4002) { // CUPS-Get-Printers
    for (const QString &f : std::as_const(fFilas)) {
      r.append(char(0x04));
      Atributo(r, 0x42, "printer-name", f.toUtf8());
      Atributo(r, 0x45, "printer-uri-supported", base + f.toUtf8());
      Atributo(r, 0x23, "printer-type", Inteiro(0x4));
      Atributo(r, 0x23, "printer-state", Inteiro(3));
      Atributo(r, 0x22, "printer-is-accepting-jobs", QByteArray(1, '\1'));
    }
  } else if (operacao == 0x0005 || operacao == 0x0006) { // Create-Job, Send-Document
    std::lock_guard<std::mutex> trava(fMutex);
    if (operacao == 0x0005)
      fFilaDoJob = fila;
    else
      fDocumentos << qMakePair(fFilaDoJob, pedido.mid(i));
    r.append(char(0x02));
    Atributo(r, 0x21, "job-id", Inteiro(1));
    Atributo(r, 0x45, "job-uri", "ipp://127.0.0.1/jobs/1");
    Atributo(r, 0x23, "job-state", Inteiro(3));
  } else if (operacao == 0x000B) { // Get-Printer-Attributes
    r.append(char(0x04));
    Atributo(r, 0x42, "printer-name", fila.toUtf8());
    Atributo(r, 0x45, "printer-uri-supported", base + fila.toUtf8());
    Atributo(r, 0x23, "printer-type", Inteiro(0x4));
    Atributo(r, 0x23, "printer-state", Inteiro(3));
    Atributo(r, 0x22, "printer-is-accepting-jobs", QByteArray(1, '\1'));
  }
  r.append(char(0x03));
  return r;
}
