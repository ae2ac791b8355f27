/*
 * Prints the cash chart of accounts with a total per account for a period and, in detailed mode,
 * the ledger entries below each account. BtnPrintClick() assembles the account query from the
 * filters and opens the entry query only when detail is chosen. The band hooks set up in the
 * constructor then shape each row: the account hook sets heights, bold and shading, and tells the
 * entry band through its height whether to print. Both hooks share gZebrado, so shading alternates
 * across accounts and entries alike.
 */
#include "reports/finance/screens/UrptPlanoContasCaixa.h"

#include "foundation/screens/UlstAuxiliar.h"
#include "platform/db/Transacao.h"
#include "reports/screens/PeriodoRelatorio.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QShowEvent>

// Converts dots at 96 per inch to millimetres: 96 gives 25.4, 20 gives about 5.29 and 40 about
// 10.58.
double PontosPlano(int pontos) { return pontos * 25.4 / 96; }

TrptPlanoContasCaixa::TrptPlanoContasCaixa(QWidget *pai, const QSqlDatabase &conexao)
    : TrptFiltrado(pai, conexao), zqDetalhe(conexao)
{
  setWindowTitle(QStringLiteral("Relatório do Plano de Contas do Caixa"));
  Modelo.SetTitulo(QStringLiteral("Relatório do Plano de contas do Caixa"));
  auto *grade = new QGridLayout;
  uPeriodoRelatorio::CriarComHora(PanelForm, dpInicio, dpFim);
  edtContas = new QLineEdit(QStringLiteral("TODOS"), PanelForm);
  edtContas->setObjectName(QStringLiteral("edtContas"));
  edtContas->setReadOnly(true);
  BitBtn1 = new QPushButton(QStringLiteral(". . ."), PanelForm);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  rgTipo = new TRadioGroupEx(PanelForm);
  rgTipo->setObjectName(QStringLiteral("rgTipo"));
  rgTipo->setTitle(QStringLiteral("Tipo"));
  for (const char *t : {"Todos", "Crédito", "Débito"})
    rgTipo->AddItem(QString::fromUtf8(t));
  rgTipo->SetItemIndex(0);
  rgAgrupamento = new TRadioGroupEx(PanelForm);
  rgAgrupamento->setObjectName(QStringLiteral("rgAgrupamento"));
  rgAgrupamento->setTitle(QStringLiteral("Agrupamento"));
  rgAgrupamento->AddItem(QStringLiteral("Simples"));
  rgAgrupamento->AddItem(QStringLiteral("Detalhado"));
  rgAgrupamento->SetItemIndex(0);
  grade->addWidget(new QLabel(QStringLiteral("Período de "), PanelForm), 0, 0);
  grade->addWidget(dpInicio, 0, 1);
  grade->addWidget(new QLabel(QStringLiteral(" a "), PanelForm), 0, 2);
  grade->addWidget(dpFim, 0, 3);
  grade->addWidget(new QLabel(QStringLiteral("Selecione o Plano de Contas"), PanelForm), 1, 0);
  grade->addWidget(edtContas, 1, 1, 1, 2);
  grade->addWidget(BitBtn1, 1, 3);
  grade->addWidget(rgTipo, 2, 0, 1, 2);
  grade->addWidget(rgAgrupamento, 2, 2, 1, 2);
  qobject_cast<QBoxLayout *>(PanelForm->layout())->insertLayout(0, grade);
  PanelForm->resize(460, 230);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(edtContas, &QLineEdit::textChanged, this, [this](const QString &t) {
    if (!t.isEmpty()) {
      rgTipo->SetItemIndex(0);
      rgTipo->setEnabled(false);
    }
  });

  // Names the same columns as the statement built in BtnPrintClick(), with a NULL total until a
  // period is known.
  zqMestre.SetSQL(QStringLiteral("SELECT c.codContasCaixa, c.descricao, c.tipo, NULL AS total FROM contas_caixa AS c"));
  TRelBanda &det = Modelo.DetailBand1;
  det.SetAltura(5);
  TRelElemento &conta = det.Rotulo(QStringLiteral("QRExpr1"), QRectF(0, 0, 150, 5), QString());
  Q_UNUSED(conta);
  det.Campo(QStringLiteral("QRDBText1"), QRectF(150, 0, 40, 5), QStringLiteral("total"), QStringLiteral("#,##0.00")).alinhamento =
      Qt::AlignRight | Qt::AlignVCenter;
  // The two names are the account's code column and the ledger's, which differ in their capitals.
  TRelBanda &entradas = QuickRep.AdicionarSubDetalhe(det, QStringLiteral("QRSubDetail1"), 5, zqDetalhe,
                                                     QStringLiteral("codContasCaixa"), QStringLiteral("codcontasCaixa"));
  entradas.Campo(QStringLiteral("QRDBText3"), QRectF(10, 0, 35, 5), QStringLiteral("dtLancamento"), QStringLiteral("dd/mm/yyyy hh:nn:ss"));
  entradas.Campo(QStringLiteral("QRDBText4"), QRectF(45, 0, 105, 5), QStringLiteral("historico"));
  entradas.Campo(QStringLiteral("QRDBText5"), QRectF(150, 0, 40, 5), QStringLiteral("valor"), QStringLiteral("#,##0.00")).alinhamento =
      Qt::AlignRight | Qt::AlignVCenter;
  // Runs for each account row. Accounts of tipo 'S' are printed bold. The layout depends on the
  // code's length, so both branches must set every height and position, or a row would inherit
  // those of the row before it.
  det.AntesImprimir = [this, &entradas](TRelBanda &b, int) {
    const QString codigo = zqMestre.FieldByName(QStringLiteral("codContasCaixa")).AsString();
    const bool soma = zqMestre.FieldByName(QStringLiteral("tipo")).AsString() == u"S";
    TRelElemento *texto = b.Elemento(QStringLiteral("QRExpr1"));
    TRelElemento *total = b.Elemento(QStringLiteral("QRDBText1"));
    texto->texto = codigo + QStringLiteral(" - ") + zqMestre.FieldByName(QStringLiteral("descricao")).AsString();
    texto->fonte.setBold(soma);
    total->fonte.setBold(soma);
    const bool detalhado = rgAgrupamento->ItemIndex() == 1;
    // Codes of one or two characters get a double-height band with the text 21 dots down, leaving
    // a gap above the group. A code "1" gives a band of about 10.58 with text at 5.56, while "101"
    // gives 5.29 with text at 0.
    if (codigo.size() > 2) {
      b.SetAltura(PontosPlano(20));
      texto->area.moveTop(0);
      total->area.moveTop(0);
      // A zero height is the signal on which the entry hook below declines to print.
      entradas.SetAltura(detalhado ? PontosPlano(19) : 0);
    } else {
      b.SetAltura(PontosPlano(40));
      texto->area.moveTop(PontosPlano(21));
      total->area.moveTop(PontosPlano(21));
      entradas.SetAltura(0);
    }
    b.fundo = gZebrado ? QColor(0xEE, 0xEE, 0xEE) : QColor(Qt::white);
    gZebrado = !gZebrado;
    return true;
  };
  entradas.AntesImprimir = [this](TRelBanda &b, int) {
    // Leaves before gZebrado is flipped, so entries that are not printed do not disturb the
    // alternation.
    if (b.Altura() <= 0)
      return false;
    b.fundo = gZebrado ? QColor(0xEE, 0xEE, 0xEE) : QColor(Qt::white);
    gZebrado = !gZebrado;
    return true;
  };
  // Makes every run start with a white row, whatever the last one ended on.
  QuickRep.AntesImprimir = [this](TRelatorio &) { gZebrado = false; };
  FormCreate();
}

