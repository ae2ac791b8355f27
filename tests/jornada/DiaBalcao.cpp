// The counter at midday: what a new shop sets for its counter sales to go out as NFC-e, a weighed
// item and cans paid in cash with change, a can paid by PIX, each note authorised by the
// authority's stand-in on 127.0.0.1; and the same counter with the authority down, the notes
// issued off-line with their DANFE and sent once it answers again, from the stock's outgoing
// movements and by the counter itself.
#include "DiaLoja.h"

#include "fiscal/nfe/EmissorNFe.h"
#include "foundation/CodigoSuporte.h"
#include "foundation/DM1.h"
#include "nfe/ApoioNFe.h"
#include "payments/pix/screens/UfrmPix.h"
#include "platform/db/DataSet.h"
#include "platform/nfe/AssinaturaNFe.h"
#include "platform/nfe/ClienteSefaz.h"
#include "platform/nfe/LeitorNFe.h"
#include "platform/ui/ComboBoxEx2.h"
#include "platform/ui/ControlesEx.h"
#include "platform/ui/DBGridEx.h"
#include "platform/ui/MDI.h"
#include "printing/EmuladorEscPos.h"
#include "foundation/screens/UlstBase.h"
#include "registers/screens/UfchTipoPg.h"
#include "stock/screens/AbaImpostosTela.h"
#include "stock/screens/UfchProdutos.h"
#include "sales/screens/UfrmFinalizaVendaBalcao.h"
#include "sales/screens/UfrmVendaBalcao.h"
#include "shell/screens/UPrincipal.h"
#include "shell/screens/UfrmConfiguracoes.h"
#include "shell/screens/UfrmConfiguracoesLivres.h"
#include "support/DialogosRoteiro.h"
#include "support/EmuladorSefaz.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRadioButton>
#include <QSet>
#include <QSslCertificate>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace jornada {
namespace {

const QString kSenhaPfxBalcao = u"Pfx#Dia-Balcao-2026"_s;
const QString kProtocoloBalcao = u"135260000001"_s;

// The authority's stand-in for the day: its certificate and the shop's (one self-signed pair), the
// folders the emitter keeps its files in, and what it received.
struct TAutorizadorBalcao
{
  apoionfe::CertificadoTeste cert;
  EmuladorSefaz sefaz;
  QTemporaryDir pastas;
  QString etapa;        // the stage, first in the screenshots' names
  int autorizacoes = 0; // authorisation requests answered
  QStringList chaves;   // the keys authorised, in order
  QString recusar;      // a key refused once, as a note rejected after it was issued
};

TAutorizadorBalcao *&AutorizadorBalcao()
{
  static TAutorizadorBalcao *a = nullptr;
  return a;
}

QString RespostaAutorizadorBalcao(TAutorizadorBalcao &a, const EmuladorSefaz::Requisicao &r)
{
  if (r.servico == u"NFeStatusServico4")
    return nfe::EscreverRetorno(u"retConsStatServ"_s, apoionfe::RetornoSefaz(107, u"Servico em Operacao"_s));
  if (r.servico != u"NFeAutorizacao4")
    return QString();
  const QString chave = nfe::LerNFe(nfe::ElementosXML(r.mensagem, u"NFe"_s).first()).nfe.Chave();
  nfe::TRetorno ret = apoionfe::RetornoSefaz(104, u"Lote processado"_s);
  nfe::TProtocolo p;
  p.tpAmb = 2;
  p.verAplic = u"EMULADOR"_s;
  p.chNFe = chave;
  p.dhRecbto = apoionfe::Emissao();
  if (chave == a.recusar) {
    a.recusar.clear();
    p.cStat = 539;
    p.xMotivo = u"Rejeicao: Duplicidade de NF-e com diferenca na Chave de Acesso"_s;
    ret.protNFe = {p};
    return nfe::EscreverRetorno(u"retEnviNFe"_s, ret);
  }
  ++a.autorizacoes;
  a.chaves << chave;
  p.nProt = kProtocoloBalcao + QString::number(a.autorizacoes).rightJustified(3, u'0');
  p.digVal = nfe::DigestValue(r.mensagem);
  p.cStat = 100;
  p.xMotivo = u"Autorizado o uso da NF-e"_s;
  ret.protNFe = {p};
  return nfe::EscreverRetorno(u"retEnviNFe"_s, ret);
}

// Every request met the official schema and its signatures, with the shop's certificate.
void ConferirRequisicoesBalcao(const TAutorizadorBalcao &a)
{
  for (const auto &q : a.sefaz.Requisicoes) {
    QVERIFY2(q.erroSchema.isEmpty(), qPrintable(q.servico + u": "_s + q.erroSchema));
    QVERIFY2(q.erroAssinatura.isEmpty(), qPrintable(q.servico + u": "_s + q.erroAssinatura));
    QVERIFY(q.certificadoCliente);
  }
  QVERIFY(!a.sefaz.Captura.contains(kSenhaPfxBalcao.toUtf8()));
}

void PressionarBalcao(QWidget *w)
{
  QVERIFY2(w && w->isEnabled(), w ? qPrintable(w->objectName()) : "sem controle");
  QTest::mouseClick(w, Qt::LeftButton);
  Processar();
}

void MarcarBalcao(QCheckBox *c, bool marcado)
{
  QVERIFY(c);
  if (c->isChecked() != marcado) {
    c->setFocus();
    QTest::keyClick(c, Qt::Key_Space);
  }
  QCOMPARE(c->isChecked(), marcado);
}

template <class T> T *NaTelaBalcao(QWidget *tela, const QString &nome)
{
  T *w = tela ? tela->findChild<T *>(nome) : nullptr;
  if (!w)
    qWarning("sem o controle %s", qPrintable(nome));
  return w;
}

void AbaBalcao(QTabWidget *abas, const QString &legenda)
{
  QVERIFY(abas);
  for (int i = 0; i < abas->count(); ++i)
    if (abas->tabText(i) == legenda) {
      abas->setCurrentIndex(i);
      Processar();
      return;
    }
  QFAIL(qPrintable(u"sem a aba "_s + legenda));
}

// The row of a list screen's grid whose field holds the value, picked with the mouse; false when
// the grid has no such row.
bool ClicarLinhaBalcao(QTableView *grade, const QString &campo, const QString &valor)
{
  auto *ds = grade ? qobject_cast<TDataSet *>(grade->model()) : nullptr;
  if (!ds || !ds->FindField(campo))
    return false;
  int coluna = -1;
  for (int c = 0; c < ds->FieldCount() && coluna < 0; ++c)
    if (ds->Fields(c).FieldName().compare(campo, Qt::CaseInsensitive) == 0)
      coluna = c;
  for (int linha = 0; linha < ds->rowCount(); ++linha) {
    const QModelIndex i = ds->index(linha, coluna);
    if (i.data().toString() == valor) {
      grade->scrollTo(i);
      QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, grade->visualRect(i).center());
      Processar();
      return ds->FieldByName(campo).AsString() == valor;
    }
  }
  return false;
}

