#pragma once
// The e-mail of the fiscal books and exports to the accountant: one message per object, sent over
// SMTP with the security the server's name calls for.
//
// Servers of kinds 0 and 3 are reached through STARTTLS: the password never travels in clear. An
// installation whose mail server has no TLS at all may allow plain text in the installation file,
// section [Email], key PermitirSemTls=1.
#include <QString>
#include <QStringList>

class TEmail
{
public:
  TEmail();

  QString NomeRemetente() const { return fNomeRemetente; }
  void SetNomeRemetente(const QString &v) { fNomeRemetente = v; }
  // Also the reply-to address.
  QString EmailRemetente() const { return fEmailRemetente; }
  void SetEmailRemetente(const QString &v) { fEmailRemetente = v; }
  // Recipient addresses, one per entry.
  QStringList &EmailDestinataio() { return fEmailDestinataio; }
  const QStringList &EmailDestinataio() const { return fEmailDestinataio; }
  QString Titulo() const { return fTitulo; }
  void SetTitulo(const QString &v) { fTitulo = v; }
  // Body lines.
  QStringList &Mensagem() { return fMensagem; }
  const QStringList &Mensagem() const { return fMensagem; }
  QString Usuario() const { return fUsuario; }
  void SetUsuario(const QString &v) { fUsuario = v; }
  QString Senha() const { return fSenha; }
  void SetSenha(const QString &v) { fSenha = v; }
  QString HostName() const { return fHostName; }
  void SetHostName(const QString &v) { fHostName = v; }
  int Porta() const { return fPorta; }
  void SetPorta(int v) { fPorta = v; }
  // Paths of the files to attach.
  QStringList &Anexos() { return fAnexos; }
  const QStringList &Anexos() const { return fAnexos; }
  // All attachments go into one archive "Anexos.rar" (ZIP content) in the folder of the first one.
  bool Compactar() const { return fCompactar; }
  void SetCompactar(bool v) { fCompactar = v; }
  bool EnvioConcluido() const { return fEnvioConcluido; }

  // Sends the message. A failure to connect or log in raises Exception "Erro na conexão ou
  // autenticação." CR + the reason; a refused message shows the failure box and leaves
  // EnvioConcluido false.
  void Enviar();

  // 1 Hotmail/Live, 3 Yahoo, 2 Gmail, 0 any other server (by name; a later match wins).
  static int TipoServidor(const QString &hostName);
  // The files that Enviar attaches (the archive, or the files themselves).
  QStringList PrepararAnexos() const;

private:
  QString fNomeRemetente;
  QString fEmailRemetente;
  QStringList fEmailDestinataio;
  QString fTitulo;
  QStringList fMensagem;
  QString fUsuario;
  QString fSenha;
  QString fHostName;
  int fPorta = 0;
  QStringList fAnexos;
  bool fCompactar = true;
  bool fEnvioConcluido = false;
};
