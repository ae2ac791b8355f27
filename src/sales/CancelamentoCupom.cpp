/*
 * Cancels or reprints a coupon that was already issued, either an NFC-e through the emitter or a
 * CF-e through the SAT device. A cancellation first passes the password, the confirmation and the
 * configuration checks; then the fiscal document is cancelled, and only after that are the
 * movement, sale and accounts cancelled in one transaction. This order matters because a fiscal
 * cancellation cannot be rolled back with the database. Card payments follow last, and what could
 * not be undone there is reported to the operator. The coupon choosers, emitter and SAT object can
 * be supplied from outside.
 */
#include "sales/CancelamentoCupom.h"

#include "finance/Estorno.h"
#include "fiscal/nfe/EmissorNFe.h"
#include "fiscal/sat/ConfigSAT.h"
#include "fiscal/sat/Sat.h"
#include "fiscal/sat/SatFactory.h"
#include "foundation/ConfigIni.h"
#include "foundation/DM1.h"
#include "foundation/Configuracoes.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/LogErro.h"
#include "core/Numeros.h"
#include "data/ConstantesFinanceiro.h"
#include "payments/tef/TEF.h"
#include "movements/BloMovimentacao.h"
#include "data/Valores.h"
#include "platform/db/EventosConexao.h"
#include "platform/db/Transacao.h"
#include "sales/BloVendas.h"
#include "foundation/Validacao.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace vendas {

namespace {

struct TEscolhasCupom
{
  TEscolherCupom Cancelamento, Reimpressao;
};

// Created at first use, so installing the choosers does not depend on the order in which static
// objects are initialized.
TEscolhasCupom &EscolhasCupomInstaladas()
{
  static TEscolhasCupom escolhas;
  return escolhas;
}

} // namespace

// The constructor copies both choosers, so this must run before a TCancelamentoCupom is created;
// existing objects keep the ones they have.
void InstalarEscolhaCupons(TEscolherCupom cancelamento, TEscolherCupom reimpressao)
{
  EscolhasCupomInstaladas() = TEscolhasCupom{std::move(cancelamento), std::move(reimpressao)};
}

TCancelamentoCupom::TCancelamentoCupom(const QSqlDatabase &conexao, const QString &titulo)
    : EscolherCancelamento(EscolhasCupomInstaladas().Cancelamento),
      EscolherReimpressao(EscolhasCupomInstaladas().Reimpressao), fConexao(conexao), fTitulo(titulo)
{
}

bool TCancelamentoCupom::Config(const QString &grupo, const QString &chave, bool padrao) const
{
  // The default travels as text in the same form as a stored value, so one test serves both.
  // "True" in any case and "1" count as on; everything else, empty text included, is off.
  const QString v = GetConfig(grupo, chave, padrao ? u"True"_s : u"False"_s, fConexao).toString();
  return v.compare(u"True"_s, Qt::CaseInsensitive) == 0 || v == u"1"_s;
}

QString TCancelamentoCupom::ArquivoCFe(const QString &pastaXML, const QString &mes, const QString &chave)
{
  static const QRegularExpression chaveValida(u"^\\d{44}$"_s);
  static const QRegularExpression mesValido(u"^\\d{6}$"_s);
  // Key and month become parts of a path, so both are checked first: 44 digits and 6 digits.
  // Anything else gives an empty path. With month 202401 the search goes to CF-e/Aut/202401 below
  // the XML folder.
  if (!chaveValida.match(chave).hasMatch() || !mesValido.match(mes).hasMatch())
    return QString();
  const QDir pasta(QDir(QDir::fromNativeSeparators(pastaXML)).filePath(u"CF-e/Aut/"_s + mes));
  // The SAT driver names the file after the coupon's id, "CFe" and the key; a file named after
  // the bare key is taken too.
  const QString doDriver = pasta.filePath(u"CFe"_s + chave + u"-cfe.xml"_s);
  if (QFileInfo(doDriver).isFile())
    return doDriver;
  // Returned without checking that the file exists; the overload for a chosen coupon does that.
  return pasta.filePath(chave + u"-cfe.xml"_s);
}

QString TCancelamentoCupom::ArquivoCFe(const TCupomEscolhido &cupom)
{
  const QString pasta = sat::TConfigSATBlo::GetInstance()->fSat.DiretorioXML();
  const QString arquivo = ArquivoCFe(pasta, cupom.Data, cupom.Chave);
  // A malformed key and a missing file both come back as an empty text, so callers have a single
  // case to test.
  return !arquivo.isEmpty() && QFileInfo(arquivo).isFile() ? arquivo : QString();
}

