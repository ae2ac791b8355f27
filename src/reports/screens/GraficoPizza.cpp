/*
 * Provides the frame of a pie-chart screen and the steps that fill its pie. A refresh goes from
 * Atualizar through Proteger to the derived AtualizarDados, which can use AtualizarDezMais to run
 * the two queries, collect their rows in a dataset and draw them. Each slice keeps its plain name
 * in the "vzNome" property, because its label is rewritten with a percentage whenever slices are
 * added. Derived screens create their date boxes with MontarPeriodo before MesAtual fills them and
 * does a first refresh.
 */
#include "reports/screens/GraficoPizza.h"

#include "core/Clock.h"
#include "core/Dialogos.h"
#include "platform/db/Transacao.h"
#include "reports/sales/screens/ApoioTelasVendas.h"
#include "reports/screens/ImpressaoGrafico.h"
#include "reports/screens/UrptFiltrado.h"

#include <QChart>
#include <QChartView>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QScopeGuard>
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
  // The chart takes ownership of the series here, which is why it was created without a parent.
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
  // The lambda makes a virtual call at click time, so a derived screen's BtnPrintClick is the one
  // that runs.
  Ligar(BtnPrint, [this] { BtnPrintClick(); });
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
  // The name comes from the property, not the label, which also carries the percentage: "Ana"
  // rather than "Ana 25,0%".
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
  // Must be set before Rotular, which builds the label from it.
  s->setProperty("vzNome", nome);
  if (cor.isValid())
    s->setColor(cor);
  // A new slice changes the share of the others, so all are relabelled: 30 and 70 show 30,0% and
  // 70,0%, and adding 100 turns them into 15,0% and 35,0%.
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
  // Labelling waits until the loop ends because a share needs the complete sum.
  Rotular();
}