// A product sold on NFC-e needs its CFOP: the product's form, tab "Imp. Saída", the CFOP looked up.
void CfopProdutoBalcao(TDiaLoja &dia, const QString &idProduto, const QString &etapa)
{
  dia.principal->Item(u"Produtos1"_s)->trigger();
  QTRY_VERIFY(MDI()->FindForm(u"TlstProtudos"_s));
  auto *lista = qobject_cast<TlstBase *>(MDI()->FindForm(u"TlstProtudos"_s));
  QVERIFY(lista);
  QTRY_VERIFY(ClicarLinhaBalcao(lista->cxGrid1DBTableView1, u"idProduto"_s, idProduto));
  PressionarBalcao(lista->BtnEdit);
  QTRY_VERIFY(MDI()->FindForm(u"TfchProdutos"_s));
  auto *f = qobject_cast<TfchProdutos *>(MDI()->FindForm(u"TfchProdutos"_s));
  QVERIFY(f);
  f->lgAbas->setCurrentWidget(f->tabImpSaida);
  Processar();
  auto *botao = f->tabImpSaida->btnCfop ? f->tabImpSaida->btnCfop->findChild<QToolButton *>() : nullptr;
  QVERIFY(botao);
  ComModais([&] { QTest::mouseClick(botao, Qt::LeftButton); },
            [](QWidget *m) { QVERIFY(EscolherNaLista(m, u"5102"_s)); });
  Reativar(f);
  QCOMPARE(f->tabImpSaida->btnCfop->text(), u"5102"_s);
  dia.Foto(f, etapa + u"-produto-cfop"_s);
  QPointer<TfchProdutos> aberta = f;
  dia.op->Limpar();
  ComModais([&] { QTest::mouseClick(f->BtnOk, Qt::LeftButton); },
            [](QWidget *m) {
              if (auto *d = qobject_cast<QDialog *>(m))
                d->reject();
            });
  QTRY_VERIFY2(!aberta || !aberta->isVisible(), qPrintable(dia.op->Ultima().texto));
  QCOMPARE(dia.Ler(u"SELECT codCfop FROM produtos WHERE idProduto = "_s + idProduto), u"5102"_s);
  if (auto *sub = qobject_cast<QMdiSubWindow *>(lista->parentWidget()))
    sub->close();
  else
    lista->close();
  Processar();
}

