#include "books/screens/UfrmFortes.h"

#include "books/screens/AbrirCorrecao.h"
#include "core/Clock.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/LogErro.h"
#include "core/Numeros.h"
#include "data/EmpresaAtual.h"
#include "foundation/DM1.h"
#include "foundation/OperadorLogado.h"
#include "platform/ui/ControlesEx.h"
#include "platform/ui/DBGridEx.h"
#include "platform/ui/EditEx.h"
#include "platform/ui/RegistroTelas.h"
#include "platform/ui/UtilControles.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QDateTime>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

[[maybe_unused]] const bool TelaFortesRegistrada = [] {
  // This program's edition: no transport documents, no fuel book.
  RegistrarTela(u"TfrmFortes"_s, [](QWidget *pai) -> QWidget * { return new TfrmFortes(pai); },
                [](QWidget *tela) {
                  if (auto *f = qobject_cast<TfrmFortes *>(tela)) {
                    f->fQLNX = false;
                    f->fVRZM = true;
                    f->fWDRT = false;
                    f->Execute();
                  }
                });
  return true;
}();

template <class W> W *Nomeado(W *w, const char *nome)
{
  w->setObjectName(QLatin1String(nome));
  return w;
}

QDateEdit *Data(const char *nome, QWidget *pai)
{
  auto *d = Nomeado(new QDateEdit(pai), nome);
  d->setCalendarPopup(true);
  d->setDisplayFormat(u"dd/MM/yyyy"_s);
  return d;
}

TEditEx *Texto(const char *nome, QWidget *pai)
{
  auto *e = Nomeado(new TEditEx(pai), nome);
  e->SetUpperCase(true);
  return e;
}

QCheckBox *Caixa(const char *nome, const QString &legenda, QWidget *pai)
{
  return Nomeado(new QCheckBox(legenda, pai), nome);
}

const QStringList kCsts{
    u"[000] Tributada integralmente"_s,
    u"[010] Tributada e com cobrança do ICMS por substituição tributária"_s,
    u"[020] Com redução de base de cálculo"_s,
    u"[030] Isenta ou não tributada e com cobrança do ICMS por substituição tributária"_s,
    u"[040] Isenta"_s,
    u"[041] Não tributa"_s,
    u"[050] Suspensão"_s,
    u"[060] Cobrado anteriormente por substituição tributária"_s,
    u"[070] Com redução de base de cálculo e cobrança do ICMS por substituição tributária"_s,
    u"[090] Outros"_s};
const QStringList kCsosns{
    u"[101] Tributada pelo Simples Nacional com permissão de crédito"_s,
    u"[102] Tributada pelo Simples Nacional sem permissão de crédito"_s,
    u"[103] Isenção do Simples Nacional para faixa de receita bruta"_s,
    u"[201] Tributada pelo Simples Nacional com permissão de crédito e com cobrança do ICMS por Substituição Tributária"_s,
    u"[202] Tributada pelo Simples Nacional sem permissão de crédito e com cobrança do ICMS por Substituição Tributária"_s,
    u"[203] Isenção do Simples Nacional para faixa de receita bruta e com cobrança do ICMS por Substituição Tributária"_s,
    u"[300] Imune"_s,
    u"[400] Não tributada pelo Simples Nacional"_s,
    u"[500] ICMS cobrado anteriormente por substituição tributária (substituido) ou por antecipação"_s,
    u"[900] Outros"_s};

QString CodigoEntreColchetes(const QString &texto) { return texto.section(u'[', 1).section(u']', 0, 0); }

} // namespace

