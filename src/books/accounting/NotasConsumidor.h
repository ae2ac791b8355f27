#pragma once
// Record NVC of the accounting export: one line per consumer sales note or NFC-e of the period in
// one direction, each emitted one followed by its item lines PNC and its analytic lines IVC.
#include "books/accounting/UBaseFortes.h"

#include <memory>

namespace fortes {

class TNVC : public TGeradorFortes
{
public:
  explicit TNVC(const QSqlDatabase &conexao) : TGeradorFortes(QStringLiteral("NVC"), conexao) {}

  // "E" or "S", compared with the stored direction of the note.
  QString ModoMovimentacao;
  QDate DtInicio;
  QDate DtFim;
  QString Estabelecimento;
  void DefinirParametros(const TParametrosFortes &p) override;

protected:
  void Executar() override;

private:
  // One page of the period's notes with their lines.
  void GerarNotas(const TPaginaFortes &pagina, const QString &origem);
  // The item rows and the analytic groups of a page of notes, read along with the notes.
  void PrepararItens(const TPaginaFortes &pagina, const QString &origem);
  void GerarPNC(qint64 idMovimentacao);
  void GerarIVC(qint64 idMovimentacao);
  QString FiltroNotas(const QString &alias) const;
  QVariantList ValoresFiltro() const;

  // The page's items and their sums by CFOP, note by note.
  std::unique_ptr<TLinhasFortes> fPNC;
  std::unique_ptr<TLinhasFortes> fIVC;
};

} // namespace fortes
