// The handlers of the accounts list's buttons and of its person field.
#include "accounts/screens/ApoioTelasContas.h"
#include "accounts/screens/UfchContas.h"
#include "accounts/screens/UfrmBaixa.h"
#include "accounts/screens/UfrmLancaContas.h"
#include "accounts/screens/uFrmMultiplasBaixas.h"
#include "accounts/screens/UfrmEstorno.h"
#include "accounts/screens/UlstContas.h"
#include "accounts/screens/UrptUnicoBoleto.h"
#include "core/Clock.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/ItensCodigo.h"
#include "core/Numeros.h"
#include "core/Texto.h"
#include "data/EmpresaAtual.h"
#include "finance/Estorno.h"
#include "foundation/OperadorLogado.h"
#include "foundation/Registros.h"
#include "foundation/screens/UlstAuxiliar.h"
#include "platform/db/Transacao.h"
#include "reports/screens/UrptCarneBloqueto.h"
#include "reports/screens/UrptNotaPromossoria.h"
#include "reports/screens/UrptReciboConta.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace contas_telas;

// Resolves what was typed in the person field. An empty field opens the person search instead.
// Otherwise the text is matched as an id or as a CPF/CNPJ; a hit fills code and name, then filters
// and recomputes the totals. A miss clears the code and returns before Filtrar.
void TlstContas::edtCodigoEnter()
{
  if (edtCodigo->text().trimmed().isEmpty()) {
    btnPessoaClick();
    return;
  }
  // Separators are dropped so that one text can serve both comparisons: 12.345-6 is bound as the
  // number 123456 for the id and as the string 123456 for the document.
  const QString codigo = SomenteNumeros(edtCodigo->text()).trimmed();
  QSqlQuery q(FDQMestre->Connection());
  q.prepare(QStringLiteral("SELECT idPessoa, razaoSocial FROM pessoas WHERE idPessoa = ? OR cpfCnpj = ? LIMIT 1"));
  q.addBindValue(codigo.toLongLong());
  q.addBindValue(codigo);
  if (!q.exec())
    throw EDatabaseError(q.lastError().text());
  if (!q.next()) {
    EncerrarLeitura(FDQMestre->Connection());
    edtCodigo->clear();
    Mensagem(QStringLiteral("Código não encontrado."), windowTitle(), MB_ICONERROR);
    return;
  }
  // The id replaces the typed text, so the field holds an id even when the person was found by
  // document.
  edtCodigo->setText(q.value(0).toString());
  edtNome->setText(q.value(1).toString());
  Filtrar();
  CalcularContas();
}

// Picks a person in a modal search list and filters the accounts by the choice; edtCodigoEnter
// also comes here when its field is empty. Cancelling, or accepting an empty list, leaves code,
// name and filter as they were.
void TlstContas::btnPessoaClick()
{
  // Kind C adds the mother's name both as a column and as a search term. Each branch of the WHERE
  // text closes the OR group, which keeps the person group condition added below applied to the
  // entire search and not just to its last LIKE.
  const bool receber = fTipo == QLatin1String("C");
  QStringList sql{QStringLiteral("SELECT p.idPessoa AS `Id. Pessoa`, p.razaoSocial AS `Razão Social`, p.nomeFantasia AS `Nome Fantasia`, "
                                 "p.cpfCnpj AS `CPF/CNPJ`, c.cidade AS Cidade, c.uf AS UF") +
                      (receber ? QStringLiteral(", p.nomeMae AS `Nome da Mãe`") : QString()),
                  QStringLiteral("FROM pessoas p LEFT JOIN cidades c ON c.codCidade = p.codCidade"),
                  QStringLiteral("WHERE (p.idPessoa LIKE '%%' OR p.razaoSocial LIKE '%%' OR p.nomeFantasia LIKE '%%' OR "
                                 "p.cpfCnpj LIKE '%%' OR c.cidade LIKE '%%' OR c.uf LIKE '%%'") +
                      (receber ? QStringLiteral(" OR p.nomeMae LIKE '%%')") : QStringLiteral(")"))};
  const QString grupo = CondicaoGrupoPessoa(cbGrupos->ItemIndex(), QStringLiteral("p"));
  if (!grupo.isEmpty())
    sql << QStringLiteral("AND ") + grupo;
  sql << QStringLiteral("ORDER BY p.razaoSocial");
  TlstAuxiliar lista(this, FDQMestre->Connection());
  lista.setWindowTitle(QStringLiteral("Lista Auxiliar de Clientes"));
  lista.zrqAuxiliar->SetSQLLines(sql);
  if (lista.exec() == QDialog::Accepted && lista.zrqAuxiliar->Active() && !lista.zrqAuxiliar->IsEmpty()) {
    // These fields are looked up by their SQL alias, so an alias renamed in the query above must
    // be renamed here too.
    edtCodigo->setText(lista.zrqAuxiliar->FieldByName(QStringLiteral("Id. Pessoa")).AsString());
    edtNome->setText(lista.zrqAuxiliar->FieldByName(QStringLiteral("Razão Social")).AsString());
    Filtrar();
    CalcularContas();
  }
  EncerrarLeitura(FDQMestre->Connection());
}

