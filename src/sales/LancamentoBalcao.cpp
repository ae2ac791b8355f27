#include "sales/LancamentoBalcao.h"

#include "core/Calculo.h"
#include "core/Clock.h"
#include "foundation/ConfigIni.h"
#include "foundation/DM1.h"
#include "foundation/Configuracoes.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/Numeros.h"
#include "foundation/OperadorLogado.h"
#include "core/Validadores.h"
#include "foundation/ValoresProcesso.h"
#include "payments/ControleCaixa.h"
#include "qmc/ReservaFinalizacao.h"
#include "data/qmc/DtoPessoa.h"
#include "data/qmc/DtoVenda.h"
#include "foundation/Balanca.h"
#include "foundation/Validacao.h"
#include "stock/Estoque.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace vendas {

using uDtoProduto::TProdutoDto;
using uDtoVenda::TItemVendaDto;

namespace {

const Currency kLimiteItemBalcao = Currency::FromInt(999999);

bool MaiorQueZero(Currency c) { return c > Currency(); }

// A decimal number typed with a comma; nothing when it is not one.
std::optional<Currency> NumeroDigitado(const QString &texto)
{
  QString t = texto.trimmed();
  if (t.isEmpty())
    return std::nullopt;
  bool ok = false;
  const double d = LocaleBR().toDouble(t, &ok);
  if (!ok)
    return std::nullopt;
  return Currency::FromDouble(d);
}

QString Preco(Currency c, int decimais) { return FormatarValor(c, ffNumber, decimais); }

} // namespace

TLancamentoBalcao::TLancamentoBalcao(const QSqlDatabase &conexao, TVenda *venda, const QString &titulo)
    : fConexao(conexao), fVenda(venda), fTitulo(titulo)
{
  VerificarCaixa = [this]() {
    return TControleCaixa::GetInstance(fConexao)->VerificarCaixa(IdCaixaEstacao,
                                                                 IdOperadorLogado.toInt(), true);
  };
}

TLancamentoBalcao::~TLancamentoBalcao() { qmc::LiberarFinalizacao(fConexao, fVendaReservada); }

TVenda *TLancamentoBalcao::Venda() const
{
  if (!fVenda)
    throw EPropertyError(u"A venda não foi criada."_s);
  return fVenda;
}

void TLancamentoBalcao::Refusar(const QString &texto, int icone) { Mensagem(texto, fTitulo, icone); }

void TLancamentoBalcao::Carregar()
{
  fModoVenda = GetConfig(u"InfoGeral"_s, u"ModoVenda"_s, 0, fConexao).toInt();
  const QString bloquear = GetConfig(u"InfoGeral"_s, u"BloquearEstoqueNegativo"_s, u"True"_s, fConexao).toString();
  bBloquearEstoqueNegativo = bloquear.compare(u"False"_s, Qt::CaseInsensitive) != 0;
  fIdEstoquePadrao = GetConfig(u"InfoGeral"_s, u"IDESTOQUEPADRAOVENDA"_s, 1, fConexao).toInt();
  const QString padrao = GetConfig(u"InfoGeral"_s, u"idPrecoPadraoVenda"_s, QString(), fConexao).toString();
  fTipoBalanca = TConfigIni::GetInstance()->TipoBalanca();

  fTabelas.clear();
  fTabelaPadrao = -1;
  fBotaoTabelaPreco = fModoVenda != 2;
  if (fBotaoTabelaPreco) {
    fTabelas << u"Padrão [0]"_s;
    fTabelaPadrao = 0;
    QSqlQuery q(fConexao);
    q.setForwardOnly(true);
    if (!q.exec(u"SELECT idTabelaPreco, nome FROM tabela_precos ORDER BY idTabelaPreco"_s))
      throw EDatabaseError(q.lastError().text());
    bool algum = false;
    while (q.next()) {
      fTabelas << q.value(1).toString() + u" ["_s + q.value(0).toString() + u"]"_s;
      algum = true;
    }
    if (algum)
      fTabelas << u"Todos [T]"_s;
    for (int i = 0; i < fTabelas.size(); ++i)
      if (fTabelas.at(i).endsWith(u"["_s + padrao + u"]"_s)) {
        fTabelaPadrao = i;
        break;
      }
  }
}

