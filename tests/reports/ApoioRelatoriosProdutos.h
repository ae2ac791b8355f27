#pragma once
// What the product and stock report tests share: the lookup list answered by row, the listed rows
// of a dataset and the printout kept as a PDF for a person to read.
#include "foundation/screens/UlstAuxiliar.h"
#include "foundation/OperadorLogado.h"
#include "platform/report/Exportacao.h"
#include "support/ApoioDados.h"
#include "support/ApoioTelas.h"
#include "support/DialogosRoteiro.h"
#include "support/VisualizadorArquivos.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>

namespace vzprodutos {

// A test class's database with its fixture, the data module, a second station's connection, and per
// test a main window with the headless preview.
class TFixtura
{
public:
  vztest::TestDb Db;
  ApoioTelas Telas;
  QSqlDatabase Outra;
  VisualizadorArquivos *Vis = nullptr;

  void Criar(const QStringList &base)
  {
    Telas.Criar(Db);
    Outra = AbrirConexao(Db.Parametros());
    IdOperadorLogado = QStringLiteral("1");
    for (const QString &s : base)
      QVERIFY2(Executar(Outra, s), qPrintable(s));
    QVERIFY(Outra.commit());
  }
  void Destruir()
  {
    Telas.Destruir();
    FecharConexao(Outra);
  }
  void Abrir()
  {
    Vis = &VisualizadorArquivos::Instalar(vztest::ArtifactDir());
    Telas.AbrirJanela();
  }
  void Fechar()
  {
    Telas.FecharJanela();
    VisualizadorArquivos::Desinstalar();
    DialogosRoteiro::Desinstalar();
  }
};

// Clicks the button and, once the lookup list opens, picks its row (0-based) or leaves it (-1);
// the rows it showed come back as their first column's text.
inline QStringList EscolherNaLista(QObject *contexto, QPushButton *botao, int linha, const QString &busca = {})
{
  QStringList vistas;
  QTimer::singleShot(0, contexto, [&] {
    auto *l = qobject_cast<TlstAuxiliar *>(QApplication::activeModalWidget());
    if (!l)
      return;
    if (!busca.isEmpty())
      l->SetFiltro(busca, false);
    TDataSet &ds = *l->zrqAuxiliar;
    for (int i = 0; ds.Active() && i < ds.RecordCount(); ++i)
      vistas << ds.ValueAt(i, 0).toString();
    if (linha < 0 || linha >= ds.RecordCount()) {
      l->reject();
      return;
    }
    ds.SetRecNo(linha + 1);
    l->accept();
  });
  QTest::mouseClick(botao, Qt::LeftButton);
  return vistas;
}

// The values of the fields, joined by ":", one row after the other joined by "|"; sorted when asked.
inline QString Linhas(TDataSet &d, const QStringList &campos, bool ordenar = false)
{
  QStringList l;
  if (!d.Active())
    return {};
  for (int i = 0; i < d.RecordCount(); ++i) {
    QStringList v;
    for (const QString &c : campos)
      v << d.ValueAt(i, d.FieldByName(c).Index()).toString();
    l << v.join(u':');
  }
  if (ordenar)
    std::sort(l.begin(), l.end());
  return l.join(u'|');
}

// Keeps every report the preview gets under the artifact folder, named: a PDF and one PNG a page.
inline void GuardarPaginas(VisualizadorArquivos &v, const QString &nome)
{
  v.AoVisualizar = [nome](TRelatorio &r) {
    const QDir pasta(vztest::ArtifactDir());
    ExportarPDF(r, pasta.filePath(nome + QStringLiteral(".pdf")));
    ExportarPNG(r, pasta.filePath(nome + QStringLiteral(".png")), 80);
  };
}

} // namespace vzprodutos
