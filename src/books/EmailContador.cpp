/*
 * Fills a TEmail with the installation's mail account and the accountant's address, writes a text
 * that depends on whether file paths were given, and sends it. TEmail does the sending and shows
 * or throws its failures; only success is announced here.
 */
#include "books/EmailContador.h"

#include "books/Email.h"
#include "books/Envio.h"
#include "core/Dialogos.h"
#include "data/EmpresaAtual.h"
#include "foundation/PadroesInstalacao.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

void EnviarEmailContador(const QDate &inicio, const QString &razaoSocial, const QString &arquivo, const QString &arquivoXml,
                         int porta)
{
  const TPadroesInstalacaoConfig conta = PadroesInstalacaoConfig();
  // Year and month of the start date: 1 March 2024 gives "2024_03".
  const QString competencia = inicio.toString(u"yyyy_MM"_s);
  const QString &razao = razaoSocial;
  TEmail m;
  m.SetCompactar(false);
  m.SetNomeRemetente(u"Halvetra"_s);
  m.SetEmailRemetente(conta.EmailRemetente);
  m.SetUsuario(conta.UsuarioEmail);
  m.SetSenha(conta.SenhaEmail);
  m.SetHostName(conta.ServidorSMTP);
  m.SetPorta(porta);
  m.EmailDestinataio() << Empresa().Contador.EMail;
  m.SetTitulo(u"Arquivo de Movimentação SPED/Fortes: "_s + razao + u" Competência: "_s + competencia);
  if (!arquivo.isEmpty() || !arquivoXml.isEmpty())
    m.Mensagem() << u"Arquivo de Movimentação SPED/Fortes da Empresa "_s + razao + u" da Competência "_s + competencia +
                        u'.';
  else
    m.Mensagem() << u"O Arquivo de Movimentação SPED/Fortes da Empresa "_s + razao + u" da Competência "_s +
                        competencia + u" se encontra no site "_s + EnderecoSiteEnvio() +
                        u", Menu Área Restrita -> SPED."_s;
  // Empty paths and files not on disk are skipped, so the attachments may be two, one or none.
  for (const QString &a : {arquivo, arquivoXml})
    if (!a.isEmpty() && QFileInfo::exists(a))
      m.Anexos() << a;
  m.Enviar();
  // Not reached when the connection fails, since Enviar throws then.
  if (m.EnvioConcluido())
    Mensagem(u"Email enviado com sucesso."_s, u"Email"_s, MB_ICONINFORMATION);
}
