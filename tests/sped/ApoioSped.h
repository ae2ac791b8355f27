#pragma once
// Fixture of the fiscal book tests: the class's database with the whole schema, the company record,
// rows written straight into the tables, and the file read back as its bytes and lines.
#include "data/EmpresaAtual.h"
#include "platform/db/Conexao.h"
#include "platform/db/EventosConexao.h"
#include "platform/db/Transacao.h"
#include "platform/nfe/ChaveNFe.h"
#include "sped/EFD.h"
#include "support/ApoioDados.h"
#include "support/ApoioSchema.h"
#include "support/DialogosRoteiro.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

class ApoioSped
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
    EmpresaPadrao();
  }
  void Encerrar()
  {
    Empresa() = TEmpresa();
    if (fCon.isValid())
      FecharConexao(fCon);
  }

  static void EmpresaPadrao()
  {
    TEmpresa e;
    e.RazaoSocial = u"Açaí & Cia Ltda"_s;
    e.NomeFantasia = u"Açaí – Bar"_s;
    e.CNPJ = u"11.222.333/0001-81"_s;
    e.UF = u"CE"_s;
    e.IE = u"06.123.456-7"_s;
    e.CodCidade = u"2304400"_s;
    e.Perfil = u"A"_s;
    e.TpAtividade = u"1"_s;
    e.CEP = u"60.000-000"_s;
    e.Logradouro = u"Rua A, 10"_s;
    e.Numero = u"10"_s;
    e.Bairro = u"Centro"_s;
    e.Tel = u" (85) 3222-1111 "_s;
    e.Email = u"contato@acai.com.br"_s;
    e.DiaPagamentoICMS = 10;
    e.Contador.Nome = u"João Contador"_s;
    e.Contador.CPF = u"123.456.789-09"_s;
    e.Contador.CRC = u"CE-012345/O"_s;
    e.Contador.CEP = u"60.100-000"_s;
    e.Contador.Logradouro = u"Av. B"_s;
    e.Contador.Numero = u"200"_s;
    e.Contador.Complemento = u"Sala 1"_s;
    e.Contador.Bairro = u"Aldeota"_s;
    e.Contador.Tel = u"3333-4444"_s;
    e.Contador.EMail = u"joao@contab.com"_s;
    e.Contador.CodCidade = u"2304400"_s;
    Empresa() = e;
  }

  // Every test starts from empty documents and registers.
  void Limpar()
  {
    EncerrarLeitura(fCon);
    for (const QString &t : {u"itens_composicao"_s, u"itens"_s, u"movimentacao"_s, u"contas"_s, u"composicao"_s,
                             u"totalizadores"_s, u"reducoes"_s, u"ecf"_s, u"descontinuidade_encerrante"_s,
                             u"encerrantes"_s, u"entrada_operadores"_s, u"abastecimentos"_s, u"bombas_lacres"_s,
                             u"bombas"_s, u"tanque_leitura"_s, u"produtos"_s, u"grupo_produtos"_s, u"pessoas"_s,
                             u"cfops"_s, u"nat_op"_s, u"bicos"_s, u"tanques"_s})
      Executar(fCon, u"DELETE FROM "_s + t);
    Executar(fCon, u"DELETE FROM configuracoes WHERE grupo = 'ESTOQUE' AND chave = 'MODULO_PRODUCAO'"_s);
    Confirmar(fCon);
    EmpresaPadrao();
  }

  // One row; the values bound in the order of the columns.
  void Inserir(const QString &tabela, const QVariantMap &campos)
  {
    QStringList nomes, marcas;
    for (auto it = campos.cbegin(); it != campos.cend(); ++it) {
      nomes << u'`' + it.key() + u'`';
      marcas << u"?"_s;
    }
    QSqlQuery q(fCon);
    QVERIFY2(q.prepare(u"INSERT INTO "_s + tabela + u" ("_s + nomes.join(u", "_s) + u") VALUES ("_s +
                       marcas.join(u", "_s) + u')'),
             qPrintable(q.lastError().text()));
    int i = 0;
    for (auto it = campos.cbegin(); it != campos.cend(); ++it)
      q.bindValue(i++, it.value());
    QVERIFY2(q.exec(), qPrintable(tabela + u": "_s + q.lastError().text()));
  }

  // A valid access key of Ceará, January 2021, of the company.
  static QString Chave(const QString &modelo, int numero)
  {
    const QString k43 = u"23"_s + u"2101"_s + u"11222333000181"_s + modelo + u"001"_s +
                        QString::number(numero).rightJustified(9, u'0') + u"1"_s + u"12345678"_s;
    return k43 + TValidaChaveNFe::DigitoVerificador(k43);
  }

  // A document of January 2021 with the usual columns; campos add to or replace them.
  void Documento(qint64 id, QVariantMap campos)
  {
    QVariantMap m{{u"idMovimentacao"_s, id}, {u"stMov"_s, u"E"_s}, {u"tpNota"_s, u"NFe"_s},
                  {u"modoMov"_s, u"S"_s}, {u"docProprio"_s, u"S"_s}, {u"dtMovimentacao"_s, QDate(2021, 1, 5)},
                  {u"dtEmissao"_s, QDate(2021, 1, 4)}, {u"serie"_s, u"1"_s}, {u"numNF"_s, id},
                  {u"chaveNFe"_s, Chave(u"55"_s, int(id))}, {u"uf"_s, u"CE"_s}, {u"totalBruto"_s, u"100.00"_s},
                  {u"totalLiquido"_s, u"100.00"_s}, {u"valDesconto"_s, u"0"_s}, {u"valFrete"_s, u"0"_s},
                  {u"modFrete"_s, 1}, {u"valSeguro"_s, u"0"_s}, {u"valOutrasDespesas"_s, u"0"_s},
                  {u"valIPI"_s, u"0"_s}, {u"valPIS"_s, u"1.65"_s}, {u"valCOFINS"_s, u"7.60"_s}};
    for (auto it = campos.cbegin(); it != campos.cend(); ++it)
      m.insert(it.key(), it.value());
    Inserir(u"movimentacao"_s, m);
  }
  void Item(qint64 idMov, qint64 idItem, QVariantMap campos)
  {
    QVariantMap m{{u"idMovimentacaoItem"_s, idMov * 100 + idItem}, {u"idMovimentacao"_s, idMov},
                  {u"idItem"_s, idItem}, {u"idProduto"_s, 1}, {u"qtde"_s, u"1"_s}, {u"valUn"_s, u"100"_s},
                  {u"subTotal"_s, u"100.00"_s}, {u"codCfop"_s, u"5102"_s}, {u"cancelado"_s, u"N"_s},
                  {u"cstICMS"_s, u"000"_s}, {u"bcICMS"_s, u"0"_s}, {u"pICMS"_s, u"0"_s}, {u"vICMS"_s, u"0"_s}};
    for (auto it = campos.cbegin(); it != campos.cend(); ++it)
      m.insert(it.key(), it.value());
    Inserir(u"itens"_s, m);
  }

  // Products 1 (KG, CST 000), 2 (UN), 3 (fuel, LT) and 4 (unit outside the table) in group 101,
  // PIS and COFINS 01 on exits and 50 on entries;
  // CFOPs and a nature.
  void Cadastros()
  {
    Inserir(u"grupo_produtos"_s, {{u"idgrupoProduto"_s, 101}, {u"descricao"_s, u"Mercadorias"_s},
                                  {u"tipo"_s, u"P"_s}, {u"SubTipo"_s, u"00"_s}});
    const auto produto = [this](int id, const QString &nome, const QString &un, const QString &cst) {
      Inserir(u"produtos"_s, {{u"idProduto"_s, id}, {u"idgrupoProduto"_s, 101}, {u"nome"_s, nome}, {u"un"_s, un},
                              {u"tpManufatura"_s, u"T"_s}, {u"cstICMS"_s, cst}, {u"cstPIS"_s, u"01"_s},
                              {u"cstCOFINS"_s, u"01"_s}, {u"cstICMSEnt"_s, cst}, {u"cstPISEnt"_s, u"50"_s},
                              {u"cstCOFINSEnt"_s, u"50"_s}, {u"ncm"_s, u"17019900"_s}, {u"pICMS"_s, u"18"_s}});
    };
    produto(1, u"Açúcar “Cristal”"_s, u"KG"_s, u"000"_s);
    produto(2, u"Refri 😀"_s, u"UN"_s, u"000"_s);
    produto(3, u"Gasolina"_s, u"LT"_s, u"060"_s);
    produto(4, u"Coisa"_s, u"XX"_s, u"000"_s);
    for (const QString &c : {u"5102"_s, u"5405"_s, u"1102"_s, u"1403"_s, u"1605"_s, u"5605"_s})
      Inserir(u"cfops"_s, {{u"codCfop"_s, c}, {u"descricao"_s, QString(u"CFOP "_s + c)}, {u"estoque"_s, 0}});
    Inserir(u"nat_op"_s, {{u"idNatOp"_s, 1}, {u"descricao"_s, u"Compra para comercialização"_s}});
    Inserir(u"pessoas"_s, {{u"idPessoa"_s, 10}, {u"razaoSocial"_s, u"Fornecedor SA"_s},
                           {u"cpfCnpj"_s, u"11.444.777/0001-61"_s}});
  }

  // The file of January 2021 (or the given period) written into the test folder; its lines.
  QString Arquivo() const { return fPasta.filePath(u"EFD_20210101_20210131.txt"_s); }
  QStringList Gerar(efd::TEFD &efd, QDate inicio = QDate(2021, 1, 1), QDate fim = QDate(2021, 1, 31))
  {
    efd.SetDataInicio(inicio);
    efd.SetDataFim(fim);
    DialogosRoteiro::Guarda op;
    efd.Salvar(Arquivo());
    return efd;
  }
  static QByteArray Bytes(const QString &arquivo)
  {
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // The lines of a file as ISO 8859-1, each ended by CR LF.
  static QStringList LinhasArquivo(const QString &arquivo)
  {
    QString texto = QString::fromLatin1(Bytes(arquivo));
    if (!texto.endsWith(u"\r\n"_s))
      return {u"(sem CR LF no fim)"_s};
    texto.chop(2);
    return texto.split(u"\r\n"_s);
  }
  static QStringList DoRegistro(const QStringList &linhas, const QString &registro)
  {
    QStringList r;
    for (const QString &l : linhas)
      if (l.startsWith(u'|' + registro + u'|'))
        r << l;
    return r;
  }
};

