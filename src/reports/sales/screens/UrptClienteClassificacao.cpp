/*
 * Lists customers under optional filters for classification, accountant, city, subscription and
 * birthday month. The lookup buttons keep the chosen codes in fIdClassificacao and fCodCidade,
 * while the edits only display them. On print, Preparar turns those codes and the check boxes into
 * SQL conditions and adapts the bands built once by MontarRelatorio; the base class prints only if
 * that succeeds.
 */
#include "reports/sales/screens/UrptClienteClassificacao.h"

#include "core/Clock.h"
#include "core/ItensCodigo.h"
#include "reports/ListasRelatorio.h"
#include "reports/NomesDatas.h"
#include "reports/sales/screens/ApoioTelasVendas.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// Shared by the heading, detail, address and summary bands, so changing it resizes all of them
// together.
constexpr double kLinhaCC = 5;
} // namespace

TrptClienteClassificacao::TrptClienteClassificacao(QWidget *pai, const QSqlDatabase &conexao) : TrptFiltrado(pai, conexao)
{
  setWindowTitle(u"Relatório de Clientes por Classificação"_s);
  setProperty("TopicoAjuda", 44);
  PanelForm->resize(540, 250);
  auto *g = new QGridLayout;
  edtClassificacao = new QLineEdit(PanelForm);
  edtClassificacao->setObjectName(u"edtClassificacao"_s);
  // Read-only because the filter uses the stored id, not this text; typing here would have no
  // effect on the report.
  edtClassificacao->setReadOnly(true);
  BitBtn1 = new QPushButton(u"..."_s, PanelForm);
  BitBtn1->setObjectName(u"BitBtn1"_s);
  Button1 = new QPushButton(u"Limpar"_s, PanelForm);
  Button1->setObjectName(u"Button1"_s);
  cbCliente = new QCheckBox(u"Apenas Cliente com Classificação"_s, PanelForm);
  cbCliente->setObjectName(u"cbCliente"_s);
  cbContador = new TComboBoxEx2(PanelForm);
  cbContador->setObjectName(u"cbContador"_s);
  cbContador->SetItems(ListaRelatorio(zqMestre.Connection(),
                                      u"SELECT idPessoa, razaoSocial FROM pessoas WHERE tpCredenciada = 'S' ORDER BY razaoSocial"_s,
                                      u"idPessoa"_s, u"razaoSocial"_s, u"Nenhum"_s));
  // Preparar adds the accountant condition only from index 1 up, so index 0 has to remain the
  // entry that means no choice.
  cbContador->SetItemIndex(0);
  edtUF = new QLineEdit(u"****"_s, PanelForm);
  edtUF->setObjectName(u"edtUF"_s);
  edtUF->setReadOnly(true);
  edtCidade = new QLineEdit(u"TODOS"_s, PanelForm);
  edtCidade->setObjectName(u"edtCidade"_s);
  edtCidade->setReadOnly(true);
  BitBtn2 = new QPushButton(u"..."_s, PanelForm);
  BitBtn2->setObjectName(u"BitBtn2"_s);
  cbMensalistas = new QCheckBox(u"Apenas Mensalistas"_s, PanelForm);
  cbMensalistas->setObjectName(u"cbMensalistas"_s);
  cbEndereco = new QCheckBox(u"Exibir endereço completo"_s, PanelForm);
  cbEndereco->setObjectName(u"cbEndereco"_s);
  cbAniversario = new QCheckBox(u"Aniversariando em"_s, PanelForm);
  cbAniversario->setObjectName(u"cbAniversario"_s);
  cbMesAniversario = new TComboBoxEx2(PanelForm);
  cbMesAniversario->setObjectName(u"cbMesAniversario"_s);
  cbMesAniversario->SetItems(ListaMeses());
  // Months run from 1 to 12 and list positions from 0, so March selects position 2.
  cbMesAniversario->SetItemIndex(vz::Today().month() - 1);
  cbMesAniversario->setEnabled(false);
  g->addWidget(new QLabel(u"Selecione a Classificação:"_s, PanelForm), 0, 0);
  g->addWidget(edtClassificacao, 0, 1, 1, 2);
  g->addWidget(BitBtn1, 0, 3);
  g->addWidget(Button1, 0, 4);
  g->addWidget(cbCliente, 1, 1, 1, 3);
  g->addWidget(new QLabel(u"Contador/Credenciado"_s, PanelForm), 2, 0);
  g->addWidget(cbContador, 2, 1, 1, 4);
  g->addWidget(new QLabel(u"UF"_s, PanelForm), 3, 0);
  g->addWidget(edtUF, 3, 1);
  g->addWidget(new QLabel(u"Cidade"_s, PanelForm), 3, 2);
  g->addWidget(edtCidade, 3, 3);
  g->addWidget(BitBtn2, 3, 4);
  g->addWidget(cbMensalistas, 4, 1, 1, 2);
  g->addWidget(cbEndereco, 4, 3, 1, 2);
  g->addWidget(cbAniversario, 5, 1);
  g->addWidget(cbMesAniversario, 5, 2, 1, 2);
  // Inserting at 0 puts these filters above whatever the panel's layout already holds. The cast is
  // unchecked, so the panel's layout has to be a QVBoxLayout.
  static_cast<QVBoxLayout *>(PanelForm->layout())->insertLayout(0, g);
  uTelasVendas::Ligar(this, BitBtn1, u"TrptClienteClassificacao.BitBtn1Click"_s, [this] { BitBtn1Click(); });
  uTelasVendas::Ligar(this, BitBtn2, u"TrptClienteClassificacao.BitBtn2Click"_s, [this] { BitBtn2Click(); });
  uTelasVendas::Ligar(this, Button1, u"TrptClienteClassificacao.Button1Click"_s, [this] { Button1Click(); });
  // The clicked signal comes from the operator's click, not from setChecked, so code that ticks
  // the box must also enable the month list.
  uTelasVendas::Ligar(this, cbAniversario, u"TrptClienteClassificacao.cbAniversarioClick"_s, [this] { cbAniversarioClick(); });

  Modelo.FormaCabecalho = TFormaCabecalho::TituloModelo;
  // The text ends inside its WHERE so that Preparar can append AND conditions. CONCAT returns null
  // as soon as one part is null; COALESCE keeps an address with a missing number printable,
  // whereas a customer without a city gets a null cidade.
  zqMestre.SetSQLLines(
      {u"SELECT p.idPessoa, p.razaoSocial AS Cliente, cla.descricao AS Classificacao, cont.razaoSocial AS Contador, p.tel, p.cel,"_s,
       u"  p.dtNascimento, CONCAT(c.cidade, ' - ', c.uf) AS cidade,"_s,
       u"  CONCAT(COALESCE(p.logradouro, ''), ', ', COALESCE(p.numero, ''), ', ', COALESCE(p.bairro, '')) AS Endereco"_s,
       u"FROM pessoas p"_s, u"LEFT JOIN pessoas cont ON cont.idPessoa = p.idContador"_s,
       u"LEFT JOIN classificacao cla ON cla.idClassificacao = p.idClassificacao"_s,
       u"LEFT JOIN cidades c ON c.codCidade = p.codCidade"_s, u"WHERE p.tpCliente = 'S'"_s});
  MontarRelatorio();
  FormCreate();
}

