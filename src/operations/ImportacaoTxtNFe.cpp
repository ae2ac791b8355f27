/*
 * Cuts a text file into notes and stores each one as a movement, all inside one transaction.
 * Importar hands the lines of each note to ImportarNota, which parses them, locks the access key,
 * looks for an earlier import and sets a savepoint. The look-ups then leave the ids they found or
 * made in member fields, which are copied to the record held by fMoviBlo before its Gravar. The
 * sets of natures, products and CFOP ties are shared by the notes of a run and must match what the
 * transaction holds, so a note undone to its savepoint also gets them back as they were. After a
 * complete run the key locks are let go once the commit is done.
 */
#include "operations/ImportacaoTxtNFe.h"

#include "core/Calculo.h"
#include "core/Clock.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/Texto.h"
#include "platform/nfe/ChaveNFe.h"
#include "data/EmpresaAtual.h"
#include "data/Valores.h"
#include "foundation/ConsultaSQL.h"
#include "movements/Aidfs.h"
#include "movements/NatOp.h"
#include "operations/ImportacaoNFe.h"
#include "platform/db/ComandosPreparados.h"
#include "platform/db/EventosConexao.h"
#include "platform/db/Transacao.h"
#include "platform/nfe/LeitorTxtNFe.h"

#include <QFile>
#include <algorithm>
#include <QFileInfo>
#include <QSqlQuery>
#include <QStringConverter>
#include <QStringDecoder>

using namespace movimentos;

namespace {

// Put before the lines of each note, so that the reader receives every block with a header of its
// own although the file's header line is removed.
const QString kCabecalhoNotaTxt = QStringLiteral("NOTA FISCAL|1|");

// Searches the group in order and gives the first field with that tag. A missing tag and an empty
// one both give an empty text, so callers cannot tell them apart.
QString TxtCampoImposto(const nfe::TGrupoImposto &g, const char *tag)
{
  const QString nome = QString::fromLatin1(tag);
  for (const nfe::TCampo &c : g.campos)
    if (c.tag == nome)
      return c.valor;
  return QString();
}

// A tag the group lacks reaches the number reader as an empty text, the same as a field left blank
// in the file.
Currency TxtValorImposto(const nfe::TGrupoImposto &g, const char *tag)
{
  return nfe::NumeroTxtNFe(TxtCampoImposto(g, tag));
}

// Gives padrao for an empty text, for one that is not a whole number ("12.5") and for one beyond
// the range of int. Blanks around the number and leading zeros are accepted: " 007 " gives 7.
int TxtInteiro(const QString &texto, int padrao)
{
  bool ok = false;
  const int n = texto.trimmed().toInt(&ok);
  return ok ? n : padrao;
}

// Pads on the left and does not cut: "0" with width 3 gives "000", "102" stays "102". An empty
// code stays empty, since padding it would turn an absent code into "000".
QString TxtZeros(const QString &codigo, int largura)
{
  return codigo.isEmpty() ? codigo : codigo.rightJustified(largura, u'0');
}

// The CNPJ wins when both are filled; with neither, the result is empty, which the callers test
// for.
QString TxtCpfCnpj(const QString &cnpj, const QString &cpf)
{
  return cnpj.isEmpty() ? cpf : cnpj;
}

// The file's text: UTF-8 when it is, else the Latin-1 the free emitters of the layout write.
QStringList TxtLinhasArquivo(const QString &arquivo)
{
  QFile f(arquivo);
  if (!f.open(QIODevice::ReadOnly))
    throw EParamError(QStringLiteral("Não foi possível ler o arquivo ") + arquivo + QStringLiteral(": ") + f.errorString());
  const QByteArray bytes = f.readAll();
  // Stateless makes a sequence cut off at the end of the bytes count as an error, instead of being
  // kept for a next call that does not come.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // The assignment to a QString is what runs the decoder, so hasError has a meaning only after it.
  QString texto = utf8.decode(bytes);
  // One bad sequence makes the whole file be read again as Latin-1, which has a character for
  // every byte and so cannot fail. An "ã" written as the single byte E3 before a plain letter
  // takes this path.
  if (utf8.hasError())
    texto = QString::fromLatin1(bytes);
  texto.remove(u'\r');
  QStringList linhas = texto.split(u'\n');
  // Blank lines at the end would otherwise become part of the last note. An empty file splits into
  // one empty line, which goes too, and the caller then receives an empty list.
  while (!linhas.isEmpty() && linhas.last().trimmed().isEmpty())
    linhas.removeLast();
  return linhas;
}

// The writes of the registers keep the wording of their business objects.
template <typename F>
void TxtGravar(const QString &prefixo, F &&gravar)
{
  // The lost connection has to be caught first: as a std::exception it would be wrapped in a plain
  // Exception, and Importar could no longer tell it from a refused write.
  try {
    gravar();
  } catch (const EConexaoPerdida &) {
    throw;
  } catch (const std::exception &e) {
    throw Exception(prefixo + QStringLiteral("\r") + ExceptionMessage(e));
  }
}

} // namespace

bool UnidadeImportavel(const QString &un)
{
  static const QStringList unidades = QStringLiteral(
                                          "AM BD BJ BR BIS BL BOB BOM CTE CT CJ CM CM2 CX DZ EMB FD FL FR GL GF G JG KG KIT LT L M M2 "
                                          "M3 MIL ML MWH PCT PAL PAR PC PT K RES RO SC SCL TB TNQ TON TBO UN VAS VD")
                                          .split(u' ');
  // Case and outer blanks are ignored for the test alone: "kg" passes, and ObterProduto stores it
  // as "kg", not "KG". An empty unit is not in the list.
  return unidades.contains(un.trimmed().toUpper());
}

