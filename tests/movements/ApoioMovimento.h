#pragma once
// Fixture of the movement tests: the class's database with the whole schema, the company record,
// products with and without tax data, and readers of what was written.
#include "data/EmpresaAtual.h"
#include "core/Clock.h"
#include "foundation/DM1.h"
#include "foundation/OperadorLogado.h"
#include "platform/db/Conexao.h"
#include "platform/db/EventosConexao.h"
#include "data/qmc/DtoPessoa.h"
#include "data/qmc/DtoVenda.h"
#include "support/ApoioDados.h"
#include "support/ApoioSchema.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <memory>

using namespace Qt::StringLiterals;

class ApoioMovimento
{
public:
  QTemporaryDir fHome;
  vztest::TestDb fDb;
  QSqlDatabase fCon;

  // Products: 1 full taxes (CFOP 5656), 2 no CST at all, 3 no IPI CST, 4 fuel group "C",
  // 5 ICMS CST 060 with a rate, 6 service, 7 no group.
  void Preparar()
  {
    qputenv("VZ_HOME", fHome.path().toUtf8());
    fDb.Apagar();
    SchemaPronto(fDb.Nome());
    fCon = AbrirConexao(fDb.Parametros());
    Empresa().CodCidade = u"3550308"_s;
    Empresa().CNPJ = u"11.222.333/0001-81"_s;
    Empresa().Ambiente = 2;
    Empresa().CRT = 3;
    IdOperadorLogado = u"8"_s;
    IdCaixaEstacao = 1;
    for (const QString &s : {
             u"INSERT INTO grupo_produtos (idgrupoProduto, descricao, tipo) VALUES (101, 'Mercadorias', 'P'), "
             "(102, 'Combustíveis', 'C'), (103, 'Serviços', 'S')"_s,
             u"INSERT INTO produtos (idProduto, idgrupoProduto, nome, un, tpManufatura, codCfop, cstICMS, cstPIS, "
             "cstCOFINS, cstIPI, pICMS, pPIS, pCOFINS, pIPI) VALUES "
             "(1, 101, 'Arroz', 'UN', 'T', '5656', '000', '01', '01', '99', 18, 1.65, 7.6, 0), "
             "(2, 101, 'Sem CST', 'UN', 'T', '5656', NULL, NULL, NULL, NULL, 0, 0, 0, 0), "
             "(3, 101, 'Sem IPI', 'UN', 'T', '5656', '000', '01', '01', NULL, 18, 0, 0, 0), "
             "(4, 102, 'Gasolina', 'LT', 'T', '5656', '000', '01', '01', '99', 0, 0, 0, 0), "
             "(5, 101, 'Refrigerante', 'UN', 'T', '5405', '060', '04', '04', '99', 18, 0, 0, 0), "
             "(6, 103, 'Entrega', 'UN', 'T', '5933', '000', '01', '01', '99', 0, 0, 0, 0), "
             "(7, NULL, 'Avulso', 'UN', 'T', '5656', '000', '01', '01', '99', 0, 0, 0, 0)"_s,
             u"INSERT INTO tipo_pg (codTipoPg, descricao, tPag) VALUES ('01', 'Dinheiro', 1) "
             "ON DUPLICATE KEY UPDATE descricao = VALUES(descricao)"_s,
             u"INSERT IGNORE INTO contas_caixa (codContasCaixa, descricao, tipo, tipoLancamento, tpTransferencia) "
             "VALUES ('1.01', 'Vendas', 'L', 'C', 0), ('9.99', 'Estorno', 'L', '', 0)"_s,
             u"REPLACE INTO cfops (codCfop, descricao, estoque) VALUES ('5656', 'Venda', 0), ('5403', 'Venda ST', 0)"_s,
             u"INSERT INTO grade (idGrade, idProduto, nome) VALUES (1, 1, 'P'), (2, 1, 'M')"_s,
         })
      Executar(fCon, s);
    Confirmar(fCon);
  }
  void Encerrar()
  {
    vz::ClearFixedNow();
    IdOperadorLogado.clear();
    IdCaixaEstacao = 0;
    Empresa() = TEmpresa();
    if (fCon.isValid())
      FecharConexao(fCon);
  }
  // Each test starts without movements, series, accounts or movement settings.
  void Limpar()
  {
    fCon.rollback();
    for (const QString &t : {u"itens_grade"_s, u"itens"_s, u"notas_referenciadas"_s, u"movimentacao"_s, u"aidfs"_s,
                             u"contas"_s})
      Executar(fCon, u"DELETE FROM "_s + t);
    Executar(fCon, u"DELETE FROM configuracoes WHERE grupo IN ('NFCE', 'INFOGERAL', 'MYSQL')"_s);
    Confirmar(fCon);
    vz::SetFixedNow(QDateTime(QDate(2024, 5, 20), QTime(10, 30, 0)));
  }

  void Config(const QString &grupo, const QString &chave, const QString &valor)
  {
    QSqlQuery q(fCon);
    q.prepare(u"REPLACE INTO configuracoes (grupo, chave, valor) VALUES (UPPER(?), UPPER(?), ?)"_s);
    q.addBindValue(grupo);
    q.addBindValue(chave);
    q.addBindValue(valor);
    if (!q.exec())
      QTest::qFail(qPrintable(q.lastError().text()), __FILE__, __LINE__);
  }
  void Serie(const QString &especie, const QString &serie, const QString &ultimo, int numFinal = 99999999)
  {
    Executar(fCon, u"INSERT INTO aidfs (especie, serie, aidf, numInicial, numFinal, ultimoNumero) VALUES ('%1', '%2', "
                   "'A-%1-%2', 1, %3, %4)"_s.arg(especie, serie)
                       .arg(numFinal)
                       .arg(ultimo.isEmpty() ? u"NULL"_s : ultimo));
  }
  QString Valor(const QString &sql) { return Linhas(fCon, sql); }
};

// A sale with a customer; items added by Item.
class VendaTeste
{
public:
  explicit VendaTeste(const QSqlDatabase &con, int64_t idVenda = 77) : fCliente(con)
  {
    fVenda.SetIdVenda(idVenda);
    fCliente.ForceId(10);
    fCliente.SetRazaosocial(u"Maria da Silva Comércio de Alimentos e Bebidas Ltda ME"_s);
    fCliente.SetCpfcnpj(u"12345678901"_s);
    fCliente.SetTipo(u"F"_s);
    fCliente.SetRgie(u"ISENTO"_s);
    fVenda.SetCliente(&fCliente);
  }
  uDtoVenda::TItemVendaDto &Item(int64_t produto, const char *qtde, const char *valUn, const QString &tipo = u"P"_s)
  {
    auto *i = new uDtoVenda::TItemVendaDto();
    i->SetIdItem(int32_t(fVenda.Itens().Count() + 1));
    i->SetIdProduto(produto);
    i->SetNome(u"Produto %1"_s.arg(produto));
    i->SetQtde(Currency::Parse(QString::fromLatin1(qtde)));
    i->SetValUn(Currency::Parse(QString::fromLatin1(valUn)));
    i->SetTipo(tipo);
    fVenda.Itens().Add(i);
    return *i;
  }
  uDtoVenda::TVendaDto fVenda;
  TPessoaDto fCliente;
};
