/*
 * Holds the work behind the label printing screen: it queries the products, gathers those chosen
 * in an in-memory print list and hands that list to a printer. AbrirProdutos must have opened the
 * query before products can be added, and a product enters the list after its bar code passes the
 * EAN-13 check. Etiquetas turns the list into labels for ImprimirEtiquetas, which picks direct
 * printing or a driver by the stored model, while EtiquetasA4 repeats them for the sheet. Reads on
 * the shared connection are ended after the query and after a print, also when they fail.
 */
#include "printing/labels/ImpressaoEtiquetas.h"

#include "data/EmpresaAtual.h"
#include "core/Calculo.h"
#include "core/Clock.h"
#include "foundation/Configuracoes.h"
#include "foundation/DM1.h"
#include "core/Dialogos.h"
#include "core/Numeros.h"
#include "platform/db/DataSet.h"
#include "platform/db/Transacao.h"
#include "printing/labels/ImprimeEtiqueta.h"

using namespace Qt::StringLiterals;

namespace {

const QString kGrupoEtq = u"Etiqueta"_s;

// The print list: rows enter only through the add operations; of its cells only the quantity is
// edited in the grid.
class TListaImpressaoEtq final : public TDataSet
{
public:
  // The grid shows id, name and quantity; the remaining fields are hidden but carry the values
  // that Etiquetas reads back for the label.
  TListaImpressaoEtq()
  {
    AddField(u"idProduto"_s, QMetaType::LongLong);
    AddField(u"codBarras"_s, QMetaType::QString);
    AddField(u"nome"_s, QMetaType::QString);
    AddField(u"un"_s, QMetaType::QString);
    AddField(u"referencia"_s, QMetaType::QString);
    AddField(u"descricao"_s, QMetaType::QString);
    AddField(u"localizacao"_s, QMetaType::QString);
    AddField(u"valVenda"_s, QMetaType::Double);
    AddField(u"Qtde"_s, QMetaType::Int);
    AddField(u"valAtacado"_s, QMetaType::Double);
    AddField(u"qtdeAtacado"_s, QMetaType::Int);
    AddField(u"valImpostos"_s, QMetaType::Double);
    SetFieldDefLabel(u"idProduto"_s, u"ID"_s);
    SetFieldDefLabel(u"nome"_s, u"Nome"_s);
    SetFieldDefLabel(u"Qtde"_s, u"Qtde."_s);
    for (const QString &c : {u"codBarras"_s, u"un"_s, u"referencia"_s, u"descricao"_s, u"localizacao"_s, u"valVenda"_s,
                             u"valAtacado"_s, u"qtdeAtacado"_s, u"valImpostos"_s})
      SetFieldDefVisible(c, false);
    CreateDataSet();
  }
  // Takes the editable flag away from the other columns and never adds it, so a refusal by the
  // base class still holds for the quantity.
  Qt::ItemFlags flags(const QModelIndex &idx) const override
  {
    Qt::ItemFlags f = TDataSet::flags(idx);
    if (idx.isValid() && Fields(idx.column()).FieldName() != u"Qtde"_s)
      f &= ~Qt::ItemIsEditable;
    return f;
  }
};

// The left joins keep products that have no group, tax code or price row. The price table is
// tested in the join and not in WHERE, since there it would drop the products without a price in
// that table. Taxes come from four percentages: 10 + 5 + 3 + 2 on a price of 50.00 gives 10.00,
// and the result is NULL when one of the four is missing.
QString SqlProdutosEtq(const TFiltroProdutosEtq &filtro)
{
  QString sql = u"SELECT p.idProduto, g.descricao AS grupo, p.nome, p.un, p.codBarras, p.valVenda, "
                "(n.pInternacional + n.pNacional + n.pEstadual + n.pMunicipal) / 100 * p.valVenda AS valImpostos, "
                "p.localizacao, p.descricao, p.referencia, pr.valVenda AS valAtacado, pr.qtde AS qtdeAtacado "
                "FROM produtos p "
                "LEFT JOIN grupo_produtos g ON g.idgrupoProduto = p.idgrupoProduto "
                "LEFT JOIN ncm n ON n.codNcm = p.ncm "
                "LEFT JOIN precos pr ON pr.idProduto = p.idProduto AND pr.idTabelaPreco = :tabelaPreco "
                "WHERE p.status = 'A'"_s;
  // Filter values never enter the text itself; each condition brings a placeholder that
  // ParametrosProdutosEtq fills.
  if (!filtro.grupo.isEmpty())
    sql += u" AND p.idgrupoProduto = :grupo"_s;
  if (filtro.somenteAlterados)
    sql += u" AND p.dtAtualizacao >= :alterado"_s;
  return sql;
}

// Sets all three parameters whatever the filter, although the statement holds :grupo and :alterado
// just when their conditions were added.
void ParametrosProdutosEtq(TDataSet &q, const TFiltroProdutosEtq &filtro, int tabela)
{
  q.SetParam(u"tabelaPreco"_s, tabela);
  // The group code is compared as text, as the combo box holds it.
  q.SetParam(u"grupo"_s, filtro.grupo);
  // Midnight makes the chosen day count in full: a product changed on that day at 00:00:00 is
  // already included.
  q.SetParam(u"alterado"_s, QDateTime(filtro.alteradoDesde, QTime(0, 0)).toString(u"yyyy-MM-dd hh:mm:ss"_s));
}

} // namespace