void TLancamentoBalcao::SelecionarTabelaPreco(int indice)
{
  if (indice >= 0 && indice < fTabelas.size())
    fTabelaPadrao = indice;
}

int TLancamentoBalcao::TabelaPrecoSelecionada(int fallback) const
{
  if (fTabelaPadrao < 0 || fTabelaPadrao >= fTabelas.size())
    return 0;
  static const QRegularExpression codigo(u"\\[([^\\]]*)\\]$"_s);
  const auto m = codigo.match(fTabelas.at(fTabelaPadrao));
  bool ok = false;
  const int v = m.hasMatch() ? m.captured(1).toInt(&ok) : 0;
  return ok ? v : fallback;
}

int TLancamentoBalcao::TabelaPrecoVenda() const
{
  const int idCliente = Venda()->GetDados()->Cliente()->Idpessoa();
  if (idCliente > 0) {
    QSqlQuery q(fConexao);
    q.prepare(u"SELECT idTabelaPreco FROM pessoas WHERE idPessoa = ?"_s);
    q.addBindValue(idCliente);
    if (q.exec() && q.next() && q.value(0).toInt() > 0)
      return q.value(0).toInt();
  }
  return TabelaPrecoSelecionada(-2);
}

void TLancamentoBalcao::PrepararEstoque()
{
  uEstoque::TEstoque *e = uEstoque::TEstoque::GetInstance(nullptr, fConexao);
  if (Venda()->GetDados()->IdVenda() > 0)
    e->IdOperacao = Venda()->GetDados()->IdVenda();
  e->IdTabelaPreco = TabelaPrecoVenda();
  e->ExibirFracionados = true;
  e->ExibirRestaurante = true;
  e->Arredondar = TipoEmissao == TTipoEmissaoDocumento::CFe;
}

std::unique_ptr<TProdutoDto> TLancamentoBalcao::Buscar(const QString &codigo, bool mensagem)
{
  PrepararEstoque();
  uEstoque::TEstoque *e = uEstoque::TEstoque::GetInstance(nullptr, fConexao);
  e->MensagemProduto = mensagem;
  std::unique_ptr<TProdutoDto> p;
  try {
    p = e->GetSaida(codigo);
  } catch (...) {
    e->MensagemProduto = true;
    throw;
  }
  e->MensagemProduto = true;
  return p;
}

Currency TLancamentoBalcao::QuantidadeDoCampo() const
{
  QString t = QuantidadeTexto;
  t.remove(u'.');
  const auto q = NumeroDigitado(t);
  return q && MaiorQueZero(*q) ? *q : Currency::FromInt(1);
}

