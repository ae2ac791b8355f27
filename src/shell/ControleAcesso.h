#pragma once
// The access control of the main program: users and profiles in `acesso_operadores`, menu rights
// in `acesso_menu`, per-action rights in `acesso_menuex`, one `acesso_logados` row per log-on and
// the events in `logs`, all under the module "DMTQ". Passwords are kept as Argon2id strings
// (libsodium); a password is never stored or logged as typed.
#include <QDate>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>

struct TUsuarioAcesso
{
  int Id = 0;            // `idOperador`; 0 for one not stored yet
  QString Nome;          // `nomeExibicao`
  QString Login;         // `login`
  QString Email;         // `email`
  bool Master = false;   // `operadorMaster`: holds every right
  bool Perfil = false;   // `tipo` "G" (a profile, never logs in) or "U"
  int IdPerfil = 0;      // `idGrupoOperadores`: the profile whose rights the user shares; 0 none
  QDate DataExpiracao;   // `dataExpiracao` ("dd/mm/yyyy"): refused after that day; null for never
  bool Expirado = false; // `userExpired`
  bool Inativo = false;  // `status`
};

// The changes the access control's notification mails tell the user of.
enum class TEventoUsuario { Inclusao, Alteracao, TrocaSenha };

enum class TResultadoLogin { Aceito, Recusado, Inativo, Expirado, Esgotado };

// A right of the screens: form name and component name.
struct TDireitoAcao
{
  QString Form;
  QString Componente;
  friend bool operator==(const TDireitoAcao &, const TDireitoAcao &) = default;
};
size_t qHash(const TDireitoAcao &d, size_t seed = 0);

class TControleAcesso
{
public:
  static QString Modulo() { return QStringLiteral("DMTQ"); }
  static constexpr int kMaxTentativas = 4;
  static constexpr int kTamanhoMinimoSenha = 1;
  // The first-start user's password, from the installation file.
  static constexpr int kTamanhoSenhaInicial = 10;

  explicit TControleAcesso(const QSqlDatabase &conexao);

  // Argon2id string of a password (salted; a new salt each time).
  static QString HashSenha(const QString &senha);
  // Whether senha matches the stored string; false for anything that is not an Argon2id string.
  static bool ConferirSenha(const QString &hash, const QString &senha);

  // ---- users and profiles
  QList<TUsuarioAcesso> Usuarios() const;
  std::optional<TUsuarioAcesso> Usuario(int id) const;
  // Inserts (Id 0) or updates the row and commits; a new user needs a password (senha), an update
  // changes it only when given. Returns the id. EParamError for a missing name or log-in, a log-in
  // taken by another row, a profile as a user's profile that is not one; EDatabaseError when the
  // row is gone (removed by another station).
  int SalvarUsuario(const TUsuarioAcesso &usuario, const std::optional<QString> &senha);
  // Removes the user or profile with its rights and log-on rows (the keys cascade) and commits.
  void ApagarUsuario(int id);
  // The operator's own change: the current password must match; the new one has the minimum length.
  void TrocarSenha(int id, const QString &atual, const QString &nova);

  // ---- rights stored for one user or profile (not what it inherits)
  QSet<QString> DireitosMenu(int id) const;
  QSet<TDireitoAcao> DireitosAcoes(int id) const;
  // Replaces the rows of that user or profile and commits.
  void SalvarDireitos(int id, const QSet<QString> &menus, const QSet<TDireitoAcao> &acoes);

  // ---- the session
  // Checks log-in and password; on success writes the log-on row and the log, and the operator
  // values. From the fourth refusal on the answer is Esgotado and nothing more is checked.
  TResultadoLogin Logar(const QString &login, const QString &senha);
  // Removes the log-on row, logs the log-off and clears the operator values. Nothing without a user.
  void Logoff();
  int Tentativas() const { return fTentativas; }
  void ReiniciarTentativas() { fTentativas = 0; }
  const std::optional<TUsuarioAcesso> &Atual() const { return fAtual; }
  QString IdLogin() const { return fIdLogin; }

  // What the logged operator may use (own rights, the profile's, all for a master); nothing
  // while no one is logged in.
  bool PodeMenu(const QString &nome) const;
  bool PodeAcao(const QString &form, const QString &componente) const;
  // Components of that form that the logged operator may not use.
  QStringList Bloqueados(const QString &form) const;

  // When no user exists: creates the privileged user "Suporte" with the e-mail and password of
  // the installation file (section [Suporte], keys Email and Senha, 10 characters) and commits;
  // returns true when created. EParamError naming the file when the values are not there.
  bool CriarUsuarioInicial();

private:
  void CarregarDireitos();
  void Avisar(TEventoUsuario evento, int id) const;
  void Registrar(int idUsuario, const QString &mensagem, int nivel);

  QSqlDatabase fConexao;
  std::optional<TUsuarioAcesso> fAtual;
  QString fIdLogin;
  int fTentativas = 0;
  QSet<QString> fMenus;
  QSet<TDireitoAcao> fAcoes;
};

// Told after a user's change was committed, with the name of the user's profile (empty when
// none); profiles are not told. A failure of the notice never undoes the change. Null: no notice.
using TAvisoUsuario = std::function<void(TEventoUsuario evento, const TUsuarioAcesso &usuario, const QString &perfil)>;
void DefinirAvisoUsuario(TAvisoUsuario aviso);

// The program's access control (null before the main window made it).
TControleAcesso *ControleAcesso();
void SetControleAcesso(TControleAcesso *controle);