emissaonfe::TEmissorNFe *TCancelamentoCupom::Emissor()
{
  emissaonfe::TEmissorNFe *e = nullptr;
  try {
    e = ObterEmissor ? ObterEmissor()
                     : emissaonfe::TEmissorNFeFactory::GetEmissorNFe(emissaonfe::TTipoVendaXML::toNFCe, fConexao,
                                                                     emissaonfe::TTipoOperacao::toEmissao);
    if (!e)
      throw Exception(u"Emissor NFe não configurado."_s);
  } catch (const std::exception &ex) {
    // The open read is ended before the message, so that the session does not hold it while the
    // dialog waits for the operator.
    EncerrarLeitura(fConexao);
    Mensagem(ExceptionMessage(ex), fTitulo, MB_ICONERROR);
    // The operator has already seen the error, so callers just stop on a null pointer without a
    // message of their own.
    return nullptr;
  }
  return e;
}

sat::ISat *TCancelamentoCupom::Sat() { return ObterSat ? ObterSat() : sat::TSatFactory::GetTSat(); }

void TCancelamentoCupom::ReimprimirCupom()
{
  if (!EscolherReimpressao)
    return;
  // The chooser gets the emission type, so it can offer the coupons of that kind; no choice ends
  // the reprint.
  const std::optional<TCupomEscolhido> cupom = EscolherReimpressao(TipoEmissao);
  if (!cupom)
    return;
  if (TipoEmissao == TTipoEmissaoDocumento::NFCe) {
    emissaonfe::TEmissorNFe *e = Emissor();
    if (!e)
      return;
    // Imprimir has no argument and prints what the emitter holds, so the document must be loaded
    // by its key first.
    const TReturnBoolean r = e->CarregarPelaChave(emissaonfe::TTipoXML::txNFe, cupom->Chave, QString());
    if (r.HasError) {
      Mensagem(r.Mensage, fTitulo, MB_ICONERROR);
      return;
    }
    e->Imprimir();
  } else if (TipoEmissao == TTipoEmissaoDocumento::CFe) {
    const QString arquivo = ArquivoCFe(*cupom);
    if (arquivo.isEmpty()) {
      Mensagem(u"Arquivo XML não encontrado"_s, fTitulo, MB_ICONERROR);
      return;
    }
    if (sat::ISat *s = Sat())
      s->ImprimirCFe(arquivo);
  }
}

std::optional<QString> TCancelamentoCupom::Motivo()
{
  // Asks until the trimmed text has at least 15 characters or the operator gives up, which returns
  // no value. "erro de preço" has 13 and brings the question back, with an empty field.
  for (;;) {
    QString valor;
    if (!Dialogos().InputTexto(fTitulo, u"Informe o motivo do cancelamento."_s, valor))
      return std::nullopt;
    valor = valor.trimmed();
    if (valor.size() >= 15)
      return valor;
  }
}

// Asked right before the fiscal cancellation, because the coupon was chosen some dialogs earlier
// and another station may have cancelled it since.
bool TCancelamentoCupom::AindaEmitido(const QString &chave)
{
  QSqlQuery q = movimentos::ExecutarSql(
      fConexao, u"SELECT COUNT(*) FROM movimentacao WHERE chaveNFe = ? AND stMov = 'E'"_s, {chave});
  const bool emitido = q.next() && q.value(0).toInt() > 0;
  if (!emitido)
    Mensagem(u"Este documento não está mais emitido: outra estação já o cancelou."_s, fTitulo, MB_ICONERROR);
  return emitido;
}

