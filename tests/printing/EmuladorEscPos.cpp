#include "printing/EmuladorEscPos.h"

#include "core/Cp1252.h"

#include <QPainter>

#include <qrencode.h>
#include <zbar.h>

using namespace Qt::StringLiterals;

QStringList TFolhaEmulada::Textos() const
{
  QStringList textos;
  for (const TLinhaEmulada &l : linhas)
    textos << l.texto;
  return textos;
}

TFolhaEmulada TEmuladorEscPos::Decodificar(const QByteArray &bytes) const
{
  TFolhaEmulada folha;
  TLinhaEmulada tipo; // the type settings in force
  int barraAltura = 162, barraHri = 0;
  QByteArray qrDados, pdfDados;
  QByteArray texto;
  bool linhaIniciada = false, linhaComElemento = false;
  TLinhaEmulada atual;
  const bool epson = fFamilia == TFamiliaEscPos::Epson;
  const bool daruma = fFamilia == TFamiliaEscPos::Daruma;
  Q_UNUSED(barraAltura);
  Q_UNUSED(barraHri);

  const auto elemento = [&](TLinhaEmulada::Tipo t, const QString &dados) {
    TLinhaEmulada l = tipo;
    l.tipo = t;
    l.texto = dados;
    folha.linhas << l;
    linhaComElemento = true;
  };
  const auto fimLinha = [&] {
    if (!linhaIniciada) {
      if (linhaComElemento) {
        linhaComElemento = false;
        return;
      }
      atual = tipo;
    }
    atual.tipo = TLinhaEmulada::Texto;
    atual.texto = folha.codePage == 16 ? DeCp1252(texto) : QString::fromLatin1(texto);
    if (!texto.isEmpty() || !linhaComElemento)
      folha.linhas << atual;
    texto.clear();
    linhaIniciada = linhaComElemento = false;
  };

  qsizetype i = 0;
  const qsizetype n = bytes.size();
  const auto byte = [&](qsizetype k) { return k < n ? uchar(bytes.at(k)) : 0; };
  const auto falha = [&](const QString &motivo) {
    if (folha.erro.isEmpty())
      folha.erro = motivo + u" na posição "_s + QString::number(i);
  };

  while (i < n && folha.erro.isEmpty()) {
    const uchar c = byte(i);
    if (c == 0x0A) {
      fimLinha();
      ++i;
    } else if (c == 0x0D) {
      ++i;
    } else if (c == 0x0F && !epson) {
      tipo.estreita = true;
      ++i;
    } else if (c == 0x12 && !epson) {
      tipo.estreita = false;
      ++i;
    } else if (c == 0x1B) {
      const uchar cmd = byte(i + 1);
      const uchar p = byte(i + 2);
      switch (cmd) {
      case '@': tipo = TLinhaEmulada(); ++folha.reinicios; i += 2; break;
      case 't': folha.codePage = p; i += 3; break;
      case '3': folha.espacoLinhas = p; i += 3; break;
      case 'E':
        if (epson) { tipo.negrito = p & 1; i += 3; } else { tipo.negrito = true; i += 2; }
        break;
      case 'F':
        if (epson) { falha(u"ESC F"_s); break; }
        tipo.negrito = false; i += 2; break;
      case '-': tipo.sublinhado = p & 1; i += 3; break;
      case '4': tipo.italico = true; i += 2; break;
      case '5': tipo.italico = false; i += 2; break;
      case 'M':
        if (epson) { tipo.estreita = p & 1; i += 3; } else { tipo.estreita = true; i += 2; }
        break;
      case 'P': tipo.estreita = false; i += 2; break;
      case 'W':
        if (epson) { falha(u"ESC W"_s); break; }
        tipo.larguraDupla = p & 1; i += 3; break;
      case 'd':
        if (fFamilia != TFamiliaEscPos::Bematech) { falha(u"ESC d"_s); break; }
        tipo.alturaDupla = p & 1; i += 3; break;
      case 'w':
        if (fFamilia == TFamiliaEscPos::Bematech) { ++folha.cortes; i += 2; }
        else if (daruma) { tipo.alturaDupla = p & 1; i += 3; }
        else falha(u"ESC w"_s);
        break;
      case 'a':
        if (daruma) { falha(u"ESC a"_s); break; }
        tipo.alinhamento = p % 48; i += 3; break;
      case 'j':
        if (!daruma) { falha(u"ESC j"_s); break; }
        tipo.alinhamento = p; i += 3; break;
      case 'm':
        if (!daruma) { falha(u"ESC m"_s); break; }
        ++folha.cortes; i += 2; break;
      case 'p':
        ++folha.gavetas;
        i += daruma ? 2 : 5;
        break;
      case 'v':
        if (fFamilia != TFamiliaEscPos::Bematech) { falha(u"ESC v"_s); break; }
        ++folha.gavetas; i += 3; break;
      case 'b': {
        if (!daruma) { falha(u"ESC b"_s); break; }
        const qsizetype fim = bytes.indexOf('\0', i + 6);
        if (fim < 0) { falha(u"ESC b sem fim"_s); break; }
        TLinhaEmulada salvo = tipo;
        tipo.simbologia = p;
        elemento(TLinhaEmulada::CodigoBarras, QString::fromLatin1(bytes.mid(i + 6, fim - i - 6)));
        tipo = salvo;
        i = fim + 1;
        break;
      }
      case 0x81: {
        if (!daruma) { falha(u"ESC 0x81"_s); break; }
        const int tamanho = byte(i + 2) | (byte(i + 3) << 8);
        TLinhaEmulada salvo = tipo;
        tipo.moduloQr = byte(i + 4);
        tipo.erroQr = QByteArray("LMQH").indexOf(char(byte(i + 5)));
        elemento(TLinhaEmulada::QrCode, DeCp1252(bytes.mid(i + 6, tamanho - 2)));
        tipo = salvo;
        i += 4 + tamanho;
        break;
      }
      default: falha(u"ESC "_s + QString::number(cmd)); break;
      }
    } else if (c == 0x1D) {
      const uchar cmd = byte(i + 1);
      const uchar p = byte(i + 2);
      if (cmd == '!' && epson) {
        tipo.larguraDupla = p & 0x70;
        tipo.alturaDupla = p & 0x07;
        i += 3;
      } else if (cmd == 'V' && epson) {
        ++folha.cortes;
        i += (p == 65 || p == 66) ? 4 : 3;
      } else if (cmd == 'H' && !daruma) {
        barraHri = p; i += 3;
      } else if (cmd == 'h' && !daruma) {
        barraAltura = p; i += 3;
      } else if (cmd == 'w' && !daruma) {
        i += 3;
      } else if (cmd == 'k' && !daruma && p >= 65) {
        const int tamanho = byte(i + 3);
        TLinhaEmulada salvo = tipo;
        tipo.simbologia = p;
        QByteArray dados = bytes.mid(i + 4, tamanho);
        if (p == 73 && dados.startsWith("{B"))
          dados.remove(0, 2);
        elemento(TLinhaEmulada::CodigoBarras, QString::fromLatin1(dados));
        tipo = salvo;
        i += 4 + tamanho;
      } else if (cmd == '(' && !daruma && (p == 'k' || p == 'L')) {
        const int tamanho = byte(i + 3) | (byte(i + 4) << 8);
        const QByteArray corpo = bytes.mid(i + 5, tamanho);
        const int cn = corpo.size() > 0 ? uchar(corpo.at(0)) : 0;
        const int fn = corpo.size() > 1 ? uchar(corpo.at(1)) : 0;
        if (p == 'L') {
          if (fn == 69)
            elemento(TLinhaEmulada::Logo, u"%1,%2"_s.arg(uchar(corpo.at(2))).arg(uchar(corpo.at(3))));
        } else if (cn == 49 && fn == 67) {
          tipo.moduloQr = uchar(corpo.at(2));
        } else if (cn == 49 && fn == 69) {
          tipo.erroQr = uchar(corpo.at(2)) - 48;
        } else if (cn == 49 && fn == 80) {
          qrDados = corpo.mid(3);
        } else if (cn == 49 && fn == 81) {
          elemento(TLinhaEmulada::QrCode, DeCp1252(qrDados));
        } else if (cn == 48 && fn == 80) {
          pdfDados = corpo.mid(3);
        } else if (cn == 48 && fn == 81) {
          elemento(TLinhaEmulada::CodigoBarras, QString::fromLatin1(pdfDados));
        }
        i += 5 + tamanho;
      } else {
        falha(u"GS "_s + QString::number(cmd));
      }
    } else if (c == 0x10 && byte(i + 1) == 0x04) {
      ++folha.pedidosStatus; // real-time status request: answered, never printed
      i += 3;
    } else if (c == 0x1C && byte(i + 1) == 'p') {
      elemento(TLinhaEmulada::Logo, u"%1,%2"_s.arg(byte(i + 2)).arg(byte(i + 3)));
      i += 4;
    } else if (c < 0x20) {
      falha(u"byte de controle "_s + QString::number(c));
    } else {
      if (!linhaIniciada) {
        atual = tipo; // the line takes the settings in force at its first character
        linhaIniciada = true;
      }
      texto.append(char(c));
      ++i;
    }
  }
  if (linhaIniciada)
    fimLinha();
  return folha;
}

