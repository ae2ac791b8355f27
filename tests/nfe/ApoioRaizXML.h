#pragma once
// Fixture of the NF-e builder tests: the class's database with the whole schema, a company in SP,
// the registers a movement points to (carrier, country, nature, products, NCM rates, ANP names,
// payment types, series) and writers of movements, items, accounts and referenced notes whose
// columns a test row overrides.
#include "ApoioNFe.h"
#include "data/EmpresaAtual.h"
#include "fiscal/nfe/RaizXML.h"
#include "core/Clock.h"
#include "foundation/Configuracoes.h"
#include "core/Sistema.h"
#include "platform/db/Conexao.h"
#include "platform/db/EventosConexao.h"
#include "platform/nfe/LeitorNFe.h"
#include "support/ApoioDados.h"
#include "support/ApoioSchema.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QVariantMap>

namespace apoionfe {

class AmbienteRaizXML
{
public:
  QTemporaryDir home;
  vztest::TestDb db;
  QSqlDatabase con;

  void Preparar()
  {
    qputenv("VZ_HOME", home.path().toUtf8());
    db.Apagar();
    SchemaPronto(db.Nome());
    con = AbrirConexao(db.Parametros());
    SetVersaoProgramaParaTestes(QStringLiteral("4.1.10.192"));
    for (const char *s : {
             "INSERT IGNORE INTO pessoas (idPessoa, razaoSocial, cpfCnpj, rgIe) VALUES "
             "(900, 'Transportes Rapidos Ltda', '61.585.865/0001-51', '110.042.490.114')",
             "INSERT IGNORE INTO contas_caixa (codContasCaixa, descricao, tipo, tipoLancamento, tpTransferencia) "
             "VALUES ('1.01', 'Vendas', 'L', 'C', 0)",
             "INSERT IGNORE INTO paises (codPais, pais) VALUES (1058, 'BRASIL'), (2496, 'ESTADOS UNIDOS')",
             "INSERT INTO nat_op (idNatOp, descricao, tipo) VALUES (1, 'Venda de mercadoria', 'S'), "
             "(2, 'Devolucao de compra', 'S') ON DUPLICATE KEY UPDATE descricao = VALUES(descricao)",
             "INSERT IGNORE INTO produtos (idProduto, nome, un, ncm, cest, codBarras) VALUES "
             "(1, 'Arroz tipo 1', 'UN', '10063021', '', '7891234567895'), "
             "(2, 'Feijao carioca', 'KG', '07133319', '', ''), "
             "(3, 'Automovel sedan', 'UN', '87032310', '', ''), "
             "(4, 'Gas liquefeito P13', 'UN', '27111910', '', ''), "
             "(5, 'Oleo diesel S10', 'LT', '27101921', '', '')",
             "INSERT IGNORE INTO ncm (codNCM, descricao, pNacional, pEstadual, pMunicipal) VALUES "
             "('10063021', 'Arroz', 10, 5, 1), ('07133319', 'Feijao', 4, 2, 0)",
             "INSERT IGNORE INTO simp (comb_cProdANP, produto) VALUES ('210203001', 'GLP'), "
             "('820101012', 'OLEO DIESEL B S10 - COMUM')",
             "INSERT INTO tipo_pg (codTipoPg, descricao, tPag) VALUES ('01', 'Dinheiro', 1), ('03', 'Cartao', 3), "
             "('15', 'Boleto', 15) ON DUPLICATE KEY UPDATE tPag = VALUES(tPag)",
         })
      Executar(con, QString::fromUtf8(s));
    Confirmar(con);
  }

  void Encerrar()
  {
    vz::ClearFixedNow();
    Empresa() = TEmpresa();
    SetVersaoProgramaParaTestes(QString());
    if (con.isValid())
      FecharConexao(con);
  }

  // Each test starts from a company in SP and no movements.
  void Limpar(const QString &uf = QStringLiteral("SP"))
  {
    con.rollback();
    for (const char *t : {"itens", "notas_referenciadas", "movimentacao", "contas"})
      Executar(con, QStringLiteral("DELETE FROM ") + QLatin1String(t));
    Executar(con, QStringLiteral("DELETE FROM configuracoes WHERE grupo IN ('NFE', 'MYSQL', 'INFOGERAL')"));
    Confirmar(con);
    TEmpresa e;
    e.CNPJ = QStringLiteral("33.009.911/0025-06");
    e.RazaoSocial = QStringLiteral("Restaurante Sabor & Cia Ltda");
    e.Logradouro = QStringLiteral("Rua das Acácias");
    e.Numero = QStringLiteral("100");
    e.Bairro = QStringLiteral("Centro");
    e.CodCidade = uf == u"PR" ? QStringLiteral("4106902") : uf == u"BA" ? QStringLiteral("2927408") : QStringLiteral("3550308");
    e.Cidade = uf == u"PR" ? QStringLiteral("Curitiba") : uf == u"BA" ? QStringLiteral("Salvador") : QStringLiteral("São Paulo");
    e.UF = uf;
    e.CEP = QStringLiteral("01001-000");
    e.Tel = QStringLiteral("(11) 3333-4444");
    e.IE = uf == u"SP" ? QStringLiteral("110.042.490.114") : QString();
    e.CRT = 3;
    e.Ambiente = 2;
    e.IdToken = QStringLiteral("000001");
    e.CSC = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
    Empresa() = e;
    vz::SetFixedNow(QDateTime(QDate(2021, 12, 3), QTime(14, 5, 9)));
  }

