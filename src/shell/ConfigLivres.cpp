/*
 * Loads the listed settings into an editable model and saves back what changed, keeping newer
 * values written by other stations. Carregar takes the defaults, then the lists, then the stored
 * texts, which LerValor turns into the values of fValores; TextoArmazenado makes the way back.
 * fArmazenados keeps the row texts as read and fMostrados their comparable form as shown; Salvar
 * decides by both what to write, so Carregar has to run first. Rows are written in one
 * transaction, and the configuration file and the UniNFe file follow after its commit. The free
 * functions convert texts and build the SQL of the selection lists.
 */
#include "shell/ConfigLivres.h"

#include "core/Datas.h"

#include "data/EmpresaAtual.h"
#include "finance/Financeiro.h"
#include "fiscal/nfe/EmissorNFe.h"
#include "core/Cifra.h"
#include "core/Clock.h"
#include "foundation/ConfigIni.h"
#include "foundation/Configuracoes.h"
#include "foundation/DM1.h"
#include "core/Dialogos.h"
#include "foundation/ErrosServidor.h"
#include "core/Exceptions.h"
#include "core/IniFile.h"
#include "core/Instalacao.h"
#include "core/ItensCodigo.h"
#include "foundation/ListaCodigoTexto.h"
#include "core/Numeros.h"
#include "foundation/Segredo.h"
#include "foundation/SerialMaquina.h"
#include "platform/db/EventosConexao.h"
#include "platform/db/Transacao.h"
#include "printing/MiniImpressora.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A stored Boolean: "True"/"False" in any case, or a number (0 false); anything else is refused.
bool BooleanoConfigLivre(const QString &texto)
{
  const QString t = texto.trimmed();
  if (t.compare(u"True"_s, Qt::CaseInsensitive) == 0)
    return true;
  if (t.compare(u"False"_s, Qt::CaseInsensitive) == 0)
    return false;
  // Numbers are read with a decimal point whatever the system's locale: "-1" and "0.5" are true,
  // "0" is false. An empty text is no number and throws, so a blank row does not pass for false.
  bool ok = false;
  const double n = t.toDouble(&ok);
  if (!ok)
    throw EConvertError(u'\'' + texto + u"' is not a valid boolean value"_s);
  return n != 0;
}

QString TextoBooleanoConfigLivre(bool valor) { return valor ? u"True"_s : u"False"_s; }

// A value counts as sealed when revealing it changed the text. One that RevelarSegredo gives back
// as it was is stored in clear, and a blank one is never sealed.
bool SeladoConfigLivre(const QString &armazenado, const QString &revelado) { return !armazenado.isEmpty() && armazenado != revelado; }

// What a stored text means, for telling a change: a sealed value seals anew at every save.
QString ComparavelConfigLivre(const TChaveConfig &c, const QString &armazenado)
{
  return c.Forma == TFormaConfig::Segredo ? RevelarSegredo(armazenado) : armazenado;
}

// The key of fArmazenados and fMostrados. It uses the same normalisation as the SQL of
// GravarSeInalterado, so a map entry and its row belong together. The other maps, such as
// fValores, fListas and fSelados, go by the control's name instead.
QString IdChaveConfigLivre(const TChaveConfig &c) { return NormalizarGrupoConfig(c.Grupo) + u'/' + NormalizarChaveConfig(c.Chave); }

// The stored text of a key, or none without a row (inside the caller's unit of work).
std::optional<QString> ArmazenadoConfigLivre(const TChaveConfig &c, const QSqlDatabase &conexao)
{
  // The invalid default keeps a missing row apart from a row holding an empty text; the first is
  // saved by INSERT, the second by UPDATE.
  const QVariant v = GetConfig(c.Grupo, c.Chave, QVariant(), conexao);
  return v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt;
}

// A row refused for its cash account: the account settings whose code the chart lacks.
QString ContasAusentesConfigLivre(const QSqlDatabase &conexao)
{
  QStringList linhas;
  try {
    QSqlDatabase db = conexao;
    QSqlQuery q(db);
    q.prepare(u"SELECT 1 FROM contas_caixa WHERE codContasCaixa = ?"_s);
    for (const TChaveConfig &c : ChavesConfiguracoesLivres()) {
      // The account settings are recognised by their control's name, so a new one is covered here
      // only if its name contains "ContaCaixa".
      if (!c.Controle.contains(u"ContaCaixa"_s))
        continue;
      const QString codigo = ArmazenadoConfigLivre(c, conexao).value_or(QString()).trimmed();
      if (codigo.isEmpty())
        continue;
      // The query is prepared once and run for each account; after an exec the positional binding
      // starts over at the first placeholder.
      q.addBindValue(codigo);
      if (!q.exec())
        throw EDatabaseError(q.lastError().text());
      if (!q.next())
        linhas << u"- Manutenção >> Configurações livres >> "_s + c.Aba + u" >> "_s + c.Legenda + u": \""_s + codigo + u'"';
    }
  } catch (const std::exception &) {
    linhas.clear(); // the caller's plain text is better than none
  }
  // Reached after a failure as well, so the read is ended on both paths before the explanation
  // goes back.
  EncerrarLeitura(conexao);
  if (linhas.isEmpty())
    return {};
  return u"Nada foi gravado: o plano de contas do caixa não tem a conta indicada em:\n"_s + linhas.join(u'\n') +
         u"\nCadastre a conta no plano de contas do caixa ou escolha outra na configuração e repita a operação."_s;
}