// Documents of January 2021 with every register family of the blocks built so far.
inline void FixturaCompleta(ApoioSped &f)
{
  f.Cadastros();
  Executar(f.fCon, u"INSERT IGNORE INTO tipo_pg (codTipoPg, descricao, tPag) VALUES ('01', 'DINHEIRO', 1), "
                   "('03', 'CARTAO CREDITO', 3)"_s);
  Executar(f.fCon, u"INSERT IGNORE INTO contas_caixa (codContasCaixa, descricao, tipo, tipoLancamento, tpTransferencia) "
                   "VALUES ('1.01', 'Vendas', 'L', 'C', 0)"_s);
  Executar(f.fCon, u"UPDATE produtos SET tpManufatura = 'P' WHERE idProduto = 4"_s);
  f.Inserir(u"composicao"_s, {{u"idComposto"_s, 4}, {u"idComponente"_s, 2}, {u"qtde"_s, u"1"_s}, {u"perda"_s, u"1"_s}});
  f.Inserir(u"composicao"_s, {{u"idComposto"_s, 4}, {u"idComponente"_s, 1}, {u"qtde"_s, u"2"_s}, {u"perda"_s, u"0.5"_s}});
  f.Inserir(u"tanques"_s, {{u"idTanque"_s, 1}, {u"idProduto"_s, 3}});
  f.Inserir(u"bicos"_s, {{u"idBico"_s, 1}, {u"idBomba"_s, 1}, {u"idTanque"_s, 1}});
  f.Inserir(u"pessoas"_s, {{u"idPessoa"_s, 20}, {u"razaoSocial"_s, u"Adquirente Cartões SA"_s},
                           {u"cpfCnpj"_s, u"123.456.789-09"_s}, {u"codPais"_s, u"1058"_s}, {u"tpFinanceira"_s, u"S"_s}});
  const QVariantMap parte{{u"idPessoa"_s, 10}, {u"cpfCnpj"_s, u"11.444.777/0001-61"_s},
                          {u"nomePessoa"_s, u"Fornecedor SA"_s}, {u"codPais"_s, u"1058"_s},
                          {u"codcidade"_s, u"2304400"_s}, {u"rgIe"_s, u"06.999.888-1"_s}};
  // 1: third party's entry, three items (one from a tank), ST.
  QVariantMap d1 = parte;
  d1.insert({{u"modoMov"_s, u"E"_s}, {u"docProprio"_s, u"N"_s}, {u"uf"_s, u"PE"_s}, {u"idNatOp"_s, 1},
             {u"dtMovimentacao"_s, QDate(2021, 1, 3)}, {u"dtEmissao"_s, QDate(2021, 1, 2)},
             {u"logradouro"_s, u"Rua X"_s}, {u"numero"_s, u"100"_s}, {u"bairro"_s, u"Centro"_s},
             {u"valICMSST"_s, u"12"_s}});
  f.Documento(1, d1);
  f.Item(1, 1, {{u"idProduto"_s, 1}, {u"codCfop"_s, u"1102"_s}, {u"qtde"_s, u"10"_s}, {u"subTotal"_s, u"50"_s},
                {u"cstICMS"_s, u"020"_s}, {u"bcICMS"_s, u"50"_s}, {u"pICMS"_s, u"18"_s}, {u"vICMS"_s, u"9"_s}});
  f.Item(1, 2, {{u"idProduto"_s, 3}, {u"codCfop"_s, u"1403"_s}, {u"qtde"_s, u"20.5"_s}, {u"subTotal"_s, u"100"_s},
                {u"idTanque"_s, 1}, {u"bcICMSST"_s, u"100"_s}, {u"pICMSST"_s, u"12"_s}, {u"vICMSST"_s, u"12"_s}});
  f.Item(1, 3, {{u"idProduto"_s, 2}, {u"codCfop"_s, u"1102"_s}, {u"subTotal"_s, u"10"_s}});
  // 2: own exit, two C190 groups, FCP, paid in accounts; ST in the company's own state.
  QVariantMap d2 = parte;
  d2.insert({{u"dtMovimentacao"_s, QDate(2021, 1, 3)}, {u"dtEmissao"_s, QDate(2021, 1, 2)},
             {u"totalBruto"_s, u"150"_s}, {u"totalLiquido"_s, u"150"_s}, {u"valICMSST"_s, u"1"_s}});
  f.Documento(2, d2);
  f.Item(2, 1, {{u"idProduto"_s, 1}, {u"subTotal"_s, u"100"_s}, {u"bcICMS"_s, u"100"_s}, {u"pICMS"_s, u"18"_s},
                {u"vICMS"_s, u"18"_s}, {u"pFCPUFDest"_s, u"2"_s}});
  f.Item(2, 2, {{u"idProduto"_s, 2}, {u"codCfop"_s, u"5405"_s}, {u"subTotal"_s, u"50"_s}, {u"bcICMS"_s, u"50"_s},
                {u"pICMS"_s, u"12"_s}, {u"vICMS"_s, u"6"_s}});
  f.Inserir(u"contas"_s, {{u"idConta"_s, 1}, {u"tpOrigem"_s, u"MOV"_s}, {u"idOrigem"_s, 2}, {u"tipo"_s, u"C"_s},
                          {u"status"_s, u"A"_s}, {u"idCaixa"_s, 1}, {u"codTipoPg"_s, u"01"_s}, {u"codContasCaixa"_s, u"1.01"_s},
                          {u"dtLancamento"_s, QDateTime(QDate(2021, 1, 3), QTime(10, 0))}, {u"valor"_s, u"150"_s}});
  // The card administrator's account on the last evening of the month.
  f.Inserir(u"contas"_s, {{u"idConta"_s, 2}, {u"tpOrigem"_s, u"VEN"_s}, {u"idOrigem"_s, 99}, {u"tipo"_s, u"C"_s},
                          {u"status"_s, u"A"_s}, {u"idCaixa"_s, 1}, {u"codTipoPg"_s, u"03"_s}, {u"idPessoa"_s, 20},
                          {u"codContasCaixa"_s, u"1.01"_s},
                          {u"dtLancamento"_s, QDateTime(QDate(2021, 1, 31), QTime(18, 0))}, {u"valor"_s, u"10"_s}});
  // 3: NFC-e.
  f.Documento(3, {{u"tpNota"_s, u"NFCe"_s}, {u"chaveNFe"_s, ApoioSped::Chave(u"65"_s, 3)},
                  {u"dtMovimentacao"_s, QDate(2021, 1, 12)}, {u"totalBruto"_s, u"10"_s}, {u"totalLiquido"_s, u"10"_s}});
  f.Item(3, 1, {{u"idProduto"_s, 2}, {u"subTotal"_s, u"10"_s}, {u"bcICMS"_s, u"10"_s}, {u"pICMS"_s, u"18"_s},
                {u"vICMS"_s, u"1.8"_s}});
  // 4: cancelled NF-e.
  f.Documento(4, {{u"stMov"_s, u"C"_s}, {u"idPessoa"_s, 10}, {u"dtMovimentacao"_s, QDate(2021, 1, 15)}});
  f.Item(4, 1, {{u"bcICMS"_s, u"100"_s}, {u"pICMS"_s, u"18"_s}, {u"vICMS"_s, u"18"_s}});
  // 5: own exit without ICMS and without accounts.
  QVariantMap d5 = parte;
  d5.insert(u"dtMovimentacao"_s, QDate(2021, 1, 20));
  f.Documento(5, d5);
  f.Item(5, 1, {});
  // 6: a consumer note that brings product 4 (unit outside the table, composed) into block 0.
  f.Documento(6, {{u"tpNota"_s, u"NVC"_s}, {u"chaveNFe"_s, QString()}, {u"dtMovimentacao"_s, QDate(2021, 1, 21)}});
  f.Item(6, 1, {{u"idProduto"_s, 4}});
  Confirmar(f.fCon);
}