// Puts the situation back to item 1 and the person back to everyone. Dates, payment method, person
// group and the check box keep their values and still apply to the Filtrar that follows.
void TlstContas::btnLimparClick()
{
  // fPronto is down while the three controls are set and up again before the one explicit Filtrar
  // and CalcularContas, so these lines must keep their order.
  fPronto = false;
  cbSituacao->SetItemIndex(1);
  edtCodigo->clear();
  edtNome->setText(QStringLiteral("Todos"));
  fPronto = true;
  Filtrar();
  CalcularContas();
}

// Searches among the accounts the current filter admits and moves the list to the chosen one. The
// filter and the totals are not touched.
void TlstContas::BtnLocalizarContaClick()
{
  QVariantMap parametros;
  // The condition text and its named values come from the same call: parametros is filled here and
  // bound below, before the dialog opens.
  const QString condicao = CondicaoFiltroContas(FiltroAtual(), parametros, true);
  TlstAuxiliar lista(this, FDQMestre->Connection());
  lista.setWindowTitle(QStringLiteral("Busca"));
  lista.zrqAuxiliar->SetSQLLines(
      {QStringLiteral("SELECT c.idConta AS ID, c.dtLancamento AS `Dt. Lançam.`, p1.razaoSocial AS Nome, c.dtVencimento AS "
                      "`Dt. Vencim.`, c.parcela AS `Par.`, c.qtdeParcelas AS `Qtde. Par.`, c.valor AS Valor, c.dtBaixa AS "
                      "`Dt. Baixa`, c.valBaixa AS `Val. Baixa`, c.historico AS `Histórico`"),
       QStringLiteral("FROM contas c LEFT JOIN pessoas p1 ON p1.idPessoa = c.idPessoa "
                      "LEFT JOIN contas_caixa cx ON cx.codContasCaixa = c.codContasCaixa"),
       QStringLiteral("WHERE ") + condicao,
       QStringLiteral("AND (c.idConta LIKE '%%' OR c.dtLancamento LIKE '%%' OR p1.razaoSocial LIKE '%%' OR c.dtVencimento "
                      "LIKE '%%' OR c.parcela LIKE '%%' OR c.qtdeParcelas LIKE '%%' OR c.valor LIKE '%%' OR c.dtBaixa LIKE "
                      "'%%' OR c.valBaixa LIKE '%%' OR c.historico LIKE '%%')"),
       QStringLiteral("ORDER BY c.idConta")});
  for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
    lista.zrqAuxiliar->SetParam(it.key(), it.value());
  if (lista.exec() == QDialog::Accepted && lista.zrqAuxiliar->Active() && !lista.zrqAuxiliar->IsEmpty()) {
    FDQMestre->Locate(QStringLiteral("idConta"), lista.zrqAuxiliar->FieldByName(QStringLiteral("ID")).Value());
    cxGrid1DBTableView1->setFocus();
  }
  EncerrarLeitura(FDQMestre->Connection());
}

