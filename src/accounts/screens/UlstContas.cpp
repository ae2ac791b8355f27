#include "accounts/screens/UlstContas.h"

#include "accounts/screens/ApoioTelasContas.h"
#include "accounts/screens/UfchContas.h"
#include "accounts/screens/UfrmBaixa.h"
#include "accounts/screens/UfrmEstorno.h"
#include "accounts/screens/UfrmLancaContas.h"
#include "accounts/screens/UrptUnicoBoleto.h"
#include "accounts/screens/uFrmMultiplasBaixas.h"
#include "core/Clock.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/ItensCodigo.h"
#include "core/Numeros.h"
#include "core/Texto.h"
#include "data/ConstantesFinanceiro.h"
#include "data/EmpresaAtual.h"
#include "finance/Estorno.h"
#include "finance/Financeiro.h"
#include "foundation/DM1.h"
#include "foundation/OperadorLogado.h"
#include "foundation/Registros.h"
#include "foundation/screens/UlstAuxiliar.h"
#include "platform/db/Transacao.h"
#include "reports/screens/UrptCarneBloqueto.h"
#include "reports/screens/UrptNotaPromossoria.h"
#include "reports/screens/UrptReciboConta.h"

#include <QGridLayout>
#include <QMap>
#include <algorithm>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPainter>
#include <QSqlError>
#include <QSqlQuery>
#include <QStyledItemDelegate>

using namespace contas_telas;

namespace {

// Cancelled rows struck out, paid ones green, overdue open ones red.
class TDelegadoContas : public QStyledItemDelegate
{
public:
  explicit TDelegadoContas(TDBGridEx *grade) : QStyledItemDelegate(grade), m_grade(grade) {}

protected:
  void initStyleOption(QStyleOptionViewItem *o, const QModelIndex &indice) const override
  {
    QStyledItemDelegate::initStyleOption(o, indice);
    const TDataSet *ds = m_grade->DataSet();
    const TField *status = ds ? ds->FindField(QStringLiteral("status")) : nullptr;
    const TField *venc = ds ? ds->FindField(QStringLiteral("dtVencimento")) : nullptr;
    if (!status || !venc)
      return;
    switch (EstiloConta(ds->ValueAt(indice.row(), status->Index()).toString(),
                        ds->ValueAt(indice.row(), venc->Index()).toDate(), vz::Today())) {
    case TEstiloConta::Cancelada: o->font.setStrikeOut(true); break;
    case TEstiloConta::Paga: o->palette.setColor(QPalette::Text, QColor(0, 128, 0)); break;
    case TEstiloConta::Vencida: o->palette.setColor(QPalette::Text, Qt::red); break;
    case TEstiloConta::Normal: break;
    }
  }

private:
  TDBGridEx *m_grade;
};

TEditEx *CampoTotalContas(QWidget *pai, const char *nome, const QColor &cor)
{
  auto *e = new TEditEx(pai);
  e->setObjectName(QString::fromLatin1(nome));
  e->SetReadOnlyEx(true);
  e->setAlignment(Qt::AlignRight);
  e->setFont(QFont(QStringLiteral("Courier New")));
  QPalette p = e->palette();
  p.setColor(QPalette::Text, cor);
  e->setPalette(p);
  return e;
}

} // namespace

