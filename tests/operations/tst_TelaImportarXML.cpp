// The supplier XML import screen and its linking window, as an operator uses them: the folder lists
// only the new documents that concern the company, a file not named by its key loads through
// SetXML or the download dialog, the choices are asked in order, and the ticked documents are tied
// and imported.
#include "core/Clock.h"
#include "ApoioOperacoes.h"
#include "data/EmpresaAtual.h"
#include "operations/screens/UfrmFornecedorProduto.h"
#include "operations/screens/UfrmImportarXML.h"
#include "platform/db/DataSet.h"
#include "platform/nfe/ChaveNFe.h"
#include "platform/nfe/SchemaNFe.h"
#include "platform/ui/ComboBoxEx2.h"
#include "platform/ui/DBGridEx.h"
#include "platform/ui/RegistroTelas.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString kFornecedorTela = u"11222333000181"_s;
const QString kEmpresaTela = u"33009911002506"_s;
const QString kChaveFixtureTela = u"35211211222333000181550010000012341123456785"_s;

QString ChaveTela(int numero)
{
  const QString base = u"352112"_s + kFornecedorTela + u"55001"_s + QString::number(numero).rightJustified(9, u'0') + u"112345678"_s;
  return base + TValidaChaveNFe::DigitoVerificador(base);
}

// The 4.00 fixture under another key, addressed to dest; with more than its two items, its second
// item repeated up to that count (the layout allows 990).
QString XmlTela(const QString &chave, const QString &dest = kEmpresaTela, int itens = 2)
{
  QFile f(qEnvironmentVariable("VZ_SOURCE_DIR") + u"/tests/fixtures/nfe-importacao/nfe400-proc.xml"_s);
  if (!f.open(QIODevice::ReadOnly))
    return {};
  QString x = QString::fromUtf8(f.readAll());
  x.replace(kChaveFixtureTela, chave);
  x.replace(u"<dest><CNPJ>33009911002506"_s, u"<dest><CNPJ>"_s + dest);
  const qsizetype inicio = x.indexOf(u"<det nItem=\"2\">"_s), fim = x.indexOf(u"<total>"_s);
  QString mais;
  for (int i = 3; i <= itens; ++i)
    mais += x.mid(inicio, fim - inicio).replace(u"nItem=\"2\""_s, u"nItem=\"%1\""_s.arg(i));
  return x.insert(fim, mais);
}

// The bytes this process has read from files and pipes so far.
qint64 BytesLidos()
{
  QFile io(u"/proc/self/io"_s);
  if (!io.open(QIODevice::ReadOnly))
    return -1;
  for (const QByteArray &linha : io.readAll().split('\n'))
    if (linha.startsWith("rchar:"))
      return linha.mid(6).trimmed().toLongLong();
  return -1;
}

QString PastaSchemasTela()
{
  const QDir d(qEnvironmentVariable("VZ_SOURCE_DIR") + u"/data/Schemas/PL_009_V4"_s);
  return d.exists(u"procNFe_v4.00.xsd"_s) ? d.absolutePath() : QString();
}

bool GravarArquivo(const QString &caminho, const QString &texto)
{
  QFile f(caminho);
  return f.open(QIODevice::WriteOnly) && f.write(texto.toUtf8()) > 0;
}

} // namespace

class TestTelaImportarXML : public QObject
{
  Q_OBJECT
  ApoioOperacoes f;
  QTemporaryDir fPasta;