void TrptClienteClassificacao::MontarRelatorio()
{
  Modelo.SetTitulo(u"Relatório de Clientes por Classificação"_s);
  QuickRep.SetOrientacao(QPageLayout::Landscape);
  // Each x is the previous x plus its width, closing at 235 + 42 = 277, the width of the address
  // line. A changed width means shifting the columns after it. The campo value also forms the
  // element names, and Preparar looks up hdrContador and qrdbContador by name.
  const struct
  {
    const char *titulo, *campo;
    double x, l;
  } col[] = {{"Cliente", "Cliente", 0, 80},  {"Classificação", "Classificacao", 80, 45}, {"Contador/Credenciado", "Contador", 125, 60},
             {"Tel", "tel", 185, 25},       {"Cel", "cel", 210, 25},                    {"Cidade", "cidade", 235, 42}};
  auto &cab = QuickRep.AdicionarBanda(TRelTipoBanda::CabecalhoColunas, u"Header1"_s, kLinhaCC);
  TRelBanda &d = Modelo.DetailBand1;
  d.SetAltura(kLinhaCC);
  for (const auto &c : col) {
    cab.Rotulo(u"hdr"_s + QString::fromLatin1(c.campo), QRectF(c.x, 0, c.l, kLinhaCC), QString::fromUtf8(c.titulo)).fonte.setBold(true);
    d.Campo(u"qrdb"_s + QString::fromLatin1(c.campo), QRectF(c.x, 0, c.l, kLinhaCC), QString::fromLatin1(c.campo));
  }
  // Even rows are grey. The shade is kept in fRowCinza because the address band prints after its
  // row and has to repeat it.
  d.AntesImprimir = [this](TRelBanda &b, int linha) {
    fRowCinza = linha % 2 == 0;
    b.fundo = fRowCinza ? QColor(238, 238, 238) : QColor(Qt::white);
    return true;
  };
  auto &endereco = d.AdicionarFilho(u"ChildEndereco"_s, kLinhaCC);
  endereco.Campo(u"qrdbEndereco"_s, QRectF(0, 0, 277, kLinhaCC), u"Endereco"_s);
  // The address line keeps its customer's shade.
  endereco.AntesImprimir = [this](TRelBanda &b, int) {
    b.fundo = fRowCinza ? QColor(238, 238, 238) : QColor(Qt::white);
    return true;
  };
  auto &sum = QuickRep.AdicionarBanda(TRelTipoBanda::Sumario, u"ReportSummary1"_s, kLinhaCC);
  sum.Rotulo(u"lblQuantidade"_s, QRectF(0, 0, 80, kLinhaCC), QString()).fonte.setBold(true);
  // The count is read when the summary prints, since the query has not been run when the bands are
  // built.
  sum.AntesImprimir = [this](TRelBanda &b, int) {
    b.Elemento(u"lblQuantidade"_s)->texto = u"Quantidade: "_s + QString::number(zqMestre.RecordCount());
    return true;
  };
}

