// The actions of the product record form: the checks and the save, taxes from the group, prices,
// duplication, sizes, options, grades, composition, extra barcodes and pictures.
#include "data/EmpresaAtual.h"
#include "fiscal/sat/ConfigSAT.h"
#include "core/Calculo.h"
#include "core/Clock.h"
#include "foundation/Configuracoes.h"
#include "foundation/DM1.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "foundation/Imagens.h"
#include "core/Numeros.h"
#include "foundation/Registros.h"
#include "platform/db/Transacao.h"
#include "platform/ui/MDI.h"
#include "platform/ui/UtilControles.h"
#include "data/blo/Impostos.h"
#include "stock/ApoioEstoque.h"
#include "stock/BarrasProduto.h"
#include "stock/BloOpcional.h"
#include "stock/BloProdutosTamanho.h"
#include "stock/screens/ListasProduto.h"
#include "stock/screens/UfchCodigoBarras.h"
#include "stock/screens/UfchComposicao.h"
#include "stock/screens/UfchProdutos.h"

#include <QBuffer>
#include <QImage>

using uCadastroProduto::SetValor;
using uCadastroProduto::Valor;

namespace {

// With nothing selected currentIndex is -1 and the answer is a null string, which Validar then
// stores as NULL; GetCode is asked only when a row is chosen.
QString CodigoComboProduto(const TComboBoxEx2 *cb) { return cb->currentIndex() < 0 ? QString() : cb->GetCode().toString(); }

// A failure while reading the SAT settings counts as equipment 0, so Validar goes on as for a shop
// without SAT instead of stopping the save with an exception.
int EquipamentoSatProduto()
{
  try {
    return sat::TConfigSATBlo::GetInstance()->fSat.EquipamentoSAT();
  } catch (const std::exception &) {
    return 0;
  }
}

} // namespace

// Finds the tab by its exact caption, so the tab titles and the names given in the rule failures
// have to agree. A caption that matches no tab leaves the current one in front. The tab is
// switched before the focus is set, so that the control is on the page being shown.
void TfchProdutos::IrPara(const QString &aba, const QString &controle)
{
  for (int i = 0; i < lgAbas->count(); ++i)
    if (lgAbas->tabText(i) == aba)
      lgAbas->setCurrentIndex(i);
  // An empty control name just brings the tab forward. findChild searches by object name and gives
  // null for an unknown one, and then the focus stays where it was.
  if (!controle.isEmpty())
    if (QWidget *w = findChild<QWidget *>(controle))
      w->setFocus();
}

// Copies both tax tabs into the product row: the entry tab mostly into the fields ending in Ent,
// the exit tab into those without it. The helpers compare before writing, so values that are
// already there are not set again. Callers run EditarSeNavegando first, because the fields are
// written directly here. The values come from the controls, so anything computed elsewhere has to
// be loaded into the tabs before this call.
void TfchProdutos::GravarAbasNoProduto()
{
  const int crt = Empresa().CRT;
  const uGrupoProdutos::TAbaImpostos e = tabImpEntrada->Valores();
  const uGrupoProdutos::TAbaImpostos s = tabImpSaida->Valores();
  // Empty text is stored as NULL, not as an empty string.
  const auto texto = [this](const char *c, const QString &v) {
    TField &f = fDs->FieldByName(QString::fromLatin1(c));
    const QVariant novo = v.isEmpty() ? QVariant() : QVariant(v);
    if (f.Value() != novo)
      f.SetValue(novo);
  };
  // The IsNull test makes a rate of 0 go into a NULL field, even if Valor reads that NULL as an
  // equal amount. Without it the column could stay NULL after the operator left the box at zero.
  const auto taxa = [this](const char *c, Currency v) {
    if (Valor(*fDs, QString::fromLatin1(c)) != v || fDs->FieldByName(QString::fromLatin1(c)).IsNull())
      SetValor(*fDs, QString::fromLatin1(c), v);
  };
  texto("origemEnt", e.Origem);
  // The stored ICMS code is built from the origin and the company's CRT as well as from the code
  // chosen, so it has to be worked out again when one of them changes. The exit code below follows
  // the same path.
  texto("cstICMSEnt", uRegrasProduto::ArmazenarCstIcms(e.Origem, e.CodigoIcms, crt));
  taxa("pRedICMSEnt", e.PRedICMS);
  taxa("pICMSEnt", e.PICMS);
  taxa("pAgrICMSSTEnt", e.PAgrICMSST);
  taxa("pRedICMSSTEnt", e.PRedICMSST);
  taxa("pICMSSTEnt", e.PICMSST);
  texto("cstPISEnt", e.CstPIS);
  taxa("pPISEnt", e.PPIS);
  texto("cstCOFINSEnt", e.CstCOFINS);
  taxa("pCOFINSEnt", e.PCOFINS);
  texto("cstIPIEnt", e.CstIPI);
  taxa("pIPIEnt", e.PIPI);
  // The contribution codes come from the entry tab and the credit codes, further down, from the
  // exit tab. Each is one field per product, with no entry and exit pair.
  texto("natComtribuicaoEstPIS", e.NatComtribuicaoEstPIS);
  texto("natComtribuicaoEstCOFINS", e.NatComtribuicaoEstCOFINS);
  texto("origem", s.Origem);
  texto("cstICMS", uRegrasProduto::ArmazenarCstIcms(s.Origem, s.CodigoIcms, crt));
  taxa("pRedICMS", s.PRedICMS);
  taxa("pICMS", s.PICMS);
  taxa("pAgrICMSST", s.PAgrICMSST);
  taxa("pRedICMSST", s.PRedICMSST);
  taxa("pICMSST", s.PICMSST);
  texto("cstPIS", s.CstPIS);
  taxa("pPIS", s.PPIS);
  texto("cstCOFINS", s.CstCOFINS);
  taxa("pCOFINS", s.PCOFINS);
  texto("cstIPI", s.CstIPI);
  taxa("pIPI", s.PIPI);
  texto("natCreditoEstPIS", s.NatCreditoEstPIS);
  texto("natCreditoEstCOFINS", s.NatCreditoEstCOFINS);
  texto("codCfop", s.CfopCupom);
  // These two are read straight from the controls of the exit tab and are not taken from the
  // snapshot in s.
  taxa("pSN", TAbaImpostosTela::Taxa(tabImpSaida->EdtSN));
  texto("exIPI", tabImpSaida->edtExIpi->text());
  // An id of 0 is written only over a field that already has a value. A field holding 12 becomes 0
  // when the tab has no choice, while a NULL field stays NULL. The COFINS id below keeps the same
  // rule.
  if (s.IdNatReceitaPIS > 0 || !fDs->FieldByName(QStringLiteral("idNatReceitaPIS")).IsNull())
    fDs->FieldByName(QStringLiteral("idNatReceitaPIS")).SetValue(s.IdNatReceitaPIS);
  if (s.IdNatReceitaCOFINS > 0 || !fDs->FieldByName(QStringLiteral("idNatReceitaCOFINS")).IsNull())
    fDs->FieldByName(QStringLiteral("idNatReceitaCOFINS")).SetValue(s.IdNatReceitaCOFINS);
}

