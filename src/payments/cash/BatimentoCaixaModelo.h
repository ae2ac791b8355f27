#pragma once
// The rows of the blind count at closing and its two stages: the operator types what is in the
// drawer per payment type without seeing the system's balance, then gives a reason for each
// difference. The count dialog is a view over this model; tests drive it directly.
#include "core/Currency.h"

#include <QAbstractTableModel>
#include <QList>
#include <optional>

class TBatimentoCaixaModelo : public QAbstractTableModel
{
  Q_OBJECT
public:
  enum Coluna { colCodTipoPg = 0, colDescricao = 1, colValorInformado = 2, colMotivo = 3 };
  // 0 equal, 1 shortage, 2 surplus.
  enum Batimento { btIgual = 0, btFalta = 1, btSobra = 2 };

  struct Linha
  {
    QString codTipopg;
    QString descricao;
    Currency ValorSistema;
    std::optional<Currency> ValorInformado; // empty until typed; 0 is a value
    QString motivo;
  };

  // bResumido: skip the reasons (setting InformarMotivoDiferenca false).
  explicit TBatimentoCaixaModelo(bool bResumido, QObject *parent = nullptr);

  void AddLinha(const QString &codTipopg, const QString &descricao, Currency valorSistema);
  const QList<Linha> &Linhas() const { return fLinhas; }
  int batimento(int linha) const;

  bool bInformacoes() const { return fInformacoes; }
  bool bConferencia() const { return fConferencia; }
  bool bResumido() const { return fResumido; }

  // What "Salvar" leads to: close with OK, or stay open with the focus on a cell (and, in the
  // second stage, the message about the missing reason).
  struct TResultadoSalvar
  {
    bool fechar = false;
    int linha = -1;
    int coluna = -1;
    bool avisarMotivo = false;
  };
  TResultadoSalvar Salvar();

  // Typing, as the grid does it: amounts in the first stage, reasons in the second.
  bool SetValorInformado(int linha, const QString &texto);
  bool SetMotivo(int linha, const QString &texto);

  int rowCount(const QModelIndex &parent = {}) const override;
  int columnCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  bool setData(const QModelIndex &index, const QVariant &value, int role) override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
  // The reasons column appears (end of the first stage).
  void MotivoVisivel();

private:
  QList<Linha> fLinhas;
  bool fInformacoes = true;
  bool fConferencia = false;
  bool fResumido = false;
};
