#include "shell/ControleAcesso.h"

#include "core/Sodium.h"
#include "core/Clock.h"
#include "foundation/ErrosServidor.h"
#include "core/Exceptions.h"
#include "core/IniFile.h"
#include "core/Instalacao.h"
#include "core/SenhaHash.h"
#include "foundation/OperadorLogado.h"
#include "platform/db/EventosConexao.h"
#include "platform/db/Transacao.h"
#include "shell/MenuPrincipal.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>
#include <QUuid>
#include <QVariant>
#include <sodium.h>

using namespace Qt::StringLiterals;

namespace {

TControleAcesso *gControle = nullptr;

TAvisoUsuario &AvisoUsuarioAcesso()
{
  static TAvisoUsuario aviso;
  return aviso;
}

[[maybe_unused]] const bool gLoginRepetidoRegistrado =
    (RegistrarTextoRepetido(u"IDX_AcessoOperadores1"_s, u"Já existe um usuário com esse login."_s), true);

void Executar(const QSqlDatabase &conexao, QSqlQuery &q, const QString &oque)
{
  if (q.exec())
    return;
  QSqlDatabase db = conexao;
  VerificarConexaoPerdida(db, q.lastError());
  throw EDatabaseError(oque + u": "_s + q.lastError().text());
}

// The check key of a row: a digest of the values that give rights, so a row written by hand
// (another user's id, the master flag set) does not count.
QString ChaveVerificacao(const QStringList &valores)
{
  IniciarSodium();
  const QByteArray texto = (u"vz-acesso|"_s + valores.join(u'|')).toUtf8();
  unsigned char hash[16];
  crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char *>(texto.constData()),
                     static_cast<unsigned long long>(texto.size()), nullptr, 0);
  return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(hash), sizeof hash).toHex());
}

QString ChaveUsuario(const TUsuarioAcesso &u)
{
  return ChaveVerificacao({u"U"_s, QString::number(u.Id), u.Login, QString::number(u.Master ? 1 : 0),
                           u.Perfil ? u"G"_s : u"U"_s, QString::number(u.IdPerfil), QString::number(u.Inativo ? 1 : 0)});
}

QString ChaveMenu(int id, const QString &menu)
{
  return ChaveVerificacao({u"M"_s, QString::number(id), TControleAcesso::Modulo(), menu});
}

QString ChaveAcao(int id, const TDireitoAcao &d)
{
  return ChaveVerificacao({u"A"_s, QString::number(id), TControleAcesso::Modulo(), d.Componente, d.Form});
}

const QString kColunas =
    u"idOperador, nomeExibicao, login, email, operadorMaster, tipo, idGrupoOperadores, dataExpiracao, "
    "userExpired, status, keyUsers, senha"_s;

TUsuarioAcesso LerUsuario(const QSqlQuery &q)
{
  TUsuarioAcesso u;
  u.Id = q.value(0).toInt();
  u.Nome = q.value(1).toString();
  u.Login = q.value(2).toString();
  u.Email = q.value(3).toString();
  u.Master = q.value(4).toInt() != 0;
  u.Perfil = q.value(5).toString() == u"G"_s;
  u.IdPerfil = q.value(6).toInt();
  u.DataExpiracao = QDate::fromString(q.value(7).toString(), u"dd/MM/yyyy"_s);
  u.Expirado = q.value(8).toInt() != 0;
  u.Inativo = q.value(9).toInt() != 0;
  return u;
}

QString Momento() { return vz::Now().toString(u"yyyyMMddhhmmss"_s); }

} // namespace

size_t qHash(const TDireitoAcao &d, size_t seed) { return qHashMulti(seed, d.Form, d.Componente); }

TControleAcesso *ControleAcesso() { return gControle; }
void SetControleAcesso(TControleAcesso *controle) { gControle = controle; }

TControleAcesso::TControleAcesso(const QSqlDatabase &conexao) : fConexao(conexao) {}

QString TControleAcesso::HashSenha(const QString &senha) { return ::HashSenha(senha); }