TfrmFortes::TfrmFortes(QWidget *parent) : TFormTela(parent)
{
  setObjectName(u"frmFortes"_s);
  setWindowTitle(fortes::TExportacaoFortes::Titulo);
  auto *raiz = new QVBoxLayout(this);
  pgcFortes = Nomeado(new QTabWidget(this), "pgcFortes");
  raiz->addWidget(pgcFortes);

  // Export tab.
  auto *abaExportacao = Nomeado(new QWidget(pgcFortes), "tsExportacao");
  pgcFortes->addTab(abaExportacao, u"Exportação para o Fortes"_s);
  auto *exp = new QVBoxLayout(abaExportacao);
  auto *campos = new QGridLayout;
  dtpInicio = Data("dtpInicio", abaExportacao);
  dtpFim = Data("dtpFim", abaExportacao);
  edtCodigo = Texto("edtCodigo", abaExportacao);
  edtEstabelecimento = Texto("edtEstabelecimento", abaExportacao);
  cbCSTs = Nomeado(new QComboBox(abaExportacao), "cbCSTs");
  cbCSTs->addItems({u"[0] Cadastro"_s, u"[1] Movimentação"_s});
  edtLocal = Nomeado(new TButtonEditEx(abaExportacao), "edtLocal");
  campos->addWidget(new QLabel(u"Data Inicio"_s, abaExportacao), 0, 0);
  campos->addWidget(dtpInicio, 1, 0);
  campos->addWidget(new QLabel(u"Data Fim"_s, abaExportacao), 0, 1);
  campos->addWidget(dtpFim, 1, 1);
  campos->addWidget(new QLabel(u"Cód Empresa"_s, abaExportacao), 0, 2);
  campos->addWidget(edtCodigo, 1, 2);
  campos->addWidget(new QLabel(u"Estabelecimento"_s, abaExportacao), 0, 3);
  campos->addWidget(edtEstabelecimento, 1, 3);
  campos->addWidget(new QLabel(u"Origem CST's"_s, abaExportacao), 0, 4);
  campos->addWidget(cbCSTs, 1, 4);
  campos->addWidget(new QLabel(u"Local do arquivo"_s, abaExportacao), 2, 0);
  campos->addWidget(edtLocal, 3, 0, 1, 4);
  BtnOK = new TBotaoTela(u"BtnOK"_s, u"Gerar"_s, u"Gerar os arquivos"_s, abaExportacao);
  campos->addWidget(BtnOK, 3, 4);
  exp->addLayout(campos);

  auto *grupos = new QHBoxLayout;
  gbArquivos = Nomeado(new QGroupBox(u"Arquivos para Exportação"_s, abaExportacao), "gbArquivos");
  auto *arquivos = new QGridLayout(gbArquivos);
  cbEntradasNF = Caixa("cbEntradasNF", u"NFs de Entrada"_s, gbArquivos);
  cbSaidasNF = Caixa("cbSaidasNF", u"NFs de Saída"_s, gbArquivos);
  cbEntradaISS = Caixa("cbEntradaISS", u"ISS de Entrada"_s, gbArquivos);
  cbSaidaISS = Caixa("cbSaidaISS", u"ISS de Saída"_s, gbArquivos);
  cbSaidasCF = Caixa("cbSaidasCF", u"Cupons Fiscais"_s, gbArquivos);
  cbCTCs = Caixa("cbCTCs", u"CTCs"_s, gbArquivos);
  cbLMC = Caixa("cbLMC", u"LMC"_s, gbArquivos);
  int n = 0;
  for (QCheckBox *c : {cbEntradasNF, cbSaidasNF, cbEntradaISS, cbSaidaISS, cbSaidasCF, cbCTCs, cbLMC}) {
    arquivos->addWidget(c, n / 2, n % 2);
    ++n;
  }
  grupos->addWidget(gbArquivos);
  gbDetalhamento = Nomeado(new QGroupBox(u"Detalhamento de Saída"_s, abaExportacao), "gbDetalhamento");
  auto *detalhe = new QVBoxLayout(gbDetalhamento);
  cbProducao = Caixa("cbProducao", u"Produção (Bloco K)"_s, gbDetalhamento);
  detalhe->addWidget(cbProducao);
  detalhe->addStretch();
  grupos->addWidget(gbDetalhamento);
  exp->addLayout(grupos);

  auto *progresso = new QFormLayout;
  pbRegistros = Nomeado(new QProgressBar(abaExportacao), "pbRegistros");
  pbItens = Nomeado(new QProgressBar(abaExportacao), "pbItens");
  progresso->addRow(u"Registros"_s, pbRegistros);
  progresso->addRow(u"Linhas"_s, pbItens);
  exp->addLayout(progresso);
  RichEdit1 = Nomeado(new QTextEdit(abaExportacao), "RichEdit1");
  RichEdit1->setReadOnly(true);
  RichEdit1->setLineWrapMode(QTextEdit::NoWrap);
  QFont fixa(u"Courier New"_s);
  fixa.setStyleHint(QFont::Monospace);
  fixa.setPixelSize(16);
  RichEdit1->setFont(fixa);
  RichEdit1->viewport()->installEventFilter(this);
  exp->addWidget(RichEdit1, 1);

  // Inventory tab.
  auto *abaInventario = Nomeado(new QWidget(pgcFortes), "tsInventario");
  pgcFortes->addTab(abaInventario, u"Inventário"_s);
  auto *inv = new QVBoxLayout(abaInventario);
  auto *topo = new QGridLayout;
  dtpFimIIV = Data("dtpFimIIV", abaInventario);
  edtCodigoIIV = Texto("edtCodigoIIV", abaInventario);
  edtLocalIIV = Nomeado(new TButtonEditEx(abaInventario), "edtLocalIIV");
  topo->addWidget(new QLabel(u"Data Estoque"_s, abaInventario), 0, 0);
  topo->addWidget(dtpFimIIV, 1, 0);
  topo->addWidget(new QLabel(u"Código Empresa"_s, abaInventario), 0, 1);
  topo->addWidget(edtCodigoIIV, 1, 1);
  topo->addWidget(new QLabel(u"Local Arquivo"_s, abaInventario), 0, 2);
  topo->addWidget(edtLocalIIV, 1, 2);
  rgMotivoIIV = Nomeado(new TRadioGroupEx(abaInventario), "rgMotivoIIV");
  rgMotivoIIV->setTitle(u"Motivo do Inventário "_s);
  for (const QString &m : {u"[01] No final do período"_s, u"[02] Na mudança de forma de tributação da mercadoria (ICMS)"_s,
                           u"[03] Na solicitação da baixa cadastral, paralisação temporária e outras situações "_s,
                           u"[04] Na alteração de regime de pagamento – condição do contribuinte"_s,
                           u"[05] Por determinação dos fiscos"_s})
    rgMotivoIIV->AddItem(m);
  rgMotivoIIV->SetItemIndex(0);
  topo->addWidget(rgMotivoIIV, 2, 0, 1, 2);
  auto *cstCol = new QVBoxLayout;
  lblCST = Nomeado(new QLabel(abaInventario), "lblCST");
  clbCST = Nomeado(new TCheckListBoxEx(abaInventario), "clbCST");
  cstCol->addWidget(lblCST);
  cstCol->addWidget(clbCST);
  topo->addLayout(cstCol, 2, 2);
  inv->addLayout(topo);
  auto *opcoes = new QHBoxLayout;
  cbPrecoCusto = Caixa("cbPrecoCusto", u"Utilizar preço de Custo"_s, abaInventario);
  cbUtilizarCSTCadastro = Caixa("cbUtilizarCSTCadastro", u"Utilizar CST do Cadastro"_s, abaInventario);
  cbSomenteAtivos = Caixa("cbSomenteAtivos", u"Somente Produtos Ativos"_s, abaInventario);
  btnFiltrar = new TBotaoTela(u"btnFiltrar"_s, u"Filtrar"_s, u"Listar os produtos em estoque"_s, abaInventario);
  for (QWidget *w : std::initializer_list<QWidget *>{cbPrecoCusto, cbUtilizarCSTCadastro, cbSomenteAtivos, btnFiltrar})
    opcoes->addWidget(w);
  opcoes->addStretch();
  inv->addLayout(opcoes);
  inv->addWidget(new QLabel(u"Qualquer produto com estoque positivo até a data estipulada deve ser  listado para a geração do inventário"_s,
                            abaInventario));
  inv->addWidget(new QLabel(u"É possível remover produtos inativos da lista do inventário, porem essa opção é de INTEIRA "
                            "RESPONSABILIDADE do operador"_s,
                            abaInventario));
  dbgInventario = Nomeado(new TDBGridEx(abaInventario), "dbgInventario");
  const QString duasCasas = u"0.00"_s;
  dbgInventario->DefinirColunas({{u"IdProduto"_s, u"Código"_s},
                                 {u"Nome"_s, u"Nome"_s, 30, {}, true},
                                 {u"Unidade"_s, u"Unidade"_s},
                                 {u"CstIcms"_s, u"CST"_s},
                                 {u"Estoque"_s, u"Estoque"_s, 0, duasCasas},
                                 {u"ValorUn"_s, u"Valor Un."_s, 0, duasCasas},
                                 {u"BaseCalculo"_s, u"Base Cálculo"_s, 0, duasCasas},
                                 {u"Aliquota"_s, u"Alíquota"_s, 0, duasCasas},
                                 {u"Valor"_s, u"Valor"_s, 0, duasCasas}});
  dbgInventario->SetDataSet(&fInventario.Tabela());
  inv->addWidget(dbgInventario, 1);
  auto *rodape = new QHBoxLayout;
  // The grid's navigator: moving and deleting rows (adding is the filter's).
  const auto navegar = [this, abaInventario, rodape](const char *nome, const QString &texto, auto acao) {
    auto *b = Nomeado(new QToolButton(abaInventario), nome);
    b->setText(texto);
    connect(b, &QToolButton::clicked, this, [this, acao] { Proteger([this, acao] { acao(fInventario.Tabela()); }); });
    rodape->addWidget(b);
  };
  navegar("navPrimeiro", u"|<"_s, [](TDataSet &ds) { ds.First(); });
  navegar("navAnterior", u"<"_s, [](TDataSet &ds) { ds.Prior(); });
  navegar("navProximo", u">"_s, [](TDataSet &ds) { ds.Next(); });
  navegar("navUltimo", u">|"_s, [](TDataSet &ds) { ds.Last(); });
  navegar("navExcluir", u"-"_s, [](TDataSet &ds) {
    if (!ds.IsEmpty())
      ds.Delete();
  });
  rodape->addStretch();
  lblTotal = Nomeado(new QLabel(u"Total: R$ 0,00"_s, abaInventario), "lblTotal");
  rodape->addWidget(lblTotal);
  btnIIV = new TBotaoTela(u"btnIIV"_s, u"Gerar"_s, u"Gerar o inventário"_s, abaInventario);
  rodape->addWidget(btnIIV);
  inv->addLayout(rodape);

  auto *botoes = new QHBoxLayout;
  botoes->addStretch();
  BtnSair = new TBotaoTela(u"BtnSair"_s, u"Sair"_s, u"Fechar a tela"_s, this);
  botoes->addWidget(BtnSair);
  raiz->addLayout(botoes);

  BtnOK->SetOnClick([this] { BtnOkClick(); });
  btnIIV->SetOnClick([this] { btnIIVClick(); });
  btnFiltrar->SetOnClick([this] { btnFiltrarClick(); });
  BtnSair->SetOnClick([this] { close(); });
  for (TBotaoTela *b : {BtnOK, btnIIV, btnFiltrar, BtnSair})
    connect(b, &QPushButton::clicked, this, [this, b] { Proteger([b] { b->Click(); }); });
  connect(edtLocal, &TButtonEditEx::ButtonClick, this, [this] { Proteger([this] { EscolherPasta(edtLocal); }); });
  connect(edtLocalIIV, &TButtonEditEx::ButtonClick, this, [this] { Proteger([this] { EscolherPasta(edtLocalIIV); }); });
  connect(cbSaidasNF, &QCheckBox::toggled, this, [this] { cbSaidasNFPropertiesEditValueChanged(); });
  connect(&fInventario.Tabela(), &TDataSet::AfterPost, this, [this] { AtualizarTotal(); });
  connect(&fInventario.Tabela(), &TDataSet::AfterDelete, this, [this] { AtualizarTotal(); });
}