// The default-constructed connection is invalid, which callers can test with isValid instead of
// catching an exception.
QSqlDatabase ConexaoEtiquetas()
{
  try {
    return TConnectionFactory::GetInstance();
  } catch (const std::exception &) {
    return QSqlDatabase();
  }
}

// Checks the length first and then the thirteenth digit against the one computed from the first
// twelve. For 1234567890128 the weighted sum of the first twelve is 26 + 3 * 22 = 92, the digit up
// to the next ten is 8, and the code passes.
QString VerificarCodigoBarrasEtq(const QString &codigo)
{
  // Has to come first, as the check below reads position 12 directly.
  if (codigo.size() != 13)
    return u"O código de barras deve conter exatamente 13 caracteres."_s;
  bool digito = false;
  try {
    digito = codigo.at(12).isDigit() && DigitoEAN13(codigo.left(12)) == codigo.at(12).digitValue();
  } catch (const std::exception &) {
    digito = false; // a letter among the first twelve
  }
  if (!digito)
    return u"O código de barras informado não é um código EAN 13 válido"_s;
  return QString();
}

// The query and the direct printer work on the given connection; the print list has none and lives
// in memory alone.
TImpressaoEtiquetas::TImpressaoEtiquetas(const QSqlDatabase &conexao)
    : fConexao(conexao), fProdutos(std::make_unique<TDataSet>(conexao)), fLista(std::make_unique<TListaImpressaoEtq>()),
      fDireta(std::make_unique<TEtiquetaDireta>(conexao))
{
}

TImpressaoEtiquetas::~TImpressaoEtiquetas() = default;

QVariant TImpressaoEtiquetas::Config(const QString &chave, const QVariant &padrao) const
{
  return GetConfig(kGrupoEtq, chave, padrao, fConexao);
}

// Closes the query before changing its statement, sets the parameters, opens it and then dresses
// the columns for the grid. A failure at any of these steps still ends the read and goes on to the
// caller.
void TImpressaoEtiquetas::AbrirProdutos(const TFiltroProdutosEtq &filtro)
{
  try {
    // With the default of -1 the price join finds no row unless a table has that id, so the
    // wholesale columns come back NULL while the products are still listed.
    const int tabela = Config(u"tabelaPreco"_s, -1).toInt();
    fProdutos->Close();
    fProdutos->SetSQL(SqlProdutosEtq(filtro));
    ParametrosProdutosEtq(*fProdutos, filtro, tabela);
    fProdutos->Open();
    static const QList<QPair<QString, QString>> rotulos = {
        {u"idProduto"_s, u"ID"_s},          {u"grupo"_s, u"Grupo"_s},
        {u"nome"_s, u"Nome"_s},             {u"un"_s, u"Un"_s},
        {u"codBarras"_s, u"Cód. Barras"_s}, {u"valVenda"_s, u"Val. Un"_s},
        {u"valAtacado"_s, u"Val. Atacado"_s}, {u"qtdeAtacado"_s, u"Qtde. Atacado"_s},
        {u"valImpostos"_s, u"Val. Impostos"_s}, {u"localizacao"_s, u"Localização"_s},
        {u"descricao"_s, u"Descrição"_s},   {u"referencia"_s, u"Resferência"_s}};
    // Labels are set after Open because the fields come from the result; a name that isn't found
    // is skipped.
    for (const auto &[campo, rotulo] : rotulos)
      if (TField *f = fProdutos->FindField(campo))
        f->SetDisplayLabel(rotulo);
    for (const QString &c : {u"valVenda"_s, u"valAtacado"_s, u"qtdeAtacado"_s, u"valImpostos"_s})
      if (TField *f = fProdutos->FindField(c))
        f->SetDisplayFormat(u"0.00"_s);
  } catch (...) {
    // Ended here as well as on the normal path, so a failed query doesn't leave a read open on the
    // connection the rest of the program uses.
    EncerrarLeitura(fConexao);
    throw;
  }
  EncerrarLeitura(fConexao);
}

