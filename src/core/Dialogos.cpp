/*
 * Sends the dialog calls of business code to whichever IDialogos object is installed at the
 * moment, so the callers never know who answers. The object sits in one slot owned by this code.
 * It starts as the silent implementation, InstalarDialogos replaces it for good, and TSemOperador
 * swaps it for the length of a scope. Passing null never empties the slot, because a new silent
 * object takes its place.
 */
#include "core/Dialogos.h"

#include "core/LogErro.h"

#include <QDebug>
#include <QScopedValueRollback>
#include <exception>

namespace {

// Set while MensagemDoLog shows a text that is in the log already.
thread_local bool tJaNoLog = false;

// With no operator nobody would read a message: it goes to the error log (and the debug output
// when even the log cannot be written) and the answer is the silent one.
void Registrar(const QString &titulo, const QString &texto)
{
  // The explicit QString gives both branches of the conditional the same type, even where + builds
  // a QStringBuilder expression.
  const QString linha = titulo.isEmpty() ? texto : QString(titulo + QStringLiteral(": ") + texto);
  try {
    GravarLogErro(linha, false);
  } catch (const std::exception &) {
    qWarning().noquote() << linha;
  }
}

class DialogosSilenciosos final : public IDialogos
{
public:
  DialogosSilenciosos() = default;
  // Also tells each message on (TSemOperador).
  explicit DialogosSilenciosos(std::function<void(const QString &)> aviso) : fAviso(std::move(aviso)) {}

  int Mensagem(const QString &texto, const QString &titulo, int estilo, bool) override
  {
    Avisar(texto);
    if (!tJaNoLog)
      Registrar(titulo, texto);
    // The low four bits hold the button set; icons and MB_DEFBUTTON2 lie above them. MB_YESNO |
    // MB_ICONQUESTION | MB_DEFBUTTON2 is 292, and 292 & 15 is 4, so the answer is IDNO.
    switch (estilo & 0xF) {
    case MB_YESNO: return IDNO;
    case MB_OKCANCEL:
    case MB_RETRYCANCEL: return IDCANCEL;
    default: return IDOK;
    }
  }
  int MensagemTempo(const QString &texto, const QString &titulo, int segundos, const std::optional<QFont> &, int tipo,
                    bool) override
  {
    Avisar(texto);
    // Does not look at tJaNoLog, since MensagemDoLog goes through Mensagem alone.
    Registrar(titulo, texto);
    // Left alone, a kind-2 dialog with a countdown confirms by itself; every other one is left with Sair.
    return tipo == 2 && segundos > 0 ? IDYES : IDNO;
  }
  QString InputSenha(const QString &, const QString &, const QString &padrao) override { return padrao; }
  int InputNumero(const QString &, const QString &, int) override { return 0; }
  bool InputTexto(const QString &, const QString &, QString &) override { return false; }
  QString AbrirArquivo(const QString &, const QString &, const QString &) override { return {}; }
  QString SalvarArquivo(const QString &, const QString &, const QString &) override { return {}; }
  void ExibirStatus(const QString &, const QString &) override {}
  void FecharStatus() override {}
  void ExibirProgresso(const QString &, const QString &, const QString &, int) override {}
  void IncrementarProgresso(int) override {}
  void FecharProgresso() override {}

private:
  void Avisar(const QString &texto) const
  {
    // Empty after default construction, and calling an empty std::function would throw.
    if (fAviso)
      fAviso(texto);
  }
  std::function<void(const QString &)> fAviso;
};

std::unique_ptr<IDialogos> &Instalado()
{
  // Built on first use, so a dialog call made during static initialisation already finds an
  // object.
  static std::unique_ptr<IDialogos> instalado = std::make_unique<DialogosSilenciosos>();
  return instalado;
}

} // namespace

void InstalarDialogos(std::unique_ptr<IDialogos> dialogos)
{
  // The assignment destroys the previous object, so a reference obtained earlier from Dialogos()
  // must not be used afterwards.
  Instalado() = dialogos ? std::move(dialogos) : std::make_unique<DialogosSilenciosos>();
}

IDialogos &Dialogos() { return *Instalado(); }

// The move leaves the slot null until the body fills it. Nested scopes must end in reverse order,
// or the wrong object comes back.
TSemOperador::TSemOperador(std::function<void(const QString &)> aviso) : fAnterior(std::move(Instalado()))
{
  Instalado() = std::make_unique<DialogosSilenciosos>(std::move(aviso));
}

// Whatever was installed during the scope is destroyed here.
TSemOperador::~TSemOperador() { Instalado() = fAnterior ? std::move(fAnterior) : std::make_unique<DialogosSilenciosos>(); }

int Mensagem(const QString &texto, const QString &titulo, int estilo, bool firstButtonDefault)
{
  return Dialogos().Mensagem(texto, titulo, estilo, firstButtonDefault);
}
int MensagemDoLog(const QString &texto, const QString &titulo, int estilo)
{
  // The rollback restores the earlier value even when the dialog throws; otherwise later messages
  // of this thread would miss the log.
  const QScopedValueRollback<bool> jaNoLog(tJaNoLog, true);
  return Dialogos().Mensagem(texto, titulo, estilo, true);
}
int MensagemTempo(const QString &texto, const QString &titulo, int segundos, const std::optional<QFont> &fonte,
                  int tipo, bool bloquearTudo)
{
  return Dialogos().MensagemTempo(texto, titulo, segundos, fonte, tipo, bloquearTudo);
}
QString InputSenha(const QString &titulo, const QString &prompt, const QString &padrao)
{
  return Dialogos().InputSenha(titulo, prompt, padrao);
}
int InputNumero(const QString &titulo, const QString &prompt, int padrao)
{
  return Dialogos().InputNumero(titulo, prompt, padrao);
}
void ExibirStatus(const QString &titulo, const QString &status) { Dialogos().ExibirStatus(titulo, status); }
void FecharStatus() { Dialogos().FecharStatus(); }
void ExibirProgresso(const QString &titulo, const QString &texto, const QString &detalhe, int maximo)
{
  Dialogos().ExibirProgresso(titulo, texto, detalhe, maximo);
}
void IncrementarProgresso(int milissegundos) { Dialogos().IncrementarProgresso(milissegundos); }
void FecharProgresso() { Dialogos().FecharProgresso(); }

QString IDialogos::SalvarArquivoComTipo(const QString &titulo, const QString &pasta, const QStringList &filtros, int &tipo)
{
  const QString arquivo = SalvarArquivo(titulo, pasta, filtros.join(QStringLiteral(";;")));
  tipo = 1;
  // "dump.SQL" gives "*.sql", searched as "*.sql)" so that "*.sqlite)" does not match. Filters
  // must therefore be in lower case with the extension last in the parentheses. For a name without
  // a dot, section returns the whole name, hence the separate test for one.
  const QString ext = QStringLiteral("*.") + arquivo.section(u'.', -1).toLower();
  for (int i = 0; i < filtros.size(); ++i)
    if (arquivo.contains(u'.') && filtros[i].contains(ext + u')')) {
      tipo = i + 1;
      break;
    }
  return arquivo;
}
