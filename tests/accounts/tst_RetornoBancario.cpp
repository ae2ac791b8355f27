#include "ApoioBoletos.h"
#include "ApoioCaixas.h"
#include "accounts/screens/UfrmRetornoBancario.h"
#include "accounts/screens/UlstContas.h"
#include "foundation/OperadorLogado.h"
#include "finance/RetornoCnab.h"
#include "support/VisualizadorArquivos.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>

using vztest::TestDb;
using namespace apoiocadastros;
using namespace apoioboletos;
using namespace apoiocaixas;

namespace {

// A record of the return layouts, filled by 1-based positions as the bank manuals number them.
class RegistroFixture
{
public:
  explicit RegistroFixture(int tamanho) : fTexto(tamanho, u' ') {}
  RegistroFixture &P(int pos, const QString &v)
  {
    fTexto.replace(pos - 1, v.size(), v);
    return *this;
  }
  RegistroFixture &N(int pos, int tam, qint64 v) { return P(pos, QString::number(v).rightJustified(tam, u'0')); }
  QString Texto() const { return fTexto; }

private:
  QString fTexto;
};

struct TituloFixture
{
  QString nosso;
  QString ocorrencia = QStringLiteral("06");
  qint64 documento = 0; // cents
  qint64 pago = 0;
  qint64 despesa = 0;
  QString credito = QStringLiteral("100426"); // ddMMyy, empty for none
};

// CNAB 400 of Bradesco: header with the company code at 27, detail with agency and account at
// 25 and 30, our number at 71, occurrence 109, amounts 153 / 176 / 254, credit date 296.
QStringList Retorno237(const QList<TituloFixture> &titulos)
{
  QStringList l{RegistroFixture(400).P(1, u"02RETORNO01COBRANCA"_s).P(27, u"00000000000004030051"_s)
                    .P(47, u"PADARIA ESTRELA LTDA"_s).P(77, u"237BRADESCO"_s).N(395, 6, 1).Texto()};
  for (const TituloFixture &t : titulos) {
    RegistroFixture r(400);
    r.P(1, u"102"_s).P(4, u"12345678000195"_s).P(21, u"00090028404030051"_s).P(71, t.nosso).P(109, t.ocorrencia)
        .P(111, u"090426"_s).N(153, 13, t.documento).N(176, 13, t.despesa).N(254, 13, t.pago).P(296, t.credito)
        .P(319, t.ocorrencia == u"03" ? u"0810"_s : u"00"_s).N(395, 6, l.size() + 1);
    l << r.Texto();
  }
  l << RegistroFixture(400).P(1, u"9201237"_s).N(395, 6, l.size() + 1).Texto();
  return l;
}

// CNAB 400 of Itaú: the agreement at 41 to 46, or 150 to 156 when those are zeros; our number at 63.
QStringList Retorno341(const QString &em41, const QString &em150, const QList<TituloFixture> &titulos)
{
  QStringList l{RegistroFixture(400).P(1, u"02RETORNO01COBRANCA"_s).P(27, u"00570012345"_s).P(41, em41)
                    .P(47, u"PADARIA ESTRELA LTDA"_s).P(77, u"341BANCO ITAU SA"_s).P(150, em150).N(395, 6, 1).Texto()};
  for (const TituloFixture &t : titulos) {
    RegistroFixture r(400);
    r.P(1, u"102"_s).P(4, u"12345678000195"_s).P(18, u"0057001234570"_s).P(63, t.nosso).P(109, t.ocorrencia)
        .P(111, u"090426"_s).N(153, 13, t.documento).N(176, 13, t.despesa).N(254, 13, t.pago).P(296, t.credito)
        .N(395, 6, l.size() + 1);
    l << r.Texto();
  }
  l << RegistroFixture(400).P(1, u"9201341"_s).N(395, 6, l.size() + 1).Texto();
  return l;
}

// CNAB 240 of Caixa (SIGCB): file and batch headers, T and U segments per title, trailers. The batch
// trailer counts its records at 18-23 and its titles of simple collection at 24-29 with their sum at
// 30-46; the file trailer counts batches at 18-23 and records at 24-29.
QStringList Retorno104(const QList<TituloFixture> &titulos)
{
  QStringList l{RegistroFixture(240).P(1, u"10400000"_s).P(143, u"2"_s).Texto(),
                RegistroFixture(240).P(1, u"10400011T0100030"_s).Texto()};
  int n = 0;
  for (const TituloFixture &t : titulos) {
    l << RegistroFixture(240).P(1, u"10400013"_s).N(9, 5, ++n).P(14, u"T"_s).P(16, t.ocorrencia).P(40, t.nosso)
             .N(82, 15, t.documento).N(199, 15, t.despesa).Texto();
    QString credito = t.credito.isEmpty() ? QString() : QString(t.credito.left(4) + u"20"_s + t.credito.mid(4));
    l << RegistroFixture(240).P(1, u"10400013"_s).N(9, 5, ++n).P(14, u"U"_s).N(78, 15, t.pago).P(138, u"09042026"_s)
             .P(146, credito.isEmpty() ? u"00000000"_s : credito).Texto();
  }
  qint64 soma = 0;
  for (const TituloFixture &t : titulos)
    soma += t.documento;
  l << RegistroFixture(240).P(1, u"10400015"_s).N(18, 6, n + 2).N(24, 6, titulos.size()).N(30, 17, soma).Texto();
  l << RegistroFixture(240).P(1, u"10499999"_s).N(18, 6, 1).N(24, 6, l.size() + 1).Texto();
  return l;
}

} // namespace

