/*
 * Opens, closes and checks the shifts of a cash box, where a shift is a row of entrada_operadores
 * and is open while dtHrSaida is NULL. The checks on a box go through the box's latest shift, read
 * by one helper. Opening and closing run in a transaction and lock a row before they write, so
 * stations working on the same box cannot both succeed. Closing also warns of pending notes, runs
 * the count and demands a withdrawal of the remaining balance, reaching the user through an
 * installable set of screens. The controller is a single shared instance bound to the connection
 * of its first caller.
 */
#include "payments/ControleCaixa.h"

#include "core/Clock.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "foundation/DM1.h"
#include "movements/MovimentacaoNFeTotais.h"
#include "platform/db/EventosConexao.h"
#include "platform/db/Transacao.h"
#include "payments/cash/BatimentoCaixa.h"
#include "payments/cash/ComprovantesCaixa.h"
#include "payments/cash/RelatorioCaixa.h"
#include "payments/cash/SqlCaixa.h"

#include <QFont>
#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

std::unique_ptr<TControleCaixa> TControleCaixa::fInstance;

namespace {

const QString AvisoCaixa = u"Aviso"_s;

void ErroCaixa(const QString &texto) { Mensagem(texto, AvisoCaixa, MB_ICONERROR); }

// The latest shift of a box: the row with the highest id over inner joins to the box and, when
// asked, to the opening operator.
struct TUltimoTurno
{
  // Stays false when the box has no shift or the joins find no partner; the other fields then keep
  // their defaults, so aberto is false as well.
  bool existe = false;
  qint64 id = 0;
  QString caixa;    // "id - descricao"
  QString operador; // "id - login"
  int idOprAbertura = 0;
  QDateTime entrada;
  bool aberto = false;
};

TUltimoTurno UltimoTurnoCaixa(const QSqlDatabase &con, int caixa, bool comOperador)
{
  // Without the operator a literal '' takes its place in the select list, so the column indexes
  // read below hold for both forms of the query.
  QString sql = u"SELECT eo.idEntradaOperador, CONCAT(c.idCaixa, ' - ', c.descricao), "_s
                + (comOperador ? u"CONCAT(ao.idOperador, ' - ', ao.login), "_s : u"'', "_s)
                + u"eo.idOprAbertura, eo.dtHrEntrada, eo.dtHrSaida IS NULL "
                  "FROM entrada_operadores eo INNER JOIN caixas c ON c.idCaixa = eo.idCaixa "_s;
  if (comOperador)
    sql += u"INNER JOIN acesso_operadores ao ON ao.idOperador = eo.idOprAbertura "_s;
  sql += u"WHERE eo.idCaixa = ? ORDER BY eo.idEntradaOperador DESC LIMIT 1"_s;
  QSqlQuery q = caixa::Executar(con, sql, {caixa});
  TUltimoTurno t;
  if (q.next()) {
    t.existe = true;
    t.id = q.value(0).toLongLong();
    t.caixa = q.value(1).toString();
    t.operador = q.value(2).toString();
    t.idOprAbertura = q.value(3).toInt();
    t.entrada = q.value(4).toDateTime();
    t.aberto = q.value(5).toInt() == 1;
  }
  return t;
}

// A function-local static is built on first use, so screens can be installed during static
// initialization whatever the order of the source files.
std::unique_ptr<ITelasCaixa> &TelasInstaladas()
{
  static std::unique_ptr<ITelasCaixa> telas;
  return telas;
}

// Without screens: the count and the forced withdrawal are cancelled, the preview and the forms
// show nothing, nothing is picked.
class TTelasCaixaNenhuma final : public ITelasCaixa
{
public:
  bool Batimento(TBatimentoCaixaModelo &) override { return false; }
  int SangriaFechamento(Currency) override { return IDCANCEL; }
  void VisualizarCaixa(const QStringList &) override {}
  void Suprimento(int, int) override {}
  void Sangria(int, int) override {}
  void Despesa(int, int, const QString &) override {}
  std::optional<TSuprimentoSangriaEscolhido> EscolherSuprimentoSangria(int) override { return std::nullopt; }
  void EnviarFechamento(const QString &) override {}
};

// The NF-e movement screen asks whether the chosen box is open before it generates the note's
// accounts; the movements stand below the cash register, so the answer is filled in from here.
[[maybe_unused]] const bool VerificacaoCaixaNFeInstalada = [] {
  // Assigned while statics are initialized; the constant exists only to make that happen. Operator
  // -1 skips the ownership test in VerificarCaixa, so a shift opened by anyone passes, and
  // refusals are shown to the user.
  movimentos::VerificarCaixaNFe = [](int idCaixa) {
    return TControleCaixa::GetInstance(TConnectionFactory::GetInstance())->VerificarCaixa(idCaixa, -1, true);
  };
  return true;
}();

} // namespace

