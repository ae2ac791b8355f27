/*
 * Prints accounts payable or receivable, open or paid, on landscape pages with optional grouping
 * by route. The constructor fixes the mode and builds the filter panel, the search buttons and the
 * bands; Filtros later turns the panel into a filter record, and BtnPrintClick turns that into SQL
 * and parameters. Discount, penalty and interest, and final amount are worked out row by row while
 * the detail band prints. That step also feeds the group and report totals, so the bands depend on
 * being printed in order and on the resets before them.
 */
#include "reports/finance/screens/UrptContas.h"

#include "core/Clock.h"
#include "core/ItensCodigo.h"
#include "core/Numeros.h"
#include "foundation/ListaCodigoTexto.h"
#include "foundation/OperadorLogado.h"
#include "foundation/screens/UlstAuxiliar.h"
#include "platform/db/Transacao.h"
#include "reports/screens/PeriodoRelatorio.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QShowEvent>

namespace {

QString MoedaContas(Currency v) { return FormatarValor(v, ffCurrency, 2); }

// An amount label: its text, and the amount behind it for a spreadsheet.
void ValorContas(TRelElemento *e, Currency v)
{
  e->texto = MoedaContas(v);
  e->valor = QVariant::fromValue(v);
  e->mascara = QStringLiteral("%2.2m");
}

qint64 CodigoDoCampo(const QLineEdit *e) { return ExtrairCodigo(e->text()).toLongLong(); }

// Holds the wording of one mode as UTF-8 literals, so accented text must go through fromUtf8 on
// its way to a label.
struct TTituloModo
{
  const char *titulo, *pessoa, *cabecalhoValor, *totalValor;
};

// Just "D" selects the supplier wording; other values fall through to the customer wording.
TTituloModo TitulosModo(const QString &tipo, bool pagas)
{
  if (tipo == u"D")
    return pagas ? TTituloModo{"Contas Pagas", "Fornecedor", "Val. Pago", "Total Geral Pago:"}
                 : TTituloModo{"Contas a Pagar", "Fornecedor", "Val. a Pagar", "Total Geral a Pagar:"};
  return pagas ? TTituloModo{"Contas Recebidas", "Cliente", "Val. Recebido", "Total Geral Recebido:"}
               : TTituloModo{"Contas a Receber", "Cliente", "Val. a Receber", "Total Geral a Receber:"};
}

// Makes a bold, right-aligned total that the report engine works out itself: a count of rows or a
// sum of "valor", over the group or the whole report as escopo says. The money mask is for sums; a
// count stays a plain number.
TRelElemento TotalContas(TRelTipoElemento tipo, const char *nome, const QRectF &area, TRelEscopo escopo)
{
  TRelElemento e;
  e.tipo = tipo;
  e.nome = QLatin1String(nome);
  e.area = area;
  e.campo = QStringLiteral("valor");
  if (tipo == TRelTipoElemento::Soma)
    e.mascara = QStringLiteral("R$ #,##0.00");
  e.escopo = escopo;
  e.alinhamento = Qt::AlignRight | Qt::AlignVCenter;
  e.fonte.setBold(true);
  return e;
}

} // namespace

