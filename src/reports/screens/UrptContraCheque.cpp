/*
 * Prints a pay receipt for one employee or for all of them, built from the accounts that fall due
 * in the chosen month. BtnPrintClick opens the employees in zqMestre, then
 * AdicionarReceitasDespesas copies their accounts into the in-memory cdsReceitasDespesas, padded
 * with blank lines. The layout links the two by idPessoa, and the footer adds up the same
 * in-memory rows. The text of cbReferente serves both as the source of the date range and as the
 * month printed on the receipt.
 */
#include "reports/screens/UrptContraCheque.h"

#include "core/Clock.h"
#include "core/Exceptions.h"
#include "core/Numeros.h"
#include "core/Texto.h"
#include "platform/db/Transacao.h"
#include "reports/sales/screens/ApoioTelasVendas.h"
#include "reports/screens/ApoioRelatoriosVendasFinancas.h"

#include <QGridLayout>
#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
namespace rvf = uRelVendasFinancas;

namespace {

// A minimum and not a limit: shorter receipts are padded to this number of lines, longer ones
// print all theirs.
constexpr int kLinhasRecibo = 10;

} // namespace

TrptContraCheque::TrptContraCheque(QWidget *pai, const QSqlDatabase &conexao) : TrptFiltrado(pai, conexao)
{
  setObjectName(u"rptContraCheque"_s);
  setWindowTitle(u"Contra Cheque"_s);
  PanelForm->resize(440, 120);
  auto *g = new QGridLayout;
  edtPessoas = rvf::CaixaFiltro(PanelForm, u"edtPessoas"_s, u"TODOS"_s);
  BitBtn1 = rvf::BotaoLista(PanelForm, u"BitBtn1"_s);
  cbReferente = new TComboBoxEx2(PanelForm);
  cbReferente->setObjectName(u"cbReferente"_s);
  g->addWidget(new QLabel(u"Selecione o Funcionário:"_s, PanelForm), 0, 0, 1, 3);
  g->addWidget(edtPessoas, 1, 0, 1, 2);
  g->addWidget(BitBtn1, 1, 2);
  g->addWidget(new QLabel(u"Mês Ref."_s, PanelForm), 2, 0);
  g->addWidget(cbReferente, 2, 1);
  static_cast<QVBoxLayout *>(PanelForm->layout())->insertLayout(0, g);
  uTelasVendas::Ligar(this, BitBtn1, u"TrptContraCheque.BitBtn1Click"_s, [this] { BitBtn1Click(); });
  // Ends in a WHERE condition so that BtnPrintClick can append " AND idPessoa = :vzPessoa".
  zqMestre.SetSQL(u"SELECT idPessoa, LPAD(idPessoa, 10, '0') AS Codigo, razaoSocial, dtAdmissao, profissao FROM pessoas\n"
                  "WHERE tpFuncionario = 'S'"_s);
  // Not all of these fields are printed: valDesconto only feeds the footer's total of discounts,
  // and idPessoa links the rows to the employee.
  const struct
  {
    const char *nome;
    QMetaType::Type tipo;
  } campos[] = {{"codigo", QMetaType::Int},    {"descricao", QMetaType::QString}, {"valor", QMetaType::Double},
                {"valDesconto", QMetaType::Double}, {"tipo", QMetaType::Int},     {"nomeTipo", QMetaType::QString},
                {"idPessoa", QMetaType::LongLong}};
  for (const auto &c : campos)
    cdsReceitasDespesas.AddField(QString::fromLatin1(c.nome), c.tipo);
  cdsReceitasDespesas.CreateDataSet();
  PreencherMeses();
  // The component lines are bound to cdsReceitasDespesas here, so its fields are created first.
  MontarRelatorio();
  FormCreate();
}

void TrptContraCheque::showEvent(QShowEvent *evento)
{
  // Spontaneous show events come from the window system, for example when a minimised window is
  // restored. Refilling the list then would discard the month the user had picked.
  if (!evento->spontaneous())
    PreencherMeses();
  TrptFiltrado::showEvent(evento);
}

void TrptContraCheque::PreencherMeses()
{
  const QDate hoje = vz::Today();
  const QDate atual(hoje.year(), hoje.month(), 1);
  QStringList meses;
  // Twelve months, from six before the current one to five after it: in March 2024 the list runs
  // from 09/2023 to 08/2024. AdicionarReceitasDespesas parses this "MM/yyyy" text, so the two
  // formats must stay alike.
  for (int i = -6; i <= 5; ++i)
    meses << atual.addMonths(i).toString(u"MM/yyyy"_s);
  cbReferente->SetItems(meses);
  cbReferente->SetItemIndex(2);
}

