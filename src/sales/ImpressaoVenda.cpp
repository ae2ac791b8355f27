// The sale's paper: the non-fiscal receipt, vouchers, the promissory note, the exchange coupon and
// the TEF receipts, through the station's receipt-printer driver. Receipt lines are 48 characters
// (24 in expanded density); amounts and dates in pt-BR.
#include "sales/ImpressaoVenda.h"

#include "data/EmpresaAtual.h"
#include "core/Clock.h"
#include "foundation/ConfigIni.h"
#include "foundation/ConfigSecoes.h"
#include "foundation/Configuracoes.h"
#include "foundation/DM1.h"
#include "core/Datas.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/Numeros.h"
#include "foundation/OperadorLogado.h"
#include "core/Texto.h"
#include "foundation/ValoresProcesso.h"
#include "payments/tef/TEF.h"
#include "printing/MiniImpressoraFactory.h"
#include "data/qmc/DtoPessoa.h"
#include "sales/CupomTrocaSpooler.h"
#include "sales/ValoresVenda.h"

namespace vendas {

namespace {

TPerguntaReimprimir &PerguntaReimprimirInstalada()
{
  static TPerguntaReimprimir f;
  return f;
}

constexpr int kLarguraRecibo = 48;
constexpr int kLarguraExpandida = 24;

int FabricanteRecibo() { return TConfigIni::GetInstance()->MiniImpressora()->Fabricante(); }

QString NumeroVendaImpressa(int64_t id) { return QString::number(id).rightJustified(7, u'0'); }

QString ReguaRecibo(QChar c) { return QString(kLarguraRecibo, c); }

// Right-aligned in n (a longer text is not cut).
QString AlinharRecibo(const QString &t, int n) { return PreencherEsquerda(t, QStringLiteral(" "), n); }

// The first `largura` characters, then continuation lines of the indent and what fits beside it.
void AddQuebradoRecibo(AMiniImpressora &d, const QString &texto, int largura, int recuo,
                 const TFonteMiniImpressora *fonte = nullptr)
{
  d.AddTexto(texto.left(largura), fonte);
  const QString margem(recuo, u' ');
  for (qsizetype i = largura; i < texto.size(); i += largura - recuo)
    d.AddTexto(margem + texto.mid(i, largura - recuo), fonte);
}

QString MoedaRecibo(Currency v) { return FormatarValor(v, ffCurrency, 2); }
QString FixoRecibo(Currency v, int casas) { return FormatarValor(v, ffFixed, casas); }

QString LinhaValorRecibo(const QString &rotulo, Currency v)
{
  return AlinharRecibo(rotulo + AlinharRecibo(MoedaRecibo(v), 12), kLarguraRecibo);
}

QString NomeEmpresaRecibo() { return RemoverCaracteresEspeciais(RemoverAcentos(Empresa().RazaoSocial)); }

QString LinhaCnpjFoneRecibo()
{
  const QString cnpj = QStringLiteral("CNPJ: ") + Empresa().CNPJ;
  return cnpj + AlinharRecibo(QStringLiteral("FONE: ") + Empresa().Tel, kLarguraRecibo - int(cnpj.size()));
}

QString LinhaOperadorRecibo() { return QStringLiteral("Operador: ") + IdOperadorLogado + u' ' + UsuarioLogado; }

TFonteMiniImpressora FonteTituloRecibo()
{
  TFonteMiniImpressora f;
  f.Densidade = TDensidade::Expandido;
  f.Alinhamento = TAlinhamento::Centralizado;
  f.Negrito = true;
  return f;
}

QString DataExtensoRecibo(const QDate &d)
{
  return QString::number(d.day()) + QStringLiteral(" de ") + NomeMes(d.month()) + QStringLiteral(" de ") +
         QString::number(d.year());
}

void ErroImpressaoRecibo(const QString &texto, const QString &titulo) { Mensagem(texto, titulo, MB_ICONERROR); }

} // namespace

void DefinirPerguntaReimprimir(TPerguntaReimprimir pergunta) { PerguntaReimprimirInstalada() = std::move(pergunta); }

bool PerguntarReimprimir(const QString &pergunta)
{
  if (PerguntaReimprimirInstalada())
    return PerguntaReimprimirInstalada()(pergunta);
  return Mensagem(pergunta, QStringLiteral("Impressão TEF"), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void TImpressaoVenda::Imprimir() const
{
  if (FabricanteRecibo() == impNenhuma)
    return;
  try {
    std::unique_ptr<AMiniImpressora> d = TMiniImpressoraFactory::GetAMiniImpressora();
    if (!d)
      return;
    const uDtoVenda::TVendaDto *v = fVenda.GetDados();
    const TFonteMiniImpressora titulo = FonteTituloRecibo();
    TFonteMiniImpressora cabecalho;
    cabecalho.Alinhamento = TAlinhamento::Centralizado;
    cabecalho.Negrito = true;

    d->AddImagem();
    d->AddTexto(NomeEmpresaRecibo());
    d->AddTexto(LinhaCnpjFoneRecibo());
    d->AddTexto(QStringLiteral(" "));
    d->AddTexto(ReguaRecibo(u'#'));
    d->AddTexto(fVenda.PagamentoParcial() ? QStringLiteral("PAGAMENTO PARCIAL") : QStringLiteral("PEDIDO"), &titulo);
    d->AddTexto(ReguaRecibo(u'#'));
    const QString quando = LocaleBR().toString(QDateTime(v->DtVenda(), v->HrVenda()), QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    d->AddTexto(PreencherDireita(QStringLiteral("venda: ") + NumeroVendaImpressa(v->IdVenda()), QStringLiteral(" "), 14) +
                AlinharRecibo(quando, 34));
    d->AddTexto(QStringLiteral("Não é Válido como cupom fiscal"));
    d->AddTexto(QString());
    if (const TPessoaDto *vend = v->Vendedor(); vend && vend->Idpessoa() > 0) {
      AddQuebradoRecibo(*d, QStringLiteral("VENDEDOR: ") + vend->Razaosocial(), kLarguraRecibo, 10);
      d->AddTexto(QStringLiteral(" "));
    }
    if (const TPessoaDto *c = v->Cliente(); c && !c->Razaosocial().trimmed().isEmpty()) {
      AddQuebradoRecibo(*d, QStringLiteral("CLIENTE:  ") + c->Razaosocial(), kLarguraRecibo, 10);
      d->AddTexto(QStringLiteral("CPF:      ") + c->Cpfcnpj());
      if (!c->Cel().isEmpty() || !c->Tel().isEmpty())
        d->AddTexto(QStringLiteral("FONES:    ") + c->Cel() +
                    (!c->Cel().isEmpty() && !c->Tel().isEmpty() ? QStringLiteral(" / ") : QString()) + c->Tel());
      QString endereco = QStringLiteral("RUA: ") + c->Logradouro() + QStringLiteral(", ") + c->Numero() +
                         QStringLiteral(", ") + c->Bairro() + QStringLiteral(", ") + c->Complemento() +
                         QStringLiteral(", ") + c->Cidade() + u'-' + c->Uf();
      if (!c->Cep().isEmpty())
        endereco += QStringLiteral(" CEP: ") + c->Cep();
      AddQuebradoRecibo(*d, endereco, kLarguraRecibo, 10);
      d->AddTexto(QString());
    }
    d->AddTexto(QStringLiteral("ITENS"), &cabecalho);
    d->AddTexto(QStringLiteral("ITEM PRODUTO"));
    d->AddTexto(QStringLiteral("        QTDE   VAL.UN    ACRE.   DESC.  SUBTOTAL"));
    d->AddTexto(ReguaRecibo(u'='));
    for (const auto &i : v->Itens()) {
      if (!i || i->Cancelado() != u"N")
        continue;
      AddQuebradoRecibo(*d,
                  QString::number(i->IdItem()).rightJustified(4, u'0') + u' ' + QString::number(i->IdProduto()) + u'-' +
                      i->Nome(),
                  kLarguraRecibo, 5);
      d->AddTexto(QStringLiteral("    ") + AlinharRecibo(FixoRecibo(i->Qtde(), 2), 7) + QStringLiteral("  ") +
                  AlinharRecibo(FixoRecibo(i->ValUn(), 3), 8) + QStringLiteral("  ") + AlinharRecibo(FixoRecibo(i->GetVAcrescimoTotal(), 2), 7) +
                  u' ' + AlinharRecibo(FixoRecibo(i->GetVDescontoTotal(), 2), 7) + QStringLiteral("  ") +
                  AlinharRecibo(FixoRecibo(i->GetTotal(true), 2), 8));
    }
    d->AddTexto(ReguaRecibo(u'-'));
    d->AddTexto(LinhaValorRecibo(QStringLiteral("+ACRESCIMO: "), v->GetVAcrescimoTotal()));
    d->AddTexto(LinhaValorRecibo(QStringLiteral("-DESCONTO:  "), v->GetVDescontoTotal()));
    d->AddTexto(LinhaValorRecibo(QStringLiteral("=TOTAL:     "), v->GetTotal(true, true, true) + v->GetTotalPagoAntecipado()));
    if (!fVenda.PagamentoParcial())
      for (const auto &p : v->LstPgtoParcial()) {
        if (!p)
          continue;
        const QString forma = p->Forma().section(u']', 1);
        d->AddTexto(QStringLiteral("ANTECIPADO EM ") + AlinharRecibo(Esquerda(forma, 34), 34) + QStringLiteral(": ") +
                    AlinharRecibo(MoedaRecibo(p->Valor()), 12));
      }
    // The amounts as tendered: a copy of each line's value, the change added back to the lines it
    // was taken from; the sale's lines are left as they are.
    Currency soma;
    if (const TListaFormaPgto *lst = fVenda.GetListaFormaPgto())
      for (qsizetype n = 0; n < lst->Count(); ++n) {
        const TFormaPgtoDto *l = lst->GetObject(n);
        if (!l)
          continue;
        Currency valor = l->Valor();
        valor += fVenda.GetTrocoLinha(n);
        if (valor == Currency())
          continue;
        d->AddTexto(AlinharRecibo(Esquerda(l->Descricao(), 34), 34) + QStringLiteral(": ") + AlinharRecibo(MoedaRecibo(valor), 12));
        soma += valor;
      }
    if (fVenda.PagamentoParcial())
      d->AddTexto(LinhaValorRecibo(QStringLiteral("RESTANTE:   "), v->GetTotal(true, true, true) - soma));
    else
      d->AddTexto(LinhaValorRecibo(QStringLiteral("TROCO:      "), fVenda.GetTroco()));
    d->AddTexto(ReguaRecibo(u'#'));
    d->AddTexto(QStringLiteral("Caixa: %1").arg(IdCaixaEstacao));
    d->AddTexto(LinhaOperadorRecibo());
    d->AddTexto(QString());
    d->AddTexto(QStringLiteral("Não é Válido como cupom fiscal"));
    AddQuebradoRecibo(*d, TConfigIni::GetInstance()->MiniImpressora()->Mensagem(), kLarguraRecibo, 0);
    d->Imprimir(true);
  } catch (const std::exception &) {
    ErroImpressaoRecibo(QStringLiteral("Erro ao imprimir venda, por favor verifique a impressora"), QStringLiteral("Venda"));
  }
}

void TImpressaoVenda::ImprimirPreVenda() const
{
  if (FabricanteRecibo() == impNenhuma)
    return;
  try {
    std::unique_ptr<AMiniImpressora> d = TMiniImpressoraFactory::GetAMiniImpressora();
    if (!d)
      return;
    const TFonteMiniImpressora titulo = FonteTituloRecibo();
    TFonteMiniImpressora grande;
    grande.Densidade = TDensidade::Expandido;
    grande.Negrito = true;
    for (const auto &i : fVenda.GetDados()->Itens()) {
      if (!i || i->Cancelado() != u"N")
        continue;
      const int64_t vias = i->Qtde().Raw() / Currency::Scale;
      for (int64_t n = 0; n < vias; ++n) {
        d->LimparBuf();
        d->AddTexto(QStringLiteral("VALE"), &titulo);
        d->AddTexto(AlinharRecibo(LocaleBR().toString(vz::Now(), QStringLiteral("dd/MM/yyyy HH:mm:ss")), kLarguraRecibo));
        d->AddTexto(ReguaRecibo(u'#'));
        AddQuebradoRecibo(*d, QString::number(i->IdProduto()) + u'-' + i->Nome(), kLarguraExpandida, 5, &grande);
        d->Imprimir(true);
      }
    }
  } catch (const std::exception &) {
    ErroImpressaoRecibo(QStringLiteral("Erro ao imprimir venda, por favor verifique a impressora"), QStringLiteral("Venda"));
  }
}

void TImpressaoVenda::ImprimirPromissoria() const
{
  Currency soma;
  QDate vencimento;
  if (const TListaFormaPgto *lst = fVenda.GetListaFormaPgto())
    for (const TFormaPgtoDto *l : *lst) {
      if (!l || l->Tipo() != TTipoFormaPgto::Parcela ||
          (l->TipoNFCe() != TTipoNFCe::Dinheiro && l->TipoNFCe() != TTipoNFCe::Outros))
        continue;
      soma += l->Valor();
      if (!vencimento.isValid() || l->Vencimento() > vencimento)
        vencimento = l->Vencimento();
    }
  const uDtoVenda::TVendaDto *v = fVenda.GetDados();
  const TPessoaDto *c = v->Cliente();
  if (soma <= Currency() || !c || c->Idpessoa() <= 0 || FabricanteRecibo() == impNenhuma)
    return;
  try {
    std::unique_ptr<AMiniImpressora> d = TMiniImpressoraFactory::GetAMiniImpressora();
    if (!d)
      return;
    ExibirStatus(QStringLiteral("Status do componente Impressora"), QStringLiteral("Imprimindo Promissória..."));
    const TFonteMiniImpressora titulo = FonteTituloRecibo();
    TFonteMiniImpressora assinatura;
    assinatura.Alinhamento = TAlinhamento::ADireita;
    d->AddImagem();
    d->AddTexto(ReguaRecibo(u'*'));
    d->AddTexto(QStringLiteral("NOTA PROMISSORIA"), &titulo);
    d->AddTexto(ReguaRecibo(u'*'));
    d->AddTexto(QString());
    const QString numero = QStringLiteral("N: ") + NumeroVendaImpressa(v->IdVenda());
    d->AddTexto(numero + AlinharRecibo(QStringLiteral("VENCIMENTO ") + DataExtensoRecibo(vencimento),
                                 kLarguraRecibo - int(numero.size())));
    d->AddTexto(AlinharRecibo(QStringLiteral("VALOR ") + FormatarValor(soma, ffNumber, 2), kLarguraRecibo));
    d->AddTexto(QString());
    const QString promessa =
        QStringLiteral("A(os) ") + ValorPorExtenso(false, Currency::FromInt(vencimento.day())) + QStringLiteral(" de ") +
        NomeMes(vencimento.month()) + QStringLiteral(" de ") + ValorPorExtenso(false, Currency::FromInt(vencimento.year())) +
        QStringLiteral(" pagar por esta única via de NOTA PROMISSÓRIA a ") + Empresa().RazaoSocial +
        QStringLiteral(", CPF/CNPJ: ") + Empresa().CNPJ + QStringLiteral(" OU A SUA ORDEM A QUANTIA DE ") +
        ValorPorExtenso(true, soma) + QStringLiteral(" EM MOEDA CORRENTE DESTE PAIS. ");
    AddQuebradoRecibo(*d, promessa, kLarguraRecibo, 0);
    d->AddTexto(QString());
    AddQuebradoRecibo(*d, QStringLiteral("PAGAVEL EM: ") + Empresa().Cidade + QStringLiteral(" - ") + Empresa().UF,
                kLarguraRecibo, 0);
    AddQuebradoRecibo(*d, QStringLiteral("EMITENTE:   ") + c->Razaosocial(), kLarguraRecibo, 0);
    d->AddTexto(QStringLiteral("CPF/CNPJ:   ") + c->Cpfcnpj());
    AddQuebradoRecibo(*d,
                QStringLiteral("ENDERECO:   ") + c->Logradouro() + QStringLiteral(", ") + c->Numero() +
                    QStringLiteral(", ") + c->Bairro() + QStringLiteral(", ") + c->Cidade() + u'-' + c->Uf(),
                kLarguraRecibo, 0);
    for (int n = 0; n < 3; ++n)
      d->AddTexto(QString());
    d->AddTexto(AlinharRecibo(DataExtensoRecibo(v->DtVenda()) + QStringLiteral(" ________________________"), kLarguraRecibo));
    d->AddTexto(QStringLiteral("assinatura do emitente"), &assinatura);
    d->AddTexto(QString());
    d->Imprimir(false);
  } catch (const std::exception &) {
    ErroImpressaoRecibo(QStringLiteral("Erro ao imprimir promissoria, por favor verifique a impressora"),
                  QStringLiteral("Venda"));
  }
}

void TImpressaoVenda::ImprimirTroca() const
{
  const int fabricante = FabricanteRecibo();
  const uDtoVenda::TVendaDto *v = fVenda.GetDados();
  const int dias =
      GetConfig(QStringLiteral("Troca"), QStringLiteral("QtdeDias"), QStringLiteral("0"), fVenda.Conector()).toString().toInt();
  const QString prazo = LocaleBR().toString(v->DtVenda().addDays(dias), QStringLiteral("dd/MM/yyyy"));
  const QString caixa = QStringLiteral("Caixa: %1").arg(IdCaixaEstacao);
  const QString rotuloPrazo = QStringLiteral("Prazo máximo para a troca: ");
  try {
    switch (fabricante) {
    case impBematechPOS:
    case impEpsonPOS:
    case impDarumaPOS:
    case impElginPOS:
    case impTancaPOS: {
      std::unique_ptr<AMiniImpressora> d = TMiniImpressoraFactory::GetAMiniImpressora();
      if (!d)
        return;
      const TFonteMiniImpressora titulo = FonteTituloRecibo();
      d->AddImagem();
      d->AddTexto(NomeEmpresaRecibo());
      d->AddTexto(LinhaCnpjFoneRecibo());
      d->AddTexto(QStringLiteral(" "));
      d->AddTexto(ReguaRecibo(u'-'));
      d->AddTexto(QStringLiteral("CUPOM DE TROCA"), &titulo);
      d->AddTexto(ReguaRecibo(u'-'));
      d->AddTexto(PreencherDireita(QStringLiteral("Venda: ") + NumeroVendaImpressa(v->IdVenda()), QStringLiteral(" "), 14) +
                  AlinharRecibo(LocaleBR().toString(v->DtVenda(), QStringLiteral("dd/MM/yyyy")), 34));
      d->AddTexto(QStringLiteral(" "));
      d->AddTexto(QStringLiteral("Para efetuar trocas de mercadorias é necessário"));
      d->AddTexto(QStringLiteral("apresentar este cupom ou o documento original"));
      d->AddTexto(QStringLiteral("de venda."));
      d->AddTexto(QStringLiteral(" "));
      d->AddTexto(rotuloPrazo + AlinharRecibo(prazo, kLarguraRecibo - int(rotuloPrazo.size())));
      d->AddTexto(QStringLiteral(" "));
      d->AddCodigoBarras(QString::number(v->IdVenda()), TCodigoBarras::code128);
      d->AddTexto(QStringLiteral(" "));
      d->AddTexto(ReguaRecibo(u'-'));
      d->AddTexto(caixa + AlinharRecibo(LinhaOperadorRecibo(), kLarguraRecibo - int(caixa.size())));
      d->Imprimir(true);
      break;
    }
    case impSpooler:
    case impElginSpooler: {
      TCupomTrocaSpooler cupom;
      cupom.mEmpresa << Empresa().RazaoSocial << LinhaCnpjFoneRecibo();
      cupom.lInfoVenda =
          PreencherDireita(QStringLiteral("Venda: ") + NumeroVendaImpressa(v->IdVenda()), QStringLiteral(" "), 14) +
          AlinharRecibo(LocaleBR().toString(QDateTime(v->DtVenda(), v->HrVenda()), QStringLiteral("dd/MM/yyyy HH:mm:ss")),
                  kLarguraRecibo);
      cupom.lDataHora = rotuloPrazo + AlinharRecibo(prazo, kLarguraRecibo - int(rotuloPrazo.size()));
      cupom.bcVenda = QString::number(v->IdVenda());
      cupom.lCaixa = caixa + AlinharRecibo(LinhaOperadorRecibo(), 70 - int(caixa.size()));
      cupom.Imprimir();
      break;
    }
    default:
      break;
    }
  } catch (const std::exception &) {
    ErroImpressaoRecibo(QStringLiteral("Erro ao imprimir venda, por favor verifique a impressora"), QStringLiteral("Venda"));
  }
}

bool TImpressaoVenda::ImprimirComprovanteTEF(const QString &NumeroControle) const
{
  if (FabricanteRecibo() == impNenhuma)
    return true;
  try {
    std::unique_ptr<AMiniImpressora> d = TMiniImpressoraFactory::GetAMiniImpressora();
    if (!d)
      return true;
    d->SetLinhaALinha(true);
    tef::ATEF *t = tef::TEFAtivo();
    if (!t)
      throw Exception(QStringLiteral("TEF não configurado."));
    const QStringList linhas = t->GetImpressao(NumeroControle);
    const TFonteMiniImpressora simples;
    for (const QString &l : linhas)
      d->AddTexto(l.isEmpty() ? QStringLiteral(" ") : l, &simples);
    if (!linhas.isEmpty())
      d->Imprimir(true);
    if (d->Spooler()) {
      vz::Wait(3000);
      return Mensagem(QStringLiteral("Impressão ocorreu normalmente?"), QStringLiteral("TEF"),
                      MB_YESNO | MB_ICONQUESTION) == IDYES;
    }
    return true;
  } catch (const std::exception &) {
    ErroImpressaoRecibo(QStringLiteral("Erro de Conexão com a Impressora."), QStringLiteral("TEF"));
    return false;
  }
}

TReturnBoolean TImpressaoVenda::ImprimirTEF(const QString &NumeroControle) const
{
  TReturnBoolean r;
  r.Clear();
  const bool ok = ImprimirComprovanteTEF(NumeroControle);
  r.Value = ok;
  r.HasError = !ok;
  if (!ok && !PerguntarReimprimir(QStringLiteral("Deseja continuar a impressão do Comprovante?")))
    r.Value = true;
  return r;
}

void TImpressaoVenda::ReimprimirTEF() const
{
  tef::ATEF *t = tef::TEFAtivo();
  if (!t || !t->ReimpressaoCupom())
    return;
  while (!ImprimirComprovanteTEF(QString()))
    if (!PerguntarReimprimir(QStringLiteral("Deseja continuar a impressão do Comprovante?")))
      break;
}

bool TImpressaoVenda::CancelarTEF(const QString &NumeroControle) const
{
  tef::ATEF *t = tef::TEFAtivo();
  if (!t || !t->CancelamentoPagamento(NumeroControle))
    return false;
  if (ImprimirComprovanteTEF(QString()))
    return true;
  while (PerguntarReimprimir(QStringLiteral("Deseja continuar a impressão do Comprovante?")))
    if (ImprimirComprovanteTEF(QString()))
      break;
  t->FinalizaTransacao();
  return true;
}

} // namespace vendas
