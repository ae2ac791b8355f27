#include "operations/screens/UfrmImportarXML.h"

#include "core/Arquivos.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/Texto.h"
#include "data/EmpresaAtual.h"
#include "foundation/DM1.h"
#include "operations/screens/EscolhasImportacao.h"
#include "operations/screens/UfrmFornecedorProduto.h"
#include "platform/db/Transacao.h"
#include "platform/nfe/ChaveNFe.h"
#include "platform/ui/ComboBoxEx2.h"
#include "platform/ui/RegistroTelas.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QSqlDatabase ConexaoImportacao()
{
  TDM1 *dm = TDM1::Instancia();
  return dm ? dm->FDConnection() : QSqlDatabase();
}

// The hourglass while a handler runs, restored on every way out.
class TAmpulhetaImportacao
{
public:
  TAmpulhetaImportacao() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TAmpulhetaImportacao() { QApplication::restoreOverrideCursor(); }
  TAmpulhetaImportacao(const TAmpulhetaImportacao &) = delete;
  TAmpulhetaImportacao &operator=(const TAmpulhetaImportacao &) = delete;
};

} // namespace

TfrmImportarXML::TfrmImportarXML(QWidget *parent) : TFormTela(parent)
{
  setWindowTitle(QStringLiteral("Importar XML"));
  auto *layout = new QVBoxLayout(this);
  auto *topo = new QGridLayout;
  edtPasta = new QLineEdit(this);
  edtPasta->setObjectName(QStringLiteral("edtPasta"));
  edtPasta->setReadOnly(true);
  btnPasta = new QPushButton(QStringLiteral(". . ."), this);
  btnPasta->setObjectName(QStringLiteral("btnPasta"));
  cbNatop = new TComboBoxEx2(this);
  cbNatop->setObjectName(QStringLiteral("cbNatop"));
  cbCFOP = new TComboBoxEx2(this);
  cbCFOP->setObjectName(QStringLiteral("cbCFOP"));
  cbImpCadastro = new TComboBoxEx2(this);
  cbImpCadastro->setObjectName(QStringLiteral("cbImpCadastro"));
  btnDownloadXML = new QPushButton(QStringLiteral("Download XML"), this);
  btnDownloadXML->setObjectName(QStringLiteral("btnDownloadXML"));
  labelMsg = new QLabel(this);
  labelMsg->setObjectName(QStringLiteral("labelMsg"));
  labelMsg->setWordWrap(true);
  topo->addWidget(new QLabel(QStringLiteral("Pasta"), this), 0, 0);
  topo->addWidget(edtPasta, 0, 1);
  topo->addWidget(btnPasta, 0, 2);
  topo->addWidget(btnDownloadXML, 0, 3);
  topo->addWidget(new QLabel(QStringLiteral("Natureza de Operação"), this), 1, 0);
  topo->addWidget(cbNatop, 1, 1);
  topo->addWidget(new QLabel(QStringLiteral("CFOP"), this), 1, 2);
  topo->addWidget(cbCFOP, 1, 3);
  topo->addWidget(new QLabel(QStringLiteral("Imp. do cadastro"), this), 2, 0);
  topo->addWidget(cbImpCadastro, 2, 1);
  topo->addWidget(labelMsg, 3, 0, 1, 4);
  layout->addLayout(topo);

  auto *meio = new QHBoxLayout;
  auto *esquerda = new QVBoxLayout;
  clbNotas = new QListWidget(this);
  clbNotas->setObjectName(QStringLiteral("clbNotas"));
  BitBtn1 = new QPushButton(QStringLiteral("Incluir Todos"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn5 = new QPushButton(QStringLiteral("Remover Todos"), this);
  BitBtn5->setObjectName(QStringLiteral("BitBtn5"));
  esquerda->addWidget(clbNotas, 1);
  auto *marcar = new QHBoxLayout;
  marcar->addWidget(BitBtn1);
  marcar->addWidget(BitBtn5);
  esquerda->addLayout(marcar);
  meio->addLayout(esquerda, 1);
  auto *nota = new QGridLayout;
  int linha = 0;
  auto rotulo = [&](const QString &texto, const QString &nome) {
    auto *l = new QLabel(this);
    l->setObjectName(nome);
    nota->addWidget(new QLabel(texto, this), linha, 0);
    nota->addWidget(l, linha++, 1);
    return l;
  };
  lNatureza = rotulo(QStringLiteral("Natureza:"), QStringLiteral("lNatureza"));
  lSerie = rotulo(QStringLiteral("Série:"), QStringLiteral("lSerie"));
  lNumero = rotulo(QStringLiteral("Número:"), QStringLiteral("lNumero"));
  lEmitDest = rotulo(QStringLiteral("Emitente:"), QStringLiteral("lEmitDest"));
  lMovimentacao = rotulo(QStringLiteral("Movimentação:"), QStringLiteral("lMovimentacao"));
  nota->addWidget(new QLabel(QStringLiteral("PRODUTOS"), this), linha++, 0, 1, 2);
  MemoProdutos = new QPlainTextEdit(this);
  MemoProdutos->setObjectName(QStringLiteral("MemoProdutos"));
  MemoProdutos->setReadOnly(true);
  nota->addWidget(MemoProdutos, linha, 0, 1, 2);
  meio->addLayout(nota, 2);
  layout->addLayout(meio, 1);

  auto *baixo = new QGridLayout;
  baixo->addWidget(new QLabel(QStringLiteral("Informe os dados do caixa, forma de pagamento e conta caixa para importar duplicatas "
                                             "das notas de entrada."),
                              this),
                   0, 0, 1, 6);
  cbCaixa = new TComboBoxEx2(this);
  cbCaixa->setObjectName(QStringLiteral("cbCaixa"));
  cbFormaPgto = new TComboBoxEx2(this);
  cbFormaPgto->setObjectName(QStringLiteral("cbFormaPgto"));
  cbContasCaixa = new TComboBoxEx2(this);
  cbContasCaixa->setObjectName(QStringLiteral("cbContasCaixa"));
  baixo->addWidget(new QLabel(QStringLiteral("Caixa"), this), 1, 0);
  baixo->addWidget(cbCaixa, 1, 1);
  baixo->addWidget(new QLabel(QStringLiteral("Forma de Pagamento"), this), 1, 2);
  baixo->addWidget(cbFormaPgto, 1, 3);
  baixo->addWidget(new QLabel(QStringLiteral("Conta Caixa"), this), 1, 4);
  baixo->addWidget(cbContasCaixa, 1, 5);
  layout->addLayout(baixo);
  auto *botoes = new QHBoxLayout;
  BtnOk = new TBotaoTela(QStringLiteral("BtnOk"), QStringLiteral("Importar"), QStringLiteral("Importar"), this);
  BtnCancel = new TBotaoTela(QStringLiteral("BtnCancel"), QStringLiteral("Sair"), QStringLiteral("Sair"), this);
  botoes->addStretch(1);
  for (TBotaoTela *b : {BtnOk, BtnCancel}) {
    botoes->addWidget(b);
    connect(b, &QPushButton::clicked, this, [this, b] { Proteger([b] { b->Click(); }); });
  }
  layout->addLayout(botoes);
  BtnOk->SetOnClick([this] { BtnOkClick(); });
  BtnCancel->SetOnClick([this] { close(); });
  connect(btnPasta, &QPushButton::clicked, this, [this] { Proteger([this] { btnPastaClick(); }); });
  connect(btnDownloadXML, &QPushButton::clicked, this, [this] { Proteger([this] { btnDownloadXMLClick(); }); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] {
    for (int i = 0; i < clbNotas->count(); ++i)
      clbNotas->item(i)->setCheckState(Qt::Checked);
  });
  connect(BitBtn5, &QPushButton::clicked, this, [this] {
    for (int i = 0; i < clbNotas->count(); ++i)
      clbNotas->item(i)->setCheckState(Qt::Unchecked);
  });
  connect(clbNotas, &QListWidget::currentRowChanged, this, [this](int i) { Proteger([this, i] { ExibirNota(i); }); });
  for (TComboBoxEx2 *c : {cbNatop, cbImpCadastro})
    connect(c, &QComboBox::currentIndexChanged, this, [this] { Proteger([this] { cbNatopChange(); }); });
  ExecutarVinculo = [](TfrmFornecedorProduto &janela) { return janela.exec() == QDialog::Accepted; };
}

TCombosImportacao TfrmImportarXML::Combos() const
{
  return {cbImpCadastro, cbNatop, cbCFOP, cbCaixa, cbFormaPgto, cbContasCaixa};
}

void TfrmImportarXML::FormCreate()
{
  labelMsg->setText(QStringLiteral("Os dados a baixo serão usados apenas para NF-e de terceiros, ou seja, que o CNPJ do emitente "
                                   "difere do CNPJ ") +
                    Empresa().CNPJ);
  Combos().Preencher(ConexaoImportacao());
  cbNatop->SetItemIndex(-1);
  Limpar(true);
}

bool TfrmImportarXML::FormKeyDown(QKeyEvent *tecla, QWidget *)
{
  if (tecla->key() == Qt::Key_Escape) {
    close();
    return true;
  }
  if ((tecla->key() == Qt::Key_Up || tecla->key() == Qt::Key_Down) && clbNotas->hasFocus())
    return false;
  return false;
}

void TfrmImportarXML::Aviso(const QString &texto)
{
  Mensagem(texto, windowTitle(), MB_ICONINFORMATION);
}

void TfrmImportarXML::cbNatopChange()
{
  Combos().PreencherCFOPs(ConexaoImportacao());
}

void TfrmImportarXML::Limpar(bool pasta)
{
  if (pasta)
    edtPasta->clear();
  clbNotas->clear();
  Notas.clear();
  // The nature and CFOP chosen stay: they are the operator's choice for the documents of any folder.
  for (QLabel *l : {lNatureza, lSerie, lNumero, lEmitDest, lMovimentacao})
    l->clear();
  MemoProdutos->clear();
}

void TfrmImportarXML::Listar(const QList<importacaonfe::TNotaArquivo> &notas)
{
  for (const importacaonfe::TNotaArquivo &n : notas) {
    Notas.append({n, std::nullopt});
    auto *item = new QListWidgetItem(n.chave, clbNotas);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
}

TReturnBoolean TfrmImportarXML::AdicionarXML(const QString &caminho)
{
  TReturnBoolean r;
  r.Clear();
  QStringList naoLidos;
  const QList<importacaonfe::TNotaArquivo> notas =
      importacaonfe::ListarNotas(ConexaoImportacao(), {caminho}, SomenteCnpjCpf(Empresa().CNPJ), naoLidos);
  EncerrarLeitura(ConexaoImportacao());
  Listar(notas);
  r.HasError = !naoLidos.isEmpty();
  r.Mensage = naoLidos.join(u'\n');
  r.Value = !notas.isEmpty();
  return r;
}

TReturnBoolean TfrmImportarXML::CarregarPasta(const QString &pasta)
{
  TReturnBoolean r;
  r.Clear();
  Limpar(false);
  // A file cut short or damaged is left out; the operator is told which and why, once for the folder.
  QStringList naoLidos;
  Listar(importacaonfe::ListarPasta(ConexaoImportacao(), pasta, SomenteCnpjCpf(Empresa().CNPJ), naoLidos));
  EncerrarLeitura(ConexaoImportacao());
  if (!naoLidos.isEmpty())
    Aviso(naoLidos.join(u'\n'));
  r.HasError = false;
  r.Value = true;
  return r;
}

const nfe::TNFe *TfrmImportarXML::NotaInteira(int posicao)
{
  TNotaLista &n = Notas[posicao];
  if (!n.lida) {
    try {
      n.lida = nfe::LerArquivoNFe(n.arquivo.caminho);
    } catch (const std::exception &e) {
      Aviso(QStringLiteral("O arquivo ") + n.arquivo.caminho + QStringLiteral(" não é uma NFe (") + ExceptionMessage(e) + u')');
      return nullptr;
    }
  }
  return &n.lida->nfe;
}

void TfrmImportarXML::btnPastaClick()
{
  const QString pasta = Dialogos().EscolherPasta(QStringLiteral("Selecione a pasta de XMLs para importar."), edtPasta->text());
  if (pasta.isEmpty())
    return;
  edtPasta->setText(QDir::toNativeSeparators(QDir(pasta).absolutePath()) + QDir::separator());
  if (!QDir(pasta).exists()) {
    Aviso(QStringLiteral("A pasta informada não foi encontrada."));
    return;
  }
  CarregarPasta(pasta);
}

void TfrmImportarXML::btnDownloadXMLClick()
{
  Limpar(true);
  // The download dialog hands the saved file to SetXML of this screen when it closes with OK.
  AbrirTelaModal(QStringLiteral("TfrmDownloadXML"), this);
}

void TfrmImportarXML::SetXML(const QString &Arquivo)
{
  if (!QFileInfo(Arquivo).isFile())
    return;
  Limpar(true);
  edtPasta->setText(QDir::toNativeSeparators(QFileInfo(Arquivo).absolutePath()) + QDir::separator());
  AdicionarXML(Arquivo);
  if (clbNotas->count() > 0)
    clbNotas->item(0)->setCheckState(Qt::Checked);
  btnPasta->setEnabled(false);
}

void TfrmImportarXML::ExibirNota(int posicao)
{
  for (QLabel *l : {lNatureza, lSerie, lNumero, lEmitDest, lMovimentacao})
    l->clear();
  MemoProdutos->clear();
  if (posicao < 0 || posicao >= Notas.size())
    return;
  const nfe::TNFe *nota = NotaInteira(posicao);
  if (!nota)
    return;
  const nfe::TNFe &n = *nota;
  lNatureza->setText(n.ide.natOp);
  lSerie->setText(QString::number(n.ide.serie));
  lNumero->setText(QString::number(n.ide.nNF));
  lEmitDest->setText((n.emitente.CNPJ.isEmpty() ? n.emitente.CPF : n.emitente.CNPJ) + QStringLiteral(" - ") + n.emitente.xNome);
  const QDateTime momento = n.ide.dhSaiEnt.isValid() ? n.ide.dhSaiEnt : n.ide.dhEmi;
  lMovimentacao->setText(momento.isValid() ? momento.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString());
  QStringList itens;
  for (const nfe::TDet &d : n.det)
    itens << d.prod.xProd;
  MemoProdutos->setPlainText(itens.join(u'\n'));
}

bool TfrmImportarXML::CadastrarEVincular(const QList<const nfe::TNFe *> &notas)
{
  const QSqlDatabase con = ConexaoImportacao();
  {
    TTransacao t(con);
    importacaonfe::CadastrarFornecedores(con, notas);
    t.commit();
  }
  const QList<importacaonfe::TFornecedorProduto> candidatos = importacaonfe::ColetarCandidatos(con, notas, false);
  EncerrarLeitura(con);
  if (candidatos.isEmpty())
    return true;
  TfrmFornecedorProduto janela(this);
  janela.Execute(candidatos);
  return ExecutarVinculo && ExecutarVinculo(janela);
}

void TfrmImportarXML::BtnOkClick()
{
  TAmpulhetaImportacao ampulheta;
  const QSqlDatabase con = ConexaoImportacao();
  const std::optional<importacaonfe::TEscolhasImportacao> escolhas = Combos().Ler(con, windowTitle());
  if (!escolhas)
    return;
  const importacaonfe::TEscolhasImportacao &e = *escolhas;
  QList<const nfe::TNFe *> marcadas;
  for (int i = 0; i < clbNotas->count() && i < Notas.size(); ++i) {
    if (clbNotas->item(i)->checkState() != Qt::Checked)
      continue;
    const nfe::TNFe *n = NotaInteira(i);
    if (!n)
      return;
    marcadas << n;
  }
  if (!marcadas.isEmpty() && !CadastrarEVincular(marcadas))
    return;
  int importadas = 0;
  for (const nfe::TNFe *n : std::as_const(marcadas)) {
    const TReturnBoolean r = importacaonfe::ImportarNota(con, *n, e);
    if (!r.Value) {
      Aviso(r.Mensage);
      return;
    }
    ++importadas;
  }
  Aviso(importadas > 0 ? QString::number(importadas) + QStringLiteral(" NFe(s) importada(s) com sucesso.")
                       : QStringLiteral("Não há NFe para ser importada."));
  btnPasta->setEnabled(true);
}
