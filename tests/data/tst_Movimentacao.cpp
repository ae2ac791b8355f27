#include "data/blo/Itens.h"
#include "data/blo/Movimentacao.h"
#include "platform/db/Conexao.h"
#include "support/ApoioComandoSql.h"
#include "support/ApoioDados.h"
#include "support/ApoioSchema.h"
#include "support/VzTest.h"

#include <QHash>
#include <QSqlQuery>
#include <QTest>
#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

const QString kDiverge = u" encontrada diverge de um."_s;

// The lines a select adds under its business object's default select, and a last line with the
// values it binds.
QStringList Acrescimo(const TComandoSql &comando, const QStringList &padrao)
{
  return ComValores(comando).mid(padrao.size());
}

std::unique_ptr<TDto> NovoDto(const QString &tabela)
{
  if (tabela == u"movimentacao")
    return std::make_unique<TMovimentacaoDto>();
  return std::make_unique<TItensDto>();
}

} // namespace

// Statements of the movement selects; no server needed.
class TestMovimentacaoComandos : public QObject
{
  Q_OBJECT

private slots:
  void selectPadrao_data()
  {
    QTest::addColumn<QStringList>("linhas");
    QTest::addColumn<QStringList>("inicio");
    QTest::addColumn<QStringList>("fim");
    QTest::newRow("movimentacao") << TMovimentacaoBlo(QSqlDatabase()).GetDefaultSelect()
                                  << QStringList{u"SELECT"_s, u"  movimentacao.idOperador,"_s,
                                                 u"  a.nomeExibicao AS nomeOperador,"_s,
                                                 u"  movimentacao.idMovimentacao,"_s}
                                  << QStringList{u"  movimentacao.tpIntermedio"_s, u"FROM movimentacao"_s,
                                                 u"  LEFT JOIN acesso_operadores AS a ON (a.idOperador = "
                                                 u"movimentacao.idOperador)"_s};
    QTest::newRow("itens") << TItensBlo(QSqlDatabase()).GetDefaultSelect()
                           << QStringList{u"SELECT"_s, u"  p.nome,"_s, u"  p.un,"_s, u"  itens.idMovimentacaoItem,"_s}
                           << QStringList{u"  itens.qtdeDevolvida"_s, u"FROM itens"_s,
                                          u"  JOIN produtos AS p ON (p.idProduto = itens.idProduto)"_s};
  }
  void selectPadrao()
  {
    QFETCH(QStringList, linhas);
    QFETCH(QStringList, inicio);
    QFETCH(QStringList, fim);
    QCOMPARE(linhas.mid(0, inicio.size()), inicio);
    QCOMPARE(linhas.mid(linhas.size() - fim.size()), fim);
  }

