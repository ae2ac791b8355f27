/*
 * Prints one customer's record, optionally followed by three text sections for a period. The
 * constructor builds the filter widgets, the bands and the hooks that fill them; BtnPrintClick()
 * then binds the chosen customer and dates, opens the movement and account queries when detail is
 * wanted, and hands over to the base class. While printing, the title hook clears fTotais and the
 * section hooks turn the open datasets into memo text, passing fTotais along. The checkbox is
 * consulted both when preparing the data and in each section hook, so the two stages have to
 * agree.
 */
#include "reports/finance/screens/UrptFichaCliente.h"

#include "core/Clock.h"
#include "core/Dialogos.h"
#include "foundation/screens/UlstAuxiliar.h"
#include "platform/db/Transacao.h"

#include <QApplication>
#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>

namespace {

// The fixed-pitch font keeps columns made of padded text aligned. The width of 277 relies on the
// landscape orientation set in the constructor.
TRelElemento MemoFicha(const char *nome, double topo)
{
  TRelElemento e;
  e.tipo = TRelTipoElemento::Memo;
  e.nome = QLatin1String(nome);
  e.area = QRectF(0, topo, 277, 4);
  e.fonte = QFont(QStringLiteral("Courier New"), 6);
  return e;
}

// Element names are built from the band's name, which keeps them distinct between sections:
// ChildCompras gets ChildComprasTitulo, ChildComprasCab0 and so on. The title sits at 0 and the
// headings at 10, leaving 5 to 10 free for a period line, with the memo starting at 15. xs needs
// at least one position per heading, as it is indexed without a check.
void CabecalhosFicha(TRelBanda &b, const QString &titulo, const QStringList &cabecalhos, const QList<double> &xs)
{
  b.Rotulo(b.Nome() + QStringLiteral("Titulo"), QRectF(0, 0, 120, 5), titulo).fonte.setBold(true);
  for (int i = 0; i < cabecalhos.size(); ++i)
    b.Rotulo(b.Nome() + QStringLiteral("Cab%1").arg(i), QRectF(xs[i], 10, 40, 4), cabecalhos[i]).fonte.setBold(true);
}

} // namespace

