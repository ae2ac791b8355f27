#pragma once
// The free settings: one descriptor per key (control, group or file key, form, default), in the
// order the save writes them, and the model the settings screen is a view of. Loading and saving go
// through the descriptor list, so every key is read and written the same way.
#include "core/Retornos.h"
#include "core/Datas.h" // FracaoDiaHora
#include "foundation/PadroesInstalacao.h"
#include "shell/ConfigLivresChaves.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <optional>

// Value forms, with an explicit pt-BR locale.
QString FracaoDiaTexto(const QTime &hora);
QString NumeroConfigTexto(const QString &texto, int decimais);

// Product groups of the delivery redirection: three-digit ids joined by commas.
QString IdGrupoTexto(int id);
// Refuses an id above 999 with "Grupo de produtos acima de 999 não pode ser redirecionado.".
QString AdicionarGrupoProdutos(const QString &lista, int id);
QString RemoverGrupoProdutos(const QString &lista, const QString &id);
// The ids as numbers for an SQL condition ("1, 12"); empty when there are none. Only digits pass.
QString IdsGrupoProdutosSQL(const QString &lista);

// Statements of the two look-ups of the screen (with "%%" where the search goes).
QString SqlListaClientesConfig();
// dentro: only the groups of the list; otherwise only those not in it.
QString SqlListaGruposConfig(const QString &lista, bool dentro);

// Where the model reaches outside; tests replace them.
struct TFontesConfig
{
  // Printer names of a receipt-printer maker (CUPS queues for 2 and 6).
  std::function<QStringList(int fabricante)> Impressoras;
  // The certificate choice of the NF-e emitter: Value is the chosen serial.
  std::function<TReturnString(const QSqlDatabase &conexao)> SelecionarCertificado;
  // The lookup list: true with the chosen row's values by column name.
  std::function<bool(const QString &titulo, const QString &sql, QVariantMap &escolhido)> ListaAuxiliar;
  // A folder chooser and a file chooser (empty: cancelled).
  std::function<QString(const QString &titulo, const QString &pasta)> EscolherPasta;
  std::function<QString(const QString &titulo, const QString &pasta, const QString &filtro)> EscolherArquivo;
};
TFontesConfig &FontesConfig();

// A refused save: the message, its icon, the tab and the control to show.
struct TFalhaConfig
{
  QString Mensagem;
  int Icone = 0;
  QString Aba;
  QString Controle;
  // Another station changed keys since the read: the screen shows the values now stored.
  bool Conflito = false;
};


class TConfiguracoesLivres
{
public:
  explicit TConfiguracoesLivres(const QSqlDatabase &conexao);

  // Fills the lists and reads every value (the read is then ended).
  void Carregar();

  // Values by control: bool, int (index, whole number, item index of a code list), QString, QTime.
  QVariant Valor(const QString &controle) const { return fValores.value(controle); }
  void SetValor(const QString &controle, const QVariant &valor) { fValores.insert(controle, valor); }
  // The items of a list control.
  QStringList Itens(const QString &controle) const { return fListas.value(controle); }
  void SetItens(const QString &controle, const QStringList &itens) { fListas.insert(controle, itens); }
  // The code a code list stores for its item index.
  QString CodigoDe(const QString &controle, int indice) const;

  // The printer items of a maker's code (empty for the makers without printer names).
  static QStringList ImpressorasDe(int fabricante);
  static int CodigoFabricante(const QString &item);
  // `NFe`/`EmissorNFe` as read.
  int EmissorNFe() const { return fEmissorNFe; }

  // The four checks, in order; the first that fails.
  std::optional<TFalhaConfig> Verificar() const;
  // Checks (showing the refusal), then writes, in one unit of work, the keys the operator changed
  // and the defaults shown for keys without a row; the file values and the UniNFe file follow. A
  // key another station changed since the read keeps that station's value: the model takes it and
  // the changed ones are reported (Conflito) after the others were saved. The refusal or report,
  // or none when saved.
  std::optional<TFalhaConfig> Salvar(const QString &titulo);

private:
  void CarregarListas();
  QVariant LerValor(const TChaveConfig &c, const QString &texto);
  // Writes one changed key unless another station changed it since the read; false then.
  bool GravarSeInalterado(const TChaveConfig &c, const QString &texto);
  // The model takes the value now stored for a key another station wrote.
  void AdotarArmazenado(const TChaveConfig &c);
  QString TextoArmazenado(const TChaveConfig &c) const;
  QString LerArquivo(const TChaveConfig &c) const;
  void GravarArquivo(const TChaveConfig &c, const QString &texto) const;
  void AtualizarUniNFe() const;
  QString Padrao(const TChaveConfig &c) const;

  QSqlDatabase fConexao;
  QHash<QString, QVariant> fValores;
  QHash<QString, QStringList> fListas;
  // The stored text of the sealed keys as read, to write them back untouched.
  QHash<QString, QString> fSelados;
  QHash<QString, QString> fLidos;
  // The stored text of each key of the table as read, by control (or key); absent: no row.
  QHash<QString, QString> fArmazenados;
  // The stored form of what the screen showed after the read (or the last save), by key.
  QHash<QString, QString> fMostrados;
  TPadroesInstalacaoConfig fPadroes;
  int fEmissorNFe = 1;
};
