#include "accounts/screens/UrptMovimentacaoCaixa.h"

#include "accounts/screens/ControlesCaixa.h"

using namespace Qt::StringLiterals;

TrptMovimentacaoCaixa::TrptMovimentacaoCaixa(const QSqlDatabase &conexao) : TrptSimples(conexao)
{
  setObjectName(u"rptMovimentacaoCaixa"_s);
  setWindowTitle(u"Movimentação do Caixa"_s);
  Modelo.SetTitulo(u"Movimentação do Caixa"_s);
  TRelBanda &cab = Modelo.ChildBand2;
  cab.SetAltura(cab.Altura() + 11);
  const double y = cab.Altura() - 11;
  cab.Rotulo(u"QRLabelCaixaTit"_s, QRectF(0, y, 18, 5), u"CAIXA: "_s);
  cab.Rotulo(u"QRLabelCaixa"_s, QRectF(18, y, 160, 5), QString());
  const QList<std::tuple<QString, QString, double, double>> colunas{
      {u"Dt. Lançamento"_s, u"dtLancamento"_s, 0, 30}, {u"C. Caixa"_s, u"codContasCaixa"_s, 30, 16},
      {u"Caixa"_s, u"Caixa"_s, 46, 26},           {u"Operador"_s, u"login"_s, 72, 20},
      {u"Histórico"_s, u"historico"_s, 92, 56},      {u"Crédito"_s, u"valCredito"_s, 148, 21},
      {u"Débito"_s, u"valDebito"_s, 169, 21}};
  for (const auto &[legenda, campo, x, largura] : colunas) {
    cab.Rotulo(u"QRLTit_"_s + campo, QRectF(x, y + 6, largura, 5), legenda).fonte.setBold(true);
    const bool valor = campo.startsWith(u"val"_s);
    TRelElemento &e = Modelo.DetailBand1.Campo(u"QRDB_"_s + campo, QRectF(x, 0, largura, 5), campo,
                                               valor ? u"R$#,##0.00"_s : QString());
    if (valor)
      e.alinhamento = Qt::AlignRight | Qt::AlignVCenter;
  }
  ZebrarBanda(Modelo.DetailBand1);
  TRelBanda &soma = QuickRep.AdicionarBanda(TRelTipoBanda::Sumario, u"SummaryBand1"_s, 12);
  soma.Rotulo(u"QRLabelTotais"_s, QRectF(0, 0, 20, 5), u"Totais:"_s).fonte.setBold(true);
  const QList<std::tuple<QString, QString, double>> totais{{u"QRLCreditos"_s, u"Créditos:"_s, 20},
                                                          {u"QRLDebitos"_s, u"Débitos:"_s, 62},
                                                          {u"QRLSaldoAnterior"_s, u"Saldo Anterior:"_s, 104},
                                                          {u"QRLSaldoAtual"_s, u"Saldo Atual:"_s, 146}};
  for (const auto &[nome, legenda, x] : totais) {
    soma.Rotulo(nome + u"Tit"_s, QRectF(x, 0, 42, 5), legenda);
    soma.Rotulo(nome, QRectF(x, 5, 42, 5), QString());
  }
  FormCreate();
}

void TrptMovimentacaoCaixa::SetTotais(const TTotaisLivroCaixa &totais)
{
  const auto total = [this](const QString &nome, Currency valor) {
    TRelElemento &e = Modelo.Texto(nome);
    e.texto = caixatela::Moeda(valor);
    e.valor = QVariant::fromValue(valor);
    e.mascara = u"#,##0.00"_s;
  };
  total(u"QRLCreditos"_s, totais.Credito);
  total(u"QRLDebitos"_s, totais.Debito);
  total(u"QRLSaldoAnterior"_s, totais.SaldoAnterior);
  total(u"QRLSaldoAtual"_s, totais.SaldoGeral);
}

void TrptMovimentacaoCaixa::SetCaixa(const QString &texto) { Modelo.Texto(u"QRLabelCaixa"_s).texto = texto; }

void TrptMovimentacaoCaixa::BtnPrintClick()
{
  zqMestre.Close();
  zqMestre.SetSQL(FSQLBase);
  for (auto it = Parametros.cbegin(); it != Parametros.cend(); ++it)
    zqMestre.SetParam(it.key(), it.value());
  TrptSimples::BtnPrintClick();
  zqMestre.Close();
}