  TfrmImportarXML *Abrir()
  {
    auto *t = qobject_cast<TfrmImportarXML *>(AbrirTela(u"TfrmImportarXML"_s));
    ApoioTelas::Processar();
    return t;
  }
  // The screen with the test folder chosen through "..." of the folder.
  TfrmImportarXML *AbrirNaPasta()
  {
    TfrmImportarXML *t = Abrir();
    if (!t)
      return nullptr;
    f.fOp->Responder(fPasta.path());
    t->btnPasta->click();
    ApoioTelas::Processar();
    return t;
  }
  // A refused choice puts the focus on its box, whose list opens by itself: closed as the operator does.
  static void FecharLista(TComboBoxEx2 *c)
  {
    ApoioTelas::Processar();
    c->hidePopup();
  }
  void Escolher(TfrmImportarXML *t)
  {
    FecharLista(t->cbNatop);
    FecharLista(t->cbCFOP);
    t->cbNatop->SetIndexByCode(902, -1);
    ApoioTelas::Processar();
    t->cbCFOP->SetIndexByCode(u"1102"_s, -1);
  }
  // The folder: an imported document, one between two other companies, a new one and a new one
  // whose file is not named by its key.
  void Pasta()
  {
    QVERIFY(GravarArquivo(fPasta.filePath(ChaveTela(1) + u".xml"_s), XmlTela(ChaveTela(1))));
    QVERIFY(GravarArquivo(fPasta.filePath(ChaveTela(2) + u"-nfe.xml"_s), XmlTela(ChaveTela(2), u"11444777000161"_s)));
    QVERIFY(GravarArquivo(fPasta.filePath(ChaveTela(3) + u".xml"_s), XmlTela(ChaveTela(3))));
    QVERIFY(GravarArquivo(fPasta.filePath(u"nota fiscal.xml"_s), XmlTela(ChaveTela(4))));
    QVERIFY(GravarArquivo(fPasta.filePath(ChaveTela(5) + u".txt"_s), XmlTela(ChaveTela(5))));
    QVERIFY(Executar(f.fOutra, u"INSERT INTO movimentacao (idMovimentacao, dtMovimentacao, dtEmissao, chaveNFe) VALUES "
                               "(800, CURDATE(), CURDATE(), '"_s + ChaveTela(1) + u"')"_s));
    QVERIFY(f.fOutra.commit());
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Criar();
    // The fixture's note is of December 2021: a month later it can still be finished.
    vz::SetFixedNow(QDateTime(QDate(2022, 1, 10), QTime(9, 0)));
  }
  void cleanupTestCase()
  {
    vz::ClearFixedNow();
    f.Destruir();
  }
  void init()
  {
    QVERIFY(Executar(f.fOutra, u"DELETE FROM fornecedor_produtos"_s));
    QVERIFY(f.fOutra.commit());
    QVERIFY(f.Preparar());
    Empresa().CNPJ = u"33.009.911/0025-06"_s;
    for (const QString &s : QStringList{
             u"DELETE FROM notas_referenciadas"_s, u"DELETE FROM fornecedor_produtos"_s, u"DELETE FROM contas"_s,
             u"DELETE FROM aidfs"_s, u"DELETE FROM pessoas WHERE cpfCnpj = '11222333000181'"_s,
             u"INSERT INTO aidfs (idAidf, especie, serie, ultimoNumero) VALUES (1, 'NFE', '1', 0)"_s,
             u"INSERT INTO cfops (codCfop, idNatOp, descricao) VALUES ('1102', 902, 'COMPRA PARA COMERCIALIZACAO') "
               "ON DUPLICATE KEY UPDATE idNatOp = 902"_s})
      QVERIFY(Executar(f.fOutra, s));
    QVERIFY(f.fOutra.commit());
    for (const QString &n : QDir(fPasta.path()).entryList(QDir::Files))
      QFile::remove(fPasta.filePath(n));
    RegistrarTelaModal(u"TfrmDownloadXML"_s, nullptr);
  }
  void cleanup() { f.Limpar(); }

  void pastaListaSoAsNovas()
  {
    Pasta();
    TfrmImportarXML *t = AbrirNaPasta();
    QVERIFY(t);
    QCOMPARE(t->clbNotas->count(), 1);
    QCOMPARE(t->clbNotas->item(0)->text(), ChaveTela(3));
    QCOMPARE(t->clbNotas->item(0)->checkState(), Qt::Unchecked);
    t->clbNotas->setCurrentRow(0);
    QCOMPARE(t->lNumero->text(), u"1234"_s);
    QCOMPARE(t->lEmitDest->text(), u"11222333000181 - DISTRIBUIDORA PAULISTA LTDA"_s);
    QCOMPARE(t->MemoProdutos->toPlainText(), u"CAIXA DE PARAFUSOS\nARRUELA LISA"_s);
    f.fTelas.Foto(u"importar-xml-documento"_s);
    // A file not named by its key loads when given by name.
    t->SetXML(fPasta.filePath(u"nota fiscal.xml"_s));
    QCOMPARE(t->clbNotas->count(), 1);
    QCOMPARE(t->clbNotas->item(0)->text(), ChaveTela(4));
    QCOMPARE(t->clbNotas->item(0)->checkState(), Qt::Checked);
    QVERIFY(!t->btnPasta->isEnabled());
    // A folder that is gone.
    f.fOp->Responder(fPasta.filePath(u"sumiu"_s));
    t->btnPasta->setEnabled(true);
    t->btnPasta->click();
    QCOMPARE(f.fOp->Ultima().texto, u"A pasta informada não foi encontrada."_s);
  }