// Opens the posting dialog for the current account. btnBaixarClick leaves the amount to the user;
// btnPagarCreditoClick passes pagoSaldo with an amount already agreed.
void TlstContas::AbrirBaixa(bool pagoSaldo, const QString &valorPago)
{
  bCalcular = true;
  TfrmBaixa baixa(this, FDQMestre->Connection());
  baixa.SetPagoSaldo(pagoSaldo);
  // The credit amount was checked against the balance and the debt before this call, so the field
  // is locked; an editable field would let the user go past that limit.
  if (pagoSaldo) {
    baixa.edtValPago->setText(valorPago);
    baixa.edtValPago->SetReadOnlyEx(true);
    QPalette p = baixa.edtValPago->palette();
    p.setColor(QPalette::Text, QColor(215, 228, 242));
    baixa.edtValPago->setPalette(p);
  }
  baixa.ShowModal(QString::number(IdConta()));
  Reativada();
}

// Posts the current account, or the selection when more than one row is selected. The current row
// must be open in both cases.
void TlstContas::btnBaixarClick()
{
  if (SemRegistros(QStringLiteral("Não existe registro para ser baixado.")))
    return;
  if (Status() != QLatin1String("A")) {
    Mensagem(QStringLiteral("A conta não esta em aberto portanto não pode ser baixada."), windowTitle(), MB_ICONINFORMATION);
    return;
  }
  if (SemOperador())
    return;
  const QStringList abertas = IdsSelecionados(true);
  // The number of selected rows picks the dialog, not the number of open ones: with three rows
  // selected and one of them open, the multiple posting still runs, and it receives the ids
  // gathered with the open-only option.
  if (cxGrid1DBTableView1->selectionModel()->selectedRows().size() > 1) {
    bCalcular = true;
    TfrmMultiplasBaixas multiplas(this, FDQMestre->Connection());
    multiplas.SetIDs(abertas.join(u','));
    if (multiplas.exec() == QDialog::Accepted)
      FDQMestre->Refresh();
    EncerrarLeitura(FDQMestre->Connection());
    Reativada();
    return;
  }
  AbrirBaixa(false, QString());
}

// TipoContaAtual lives outside this list and other screens can change it, so it is set back to the
// list's own kind before the dialog is built. Otherwise the new accounts could take the kind
// another screen left there.
void TlstContas::btnLancarClick()
{
  if (SemOperador())
    return;
  bCalcular = true;
  TipoContaAtual = fTipo;
  TfrmLancaContas lanca(this, FDQMestre->Connection());
  lanca.exec();
  Reativada();
}

// Puts the operator check and the kind in front of the inherited add. Reativada is not called
// here, unlike after the dialogs this class runs itself.
void TlstContas::BtnAddContaClick()
{
  if (SemOperador())
    return;
  bCalcular = true;
  TipoContaAtual = fTipo;
  BtnAddClick();
}

// Same preparation as for adding: the kind has to be in place before the inherited edit starts.
void TlstContas::BtnEditContaClick()
{
  if (SemOperador())
    return;
  bCalcular = true;
  TipoContaAtual = fTipo;
  BtnEditClick();
}

// The screen opens inside the MDI window; when the list has no such host, the click does nothing.
void TlstContas::BitBtn1Click()
{
  if (SemRegistros(QStringLiteral("Não existe registro para ser alterado os adicionais.")))
    return;
  if (MDI())
    MDI()->CriaForm<TlstDescriminacao>();
}

