#pragma once
// Serial micro-terminals (a keypad and a two-line display of 20 columns) of the Wilbor model, on a
// serial port, either one terminal wired straight to the port or several behind a switch.
//
// Framing, both ways over the line:
//   direct   to the terminal:   STX, command, data, ETX        from the terminal: each byte is a key
//   switch   to the terminal:   STX, two-digit terminal, command, data, ETX
//            from the terminal: STX, two-digit terminal, key, ETX
// Commands: 'L' clears the display and puts the cursor at the start of the top line; 'P' and two
// digits of row and two of column moves the cursor (row 00 top, 01 bottom); 'E' and the text writes
// the text at the cursor (Latin-1). A direct terminal is terminal 0.
//
// A port that fails (the terminal unplugged, its device gone), or is not there at start, is closed
// at once, one line goes to the error log, and it is opened again once a second until it answers.
//
// The callers place the cursor with line 0, column 0 and mean the start of the display's second
// line (the input line): PosicionaCursor adds one to the line.
#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QTimer>

enum class TModeloTerminal { Nenhum, Wilbor };

class TMicroTerminal : public QObject
{
  Q_OBJECT
public:
  explicit TMicroTerminal(QObject *parent = nullptr);
  ~TMicroTerminal() override;

  void Configurar(TModeloTerminal modelo, const QString &porta, bool comutadora);
  TModeloTerminal Modelo() const { return fModelo; }
  QString Porta() const { return fPorta.portName(); }
  bool Comutadora() const { return fComutadora; }

  // Opens the port (model Wilbor only); raises Exception with the reason when it cannot.
  void Ativar();
  // Opens the port as Ativar does; when it cannot (the device not there yet), the reason goes to
  // the error log once and the port is tried again like a lost one (Reconectado when it opens).
  // Returns the reason, empty when the port is open.
  QString AtivarOuAguardar();
  void Desativar();
  bool Ativo() const { return fPorta.isOpen(); }

  void LimpaTela(int terminal = 0);
  void EnviaString(const QString &texto, int terminal = 0);
  void PosicionaCursor(int linha, int coluna, int terminal = 0);

  // The frame of a command for a terminal as it goes on the line.
  static QByteArray Quadro(bool comutadora, int terminal, const QByteArray &comando);

  // How often a port lost to an error is tried again (1000 ms).
  void SetIntervaloReabertura(int ms) { fReabrir.setInterval(ms); }

signals:
  // One key pressed on a terminal.
  void RecebeChar(int terminal, QChar ch);
  // The port came back after an error closed it (the displays show nothing of before).
  void Reconectado();

private:
  void Ler();
  void EntregarTeclas();
  void Enviar(int terminal, const QByteArray &comando);
  void ErroPorta(QSerialPort::SerialPortError erro);
  void TentarReabrir();

  TModeloTerminal fModelo = TModeloTerminal::Nenhum;
  bool fComutadora = false;
  QSerialPort fPorta;
  QByteArray fEntrada;
  QTimer fReabrir;
};
