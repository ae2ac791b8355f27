#pragma once
// The support settings model the support settings screen is a view of: the values of every
// control of ConfiguracoesSuporteChaves.h, their checks and the save.
#include "shell/ConfiguracoesSuporteChaves.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

class TDataSet;

// A refused save: message, tab and control to focus.
struct TFalhaSuporte
{
  QString Mensagem;
  QString Aba;
  QString Controle;
};

// A whole number, or padrao when the text is not one.
int InteiroSuporte(const QString &texto, int padrao);

class TConfiguracoesSuporte
{
public:
  // empresa: the company dataset (the data module's); the model opens it and edits its row.
  TConfiguracoesSuporte(const QSqlDatabase &conexao, TDataSet *empresa);

  // Fills the lists and reads every value; the company row is put in edit (or insert) mode.
  void Carregar();
  // Cancels a row still being edited and ends the read.
  void Fechar();

  QVariant Valor(const QString &controle) const { return fValores.value(controle); }
  void SetValor(const QString &controle, const QVariant &valor) { fValores.insert(controle, valor); }
  QStringList Itens(const QString &controle) const { return fListas.value(controle); }
  void SetItens(const QString &controle, const QStringList &itens) { fListas.insert(controle, itens); }
  TDataSet *Empresa() const { return fEmpresa; }

  // The checks, in order; the first that fails.
  std::optional<TFalhaSuporte> ValidarDados() const;
  // Checks (showing the refusal), asks about a CRT change, then writes every database value and the
  // company row in one unit of work and the file values through their setters, and refreshes the
  // program's company record. The refusal, or none when saved. Database errors raise (nothing of
  // the database is then kept).
  std::optional<TFalhaSuporte> Salvar(const QString &titulo);

  // The maker's printer names (CUPS queues for 2 and 6); tests replace the source.
  static std::function<QStringList(int)> &FonteImpressoras();
  static QStringList ImpressorasDe(int fabricante);

private:
  void CarregarListas();
  QVariant LerTabela(const TChaveSuporte &c) const;
  QString TextoTabela(const TChaveSuporte &c) const;
  QVariant Padrao(const TChaveSuporte &c) const;
  void GravarEmpresa(const TChaveSuporte &c, const QVariant &v);
  void AtualizarEmpresaAtual() const;

  QSqlDatabase fConexao;
  TDataSet *fEmpresa = nullptr;
  QHash<QString, QVariant> fValores;
  QHash<QString, QStringList> fListas;
  QString fCrtLido;
};