bool TLancamentoBalcao::LancarCodigo(const QString &texto)
{
  if (VerificarCaixa && !VerificarCaixa())
    return false;
  const QString t = texto.trimmed().toUpper();
  Forma forma = Forma::Codigo;
  if (t.size() == 13 && t.startsWith(u'2'))
    forma = Forma::Etiqueta;
  else if (t.contains(u'*') && t.contains(u'/'))
    forma = Forma::QtdeCodigoValor;
  else if (t.contains(u'/'))
    forma = Forma::ValorCodigo;
  else if (t.contains(u'*'))
    forma = Forma::QtdeCodigo;

  QString codigo = t;
  QString antesAsterisco;
  QString valorTexto;
  switch (forma) {
  case Forma::Etiqueta:
    // Positions are 1-based; the 13th digit (the check digit) is not read.
    if (fTipoBalanca == 0) {
      codigo = t.mid(1, 5);
      valorTexto = t.mid(6, 6);
    } else {
      codigo = t.mid(1, 4);
      valorTexto = t.mid(5, 7);
    }
    break;
  case Forma::QtdeCodigoValor:
    antesAsterisco = t.section(u'*', 0, 0);
    codigo = t.mid(t.indexOf(u'*') + 1);
    valorTexto = codigo.section(u'/', 1);
    codigo = codigo.section(u'/', 0, 0);
    break;
  case Forma::ValorCodigo:
    valorTexto = t.section(u'/', 0, 0);
    codigo = t.section(u'/', 1);
    break;
  case Forma::QtdeCodigo:
    antesAsterisco = t.section(u'*', 0, 0);
    codigo = t.section(u'*', 1);
    break;
  case Forma::Codigo:
    break;
  }

  fGradeEscolhida.reset();
  fProduto = Buscar(codigo, forma != Forma::Etiqueta);
  if (fProduto->un() == u"UN" && antesAsterisco.contains(u',')) {
    Refusar(u"Produtos com a unidade \"UN\" não podem ser vendidos fracionados."_s, MB_ICONINFORMATION);
    fProduto.reset();
    return false;
  }
  if (forma == Forma::Etiqueta && (fProduto->ID() == 0 || fProduto->cargaBalanca() == u"N")) {
    // Not a scale product: the whole label is an ordinary code (a barcode that starts with 2).
    forma = Forma::Codigo;
    codigo = t;
    fProduto = Buscar(codigo, true);
  }
  if (fProduto->ID() == 0) {
    fProduto.reset();
    return false;
  }

  const bool tipoC = fProduto->Tipo().toUpper() == u"C";
  const auto precoZero = [this]() {
    const auto *preco = fProduto->GetValorVenda(Currency());
    return preco ? preco->Valor() : Currency();
  };
  Currency qtde;
  Currency totalQCV;
  switch (forma) {
  case Forma::Codigo: {
    if (fProduto->un() == u"KG" && Balanca && Balanca->GetSituacao() != tsNaoConfigurado) {
      Balanca->LerPeso();
      const TTipoSituacao s = Balanca->GetSituacao();
      if (s != tsOk) {
        Refusar(Balanca->GetMensagem(), MB_ICONERROR);
        fProduto.reset();
        return false;
      }
      qtde = Balanca->GetPeso();
    } else {
      qtde = QuantidadeDoCampo();
    }
    fProduto->SetQuantidade(qtde);
    if (!GTINValido(codigo, false)) {
      // An internal code: the product waits in the entry panels for its quantity.
      CodigoTexto = codigo;
      QuantidadeTexto = ValorTexto(qtde);
      ExibirProduto();
      return true;
    }
    break;
  }
  case Forma::QtdeCodigo: {
    const auto q = NumeroDigitado(antesAsterisco);
    if (!q || !MaiorQueZero(*q))
      throw EConvertError(u"Quantidade inválida."_s);
    qtde = *q;
    break;
  }
  case Forma::ValorCodigo: {
    const auto v = NumeroDigitado(valorTexto);
    const Currency unit = precoZero();
    if (!v || !MaiorQueZero(*v) || !MaiorQueZero(unit))
      throw EConvertError(u"Valor inválido."_s);
    qtde = TCalculo::CalcularQtde(*v, unit, tipoC ? tcTruncamento : tcArredondamento, -3, -2);
    if (!MaiorQueZero(qtde))
      throw EConvertError(u"Valor inválido."_s);
    break;
  }
  case Forma::QtdeCodigoValor: {
    const auto q = NumeroDigitado(antesAsterisco);
    const auto v = NumeroDigitado(valorTexto);
    if (!q || !v || !MaiorQueZero(*q) || !MaiorQueZero(*v))
      throw EConvertError(u"Valor inválido."_s);
    qtde = *q;
    totalQCV = *v;
    break;
  }
  case Forma::Etiqueta: {
    const Currency valor = Currency::FromInt(valorTexto.toLongLong());
    const bool fracionado = fProduto->Fracionado() == u"S";
    if (!fracionado)
      qtde = valor;
    else if (fTipoBalanca == 1) {
      const Currency unit = precoZero();
      if (!MaiorQueZero(unit)) {
        Mensagem(u"O valor unitário deve maior que zero."_s, u"Lança Produto."_s, MB_ICONERROR);
        fProduto.reset();
        return false;
      }
      qtde = TCalculo::CalcularQtde(valor / 100, unit, tcArredondamento, -3, -2);
    } else {
      qtde = valor / 1000;
    }
    break;
  }
  }
  fProduto->SetQuantidade(qtde);
  return AdicionarProduto(false, forma == Forma::QtdeCodigoValor, totalQCV);
}

