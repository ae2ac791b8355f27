/*
 * Decides whether a note and its items may be saved, and after an entry carries the purchase
 * prices into the products. ValidarNota first copies the form's choices and defaults into the
 * movement row, then runs its checks in a fixed order and stops at the first failure. ValidarItens
 * does the same over the item rows, and an empty failure means that all passed. AtualizarPrecos
 * and CancelarContas act on the database for the current movement. The movement and item datasets
 * are shared by reference, so edit state and cursor position change for their other users too.
 */
#include "movements/MovimentacaoNFeValidacao.h"

#include "core/Clock.h"
#include "core/Dialogos.h"
#include "core/Validadores.h"
#include "data/EmpresaAtual.h"
#include "data/Valores.h"
#include "finance/CalculaPrecoVenda.h"
#include "finance/Estorno.h"
#include "foundation/ConsultaSQL.h"
#include "foundation/Configuracoes.h"
#include "foundation/OperadorLogado.h"
#include "foundation/ParametrosTela.h"
#include "movements/MovimentacaoNFeValores.h"
#include "platform/db/Transacao.h"
#include "platform/nfe/ChaveNFe.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace movimentos {

namespace {

const QString kTituloValidacao = QStringLiteral("Nota fiscal");

QString Cmp(const char *c) { return QString::fromLatin1(c); }

} // namespace

TValidacaoNFe::TValidacaoNFe(TDataSet &movimentacao, TDataSet &itens, const QSqlDatabase &conexao)
    : fMov(movimentacao), fItens(itens), fConexao(conexao)
{
  ExcluirColunasDeOutrasTabelas(fMov);
}

// Trimmed, so a column holding only blanks counts as empty in each check below.
QString TValidacaoNFe::Texto(const char *coluna) const { return fMov.FieldByName(Cmp(coluna)).AsString().trimmed(); }

// Shows the message and hands it back in one step, so a check can return the result directly. The
// focus is empty where the cause is not in a control of the form, such as the company's own data.
TFalhaNota TValidacaoNFe::Falha(const QString &mensagem, const QString &foco, int icone)
{
  Mensagem(mensagem, kTituloValidacao, icone);
  return {mensagem, foco};
}

// The movement's own row is excluded, so saving a note again does not report its own key. With a
// null id the SQL `<>` is never true and the count would be 0, so the caller asks only when the id
// is filled.
bool TValidacaoNFe::ChaveNFeRepetida() const
{
  QSqlQuery q = ExecutarSql(fConexao,
                            QStringLiteral("SELECT COUNT(*) FROM movimentacao WHERE chaveNFe = ? AND idMovimentacao <> ?"),
                            {Texto("chaveNFe"), fMov.FieldByName(QStringLiteral("idMovimentacao")).Value()});
  const bool r = q.next() && q.value(0).toInt() != 0;
  EncerrarLeitura(fConexao);
  return r;
}

// A number repeats only among entries of the same person with the same especie, serie and aidf;
// two suppliers may both have a note 100. The id needs to be filled here as well, for the same
// reason as in ChaveNFeRepetida.
bool TValidacaoNFe::NumeroNFRepetido() const
{
  QSqlQuery q = ExecutarSql(fConexao,
                            QStringLiteral("SELECT COUNT(*) FROM movimentacao WHERE idPessoa = ? AND numNF = ? AND "
                                           "modoMov = 'E' AND especie = ? AND serie = ? AND aidf = ? AND idMovimentacao <> ?"),
                            {fMov.FieldByName(QStringLiteral("idPessoa")).Value(), fMov.FieldByName(QStringLiteral("numNF")).Value(),
                             Texto("especie"), Texto("serie"), Texto("aidf"),
                             fMov.FieldByName(QStringLiteral("idMovimentacao")).Value()});
  const bool r = q.next() && q.value(0).toInt() != 0;
  EncerrarLeitura(fConexao);
  return r;
}

