#include "ApoioQmc.h"
#include "core/Clock.h"
#include "foundation/Configuracoes.h"
#include "core/Exceptions.h"
#include "foundation/ValoresProcesso.h"
#include "platform/db/EventosConexao.h"
#include "printing/ApoioImpressoras.h"
#include "printing/EmuladorEscPos.h"
#include "qmc/GerencialQmc.h"
#include "data/qmc/GerencialQmcApoio.h"
#include "qmc/QmcBlo.h"
#include "support/ApoioErros.h"
#include "support/ApoioSchema.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <functional>

using namespace Qt::StringLiterals;
using namespace apoioqmc;

namespace {

// The value of one field of a PIX payload (two-digit id, two-digit length, value).
QString CampoPix(const QString &payload, const QString &id)
{
  for (qsizetype p = 0; p + 4 <= payload.size();) {
    const QString campo = payload.mid(p, 2);
    const int n = payload.mid(p + 2, 2).toInt();
    if (campo == id)
      return payload.mid(p + 4, n);
    p += 4 + n;
  }
  return {};
}

} // namespace

// The pre-bills as the receipt printer receives them: the bytes a station's ESC/POS printer got,
// read back by the printing tests' emulator, line by line with their type.
class TestPreviaConta : public QObject
{
  Q_OBJECT
  vztest::TestDb fDb;
  QSqlDatabase fCon;
  QSqlDatabase fOutra;
  std::unique_ptr<AmbienteImpressoras> fAmbiente;
  QString fCaptura;

  QString L(const QString &sql)
  {
    const QString r = Linhas(fOutra, sql);
    fOutra.rollback();
    return r;
  }
  void Configurar(const QString &chave, const QString &valor, const QString &grupo = u"VRZM"_s)
  {
    SetConfig(grupo, chave, valor, fOutra, false);
    QVERIFY(fOutra.commit());
  }
  TFolhaEmulada Folha()
  {
    QFile f(fCaptura);
    if (!f.open(QIODevice::ReadOnly))
      return {};
    return TEmuladorEscPos(TFamiliaEscPos::Epson).Decodificar(f.readAll());
  }
  static QStringList Textos(const TFolhaEmulada &folha)
  {
    QStringList r;
    for (const TLinhaEmulada &l : folha.linhas)
      if (l.tipo == TLinhaEmulada::Texto)
        r << l.texto;
    return r;
  }
  static const TLinhaEmulada *Linha(const TFolhaEmulada &folha, const QString &inicio)
  {
    for (const TLinhaEmulada &l : folha.linhas)
      if (l.tipo == TLinhaEmulada::Texto && l.texto.startsWith(inicio))
        return &l;
    return nullptr;
  }
  // The line points into the sheet: a sheet that dies at the end of the statement would leave it
  // pointing at freed memory.
  static const TLinhaEmulada *Linha(TFolhaEmulada &&, const QString &) = delete;
  // Table 5's pre-bill as the occupation map prints it.
  TFolhaEmulada Imprimir(int id = 5, TTipoQmc tipo = tpMesa, const std::function<void(TQmcDto &)> &ajustar = {})
  {
    auto qmc = GerencialQmc::GetQmc(id, tipo);
    if (ajustar)
      ajustar(*qmc);
    auto blo = TQmcBloFactory::GetTQmcBlo(qmc.get());
    blo->SetConnector(fCon);
    blo->SetQmc(qmc.get());
    blo->ImpPreviaMesaCartao(false, false);
    return Folha();
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    vz::SetWaitScale(0);
    fDb.Apagar();
    SchemaPronto(fDb.Nome());
    fCon = AbrirConexao(fDb.Parametros());
    fOutra = AbrirConexao(fDb.Parametros());
    QVERIFY(Cadastros(fOutra));
    QVERIFY(Executar(fOutra, u"INSERT INTO produtos (idProduto, idgrupoProduto, nome, un, valVenda, tpOpcional, status)"
                             " VALUES (40, 900, 'Couvert', 'UN', 12.50, 'N', 'A')"_s));
    QVERIFY(fOutra.commit());
    NomeFantasiaEmpresa = u"Cantina da Praça Central Ltda"_s;
    TelefoneEmpresa = u"(41) 3333-4444"_s;
  }
  void init()
  {
    fAmbiente = std::make_unique<AmbienteImpressoras>();
    fCaptura = fAmbiente->Pasta() + u"previa.bin"_s;
    fAmbiente->Configurar({{u"fabricante"_s, u"4"_s}, {u"porta"_s, u"COM1"_s}});
    fAmbiente->Instalacao("[PortasImpressora]\r\nCOM1=arquivo:" + fCaptura.toUtf8() + "\r\n");
    GerencialQmc::SetConnector(fCon);
    QVERIFY(Limpar(fOutra));
    QVERIFY(Executar(fOutra, u"DELETE FROM configuracoes WHERE grupo = 'InfoGeral'"_s));
    QVERIFY(Executar(fOutra, u"DELETE FROM tipo_pg WHERE codTipoPg = 'PX'"_s));
    QVERIFY(Qmc(fOutra, 5, 0) && Qmc(fOutra, 10, 1) && Qmc(fOutra, 60, 3) && Qmc(fOutra, 70, 2));
    QVERIFY(Executar(fOutra, u"INSERT INTO tamanho (idTamanho, nome, qtdeFatias, qtdeSabores) VALUES (2, 'GRANDE', 8, 2)"_s) &&
            fOutra.commit());
    // Opened 19:30, printed 21:42.
    QVERIFY(Venda(fOutra, 700, 5, u"A"_s) &&
            ItemVenda(fOutra, 700, 1, 7, u"2"_s, u"6"_s, 0, u"obs = 'sem gelo'"_s) &&
            ItemVenda(fOutra, 700, 2, 20, u"4"_s, u"5"_s, 1, u"idTamanho = 2"_s) &&
            ItemVenda(fOutra, 700, 3, 21, u"4"_s, u"6"_s, 1, u"idTamanho = 2; obs = 'pouco sal'"_s) &&
            ItemVenda(fOutra, 700, 4, 22, u"1"_s, u"3"_s, 1, u"idTamanho = 2"_s) &&
            ItemVenda(fOutra, 700, 5, 21, u"1"_s, u"9"_s, 0, u"vinculo = 3"_s) &&
            ItemVenda(fOutra, 700, 6, 8, u"2"_s, u"1.5"_s, 0, u"vinculo = 3"_s) &&
            ItemVenda(fOutra, 700, 7, 7, u"1"_s, u"6"_s) &&
            Executar(fOutra, u"UPDATE vendas SET cel = '41 99999-0000', tel = '41 3333-0000'"_s) && fOutra.commit());
    Configurar(u"AumentarFonteDelivery"_s, u"False"_s);
    vz::SetFixedNow(QDateTime(QDate(2026, 3, 1), QTime(21, 42)));
  }
  void cleanup()
  {
    vz::ClearFixedNow();
    fAmbiente.reset();
  }
  void cleanupTestCase()
  {
    qmc::ConexaoDaClasse() = QSqlDatabase();
    if (fOutra.isValid())
      FecharConexao(fOutra);
    if (fCon.isValid())
      FecharConexao(fCon);
  }