// The comma expression runs the registration during static initialisation, under the name of the
// referenced table, so nobody has to call it. The variable exists only for that effect and its
// value is not read.
[[maybe_unused]] const bool gContasAusentesRegistradas =
    (RegistrarExplicacaoReferencia(u"contas_caixa"_s, ContasAusentesConfigLivre), true);

} // namespace

// ---- value forms ----

QString FracaoDiaTexto(const QTime &hora)
{
  // Milliseconds since midnight over the 86400000 of a day: 06:00 is 21600000, which gives a
  // quarter, and 18:00 gives three quarters. An invalid time is written as midnight.
  const double fracao = QTime(0, 0).msecsTo(hora.isValid() ? hora : QTime(0, 0)) / 86400000.0;
  QLocale l = LocaleBR();
  l.setNumberOptions(QLocale::OmitGroupSeparator);
  return l.toString(fracao, 'g', 15);
}


QString NumeroConfigTexto(const QString &texto, int decimais)
{
  // Blank counts as zero. LerValor and TextoArmazenado both come through here, so a number typed
  // in another spelling but equal in value gives the same text and is not taken for a change.
  const Currency v = TextoParaValor(texto.trimmed().isEmpty() ? u"0"_s : texto);
  return FormatarValor(v, ffFixed, decimais);
}

// ---- product groups ----

QString IdGrupoTexto(int id) { return QString::number(id).rightJustified(3, u'0'); }

QString AdicionarGrupoProdutos(const QString &lista, int id)
{
  // The list keeps its ids in three digits, 7 as "007", and a larger id would not fit that form.
  // Adding 7 to "012" gives "012,007".
  if (id > 999)
    throw EParamError(u"Grupo de produtos acima de 999 não pode ser redirecionado."_s);
  const QString novo = IdGrupoTexto(id);
  return lista.isEmpty() ? novo : lista + u',' + novo;
}

QString RemoverGrupoProdutos(const QString &lista, const QString &id)
{
  QStringList ids = lista.split(u',', Qt::SkipEmptyParts);
  if (ids.size() <= 1)
    return QString();
  // Whole ids only: removing 012 never touches 0123 or 112.
  ids.removeAll(id);
  return ids.join(u',');
}

QString IdsGrupoProdutosSQL(const QString &lista)
{
  // Turns the kept list into the inside of an SQL IN clause. Each part passes through toInt, so
  // only whole numbers reach the statement: "012,abc,7" becomes "12, 7". Leading zeros do not make
  // a number octal, as the base is 10. When no part is a number the result is empty, and the
  // caller has to avoid writing IN () with it.
  QStringList ids;
  for (const QString &parte : lista.split(u',', Qt::SkipEmptyParts)) {
    bool ok = false;
    const int id = parte.trimmed().toInt(&ok);
    if (ok)
      ids << QString::number(id);
  }
  return ids.join(u", "_s);
}

QString SqlListaClientesConfig()
{
  const QString colunas = u"p.idPessoa, p.razaoSocial, p.nomeFantasia, p.cpfCnpj, c.cidade, c.uf, p.bairro, "
                          "p.logradouro, p.numero, p.complemento, p.tel, p.cel, p.email"_s;
  QStringList busca;
  // The split needs exactly a comma and one blank between the names; any other spacing in colunas
  // would merge two columns into one condition.
  for (const QString &c : colunas.split(u", "_s))
    busca << c + u" LIKE \"%%\""_s;
  // The search conditions stand in parentheses because AND binds tighter than OR; without them a
  // match on a later column would let in people who are not clients. The LEFT JOIN keeps clients
  // whose city is not registered.
  return u"SELECT p.idPessoa AS ID, p.razaoSocial AS RazaoSocial, p.nomeFantasia AS NomeFantasia,\n"
         "       p.cpfCnpj AS `CPF/CNPJ`, c.cidade AS Cidade, c.uf AS UF, p.bairro AS Bairro,\n"
         "       p.logradouro AS Logradouro, p.numero AS Numero, p.complemento AS Complemento,\n"
         "       p.tel AS Telefone, p.cel AS Celular, p.email AS Email\n"
         "FROM pessoas p\n"
         "LEFT JOIN cidades c ON c.codCidade = p.codCidade\n"
         "WHERE p.tpCliente = 'S'\n"
         "  AND ("_s +
         busca.join(u"\n    OR "_s) + u")\nORDER BY p.idPessoa"_s;
}

// Lists the groups in lista when dentro is true, and the groups outside it otherwise, so the two
// calls split the table between them. With "012,007" the condition is IN (12, 7) or NOT IN (12,
// 7).
QString SqlListaGruposConfig(const QString &lista, bool dentro)
{
  const QString ids = IdsGrupoProdutosSQL(lista);
  QString condicao;
  // MySQL refuses IN (), so an empty list needs its own form: inside it there is nothing, hence
  // the condition that is never true; outside it lies every group, hence no condition at all.
  if (dentro)
    condicao = ids.isEmpty() ? u"  AND 1 = 0\n"_s : u"  AND idgrupoProduto IN ("_s + ids + u")\n"_s;
  else if (!ids.isEmpty())
    condicao = u"  AND idgrupoProduto NOT IN ("_s + ids + u")\n"_s;
  // Three digits at least: LPAD alone would cut a longer id.
  const QString id = u"LPAD(idgrupoProduto, GREATEST(3, LENGTH(idgrupoProduto)), '0')"_s;
  return u"SELECT "_s + id + u" AS `Id. Grupo Prod.`, tipo AS Tipo, descricao AS `Descrição`\n"
         "FROM grupo_produtos\n"
         "WHERE ("_s + id + u" LIKE \"%%\" OR tipo LIKE \"%%\" OR descricao LIKE \"%%\")\n"_s +
         condicao + u"ORDER BY idgrupoProduto"_s;
}