  // A folder of large documents lists by reading their headers: their items are not read.
  void pastaLeSoOsCabecalhos()
  {
    const QString grande = XmlTela(ChaveTela(3), kEmpresaTela, 990);
    if (!PastaSchemasTela().isEmpty())
      QCOMPARE(nfe::ValidarSchema(grande, PastaSchemasTela(), u"procNFe_v4.00.xsd"_s), QString());
    qint64 tamanho = 0;
    for (int n : {3, 7, 8, 9, 10, 11}) {
      const QString x = XmlTela(ChaveTela(n), n == 8 ? u"11444777000161"_s : kEmpresaTela, 990);
      QVERIFY(GravarArquivo(fPasta.filePath(ChaveTela(n) + u".xml"_s), x));
      tamanho += x.toUtf8().size();
    }
    QVERIFY(Executar(f.fOutra, u"INSERT INTO movimentacao (idMovimentacao, dtMovimentacao, dtEmissao, chaveNFe) VALUES "
                               "(801, CURDATE(), CURDATE(), '"_s + ChaveTela(9) + u"')"_s));
    QVERIFY(f.fOutra.commit());
    TfrmImportarXML *t = Abrir();
    QVERIFY(t);
    f.fOp->Responder(fPasta.path());
    const qint64 antes = BytesLidos();
    QVERIFY(antes >= 0);
    t->btnPasta->click();
    const qint64 lidos = BytesLidos() - antes;
    QVERIFY2(lidos < tamanho / 10, qPrintable(u"%1 of %2 bytes read"_s.arg(lidos).arg(tamanho)));
    QStringList listadas;
    for (int i = 0; i < t->clbNotas->count(); ++i)
      listadas << t->clbNotas->item(i)->text();
    QCOMPARE(listadas, QStringList({ChaveTela(3), ChaveTela(7), ChaveTela(10), ChaveTela(11)}));
    // The document shown is read whole.
    t->clbNotas->setCurrentRow(1);
    QCOMPARE(t->lNumero->text(), u"1234"_s);
    QCOMPARE(t->MemoProdutos->toPlainText().split(u'\n').size(), 990);
  }

  // A damaged or truncated file in the folder is left out, and the operator is told which one and
  // why; the others list.
  void pastaComArquivoTruncadoAvisa_data()
  {
    QTest::addColumn<QString>("texto");
    const QString inteira = XmlTela(ChaveTela(6));
    QTest::newRow("metade") << inteira.left(inteira.size() / 2);
    QTest::newRow("no cabeçalho") << inteira.left(inteira.indexOf(u"<dest>"_s) + 10);
    QTest::newRow("sem o fecho") << inteira.left(inteira.lastIndexOf(u"</nfeProc>"_s));
    QTest::newRow("fecho pela metade") << inteira.left(inteira.size() - 3);
    QTest::newRow("depois do fecho") << inteira + u"<nfeProc/>"_s;
    QTest::newRow("não é XML") << u"CHAVE;NUMERO\n"_s + ChaveTela(6) + u";1234\n"_s;
    QTest::newRow("DOCTYPE") << QString(inteira).insert(inteira.indexOf(u"<nfeProc"_s), u"<!DOCTYPE nfeProc>"_s);
    QTest::newRow("outra raiz") << QString(inteira).replace(u"nfeProc"_s, u"procEventoNFe"_s);
    QTest::newRow("sem infNFe") << QString(inteira).replace(u"infNFe"_s, u"infNota"_s);
  }
  void pastaComArquivoTruncadoAvisa()
  {
    QFETCH(QString, texto);
    const QString inteira = XmlTela(ChaveTela(3));
    QVERIFY(GravarArquivo(fPasta.filePath(ChaveTela(3) + u".xml"_s), inteira));
    QVERIFY(GravarArquivo(fPasta.filePath(ChaveTela(6) + u".xml"_s), texto));
    TfrmImportarXML *t = AbrirNaPasta();
    QVERIFY(t);
    QCOMPARE(t->clbNotas->count(), 1);
    QCOMPARE(t->clbNotas->item(0)->text(), ChaveTela(3));
    const QStringList avisos = f.fOp->Textos({u"Mensagem"_s});
    QCOMPARE(avisos.size(), 1);
    QVERIFY2(avisos[0].contains(ChaveTela(6) + u".xml não é uma NFe"_s), qPrintable(avisos[0]));
    QVERIFY2(!avisos[0].contains(ChaveTela(3)), qPrintable(avisos[0]));
  }

