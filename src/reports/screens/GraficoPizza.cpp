#include "reports/screens/GraficoPizza.h"

#include "core/Dialogos.h"
#include "platform/db/Transacao.h"
#include "reports/sales/screens/ApoioTelasVendas.h"
#include "reports/screens/ImpressaoGrafico.h"

#include <QChart>
#include <QChartView>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TrptGraficoPizza::TrptGraficoPizza(QWidget *pai, const QSqlDatabase &conexao) : TFormTela(pai), fCon(conexao)
{
  setFont(QFont(u"Tahoma"_s, 8));
  auto *colunas = new QVBoxLayout(this);
  PanelFiltros = new QGridLayout;
  colunas->addLayout(PanelFiltros);
  AreaGrafico = new QWidget(this);
  auto *area = new QVBoxLayout(AreaGrafico);
  area->setContentsMargins(0, 0, 0, 0);
  DBChart1 = new QChartView(AreaGrafico);
  DBChart1->setObjectName(u"DBChart1"_s);
  DBChart1->setRenderHint(QPainter::Antialiasing);
  DBChart1->setMinimumSize(400, 300);
  DBChart1->chart()->setAnimationOptions(QChart::NoAnimation);
  DBChart1->chart()->legend()->setAlignment(Qt::AlignRight);
  Series1 = new QPieSeries;
  Series1->setObjectName(u"Series1"_s);
  DBChart1->chart()->addSeries(Series1);
  area->addWidget(DBChart1);
  colunas->addWidget(AreaGrafico, 1);
  PanelBotoes = new QHBoxLayout;
  PanelBotoes->addStretch();
  BtnPrint = new QPushButton(u"Imprimir"_s, this);
  BtnPrint->setObjectName(u"BtnPrint"_s);
  BtnOk = new QPushButton(u"Sair"_s, this);
  BtnOk->setObjectName(u"BtnOk"_s);
  PanelBotoes->addWidget(BtnPrint);
  PanelBotoes->addWidget(BtnOk);
  colunas->addLayout(PanelBotoes);
  connect(BtnPrint, &QPushButton::clicked, this, [this] { Proteger([this] { BtnPrintClick(); }); });
  connect(BtnOk, &QPushButton::clicked, this, &QWidget::close);
}

void TrptGraficoPizza::Atualizar()
{
  Proteger([this] { AtualizarDados(); });
}

void TrptGraficoPizza::SetTituloGrafico(const QString &titulo)
{
  DBChart1->chart()->setTitle(titulo);
}

QList<QPair<QString, double>> TrptGraficoPizza::Fatias() const
{
  QList<QPair<QString, double>> l;
  for (const QPieSlice *s : Series1->slices())
    l.append({s->property("vzNome").toString(), s->value()});
  return l;
}

void TrptGraficoPizza::LimparFatias()
{
  Series1->clear();
}

void TrptGraficoPizza::AdicionarFatia(const QString &nome, double valor, const QColor &cor)
{
  auto *s = Series1->append(nome, valor);
  s->setProperty("vzNome", nome);
  if (cor.isValid())
    s->setColor(cor);
  Rotular();
}

void TrptGraficoPizza::MostrarLinhas(TDataSet &dados, const QString &campoValor)
{
  Series1->clear();
  for (dados.First(); !dados.Eof(); dados.Next()) {
    auto *s = Series1->append(dados.FieldByName(u"nome"_s).AsString(), dados.FieldByName(campoValor).AsFloat());
    s->setProperty("vzNome", dados.FieldByName(u"nome"_s).AsString());
  }
  dados.First();
  Rotular();
}

void TrptGraficoPizza::Rotular()
{
  // Each slice shows its name and its share of the whole; nothing to share gives 0 %.
  const QLocale br(QLocale::Portuguese, QLocale::Brazil);
  const double soma = Series1->sum();
  for (QPieSlice *s : Series1->slices()) {
    const double p = soma > 0 ? s->value() * 100.0 / soma : 0.0;
    s->setLabel(s->property("vzNome").toString() + u' ' + br.toString(p, 'f', 1) + u'%');
    s->setLabelVisible(true);
  }
}

void TrptGraficoPizza::PerguntarImprimirGrafico()
{
  if (Mensagem(u"Deseja Imprimir o Gráfico"_s, windowTitle(), MB_ICONQUESTION | MB_YESNO, true) == IDNO)
    return;
  ImprimirGrafico(*DBChart1, windowTitle());
}

void TrptGraficoPizza::BtnPrintClick()
{
  PerguntarImprimirGrafico();
}

void TrptGraficoPizza::PreencherDezMaisOutros(TDataSet &top, TDataSet &total, TDataSet &dados, const QString &campoId,
                                              const QString &campoValor, bool inteiro)
{
  dados.Close();
  dados.CreateDataSet();
  // Summed as money (four places) or as a whole count, as the value is.
  Currency soma;
  qint64 contagem = 0;
  int linhas = 0;
  for (top.First(); !top.Eof() && linhas < 10; top.Next(), ++linhas) {
    dados.Append();
    dados.FieldByName(campoId).SetValue(top.Fields(0).Value());
    dados.FieldByName(u"nome"_s).SetValue(top.Fields(1).AsString().left(45));
    if (inteiro) {
      contagem += top.Fields(2).AsInteger();
      dados.FieldByName(campoValor).SetValue(top.Fields(2).AsInteger());
    } else {
      soma += top.Fields(2).AsCurrency();
      dados.FieldByName(campoValor).SetAsCurrency(top.Fields(2).AsCurrency());
    }
    dados.Post();
  }
  total.First();
  dados.Append();
  dados.FieldByName(campoId).SetValue(0);
  dados.FieldByName(u"nome"_s).SetValue(u"Outros"_s);
  if (inteiro)
    dados.FieldByName(campoValor).SetValue((total.IsEmpty() ? 0 : total.Fields(0).AsInteger()) - contagem);
  else
    dados.FieldByName(campoValor).SetAsCurrency((total.IsEmpty() ? Currency() : total.Fields(0).AsCurrency()) - soma);
  dados.Post();
}

std::optional<QVariantMap> TrptGraficoPizza::Escolher(const QString &titulo, const QString &sql, const QStringList &campos)
{
  auto escolhido = uTelasVendas::Escolher(this, fCon, titulo, sql, campos, {}, {}, true);
  EncerrarLeitura(fCon);
  return escolhido;
}

bool TrptGraficoPizza::FormKeyDown(QKeyEvent *tecla, QWidget *)
{
  if (tecla->key() != Qt::Key_Escape)
    return false;
  close();
  return true;
}

QString SqlListaCidades()
{
  return u"SELECT uf AS UF, cidade AS Cidade, codCidade AS 'Cod. Cidade' FROM cidades "
         "WHERE (uf LIKE '%%' OR cidade LIKE '%%') ORDER BY UF, Cidade"_s;
}