QImage TEmuladorEscPos::Desenhar(const TFolhaEmulada &folha)
{
  constexpr int largura = 576, coluna = 12, altura = 24, margem = 16;
  QList<QImage> qrs;
  int total = margem;
  for (const TLinhaEmulada &l : folha.linhas) {
    if (l.tipo == TLinhaEmulada::QrCode) {
      QRcode *qr = QRcode_encodeString8bit(ParaCp1252(l.texto).constData(), 0, QRecLevel(qBound(0, l.erroQr, 3)));
      QImage img;
      if (qr) {
        const int modulo = qMax(1, l.moduloQr), borda = 4;
        img = QImage((qr->width + 2 * borda) * modulo, (qr->width + 2 * borda) * modulo, QImage::Format_Grayscale8);
        img.fill(Qt::white);
        QPainter p(&img);
        for (int y = 0; y < qr->width; ++y)
          for (int x = 0; x < qr->width; ++x)
            if (qr->data[y * qr->width + x] & 1)
              p.fillRect((x + borda) * modulo, (y + borda) * modulo, modulo, modulo, Qt::black);
        QRcode_free(qr);
      }
      qrs << img;
      total += img.height();
    } else if (l.tipo == TLinhaEmulada::CodigoBarras || l.tipo == TLinhaEmulada::Logo) {
      total += 3 * altura;
    } else {
      total += l.alturaDupla ? 2 * altura : altura;
    }
  }
  total += margem + 10 * folha.cortes;

  QImage imagem(largura, total, QImage::Format_RGB32);
  imagem.fill(Qt::white);
  QPainter p(&imagem);
  int y = margem, qr = 0;
  const auto posicaoX = [&](int alinhamento, int w) {
    return alinhamento == 1 ? (largura - w) / 2 : alinhamento == 2 ? largura - w : 0;
  };
  for (const TLinhaEmulada &l : folha.linhas) {
    if (l.tipo == TLinhaEmulada::QrCode) {
      const QImage &img = qrs.at(qr++);
      p.drawImage(posicaoX(l.alinhamento, img.width()), y, img);
      y += img.height();
      continue;
    }
    if (l.tipo != TLinhaEmulada::Texto) {
      const int w = largura * 2 / 3;
      const QRect caixa(posicaoX(l.alinhamento, w), y + 4, w, 3 * altura - 8);
      p.fillRect(caixa, QColor(0xDD, 0xDD, 0xDD));
      p.drawText(caixa, Qt::AlignCenter,
                 (l.tipo == TLinhaEmulada::Logo ? u"[logo "_s : u"[barras "_s) + l.texto + u']');
      y += 3 * altura;
      continue;
    }
    QFont fonte(u"DejaVu Sans Mono"_s);
    fonte.setStyleHint(QFont::Monospace);
    fonte.setPixelSize(l.estreita ? 15 : 20);
    fonte.setBold(l.negrito);
    fonte.setItalic(l.italico);
    fonte.setUnderline(l.sublinhado);
    const int escalaX = l.larguraDupla ? 2 : 1, escalaY = l.alturaDupla ? 2 : 1;
    const int passo = (l.estreita ? 9 : coluna) * escalaX;
    const int w = int(l.texto.size()) * passo;
    p.save();
    p.translate(posicaoX(l.alinhamento, w), y);
    p.scale(escalaX, escalaY);
    p.setFont(fonte);
    for (int k = 0; k < l.texto.size(); ++k)
      p.drawText(QRect(k * passo / escalaX, 0, passo / escalaX, altura), Qt::AlignCenter, l.texto.mid(k, 1));
    p.restore();
    y += altura * escalaY;
  }
  for (int k = 0; k < folha.cortes; ++k) {
    p.setPen(QPen(Qt::black, 1, Qt::DashLine));
    p.drawLine(0, y + 5, largura, y + 5);
    y += 10;
  }
  return imagem;
}

