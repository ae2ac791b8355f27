/*
 * Prints one sale, picked through a lookup, as a previewed report with its items and instalments,
 * and opens the payment booklet of the same sale. The constructor sets three parameterised queries
 * and builds the bands; Imprimir binds the chosen movement number to the three queries, opens them
 * and prepares the report. Handlers on the bands then do the row work: the item handler
 * accumulates qtdeItens and vTotal, and the summary handler, which comes after the items, reads
 * them. Both are zeroed when the report starts, so the accumulated state belongs to one run.
 */
#include "reports/sales/screens/UrptDetalhesDaVenda.h"

#include "core/Dialogos.h"
#include "platform/db/Transacao.h"
#include "platform/report/Visualizador.h"
#include "platform/ui/UiAux.h"
#include "reports/sales/RelatoriosVendas.h"
#include "reports/sales/screens/ApoioTelasVendas.h"
#include "reports/screens/UrptCarneBloqueto.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Height of one text row. Band heights and vertical positions are built from it, so the sale's
// block of five rows takes 25 and the summary of three takes 15.
constexpr double kLinhaDetalhes = 5;

} // namespace

// zqItens and zqParcelas take their connection from zqMestre, an inherited member that is already
// constructed when this class's own members are initialised. Query texts and bands are set up
// before FormCreate, which closes the constructor.
TrptDetalhesDaVenda::TrptDetalhesDaVenda(QWidget *pai, const QSqlDatabase &conexao) : TrptFiltrado(pai, conexao), zqItens(zqMestre.Connection()), zqParcelas(zqMestre.Connection())
{
  setWindowTitle(u"Detalhes da Venda"_s);
  setProperty("TopicoAjuda", 90);
  PanelForm->resize(360, 110);
  auto *g = new QGridLayout;
  auto *rotulo = new QLabel(u"Venda"_s, PanelForm);
  QFont negrito = rotulo->font();
  negrito.setBold(true);
  rotulo->setFont(negrito);
  edtVendas = new QLineEdit(PanelForm);
  edtVendas->setObjectName(u"edtVendas"_s);
  edtVendas->setReadOnly(true);
  btnVenda = new QPushButton(u"..."_s, PanelForm);
  btnVenda->setObjectName(u"btnVenda"_s);
  g->addWidget(rotulo, 0, 0);
  g->addWidget(edtVendas, 0, 1);
  g->addWidget(btnVenda, 0, 2);
  // The grid goes in at position 0, above what the layout already holds. The cast is unchecked, so
  // PanelForm's layout has to stay a QVBoxLayout; the same goes for the QHBoxLayout of PanelBottom
  // below.
  static_cast<QVBoxLayout *>(PanelForm->layout())->insertLayout(0, g);
  BitBtn1 = new QPushButton(u"Carnê"_s, PanelBottom);
  BitBtn1->setObjectName(u"BitBtn1"_s);
  static_cast<QHBoxLayout *>(PanelBottom->layout())->insertWidget(1, BitBtn1);
  BtnPrint->setText(u"Detalhes"_s);
  uTelasVendas::Ligar(this, btnVenda, u"TrptDetalhesDaVenda.btnVendaClick"_s, [this] { btnVendaClick(); });
  uTelasVendas::Ligar(this, BitBtn1, u"TrptDetalhesDaVenda.BitBtn1Click"_s, [this] { BitBtn1Click(); });

  // CONCAT yields NULL when one argument is NULL, hence the COALESCE around optional parts: person
  // 15 with no row in pessoas still prints as "15 - ". The text ends inside its WHERE, which lets
  // Imprimir append a further AND.
  zqMestre.SetSQLLines({u"SELECT m.idMovimentacao, m.dtMovimentacao, CONCAT(m.idPessoa, ' - ', COALESCE(p.razaoSocial, '')) AS Cliente,"_s,
                        u"  CONCAT(COALESCE(m.cidade, ''), ' - ', COALESCE(m.uf, '')) AS Cidade, m.bairro,"_s,
                        u"  CONCAT(COALESCE(m.logradouro, ''), ', ', COALESCE(m.numero, '')) AS Endereco, m.telefone, m.cpfCnpj, o.login"_s,
                        u"FROM movimentacao m"_s, u"LEFT JOIN pessoas p ON p.idPessoa = m.idPessoa"_s,
                        u"LEFT JOIN acesso_operadores o ON o.idOperador = m.idOperador"_s,
                        u"WHERE m.modoMov = 'S' AND m.stMov = 'E'"_s});
  zqItens.SetSQLLines({u"SELECT i.idItem, CONCAT(i.idProduto, ' - ', COALESCE(p.nome, '')) AS Produto, i.qtde, i.valUn, i.subTotal,"_s,
                       u"  i.idMovimentacao, i.cancelado"_s,
                       u"FROM itens i LEFT JOIN produtos p ON p.idProduto = i.idProduto"_s,
                       u"WHERE i.idMovimentacao = :vzMov ORDER BY i.idItem"_s});
  // Accounts are tied to the sale through tpOrigem 'MOV' and idOrigem, which is returned as
  // idMovimentacao. The inner join on tipo_pg drops an account whose payment type has no row
  // there.
  zqParcelas.SetSQLLines({u"SELECT c.idConta, c.parcela, c.qtdeParcelas, c.valor, c.dtVencimento, c.dtBaixa, p.descricao,"_s,
                          u"  c.idOrigem AS idMovimentacao"_s,
                          u"FROM contas c JOIN tipo_pg p ON p.codTipoPg = c.codTipoPg"_s,
                          u"WHERE c.tpOrigem = 'MOV' AND c.idOrigem = :vzMov ORDER BY c.qtdeParcelas, c.parcela"_s});
  zqParcelas.SetIndexFieldNames(u"idConta"_s);
  MontarRelatorio();
  FormCreate();
}

