#pragma once
// The three small dialogs of the NF-e events an operator sends by hand: cancellation of an
// authorised note, correction letter, and voiding of a range of numbers of one AIDF. Each works on
// the row that is current in the data module's shared dataset (movements, AIDFs) or on the one it
// is given, and closes with OK when the event went through.
#include <QDialog>
#include <QSqlDatabase>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class TEditEx;

class TfrmCancelaNFe : public QDialog
{
  Q_OBJECT
public:
  // The current movement of the shared movement dataset.
  explicit TfrmCancelaNFe(QWidget *parent = nullptr);
  TfrmCancelaNFe(const QSqlDatabase &conexao, qint64 idMovimentacao, const QString &chave, QWidget *parent = nullptr);

  TEditEx *edtChave;
  TEditEx *edtMotivo;
  QPushButton *btnGerar;
  QPushButton *btnSair;

  void btnGerarClick();

protected:
  void showEvent(QShowEvent *e) override;

private:
  void Montar();
  QSqlDatabase fConexao;
  qint64 fIdMovimentacao = 0;
  QString fChave;
};

class TfrmCartaCorrecao : public QDialog
{
  Q_OBJECT
public:
  explicit TfrmCartaCorrecao(QWidget *parent = nullptr);
  TfrmCartaCorrecao(const QSqlDatabase &conexao, qint64 idMovimentacao, const QString &chave, const QString &textoCCe,
                    QWidget *parent = nullptr);

  TEditEx *edtChave;
  QPlainTextEdit *mTexto;
  QLabel *LabelStatus;
  QPushButton *btnGerar;
  QPushButton *btnSair;

  void btnGerarClick();

protected:
  void showEvent(QShowEvent *e) override;

private:
  void Montar();
  QSqlDatabase fConexao;
  qint64 fIdMovimentacao = 0;
  QString fChave, fTextoCCe;
};

class TfrmInutilizacaoNFe : public QDialog
{
  Q_OBJECT
public:
  // The current AIDF of the shared AIDF dataset.
  explicit TfrmInutilizacaoNFe(QWidget *parent = nullptr);
  TfrmInutilizacaoNFe(const QSqlDatabase &conexao, int idAidf, QWidget *parent = nullptr);

  TEditEx *especie;
  TEditEx *serie;
  TEditEx *aidf;
  TEditEx *ultimoNumero;
  QSpinBox *edtNumInicial;
  QSpinBox *edtNumFinal;
  TEditEx *edtJustificativa;
  QLabel *LabelStatus;
  QPushButton *btnInutilizar;
  QPushButton *btnSair;

  void btnInutilizarClick();

protected:
  void showEvent(QShowEvent *e) override;

private:
  void Montar();
  // The AIDF's row as stored now.
  void LerAidf();
  QSqlDatabase fConexao;
  int fIdAidf = 0;
};