  void comandos_data()
  {
    QTest::addColumn<QStringList>("acrescimo");
    QTest::addColumn<QStringList>("esperado");
    const TMovimentacaoBlo mov{QSqlDatabase()};
    const TItensBlo itens{QSqlDatabase()};
    const QStringList padraoMov = mov.GetDefaultSelect();
    const QStringList padraoItens = itens.GetDefaultSelect();

    QTest::newRow("issued movement of a sale")
        << Acrescimo(mov.LinhasSelectByIdVenda(42), padraoMov)
        << QStringList{u"WHERE"_s, u"  stMov = ?"_s, u"  AND idVenda = ?"_s, u"valores: E | 42"_s};

    TFiltroMovimentacao f;
    f.DtInicio = QDate(2024, 3, 1);
    f.DtFim = QDate(2024, 3, 31);
    f.Finalidade = TFinNFe::Devolucao;
    f.Modo = DtoMovimentacao::TModoMov::Saida;
    f.Situacao = TSituacaoMov::Emitida;
    f.Tipo = TTipoNota::NFCe;
    QTest::newRow("filter: exit, issued, NFC-e")
        << Acrescimo(mov.LinhasSelect(f), padraoMov)
        << QStringList{u"WHERE"_s, u"  (dtMovimentacao BETWEEN ? AND ?)"_s, u"  AND finNFe  = ?"_s,
                       u"  AND modoMov = ?"_s, u"  AND stMov   = ?"_s, u"  AND tpNota  = ?"_s,
                       u"valores: 2024-03-01 | 2024-03-31 | 4 | S | E | NFCe"_s};
    f.Modo = DtoMovimentacao::TModoMov::Entrada;
    f.Situacao = TSituacaoMov::Rasurada;
    f.Tipo = TTipoNota::NFVC;
    f.Finalidade = TFinNFe::Normal;
    QTest::newRow("filter: codes that differ from the names")
        << Acrescimo(mov.LinhasSelect(f), padraoMov)
        << QStringList{u"WHERE"_s, u"  (dtMovimentacao BETWEEN ? AND ?)"_s, u"  AND finNFe  = ?"_s,
                       u"  AND modoMov = ?"_s, u"  AND stMov   = ?"_s, u"  AND tpNota  = ?"_s,
                       u"valores: 2024-03-01 | 2024-03-31 | 1 | E | R | NVC"_s};
    QTest::newRow("filter left as made: every condition stays")
        << Acrescimo(mov.LinhasSelect(TFiltroMovimentacao()), padraoMov)
        << QStringList{u"WHERE"_s, u"  (dtMovimentacao BETWEEN ? AND ?)"_s, u"  AND finNFe  = ?"_s,
                       u"  AND modoMov = ?"_s, u"  AND stMov   = ?"_s, u"  AND tpNota  = ?"_s,
                       u"valores: 1899-12-30 | 1899-12-30 | 0 | - | M | -"_s};
    QTest::newRow("one line of a movement")
        << Acrescimo(itens.LinhasSelectByIdItem(7, 3), padraoItens)
        << QStringList{u"WHERE"_s, u"  idMovimentacao = ?"_s, u"  AND idItem = ?"_s, u"valores: 7 | 3"_s};
    QTest::newRow("lines of a movement") << Acrescimo(itens.LinhasSelectByMovimentacao(7), padraoItens)
                                         << QStringList{u"WHERE"_s, u"  idMovimentacao = ?"_s, u"valores: 7"_s};
  }
  void comandos()
  {
    QFETCH(QStringList, acrescimo);
    QFETCH(QStringList, esperado);
    QCOMPARE(acrescimo, esperado);
  }

  // The line business object starts with a line of its own; the movement one with none.
  void objetoAtual()
  {
    const TItensBlo itens{QSqlDatabase()};
    QVERIFY(itens.Registro() != nullptr);
    QCOMPARE(itens.Registro()->State(), TState::New);
    QVERIFY(TMovimentacaoBlo(QSqlDatabase()).Registro() == nullptr);
  }
};

// The movement and line objects against the real tables, their selects and their writes.
class TestMovimentacao : public QObject
{
  Q_OBJECT
  QTemporaryDir fHome;
  vztest::TestDb fDb;
  QSqlDatabase fCon;
  QSqlDatabase fOutra; // another station
  static constexpr qint64 kProduto = 501;
  static constexpr qint64 kProdutoRemovido = 502;
  static constexpr int kOperador = 900;

  struct TColuna
  {
    QString Tipo;
    int Tamanho = 0;
    int Escala = 0;
  };

  // The table's columns by lower-case name.
  QHash<QString, TColuna> Colunas(const QString &tabela)
  {
    QHash<QString, TColuna> r;
    QSqlQuery q(fCon);
    q.exec(u"SELECT COLUMN_NAME, DATA_TYPE, COALESCE(CHARACTER_MAXIMUM_LENGTH, 0), COALESCE(NUMERIC_SCALE, 0) "
           u"FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = '"_s +
           tabela + u'\'');
    while (q.next())
      r.insert(q.value(0).toString().toLower(),
               TColuna{q.value(1).toString(), q.value(2).toInt(), q.value(3).toInt()});
    fCon.rollback();
    return r;
  }