// ---- outside sources ----

TFontesConfig &FontesConfig()
{
  // Built at the first call and shared from then on. The reference lets a caller put its own
  // function in place of a default one, and the change holds for later calls as well.
  static TFontesConfig f = [] {
    TFontesConfig n;
    n.Impressoras = [](int fabricante) { return AMiniImpressora::GetImpressoras(fabricante).value_or(QStringList()); };
    n.SelecionarCertificado = [](const QSqlDatabase &conexao) {
      using namespace emissaonfe;
      TEmissorNFe *emissor = TEmissorNFeFactory::GetEmissorNFe(TTipoVendaXML::toNFe, conexao, TTipoOperacao::toEnvioEmail);
      // No emitter is answered with a message in the result, not with an exception, so the caller
      // shows it like any other refusal.
      if (!emissor) {
        TReturnString r;
        r.Mensage = u"Emissor NFe indisponível."_s;
        return r;
      }
      return emissor->SelecionarCertificado();
    };
    n.EscolherPasta = [](const QString &titulo, const QString &pasta) { return Dialogos().EscolherPasta(titulo, pasta); };
    n.EscolherArquivo = [](const QString &titulo, const QString &pasta, const QString &filtro) {
      return Dialogos().AbrirArquivo(titulo, pasta, filtro);
    };
    return n;
  }();
  return f;
}


// ---- the model ----

TConfiguracoesLivres::TConfiguracoesLivres(const QSqlDatabase &conexao) : fConexao(conexao) {}

QStringList TConfiguracoesLivres::ImpressorasDe(int fabricante)
{
  // Only these two makers have printers to choose by name; Verificar asks for a printer name for
  // the same two codes, so both places have to change together.
  if (fabricante != 2 && fabricante != 6)
    return {};
  return FontesConfig().Impressoras ? FontesConfig().Impressoras(fabricante) : QStringList();
}

int TConfiguracoesLivres::CodigoFabricante(const QString &item)
{
  bool ok = false;
  const int codigo = GetCodigo(item).toInt(&ok);
  // An item without a readable code becomes 3, for which ImpressorasDe gives an empty list.
  return ok ? codigo : 3;
}

QString TConfiguracoesLivres::CodigoDe(const QString &controle, int indice) const
{
  const QStringList itens = fListas.value(controle);
  const TChaveConfig *c = ChaveConfigPorControle(controle);
  // An index outside the list, such as the -1 of nothing chosen, and an item with a blank code
  // both end as the key's none code. A control that has no key gives an empty text.
  const QString codigo = indice >= 0 && indice < itens.size() ? GetCodigo(itens.at(indice)) : QString();
  if (codigo.isEmpty() && c)
    return c->Nenhum;
  return codigo;
}

// Has to run before any LerValor of a coded key, which looks up the stored code in these lists and
// keeps only its index.
void TConfiguracoesLivres::CarregarListas()
{
  const auto lista = [this](const QString &sql, const QString &codigo, const QString &texto, const QString &nenhum = {}) {
    return GetListaCodigoTexto(fConexao, sql, codigo, texto, nenhum);
  };
  const QStringList caixas = lista(u"SELECT idCaixa, descricao FROM caixas WHERE tipo = 'C'"_s, u"idCaixa"_s, u"descricao"_s);
  fListas.insert(u"cbCaixa"_s, caixas);
  fListas.insert(u"cbCaixaSuprimentoSangria"_s, caixas);
  const QStringList credito = GetListaContasCaixa(u"C"_s, 2, fConexao);
  const QStringList debito = GetListaContasCaixa(u"D"_s, 2, fConexao);
  for (const QString &c : {u"cbContaCaixaPadrao"_s, u"cbContaCaixaBatEntrada"_s})
    fListas.insert(c, credito);
  for (const QString &c : {u"cbContaCaixaFrete"_s, u"cbContaCaixaComissaoTerceiros"_s, u"cbContaCaixaRT"_s,
                           u"cbContaCaixaEstorno"_s, u"cbbContaCaixaTaxaCartao"_s, u"cbContaCaixaBatSaida"_s})
    fListas.insert(c, debito);
  fListas.insert(u"cbContaCaixaSuprimento"_s, GetListaContasCaixa(u"C"_s, 1, fConexao));
  fListas.insert(u"cbContaCaixaSangria"_s, GetListaContasCaixa(u"D"_s, 1, fConexao));
  fListas.insert(u"cbEstoquePadraoVenda"_s, lista(u"SELECT idEstoque, descricao FROM estoque WHERE status = 'A' ORDER BY idEstoque"_s,
                                                  u"idEstoque"_s, u"descricao"_s));
  const QStringList estoques = lista(u"SELECT idEstoque, descricao FROM estoque WHERE status = 'A'"_s, u"idEstoque"_s,
                                     u"descricao"_s, u"Todos"_s);
  for (const QString &c : {u"cbEstoquePadraoUSO"_s, u"cbEstoquePadraoEnt"_s, u"cbEstoquePadraoSaida"_s})
    fListas.insert(c, estoques);
  fListas.insert(u"cbPrecoPadraoVenda"_s,
                 lista(u"SELECT idTabelaPreco, nome FROM tabela_precos WHERE status = 'A' ORDER BY idTabelaPreco"_s,
                       u"idTabelaPreco"_s, u"nome"_s, u"Padrão"_s));
  fListas.insert(u"cbPlanoVendaRestaurante"_s,
                 lista(u"SELECT idPlanoVenda, nome FROM plano_vendas WHERE ativo = 'S'"_s, u"idPlanoVenda"_s, u"nome"_s));
  // The none item of the couvert reads "- " and the text after a blank.
  fListas.insert(u"cbCouvert"_s,
                 lista(u"SELECT p.idProduto, p.nome FROM produtos p\n"
                       "JOIN grupo_produtos g ON g.idgrupoProduto = p.idgrupoProduto\n"
                       "WHERE p.status = 'A' AND g.tipo = 'S'\n"
                       "ORDER BY p.idProduto"_s,
                       u"idProduto"_s, u"nome"_s, u" SEM COUVERT"_s));
  const QStringList fabricantes = AMiniImpressora::GetModeloImpressoras();
  fListas.insert(u"cbFabricanteDelivery"_s, fabricantes);
  fListas.insert(u"cbFabricanteCancelamento"_s, fabricantes);
  // Runs last, so a key that brings its own fixed items replaces a list loaded above under the
  // same control.
  for (const TChaveConfig &c : ChavesConfiguracoesLivres())
    if (!c.Itens.isEmpty())
      fListas.insert(c.Controle, c.Itens);
}