TlstContas::TlstContas(QWidget *parent) : TlstBase(parent), fTipo(TipoContaAtual == QLatin1String("C") ? QStringLiteral("C") : QStringLiteral("D"))
{
  const bool receber = fTipo == QLatin1String("C");
  setWindowTitle(receber ? QStringLiteral("Lista de contas a RECEBER") : QStringLiteral("Lista de contas a PAGAR"));

  auto *grade = new QGridLayout;
  static_cast<QHBoxLayout *>(pnlFiltros->layout())->addLayout(grade, 1);
  cbSituacao = new TComboBoxEx2(pnlFiltros);
  cbSituacao->setObjectName(QStringLiteral("cbSituacao"));
  cbSituacao->SetItems({QStringLiteral("Todos"), QStringLiteral("Aberto"), QStringLiteral("Pago"), QStringLiteral("Cancelado")});
  cbSituacao->SetItemIndex(1);
  cbFormaPgto = new TComboBoxEx2(pnlFiltros);
  cbFormaPgto->setObjectName(QStringLiteral("cbFormaPgto"));
  cbGrupos = new TComboBoxEx2(pnlFiltros);
  cbGrupos->setObjectName(QStringLiteral("cbGrupos"));
  cbGrupos->SetItems({QStringLiteral("Todos"), QStringLiteral("Cliente"), QStringLiteral("Fornecedor"), QStringLiteral("Transportador"),
                      QStringLiteral("Funcionario"), QStringLiteral("Vendedor"), QStringLiteral("Credenciada"),
                      QStringLiteral("Beneficiário"), QStringLiteral("Financeira")});
  cbGrupos->SetItemIndex(0);
  dpInicio = new TDateEditEx(pnlFiltros);
  dpInicio->setObjectName(QStringLiteral("dpInicio"));
  dpInicio->SetExibirHora(true);
  dpFim = new TDateEditEx(pnlFiltros);
  dpFim->setObjectName(QStringLiteral("dpFim"));
  dpFim->SetExibirHora(true);
  const QDate hoje = vz::Today();
  dpInicio->SetDate(QDateTime(QDate(hoje.year(), hoje.month(), 1), QTime(0, 0)));
  dpFim->SetDate(QDateTime(QDate(hoje.year(), hoje.month(), hoje.daysInMonth()), QTime(23, 59, 59)));
  edtCodigo = new TEditEx(pnlFiltros);
  edtCodigo->setObjectName(QStringLiteral("edtCodigo"));
  edtCodigo->SetNumbersOnly(true);
  edtNome = new TEditEx(pnlFiltros);
  edtNome->setObjectName(QStringLiteral("edtNome"));
  edtNome->SetReadOnlyEx(true);
  edtNome->setText(QStringLiteral("Todos"));
  btnPessoa = new QPushButton(QStringLiteral(". . ."), pnlFiltros);
  btnPessoa->setObjectName(QStringLiteral("btnPessoa"));
  btnLimpar = new QPushButton(QStringLiteral("Limpar"), pnlFiltros);
  btnLimpar->setObjectName(QStringLiteral("btnLimpar"));
  cbSomentePrazo = new TCheckBoxEx(pnlFiltros);
  cbSomentePrazo->setObjectName(QStringLiteral("cbSomentePrazo"));
  cbSomentePrazo->setText(QStringLiteral("Somente no Prazo"));
  int c = 0;
  const auto rotulo = [&](const QString &t, QWidget *w, int linha) {
    grade->addWidget(new QLabel(t, pnlFiltros), linha, c);
    grade->addWidget(w, linha, c + 1);
  };
  rotulo(QStringLiteral("Situação"), cbSituacao, 0);
  rotulo(QStringLiteral("Grupo"), cbGrupos, 1);
  c = 2;
  rotulo(QStringLiteral("Forma de pagamento"), cbFormaPgto, 0);
  rotulo(QStringLiteral("Pessoa"), edtCodigo, 1);
  grade->addWidget(edtNome, 1, 4);
  grade->addWidget(btnPessoa, 1, 5);
  grade->addWidget(btnLimpar, 1, 6);
  grade->addWidget(new QLabel(QStringLiteral("Mostrar contas no periodo de:"), pnlFiltros), 0, 4);
  grade->addWidget(dpInicio, 0, 5);
  grade->addWidget(new QLabel(QStringLiteral("a"), pnlFiltros), 0, 6);
  grade->addWidget(dpFim, 0, 7);
  grade->addWidget(cbSomentePrazo, 1, 7);

  auto *rodape = new QWidget(this);
  auto *lr = new QGridLayout(rodape);
  lr->setContentsMargins(0, 0, 0, 0);
  edtContatos = new TEditEx(rodape);
  edtContatos->setObjectName(QStringLiteral("edtContatos"));
  edtContatos->SetReadOnlyEx(true);
  edtNomeFantasia = new TEditEx(rodape);
  edtNomeFantasia->setObjectName(QStringLiteral("edtNomeFantasia"));
  edtNomeFantasia->SetReadOnlyEx(true);
  lr->addWidget(new QLabel(QStringLiteral("Contatos:"), rodape), 0, 0);
  lr->addWidget(edtContatos, 0, 1);
  lr->addWidget(new QLabel(QStringLiteral("Apelido / Nome fantasia: "), rodape), 1, 0);
  lr->addWidget(edtNomeFantasia, 1, 1);
  edtContasPagas = CampoTotalContas(rodape, "edtContasPagas", QColor(0, 128, 0));
  edtContasVencer = CampoTotalContas(rodape, "edtContasVencer", Qt::blue);
  edtContasVencidas = CampoTotalContas(rodape, "edtContasVencidas", Qt::red);
  edtGeral = CampoTotalContas(rodape, "edtGeral", Qt::black);
  lblContasPagas = new QLabel(receber ? QStringLiteral("Contas Recebidas") : QStringLiteral("Contas Pagas"), rodape);
  lr->addWidget(lblContasPagas, 0, 2);
  lr->addWidget(edtContasPagas, 1, 2);
  lr->addWidget(new QLabel(QStringLiteral("Contas à Vencer"), rodape), 0, 3);
  lr->addWidget(edtContasVencer, 1, 3);
  lr->addWidget(new QLabel(QStringLiteral("Contas Vencídas"), rodape), 0, 4);
  lr->addWidget(edtContasVencidas, 1, 4);
  lr->addWidget(new QLabel(QStringLiteral("Total"), rodape), 0, 5);
  lr->addWidget(edtGeral, 1, 5);
  static_cast<QVBoxLayout *>(layout())->insertWidget(2, rodape);

  auto *acoes = new QWidget(this);
  auto *la = new QHBoxLayout(acoes);
  la->setContentsMargins(0, 0, 0, 0);
  const auto botao = [&](const char *nome, const QString &legenda) {
    auto *b = new TBotaoTela(QString::fromLatin1(nome), legenda, legenda, acoes);
    la->addWidget(b);
    connect(b, &QPushButton::clicked, this, [this, b] { Proteger([b] { b->Click(); }); });
    return b;
  };
  btnLancar = botao("btnLancar", QStringLiteral("Lançar (F4)"));
  btnBaixar = botao("btnBaixar", QStringLiteral("Baixar (F5)"));
  btnEstornar = botao("btnEstornar", QStringLiteral("Estornar (F6)"));
  btnCancelar = botao("btnCancelar", QStringLiteral("Cancelar (F7)"));
  btnPagarCredito = botao("btnPagarCredito", QStringLiteral("Baixar c/ Créd."));
  BitBtn1 = botao("BitBtn1", QStringLiteral("Alt. Adicionais"));
  btnBoleto = botao("btnBoleto", QStringLiteral("Boleto"));
  btnBloqueto = botao("btnBloqueto", QStringLiteral("Bloqueto"));
  btnNotaPromissoria = botao("btnNotaPromissoria", QStringLiteral("Nota Pro."));
  la->addStretch();
  static_cast<QVBoxLayout *>(layout())->insertWidget(3, acoes);
  if (!receber) {
    btnPagarCredito->hide();
    BitBtn1->hide();
  }
  Ficha = TClasseForm::De<TfchContas>();

  btnLancar->SetOnClick([this] { btnLancarClick(); });
  BtnAdd->SetOnClick([this] { BtnAddContaClick(); });
  BtnEdit->SetOnClick([this] { BtnEditContaClick(); });
  BitBtn1->SetOnClick([this] { BitBtn1Click(); });
  // A double click edits as "Editar" does here: with an operator, the totals redone afterwards.
  disconnect(cxGrid1DBTableView1, &QAbstractItemView::doubleClicked, this, nullptr);
  connect(cxGrid1DBTableView1, &QAbstractItemView::doubleClicked, this, [this] { Proteger([this] { BtnEditContaClick(); }); });
  btnBaixar->SetOnClick([this] { btnBaixarClick(); });
  btnEstornar->SetOnClick([this] { btnEstornarClick(); });
  btnCancelar->SetOnClick([this] { btnCancelarClick(); });
  btnPagarCredito->SetOnClick([this] { btnPagarCreditoClick(); });
  btnBloqueto->SetOnClick([this] { btnBloquetoClick(); });
  btnBoleto->SetOnClick([this] { btnBoletoClick(); });
  btnNotaPromissoria->SetOnClick([this] { btnNotaPromissoriaClick(); });
  BtnDelete->SetOnClick([this] { BtnDeleteContaClick(); });
  BtnPrint->SetOnClick([this] { BtnPrintContaClick(); });
  BtnLocalizar->SetOnClick([this] { BtnLocalizarContaClick(); });
  connect(btnPessoa, &QPushButton::clicked, this, [this] { Proteger([this] { btnPessoaClick(); }); });
  connect(btnLimpar, &QPushButton::clicked, this, [this] { Proteger([this] { btnLimparClick(); }); });
  for (QComboBox *cb : {static_cast<QComboBox *>(cbSituacao), static_cast<QComboBox *>(cbFormaPgto),
                        static_cast<QComboBox *>(cbGrupos)})
    connect(cb, &QComboBox::currentIndexChanged, this, [this] { Proteger([this] { Refiltrar(); }); });
  connect(cbSomentePrazo, &QCheckBox::toggled, this, [this] { Proteger([this] { Refiltrar(); }); });
  for (TDateEditEx *d : {dpInicio, dpFim})
    connect(d, &TDateEditEx::Change, this, [this] { Proteger([this] { Refiltrar(); }); });

  cxGrid1DBTableView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  cxGrid1DBTableView1->setItemDelegate(new TDelegadoContas(cxGrid1DBTableView1));
  TDM1 *dm = TDM1::Instancia();
  if (!dm)
    return;
  FDQMestre = dm->zqContas;
  cxGrid1DBTableView1->SetDataSet(dm->zqContas);
  cbFormaPgto->SetItems(QStringList{QStringLiteral(" - Todas")} + GetListaTiposPg(dm->FDConnection()));
  cbFormaPgto->SetItemIndex(0);
  EncerrarLeitura(dm->FDConnection());
  const QString moeda = QStringLiteral("0.00");
  DefinirColunas({{QStringLiteral("idConta"), QStringLiteral("ID")},
                  {QStringLiteral("dtLancamento"), QStringLiteral("Dt. Lançamento")},
                  {QStringLiteral("Nome"), QStringLiteral("Nome"), 30, {}, true},
                  {QStringLiteral("dtVencimento"), QStringLiteral("Dt. Vencimento")},
                  {QStringLiteral("Parcelas"), QStringLiteral("Parcelas")},
                  {QStringLiteral("valor"), QStringLiteral("Valor"), 10, moeda},
                  {QStringLiteral("valDesconto"), QStringLiteral("Desconto"), 0, moeda},
                  {QStringLiteral("valMulta"), QStringLiteral("Multa"), 0, moeda},
                  {QStringLiteral("valJuros"), QStringLiteral("Juros"), 0, moeda},
                  {QStringLiteral("valTaxa"), QStringLiteral("Taxa"), 0, moeda},
                  {QStringLiteral("Total"), QStringLiteral("Total"), 10, moeda},
                  {QStringLiteral("dtBaixa"), QStringLiteral("Dt. Baixa")},
                  {QStringLiteral("valBaixa"), QStringLiteral("Val. Baixa"), 0, moeda},
                  {QStringLiteral("historico"), QStringLiteral("Histórico"), 30},
                  {QStringLiteral("CentroCusto"), QStringLiteral("Centro de Custo")}});
  connect(dm->zqContas, &TDataSet::AfterScroll, this, [this, dm] {
    const bool tem = dm->zqContas->Active() && !dm->zqContas->IsEmpty();
    edtContatos->setText(tem ? dm->zqContas->FieldByName(QStringLiteral("Contatos")).AsString() : QString());
    edtNomeFantasia->setText(tem ? dm->zqContas->FieldByName(QStringLiteral("nomeFantasia")).AsString() : QString());
  });
  fPronto = true;
}