bool TControleAcesso::ConferirSenha(const QString &hash, const QString &senha) { return ::ConferirSenha(hash, senha); }

QList<TUsuarioAcesso> TControleAcesso::Usuarios() const
{
  QSqlQuery q(fConexao);
  q.prepare(u"SELECT "_s + kColunas + u" FROM acesso_operadores ORDER BY tipo DESC, nomeExibicao, idOperador"_s);
  Executar(fConexao, q, u"Não foi possível ler os usuários"_s);
  QList<TUsuarioAcesso> r;
  while (q.next())
    r << LerUsuario(q);
  return r;
}

std::optional<TUsuarioAcesso> TControleAcesso::Usuario(int id) const
{
  QSqlQuery q(fConexao);
  q.prepare(u"SELECT "_s + kColunas + u" FROM acesso_operadores WHERE idOperador = ?"_s);
  q.addBindValue(id);
  Executar(fConexao, q, u"Não foi possível ler o usuário"_s);
  if (!q.next())
    return std::nullopt;
  return LerUsuario(q);
}

int TControleAcesso::SalvarUsuario(const TUsuarioAcesso &usuario, const std::optional<QString> &senha)
{
  TUsuarioAcesso u = usuario;
  u.Nome = u.Nome.trimmed();
  u.Login = u.Login.trimmed();
  if (u.Nome.isEmpty())
    throw EParamError(u"Informe o nome."_s);
  if (u.Nome.size() > 30 || u.Login.size() > 30 || u.Email.size() > 150)
    throw EParamError(u"Nome e login têm no máximo 30 caracteres, e-mail 150."_s);
  if (u.Perfil) {
    // A profile never logs in: it only carries rights.
    u.Login.clear();
    u.IdPerfil = 0;
  } else {
    if (u.Login.isEmpty())
      throw EParamError(u"Informe o login."_s);
    if (u.Id == 0 && !senha)
      throw EParamError(u"Informe a senha do novo usuário."_s);
  }
  if (senha && senha->size() < kTamanhoMinimoSenha)
    throw EParamError(u"A senha deve ter no mínimo %1 caractere(s)."_s.arg(kTamanhoMinimoSenha));

  TTransacao t(fConexao);
  if (!u.Perfil) {
    QSqlQuery q(fConexao);
    q.prepare(u"SELECT idOperador FROM acesso_operadores WHERE login = ? AND idOperador <> ? FOR UPDATE"_s);
    q.addBindValue(u.Login);
    q.addBindValue(u.Id);
    Executar(fConexao, q, u"Não foi possível conferir o login"_s);
    if (q.next())
      throw EParamError(u"Já existe um usuário com o login \""_s + u.Login + u"\"."_s);
  }
  if (u.IdPerfil != 0) {
    const std::optional<TUsuarioAcesso> perfil = Usuario(u.IdPerfil);
    if (!perfil || !perfil->Perfil)
      throw EParamError(u"O perfil escolhido não existe mais."_s);
  }
  const QString hash = senha ? HashSenha(*senha) : QString();
  QSqlQuery q(fConexao);
  if (u.Id == 0) {
    q.prepare(u"INSERT INTO acesso_operadores (nomeExibicao, login, email, operadorMaster, tipo, idGrupoOperadores, "
              "dataExpiracao, userExpired, userDaySun, status, senha) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?)"_s);
  } else {
    q.prepare(u"UPDATE acesso_operadores SET nomeExibicao = ?, login = ?, email = ?, operadorMaster = ?, tipo = ?, "
              "idGrupoOperadores = ?, dataExpiracao = ?, userExpired = ?, status = ?, senha = COALESCE(?, senha) "
              "WHERE idOperador = ?"_s);
  }
  q.addBindValue(u.Nome);
  q.addBindValue(u.Perfil ? QVariant() : QVariant(u.Login));
  q.addBindValue(u.Email);
  q.addBindValue(u.Master ? 1 : 0);
  q.addBindValue(u.Perfil ? u"G"_s : u"U"_s);
  q.addBindValue(u.IdPerfil ? QVariant(u.IdPerfil) : QVariant());
  q.addBindValue(u.DataExpiracao.isValid() ? QVariant(u.DataExpiracao.toString(u"dd/MM/yyyy"_s)) : QVariant());
  q.addBindValue(u.Expirado ? 1 : 0);
  q.addBindValue(u.Inativo ? 1 : 0);
  q.addBindValue(senha ? QVariant(hash) : QVariant(QMetaType(QMetaType::QString)));
  if (u.Id != 0)
    q.addBindValue(u.Id);
  if (!q.exec()) {
    // Another station saved the same login a moment ago: its row holds the key.
    const QString erro = q.lastError().text();
    QSqlDatabase db = fConexao;
    VerificarConexaoPerdida(db, q.lastError());
    if (erro.contains(u"Duplicate entry"_s, Qt::CaseInsensitive))
      throw EParamError(TraduzirErroServidor(erro, fConexao));
    throw EDatabaseError(u"Não foi possível gravar o usuário: "_s + erro);
  }
  if (u.Id == 0) {
    u.Id = q.lastInsertId().toInt();
  } else if (!Usuario(u.Id)) {
    throw EDatabaseError(u"O usuário foi apagado em outra estação."_s);
  }
  QSqlQuery k(fConexao);
  k.prepare(u"UPDATE acesso_operadores SET keyUsers = ? WHERE idOperador = ?"_s);
  k.addBindValue(ChaveUsuario(u));
  k.addBindValue(u.Id);
  Executar(fConexao, k, u"Não foi possível gravar o usuário"_s);
  t.commit();
  if (fAtual && fAtual->Id == u.Id) {
    fAtual = u;
    NomeOperadorLogado = u.Nome;
  }
  Avisar(usuario.Id == 0 ? TEventoUsuario::Inclusao : TEventoUsuario::Alteracao, u.Id);
  return u.Id;
}