// The support settings (the company's fiscal data, the emitter, the environment, NFC-e on with its
// token and CSC) and the free settings (schemas, the A1 certificate), as the operator types them.
void ConfigurarNFCeBalcao(TDiaLoja &dia, TAutorizadorBalcao &a)
{
  const QString enviadas = a.pastas.filePath(u"enviadas"_s), retorno = a.pastas.filePath(u"retorno"_s);
  QVERIFY(QDir().mkpath(enviadas) && QDir().mkpath(retorno));

  dia.op->Limpar();
  dia.op->Responder(GerarSenhaSuporte());
  dia.principal->Item(u"Configuraes1"_s)->trigger();
  QTRY_VERIFY(MDI()->FindForm(u"TfrmConfiguracoes"_s));
  auto *config = qobject_cast<TfrmConfiguracoes *>(MDI()->FindForm(u"TfrmConfiguracoes"_s));
  QVERIFY(config);
  AbaBalcao(config->pgcConfiguracoes, u"Cadastro da Empresa"_s);
  Digitar(NaTelaBalcao<QLineEdit>(config, u"dbeIe"_s), u"060000015"_s);
  Digitar(NaTelaBalcao<QLineEdit>(config, u"dbeLogradouro"_s), u"RUA DAS ACACIAS"_s);
  Digitar(NaTelaBalcao<QLineEdit>(config, u"dbeNumero"_s), u"100"_s);
  Digitar(NaTelaBalcao<QLineEdit>(config, u"dbeBairro"_s), u"CENTRO"_s);
  Digitar(NaTelaBalcao<QLineEdit>(config, u"dbeCep"_s), u"01001000"_s);
  Digitar(NaTelaBalcao<QLineEdit>(config, u"DBEdit12"_s), u"1133334444"_s);
  EscolherItem(NaTelaBalcao<QComboBox>(config, u"cbCRT"_s), {u"1"_s});
  dia.Foto(config, a.etapa + u"-config-empresa"_s);

  AbaBalcao(config->pgcConfiguracoes, u"NF-e/ NFC-e/MDF-e"_s);
  auto *emissor = NaTelaBalcao<TRadioGroupEx>(config, u"rgEmissorNFe"_s);
  QVERIFY(emissor);
  for (QRadioButton *b : emissor->findChildren<QRadioButton *>())
    if (b->text() == u"Próprio"_s)
      QTest::mouseClick(b, Qt::LeftButton);
  QCOMPARE(emissor->ItemIndex(), 0);
  Digitar(NaTelaBalcao<QLineEdit>(config, u"dbeNfeEnviadas"_s), enviadas + u'/');
  Digitar(NaTelaBalcao<QLineEdit>(config, u"dbeNfeRetorno"_s), retorno + u'/');
  EscolherItem(NaTelaBalcao<QComboBox>(config, u"cbAmbiente"_s), {u"2"_s});
  MarcarBalcao(NaTelaBalcao<QCheckBox>(config, u"cbNFCe"_s), true);
  Digitar(NaTelaBalcao<QLineEdit>(config, u"dbeNFCeIdToken"_s), u"000001"_s);
  Digitar(NaTelaBalcao<QLineEdit>(config, u"dbeNFCeCSC"_s), u"0123456789ABCDEF0123456789ABCDEF"_s);
  // The nature of the counter's sales: "VENDA", of the first build.
  EscolherItem(NaTelaBalcao<QComboBox>(config, u"cbNatOp"_s), {u"2"_s});
  dia.Foto(config, a.etapa + u"-config-nfce"_s);
  dia.op->Limpar();
  dia.op->Responder(IDYES); // the company's regime chosen: "Deseja Continuar?"
  PressionarBalcao(config->BtnOk);
  QTRY_VERIFY2(!MDI()->FindForm(u"TfrmConfiguracoes"_s), qPrintable(dia.op->Textos({u"Mensagem"_s}).join(u" / "_s)));
  QCOMPARE(dia.Ler(u"SELECT valor FROM configuracoes WHERE grupo = 'NFCe' AND chave = 'ativado'"_s), u"True"_s);
  QCOMPARE(dia.Ler(u"SELECT ambiente, crt, ie FROM empresa"_s), u"2:1:060000015"_s);

  dia.op->Limpar();
  dia.principal->Item(u"ConfiguraesLivres1"_s)->trigger();
  QTRY_VERIFY(MDI()->FindForm(u"TfrmConfiguracoesLivres"_s));
  QWidget *livres = MDI()->FindForm(u"TfrmConfiguracoesLivres"_s);
  AbaBalcao(NaTelaBalcao<QTabWidget>(livres, u"pgcConfiguracoes"_s), u"NFe"_s);
  Digitar(NaTelaBalcao<QLineEdit>(livres, u"edtSchemas"_s), apoionfe::PastaSchemas());
  Digitar(NaTelaBalcao<QLineEdit>(livres, u"edtCaminhoA1"_s), a.cert.Pfx());
  Digitar(NaTelaBalcao<QLineEdit>(livres, u"edtSenhaA1"_s), kSenhaPfxBalcao);
  dia.Foto(livres, a.etapa + u"-config-certificado"_s);
  PressionarBalcao(NaTelaBalcao<QAbstractButton>(livres, u"BtnOk"_s));
  QTRY_VERIFY2(!MDI()->FindForm(u"TfrmConfiguracoesLivres"_s), qPrintable(dia.op->Ultima().texto));
  QCOMPARE(dia.Ler(u"SELECT valor FROM configuracoes WHERE grupo = 'NFe' AND chave = 'EmissorNFe'"_s), u"0"_s);
  // The password is kept protected, never as typed.
  QVERIFY(!dia.Ler(u"SELECT valor FROM configuracoes WHERE grupo = 'NFe' AND chave = 'SenhaCertificado'"_s)
               .contains(kSenhaPfxBalcao));
}

// The authority's stand-in on 127.0.0.1, the emitter pointed at it and trusting its certificate
// (the test seams of the emitter's own tests), then the settings; it ends with the day.
TAutorizadorBalcao &PrepararNFCeBalcao(TDiaLoja &dia, const QString &razao, const QString &etapa)
{
  auto *a = new TAutorizadorBalcao;
  a->etapa = etapa;
  AutorizadorBalcao() = a;
  dia.aoEncerrar.push_back([a] {
    // The notes of the later stages went to the stand-in too: each request met the schema.
    ConferirRequisicoesBalcao(*a);
    nfe::SubstituirBaseSefaz(QString());
    AutorizadorBalcao() = nullptr;
    delete a;
  });
  [&] {
    QVERIFY(a->pastas.isValid());
    QVERIFY(a->cert.Criar(kSenhaPfxBalcao, razao + u':' + CnpjJornada()));
    QVERIFY(a->sefaz.Iniciar(a->cert.CertPem(), a->cert.ChavePem(), apoionfe::PastaSchemas()));
    a->sefaz.Responder([a](const EmuladorSefaz::Requisicao &r) { return RespostaAutorizadorBalcao(*a, r); });
    nfe::SubstituirBaseSefaz(a->sefaz.Base());
    ConfigurarNFCeBalcao(dia, *a);
    // Every product the shop sells goes out on the note from now on.
    for (const QString &id : {dia.idQueijo, dia.idCalabresa, dia.idMussarela, dia.idRefri})
      if (!QTest::currentTestFailed())
        CfopProdutoBalcao(dia, id, etapa);
    if (QTest::currentTestFailed())
      return;
    // The stand-in's certificate is trusted by the emitter's engine, as the emitter's tests do.
    emissaonfe::TEmissorNFe *e = emissaonfe::TEmissorNFeFactory::GetEmissorNFe(
        emissaonfe::TTipoVendaXML::toNFCe, dia.dm->FDConnection(), emissaonfe::TTipoOperacao::toEmissao);
    QVERIFY2(e, qPrintable(dia.op->Ultima().texto));
    e->GetACBrNFe().Configuracoes.AutoridadesExtras = QSslCertificate::fromPath(a->cert.CertPem());
  }();
  return *a;
}

