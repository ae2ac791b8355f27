/*
 * Backs the main window's commands with plain functions that work on a connection and files and
 * report failure by exceptions. The token and the support number follow one pattern: read the
 * setting, fall back when it is unusable, and commit the replacement before the caller gets the
 * result. For a new company the window calls NomeEmpresaAceito, then ArquivoNovaEmpresa, then
 * CriarArquivoEmpresa, since the last two do not check the name. The functions share no state
 * beyond the settings table and the installation file.
 */
#include "shell/ComandosPrincipal.h"

#include "core/Cifra.h"
#include "foundation/Configuracoes.h"
#include "core/Exceptions.h"
#include "core/IniFile.h"
#include "core/Instalacao.h"
#include "core/Pastas.h"
#include "core/Sistema.h"
#include "core/Texto.h"
#include "platform/db/EventosConexao.h"
#include "platform/db/Transacao.h"
#include "schema/DefVRZM.h"
#include "shell/Atualizador.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrlQuery>

namespace {

// The key row of the release tokens.
constexpr int kLinhaCifraToken = 2;


} // namespace

QString TokenLiberacao(QSqlDatabase &conexao, const QString &chave)
{
  const QString guardado = GetConfig(QStringLiteral("InfoGeral"), chave, QString(), conexao).toString();
  // An empty result stands for no token, whether nothing is kept or the kept text decrypts to
  // nothing; in both cases the row is written anew below.
  QString token = Descriptografar(guardado, ChaveCifra(), kLinhaCifraToken);
  if (!token.isEmpty()) {
    return token;
  }
  token = GerarTextoAleatorio(4, 2);
  TTransacao t(conexao);
  SetConfig(QStringLiteral("InfoGeral"), chave, Criptografar(token, ChaveCifra(), kLinhaCifraToken), conexao, false);
  // Committed before the return, so a token the caller shows is already the one kept; if the write
  // throws, no token is given out.
  t.commit();
  return token;
}

QString NumeroWhatsAppSuporte()
{
  return TIniFile(ArquivoInstalacao()).ReadString(QStringLiteral("Suporte"), QStringLiteral("WhatsApp"), QString()).trimmed();
}

QString ServidorWhatsApp()
{
  const QString s = TIniFile(ArquivoInstalacao())
                        .ReadString(QStringLiteral("Suporte"), QStringLiteral("EnderecoWhatsApp"), QString())
                        .trimmed();
  return s.isEmpty() ? QStringLiteral("https://api.whatsapp.com/") : s;
}

QUrl EnderecoWhatsApp(QSqlDatabase &conexao)
{
  QString numero = GetConfig(QStringLiteral("InfoGeral"), QStringLiteral("WhatsApp"), QStringLiteral("0"), conexao)
                       .toString()
                       .trimmed();
  if (numero.isEmpty() || numero == u"0") {
    numero = NumeroWhatsAppSuporte();
    if (numero.isEmpty())
      throw EParamError(QStringLiteral("O número de WhatsApp do suporte não está configurado no arquivo ") +
                        ArquivoInstalacao() + QStringLiteral(" (seção [Suporte], chave WhatsApp)."));
    TTransacao t(conexao);
    SetConfig(QStringLiteral("InfoGeral"), QStringLiteral("WhatsApp"), numero, conexao, false);
    t.commit();
  }
  QSqlQuery q(conexao);
  if (!q.exec(QStringLiteral("SELECT razaoSocial, cnpj FROM empresa")))
    throw EDatabaseError(q.lastError().text());
  // Without a row in empresa both stay empty and the greeting is still built, with nothing between
  // its asterisks.
  QString razao, cnpj;
  if (q.next()) {
    razao = q.value(0).toString();
    cnpj = q.value(1).toString();
  }
  q.finish();

  QUrl url(ServidorWhatsApp());
  // The separator is added only when it is lacking: the path "/" gives "/send", and "/x" gives
  // "/x/send".
  QString caminho = url.path();
  if (!caminho.endsWith(u'/'))
    caminho += u'/';
  url.setPath(caminho + QStringLiteral("send"));
  // Each value is percent-encoded before QUrlQuery takes it (it reads its input as encoded text):
  // "&", "#", "+", "%" or "?" in a company name stay part of the text.
  const auto valor = [](const QString &v) { return QString::fromLatin1(QUrl::toPercentEncoding(v)); };
  QUrlQuery consulta;
  consulta.addQueryItem(QStringLiteral("phone"), valor(QStringLiteral("55") + numero));
  consulta.addQueryItem(QStringLiteral("text"), valor(QStringLiteral("Olá, sou da empresa: *") + razao +
                                                      QStringLiteral("* de CNPJ: *") + cnpj +
                                                      QStringLiteral("*. Gostaria de tirar uma dúvida.")));
  url.setQuery(consulta);
  return url;
}

bool NomeEmpresaAceito(const QString &nome)
{
  // Trimmed as in ArquivoNovaEmpresa, so the text checked is the text that enters the file name.
  // Dots alone are fine: "Loja.2" passes and "Loja..2" does not.
  const QString n = nome.trimmed();
  if (n.isEmpty() || n.contains(u'/') || n.contains(u'\\') || n.contains(QStringLiteral("..")))
    return false;
  // The format category covers invisible characters such as zero-width and direction marks, which
  // would make two file names look alike.
  for (const QChar c : n)
    if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
      return false;
  return true;
}

QString ArquivoNovaEmpresa(const QString &nome)
{
  return QDir(PastaPrograma()).filePath(CodigoProduto() + u' ' + nome.trimmed() + QStringLiteral(".cfg"));
}

void CriarArquivoEmpresa(const QString &origem, const QString &destino)
{
  QFile base(origem);
  if (!base.open(QIODevice::ReadOnly))
    throw EFileError(origem + QStringLiteral(": ") + base.errorString());
  const QByteArray dados = base.readAll();
  // readAll returns what it got even when reading fails, so the error state alone tells a cut read
  // from a short file.
  if (base.error() != QFileDevice::NoError)
    throw EFileError(origem + QStringLiteral(": ") + base.errorString());
  QSaveFile copia(destino);
  // The first step that fails skips the rest; without a commit QSaveFile drops its temporary file
  // and an existing destino stays as it was.
  if (!copia.open(QIODevice::WriteOnly) || copia.write(dados) != dados.size() || !copia.commit())
    throw EFileError(destino + QStringLiteral(": ") + copia.errorString());
}

bool ModuloProducaoAtivo(const QSqlDatabase &conexao)
{
  // A missing row counts as "N", so the module starts switched off. The comparison is exact: a
  // stored blank or "n" counts as on.
  const bool ativo =
      GetConfig(QStringLiteral("Estoque"), QStringLiteral("MODULO_PRODUCAO"), QStringLiteral("N"), conexao).toString() !=
      u"N";
  return ativo;
}

QString TextoModuloProducaoDesligado()
{
  return QStringLiteral("Por favor ative o módulo de produção em Manutenção > Configurações > na aba Geral.\r"
                        "Marque \"Calcular estoque da produção própria\" e\r"
                        "Marque \"Ativar módulo de produção\"");
}

void VerificarAtualizacaoPrograma(QSqlDatabase &conexao, TTipoAtualizador tipo)
{
  TAtualizador atualizador;
  // Connection and version go in before Execute, which needs the connection for the lock and the
  // version to decide whether to take it.
  atualizador.SetConector(conexao);
  atualizador.SetVersaoBD(TDefVRZM::VersaoBDPrograma());
  atualizador.Execute(tipo);
}
