#pragma once
// Block C: the goods documents of the period. The frame (C001, C990) and the NF-e and NFC-e
// registers (C100, C170 and C171 for NF-e of other issuers, C190 with C191 per document) are here;
// the consumer notes of model 02 (TBlocoC300), the fiscal printers (TBlocoC400) and the CF-e
// (TBlocoC800) are record groups of their own whose lines this block takes in turn.
#include "sped/RegistrosBlocoC.h"
#include "sped/UBaseEFD.h"

#include <QHash>

namespace efd {

class TBlocoC : public TBaseEFD
{
public:
  explicit TBlocoC(const QSqlDatabase &conector) : TBaseEFD(conector) {}

  void SetDataInicio(const QDate &d) { fDtInicio = d; }
  void SetDataFim(const QDate &d) { fDtFim = d; }
  // Spelt as the settings name it.
  void SetPerffil(const QString &p) { fPerfil = p; }
  QString Perffil() const { return fPerfil; }
  void SetGravarDadosECF(bool v) { fGravarDadosECF = v; }
  bool GravarDadosECF() const { return fGravarDadosECF; }
  void SetGravarDadosLMC(bool v) { fGravarDadosLMC = v; }
  void SetOrigemCSTs(TOrigemCSTs o) { fOrigemCSTs = o; }

  TBlocoC &GetStrings();
  // One entry per regular document that wrote C190 lines; block E reads it.
  const QList<TC190> &LstC190() const { return fLstC190; }

private:
  // One C190 group of a document: CST, CFOP and rate, with its sums.
  struct TGrupoC190
  {
    QString Uf, Cst, Cfop;
    Currency PIcms, ValOperacao, BcIcms, ValIcms, BcIcmsSt, ValIcmsSt, ValRedBc, ValIpi, PFcp;
  };

  // A regular document's sums over its items that are not cancelled.
  struct TSomasItens
  {
    Currency BcIcms, ValIcms, BcIcmsSt, ValIcmsSt;
  };

  // Every product whose CST the block would write empty (a field the layout requires): one error
  // line naming the product and the code it lacks, so the file is refused before it is written.
  void ConferirCsts();
  void GerarC100();
  // The C190 groups of the period's regular documents, by document, and their items' sums.
  void LerGruposC190();
  // Totals mode: the document's sums, nothing written.
  TC190 TotaisC190(qint64 idMovimentacao) const;
  // Write mode: the C190 (and C191) lines and the document's LstC190 entry.
  void GerarC190(qint64 idMovimentacao);
  void GerarC170(qint64 idMovimentacao);
  // The C171 lines of a document by product.
  QHash<qint64, QStringList> LinhasC171(qint64 idMovimentacao);

  // The lines and error lines of a record group, after those written so far.
  void Anexar(TBaseEFD &grupo);

  QString fPerfil;
  QDate fDtInicio, fDtFim;
  bool fGravarDadosECF = true;
  bool fGravarDadosLMC = true;
  TOrigemCSTs fOrigemCSTs = cstProdutos;
  QList<TC190> fLstC190;
  QHash<qint64, QList<TGrupoC190>> fGruposC190;
  QHash<qint64, TSomasItens> fSomasItens;
};

} // namespace efd