// The bank return screen: matching by our number within the file's bank, the statuses and
// amounts of each line, settling the open ones once with the fee, and what a failure leaves.
class TestRetornoBancario : public QObject
{
  Q_OBJECT
  TestDb fDb;
  ApoioTelas fTelas;
  QSqlDatabase fOutra;
  QTemporaryDir fPasta;

  QString Arquivo(const QStringList &linhas, const QString &nome = u"retorno.ret"_s)
  {
    const QString caminho = fPasta.filePath(nome);
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
      qFatal("fixture not written");
    f.write((linhas.join(u"\r\n"_s) + u"\r\n"_s).toLatin1());
    return caminho;
  }
  TfrmRetornoBancario *Tela()
  {
    auto *t = qobject_cast<TfrmRetornoBancario *>(AbrirTela(u"TfrmRetornoBancario"_s));
    ApoioTelas::Processar();
    return t;
  }
  static void Escolher(TfrmRetornoBancario *t)
  {
    t->cbTpPgto->SetIndexByCode(u"01"_s, -1);
    t->cbCaixa->SetIndexByCode(2, -1);
    t->cbCaixaTaxa->SetIndexByCode(u"2.01"_s, -1);
  }
  static QString Linhas(const TfrmRetornoBancario *t)
  {
    QStringList out;
    for (const TLinhaRetorno &l : t->Leitura().Linhas)
      out << QStringLiteral("%1:%2:%3:%4:%5:%6").arg(l.NossoNumero, l.Status, l.Desconto.ToString(), l.MoraJuros.ToString(),
                                                   l.Recebido.ToString(), l.Diferenca ? u"S"_s : u""_s);
    return out.join(u'|');
  }
  // The standard file: 90 on 100, 100 on an account of 120, 105 on 100, a paid account, an
  // unknown number, a fee debit and a due-date change.
  QStringList Padrao()
  {
    ContaBoleto(fOutra, 1234, u"100.00"_s, 20, 5);
    ContaBoleto(fOutra, 1235, u"120.00"_s, 20, 5);
    ContaBoleto(fOutra, 1236, u"100.00"_s, 22, 5);
    ContaBoleto(fOutra, 1237, u"100.00"_s, 22, 5, u"P"_s);
    return Retorno237({{u"000000012346"_s, u"06"_s, 10000, 9000, 150},
                       {u"000000012354"_s, u"06"_s, 10000, 10000, 150},
                       {u"000000012362"_s, u"06"_s, 10000, 10500, 150},
                       {u"000000012370"_s, u"06"_s, 10000, 10000, 150},
                       {u"000000099991"_s, u"03"_s, 10000, 0, 0, QString()},
                       {u"000000000000"_s, u"28"_s, 0, 0, 320},
                       {u"000000012346"_s, u"14"_s, 10000, 0, 0}});
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fTelas.Criar(fDb);
    fOutra = AbrirConexao(fDb.Parametros());
    TControleCaixa::ResetInstanceForTests();
  }
  void cleanupTestCase()
  {
    fTelas.Destruir();
    FecharConexao(fOutra);
    TControleCaixa::ResetInstanceForTests();
  }
  void init()
  {
    Executar(fOutra, u"DELETE FROM contas"_s);
    fOutra.commit();
    apoiocaixas::Preparar(fOutra);
    PrepararBoletos(fOutra);
    IdOperadorLogado = u"1"_s;
    fTelas.AbrirJanela();
  }
  void cleanup()
  {
    Executar(fOutra, u"DROP TRIGGER IF EXISTS falha_retorno"_s);
    fTelas.FecharJanela();
    DialogosRoteiro::Desinstalar();
    VisualizadorArquivos::Desinstalar();
  }