// Takes ownership and destroys the screens installed before, so a reference from TelasCaixa() must
// not be kept across this call. A null pointer brings back the screens that do nothing.
void InstalarTelasCaixa(std::unique_ptr<ITelasCaixa> telas) { TelasInstaladas() = std::move(telas); }

ITelasCaixa &TelasCaixa()
{
  static TTelasCaixaNenhuma nenhuma;
  return TelasInstaladas() ? *TelasInstaladas() : nenhuma;
}

TControleCaixa::TControleCaixa(const QSqlDatabase &conexao) : fConexao(conexao)
{
  try {
    fSistemaOrigem = soVordaZELM;
    // isValid() tells only that the connection has a driver, not that it is open.
    if (!fConexao.isValid())
      throw EParamError(u"Informe o conector para o controle do caixa"_s);
  } catch (const std::exception &e) {
    throw Exception(u"TControleCaixa.PrivateCreate: "_s + ExceptionMessage(e));
  }
}

TControleCaixa::~TControleCaixa() = default;

// The connection counts only when the instance is created; later calls get the existing instance
// and their argument is ignored until DeleteInstance. The caller does not own the returned
// pointer.
TControleCaixa *TControleCaixa::GetInstance(const QSqlDatabase &conetor)
{
  try {
    if (!fInstance)
      fInstance.reset(new TControleCaixa(conetor));
    return fInstance.get();
  } catch (const std::exception &e) {
    throw Exception(u"TControleCaixa.GetInstance: "_s + ExceptionMessage(e));
  }
}

void TControleCaixa::DeleteInstance()
{
  // Emptying fInstance first means that GetInstance already sees no instance while the old one is
  // being destroyed. Pointers handed out earlier become invalid here.
  std::unique_ptr<TControleCaixa> antigo = std::move(fInstance);
  try {
    antigo.reset();
  } catch (...) {
  }
}

QDateTime TControleCaixa::DataHoraAtual()
{
  // Whole seconds: the DATETIME columns keep no fraction, so what is written compares equal.
  const QDateTime agora = vz::Now();
  // For example, 10:15:30.750 becomes 10:15:30.
  return QDateTime(agora.date(), QTime(agora.time().hour(), agora.time().minute(), agora.time().second()));
}

