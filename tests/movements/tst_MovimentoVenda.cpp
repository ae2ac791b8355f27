#include "ApoioMovimento.h"
#include "platform/nfe/ChaveNFe.h"
#include "core/Exceptions.h"
#include "movements/BloMovimentacao.h"
#include "movements/ItensGrade.h"
#include "platform/db/Transacao.h"
#include "support/VzTest.h"

#include <QScopeGuard>
#include <QTest>
#include <atomic>
#include <thread>

using namespace movimentos;

// A sale turned into a movement in memory: items, taxes and header.
class TestSetVenda : public QObject
{
  Q_OBJECT
  ApoioMovimento f;

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Preparar();
  }
  void cleanupTestCase() { f.Encerrar(); }
  void init() { f.Limpar(); }
  void cleanup() { f.fCon.rollback(); }

  void semItensQueContam()
  {
    VendaTeste v(f.fCon);
    v.Item(1, "1", "10").SetCancelado(u"S"_s);
    v.Item(6, "1", "5", u"S"_s);
    TMovimentacaoBlo b(f.fCon);
    const TReturnBoolean r = b.SetVenda(&v.fVenda, tnNFCe);
    QVERIFY2(!r.HasError, qPrintable(r.Mensage));
    QCOMPARE(b.Registro().Itens().Count(), 0);
    QCOMPARE(b.Registro().TpNota(), u"NFCe"_s);
    QCOMPARE(b.Registro().IdVenda(), 77);
    QCOMPARE(b.Registro().IdOperador(), 8);
    QCOMPARE(b.Registro().Uuid().size(), 36);
    QCOMPARE(b.Registro().NomePessoa(), v.fCliente.Razaosocial());
    QCOMPARE(b.Registro().Rgie(), QString()); // a natural person carries no registration
  }

  void cstsExigidos_data()
  {
    QTest::addColumn<int>("tipo");
    QTest::addColumn<qint64>("produto");
    QTest::addColumn<QString>("spedA");
    QTest::addColumn<QString>("erro");
    QTest::newRow("não fiscal sem CST") << int(tnVB) << qint64(2) << u"False"_s << QString();
    QTest::newRow("não fiscal sem IPI com SPED") << int(tnVB) << qint64(2) << QString()
                                                << u"Informe o CST IPI do produto 2 - Produto 2"_s;
    QTest::newRow("NF-e sem ICMS") << int(tnNFe) << qint64(2) << u"False"_s
                                  << u"Informe o CST ICMS do produto 2 - Produto 2"_s;
    QTest::newRow("NF-e sem IPI") << int(tnNFe) << qint64(3) << u"True"_s
                                 << u"Informe o CST IPI do produto 3 - Produto 3"_s;
  }
  void cstsExigidos()
  {
    QFETCH(int, tipo);
    QFETCH(qint64, produto);
    QFETCH(QString, spedA);
    QFETCH(QString, erro);
    if (!spedA.isEmpty())
      f.Config(u"InfoGeral"_s, u"ObrigadoSPEDA"_s, spedA);
    VendaTeste v(f.fCon);
    v.Item(1, "1", "10");
    v.Item(produto, "1", "10");
    TMovimentacaoBlo b(f.fCon);
    const TReturnBoolean r = b.SetVenda(&v.fVenda, TTipoNota(tipo));
    QCOMPARE(r.HasError, !erro.isEmpty());
    QCOMPARE(r.Mensage, erro);
    // An error leaves nothing half-built.
    QCOMPARE(b.Registro().Itens().Count(), erro.isEmpty() ? 2 : 0);
    QCOMPARE(b.Registro().IdVenda(), erro.isEmpty() ? 77 : 0);
  }

  void cfopDoProdutoNaNFCe_data()
  {
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("cfop");
    QTest::newRow("NFC-e") << int(tnNFCe) << u"5656"_s;
    QTest::newRow("CF-e") << int(tnCFe) << u"5656"_s;
    QTest::newRow("NF-e") << int(tnNFe) << u"5403"_s;
  }
  void cfopDoProdutoNaNFCe()
  {
    QFETCH(int, tipo);
    QFETCH(QString, cfop);
    f.Config(u"NFCe"_s, u"cfop"_s, u"5403"_s);
    VendaTeste v(f.fCon);
    v.Item(1, "1", "10");
    TMovimentacaoBlo b(f.fCon);
    QVERIFY(!b.SetVenda(&v.fVenda, TTipoNota(tipo)).HasError);
    QCOMPARE(b.Registro().Itens().GetObject(0)->CodCfop(), cfop);
  }

  void taxasDoItem()
  {
    VendaTeste v(f.fCon);
    v.Item(4, "3", "0.3333", u"C"_s);  // fuel group: cut
    v.Item(7, "3", "0.3333");          // no group: rounded
    auto &refri = v.Item(5, "2", "10"); // CST 060 with a rate
    refri.SetVDesconto(Currency::FromInt(1));
    refri.SetVAcrescimo(Currency::Parse(u"0.5"_s));
    refri.SetVJuros(Currency::Parse(u"0.25"_s));
    auto &arroz = v.Item(1, "2.5", "4");
    arroz.SetIdGrade(2);
    arroz.SetGrade(u"M"_s);
    arroz.SetPesoBruto(Currency::Parse(u"1.1"_s));
    TMovimentacaoBlo b(f.fCon);
    const TReturnBoolean r = b.SetVenda(&v.fVenda, tnNFe);
    QVERIFY2(!r.HasError, qPrintable(r.Mensage));
    const TMovimentacao &m = b.Registro();
    QCOMPARE(m.Itens().GetObject(0)->Subtotal().ToFixed(2), u"0.99"_s);
    QCOMPARE(m.Itens().GetObject(1)->Subtotal().ToFixed(2), u"1.00"_s);
    const TItemMovimentacaoDto *r5 = m.Itens().GetObject(2);
    QCOMPARE(r5->ValOutrasDespesas().ToFixed(2), u"0.75"_s);
    QCOMPARE(r5->VIcms().ToFixed(2), u"3.56"_s); // 18 % of 20 + 0.75 − 1
    QCOMPARE(r5->BcIcms(), Currency());          // CST 60 has no ICMS base
    const TItemMovimentacaoDto *a = m.Itens().GetObject(3);
    QCOMPARE(a->BcIcms().ToFixed(2), u"10.00"_s);
    QCOMPARE(a->VPis().ToFixed(2), u"0.16"_s); // 0.165: the half goes to the even digit
    QCOMPARE(a->BcPis().ToFixed(2), u"10.00"_s);
    QCOMPARE(a->ItensGrade().Count(), 1);
    QCOMPARE(a->ItensGrade().First()->Qtde.Value(), 2);
    QCOMPARE(a->ItensGrade().First()->IdGrade.Value(), 2);
    QCOMPARE(m.PesoBruto().ToFixed(4), u"2.7500"_s);
    QCOMPARE(m.TotalBruto().ToFixed(2), u"31.99"_s);
    QCOMPARE(m.ValDesconto().ToFixed(2), u"1.00"_s);
    QCOMPARE(m.TotalLiquido().ToFixed(2), u"31.74"_s);
    QCOMPARE(m.IdNatOp(), 0);
    QCOMPARE(m.InfCpl(), QString()); // regime 3: no default text
  }

  void infCplDoSimples()
  {
    Empresa().CRT = 1;
    VendaTeste v(f.fCon);
    TMovimentacaoBlo b(f.fCon);
    QVERIFY(!b.SetVenda(&v.fVenda, tnNFCe).HasError);
    Empresa().CRT = 3;
    QCOMPARE(b.Registro().InfCpl(), u"EMPRESA OPTANTE PELO SIMPLES NACIONAL.\r\nDOCUMENTO FISCAL NÃO GERA DIREITO A "
                                     "CRÉDITO FISCAL DE ICMS."_s);
    v.fVenda.SetObs(u"Entregar à tarde"_s);
    QVERIFY(!b.SetVenda(&v.fVenda, tnNFCe).HasError);
    QCOMPARE(b.Registro().InfCpl(), u"Entregar à tarde"_s);
  }

  void recusas()
  {
    QVERIFY_THROWS_EXCEPTION(EParamError, TMovimentacaoBlo{QSqlDatabase()});
    TMovimentacaoBlo b(f.fCon);
    try {
      b.SetVenda(nullptr, tnNFe);
      QFAIL("aceitou");
    } catch (const EParamError &e) {
      QCOMPARE(e.Message(), u"Informe a venda"_s);
    }
  }
};