void TControleAcesso::ApagarUsuario(int id)
{
  if (fAtual && fAtual->Id == id)
    throw EParamError(u"O usuário logado não pode ser apagado."_s);
  TTransacao t(fConexao);
  // Users of a profile that goes keep their own rights only; their check key follows.
  for (TUsuarioAcesso u : Usuarios()) {
    if (u.Perfil || u.IdPerfil != id)
      continue;
    u.IdPerfil = 0;
    QSqlQuery q(fConexao);
    q.prepare(u"UPDATE acesso_operadores SET idGrupoOperadores = NULL, keyUsers = ? WHERE idOperador = ?"_s);
    q.addBindValue(ChaveUsuario(u));
    q.addBindValue(u.Id);
    Executar(fConexao, q, u"Não foi possível apagar o usuário"_s);
  }
  QSqlQuery d(fConexao);
  d.prepare(u"DELETE FROM acesso_operadores WHERE idOperador = ?"_s);
  d.addBindValue(id);
  Executar(fConexao, d, u"Não foi possível apagar o usuário"_s);
  if (d.numRowsAffected() == 0)
    throw EDatabaseError(u"O usuário já foi apagado em outra estação."_s);
  t.commit();
}

void TControleAcesso::TrocarSenha(int id, const QString &atual, const QString &nova)
{
  QSqlQuery q(fConexao);
  q.prepare(u"SELECT senha FROM acesso_operadores WHERE idOperador = ?"_s);
  q.addBindValue(id);
  Executar(fConexao, q, u"Não foi possível ler o usuário"_s);
  if (!q.next())
    throw EDatabaseError(u"O usuário foi apagado em outra estação."_s);
  if (!ConferirSenha(q.value(0).toString(), atual))
    throw EParamError(u"A senha atual não confere."_s);
  if (nova.size() < kTamanhoMinimoSenha)
    throw EParamError(u"A senha deve ter no mínimo %1 caractere(s)."_s.arg(kTamanhoMinimoSenha));
  TTransacao t(fConexao);
  QSqlQuery u(fConexao);
  u.prepare(u"UPDATE acesso_operadores SET senha = ? WHERE idOperador = ?"_s);
  u.addBindValue(HashSenha(nova));
  u.addBindValue(id);
  Executar(fConexao, u, u"Não foi possível gravar a senha"_s);
  if (u.numRowsAffected() == 0)
    throw EDatabaseError(u"O usuário foi apagado em outra estação."_s);
  t.commit();
  Avisar(TEventoUsuario::TrocaSenha, id);
}

