#include "movements/MovimentacaoNFeItem.h"
#include "core/Numeros.h"

#include "core/Cst.h"
#include "core/Dialogos.h"
#include "data/Valores.h"
#include "foundation/Configuracoes.h"
#include "foundation/ParametrosTela.h"
#include "foundation/Registros.h"
#include "movements/ItensGrade.h"
#include "movements/MovimentacaoNFeValores.h"
#include "platform/db/Transacao.h"
#include "stock/CadastroProduto.h"
#include "stock/Estoque.h"

#include <QLocale>
#include <QSqlQuery>
#include <algorithm>

namespace movimentos {

using uDtoProduto::TListaProdutosDto;
using uDtoProduto::TProdutoDto;

namespace {

QString NomeColuna(const char *texto) { return QString::fromUtf8(texto); }

QVariant IdSql(qint64 v) { return QVariant::fromValue<qlonglong>(v); }

} // namespace

TItemNFe::TItemNFe(TDataSet &itens, TDataSet &movimentacao, const QSqlDatabase &conexao)
    : fItens(itens), fMov(movimentacao), fConexao(conexao), fImpostos(itens, movimentacao, conexao)
{
  // The product's name, unit and NCM are shown on the item but belong to the product.
  for (const QString &c : {QStringLiteral("nome"), QStringLiteral("un"), QStringLiteral("ncm")})
    if (fItens.FindField(c))
      fItens.SetFieldDefInUpdate(c, false);
}

bool TItemNFe::Entrada() const { return fMov.FieldByName(QStringLiteral("modoMov")).AsString() == QLatin1String("E"); }

bool TItemNFe::TelaEntrada() const { return ModoMovTela == QLatin1String("E"); }

Currency TItemNFe::Valor(const char *coluna) const { return fItens.FieldByName(NomeColuna(coluna)).AsCurrency(); }

void TItemNFe::SetValor(const char *coluna, Currency valor) { fItens.FieldByName(NomeColuna(coluna)).SetAsCurrency(valor); }

Currency TItemNFe::PrecoPara(Currency qtde) const
{
  if (!fProduto)
    return Currency();
  const TPrecoDto *p = fProduto->GetValorVenda(qtde);
  return p ? p->Valor() : Currency();
}

bool TItemNFe::BuscarProduto(const QString &texto, bool copiarBarras)
{
  fKitGravado = false;
  uEstoque::TEstoque *estoque = uEstoque::TEstoque::GetInstance(nullptr, fConexao);
  estoque->ExibirFracionados = true;
  estoque->ExibirRestaurante = true;
  estoque->IdOperacao = fMov.FieldByName(QStringLiteral("idMovimentacao")).AsInteger();
  std::unique_ptr<TProdutoDto> linha = TelaEntrada() ? estoque->GetEntrada(texto) : estoque->GetSaida(texto);
  if (!linha || linha->ID() == 0)
    return false;
  linha->SetQuantidade(Currency::FromInt(1));
  std::unique_ptr<TListaProdutosDto> linhas =
      estoque->GetKit(*linha, TelaEntrada() ? TModoMov::mmEntrada : TModoMov::mmSaida);
  if (!linhas || linhas->IsEmpty())
    return false;
  fProduto = std::move(linha);
  return AplicarLinhas(*linhas, copiarBarras);
}

bool TItemNFe::AplicarLinhas(TListaProdutosDto &linhas, bool copiarBarras)
{
  if (!TelaEntrada() && fProduto && fProduto->Manufatura() == QLatin1String("K")) {
    // The components are the items; the kit itself is none.
    fItens.Cancel();
    for (qsizetype i = 0; i < linhas.Count(); ++i) {
      fItens.Append();
      fItens.FieldByName(QStringLiteral("idItem")).SetAsInteger(0);
      PreencherLinha(*linhas[i], copiarBarras);
      fItens.FieldByName(QStringLiteral("cancelado")).SetAsString(QStringLiteral("N"));
      fImpostos.Recalcular();
      fItens.FieldByName(QStringLiteral("idItem")).SetAsInteger(ProximoIdItem());
      fItens.Post();
    }
    fKitGravado = true;
    return true;
  }
  PreencherLinha(*linhas[0], copiarBarras);
  return true;
}

void TItemNFe::PreencherLinha(const TProdutoDto &linha, bool copiarBarras)
{
  fItens.FieldByName(QStringLiteral("idMovimentacao")).SetValue(fMov.FieldByName(QStringLiteral("idMovimentacao")).Value());
  if (fItens.FieldByName(QStringLiteral("idItem")).AsInteger() == 0)
    fItens.FieldByName(QStringLiteral("idItem")).SetAsInteger(ProximoItem);
  fItens.FieldByName(QStringLiteral("idProduto")).SetValue(IdSql(linha.ID()));
  fItens.FieldByName(QStringLiteral("tipo")).SetAsString(linha.Tipo());
  const std::pair<const char *, QString> juntados[] = {{"nome", linha.nome()}, {"un", linha.un()}, {"ncm", linha.ncm()}};
  for (const auto &[coluna, valor] : juntados) {
    if (TField *f = fItens.FindField(NomeColuna(coluna)))
      f->SetAsString(valor);
  }
  SetValor("qtde", linha.Quantidade());
  SetValor("pesoBruto", linha.pesoBruto());
  SetValor("pesoLiquido", linha.pesoLiquido());
  Currency valUn;
  if (NaturezaTransferencia)
    valUn = fProduto ? fProduto->valorAquisicao() : linha.valorAquisicao();
  else if (!TelaEntrada()) {
    const TPrecoDto *p = linha.GetValorVenda(linha.Quantidade());
    valUn = p ? p->Valor() : Currency();
  } else
    valUn = linha.valorCompra();
  SetValor("valUn", valUn);

  if (linha.Origem().isEmpty())
    fItens.FieldByName(QStringLiteral("orig")).Clear();
  else
    fItens.FieldByName(QStringLiteral("orig")).SetAsString(linha.Origem());
  fItens.FieldByName(QStringLiteral("cstICMS")).SetAsString(linha.cstICMS());
  SetValor("pRedICMS", linha.PercentRedICMS());
  SetValor("pICMS", linha.PercentICMS());
  SetValor("pAgrICMSST", linha.PercentAgrICMSST());
  SetValor("pRedICMSST", linha.PercentRedICMSST());
  SetValor("pICMSST", linha.PercentICMSST());
  fItens.FieldByName(QStringLiteral("cstPIS")).SetAsString(linha.cstPIS());
  SetValor("pPIS", linha.PercentPIS());
  fItens.FieldByName(QStringLiteral("cstCOFINS")).SetAsString(linha.cstCOFINS());
  SetValor("pCOFINS", linha.PercentCOFINS());
  if (linha.cstIPI() != QLatin1String("-1")) {
    fItens.FieldByName(QStringLiteral("cstIPI")).SetAsString(linha.cstIPI());
    SetValor("pIPI", linha.PercentIPI());
  } else {
    fItens.FieldByName(QStringLiteral("cstIPI")).SetAsString(QStringLiteral("-1"));
  }
  for (const char *c : {"bcICMS", "vICMS", "bcICMSST", "vICMSST", "bcPIS", "vPIS", "bcCOFINS", "vCOFINS", "bcIPI", "vIPI",
                        "bcFCP", "pFCP", "vFCP", "bcFCPST", "pFCPST", "vFCPST", "bcFCPSTRet", "pFCPSTRet", "vFCPSTRet"})
    SetValor(c, Currency());
  fItens.FieldByName(QStringLiteral("comb_cProdANP")).SetAsString(linha.CodigoANP());
  fItens.FieldByName(QStringLiteral("comb_CODIF")).SetAsString(linha.CODIF());
  // The product's gas shares are not carried: the operator types them.
  for (const char *c : {"comb_pGLP", "comb_pGNn", "comb_pGNi"})
    SetValor(c, Currency());
  if (copiarBarras) {
    if (TField *f = fItens.FindField(QStringLiteral("codBarras")))
      f->SetAsString(linha.codBarras());
  }
  SetValor("subTotal", linha.Quantidade() * valUn);
  fImpostos.SetCodigo(icIcms, TImpostosItemNFe::CodigoListaIcms(linha.cstICMS()));
  fImpostos.SetCodigo(icPis, linha.cstPIS());
  fImpostos.SetCodigo(icCofins, linha.cstCOFINS());
  fImpostos.SetCodigo(icIpi, fItens.FieldByName(QStringLiteral("cstIPI")).AsString());
}

void TItemNFe::QtdeSaiu()
{
  if (!TelaEntrada() && !NaturezaTransferencia &&
      GetConfig(QStringLiteral("InfoGeral"), QStringLiteral("ModoVenda"), 0, fConexao).toInt() == 2)
    SetValor("valUn", PrecoPara(Valor("qtde")));
  fImpostos.Recalcular();
}

void TItemNFe::SubTotalSaiu()
{
  if (!TelaEntrada() && GetConfig(QStringLiteral("InfoGeral"), QStringLiteral("ModoVenda"), 0, fConexao).toInt() == 2)
    return;
  const Currency qtde = Valor("qtde");
  if (qtde.IsZero())
    return;
  SetValor("valUn", (Valor("subTotal") / qtde).Arredondado(4));
  fImpostos.Recalcular();
}

bool TItemNFe::DescontoSaiu()
{
  if (Valor("valDesconto") > Valor("subTotal")) {
    Mensagem(QStringLiteral("O desconto NÃO pode ser maior que o subtoal."), Titulo(), MB_ICONINFORMATION);
    return false;
  }
  fImpostos.Recalcular();
  return true;
}

bool TItemNFe::VerificarEstoque()
{
  if (Entrada() || !ConfigBooleana(QStringLiteral("InfoGeral"), QStringLiteral("BloquearEstoqueNegativo"), true, fConexao))
    return true;
  const qint64 idProduto = fItens.FieldByName(QStringLiteral("idProduto")).AsInteger();
  QSqlQuery q = ExecutarSql(
      fConexao,
      QStringLiteral("SELECT p.tpManufatura, COALESCE((SELECT SUM(pe.estoque) FROM produtos_estoque pe "
                     "WHERE pe.idProduto = p.idProduto), 0) - COALESCE((SELECT SUM(i.qtde) FROM itens i "
                     "WHERE i.idMovimentacao = ? AND i.idProduto = p.idProduto AND i.idItem <> ?), 0) "
                     "FROM produtos p WHERE p.idProduto = ?"),
      {fItens.FieldByName(QStringLiteral("idMovimentacao")).Value(), fItens.FieldByName(QStringLiteral("idItem")).AsInteger(),
       IdSql(idProduto)});
  const bool achou = q.next();
  const QString manufatura = achou ? q.value(0).toString() : QString();
  const Currency livre = achou ? LerValorSql(q.value(1)) : Currency();
  EncerrarLeitura(fConexao);
  const Currency qtde = Valor("qtde");
  if (manufatura == QLatin1String("P")) {
    if (uEstoque::VerificarMateriaPrima(fConexao, QString::number(idProduto), qtde))
      return true;
    Mensagem(QStringLiteral("A quantidade de composto excede o estoque de materia prima."), Titulo(), MB_ICONERROR);
    return false;
  }
  if (qtde <= livre)
    return true;
  Mensagem(QStringLiteral("Só existem ") + FormatarValor(livre, ffNumber, 3) + QStringLiteral(" unidades disponíveis."),
           Titulo(), MB_ICONERROR);
  return false;
}

int TItemNFe::ProximoIdItem() const
{
  QSqlQuery q = ExecutarSql(fConexao,
                            QStringLiteral("SELECT idItem FROM itens WHERE idMovimentacao = ? "
                                           "ORDER BY idMovimentacaoItem DESC LIMIT 1"),
                            {fMov.FieldByName(QStringLiteral("idMovimentacao")).Value()});
  const int r = q.next() ? q.value(0).toInt() + 1 : 1;
  EncerrarLeitura(fConexao);
  return r;
}

void TItemNFe::CarregarNumSerie()
{
  fNumSeries.clear();
  const QVariant idProduto = fItens.FieldByName(QStringLiteral("idProduto")).Value();
  if (idProduto.isNull())
    return;
  const QVariant idMov = fMov.FieldByName(QStringLiteral("idMovimentacao")).Value();
  QSqlQuery q = Entrada()
                    ? ExecutarSql(fConexao,
                                  QStringLiteral("SELECT numSerie, idMovimentacaoSaida FROM num_series WHERE idProduto = ? "
                                                 "AND idMovimentacaoEntrada = ? ORDER BY numSerie"),
                                  {idProduto, idMov})
                    : ExecutarSql(fConexao,
                                  QStringLiteral("SELECT numSerie, idMovimentacaoSaida FROM num_series WHERE idProduto = ? "
                                                 "AND (idMovimentacaoSaida IS NULL OR idMovimentacaoSaida = ?) "
                                                 "ORDER BY numSerie"),
                                  {idProduto, idMov});
  while (q.next())
    fNumSeries.append({q.value(0).toString(), !q.value(1).isNull()});
  EncerrarLeitura(fConexao);
}

bool TItemNFe::ConferirQtdeNumSerie()
{
  const qsizetype n = Entrada() ? fNumSeries.size()
                                : std::count_if(fNumSeries.begin(), fNumSeries.end(), [](const auto &s) { return s.Chk; });
  if (Currency::FromInt(n) == Valor("qtde"))
    return true;
  Mensagem(QStringLiteral("A quantidade de números de série diverge da quantidade do produto."), Titulo(), MB_ICONINFORMATION);
  return false;
}

bool TItemNFe::GravarNumSeries()
{
  const QVariant idProduto = fItens.FieldByName(QStringLiteral("idProduto")).Value();
  const QVariant idMov = fMov.FieldByName(QStringLiteral("idMovimentacao")).Value();
  TTransacao t(fConexao);
  if (!Entrada()) {
    for (const TNumSerieItem &s : fNumSeries)
      ExecutarSql(fConexao,
                  QStringLiteral("UPDATE num_series SET idMovimentacaoSaida = ? WHERE idProduto = ? AND numSerie = ?"),
                  {s.Chk ? idMov : QVariant(QMetaType(QMetaType::LongLong)), idProduto, s.NumSerie});
    t.commit();
    return true;
  }
  // Numbers taken off the grid go, unless an exit already took them.
  QStringList numeros;
  for (const TNumSerieItem &s : fNumSeries)
    numeros << s.NumSerie;
  QSqlQuery atuais = ExecutarSql(fConexao,
                                 QStringLiteral("SELECT numSerie FROM num_series WHERE idProduto = ? AND "
                                                "idMovimentacaoEntrada = ? AND idMovimentacaoSaida IS NULL"),
                                 {idProduto, idMov});
  QStringList apagar;
  while (atuais.next())
    if (!numeros.contains(atuais.value(0).toString()))
      apagar << atuais.value(0).toString();
  for (const QString &n : apagar)
    ExecutarSql(fConexao, QStringLiteral("DELETE FROM num_series WHERE idProduto = ? AND numSerie = ?"), {idProduto, n});
  for (qsizetype i = 0; i < fNumSeries.size(); ++i) {
    const QString numero = fNumSeries[i].NumSerie;
    QSqlQuery q = ExecutarSql(fConexao,
                              QStringLiteral("SELECT idMovimentacaoEntrada FROM num_series WHERE idProduto = ? AND numSerie = ?"),
                              {idProduto, numero});
    if (q.next()) {
      if (q.value(0).toString() == idMov.toString())
        continue;
      const QString outra = q.value(0).toString();
      // Nothing of this save stays: the grid is corrected and saved again.
      t.rollback();
      Mensagem(QStringLiteral("O número de série ") + numero + QStringLiteral(" já foi adicionado na nota ID ") + outra,
               Titulo(), MB_ICONINFORMATION);
      fNumSeries.removeAt(i);
      return false;
    }
    ExecutarSql(fConexao,
                QStringLiteral("INSERT INTO num_series (idProduto, numSerie, idMovimentacaoEntrada) VALUES (?, ?, ?)"),
                {idProduto, numero, idMov});
  }
  t.commit();
  return true;
}

void TItemNFe::AtualizarInfCplNumSerie()
{
  QStringList numeros;
  for (const TNumSerieItem &s : fNumSeries)
    if (Entrada() || s.Chk)
      numeros << s.NumSerie;
  const QString nome = fItens.FieldByName(QStringLiteral("nome")).AsString();
  const QString novo = nome + QStringLiteral(" (") + numeros.join(QStringLiteral(", ")) + QLatin1Char(')');
  QString texto = fMov.FieldByName(QStringLiteral("infCpl")).AsString();
  const qsizetype inicio = texto.indexOf(nome + QStringLiteral(" ("));
  if (inicio >= 0) {
    const qsizetype fim = texto.indexOf(QLatin1Char(')'), inicio);
    texto.replace(inicio, (fim < 0 ? texto.size() : fim + 1) - inicio, novo);
  } else {
    texto += novo;
  }
  if (fMov.State() == TDataSetState::dsBrowse)
    fMov.Edit();
  fMov.FieldByName(QStringLiteral("infCpl")).SetAsString(texto);
}

void TItemNFe::CarregarGrade()
{
  fGrade.clear();
  const qint64 idProduto = fItens.FieldByName(QStringLiteral("idProduto")).AsInteger();
  if (idProduto <= 0)
    return;
  const qint64 idItem = fItens.FieldByName(QStringLiteral("idMovimentacaoItem")).AsInteger();
  if (idItem > 0) {
    TItensGradeBlo blo(fConexao);
    const TReturnObjLstDto<TItensGradeDto> r = blo.SelectByIdMovimentacaoItem(idItem);
    if (r.HasError)
      Mensagem(r.Mensage, Titulo(), MB_ICONERROR);
    else
      for (TItensGradeDto *g : *r.Value)
        fGrade.append({g->IdItensGrade.Value(), g->IdGrade.Value(), g->Grade.IsNull() ? QString() : g->Grade.Value(),
                       g->Qtde.IsNull() ? 0 : g->Qtde.Value()});
  }
  for (const uCadastroProduto::TGradeLinha &g : uCadastroProduto::CarregarGrades(fConexao, idProduto)) {
    if (std::none_of(fGrade.begin(), fGrade.end(), [&](const TGradeItem &i) { return i.IdGrade == g.IdGrade; }))
      fGrade.append({0, g.IdGrade, g.Nome, 0});
  }
  std::sort(fGrade.begin(), fGrade.end(), [](const TGradeItem &a, const TGradeItem &b) { return a.Nome < b.Nome; });
  EncerrarLeitura(fConexao);
}

int TItemNFe::QtdeDistribuida() const
{
  int s = 0;
  for (const TGradeItem &g : fGrade)
    s += g.Qtde;
  return s;
}

QString TItemNFe::GravarGrade()
{
  const qint64 idItem = fItens.FieldByName(QStringLiteral("idMovimentacaoItem")).AsInteger();
  TTransacao t(fConexao);
  for (TGradeItem &g : fGrade) {
    if (g.IdItensGrade > 0) {
      QSqlQuery q = ExecutarSql(fConexao,
                                QStringLiteral("UPDATE itens_grade SET idMovimentacaoItem = ?, idGrade = ?, qtde = ? "
                                               "WHERE idItensGrade = ?"),
                                {IdSql(idItem), IdSql(g.IdGrade), g.Qtde, IdSql(g.IdItensGrade)});
      // Another station removed the row: nothing of this save stays.
      if (q.numRowsAffected() == 0)
        return QStringLiteral("itens_grade: registro não encontrado");
      continue;
    }
    TItensGradeBlo blo(fConexao);
    TItensGradeDto dto;
    dto.IdMovimentacaoItem.SetValue(idItem);
    dto.IdGrade.SetValue(g.IdGrade);
    dto.Qtde.SetValue(g.Qtde);
    blo.SetDto(&dto);
    const TReturnBoolean r = blo.Insert();
    if (r.HasError)
      return r.Mensage;
    g.IdItensGrade = dto.IdItensGrade.Value();
  }
  t.commit();
  return QString();
}

QStringList TItemNFe::ListaCfop() const
{
  const QStringList digitos = DigitosCfop(fMov.FieldByName(QStringLiteral("uf")).AsString());
  QSqlQuery q = ExecutarSql(fConexao,
                            QStringLiteral("SELECT codCfop, descricao FROM cfops WHERE idNatOp = ? AND "
                                           "(LEFT(codCfop, 1) = ? OR LEFT(codCfop, 1) = ?) ORDER BY codCfop"),
                            {fMov.FieldByName(QStringLiteral("idNatOp")).Value(), digitos[0], digitos[1]});
  QStringList r;
  while (q.next())
    r << QLatin1Char('[') + q.value(0).toString() + QStringLiteral("] ") + q.value(1).toString();
  EncerrarLeitura(fConexao);
  return r;
}

QStringList TItemNFe::ListaEstoques() const
{
  QSqlQuery q = ExecutarSql(fConexao, QStringLiteral("SELECT idEstoque, descricao FROM estoque WHERE status = 'A' "
                                                     "ORDER BY idEstoque"));
  QStringList r;
  while (q.next())
    r << QLatin1Char('[') + q.value(0).toString() + QStringLiteral("] ") + q.value(1).toString();
  EncerrarLeitura(fConexao);
  return r;
}

QString TItemNFe::EstoquePadrao() const
{
  return uEstoque::EstoquePadraoNFe(fConexao, !TelaEntrada());
}

QStringList TItemNFe::ListaTanques() const
{
  QSqlQuery q = ExecutarSql(fConexao, QStringLiteral("SELECT idTanque FROM tanques WHERE idProduto = ? ORDER BY idTanque"),
                            {fItens.FieldByName(QStringLiteral("idProduto")).Value()});
  QStringList r;
  while (q.next()) {
    const QString id = q.value(0).toString();
    r << QLatin1Char('[') + id.rightJustified(2, QLatin1Char('0')) + QStringLiteral("] TANQUE ") + id;
  }
  EncerrarLeitura(fConexao);
  return r;
}

TFalhaItem TItemNFe::ValidarItem(const TEscolhasItem &e)
{
  fItens.FieldByName(QStringLiteral("idEstoque")).SetAsString(e.IdEstoque);
  if (e.CodCfop.isEmpty())
    fItens.FieldByName(QStringLiteral("codCfop")).Clear();
  else
    fItens.FieldByName(QStringLiteral("codCfop")).SetAsString(e.CodCfop);
  fImpostos.GravarCodigos(e.Origem);
  const QString tipo = fItens.FieldByName(QStringLiteral("tipo")).AsString();
  if (tipo == QLatin1String("C") && !e.IdTanque.isEmpty())
    fItens.FieldByName(QStringLiteral("idTanque")).SetAsString(e.IdTanque);

  const auto vazio = [this](const char *c) { return fItens.FieldByName(NomeColuna(c)).AsString().trimmed().isEmpty(); };
  const auto falha = [](int n, const QString &m, const QString &foco, int icone = MB_ICONINFORMATION) {
    Mensagem(m, Titulo(), icone);
    return TFalhaItem{n, m, foco};
  };
  if (vazio("idProduto"))
    return falha(1, QStringLiteral("Selecione um produto."), QStringLiteral("dbeNome"));
  if (Valor("qtde") <= Currency())
    return falha(2, QStringLiteral("Informe a quantidade."), QStringLiteral("dbEdtQtde"));
  if (Valor("valUn") <= Currency())
    return falha(3, QStringLiteral("Informe o valor."), QStringLiteral("dbEdtValorUn"));
  if (vazio("codCfop"))
    return falha(4, QStringLiteral("Selecione um CFOP."), QStringLiteral("cbCFOP"));
  if (vazio("cstICMS"))
    return falha(5, QStringLiteral("Selecione o CST do ICMS."), QStringLiteral("cbCST_ICMS"));
  if (vazio("cstIPI"))
    return falha(6, QStringLiteral("Selecione o CST do IPI."), QStringLiteral("cbCST_IPI"));
  if (vazio("cstPIS"))
    return falha(7, QStringLiteral("Selecione o CST do PIS."), QStringLiteral("cbCST_PIS"));
  if (vazio("cstCOFINS"))
    return falha(8, QStringLiteral("Selecione o CST do COFINS."), QStringLiteral("cbCST_COFINS"));
  if (fImpostos.Editavel(cstIcmsBase) && Valor("bcICMS").IsZero() &&
      Mensagem(QStringLiteral("Você tem certeza que a base de Cálculo deve ser zerada."), Titulo(),
               MB_YESNO | MB_ICONQUESTION) != IDYES)
    return TFalhaItem{9, QStringLiteral("Você tem certeza que a base de Cálculo deve ser zerada."), QString()};
  if (tipo == QLatin1String("C") && e.TanqueVisivel && vazio("idTanque"))
    return falha(10, QStringLiteral("Selecione o Tanque."), QStringLiteral("cbTanque"));
  if (tipo == QLatin1String("G") && fItens.FieldByName(QStringLiteral("comb_cProdANP")).AsString() == QLatin1String("210203001")) {
    if (Valor("pesoLiquido").IsZero())
      return falha(11, QStringLiteral("Informe o peso liquido unitário no cadastro de produtos"), QString(), MB_ICONERROR);
    if (Valor("comb_pGLP") + Valor("comb_pGNn") + Valor("comb_pGNi") != Currency::FromInt(100))
      return falha(12, QStringLiteral("A soma dos campos %GLP + %GNn + %GNi deve ser igual a 100"),
                   QStringLiteral("dbeGLP"), MB_ICONERROR);
  }
  if (e.LoteVisivel) {
    const QString produto = QStringLiteral("produto");
    if (vazio("med_nLote"))
      return falha(13, QStringLiteral("Informe o número do lote do ") + produto, QStringLiteral("dbeNumLote"));
    if (Valor("med_qLote") <= Currency())
      return falha(14, QStringLiteral("Informe a quantidade de itens do lote do ") + produto, QStringLiteral("dbeQtdeLote"));
    if (fItens.FieldByName(QStringLiteral("med_dFab")).IsNull())
      return falha(15, QStringLiteral("Informe a data de fabricação do lote do ") + produto, QStringLiteral("dbeDtFab"));
    if (fItens.FieldByName(QStringLiteral("med_dVal")).IsNull())
      return falha(16, QStringLiteral("Informe a data de vencimento do lote do ") + produto, QStringLiteral("dbeDtVal"));
    if (fItens.FieldByName(QStringLiteral("med_dFab")).AsDateTime().date() >
        fItens.FieldByName(QStringLiteral("med_dVal")).AsDateTime().date())
      return falha(17, QStringLiteral("A data de fabricação não pode ser superior a data de validade."),
                   QStringLiteral("dbeDtFab"));
  }
  if (e.GradeVisivel && Currency::FromInt(QtdeDistribuida()) != Valor("qtde"))
    return falha(18, QStringLiteral("A quantidade distribuida na grade difere da quantidade total do item."),
                 QStringLiteral("vgGrade"));
  if (const int i = fImpostos.PrimeiraCaixaVazia(); i >= 0) {
    for (const TCaixaImposto &c : TImpostosItemNFe::Caixas())
      if (c.Indice == i)
        return falha(19, QStringLiteral("Informe o(a) ") + NomeColuna(c.Dica), NomeColuna(c.Nome));
  }
  return {};
}

} // namespace movimentos
