/*
 * Steps that prepare a delivery to the accountant: making sure an e-mail address is on record,
 * gathering the XML folders of a period and packing files. The two XML collectors are plugged in
 * through RegistrarColetaXmls and kept in one shared holder; until then XmlsDoPeriodo returns an
 * empty list. Collecting and packing show their failures under the caller's title instead of
 * throwing.
 */
#include "books/EntregaContador.h"

#include "core/Compactacao.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "data/EmpresaAtual.h"
#include "platform/db/ComandosPreparados.h"
#include "platform/db/Transacao.h"

using namespace Qt::StringLiterals;

namespace {

struct TColetores
{
  TColetaXmls Nfe;
  TColetaXmls Cfe;
};

// A function-level static is created on first use, so registration works even during program
// start-up.
TColetores &Coletores()
{
  static TColetores c;
  return c;
}

void ColetarXmls(const TColetaXmls &coleta, const QDate &inicio, const QDate &fim, const QSqlDatabase &conexao,
                 const QString &titulo, QStringList &pastas)
{
  if (!coleta)
    return;
  // An error is shown and swallowed, so one failing collector does not stop the other.
  try {
    pastas << coleta(inicio, fim, conexao);
  } catch (const std::exception &ex) {
    Mensagem(ExceptionMessage(ex), titulo, MB_ICONERROR);
  }
}

} // namespace

// Replaces both collectors; an empty one is simply skipped later.
void RegistrarColetaXmls(TColetaXmls nfe, TColetaXmls cfe)
{
  Coletores().Nfe = std::move(nfe);
  Coletores().Cfe = std::move(cfe);
}

bool ConferirEmailContador(const QSqlDatabase &conexao, const QString &titulo)
{
  if (!Empresa().Contador.EMail.trimmed().isEmpty())
    return true;
  Mensagem(u"O email do contador está em branco.\rPor favor informe o email do contador para gerar o arquivo"_s, titulo,
           MB_ICONINFORMATION);
  QString email;
  // Cancelling the input counts as an invalid address.
  if (!Dialogos().InputTexto(u"E-mail"_s, u"Informe o email do contador."_s, email) || !email.contains(u'@') ||
      !email.contains(u".com"_s)) {
    Mensagem(u"E-mail inválido"_s, titulo, MB_ICONINFORMATION);
    return false;
  }
  {
    TTransacao t(conexao);
    ExecutarPreparado(conexao, u"UPDATE empresa SET contadorEMail = ?"_s, {email});
    t.commit();
  }
  // Updated only after the commit: if the statement throws, the address in memory stays blank and
  // the next call asks again.
  Empresa().Contador.EMail = email;
  return true;
}

bool CompactarParaContador(const QStringList &itens, const QString &arquivo, const QString &titulo)
{
  bool ok = false;
  // An exception and a false result end alike: one message, and false for the caller.
  try {
    ok = CompactarArquivos(itens, arquivo, 2);
  } catch (const std::exception &) {
    ok = false;
  }
  if (!ok)
    MensagemTempo(u"Falha ao enviar o arquivo.\rOuve um erro ao tentar compactar o(s) arquivo(s).\r"
                  "Por favor entre em contato com o suporte técnico"_s,
                  titulo, 2, std::nullopt, 0, false);
  return ok;
}

QStringList XmlsDoPeriodo(const QDate &inicio, const QDate &fim, const QSqlDatabase &conexao, const QString &titulo)
{
  QStringList pastas;
  ColetarXmls(Coletores().Nfe, inicio, fim, conexao, titulo, pastas);
  ColetarXmls(Coletores().Cfe, inicio, fim, conexao, titulo, pastas);
  return pastas;
}
