#pragma once
// The keys of the free settings screen: one descriptor per key (control, group or file key, form,
// default), in the order the save writes them.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// How a value is kept and shown.
enum class TFormaConfig {
  Booleano,      // "True"/"False"; check box
  Indice,        // item index; radio group (or fixed list with Lista)
  Codigo,        // code between "[" and "]" of the chosen item; the model keeps the item index
  CodigoInteiro, // as Codigo, stored as a whole number (Nenhum when the code is not one)
  Inteiro,       // whole number; spin box
  Numero,        // decimal text "0,00" with Decimais places
  Texto,         // text as typed
  TextoLista,    // the text of the chosen item of a list (printers, machine)
  Memo,          // several lines
  FracaoDia,     // time of day stored as the fraction of a day ("0,75")
  HoraTexto,     // time stored as "HH:mm:ss"
  Agora,         // no control: the moment of the save, "dd/MM/yyyy HH:mm:ss"
  Segredo,       // sealed (ProtegerSegredo); masked
  Cifrado,       // the string scrambler; masked
  SomenteLeitura // read, never written
};

struct TChaveConfig
{
  QString Controle;  // objectName of the control
  QString Aba;       // tab caption
  QString Caixa;     // caption of the box holding it, empty when none
  QString Legenda;   // caption
  QString Grupo;     // group of `configuracoes`; empty for a file value
  QString Chave;     // key, or the file property's name
  TFormaConfig Forma = TFormaConfig::Texto;
  QVariant Padrao;   // the default in stored form; invalid: first item / from the file
  QStringList Itens; // fixed items (radio groups, fixed lists)
  int Decimais = 0;
  bool Minusculas = false; // the editor keeps the case as typed
  bool Lista = false;      // an index shown as a drop-down list
  QString Nenhum;          // stored for the none item of a code list ("0", "-1", "3")
  int Minimo = 0;
  int Maximo = 0;
  int Tamanho = 0;         // maximum length of a text editor, 0: any

  bool Arquivo() const { return Grupo.isEmpty(); }
};

// Every key of the screen, in the order of the save.
const QList<TChaveConfig> &ChavesConfiguracoesLivres();
const TChaveConfig *ChaveConfigPorControle(const QString &controle);
