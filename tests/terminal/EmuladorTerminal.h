#pragma once
// Micro-terminals at the far end of a pseudo-terminal: the display of each terminal (2 lines of 20
// columns and a cursor) drawn from the frames the monitor sends, and keys typed on any of them, wired
// straight to the line (terminal 0) or behind a switch (several terminals, two-digit numbers).
#include <QHash>
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class EmuladorTerminal : public QObject
{
public:
  explicit EmuladorTerminal(bool comutadora);
  ~EmuladorTerminal() override;

  // The path the monitor opens.
  QString Porta() const { return fEscravo; }
  bool Comutadora() const { return fComutadora; }

  // Types keys on a terminal ("\r" Enter, "\b" backspace).
  void Digitar(const QString &teclas, int terminal = 0);
  // Frames received so far are drawn (the event loop turns a little first).
  void Atualizar();

  // A display line (0 top, 1 input line), trailing blanks cut.
  QString Linha(int linha, int terminal = 0);
  // Every state the input line (or the top line) went through on a terminal, in order, trailing
  // blanks cut, without repeats in a row.
  QStringList Historico(int linha, int terminal = 0);
  // Whether the line showed that text at some point.
  bool Mostrou(const QString &texto, int linha = 1, int terminal = 0);
  // The terminals that received anything.
  QList<int> Terminais() const { return fTelas.keys(); }
  void LimparHistorico();
  // Told each time a terminal's line (0 top, 1 input line) changes, with its new text (trailing
  // blanks cut), as the frame is drawn.
  std::function<void(int terminal, int linha, const QString &texto)> AoMostrar;

private:
  struct Tela
  {
    QString linhas[2] = {QString(20, u' '), QString(20, u' ')};
    int linha = 0;
    int coluna = 0;
    QStringList historico[2];
  };
  void Ler();
  void Executar(int terminal, const QByteArray &comando);
  void Registrar(int terminal, Tela &t, int linha);

  bool fComutadora;
  int fMestre = -1;
  QString fEscravo;
  std::unique_ptr<QSocketNotifier> fAviso;
  QByteArray fEntrada;
  QHash<int, Tela> fTelas;
};
