#include "qmc/PagamentoQmc.h"

#include "finance/Financeiro.h"
#include "core/Calculo.h"
#include "core/CalcAcrescimoDesconto.h"
#include "core/Dialogos.h"
#include "core/ItensCodigo.h"
#include "foundation/ListaCodigoTexto.h"
#include "core/Numeros.h"
#include "foundation/Validacao.h"

using namespace Qt::StringLiterals;

namespace pagamentoqmc {

std::optional<bool> ValorPagoEditavel(int tPag)
{
  switch (tPag) {
  case 0:
  case 1:
  case 2:
  case 99:
    return true;
  case 3:
  case 4:
  case 5:
  case 10:
  case 11:
  case 12:
  case 13:
    return false;
  default:
    return std::nullopt;
  }
}

QString &TAjusteTextos::Campo(TCampoAjuste c)
{
  switch (c) {
  case TCampoAjuste::pAcrescimo:
    return pAcrescimo;
  case TCampoAjuste::pDesconto:
    return pDesconto;
  case TCampoAjuste::vAcrescimo:
    return vAcrescimo;
  case TCampoAjuste::vDesconto:
    break;
  }
  return vDesconto;
}

Currency ValorDigitado(const QString &texto)
{
  bool ok = false;
  const double d = LocaleBR().toDouble(texto.trimmed(), &ok);
  return ok ? Currency::FromDouble(d) : Currency();
}

QString TextoFixo(Currency valor) { return FormatarValor(valor, ffFixed, 2); }

bool LiberarSenhaDesconto(const QSqlDatabase &conexao, const QString &titulo)
{
  vendas::TSenha senha(conexao);
  senha.Titulo = titulo;
  senha.Texto = u"Digite a senha para liberar a operação."_s;
  const TReturnBoolean r = senha.ParaDesconto(true);
  if (!r.Value)
    Mensagem(r.Mensage, titulo, MB_ICONERROR);
  return r.Value;
}

namespace {

TCampoAjuste OpostoAjusteQmc(TCampoAjuste c)
{
  switch (c) {
  case TCampoAjuste::pAcrescimo:
    return TCampoAjuste::pDesconto;
  case TCampoAjuste::pDesconto:
    return TCampoAjuste::pAcrescimo;
  case TCampoAjuste::vAcrescimo:
    return TCampoAjuste::vDesconto;
  case TCampoAjuste::vDesconto:
    break;
  }
  return TCampoAjuste::vAcrescimo;
}

QString TextoAjusteQmc(Currency v) { return TextoFixo(v.Arredondado(2)); }

} // namespace

bool AplicarAjuste(TAjusteTextos &textos, TCampoAjuste campo, Currency principal,
                   const std::function<bool()> &liberarSenha)
{
  Currency novo = ValorDigitado(textos.Campo(campo));
  const Currency outro = ValorDigitado(textos.Campo(OpostoAjusteQmc(campo)));
  // Clearing one box does not wipe the other kind.
  if (outro > Currency() && novo == Currency())
    return false;
  if (novo > Currency() && !(liberarSenha && liberarSenha()))
    novo = Currency();
  TCalcAcrescimoDesconto calc;
  calc.SetPrincipal(principal);
  switch (campo) {
  case TCampoAjuste::pAcrescimo:
    calc.SetPercentualAcrescimo(novo);
    break;
  case TCampoAjuste::pDesconto:
    calc.SetPercentualDesconto(novo);
    break;
  case TCampoAjuste::vAcrescimo:
    calc.SetValorAcrescimo(novo);
    break;
  case TCampoAjuste::vDesconto:
    calc.SetValorDesconto(novo);
    break;
  }
  textos.pAcrescimo = TextoAjusteQmc(calc.PercentualAcrescimo());
  textos.vAcrescimo = TextoAjusteQmc(calc.ValorAcrescimo());
  textos.pDesconto = TextoAjusteQmc(calc.PercentualDesconto());
  textos.vDesconto = TextoAjusteQmc(calc.ValorDesconto());
  return true;
}

TCalculoPagamento::TCalculoPagamento(const QSqlDatabase &conexao, const QString &titulo)
    : fConexao(conexao), fTitulo(titulo)
{
  LiberarSenha = [this] { return LiberarSenhaDesconto(fConexao, fTitulo); };
}

void TCalculoPagamento::CarregarTipos()
{
  fTipos = GetListaCodigoTexto(fConexao, u"SELECT codTipoPg, descricao FROM tipo_pg ORDER BY codTipoPg"_s,
                               u"codTipoPg"_s, u"descricao"_s);
}

void TCalculoPagamento::Iniciar()
{
  Ajustes = TAjusteTextos();
  fAcrescimo = fDesconto = Currency();
  fTroco = Currency();
  EscolherTipo(fTipos.isEmpty() ? -1 : 0);
}

void TCalculoPagamento::EscolherTipo(int indice)
{
  fTipo = indice;
  if (indice < 0 || indice >= fTipos.size()) {
    fTipo = -1;
    fCodTipoPG.clear();
    fDescricaoPG.clear();
  } else {
    fCodTipoPG = GetCodigo(fTipos.at(indice));
    fDescricaoPG = GetTextoItem(fTipos.at(indice), 0);
    if (const auto editavel = pagamentoqmc::ValorPagoEditavel(GetTPagTipoPg(fCodTipoPG, fConexao)))
      bValorPagoEditavel = *editavel;
  }
  CalcularPagamento(true);
}

void TCalculoPagamento::AjusteAlterado(TCampoAjuste campo)
{
  if (AplicarAjuste(Ajustes, campo, SubTotal, LiberarSenha))
    CalcularPagamento(true);
}

void TCalculoPagamento::CalcularPagamento(bool seguirTotal)
{
  fAcrescimo = ValorDigitado(Ajustes.vAcrescimo);
  fDesconto = ValorDigitado(Ajustes.vDesconto);
  fTotal = VendaAtual + SubTotal + TaxaEntrega - fDesconto + fAcrescimo;
  if (seguirTotal) {
    fValorPago = fTotal;
    ValorPagoTexto = TextoFixo(fValorPago);
  } else {
    fValorPago = ValorDigitado(ValorPagoTexto);
  }
  fTroco = fValorPago - fTotal;
}

bool TCalculoPagamento::Lancar()
{
  QString recusa;
  if (fTipo < 0)
    recusa = u"Informe a forma de pagamento."_s;
  else if (fTroco < Currency())
    recusa = u"O valor pago esta inferior ao valor."_s;
  else if (!(SubTotal > fDesconto))
    recusa = u"O valor do desconto é maior ou igual ao valor da venda."_s;
  if (recusa.isEmpty())
    return true;
  Mensagem(recusa, fTitulo, MB_ICONINFORMATION);
  return false;
}

} // namespace pagamentoqmc