// Spontaneous show events come from the window system, such as restoring a minimised window.
// Skipping them keeps the dates the user has typed; only a show requested by the program resets
// the period.
void TrptPlanoContasCaixa::showEvent(QShowEvent *evento)
{
  if (!evento->spontaneous()) {
    uPeriodoRelatorio::MesAtualComHora(dpInicio, dpFim);
  }
  TrptFiltrado::showEvent(evento);
}

void TrptPlanoContasCaixa::EscolherConta(const QString &codigo, const QString &descricao)
{
  fCodigo = codigo;
  edtContas->setText(descricao);
}

// Leaves out accounts of tipo 'S', the ones printed in bold. The accented aliases are read back by
// name below and must match the SELECT exactly.
void TrptPlanoContasCaixa::BitBtn1Click()
{
  TlstAuxiliar lista(this, zqMestre.Connection());
  lista.setWindowTitle(QStringLiteral("Lista auxiliar do Plano de Contas"));
  lista.zrqAuxiliar->SetSQLLines({QStringLiteral("SELECT codContasCaixa AS `Código`, descricao AS `Descrição`, tipoLancamento AS `Lançamento`, tipo AS Tipo"), QStringLiteral("FROM contas_caixa"),
                                  QStringLiteral("WHERE tipo <> 'S' AND (codContasCaixa LIKE '%%' OR descricao LIKE '%%')"),
                                  QStringLiteral("ORDER BY codContasCaixa")});
  lista.Open();
  if (lista.exec() == QDialog::Accepted && lista.zrqAuxiliar->Active() && !lista.zrqAuxiliar->IsEmpty())
    EscolherConta(lista.zrqAuxiliar->FieldByName(QStringLiteral("Código")).AsString(),
                  lista.zrqAuxiliar->FieldByName(QStringLiteral("Descrição")).AsString());
  EncerrarLeitura(zqMestre.Connection());
}