TrptFichaCliente::TrptFichaCliente(QWidget *pai, const QSqlDatabase &conexao)
    : TrptFiltrado(pai, conexao), zqMov(conexao), zqReceber(conexao)
{
  setWindowTitle(QStringLiteral("Ficha do Cliente"));
  Modelo.FormaCabecalho = TFormaCabecalho::TituloModelo;
  Modelo.SetTitulo(QStringLiteral("Ficha do Cliente"));
  QuickRep.SetOrientacao(QPageLayout::Landscape);
  auto *grade = new QGridLayout;
  edtPessoas = new QLineEdit(PanelForm);
  edtPessoas->setObjectName(QStringLiteral("edtPessoas"));
  edtPessoas->setReadOnly(true);
  BitBtn1 = new QPushButton(QStringLiteral(". . ."), PanelForm);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  btnLimpar = new QPushButton(QStringLiteral("Limpar"), PanelForm);
  btnLimpar->setObjectName(QStringLiteral("btnLimpar"));
  cbDetalhamento = new QCheckBox(QStringLiteral("Detalhamento"), PanelForm);
  cbDetalhamento->setObjectName(QStringLiteral("cbDetalhamento"));
  dtpInicio = new QDateEdit(PanelForm);
  dtpInicio->setObjectName(QStringLiteral("dtpInicio"));
  dtpFim = new QDateEdit(PanelForm);
  dtpFim->setObjectName(QStringLiteral("dtpFim"));
  auto *de = new QLabel(QStringLiteral("De "), PanelForm);
  auto *a = new QLabel(QStringLiteral("a"), PanelForm);
  for (QDateEdit *d : {dtpInicio, dtpFim}) {
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  }
  grade->addWidget(new QLabel(QStringLiteral("Selecione o Cliente:"), PanelForm), 0, 0, 1, 4);
  grade->addWidget(edtPessoas, 1, 0, 1, 3);
  grade->addWidget(BitBtn1, 1, 3);
  grade->addWidget(cbDetalhamento, 2, 0);
  grade->addWidget(btnLimpar, 2, 3);
  grade->addWidget(de, 3, 0);
  grade->addWidget(dtpInicio, 3, 1);
  grade->addWidget(a, 3, 2);
  grade->addWidget(dtpFim, 3, 3);
  qobject_cast<QBoxLayout *>(PanelForm->layout())->insertLayout(0, grade);
  PanelForm->resize(420, 190);
  // The two labels are locals, so their pointers are captured by value; PanelForm owns the widgets
  // and they outlive the constructor.
  const auto periodoVisivel = [this, de, a](bool v) {
    for (QWidget *w : {static_cast<QWidget *>(de), static_cast<QWidget *>(a), static_cast<QWidget *>(dtpInicio),
                       static_cast<QWidget *>(dtpFim)})
      w->setVisible(v);
  };
  // toggled fires only on a change and the box starts unchecked, so the dates must be hidden once
  // by hand.
  periodoVisivel(false);
  connect(cbDetalhamento, &QCheckBox::toggled, this, periodoVisivel);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(btnLimpar, &QPushButton::clicked, this, [this] { btnLimparClick(); });
  PeriodoDoMes();

  // dtUltima is the customer's latest movement with modoMov 'S' and stMov 'E' over all dates, not
  // just the chosen period, and is NULL when there is none. The left join keeps people without a
  // matching city. The statement ends without a WHERE because BtnPrintClick() appends one.
  zqMestre.SetSQL(QStringLiteral(
      "SELECT p.*, c.cidade, c.uf,\n"
      "  (SELECT MAX(m.dtMovimentacao) FROM movimentacao m\n"
      "    WHERE m.idPessoa = p.idPessoa AND m.modoMov = 'S' AND m.stMov = 'E') AS dtUltima\n"
      "FROM pessoas p\n"
      "LEFT JOIN cidades c ON c.codCidade = p.codCidade"));
  TRelBanda &det = Modelo.DetailBand1;
  det.SetAltura(42);
  // Each entry places a 25-wide label at x and its value right after it. "Bairro:" at 150 has its
  // label up to 175 and its value from 175 to 275, inside the 277 used by the memos. The last row
  // starts at 36 and is 5 high, so it ends at 41 in a band of 42; another row needs a taller band.
  const struct
  {
    const char *rotulo, *campo;
    double x, y, largura;
  } campos[] = {{"Razão Social:", "razaoSocial", 0, 0, 120},  {"Fantasia:", "nomeFantasia", 150, 0, 100},
                {"Cidade:", "cidade", 0, 6, 80},             {"Bairro:", "bairro", 150, 6, 100},
                {"Logradouro:", "logradouro", 0, 12, 100},   {"Nº:", "numero", 150, 12, 30},
                {"CEP:", "cep", 200, 12, 40},                {"Complemento:", "complemento", 0, 18, 100},
                {"Email:", "email", 150, 18, 100},           {"Obs.:", "obs", 0, 24, 240},
                {"CNPJ/CPF:", "cpfCnpj", 0, 30, 60},         {"RG/IE:", "rgIe", 100, 30, 60},
                {"Tel:", "tel", 200, 30, 40},                {"Cel:", "cel", 0, 36, 40},
                {"Última Compra:", "dtUltima", 100, 36, 40}, {"Lim. Crédito:", "limiteCredito", 200, 36, 40}};
  for (const auto &c : campos) {
    det.Rotulo(QStringLiteral("lbl") + QString::fromLatin1(c.campo), QRectF(c.x, c.y, 25, 5), QString::fromUtf8(c.rotulo))
        .fonte.setBold(true);
    // qstrcmp compares the characters; == on two char pointers would compare addresses.
    det.Campo(QStringLiteral("fld") + QString::fromLatin1(c.campo), QRectF(c.x + 25, c.y, c.largura, 5), QString::fromLatin1(c.campo),
              qstrcmp(c.campo, "dtUltima") == 0 ? QStringLiteral("dd/mm/yyyy") : QString());
  }

  // The sections form a chain, each band being a child of the one before it: customer, purchases,
  // receivable, received. The received text depends on this order, since the receivable hook
  // prepares it.
  TRelBanda &compras = det.AdicionarFilho(QStringLiteral("ChildCompras"), 20);
  CabecalhosFicha(compras, QStringLiteral("COMPRAS"),
                  {QStringLiteral("ID"), QStringLiteral("Data"), QStringLiteral("Produto"), QStringLiteral("Quantidade"),
                   QStringLiteral("Val.Unid."), QStringLiteral("SubTotal")},
                  {0, 22, 44, 134, 157, 180});
  // Left empty here and filled with the period text by the purchases hook.
  compras.Rotulo(QStringLiteral("ChildComprasPeriodo"), QRectF(0, 5, 120, 5), QString());
  compras.Adicionar(MemoFicha("memoCompras", 15));
  TRelBanda &receber = compras.AdicionarFilho(QStringLiteral("ChildReceber"), 20);
  CabecalhosFicha(receber, QStringLiteral("COMPRAS A RECEBER"),
                  {QStringLiteral("ID"), QStringLiteral("Histórico"), QStringLiteral("Dt. Vencimento"), QStringLiteral("Valor")},
                  {0, 20, 170, 190});
  receber.Adicionar(MemoFicha("memoReceber", 15));
  TRelBanda &recebidas = receber.AdicionarFilho(QStringLiteral("ChildRecebidas"), 20);
  CabecalhosFicha(recebidas, QStringLiteral("COMPRAS RECEBIDAS"),
                  {QStringLiteral("ID"), QStringLiteral("Histórico"), QStringLiteral("Dt. Vencimento"), QStringLiteral("Dt. Baixa"),
                   QStringLiteral("SubTotal")},
                  {0, 20, 145, 165, 185});
  recebidas.Adicionar(MemoFicha("memoRecebidas", 15));

  // The title resets the totals; the sections are rebuilt as they print.
  TRelBanda &titulo = Modelo.ReportTitle1;
  // The hook already on the title band is kept and called after the reset, so replacing it does
  // not lose its work or its decision on whether to print.
  const auto tituloAntes = titulo.AntesImprimir;
  titulo.AntesImprimir = [this, tituloAntes](TRelBanda &b, int n) {
    fTotais = {};
    return tituloAntes ? tituloAntes(b, n) : true;
  };
  // Returning false leaves the band out, so without detail neither the text nor the headings
  // appear.
  compras.AntesImprimir = [this](TRelBanda &b, int) {
    b.Elemento(QStringLiteral("memoCompras"))->texto = cbDetalhamento->isChecked() ? uFichaCliente::TextoCompras(zqMov, fTotais) : QString();
    b.Elemento(QStringLiteral("ChildComprasPeriodo"))->texto = QRLabelFiltro().texto;
    return cbDetalhamento->isChecked();
  };
  // One call to TextosContas() yields both the open and the paid text, so this hook also fills the
  // memo of the following band. Capturing recebidas by reference refers to the band itself, not to
  // the constructor's local name, so it stays valid as long as the band exists.
  receber.AntesImprimir = [this, &recebidas](TRelBanda &b, int) {
    QString abertas, pagas;
    if (cbDetalhamento->isChecked())
      uFichaCliente::TextosContas(zqReceber, fTotais, abertas, pagas);
    b.Elemento(QStringLiteral("memoReceber"))->texto = abertas;
    recebidas.Elemento(QStringLiteral("memoRecebidas"))->texto = pagas;
    return cbDetalhamento->isChecked();
  };
  // Only decides whether to print; the text was already set by the receivable hook.
  recebidas.AntesImprimir = [this](TRelBanda &, int) { return cbDetalhamento->isChecked(); };
  FormCreate();
}

