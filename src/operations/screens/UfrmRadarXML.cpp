/*
 * Shows the NF-e summaries kept by TNFeRadarBlo in an in-memory dataset, sends the recipient's
 * answer for the current row to Sefaz, and downloads and imports that document. The window has two
 * pages: lgRadar with the list, and lgDownload with the import choices, reached only after a
 * download has been parsed into fDownload. btnImportarXMLClick fills fDownload, btnImportarClick
 * consumes it, and LimparDownload drops it after a successful import or a cancel. The current row
 * of fdmNotas ties the steps together, because the import marks whichever row is current when it
 * ends. VerificarNotas is a separate path that talks to the service without touching the list.
 */
#include "operations/screens/UfrmRadarXML.h"

#include "core/Clock.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/LogErro.h"
#include "data/EmpresaAtual.h"
#include "data/blo/NFeRadar.h"
#include "fiscal/nfe/EmissorNFe.h"
#include "foundation/DM1.h"
#include "operations/ImportacaoNFe.h"
#include "operations/VinculoFornecedor.h"
#include "operations/screens/UfrmFornecedorProduto.h"
#include "platform/db/DataSet.h"
#include "platform/db/Transacao.h"
#include "platform/ui/ComboBoxEx2.h"
#include "platform/ui/DBGridEx.h"

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolTip>
#include <QVBoxLayout>

using emissaonfe::TTipoManifestacao;

namespace {

const QString kTituloRadar = QStringLiteral("Radar XML");

// Gives a default, invalid connection when there is no TDM1 instance, so the constructor can still
// call it without a data module. It is asked again at each use instead of being kept in a field.
QSqlDatabase ConexaoRadar()
{
  TDM1 *dm = TDM1::Instancia();
  return dm ? dm->FDConnection() : QSqlDatabase();
}

// Ties the wait cursor to a scope. Qt keeps override cursors on a stack, so one set and one
// restore per object must balance. Copying is deleted because a copy would restore twice.
class TCursorRadar
{
public:
  TCursorRadar() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TCursorRadar() { QApplication::restoreOverrideCursor(); }
  TCursorRadar(const TCursorRadar &) = delete;
  TCursorRadar &operator=(const TCursorRadar &) = delete;
};

// Keeps the status window up for a scope, so early returns and exceptions close it too. With
// mostrar false it neither opens nor closes anything, which lets a nested call run under a window
// its caller already shows.
class TStatusRadar
{
public:
  TStatusRadar(bool mostrar, const QString &texto) : fMostrar(mostrar)
  {
    if (fMostrar)
      ExibirStatus(kTituloRadar, texto);
  }
  ~TStatusRadar()
  {
    if (fMostrar)
      FecharStatus();
  }
  TStatusRadar(const TStatusRadar &) = delete;
  TStatusRadar &operator=(const TStatusRadar &) = delete;

private:
  bool fMostrar;
};

// The text returned here is also what TNotasRadar compares to colour a row, so "Cancelada" must
// stay the same in both places. An unknown code gives an empty cell and no red.
QString SituacaoRadar(int cSitDFe)
{
  switch (cSitDFe) {
  case 0:
    return QStringLiteral("Emitida");
  case 1:
    return QStringLiteral("Denegada");
  case 2:
    return QStringLiteral("Cancelada");
  case 3:
    return QStringLiteral("Encerrada");
  default:
    return QString();
  }
}

// Rows on the tip background; an imported one in green, a cancelled one in red (red wins).
class TNotasRadar : public TDataSet
{
public:
  using TDataSet::TDataSet;

  // Answers the two colour roles itself and leaves the other roles, and rows outside the record
  // count, to TDataSet. Values come from the row being painted, not from the current record, so
  // painting does not move the cursor that the buttons rely on.
  QVariant data(const QModelIndex &idx, int role) const override
  {
    if (idx.isValid() && idx.row() < RecordCount() && (role == Qt::BackgroundRole || role == Qt::ForegroundRole)) {
      if (role == Qt::BackgroundRole)
        return QToolTip::palette().color(QPalette::ToolTipBase);
      // Reads a field of the painted row through the base class. The column is looked up by name,
      // so the order of the AddField calls can change without breaking the colours.
      const auto valor = [&](const QString &campo) {
        return TDataSet::data(index(idx.row(), FieldByName(campo).Index()), Qt::EditRole);
      };
      // Tested before Importada, so a note that is both cancelled and imported comes out red.
      if (valor(QStringLiteral("Situacao")).toString() == u"Cancelada")
        return QColor(Qt::red);
      if (valor(QStringLiteral("Importada")).toBool())
        return QColor(Qt::darkGreen);
      // An empty value lets the view use its default text colour.
      return QVariant();
    }
    return TDataSet::data(idx, role);
  }
};

} // namespace