void TLancamentoBalcao::ExibirProduto()
{
  if (!fProduto)
    return;
  NomeProduto = fProduto->nome();
  const auto *preco = fProduto->GetValorVenda(fProduto->Quantidade());
  const Currency unit = preco ? preco->Valor() : Currency();
  if (fProduto->Tipo().toUpper() == u"C") {
    ValorUnTexto = Preco(unit, 3);
    TotalItemTexto = Preco((unit * fProduto->Quantidade()).Arredondado(2, TModoArredondamento::Truncar), 2);
  } else {
    ValorUnTexto = Preco(unit, 2);
    TotalItemTexto = Preco((unit * fProduto->Quantidade()).Arredondado(2), 2);
  }
}

void TLancamentoBalcao::QuantidadeAlterada(const QString &texto)
{
  QuantidadeTexto = texto;
  if (!fProduto)
    return;
  try {
    QString t = texto;
    t.remove(u'.');
    fProduto->SetQuantidade(NumeroDigitado(t).value_or(Currency()));
    ExibirProduto();
  } catch (const std::exception &) {
    TotalItemTexto = u"0,00"_s;
  }
}

void TLancamentoBalcao::LimparProduto()
{
  fProduto.reset();
  NomeProduto.clear();
  ValorUnTexto = u"0,00"_s;
  TotalItemTexto = u"0,00"_s;
}

bool TLancamentoBalcao::ConfirmarQuantidade()
{
  if (!fProduto) {
    Refusar(u"Produto não selecionado."_s, MB_ICONERROR);
    return false;
  }
  QString t = QuantidadeTexto;
  t.remove(u'.');
  const auto q = NumeroDigitado(t);
  if (!q || !MaiorQueZero(*q)) {
    Refusar(u"Informe a quantidade a ser vendida."_s, MB_ICONERROR);
    return false;
  }
  fProduto->SetQuantidade(*q);
  fGradeEscolhida.reset();
  return AdicionarProduto(true, false, Currency());
}

bool TLancamentoBalcao::VerificarEstoqueGrade(int64_t idGrade, Currency qtde)
{
  QSqlQuery q(fConexao);
  if (uEstoque::EstoqueMultiplo(fConexao)) {
    q.prepare(u"SELECT estoque FROM estoque_multiplo_grade WHERE idGrade = ? AND idEstoque = ?"_s);
    q.addBindValue(qlonglong(idGrade));
    q.addBindValue(fIdEstoquePadrao);
  } else {
    q.prepare(u"SELECT estoque FROM estoque_grade WHERE idGrade = ?"_s);
    q.addBindValue(qlonglong(idGrade));
  }
  if (!q.exec())
    throw EDatabaseError(q.lastError().text());
  const Currency estoque = q.next() ? LerMoedaSql(q.value(0)) : Currency();
  if (estoque < qtde || (fProduto && estoque < fProduto->Quantidade())) {
    Refusar(u"Só existem "_s + FormatarValor(estoque, ffFixed, 3) + u" unidades disponíveis dessa grade."_s,
            MB_ICONINFORMATION);
    return false;
  }
  return true;
}

std::shared_ptr<TItemVendaDto> TLancamentoBalcao::MontarItem(const TProdutoDto &linha)
{
  auto item = std::make_shared<TItemVendaDto>();
  item->SetIdProduto(linha.ID());
  item->SetDtInclusao(vz::Today());
  item->SetTipo(linha.Tipo());
  item->SetNome(linha.nome());
  item->SetUn(linha.un());
  item->SetPICMS(linha.PercentICMS());
  item->SetCstICMS(linha.cstICMS());
  item->SetQtde(linha.Quantidade());
  item->SetPComissaoGrupoProdutos(linha.Comissao());
  item->SetCustoUn(linha.ValorCusto());
  item->SetVAquisicao(linha.valorAquisicao());
  item->SetIdEstoque(static_cast<int32_t>(linha.IdEstoque()));
  item->SetPesoBruto(linha.pesoBruto());
  item->SetPesoLiquido(linha.pesoLiquido());
  item->SetPromocional(linha.promocional());
  item->SetCobrarTaxaServico(linha.CobrarTaxaServico());
  if (const auto *preco = linha.GetValorVenda(linha.Quantidade())) {
    item->SetValUn(preco->Valor());
    item->SetIdTabelaPreco(preco->ID());
    item->SetPComissaoTabelaPreco(preco->PComissao());
  }
  return item;
}

