#include "books/ApoioFortes.h"
#include "books/accounting/CuponsFiscais.h"
#include "books/accounting/Fortes.h"
#include "books/accounting/NotasConsumidor.h"
#include "core/Clock.h"
#include "core/Exceptions.h"
#include "platform/db/Conexao.h"
#include "support/ApoioDourados.h"
#include "support/VzTest.h"

#include <QDir>
#include <QTest>
#include <csignal>
#include <sys/resource.h>

using namespace fortes;

// The files of a whole accounting-export run over a month with every document family: the bytes
// stay as they were recorded and the fields stand where the import layout puts them; a run that
// fails half-way (the disk full, the database refusing a read) leaves no partial file behind.
class TestArquivoFortes : public QObject
{
  Q_OBJECT
  ApoioFortes f;
  QTemporaryDir fSaida;

  QString Pasta() const { return fSaida.path() + u'/'; }
  QString Arquivo(const QString &sufixo) const { return Pasta() + u"123_01012021_31012021"_s + sufixo + u".fs"_s; }
  std::unique_ptr<TFortes> Novo()
  {
    auto r = FortesJaneiro(f.fCon);
    r->NomeSistemaOrigem = u"VordaZelm"_s;
    r->Comentario = u"Janeiro"_s;
    r->GerarEntradas = r->GerarSaidasNF = r->GerarProducao = r->GerarLMC = r->GerarISSEntradas =
        r->GerarISSSaidas = true;
    return r;
  }
  // The books' month plus an NFC-e whose items come out of product order and a CF-e paid in two
  // ways, one of them by card.
  void Fixtura()
  {
    FixturaCompleta(f);
    FixturaFamilias(f);
    f.Documento(11, {{u"tpNota"_s, u"NFCe"_s}, {u"especie"_s, u"NFCe"_s}, {u"chaveNFe"_s, ApoioSped::Chave(u"65"_s, 11)},
                     {u"serie"_s, u"2 B"_s}, {u"dtMovimentacao"_s, QDate(2021, 1, 25)}, {u"totalBruto"_s, u"35.5"_s},
                     {u"totalLiquido"_s, u"34.5"_s}, {u"valDesconto"_s, u"1"_s}, {u"infCpl"_s, u"Mesa 4\r\nobs"_s}});
    f.Item(11, 1, {{u"idProduto"_s, 2}, {u"qtde"_s, u"2"_s}, {u"subTotal"_s, u"20"_s}, {u"bcICMS"_s, u"20"_s},
                   {u"pICMS"_s, u"18"_s}, {u"vICMS"_s, u"3.6"_s}, {u"bcPIS"_s, u"20"_s}, {u"bcCOFINS"_s, u"20"_s}});
    f.Item(11, 2, {{u"idProduto"_s, 1}, {u"qtde"_s, u"1.5"_s}, {u"subTotal"_s, u"15.5"_s}, {u"valDesconto"_s, u"1"_s},
                   {u"codCfop"_s, u"5405"_s}, {u"cstICMS"_s, u"060"_s}});
    f.Documento(12, {{u"tpNota"_s, u"CFe"_s}, {u"especie"_s, u"CFe"_s}, {u"numFabricacao"_s, u"900123"_s},
                     {u"chaveNFe"_s, u"35210111222333000181590009001230000121234567"_s}, {u"idPessoa"_s, 10},
                     {u"dtMovimentacao"_s, QDate(2021, 1, 27)}, {u"totalBruto"_s, u"30"_s}, {u"totalLiquido"_s, u"30"_s},
                     {u"troco"_s, u"2"_s}});
    f.Item(12, 1, {{u"idProduto"_s, 1}, {u"subTotal"_s, u"18"_s}, {u"bcICMS"_s, u"18"_s}, {u"pICMS"_s, u"18"_s},
                   {u"vICMS"_s, u"3.24"_s}});
    f.Item(12, 2, {{u"idProduto"_s, 2}, {u"subTotal"_s, u"12"_s}});
    f.Inserir(u"contas"_s, {{u"idConta"_s, 30}, {u"idOrigem"_s, 12}, {u"tpOrigem"_s, u"MOV"_s}, {u"tipo"_s, u"C"_s},
                            {u"valor"_s, u"20"_s}, {u"codTipoPg"_s, u"03"_s}, {u"idCaixa"_s, 1},
                            {u"codContasCaixa"_s, u"1.01"_s}, {u"CodigoBandeira"_s, 2},
                            {u"NumeroAutorizacaoRede"_s, u"AUT9"_s}});
    f.Inserir(u"contas"_s, {{u"idConta"_s, 31}, {u"idOrigem"_s, 12}, {u"tpOrigem"_s, u"MOV"_s}, {u"tipo"_s, u"C"_s},
                            {u"valor"_s, u"12"_s}, {u"codTipoPg"_s, u"01"_s}, {u"idCaixa"_s, 1},
                            {u"codContasCaixa"_s, u"1.01"_s}});
    // Every register complete, so the run has no error line; every document with its kind.
    Executar(f.fCon, u"UPDATE movimentacao SET especie = tpNota WHERE especie IS NULL OR especie = ''"_s);
    Executar(f.fCon, u"UPDATE pessoas SET cep = '60.000-000', codCidade = '2304400', codPais = '1058' "
                     "WHERE idPessoa = 10"_s);
    Executar(f.fCon, u"UPDATE produtos SET origem = '0', origemEnt = '0', cstICMSEnt = '000', cstPISEnt = '50', "
                     "cstCOFINSEnt = '50'"_s);
    // The run ends its reads: what the fixture wrote must be committed.
    Confirmar(f.fCon);
  }
  // Many exits of the month: consumer notes and CF-e coupons, one in four notes and one in five
  // coupons cancelled, one to three items each across two products and CFOPs, coupons whose day and
  // number order is not the order of their ids, paid in one or two ways, with and without change.
  void FixturaSaidas()
  {
    FixturaCompleta(f);
    FixturaFamilias(f);
    for (int n = 0; n < 13; ++n) {
      const qint64 id = 101 + n;
      const bool cancelada = n % 4 == 3;
      const QString total = QString::number(10 + n) + u".50"_s;
      f.Documento(id, {{u"tpNota"_s, u"NFCe"_s}, {u"especie"_s, u"NFCe"_s}, {u"chaveNFe"_s, ApoioSped::Chave(u"65"_s, int(id))},
                       {u"stMov"_s, cancelada ? u"C"_s : u"E"_s}, {u"dtMovimentacao"_s, QDate(2021, 1, 2 + n % 5)},
                       {u"numNF"_s, 500 + n}, {u"totalBruto"_s, total}, {u"totalLiquido"_s, total},
                       {u"valDesconto"_s, n % 3 == 0 ? u"0.25"_s : u"0"_s}});
      for (int k = 1; k <= 1 + n % 3; ++k) {
        const bool st = k == 3;
        const QString sub = QString::number(k * 3 + n) + u".35"_s;
        f.Item(id, k, {{u"idProduto"_s, 1 + (n + k) % 2}, {u"qtde"_s, QString(QString::number(k) + u".5"_s)}, {u"subTotal"_s, sub},
                       {u"codCfop"_s, st ? u"5405"_s : u"5102"_s}, {u"cstICMS"_s, st ? u"060"_s : u"000"_s},
                       {u"bcICMS"_s, st ? u"0"_s : sub}, {u"pICMS"_s, st ? u"0"_s : u"18"_s},
                       {u"vICMS"_s, st ? u"0"_s : u"1.25"_s}, {u"bcPIS"_s, sub}, {u"bcCOFINS"_s, sub},
                       {u"valDesconto"_s, k == 2 ? u"0.10"_s : u"0"_s}});
      }
    }
    for (int n = 0; n < 13; ++n) {
      const qint64 id = 201 + n;
      const bool cancelado = n % 5 == 4;
      f.Documento(id, {{u"tpNota"_s, u"CFe"_s}, {u"especie"_s, u"CFe"_s}, {u"numFabricacao"_s, u"900123"_s},
                       {u"chaveNFe"_s, QString(u"352101112223330001815900090012300"_s + QString::number(id).rightJustified(11, u'0'))},
                       {u"stMov"_s, cancelado ? u"C"_s : u"E"_s}, {u"dtMovimentacao"_s, QDate(2021, 1, 28 - n % 6)},
                       {u"numNF"_s, 900 - (n * 7) % 11}, {u"idPessoa"_s, n % 2 == 0 ? QVariant(10) : QVariant()},
                       {u"troco"_s, n % 3 == 0 ? u"1.50"_s : u"0"_s}, {u"totalBruto"_s, u"20"_s}, {u"totalLiquido"_s, u"20"_s}});
      for (int k = 1; k <= 1 + n % 2; ++k)
        f.Item(id, k, {{u"idProduto"_s, 1 + (n + k) % 2}, {u"qtde"_s, u"1"_s}, {u"subTotal"_s, QString(QString::number(8 + k + n) + u".10"_s)},
                       {u"bcICMS"_s, k == 1 ? u"9"_s : u"0"_s}, {u"pICMS"_s, k == 1 ? u"18"_s : u"0"_s},
                       {u"vICMS"_s, k == 1 ? u"1.62"_s : u"0"_s}, {u"codCfop"_s, k == 2 ? u"5405"_s : u"5102"_s}});
      if (n % 4 == 2)
        continue;
      f.Inserir(u"contas"_s, {{u"idConta"_s, 1000 + 2 * n}, {u"idOrigem"_s, id}, {u"tpOrigem"_s, u"MOV"_s}, {u"tipo"_s, u"C"_s},
                              {u"valor"_s, QString::number(5 + n)}, {u"codTipoPg"_s, u"03"_s}, {u"idCaixa"_s, 1},
                              {u"codContasCaixa"_s, u"1.01"_s}, {u"CodigoBandeira"_s, 2},
                              {u"NumeroAutorizacaoRede"_s, QString(u"AUT"_s + QString::number(n))}});
      if (n % 2 == 0)
        f.Inserir(u"contas"_s, {{u"idConta"_s, 1001 + 2 * n}, {u"idOrigem"_s, id}, {u"tpOrigem"_s, u"MOV"_s},
                                {u"tipo"_s, u"C"_s}, {u"valor"_s, u"7.35"_s}, {u"codTipoPg"_s, u"01"_s}, {u"idCaixa"_s, 1},
                                {u"codContasCaixa"_s, u"1.01"_s}});
    }
    Executar(f.fCon, u"UPDATE movimentacao SET especie = tpNota WHERE especie IS NULL OR especie = ''"_s);
    Confirmar(f.fCon);
  }
  // The recorded bytes of a file of the run (see support/ApoioDourados.h).
  static void ConferirGravado(const QString &nome, const QByteArray &bytes)
  {
    VZ_CONFERIR_DOURADO(apoiodourados::Pasta(u"tests/fixtures/fortes/"_s) + nome, bytes);
  }
  // Every line of a record code has the layout's field count.
  static void ConferirContagens(const QStringList &linhas)
  {
    static const QHash<QString, int> campos{{u"CAB"_s, 8},   {u"NFM"_s, 90}, {u"PNM"_s, 122}, {u"INM"_s, 33},
                                            {u"NVC"_s, 47},  {u"PNC"_s, 42}, {u"IVC"_s, 20},  {u"CPE"_s, 34},
                                            {u"PCE"_s, 30},  {u"CFI"_s, 17}, {u"FPC"_s, 5},   {u"TRA"_s, 1}};
    for (const QString &l : linhas) {
      const auto n = campos.constFind(l.left(3));
      if (n != campos.cend())
        QVERIFY2(ApoioFortes::Campos(l).size() == *n, qPrintable(l));
    }
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Preparar();
    vz::SetWaitScale(0);
  }
  void cleanupTestCase() { f.Encerrar(); }
  void init()
  {
    f.LimparFortes();
    Executar(f.fCon, u"DELETE FROM configuracoes WHERE grupo = 'ESTOQUE' AND chave = 'MODULO_PRODUCAO'"_s);
    Confirmar(f.fCon);
    ApoioSped::EmpresaPadrao();
    vz::SetFixedNow(QDateTime(QDate(2021, 2, 3), QTime(9, 0)));
    for (const QString &a : QDir(fSaida.path()).entryList(QDir::Files | QDir::Hidden))
      QFile::remove(QDir(fSaida.path()).filePath(a));
  }
  void cleanup() { vz::ClearFixedNow(); }