void TrptFichaCliente::PeriodoDoMes()
{
  // Today is read once so both ends fall in the same month. Any day in February 2024 gives
  // 01/02/2024 to 29/02/2024.
  const QDate hoje = vz::Today();
  dtpInicio->setDate(QDate(hoje.year(), hoje.month(), 1));
  dtpFim->setDate(QDate(hoje.year(), hoje.month(), hoje.daysInMonth()));
}

// Sets the id and the name together, because printing checks the name to see whether a customer
// was chosen but filters by the id.
void TrptFichaCliente::EscolherCliente(qint64 id, const QString &razaoSocial)
{
  fIdCliente = id;
  edtPessoas->setText(razaoSocial);
}

// Drops the customer and returns the dates to the current month; the detail checkbox keeps its
// state.
void TrptFichaCliente::btnLimparClick()
{
  fIdCliente = 0;
  edtPessoas->clear();
  PeriodoDoMes();
}

// Offers only people flagged as customers. The aliases ID and RazaoSocial are read back by name
// after the dialog closes, so renaming them in the SELECT means changing the reads too.
void TrptFichaCliente::BitBtn1Click()
{
  TlstAuxiliar lista(this, zqMestre.Connection());
  lista.setWindowTitle(QStringLiteral("Lista auxiliar de Clientes"));
  lista.zrqAuxiliar->SetSQLLines(
      {QStringLiteral("SELECT p.idPessoa AS ID, p.razaoSocial AS RazaoSocial, p.nomeFantasia AS NomeFantasia, "
                      "p.cpfCnpj AS `CPF/CNPJ`, c.cidade AS Cidade, c.uf AS UF, p.bairro AS Bairro, p.logradouro AS Logradouro, "
                      "p.numero AS Numero, p.complemento AS Complemento, p.tel AS Telefone, p.cel AS Celular"),
       QStringLiteral("FROM pessoas p LEFT JOIN cidades c ON c.codCidade = p.codCidade"),
       QStringLiteral("WHERE p.tpCliente = 'S' AND (p.idPessoa LIKE '%%' OR p.razaoSocial LIKE '%%' OR p.nomeFantasia LIKE '%%' "
                      "OR p.cpfCnpj LIKE '%%' OR c.cidade LIKE '%%' OR c.uf LIKE '%%' OR p.bairro LIKE '%%' "
                      "OR p.logradouro LIKE '%%' OR p.numero LIKE '%%' OR p.complemento LIKE '%%' OR p.tel LIKE '%%' "
                      "OR p.cel LIKE '%%')"),
       QStringLiteral("ORDER BY p.idPessoa")});
  lista.Open();
  // Accepting an empty or closed list leaves the previous customer in place.
  if (lista.exec() == QDialog::Accepted && lista.zrqAuxiliar->Active() && !lista.zrqAuxiliar->IsEmpty())
    EscolherCliente(lista.zrqAuxiliar->FieldByName(QStringLiteral("ID")).AsInteger(),
                    lista.zrqAuxiliar->FieldByName(QStringLiteral("RazaoSocial")).AsString());
  EncerrarLeitura(zqMestre.Connection());
}