// "PIX" registered as a payment type with the shop's static key.
void CadastrarPixBalcao(TDiaLoja &dia)
{
  dia.op->Limpar();
  dia.principal->Item(u"iposdePG1"_s)->trigger();
  QTRY_VERIFY(MDI()->FindForm(u"TlstTipoPg"_s));
  QWidget *lista = MDI()->FindForm(u"TlstTipoPg"_s);
  PressionarBalcao(NaTelaBalcao<QAbstractButton>(lista, u"BtnAdd"_s));
  QTRY_VERIFY(MDI()->FindForm(u"TfchTipoPg"_s));
  auto *ficha = qobject_cast<TfchTipoPg *>(MDI()->FindForm(u"TfchTipoPg"_s));
  QVERIFY(ficha);
  Digitar(ficha->dbeCodigo, u"17"_s);
  Digitar(ficha->dbeDescricao, u"PIX"_s);
  EscolherItem(ficha->cbParcelado, {u"N"_s});
  EscolherItem(ficha->cbPagNFCe, {u"17"_s});
  QTRY_VERIFY(ficha->gbPix->isVisibleTo(ficha));
  EscolherItem(ficha->cbTipoChave, {u"E"_s});
  Digitar(ficha->dbeChavePix, u"caixa@pizzaria.test"_s);
  dia.Foto(ficha, u"balcao-tipo-pix"_s);
  dia.op->Responder(IDNO); // "Deseja inserir outro registro?"
  PressionarBalcao(ficha->BtnOk);
  QTRY_VERIFY2(!MDI()->FindForm(u"TfchTipoPg"_s), qPrintable(dia.op->Ultima().texto));
  QCOMPARE(dia.Ler(u"SELECT tPag, tpPix, chavePix FROM tipo_pg WHERE codTipoPg = '17'"_s),
           u"17:E:caixa@pizzaria.test"_s);
  dia.Foto(lista, u"balcao-tipos-pg"_s);
  PressionarBalcao(NaTelaBalcao<QAbstractButton>(lista, u"BtnOk"_s));
}

// The slot of the payment dialog whose caption names the payment type.
int SlotBalcao(vendas::TfrmFinalizaVendaBalcao *d, const QString &descricao)
{
  for (int i = 0; i < int(d->lFormaPag.size()); ++i)
    if (d->lFormaPag[i] && d->lFormaPag[i]->text().endsWith(descricao))
      return i;
  return -1;
}

// F6 and the payment of the sale: the amount typed in the slot of the payment type, the PIX code
// confirmed with Enter when it shows. Returns the sale's id.
QString PagarBalcao(TDiaLoja &dia, vendas::TfrmVendaBalcao *venda, const QString &forma, const QString &valor,
                    const QString &foto)
{
  const QString antes = dia.Ler(u"SELECT COALESCE(MAX(idVenda), 0) FROM vendas WHERE status = 'F'"_s);
  bool pagou = false, pix = false;
  ComModais([&] { QTest::keyClick(venda, Qt::Key_F6); },
            [&](QWidget *m) {
              if (auto *d = qobject_cast<vendas::TfrmFinalizaVendaBalcao *>(m)) {
                const int slot = SlotBalcao(d, forma);
                // Paid once: the dialog back again means the payment did not go through.
                if (slot < 0 || pagou) {
                  qWarning("pagamento em %s: %s", qPrintable(forma), pagou ? "de novo" : "sem a forma");
                  pagou = false;
                  d->reject();
                  return;
                }
                Digitar(d->edtValRec[size_t(slot)], valor);
                dia.Foto(d, foto + u"-pagamento"_s);
                dia.op->Responder(IDYES); // "Deseja pagar?"
                pagou = true;
                // The PIX code opens over the payment, while it pays.
                ComModais([&] { QTest::keyClick(d, Qt::Key_Return); },
                          [&](QWidget *n) {
                            if (auto *p = qobject_cast<TfrmPix *>(n)) {
                              pix = true;
                              dia.Foto(p, foto + u"-pix"_s);
                              QTest::keyClick(p, Qt::Key_Return);
                            } else if (auto *o = qobject_cast<QDialog *>(n)) {
                              dia.Foto(o, foto + u"-"_s + o->metaObject()->className());
                              o->reject();
                            }
                          });
              } else if (auto *d = qobject_cast<QDialog *>(m)) {
                dia.Foto(d, foto + u"-"_s + d->metaObject()->className());
                d->reject();
              }
            });
  if (!pagou || (forma == u"PIX"_s && !pix))
    return QString();
  const QString id = dia.Ler(u"SELECT COALESCE(MAX(idVenda), 0) FROM vendas WHERE status = 'F'"_s);
  return id == antes ? QString() : id;
}

