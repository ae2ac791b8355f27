#pragma once
// Turns the receipt drivers' tag text into the command bytes of a thermal receipt printer.
// One command table per family (Epson-compatible ESC/POS, Bematech, Daruma), written from the
// makers' published command references; text goes out in Windows-1252, selected with ESC t.
#include <QByteArray>
#include <QString>

enum class TFamiliaEscPos { Epson, Bematech, Daruma };

class TRenderizadorEscPos
{
public:
  explicit TRenderizadorEscPos(TFamiliaEscPos familia, int keyCode1 = 32, int keyCode2 = 32);

  TFamiliaEscPos Familia() const { return fFamilia; }
  void SetKeyCodes(int keyCode1, int keyCode2);
  int KeyCode1() const { return fKeyCode1; }
  int KeyCode2() const { return fKeyCode2; }

  // Reset, code page and line spacing (in dots): what the printer gets before the first text.
  QByteArray Inicializacao(int espacoLinhas);
  // The lines of a tag text (separated by "\n"). Every line that prints something, or holds no
  // tag at all, ends with a line feed; a line of setting tags only ("</ce>") feeds nothing.
  // Tags not of the language stay as text. Type settings carry over from call to call.
  QByteArray Renderizar(const QString &texto);
  QByteArray Corte() const;
  QByteArray Gaveta() const;

  // The code page number sent with ESC t for the family (Windows-1252).
  static int CodePage(TFamiliaEscPos familia);

private:
  struct Estado
  {
    int alinhamento = 0;
    bool negrito = false, italico = false, sublinhado = false, condensado = false;
    bool expandido = false, duplaAltura = false, elite = false;
    bool barraMostrar = false;
    int barraAltura = 0, barraLargura = 0;
    int qrTipo = 2, qrLargura = 4, qrErro = 0;
  };

  QByteArray Alinhamento(int alinhamento) const;
  QByteArray Atributo(const QString &tag, bool ligar);
  QByteArray Tamanho() const;
  QByteArray CodigoBarras(const QString &tag, const QByteArray &dados) const;
  QByteArray QrCode(const QByteArray &dados) const;
  QByteArray Logo() const;

  TFamiliaEscPos fFamilia;
  int fKeyCode1;
  int fKeyCode2;
  Estado fEstado;
};
