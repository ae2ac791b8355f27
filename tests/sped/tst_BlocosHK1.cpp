#include "ApoioSped.h"

#include "books/LeituraCombustivel.h"
#include "sped/Bloco1.h"
#include "sped/BlocoH.h"
#include "sped/BlocoK.h"
#include "support/VzTest.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

int CamposHK1(const QString &linha) { return int(linha.count(u'|')) - 1; }

const QHash<QString, int> kCamposHK1{{u"H005"_s, 4},  {u"H010"_s, 11}, {u"K100"_s, 3},  {u"K200"_s, 6},
                                     {u"K230"_s, 6},  {u"K235"_s, 5},  {u"1010"_s, 14}, {u"1300"_s, 11},
                                     {u"1310"_s, 10}, {u"1320"_s, 11}, {u"1350"_s, 5},  {u"1360"_s, 3},
                                     {u"1370"_s, 4},  {u"1600"_s, 4}};

} // namespace

// Blocks H (inventory), K (production) and 1 (other information, the fuel book) and the fuel-day
// reader they share with the accounting export.
class TestBlocosHK1 : public QObject
{
  Q_OBJECT
  ApoioSped f;

  template <typename B> QStringList Gerado(B &b, QStringList *erros = nullptr)
  {
    const QStringList l = b.GetStrings();
    for (const QString &x : l) {
      const int n = kCamposHK1.value(x.mid(1, 4), 0);
      if (n > 0 && CamposHK1(x) != n)
        QTest::qFail(qPrintable(u"campos: "_s + x), __FILE__, __LINE__);
    }
    if (erros)
      *erros = b.GetErros();
    return l;
  }
  QStringList BlocoH(const QDate &data)
  {
    efd::TBlocoH h(f.fCon);
    h.SetDataFim(data);
    DialogosRoteiro::Guarda op;
    return Gerado(h);
  }
  QStringList BlocoK(DialogosRoteiro &, const QString &ids = u"1, 2, 4"_s, QStringList *erros = nullptr)
  {
    efd::TBlocoK k(f.fCon);
    k.SetDataInicio(QDate(2021, 1, 1));
    k.SetDataFim(QDate(2021, 1, 31));
    k.SetIDs(ids);
    return Gerado(k, erros);
  }
  QStringList Bloco1(bool lmc, QStringList *erros = nullptr)
  {
    efd::TBloco1 b(f.fCon);
    b.SetDataInicio(QDate(2021, 1, 1));
    b.SetDataFim(QDate(2021, 1, 31));
    b.SetGravarDadosLMC(lmc);
    DialogosRoteiro::Guarda op;
    return Gerado(b, erros);
  }

  // Productions of product 4 on the 10th (2 units) and the 12th (3), each consuming components 2
  // and 1; a third one of the 20th still being assembled.
  void Producoes(const QString &stMovTerceira = u"M"_s)
  {
    f.Cadastros();
    Executar(f.fCon, u"UPDATE produtos SET tpManufatura = 'P' WHERE idProduto = 4"_s);
    int ic = 0;
    const auto producao = [&](qint64 id, const QDate &dia, const QString &qtde, const QString &stMov) {
      f.Documento(id, {{u"tpNota"_s, u"PRO"_s}, {u"modoMov"_s, u"E"_s}, {u"stMov"_s, stMov}, {u"chaveNFe"_s, QString()},
                       {u"dtMovimentacao"_s, dia}});
      f.Item(id, 1, {{u"idProduto"_s, 4}, {u"qtde"_s, qtde}});
      for (const auto &[componente, q] : {std::pair{2, u"1"_s}, std::pair{1, u"2"_s}})
        f.Inserir(u"itens_composicao"_s, {{u"idItemComposicao"_s, ++ic}, {u"idMovimentacao"_s, id},
                                          {u"idMovimentacaoItem"_s, id * 100 + 1}, {u"idProduto"_s, componente},
                                          {u"qtde"_s, QString::number(qtde.toInt() * q.toInt())}});
    };
    producao(60, QDate(2021, 1, 10), u"2"_s, u"E"_s);
    producao(61, QDate(2021, 1, 12), u"3"_s, u"E"_s);
    producao(62, QDate(2021, 1, 20), u"4"_s, stMovTerceira);
    Confirmar(f.fCon);
  }