TImportarNFe::TImportarNFe(const QSqlDatabase &aConector) : fConector(aConector), fMoviBlo(aConector)
{
  fMoviBlo.SetNumeracaoDoDocumento(true);
}

// Empties the movement being assembled. ImportarNota calls it before filling each note, so that
// fields the next note lacks do not keep the values of the previous one; the run's caches and
// results stay.
void TImportarNFe::Clear()
{
  fMoviBlo.Clear();
}

// A missing file comes back with a message, and one without the extension "txt" (in either case)
// with the cleared result and no message; neither opens a transaction.
TReturnBoolean TImportarNFe::Importar(const QString &arquivo)
{
  TReturnBoolean r;
  r.Clear();
  fNotas.clear();
  // The caches speak of rows seen in an earlier transaction, which other stations may have changed
  // since, so each run starts without them.
  EsquecerAchados();
  if (!QFileInfo::exists(arquivo)) {
    r.Mensage = QStringLiteral("Arquivo não encontrado");
    return r;
  }
  if (QFileInfo(arquivo).suffix().toUpper() != QLatin1String("TXT"))
    return r;

  // Closes the progress window from its destructor, so that it goes away on a normal end and also
  // when an exception leaves the run, before the handlers below are entered.
  struct TFecharProgresso
  {
    ~TFecharProgresso() { FecharProgresso(); }
  };
  try {
    QStringList linhas = TxtLinhasArquivo(arquivo);
    // The header line is optional: a first line without these words is taken as data of the first
    // note.
    if (!linhas.isEmpty() && linhas.first().toUpper().contains(QLatin1String("NOTA FISCAL")))
      linhas.removeFirst();
    ExibirProgresso(QStringLiteral("Importação de NFe em formato TXT"), QStringLiteral("Importando notas..."), QString(),
                    int(linhas.size()));
    TFecharProgresso fechar;
    QString resumo = QStringLiteral("Notas importadas:");
    {
      TTransacao t(fConector);
      try {
        qsizetype i = 0;
        // A note runs from its first line up to the next one that starts with "A|". Lines A, B, A,
        // C give two blocks, A B and A C, each behind the constant header. The do loop takes one
        // line before testing, so the outer loop advances even when that line is itself an "A|"
        // line.
        while (i < linhas.size()) {
          QStringList nota{kCabecalhoNotaTxt};
          do {
            nota << linhas.at(i++);
            IncrementarProgresso(0);
          } while (i < linhas.size() && !linhas.at(i).startsWith(QLatin1String("A|")));
          // A note that is skipped returns here with its reason and the loop goes on; an exception
          // ends the run for all the notes.
          const TReturnBoolean rn = ImportarNota(nota);
          fNotas << rn;
          if (rn.Value)
            resumo += QStringLiteral("\r") + rn.Mensage;
        }
        t.commit();
      } catch (...) {
        // The rows found or made by this run go with the transaction. Kept, the caches would name
        // natures and products that the database no longer has.
        EsquecerAchados();
        LiberarChaves();
        throw;
      }
    }
    // The locks outlast the commit, so that a station waiting for one of these keys finds the
    // movement when its own count runs. Let go earlier, it could count zero and import the note
    // again.
    LiberarChaves();
    r.HasError = false;
    r.Mensage = resumo;
    // Value speaks of the run, not of the notes: it is true even when each note was skipped, and
    // Notas() tells what became of them.
    r.Value = true;
  } catch (const EConexaoPerdida &e) {
    // A lost session keeps its kind, so that the caller tells the operator to redo the import.
    if (dynamic_cast<const EGravacaoIncerta *>(&e))
      throw EGravacaoIncerta(QStringLiteral("TImportarNFe.Importar ") + e.Message());
    throw EConexaoPerdida(QStringLiteral("TImportarNFe.Importar ") + e.Message());
  } catch (const std::exception &e) {
    throw Exception(QStringLiteral("TImportarNFe.Importar ") + ExceptionMessage(e));
  }
  return r;
}

void TImportarNFe::TravarChave(const QString &chave)
{
  // A key that comes twice in one file is locked once, so that its name stands once in fTravas and
  // is released once. The second note is then stopped by the count in ImportarNota if the first
  // was stored.
  if (fTravas.contains(importacaonfe::NomeTravaChave(fConector, chave)))
    return;
  fTravas << importacaonfe::TravarChave(fConector, chave);
}

// Releases every lock the run took and empties the list, so the next run starts with none.
// Importar calls it both after the commit and when a note raises.
void TImportarNFe::LiberarChaves()
{
  for (const QString &nome : std::as_const(fTravas))
    importacaonfe::LiberarTrava(fConector, nome);
  fTravas.clear();
  EncerrarLeitura(fConector);
}