// Saving, numbering and reading movements.
class TestGravarMovimento : public QObject
{
  Q_OBJECT
  ApoioMovimento f;

  std::unique_ptr<TMovimentacaoBlo> Montar(TTipoNota tipo, int64_t idVenda = 77)
  {
    VendaTeste v(f.fCon, idVenda);
    v.Item(1, "2", "10");
    auto &g = v.Item(1, "1.5", "10");
    g.SetIdGrade(1);
    g.SetGrade(u"P"_s);
    auto b = std::make_unique<TMovimentacaoBlo>(f.fCon);
    const TReturnBoolean r = b->SetVenda(&v.fVenda, tipo);
    if (r.HasError)
      QTest::qFail(qPrintable(r.Mensage), __FILE__, __LINE__);
    b->SetModo(mmSaida);
    b->SetFinNfe(1);
    return b;
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Preparar();
  }
  void cleanupTestCase() { f.Encerrar(); }
  void init() { f.Limpar(); }
  void cleanup() { f.fCon.rollback(); }

  void nfeNumeradaComChave()
  {
    f.Serie(u"NFE"_s, u"1"_s, QString()); // the species matches in any case
    f.Config(u"MYSQL"_s, u"IDSERV"_s, u"7"_s);
    auto b = Montar(tnNFe);
    const TReturnBoolean r = b->Gravar();
    QVERIFY2(!r.HasError, qPrintable(r.Mensage));
    const TMovimentacao &m = b->Registro();
    QCOMPARE(m.NumNf(), 1);
    QCOMPARE(m.Serie(), u"1"_s);
    QCOMPARE(m.Aidf(), u"A-NFE-1"_s);
    QCOMPARE(f.Valor(u"SELECT ultimoNumero FROM aidfs"_s), u"1"_s);
    QCOMPARE(m.ChaveNfe().size(), 44);
    QVERIFY(TValidaChaveNFe(m.ChaveNfe()).GetResultado().Value);
    QCOMPARE(m.ChaveNfe().mid(35, 8), u"07103000"_s); // server 7, 10:30:00
    QCOMPARE(m.ChaveNfe().left(6), u"352405"_s);
    QCOMPARE(f.Valor(u"SELECT numNF, chaveNFe, stMov, tpNota, modoMov, dtMovimentacao, hrMovimentacao, "
                     "CHAR_LENGTH(nomePessoa) FROM movimentacao"_s),
             u"1:"_s + m.ChaveNfe() + u":M:NFe:S:2024-05-20:11:30:00:45"_s);
    // Nothing is written as NULL.
    QCOMPARE(f.Valor(u"SELECT COUNT(*) FROM movimentacao WHERE cpfCnpj IS NULL OR rgIe IS NULL OR dDI IS NULL "
                     "OR numCCe IS NULL OR textoCCe IS NULL OR vAFRMM IS NULL"_s),
             u"0"_s);
    QCOMPARE(f.Valor(u"SELECT COUNT(*) FROM itens WHERE med_dFab IS NULL OR veic_chassi IS NULL"_s), u"0"_s);
  }