  void identificacao_data()
  {
    QTest::addColumn<QStringList>("linhas");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("400/237") << Retorno237({}) << "237:00000000000004030051:00284:0403005:";
    QTest::newRow("400/341 agreement at 41") << Retorno341(u"123456"_s, u"0000000"_s, {}) << "341:00570:::123456";
    QTest::newRow("400/341 zeros at 41: 150") << Retorno341(u"000000"_s, u"7654321"_s, {}) << "341:00570:::7654321";
    QTest::newRow("400/341 no agreement") << Retorno341(u"000000"_s, u"0000000"_s, {}) << "341:00570:::";
    QTest::newRow("240/104") << Retorno104({}) << "104::::";
  }
  void identificacao()
  {
    QFETCH(QStringList, linhas);
    QFETCH(QString, esperado);
    // The Bradesco fixture's detail carries agency and account where the header asks for them.
    if (esperado.startsWith(u"237"_s))
      linhas.insert(1, RegistroFixture(400).P(1, u"102"_s).P(21, u"00090028404030051"_s).Texto());
    const TIdentificacaoRetorno id = IdentificarRetorno(linhas);
    QCOMPARE(QStringList({id.CodigoBanco, id.CodigoCedente, id.Agencia, id.Conta, id.Convenio}).join(u':'), esperado);
  }

  void lerEBaixar()
  {
    const QString arquivo = Arquivo(Padrao());
    TfrmRetornoBancario *t = Tela();
    QVERIFY(t);
    DialogosRoteiro::Guarda op;
    t->LerArquivo(arquivo);
    QVERIFY2(op->Chamadas().isEmpty(), qPrintable(op->Ultima().texto));
    QCOMPARE(Linhas(t), u"1234:ABERTO:10:0:90:|1235:DIFERENÇA NOS VALORES:0:0:100:S|1236:ABERTO:0:5:105:S|"
                        "1237:BAIXADO ANTERIORMENTE:0:0:100:|9999::0:0:0:"_s);
    QCOMPARE(t->lblQtde->text(), u"Qtde.: 5"_s);
    QCOMPARE(t->edtAberto->text(), u"295,00"_s);
    QCOMPARE(t->edtConcluidas->text(), u"100,00"_s);
    QCOMPARE(t->edtTotal->text(), u"395,00"_s);
    QCOMPARE(t->edtCanceladas->text(), u"9,20"_s);
    // Colours: open blue, difference orange with the yellow of a difference over it, paid green.
    QCOMPARE(t->grdRetorno->CorDaLinha(0), QColor(102, 232, 255));
    QCOMPARE(t->grdRetorno->CorDaLinha(1), QColor(255, 251, 0));
    QCOMPARE(t->grdRetorno->CorDaLinha(2), QColor(255, 251, 0));
    QCOMPARE(t->grdRetorno->CorDaLinha(3), QColor(128, 255, 128));
    fTelas.Foto(u"retorno_TfrmRetornoBancario"_s);

    // "Motivo (M)" on the rejected title, by the key M in the grid.
    t->cdsRetorno.SetRecNo(5);
    t->grdRetorno->setFocus();
    QTest::keyClick(t->grdRetorno, Qt::Key_M);
    QCOMPARE(op->Ultima().texto, u"Retorno Remessa: \n03-Entrada Rejeitada\nMotivo 08\nMotivo 10"_s);
    QTest::keyClick(t->grdRetorno, Qt::Key_Minus, Qt::KeypadModifier);
    QCOMPARE(op->Chamadas().size(), 2);

    Escolher(t);
    op->Responder(IDYES);
    t->Baixar();
    QCOMPARE(Linhas(t).section(u'|', 0, 2), u"1234:BAIXADO:10:0:90:|1235:DIFERENÇA NOS VALORES:0:0:100:S|1236:BAIXADO:0:5:105:S"_s);
    QCOMPARE(::Linhas(fOutra, u"SELECT idConta, status, valDesconto, valJuros, valBaixa FROM contas ORDER BY idConta"_s),
             u"1234:P:10:0:90|1235:A:0:0:0|1236:P:0:5:105|1237:P:0:0:0"_s);
    QCOMPARE(::Linhas(fOutra, u"SELECT historico, tipo, valor, codContasCaixa, idCaixa FROM livro_caixa "
                              "WHERE historico = 'COBRANÇA TAXA BOLETO'"_s),
             u"COBRANÇA TAXA BOLETO:D:9.2:2.01:2"_s);
    QCOMPARE(t->edtAberto->text(), u"0,00"_s);
    QCOMPARE(t->edtConcluidas->text(), u"395,00"_s);
    QCOMPARE(::Linhas(fOutra, u"SELECT valor FROM configuracoes WHERE grupo = 'CONTAS' AND chave = 'TIPOPGTORETORNOBOLETO'"_s),
             u"01"_s);

    // A second "Baixar" settles nothing and books no second fee.
    op->Responder(IDYES);
    t->Baixar();
    QCOMPARE(::Linhas(fOutra, u"SELECT COUNT(*) FROM livro_caixa WHERE historico = 'COBRANÇA TAXA BOLETO'"_s), u"1"_s);
    QCOMPARE(TrabalhoAberto(fTelas.DM().FDConnection()), u"0"_s);

    // The report: the lines with their texts, no settlement date for the one without.
    auto &vis = VisualizadorArquivos::Instalar(vztest::ArtifactDir());
    t->cdsRetorno.SetRecNo(1);
    t->Imprimir();
    QCOMPARE(vis.chamadas.size(), 1);
    const QStringList textos = vis.chamadas.first().textos;
    QVERIFY(textos.contains(u"DIFERENÇA NOS VALORES"_s));
    QVERIFY(textos.contains(u"BAIXADO"_s));
    QCOMPARE(textos.count(u"10/04/2026"_s), 4 + 4);
  }

