// The support settings' actions that need no widgets.
#include "shell/ConfiguracoesSuporteAcoes.h"

#include "foundation/Configuracoes.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "platform/db/DataSet.h"
#include "platform/db/EventosConexao.h"
#include "platform/db/Transacao.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

bool MostrarAbaConexao(const QString &versao)
{
  if (versao.isEmpty())
    return true;
  bool ok = false;
  const int maior = versao.left(1).toInt(&ok);
  return ok && maior < 4;
}

TRegraFabricante RegraFabricante(int codigo)
{
  const auto em = [codigo](std::initializer_list<int> codigos) { return std::find(codigos.begin(), codigos.end(), codigo) != codigos.end(); };
  TRegraFabricante r;
  r.Porta = em({0, 1, 4, 5, 7, 8});
  r.Impressora = em({2, 6});
  r.Baud = em({1, 5});
  r.PreVisualizar = em({2, 6});
  r.KeyCodes = em({1, 4, 5, 7, 8});
  return r;
}

QStringList ItensTributacaoISS(int codCidade)
{
  const QStringList base{u"[1] Normal"_s, u"[2] Estimativa"_s, u"[3] Isenta"_s, u"[4] Não-Incidência"_s, u"[5] Imune"_s};
  switch (codCidade) {
  case 1302603:
  case 1400605:
  case 2211001:
  case 2312908:
  case 2910800:
  case 2927408:
  case 3106200:
    return base + QStringList{u"[6] MEI"_s, u"[7] Tributada Simples Nacional"_s};
  case 2303709:
    return base + QStringList{u"[6] ISS Devido a Outro Município"_s, u"[7] Optantes do Simples Nacional"_s};
  case 2304400:
    return {u"[1] Normal"_s,
            u"[2] Estimativa (DDS - Fortaleza(CE))"_s,
            u"[3] Isenta"_s,
            u"[4] Não-Incidência"_s,
            u"[5] Imune"_s,
            u"[6] ISS Devido a Outro Município (DDS - Fortaleza(CE))"_s,
            u"[7] Optantes do Simples Nacional"_s,
            u"[8] Exigibilidade Suspensa por Decisão Judicial"_s,
            u"[9] Exigibilidade Suspensa por Procedimento Administrativo"_s};
  case 2305506:
    return {u"[1] Normal"_s, u"[2] Estimativa"_s, u"[3] Isento de ISSQN"_s, u"[4] Não-Incidência"_s, u"[5] Imune"_s,
            u"[6] Não Tributável"_s};
  default:
    if (QString::number(codCidade).startsWith(u"24"_s))
      return base + QStringList{u"[7] Tributada Simples Nacional"_s};
    return base;
  }
}

QString AdicionarCnaeSecundario(const QString &lista, const QString &codigo)
{
  QStringList codigos = lista.split(u',', Qt::SkipEmptyParts);
  if (codigo.trimmed().isEmpty() || codigos.contains(codigo.trimmed()))
    return lista;
  codigos << codigo.trimmed();
  return codigos.join(u',');
}

QString RemoverCnaeSecundario(const QString &lista, const QString &codigo)
{
  QStringList codigos = lista.split(u',', Qt::SkipEmptyParts);
  codigos.removeAll(codigo.trimmed());
  return codigos.join(u',');
}

void AtualizarCnaes(TDataSet &consulta, const QString &lista)
{
  QStringList codigos = lista.split(u',', Qt::SkipEmptyParts);
  if (codigos.isEmpty())
    codigos << u"0"_s;
  QStringList marcas;
  for (int i = 0; i < codigos.size(); ++i)
    marcas << u":cnae"_s + QString::number(i);
  consulta.Close();
  consulta.SetSQL(u"SELECT idCnae AS CNAE, descricao AS `Descrição` FROM cnaes WHERE idCnae IN ("_s + marcas.join(u", "_s) +
                  u") ORDER BY idCnae"_s);
  for (int i = 0; i < codigos.size(); ++i)
    consulta.SetParam(u"cnae"_s + QString::number(i), codigos.at(i).trimmed());
  consulta.Open();
}

