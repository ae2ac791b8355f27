// The afternoon's purchase: the drinks supplier's NF-e XML, as its system sends it to the shop,
// imported through "Importar XML's" with its payable, the supplier's item tied to the shop's can
// with its pack factor, then the entry finished on the stock entry screen so the cans reach the stock.
#include "DiaLoja.h"

#include "accounts/screens/UlstCaixas.h"
#include "foundation/CodigoSuporte.h"
#include "foundation/OperadorLogado.h"
#include "foundation/screens/UlstAuxiliar.h"
#include "movements/screens/UfmdMovimentacaoNFe.h"
#include "operations/screens/UfrmFornecedorProduto.h"
#include "operations/screens/UfrmImportarXML.h"
#include "operations/screens/UlstMovimentacaoNFe.h"
#include "platform/db/DataSet.h"
#include "platform/nfe/ChaveNFe.h"
#include "platform/nfe/SchemaNFe.h"
#include "platform/ui/ComboBoxEx2.h"
#include "platform/ui/DBGridEx.h"
#include "platform/ui/MDI.h"
#include "shell/screens/UPrincipal.h"
#include "support/DialogosRoteiro.h"

#include <QAbstractButton>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

using jornada::ComModais;

// The drinks distributor of the shop's town.
const QString kCnpjDistribuidora = u"11444777000161"_s;
const QString kCnpjLojaCompra = jornada::CnpjJornada();
// Two packs of twelve cans: 24 cans at 2,80.
constexpr int kFardosCompra = 2;
constexpr int kLatasPorFardo = 12;
const QString kTotalCompra = u"67.20"_s;

struct TNotaFornecedor
{
  QString chave;
  QString xml;
  QDate vencimento;
};