  // Every written column gets a value fit to its column: texts as long as the column allows (up
  // to 40) holding a quote, an accent and a backslash; amounts with every decimal the column has.
  void Preencher(TDto &dto)
  {
    const QHash<QString, TColuna> colunas = Colunas(dto.GetTableName());
    int n = 0;
    for (TBaseField *f : dto.Fields()) {
      ++n;
      if (f->KeyField() != TKeyField::Normal)
        continue;
      const TColuna c = colunas.value(f->FieldName().toLower());
      switch (f->FieldType()) {
      case TFieldType::String:
        static_cast<TStringField *>(f)->SetValue(QString(u"d'Á\\"_s + f->FieldName()).left(std::min(c.Tamanho, 40)));
        break;
      case TFieldType::Integer:
        static_cast<TIntegerField *>(f)->SetValue(n);
        break;
      case TFieldType::Int64:
        static_cast<TInt64Field *>(f)->SetValue(n * 1000003LL);
        break;
      case TFieldType::Currency:
        static_cast<TCurrencyField *>(f)->SetValue(
            Currency::Parse(QString(QString::number(n) + u".2345"_s).chopped(4 - std::min(c.Escala, 4))));
        break;
      case TFieldType::Date:
        static_cast<TDateField *>(f)->SetValue(QDate(2024, 2, 29));
        break;
      case TFieldType::Time:
        static_cast<TTimeField *>(f)->SetValue(QTime(13, 45, 56));
        break;
      default:
        QFAIL(qPrintable(f->FieldName() + u": tipo sem valor de teste"_s));
      }
    }
  }

  // Each written field reads back as it was written.
  static void Comparar(const TDto &escrito, const TDto &lido)
  {
    for (qsizetype i = 0; i < escrito.Fields().size(); ++i) {
      const TBaseField *a = escrito.Fields()[i];
      const TBaseField *b = lido.Fields()[i];
      if (a->KeyField() == TKeyField::ForeignField)
        continue;
      QVERIFY2(!b->IsNull(), qPrintable(a->FieldName()));
      QCOMPARE(a->FieldName() + u'=' + b->GetValueToSQL(), a->FieldName() + u'=' + a->GetValueToSQL());
    }
  }

  qint64 Movimento(qint64 idVenda, const QString &stMov, const QString &modo = u"S"_s,
                   const QString &tpNota = u"NFCe"_s, int finNFe = 1, const QString &data = u"2024-03-10"_s)
  {
    static qint64 id = 1000;
    ++id;
    Executar(fCon, u"INSERT INTO movimentacao (idMovimentacao, idVenda, stMov, modoMov, tpNota, finNFe, "
                   u"dtMovimentacao, dtEmissao, idOperador) VALUES (%1, %2, '%3', '%4', '%5', %6, '%7', '%7', %8)"_s
                       .arg(id)
                       .arg(idVenda)
                       .arg(stMov, modo, tpNota)
                       .arg(finNFe)
                       .arg(data)
                       .arg(kOperador));
    return id;
  }

  void Item(qint64 idMov, int idItem, qint64 idProduto = kProduto)
  {
    Executar(fCon, u"INSERT INTO itens (idMovimentacao, idItem, idProduto, qtde, valUn) VALUES (%1, %2, %3, 1.5, 2)"_s
                       .arg(idMov)
                       .arg(idItem)
                       .arg(idProduto));
  }

  // The rows another station sees now.
  QString Visto(const QString &sql)
  {
    const QString r = Linhas(fOutra, sql);
    fOutra.rollback();
    return r;
  }

  void DerrubarSessao(QSqlDatabase &con)
  {
    const QString id = Valor(con, u"SELECT CONNECTION_ID()"_s).toString();
    vztest::TestDb::ExecAdmin(u"KILL CONNECTION "_s + id);
  }

  std::shared_ptr<TMovimentacaoDto> Ler(TMovimentacaoBlo &blo, qint64 id)
  {
    const auto r = blo.SelectBy(u"idMovimentacao"_s, QVariant(id));
    if (r.HasError || r.Value->Count() != 1)
      return nullptr;
    return std::shared_ptr<TMovimentacaoDto>(r.Value->Extract(r.Value->First()));
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    qputenv("VZ_HOME", fHome.path().toUtf8());
    fDb.Apagar();
    SchemaPronto(fDb.Nome());
    fCon = AbrirConexao(fDb.Parametros());
    fOutra = AbrirConexao(fDb.Parametros());
    Executar(fCon, u"INSERT INTO produtos (idProduto, nome, un) VALUES (%1, 'Queijo d''Minas \\\\ peso', 'KG'), "
                   u"(%2, 'Vela', 'UN')"_s.arg(kProduto).arg(kProdutoRemovido));
    Executar(fCon, u"INSERT INTO acesso_operadores (idOperador, nomeExibicao) VALUES (%1, 'Ana d''Ávila')"_s.arg(kOperador));
    QVERIFY(fCon.commit());
  }
  void cleanupTestCase()
  {
    if (fCon.isValid())
      FecharConexao(fCon);
    if (fOutra.isValid())
      FecharConexao(fOutra);
  }
  void init()
  {
    if (!Valor(fCon, u"SELECT 1"_s).isValid()) // a test that failed with its session killed
      Reconectar(fCon);
    Executar(fCon, u"DELETE FROM movimentacao"_s);
    QVERIFY(fCon.commit());
  }

