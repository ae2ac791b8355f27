#include "accounts/screens/UrptUnicoBoleto.h"
#include "accounts/screens/ControlesCaixa.h"

#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/Pastas.h"
#include "foundation/Configuracoes.h"
#include "foundation/ListaCodigoTexto.h"
#include "platform/db/Transacao.h"
#include "platform/report/Visualizador.h"
#include "platform/ui/UiAux.h"
#include "reports/EmailBoleto.h"
#include "reports/LayoutBoleto.h"

#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTemporaryDir>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
const QString kTituloUnicoBoleto = u"Único de Boleto"_s;
}

TrptUnicoBoleto::TrptUnicoBoleto(QWidget *parent, const QSqlDatabase &conexao) : QDialog(parent), fConexao(conexao)
{
  setObjectName(u"rptUnicoBoleto"_s);
  setWindowTitle(kTituloUnicoBoleto);
  auto *lyt = new QVBoxLayout(this);
  auto *f = new QFormLayout;
  cbBanco = new TComboBoxEx2(this);
  cbBanco->setObjectName(u"cbBanco"_s);
  cbBanco->SetAutoDrop(false);
  f->addRow(u"Banco"_s, cbBanco);
  lyt->addLayout(f);
  auto *rg = new QGroupBox(u"Modelo"_s, this);
  rg->setObjectName(u"rgModelo"_s);
  auto *rgl = new QHBoxLayout(rg);
  rbReciboEntrega = new QRadioButton(u"Recibo entrega"_s, rg);
  rbCarne = new QRadioButton(u"Carnê boletos"_s, rg);
  rbDescriminada = new QRadioButton(u"Descriminada"_s, rg);
  rbReciboEntrega->setChecked(true);
  for (QRadioButton *r : {rbReciboEntrega, rbCarne, rbDescriminada})
    rgl->addWidget(r);
  lyt->addWidget(rg);
  cbGerarRemessa = new QCheckBox(u"Gerar arquivo de remessa"_s, this);
  cbGerarRemessa->setObjectName(u"cbGerarRemessa"_s);
  cbGerarRemessa->setChecked(true);
  cbAlterarPrazoBoleto = new QCheckBox(u"Alterar prazo de pagamento do boleto (Banco do Brasil)"_s, this);
  cbAlterarPrazoBoleto->setObjectName(u"cbAlterarPrazoBoleto"_s);
  cbEnviarEmail = new QCheckBox(u"Enviar Email"_s, this);
  cbEnviarEmail->setObjectName(u"cbEnviarEmail"_s);
  cbEnviarEmail->setChecked(true);
  for (QCheckBox *c : {cbGerarRemessa, cbAlterarPrazoBoleto, cbEnviarEmail})
    lyt->addWidget(c);
  auto *pasta = new QHBoxLayout;
  edtCaminhoBanco = new QLineEdit(this);
  edtCaminhoBanco->setObjectName(u"edtCaminhoBanco"_s);
  edtCaminhoBanco->setReadOnly(true);
  btnCaminho = new QPushButton(u"..."_s, this);
  btnCaminho->setObjectName(u"btnCaminho"_s);
  pasta->addWidget(new QLabel(u"Local de Arquivos de Banco"_s, this));
  pasta->addWidget(edtCaminhoBanco, 1);
  pasta->addWidget(btnCaminho);
  lyt->addLayout(pasta);
  auto *f2 = new QFormLayout;
  edtAssunto = new QLineEdit(u"BOLETO"_s, this);
  edtAssunto->setObjectName(u"edtAssunto"_s);
  connect(edtAssunto, &QLineEdit::textEdited, this, [this](const QString &t) {
    if (t != t.toUpper()) {
      const int p = edtAssunto->cursorPosition();
      edtAssunto->setText(t.toUpper());
      edtAssunto->setCursorPosition(p);
    }
  });
  f2->addRow(u"Assunto"_s, edtAssunto);
  mCorpoEMail = new QPlainTextEdit(this);
  mCorpoEMail->setObjectName(u"mCorpoEMail"_s);
  f2->addRow(u"Corpo do e-mail enviado ao cliente"_s, mCorpoEMail);
  lyt->addLayout(f2);
  auto *botoes = new QHBoxLayout;
  BtnPrint = new QPushButton(u"Imprimir"_s, this);
  BtnPrint->setObjectName(u"BtnPrint"_s);
  BtnCancel = new QPushButton(u"Cancelar"_s, this);
  BtnCancel->setObjectName(u"BtnCancel"_s);
  botoes->addStretch();
  botoes->addWidget(BtnPrint);
  botoes->addWidget(BtnCancel);
  lyt->addLayout(botoes);

  connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnCaminho, &QPushButton::clicked, this, [this] {
    const QString p = Dialogos().EscolherPasta(u"Selecionar pasta para arquivos do Banco."_s, edtCaminhoBanco->text());
    if (!p.isEmpty())
      edtCaminhoBanco->setText(QDir::fromNativeSeparators(p).endsWith(u'/') ? p : QString(p + u'/'));
  });
  connect(BtnPrint, &QPushButton::clicked, this, [this] {
    try {
      BtnPrintClick();
    } catch (const std::exception &e) {
      vzui::FalhaNaTela(this, u"TrptUnicoBoleto.BtnPrintClick"_s, e);
    }
  });
  mCorpoEMail->setPlainText(GetConfig(u"Email"_s, u"CorpoEmailBoleto"_s, QString(), fConexao).toString());
  EncerrarLeitura(fConexao);
}

