/*
 * Compares in a pie chart the amounts received on time and late, for paid receivables due within a
 * period and, if chosen, from one city. FormShow loads the tolerated days of delay and sets the
 * current month. Choosing or clearing the city changes nCodCidade and redraws at once through
 * AtualizarDados, which runs one sum per slice.
 */
#include "reports/screens/UrptRecebimentoDiaAtrazado.h"

#include "core/Numeros.h"
#include "foundation/Configuracoes.h"
#include "platform/db/Transacao.h"

#include <QGridLayout>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

TrptRecebimentoDiaAtrazado::TrptRecebimentoDiaAtrazado(QWidget *pai, const QSqlDatabase &conexao) : TrptGraficoPizza(pai, conexao)
{
  setWindowTitle(u"Percentual de Pagamento em Dia/Atrasado"_s);
  setProperty("TopicoAjuda", 64);
  MontarPeriodo(dtpInicio, dtpFim, 0);
  MontarCidade(edtCidades, u"edtCidades"_s, u"TODOS"_s, BitBtn1, u"BitBtn1"_s, btnLimpar, 1);
  lblAtraso = new QLabel(this);
  lblAtraso->setObjectName(u"lblAtraso"_s);
  PanelFiltros->addWidget(lblAtraso, 2, 0, 1, 4);
  SetTituloGrafico(windowTitle());
  Ligar(BitBtn1, [this] { BitBtn1Click(); });
  Ligar(btnLimpar, [this] { btnLimparClick(); });
}

void TrptRecebimentoDiaAtrazado::FormShow()
{
  nDiaAtraso = TextoParaInteiroDef(GetConfig(u"contas"_s, u"DiasAtrazo"_s, u"0"_s, Conexao()).toString());
  lblAtraso->setText(u"Desconsiderar atrasos de "_s + QString::number(nDiaAtraso) + u" Dias"_s);
  MesAtual(dtpInicio, dtpFim);
}

void TrptRecebimentoDiaAtrazado::AtualizarDados()
{
  TCursorEspera cursor;
  LimparFatias();
  TDataSet emDia(Conexao()), atrasado(Conexao());
  // The guard closes both queries and ends the read on every way out, including an exception from
  // Open.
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
  // The two conditions are exact opposites and share the rest of the filter, so a settled account
  // falls into one slice only.
  emDia.SetSQL(de + u"c.dtBaixa <= ADDDATE(c.dtVencimento, :dias)"_s + resto);
  atrasado.SetSQL(de + u"c.dtBaixa > ADDDATE(c.dtVencimento, :dias)"_s + resto);
  for (TDataSet *d : {&emDia, &atrasado}) {
    // With 3 tolerated days and a due date on the 10th, the limit is the 14th at 00:00: a payment
    // on the 13th at 18:00 is on time, one on the 14th at 08:00 is late.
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
  const auto c = EscolherCidade();
  if (!c)
    return;
  nCodCidade = c->codigo.toInt();
  // The box shows its text in capitals.
  edtCidades->setText((c->cidade + u'-' + c->uf).toUpper());
  AtualizarDados();
}

void TrptRecebimentoDiaAtrazado::btnLimparClick()
{
  nCodCidade = 0;
  edtCidades->setText(u"TODOS"_s);
  AtualizarDados();
}
