#include "stock/FichaProduto.h"

#include "core/Clock.h"
#include "core/Exceptions.h"
#include "data/EmpresaAtual.h"
#include "data/blo/Impostos.h"
#include "data/qmc/DtoItem.h"
#include "fiscal/sat/ConfigSAT.h"
#include "foundation/Configuracoes.h"
#include "foundation/Imagens.h"
#include "foundation/Registros.h"
#include "platform/db/Transacao.h"
#include "stock/ApoioEstoque.h"
#include "stock/BarrasProduto.h"
#include "stock/BloOpcional.h"
#include "stock/BloProdutosTamanho.h"
#include "stock/DtoProdutosTamanho.h"

#include <QBuffer>
#include <QImage>

using uCadastroProduto::SetValor;
using uCadastroProduto::Valor;

namespace {

int EquipamentoSatProduto()
{
  try {
    return sat::TConfigSATBlo::GetInstance()->fSat.EquipamentoSAT();
  } catch (const std::exception &) {
    return 0;
  }
}

// A text field takes the value (empty as null) only when it changes.
void TextoSeMudou(TDataSet &ds, const QString &campo, const QString &v)
{
  TField &f = ds.FieldByName(campo);
  const QVariant novo = v.isEmpty() ? QVariant() : QVariant(v);
  if (f.Value() != novo)
    f.SetValue(novo);
}

void TaxaSeMudou(TDataSet &ds, const QString &campo, Currency v)
{
  if (Valor(ds, campo) != v || ds.FieldByName(campo).IsNull())
    SetValor(ds, campo, v);
}

// The columns both tabs have; the entry tab's end in "Ent".
void GravarAba(TDataSet &ds, const uGrupoProdutos::TAbaImpostos &a, const QString &fim, int crt)
{
  const auto texto = [&](const char *c, const QString &v) { TextoSeMudou(ds, QString::fromLatin1(c) + fim, v); };
  const auto taxa = [&](const char *c, Currency v) { TaxaSeMudou(ds, QString::fromLatin1(c) + fim, v); };
  texto("origem", a.Origem);
  texto("cstICMS", uRegrasProduto::ArmazenarCstIcms(a.Origem, a.CodigoIcms, crt));
  taxa("pRedICMS", a.PRedICMS);
  taxa("pICMS", a.PICMS);
  taxa("pAgrICMSST", a.PAgrICMSST);
  taxa("pRedICMSST", a.PRedICMSST);
  taxa("pICMSST", a.PICMSST);
  texto("cstPIS", a.CstPIS);
  taxa("pPIS", a.PPIS);
  texto("cstCOFINS", a.CstCOFINS);
  taxa("pCOFINS", a.PCOFINS);
  texto("cstIPI", a.CstIPI);
  taxa("pIPI", a.PIPI);
}

// A tab of the NCM's or group's rule over the tab shown: the reversal lists are never set there.
uGrupoProdutos::TAbaImpostos ComListasDe(uGrupoProdutos::TAbaImpostos nova, const uGrupoProdutos::TAbaImpostos &atual)
{
  nova.NatComtribuicaoEstPIS = atual.NatComtribuicaoEstPIS;
  nova.NatComtribuicaoEstCOFINS = atual.NatComtribuicaoEstCOFINS;
  nova.NatCreditoEstPIS = atual.NatCreditoEstPIS;
  nova.NatCreditoEstCOFINS = atual.NatCreditoEstCOFINS;
  return nova;
}

const QString kSemImagem = QStringLiteral("Salve o produto antes de inserir uma imagem.");

} // namespace

TFichaProduto::TFichaProduto(const TConsultas &consultas) : fC(consultas) {}

TFichaProduto::~TFichaProduto() = default;

qint64 TFichaProduto::IdProduto() const
{
  const TField *f = fC.Produto.FindField(QStringLiteral("idProduto"));
  return (!f || f->IsNull()) ? 0 : f->AsInteger();
}

bool TFichaProduto::EmEdicao() const
{
  return fC.Produto.State() == TDataSetState::dsEdit || fC.Produto.State() == TDataSetState::dsInsert;
}

