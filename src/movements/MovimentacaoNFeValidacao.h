#pragma once
// The checks of the NF-e movement screen's header, in their order, the item checks of OK, the
// product prices an entry reforms and the cancelling of the note's accounts.
#include "platform/db/DataSet.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

namespace movimentos {

// The header's combo choices and screen state the checks copy and read.
struct TEscolhasNota
{
  QString IdNatOp, NatOp, DocProprio, FinNFe, StMov, ModFrete;
  bool AbaImportacao = false;
  bool AbaExportacao = false;
  QString UFDesemb, TpViaTransp, TpIntermedio, UFSaidaPais;
  int QtdeReferencias = 0;
  QString RotuloPessoa = QStringLiteral("Remetente");
  QString RotuloData = QStringLiteral("Dt. Entrada");
};

// The first failing check: its message (empty when all passed) and the control to focus.
struct TFalhaNota
{
  QString Mensagem;
  QString Foco;
  bool Ok() const { return Mensagem.isEmpty(); }
};

class TValidacaoNFe
{
public:
  TValidacaoNFe(TDataSet &movimentacao, TDataSet &itens, const QSqlDatabase &conexao);

  TFalhaNota ValidarNota(const TEscolhasNota &e);
  bool ChaveNFeRepetida() const;
  bool NumeroNFRepetido() const;
  // Every item's CFOP (and its direction on an NF-e) and tank.
  TFalhaNota ValidarItens();
  // An entry of a nature that changes products: purchase (and sale) prices of its products.
  void AtualizarPrecos();
  // A cancelled note's accounts, keeping and listing those already settled.
  bool CancelarContas();

private:
  QString Texto(const char *coluna) const;
  TFalhaNota Falha(const QString &mensagem, const QString &foco, int icone);

  TDataSet &fMov;
  TDataSet &fItens;
  QSqlDatabase fConexao;
};

} // namespace movimentos