// First moves the combos, the tax tabs and the dates into the record, then gathers the facts in d
// and leaves the judgement to uRegrasProduto::Validar. Nothing is posted here, but a call that
// fails still leaves the record changed with what the screen shows. Saving, generating price
// tables, duplicating and adding a barcode all start with this call and stop on HasError.
TReturnBoolean TfchProdutos::Validar()
{
  TReturnBoolean r;
  r.Clear();
  TDM1 *dm = TDM1::Instancia();
  const QSqlDatabase con = fDs->Connection();
  EditarSeNavegando();
  // 1. The combos into the record.
  const auto texto = [this](const char *c, const QString &v) {
    TField &f = fDs->FieldByName(QString::fromLatin1(c));
    const QVariant novo = v.isEmpty() ? QVariant() : QVariant(v);
    if (f.Value() != novo)
      f.SetValue(novo);
  };
  texto("status", CodigoComboProduto(rgStatus));
  texto("un", CodigoComboProduto(cbUnidade));
  texto("tpManufatura", Producao());
  GravarAbasNoProduto();
  // The position in the combo is itself the stored value: the third row is saved as 2. Reordering
  // the rows would change the meaning of saved products. A hidden combo, or its first row, gives
  // 0.
  const int decreto = cbDecreto->isVisible() && cbDecreto->currentIndex() > 0 ? cbDecreto->currentIndex() : 0;
  if (fDs->FieldByName(QStringLiteral("decreto29560")).AsInteger() != decreto)
    fDs->FieldByName(QStringLiteral("decreto29560")).SetValue(decreto);
  const QString tipoProd = TipoProd();
  // The type is kept as a number, so the code "7" is stored as 7. An empty type is written as NULL
  // instead of passing through toInt, which would make it 0.
  if (fDs->FieldByName(QStringLiteral("tipoProd")).AsString() != tipoProd || tipoProd.isEmpty())
    fDs->FieldByName(QStringLiteral("tipoProd")).SetValue(tipoProd.isEmpty() ? QVariant() : QVariant(tipoProd.toInt()));
  // 2. Dates.
  if (fDs->State() == TDataSetState::dsInsert || fDs->FieldByName(QStringLiteral("dtCadastro")).IsNull())
    fDs->FieldByName(QStringLiteral("dtCadastro")).SetValue(vz::Today());
  // Set on each call, before the checks have passed, unlike dtCadastro, which is filled for a new
  // record or when it is missing.
  fDs->FieldByName(QStringLiteral("dtAtualizacao")).SetValue(vz::Today());
  // 4. The checks.
  uRegrasProduto::TDadosValidacao d;
  d.Producao = Producao();
  // Counts the rows the composition query holds at this moment. After FiltrarComposicao has
  // narrowed it to one size, the other sizes' components are not in the number. A closed query
  // counts as 0.
  d.LinhasComposicao = dm && dm->zqComposicao->Active() ? dm->zqComposicao->RecordCount() : 0;
  d.Nome = fDs->FieldByName(QStringLiteral("nome")).AsString();
  d.CodBarrasEmUso =
      uBarrasProduto::CodigoBarrasEmUso(con, fDs->FieldByName(QStringLiteral("codBarras")).AsString(), IdProduto());
  d.Grupo = edtGrupo->text();
  d.TipoGrupo = fTipoGrupo;
  d.Ncm = fDs->FieldByName(QStringLiteral("ncm")).AsString();
  d.Cest = fDs->FieldByName(QStringLiteral("cest")).AsString();
  d.CombustivelVisivel = uRegrasProduto::CombustivelVisivel(fTipoGrupo);
  d.PGLP = Valor(*fDs, QStringLiteral("comb_pGLP"));
  d.PGNn = Valor(*fDs, QStringLiteral("comb_pGNn"));
  d.PGNi = Valor(*fDs, QStringLiteral("comb_pGNi"));
  d.Crt = Empresa().CRT;
  d.CstICMS = fDs->FieldByName(QStringLiteral("cstICMS")).AsString();
  // The CEST lookup works on d, so it comes after the NCM, CEST, CRT and ICMS code have been
  // filled in. Groups of kind S and ICMS codes that do not call for a CEST skip the database
  // query.
  if (fTipoGrupo != QLatin1String("S") && uRegrasProduto::CodigoPedeCest(d.CstICMS, d.Crt))
    uRegrasProduto::ConsultarCest(con, d);
  d.ObrigadoSPEDA = GetConfig(QStringLiteral("InfoGeral"), QStringLiteral("ObrigadoSPEDA"), true, con).toBool();
  d.TpOpcional = fDs->FieldByName(QStringLiteral("tpOpcional")).AsString();
  d.ValCompra = Valor(*fDs, QStringLiteral("valCompra"));
  d.ValVenda = Valor(*fDs, QStringLiteral("valVenda"));
  d.ValAquisicao = Valor(*fDs, QStringLiteral("valAquisicao"));
  d.Un = CodigoComboProduto(cbUnidade);
  // The SAT settings are read only when NFC-e is off, since the first true answer settles the
  // test.
  d.NfceOuSat = GetConfig(QStringLiteral("NFCe"), QStringLiteral("ativado"), false, con).toBool() || EquipamentoSatProduto() != 0;
  d.CodCfop = fDs->FieldByName(QStringLiteral("codCfop")).AsString();
  d.CstICMSEnt = fDs->FieldByName(QStringLiteral("cstICMSEnt")).AsString();
  d.CstPISEnt = fDs->FieldByName(QStringLiteral("cstPISEnt")).AsString();
  d.CstCOFINSEnt = fDs->FieldByName(QStringLiteral("cstCOFINSEnt")).AsString();
  d.CstPIS = fDs->FieldByName(QStringLiteral("cstPIS")).AsString();
  d.CstIPI = fDs->FieldByName(QStringLiteral("cstIPI")).AsString();
  d.CstCOFINS = fDs->FieldByName(QStringLiteral("cstCOFINS")).AsString();
  d.Grades = int(fListaGrade.size());
  d.TipoProd = tipoProd;
  // One price table row at zero or below is enough to raise the flag. Prices of 10.00, 0.00 and
  // 12.00 set it at the second row. A closed query or one without valVenda leaves the flag alone.
  if (dm && dm->zqPrecos->Active()) {
    const TField *v = dm->zqPrecos->FindField(QStringLiteral("valVenda"));
    for (int i = 0; v && i < dm->zqPrecos->RecordCount(); ++i)
      if (uEstoqueApoio::MoedaDe(dm->zqPrecos->ValueAt(i, v->Index())) <= Currency())
        d.PrecoTabelaInvalido = true;
  }
  // 3. The two tax check boxes go to the settings with the product's commit.
  if (const auto falha = uRegrasProduto::Validar(d)) {
    // Rule 16 also corrects the form: the product type goes to code 7, the one saved with grades,
    // and the layout follows before the message appears. The call still ends as a failure, and d
    // keeps the old type, so the new one is judged the next time the operator confirms.
    if (falha->Regra == 16) {
      cbTipoProduto->SetIndexByCode(QStringLiteral("7"), 1);
      AplicarProducao();
    }
    // This path leaves HasError as Clear() set it. The message is shown before the tab changes, so
    // the operator lands on the control to correct after closing it.
    r.Mensage = falha->Mensagem;
    Mensagem(r.Mensage, windowTitle(), MB_ICONINFORMATION);
    IrPara(falha->Aba, falha->Controle);
    return r;
  }
  // HasError is set to false here alone, after all the rules have passed.
  r.HasError = false;
  r.Value = true;
  return r;
}

// A rate box locked by the form must not keep an old value. If the PIS box is locked while showing
// 1.65, it becomes 0 on screen and then 0 in pPIS. The list covers eight boxes of the exit tab and
// just the IPI of the entry tab. The price calculations and the save run this first, because they
// work from the record and not from the controls.
void TfchProdutos::ZerarAliquotasBloqueadas()
{
  for (TEditEx *e : {tabImpSaida->edtReducao, tabImpSaida->edtIcms, tabImpSaida->edtReducaoSt, tabImpSaida->edtAgregacaoSt,
                     tabImpSaida->edtIcmsSt, tabImpSaida->edtPis, tabImpSaida->edtCofins, tabImpSaida->edtIpi, tabImpEntrada->edtIpi})
    if (e->ReadOnlyEx())
      TAbaImpostosTela::SetTaxa(e, Currency());
  EditarSeNavegando();
  GravarAbasNoProduto();
}