// A note ends in one of three ways. Unreadable or already imported, it returns before anything is
// written; refused by Gravar, it is undone to the savepoint; in both cases the run goes on.
// Anything raised after the parsing, such as a recipient without a tax number, leaves through
// Importar and undoes the whole file.
TReturnBoolean TImportarNFe::ImportarNota(const QStringList &linhas)
{
  TReturnBoolean r;
  r.Clear();
  nfe::TNFe n;
  // This try covers the reader alone. The look-ups raise EParamError too, and caught here those
  // would pass for an unreadable note with part of its rows already written.
  try {
    n = nfe::LerTxtNFe(linhas);
  } catch (const EParamError &e) {
    r.Mensage = QStringLiteral("O conteúdo do arquivo não pode ser lido.\r") + e.Message();
    return r;
  }
  const QString chave = TValidaChaveNFe(n.Id).ChaveNFe();
  // The lock comes before the count: two stations that both counted zero first would both go on to
  // insert the same key.
  TravarChave(chave);
  {
    QSqlQuery q = ExecutarPreparado(
        fConector, QStringLiteral("SELECT COUNT(*) AS qtde, MIN(idMovimentacao) AS id\nFROM movimentacao\nWHERE chaveNFe = ?"),
        {chave});
    // An aggregate without grouping gives a row even when nothing matches, so the count is what
    // decides. The lowest id is read for the message.
    if (q.next() && q.value(0).toLongLong() > 0) {
      r.Mensage = QStringLiteral("A nota ") + QString::number(n.ide.nNF) + QStringLiteral(" já foi importada. ID: ") +
                  q.value(1).toString();
      return r;
    }
  }

  // What this note writes, from its look-ups to its items, goes back together when the server
  // refuses its movement: the other notes of the file still land.
  ExecutarPreparado(fConector, QStringLiteral("SAVEPOINT vz_nota_txt"));
  // Copies taken before the look-ups can add to them, so that a refused note puts them back. The
  // sets share their data until one side changes, so copying them for each note costs little.
  const QSet<QString> cfopsAntes = fCfopsVinculados;
  const QSet<qint64> produtosAntes = fProdutos;
  const QHash<QString, int> naturezasAntes = fNaturezas;
  const bool serieAntes = fSerieLida;

  const bool saida = n.ide.tpNF == 1;
  Clear();
  TMovimentacao &m = fMoviBlo.Registro();
  ObterNatOp(n);
  ObterAidf(n);
  ObterDestinatario(n);
  // A carrier without a tax number cannot be looked up or registered, so the movement then keeps
  // its carrier fields, freight mode included, as Clear left them.
  if (!TxtCpfCnpj(n.transp.transporta.CNPJ, n.transp.transporta.CPF).isEmpty())
    ObterTransportador(n);

  m.SetStMov(QStringLiteral("M"));
  m.SetTpNota(QStringLiteral("NFe"));
  // Value 1 is an outgoing note; any other value is treated as incoming, here and in the look-ups.
  m.SetModoMov(saida ? QStringLiteral("S") : QStringLiteral("E"));
  if (n.ide.dhSaiEnt.isValid()) {
    m.SetDtMovimentacao(n.ide.dhSaiEnt.date());
    m.SetHrMovimentacao(n.ide.dhSaiEnt.time());
    m.SetHrEmissao(n.ide.dhSaiEnt.time());
  }
  if (n.ide.dhEmi.isValid())
    m.SetDtEmissao(n.ide.dhEmi.date());
  m.SetTpEmissao(QString::number(n.ide.tpEmis));
  m.SetNumNf(n.ide.nNF);
  m.SetIdNatOp(fIdNatOp);
  m.SetIdAidf(fIdAidf);
  m.SetEspecie(fEspecie);
  m.SetAidf(fAidf);
  m.SetSerie(QString::number(n.ide.serie));
  const QString emitente = SomenteCnpjCpf(TxtCpfCnpj(n.emitente.CNPJ, n.emitente.CPF));
  // Both numbers pass through the same reduction before they are compared, so punctuation in the
  // company's register does not matter. An issuer without a number counts as not own, even if the
  // company's own number were empty too.
  m.SetDocProprio(!emitente.isEmpty() && emitente == SomenteCnpjCpf(Empresa().CNPJ) ? QStringLiteral("S") : QStringLiteral("N"));
  m.SetChaveNfe(chave);

  // The movement has room for one group of volumes, so the first is taken and further ones are not
  // stored.
  if (!n.transp.vol.isEmpty()) {
    const nfe::TVol &v = n.transp.vol.first();
    m.SetQtdeVolumes(v.qVol.value_or(0));
    m.SetEspecieVolumes(v.esp);
    m.SetMarcaVolumes(v.marca);
    m.SetNumeracaoVolumes(v.nVol);
    m.SetPesoLiquido(v.pesoL.value_or(Currency()));
    m.SetPesoBruto(v.pesoB.value_or(Currency()));
  }

  // The position in this list is the stored model: "2B" gives 1, "2C" 2 and "2D" 3. An empty or
  // unknown model ends at 0, because the -1 of a failed search is raised to 0 below.
  static const QStringList modelosEcf{QString(), QStringLiteral("2B"), QStringLiteral("2C"), QStringLiteral("2D")};
  for (const nfe::TNFRef &ref : n.ide.NFref) {
    auto nr = std::make_unique<TNotasReferenciadas>();
    // The first kind of reference that is filled wins: access key, then coupon, then paper note.
    // With none of them the type stays as the new object has it.
    if (!ref.refNFe.isEmpty())
      nr->SetTipo(nfrNFe);
    else if (!ref.refECF.mod.isEmpty())
      nr->SetTipo(nfrCupom);
    else if (TxtInteiro(ref.refNF.nNF, 0) > 0)
      nr->SetTipo(nfrNF);
    nr->SetRefNFe(ref.refNFe);
    nr->SetCUF(TxtInteiro(ref.refNF.cUF, 0));
    nr->SetCNPJ(TxtCpfCnpj(ref.refNF.CNPJ, ref.refNF.CPF));
    nr->SetSerie(TxtInteiro(ref.refNF.serie, 0));
    nr->SetNNF(TxtInteiro(ref.refNF.nNF, 0));
    // A coupon without a printer number gets 1, unlike the other numbers here, which fall back to
    // 0.
    nr->SetNECF(TxtInteiro(ref.refECF.nECF, 1));
    nr->SetNCOO(TxtInteiro(ref.refECF.nCOO, 0));
    // A paper note keeps its own model; a coupon the position of its printer model.
    nr->SetModelo(nr->Tipo() == nfrNF ? TxtInteiro(ref.refNF.mod, 0)
                                      : int(std::max<qsizetype>(0, modelosEcf.indexOf(ref.refECF.mod.toUpper()))));
    m.LstNFRef().Add(std::move(nr));
  }

  int posicao = 0;
  for (const nfe::TDet &det : n.det) {
    const nfe::TProd &p = det.prod;
    // Runs once per item, but a CFOP repeated within the note or the run costs no further
    // statement.
    VincularCfopNatOp(fIdNatOp, p.CFOP);
    const qint64 idProduto = ObterProduto(n, det);
    auto it = std::make_unique<TItemMovimentacaoDto>();
    // Items are numbered from 0 in the order of the document.
    it->SetIdItem(posicao++);
    it->SetIdProduto(idProduto);
    it->SetNome(p.xProd);
    it->SetCodCfop(p.CFOP);
    // Unit, quantity and price come from the taxable set of fields (uTrib, qTrib, vUnTrib), while
    // a product registered by ObterProduto takes the commercial ones (uCom, vUnCom). The two can
    // differ when goods are sold by the box and taxed by the unit.
    it->SetUn(p.uTrib);
    it->SetQtde(p.qTrib);
    it->SetValUn(p.vUnTrib);
    it->SetSubtotal(p.vProd);
    it->SetValFrete(p.vFrete.value_or(Currency()));
    it->SetValSeguro(p.vSeg.value_or(Currency()));
    it->SetValDesconto(p.vDesc.value_or(Currency()));
    it->SetValOutrasDespesas(p.vOutro.value_or(Currency()));
    if (!p.DI.isEmpty()) {
      const nfe::TDI &di = p.DI.first();
      // The item keeps the first addition of its first import declaration; the declaration's own
      // data goes to the movement, not to the item.
      if (!di.adi.isEmpty()) {
        it->SetnAdicao(TxtInteiro(di.adi.first().nAdicao, 0));
        it->SetnSeqAdic(TxtInteiro(di.adi.first().nSeqAdic, 0));
        it->SetcFabricante(di.adi.first().cFabricante);
      }
      // A later item with a declaration overwrites an earlier one's.
      m.SetnDI(di.nDI);
      m.SetdDI(di.dDI);
      m.SetxLocDesemb(di.xLocDesemb);
      m.SetUFDesemb(di.UFDesemb);
      m.SetdDesemb(di.dDesemb);
      m.SettpViaTransp(QString::number(di.tpViaTransp));
      m.SetvAFRMM(di.vAFRMM.value_or(Currency()));
      m.SettpIntermedio(QString::number(di.tpIntermedio));
    }
    // The chassis decides whether the item is a vehicle: without it the whole group is ignored.
    if (p.veicProd && !p.veicProd->chassi.isEmpty()) {
      const nfe::TVeicProd &v = *p.veicProd;
      it->SetVeicTpOperacao(TxtInteiro(v.tpOp, 0));
      it->SetVeicChassi(v.chassi);
      it->SetVeicCodCor(v.cCor);
      it->SetVeicDesccor(v.xCor);
      it->SetVeicPotencia(TxtInteiro(v.pot, 0));
      it->SetVeicCilindrada(TxtInteiro(v.cilin, 0));
      it->SetVeicNumSerie(v.nSerie);
      // A missing fuel type becomes 2, where the other vehicle numbers become 0.
      it->SetVeicTpCombustivel(TxtInteiro(v.tpComb, 2));
      it->SetVeicNumMotor(v.nMotor);
      it->SetVeicCmt(Currency::FromInt(TxtInteiro(v.CMT, 0)));
      it->SetVeicDistEntreEixos(Currency::FromInt(TxtInteiro(v.dist, 0)));
      it->SetVeicAnoModelo(TxtInteiro(v.anoMod, 0));
      it->SetVeicAnoFabricacao(TxtInteiro(v.anoFab, 0));
      it->SetVeicTpPintura(v.tpPint);
      it->SetVeicTpVeiculo(TxtInteiro(v.tpVeic, 0));
      it->SetVeicEspecieVeiculo(TxtInteiro(v.espVeic, 0));
      it->SetVeicCodMarcaModelo(TxtInteiro(v.cMod, 0));
      it->SetVeicCorDenatran(TxtInteiro(v.cCorDENATRAN, 0));
      it->SetVeicLotacao(TxtInteiro(v.lota, 0));
    }
    const nfe::TGrupoImposto &icms = det.imposto.ICMS;
    const QString csosn = TxtCampoImposto(icms, "CSOSN");
    // A CSOSN marks an issuer under the simple regime, whose credit stands in tags of its own
    // (pCredSN, vCredICMSSN). Otherwise the CST is used, padded to the same three places: "00" is
    // stored as "000".
    if (!csosn.isEmpty()) {
      it->SetCstIcms(TxtZeros(csosn, 3));
      it->SetPIcms(TxtValorImposto(icms, "pCredSN"));
      it->SetVIcms(TxtValorImposto(icms, "vCredICMSSN"));
    } else {
      it->SetCstIcms(TxtZeros(TxtCampoImposto(icms, "CST"), 3));
      it->SetPIcms(TxtValorImposto(icms, "pICMS"));
      it->SetVIcms(TxtValorImposto(icms, "vICMS"));
    }
    it->SetOrig(TxtInteiro(TxtCampoImposto(icms, "orig"), 0));
    it->SetPRedicms(TxtValorImposto(icms, "pRedBC"));
    it->SetBcIcms(TxtValorImposto(icms, "vBC"));
    it->SetPAgrIcmsSt(TxtValorImposto(icms, "pMVAST"));
    it->SetPRedicmsSt(TxtValorImposto(icms, "pRedBCST"));
    it->SetBcIcmsSt(TxtValorImposto(icms, "vBCST"));
    it->SetPIcmsSt(TxtValorImposto(icms, "pICMSST"));
    it->SetVIcmsSt(TxtValorImposto(icms, "vICMSST"));
    it->SetPFCPUFDest(TxtValorImposto(det.imposto.ICMSUFDest, "pFCPUFDest"));
    it->SetPICMSUFDest(TxtValorImposto(det.imposto.ICMSUFDest, "pICMSUFDest"));
    const nfe::TGrupoImposto &ipi = det.imposto.IPI;
    // IPI, PIS and COFINS codes have two places, so "1" is stored as "01"; a group without a CST
    // leaves the code empty.
    it->SetCstIpi(TxtZeros(TxtCampoImposto(ipi, "CST"), 2));
    it->SetBcIpi(TxtValorImposto(ipi, "vBC"));
    it->SetPIpi(TxtValorImposto(ipi, "pIPI"));
    it->SetVIpi(TxtValorImposto(ipi, "vIPI"));
    const nfe::TGrupoImposto &ii = det.imposto.II;
    it->SetbcII(TxtValorImposto(ii, "vBC"));
    it->SetvDespAdu(TxtValorImposto(ii, "vDespAdu"));
    it->SetvII(TxtValorImposto(ii, "vII"));
    it->SetvIOF(TxtValorImposto(ii, "vIOF"));
    const nfe::TGrupoImposto &pis = det.imposto.PIS;
    it->SetCstPis(TxtZeros(TxtCampoImposto(pis, "CST"), 2));
    it->SetBcPis(TxtValorImposto(pis, "vBC"));
    it->SetPPis(TxtValorImposto(pis, "pPIS"));
    it->SetVPis(TxtValorImposto(pis, "vPIS"));
    const nfe::TGrupoImposto &cofins = det.imposto.COFINS;
    it->SetCstCofins(TxtZeros(TxtCampoImposto(cofins, "CST"), 2));
    it->SetBcCofins(TxtValorImposto(cofins, "vBC"));
    it->SetPCofins(TxtValorImposto(cofins, "pCOFINS"));
    it->SetVCofins(TxtValorImposto(cofins, "vCOFINS"));
    it->SetInfAdicionais(det.infAdProd);
    m.Itens().Add(std::move(it));
  }

  // The totals are copied from the document and not summed from the items, so the movement shows
  // the values the note was issued with.
  const nfe::TICMSTot &t = n.total;
  m.SetTotalBruto(t.vProd);
  m.SetValDesconto(t.vDesc);
  m.SetValOutrasDespesas(t.vOutro);
  m.SetValFrete(t.vFrete);
  m.SetValSeguro(t.vSeg);
  m.SetBcIcms(t.vBC);
  m.SetValIcms(t.vICMS);
  m.SetBcIcmsSt(t.vBCST);
  m.SetValIcmsSt(t.vST);
  m.SetValPis(t.vPIS);
  m.SetValCofins(t.vCOFINS);
  m.SetValIpi(t.vIPI);
  m.SetValII(t.vII);
  m.SetTotalLiquido(t.vNF);

  fMoviBlo.SetModo(saida ? mmSaida : mmEntrada);
  fMoviBlo.SetTipo(tnNFe);
  fMoviBlo.SetFinNfe(n.ide.finNFe);

  // A refusal told through HasError undoes this note alone; an exception from here undoes the
  // file.
  const TReturnBoolean g = fMoviBlo.Gravar();
  if (g.HasError) {
    // A unit the server undid whole (a deadlock) has no savepoint left: that error stops the run.
    ExecutarPreparado(fConector, QStringLiteral("ROLLBACK TO SAVEPOINT vz_nota_txt"));
    // The sets go back together with the rows. If this note registered product 15 and 15 stayed in
    // fProdutos, the next note with that product would skip the insert and point to a row that is
    // gone.
    fCfopsVinculados = cfopsAntes;
    fProdutos = produtosAntes;
    fNaturezas = naturezasAntes;
    fSerieLida = serieAntes;
    r.Mensage = g.Mensage;
    return r;
  }
  r.HasError = false;
  r.Value = true;
  r.Mensage = QStringLiteral("Nota ") + QString::number(m.NumNf()) + QStringLiteral(" (ID: ") +
              QString::number(m.IdMovimentacao()) + QStringLiteral(")");
  return r;
}