  // The accounts list left open while the return screen settles titles: back at the list, its
  // totals show the settlements without the filter being touched.
  void listaDeContasAposRetorno()
  {
    const QString arquivo = Arquivo(Padrao());
    TipoContaAtual = u"C"_s;
    auto *lista = qobject_cast<TlstContas *>(AbrirTela(u"TlstContas"_s));
    ApoioTelas::Processar();
    QVERIFY(lista);
    lista->cbSituacao->SetItemIndex(0);
    lista->dpInicio->SetDate(QDateTime(QDate(2026, 4, 1), QTime(0, 0)));
    lista->dpFim->SetDate(QDateTime(QDate(2026, 4, 30), QTime(23, 59, 59)));
    const auto totais = [lista] {
      return QStringList{lista->edtContasPagas->text(), lista->edtContasVencer->text(),
                         lista->edtContasVencidas->text(), lista->edtGeral->text()};
    };
    const QStringList antes = totais();
    TfrmRetornoBancario *t = Tela();
    QVERIFY(t);
    DialogosRoteiro::Guarda op;
    t->LerArquivo(arquivo);
    Escolher(t);
    op->Responder(IDYES);
    t->Baixar();
    QCOMPARE(::Linhas(fOutra, u"SELECT GROUP_CONCAT(status ORDER BY idConta SEPARATOR '') FROM contas"_s), u"PAPP"_s);
    auto *sub = qobject_cast<QMdiSubWindow *>(lista->parentWidget());
    QVERIFY(sub);
    sub->mdiArea()->setActiveSubWindow(sub);
    ApoioTelas::Processar();
    const QStringList voltando = totais();
    QVERIFY2(voltando != antes, qPrintable(voltando.join(u" / "_s)));
    // What the list shows once its filter is touched.
    lista->cbSituacao->SetItemIndex(1);
    lista->cbSituacao->SetItemIndex(0);
    ApoioTelas::Processar();
    QCOMPARE(voltando, totais());
  }

  void semLinhasSuficientes()
  {
    TfrmRetornoBancario *t = Tela();
    DialogosRoteiro::Guarda op;
    t->LerArquivo(Arquivo({Retorno237({}).first()}));
    QCOMPARE(op->Ultima().texto, u"Arquivo de retorno inválido: são necessárias ao menos duas linhas."_s);
    QCOMPARE(t->cdsRetorno.RecordCount(), 0);
    t->LerArquivo(fPasta.filePath(u"nao-existe.ret"_s));
    QVERIFY(op->Ultima().texto.startsWith(u"Não foi possível ler o arquivo de retorno"_s));
  }