void TFichaProduto::EditarSeNavegando()
{
  if (fC.Produto.State() == TDataSetState::dsBrowse)
    fC.Produto.Edit();
}

void TFichaProduto::Definir(const QString &campo, const QVariant &valor)
{
  EditarSeNavegando();
  fC.Produto.FieldByName(campo).SetValue(valor);
}

void TFichaProduto::DefinirGrupo(int idGrupo, const QString &tipo, const QString &descricao)
{
  Definir(QStringLiteral("idgrupoProduto"), idGrupo);
  fTipoGrupo = tipo;
  // The group's name and kind are the list's joined columns: the row shows them at once, and they
  // are never written to the product.
  for (const auto &[campo, valor] : {std::pair{QStringLiteral("grupo"), descricao}, std::pair{QStringLiteral("tipo"), tipo}})
    if (fC.Produto.FindField(campo)) {
      fC.Produto.SetFieldDefInUpdate(campo, false);
      fC.Produto.FieldByName(campo).SetValue(valor);
    }
}

void TFichaProduto::LimparCamposDoTipo()
{
  if (!EmEdicao())
    return;
  const QStringList limpar = Servico() ? QStringList{QStringLiteral("ncm"), QStringLiteral("cest")}
                                       : QStringList{QStringLiteral("idCnae"), QStringLiteral("codServico")};
  for (const QString &c : limpar)
    if (!fC.Produto.FieldByName(c).IsNull())
      fC.Produto.FieldByName(c).Clear();
  if (!uRegrasProduto::CombustivelVisivel(fTipoGrupo))
    for (const char *c : {"comb_cProdANP", "comb_CODIF"})
      if (!fC.Produto.FieldByName(QString::fromLatin1(c)).IsNull())
        fC.Produto.FieldByName(QString::fromLatin1(c)).Clear();
}

uGrupoProdutos::TAbaImpostos TFichaProduto::AbaDoProduto(bool entrada) const
{
  TDataSet &ds = fC.Produto;
  // The entry tab's columns end in "Ent".
  const QString fim = entrada ? QStringLiteral("Ent") : QString();
  const auto t = [&ds](const QString &c) { return ds.FieldByName(c).AsString(); };
  const auto v = [&ds, &fim](const char *c) { return Valor(ds, QString::fromLatin1(c) + fim); };
  const auto cst = [&t, &fim](const char *c) { return t(QString::fromLatin1(c) + fim); };
  const int crt = Empresa().CRT;
  uGrupoProdutos::TAbaImpostos a;
  a.Origem = cst("origem");
  a.CodigoIcms = uRegrasProduto::CodigoCstIcms(cst("cstICMS"), crt);
  a.PRedICMS = v("pRedICMS");
  a.PICMS = v("pICMS");
  a.PAgrICMSST = v("pAgrICMSST");
  a.PRedICMSST = v("pRedICMSST");
  a.PICMSST = v("pICMSST");
  a.CstPIS = cst("cstPIS");
  a.PPIS = v("pPIS");
  a.CstCOFINS = cst("cstCOFINS");
  a.PCOFINS = v("pCOFINS");
  a.CstIPI = cst("cstIPI");
  a.PIPI = v("pIPI");
  if (!entrada) {
    a.IdNatReceitaPIS = int(ds.FieldByName(QStringLiteral("idNatReceitaPIS")).AsInteger());
    a.NatReceitaPIS = t(QStringLiteral("natReceitaPIS"));
    a.IdNatReceitaCOFINS = int(ds.FieldByName(QStringLiteral("idNatReceitaCOFINS")).AsInteger());
    a.NatReceitaCOFINS = t(QStringLiteral("natReceitaCOFINS"));
    a.CfopCupom = t(QStringLiteral("codCfop"));
  }
  a.NatComtribuicaoEstPIS = t(QStringLiteral("natComtribuicaoEstPIS"));
  a.NatComtribuicaoEstCOFINS = t(QStringLiteral("natComtribuicaoEstCOFINS"));
  a.NatCreditoEstPIS = t(QStringLiteral("natCreditoEstPIS"));
  a.NatCreditoEstCOFINS = t(QStringLiteral("natCreditoEstCOFINS"));
  return a;
}