  void ContasCartao()
  {
    Executar(f.fCon, u"INSERT IGNORE INTO tipo_pg (codTipoPg, descricao, tPag) VALUES ('03', 'CARTAO CREDITO', 3), "
                     "('04', 'CARTAO DEBITO', 4)"_s);
    Executar(f.fCon, u"INSERT IGNORE INTO contas_caixa (codContasCaixa, descricao, tipo, tipoLancamento, "
                     "tpTransferencia) VALUES ('1.01', 'Vendas', 'L', 'C', 0)"_s);
    f.Inserir(u"pessoas"_s, {{u"idPessoa"_s, 20}, {u"razaoSocial"_s, u"Adquirente SA"_s}, {u"tpFinanceira"_s, u"S"_s}});
    int id = 0;
    for (const auto &[tipo, valor, quando] :
         {std::tuple{u"03"_s, u"10"_s, QDateTime(QDate(2021, 1, 31), QTime(18, 0))},
          std::tuple{u"04"_s, u"5"_s, QDateTime(QDate(2021, 1, 2), QTime(9, 0))},
          std::tuple{u"03"_s, u"70"_s, QDateTime(QDate(2021, 2, 1), QTime(0, 0))}})
      f.Inserir(u"contas"_s, {{u"idConta"_s, ++id}, {u"tpOrigem"_s, u"VEN"_s}, {u"idOrigem"_s, 99}, {u"tipo"_s, u"C"_s},
                              {u"status"_s, u"A"_s}, {u"idCaixa"_s, 1}, {u"codTipoPg"_s, tipo}, {u"idPessoa"_s, 20},
                              {u"codContasCaixa"_s, u"1.01"_s}, {u"dtLancamento"_s, quando}, {u"valor"_s, valor}});
  }