// The text a key has without a row, in the form the row would hold, so that LerValor can read both
// alike. Defaults that depend on the installation or the company come first; the key's own default
// is used when none of those applies.
QString TConfiguracoesLivres::Padrao(const TChaveConfig &c) const
{
  if (c.Grupo.compare(u"Email"_s, Qt::CaseInsensitive) == 0) {
    if (c.Chave == u"NomeRemetente" || c.Chave == u"EmailRemetente")
      return fPadroes.EmailRemetente;
    if (c.Chave == u"UsuarioEmail")
      return fPadroes.UsuarioEmail;
    if (c.Chave == u"SenhaEmail")
      return fPadroes.SenhaEmail;
    if (c.Chave == u"ServidorSMTP")
      return fPadroes.ServidorSMTP;
  }
  if (c.Chave == u"CredencialIfood")
    return fPadroes.CredencialIfood;
  if (c.Chave == u"SenhaShIfood")
    return fPadroes.SenhaShIfood;
  if (c.Chave == u"infCplNFe")
    return Empresa().CRT == 1 ? u"EMPRESA OPTANTE PELO SIMPLES NACIONAL.\nDOCUMENTO FISCAL NÃO GERA DIREITO A CRÉDITO FISCAL DE ICMS."_s
                              : QString();
  // The default is kept as a time while the row holds a fraction of the day: noon has to become
  // one half before LerValor reads it.
  if (c.Forma == TFormaConfig::FracaoDia)
    return FracaoDiaTexto(c.Padrao.toTime());
  return c.Padrao.isValid() ? c.Padrao.toString() : QString();
}

// Gives file values as text, so that they pass through the same LerValor as the values of the
// table. A key marked as a file key but not handled here stops the loading with an error.
QString TConfiguracoesLivres::LerArquivo(const TChaveConfig &c) const
{
  TConfigIni *ini = TConfigIni::GetInstance();
  if (c.Chave == u"TelaInicial")
    return QString::number(ini->TelaInicial());
  if (c.Chave == u"IdCaixa")
    return QString::number(ini->IdCaixa());
  if (c.Chave == u"TipoBalanca")
    return QString::number(ini->TipoBalanca());
  if (c.Chave == u"BloquearFinalizacao")
    return TextoBooleanoConfigLivre(ini->BloquearFinalizacao());
  if (c.Chave == u"NFE.UsarUniDANFE")
    return TextoBooleanoConfigLivre(ini->NFE()->UsarUniDANFE());
  if (c.Chave == u"NFE.CaminhoUniDANFE")
    return ini->NFE()->CaminhoUniDANFE();
  throw EParamError(u"Chave de arquivo desconhecida: "_s + c.Chave);
}

// Counterpart of LerArquivo: a new file key needs a branch in both. Salvar calls it only after the
// rows are committed, so a failed commit leaves the configuration file untouched.
void TConfiguracoesLivres::GravarArquivo(const TChaveConfig &c, const QString &texto) const
{
  TConfigIni *ini = TConfigIni::GetInstance();
  if (c.Chave == u"TelaInicial")
    ini->SetTelaInicial(texto.toInt());
  else if (c.Chave == u"IdCaixa")
    ini->SetIdCaixa(texto.toInt());
  else if (c.Chave == u"TipoBalanca")
    ini->SetTipoBalanca(texto.toInt());
  else if (c.Chave == u"BloquearFinalizacao")
    ini->SetBloquearFinalizacao(BooleanoConfigLivre(texto));
  else if (c.Chave == u"NFE.UsarUniDANFE")
    ini->NFE()->SetUsarUniDANFE(BooleanoConfigLivre(texto));
  else if (c.Chave == u"NFE.CaminhoUniDANFE")
    ini->NFE()->SetCaminhoUniDANFE(texto);
}

