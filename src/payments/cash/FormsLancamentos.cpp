/*
 * Drives the opening and the OK of the withdrawal, supply and expense screens without their
 * widgets. Abrir loads the pick lists and the starting values; Confirmar later finds the chosen
 * items by index in those same lists, so Abrir has to run first. Confirmar makes its checks in a
 * fixed order, and the first that fails shows its message and notes the focus through Recusar.
 * Past the checks a transaction is opened on the register's connection, TLancamentosCaixa posts
 * the rows and the voucher, and the commit comes last. An exception on the way is raised again
 * under the screen's own prefix.
 */
#include "payments/cash/FormsLancamentos.h"

#include "foundation/Configuracoes.h"
#include "foundation/ConsultaSQL.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/ItensCodigo.h"
#include "core/Numeros.h"
#include "payments/ControleCaixa.h"
#include "payments/cash/LancamentosCaixa.h"
#include "payments/cash/SqlCaixa.h"
#include "platform/db/EventosConexao.h"
#include "platform/db/Transacao.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

TFormLancamentoBase::TFormLancamentoBase(TControleCaixa &controle, int caixaEstacao, int operadorLogado)
    : fControle(controle), fCon(controle.Conexao()), fCaixaEstacao(caixaEstacao), fOperadorLogado(operadorLogado)
{
}

// Both lists are rebuilt in code order. comTodos puts one extra item ahead of the payment types,
// so index 0 is then no single type and the first real one stands at 1; without it the first type
// stands at 0.
void TFormLancamentoBase::CarregarListas(bool comTodos)
{
  fOperadores.clear();
  fTipos.clear();
  QSqlQuery q = caixa::Executar(fCon, u"SELECT idOperador, nomeExibicao FROM acesso_operadores ORDER BY idOperador"_s);
  while (q.next()) {
    // The size before the append is the index this operator is about to get: for the third row it
    // is 2.
    if (q.value(0).toInt() == fOperadorLogado)
      fOperadorSelecionado = int(fOperadores.size());
    fOperadores << u'[' + q.value(0).toString() + u"] "_s + q.value(1).toString();
  }
  if (comTodos)
    fTipos << u"- Todos"_s;
  QSqlQuery t = caixa::Executar(fCon, u"SELECT codTipoPg, descricao FROM tipo_pg ORDER BY codTipoPg"_s);
  while (t.next())
    fTipos << u'[' + t.value(0).toString() + u"] "_s + t.value(1).toString();
}

// toInt gives 0 when the code is empty or not a number.
int TFormLancamentoBase::CodigoOperador(const QString &item) { return GetCodigo(item).toInt(); }

// Falls back on the whole item when GetTextoItem finds no text in it, so a non-empty item does not
// reach the posting as an empty name.
QString TFormLancamentoBase::NomeItem(const QString &item)
{
  const QString texto = GetTextoItem(item, 0);
  return texto.isEmpty() ? item : texto;
}

// Answers false in every case, so a check can refuse in one return statement. In the withdrawal,
// whose Confirmar gives an int, that false becomes the 0 that keeps the screen open.
bool TFormLancamentoBase::Recusar(const QString &texto, const QString &titulo, TFocoLancamento foco, int estilo)
{
  fFoco = foco;
  Mensagem(texto, titulo, estilo);
  return false;
}

// ---- withdrawal

void TSangriaForm::Abrir()
{
  CarregarListas(true);
  SelecionarTipo(fFechamentoCaixa || fTipos.size() < 2 ? 0 : 1);
}

// Index 0 asks for the balance with an empty type code. The answer stays in fLimite, against which
// Confirmar tests the amount without asking again, so a change of type must come through here.
void TSangriaForm::SelecionarTipo(int indice)
{
  fTipo = indice;
  const QString forma = indice > 0 ? GetCodigo(fTipos.value(indice)) : QString();
  fLimite = fControle.LimiteSangriaDespesa(forma, fCaixaEstacao);
  fValor = fLimite;
}