  // A movement: an NF-e sale from SP to a company in SP, number 123, series 1; `campos` overrides.
  qint64 Movimento(const QVariantMap &campos = {}, qint64 id = 1)
  {
    QVariantMap m{{"idMovimentacao", id},
                  {"especie", "NFE"},
                  {"tpNota", "NFe"},
                  {"modoMov", "S"},
                  {"stMov", "M"},
                  {"dtMovimentacao", QDate(2021, 12, 3)},
                  {"hrMovimentacao", QTime(15, 0, 0)},
                  {"dtEmissao", QDate(2021, 12, 3)},
                  {"hrEmissao", QTime(14, 5, 9)},
                  {"numNF", 123},
                  {"serie", "1"},
                  {"idAidf", 1},
                  {"idNatOp", 1},
                  {"tpEmissao", "1"},
                  {"finNFe", 1},
                  {"nomePessoa", "Comprador Ltda"},
                  {"cpfCnpj", "11.222.333/0001-81"},
                  {"rgIe", ""},
                  {"logradouro", "Av. Brasil"},
                  {"numero", "2000"},
                  {"bairro", "Jardins"},
                  {"codCidade", "3550308"},
                  {"cidade", "São Paulo"},
                  {"uf", "SP"},
                  {"cep", "01430-000"},
                  {"codPais", "1058"},
                  {"modFrete", 9},
                  {"troco", 0}};
    for (auto it = campos.begin(); it != campos.end(); ++it)
      m[it.key()] = it.value();
    Inserir(QStringLiteral("movimentacao"), m);
    return id;
  }

  // An item: 2 × 15.90 of product 1, CST 000 at 18%, PIS and COFINS by rate, no IPI.
  void Item(qint64 mov, int idItem, const QVariantMap &campos = {})
  {
    QVariantMap m{{"idMovimentacao", mov}, {"idItem", idItem},   {"idProduto", 1},      {"qtde", "2"},
                  {"valUn", "15.90"},      {"subTotal", "31.80"}, {"codCfop", "5102"},   {"orig", 0},
                  {"cstICMS", "000"},      {"bcICMS", "31.80"},   {"pICMS", "18"},       {"vICMS", "5.72"},
                  {"cstIPI", "-1"},        {"cstPIS", "01"},      {"bcPIS", "31.80"},    {"pPIS", "1.65"},
                  {"vPIS", "0.52"},        {"cstCOFINS", "01"},   {"bcCOFINS", "31.80"}, {"pCOFINS", "7.6"},
                  {"vCOFINS", "2.42"}};
    for (auto it = campos.begin(); it != campos.end(); ++it)
      m[it.key()] = it.value();
    Inserir(QStringLiteral("itens"), m);
  }

  void Conta(qint64 mov, int idConta, const QVariantMap &campos)
  {
    QVariantMap m{{"idConta", idConta}, {"tpOrigem", "MOV"},       {"idOrigem", mov},
                  {"tipo", "C"},        {"status", "A"},           {"codTipoPg", "15"},   {"idCaixa", 1}, {"codContasCaixa", "1.01"},
                  {"dtLancamento", QDateTime(QDate(2021, 12, 3), QTime(14, 0))},
                  {"dtVencimento", QDateTime(QDate(2022, 1, 3), QTime(0, 0))}};
    for (auto it = campos.begin(); it != campos.end(); ++it)
      m[it.key()] = it.value();
    Inserir(QStringLiteral("contas"), m);
  }

  void Inserir(const QString &tabela, const QVariantMap &m)
  {
    QStringList nomes, marcas;
    for (auto it = m.begin(); it != m.end(); ++it) {
      nomes << it.key();
      marcas << QStringLiteral("?");
    }
    QSqlQuery q(con);
    q.prepare(QStringLiteral("INSERT INTO ") + tabela + u" (" + nomes.join(u',') + QStringLiteral(") VALUES (") +
              marcas.join(u',') + u')');
    for (auto it = m.begin(); it != m.end(); ++it)
      q.addBindValue(it.value());
    if (!q.exec())
      QTest::qFail(qPrintable(tabela + u": " + q.lastError().text()), __FILE__, __LINE__);
    Confirmar(con);
  }

  // Builds the movement in an engine of its own: the XML text, or the error message.
  struct TResultado
  {
    QString xml, erro, arquivo, chave;
    nfe::TNFe nfe;
  };
  TResultado Construir(qint64 mov)
  {
    TResultado r;
    emissaonfe::TRaizXML raiz(nullptr, con);
    raiz.SetMovimentacao(mov);
    try {
      raiz.Salvar();
      r.arquivo = raiz.FileName();
      r.chave = raiz.ChaveNfe();
      r.nfe = raiz.ACBrNFe().NotasFiscais.first().nfe;
      QFile f(r.arquivo);
      if (f.open(QIODevice::ReadOnly))
        r.xml = QString::fromUtf8(f.readAll());
    } catch (const Exception &e) {
      r.erro = e.Message();
    }
    return r;
  }
};

} // namespace apoionfe
