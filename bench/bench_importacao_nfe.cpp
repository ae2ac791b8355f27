// Suppliers' NF-e files: listing a folder of 1,000 documents of about 50 KB as the import screen does
// (key check of the names, each file's header, the keys already imported) against the floor: reading
// the same bytes and, from them, the header fields the list needs; and importing a
// document of 990 tied items (ties read once, header, items, one commit) against its item rows
// written by plain prepared INSERTs. Prints both times and their ratios; the best of three runs.
//   VZ_TEST_DB_HOST/PORT/USER/PASSWORD name the server (scripts/mariadb-private gives them).
#include "ApoioBench.h"
#include "core/Currency.h"
#include "data/EmpresaAtual.h"
#include "operations/ImportacaoNFe.h"
#include "operations/VinculoFornecedor.h"
#include "platform/db/Conexao.h"
#include "platform/db/EventosConexao.h"
#include "platform/db/Transacao.h"
#include "platform/nfe/ChaveNFe.h"
#include "platform/nfe/LeitorNFe.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <cstdio>

namespace {

using namespace bench;

constexpr int kArquivos = 1000;
constexpr int kItens = 990;
const QString kCnpj = QStringLiteral("11222333000181");

QString Chave(int numero)
{
  const QString base = QStringLiteral("352112") + kCnpj + QStringLiteral("55001") + QString::number(numero).rightJustified(9, u'0') +
                       QStringLiteral("112345678");
  return base + TValidaChaveNFe::DigitoVerificador(base);
}

QString Fixture()
{
  QFile f(qEnvironmentVariable("VZ_SOURCE_DIR", QStringLiteral(".")) + QStringLiteral("/tests/fixtures/nfe-importacao/nfe400-proc.xml"));
  if (!f.open(QIODevice::ReadOnly))
    throw Exception(QStringLiteral("VZ_SOURCE_DIR must name the project (fixture not found)."));
  return QString::fromUtf8(f.readAll());
}

nfe::TNFe Nota990()
{
  nfe::TNFe n;
  n.Id = QStringLiteral("NFe") + Chave(99999);
  n.ide.nNF = 99999;
  n.ide.tpNF = 1;
  n.ide.dhEmi = QDateTime::currentDateTime();
  n.emitente.CNPJ = kCnpj;
  n.emitente.xNome = QStringLiteral("FORNECEDOR BENCH");
  for (int i = 1; i <= kItens; ++i) {
    nfe::TDet d;
    d.prod.cProd = QStringLiteral("C%1").arg(i);
    d.prod.cEAN = QStringLiteral("SEM GTIN");
    d.prod.xProd = QStringLiteral("ITEM %1").arg(i);
    d.prod.NCM = QStringLiteral("22021000");
    d.prod.CFOP = QStringLiteral("5102");
    d.prod.qCom = Currency::FromInt(2);
    d.prod.vProd = Currency::FromInt(20);
    d.imposto.ICMS.grupo = QStringLiteral("ICMS00");
    d.imposto.ICMS.Add(QStringLiteral("orig"), QStringLiteral("0"));
    d.imposto.ICMS.Add(QStringLiteral("CST"), QStringLiteral("00"));
    d.imposto.ICMS.Add(QStringLiteral("vBC"), QStringLiteral("20.00"));
    d.imposto.ICMS.Add(QStringLiteral("pICMS"), QStringLiteral("18.0000"));
    d.imposto.ICMS.Add(QStringLiteral("vICMS"), QStringLiteral("3.60"));
    n.det.append(d);
  }
  return n;
}

} // namespace