  // A document nested tens of thousands of levels after its recipient (its header still lists it),
  // or one with blanks past the size limit, is refused at once with the import's message: listing
  // and opening it take well under the time a whole read of such a file would.
  void documentoProfundoOuEnormeRecusadoLogo_data()
  {
    QTest::addColumn<int>("niveis");
    QTest::addColumn<qint64>("brancos");
    QTest::addColumn<QString>("motivo");
    QTest::newRow("40,000 levels") << 40000 << qint64(0) << u"níveis de elementos aninhados"_s;
    QTest::newRow("80,000 levels") << 80000 << qint64(0) << u"níveis de elementos aninhados"_s;
    QTest::newRow("beyond the size limit") << 0 << qint64(nfe::kTamanhoMaximoNFe) << u"tamanho máximo"_s;
  }
  void documentoProfundoOuEnormeRecusadoLogo()
  {
    QFETCH(int, niveis);
    QFETCH(qint64, brancos);
    QFETCH(QString, motivo);
    QString x = XmlTela(ChaveTela(6));
    const qsizetype apos = x.indexOf(u"</dest>"_s) + 7;
    x.insert(apos, u"<a>"_s.repeated(niveis) + u"</a>"_s.repeated(niveis) + QString(brancos, u' '));
    QVERIFY(GravarArquivo(fPasta.filePath(ChaveTela(6) + u".xml"_s), x));
    TfrmImportarXML *t = Abrir();
    QVERIFY(t);
    QElapsedTimer relogio;
    relogio.start();
    f.fOp->Responder(fPasta.path());
    t->btnPasta->click();
    ApoioTelas::Processar();
    if (t->clbNotas->count() == 1)
      t->clbNotas->setCurrentRow(0);
    const qint64 ms = relogio.elapsed();
    QVERIFY2(ms < 3000, qPrintable(u"%1 ms"_s.arg(ms)));
    const QString aviso = ChaveTela(6) + u".xml não é uma NFe ("_s;
    QVERIFY2(f.fOp->Ultima().texto.contains(aviso), qPrintable(f.fOp->Ultima().texto.left(300)));
    QVERIFY2(f.fOp->Ultima().texto.contains(motivo), qPrintable(f.fOp->Ultima().texto.left(300)));
    QCOMPARE(t->lNumero->text(), QString());
  }

  // A document whose items are damaged lists by its header; shown or imported, it is read whole and
  // the operator is told, with nothing imported.
  void documentoDanificadoAvisaAoAbrir()
  {
    const QString danificada = XmlTela(ChaveTela(6)).replace(u"ARRUELA LISA</xProd>"_s, u"ARRUELA LISA</xprod>"_s);
    QVERIFY(GravarArquivo(fPasta.filePath(ChaveTela(6) + u".xml"_s), danificada));
    TfrmImportarXML *t = AbrirNaPasta();
    QVERIFY(t);
    QCOMPARE(t->clbNotas->count(), 1);
    t->clbNotas->setCurrentRow(0);
    QVERIFY2(f.fOp->Ultima().texto.contains(ChaveTela(6) + u".xml não é uma NFe"_s), qPrintable(f.fOp->Ultima().texto));
    QCOMPARE(t->lNumero->text(), QString());
    QCOMPARE(t->MemoProdutos->toPlainText(), QString());
    t->BitBtn1->click();
    Escolher(t);
    bool vinculou = false;
    t->ExecutarVinculo = [&](TfrmFornecedorProduto &) { return vinculou = true; };
    f.fOp->Responder(IDYES);
    t->BtnOk->click();
    QVERIFY2(f.fOp->Ultima().texto.contains(ChaveTela(6) + u".xml não é uma NFe"_s), qPrintable(f.fOp->Ultima().texto));
    QVERIFY(!vinculou);
    QCOMPARE(f.Ler(u"SELECT COUNT(*) FROM movimentacao WHERE chaveNFe = '"_s + ChaveTela(6) + u"'"_s), u"0"_s);
  }