// Reverses TextoArmazenado, so a form added to one needs its match in the other. Coded forms give
// an index into the control's list, not the code, and may lengthen that list. Texts that cannot be
// read as a Boolean or as a time throw, which ends the loading.
QVariant TConfiguracoesLivres::LerValor(const TChaveConfig &c, const QString &texto)
{
  switch (c.Forma) {
  case TFormaConfig::Booleano:
    return BooleanoConfigLivre(texto);
  case TFormaConfig::Indice:
  case TFormaConfig::Inteiro:
    return TextoParaInteiro(texto);
  case TFormaConfig::Codigo:
  case TFormaConfig::CodigoInteiro: {
    // Nothing stored: the first item. A stored code the list lacks (an empty chart, a row removed)
    // is shown as stored and kept, never replaced by blank or by the first item.
    const QString codigo = texto.trimmed();
    // A reference on purpose: the item appended below has to stay in the model's list, where
    // CodigoDe later looks up the index.
    QStringList &itens = fListas[c.Controle];
    const int i = IndexOfCodigo(itens, codigo, -1);
    // Looked up before the none code is considered, so a none code that the list really contains
    // gets its own item. An empty list with nothing stored gives -1, nothing chosen.
    if (i >= 0 || (itens.isEmpty() && codigo.isEmpty()))
      return i;
    if (codigo.isEmpty())
      return 0;
    // The none code shows the none item, or nothing in a list without one.
    if (codigo == c.Nenhum)
      return !itens.isEmpty() && GetCodigo(itens.first()).isEmpty() ? 0 : -1;
    itens << u'[' + codigo + u']';
    // With codes 1 and 2 in the list and 7 stored, "[7]" becomes the third item and the index is
    // 2.
    return int(itens.size() - 1);
  }
  case TFormaConfig::Numero:
    return NumeroConfigTexto(texto, c.Decimais);
  case TFormaConfig::FracaoDia:
    return FracaoDiaHora(texto, c.Padrao.toTime());
  case TFormaConfig::HoraTexto: {
    // The form with seconds is the one TextoArmazenado writes; the shorter one is accepted as
    // well, so "8:05" reads as 08:05:00.
    QTime t = QTime::fromString(texto.trimmed(), u"H:mm:ss"_s);
    if (!t.isValid())
      t = QTime::fromString(texto.trimmed(), u"H:mm"_s);
    if (!t.isValid())
      throw EConvertError(u'\'' + texto + u"' is not a valid time"_s);
    return t;
  }
  case TFormaConfig::Segredo:
    return RevelarSegredo(texto);
  case TFormaConfig::Cifrado:
    // Key and key row must match those of TextoArmazenado, or a saved value could not be read
    // back.
    return Descriptografar(texto, ChaveCifra(), 2);
  default:
    return texto;
  }
}

void TConfiguracoesLivres::Carregar()
{
  // The installation's defaults come first because Padrao draws on them for each key without a
  // row.
  fPadroes = PadroesInstalacaoConfig();
  try {
    CarregarListas();
    fEmissorNFe = TextoParaInteiroDef(GetConfig(u"NFe"_s, u"EmissorNFe"_s, u"1"_s, fConexao).toString());
    for (const TChaveConfig &c : ChavesConfiguracoesLivres()) {
      // These two forms have no value to load: the time of saving is made when the row is written,
      // and a read-only key is not written by Salvar.
      if (c.Forma == TFormaConfig::Agora || c.Forma == TFormaConfig::SomenteLeitura)
        continue;
      QString texto;
      if (c.Arquivo()) {
        texto = LerArquivo(c);
      } else {
        const std::optional<QString> armazenado = ArmazenadoConfigLivre(c, fConexao);
        // Holds the text exactly as stored, and only for keys with a row; a missing entry is what
        // later makes GravarSeInalterado insert instead of update.
        if (armazenado)
          fArmazenados.insert(IdChaveConfigLivre(c), *armazenado);
        texto = armazenado.value_or(Padrao(c));
      }
      const QVariant valor = LerValor(c, texto);
      if (c.Forma == TFormaConfig::Segredo) {
        // Keeps the sealed text beside the revealed one, so an unchanged secret can go back as it
        // was. It stays blank for a secret stored in clear, which tells Salvar to seal it.
        fSelados.insert(c.Controle, SeladoConfigLivre(texto, valor.toString()) ? texto : QString());
        fLidos.insert(c.Controle, valor.toString());
      }
      fValores.insert(c.Controle, valor);
    }
    // The redirection printers: the maker's list, then the stored name when it is there.
    for (const auto &[fabricante, impressora] :
         {std::pair{u"cbFabricanteDelivery"_s, u"cbImpressoraDelivery"_s},
          std::pair{u"cbFabricanteCancelamento"_s, u"cbImpressoraCancelamento"_s}}) {
      const QStringList itens = fListas.value(fabricante);
      const int i = fValores.value(fabricante).toInt();
      // The choice is an index, so it is turned into the maker's code first. Without a valid
      // choice the code 3 yields no printers.
      const QStringList nomes = ImpressorasDe(i >= 0 && i < itens.size() ? CodigoFabricante(itens.at(i)) : 3);
      fListas.insert(impressora, nomes);
      // A printer this station does not have is shown as blank; its row is not touched here.
      if (!nomes.contains(fValores.value(impressora).toString()))
        fValores.insert(impressora, QString());
    }
    // The machine list: the stored machine first, this machine when delivery is on or none is stored.
    const QString guardada = fValores.value(u"cbMaquinaDelivery"_s).toString().trimmed();
    QStringList maquinas;
    if (!guardada.isEmpty())
      maquinas << guardada;
    // With machine A stored and this one B, the list is A, B while delivery is on and only A while
    // it is off. With none stored it holds just this machine, which is offered but not chosen.
    if (fValores.value(u"cbAtivaDeliveryWeb"_s).toBool() || guardada.isEmpty()) {
      const QString esta = GetSerialMaquina();
      if (!esta.isEmpty() && esta != guardada)
        maquinas << esta;
    }
    fListas.insert(u"cbMaquinaDelivery"_s, maquinas);
    fValores.insert(u"cbMaquinaDelivery"_s, guardada);
    // Taken after the printer and machine adjustments above, so these count as what was shown. A
    // printer name blanked only because this station lacks it is then no change, and saving leaves
    // the stored name alone.
    for (const TChaveConfig &c : ChavesConfiguracoesLivres())
      if (!c.Arquivo() && c.Forma != TFormaConfig::Agora && c.Forma != TFormaConfig::SomenteLeitura)
        fMostrados.insert(IdChaveConfigLivre(c), ComparavelConfigLivre(c, TextoArmazenado(c)));
  } catch (...) {
    // A failure has to end the read as well before it goes on to the caller.
    EncerrarLeitura(fConexao);
    throw;
  }
  EncerrarLeitura(fConexao);
}