  // The whole run in one piece and read a few documents at a time: the same bytes as recorded,
  // the fields where the layout puts them.
  void arquivosDoMes_data()
  {
    QTest::addColumn<int>("porLeitura");
    QTest::newRow("documentos de uma vez") << 0;
    QTest::newRow("um documento por leitura") << 1;
    QTest::newRow("dois documentos por leitura") << 2;
  }
  void arquivosDoMes()
  {
    QFETCH(int, porLeitura);
    Fixtura();
    const int antes = TGeradorFortes::DocumentosPorLeitura;
    if (porLeitura > 0)
      TGeradorFortes::DocumentosPorLeitura = porLeitura;
    auto r = Novo();
    DialogosRoteiro::Guarda op;
    const QString resultado = r->Salvar(Pasta());
    TGeradorFortes::DocumentosPorLeitura = antes;
    QVERIFY2(r->ArqErros.isEmpty(), qPrintable(r->ArqErros.join(u'\n')));
    QCOMPARE(resultado, Pasta());
    const QStringList arquivos{u"_ENTRADAS"_s, u"_SAIDAS_NF"_s, u"_LMC"_s, u"_ISSENTRADAS"_s, u"_ISSSAIDAS"_s};
    QStringList esperados;
    for (const QString &s : arquivos)
      esperados << Arquivo(s);
    QCOMPARE(r->ArqGerados, esperados);
    QStringList nomes;
    for (const QString &s : arquivos)
      nomes << u"123_01012021_31012021"_s + s + u".fs"_s;
    nomes.sort();
    QCOMPARE(QDir(fSaida.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), nomes);
    for (const QString &s : arquivos) {
      // The other files hold only the masters this fixture shares with these two.
      if (s == u"_ENTRADAS"_s || s == u"_SAIDAS_NF"_s)
        ConferirGravado(s.mid(1).toLower() + u".fs"_s, ApoioSped::Bytes(Arquivo(s)));
      const QStringList linhas = ApoioSped::LinhasArquivo(Arquivo(s));
      ConferirContagens(linhas);
      QCOMPARE(linhas.first(), u"CAB|161|VordaZelm|20210203|123|20210101|20210131|Janeiro|N"_s);
      QCOMPARE(linhas.last(), u"TRA|"_s + QString::number(linhas.size()));
    }

    const QStringList saidas = ApoioSped::LinhasArquivo(Arquivo(u"_SAIDAS_NF"_s));
    // The NFC-e: the series "2 B" read as "2B", the key, the items in product order, then one
    // analytic line per CFOP.
    const QStringList nota = ApoioFortes::Bloco(saidas, u"NVC"_s, 5, u"11"_s).mid(0, 6);
    QStringList codigos;
    for (const QString &l : nota)
      codigos << l.left(3);
    QCOMPARE(codigos, (QStringList{u"NVC"_s, u"PNC"_s, u"PNC"_s, u"IVC"_s, u"IVC"_s, u"CPE"_s}));
    const QStringList nvc = nota[0].split(u'|');
    QCOMPARE(nvc[1], u"7"_s);
    QCOMPARE(nvc[3], u"2"_s);
    QCOMPARE(nvc[4], u"B"_s);
    QCOMPARE(nvc[9], u"20210104"_s);
    QCOMPARE(nvc[10], u"0"_s);
    QCOMPARE(nvc[11], u"20210125"_s);
    QCOMPARE(nvc[12], u"35.50"_s);
    QCOMPARE(nvc[13], u"1.00"_s);
    QCOMPARE(nvc[14], u"2"_s);
    QCOMPARE(nvc[15], u"V"_s);
    QCOMPARE(nvc[18], u"20.00"_s);
    QCOMPARE(nvc[19], u"20.00"_s);
    QCOMPARE(nvc[26], u"Mesa 4obs"_s);
    QCOMPARE(nvc[28], u"NFCE"_s);
    QCOMPARE(nvc[32], u"34.50"_s);
    QCOMPARE(nvc[33], ApoioSped::Chave(u"65"_s, 11));
    QCOMPARE(nvc[36], u"1"_s);
    QCOMPARE(nvc[45], u"0"_s);
    const QStringList pnc1 = nota[1].split(u'|'), pnc2 = nota[2].split(u'|');
    QCOMPARE(pnc1[0], u"PNC"_s);
    QCOMPARE(pnc1[1], u"1"_s);
    QCOMPARE(pnc1[2], u"5405"_s);
    QCOMPARE(pnc1[6], u"1.50"_s);
    QCOMPARE(pnc1[7], u"14.50"_s);
    QCOMPARE(pnc1[25], u"15.50"_s);
    QCOMPARE(pnc1[26], u"1.00"_s);
    QCOMPARE(pnc2[1], u"2"_s);
    QCOMPARE(pnc2[2], u"5102"_s);
    QCOMPARE(pnc2[6], u"2.00"_s);
    QCOMPARE(pnc2[7], u"20.00"_s);
    const QStringList ivc1 = nota[3].split(u'|'), ivc2 = nota[4].split(u'|');
    QCOMPARE(ivc1[0], u"IVC"_s);
    QCOMPARE(ivc1[1], u"CE"_s);
    QCOMPARE(ivc1[2], u"5102"_s);
    QCOMPARE(ivc1[3], u"20.00"_s);
    QCOMPARE(ivc1[6], u"3.60"_s);
    QCOMPARE(ivc1[7], u"00"_s);
    QCOMPARE(ivc2[2], u"5405"_s);
    QCOMPARE(ivc2[3], u"14.50"_s);
    // The CF-e: its items, summary groups and the two payments after the coupon line.
    const QStringList cupom = ApoioFortes::Bloco(saidas, u"CPE"_s, 5, u"12"_s);
    const QStringList cpe = cupom.value(0).split(u'|');
    QCOMPARE(cpe.value(1), u"7"_s);
    QCOMPARE(cpe.value(2), u"20210127"_s);
    QCOMPARE(cpe.value(3), u"35210111222333000181590009001230000121234567"_s);
    QCOMPARE(cpe.value(4), u"900123"_s);
    QCOMPARE(cpe.value(6), u"0"_s);
    QCOMPARE(cpe.value(13), u"2.00"_s);
    QCOMPARE(ApoioFortes::DoCodigo(cupom, u"PCE"_s).size(), 2);
    const QStringList fpc = ApoioFortes::DoCodigo(cupom, u"FPC"_s);
    QCOMPARE(fpc.size(), 2);
    QCOMPARE(fpc[0].split(u'|').value(1), u"03"_s);
    QCOMPARE(fpc[0].split(u'|').value(2), u"22.00"_s);
    QCOMPARE(fpc[1].split(u'|').value(1), u"01"_s);
  }

