// The NF-e builder: a 20-item NFC-e and an NF-e of 990 items with 999 referenced notes, each built
// from its movement, then signed and checked against the official schema by one engine kept from
// document to document, as an emitter does; against building alone. The signing step is set beside
// its floor: one RSA-SHA1 signature with a key already open. Medians in milliseconds per document.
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
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>
#include <algorithm>
#include <vector>
#include <cstdio>
#include <cstdlib>

namespace {

const QString kSenhaBench = QStringLiteral("bench-pfx");

// Makes a throwaway self-signed certificate with the openssl program and returns the PFX bytes.
// The file c.pfx also stays in pasta, where the engine opens it by path, so the folder must live
// as long as the engine is in use.
QByteArray CriarPfx(const QTemporaryDir &pasta)
{
  // Empty when openssl is not installed; the process then fails to start, run returns false and
  // the exception below is thrown.
  const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
  auto run = [&](const QStringList &args) {
    QProcess p;
    p.setWorkingDirectory(pasta.path());
    p.start(openssl, args);
    return p.waitForFinished(60000) && p.exitCode() == 0;
  };
  // The password reaches openssl through the environment, which child processes inherit, so this
  // must be set before the pkcs12 step names it with env:.
  qputenv("VZ_BENCH_SENHA", kSenhaBench.toUtf8());
  // The second command reads the k.pem and c.pem written by the first, and && skips it if the
  // first failed. -nodes leaves the key without a passphrase, so openssl does not stop to ask for
  // one.
  const bool ok = run({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "k.pem", "-out", "c.pem", "-days", "2",
                       "-subj", "/CN=BENCH:33009911002506"}) &&
                  run({"pkcs12", "-export", "-in", "c.pem", "-inkey", "k.pem", "-out", "c.pfx", "-passout", "env:VZ_BENCH_SENHA"});
  if (!ok)
    throw Exception(QStringLiteral("openssl não gerou o certificado"));
  QFile f(pasta.filePath(QStringLiteral("c.pfx")));
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

// Stores one movement with its items and referenced notes and commits it. The id doubles as the
// note number, since %1 appears twice in the statement. An NFC-e gets no buyer: name and document
// are passed as bare NULL, which is why the quotes belong to the arguments and not to the SQL
// text.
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
  // Rows are gathered into a single INSERT. The amounts agree with one another: 2 x 15.90 is
  // 31.80, on which 18% is 5.72, 1.65% is 0.52 and 7.6% is 2.42 after rounding.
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
    // Makes distinct 44-digit access keys: 25 fixed digits, a 9-digit number padded with zeros (i
    // = 0 gives 000000001) and 10 fixed digits.
    for (int i = 0; i < refs; ++i)
      r << QStringLiteral("(%1, 1, '3521113300991100250655001%2").arg(id).arg(i + 1, 9, 10, QLatin1Char('0')) +
               QStringLiteral("1000000000')");
    bench::Exec(db, QStringLiteral("INSERT INTO notas_referenciadas (idMovimentacao, tipo, refNFe) VALUES ") + r.join(u','));
  }
  Confirmar(db);
}

double Ms(const QElapsedTimer &c)
{
  return double(c.nsecsElapsed()) / 1e6;
}

// One RSA-SHA1 signature over a SignedInfo-sized text, with the key opened beforehand.
double AssinaturaRsa(const QByteArray &pfx, int rodadas)
{
  // d2i_PKCS12 moves the pointer it is given past the data it read, so it gets a local copy.
  const unsigned char *p = reinterpret_cast<const unsigned char *>(pfx.constData());
  PKCS12 *p12 = d2i_PKCS12(nullptr, &p, long(pfx.size()));
  EVP_PKEY *chave = nullptr;
  X509 *cert = nullptr;
  // On success the key and certificate are handed to the caller, who must free them. They remain
  // usable after p12 is freed, and are released after the loop.
  if (!p12 || !PKCS12_parse(p12, kSenhaBench.toUtf8().constData(), &chave, &cert, nullptr))
    throw Exception(QStringLiteral("PFX do benchmark ilegível"));
  PKCS12_free(p12);
  const QByteArray texto(600, 'x');
  std::vector<double> t;
  for (int i = 0; i < rodadas; ++i) {
    QElapsedTimer c;
    c.start();
    // The context is created and freed inside the timed part, while opening the PFX stays outside
    // it.
    EVP_MD_CTX *ctx = EVP_MD_CTX_new();
    // Room for the 256 bytes that a 2048-bit RSA key produces. n goes in as the capacity and comes
    // back as the length written, so it is reset in each round.
    unsigned char sig[512];
    size_t n = sizeof sig;
    if (EVP_DigestSignInit(ctx, nullptr, EVP_sha1(), nullptr, chave) != 1 ||
        EVP_DigestSign(ctx, sig, &n, reinterpret_cast<const unsigned char *>(texto.constData()), size_t(texto.size())) != 1)
      throw Exception(QStringLiteral("assinatura RSA falhou"));
    EVP_MD_CTX_free(ctx);
    t.push_back(Ms(c));
  }
  EVP_PKEY_free(chave);
  X509_free(cert);
  return bench::Mediana(t);
}

// Medians in milliseconds. construir comes from a separate build, while assinar and schema are
// parts of completo and must not be added to it.
struct TTempo
{
  double construir = 0, completo = 0, assinar = 0, schema = 0;
};