void TLancamentoBalcao::AdicionarItemVenda(std::shared_ptr<TItemVendaDto> item)
{
  const QString nome = QString::number(item->IdProduto()) + u" - "_s + item->Nome();
  if (!MaiorQueZero(item->ValUn()))
    throw EParamError(u"O valor unitário do produto "_s + nome + u" deve ser maior que zero."_s);
  if (!MaiorQueZero(item->Qtde()))
    throw EParamError(u"O quantidade do produto "_s + nome + u" deve ser maior que zero."_s);
  TReturnInteger r;
  try {
    r = Venda()->AddItem(item);
  } catch (const std::exception &e) {
    Refusar(ExceptionMessage(e), MB_ICONINFORMATION);
    return;
  }
  if (r.HasError) {
    Refusar(r.Mensage, MB_ICONINFORMATION);
    return;
  }
  TLinhaItemBalcao l;
  l.Item = QString::number(item->IdItem()).rightJustified(3, u'0');
  l.Nome = nome + (item->IdGrade() > 0 ? u" - "_s + item->Grade() : QString());
  l.Qtde = item->Qtde();
  l.ValorUn = item->ValUn();
  l.VAcrescimo = item->VAcrescimo();
  l.VDesconto = item->VDesconto();
  l.Total = item->GetTotal(false);
  l.Index = r.Value;
  fLinhas << l;
}

bool TLancamentoBalcao::AdicionarProduto(bool confirmacao, bool formaQCV, Currency totalQCV)
{
  TProdutoDto &p = *fProduto;
  const Currency qtde = p.Quantidade();
  const bool kit = p.Manufatura() == u"K";
  // 1. Stock rule.
  if (!kit && bBloquearEstoqueNegativo) {
    if (p.Manufatura() == u"P") {
      if (!uEstoque::VerificarMateriaPrima(fConexao, QString::number(p.ID()), qtde)) {
        Refusar(u"A quantidade de composto excede o estoque de materia prima."_s, MB_ICONERROR);
        return false;
      }
    } else {
      if (p.TipoProd() == 7) {
        fGradeEscolhida = EscolherGrade ? EscolherGrade(p.ID()) : std::nullopt;
        if (!fGradeEscolhida || !VerificarEstoqueGrade(fGradeEscolhida->first, qtde))
          return false;
      }
      if (qtde > p.GetEstoque()) {
        Refusar(u"Só existem "_s + FormatarValor(p.GetEstoque(), ffFixed, 3) + u" unidades disponíveis."_s,
                MB_ICONERROR);
        return false;
      }
    }
  }
  // 2. Lines: a kit becomes its components.
  auto linhas = uEstoque::TEstoque::GetInstance(nullptr, fConexao)->GetKit(p, mmSaida);
  if (!linhas || linhas->Count() == 0)
    return false;
  // 3.
  if (Venda()->GetDados()->Itens().Count() == 0)
    IniciarVenda();
  // 4.
  if (confirmacao) {
    const auto *preco = p.GetValorVenda(qtde);
    if (preco && preco->Valor() * qtde > kLimiteItemBalcao) {
      Refusar(u"O valor do item não deve ultrapassar 999.999,00"_s, MB_ICONINFORMATION);
      return false;
    }
  } else {
    ExibirProduto();
  }
  // 6 and 7.
  for (int i = 0; i < linhas->Count(); ++i) {
    const TProdutoDto &linha = *linhas->GetObject(i);
    auto item = MontarItem(linha);
    if (formaQCV) {
      // The typed total sets the unit price alone: no price table applies.
      item->SetValUn(TCalculo::CalcularQtde(totalQCV, linha.Quantidade(), tcArredondamento, -2, -2));
      item->SetIdTabelaPreco(0);
      item->SetPComissaoTabelaPreco(Currency());
    }
    if (linha.TipoProd() == 7) {
      if (!fGradeEscolhida)
        fGradeEscolhida = EscolherGrade ? EscolherGrade(linha.ID()) : std::nullopt;
      if (!fGradeEscolhida)
        break;
      item->SetIdGrade(fGradeEscolhida->first);
      item->SetGrade(fGradeEscolhida->second);
    }
    AdicionarItemVenda(item);
  }
  if (confirmacao) {
    CodigoTexto.clear();
    QuantidadeTexto.clear();
    LimparProduto();
  }
  return true;
}