// Joins street, number, district and CEP with commas, cutting the street to 25 characters and the
// district to 20. A blank number is left out along with its comma; the other commas stay even when
// their part is empty.
QString TrptContraCheque::Endereco(const TEmpresa &empresa)
{
  QString texto = Esquerda(empresa.Logradouro, 25);
  if (!empresa.Numero.trimmed().isEmpty())
    texto += u", "_s + empresa.Numero;
  return texto + u", "_s + Esquerda(empresa.Bairro, 20) + u", "_s + empresa.CEP;
}

void TrptContraCheque::MontarRelatorio()
{
  // Each receipt carries its own company header: no page header.
  const auto antes = QuickRep.AntesImprimir;
  // The previous handler runs first, so the two bands are switched off after whatever it does to
  // them.
  QuickRep.AntesImprimir = [this, antes](TRelatorio &r) {
    if (antes)
      antes(r);
    Modelo.PageHeaderBand1.SetHabilitada(false);
    Modelo.ChildBand2.SetHabilitada(false);
  };
  TRelBanda &d = Modelo.DetailBand1;
  // The headings of the account lines sit at y 42, the lowest in the band, so this height has to
  // follow if they move.
  d.SetAltura(48);
  TRelElemento logo;
  logo.tipo = TRelTipoElemento::Imagem;
  logo.nome = u"qriLogo"_s;
  logo.area = QRectF(0, 0, 30, 20);
  d.Adicionar(logo);
  rvf::Texto(d, u"lblRecibo"_s, 35, 155, u"Recibo de Pagamento de Salário"_s, true).fonte.setPointSize(12);
  const struct
  {
    const char *rotulo, *nome;
    double x, y;
  } cab[] = {{"Empresa:", "qrlEmpresa", 35, 7},   {"Endereço:", "qrlEndereco", 35, 12},       {"CNPJ:", "qrlCnpj", 35, 17},
             {"Inscrição:", "qrlIE", 110, 17},    {"Mês Referência: ", "qrlMesReferencia", 35, 22}};
  // Each value starts 25 right of its label and ends at 190 in both columns: 35 + 25 + 130 on the
  // left and 110 + 25 + 55 on the right. The names in the table are the ones the band's
  // AntesImprimir looks up.
  for (const auto &c : cab) {
    rvf::Texto(d, u"lbl"_s + QString::fromLatin1(c.nome), c.x, 25, QString::fromUtf8(c.rotulo), true, c.y);
    rvf::Texto(d, QString::fromLatin1(c.nome), c.x + 25, c.x > 100 ? 55 : 130, QString(), false, c.y);
  }
  const struct
  {
    const char *titulo, *campo;
    double x, l;
  } func[] = {{"Código", "Codigo", 0, 30}, {"Funcionário", "razaoSocial", 30, 90}, {"Admissão", "dtAdmissao", 120, 25},
              {"Função", "profissao", 145, 45}};
  for (const auto &f : func) {
    rvf::Texto(d, u"hdrFunc"_s + QString::fromLatin1(f.campo), f.x, f.l, QString::fromUtf8(f.titulo), true, 29);
    // The position 120 is what picks out the admission date for the date mask, so moving that
    // column means changing this test too.
    d.Campo(QString::fromLatin1(f.campo), QRectF(f.x, 34, f.l, 5), QString::fromLatin1(f.campo),
            f.x == 120 ? u"dd/mm/yyyy"_s : QString());
  }
  const struct
  {
    const char *titulo;
    double x, l;
  } linhas[] = {{"Código", 0, 20}, {"Descrição", 20, 100}, {"Valor", 120, 30}, {"Tipo", 158, 32}};
  for (const auto &l : linhas)
    rvf::Texto(d, u"hdrLinha"_s + QString::fromUtf8(l.titulo), l.x, l.l, QString::fromUtf8(l.titulo), true, 42, l.x == 120);
  // The company data, the logo and the month are filled in while printing, so they reflect the
  // selection at that time and not at construction.
  d.AntesImprimir = [this](TRelBanda &b, int) {
    const TEmpresa &e = EmpresaRelatorios();
    b.Elemento(u"qriLogo"_s)->imagem = LogoEmpresa();
    b.Elemento(u"qrlEmpresa"_s)->texto = e.RazaoSocial;
    b.Elemento(u"qrlCnpj"_s)->texto = e.CNPJ;
    b.Elemento(u"qrlIE"_s)->texto = e.IE;
    b.Elemento(u"qrlMesReferencia"_s)->texto = cbReferente->currentText();
    b.Elemento(u"qrlEndereco"_s)->texto = Endereco(e);
    return true;
  };
  TRelBanda &sub = QuickRep.AdicionarSubDetalhe(d, u"QRSubDetail1"_s, 5, cdsReceitasDespesas, u"idPessoa"_s, u"idPessoa"_s);
  // Positions and widths repeat those of the headings in linhas above; change both together.
  rvf::CampoBanda(sub, u"codigo"_s, 0, 20);
  rvf::CampoBanda(sub, u"descricao"_s, 20, 100);
  rvf::CampoBanda(sub, u"valor"_s, 120, 30, u"#,##0.00"_s);
  rvf::CampoBanda(sub, u"nomeTipo"_s, 158, 32);
  // fRodape owns the footer band, while the sub-detail gets only its address, so the band must
  // outlive the printing.
  fRodape = std::make_unique<TRelBanda>(TRelTipoBanda::SubDetalhe, u"QRBand3"_s, 45);
  TRelBanda &rodape = *fRodape;
  sub.RodapeSubDetalhe = &rodape;
  const struct
  {
    const char *rotulo, *nome;
    double y;
  } totais[] = {{"Total Vencimentos:", "qrlTotalVencimentos", 1}, {"Total Descontos:", "qrlDescontos", 6},
                {"Valor Líquido", "qrlValorLiquido", 11}};
  for (const auto &t : totais) {
    rvf::Texto(rodape, u"lbl"_s + QString::fromLatin1(t.nome), 100, 40, QString::fromUtf8(t.rotulo), true, t.y, true);
    rvf::Texto(rodape, QString::fromLatin1(t.nome), 140, 50, QString(), true, t.y, true);
  }
  rvf::Texto(rodape, u"lblReclamacoes"_s, 0, 95, u"Para Reclamações dos dados acima Procure "_s, false, 1);
  rvf::Texto(rodape, u"lblDepartamento"_s, 0, 95, u"o departamento pessoal"_s, false, 6);
  rvf::Texto(rodape, u"lblDeclaro"_s, 0, 190, u"DECLARO DE TER RECEBIDO A IMPORTÂNCIA LÍQUIDA DESCRIMINADA NESTE RECEBIDO"_s, true, 18);
  rvf::Texto(rodape, u"lblData"_s, 0, 60, u"_____ /_____ /_______"_s, false, 30);
  rvf::Texto(rodape, u"lblDataRecebimento"_s, 0, 60, u"DATA RECEBIMENTO"_s, false, 35);
  rvf::Texto(rodape, u"lblAssinatura"_s, 90, 100, u"________________________________________"_s, false, 30);
  rvf::Texto(rodape, u"lblAssinaturaFuncionario"_s, 90, 100, u"ASSINATURA DO FUNCIONÁRIO"_s, false, 35);
  // Sums the rows of the current employee by scanning the whole in-memory dataset, which holds the
  // lines of all employees. Earnings of 2000 and discounts of 150 give a net value of 1850.
  rodape.AntesImprimir = [this](TRelBanda &b, int) {
    Currency vencimentos, descontos;
    const QString pessoa = zqMestre.FieldByName(u"idPessoa"_s).AsString();
    // The scan moves the record position of the dataset being printed, so it is saved here and put
    // back after the loop.
    const int atual = cdsReceitasDespesas.RecNo();
    for (cdsReceitasDespesas.First(); !cdsReceitasDespesas.Eof(); cdsReceitasDespesas.Next())
      if (cdsReceitasDespesas.FieldByName(u"idPessoa"_s).AsString() == pessoa) {
        vencimentos += cdsReceitasDespesas.FieldByName(u"valor"_s).AsCurrency();
        descontos += cdsReceitasDespesas.FieldByName(u"valDesconto"_s).AsCurrency();
      }
    if (atual > 0)
      cdsReceitasDespesas.SetRecNo(atual);
    b.Elemento(u"qrlTotalVencimentos"_s)->texto = FormatarValor(vencimentos, ffCurrency, 2);
    b.Elemento(u"qrlDescontos"_s)->texto = FormatarValor(descontos, ffCurrency, 2);
    b.Elemento(u"qrlValorLiquido"_s)->texto = FormatarValor(vencimentos - descontos, ffCurrency, 2);
    return true;
  };
}