// Returns true only when a new shift was booked. Box 0 and an already open box give a message and
// false, even if the shift belongs to the same operator; database errors are thrown with the
// method's name in front.
bool TControleCaixa::AbrirCaixa(int Caixa, int Operador, bool Imprimir)
{
  if (Caixa == 0) {
    ErroCaixa(u"Caixa informado inválido."_s);
    return false;
  }
  TTransacao transacao(fConexao);
  try {
    // The box row is locked first, so that two stations opening the same box one after the other
    // see each other's shift instead of both opening one.
    caixa::Executar(fConexao, u"SELECT idCaixa FROM caixas WHERE idCaixa = ? FOR UPDATE"_s, {Caixa});
    const TUltimoTurno t = UltimoTurnoCaixa(fConexao, Caixa, true);
    if (t.existe && t.aberto) {
      // Ends the transaction before the message, so the lock on the box row is not held while the
      // operator reads it.
      transacao.rollback();
      if (t.idOprAbertura == Operador)
        Mensagem(u"O Caixa \""_s + t.caixa + u"\" está aberto."_s, AvisoCaixa, MB_ICONINFORMATION);
      else
        ErroCaixa(u"O Caixa \""_s + t.caixa + u"\" está aberto para operador \""_s + t.operador
                  + u"\", Execute o Fechamento para a troca de Operador."_s);
      return false;
    }
    // dtHrSaida is left out because a NULL there marks the shift as open. Ids must grow with time,
    // since UltimoTurnoCaixa takes the highest id as the latest shift.
    caixa::Executar(fConexao,
                    u"INSERT INTO entrada_operadores (idEntradaOperador, idCaixa, idOprAbertura, dtHrEntrada) "
                    "VALUES (getId('entrada_operadores'), ?, ?, ?)"_s,
                    {Caixa, Operador, caixa::DataHoraBind(DataHoraAtual())});
    // Printing comes after the insert and on the same connection, so it can read the new shift
    // before the commit; an exception from it prevents the commit.
    if (Imprimir)
      TComprovantesCaixa(fConexao).ImprimirAbertura(Caixa);
    transacao.commit();
    return true;
  } catch (const std::exception &e) {
    throw Exception(u"TControleCaixa.AbrirCaixa\r"_s + ExceptionMessage(e));
  }
}