void TFichaProduto::GravarAbas(const TAbasImpostos &abas)
{
  TDataSet &ds = fC.Produto;
  const int crt = Empresa().CRT;
  const uGrupoProdutos::TAbaImpostos &e = abas.Entrada;
  const uGrupoProdutos::TAbaImpostos &s = abas.Saida;
  GravarAba(ds, e, QStringLiteral("Ent"), crt);
  TextoSeMudou(ds, QStringLiteral("natComtribuicaoEstPIS"), e.NatComtribuicaoEstPIS);
  TextoSeMudou(ds, QStringLiteral("natComtribuicaoEstCOFINS"), e.NatComtribuicaoEstCOFINS);
  GravarAba(ds, s, QString(), crt);
  TextoSeMudou(ds, QStringLiteral("natCreditoEstPIS"), s.NatCreditoEstPIS);
  TextoSeMudou(ds, QStringLiteral("natCreditoEstCOFINS"), s.NatCreditoEstCOFINS);
  TextoSeMudou(ds, QStringLiteral("codCfop"), s.CfopCupom);
  TaxaSeMudou(ds, QStringLiteral("pSN"), abas.PSN);
  TextoSeMudou(ds, QStringLiteral("exIPI"), abas.ExIpi);
  for (const auto &[campo, id] : {std::pair{QStringLiteral("idNatReceitaPIS"), s.IdNatReceitaPIS},
                                  std::pair{QStringLiteral("idNatReceitaCOFINS"), s.IdNatReceitaCOFINS}})
    if (id > 0 || !ds.FieldByName(campo).IsNull())
      ds.FieldByName(campo).SetValue(id);
}

TReturnCustom<TFichaProduto::TAbasImpostos> TFichaProduto::ImpostosDoGrupo(int idGrupo, const TAbasImpostos &atuais)
{
  TReturnCustom<TAbasImpostos> r;
  const auto regras = uGrupoProdutos::CarregarRegras(Conexao(), idGrupo);
  if (regras.HasError) {
    r.Mensage = regras.Mensage;
    return r;
  }
  // A missing row keeps the rule of an earlier pick in this visit, else an empty rule clears the tab.
  if (!regras.Value.Entrada->Operacao.IsNull() || !fRegraEntrada)
    fRegraEntrada = regras.Value.Entrada;
  if (!regras.Value.Saida->Operacao.IsNull() || !fRegraSaida)
    fRegraSaida = regras.Value.Saida;
  const int crt = Empresa().CRT;
  r.Value = atuais;
  r.Value.Entrada = uGrupoProdutos::AbaDaRegra(*fRegraEntrada, crt);
  r.Value.Saida = uGrupoProdutos::AbaDaRegra(*fRegraSaida, crt);
  // The contribution and credit lists exist once per tax: the exit row's codes remain.
  r.Value.Entrada.NatComtribuicaoEstPIS = r.Value.Saida.NatComtribuicaoEstPIS;
  r.Value.Entrada.NatComtribuicaoEstCOFINS = r.Value.Saida.NatComtribuicaoEstCOFINS;
  r.HasError = false;
  return r;
}

TReturnCustom<TFichaProduto::TImpostosNcm> TFichaProduto::ImpostosDoNcm(const QString &ncm, const TAbasImpostos &atuais)
{
  TReturnCustom<TImpostosNcm> r;
  EditarSeNavegando();
  fC.Produto.FieldByName(QStringLiteral("ncm")).SetValue(ncm);
  fC.Produto.FieldByName(QStringLiteral("cest")).Clear();
  TImpostosBlo blo(Conexao());
  const TReturnObjLstDto<TImpostosDto> regras = blo.SelectByNcm(ncm);
  if (regras.HasError) {
    r.Mensage = regras.Mensage;
    return r;
  }
  const int crt = Empresa().CRT;
  r.Value.Abas = atuais;
  for (qsizetype i = 0; i < regras.Value->Count(); ++i) {
    const TImpostosDto *d = regras.Value->Items(i);
    const QString op = d->Operacao.IsNull() ? QString() : d->Operacao.Value();
    if (op == QLatin1String("E")) {
      r.Value.Abas.Entrada = ComListasDe(uGrupoProdutos::AbaDaRegra(*d, crt), r.Value.Abas.Entrada);
      r.Value.Entrada = true;
    } else if (op == QLatin1String("S")) {
      r.Value.Abas.Saida = ComListasDe(uGrupoProdutos::AbaDaRegra(*d, crt), r.Value.Abas.Saida);
      r.Value.Saida = true;
    }
  }
  r.HasError = false;
  return r;
}