bool TLancamentoBalcao::AdicionarManual(const TProdutoDto &produto, Currency vAcrescimo, Currency vDesconto)
{
  const bool kit = produto.Manufatura() == u"K";
  if (!kit && !MaiorQueZero(produto.Quantidade())) {
    Refusar(u"Quantidade inválida."_s, MB_ICONERROR);
    return false;
  }
  const auto *preco = produto.GetValorVenda(produto.Quantidade());
  if (!kit && (!preco || !MaiorQueZero(preco->Valor()))) {
    Refusar(u"Valor inválido."_s, MB_ICONERROR);
    return false;
  }
  if (produto.ID() == 0)
    return false;
  auto linhas = uEstoque::TEstoque::GetInstance(nullptr, fConexao)->GetKit(produto, mmSaida);
  if (!linhas || linhas->Count() == 0)
    return false;
  if (Venda()->GetDados()->Itens().Count() == 0)
    IniciarVenda();
  fProduto = produto.Clone();
  ExibirProduto();
  if (preco && preco->Valor() * produto.Quantidade() > kLimiteItemBalcao) {
    Refusar(u"O valor do item nao deve ultrapassar 999.999,00"_s, MB_ICONINFORMATION);
    return false;
  }
  for (int i = 0; i < linhas->Count(); ++i) {
    const TProdutoDto &linha = *linhas->GetObject(i);
    auto item = MontarItem(linha);
    if (!kit) {
      item->SetVAcrescimo(vAcrescimo);
      item->SetVDesconto(vDesconto);
    }
    if (linha.TipoProd() == 7) {
      const auto grade = EscolherGrade ? EscolherGrade(linha.ID()) : std::nullopt;
      if (!grade)
        break;
      item->SetIdGrade(grade->first);
      item->SetGrade(grade->second);
    }
    AdicionarItemVenda(item);
  }
  return true;
}

bool TLancamentoBalcao::CaractereCodigoAceito(QChar c)
{
  static const QString aceitos = u"*,/0123456789ACEFGIPV"_s;
  return c == u'\b' || aceitos.contains(c.toUpper());
}

bool TLancamentoBalcao::CaractereQuantidadeAceito(QChar c) const
{
  if (c == u',' && fProduto && fProduto->un() == u"UN")
    return false;
  return c == u'\b' || c == u',' || c == u'.' || c.isDigit();
}

bool TLancamentoBalcao::LocalizarProduto()
{
  PrepararEstoque();
  auto p = uEstoque::TEstoque::GetInstance(nullptr, fConexao)->GetSaida(QString());
  if (!p || p->ID() == 0)
    return false;
  // The picked id replaces whatever was typed.
  CodigoTexto = QString::number(p->ID());
  return true;
}

void TLancamentoBalcao::CancelarItem()
{
  if (Venda()->GetDados()->Itens().Count() == 0)
    return;
  TSenha senha(fConexao);
  senha.Titulo = fTitulo;
  senha.Texto = u"Digite a senha para cancelar o item"_s;
  const TReturnBoolean r = senha.ParaDesconto(true);
  if (!r.Value) {
    Refusar(r.Mensage, MB_ICONERROR);
    return;
  }
  int numero = 0;
  for (;;) {
    QString texto;
    if (!Dialogos().InputTexto(u"Cancelar Item"_s, u"Digite o numero do Item"_s, texto))
      return;
    texto = texto.trimmed();
    if (texto.isEmpty())
      return;
    bool ok = false;
    numero = texto.toInt(&ok);
    if (ok && numero > 0)
      break;
  }
  const QString item = QString::number(numero).rightJustified(3, u'0');
  for (TLinhaItemBalcao &l : fLinhas) {
    if (l.Item != item || l.Cancelado)
      continue;
    l.Cancelado = true;
    Venda()->CancelItem(Venda()->GetDados()->Itens().GetObject(l.Index));
    return;
  }
  Refusar(u"O item "_s + item + u" não foi encontrado"_s, MB_ICONERROR);
}

