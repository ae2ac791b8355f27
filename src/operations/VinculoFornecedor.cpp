#include "operations/VinculoFornecedor.h"

#include "core/Clock.h"
#include "core/Exceptions.h"
#include "core/Texto.h"
#include "core/Validadores.h"
#include "data/blo/Impostos.h"
#include "data/blo/Produtos.h"
#include "foundation/ConsultaSQL.h"
#include "platform/db/ComandosPreparados.h"
#include "platform/db/Transacao.h"
#include "platform/nfe/ChaveNFe.h"

#include <QHash>
#include <QLocale>
#include <QSqlQuery>

namespace importacaonfe {

namespace {

const QString kSemGtin = QStringLiteral("SEM GTIN");

bool SoDigitos(const QString &t)
{
  for (const QChar c : t)
    if (c < u'0' || c > u'9')
      return false;
  return !t.isEmpty();
}

// A tie as the candidate collection reads it.
struct TVinculoLido
{
  QString codigo;    // upper case
  QString codBarras; // upper case
};

struct TFornecedorLido
{
  int idPessoa = 0;
  QString razaoSocial;
  QList<TVinculoLido> vinculos;
};

TFornecedorLido LerFornecedor(const QSqlDatabase &conexao, const QString &documento)
{
  QSqlQuery q = ExecutarPreparado(conexao, QStringLiteral("SELECT\n  p.idPessoa,\n  p.razaoSocial,\n  pr.codBarras,\n"
                                                          "  fp.codFornecedor\nFROM pessoas AS p\n"
                                                          "  LEFT JOIN fornecedor_produtos AS fp ON (fp.idPessoa  = p.idPessoa)\n"
                                                          "  LEFT JOIN produtos            AS pr ON (pr.idProduto = fp.idProduto)\n"
                                                          "WHERE\n  p.cpfCnpj = ?\nORDER BY p.idPessoa, fp.idFornecedorProduto"),
                                  {documento});
  TFornecedorLido f;
  while (q.next()) {
    // Two people with one tax number: the first one's ties, as the import files under it.
    if (f.idPessoa != 0 && q.value(0).toInt() != f.idPessoa)
      break;
    f.idPessoa = q.value(0).toInt();
    f.razaoSocial = q.value(1).toString();
    if (!q.value(3).isNull())
      f.vinculos.append({q.value(3).toString().toUpper(), q.value(2).toString().toUpper()});
  }
  return f;
}

bool Amarrado(const TFornecedorLido &f, const nfe::TProd &p)
{
  const QString codigo = p.cProd.toUpper();
  bool temCodigo = false;
  for (const TVinculoLido &v : f.vinculos)
    temCodigo = temCodigo || v.codigo == codigo;
  if (!temCodigo)
    return false;
  if (p.cEAN == kSemGtin)
    return true;
  // Any tied product of the supplier holding the barcode.
  const QString barras = p.cEAN.toUpper();
  for (const TVinculoLido &v : f.vinculos)
    if (v.codBarras == barras)
      return true;
  return false;
}

} // namespace

QString CampoImposto(const nfe::TGrupoImposto &g, const char *tag)
{
  const QString nome = QString::fromLatin1(tag);
  for (const nfe::TCampo &c : g.campos)
    if (c.tag == nome)
      return c.valor;
  for (const nfe::TCampo &c : g.cabecalho)
    if (c.tag == nome)
      return c.valor;
  return QString();
}

TCodigosDocumento CodigosDoDocumento(const nfe::TImposto &imposto)
{
  TCodigosDocumento c;
  c.orig = CampoImposto(imposto.ICMS, "orig");
  const QString cst = CampoImposto(imposto.ICMS, "CST");
  c.cstICMS = cst.isEmpty() ? CampoImposto(imposto.ICMS, "CSOSN") : c.orig + cst;
  c.cstPIS = CampoImposto(imposto.PIS, "CST");
  c.cstCOFINS = CampoImposto(imposto.COFINS, "CST");
  c.cstIPI = CampoImposto(imposto.IPI, "CST");
  return c;
}

QString DocumentoEmitente(const nfe::TNFe &nfe)
{
  const QString d = nfe.emitente.CNPJ.isEmpty() ? nfe.emitente.CPF : nfe.emitente.CNPJ;
  // An alphanumeric CNPJ carries capitals in its first twelve places; a CPF is digits.
  if (d.size() == 14 ? !CNPJValido(d) && !SoDigitos(d) : d.size() != 11 || !SoDigitos(d))
    throw EParamError(QStringLiteral("CNPJ/CPF do emitente inválido: \"%1\".").arg(d.left(20)));
  return d;
}

QString ChaveDocumento(const nfe::TNFe &nfe)
{
  const QString chave = nfe.Chave();
  const TValidaChaveNFe valida(chave);
  if (valida.ChaveNFe() != chave || valida.GetResultado().HasError)
    throw EParamError(QStringLiteral("Chave de acesso inválida: \"%1\".").arg(chave.left(50)));
  return chave;
}

QList<TFornecedorProduto> ColetarCandidatos(const QSqlDatabase &conexao, const QList<const nfe::TNFe *> &notas, bool radar)
{
  QList<TFornecedorProduto> lista;
  QHash<QString, TFornecedorLido> fornecedores;
  for (const nfe::TNFe *n : notas) {
    const QString documento = DocumentoEmitente(*n);
    if (!fornecedores.contains(documento))
      fornecedores.insert(documento, LerFornecedor(conexao, documento));
    const TFornecedorLido &f = fornecedores[documento];
    if (f.idPessoa == 0)
      continue;
    for (const nfe::TDet &d : n->det) {
      const nfe::TProd &p = d.prod;
      if (Amarrado(f, p))
        continue;
      const QString codigo = p.cProd.toUpper();
      bool repetido = false;
      for (const TFornecedorProduto &c : lista)
        repetido = repetido || (c.fIdFor == f.idPessoa && c.fCodigo.toUpper() == codigo && (radar || c.fCodBarras == p.cEAN));
      if (repetido)
        continue;
      TFornecedorProduto c;
      c.fNumNf = n->ide.nNF;
      c.fIdFor = f.idPessoa;
      c.fNomeFor = f.razaoSocial;
      c.fCodigo = p.cProd;
      c.fCodBarras = p.cEAN == kSemGtin ? QString() : p.cEAN;
      c.fDescricao = p.xProd;
      c.fUn = p.uTrib;
      c.fNcm = p.NCM;
      c.fCodigos = CodigosDoDocumento(d.imposto);
      c.fValCompra = p.qCom.IsZero() ? Currency() : Currency::FromRatio(__int128(p.vProd.Raw()) * Currency::Scale, p.qCom.Raw());
      lista.append(c);
    }
  }
  return lista;
}

void GravarVinculo(const QSqlDatabase &conexao, int idPessoa, qint64 idProduto, const QString &codFornecedor, Currency fator)
{
  if (fator <= Currency())
    throw EParamError(QStringLiteral("Fator de conversão não pode ser inferior a zero."));
  if (codFornecedor.trimmed().isEmpty())
    throw EParamError(QStringLiteral("Informe o código do fornecedor"));
  TTransacao t(conexao);
  ExecutarPreparado(conexao,
                    QStringLiteral("DELETE FROM fornecedor_produtos\nWHERE idPessoa = ?\n  AND idProduto = ?\n"
                                   "  AND UPPER(codFornecedor) = UPPER(?)"),
                    {idPessoa, idProduto, codFornecedor});
  const qint64 id = GetId(conexao, QStringLiteral("fornecedor_produtos"));
  ExecutarPreparado(conexao,
                    QStringLiteral("INSERT INTO fornecedor_produtos (idFornecedorProduto, idPessoa, idProduto, codFornecedor, "
                                   "fatorConversao) VALUES (?, ?, ?, ?, ?)"),
                    {id, idPessoa, idProduto, codFornecedor.toUpper(), fator.ToFixed(3)});
  t.commit();
}

const QStringList &UnidadesMedida()
{
  static const QStringList u = QStringLiteral("AM BD BJ BR BIS BL BOB BOM CTE CT CJ CM CM2 CX DZ EMB FD FL FR GL GF G JG KG KIT "
                                              "LT L M M2 M3 MIL ML MWH PCT PAL PAR PC PT K RES RO SC SCL TB TNQ TON TBO UN VAS VD")
                                   .split(u' ');
  return u;
}

QString CestPorNcm(const QSqlDatabase &conexao, const QString &ncm)
{
  QSqlQuery q = ExecutarPreparado(conexao, QStringLiteral("SELECT\n  codCest\nFROM cest\nWHERE\n  codNcm = ?\nLIMIT 2"), {ncm});
  QStringList achados;
  while (q.next())
    achados << q.value(0).toString();
  return achados.size() == 1 ? achados.first() : QString();
}

TReturnInt64 CadastrarProduto(const QSqlDatabase &conexao, const TFornecedorProduto &item, const TNovoProduto &novo)
{
  TReturnInt64 r;
  r.Clear();
  const QLocale local;
  TProdutosBlo blo(conexao);
  // Read from the table itself: the business object's select leaves out products without a stock
  // total, and such a product would be made a second time.
  auto existente = [&](const QString &sql, const QString &valor) -> qint64 {
    QSqlQuery q = ExecutarPreparado(conexao, sql, {valor});
    return q.next() ? q.value(0).toLongLong() : 0;
  };
  try {
    qint64 id = item.fCodBarras.isEmpty()
                    ? 0
                    : existente(QStringLiteral("SELECT idProduto FROM produtos WHERE codBarras = ? ORDER BY idProduto LIMIT 1"),
                                item.fCodBarras);
    if (id == 0)
      id = existente(QStringLiteral("SELECT idProduto FROM produtos WHERE nome = ? ORDER BY idProduto LIMIT 1"),
                     local.toUpper(novo.descricao));
    if (id != 0) {
      r.Value = id;
      r.HasError = false;
      return r;
    }
    if (novo.fator <= Currency())
      throw EParamError(QStringLiteral("Fator de conversão não pode ser inferior a zero."));
    TImpostosBlo impostos(conexao);
    const TReturnObjLstDto<TImpostosDto> regras = impostos.SelectByGrupo(novo.idGrupo);
    if (regras.HasError) {
      r.Mensage = regras.Mensage;
      return r;
    }
    TProdutosDto p;
    p.Nome.SetValue(local.toUpper(novo.descricao));
    p.IdgrupoProduto.SetValue(novo.idGrupo);
    p.DtCadastro.SetValue(vz::Today());
    p.DtAtualizacao.SetValue(vz::Today());
    p.CodBarras.SetValue(item.fCodBarras);
    p.Ncm.SetValue(item.fNcm);
    const QString cest = CestPorNcm(conexao, item.fNcm);
    if (!cest.isEmpty())
      p.Cest.SetValue(cest);
    p.Referencia.SetValue(item.fCodigo);
    const Currency compra = Currency::FromRatio(__int128(item.fValCompra.Raw()) * Currency::Scale, novo.fator.Raw());
    p.ValCompra.SetValue(compra);
    p.ValAquisicao.SetValue(compra);
    p.ValVenda.SetValue(novo.valVenda);
    p.Un.SetValue(local.toUpper(novo.un));
    // The document's codes first; the group's entry rule replaces those it states.
    p.OrigemEnt.SetValue(item.fCodigos.orig);
    p.CstICMSEnt.SetValue(item.fCodigos.cstICMS);
    p.CstPISEnt.SetValue(item.fCodigos.cstPIS);
    p.CstCOFINSEnt.SetValue(item.fCodigos.cstCOFINS);
    p.CstIPIEnt.SetValue(item.fCodigos.cstIPI);
    const auto codigo = [](TStringField &campo, const QString &daRegra) {
      if (!daRegra.trimmed().isEmpty())
        campo.SetValue(daRegra);
    };
    if (regras.Value) {
      for (const TImpostosDto *g : *regras.Value) {
        if (g->Operacao.Value() == u"E") {
          codigo(p.OrigemEnt, g->Origem.Value());
          codigo(p.CstICMSEnt, g->CstICMS.Value());
          p.PRedICMSEnt.SetValue(g->PRedICMS.Value());
          p.PICMSEnt.SetValue(g->PICMS.Value());
          p.PAgrICMSSTEnt.SetValue(g->PAgrICMSST.Value());
          p.PRedICMSSTEnt.SetValue(g->PRedICMSST.Value());
          p.PICMSSTEnt.SetValue(g->PICMSST.Value());
          codigo(p.CstPISEnt, g->CstPIS.Value());
          p.PPISEnt.SetValue(g->PPIS.Value());
          codigo(p.CstCOFINSEnt, g->CstCOFINS.Value());
          p.PCOFINSEnt.SetValue(g->PCOFINS.Value());
          codigo(p.CstIPIEnt, g->CstIPI.Value());
          p.PIPIEnt.SetValue(g->PIPI.Value());
        } else {
          p.Origem.SetValue(g->Origem.Value());
          p.CstICMS.SetValue(g->CstICMS.Value());
          p.PRedICMS.SetValue(g->PRedICMS.Value());
          p.PICMS.SetValue(g->PICMS.Value());
          p.PAgrICMSST.SetValue(g->PAgrICMSST.Value());
          p.PRedICMSST.SetValue(g->PRedICMSST.Value());
          p.PICMSST.SetValue(g->PICMSST.Value());
          p.CstPIS.SetValue(g->CstPIS.Value());
          p.PPIS.SetValue(g->PPIS.Value());
          p.IdNatReceitaPIS.SetValue(g->IdNatReceitaPIS.Value());
          p.NatReceitaPIS.SetValue(g->NatReceitaPIS.Value());
          p.CstCOFINS.SetValue(g->CstCOFINS.Value());
          p.PCOFINS.SetValue(g->PCOFINS.Value());
          p.IdNatReceitaCOFINS.SetValue(g->IdNatReceitaCOFINS.Value());
          p.NatReceitaCOFINS.SetValue(g->NatReceitaCOFINS.Value());
          p.CstIPI.SetValue(g->CstIPI.Value());
          p.PIPI.SetValue(g->PIPI.Value());
          p.CodCfop.SetValue(g->CfopCupom.Value());
        }
        // The exit rule's natures win over the entry rule's.
        p.NatComtribuicaoEstPIS.SetValue(g->NatComtribuicaoEstPIS.Value());
        p.NatCreditoEstPIS.SetValue(g->NatCreditoEstPIS.Value());
        p.NatComtribuicaoEstCOFINS.SetValue(g->NatComtribuicaoEstCOFINS.Value());
        p.NatCreditoEstCOFINS.SetValue(g->NatCreditoEstCOFINS.Value());
      }
    }
    p.SetState(TState::Insert);
    blo.SetDto(&p);
    const TReturnBoolean ins = blo.Insert();
    if (ins.HasError) {
      r.Mensage = ins.Mensage;
      return r;
    }
    r.Value = p.IdProduto.Value();
    r.HasError = false;
  } catch (const std::exception &e) {
    r.Mensage = ExceptionMessage(e);
  }
  return r;
}

} // namespace importacaonfe
