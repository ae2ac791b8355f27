#pragma once
// The system's dialog routines. Business code calls these free functions; the program installs the
// Qt implementation (vz_ui) and tests install a scripted one, so nothing modal ever blocks a test.
#include <QFont>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

// Message-box styles and results, as the callers pass and compare them.
enum : int {
  MB_OK = 0, MB_OKCANCEL = 1, MB_RETRYCANCEL = 5, MB_YESNO = 4,
  MB_ICONERROR = 16, MB_ICONQUESTION = 32, MB_ICONWARNING = 48, MB_ICONINFORMATION = 64,
  MB_DEFBUTTON2 = 256
};
enum : int { IDOK = 1, IDCANCEL = 2, IDRETRY = 4, IDYES = 6, IDNO = 7 };

class IDialogos
{
public:
  virtual ~IDialogos() = default;

  virtual int Mensagem(const QString &texto, const QString &titulo, int estilo, bool firstButtonDefault) = 0;
  virtual int MensagemTempo(const QString &texto, const QString &titulo, int segundos,
                            const std::optional<QFont> &fonte, int tipo, bool bloquearTudo) = 0;
  virtual QString InputSenha(const QString &titulo, const QString &prompt, const QString &padrao) = 0;
  virtual int InputNumero(const QString &titulo, const QString &prompt, int padrao) = 0;
  // Plain text prompt; false when cancelled (value then unchanged).
  virtual bool InputTexto(const QString &titulo, const QString &prompt, QString &valor) = 0;
  // File choosers: empty text when cancelled. Filter in Qt's form ("Backup (*.sql)").
  virtual QString AbrirArquivo(const QString &titulo, const QString &pasta, const QString &filtro) = 0;
  virtual QString SalvarArquivo(const QString &titulo, const QString &pasta, const QString &filtro) = 0;
  // A save chooser that also tells which of the filters was chosen (tipo, from 1). By default the
  // plain chooser, the type read from the chosen name's extension (the first when none matches).
  virtual QString SalvarArquivoComTipo(const QString &titulo, const QString &pasta, const QStringList &filtros, int &tipo);
  // Folder chooser: empty text when cancelled (the silent operator cancels).
  virtual QString EscolherPasta(const QString & /*titulo*/, const QString & /*pasta*/) { return {}; }

  virtual void ExibirStatus(const QString &titulo, const QString &status) = 0;
  virtual void FecharStatus() = 0;
  virtual void ExibirProgresso(const QString &titulo, const QString &texto, const QString &detalhe, int maximo) = 0;
  virtual void IncrementarProgresso(int milissegundos) = 0;
  virtual void FecharProgresso() = 0;
};

// Installs the service (taking ownership); null puts back the default one, which shows nothing,
// writes every message to the error log (but those of MensagemDoLog) and answers as a silent operator would: OK, No or Cancel
// for Mensagem; 6 for a timed dialog of kind 2 with a countdown (it confirms by itself), else 7;
// the default text, 0, no file, for the prompts and choosers.
// The program installs the Qt one (InstalarDialogosQt, platform/ui/DialogosQt.h); tests install
// a scripted one (tests/support/DialogosRoteiro.h).
void InstalarDialogos(std::unique_ptr<IDialogos> dialogos);
IDialogos &Dialogos();

// While a program works with nobody at its screen (the terminal monitor serving its terminals), the
// dialog routines show nothing: each message goes to the error log as with no operator, is told to
// the given function (a status line), and is answered as a silent operator would. The service
// installed before comes back at the end of the scope.
class TSemOperador
{
public:
  explicit TSemOperador(std::function<void(const QString &texto)> aviso);
  ~TSemOperador();
  TSemOperador(const TSemOperador &) = delete;
  TSemOperador &operator=(const TSemOperador &) = delete;

private:
  std::unique_ptr<IDialogos> fAnterior;
};

int Mensagem(const QString &texto, const QString &titulo, int estilo, bool firstButtonDefault = true);
// Mensagem for a text the caller has just written to the error log: the silent default does not
// write it a second time.
int MensagemDoLog(const QString &texto, const QString &titulo, int estilo);
int MensagemTempo(const QString &texto, const QString &titulo, int segundos, const std::optional<QFont> &fonte,
                  int tipo, bool bloquearTudo);
QString InputSenha(const QString &titulo, const QString &prompt, const QString &padrao);
int InputNumero(const QString &titulo, const QString &prompt, int padrao);
void ExibirStatus(const QString &titulo, const QString &status);
void FecharStatus();
void ExibirProgresso(const QString &titulo, const QString &texto, const QString &detalhe, int maximo);
void IncrementarProgresso(int milissegundos);
void FecharProgresso();
