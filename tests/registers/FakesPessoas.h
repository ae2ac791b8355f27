/*
 * Replaces the captcha queries and the postal-code lookup with answers a test sets in public
 * fields, and logs the arguments of each query for later checks.
 */
#pragma once
// Stand-ins for the captcha queries and the postal-code service: fixed images and data, and the
// calls they received.
#include "registers/ConsultaCep.h"
#include "registers/ConsultaCnpj.h"

#include <QImage>
#include <QPainter>

class FakeCaptchaProvider : public CaptchaQueryProvider
{
public:
  QString captchaCerto = QStringLiteral("XK7P");
  int imagens = 0;
  QStringList consultas;
  TRespostaCaptchaCnpj empresa;
  TRespostaCaptchaCpf pessoa;

  QImage Imagem()
  {
    ++imagens;
    QImage img(160, 50, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.drawText(img.rect(), Qt::AlignCenter, captchaCerto);
    return img;
  }
  QImage CaptchaCnpj() override { return Imagem(); }
  QImage CaptchaCpf() override { return Imagem(); }
  bool ConsultaCnpj(const QString &cnpj, const QString &captcha, bool, TRespostaCaptchaCnpj &r) override
  {
    // Logged before the captcha is compared, so refused attempts count too. On a wrong captcha r
    // is left untouched.
    consultas << cnpj + u':' + captcha;
    if (captcha != captchaCerto)
      return false;
    r = empresa;
    return true;
  }
  bool ConsultaCpf(const QString &cpf, const QString &nascimento, const QString &captcha, TRespostaCaptchaCpf &r) override
  {
    consultas << cpf + u':' + nascimento + u':' + captcha;
    if (captcha != captchaCerto)
      return false;
    // The same person is returned whatever CPF and birth date were asked.
    r = pessoa;
    return true;
  }
};

class FakeCepService : public CepLookup
{
public:
  QList<TEnderecoCep> enderecos;
  QStringList pedidos;
  QList<TEnderecoCep> BuscarPorCEP(const QString &cep, const QString &usuario, const QString &senha) override
  {
    // Logged as cep:user:password. The list returned does not depend on the CEP, and is empty
    // until a test fills it.
    pedidos << cep + u':' + usuario + u':' + senha;
    return enderecos;
  }
};