QString PastaComBarra(const QString &pasta)
{
  if (pasta.isEmpty() || pasta.endsWith(u'/'))
    return pasta;
  return pasta + u'/';
}

QString FormatoSubPastasUniNFe(const QString &diretorioSalvarComo)
{
  QString f = diretorioSalvarComo;
  f.replace(u"A"_s, u"yyyy"_s, Qt::CaseInsensitive);
  f.replace(u"M"_s, u"mm"_s, Qt::CaseInsensitive);
  f.replace(u"D"_s, u"dd"_s, Qt::CaseInsensitive);
  return f.toLower();
}

TImportacaoUniNFe ImportarUniNFe(const QString &caminho, const QString &cnpj)
{
  TImportacaoUniNFe r;
  if (cnpj.trimmed().isEmpty() || !caminho.contains(cnpj.trimmed())) {
    r.Erro = u"O arquivo selecionado não pertence a esta empresa."_s;
    return r;
  }
  const QString invalido = u"O arquivo de configuração do UniNFe é inválido."_s;
  QFile arquivo(caminho);
  QDomDocument doc;
  if (!arquivo.open(QIODevice::ReadOnly) || !doc.setContent(&arquivo)) {
    r.Erro = invalido;
    return r;
  }
  const QDomElement raiz = doc.documentElement();
  QHash<QString, QString> valores;
  for (const QString &nome : {u"PastaXmlEnviado"_s, u"PastaXmlEnvio"_s, u"PastaXmlRetorno"_s, u"PastaXmlErro"_s,
                              u"diretorioSalvarComo"_s}) {
    const QDomElement e = raiz.firstChildElement(nome);
    if (e.isNull()) {
      r.Erro = invalido;
      return r;
    }
    valores.insert(nome, e.text().trimmed());
  }
  const auto pasta = [&](const QString &nome, const QString &resto) {
    QString p = valores.value(nome);
    while (p.endsWith(u'/') || p.endsWith(u'\\'))
      p.chop(1);
    return QString(p + u'/' + resto);
  };
  r.Aguardando = pasta(u"PastaXmlEnviado"_s, u"EmProcessamento/"_s);
  r.Arquivadas = pasta(u"PastaXmlEnviado"_s, u"Autorizados/"_s);
  r.Enviar = pasta(u"PastaXmlEnvio"_s, QString());
  r.Enviadas = pasta(u"PastaXmlEnviado"_s, u"Autorizados/"_s);
  r.Retorno = pasta(u"PastaXmlRetorno"_s, QString());
  r.Recusadas = pasta(u"PastaXmlErro"_s, QString());
  r.FormatoSubPastas = FormatoSubPastasUniNFe(valores.value(u"diretorioSalvarComo"_s));
  return r;
}

std::function<void()> &ReiniciarProgramaSuporte()
{
  static std::function<void()> f = [] {
    // The new instance starts on its own; this one ends whether or not it did.
    QProcess::startDetached(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1));
    QCoreApplication::exit(0);
  };
  return f;
}

namespace {

void ExecutarSuporte(QSqlDatabase &conexao, const QString &sql)
{
  QSqlQuery q(conexao);
  if (!q.exec(sql)) {
    const QSqlError erro = q.lastError();
    VerificarConexaoPerdida(conexao, erro);
    throw EDatabaseError(erro.text());
  }
}

void RecalcularSuporte(QSqlDatabase &conexao, const QString &sql)
{
  ExibirStatus(u"Ajuste BD"_s, u"Recalculando estoque..."_s);
  try {
    TTransacao t(conexao);
    ExecutarSuporte(conexao, sql);
    t.commit();
  } catch (const std::exception &e) {
    FecharStatus();
    const auto *ex = dynamic_cast<const Exception *>(&e);
    throw EDatabaseError(u"Erro ao executar Recalculo\r"_s + (ex ? ex->Message() : QString::fromUtf8(e.what())));
  }
  FecharStatus();
}

// A: per product (and place, porLocal) the movement items that move stock, in positive and out
// negative: items of issued movements, not cancelled, under a CFOP that moves stock or none. Each
// sum is read in one pass and joined, so the work grows with the items, not with items x products.
QString SomaMovimentosSuporte(bool porLocal)
{
  QString sql = QStringLiteral("(SELECT i.idProduto");
  if (porLocal)
    sql += QStringLiteral(", i.idEstoque");
  sql += QStringLiteral(", SUM(IF(m.modoMov = 'E', i.qtde, -i.qtde)) AS total\n"
                        "             FROM itens i\n"
                        "             JOIN movimentacao m ON m.idMovimentacao = i.idMovimentacao\n"
                        "             LEFT JOIN cfops c ON c.codCfop = i.codCfop\n"
                        "            WHERE m.stMov = 'E'\n"
                        "              AND i.cancelado = 'N'\n"
                        "              AND (c.estoque = 0 OR i.codCfop IS NULL OR i.codCfop = '')\n"
                        "            GROUP BY i.idProduto");
  if (porLocal)
    sql += QStringLiteral(", i.idEstoque");
  sql += u')';
  return sql;
}

// C: the composition rows of the product.
QString SomaComposicaoSuporte()
{
  return u"(SELECT idProduto, SUM(qtde) AS total FROM itens_composicao GROUP BY idProduto)"_s;
}

} // namespace