TFiltroContas TlstContas::FiltroAtual() const
{
  TFiltroContas f;
  f.Tipo = fTipo;
  f.IdPessoa = edtCodigo->text();
  f.Grupo = cbGrupos->ItemIndex();
  f.Situacao = TSituacaoConta(std::max(0, cbSituacao->ItemIndex()));
  f.Inicio = dpInicio->Date();
  f.Fim = dpFim->Date();
  f.SomentePrazo = cbSomentePrazo->isChecked();
  f.CodTipoPg = cbFormaPgto->ItemIndex() > 0 ? GetCodigo(cbFormaPgto->currentText()) : QString();
  f.Hoje = vz::Today();
  return f;
}

void TlstContas::Filtrar()
{
  if (!FDQMestre)
    return;
  QVariantMap parametros;
  const QString condicao = CondicaoFiltroContas(FiltroAtual(), parametros);
  for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
    FDQMestre->SetParam(it.key(), it.value());
  SQLAddWhere(*FDQMestre, condicao, true);
  EncerrarLeitura(FDQMestre->Connection());
}

void TlstContas::CalcularContas()
{
  if (!FDQMestre)
    return;
  const TTotaisContas t = CalcularTotaisContas(FiltroAtual(), FDQMestre->Connection());
  EncerrarLeitura(FDQMestre->Connection());
  edtContasPagas->setText(FormatarValor(t.Pagas, ffCurrency, 2));
  edtContasVencer->setText(FormatarValor(t.AVencer, ffCurrency, 2));
  edtContasVencidas->setText(FormatarValor(t.Vencidas, ffCurrency, 2));
  edtGeral->setText(FormatarValor(t.Total(), ffCurrency, 2));
}