// Gives the text to save for the value now in the model; Salvar compares it with fMostrados to
// find the changes. Two results can differ for an unchanged key, the time of saving and a newly
// sealed secret, so secrets are compared through ComparavelConfigLivre.
QString TConfiguracoesLivres::TextoArmazenado(const TChaveConfig &c) const
{
  const QVariant v = fValores.value(c.Controle);
  switch (c.Forma) {
  case TFormaConfig::Booleano:
    return TextoBooleanoConfigLivre(v.toBool());
  case TFormaConfig::Indice:
  case TFormaConfig::Inteiro:
    return QString::number(v.toInt());
  case TFormaConfig::Codigo:
    return CodigoDe(c.Controle, v.toInt());
  case TFormaConfig::CodigoInteiro: {
    bool ok = false;
    // Passing through a number drops leading zeros, "007" becoming "7"; a code that is no whole
    // number is saved as the none code.
    const int n = CodigoDe(c.Controle, v.toInt()).toInt(&ok);
    return ok ? QString::number(n) : c.Nenhum;
  }
  case TFormaConfig::Numero:
    return NumeroConfigTexto(v.toString(), c.Decimais);
  case TFormaConfig::FracaoDia:
    return FracaoDiaTexto(v.toTime());
  case TFormaConfig::HoraTexto:
    return v.toTime().toString(u"HH:mm:ss"_s);
  case TFormaConfig::Agora:
    // The moment of saving, taken from the clock and not from a control.
    return vz::Now().toString(u"dd/MM/yyyy HH:mm:ss"_s);
  case TFormaConfig::Segredo: {
    const QString texto = v.toString();
    // An unchanged sealed value is written back as it was read.
    if (texto == fLidos.value(c.Controle) && !fSelados.value(c.Controle).isEmpty())
      return fSelados.value(c.Controle);
    return ProtegerSegredo(texto);
  }
  case TFormaConfig::Cifrado:
    return Criptografar(v.toString(), ChaveCifra(), 2);
  default:
    return v.toString();
  }
}

// Returns the first failure in the order of the checks, with the tab and control where it lies,
// and nothing when all pass. It only reads the model, so a refused save has changed nothing.
std::optional<TFalhaConfig> TConfiguracoesLivres::Verificar() const
{
  const QString wpp = Valor(u"edtWppAdm"_s).toString();
  // Blank is allowed at this point; the next check refuses it when the sending is switched on. The
  // length counts characters and does not look at whether they are digits.
  if (!wpp.isEmpty() && wpp.size() != 11)
    return TFalhaConfig{u"O número do Administrador está invalido"_s, MB_ICONINFORMATION, u"Geral"_s, u"edtWppAdm"_s};
  if (Valor(u"cbWppAdm"_s).toBool() && wpp.isEmpty())
    return TFalhaConfig{u"É obrigatório informar o WhatsApp do Administrador, se a opção \"Enviar Fechamento de Caixa pelo "
                        "WhatsApp\" estiver marcada"_s,
                        MB_ICONINFORMATION, u"Geral"_s, u"edtWppAdm"_s};
  // The codes as the lists show them: two empty lists are equal.
  const auto codigo = [this](const QString &controle) {
    return GetCodigo(Itens(controle).value(Valor(controle).toInt()));
  };
  if (codigo(u"cbCaixa"_s) == codigo(u"cbCaixaSuprimentoSangria"_s))
    return TFalhaConfig{u"O caixa para suprimento/sangria NÃO pode ser iqual ao caixa padrão."_s, MB_ICONWARNING, u"Vendas"_s,
                        u"cbCaixaSuprimentoSangria"_s};
  if (Valor(u"cbRedirecionarCancelamentos"_s).toBool()) {
    const int i = Valor(u"cbFabricanteCancelamento"_s).toInt();
    // Item 0 of the makers counts as no choice, just like -1.
    if (i <= 0)
      return TFalhaConfig{u"Informe a fabricante para da a impressora de cancelamento"_s, MB_ICONINFORMATION,
                          u"Restaurante"_s, u"cbFabricanteCancelamento"_s};
    const int codigo = CodigoFabricante(Itens(u"cbFabricanteCancelamento"_s).value(i));
    // The other makers get no printer list from ImpressorasDe, so a name cannot be required for
    // them.
    if ((codigo == 2 || codigo == 6) && Valor(u"cbImpressoraCancelamento"_s).toString().isEmpty())
      return TFalhaConfig{u"Informe a impressora para cancelamento"_s, MB_ICONINFORMATION, u"Restaurante"_s,
                          u"cbImpressoraCancelamento"_s};
  }
  return std::nullopt;
}

