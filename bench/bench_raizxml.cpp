// The NF-e builder: a 20-item NFC-e and an NF-e of 990 items with 999 referenced notes, each built
// from its movement, checked against the official schema and signed, timed against parsing and
// checking the same finished XML. Prints milliseconds per document and the ratio.
// Arguments: the folder of the official schemas (PL_009_V4) and, optionally, the rounds.
#include "ApoioBench.h"
#include "data/EmpresaAtual.h"
#include "fiscal/nfe/RaizXML.h"
#include "core/Clock.h"
#include "platform/db/EventosConexao.h"
#include "platform/nfe/AssinaturaNFe.h"
#include "platform/nfe/LeitorNFe.h"
#include "platform/nfe/SchemaNFe.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

const QString kSenhaBench = QStringLiteral("bench-pfx");

QByteArray CriarPfx(const QTemporaryDir &pasta)
{
  const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
  auto run = [&](const QStringList &args) {
    QProcess p;
    p.setWorkingDirectory(pasta.path());
    p.start(openssl, args);
    return p.waitForFinished(60000) && p.exitCode() == 0;
  };
  qputenv("VZ_BENCH_SENHA", kSenhaBench.toUtf8());
  const bool ok = run({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "k.pem", "-out", "c.pem", "-days", "2",
                       "-subj", "/CN=BENCH:33009911002506"}) &&
                  run({"pkcs12", "-export", "-in", "c.pem", "-inkey", "k.pem", "-out", "c.pfx", "-passout", "env:VZ_BENCH_SENHA"});
  if (!ok)
    throw Exception(QStringLiteral("openssl não gerou o certificado"));
  QFile f(pasta.filePath(QStringLiteral("c.pfx")));
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

void Movimento(QSqlDatabase &db, qint64 id, bool nfce, int itens, int refs)
{
  bench::Exec(db, QStringLiteral("INSERT INTO movimentacao (idMovimentacao, especie, tpNota, modoMov, stMov, dtMovimentacao, "
                                 "hrMovimentacao, dtEmissao, hrEmissao, numNF, serie, idAidf, idNatOp, tpEmissao, finNFe, "
                                 "nomePessoa, cpfCnpj, rgIe, logradouro, numero, bairro, codCidade, cidade, uf, cep, codPais, "
                                 "modFrete) VALUES (%1, '%2', 'NFe', 'S', 'M', '2021-12-03', '15:00:00', '2021-12-03', "
                                 "'14:05:09', %1, '1', 1, 1, '1', 1, %3, %4, '', 'Av. Brasil', '2000', 'Jardins', '3550308', "
                                 "'Sao Paulo', 'SP', '01430000', '1058', 9)")
                      .arg(id)
                      .arg(nfce ? QStringLiteral("NFCE") : QStringLiteral("NFE"))
                      .arg(nfce ? QStringLiteral("NULL") : QStringLiteral("'Comprador Ltda'"))
                      .arg(nfce ? QStringLiteral("NULL") : QStringLiteral("'11222333000181'")));
  QStringList linhas;
  for (int i = 1; i <= itens; ++i)
    linhas << QStringLiteral("(%1, %2, 1, 2, 15.90, 31.80, '5102', 0, '000', 31.80, 18, 5.72, '-1', '01', 31.80, 1.65, "
                             "0.52, '01', 31.80, 7.6, 2.42)")
                  .arg(id)
                  .arg(i);
  bench::Exec(db, QStringLiteral("INSERT INTO itens (idMovimentacao, idItem, idProduto, qtde, valUn, subTotal, codCfop, orig, "
                                 "cstICMS, bcICMS, pICMS, vICMS, cstIPI, cstPIS, bcPIS, pPIS, vPIS, cstCOFINS, bcCOFINS, "
                                 "pCOFINS, vCOFINS) VALUES ") +
                      linhas.join(u','));
  if (refs > 0) {
    QStringList r;
    for (int i = 0; i < refs; ++i)
      r << QStringLiteral("(%1, 1, '3521113300991100250655001%2").arg(id).arg(i + 1, 9, 10, QLatin1Char('0')) +
               QStringLiteral("1000000000')");
    bench::Exec(db, QStringLiteral("INSERT INTO notas_referenciadas (idMovimentacao, tipo, refNFe) VALUES ") + r.join(u','));
  }
  Confirmar(db);
}

struct TTempo
{
  double construir = 0, referencia = 0;
};

TTempo Medir(QSqlDatabase &db, qint64 mov, const QByteArray &pfx, const QString &schemas, int rodadas)
{
  TTempo t;
  QString assinada;
  QElapsedTimer cron;
  cron.start();
  for (int i = 0; i < rodadas; ++i) {
    emissaonfe::TRaizXML raiz(nullptr, db);
    raiz.SetMovimentacao(mov);
    raiz.Salvar();
    QFile f(raiz.FileName());
    f.open(QIODevice::ReadOnly);
    const QString xml = QString::fromUtf8(f.readAll());
    assinada = nfe::AssinarXML(xml, QStringLiteral("infNFe"), pfx, kSenhaBench);
    const QString erros = nfe::ValidarSchema(assinada, schemas);
    if (!erros.isEmpty())
      throw Exception(erros);
  }
  t.construir = double(cron.nsecsElapsed()) / 1e6 / rodadas;
  cron.restart();
  for (int i = 0; i < rodadas; ++i) {
    const nfe::TNFeLida lida = nfe::LerNFe(assinada);
    const QString erros = nfe::ValidarSchema(assinada, schemas);
    if (!erros.isEmpty() || lida.nfe.det.isEmpty())
      throw Exception(erros);
  }
  t.referencia = double(cron.nsecsElapsed()) / 1e6 / rodadas;
  return t;
}

} // namespace

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "uso: bench_raizxml <pasta dos schemas PL_009_V4> [rodadas]\n");
    return 2;
  }
  const QString schemas = QString::fromLocal8Bit(argv[1]);
  const int rodadas = argc > 2 ? std::max(1, atoi(argv[2])) : 20;
  try {
    QTemporaryDir home;
    qputenv("VZ_HOME", home.path().toUtf8());
    const QString banco = QStringLiteral("vz_bench_raizxml");
    bench::NovoBanco(banco, true);
    QSqlDatabase db = AbrirConexao(bench::Parametros(banco));
    for (const char *s : {"INSERT IGNORE INTO nat_op (idNatOp, descricao, tipo) VALUES (1, 'Venda', 'S')",
                          "INSERT IGNORE INTO produtos (idProduto, nome, un, ncm) VALUES (1, 'Arroz tipo 1', 'UN', '10063021')"})
      bench::Exec(db, QString::fromUtf8(s));
    Confirmar(db);
    TEmpresa e;
    e.CNPJ = QStringLiteral("33009911002506");
    e.RazaoSocial = QStringLiteral("Restaurante Sabor");
    e.Logradouro = QStringLiteral("Rua A");
    e.Numero = QStringLiteral("1");
    e.Bairro = QStringLiteral("Centro");
    e.CodCidade = QStringLiteral("3550308");
    e.Cidade = QStringLiteral("Sao Paulo");
    e.UF = QStringLiteral("SP");
    e.CEP = QStringLiteral("01001000");
    e.IE = QStringLiteral("110042490114");
    e.CRT = 3;
    e.Ambiente = 2;
    Empresa() = e;
    Movimento(db, 1, true, 20, 0);
    Movimento(db, 2, false, 990, 999);
    QTemporaryDir pasta;
    const QByteArray pfx = CriarPfx(pasta);

    const TTempo nfce = Medir(db, 1, pfx, schemas, rodadas);
    std::printf("NFC-e 20 itens: construir+validar+assinar %.2f ms; ler+validar o XML pronto %.2f ms; razão %.1f\n",
                nfce.construir, nfce.referencia, nfce.construir / nfce.referencia);
    const TTempo grande = Medir(db, 2, pfx, schemas, std::max(1, rodadas / 10));
    std::printf("NF-e 990 itens e 999 NFref: construir+validar+assinar %.2f ms; ler+validar o XML pronto %.2f ms; razão %.1f\n",
                grande.construir, grande.referencia, grande.construir / grande.referencia);
    FecharConexao(db);
  } catch (const Exception &e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
