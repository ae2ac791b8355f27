/*
 * Runs the exchange of RPS and NFSe text files in three tabs: loading authorized RPS codes,
 * writing a batch of RPS to a folder and reconciling the returned NFSe. The screen collects a
 * path, passes it to the TControleNfse it owns and shows the count that comes back. That
 * controller also supplies the connection for the two counting queries, and reports through the
 * progress bar and label under the tabs. Showing a tab refreshes its counter or folder, provided
 * the connection is open.
 */
#include "fiscal/nfse/screens/UfrmNfse.h"

#include "core/Dialogos.h"
#include "core/Texto.h"
#include "data/EmpresaAtual.h"
#include "foundation/DM1.h"
#include "platform/db/ComandosPreparados.h"
#include "platform/db/Transacao.h"

#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {

const QString kSqlRpsDisponiveis = QStringLiteral("SELECT COUNT(*) FROM rps WHERE disponivel = 'S'");
// Counts items still waiting for their NFSe number in documents whose statusRps is 'E'. COALESCE
// matters for items never cancelled: NULL <> 'S' is not true in SQL, so without it a row with a
// null cancelado would drop out of the count.
const QString kSqlNfsePendentes = QStringLiteral(
    "SELECT COUNT(*) FROM servicos_itens i INNER JOIN servicos s ON s.idServico = i.idServico"
    " WHERE i.numNfse IS NULL AND COALESCE(i.cancelado, '') <> 'S' AND s.statusRps = 'E'");

// Pads to the four digits the labels start with: 7 becomes 0007.
QString ContadorNfse(int n) { return PreencherEsquerda(QString::number(n), QStringLiteral("0"), 4); }

// Read-only, so the text comes from a dialog or from the company settings and not from typing.
// That is why the click handlers test just for an empty text.
QLineEdit *EditArquivoNfse(const char *nome, QWidget *pai)
{
  auto *e = new QLineEdit(pai);
  e->setObjectName(QLatin1String(nome));
  e->setReadOnly(true);
  return e;
}

QLabel *LabelContadorNfse(const char *nome, QWidget *pai)
{
  auto *l = new QLabel(QStringLiteral("0000"), pai);
  l->setObjectName(QLatin1String(nome));
  return l;
}

// The path as chosen: upper-casing it would name another file on this system.
void MostrarCaminhoNfse(QLineEdit *edit, const QString &caminho)
{
  // An empty path means the dialog gave no file; the one chosen before stays in place.
  if (!caminho.isEmpty())
    edit->setText(caminho);
}

} // namespace

