/*
 * Fills and adjusts the header of a note from what the user picks on the screen: series, access
 * key, person, carrier, city and nature of operation. Choices arrive as maps or ids, are written
 * to the shared movement dataset, and lookups such as series, natures and CFOPs run over the
 * connection given at construction. A change of nature also walks the item dataset, giving each
 * row a CFOP and, where a rule exists, taxes worked out by CalcularItem. Two results live outside
 * the class, PossuiGLP and NaturezaTransferencia, and last until the next call that sets them.
 * Methods that edit an existing header call Editar first, while those preparing a new one leave
 * the record's state to the caller.
 */
#include "movements/MovimentacaoNFeCabecalho.h"

#include "core/Clock.h"
#include "core/Dialogos.h"
#include "core/Validadores.h"
#include "data/EmpresaAtual.h"
#include "data/Valores.h"
#include "data/blo/Impostos.h"
#include "foundation/Configuracoes.h"
#include "foundation/ParametrosTela.h"
#include "movements/CalcularImpostos.h"
#include "movements/MovimentacaoNFeImpostos.h"
#include "movements/MovimentacaoNFeValores.h"
#include "platform/db/Transacao.h"
#include "platform/nfe/ChaveNFe.h"

#include <QSqlQuery>

namespace movimentos {

namespace {

const QString kTitulo = QStringLiteral("Nota fiscal");

QString Coluna(const char *c) { return QString::fromLatin1(c); }

} // namespace

// Both datasets are held by reference and must outlive this object. The QSqlDatabase copy still
// refers to the same connection, so queries here share it with the caller.
TCabecalhoNFe::TCabecalhoNFe(TDataSet &movimentacao, TDataSet &itens, const QSqlDatabase &conexao)
    : fMov(movimentacao), fItens(itens), fConexao(conexao)
{
  ExcluirColunasDeOutrasTabelas(fMov);
}

bool TCabecalhoNFe::Entrada() { return ModoMovTela == QLatin1String("E"); }

QString TCabecalhoNFe::Texto(const char *coluna) const { return fMov.FieldByName(Coluna(coluna)).AsString(); }

void TCabecalhoNFe::Editar()
{
  // Only a browsing record is switched to edit. One already being inserted or edited stays as it
  // is, which lets the other methods call this freely, even one after another.
  if (fMov.State() == TDataSetState::dsBrowse)
    fMov.Edit();
}

QStringList TCabecalhoNFe::ListaNaturezas() const
{
  QSqlQuery q = ExecutarSql(fConexao, QStringLiteral("SELECT idNatOp, descricao FROM nat_op WHERE tipo = ? ORDER BY descricao"),
                            {TextoSql(ModoMovTela)});
  QStringList r;
  // Gives entries such as "[12] Venda". The rows are copied into the list before EncerrarLeitura
  // is called.
  while (q.next())
    r << QLatin1Char('[') + q.value(0).toString() + QStringLiteral("] ") + q.value(1).toString();
  EncerrarLeitura(fConexao);
  return r;
}

QString TCabecalhoNFe::NaturezaPadrao() const
{
  // Entry and exit keep separate settings in the same section, so changing the default of one
  // leaves the other alone.
  return GetConfig(QStringLiteral("InfoGeral"), Entrada() ? QStringLiteral("NatOpEnt") : QStringLiteral("NatOpSai"),
                   QStringLiteral("0"), fConexao)
      .toString();
}

// Does not call Editar: the caller must have the new record ready to be written.
void TCabecalhoNFe::NovoCabecalho()
{
  fMov.FieldByName(QStringLiteral("modoMov")).SetAsString(ModoMovTela);
  fMov.FieldByName(QStringLiteral("tpNota")).SetAsString(QStringLiteral("NFe"));
  fMov.FieldByName(QStringLiteral("dtEmissao")).SetValue(vz::Today());
  fMov.FieldByName(QStringLiteral("dtMovimentacao")).SetValue(vz::Today());
  // QTime::addSecs wraps at midnight, so 23:30 becomes 00:30 while dtMovimentacao keeps today's
  // date.
  fMov.FieldByName(QStringLiteral("hrMovimentacao")).SetValue(vz::TimeNow().addSecs(3600));
  fMov.FieldByName(QStringLiteral("somaICMSST")).SetAsString(QStringLiteral("S"));
}

bool TCabecalhoNFe::Emitida() const
{
  // The list is in capitals because the stored species is upper-cased before the test: "NFe" and
  // "NFE" both match.
  static const QStringList especies{QStringLiteral("NFE"), QStringLiteral("NFCE"), QStringLiteral("CFE"), QStringLiteral("CF")};
  return Texto("modoMov") == QLatin1String("S") && Texto("stMov") != QLatin1String("M") &&
         especies.contains(Texto("especie").toUpper());
}

bool TCabecalhoNFe::AidfPadrao(bool docProprio)
{
  // Returns false and leaves the header untouched when no such series is registered. Like
  // NovoCabecalho, it does not switch the record to edit.
  QSqlQuery q = ExecutarSql(fConexao, QStringLiteral("SELECT idAidf, especie, serie, aidf FROM aidfs WHERE especie = 'NFe' LIMIT 1"));
  const bool achou = q.next();
  if (achou) {
    fMov.FieldByName(QStringLiteral("tpNota")).SetAsString(QStringLiteral("NFe"));
    fMov.FieldByName(QStringLiteral("idAidf")).SetValue(q.value(0));
    fMov.FieldByName(QStringLiteral("especie")).SetAsString(q.value(1).toString());
    // On a third party's document the series and its code belong to the issuer, so only the id and
    // species are taken from our table.
    if (docProprio) {
      fMov.FieldByName(QStringLiteral("aidf")).SetAsString(q.value(3).toString());
      fMov.FieldByName(QStringLiteral("serie")).SetAsString(q.value(2).toString());
    }
  }
  EncerrarLeitura(fConexao);
  return achou;
}

void TCabecalhoNFe::AplicarAidf(const QVariantMap &aidf, bool docProprio)
{
  Editar();
  const QString especie = aidf.value(QStringLiteral("especie")).toString().toUpper();
  // Keys are capitals to match the upper-cased species. A species outside this table leaves tpNota
  // as it was, though the id and species below are still written.
  static const QHash<QString, QString> tipos{{"NFE", "NFe"}, {"NFCE", "NFCe"}, {"NFVC", "NVC"}, {"NF1", "NF1"}, {"CFE", "CFe"}};
  if (tipos.contains(especie))
    fMov.FieldByName(QStringLiteral("tpNota")).SetAsString(tipos.value(especie));
  fMov.FieldByName(QStringLiteral("idAidf")).SetValue(aidf.value(QStringLiteral("idAidf")));
  fMov.FieldByName(QStringLiteral("especie")).SetAsString(aidf.value(QStringLiteral("especie")).toString());
  if (docProprio) {
    fMov.FieldByName(QStringLiteral("aidf")).SetAsString(aidf.value(QStringLiteral("aidf")).toString());
    fMov.FieldByName(QStringLiteral("serie")).SetAsString(aidf.value(QStringLiteral("serie")).toString());
  }
  // The old number belonged to the previous series. With it cleared and stMov at "M", Emitida
  // answers false and NaturezaSaiu may pick a series again.
  fMov.FieldByName(QStringLiteral("numNF")).Clear();
  fMov.FieldByName(QStringLiteral("stMov")).SetAsString(QStringLiteral("M"));
}

bool TCabecalhoNFe::ChaveSaiu(bool docProprio, bool &pedirPessoa)
{
  pedirPessoa = false;
  const QString tpNota = Texto("tpNota");
  // A key is read only for an NFe or NFCe received from someone else. For exits, own documents and
  // other kinds the answer is a silent false, so false alone does not mean that the key was
  // refused.
  if ((tpNota != QLatin1String("NFe") && tpNota != QLatin1String("NFCe")) || Texto("modoMov") == QLatin1String("S") ||
      docProprio)
    return false;
  const TValidaChaveNFe chave(Texto("chaveNFe"));
  if (chave.GetResultado().HasError) {
    Mensagem(chave.GetResultado().Mensage, kTitulo, MB_ICONINFORMATION);
    return false;
  }
  // Positions of the key carry the document model: 65 is the consumer note, and whatever else
  // passed validation is handled as an NFe.
  const QString especie = chave.Modelo() == QLatin1String("65") ? QStringLiteral("NFCe") : QStringLiteral("NFe");
  QSqlQuery q = ExecutarSql(fConexao, QStringLiteral("SELECT idAidf, especie, aidf FROM aidfs WHERE especie = ? LIMIT 1"),
                            {especie});
  // Without a registered series of that species nothing is written, so the header never ends up
  // half filled from the key.
  if (!q.next()) {
    EncerrarLeitura(fConexao);
    Mensagem(QStringLiteral("AIDF ") + especie + QStringLiteral(" não cadastrada."), kTitulo, MB_ICONERROR);
    return false;
  }
  // The record is touched only after the key and the series have both been accepted. Issuer,
  // series and number come from the key, the species, id and code from our table.
  Editar();
  fMov.FieldByName(QStringLiteral("cpfCnpj")).SetAsString(chave.Cnpj());
  fMov.FieldByName(QStringLiteral("especie")).SetAsString(q.value(1).toString().toUpper());
  fMov.FieldByName(QStringLiteral("idAidf")).SetValue(q.value(0));
  fMov.FieldByName(QStringLiteral("aidf")).SetAsString(q.value(2).toString().toUpper());
  fMov.FieldByName(QStringLiteral("serie")).SetAsString(chave.Serie());
  fMov.FieldByName(QStringLiteral("numNF")).SetAsInteger(chave.Numero());
  EncerrarLeitura(fConexao);
  // Must come after cpfCnpj is written above, since it reads that column back. A person already
  // named on the header is not asked for again.
  pedirPessoa = Texto("nomePessoa").isEmpty() && !Texto("cpfCnpj").isEmpty();
  return true;
}

bool TCabecalhoNFe::AplicarPessoa(const QVariantMap &p)
{
  Editar();
  // Read before the copy overwrites it, as the result compares old and new. "SP" to "RJ" gives
  // true, "SP" to "SP" false, and an empty state to "RJ" also false, because nothing had been
  // based on a state yet.
  const QString antes = Texto("uf");
  // A key absent from the map yields an invalid QVariant, so the column does not keep the previous
  // person's value.
  const auto copiar = [&](const char *coluna, const char *chave) {
    fMov.FieldByName(Coluna(coluna)).SetValue(p.value(Coluna(chave)));
  };
  copiar("idPessoa", "idPessoa");
  copiar("nomePessoa", "razaoSocial");
  copiar("cpfCnpj", "cpfCnpj");
  copiar("codcidade", "codCidade");
  copiar("codPais", "codPais");
  copiar("uf", "uf");
  copiar("cidade", "cidade");
  copiar("bairro", "bairro");
  copiar("logradouro", "logradouro");
  copiar("numero", "numero");
  copiar("complemento", "complemento");
  copiar("cep", "cep");
  copiar("telefone", "tel");
  copiar("emial", "email");
  const QString ie = p.value(QStringLiteral("rgIe")).toString();
  // The registration is checked against the person's own state, as its format differs from state
  // to state. One that fails is stored empty instead of stopping the choice.
  fMov.FieldByName(QStringLiteral("rgIe")).SetAsString(IEValida(ie, p.value(QStringLiteral("uf")).toString()) ? ie : QString());
  return !antes.isEmpty() && antes != Texto("uf");
}

void TCabecalhoNFe::AplicarTransportador(const QVariantMap &t)
{
  Editar();
  fMov.FieldByName(QStringLiteral("IdTransportador")).SetValue(t.value(QStringLiteral("idPessoa")));
  // Absent keys become empty text here, so choosing another carrier leaves nothing of the previous
  // one in these columns.
  const auto texto = [&](const char *coluna, const QString &valor) { fMov.FieldByName(Coluna(coluna)).SetAsString(valor); };
  texto("transportador", t.value(QStringLiteral("razaoSocial")).toString());
  texto("cpfCnpjTransp", t.value(QStringLiteral("cpfCnpj")).toString());
  texto("rgIeTransp", t.value(QStringLiteral("rgIe")).toString());
  texto("UfTransp", t.value(QStringLiteral("uf")).toString());
  texto("cidadeTransp", t.value(QStringLiteral("cidade")).toString());
  // Street, district and number share one column, in that order. The separating spaces stay even
  // when a part is empty.
  texto("enderecoTransp", t.value(QStringLiteral("logradouro")).toString() + QLatin1Char(' ') +
                              t.value(QStringLiteral("bairro")).toString() + QLatin1Char(' ') +
                              t.value(QStringLiteral("numero")).toString());
  texto("placaVeicTransp", t.value(QStringLiteral("placaVeiculo")).toString());
  texto("ufVeicTrans", t.value(QStringLiteral("ufVeiculo")).toString());
  texto("RNTC", t.value(QStringLiteral("rntc")).toString());
}

// Changes only the city code, state and city name. Unlike AplicarPessoa it does not report a
// change of state, so a caller that needs to know must compare for itself.
void TCabecalhoNFe::AplicarCidade(const QVariantMap &c)
{
  Editar();
  fMov.FieldByName(QStringLiteral("codcidade")).SetValue(c.value(QStringLiteral("codCidade")));
  fMov.FieldByName(QStringLiteral("uf")).SetAsString(c.value(QStringLiteral("uf")).toString());
  fMov.FieldByName(QStringLiteral("cidade")).SetAsString(c.value(QStringLiteral("cidade")).toString());
}

bool TCabecalhoNFe::AbaImportacao(const QString &tipoNatureza) const
{
  // "EX" is the state code used for addresses abroad. The direction comes from the nature passed
  // in, as TipoNatureza returns it, not from the screen's mode.
  return Texto("uf") == QLatin1String("EX") && tipoNatureza == QLatin1String("E");
}

bool TCabecalhoNFe::AbaExportacao(const QString &tipoNatureza) const
{
  return Texto("uf") == QLatin1String("EX") && tipoNatureza == QLatin1String("S");
}

int TCabecalhoNFe::ProximoItemTela() const
{
  // A closed dataset counts as empty. Numbering starts at 0, so rows 0, 1 and 2 give 3, and after
  // a deletion rows 0 and 2 also give 3: gaps are not filled.
  if (!fItens.Active() || fItens.IsEmpty())
    return 0;
  // The rows stand in item order: the last one has the highest number.
  return fItens.ValueAt(fItens.RecordCount() - 1, fItens.FieldByName(QStringLiteral("idItem")).Index()).toInt() + 1;
}

bool TCabecalhoNFe::VerificaGLP() const
{
  // Looks for this exact text in infCpl, case included, so rewording the declaration without
  // changing this line would stop it from being found. The method is const, yet it updates the
  // process-wide PossuiGLP.
  PossuiGLP = Texto("infCpl").contains(QLatin1String("ONU 1075 GLP 2.1"));
  return PossuiGLP;
}

QString TCabecalhoNFe::TipoNatureza(const QString &idNatOp) const
{
  QSqlQuery q = ExecutarSql(fConexao, QStringLiteral("SELECT tipo FROM nat_op WHERE idNatOp = ?"), {idNatOp});
  // An unknown nature gives an empty string, which neither AbaImportacao nor AbaExportacao
  // accepts.
  const QString r = q.next() ? q.value(0).toString() : QString();
  EncerrarLeitura(fConexao);
  return r;
}

bool TCabecalhoNFe::NaturezaMudou(const QString &idNatOp)
{
  Editar();
  fMov.FieldByName(QStringLiteral("tipoNatOp")).SetAsString(TipoNatureza(idNatOp));
  // The first digit of a CFOP tells direction and reach, so the header's state decides which two
  // digits are acceptable. The state must be set before this runs.
  const QStringList digitos = DigitosCfop(Texto("uf"));
  QString cfop;
  {
    // Among the CFOPs that fit, the lowest code wins. The block ends the query's life before the
    // rule is read over the same connection.
    QSqlQuery q = ExecutarSql(fConexao,
                              QStringLiteral("SELECT codCfop FROM cfops WHERE idNatOp = ? AND (LEFT(codCfop, 1) = ? OR "
                                             "LEFT(codCfop, 1) = ?) ORDER BY codCfop LIMIT 1"),
                              {idNatOp, digitos[0], digitos[1]});
    cfop = q.next() ? q.value(0).toString() : QString();
  }
  // Every item gets the same CFOP, so its rule is read once.
  TImpostosBlo blo(fConexao);
  // With no CFOP there is nothing to look up, so an empty result of the same type stands in and
  // the code below needs no second path.
  const auto regra = cfop.isEmpty() ? decltype(blo.SelectByCfop(cfop)){} : blo.SelectByCfop(cfop);
  EncerrarLeitura(fConexao);
  // An error containing this text counts as having no rule, not as a failure: items still receive
  // the CFOP and keep the taxes they had. The test depends on the wording of the message in
  // TImpostosBlo.
  const bool semRegra = cfop.isEmpty() || (regra.HasError && regra.Mensage.contains(QLatin1String("diverge de um")));
  // Other errors stop the change here, before a single item has been edited.
  if (!cfop.isEmpty() && regra.HasError && !semRegra) {
    Mensagem(regra.Mensage, kTitulo, MB_ICONINFORMATION);
    return false;
  }
  const auto setar = [this](const char *c, Currency v) { fItens.FieldByName(Coluna(c)).SetAsCurrency(v); };
  fItens.First();
  while (!fItens.Eof()) {
    fItens.Edit();
    // Clearing stores null, which keeps "no CFOP" distinct from a code.
    if (cfop.isEmpty())
      fItens.FieldByName(QStringLiteral("codCfop")).Clear();
    else
      fItens.FieldByName(QStringLiteral("codCfop")).SetAsString(cfop);
    if (!semRegra && regra.Value) {
      const TImpostosDto &r = *regra.Value;
      fItens.FieldByName(QStringLiteral("cstICMS")).SetAsString(r.CstICMS.Value());
      setar("pRedICMS", r.PRedICMS.Value());
      setar("pICMS", r.PICMS.Value());
      setar("pAgrICMSST", r.PAgrICMSST.Value());
      setar("pRedICMSST", r.PRedICMSST.Value());
      setar("pICMSST", r.PICMSST.Value());
      fItens.FieldByName(QStringLiteral("cstPIS")).SetAsString(r.CstPIS.Value());
      setar("pPIS", r.PPIS.Value());
      fItens.FieldByName(QStringLiteral("cstCOFINS")).SetAsString(r.CstCOFINS.Value());
      setar("pCOFINS", r.PCOFINS.Value());
      fItens.FieldByName(QStringLiteral("cstIPI")).SetAsString(r.CstIPI.Value());
      setar("pIPI", r.PIPI.Value());
      TcalcularImpostos c;
      // Reads the rates back from the item, so they must be written first. FCP rates are not among
      // those set from the rule, so the item's own are used.
      CalcularItem(c, fItens, fMov);
      struct TPasso
      {
        const TValorImposto *Holder;
        const char *Base;
        const char *Valor;
        const char *Mensagem;
      };
      // The entries point into this turn's calculator, so the table is rebuilt for each item. A
      // base of zero is accepted; only one below zero, such as -0.01, stops the pass with its
      // message.
      const TPasso passos[] = {
          {&c.ICMS(), "bcICMS", "vICMS", "A Base de Cálculo do ICMS não pode ser menor que zero."},
          {&c.ICMSST(), "bcICMSST", "vICMSST", "A Base de Cálculo do ICMS ST não pode ser menor que zero."},
          {&c.FCP(), "bcFCP", "vFCP", "A Base de Cálculo do FCP não pode ser menor que zero."},
          {&c.FCPST(), "bcFCPST", "vFCPST", "A Base de Cálculo do FCP ST não pode ser menor que zero."},
          {&c.FCPSTRet(), "bcFCPSTRet", "vFCPSTRet", "A Base de Cálculo do FCP ST Retido não pode ser menor que zero."},
          {&c.PIS(), "bcPIS", "vPIS", "A Base de Cálculo do PIS não pode ser menor que zero."},
          {&c.COMFINS(), "bcCOFINS", "vCOFINS", "A Base de Cálculo do COFINS não pode ser menor que zero."},
          {&c.IPI(), "bcIPI", "vIPI", "A Base de Cálculo do IPI não pode ser menor que zero."},
      };
      for (const TPasso &p : passos) {
        if (p.Holder->BC() < Currency()) {
          Mensagem(QString::fromUtf8(p.Mensagem), kTitulo, MB_ICONERROR);
          return false;
        }
        setar(p.Base, p.Holder->BC());
        setar(p.Valor, p.Holder->Valor());
      }
    }
    fItens.Post();
    fItens.Next();
  }
  // Reached only when the whole pass succeeded, so a stopped pass does not store the new idNatOp.
  AtualizarNatureza(idNatOp);
  return true;
}

void TCabecalhoNFe::AtualizarNatureza(const QString &idNatOp)
{
  // An empty id changes nothing, and NaturezaTransferencia keeps its last value. An id not found
  // is still written, with alteraProduto empty and the transfer flag off.
  if (idNatOp.isEmpty())
    return;
  QSqlQuery q = ExecutarSql(fConexao, QStringLiteral("SELECT transferencia, alteraProduto FROM nat_op WHERE idNatOp = ?"),
                            {idNatOp});
  const bool achou = q.next();
  const QString transferencia = achou ? q.value(0).toString() : QString();
  const QString altera = achou ? q.value(1).toString() : QString();
  EncerrarLeitura(fConexao);
  Editar();
  fMov.FieldByName(QStringLiteral("idNatOp")).SetAsString(idNatOp);
  fMov.FieldByName(QStringLiteral("alteraProduto")).SetAsString(altera);
  NaturezaTransferencia = transferencia == QLatin1String("S");
}

QString TCabecalhoNFe::SubstituirMacros(const QString &texto)
{
  // The search is case-sensitive and replaces each occurrence, so on 5 March 2024 "Em @dataAtual"
  // becomes "Em 05/03/2024". Working on a copy leaves the caller's text alone.
  QString r = texto;
  return r.replace(QStringLiteral("@dataAtual"), vz::Today().toString(QStringLiteral("dd/MM/yyyy")));
}

void TCabecalhoNFe::NaturezaSaiu(const QString &idNatOp)
{
  // Only the fallback for when infCplNFe has no stored value: tax regime 1 gets the Simples
  // Nacional notice, others nothing.
  const QString padrao = Empresa().CRT == 1 ? QStringLiteral("EMPRESA OPTANTE PELO SIMPLES NACIONAL.\r\nDOCUMENTO FISCAL "
                                                             "NÃO GERA DIREITO A CRÉDITO FISCAL DE ICMS.")
                                            : QString();
  QString base = GetConfig(QStringLiteral("InfoGeral"), QStringLiteral("infCplNFe"), padrao, fConexao).toString();
  QString obs;
  {
    bool ok = false;
    const int id = idNatOp.toInt(&ok);
    // Text that is not a number is looked up as id 0 instead of being passed on to the query.
    QSqlQuery q = ExecutarSql(fConexao, QStringLiteral("SELECT obs FROM nat_op WHERE idNatOp = ?"), {ok ? id : 0});
    obs = q.next() ? q.value(0).toString() : QString();
    EncerrarLeitura(fConexao);
  }
  // Must be read before infCpl is overwritten below, since the mark is searched for in the current
  // text.
  const bool glp = VerificaGLP();
  // The break separates the base from the remark, so a blank base gets none.
  if (!base.trimmed().isEmpty())
    base += QLatin1Char('\r');
  QString texto;
  if (!obs.isEmpty() && glp)
    texto = DeclaracaoGLP() + base + SubstituirMacros(obs);
  else if (!obs.isEmpty())
    texto = base + SubstituirMacros(obs);
  else if (glp)
    texto = DeclaracaoGLP() + base;
  else
    texto = base;
  Editar();
  // The field is replaced whole, not appended to, so leaving the box again does not pile up copies
  // of the base text.
  fMov.FieldByName(QStringLiteral("infCpl")).SetAsString(texto);
  if (fMov.FieldByName(QStringLiteral("numNF")).AsInteger() == 0) {
    // A series never used has a null ultimoNumero and counts as 0. One at 499 of 500 still
    // qualifies, one at 500 of 500 does not.
    QSqlQuery q = ExecutarSql(fConexao, QStringLiteral("SELECT idAidf, especie, serie, aidf FROM aidfs WHERE especie = 'NFe' "
                                                       "AND COALESCE(ultimoNumero, 0) < numFinal ORDER BY serie LIMIT 1"));
    const bool achou = q.next();
    // When every series is used up the four columns become null together, so the header does not
    // keep a series without free numbers.
    fMov.FieldByName(QStringLiteral("idAidf")).SetValue(achou ? q.value(0) : QVariant());
    fMov.FieldByName(QStringLiteral("especie")).SetValue(achou ? q.value(1) : QVariant());
    fMov.FieldByName(QStringLiteral("serie")).SetValue(achou ? q.value(2) : QVariant());
    fMov.FieldByName(QStringLiteral("aidf")).SetValue(achou ? q.value(3) : QVariant());
    EncerrarLeitura(fConexao);
    fMov.FieldByName(QStringLiteral("stMov")).SetAsString(QStringLiteral("M"));
  }
}

} // namespace movimentos