  // Tank 1 of product 3 with nozzles 1 to 4 on pump 1; pump 2 without a seal. The 5th: opening 110,
  // 20 received, sales 30 (nozzle 1: 1000-1100 with 20 fuelled, one a calibration; nozzle 2:
  // 1000-1010 with 20, one fuelling reading 0); nozzles 3 and 4 idle, 3 with a shift reading; the
  // 7th balances to zero.
  void Posto()
  {
    f.Cadastros();
    f.Inserir(u"tanques"_s, {{u"idTanque"_s, 1}, {u"idProduto"_s, 3}});
    for (int b = 1; b <= 4; ++b)
      f.Inserir(u"bicos"_s, {{u"idBico"_s, b}, {u"idBomba"_s, 1}, {u"idTanque"_s, 1}});
    f.Inserir(u"bombas"_s, {{u"idBomba"_s, 1}, {u"numSerie"_s, u"S123"_s}, {u"fabricante"_s, u"Wayne"_s},
                            {u"modelo"_s, u"Duplex"_s}, {u"tipoMedicao"_s, u"1"_s}});
    f.Inserir(u"bombas"_s, {{u"idBomba"_s, 2}, {u"numSerie"_s, u"S9"_s}, {u"fabricante"_s, u"Gilbarco"_s},
                            {u"modelo"_s, u"X"_s}, {u"tipoMedicao"_s, u"0"_s}});
    f.Inserir(u"bombas_lacres"_s, {{u"idBomba"_s, 1}, {u"lacre"_s, u"L1"_s}, {u"dtAplicacao"_s, QDate(2020, 12, 1)}});
    // Applied after the period: it does not count.
    f.Inserir(u"bombas_lacres"_s, {{u"idBomba"_s, 2}, {u"lacre"_s, u"L2"_s}, {u"dtAplicacao"_s, QDate(2021, 2, 3)}});
    f.Inserir(u"tanque_leitura"_s, {{u"idTanque"_s, 1}, {u"dtLeitura"_s, QDate(2021, 1, 5)}, {u"inicioDia"_s, u"110"_s},
                                    {u"fimDia"_s, u"98.5"_s}});
    f.Inserir(u"tanque_leitura"_s, {{u"idTanque"_s, 1}, {u"dtLeitura"_s, QDate(2021, 1, 7)}, {u"inicioDia"_s, u"0"_s},
                                    {u"fimDia"_s, u"0"_s}});
    f.Documento(70, {{u"modoMov"_s, u"E"_s}, {u"docProprio"_s, u"N"_s}, {u"dtMovimentacao"_s, QDate(2021, 1, 5)}});
    f.Item(70, 1, {{u"idProduto"_s, 3}, {u"qtde"_s, u"20"_s}, {u"idTanque"_s, 1}, {u"codCfop"_s, u"1403"_s}});
    const auto abastecimento = [this](int bico, int hora, const char *ini, const char *fim, const char *qtde,
                                      const QString &status) {
      const QDateTime quando = QDateTime(QDate(2021, 1, 5), QTime(0, 0)).addSecs(hora * 3600);
      f.Inserir(u"abastecimentos"_s,
                {{u"idBico"_s, bico}, {u"idProduto"_s, 3}, {u"dtAbastecimento"_s, quando},
                 {u"qtde"_s, QString::fromLatin1(qtde)}, {u"status"_s, status},
                 {u"encerranteInicial"_s, QString::fromLatin1(ini)}, {u"encerranteFinal"_s, QString::fromLatin1(fim)}});
    };
    abastecimento(1, 8, "1000", "1050", "10", u"V"_s);
    abastecimento(1, 9, "1050", "1100", "10", u"A"_s);
    abastecimento(2, 10, "1000", "1005", "15", u"V"_s);
    abastecimento(2, 23, "0", "1010", "5", u"V"_s);
    // The next day's fuelling is not the 5th's.
    abastecimento(2, 24, "1010", "1020", "7", u"V"_s);
    Executar(f.fCon, u"INSERT IGNORE INTO acesso_operadores (idOperador, nomeExibicao, login) VALUES (81, 'Frentista', "
                     "'frentista')"_s);
    Executar(f.fCon, u"INSERT IGNORE INTO caixas (idCaixa, tipo, descricao) VALUES (81, 'C', 'Pista')"_s);
    f.Inserir(u"entrada_operadores"_s, {{u"idEntradaOperador"_s, 1}, {u"idCaixa"_s, 81}, {u"idOprAbertura"_s, 81},
                                        {u"dtHrEntrada"_s, QDateTime(QDate(2021, 1, 5), QTime(7, 0))}});
    f.Inserir(u"encerrantes"_s, {{u"idBico"_s, 3}, {u"idEntradaOperador"_s, 1}, {u"encerranteInicial"_s, u"500"_s},
                                 {u"encerranteFinal"_s, u"600"_s}});
    f.Inserir(u"descontinuidade_encerrante"_s,
              {{u"idBico"_s, 1}, {u"dtDescontinuidade"_s, QDate(2021, 1, 5)}, {u"numero"_s, 7}, {u"motivo"_s, u"Troca"_s},
               {u"nomeTecnico"_s, u"Jose"_s}, {u"CNPJEmpresa"_s, u"01234567000195"_s}, {u"CPFTecnico"_s, u"01234567890"_s}});
    Confirmar(f.fCon);
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Preparar();
  }
  void cleanupTestCase() { f.Encerrar(); }
  void init() { f.Limpar(); }

