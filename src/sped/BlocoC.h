#pragma once
// Block C: the goods documents of the period. The frame (C001, C990) and the NF-e and NFC-e
// registers (C100, C170 and C171 for NF-e of other issuers, C190 with C191 per document) are here;
// the consumer notes of model 02, the fiscal printers and the CF-e each have a source of their own.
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

  // Consumer notes of model 02: the daily summary tree (profile B) or one register per note (A).
  void GerarC300();
  void GerarC310();
  void GerarC320();
  void GerarC321();
  void GerarC350();
  void GerarC370(qint64 idMovimentacao);
  void GerarC390(qint64 idMovimentacao);

  // Fiscal printers: per printer its reductions with their totals.
  void GerarC400();
  void GerarC405(const QString &numFabricacao);
  void GerarC420(qint64 idReducao, const QDate &dia);
  void GerarC425(const QString &codTotalizador, const QDate &dia);
  void GerarC460(const QString &numFabricacao, const QDate &dia);
  void GerarC470(qint64 idMovimentacao);
  void GerarC490(const QString &numFabricacao, const QDate &dia);
  // The CST column of the items by OrigemCSTs (i: item, p: product).
  QString ColunaCst() const;

  // CF-e of the SAT equipment: per coupon (profile A) or per equipment and day (B).
  void GerarC800();
  void GerarC850();
  void GerarC860();
  void GerarC890();

  QString fPerfil;
  QDate fDtInicio, fDtFim;
  bool fGravarDadosECF = true;
  bool fGravarDadosLMC = true;
  TOrigemCSTs fOrigemCSTs = cstProdutos;
  QList<TC190> fLstC190;
  QHash<qint64, QList<TGrupoC190>> fGruposC190;
  QHash<qint64, TSomasItens> fSomasItens;
  std::vector<TC300> fLstC300;
  std::vector<TC800> fLstC800;
  std::vector<TC860> fLstC860;
};

} // namespace efd
