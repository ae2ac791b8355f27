#include "reports/screens/UrptEstoquePorLocal.h"

#include "reports/SomasEstoquePeriodo.h"

namespace {

QList<uSomasEstoque::TColuna> SomasPorLocal(const QList<TrptColunasProduto::TColunaEscolhida> &colunas)
{
  QList<uSomasEstoque::TColuna> somas{{QStringLiteral("total")}};
  for (int n = 0; n < colunas.size(); ++n)
    somas << uSomasEstoque::TColuna{QStringLiteral("l") + QString::number(n + 1), uSomasEstoque::TTrecho::Tudo,
                                    uSomasEstoque::TSentido::Saldo, colunas[n].Id};
  return somas;
}

// The stock of one column: nothing for own production unless the setting counts it; services
// never count their items, while their consumption still subtracts.
QString EstoqueColuna(const QString &nome)
{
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
                                   " WHERE status = 'A') AS locais WHERE TRUE%1"),
                    marcados);
}

QString TrptEstoquePorLocal::ListaSelecao(const QList<TColunaEscolhida> &colunas, QVariantMap &)
{
  QString s = QStringLiteral("SELECT CONCAT(LPAD(p.idProduto, 8, '0'), '-', p.nome) AS produto, p.nome,\n  ") +
              EstoqueColuna(QStringLiteral("total")) + QStringLiteral(" AS total");
  for (int n = 1; n <= colunas.size(); ++n)
    s += QStringLiteral(",\n  ") + EstoqueColuna(QStringLiteral("l") + QString::number(n)) + QStringLiteral(" AS col") + QString::number(n);
  return s;
}

QString TrptEstoquePorLocal::Juncoes(const QList<TColunaEscolhida> &colunas, QVariantMap &valores)
{
  const QList<uSomasEstoque::TColuna> somas = SomasPorLocal(colunas);
  return QStringLiteral("\n  ") + uSomasEstoque::JuncaoItens(QStringLiteral("si"), somas, {}, valores) + QStringLiteral("\n  ") +
         uSomasEstoque::JuncaoConsumos(QStringLiteral("sc"), somas, {}, valores);
}
