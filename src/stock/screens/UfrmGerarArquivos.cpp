/*
 * Builds the modal dialog that writes the product load file and runs its two actions. The
 * constructor fills the screen from the stored folder and scale model when the connection is open.
 * btnLocalClick stores a new folder together with the maker selected at that moment, while
 * btnGravarClick reads the products, lets CriarArquivo pick the writer for the selected maker and
 * saves into fPasta. Both slots are connected through the proteger wrapper, which turns an
 * exception into a log entry and a message.
 */
#include "stock/screens/UfrmGerarArquivos.h"

#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/LogErro.h"
#include "foundation/DM1.h"
#include "stock/ArquivosTexto.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace uArqProdutosBalanca;

TfrmGerarArquivos::TfrmGerarArquivos(QWidget *parent, const QSqlDatabase &conexao)
    : QDialog(parent), fConexao(conexao)
{
  setObjectName(QStringLiteral("TfrmGerarArquivos"));
  setWindowTitle(QStringLiteral("Gerar arquivos de carga"));
  auto *layout = new QVBoxLayout(this);
  auto *caixaLocal = new QGroupBox(QStringLiteral("Local de Arquivos do Banco"), this);
  auto *linhaLocal = new QHBoxLayout(caixaLocal);
  edtLocal = new QLineEdit(caixaLocal);
  edtLocal->setObjectName(QStringLiteral("edtLocal"));
  edtLocal->setReadOnly(true);
  btnLocal = new QPushButton(QStringLiteral("..."), caixaLocal);
  btnLocal->setObjectName(QStringLiteral("btnLocal"));
  linhaLocal->addWidget(edtLocal, 1);
  linhaLocal->addWidget(btnLocal);
  layout->addWidget(caixaLocal);

  auto *meio = new QHBoxLayout;
  auto *caixaArquivos = new QGroupBox(QStringLiteral("Arquivos"), this);
  auto *la = new QVBoxLayout(caixaArquivos);
  clbArquivos = new QListWidget(caixaArquivos);
  clbArquivos->setObjectName(QStringLiteral("clbArquivos"));
  auto *produtos = new QListWidgetItem(QStringLiteral("Produtos"), clbArquivos);
  produtos->setFlags(produtos->flags() | Qt::ItemIsUserCheckable);
  produtos->setCheckState(Qt::Checked);
  la->addWidget(clbArquivos);
  meio->addWidget(caixaArquivos);
  auto *caixaFabricante = new QGroupBox(QStringLiteral("Fabricante"), this);
  auto *lf = new QVBoxLayout(caixaFabricante);
  rbToledo = new QRadioButton(QStringLiteral("TOLEDO"), caixaFabricante);
  rbToledo->setObjectName(QStringLiteral("rbToledo"));
  rbUpx = new QRadioButton(QStringLiteral("UPX"), caixaFabricante);
  rbUpx->setObjectName(QStringLiteral("rbUpx"));
  // The group is exclusive, so checking one maker unchecks the other. Modelo() relies on this: it
  // tests rbUpx alone and takes its unchecked state to mean Toledo.
  auto *grupo = new QButtonGroup(caixaFabricante);
  grupo->addButton(rbToledo);
  grupo->addButton(rbUpx);
  lf->addWidget(rbToledo);
  lf->addWidget(rbUpx);
  lf->addStretch();
  meio->addWidget(caixaFabricante);
  layout->addLayout(meio);

  auto *rodape = new QHBoxLayout;
  rodape->addStretch();
  btnGravar = new QPushButton(QStringLiteral("Gravar"), this);
  btnGravar->setObjectName(QStringLiteral("btnGravar"));
  btnGravar->setToolTip(QStringLiteral("Gerar arquivo(s)"));
  btnSair = new QPushButton(QStringLiteral("Sair"), this);
  btnSair->setObjectName(QStringLiteral("btnSair"));
  rodape->addWidget(btnGravar);
  rodape->addWidget(btnSair);
  layout->addLayout(rodape);

  // Opened without a database (the menu on its own) the settings stay at their defaults.
  const bool comBanco = fConexao.isValid() && fConexao.isOpen();
  MostrarPasta(comBanco ? PastaCarga(fConexao) : QString());
  (comBanco && ModeloCarga(fConexao) == TModeloBalanca::Upx ? rbUpx : rbToledo)->setChecked(true);

  // Wraps a member function in a slot that catches its exceptions, since Qt does not support
  // exceptions leaving a slot through the event loop. The inner lambda copies acao because it is
  // called long after proteger has returned.
  const auto proteger = [this](void (TfrmGerarArquivos::*acao)()) {
    return [this, acao] {
      try {
        (this->*acao)();
      } catch (const std::exception &e) {
        // Undoes the wait cursor that btnGravarClick may have left set, before the message box
        // opens. For btnLocalClick, which sets no cursor, the call has nothing to undo.
        QApplication::restoreOverrideCursor();
        const QString texto = ExceptionMessage(e);
        GravarLogErro(texto);
        MensagemDoLog(texto, windowTitle(), MB_ICONERROR);
      }
    };
  };
  connect(btnLocal, &QPushButton::clicked, this, proteger(&TfrmGerarArquivos::btnLocalClick));
  connect(btnGravar, &QPushButton::clicked, this, proteger(&TfrmGerarArquivos::btnGravarClick));
  connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmGerarArquivos::MostrarPasta(const QString &pasta)
{
  // btnGravarClick saves to this member and never to the text of the box, which has lost the
  // original case.
  fPasta = pasta;
  // Upper case on screen only: this platform's folder names keep their case.
  edtLocal->setText(pasta.toUpper());
}

TModeloBalanca TfrmGerarArquivos::Modelo() const
{
  return rbUpx->isChecked() ? TModeloBalanca::Upx : TModeloBalanca::Toledo;
}

void TfrmGerarArquivos::btnLocalClick()
{
  const QString escolhida =
      Dialogos().EscolherPasta(QStringLiteral("Selecionar pasta para arquivos de carga."), uArquivosTexto::PastaLocal(fPasta));
  // An empty answer means that no folder was chosen, so the stored choice and the screen stay as
  // they are.
  if (escolhida.isEmpty())
    return;
  // The stored folder ends with a separator: if PastaLocal returns /dados/carga, the text kept is
  // /dados/carga/.
  const QString pasta = QDir::toNativeSeparators(uArquivosTexto::PastaLocal(escolhida)) + QDir::separator();
  // Storing comes before showing, so if it throws, fPasta and the box keep the former folder.
  // Selecting another maker stores nothing by itself; it is written here, along with the folder.
  GravarEscolha(fConexao, pasta, Modelo());
  MostrarPasta(pasta);
}

void TfrmGerarArquivos::btnGravarClick()
{
  if (clbArquivos->item(0)->checkState() != Qt::Checked) {
    Mensagem(QStringLiteral("Selecione o arquivo."), windowTitle(), MB_ICONERROR);
    return;
  }
  // If a later step throws, the restore below is skipped and the catch in proteger does it
  // instead, so this method should be run through that wrapper.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const TListaProdutos produtos = ProdutosBalanca(fConexao);
  const std::unique_ptr<AArqProdutos> arquivo = CriarArquivo(Modelo());
  arquivo->SetListaProdutos(produtos);
  arquivo->Salvar(fPasta);
  QApplication::restoreOverrideCursor();
  Mensagem(QStringLiteral("Arquivo gerado."), windowTitle(), MB_ICONINFORMATION);
}

void TfrmGerarArquivos::Executar(QWidget *pai)
{
  // Without a data module the dialog gets an invalid connection, which the constructor accepts by
  // keeping the defaults.
  TDM1 *dm = TDM1::Instancia();
  TfrmGerarArquivos tela(pai, dm ? dm->FDConnection() : QSqlDatabase());
  tela.exec();
}