// The authorised note of the sale as the emitter stored it (the authority's reply inside).
QString XmlAutorizadoBalcao(const TAutorizadorBalcao &a, const QString &chave)
{
  QDirIterator it(a.pastas.path(), {chave + u"-nfe.xml"_s}, QDir::Files, QDirIterator::Subdirectories);
  if (!it.hasNext())
    return QString();
  QFile f(it.next());
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The sale's note issued: the movement with its key and number, the authority's protocol in the
// stored file, the note's total the sale's; every request of the day valid.
void ConferirNFCeBalcao(TDiaLoja &dia, const TAutorizadorBalcao &a, const QString &idVenda, double total)
{
  const QString mov = dia.Ler(u"SELECT stMov, tpNota, chaveNFe, numNF FROM movimentacao WHERE idVenda = "_s + idVenda);
  const QStringList campos = mov.split(u':');
  QCOMPARE(campos.size(), 4);
  QCOMPARE(campos[0] + u':' + campos[1], u"E:NFCe"_s);
  const QString chave = campos[2];
  QVERIFY2(a.chaves.contains(chave), qPrintable(mov + u" / "_s + a.chaves.join(u',')));
  QCOMPARE(campos[3].toInt(), chave.mid(25, 9).toInt());
  const QString xml = XmlAutorizadoBalcao(a, chave);
  QVERIFY2(!xml.isEmpty(), qPrintable(chave));
  QVERIFY(nfe::ValorXML(xml, u"nProt"_s).startsWith(kProtocoloBalcao));
  QCOMPARE(nfe::ValorXML(xml, u"cStat"_s).right(3), u"100"_s);
  QCOMPARE(nfe::ValorXML(xml, u"vNF"_s).toDouble(), total);
  QCOMPARE(dia.Ler(u"SELECT vTotal FROM vendas WHERE idVenda = "_s + idVenda).toDouble(), total);
  QCOMPARE(nfe::ValorXML(xml, u"tpAmb"_s), u"2"_s);
  ConferirRequisicoesBalcao(a);
}

// The QR code of the first DANFE among the printer's jobs that carries the contingency notice;
// empty when none does.
QString QrDanfeContingencia(const QList<QByteArray> &trabalhos)
{
  for (const QByteArray &job : trabalhos) {
    const TFolhaEmulada folha = TEmuladorEscPos(TFamiliaEscPos::Epson).Decodificar(job);
    if (!folha.Textos().join(u'\n').contains(u"EMITIDA EM CONTING"_s))
      continue;
    for (const TLinhaEmulada &l : folha.linhas)
      if (l.tipo == TLinhaEmulada::QrCode)
        return l.texto;
  }
  return QString();
}

// The counter's window opened, once it has asked the authority's status (it does so when it
// shows, on its own timer): the answer comes before the authority goes out. The notes waiting
// in contingency may ask the status first; that answer is not the screen's check. Null when the
// window did not open or never checked.
vendas::TfrmVendaBalcao *AbrirBalcaoConsultado(TDiaLoja &dia, const TAutorizadorBalcao &a)
{
  const auto consultas = [&a] {
    return std::count_if(a.sefaz.Requisicoes.cbegin(), a.sefaz.Requisicoes.cend(),
                         [](const EmuladorSefaz::Requisicao &q) { return q.servico == u"NFeStatusServico4"; });
  };
  const auto antes = consultas();
  vendas::TfrmVendaBalcao *venda = AbrirBalcao(dia);
  auto *verificacao = venda ? venda->findChild<QTimer *>(u"timerCertificado"_s) : nullptr;
  if (!verificacao)
    return nullptr;
  // The timer is due once; stopped, the check it ran has had its answer.
  if (!QTest::qWaitFor([&] { return !verificacao->isActive() && consultas() > antes; }, 30000)) {
    qWarning("the counter asked no status");
    return nullptr;
  }
  return venda;
}

// The movement's row picked in the outgoing movements list, the situation chosen from the
// keyboard first.
void LinhaDaSaida(QWidget *lista, const QString &situacao, const QString &idMov)
{
  auto *cb = NaTelaBalcao<QComboBox>(lista, u"cbSituacao"_s);
  QVERIFY(cb);
  int alvo = -1;
  for (int i = 0; i < cb->count(); ++i)
    if (cb->itemText(i).startsWith(u'[' + situacao + u']'))
      alvo = i;
  QVERIFY(alvo >= 0);
  cb->setFocus();
  while (cb->currentIndex() != alvo) {
    const int antes = cb->currentIndex();
    QTest::keyClick(cb, antes < alvo ? Qt::Key_Down : Qt::Key_Up);
    QVERIFY(cb->currentIndex() != antes);
  }
  QVERIFY2(cb->currentText().startsWith(u'[' + situacao + u']'), qPrintable(cb->currentText()));
  Processar();
  QTableView *grade = qobject_cast<TlstBase *>(lista)->cxGrid1DBTableView1;
  QTRY_VERIFY(ClicarLinhaBalcao(grade, u"idMovimentacao"_s, idMov));
}

void RegistrarVendaBalcao(TDiaLoja &dia, const QString &idVenda, double total, const QMap<QString, double> &formas,
                          const QMap<QString, double> &itens)
{
  TDiaLoja::TVenda v;
  v.idVenda = idVenda;
  v.origem = u"BALCAO"_s;
  v.total = total;
  v.formas = formas;
  dia.vendas << v;
  for (auto it = itens.cbegin(); it != itens.cend(); ++it)
    dia.estoqueEsperado[it.key()] -= it.value();
}

} // namespace
} // namespace jornada