// Pays an open account from the person's credit. It works out what is owed now, caps it at the
// balance, asks how much to use and leaves the posting itself to AbrirBaixa. The TBaixa object
// here only supplies the discount, fine and interest.
void TlstContas::btnPagarCreditoClick()
{
  try {
    if (SemRegistros(QStringLiteral("Não existe registro para ser baixado.")))
      return;
    if (Status() != QLatin1String("A")) {
      Mensagem(QStringLiteral("A conta não esta em aberto portanto não pode ser baixada."), windowTitle(), MB_ICONINFORMATION);
      return;
    }
    if (SemOperador())
      return;
    const QSqlDatabase con = FDQMestre->Connection();
    const Currency saldo = SaldoCreditoPessoa(FDQMestre->FieldByName(QStringLiteral("idPessoa")).AsString().toLongLong(), con);
    // Zero, negative and sub-cent balances stop here; exactly 0.01 goes on.
    if (saldo < Currency::Parse(QStringLiteral("0.01"))) {
      EncerrarLeitura(con);
      Mensagem(QStringLiteral("Cliente sem saldo suficiente!"), windowTitle(), MB_ICONERROR);
      return;
    }
    // Configuration, dates, value and payment type are all set before the discount, fine and
    // interest are read from the object.
    TBaixa baixa(con);
    baixa.SetIdOperador(IdOperadorLogado.toInt());
    baixa.SetIdConta(IdConta());
    AplicarConfigReceber(baixa, con);
    baixa.SetDtBaixa(vz::Now());
    baixa.SetDtVencimento(FDQMestre->FieldByName(QStringLiteral("dtVencimento")).AsDateTime().date());
    baixa.SetValor(FDQMestre->FieldByName(QStringLiteral("valor")).AsCurrency());
    baixa.SetCodTipoPgLanc(FDQMestre->FieldByName(QStringLiteral("codTipoPgLanc")).AsString());
    // Each part is rounded before the sum, so the total agrees with parts shown to the cent. For a
    // value of 100.00, discount 5.004, fine 2.00 and interest 0.336: 100.00 - 5.00 + 2.00 + 0.34 =
    // 97.34.
    const Currency devido = baixa.Valor() - Arredondar2(baixa.GetDesconto()) + Arredondar2(baixa.GetMulta()) +
                            Arredondar2(baixa.GetJuros());
    EncerrarLeitura(con);
    // With 97.34 owed and 60.00 of credit, at most 60.00 can be used; with 200.00 of credit, at
    // most 97.34.
    const Currency usavel = std::min(devido, saldo);
    QString resposta;
    // Asks again until the amount is above zero and within the cap. Dismissing the prompt leaves
    // without posting.
    for (;;) {
      if (!Dialogos().InputTexto(windowTitle(),
                                 QStringLiteral("Seu saldo disponível é: ") + Moeda2(saldo) + u'\r' +
                                     QStringLiteral("O valor da conta é: ") + Moeda2(devido) + u'\r' +
                                     QStringLiteral("Quanto você deseja usar do crédito?"),
                                 resposta))
        return;
      const Currency v = TextoParaValor(resposta);
      if (v > Currency() && v <= usavel)
        break;
    }
    // The answer is parsed and formatted again, so the dialog receives a uniform amount and not
    // the text as typed.
    AbrirBaixa(true, Moeda2(TextoParaValor(resposta)));
  } catch (const std::exception &e) {
    // The prefix tells which operation failed. It also covers errors raised while the posting
    // dialog is open, since AbrirBaixa runs inside the try.
    throw Exception(QStringLiteral("lstContas.PagarcomCredito") + ExceptionMessage(e));
  }
}

// Reverses the posting of the current account, which must have status P. The edit fields are
// filled from the current row, while SetConta passes the id and the kind; both happen before the
// dialog runs.
void TlstContas::btnEstornarClick()
{
  if (SemRegistros(QStringLiteral("Não existe registro para ser estornado.")))
    return;
  if (Status() != QLatin1String("P")) {
    Mensagem(QStringLiteral("A conta não esta baixada."), windowTitle(), MB_ICONINFORMATION);
    return;
  }
  if (SemOperador())
    return;
  bCalcular = true;
  TfrmEstorno estorno(this, FDQMestre->Connection());
  const auto texto = [this](const char *c) { return FDQMestre->FieldByName(QString::fromLatin1(c)).AsString(); };
  estorno.edtNome->setText(texto("Nome"));
  estorno.edtParcela->setText(texto("parcela"));
  estorno.edtQtdePar->setText(texto("qtdeParcelas"));
  estorno.edtDtVencimento->setText(texto("dtVencimento"));
  estorno.edtDtBaixa->setText(texto("dtBaixa"));
  estorno.edtValor->setText(texto("valor"));
  estorno.edtHistorico->setText(texto("historico"));
  estorno.SetConta(IdConta(), fTipo);
  estorno.exec();
  Reativada();
}