// fSerieLida stands for the series fields: once it is false, ObterAidf reads fIdAidf, fEspecie and
// fAidf again, so they need no clearing here.
void TImportarNFe::EsquecerAchados()
{
  fCfopsVinculados.clear();
  fProdutos.clear();
  fNaturezas.clear();
  fSerieLida = false;
}

// Looks in the run's cache, then in the table, and registers the nature when neither has the
// description. The result is left in fIdNatOp, which ImportarNota needs for the movement and for
// the CFOP ties.
void TImportarNFe::ObterNatOp(const nfe::TNFe &n)
{
  const auto conhecida = fNaturezas.constFind(n.ide.natOp);
  if (conhecida != fNaturezas.constEnd()) {
    fIdNatOp = *conhecida;
    return;
  }
  TNatOpBlo blo(fConector);
  const TNatOpDto *achada = blo.SelectByDescricao(n.ide.natOp);
  if (!achada) {
    blo.Clear();
    blo.Registro().Descricao = n.ide.natOp;
    blo.Registro().AlteraProduto = QStringLiteral("S");
    // The direction comes from the note that first brings the description; later notes with the
    // same text reuse this nature, whatever their own direction.
    blo.Registro().Tipo = n.ide.tpNF == 1 ? QStringLiteral("S") : QStringLiteral("E");
    blo.Gravar();
  }
  // Serves both paths: the code counts on the search leaving the found row in Registro, as Gravar
  // does with the new one.
  fIdNatOp = blo.Registro().IdNatOp;
  fNaturezas.insert(n.ide.natOp, fIdNatOp);
}