// True means the box is closed, including when it was closed already; false means box 0, or a
// count or withdrawal that was not completed. With Imprimir false the pending-note warning, count,
// forced withdrawal and report are all skipped, and only the claim and the update remain.
bool TControleCaixa::FecharCaixa(int Caixa, int Operador, bool Imprimir)
{
  if (Caixa == 0) {
    ErroCaixa(u"Caixa informado inválido."_s);
    return false;
  }
  // One unit of work for the closing: the claim on the open shift, the count, the forced withdrawal
  // (its screen joins this unit), the shift's update and the report commit together or not at all.
  TTransacao transacao(fConexao);
  try {
    // One fixed moment serves both the pending-note check and the count, so they cover the same
    // period. The update below takes a fresh time, because the screens in between may stay open
    // for minutes.
    const QDateTime T = DataHoraAtual();
    const TUltimoTurno t = UltimoTurnoCaixa(fConexao, Caixa, false);
    if (!t.existe || !t.aberto) {
      ErroCaixa(u"O Caixa \""_s + (t.existe ? t.caixa : QString()) + u"\" já está fechado."_s);
      return true;
    }
    // The open shift is claimed before anything is booked. A station whose operator is still in
    // this closing's count or withdrawal holds the claim: the other station is told so at once
    // (waiting would freeze its till up to the server's lock timeout) and books nothing.
    QSqlQuery reserva(fConexao);
    reserva.prepare(u"SELECT idEntradaOperador FROM entrada_operadores "
                  "WHERE idEntradaOperador = ? AND dtHrSaida IS NULL FOR UPDATE NOWAIT"_s);
    reserva.addBindValue(t.id);
    if (!reserva.exec()) {
      // The lost-connection check sees the error first, before it is turned into a message about
      // the shift.
      VerificarConexaoPerdida(fConexao, reserva.lastError());
      // MySQL and MariaDB use 1205 for a lock that could not be obtained, here because another
      // transaction holds the shift row. Other errors go on with the server's own text.
      if (reserva.lastError().nativeErrorCode() == u"1205"_s)
        throw EDatabaseError(u"O turno do caixa está sendo fechado em outra estação."_s);
      throw EDatabaseError(reserva.lastError().text());
    }
    // No row means that the shift was closed after UltimoTurnoCaixa read it: the locking read sees
    // the current row and its dtHrSaida is no longer NULL.
    if (!reserva.next())
      throw EDatabaseError(u"O turno do caixa já foi fechado em outra estação."_s);
    if (Imprimir) {
      VerificarNFCePendentes(Caixa, T, t.entrada);
      if (caixa::ConfigBool(fConexao, u"InfoGeral"_s, u"BatimentoDoCaixa"_s, true)) {
        if (!BatimentoCaixa(*this, Caixa, Operador, T, t.entrada)) {
          ErroCaixa(u"Caixa não fechado."_s);
          return false;
        }
      }
      // An empty payment form means the balance over all forms. It is read after the count, so
      // ledger entries booked on this connection during the count are included.
      const Currency saldo = LimiteSangriaDespesa(QString(), Caixa);
      if (saldo > Currency()) {
        Mensagem(u"Por favor, realize a sangria para executar o fechamento."_s, u"Fechamento do caixa"_s,
                 MB_ICONINFORMATION);
        // Only mrSangriaTotal lets the closing go on; any other answer abandons it and leaves the
        // shift open. A zero or negative balance never reaches this screen.
        if (TelasCaixa().SangriaFechamento(saldo) != mrSangriaTotal) {
          transacao.rollback();
          ErroCaixa(u"Caixa não fechado."_s);
          return false;
        }
      }
    }
    // When this is on, the update also sets situacao to 'P'. The SQL text and the value list both
    // branch on it and must keep the same number and order of placeholders.
    const bool scanntech = caixa::ConfigBool(fConexao, u"Scanntech"_s, u"Ativado"_s, false);
    // Still open, as claimed above; an update that matches nothing is an error, never a closing.
    QSqlQuery q = caixa::Executar(
        fConexao,
        u"UPDATE entrada_operadores SET idOprFechamento = ?, dtHrSaida = ?"_s
            + (scanntech ? u", situacao = ?"_s : QString())
            + u" WHERE idEntradaOperador = ? AND dtHrSaida IS NULL"_s,
        scanntech ? QVariantList{Operador, caixa::DataHoraBind(DataHoraAtual()), u"P"_s, t.id}
                  : QVariantList{Operador, caixa::DataHoraBind(DataHoraAtual()), t.id});
    if (q.numRowsAffected() != 1)
      throw EDatabaseError(u"O turno do caixa já foi fechado em outra estação."_s);
    // Printed after the update, so the report finds the shift closed, and before the commit, so an
    // exception while printing undoes the closing.
    if (Imprimir)
      TRelatorioCaixa(*this).ImprimirFechamento(Caixa);
    transacao.commit();
    return true;
  } catch (const std::exception &e) {
    throw Exception(u"TControleCaixa.FecharCaixa\r"_s + ExceptionMessage(e));
  }
}

// Only warns and never stops the closing. It counts NFC-e movements of this box issued between the
// opening and T whose account is not cancelled.
void TControleCaixa::VerificarNFCePendentes(int Caixa, const QDateTime &T, const QDateTime &abertura)
{
  // The range on dtEmissao is a coarse one in whole days; ADDTIME then applies the exact times. A
  // shift from the 10th at 22:00 to the 11th at 02:00 first takes the 9th to the 11th, then only
  // those four hours. COALESCE keeps accounts with a NULL historico, which NOT LIKE would
  // otherwise drop.
  const int qtde =
      caixa::Valor(fConexao,
                   u"SELECT COUNT(*) FROM contas c INNER JOIN movimentacao m ON m.idMovimentacao = c.idOrigem "
                   "WHERE c.tpOrigem = 'MOV' AND c.status <> 'C' AND m.tpNota = 'NFCe' AND m.stMov = 'M' "
                   "AND c.idCaixa = ? AND m.dtEmissao BETWEEN DATE(?) - INTERVAL 1 DAY AND DATE(?) "
                   "AND ADDTIME(m.dtEmissao, m.hrEmissao) BETWEEN ? AND ? "
                   "AND COALESCE(c.historico, '') NOT LIKE '%RST:%'"_s,
                   {Caixa, caixa::DataHoraBind(abertura), caixa::DataHoraBind(T), caixa::DataHoraBind(abertura),
                    caixa::DataHoraBind(T)})
          .toInt();
  if (qtde <= 0)
    return;
  QFont fonte;
  fonte.setPixelSize(16);
  fonte.setBold(true);
  // The timed window paints the text red; the font carries size and weight.
  MensagemTempo(u"foram detectadas "_s + QString::number(qtde)
                    + u" NFCe's em aberto, por favor vá em Estoque >> Saída no Estoque e emita manualmente essas "
                      "NFCe's."_s,
                u"NFCe's Pendentes"_s, 5, fonte, 0, false);
}