  // A file that is not a sound return is refused whole, naming the line and the field, before any
  // line is shown, so nothing of it can be settled.
  void arquivoRecusado_data()
  {
    QTest::addColumn<int>("defeito");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("letters in an amount") << 0
        << u"Arquivo de retorno recusado: linha 3, valor pago (posições 254 a 266) não é numérico: \"000000010A000\". "
           "Nenhum título foi lido."_s;
    QTest::newRow("record cut short") << 1
        << u"Arquivo de retorno recusado: a linha 4 tem 300 posições; os registros deste arquivo têm 400. "
           "Nenhum título foi lido."_s;
    QTest::newRow("240 segment cut short") << 2
        << u"Arquivo de retorno recusado: a linha 4 tem 200 posições; os registros deste arquivo têm 240. "
           "Nenhum título foi lido."_s;
    QTest::newRow("letters in a 240 amount") << 3
        << u"Arquivo de retorno recusado: linha 3, valor nominal do título (posições 82 a 96) não é numérico: "
           "\"0000000000100X0\". Nenhum título foi lido."_s;
    QTest::newRow("plain text") << 4
        << u"O arquivo não é um retorno bancário CNAB 240 ou CNAB 400: a linha 1 não é o cabeçalho de um arquivo "
           "de retorno."_s;
  }
  void arquivoRecusado()
  {
    QFETCH(int, defeito);
    QFETCH(QString, mensagem);
    QStringList linhas = Padrao();
    if (defeito == 0)
      linhas[2].replace(253, 13, u"000000010A000"_s);
    else if (defeito == 1)
      linhas[3] = linhas[3].left(300);
    else if (defeito >= 2 && defeito <= 3) {
      linhas = Retorno104({{u"14000000000001234"_s, u"06"_s, 10000, 10000}, {u"14000000000001235"_s, u"06"_s, 12000, 12000}});
      if (defeito == 2)
        linhas[3] = linhas[3].left(200);
      else
        linhas[2].replace(81, 15, u"0000000000100X0"_s);
    } else
      linhas = QStringList{u"Relatório de vendas do dia"_s, u"Total: 100,00"_s, u"Fim"_s};
    TfrmRetornoBancario *t = Tela();
    DialogosRoteiro::Guarda op;
    t->LerArquivo(Arquivo(linhas));
    QCOMPARE(op->Chamadas().size(), 1);
    QCOMPARE(op->Ultima().texto, mensagem);
    QCOMPARE(t->cdsRetorno.RecordCount(), 0);
    QCOMPARE(t->Leitura().Titulos.size(), 0);
    Escolher(t);
    op->Responder(IDYES);
    t->Baixar();
    QCOMPARE(::Linhas(fOutra, u"SELECT GROUP_CONCAT(status ORDER BY idConta SEPARATOR '') FROM contas"_s), u"AAAP"_s);
    QCOMPARE(::Linhas(fOutra, u"SELECT COUNT(*) FROM livro_caixa"_s), u"0"_s);
  }