  // Every field that is written has a column of the table, of its kind; amounts keep every
  // decimal of their column (the currency type holds 4 at most).
  void colunasDaTabela_data()
  {
    QTest::addColumn<QString>("tabela");
    QTest::newRow("movimentacao") << u"movimentacao"_s;
    QTest::newRow("itens") << u"itens"_s;
  }
  void colunasDaTabela()
  {
    QFETCH(QString, tabela);
    const QHash<QString, TColuna> colunas = Colunas(tabela);
    const QHash<TFieldType, QStringList> tipos{
        {TFieldType::String, {u"varchar"_s, u"char"_s, u"text"_s, u"mediumtext"_s}},
        {TFieldType::Integer, {u"int"_s, u"smallint"_s, u"tinyint"_s}},
        {TFieldType::Int64, {u"bigint"_s}},
        {TFieldType::Currency, {u"decimal"_s}},
        {TFieldType::Date, {u"date"_s}},
        {TFieldType::Time, {u"time"_s}},
    };
    const std::unique_ptr<TDto> dto = NovoDto(tabela);
    for (const TBaseField *f : dto->Fields()) {
      if (f->KeyField() == TKeyField::ForeignField)
        continue;
      const QString nome = f->FieldName();
      QVERIFY2(colunas.contains(nome.toLower()), qPrintable(nome + u": coluna ausente em "_s + tabela));
      const TColuna c = colunas.value(nome.toLower());
      QVERIFY2(tipos.value(f->FieldType()).contains(c.Tipo), qPrintable(nome + u": "_s + c.Tipo));
      if (f->FieldType() == TFieldType::Currency)
        QCOMPARE(nome + u'=' + QString::number(f->QtdeDecimals()), nome + u'=' + QString::number(std::min(c.Escala, 4)));
    }
  }

  // Written through the business object, committed, read back through the object's own select:
  // every field as written (quotes and backslashes in the texts, the third decimal of a weighed
  // quantity), and the joined names.
  void idaEVolta_data()
  {
    QTest::addColumn<QString>("tabela");
    QTest::newRow("movimentacao") << u"movimentacao"_s;
    QTest::newRow("itens") << u"itens"_s;
  }
  void idaEVolta()
  {
    QFETCH(QString, tabela);
    if (tabela == u"movimentacao") {
      TMovimentacaoDto dto;
      Preencher(dto);
      dto.StMov.SetValue(u"E"_s);
      dto.IdVenda.SetValue(77);
      dto.IdOperador.SetValue(kOperador);
      TMovimentacaoBlo blo(fCon);
      blo.SetDto(&dto);
      const TReturnBoolean w = blo.Post();
      QVERIFY2(!w.HasError, qPrintable(w.Mensage));
      QVERIFY(fCon.commit());
      const auto r = blo.SelectByIdVenda(77);
      QVERIFY2(!r.HasError, qPrintable(r.Mensage));
      Comparar(dto, *r.Value);
      QCOMPARE(r.Value->NomeOperador.Value(), u"Ana d'Ávila"_s);
    } else {
      const qint64 mov = Movimento(1, u"M"_s);
      QVERIFY(fCon.commit());
      TItensDto dto;
      Preencher(dto);
      dto.IdMovimentacao.SetValue(mov);
      dto.IdProduto.SetValue(kProduto);
      dto.Qtde.SetValue(Currency::Parse(u"0.755"_s));
      TItensBlo blo(fCon);
      blo.SetDto(&dto);
      const TReturnBoolean w = blo.Post();
      QVERIFY2(!w.HasError, qPrintable(w.Mensage));
      QVERIFY(fCon.commit());
      const auto r = blo.SelectByIdItem(mov, dto.IdItem.Value());
      QVERIFY2(!r.HasError, qPrintable(r.Mensage));
      Comparar(dto, *r.Value);
      QCOMPARE(r.Value->Qtde.Value(), Currency::Parse(u"0.755"_s));
      QCOMPARE(r.Value->Nome.Value(), u"Queijo d'Minas \\ peso"_s);
      QCOMPARE(r.Value->Un.Value(), u"KG"_s);
    }
    fCon.rollback();
  }