  // The whole table pre-bill, 48 columns: grouped items (the two soft drinks on one line), a
  // pizza with its flavours at 0,00 and its option, a plain item with its option's own total,
  // no fee and no advance payment, so hyphens and the total follow the items.
  void mesaEm48Colunas()
  {
    const TFolhaEmulada folha = Imprimir();
    QVERIFY2(folha.erro.isEmpty(), qPrintable(folha.erro));
    const QStringList esperado{
        u"Cantina da Praça Central"_s,
        u"TEL: (41) 3333-4444"_s,
        QString(48, u'*'),
        u"CONFERENCIA DE MESA"_s,
        QString(48, u'*'),
        u"MESA: 5"_s,
        u"01/03/2026 21:42"_s,
        u"GARÇON:   30 - Rui"_s,
        u"CLIENTE:  Ana"_s,
        u"FONES:    41 99999-0000 / 41 3333-0000"_s,
        u"ABERTURA: 01/03/26 19:30 PERMANÊNCIA: 02:12"_s,
        u" "_s,
        u"ITENS"_s,
        u"ITEM PRODUTO         Qtde. X VAL. UN       TOTAL"_s,
        QString(48, u'='),
        u"0001 7 - Refrigerante"_s,
        u"                     3,000 X    6,00       18,00"_s,
        u"0002 PIZZA GRANDE"_s,
        u"                     1,000 X   44,00       44,00"_s,
        u"     Calabresa"_s,
        u"                     4,000 X    0,00        0,00"_s,
        u"     Mussarela"_s,
        u"                     4,000 X    0,00        0,00"_s,
        u"     Borda"_s,
        u"                     1,000 X    3,00        3,00"_s,
        u"0003 21 - Mussarela"_s,
        u"                     1,000 X    9,00        9,00"_s,
        u"     Bacon"_s,
        u"                     2,000 X    1,50        3,00"_s,
        QString(48, u'-'),
        u"TOTAL              77,00"_s,
        u" "_s,
    };
    // After the printout's own blank line, the driver's paper feed.
    QCOMPARE(Textos(folha).mid(0, esperado.size()), esperado);
    QCOMPARE(Textos(folha).mid(esperado.size()), QStringList(5, u" "_s));
    const TLinhaEmulada *pedido = Linha(folha, u"MESA: 5"_s);
    QVERIFY(pedido && pedido->larguraDupla && pedido->alinhamento == 0);
    const TLinhaEmulada *data = Linha(folha, u"01/03/2026"_s);
    QVERIFY(data && !data->larguraDupla && data->alinhamento == 2);
    const TLinhaEmulada *total = Linha(folha, u"TOTAL"_s);
    QVERIFY(total && total->negrito && total->alturaDupla && total->larguraDupla && total->alinhamento == 2);
    const TLinhaEmulada *titulo = Linha(folha, u"Cantina"_s);
    QVERIFY(titulo && titulo->larguraDupla && titulo->alturaDupla && titulo->alinhamento == 1);
    QCOMPARE(folha.linhas.first().tipo, TLinhaEmulada::Logo);
    QImage imagem = TEmuladorEscPos::Desenhar(folha);
    QVERIFY(imagem.save(QDir(vztest::ArtifactDir()).filePath(u"previa-mesa.png"_s)));
  }