  void inventario()
  {
    QCOMPARE(BlocoH(QDate()), (QStringList{u"|H001|1|"_s, u"|H990|2|"_s}));
    QCOMPARE(BlocoH(DataZero()), (QStringList{u"|H001|1|"_s, u"|H990|2|"_s}));
    // Nothing moved by the date: the inventory of that day, worth nothing.
    QCOMPARE(BlocoH(QDate(2021, 1, 31)), (QStringList{u"|H001|0|"_s, u"|H005|31012021|0,00|01|"_s, u"|H990|3|"_s}));

    f.Cadastros();
    Executar(f.fCon, u"UPDATE produtos SET valCompra = 2.5 WHERE idProduto = 1"_s);
    f.Documento(1, {{u"modoMov"_s, u"E"_s}, {u"docProprio"_s, u"N"_s}, {u"dtMovimentacao"_s, QDate(2021, 1, 10)}});
    f.Item(1, 1, {{u"idProduto"_s, 1}, {u"qtde"_s, u"10"_s}, {u"codCfop"_s, u"1102"_s}});
    f.Item(1, 2, {{u"idProduto"_s, 2}, {u"qtde"_s, u"1"_s}, {u"codCfop"_s, u"1102"_s}});
    // Product 2 consumed beyond what came in is left out; a movement after the date does not count.
    f.Inserir(u"itens_composicao"_s, {{u"idItemComposicao"_s, 1}, {u"idMovimentacao"_s, 1},
                                      {u"idMovimentacaoItem"_s, 101}, {u"idProduto"_s, 2}, {u"qtde"_s, u"3"_s}});
    f.Documento(2, {{u"modoMov"_s, u"E"_s}, {u"docProprio"_s, u"N"_s}, {u"dtMovimentacao"_s, QDate(2021, 2, 10)}});
    f.Item(2, 1, {{u"idProduto"_s, 1}, {u"qtde"_s, u"5"_s}, {u"codCfop"_s, u"1102"_s}});
    Confirmar(f.fCon);
    // DT_INV is the day chosen, not the last movement's (the 10th), with the quantities of that day.
    QCOMPARE(BlocoH(QDate(2021, 1, 31)),
             (QStringList{u"|H001|0|"_s, u"|H005|31012021|25,00|01|"_s,
                          u"|H010|1|KG|10,000|2,500000|25,00|0|||0|25,00|"_s, u"|H990|4|"_s}));
    QCOMPARE(BlocoH(QDate(2021, 2, 28)),
             (QStringList{u"|H001|0|"_s, u"|H005|28022021|37,50|01|"_s,
                          u"|H010|1|KG|15,000|2,500000|37,50|0|||0|37,50|"_s, u"|H990|4|"_s}));
  }

  void producaoAusente()
  {
    f.Cadastros();
    Confirmar(f.fCon);
    DialogosRoteiro::Guarda op;
    QCOMPARE(BlocoK(*op), (QStringList{u"|K001|1|"_s, u"|K990|2|"_s}));
    QVERIFY(op->Chamadas(u"Mensagem"_s).isEmpty());
  }

  void producaoEmMontagemMantida()
  {
    Producoes();
    DialogosRoteiro::Guarda op;
    op->Responder(IDNO);
    const QStringList l = BlocoK(*op);
    const auto perguntas = op->Chamadas(u"Mensagem"_s);
    QCOMPARE(perguntas.size(), 1);
    QCOMPARE(perguntas[0].titulo, u"AVISO!"_s);
    QCOMPARE(perguntas[0].texto, u"Foi identificado que existe PRODUÇÕES que estão em MONTANDO. \r"
                                 "Essas produções causaram erros na importação do arquivo no contador.\r\r"
                                 "Deseja que o sistema altere a situação automaticamente para EMITIDO?"_s);
    QCOMPARE(perguntas[0].estilo, MB_YESNO | MB_ICONQUESTION);
    QVERIFY(perguntas[0].firstButtonDefault);
    // The production module is off: no K200.
    QCOMPARE(l, (QStringList{u"|K001|0|"_s, u"|K100|01012021|31012021|"_s, u"|K230||||4|5,0000|"_s,
                             u"|K235|12012021|1|10,0000||"_s, u"|K235|12012021|2|5,0000||"_s, u"|K990|6|"_s}));
    QCOMPARE(Linhas(f.fCon, u"SELECT stMov FROM movimentacao WHERE idMovimentacao = 62"_s), u"M"_s);
  }