// Builds the tabs first, then the controller, then the click handlers, and selects the starting
// tab last. The controller is handed the progress bar and label, so they must exist before it, and
// MostrarAba uses the controller, so no tab may be shown through it earlier.
TfrmNfse::TfrmNfse(QWidget *parent) : TFormTela(parent)
{
  setObjectName(QStringLiteral("frmNfse"));
  setWindowTitle(QStringLiteral("NFSe"));
  auto *raiz = new QVBoxLayout(this);
  pgcNfse = new QTabWidget(this);
  pgcNfse->setObjectName(QStringLiteral("pgcNfse"));
  raiz->addWidget(pgcNfse);

  const auto aba = [this](const char *nome, const QString &legenda) {
    auto *w = new QWidget(pgcNfse);
    w->setObjectName(QLatin1String(nome));
    pgcNfse->addTab(w, legenda);
    return w;
  };
  const auto linhaArquivo = [](QFormLayout *f, QLineEdit *e, TBotaoTela *b, const QString &legenda) {
    auto *h = new QHBoxLayout;
    h->addWidget(e);
    h->addWidget(b);
    f->addRow(legenda, h);
  };

  tsObter = aba("tsObter", QStringLiteral("Obter código RPS"));
  auto *fo = new QFormLayout(tsObter);
  edtArquivoRps = EditArquivoNfse("edtArquivoRps", tsObter);
  btnArquivoRps = new TBotaoTela(QStringLiteral("btnArquivoRps"), QStringLiteral(". . ."), QString(), tsObter);
  linhaArquivo(fo, edtArquivoRps, btnArquivoRps, QStringLiteral("Arquivo"));
  lAtual = LabelContadorNfse("lAtual", tsObter);
  fo->addRow(QStringLiteral("Qtde. atual"), lAtual);
  lImportada = LabelContadorNfse("lImportada", tsObter);
  fo->addRow(QStringLiteral("Qtde. importada"), lImportada);
  btnObter = new TBotaoTela(QStringLiteral("btnObter"), QStringLiteral("Obter"), QString(), tsObter);
  fo->addRow(btnObter);

  tsGravar = aba("tsGravar", QStringLiteral("Gravar Arquivo de RPS em lote"));
  auto *fg = new QFormLayout(tsGravar);
  edtPastaLote = EditArquivoNfse("edtPastaLote", tsGravar);
  btnPastaLote = new TBotaoTela(QStringLiteral("btnPastaLote"), QStringLiteral(". . ."), QString(), tsGravar);
  linhaArquivo(fg, edtPastaLote, btnPastaLote, QStringLiteral("Pasta"));
  lGravados = LabelContadorNfse("lGravados", tsGravar);
  fg->addRow(QStringLiteral("Qtde. RPS gravados"), lGravados);
  btnGravar = new TBotaoTela(QStringLiteral("btnGravar"), QStringLiteral("Gravar"), QString(), tsGravar);
  // The button is created and wired like the others but hidden, so the operator cannot click it.
  BitBtn1 = new TBotaoTela(QStringLiteral("BitBtn1"), QStringLiteral("Atribuir RPS"), QString(), tsGravar);
  BitBtn1->hide();
  fg->addRow(btnGravar);
  fg->addRow(BitBtn1);

  tsConciliar = aba("tsConciliar", QStringLiteral("Conciliar NFSe's"));
  auto *fc = new QFormLayout(tsConciliar);
  edtArquivoNfse = EditArquivoNfse("edtArquivoNfse", tsConciliar);
  btnArquivoNfse = new TBotaoTela(QStringLiteral("btnArquivoNfse"), QStringLiteral(". . ."), QString(), tsConciliar);
  linhaArquivo(fc, edtArquivoNfse, btnArquivoNfse, QStringLiteral("Arquivo"));
  lConciliada = LabelContadorNfse("lConciliada", tsConciliar);
  fc->addRow(QStringLiteral("Qtde. conciliada"), lConciliada);
  lPendente = LabelContadorNfse("lPendente", tsConciliar);
  fc->addRow(QStringLiteral("Qtde. pendente"), lPendente);
  btnConciliar = new TBotaoTela(QStringLiteral("btnConciliar"), QStringLiteral("Conciliar"), QString(), tsConciliar);
  fc->addRow(btnConciliar);

  labelProgresso = new QLabel(QStringLiteral("Aguardando"), this);
  labelProgresso->setObjectName(QStringLiteral("labelProgresso"));
  pbPrograsso = new QProgressBar(this);
  pbPrograsso->setObjectName(QStringLiteral("pbPrograsso"));
  BtnSair = new TBotaoTela(QStringLiteral("BtnSair"), QStringLiteral("Sair"), QString(), this);
  raiz->addWidget(labelProgresso);
  raiz->addWidget(pbPrograsso);
  raiz->addWidget(BtnSair, 0, Qt::AlignRight);

  // Without the data module (the menu opened on its own) the counters stay at zero.
  TDM1 *dm = TDM1::Instancia();
  // A default QSqlDatabase is not open, and MostrarAba tests exactly that before it runs a query
  // or reads the folder.
  fControle = std::make_unique<nfse::TControleNfse>(dm ? dm->FDConnection() : QSqlDatabase());
  fControle->SetPrestador(Empresa());
  fControle->SetProgressBar(pbPrograsso);
  fControle->SetDisplayLabel(labelProgresso);

  btnArquivoRps->SetOnClick([this] {
    MostrarCaminhoNfse(edtArquivoRps, Dialogos().AbrirArquivo(QStringLiteral("Arquivo de autorizações de RPS"), QString(),
                                                          QStringLiteral("Autorização (*.txt)")));
  });
  btnArquivoNfse->SetOnClick([this] {
    MostrarCaminhoNfse(edtArquivoNfse, Dialogos().AbrirArquivo(QStringLiteral("Arquivo de retorno de NFSe"), QString(),
                                                           QStringLiteral("retorno (*.txt)")));
  });
  // Opens at the current folder and ends the result with a slash, so that a file name can be
  // appended directly: /dados/lote becomes /dados/lote/, while a path already ending in one is
  // unchanged. Cancelling keeps the previous folder.
  btnPastaLote->SetOnClick([this] {
    QString pasta = Dialogos().EscolherPasta(QStringLiteral("Selecione pasta de destino do Lote."), edtPastaLote->text());
    if (pasta.isEmpty())
      return;
    if (!pasta.endsWith(QLatin1Char('/')))
      pasta += QLatin1Char('/');
    edtPastaLote->setText(pasta);
  });
  btnObter->SetOnClick([this] { btnObterClick(); });
  btnGravar->SetOnClick([this] { btnGravarClick(); });
  btnConciliar->SetOnClick([this] { btnConciliarClick(); });
  BitBtn1->SetOnClick([this] { fControle->AtribuirRPS(QString()); });
  BtnSair->SetOnClick([this] { close(); });
  // Connects the buttons found under the screen at this moment, so one created after this loop
  // would not react to the mouse. Proteger wraps the handler, so each handler above can be written
  // without its own guard.
  for (TBotaoTela *b : findChildren<TBotaoTela *>())
    connect(b, &QPushButton::clicked, this, [this, b] { Proteger([b] { b->Click(); }); });
  connect(pgcNfse, &QTabWidget::currentChanged, this, [this](int i) { Proteger([this, i] { MostrarAba(i); }); });
  pgcNfse->setCurrentWidget(tsGravar);
  // The switch from the first tab to tsGravar already fires currentChanged, so MostrarAba runs a
  // second time here. Repeating it just sets the same folder again, and the call keeps the tab
  // filled even if the starting tab is made the first one, where no change would be signalled.
  MostrarAba(pgcNfse->currentIndex());
}

