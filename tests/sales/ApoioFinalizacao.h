#pragma once
// Fixture of the closing tests: the sale fixture plus goods with full tax codes, the cash accounts,
// the cash box and operator of the station, the seller with a manager, and a sale builder.
#include "ApoioVendas.h"
#include "data/EmpresaAtual.h"
#include "foundation/ConfigIni.h"
#include "foundation/DM1.h"
#include "foundation/OperadorLogado.h"
#include "foundation/ValoresProcesso.h"
#include "data/qmc/DtoPessoa.h"
#include "data/DtoFormaPgto.h"
#include "sales/Venda.h"

#include <QSqlError>

class ApoioFinalizacao : public ApoioVendas
{
public:
  // The company and operator of the station (what a log-in would set).
  static void DadosDaEstacao()
  {
    Empresa().CodCidade = u"3550308"_s;
    Empresa().CNPJ = u"11222333000181"_s;
    Empresa().RazaoSocial = u"Mercado Teste Ltda"_s;
    Empresa().Ambiente = 2;
    Empresa().CRT = 3;
    IdOperadorLogado = u"8"_s;
    NomeOperadorLogado = u"Operadora"_s;
  }
  void PrepararFinalizacao()
  {
    Preparar();
    DadosDaEstacao();
    for (const QString &s : {
             u"UPDATE produtos SET codCfop = '5656', cstICMS = '000', cstIPI = '99', origem = '0', pICMS = 18 "
             "WHERE idProduto IN (1, 2)"_s,
             u"INSERT INTO produtos (idProduto, idgrupoProduto, nome, un, tpManufatura, codCfop, cstICMS, cstPIS, "
             "cstCOFINS, cstIPI, origem) VALUES (7, 201, 'Caixa de bombons', 'UN', 'K', '5656', '000', '01', '01', "
             "'99', '0'), (8, 201, 'Pão caseiro', 'UN', 'P', '5656', '000', '01', '01', '99', '0')"_s,
             u"INSERT IGNORE INTO contas_caixa (codContasCaixa, descricao, tipo, tipoLancamento, tpTransferencia) "
             "VALUES ('1.01', 'Vendas', 'L', 'C', 0), ('2.01', 'Comissões', 'L', 'D', 0), "
             "('2.02', 'RT', 'L', 'D', 0), ('9.99', 'Estorno', 'L', '', 0)"_s,
             u"REPLACE INTO cfops (codCfop, descricao, estoque) VALUES ('5656', 'Venda', 0)"_s,
             u"UPDATE tipo_pg SET tPag = 2 WHERE codTipoPg = '20'"_s,
             u"INSERT INTO tipo_pg (codTipoPg, descricao, parcelado, tPag) VALUES ('03', 'Crédito', 'N', 3), "
             "('02', 'Cheque', 'N', 2), ('05', 'Crediário loja', 'S', 5)"_s,
             u"INSERT INTO pessoas (idPessoa, razaoSocial, cpfCnpj, tpCliente, comissaoVenda, comissaoGerente) "
             "VALUES (12, 'Gerente Geral', '', 'N', 0, 10), (13, 'Ana Entregadora', '', 'N', 0, 0), "
             "(14, 'Bruno Vendedor', '', 'N', 4, 0)"_s,
             u"UPDATE pessoas SET comissaoVenda = 5, idGerente = '12' WHERE idPessoa = 11"_s,
         })
      Executar(fCon, s);
    Confirmar(fCon);
  }
  // A station process of a test of several stations: works on the database the test prepared,
  // never wiping it, as the operator of the station's cash box 1.
  void AbrirEstacao()
  {
    qputenv("VZ_HOME", fHome.path().toUtf8());
    fCon = AbrirConexao(vztest::TestDb::Parametros(vztest::TestDb::NomeDoBanco()));
    DadosDaEstacao();
    IdCaixaEstacao = 1;
  }
  void EncerrarFinalizacao()
  {
    IdOperadorLogado.clear();
    NomeOperadorLogado.clear();
    IdCaixaEstacao = 0;
    Empresa() = TEmpresa();
    TConfigIni::DeleteInstance();
    Encerrar();
  }
  // Each test: no sales, documents, accounts or commissions; the sale settings set.
  void LimparFinalizacao()
  {
    Limpar();
    for (const QString &s : {u"DELETE FROM itens"_s, u"DELETE FROM movimentacao"_s, u"DELETE FROM livro_caixa"_s,
                             u"DELETE FROM comissoes"_s, u"DELETE FROM pontuacao_fidelidade"_s,
                             u"DELETE FROM aidfs"_s, u"DELETE FROM itens_composicao"_s,
                             u"DELETE FROM produtos_estoque"_s, u"DROP TRIGGER IF EXISTS tst_falha_contas"_s,
                             u"DELETE FROM configuracoes WHERE grupo IN ('INFOGERAL', 'CARTAOFIDELIDADE', 'ESTOQUE')"_s})
      Executar(fCon, s);
    Config(u"InfoGeral"_s, u"codContasCaixaVenda"_s, u"1.01"_s);
    Config(u"InfoGeral"_s, u"codContaCaixaComissaoTerceiros"_s, u"2.01"_s);
    Config(u"InfoGeral"_s, u"codContasCaixaRT"_s, u"2.02"_s);
    Config(u"InfoGeral"_s, u"codContaCaixaEstorno"_s, u"9.99"_s);
    Executar(fCon, u"INSERT INTO aidfs (especie, serie, aidf, numInicial, numFinal, ultimoNumero) VALUES "
                   "('NFCe', '1', 'A', 1, 999999, NULL), ('CFe', '1', 'B', 1, 999999, NULL)"_s);
    Confirmar(fCon);
    IdCaixaEstacao = 1;
    TConfigIni::GetInstance()->SetBaixaAutomatica(false);
  }
  // An empty value removes the setting.
  void Config(const QString &grupo, const QString &chave, const QString &valor)
  {
    QSqlQuery q(fCon);
    if (valor.isEmpty()) {
      q.prepare(u"DELETE FROM configuracoes WHERE grupo = UPPER(?) AND chave = UPPER(?)"_s);
      q.addBindValue(grupo);
      q.addBindValue(chave);
      if (!q.exec())
        QTest::qFail(qPrintable(q.lastError().text()), __FILE__, __LINE__);
      return;
    }
    q.prepare(u"REPLACE INTO configuracoes (grupo, chave, valor) VALUES (UPPER(?), UPPER(?), ?)"_s);
    q.addBindValue(grupo);
    q.addBindValue(chave);
    q.addBindValue(valor);
    if (!q.exec())
      QTest::qFail(qPrintable(q.lastError().text()), __FILE__, __LINE__);
  }

  // A payment line kept by keeper.
  static vendas::TFormaPgtoDto *Linha(vendas::TLinhasFormaPgto &dono, vendas::TListaFormaPgto &lista,
                                      const QString &cod, TTipoNFCe tipo, vendas::TTipoFormaPgto kind,
                                      const char *valor, int parcelas = 0, QDate vencimento = {})
  {
    vendas::TFormaPgtoDto *l = dono.Nova();
    l->SetCodTipoPg(cod);
    l->SetCodTipoPgLanc(cod);
    l->SetDescricao(cod == u"01" ? u"Dinheiro"_s : u"Forma "_s + cod);
    l->SetTipoNFCe(tipo);
    l->SetTipo(kind);
    l->SetValor(Moeda(valor));
    l->SetQtdeParcelas(parcelas);
    if (vencimento.isValid())
      l->SetVencimento(vencimento);
    lista.Add(l);
    return l;
  }
};