  void producaoEmMontagemEmitida()
  {
    Producoes();
    Executar(f.fCon, u"REPLACE INTO configuracoes (grupo, chave, valor) VALUES ('ESTOQUE', 'MODULO_PRODUCAO', 'S')"_s);
    Confirmar(f.fCon);
    DialogosRoteiro::Guarda op;
    op->Responder(IDYES);
    const QStringList l = BlocoK(*op);
    QCOMPARE(l, (QStringList{u"|K001|0|"_s, u"|K100|01012021|31012021|"_s, u"|K200|31012021|4|9,000|0||"_s,
                             u"|K230||||4|9,0000|"_s, u"|K235|20012021|1|18,0000||"_s,
                             u"|K235|20012021|2|9,0000||"_s, u"|K990|7|"_s}));
    // Committed at once: another station sees the production issued.
    QSqlDatabase outra = AbrirConexao(f.fDb.Parametros());
    QCOMPARE(Linhas(outra, u"SELECT stMov FROM movimentacao WHERE idMovimentacao = 62"_s), u"E"_s);
    FecharConexao(outra);

    // The item list is taken as numbers only.
    QCOMPARE(BlocoK(*op, u"4, 2) OR (1 = 1"_s).filter(u"|K200|"_s), QStringList{u"|K200|31012021|4|9,000|0||"_s});
    QCOMPARE(BlocoK(*op, u"2) OR (1 = 1"_s).filter(u"|K200|"_s), QStringList());

    // Without the items of block 0 the block reports it.
    QStringList erros;
    BlocoK(*op, QString(), &erros);
    QCOMPARE(erros, QStringList{u"K200:              - Informe as IDs dos produtos no registro 0200"_s});
  }

  void outrasInformacoesSemCombustivel()
  {
    Posto();
    ContasCartao();
    Confirmar(f.fCon);
    QStringList erros;
    QCOMPARE(Bloco1(false, &erros), (QStringList{u"|1001|0|"_s, u"|1010|N|N|N|N|N|N|S|N|N|N|N|N|N|"_s,
                                                 u"|1600|20|10,00|5,00|"_s, u"|1990|4|"_s}));
    QCOMPARE(erros, QStringList());
  }

  void livroCombustivel()
  {
    Posto();
    QStringList erros;
    const QStringList l = Bloco1(true, &erros);
    QCOMPARE(l, (QStringList{
                    u"|1001|0|"_s, u"|1010|N|N|S|N|N|N|N|N|N|N|N|N|N|"_s,
                    u"|1300|3|05012021|110,000|20,000|130,000|30,000|100,000|1,500|0,000|98,500|"_s,
                    u"|1310|1|110,000|20,000|130,000|30,000|100,000|1,500|0,000|98,500|"_s,
                    // The idle nozzles in one line, with the shift's readings.
                    u"|1320|3||||||600,000|500,000|0,000|100,000|"_s,
                    u"|1320|1|7|Troca|Jose|01234567000195|01234567890|1100,000|1000,000|20,000|80,000|"_s,
                    u"|1320|2||||||1010,000|1000,000|10,000|0,000|"_s,
                    u"|1350|S123|Wayne|Duplex|1|"_s, u"|1360|L1|01122020|"_s, u"|1370|1|3|1|"_s,
                    u"|1370|2|3|1|"_s, u"|1370|3|3|1|"_s, u"|1370|4|3|1|"_s, u"|1350|S9|Gilbarco|X|0|"_s,
                    u"|1990|15|"_s}));
    QCOMPARE(erros, QStringList{u"1360:            2 - Adicione no minimo um lacre para a bomba 2 com a data de "
                                "aplicação igual ou inferior a 31/01/2021"_s});
  }