void DefinirAvisoUsuario(TAvisoUsuario aviso) { AvisoUsuarioAcesso() = std::move(aviso); }

void TControleAcesso::Avisar(TEventoUsuario evento, int id) const
{
  if (!AvisoUsuarioAcesso())
    return;
  try {
    const std::optional<TUsuarioAcesso> u = Usuario(id);
    if (!u || u->Perfil)
      return;
    QString perfil;
    if (u->IdPerfil != 0)
      if (const std::optional<TUsuarioAcesso> p = Usuario(u->IdPerfil))
        perfil = p->Nome;
    AvisoUsuarioAcesso()(evento, *u, perfil);
  } catch (...) {
    // The change is committed; the notice is the mail's own business.
  }
}

QSet<QString> TControleAcesso::DireitosMenu(int id) const
{
  QSqlQuery q(fConexao);
  q.prepare(u"SELECT menu, keyForm FROM acesso_menu WHERE idOperador = ? AND modulo = ?"_s);
  q.addBindValue(id);
  q.addBindValue(Modulo());
  Executar(fConexao, q, u"Não foi possível ler os direitos"_s);
  QSet<QString> r;
  while (q.next())
    if (q.value(1).toString() == ChaveMenu(id, q.value(0).toString()))
      r.insert(q.value(0).toString());
  return r;
}

QSet<TDireitoAcao> TControleAcesso::DireitosAcoes(int id) const
{
  QSqlQuery q(fConexao);
  q.prepare(u"SELECT nomeForm, menu, keyForm FROM acesso_menuex WHERE idOperador = ? AND modulo = ?"_s);
  q.addBindValue(id);
  q.addBindValue(Modulo());
  Executar(fConexao, q, u"Não foi possível ler os direitos"_s);
  QSet<TDireitoAcao> r;
  while (q.next()) {
    const TDireitoAcao d{q.value(0).toString(), q.value(1).toString()};
    if (q.value(2).toString() == ChaveAcao(id, d))
      r.insert(d);
  }
  return r;
}

void TControleAcesso::SalvarDireitos(int id, const QSet<QString> &menus, const QSet<TDireitoAcao> &acoes)
{
  TTransacao t(fConexao);
  // The row is locked first, so a user removed meanwhile is an error and not rights of no one.
  QSqlQuery l(fConexao);
  l.prepare(u"SELECT idOperador FROM acesso_operadores WHERE idOperador = ? FOR UPDATE"_s);
  l.addBindValue(id);
  Executar(fConexao, l, u"Não foi possível gravar os direitos"_s);
  if (!l.next())
    throw EDatabaseError(u"O usuário foi apagado em outra estação."_s);
  for (const QString &tabela : {u"acesso_menu"_s, u"acesso_menuex"_s}) {
    QSqlQuery d(fConexao);
    d.prepare(u"DELETE FROM "_s + tabela + u" WHERE idOperador = ? AND modulo = ?"_s);
    d.addBindValue(id);
    d.addBindValue(Modulo());
    Executar(fConexao, d, u"Não foi possível gravar os direitos"_s);
  }
  for (const QString &menu : menus) {
    if (!ItemMenu(menu))
      throw EParamError(u"Item de menu desconhecido: "_s + menu);
    QSqlQuery q(fConexao);
    q.prepare(u"INSERT INTO acesso_menu (idOperador, modulo, menu, keyForm) VALUES (?, ?, ?, ?)"_s);
    q.addBindValue(id);
    q.addBindValue(Modulo());
    q.addBindValue(menu);
    q.addBindValue(ChaveMenu(id, menu));
    Executar(fConexao, q, u"Não foi possível gravar os direitos"_s);
  }
  for (const TDireitoAcao &a : acoes) {
    QSqlQuery q(fConexao);
    q.prepare(u"INSERT INTO acesso_menuex (idOperador, modulo, menu, nomeForm, keyForm) VALUES (?, ?, ?, ?, ?)"_s);
    q.addBindValue(id);
    q.addBindValue(Modulo());
    q.addBindValue(a.Componente);
    q.addBindValue(a.Form);
    q.addBindValue(ChaveAcao(id, a));
    Executar(fConexao, q, u"Não foi possível gravar os direitos"_s);
  }
  t.commit();
  if (fAtual)
    CarregarDireitos();
}

