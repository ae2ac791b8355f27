#pragma once
// The NF-e builder: turns one fiscal movement (its row, items, accounts and referenced notes) into
// one NF-e (model 55) or NFC-e (model 65) in the NF-e engine, and saves its XML in a folder private
// to the user, from which the emitter loads, signs and sends it. Nothing is written to the database.
#include "core/Retornos.h"
#include "fiscal/nfe/RaizXMLApoio.h"
#include "platform/nfe/MotorNFe.h"

#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <memory>

namespace emissaonfe {

class TRaizXML
{
public:
  // acbr: the engine the document is built in (the emitter's GetACBrNFe); none: the builder makes
  // and configures its own from the company record and the settings.
  TRaizXML(nfe::TMotorNFe *acbr, const QSqlDatabase &conector);
  ~TRaizXML();
  TRaizXML(const TRaizXML &) = delete;
  TRaizXML &operator=(const TRaizXML &) = delete;

  qint64 Movimentacao() const { return FMov; }
  void SetMovimentacao(qint64 value) { FMov = value; }
  // The access key of the built document; empty when the engine holds none.
  QString ChaveNfe() const;
  QString FileName() const { return fFileName; }

  // Builds the document and saves its XML to FileName. Every failure raises
  // "TRaizXML.Salvar" + CR + the reason.
  bool Salvar();
  // The engine's business-rule check of the notes it holds.
  void Validar(TReturnString &r);

  nfe::TMotorNFe &ACBrNFe() { return *fACBrNFe; }

  // Where the XML goes: the program folder's "Temp", created for the user alone (mode 0700). The
  // shared temporary folder would let another local user plant or swap the file the emitter sends.
  static QString PastaTemporaria();

private:
  void ConfigurarComponente();
  void LerMovimento();
  void Identificacao(nfe::TNFe &n);
  void Referenciadas(nfe::TNFe &n);
  void Emitente(nfe::TNFe &n);
  void Destinatario(nfe::TNFe &n);
  void Gravar(nfe::TNotaFiscal &nota);

  bool NFCe() const { return fDados.NFCe(); }

  bool bDestruirACBr = false;
  QString fFileName;
  nfe::TMotorNFe *fACBrNFe = nullptr;
  std::unique_ptr<nfe::TMotorNFe> fProprio;
  qint64 FMov = 0;
  qint64 nIdServidor = 1;
  QSqlDatabase FConector;

  raiz::TDadosRaiz fDados;
};

} // namespace emissaonfe