std::optional<uRegrasProduto::TFalhaValidacao> TFichaProduto::Validar(const TEscolhas &escolhas, const TAbasImpostos &abas)
{
  TDataSet &ds = fC.Produto;
  const QSqlDatabase con = Conexao();
  EditarSeNavegando();
  // The combos and tabs into the row.
  TextoSeMudou(ds, QStringLiteral("status"), escolhas.Status);
  TextoSeMudou(ds, QStringLiteral("un"), escolhas.Un);
  TextoSeMudou(ds, QStringLiteral("tpManufatura"), escolhas.Producao);
  GravarAbas(abas);
  if (ds.FieldByName(QStringLiteral("decreto29560")).AsInteger() != escolhas.Decreto)
    ds.FieldByName(QStringLiteral("decreto29560")).SetValue(escolhas.Decreto);
  const QString &tipoProd = escolhas.TipoProd;
  if (ds.FieldByName(QStringLiteral("tipoProd")).AsString() != tipoProd || tipoProd.isEmpty())
    ds.FieldByName(QStringLiteral("tipoProd")).SetValue(tipoProd.isEmpty() ? QVariant() : QVariant(tipoProd.toInt()));
  // The dates.
  if (ds.State() == TDataSetState::dsInsert || ds.FieldByName(QStringLiteral("dtCadastro")).IsNull())
    ds.FieldByName(QStringLiteral("dtCadastro")).SetValue(vz::Today());
  ds.FieldByName(QStringLiteral("dtAtualizacao")).SetValue(vz::Today());
  // The checks.
  const auto t = [&ds](const char *c) { return ds.FieldByName(QString::fromLatin1(c)).AsString(); };
  uRegrasProduto::TDadosValidacao d;
  d.Producao = escolhas.Producao;
  d.LinhasComposicao = fC.Composicao.Active() ? fC.Composicao.RecordCount() : 0;
  d.Nome = t("nome");
  d.CodBarrasEmUso = uBarrasProduto::CodigoBarrasEmUso(con, t("codBarras"), IdProduto());
  d.Grupo = escolhas.Grupo;
  d.TipoGrupo = fTipoGrupo;
  d.Ncm = t("ncm");
  d.Cest = t("cest");
  d.CombustivelVisivel = uRegrasProduto::CombustivelVisivel(fTipoGrupo);
  d.PGLP = Valor(ds, QStringLiteral("comb_pGLP"));
  d.PGNn = Valor(ds, QStringLiteral("comb_pGNn"));
  d.PGNi = Valor(ds, QStringLiteral("comb_pGNi"));
  d.Crt = Empresa().CRT;
  d.CstICMS = t("cstICMS");
  if (!Servico() && uRegrasProduto::CodigoPedeCest(d.CstICMS, d.Crt))
    uRegrasProduto::ConsultarCest(con, d);
  d.ObrigadoSPEDA = GetConfig(QStringLiteral("InfoGeral"), QStringLiteral("ObrigadoSPEDA"), true, con).toBool();
  d.TpOpcional = t("tpOpcional");
  d.ValCompra = Valor(ds, QStringLiteral("valCompra"));
  d.ValVenda = Valor(ds, QStringLiteral("valVenda"));
  d.ValAquisicao = Valor(ds, QStringLiteral("valAquisicao"));
  d.Un = escolhas.Un;
  d.NfceOuSat = GetConfig(QStringLiteral("NFCe"), QStringLiteral("ativado"), false, con).toBool() || EquipamentoSatProduto() != 0;
  d.CodCfop = t("codCfop");
  d.CstICMSEnt = t("cstICMSEnt");
  d.CstPISEnt = t("cstPISEnt");
  d.CstCOFINSEnt = t("cstCOFINSEnt");
  d.CstPIS = t("cstPIS");
  d.CstIPI = t("cstIPI");
  d.CstCOFINS = t("cstCOFINS");
  d.Grades = int(fGrades.size());
  d.TipoProd = tipoProd;
  if (fC.Precos.Active()) {
    const TField *v = fC.Precos.FindField(QStringLiteral("valVenda"));
    for (int i = 0; v && i < fC.Precos.RecordCount(); ++i)
      if (uEstoqueApoio::MoedaDe(fC.Precos.ValueAt(i, v->Index())) <= Currency())
        d.PrecoTabelaInvalido = true;
  }
  return uRegrasProduto::Validar(d);
}