void TImportarNFe::ObterAidf(const nfe::TNFe &n)
{
  // Every note of the run goes to the series the first one found or made.
  if (fSerieLida)
    return;
  TAidfsBlo blo(fConector);
  std::unique_ptr<TAidfDto> aidf = blo.SelectByAidf(QStringLiteral("NFe"));
  if (!aidf) {
    blo.Clear();
    TAidfDto &novo = blo.Registro();
    novo.SetAidf(QStringLiteral("NFE"));
    novo.SetEspecie(QStringLiteral("NFE"));
    novo.SetSerie(QString::number(n.ide.serie));
    novo.SetNumInicial(1);
    novo.SetNumFinal(999999);
    // The new series starts with this note's number as the last one used.
    novo.SetUltimoNumero(n.ide.nNF);
    const QDate hoje = vz::Today();
    // Valid from 1 January of this year to 31 December ten years on (120 months): made in March
    // 2025, it would run from 2025-01-01 to 2035-12-31.
    novo.SetDtInicio(QDate(hoje.year(), 1, 1));
    novo.SetDtFim(QDate(hoje.addMonths(120).year(), 12, 31));
    blo.Gravar();
    // A copy, because novo belongs to blo and goes away with it.
    aidf = std::make_unique<TAidfDto>(novo);
  }
  fIdAidf = aidf->IdAidf();
  fEspecie = aidf->Especie();
  fAidf = aidf->Aidf();
  fSerieLida = true;
}