void TfrmFortes::FormCreate()
{
  RichEdit1->clear();
  const QDate hoje = vz::Today();
  const QDate inicio = QDate(hoje.year(), hoje.month(), 1).addMonths(-1);
  dtpInicio->setDate(inicio);
  dtpFim->setDate(QDate(inicio.year(), inicio.month(), inicio.daysInMonth()));
}

fortes::TEdicaoFortes TfrmFortes::Edicao() const
{
  fortes::TEdicaoFortes e;
  e.QLNX = fQLNX;
  e.VRZM = fVRZM;
  e.WDRT = fWDRT;
  return e;
}

void TfrmFortes::Execute()
{
  fInventario.Inserir = true;
  fInventario.Calcular = true;
  const fortes::TEdicaoFortes edicao = Edicao();
  const fortes::TEscolhasFortes e = fortes::TExportacaoFortes(TConnectionFactory::GetInstance(), edicao).LerEscolhas();
  dtpInicio->setDate(e.Inicio);
  dtpFim->setDate(e.Fim);
  dtpFimIIV->setDate(e.Fim);
  edtCodigo->setText(e.Codigo);
  edtCodigoIIV->setText(e.Codigo);
  edtEstabelecimento->setText(e.Estabelecimento);
  edtLocal->setText(e.Local);
  edtLocalIIV->setText(e.Local);
  cbCSTs->setCurrentIndex(e.OrigemCSTs);
  cbEntradasNF->setChecked(e.NfEntrada);
  cbSaidasNF->setChecked(e.NfSaida);
  cbProducao->setChecked(e.Producao);
  cbSaidasCF->setChecked(e.CupomFiscal);
  cbEntradaISS->setChecked(e.IssEntrada);
  cbSaidaISS->setChecked(e.IssSaida);
  cbCTCs->setChecked(e.Ctc);
  cbLMC->setChecked(e.Lmc);

  cbSaidasCF->setVisible(edicao.MostraCupons());
  cbEntradaISS->setVisible(edicao.MostraISS());
  cbSaidaISS->setVisible(edicao.MostraISS());
  cbCTCs->setVisible(edicao.MostraCTCs());
  cbLMC->setVisible(edicao.MostraLMC());
  cbSaidasNFPropertiesEditValueChanged();

  cbUtilizarCSTCadastro->setChecked(true);
  const bool normal = Empresa().CRT == 3;
  const QString legenda = normal ? u"CST"_s : u"CSOSN"_s;
  clbCST->SetItems(normal ? kCsts : kCsosns);
  for (int i = 0; i < clbCST->count(); ++i)
    clbCST->SetChecked(i, true);
  lblCST->setText(legenda + u": Desmarque os "_s + legenda + u"s que NÃO deseja incluir no inventário"_s);
  fInventario.Inserir = false;
}