void TControleAcesso::Registrar(int idUsuario, const QString &mensagem, int nivel)
{
  // The table keeps one row per module and user: the latest event replaces the one before.
  QSqlQuery q(fConexao);
  q.prepare(u"INSERT INTO logs (APPLICATIONID, IDUSER, MSG, DATA, NIVEL) VALUES (?, ?, ?, ?, ?) "
            "ON DUPLICATE KEY UPDATE MSG = VALUES(MSG), DATA = VALUES(DATA), NIVEL = VALUES(NIVEL)"_s);
  q.addBindValue(Modulo());
  q.addBindValue(idUsuario);
  q.addBindValue(mensagem.left(250));
  q.addBindValue(Momento());
  q.addBindValue(nivel);
  Executar(fConexao, q, u"Não foi possível gravar o log de acesso"_s);
}

TResultadoLogin TControleAcesso::Logar(const QString &login, const QString &senha)
{
  if (fTentativas >= kMaxTentativas)
    return TResultadoLogin::Esgotado;
  if (fAtual)
    Logoff();
  QSqlQuery q(fConexao);
  q.prepare(u"SELECT "_s + kColunas + u" FROM acesso_operadores WHERE login = ? AND (tipo IS NULL OR tipo <> 'G')"_s);
  q.addBindValue(login.trimmed());
  Executar(fConexao, q, u"Não foi possível ler o usuário"_s);
  std::optional<TUsuarioAcesso> u;
  QString hash;
  bool chaveOk = false;
  if (q.next()) {
    u = LerUsuario(q);
    chaveOk = q.value(10).toString() == ChaveUsuario(*u);
    hash = q.value(11).toString();
  }
  TResultadoLogin resultado = TResultadoLogin::Aceito;
  QString motivo;
  if (!u || !ConferirSenha(hash, senha)) {
    resultado = TResultadoLogin::Recusado;
    motivo = u"Login recusado: usuário ou senha incorretos ("_s + login.trimmed().left(30) + u")"_s;
  } else if (!chaveOk) {
    resultado = TResultadoLogin::Recusado;
    motivo = u"Login recusado: registro do usuário alterado fora do sistema"_s;
  } else if (u->Inativo) {
    resultado = TResultadoLogin::Inativo;
    motivo = u"Login recusado: usuário inativo"_s;
  } else if (u->Expirado || (u->DataExpiracao.isValid() && u->DataExpiracao < vz::Today())) {
    resultado = TResultadoLogin::Expirado;
    motivo = u"Login recusado: usuário expirado"_s;
  }

  TTransacao t(fConexao);
  if (resultado != TResultadoLogin::Aceito) {
    Registrar(u ? u->Id : 0, motivo, 1);
    t.commit();
    ++fTentativas;
    return fTentativas >= kMaxTentativas ? TResultadoLogin::Esgotado : resultado;
  }
  const QString idLogin = QUuid::createUuid().toString();
  QSqlQuery l(fConexao);
  l.prepare(u"INSERT INTO acesso_logados (idLogin, idOperador, modulo, maquina, data) VALUES (?, ?, ?, ?, ?)"_s);
  l.addBindValue(idLogin);
  l.addBindValue(u->Id);
  l.addBindValue(Modulo());
  l.addBindValue(QSysInfo::machineHostName().left(50));
  l.addBindValue(Momento());
  Executar(fConexao, l, u"Não foi possível registrar o login"_s);
  Registrar(u->Id, u"Login"_s, 0);
  t.commit();
  fAtual = u;
  fIdLogin = idLogin;
  fTentativas = 0;
  CarregarDireitos();
  IdOperadorLogado = QString::number(u->Id);
  NomeOperadorLogado = u->Nome;
  return resultado;
}