int TSangriaForm::Confirmar(Currency valor, int operador)
{
  const QString titulo = u"Sangria"_s;
  try {
    fFoco = TFocoLancamento::Nenhum;
    // The default of 0 stands for a central box that was not chosen yet.
    const int central = GetConfig(u"InfoGeral"_s, u"idCaixaSuprimentoSangria"_s, 0, fCon).toInt();
    if (central == 0)
      return Recusar(u"Selecione o Caixa de Destino."_s, titulo, TFocoLancamento::Nenhum, MB_ICONERROR);
    if (caixa::ConfigInfoGeral(fCon, u"codContasCaixaSangria"_s).isEmpty())
      return Recusar(u"Selecione o Cod. de Conta do Caixa para Sangria."_s, titulo, TFocoLancamento::Nenhum,
                     MB_ICONERROR);
    if (caixa::ConfigInfoGeral(fCon, u"codContasCaixaSuprimento"_s).isEmpty())
      return Recusar(u"Selecione o Cod. de Conta do Caixa para Suprimento."_s, titulo, TFocoLancamento::Nenhum,
                     MB_ICONERROR);
    if (valor <= Currency())
      return Recusar(u"O valor da sangria deve ser maior que zero."_s, titulo, TFocoLancamento::Valor, MB_ICONERROR);
    // The limit itself is accepted: with a balance of 200,00, an amount of 200,00 passes and
    // 200,01 is refused.
    if (valor > fLimite)
      return Recusar(u"O valor da sangria não deve exceder "_s + FormatarValor(fLimite, ffCurrency, 2) + u'.', titulo,
                     TFocoLancamento::Valor, MB_ICONERROR);
    if (fTipo < 0)
      return Recusar(u"Selecione uma forma da sangria"_s, titulo, TFocoLancamento::Tipo, MB_ICONERROR);
    if (central == fCaixaEstacao)
      return Recusar(u"O caixa para suprimento/sangria NÃO pode ser igual ao caixa padrão."_s, titulo,
                     TFocoLancamento::Nenhum, MB_ICONWARNING);
    const QString item = fTipos.value(fTipo);
    // With index 0 the empty type code makes LancaSuprimentoSangria post the balance of each type
    // it finds, and valor only reaches the voucher.
    const QString forma = fTipo > 0 ? GetCodigo(item) : QString();
    const QString operadorItem = fOperadores.value(operador);
    // Opened by the closing, the withdrawal joins the closing's unit of work and is committed with
    // the closed shift; opened alone it is a unit of its own. Refused or failed, the unit is undone.
    TTransacao transacao(fCon);
    if (!TLancamentosCaixa(fControle).LancaSuprimentoSangria(ssSangria, forma, valor, fCaixaEstacao, central,
                                                             CodigoOperador(operadorItem), NomeItem(operadorItem),
                                                             NomeItem(item)))
      return 0;
    transacao.commit();
    // All types, or an amount equal to the total given by SetValorTotal, counts as the whole
    // balance: with a total of 300,00, a single type of 300,00 gives mrSangriaTotal and one of
    // 120,00 gives IDOK.
    return fTipo == 0 || valor == fValorTotal ? mrSangriaTotal : IDOK;
  } catch (const std::exception &e) {
    // The transaction is local to the try block, so it is already gone, and the posting undone,
    // when this handler runs.
    throw Exception(u"TfrmSangria.BtnOkClick\r"_s + ExceptionMessage(e));
  }
}

// ---- supply

void TSuprimentoForm::Abrir()
{
  CarregarListas(false);
  fValorInicial = GetConfig(u"InfoGeral"_s, u"valorCaixaSuprimento"_s, u"0"_s, fCon).toString();
}

bool TSuprimentoForm::Confirmar(const QString &valorTexto, int operador, int tipo)
{
  const QString titulo = u"Suprimento"_s;
  try {
    fFoco = TFocoLancamento::Nenhum;
    const Currency valor = TextoParaValor(valorTexto);
    const int central = GetConfig(u"InfoGeral"_s, u"idCaixaSuprimentoSangria"_s, 0, fCon).toInt();
    if (central == 0)
      return Recusar(u"Selecione o Caixa de Origem."_s, titulo, TFocoLancamento::Nenhum, MB_ICONERROR);
    if (caixa::ConfigInfoGeral(fCon, u"codContasCaixaSangria"_s).isEmpty())
      return Recusar(u"Selecione o Cod. de Conta do Caixa para Sangria."_s, titulo, TFocoLancamento::Nenhum,
                     MB_ICONERROR);
    if (caixa::ConfigInfoGeral(fCon, u"codContasCaixaSuprimento"_s).isEmpty())
      return Recusar(u"Selecione o Cod. de Conta do Caixa para Suprimento."_s, titulo, TFocoLancamento::Nenhum,
                     MB_ICONERROR);
    if (valor <= Currency())
      return Recusar(u"O valor suprimento deve ser maior que zero."_s, titulo, TFocoLancamento::Valor, MB_ICONERROR);
    if (tipo < 0 || tipo >= fTipos.size())
      return Recusar(u"Selecione uma forma do suprimento"_s, titulo, TFocoLancamento::Tipo, MB_ICONERROR);
    if (central == fCaixaEstacao)
      return Recusar(u"O caixa para suprimento/sangria NÃO pode ser igual ao caixa padrão."_s, titulo,
                     TFocoLancamento::Nenhum, MB_ICONWARNING);
    const QString item = fTipos.value(tipo);
    const QString operadorItem = fOperadores.value(operador);
    // Refused or failed, the posting is undone as a whole.
    TTransacao transacao(fCon);
    // The same routine as the withdrawal with the boxes swapped: the central box is the origin and
    // the station box the destination. A false answer skips the commit but still closes the
    // screen.
    if (TLancamentosCaixa(fControle).LancaSuprimentoSangria(ssSuprimento, GetCodigo(item), valor, central,
                                                            fCaixaEstacao, CodigoOperador(operadorItem),
                                                            NomeItem(operadorItem), NomeItem(item))) {
      // Keeps the text as it was typed, for Abrir to offer next time. It is written only after a
      // true posting and ahead of the commit.
      SetConfig(u"InfoGeral"_s, u"valorCaixaSuprimento"_s, valorTexto, fCon, false);
      transacao.commit();
    }
    return true;
  } catch (const std::exception &e) {
    throw Exception(u"TfrmSuprimento.BtnOkClick\r"_s + ExceptionMessage(e));
  }
}