void TlstContas::Refiltrar()
{
  if (!fPronto || !isVisible())
    return;
  Filtrar();
  CalcularContas();
}

void TlstContas::FormShow()
{
  Filtrar();
  CalcularContas();
  TlstBase::FormShow();
  edtCodigo->setFocus();
  // Another screen (a bank return, a sale, the cash book) may change accounts while this list waits
  // behind it: leaving the list counts as such an action, and coming back to it recomputes.
  if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()); sub && !fOuvindoJanela) {
    fOuvindoJanela = true;
    connect(sub, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates antes, Qt::WindowStates agora) {
      if (antes.testFlag(Qt::WindowActive) && !agora.testFlag(Qt::WindowActive))
        bCalcular = true;
      else if (!antes.testFlag(Qt::WindowActive) && agora.testFlag(Qt::WindowActive))
        Reativada();
    });
  }
}

bool TlstContas::event(QEvent *e)
{
  const bool r = TlstBase::event(e);
  if (e->type() == QEvent::WindowActivate)
    Reativada();
  return r;
}

void TlstContas::Reativada()
{
  if (!bCalcular)
    return;
  bCalcular = false;
  Proteger([this] { CalcularContas(); });
}

bool TlstContas::FormKeyDown(QKeyEvent *tecla, QWidget *foco)
{
  if (TlstBase::FormKeyDown(tecla, foco))
    return true;
  if (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) {
    if (foco == edtCodigo) {
      Proteger([this] { edtCodigoEnter(); });
      return true;
    }
    return false;
  }
  const QMap<int, TBotaoTela *> teclas{{Qt::Key_F4, btnLancar}, {Qt::Key_F5, btnBaixar}, {Qt::Key_F6, btnEstornar},
                                       {Qt::Key_F7, btnCancelar}};
  TBotaoTela *b = teclas.value(tecla->key());
  if (!b)
    return false;
  if (b->Ativo())
    Proteger([b] { b->Click(); });
  return true;
}