void TFichaProduto::GravarPrecoEmEdicao()
{
  if (fC.Precos.State() == TDataSetState::dsEdit || fC.Precos.State() == TDataSetState::dsInsert)
    fC.Precos.Post();
}

bool TFichaProduto::TemSimilares() const { return !fC.Produto.FieldByName(QStringLiteral("idSimilar")).IsNull(); }

bool TFichaProduto::Gravar(const QString &tipoProd, bool obterImpCompra, bool obterImpVenda, bool atualizarSimilares)
{
  uCadastroProduto::TConfigProduto config;
  config.ObterImpCompra = obterImpCompra;
  config.ObterImpVenda = obterImpVenda;
  config.ControleLote = fC.Produto.FieldByName(QStringLiteral("controleLote")).AsString() == QLatin1String("S");
  // The product, its similar products' price, option links and size prices: one unit of work.
  uCadastroProduto::TDependentesProduto dependentes;
  dependentes.AtualizarSimilares = atualizarSimilares;
  if (!Opcional())
    dependentes.Opcionais = fOpcionais.get();
  dependentes.Tamanhos = fTamanhos.get();
  const bool grade = tipoProd == QLatin1String("7");
  return uCadastroProduto::GravarProduto(fC.Produto, grade ? &fGrades : nullptr, config, dependentes);
}

void TFichaProduto::Novo()
{
  if (!fC.Produto.Active())
    fC.Produto.Open();
  fC.Produto.Append();
  fGrades.clear();
  fTamanhos.reset();
  fMarcasTamanhos.reset();
}

bool TFichaProduto::AplicarUnidade(const QString &un)
{
  const uRegrasProduto::TRegraUnidade r = uRegrasProduto::AplicarUnidade(un, Valor(fC.Produto, QStringLiteral("pesoLiquido")));
  if (r.MarcarCargaBalanca) {
    EditarSeNavegando();
    fC.Produto.FieldByName(QStringLiteral("cargaBalanca")).SetValue(QStringLiteral("S"));
    if (r.PesoLiquido != Valor(fC.Produto, QStringLiteral("pesoLiquido")))
      SetValor(fC.Produto, QStringLiteral("pesoLiquido"), r.PesoLiquido);
  }
  return r.CargaBalancaHabilitada;
}

uRegrasProduto::TAbasProduto TFichaProduto::AplicarProducao(const QString &producao, const QString &tipoProd)
{
  const uRegrasProduto::TAbasProduto a = uRegrasProduto::AbasProducao(producao, tipoProd);
  if (TField *perda = fC.Composicao.FindField(QStringLiteral("perda")))
    perda->SetVisible(a.PerdaVisivel);
  return a;
}

void TFichaProduto::GerarCodigoBarras()
{
  const QString codigo = uBarrasProduto::GerarCodigoBarras(Conexao(), IdProduto());
  Definir(QStringLiteral("codBarras"), codigo);
}

void TFichaProduto::FiltrarPrecos()
{
  fC.Precos.SetParam(QStringLiteral("vzIdProdutoPrecos"), IdProduto());
  SQLAddWhere(fC.Precos, QStringLiteral("p.idProduto = :vzIdProdutoPrecos"), true);
}