// Returns the id of the cancelled movement, which CancelarCartoes needs. A failure leaves as an
// exception that CancelarCupomAnterior does not catch, so printing, card cancellation and Concluir
// are then skipped.
qint64 TCancelamentoCupom::RegistrarCancelamento(const QString &chave)
{
  try {
    TTransacao t(fConexao);
    movimentos::TMovimentacaoBlo movimento(fConexao);
    const TReturnInt64 m = movimento.Cancelar(chave, 0);
    // Cancelar reports errors in its result; raising one here leaves the block before the commit.
    if (m.HasError)
      throw Exception(m.Mensage);
    TVendaBlo venda(fConexao);
    // The new TVendaBlo holds no sale; this overload needs only the movement's id.
    venda.Cancelar(m.Value);
    CancelarContasOrigem(financeiro::TTipoOrigem::toMovimentacao, false, m.Value, fConexao);
    if (Venda)
      Venda->CancelarVenda();
    // Runs before the commit, so the sale gets this mark only together with the cancellation. The
    // option is off when it is not configured.
    if (Config(u"Scanntech"_s, u"Ativado"_s, false))
      movimentos::ExecutarSql(fConexao,
                              u"UPDATE vendas SET envioScanntech = 'P' WHERE idVenda IN "
                              "(SELECT idVenda FROM movimentacao WHERE idMovimentacao = ?)"_s,
                              {qlonglong(m.Value)});
    t.commit();
    return m.Value;
  } catch (const std::exception &e) {
    // The authority has cancelled the document: the operator must know the records were not.
    throw Exception(u"O documento foi cancelado, mas o cancelamento não foi gravado na movimentação: "_s
                    + ExceptionMessage(e));
  }
}

void TCancelamentoCupom::CancelarCartoes(qint64 idMovimentacao)
{
  struct TCartao
  {
    int Integracao = 0;
    QString NumeroControle;
    Currency Valor;
    QString Forma;
  };
  // The payments are read into memory first, so that the read can be ended before the terminal is
  // used.
  std::vector<TCartao> cartoes;
  {
    // An instalment card payment has one account per instalment, all with its control number.
    QSqlQuery q = movimentos::ExecutarSql(
        fConexao,
        u"SELECT c.TipoIntegracao, c.NumeroControle, SUM(c.valor), MIN(t.descricao) FROM contas c "
        "LEFT JOIN tipo_pg t ON t.codTipoPg = c.codTipoPg WHERE c.tpOrigem = ? AND c.idOrigem = ? "
        "AND c.TipoIntegracao IN (1, 2) GROUP BY c.TipoIntegracao, c.NumeroControle ORDER BY MIN(c.idConta)"_s,
        {LetrasOrigem(financeiro::TTipoOrigem::toMovimentacao), qlonglong(idMovimentacao)});
    while (q.next())
      cartoes.push_back({q.value(0).toInt(), q.value(1).toString().trimmed(),
                         Currency::Parse(q.value(2).toString()), q.value(3).toString()});
  }
  // Cancelling on the terminal may take long; the session should not hold a read meanwhile.
  EncerrarLeitura(fConexao);
  // With TEF switched off the driver stays null, and every card payment ends up in the list for
  // the operator.
  tef::ATEF *driver = TConfigIni::GetInstance()->TEF()->AtivarTEF() ? tef::TEFAtivo() : nullptr;
  QStringList pendentes;
  for (const TCartao &c : cartoes) {
    bool cancelado = false;
    // Only integration 1 with an active driver, a sale object and a control number can be
    // cancelled from here. A payment of type 2 goes straight to the pending list.
    if (c.Integracao == 1 && driver && Venda && !c.NumeroControle.isEmpty()) {
      try {
        cancelado = Venda->CancelarTEF(c.NumeroControle);
      } catch (const std::exception &e) {
        // The error is logged and the loop goes on: one failing card must not keep the others from
        // being cancelled. `cancelado` is still false, so this card is listed as pending.
        GravarLogErro(fTitulo + u": "_s + ExceptionMessage(e));
      }
    }
    if (!cancelado)
      pendentes << c.Forma + u" de "_s + FormatarValor(c.Valor, ffCurrency, 2)
                       + (c.NumeroControle.isEmpty() ? QString() : u" (NSU "_s + c.NumeroControle + u")"_s);
  }
  // A warning and not an exception, since the document and the records are already cancelled; what
  // is left is manual work for the operator.
  if (!pendentes.isEmpty())
    Mensagem(u"Não foi possível cancelar o pagamento no cartão:"_s + u'\r' + pendentes.join(u'\r') + u'\r'
                 + u"Cancele-o na administradora do cartão."_s,
             fTitulo, MB_ICONWARNING);
}

void TCancelamentoCupom::Concluir()
{
  // The cancellation's writes ran in units of their own (the records' cancellation, the sale's);
  // the emitter's event and the card's receipt are files. What the session still holds is the
  // steps' reads, which end here, unless a caller's unit is open.
  EncerrarLeitura(fConexao);
  if (NovaVenda)
    NovaVenda(true);
}

