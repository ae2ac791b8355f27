#include "platform/ui/VisualizadorQt.h"

#include "core/Dialogos.h"
#include "platform/report/Exportacao.h"
#include "platform/report/Relatorio.h"
#include "platform/ui/UiAux.h"

#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <algorithm>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

TfrmVisualizador::TfrmVisualizador(TRelatorio &relatorio, QWidget *pai) : QDialog(pai), m_relatorio(relatorio)
{
  setObjectName(QStringLiteral("frmVisualizador"));
  setWindowTitle(relatorio.Titulo().isEmpty() ? QStringLiteral("Visualizar") : relatorio.Titulo());
  auto *barra = new QHBoxLayout;
  auto botao = [&](const QString &nome, const QString &texto, auto acao) {
    auto *b = new QPushButton(texto, this);
    b->setObjectName(nome);
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, acao);
    barra->addWidget(b);
    return b;
  };
  botao(QStringLiteral("BtnImprimir"), QStringLiteral("Imprimir"), [this] { Imprimir(); });
  botao(QStringLiteral("BtnSalvar"), QStringLiteral("Salvar"), [this] { Salvar(); });
  botao(QStringLiteral("BtnPrimeira"), QStringLiteral("|<"), [this] { IrPara(0); });
  botao(QStringLiteral("BtnAnterior"), QStringLiteral("<"), [this] { IrPara(m_pagina - 1); });
  m_posicao = new QLabel(this);
  m_posicao->setObjectName(QStringLiteral("lblPagina"));
  barra->addWidget(m_posicao);
  botao(QStringLiteral("BtnProxima"), QStringLiteral(">"), [this] { IrPara(m_pagina + 1); });
  botao(QStringLiteral("BtnUltima"), QStringLiteral(">|"), [this] { IrPara(m_relatorio.PageCount() - 1); });
  botao(QStringLiteral("BtnLargura"), QStringLiteral("Largura da página"), [this] { SetZoom(0); });
  botao(QStringLiteral("BtnMais"), QStringLiteral("+"), [this] { SetZoom(m_imagem->width() * 1.25); });
  botao(QStringLiteral("BtnMenos"), QStringLiteral("-"), [this] { SetZoom(m_imagem->width() / 1.25); });
  m_procurar = new QLineEdit(this);
  m_procurar->setObjectName(QStringLiteral("edtProcurar"));
  m_procurar->setPlaceholderText(QStringLiteral("Procurar"));
  connect(m_procurar, &QLineEdit::returnPressed, this, [this] { Procurar(m_procurar->text()); });
  barra->addWidget(m_procurar);
  botao(QStringLiteral("BtnProcurar"), QStringLiteral("Procurar"), [this] { Procurar(m_procurar->text()); });
  botao(QStringLiteral("BtnFechar"), QStringLiteral("Fechar"), [this] { close(); });
  barra->addStretch();

  m_area = new QScrollArea(this);
  m_area->setObjectName(QStringLiteral("areaPagina"));
  m_area->setAlignment(Qt::AlignHCenter);
  m_area->setBackgroundRole(QPalette::Dark);
  m_imagem = new QLabel;
  m_area->setWidget(m_imagem);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(barra);
  layout->addWidget(m_area);
  // The size is the one restored from maximised; set after it, a resize can drop the state.
  resize(1024, 768);
  setWindowState(Qt::WindowMaximized);
  Mostrar();
}

void TfrmVisualizador::IrPara(int pagina)
{
  if (m_relatorio.PageCount() == 0)
    return;
  m_pagina = std::clamp(pagina, 0, m_relatorio.PageCount() - 1);
  Mostrar();
}

void TfrmVisualizador::SetZoom(double pixelsLargura)
{
  m_zoom = pixelsLargura;
  Mostrar();
}

void TfrmVisualizador::resizeEvent(QResizeEvent *e)
{
  QDialog::resizeEvent(e);
  // The scroll area takes its new size after the window does (at the first show its resize is still
  // pending): the page is fitted once it has.
  if (m_zoom == 0)
    QTimer::singleShot(0, this, [this] {
      if (m_zoom == 0)
        Mostrar();
    });
}