// Joins and conditions must be kept in step with SqlProdutosEtq, or the lookup and the grid would
// offer different products. The aliases are the column titles. :tabelaPreco is always present,
// :grupo and :alterado just with their filters. As it stands, LIKE '%%' matches each value that
// isn't NULL, so the last condition narrows nothing until a search text is put between the signs.
QString TImpressaoEtiquetas::SqlBusca(const TFiltroProdutosEtq &filtro) const
{
  return u"SELECT p.idProduto AS ID, g.descricao AS Grupo, p.nome AS Nome, p.un AS UN, p.codBarras AS `Cód. Barras`, "
         "p.valVenda AS `Val. UN`, "
         "(n.pInternacional + n.pNacional + n.pEstadual + n.pMunicipal) / 100 * p.valVenda AS `Val. Impostos`, "
         "pr.valVenda AS `Val.Atacado`, pr.qtde AS `Qtde. Atacado`, p.localizacao AS `Localização`, "
         "p.descricao AS `Descrição`, p.referencia AS `Referência` "
         "FROM produtos p "
         "LEFT JOIN grupo_produtos g ON g.idgrupoProduto = p.idgrupoProduto "
         "LEFT JOIN ncm n ON n.codNcm = p.ncm "
         "LEFT JOIN precos pr ON pr.idProduto = p.idProduto AND pr.idTabelaPreco = :tabelaPreco "
         "WHERE p.status = 'A'"_s
         + (filtro.grupo.isEmpty() ? QString() : u" AND p.idgrupoProduto = :grupo"_s)
         + (filtro.somenteAlterados ? u" AND p.dtAtualizacao >= :alterado"_s : QString())
         + u" AND (p.idProduto LIKE '%%' OR g.descricao LIKE '%%' OR p.nome LIKE '%%' OR p.un LIKE '%%' "
           "OR p.codBarras LIKE '%%' OR p.valVenda LIKE '%%' OR p.localizacao LIKE '%%' OR p.descricao LIKE '%%' "
           "OR p.referencia LIKE '%%') ORDER BY p.idProduto"_s;
}

// Works on the current row of the product query. Adding the same product twice gives two rows, as
// the list isn't searched for it first.
bool TImpressaoEtiquetas::AdicionarProduto()
{
  if (!fProdutos->Active() || fProdutos->IsEmpty())
    return false;
  const QString codigo = fProdutos->FieldByName(u"codBarras"_s).AsString();
  if (codigo.isEmpty()) {
    Mensagem(u"O produto selecionado não possui código de barras"_s, kTituloImpressaoEtiquetas, MB_ICONINFORMATION);
    return false;
  }
  // Both checks come before Append, so a refused product leaves no half-filled row in the list.
  if (const QString erro = VerificarCodigoBarrasEtq(codigo); !erro.isEmpty()) {
    Mensagem(erro, kTituloImpressaoEtiquetas, MB_ICONINFORMATION);
    return false;
  }
  TDataSet &p = *fProdutos;
  TDataSet &l = *fLista;
  l.Append();
  l.FieldByName(u"idProduto"_s).SetValue(p.FieldByName(u"idProduto"_s).Value());
  l.FieldByName(u"codBarras"_s).SetAsString(codigo);
  l.FieldByName(u"nome"_s).SetAsString(p.FieldByName(u"nome"_s).AsString());
  l.FieldByName(u"un"_s).SetAsString(p.FieldByName(u"un"_s).AsString());
  l.FieldByName(u"referencia"_s).SetAsString(p.FieldByName(u"referencia"_s).AsString());
  // The description is cut to 200 characters, here and in AdicionarTodos.
  l.FieldByName(u"descricao"_s).SetAsString(p.FieldByName(u"descricao"_s).AsString().left(200));
  l.FieldByName(u"localizacao"_s).SetAsString(p.FieldByName(u"localizacao"_s).AsString());
  l.FieldByName(u"valVenda"_s).SetAsCurrency(p.FieldByName(u"valVenda"_s).AsCurrency());
  // One label to start with; the user raises it in the grid.
  l.FieldByName(u"Qtde"_s).SetValue(1);
  // Wholesale price, its quantity and the taxes are passed on as raw values, since the left joins
  // may have left them NULL.
  l.FieldByName(u"valAtacado"_s).SetValue(p.FieldByName(u"valAtacado"_s).Value());
  l.FieldByName(u"qtdeAtacado"_s).SetValue(p.FieldByName(u"qtdeAtacado"_s).Value());
  l.FieldByName(u"valImpostos"_s).SetValue(p.FieldByName(u"valImpostos"_s).Value());
  l.Post();
  return true;
}