  // A return paying three titles, cut after each of its records, or whose trailers disagree with
  // its records, is refused naming what is missing, and nothing of it is settled; whole, it settles
  // the three with their fee.
  void arquivoIncompleto_data()
  {
    QTest::addColumn<int>("banco"); // the slip box of the accounts
    QTest::addColumn<QStringList>("linhas");
    QTest::addColumn<QString>("mensagem"); // empty: read and settled
    const QList<TituloFixture> t400{{u"000000012346"_s, u"06"_s, 10000, 10000, 150},
                                    {u"000000012354"_s, u"06"_s, 12000, 12000, 150},
                                    {u"000000012362"_s, u"06"_s, 10000, 10000, 150}};
    const QList<TituloFixture> t240{{u"14000000000001234"_s, u"06"_s, 10000, 10000, 150},
                                    {u"14000000000001235"_s, u"06"_s, 12000, 12000, 150},
                                    {u"14000000000001236"_s, u"06"_s, 10000, 10000, 150}};
    const QString recusado = u"Arquivo de retorno recusado: "_s, nenhum = u" Nenhum título foi lido."_s;
    const QString duasLinhas = u"Arquivo de retorno inválido: são necessárias ao menos duas linhas."_s;
    const auto falta = [&](const QString &oque, int linha) -> QString {
      return recusado + u"falta "_s + oque + u" depois da linha %1; o arquivo está incompleto."_s.arg(linha) + nenhum;
    };
    const auto cortes = [&](const QString &nome, int banco, const QStringList &inteiro, const auto &esperado) {
      for (int k = 1; k < inteiro.size(); ++k)
        QTest::addRow("%s cut after record %d", qPrintable(nome), k) << banco << inteiro.first(k) << (k == 1 ? duasLinhas : esperado(k));
      QTest::addRow("%s whole", qPrintable(nome)) << banco << inteiro << QString();
    };
    const QStringList a400 = Retorno237(t400), a240 = Retorno104(t240);
    cortes(u"400"_s, 5, a400, [&](int k) { return falta(u"o trailer do arquivo (registro 9)"_s, k); });
    cortes(u"240"_s, 9, a240, [&](int k) {
      return falta(k < 9 ? u"o trailer do lote 0001 (registro 5)"_s : u"o trailer do arquivo (registro 9)"_s, k);
    });

    QStringList semDetalhe = a400;
    semDetalhe.removeAt(2);
    QTest::newRow("400 a detail missing") << 5 << semDetalhe
        << recusado + u"a linha 3 traz o número sequencial 4 (posições 395 a 400), e não 3: falta ou sobra um registro antes dela."_s + nenhum;
    QTest::newRow("400 a record after the trailer") << 5 << (QStringList(a400) << a400[1])
        << recusado + u"a linha 5 é o trailer do arquivo (registro 9), mas há registros depois dela."_s + nenhum;
    const auto trocado = [&](int linha, int pos, const QString &v) {
      QStringList l = a240;
      l[linha - 1].replace(pos - 1, v.size(), v);
      return l;
    };
    QTest::newRow("240 batch trailer counts 7 records") << 9 << trocado(9, 18, u"000007"_s)
        << recusado + u"o trailer do lote 0001 (linha 9) conta 7 registros (posições 18 a 23); o lote tem 8."_s + nenhum;
    QTest::newRow("240 batch trailer counts 2 titles") << 9 << trocado(9, 24, u"000002"_s)
        << recusado + u"o trailer do lote 0001 (linha 9) soma 2 títulos de R$ 320,00; os registros do lote somam 3 títulos de "
                      "R$ 320,00."_s + nenhum;
    QTest::newRow("240 batch trailer a cent off") << 9 << trocado(9, 30, u"00000000000032001"_s)
        << recusado + u"o trailer do lote 0001 (linha 9) soma 3 títulos de R$ 320,01; os registros do lote somam 3 títulos de "
                      "R$ 320,00."_s + nenhum;
    QTest::newRow("240 file trailer counts 2 batches") << 9 << trocado(10, 18, u"000002"_s)
        << recusado + u"o trailer do arquivo (linha 10) conta 2 lotes (posições 18 a 23); o arquivo tem 1."_s + nenhum;
    QTest::newRow("240 file trailer counts 11 records") << 9 << trocado(10, 24, u"000011"_s)
        << recusado + u"o trailer do arquivo (linha 10) conta 11 registros (posições 24 a 29); o arquivo tem 10."_s + nenhum;
  }
  void arquivoIncompleto()
  {
    QFETCH(int, banco);
    QFETCH(QStringList, linhas);
    QFETCH(QString, mensagem);
    ContaBoleto(fOutra, 1234, u"100.00"_s, 20, banco);
    ContaBoleto(fOutra, 1235, u"120.00"_s, 20, banco);
    ContaBoleto(fOutra, 1236, u"100.00"_s, 22, banco);
    TfrmRetornoBancario *t = Tela();
    QVERIFY(t);
    DialogosRoteiro::Guarda op;
    t->LerArquivo(Arquivo(linhas));
    if (mensagem.isEmpty()) {
      QVERIFY2(op->Chamadas().isEmpty(), qPrintable(op->Ultima().texto));
      QCOMPARE(t->cdsRetorno.RecordCount(), 3);
    } else {
      QCOMPARE(op->Chamadas().size(), 1);
      QCOMPARE(op->Ultima().texto, mensagem);
      QCOMPARE(t->cdsRetorno.RecordCount(), 0);
    }
    Escolher(t);
    op->Responder(IDYES);
    t->Baixar();
    QCOMPARE(::Linhas(fOutra, u"SELECT GROUP_CONCAT(status ORDER BY idConta SEPARATOR '') FROM contas"_s),
             mensagem.isEmpty() ? u"PPP"_s : u"AAA"_s);
    QCOMPARE(::Linhas(fOutra, u"SELECT COUNT(*) FROM livro_caixa WHERE historico = 'COBRANÇA TAXA BOLETO'"_s),
             mensagem.isEmpty() ? u"1"_s : u"0"_s);
  }

  void somenteTarifas()
  {
    TfrmRetornoBancario *t = Tela();
    DialogosRoteiro::Guarda op;
    t->LerArquivo(Arquivo(Retorno237({{u"000000000000"_s, u"28"_s, 0, 0, 320}, {u"000000000000"_s, u"28"_s, 0, 180, 0}})));
    QCOMPARE(t->cdsRetorno.RecordCount(), 0);
    QCOMPARE(t->edtCanceladas->text(), u"5,00"_s);
    Escolher(t);
    op->Responder(IDYES);
    t->Baixar();
    // Nothing settled: no fee row either.
    QCOMPARE(::Linhas(fOutra, u"SELECT COUNT(*) FROM livro_caixa"_s), u"0"_s);
  }