// The order matters: check, post the open price row, clear the locked rates, save, and then either
// start another record or close. Leaving early at a check or a failed save keeps the form open
// with the operator's data.
void TfchProdutos::BtnOkClickProduto()
{
  if (!BtnOk->Ativo())
    return;
  // Moving the focus to the button makes the control being edited lose it, so its leaving handlers
  // run before Validar reads the values.
  SetFocusSeguro(BtnOk);
  if (Validar().HasError)
    return;
  TDM1 *dm = TDM1::Instancia();
  // A price row still being typed is posted only after the checks have passed, and before the
  // product is saved.
  if (dm && (dm->zqPrecos->State() == TDataSetState::dsEdit || dm->zqPrecos->State() == TDataSetState::dsInsert))
    dm->zqPrecos->Post();
  ZerarAliquotasBloqueadas();
  // Taken before the save, while State still tells a new product from an existing one. The
  // question about another record depends on it.
  const bool eraNovo = State == TDataSetState::dsInsert;
  uCadastroProduto::TConfigProduto config;
  config.ObterImpCompra = cbObterImpCompra->isChecked();
  config.ObterImpVenda = cbObterImpVenda->isChecked();
  config.ControleLote = fDs->FieldByName(QStringLiteral("controleLote")).AsString() == QLatin1String("S");
  const bool grade = TipoProd() == QLatin1String("7");
  // The product, its similar products' price, option links and size prices: one unit of work.
  uCadastroProduto::TDependentesProduto dependentes;
  // The question appears only when the product belongs to a similar group and its sale price text
  // differs from the one remembered in fValVendaAoEntrar. The comparison is of text, so the same
  // amount typed with another number of decimals counts as a change. Any answer but yes leaves the
  // similar products alone.
  dependentes.AtualizarSimilares =
      !fDs->FieldByName(QStringLiteral("idSimilar")).IsNull() && edtValVendaGeral->text() != fValVendaAoEntrar &&
      Mensagem(QStringLiteral("Este produto possui produtos similares.\rDeseja realizar a alteração nos similares?"),
               windowTitle(), MB_YESNO | MB_ICONQUESTION) == IDYES;
  // With tpOpcional at S no option list is handed over. The lists go as plain pointers and remain
  // the form's own.
  if (fDs->FieldByName(QStringLiteral("tpOpcional")).AsString() != QLatin1String("S"))
    dependentes.Opcionais = lstOpcionais.get();
  dependentes.Tamanhos = lstPT.get();
  // Grades are passed only for type 7; for other types the null pointer tells GravarProduto that
  // there is no list.
  if (!uCadastroProduto::GravarProduto(*fDs, grade ? &fListaGrade : nullptr, config, dependentes))
    return;
  // The list was lent to the save by address, so the grid is drawn again from what it holds now.
  if (grade)
    MostrarGrades();
  if (eraNovo && ContinuarFicha &&
      Mensagem(QStringLiteral("Deseja inserir outro registro?"), windowTitle(), MB_YESNO | MB_ICONQUESTION, true) == IDYES) {
    // Append needs an open query, and the save may have left it closed.
    if (!fDs->Active())
      fDs->Open();
    fDs->Append();
    // The lists of the product just saved are dropped before the next one loads, or its grades,
    // sizes and remembered marks could be shown and saved with the new product.
    fListaGrade.clear();
    MostrarGrades();
    lstPT.reset();
    cdsTemp.reset();
    CarregarProduto();
    Focar(edtNome);
    return;
  }
  State = TDataSetState::dsBrowse;
  close();
}

// One pick sets off a chain: the group id goes into the record, the kind letter into fTipoGrupo,
// the layout is adjusted for that kind, and the group's taxes fill the tabs. The kind is set
// before ConfigurarTipoGrupo so that the layout follows the new group. Cancelling the list changes
// nothing.
void TfchProdutos::EscolherGrupo()
{
  const auto g = uListasProduto::Escolher(this, fDs->Connection(), QStringLiteral("Lista auxiliar de Grupos de Produtos"),
      {QStringLiteral("SELECT idGrupoProduto AS `Id. Grupo Prod.`, Tipo, descricao AS `Descrição`"),
       QStringLiteral("FROM grupo_produtos"),
       QStringLiteral("WHERE (idGrupoProduto LIKE '%%' OR Tipo LIKE '%%' OR descricao LIKE '%%')"),
       QStringLiteral("ORDER BY Tipo, descricao")},
      2);
  if (!g)
    return;
  EditarSeNavegando();
  // The values are fetched by the column aliases of the query above, so renaming an alias there
  // means renaming it here too.
  const int id = g->value(QStringLiteral("Id. Grupo Prod.")).toInt();
  fDs->FieldByName(QStringLiteral("idgrupoProduto")).SetValue(id);
  // The group's name and kind show on the form; the joined columns are never written.
  edtGrupo->setText(g->value(QStringLiteral("Descrição")).toString());
  fTipoGrupo = g->value(QStringLiteral("Tipo")).toString();
  ConfigurarTipoGrupo();
  ImpostosDoGrupo(id);
}

// Loads the group's entry and exit rules, turns them into tab values for the company's CRT, shows
// them and copies them to the record. On an error the tabs and the record stay as they were.
void TfchProdutos::ImpostosDoGrupo(int idGrupo)
{
  const auto r = uGrupoProdutos::CarregarRegras(fDs->Connection(), idGrupo);
  if (r.HasError) {
    Mensagem(r.Mensage, windowTitle(), MB_ICONERROR);
    return;
  }
  // A missing row keeps the rule of an earlier pick in this visit, else an empty rule clears the tab.
  if (!r.Value.Entrada->Operacao.IsNull() || !dtoEntrada)
    dtoEntrada = r.Value.Entrada;
  if (!r.Value.Saida->Operacao.IsNull() || !dtoSaida)
    dtoSaida = r.Value.Saida;
  const int crt = Empresa().CRT;
  uGrupoProdutos::TAbaImpostos e = uGrupoProdutos::AbaDaRegra(*dtoEntrada, crt);
  const uGrupoProdutos::TAbaImpostos s = uGrupoProdutos::AbaDaRegra(*dtoSaida, crt);
  // The contribution and credit lists exist once per tax: the exit row's codes remain.
  e.NatComtribuicaoEstPIS = s.NatComtribuicaoEstPIS;
  // GravarAbasNoProduto takes the contribution codes from the entry tab, so the exit rule's codes
  // have to be put there before the tab is loaded.
  e.NatComtribuicaoEstCOFINS = s.NatComtribuicaoEstCOFINS;
  tabImpEntrada->Carregar(e);
  tabImpSaida->Carregar(s);
  EditarSeNavegando();
  // Reads back the tabs just loaded, so it has to follow both Carregar calls.
  GravarAbasNoProduto();
}

// The code goes into the field only; it reaches the database when the product is saved. An answer
// other than yes keeps the present barcode.
void TfchProdutos::GerarCodigoBarras()
{
  if (Mensagem(QStringLiteral("Deseja gerar o código de barras a partir do produto?"), windowTitle(), MB_YESNO | MB_ICONQUESTION) !=
      IDYES)
    return;
  const QString codigo = uBarrasProduto::GerarCodigoBarras(fDs->Connection(), IdProduto());
  EditarSeNavegando();
  fDs->FieldByName(QStringLiteral("codBarras")).SetValue(codigo);
}

// Expects a price formation that has already been calculated. The results go to the labels with
// three decimals and are not written to the record from here. The real profit comes from the
// formation itself, the other figures from its calculator.
void TfchProdutos::MostrarResultadosPreco(const uCadastroProduto::TFormacaoPreco &f)
{
  const TCalculaPrecoVenda &c = f.Calculadora();
  const auto t = [](Currency v) { return FormatarValor(v, ffFixed, 3); };
  lblDesconto->setText(t(c.DescontoVal()));
  lblFrete->setText(t(c.FreteVal()));
  lblSeguro->setText(t(c.SeguroVal()));
  lblOutrDesp->setText(t(c.OutrasDespVal()));
  lblIPI->setText(t(c.IPIVal()));
  lblAgregacao->setText(t(c.AgregacaoVal()));
  lblImpCompra->setText(t(c.ImpCompraVal()));
  lblCusto->setText(t(c.CustoVal()));
  lblLucro->setText(t(c.LucroVal()));
  lblComissao->setText(t(c.ComissaoVal()));
  lblImpVenda->setText(t(c.ImpVendaVal()));
  lblLucroReal->setText(t(f.LucroReal()));
}

