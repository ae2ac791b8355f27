#pragma once
// The header of the NF-e movement screen without widgets: a new header's defaults, the issued
// note opened as a viewer, number series, the access key, the person, carrier and city chosen,
// the import and export tabs, and the nature of operation with the CFOP and taxes it gives every
// item and the complementary text it composes. Works on the shared movement and item datasets;
// entry and exit are ModoMovTela unless a rule reads the movement's `modoMov`.
#include "platform/db/DataSet.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace movimentos {

class TCabecalhoNFe
{
public:
  TCabecalhoNFe(TDataSet &movimentacao, TDataSet &itens, const QSqlDatabase &conexao);

  static bool Entrada();
  // "[idNatOp] descricao" of the natures of the screen's mode, by description.
  QStringList ListaNaturezas() const;
  // The nature stored for new headers of the mode ("0" when none).
  QString NaturezaPadrao() const;
  // A new header: mode, "NFe", today, the time an hour ahead, ICMS-ST added to the total.
  void NovoCabecalho();
  // An exit already issued (not being assembled, of an electronic or fiscal-printer species).
  bool Emitida() const;
  // The first series of species "NFe"; own documents take its series and code too.
  bool AidfPadrao(bool docProprio);
  // A series chosen in the list: kind of note from its species, number cleared, back to assembling.
  void AplicarAidf(const QVariantMap &aidf, bool docProprio);
  // The access key left: false with its message shown when refused; true when the key filled
  // the header, with pedirPessoa set when the person should be chosen now.
  bool ChaveSaiu(bool docProprio, bool &pedirPessoa);
  // A person chosen: true when its state differs from a state that was already there.
  bool AplicarPessoa(const QVariantMap &pessoa);
  void AplicarTransportador(const QVariantMap &transp);
  void AplicarCidade(const QVariantMap &cidade);
  bool AbaImportacao(const QString &tipoNatureza) const;
  bool AbaExportacao(const QString &tipoNatureza) const;
  // The number a new item gets: the last row's plus one, 0 for the first.
  int ProximoItemTela() const;
  // Whether the complementary text carries the dangerous-goods declaration (also kept process-wide).
  bool VerificaGLP() const;

  // The nature chosen now: every item takes the first CFOP of the nature for the state and the
  // taxes of that CFOP's single rule, item by item; false when a message stopped the pass.
  bool NaturezaMudou(const QString &idNatOp);
  void AtualizarNatureza(const QString &idNatOp);
  // Leaving the nature box: the complementary text from the setting, the declaration and the
  // nature's remark; a header without number takes the first series with free numbers.
  void NaturezaSaiu(const QString &idNatOp);
  static QString SubstituirMacros(const QString &texto);
  QString TipoNatureza(const QString &idNatOp) const;

private:
  QString Texto(const char *coluna) const;
  void Editar();

  TDataSet &fMov;
  TDataSet &fItens;
  QSqlDatabase fConexao;
};

} // namespace movimentos
