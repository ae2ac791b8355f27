#pragma once
// Record NVC of the accounting export: one line per consumer sales note or NFC-e of the period in
// one direction, each emitted one followed by its item lines PNC and its analytic lines IVC.
#include "books/accounting/UBaseFortes.h"

#include <QHash>
#include <QList>
#include <QSqlRecord>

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
  // One slice of the period's notes with their lines.
  void GerarNotas(const QList<qint64> &fatia, const QString &origem);
  // The item rows and the analytic groups of a slice of notes, indexed by note.
  void PrepararItens(const QList<qint64> &fatia, const QString &origem);
  void GerarPNC(qint64 idMovimentacao);
  void GerarIVC(qint64 idMovimentacao);
  QString FiltroNotas(const QString &alias) const;
  QVariantList ValoresFiltro() const;

  QHash<qint64, QList<QSqlRecord>> fPNC;
  QHash<qint64, QList<QSqlRecord>> fIVC;
};

} // namespace fortes
