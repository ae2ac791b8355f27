#include "data/blo/CdRelatorios.h"
#include "data/blo/Diferenca.h"
#include "data/blo/EmpresaDto.h"
#include "data/blo/Impostos.h"
#include "data/blo/LivroCaixa.h"
#include "data/blo/PontuacaoFidelidade.h"
#include "data/dto/Beneficiamentos.h"
#include "data/dto/Contas.h"
#include "platform/db/EventosConexao.h"
#include "support/ApoioDados.h"
#include "support/ApoioSchema.h"
#include "support/VzTest.h"

#include <QHash>
#include <QTest>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// A text with a quote, a backslash and accents, cut to what the column holds (one character
// columns get the quote, two the quote and the backslash).
QString TextoDificil(int i, int tamanho)
{
  const QString t = u"'\\O'Brien ção "_s + QString::number(i);
  return tamanho > 0 ? t.left(tamanho) : t;
}

} // namespace

// Every data object of the cash book, accounts, company, processing, report cubes, balances,
// points and tax rules is written through its business object, committed and read back through a
// select: every column exists under its name and keeps its value, texts with quotes and
// backslashes included.
class TestIdaEVoltaCaixa : public QObject
{
  Q_OBJECT
  QTemporaryDir fHome;
  vztest::TestDb fDb;
  QSqlDatabase fCon;
  int fPessoa = 0;
  qint64 fProduto = 0;

  // Column sizes of a table (0: no limit).
  QHash<QString, int> Tamanhos(const QString &tabela)
  {
    QHash<QString, int> r;
    QSqlQuery q(fCon);
    q.exec(u"SELECT COLUMN_NAME, COALESCE(CHARACTER_MAXIMUM_LENGTH, 0) FROM information_schema.COLUMNS "
           u"WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = '"_s + tabela + u'\'');
    while (q.next())
      r.insert(q.value(0).toString().toLower(), q.value(1).toInt() > 1000 ? 0 : q.value(1).toInt());
    return r;
  }

  // A value of its type in every field, different from the default and within the column.
  void Preencher(TDto &dto)
  {
    const QHash<QString, int> tamanhos = Tamanhos(dto.GetTableName());
    int i = 0;
    for (TBaseField *f : dto.Fields()) {
      ++i;
      switch (f->FieldType()) {
      case TFieldType::String:
        static_cast<TStringField *>(f)->SetValue(TextoDificil(i, tamanhos.value(f->FieldName().toLower())));
        break;
      case TFieldType::Integer:
        static_cast<TIntegerField *>(f)->SetValue(i + 1);
        break;
      case TFieldType::Int64:
        static_cast<TInt64Field *>(f)->SetValue(3000000000LL + i);
        break;
      case TFieldType::Currency:
        // Three decimals where the field keeps them, to see them come back.
        static_cast<TCurrencyField *>(f)->SetValue(Currency::FromRaw(10000 * i + 2345));
        break;
      case TFieldType::Boolean:
        static_cast<TBooleanField *>(f)->SetValue(true);
        break;
      case TFieldType::Date:
        static_cast<TDateField *>(f)->SetValue(QDate(2024, 2, 29));
        break;
      case TFieldType::DateTime:
        static_cast<TDateTimeField *>(f)->SetValue(QDateTime(QDate(2024, 2, 29), QTime(13, 45, 7)));
        break;
      case TFieldType::Enum:
        static_cast<TEnumField<TTipoPontucao> *>(f)->SetValue(TTipoPontucao::Debito);
        break;
      default:
        QFAIL(qPrintable(u"tipo sem valor de teste: "_s + f->FieldName()));
      }
    }
  }

  // Writes dto through blo, commits, reads it back by its key through the default select with the
  // extra column lines and joins, and compares every field.
  template <typename T>
  void IdaEVolta(TBLO<T> &blo, T &dto, const QStringList &colunas = {}, const QStringList &juncoes = {})
  {
    // The default select runs as it stands.
    QSqlQuery q(fCon);
    QVERIFY2(q.exec(blo.GetDefaultSelect().join(u'\n')), qPrintable(q.lastError().text()));
    q.finish();

    blo.SetDto(&dto);
    const TReturnBoolean gravou = blo.Post();
    QVERIFY2(!gravou.HasError, qPrintable(gravou.Mensage));
    QCOMPARE(dto.State(), TState::Ready);
    Confirmar(fCon);

    QStringList linhas = blo.GetDefaultSelect();
    for (qsizetype i = colunas.size() - 1; i >= 0; --i)
      linhas.insert(1, colunas[i]);
    linhas << juncoes;
    const TBaseField *chave = dto.Fields().first();
    linhas << u"WHERE"_s
           << u"  "_s + dto.GetTableName() + u'.' + chave->FieldName() + u" = "_s + chave->GetValueToSQL();
    const TReturnObjLstDto<T> lido = blo.GetList(linhas);
    fCon.rollback();
    QVERIFY2(!lido.HasError, qPrintable(lido.Mensage));
    QCOMPARE(lido.Value->Count(), 1);
    const T &volta = *lido.Value->First();
    QCOMPARE(volta.Fields().size(), dto.Fields().size());
    for (qsizetype i = 0; i < dto.Fields().size(); ++i) {
      const TBaseField *a = dto.Fields()[i];
      const TBaseField *b = volta.Fields()[i];
      QVERIFY2(!b->IsNull(), qPrintable(a->FieldName()));
      QCOMPARE(a->FieldName() + u' ' + b->GetValueToSQL(), a->FieldName() + u' ' + a->GetValueToSQL());
    }
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    qputenv("VZ_HOME", fHome.path().toUtf8());
    fDb.Apagar();
    SchemaPronto(fDb.Nome());
    fCon = AbrirConexao(fDb.Parametros());
    QVERIFY(Executar(fCon, u"INSERT INTO pessoas (razaoSocial, tpCliente) VALUES ('CLIENTE D''ÁGUA', 'S')"_s));
    fPessoa = Linhas(fCon, u"SELECT LAST_INSERT_ID()"_s).toInt();
    QVERIFY(Executar(fCon, u"INSERT INTO produtos (nome, idgrupoProduto) VALUES ('FARINHA \\\\ 1KG', 1)"_s));
    fProduto = Linhas(fCon, u"SELECT LAST_INSERT_ID()"_s).toLongLong();
    // The cash account and payment type every filled text code points to.
    QVERIFY(Executar(fCon, u"INSERT INTO contas_caixa (codContasCaixa, descricao) VALUES ('''\\\\O''Brien ç', 'X')"_s));
    QVERIFY(Executar(fCon, u"INSERT INTO tipo_pg (codTipoPg, descricao) VALUES ('''\\\\', 'X')"_s));
    Confirmar(fCon);
  }
  void cleanupTestCase()
  {
    if (fCon.isValid())
      FecharConexao(fCon);
  }

