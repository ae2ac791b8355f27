#pragma once
// Stand-in for the Daruma printer maker's Windows library, which cannot exist on Linux. It offers
// the entry points the driver calls, hands the DUAL tag text it receives to a sink and answers
// with return codes a test (or a diagnosis) scripts; 1, the library's success, when none is
// scripted. What the real library would print from that text cannot be checked here.
//
// The default sink appends the text to the file named by the installation file's key
// [Daruma] Captura, when there is one; otherwise the text is dropped.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <functional>

class TBibliotecaDaruma
{
public:
  // One library per process, as the real one is.
  static TBibliotecaDaruma &Instancia();

  // Loading by name: false when the library "is missing" (scripted); loads are counted.
  bool Carregar();
  // Whether the entry points are present (scripted; true by default).
  bool TemFuncoes() const { return !fSemFuncoes; }
  // Releases one load; false when it was not loaded.
  bool Descarregar();
  int Cargas() const { return fCargas; }

  // Looks for the printer: the port comes from "DarumaFrameWork.xml" in the program folder
  // (DUAL/PortaComunicacao), as the real library reads it; PortaBuscada() tells what it read.
  short eBuscarPortaVelocidade_DUAL_DarumaFramework();
  QString PortaBuscada() const { return fPortaBuscada; }
  // Text in Windows-1252; the second argument is the length (0: up to the end).
  short iImprimirTexto_DUAL_DarumaFramework(const QByteArray &texto, int tamanho);
  short iEnviarBMP_DUAL_DarumaFramework(const QString &arquivo);
  short iAcionarGaveta_DUAL_DarumaFramework();

  // Scripting: the next answers of an entry point, by its name.
  void Roteirizar(const QString &funcao, const QList<short> &codigos);
  void SetFalhaCarga(bool semBiblioteca, bool semFuncoes);
  using Saida = std::function<void(const QString &texto)>;
  void SetSaida(Saida saida);
  // The entry points called, in order.
  const QStringList &Chamadas() const { return fChamadas; }
  // Back to the initial state: nothing scripted, default sink, no loads, no calls.
  void Reiniciar();

private:
  TBibliotecaDaruma();
  short Resposta(const QString &funcao);
  void Escrever(const QString &texto);

  QHash<QString, QList<short>> fRoteiro;
  QStringList fChamadas;
  Saida fSaida;
  bool fSemBiblioteca = false;
  bool fSemFuncoes = false;
  int fCargas = 0;
  QString fPortaBuscada;
};
