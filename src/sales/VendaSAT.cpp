#include "sales/VendaSAT.h"

#include "data/EmpresaAtual.h"
#include "fiscal/sat/SATDto.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/Numeros.h"
#include "core/Validadores.h"
#include "data/Valores.h"
#include "data/qmc/DtoPessoa.h"
#include "data/qmc/DtoVenda.h"
#include "sales/BloVendas.h"
#include "data/DtoFormaPgto.h"

#include <QSqlQuery>

namespace vendas {

using uDtoVenda::TItemVendaDto;
using uDtoVenda::TVendaDto;

namespace {

const QStringList kColunasImpostoSAT{QStringLiteral("cstICMS"), QStringLiteral("cstPIS"),
                                     QStringLiteral("cstCOFINS"), QStringLiteral("origem"),
                                     QStringLiteral("cstIPI"), QStringLiteral("codCfop")};

bool ImpostoVazio(const QSqlRecord &r, const QString &coluna)
{
  const QVariant v = r.value(coluna);
  return v.isNull() || v.toString().isEmpty();
}

// a x b / 100 to 4 decimals.
Currency PercentualSAT(Currency valor, Currency percentual)
{
  return Currency::FromRatio(static_cast<__int128>(valor.Raw()) * percentual.Raw(), __int128(Currency::Scale) * 100);
}

// One UPDATE of the given columns of the product, values bound.
void AtualizarImpostosProduto(const QSqlDatabase &con, int64_t idProduto, const QList<QPair<QString, QString>> &sets)
{
  if (sets.isEmpty())
    return;
  QStringList partes;
  QVariantList valores;
  for (const auto &[coluna, valor] : sets) {
    partes << coluna + QStringLiteral(" = ?");
    valores << valor;
  }
  valores << QVariant::fromValue<qlonglong>(idProduto);
  movimentos::ExecutarSql(con, QStringLiteral("UPDATE produtos SET ") + partes.join(QStringLiteral(", ")) +
                                   QStringLiteral(" WHERE idProduto = ?"),
                          valores);
}

} // namespace

TVendaSAT::TVendaSAT(const QSqlDatabase &conector) : fConector(conector)
{
  if (!conector.isValid())
    throw EParamError(QStringLiteral("Informe um conector"));
}

TVendaSAT::TVendaSAT(const QSqlDatabase &conector, sat::TSATDto *dtoSAT, const TVendaDto *dtoVenda,
                     const TListaFormaPgto *ListaPagamento, Currency ValorTroco)
    : TVendaSAT(conector)
{
  if (!dtoVenda || !dtoSAT)
    throw EParamError(QStringLiteral("Informe a venda"));
  {
    QSqlQuery q = movimentos::ExecutarSql(
        fConector,
        QStringLiteral("SELECT COUNT(*) FROM aidfs WHERE especie = ? AND COALESCE(ultimoNumero, 0) < numFinal"),
        {QStringLiteral("CFe")});
    if (!q.next() || q.value(0).toLongLong() == 0)
      throw EPropertyError(QStringLiteral("Cadastre a AIDF ") + QStringLiteral("CFe"));
  }
  if (const TPessoaDto *c = dtoVenda->Cliente()) {
    dtoSAT->Destinatario.CnpjCpf = c->Cpfcnpj();
    dtoSAT->Destinatario.Nome = c->Razaosocial();
    dtoSAT->Destinatario.Endereco.Logradouro = c->Logradouro();
    dtoSAT->Destinatario.Endereco.Numero = c->Numero();
    dtoSAT->Destinatario.Endereco.Bairro = c->Bairro();
    dtoSAT->Destinatario.Endereco.Cidade = c->Cidade();
    dtoSAT->Destinatario.Endereco.UF = c->Uf();
  }
  dtoSAT->InfCpl = dtoVenda->Obs();

  QString recusa;
  int n = 0;
  for (const auto &i : dtoVenda->Itens()) {
    if (!i || i->Cancelado() == u"S" || i->Tipo() == u"S" || i->ValUn() <= Currency())
      continue;
    const TReturnInteger r = AddItem(dtoSAT, i.get(), ++n);
    if (r.HasError) {
      recusa = r.Mensage;
      break;
    }
  }

  Currency federal, estadual, municipal;
  for (const auto &it : dtoSAT->Itens) {
    federal += it->Impostos.Lei12741.NacionalVal;
    estadual += it->Impostos.Lei12741.EstadualVal;
    municipal += it->Impostos.Lei12741.MunicipalVal;
  }
  const QChar cr(13);
  dtoSAT->InfCpl += cr + QStringLiteral(" Tributos Federais   ") + MoedaTributoAproximado(federal) + cr +
                    QStringLiteral(" Tributos Estaduais  ") + MoedaTributoAproximado(estadual) + cr +
                    QStringLiteral(" Tributos Municipais ") + MoedaTributoAproximado(municipal);

  const auto somar = [&](int codigo, Currency valor) {
    sat::TFormaPgtoSATDto *p = BuscarFormaPgtoSAT(dtoSAT, codigo);
    if (!p) {
      p = dtoSAT->Pagamento.Add();
      p->Codigo = quint8(codigo);
      p->SetValor(Currency());
    }
    p->SetValor(p->Valor() + valor);
  };
  if (ListaPagamento)
    for (const TFormaPgtoDto *l : *ListaPagamento)
      if (l && l->Valor() != Currency())
        somar(int(l->TipoNFCe()), l->Valor());
  for (const auto &p : dtoVenda->LstPgtoParcial())
    if (p)
      somar(int(p->TipoNFCe()), p->Valor());

  if (ValorTroco > Currency() && dtoSAT->Pagamento.Count() > 0) {
    sat::TFormaPgtoSATDto *alvo = nullptr;
    for (const auto &p : dtoSAT->Pagamento)
      if (p->Valor() > ValorTroco) {
        alvo = p.get();
        break;
      }
    if (!alvo)
      alvo = dtoSAT->Pagamento.GetObject(dtoSAT->Pagamento.Count() - 1);
    alvo->SetValor(alvo->Valor() + ValorTroco);
  }
  if (!recusa.isEmpty())
    throw EParamError(recusa);
}

sat::TFormaPgtoSATDto *TVendaSAT::BuscarFormaPgtoSAT(sat::TSATDto *dtoSAT, int codigo) const
{
  for (const auto &p : dtoSAT->Pagamento)
    if (p->Codigo == codigo)
      return p.get();
  return nullptr;
}

TReturnInteger TVendaSAT::AddItem(sat::TSATDto *dtoSAT, const TItemVendaDto *item, int idItem)
{
  TReturnInteger r;
  r.Clear();
  r.Value = -1;
  if (!item) {
    r.Mensage = QStringLiteral("Informe a venda");
    return r;
  }
  VerificarImpostos(item->IdProduto());
  QSqlQuery q = movimentos::ExecutarSql(
      fConector,
      QStringLiteral("SELECT p.codCfop, p.cstCOFINS, p.cstICMS, p.cstPIS, p.pCOFINS, p.pICMS, p.pPIS, p.codBarras, "
                     "p.ncm, p.cest, p.comb_cProdANP, n.pNacional, n.pEstadual, n.pMunicipal "
                     "FROM produtos p LEFT JOIN ncm n ON n.codNcm = p.ncm WHERE p.idProduto = ?"),
      {QVariant::fromValue<qlonglong>(item->IdProduto())});
  if (!q.next()) {
    r.Mensage = QStringLiteral("Informe o CST ICMS do produto %1 - %2").arg(item->IdProduto()).arg(item->Nome());
    return r;
  }
  const auto recusar = [&](const char *coluna, const QString &texto) {
    if (!q.value(QString::fromLatin1(coluna)).isNull())
      return false;
    r.Mensage = texto + QStringLiteral("%1 - %2").arg(item->IdProduto()).arg(item->Nome());
    return true;
  };
  if (recusar("cstICMS", QStringLiteral("Informe o CST ICMS do produto ")) ||
      recusar("cstPIS", QStringLiteral("Informe o CST PIS do produto ")) ||
      recusar("cstCOFINS", QStringLiteral("Informe o CST COFINS do produto ")) ||
      recusar("codCfop", QStringLiteral("Informe o CFOP para CF-e do produto ")))
    return r;

  auto novo = std::make_unique<sat::TItemSATDto>();
  sat::TProdutoSATDto &p = novo->Produto;
  p.Codigo = QString::number(item->IdProduto());
  p.Nome = item->Nome();
  p.Unidade = item->Un();
  p.SetQuantidade(item->Qtde());
  p.SetValUnitario(item->ValUn());
  const QString ean = q.value(QStringLiteral("codBarras")).toString();
  if (GTINValido(ean, false))
    p.EAN = ean;
  p.NCM = q.value(QStringLiteral("ncm")).toString();
  p.CEST = q.value(QStringLiteral("cest")).toString();
  p.CFOP = q.value(QStringLiteral("codCfop")).toString();
  p.CodigoANP = q.value(QStringLiteral("comb_cProdANP")).toString();
  p.SetValDesconto(item->VDesconto() + item->VDesRateio());
  p.SetValOutro(item->VAcrescimo() + item->VAcrRateio() + item->VTaxaRateio());
  const Currency d = item->GetTotal(true) - p.GetTotal();
  if (d != Currency()) {
    if (p.ValDesconto() == Currency() && d > Currency())
      p.SetValOutro(p.ValOutro() + d);
    else
      p.SetValDesconto(p.ValDesconto() - d);
  }
  sat::TImpostosSATDto &t = novo->Impostos;
  const Currency total = p.GetTotal();
  t.ICMS.orig = sat::omNacional;
  t.ICMS.CST = sat::StringToCst(q.value(QStringLiteral("cstICMS")).toString());
  t.ICMS.Percentual = LerMoedaSql(q.value(QStringLiteral("pICMS")));
  t.PIS.CST = sat::StringToCstPis(q.value(QStringLiteral("cstPIS")).toString());
  t.PIS.BaseCalculo = total;
  t.PIS.Percentual = LerMoedaSql(q.value(QStringLiteral("pPIS")));
  t.COFINS.CST = sat::StringToCstCofins(q.value(QStringLiteral("cstCOFINS")).toString());
  t.COFINS.BaseCalculo = total;
  t.COFINS.Percentual = LerMoedaSql(q.value(QStringLiteral("pCOFINS")));
  t.Lei12741.NacionalPer = LerMoedaSql(q.value(QStringLiteral("pNacional")));
  t.Lei12741.EstadualPer = LerMoedaSql(q.value(QStringLiteral("pEstadual")));
  t.Lei12741.MunicipalPer = LerMoedaSql(q.value(QStringLiteral("pMunicipal")));
  t.Lei12741.NacionalVal = PercentualSAT(total, t.Lei12741.NacionalPer);
  t.Lei12741.EstadualVal = PercentualSAT(total, t.Lei12741.EstadualPer);
  t.Lei12741.MunicipalVal = PercentualSAT(total, t.Lei12741.MunicipalPer);
  novo->Item = idItem;
  dtoSAT->Itens.Add(std::move(novo));
  r.Value = dtoSAT->Itens.Count() - 1;
  r.HasError = false;
  return r;
}

void TVendaSAT::VerificarImpostos(int64_t idProduto)
{
  QSqlQuery q = movimentos::ExecutarSql(
      fConector,
      QStringLiteral("SELECT idProduto, codCfop, cstCOFINS, cstICMS, cstPIS, origem, cstIPI FROM produtos "
                     "WHERE idProduto = ?"),
      {QVariant::fromValue<qlonglong>(idProduto)});
  if (!q.next())
    return;
  const QSqlRecord r = q.record();
  for (const QString &c : kColunasImpostoSAT)
    if (ImpostoVazio(r, c)) {
      PreencherImpostos(r);
      return;
    }
}

void TVendaSAT::PreencherImpostos(const QSqlRecord &produto)
{
  const int64_t id = produto.value(QStringLiteral("idProduto")).toLongLong();
  const int crt = Empresa().CRT;
  QSqlQuery q = movimentos::ExecutarSql(
      fConector,
      QStringLiteral("SELECT i.cstICMS, i.cstPIS, i.cstCOFINS, i.cstIPI, i.origem, i.cfopCupom FROM impostos i "
                     "LEFT JOIN grupo_produtos gp ON gp.idgrupoProduto = i.idgrupoProduto "
                     "LEFT JOIN produtos p ON p.idgrupoProduto = gp.idgrupoProduto "
                     "WHERE p.idProduto = ? AND i.operacao = 'S' LIMIT 1"),
      {QVariant::fromValue<qlonglong>(id)});
  if (q.next()) {
    // A product filled from its group's rule takes no defaults on top of it.
    QList<QPair<QString, QString>> sets;
    const auto regra = [&](const QString &coluna, const QString &valor) {
      if (ImpostoVazio(produto, coluna))
        sets << qMakePair(coluna, valor);
    };
    const QString origem = q.value(QStringLiteral("origem")).toString();
    regra(QStringLiteral("cstICMS"),
          crt == 3 ? origem + q.value(QStringLiteral("cstICMS")).toString() : q.value(QStringLiteral("cstICMS")).toString());
    regra(QStringLiteral("cstPIS"), q.value(QStringLiteral("cstPIS")).toString());
    regra(QStringLiteral("cstCOFINS"), q.value(QStringLiteral("cstCOFINS")).toString());
    regra(QStringLiteral("origem"), origem);
    regra(QStringLiteral("cstIPI"), q.value(QStringLiteral("cstIPI")).toString());
    regra(QStringLiteral("codCfop"), q.value(QStringLiteral("cfopCupom")).toString());
    AtualizarImpostosProduto(fConector, id, sets);
    return;
  }
  if (!fPreencher && !fNegado) {
    const int resposta = Mensagem(
        QStringLiteral("O Produto não possui impostos cadastrados.\nGostaria que o sistema fizesse uma atualização com "
                       "impostos padrões?\n\nAVISO: Os impostos sempre devem ser consultados ao Contador. Esse padrão é "
                       "abrangente a todas as empresa, podendo gerar um imposto maior que o da sua empresa"),
        QStringLiteral("AVISO"), MB_YESNO | MB_ICONQUESTION);
    if (resposta == IDYES)
      fPreencher = true;
    else
      fNegado = true;
  }
  if (!fPreencher || crt < 1 || crt > 3)
    return;
  const bool simples = crt != 3;
  const QList<QPair<QString, QString>> padroes{
      {QStringLiteral("cstICMS"), simples ? QStringLiteral("500") : QStringLiteral("060")},
      {QStringLiteral("cstPIS"), simples ? QStringLiteral("99") : QStringLiteral("01")},
      {QStringLiteral("cstCOFINS"), simples ? QStringLiteral("99") : QStringLiteral("01")},
      {QStringLiteral("origem"), QStringLiteral("0")},
      {QStringLiteral("cstIPI"), QStringLiteral("99")},
      {QStringLiteral("codCfop"), QStringLiteral("5405")}};
  QList<QPair<QString, QString>> sets;
  for (const auto &p : padroes)
    if (ImpostoVazio(produto, p.first))
      sets << p;
  AtualizarImpostosProduto(fConector, id, sets);
}

} // namespace vendas