  // The choices are asked in order even with nothing ticked.
  void importarSemMarcadas()
  {
    Pasta();
    TfrmImportarXML *t = Abrir();
    f.fOp->Responder(fPasta.path());
    t->btnPasta->click();
    t->BtnOk->click();
    QCOMPARE(f.fOp->Ultima().texto, u"Selecione a natureza de operação."_s);
    FecharLista(t->cbNatop);
    t->cbNatop->SetIndexByCode(902, -1);
    ApoioTelas::Processar();
    t->BtnOk->click();
    QCOMPARE(f.fOp->Ultima().texto, u"Selecione o CFOP."_s);
    Escolher(t);
    f.fOp->Responder(IDNO);
    t->BtnOk->click();
    QCOMPARE(f.fOp->Ultima().texto, u"Os dados para a importação das duplicatas não estão selecionados, deseja continuar?"_s);
    QVERIFY(t->cbCaixa->hasFocus() || QApplication::focusWidget() == t->cbCaixa);
    f.fOp->Responder(IDYES);
    t->BtnOk->click();
    QCOMPARE(f.fOp->Ultima().texto, u"Não há NFe para ser importada."_s);
    QCOMPARE(f.Ler(u"SELECT COUNT(*) FROM pessoas WHERE cpfCnpj = '11222333000181'"_s), u"0"_s);
  }

  // The nature and CFOP chosen before a folder, a second folder or a file given by name stay chosen.
  void escolhasFicamAoTrocarDocumentos_data()
  {
    QTest::addColumn<QString>("troca");
    QTest::newRow("a folder") << u"pasta"_s;
    QTest::newRow("the folder again") << u"pasta2"_s;
    QTest::newRow("a file by name") << u"arquivo"_s;
  }
  void escolhasFicamAoTrocarDocumentos()
  {
    QFETCH(QString, troca);
    Pasta();
    TfrmImportarXML *t = Abrir();
    QVERIFY(t);
    QCOMPARE(t->cbNatop->ItemIndex(), -1);
    Escolher(t);
    if (troca == u"arquivo") {
      t->SetXML(fPasta.filePath(u"nota fiscal.xml"_s));
    } else {
      for (int vez = troca == u"pasta" ? 1 : 2; vez > 0; --vez) {
        f.fOp->Responder(fPasta.path());
        t->btnPasta->click();
        ApoioTelas::Processar();
      }
    }
    QCOMPARE(t->clbNotas->count(), 1);
    QCOMPARE(t->cbNatop->GetCode().toInt(), 902);
    QCOMPARE(t->cbCFOP->GetCode().toString(), u"1102"_s);
    // Importing asks for the cash data next, not for the nature again.
    f.fOp->Responder(IDNO);
    t->BtnOk->click();
    QCOMPARE(f.fOp->Ultima().texto, u"Os dados para a importação das duplicatas não estão selecionados, deseja continuar?"_s);
  }

  // Ticked, tied in the linking window, imported; a second press finds it imported.
  void importarComVinculo()
  {
    Pasta();
    // The tied product holds the document's barcode, so the tie serves the next press too.
    QVERIFY(Executar(f.fOutra, u"UPDATE produtos SET codBarras = '7891234567895' WHERE idProduto = 123"_s));
    QVERIFY(f.fOutra.commit());
    TfrmImportarXML *t = Abrir();
    f.fOp->Responder(fPasta.path());
    t->btnPasta->click();
    t->BitBtn1->click();
    Escolher(t);
    int janelas = 0, linhas = 0;
    double fatorRecusado = 0;
    t->ExecutarVinculo = [&](TfrmFornecedorProduto &v) -> bool {
      ++janelas;
      v.show();
      linhas = v.cds->RecordCount();
      v.cds->First();
      v.Atribuir(123);
      v.cds->Next();
      v.Atribuir(200);
      v.cds->setData(v.cds->index(1, v.cds->FieldByName(u"fatorConversao"_s).Index()), 0.0, Qt::EditRole);
      fatorRecusado = v.cds->FieldByName(u"fatorConversao"_s).AsFloat();
      v.cds->setData(v.cds->index(0, v.cds->FieldByName(u"fatorConversao"_s).Index()), 12.0, Qt::EditRole);
      v.grab().save(QDir(vztest::ArtifactDir()).filePath(u"vinculo-fornecedor-produto.png"_s));
      return v.Gravar();
    };
    f.fOp->Responder(IDYES);
    t->BtnOk->click();
    QCOMPARE(janelas, 1);
    QCOMPARE(linhas, 2);
    // Factor 0 refused: back to 1.
    QCOMPARE(fatorRecusado, 1.0);
    QVERIFY(f.fOp->Textos({u"Mensagem"_s}).contains(u"Fator de conversão não pode ser inferior a zero."_s));
    QCOMPARE(f.fOp->Ultima().texto, u"1 NFe(s) importada(s) com sucesso."_s);
    QCOMPARE(f.Ler(u"SELECT i.idProduto, CAST(i.qtde AS CHAR) FROM itens i JOIN movimentacao m ON m.idMovimentacao = i.idMovimentacao "
                   "WHERE m.chaveNFe = '"_s + ChaveTela(3) + u"' ORDER BY i.idItem"_s),
             u"123:24.000|200:100.000"_s);
    QCOMPARE(f.Ler(u"SELECT codFornecedor, CAST(fatorConversao AS CHAR) FROM fornecedor_produtos ORDER BY idProduto"_s),
             u"AB-01:12.000|XY'\\2:1.000"_s);
    f.fOp->Responder(IDYES);
    t->BtnOk->click();
    QCOMPARE(janelas, 1);
    QCOMPARE(f.fOp->Ultima().texto, u"NFe já importada."_s);
  }

