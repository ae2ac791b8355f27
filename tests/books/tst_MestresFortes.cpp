#include "books/ApoioFortes.h"
#include "books/accounting/Mestres.h"
#include "books/accounting/Produtos.h"
#include "core/LogErro.h"
#include "support/VzTest.h"

#include <QDir>
#include <QTest>

using namespace fortes;

// The participants, groups, units and natures of the accounting export.
class TestMestresFortes : public QObject
{
  Q_OBJECT
  ApoioFortes f;
  const QDate fIni{2024, 3, 1}, fFim{2024, 3, 31};

  // Participants: 10 complete, 11 abroad with a bad CPF, 12 without a city, 13 only in a consumer
  // sale, 14 in a service note, 15 the card acquirer, 16 a company with a bad state registration.
  void Participantes()
  {
    f.Pessoa(10, {{u"tel"_s, u"(85)3222-1111"_s}, {u"numero"_s, u"12A"_s},
                  {u"complemento"_s, u"Bloco B, apartamento 1203 fundos"_s}, {u"email"_s, u"ana.souza@exemplo-rs.com.br"_s},
                  {u"razaoSocial"_s, u"Açaí | Cia"_s}, {u"rgIe"_s, u"06.123.456-7"_s}});
    f.Pessoa(11, {{u"tipo"_s, u"F"_s}, {u"cpfCnpj"_s, u"123"_s}, {u"cep"_s, QString()}, {u"codCidade"_s, u"9999999"_s},
                  {u"tel"_s, u"85999998888"_s}});
    f.Pessoa(12, {{u"tipo"_s, u"F"_s}, {u"cpfCnpj"_s, u"111.111.111-11"_s}, {u"codCidade"_s, QVariant()}});
    f.Pessoa(13);
    f.Pessoa(14);
    f.Pessoa(15, {{u"cpfCnpj"_s, u"60746948000112"_s}});
    f.Pessoa(16, {{u"rgIe"_s, u"123"_s}});
    int id = 1;
    for (qint64 p : {10, 11, 12, 10})
      f.Documento(id++, {{u"idPessoa"_s, p}, {u"dtMovimentacao"_s, QDate(2024, 3, 10)}, {u"especie"_s, u"NFe"_s}});
    f.Documento(id++, {{u"idPessoa"_s, 13}, {u"tpNota"_s, u"CF"_s}, {u"dtMovimentacao"_s, QDate(2024, 3, 10)}});
    f.Documento(id++, {{u"idPessoa"_s, 16}, {u"dtMovimentacao"_s, QDate(2024, 3, 31)}});
    f.Documento(id++, {{u"idPessoa"_s, 13}, {u"dtMovimentacao"_s, QDate(2024, 4, 1)}});
    f.Inserir(u"servicos"_s, {{u"idServico"_s, 1}, {u"idPessoa"_s, 14}, {u"dtEmissao"_s, QDate(2024, 3, 5)}});
    f.Inserir(u"contas"_s, {{u"idConta"_s, 1}, {u"tpOrigem"_s, u"VEN"_s}, {u"idOrigem"_s, 99}, {u"tipo"_s, u"C"_s},
                            {u"status"_s, u"A"_s}, {u"idCaixa"_s, 1}, {u"codTipoPg"_s, u"03"_s},
                            {u"codContasCaixa"_s, u"1.01"_s}, {u"CNPJRedeAdquirente"_s, u"60746948000112"_s},
                            {u"dtLancamento"_s, QDateTime(QDate(2024, 3, 31), QTime(18, 0))}, {u"valor"_s, u"10"_s}});
  }
  TPAR *NovoPAR(bool qlnx = false)
  {
    auto *p = new TPAR(f.fCon);
    p->DtInicio = fIni;
    p->DtFim = fFim;
    p->QLNX = qlnx;
    return p;
  }
  static QStringList Ids(const QStringList &linhas)
  {
    QStringList r;
    for (const QString &l : linhas)
      r << ApoioFortes::Campos(l).value(0);
    return r;
  }
  static QString Link(const QString &campo, int id, const QString &msg)
  {
    return QString(u"PAR: http:pessoas/"_s + campo + u'?' + QString::number(id) + u'_').leftJustified(45, u' ') + msg;
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Preparar();
  }
  void cleanupTestCase() { f.Encerrar(); }
  void init() { f.LimparFortes(); }