// Builds both pages, wires the buttons and obtains the emitter last. The combos are filled later,
// on the first show, so VerificarNotas can use an object that was never shown without loading
// them.
TfrmRadarXML::TfrmRadarXML(QWidget *parent) : QDialog(parent)
{
  setObjectName(QStringLiteral("TfrmRadarXML"));
  setWindowTitle(kTituloRadar);
  auto *layout = new QVBoxLayout(this);
  paginas = new QStackedWidget(this);
  layout->addWidget(paginas);

  lgRadar = new QWidget(paginas);
  lgRadar->setObjectName(QStringLiteral("lgRadar"));
  auto *radar = new QVBoxLayout(lgRadar);
  radar->addWidget(new QLabel(QStringLiteral("Controle de Lote"), lgRadar));
  fdmNotas = new TNotasRadar(this);
  fdmNotas->setObjectName(QStringLiteral("fdmNotas"));
  fdmNotas->AddField(QStringLiteral("ChaveNFe"), QMetaType::QString);
  fdmNotas->AddField(QStringLiteral("RazaoSocial"), QMetaType::QString);
  fdmNotas->AddField(QStringLiteral("CpfCNPJ"), QMetaType::QString);
  fdmNotas->AddField(QStringLiteral("Ie"), QMetaType::QString);
  fdmNotas->AddField(QStringLiteral("DtEmissao"), QMetaType::QDateTime);
  fdmNotas->AddField(QStringLiteral("Valor"), QMetaType::Double);
  fdmNotas->AddField(QStringLiteral("Situacao"), QMetaType::QString);
  fdmNotas->AddField(QStringLiteral("Importada"), QMetaType::Bool);
  fdmNotas->SetFieldDefLabel(QStringLiteral("ChaveNFe"), QStringLiteral("Chave NFe"));
  fdmNotas->SetFieldDefLabel(QStringLiteral("RazaoSocial"), QStringLiteral("Razão Social"));
  fdmNotas->SetFieldDefLabel(QStringLiteral("CpfCNPJ"), QStringLiteral("CPF/CNPJ"));
  fdmNotas->SetFieldDefLabel(QStringLiteral("Ie"), QStringLiteral("IE"));
  fdmNotas->SetFieldDefLabel(QStringLiteral("DtEmissao"), QStringLiteral("Dt. Emissão"));
  fdmNotas->SetFieldDefLabel(QStringLiteral("Situacao"), QStringLiteral("Situação NFe"));
  // Importada stays in the dataset because the row colour and the check against a second import
  // read it, but it gets no column of its own.
  fdmNotas->SetFieldDefVisible(QStringLiteral("Importada"), false);
  fdmNotas->CreateDataSet();
  fdmNotas->Open();
  grid = new TDBGridEx(lgRadar);
  grid->setObjectName(QStringLiteral("cxGrid1"));
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->SetDataSet(fdmNotas);
  radar->addWidget(grid, 1);
  auto *botoes = new QHBoxLayout;
  // Creates a button, names it and appends it to the given layout, so the call order is the order
  // on screen. Both pages share it, which is why parent and layout are parameters.
  auto botao = [&](QWidget *pai, QBoxLayout *onde, const QString &nome, const QString &texto) {
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    onde->addWidget(b);
    return b;
  };
  btnConfirmar = botao(lgRadar, botoes, QStringLiteral("btnConfirmar"), QStringLiteral("Confirmar"));
  btnRejeitar = botao(lgRadar, botoes, QStringLiteral("btnRejeitar"), QStringLiteral("Rejeitar"));
  btnImportarXML = botao(lgRadar, botoes, QStringLiteral("btnImportarXML"), QStringLiteral("Importar XML"));
  btnOperacaoNaoRealizada = botao(lgRadar, botoes, QStringLiteral("btnOperacaoNaoRealizada"), QStringLiteral("Operação n/ Realizada"));
  botoes->addStretch(1);
  BtnOk = botao(lgRadar, botoes, QStringLiteral("BtnOk"), QStringLiteral("Sair"));
  radar->addLayout(botoes);
  paginas->addWidget(lgRadar);

  lgDownload = new QWidget(paginas);
  lgDownload->setObjectName(QStringLiteral("lgDownload"));
  auto *download = new QGridLayout(lgDownload);
  labelMsg = new QLabel(lgDownload);
  labelMsg->setObjectName(QStringLiteral("labelMsg"));
  labelMsg->setWordWrap(true);
  auto combo = [&](const QString &nome) {
    auto *c = new TComboBoxEx2(lgDownload);
    c->setObjectName(nome);
    return c;
  };
  cbImpCadastro = combo(QStringLiteral("cbImpCadastro"));
  cbNatop = combo(QStringLiteral("cbNatop"));
  cbCFOP = combo(QStringLiteral("cbCFOP"));
  cbCaixa = combo(QStringLiteral("cbCaixa"));
  cbFormaPgto = combo(QStringLiteral("cbFormaPgto"));
  cbContasCaixa = combo(QStringLiteral("cbContasCaixa"));
  // Running grid row. The message takes row 0, the first three combos rows 1 to 3, the second text
  // row 4, the next three combos rows 5 to 7, and the buttons row 8.
  int linha = 0;
  download->addWidget(labelMsg, linha++, 0, 1, 2);
  for (const auto &[rotulo, c] : QList<std::pair<QString, TComboBoxEx2 *>>{{QStringLiteral("Imp. do cadastro"), cbImpCadastro},
                                                                           {QStringLiteral("Natureza de Operação"), cbNatop},
                                                                           {QStringLiteral("CFOP"), cbCFOP}}) {
    download->addWidget(new QLabel(rotulo, lgDownload), linha, 0);
    // The increment belongs to this second call, so that the label and its combo land on the same
    // row.
    download->addWidget(c, linha++, 1);
  }
  download->addWidget(new QLabel(QStringLiteral("Informe os dados do caixa, forma de pagamento e conta caixa para importar duplicatas "
                                                "das notas de entrada."),
                                 lgDownload),
                      linha++, 0, 1, 2);
  for (const auto &[rotulo, c] : QList<std::pair<QString, TComboBoxEx2 *>>{{QStringLiteral("Caixa"), cbCaixa},
                                                                           {QStringLiteral("Forma de Pagamento"), cbFormaPgto},
                                                                           {QStringLiteral("Conta Caixa"), cbContasCaixa}}) {
    download->addWidget(new QLabel(rotulo, lgDownload), linha, 0);
    download->addWidget(c, linha++, 1);
  }
  auto *botoesDownload = new QHBoxLayout;
  botoesDownload->addStretch(1);
  btnImportar = botao(lgDownload, botoesDownload, QStringLiteral("btnImportar"), QStringLiteral("Gravar"));
  BtnCancel = botao(lgDownload, botoesDownload, QStringLiteral("BtnCancel"), QStringLiteral("Cancelar"));
  download->addLayout(botoesDownload, linha, 0, 1, 2);
  paginas->addWidget(lgDownload);
  paginas->setCurrentWidget(lgRadar);

  // The handlers with database or service work run inside Proteger, because an exception must not
  // escape from a slot into Qt's event loop.
  connect(btnConfirmar, &QPushButton::clicked, this, [this] { Proteger([this] { btnConfirmarClick(); }); });
  connect(btnRejeitar, &QPushButton::clicked, this, [this] { Proteger([this] { btnRejeitarClick(); }); });
  connect(btnOperacaoNaoRealizada, &QPushButton::clicked, this, [this] { Proteger([this] { btnOperacaoNaoRealizadaClick(); }); });
  connect(btnImportarXML, &QPushButton::clicked, this, [this] { Proteger([this] { btnImportarXMLClick(); }); });
  connect(btnImportar, &QPushButton::clicked, this, [this] { Proteger([this] { btnImportarClick(); }); });
  connect(BtnCancel, &QPushButton::clicked, this, [this] { BtnCancelClick(); });
  connect(BtnOk, &QPushButton::clicked, this, &QDialog::reject);
  // The CFOP list depends on the chosen nature, so it is refilled on each index change, including
  // the one LimparDownload may cause.
  connect(cbNatop, &QComboBox::currentIndexChanged, this, [this] { Proteger([this] { Combos().PreencherCFOPs(ConexaoRadar()); }); });
  // Default for the replaceable step in btnImportarClick. A replacement receives the window
  // already loaded with the candidates and only has to say whether the links were accepted.
  ExecutarVinculo = [](TfrmFornecedorProduto &janela) { return janela.exec() == QDialog::Accepted; };
  // The result may be null. The methods that use emissorNFe return early in that case, and
  // ServicoDisponivel relies on its callers having done so.
  emissorNFe = emissaonfe::TEmissorNFeFactory::GetEmissorNFe(emissaonfe::TTipoVendaXML::toNFe, ConexaoRadar(),
                                                             emissaonfe::TTipoOperacao::toDownload);
}

