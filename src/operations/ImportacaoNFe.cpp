#include "operations/ImportacaoNFe.h"

#include "core/Arquivos.h"
#include "core/Calculo.h"
#include "core/Clock.h"
#include "core/Exceptions.h"
#include "core/Texto.h"
#include "data/ConstantesFinanceiro.h"
#include "data/EmpresaAtual.h"
#include "finance/Lancamento.h"
#include "foundation/Configuracoes.h"
#include "foundation/ConsultaSQL.h"
#include "foundation/OperadorLogado.h"
#include "movements/NatOp.h"
#include "operations/VinculoFornecedor.h"
#include "platform/db/ComandosPreparados.h"
#include "platform/db/Transacao.h"
#include "platform/nfe/ChaveNFe.h"
#include "platform/nfe/LeitorNFe.h"
#include "stock/Estoque.h"

#include <QDir>
#include <QFileInfo>

#include <QCryptographicHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

namespace importacaonfe {

namespace {

// Text cut to its column; the server refuses longer ones.
QVariant CortarTexto(const QString &texto, int tamanho)
{
  return texto.left(tamanho);
}

QVariant MoedaColuna(const Currency &v) { return MoedaSql(v); }
QVariant MoedaColuna(const std::optional<Currency> &v) { return MoedaSql(v.value_or(Currency())); }

Currency ValorImposto(const nfe::TGrupoImposto &g, const char *tag)
{
  Currency v;
  Currency::TryParse(CampoImposto(g, tag), v);
  return v;
}

int InteiroTexto(const QString &texto)
{
  bool ok = false;
  const int n = texto.trimmed().toInt(&ok);
  return ok ? n : 0;
}

int IdOperadorAtual()
{
  bool ok = false;
  const int id = IdOperadorLogado.toInt(&ok);
  return ok ? id : 0;
}

// The session keeps the lock until it is released or the connection ends: never past the import.
class TTravaChave
{
public:
  TTravaChave(const QSqlDatabase &conexao, const QString &chave) : fConexao(conexao), fNome(TravarChave(conexao, chave)) {}
  ~TTravaChave() { LiberarTrava(fConexao, fNome); }
  TTravaChave(const TTravaChave &) = delete;
  TTravaChave &operator=(const TTravaChave &) = delete;

private:
  QSqlDatabase fConexao;
  QString fNome;
};

struct TVinculoProduto
{
  QString codigo; // upper case
  QSqlRecord linha;
};

QList<TVinculoProduto> LerVinculos(const QSqlDatabase &conexao, const QString &documento)
{
  QSqlQuery q = ExecutarPreparado(
      conexao,
      QStringLiteral("SELECT\n  fp.*\n  ,p.nome\n  ,p.un\n  ,p.ncm\n  ,p.origemEnt\n  ,p.cstICMSEnt\n  ,p.pRedICMSEnt\n"
                     "  ,p.pICMSEnt\n  ,p.pAgrICMSSTEnt\n  ,p.pRedICMSSTEnt\n  ,p.pICMSSTEnt\n  ,p.cstPISEnt\n  ,p.pPISEnt\n"
                     "  ,p.cstCOFINSEnt\n  ,p.pCOFINSEnt\n  ,p.cstIPIEnt\n  ,p.pIPIEnt\n  ,g.tipo\n  ,p.comb_cProdANP\n"
                     "  ,p.comb_CODIF\nFROM fornecedor_produtos AS fp\n  JOIN produtos AS p ON(p.idProduto = fp.idProduto)\n"
                     "  LEFT JOIN grupo_produtos AS g ON (g.idGrupoProduto = p.idgrupoProduto)\nWHERE\n"
                     "  fp.idPessoa IN (SELECT pe.idPessoa FROM pessoas pe WHERE cpfCnpj = ?)\n"
                     "ORDER BY fp.idFornecedorProduto"),
      {documento});
  QList<TVinculoProduto> r;
  while (q.next())
    r.append({q.value(QStringLiteral("codFornecedor")).toString().toUpper(), q.record()});
  return r;
}

const QSqlRecord *VinculoDoItem(const QList<TVinculoProduto> &vinculos, const QString &cProd)
{
  const QString codigo = cProd.toUpper();
  for (const TVinculoProduto &v : vinculos)
    if (v.codigo == codigo)
      return &v.linha;
  return nullptr;
}

const QString kSqlItemImportado = QStringLiteral(
    "INSERT INTO itens (idMovimentacaoItem, idMovimentacao, idItem, idProduto, tipo, idEstoque, qtde, codCfop, valUn, subTotal, "
    "valFrete, valSeguro, valDesconto, valOutrasDespesas, infAdicionais, pRedICMS, bcICMS, pICMS, vICMS, pAgrICMSST, "
    "pRedICMSST, bcICMSST, pICMSST, vICMSST, bcFCP, pFCP, vFCP, bcFCPST, pFCPST, vFCPST, bcFCPSTRet, pFCPSTRet, vFCPSTRet, "
    "bcPIS, pPIS, vPIS, bcCOFINS, pCOFINS, vCOFINS, bcIPI, pIPI, vIPI, orig, cstICMS, cstPIS, cstCOFINS, cstIPI, "
    "comb_cProdANP, comb_CODIF, med_nLote, med_qLote, med_dFab, med_dVal, med_vPMC) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
    "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
    "?, ?, ?)");

QVariantList ValoresItem(const nfe::TDet &d, const QSqlRecord &v, qint64 idItemMov, qint64 idMov, int nItem, int idEstoque,
                         const QString &codCfop, const QString &impCadastro)
{
  const nfe::TProd &p = d.prod;
  const nfe::TGrupoImposto &icms = d.imposto.ICMS;
  const Currency fator = LerMoedaSql(v.value(QStringLiteral("fatorConversao")));
  const Currency qtde = fator * p.qCom;
  const Currency valUn =
      qtde.IsZero() ? Currency() : Currency::FromRatio(__int128(p.vProd.Raw()) * Currency::Scale, qtde.Raw(), 4, TModoArredondamento::Abnt);
  QVariant pFCPSTRet;
  const Currency pRet = ValorImposto(icms, "pFCPSTRet"), bRet = ValorImposto(icms, "vBCFCPSTRet"), vRet = ValorImposto(icms, "vFCPSTRet");
  if (pRet > Currency())
    pFCPSTRet = MoedaColuna(pRet);
  else if (bRet > Currency())
    pFCPSTRet = MoedaColuna(Currency::FromRatio(__int128(vRet.Raw()) * 100 * Currency::Scale, bRet.Raw(), 2, TModoArredondamento::Abnt));
  QVariant orig, cstICMS, cstPIS, cstCOFINS, cstIPI;
  if (impCadastro == u"N") {
    const TCodigosDocumento doc = CodigosDoDocumento(d.imposto);
    orig = doc.orig.isEmpty() ? QVariant() : QVariant(InteiroTexto(doc.orig));
    cstICMS = doc.cstICMS;
    cstPIS = doc.cstPIS;
    cstCOFINS = doc.cstCOFINS;
    cstIPI = doc.cstIPI;
  } else {
    orig = v.value(QStringLiteral("origemEnt"));
    cstICMS = v.value(QStringLiteral("cstICMSEnt"));
    cstPIS = v.value(QStringLiteral("cstPISEnt"));
    cstCOFINS = v.value(QStringLiteral("cstCOFINSEnt"));
    cstIPI = v.value(QStringLiteral("cstIPIEnt"));
  }
  const nfe::TRastro *rastro = p.rastro.isEmpty() ? nullptr : &p.rastro.first();
  const nfe::TGrupoImposto &ipi = d.imposto.IPI;
  return {idItemMov, idMov, nItem, v.value(QStringLiteral("idProduto")), v.value(QStringLiteral("tipo")), idEstoque, MoedaColuna(qtde),
          CortarTexto(codCfop, 4), MoedaColuna(valUn), MoedaColuna(p.vProd), MoedaColuna(p.vFrete), MoedaColuna(p.vSeg), MoedaColuna(p.vDesc), MoedaColuna(p.vOutro), CortarTexto(d.infAdProd, 500),
          MoedaColuna(ValorImposto(icms, "pRedBC")), MoedaColuna(ValorImposto(icms, "vBC")), MoedaColuna(ValorImposto(icms, "pICMS")), MoedaColuna(ValorImposto(icms, "vICMS")),
          MoedaColuna(ValorImposto(icms, "pMVAST")), MoedaColuna(ValorImposto(icms, "pRedBCST")), MoedaColuna(ValorImposto(icms, "vBCST")), MoedaColuna(ValorImposto(icms, "pICMSST")),
          MoedaColuna(ValorImposto(icms, "vICMSST")), MoedaColuna(ValorImposto(icms, "vBCFCP")), MoedaColuna(ValorImposto(icms, "pFCP")), MoedaColuna(ValorImposto(icms, "vFCP")),
          MoedaColuna(ValorImposto(icms, "vBCFCPST")), MoedaColuna(ValorImposto(icms, "pFCPST")), MoedaColuna(ValorImposto(icms, "vFCPST")), MoedaColuna(bRet), pFCPSTRet, MoedaColuna(vRet),
          MoedaColuna(ValorImposto(d.imposto.PIS, "vBC")), MoedaColuna(ValorImposto(d.imposto.PIS, "pPIS")), MoedaColuna(ValorImposto(d.imposto.PIS, "vPIS")),
          MoedaColuna(ValorImposto(d.imposto.COFINS, "vBC")), MoedaColuna(ValorImposto(d.imposto.COFINS, "pCOFINS")), MoedaColuna(ValorImposto(d.imposto.COFINS, "vCOFINS")),
          MoedaColuna(ValorImposto(ipi, "vBC")), MoedaColuna(ValorImposto(ipi, "pIPI")), MoedaColuna(ValorImposto(ipi, "vIPI")), orig, cstICMS, cstPIS, cstCOFINS, cstIPI,
          v.value(QStringLiteral("comb_cProdANP")), v.value(QStringLiteral("comb_CODIF")),
          rastro ? CortarTexto(rastro->nLote, 20) : QVariant(), rastro ? MoedaColuna(rastro->qLote) : QVariant(),
          rastro && rastro->dFab.isValid() ? QVariant(rastro->dFab) : QVariant(),
          rastro && rastro->dVal.isValid() ? QVariant(rastro->dVal) : QVariant(),
          p.med && p.med->vPMC ? MoedaColuna(*p.med->vPMC) : QVariant()};
}

// The nature of an own document: the one its first CFOP points to, else a new one; every CFOP of
// the document is then pointed at it.
movimentos::TNatOpDto NaturezaPropria(const QSqlDatabase &conexao, const nfe::TNFe &nfe)
{
  movimentos::TNatOpBlo natop(conexao);
  const QString primeiro = nfe.det.isEmpty() ? QString() : nfe.det.first().prod.CFOP;
  const movimentos::TNatOpDto *achada = natop.SelectByCFOP(primeiro);
  if (!achada || achada->IdNatOp == 0) {
    natop.Clear();
    natop.Registro().Descricao = nfe.ide.natOp;
    natop.Registro().AlteraProduto = QStringLiteral("S");
    natop.Registro().Tipo = nfe.ide.tpNF == 1 ? QStringLiteral("S") : QStringLiteral("E");
    natop.Gravar();
  }
  const movimentos::TNatOpDto n = natop.Registro();
  movimentos::TCfopBlo cfop(conexao);
  for (const nfe::TDet &d : nfe.det) {
    movimentos::TCfopDto *c = cfop.SelectByCFOP(d.prod.CFOP);
    if (c && c->CodCfop == d.prod.CFOP && c->IdNatOp != n.IdNatOp) {
      c->IdNatOp = n.IdNatOp;
      cfop.Gravar();
    }
    cfop.Clear();
  }
  return n;
}

void InserirReferencias(const QSqlDatabase &conexao, qint64 idMov, const QList<nfe::TNFRef> &refs)
{
  for (const nfe::TNFRef &r : refs) {
    const qint64 id = GetId(conexao, QStringLiteral("notas_referenciadas"));
    if (!r.refNFe.trimmed().isEmpty()) {
      ExecutarPreparado(conexao,
                        QStringLiteral("INSERT INTO notas_referenciadas (idNotasReferenciadas, idMovimentacao, tipo, refNFe) "
                                       "VALUES (?, ?, 1, ?)"),
                        {id, idMov, CortarTexto(r.refNFe, 44)});
    } else if (InteiroTexto(r.refECF.nECF) < 1) {
      const QDate aamm = QDate::fromString(QStringLiteral("20") + r.refNF.AAMM + QStringLiteral("01"), QStringLiteral("yyyyMMdd"));
      ExecutarPreparado(conexao,
                        QStringLiteral("INSERT INTO notas_referenciadas (idNotasReferenciadas, idMovimentacao, tipo, cUF, "
                                       "dtEmissao, CNPJ, modelo, serie, nNF) VALUES (?, ?, 2, ?, ?, ?, 1, ?, ?)"),
                        {id, idMov, InteiroTexto(r.refNF.cUF), aamm.isValid() ? QVariant(aamm) : QVariant(), CortarTexto(r.refNF.CNPJ, 14),
                         InteiroTexto(r.refNF.serie), InteiroTexto(r.refNF.nNF)});
    } else {
      ExecutarPreparado(conexao,
                        QStringLiteral("INSERT INTO notas_referenciadas (idNotasReferenciadas, idMovimentacao, tipo, modelo, "
                                       "nECF, nCOO) VALUES (?, ?, 3, 59, ?, ?)"),
                        {id, idMov, InteiroTexto(r.refECF.nECF), InteiroTexto(r.refECF.nCOO)});
    }
  }
}

void LancarDuplicatas(const QSqlDatabase &conexao, qint64 idMov, int idPessoa, const nfe::TNFe &nfe,
                      const TEscolhasImportacao &e)
{
  TLancamento l(conexao);
  l.SetTipo(TTipoConta::tcDebito);
  l.SetOrigem(financeiro::TTipoOrigem::toMovimentacao);
  l.SetIdOrigem(idMov);
  l.SetIdPessoa(idPessoa);
  l.SetIdOperador(IdOperadorAtual());
  l.SetIdCaixa(e.idCaixa);
  l.SetCodContasCaixa(e.codContasCaixa);
  l.SetCodTipoPg(e.codTipoPg);
  if (!e.radar)
    l.SetCodTipoPgLanc(e.codTipoPg);
  l.SetQtdeParcelas(int(nfe.cobr.dup.size()));
  l.SetHistorico(QStringLiteral("NFe: ") + QString::number(nfe.ide.nNF));
  for (qsizetype i = 0; i < nfe.cobr.dup.size(); ++i) {
    const nfe::TDup &d = nfe.cobr.dup[i];
    l.SetParcela(int(i + 1));
    l.SetDtVencimento(d.dVenc);
    l.SetValor(d.vDup);
    l.Lancar(TStatusConta::scAberto, false);
  }
}

} // namespace

QString NomeTravaChave(const QSqlDatabase &conexao, const QString &chave)
{
  const QByteArray banco = QCryptographicHash::hash(conexao.databaseName().toUtf8(), QCryptographicHash::Md5).toHex().left(8);
  return QStringLiteral("vznfe") + QString::fromLatin1(banco) + chave;
}

QString TravarChave(const QSqlDatabase &conexao, const QString &chave)
{
  const QString nome = NomeTravaChave(conexao, chave);
  QSqlQuery q = ExecutarPreparado(conexao, QStringLiteral("SELECT GET_LOCK(?, ?)"), {nome, kEsperaImportacaoSegundos});
  if (!q.next() || q.value(0).toInt() != 1)
    throw Exception(QStringLiteral("A NFe %1 está sendo importada em outra estação; tente novamente.").arg(chave));
  return nome;
}

void LiberarTrava(const QSqlDatabase &conexao, const QString &nome)
{
  try {
    ExecutarPreparado(conexao, QStringLiteral("SELECT RELEASE_LOCK(?)"), {nome}, false);
  } catch (...) {
  }
}

bool NotaImportada(const QSqlDatabase &conexao, const QString &chave)
{
  QSqlQuery q = ExecutarPreparado(conexao, QStringLiteral("SELECT COUNT(*) AS qtde\nFROM movimentacao\nWHERE chaveNFe= ?"), {chave});
  return q.next() && q.value(0).toLongLong() > 0;
}

QSet<QString> NotasImportadas(const QSqlDatabase &conexao, const QStringList &chaves)
{
  // One statement of a fixed number of places, the last key repeated to fill them: one prepared
  // statement serves any folder.
  constexpr int kPorLeitura = 200;
  static const QString sql = QStringLiteral("SELECT chaveNFe FROM movimentacao WHERE chaveNFe IN (") +
                             QStringLiteral("?, ").repeated(kPorLeitura - 1) + QStringLiteral("?)");
  QSet<QString> r;
  for (qsizetype inicio = 0; inicio < chaves.size(); inicio += kPorLeitura) {
    QVariantList valores;
    for (qsizetype i = 0; i < kPorLeitura; ++i)
      valores << chaves.at(std::min(inicio + i, chaves.size() - 1));
    QSqlQuery q = ExecutarPreparado(conexao, sql, valores);
    while (q.next())
      r.insert(q.value(0).toString());
  }
  return r;
}

QList<TNotaArquivo> ListarNotas(const QSqlDatabase &conexao, const QStringList &caminhos, const QString &empresa,
                                QStringList &naoLidos)
{
  QList<TNotaArquivo> lidas;
  QStringList chaves;
  for (const QString &caminho : caminhos) {
    nfe::TCabecalhoNFe c;
    try {
      c = nfe::LerCabecalhoArquivoNFe(caminho);
    } catch (const std::exception &e) {
      naoLidos << QStringLiteral("O arquivo ") + caminho + QStringLiteral(" não é uma NFe (") + ExceptionMessage(e) + u')';
      continue;
    }
    if (c.emitente != empresa && c.destinatario != empresa)
      continue;
    lidas.append({caminho, TValidaChaveNFe(c.Id).ChaveNFe()});
    chaves << lidas.last().chave;
  }
  const QSet<QString> importadas = NotasImportadas(conexao, chaves);
  QList<TNotaArquivo> r;
  for (const TNotaArquivo &n : std::as_const(lidas))
    if (!importadas.contains(n.chave))
      r.append(n);
  return r;
}

QList<TNotaArquivo> ListarPasta(const QSqlDatabase &conexao, const QString &pasta, const QString &empresa,
                                QStringList &naoLidos)
{
  QStringList arquivos;
  ListarArquivos(pasta, QStringLiteral("xml"), arquivos);
  QStringList caminhos;
  for (const QString &nome : std::as_const(arquivos)) {
    const QString chave = QFileInfo(nome).fileName().left(44);
    if (chave.size() == 44 && !TValidaChaveNFe(chave).GetResultado().HasError)
      caminhos << QDir(pasta).filePath(QFileInfo(nome).fileName());
  }
  return ListarNotas(conexao, caminhos, empresa, naoLidos);
}

void CadastrarFornecedores(const QSqlDatabase &conexao, const QList<const nfe::TNFe *> &notas)
{
  for (const nfe::TNFe *n : notas) {
    const QString documento = DocumentoEmitente(*n);
    QSqlQuery q = ExecutarPreparado(conexao, QStringLiteral("SELECT COUNT(*) FROM pessoas WHERE cpfCnpj = ?"), {documento});
    if (q.next() && q.value(0).toLongLong() > 0)
      continue;
    const nfe::TEmit &e = n->emitente;
    const nfe::TEndereco &end = e.enderEmit;
    const qint64 id = GetId(conexao, QStringLiteral("pessoas"));
    // The CEP stays text: codes of São Paulo begin with 0. A city the table lacks is left empty.
    ExecutarPreparado(conexao,
                      QStringLiteral("INSERT INTO pessoas (idPessoa, tpFornecedor, tipo, razaoSocial, nomeFantasia, cpfCnpj, rgIe, "
                                     "im, codCidade, bairro, logradouro, numero, complemento, cep, tel) "
                                     "VALUES (?, 'S', 'J', ?, ?, ?, ?, ?, (SELECT c.codCidade FROM cidades c WHERE c.codCidade = ?), "
                                     "?, ?, ?, ?, ?, ?)"),
                      {id, CortarTexto(e.xNome, 45), CortarTexto(e.xNome, 45), documento, CortarTexto(e.IE, 20), CortarTexto(e.IM, 15), CortarTexto(end.cMun, 7),
                       CortarTexto(end.xBairro, 30), CortarTexto(end.xLgr, 40), CortarTexto(end.nro, 5), CortarTexto(end.xCpl, 100), CortarTexto(SomenteNumeros(end.CEP), 10),
                       CortarTexto(end.fone, 13)});
  }
}

TReturnBoolean ImportarNota(const QSqlDatabase &conexao, const nfe::TNFe &nfe, const TEscolhasImportacao &escolhas)
{
  TReturnBoolean r;
  r.Clear();
  const QString chave = ChaveDocumento(nfe);
  const QString documento = DocumentoEmitente(nfe);
  const bool proprio = documento == SomenteCnpjCpf(Empresa().CNPJ);
  const QDate minima(vz::Today().addMonths(-12).year(), 1, 1);
  if (nfe.ide.dhEmi.date() < minima) {
    r.Mensage = QStringLiteral("A data de emissão não pode ser inferior a ") + minima.toString(QStringLiteral("dd/MM/yyyy"));
    return r;
  }

  QSqlQuery aidf = ExecutarPreparado(conexao, QStringLiteral("SELECT idAidf\nFROM aidfs\nWHERE especie = 'NFE'\nLIMIT 1"));
  if (!aidf.next()) {
    r.Mensage = QStringLiteral("AIDF NFe não cadastrada.");
    return r;
  }
  const QVariant idAidf = aidf.value(0);

  // From the duplicate check to the commit no other station may import this key.
  TTravaChave trava(conexao, chave);
  TTransacao t(conexao);
  movimentos::TNatOpDto natureza;
  if (proprio) {
    natureza = NaturezaPropria(conexao, nfe);
  } else {
    movimentos::TNatOpBlo natop(conexao);
    const movimentos::TNatOpDto *n = natop.SelectById(escolhas.idNatOp);
    if (!n) {
      r.Mensage = QStringLiteral("Selecione a natureza de operação.");
      return r;
    }
    natureza = *n;
  }

  QSqlQuery pessoa = ExecutarPreparado(conexao,
                                       QStringLiteral("SELECT p.*, c.cidade AS nomeCidade, c.uf AS ufCidade\nFROM pessoas AS p\n"
                                                      "  LEFT JOIN cidades AS c ON (c.codCidade = p.codCidade)\n"
                                                      "WHERE cpfCnpj = ?\nORDER BY p.idPessoa\nLIMIT 1"),
                                       {documento});
  if (!pessoa.next()) {
    r.Mensage = QStringLiteral("Fornecedor %1 não cadastrado.").arg(documento);
    return r;
  }
  const QSqlRecord p = pessoa.record();

  if (NotaImportada(conexao, chave)) {
    r.Mensage = QStringLiteral("NFe já importada.");
    return r;
  }

  const QList<TVinculoProduto> vinculos = LerVinculos(conexao, documento);
  QList<const QSqlRecord *> doItem;
  for (const nfe::TDet &d : nfe.det) {
    const QSqlRecord *v = VinculoDoItem(vinculos, d.prod.cProd);
    if (!v) {
      r.Mensage = QStringLiteral("O produto %1 (%2) da NFe não está vinculado a um produto cadastrado.").arg(d.prod.cProd, d.prod.xProd);
      return r;
    }
    doItem.append(v);
  }

  // Own exit or a supplier's entry leave this company's stock the same way round.
  const bool saida = proprio ? nfe.ide.tpNF == 1 : nfe.ide.tpNF != 1;
  const int idEstoque = uEstoque::LocalOuPrimeiro(conexao, InteiroTexto(uEstoque::EstoquePadraoNFe(conexao, saida)));
  QDate dtMov = vz::Today();
  QTime hrMov = vz::TimeNow();
  if (escolhas.radar) {
    dtMov = (nfe.ide.dhSaiEnt.isValid() ? nfe.ide.dhSaiEnt : nfe.ide.dhEmi).date();
    hrMov = nfe.ide.hSaiEnt.isValid() ? nfe.ide.hSaiEnt : QTime(0, 0);
  }
  const nfe::TICMSTot &tot = nfe.total;
  const nfe::TVol *vol = nfe.transp.vol.isEmpty() ? nullptr : &nfe.transp.vol.first();
  const qint64 idMov = GetId(conexao, QStringLiteral("movimentacao"));
  const int idPessoa = p.value(QStringLiteral("idPessoa")).toInt();
  ExecutarPreparado(
      conexao,
      QStringLiteral(
          "INSERT INTO movimentacao (idMovimentacao, uuId, stMov, modoMov, tpNota, numNF, docProprio, especie, aidf, idAidf, "
          "idOperador, idPessoa, idNatOp, chaveNFe, dtMovimentacao, hrMovimentacao, dtEmissao, hrEmissao, serie, finNFe, "
          "cpfCnpj, rgIe, nomePessoa, codcidade, uf, cidade, bairro, logradouro, numero, complemento, cep, telefone, "
          "totalBruto, valDesconto, totalLiquido, valOutrasDespesas, valFrete, valSeguro, bcICMS, valICMS, bcICMSST, valICMSST, "
          "valFCP, valFCPST, valFCPSTRet, valPIS, valCOFINS, valIPI, modFrete, qtdeVolumes, especieVolumes, marcaVolumes, "
          "numeracaoVolumes, pesoL, pesoB, infAdFisco, infCpl) VALUES (?, ?, 'M', ?, 'NFe', ?, ?, 'NFE', 'NFE', ?, ?, ?, ?, ?, "
          "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
          "?, ?, ?, ?)"),
      {idMov,
       GetUUID(conexao),
       saida ? QStringLiteral("S") : QStringLiteral("E"),
       nfe.ide.nNF,
       proprio ? QStringLiteral("S") : QStringLiteral("N"),
       idAidf,
       IdOperadorAtual(),
       idPessoa,
       natureza.IdNatOp,
       chave,
       dtMov,
       hrMov,
       nfe.ide.dhEmi.date(),
       nfe.ide.hSaiEnt.isValid() ? nfe.ide.hSaiEnt : QTime(0, 0),
       CortarTexto(QString::number(nfe.ide.serie), 5),
       nfe.ide.finNFe,
       p.value(QStringLiteral("cpfCnpj")),
       p.value(QStringLiteral("rgIe")),
       CortarTexto(p.value(QStringLiteral("razaoSocial")).toString(), 50),
       p.value(QStringLiteral("codCidade")),
       p.value(QStringLiteral("ufCidade")),
       CortarTexto(p.value(QStringLiteral("nomeCidade")).toString(), 30),
       p.value(QStringLiteral("bairro")),
       p.value(QStringLiteral("logradouro")),
       CortarTexto(p.value(QStringLiteral("numero")).toString(), 6),
       p.value(QStringLiteral("complemento")),
       p.value(QStringLiteral("cep")),
       p.value(QStringLiteral("tel")),
       MoedaColuna(tot.vProd),
       MoedaColuna(tot.vDesc),
       MoedaColuna(tot.vNF),
       MoedaColuna(tot.vOutro),
       MoedaColuna(tot.vFrete),
       MoedaColuna(tot.vSeg),
       MoedaColuna(tot.vBC),
       MoedaColuna(tot.vICMS),
       MoedaColuna(tot.vBCST),
       MoedaColuna(tot.vST),
       MoedaColuna(tot.vFCP),
       MoedaColuna(tot.vFCPST),
       MoedaColuna(tot.vFCPSTRet),
       MoedaColuna(tot.vPIS),
       MoedaColuna(tot.vCOFINS),
       MoedaColuna(tot.vIPI),
       proprio ? nfe.transp.modFrete : 9,
       vol && vol->qVol ? QVariant(*vol->qVol) : QVariant(),
       vol ? CortarTexto(vol->esp, 60) : QVariant(),
       vol ? CortarTexto(vol->marca, 60) : QVariant(),
       vol ? CortarTexto(vol->nVol, 60) : QVariant(),
       vol && vol->pesoL ? MoedaColuna(*vol->pesoL) : QVariant(),
       vol && vol->pesoB ? MoedaColuna(*vol->pesoB) : QVariant(),
       CortarTexto(nfe.infAdic.infAdFisco, 2000),
       CortarTexto(nfe.infAdic.infCpl, 5000)});

  const QList<qint64> ids = GetIds(conexao, QStringLiteral("itens"), int(nfe.det.size()));
  for (qsizetype i = 0; i < nfe.det.size(); ++i) {
    const nfe::TDet &d = nfe.det[i];
    ExecutarPreparado(conexao, kSqlItemImportado,
                      ValoresItem(d, *doItem[i], ids.value(i), idMov, int(i + 1), idEstoque, proprio ? d.prod.CFOP : escolhas.codCfop,
                                  escolhas.impCadastro));
  }
  InserirReferencias(conexao, idMov, nfe.ide.NFref);
  if (!proprio && nfe.ide.tpNF == 1 && !nfe.cobr.dup.isEmpty() && escolhas.idCaixa > 0 && !escolhas.codTipoPg.isEmpty() &&
      !escolhas.codContasCaixa.isEmpty())
    LancarDuplicatas(conexao, idMov, idPessoa, nfe, escolhas);
  t.commit();
  r.Value = true;
  r.HasError = false;
  return r;
}

} // namespace importacaonfe
