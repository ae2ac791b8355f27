#pragma once
// Fixture of the accounting-export tests: the fiscal books' database fixture, plus the registers
// the export reads (cities, services, CEST), and a line's fields.
#include "books/ApoioGeradoresFortes.h"
#include "foundation/Configuracoes.h"
#include "sped/ApoioSped.h"

class ApoioFortes : public ApoioSped
{
public:
  void LimparFortes()
  {
    Limpar();
    for (const QString &t : {u"servicos_itens"_s, u"servicos"_s, u"cest"_s})
      Executar(fCon, u"DELETE FROM "_s + t);
    Executar(fCon, u"DELETE FROM configuracoes WHERE chave IN ('ORIGEMCSTS', 'NAOEXIGIRCPFCNPJ')"_s);
    Executar(fCon, u"INSERT IGNORE INTO cidades (codCidade, cidade, uf) VALUES ('2304400', 'Fortaleza', 'CE'), "
                   "('2611606', 'Recife', 'PE'), ('9999999', 'Exterior', 'EX')"_s);
    Executar(fCon, u"INSERT IGNORE INTO tipo_pg (codTipoPg, descricao, tPag) VALUES ('03', 'CARTAO CREDITO', 3)"_s);
    Executar(fCon, u"INSERT IGNORE INTO contas_caixa (codContasCaixa, descricao, tipo, tipoLancamento, tpTransferencia) "
                   "VALUES ('1.01', 'Vendas', 'L', 'C', 0)"_s);
    Confirmar(fCon);
  }
  void Config(const QString &grupo, const QString &chave, const QString &valor)
  {
    SetConfig(grupo, chave, valor, fCon, true);
  }
  // A person that passes every check, in Fortaleza; campos add to or replace the columns.
  void Pessoa(qint64 id, QVariantMap campos = {})
  {
    QVariantMap m{{u"idPessoa"_s, id}, {u"razaoSocial"_s, QString(u"Pessoa "_s + QString::number(id))},
                  {u"tipo"_s, u"J"_s}, {u"cpfCnpj"_s, u"11.444.777/0001-61"_s}, {u"rgIe"_s, QString()},
                  {u"cep"_s, u"60.000-000"_s}, {u"codCidade"_s, u"2304400"_s}, {u"codPais"_s, u"1058"_s}};
    for (auto it = campos.cbegin(); it != campos.cend(); ++it)
      m.insert(it.key(), it.value());
    Inserir(u"pessoas"_s, m);
  }
  // A group of kind "P" and a product in it with every column the checks ask for.
  void Produto(qint64 id, QVariantMap campos = {})
  {
    Executar(fCon, u"INSERT IGNORE INTO grupo_produtos (idgrupoProduto, descricao, tipo, SubTipo) "
                   "VALUES (101, 'Mercadorias', 'P', '00')"_s);
    QVariantMap m{{u"idProduto"_s, id}, {u"idgrupoProduto"_s, 101}, {u"nome"_s, QString(u"Produto "_s + QString::number(id))},
                  {u"un"_s, u"UN"_s}, {u"tpManufatura"_s, u"T"_s}, {u"cstICMS"_s, u"000"_s}, {u"cstPIS"_s, u"01"_s},
                  {u"cstCOFINS"_s, u"01"_s}, {u"cstPISEnt"_s, u"50"_s}, {u"cstCOFINSEnt"_s, u"50"_s}, {u"cstICMSEnt"_s, u"000"_s},
                  {u"ncm"_s, u"17019900"_s}, {u"pRedICMS"_s, u"0"_s}, {u"status"_s, u"A"_s}};
    for (auto it = campos.cbegin(); it != campos.cend(); ++it)
      m.insert(it.key(), it.value());
    Inserir(u"produtos"_s, m);
  }
  // The fields of a line after its record code.
  static QStringList Campos(const QString &linha) { return linha.split(u'|').mid(1); }
  static QStringList DoCodigo(const QStringList &linhas, const QString &codigo)
  {
    QStringList r;
    for (const QString &l : linhas)
      if (l.startsWith(codigo + u'|'))
        r << l;
    return r;
  }
  // The line of a code whose field campo holds valor, and the lines after it up to the next line
  // of that code.
  static QStringList Bloco(const QStringList &linhas, const QString &codigo, int campo, const QString &valor)
  {
    QStringList r;
    bool dentro = false;
    for (const QString &l : linhas) {
      if (l.startsWith(codigo + u'|'))
        dentro = l.split(u'|').value(campo) == valor;
      if (dentro)
        r << l;
    }
    return r;
  }
  // The nth line of a code split at its pipes: [1] is field 1.
  static QStringList CamposDe(const QStringList &linhas, const QString &codigo, int n = 0)
  {
    return DoCodigo(linhas, codigo).value(n).split(u'|');
  }
  // One run of a document generator over January 2021 for establishment "7", with the company's
  // regime and state; its lines, its errors in erros.
  static QStringList Rodar(fortes::TGeradorFortes &gerador, const QString &modo, QStringList *erros = nullptr)
  {
    fortes::TParametrosFortes p = ParametrosJaneiro();
    p.ModoMovimentacao = modo;
    p.EhSimples = Empresa().CRT != 3;
    p.UFEmpresa = Empresa().UF;
    gerador.DefinirParametros(p);
    gerador.Gerar();
    if (erros)
      *erros = gerador.Erros();
    return QStringList(gerador);
  }
  // padrao with campos added or replaced.
  static QVariantMap Com(QVariantMap padrao, const QVariantMap &campos)
  {
    for (auto it = campos.cbegin(); it != campos.cend(); ++it)
      padrao.insert(it.key(), it.value());
    return padrao;
  }
};