bool TFichaProduto::GerarTabelasPrecos()
{
  if (!uCadastroProduto::GerarTabelasPrecos(fC.Produto, fC.Precos))
    return false;
  FiltrarPrecos();
  EditarSeNavegando();
  return true;
}

bool TFichaProduto::Duplicar(const QString &tipoProd)
{
  const bool grade = tipoProd == QLatin1String("7");
  const auto novo = uCadastroProduto::DuplicarProduto(Conexao(), IdProduto(), grade ? &fGrades : nullptr);
  if (!novo)
    return false;
  TDataSet &ds = fC.Produto;
  ds.Cancel();
  ds.Refresh();
  // The copy may lie beyond the rows the list has read: then the query shows the copy alone,
  // never another product in its place.
  if (!ds.Locate(QStringLiteral("idProduto"), *novo)) {
    ds.SetParam(QStringLiteral("vzIdCopia"), *novo);
    SQLAddWhere(ds, QStringLiteral("p.idProduto = :vzIdCopia"), true);
    if (!ds.Locate(QStringLiteral("idProduto"), *novo))
      return false;
  }
  ds.Edit();
  return true;
}

// Sizes.

void TFichaProduto::CarregarTamanhos()
{
  uBloProdutosTamanho::TProdutosTamanhoBlo blo(Conexao());
  blo.SetIdProduto(IdProduto());
  fTamanhos = blo.GetTamanhos();
  // The marks of "Gerar" go back by position; rows past the snapshot's end keep their own mark.
  for (qsizetype i = 0; i < fTamanhos->Count(); ++i)
    if (fMarcasTamanhos && i < fMarcasTamanhos->size())
      fTamanhos->GetObject(i)->SetChecked(fMarcasTamanhos->at(i));
}

void TFichaProduto::GerarTamanhos(const QList<bool> &marcas)
{
  fMarcasTamanhos = marcas;
  CarregarTamanhos();
  fMarcasTamanhos.reset();
}

std::optional<Currency> TFichaProduto::ValorFatia(int linha) const
{
  if (!fTamanhos || linha < 0 || linha >= fTamanhos->Count())
    return std::nullopt;
  const auto *t = fTamanhos->GetObject(linha);
  if (t->QtdeFatias() <= 0)
    return std::nullopt;
  return (t->ValorPizza() / int64_t(t->QtdeFatias())).Arredondado(4);
}

QStringList TFichaProduto::ItensTamanho() const
{
  QStringList itens{QStringLiteral("[0] Não definido")};
  for (int i = 0; fTamanhos && i < fTamanhos->Count(); ++i)
    if (fTamanhos->GetObject(i)->Checked())
      itens << u'[' + QString::number(fTamanhos->GetObject(i)->IdTamanho()) + QStringLiteral("] ") + fTamanhos->GetObject(i)->Nome();
  return itens;
}

// Options.

bool TFichaProduto::Opcional() const { return fC.Produto.FieldByName(QStringLiteral("tpOpcional")).AsString() == QLatin1String("S"); }

void TFichaProduto::CarregarOpcionais()
{
  uBloOpcional::TOpcionalBlo blo(Conexao());
  blo.SetIdProduto(IdProduto());
  fOpcionais = blo.GetOpcionais();
}

// Grades.

void TFichaProduto::CarregarGrades() { fGrades = uCadastroProduto::CarregarGrades(Conexao(), IdProduto()); }

bool TFichaProduto::AdicionarGrade(const QString &digitado)
{
  const QString nome = uRegrasProduto::NomeGrade(digitado);
  if (nome.isEmpty())
    return false;
  fGrades.append({0, nome, {}});
  return true;
}

bool TFichaProduto::RenomearGrade(int i, const QString &digitado)
{
  if (i < 0 || i >= fGrades.size())
    return false;
  const QString nome = uRegrasProduto::NomeGrade(digitado);
  if (nome.isEmpty() || nome == fGrades[i].Nome)
    return false;
  fGrades[i].Nome = nome;
  return true;
}

void TFichaProduto::ApagarGrade(int i)
{
  if (i >= 0 && i < fGrades.size())
    fGrades.removeAt(i);
}