  // A company of an alphanumeric CNPJ numbers its NF-e with the CNPJ's letters in the key.
  void nfeDeCnpjAlfanumerico()
  {
    const auto volta = qScopeGuard([cnpj = Empresa().CNPJ] { Empresa().CNPJ = cnpj; });
    Empresa().CNPJ = u"12.ABC.345/01DE-35"_s;
    f.Serie(u"NFe"_s, u"1"_s, QString());
    auto b = Montar(tnNFe);
    const TReturnBoolean r = b->Gravar();
    QVERIFY2(!r.HasError, qPrintable(r.Mensage));
    const TValidaChaveNFe chave(b->Registro().ChaveNfe());
    QCOMPARE(chave.GetResultado().Mensage, QString());
    QCOMPARE(chave.Cnpj(), u"12ABC34501DE35"_s);
    QCOMPARE(b->Registro().ChaveNfe().size(), 44);
  }

  void serieEsgotada()
  {
    f.Serie(u"NFCe"_s, u"1"_s, u"50"_s, 50);
    f.Serie(u"NFCe"_s, u"2"_s, u"8"_s);
    auto b = Montar(tnNFCe);
    QVERIFY(!b->Gravar().HasError);
    QCOMPARE(b->Registro().Serie(), u"2"_s);
    QCOMPARE(b->Registro().NumNf(), 9);
    QCOMPARE(f.Valor(u"SELECT serie, ultimoNumero FROM aidfs ORDER BY serie"_s), u"1:50|2:9"_s);
  }