  void telefone_data()
  {
    QTest::addColumn<QString>("tel");
    QTest::addColumn<QString>("ddd");
    QTest::addColumn<QString>("numero");
    QTest::newRow("fixo") << u"(85)3222-1111"_s << u"085"_s << u"32221111"_s;
    QTest::newRow("dez digitos") << u"8532221111"_s << u"085"_s << u"32221111"_s;
    QTest::newRow("celular") << u"85999998888"_s << u"000"_s << u"99998888"_s;
    QTest::newRow("com espaco") << u"(85) 3222-1111"_s << u"000"_s << u"32221111"_s;
    QTest::newRow("vazio") << QString() << u"000"_s << u"00000000"_s;
    QTest::newRow("curto") << u"3222-11"_s << u"000"_s << u"00322211"_s;
  }
  void telefone()
  {
    QFETCH(QString, tel);
    QFETCH(QString, ddd);
    QFETCH(QString, numero);
    QCOMPARE(TPAR::CodigoArea(tel), ddd);
    QCOMPARE(TPAR::NumeroTelefone(tel), numero);
  }

  // Who is listed, each once, and the checks of each row; the line is written all the same.
  void participantes()
  {
    Participantes();
    std::unique_ptr<TPAR> par(NovoPAR());
    TProgressoFortes progresso;
    par->ProgressItens = &progresso;
    par->Gerar();
    QVERIFY2(Ids(*par) == (QStringList{u"10"_s, u"11"_s, u"12"_s, u"14"_s, u"15"_s, u"16"_s}),
             qPrintable(Ids(*par).join(u' ') + u" / "_s + par->Erros().join(u'\n')));
    QCOMPARE(progresso.Maximo(), 6);
    QCOMPARE(progresso.Posicao(), 6);
    for (const QString &l : std::as_const(*par))
      QCOMPARE(ApoioFortes::Campos(l).size(), 37);
    const QStringList c = ApoioFortes::Campos(par->first());
    QCOMPARE(c[1], u"Açaí   Cia"_s);
    QCOMPARE(c[2], u"CE"_s);
    QCOMPARE(c[3], u"11444777000161"_s);
    QCOMPARE(c[4], u"061234567"_s);
    QCOMPARE(c.mid(6, 8), QStringList(8, u"N"_s));
    QCOMPARE(c[14], u"35"_s);
    QCOMPARE(c[16], u"0"_s);
    QCOMPARE(c[17], u"Bloco B apartamento"_s);
    QCOMPARE(c[20], u"60000000"_s);
    QCOMPARE(c[21], u"04400"_s);
    QCOMPARE(c[22], u"085"_s);
    QCOMPARE(c[23], u"32221111"_s);
    QCOMPARE(c[28], u"1058"_s);
    // The address as it stands: its dots and hyphen belong to it.
    QCOMPARE(c[31], u"ana.souza@exemplo-rs.com.br"_s);
    QCOMPARE(c[36], u"0"_s);
    // A person's state registration only for a company.
    QCOMPARE(ApoioFortes::Campos((*par)[1])[4], QString());
    QCOMPARE(ApoioFortes::Campos((*par)[1])[22], u"000"_s);
    QCOMPARE(ApoioFortes::Campos((*par)[1])[23], u"99998888"_s);
    QCOMPARE(par->Erros(), (QStringList{Link(u"cidade"_s, 12, u"Informar a Cidade"_s),
                                        Link(u"uf"_s, 12, u"Falta informar a UF"_s),
                                        Link(u"cpfCnpj"_s, 12, u"CPF / CNPJ inválido"_s),
                                        Link(u"ie"_s, 16, u"Inscrição estadual inválida"_s)}));

    // A second run keeps the first run's errors; service notes are left out under QLNX.
    par->QLNX = true;
    par->Gerar();
    QCOMPARE(Ids(*par), (QStringList{u"10"_s, u"11"_s, u"12"_s, u"15"_s, u"16"_s}));
    QCOMPARE(par->Erros().size(), 8);

    f.Config(u"InfoGeral"_s, u"NaoExigirCpfCnpj"_s, u"True"_s);
    std::unique_ptr<TPAR> sem(NovoPAR());
    sem->Gerar();
    QCOMPARE(sem->Erros(), (QStringList{Link(u"cidade"_s, 12, u"Informar a Cidade"_s),
                                        Link(u"uf"_s, 12, u"Falta informar a UF"_s),
                                        Link(u"ie"_s, 16, u"Inscrição estadual inválida"_s)}));
  }