void TrptPlanoContasCaixa::BtnPrintClick()
{
  // Read once so the totals and the entries cover the same period.
  const QDateTime inicio = dpInicio->Date(), fim = dpFim->Date();
  // Each total sums the ledger entries whose code begins with the account's own code, so entries
  // under "101" count towards both "1" and "101". Only entries of the account's own tipoLancamento
  // are added, both ends of the period are included, and an account without entries gets a NULL
  // total. Accounts of tipo 'B' are left out.
  QString sql = QStringLiteral(
      "SELECT c.codContasCaixa, c.descricao, c.tipo,\n"
      "  (SELECT SUM(l.valor) FROM livro_caixa AS l\n"
      "    WHERE LEFT(l.codcontasCaixa, CHAR_LENGTH(c.codContasCaixa)) = c.codContasCaixa\n"
      "      AND l.tipo = c.tipoLancamento\n"
      "      AND l.dtLancamento BETWEEN :pcInicio AND :pcFim) AS total\n"
      "FROM contas_caixa AS c\n"
      "WHERE\n"
      "  c.tipo <> 'B'");
  zqMestre.SetParam(QStringLiteral("pcInicio"), inicio);
  zqMestre.SetParam(QStringLiteral("pcFim"), fim);
  if (edtContas->text() != u"TODOS") {
    sql += QStringLiteral("\n  AND c.codContasCaixa = :pcCodigo");
    zqMestre.SetParam(QStringLiteral("pcCodigo"), fCodigo);
  }
  if (rgTipo->ItemIndex() == 1 || rgTipo->ItemIndex() == 2) {
    sql += QStringLiteral("\n  AND c.tipoLancamento = :pcTipo");
    zqMestre.SetParam(QStringLiteral("pcTipo"), rgTipo->ItemIndex() == 1 ? QStringLiteral("C") : QStringLiteral("D"));
  }
  // Ordering by code puts a group ahead of the longer codes that begin with it.
  zqMestre.SetSQL(sql + QStringLiteral("\nORDER BY c.codContasCaixa"));
  zqDetalhe.Close();
  TRelBanda *entradas = QuickRep.Banda(QStringLiteral("QRSubDetail1"));
  if (rgAgrupamento->ItemIndex() == 1) {
    // Sorted by account code first, the same order in which the accounts are printed, then by date
    // within each account.
    zqDetalhe.SetSQL(QStringLiteral("SELECT dtLancamento, historico, codcontasCaixa, valor FROM livro_caixa\n"
                                    "WHERE (dtLancamento BETWEEN :pcInicio AND :pcFim)\n"
                                    "ORDER BY codcontasCaixa, dtLancamento, historico"));
    zqDetalhe.SetParam(QStringLiteral("pcInicio"), inicio);
    zqDetalhe.SetParam(QStringLiteral("pcFim"), fim);
    zqDetalhe.Open();
    if (entradas)
      entradas->SetHabilitada(true);
  } else if (entradas) {
    entradas->SetHabilitada(false);
  }
  TrptFiltrado::BtnPrintClick();
}