void TrptDetalhesDaVenda::MontarRelatorio()
{
  Modelo.SetTitulo(u"Detalhes da Venda"_s);
  TRelBanda &d = Modelo.DetailBand1;
  d.SetAltura(kLinhaDetalhes * 5);
  // The y column counts rows, not units: Cidade has x 95 and y 2, so its caption sits at (95, 10)
  // and its value 22 further right, at (117, 10). Captions go through fromUtf8 because some hold
  // accented letters; the field names are plain ASCII.
  const struct
  {
    const char *rotulo, *campo;
    double x, y, l;
  } cab[] = {{"Número:", "idMovimentacao", 0, 0, 40},  {"Data:", "dtMovimentacao", 70, 0, 30},
             {"Cliente:", "Cliente", 0, 1, 100},       {"Fone:", "telefone", 125, 1, 45},
             {"CPF / CNPJ:", "cpfCnpj", 0, 2, 60},     {"Cidade:", "Cidade", 95, 2, 75},
             {"Bairro:", "bairro", 0, 3, 60},          {"Endereço:", "Endereco", 95, 3, 75},
             {"Funcionário:", "login", 0, 4, 60}};
  for (const auto &c : cab) {
    d.Rotulo(u"lbl"_s + QString::fromLatin1(c.campo), QRectF(c.x, c.y * kLinhaDetalhes, 22, kLinhaDetalhes), QString::fromUtf8(c.rotulo))
        .fonte.setBold(true);
    d.Campo(QString::fromLatin1(c.campo), QRectF(c.x + 22, c.y * kLinhaDetalhes, c.l, kLinhaDetalhes), QString::fromLatin1(c.campo));
  }
  auto &titulos = d.AdicionarFilho(u"ChildBandItens"_s, kLinhaDetalhes + 1);
  const struct
  {
    const char *titulo, *campo, *mascara;
    double x, l;
    Qt::Alignment a;
  } col[] = {{"Produto", "Produto", "", 0, 100, Qt::AlignLeft},
             {"Quantidade", "qtde", "0.000#,###", 100, 30, Qt::AlignRight},
             {"Val. Un", "valUn", "0.000#,###", 130, 30, Qt::AlignRight},
             {"SubTotal", "subTotal", "0.00#,##", 160, 30, Qt::AlignRight}};
  auto &itens = QuickRep.AdicionarSubDetalhe(d, u"QRSubDetail1"_s, kLinhaDetalhes, zqItens, u"idMovimentacao"_s, u"idMovimentacao"_s);
  for (const auto &c : col) {
    auto &titulo = titulos.Rotulo(u"hdr"_s + QString::fromLatin1(c.campo), QRectF(c.x, 0, c.l, kLinhaDetalhes), QString::fromUtf8(c.titulo));
    titulo.fonte.setBold(true);
    titulo.alinhamento = c.a | Qt::AlignVCenter;
    auto &campo = itens.Campo(u"qrdb"_s + QString::fromLatin1(c.campo), QRectF(c.x, 0, c.l, kLinhaDetalhes),
                              QString::fromLatin1(c.campo), QString::fromLatin1(c.mascara));
    campo.fonte = QFont(u"Courier New"_s, 9);
    campo.alinhamento = c.a | Qt::AlignVCenter;
  }
  titulos.Adicionar(uTelasVendas::Linha(u"QRShape1"_s, QRectF(0, kLinhaDetalhes, 190, 1)));
  // The band's elements are reused from row to row, so the strike-out is set both ways; otherwise
  // one cancelled item would leave the following ones struck out. Cancelled items keep their place
  // in the striping but stay out of the sums: items of 10.00, 5.00 cancelled and 2.50 give
  // qtdeItens 2 and vTotal 12.50. qtdeItens counts item rows, not quantities sold.
  itens.AntesImprimir = [this](TRelBanda &b, int) {
    const bool cancelado = zqItens.FieldByName(u"cancelado"_s).AsString() == u"S"_s;
    for (TRelElemento &e : b.Elementos())
      e.fonte.setStrikeOut(cancelado);
    b.fundo = gZebrado ? QColor(238, 238, 238) : QColor(Qt::white);
    gZebrado = !gZebrado;
    if (!cancelado) {
      ++qtdeItens;
      vTotal += zqItens.FieldByName(u"subTotal"_s).AsCurrency();
    }
    return true;
  };

  auto &sumario = QuickRep.AdicionarBanda(TRelTipoBanda::Sumario, u"SummaryBand1"_s, kLinhaDetalhes * 3);
  sumario.Adicionar(uTelasVendas::Linha(u"QRShape2"_s, QRectF(0, 0, 190, 1)));
  sumario.Rotulo(u"lblQtdeItens"_s, QRectF(0, 1, 25, kLinhaDetalhes), u"Qtde. Itens:"_s).fonte.setBold(true);
  // Created empty; the summary's handler finds this label and qrlValTotal by name and fills them
  // once the items have been summed.
  sumario.Rotulo(u"qrlQtdeItens"_s, QRectF(25, 1, 30, kLinhaDetalhes), QString());
  sumario.Rotulo(u"lblTotal"_s, QRectF(130, 1, 25, kLinhaDetalhes), u"TOTAL:"_s).fonte.setBold(true);
  auto &total = sumario.Rotulo(u"qrlValTotal"_s, QRectF(155, 1, 35, kLinhaDetalhes), QString());
  total.alinhamento = Qt::AlignRight | Qt::AlignVCenter;
  sumario.Adicionar(uTelasVendas::Linha(u"QRShape3"_s, QRectF(0, kLinhaDetalhes + 2, 190, 1)));
  const struct
  {
    const char *titulo;
    double x;
  } parc[] = {{"Parcela", 0}, {"Valor", 40}, {"Vencimento", 62}, {"Pagamento", 90}, {"Forma Pgto.", 118}};
  for (const auto &p : parc)
    sumario.Rotulo(u"hdr"_s + QString::fromUtf8(p.titulo), QRectF(p.x, kLinhaDetalhes * 2, 30, kLinhaDetalhes), QString::fromUtf8(p.titulo))
        .fonte.setBold(true);
  sumario.AntesImprimir = [this](TRelBanda &b, int) {
    b.Elemento(u"qrlQtdeItens"_s)->texto = QString::number(qtdeItens);
    b.Elemento(u"qrlValTotal"_s)->texto = uRelatoriosVendas::Fixo2(vTotal);
    return true;
  };
  auto &bloco = sumario.AdicionarFilho(u"ChildBand1"_s, kLinhaDetalhes);
  TRelElemento memo;
  memo.tipo = TRelTipoElemento::Memo;
  memo.nome = u"qrmParcelas"_s;
  memo.area = QRectF(0, 0, 190, kLinhaDetalhes);
  memo.fonte = QFont(u"Courier New"_s, 9);
  memo.alinhamento = Qt::AlignLeft | Qt::AlignTop;
  bloco.Adicionar(memo);
  // Walks the instalments itself and joins them into one text, a line for each. Clearing the list
  // first keeps a second preparation from repeating the lines. A NULL dtBaixa is passed on as an
  // invalid QDate, which differs from a real payment date.
  bloco.AntesImprimir = [this](TRelBanda &b, int) {
    qrmParcelas.clear();
    for (zqParcelas.First(); !zqParcelas.Eof(); zqParcelas.Next())
      qrmParcelas << uRelatoriosVendas::LinhaParcela(
          zqParcelas.FieldByName(u"idConta"_s).AsInteger(), int(zqParcelas.FieldByName(u"parcela"_s).AsInteger()),
          int(zqParcelas.FieldByName(u"qtdeParcelas"_s).AsInteger()), zqParcelas.FieldByName(u"valor"_s).AsCurrency(),
          zqParcelas.FieldByName(u"dtVencimento"_s).AsDateTime().date(),
          zqParcelas.FieldByName(u"dtBaixa"_s).IsNull() ? QDate() : zqParcelas.FieldByName(u"dtBaixa"_s).AsDateTime().date(),
          zqParcelas.FieldByName(u"descricao"_s).AsString());
    b.Elemento(u"qrmParcelas"_s)->texto = qrmParcelas.join(u'\n');
    return true;
  };
  QuickRep.AntesImprimir = [this](TRelatorio &) {
    // The company header stays off on this report: the page starts with the title band.
    Modelo.PageHeaderBand1.SetHabilitada(false);
    Modelo.ChildBand2.SetHabilitada(true);
    // Without this reset a second run of the same report would add to the first one's count and
    // total.
    qtdeItens = 0;
    vTotal = Currency();
  };
}