// The choices are written before anything is checked, because the checks read the row and not the
// form. A failed check therefore leaves the row in edit state with the new values, not posted. The
// order of the checks decides which message the operator sees first, and some later ones rely on
// defaults filled earlier.
TFalhaNota TValidacaoNFe::ValidarNota(const TEscolhasNota &e)
{
  const int info = MB_ICONINFORMATION;
  const int erro = MB_ICONERROR;
  if (fMov.State() == TDataSetState::dsBrowse)
    fMov.Edit();
  // Operator and uuId are filled only when empty, so validating again keeps the first ones.
  if (Texto("idOperador").isEmpty())
    fMov.FieldByName(QStringLiteral("idOperador")).SetAsString(IdOperadorLogado);
  if (Texto("uuId").isEmpty())
    fMov.FieldByName(QStringLiteral("uuId")).SetAsString(GetUUID(fConexao));
  // An empty choice becomes null rather than an empty string, and it also removes a value the row
  // had before.
  const auto texto = [this](const char *c, const QString &v) {
    if (v.isEmpty())
      fMov.FieldByName(Cmp(c)).Clear();
    else
      fMov.FieldByName(Cmp(c)).SetAsString(v);
  };
  texto("idNatOp", e.IdNatOp);
  texto("natOp", e.NatOp);
  texto("docProprio", e.DocProprio);
  texto("finNFe", e.FinNFe);
  texto("stMov", e.StMov);
  texto("modFrete", e.ModFrete);
  fMov.FieldByName(QStringLiteral("hrEmissao")).SetValue(vz::TimeNow());
  // The screen mode picks the defaults here; further down `entrada` comes from the row's modoMov
  // and picks the checks. The two are separate sources, so do not swap one for the other.
  const bool entradaTela = ModoMovTela == QLatin1String("E");
  // Committed at once: the reads that follow end the session's pending work, and would drop it.
  if (entradaTela) {
    // An entry stores its nature as the default only while that setting is empty, so later entries
    // do not replace it.
    if (GetConfig(QStringLiteral("InfoGeral"), QStringLiteral("NatOpEnt"), QString(), fConexao).toString().isEmpty())
      SetConfig(QStringLiteral("InfoGeral"), QStringLiteral("NatOpEnt"), e.IdNatOp, fConexao, true);
  } else if (GetConfig(QStringLiteral("InfoGeral"), QStringLiteral("NatOpSai"), QStringLiteral("0"), fConexao).toString().isEmpty()) {
    SetConfig(QStringLiteral("InfoGeral"), QStringLiteral("NatOpSai"), e.IdNatOp, fConexao, true);
  }
  // The import choices are copied and demanded only when the tab is in use; otherwise the row's
  // import columns stay untouched.
  if (e.AbaImportacao) {
    texto("UFDesemb", e.UFDesemb);
    texto("tpViaTransp", e.TpViaTransp);
    texto("tpIntermedio", e.TpIntermedio);
    // 30/12/1899 is day zero of serial date values, so that date or an earlier one counts as not
    // filled, just like null.
    const bool dataOk = !fMov.FieldByName(QStringLiteral("dDI")).IsNull() &&
                        fMov.FieldByName(QStringLiteral("dDI")).AsDateTime().date() > QDate(1899, 12, 30);
    if (Texto("nDI").isEmpty() || !dataOk || Texto("xLocDesemb").isEmpty() || Texto("UFDesemb").isEmpty() ||
        Texto("tpViaTransp").isEmpty() || Texto("tpIntermedio").isEmpty())
      return Falha(QStringLiteral("Informe todos os dados da declaração de importação."), QStringLiteral("dbeNDI"), erro);
  }
  if (e.AbaExportacao) {
    texto("UFSaidaPais", e.UFSaidaPais);
    if (Texto("UFSaidaPais").isEmpty() || Texto("xLocExporta").isEmpty())
      return Falha(QStringLiteral("Informe todos os dados da Exportação."), QStringLiteral("cbUfSaida"), erro);
  }
  // An exit takes a missing volume kind and brand from the settings, and the numbering becomes 1
  // once either is filled. This has to precede the volume checks below, which would otherwise
  // refuse the empty columns. TTotaisNFe::AtualizarVolumes also writes nothing while both are
  // empty.
  if (!entradaTela) {
    if (Texto("especieVolumes").isEmpty())
      texto("especieVolumes", GetConfig(QStringLiteral("InfoGeral"), QStringLiteral("especie"), QString(), fConexao).toString());
    if (Texto("marcaVolumes").isEmpty())
      texto("marcaVolumes", GetConfig(QStringLiteral("InfoGeral"), QStringLiteral("marca"), QString(), fConexao).toString());
    if (!Texto("especieVolumes").isEmpty() || !Texto("marcaVolumes").isEmpty())
      fMov.FieldByName(QStringLiteral("numeracaoVolumes")).SetAsString(QStringLiteral("1"));
  }
  if (!IEValida(Empresa().IE, Empresa().UF))
    return Falha(QStringLiteral("IE do emitente Inválida."), QString(), erro);
  if (Texto("idNatOp").isEmpty())
    return Falha(QStringLiteral("Selecione uma Natureza de Operação."), QStringLiteral("cbNatop"), info);
  if (Texto("docProprio").isEmpty())
    return Falha(QStringLiteral("Informe se é um documento próprio ou não."), QStringLiteral("cbDocProprio"), info);
  if (Texto("idAidf").isEmpty())
    return Falha(QStringLiteral("Selecione a AIDF."), QStringLiteral("btnAIDF"), info);
  const bool entrada = Texto("modoMov") == QLatin1String("E");
  if (entrada && Texto("serie").isEmpty())
    return Falha(QStringLiteral("Informe a série."), QStringLiteral("dbeSerie"), info);
  if (Texto("finNFe").isEmpty())
    return Falha(QStringLiteral("Informe a finalidade da nota."), QStringLiteral("cbFinalidade"), info);
  const bool nfe = Texto("especie").toUpper() == QLatin1String("NFE");
  const bool terceiro = Texto("docProprio") == QLatin1String("N");
  // The key is demanded only for an entry of especie NFE issued by someone else. The length is
  // tested before the query, so an incomplete key gets its own message and is not searched for.
  if (entrada && nfe && terceiro) {
    if (Texto("chaveNFe").isEmpty())
      return Falha(QStringLiteral("Informa a chave da NFe."), QStringLiteral("dbeChaveNFe"), info);
    if (Texto("chaveNFe").size() != 44)
      return Falha(QStringLiteral("A chave da NFe deve possuir exatamente 44 caracteres.."), QStringLiteral("dbeChaveNFe"), info);
    if (!Texto("idMovimentacao").isEmpty() && ChaveNFeRepetida())
      return Falha(QStringLiteral("A chave da NFe esta repetida."), QStringLiteral("dbeChaveNFe"), info);
  }
  if (Texto("modFrete").isEmpty())
    return Falha(QStringLiteral("Selecione a modalidade do frete."), QStringLiteral("cbFrete"), info);
  // The person, address and volume checks apply to especie NFE only; other kinds go on to the
  // number and date checks.
  if (nfe) {
    if (Texto("idPessoa").isEmpty())
      return Falha(QStringLiteral("Selecione Remetente/Destinatario."), QStringLiteral("dbeNome"), info);
    // A row with this city code skips the document, address, e-mail and CEP checks together.
    if (Texto("codcidade") != QLatin1String("9999999")) {
      const QString doc = Texto("cpfCnpj");
      // A valid CNPJ also needs a state registration valid for its state. A valid CPF passes
      // without that test, and a document that is neither is refused.
      if (CNPJValido(doc)) {
        if (!IEValida(Texto("rgIe"), Texto("uf")))
          return Falha(QStringLiteral("IE do Remetente/Destinatario Inválida."), QStringLiteral("dbeRgIe"), erro);
      } else if (!CPFValido(doc)) {
        return Falha(QStringLiteral("CPF/CNPJ do Remetente/Destinatario Inválido."), QStringLiteral("DBEditEx20"), erro);
      }
      if (Texto("cep").isEmpty())
        return Falha(QStringLiteral("Informe o CEP Remetente/Destinatario."), QStringLiteral("dbeCEP"), info);
      if (Texto("bairro").isEmpty())
        return Falha(QStringLiteral("Informe o bairro."), QStringLiteral("dbeBairro"), info);
      if (Texto("logradouro").isEmpty())
        return Falha(QStringLiteral("Informe o logradouro."), QStringLiteral("dbeEndereco"), info);
      if (Texto("numero").isEmpty())
        return Falha(QStringLiteral("Informe o número."), QStringLiteral("dbeNumero"), info);
      // The whole text has to convert: "120" passes, while "120A" and "S/N" are refused.
      bool numeroOk = false;
      Texto("numero").toLongLong(&numeroOk);
      if (!numeroOk)
        return Falha(QStringLiteral("O campo número NÃO deve conter letras."), QStringLiteral("dbeNumero"), info);
      if (!EmailValido(Texto("emial"), true))
        return Falha(QStringLiteral("Email inválido."), QStringLiteral("dbeEmail"), info);
      // Validated on a copy with digits only, so "12345-678" is tested as "12345678" and the row
      // keeps its punctuation.
      QString cep = Texto("cep");
      cep.remove(QRegularExpression(QStringLiteral("\\D")));
      if (!CEPValido(cep))
        return Falha(QStringLiteral("CEP inválido."), QStringLiteral("dbeCEP"), info);
    }
    const QString frete = Texto("modFrete");
    // Modes 0, 1 and 2 need a carrier, while the block below asks for volumes in every mode except
    // 9. A mode such as 3 therefore needs volumes but no carrier.
    if ((frete == u"0" || frete == u"1" || frete == u"2") && Texto("cpfCnpjTransp").isEmpty())
      return Falha(QStringLiteral("Informe o CPF/CNPJ do transportador."), QStringLiteral("dbeCpfCnpjTransp"), info);
    if (frete != u"9") {
      const std::pair<const char *, const char *> volumes[] = {
          {"qtdeVolumes", "Informe a quantidade de volumes."}, {"especieVolumes", "Informe a espécie do(s) volume(s)."},
          {"marcaVolumes", "Informe a marca do(s) volume(s)."}, {"numeracaoVolumes", "Informe a numeração do(s) volume(s)."},
          {"pesoB", "Informe peso bruto."},                    {"pesoL", "Informe peso liquido."}};
      const char *focos[] = {"dbeVolQtde", "dbeVolEspecie", "dbeVolMarca", "dbeVolNumeracao", "dbeVolPesoBruto",
                             "dbeVolPesoLiquido"};
      // The focus names are matched to the columns by index, so both arrays must keep the same
      // order and length.
      for (int i = 0; i < 6; ++i)
        if (Texto(volumes[i].first).isEmpty())
          return Falha(QString::fromUtf8(volumes[i].second), Cmp(focos[i]), info);
    }
  }
  // Only a document from someone else is tested for a repeated number.
  if (entrada && terceiro) {
    if (Texto("numNF").isEmpty())
      return Falha(QStringLiteral("Informe o número da NF."), QStringLiteral("dbeNumNF"), info);
    if (!Texto("idMovimentacao").isEmpty() && NumeroNFRepetido())
      return Falha(QStringLiteral("O número da nota fiscal está repetido."), QStringLiteral("dbeNumNF"), info);
  }
  // The fields typed for the note are compared with the parts held in its key. The document is
  // reduced to digits first, because the row may hold it with punctuation.
  if (Texto("aidf").toUpper() == QLatin1String("NFE") && entrada && e.DocProprio != QLatin1String("S")) {
    const TValidaChaveNFe chave(Texto("chaveNFe"));
    QString doc = Texto("cpfCnpj");
    doc.remove(QRegularExpression(QStringLiteral("\\D")));
    if (doc != chave.Cnpj())
      return Falha(QStringLiteral("O CNPJ do ") + e.RotuloPessoa + QStringLiteral(" não confere com a Chave da NFe."),
                   QStringLiteral("dbeNome"), info);
    if (!nfe)
      return Falha(QStringLiteral("A espécie não confere com a Chave da NFe."), QString(), info);
    // The key holds the series with three digits, so series "1" is padded to "001" before the
    // comparison. The number below is compared as an integer and needs no padding.
    if (Texto("serie").rightJustified(3, QLatin1Char('0')) != chave.Serie())
      return Falha(QStringLiteral("A série não confere com a Chave da NFe"), QStringLiteral("dbeSerie"), info);
    if (fMov.FieldByName(QStringLiteral("numNF")).AsInteger() != chave.Numero())
      return Falha(QStringLiteral("O número da nota fiscal não confere com a Chave da NFe"), QStringLiteral("dbeNumNF"), info);
    if (Empresa().CEP.trimmed().isEmpty())
      return Falha(QStringLiteral("Informe o CEP da Empresa."), QString(), info);
  }
  const QDate hoje = vz::Today();
  // The lower limit is 1 January of the year that twelve months back falls in: any day in 2024
  // gives 01/01/2023. Both dates use it.
  const QDate minima(hoje.addMonths(-12).year(), 1, 1);
  const QDate emissao = fMov.FieldByName(QStringLiteral("dtEmissao")).AsDateTime().date();
  const QDate movimento = fMov.FieldByName(QStringLiteral("dtMovimentacao")).AsDateTime().date();
  const QString fmt = QStringLiteral("dd/MM/yyyy");
  const auto perguntar = [](const QString &texto) {
    return Mensagem(texto, kTituloValidacao, MB_YESNO | MB_ICONQUESTION) == IDYES;
  };
  if (emissao > hoje)
    return Falha(QStringLiteral("A data de emissão não pode ser superior a data atual."), QStringLiteral("dbeDtEmissao"), info);
  if (emissao < minima)
    return Falha(QStringLiteral("A data de emissão não pode ser inferior a ") + minima.toString(fmt),
                 QStringLiteral("dbeDtEmissao"), info);
  // An issue date more than two months old is allowed if the operator confirms it. A refusal
  // returns without Falha, since the question was already shown, but the filled message still
  // marks the result as a failure.
  if (emissao < hoje.addMonths(-2) &&
      !perguntar(QStringLiteral("A data de emissão é ") + QString::number(emissao.daysTo(hoje)) +
                 QStringLiteral(" Dia(s) inferior a data atual.Deseja continuar?")))
    return {QStringLiteral("Deseja continuar?"), QStringLiteral("dbeDtEmissao")};
  // An entry cannot have moved in the future, while an exit may be dated up to seven days ahead:
  // on the 10th, the 17th is accepted and the 18th refused.
  if (entrada && movimento > hoje)
    return Falha(QStringLiteral("A ") + e.RotuloData + QStringLiteral(" não pode ser superior a data atual."),
                 QStringLiteral("DBEDtMovi"), info);
  if (!entrada && movimento > hoje.addDays(7))
    return Falha(QStringLiteral("A ") + e.RotuloData + QStringLiteral(" não pode ser superior a ") +
                     hoje.addDays(7).toString(fmt),
                 QStringLiteral("DBEDtMovi"), info);
  if (movimento < minima)
    return Falha(QStringLiteral("A ") + e.RotuloData + QStringLiteral(" não pode ser inferior a ") + minima.toString(fmt),
                 QStringLiteral("DBEDtMovi"), info);
  if (movimento < hoje.addMonths(-2) &&
      !perguntar(QStringLiteral("A ") + e.RotuloData + QStringLiteral(" emissão é ") +
                 QString::number(movimento.daysTo(hoje)) + QStringLiteral(" Dia(s) inferior a data atual.Deseja continuar?")))
    return {QStringLiteral("Deseja continuar?"), QStringLiteral("DBEDtMovi")};
  // Runs after both dates passed their own limits. The same day for issue and movement is
  // accepted.
  if (movimento < emissao)
    return Falha(QStringLiteral("A data da emissão não pode ser superior a data de movimentação"), QStringLiteral("DBEDtMovi"),
                 info);
  const QString fin = Texto("finNFe");
  // Purposes 2 and 4, complementary and return notes, need at least one referenced document; the
  // count comes from the form, not from a query.
  if (fin == u"2" && e.QtdeReferencias == 0)
    return Falha(QStringLiteral("NFe complementar sem nota referenciada."), QStringLiteral("btnNFRefAdd"), info);
  if (fin == u"4" && e.QtdeReferencias == 0)
    return Falha(QStringLiteral("NFe de devolução sem nota referenciada."), QStringLiteral("btnNFRefAdd"), info);
  return {};
}

