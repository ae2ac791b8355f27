#pragma once
// What the accounting-export screen does besides showing itself: its remembered choices (settings
// group "fortes"), the checks before a run, the run with its delivery to the accountant, and the
// inventory tab's product list, item list and stock adjustment.
#include "books/accounting/Fortes.h"
#include "core/Currency.h"
#include "platform/db/DataSet.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace fortes {

// The program's edition and the fiscal-printer constant: which file boxes exist.
struct TEdicaoFortes
{
  bool QLNX = false;
  bool VRZM = true;
  bool WDRT = false;
  bool ImpressoraFiscal = false;

  bool MostraCupons() const { return ImpressoraFiscal; }
  bool MostraISS() const { return !QLNX; }
  bool MostraCTCs() const { return !QLNX && !VRZM; }
  bool MostraLMC() const { return WDRT; }
};

struct TEscolhasFortes
{
  QDate Inicio;
  QDate Fim;
  QString Codigo;
  QString Estabelecimento;
  QString Local;
  int OrigemCSTs = 0;
  bool NfEntrada = true;
  bool NfSaida = true;
  bool Producao = true;
  bool CupomFiscal = true;
  bool IssEntrada = true;
  bool IssSaida = true;
  bool Ctc = true;
  bool Lmc = true;
};

// A check that stops the run: its message and the control to focus (empty: none).
struct TParadaFortes
{
  QString Mensagem;
  QString Controle;
};

// Characters 9 to 12 of the company CNPJ without its punctuation.
QString EstabelecimentoDoCnpj();
// A folder the files can go to.
bool PastaDestinoValida(const QString &pasta);

class TExportacaoFortes
{
public:
  TExportacaoFortes(const QSqlDatabase &conexao, const TEdicaoFortes &edicao) : fConexao(conexao), fEdicao(edicao) {}

  static const QString Titulo;

  // The stored choices, defaults for what is missing or unreadable; boxes of this edition that do
  // not exist read unchecked.
  TEscolhasFortes LerEscolhas() const;
  // Writes the choices of the export tab in one unit of work.
  void GravarEscolhas(const TEscolhasFortes &e);
  void GravarEscolhasInventario(const QDate &fim, const QString &codigo, const QString &local, const QString &motivo);

  // The first check the choices and the company record fail, without asking anything.
  std::optional<TParadaFortes> Conferir(const TEscolhasFortes &e) const;

  // The run after the checks: the accountant's address, the choices written, the export and, when
  // it had no error, the month recorded, the archives packed, uploaded and mailed. False when it
  // stopped before the export or the export had errors.
  bool Executar(const TEscolhasFortes &e);

  TLogFortes Log;
  TProgressoFortes ProgressoRegistros;
  TProgressoFortes ProgressoItens;
  // The mail port of the sending account (tests point it at their server).
  int PortaSmtp = 587;
  // What the last run produced.
  QStringList Gerados;
  QString ArquivoFortes;
  QString ArquivoXml;

private:
  bool PerguntaEmail(const QString &inicio, const QString &motivo);

  QSqlDatabase fConexao;
  TEdicaoFortes fEdicao;
};

// The inventory grid: the in-memory table and its calculated fields (rounded through TCalculo).
// Rows can be added only while Inserir is on; Calcular off leaves the calculated fields as they are.
class TInventarioFortes
{
public:
  TInventarioFortes();
  TDataSet &Tabela() { return fTabela; }
  bool Inserir = false;
  bool Calcular = true;

  // Sum of BaseCalculo, and the label text "Total: R$ …".
  Currency Total();
  QString TextoTotal();

  struct TFiltro
  {
    QDate Data;
    // The checked codes, as in the list ("000", "102").
    QStringList Codigos;
    bool PrecoCusto = false;
    bool CstCadastro = true;
    bool SomenteAtivos = false;
  };
  // Empties the grid and fills it with the products in stock at the date.
  void Filtrar(const QSqlDatabase &conexao, const TFiltro &f);

  // Raises each row's stock above 1 by the percentage (3 decimals), never below 1.
  void AjustarEstoque(double percentual);

private:
  TDataSet fTabela;
};

// The item list of the inventory file, owned.
struct TResultadoIIV
{
  bool Ok = false;
  QString Mensagem;
  std::vector<std::unique_ptr<TIivDto>> Itens;
  TListaIiv Lista() const;
};

struct TDadosIIV
{
  QDate Data;
  // The reason as listed: "[01] No final do período".
  QString Motivo;
};
TResultadoIIV MontarListaIIV(TDataSet &cds, const TDadosIIV &d);

} // namespace fortes