void TrptDetalhesDaVenda::btnVendaClick()
{
  // The lookup repeats the modoMov and stMov conditions of the main query, so what it offers is
  // what Imprimir can find. The row is read back through the alias ID; giving up leaves the
  // previous choice in edtVendas.
  const QStringList colunas = {u"m.idMovimentacao"_s, u"m.dtMovimentacao"_s, u"m.tpNota"_s, u"m.idPessoa"_s, u"p.razaoSocial"_s, u"m.UF"_s,
                               u"m.Cidade"_s, u"m.Bairro"_s, u"m.Logradouro"_s, u"m.Numero"_s, u"m.CEP"_s, u"m.cpfCnpj"_s};
  QStringList busca;
  for (const QString &c : colunas)
    busca << c + u" LIKE '%%'"_s;
  const auto venda = uTelasVendas::Escolher(
      this, zqMestre.Connection(), u"Lista auxiliar de Vendas"_s,
      u"SELECT m.idMovimentacao AS ID, m.dtMovimentacao AS 'D. Venda', m.tpNota AS Tipo, m.idPessoa AS 'ID Cliente',\n"
      "  p.razaoSocial AS Nome, m.UF, m.Cidade, m.Bairro, m.Logradouro, m.Numero AS 'Número', m.CEP,\n"
      "  m.cpfCnpj AS 'CPF/CNPJ'\n"
      "FROM movimentacao m LEFT JOIN pessoas p ON p.idPessoa = m.idPessoa\n"
      "WHERE m.modoMov = 'S' AND m.stMov = 'E' AND ("_s +
          busca.join(u" OR "_s) + u")\nORDER BY m.dtMovimentacao DESC"_s,
      {u"ID"_s});
  if (venda)
    edtVendas->setText(venda->value(u"ID"_s).toString());
}