  // The document records of the exits file over many notes and coupons, read all at once or a few
  // at a time, in either tax regime: the same bytes and the same error lines as recorded.
  void documentosDeSaida_data()
  {
    QTest::addColumn<int>("porLeitura");
    QTest::addColumn<int>("crt");
    for (int crt : {3, 1})
      for (int porLeitura : {0, 1, 4}) {
        const QByteArray nome = (crt == 3 ? "normal" : "simples") + QByteArray(", ") +
                                (porLeitura == 0 ? QByteArray("de uma vez") : QByteArray::number(porLeitura) + " por leitura");
        QTest::newRow(nome.constData()) << porLeitura << crt;
      }
  }
  void documentosDeSaida()
  {
    QFETCH(int, porLeitura);
    QFETCH(int, crt);
    FixturaSaidas();
    Empresa().CRT = crt;
    const int antes = TGeradorFortes::DocumentosPorLeitura;
    if (porLeitura > 0)
      TGeradorFortes::DocumentosPorLeitura = porLeitura;
    TParametrosFortes p = ParametrosJaneiro();
    p.ModoMovimentacao = u"S"_s;
    p.EhSimples = crt != 3;
    p.UFEmpresa = Empresa().UF;
    TNFM nfm(f.fCon);
    TNVC nvc(f.fCon);
    TCPE cpe(f.fCon);
    QStringList erros;
    {
      TArquivoFortes saida(Pasta() + u"saidas.fs"_s);
      for (TGeradorFortes *g : std::initializer_list<TGeradorFortes *>{&nfm, &nvc, &cpe}) {
        g->DefinirParametros(p);
        g->Saida = &saida;
        g->Gerar();
        erros << g->Erros();
      }
      saida.Concluir();
    }
    TGeradorFortes::DocumentosPorLeitura = antes;
    const QByteArray bytes = ApoioSped::Bytes(Pasta() + u"saidas.fs"_s) + "--\r\n" + erros.join(u"\r\n"_s).toUtf8();
    ConferirGravado(crt == 3 ? u"saidas_documentos.fs"_s : u"saidas_documentos_simples.fs"_s, bytes);
  }