// Bundles the six combos for the shared filling and reading code. The braces initialise by
// position, so this order must follow the declaration of TCombosImportacao; swapping two would
// still compile, since they have the same type.
TCombosImportacao TfrmRadarXML::Combos() const
{
  return {cbImpCadastro, cbNatop, cbCFOP, cbCaixa, cbFormaPgto, cbContasCaixa};
}

// Last stop for exceptions from a handler: the text is logged and then shown, and the window stays
// open. Only types derived from std::exception are caught.
void TfrmRadarXML::Proteger(const std::function<void()> &acao)
{
  try {
    acao();
  } catch (const std::exception &e) {
    GravarLogErro(kTituloRadar + QStringLiteral(": ") + ExceptionMessage(e), false);
    Mensagem(ExceptionMessage(e), kTituloRadar, MB_ICONERROR);
  }
}

void TfrmRadarXML::showEvent(QShowEvent *evento)
{
  if (!fPreenchido) {
    // Set before the filling, so that a failure is reported once and not repeated each time the
    // window is shown again.
    fPreenchido = true;
    labelMsg->setText(QStringLiteral("Os dados a baixo serão usados apenas para NF-e de terceiros, ou seja, que o CNPJ do emitente "
                                     "difere do CNPJ ") +
                      Empresa().CNPJ);
    Proteger([this] { Combos().Preencher(ConexaoRadar()); });
  }
  QDialog::showEvent(evento);
}

