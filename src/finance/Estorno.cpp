/*
 * Undoes settlements and cancels accounts. Estornar reopens or cancels one paid account, counters
 * its cash-book entries, gives back customer credit and deletes the accounts linked to it;
 * CancelarConta only changes the status of one account. CancelarContasOrigem goes through the
 * accounts of one origin and sends each to one of the two. Several statements depend on each other
 * here and the commit is left to the caller, so they belong in one transaction on the connection
 * passed in.
 */
#include "finance/Estorno.h"

#include "data/blo/Contas.h"
#include "finance/Financeiro.h"
#include "finance/SqlFinanceiro.h"
#include "core/Clock.h"
#include "foundation/Configuracoes.h"
#include "foundation/DM1.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "foundation/OperadorLogado.h"

#include <QSqlRecord>
#include <algorithm>
#include <vector>

using namespace financeiro;

TEstorno::TEstorno() : fConexao(ConexaoFinanceiro()) {}

// Takes the caller's connection so that the reversal shares its transaction, as
// CancelarContasOrigem needs.
TEstorno::TEstorno(const QSqlDatabase &conexao) : fConexao(conexao) {}

// Cancelar decides whether the account ends cancelled or open again. A refusal shows a message and
// returns false before anything is changed; a database failure leaves through Relancar.
bool TEstorno::Estornar(bool Cancelar)
{
  try {
    // Read and locked: what is reversed below is what was paid, whatever another station does.
    QSqlQuery q = Executar(fConexao, QStringLiteral("SELECT * FROM contas WHERE idConta = ? FOR UPDATE"), {fIdConta});
    if (!q.next()) {
      Mensagem(QStringLiteral("Conta não encontrada"), QStringLiteral("Financeiro"), MB_ICONINFORMATION);
      return false;
    }
    const QSqlRecord conta = q.record();
    const QString tpOrigem = conta.value(QStringLiteral("tpOrigem")).toString();
    const qint64 idOrigem = conta.value(QStringLiteral("idOrigem")).toLongLong();

    QVariantList valoresPagas;
    // The call fills valoresPagas along with the condition, so both must go to the same query.
    const QString condicaoPagas =
        TContaBlo::CondicaoVinculadas(QStringLiteral("P"), fIdConta, tpOrigem, idOrigem, valoresPagas);
    QSqlQuery pagas = Executar(fConexao,
                               QStringLiteral("SELECT idConta FROM contas WHERE ") + condicaoPagas +
                                   QStringLiteral(" ORDER BY idConta"),
                               valoresPagas);
    // Collects the ids of linked accounts already paid, one per line. A single one blocks the
    // reversal, because linked accounts are deleted at the end.
    QString recusa;
    while (pagas.next())
      recusa += u'\r' + pagas.value(0).toString();
    if (!recusa.isEmpty()) {
      Mensagem(QStringLiteral("A conta N°:") + QString::number(fIdConta) +
                   QStringLiteral(" não pode ser estornada por que as contas a baixo estão vinculadas a ela e já foram "
                                  "baixadas.") +
                   recusa,
               QStringLiteral("Estorno"), MB_ICONWARNING);
      return false;
    }
    if (conta.value(QStringLiteral("status")).toString() != u"P") {
      Mensagem(QStringLiteral("Esta conta NÃO esta baixada por tanto não pode ser estornada."),
               QStringLiteral("Financeiro"), MB_ICONINFORMATION);
      return false;
    }

    // `valBaixa` is signed, the cash-book and credit amounts are not: a settlement stored below 0
    // (a discount above what was due, before it was refused) reached them as 0, and 0 is countered.
    const Currency valBaixa = std::max(Currency(), LerValor(conta.value(QStringLiteral("valBaixa"))));
    // Taken before the update: the cash book gets the full text, while the account may lose its
    // credit marker.
    const QString historico = conta.value(QStringLiteral("historico")).toString();
    const QString pgCred = QString::fromUtf16(MarcadorPgCred);
    // A payment from customer credit: the credit goes back, and the reopened account no longer
    // says it was paid from credit (a later settlement and reversal would give the credit twice).
    const bool credito = historico.startsWith(pgCred, Qt::CaseInsensitive);
    // A date set by the caller goes only to dtExtorno; the cash-book row and the last change carry
    // the current time.
    const QDateTime dtEstorno = fDtEstorno.isValid() ? fDtEstorno : vz::Now();
    const QDateTime agora = vz::Now();

    // Clears fine, interest and settlement so the account can be settled anew. The column
    // caixaExtorno receives the operator's id, not a cash box, and the motive is cut to 50
    // characters.
    QSqlQuery u = Executar(
        fConexao,
        QStringLiteral("UPDATE contas SET caixaExtorno = ?, motivoExtorno = ?, dtExtorno = ?, status = ?, valMulta = 0, "
                       "valJuros = 0, dtBaixa = NULL, valBaixa = 0, historico = ?, dtUltimaAlteracao = ? "
                       "WHERE idConta = ? AND status = 'P'"),
        {fIdOperador, Caracteres(fMotivo, 50), dtEstorno,
         LetraStatusConta(Cancelar ? TStatusConta::scCancelado : TStatusConta::scAberto),
         credito ? historico.mid(pgCred.size()) : historico, agora, fIdConta});
    // No row was still paid, so there is nothing to counter; going on would write a cash-book
    // entry without a reversal behind it.
    if (u.numRowsAffected() < 1)
      return true;

    const QString tipo = conta.value(QStringLiteral("tipo")).toString();
    TLinhaLivroCaixa lc;
    lc.DtLancamento = agora;
    // The counter-entry has the opposite letter and a positive amount: a "D" account gives "C",
    // any other type gives "D".
    lc.Tipo = tipo == u"D" ? QStringLiteral("C") : QStringLiteral("D");
    lc.Valor = valBaixa;
    lc.CodTipoPg = conta.value(QStringLiteral("codTipoPg")).toString();
    lc.DocGerador = QString::number(fIdConta);
    lc.Historico = QStringLiteral("ESTORNO: ") + fMotivo + QStringLiteral("; ") + historico;
    lc.CodContasCaixa = fCodContasCaixa;
    // Caixa is the logged-on operator and IdCaixa the cash box. The operator stamped on the
    // account is fIdOperador, which the caller sets separately.
    lc.Caixa = IdOperadorLogado.toInt();
    lc.IdCaixa = fIdCaixa;
    InserirLivroCaixa(fConexao, lc);
    // For a "C" account paid with 100.00 of credit, the row above is a "D" and this one a "C" of
    // 100.00: the cash book nets to zero and the customer has the 100.00 of credit again. The
    // other fields of lc are reused unchanged.
    if (credito) {
      // The settlement's second row took the money back out as a debit: it is countered as well.
      lc.Tipo = QStringLiteral("C");
      lc.Historico = QStringLiteral("ESTORNO: ") + fMotivo + QStringLiteral("; ") +
                     HistoricoPagamentoCredito(fIdConta, valBaixa);
      InserirLivroCaixa(fConexao, lc);
      InserirDiferenca(fConexao, conta.value(QStringLiteral("idPessoa")).toInt(), QStringLiteral("C"), valBaixa);
    }

    QVariantList valoresVinculadas;
    // Linked accounts go last, once the check above has found none of them paid and the reversal
    // itself is recorded.
    const QString vinculadas = TContaBlo::CondicaoVinculadas(QString(), fIdConta, tpOrigem, idOrigem, valoresVinculadas);
    Executar(fConexao, QStringLiteral("DELETE FROM contas WHERE ") + vinculadas, valoresVinculadas);
    return true;
  } catch (const std::exception &e) {
    // Relancar has to throw: no value is returned after it.
    Relancar(QStringLiteral("TContas.Estornar"), e);
  }
}

