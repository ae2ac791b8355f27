/*
 * Edits one item of a service document on the item dataset of TDM1. The constructor binds the
 * editors to its fields and connects the calculations, which read their inputs from the current
 * record and write the results back there, so the record is the state the methods share. The
 * combos stand outside that binding: FormCreate and NovoRegistro set them, and ValidarItem copies
 * their codes into the record. Salvar runs the checks before handing over to the base form, then
 * prepares the next item when entry goes on.
 */
#include "fiscal/nfse/screens/UfchServicos.h"

#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "fiscal/nfse/ServicosNfse.h"
#include "fiscal/nfse/screens/EditoresServico.h"
#include "fiscal/nfse/screens/UfmdServicos.h"
#include "foundation/DM1.h"
#include "foundation/ParametrosTela.h"
#include "foundation/screens/UlstAuxiliar.h"
#include "platform/ui/UtilControles.h"

#include <QGroupBox>
#include <QHBoxLayout>

namespace {

// Object name, dataset field and caption of editors that have no handler and so no member; their
// order is the order of the rows. Captions are read as UTF-8 because of their accents.
const char *const kCamposItemServico[][3] = {
    {"dbeAtividade", "atividade", "Atividade"},
    {"dbeCodigoISS", "codigoISS", "Cód. ISS"},
    {"dbeVSubTotal", "vSubTotal", "Sub total"},
    {"dbeDeducoes", "deducoes", "Deduções"},
    {"dbeDescCondicional", "descCondicional", "D. Condicional"},
    {"dbeDescIncondicional", "descIncondicional", "D. Incondicional"},
    {"dbeOutrasRetencoes", "outrasRetencoes", "Out. Retenções"},
    {"dbeVTotal", "vTotal", "Val. Total"},
    {"dbeBcISS", "bcISS", "BC ISS"}};

} // namespace

TfchServicos::TfchServicos(QWidget *parent) : TfchBase(parent), fSaida(ServicoSaidaTela)
{
  setObjectName(QStringLiteral("fchServicos"));
  setWindowTitle(QStringLiteral("Item do Serviço"));
  TDM1 *dm = TDM1::Instancia();
  if (!dm)
    throw Exception(QStringLiteral("TfchServicos: o módulo de dados não foi criado."));
  TDataSet *ds = dm->zqServicosItens;
  FDQMestre = ds;
  DBENumReg->SetDataSet(ds);
  DBENumReg->SetDataField(QStringLiteral("idItem"));

  dbeNome = new TDBEditEx(pnlDados);
  dbeNome->setObjectName(QStringLiteral("dbeNome"));
  dbeNome->SetDataSet(ds);
  dbeNome->SetDataField(QStringLiteral("nome"));
  // Read-only because the name and idProduto must come together from the lookup; a typed name
  // would leave the id pointing at another product.
  dbeNome->SetReadOnlyEx(true);
  btnServico = new TBotaoTela(QStringLiteral("btnServico"), QStringLiteral(". . ."), QStringLiteral("Serviço"), pnlDados);
  auto *linhaServico = new QHBoxLayout;
  linhaServico->addWidget(dbeNome, 1);
  linhaServico->addWidget(btnServico);
  lytDados->addRow(QStringLiteral("Serviço"), linhaServico);
  dbeQuantidade = nfse::EditorServico(lytDados, ds, "dbeQuantidade", "qtde", QStringLiteral("Quantidade"));
  dbeValUn = nfse::EditorServico(lytDados, ds, "dbeValUn", "valUn", QStringLiteral("Val. UN"));
  for (const auto &c : kCamposItemServico)
    nfse::EditorServico(lytDados, ds, c[0], c[1], QString::fromUtf8(c[2]));
  dbeAliquotaISS = nfse::EditorServico(lytDados, ds, "dbeAliquotaISS", "aliquotaISS", QStringLiteral("Aliq. ISS"));
  nfse::EditorServico(lytDados, ds, "dbeVISS", "vISS", QStringLiteral("Val. ISS"));
  nfse::EditorServico(lytDados, ds, "dbeVIRRF", "vIRRF", QStringLiteral("Val. IRRF"));
  nfse::EditorServico(lytDados, ds, "dbeVINSS", "vINSS", QStringLiteral("Val. INSS"));
  nfse::EditorServico(lytDados, ds, "dbeVCSLL", "vCSLL", QStringLiteral("Val. CSLL"));
  cbCstPIS = nfse::EscolhaServico(lytDados, "cbCstPIS", QStringLiteral("CST PIS"), nfse::CstPisCofinsServico(fSaida));
  nfse::EditorServico(lytDados, ds, "dbeBcPIS", "bcPIS", QStringLiteral("BC PIS"));
  dbeAliquotaPIS = nfse::EditorServico(lytDados, ds, "dbeAliquotaPIS", "pPIS", QStringLiteral("PIS %"));
  nfse::EditorServico(lytDados, ds, "dbeVPIS", "vPIS", QStringLiteral("PIS $"));
  cbCstCOFINS = nfse::EscolhaServico(lytDados, "cbCstCOFINS", QStringLiteral("CST COFINS"), nfse::CstPisCofinsServico(fSaida));
  nfse::EditorServico(lytDados, ds, "dbeBcCOFINS", "bcCOFINS", QStringLiteral("CB COFINS"));
  dbeAliquotaCOFINS = nfse::EditorServico(lytDados, ds, "dbeAliquotaCOFINS", "pCOFINS", QStringLiteral("COFINS %"));
  nfse::EditorServico(lytDados, ds, "dbeVCOFINS", "vCOFINS", QStringLiteral("COFINS $"));
  nfse::EditorServico(lytDados, ds, "dbeObs", "obs", QStringLiteral("Observações"));
  cbCancelado = nfse::EscolhaServico(lytDados, "cbCancelado", QStringLiteral("Cancelado"), nfse::ItensSimNao());
  nfse::EditorServico(lytDados, ds, "dbeMotivoCancelamento", "motivoCancelamento",
                      QStringLiteral("Motivo do cancelamento"), 50);
  // Shown but not editable here: RPS numbers are given out by TControleNfse::AtribuirRPS.
  for (const auto &[nome, campo, legenda] : {std::tuple{"dbeNumRps", "numRps", "RPS"}, {"dbeCodVerRps", "codVerRps", "RPS"},
                                             {"dbeNumNfse", "numNfse", "NFSe"}, {"dbeCodVerNfse", "codVerNfse", "NFSe"}})
    nfse::EditorServico(lytDados, ds, nome, campo, QString::fromLatin1(legenda))->SetReadOnlyEx(true);

  connect(btnServico, &QPushButton::clicked, this, [this] { Proteger([this] { btnServico->Click(); }); });
  // The lookup hangs on SetOnClick, so a user's click and the Click() in Salvar run the same
  // handler.
  btnServico->SetOnClick([this] { btnServicoClick(); });
  // editingFinished comes with Enter or when the editor loses focus, not at each keystroke, so the
  // totals are computed from a finished value.
  for (TDBEditEx *e : {dbeQuantidade, dbeValUn})
    connect(e, &QLineEdit::editingFinished, this, [this] { Proteger([this] { CalcularTotais(); }); });
  connect(dbeAliquotaISS, &QLineEdit::editingFinished, this, [this] { Proteger([this] { CalcularISS(); }); });
  connect(dbeAliquotaPIS, &QLineEdit::editingFinished, this, [this] { Proteger([this] { CalcularPIS(); }); });
  connect(dbeAliquotaCOFINS, &QLineEdit::editingFinished, this, [this] { Proteger([this] { CalcularCOFINS(); }); });
  BtnOk->SetOnClick([this] { Salvar(); });
}