// ---- expense

TDespesaForm::TDespesaForm(TControleCaixa &controle, int caixaEstacao, int operadorLogado,
                           const QString &nomeOperador)
    : TFormLancamentoBase(controle, caixaEstacao, operadorLogado), fNomeOperador(nomeOperador)
{
}

void TDespesaForm::Abrir()
{
  CarregarListas(false);
  const QString codigo = caixa::ConfigInfoGeral(fCon, u"codContasCaixaDespesa"_s);
  fContaInicial = u" - Selecione uma Conta do Caixa"_s;
  if (!codigo.isEmpty()) {
    const QVariant descricao =
        caixa::Valor(fCon, u"SELECT descricao FROM contas_caixa WHERE codContasCaixa = ?"_s, {codigo});
    if (descricao.isValid())
      fContaInicial = u'[' + codigo + u"] "_s + descricao.toString();
  }
}

bool TDespesaForm::Confirmar(const QString &valorTexto, int tipo, const QString &descricao, const QString &conta)
{
  const QString titulo = u"Lançamento de Despesas"_s;
  try {
    fFoco = TFocoLancamento::Nenhum;
    // value gives an empty text for an index outside the list, so the limit can be asked before
    // tipo is checked; the result counts only once that check has passed.
    const QString item = fTipos.value(tipo);
    const QString forma = GetCodigo(item);
    // Asked afresh at OK, whereas the withdrawal uses the balance kept when its type was selected.
    const Currency limite = fControle.LimiteSangriaDespesa(forma, fCaixaEstacao);
    const Currency valor = TextoParaValor(valorTexto);
    const QString codigoConta = GetCodigo(conta);
    if (codigoConta.isEmpty())
      return Recusar(u"Selecione uma conta do caixa."_s, titulo, TFocoLancamento::Conta, MB_ICONINFORMATION);
    if (tipo < 0 || tipo >= fTipos.size())
      return Recusar(u"Selecione uma forma da despesa"_s, titulo, TFocoLancamento::Tipo, MB_ICONERROR);
    if (descricao.trimmed().isEmpty())
      return Recusar(u"Informe a descrição da despesa."_s, titulo, TFocoLancamento::Descricao, MB_ICONERROR);
    if (valor <= Currency())
      return Recusar(u"O valor da depesa deve ser maior que zero."_s, titulo, TFocoLancamento::Valor, MB_ICONERROR);
    if (valor > limite)
      return Recusar(u"O valor da despesa não deve exceder o Limite de Despesa: R$"_s
                         + FormatarValor(limite, ffNumber, 2) + u'.',
                     titulo, TFocoLancamento::Valor, MB_ICONERROR);
    // Refused or failed, the posting is undone as a whole.
    TTransacao transacao(fCon);
    // The description is cut to 100 characters here, the length at which the cash-book row is cut
    // too, so the voucher and the row carry the same text.
    if (TLancamentosCaixa(fControle).LancaDespesa(codigoConta, forma, valor, descricao.left(100), fCaixaEstacao,
                                                  fOperadorLogado, fNomeOperador, NomeItem(item))) {
      SetConfig(u"InfoGeral"_s, u"codContasCaixaDespesa"_s, codigoConta, fCon, false);
      transacao.commit();
    }
    return true;
  } catch (const std::exception &e) {
    throw Exception(u"TfrmLancaDespesa.BtnOkClick\r"_s + ExceptionMessage(e));
  }
}