void TFichaProduto::CopiarGrades(qint64 idProdutoOrigem) { fGrades = uCadastroProduto::CopiarGrades(Conexao(), idProdutoOrigem); }

// Composition and kit.

void TFichaProduto::FiltrarComposicao(const QString &producao, int idTamanho)
{
  QString condicao = QStringLiteral("c.idComposto = :vzComposto");
  fC.Composicao.SetParam(QStringLiteral("vzComposto"), IdProduto());
  if (producao == QLatin1String("P")) {
    condicao += idTamanho > 0 ? QStringLiteral(" AND c.idTamanho = :vzTamanhoComposicao")
                              : QStringLiteral(" AND (c.idTamanho IS NULL OR c.idTamanho = 0)");
    fC.Composicao.SetParam(QStringLiteral("vzTamanhoComposicao"), idTamanho);
  }
  SQLAddWhere(fC.Composicao, condicao, true);
  if (!fC.Composicao.Active())
    fC.Composicao.Open();
}

void TFichaProduto::FiltrarSemComposicao()
{
  SQLAddWhere(fC.Composicao, QStringLiteral("(1=2)"), true);
  if (!fC.Composicao.Active())
    fC.Composicao.Open();
}

TFichaProduto::TTotalComposicao TFichaProduto::TotalComposicao(const QString &producao)
{
  const bool recalcular = fRecalcularComposicao;
  fRecalcularComposicao = false;
  TTotalComposicao r;
  r.Total = uCadastroProduto::TotalComposicao(fC.Composicao);
  if (recalcular && producao == QLatin1String("K")) {
    EditarSeNavegando();
    SetValor(fC.Produto, QStringLiteral("valCompra"), r.Total);
    SetValor(fC.Produto, QStringLiteral("valVenda"), r.Total);
    r.PrecoDoKit = true;
  }
  return r;
}

bool TFichaProduto::GravarAntesDoDetalhe()
{
  if (!EmEdicao())
    return true;
  return GravarRegistro(fC.Produto);
}

// Pictures.

QString TFichaProduto::ImpedimentoImagem() const
{
  return fC.Produto.State() == TDataSetState::dsInsert || IdProduto() <= 0 ? kSemImagem : QString();
}

void TFichaProduto::SalvarFoto(const QString &arquivo)
{
  const QSqlDatabase con = Conexao();
  TTransacao t(con);
  SalvarImagemArquivo(QString::number(IdProduto()), arquivo, false, con);
  t.commit();
}

void TFichaProduto::RemoverFoto()
{
  if (IdProduto() > 0)
    ApagarImagem(QString::number(IdProduto()), false, Conexao());
}

QString TFichaProduto::ImpedimentoGaleria() const
{
  if (const QString r = ImpedimentoImagem(); !r.isEmpty())
    return r;
  return uBarrasProduto::LimiteImagens(Conexao(), IdProduto()) ? QStringLiteral("Só é possivel adicionar no máximo 3 imagens")
                                                                : QString();
}

bool TFichaProduto::AdicionarImagemGaleria(const QString &arquivo)
{
  QImage img;
  if (!img.load(arquivo, "JPG") || img.isNull())
    return false;
  QByteArray jpeg;
  QBuffer b(&jpeg);
  b.open(QIODevice::WriteOnly);
  img.save(&b, "JPG");
  return uBarrasProduto::AdicionarImagemGaleria(Conexao(), IdProduto(), jpeg);
}

void TFichaProduto::ApagarImagemGaleria(int i)
{
  if (i < 0 || i >= fIdsImagens.size())
    return;
  uBarrasProduto::ApagarImagemGaleria(Conexao(), fIdsImagens[i]);
  fIdsImagens.removeAt(i);
}

QList<QPair<qint64, QByteArray>> TFichaProduto::CarregarImagens()
{
  const auto imagens = uBarrasProduto::CarregarImagens(Conexao(), IdProduto());
  fIdsImagens.clear();
  for (const auto &i : imagens)
    fIdsImagens << i.first;
  return imagens;
}
