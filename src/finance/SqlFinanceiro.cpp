#include "finance/SqlFinanceiro.h"

#include "data/blo/Diferenca.h"
#include "core/Calculo.h"
#include "core/Clock.h"
#include "core/Datas.h"
#include "core/Numeros.h"
#include "core/Exceptions.h"
#include "foundation/ReservaChaves.h"
#include "platform/db/Conexao.h"
#include "platform/db/ComandosPreparados.h"
#include "platform/db/EventosConexao.h"

#include <QSqlError>
#include <QStringList>

namespace financeiro {

QSqlQuery Executar(const QSqlDatabase &conexao, const QString &sql, const QVariantList &valores)
{
  return ExecutarPreparado(conexao, sql, valores);
}

qint64 InserirComId(const QSqlDatabase &conexao, const QString &tabela, const QString &campoChave,
                    const TColunas &colunas)
{
  QStringList nomes{u'`' + campoChave + u'`'};
  QStringList marcas{QStringLiteral("?")};
  for (const auto &c : colunas) {
    nomes << u'`' + c.first + u'`';
    marcas << QStringLiteral("?");
  }
  const QString sql = u"INSERT INTO `" + tabela + u"` (" + nomes.join(QStringLiteral(", ")) + u") VALUES (" +
                      marcas.join(QStringLiteral(", ")) + u')';
  // getId through the checked statement: a session found gone here is a lost connection too.
  QVariantList valores{QVariant()};
  for (const auto &c : colunas)
    valores << c.second;
  return InserirComChave(conexao, tabela, ProximaChave(conexao, tabela), [&](qint64 id) {
    valores[0] = id;
    Executar(conexao, sql, valores);
  });
}

void Relancar(const QString &tag, const std::exception &e)
{
  const QString texto = tag + u'\r' + ExceptionMessage(e);
  if (dynamic_cast<const EGravacaoIncerta *>(&e))
    throw EGravacaoIncerta(texto);
  if (dynamic_cast<const EConexaoPerdida *>(&e))
    throw EConexaoPerdida(texto);
  throw Exception(texto);
}

bool Definida(const QDate &d) { return d.isValid() && d > DataZero(); }

bool Definida(const QDateTime &d) { return d.isValid() && d.date() > DataZero(); }

QString Caracteres(const QString &texto, int n)
{
  if (n <= 0)
    return QString();
  qsizetype i = 0;
  for (int contados = 0; i < texto.size() && contados < n; ++contados)
    i += (texto.at(i).isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate()) ? 2 : 1;
  return texto.left(i);
}

QDate AvancarIntervalo(const QDate &data, int dias)
{
  // QDate::addMonths keeps the day or moves it to the last day of a shorter month.
  return data.addMonths(dias / 30).addDays(dias % 30);
}

} // namespace financeiro

namespace financeiro {

qint64 InserirLivroCaixa(const QSqlDatabase &conexao, const TLinhaLivroCaixa &linha)
{
  // The column is unsigned and `tipo` gives the direction: the server would store 0.
  if (linha.Valor < Currency())
    throw Exception(QStringLiteral("O valor de um lançamento do livro caixa não pode ser negativo."));
  TColunas c{{QStringLiteral("dtLancamento"), linha.DtLancamento},
             {QStringLiteral("dtCadastro"), vz::Now()},
             {QStringLiteral("tipo"), linha.Tipo},
             {QStringLiteral("valor"), ValorBind(linha.Valor)},
             {QStringLiteral("codTipoPg"), linha.CodTipoPg},
             {QStringLiteral("docGerador"), linha.DocGerador},
             {QStringLiteral("historico"), Caracteres(linha.Historico, 100)},
             {QStringLiteral("caixa"), linha.Caixa},
             {QStringLiteral("idCaixa"), linha.IdCaixa}};
  if (!linha.CodContasCaixa.isEmpty())
    c.append({QStringLiteral("codContasCaixa"), linha.CodContasCaixa});
  return InserirComId(conexao, QStringLiteral("livro_caixa"), QStringLiteral("idLivroCaixa"), c);
}

void InserirDiferenca(const QSqlDatabase &conexao, int idPessoa, const QString &tipo, Currency valor)
{
  if (valor < Currency())
    throw Exception(QStringLiteral("O valor de um lançamento de crédito do cliente não pode ser negativo."));
  TDiferencaBlo blo(conexao);
  TDiferencaDto dto;
  dto.IdPessoa.SetValue(idPessoa);
  dto.DtBase.SetValue(vz::Today());
  dto.Tipo.SetValue(tipo);
  dto.VValor.SetValue(valor);
  blo.SetDto(&dto);
  const TReturnBoolean r = blo.Insert();
  if (r.HasError)
    throw Exception(r.Mensage);
}

QString HistoricoPagamentoCredito(qint64 idConta, Currency valor)
{
  return QStringLiteral("Pagamento C/Saldo Conta: ") + QString::number(idConta) + QStringLiteral(" valor: R$") +
         FormatarValor(valor, ffFixed, 2);
}

void LancarPagamentoLivroCaixa(const QSqlDatabase &conexao, TLinhaLivroCaixa linha, qint64 idConta, bool credito,
                               int idPessoa)
{
  InserirLivroCaixa(conexao, linha);
  if (!credito)
    return;
  // The credit pays the account: the money that came in goes out of the customer's balance.
  linha.Tipo = QStringLiteral("D");
  linha.Historico = HistoricoPagamentoCredito(idConta, linha.Valor);
  InserirLivroCaixa(conexao, linha);
  InserirDiferenca(conexao, idPessoa, QStringLiteral("D"), linha.Valor);
}

} // namespace financeiro
