#pragma once
// The sales fixture plus what the best-seller, daily sales, payment type, receivables, vehicle
// cost and payslip tests share: the extra tables they clear, a print that keeps its first page as
// a picture and the report as PDF, and the text after a label.
#include "ApoioRelatoriosVendas.h"
#include "platform/report/Exportacao.h"

#include <QAbstractButton>

namespace relvf {

inline QStringList Limpar()
{
  return QStringList{QStringLiteral("DELETE FROM descriminacao"), QStringLiteral("DELETE FROM livro_caixa"),
                     QStringLiteral("DELETE FROM servicos_itens"), QStringLiteral("DELETE FROM servicos")} +
         ApoioRelatoriosVendas::Limpar() +
         QStringList{QStringLiteral("DELETE FROM grupo_produtos"), QStringLiteral("DELETE FROM tipo_pg WHERE codTipoPg >= '90' AND codTipoPg < '99'"),
                     // The cash account an account takes when none is given.
                     QStringLiteral("INSERT IGNORE INTO contas_caixa (codContasCaixa, descricao, tipo, tipoLancamento) "
                                    "VALUES ('0', 'GERAL', 'A', 'C')")};
}

// The text n places after the first text that equals rotulo; empty when there is none.
inline QString Apos(const QStringList &textos, const QString &rotulo, int n = 1)
{
  const qsizetype i = textos.indexOf(rotulo);
  return i >= 0 && i + n < textos.size() ? textos.at(i + n) : QString();
}

// Every text n places after each text that equals rotulo.
inline QStringList TodosApos(const QStringList &textos, const QString &rotulo, int n = 1)
{
  QStringList l;
  for (qsizetype i = textos.indexOf(rotulo); i >= 0 && i + n < textos.size(); i = textos.indexOf(rotulo, i + 1))
    l << textos.at(i + n);
  return l;
}

// Clicks the button; the texts of the report it showed (empty when none), its first page saved as
// nome.png and the whole report as nome.pdf when nome is given.
inline QStringList Imprimir(ApoioRelatoriosVendas &f, QAbstractButton *botao, const QString &nome = {})
{
  if (!nome.isEmpty())
    f.fVis->AoVisualizar = [nome](TRelatorio &r) {
      if (r.PageCount() < 1)
        return;
      const QDir pasta(vztest::ArtifactDir());
      r.ImagemPagina(0, 96).save(pasta.filePath(nome + QStringLiteral(".png")));
      ExportarPDF(r, pasta.filePath(nome + QStringLiteral(".pdf")));
    };
  const qsizetype antes = f.fVis->chamadas.size();
  QTest::mouseClick(botao, Qt::LeftButton);
  f.fVis->AoVisualizar = nullptr;
  return f.fVis->chamadas.size() > antes ? f.fVis->chamadas.last().textos : QStringList();
}

// A screen of its own connection whose session the server ends before the button runs: the error
// reaches the operator, nothing is shown and the cursor comes back.
template <class T, class B> void ConexaoPerdidaTela(ApoioRelatoriosVendas &f, B *T::*botao)
{
  QSqlDatabase propria = AbrirConexao(f.fDb.Parametros());
  {
    DialogosRoteiro::Guarda op;
    T tela(nullptr, propria);
    QVERIFY(Executar(f.fOutra, QStringLiteral("KILL CONNECTION ") + ApoioRelatoriosVendas::Sessao(propria)));
    (tela.*botao)->click();
    QVERIFY(!op->Chamadas().isEmpty());
    QCOMPARE(op->Ultima().estilo & 0xF0, int(MB_ICONERROR));
    QVERIFY(f.fVis->chamadas.isEmpty());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
  }
  FecharConexao(propria);
}

} // namespace relvf
