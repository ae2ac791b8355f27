#include "movements/BloMovimentacao.h"

#include "data/EmpresaAtual.h"
#include "core/Clock.h"
#include "foundation/Configuracoes.h"
#include "foundation/ConsultaSQL.h"
#include "core/Cst.h"
#include "core/Exceptions.h"
#include "foundation/OperadorLogado.h"
#include "movements/CalcularImpostos.h"
#include "movements/ItensGrade.h"
#include "data/Valores.h"
#include "data/qmc/DtoPessoa.h"
#include "data/qmc/DtoVenda.h"

#include <QSqlRecord>
#include <QUuid>
#include <algorithm>
#include <QStringList>

namespace movimentos {

namespace {

const QString InfCplSimples = QStringLiteral("EMPRESA OPTANTE PELO SIMPLES NACIONAL.\r\n"
                                             "DOCUMENTO FISCAL NÃO GERA DIREITO A CRÉDITO FISCAL DE ICMS.");

// A CST or CSOSN text as the field rule reads it: 0 when it is no number.
int CodigoCst(const QString &cst)
{
  bool ok = false;
  const int n = cst.trimmed().toInt(&ok);
  return ok ? n : 0;
}

bool BaseHabilitada(const QString &cst, TCampoCST campo)
{
  return CampoHabilitadoCST(CodigoCst(cst), campo, QStringLiteral("S"), false);
}

} // namespace

TMovimentacaoBlo::TMovimentacaoBlo(const QSqlDatabase &conector) : fConector(conector), fGravacao(conector)
{
  if (!conector.isValid())
    throw EParamError(QStringLiteral("Informe um conector"));
  fRegistro = std::make_unique<TMovimentacao>();
}

TMovimentacaoBlo::TMovimentacaoBlo(const QSqlDatabase &conector, const uDtoVenda::TVendaDto *venda, TTipoNota tipo)
  : TMovimentacaoBlo(conector)
{
  const TReturnBoolean r = SetVenda(venda, tipo);
  if (r.HasError)
    throw Exception(r.Mensage);
}

TMovimentacaoBlo::~TMovimentacaoBlo() = default;

std::optional<TTipoNota> TMovimentacaoBlo::Tipo() const { return TipoNotaDeCodigo(fRegistro->TpNota()); }

void TMovimentacaoBlo::SetTipo(TTipoNota tipo) { fRegistro->SetTpNota(CodigoTipoNota(tipo)); }

std::optional<TModoMov> TMovimentacaoBlo::Modo() const
{
  const std::optional<int> m = ModoMovDeCodigo(fRegistro->ModoMov());
  if (!m)
    return std::nullopt;
  return TModoMov(*m);
}

void TMovimentacaoBlo::SetModo(TModoMov modo) { fRegistro->SetModoMov(CodigoModoMov(int(modo))); }

void TMovimentacaoBlo::SetRegistro(std::unique_ptr<TMovimentacao> registro)
{
  fRegistro->Clear();
  fRegistro = registro ? std::move(registro) : std::make_unique<TMovimentacao>();
}

void TMovimentacaoBlo::SetFinNfe(int valor) { fRegistro->SetFinNfe(valor); }

void TMovimentacaoBlo::Clear() { fRegistro->Clear(); }

TReturnBoolean TMovimentacaoBlo::SetVenda(const uDtoVenda::TVendaDto *dtoVenda, TTipoNota Tipo)
{
  TReturnBoolean r;
  r.Clear();
  if (!dtoVenda)
    throw EParamError(QStringLiteral("Informe a venda"));
  TMovimentacao &m = *fRegistro;
  try {
    SetTipo(Tipo);
    m.SetIdOperador(IdOperadorLogado.toInt());
    m.SetIdVenda(dtoVenda->IdVenda());
    m.SetDocProprio(QStringLiteral("S"));
    m.SetDtEmissao(vz::Today());
    const QTime agora = vz::TimeNow();
    m.SetHrEmissao(QTime(agora.hour(), agora.minute(), agora.second()));

    if (!dtoVenda->Obs().isEmpty())
      m.SetInfCpl(dtoVenda->Obs());
    else
      m.SetInfCpl(GetConfig(QStringLiteral("InfoGeral"), QStringLiteral("infCplNFe"),
                            Empresa().CRT == 1 ? InfCplSimples : QString(), fConector)
                      .toString());

    m.SetModFrete(0);
    // Made here: a random UUID needs no round trip to the server.
    m.SetUuid(QUuid::createUuid().toString(QUuid::WithoutBraces));

    if (const TPessoaDto *c = dtoVenda->Cliente()) {
      m.SetIdPessoa(c->Idpessoa());
      m.SetCpfCnpj(c->Cpfcnpj());
      m.SetNomePessoa(c->Razaosocial());
      m.SetEmial(c->Email());
      m.SetTelefone(c->Tel());
      m.SetCodPais(c->Codpais());
      m.SetUf(c->Uf());
      m.SetCodcidade(c->Codcidade());
      m.SetCidade(c->Cidade());
      m.SetBairro(c->Bairro());
      m.SetLogradouro(c->Logradouro());
      m.SetNumero(c->Numero());
      m.SetComplemento(c->Complemento());
      m.SetCep(c->Cep());
      if (c->Tipo() == u"J")
        m.SetRgie(c->Rgie());
    }

    bool ok = false;
    const int natOp = GetConfig(QStringLiteral("NFCe"), QStringLiteral("natOp"), 0, fConector).toString().toInt(&ok);
    m.SetIdNatOp(ok ? natOp : 0);
    const QString cfop = GetConfig(QStringLiteral("NFCe"), QStringLiteral("cfop"), QStringLiteral("5102"), fConector)
                             .toString();

    m.Itens().Clear();
    // The tax data of every product of the sale in one read, not one per item.
    QList<qint64> produtos;
    for (const auto &iv : dtoVenda->Itens())
      if (iv->Cancelado() != u"S" && iv->Tipo() != u"S" && !produtos.contains(iv->IdProduto()))
        produtos << iv->IdProduto();
    const std::optional<TTipoNota> tipoNota = this->Tipo();
    LerDadosFiscais(produtos, tipoNota == tnNFCe || tipoNota == tnCFe);
    TReturnInteger ri;
    ri.HasError = false;
    for (const auto &iv : dtoVenda->Itens()) {
      if (iv->Cancelado() == u"S" || iv->Tipo() == u"S")
        continue;
      auto item = std::make_unique<TItemMovimentacaoDto>();
      item->SetCancelado(iv->Cancelado());
      item->SetIdEstoque(iv->IdEstoque());
      item->SetIdItem(iv->IdItem());
      item->SetIdProduto(iv->IdProduto());
      item->SetNome(iv->Nome());
      item->SetPesoBruto(iv->PesoBruto());
      item->SetPesoLiquido(iv->PesoLiquido());
      item->SetQtde(iv->Qtde());
      item->SetTipo(iv->Tipo());
      item->SetIdTamanho(iv->IdTamanho());
      item->SetMedNLote(iv->Lote());
      item->SetOrig(0);
      item->SetValUn(iv->GetValUn(true));
      item->SetSubtotal(iv->GetSubTotal(true));
      item->SetValOutrasDespesas(iv->GetVAcrescimoTotal() + iv->VJuros());
      item->SetValDesconto(iv->GetVDescontoTotal());
      item->SetCodCfop(cfop);
      if (iv->IdGrade() > 0) {
        auto *g = new TItensGradeDto();
        g->IdGrade.SetValue(iv->IdGrade());
        g->Grade.SetValue(iv->Grade());
        // The whole part of the quantity.
        g->Qtde.SetValue(int32_t(iv->Qtde().Raw() / Currency::Scale));
        item->ItensGrade().Add(g);
      }
      ri = AddItem(item);
      if (ri.HasError)
        break;
    }
    r.HasError = ri.HasError;
    r.Mensage = ri.Mensage;
    r.Value = !r.HasError;
  } catch (...) {
    fDadosFiscais.reset();
    // Nothing half-built stays in the record.
    m.Clear();
    throw;
  }
  fDadosFiscais.reset();
  if (r.HasError)
    m.Clear();
  return r;
}

QString TMovimentacaoBlo::SqlDadosFiscais(bool cfopDoProduto, int produtos)
{
  QStringList sql{QStringLiteral("SELECT"), QStringLiteral("  p.idProduto,")};
  if (cfopDoProduto)
    sql << QStringLiteral("  p.codCFOP AS `Cod. CFOP`,");
  sql << QStringLiteral("  p.cstCOFINS,") << QStringLiteral("  p.cstICMS,") << QStringLiteral("  p.cstIPI,")
      << QStringLiteral("  p.cstPIS,") << QStringLiteral("  p.exIPI,") << QStringLiteral("  p.pSN,")
      << QStringLiteral("  p.natReceitaPIS,") << QStringLiteral("  p.natReceitaCOFINS,")
      << QStringLiteral("  p.pAgrICMSST,") << QStringLiteral("  p.pCOFINS,") << QStringLiteral("  p.pICMS,")
      << QStringLiteral("  p.pICMSST,") << QStringLiteral("  p.pIPI,") << QStringLiteral("  p.pPIS,")
      << QStringLiteral("  p.pRedICMS,") << QStringLiteral("  p.pRedICMSST,") << QStringLiteral("  p.comb_cProdANP,")
      << QStringLiteral("  p.comb_CODIF,") << QStringLiteral("  g.tipo") << QStringLiteral("FROM produtos p")
      << QStringLiteral("  LEFT JOIN grupo_produtos AS g ON (g.idgrupoProduto = p.idgrupoProduto)");
  QStringList marcas;
  for (int i = 0; i < produtos; ++i)
    marcas << QStringLiteral("?");
  sql << QStringLiteral("WHERE p.idProduto IN (") + marcas.join(QStringLiteral(", ")) + u')';
  return sql.join(u'\n');
}

void TMovimentacaoBlo::LerDadosFiscais(const QList<qint64> &produtos, bool cfopDoProduto)
{
  fDadosFiscais.emplace();
  // Lists padded to a multiple of the block reuse a few prepared statements.
  constexpr int kBloco = 10;
  for (qsizetype inicio = 0; inicio < produtos.size(); inicio += kBloco * 5) {
    QVariantList ids;
    for (qsizetype i = inicio; i < std::min(produtos.size(), inicio + kBloco * 5); ++i)
      ids << QVariant::fromValue<qlonglong>(produtos.at(i));
    while (ids.size() % kBloco != 0)
      ids << ids.last();
    QSqlQuery q = ExecutarSql(fConector, SqlDadosFiscais(cfopDoProduto, int(ids.size())), ids);
    while (q.next())
      fDadosFiscais->insert(q.value(0).toLongLong(), q.record());
    q.finish();
  }
}

QSqlRecord TMovimentacaoBlo::DadosFiscais(qint64 idProduto, bool cfopDoProduto)
{
  if (fDadosFiscais) {
    const auto achado = fDadosFiscais->constFind(idProduto);
    return achado != fDadosFiscais->cend() ? *achado : QSqlRecord();
  }
  QSqlQuery q = ExecutarSql(fConector, SqlDadosFiscais(cfopDoProduto, 1), {QVariant::fromValue<qlonglong>(idProduto)});
  // The row is kept and the statement released, so the next item runs it again as prepared.
  const QSqlRecord linha = q.next() ? q.record() : QSqlRecord();
  q.finish();
  return linha;
}

TReturnInteger TMovimentacaoBlo::AddItem(std::unique_ptr<TItemMovimentacaoDto> &item)
{
  TReturnInteger r;
  r.HasError = false;
  r.Value = -1;
  if (!item) {
    r.HasError = true;
    r.Mensage = QStringLiteral("Informe a venda");
    return r;
  }
  const std::optional<TTipoNota> tipo = Tipo();
  const bool cfopDoProduto = tipo == tnNFCe || tipo == tnCFe;

  // A product that is not there reads as one without tax data.
  const QSqlRecord linha = DadosFiscais(item->IdProduto(), cfopDoProduto);
  const bool achou = !linha.isEmpty();
  const auto texto = [&](const char *coluna) { return achou ? linha.value(QLatin1String(coluna)).toString() : QString(); };
  const auto valor = [&](const char *coluna) {
    return achou ? LerValorSql(linha.value(QLatin1String(coluna))) : Currency();
  };

  const QString sufixo = QString::number(item->IdProduto()) + QStringLiteral(" - ") + item->Nome();
  const auto falha = [&](const QString &mensagem) {
    r.HasError = true;
    r.Mensage = mensagem + sufixo;
    return r;
  };
  if (tipo != tnVB) {
    if (texto("cstICMS").trimmed().isEmpty())
      return falha(QStringLiteral("Informe o CST ICMS do produto "));
    if (texto("cstPIS").trimmed().isEmpty())
      return falha(QStringLiteral("Informe o CST PIS do produto "));
    if (texto("cstCOFINS").trimmed().isEmpty())
      return falha(QStringLiteral("Informe o CST COFINS do produto "));
  }
  if (ConfigBooleana(QStringLiteral("InfoGeral"), QStringLiteral("ObrigadoSPEDA"), true, fConector) &&
      texto("cstIPI").trimmed().isEmpty())
    return falha(QStringLiteral("Informe o CST IPI do produto "));
  if (cfopDoProduto) {
    const QString cfop = texto("Cod. CFOP");
    if (cfop.trimmed().isEmpty())
      return falha(QStringLiteral("Informe o CFOP para NFC-e/CF-e do produto "));
    item->SetCodCfop(cfop);
  }
  item->SetComb_cProdANP(texto("comb_cProdANP"));
  item->SetComb_CODIF(texto("comb_CODIF"));

  TcalcularImpostos calc;
  calc.SetRegraCalculo(texto("tipo"));
  calc.SetQtde(item->Qtde());
  calc.SetValorUnit(item->ValUn());
  calc.SetValorDesconto(item->ValDesconto());
  calc.SetValorSeguro(Currency());
  calc.SetValorOutrasDespesas(item->ValOutrasDespesas());
  calc.SetFrete(0, Currency());
  calc.ICMS().SetPercentRed(valor("pRedICMS"));
  calc.ICMS().SetAliquota(valor("pICMS"));
  calc.ICMSST().SetPercentAgr(valor("pAgrICMSST"));
  calc.ICMSST().SetPercentRed(valor("pRedICMSST"));
  calc.ICMSST().SetAliquota(valor("pICMSST"));
  calc.PIS().SetAliquota(valor("pPIS"));
  calc.COMFINS().SetAliquota(valor("pCOFINS"));
  calc.IPI().SetAliquota(valor("pIPI"));
  calc.Calcular();

  item->SetSubtotal(calc.GetSubTotal());
  // Values and rates whatever the CST; only the bases follow the field rule.
  const QString cstIcms = texto("cstICMS");
  item->SetCstIcms(cstIcms);
  item->SetPRedicms(calc.ICMS().PercentRed());
  item->SetPIcms(calc.ICMS().Aliquota());
  item->SetVIcms(calc.ICMS().Valor());
  if (BaseHabilitada(cstIcms, cstIcmsBase))
    item->SetBcIcms(calc.ICMS().BC());
  item->SetPRedicmsSt(calc.ICMSST().PercentRed());
  item->SetPAgrIcmsSt(calc.ICMSST().PercentAgr());
  item->SetPIcmsSt(calc.ICMSST().Aliquota());
  item->SetVIcmsSt(calc.ICMSST().Valor());
  if (BaseHabilitada(cstIcms, cstIcmsStBase))
    item->SetBcIcmsSt(calc.ICMSST().BC());
  item->SetCstPis(texto("cstPIS"));
  item->SetPPis(calc.PIS().Aliquota());
  item->SetVPis(calc.PIS().Valor());
  if (BaseHabilitada(item->CstPis(), cstPisBase))
    item->SetBcPis(calc.PIS().BC());
  item->SetCstCofins(texto("cstCOFINS"));
  item->SetPCofins(calc.COMFINS().Aliquota());
  item->SetVCofins(calc.COMFINS().Valor());
  if (BaseHabilitada(item->CstCofins(), cstCofinsBase))
    item->SetBcCofins(calc.COMFINS().BC());
  item->SetCstIpi(texto("cstIPI"));
  item->SetPIpi(calc.IPI().Aliquota());
  item->SetVIpi(calc.IPI().Valor());
  if (BaseHabilitada(item->CstIpi(), cstIpiBase))
    item->SetBcIpi(calc.IPI().BC());

  r.HasError = false;
  r.Value = int32_t(fRegistro->Itens().Add(item.release()));
  CalcularTotais();
  return r;
}

void TMovimentacaoBlo::CalcularTotais()
{
  TMovimentacao &m = *fRegistro;
  Currency pesoBruto, pesoLiquido, bcIcms, bcIcmsSt, valIcms, valIcmsSt, valIpi, valPis, valOutras, valCofins,
      valDesconto, totalBruto, totalLiquido;
  for (const auto &i : m.Itens()) {
    if (i->Cancelado() == u"S")
      continue;
    pesoBruto += i->Qtde() * i->PesoBruto();
    pesoLiquido += i->Qtde() * i->PesoLiquido();
    bcIcms += i->BcIcms();
    bcIcmsSt += i->BcIcmsSt();
    valIcms += i->VIcms();
    valIcmsSt += i->VIcmsSt();
    valIpi += i->VIpi();
    valPis += i->VPis();
    valCofins += i->VCofins();
    valOutras += i->ValOutrasDespesas();
    valDesconto += i->ValDesconto();
    totalBruto += i->Subtotal();
    totalLiquido += i->Subtotal() - i->ValDesconto() + i->ValOutrasDespesas() + i->VIcmsSt() + i->VIpi();
  }
  m.SetPesoBruto(pesoBruto);
  m.SetPesoLiquido(pesoLiquido);
  m.SetBcIcms(bcIcms);
  m.SetBcIcmsSt(bcIcmsSt);
  m.SetValIcms(valIcms);
  m.SetValIcmsSt(valIcmsSt);
  m.SetValIpi(valIpi);
  m.SetValPis(valPis);
  m.SetValOutrasDespesas(valOutras);
  m.SetValCofins(valCofins);
  m.SetValDesconto(valDesconto);
  m.SetTotalBruto(totalBruto);
  m.SetTotalLiquido(totalLiquido);
}

TReturnBoolean TMovimentacaoBlo::Gravar() { return fGravacao.Gravar(*fRegistro, fNumeracaoDoDocumento, fVendaSemMovimento); }

void TMovimentacaoBlo::Finalizar(int64_t IdMovimentacao) { fGravacao.Finalizar(IdMovimentacao); }

void TMovimentacaoBlo::Cancelar() { fGravacao.Cancelar(*fRegistro); }

TReturnInt64 TMovimentacaoBlo::Cancelar(const QString &Chave, int COO) { return fGravacao.Cancelar(Chave, COO); }

TReturnInt64 TMovimentacaoBlo::Cancelar(int64_t IdVenda) { return fGravacao.Cancelar(IdVenda); }

TReturnBoolean TMovimentacaoBlo::CanInsertInvoice() { return fGravacao.CanInsertInvoice(*fRegistro); }

void TMovimentacaoBlo::SalvarXML(int64_t IdMovimentacao, const QString &xml) { fGravacao.SalvarXML(IdMovimentacao, xml); }

TMovimentacao &TMovimentacaoBlo::Select(int64_t IdMovimentacao) { return fGravacao.Select(*fRegistro, IdMovimentacao); }

} // namespace movimentos
