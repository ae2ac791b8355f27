/*
 * Turns MySQL-style error text into operator messages by matching its wording with regular
 * expressions. Two registries, filled through the Registrar functions and keyed in lower case,
 * refine the result: one by unique key, one by referenced table. MensagemFalha translates first,
 * then logs the raw text only when a translation exists, and shows one message either way.
 */
#include "foundation/ErrosServidor.h"

#include "core/Dialogos.h"
#include "core/LogErro.h"

#include <QHash>
#include <QRegularExpression>

namespace {

// Built on first use, so a registration made during static initialization still finds a
// constructed table.
QHash<QString, TExplicacaoReferencia> &Explicacoes()
{
  static QHash<QString, TExplicacaoReferencia> e;
  return e;
}

QHash<QString, QString> &TextosRepetido()
{
  static QHash<QString, QString> t;
  return t;
}

QString Captura(const QString &erro, const QRegularExpression &re, int grupo)
{
  const QRegularExpressionMatch m = re.match(erro);
  return m.hasMatch() ? m.captured(grupo) : QString();
}

} // namespace

void RegistrarExplicacaoReferencia(const QString &tabela, TExplicacaoReferencia explicacao)
{
  Explicacoes().insert(tabela.toLower(), std::move(explicacao));
}

void RegistrarTextoRepetido(const QString &chave, const QString &texto) { TextosRepetido().insert(chave.toLower(), texto); }

QString TraduzirErroServidor(const QString &erro, const QSqlDatabase &conexao)
{
  if (erro.contains(QLatin1String("Duplicate entry"), Qt::CaseInsensitive)) {
    // The server names the key as 'name' or 'table.name'.
    static const QRegularExpression chave(QStringLiteral("Duplicate entry .* for key '(?:[^'.]*\\.)?([^'.]+)'"),
                                          QRegularExpression::CaseInsensitiveOption);
    // For "Duplicate entry '7' for key 'marcas.nome'" the capture is "nome"; an unregistered or
    // unmatched key yields an empty text and so the general message.
    const QString texto = TextosRepetido().value(Captura(erro, chave, 1).toLower());
    return texto.isEmpty() ? QStringLiteral("Já existe um registro com esse código.") : texto;
  }
  static const QRegularExpression filho(
      QStringLiteral("Cannot add or update a child row.*FOREIGN KEY \\(`([^`]+)`\\) REFERENCES `([^`]+)`"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression pai(QStringLiteral("Cannot delete or update a parent row.*?\\(`[^`]+`\\.`([^`]+)`"),
                                      QRegularExpression::CaseInsensitiveOption |
                                          QRegularExpression::DotMatchesEverythingOption);
  // With "FOREIGN KEY (`idMarca`) REFERENCES `marcas`", group 2 gives "marcas" and group 1 gives
  // "idMarca".
  const QString tabela = Captura(erro, filho, 2);
  if (!tabela.isEmpty()) {
    const TExplicacaoReferencia explicacao = Explicacoes().value(tabela.toLower());
    // The explanation gets the connection, so it runs only on an open one; an empty answer falls
    // through to the general text.
    if (explicacao && conexao.isValid() && conexao.isOpen()) {
      const QString texto = explicacao(conexao);
      if (!texto.isEmpty())
        return texto;
    }
    return QStringLiteral("O código informado em \"%1\" não está cadastrado em \"%2\". Cadastre-o ou escolha "
                          "outro e repita a operação; nada foi gravado.")
        .arg(Captura(erro, filho, 1), tabela);
  }
  // The lazy match stops at the first parenthesis, so "(`loja`.`vendas`, CONSTRAINT" gives
  // "vendas", the table that still holds the reference.
  const QString usadoEm = Captura(erro, pai, 1);
  if (!usadoEm.isEmpty())
    return QStringLiteral("Este registro está em uso em \"%1\" e não pode ser excluído nem ter o código alterado.")
        .arg(usadoEm);
  return {};
}

void MensagemFalha(const QString &erro, const QString &titulo, const QSqlDatabase &conexao)
{
  const QString texto = TraduzirErroServidor(erro, conexao);
  if (texto.isEmpty()) {
    Mensagem(erro, titulo, MB_ICONERROR);
    return;
  }
  try {
    GravarLogErro(titulo + QStringLiteral(": ") + erro);
  } catch (...) {
    // The operator still reads what to do when the log cannot be written.
  }
  Mensagem(texto, titulo, MB_ICONERROR);
}