void TfrmRadarXML::keyPressEvent(QKeyEvent *evento)
{
  // Handled for both pages alike: Escape on the download page closes the whole window instead of
  // going back to the list.
  if (evento->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QDialog::keyPressEvent(evento);
}

// Asks for the service status and shows the error the service reports. Callers must have checked
// emissorNFe first, since it is dereferenced here without a test.
bool TfrmRadarXML::ServicoDisponivel()
{
  try {
    const TReturnBoolean s = emissorNFe->ConsultaServico();
    if (s.HasError) {
      Mensagem(QStringLiteral("Erro ao verificar comunicação com o servidor da Sefaz.\n") + s.Mensage, kTituloRadar, MB_ICONERROR);
      return false;
    }
  } catch (const std::exception &) {
    // A failing status request does not stop the operation: the request itself tells.
  }
  return true;
}

// Reports its own failures and returns nothing, so Execute goes on to fill the list with what is
// already stored even when the service could not be reached. With interativo false the status
// window and the service check are skipped because VerificarNotas has done both.
void TfrmRadarXML::ConsultarDistribuicao(bool interativo)
{
  if (!emissorNFe)
    return;
  TCursorRadar cursor;
  TStatusRadar status(interativo, QStringLiteral("Verificando NFe's emitidas, aguarde um instante."));
  try {
    if (interativo && !ServicoDisponivel())
      return;
    const TReturnBoolean r = radarnfe::ConsultarDistribuicao(ConexaoRadar(), *emissorNFe);
    if (r.HasError)
      Mensagem(QStringLiteral("Erro ao comunicar com o servidor da Sefaz.\n") + r.Mensage, kTituloRadar, MB_ICONERROR);
  } catch (const std::exception &e) {
    Mensagem(QStringLiteral("Erro ao carregar NFe's\n") + ExceptionMessage(e), kTituloRadar, MB_ICONERROR);
  }
}

// Rebuilds the list from the database. A read error is thrown before fdmNotas is touched, so the
// rows already on screen survive it.
void TfrmRadarXML::Preencher()
{
  const QSqlDatabase con = ConexaoRadar();
  TNFeRadarBlo blo(con);
  const TReturnObjLstDto<TNFeRadarDto> notas = blo.SelectPrazo(false, vz::Today());
  if (notas.HasError)
    throw EDatabaseError(notas.Mensage);
  // The imported keys are fetched once and compared in memory for each row, and not at all when
  // there are no notes to mark.
  const QStringList importadas = notas.Value->IsEmpty() ? QStringList() : radarnfe::ChavesImportadas(con);
  // The dataset is closed and created again to start without rows; appending to the open one would
  // duplicate the notes on a second call.
  fdmNotas->Close();
  fdmNotas->CreateDataSet();
  fdmNotas->Open();
  for (const TNFeRadarDto *n : *notas.Value) {
    fdmNotas->Append();
    fdmNotas->FieldByName(QStringLiteral("ChaveNFe")).SetValue(n->ChDFe.Value());
    fdmNotas->FieldByName(QStringLiteral("RazaoSocial")).SetValue(n->XNome.Value());
    fdmNotas->FieldByName(QStringLiteral("CpfCNPJ")).SetValue(n->CNPJCPF.Value());
    fdmNotas->FieldByName(QStringLiteral("Ie")).SetValue(n->IE.Value());
    // A missing emission date leaves the field null instead of writing a default date.
    if (!n->DhEmi.IsNull())
      fdmNotas->FieldByName(QStringLiteral("DtEmissao")).SetValue(n->DhEmi.Value());
    fdmNotas->FieldByName(QStringLiteral("Valor")).SetAsCurrency(n->VNF.Value());
    fdmNotas->FieldByName(QStringLiteral("Situacao")).SetValue(SituacaoRadar(n->CSitDFe.Value()));
    fdmNotas->FieldByName(QStringLiteral("Importada")).SetAsBoolean(importadas.contains(n->ChDFe.Value()));
    fdmNotas->Post();
  }
  // Appending leaves the last row current, so the cursor goes back to the top, where the buttons
  // would act on the first note.
  fdmNotas->First();
}

// Fetch comes before fill so that the list can include what was just received. Neither step can
// stop the window from opening with an ordinary exception, since both catch it and report it.
void TfrmRadarXML::Execute()
{
  ConsultarDistribuicao(true);
  Proteger([this] { Preencher(); });
  exec();
}

// The service check comes first and ends the run if an error is reported. After that the summaries
// are requested only if the certificate has already been read, while the awareness events are sent
// in either case, even when the request for summaries failed.
void TfrmRadarXML::VerificarNotas()
{
  if (!emissorNFe)
    return;
  TCursorRadar cursor;
  vz::Wait(1000);
  TStatusRadar status(true, QStringLiteral("Verificando NFe's emitidas, aguarde um instante."));
  try {
    if (!ServicoDisponivel())
      return;
    if (emissorNFe->CertificadoLido())
      ConsultarDistribuicao(false);
    radarnfe::EnviarCiencia(ConexaoRadar(), *emissorNFe);
  } catch (const std::exception &e) {
    Mensagem(QStringLiteral("Erro ao Verificar NFe's emitidas\n") + ExceptionMessage(e), kTituloRadar, MB_ICONERROR);
  }
}

// Common path of the three answers: confirm with the operator, check the service, send the event
// for the current row's key and show the result. falha goes with an error the service returned,
// excecao with one that was thrown. The row itself is left unchanged.
void TfrmRadarXML::Manifestar(TTipoManifestacao tipo, const QString &pergunta, const QString &sucesso, const QString &falha,
                              const QString &excecao, const QString &justificativa)
{
  if (fdmNotas->IsEmpty() || !emissorNFe)
    return;
  // Asked before the wait cursor is set, so the operator answers with the normal pointer and a
  // refusal costs no call to the service.
  if (Mensagem(pergunta, kTituloRadar, MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  TCursorRadar cursor;
  try {
    if (!ServicoDisponivel())
      return;
    const TReturnBoolean r =
        emissorNFe->ManifestacaoDestinario(tipo, fdmNotas->FieldByName(QStringLiteral("ChaveNFe")).AsString(), justificativa);
    if (r.Value)
      Mensagem(sucesso, kTituloRadar, MB_ICONINFORMATION);
    else
      Mensagem(falha + QStringLiteral("\n") + r.Mensage, kTituloRadar, MB_ICONERROR);
  } catch (const std::exception &e) {
    Mensagem(excecao + QStringLiteral("\n") + ExceptionMessage(e), kTituloRadar, MB_ICONERROR);
  }
}

// Sends an empty justification, as btnRejeitarClick does; only the "not performed" answer collects
// one.
void TfrmRadarXML::btnConfirmarClick()
{
  Manifestar(TTipoManifestacao::teManifDestConfirmacao, QStringLiteral("Deseja confimar a NFe?"),
             QStringLiteral("NFe confirmada com sucesso."), QStringLiteral("Erro ao comunicar com o servidor da Sefaz."),
             QStringLiteral("Erro ao confimar NFe"), QString());
}

void TfrmRadarXML::btnRejeitarClick()
{
  Manifestar(TTipoManifestacao::teManifDestDesconhecimento, QStringLiteral("Deseja rejeitar a NFe?"),
             QStringLiteral("NFe rejeitada com sucesso."), QStringLiteral("Erro ao rejeitar NFe."), QStringLiteral("Erro ao rejeitar NFe"),
             QString());
}

void TfrmRadarXML::btnOperacaoNaoRealizadaClick()
{
  // Manifestar makes the same test, but it is needed here as well, otherwise the operator would
  // type a reason with no note to attach it to.
  if (fdmNotas->IsEmpty() || !emissorNFe)
    return;
  // The authority refuses this event without a reason of 15 to 255 characters.
  QString motivo;
  for (;;) {
    // The refused text is dropped, so each new attempt starts from an empty box. Cancelling the
    // box is the way out of the loop.
    motivo.clear();
    if (!Dialogos().InputTexto(kTituloRadar, QStringLiteral("Informe o motivo da operação não realizada."), motivo))
      return;
    // Trimming comes before the length test, so padding does not count: "  sem entrega  " becomes
    // 11 characters and is asked again. A text of 300 characters is cut to 255 without a message.
    motivo = motivo.trimmed().left(255);
    if (motivo.size() >= radarnfe::kMinimoJustificativa)
      break;
    Mensagem(QStringLiteral("O motivo deve conter no minimo 15 caracteres"), kTituloRadar, MB_ICONINFORMATION);
  }
  Manifestar(TTipoManifestacao::teManifDestOperNaoRealizada, QStringLiteral("Deseja informar operação não realizada na NFe?"),
             QStringLiteral("Informado operação não realizada na NFe com sucesso."),
             QStringLiteral("Erro ao comunicar com o servidor da Sefaz."),
             QStringLiteral("Erro ao informar operação não realizada na NFe"), motivo);
}

// Downloads the current note, writes it to a temporary file and parses it from there. Nothing is
// saved to the database yet; success only fills fDownload and switches to the page where the
// operator chooses how to import.
void TfrmRadarXML::btnImportarXMLClick()
{
  if (fdmNotas->IsEmpty() || !emissorNFe)
    return;
  // Relies on the flag set by Preencher or by an earlier import in this window, so an import made
  // elsewhere after the list was filled is not noticed here.
  if (fdmNotas->FieldByName(QStringLiteral("Importada")).AsBoolean()) {
    Mensagem(QStringLiteral("NFe já importada."), kTituloRadar, MB_ICONERROR);
    return;
  }
  if (Mensagem(QStringLiteral("Deseja importar a XML?"), kTituloRadar, MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  TCursorRadar cursor;
  TStatusRadar status(true, QStringLiteral("Baixando XML"));
  try {
    if (!ServicoDisponivel())
      return;
    const QString chave = fdmNotas->FieldByName(QStringLiteral("ChaveNFe")).AsString();
    const TReturnString r = emissorNFe->DownloadNFe(chave);
    if (r.HasError) {
      Mensagem(QStringLiteral("Erro ao baixar XML.\n") + r.Mensage, kTituloRadar, MB_ICONINFORMATION);
      return;
    }
    if (r.Value.isEmpty())
      return;
    // Refuses a reply without an NFe element before anything is written to disk. The exception is
    // caught below and shown as a download error.
    if (!r.Value.contains(QStringLiteral("<NFe")))
      throw Exception(QStringLiteral("Arquivo inválido"));
    // The file is named after the access key, so downloading the same note again overwrites the
    // earlier copy.
    const QString caminho = QDir(QDir::tempPath()).filePath(chave + QStringLiteral(".xml"));
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(r.Value.toUtf8()) < 0)
      throw Exception(QStringLiteral("Não foi possível gravar %1: %2").arg(caminho, f.errorString()));
    // Closed before it is read back, so that buffered bytes reach the file that LerArquivoNFe
    // opens by its path.
    f.close();
    // Dropped before parsing. If the new file cannot be read, btnImportarClick finds nothing to
    // import instead of the previous note.
    fDownload.reset();
    try {
      fDownload = nfe::LerArquivoNFe(caminho);
    } catch (const std::exception &) {
      Mensagem(QStringLiteral("O arquivo ") + caminho + QStringLiteral(" não é uma NFe"), kTituloRadar, MB_ICONERROR);
      return;
    }
    paginas->setCurrentWidget(lgDownload);
  } catch (const std::exception &e) {
    Mensagem(QStringLiteral("Erro ao baixar XML\n") + ExceptionMessage(e), kTituloRadar, MB_ICONERROR);
  }
}

// Runs the import in a fixed order: read the choices, register the supplier, link its products,
// then import the note. Stopping at any of these leaves the download page open with fDownload
// intact, so the operator can correct something and press the button again.
void TfrmRadarXML::btnImportarClick()
{
  if (!fDownload)
    return;
  const QSqlDatabase con = ConexaoRadar();
  std::optional<importacaonfe::TEscolhasImportacao> e = Combos().Ler(con, kTituloRadar);
  // No value means the choices could not be taken, and nothing has been written at this point.
  if (!e)
    return;
  e->radar = true;
  // A reference into fDownload, so nothing may reset fDownload until the last use of n.
  // LimparDownload is therefore left to the very end.
  const nfe::TNFe &n = fDownload->nfe;
  {
    // The supplier is committed in a transaction of its own. It stays registered even if the
    // operator then gives up linking the products or the import fails.
    TTransacao t(con);
    importacaonfe::CadastrarFornecedores(con, {&n});
    t.commit();
  }
  const QList<importacaonfe::TFornecedorProduto> candidatos = importacaonfe::ColetarCandidatos(con, {&n}, true);
  if (!candidatos.isEmpty()) {
    TfrmFornecedorProduto janela(this);
    janela.Execute(candidatos);
    // Giving up the links abandons the import, as does an empty ExecutarVinculo.
    if (!ExecutarVinculo || !ExecutarVinculo(janela))
      return;
  }
  const TReturnBoolean r = importacaonfe::ImportarNota(con, n, *e);
  if (!r.Value) {
    Mensagem(r.Mensage, kTituloRadar, MB_ICONINFORMATION);
    return;
  }
  // Marks the row that is still current since the download. The grid sits on the hidden page
  // meanwhile, so the operator cannot have moved to another note.
  fdmNotas->Edit();
  fdmNotas->FieldByName(QStringLiteral("Importada")).SetAsBoolean(true);
  fdmNotas->Post();
  Mensagem(QStringLiteral("NFe(s) importada(s) com sucesso."), kTituloRadar, MB_ICONINFORMATION);
  paginas->setCurrentWidget(lgRadar);
  LimparDownload();
}

void TfrmRadarXML::BtnCancelClick()
{
  paginas->setCurrentWidget(lgRadar);
  LimparDownload();
}

// Resets only the document, the nature and the CFOP; the remaining combos keep their choices for
// the next note.
void TfrmRadarXML::LimparDownload()
{
  fDownload.reset();
  cbNatop->SetItemIndex(-1);
  // Comes after the nature is cleared, because that change may run PreencherCFOPs through the
  // signal and put entries back into this list.
  cbCFOP->Clear();
}
