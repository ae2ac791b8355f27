#pragma once
// Fixture of the sale tests: the class's database with the whole schema, payment types, persons,
// products (goods, a fuel item, services with and without tax codes) and readers of what was written.
#include "core/Clock.h"
#include "platform/db/Conexao.h"
#include "platform/db/EventosConexao.h"
#include "data/qmc/DtoVenda.h"
#include "support/ApoioDados.h"
#include "support/ApoioSchema.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

class ApoioVendas
{
public:
  QTemporaryDir fHome;
  vztest::TestDb fDb;
  QSqlDatabase fCon;

  void Preparar()
  {
    qputenv("VZ_HOME", fHome.path().toUtf8());
    fDb.Apagar();
    SchemaPronto(fDb.Nome());
    fCon = AbrirConexao(fDb.Parametros());
    for (const QString &s : {
             u"DELETE FROM contas"_s,
             u"DELETE FROM plano_vendas"_s,
             u"DELETE FROM tipo_pg"_s,
             u"INSERT INTO tipo_pg (codTipoPg, descricao, parcelado, tPag, tpPix, chavePix) VALUES "
             "('01', 'Dinheiro', 'N', 1, NULL, NULL), ('04', 'Débito', 'N', 4, NULL, NULL), "
             "('17', 'PIX', 'N', 17, 'E', 'chave@pix'), ('20', 'Crediário', 'S', 5, NULL, NULL)"_s,
             u"INSERT INTO grupo_produtos (idgrupoProduto, descricao, tipo) VALUES (201, 'Mercadorias', 'P'), "
             "(202, 'Combustíveis', 'C'), (203, 'Serviços', 'S')"_s,
             // 1 goods, 2 fuel, 3 service with PIS/COFINS 01, 4 service with PIS 04, 5 service without
             // PIS code, 6 service with empty codes.
             u"INSERT INTO produtos (idProduto, idgrupoProduto, nome, un, tpManufatura, codServico, idCnae, pSN, "
             "cstPIS, pPIS, cstCOFINS, pCOFINS, cobrarTaxaServico) VALUES "
             "(1, 201, 'Arroz', 'UN', 'T', NULL, NULL, 0, '01', 1.65, '01', 7.6, 'S'), "
             "(2, 202, 'Gasolina', 'LT', 'T', NULL, NULL, 0, '01', 0, '01', 0, 'N'), "
             "(3, 203, 'Instalação', 'UN', 'T', '0701', 4321, 5, '01', 1.65, '01', 7.6, 'S'), "
             "(4, 203, 'Conserto', 'UN', 'T', '0702', 4322, 0, '04', 1.65, '04', 7.6, 'S'), "
             "(5, 203, 'Sem PIS', 'UN', 'T', '0703', NULL, 5, NULL, 0, '01', 0, 'S'), "
             "(6, 203, 'Vazio', 'UN', 'T', '0704', NULL, 2, '', 0, '', 0, 'S')"_s,
             u"INSERT IGNORE INTO cidades (codCidade, uf, cidade) VALUES ('3550308', 'SP', 'São Paulo')"_s,
             u"INSERT INTO pessoas (idPessoa, razaoSocial, cpfCnpj, tpCliente, codCidade, bairro, logradouro, numero) "
             "VALUES (10, 'Maria Cliente', '12345678901', 'S', '3550308', 'Centro', 'Rua A', '12'), "
             "(11, 'João Vendedor', '', 'N', NULL, NULL, NULL, NULL)"_s,
         })
      Executar(fCon, s);
    Confirmar(fCon);
  }
  void Encerrar()
  {
    vz::ClearFixedNow();
    if (fCon.isValid())
      FecharConexao(fCon);
  }
  // Each test starts without sales, services, accounts or plans.
  void Limpar()
  {
    fCon.rollback();
    for (const QString &t : {u"itens_vendas"_s, u"vendas"_s, u"servicos_itens"_s, u"servicos"_s, u"contas"_s,
                             u"plano_vendas"_s})
      Executar(fCon, u"DELETE FROM "_s + t);
    Confirmar(fCon);
    vz::SetFixedNow(QDateTime(QDate(2024, 5, 20), QTime(10, 30, 0)));
  }
  QString Valor(const QString &sql) { return Linhas(fCon, sql); }
};

// An item of the sale model.
inline std::shared_ptr<uDtoVenda::TItemVendaDto> ItemVenda(int64_t produto, const char *qtde, const char *valUn,
                                                          const QString &tipo = u"P"_s)
{
  auto i = std::make_shared<uDtoVenda::TItemVendaDto>();
  i->SetIdProduto(produto);
  i->SetNome(u"Produto %1"_s.arg(produto));
  i->SetUn(u"UN"_s);
  i->SetQtde(Currency::Parse(QString::fromLatin1(qtde)));
  i->SetValUn(Currency::Parse(QString::fromLatin1(valUn)));
  i->SetTipo(tipo);
  return i;
}

inline Currency Moeda(const char *texto) { return Currency::Parse(QString::fromLatin1(texto)); }