// Alternates building alone with building, signing and checking, so that drift touches both alike.
TTempo Medir(QSqlDatabase &db, nfe::TMotorNFe &motor, qint64 mov, int rodadas)
{
  std::vector<double> construir, completo, assinar, schema;
  for (int i = 0; i < rodadas; ++i) {
    {
      // The time is stored before raiz is destroyed, so its destructor is not counted. The block
      // ends this builder before the second one starts on the same engine.
      QElapsedTimer c;
      c.start();
      emissaonfe::TRaizXML raiz(&motor, db);
      raiz.SetMovimentacao(mov);
      raiz.Salvar();
      construir.push_back(Ms(c));
    }
    // Runs across the whole document, with passo timing the signing and checking steps inside it.
    // completo is therefore about the build plus those two.
    QElapsedTimer c;
    c.start();
    emissaonfe::TRaizXML raiz(&motor, db);
    raiz.SetMovimentacao(mov);
    raiz.Salvar();
    QElapsedTimer passo;
    passo.start();
    // Signing has to follow Salvar, which builds the document, and precede Validar, so that the
    // signed form is what gets checked.
    motor.Assinar();
    assinar.push_back(Ms(passo));
    passo.restart();
    QString erros;
    if (!motor.Validar(erros))
      throw Exception(erros);
    schema.push_back(Ms(passo));
    completo.push_back(Ms(c));
    // Checked after the times are taken, so the text search does not weigh on them. It stops the
    // run if signing left no signature in the document.
    if (!motor.NotasFiscais.first().xmlOriginal.contains(QStringLiteral("<Signature")))
      throw Exception(QStringLiteral("documento sem assinatura"));
  }
  // Follows the declaration order of TTempo. All four fields are doubles, so reordering them there
  // would swap results without a compile error.
  return {bench::Mediana(construir), bench::Mediana(completo), bench::Mediana(assinar), bench::Mediana(schema)};
}

// rsa is the time of one bare signature, so the second ratio shows how much signing a document
// costs beyond the RSA operation itself: 6 ms against 2 ms prints 3.0.
void Imprimir(const char *rotulo, const TTempo &t, double rsa)
{
  std::printf("%s: construir+assinar+validar %.2f ms; piso (construir) %.2f ms; razão %.2f\n", rotulo, t.completo,
              t.construir, t.completo / t.construir);
  std::printf("%s: assinar %.2f ms; piso (uma assinatura RSA com a chave aberta) %.2f ms; razão %.1f; schema %.2f ms\n",
              rotulo, t.assinar, rsa, t.assinar / rsa, t.schema);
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
  // atoi gives 0 for text that is not a number, and max raises that to one round. Without the
  // argument there are 20.
  const int rodadas = argc > 2 ? std::max(1, atoi(argv[2])) : 20;
  try {
    QTemporaryDir home;
    qputenv("VZ_HOME", home.path().toUtf8());
    const QString banco = QStringLiteral("vz_bench_raizxml");
    bench::NovoBanco(banco, true);
    QSqlDatabase db = AbrirConexao(bench::Parametros(banco));
    // The movements refer to nature of operation 1 and product 1, so both must exist. IGNORE keeps
    // a row that is already there instead of failing.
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
    // Sets the shared company data before any document is built. The same e later supplies UF and
    // Ambiente to the engine, which keeps the two in step.
    Empresa() = e;
    // The ids 1 and 2 are the ones handed to Medir below.
    Movimento(db, 1, true, 20, 0);
    Movimento(db, 2, false, 990, 999);
    // Declared before motor and so destroyed after it, which keeps c.pfx on disk for the engine's
    // lifetime.
    QTemporaryDir pasta;
    const QByteArray pfx = CriarPfx(pasta);

    // The engine of the process, configured as the emitter leaves it.
    nfe::TMotorNFe motor;
    // A reference, not a copy: the later changes of ModeloDF through c act on the engine itself.
    nfe::TConfiguracaoNFe &c = motor.Configuracoes;
    c.PathSchemas = schemas;
    c.UF = e.UF;
    c.tpAmb = e.Ambiente;
    c.VersaoDF = nfe::TVersaoDF::v400;
    c.IdCSC = QStringLiteral("000001");
    c.CSC = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
    c.SSLLib = nfe::TSSLLib::OpenSSL;
    c.ArquivoPFX = pasta.filePath(QStringLiteral("c.pfx"));
    c.SenhaProtegida = kSenhaBench;
    // A single signature is brief, so it gets five times the rounds, 100 by default, for a
    // steadier median.
    const double rsa = AssinaturaRsa(pfx, rodadas * 5);
    c.ModeloDF = nfe::TModeloDF::NFCe;
    Imprimir("NFC-e 20 itens", Medir(db, motor, 1, rodadas), rsa);
    // The engine is reused, so the model has to be switched before the NF-e is built.
    c.ModeloDF = nfe::TModeloDF::NFe;
    // The large note takes a tenth of the rounds, but at least one: 20 gives 2, and 5 gives 0,
    // raised to 1.
    Imprimir("NF-e 990 itens e 999 NFref", Medir(db, motor, 2, std::max(1, rodadas / 10)), rsa);
    FecharConexao(db);
  } catch (const Exception &e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