  void semDocumentosNenhumParticipante()
  {
    f.Pessoa(10);
    std::unique_ptr<TPAR> par(NovoPAR());
    par->Gerar();
    QVERIFY(par->isEmpty());
    QVERIFY(par->Erros().isEmpty());
  }

  void gruposUnidadesNaturezas()
  {
    f.Produto(1, {{u"un"_s, u"kg"_s}});
    f.Produto(2, {{u"un"_s, u"XYZ"_s}});
    f.Produto(3, {{u"un"_s, u"UN"_s}});
    for (const auto &[id, sub] : {std::pair{102, u"04"_s}, std::pair{103, u"55"_s}, std::pair{104, QString()}})
      f.Inserir(u"grupo_produtos"_s, {{u"idgrupoProduto"_s, id}, {u"descricao"_s, u"Grupo - A"_s}, {u"tipo"_s, u"P"_s},
                                      {u"SubTipo"_s, sub}});
    f.Inserir(u"nat_op"_s, {{u"idNatOp"_s, 5}, {u"descricao"_s, u"Venda de mercadoria"_s}});
    TGRP grp(f.fCon);
    grp.Gerar();
    QCOMPARE(QStringList(grp), (QStringList{u"GRP|101|Mercadorias|1|00|"_s, u"GRP|102|Grupo  A|4|04|"_s,
                                            u"GRP|103|Grupo  A|7|55|"_s, u"GRP|104|Grupo  A|1||"_s}));
    TUND und(f.fCon);
    und.Gerar();
    QVERIFY2(und.size() == 3, qPrintable(und.Erros().join(u'\n')));
    QCOMPARE(QStringList(und), (QStringList{u"UND|kg|QUILOGRAMA"_s, u"UND|UN|UNIDADE"_s, u"UND|XYZ|"_s}));
    TNOP nop(f.fCon);
    nop.Gerar();
    QCOMPARE(QStringList(nop), (QStringList{u"NOP|5|Venda de mercadoria|N"_s}));
    for (TGeradorFortes *g : std::initializer_list<TGeradorFortes *>{&grp, &und, &nop})
      QVERIFY(g->Erros().isEmpty());
  }
};
VZ_TEST(TestMestresFortes)

// The product record with its unit line, and the inventory file.
class TestProdutosFortes : public QObject
{
  Q_OBJECT
  ApoioFortes f;
  QTemporaryDir fSaida;

  // Products 3 (kg, ST without CEST), 7 (XYZ, inactive, with CEST) and 12 (no unit) in a note of
  // March 2024; 20 only in a purchase order ("VB").
  void Produtos()
  {
    f.Produto(3, {{u"un"_s, u"kg"_s}, {u"cstICMS"_s, u"060"_s}, {u"ncm"_s, u"22021000"_s}, {u"cstCOFINS"_s, QString()},
                  {u"nome"_s, u"Água (500ml)"_s}});
    f.Produto(7, {{u"un"_s, u"XYZ"_s}, {u"status"_s, u"I"_s}, {u"cest"_s, u"0300100"_s}, {u"cstPIS"_s, u"04"_s},
                  {u"cstCOFINS"_s, u"05"_s}, {u"pRedICMS"_s, u"12.5"_s}});
    f.Produto(12, {{u"un"_s, QString()}});
    f.Produto(20);
    f.Inserir(u"cest"_s, {{u"codCest"_s, u"0300100"_s}, {u"codNcm"_s, u"22021000"_s}, {u"descricao"_s, u"Água"_s}});
    f.Documento(1, {{u"dtMovimentacao"_s, QDate(2024, 3, 10)}, {u"especie"_s, u"NFe"_s}});
    f.Documento(2, {{u"dtMovimentacao"_s, QDate(2024, 3, 10)}, {u"tpNota"_s, u"VB"_s}});
    for (qint64 p : {3, 7, 12})
      f.Item(1, p, {{u"idProduto"_s, p}});
    f.Item(2, 1, {{u"idProduto"_s, 20}});
  }
  static QString Link(const QString &tela, const QString &campo, int id, const QString &msg)
  {
    return QString(u"PRO: http:"_s + tela + u'/' + campo + u'?' + QString::number(id) + u'_').leftJustified(45, u' ') + msg;
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Preparar();
  }
  void cleanupTestCase() { f.Encerrar(); }
  void init() { f.LimparFortes(); }

