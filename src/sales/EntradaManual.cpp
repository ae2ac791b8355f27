#include "sales/EntradaManual.h"

#include "core/CalcAcrescimoDesconto.h"
#include "core/Calculo.h"
#include "foundation/Configuracoes.h"
#include "core/Dialogos.h"
#include "core/Numeros.h"
#include "foundation/Balanca.h"
#include "foundation/Validacao.h"
#include "stock/Estoque.h"

using namespace Qt::StringLiterals;

namespace vendas {

using uDtoProduto::TProdutoDto;

namespace {

bool AcimaDeZero(Currency c) { return c > Currency(); }

// A typed amount; nothing when the text is no number.
std::optional<Currency> AmountDigitado(const QString &texto)
{
  bool ok = false;
  const double d = LocaleBR().toDouble(texto.trimmed(), &ok);
  if (!ok)
    return std::nullopt;
  return Currency::FromDouble(d);
}

Currency AmountOuZero(const QString &texto) { return AmountDigitado(texto).value_or(Currency()); }

} // namespace

TEntradaManual::TEntradaManual(const QSqlDatabase &conexao, const QString &titulo)
    : fConexao(conexao), fTitulo(titulo)
{
  fModoPreco = GetConfig(u"InfoGeral"_s, u"ModoVenda"_s, 0, fConexao).toInt();
}

TEntradaManual::~TEntradaManual()
{
  if (Balanca) {
    Balanca->SetEdit(nullptr);
    Balanca->SetLabel(nullptr, nullptr);
  }
}

bool TEntradaManual::Kit() const { return fProduto && fProduto->Manufatura() == u"K"; }

std::unique_ptr<TProdutoDto> TEntradaManual::TomarProduto()
{
  fPreco = nullptr;
  return std::move(fProduto);
}

bool TEntradaManual::EscolherProduto()
{
  uEstoque::TEstoque *e = uEstoque::TEstoque::GetInstance(nullptr, fConexao);
  bool ok = false;
  const int tabela = TabelaPreco.toInt(&ok);
  e->IdTabelaPreco = ok ? tabela : -2;
  e->ExibirFracionados = true;
  e->ExibirRestaurante = true;
  e->Arredondar = TipoEmissao == TTipoEmissaoDocumento::CFe;
  auto p = e->GetSaida(QString());
  if (!p || p->ID() == 0)
    return false;
  DefinirProduto(std::move(p));
  return true;
}

void TEntradaManual::DefinirProduto(std::unique_ptr<TProdutoDto> produto)
{
  fProduto = std::move(produto);
  fPreco = nullptr;
  QuantidadeHabilitada = fProduto->un() != u"UN";
  ConfigurarCampos();
  if (Kit())
    return;
  Promocional = fProduto->promocional() == u"S";
  CodProd = QString::number(fProduto->ID());
  NomeProd = fProduto->nome();
  Unidade = fProduto->un();
  fPreco = fProduto->GetValorVenda(Currency());
  ValUn = FormatarValor(fPreco ? fPreco->Valor() : Currency(), ffNumber, 3);
  if (fProduto->un() != u"KG" || !Balanca || Balanca->GetSituacao() == tsNaoConfigurado) {
    Quantidade = u"1"_s;
    if (Balanca) {
      Balanca->SetEdit(nullptr);
      Balanca->SetLabel(nullptr, nullptr);
    }
  } else {
    Balanca->LerPeso();
    const bool lido = Balanca->GetSituacao() == tsOk;
    Quantidade = lido ? ValorTexto(Balanca->GetPeso()) : u"0"_s;
    TextoBalanca = Balanca->GetMensagem();
    BalancaVisivel = !lido;
  }
}

void TEntradaManual::SetCalcularCampo(TCalcularCampo c)
{
  fCalcularCampo = c;
  ConfigurarCampos();
}

void TEntradaManual::ConfigurarCampos()
{
  ValorSubtotal = ValorAcrecimo = ValorDesconto = ValorTotal = Currency();
  if (!fProduto)
    return;
  ValUnEditavel = AlterarValor && fCalcularCampo != ccValorUnit;
  QuantidadeEditavel = fCalcularCampo == ccSubtotal || fCalcularCampo == ccValorUnit;
  SubtotalEditavel = fCalcularCampo == ccQuantidade || fCalcularCampo == ccValorUnit;
  AjustesEditaveis = !Promocional;
}

void TEntradaManual::Recalcular()
{
  if (!fProduto)
    return;
  Currency qtde = AmountOuZero(Quantidade);
  fProduto->SetQuantidade(qtde);
  if (fModoPreco == uEstoque::mvAtacarejo)
    fPreco = fProduto->GetValorVenda(qtde);
  ValorSubtotal = AmountOuZero(Subtotal);
  ValorAcrecimo = AmountOuZero(VAcrescimo);
  ValorDesconto = AmountOuZero(VDesconto);
  if (!AcimaDeZero(qtde))
    return;
  const bool tipoC = fProduto->Tipo().toUpper() == u"C";
  Currency unit = fPreco ? fPreco->Valor() : Currency();
  switch (fCalcularCampo) {
  case ccSubtotal:
    ValorSubtotal = unit * qtde;
    break;
  case ccQuantidade:
    if (AcimaDeZero(unit)) {
      qtde = TCalculo::CalcularQtde(ValorSubtotal, unit, tipoC ? tcTruncamento : tcArredondamento, -3, -2);
      fProduto->SetQuantidade(qtde);
    }
    break;
  case ccValorUnit:
    unit = tipoC ? TCalculo::CalcularQtde(ValorSubtotal, qtde, tcTruncamento, -3, -2)
                 : TCalculo::CalcularQtde(ValorSubtotal, qtde, tcArredondamento, -2, -2);
    if (fPreco)
      fPreco->SetValor(unit);
    break;
  }
  ValorTotal = ValorSubtotal + ValorAcrecimo - ValorDesconto;
  ValUn = ValorTexto(unit);
  Quantidade = ValorTexto(qtde);
  Subtotal = ValorTexto(ValorSubtotal);
  Total = ValorTexto(ValorTotal);
}

void TEntradaManual::ValorUnitarioAlterado()
{
  if (!fProduto || !fPreco)
    return;
  QString t = ValUn;
  t.remove(u'.');
  const auto v = AmountDigitado(t);
  if (v)
    fPreco->SetValor(*v);
  Recalcular();
}

bool TEntradaManual::SolicitarSenhaLiberacao()
{
  TSenha senha(fConexao);
  senha.Titulo = fTitulo;
  senha.Texto = u"Digite a senha para liberar a operação."_s;
  const TReturnBoolean r = senha.ParaDesconto(true);
  if (!r.Value)
    Mensagem(r.Mensage, fTitulo, MB_ICONERROR);
  return r.Value;
}

void TEntradaManual::AjusteAlterado(TAjusteManual qual)
{
  if (!fProduto || !AcimaDeZero(ValorSubtotal))
    return;
  QString *edit = nullptr;
  const QString *oposto = nullptr;
  switch (qual) {
  case TAjusteManual::pAcrescimo: edit = &PAcrescimo; oposto = &PDesconto; break;
  case TAjusteManual::vAcrescimo: edit = &VAcrescimo; oposto = &PDesconto; break;
  case TAjusteManual::pDesconto: edit = &PDesconto; oposto = &PAcrescimo; break;
  case TAjusteManual::vDesconto: edit = &VDesconto; oposto = &PAcrescimo; break;
  }
  Currency x = AmountOuZero(*edit);
  const Currency y = AmountOuZero(*oposto);
  // Clearing one side leaves an existing opposite adjustment alone.
  if (AcimaDeZero(y) && x == Currency())
    return;
  if (AcimaDeZero(x) && !SolicitarSenhaLiberacao())
    x = Currency();
  TCalcAcrescimoDesconto calc;
  calc.SetPrincipal(ValorSubtotal);
  const auto aplicar = [&](Currency v) {
    switch (qual) {
    case TAjusteManual::pAcrescimo: calc.SetPercentualAcrescimo(v); break;
    case TAjusteManual::vAcrescimo: calc.SetValorAcrescimo(v); break;
    case TAjusteManual::pDesconto: calc.SetPercentualDesconto(v); break;
    case TAjusteManual::vDesconto: calc.SetValorDesconto(v); break;
    }
    PAcrescimo = ValorTexto(calc.PercentualAcrescimo().Arredondado(2));
    VAcrescimo = ValorTexto(calc.ValorAcrescimo().Arredondado(2));
    PDesconto = ValorTexto(calc.PercentualDesconto().Arredondado(2));
    VDesconto = ValorTexto(calc.ValorDesconto().Arredondado(2));
  };
  aplicar(x);
  if (qual == TAjusteManual::pDesconto) {
    while (calc.PercentualDesconto() > Currency::FromInt(100)) {
      x = Currency::FromInt(100);
      aplicar(x);
    }
    PDesconto = FormatarValor(x, ffFixed, 3);
  } else if (qual == TAjusteManual::vDesconto) {
    while (calc.ValorDesconto() > ValorSubtotal) {
      x = ValorSubtotal;
      aplicar(x);
    }
    VDesconto = FormatarValor(x, ffFixed, 2);
  }
  Recalcular();
}

bool TEntradaManual::Confirmar()
{
  if (!fProduto || CodProd.isEmpty() || NomeProd.isEmpty()) {
    Mensagem(u"Selecione um produto."_s, fTitulo, MB_ICONERROR);
    return false;
  }
  QString unit = ValUn;
  unit.remove(u'.');
  if (!AcimaDeZero(AmountOuZero(unit))) {
    Mensagem(u"O valor deve ser MAIOR que zero."_s, fTitulo, MB_ICONERROR);
    return false;
  }
  const Currency qtde = AmountOuZero(Quantidade);
  if (!AcimaDeZero(qtde)) {
    Mensagem(u"A quantidade deve ser MAIOR que zero."_s, fTitulo, MB_ICONERROR);
    return false;
  }
  fProduto->SetQuantidade(qtde);
  const QString bloquear = GetConfig(u"InfoGeral"_s, u"BloquearEstoqueNegativo"_s, u"True"_s, fConexao).toString();
  if (bloquear.compare(u"False"_s, Qt::CaseInsensitive) == 0)
    return true;
  if (fProduto->Manufatura() != u"P") {
    if (qtde > fProduto->GetEstoque()) {
      Mensagem(u"Só existem "_s + FormatarValor(fProduto->GetEstoque(), ffFixed, 3) + u" unidades disponíveis."_s,
               fTitulo, MB_ICONERROR);
      return false;
    }
    return true;
  }
  if (!uEstoque::VerificarMateriaPrima(fConexao, QString::number(fProduto->ID()), qtde)) {
    Mensagem(u"A quantidade de composto excede o estoque de materia prima."_s, fTitulo, MB_ICONERROR);
    return false;
  }
  return true;
}

} // namespace vendas