bool TlstContas::SemRegistros(const QString &mensagem, int icone)
{
  if (FDQMestre && FDQMestre->Active() && !FDQMestre->IsEmpty())
    return false;
  Mensagem(mensagem, windowTitle(), icone);
  return true;
}

bool TlstContas::SemOperador()
{
  if (!IdOperadorLogado.isEmpty())
    return false;
  Mensagem(QStringLiteral("Não Existe nenhum Operador Cadastrado!"), windowTitle(), MB_ICONERROR);
  return true;
}

bool TlstContas::ProntoParaAlterar()
{
  if (SemOperador())
    return false;
  // The list's totals are computed again on return, and the dialogs open on the list's kind of account.
  bCalcular = true;
  TipoContaAtual = fTipo;
  return true;
}

QString TlstContas::Status() const { return FDQMestre->FieldByName(QStringLiteral("status")).AsString(); }
qint64 TlstContas::IdConta() const { return FDQMestre->FieldByName(QStringLiteral("idConta")).AsString().toLongLong(); }

QStringList TlstContas::IdsSelecionados(bool somenteAbertas) const
{
  QStringList ids;
  const TField &id = FDQMestre->FieldByName(QStringLiteral("idConta"));
  const TField &st = FDQMestre->FieldByName(QStringLiteral("status"));
  for (const QModelIndex &i : cxGrid1DBTableView1->selectionModel()->selectedRows())
    if (!somenteAbertas || FDQMestre->ValueAt(i.row(), st.Index()).toString() == QLatin1String("A"))
      ids << FDQMestre->ValueAt(i.row(), id.Index()).toString();
  return ids;
}

// ---- the buttons and the person field

void TlstContas::edtCodigoEnter()
{
  if (edtCodigo->text().trimmed().isEmpty()) {
    btnPessoaClick();
    return;
  }
  const QString codigo = SomenteNumeros(edtCodigo->text()).trimmed();
  QSqlQuery q(FDQMestre->Connection());
  q.prepare(QStringLiteral("SELECT idPessoa, razaoSocial FROM pessoas WHERE idPessoa = ? OR cpfCnpj = ? LIMIT 1"));
  q.addBindValue(codigo.toLongLong());
  q.addBindValue(codigo);
  if (!q.exec())
    throw EDatabaseError(q.lastError().text());
  if (!q.next()) {
    EncerrarLeitura(FDQMestre->Connection());
    edtCodigo->clear();
    Mensagem(QStringLiteral("Código não encontrado."), windowTitle(), MB_ICONERROR);
    return;
  }
  edtCodigo->setText(q.value(0).toString());
  edtNome->setText(q.value(1).toString());
  Filtrar();
  CalcularContas();
}

void TlstContas::btnPessoaClick()
{
  const bool receber = fTipo == QLatin1String("C");
  QStringList sql{QStringLiteral("SELECT p.idPessoa AS `Id. Pessoa`, p.razaoSocial AS `Razão Social`, p.nomeFantasia AS `Nome Fantasia`, "
                                 "p.cpfCnpj AS `CPF/CNPJ`, c.cidade AS Cidade, c.uf AS UF") +
                      (receber ? QStringLiteral(", p.nomeMae AS `Nome da Mãe`") : QString()),
                  QStringLiteral("FROM pessoas p LEFT JOIN cidades c ON c.codCidade = p.codCidade"),
                  QStringLiteral("WHERE (p.idPessoa LIKE '%%' OR p.razaoSocial LIKE '%%' OR p.nomeFantasia LIKE '%%' OR "
                                 "p.cpfCnpj LIKE '%%' OR c.cidade LIKE '%%' OR c.uf LIKE '%%'") +
                      (receber ? QStringLiteral(" OR p.nomeMae LIKE '%%')") : QStringLiteral(")"))};
  const QString grupo = CondicaoGrupoPessoa(cbGrupos->ItemIndex(), QStringLiteral("p"));
  if (!grupo.isEmpty())
    sql << QStringLiteral("AND ") + grupo;
  sql << QStringLiteral("ORDER BY p.razaoSocial");
  TlstAuxiliar lista(this, FDQMestre->Connection());
  lista.setWindowTitle(QStringLiteral("Lista Auxiliar de Clientes"));
  lista.zrqAuxiliar->SetSQLLines(sql);
  if (lista.exec() == QDialog::Accepted && lista.zrqAuxiliar->Active() && !lista.zrqAuxiliar->IsEmpty()) {
    edtCodigo->setText(lista.zrqAuxiliar->FieldByName(QStringLiteral("Id. Pessoa")).AsString());
    edtNome->setText(lista.zrqAuxiliar->FieldByName(QStringLiteral("Razão Social")).AsString());
    Filtrar();
    CalcularContas();
  }
  EncerrarLeitura(FDQMestre->Connection());
}

void TlstContas::btnLimparClick()
{
  fPronto = false;
  cbSituacao->SetItemIndex(1);
  edtCodigo->clear();
  edtNome->setText(QStringLiteral("Todos"));
  fPronto = true;
  Filtrar();
  CalcularContas();
}