  void produtosDoPeriodo()
  {
    Produtos();
    Empresa().CRT = 1;
    TPRO pro(f.fCon);
    pro.DtInicio = QDate(2024, 3, 1);
    pro.DtFim = QDate(2024, 3, 31);
    pro.Gerar();
    QCOMPARE(pro.IDs(), u"3, 7, 12"_s);
    QCOMPARE(ApoioFortes::DoCodigo(pro, u"PRO"_s).size(), 3);
    QCOMPARE(ApoioFortes::DoCodigo(pro, u"OUM"_s),
             (QStringList{u"OUM|3|kg|1|"_s, u"OUM|7|XYZ|1|"_s, u"OUM|12||1|"_s}));
    QVERIFY(pro[1].startsWith(u"OUM|3|"_s));
    const QStringList a = ApoioFortes::Campos(pro[0]);
    const QStringList b = ApoioFortes::Campos(pro[2]);
    QCOMPARE(a.size(), 48);
    QCOMPARE(a.mid(0, 8), (QStringList{u"3"_s, u"Água 500ml"_s, u"3"_s, u"22021000"_s, u"KG"_s, u"6"_s, u"14"_s, QString()}));
    QCOMPARE(b.mid(4, 3), (QStringList{u"UN"_s, u"8"_s, u"29"_s}));
    QCOMPARE(a[22], u"N"_s);
    QCOMPARE(b[22], u"S"_s);
    QCOMPARE(b[11], u"12.50"_s);
    QCOMPARE(a[15], u"50"_s);
    // Simples: no CEST even with one.
    QCOMPARE(b[39], QString());
    QCOMPARE(b.mid(43, 5), (QStringList{u"S"_s, u"N"_s, u"N"_s, u"S"_s, u"1"_s}));
    QCOMPARE(pro.Erros(), (QStringList{Link(u"produtos"_s, u"cest"_s, 3, u"Selecione o CEST"_s),
                                       Link(u"produtos"_s, u"cstCOFINS"_s, 3, u" Selecione o CST COFINS de saída"_s),
                                       Link(u"produtos"_s, u"un"_s, 12, u"Selecione a unidade"_s)}));
  }

  void regimeNormal()
  {
    Produtos();
    Empresa().CRT = 3;
    TPRO pro(f.fCon);
    pro.DtInicio = QDate(2024, 3, 1);
    pro.DtFim = QDate(2024, 3, 31);
    pro.Gerar();
    QStringList lucro;
    for (int id : {3, 7, 12})
      lucro << Link(u"configuracoes"_s, u"lucro"_s, id, u"Selecione o tipo de lucro da emprea"_s);
    QCOMPARE(pro.Erros().filter(u"lucro"_s), lucro);
    QCOMPARE(ApoioFortes::Campos(pro[2])[39], u"0300100"_s);

    Empresa().Lucro = u"P"_s;
    TPRO outro(f.fCon);
    outro.DtInicio = QDate(2024, 3, 1);
    outro.DtFim = QDate(2024, 3, 31);
    outro.Gerar();
    QVERIFY(outro.Erros().filter(u"lucro"_s).isEmpty());
    QCOMPARE(ApoioFortes::Campos(outro[0])[47], u"2"_s);
  }