void CancelarConta(const QString &motivo, qint64 idConta) { CancelarConta(motivo, idConta, ConexaoFinanceiro()); }

// Changes the status whatever it was and writes nothing to the cash book, so a paid account must
// go through Estornar instead. An unknown id raises an exception.
void CancelarConta(const QString &motivo, qint64 idConta, const QSqlDatabase &conexao)
{
  try {
    // Here a missing operator gives only a message and a normal return, which a caller cannot tell
    // from success; CancelarContasOrigem therefore checks for it beforehand.
    if (IdOperadorLogado.isEmpty()) {
      Mensagem(QStringLiteral("Não Existe nenhum Operador Cadastrado!"), QStringLiteral("Cancelar Conta"),
               MB_ICONERROR);
      return;
    }
    // The typed motive is a bound value, cut to the column's 50 characters; an empty motive is
    // stored as empty text, not null.
    QString texto = Caracteres(motivo, 50);
    if (texto.isNull())
      texto = QStringLiteral("");
    QSqlQuery q = Executar(conexao,
                           QStringLiteral("UPDATE contas SET status = 'C', dtUltimaAlteracao = ?, "
                                          "dtCancelamento = ?, motivoCancelamento = ? WHERE idConta = ?"),
                           {vz::Now(), vz::Now(), texto, idConta});
    if (q.numRowsAffected() < 1)
      throw Exception(QStringLiteral("Conta não encontrada"));
  } catch (const std::exception &e) {
    Relancar(QStringLiteral("Erro ao Cancelar Conta"), e);
  }
}