void TfrmFortes::cbSaidasNFPropertiesEditValueChanged() { gbDetalhamento->setVisible(cbSaidasNF->isChecked()); }

fortes::TEscolhasFortes TfrmFortes::Escolhas() const
{
  fortes::TEscolhasFortes e;
  e.Inicio = dtpInicio->date();
  e.Fim = dtpFim->date();
  e.Codigo = edtCodigo->text().trimmed();
  e.Estabelecimento = edtEstabelecimento->text().trimmed();
  e.Local = edtLocal->text().trimmed();
  e.OrigemCSTs = cbCSTs->currentIndex();
  // A hidden box is never part of the run, whatever it holds.
  const auto marcada = [](const QCheckBox *c) { return !c->isHidden() && c->isChecked(); };
  e.NfEntrada = marcada(cbEntradasNF);
  e.NfSaida = marcada(cbSaidasNF);
  e.Producao = e.NfSaida && cbProducao->isChecked();
  e.CupomFiscal = marcada(cbSaidasCF);
  e.IssEntrada = marcada(cbEntradaISS);
  e.IssSaida = marcada(cbSaidaISS);
  e.Ctc = marcada(cbCTCs);
  e.Lmc = marcada(cbLMC);
  return e;
}

void TfrmFortes::Parar(const QString &mensagem, QWidget *foco)
{
  Mensagem(mensagem, fortes::TExportacaoFortes::Titulo, MB_ICONINFORMATION);
  if (!foco)
    return;
  for (int i = 0; i < pgcFortes->count(); ++i)
    if (pgcFortes->widget(i)->isAncestorOf(foco))
      pgcFortes->setCurrentIndex(i);
  foco->setFocus();
}