QStringList LerQrCodes(const QImage &imagem)
{
  const QImage cinza = imagem.convertToFormat(QImage::Format_Grayscale8);
  QByteArray dados;
  dados.reserve(qsizetype(cinza.width()) * cinza.height());
  for (int y = 0; y < cinza.height(); ++y)
    dados.append(reinterpret_cast<const char *>(cinza.constScanLine(y)), cinza.width());

  // The reader's C calls are declared in its namespace; the directive stays in this function so
  // that it reaches no other source of a unity batch.
  using namespace zbar;
  zbar_image_scanner_t *leitor = zbar_image_scanner_create();
  zbar_image_scanner_set_config(leitor, ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
  zbar_image_scanner_set_config(leitor, ZBAR_QRCODE, ZBAR_CFG_ENABLE, 1);
  zbar_image_t *img = zbar_image_create();
  zbar_image_set_format(img, zbar_fourcc('Y', '8', '0', '0'));
  zbar_image_set_size(img, unsigned(cinza.width()), unsigned(cinza.height()));
  zbar_image_set_data(img, dados.constData(), unsigned(dados.size()), nullptr);
  zbar_scan_image(leitor, img);
  QStringList lidos;
  for (const zbar_symbol_t *s = zbar_image_first_symbol(img); s; s = zbar_symbol_next(s))
    lidos << QString::fromUtf8(zbar_symbol_get_data(s), int(zbar_symbol_get_data_length(s)));
  zbar_image_destroy(img);
  zbar_image_scanner_destroy(leitor);
  return lidos;
}