// Added to FixturaCompleta: a cancelled consumer note, a fiscal printer's day with one coupon, a
// CF-e coupon, a production with what it consumed (production module on) and a fuel day of tank 1
// with a sealed pump.
inline void FixturaFamilias(ApoioSped &f)
{
  // A cancelled consumer note of the same day as note 6.
  f.Documento(7, {{u"tpNota"_s, u"NVC"_s}, {u"stMov"_s, u"C"_s}, {u"chaveNFe"_s, QString()},
                  {u"dtMovimentacao"_s, QDate(2021, 1, 21)}});
  // A fiscal printer's day with one coupon.
  f.Inserir(u"ecf"_s, {{u"idEcf"_s, 1}, {u"modelo"_s, u"MP4000"_s}, {u"numFabricacao"_s, u"BE01"_s}, {u"numECF"_s, 1}});
  f.Inserir(u"reducoes"_s, {{u"idReducao"_s, 1}, {u"idEcf"_s, 1}, {u"numFabricacao"_s, u"BE01"_s},
                            {u"dtMovimento"_s, QDate(2021, 1, 8)}, {u"gt"_s, u"110"_s}, {u"gtInicial"_s, u"100"_s}});
  f.Inserir(u"totalizadores"_s, {{u"idTotalizador"_s, 1}, {u"idReducao"_s, 1}, {u"codTotalizador"_s, u"01T1800"_s},
                                 {u"valor"_s, u"10"_s}});
  f.Documento(8, {{u"tpNota"_s, u"CF"_s}, {u"chaveNFe"_s, QString()}, {u"numFabricacao"_s, u"BE01"_s},
                  {u"dtMovimentacao"_s, QDate(2021, 1, 8)}});
  f.Item(8, 1, {{u"idProduto"_s, 2}, {u"subTotal"_s, u"10"_s}, {u"codAliquota"_s, u"18.00"_s}});
  // A CF-e coupon.
  f.Documento(9, {{u"tpNota"_s, u"CFe"_s}, {u"numFabricacao"_s, u"900123"_s},
                  {u"chaveNFe"_s, u"35210111222333000181590009001230000091234567"_s},
                  {u"dtMovimentacao"_s, QDate(2021, 1, 9)}});
  f.Item(9, 1, {{u"idProduto"_s, 2}, {u"subTotal"_s, u"10"_s}});
  // A production of product 4 with what it consumed; the production module on.
  f.Documento(10, {{u"tpNota"_s, u"PRO"_s}, {u"modoMov"_s, u"E"_s}, {u"chaveNFe"_s, QString()},
                   {u"dtMovimentacao"_s, QDate(2021, 1, 10)}});
  f.Item(10, 1, {{u"idProduto"_s, 4}, {u"qtde"_s, u"3"_s}});
  f.Inserir(u"itens_composicao"_s, {{u"idItemComposicao"_s, 900}, {u"idMovimentacao"_s, 10},
                                    {u"idMovimentacaoItem"_s, 1001}, {u"idProduto"_s, 2}, {u"qtde"_s, u"3"_s}});
  // A fuel day of tank 1 with a sealed pump.
  f.Inserir(u"tanque_leitura"_s, {{u"idTanque"_s, 1}, {u"dtLeitura"_s, QDate(2021, 1, 3)}, {u"inicioDia"_s, u"100"_s},
                                  {u"fimDia"_s, u"110"_s}});
  f.Inserir(u"bombas"_s, {{u"idBomba"_s, 1}, {u"numSerie"_s, u"S1"_s}, {u"fabricante"_s, u"F"_s},
                          {u"modelo"_s, u"M"_s}, {u"tipoMedicao"_s, u"1"_s}});
  f.Inserir(u"bombas_lacres"_s, {{u"idBomba"_s, 1}, {u"lacre"_s, u"L1"_s}, {u"dtAplicacao"_s, QDate(2021, 1, 1)}});
  f.Inserir(u"abastecimentos"_s, {{u"idBico"_s, 1}, {u"idProduto"_s, 3},
                                  {u"dtAbastecimento"_s, QDateTime(QDate(2021, 1, 3), QTime(9, 0))},
                                  {u"qtde"_s, u"10"_s}, {u"status"_s, u"V"_s}, {u"encerranteInicial"_s, u"10"_s},
                                  {u"encerranteFinal"_s, u"20"_s}});
  Executar(f.fCon, u"REPLACE INTO configuracoes (grupo, chave, valor) VALUES ('ESTOQUE', 'MODULO_PRODUCAO', 'S')"_s);
  Confirmar(f.fCon);
}