  // The linking window's checks, and a product marked for creation whose barcode exists.
  void janelaVinculo()
  {
    QVERIFY(Executar(f.fOutra, u"INSERT INTO pessoas (idPessoa, tpFornecedor, razaoSocial, cpfCnpj) VALUES (9001, 'S', 'DIST', "
                               "'11222333000181')"_s));
    QVERIFY(f.fOutra.commit());
    TfrmFornecedorProduto v;
    importacaonfe::TFornecedorProduto c;
    c.fIdFor = 9001;
    c.fCodigo = u"c-1"_s;
    c.fDescricao = u"COCA"_s;
    c.fCodBarras = u"7891000100103"_s;
    c.fValCompra = Currency::FromInt(60);
    v.Execute({c, c});
    QCOMPARE(v.cds->RecordCount(), 1);
    QVERIFY(!v.Gravar());
    QCOMPARE(f.fOp->Ultima().texto, u"O produto COCA não esta relacionado com nenhum produto cadastrado ou marcado para cadastro."_s);
    const QModelIndex marcar = v.cds->index(0, v.cds->FieldByName(u"Cadastrar"_s).Index());
    QVERIFY(v.cds->flags(marcar) & Qt::ItemIsEditable);
    QVERIFY(!(v.cds->flags(v.cds->index(0, v.cds->FieldByName(u"un"_s).Index())) & Qt::ItemIsEditable));
    v.cds->setData(marcar, true, Qt::EditRole);
    QVERIFY(!v.Gravar());
    QCOMPARE(f.fOp->Ultima().texto, u"O produto COCA está marcado para cadastrar mas não tem um grupo selecionado."_s);
    const QModelIndex un = v.cds->index(0, v.cds->FieldByName(u"un"_s).Index());
    QVERIFY(!v.cds->setData(un, u"XYZ"_s, Qt::EditRole));
    QVERIFY(v.cds->setData(un, u"cx"_s, Qt::EditRole));
    v.cds->setData(v.cds->index(0, v.cds->FieldByName(u"idGrupo"_s).Index()), 1, Qt::EditRole);
    v.cds->setData(v.cds->index(0, v.cds->FieldByName(u"valVenda"_s).Index()), 9.9, Qt::EditRole);
    QVERIFY(v.Gravar());
    QCOMPARE(f.Ler(u"SELECT idProduto, codFornecedor FROM fornecedor_produtos"_s), u"123:C-1"_s);
    QCOMPARE(f.Ler(u"SELECT COUNT(*) FROM produtos WHERE codBarras = '7891000100103'"_s), u"1"_s);
  }