  // Matching: the leading zeros go, the account must have the file's bank as its slip box, and
  // Sicredi's five digits must point at one account only.
  void correspondencia_data()
  {
    QTest::addColumn<QStringList>("linhas");
    QTest::addColumn<QList<qint64>>("contas");
    QTest::addColumn<QList<int>>("bancos");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("Itaú 00001234") << Retorno341(u"123456"_s, u"0000000"_s, {{u"00001234"_s, u"06"_s, 5000, 5000}})
                                    << QList<qint64>{1234} << QList<int>{6} << "1234:1234";
    QTest::newRow("slip of another bank") << Retorno341(u"123456"_s, u"0000000"_s, {{u"00001234"_s, u"06"_s, 5000, 5000}})
                                          << QList<qint64>{1234} << QList<int>{5} << "1234:0";
    QTest::newRow("Caixa 240") << Retorno104({{u"14000000000001234"_s, u"06"_s, 5000, 5000}}) << QList<qint64>{1234}
                               << QList<int>{9} << "1234:1234";
    QTest::newRow("Sicredi one account") << Retorno341(u"000000"_s, u"0000000"_s, {}) << QList<qint64>{34567}
                                         << QList<int>{8} << "sicredi:34567";
    QTest::newRow("Sicredi collision") << Retorno341(u"000000"_s, u"0000000"_s, {}) << QList<qint64>{34567, 1234567}
                                       << QList<int>{8, 8} << "sicredi:0";
  }
  void correspondencia()
  {
    QFETCH(QStringList, linhas);
    QFETCH(QList<qint64>, contas);
    QFETCH(QList<int>, bancos);
    QFETCH(QString, esperado);
    for (int i = 0; i < contas.size(); ++i)
      ContaBoleto(fOutra, contas[i], u"50.00"_s, 20, bancos[i]);
    if (esperado.startsWith(u"sicredi"_s)) {
      // CNAB 400 of Sicredi: code at 27, bank at 77, our number "yy2sssssD" at 48.
      linhas = {RegistroFixture(400).P(1, u"02RETORNO01COBRANCA"_s).P(27, u"00623"_s).P(77, u"748SICREDI"_s).N(395, 6, 1).Texto(),
                RegistroFixture(400).P(1, u"1"_s).P(48, u"262345671"_s).P(109, u"06"_s).N(153, 13, 5000).N(254, 13, 5000)
                    .P(329, u"20260410"_s).N(395, 6, 2).Texto(),
                RegistroFixture(400).P(1, u"9201748"_s).N(395, 6, 3).Texto()};
      esperado = u"34567:"_s + esperado.section(u':', 1);
    }
    const TLeituraRetorno r = LerLinhasRetorno(linhas, fTelas.DM().FDConnection());
    QCOMPARE(r.Linhas.size(), 1);
    QCOMPARE(r.Linhas[0].NossoNumero + u':' + QString::number(r.Linhas[0].IdConta), esperado);
    QCOMPARE(r.Linhas[0].Status.isEmpty(), esperado.endsWith(u":0"_s));
  }

  // An error while settling rolls back the run: no account settled, no fee, former statuses back.
  void erroDesfazTudo()
  {
    const QString arquivo = Arquivo(Padrao());
    Executar(fOutra, u"CREATE TRIGGER falha_retorno BEFORE UPDATE ON contas FOR EACH ROW "
                     "BEGIN IF NEW.idConta = 1236 AND NEW.status = 'P' THEN "
                     "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'falha de teste'; END IF; END"_s);
    fOutra.commit();
    TfrmRetornoBancario *t = Tela();
    DialogosRoteiro::Guarda op;
    t->LerArquivo(arquivo);
    const QString antes = Linhas(t);
    Escolher(t);
    op->Responder(IDYES);
    t->Baixar();
    QVERIFY2(op->Ultima().texto.contains(u"falha de teste"_s), qPrintable(op->Ultima().texto));
    QCOMPARE(op->Ultima().estilo, int(MB_ICONERROR));
    QCOMPARE(Linhas(t), antes);
    QCOMPARE(::Linhas(fOutra, u"SELECT COUNT(*) FROM contas WHERE status = 'P'"_s), u"1"_s);
    QCOMPARE(::Linhas(fOutra, u"SELECT COUNT(*) FROM livro_caixa"_s), u"0"_s);
    QCOMPARE(TrabalhoAberto(fTelas.DM().FDConnection()), u"0"_s);
  }