void TControleAcesso::Logoff()
{
  if (!fAtual)
    return;
  const int id = fAtual->Id;
  const QString idLogin = fIdLogin;
  // The session ends here whatever the database says: the rights go first.
  fAtual.reset();
  fIdLogin.clear();
  fMenus.clear();
  fAcoes.clear();
  IdOperadorLogado.clear();
  NomeOperadorLogado.clear();
  TTransacao t(fConexao);
  QSqlQuery q(fConexao);
  q.prepare(u"DELETE FROM acesso_logados WHERE idLogin = ? AND idOperador = ?"_s);
  q.addBindValue(idLogin);
  q.addBindValue(id);
  Executar(fConexao, q, u"Não foi possível registrar o logoff"_s);
  Registrar(id, u"Logoff"_s, 0);
  t.commit();
}

void TControleAcesso::CarregarDireitos()
{
  fMenus.clear();
  fAcoes.clear();
  if (!fAtual || fAtual->Master)
    return;
  fMenus = DireitosMenu(fAtual->Id);
  fAcoes = DireitosAcoes(fAtual->Id);
  if (fAtual->IdPerfil != 0) {
    fMenus += DireitosMenu(fAtual->IdPerfil);
    fAcoes += DireitosAcoes(fAtual->IdPerfil);
  }
}

bool TControleAcesso::PodeMenu(const QString &nome) const
{
  return fAtual && (fAtual->Master || fMenus.contains(nome));
}

bool TControleAcesso::PodeAcao(const QString &form, const QString &componente) const
{
  return fAtual && (fAtual->Master || fAcoes.contains({form, componente}));
}

QStringList TControleAcesso::Bloqueados(const QString &form) const
{
  QStringList r;
  for (const TAcaoControlada &a : AcoesControladas())
    if (a.Form == form && !PodeAcao(a.Form, a.Componente))
      r << a.Componente;
  return r;
}

bool TControleAcesso::CriarUsuarioInicial()
{
  QSqlQuery q(fConexao);
  q.prepare(u"SELECT 1 FROM acesso_operadores WHERE tipo IS NULL OR tipo <> 'G' LIMIT 1"_s);
  Executar(fConexao, q, u"Não foi possível ler os usuários"_s);
  if (q.next())
    return false;
  const TIniFile ini(ArquivoInstalacao());
  const QString email = ini.ReadString(u"Suporte"_s, u"Email"_s, QString()).trimmed();
  const QString senha = ini.ReadString(u"Suporte"_s, u"Senha"_s, QString());
  if (email.isEmpty() || senha.size() != kTamanhoSenhaInicial)
    throw EParamError(u"Nenhum usuário cadastrado. Informe o e-mail e a senha de 10 caracteres do usuário inicial "
                      "no arquivo "_s + ArquivoInstalacao() + u" (seção [Suporte], chaves Email e Senha)."_s);
  TUsuarioAcesso u;
  u.Nome = u"Suporte"_s;
  u.Login = u"Suporte"_s;
  u.Email = email;
  u.Master = true;
  TTransacao t(fConexao);
  const int id = SalvarUsuario(u, senha);
  // The installation's user opens the station's cash register on the first day: every cash box of
  // the new database is released to it (the shop releases its own operators' on "Acesso ao caixa").
  QSqlQuery c(fConexao);
  c.prepare(u"INSERT IGNORE INTO operador_caixa (idOperador, idCaixa) SELECT ?, idCaixa FROM caixas WHERE tipo = 'C'"_s);
  c.addBindValue(id);
  Executar(fConexao, c, u"Não foi possível liberar os caixas ao usuário inicial"_s);
  t.commit();
  return true;
}