Currency TLancamentoBalcao::ValorTotal(Currency valorTaxa) const
{
  return Venda()->GetDados()->GetTotal(true, true, true) + valorTaxa;
}

QString TLancamentoBalcao::SubTotalTexto() const { return Preco(Venda()->GetDados()->GetSubTotal(false), 2); }

QString TLancamentoBalcao::TotalTexto(Currency valorTaxa) const { return Preco(ValorTotal(valorTaxa), 2); }

void TLancamentoBalcao::IniciarVenda()
{
  if (bVendaAberta)
    return;
  bCamposBloqueados = bClienteEscolhido;
  bVendaAberta = true;
  ::VendaAberta = true;
  if (AoIniciarVenda)
    AoIniciarVenda();
}

void TLancamentoBalcao::NovaVenda(bool limparVenda)
{
  // The screen leaves the order's sale: another station may finish it now.
  qmc::LiberarFinalizacao(fConexao, std::exchange(fVendaReservada, 0));
  fItensCarregados = TItensGuardados();
  if (limparVenda)
    Venda()->Clear();
  fLinhas.clear();
  bVendaAberta = false;
  ::VendaAberta = false;
  bCamposBloqueados = true;
  bClienteEscolhido = false;
  CodigoTexto.clear();
  QuantidadeTexto.clear();
  LimparProduto();
  Cliente = TCamposCliente();
  PercentDesconto = Currency();
}

void TLancamentoBalcao::AbrirVenda(int64_t idVenda, bool PagamentoParcial)
{
  try {
    NovaVenda(idVenda > 0);
    if (idVenda > 0) {
      // The claim the order's closing took for this sale is the screen's now.
      fVendaReservada = idVenda;
      // Read before the sale itself: a change in between makes the payment stop, never slip by.
      fItensCarregados = TItensGuardados::Ler(fConexao, idVenda);
      Venda()->SelectVenda(idVenda);
    }
    Venda()->SetPagamentoParcial(PagamentoParcial);
    const auto &itens = Venda()->GetDados()->Itens();
    for (int i = 0; i < itens.Count(); ++i) {
      const TItemVendaDto *item = itens.GetObject(i);
      if (item->Cancelado() == u"S")
        continue;
      TLinhaItemBalcao l;
      l.Item = QString::number(item->IdItem()).rightJustified(3, u'0');
      l.Nome = QString::number(item->IdProduto()) + u" - "_s + item->Nome()
               + (item->IdGrade() > 0 ? u" - "_s + item->Grade() : QString());
      l.Qtde = item->Qtde();
      l.ValorUn = item->ValUn();
      l.VAcrescimo = item->VAcrescimo();
      l.VDesconto = item->VDesconto();
      l.Total = item->GetTotal(false);
      l.Index = i;
      fLinhas << l;
    }
    const auto *c = Venda()->GetDados()->Cliente();
    Cliente.Nome = c->Razaosocial();
    Cliente.CpfCnpj = c->Cpfcnpj();
    Cliente.Cidade = c->Cidade();
    Cliente.UF = c->Uf();
    Cliente.Bairro = c->Bairro();
    Cliente.Logradouro = c->Logradouro();
    Cliente.Numero = c->Numero();
    Cliente.Observacao = Venda()->GetDados()->Obs();
    Cliente.Vale = QString::number(Venda()->GetDados()->Vale());
    bVendaAberta = true;
    ::VendaAberta = true;
    bCamposBloqueados = false;
  } catch (const std::exception &e) {
    throw Exception(u"AbrirVenda."_s + ExceptionMessage(e));
  }
}

void TLancamentoBalcao::RecarregarVenda()
{
  // One hold more for the reload: the screen gives one back as it leaves its old copy, and no
  // other station may take the order in between.
  if (fVendaReservada > 0)
    qmc::ReservarFinalizacao(fConexao, fVendaReservada);
  const bool parcial = Venda()->PagamentoParcial();
  AbrirVenda(Venda()->GetDados()->IdVenda(), parcial);
}