  void numeroJaDado()
  {
    auto b = Montar(tnNFe);
    b->Registro().SetNumNf(123);
    b->Registro().SetSerie(u"3"_s);
    const TReturnBoolean r = b->Gravar(); // no series of species NFe exists
    QVERIFY2(!r.HasError, qPrintable(r.Mensage));
    QCOMPARE(b->Registro().NumNf(), 123);
    QVERIFY(TValidaChaveNFe(b->Registro().ChaveNfe()).GetResultado().Value);
    QCOMPARE(TValidaChaveNFe(b->Registro().ChaveNfe()).Numero(), 123);
  }

  void recusas_data()
  {
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("CF-e sem série") << int(tnCFe) << u"TMovimentacaoBlo: Cadastre a AIDF CFe"_s;
    QTest::newRow("sem tipo") << int(tnSem) << u"TMovimentacaoBlo: Informe o tipo da nota"_s;
  }
  void recusas()
  {
    QFETCH(int, tipo);
    QFETCH(QString, mensagem);
    f.Serie(u"NFCe"_s, u"1"_s, QString());
    auto b = Montar(tnVB);
    b->SetTipo(TTipoNota(tipo));
    b->Registro().SetNumNf(44);
    const TReturnBoolean r = b->Gravar();
    QVERIFY(r.HasError);
    QCOMPARE(r.Mensage, mensagem);
    QCOMPARE(f.Valor(u"SELECT COUNT(*) FROM movimentacao"_s), u"0"_s);
  }

  void vendaGravadaDuasVezes()
  {
    f.Serie(u"NFCe"_s, u"1"_s, QString());
    auto b = Montar(tnNFCe);
    QVERIFY(!b->Gravar().HasError);
    const qint64 primeiro = b->Registro().IdMovimentacao();
    f.Config(u"InfoGeral"_s, u"codContaCaixaEstorno"_s, u"9.99"_s);
    Executar(f.fCon, u"INSERT INTO contas (tipo, status, valor, tpOrigem, idOrigem, historico, codTipoPg, "
                     "codContasCaixa) VALUES ('C', 'A', 20, 'MOV', %1, 'Venda', '01', '1.01')"_s.arg(primeiro));
    auto c = Montar(tnNFCe);
    const TReturnBoolean r = c->Gravar();
    QVERIFY2(!r.HasError, qPrintable(r.Mensage));
    QCOMPARE(f.Valor(u"SELECT stMov, tpNota, numNF, chaveNFe, idAidf FROM movimentacao WHERE idMovimentacao = %1"_s
                         .arg(primeiro)),
             u"C:VB:NULL:NULL:NULL"_s);
    QCOMPARE(f.Valor(u"SELECT stMov, tpNota, numNF FROM movimentacao WHERE idMovimentacao = %1"_s
                         .arg(c->Registro().IdMovimentacao())),
             u"M:NFCe:2"_s);
    QCOMPARE(f.Valor(u"SELECT status FROM contas"_s), u"C"_s);
  }

