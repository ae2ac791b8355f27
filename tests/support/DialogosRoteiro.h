#pragma once
// Scripted operator for tests: answers the dialog routines from a queue and records every call.
//
//   auto &op = DialogosRoteiro::Instalar();   // replaces the installed service
//   op.Responder(IDYES);                        // next answer, whatever routine asks
//   ... code under test ...
//   QCOMPARE(op.Ultima().texto, "...");
//   DialogosRoteiro::Desinstalar();             // or let a DialogosRoteiro::Guarda do it
//
// Answers are taken in order by every routine that returns something: an int for Mensagem,
// MensagemTempo and InputNumero, a text for InputSenha and the file choosers, a text for InputTexto
// (an invalid QVariant cancels it). With the queue empty the answer is the silent operator's.
#include "core/Dialogos.h"

#include <QList>
#include <functional>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class DialogosRoteiro final : public IDialogos
{
public:
  struct Chamada
  {
    QString rotina;  // "Mensagem", "MensagemTempo", "InputSenha", "ExibirStatus", ...
    QString titulo;
    QString texto;   // text, prompt or status line
    QString detalhe; // default of the prompts, detail of the progress window, filter of the choosers
    int estilo = 0;  // Mensagem's style
    int segundos = 0;
    int tipo = 0;
    bool bloquearTudo = false;
    bool firstButtonDefault = true;
    int numero = 0;  // InputNumero's default, progress maximum or milliseconds
    QVariant resposta;
  };

  // Installs a fresh answerer as the dialog service and returns it (the service owns it).
  static DialogosRoteiro &Instalar();
  // Puts back the silent default.
  static void Desinstalar();

  // Installs on construction, uninstalls at the end of the scope.
  class Guarda
  {
  public:
    Guarda() : m_roteiro(&Instalar()) {}
    ~Guarda() { Desinstalar(); }
    Guarda(const Guarda &) = delete;
    Guarda &operator=(const Guarda &) = delete;
    DialogosRoteiro *operator->() const { return m_roteiro; }
    DialogosRoteiro &operator*() const { return *m_roteiro; }

  private:
    DialogosRoteiro *m_roteiro;
  };

  void Responder(const QVariant &resposta) { m_respostas.enqueue(resposta); }
  // Called with every call as it is recorded (a station process uses it to stop at a given box).
  std::function<void(const Chamada &)> AoChamar;
  int RespostasPendentes() const { return int(m_respostas.size()); }

  const QList<Chamada> &Chamadas() const { return m_chamadas; }
  QList<Chamada> Chamadas(const QString &rotina) const;
  // The texts of the calls to any of these routines, in the order they were made.
  QStringList Textos(const QStringList &rotinas) const;
  // The last call (a default-constructed one when there was none).
  Chamada Ultima() const { return m_chamadas.isEmpty() ? Chamada{} : m_chamadas.last(); }
  void Limpar()
  {
    m_chamadas.clear();
    m_respostas.clear();
  }

  int Mensagem(const QString &texto, const QString &titulo, int estilo, bool firstButtonDefault) override;
  int MensagemTempo(const QString &texto, const QString &titulo, int segundos, const std::optional<QFont> &fonte,
                    int tipo, bool bloquearTudo) override;
  QString InputSenha(const QString &titulo, const QString &prompt, const QString &padrao) override;
  int InputNumero(const QString &titulo, const QString &prompt, int padrao) override;
  bool InputTexto(const QString &titulo, const QString &prompt, QString &valor) override;
  QString AbrirArquivo(const QString &titulo, const QString &pasta, const QString &filtro) override;
  QString SalvarArquivo(const QString &titulo, const QString &pasta, const QString &filtro) override;
  // Answer a QVariantList {file, type} to choose the type; a plain text reads it from the extension.
  QString SalvarArquivoComTipo(const QString &titulo, const QString &pasta, const QStringList &filtros, int &tipo) override;
  QString EscolherPasta(const QString &titulo, const QString &pasta) override;
  void ExibirStatus(const QString &titulo, const QString &status) override;
  void FecharStatus() override;
  void ExibirProgresso(const QString &titulo, const QString &texto, const QString &detalhe, int maximo) override;
  void IncrementarProgresso(int milissegundos) override;
  void FecharProgresso() override;

private:
  QVariant Proxima(const QVariant &silenciosa);
  // The file choosers: the next answer, no file when there is none.
  QString Arquivo(const QString &rotina, const QString &titulo, const QString &pasta, const QString &filtro);
  void Registrar(Chamada c)
  {
    if (AoChamar)
      AoChamar(c);
    m_chamadas.append(std::move(c));
  }

  QQueue<QVariant> m_respostas;
  QList<Chamada> m_chamadas;
};
