/*
 * Builds a cheque listing whose group totals are gathered while it prints. The constructor sets
 * the base query and hangs callbacks on the bands: the group header clears six counters, each
 * detail row adds to the pair for its status, and the group footer writes them out. The counters
 * live in the screen object, so the header, rows and footer of a group must run in that order.
 * BtnPrintClick completes the query with the filter and a sort that the grouping depends on, then
 * hands over to the base class.
 */
#include "reports/finance/screens/UrptPosicaoCheques.h"

#include "core/Calculo.h"
#include "core/Numeros.h"
#include "core/Texto.h"

namespace {

// Pads the count with zeros on the left to four places: 7 becomes "0007".
QString QtdePosicao(int n) { return PreencherEsquerda(QString::number(n), QStringLiteral("0"), 4); }
QString MoedaPosicao(Currency v) { return FormatarValor(v, ffCurrency, 2); }

} // namespace

TrptPosicaoCheques::TrptPosicaoCheques(QWidget *pai, const QSqlDatabase &conexao) : TrptFiltrado(pai, conexao)
{
  setWindowTitle(QStringLiteral("Relatório de Posição dos Cheques"));
  Filtros.Criar(PanelForm, QStringLiteral("Todos"));
  // The text stops before WHERE because BtnPrintClick adds the condition and the order. The left
  // joins keep a cheque whose account, person or bank is not found. The aliases c, co and p are
  // used again in BtnPrintClick, so they must change together.
  zqMestre.SetSQL(QStringLiteral("SELECT c.*, co.historico, co.tipo, p.razaoSocial AS cliente, b.nome AS nomeBanco\n"
                                 "FROM cheques c\n"
                                 "LEFT JOIN contas co ON co.idConta = c.idConta\n"
                                 "LEFT JOIN pessoas p ON p.idPessoa = co.idPessoa\n"
                                 "LEFT JOIN bancos b ON b.codBanco = c.codBanco"));
  Modelo.SetTitulo(QStringLiteral("Relatório de Posição dos Cheques"));

  // A group lasts while tipo stays the same, so rows have to arrive sorted by it; otherwise one
  // type would be split into several groups, each with partial totals.
  TRelBanda &cabecalho = QuickRep.AdicionarGrupo(
      QStringLiteral("QRGroup1"), [](TDataSet &d) { return QVariant(d.FieldByName(QStringLiteral("tipo")).AsString()); }, 8, 28);
  cabecalho.Rotulo(QStringLiteral("qrlTipo"), QRectF(0, 1, 80, 6), QString()).fonte.setBold(true);
  // Clearing here starts each group from zero; without it the second group's footer would include
  // the first group's cheques. Every tipo other than "C" is headed DÉBITO.
  cabecalho.AntesImprimir = [this](TRelBanda &b, int) {
    b.Elemento(QStringLiteral("qrlTipo"))->texto =
        zqMestre.FieldByName(QStringLiteral("tipo")).AsString() == u"C" ? QStringLiteral("CRÉDITO") : QStringLiteral("DÉBITO");
    qtdeAberto = qtdeCompensado = qtdeDevolvido = 0;
    valorAberto = valorCompensado = valorDevolvido = Currency();
    return true;
  };

  TRelBanda &det = Modelo.DetailBand1;
  det.SetAltura(22);
  // Places a caption 22 wide with its field right after it, both named from the column. For
  // "fone1" at x 105 the caption takes 105 to 127 and the field 127 to 151, just short of the
  // column at 152.
  const auto par = [&det](double x, double y, const char *rotulo, const char *campo, double largura) {
    det.Rotulo(QStringLiteral("lbl_") + QString::fromLatin1(campo), QRectF(x, y, 22, 5), QString::fromUtf8(rotulo));
    det.Campo(QStringLiteral("fld_") + QString::fromLatin1(campo), QRectF(x + 22, y, largura, 5), QString::fromLatin1(campo));
  };
  par(0, 0, "Cliente:", "cliente", 80);
  par(105, 0, "Fone 1:", "fone1", 24);
  det.Rotulo(QStringLiteral("lblStatus"), QRectF(152, 0, 22, 5), QStringLiteral("Status:"));
  det.Rotulo(QStringLiteral("qrlStatus"), QRectF(174, 0, 20, 5), QString());
  par(0, 5, "Titular:", "proprietario", 80);
  par(105, 5, "Fone 2:", "forne2", 24);
  par(152, 5, "Dt.Cadastro:", "dtCadastro", 20);
  par(0, 10, "Banco:", "nomeBanco", 80);
  par(105, 10, "Bom Para:", "bomPara", 30);
  par(0, 15, "Agência:", "agencia", 20);
  par(45, 15, "Conta:", "conta", 25);
  par(92, 15, "Cheque N.:", "numero", 30);
  det.Rotulo(QStringLiteral("lbl_valor"), QRectF(145, 15, 14, 5), QStringLiteral("Valor:"));
  det.Campo(QStringLiteral("fld_valor"), QRectF(159, 15, 30, 5), QStringLiteral("valor"), QStringLiteral("#,##0.00"));
  // Besides writing the status, this callback does the counting, so the footer's figures depend on
  // it having run for the group's rows.
  det.AntesImprimir = [this](TRelBanda &b, int) {
    const QString status = zqMestre.FieldByName(QStringLiteral("status")).AsString();
    const Currency valor = zqMestre.FieldByName(QStringLiteral("valor")).AsCurrency();
    // A letter other than these is shown as stored and counted in no row.
    QString texto = status;
    if (status == u"A") {
      texto = QStringLiteral("Aberto");
      ++qtdeAberto;
      valorAberto += valor;
    } else if (status == u"C") {
      texto = QStringLiteral("Compensado");
      ++qtdeCompensado;
      valorCompensado += valor;
    } else if (status == u"D") {
      texto = QStringLiteral("Devolvido");
      ++qtdeDevolvido;
      valorDevolvido += valor;
    }
    b.Elemento(QStringLiteral("qrlStatus"))->texto = texto;
    return true;
  };

  TRelBanda &rodape = *cabecalho.Rodape;
  const char *linhas[] = {"Aberto", "Compensado", "Devolvido", "TOTAL"};
  rodape.Rotulo(QStringLiteral("lblStatusRodape"), QRectF(0, 0, 40, 5), QStringLiteral("Status")).fonte.setBold(true);
  rodape.Rotulo(QStringLiteral("lblQtdeRodape"), QRectF(40, 0, 20, 5), QStringLiteral("Qtde.")).fonte.setBold(true);
  rodape.Rotulo(QStringLiteral("lblValorRodape"), QRectF(60, 0, 40, 5), QStringLiteral("Valor")).fonte.setBold(true);
  // The element names are joined from these words, and the footer callback builds the same names
  // to find them; a word changed in one list must change in the other.
  for (int i = 0; i < 4; ++i) {
    const QString l = QString::fromLatin1(linhas[i]);
    rodape.Rotulo(QStringLiteral("lbl") + l, QRectF(0, 5 + i * 5, 40, 5), l);
    rodape.Rotulo(QStringLiteral("qtde") + l, QRectF(40, 5 + i * 5, 20, 5), QString());
    rodape.Rotulo(QStringLiteral("valor") + l, QRectF(60, 5 + i * 5, 40, 5), QString()).alinhamento =
        Qt::AlignRight | Qt::AlignVCenter;
  }
  rodape.AntesImprimir = [this](TRelBanda &b, int) {
    // TOTAL is added up from the three statuses, not from the rows printed: with 3 open, 1
    // cleared, 1 returned and 1 of another letter it shows 0005.
    const int qtdes[] = {qtdeAberto, qtdeCompensado, qtdeDevolvido, qtdeAberto + qtdeCompensado + qtdeDevolvido};
    const Currency valores[] = {valorAberto, valorCompensado, valorDevolvido, valorAberto + valorCompensado + valorDevolvido};
    for (int i = 0; i < 4; ++i) {
      const QString l = QString::fromLatin1(i == 0 ? "Aberto" : i == 1 ? "Compensado" : i == 2 ? "Devolvido" : "TOTAL");
      b.Elemento(QStringLiteral("qtde") + l)->texto = QtdePosicao(qtdes[i]);
      b.Elemento(QStringLiteral("valor") + l)->texto = MoedaPosicao(valores[i]);
    }
    return true;
  };
  FormCreate();
}

// The period is set on every show event, before the base class handles it, rather than once in the
// constructor.
void TrptPosicaoCheques::showEvent(QShowEvent *evento)
{
  Filtros.PeriodoDoMes();
  TrptFiltrado::showEvent(evento);
}

void TrptPosicaoCheques::BtnPrintClick()
{
  // Starting from FSQLBase keeps a second print from piling another WHERE onto the first. The sort
  // begins with co.tipo, the group key; status and customer only order the rows inside a group.
  zqMestre.SetSQL(FSQLBase + QStringLiteral("\nWHERE\n") + Filtros.Condicao(zqMestre, QStringLiteral("c"), QStringLiteral("co")) +
                  QStringLiteral("\nORDER BY co.tipo, c.Status, p.razaoSocial"));
  Modelo.SetFiltro(Filtros.Filtro());
  TrptFiltrado::BtnPrintClick();
}