void TrptDetalhesDaVenda::BtnPrintClick()
{
  // Failures go to the screen's error report as they are, not wrapped as a report error.
  try {
    Imprimir();
  } catch (const std::exception &e) {
    vzui::FalhaNaTela(this, u"TrptDetalhesDaVenda.BtnPrintClick"_s, e);
  }
}

void TrptDetalhesDaVenda::Imprimir()
{
  TCursorEspera cursor;
  if (edtVendas->text().isEmpty()) {
    // The wait cursor is put back before the message box, so the operator does not face a busy
    // pointer while it waits for an answer.
    cursor.Restaurar();
    Mensagem(u"Selecione uma venda"_s, windowTitle(), MB_ICONERROR);
    return;
  }
  zqMestre.Close();
  zqItens.Close();
  zqParcelas.Close();
  const qint64 id = edtVendas->text().toLongLong();
  // The three queries use the same parameter name, which lets the loop below bind and open them
  // alike.
  zqMestre.SetSQL(FSQLBase + u"  AND m.idMovimentacao= :vzMov"_s);
  for (TDataSet *d : {&zqMestre, &zqItens, &zqParcelas}) {
    d->SetParam(u"vzMov"_s, id);
    d->Open();
  }
  EncerrarLeitura(zqMestre.Connection());
  if (zqMestre.IsEmpty()) {
    Mensagem(u"Não existe dados para exibir."_s, u"Aviso"_s, MB_ICONWARNING);
    return;
  }
  // Starting from false makes the first item row white and the second grey.
  gZebrado = false;
  Modelo.SetFiltro(QString());
  QuickRep.Prepare();
  Modelo.Texto(u"QRLNoPaginas"_s).texto = u"de "_s;
  cursor.Restaurar();
  Visualizador().Visualizar(QuickRep, true);
}