  // 24 columns: the order and the date share one bold line; a card keeps the "ã" of its name
  // lower-case; items one by one when grouping is off; observations when asked.
  void cartaoEm24Colunas()
  {
    Configurar(u"AumentarFonteDelivery"_s, u"True"_s);
    Configurar(u"AGRUPARCONFERENCIA"_s, u"1"_s);
    Configurar(u"ImprimirObsConferencia"_s, u"True"_s);
    QVERIFY(Executar(fOutra, u"UPDATE vendas SET idQmc = 10"_s) && fOutra.commit());
    const TFolhaEmulada folha = Imprimir(10, tpCartao);
    const QStringList textos = Textos(folha);
    QVERIFY(textos.contains(u"CONFERENCIA DE CARTãO"_s));
    const TLinhaEmulada *pedido = Linha(folha, u"CARTãO: 10"_s);
    QVERIFY(pedido);
    QCOMPARE(pedido->texto, u"CARTãO: 10                      01/03/2026 21:42"_s);
    QVERIFY(pedido->negrito && !pedido->larguraDupla);
    QCOMPARE(textos.count(u"0001 7 - Refrigerante"_s), 1);
    QVERIFY(textos.contains(u"0004 7 - Refrigerante"_s));
    QVERIFY(textos.contains(u"     OBS: sem gelo"_s));
    QVERIFY(textos.contains(u"     OBS: pouco sal"_s));
  }

  void permanencia_data()
  {
    QTest::addColumn<QDateTime>("agora");
    QTest::addColumn<QString>("texto");
    QTest::newRow("duas horas e doze") << QDateTime(QDate(2026, 3, 1), QTime(21, 42)) << u"02:12"_s;
    QTest::newRow("mais de 99 horas") << QDateTime(QDate(2026, 3, 6), QTime(0, 0)) << u"100:30"_s;
  }
  void permanencia()
  {
    QFETCH(QDateTime, agora);
    QFETCH(QString, texto);
    vz::SetFixedNow(agora);
    const TFolhaEmulada folha = Imprimir();
    const TLinhaEmulada *l = Linha(folha, u"ABERTURA: "_s);
    QVERIFY(l);
    QCOMPARE(l->texto, u"ABERTURA: 01/03/26 19:30 PERMANÊNCIA: "_s + texto);
  }

  // A name of 60 characters: its first 48, then ten spaces and the last 12.
  void clienteDeNomeLongo()
  {
    const QString nome = u"Associação Beneficente dos Amigos do Bairro Alto de Curitiba"_s;
    QCOMPARE(nome.size(), 60);
    // Longer than the column: a name typed in for the order.
    const QStringList textos = Textos(Imprimir(5, tpMesa, [&](TQmcDto &q) { q.Cliente().SetRazaosocial(nome); }));
    const qsizetype i = textos.indexOf(u"CLIENTE:  "_s + nome.left(48));
    QVERIFY2(i >= 0, qPrintable(textos.join(u'\n')));
    QCOMPARE(textos.at(i + 1), QString(10, u' ') + nome.right(12));
  }

