#pragma once
// The support settings screen's actions that work without widgets: the tabs shown, the printer
// maker's rules, city-code ISS lists, secondary CNAEs, the UniNFe import, the version cleaning
// and the stock recalculations.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

class TDataSet;

// The tab "Conexão" is shown only when the program's major version is below 4.
bool MostrarAbaConexao(const QString &versao);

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

// Secondary CNAE lists ("," between codes): an added code already listed changes nothing.
QString AdicionarCnaeSecundario(const QString &lista, const QString &codigo);
QString RemoverCnaeSecundario(const QString &lista, const QString &codigo);
// Reloads the grid's query with the codes bound as values (none: no row).
void AtualizarCnaes(TDataSet &consulta, const QString &lista);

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