// Fills the person fields of the movement. A person already registered supplies them from the
// register, not from the note; an unknown one is registered from the note first. With the same
// number on several persons, the lowest id is taken.
void TImportarNFe::ObterDestinatario(const nfe::TNFe &n)
{
  const nfe::TDest dest = n.dest.value_or(nfe::TDest());
  const QString documento = TxtCpfCnpj(dest.CNPJ, dest.CPF);
  // Raised outside the reader's try, so one note without a recipient's number undoes the whole
  // file.
  if (documento.isEmpty())
    throw EParamError(QStringLiteral("Informe o CPF/CNPJ da pessoa"));
  TMovimentacao &m = fMoviBlo.Registro();
  QSqlQuery q = ExecutarPreparado(
      fConector,
      QStringLiteral("SELECT p.idPessoa, p.cpfCnpj, p.rgIe, p.codCidade, p.codPais, p.bairro, p.logradouro, p.numero,\n"
                     "  p.complemento, p.cep, p.razaoSocial, p.tel, p.email, c.cidade, c.uf\n"
                     "FROM pessoas p\nLEFT JOIN cidades c ON c.codCidade = p.codCidade\nWHERE p.cpfCnpj = ?\n"
                     "ORDER BY p.idPessoa\nLIMIT 1"),
      {documento});
  // The values are read by position and must follow the column order of the SELECT above.
  if (q.next()) {
    m.SetIdPessoa(q.value(0).toInt());
    m.SetCpfCnpj(q.value(1).toString());
    m.SetRgie(q.value(2).toString());
    m.SetCodcidade(q.value(3).toString());
    m.SetCodPais(q.value(4).toString());
    m.SetBairro(q.value(5).toString());
    m.SetLogradouro(q.value(6).toString());
    m.SetNumero(q.value(7).toString());
    m.SetComplemento(q.value(8).toString());
    m.SetCep(q.value(9).toString());
    m.SetNomePessoa(q.value(10).toString());
    m.SetTelefone(q.value(11).toString());
    m.SetEmial(q.value(12).toString());
    m.SetCidade(q.value(13).toString());
    m.SetUf(q.value(14).toString());
    return;
  }
  const nfe::TEndereco e = dest.enderDest.value_or(nfe::TEndereco());
  const bool saida = n.ide.tpNF == 1;
  // An outgoing note makes the new person a customer, an incoming one a supplier. A number of 11
  // characters (a CPF) gives type "F", any other length "J". The texts are cut to fixed lengths
  // for the insert, so a name of 60 characters is stored with 45.
  const qint64 id = GetId(fConector, QStringLiteral("pessoas"));
  TxtGravar(QStringLiteral("TPessoasBlo.Gravar: Erro ao Gravar Pessoas."), [&] {
    // A city code the city table lacks is left empty rather than refused by its foreign key.
    ExecutarPreparado(
        fConector,
        QStringLiteral("INSERT INTO pessoas (idPessoa, tpCliente, tpFornecedor, tpTransportador, tpFuncionario, tpVendedor,\n"
                       "  tpCredenciada, tpBeneficiario, tpFinanceira, status, razaoSocial, nomeFantasia, cpfCnpj, rgIe, im,\n"
                       "  codPais, codCidade, cep, bairro, logradouro, numero, complemento, tel, email, tipo)\n"
                       "VALUES (?, ?, ?, 'N', 'N', 'N', 'N', 'N', 'N', 'A', ?, ?, ?, ?, ?, ?,\n"
                       "  (SELECT c.codCidade FROM cidades c WHERE c.codCidade = ?), ?, ?, ?, ?, ?, ?, ?, ?)"),
        {id, saida ? QStringLiteral("S") : QStringLiteral("N"), saida ? QStringLiteral("N") : QStringLiteral("S"),
         dest.xNome.left(45), dest.xNome.left(45), documento.left(18), dest.IE.left(20), dest.IM.left(15), e.cPais.left(4),
         e.cMun.left(7), e.CEP.left(10), e.xBairro.left(30), e.xLgr.left(40), e.nro.left(5), e.xCpl.left(100),
         e.fone.left(13), dest.email.left(100), documento.size() == 11 ? QStringLiteral("F") : QStringLiteral("J")});
  });
  // The movement receives the note's texts uncut, so they can be longer than those just registered
  // for the person.
  m.SetIdPessoa(int(id));
  m.SetCpfCnpj(documento);
  m.SetRgie(dest.IE);
  m.SetCodcidade(e.cMun);
  m.SetCidade(e.xMun);
  m.SetCodPais(e.cPais);
  m.SetUf(e.UF);
  m.SetBairro(e.xBairro);
  m.SetLogradouro(e.xLgr);
  m.SetNumero(e.nro);
  m.SetComplemento(e.xCpl);
  m.SetCep(e.CEP);
  m.SetNomePessoa(dest.xNome);
  m.SetTelefone(e.fone);
  m.SetEmial(dest.email);
}

