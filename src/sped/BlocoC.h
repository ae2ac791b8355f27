#pragma once
// Block C: the goods documents of the period. Here the frame (C001, C990) and the NF-e and NFC-e
// registers: C100, C170 and C171 for NF-e of other issuers, C190 with C191 per document.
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

  void GerarC100();
  // The C190 groups of the period's regular documents, by document.
  void LerGruposC190();
  // Totals mode: the document's sums, nothing written.
  TC190 TotaisC190(qint64 idMovimentacao) const;
  // Write mode: the C190 (and C191) lines and the document's LstC190 entry.
  void GerarC190(qint64 idMovimentacao);
  void GerarC170(qint64 idMovimentacao);
  // The C171 lines of a document by product.
  QHash<qint64, QStringList> LinhasC171(qint64 idMovimentacao);

  QString fPerfil;
  QDate fDtInicio, fDtFim;
  bool fGravarDadosECF = true;
  bool fGravarDadosLMC = true;
  TOrigemCSTs fOrigemCSTs = cstProdutos;
  QList<TC190> fLstC190;
  QHash<qint64, QList<TGrupoC190>> fGruposC190;
};

} // namespace efd
