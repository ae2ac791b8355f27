/*
 * Stores, copies and prices a product together with the rows that depend on it. GravarProduto
 * carries the main path: it posts the row, uses the new id for grades, options and size prices,
 * and commits once, putting the typed values back after a failure. The other writers follow two
 * patterns: the top-level operations open their own transaction, while GravarGrades and
 * VerificarUsoGrade rely on the caller's. TFormacaoPreco writes nothing to the database itself; it
 * moves values from the product row into a calculator and the results back into the row, which a
 * later save stores.
 */
#include "stock/CadastroProduto.h"

#include "data/blo/Produtos.h"
#include "core/Clock.h"
#include "foundation/Configuracoes.h"
#include "core/Dialogos.h"
#include "core/Numeros.h"
#include "foundation/Registros.h"
#include "platform/db/Transacao.h"
#include "stock/ApoioEstoque.h"
#include "stock/BloOpcional.h"
#include "stock/BloProdutosTamanho.h"
#include "stock/DtoComposicao.h"
#include "stock/DtoGrade.h"

#include <QHash>

namespace uCadastroProduto {

namespace {

const QString kInfoGeralProduto = QStringLiteral("infoGeral");

// The typed values of a row, to put back after a unit of work was undone.
QHash<QString, QVariant> FotoLinhaProduto(const TDataSet &ds)
{
  QHash<QString, QVariant> r;
  for (int i = 0; i < ds.FieldCount(); ++i) {
    const TField &f = ds.Fields(i);
    // Fields of other kinds, such as calculated ones, hold nothing the operator typed and are left
    // out.
    if (f.FieldKind() == TFieldKind::fkData)
      r.insert(f.FieldName(), f.Value());
  }
  return r;
}

// The unit was rolled back after the post had put the row into browse state: the row goes back
// into insert (a new one, without the key the rolled-back insert gave it) or edit with the values
// the operator typed, so that the next "Salvar" writes them again.
void RestaurarDigitado(TDataSet &ds, TDataSetState estado, const QHash<QString, QVariant> &foto, const QString &chave)
{
  // An unchanged state means the row was not posted, so it still holds the typed values and a
  // refresh would lose them.
  if (ds.State() == estado)
    return;
  // The key comes from the snapshot, because after the refresh the current row may be a different
  // one.
  const QVariant id = foto.value(chave);
  ds.Refresh();
  if (estado == TDataSetState::dsInsert) {
    ds.Append();
  } else {
    // The row is no longer in the refreshed set, so there is nothing to put the values into.
    if (!ds.Locate(chave, id))
      return;
    ds.Edit();
  }
  // Column names treated as joined even when the field reports no origin table.
  static const QStringList juntadas{QStringLiteral("grupo"), QStringLiteral("tipo"), QStringLiteral("estoque"),
                                    QStringLiteral("marca"), QStringLiteral("similar")};
  for (auto it = foto.cbegin(); it != foto.cend(); ++it) {
    if (estado == TDataSetState::dsInsert && it.key() == chave)
      continue;
    TField *f = ds.FindField(it.key());
    // Only the update table's own columns are written back; joined columns never are.
    if (!f || juntadas.contains(it.key(), Qt::CaseInsensitive) ||
        (!f->Origem().isEmpty() && f->Origem().compare(ds.UpdateTable(), Qt::CaseInsensitive) != 0))
      continue;
    // On insert, nulls are skipped so that values set by Append survive. On edit, differing values
    // are written, nulls included, so a field the operator cleared is cleared again.
    if (estado == TDataSetState::dsInsert ? !it.value().isNull() : f->Value() != it.value())
      f->SetValue(it.value());
  }
}

} // namespace

// A column absent from the dataset reads 0 just like a null one, so callers can add up percentages
// without testing each field.
Currency Valor(const TDataSet &ds, const QString &campo)
{
  const TField *f = ds.FindField(campo);
  return (!f || f->IsNull()) ? Currency() : f->AsCurrency();
}

// A column absent from the dataset is skipped silently, so the same calculation runs over queries
// that select fewer columns.
void SetValor(TDataSet &ds, const QString &campo, Currency v)
{
  if (TField *f = ds.FindField(campo))
    f->SetAsCurrency(v);
}

TListaGrades CarregarGrades(const QSqlDatabase &conexao, qint64 idProduto)
{
  TGradeBlo blo(conexao);
  const TReturnObjLstDto<TGradeDto> r = blo.SelectBy(QStringLiteral("grade.idProduto"), idProduto);
  if (r.HasError)
    throw EDatabaseError(r.Mensage);
  TListaGrades lista;
  for (qsizetype i = 0; i < r.Value->Count(); ++i) {
    const TGradeDto *g = r.Value->Items(i);
    lista.append({g->IdGrade.Value(), g->Nome.IsNull() ? QString() : g->Nome.Value(),
                  g->Estoque.IsNull() ? Currency() : g->Estoque.Value()});
  }
  return lista;
}

TListaGrades CopiarGrades(const QSqlDatabase &conexao, qint64 idProdutoOrigem)
{
  TListaGrades r = CarregarGrades(conexao, idProdutoOrigem);
  // IdGrade 0 is what makes GravarGrades insert the line instead of renaming the source product's
  // grade.
  for (TGradeLinha &g : r) {
    g.IdGrade = 0;
    g.Estoque = Currency();
  }
  return r;
}

// The list is both input and output: a line with IdGrade 0 is inserted and receives its new id
// here, so a second call with the same list renames instead of inserting again. Lines missing from
// the list are not deleted.
void GravarGrades(const QSqlDatabase &conexao, qint64 idProduto, TListaGrades &grades)
{
  for (TGradeLinha &g : grades) {
    if (g.IdGrade > 0) {
      // The product id in the condition keeps the update from renaming a grade that belongs to
      // another product.
      uEstoqueApoio::Executar(conexao, QStringLiteral("UPDATE grade SET nome = :n WHERE idGrade = :g AND idProduto = :p"),
                              {{"n", g.Nome}, {"g", g.IdGrade}, {"p", idProduto}});
      continue;
    }
    TGradeBlo blo(conexao);
    TGradeDto dto;
    dto.IdProduto.SetValue(idProduto);
    dto.Nome.SetValue(g.Nome);
    blo.SetDto(&dto);
    const TReturnBoolean r = blo.Insert();
    if (r.HasError)
      throw EDatabaseError(r.Mensage);
    g.IdGrade = dto.IdGrade.Value();
  }
  // A missing setting reads as "N" and is switched on as well; a value other than "N" is left
  // alone.
  if (GetConfig(kInfoGeralProduto, QStringLiteral("usarGrade"), QStringLiteral("N"), conexao).toString() == QLatin1String("N"))
    SetConfig(kInfoGeralProduto, QStringLiteral("usarGrade"), QStringLiteral("S"), conexao, false);
}

// Must run after the product is posted, in the same transaction: a product just changed from type
// 7 to another type then no longer counts as a remaining grade product.
void VerificarUsoGrade(const QSqlDatabase &conexao)
{
  QSqlQuery q = uEstoqueApoio::Executar(conexao, QStringLiteral("SELECT EXISTS(SELECT 1 FROM produtos WHERE tipoProd = 7)"));
  const bool resta = q.next() && q.value(0).toInt() > 0;
  q.finish();
  // Switched off only when no grade product remains.
  if (!resta)
    SetConfig(kInfoGeralProduto, QStringLiteral("usarGrade"), QStringLiteral("N"), conexao, false);
}

bool GravarProduto(TDataSet &produto, TListaGrades *grades, const TConfigProduto &config,
                   const TDependentesProduto &dependentes)
{
  const QSqlDatabase conexao = produto.Connection();
  // State and values are captured before the post, which puts the row into browse state and would
  // hide whether it was an insert or an edit.
  const TDataSetState estado = produto.State();
  const QHash<QString, QVariant> foto = FotoLinhaProduto(produto);
  // Nothing to store for a grade product without grades: refused before anything is written.
  if (grades && grades->isEmpty()) {
    Mensagem(QStringLiteral("Informe as grades do produto"), QStringLiteral("Ficha de Produtos"), MB_ICONINFORMATION);
    return false;
  }
  // New grade ids go into a copy. If they reached the caller's list and the transaction were
  // undone, the next save would try to rename grades that do not exist instead of inserting them.
  TListaGrades copia = grades ? *grades : TListaGrades();
  try {
    TTransacao t(conexao);
    if (!GravarRegistro(produto))
      return false;
    // Read after the post, since a new product has its key only from then on; the dependent rows
    // below need it.
    const qint64 id = produto.FieldByName(QStringLiteral("idProduto")).AsInteger();
    if (grades)
      GravarGrades(conexao, id, copia);
    else
      VerificarUsoGrade(conexao);
    SetConfig(kInfoGeralProduto, QStringLiteral("ObterImpCompra"), config.ObterImpCompra, conexao, false);
    SetConfig(kInfoGeralProduto, QStringLiteral("ObterImpVenda"), config.ObterImpVenda, conexao, false);
    // The setting is only switched on here: saving with the box unticked leaves a stored true as
    // it is, because it applies to the whole register and not to this product.
    if (config.ControleLote && !GetConfig(kInfoGeralProduto, QStringLiteral("ControleLote"), false, conexao).toBool())
      SetConfig(kInfoGeralProduto, QStringLiteral("ControleLote"), true, conexao, false);
    // The condition also matches this product, whose row already has the same price. Without an
    // idSimilar there is no group to update.
    if (dependentes.AtualizarSimilares && !produto.FieldByName(QStringLiteral("idSimilar")).IsNull())
      uEstoqueApoio::Executar(conexao, QStringLiteral("UPDATE produtos SET valVenda = :v WHERE idSimilar = :s"),
                              {{"v", ValorSQL(Valor(produto, QStringLiteral("valVenda")))},
                               {"s", produto.FieldByName(QStringLiteral("idSimilar")).AsInteger()}});
    // The option and size classes open a TTransacao of their own on this connection while t is
    // still open, so saving all or nothing depends on their inner commits not ending t.
    if (dependentes.Opcionais) {
      uBloOpcional::TOpcionalBlo o(conexao);
      o.SetIdProduto(id);
      o.SetOpcionais(*dependentes.Opcionais);
    }
    if (dependentes.Tamanhos) {
      uBloProdutosTamanho::TProdutosTamanhoBlo tamanhos(conexao);
      tamanhos.SetIdProduto(id);
      tamanhos.SetTamanhos(dependentes.Tamanhos);
    }
    t.commit();
  } catch (const std::exception &e) {
    // By now t has been destroyed on the way out of the try block, so the refresh inside
    // RestaurarDigitado reads the data as it stands after the transaction ended.
    const QString mensagem = ExceptionMessage(e);
    try {
      RestaurarDigitado(produto, estado, foto, QStringLiteral("idProduto"));
    } catch (const std::exception &) {
      // A connection still gone leaves the row as it is; the operator saves again once it is back.
    }
    Mensagem(mensagem, QStringLiteral("Ficha de Produtos"), MB_ICONERROR);
    return false;
  }
  // The caller's list takes the new ids only once the commit has succeeded.
  if (grades)
    *grades = copia;
  return true;
}

bool GerarTabelasPrecos(TDataSet &produto, TDataSet &precos)
{
  const QSqlDatabase conexao = produto.Connection();
  TTransacao t(conexao);
  // Only a new product is posted, because the price rows need its key; a row being edited stays in
  // edit with its changes pending.
  if (produto.State() == TDataSetState::dsInsert && !GravarRegistro(produto))
    return false;
  const qint64 id = produto.FieldByName(QStringLiteral("idProduto")).AsInteger();
  // The ids are gathered first, in a scope that closes the query before any price row is posted.
  QList<int> tabelas;
  {
    QSqlQuery q = uEstoqueApoio::Executar(conexao, QStringLiteral("SELECT idTabelaPreco FROM tabela_precos ORDER BY idTabelaPreco"));
    while (q.next())
      tabelas.append(q.value(0).toInt());
  }
  if (!precos.Active())
    precos.Open();
  for (const int idTabela : tabelas) {
    // Looks among the rows loaded in the dataset, not in the table itself. With price tables 1, 2
    // and 3 and a row for 2 already there, rows for 1 and 3 are appended. RecordCount is read
    // again on each pass, so rows appended earlier in the loop are covered too.
    bool existe = false;
    for (int i = 0; i < precos.RecordCount() && !existe; ++i)
      existe = precos.ValueAt(i, precos.FieldByName(QStringLiteral("idTabelaPreco")).Index()).toInt() == idTabela &&
               precos.ValueAt(i, precos.FieldByName(QStringLiteral("idProduto")).Index()).toLongLong() == id;
    if (existe)
      continue;
    precos.Append();
    precos.FieldByName(QStringLiteral("idTabelaPreco")).SetValue(idTabela);
    precos.FieldByName(QStringLiteral("idProduto")).SetValue(id);
    // The table's name is joined by the query, never written: the refresh below shows it.
    precos.Post();
  }
  t.commit();
  precos.Refresh();
  return true;
}

std::optional<qint64> DuplicarProduto(const QSqlDatabase &conexao, qint64 idProduto, const TListaGrades *grades)
{
  const QString titulo = QStringLiteral("Ficha de Produtos");
  try {
    TTransacao t(conexao);
    TProdutosBlo blo(conexao);
    const TReturnObjLstDto<TProdutosDto> r = blo.SelectBy(QStringLiteral("produtos.idProduto"), idProduto);
    if (r.HasError) {
      Mensagem(r.Mensage, titulo, MB_ICONERROR);
      return std::nullopt;
    }
    if (r.Value->IsEmpty()) {
      Mensagem(QStringLiteral("Erro ao recuperar produto."), titulo, MB_ICONERROR);
      return std::nullopt;
    }
    // The loaded object itself becomes the new record: what is not changed here is carried over
    // from the source, and the Insert state makes it a new row. It belongs to the list in r, which
    // must stay alive until the new id has been read.
    TProdutosDto *p = r.Value->First();
    p->CodBarras.SetValue(QString());
    p->DtCadastro.SetValue(vz::Today());
    p->DtAtualizacao.SetValue(vz::Today());
    p->SetState(TState::Insert);
    blo.SetDto(p);
    const TReturnBoolean ins = blo.Insert();
    if (ins.HasError) {
      Mensagem(ins.Mensage, titulo, MB_ICONERROR);
      return std::nullopt;
    }
    // Insert puts the generated key into the same object, replacing the source product's id.
    const qint64 novo = p->IdProduto.Value();
    if (grades) {
      TListaGrades copia;
      // Only the names are taken; id 0 has GravarGrades insert them for the new product and leave
      // the source's grades untouched.
      for (const TGradeLinha &g : *grades)
        copia.append({0, g.Nome, Currency()});
      GravarGrades(conexao, novo, copia);
    }
    t.commit();
    return novo;
  } catch (const std::exception &e) {
    Mensagem(ExceptionMessage(e), titulo, MB_ICONERROR);
    return std::nullopt;
  }
}

bool CopiarComposicao(const QSqlDatabase &conexao, qint64 idProduto, int idTamanhoOrigem, int idTamanhoDestino)
{
  try {
    TTransacao t(conexao);
    TComposicaoBlo blo(conexao);
    const QStringList sql{QStringLiteral("SELECT p.nome"), QStringLiteral("      ,g.tipo"), QStringLiteral("      ,c.idComposto"),
                          QStringLiteral("      ,c.idComponente"), QStringLiteral("      ,c.idTamanho"),
                          QStringLiteral("      , c.qtde"), QStringLiteral("FROM composicao c"),
                          QStringLiteral("  LEFT JOIN produtos       AS p ON (p.idProduto      = c.idComponente)"),
                          QStringLiteral("  LEFT JOIN grupo_produtos AS g ON (g.idGrupoProduto = p.idgrupoProduto)"),
                          QStringLiteral("WHERE c.idTamanho  = ?"), QStringLiteral("  AND c.idComposto = ?")};
    // The values follow the order of the question marks: the size first, then the product.
    const TReturnObjLstDto<TComposicaoDto> lista = blo.GetList(TComandoSql{sql, {idTamanhoOrigem, idProduto}});
    if (lista.HasError)
      throw EDatabaseError(lista.Mensage);
    // The source rows are already in memory, so the rows inserted below cannot turn up in this
    // loop, even when both sizes are the same.
    for (qsizetype i = 0; i < lista.Value->Count(); ++i) {
      const TComposicaoDto *o = lista.Value->Items(i);
      // A fresh object per row carries just the four stored values; the joined name and group type
      // are there for reading only.
      TComposicaoDto novo;
      novo.IdComponente.SetValue(o->IdComponente.Value());
      novo.IdComposto.SetValue(o->IdComposto.Value());
      novo.IdTamanho.SetValue(idTamanhoDestino);
      novo.Qtde.SetValue(o->Qtde.Value());
      blo.SetDto(&novo);
      const TReturnBoolean r = blo.Insert();
      // Throwing skips the commit, so rows already inserted for the destination size do not remain
      // on their own.
      if (r.HasError)
        throw EDatabaseError(r.Mensage);
    }
    t.commit();
    return true;
  } catch (const std::exception &e) {
    Mensagem(ExceptionMessage(e), QStringLiteral("Ficha de Produtos"), MB_ICONINFORMATION);
    return false;
  }
}

// Rows are read by index, without moving the dataset's current record. A closed dataset or a
// missing subtotal column gives 0, and a null or unreadable subtotal is left out of the sum.
Currency TotalComposicao(TDataSet &composicao)
{
  Currency soma;
  if (!composicao.Active())
    return soma;
  const TField *sub = composicao.FindField(QStringLiteral("subtotal"));
  if (!sub)
    return soma;
  for (int i = 0; i < composicao.RecordCount(); ++i) {
    Currency c;
    const QVariant v = composicao.ValueAt(i, sub->Index());
    if (!v.isNull() && Currency::TryParse(v.toString(), c))
      soma += c;
  }
  return soma;
}

TFormacaoPreco::TFormacaoPreco(TDataSet &produto, bool obterImpCompra, bool obterImpVenda)
    : fProduto(produto), fObterImpCompra(obterImpCompra), fObterImpVenda(obterImpVenda)
{
}

// Prepares both calculations: puts the row into edit, refreshes the tax totals in it and fills a
// new calculator from it.
void TFormacaoPreco::Entradas()
{
  TDataSet &p = fProduto;
  if (p.State() == TDataSetState::dsBrowse)
    p.Edit();
  // The totals go into the row first because the calculator reads them from there further down.
  // With pICMS 18, pPIS 1.65, pCOFINS 7.60 and the others null, pImpVenda becomes 27.25. With the
  // option off, the percentage already in the row is used.
  if (fObterImpVenda)
    SetValor(p, QStringLiteral("pImpVenda"),
             Valor(p, QStringLiteral("pSN")) + Valor(p, QStringLiteral("pICMS")) + Valor(p, QStringLiteral("pIPI")) +
                 Valor(p, QStringLiteral("pCOFINS")) + Valor(p, QStringLiteral("pPIS")));
  if (fObterImpCompra)
    SetValor(p, QStringLiteral("pImpCompra"),
             Valor(p, QStringLiteral("pICMSEnt")) + Valor(p, QStringLiteral("pCOFINSEnt")) + Valor(p, QStringLiteral("pPISEnt")));
  // Starting from a new calculator keeps results of an earlier run from mixing with the present
  // inputs.
  fCalc = TCalculaPrecoVenda();
  fCalc.SetPrecoCompra(Valor(p, QStringLiteral("valCompra")));
  fCalc.SetDescontoPer(Valor(p, QStringLiteral("pDescontoComp")));
  fCalc.SetFretePer(Valor(p, QStringLiteral("pFrete")));
  fCalc.SetSeguroPer(Valor(p, QStringLiteral("pSeguro")));
  fCalc.SetOutrasDespPer(Valor(p, QStringLiteral("pOutrDesp")));
  fCalc.SetIPIPer(Valor(p, QStringLiteral("pIPIEnt")));
  fCalc.SetAgregacaoPer(Valor(p, QStringLiteral("pAgregacao")));
  fCalc.SetImpCompraPer(Valor(p, QStringLiteral("pImpCompra")));
  fCalc.SetImpVendaPer(Valor(p, QStringLiteral("pImpVenda")));
  fCalc.SetCustoPer(Valor(p, QStringLiteral("pCusto")));
  fCalc.SetComissaoPer(Valor(p, QStringLiteral("pComissao")));
  fCalc.SetLucroPer(Valor(p, QStringLiteral("pLucro")));
}

// The margin is not written here: for Calcular it is an input, and CalcularDoPreco, which derives
// it, stores it itself.
void TFormacaoPreco::Resultados()
{
  TDataSet &p = fProduto;
  SetValor(p, QStringLiteral("valCompra"), fCalc.PrecoCompra());
  SetValor(p, QStringLiteral("valAquisicao"), fCalc.ValorAquisicao());
  SetValor(p, QStringLiteral("custo"), fCalc.CustoVal());
  SetValor(p, QStringLiteral("valVenda"), fCalc.PrecoVenda());
}

void TFormacaoPreco::Calcular()
{
  Entradas();
  fCalc.CalculoEspecial();
  Resultados();
}

bool TFormacaoPreco::CalcularDoPreco()
{
  Entradas();
  // The typed price must be set after Entradas, which replaces the calculator and would discard
  // it.
  fCalc.SetPrecoVenda(Valor(fProduto, QStringLiteral("valVenda")));
  fCalc.CalculoInverso();
  bool ficou = true;
  if (fCalc.LucroPer() < Currency()) {
    Mensagem(QStringLiteral("O valor de venda não pode ser menor que a soma do valor de Aquisição + Custo + Lucro + "
                            "ImpVenda + Comissão."),
             QStringLiteral("Ficha de Produtos"), MB_ICONINFORMATION);
    // The row's pLucro has not been touched yet, so it still holds the margin from before. If the
    // typed price gives -3 and the row holds 20, the price is computed again from 20 and replaces
    // the typed one.
    fCalc.SetLucroPer(Valor(fProduto, QStringLiteral("pLucro")));
    fCalc.CalculoEspecial();
    ficou = false;
  }
  Resultados();
  // Writes the derived margin when the price stood, or the restored one when it was refused, so
  // that price and margin in the row agree.
  SetValor(fProduto, QStringLiteral("pLucro"), fCalc.LucroPer());
  return ficou;
}

// Uses the values of the last calculation, not the row, so one of the two calculations must run
// first. A price of 100 with sale tax 18, acquisition 50, cost 10 and commission 5 leaves 17.
Currency TFormacaoPreco::LucroReal() const
{
  return fCalc.PrecoVenda() - fCalc.ImpVendaVal() - fCalc.ValorAquisicao() - fCalc.CustoVal() - fCalc.ComissaoVal();
}

} // namespace uCadastroProduto