void LimparVersao(QSqlDatabase &conexao)
{
  if (GetConfig(u"MYSQL"_s, u"QTDESERV"_s, u"1"_s, conexao).toString().trimmed() == u"2") {
    // With two servers the cleaning must not travel to the other one.
    TTransacao t(conexao);
    ExecutarSuporte(conexao, u"SET @exec_trigger = 0;"_s);
    t.commit();
  }
  {
    TTransacao t(conexao);
    ExecutarSuporte(conexao, u"UPDATE configuracoes SET valor = ''\n"
                             " WHERE chave LIKE '%VERSAO_BD%' OR chave LIKE '%VERSAOATUAL%' OR chave LIKE '%VERSAO_GETID%'"_s);
    t.commit();
  }
  if (ReiniciarProgramaSuporte())
    ReiniciarProgramaSuporte()();
}

QString SqlRecalculoEstoque()
{
  // B: the open counter sales.
  return u"UPDATE produtos_estoque pe\n"
         "  JOIN produtos p ON p.idProduto = pe.idProduto\n"
         "  LEFT JOIN "_s + SomaMovimentosSuporte(false) + u" a ON a.idProduto = pe.idProduto\n"
         "  LEFT JOIN (SELECT iv.idProduto, SUM(iv.qtde) AS total\n"
         "               FROM itens_vendas iv\n"
         "               JOIN vendas v ON v.idVenda = iv.idVenda\n"
         "              WHERE v.tipo = 'ABS' AND v.status = 'A'\n"
         "              GROUP BY iv.idProduto) b ON b.idProduto = pe.idProduto\n"
         "  LEFT JOIN "_s + SomaComposicaoSuporte() + u" c ON c.idProduto = pe.idProduto\n"
         "   SET pe.estoque = IF(COALESCE(p.tpManufatura, '') <> 'P',\n"
         "                       COALESCE(a.total, 0) - COALESCE(b.total, 0) - COALESCE(c.total, 0), 0)"_s;
}

QString SqlRecalculoEstoqueMultiplo()
{
  // Open sales are not subtracted per place.
  return u"UPDATE estoque_multiplo em\n"
         "  JOIN produtos p ON p.idProduto = em.idProduto\n"
         "  LEFT JOIN "_s + SomaMovimentosSuporte(true) + u" a ON a.idProduto = em.idProduto AND a.idEstoque = em.idEstoque\n"
         "  LEFT JOIN "_s + SomaComposicaoSuporte() + u" c ON c.idProduto = em.idProduto\n"
         "   SET em.estoque = IF(COALESCE(p.tpManufatura, '') <> 'P', COALESCE(a.total, 0) - COALESCE(c.total, 0), 0)"_s;
}

void RecalcularEstoque(QSqlDatabase &conexao) { RecalcularSuporte(conexao, SqlRecalculoEstoque()); }

void RecalcularEstoqueMultiplo(QSqlDatabase &conexao) { RecalcularSuporte(conexao, SqlRecalculoEstoqueMultiplo()); }