bool CancelarContasOrigem(financeiro::TTipoOrigem origem, bool somenteListarBaixadas, qint64 idOrigem)
{
  return CancelarContasOrigem(origem, somenteListarBaixadas, idOrigem, ConexaoFinanceiro());
}

// Unpaid accounts are cancelled; paid ones are either reversed and cancelled, or just listed when
// somenteListarBaixadas is set. On false, accounts handled earlier in the loop are already
// changed, so the caller must roll back if it wants all or nothing.
bool CancelarContasOrigem(financeiro::TTipoOrigem origem, bool somenteListarBaixadas, qint64 idOrigem, const QSqlDatabase &conexao)
{
  try {
    // This setting and the station's box are required before any account is touched, even when
    // none turns out to be paid.
    const QString contaEstorno =
        GetConfig(QStringLiteral("InfoGeral"), QStringLiteral("codContaCaixaEstorno"), QString(), conexao).toString();
    // The station's default cash box (IdCaixaPadrao of the configuration file).
    if (IdCaixaEstacao == 0)
      throw Exception(
          QStringLiteral("Selecione um caixa em: Manutenção >> Configurações livres >> Vendas >> Caixa padrão."));
    if (contaEstorno.isEmpty())
      throw Exception(QStringLiteral("Defina uma conta de caixa padrão para o estorno."));

    // One object serves all reversals; only the account and its box change inside the loop.
    TEstorno estorno(conexao);
    estorno.SetIdOperador(IdOperadorLogado.toInt());
    estorno.SetDtEstorno(vz::Now());
    estorno.SetCodContasCaixa(contaEstorno);
    estorno.SetMotivo(QStringLiteral("Estorno da Conta."));

    struct TLinha
    {
      qint64 id;
      QString status;
      int idCaixa;
      QString razaoSocial;
    };
    // The rows are copied and the query closed before the loop, because the loop updates and
    // deletes in the same table over the same connection.
    std::vector<TLinha> contas;
    {
      QSqlQuery q = Executar(conexao,
                             QStringLiteral("SELECT c.idConta, c.status, c.idCaixa, p.razaoSocial FROM contas c "
                                            "LEFT JOIN pessoas p ON p.idPessoa = c.idPessoa "
                                            "WHERE c.tpOrigem = ? AND c.idOrigem = ? ORDER BY c.idConta"),
                             {LetrasOrigem(origem), idOrigem});
      while (q.next())
        contas.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toInt(), q.value(3).toString()});
    }
    // Without an operator no account could be cancelled: the origin's cancellation fails as a
    // whole rather than leaving its accounts open behind a cancelled document.
    if (!contas.empty() && IdOperadorLogado.isEmpty())
      throw Exception(QStringLiteral("Não Existe nenhum Operador Cadastrado!"));
    QStringList mensagem{QStringLiteral("Não foi Possível Cancelar essas Contas pois já foram Baixadas")};
    for (const TLinha &c : contas) {
      if (c.status != u"P") {
        CancelarConta(QString(), c.id, conexao);
      } else if (somenteListarBaixadas) {
        mensagem << QStringLiteral("Cód. Conta: ") + QString::number(c.id) + QStringLiteral(" - Cliente: ") +
                        c.razaoSocial;
      } else {
        // The counter-entry goes to the box stored on the account, not to the station's default
        // box.
        estorno.SetIdCaixa(c.idCaixa);
        estorno.SetIdConta(c.id);
        // Estornar has already told the user why it refused, so the loop just stops.
        if (!estorno.Estornar(true))
          return false;
      }
    }
    // The heading is always the first entry, so more than one means that at least one paid account
    // was listed: two of them make a size of 3.
    if (mensagem.size() > 1) {
      Mensagem(mensagem.join(u'\r'), QString(), MB_OK);
      return false;
    }
    return true;
  } catch (const std::exception &e) {
    Relancar(QStringLiteral("Erro ao Cancelar Conta"), e);
  }
}