// The mode is copied from TipoContaAtual and RelatorioContasPagas once, here, so both must be set
// before the window is created. A TipoContaAtual other than "D" becomes "C".
TrptContas::TrptContas(QWidget *pai, const QSqlDatabase &conexao)
    : TrptFiltrado(pai, conexao), fTipo(TipoContaAtual == u"D" ? QStringLiteral("D") : QStringLiteral("C")),
      fPagas(RelatorioContasPagas)
{
  const TTituloModo m = TitulosModo(fTipo, fPagas);
  const QString titulo = QString::fromUtf8(m.titulo);
  const QString pessoa = QString::fromUtf8(m.pessoa);
  setWindowTitle(titulo);
  Modelo.SetTitulo(titulo);
  QuickRep.SetOrientacao(QPageLayout::Landscape);

  auto *grade = new QGridLayout;
  cbMostrarVencidas = new QCheckBox(QStringLiteral("Mostrar Apenas Contas Vencídas"), PanelForm);
  cbMostrarVencidas->setObjectName(QStringLiteral("cbMostrarVencidas"));
  uPeriodoRelatorio::CriarComHora(PanelForm, dpInicio, dpFim);
  grade->addWidget(cbMostrarVencidas, 0, 0, 1, 4);
  grade->addWidget(new QLabel(QStringLiteral("Período de"), PanelForm), 1, 0);
  grade->addWidget(dpInicio, 1, 1);
  grade->addWidget(new QLabel(QStringLiteral("a"), PanelForm), 1, 2);
  grade->addWidget(dpFim, 1, 3);
  // The next free grid row. The five search fields take rows 2 to 6, the payment method row 7 and
  // the grouping row 8.
  int linha = 2;
  // Adds one search row: label, field and button. The field is read-only because Filtros reads the
  // code back from its text, so the "[code] name" form must hold. The button's name comes from the
  // field's: "edtPessoas" without its first three letters gives "btnPessoas".
  const auto campo = [&](QLineEdit *&e, QPushButton *&b, const char *nome, const QString &rotulo) {
    e = new QLineEdit(QStringLiteral("[0] TODOS"), PanelForm);
    e->setObjectName(QString::fromLatin1(nome));
    e->setReadOnly(true);
    b = new QPushButton(QStringLiteral("..."), PanelForm);
    b->setObjectName(QStringLiteral("btn") + QString::fromLatin1(nome).mid(3));
    grade->addWidget(new QLabel(rotulo, PanelForm), linha, 0);
    grade->addWidget(e, linha, 1, 1, 2);
    grade->addWidget(b, linha, 3);
    ++linha;
  };
  campo(edtPessoas, btnPessoas, "edtPessoas", QStringLiteral("Selecione o ") + pessoa);
  campo(edtContasCaixa, btnContasCaixa, "edtContasCaixa", QStringLiteral("Selecione o Plano de Contas"));
  campo(edtCentroCusto, btnCentroCusto, "edtCentroCusto", QStringLiteral("Selecione o Centro de Custo"));
  campo(edtVendedor, btnVendedor, "edtVendedor", QStringLiteral("Selecione o Vendedor"));
  campo(edtRota, btnRota, "edtRota", QStringLiteral("Selecione a Rota"));
  cbFormaPgto = new QComboBox(PanelForm);
  cbFormaPgto->setObjectName(QStringLiteral("cbFormaPgto"));
  grade->addWidget(new QLabel(QStringLiteral("Forma de Pagamento"), PanelForm), linha, 0);
  grade->addWidget(cbFormaPgto, linha++, 1, 1, 3);
  rgAgrupamento = new TRadioGroupEx(PanelForm);
  rgAgrupamento->setObjectName(QStringLiteral("rgAgrupamento"));
  rgAgrupamento->setTitle(QStringLiteral("Agrupamento"));
  // Filtros takes index 1 as grouping by route, so the order of these two items matters.
  rgAgrupamento->AddItem(QStringLiteral("Não Agrupar"));
  rgAgrupamento->AddItem(QStringLiteral("por Rota"));
  rgAgrupamento->SetItemIndex(0);
  grade->addWidget(rgAgrupamento, linha, 0, 1, 4);
  qobject_cast<QBoxLayout *>(PanelForm->layout())->insertLayout(0, grade);
  PanelForm->resize(520, 420);
  // Asking for overdue accounts alone locks the period. The dates keep their values and Filtros
  // still copies them along with the overdue flag.
  connect(cbMostrarVencidas, &QCheckBox::toggled, this, [this](bool v) {
    dpInicio->setEnabled(!v);
    dpFim->setEnabled(!v);
  });

  // Payables offer suppliers and beneficiaries, receivables customers and financing companies. The
  // brackets keep the OR together when the search adds its AND.
  const QString pessoaCond =
      fTipo == u"D" ? QStringLiteral("(p.tpFornecedor = 'S' OR p.tpBeneficiario = 'S')") : QStringLiteral("(p.tpCliente = 'S' OR p.tpFinanceira = 'S')");
  // pessoa and pessoaCond are captured by value because the click comes after the constructor's
  // local variables are gone.
  connect(btnPessoas, &QPushButton::clicked, this, [this, pessoa, pessoaCond] {
    Pesquisar(edtPessoas, QStringLiteral("Lista auxiliar de ") + pessoa,
              {QStringLiteral("SELECT p.idPessoa AS ID, p.razaoSocial AS RazaoSocial, p.nomeFantasia AS NomeFantasia, "
                              "p.cpfCnpj AS `CPF/CNPJ`, c.cidade AS Cidade, c.uf AS UF, p.bairro AS Bairro, "
                              "p.logradouro AS Logradouro, p.numero AS Numero, p.complemento AS Complemento, "
                              "p.tel AS Telefone, p.cel AS Celular"),
               QStringLiteral("FROM pessoas p LEFT JOIN cidades c ON c.codCidade = p.codCidade"),
               QStringLiteral("WHERE ") + pessoaCond +
                   QStringLiteral(" AND (p.idPessoa LIKE '%%' OR p.razaoSocial LIKE '%%' OR p.nomeFantasia LIKE '%%' "
                                  "OR p.cpfCnpj LIKE '%%' OR c.cidade LIKE '%%' OR c.uf LIKE '%%' OR p.bairro LIKE '%%' "
                                  "OR p.logradouro LIKE '%%' OR p.tel LIKE '%%' OR p.cel LIKE '%%')"),
               QStringLiteral("ORDER BY p.razaoSocial")},
              QStringLiteral("ID"), QStringLiteral("RazaoSocial"));
  });
  connect(btnContasCaixa, &QPushButton::clicked, this, [this] {
    // Only chart entries of this report's own type are offered; fTipo is bound as a parameter and
    // not written into the text.
    Pesquisar(edtContasCaixa, QStringLiteral("Lista auxiliar do Plano de Contas"),
              {QStringLiteral("SELECT codContasCaixa AS `Cód. Contas Caixa`, descricao AS `Descrição`"),
               QStringLiteral("FROM contas_caixa"),
               QStringLiteral("WHERE tipo <> 'S' AND tipoLancamento = :rcTipoLancamento"
                              " AND (codContasCaixa LIKE '%%' OR descricao LIKE '%%')"),
               QStringLiteral("ORDER BY codContasCaixa")},
              QStringLiteral("Cód. Contas Caixa"), QStringLiteral("Descrição"), {{QStringLiteral("rcTipoLancamento"), fTipo}});
  });
  connect(btnCentroCusto, &QPushButton::clicked, this, [this] {
    // The added row 0 lets the operator go back to no cost centre, since code 0 sets no filter.
    // The inner SELECT is needed so that WHERE can use the names ID and "Descrição", which SQL
    // does not allow for aliases of the same SELECT.
    Pesquisar(edtCentroCusto, QStringLiteral("Lista Auxiliar de Centro de Custo"),
              {QStringLiteral("SELECT * FROM (SELECT 0 AS ID, 'Todos' AS `Descrição` UNION ALL "
                              "SELECT idCentroCusto, descricao FROM centro_custo) t"),
               QStringLiteral("WHERE (ID LIKE '%%' OR `Descrição` LIKE '%%')"), QStringLiteral("ORDER BY ID")},
              QStringLiteral("ID"), QStringLiteral("Descrição"));
  });
  connect(btnVendedor, &QPushButton::clicked, this, [this] {
    Pesquisar(edtVendedor, QStringLiteral("Lista auxiliar de Vendedores"),
              {QStringLiteral("SELECT idPessoa AS ID, razaoSocial AS Nome FROM pessoas"),
               QStringLiteral("WHERE tpVendedor = 'S' AND (idPessoa LIKE '%%' OR razaoSocial LIKE '%%')"),
               QStringLiteral("ORDER BY idPessoa")},
              QStringLiteral("ID"), QStringLiteral("Nome"));
  });
  connect(btnRota, &QPushButton::clicked, this, [this] {
    Pesquisar(edtRota, QStringLiteral("Lista auxiliar de Rota"),
              {QStringLiteral("SELECT idRota AS ID, nome AS Nome FROM rotas"),
               QStringLiteral("WHERE (idRota LIKE '%%' OR nome LIKE '%%')"), QStringLiteral("ORDER BY idRota")},
              QStringLiteral("ID"), QStringLiteral("Nome"));
  });

  // Layout.
  TRelBanda &cab = QuickRep.AdicionarBanda(TRelTipoBanda::CabecalhoColunas, QStringLiteral("ColumnHeaderBand1"), 11);
  // The titles take two lines, as each account does in the detail band. The positions in x1 and x2
  // repeat those of the detail fields, so a column moved in one place must be moved in the other.
  const QStringList linha1{QStringLiteral("ID"), QStringLiteral("Dt. Venc."), pessoa, QStringLiteral("Histórico")};
  const double x1[] = {0, 20, 45, 140};
  for (int i = 0; i < 4; ++i)
    cab.Rotulo(QStringLiteral("lblCab1_%1").arg(i), QRectF(x1[i], 0, i == 2 ? 90 : 24, 5), linha1[i]).fonte.setBold(true);
  const QStringList linha2{QStringLiteral("Dt. Comp."), QStringLiteral("Parce."),     QStringLiteral("Dt. Pago"),
                           QStringLiteral("Valor"),     QStringLiteral("Descontos"), QStringLiteral("Multa/Juros"),
                           QString::fromUtf8(m.cabecalhoValor)};
  const double x2[] = {0, 22, 38, 75, 115, 155, 195};
  for (int i = 0; i < 7; ++i) {
    TRelElemento &e = cab.Rotulo(QStringLiteral("lblCab2_%1").arg(i), QRectF(x2[i], 5, i >= 3 ? 38 : 22, 5), linha2[i]);
    e.fonte.setBold(true);
    if (i >= 3)
      e.alinhamento = Qt::AlignRight | Qt::AlignVCenter;
  }

  // The group breaks when this value changes. Without grouping it is the same empty text for each
  // row, so no break arises. fPorRota is read at print time, after BtnPrintClick has set it.
  TRelBanda &grupo = QuickRep.AdicionarGrupo(
      QStringLiteral("QRGroup1"), [this](TDataSet &d) { return QVariant(fPorRota ? d.FieldByName(QStringLiteral("rota")).AsString() : QString()); }, 7, 12);
  grupo.Campo(QStringLiteral("qrdbRota"), QRectF(0, 1, 120, 5), QStringLiteral("rota")).fonte.setBold(true);
  grupo.AntesImprimir = [this](TRelBanda &, int) {
    // The group totals go back to zero as the header of a new route prints; otherwise the second
    // route would carry the first one's amounts.
    vTotDesconto = vTotMultaJuros = vTotPago = Currency();
    return true;
  };

  TRelBanda &det = Modelo.DetailBand1;
  det.SetAltura(10);
  det.Campo(QStringLiteral("qrdbIdConta"), QRectF(0, 0, 20, 5), QStringLiteral("idConta"));
  det.Campo(QStringLiteral("qrdbVencimento"), QRectF(20, 0, 24, 5), QStringLiteral("dtVencimento"));
  det.Campo(QStringLiteral("qrdbCliente"), QRectF(45, 0, 94, 5), QStringLiteral("Cliente"));
  det.Campo(QStringLiteral("qrdbHistorico"), QRectF(140, 0, 135, 5), QStringLiteral("historico"));
  det.Campo(QStringLiteral("qrdbDtVenda"), QRectF(0, 5, 22, 5), QStringLiteral("dtVenda"));
  det.Rotulo(QStringLiteral("qrlParcelas"), QRectF(22, 5, 16, 5), QString());
  det.Campo(QStringLiteral("qrdbDtPago"), QRectF(38, 5, 36, 5), QStringLiteral("dtPago"));
  det.Campo(QStringLiteral("qrdbValTotal"), QRectF(75, 5, 38, 5), QStringLiteral("ValTotal"), QStringLiteral("R$ #,##0.00"))
      .alinhamento = Qt::AlignRight | Qt::AlignVCenter;
  // The three labels are created at the left edge and then moved to 115, 155 and 195, under their
  // column titles.
  for (const char *nome : {"qrlDesconto", "qrlMultaJuros", "qrlPago"})
    det.Rotulo(QString::fromLatin1(nome), QRectF(0, 5, 38, 5), QString()).alinhamento = Qt::AlignRight | Qt::AlignVCenter;
  det.Elemento(QStringLiteral("qrlDesconto"))->area.moveLeft(115);
  det.Elemento(QStringLiteral("qrlMultaJuros"))->area.moveLeft(155);
  det.Elemento(QStringLiteral("qrlPago"))->area.moveLeft(195);
  // Works out the row's amounts before it prints. ValoresLinha gets the mode, the charges loaded
  // by BtnPrintClick, today's date and the row's raw fields; the labels and the totals both use
  // its result, so the lines and the sums below them agree. The totals are kept by hand because
  // these amounts are not fields of the query that a sum element could add up.
  det.AntesImprimir = [this](TRelBanda &b, int) {
    const auto campoC = [this](const char *n) { return zqMestre.FieldByName(QString::fromLatin1(n)).AsCurrency(); };
    const uRelatorioContas::TValoresLinhaContas v = uRelatorioContas::ValoresLinha(
        fTipo, fPagas, fEncargos, vz::Today(), zqMestre.FieldByName(QStringLiteral("dtVencimento")).AsDateTime().date(),
        campoC("valor"), campoC("valDesconto"), campoC("MultaJuro"), campoC("valPago"));
    ValorContas(b.Elemento(QStringLiteral("qrlDesconto")), v.desconto);
    ValorContas(b.Elemento(QStringLiteral("qrlMultaJuros")), v.multaJuros);
    ValorContas(b.Elemento(QStringLiteral("qrlPago")), v.valor);
    // Both numbers are padded to two digits: instalment 3 of 12 prints as "03/12".
    b.Elemento(QStringLiteral("qrlParcelas"))->texto =
        QStringLiteral("%1/%2")
            .arg(zqMestre.FieldByName(QStringLiteral("parcela")).AsInteger(), 2, 10, QLatin1Char('0'))
            .arg(zqMestre.FieldByName(QStringLiteral("qtdeParcelas")).AsInteger(), 2, 10, QLatin1Char('0'));
    // Each row is added to the group and to the report totals at once, so this code must run once
    // per printed row.
    vTotDesconto += v.desconto;
    vTotMultaJuros += v.multaJuros;
    vTotPago += v.valor;
    vTotGeralDesconto += v.desconto;
    vTotGeralMultaJuros += v.multaJuros;
    vTotGeralPago += v.valor;
    // fGzebrado is false when the report starts, so the first row is white, the second grey, and
    // so on.
    b.fundo = fGzebrado ? QColor(0xEE, 0xEE, 0xEE) : QColor(Qt::white);
    fGzebrado = !fGzebrado;
    return true;
  };

  // The count and the sum of "valor" are left to the report engine, limited to the group; the
  // other three labels are filled from the running totals.
  TRelBanda &rodape = *grupo.Rodape;
  rodape.Rotulo(QStringLiteral("lblQuantidade"), QRectF(0, 1, 22, 5), QStringLiteral("Quantidade:")).fonte.setBold(true);
  rodape.Adicionar(TotalContas(TRelTipoElemento::Contagem, "qreQuantidade", QRectF(22, 1, 16, 5), TRelEscopo::Grupo));
  rodape.Rotulo(QStringLiteral("lblTotais"), QRectF(45, 1, 20, 5), QStringLiteral("Totais:")).fonte.setBold(true);
  rodape.Adicionar(TotalContas(TRelTipoElemento::Soma, "qreTotalValor", QRectF(75, 1, 38, 5), TRelEscopo::Grupo));
  for (const char *nome : {"qrlTotDesconto", "qrlTotMultaJuros", "qrlTotPago"})
    rodape.Rotulo(QString::fromLatin1(nome), QRectF(0, 1, 38, 5), QString()).alinhamento = Qt::AlignRight | Qt::AlignVCenter;
  rodape.Elemento(QStringLiteral("qrlTotDesconto"))->area.moveLeft(115);
  rodape.Elemento(QStringLiteral("qrlTotMultaJuros"))->area.moveLeft(155);
  rodape.Elemento(QStringLiteral("qrlTotPago"))->area.moveLeft(195);
  // The footer prints before the next group's header clears these totals, so it shows the amounts
  // of the route just ended.
  rodape.AntesImprimir = [this](TRelBanda &b, int) {
    ValorContas(b.Elemento(QStringLiteral("qrlTotDesconto")), vTotDesconto);
    ValorContas(b.Elemento(QStringLiteral("qrlTotMultaJuros")), vTotMultaJuros);
    ValorContas(b.Elemento(QStringLiteral("qrlTotPago")), vTotPago);
    return true;
  };

  TRelBanda &sumario = QuickRep.AdicionarBanda(TRelTipoBanda::Sumario, QStringLiteral("SummaryBand1"), 27);
  const char *rotulos[] = {"Quantidade Geral:", "Total Geral Valor:", "Total Geral Desconto:", "Total Geral Multa/Juros:",
                           m.totalValor};
  for (int i = 0; i < 5; ++i)
    sumario.Rotulo(QStringLiteral("lblGeral%1").arg(i), QRectF(150, 1 + i * 5, 50, 5), QString::fromUtf8(rotulos[i])).fonte.setBold(true);
  sumario.Adicionar(TotalContas(TRelTipoElemento::Contagem, "qreQuantidadeGeral", QRectF(200, 1, 40, 5), TRelEscopo::Relatorio));
  sumario.Adicionar(TotalContas(TRelTipoElemento::Soma, "qreTotalGeralValor", QRectF(200, 6, 40, 5), TRelEscopo::Relatorio));
  for (int i = 0; i < 3; ++i)
    sumario.Rotulo(QStringLiteral("qrlTotGeral%1").arg(i), QRectF(200, 11 + i * 5, 40, 5), QString()).alinhamento =
        Qt::AlignRight | Qt::AlignVCenter;
  // The numbers 0, 1 and 2 in the names stand for discount, penalty and interest, and final
  // amount, in the order of the titles in rotulos.
  sumario.AntesImprimir = [this](TRelBanda &b, int) {
    ValorContas(b.Elemento(QStringLiteral("qrlTotGeral0")), vTotGeralDesconto);
    ValorContas(b.Elemento(QStringLiteral("qrlTotGeral1")), vTotGeralMultaJuros);
    ValorContas(b.Elemento(QStringLiteral("qrlTotGeral2")), vTotGeralPago);
    return true;
  };
  // Clears the totals and the stripe at the start of a run; without this, printing twice from the
  // same window would add the second run to the first. It also covers the ungrouped report, where
  // the group header is switched off.
  QuickRep.AntesImprimir = [this](TRelatorio &) {
    vTotDesconto = vTotMultaJuros = vTotPago = Currency();
    vTotGeralDesconto = vTotGeralMultaJuros = vTotGeralPago = Currency();
    fGzebrado = false;
  };
  FormCreate();
}