  void estoqueSoAoFinalizar()
  {
    f.Serie(u"NFCe"_s, u"1"_s, QString());
    const QString estoque = u"SELECT estoque FROM produtos_estoque WHERE idProduto = 1"_s;
    const QString antes = f.Valor(estoque);
    auto b = Montar(tnNFCe);
    QVERIFY(!b->Gravar().HasError);
    QCOMPARE(f.Valor(estoque), antes);
    b->Finalizar(b->Registro().IdMovimentacao());
    QCOMPARE(Currency::Parse(f.Valor(estoque)), Currency::Parse(antes) - Currency::Parse(u"3.5"_s));
    QCOMPARE(f.Valor(u"SELECT stMov FROM movimentacao"_s), u"E"_s);
    // A movement that is not there is an error, never a silent success.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, b->Finalizar(999999));
  }

  void selectComGrade()
  {
    f.Serie(u"NFCe"_s, u"1"_s, QString());
    auto b = Montar(tnNFCe);
    QVERIFY(!b->Gravar().HasError);
    const qint64 id = b->Registro().IdMovimentacao();
    TMovimentacaoBlo l(f.fCon);
    const TMovimentacao &m = l.Select(id);
    QCOMPARE(m.IdMovimentacao(), id);
    QCOMPARE(m.NumNf(), 1);
    QCOMPARE(m.HrEmissao(), QTime(10, 30));
    QCOMPARE(m.NomePessoa(), v45());
    QCOMPARE(m.Itens().Count(), 2);
    QCOMPARE(m.Itens().GetObject(0)->Nome(), u"Arroz"_s);
    QCOMPARE(m.Itens().GetObject(0)->ItensGrade().Count(), 0);
    const TItemMovimentacaoDto *g = m.Itens().GetObject(1);
    QCOMPARE(g->Qtde().ToFixed(3), u"1.500"_s);
    QCOMPARE(g->ItensGrade().Count(), 1);
    QCOMPARE(g->ItensGrade().First()->Grade.Value(), u"P"_s);
    QCOMPARE(g->ItensGrade().First()->Qtde.Value(), 1);
    QCOMPARE(l.Select(424242).IdMovimentacao(), 0);
    QVERIFY_THROWS_EXCEPTION(EParamError, l.Select(-1));
  }

  void horaDaNotaPassaMeiaNoite()
  {
    vz::SetFixedNow(QDateTime(QDate(2024, 5, 20), QTime(23, 30)));
    f.Serie(u"NFe"_s, u"1"_s, QString());
    auto b = Montar(tnNFe);
    QVERIFY(!b->Gravar().HasError);
    QCOMPARE(b->Registro().DtMovimentacao(), QDate(2024, 5, 20));
    QCOMPARE(b->Registro().HrMovimentacao(), QTime(0, 30));
  }

  void gradeRecusada()
  {
    f.Serie(u"NFCe"_s, u"1"_s, QString());
    auto b = Montar(tnNFCe);
    b->Registro().Itens().GetObject(1)->ItensGrade().First()->IdGrade.SetValue(999); // no such grade
    const TReturnBoolean r = b->Gravar();
    QVERIFY(r.HasError);
    QVERIFY2(r.Mensage.startsWith(u"itens_grade: "_s), qPrintable(r.Mensage));
  }

  void conexaoPerdida()
  {
    f.Serie(u"NFCe"_s, u"1"_s, QString());
    Confirmar(f.fCon);
    QSqlDatabase outra = AbrirConexao(f.fDb.Parametros());
    {
      VendaTeste v(outra);
      v.Item(1, "1", "10");
      TMovimentacaoBlo b(outra);
      QVERIFY(!b.SetVenda(&v.fVenda, tnNFCe).HasError);
      QSqlQuery q(outra);
      QVERIFY(q.exec(u"SELECT CONNECTION_ID()"_s) && q.next());
      const QString sessao = q.value(0).toString();
      q.finish();
      Executar(f.fCon, u"KILL CONNECTION "_s + sessao);
      try {
        b.Gravar();
        QFAIL("gravou sem conexão");
      } catch (const EConexaoPerdida &e) {
        QVERIFY2(e.Message().startsWith(u"TMovimentacaoBlo: "_s), qPrintable(e.Message()));
      }
    }
    FecharConexao(outra);
    // Nothing of the operation was written; the series keeps its number.
    QCOMPARE(f.Valor(u"SELECT COUNT(*) FROM movimentacao"_s), u"0"_s);
    QCOMPARE(f.Valor(u"SELECT ultimoNumero FROM aidfs"_s), u"NULL"_s);
  }

private:
  static QString v45() { return u"Maria da Silva Comércio de Alimentos e Bebidas"_s.left(45); }
};