  // Pages that begin or end where the file order's columns are NULL or change value (coupons without
  // a number, which come first in their day; own cancelled entries, which come before the exits of
  // the exits file) hold the same documents as one read of them all.
  void bordasDasPaginas()
  {
    FixturaSaidas();
    Executar(f.fCon, u"UPDATE movimentacao SET numNF = NULL WHERE idMovimentacao IN (203, 208, 209)"_s);
    f.Documento(301, {{u"stMov"_s, u"C"_s}, {u"modoMov"_s, u"E"_s}, {u"especie"_s, u"NFe"_s}, {u"idPessoa"_s, 10}});
    f.Documento(302, {{u"stMov"_s, u"C"_s}, {u"modoMov"_s, u"E"_s}, {u"especie"_s, u"NFe"_s}, {u"idPessoa"_s, 10}});
    Confirmar(f.fCon);
    const int antes = TGeradorFortes::DocumentosPorLeitura;
    const auto gerar = [&](int porLeitura) {
      TGeradorFortes::DocumentosPorLeitura = porLeitura;
      QStringList linhas;
      TNFM nfm(f.fCon);
      TCPE cpe(f.fCon);
      linhas << ApoioFortes::Rodar(nfm, u"S"_s) << ApoioFortes::Rodar(cpe, u"S"_s) << nfm.Erros() << cpe.Erros();
      return linhas;
    };
    const QStringList todos = gerar(100000);
    QStringList numeros;
    for (const QString &l : ApoioFortes::DoCodigo(todos, u"NFM"_s))
      numeros << l.split(u'|').value(8);
    QVERIFY2(numeros.contains(u"301"_s) && numeros.contains(u"302"_s), qPrintable(numeros.join(u' ')));
    QCOMPARE(ApoioFortes::DoCodigo(todos, u"CPE"_s).size(), 14);
    for (int n : {1, 2, 3})
      QCOMPARE(gerar(n), todos);
    TGeradorFortes::DocumentosPorLeitura = antes;
  }