void TfchProdutos::Calcular()
{
  // The formation works on the record, so the locked rates are cleared and the tabs copied into it
  // first. Otherwise it would use the taxes of the last copy.
  ZerarAliquotasBloqueadas();
  uCadastroProduto::TFormacaoPreco f(*fDs, cbObterImpCompra->isChecked(), cbObterImpVenda->isChecked());
  f.Calcular();
  MostrarResultadosPreco(f);
}

// Works the formation out from the sale price instead of towards it. The total of a kit also ends
// here, after it has set a new sale price.
void TfchProdutos::SairPrecoVenda()
{
  // Leaving the price box while merely browsing must not put the record in edit or recalculate it.
  if (fDs->State() != TDataSetState::dsEdit && fDs->State() != TDataSetState::dsInsert)
    return;
  ZerarAliquotasBloqueadas();
  uCadastroProduto::TFormacaoPreco f(*fDs, cbObterImpCompra->isChecked(), cbObterImpVenda->isChecked());
  f.CalcularDoPreco();
  MostrarResultadosPreco(f);
}

void TfchProdutos::GerarTabelasPrecos()
{
  if (Validar().HasError)
    return;
  ZerarAliquotasBloqueadas();
  TDM1 *dm = TDM1::Instancia();
  if (!dm)
    return;
  if (!uCadastroProduto::GerarTabelasPrecos(*fDs, *dm->zqPrecos))
    return;
  // The parameter is bound before the condition that names it goes into the query, which then
  // shows this product's prices only.
  dm->zqPrecos->SetParam(QStringLiteral("vzIdProdutoPrecos"), IdProduto());
  SQLAddWhere(*dm->zqPrecos, QStringLiteral("p.idProduto = :vzIdProdutoPrecos"), true);
  EditarSeNavegando();
}