// Puts the chosen emission type into the UniNFe configuration and keeps the rest of the document.
// It runs after the settings are committed, so an error thrown here does not undo them.
void TConfiguracoesLivres::AtualizarUniNFe() const
{
  const QString caminho = Valor(u"edtArqConfigUniNFe"_s).toString().trimmed();
  // A blank path or one without a file means there is nothing to update and is no error.
  if (caminho.isEmpty() || !QFileInfo(caminho).isFile())
    return;
  QFile arquivo(caminho);
  if (!arquivo.open(QIODevice::ReadOnly))
    throw EFileError(u"Não foi possível ler o arquivo "_s + caminho + u": "_s + arquivo.errorString());
  QDomDocument doc;
  QString erro;
  const bool lido = doc.setContent(&arquivo, &erro);
  // Closed before the save below puts a new file in its place; Windows does not replace a file
  // that is still open.
  arquivo.close();
  if (!lido)
    throw EFileError(u"O arquivo "_s + caminho + u" não é um XML válido: "_s + erro);
  QDomElement raiz = doc.documentElement();
  // Only a direct child of the root is looked for; when there is none, it is created at the end.
  QDomElement tpEmis = raiz.firstChildElement(u"tpEmis"_s);
  if (tpEmis.isNull())
    tpEmis = raiz.appendChild(doc.createElement(u"tpEmis"_s)).toElement();
  // The old content goes first, since a text node added beside it would be read joined to it: an
  // old 1 and a new 6 would give 16.
  while (tpEmis.hasChildNodes())
    tpEmis.removeChild(tpEmis.firstChild());
  tpEmis.appendChild(doc.createTextNode(CodigoDe(u"cbTipoEmissao"_s, Valor(u"cbTipoEmissao"_s).toInt())));
  QSaveFile saida(caminho);
  if (!saida.open(QIODevice::WriteOnly) || saida.write(doc.toByteArray(2)) < 0 || !saida.commit())
    throw EFileError(u"Não foi possível gravar o arquivo "_s + caminho + u": "_s + saida.errorString());
}

// Writes a row only if nobody changed it since it was read, and tells whether the model's value
// may stand. Suppose no row existed, 10 was shown as the default and the operator chose 20. If
// another station has stored 10 meanwhile, the INSERT fails, the row equals what was shown, and
// the second attempt updates it to 20. Had it stored 15, the answer is false and 15 stays.
bool TConfiguracoesLivres::GravarSeInalterado(const TChaveConfig &c, const QString &textoLido)
{
  const QString id = IdChaveConfigLivre(c);
  const QString texto = TextoConfig(textoLido); // the column holds no NULL
  QSqlDatabase db = fConexao;
  // Writes when the row still holds `antes` (none: no row yet); false when it does not.
  const auto gravar = [&](const std::optional<QString> &antes) {
    QSqlQuery q(db);
    if (antes) {
      // Byte for byte: the column's collation would take "TRUE" for "True".
      q.prepare(u"UPDATE configuracoes SET valor = ? WHERE grupo = ? AND chave = ? AND BINARY valor = ?"_s);
      q.addBindValue(texto);
      q.addBindValue(NormalizarGrupoConfig(c.Grupo));
      q.addBindValue(NormalizarChaveConfig(c.Chave));
      q.addBindValue(*antes);
    } else {
      q.prepare(u"INSERT INTO configuracoes (grupo, chave, valor) VALUES (?, ?, ?)"_s);
      q.addBindValue(NormalizarGrupoConfig(c.Grupo));
      q.addBindValue(NormalizarChaveConfig(c.Chave));
      q.addBindValue(texto);
    }
    if (q.exec())
      return q.numRowsAffected() > 0;
    // MySQL's duplicate key error: another station inserted the row first. That is a conflict to
    // examine, not a failure of the save.
    if (q.lastError().nativeErrorCode() == u"1062")
      return false;
    // Asked before the general error is raised, so that a lost connection can be handled as such.
    VerificarConexaoPerdida(db, q.lastError());
    throw EDatabaseError(u"Erro SetConfig.\r"_s + q.lastError().text());
  };
  if (gravar(fArmazenados.contains(id) ? std::optional<QString>(fArmazenados.value(id)) : std::nullopt))
    return true;
  // Another station wrote since the read. The same value, or the value this screen showed (that
  // station's default or an equal choice), is no change of theirs to keep.
  const std::optional<QString> atual = ArmazenadoConfigLivre(c, fConexao);
  // The row that was read has been deleted since; it is not created again behind the other
  // station's back.
  if (!atual)
    return false;
  if (ComparavelConfigLivre(c, *atual) == ComparavelConfigLivre(c, texto))
    return true;
  // The second attempt again demands the text just read, so a further write in between still makes
  // it fail instead of being overwritten.
  return ComparavelConfigLivre(c, *atual) == fMostrados.value(id) && gravar(atual);
}