  // Only the issued movement of the sale counts; none or two are the same error.
  void selectByIdVenda_data()
  {
    QTest::addColumn<QStringList>("situacoes");
    QTest::addColumn<bool>("encontrado");
    QTest::newRow("issued") << QStringList{u"E"_s} << true;
    QTest::newRow("issued beside a cancelled one") << QStringList{u"C"_s, u"E"_s} << true;
    QTest::newRow("still being assembled") << QStringList{u"M"_s} << false;
    QTest::newRow("cancelled") << QStringList{u"C"_s} << false;
    QTest::newRow("two issued") << QStringList{u"E"_s, u"E"_s} << false;
    QTest::newRow("no movement") << QStringList{} << false;
  }
  void selectByIdVenda()
  {
    QFETCH(QStringList, situacoes);
    QFETCH(bool, encontrado);
    qint64 emitido = 0;
    for (const QString &st : situacoes) {
      const qint64 id = Movimento(55, st);
      if (st == u"E")
        emitido = id;
    }
    Movimento(56, u"E"_s); // another sale
    QVERIFY(fCon.commit());
    TMovimentacaoBlo blo(fCon);
    const auto r = blo.SelectByIdVenda(55);
    fCon.rollback();
    QCOMPARE(r.HasError, !encontrado);
    if (encontrado) {
      QCOMPARE(r.Value->IdMovimentacao.Value(), emitido);
      QVERIFY(r.Mensage.isEmpty());
    } else {
      QVERIFY(r.Value == nullptr);
      QCOMPARE(r.Mensage, u"A quantidade de registros de movimentacao"_s + kDiverge);
    }
  }

  void selectByIdItem_data()
  {
    QTest::addColumn<int>("idItem");
    QTest::addColumn<bool>("encontrado");
    QTest::newRow("one line") << 1 << true;
    QTest::newRow("two lines with the same number") << 2 << false;
    QTest::newRow("no such line") << 3 << false;
  }
  void selectByIdItem()
  {
    QFETCH(int, idItem);
    QFETCH(bool, encontrado);
    const qint64 mov = Movimento(1, u"M"_s);
    Item(mov, 1);
    Item(mov, 2);
    Item(mov, 2);
    Item(Movimento(2, u"M"_s), 3); // another movement
    QVERIFY(fCon.commit());
    TItensBlo blo(fCon);
    const auto r = blo.SelectByIdItem(mov, idItem);
    fCon.rollback();
    QCOMPARE(r.HasError, !encontrado);
    if (encontrado) {
      QCOMPARE(r.Value->IdItem.Value(), idItem);
      QCOMPARE(r.Value->IdMovimentacao.Value(), mov);
    } else {
      QVERIFY(r.Value == nullptr);
      QCOMPARE(r.Mensage, u"A quantidade de registros de itens"_s + kDiverge);
    }
  }

  // The lines of one movement; a line whose product row is gone is left out.
  void selectByMovimentacao()
  {
    const qint64 mov = Movimento(1, u"M"_s);
    Item(mov, 1);
    Item(mov, 2, kProdutoRemovido);
    Item(mov, 3);
    Item(Movimento(2, u"M"_s), 1);
    QVERIFY(fCon.commit());
    Executar(fOutra, u"SET FOREIGN_KEY_CHECKS = 0"_s);
    Executar(fOutra, u"DELETE FROM produtos WHERE idProduto = %1"_s.arg(kProdutoRemovido));
    QVERIFY(fOutra.commit());
    Executar(fOutra, u"SET FOREIGN_KEY_CHECKS = 1"_s);

    TItensBlo blo(fCon);
    const auto r = blo.SelectByMovimentacao(mov);
    fCon.rollback();
    QVERIFY2(!r.HasError, qPrintable(r.Mensage));
    QStringList itens;
    for (const TItensDto *i : *r.Value)
      itens << QString::number(i->IdItem.Value()) + u':' + i->Nome.Value();
    itens.sort();
    QCOMPARE(itens, (QStringList{u"1:Queijo d'Minas \\ peso"_s, u"3:Queijo d'Minas \\ peso"_s}));
  }

