#pragma once
// The support settings: one descriptor per control (store, group or section, key, form, default),
// read and written by the same list so loading and saving cannot drift; the model the support
// settings screen is a view of; and the screen's actions that work without widgets (city-code ISS
// lists, secondary CNAEs, the UniNFe import, the version cleaning and the stock recalculations).
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

class TDataSet;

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
// The tab "Conexão" is shown only when the program's major version is below 4.
bool MostrarAbaConexao(const QString &versao);

// A refused save: message, tab and control to focus.
struct TFalhaSuporte
{
  QString Mensagem;
  QString Aba;
  QString Controle;
};

// What the receipt-printer maker enables.
struct TRegraFabricante
{
  bool Porta = false;
  bool Impressora = false;
  bool Baud = false;
  bool PreVisualizar = false;
  bool KeyCodes = false;
};
TRegraFabricante RegraFabricante(int codigo);

// The ISS taxation items of a city code.
QStringList ItensTributacaoISS(int codCidade);
// The 33 scale model names, in the order the file keeps their index.
QStringList ModelosBalanca();

// Secondary CNAE lists ("," between codes): an added code already listed changes nothing.
QString AdicionarCnaeSecundario(const QString &lista, const QString &codigo);
QString RemoverCnaeSecundario(const QString &lista, const QString &codigo);
// Reloads the grid's query with the codes bound as values (none: no row).
void AtualizarCnaes(TDataSet &consulta, const QString &lista);

// A whole number, or padrao when the text is not one.
int InteiroSuporte(const QString &texto, int padrao);
// A folder as stored: with a trailing "/".
QString PastaComBarra(const QString &pasta);

// The NF-e folders of a UniNFe configuration file.
struct TImportacaoUniNFe
{
  QString Erro; // the refusal shown; empty on success
  QString Aguardando, Arquivadas, Enviar, Enviadas, Retorno, Recusadas;
  QString FormatoSubPastas;
};
TImportacaoUniNFe ImportarUniNFe(const QString &caminho, const QString &cnpj);
// "A" → yyyy, "M" → mm, "D" → dd, lower case.
QString FormatoSubPastasUniNFe(const QString &diretorioSalvarComo);

// The program started again and this one ended; tests replace it.
std::function<void()> &ReiniciarProgramaSuporte();
// Version cleaning: the capture off with exactly two servers, the version keys emptied and
// committed, then the restart.
void LimparVersao(QSqlDatabase &conexao);
// The two recalculations, one unit of work each. Errors: "Erro ao executar Recalculo" + CR + message.
QString SqlRecalculoEstoque();
QString SqlRecalculoEstoqueMultiplo();
void RecalcularEstoque(QSqlDatabase &conexao);
void RecalcularEstoqueMultiplo(QSqlDatabase &conexao);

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