// Tells whether the operator may work on the box. With cash control switched off the answer is
// true without looking at the box; a negative Operador accepts a shift opened by anyone.
bool TControleCaixa::VerificarCaixa(int Caixa, int Operador, bool ExibirMsg)
{
  if (!caixa::ConfigBool(fConexao, u"InfoGeral"_s, u"ControleDoCaixa"_s, false))
    return true;
  // GetNomeCaixa shows its own message for box 0 or an unknown box, whatever ExibirMsg says.
  const TReturnString nome = GetNomeCaixa(Caixa);
  if (nome.HasError)
    return false;
  const QString texto = u"O Caixa \""_s + QString::number(Caixa) + u" - "_s + nome.Value + u'"';
  const TUltimoTurno t = UltimoTurnoCaixa(fConexao, Caixa, true);
  if (t.existe && t.aberto) {
    if (Operador >= 0 && Operador != t.idOprAbertura) {
      if (ExibirMsg)
        ErroCaixa(texto + u" está aberto para operador \""_s + t.operador + u"\", você não tem permissão."_s);
      return false;
    }
    return true;
  }
  if (ExibirMsg)
    ErroCaixa(texto + u" está fechado, por favor execute a abertura do caixa."_s);
  return false;
}

// Balance of the box since its shift was opened, for one payment form or, when FormaPG is empty,
// for all. Ordinary credits, supplies and count entries add; ordinary debits, withdrawals,
// reversals and count exits subtract. With distinct codes, a credit of 100, a supply of 50 booked
// as credit, a withdrawal of 20 and an expense of 30 booked as debits give 100 + 50 - 20 - 30 =
// 100.
Currency TControleCaixa::LimiteSangriaDespesa(const QString &FormaPG, int CaixaOrigem)
{
  try {
    const QDateTime O = RetornaDtAbertura(CaixaOrigem);
    const QDateTime E = DataHoraAtual();
    const QString S = caixa::ConfigInfoGeral(fConexao, u"codContasCaixaSuprimento"_s);
    const QString G = caixa::ConfigInfoGeral(fConexao, u"codContasCaixaSangria"_s);
    const QString R = caixa::ConfigInfoGeral(fConexao, u"codContaCaixaEstorno"_s);
    const QString BE = caixa::ConfigInfoGeral(fConexao, u"codContasCaixaBatEntrada"_s);
    const QString BS = caixa::ConfigInfoGeral(fConexao, u"codContasCaixaBatSaida"_s);
    // One pass whose weight per row is the sum of the six passes' contributions, so the result is
    // the same also where two settings hold the same code.
    QString sql =
        u"SELECT COALESCE(SUM(x.valor * ("
        "  (CASE WHEN x.cod <> ? AND x.cod <> ? THEN (CASE WHEN x.t = 'C' THEN 1 WHEN x.t = 'D' AND x.cod = ? "
        "   THEN -1 ELSE 0 END) ELSE 0 END)"
        "  + (x.cod = ?) - (x.cod = ?) - (x.cod <> ? AND x.cod <> ? AND x.cod <> ? AND x.t <> 'C')"
        "  + (x.cod = ?) - (x.cod = ?))), 0) FROM ("
        " SELECT l.valor, COALESCE(l.codContasCaixa, '') AS cod, COALESCE(l.tipo, '') AS t"
        " FROM livro_caixa l LEFT JOIN contas c ON c.idConta = CAST(l.docGerador AS SIGNED)"
        " WHERE l.idCaixa = ?"
        " AND NOT (c.status <=> 'C' AND DATE(c.dtLancamento) <=> DATE(l.dtLancamento))"
        " AND l.dtLancamento BETWEEN ? AND ?"
        " AND COALESCE(l.historico, '') NOT LIKE '%[PgCred]%'"
        " AND COALESCE(l.historico, '') NOT LIKE '%Pagamento C/Saldo%'"_s;
    // The values are positional and repeat in the order of the question marks: ten codes for the
    // weight, then box, start and end. In the filter, <=> treats NULL as an ordinary value, so
    // ledger rows without an account stay in; a plain = would yield NULL and drop them.
    QVariantList valores{S, BE, R, S, G, G, R, BS, BE, BS, CaixaOrigem, caixa::DataHoraBind(O), caixa::DataHoraBind(E)};
    if (!FormaPG.isEmpty()) {
      // Appended inside the subquery, before its closing bracket, so its placeholder is the last
      // one and its value goes to the end of the list.
      sql += u" AND l.codTipoPg = ?"_s;
      valores << FormaPG;
    }
    sql += u") x"_s;
    return caixa::LerValor(caixa::Valor(fConexao, sql, valores));
  } catch (const std::exception &e) {
    throw Exception(u"TControleCaixa.LimiteSangriaDespesa\r"_s + ExceptionMessage(e));
  }
}

