#pragma once
// Production entries: a movement of kind "PRO", mode "E", whose lines are the products made. The
// screens keep the entry and its lines in data-object lists; the checks, the list's select and the
// save live here so that they run without widgets.
#include "data/blo/Itens.h"
#include "data/blo/Movimentacao.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace producao {

// "[M] Montando", "[E] Normal", "[C] Cancelado".
QStringList ItensSituacao();

// Where the operator is sent by a refused entry.
enum class TFocoProducao { Nenhum, Data, Responsavel, Adicionar };

struct TFalhaProducao
{
  QString Mensagem;
  TFocoProducao Foco = TFocoProducao::Nenhum;
  bool Ok() const { return Mensagem.isEmpty(); }
};

// The entry's checks, in order: the date within 60 months back and one month ahead of hoje, a
// responsible operator (id above 0), at least one line.
TFalhaProducao Validar(const QDate &aData, int aIdResponsavel, qsizetype aQtdeItens, const QDate &aHoje);

// 1 for the first line, else the last line's number plus 1.
int ProximoItem(const TObjLstDto<TItensDto> &aItens);

// What the master screen saves: the situation code, the date and the responsible operator.
struct TCabecalhoProducao
{
  QString Situacao;
  QDate Data;
  int IdOperador = 0;
  QString NomeOperador;
};

// Writes the entry and, in list order, each line with the entry's id, in one unit of work. A
// failure rolls everything back, puts the objects back as they were before (so a second attempt
// writes them again) and returns the message; empty on success.
QString Salvar(const QSqlDatabase &aConexao, TMovimentacaoDto &aDto, const TCabecalhoProducao &aCabecalho,
               TObjLstDto<TItensDto> &aItens);

// The list's select: production entries of the period (both days included), of one situation
// unless aSituacao is empty.
TComandoSql LinhasFiltrar(const TMovimentacaoBlo &aBlo, const QDate &aInicio, const QDate &aFim,
                          const QString &aSituacao);

// Runs one removal and commits; a failed result or error rolls back and gives the message
// (empty on success).
QString Apagar(const QSqlDatabase &aConexao, const std::function<TReturnBoolean()> &aApagar);

// The pick lists of the screens.
QString SqlResponsaveis();
QString SqlProdutosProducao();

} // namespace producao