// Expects a carrier with a tax number, which the caller has tested. A person found by that number
// is used as registered, without being marked as a carrier; address and vehicle go to the movement
// from the note in either case.
void TImportarNFe::ObterTransportador(const nfe::TNFe &n)
{
  const nfe::TTransp &tr = n.transp;
  const QString documento = TxtCpfCnpj(tr.transporta.CNPJ, tr.transporta.CPF);
  TMovimentacao &m = fMoviBlo.Registro();
  QSqlQuery q = ExecutarPreparado(
      fConector, QStringLiteral("SELECT idPessoa\nFROM pessoas\nWHERE cpfCnpj = ?\nORDER BY idPessoa\nLIMIT 1"), {documento});
  qint64 id = q.next() ? q.value(0).toLongLong() : 0;
  const nfe::TTransp::TVeiculo veiculo = tr.veicTransp.value_or(nfe::TTransp::TVeiculo());
  // Zero stands for not found. The vehicle's plate, state and RNTC are stored with the person only
  // on this first registration.
  if (id == 0) {
    id = GetId(fConector, QStringLiteral("pessoas"));
    TxtGravar(QStringLiteral("TPessoasBlo.Gravar: Erro ao Gravar Pessoas."), [&] {
      ExecutarPreparado(
          fConector,
          QStringLiteral("INSERT INTO pessoas (idPessoa, tpCliente, tpFornecedor, tpTransportador, tpFuncionario, tpVendedor,\n"
                         "  tpCredenciada, tpBeneficiario, tpFinanceira, status, razaoSocial, nomeFantasia, cpfCnpj, rgIe,\n"
                         "  placaVeiculo, ufVeiculo, rntc, tipo)\n"
                         "VALUES (?, 'N', 'N', 'S', 'N', 'N', 'N', 'N', 'N', 'A', ?, ?, ?, ?, ?, ?, ?, ?)"),
          {id, tr.transporta.xNome.left(45), tr.transporta.xNome.left(45), documento.left(18), tr.transporta.IE.left(20),
           veiculo.placa.left(9), veiculo.UF.left(2), veiculo.RNTC.left(20),
           documento.size() == 11 ? QStringLiteral("F") : QStringLiteral("J")});
    });
  }
  m.SetIdTransportador(int(id));
  m.SetModFrete(tr.modFrete);
  m.SetEnderecoTransp(tr.transporta.xEnder);
  m.SetCidadeTransp(tr.transporta.xMun);
  m.SetUfTransp(tr.transporta.UF);
  m.SetPlacaveicTransp(veiculo.placa);
  m.SetUfVeicTrans(veiculo.UF);
  m.SetRNTC(veiculo.RNTC);
}