// Walks the shared item dataset from the first row. On a failure the cursor stays on the offending
// item, so the grid that takes the focus shows it; when all pass it is left at the end. A note
// without items passes here.
TFalhaNota TValidacaoNFe::ValidarItens()
{
  if (!fItens.Active())
    fItens.Open();
  // Here the kind is read from tpNota, whereas ValidarNota reads especie.
  const bool nfe = Texto("tpNota").toUpper() == QLatin1String("NFE");
  const QStringList digitos = DigitosCfop(Texto("uf"));
  const QString uf = Texto("uf");
  fItens.First();
  while (!fItens.Eof()) {
    const QString cfop = fItens.FieldByName(QStringLiteral("codCfop")).AsString();
    const QString item = fItens.FieldByName(QStringLiteral("idItem")).AsString();
    if (cfop.isEmpty())
      return Falha(QStringLiteral("Informe o CFOP do item ") + item, QStringLiteral("DBGridEx"), MB_ICONERROR);
    // Only the first digit of the CFOP is tested, against those DigitosCfop allows for the
    // person's state. Notes of another kind need a CFOP but may use any digit.
    if (nfe && !digitos.contains(cfop.left(1))) {
      // Only the wording depends on the state: EX is abroad, a filled state other than the
      // company's is out of state, and an empty one falls into the in-state message.
      const QString m = uf == u"EX"                                       ? QStringLiteral("CFOP inválido para operação no exterior.")
                        : (!uf.isEmpty() && uf != Empresa().UF) ? QStringLiteral("CFOP inválido para operação fora do estado.")
                                                                          : QStringLiteral("CFOP inválido para operação dentro do estado.");
      return Falha(m, QStringLiteral("DBGridEx"), MB_ICONERROR);
    }
    const qint64 tanque = fItens.FieldByName(QStringLiteral("idTanque")).AsInteger();
    // Items of tipo C need a tank from 1 to 1000, both ends included; 0 and 1001 are refused.
    if (fItens.FieldByName(QStringLiteral("tipo")).AsString() == u"C" && (tanque < 1 || tanque > 1000))
      return Falha(QStringLiteral("Selecione o Tanque do item ") + item, QStringLiteral("DBGridEx"), MB_ICONINFORMATION);
    fItens.Next();
  }
  return {};
}