void TfrmVisualizador::Mostrar()
{
  m_posicao->setText(QStringLiteral("%1 de %2").arg(m_relatorio.PageCount() ? m_pagina + 1 : 0).arg(m_relatorio.PageCount()));
  if (m_relatorio.PageCount() == 0)
    return;
  const double largura = m_zoom > 0 ? m_zoom : std::max(200, m_area->viewport()->width() - 20);
  const double dpi = largura / m_relatorio.TamanhoPagina().width() * 25.4;
  const QImage img = m_relatorio.ImagemPagina(m_pagina, dpi);
  m_imagem->setPixmap(QPixmap::fromImage(img));
  m_imagem->resize(img.size());
}

bool TfrmVisualizador::Procurar(const QString &texto)
{
  const int n = m_relatorio.PageCount();
  if (texto.isEmpty() || n == 0)
    return false;
  for (int k = 1; k <= n; ++k) {
    const int p = (m_pagina + k) % n;
    for (const QString &t : m_relatorio.Textos(p))
      if (t.contains(texto, Qt::CaseInsensitive)) {
        IrPara(p);
        return true;
      }
  }
  return false;
}

void TfrmVisualizador::Imprimir()
{
  QPrinter impressora(QPrinter::HighResolution);
  PrepararImpressora(m_relatorio, impressora);
  QPrintDialog dialogo(&impressora, this);
  dialogo.setMinMax(1, m_relatorio.PageCount());
  if (dialogo.exec() != QDialog::Accepted)
    return;
  ImprimirRelatorio(m_relatorio, impressora);
}

void TfrmVisualizador::Salvar()
{
  try {
    const QStringList filtros = FiltrosExportacao();
    const QString arquivo = Dialogos().SalvarArquivo(QStringLiteral("Salvar relatório"), QString(), filtros.join(QStringLiteral(";;")));
    if (arquivo.isEmpty())
      return;
    // The format follows the file's extension; PDF when it names none of them.
    TFormatoExportacao formato = TFormatoExportacao::PDF;
    const QString ext = arquivo.section(u'.', -1).toLower();
    for (const QString &f : filtros)
      if (f.contains(QStringLiteral("*.") + ext + u')'))
        formato = FormatoDoFiltro(f);
    Exportar(m_relatorio, formato, arquivo);
  } catch (const std::exception &e) {
    vzui::FalhaNaTela(this, QStringLiteral("TfrmVisualizador.Salvar"), e);
  }
}

void TVisualizadorQt::Visualizar(TRelatorio &relatorio, bool modal)
{
  TfrmVisualizador janela(relatorio, vzui::JanelaPrincipal());
  if (modal) {
    janela.exec();
    return;
  }
  // The rest of the program stays usable; the caller goes on once the preview is closed.
  janela.setWindowModality(Qt::NonModal);
  QEventLoop laco;
  QObject::connect(&janela, &QDialog::finished, &laco, &QEventLoop::quit);
  janela.show();
  laco.exec();
}

void InstalarVisualizadorQt()
{
  InstalarVisualizador(std::make_unique<TVisualizadorQt>());
}

void PrepararImpressora(const TRelatorio &relatorio, QPrinter &impressora)
{
  impressora.setFullPage(true);
  impressora.setDocName(relatorio.Titulo());
  impressora.setPageLayout(QPageLayout(QPageSize(relatorio.PapelQt()),
                                       relatorio.Orientacao(), QMarginsF()));
}

void ImprimirRelatorio(const TRelatorio &relatorio, QPrinter &impressora)
{
  int de = 0, ate = relatorio.PageCount() - 1;
  if (impressora.printRange() == QPrinter::PageRange) {
    de = std::max(impressora.fromPage(), 1) - 1;
    ate = std::min(impressora.toPage(), relatorio.PageCount()) - 1;
  }
  if (de > ate)
    return;
  QPainter p(&impressora);
  for (int i = de; i <= ate; ++i) {
    if (i > de)
      impressora.newPage();
    relatorio.PintarPagina(i, p);
  }
}