void TfrmFortes::MostrarLog(const fortes::TLogFortes &log)
{
  RichEdit1->clear();
  QTextCharFormat formato;
  if (log.EmErro()) {
    formato.setForeground(Qt::red);
    formato.setFontPointSize(12);
    formato.setFontWeight(QFont::Bold);
  }
  QTextCursor c(RichEdit1->document());
  for (int i = 0; i < log.Linhas().size(); ++i) {
    if (i > 0)
      c.insertBlock();
    c.insertText(log.Linhas()[i], formato);
  }
  QCoreApplication::processEvents();
}

void TfrmFortes::BtnOkClick()
{
  QApplication::setOverrideCursor(Qt::WaitCursor);
  BtnOK->setEnabled(false);
  fExecutando = true;
  struct TRestaurar
  {
    TfrmFortes *f;
    ~TRestaurar()
    {
      f->fExecutando = false;
      f->BtnOK->setEnabled(true);
      QApplication::restoreOverrideCursor();
      // "Sair" pressed during the run closes the screen now.
      if (f->fFecharAoTerminar) {
        f->fFecharAoTerminar = false;
        f->close();
      }
    }
  } restaurar{this};
  const fortes::TEscolhasFortes e = Escolhas();
  fortes::TExportacaoFortes exportacao(TConnectionFactory::GetInstance(), Edicao());
  if (const auto parada = exportacao.Conferir(e)) {
    Parar(parada->Mensagem, parada->Controle.isEmpty() ? nullptr : findChild<QWidget *>(parada->Controle));
    return;
  }
  exportacao.PortaSmtp = PortaSmtp;
  exportacao.Log.AoMudar = [this](const fortes::TLogFortes &log) { MostrarLog(log); };
  exportacao.ProgressoRegistros.AoMudar = [this](int posicao, int maximo) {
    pbRegistros->setMaximum(maximo);
    pbRegistros->setValue(posicao);
  };
  exportacao.ProgressoItens.AoMudar = [this](int posicao, int maximo) {
    pbItens->setMaximum(maximo);
    pbItens->setValue(posicao);
  };
  try {
    exportacao.Executar(e);
  } catch (const std::exception &ex) {
    Repassar(u"TfrmFortes.BtnOkClick:"_s, ex);
  }
}