  // The disk refuses the file half-way: the run raises, and the file of an earlier run stays as it
  // was, without a partial one beside it.
  void discoCheio()
  {
    Fixtura();
    {
      QFile antigo(Arquivo(u"_SAIDAS_NF"_s));
      QVERIFY(antigo.open(QIODevice::WriteOnly));
      antigo.write("antigo\r\n");
    }
    auto r = Novo();
    r->GerarEntradas = r->GerarLMC = r->GerarISSEntradas = r->GerarISSSaidas = false;
    DialogosRoteiro::Guarda op;
    rlimit limite{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &limite), 0);
    const rlimit antes = limite;
    // A file that reaches the limit fails its write instead of ending the process.
    const auto sinal = std::signal(SIGXFSZ, SIG_IGN);
    limite.rlim_cur = 1024;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limite), 0);
    QString erro;
    try {
      r->Salvar(Pasta());
    } catch (const EFileError &e) {
      erro = ExceptionMessage(e);
    }
    setrlimit(RLIMIT_FSIZE, &antes);
    std::signal(SIGXFSZ, sinal);
    QVERIFY2(erro.startsWith(u"Não foi possível gravar o arquivo "_s + Arquivo(u"_SAIDAS_NF"_s)), qPrintable(erro));
    QCOMPARE(QDir(fSaida.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"123_01012021_31012021_SAIDAS_NF.fs"_s});
    QCOMPARE(ApoioSped::Bytes(Arquivo(u"_SAIDAS_NF"_s)), QByteArray("antigo\r\n"));
  }

  // The server drops the run's session while the exits file is being made (another station ends
  // it): the run fails, and neither the entries file made before nor a half exits file is left.
  void bancoFalhaNoMeio()
  {
    Fixtura();
    QSqlQuery sessao(f.fCon);
    QVERIFY(sessao.exec(u"SELECT CONNECTION_ID()"_s) && sessao.next());
    const qint64 id = sessao.value(0).toLongLong();
    sessao.finish();
    QSqlDatabase outra = AbrirConexao(f.fDb.Parametros());
    auto r = Novo();
    r->GerarLMC = r->GerarISSEntradas = r->GerarISSSaidas = false;
    TLogFortes log;
    bool retirada = false;
    log.AoMudar = [&](const TLogFortes &l) {
      if (!retirada && l.Linhas().value(l.Linhas().size() - 1) == u"Gerando Registro de NFVCs de Saída"_s)
        retirada = Executar(outra, u"KILL CONNECTION "_s + QString::number(id));
    };
    r->Text = &log;
    DialogosRoteiro::Guarda op;
    const QString resultado = r->Salvar(Pasta());
    FecharConexao(outra);
    QVERIFY(retirada);
    QCOMPARE(resultado, QString());
    QCOMPARE(r->ArqErros.size(), 1);
    QVERIFY2(r->ArqErros.first().startsWith(u"NVC: "_s), qPrintable(r->ArqErros.first()));
    QCOMPARE(QDir(fSaida.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    QCOMPARE(op->Textos({u"MensagemTempo"_s}),
             QStringList{u"O sistema encontrou ERROS na exportação contábil.\rOs arquivos da exportação contábil NÃO foram "
                         "gerados."_s});
  }
};
VZ_TEST(TestArquivoFortes)

#include "tst_ArquivoFortes.moc"