// Two stations numbering documents of one species at the same moment.
class TestNumeracaoConcorrente : public QObject
{
  Q_OBJECT
  ApoioMovimento f;

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Preparar();
  }
  void cleanupTestCase() { f.Encerrar(); }
  void init() { f.Limpar(); }

  void numerosDiferentes()
  {
    f.Serie(u"NFCe"_s, u"1"_s, u"41"_s);
    Confirmar(f.fCon);
    std::optional<TTransacao> t(std::in_place, f.fCon);
    VendaTeste v(f.fCon, 0);
    v.Item(1, "1", "10");
    TMovimentacaoBlo a(f.fCon);
    QVERIFY(!a.SetVenda(&v.fVenda, tnNFCe).HasError);
    QVERIFY(!a.Gravar().HasError); // holds its transaction
    QCOMPARE(a.Registro().NumNf(), 42);

    std::atomic<int> numeroB{-1};
    std::atomic<bool> terminou{false};
    QString erroB;
    const TParametrosConexao p = f.fDb.Parametros();
    std::thread outra([&] {
      {
        QSqlDatabase con = AbrirConexao(p);
        try {
          VendaTeste vb(con, 0);
          vb.Item(1, "1", "10");
          TMovimentacaoBlo b(con);
          b.SetVenda(&vb.fVenda, tnNFCe);
          const TReturnBoolean r = b.Gravar();
          erroB = r.Mensage;
          Confirmar(con);
          numeroB = b.Registro().NumNf();
        } catch (const std::exception &e) {
          erroB = ExceptionMessage(e);
        }
        FecharConexao(con);
      }
      terminou = true;
    });
    QTest::qWait(500);
    const bool esperou = !terminou;
    t->commit();
    t.reset();
    outra.join();
    QVERIFY(esperou);
    QVERIFY2(erroB.isEmpty(), qPrintable(erroB));
    QCOMPARE(numeroB.load(), 43);
    QCOMPARE(f.Valor(u"SELECT numNF FROM movimentacao ORDER BY numNF"_s), u"42|43"_s);
    QCOMPARE(f.Valor(u"SELECT ultimoNumero FROM aidfs"_s), u"43"_s);
    Confirmar(f.fCon);
  }
};

// Cancelling movements and giving their numbers back.
class TestCancelarMovimento : public QObject
{
  Q_OBJECT
  ApoioMovimento f;

  qint64 Movimento(const QString &tpNota, int numNF, const QString &chave = {}, int idAidf = 0)
  {
    Executar(f.fCon, u"INSERT INTO movimentacao (idMovimentacao, tpNota, stMov, numNF, chaveNFe, idAidf, "
                     "dtMovimentacao, dtEmissao) VALUES (getId('movimentacao'), '%1', 'E', %2, '%3', %4, CURDATE(), "
                     "CURDATE())"_s.arg(tpNota)
                         .arg(numNF)
                         .arg(chave)
                         .arg(idAidf));
    return f.Valor(u"SELECT MAX(idMovimentacao) FROM movimentacao"_s).toLongLong();
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Preparar();
  }
  void cleanupTestCase() { f.Encerrar(); }
  void init() { f.Limpar(); }
  void cleanup() { f.fCon.rollback(); }

