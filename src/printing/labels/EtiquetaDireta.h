#pragma once
// Direct label printing for the models 0 to 4 (the printer languages themselves): the printing
// screen's own label printer, its layouts per language and its print loop. The settings are those
// of group "Etiqueta".
#include "printing/labels/Etiqueta.h"
#include "printing/labels/ImpressoraEtiqueta.h"
#include "printing/labels/LayoutEtiqueta.h"

#include <QSqlDatabase>
#include <vector>

// Working measures of a run, millimetres before the scaling by language.
struct TMedidasDireta
{
  int borda = 4, intervalo = 3, largura = 30, altura = 20, mrgS = 1, mrgE = 1;
};
// The scaling by the language the printer reports: ZPL II width and height less a third; EPL2 (and
// none) border, margins, width and gap times 10; none with type 2 or 3 also the height, and the top
// margin counted from it.
TMedidasDireta EscalarMedidas(TMedidasDireta m, TEtqModelo linguagem, int tipo);

class TEtiquetaDireta
{
public:
  explicit TEtiquetaDireta(const QSqlDatabase &conexao);
  TImpressoraEtiqueta &Impressora() { return fACBrETQ; }

  // Prints the labels in list order (a quantity of 0 or less prints nothing); then stores today's
  // date under "UltimaAtualizacao" (committed). Failures leave by exception after the rows already
  // printed, without storing the date. The printer stays active afterwards.
  void Imprimir(int modelo, const std::vector<TEtiqueta> &linhas, const QString &empresa, const QString &telefone);

private:
  void Desenhar(const TLayoutEtq &layout, const TEtiqueta &e, int hColuna, int hRotacao);
  QVariant Config(const QString &chave, const QVariant &padrao) const;
  bool Inverter() const;

  QSqlDatabase fConexao;
  TImpressoraEtiqueta fACBrETQ;
  TMedidasDireta fM;
  QString fEmpresa, fTelefone;
};
