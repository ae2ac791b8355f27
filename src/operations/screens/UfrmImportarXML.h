#pragma once
// Suppliers' NF-e XML files of a folder (or one downloaded or given file) that concern the company
// and are not movements yet: the operator looks at each, ticks the ones to import, chooses nature,
// CFOP, where taxes come from and the cash data of the payables, and imports them.
#include "foundation/screens/BaseTela.h"
#include "operations/ImportacaoNFe.h"
#include "operations/VinculoFornecedor.h"
#include "platform/nfe/LeitorNFe.h"

#include <QList>
#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class TComboBoxEx2;
class TfrmFornecedorProduto;
struct TCombosImportacao;

class TfrmImportarXML : public TFormTela
{
  Q_OBJECT
public:
  explicit TfrmImportarXML(QWidget *parent = nullptr);

  // Loads that file as the only document of the list, ticked (the download dialog hands its file here).
  Q_INVOKABLE void SetXML(const QString &Arquivo);

  void btnPastaClick();
  void btnDownloadXMLClick();
  void cbNatopChange();
  void BtnOkClick();
  void ExibirNota(int posicao);
  // The folder's files named by a valid key that concern the company and are not imported.
  TReturnBoolean CarregarPasta(const QString &pasta);

  // Shows the linking window modally: true when it closed with "Gravar". Tests answer it themselves.
  std::function<bool(TfrmFornecedorProduto &)> ExecutarVinculo;

  QLineEdit *edtPasta;
  QPushButton *btnPasta;
  TComboBoxEx2 *cbNatop;
  TComboBoxEx2 *cbCFOP;
  TComboBoxEx2 *cbImpCadastro;
  QPushButton *btnDownloadXML;
  QLabel *labelMsg;
  QListWidget *clbNotas;
  QPushButton *BitBtn1;
  QPushButton *BitBtn5;
  QLabel *lNatureza;
  QLabel *lSerie;
  QLabel *lNumero;
  QLabel *lEmitDest;
  QLabel *lMovimentacao;
  QPlainTextEdit *MemoProdutos;
  TComboBoxEx2 *cbCaixa;
  TComboBoxEx2 *cbFormaPgto;
  TComboBoxEx2 *cbContasCaixa;
  TBotaoTela *BtnOk;
  TBotaoTela *BtnCancel;
  // A listed document: its file, by key, and the whole note once it was shown or imported.
  struct TNotaLista
  {
    importacaonfe::TNotaArquivo arquivo;
    std::optional<nfe::TNFeLida> lida;
  };
  // The listed notes, in step with clbNotas.
  QList<TNotaLista> Notas;

protected:
  void FormCreate() override;
  bool FormKeyDown(QKeyEvent *tecla, QWidget *foco) override;

private:
  TCombosImportacao Combos() const;
  void Limpar(bool pasta);
  TReturnBoolean AdicionarXML(const QString &caminho);
  void Listar(const QList<importacaonfe::TNotaArquivo> &notas);
  // The whole note of that entry, read on first use; null, with the operator told, when the file
  // turns out not to be an NF-e.
  const nfe::TNFe *NotaInteira(int posicao);
  void Aviso(const QString &texto);
  bool CadastrarEVincular(const QList<const nfe::TNFe *> &notas);
};