void TCancelamentoCupom::CancelarCupomAnterior()
{
  if (!LiberarComSenhaDesconto(fConexao, fTitulo, u"Digite a senha para cancelar a venda"_s))
    return;
  if (Mensagem(u"Deseja cancelar venda anteriores?"_s, fTitulo, MB_YESNO + MB_ICONQUESTION) != IDYES)
    return;
  // This check and the next stand before the coupon is chosen, so a missing setting stops the
  // process while nothing has been cancelled yet.
  if (IdCaixaEstacao == 0)
    throw Exception(u"Selecione um caixa em: Manutenção >> Configurações livres >> Vendas >> Caixa padrão."_s);
  const QString contaEstorno = GetConfig(u"InfoGeral"_s, u"codContaCaixaEstorno"_s, QString(), fConexao).toString();
  // The account is only tested for presence here; its value is not passed on.
  if (contaEstorno.trimmed().isEmpty())
    throw Exception(u"Defina uma conta de caixa padrão para o estorno."_s);

  switch (TipoEmissao) {
  case TTipoEmissaoDocumento::NFCe: {
    const std::optional<TCupomEscolhido> cupom = EscolherCancelamento ? EscolherCancelamento(TipoEmissao)
                                                                      : std::nullopt;
    // Leaving by break still runs Concluir, whereas the returns further down skip it.
    if (!cupom)
      break;
    const std::optional<QString> motivo = Motivo();
    if (!motivo)
      return;
    emissaonfe::TEmissorNFe *e = Emissor();
    if (!e)
      return;
    // CancelarNFe and ImprimirCancelado take no key: they work on the document loaded here.
    const TReturnBoolean carregado = e->CarregarPelaChave(emissaonfe::TTipoXML::txNFe, cupom->Chave, QString());
    if (carregado.HasError) {
      Mensagem(carregado.Mensage, fTitulo, MB_ICONERROR);
      return;
    }
    if (!AindaEmitido(cupom->Chave))
      return;
    const TReturnInteger r = e->CancelarNFe(*motivo);
    if (r.HasError) {
      Mensagem(QString::number(r.Value) + u" - "_s + r.Mensage, fTitulo, MB_ICONERROR);
      return;
    }
    // Comes before the records, so the event is already written if RegistrarCancelamento raises.
    e->GravarEvento(emissaonfe::TpcnTpEvento::teCancelamento, QString());
    const qint64 idMov = RegistrarCancelamento(cupom->Chave);
    // With ImpComprovante set the receipt is printed without asking; the question appears only
    // when it is off.
    if (TConfigIni::GetInstance()->ImpComprovante()
        || Mensagem(u"NFCe cancelada com sucesso, deseja imprimir o cancelamento?"_s, fTitulo,
                    MB_YESNO + MB_ICONQUESTION)
               == IDYES)
      e->ImprimirCancelado();
    CancelarCartoes(idMov);
    break;
  }
  case TTipoEmissaoDocumento::CFe: {
    const std::optional<TCupomEscolhido> cupom = EscolherCancelamento ? EscolherCancelamento(TipoEmissao)
                                                                      : std::nullopt;
    if (!cupom)
      break;
    // The SAT cancels from the XML file, so the file is looked up before anything else, and no
    // reason is asked for.
    const QString arquivo = ArquivoCFe(*cupom);
    if (arquivo.isEmpty()) {
      Mensagem(u"Arquivo XML não encontrado"_s, fTitulo, MB_ICONERROR);
      return;
    }
    if (!AindaEmitido(cupom->Chave))
      return;
    sat::ISat *s = Sat();
    // The records are touched only when the device confirms the cancellation.
    if (s && s->Cancelar(arquivo)) {
      const qint64 idMov = RegistrarCancelamento(cupom->Chave);
      if (TConfigIni::GetInstance()->ImpComprovante()
          || Mensagem(u"CFe cancelado com sucesso, deseja imprimir o cancelamento?"_s, fTitulo,
                      MB_YESNO + MB_ICONQUESTION)
                 == IDYES)
        s->ImprimirCFeCancelado(QString());
      CancelarCartoes(idMov);
    }
    break;
  }
  default:
    // Other emission types have no fiscal document to cancel: just the sale in progress is
    // cancelled, in a transaction of its own.
    if (Venda) {
      TTransacao t(fConexao);
      Venda->CancelarVenda();
      t.commit();
    }
    break;
  }
  Concluir();
}

} // namespace vendas