  // The fee included and an advance payment: sub-total, fee and payment lines before the total.
  void taxaEAntecipado()
  {
    Configurar(u"CalcularTaxaServico"_s, u"0"_s);
    QVERIFY(Executar(fOutra, u"INSERT INTO contas (idConta, tpOrigem, idOrigem, tipo, status, codTipoPg, valor,"
                             " dtLancamento, codContasCaixa) VALUES (1, 'VEN', 700, 'C', 'A', 'DI', 20.00, '2026-03-01 20:00:00', NULL)"_s) &&
            fOutra.commit());
    const QStringList textos = Textos(Imprimir());
    const qsizetype i = textos.indexOf(QString(48, u'-'));
    QVERIFY(i > 0);
    QCOMPARE(textos.mid(i, 6), (QStringList{QString(48, u'-'),
                                           u"SubTotal                                 = 77,00"_s,
                                           u"Taxa de Serviço                           + 7,70"_s,
                                           u"Dinheiro                                 - 20,00"_s,
                                           QString(48, u'-'),
                                           u"TOTAL              64,70"_s}));
  }

  // The PIX code only with a payment type of NF-e kind 17; it scans to a payload whose amount is
  // the total printed; a couvert added for the printout stays in memory.
  void pix_data()
  {
    QTest::addColumn<bool>("comPix");
    QTest::newRow("com PIX") << true;
    QTest::newRow("sem PIX") << false;
  }
  void pix()
  {
    QFETCH(bool, comPix);
    Configurar(u"ImprimirQrCodeConferencia"_s, u"True"_s, u"InfoGeral"_s);
    if (comPix)
      QVERIFY(Executar(fOutra, u"INSERT INTO tipo_pg (codTipoPg, descricao, tPag, tpPix, chavePix)"
                               " VALUES ('PX', 'PIX', 17, 'E', 'caixa@cantina.com.br')"_s) &&
              fOutra.commit());
    Configurar(u"couvert"_s, u"40"_s);
    Configurar(u"inicio_couvert"_s, u"18:00:00"_s);
    Configurar(u"fim_couvert"_s, u"23:00:00"_s);
    DialogosRoteiro::Guarda op;
    op->Responder(u"2"_s);
    auto qmc = GerencialQmc::GetQmc(5, tpMesa);
    auto blo = TQmcBloFactory::GetTQmcBlo(qmc.get());
    blo->SetConnector(fCon);
    blo->SetQmc(qmc.get());
    blo->ImpPreviaMesaCartao(true, false);
    const TFolhaEmulada folha = Folha();
    QVERIFY(Textos(folha).contains(u"0004 40 - Couvert"_s));
    QCOMPARE(L(u"SELECT COUNT(*) FROM itens_vendas WHERE idProduto = 40"_s), u"0"_s);
    bool naLista = false;
    for (const auto &i : qmc->Itens())
      naLista = naLista || i->IdProduto() == 40;
    QVERIFY(naLista);
    const TLinhaEmulada *total = Linha(folha, u"TOTAL "_s);
    QVERIFY(total);
    QCOMPARE(total->texto, u"TOTAL             102,00"_s);
    const QStringList lidos = LerQrCodes(TEmuladorEscPos::Desenhar(folha));
    if (!comPix) {
      QCOMPARE(lidos, QStringList());
      QVERIFY(!Textos(folha).contains(u"Pagamento com PIX:"_s));
      return;
    }
    QVERIFY(Textos(folha).contains(u"Pagamento com PIX:"_s));
    QCOMPARE(lidos.size(), 1);
    QCOMPARE(CampoPix(lidos.first(), u"54"_s), u"102.00"_s);
    QVERIFY(lidos.first().contains(u"caixa@cantina.com.br"_s));
    QCOMPARE(CampoPix(CampoPix(lidos.first(), u"62"_s), u"05"_s), u"***"_s);
    QVERIFY(TEmuladorEscPos::Desenhar(folha).save(QDir(vztest::ArtifactDir()).filePath(u"previa-pix.png"_s)));
  }