void TfrmFortes::RichEdit1Click()
{
  const QTextBlock linha = RichEdit1->textCursor().block();
  if (!linha.isValid() || linha.text().isEmpty())
    return;
  try {
    fortes::AbrirTelaCorrecao(linha.text());
  } catch (...) {
    // A line that opens nothing is no error for the operator.
  }
}

void TfrmFortes::closeEvent(QCloseEvent *evento)
{
  if (fExecutando) {
    fFecharAoTerminar = true;
    evento->ignore();
    return;
  }
  TFormTela::closeEvent(evento);
}

bool TfrmFortes::eventFilter(QObject *objeto, QEvent *evento)
{
  if (RichEdit1 && objeto == RichEdit1->viewport() && evento->type() == QEvent::MouseButtonRelease) {
    // The press has already put the caret on the clicked line.
    RichEdit1Click();
    return false;
  }
  return TFormTela::eventFilter(objeto, evento);
}

void TfrmFortes::EscolherPasta(TButtonEditEx *edit)
{
  QString pasta = Dialogos().EscolherPasta(u"Selecionar pasta para geração do Fortes."_s, edit->text());
  if (pasta.isEmpty())
    return;
  if (!pasta.endsWith(u'/'))
    pasta += u'/';
  edit->setText(pasta);
}

void TfrmFortes::AtualizarTotal() { lblTotal->setText(fInventario.TextoTotal()); }

void TfrmFortes::btnFiltrarClick()
{
  if (cbSomenteAtivos->isChecked() &&
      Mensagem(u"!!!AVISO!!!\rEssa opção irá listar para inventário somente produtos ativos, ignorando produtos inativos.\r"
               "Deseja continuar mesmo assim?"_s,
               fortes::TExportacaoFortes::Titulo, MB_YESNO | MB_ICONWARNING) != IDYES)
    return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  struct TRestaurar
  {
    ~TRestaurar() { QApplication::restoreOverrideCursor(); }
  } restaurar;
  fortes::TInventarioFortes::TFiltro f;
  f.Data = dtpFimIIV->date();
  for (int i = 0; i < clbCST->count(); ++i)
    if (clbCST->Checked(i))
      f.Codigos << CodigoEntreColchetes(clbCST->item(i)->text());
  f.PrecoCusto = cbPrecoCusto->isChecked();
  f.CstCadastro = cbUtilizarCSTCadastro->isChecked();
  f.SomenteAtivos = cbSomenteAtivos->isChecked();
  fInventario.Filtrar(TConnectionFactory::GetInstance(), f);
  AtualizarTotal();
}