void TrptGraficoPizza::Rotular()
{
  // Each slice shows its name and its share of the whole; nothing to share gives 0 %.
  const QLocale br(QLocale::Portuguese, QLocale::Brazil);
  const double soma = Series1->sum();
  for (QPieSlice *s : Series1->slices()) {
    // Shares are rounded one by one, so they may not add up to 100: three equal slices show 33,3%
    // each.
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
  // Recreated on each refresh so that rows do not pile up; the caller must have defined campoId,
  // "nome" and campoValor in dados.
  dados.Close();
  dados.CreateDataSet();
  // Summed as money (four places) or as a whole count, as the value is.
  Currency soma;
  qint64 contagem = 0;
  int linhas = 0;
  // Columns are read by position: id, name, value. Rows are taken in query order, so sqlTop must
  // sort the largest first; anything after the tenth row ends up in "Outros".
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
  // With a total of 1000 and listed rows adding up to 850, "Outros" gets 150. An empty total
  // counts as zero. Both queries must cover the same records for the difference to mean anything.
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

void TrptGraficoPizza::MontarPeriodo(TDateEditEx *&inicio, TDateEditEx *&fim, int linha)
{
  inicio = new TDateEditEx(this);
  inicio->setObjectName(u"dtpInicio"_s);
  fim = new TDateEditEx(this);
  fim->setObjectName(u"dtpFim"_s);
  // A date set from outside refreshes too, once the screen is shown.
  inicio->SetActiveChangeValue(true);
  fim->SetActiveChangeValue(true);
  auto *periodo = new QHBoxLayout;
  periodo->addWidget(inicio);
  periodo->addWidget(new QLabel(u" a "_s, this));
  periodo->addWidget(fim);
  PanelFiltros->addWidget(new QLabel(u"Período"_s, this), linha, 0);
  // Spans three columns, the width that MontarCidade fills with its box and two buttons.
  PanelFiltros->addLayout(periodo, linha, 1, 1, 3);
}

void TrptGraficoPizza::MesAtual(TDateEditEx *inicio, TDateEditEx *fim)
{
  const QDate hoje = vz::Today();
  // Change handling is off while both dates are set, so no refresh can run with the new start and
  // the old end.
  inicio->SetActiveChangeValue(false);
  fim->SetActiveChangeValue(false);
  inicio->SetDate(QDateTime(QDate(hoje.year(), hoje.month(), 1), QTime(0, 0)));
  // daysInMonth gives the true last day: for a day in February 2024 the period is 1 to 29.
  fim->SetDate(QDateTime(QDate(hoje.year(), hoje.month(), hoje.daysInMonth()), QTime(0, 0)));
  inicio->SetActiveChangeValue(true);
  fim->SetActiveChangeValue(true);
  // Called directly and not through Atualizar, so a failure here reaches the caller as an
  // exception.
  AtualizarDados();
  // Connected only after the first refresh. UniqueConnection keeps a repeated call from refreshing
  // twice per change, and it needs a member function pointer, as it does not work with lambdas.
  connect(inicio, &TDateEditEx::Change, this, &TrptGraficoPizza::Atualizar, Qt::UniqueConnection);
  connect(fim, &TDateEditEx::Change, this, &TrptGraficoPizza::Atualizar, Qt::UniqueConnection);
}

void TrptGraficoPizza::MontarCidade(QLineEdit *&caixa, const QString &nomeCaixa, const QString &texto, QPushButton *&escolher,
                                    const QString &nomeEscolher, QPushButton *&limpar, int linha)
{
  caixa = new QLineEdit(texto, this);
  caixa->setObjectName(nomeCaixa);
  caixa->setReadOnly(true);
  escolher = new QPushButton(u"..."_s, this);
  escolher->setObjectName(nomeEscolher);
  limpar = new QPushButton(u"Limpar"_s, this);
  limpar->setObjectName(u"btnLimpar"_s);
  PanelFiltros->addWidget(new QLabel(u"Cidade"_s, this), linha, 0);
  PanelFiltros->addWidget(caixa, linha, 1);
  PanelFiltros->addWidget(escolher, linha, 2);
  PanelFiltros->addWidget(limpar, linha, 3);
}

std::optional<TrptGraficoPizza::TCidade> TrptGraficoPizza::EscolherCidade()
{
  // The field names must equal the aliases in the SELECT, since the values are read back by those
  // names below.
  const auto c = Escolher(u"Lista auxiliar de Cidades"_s,
                          u"SELECT uf AS UF, cidade AS Cidade, codCidade AS 'Cod. Cidade' FROM cidades "
                          "WHERE (uf LIKE '%%' OR cidade LIKE '%%') ORDER BY UF, Cidade"_s,
                          {u"UF"_s, u"Cidade"_s, u"Cod. Cidade"_s});
  if (!c)
    return std::nullopt;
  return TCidade{c->value(u"Cod. Cidade"_s).toString(), c->value(u"Cidade"_s).toString(), c->value(u"UF"_s).toString()};
}

void TrptGraficoPizza::Ligar(QPushButton *botao, std::function<void()> acao)
{
  // acao is captured by copy, so it outlives this call; with this as context, the connection ends
  // with the screen.
  connect(botao, &QPushButton::clicked, this, [this, acao] { Proteger(acao); });
}

void TrptGraficoPizza::AtualizarDezMais(const QString &sqlTop, const QString &sqlTotal, const QVariantMap &valores, TDataSet &dados,
                                        const QString &campoId, const QString &campoValor, bool inteiro)
{
  TCursorEspera cursor;
  // Declared before the guard, so both are still alive when it closes them.
  TDataSet top(fCon), total(fCon);
  // Both queries end with the refresh, also when it fails.
  const auto fechar = qScopeGuard([&] {
    top.Close();
    total.Close();
    EncerrarLeitura(fCon);
  });
  top.SetSQL(sqlTop);
  total.SetSQL(sqlTotal);
  // Each value goes to both queries, so the two statements are expected to share their parameter
  // names.
  for (auto it = valores.cbegin(); it != valores.cend(); ++it) {
    top.SetParam(it.key(), it.value());
    total.SetParam(it.key(), it.value());
  }
  top.Open();
  total.Open();
  PreencherDezMaisOutros(top, total, dados, campoId, campoValor, inteiro);
  MostrarLinhas(dados, campoValor);
}