  // The delivery pre-bill in 24 columns: the order line bold with the date, the client block in
  // large type, the address, the delivery fee, the payment with the change, then the total.
  void deliveryEm24Colunas()
  {
    Configurar(u"AumentarFonteDelivery"_s, u"True"_s);
    QVERIFY(Executar(fOutra, u"UPDATE vendas SET idQmc = 60, seqDelivery = 3, tpDelivery = 2, idRota = 5,"
                             " logradouro = 'Rua XV de Novembro', numero = '10', bairro = 'Centro', complemento = 'ap 2',"
                             " vTroco = 50, codTipoPg = 'DI', obs = 'portão azul'"_s) &&
            fOutra.commit());
    auto d = GerencialQmc::GetQmc(700, tpDelivery);
    auto blo = TQmcBloFactory::GetTQmcBlo(d.get());
    blo->SetConnector(fCon);
    blo->SetQmc(d.get());
    blo->ImpPreviaDelivery();
    const TFolhaEmulada folha = Folha();
    const QStringList textos = Textos(folha);
    const TLinhaEmulada *pedido = Linha(folha, u"DELIVERY: "_s);
    QVERIFY2(pedido, qPrintable(textos.join(u'\n')));
    QCOMPARE(pedido->texto, u"DELIVERY: 3                     01/03/2026 21:42"_s);
    QVERIFY(pedido->negrito);
    QVERIFY(textos.contains(u"ATENDENTE: 30 - Rui"_s));
    const TLinhaEmulada *cliente = Linha(folha, u"CLIENTE: "_s);
    QVERIFY(cliente && cliente->larguraDupla && cliente->alturaDupla);
    QVERIFY(textos.contains(u"ABERTURA: 01/03/26 19:30"_s));
    const qsizetype i = textos.indexOf(u"ENDERECO:Rua XV de Novembro, 10, "_s);
    QVERIFY2(i > 0, qPrintable(textos.join(u'\n')));
    QCOMPARE(textos.at(i + 1), u"         Centro - ap 2"_s);
    QVERIFY(textos.contains(u"NUMERO:  10"_s));
    QVERIFY(textos.contains(u"OBS:     portão azul"_s));
    const qsizetype t = textos.indexOf(u"Taxa de Entrega   + 7,50"_s);
    QVERIFY2(t > 0, qPrintable(textos.join(u'\n')));
    QCOMPARE(textos.mid(t - 2, 9), (QStringList{u"SubTotal         = 77,00"_s, u"Desconto          - 0,00"_s,
                                               u"Taxa de Entrega   + 7,50"_s, QString(48, u'-'),
                                               u"Dinheiro          134,50"_s, u"Troco              50,00"_s,
                                               QString(48, u'-'), u"TOTAL              84,50"_s, u" "_s}));
  }

  // A room is refused with the prefix; without a printer nothing happens, not even for a room.
  void recusasESemImpressora()
  {
    TQmcDto quarto(fCon);
    quarto.SetTipo(tpQuarto);
    quarto.SetId(70);
    TMesaCartaoBlo blo;
    blo.SetConnector(fCon);
    blo.SetQmc(&quarto);
    QCOMPARE(Erro([&] { blo.ImpPreviaMesaCartao(false, false); }),
             u"TCartaoBlo.ImpPreviaMesaCartao: Qmc não é uma Mesa/Cartao."_s);
    QVERIFY(!QFile::exists(fCaptura));
    auto mesa = GerencialQmc::GetQmc(5, tpMesa);
    blo.SetQmc(mesa.get());
    QCOMPARE(Erro([&] { blo.ImpPreviaDelivery(); }), u"TCartaoBlo.ImpPreviaDelivery: Qmc não é delivery."_s);
    fAmbiente->Configurar({{u"fabricante"_s, u"3"_s}});
    blo.SetQmc(&quarto);
    QCOMPARE(Erro([&] { blo.ImpPreviaMesaCartao(false, false); }), QString());
    QVERIFY(!QFile::exists(fCaptura));
  }

  // A lost session while the pre-bill reads: the error keeps its kind and nothing is printed.
  void conexaoPerdida()
  {
    auto mesa = GerencialQmc::GetQmc(5, tpMesa);
    const QString sessao = Valor(fCon, u"SELECT CONNECTION_ID()"_s).toString();
    fCon.rollback();
    QVERIFY(Executar(fOutra, u"KILL "_s + sessao));
    TMesaCartaoBlo blo;
    blo.SetConnector(fCon);
    blo.SetQmc(mesa.get());
    QVERIFY_THROWS_EXCEPTION(EConexaoPerdida, blo.ImpPreviaMesaCartao(false, false));
    QVERIFY(!QFile::exists(fCaptura));
    QVERIFY(Textos(Imprimir()).contains(u"CONFERENCIA DE MESA"_s));
  }
};

VZ_TEST(TestPreviaConta)

#include "tst_PreviaConta.moc"