  void devolveSoOUltimo_data()
  {
    QTest::addColumn<int>("numero");
    QTest::addColumn<QString>("ultimo");
    QTest::newRow("o último volta") << 10 << u"9"_s;
    QTest::newRow("um anterior não volta") << 9 << u"10"_s;
  }
  void devolveSoOUltimo()
  {
    QFETCH(int, numero);
    QFETCH(QString, ultimo);
    f.Serie(u"NFCe"_s, u"1"_s, u"10"_s);
    const int idAidf = f.Valor(u"SELECT idAidf FROM aidfs"_s).toInt();
    const qint64 id = Movimento(u"NFCe"_s, numero, u"x"_s, idAidf);
    TMovimentacaoBlo b(f.fCon);
    b.Registro().SetIdMovimentacao(id);
    b.Registro().SetIdAidf(idAidf);
    b.Registro().SetNumNf(numero);
    b.Cancelar();
    QCOMPARE(f.Valor(u"SELECT ultimoNumero FROM aidfs"_s), ultimo);
    QCOMPARE(f.Valor(u"SELECT stMov, tpNota, numNF, chaveNFe, idAidf FROM movimentacao"_s), u"C:VB:NULL:NULL:NULL"_s);
  }

  void porChaveOuNumero_data()
  {
    QTest::addColumn<QString>("chave");
    QTest::addColumn<int>("numero");
    QTest::addColumn<bool>("erro");
    QTest::addColumn<QString>("situacoes"); // by the order the rows were written
    QTest::newRow("sem chave nem número") << QString() << 0 << true << u"E|E|E|E"_s;
    QTest::newRow("número negativo") << u"  "_s << -5 << true << u"E|E|E|E"_s;
    QTest::newRow("número só do CF-e") << QString() << 5 << false << u"E|C|E|E"_s;
    QTest::newRow("chave") << u"K1"_s << 0 << false << u"C|E|E|E"_s;
    QTest::newRow("dois CF-e com o número") << QString() << 7 << true << u"E|E|E|E"_s;
  }
  void porChaveOuNumero()
  {
    QFETCH(QString, chave);
    QFETCH(int, numero);
    QFETCH(bool, erro);
    QFETCH(QString, situacoes);
    Movimento(u"NFCe"_s, 5, u"K1"_s);
    const qint64 cfe = Movimento(u"CFe"_s, 5, u"K2"_s);
    Movimento(u"CFe"_s, 7, u"K3"_s);
    Movimento(u"CFe"_s, 7, u"K4"_s);
    TMovimentacaoBlo b(f.fCon);
    const TReturnInt64 r = b.Cancelar(chave, numero);
    QCOMPARE(r.HasError, erro);
    if (!erro)
      QCOMPARE(r.Value, chave.isEmpty() ? cfe : cfe - 1);
    QCOMPARE(f.Valor(u"SELECT stMov FROM movimentacao ORDER BY idMovimentacao"_s), situacoes);
    // Type, number and key stay.
    QCOMPARE(f.Valor(u"SELECT COUNT(*) FROM movimentacao WHERE numNF IS NULL OR tpNota = 'VB'"_s), u"0"_s);
  }

  void numeroUsadoNaSerie()
  {
    f.Serie(u"NFVC"_s, u"U"_s, u"3"_s);
    const int idAidf = f.Valor(u"SELECT idAidf FROM aidfs"_s).toInt();
    const qint64 id = Movimento(u"NVC"_s, 3, QString(), idAidf);
    TMovimentacaoBlo b(f.fCon);
    b.Registro().SetIdAidf(idAidf);
    b.Registro().SetNumNf(3);
    TReturnBoolean r = b.CanInsertInvoice();
    QVERIFY(r.HasError);
    QCOMPARE(r.Mensage, u"Já existe uma movimentação com o número 3 no AIDF A-NFVC-U série U"_s);
    b.Registro().SetNumNf(4);
    QVERIFY(b.CanInsertInvoice().Value);
    b.Registro().SetIdMovimentacao(id);
    b.Registro().SetNumNf(3);
    b.Cancelar();
    r = b.CanInsertInvoice();
    QVERIFY2(!r.HasError, qPrintable(r.Mensage));
    QVERIFY(r.Value);
  }

  void porVenda()
  {
    TMovimentacaoBlo b(f.fCon);
    QVERIFY(b.Cancelar(int64_t(55)).HasError); // no movement of that sale
    b.SalvarXML(1, u"<x/>"_s);
  }
};

VZ_TEST(TestSetVenda)
VZ_TEST(TestGravarMovimento)
VZ_TEST(TestNumeracaoConcorrente)
VZ_TEST(TestCancelarMovimento)
#include "tst_MovimentoVenda.moc"