// The document the distributor's system issues and its authority authorised: the state's key,
// ICMS already charged by substitution on soft drinks, one instalment due in 28 days.
TNotaFornecedor NotaDistribuidora()
{
  const QDateTime emissao = QDateTime::currentDateTime().addSecs(-3 * 3600).toOffsetFromUtc(-3 * 3600);
  const QString iso = emissao.toString(u"yyyy-MM-ddTHH:mm:ss"_s) + u"-03:00"_s;
  const QString nNF = u"48213"_s;
  const QString cNF = u"30517264"_s;
  const QString base = u"23"_s + emissao.toString(u"yyMM"_s) + kCnpjDistribuidora + u"55"_s + u"001"_s +
                       nNF.rightJustified(9, u'0') + u"1"_s + cNF;
  const QString dv = TValidaChaveNFe::DigitoVerificador(base);
  TNotaFornecedor n;
  n.chave = base + dv;
  n.vencimento = emissao.date().addDays(28);
  const QString recebido = emissao.addSecs(60).toString(u"yyyy-MM-ddTHH:mm:ss"_s) + u"-03:00"_s;
  n.xml =
      u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
      "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
      "<infNFe Id=\"NFe%1\" versao=\"4.00\"><ide><cUF>23</cUF><cNF>%2</cNF><natOp>VENDA DE MERCADORIA ADQUIRIDA</natOp>"
      "<mod>55</mod><serie>1</serie><nNF>%3</nNF><dhEmi>%4</dhEmi><dhSaiEnt>%4</dhSaiEnt><tpNF>1</tpNF><idDest>1</idDest>"
      "<cMunFG>2304400</cMunFG><tpImp>1</tpImp><tpEmis>1</tpEmis><cDV>%5</cDV><tpAmb>2</tpAmb><finNFe>1</finNFe>"
      "<indFinal>0</indFinal><indPres>9</indPres><procEmi>0</procEmi><verProc>DISTRIB 3.2</verProc></ide>"
      "<emit><CNPJ>%6</CNPJ><xNome>DISTRIBUIDORA DE BEBIDAS FORTALEZA LTDA</xNome><xFant>BEBIDAS FORTALEZA</xFant>"
      "<enderEmit><xLgr>AVENIDA BEZERRA DE MENEZES</xLgr><nro>2100</nro><xBairro>SAO GERARDO</xBairro><cMun>2304400</cMun>"
      "<xMun>FORTALEZA</xMun><UF>CE</UF><CEP>60325002</CEP><cPais>1058</cPais><xPais>BRASIL</xPais><fone>8532234455</fone>"
      "</enderEmit><IE>061234567</IE><CRT>3</CRT></emit>"
      "<dest><CNPJ>%7</CNPJ><xNome>NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL</xNome><indIEDest>9</indIEDest>"
      "</dest>"
      "<det nItem=\"1\"><prod><cProd>REF350-FD12</cProd><cEAN>SEM GTIN</cEAN><xProd>REFRIGERANTE LATA 350ML FD C/12</xProd>"
      "<NCM>22021000</NCM><CEST>0300700</CEST><CFOP>5405</CFOP><uCom>FD</uCom><qCom>%8.0000</qCom><vUnCom>33.6000000000</vUnCom>"
      "<vProd>%9</vProd><cEANTrib>SEM GTIN</cEANTrib><uTrib>FD</uTrib><qTrib>%8.0000</qTrib><vUnTrib>33.6000000000</vUnTrib>"
      "<indTot>1</indTot></prod><imposto><ICMS><ICMS60><orig>0</orig><CST>60</CST><vBCSTRet>%9</vBCSTRet><pST>20.0000</pST>"
      "<vICMSSubstituto>0.00</vICMSSubstituto><vICMSSTRet>13.44</vICMSSTRet></ICMS60></ICMS>"
      "<PIS><PISNT><CST>04</CST></PISNT></PIS><COFINS><COFINSNT><CST>04</CST></COFINSNT></COFINS></imposto></det>"
      "<total><ICMSTot><vBC>0.00</vBC><vICMS>0.00</vICMS><vICMSDeson>0.00</vICMSDeson><vFCP>0.00</vFCP><vBCST>0.00</vBCST>"
      "<vST>0.00</vST><vFCPST>0.00</vFCPST><vFCPSTRet>0.00</vFCPSTRet><vProd>%9</vProd><vFrete>0.00</vFrete><vSeg>0.00</vSeg>"
      "<vDesc>0.00</vDesc><vII>0.00</vII><vIPI>0.00</vIPI><vIPIDevol>0.00</vIPIDevol><vPIS>0.00</vPIS><vCOFINS>0.00</vCOFINS>"
      "<vOutro>0.00</vOutro><vNF>%9</vNF></ICMSTot></total><transp><modFrete>0</modFrete><vol><qVol>%8</qVol><esp>FARDO</esp>"
      "</vol></transp><cobr><fat><nFat>%3</nFat><vOrig>%9</vOrig><vDesc>0.00</vDesc><vLiq>%9</vLiq></fat><dup><nDup>001</nDup>"
      "<dVenc>%10</dVenc><vDup>%9</vDup></dup></cobr><pag><detPag><indPag>1</indPag><tPag>15</tPag><vPag>%9</vPag></detPag></pag>"
      "<infAdic><infCpl>PEDIDO 7731 - VENDEDOR JOAO</infCpl></infAdic></infNFe>"
      "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
      "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"
      "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/><Reference URI=\"#NFe%1\"><Transforms>"
      "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/>"
      "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/></Transforms>"
      "<DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"/><DigestValue>q1dVb3JkYUNvbXByYURpYQ0K3w==</DigestValue>"
      "</Reference></SignedInfo><SignatureValue>YXNzaW5hdHVyYSBkbyBmb3JuZWNlZG9y</SignatureValue><KeyInfo><X509Data>"
      "<X509Certificate>Y2VydGlmaWNhZG8gZG8gZm9ybmVjZWRvcg==</X509Certificate></X509Data></KeyInfo></Signature></NFe>"
      "<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>CE_NFE_4.00</verAplic><chNFe>%1</chNFe>"
      "<dhRecbto>%11</dhRecbto><nProt>323260000048213</nProt><digVal>q1dVb3JkYUNvbXByYURpYQ0K3w==</digVal><cStat>100</cStat>"
      "<xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe></nfeProc>"_s
          .arg(n.chave, cNF, nNF, iso, dv, kCnpjDistribuidora, kCnpjLojaCompra, QString::number(kFardosCompra), kTotalCompra)
          .arg(n.vencimento.toString(u"yyyy-MM-dd"_s), recebido);
  return n;
}

// Clicks a button once the handler that found it has returned: a window it opens modally is then
// handed to the same ComModais (a running timer's handler is not entered again).
void ClicarDepoisCompra(QAbstractButton *b)
{
  QTimer::singleShot(0, b, [b] { QTest::mouseClick(b, Qt::LeftButton); });
}

