#include "operations/Englobamento.h"

#include "core/Cst.h"
#include "core/Currency.h"
#include "core/Exceptions.h"
#include "data/EmpresaAtual.h"
#include "data/Valores.h"
#include "foundation/Configuracoes.h"
#include "foundation/ConsultaSQL.h"
#include "platform/db/ListaSql.h"

#include <QMap>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariantList>

namespace englobamento {

QString Token(qint64 id) { return QLatin1Char(' ') + QString::number(id) + QLatin1Char(','); }

bool Selecionado(const QString &selecao, qint64 id) { return selecao.contains(Token(id)); }

QString Incluir(const QString &selecao, qint64 id) { return Selecionado(selecao, id) ? selecao : selecao + Token(id); }

QString Remover(const QString &selecao, qint64 id)
{
  QString r = selecao;
  const qsizetype p = r.indexOf(Token(id));
  if (p >= 0)
    r.remove(p, Token(id).size());
  return r;
}

QList<qint64> Ids(const QString &selecao)
{
  QList<qint64> r;
  for (const QString &t : selecao.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    bool ok = false;
    const qint64 id = t.trimmed().toLongLong(&ok);
    if (ok)
      r << id;
  }
  return r;
}

QString SqlCupons()
{
  return QStringLiteral(
      "SELECT mo.idMovimentacao AS ID, mo.dtMovimentacao AS `Dt. Movimentação`, mo.numNF AS `Núm. NF`, "
      "mo.nomePessoa AS Cliente, mo.totalLiquido AS `Total Líquido`, mo.chaveNFe AS Chave, mo.tpNota AS Tipo, "
      "mo.numFabricacao AS ECF\nFROM movimentacao mo\nWHERE mo.tpNota IN ('CF', 'CFe', 'NFCe') AND mo.englobamento = 'N' "
      "AND mo.stMov = 'E' AND mo.modoMov = 'S'\n  AND mo.dtMovimentacao BETWEEN :inicioCupons AND :fimCupons\n"
      "  AND ((:pessoaCupons > 0 AND mo.idPessoa = :pessoaCupons) OR (:pessoaCupons = 0 AND COALESCE(mo.idPessoa, 0) = 0))\n"
      "  AND (:produtoCupons = 0 OR EXISTS (SELECT 1 FROM itens i WHERE i.idMovimentacao = mo.idMovimentacao "
      "AND i.idProduto = :produtoCupons))\nORDER BY mo.dtMovimentacao, mo.idMovimentacao");
}

namespace {

using movimentos::ExecutarSql;
using movimentos::LerValorSql;
using movimentos::ValorSql;
using TValores = QList<QPair<QString, QVariant>>;

QVariantList Valores(const QList<qint64> &ids)
{
  QVariantList r;
  for (qint64 id : ids)
    r << QVariant::fromValue(id);
  return r;
}

Currency Moeda(const QVariant &v) { return LerValorSql(v); }

QString DiaMes(const QDate &d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

int Codigo(const QString &cst)
{
  bool ok = false;
  const int n = cst.trimmed().toInt(&ok);
  return ok ? n : 0;
}

struct TProdutoLinhas
{
  QString nome;
  int linhas = 0;
};

// INSERT INTO tabela (a, b) VALUES (?, ?)
void Inserir(const QSqlDatabase &c, const QString &tabela, const TValores &valores)
{
  QStringList colunas;
  QVariantList v;
  for (const auto &p : valores) {
    colunas << QLatin1Char('`') + p.first + QLatin1Char('`');
    v << p.second;
  }
  ExecutarSql(c, QStringLiteral("INSERT INTO ") + tabela + QStringLiteral(" (") + colunas.join(QStringLiteral(", ")) +
                     QStringLiteral(") VALUES (") + Marcadores(v.size()) + QLatin1Char(')'),
              v);
}

} // namespace

qint64 GerarNota(const QSqlDatabase &c, const TPedido &pedido)
{
  if (pedido.cupons.isEmpty())
    throw Exception(QStringLiteral("Selecione pelo menos um cupom para gerar a nota."));
  if (pedido.cupons.size() > kMaxCupons)
    throw Exception(QStringLiteral("Selecione no máximo 999 cupons para gerar a nota."));
  const QDateTime agora = pedido.agora;
  const QTime hora(agora.time().hour(), agora.time().minute(), agora.time().second());

  // The coupons are locked while they are grouped: another station grouping one of them meanwhile
  // either waits here or has taken it already.
  QSqlQuery cq = ExecutarSql(c,
                             QStringLiteral("SELECT idMovimentacao, tpNota, numNF, chaveNFe, dtMovimentacao, numFabricacao, "
                                            "englobamento, stMov\nFROM movimentacao\nWHERE idMovimentacao IN (") +
                                 Marcadores(pedido.cupons.size()) +
                                 QStringLiteral(")\nORDER BY dtMovimentacao, idMovimentacao\nFOR UPDATE"),
                             Valores(pedido.cupons));
  struct TCupom
  {
    qint64 id;
    QString tipo, numero, chave, ecf;
    QDate data;
  };
  QList<TCupom> cupons;
  while (cq.next()) {
    const qint64 id = cq.value(0).toLongLong();
    if (cq.value(6).toString() != QLatin1String("N") || cq.value(7).toString() != QLatin1String("E"))
      throw Exception(QStringLiteral("O cupom ") + QString::number(id) + QStringLiteral(" já foi englobado em outra nota."));
    cupons.push_back({id, cq.value(1).toString(), cq.value(2).toString(), cq.value(3).toString(), cq.value(5).toString(),
                      cq.value(4).toDate()});
  }
  if (cupons.size() != pedido.cupons.size())
    throw Exception(QStringLiteral("Um dos cupons selecionados não existe mais."));

  // The grouped lines come first: a note beyond the layout's item limit is refused before any write.
  QSqlQuery lq = ExecutarSql(
      c,
      QStringLiteral(
          "SELECT i.idProduto, i.valUn, SUM(i.qtde - i.qtdeDevolvida) AS qtde,\n"
          "  SUM(i.valAcrecimo * (i.qtde - i.qtdeDevolvida) / i.qtde) AS valAcrecimo,\n"
          "  SUM(i.valOutrasDespesas * (i.qtde - i.qtdeDevolvida) / i.qtde) AS valOutrasDespesas,\n"
          "  SUM(i.valDesconto * (i.qtde - i.qtdeDevolvida) / i.qtde) AS valDesconto,\n"
          "  g.tipo, p.nome, p.un, p.ncm, p.cstICMS, p.pRedICMS, p.pICMS, p.pAgrICMSST, p.pRedICMSST, p.pICMSST,\n"
          "  p.cstPIS, p.pPIS, p.cstCOFINS, p.pCOFINS, p.cstIPI, p.pIPI, p.comb_cProdANP, p.comb_CODIF\n"
          "FROM itens i\nINNER JOIN produtos p ON p.idProduto = i.idProduto\n"
          "LEFT JOIN grupo_produtos g ON g.idgrupoProduto = p.idgrupoProduto\n"
          "WHERE i.idMovimentacao IN (") +
          Marcadores(pedido.cupons.size()) +
          QStringLiteral(") AND i.cancelado = 'N' AND i.qtde > 0\n"
                         "GROUP BY i.idProduto, i.valUn\nHAVING qtde > 0\nORDER BY i.idProduto, i.valUn"),
      Valores(pedido.cupons));
  QList<QSqlRecord> linhas;
  while (lq.next())
    linhas << lq.record();
  if (linhas.size() > kMaxItens)
    throw Exception(QStringLiteral("A nota excede o limite de 990 itens."));

  QSqlQuery cf = ExecutarSql(c, QStringLiteral("SELECT MIN(codCfop) FROM cfops WHERE idNatOp = ?"), {pedido.idNatOp});
  const QString cfop = cf.next() ? cf.value(0).toString() : QString();

  const qint64 idMov = GetId(c, QStringLiteral("movimentacao"));
  QList<QPair<QString, QVariant>> cab{
      {QStringLiteral("idMovimentacao"), idMov},
      {QStringLiteral("tpNota"), QStringLiteral("NFe")},
      {QStringLiteral("modoMov"), QStringLiteral("S")},
      {QStringLiteral("stMov"), QStringLiteral("M")},
      {QStringLiteral("dtMovimentacao"), agora.date()},
      {QStringLiteral("dtEmissao"), agora.date()},
      {QStringLiteral("hrMovimentacao"), hora},
      {QStringLiteral("hrEmissao"), hora},
      {QStringLiteral("idNatOp"), pedido.idNatOp},
  };
  if (pedido.idPessoa > 0) {
    QSqlQuery p = ExecutarSql(c,
                              QStringLiteral("SELECT p.idPessoa, p.razaoSocial, p.cpfCnpj, p.rgIe, p.codCidade, ci.uf, ci.cidade, "
                                             "p.bairro, p.logradouro, p.numero, p.complemento, p.cep, p.tel, p.email\n"
                                             "FROM pessoas p LEFT JOIN cidades ci ON ci.codCidade = p.codCidade\n"
                                             "WHERE p.idPessoa = ?"),
                              {pedido.idPessoa});
    if (!p.next())
      throw Exception(QStringLiteral("Cliente não encontrado."));
    const char *colunas[] = {"idPessoa", "nomePessoa", "cpfCnpj", "rgIe", "codcidade", "uf", "cidade",
                             "bairro", "logradouro", "numero", "complemento", "cep", "telefone", "emial"};
    for (int i = 0; i < int(std::size(colunas)); ++i)
      cab.push_back({QString::fromLatin1(colunas[i]), p.value(i)});
  }
  Inserir(c, QStringLiteral("movimentacao"), cab);

  QStringList coos, cfes, nfces;
  QDate primeiro, ultimo;
  // Every reference in one statement: one row of six values per coupon.
  QStringList linhasRef;
  QVariantList valoresRef;
  for (const TCupom &cp : cupons) {
    QVariant refNFe = cp.chave, nCOO, nECF;
    int tipo = 3, modelo = 2;
    if (cp.tipo == QLatin1String("CFe")) {
      cfes << cp.numero;
      tipo = 5;
      modelo = 59;
    } else if (cp.tipo == QLatin1String("NFCe")) {
      nfces << cp.numero;
      tipo = 4;
      modelo = 65;
    } else {
      // A paper coupon names its fiscal printer: the movement's manufacturing number.
      coos << cp.numero;
      bool ok = false;
      const int ecf = cp.ecf.trimmed().toInt(&ok);
      refNFe = QVariant();
      nCOO = cp.numero.toInt();
      if (ok)
        nECF = ecf;
    }
    linhasRef << QStringLiteral("(") + Marcadores(6) + QLatin1Char(')');
    valoresRef << idMov << tipo << modelo << refNFe << nCOO << nECF;
    if (!primeiro.isValid() || cp.data < primeiro)
      primeiro = cp.data;
    if (!ultimo.isValid() || cp.data > ultimo)
      ultimo = cp.data;
  }
  try {
    ExecutarSql(c,
                QStringLiteral("INSERT INTO notas_referenciadas (idMovimentacao, tipo, modelo, refNFe, nCOO, nECF) VALUES ") +
                    linhasRef.join(QStringLiteral(", ")),
                valoresRef);
  } catch (const std::exception &e) {
    throw Exception(QStringLiteral("TfrmEmglobamento.GerarNFReferenciadas: Erro ao Gerar Referências da NFe.") + QChar(13) +
                    ExceptionMessage(e));
  }
  QString fisco = QStringLiteral("NFe referente ao período de ") + DiaMes(primeiro) + QStringLiteral(" a ") + DiaMes(ultimo) +
                  QLatin1Char(':');
  if (!coos.isEmpty())
    fisco += QChar(13) + QStringLiteral(" com os COOs: ") + coos.join(QStringLiteral(", "));
  if (!cfes.isEmpty())
    fisco += QChar(13) + QStringLiteral(" com os CFes: ") + cfes.join(QStringLiteral(", "));
  if (!nfces.isEmpty())
    fisco += QChar(13) + QStringLiteral(" com os NFCes: ") + nfces.join(QStringLiteral(", "));

  QMap<qint64, TProdutoLinhas> produtos;
  QList<qint64> ordemProdutos;
  const QList<qint64> chaves = linhas.isEmpty() ? QList<qint64>() : GetIds(c, QStringLiteral("itens"), int(linhas.size()));
  int n = 0;
  for (const QSqlRecord &l : linhas) {
    const auto v = [&l](const char *campo) { return l.value(QString::fromLatin1(campo)); };
    const Currency um = Currency::FromInt(1);
    const Currency qtde = Moeda(v("qtde"));
    const Currency valUn = Moeda(v("valUn"));
    const Currency acrescimo = Moeda(v("valAcrecimo"));
    const Currency outras = Moeda(v("valOutrasDespesas"));
    const Currency desconto = Moeda(v("valDesconto"));
    const Currency subTotal = (qtde * valUn).Arredondado(2);
    const Currency pRed = Moeda(v("pRedICMS")), pIcms = Moeda(v("pICMS")), pAgrSt = Moeda(v("pAgrICMSST")),
                   pRedSt = Moeda(v("pRedICMSST")), pSt = Moeda(v("pICMSST")), pPis = Moeda(v("pPIS")),
                   pCofins = Moeda(v("pCOFINS"));
    const Currency baseReduzida = (subTotal + acrescimo + outras - desconto) * (um - pRed / 100);
    const Currency vIcms = (baseReduzida * pIcms / 100).Arredondado(2);
    const Currency bcIcms = baseReduzida.Arredondado(2);
    const Currency baseSt = subTotal * (um + pAgrSt / 100) * (um - pRedSt / 100);
    Currency valorSt = baseSt * pSt / 100 - vIcms;
    if (valorSt < Currency())
      valorSt = Currency();
    const Currency bcSt = baseSt.Arredondado(2), vSt = valorSt.Arredondado(2);
    const Currency vPis = (subTotal * pPis / 100).Arredondado(2), vCofins = (subTotal * pCofins / 100).Arredondado(2);

    const QString cstIcms = v("cstICMS").toString(), cstPis = v("cstPIS").toString(), cstCofins = v("cstCOFINS").toString();
    const auto usa = [](const QString &cst, TCampoCST campo) {
      return CampoHabilitadoCST(Codigo(cst), campo, QStringLiteral("S"), false);
    };
    const auto zera = [&](const QString &cst, TCampoCST campo, const QVariant &valor) {
      return usa(cst, campo) ? valor : QVariant(ValorSql(Currency()));
    };
    ++n;
    Inserir(c, QStringLiteral("itens"),
            TValores{{QStringLiteral("idMovimentacaoItem"), chaves.at(n - 1)},
             {QStringLiteral("idMovimentacao"), idMov},
             {QStringLiteral("idItem"), n},
             {QStringLiteral("idProduto"), v("idProduto")},
             {QStringLiteral("tipo"), v("tipo")},
             {QStringLiteral("codCfop"), cfop},
             {QStringLiteral("valUn"), ValorSql(valUn)},
             {QStringLiteral("cstICMS"), cstIcms},
             {QStringLiteral("pRedICMS"), zera(cstIcms, cstIcmsReducaoBase, v("pRedICMS"))},
             {QStringLiteral("bcICMS"), zera(cstIcms, cstIcmsBase, ValorSql(bcIcms))},
             {QStringLiteral("pICMS"), zera(cstIcms, cstIcmsAliquota, v("pICMS"))},
             {QStringLiteral("vICMS"), zera(cstIcms, cstIcmsValor, ValorSql(vIcms))},
             {QStringLiteral("pRedICMSST"), zera(cstIcms, cstIcmsStReducaoBase, v("pRedICMSST"))},
             {QStringLiteral("pAgrICMSST"), zera(cstIcms, cstIcmsStMva, v("pAgrICMSST"))},
             {QStringLiteral("bcICMSST"), zera(cstIcms, cstIcmsStBase, ValorSql(bcSt))},
             {QStringLiteral("pICMSST"), zera(cstIcms, cstIcmsStAliquota, v("pICMSST"))},
             {QStringLiteral("vICMSST"), zera(cstIcms, cstIcmsStValor, ValorSql(vSt))},
             {QStringLiteral("cstPIS"), cstPis},
             {QStringLiteral("bcPIS"), zera(cstPis, cstPisBase, ValorSql(subTotal))},
             {QStringLiteral("pPIS"), zera(cstPis, cstPisAliquota, v("pPIS"))},
             {QStringLiteral("vPIS"), zera(cstPis, cstPisValor, ValorSql(vPis))},
             {QStringLiteral("cstCOFINS"), cstCofins},
             {QStringLiteral("bcCOFINS"), zera(cstCofins, cstCofinsBase, ValorSql(subTotal))},
             {QStringLiteral("pCOFINS"), zera(cstCofins, cstCofinsAliquota, v("pCOFINS"))},
             {QStringLiteral("vCOFINS"), zera(cstCofins, cstCofinsValor, ValorSql(vCofins))},
             {QStringLiteral("cstIPI"), v("cstIPI")},
             {QStringLiteral("pIPI"), v("pIPI")},
             {QStringLiteral("comb_cProdANP"), v("comb_cProdANP")},
             {QStringLiteral("comb_CODIF"), v("comb_CODIF")},
             {QStringLiteral("qtde"), v("qtde")},
             {QStringLiteral("valOutrasDespesas"), ValorSql(acrescimo + outras)},
             {QStringLiteral("valDesconto"), ValorSql(desconto)},
             {QStringLiteral("subTotal"), ValorSql(subTotal)}});
    const qint64 idProduto = v("idProduto").toLongLong();
    if (!produtos.contains(idProduto))
      ordemProdutos << idProduto;
    TProdutoLinhas &p = produtos[idProduto];
    p.nome = v("nome").toString();
    ++p.linhas;
  }
  for (qint64 id : ordemProdutos) {
    const TProdutoLinhas &p = produtos[id];
    if (p.linhas < 2)
      continue;
    fisco += QChar(13) + QStringLiteral(" O PRODUTO ") + p.nome + QStringLiteral(" DE CÓDIGO ") + QString::number(id) +
             QStringLiteral(", APRESENTA ") + QString::number(p.linhas) +
             QStringLiteral(" PREÇOS DIFERENTES, DEVIDO A REAJUSTES SOFRIDOS NO PERÍODO DE ") + DiaMes(pedido.inicio) +
             QStringLiteral(" À ") + DiaMes(pedido.fim) + QLatin1Char('.');
  }
  const QString padrao = Empresa().CRT == 1 ? QStringLiteral("EMPRESA OPTANTE PELO SIMPLES NACIONAL.\r\n"
                                                             "DOCUMENTO FISCAL NÃO GERA DIREITO A CRÉDITO FISCAL DE ICMS.")
                                            : QString();
  const QString infCpl = GetConfig(QStringLiteral("InfoGeral"), QStringLiteral("infCplNFe"), padrao, c).toString();
  ExecutarSql(c, QStringLiteral("UPDATE movimentacao SET infCpl = ?, infAdFisco = ? WHERE idMovimentacao = ?"),
              {infCpl, fisco, idMov});
  ExecutarSql(c,
              QStringLiteral("UPDATE movimentacao SET englobamento = 'S' WHERE idMovimentacao IN (") +
                  Marcadores(pedido.cupons.size()) + QLatin1Char(')'),
              Valores(pedido.cupons));
  return idMov;
}

} // namespace englobamento