void TrptFichaCliente::BtnPrintClick()
{
  // Restores the unfiltered statement first, so a refused print does not leave the previous
  // customer's WHERE on the query.
  zqMestre.SetSQL(FSQLBase);
  if (edtPessoas->text().isEmpty()) {
    Mensagem(QStringLiteral("Selecione um Cliente"), windowTitle(), MB_ICONWARNING);
    return;
  }
  zqMestre.SetSQL(FSQLBase + QStringLiteral("\nWHERE p.idPessoa= :fcIdPessoa"));
  zqMestre.SetParam(QStringLiteral("fcIdPessoa"), fIdCliente);
  // Closed even when detail is off, so rows from an earlier detailed print do not stay open.
  zqMov.Close();
  zqReceber.Close();
  if (cbDetalhamento->isChecked()) {
    // Both queries take the same three parameter names, which lets one loop prepare them. They
    // must be open before the base class prints, because the hooks read from them.
    for (TDataSet *d : {&zqMov, &zqReceber}) {
      d->SetSQL(d == &zqMov ? uFichaCliente::SqlComprasFicha() : uFichaCliente::SqlContasFicha());
      d->SetParam(QStringLiteral("fcIdPessoa"), fIdCliente);
      d->SetParam(QStringLiteral("fcInicio"), dtpInicio->date());
      d->SetParam(QStringLiteral("fcFim"), dtpFim->date());
      d->Open();
    }
  }
  // Switches the section bands along with the checkbox; a name that is not found is skipped.
  for (const char *filho : {"ChildCompras", "ChildReceber", "ChildRecebidas"})
    if (TRelBanda *b = QuickRep.Banda(QString::fromLatin1(filho)))
      b->SetHabilitada(cbDetalhamento->isChecked());
  // Gives, for example, "Periodo de: 01/03/2024 a 31/03/2024:". It has to be set before the base
  // call starts the printing.
  Modelo.SetFiltro(QStringLiteral("Periodo de: ") + dtpInicio->date().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" a ") +
                   dtpFim->date().toString(QStringLiteral("dd/MM/yyyy")) + u':');
  TrptFiltrado::BtnPrintClick();
}