// The note's product code is used directly as the product id: " 0015 " means product 15, and "AB1"
// raises and so undoes the file. An unknown id is registered with the data of this item, an
// existing product is left unchanged.
qint64 TImportarNFe::ObterProduto(const nfe::TNFe &n, const nfe::TDet &det)
{
  const nfe::TProd &p = det.prod;
  bool ok = false;
  const qint64 id = p.cProd.trimmed().toLongLong(&ok);
  if (!ok)
    throw EConvertError(QStringLiteral("'%1' não é um código de produto válido").arg(p.cProd));
  if (id < 0)
    throw EParamError(QStringLiteral("A ID do produto deve ser maior ou igual a zero."));
  if (fProdutos.contains(id))
    return id;
  {
    QSqlQuery q = ExecutarPreparado(fConector, QStringLiteral("SELECT idProduto\nFROM produtos\nWHERE idProduto = ?"), {id});
    if (q.next()) {
      fProdutos.insert(id);
      return id;
    }
  }
  // New products go to the group with the lowest id. With no groups MIN gives null, and null is
  // what the insert then receives.
  QSqlQuery grupo = ExecutarPreparado(fConector, QStringLiteral("SELECT MIN(idgrupoProduto)\nFROM grupo_produtos"));
  const QVariant idGrupo = grupo.next() ? grupo.value(0) : QVariant();
  const nfe::TImposto &imp = det.imposto;
  const QString cst = TxtCampoImposto(imp.ICMS, "CST");
  // The register has two sets of tax columns, and the note's direction picks one: cstICMS for an
  // outgoing note, cstICMSEnt for an incoming one.
  const QString sufixo = n.ide.tpNF == 1 ? QString() : QStringLiteral("Ent");
  QStringList colunas{QStringLiteral("cstICMS"), QStringLiteral("pRedICMS"), QStringLiteral("pICMS"),
                      QStringLiteral("pAgrICMSST"), QStringLiteral("pRedICMSST"), QStringLiteral("pICMSST"),
                      QStringLiteral("cstIPI"), QStringLiteral("pIPI"), QStringLiteral("cstPIS"),
                      QStringLiteral("pPIS"), QStringLiteral("cstCOFINS"), QStringLiteral("pCOFINS")};
  for (QString &c : colunas)
    c += sufixo;
  const QDate hoje = vz::Today();
  const QString un = UnidadeImportavel(p.uCom) ? p.uCom.trimmed() : QStringLiteral("UN");
  // The order is bound to the INSERT below: nine values up to the price, then twelve that follow
  // colunas one by one. A column added to one list needs its value and its placeholder at the same
  // position.
  QVariantList valores{id,
                       idGrupo,
                       p.NCM.left(8),
                       p.CEST.left(7),
                       hoje,
                       hoje,
                       p.xProd.left(60),
                       un.left(3),
                       MoedaSql(p.vUnCom),
                       // A note under the simple regime has its CSOSN where the CST goes.
                       (cst.isEmpty() ? TxtCampoImposto(imp.ICMS, "CSOSN") : cst).left(3),
                       MoedaSql(TxtValorImposto(imp.ICMS, "pRedBC")),
                       MoedaSql(TxtValorImposto(imp.ICMS, "pICMS")),
                       MoedaSql(TxtValorImposto(imp.ICMS, "pMVAST")),
                       MoedaSql(TxtValorImposto(imp.ICMS, "pRedBCST")),
                       MoedaSql(TxtValorImposto(imp.ICMS, "pICMSST")),
                       TxtCampoImposto(imp.IPI, "CST").left(2),
                       MoedaSql(TxtValorImposto(imp.IPI, "pIPI")),
                       TxtCampoImposto(imp.PIS, "CST").left(2),
                       MoedaSql(TxtValorImposto(imp.PIS, "pPIS")),
                       TxtCampoImposto(imp.COFINS, "CST").left(2),
                       MoedaSql(TxtValorImposto(imp.COFINS, "pCOFINS"))};
  TxtGravar(QStringLiteral("TProdutosBlo.Gravar: Erro ao Gravar Produtos."), [&] {
    ExecutarPreparado(fConector,
                      QStringLiteral("INSERT INTO produtos (idProduto, idgrupoProduto, status, ncm, cest, dtCadastro, "
                                     "dtAtualizacao, nome, un, tpManufatura, IAT, cargaBalanca, automatico, valVenda, ") +
                          colunas.join(QStringLiteral(", ")) +
                          QStringLiteral(")\nVALUES (?, ?, 'A', ?, ?, ?, ?, ?, ?, 'T', 'A', 'N', 'N', ?, ?, ?, ?, ?, ?, ?, ?, "
                                         "?, ?, ?, ?, ?)"),
                      valores);
  });
  // Noted after the insert has succeeded, so that the set does not hold an id without a row.
  fProdutos.insert(id);
  return id;
}

void TImportarNFe::VincularCfopNatOp(int idNatOp, const QString &codCfop)
{
  // The separator keeps pairs apart that would otherwise read the same: nature 1 with "1102" gives
  // "1|1102", nature 11 with "102" gives "11|102".
  const QString vinculo = QString::number(idNatOp) + u'|' + codCfop;
  if (fCfopsVinculados.contains(vinculo))
    return;
  // Noted before the update runs; if that raises, the run ends and Importar empties the set. A
  // CFOP the table lacks matches no row and raises nothing.
  fCfopsVinculados.insert(vinculo);
  ExecutarPreparado(fConector, QStringLiteral("UPDATE cfops\nSET idNatOp = ?\nWHERE codCfop = ?"), {idNatOp, codCfop});
}
