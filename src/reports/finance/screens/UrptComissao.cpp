/*
 * Prints the commission rows of the base query with five totals that are handed in, not computed
 * here. The caller sets the columns with SetColunasConta and the totals with SetTotais, then calls
 * BtnPrintClick. Both setters find their elements by the names the constructor gave them.
 */
#include "reports/finance/screens/UrptComissao.h"

#include "reports/finance/screens/ZebraRelatorios.h"

TrptComissao::TrptComissao(const QSqlDatabase &conexao) : TrptSimples(conexao)
{
  setWindowTitle(QStringLiteral("Comissão no período"));
  Modelo.SetTitulo(QStringLiteral("Comissão no período"));
  TRelBanda &cab = QuickRep.AdicionarBanda(TRelTipoBanda::CabecalhoColunas, QStringLiteral("ColumnHeaderBand1"), 6);
  TRelBanda &det = Modelo.DetailBand1;
  // The nome part forms the element names, such as "lblConta" and "fldConta", which
  // SetColunasConta looks up. "Histórico" starts at 114, 2 past the end of "Valor $" at 90 + 22 =
  // 112, so the right-aligned amount does not touch the text.
  const struct
  {
    const char *nome, *titulo, *campo, *mascara;
    double x, largura;
  } colunas[] = {{"Conta", "Conta", "statusConta", "", 0, 18},         {"Comissao", "Comissão", "statusComissao", "", 18, 20},
                 {"DtVenci", "Dt. Venci.", "dtBase", "", 38, 20}, {"Venda", "Venda", "idVenda", "", 58, 16},
                 {"Parcelas", "Parcelas", "parcelas", "", 74, 16},      {"Valor", "Valor $", "vValor", "0.00#,##", 90, 22},
                 {"Historico", "Histórico", "historico", "", 114, 76}};
  for (const auto &c : colunas) {
    cab.Rotulo(QStringLiteral("lbl") + QString::fromLatin1(c.nome), QRectF(c.x, 0, c.largura, 5), QString::fromUtf8(c.titulo));
    TRelElemento &e = det.Campo(QStringLiteral("fld") + QString::fromLatin1(c.nome), QRectF(c.x, 0, c.largura, 5),
                                QString::fromLatin1(c.campo), QString::fromLatin1(c.mascara));
    // qstrcmp compares the characters; == would compare the two pointers.
    if (qstrcmp(c.nome, "Valor") == 0)
      e.alinhamento = Qt::AlignRight | Qt::AlignVCenter;
  }
  ZebrarBrancoPrimeiro(det);
  TRelBanda &sumario = QuickRep.AdicionarBanda(TRelTipoBanda::Sumario, QStringLiteral("SummaryBand1"), 12);
  const char *totais[] = {"Aberto", "Crédito", "Débito", "Gerado", "TOTAL"};
  const char *nomes[] = {"qrlAberto", "qrlCredito", "qrlDebito", "qrlGerado", "qrlTotal"};
  for (int i = 0; i < 5; ++i) {
    sumario.Rotulo(QStringLiteral("lbl") + QString::fromLatin1(nomes[i]), QRectF(i * 38, 0, 36, 5), QString::fromUtf8(totais[i]));
    // The values start empty and stay so on paper until SetTotais fills them.
    sumario.Rotulo(QString::fromLatin1(nomes[i]), QRectF(i * 38, 5, 36, 5), QString());
  }
  FormCreate();
}

void TrptComissao::SetColunasConta(bool visiveis)
{
  // Title and field are switched together. The positions are fixed, so the other columns stay in
  // place and hidden ones leave a blank space.
  for (const char *nome : {"Conta", "Parcelas"}) {
    QuickRep.Elemento(QStringLiteral("lbl") + QString::fromLatin1(nome))->visivel = visiveis;
    QuickRep.Elemento(QStringLiteral("fld") + QString::fromLatin1(nome))->visivel = visiveis;
  }
}

void TrptComissao::SetTotais(const QString &aberto, const QString &credito, const QString &debito, const QString &gerado,
                             const QString &total)
{
  // The texts are printed as received, so the caller formats the amounts.
  QuickRep.Elemento(QStringLiteral("qrlAberto"))->texto = aberto;
  QuickRep.Elemento(QStringLiteral("qrlCredito"))->texto = credito;
  QuickRep.Elemento(QStringLiteral("qrlDebito"))->texto = debito;
  QuickRep.Elemento(QStringLiteral("qrlGerado"))->texto = gerado;
  QuickRep.Elemento(QStringLiteral("qrlTotal"))->texto = total;
}

void TrptComissao::BtnPrintClick()
{
  zqMestre.SetSQL(FSQLBase);
  TrptSimples::BtnPrintClick();
  // The data set is closed once the base's print call returns, so the rows are not held until the
  // next print.
  zqMestre.Close();
}