void TrptContas::showEvent(QShowEvent *evento)
{
  // Spontaneous events come from the window system, for instance when a minimised window is
  // restored. Together with the empty-list test, this loads the payment methods and sets the month
  // just at the first showing, so later ones keep the operator's choices.
  if (!evento->spontaneous() && cbFormaPgto->count() == 0) {
    uPeriodoRelatorio::MesAtualComHora(dpInicio, dpFim);
    const QSqlDatabase con = zqMestre.Connection();
    QStringList itens = GetListaCodigoTexto(con, QStringLiteral("SELECT * FROM tipo_pg ORDER BY codTipoPg"), QStringLiteral("codTipoPg"),
                                            QStringLiteral("descricao"), QStringLiteral("Todos"));
    EncerrarLeitura(con);
    cbFormaPgto->addItems(itens);
    cbFormaPgto->setCurrentIndex(0);
  }
  TrptFiltrado::showEvent(evento);
}

// Opens a modal search list and writes the chosen row to the field as "[12] Name", the form that
// ExtrairCodigo reads later. The two column names must match aliases in the given SQL. If the
// operator cancels or the list is empty, the field keeps its earlier text.
void TrptContas::Pesquisar(QLineEdit *campo, const QString &titulo, const QStringList &sql, const QString &colunaCodigo,
                           const QString &colunaNome, const QVariantMap &parametros)
{
  TlstAuxiliar lista(this, zqMestre.Connection());
  lista.setWindowTitle(titulo);
  lista.zrqAuxiliar->SetSQLLines(sql);
  for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
    lista.zrqAuxiliar->SetParam(it.key(), it.value());
  lista.Open();
  const bool ok = lista.exec() == QDialog::Accepted && lista.zrqAuxiliar->Active() && !lista.zrqAuxiliar->IsEmpty();
  if (ok)
    campo->setText(u'[' + lista.zrqAuxiliar->FieldByName(colunaCodigo).AsString() + QStringLiteral("] ") +
                   lista.zrqAuxiliar->FieldByName(colunaNome).AsString());
  // Runs after a cancelled search as well, so the read is ended whichever way the list was closed.
  EncerrarLeitura(zqMestre.Connection());
}