// Prices change only when the note has alteraProduto S and both modoMov and stMov are E. Of the
// two settings, RecalcPrecoVenda forms the whole sale price again and AlterarPrecoCompra stores
// the purchase price alone; with both on, the second update repeats the same valCompra. When a
// product appears in several items, the last one decides its price.
void TValidacaoNFe::AtualizarPrecos()
{
  if (Texto("alteraProduto") != u"S" || Texto("modoMov") != u"E" || Texto("stMov") != u"E")
    return;
  const bool recalcular = ConfigBooleana(QStringLiteral("InfoGeral"), QStringLiteral("RecalcPrecoVenda"), false, fConexao);
  const bool compra = ConfigBooleana(QStringLiteral("InfoGeral"), QStringLiteral("AlterarPrecoCompra"), false, fConexao);
  if (!recalcular && !compra)
    return;
  const bool impCompra = ConfigBooleana(QStringLiteral("InfoGeral"), QStringLiteral("ObterImpCompra"), false, fConexao);
  const QDate hoje = vz::Today();
  const auto v = [this](const char *c) { return fItens.FieldByName(Cmp(c)).AsCurrency(); };
  if (!fItens.Active())
    fItens.Open();
  fItens.First();
  while (!fItens.Eof()) {
    const QVariant idProduto = fItens.FieldByName(QStringLiteral("idProduto")).Value();
    QSqlQuery p = ExecutarSql(fConexao,
                              QStringLiteral("SELECT pImpCompra, pAgregacao, pImpVenda, pCusto, pLucro, pComissao FROM "
                                             "produtos WHERE idProduto = ?"),
                              {idProduto});
    // The cursor has to advance before `continue`; otherwise an item whose product is not found
    // would keep the loop on the same row forever.
    if (!p.next()) {
      fItens.Next();
      continue;
    }
    if (recalcular) {
      const Currency sub = v("subTotal");
      // Whole percentages, as the price formation takes them.
      const auto percentual = [&](const char *c) {
        // The share is rounded to two decimals before it is multiplied: 13.50 on a subtotal of
        // 200.00 is 0.0675, rounded to 0.07, so 7 percent. A subtotal of zero or less gives 0 and
        // avoids the division.
        return sub > Currency() ? (v(c) / sub).Arredondado(2) * 100 : Currency();
      };
      TCalculaPrecoVenda calc;
      calc.SetPrecoCompra(v("valUn"));
      calc.SetDescontoPer(percentual("valDesconto"));
      calc.SetFretePer(percentual("valFrete"));
      calc.SetSeguroPer(percentual("valSeguro"));
      calc.SetOutrasDespPer(percentual("valOutrasDespesas"));
      calc.SetIPIPer(v("pIPI"));
      // With ObterImpCompra on, the purchase tax is the sum of the item's own rates, for example
      // 1.65 + 7.60 + 18.00 = 27.25. Otherwise the percentage already stored in the product is
      // used again.
      calc.SetImpCompraPer(impCompra ? v("pPIS") + v("pCOFINS") + v("pICMS") : LerValorSql(p.value(0)));
      calc.SetAgregacaoPer(LerValorSql(p.value(1)));
      calc.SetImpVendaPer(LerValorSql(p.value(2)));
      calc.SetCustoPer(LerValorSql(p.value(3)));
      calc.SetLucroPer(LerValorSql(p.value(4)));
      calc.SetComissaoPer(LerValorSql(p.value(5)));
      // Has to come after all the setters and before the update, which reads the calculated cost,
      // acquisition value and sale price.
      calc.CalculoEspecial();
      // dtCadastro is filled only when it was null, while dtAtualizacao is always set to today.
      // The percentages are stored as the calculation holds them, so the product keeps the basis
      // of its new price.
      ExecutarSql(fConexao,
                  QStringLiteral("UPDATE produtos SET dtCadastro = COALESCE(dtCadastro, ?), dtAtualizacao = ?, valCompra = ?, "
                                 "pDescontoComp = ?, pFrete = ?, pSeguro = ?, pOutrDesp = ?, pIPIEnt = ?, pImpCompra = ?, "
                                 "valAquisicao = ?, custo = ?, valVenda = ? WHERE idProduto = ?"),
                  {hoje, hoje, ValorSql(v("valUn")), ValorSql(calc.DescontoPer()), ValorSql(calc.FretePer()),
                   ValorSql(calc.SeguroPer()), ValorSql(calc.OutrasDespPer()), ValorSql(calc.IPIPer()),
                   ValorSql(calc.ImpCompraPer()), ValorSql(calc.ValorAquisicao()), ValorSql(calc.CustoVal()),
                   ValorSql(calc.PrecoVenda()), idProduto});
    }
    if (compra)
      ExecutarSql(fConexao, QStringLiteral("UPDATE produtos SET dtAtualizacao = ?, valCompra = ? WHERE idProduto = ?"),
                  {hoje, ValorSql(v("valUn")), idProduto});
    fItens.Next();
  }
}

// The accounts are found by origin kind and movement id, the same pair TTotaisNFe::GerarParcelas
// gives them when it posts. A change to one side has to be made on the other, or the accounts
// would no longer be found.
bool TValidacaoNFe::CancelarContas()
{
  return CancelarContasOrigem(financeiro::TTipoOrigem::toMovimentacao, true,
                              fMov.FieldByName(QStringLiteral("idMovimentacao")).AsInteger(), fConexao);
}

} // namespace movimentos