void TlstContas::BtnLocalizarContaClick()
{
  QVariantMap parametros;
  const QString condicao = CondicaoFiltroContas(FiltroAtual(), parametros, true);
  TlstAuxiliar lista(this, FDQMestre->Connection());
  lista.setWindowTitle(QStringLiteral("Busca"));
  lista.zrqAuxiliar->SetSQLLines(
      {QStringLiteral("SELECT c.idConta AS ID, c.dtLancamento AS `Dt. Lançam.`, p1.razaoSocial AS Nome, c.dtVencimento AS "
                      "`Dt. Vencim.`, c.parcela AS `Par.`, c.qtdeParcelas AS `Qtde. Par.`, c.valor AS Valor, c.dtBaixa AS "
                      "`Dt. Baixa`, c.valBaixa AS `Val. Baixa`, c.historico AS `Histórico`"),
       QStringLiteral("FROM contas c LEFT JOIN pessoas p1 ON p1.idPessoa = c.idPessoa "
                      "LEFT JOIN contas_caixa cx ON cx.codContasCaixa = c.codContasCaixa"),
       QStringLiteral("WHERE ") + condicao,
       QStringLiteral("AND (c.idConta LIKE '%%' OR c.dtLancamento LIKE '%%' OR p1.razaoSocial LIKE '%%' OR c.dtVencimento "
                      "LIKE '%%' OR c.parcela LIKE '%%' OR c.qtdeParcelas LIKE '%%' OR c.valor LIKE '%%' OR c.dtBaixa LIKE "
                      "'%%' OR c.valBaixa LIKE '%%' OR c.historico LIKE '%%')"),
       QStringLiteral("ORDER BY c.idConta")});
  for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
    lista.zrqAuxiliar->SetParam(it.key(), it.value());
  if (lista.exec() == QDialog::Accepted && lista.zrqAuxiliar->Active() && !lista.zrqAuxiliar->IsEmpty()) {
    FDQMestre->Locate(QStringLiteral("idConta"), lista.zrqAuxiliar->FieldByName(QStringLiteral("ID")).Value());
    cxGrid1DBTableView1->setFocus();
  }
  EncerrarLeitura(FDQMestre->Connection());
}

void TlstContas::AbrirBaixa(bool pagoSaldo, const QString &valorPago)
{
  bCalcular = true;
  TfrmBaixa baixa(this, FDQMestre->Connection());
  baixa.SetPagoSaldo(pagoSaldo);
  if (pagoSaldo) {
    baixa.edtValPago->setText(valorPago);
    baixa.edtValPago->SetReadOnlyEx(true);
    QPalette p = baixa.edtValPago->palette();
    p.setColor(QPalette::Text, QColor(215, 228, 242));
    baixa.edtValPago->setPalette(p);
  }
  baixa.ShowModal(QString::number(IdConta()));
  Reativada();
}

void TlstContas::btnBaixarClick()
{
  if (SemRegistros(QStringLiteral("Não existe registro para ser baixado.")))
    return;
  if (Status() != QLatin1String("A")) {
    Mensagem(QStringLiteral("A conta não esta em aberto portanto não pode ser baixada."), windowTitle(), MB_ICONINFORMATION);
    return;
  }
  if (SemOperador())
    return;
  const QStringList abertas = IdsSelecionados(true);
  if (cxGrid1DBTableView1->selectionModel()->selectedRows().size() > 1) {
    bCalcular = true;
    TfrmMultiplasBaixas multiplas(this, FDQMestre->Connection());
    multiplas.SetIDs(abertas.join(u','));
    if (multiplas.exec() == QDialog::Accepted)
      FDQMestre->Refresh();
    EncerrarLeitura(FDQMestre->Connection());
    Reativada();
    return;
  }
  AbrirBaixa(false, QString());
}

void TlstContas::btnLancarClick()
{
  if (!ProntoParaAlterar())
    return;
  TfrmLancaContas lanca(this, FDQMestre->Connection());
  lanca.exec();
  Reativada();
}

void TlstContas::BtnAddContaClick()
{
  if (!ProntoParaAlterar())
    return;
  BtnAddClick();
}

void TlstContas::BtnEditContaClick()
{
  if (!ProntoParaAlterar())
    return;
  BtnEditClick();
}

void TlstContas::BitBtn1Click()
{
  if (SemRegistros(QStringLiteral("Não existe registro para ser alterado os adicionais.")))
    return;
  if (MDI())
    MDI()->CriaForm<TlstDescriminacao>();
}