void TrptContraCheque::BitBtn1Click()
{
  if (const auto p = uTelasVendas::Escolher(this, zqMestre.Connection(), u"Lista auxiliar de Funcionários"_s,
                                            u"SELECT idPessoa AS ID, razaoSocial AS Nome FROM pessoas\n"
                                            "WHERE tpFuncionario = 'S' AND (idPessoa LIKE '%%' OR razaoSocial LIKE '%%')\n"
                                            "ORDER BY idPessoa"_s,
                                            {u"ID"_s, u"Nome"_s})) {
    // A value above 0 makes BtnPrintClick restrict the query to this employee; the text in
    // edtPessoas is for display only. Cancelling the dialog keeps the earlier choice.
    idPessoa = p->value(u"ID"_s).toLongLong();
    edtPessoas->setText(p->value(u"Nome"_s).toString().toUpper());
  }
}

// Needs zqMestre open, since it walks through all its rows and runs the account query once for
// each employee.
void TrptContraCheque::AdicionarReceitasDespesas()
{
  try {
    cdsReceitasDespesas.CreateDataSet();
    const QDate inicio = QDate::fromString(u"01/"_s + cbReferente->currentText(), u"dd/MM/yyyy"_s);
    // Going to the next month and back one day gives the right end for any month length: "02/2024"
    // covers 01/02/2024 to 29/02/2024.
    const QDate fim = inicio.addMonths(1).addDays(-1);
    TDataSet q(zqMestre.Connection());
    // Remainder accounts of partial settlements ("RST:") are left out, and so are accounts
    // without a history, for which the test gives no result.
    q.SetSQL(u"SELECT historico, valor, valDesconto FROM contas c\n"
             "WHERE tipo = 'D' AND idPessoa = :vzPessoa AND dtVencimento BETWEEN :vzInicio AND :vzFim\n"
             "  AND LOCATE('RST:', historico) = 0"_s);
    // The dates are the same for all employees and are set once; only vzPessoa changes inside the
    // loop.
    q.SetParam(u"vzInicio"_s, inicio);
    q.SetParam(u"vzFim"_s, fim);
    for (zqMestre.First(); !zqMestre.Eof(); zqMestre.Next()) {
      const qint64 pessoa = zqMestre.FieldByName(u"idPessoa"_s).AsInteger();
      q.Close();
      q.SetParam(u"vzPessoa"_s, pessoa);
      q.Open();
      int linha = 0;
      // Adds one line for the current employee. A blank line carries only idPessoa, without which
      // the link would not place it on that employee's receipt.
      const auto acrescentar = [&](bool vazia) {
        cdsReceitasDespesas.Append();
        cdsReceitasDespesas.FieldByName(u"idPessoa"_s).SetAsInteger(pessoa);
        if (!vazia) {
          cdsReceitasDespesas.FieldByName(u"codigo"_s).SetAsInteger(++linha);
          cdsReceitasDespesas.FieldByName(u"descricao"_s).SetAsString(q.FieldByName(u"historico"_s).AsString());
          cdsReceitasDespesas.FieldByName(u"valor"_s).SetAsFloat(q.FieldByName(u"valor"_s).AsCurrency().ToDouble());
          cdsReceitasDespesas.FieldByName(u"valDesconto"_s).SetAsFloat(q.FieldByName(u"valDesconto"_s).AsCurrency().ToDouble());
          cdsReceitasDespesas.FieldByName(u"tipo"_s).SetAsInteger(0);
          cdsReceitasDespesas.FieldByName(u"nomeTipo"_s).SetAsString(u"Vencimentos"_s);
        } else {
          // Blank lines must count as well, or the padding loop below would never end.
          ++linha;
        }
        cdsReceitasDespesas.Post();
      };
      for (q.First(); !q.Eof(); q.Next())
        acrescentar(false);
      // Three accounts are followed by seven blank lines, an employee without accounts gets ten,
      // and with twelve accounts none is added.
      while (linha < kLinhasRecibo)
        acrescentar(true);
    }
    q.Close();
    // The loop has left zqMestre past its last row, so it is put back to the first employee for
    // the print.
    zqMestre.First();
  } catch (const std::exception &e) {
    // Rethrown with a heading text, so that BtnPrintClick shows the message and gives up the
    // print.
    throw Exception(u"Erro ao Adicionar Receitas e Despesas"_s + u'\r' + ExceptionMessage(e));
  }
}

void TrptContraCheque::BtnPrintClick()
{
  try {
    TCursorEspera cursor;
    zqMestre.Close();
    zqMestre.SetSQL(idPessoa > 0 ? FSQLBase + u" AND idPessoa = :vzPessoa"_s : FSQLBase);
    zqMestre.SetParam(u"vzPessoa"_s, idPessoa);
    // Employees and accounts are read inside the same transaction. It and the wait cursor belong
    // to the try block, so both are gone before the error is shown or the base class prints.
    TTransacao leitura(zqMestre.Connection());
    zqMestre.Open();
    AdicionarReceitasDespesas();
    if (leitura.Aninhada())
      leitura.commit();
  } catch (const std::exception &e) {
    // Closed so that a failed run does not leave the employee list open without its account lines.
    zqMestre.Close();
    vzui::FalhaNaTela(this, u"TrptContraCheque.BtnPrintClick"_s, e);
    return;
  }
  TrptFiltrado::BtnPrintClick();
}
