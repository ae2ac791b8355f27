#pragma once
// The controls of the support settings screen: one descriptor per control (store, group or
// section, key, form, default), tab by tab, read and written by the same list so loading and
// saving cannot drift.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

// Where a value is kept.
enum class TLojaSuporte {
  Empresa, // a column of the company row (the data module's company dataset)
  Tabela,  // table `configuracoes` (group, key)
  Arquivo, // the configuration file, through the accessor of the descriptor
  Nenhuma  // shown only (this machine's serial)
};

// How a value is kept in the model and shown.
enum class TFormaSuporte {
  Texto,    // QString; edit box
  Booleano, // bool; check box ("True"/"False" in the table)
  SN,       // bool; check box, "S"/"N"
  Indice,   // int; item index of a radio group or fixed list
  Inteiro,  // int; spin box
  Codigo,   // QString: the code between "[" and "]" of the chosen item ("" none)
  ItemTexto,// QString: the text of the chosen item (printer name, port, baud rate); editable list
  Digitos   // QString of digits only (the WhatsApp number)
};

struct TChaveSuporte
{
  QString Controle; // objectName of the control; the column name for values without a control
  QString Aba;      // tab objectName; empty for values without a control
  QString Caixa;    // caption of the group box holding it, empty when none
  QString Legenda;
  TLojaSuporte Loja = TLojaSuporte::Tabela;
  QString Grupo;    // group of `configuracoes`, or the file's section (for reading only)
  QString Chave;    // key or column
  TFormaSuporte Forma = TFormaSuporte::Texto;
  QVariant Padrao;  // default in model form
  QStringList Itens;       // fixed items
  QString SemPar;          // Codigo: the code taken when the stored one matches no item
  bool Minusculas = false; // keeps typed case
  bool Mascarado = false;  // shows its text masked
  bool SomenteLeitura = false;
  QString Dica;            // tool tip; "%1" stands for the installation file's path
  bool Oculto = false;
  bool NaoCarregar = false; // written on save, never read
  int Minimo = 0;
  int Maximo = 0;
  QString Mascara;          // input mask of the edit box
  // File values: read and written through the configuration objects' setters.
  std::function<QVariant()> Ler;
  std::function<void(const QVariant &)> Gravar;
  std::function<QVariant()> PadraoFn; // a default known only at run time
};

// Every control of the screen, tab by tab, in the order of the save.
const QList<TChaveSuporte> &ChavesSuporte();
const TChaveSuporte *ChaveSuporte(const QString &controle);

// Tabs: objectName and caption, in order (the two device tabs that are never shown are left out).
struct TAbaSuporte
{
  QString Nome;
  QString Legenda;
};
QList<TAbaSuporte> AbasSuporte();
// The 33 scale model names, in the order the file keeps their index.
QStringList ModelosBalanca();