// The copy is made in the database from the product's id, and the form then moves to it and opens
// it for editing. If no copy comes back, the form stays on the original.
void TfchProdutos::DuplicarProduto()
{
  if (Validar().HasError)
    return;
  if (Mensagem(QStringLiteral("Deseja duplicar esse cadastro?"), windowTitle(), MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  const bool grade = TipoProd() == QLatin1String("7");
  const auto novo = uCadastroProduto::DuplicarProduto(fDs->Connection(), IdProduto(), grade ? &fListaGrade : nullptr);
  if (!novo)
    return;
  // Validar has put the original in edit. Its pending changes are dropped before the refresh and
  // the move, so they do not follow the form to another row.
  fDs->Cancel();
  fDs->Refresh();
  // The copy may lie beyond the rows the list has read: then the query shows the copy alone,
  // never another product in its place.
  if (!fDs->Locate(QStringLiteral("idProduto"), *novo)) {
    // The list is narrowed to the copy's id, again with the parameter set before the condition. If
    // the copy cannot be found even then, the method ends without opening another product for
    // editing.
    fDs->SetParam(QStringLiteral("vzIdCopia"), *novo);
    SQLAddWhere(*fDs, QStringLiteral("p.idProduto = :vzIdCopia"), true);
    if (!fDs->Locate(QStringLiteral("idProduto"), *novo))
      return;
  }
  fDs->Edit();
  // IdProduto() now gives the copy's id, so the grades read here are the copy's own.
  if (grade)
    CarregarGrades();
  Mensagem(QStringLiteral("Produto duplicado com sucesso."), windowTitle(), MB_ICONINFORMATION);
  edtNome->setFocus();
}

// Sizes.

void TfchProdutos::CarregarTamanhos()
{
  // MostrarTamanhos puts the flag back to the value it found, so it stays on through the whole
  // load and is cleared once the grid is complete.
  bInsert = true;
  uBloProdutosTamanho::TProdutosTamanhoBlo blo(fDs->Connection());
  blo.SetIdProduto(IdProduto());
  lstPT = blo.GetTamanhos();
  // The marks of "Gerar" go back by position; rows past the snapshot's end keep their own mark.
  for (qsizetype i = 0; i < lstPT->Count(); ++i)
    if (cdsTemp && i < cdsTemp->size())
      lstPT->GetObject(i)->SetChecked(cdsTemp->at(i));
  MostrarTamanhos();
  bInsert = false;
  // Comes after the marks are restored, because the combo offers only the sizes that are ticked.
  PreencherComboTamanho();
}

// Rebuilds the grid from lstPT; without a list it has no rows. The row number is also the index in
// the list, which MostrarValorFatia relies on. The earlier value of bInsert is restored at the
// end, so a caller that had already set it stays protected from the grid's change signals.
void TfchProdutos::MostrarTamanhos()
{
  const bool antes = bInsert;
  bInsert = true;
  grdTamanhos->setRowCount(lstPT ? int(lstPT->Count()) : 0);
  for (int i = 0; lstPT && i < lstPT->Count(); ++i) {
    const auto *t = lstPT->GetObject(i);
    auto *marca = new QTableWidgetItem;
    marca->setCheckState(t->Checked() ? Qt::Checked : Qt::Unchecked);
    // The table takes ownership of the items and deletes the ones they replace, so nothing is
    // freed here.
    grdTamanhos->setItem(i, 0, marca);
    auto *nome = new QTableWidgetItem(t->Nome());
    // The name, the number of slices and the slice price are for reading only. The mark and the
    // pizza price stay editable.
    nome->setFlags(nome->flags() & ~Qt::ItemIsEditable);
    grdTamanhos->setItem(i, 1, nome);
    grdTamanhos->setItem(i, 2, new QTableWidgetItem(FormatarValor(t->ValorPizza(), ffFixed, 2)));
    auto *fatias = new QTableWidgetItem(QString::number(t->QtdeFatias()));
    fatias->setFlags(fatias->flags() & ~Qt::ItemIsEditable);
    grdTamanhos->setItem(i, 3, fatias);
    auto *vf = new QTableWidgetItem;
    vf->setFlags(vf->flags() & ~Qt::ItemIsEditable);
    grdTamanhos->setItem(i, 4, vf);
    // The cell in column 4 has to exist by now, because the method fills an item and does not
    // create one.
    MostrarValorFatia(i);
  }
  bInsert = antes;
}

// Divides the pizza price by the slices and rounds to four decimals: 50.00 over 8 gives 6.2500,
// and 40.00 over 3 gives 13.3333. A size without slices shows an empty cell, which also avoids a
// division by zero. A row outside the grid or the list is ignored, as item() gives null there.
void TfchProdutos::MostrarValorFatia(int linha)
{
  QTableWidgetItem *vf = grdTamanhos->item(linha, 4);
  if (!lstPT || !vf || linha < 0 || linha >= lstPT->Count())
    return;
  const auto *t = lstPT->GetObject(linha);
  const bool antes = bInsert;
  bInsert = true;
  vf->setText(t->QtdeFatias() > 0 ? FormatarValor((t->ValorPizza() / int64_t(t->QtdeFatias())).Arredondado(4), ffFixed, 4) : QString());
  bInsert = antes;
}

// Reads the marks from the grid before the reload replaces the list, and lets CarregarTamanhos put
// them back. With marks on and off in a grid of two rows, a reload that brings three sizes keeps
// those two, and the third uses its own mark. A row without an item counts as not ticked.
void TfchProdutos::GerarTamanhos()
{
  QList<bool> marcas;
  for (int i = 0; i < grdTamanhos->rowCount(); ++i)
    marcas << (grdTamanhos->item(i, 0) && grdTamanhos->item(i, 0)->checkState() == Qt::Checked);
  cdsTemp = marcas;
  CarregarTamanhos();
  // Dropped at once, or the next ordinary load would put these marks on another set of sizes.
  cdsTemp.reset();
}

// Options.

void TfchProdutos::CarregarOpcionais()
{
  // Setting the check states fires the grid's change signals; the flag keeps them from being taken
  // as the operator's.
  bInsert = true;
  uBloOpcional::TOpcionalBlo blo(fDs->Connection());
  blo.SetIdProduto(IdProduto());
  // The list outlives the filling of the grid, since the save hands it to GravarProduto.
  lstOpcionais = blo.GetOpcionais();
  grdOpcionais->setRowCount(int(lstOpcionais->Count()));
  for (int i = 0; i < lstOpcionais->Count(); ++i) {
    const auto *o = lstOpcionais->GetObject(i);
    auto *m = new QTableWidgetItem;
    m->setCheckState(o->Checked() ? Qt::Checked : Qt::Unchecked);
    grdOpcionais->setItem(i, 0, m);
    grdOpcionais->setItem(i, 1, new QTableWidgetItem(QString::number(o->IdProduto())));
    grdOpcionais->setItem(i, 2, new QTableWidgetItem(o->Nome()));
  }
  bInsert = false;
}

// Grades.

void TfchProdutos::CarregarGrades()
{
  // The list is replaced only if the read succeeds. After an error the earlier grades remain, and
  // the grid is drawn from them.
  try {
    fListaGrade = uCadastroProduto::CarregarGrades(fDs->Connection(), IdProduto());
  } catch (const std::exception &e) {
    Mensagem(ExceptionMessage(e), windowTitle(), MB_ICONERROR);
  }
  MostrarGrades();
}

// Each grade is a column, with its name in row 0 and its stock in row 1. The column number equals
// the index in fListaGrade, and editing and deleting depend on that, so a change to the list is
// followed by this call.
void TfchProdutos::MostrarGrades()
{
  vgGrade->setColumnCount(int(fListaGrade.size()));
  for (int i = 0; i < fListaGrade.size(); ++i) {
    vgGrade->setItem(0, i, new QTableWidgetItem(fListaGrade[i].Nome));
    vgGrade->setItem(1, i, new QTableWidgetItem(FormatarValor(fListaGrade[i].Estoque, ffFixed, 3)));
  }
  if (!fListaGrade.isEmpty())
    vgGrade->setCurrentCell(0, 0);
}

void TfchProdutos::AdicionarGrade()
{
  QString nome;
  if (!Dialogos().InputTexto(windowTitle(), QStringLiteral("Informe o nome da grade com até 30 caracteres"), nome))
    return;
  // The typed name goes through the rules' own treatment before it is tested, so a name that ends
  // up empty adds no grade.
  nome = uRegrasProduto::NomeGrade(nome);
  if (nome.isEmpty())
    return;
  // The grade exists only in memory until the product is saved.
  fListaGrade.append({0, nome, {}});
  MostrarGrades();
}

void TfchProdutos::EditarGrade()
{
  const int i = vgGrade->currentColumn();
  // Without a current cell the column is -1, and the grid may hold no grade at all, so the index
  // is tested before the list is read.
  if (i < 0 || i >= fListaGrade.size())
    return;
  QString nome = fListaGrade[i].Nome;
  if (!Dialogos().InputTexto(windowTitle(), QStringLiteral("Informe o nome da grade com até 30 caracteres"), nome))
    return;
  nome = uRegrasProduto::NomeGrade(nome);
  if (!nome.isEmpty() && nome != fListaGrade[i].Nome) {
    fListaGrade[i].Nome = nome;
    MostrarGrades();
  }
}

void TfchProdutos::ApagarGrade()
{
  const int i = vgGrade->currentColumn();
  if (fListaGrade.isEmpty() || i < 0 || i >= fListaGrade.size())
    return;
  if (Mensagem(QStringLiteral("Deseja apagar a grade ") + fListaGrade[i].Nome + u'?', windowTitle(), MB_YESNO | MB_ICONQUESTION) ==
      IDNO)
    return;
  // Removes the grade from the list in memory; no database call is made here.
  fListaGrade.removeAt(i);
  MostrarGrades();
}

void TfchProdutos::CopiarGrade()
{
  // A copy would replace the whole list, so it is allowed only when the product has no grades yet.
  if (!fListaGrade.isEmpty()) {
    Mensagem(QStringLiteral("Esse produto já possui uma grade."), windowTitle(), MB_ICONINFORMATION);
    return;
  }
  const auto p = uListasProduto::Escolher(this, fDs->Connection(), QStringLiteral("Lista Auxiliar de Produtos"),
      {QStringLiteral("SELECT idProduto AS ID, nome AS Nome, descricao AS Grupo"), QStringLiteral("FROM produtos"),
       QStringLiteral("WHERE status = 'A' AND tipoProd = 7"),
       QStringLiteral("  AND (idProduto LIKE '%%' OR nome LIKE '%%' OR descricao LIKE '%%')")},
      3);
  if (!p)
    return;
  // The grades of the chosen product become this one's list, and they are stored when this product
  // is saved.
  fListaGrade = uCadastroProduto::CopiarGrades(fDs->Connection(), p->value(QStringLiteral("ID")).toLongLong());
  MostrarGrades();
}

// Composition and kit.

void TfchProdutos::PreencherComboTamanho()
{
  // The combo is emptied and filled again, and with its signals on that would look like the
  // operator changing size. The previous blocking state is restored, in case a caller had already
  // blocked it.
  const bool antes = cbTamanho->blockSignals(true);
  QStringList itens{QStringLiteral("[0] Não definido")};
  // Position 0 is always the undefined size, which is why other methods take a current index above
  // 0 as a real choice. A ticked size 12 named Grande becomes "[12] Grande".
  for (int i = 0; lstPT && i < lstPT->Count(); ++i)
    if (lstPT->GetObject(i)->Checked())
      itens << u'[' + QString::number(lstPT->GetObject(i)->IdTamanho()) + QStringLiteral("] ") + lstPT->GetObject(i)->Nome();
  cbTamanho->SetItems(itens);
  cbTamanho->SetItemIndex(0);
  cbTamanho->blockSignals(antes);
  cbTamanho->setVisible(true);
  btnCopiar->setVisible(true);
}

// Narrows the composition to this product and, for production P, to the size in the combo. The
// undefined size matches both NULL and 0 in idTamanho, so components saved either way show up.
// Other kinds of production get no size condition. The total is taken last, so that it speaks for
// the rows now shown.
void TfchProdutos::FiltrarComposicao()
{
  TDM1 *dm = TDM1::Instancia();
  if (!dm)
    return;
  QString condicao = QStringLiteral("c.idComposto = :vzComposto");
  dm->zqComposicao->SetParam(QStringLiteral("vzComposto"), IdProduto());
  if (Producao() == QLatin1String("P")) {
    const int tamanho = cbTamanho->currentIndex() > 0 ? cbTamanho->GetCode().toInt() : 0;
    condicao += tamanho > 0 ? QStringLiteral(" AND c.idTamanho = :vzTamanhoComposicao")
                            : QStringLiteral(" AND (c.idTamanho IS NULL OR c.idTamanho = 0)");
    dm->zqComposicao->SetParam(QStringLiteral("vzTamanhoComposicao"), tamanho);
  }
  SQLAddWhere(*dm->zqComposicao, condicao, true);
  if (!dm->zqComposicao->Active())
    dm->zqComposicao->Open();
  CalcularTotalComposicao();
}

// Shows the total of the rows in the query on both the composition and the kit tab. For a kit it
// also becomes the purchase and the sale price, but only when bCalcTotalComposicao says that a
// component was added, edited or deleted. Components worth 35.50 then set both prices to 35.50,
// while merely filtering leaves the operator's prices alone.
void TfchProdutos::CalcularTotalComposicao()
{
  TDM1 *dm = TDM1::Instancia();
  if (!dm)
    return;
  try {
    const Currency total = uCadastroProduto::TotalComposicao(*dm->zqComposicao);
    const QString texto = QStringLiteral("R$ ") + FormatarValor(total, ffFixed, 2);
    lblTotalComposicao->setText(texto);
    lblTotalKit->setText(texto);
    if (bCalcTotalComposicao && Producao() == QLatin1String("K")) {
      EditarSeNavegando();
      SetValor(*fDs, QStringLiteral("valCompra"), total);
      SetValor(*fDs, QStringLiteral("valVenda"), total);
      // The price formation starts from the new sale price, so both fields are written before it
      // runs.
      SairPrecoVenda();
    }
    bCalcTotalComposicao = false;
  } catch (const std::exception &e) {
    // Cleared on failure as well, so that a later total taken just for display does not write
    // prices.
    bCalcTotalComposicao = false;
    throw Exception(QStringLiteral("Erro ao Calcular Composicao.\r") + ExceptionMessage(e));
  }
}

void TfchProdutos::AdicionarComposicao()
{
  TDM1 *dm = TDM1::Instancia();
  if (!dm)
    return;
  if (fDs->State() == TDataSetState::dsInsert || fDs->State() == TDataSetState::dsEdit) {
    // The components refer to the product by its id, so a product still in insert or edit is
    // stored first. If that fails, no component row is opened.
    if (!GravarRegistro(*fDs)) {
      Mensagem(QStringLiteral("Não é possivel inserir registros"), QStringLiteral("Erro"), MB_ICONERROR);
      return;
    }
    // The product now exists, so the form stops treating it as new and will not offer another
    // record after OK.
    State = TDataSetState::dsEdit;
    fDs->Edit();
  }
  FiltrarComposicao();
  dm->zqComposicao->Append();
  // Has to come after FiltrarComposicao, whose total clears this flag.
  bCalcTotalComposicao = true;
  AbrirFichaComposicao();
}

// Expects the composition row to be in insert or edit already. The total is recalculated when the
// component form is destroyed, so the flag set by the caller waits until then. This form is the
// context of that connection, so Qt drops it if this form goes away first.
void TfchProdutos::AbrirFichaComposicao()
{
  auto *f = qobject_cast<TfchComposicao *>(MDI() ? MDI()->CriaForm<TfchComposicao>() : nullptr);
  if (!f)
    return;
  f->fIdComposto = IdProduto();
  // Size 0 stands for a product without sizes or with the size left undefined, the same value that
  // FiltrarComposicao treats as NULL or 0.
  f->fIdTamanho = cbTamanho->isVisible() && cbTamanho->currentIndex() > 0 ? cbTamanho->GetCode().toInt() : 0;
  f->edtPerda->setVisible(Producao() != QLatin1String("B"));
  // Back on this form the total follows the component saved there.
  connect(f, &QObject::destroyed, this, [this] { Proteger([this] { CalcularTotalComposicao(); }); });
}

void TfchProdutos::EditarComposicao()
{
  TDM1 *dm = TDM1::Instancia();
  if (!dm)
    return;
  if (dm->zqComposicao->IsEmpty()) {
    Mensagem(QStringLiteral("Não existe registro para exibir."), QStringLiteral("Erro"), MB_ICONERROR);
    return;
  }
  bCalcTotalComposicao = true;
  dm->zqComposicao->Edit();
  AbrirFichaComposicao();
}

// No other form is opened for a deletion, so the total, and with it the prices of a kit, is worked
// out right away. If the row was not deleted nothing changes.
void TfchProdutos::ApagarComposicao()
{
  TDM1 *dm = TDM1::Instancia();
  if (dm && ApagarRegistro(*dm->zqComposicao)) {
    bCalcTotalComposicao = true;
    CalcularTotalComposicao();
  }
}

void TfchProdutos::CopiarComposicao()
{
  TDM1 *dm = TDM1::Instancia();
  if (!dm)
    return;
  // The count is of the rows under the present filter, so for production P it concerns the chosen
  // size and not the whole product.
  if (dm->zqComposicao->RecordCount() > 0) {
    Mensagem(QStringLiteral("Esse tamanho já possui composição."), windowTitle(), MB_ICONINFORMATION);
    return;
  }
  const int atual = cbTamanho->currentIndex() > 0 ? cbTamanho->GetCode().toInt() : 0;
  // Both halves of the union are wrapped as x so that the search condition and the order apply to
  // the product's sizes and to the fixed undefined row alike. The size now shown is left out of
  // the first half.
  const auto t = uListasProduto::Escolher(this, fDs->Connection(), QStringLiteral("Lista Auxiliar de Tamanhos"),
      {QStringLiteral("SELECT * FROM (SELECT t.idTamanho AS ID, t.nome AS Nome FROM produtos_tamanho pt JOIN tamanho t ON "
                      "(t.idTamanho = pt.idTamanho) WHERE pt.idProduto = :p AND t.idTamanho <> :t"),
       QStringLiteral("UNION SELECT 0 AS ID, 'Não definido' AS Nome) x"),
       QStringLiteral("WHERE (x.ID LIKE '%%' OR x.Nome LIKE '%%')"), QStringLiteral("ORDER BY ID")},
      2, {{QStringLiteral("p"), IdProduto()}, {QStringLiteral("t"), atual}});
  if (!t)
    return;
  // The rows are copied in the database, so the query is filtered again to show them.
  if (uCadastroProduto::CopiarComposicao(fDs->Connection(), IdProduto(), t->value(QStringLiteral("ID")).toInt(), atual))
    FiltrarComposicao();
}

// Extra barcodes.

void TfchProdutos::AdicionarBarras()
{
  TDM1 *dm = TDM1::Instancia();
  // The product may be posted just below, so it has to pass the same checks as on OK.
  if (!dm || Validar().HasError)
    return;
  // Posting is needed only for a product in insert or edit. When it fails, the barcode row is not
  // opened.
  if ((fDs->State() == TDataSetState::dsInsert || fDs->State() == TDataSetState::dsEdit) && !GravarRegistro(*fDs)) {
    Mensagem(QStringLiteral("Não é possivel inserir registros"), QStringLiteral("Erro"), MB_ICONERROR);
    return;
  }
  State = TDataSetState::dsEdit;
  if (!dm->zqProdutosBarras->Active())
    dm->zqProdutosBarras->Open();
  dm->zqProdutosBarras->Append();
  // The row is already in insert when the barcode form opens; the form receives the product's id
  // to link the code to it.
  if (auto *f = qobject_cast<TfchCodigoBarras *>(MDI() ? MDI()->CriaForm<TfchCodigoBarras>() : nullptr))
    f->fIdProduto = IdProduto();
}

void TfchProdutos::EditarBarras()
{
  TDM1 *dm = TDM1::Instancia();
  // A closed query and an empty one give the operator the same message, since there is no row to
  // edit in either case.
  if (!dm || !dm->zqProdutosBarras->Active() || dm->zqProdutosBarras->IsEmpty()) {
    Mensagem(QStringLiteral("Não existe registro para exibir."), QStringLiteral("Erro"), MB_ICONERROR);
    return;
  }
  dm->zqProdutosBarras->Edit();
  if (auto *f = qobject_cast<TfchCodigoBarras *>(MDI() ? MDI()->CriaForm<TfchCodigoBarras>() : nullptr))
    f->fIdProduto = IdProduto();
}

void TfchProdutos::ApagarBarras()
{
  if (TDM1 *dm = TDM1::Instancia(); dm && dm->zqProdutosBarras->Active())
    ApagarRegistro(*dm->zqProdutosBarras);
}

// Pictures.

void TfchProdutos::AdicionarFoto()
{
  // Pictures are stored under the product's id, so the product has to be saved before it can have
  // one.
  if (fDs->State() == TDataSetState::dsInsert || IdProduto() <= 0) {
    Mensagem(QStringLiteral("Salve o produto antes de inserir uma imagem."), windowTitle(), MB_ICONINFORMATION);
    return;
  }
  const QString arquivo = Dialogos().AbrirArquivo(QStringLiteral("Carregar Imagem"), QString(),
      QStringLiteral("All (*.jpg *.jpeg);;JPEG Image File (*.jpg);;JPEG Image File (*.jpeg)"));
  if (arquivo.isEmpty())
    return;
  const QSqlDatabase con = fDs->Connection();
  try {
    TTransacao t(con);
    // An exception here skips the commit and leaves the picture on the form unchanged, because the
    // new one is shown only after the transaction is done.
    SalvarImagemArquivo(QString::number(IdProduto()), arquivo, false, con);
    t.commit();
  } catch (const std::exception &e) {
    Mensagem(ExceptionMessage(e), windowTitle(), MB_ICONERROR);
    return;
  }
  Image->setPixmap(QPixmap(arquivo));
  CarregarImagens();
}

void TfchProdutos::RemoverFoto()
{
  if (IdProduto() <= 0)
    return;
  // Takes effect without waiting for OK; cancelling the form later does not bring the picture
  // back.
  ApagarImagem(QString::number(IdProduto()), false, fDs->Connection());
  Image->clear();
  CarregarImagens();
}

void TfchProdutos::AdicionarImagemGaleria()
{
  if (fDs->State() == TDataSetState::dsInsert || IdProduto() <= 0) {
    Mensagem(QStringLiteral("Salve o produto antes de inserir uma imagem."), windowTitle(), MB_ICONINFORMATION);
    return;
  }
  // Asked before the file dialog, so the operator does not choose a file that could not be added.
  if (uBarrasProduto::LimiteImagens(fDs->Connection(), IdProduto())) {
    Mensagem(QStringLiteral("Só é possivel adicionar no máximo 3 imagens"), windowTitle(), MB_ICONINFORMATION);
    return;
  }
  const QString arquivo = Dialogos().AbrirArquivo(QStringLiteral("Carregar Imagem"), QString(),
      QStringLiteral("All (*.jpg *.jpeg);;JPEG Image File (*.jpg);;JPEG Image File (*.jpeg)"));
  if (arquivo.isEmpty())
    return;
  QImage img;
  // The JPEG format is forced, whatever the file's extension says. A file that does not decode as
  // JPEG ends the method without adding anything.
  if (!img.load(arquivo, "JPG") || img.isNull())
    return;
  QByteArray jpeg;
  QBuffer b(&jpeg);
  b.open(QIODevice::WriteOnly);
  // The picture is encoded again in memory, so the stored bytes are Qt's and not a copy of the
  // file. The array is declared before the buffer that writes to it and so outlives it.
  img.save(&b, "JPG");
  if (uBarrasProduto::AdicionarImagemGaleria(fDs->Connection(), IdProduto(), jpeg))
    CarregarImagens();
}

void TfchProdutos::ApagarImagemGaleria()
{
  const int i = lstImagens->currentRow();
  if (i < 0 || i >= fIdsImagens.size())
    return;
  uBarrasProduto::ApagarImagemGaleria(fDs->Connection(), fIdsImagens[i]);
  // fIdsImagens and the list on screen share their positions, so both lose the same index.
  // Removing from just one would make the next deletion hit the wrong picture.
  fIdsImagens.removeAt(i);
  // takeItem hands the item over to the caller, which has to delete it.
  delete lstImagens->takeItem(i);
}

// Fills the list on screen and fIdsImagens in the same loop, so a row number serves for both. A
// picture that cannot be decoded still takes its row, with an empty icon, and keeps the positions
// aligned. Each item adds itself to lstImagens, which then owns it.
void TfchProdutos::CarregarImagens()
{
  const auto imagens = uBarrasProduto::CarregarImagens(fDs->Connection(), IdProduto());
  lstImagens->clear();
  fIdsImagens.clear();
  for (const auto &[id, bytes] : imagens) {
    QImage img;
    img.loadFromData(bytes, "JPG");
    auto *it = new QListWidgetItem(QIcon(QPixmap::fromImage(img)), QString(), lstImagens);
    it->setData(Qt::UserRole, id);
    fIdsImagens << id;
  }
}

// Pick lists.

void TfchProdutos::SelecionarNCM()
{
  const QSqlDatabase con = fDs->Connection();
  const QString titulo = QStringLiteral("Lista auxiliar de NCM");
  const auto n = uListasProduto::Escolher(this, con, titulo,
      {QStringLiteral("SELECT codNcm AS NCM, descricao AS `Descrição`, pInternacional AS `% Imp. Internacional`, pNacional AS "
                      "`% Imp. Nacional`, pEstadual AS `% Imp. Estadual`, pMunicipal AS `% Imp. Municipal`"),
       QStringLiteral("FROM ncm"), QStringLiteral("WHERE vigente = 'S' AND (codNcm LIKE '%%' OR descricao LIKE '%%')"),
       QStringLiteral("ORDER BY codNcm")},
      2);
  if (!n)
    return;
  EditarSeNavegando();
  const QString ncm = n->value(QStringLiteral("NCM")).toString();
  fDs->FieldByName(QStringLiteral("ncm")).SetValue(ncm);
  // The CEST list depends on the NCM, so the earlier choice no longer applies. This happens before
  // the taxes are read, so the new NCM stays in the record even if that reading fails.
  fDs->FieldByName(QStringLiteral("cest")).Clear();
  TImpostosBlo blo(con);
  const TReturnObjLstDto<TImpostosDto> r = blo.SelectByNcm(ncm);
  if (r.HasError) {
    Mensagem(r.Mensage, titulo, MB_ICONERROR);
    return;
  }
  const int crt = Empresa().CRT;
  for (qsizetype i = 0; i < r.Value->Count(); ++i) {
    const TImpostosDto *d = r.Value->Items(i);
    // A row goes to the entry tab for E and to the exit tab for S. A null or other operation is
    // skipped. If no row applies, the tabs keep their values.
    const QString op = d->Operacao.IsNull() ? QString() : d->Operacao.Value();
    if (op != QLatin1String("E") && op != QLatin1String("S"))
      continue;
    TAbaImpostosTela *aba = op == QLatin1String("E") ? tabImpEntrada : tabImpSaida;
    uGrupoProdutos::TAbaImpostos novo = uGrupoProdutos::AbaDaRegra(*d, crt);
    // The contribution and credit lists are not set from the NCM.
    const uGrupoProdutos::TAbaImpostos atual = aba->Valores();
    novo.NatComtribuicaoEstPIS = atual.NatComtribuicaoEstPIS;
    novo.NatComtribuicaoEstCOFINS = atual.NatComtribuicaoEstCOFINS;
    novo.NatCreditoEstPIS = atual.NatCreditoEstPIS;
    novo.NatCreditoEstCOFINS = atual.NatCreditoEstCOFINS;
    aba->Carregar(novo);
  }
  // Once, after the loop, so the record receives both tabs in their final state.
  GravarAbasNoProduto();
}

void TfchProdutos::SelecionarCEST()
{
  const QString ncm = fDs->FieldByName(QStringLiteral("ncm")).AsString();
  if (ncm.isEmpty()) {
    Mensagem(QStringLiteral("Selecione o NCM antes de selecionar o CEST."), windowTitle(), MB_ICONINFORMATION);
    edtNcm->setFocus();
    return;
  }
  // The query has seven fixed places, so a shorter list is padded with its first prefix. With four
  // prefixes, n4 to n6 repeat n0, and a repeated value does not change what IN finds. Of a longer
  // list, the first seven count.
  QStringList chaves = uRegrasProduto::PrefixosNcm(ncm);
  while (chaves.size() < 7)
    chaves << chaves.first();
  QVariantMap p;
  for (int i = 0; i < 7; ++i)
    p.insert(QStringLiteral("n%1").arg(i), chaves[i]);
  const auto c = uListasProduto::Escolher(this, fDs->Connection(), QStringLiteral("Lista auxiliar de CEST"),
      {QStringLiteral("SELECT codCest AS CEST, descricao AS `Descrição`"), QStringLiteral("FROM cest"),
       QStringLiteral("WHERE codNcm IN (:n0, :n1, :n2, :n3, :n4, :n5, :n6)"),
       QStringLiteral("  AND (codCest LIKE '%%' OR descricao LIKE '%%')"), QStringLiteral("ORDER BY codCest")},
      3, p);
  if (!c)
    return;
  EditarSeNavegando();
  fDs->FieldByName(QStringLiteral("cest")).SetValue(c->value(QStringLiteral("CEST")));
}

// The common path of the simple registers: one pick, one value into one field. coluna has to be an
// alias from the query in linhas, and campo is the field of the product. When the list is
// cancelled the record is not even put in edit.
void TfchProdutos::PreencherDaLista(const QString &titulo, const QStringList &linhas, const QString &coluna,
                                    const QString &campo)
{
  const auto c = uListasProduto::Escolher(this, fDs->Connection(), titulo, linhas, 2);
  if (!c)
    return;
  EditarSeNavegando();
  fDs->FieldByName(campo).SetValue(c->value(coluna));
}

void TfchProdutos::SelecionarCNAE()
{
  PreencherDaLista(QStringLiteral("Lista auxiliar de CNAEs"),
                   {QStringLiteral("SELECT idCnae AS ID, descricao AS `Descrição`"), QStringLiteral("FROM cnaes"),
                    QStringLiteral("WHERE (idCnae LIKE '%%' OR descricao LIKE '%%')"), QStringLiteral("ORDER BY idCnae")},
                   QStringLiteral("ID"), QStringLiteral("idCnae"));
}

void TfchProdutos::SelecionarCPS()
{
  PreencherDaLista(QStringLiteral("Lista auxiliar de CPSs"),
                   {QStringLiteral("SELECT codServico AS `Cód. Serviço`, descricao AS `Descrição`"), QStringLiteral("FROM cps"),
                    QStringLiteral("WHERE (codServico LIKE '%%' OR descricao LIKE '%%')"), QStringLiteral("ORDER BY codServico")},
                   QStringLiteral("Cód. Serviço"), QStringLiteral("codServico"));
}

void TfchProdutos::SelecionarANP()
{
  PreencherDaLista(QStringLiteral("Lista auxiliar de Produtos ANP"),
                   {QStringLiteral("SELECT comb_cProdANP AS `Cód. ANP`, produto AS Produto"), QStringLiteral("FROM simp"),
                    QStringLiteral("WHERE (comb_cProdANP LIKE '%%' OR produto LIKE '%%')"),
                    QStringLiteral("ORDER BY comb_cProdANP")},
                   QStringLiteral("Cód. ANP"), QStringLiteral("comb_cProdANP"));
}

// Offers the codes that start with 5. The choice goes both to the button on the exit tab and to
// the record.
void TfchProdutos::SelecionarCfop()
{
  const QSqlDatabase con = fDs->Connection();
  QStringList sql{QStringLiteral("SELECT codCfop AS CFOP, descricao AS `Descrição`"), QStringLiteral("FROM cfops"),
                  QStringLiteral("WHERE SUBSTRING(codCFOP, 1, 1) = '5'"),
                  QStringLiteral("  AND (codCfop LIKE '%%' OR descricao LIKE '%%')")};
  QVariantMap p;
  // With NFC-e on, the list shrinks to the configured operation nature. The condition and its
  // parameter are added together, so the query does not name a value that is not bound.
  if (GetConfig(QStringLiteral("NFCe"), QStringLiteral("ativado"), false, con).toBool()) {
    sql << QStringLiteral("  AND idNatOp = :natOp");
    p.insert(QStringLiteral("natOp"), GetConfig(QStringLiteral("NFCe"), QStringLiteral("natOp"), 0, con).toInt());
  }
  const auto c = uListasProduto::Escolher(this, con, QStringLiteral("Lista auxiliar de CFOPs"), sql, 3, p);
  if (!c)
    return;
  // GravarAbasNoProduto writes codCfop again from the exit tab, so the tab has to show the new
  // code or the next copy would undo the choice.
  tabImpSaida->btnCfop->setText(c->value(QStringLiteral("CFOP")).toString());
  EditarSeNavegando();
  fDs->FieldByName(QStringLiteral("codCfop")).SetValue(c->value(QStringLiteral("CFOP")));
}

// Serves PIS when pis is true and COFINS otherwise. The CST chosen for that tax on the exit tab is
// passed to the list, so the CST should be picked first.
void TfchProdutos::SelecionarNaturezaReceita(bool pis)
{
  const QString cst = CodigoComboProduto(pis ? tabImpSaida->cbCstPis : tabImpSaida->cbCstCofins);
  const auto c = uListasProduto::EscolherNaturezaReceita(this, fDs->Connection(), cst);
  if (!c)
    return;
  EditarSeNavegando();
  const QVariant fiscal = c->value(QStringLiteral("Cód. Fiscal"));
  const QVariant natureza = c->value(QStringLiteral("Cód. Natureza da Receita"));
  (pis ? tabImpSaida->edtCodFiscalPIS : tabImpSaida->edtCodFiscalCOFINS)->setText(fiscal.toString());
  (pis ? tabImpSaida->edtNatReceitaPIS : tabImpSaida->edtNatReceitaCOFINS)->setText(natureza.toString());
  // The id field receives the fiscal code column and the other field the nature code. The boxes on
  // the tab are set as well, because GravarAbasNoProduto later takes the two ids from the tab.
  fDs->FieldByName(pis ? QStringLiteral("idNatReceitaPIS") : QStringLiteral("idNatReceitaCOFINS")).SetValue(fiscal);
  fDs->FieldByName(pis ? QStringLiteral("natReceitaPIS") : QStringLiteral("natReceitaCOFINS")).SetValue(natureza);
}

// Only the id goes into the record; the description is put on the form by hand.
void TfchProdutos::EscolherMarca()
{
  const auto c = uListasProduto::Escolher(this, fDs->Connection(), QStringLiteral("Lista auxiliar de Marcas"),
      {QStringLiteral("SELECT idMarca AS `Id. Marca`, descricao AS `Descrição`"), QStringLiteral("FROM marcas"),
       QStringLiteral("WHERE (idMarca LIKE '%%' OR descricao LIKE '%%')"), QStringLiteral("ORDER BY descricao")},
      2);
  if (!c)
    return;
  EditarSeNavegando();
  fDs->FieldByName(QStringLiteral("idMarca")).SetValue(c->value(QStringLiteral("Id. Marca")));
  edtMarca->setText(c->value(QStringLiteral("Descrição")).toString());
}

void TfchProdutos::EscolherSimilar()
{
  const auto c = uListasProduto::Escolher(this, fDs->Connection(), QStringLiteral("Lista auxiliar de Similares"),
      {QStringLiteral("SELECT idSimilar AS `Id. Similar`, descricao AS `Descrição`"), QStringLiteral("FROM similares"),
       QStringLiteral("WHERE (idSimilar LIKE '%%' OR descricao LIKE '%%')"), QStringLiteral("ORDER BY descricao")},
      2);
  if (!c)
    return;
  EditarSeNavegando();
  // A value here is also what makes the save ask whether a new sale price should reach the similar
  // products.
  fDs->FieldByName(QStringLiteral("idSimilar")).SetValue(c->value(QStringLiteral("Id. Similar")));
  edtSimilar->setText(c->value(QStringLiteral("Descrição")).toString());
}