void TfchServicos::FormCreate()
{
  TfchBase::FormCreate();
  // The combos take the codes of the current record; a code not in the list falls back to position
  // 1, which is Não, or to the fifth CST.
  nfse::MostrarCodigo(cbCancelado, FDQMestre, "cancelado", 1);
  nfse::MostrarCodigo(cbCstPIS, FDQMestre, "cstPIS", nfse::kCstPisCofinsPadrao);
  nfse::MostrarCodigo(cbCstCOFINS, FDQMestre, "cstCOFINS", nfse::kCstPisCofinsPadrao);
}

// Puts the combos back to their defaults for a new item; with no binding to the record they would
// keep the choices of the item before.
void TfchServicos::NovoRegistro()
{
  cbCancelado->SetItemIndex(1);
  cbCstPIS->SetItemIndex(nfse::kCstPisCofinsPadrao);
  cbCstCOFINS->SetItemIndex(nfse::kCstPisCofinsPadrao);
}

Currency TfchServicos::Valor(const char *campo) const { return FDQMestre->FieldByName(QLatin1String(campo)).AsCurrency(); }

void TfchServicos::SetValor(const char *campo, Currency v)
{
  FDQMestre->FieldByName(QLatin1String(campo)).SetAsCurrency(v);
}

// Replaces the subtotal and the three bases with computed ones, a base typed by hand included.
void TfchServicos::CalcularTotais()
{
  const nfse::TTotaisItemServico t =
      nfse::CalcularTotaisItem(Valor("valUn"), Valor("qtde"), Valor("deducoes"), Valor("descIncondicional"));
  SetValor("vSubTotal", t.vSubTotal);
  SetValor("bcPIS", t.bcPIS);
  SetValor("bcCOFINS", t.bcCOFINS);
  SetValor("bcISS", t.bcISS);
}

// Takes the base as it stands in the record, computed or typed: bcISS 200 with aliquotaISS 3 gives
// a vISS of 6.
void TfchServicos::CalcularISS() { SetValor("vISS", nfse::CalcularTributoItem(Valor("bcISS"), Valor("aliquotaISS"))); }
void TfchServicos::CalcularPIS() { SetValor("vPIS", nfse::CalcularTributoItem(Valor("bcPIS"), Valor("pPIS"))); }
void TfchServicos::CalcularCOFINS() { SetValor("vCOFINS", nfse::CalcularTributoItem(Valor("bcCOFINS"), Valor("pCOFINS"))); }

