#pragma once
// Enumerations shared by the sale, order, stock and finance code, with the letters and codes the
// tables store for them.
#include <QString>
#include <QStringList>

// Sale states; the letter of each is what `vendas.status` holds, in enumeration order.
enum TStatusVenda {
  svTodos,
  svDisponivel,
  svInativa,
  svMontando,
  svAberta,
  svCancelada,
  svFinalizada,
  svVerificada,
  svEntregar,
  svAnexado,
  svTransferida,
  svEmitidoNF,
  svAfericao,
  svReservado,
  svPendente,
  svEntregue
};

inline const QStringList &LetrasStatusVenda()
{
  static const QStringList letras{QString(),          QStringLiteral("D"), QStringLiteral("I"), QStringLiteral("M"),
                                  QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("F"), QStringLiteral("V"),
                                  QStringLiteral("E"), QStringLiteral("Z"), QStringLiteral("T"), QStringLiteral("N"),
                                  QStringLiteral("1"), QStringLiteral("R"), QStringLiteral("P"), QStringLiteral("S")};
  return letras;
}

inline QString StatusVendaToLetra(TStatusVenda status) { return LetrasStatusVenda().value(int(status)); }

// The state whose letter equals the text exactly (letter case counts); false when none does.
inline bool LetraToStatusVenda(const QString &letra, TStatusVenda &status)
{
  // The null text and the empty text are the same letter (svTodos).
  const qsizetype i = LetrasStatusVenda().indexOf(letra);
  if (i < 0)
    return false;
  status = TStatusVenda(i);
  return true;
}

// Kinds of product group, stored as "P", "S", "V", "M", "C", "G", "D".
enum TTipoGrupo { tgProduto, tgServico, tgVeiculo, tgMedicamento, tgCombustivel, tgGas, tgDiarias };

inline const QStringList &LetrasTipoGrupo()
{
  static const QStringList letras{QStringLiteral("P"), QStringLiteral("S"), QStringLiteral("V"), QStringLiteral("M"),
                                  QStringLiteral("C"), QStringLiteral("G"), QStringLiteral("D")};
  return letras;
}

inline QString TipoGrupoToLetra(TTipoGrupo tipo) { return LetrasTipoGrupo().value(int(tipo)); }

// Origin of an account row (`contas.tpOrigem`): "-", "DNF", "MOV", "VEN", "SER", "CON", "OS".
enum TTipoOrigem { toSem, toDNF, toMovimentacao, toVenda, toServico, toConsignacao, toOrdemServico };

inline const QStringList &CodigosTipoOrigem()
{
  static const QStringList codigos{QStringLiteral("-"),   QStringLiteral("DNF"), QStringLiteral("MOV"),
                                   QStringLiteral("VEN"), QStringLiteral("SER"), QStringLiteral("CON"),
                                   QStringLiteral("OS")};
  return codigos;
}

inline QString TipoOrigemToCodigo(TTipoOrigem tipo) { return CodigosTipoOrigem().value(int(tipo)); }

// Direction of a stock movement.
enum TModoMov { mmSem, mmEntrada, mmSaida };