  // Another station settled an account after the file was read: it is not settled again here and
  // its fee stays with the other station.
  void outraEstacaoBaixou()
  {
    ContaBoleto(fOutra, 1234, u"100.00"_s, 20, 5);
    const QString arquivo = Arquivo(Retorno237({{u"000000012346"_s, u"06"_s, 10000, 10000, 150}}));
    TfrmRetornoBancario *t = Tela();
    DialogosRoteiro::Guarda op;
    t->LerArquivo(arquivo);
    Executar(fOutra, u"UPDATE contas SET status = 'P', valBaixa = 100 WHERE idConta = 1234"_s);
    fOutra.commit();
    Escolher(t);
    op->Responder(IDYES);
    t->Baixar();
    QCOMPARE(t->Leitura().Linhas[0].Status, u"BAIXADO ANTERIORMENTE"_s);
    QCOMPARE(::Linhas(fOutra, u"SELECT COUNT(*) FROM livro_caixa"_s), u"0"_s);
  }

  // An open line without credit date waits for "Usar Data Fixa"; the run says how many waited.
  void semDataCredito()
  {
    ContaBoleto(fOutra, 1234, u"100.00"_s, 20, 5);
    const QString arquivo = Arquivo(Retorno237({{u"000000012346"_s, u"06"_s, 10000, 10000, 150, QString()}}));
    TfrmRetornoBancario *t = Tela();
    DialogosRoteiro::Guarda op;
    t->LerArquivo(arquivo);
    Escolher(t);
    op->Responder(IDYES);
    t->Baixar();
    QVERIFY(op->Ultima().texto.startsWith(u"1 conta(s) em aberto sem data de crédito"_s));
    QCOMPARE(::Linhas(fOutra, u"SELECT status FROM contas"_s), u"A"_s);
    t->cbDataFixa->setChecked(true);
    op->Responder(IDYES);
    t->Baixar();
    QCOMPARE(::Linhas(fOutra, u"SELECT status, DATE(dtBaixa) FROM contas"_s), u"P:"_s + vz::Today().toString(u"yyyy-MM-dd"_s));
  }

  void recusasBaixar_data()
  {
    QTest::addColumn<int>("faltando");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("payment type") << 0 << "Selecione uma Forma de Pagamento.";
    QTest::newRow("cash box") << 1 << "Selecione um caixa.";
    QTest::newRow("fee account") << 2 << "Selecione um conta caixa de taxa de cobrança.";
  }
  void recusasBaixar()
  {
    QFETCH(int, faltando);
    QFETCH(QString, mensagem);
    const QString arquivo = Arquivo(Padrao());
    TfrmRetornoBancario *t = Tela();
    DialogosRoteiro::Guarda op;
    t->LerArquivo(arquivo);
    Escolher(t);
    (faltando == 0 ? t->cbTpPgto : faltando == 1 ? t->cbCaixa : t->cbCaixaTaxa)->setCurrentIndex(-1);
    t->Baixar();
    QCOMPARE(op->Ultima().texto, mensagem);
    QCOMPARE(::Linhas(fOutra, u"SELECT COUNT(*) FROM contas WHERE status = 'P'"_s), u"1"_s);
  }

  // The connection drops before the run: a clear error, nothing settled, the lines as they were.
  void conexaoPerdida()
  {
    const QString arquivo = Arquivo(Padrao());
    TfrmRetornoBancario *t = Tela();
    DialogosRoteiro::Guarda op;
    t->LerArquivo(arquivo);
    const QString antes = Linhas(t);
    Escolher(t);
    const QString id = ::Linhas(fTelas.DM().FDConnection(), u"SELECT CONNECTION_ID()"_s);
    fTelas.DM().FDConnection().commit();
    Executar(fOutra, u"KILL CONNECTION "_s + id);
    op->Responder(IDYES);
    QTest::mouseClick(t->btmBaixar, Qt::LeftButton);
    ApoioTelas::Processar();
    QVERIFY2(op->Ultima().texto.contains(u"conexão com o servidor foi perdida"_s), qPrintable(op->Ultima().texto));
    QCOMPARE(Linhas(t), antes);
    QCOMPARE(::Linhas(fOutra, u"SELECT COUNT(*) FROM contas WHERE status = 'P'"_s), u"1"_s);
    QCOMPARE(::Linhas(fOutra, u"SELECT COUNT(*) FROM livro_caixa"_s), u"0"_s);
    // Done again on the renewed session, the run settles once.
    op->Responder(IDYES);
    QTest::mouseClick(t->btmBaixar, Qt::LeftButton);
    ApoioTelas::Processar();
    QCOMPARE(::Linhas(fOutra, u"SELECT COUNT(*) FROM contas WHERE status = 'P'"_s), u"3"_s);
    QCOMPARE(::Linhas(fOutra, u"SELECT COUNT(*) FROM livro_caixa WHERE historico = 'COBRANÇA TAXA BOLETO'"_s), u"1"_s);
  }
};

VZ_TEST(TestRetornoBancario)
#include "tst_RetornoBancario.moc"
