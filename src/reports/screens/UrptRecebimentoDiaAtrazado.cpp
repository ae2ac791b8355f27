#include "reports/screens/UrptRecebimentoDiaAtrazado.h"

#include "core/Clock.h"
#include "core/Numeros.h"
#include "foundation/Configuracoes.h"
#include "platform/db/Transacao.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

TrptRecebimentoDiaAtrazado::TrptRecebimentoDiaAtrazado(QWidget *pai, const QSqlDatabase &conexao) : TrptGraficoPizza(pai, conexao)
{
  setWindowTitle(u"Percentual de Pagamento em Dia/Atrasado"_s);
  setProperty("TopicoAjuda", 64);
  dtpInicio = new TDateEditEx(this);
  dtpInicio->setObjectName(u"dtpInicio"_s);
  dtpFim = new TDateEditEx(this);
  dtpFim->setObjectName(u"dtpFim"_s);
  // A date set from outside refreshes too, once the screen is shown.
  dtpInicio->SetActiveChangeValue(true);
  dtpFim->SetActiveChangeValue(true);
  edtCidades = new QLineEdit(u"TODOS"_s, this);
  edtCidades->setObjectName(u"edtCidades"_s);
  edtCidades->setReadOnly(true);
  BitBtn1 = new QPushButton(u"..."_s, this);
  BitBtn1->setObjectName(u"BitBtn1"_s);
  btnLimpar = new QPushButton(u"Limpar"_s, this);
  btnLimpar->setObjectName(u"btnLimpar"_s);
  lblAtraso = new QLabel(this);
  lblAtraso->setObjectName(u"lblAtraso"_s);
  auto *periodo = new QHBoxLayout;
  periodo->addWidget(dtpInicio);
  periodo->addWidget(new QLabel(u" a "_s, this));
  periodo->addWidget(dtpFim);
  PanelFiltros->addWidget(new QLabel(u"Período"_s, this), 0, 0);
  PanelFiltros->addLayout(periodo, 0, 1, 1, 3);
  PanelFiltros->addWidget(new QLabel(u"Cidade"_s, this), 1, 0);
  PanelFiltros->addWidget(edtCidades, 1, 1);
  PanelFiltros->addWidget(BitBtn1, 1, 2);
  PanelFiltros->addWidget(btnLimpar, 1, 3);
  PanelFiltros->addWidget(lblAtraso, 2, 0, 1, 4);
  SetTituloGrafico(windowTitle());
  connect(BitBtn1, &QPushButton::clicked, this, [this] { Proteger([this] { BitBtn1Click(); }); });
  connect(btnLimpar, &QPushButton::clicked, this, [this] { Proteger([this] { btnLimparClick(); }); });
}

void TrptRecebimentoDiaAtrazado::FormShow()
{
  nDiaAtraso = TextoParaInteiroDef(GetConfig(u"contas"_s, u"DiasAtrazo"_s, u"0"_s, Conexao()).toString());
  lblAtraso->setText(u"Desconsiderar atrasos de "_s + QString::number(nDiaAtraso) + u" Dias"_s);
  const QDate hoje = vz::Today();
  dtpInicio->SetDate(QDateTime(QDate(hoje.year(), hoje.month(), 1), QTime(0, 0)));
  dtpFim->SetDate(QDateTime(QDate(hoje.year(), hoje.month(), hoje.daysInMonth()), QTime(0, 0)));
  AtualizarDados();
  connect(dtpInicio, &TDateEditEx::Change, this, &TrptRecebimentoDiaAtrazado::Atualizar);
  connect(dtpFim, &TDateEditEx::Change, this, &TrptRecebimentoDiaAtrazado::Atualizar);
}

void TrptRecebimentoDiaAtrazado::AtualizarDados()
{
  TCursorEspera cursor;
  LimparFatias();
  TDataSet emDia(Conexao()), atrasado(Conexao());
  const auto fechar = qScopeGuard([&] {
    emDia.Close();
    atrasado.Close();
    EncerrarLeitura(Conexao());
  });
  // The due date is a date, the settlement a moment: on time up to 00:00 of due date + 1 + N days.
  const QString de = u"SELECT SUM(c.valBaixa) AS Valor FROM contas AS c LEFT JOIN pessoas AS p ON p.idPessoa = c.idPessoa WHERE "_s;
  QString resto = u" AND c.tipo = 'C' AND c.status = 'P' AND c.dtVencimento BETWEEN :dtInicio AND :dtFim"_s;
  if (nCodCidade > 0)
    resto += u" AND p.codCidade = :codCidade"_s;
  emDia.SetSQL(de + u"c.dtBaixa <= ADDDATE(c.dtVencimento, :dias)"_s + resto);
  atrasado.SetSQL(de + u"c.dtBaixa > ADDDATE(c.dtVencimento, :dias)"_s + resto);
  for (TDataSet *d : {&emDia, &atrasado}) {
    d->SetParam(u"dias"_s, 1 + nDiaAtraso);
    d->SetParam(u"dtInicio"_s, dtpInicio->Date().date());
    d->SetParam(u"dtFim"_s, dtpFim->Date().date());
    if (nCodCidade > 0)
      d->SetParam(u"codCidade"_s, QString::number(nCodCidade));
    d->Open();
  }
  const auto soma = [](TDataSet &d) { return d.IsEmpty() ? 0.0 : d.Fields(0).AsCurrency().ToDouble(); };
  AdicionarFatia(u"Em Dia"_s, soma(emDia), Qt::green);
  AdicionarFatia(u"Atrasados"_s, soma(atrasado), Qt::red);
}

void TrptRecebimentoDiaAtrazado::BitBtn1Click()
{
  const auto c = Escolher(u"Lista auxiliar de Cidades"_s, SqlListaCidades(), {u"UF"_s, u"Cidade"_s, u"Cod. Cidade"_s});
  if (!c)
    return;
  nCodCidade = c->value(u"Cod. Cidade"_s).toInt();
  // The box shows its text in capitals.
  edtCidades->setText((c->value(u"Cidade"_s).toString() + u'-' + c->value(u"UF"_s).toString()).toUpper());
  AtualizarDados();
}

void TrptRecebimentoDiaAtrazado::btnLimparClick()
{
  nCodCidade = 0;
  edtCidades->setText(u"TODOS"_s);
  AtualizarDados();
}