void TlstContas::btnCancelarClick()
{
  if (SemRegistros(QStringLiteral("Não existe registro para ser cancelado.")))
    return;
  if (Status() != QLatin1String("A")) {
    Mensagem(QStringLiteral("Esta conta não está em Aberto"), windowTitle(), MB_ICONERROR);
    return;
  }
  // The id is read once, before the prompts, so the account named in the question is the one
  // cancelled.
  const qint64 id = IdConta();
  if (Mensagem(QStringLiteral("Deseja cancelar a conta ") + QString::number(id) + u'?', windowTitle(),
               MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  QString motivo;
  // An empty or dismissed prompt gives up. Any other length outside the range asks again from a
  // blank text: 14 characters are refused, 15 and 50 are accepted.
  for (;;) {
    motivo.clear();
    if (!Dialogos().InputTexto(QStringLiteral("Informe o motivo do Cancelamento"),
                               QStringLiteral("O motivo do cancelamento deve possuir no de 15 à 50 caracteres"), motivo) ||
        motivo.isEmpty())
      return;
    if (motivo.size() >= 15 && motivo.size() <= 50)
      break;
  }
  bCalcular = true;
  {
    // The inner block ends the transaction before the list is read again. If CancelarConta throws,
    // the commit is not reached and neither is the refresh.
    TTransacao t(FDQMestre->Connection());
    CancelarConta(motivo, id, FDQMestre->Connection());
    t.commit();
  }
  Filtrar();
  CalcularContas();
}

void TlstContas::BtnDeleteContaClick()
{
  if (SemOperador())
    return;
  if (SemRegistros(QStringLiteral("Não existe registro para ser apagado.")))
    return;
  const QString origem = FDQMestre->FieldByName(QStringLiteral("tpOrigem")).AsString();
  // Accounts with these origins belong to a movement, and deleting one here would leave that
  // movement without its account.
  if (origem == QLatin1String("DNF") || origem == QLatin1String("MOV")) {
    Mensagem(QStringLiteral("Esta conta esta associada a uma movimentação por isso NÃO pode ser apagada."), windowTitle(),
             MB_ICONINFORMATION);
    return;
  }
  if (Status() == QLatin1String("P")) {
    Mensagem(QStringLiteral("não é possível apagar uma conta baixada."), windowTitle(), MB_ICONINFORMATION);
    return;
  }
  // The totals are recomputed directly after the inherited delete, so bCalcular is not needed
  // here.
  BtnDeleteClick();
  CalcularContas();
}

// Open and posted accounts both get a receipt; only status C is refused.
void TlstContas::BtnPrintContaClick()
{
  if (SemRegistros(QStringLiteral("Não existe registro para imprimir")))
    return;
  if (Status() == QLatin1String("C")) {
    Mensagem(QStringLiteral("Não é possível imprimir, conta está cancelada!"), windowTitle(), MB_ICONINFORMATION);
    return;
  }
  TrptReciboConta recibo(this, FDQMestre->Connection());
  recibo.SetIdConta(QString::number(IdConta()));
  recibo.exec();
}

// The slip and the booklet: an operator, a row, the current account not cancelled; the selected
// accounts, or the current one.
QStringList TlstContas::IdsParaCobranca(const QString &documento)
{
  // An empty list tells the caller to stop, and both callers return on it without a message of
  // their own.
  if (SemOperador())
    return {};
  if (SemRegistros(QStringLiteral("Não existe registro para ser gerado boleto.")))
    return {};
  if (Status() == QLatin1String("C")) {
    Mensagem(QStringLiteral("Não é possível imprimir ") + documento + QStringLiteral(", conta está cancelada!"), windowTitle(), MB_ICONINFORMATION);
    return {};
  }
  QStringList ids = IdsSelecionados(false);
  // With nothing selected the current account is used, so from here on the list has at least one
  // id.
  if (ids.isEmpty())
    ids << QString::number(IdConta());
  return ids;
}

// Prints one booklet for the chosen accounts, passed as comma-separated ids such as 12,15. The
// note text comes from the current row's obs, however many accounts are included. Printing starts
// directly, without showing a screen first, so everything must be set before the last call.
void TlstContas::btnBloquetoClick()
{
  const QStringList ids = IdsParaCobranca(QStringLiteral("bloqueto"));
  if (ids.isEmpty())
    return;
  TrptCarneBloqueto carne(FDQMestre->Connection());
  carne.SetTipoOrigem(financeiro::TTipoOrigem::toSem);
  carne.SetIdOrigem(ids.join(u','));
  carne.QRMemo3 = FDQMestre->FieldByName(QStringLiteral("obs")).AsString();
  carne.BtnPrintClick();
}

void TlstContas::btnBoletoClick()
{
  const QStringList ids = IdsParaCobranca(QStringLiteral("boleto"));
  if (ids.isEmpty())
    return;
  TrptUnicoBoleto boleto(this, FDQMestre->Connection());
  boleto.IDs = ids.join(u',');
  boleto.exec();
}

// Builds a promissory note for the current account. The debtor is the issuer and the other side
// the creditor, so person and company swap places with the list's kind.
void TlstContas::btnNotaPromissoriaClick()
{
  if (SemRegistros(QStringLiteral("Não existe registro para ser gerado promissoria."), MB_ICONINFORMATION))
    return;
  const QString idPessoa = FDQMestre->FieldByName(QStringLiteral("idPessoa")).AsString();
  // A note needs two parties; a blank or zero idPessoa means the account has no person.
  if (idPessoa.isEmpty() || idPessoa == QLatin1String("0")) {
    Mensagem(QStringLiteral("Informe a pessoa na Conta."), windowTitle(), MB_ICONINFORMATION);
    return;
  }
  if (Status() == QLatin1String("C")) {
    Mensagem(QStringLiteral("Não é possível gerar Nota promissória, conta está cancelada!"), windowTitle(), MB_ICONINFORMATION);
    return;
  }
  QSqlQuery q(FDQMestre->Connection());
  // The inner join gives no row for a person without a matching city; pessoa then keeps its
  // default fields and receives just the name below.
  q.prepare(QStringLiteral("SELECT p.razaoSocial, p.cpfCnpj, c.uf, c.cidade, p.bairro, p.logradouro, p.numero FROM pessoas p "
                           "INNER JOIN cidades c ON c.codCidade = p.codCidade WHERE p.idPessoa = ?"));
  q.addBindValue(idPessoa.toLongLong());
  if (!q.exec())
    throw EDatabaseError(q.lastError().text());
  TrptNotaPromissoria::TPessoa pessoa;
  // TPessoa is filled by position, so the SELECT columns, this list and the one for empresa must
  // follow the same order: name, document, state, city, district, street, number.
  if (q.next())
    pessoa = {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
              q.value(4).toString(), q.value(5).toString(), q.value(6).toString()};
  EncerrarLeitura(FDQMestre->Connection());
  const TEmpresa &e = Empresa();
  const TrptNotaPromissoria::TPessoa empresa{e.RazaoSocial, e.CNPJ, e.UF, e.Cidade, e.Bairro, e.Logradouro, e.Numero};
  const QString nome = FDQMestre->FieldByName(QStringLiteral("Nome")).AsString();
  TrptNotaPromissoria nota(this);
  // In kind C the person owes the company, and the id is put before the name, as in "42 - " plus
  // the name. In the other kind the company is the issuer and the person's name stands alone.
  if (fTipo == QLatin1String("C")) {
    pessoa.Nome = idPessoa + QStringLiteral(" - ") + nome;
    nota.Emitente = pessoa;
    nota.Credor = empresa;
  } else {
    pessoa.Nome = nome;
    nota.Emitente = empresa;
    nota.Credor = pessoa;
  }
  const auto moeda = [this](const char *c) { return FDQMestre->FieldByName(QString::fromLatin1(c)).AsCurrency(); };
  nota.Nota.Numero = int(IdConta());
  nota.Nota.Emissao = FDQMestre->FieldByName(QStringLiteral("dtLancamento")).AsDateTime().date();
  nota.Nota.Vencimento = FDQMestre->FieldByName(QStringLiteral("dtVencimento")).AsDateTime().date();
  // Uses the amounts stored in the row, not ones recalculated for today: 200.00 - 10.00 discount +
  // 3.00 interest + 4.00 fine + 1.00 fee = 198.00.
  nota.Nota.Valor = moeda("valor") - moeda("valDesconto") + moeda("valJuros") + moeda("valMulta") + moeda("valTaxa");
  nota.exec();
}
