#pragma once
// Fixture of the service-invoice tests: the schema in the class's database, a taker, a service
// product, and builders of service documents and of the municipality's files.
#include "core/Exceptions.h"
#include "data/Empresa.h"
#include "platform/db/Conexao.h"
#include "platform/db/EventosConexao.h"
#include "support/ApoioDados.h"
#include "support/ApoioSchema.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

class ApoioNfse
{
public:
  QTemporaryDir fPasta;
  vztest::TestDb fDb;
  QSqlDatabase fCon;

  void Preparar()
  {
    qputenv("VZ_HOME", fPasta.path().toUtf8());
    fDb.Apagar();
    SchemaPronto(fDb.Nome());
    fCon = AbrirConexao(fDb.Parametros());
  }
  void Encerrar()
  {
    if (fCon.isValid())
      FecharConexao(fCon);
  }
  // Each test starts with one taker, one service product, no documents and an empty pool.
  void Limpar()
  {
    fCon.rollback();
    for (const QString &t : {u"servicos_itens"_s, u"servicos"_s, u"rps"_s, u"pessoas"_s, u"produtos"_s})
      Executar(fCon, u"DELETE FROM "_s + t);
    Executar(fCon, u"INSERT IGNORE INTO cidades (codCidade, cidade, uf) VALUES ('2211001', 'Teresina', 'PI')"_s);
    Executar(fCon, u"INSERT INTO pessoas (idPessoa, razaoSocial, cpfCnpj, logradouro, numero, complemento, bairro, "
                   "cep, codCidade, tel, email, tpCliente) VALUES (1, 'Cliente São João Ltda', '11222333000181', "
                   "'Rua Álvaro Mendes', '1234', 'Sala 2', 'Centro', '64000020', '2211001', '(86)3221-0000', "
                   "'contato@cliente.com.br', 'S')"_s);
    Executar(fCon, u"INSERT INTO produtos (idProduto, nome, codServico, idCnae, pSN, status) VALUES "
                   "(1, 'Manutenção de sistemas', '0107', 6201501, 6, 'A')"_s);
    Confirmar(fCon);
  }

  // The provider as the settings keep it.
  static TEmpresa Prestador(int tributacaoIss = 7)
  {
    TEmpresa e;
    e.CodCidade = u"2211001"_s;
    e.Logradouro = u"Av. Frei Serafim, 100"_s;
    e.CRT = 1;
    e.TributacaoIss = tributacaoIss;
    return e;
  }

  // A waiting exit document of taker 1 (no date with an invalid emissao).
  void Servico(int id, const QDate &emissao, const QString &cancelado = u"N"_s, const QString &status = u"A"_s)
  {
    QSqlQuery q(fCon);
    q.prepare(u"INSERT INTO servicos (idServico, idPessoa, modoServ, dtEmissao, statusRps, cancelado, issRetido, "
              "codcidade, motivoCancelamento) VALUES (?, 1, 'S', ?, ?, ?, 'S', '2211001', ?)"_s);
    q.addBindValue(id);
    q.addBindValue(emissao.isValid() ? QVariant(emissao) : QVariant(QMetaType(QMetaType::QDate)));
    q.addBindValue(status);
    q.addBindValue(cancelado);
    q.addBindValue(cancelado == u"S"_s ? u"Desistência"_s : QString());
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
  }
  // Items 1..n of the document, RPS numbers from rpsInicial on (0: none), 2 x 150.00 each.
  void Itens(int idServico, int n, int rpsInicial, const QString &qtde = u"2"_s)
  {
    QStringList linhas;
    for (int i = 1; i <= n; ++i) {
      const QString rps = rpsInicial > 0 ? QString::number(rpsInicial + i - 1) : u"NULL"_s;
      const QString cod = rpsInicial > 0 ? u"'CV" + QString::number(rpsInicial + i - 1).rightJustified(6, u'0') + u"'"
                                         : u"NULL"_s;
      linhas << u"(" + QString::number(idServico) + u", " + QString::number(i) + u", 1, " + qtde +
                    u", 150, 'N', " + rps + u", " + cod + u", 10, 0, 5, 1.95, 9, 4.5, 0, 3, 0, 'Contrato')";
    }
    Executar(fCon, u"INSERT INTO servicos_itens (idServico, idItem, idProduto, qtde, valUn, cancelado, numRps, "
                   "codVerRps, deducoes, descCondicional, descIncondicional, vPIS, vCOFINS, vIRRF, vINSS, vCSLL, "
                   "outrasRetencoes, obs) VALUES "_s + linhas.join(u", "_s));
  }
  // Free numbers primeiro.. of the pool.
  void Pool(int primeiro, int n)
  {
    QStringList linhas;
    for (int i = 0; i < n; ++i)
      linhas << u"(" + QString::number(primeiro + i) + u", 'PV" + QString::number(primeiro + i).rightJustified(6, u'0') +
                    u"', 'S')";
    Executar(fCon, u"INSERT INTO rps (numero, codVer, disponivel) VALUES "_s + linhas.join(u", "_s));
  }

  // A file of the municipality in the test's folder.
  QString Arquivo(const QString &nome, const QByteArray &conteudo)
  {
    const QString caminho = QDir(fPasta.path()).filePath(nome);
    QFile f(caminho);
    if (f.open(QIODevice::WriteOnly))
      f.write(conteudo);
    return caminho;
  }
  // One return line: NFS-e numero for RPS rps with that net value and taker document.
  static QString LinhaNfse(int numero, int rps, const QString &liquido = u"285.55"_s,
                           const QString &cpfCnpj = u"11222333000181"_s)
  {
    QStringList c = u"N|501|1|NF5E0001|15|2021-12-05|12/2021|11222333000181|Cliente Sao Joao Ltda||Rua Alvaro Mendes|"
                    "1234|Sala 2|Centro|64000020|2211001|22|8632210000|contato@cliente.com.br|6201501|0107|2|150.00|"
                    "300.00|Manutencao de sistemas|Av. Frei Serafim, 100|2211001|22|1.95|9.00|4.50|3.00|18.45|0.00|"
                    "5.00|0.00|1|285.55|1|2|1|10.00|285.00|5.00|14.25|Contrato 12|1||"_s.split(u'|');
    c[1] = QString::number(numero);
    c[3] = u"NF" + QString::number(numero).rightJustified(6, u'0');
    c[4] = QString::number(rps);
    c[7] = cpfCnpj;
    c[37] = liquido;
    return c.join(u'|');
  }

  QString Valor(const QString &sql) { return Linhas(fCon, sql); }
};