QString TLancamentoBalcao::SqlListaClientes(bool comId)
{
  const QString base =
      u"SELECT c.idPessoa AS `Id. Cliente`, c.tipo, c.razaoSocial AS `Razão Social`, "
      "c.nomeFantasia AS `Nome Fantasia`, c.cpfCnpj AS `CPF / CNPJ`, c.rgIe AS `RG / IE`, i.uf, i.cidade, "
      "c.bairro, c.logradouro, c.numero AS `Número`, c.complemento, c.pDesconto "
      "FROM pessoas AS c LEFT JOIN cidades AS i ON i.codCidade = c.codCidade "
      "WHERE c.tpCliente = 'S' AND c.status = 'A'"_s;
  if (comId)
    return base + u" AND c.idPessoa = ?"_s;
  return base
         + u" AND (c.idPessoa LIKE '%%' OR c.tipo LIKE '%%' OR c.razaoSocial LIKE '%%' OR c.nomeFantasia LIKE '%%' "
           "OR c.cpfCnpj LIKE '%%' OR c.rgIe LIKE '%%' OR i.uf LIKE '%%' OR i.cidade LIKE '%%' OR c.bairro LIKE '%%' "
           "OR c.logradouro LIKE '%%' OR c.numero LIKE '%%' OR c.complemento LIKE '%%' OR c.pDesconto LIKE '%%') "
           "ORDER BY c.idPessoa"_s;
}

void TLancamentoBalcao::SelecionarCliente(const QString &id)
{
  QList<QVariantMap> linhas;
  {
    QSqlQuery q(fConexao);
    q.setForwardOnly(true);
    const bool comId = !id.trimmed().isEmpty();
    bool numero = false;
    const qlonglong idCliente = id.trimmed().toLongLong(&numero);
    if (comId && !numero) {
      // Only a number can be a customer id (the server would read "10x" as 10).
      Refusar(u"O cliente "_s + id.trimmed() + u" não foi encontrado"_s, MB_ICONINFORMATION);
      return;
    }
    if (comId) {
      q.prepare(SqlListaClientes(true));
      q.addBindValue(idCliente);
    } else {
      QString sql = SqlListaClientes(false);
      q.prepare(sql.replace(u"'%%'"_s, u"'%'"_s) + u" LIMIT 2"_s);
    }
    if (!q.exec())
      throw EDatabaseError(q.lastError().text());
    while (q.next()) {
      QVariantMap m;
      for (int c = 0; c < q.record().count(); ++c)
        m.insert(q.record().fieldName(c), q.value(c));
      linhas << m;
    }
    if (comId && linhas.isEmpty()) {
      Refusar(u"O cliente "_s + id.trimmed() + u" não foi encontrado"_s, MB_ICONINFORMATION);
      return;
    }
  }
  std::optional<QVariantMap> escolhida;
  if (linhas.size() == 1)
    escolhida = linhas.first();
  else if (EscolherCliente)
    escolhida = EscolherCliente(SqlListaClientes(false));
  if (escolhida)
    TomarCliente(*escolhida);
}

void TLancamentoBalcao::TomarCliente(const QVariantMap &linha)
{
  Venda()->SetCliente(linha.value(u"Id. Cliente"_s).toInt());
  Cliente.Nome = linha.value(u"Razão Social"_s).toString();
  Cliente.CpfCnpj = linha.value(u"CPF / CNPJ"_s).toString();
  Cliente.Cidade = linha.value(u"cidade"_s).toString();
  Cliente.UF = linha.value(u"uf"_s).toString();
  Cliente.Bairro = linha.value(u"bairro"_s).toString();
  Cliente.Logradouro = linha.value(u"logradouro"_s).toString();
  Cliente.Numero = linha.value(u"Número"_s).toString();
  PercentDesconto = LerMoedaSql(linha.value(u"pDesconto"_s));
  bClienteEscolhido = true;
  bCamposBloqueados = true;
}

bool EquipamentoMFe(int equipamentoSat, const QString &uf)
{
  return equipamentoSat == 2 || (equipamentoSat == 1 && uf.trimmed().toUpper() == u"CE");
}

} // namespace vendas