  void idaEVolta_data()
  {
    QTest::addColumn<QString>("tabela");
    for (const char *t : {"livro_caixa", "contas", "empresa", "beneficiamentos", "cd_relatorios", "diferenca",
                          "pontuacao_fidelidade", "impostos"})
      QTest::newRow(t) << QString::fromLatin1(t);
  }
  void idaEVolta()
  {
    QFETCH(QString, tabela);
    if (tabela == u"livro_caixa") {
      TLivroCaixaDto d;
      Preencher(d);
      // Codes that the foreign keys find (the cash account's code fits its 12 characters).
      d.CodContasCaixa.SetValue(u"'\\O'Brien ç"_s);
      d.CodTipoPg.SetValue(u"'\\"_s);
      TLivroCaixaBlo blo(fCon);
      IdaEVolta(blo, d);
    } else if (tabela == u"contas") {
      TContaDto d;
      Preencher(d);
      d.IdPessoa.SetValue(fPessoa);
      d.RazaoSocial.SetValue(u"CLIENTE D'ÁGUA"_s);
      d.CodContasCaixa.SetValue(u"'\\O'Brien ç"_s);
      d.CodTipoPg.SetValue(u"'\\"_s);
      TBLO<TContaDto> blo(fCon);
      IdaEVolta(blo, d, {u"  p.razaoSocial AS razaoSocial,"_s},
                {u"  LEFT JOIN pessoas AS p ON (p.idPessoa = contas.idPessoa)"_s});
    } else if (tabela == u"empresa") {
      TEmpresaDto d;
      Preencher(d);
      TEmpresaBlo blo(fCon);
      IdaEVolta(blo, d);
    } else if (tabela == u"beneficiamentos") {
      TBeneficiamentosDto d;
      Preencher(d);
      d.IdProduto.SetValue(fProduto);
      d.Nome.SetValue(u"FARINHA \\ 1KG"_s);
      // A weighed quantity keeps its third decimal.
      d.Quantidade.SetValue(Currency::Parse(u"2.345"_s));
      QCOMPARE(d.Quantidade.GetValueToSQL(), u"2.345"_s);
      TBLO<TBeneficiamentosDto> blo(fCon);
      IdaEVolta(blo, d, {u"  pr.nome AS nome,"_s},
                {u"  LEFT JOIN produtos AS pr ON (pr.idProduto = beneficiamentos.idProduto)"_s});
    } else if (tabela == u"cd_relatorios") {
      TCdRelatoriosDto d;
      Preencher(d);
      TCdRelatoriosBlo blo(fCon);
      IdaEVolta(blo, d);
    } else if (tabela == u"diferenca") {
      TDiferencaDto d;
      Preencher(d);
      d.IdPessoa.SetValue(fPessoa);
      TDiferencaBlo blo(fCon);
      IdaEVolta(blo, d);
    } else if (tabela == u"pontuacao_fidelidade") {
      TPontuacaoDto d;
      Preencher(d);
      TPontuacaoBlo blo(fCon);
      IdaEVolta(blo, d);
    } else if (tabela == u"impostos") {
      TImpostosDto d;
      Preencher(d);
      TImpostosBlo blo(fCon);
      IdaEVolta(blo, d);
    }
  }

  // Properties whose names are not the column's with its first letter upper-cased.
  void nomesDePropriedade()
  {
    TCdRelatoriosDto r;
    QCOMPARE(r.SQL.PropertyName(), u"SQL"_s);
    QCOMPARE(r.FieldByProperty(u"SQL"_s), &r.SQL);
    TImpostosDto i;
    QCOMPARE(i.IdGrupoProduto.PropertyName(), u"IdGrupoProduto"_s);
    QCOMPARE(i.IdGrupoProduto.FieldName(), u"idgrupoProduto"_s);
    TContaDto c;
    QCOMPARE(c.CNPJRedeAdquirente.PropertyName(), u"CNPJRedeAdquirente"_s);
  }
};

VZ_TEST(TestIdaEVoltaCaixa)
#include "tst_IdaEVoltaCaixa.moc"