  // Group and unit are picked from lists (the empty group first, the 50 units in order); Esc
  // toggles "Cadastrar" and keeps the chosen product, and with a cell being edited it only ends the edit.
  void janelaVinculoListasEsc()
  {
    TfrmFornecedorProduto v;
    importacaonfe::TFornecedorProduto c;
    c.fIdFor = 9001;
    c.fCodigo = u"c-2"_s;
    c.fDescricao = u"SUCO"_s;
    v.Execute({c});
    v.show();
    const int colGrupo = v.cds->FieldByName(u"idGrupo"_s).Index();
    const int colUn = v.cds->FieldByName(u"un"_s).Index();
    const auto *grupos = v.grid->ListaColuna(colGrupo);
    QVERIFY(grupos);
    QCOMPARE(grupos->size(), 4);
    QCOMPARE(grupos->first().valor.toInt(), 0);
    QCOMPARE(grupos->first().texto, QString());
    QCOMPARE(grupos->at(2).texto, u"Insumos"_s);
    const auto *unidades = v.grid->ListaColuna(colUn);
    QVERIFY(unidades);
    QCOMPARE(unidades->size(), 50);
    QCOMPARE(unidades->first().texto, u"AM"_s);
    QCOMPARE(unidades->last().texto, u"VD"_s);
    v.cds->setData(v.cds->index(0, v.cds->FieldByName(u"Cadastrar"_s).Index()), true, Qt::EditRole);

    const auto escolher = [&](int coluna, const QString &texto) {
      const QModelIndex idx = v.cds->index(0, coluna);
      v.grid->setCurrentIndex(idx);
      v.grid->edit(idx);
      auto *combo = v.grid->viewport()->findChild<QComboBox *>();
      QVERIFY(combo);
      const int i = combo->findText(texto);
      QVERIFY(i >= 0);
      combo->setCurrentIndex(i);
      emit combo->activated(i);
      ApoioTelas::Processar();
    };
    escolher(colGrupo, u"Insumos"_s);
    QCOMPARE(v.cds->FieldByName(u"idGrupo"_s).AsInteger(), 2);
    QCOMPARE(v.grid->TextoCelula(v.cds->index(0, colGrupo)), u"Insumos"_s);
    escolher(colUn, u"CX"_s);
    QCOMPARE(v.cds->FieldByName(u"un"_s).AsString(), u"CX"_s);
    v.grab().save(QDir(vztest::ArtifactDir()).filePath(u"vinculo-listas.png"_s));

    // Esc on an open editor ends the edit only.
    const QModelIndex un = v.cds->index(0, colUn);
    v.grid->edit(un);
    auto *combo = v.grid->viewport()->findChild<QComboBox *>();
    QVERIFY(combo);
    QTest::keyClick(combo, Qt::Key_Escape);
    ApoioTelas::Processar();
    QVERIFY(v.cds->FieldByName(u"Cadastrar"_s).AsBoolean());
    QCOMPARE(v.cds->FieldByName(u"un"_s).AsString(), u"CX"_s);

    v.Atribuir(123);
    QVERIFY(!v.cds->FieldByName(u"Cadastrar"_s).AsBoolean());
    v.grid->setFocus();
    QTest::keyClick(v.grid, Qt::Key_Escape);
    QVERIFY(v.cds->FieldByName(u"Cadastrar"_s).AsBoolean());
    QCOMPARE(v.cds->FieldByName(u"idProduto"_s).AsInteger(), 123);
    QTest::keyClick(v.grid, Qt::Key_Escape);
    QVERIFY(!v.cds->FieldByName(u"Cadastrar"_s).AsBoolean());
    QVERIFY(v.isVisible());
  }

  // The download dialog: with none registered nothing is loaded; the registered one hands its file over.
  void download()
  {
    QVERIFY(GravarArquivo(fPasta.filePath(u"baixada.xml"_s), XmlTela(ChaveTela(6))));
    TfrmImportarXML *t = Abrir();
    QTimer::singleShot(0, [] {
      if (QWidget *m = QApplication::activeModalWidget())
        m->close();
    });
    t->btnDownloadXML->click();
    QCOMPARE(t->clbNotas->count(), 0);
    QVERIFY(t->btnPasta->isEnabled());
    const QString arquivo = fPasta.filePath(u"baixada.xml"_s);
    RegistrarTelaModal(u"TfrmDownloadXML"_s,
                       [arquivo](QWidget *pai) { QMetaObject::invokeMethod(pai, "SetXML", Q_ARG(QString, arquivo)); });
    t->btnDownloadXML->click();
    QCOMPARE(t->clbNotas->count(), 1);
    QCOMPARE(t->clbNotas->item(0)->checkState(), Qt::Checked);
    QVERIFY(!t->btnPasta->isEnabled());
  }
};

VZ_TEST(TestTelaImportarXML)
#include "tst_TelaImportarXML.moc"