int main(int argc, char *argv[])
{
  QCoreApplication app(argc, argv);
  try {
    const QString banco = QStringLiteral("vzbench_importacao_nfe");
    NovoBanco(banco, true);
    QSqlDatabase db = AbrirConexao(Parametros(banco));
    Empresa().CNPJ = QStringLiteral("33009911002506");

    // A folder of documents padded to about 50 KB each.
    QTemporaryDir pasta;
    const QString modelo = Fixture();
    const QString enchimento(50 * 1024 - int(modelo.size()), u'x');
    for (int i = 1; i <= kArquivos; ++i) {
      QString x = modelo;
      x.replace(QStringLiteral("35211211222333000181550010000012341123456785"), Chave(i));
      x.replace(QStringLiteral("<infCpl>PEDIDO 998</infCpl>"), QStringLiteral("<infCpl>") + enchimento + QStringLiteral("</infCpl>"));
      QFile f(pasta.filePath(Chave(i) + QStringLiteral(".xml")));
      if (!f.open(QIODevice::WriteOnly))
        throw Exception(f.errorString());
      f.write(x.toUtf8());
    }
    const QStringList nomes = QDir(pasta.path()).entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
    // The floor: each file's bytes read whole, and the few header fields the list needs read from
    // them by a streaming parser that stops at the recipient.
    qint64 bytes = 0;
    int cabecalhos = 0;
    const double leitura = MelhorDeTres([&] {
      bytes = 0;
      cabecalhos = 0;
      for (const QString &n : nomes) {
        QFile f(pasta.filePath(n));
        if (!f.open(QIODevice::ReadOnly))
          continue;
        const QByteArray dados = f.readAll();
        bytes += dados.size();
        QXmlStreamReader r(dados);
        while (!r.atEnd() && !(r.isEndElement() && r.name() == u"dest"))
          r.readNext();
        cabecalhos += r.isEndElement() ? 1 : 0;
      }
    });
    if (cabecalhos != kArquivos)
      throw Exception(QStringLiteral("floor: a header was not read"));
    // The screen's own listing: each file's header, one read of the keys already imported.
    int listadas = 0;
    QStringList naoLidos;
    const double listagem = MelhorDeTres([&] {
      naoLidos.clear();
      listadas = int(importacaonfe::ListarPasta(db, pasta.path(), Empresa().CNPJ, naoLidos).size());
      EncerrarLeitura(db);
    });
    if (!naoLidos.isEmpty())
      throw Exception(naoLidos.join(u'\n'));
    std::printf("folder of %d files (%.1f MB): listing %.3f s, floor (the bytes and their headers) %.3f s, ratio %.2f (%d listed)\n", kArquivos,
                bytes / 1048576.0, listagem, leitura, listagem / leitura, listadas);

    // A 990-item document, every item tied.
    Exec(db, QStringLiteral("INSERT INTO grupo_produtos (idgrupoProduto, descricao, tipo) VALUES (901, 'Bench', 'P')"));
    Exec(db, QStringLiteral("INSERT INTO produtos (idProduto, idgrupoProduto, nome, un, status, tpManufatura) VALUES "
                            "(500001, 901, 'PRODUTO BENCH', 'UN', 'A', 'T')"));
    Exec(db, QStringLiteral("INSERT INTO pessoas (idPessoa, tpFornecedor, razaoSocial, cpfCnpj) VALUES (7001, 'S', 'FORNECEDOR', "
                            "'11222333000181')"));
    Exec(db, QStringLiteral("INSERT INTO aidfs (especie, serie, ultimoNumero) VALUES ('NFE', '1', 0)"));
    Exec(db, QStringLiteral("INSERT IGNORE INTO nat_op (idNatOp, descricao, tipo) VALUES (902, 'COMPRA', 'E')"));
    Confirmar(db);
    const nfe::TNFe nota = Nota990();
    for (const nfe::TDet &d : nota.det)
      importacaonfe::GravarVinculo(db, 7001, 500001, d.prod.cProd, Currency::FromInt(1));
    importacaonfe::TEscolhasImportacao e;
    e.idNatOp = 902;
    e.codCfop = QStringLiteral("1102");
    e.impCadastro = QStringLiteral("N");
    auto apagar = [&] {
      Exec(db, QStringLiteral("DELETE FROM itens"));
      Exec(db, QStringLiteral("DELETE FROM movimentacao"));
      Confirmar(db);
    };
    const double importacao = MelhorDeTres([&] {
      apagar();
      if (!importacaonfe::ImportarNota(db, nota, e).Value)
        throw Exception(QStringLiteral("import refused"));
    });
    const double inserts = MelhorDeTres([&] {
      apagar();
      Exec(db, QStringLiteral("INSERT INTO movimentacao (idMovimentacao, dtMovimentacao, dtEmissao) VALUES (1, CURDATE(), CURDATE())"));
      QSqlQuery q(db);
      q.prepare(QStringLiteral("INSERT INTO itens (idMovimentacao, idItem, idProduto, qtde, valUn, subTotal, codCfop, bcICMS, "
                               "pICMS, vICMS, cstICMS) VALUES (1, ?, 500001, 2, 10, 20, '1102', 20, 18, 3.6, '000')"));
      for (int i = 1; i <= kItens; ++i) {
        q.addBindValue(i);
        if (!q.exec())
          throw Exception(q.lastError().text());
      }
      Confirmar(db);
    });
    std::printf("document of %d items: import %.3f s, plain INSERTs %.3f s, ratio %.1f\n", kItens, importacao, inserts,
                importacao / inserts);
    FecharConexao(db);
  } catch (const std::exception &e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
