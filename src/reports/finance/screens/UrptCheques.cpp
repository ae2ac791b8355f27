/*
 * Prints the cheques chosen by the filter panel, with a closing band of counts and sums per
 * status. The constructor sets the base SELECT and the layout; BtnPrintClick adds the filter and
 * the order to FSQLBase and hands over to the base class to print. The closing figures come from a
 * separate pass over the loaded rows, made just before the summary band prints.
 */
#include "reports/finance/screens/UrptCheques.h"

#include "core/Calculo.h"
#include "core/Numeros.h"
#include "reports/finance/screens/ZebraRelatorios.h"

TrptCheques::TrptCheques(QWidget *pai, const QSqlDatabase &conexao) : TrptFiltrado(pai, conexao)
{
  setWindowTitle(QStringLiteral("Relatório de Cheques"));
  Filtros.Criar(PanelForm, QStringLiteral("TODOS"));
  // The text ends without WHERE or ORDER BY because BtnPrintClick appends them. Here h is the
  // cheque and c its account, the two aliases handed to the filter. A cheque registered on 1 March
  // and good for 31 March gets a prazo of 30.
  zqMestre.SetSQL(QStringLiteral(
      "SELECT h.*,\n"
      "  CASE h.status WHEN 'A' THEN 'Aberto' WHEN 'C' THEN 'Compensado' WHEN 'D' THEN 'Devolvido' END AS Situacao,\n"
      "  DATEDIFF(h.bomPara, h.dtCadastro) AS prazo,\n"
      "  IF(h.status = 'A', h.valor, 0) AS ValAberto, IF(h.status = 'C', h.valor, 0) AS ValCompensado,\n"
      "  IF(h.status = 'D', h.valor, 0) AS ValDevolvido,\n"
      "  c.historico, c.tipo, p.razaoSocial AS cliente, b.nome AS nomeBanco\n"
      "FROM cheques h\n"
      "LEFT JOIN contas c ON c.idConta = h.idConta\n"
      "LEFT JOIN pessoas p ON p.idPessoa = c.idPessoa\n"
      "LEFT JOIN bancos b ON b.codBanco = h.codBanco"));
  QuickRep.SetOrientacao(QPageLayout::Landscape);
  Modelo.SetTitulo(QStringLiteral("Relatório de Cheques"));
  TRelBanda &cab = QuickRep.AdicionarBanda(TRelTipoBanda::CabecalhoColunas, QStringLiteral("ColumnHeaderBand1"), 6);
  TRelBanda &det = Modelo.DetailBand1;
  // Each column starts where the one before it ends: "Tipo" begins at 12 + 20 = 32, and the widths
  // add up to 276. A wider column pushes those after it to the right.
  const struct
  {
    const char *titulo, *campo, *mascara;
    double largura;
  } colunas[] = {{"ID", "idCheque", "", 12},           {"Bom Para", "bomPara", "", 20},   {"Tipo", "tipo", "", 9},
                 {"Histórico", "historico", "", 45},   {"Banco", "nomeBanco", "", 28},    {"Conta", "conta", "", 18},
                 {"Agência", "agencia", "", 14},       {"Valor", "valor", "#,##0.00", 20}, {"Status", "Situacao", "", 20},
                 {"Número", "numero", "", 18},         {"Cliente", "cliente", "", 30},    {"Proprietário", "proprietario", "", 30},
                 {"Prazo", "prazo", "", 12}};
  double x = 0;
  for (const auto &c : colunas) {
    const QString campo = QString::fromLatin1(c.campo);
    cab.Rotulo(QStringLiteral("lbl_") + campo, QRectF(x, 0, c.largura, 5), QString::fromUtf8(c.titulo));
    TRelElemento &e = det.Campo(QStringLiteral("fld_") + campo, QRectF(x, 0, c.largura, 5), campo, QString::fromLatin1(c.mascara));
    if (campo == u"valor" || campo == u"prazo")
      e.alinhamento = Qt::AlignRight | Qt::AlignVCenter;
    x += c.largura;
  }
  ZebrarBrancoPrimeiro(det);

  TRelBanda &sumario = QuickRep.AdicionarBanda(TRelTipoBanda::Sumario, QStringLiteral("SummaryBand1"), 16);
  sumario.Rotulo(QStringLiteral("lblTotal"), QRectF(0, 0, 20, 5), QStringLiteral("TOTAL"));
  // Being static, the names outlive the constructor and can be used in the summary's lambda
  // without being captured; that lambda runs later, at print time.
  static const char *const grupos[] = {"Aberto", "Compensado", "Devolvido", "Total"};
  for (int i = 0; i < 4; ++i) {
    const QString g = QString::fromLatin1(grupos[i]);
    // The four blocks start at 30, 90, 150 and 210, each 58 wide, which leaves a gap of 2 between
    // them.
    const double gx = 30 + i * 60;
    sumario.Rotulo(QStringLiteral("lblGrupo") + g, QRectF(gx, 0, 58, 5), i < 3 ? g : QStringLiteral("Total"));
    sumario.Rotulo(QStringLiteral("lblQtde") + g, QRectF(gx, 5, 20, 5), QStringLiteral("Qtde."));
    sumario.Rotulo(QStringLiteral("lblValor") + g, QRectF(gx + 22, 5, 36, 5), QStringLiteral("Valor"));
    sumario.Rotulo(QStringLiteral("qtde") + g, QRectF(gx, 10, 20, 5), QString());
    sumario.Rotulo(QStringLiteral("valor") + g, QRectF(gx + 22, 10, 36, 5), QString()).alinhamento = Qt::AlignRight | Qt::AlignVCenter;
  }
  sumario.AntesImprimir = [this](TRelBanda &b, int) {
    int qtde[4] = {0, 0, 0, 0};
    Currency valor[4];
    const int status = zqMestre.FieldByName(QStringLiteral("status")).Index();
    const int v = zqMestre.FieldByName(QStringLiteral("valor")).Index();
    // The rows are read by index, so the pass does not move the data set's current record.
    for (int i = 0; i < zqMestre.RecordCount(); ++i) {
      // The position in "ACD" is the index of the block, so "D" gives 2. The length test below is
      // needed because indexOf finds an empty text at position 0, which would count a cheque
      // without status as "Aberto".
      const qsizetype k = QStringLiteral("ACD").indexOf(zqMestre.ValueAt(i, status).toString());
      const Currency val = LerMoedaSql(zqMestre.ValueAt(i, v));
      if (k >= 0 && zqMestre.ValueAt(i, status).toString().size() == 1) {
        ++qtde[k];
        valor[k] += val;
      }
      // The total takes in cheques with no known status too, so it can be more than the three
      // blocks together.
      ++qtde[3];
      valor[3] += val;
    }
    for (int i = 0; i < 4; ++i) {
      const QString g = QString::fromLatin1(grupos[i]);
      b.Elemento(QStringLiteral("qtde") + g)->texto = QString::number(qtde[i]);
      b.Elemento(QStringLiteral("valor") + g)->texto = FormatarValor(valor[i], ffNumber, 2);
    }
    return true;
  };
  FormCreate();
}

void TrptCheques::showEvent(QShowEvent *evento)
{
  Filtros.PeriodoDoMes();
  TrptFiltrado::showEvent(evento);
}

void TrptCheques::BtnPrintClick()
{
  // Starting from FSQLBase each time keeps the conditions of an earlier print from piling up.
  zqMestre.SetSQL(FSQLBase + QStringLiteral("\nWHERE ") + Filtros.Condicao(zqMestre, QStringLiteral("h"), QStringLiteral("c")) +
                  QStringLiteral("\nORDER BY h.bomPara"));
  Modelo.SetFiltro(Filtros.Filtro());
  TrptFiltrado::BtnPrintClick();
}