// Clears the list before looking at the query, so the list ends up empty when the query is closed.
// The loop moves the query's current row: after a refusal it stands on the refused product.
void TImpressaoEtiquetas::AdicionarTodos()
{
  RemoverTodos();
  TDataSet &p = *fProdutos;
  TDataSet &l = *fLista;
  if (!p.Active())
    return;
  for (p.First(); !p.Eof(); p.Next()) {
    const QString codigo = p.FieldByName(u"codBarras"_s).AsString();
    QString erro;
    // The message names the product here because the user didn't pick it; the texts of the EAN
    // check go out without a name.
    if (codigo.isEmpty())
      erro = u"O produto ["_s + p.FieldByName(u"idProduto"_s).AsString() + u"] "_s + p.FieldByName(u"nome"_s).AsString()
             + u" não possui código de barras"_s;
    else
      erro = VerificarCodigoBarrasEtq(codigo);
    if (!erro.isEmpty()) {
      Mensagem(erro, kTituloImpressaoEtiquetas, MB_ICONINFORMATION);
      return;
    }
    l.Append();
    l.FieldByName(u"idProduto"_s).SetValue(p.FieldByName(u"idProduto"_s).Value());
    l.FieldByName(u"codBarras"_s).SetAsString(codigo);
    l.FieldByName(u"nome"_s).SetAsString(p.FieldByName(u"nome"_s).AsString());
    l.FieldByName(u"referencia"_s).SetAsString(p.FieldByName(u"referencia"_s).AsString());
    l.FieldByName(u"descricao"_s).SetAsString(p.FieldByName(u"descricao"_s).AsString().left(200));
    l.FieldByName(u"localizacao"_s).SetAsString(p.FieldByName(u"localizacao"_s).AsString());
    l.FieldByName(u"valVenda"_s).SetAsCurrency(p.FieldByName(u"valVenda"_s).AsCurrency());
    l.FieldByName(u"Qtde"_s).SetValue(1);
    l.Post();
  }
}

// Creating the dataset again brings back the same fields without rows, ready for the next Append.
void TImpressaoEtiquetas::RemoverTodos()
{
  fLista->Close();
  fLista->CreateDataSet();
}

// Reads the cells by row number instead of stepping through the list, so the loop needs no First
// or Next.
std::vector<TEtiqueta> TImpressaoEtiquetas::Etiquetas() const
{
  std::vector<TEtiqueta> r;
  TDataSet &l = *fLista;
  r.reserve(size_t(l.RecordCount()));
  for (int i = 0; i < l.RecordCount(); ++i) {
    auto v = [&](const char16_t *c) { return l.ValueAt(i, l.FieldByName(QString::fromUtf16(c)).Index()); };
    TEtiqueta e;
    e.SetID(v(u"idProduto").toLongLong());
    e.SetNome(v(u"nome").toString());
    e.SetCodBarras(v(u"codBarras").toString());
    e.SetReferencia(v(u"referencia").toString());
    e.SetDescricao(v(u"descricao").toString());
    e.SetLocalizacao(v(u"localizacao").toString());
    e.SetValVenda(LerMoedaSql(v(u"valVenda")));
    // The label holds the quantity in 16 bits, and an unclamped cast could turn a large number
    // negative: 40000 becomes 32767 here.
    e.SetQtde(qint16(std::clamp(v(u"Qtde").toInt(), -32768, 32767)));
    e.SetUn(v(u"un").toString());
    e.SetValImposto(LerMoedaSql(v(u"valImpostos")));
    e.SetValAtacado(LerMoedaSql(v(u"valAtacado")));
    e.SetQtdeAtacado(qint16(v(u"qtdeAtacado").toInt()));
    r.push_back(e);
  }
  return r;
}

// The sheet has no copy count, so the quantity becomes repeated entries: rows with quantities 3, 0
// and 2 give five labels. Zero and negative quantities never enter the inner loop.
std::vector<TEtiqueta> TImpressaoEtiquetas::EtiquetasA4() const
{
  std::vector<TEtiqueta> r;
  for (const TEtiqueta &e : Etiquetas())
    for (int i = 0; i < e.Qtde(); ++i) {
      TEtiqueta u;
      u.SetID(e.ID());
      u.SetCodBarras(e.CodBarras());
      u.SetNome(e.Nome());
      u.SetReferencia(e.Referencia());
      u.SetDescricao(e.Descricao());
      u.SetLocalizacao(e.Localizacao());
      u.SetValVenda(e.ValVenda());
      u.SetQtde(1);
      r.push_back(u);
    }
  return r;
}