// Drops the model's value for the one now stored, or for the default when the row is gone. The
// caller ends the read afterwards.
void TConfiguracoesLivres::AdotarArmazenado(const TChaveConfig &c)
{
  const QString id = IdChaveConfigLivre(c);
  const std::optional<QString> atual = ArmazenadoConfigLivre(c, fConexao);
  // The map has to follow the row in both directions: an entry left behind for a deleted row would
  // make the next save update a row that does not exist.
  if (atual)
    fArmazenados.insert(id, *atual);
  else
    fArmazenados.remove(id);
  fValores.insert(c.Controle, LerValor(c, atual.value_or(Padrao(c))));
  // What is adopted becomes what was shown, so the next save does not take it for the operator's
  // change.
  fMostrados.insert(id, ComparavelConfigLivre(c, TextoArmazenado(c)));
}

// Checks, writes the changed rows in one transaction, then updates the files and settles
// conflicts. Nothing returned means saved without anything to tell. A returned failure has already
// been shown; it comes either from Verificar, with nothing written, or from a conflict, with the
// other changes already committed.
std::optional<TFalhaConfig> TConfiguracoesLivres::Salvar(const QString &titulo)
{
  if (std::optional<TFalhaConfig> falha = Verificar()) {
    Mensagem(falha->Mensagem, titulo, falha->Icone);
    return falha;
  }
  const QList<TChaveConfig> &chaves = ChavesConfiguracoesLivres();
  // Results are gathered here and enter the model only after the commit. If a write or the commit
  // throws, the model still describes the rows as last read and a new attempt compares against the
  // right texts.
  QHash<QString, QString> gravados, mostrados, selados;
  QList<const TChaveConfig *> conflitos, adotados;
  {
    TTransacao t(fConexao);
    for (const TChaveConfig &c : chaves) {
      if (c.Arquivo() || c.Forma == TFormaConfig::SomenteLeitura)
        continue;
      const QString texto = TextoArmazenado(c);
      const QString id = IdChaveConfigLivre(c);
      // Written at each save without comparing, as the time differs every time and a conflict over
      // it would mean nothing.
      if (c.Forma == TFormaConfig::Agora) {
        SetConfig(c.Grupo, c.Chave, texto, fConexao, false);
        continue;
      }
      // Only what the operator changed here, and the defaults shown for keys without a row: the
      // rest may be another station's newer value.
      // A secret still stored in clear is sealed by the save.
      const bool emClaro = c.Forma == TFormaConfig::Segredo && !fArmazenados.value(id).isEmpty() &&
                           fSelados.value(c.Controle).isEmpty();
      const bool mudou = emClaro || ComparavelConfigLivre(c, texto) != fMostrados.value(id);
      // A blank stored code shows the list's first item: that item, kept, is the operator's choice.
      const bool primeiroMostrado = (c.Forma == TFormaConfig::Codigo || c.Forma == TFormaConfig::CodigoInteiro) &&
                                    fArmazenados.value(id).trimmed().isEmpty() && texto != c.Nenhum;
      // An unchanged key that has a row is left alone. One without a row goes on, so the default
      // shown is stored: with 10 shown and no row, 10 is inserted.
      if (!mudou && fArmazenados.contains(id) && !primeiroMostrado)
        continue;
      // When another station's value wins, the operator's own change is listed as a conflict to
      // report, while a default that was merely shown gives way silently.
      if (GravarSeInalterado(c, texto)) {
        gravados.insert(id, texto);
        mostrados.insert(id, ComparavelConfigLivre(c, texto));
        if (c.Forma == TFormaConfig::Segredo)
          selados.insert(c.Controle, texto);
      }
      else
        (mudou ? conflitos : adotados) << &c;
    }
    t.commit();
  }
  for (auto i = gravados.cbegin(); i != gravados.cend(); ++i)
    fArmazenados.insert(i.key(), i.value());
  for (auto i = mostrados.cbegin(); i != mostrados.cend(); ++i)
    fMostrados.insert(i.key(), i.value());
  for (auto i = selados.cbegin(); i != selados.cend(); ++i) {
    fSelados.insert(i.key(), i.value());
    // Has to move together with fSelados: TextoArmazenado reuses the sealed text only while the
    // value equals fLidos, and an old entry there would bring back the wrong secret.
    fLidos.insert(i.key(), fValores.value(i.key()).toString());
  }
  for (const TChaveConfig &c : chaves)
    if (c.Arquivo())
      GravarArquivo(c, TextoArmazenado(c));
  AtualizarUniNFe();
  if (conflitos.isEmpty() && adotados.isEmpty())
    return std::nullopt;

  // The model takes what the other station stored, so a second save keeps it.
  QStringList linhas;
  try {
    // The entries point into the key list that chaves refers to, so that list must not change
    // while they are in use.
    for (const TChaveConfig *c : std::as_const(adotados))
      AdotarArmazenado(*c);
    for (const TChaveConfig *c : std::as_const(conflitos)) {
      AdotarArmazenado(*c);
      linhas << u"- "_s + c->Aba + u" >> "_s + c->Legenda;
    }
  } catch (...) {
    EncerrarLeitura(fConexao);
    throw;
  }
  EncerrarLeitura(fConexao);
  // Only defaults another station stored first: saved, nothing to tell.
  if (conflitos.isEmpty())
    return std::nullopt;
  // Names the first conflict's tab and control as the place to go to; the message lists them all.
  TFalhaConfig f{QString(), MB_ICONWARNING, conflitos.first()->Aba, conflitos.first()->Controle, true};
  f.Mensagem = u"Outra estação alterou estas configurações depois que esta tela foi aberta; o valor dela foi "
               "mantido:\n"_s + linhas.join(u'\n') +
               u"\nAs demais alterações foram gravadas. Confira os valores e salve novamente se precisar."_s;
  Mensagem(f.Mensagem, titulo, f.Icone);
  return f;
}