void TlstContas::btnPagarCreditoClick()
{
  try {
    if (SemRegistros(QStringLiteral("Não existe registro para ser baixado.")))
      return;
    if (Status() != QLatin1String("A")) {
      Mensagem(QStringLiteral("A conta não esta em aberto portanto não pode ser baixada."), windowTitle(), MB_ICONINFORMATION);
      return;
    }
    if (SemOperador())
      return;
    const QSqlDatabase con = FDQMestre->Connection();
    const Currency saldo = SaldoCreditoPessoa(FDQMestre->FieldByName(QStringLiteral("idPessoa")).AsString().toLongLong(), con);
    if (saldo < Currency::Parse(QStringLiteral("0.01"))) {
      EncerrarLeitura(con);
      Mensagem(QStringLiteral("Cliente sem saldo suficiente!"), windowTitle(), MB_ICONERROR);
      return;
    }
    TBaixa baixa(con);
    baixa.SetIdOperador(IdOperadorLogado.toInt());
    baixa.SetIdConta(IdConta());
    AplicarConfigReceber(baixa, con);
    baixa.SetDtBaixa(vz::Now());
    baixa.SetDtVencimento(FDQMestre->FieldByName(QStringLiteral("dtVencimento")).AsDateTime().date());
    baixa.SetValor(FDQMestre->FieldByName(QStringLiteral("valor")).AsCurrency());
    baixa.SetCodTipoPgLanc(FDQMestre->FieldByName(QStringLiteral("codTipoPgLanc")).AsString());
    const Currency devido = baixa.Valor() - Arredondar2(baixa.GetDesconto()) + Arredondar2(baixa.GetMulta()) +
                            Arredondar2(baixa.GetJuros());
    EncerrarLeitura(con);
    const Currency usavel = std::min(devido, saldo);
    QString resposta;
    for (;;) {
      if (!Dialogos().InputTexto(windowTitle(),
                                 QStringLiteral("Seu saldo disponível é: ") + Moeda2(saldo) + u'\r' +
                                     QStringLiteral("O valor da conta é: ") + Moeda2(devido) + u'\r' +
                                     QStringLiteral("Quanto você deseja usar do crédito?"),
                                 resposta))
        return;
      const Currency v = TextoParaValor(resposta);
      if (v > Currency() && v <= usavel)
        break;
    }
    AbrirBaixa(true, Moeda2(TextoParaValor(resposta)));
  } catch (const std::exception &e) {
    throw Exception(QStringLiteral("lstContas.PagarcomCredito") + ExceptionMessage(e));
  }
}

void TlstContas::btnEstornarClick()
{
  if (SemRegistros(QStringLiteral("Não existe registro para ser estornado.")))
    return;
  if (Status() != QLatin1String("P")) {
    Mensagem(QStringLiteral("A conta não esta baixada."), windowTitle(), MB_ICONINFORMATION);
    return;
  }
  if (SemOperador())
    return;
  bCalcular = true;
  TfrmEstorno estorno(this, FDQMestre->Connection());
  const auto texto = [this](const char *c) { return FDQMestre->FieldByName(QString::fromLatin1(c)).AsString(); };
  estorno.edtNome->setText(texto("Nome"));
  estorno.edtParcela->setText(texto("parcela"));
  estorno.edtQtdePar->setText(texto("qtdeParcelas"));
  estorno.edtDtVencimento->setText(texto("dtVencimento"));
  estorno.edtDtBaixa->setText(texto("dtBaixa"));
  estorno.edtValor->setText(texto("valor"));
  estorno.edtHistorico->setText(texto("historico"));
  estorno.SetConta(IdConta(), fTipo);
  estorno.exec();
  Reativada();
}