// The date is stored as text, day first, so whoever reads the setting has to parse that same
// format.
void TImpressaoEtiquetas::RegistrarImpressaoA4()
{
  SetConfig(kGrupoEtq, u"UltimaAtualizacao"_s, vz::Today().toString(u"dd/MM/yyyy"_s), fConexao, true);
}

// True says that the list wasn't empty and nothing was thrown; it is also returned after a driver
// reported an error, which the user has then seen in a message.
bool TImpressaoEtiquetas::ImprimirEtiquetas()
{
  if (fLista->IsEmpty()) {
    Mensagem(u"Nenhum produto foi adicionado a lista de impressão."_s, kTituloImpressaoEtiquetas, MB_ICONINFORMATION);
    return false;
  }
  try {
    const int modelo = Config(u"modelo"_s, 2).toInt();
    // Thrown inside the try, so that the read begun by Config is ended for a refused model too.
    if (modelo < 0 || modelo > 9)
      throw Exception(u"O modelo de impressora de etiquetas "_s + QString::number(modelo)
                      + u" não é suportado. Escolha um modelo de 0 a 9 na configuração de etiquetas."_s);
    // Models 0 to 4 are printer languages written by TEtiquetaDireta; 5 to 9 each get a driver
    // object.
    if (modelo < 5)
      fDireta->Imprimir(modelo, Etiquetas(), Empresa().NomeFantasia, Empresa().Tel);
    else
      ImprimirDriver(modelo);
  } catch (...) {
    EncerrarLeitura(fConexao);
    throw;
  }
  EncerrarLeitura(fConexao);
  return true;
}

// Copies the settings into a new driver, then the company data and the labels, and prints last.
// The driver lives for this one run.
void TImpressaoEtiquetas::ImprimirDriver(int modelo)
{
  std::unique_ptr<TImprimeEtiqueta> d = CriarImprimeEtiqueta(modelo);
  d->SetPorta(Config(u"porta"_s, QString()).toString());
  // Clamped before the cast, so a bad setting can't produce a value beyond the range used here: 5
  // becomes 2. Back feed and label type are treated likewise.
  d->SetDPI(TEtqDPI(std::clamp(Config(u"dpi"_s, 0).toInt(), 0, 2)));
  d->SetBackFeed(TEtqBackFeed(std::clamp(Config(u"retorno"_s, u"0"_s).toInt(), 0, 2)));
  d->SetTemperatura(qint16(Config(u"temperatura"_s, 10).toInt()));
  d->SetAvanco(qint16(Config(u"avanco"_s, 600).toInt()));
  TConfigEtq &c = d->ConfigEtq();
  c.SetTipo(TTipoEtiqueta(std::clamp(Config(u"tipo"_s, 1).toInt(), 0, 6)));
  c.SetQtdeCol(Config(u"qtdeColunas"_s, 3).toInt());
  // Compared as text: "True" in any letter case switches it on, and other contents, "1" included,
  // leave it off.
  c.SetInverter(Config(u"inverter"_s, false).toString().compare(u"True"_s, Qt::CaseInsensitive) == 0);
  c.SetCaminhoImagem(Config(u"caminhoImagem"_s, QString()).toString());
  c.SetBorda(qint16(Config(u"borda"_s, 4).toInt()));
  c.SetIntervalo(qint16(Config(u"intervalo"_s, 3).toInt()));
  c.SetLargura(qint16(Config(u"largura"_s, 30).toInt()));
  c.SetAltura(qint16(Config(u"altura"_s, 20).toInt()));
  c.SetMrgSuperior(qint16(Config(u"margemSuperior"_s, 1).toInt()));
  c.SetMrgEsquerda(qint16(Config(u"margemEsquerda"_s, 1).toInt()));
  c.SetEmpresa(Empresa().NomeFantasia);
  c.SetTelefone(Empresa().Tel);
  // The driver owns its labels, so each one is copied into an object of its own.
  for (const TEtiqueta &e : Etiquetas())
    d->LstEtiquetas().push_back(std::make_unique<TEtiqueta>(e));
  // The driver returns its errors in the result instead of throwing them, so they must be shown
  // here or they would be lost.
  const TReturnBoolean r = d->Imprimir();
  if (r.HasError)
    Mensagem(r.Mensage, kTituloImpressaoEtiquetas, MB_ICONERROR);
}