void TfchServicos::btnServicoClick()
{
  TlstAuxiliar lista(this, FDQMestre->Connection(), false);
  lista.setWindowTitle(QStringLiteral("Lista Produtos"));
  // Lists products with status A in groups of type S. The aliases are the field names that copiar
  // looks up below, accents and dots included, so renaming one breaks its copy.
  lista.zrqAuxiliar->SetSQLLines(
      {QStringLiteral("SELECT p.idProduto AS `Id. Serviço`, p.codBarras AS `Cod. Barras`, p.nome AS Nome, p.un AS `Unid.`,"),
       QStringLiteral("p.valVenda AS `Preço`, p.referencia AS `Referência`, g.descricao AS Grupo, p.cstPIS AS `CST PIS`,"),
       QStringLiteral("p.pPIS AS `% PIS`, p.tpManufatura AS Manufatura, p.cstCOFINS AS `CST COFINS`, p.pCOFINS AS `% COFINS`,"),
       QStringLiteral("p.idCnae AS CNAE, p.pSN AS `Aliq. ISS`, p.codServico AS CPS, p.valAquisicao, p.valCompra, p.custo"),
       QStringLiteral("FROM produtos p INNER JOIN grupo_produtos g ON g.idgrupoProduto = p.idgrupoProduto"),
       QStringLiteral("WHERE p.status = 'A' AND g.tipo = 'S' AND (p.nome LIKE '%%' OR p.codBarras LIKE '%%')"),
       QStringLiteral("ORDER BY p.idProduto")});
  lista.Open();
  // Cancelling, or a list without rows, leaves the item as it was.
  if (lista.exec() != QDialog::Accepted || lista.zrqAuxiliar->IsEmpty())
    return;
  TDataSet &r = *lista.zrqAuxiliar;
  const auto copiar = [this, &r](const char *destino, const char *origem) {
    FDQMestre->FieldByName(QLatin1String(destino)).SetValue(r.FieldByName(QString::fromUtf8(origem)).Value());
  };
  copiar("idProduto", "Id. Serviço");
  copiar("nome", "Nome");
  copiar("valUn", "Preço");
  copiar("cstPIS", "CST PIS");
  copiar("cstCOFINS", "CST COFINS");
  copiar("aliquotaISS", "Aliq. ISS");
  copiar("atividade", "CNAE");
  copiar("codigoISS", "CPS");
  // Setting valUn by code is not an edit that raises editingFinished, so the totals have to be
  // recomputed here.
  CalcularTotais();
}

// Completes the record and then tests it. The document id, item number and combo codes are written
// first, so they are already in the record when a check fails; the first failing check shows its
// message, moves the focus and ends the method.
bool TfchServicos::ValidarItem()
{
  // Ties the item to the document open in the master dataset; without a master, idServico stays as
  // it is.
  TDataSet *mestre = FDQMestre->MasterSource();
  if (mestre)
    FDQMestre->FieldByName(QStringLiteral("idServico")).SetValue(mestre->FieldByName(QStringLiteral("idServico")).Value());
  // An item takes the next number only while it has none, so editing keeps the existing one.
  if (FDQMestre->FieldByName(QStringLiteral("idItem")).IsNull())
    FDQMestre->FieldByName(QStringLiteral("idItem")).SetAsInteger(gProximoItemServico);
  // The codes shown are the ones stored, whatever the product lookup put in.
  nfse::GuardarCodigo(cbCancelado, FDQMestre, "cancelado");
  nfse::GuardarCodigo(cbCstPIS, FDQMestre, "cstPIS");
  nfse::GuardarCodigo(cbCstCOFINS, FDQMestre, "cstCOFINS");
  if (FDQMestre->FieldByName(QStringLiteral("idProduto")).AsInteger() <= 0) {
    Mensagem(QStringLiteral("Selecione um Serviço."), windowTitle(), MB_ICONINFORMATION);
    Focar(btnServico);
    return false;
  }
  if (Valor("qtde") <= Currency()) {
    Mensagem(QStringLiteral("A quantidade deve ser maior que ZERO."), windowTitle(), MB_ICONINFORMATION);
    Focar(dbeQuantidade);
    return false;
  }
  if (Valor("valUn") <= Currency()) {
    Mensagem(QStringLiteral("O valor unitário deve ser maior que ZERO."), windowTitle(), MB_ICONINFORMATION);
    Focar(dbeValUn);
    return false;
  }
  return true;
}

void TfchServicos::Salvar()
{
  // Moving the focus to the button makes an editor still being typed in emit editingFinished, so
  // its calculation runs before the checks and the save.
  SetFocusSeguro(BtnOk);
  if (!ValidarItem())
    return;
  TfchBase::BtnOkClick();
  // The base started another new item: it takes the next number and the product lookup opens.
  if (FDQMestre->State() == TDataSetState::dsInsert && isVisible()) {
    // Counts on only after the item went to the base form: once item 4 is accepted, the next new
    // one gets 5 in ValidarItem. If the base did not start a new item, the counter stays.
    ++gProximoItemServico;
    btnServico->Click();
  }
}
