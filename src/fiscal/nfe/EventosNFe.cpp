/*
 * Carries out the fiscal events an operator starts by hand and mirrors their outcome in the
 * database. Each action checks its input, gets an emitter for the right model from the factory,
 * sends the request and touches the tables only once the answer counts as accepted. Cancellation
 * and correction letter first load the note by its key into the emitter, since the event calls
 * take no key. A refusal saying the event already exists is read back and may count as success, so
 * a repeated attempt can complete the local record. Cancelling a movement in state M becomes the
 * voiding of its single number, and both routes end in the same marking step.
 */
#include "fiscal/nfe/EventosNFe.h"

#include "data/EmpresaAtual.h"
#include "finance/Estorno.h"
#include "platform/nfe/ChaveNFe.h"
#include "fiscal/nfe/EmissorNFe.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/LogErro.h"
#include "core/Texto.h"
#include "data/Valores.h"
#include "platform/db/Transacao.h"

#include <QSqlQuery>

namespace emissaonfe {

namespace {

// The emitter for the model of a valid key; null (the factory showed why) otherwise.
TEmissorNFe *EmissorDaChave(const TValidaChaveNFe &chave, const QSqlDatabase &conexao)
{
  // Only model 65 selects the NFC-e emitter; any other model in the key, 55 included, goes to the
  // NF-e one.
  const TTipoVendaXML tipo = chave.Modelo() == u"65" ? TTipoVendaXML::toNFCe : TTipoVendaXML::toNFe;
  return TEmissorNFeFactory::GetEmissorNFe(tipo, conexao, TTipoOperacao::toEmissao);
}

// Updates one movement row; a row another station removed is an error, never a silent success.
void AtualizarMovimento(const QSqlDatabase &conexao, qint64 id, const QString &campos, const QVariantList &valores)
{
  // The id goes last because its placeholder stands in the WHERE clause, after those of campos.
  // The values must therefore come in the order of the question marks in campos.
  QVariantList v = valores;
  v << id;
  const QSqlQuery q = movimentos::ExecutarSql(
      conexao, QStringLiteral("UPDATE movimentacao SET ") + campos + QStringLiteral(" WHERE idMovimentacao = ?"), v);
  // Zero affected rows does not prove that the row is gone: a database may count only rows whose
  // values changed, and saving the same text twice changes nothing. The count query below tells
  // the two cases apart, and only a missing row raises.
  if (q.numRowsAffected() > 0)
    return;
  QSqlQuery existe = movimentos::ExecutarSql(
      conexao, QStringLiteral("SELECT COUNT(*) FROM movimentacao WHERE idMovimentacao = ?"), {id});
  if (!existe.next() || existe.value(0).toInt() == 0)
    throw Exception(QStringLiteral("A movimentação %1 não existe mais: outra estação a excluiu.").arg(id));
}

// SEFAZ's answers to an event it already holds: a duplicated event, a note already cancelled.
// A session lost after SEFAZ accepted the first sending meets them on the redo.
bool JaRegistrado(int cStat) { return cStat == 573 || cStat == 218 || cStat == 420; }

// True when SEFAZ answered the sending as already done and, read back, holds the event.
bool RegistradoAntes(TEmissorNFe &emissor, const TReturnInteger &envio, TpcnTpEvento tipo, int sequencia, QString *texto)
{
  // Only an error carrying one of the known codes leads to the extra query. A success or another
  // refusal returns false without asking the emitter again.
  if (!envio.HasError || !JaRegistrado(envio.Value))
    return false;
  const TReturnBoolean r = emissor.EventoRegistrado(tipo, sequencia, texto);
  // A failed read-back is logged and gives false, so the caller goes on to show the original
  // refusal.
  if (r.HasError)
    GravarLogErro(QStringLiteral("TEventosNFe: consulta do evento já registrado: ") + r.Mensage);
  return !r.HasError && r.Value;
}

} // namespace

TEventosNFe::TEventosNFe(const QSqlDatabase &conexao, const QString &titulo) : fConexao(conexao), fTitulo(titulo) {}

bool TEventosNFe::Cancelar(qint64 idMovimentacao, const QString &chave, const QString &motivo)
{
  // Trimmed before counting, so blanks around the reason do not help it reach 15 characters.
  if (motivo.trimmed().size() < 15) {
    Mensagem(QStringLiteral("O motivo deve ter no mínimo 15 caracteres"), fTitulo, MB_ICONINFORMATION);
    return false;
  }
  if (Mensagem(QStringLiteral("Deseja realmente cancelar essa NFe/NFCe?"), fTitulo, MB_YESNO | MB_ICONQUESTION) != IDYES)
    return false;
  // A note SEFAZ never authorised has nothing to cancel there: its number is voided instead.
  {
    QSqlQuery q = movimentos::ExecutarSql(
        fConexao, QStringLiteral("SELECT stMov, tpNota, serie, numNF FROM movimentacao WHERE idMovimentacao = ?"),
        {idMovimentacao});
    // Without a row the ordinary cancellation goes on. Species NFCe gives model 65, any other 55.
    if (q.next() && q.value(0).toString() == u"M")
      return InutilizarNaoAutorizada(idMovimentacao, q.value(1).toString() == u"NFCe" ? 65 : 55,
                                     q.value(2).toString().trimmed().toInt(), q.value(3).toInt(), motivo);
  }
  // The key is checked only from here on, because the voiding route above works with series and
  // number and needs no key.
  const TValidaChaveNFe valida(chave);
  if (valida.GetResultado().HasError)
    return false;
  TEmissorNFe *emissor = EmissorDaChave(valida, fConexao);
  if (!emissor)
    return false;
  const TReturnBoolean carregada = emissor->CarregarPelaChave(TTipoXML::txNFe, valida.ChaveNFe(), QString());
  if (carregada.HasError) {
    Mensagem(carregada.Mensage, fTitulo, MB_ICONERROR);
    return false;
  }
  const TReturnInteger r = emissor->CancelarNFe(motivo);
  // Tested before the plain error check because an already registered event also arrives with
  // HasError set; in the other order it would be reported as a failure and the movement would stay
  // uncancelled. The cancellation is looked up under sequence 1.
  if (RegistradoAntes(*emissor, r, TpcnTpEvento::teCancelamento, 1, nullptr)) {
    // Cancelled by an earlier sending whose outcome was never recorded: its file was written then.
  } else if (r.HasError) {
    Mensagem(QString::number(r.Value) + QStringLiteral(" - ") + r.Mensage, fTitulo, MB_ICONERROR);
    return false;
  } else
    emissor->GravarEvento(TpcnTpEvento::teCancelamento, QString());
  MarcarCancelada(idMovimentacao, motivo);
  return true;
}

// Uses two units of work. An exception in the first leaves the method before the accounts are
// touched; one in the second is logged and shown here, so the callers still return true.
void TEventosNFe::MarcarCancelada(qint64 idMovimentacao, const QString &motivo)
{
  {
    // The note is cancelled at SEFAZ: the movement says so at once, whatever befalls its accounts.
    TTransacao t(fConexao);
    // Only the stored copy is cut to 50 characters; the emitter received the longer text before.
    AtualizarMovimento(fConexao, idMovimentacao, QStringLiteral("stMov = 'C', motivoCancelamento = ?"),
                       {movimentos::TextoSql(motivo.left(50))});
    t.commit();
  }
  try {
    TTransacao t(fConexao);
    CancelarContasOrigem(financeiro::TTipoOrigem::toMovimentacao, true, idMovimentacao, fConexao);
    t.commit();
  } catch (const std::exception &e) {
    GravarLogErro(ExceptionMessage(e));
    MensagemDoLog(ExceptionMessage(e), fTitulo, MB_ICONERROR);
  }
}

// Asks a second question after the one in Cancelar, because voiding a number is a different
// request from cancelling a note. Declining it leaves the movement as it was.
bool TEventosNFe::InutilizarNaoAutorizada(qint64 idMovimentacao, int modelo, int serie, int numero, const QString &motivo)
{
  if (Mensagem(QStringLiteral("A NFe/NFCe nunca foi autorizada pela SEFAZ: não há o que cancelar.") + QChar(13) +
                   QStringLiteral("Deseja inutilizar o seu número (%1)?").arg(numero),
               fTitulo, MB_YESNO | MB_ICONQUESTION) != IDYES)
    return false;
  TEmissorNFe *emissor = TEmissorNFeFactory::GetEmissorNFe(modelo == 65 ? TTipoVendaXML::toNFCe : TTipoVendaXML::toNFe,
                                                            fConexao, TTipoOperacao::toEmissao);
  if (!emissor)
    return false;
  // First and last number are the same, so the range holds just this note. The reason goes out
  // trimmed, the form whose length Cancelar checked.
  const TReturnBoolean r = emissor->InutilizarSequencia(RemoverCaracteresEspeciais(Empresa().CNPJ, true), motivo.trimmed(),
                                                        modelo, serie, numero, numero);
  if (r.HasError) {
    Mensagem(r.Mensage, fTitulo, MB_ICONERROR);
    return false;
  }
  MarcarCancelada(idMovimentacao, motivo);
  Mensagem(QStringLiteral("Número %1 inutilizado; a NFe/NFCe foi cancelada.").arg(numero), fTitulo, MB_ICONINFORMATION);
  return true;
}

bool TEventosNFe::CartaCorrecao(qint64 idMovimentacao, const QString &chave, const QString &texto)
{
  // Both limits are inclusive: 15 and 1000 characters pass, 14 and 1001 do not.
  if (texto.size() < 15 || texto.size() > 1000) {
    Mensagem(QStringLiteral("O texto deve conter no mínimo 15 e no máximo 1000 caracteres."), fTitulo,
             MB_ICONINFORMATION);
    return false;
  }
  const TValidaChaveNFe valida(chave);
  if (valida.GetResultado().HasError)
    return false;
  // The sequence as stored now: a letter another station sent meanwhile counts.
  int sequencia = 1;
  {
    // A null numCCe counts as 0, so the first letter gets sequence 1, and a stored 2 gives 3.
    QSqlQuery q = movimentos::ExecutarSql(
        fConexao, QStringLiteral("SELECT COALESCE(numCCe, 0) FROM movimentacao WHERE idMovimentacao = ?"), {idMovimentacao});
    if (q.next())
      sequencia = q.value(0).toInt() + 1;
  }
  TEmissorNFe *emissor = EmissorDaChave(valida, fConexao);
  if (!emissor)
    return false;
  const TReturnBoolean carregada = emissor->CarregarPelaChave(TTipoXML::txNFe, valida.ChaveNFe(), QString());
  if (carregada.HasError) {
    Mensagem(carregada.Mensage, fTitulo, MB_ICONERROR);
    return false;
  }
  const TReturnInteger r = emissor->CartaCorrecaoEletronica(sequencia, texto);
  // A letter of this sequence that SEFAZ already holds is the one recorded, with its own text.
  QString registrado;
  if (RegistradoAntes(*emissor, r, TpcnTpEvento::teCCe, sequencia, &registrado)) {
    // The read-back may bring no text; the typed one then stands in, so that textoCCe is not
    // stored empty.
    if (registrado.isEmpty())
      registrado = texto;
  } else if (r.HasError) {
    Mensagem(QString::number(r.Value) + QStringLiteral(" - ") + r.Mensage, fTitulo, MB_ICONERROR);
    return false;
  } else {
    emissor->GravarEvento(TpcnTpEvento::teCCe, QString());
    registrado = texto;
  }
  // Runs after the sending. If it fails, numCCe keeps its old value and the next attempt repeats
  // the sequence: with 1 stored, letter 2 goes out again, is answered as registered and is then
  // recorded with the text read back.
  TTransacao t(fConexao);
  AtualizarMovimento(fConexao, idMovimentacao, QStringLiteral("numCCe = ?, textoCCe = ?"),
                     {sequencia, movimentos::TextoSql(registrado)});
  t.commit();
  return true;
}

QString TEventosNFe::NotasEmitidasNoIntervalo(int idAidf, int inicial, int final) const
{
  // BETWEEN includes both ends. An empty result means that the interval is free, which is what
  // Inutilizar tests before it asks the operator.
  QSqlQuery q = movimentos::ExecutarSql(fConexao,
                                        QStringLiteral("SELECT numNF FROM movimentacao WHERE stMov <> 'M' AND docProprio = 'S' "
                                                       "AND idAidf = ? AND numNF BETWEEN ? AND ? ORDER BY numNF"),
                                        {idAidf, inicial, final});
  QStringList numeros;
  while (q.next())
    numeros << q.value(0).toString();
  return numeros.join(QStringLiteral(", "));
}

TReturnBoolean TEventosNFe::Inutilizar(int idAidf, int inicial, int final, const QString &justificativa)
{
  TReturnBoolean r;
  if (justificativa.size() < 15) {
    Mensagem(QStringLiteral("A justificativa deve conter no mínimo 15 caracteres."), fTitulo, MB_ICONINFORMATION);
    return r;
  }
  const QString usadas = NotasEmitidasNoIntervalo(idAidf, inicial, final);
  if (!usadas.isEmpty()) {
    Mensagem(QStringLiteral("A(s) nota(s) ") + usadas + QStringLiteral(" foi(ram) emitida(s) no intervalo."), fTitulo,
             MB_ICONINFORMATION);
    return r;
  }
  if (Mensagem(QStringLiteral("Deseja realmente inutilizar a sequencia informada?"), fTitulo,
               MB_YESNO | MB_ICONQUESTION) != IDYES)
    return r;
  QString especie, serie;
  {
    QSqlQuery q = movimentos::ExecutarSql(fConexao, QStringLiteral("SELECT especie, serie FROM aidfs WHERE idAidf = ?"),
                                          {idAidf});
    if (q.next()) {
      especie = q.value(0).toString().trimmed().toUpper();
      serie = q.value(1).toString();
    }
  }
  // The species was trimmed and upper-cased above, so "NFCe" in the table also gives 65.
  const int modelo = especie == u"NFCE" ? 65 : especie == u"NFE" ? 55 : 0;
  TEmissorNFe *emissor = TEmissorNFeFactory::GetEmissorNFe(modelo == 65 ? TTipoVendaXML::toNFCe : TTipoVendaXML::toNFe,
                                                            fConexao, TTipoOperacao::toEmissao);
  if (!emissor)
    return r;
  const TReturnBoolean inut = emissor->InutilizarSequencia(RemoverCaracteresEspeciais(Empresa().CNPJ, true), justificativa,
                                                           modelo, serie.trimmed().toInt(), inicial, final);
  if (inut.HasError) {
    // The refusal is both shown here and handed back, so a caller that displays the message would
    // show it twice.
    r.Mensage = inut.Mensage;
    Mensagem(inut.Mensage, fTitulo, MB_ICONERROR);
    return r;
  }
  // Raised only upward, also when another station raised it meanwhile.
  TTransacao t(fConexao);
  // The condition sits in the UPDATE itself, so comparison and write are one statement. With 120
  // stored, voiding 100 to 110 changes nothing, while voiding 121 to 130 stores 130; a null last
  // number takes the new value.
  movimentos::ExecutarSql(fConexao,
                          QStringLiteral("UPDATE aidfs SET ultimoNumero = ? WHERE idAidf = ? "
                                         "AND (ultimoNumero IS NULL OR ultimoNumero < ?)"),
                          {final, idAidf, final});
  t.commit();
  r.HasError = false;
  r.Value = true;
  r.Mensage = QStringLiteral("Inutilizado com Sucesso");
  return r;
}

} // namespace emissaonfe