// Opening time of the shift now open. Box 0 or a closed box shows a message and returns
// DataHoraZero(), not an exception, so callers must expect that value.
QDateTime TControleCaixa::RetornaDtAbertura(int Caixa)
{
  if (Caixa == 0) {
    ErroCaixa(u"Caixa informado inválido."_s);
    return DataHoraZero();
  }
  const TUltimoTurno t = UltimoTurnoCaixa(fConexao, Caixa, false);
  if (t.existe && t.aberto)
    return t.entrada;
  ErroCaixa(u"O Caixa \""_s + t.caixa + u"\" está fechado, por favor execute a abertura do caixa."_s);
  return DataHoraZero();
}

// Id of the latest shift, open or closed; the only refusals are box 0 and a box without a shift.
TReturnInteger TControleCaixa::GetIdEntradaOperador(int Caixa)
{
  TReturnInteger r;
  // The early returns rely on the state Clear() leaves; HasError is set to false only once a value
  // is present.
  r.Clear();
  if (Caixa == 0) {
    ErroCaixa(u"Caixa informado inválido."_s);
    return r;
  }
  const TUltimoTurno t = UltimoTurnoCaixa(fConexao, Caixa, false);
  if (!t.existe) {
    ErroCaixa(u"O Caixa \"\" está fechado, por favor execute a abertura do caixa."_s);
    return r;
  }
  // The id is narrowed from 64 to 32 bits, so shift ids must stay within the range of int32_t.
  r.Value = static_cast<int32_t>(t.id);
  r.HasError = false;
  return r;
}

// A box that exists but has an empty description is still a success; only box 0 and a missing row
// are refused, each with a message.
TReturnString TControleCaixa::GetNomeCaixa(int Caixa)
{
  TReturnString r;
  r.Clear();
  if (Caixa == 0) {
    ErroCaixa(u"Caixa informado inválido."_s);
    return r;
  }
  QSqlQuery q = caixa::Executar(fConexao, u"SELECT descricao FROM caixas WHERE idCaixa = ?"_s, {Caixa});
  if (!q.next()) {
    ErroCaixa(u"O Caixa \""_s + QString::number(Caixa) + u"\" não existe."_s);
    return r;
  }
  r.Value = q.value(0).toString();
  r.HasError = false;
  return r;
}

