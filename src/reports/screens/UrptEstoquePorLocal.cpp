/*
 * Supplies the column report of the base class with one stock column per chosen location, preceded
 * by a total. ListaSelecao gives the select expressions and Juncoes the joined sums they read. The
 * two meet only through generated names, so both must receive the same locations in the same
 * order.
 */
#include "reports/screens/UrptEstoquePorLocal.h"

#include "reports/SomasEstoquePeriodo.h"

namespace {

// For locations 4 and 9 the sums are "total", "l1" for 4 and "l2" for 9; the number is the
// position in the list, not the location's id.
QList<uSomasEstoque::TColuna> SomasPorLocal(const QList<int> &locais)
{
  QList<uSomasEstoque::TColuna> somas{{QStringLiteral("total")}};
  for (int n = 0; n < locais.size(); ++n)
    somas << uSomasEstoque::TColuna{QStringLiteral("l") + QString::number(n + 1), uSomasEstoque::TTrecho::Tudo,
                                    uSomasEstoque::TSentido::Saldo, locais[n]};
  return somas;
}

// The stock of one column: nothing for own production unless the setting counts it; services
// never count their items, while their consumption still subtracts.
QString EstoqueColuna(const QString &nome)
{
  // Items of 12 and consumption of 3 give 9, or -3 for a service. The arguments go into one arg
  // call, so a percent sign inside an inserted expression is not taken for a placeholder.
  return QStringLiteral("IF(%1, IF(gp.tipo <> 'S', %2, 0) - %3, 0)")
      .arg(uSomasEstoque::CondicaoCalcular(), uSomasEstoque::Valor(QStringLiteral("si"), nome),
           uSomasEstoque::Valor(QStringLiteral("sc"), nome));
}

} // namespace

TrptEstoquePorLocal::TrptEstoquePorLocal(QWidget *pai)
    : TrptColunasProduto(pai, QStringLiteral("Estoque por local"), QStringLiteral("Locais"), QStringLiteral("clbLocais"),
                         QStringLiteral("SELECT idEstoque, descricao FROM estoque WHERE status = 'A' ORDER BY idEstoque"),
                         QStringLiteral("idEstoque"), QStringLiteral("descricao"), QStringLiteral("locais diferentes."),
                         QStringLiteral("qrlEstoque"), QStringLiteral("qrdbtEstoque"))
{
  setObjectName(QStringLiteral("rptEstoquePorLocal"));
  clbLocais = clbColunas;
  Modelo.SetTitulo(QStringLiteral("Estoque por local"));
  MontarRelatorio(QStringLiteral("TOTAL"), QStringLiteral("total"), QStringLiteral("0.00#,##"), 80);
  ZebrarBanda(Modelo.DetailBand1);
  QuickRep.SetOrientacao(QPageLayout::Landscape);
  FormCreate();
}

QList<TrptColunasProduto::TColunaEscolhida> TrptEstoquePorLocal::Colunas(const QStringList &marcados)
{
  // With nothing checked the first seven active locations.
  return LerColunas(QStringLiteral("SELECT * FROM (SELECT idEstoque AS codigo, REPLACE(descricao, ' ', '_') AS descricao FROM estoque"
                                   " WHERE status = 'A') AS locais WHERE TRUE"),
                    marcados);
}

// Reads sums l1, l2 and so on into col1, col2, counting from 1 as SomasPorLocal does. Product 42
// shows as 00000042, a hyphen and its name.
QString TrptEstoquePorLocal::SelecaoEstoque(qsizetype colunas)
{
  QString s = QStringLiteral("SELECT CONCAT(LPAD(p.idProduto, 8, '0'), '-', p.nome) AS produto, p.nome,\n  ") +
              EstoqueColuna(QStringLiteral("total")) + QStringLiteral(" AS total");
  for (int n = 1; n <= colunas; ++n)
    s += QStringLiteral(",\n  ") + EstoqueColuna(QStringLiteral("l") + QString::number(n)) + QStringLiteral(" AS col") + QString::number(n);
  return s;
}

// The aliases "si" and "sc" must stay the ones EstoqueColuna uses.
QString TrptEstoquePorLocal::JuncoesEstoque(const QList<int> &locais, QVariantMap &valores)
{
  const QList<uSomasEstoque::TColuna> somas = SomasPorLocal(locais);
  return QStringLiteral("\n  ") + uSomasEstoque::JuncaoItens(QStringLiteral("si"), somas, {}, valores) + QStringLiteral("\n  ") +
         uSomasEstoque::JuncaoConsumos(QStringLiteral("sc"), somas, {}, valores);
}

QString TrptEstoquePorLocal::ListaSelecao(const QList<TColunaEscolhida> &colunas, QVariantMap &)
{
  return SelecaoEstoque(colunas.size());
}

QString TrptEstoquePorLocal::Juncoes(const QList<TColunaEscolhida> &colunas, QVariantMap &valores)
{
  QList<int> locais;
  for (const TColunaEscolhida &c : colunas)
    locais << c.Id;
  return JuncoesEstoque(locais, valores);
}