// Compares widgets rather than index numbers, so the tabs can be reordered freely. Entering
// tsGravar puts the company's PastaISS back, so a folder picked by hand lasts until the tab is
// entered again.
void TfrmNfse::MostrarAba(int indice)
{
  if (!fControle->Conector().isOpen())
    return;
  QWidget *w = pgcNfse->widget(indice);
  if (w == tsObter)
    AtualizarAtual();
  else if (w == tsGravar)
    edtPastaLote->setText(Empresa().PastaISS);
  else if (w == tsConciliar)
    AtualizarPendente();
}

// The value is read from the query before EncerrarLeitura ends the read; a missing row counts as
// zero.
void TfrmNfse::AtualizarAtual()
{
  QSqlQuery q = ExecutarPreparado(fControle->Conector(), kSqlRpsDisponiveis);
  lAtual->setText(ContadorNfse(q.next() ? q.value(0).toInt() : 0));
  EncerrarLeitura(fControle->Conector());
}

void TfrmNfse::AtualizarPendente()
{
  QSqlQuery q = ExecutarPreparado(fControle->Conector(), kSqlNfsePendentes);
  lPendente->setText(ContadorNfse(q.next() ? q.value(0).toInt() : 0));
  EncerrarLeitura(fControle->Conector());
}

// The available count is taken before the import, so the two labels read as before and added: with
// 10 codes available and 5 reported by ObterRPS they show 0010 and 0005. Coming back to the tab
// counts again.
void TfrmNfse::btnObterClick()
{
  if (edtArquivoRps->text().isEmpty()) {
    Mensagem(QStringLiteral("Selecione um arquivo"), windowTitle(), MB_ICONINFORMATION);
    return;
  }
  AtualizarAtual();
  lImportada->setText(ContadorNfse(fControle->ObterRPS(edtArquivoRps->text())));
}

// The path normally ends in a slash when it comes from the folder dialog; the one from PastaISS is
// passed on as configured.
void TfrmNfse::btnGravarClick()
{
  if (edtPastaLote->text().isEmpty()) {
    Mensagem(QStringLiteral("Selecione uma pasta"), windowTitle(), MB_ICONINFORMATION);
    return;
  }
  lGravados->setText(ContadorNfse(fControle->EnviarLoteRPS(edtPastaLote->text())));
}

// Here the pending count comes after the work, unlike in btnObterClick, so it shows what is still
// without an NFSe number once the file has been processed.
void TfrmNfse::btnConciliarClick()
{
  if (edtArquivoNfse->text().isEmpty()) {
    Mensagem(QStringLiteral("Selecione um arquivo"), windowTitle(), MB_ICONINFORMATION);
    return;
  }
  lConciliada->setText(ContadorNfse(fControle->ConciliarNFSe(edtArquivoNfse->text())));
  AtualizarPendente();
}

// Escape goes through the Sair button, so keyboard and mouse share one way of closing. It returns
// true for that key alone.
bool TfrmNfse::FormKeyDown(QKeyEvent *tecla, QWidget *)
{
  if (tecla->key() == Qt::Key_Escape) {
    BtnSair->Click();
    return true;
  }
  return false;
}
