#pragma once
// The twin report screens that print one line per product with up to seven extra columns chosen in
// a check list (stock per location, price per table). The value columns are named by their slot;
// each slot's heading shows the chosen row's name with "_" for every blank.
#include "platform/ui/ComboBoxEx2.h"
#include "platform/ui/ControlesEx.h"
#include "platform/ui/EditEx.h"
#include "reports/screens/UrptFiltrado.h"

#include <QPushButton>

class TrptColunasProduto : public TrptFiltrado
{
  Q_OBJECT
public:
  static constexpr int kSlots = 7;

  TComboBoxEx2 *cbGrupoProduto;
  TRadioGroupEx *rgStatus;
  TCheckListBoxEx *clbColunas;
  TEditEx *edtProdutos;
  QPushButton *btnProdutos;

  // Heading and value field of slot n (1 to 7).
  TRelElemento *Cabecalho(int n) { return QuickRep.Elemento(fPrefixoCabecalho + QString::number(n)); }
  TRelElemento *Valor(int n) { return QuickRep.Elemento(fPrefixoValor + QString::number(n)); }
  // The codes of the checked items.
  QStringList Marcados() const;

  void BtnPrintClick() override;
  void EscolherProduto();

  struct TColunaEscolhida
  {
    int Id = 0;
    QString Cabecalho;
  };

protected:

  // listaSql: the active rows as code and name ordered by code; nomeLista: the check list's
  // objectName; excesso: the text after "Só é possível selecionar 7 ".
  TrptColunasProduto(QWidget *pai, const QString &caption, const QString &rotuloLista, const QString &nomeLista, const QString &listaSql,
                     const QString &campoCodigo, const QString &campoTexto, const QString &excesso, const QString &prefixoCabecalho,
                     const QString &prefixoValor);
  // Lays out the printout: "Produto", the first value column and the seven slots.
  void MontarRelatorio(const QString &cabecalhoPrimeira, const QString &campoPrimeira, const QString &mascara, double larguraProduto);

  // The columns of this print (at most seven), in order.
  virtual QList<TColunaEscolhida> Colunas(const QStringList &marcados) = 0;
  // The select list: "produto", the first value column and one column "col" + n per chosen column.
  virtual QString ListaSelecao(const QList<TColunaEscolhida> &colunas, QVariantMap &valores) = 0;
  // The joins after "FROM produtos AS p LEFT JOIN grupo_produtos AS gp".
  virtual QString Juncoes(const QList<TColunaEscolhida> &colunas, QVariantMap &valores);
  // The chosen rows among the active ones ordered by code, at most seven; sql gives `codigo` and
  // `descricao` and ends in a condition the codes are added to.
  QList<TColunaEscolhida> LerColunas(const QString &sql, const QStringList &marcados);

private:
  void LimiteMarcados(QListWidgetItem *item);

  QString fExcesso, fPrefixoCabecalho, fPrefixoValor, fIdProduto;
};