int TControleCaixa::GetQtdeCaixaAberto(int Operador)
{
  QString sql = u"SELECT COUNT(*) FROM entrada_operadores WHERE dtHrSaida IS NULL"_s;
  QVariantList valores;
  // Zero or a negative operator counts the open shifts of everyone.
  if (Operador > 0) {
    sql += u" AND idOprAbertura = ?"_s;
    valores << Operador;
  }
  return caixa::Valor(fConexao, sql, valores).toInt();
}

// Looks at the sales of the whole database, not at those of one box or operator.
bool TControleCaixa::GetVendaEmAberto()
{
  try {
    return caixa::Valor(fConexao, u"SELECT COUNT(*) FROM vendas WHERE status = 'A' AND tipo = 'ESP'"_s).toInt() > 0;
  } catch (const std::exception &e) {
    throw Exception(u"TControleCaixa.GetVendaEmAberto: "_s + ExceptionMessage(e));
  }
}

// Goes from the sale through its movement and accounts to the box, and returns when that box's
// open shift began. Unlike its neighbours it does not throw: a failure leaves its text in Mensage.
// A sale without an open shift is no error and gives DataHoraZero().
TReturnDateTime TControleCaixa::GetDataHoraAbertura(qint64 aVenda)
{
  TReturnDateTime r;
  r.Clear();
  try {
    // The WHERE conditions on eo discard rows the LEFT JOINs could not match. If the accounts lie
    // in several boxes with open shifts, the lowest idConta decides.
    const QVariant v = caixa::Valor(
        fConexao,
        u"SELECT eo.dtHrEntrada FROM vendas v "
        "LEFT JOIN movimentacao m ON m.idVenda = v.idVenda "
        "LEFT JOIN contas c ON c.tpOrigem = 'MOV' AND c.idOrigem = m.idMovimentacao "
        "LEFT JOIN entrada_operadores eo ON eo.idCaixa = c.idCaixa "
        "WHERE v.idVenda = ? AND eo.idEntradaOperador IS NOT NULL AND eo.dtHrSaida IS NULL "
        "ORDER BY c.idConta LIMIT 1"_s,
        {aVenda});
    r.Value = v.isValid() && !v.isNull() ? v.toDateTime() : DataHoraZero();
    r.HasError = false;
  } catch (const std::exception &e) {
    r.Mensage = ExceptionMessage(e);
  }
  return r;
}

// Finds the person linked to the operator who is marked as a vendor. With several matches there is
// no ordering, so callers must not count on a particular one.
TReturnInteger TControleCaixa::GetIdVendedorOperador(int Operador)
{
  TReturnInteger r;
  r.Clear();
  const QVariant v = caixa::Valor(fConexao,
                                  u"SELECT s.idPessoa FROM setores_por_operador s INNER JOIN pessoas p "
                                  "ON p.idPessoa = s.idPessoa AND p.tpVendedor = 'S' WHERE s.idOperador = ? LIMIT 1"_s,
                                  {Operador});
  // An invalid QVariant stands for no row at all. The reason goes into Mensage and nothing is
  // shown here, which leaves the message to the caller.
  if (!v.isValid()) {
    r.Mensage = u"Vendedor não atrelado a Usuário."_s;
    return r;
  }
  r.Value = v.toInt();
  r.HasError = false;
  return r;
}

// Renders the latest shift in the receipt printer layout and passes the lines to the installed
// screens. Since GetIdEntradaOperador also accepts a closed shift, the preview works after the
// closing too; on refusal it has already told the user.
void TControleCaixa::ExibirPrevia(int Caixa)
{
  const TReturnInteger id = GetIdEntradaOperador(Caixa);
  if (id.HasError)
    return;
  const QStringList linhas = TRelatorioCaixa(*this).ImprimirCaixa(id.Value, tiMiniImpressora);
  TelasCaixa().VisualizarCaixa(linhas);
}