// A supplier's document is checked against the shop's address: the street, number, district and
// postcode the settings had left for later.
void EnderecoLojaCompra(jornada::TDiaLoja &dia)
{
  if (!dia.Ler(u"SELECT COALESCE(cep, '') FROM empresa"_s).isEmpty())
    return;
  dia.op->Limpar();
  dia.op->Responder(GerarSenhaSuporte());
  dia.principal->Item(u"Configuraes1"_s)->trigger();
  QTRY_VERIFY(MDI()->FindForm(u"TfrmConfiguracoes"_s));
  QWidget *config = MDI()->FindForm(u"TfrmConfiguracoes"_s);
  const std::pair<const char *, QString> campos[] = {{"dbeLogradouro", u"RUA DOS TABAJARAS"_s},
                                                      {"dbeNumero", u"512"_s},
                                                      {"dbeBairro", u"PRAIA DE IRACEMA"_s},
                                                      {"dbeCep", u"60060510"_s}};
  for (const auto &[nome, texto] : campos) {
    auto *e = config->findChild<QLineEdit *>(QString::fromLatin1(nome));
    QVERIFY2(e, nome);
    if (auto *aba = qobject_cast<QTabWidget *>(e->parentWidget() ? e->parentWidget()->parentWidget() : nullptr))
      aba->setCurrentWidget(e->parentWidget());
    e->setFocus();
    e->setCursorPosition(0);
    jornada::Digitar(e, texto);
  }
  dia.Foto(config, u"compra-endereco-loja"_s);
  dia.op->Limpar();
  QTest::mouseClick(config->findChild<QAbstractButton *>(u"BtnOk"_s), Qt::LeftButton);
  QTRY_VERIFY2(!MDI()->FindForm(u"TfrmConfiguracoes"_s), qPrintable(dia.op->Ultima().texto));
  QCOMPARE(dia.Ler(u"SELECT logradouro, numero, bairro, cep FROM empresa"_s), u"RUA DOS TABAJARAS:512:PRAIA DE IRACEMA:60060510"_s);
}

// The imported entry opened on "Entrada no Estoque" and saved as a normal document: only then
// does it move the stock.
void FinalizarEntradaCompra(jornada::TDiaLoja &dia, const QString &idMov)
{
  dia.principal->Item(u"EntradanoEstoque1"_s)->trigger();
  QTRY_VERIFY(MDI()->FindForm(u"TlstMovimentacaoNFe"_s));
  auto *lista = qobject_cast<TlstMovimentacaoNFe *>(MDI()->FindForm(u"TlstMovimentacaoNFe"_s));
  QVERIFY(lista && lista->FDQMestre);
  QCOMPARE(lista->Modo(), u"E"_s);
  QTRY_VERIFY2(lista->FDQMestre->Active() && lista->FDQMestre->Locate(u"idMovimentacao"_s, idMov.toLongLong()),
               qPrintable(dia.op->Ultima().texto));
  dia.Foto(lista, u"compra-entradas"_s);
  QTest::mouseClick(lista->BtnEdit, Qt::LeftButton);
  QTRY_VERIFY2(MDI()->FindForm(u"TfmdMovimentacaoNFe"_s), qPrintable(dia.op->Ultima().texto));
  auto *nota = qobject_cast<TfmdMovimentacaoNFe *>(MDI()->FindForm(u"TfmdMovimentacaoNFe"_s));
  QVERIFY(nota);
  jornada::EscolherItem(nota->cbSituacao, {u"E"_s});
  if (QTest::currentTestFailed())
    return;
  dia.Foto(nota, u"compra-entrada-nota"_s);
  dia.op->Limpar();
  QTest::mouseClick(nota->BtnOk, Qt::LeftButton);
  QTRY_VERIFY2(!MDI()->FindForm(u"TfmdMovimentacaoNFe"_s), qPrintable(dia.op->Textos({u"Mensagem"_s}).join(u" / "_s)));
  QTest::mouseClick(lista->BtnOk, Qt::LeftButton);
  QTRY_VERIFY(!MDI()->FindForm(u"TlstMovimentacaoNFe"_s));
}

} // namespace