void TrptClienteClassificacao::BitBtn1Click()
{
  const auto c = uTelasVendas::Escolher(this, zqMestre.Connection(), u"Lista auxiliar de Classificações"_s,
                                        u"SELECT idClassificacao AS ID, descricao AS 'Classificação' FROM classificacao "
                                        "WHERE idClassificacao LIKE '%%' OR descricao LIKE '%%' ORDER BY ID"_s,
                                        {u"ID"_s, u"Classificação"_s});
  // Giving up the lookup leaves the previous classification in force.
  if (!c)
    return;
  fIdClassificacao = c->value(u"ID"_s).toString();
  edtClassificacao->setText(c->value(u"Classificação"_s).toString().toUpper());
  // Disabling the box does not untick it, and Preparar reads the tick, not whether the box is
  // enabled.
  cbCliente->setEnabled(false);
}

void TrptClienteClassificacao::BitBtn2Click()
{
  const auto c = uTelasVendas::Escolher(this, zqMestre.Connection(), u"Lista auxiliar de Cidades"_s,
                                        u"SELECT uf AS UF, cidade AS Cidade, codCidade AS 'Cod. Cidade' FROM cidades "
                                        "WHERE uf LIKE '%%' OR cidade LIKE '%%' ORDER BY uf, cidade"_s,
                                        {u"UF"_s, u"Cidade"_s, u"Cod. Cidade"_s});
  if (!c)
    return;
  // Zero stands for no city in Preparar, and toInt also returns 0 for text that is not a number.
  fCodCidade = c->value(u"Cod. Cidade"_s).toInt();
  edtUF->setText(c->value(u"UF"_s).toString());
  edtCidade->setText(c->value(u"Cidade"_s).toString());
}

