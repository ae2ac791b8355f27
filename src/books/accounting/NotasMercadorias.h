#pragma once
// Record NFM of the accounting export: one line per goods invoice (model 1 and NF-e) of the period
// in one direction, each emitted one followed by its item lines PNM and its analytic lines INM.
#include "books/accounting/UBaseFortes.h"

#include <memory>

namespace fortes {

class TNFM : public TGeradorFortes
{
public:
  explicit TNFM(const QSqlDatabase &conexao) : TGeradorFortes(QStringLiteral("NFM"), conexao) {}

  // "E" or "S": the computed direction, where a cancelled entry the company issued itself counts
  // as an exit.
  QString ModoMovimentacao;
  QDate DtInicio;
  QDate DtFim;
  QString Estabelecimento;
  void DefinirParametros(const TParametrosFortes &p) override;

  // 101/102 "00", 201/202 "10", 203 "30", 300 "41", 400 "40", 500 "60", 900 "90", 0 "00"; any other
  // code its last two digits.
  static QString ConverterCstIcms(const QString &cst);
  // 0 "1", 40 and 41 "2", anything else "3".
  static QString TributacaoIcms(qint64 cst2);

protected:
  void Executar() override;

private:
  // One page of the period's documents with their lines.
  void GerarDocumentos(const TPaginaFortes &pagina, const QString &origem);
  // The item rows and the analytic groups of a page of documents, read along with the documents.
  void PrepararItens(const TPaginaFortes &pagina, const QString &origem);
  void GerarPNM(qint64 idMovimentacao);
  void GerarINM(qint64 idMovimentacao, const QString &docProprio, const QString &tpNota, const QString &uf, bool entrada);
  QString FiltroDocumentos() const;
  QVariantList ValoresFiltro() const;

  std::unique_ptr<TLinhasFortes> fPNM;
  std::unique_ptr<TLinhasFortes> fINM;
};

} // namespace fortes