vendas::TfrmVendaBalcao *jornada::AbrirBalcao(TDiaLoja &dia)
{
  if (!MDI()->FindForm(u"TfrmVendaBalcao"_s))
    dia.principal->Item(u"VendaBalcao1"_s)->trigger();
  if (!QTest::qWaitFor([] { return MDI()->FindForm(u"TfrmVendaBalcao"_s) != nullptr; }))
    return nullptr;
  auto *venda = qobject_cast<vendas::TfrmVendaBalcao *>(MDI()->FindForm(u"TfrmVendaBalcao"_s));
  if (auto *sub = qobject_cast<QMdiSubWindow *>(venda->parentWidget()))
    sub->showMaximized();
  venda->activateWindow();
  Processar();
  return venda;
}

void jornada::LancarNoBalcao(vendas::TfrmVendaBalcao *venda, const QString &idProduto, const QString &qtde)
{
  Digitar(venda->edtLancamento, idProduto);
  QTest::keyClick(venda->edtLancamento, Qt::Key_Return);
  Digitar(venda->edtQtde, qtde);
  QTest::keyClick(venda->edtQtde, Qt::Key_Return);
  Processar();
}

void jornada::EtapaBalcao(TDiaLoja &dia)
{
  TAutorizadorBalcao &a = PrepararNFCeBalcao(dia, u"PIZZARIA BOM DIA LTDA"_s, u"balcao"_s);
  if (QTest::currentTestFailed())
    return;
  CadastrarPixBalcao(dia);
  if (QTest::currentTestFailed())
    return;

  vendas::TfrmVendaBalcao *venda = AbrirBalcao(dia);
  QVERIFY(venda);

  // Sale 1: 0,750 kg of cheese typed as the weight, two cans; 60,00 in cash.
  // 0,750 x 59,90 = 44,925: 44,92 by the ABNT rounding (to the even cent).
  const double total1 = 44.92 + 12.0;
  LancarNoBalcao(venda, dia.idQueijo, u"0,750"_s);
  LancarNoBalcao(venda, dia.idRefri, u"2"_s);
  QTRY_COMPARE(venda->LabelTotal->text(), u"56,92"_s);
  dia.Foto(dia.principal, u"balcao-venda1"_s);
  dia.op->Limpar();
  a.sefaz.Limpar();
  const QString venda1 = PagarBalcao(dia, venda, u"DINHEIRO"_s, u"60,00"_s, u"balcao-venda1"_s);
  QVERIFY2(!venda1.isEmpty(), qPrintable(dia.op->Textos({u"Mensagem"_s}).join(u" / "_s)));
  QCOMPARE(dia.Ler(u"SELECT status, vTroco FROM vendas WHERE idVenda = "_s + venda1), u"F:3.08"_s);
  QVERIFY2(a.autorizacoes == 1, qPrintable(dia.op->Textos({u"Mensagem"_s}).join(u" / "_s)));
  ConferirNFCeBalcao(dia, a, venda1, total1);
  if (QTest::currentTestFailed())
    return;
  RegistrarVendaBalcao(dia, venda1, total1, {{u"01"_s, total1}}, {{dia.idQueijo, 0.75}, {dia.idRefri, 2}});

  // Sale 2: a can by PIX, the shop's static code shown and confirmed.
  LancarNoBalcao(venda, dia.idRefri, u"1"_s);
  QTRY_COMPARE(venda->LabelTotal->text(), u"6,00"_s);
  dia.op->Limpar();
  const QString venda2 = PagarBalcao(dia, venda, u"PIX"_s, u"6,00"_s, u"balcao-venda2"_s);
  QVERIFY2(!venda2.isEmpty(), qPrintable(dia.op->Textos({u"Mensagem"_s}).join(u" / "_s)));
  QCOMPARE(dia.Ler(u"SELECT status, vTroco FROM vendas WHERE idVenda = "_s + venda2), u"F:0"_s);
  QVERIFY2(a.autorizacoes == 2, qPrintable(dia.op->Textos({u"Mensagem"_s}).join(u" / "_s)));
  ConferirNFCeBalcao(dia, a, venda2, 6.0);
  if (QTest::currentTestFailed())
    return;
  RegistrarVendaBalcao(dia, venda2, 6.0, {{u"17"_s, 6.0}}, {{dia.idRefri, 1}});
  dia.Foto(dia.principal, u"balcao-vendas-emitidas"_s);
  // The stock followed the two sales.
  for (const QString &id : {dia.idQueijo, dia.idRefri})
    QCOMPARE(dia.Ler(u"SELECT COALESCE(SUM(estoque), 0) FROM produtos_estoque WHERE idProduto = "_s + id).toDouble(),
             dia.estoqueEsperado.value(id));
}