void TrptDetalhesDaVenda::BitBtn1Click()
{
  if (edtVendas->text().isEmpty()) {
    Mensagem(u"Selecione uma Venda."_s, windowTitle(), MB_ICONINFORMATION);
    return;
  }
  // The booklet selects by sale number: hand it the sale of the chosen movement.
  TDataSet venda(zqMestre.Connection());
  venda.SetSQL(u"SELECT idVenda FROM movimentacao WHERE idMovimentacao = :vzMov"_s);
  venda.SetParam(u"vzMov"_s, edtVendas->text().toLongLong());
  venda.Open();
  EncerrarLeitura(venda.Connection());
  // No row and an idVenda of zero or less end in the same message, so the booklet is opened only
  // with a positive sale number.
  const qint64 idVenda = venda.IsEmpty() ? 0 : venda.FieldByName(u"idVenda"_s).AsInteger();
  if (idVenda <= 0) {
    Mensagem(u"Não existe dados para exibir."_s, u"Aviso"_s, MB_ICONWARNING);
    return;
  }
  // The booklet screen is a local object that is not shown here; clicking its print button from
  // code starts its usual print path with the sale number already set.
  TrptCarneBloqueto carne(zqMestre.Connection());
  carne.SetIdOrigem(QString::number(idVenda));
  carne.BtnPrint->click();
}