void TlstContas::btnCancelarClick()
{
  if (SemRegistros(QStringLiteral("Não existe registro para ser cancelado.")))
    return;
  if (Status() != QLatin1String("A")) {
    Mensagem(QStringLiteral("Esta conta não está em Aberto"), windowTitle(), MB_ICONERROR);
    return;
  }
  const qint64 id = IdConta();
  if (Mensagem(QStringLiteral("Deseja cancelar a conta ") + QString::number(id) + u'?', windowTitle(),
               MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  QString motivo;
  for (;;) {
    motivo.clear();
    if (!Dialogos().InputTexto(QStringLiteral("Informe o motivo do Cancelamento"),
                               QStringLiteral("O motivo do cancelamento deve possuir no de 15 à 50 caracteres"), motivo) ||
        motivo.isEmpty())
      return;
    if (motivo.size() >= 15 && motivo.size() <= 50)
      break;
  }
  bCalcular = true;
  {
    TTransacao t(FDQMestre->Connection());
    CancelarConta(motivo, id, FDQMestre->Connection());
    t.commit();
  }
  Filtrar();
  CalcularContas();
}

void TlstContas::BtnDeleteContaClick()
{
  if (SemOperador())
    return;
  if (SemRegistros(QStringLiteral("Não existe registro para ser apagado.")))
    return;
  const QString origem = FDQMestre->FieldByName(QStringLiteral("tpOrigem")).AsString();
  if (origem == QLatin1String("DNF") || origem == QLatin1String("MOV")) {
    Mensagem(QStringLiteral("Esta conta esta associada a uma movimentação por isso NÃO pode ser apagada."), windowTitle(),
             MB_ICONINFORMATION);
    return;
  }
  if (Status() == QLatin1String("P")) {
    Mensagem(QStringLiteral("não é possível apagar uma conta baixada."), windowTitle(), MB_ICONINFORMATION);
    return;
  }
  BtnDeleteClick();
  CalcularContas();
}

void TlstContas::BtnPrintContaClick()
{
  if (SemRegistros(QStringLiteral("Não existe registro para imprimir")))
    return;
  if (Status() == QLatin1String("C")) {
    Mensagem(QStringLiteral("Não é possível imprimir, conta está cancelada!"), windowTitle(), MB_ICONINFORMATION);
    return;
  }
  TrptReciboConta recibo(this, FDQMestre->Connection());
  recibo.SetIdConta(QString::number(IdConta()));
  recibo.exec();
}

// The slip and the booklet: an operator, a row, the current account not cancelled; the selected
// accounts, or the current one.
QStringList TlstContas::IdsParaCobranca(const QString &documento)
{
  if (SemOperador())
    return {};
  if (SemRegistros(QStringLiteral("Não existe registro para ser gerado boleto.")))
    return {};
  if (Status() == QLatin1String("C")) {
    Mensagem(QStringLiteral("Não é possível imprimir ") + documento + QStringLiteral(", conta está cancelada!"), windowTitle(), MB_ICONINFORMATION);
    return {};
  }
  QStringList ids = IdsSelecionados(false);
  if (ids.isEmpty())
    ids << QString::number(IdConta());
  return ids;
}

void TlstContas::btnBloquetoClick()
{
  const QStringList ids = IdsParaCobranca(QStringLiteral("bloqueto"));
  if (ids.isEmpty())
    return;
  TrptCarneBloqueto carne(FDQMestre->Connection());
  carne.SetTipoOrigem(financeiro::TTipoOrigem::toSem);
  carne.SetIdOrigem(ids.join(u','));
  carne.QRMemo3 = FDQMestre->FieldByName(QStringLiteral("obs")).AsString();
  carne.BtnPrintClick();
}

void TlstContas::btnBoletoClick()
{
  const QStringList ids = IdsParaCobranca(QStringLiteral("boleto"));
  if (ids.isEmpty())
    return;
  TrptUnicoBoleto boleto(this, FDQMestre->Connection());
  boleto.IDs = ids.join(u',');
  boleto.exec();
}

void TlstContas::btnNotaPromissoriaClick()
{
  if (SemRegistros(QStringLiteral("Não existe registro para ser gerado promissoria."), MB_ICONINFORMATION))
    return;
  const QString idPessoa = FDQMestre->FieldByName(QStringLiteral("idPessoa")).AsString();
  if (idPessoa.isEmpty() || idPessoa == QLatin1String("0")) {
    Mensagem(QStringLiteral("Informe a pessoa na Conta."), windowTitle(), MB_ICONINFORMATION);
    return;
  }
  if (Status() == QLatin1String("C")) {
    Mensagem(QStringLiteral("Não é possível gerar Nota promissória, conta está cancelada!"), windowTitle(), MB_ICONINFORMATION);
    return;
  }
  QSqlQuery q(FDQMestre->Connection());
  q.prepare(QStringLiteral("SELECT p.razaoSocial, p.cpfCnpj, c.uf, c.cidade, p.bairro, p.logradouro, p.numero FROM pessoas p "
                           "INNER JOIN cidades c ON c.codCidade = p.codCidade WHERE p.idPessoa = ?"));
  q.addBindValue(idPessoa.toLongLong());
  if (!q.exec())
    throw EDatabaseError(q.lastError().text());
  TrptNotaPromissoria::TPessoa pessoa;
  if (q.next())
    pessoa = {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
              q.value(4).toString(), q.value(5).toString(), q.value(6).toString()};
  EncerrarLeitura(FDQMestre->Connection());
  const TEmpresa &e = Empresa();
  const TrptNotaPromissoria::TPessoa empresa{e.RazaoSocial, e.CNPJ, e.UF, e.Cidade, e.Bairro, e.Logradouro, e.Numero};
  const QString nome = FDQMestre->FieldByName(QStringLiteral("Nome")).AsString();
  TrptNotaPromissoria nota(this);
  if (fTipo == QLatin1String("C")) {
    pessoa.Nome = idPessoa + QStringLiteral(" - ") + nome;
    nota.Emitente = pessoa;
    nota.Credor = empresa;
  } else {
    pessoa.Nome = nome;
    nota.Emitente = empresa;
    nota.Credor = pessoa;
  }
  const auto moeda = [this](const char *c) { return FDQMestre->FieldByName(QString::fromLatin1(c)).AsCurrency(); };
  nota.Nota.Numero = int(IdConta());
  nota.Nota.Emissao = FDQMestre->FieldByName(QStringLiteral("dtLancamento")).AsDateTime().date();
  nota.Nota.Vencimento = FDQMestre->FieldByName(QStringLiteral("dtVencimento")).AsDateTime().date();
  nota.Nota.Valor = moeda("valor") - moeda("valDesconto") + moeda("valJuros") + moeda("valMulta") + moeda("valTaxa");
  nota.exec();
}