void jornada::EtapaCompra(TDiaLoja &dia)
{
  QVERIFY(!dia.idRefri.isEmpty());
  const double estoqueAntes = dia.Ler(u"SELECT COALESCE(SUM(estoque), 0) FROM produtos_estoque WHERE idProduto = "_s + dia.idRefri).toDouble();

  // The file as it came by mail, checked against the official schema before the operator sees it.
  const TNotaFornecedor nota = NotaDistribuidora();
  const QString schemas = qEnvironmentVariable("VZ_SOURCE_DIR") + u"/data/Schemas/PL_009_V4"_s;
  QCOMPARE(nfe::ValidarSchema(nota.xml, schemas, u"procNFe_v4.00.xsd"_s), QString());
  const QString pasta = QDir(dia.home).filePath(u"xml-fornecedores"_s);
  QVERIFY(QDir().mkpath(pasta));
  {
    QFile f(QDir(pasta).filePath(nota.chave + u"-procNFe.xml"_s));
    QVERIFY(f.open(QIODevice::WriteOnly));
    QVERIFY(f.write(nota.xml.toUtf8()) > 0);
  }

  // The payable goes to the station's box, which the evening's cash book shows too.
  jornada::AcessoAoCaixa(dia);
  if (QTest::currentTestFailed())
    return;

  dia.principal->Item(u"ImportarXMLs1"_s)->trigger();
  QTRY_VERIFY(MDI()->FindForm(u"TfrmImportarXML"_s));
  auto *tela = qobject_cast<TfrmImportarXML *>(MDI()->FindForm(u"TfrmImportarXML"_s));
  QVERIFY(tela);
  dia.op->Limpar();
  dia.op->Responder(pasta);
  QTest::mouseClick(tela->btnPasta, Qt::LeftButton);
  QVERIFY2(tela->clbNotas->count() == 1, qPrintable(dia.op->Ultima().texto));
  QCOMPARE(tela->clbNotas->item(0)->text(), nota.chave);
  const QRect linha = tela->clbNotas->visualItemRect(tela->clbNotas->item(0));
  QTest::mouseClick(tela->clbNotas->viewport(), Qt::LeftButton, {}, linha.center());
  QCOMPARE(tela->lEmitDest->text(), kCnpjDistribuidora + u" - DISTRIBUIDORA DE BEBIDAS FORTALEZA LTDA"_s);
  QCOMPARE(tela->MemoProdutos->toPlainText(), u"REFRIGERANTE LATA 350ML FD C/12"_s);
  QTest::mouseClick(tela->BitBtn1, Qt::LeftButton);
  QCOMPARE(tela->clbNotas->item(0)->checkState(), Qt::Checked);

  // A purchase for resale; the instalment becomes a payable of the station's cash box.
  jornada::EscolherItem(tela->cbNatop, {u"1"_s});
  jornada::EscolherItem(tela->cbCFOP, {u"1102"_s});
  jornada::EscolherItem(tela->cbCaixa, {QString::number(dia.caixa)});
  jornada::EscolherItem(tela->cbFormaPgto, {u"15"_s, u"99"_s});
  jornada::EscolherItem(tela->cbContasCaixa, {u"3.01"_s});
  if (QTest::currentTestFailed())
    return;
  const QString formaPgto = tela->cbFormaPgto->GetCode().toString();
  dia.Foto(tela, u"compra-importar-xml"_s);

  // The supplier's pack is not the shop's item: tied to the can with twelve cans a pack.
  dia.op->Limpar();
  int vinculos = 0;
  bool escolheu = false;
  TfrmFornecedorProduto *janela = nullptr;
  // Back from the product list, once its choice is on the row: twelve cans a pack, then "Gravar".
  std::function<void()> gravar = [&] {
    if (!janela)
      return;
    if (!escolheu) {
      janela->reject();
      return;
    }
    if (janela->cds->FieldByName(u"idProduto"_s).AsString() != dia.idRefri) {
      QTimer::singleShot(10, janela, gravar);
      return;
    }
    const QModelIndex fator = janela->cds->index(0, janela->cds->FieldByName(u"fatorConversao"_s).Index());
    janela->grid->setCurrentIndex(fator);
    janela->cds->setData(fator, kLatasPorFardo, Qt::EditRole);
    dia.Foto(janela, u"compra-vinculo-fator"_s);
    QTest::mouseClick(janela->BtnOk, Qt::LeftButton);
  };
  ComModais([&] { QTest::mouseClick(tela->BtnOk, Qt::LeftButton); },
            [&](QWidget *m) {
              if (auto *v = qobject_cast<TfrmFornecedorProduto *>(m)) {
                if (janela == v) {
                  QTimer::singleShot(0, v, gravar);
                  return;
                }
                janela = v;
                ++vinculos;
                QCOMPARE(v->cds->RecordCount(), 1);
                dia.Foto(v, u"compra-vinculo"_s);
                v->grid->setCurrentIndex(v->cds->index(0, v->cds->FieldByName(u"Codigo"_s).Index()));
                ClicarDepoisCompra(v->btnAtribuir);
              } else if (auto *l = qobject_cast<TlstAuxiliar *>(m)) {
                dia.Foto(l, u"compra-vinculo-produto"_s);
                escolheu = jornada::EscolherNaLista(l, u"REFRIGERANTE LATA"_s);
              } else if (auto *d = qobject_cast<QDialog *>(m)) {
                qWarning("unexpected window %s", m->metaObject()->className());
                d->reject();
              }
            });
  QVERIFY2(vinculos == 1 && escolheu, qPrintable(u"%1 %2 "_s.arg(vinculos).arg(escolheu) + dia.op->Textos({u"Mensagem"_s}).join(u" / "_s)));
  QVERIFY2(dia.op->Textos({u"Mensagem"_s}).contains(u"1 NFe(s) importada(s) com sucesso."_s),
           qPrintable(dia.op->Textos({u"Mensagem"_s}).join(u" / "_s)));

  // The supplier registered by the import, the tie kept for its next documents.
  const QString idFornecedor =
      dia.Ler(u"SELECT idPessoa FROM pessoas WHERE cpfCnpj = '%1' AND tpFornecedor = 'S'"_s.arg(kCnpjDistribuidora));
  QVERIFY(!idFornecedor.isEmpty());
  QCOMPARE(dia.Ler(u"SELECT razaoSocial, codCidade, rgIe FROM pessoas WHERE idPessoa = "_s + idFornecedor),
           u"DISTRIBUIDORA DE BEBIDAS FORTALEZA LTDA:2304400:061234567"_s);
  QCOMPARE(dia.Ler(u"SELECT idProduto, codFornecedor, CAST(fatorConversao AS CHAR) FROM fornecedor_produtos WHERE idPessoa = "_s +
                   idFornecedor),
           dia.idRefri + u":REF350-FD12:12.000"_s);
  // The movement, still being assembled: 24 cans at the pack's price over twelve.
  const QString idMov = dia.Ler(u"SELECT idMovimentacao FROM movimentacao WHERE chaveNFe = '"_s + nota.chave + u"'"_s);
  QVERIFY(!idMov.isEmpty());
  QCOMPARE(dia.Ler(u"SELECT modoMov, stMov, idPessoa, CAST(CAST(totalLiquido AS DECIMAL(12,2)) AS CHAR) FROM movimentacao WHERE idMovimentacao = "_s +
                   idMov),
           u"E:M:"_s + idFornecedor + u":67.20"_s);
  QCOMPARE(dia.Ler(u"SELECT idProduto, CAST(CAST(qtde AS DECIMAL(12,3)) AS CHAR), codCfop FROM itens WHERE idMovimentacao = "_s + idMov),
           dia.idRefri + u":24.000:1102"_s);
  // The payable of the instalment, open, due when the document says.
  QCOMPARE(dia.Ler(u"SELECT tipo, status, idPessoa, CAST(CAST(valor AS DECIMAL(12,2)) AS CHAR), dtVencimento, codTipoPg, idCaixa FROM contas "
                   "WHERE tpOrigem = 'MOV' AND idOrigem = "_s +
                   idMov),
           u"D:A:%1:67.20:%2:%3:%4"_s.arg(idFornecedor, nota.vencimento.toString(Qt::ISODate), formaPgto).arg(dia.caixa));
  // Nothing moved the stock yet.
  QCOMPARE(dia.Ler(u"SELECT COALESCE(SUM(estoque), 0) FROM produtos_estoque WHERE idProduto = "_s + dia.idRefri).toDouble(),
           estoqueAntes);
  // A second press finds it imported: nothing doubled.
  dia.op->Limpar();
  dia.op->Responder(IDYES);
  QTest::mouseClick(tela->BtnOk, Qt::LeftButton);
  QVERIFY2(dia.op->Textos({u"Mensagem"_s}).contains(u"NFe já importada."_s), qPrintable(dia.op->Ultima().texto));
  QCOMPARE(dia.Ler(u"SELECT COUNT(*) FROM movimentacao WHERE chaveNFe = '"_s + nota.chave + u"'"_s), u"1"_s);
  QCOMPARE(dia.Ler(u"SELECT COUNT(*) FROM contas WHERE tpOrigem = 'MOV' AND idOrigem = "_s + idMov), u"1"_s);
  QTest::mouseClick(tela->BtnCancel, Qt::LeftButton);
  QTRY_VERIFY(!MDI()->FindForm(u"TfrmImportarXML"_s));

  EnderecoLojaCompra(dia);
  if (QTest::currentTestFailed())
    return;
  FinalizarEntradaCompra(dia, idMov);
  if (QTest::currentTestFailed())
    return;
  QTRY_COMPARE(dia.Ler(u"SELECT stMov FROM movimentacao WHERE idMovimentacao = "_s + idMov), u"E"_s);
  QCOMPARE(dia.Ler(u"SELECT COALESCE(SUM(estoque), 0) FROM produtos_estoque WHERE idProduto = "_s + dia.idRefri).toDouble(),
           estoqueAntes + kFardosCompra * kLatasPorFardo);
  dia.estoqueEsperado[dia.idRefri] += kFardosCompra * kLatasPorFardo;
}
