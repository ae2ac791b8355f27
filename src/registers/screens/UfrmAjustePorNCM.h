#pragma once
// "Ajuste por Posição do NCM": one product tax column rewritten for every product whose NCM begins
// with the position typed, one statement and one commit per "Aplicar".
#include "platform/ui/ComboBoxEx2.h"
#include "platform/ui/EditEx.h"

#include <QDialog>
#include <QList>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTabWidget>

class TfrmAjustePorNCM : public QDialog
{
  Q_OBJECT
public:
  // Kinds of input of a line.
  enum class TEntrada { Lista, Numero, Inteiro, NaturezaReceita, Cfop };

  struct TLinha
  {
    bool Entrada = true;
    QString Legenda;
    TEntrada Tipo = TEntrada::Numero;
    QStringList Colunas;
    QString Texto; // after "PERMANENTEMENTE "
    QStringList Itens;
    QWidget *Campo = nullptr;      // the combo or the number edit; the key edit of the lookups
    TEditEx *Codigo = nullptr;     // the code edit of the revenue-nature lookup
    QPushButton *Aplicar = nullptr;
  };

  explicit TfrmAjustePorNCM(QWidget *parent = nullptr);
  TfrmAjustePorNCM(const QSqlDatabase &conexao, QWidget *parent);

  TEditEx *edtPosicao;
  QTabWidget *pcImpostos;
  QPushButton *btnSair;

  const QList<TLinha> &Linhas() const { return fLinhas; }
  // The line of a product column (its first column).
  const TLinha *Linha(const QString &coluna) const;

private:
  void Montar();
  void Aplicar(const TLinha &linha);
  void EscolherNatureza(const TLinha &linha, bool pis);
  void EscolherCfop(const TLinha &linha);
  void Proteger(const std::function<void()> &acao);

  QSqlDatabase fConexao;
  QList<TLinha> fLinhas;
};