uRelatorioContas::TFiltrosRelatorioContas TrptContas::Filtros() const
{
  uRelatorioContas::TFiltrosRelatorioContas f;
  f.tipo = fTipo;
  f.pagas = fPagas;
  const QString conta = ExtrairCodigo(edtContasCaixa->text()).toString();
  // The chart code counts when it is a number above 0, as the other codes do.
  if (conta.toDouble() > 0)
    f.codContasCaixa = conta;
  f.idVendedor = CodigoDoCampo(edtVendedor);
  f.idCentroCusto = CodigoDoCampo(edtCentroCusto);
  f.idRota = CodigoDoCampo(edtRota);
  f.idPessoa = CodigoDoCampo(edtPessoas);
  if (cbFormaPgto->currentIndex() > 0)
    f.codTipoPg = ExtrairCodigo(cbFormaPgto->currentText()).toString();
  f.somenteVencidas = cbMostrarVencidas->isChecked();
  f.inicio = dpInicio->Date();
  f.fim = dpFim->Date();
  f.porRota = rgAgrupamento->ItemIndex() == 1;
  return f;
}

void TrptContas::BtnPrintClick()
{
  // The charges are read anew for each print and must be loaded before the base prints, because
  // the detail band uses them for each row.
  fEncargos = uRelatorioContas::TEncargosRelatorio::Ler(zqMestre.Connection());
  const uRelatorioContas::TFiltrosRelatorioContas f = Filtros();
  QVariantMap parametros;
  // This call also fills parametros, so it has to come before the loop that binds them.
  zqMestre.SetSQL(uRelatorioContas::SqlRelatorioContas(f, vz::Today(), parametros));
  for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
    zqMestre.SetParam(it.key(), it.value());
  Modelo.SetFiltro(edtPessoas->text());
  TRelBanda *grupo = QuickRep.Banda(QStringLiteral("QRGroup1"));
  // The grouping choice must reach the group's value function, its header and its footer together.
  // With it off, neither band prints and the totals appear in the summary alone.
  fPorRota = f.porRota;
  grupo->SetHabilitada(f.porRota);
  grupo->Rodape->SetHabilitada(f.porRota);
  grupo->ColunasPorGrupo = f.porRota;
  TrptFiltrado::BtnPrintClick();
}