  // Every condition of the filter holds for what is listed.
  void select()
  {
    const qint64 certo = Movimento(1, u"E"_s, u"S"_s, u"NFCe"_s, 1, u"2024-03-10"_s);
    Movimento(2, u"E"_s, u"E"_s, u"NFCe"_s, 1, u"2024-03-10"_s);
    Movimento(3, u"A"_s, u"S"_s, u"NFCe"_s, 1, u"2024-03-10"_s);
    Movimento(4, u"E"_s, u"S"_s, u"NFe"_s, 1, u"2024-03-10"_s);
    Movimento(5, u"E"_s, u"S"_s, u"NFCe"_s, 4, u"2024-03-10"_s);
    Movimento(6, u"E"_s, u"S"_s, u"NFCe"_s, 1, u"2024-04-01"_s);
    QVERIFY(fCon.commit());
    TFiltroMovimentacao f;
    f.DtInicio = QDate(2024, 3, 1);
    f.DtFim = QDate(2024, 3, 31);
    f.Finalidade = TFinNFe::Normal;
    f.Modo = DtoMovimentacao::TModoMov::Saida;
    f.Situacao = TSituacaoMov::Emitida;
    f.Tipo = TTipoNota::NFCe;
    TMovimentacaoBlo blo(fCon);
    const auto r = blo.Select(f);
    fCon.rollback();
    QVERIFY2(!r.HasError, qPrintable(r.Mensage));
    QCOMPARE(r.Value->Count(), 1);
    QCOMPARE(r.Value->First()->IdMovimentacao.Value(), certo);
    QCOMPARE(r.Value->First()->NomeOperador.Value(), u"Ana d'Ávila"_s);
  }

  // The movement and its lines go; nothing is committed until the caller commits.
  void deleteByMovimentacao()
  {
    const qint64 mov = Movimento(1, u"M"_s);
    Item(mov, 1);
    Item(mov, 2);
    const qint64 outro = Movimento(2, u"M"_s);
    Item(outro, 1);
    QVERIFY(fCon.commit());
    const QString sql = u"SELECT m.idMovimentacao, i.idItem FROM movimentacao m LEFT JOIN itens i "
                        u"ON i.idMovimentacao = m.idMovimentacao ORDER BY 1, 2"_s;
    const QString antes = Visto(sql);

    TMovimentacaoBlo blo(fCon);
    TReturnBoolean r = blo.DeleteByMovimentacao(mov);
    QVERIFY2(!r.HasError, qPrintable(r.Mensage));
    QVERIFY(r.Value);
    QVERIFY(r.Mensage.isEmpty());
    QCOMPARE(Visto(sql), antes);
    QVERIFY(fCon.rollback());
    QCOMPARE(Visto(sql), antes);

    r = blo.DeleteByMovimentacao(mov);
    QVERIFY2(!r.HasError, qPrintable(r.Mensage));
    QVERIFY(fCon.commit());
    QCOMPARE(Visto(sql), u"%1:1"_s.arg(outro));
  }