void TfrmFortes::btnIIVClick()
{
  fArquivoInventario.clear();
  const QString local = edtLocalIIV->text().trimmed();
  if (!fortes::PastaDestinoValida(local)) {
    Parar(u"Selecione uma pasta de destino válida!"_s, edtLocalIIV);
    return;
  }
  if (fInventario.Tabela().IsEmpty()) {
    Parar(u"Flitre os produtos que devem constar no inventário"_s, btnFiltrar);
    return;
  }
  const QSqlDatabase &conexao = TConnectionFactory::GetInstance();
  const QString motivo = rgMotivoIIV->GetItems().value(rgMotivoIIV->ItemIndex());
  fortes::TExportacaoFortes(conexao, Edicao())
      .GravarEscolhasInventario(dtpFimIIV->date(), edtCodigoIIV->text().trimmed(), local, CodigoEntreColchetes(motivo));
  const fortes::TResultadoIIV itens = fortes::MontarListaIIV(fInventario.Tabela(), {dtpFimIIV->date(), motivo});
  if (!itens.Ok) {
    dbgInventario->setFocus();
    Mensagem(itens.Mensagem, fortes::TExportacaoFortes::Titulo, MB_ICONERROR);
    return;
  }
  const fortes::TListaIiv lista = itens.Lista();
  fortes::TEstoqueFortes estoque(conexao);
  estoque.NomeSistemaOrigem = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  estoque.CodigoFortes = edtCodigoIIV->text().trimmed();
  estoque.Estabelecimento = fortes::EstabelecimentoDoCnpj();
  estoque.DataInicio = dtpFimIIV->date();
  estoque.DataFim = dtpFimIIV->date();
  estoque.Comentario = u"Sem comentarios."_s;
  estoque.PrecoCusto = cbPrecoCusto->isChecked();
  estoque.SetListaIIV(&lista);
  fArquivoInventario = estoque.Salvar(local.endsWith(u'/') ? local : local + u'/');
}

void TfrmFortes::AjustarEstoqueInventario()
{
  if (Mensagem(u"!!!AVISO!!!\rEssa opção irá alterar o estoque somente do inventário para que o mesmo se adeque as "
               "necessidades do cliente.\rÉ de sua inteira responsabilidade executa-la ou não\r\rDeseja continuar?"_s,
               fortes::TExportacaoFortes::Titulo, MB_YESNO | MB_ICONWARNING) != IDYES)
    return;
  double percentual = 0;
  for (;;) {
    QString texto;
    if (!Dialogos().InputTexto(fortes::TExportacaoFortes::Titulo, u"Informe o percentual de ajuste."_s, texto))
      return;
    texto = texto.trimmed();
    if (texto.isEmpty())
      return;
    bool ok = false;
    percentual = LocaleBR().toDouble(texto, &ok);
    if (!ok)
      percentual = texto.toDouble(&ok);
    if (ok && percentual != 0)
      break;
  }
  // The file's quantities no longer match the books: who did it, by how much and when stays on record.
  GravarLogErro(u"TfrmFortes.AjustarEstoqueInventario: estoque do inventário ajustado em "_s +
                QString::number(percentual) + u"% pelo operador "_s + IdOperadorLogado + u" - "_s + NomeOperadorLogado +
                u" em "_s + vz::Now().toString(u"dd/MM/yyyy hh:mm:ss"_s));
  fInventario.AjustarEstoque(percentual);
  AtualizarTotal();
}

bool TfrmFortes::FormKeyDown(QKeyEvent *tecla, QWidget *)
{
  if (tecla->key() == Qt::Key_Escape) {
    BtnSair->Click();
    return true;
  }
  if (tecla->key() == Qt::Key_F7 && tecla->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier)) {
    AjustarEstoqueInventario();
    return true;
  }
  return false;
}