void jornada::FalhaAutorizadorFora(TDiaLoja &dia)
{
  TAutorizadorBalcao &a = PrepararNFCeBalcao(dia, u"LANCHONETE TROPECO LTDA"_s, u"autorizador-fora"_s);
  if (QTest::currentTestFailed())
    return;
  QVERIFY2(dia.recibosDaEstacao, "the station's receipt printer of the day's hall");
  vendas::TfrmVendaBalcao *venda = AbrirBalcaoConsultado(dia, a);
  QVERIFY(venda);

  // The authority out of reach: three counter sales, each closed with its NFC-e issued off-line
  // and its DANFE printed, no box in the operator's way.
  a.sefaz.Parar();
  const QString vendasAntes = dia.Ler(u"SELECT COUNT(*) FROM vendas"_s);
  QStringList idsVenda;
  for (int i = 1; i <= 3; ++i) {
    const qsizetype recibosAntes = dia.recibosDaEstacao().size();
    LancarNoBalcao(venda, dia.idRefri, u"1"_s);
    QTRY_COMPARE(venda->LabelTotal->text(), u"6,00"_s);
    dia.op->Limpar();
    dia.op->Responder(IDYES); // "Deseja pagar?"
    bool pagou = false;
    ComModais([&] { QTest::keyClick(venda, Qt::Key_F6); },
              [&](QWidget *m) {
                if (auto *d = qobject_cast<vendas::TfrmFinalizaVendaBalcao *>(m)) {
                  Digitar(d->edtValRec[0], u"10,00"_s);
                  dia.Foto(d, u"autorizador-fora-pagamento"_s);
                  pagou = true;
                  QTest::keyClick(d, Qt::Key_Return);
                } else if (auto *d = qobject_cast<QDialog *>(m)) {
                  d->reject();
                }
              });
    QVERIFY(pagou);
    const QStringList caixas = dia.op->Textos({u"Mensagem"_s});
    QVERIFY2(caixas.filter(u"NFCe"_s).isEmpty(), qPrintable(caixas.join(u" / "_s)));
    const QString idVenda = dia.Ler(u"SELECT MAX(idVenda) FROM vendas"_s);
    QVERIFY2(!idsVenda.contains(idVenda), qPrintable(caixas.join(u" / "_s)));
    idsVenda << idVenda;
    QCOMPARE(dia.Ler(u"SELECT status, vTroco FROM vendas WHERE idVenda = "_s + idVenda), u"F:4"_s);
    const QStringList mov =
        dia.Ler(u"SELECT stMov, tpNota, tpEmissao, chaveNFe FROM movimentacao WHERE idVenda = "_s + idVenda).split(u':');
    QCOMPARE(mov.size(), 4);
    QCOMPARE(mov.mid(0, 3).join(u':'), u"E:NFCe:9"_s);
    const QString chave = mov[3];
    QCOMPARE(chave.mid(34, 1), u"9"_s);
    // The DANFE on the station's printer: the contingency notice and the off-line QR code, which
    // carries the key, the day, the total and the digest of the note as signed.
    QTRY_VERIFY(!QrDanfeContingencia(dia.recibosDaEstacao().mid(recibosAntes)).isEmpty());
    const QString qr = QrDanfeContingencia(dia.recibosDaEstacao().mid(recibosAntes));
    const QStringList p = qr.mid(qr.indexOf(u"?p="_s) + 3).split(u'|');
    QVERIFY2(p.size() == 8 && p[0] == chave, qPrintable(qr));
    QCOMPARE(p[4], u"6.00"_s);
  }
  QCOMPARE(a.autorizacoes, 0);
  QCOMPARE(dia.Ler(u"SELECT COUNT(*) FROM vendas"_s).toInt(), vendasAntes.toInt() + 3);
  dia.Foto(dia.principal, u"autorizador-fora-vendas"_s);
  if (auto *sub = qobject_cast<QMdiSubWindow *>(venda->parentWidget()))
    sub->close();
  QTRY_VERIFY(!MDI()->FindForm(u"TfrmVendaBalcao"_s));

  // The authority back: the operator sends the first sale's note from the outgoing movements...
  QVERIFY(a.sefaz.Retomar());
  a.sefaz.Limpar();
  dia.op->Limpar();
  dia.principal->Item(u"SadanoEstoqu1"_s)->trigger();
  QTRY_VERIFY(MDI()->FindForm(u"TlstMovimentacaoNFe"_s));
  QWidget *lista = MDI()->FindForm(u"TlstMovimentacaoNFe"_s);
  QStringList idsMov;
  for (const QString &idVenda : idsVenda)
    idsMov << dia.Ler(u"SELECT idMovimentacao FROM movimentacao WHERE idVenda = "_s + idVenda);
  LinhaDaSaida(lista, u"E"_s, idsMov[0]);
  if (QTest::currentTestFailed())
    return;
  dia.Foto(lista, u"autorizador-fora-pendente"_s);
  PressionarBalcao(NaTelaBalcao<QAbstractButton>(lista, u"btnNFe"_s));
  QTRY_COMPARE(a.autorizacoes, 1);
  QTRY_COMPARE(dia.Ler(u"SELECT stMov, xml IS NULL FROM movimentacao WHERE idMovimentacao = "_s + idsMov[0]), u"E:1"_s);
  QVERIFY2(dia.op->Textos({u"Mensagem"_s}).isEmpty(), qPrintable(dia.op->Textos({u"Mensagem"_s}).join(u" / "_s)));
  dia.Foto(lista, u"autorizador-fora-emitida"_s);
  PressionarBalcao(NaTelaBalcao<QAbstractButton>(lista, u"BtnOk"_s));
  QTRY_VERIFY(!MDI()->FindForm(u"TlstMovimentacaoNFe"_s));

  // ...and the counter, open again and waiting for the next customer, sends the other two by
  // itself. The authority refuses the last one: the operator reads why in a notice that closes by
  // itself, and the note goes back to be issued again.
  a.recusar = dia.Ler(u"SELECT chaveNFe FROM movimentacao WHERE idMovimentacao = "_s + idsMov[2]);
  venda = AbrirBalcaoConsultado(dia, a);
  QVERIFY(venda);
  QTRY_COMPARE_WITH_TIMEOUT(a.autorizacoes, 2, 30000);
  QTRY_COMPARE(dia.Ler(u"SELECT stMov, xml IS NULL FROM movimentacao WHERE idMovimentacao = "_s + idsMov[2]), u"M:1"_s);
  QTRY_VERIFY(!dia.op->Textos({u"MensagemTempo"_s}).isEmpty());
  const QString aviso = dia.op->Textos({u"MensagemTempo"_s}).last();
  const int numero3 = dia.Ler(u"SELECT numNF FROM movimentacao WHERE idMovimentacao = "_s + idsMov[2]).toInt();
  QVERIFY2(aviso.startsWith(u"A NFC-e nº %1, emitida em contingência, foi rejeitada pela SEFAZ: 539 - "_s.arg(numero3)),
           qPrintable(aviso));
  QVERIFY2(dia.op->Textos({u"Mensagem"_s}).isEmpty(), qPrintable(dia.op->Textos({u"Mensagem"_s}).join(u" / "_s)));
  dia.Foto(dia.principal, u"autorizador-fora-recusada"_s);
  if (auto *sub = qobject_cast<QMdiSubWindow *>(venda->parentWidget()))
    sub->close();
  QTRY_VERIFY(!MDI()->FindForm(u"TfrmVendaBalcao"_s));

  // Issued again from the outgoing movements with the authority out once more: off-line, not
  // left being assembled, its DANFE printed, and printed again with "DANFE".
  a.sefaz.Parar();
  dia.op->Limpar();
  dia.principal->Item(u"SadanoEstoqu1"_s)->trigger();
  QTRY_VERIFY(MDI()->FindForm(u"TlstMovimentacaoNFe"_s));
  lista = MDI()->FindForm(u"TlstMovimentacaoNFe"_s);
  LinhaDaSaida(lista, u"M"_s, idsMov[2]);
  if (QTest::currentTestFailed())
    return;
  qsizetype recibosAntes = dia.recibosDaEstacao().size();
  PressionarBalcao(NaTelaBalcao<QAbstractButton>(lista, u"btnNFe"_s));
  QTRY_COMPARE(dia.Ler(u"SELECT stMov, tpEmissao, xml IS NULL FROM movimentacao WHERE idMovimentacao = "_s + idsMov[2]),
               u"E:9:0"_s);
  QVERIFY2(dia.op->Textos({u"Mensagem"_s}).isEmpty(), qPrintable(dia.op->Textos({u"Mensagem"_s}).join(u" / "_s)));
  const QString chave3 = dia.Ler(u"SELECT chaveNFe FROM movimentacao WHERE idMovimentacao = "_s + idsMov[2]);
  QTRY_VERIFY(QrDanfeContingencia(dia.recibosDaEstacao().mid(recibosAntes)).contains(u"?p="_s + chave3 + u'|'));
  // Issued, the row is among the issued ones.
  LinhaDaSaida(lista, u"E"_s, idsMov[2]);
  if (QTest::currentTestFailed())
    return;
  recibosAntes = dia.recibosDaEstacao().size();
  PressionarBalcao(NaTelaBalcao<QAbstractButton>(lista, u"BtnPrint"_s));
  QTRY_VERIFY(QrDanfeContingencia(dia.recibosDaEstacao().mid(recibosAntes)).contains(u"?p="_s + chave3 + u'|'));
  dia.Foto(lista, u"autorizador-fora-reemitida"_s);
  PressionarBalcao(NaTelaBalcao<QAbstractButton>(lista, u"BtnOk"_s));
  QTRY_VERIFY(!MDI()->FindForm(u"TlstMovimentacaoNFe"_s));

  // The authority back; the counter sends it by itself.
  QVERIFY(a.sefaz.Retomar());
  venda = AbrirBalcaoConsultado(dia, a);
  QVERIFY(venda);
  QTRY_COMPARE_WITH_TIMEOUT(a.autorizacoes, 3, 30000);
  // Each note authorised once, its protocol stored; one sale, one note each; the only second
  // sending was the refused note's, issued again.
  int pedidos = 0;
  for (const auto &q : a.sefaz.Requisicoes)
    if (q.servico == u"NFeAutorizacao4")
      ++pedidos;
  QCOMPARE(pedidos, 4);
  QCOMPARE(QSet<QString>(a.chaves.begin(), a.chaves.end()).size(), 3);
  QCOMPARE(dia.Ler(u"SELECT COUNT(*) FROM vendas"_s).toInt(), vendasAntes.toInt() + 3);
  for (const QString &idVenda : idsVenda) {
    QCOMPARE(dia.Ler(u"SELECT COUNT(*) FROM movimentacao WHERE idVenda = "_s + idVenda), u"1"_s);
    QTRY_COMPARE(dia.Ler(u"SELECT xml IS NULL FROM movimentacao WHERE idVenda = "_s + idVenda), u"1"_s);
    ConferirNFCeBalcao(dia, a, idVenda, 6.0);
    if (QTest::currentTestFailed())
      return;
    RegistrarVendaBalcao(dia, idVenda, 6.0, {{u"01"_s, 6.0}}, {{dia.idRefri, 1}});
  }
  dia.Foto(dia.principal, u"autorizador-fora-autorizadas"_s);
}