void TrptUnicoBoleto::showEvent(QShowEvent *e)
{
  QDialog::showEvent(e);
  if (fMostrado)
    return;
  fMostrado = true;
  try {
    cbBanco->SetItems(GetListaCodigoTexto(fConexao, u"SELECT idCaixa, descricao FROM caixas WHERE tipo = 'B' ORDER BY idCaixa"_s,
                                          u"idCaixa"_s, u"descricao"_s));
    cbBanco->setCurrentIndex(-1);
    edtCaminhoBanco->setText(GetConfig(u"InfoGeral"_s, u"CaminhoBoletoBanco"_s, QString(), fConexao).toString());
    EncerrarLeitura(fConexao);
  } catch (const std::exception &ex) {
    vzui::FalhaNaTela(this, u"TrptUnicoBoleto.FormShow"_s, ex);
  }
}

TLayoutBoleto TrptUnicoBoleto::Layout() const
{
  if (rbCarne->isChecked())
    return TLayoutBoleto::lCarne;
  if (rbDescriminada->isChecked())
    return TLayoutBoleto::lFaturaDetal;
  return TLayoutBoleto::lPadraoEntrega;
}

void TrptUnicoBoleto::BtnPrintClick()
{
  if (cbBanco->currentIndex() < 0 || caixatela::Codigo(cbBanco).isEmpty()) {
    Mensagem(u"O boleto não pode ser gerado pois nenhum banco foi informado."_s, kTituloUnicoBoleto, MB_ICONINFORMATION);
    return;
  }
  TGeracaoBoletos g(fConexao);
  TOpcoesBoleto o;
  o.IDs = IDs;
  o.IdCaixa = caixatela::Codigo(cbBanco).toInt();
  bool ok = false;
  o.DiasPrazo = GetConfig(u"contas"_s, u"DiasPrazoPagamento"_s, u"0"_s, fConexao).toString().trimmed().toInt(&ok);
  if (!ok)
    o.DiasPrazo = 0;
  o.AlterarPrazo = cbAlterarPrazoBoleto->isChecked();
  Currency::TryParse(GetConfig(u"contas"_s, u"multa"_s, u"0,00"_s, fConexao).toString().trimmed(), o.Multa);
  Currency::TryParse(GetConfig(u"contas"_s, u"juros"_s, u"0,00"_s, fConexao).toString().trimmed(), o.Juros);
  QList<TBoletoGerado> boletos;
  TCedenteBoleto cedente;
  try {
    // Everything that can refuse the run does so before anything is written or printed.
    cedente = g.LerCedente(o.IdCaixa);
    boletos = g.MontarTitulos(cedente, o);
    EncerrarLeitura(fConexao);
  } catch (const EParamError &e) {
    EncerrarLeitura(fConexao);
    Mensagem(e.Message(), kTituloUnicoBoleto, MB_ICONINFORMATION);
    return;
  }
  const QString pasta = TGeracaoBoletos::PastaRemessa(edtCaminhoBanco->text(), cedente.CodBanco, PastaPrograma());
  g.MarcarBanco(TGeracaoBoletos::IdsDaLista(IDs), o.IdCaixa);

  TRelatorioBoletos rel(Layout(), cedente, boletos);
  rel.Relatorio().Prepare();
  Visualizador().Visualizar(rel.Relatorio(), true);

  {
    TTransacao t(fConexao);
    if (cbGerarRemessa->isChecked())
      fArqRemessa = g.GerarRemessa(cedente, boletos, pasta);
    SetConfig(u"InfoGeral"_s, u"CaminhoBoletoBanco"_s, edtCaminhoBanco->text(), fConexao, false);
    SetConfig(u"Email"_s, u"CorpoEmailBoleto"_s, mCorpoEMail->toPlainText(), fConexao, false);
    t.commit();
  }

  if (!cbEnviarEmail->isChecked())
    return;
  const TContaEmailBoleto conta = LerContaEmailBoleto(fConexao);
  EncerrarLeitura(fConexao);
  if (!conta.Completa()) {
    Mensagem(u"E-mails não enviados: configuração de e-mail incompleta."_s, kTituloUnicoBoleto, MB_ICONINFORMATION);
    return;
  }
  QTemporaryDir tmp;
  const TResultadoEmailBoleto r = EnviarEmailsBoleto(conta, Layout(), cedente, boletos, edtAssunto->text(),
                                                     mCorpoEMail->toPlainText().split(u'\n'), tmp.path());
  if (!r.Falha.isEmpty())
    Mensagem(r.Falha, kTituloUnicoBoleto, MB_ICONINFORMATION);
  else if (r.Enviados > 0)
    Mensagem(u"E-mails enviados."_s, kTituloUnicoBoleto, MB_ICONINFORMATION);
}