  void leituraSemAbastecimento()
  {
    Posto();
    Executar(f.fCon, u"DELETE FROM abastecimentos"_s);
    Executar(f.fCon, u"DELETE FROM encerrantes"_s);
    Confirmar(f.fCon);
    const combustivel::TLeituraCombustivel leitura(f.fCon);
    const QList<combustivel::TDiaBico> bicos = leitura.DiaBicos(1, QDate(2021, 1, 5));
    QCOMPARE(bicos.size(), 1);
    QVERIFY(!bicos[0].ComAbastecimento);
    QCOMPARE(bicos[0].Numero, qint64(0));
    QVERIFY(!leitura.DiaTanque(1, QDate(2021, 1, 6)).has_value());
    QCOMPARE(leitura.Vendas(3, QDate(2021, 1, 5)), qint64(0));
    QCOMPARE(leitura.Tanques(3), QList<qint64>{1});
  }

  // Every fuelling of a nozzle reading 0 and no shift reading: the opening stays at its marker.
  void leituraInicialAusente()
  {
    Posto();
    Executar(f.fCon, u"UPDATE abastecimentos SET encerranteInicial = 0 WHERE idBico = 2"_s);
    Confirmar(f.fCon);
    const QList<combustivel::TDiaBico> bicos = combustivel::TLeituraCombustivel(f.fCon).DiaBicos(1, QDate(2021, 1, 5));
    QCOMPARE(bicos.size(), 3);
    QCOMPARE(bicos[2].IdBico, qint64(2));
    QCOMPARE(bicos[2].LeituraInicial, Currency::FromInt(combustivel::kLeituraInicialAusente));
  }

  void balancos_data()
  {
    QTest::addColumn<QStringList>("entrada");
    QTest::addColumn<QStringList>("esperado");
    // Tank: opening, received, sold, closing → available, book, loss, gain.
    QTest::newRow("perda") << QStringList{u"1000"_s, u"500"_s, u"300"_s, u"1195"_s}
                           << QStringList{u"1500"_s, u"1200"_s, u"5"_s, u"0"_s};
    QTest::newRow("ganho") << QStringList{u"100"_s, u"0"_s, u"0"_s, u"101.5"_s}
                           << QStringList{u"100"_s, u"100"_s, u"0"_s, u"1.5"_s};
    QTest::newRow("negativo") << QStringList{u"10"_s, u"0"_s, u"30"_s, u"0"_s}
                              << QStringList{u"10"_s, u"-20"_s, u"0"_s, u"20"_s};
    // Nozzle: initial, final, calibrations → calibrations, sold.
    QTest::newRow("vendas") << QStringList{u"1000"_s, u"1100"_s, u"20"_s} << QStringList{u"20"_s, u"80"_s};
    QTest::newRow("afericao coberta") << QStringList{u"1000"_s, u"1010"_s, u"20"_s} << QStringList{u"10"_s, u"0"_s};
    QTest::newRow("afericao menor") << QStringList{u"1000"_s, u"990"_s, u"5"_s} << QStringList{u"5"_s, u"0"_s};
  }
  void balancos()
  {
    QFETCH(QStringList, entrada);
    QFETCH(QStringList, esperado);
    QStringList r;
    const auto v = [&](int i) { return Currency::Parse(entrada[i]); };
    if (entrada.size() == 4) {
      const combustivel::TBalanco b = combustivel::BalancoTanque(v(0), v(1), v(2), v(3));
      r = QStringList{b.Disponivel.ToString(), b.Escritural.ToString(), b.Perda.ToString(), b.Ganho.ToString()};
    } else {
      const combustivel::TVendasBico b = combustivel::VendasBico(v(0), v(1), v(2));
      r = QStringList{b.Afericoes.ToString(), b.Vendas.ToString()};
    }
    QCOMPARE(r, esperado);
  }
};

VZ_TEST(TestBlocosHK1)
#include "tst_BlocosHK1.moc"