  // The inventory of 31 December 2023: masters, the items, the trailer; with errors, none of it.
  void inventario()
  {
    f.Produto(3, {{u"un"_s, u"KG"_s}});
    f.Produto(4);
    Empresa().CRT = 1;
    TIivDto a(true), b(true);
    a.Estabelecimento = u"1"_s;
    a.Data = QDate(2023, 12, 31);
    a.Produto = 3;
    a.Quantidade = Currency::FromRaw(25000);
    a.Unidade = u"KG"_s;
    a.ValorUnitario = Currency::FromRaw(1234500);
    a.Motivo = u"01"_s;
    a.Csta = u"0"_s;
    a.Cstb = u"00"_s;
    a.CodSitTribCSOSN = 1;
    a.CSOSN = 102;
    b.Estabelecimento = u"1"_s;
    b.Data = QDate(2023, 12, 31);
    b.Produto = 4;
    b.Csta = u"0"_s;
    TListaIiv itens{&a, &b};
    // The run ends its read: what the fixture wrote must be committed.
    Confirmar(f.fCon);
    TEstoqueFortes e(f.fCon);
    e.CodigoFortes = u"0042"_s;
    e.NomeSistemaOrigem = u"VordaZelm"_s;
    e.DataInicio = QDate(2023, 12, 1);
    e.DataFim = QDate(2023, 12, 31);
    e.SetListaIIV(&itens);
    DialogosRoteiro::Guarda op;
    const QString pasta = fSaida.path() + u'/';
    const QString arquivo = e.Salvar(pasta);
    QCOMPARE(arquivo, pasta + u"0042_31122023.fs"_s);
    const QStringList linhas = ApoioSped::LinhasArquivo(arquivo);
    QVERIFY(linhas.first().startsWith(u"CAB|161|VordaZelm|"_s));
    QCOMPARE(linhas.last(), u"TRA|"_s + QString::number(linhas.size()));
    const QStringList iiv = ApoioFortes::DoCodigo(linhas, u"IIV"_s);
    QCOMPARE(iiv.size(), 2);
    QCOMPARE(iiv[0], u"IIV|1|20231231|3|2.50|KG|123.45|01|0|00|0.00|0.00|0.00|0.00|1|102|0.00|0.00|0.00"_s);
    QCOMPARE(ApoioFortes::Campos(iiv[1]).size(), 18);
    QCOMPARE(ApoioFortes::Campos(iiv[1]).mid(6, 3), (QStringList{QString(), QString(), QString()}));
    QCOMPARE(ApoioFortes::Campos(iiv[1]).mid(13, 2), (QStringList{u"-1"_s, u"-1"_s}));
    QCOMPARE(ApoioFortes::DoCodigo(linhas, u"PRO"_s).size(), 2);
    QCOMPARE(op->Textos({u"ExibirProgresso"_s}).first(), u"Iniciando Exportação"_s);
    QVERIFY(op->Textos({u"Mensagem"_s}).first().startsWith(u"Local do arquivo:\r"_s + arquivo));

    // Regime 3: the situation codes of the simplified regime stay out.
    TIivDto c(false);
    c.CodSitTribCSOSN = 1;
    QCOMPARE(ApoioFortes::Campos(c.GetRegistros().first()).mid(13, 2), (QStringList{QString(), QString()}));

    // A product without NCM: the errors file, no inventory file.
    QFile::remove(arquivo);
    Executar(f.fCon, u"UPDATE produtos SET ncm = NULL WHERE idProduto = 4"_s);
    Confirmar(f.fCon);
    TEstoqueFortes e2(f.fCon);
    e2.CodigoFortes = u"0042"_s;
    e2.DataFim = QDate(2023, 12, 31);
    e2.SetListaIIV(&itens);
    QVERIFY2(e2.Salvar(pasta).isEmpty(), qPrintable(QStringList(e2.PRO).join(u'\n')));
    QVERIFY(!QFile::exists(arquivo));
    QFile log(PastaLog() + u"fortes.txt"_s);
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(log.readAll()).contains(u"PRO: http:produtos/ncm?4_"_s));
  }
};
VZ_TEST(TestProdutosFortes)

#include "tst_MestresFortes.moc"