// Resets classification, city and accountant only. The subscription, address and birthday boxes
// keep their state, and cbCliente is enabled again with whatever tick it had.
void TrptClienteClassificacao::Button1Click()
{
  fIdClassificacao.clear();
  edtClassificacao->clear();
  cbCliente->setEnabled(true);
  // The city field starts as "TODOS" and is cleared to "Todas".
  edtCidade->setText(u"Todas"_s);
  edtUF->setText(u"****"_s);
  fCodCidade = 0;
  cbContador->SetItemIndex(0);
}

void TrptClienteClassificacao::cbAniversarioClick()
{
  cbMesAniversario->setEnabled(cbAniversario->isChecked());
}

void TrptClienteClassificacao::BtnPrintClick()
{
  // Only the preparation is guarded here. After a failure the method returns, so the base class
  // never prints a query or layout that is half set up.
  try {
    Preparar();
  } catch (const std::exception &e) {
    uTelasVendas::FalhaRelatorio(this, u"TrptClienteClassificacao.BtnPrintClick"_s, e);
    return;
  }
  TrptFiltrado::BtnPrintClick();
}

void TrptClienteClassificacao::Preparar()
{
  zqMestre.Close();
  // Starts again from the base text on every print, so conditions from the previous run do not
  // linger.
  QString sql = FSQLBase;
  if (!fIdClassificacao.isEmpty()) {
    sql += u"  AND p.idClassificacao = :vzClassificacao"_s;
    // Each value is set together with its condition, and before SetSQL installs the final text;
    // the method relies on the dataset keeping parameters across that call.
    zqMestre.SetParam(u"vzClassificacao"_s, fIdClassificacao);
  }
  if (cbContador->currentIndex() > 0) {
    sql += u"  AND p.idContador = :vzContador"_s;
    zqMestre.SetParam(u"vzContador"_s, cbContador->GetCode().toString());
  }
  if (fCodCidade != 0) {
    sql += u"  AND p.codCidade = :vzCidade"_s;
    zqMestre.SetParam(u"vzCidade"_s, fCodCidade);
  }
  const bool aniversario = cbAniversario->isChecked();
  if (aniversario) {
    sql += u"  AND MONTH(p.dtNascimento) = :vzMes"_s;
    // The month number is taken from the code within the item's text, not from its position in the
    // list.
    zqMestre.SetParam(u"vzMes"_s, GetCodigo(cbMesAniversario->currentText()).toInt());
  }
  // In SQL a null compared with <> is not true, so this drops customers with a null classification
  // as well as those with 0.
  if (cbCliente->isChecked())
    sql += u"  AND p.idClassificacao <> 0"_s;
  if (cbMensalistas->isChecked())
    sql += u"  AND p.mensalista = 'S'"_s;
  // Birthdays sort by day whatever the year: 3 March 1990 comes before 10 March 1970. The leading
  // line break keeps the clause apart from the last condition.
  sql += aniversario ? u"\nORDER BY DAY(p.dtNascimento), p.razaoSocial"_s : u"\nORDER BY p.idClassificacao DESC, p.razaoSocial"_s;
  zqMestre.SetSQL(sql);
  // Birthday mode: the third column is the date of birth.
  Modelo.Texto(u"hdrContador"_s).texto = aniversario ? u"Dt. Nascimento"_s : u"Contador/Credenciado"_s;
  // Both modes assign the field and heading, because the same elements are reused and would
  // otherwise keep the last print's choice.
  Modelo.Texto(u"qrdbContador"_s).campo = aniversario ? u"dtNascimento"_s : u"Contador"_s;
  // The address band is always built and merely switched here, so the box can change between
  // prints.
  Modelo.DetailBand1.Filho()->SetHabilitada(cbEndereco->isChecked());
  Modelo.SetFiltro(QString());
  QuickRep.SetTitulo(windowTitle());
}