  // Another station got there first: the row it removed is not silently "updated" or "deleted".
  void linhaRemovidaPorOutra_data()
  {
    QTest::addColumn<QString>("operacao");
    QTest::newRow("update") << u"update"_s;
    QTest::newRow("delete") << u"delete"_s;
    QTest::newRow("delete by movement") << u"deleteByMovimentacao"_s;
  }
  void linhaRemovidaPorOutra()
  {
    QFETCH(QString, operacao);
    const qint64 mov = Movimento(1, u"M"_s);
    QVERIFY(fCon.commit());
    TMovimentacaoBlo blo(fCon);
    const auto lido = Ler(blo, mov);
    QVERIFY(lido);
    fCon.rollback();
    Executar(fOutra, u"DELETE FROM movimentacao WHERE idMovimentacao = %1"_s.arg(mov));
    QVERIFY(fOutra.commit());

    TReturnBoolean r;
    blo.SetDto(lido.get());
    if (operacao == u"update") {
      lido->NomePessoa.SetValue(u"Outro"_s);
      r = blo.Post();
    } else if (operacao == u"delete") {
      lido->SetForDeleting();
      r = blo.Post();
    } else {
      r = blo.DeleteByMovimentacao(mov);
    }
    fCon.rollback();
    QVERIFY(r.HasError);
    QVERIFY(!r.Mensage.isEmpty());
    QCOMPARE(Visto(u"SELECT COUNT(*) FROM movimentacao"_s), u"0"_s);
  }

  // Two stations insert at once: two rows with two ids.
  void insercaoDupla()
  {
    TMovimentacaoDto a;
    TMovimentacaoDto b;
    for (TMovimentacaoDto *d : {&a, &b}) {
      d->DtMovimentacao.SetValue(QDate(2024, 3, 10));
      d->DtEmissao.SetValue(QDate(2024, 3, 10));
    }
    TMovimentacaoBlo aqui(fCon);
    TMovimentacaoBlo la(fOutra);
    aqui.SetDto(&a);
    la.SetDto(&b);
    const TReturnBoolean ra = aqui.Post();
    const TReturnBoolean rb = la.Post();
    QVERIFY2(!ra.HasError, qPrintable(ra.Mensage));
    QVERIFY2(!rb.HasError, qPrintable(rb.Mensage));
    QVERIFY(fCon.commit());
    QVERIFY(fOutra.commit());
    QVERIFY(a.IdMovimentacao.Value() != b.IdMovimentacao.Value());
    QCOMPARE(Visto(u"SELECT COUNT(DISTINCT idMovimentacao) FROM movimentacao"_s), u"2"_s);
  }

  // The session is gone in the middle of the work: an error, and nothing is written, not even
  // later on a new session.
  void conexaoPerdida_data()
  {
    QTest::addColumn<QString>("operacao");
    QTest::newRow("insert") << u"insert"_s;
    QTest::newRow("update") << u"update"_s;
    QTest::newRow("delete") << u"delete"_s;
    QTest::newRow("delete by movement") << u"deleteByMovimentacao"_s;
  }
  void conexaoPerdida()
  {
    QFETCH(QString, operacao);
    const qint64 mov = Movimento(1, u"M"_s);
    Item(mov, 1);
    QVERIFY(fCon.commit());
    const QString sql = u"SELECT m.idMovimentacao, m.nomePessoa, i.idItem FROM movimentacao m "
                        u"LEFT JOIN itens i ON i.idMovimentacao = m.idMovimentacao ORDER BY 1"_s;
    const QString antes = Visto(sql);
    TMovimentacaoBlo blo(fCon);
    const auto lido = Ler(blo, mov);
    QVERIFY(lido);
    TMovimentacaoDto novo;
    novo.DtMovimentacao.SetValue(QDate(2024, 3, 10));
    novo.DtEmissao.SetValue(QDate(2024, 3, 10));

    DerrubarSessao(fCon);
    TReturnBoolean r;
    if (operacao == u"insert") {
      blo.SetDto(&novo);
      r = blo.Post();
    } else if (operacao == u"update") {
      lido->NomePessoa.SetValue(u"Outro"_s);
      blo.SetDto(lido.get());
      r = blo.Post();
    } else if (operacao == u"delete") {
      lido->SetForDeleting();
      blo.SetDto(lido.get());
      r = blo.Post();
    } else {
      r = blo.DeleteByMovimentacao(mov);
    }
    QVERIFY(r.HasError);
    QVERIFY(!r.Mensage.isEmpty());
    if (fCon.isOpen())
      fCon.commit();
    QCOMPARE(Visto(sql), antes);
    Reconectar(fCon);
  }
};

VZ_TEST(TestMovimentacaoComandos)
VZ_TEST(TestMovimentacao)

#include "tst_Movimentacao.moc"
