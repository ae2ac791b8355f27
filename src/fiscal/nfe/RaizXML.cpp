/*
 * Builds the XML of one NF-e or NFC-e from a stored movement and saves it in a private folder.
 * Salvar drives the work: it reads header, items, accounts and referenced notes into fDados,
 * checks the fields it requires, then fills a new note in the engine group by group. Items come
 * before the additional data because the tax sums gathered from them are passed on. The access key
 * is filled last, just before writing, since it is made from fields set earlier and also names the
 * file. The engine comes from the caller or is created and configured here.
 */
#include "fiscal/nfe/RaizXML.h"

#include "data/EmpresaAtual.h"
#include "platform/nfe/ChaveNFe.h"
#include "fiscal/nfe/ContasNFe.h"
#include "fiscal/nfe/RaizXMLItens.h"
#include "fiscal/nfe/RaizXMLTotais.h"
#include "core/Clock.h"
#include "foundation/Configuracoes.h"
#include "core/Pastas.h"
#include "core/Sistema.h"
#include "core/Texto.h"
#include "core/Validadores.h"
#include "platform/db/Transacao.h"
#include "platform/nfe/EscritorNFe.h"
#include "schema/DadosReferencia.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <unistd.h>

namespace emissaonfe {

namespace {

// Copies all rows into memory, so the result outlives the query and the next one can run on the
// same connection. The SQL must hold exactly one placeholder, for the id. No rows gives an empty
// list; a database error raises.
QList<QSqlRecord> LerLinhasRaiz(const QSqlDatabase &con, const QString &sql, qint64 id)
{
  QSqlQuery q(con);
  // Must precede prepare, as Qt takes the setting over when the statement is prepared.
  q.setForwardOnly(true);
  if (!q.prepare(sql))
    throw EDatabaseError(q.lastError().text());
  q.addBindValue(id);
  if (!q.exec())
    throw EDatabaseError(q.lastError().text());
  QList<QSqlRecord> linhas;
  while (q.next())
    linhas.append(q.record());
  return linhas;
}

// Joins a date and a time column whatever type the driver gives them: the time may come as a time,
// a date with time, or text such as "14:30:00". A missing or unreadable time becomes midnight,
// while a missing date leaves the whole result invalid.
QDateTime DataMaisHoraRaiz(const QVariant &data, const QVariant &hora)
{
  const QDate d = data.toDate().isValid() ? data.toDate() : data.toDateTime().date();
  QTime t = hora.toTime();
  if (!t.isValid())
    t = hora.toDateTime().time();
  if (!t.isValid())
    t = QTime::fromString(hora.toString(), QStringLiteral("HH:mm:ss"));
  return QDateTime(d, t.isValid() ? t : QTime(0, 0));
}

// Tries the formats in turn and takes the first that fits, day before month where slashes are
// used. "05/03/2024 08:15" fails the first for lack of seconds and matches the second as 5 March.
// Blank or unreadable text gives the current time instead of an error.
QDateTime LerDataHoraConfig(const QString &texto)
{
  for (const char *formato : {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss"}) {
    const QDateTime d = QDateTime::fromString(texto.trimmed(), QLatin1String(formato));
    if (d.isValid())
      return d;
  }
  return vz::Now();
}

// Only uf is trimmed and upper-cased, so the entries of the list must be written in capitals.
bool UFDaListaRaiz(const QString &uf, std::initializer_list<const char *> lista)
{
  const QString u = uf.trimmed().toUpper();
  for (const char *s : lista)
    if (u == QLatin1String(s))
      return true;
  return false;
}

} // namespace

TRaizXML::TRaizXML(nfe::TMotorNFe *acbr, const QSqlDatabase &conector) : fACBrNFe(acbr), FConector(conector)
{
  nIdServidor = raiz::InteiroOu(GetConfig(QStringLiteral("MYSQL"), QStringLiteral("IDSERV"), QStringLiteral("1"), conector)
                              .toString(),
                          1);
  // An engine passed in is used with the settings it has and stays the caller's. Only one created
  // here is configured, and fProprio owns it.
  if (!fACBrNFe) {
    fProprio = std::make_unique<nfe::TMotorNFe>();
    fACBrNFe = fProprio.get();
    bDestruirACBr = true;
    ConfigurarComponente();
  }
}

TRaizXML::~TRaizXML() = default;

void TRaizXML::ConfigurarComponente()
{
  nfe::TConfiguracaoNFe &c = fACBrNFe->Configuracoes;
  // The engine's own saving is switched off here and below; Gravar writes the file itself.
  c.SalvarArquivos = false;
  c.EmissaoPathNFe = false;
  c.SalvarEvento = false;
  c.PathSchemas =
      GetConfig(QStringLiteral("NFe"), QStringLiteral("pastaSchemas"), PastaSchemasNFePadrao(), FConector).toString();
  c.FormatoAlerta = QStringLiteral("TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.");
  const int tpEmissao =
      raiz::InteiroOu(GetConfig(QStringLiteral("InfoGeral"), QStringLiteral("tpEmissao"), QStringLiteral("1"), FConector).toString(), 1);
  // The setting counts from 1 and the enumeration from 0, so 1 becomes value 0 and 9 becomes 8. A
  // number outside 1 to 9 falls back to normal emission.
  c.FormaEmissao = tpEmissao >= 1 && tpEmissao <= 9 ? nfe::TFormaEmissao(tpEmissao - 1) : nfe::TFormaEmissao::teNormal;
  c.ModeloDF = nfe::TModeloDF::NFe;
  // Here 0 means layout 3.10 and 1 means 4.00, the default when nothing is stored. Another number
  // leaves the engine's version as it was.
  const int versao = raiz::InteiroOu(GetConfig(QStringLiteral("NFe"), QStringLiteral("VersaoNFe"), 1, FConector).toString(), 1);
  if (versao == 0)
    c.VersaoDF = nfe::TVersaoDF::v310;
  else if (versao == 1)
    c.VersaoDF = nfe::TVersaoDF::v400;
  c.Salvar = false;
  c.ExibirErroSchema = true;
  c.RetirarAcentos = true;
  c.UF = Empresa().UF.trimmed().toUpper();
  c.tpAmb = Empresa().Ambiente;
  c.Visualizar = false;
  c.SalvarWS = false;
}

// Empty without a note. For a note being built, the key is there only once Gravar has filled it.
QString TRaizXML::ChaveNfe() const
{
  if (fACBrNFe->NotasFiscais.isEmpty())
    return QString();
  return fACBrNFe->NotasFiscais.first().nfe.Chave();
}

void TRaizXML::Validar(TReturnString &r)
{
  r = TReturnString();
  QString erros;
  // The engine answers true when the rules hold, hence the negation. The texts of the broken rules
  // go into Value.
  r.HasError = !fACBrNFe->ValidarRegrasdeNegocios(erros);
  if (r.HasError)
    r.Value = erros;
}

QString TRaizXML::PastaTemporaria()
{
  const QString pasta = QDir(PastaPrograma()).filePath(QStringLiteral("Temp"));
  // The result is not tested here because the folder is examined next: if it could not be made,
  // isDir is false and the method raises.
  QDir().mkpath(pasta);
  const QFileInfo info(pasta);
  // A folder planted by someone else (or a link to one) is refused rather than written into.
  if (info.isSymLink() || !info.isDir() || info.ownerId() != ::geteuid())
    throw EFileError(QStringLiteral("A pasta temporária ") + QDir::toNativeSeparators(pasta) +
                     QStringLiteral(" não pertence a este usuário."));
  // Runs on each call, so a folder that already existed with wider rights is narrowed to its owner
  // too. It must follow the checks above, because changing rights through a link would act on the
  // link's target.
  if (!QFile::setPermissions(pasta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
    throw EFileError(QStringLiteral("Não foi possível proteger a pasta temporária ") + QDir::toNativeSeparators(pasta));
  return pasta;
}

void TRaizXML::LerMovimento()
{
  // The joins are outer ones, so a movement without carrier, country or operation is still found.
  // QSqlRecord returns the first column of a given name, so the aliases placed before m.* win over
  // movement columns of the same name.
  const QList<QSqlRecord> cab = LerLinhasRaiz(
      FConector,
      QStringLiteral("SELECT CASE UPPER(m.especie) WHEN 'NFE' THEN 0 WHEN 'NFCE' THEN 1 ELSE 0 END AS modelo, "
                     "pa.pais AS pais, n.descricao AS natOp, t.razaoSocial AS transportador, "
                     "t.cpfCnpj AS cpfCnpjTransp, t.rgIe AS rgIeTransp, m.* "
                     "FROM movimentacao m "
                     "LEFT JOIN pessoas t ON t.idPessoa = m.IdTransportador "
                     "LEFT JOIN paises pa ON pa.codPais = m.codPais "
                     "LEFT JOIN nat_op n ON n.idNatOp = m.idNatOp "
                     "WHERE m.idMovimentacao = ?"),
      FMov);
  // Only the header is required at this point; items, accounts and references may come back empty.
  if (cab.isEmpty())
    throw Exception(QStringLiteral("Movimentação ") + QString::number(FMov) + QStringLiteral(" não encontrada."));
  fDados.Cab = cab.first();
  fDados.Modelo = raiz::InteiroRotulado(fDados.Cab, "modelo", QStringLiteral("Modelo")) == 1 ? 1 : 0;

  // The product's columns under names of their own, so that no item column hides them.
  fDados.Itens = LerLinhasRaiz(
      FConector,
      QStringLiteral("SELECT p.nome AS prodNome, p.un AS prodUn, p.ncm AS prodNcm, p.cest AS prodCest, "
                     "p.codBarras AS prodCodBarras, p.comb_pGLP AS prodpGLP, p.comb_pGNn AS prodpGNn, "
                     "p.comb_pGNi AS prodpGNi, nc.pNacional AS pNacional, nc.pEstadual AS pEstadual, "
                     "nc.pMunicipal AS pMunicipal, s.produto AS produtoANP, i.* "
                     "FROM itens i "
                     "LEFT JOIN produtos p ON p.idProduto = i.idProduto "
                     "LEFT JOIN ncm nc ON nc.codNCM = p.ncm "
                     "LEFT JOIN simp s ON s.comb_cProdANP = i.comb_cProdANP "
                     "WHERE i.idMovimentacao = ? ORDER BY i.idItem"),
      FMov);

  // One line per payment type and control number on an NFC-e, per account on an NF-e; the columns
  // not summed come from one row of the group.
  const QString grupo = NFCe() ? QStringLiteral("c.codTipoPg, c.NumeroControle") : QStringLiteral("c.idConta");
  // An outgoing movement (modoMov S) takes its accounts of type C, any other those of type D.
  const QString tipo = raiz::Texto(fDados.Cab, "modoMov") == u"S" ? QStringLiteral("C") : QStringLiteral("D");
  QSqlQuery q(FConector);
  q.setForwardOnly(true);
  // On an NFC-e, three instalments of 50.00 with one payment type and control number become one
  // line with valor 150.00 and parcelas 3; on an NF-e they stay three lines. AVista is the minimum
  // over the group, so it is 0 as soon as one account was settled in full on the day it was
  // entered. Accounts whose history contains "RST:" are left out, and an account without a known
  // payment type counts as tPag 1.
  if (!q.prepare(QStringLiteral(
          "SELECT MIN(c.idConta) AS idConta, MIN(c.dtVencimento) AS dtVencimento, SUM(c.valor) AS valor, "
          "MIN(CASE WHEN c.status = 'P' AND c.valBaixa = c.valor AND DATE(c.dtBaixa) = DATE(c.dtLancamento) "
          "THEN 0 ELSE 1 END) AS AVista, MIN(COALESCE(tp.tPag, 1)) AS tPag, MIN(c.TipoIntegracao) AS TipoIntegracao, "
          "MIN(c.CNPJRedeAdquirente) AS CNPJRedeAdquirente, MIN(c.CodigoBandeira) AS CodigoBandeira, "
          "MIN(c.NumeroAutorizacaoRede) AS NumeroAutorizacaoRede, MIN(c.codTipoPg) AS codTipoPg, "
          "MIN(COALESCE(c.NumeroControle, '')) AS NumeroControle, COUNT(*) AS parcelas "
          "FROM contas c LEFT JOIN tipo_pg tp ON tp.codTipoPg = c.codTipoPg "
          "WHERE c.tpOrigem = 'MOV' AND c.idOrigem = ? AND COALESCE(c.historico, '') NOT LIKE '%RST:%' "
          "AND c.tipo = ? GROUP BY ") +
                 grupo + QStringLiteral(" ORDER BY MIN(c.idConta)")))
    throw EDatabaseError(q.lastError().text());
  // Bound in the order of the placeholders, origin first and account type second. The grouping is
  // joined as text because columns cannot be bound; it is one of the two fixed strings above.
  q.addBindValue(FMov);
  q.addBindValue(tipo);
  if (!q.exec())
    throw EDatabaseError(q.lastError().text());
  // Emptied only after the query has succeeded, so a second reading replaces the accounts and does
  // not add to them.
  fDados.Contas.clear();
  while (q.next())
    fDados.Contas.append(q.record());

  fDados.Refs = LerLinhasRaiz(FConector,
                    QStringLiteral("SELECT tipo, refNFe, cUF, dtEmissao, CNPJ, serie, nNF, nECF, nCOO "
                                   "FROM notas_referenciadas WHERE idMovimentacao = ? ORDER BY idNotasReferenciadas"),
                    FMov);
}

// Returns true or raises; it has no path that returns false. FMov must hold the movement's id
// beforehand.
bool TRaizXML::Salvar()
{
  try {
    if (FMov <= 0)
      throw Exception(QStringLiteral("Informe a ID da movimentação."));
    LerMovimento();
    // Only an NFC-e may go without a named recipient.
    if (!NFCe() && fDados.Cab.value(QStringLiteral("nomePessoa")).isNull())
      throw Exception(QStringLiteral("Informe o destinatário/Remetente."));
    if (fDados.Cab.value(QStringLiteral("idAidf")).isNull())
      throw Exception(QStringLiteral("Informe o AIDF."));
    if (Empresa().CodCidade.trimmed().isEmpty())
      throw Exception(QStringLiteral("Informe a cidade do emitente."));

    // Clearing waits until reading and checks are done, so a movement refused above leaves the
    // engine's earlier note in place. ValoresItens is emptied too, or values of a previous run
    // would remain.
    fDados.ValoresItens.clear();
    fACBrNFe->NotasFiscais.clear();
    fACBrNFe->NotasFiscais.append(nfe::TNotaFiscal());
    // Both references point into the engine's list, so no further note may be appended while they
    // are in use: the list could move its elements.
    nfe::TNotaFiscal &nota = fACBrNFe->NotasFiscais.last();
    nfe::TNFe &n = nota.nfe;
    // Set before Identificacao, which looks at the version to decide about indPag.
    n.versao = fACBrNFe->Configuracoes.VersaoDF;

    Identificacao(n);
    Referenciadas(n);
    Emitente(n);
    Destinatario(n);
    raiz::TSomasTributos somas;
    // Fills somas, which Adicionais uses further down; the items must therefore be generated
    // first.
    TItensRaizXML(fDados).Gerar(n, somas);
    TTotaisRaizXML totais(fDados, FMov, FConector);
    totais.Totais(n);
    totais.Transporte(n);
    TLstContas contas;
    totais.Pagamentos(n, contas);
    totais.Adicionais(n, somas);
    // Comes last because the key is computed from model, series, number, emission type and
    // emitter, and because the XML is written from the finished note.
    Gravar(nota);
    return true;
  } catch (const Exception &e) {
    // Both handlers pass the failure on as an Exception with the method's name on its first line,
    // so callers meet a single type whether the database, a conversion or the file failed.
    EncerrarLeitura(FConector);
    throw Exception(QStringLiteral("TRaizXML.Salvar\r") + e.Message());
  } catch (const std::exception &e) {
    EncerrarLeitura(FConector);
    throw Exception(QStringLiteral("TRaizXML.Salvar\r") + QString::fromUtf8(e.what()));
  }
}

void TRaizXML::Identificacao(nfe::TNFe &n)
{
  const TEmpresa &emp = Empresa();
  nfe::TIde &i = n.ide;
  // The first two digits of a Brazilian city code are the state's code: 3550308 gives 35.
  i.cUF = emp.CodCidade.left(2).toInt();
  // The stored key's code is kept while the key is still good for this month; otherwise a new code
  // from the server number and the emission time.
  const QString chave = raiz::Texto(fDados.Cab, "chaveNFe");
  const QDate dtEmissao = fDados.Cab.value(QStringLiteral("dtEmissao")).toDate();
  bool ok = false;
  // In the 44-digit key, counted from 0, positions 4 and 5 hold the month and 35 to 42 the numeric
  // code; the last is the check digit. Reusing the code keeps the key the same when the XML is
  // generated again. A key with month 05 and an issue date in May keeps its code, while a date
  // moved to June gets a new one.
  const int cNFGuardado = chave.mid(35, 8).toInt(&ok);
  if (chave.size() == 44 && chave.mid(4, 2) == dtEmissao.toString(QStringLiteral("MM")) && ok && cNFGuardado != 0) {
    // The conversion to a number dropped leading zeros, so they are put back: "00012345" became
    // 12345 and returns to eight digits.
    i.cNF = QString::number(cNFGuardado).rightJustified(8, u'0');
  } else {
    const QDateTime hr = DataMaisHoraRaiz(dtEmissao, fDados.Cab.value(QStringLiteral("hrEmissao")));
    i.cNF = CodigoNumericoChave(nIdServidor, hr.time());
  }
  i.natOp = raiz::Texto(fDados.Cab, "natOp");
  i.mod = NFCe() ? nfe::TModeloDF::NFCe : nfe::TModeloDF::NFe;
  i.serie = raiz::InteiroRotulado(fDados.Cab, "serie", QStringLiteral("Série"));
  i.nNF = raiz::InteiroRotulado(fDados.Cab, "numNF", QStringLiteral("Número NF"));
  i.dhEmi = DataMaisHoraRaiz(fDados.Cab.value(QStringLiteral("dtEmissao")), fDados.Cab.value(QStringLiteral("hrEmissao")));
  i.dhSaiEnt = DataMaisHoraRaiz(fDados.Cab.value(QStringLiteral("dtMovimentacao")), fDados.Cab.value(QStringLiteral("hrMovimentacao")));
  if (NFCe())
    i.dhSaiEnt = QDateTime(); // the NFC-e layout has no exit date
  // Only layout 3.10 has this field in the identification group, with 0 when there are no accounts
  // and 1 when there are. For other versions it is reset so that it holds no value.
  if (n.versao == nfe::TVersaoDF::v310)
    i.indPag = fDados.Contas.isEmpty() ? 0 : 1;
  else
    i.indPag.reset();
  // Only E marks an entry (0); any other mode counts as an exit (1).
  i.tpNF = raiz::Texto(fDados.Cab, "modoMov") == u"E" ? 0 : 1;
  const QString ufDest = raiz::Texto(fDados.Cab, "uf").trimmed().toUpper();
  // Compares the state codes at the start of both city codes. With the emitter in 3550308, a
  // recipient in 3304557 gives 2 (interstate), and state EX gives 3 (abroad). An NFC-e is treated
  // as internal wherever the recipient lives.
  if (!NFCe() && raiz::Texto(fDados.Cab, "codCidade").left(2) != emp.CodCidade.left(2))
    i.idDest = ufDest == u"EX" ? 3 : 2;
  else
    i.idDest = 1;
  i.cMunFG = QString::number(emp.CodCidade.trimmed().toInt());
  i.tpImp = NFCe() ? 4 : 1;
  i.tpEmis = raiz::InteiroRotulado(fDados.Cab, "tpEmissao", QStringLiteral("Tipo de emissão"));
  i.tpAmb = fACBrNFe->Configuracoes.tpAmb;
  i.finNFe = raiz::InteiroRotulado(fDados.Cab, "finNFe", QStringLiteral("Finalidade"));
  if (NFCe()) {
    i.indFinal = 1;
  } else {
    // Decides whether the buyer is the final consumer. Without a state registration he is (1). A
    // person with an 11-digit CPF is not (0) only when the registration is valid for the state; a
    // company with any registration is not.
    const QString ie = RemoverCaracteresEspeciais(raiz::Texto(fDados.Cab, "rgIe"));
    const QString doc = RemoverCaracteresEspeciais(raiz::Texto(fDados.Cab, "cpfCnpj"));
    if (ie.isEmpty())
      i.indFinal = 1;
    else if (doc.size() == 11)
      i.indFinal = IEValida(SomenteNumeros(ie), ufDest) ? 0 : 1;
    else
      i.indFinal = 0;
  }
  i.indPres = NFCe() ? 1 : 0;
  i.procEmi = 0;
  i.verProc = VersaoPrograma();
  if (i.tpEmis != 1) {
    // The shop's own entry into contingency when it chose it; a note the counter put there by itself
    // (the authority did not answer) entered it when it was issued.
    const bool escolhida =
        raiz::InteiroOu(GetConfig(QStringLiteral("InfoGeral"), QStringLiteral("tpEmissao"), QStringLiteral("1"), FConector)
                            .toString(),
                        1) != 1;
    // With the general setting at 1, a note stored with type 9 takes its own emission time. With
    // the setting at 9, it takes the configured entry time, or the current time if that cannot be
    // read.
    i.dhCont = escolhida ? LerDataHoraConfig(GetConfig(QStringLiteral("InfoGeral"), QStringLiteral("dhEntradaContingencia"),
                                                       QString(), FConector)
                                                 .toString())
                         : i.dhEmi;
    // The layout asks for 15 to 256 characters: a reason left blank (or too short) in the settings
    // gives way to the default one.
    const QString padrao = QStringLiteral("SEFAZ indisponível");
    i.xJust = GetConfig(QStringLiteral("InfoGeral"), QStringLiteral("motivoContingencia"), padrao, FConector)
                  .toString()
                  .trimmed()
                  .left(256);
    // Measured after trimming, so a reason of blanks is replaced. The default text has 18
    // characters and meets the lower limit.
    if (i.xJust.size() < 15)
      i.xJust = padrao;
  }
}

void TRaizXML::Referenciadas(nfe::TNFe &n)
{
  for (const QSqlRecord &r : fDados.Refs) {
    nfe::TNFRef ref;
    // The stored type decides which group is filled: 1, 4 and 5 refer to a note by its access key,
    // 2 to a paper invoice described field by field, 3 to a fiscal printer's receipt.
    switch (raiz::InteiroOu(raiz::Texto(r, "tipo"), 0)) {
    case 1:
    case 4:
    case 5:
      ref.refNFe = raiz::Texto(r, "refNFe");
      break;
    case 2:
      ref.refNF.mod = QStringLiteral("01");
      ref.refNF.cUF = QString::number(raiz::InteiroRotulado(r, "cUF", QStringLiteral("UF da NF referenciada")));
      // Year and month of issue in four digits: 10 May 2024 gives "2405".
      ref.refNF.AAMM = r.value(QStringLiteral("dtEmissao")).toDate().toString(QStringLiteral("yyMM"));
      ref.refNF.CNPJ = RemoverCaracteresEspeciais(raiz::Texto(r, "CNPJ"));
      ref.refNF.serie = QString::number(raiz::InteiroRotulado(r, "serie", QStringLiteral("Série da NF referenciada")));
      ref.refNF.nNF = QString::number(raiz::InteiroRotulado(r, "nNF", QStringLiteral("Número da NF referenciada")));
      break;
    case 3:
      ref.refECF.mod = QStringLiteral("2D");
      ref.refECF.nECF = raiz::Texto(r, "nECF");
      ref.refECF.nCOO = raiz::Texto(r, "nCOO");
      break;
    default:
      break;
    }
    n.ide.NFref.append(ref);
  }
}

void TRaizXML::Emitente(nfe::TNFe &n)
{
  const TEmpresa &emp = Empresa();
  nfe::TEmit &m = n.emitente;
  const QString doc = RemoverCaracteresEspeciais(emp.CNPJ);
  // Eleven characters after cleaning mean a CPF; any other length goes to the CNPJ field.
  if (doc.size() == 11)
    m.CPF = doc;
  else
    m.CNPJ = doc;
  m.xNome = emp.RazaoSocial;
  m.xFant.clear();
  nfe::TEndereco &e = m.enderEmit;
  e.xLgr = emp.Logradouro;
  e.nro = emp.Numero;
  e.xCpl = emp.Complemento;
  e.xBairro = emp.Bairro;
  bool ok = false;
  const int cMun = emp.CodCidade.trimmed().toInt(&ok);
  // Salvar refused only a blank code, so text that is not a number is stopped here, before it
  // could reach the XML as 0.
  if (!ok)
    throw EConvertError(u'\'' + emp.CodCidade + QStringLiteral("' is not a valid integer value"));
  e.cMun = QString::number(cMun);
  e.xMun = emp.Cidade;
  e.UF = emp.UF;
  const QString cepTexto = RemoverCaracteresEspeciais(emp.CEP, true);
  const int cep = cepTexto.toInt(&ok);
  // The emitter's postal code is required: an empty one does not convert and raises as well.
  if (!ok)
    throw EConvertError(u'\'' + cepTexto + QStringLiteral("' is not a valid integer value"));
  // Restores the zeros lost in the conversion: "01001000" became 1001000 and gets its first digit
  // back.
  e.CEP = QString::number(cep).rightJustified(8, u'0');
  e.cPais = QStringLiteral("1058");
  e.xPais = QStringLiteral("BRASIL");
  e.fone = RemoverCaracteresEspeciais(emp.Tel, true);
  // The state registration is sent only together with a valid CNPJ; otherwise the field stays
  // empty.
  m.IE = CNPJValido(m.CNPJ) ? RemoverCaracteresEspeciais(emp.IE) : QString();
  m.IEST = raiz::Texto(fDados.Cab, "iest");
  m.IM = emp.IM;
  m.CNAE = RemoverCaracteresEspeciais(emp.CNAE);
  m.CRT = emp.CRT;
}

void TRaizXML::Destinatario(nfe::TNFe &n)
{
  const TEmpresa &emp = Empresa();
  nfe::TDest d;
  const QString rgIe = raiz::Texto(fDados.Cab, "rgIe").trimmed();
  const QString cpfCnpj = raiz::Texto(fDados.Cab, "cpfCnpj");
  const QString uf = raiz::Texto(fDados.Cab, "uf").trimmed();
  // The first test that fits decides, so the order matters. The values are 1 for a taxpayer with
  // registration, 2 for an exempt one and 9 for a non-taxpayer. Take a company with a valid CNPJ,
  // no registration, no valICMSST and an emitter in PR: in SP it gets 9 through the list, in RJ it
  // gets 2.
  if (NFCe()) {
    d.indIEDest = 9;
  } else if (!rgIe.isEmpty() && rgIe.toUpper() != u"ISENTO") {
    d.indIEDest = 1;
  } else if (!CNPJValido(cpfCnpj)) {
    d.indIEDest = 9;
  } else if (!raiz::Moeda(fDados.Cab, "valICMSST").IsZero()) {
    // Tested before the states, so a note with a valICMSST other than zero gives 2 even inside the
    // emitter's own state.
    d.indIEDest = 2;
  } else if (uf.compare(emp.UF.trimmed(), Qt::CaseInsensitive) == 0) {
    d.indIEDest = 9;
  } else if (UFDaListaRaiz(uf, {"AM", "BA", "CE", "GO", "MG", "MS", "MT", "PA", "PE", "RN", "SE", "SP"})) {
    d.indIEDest = 9;
  } else {
    d.indIEDest = 2;
  }
  const QString doc = RemoverCaracteresEspeciais(cpfCnpj);
  if (doc.size() == 11)
    d.CPF = doc;
  else
    d.CNPJ = doc;
  d.xNome = raiz::Texto(fDados.Cab, "nomePessoa");
  const QString codCidade = raiz::Texto(fDados.Cab, "codCidade");
  // An NF-e has the address in any case; an NFC-e only when the city code has its full seven
  // digits, so a counter sale without an address leaves the group out.
  if (!NFCe() || codCidade.size() == 7) {
    nfe::TEndereco e;
    e.xLgr = raiz::Texto(fDados.Cab, "logradouro");
    e.nro = raiz::Texto(fDados.Cab, "numero");
    e.xCpl = raiz::Texto(fDados.Cab, "complemento");
    e.xBairro = raiz::Texto(fDados.Cab, "bairro");
    e.cMun = QString::number(raiz::InteiroRotulado(codCidade, QStringLiteral("Código da cidade do destinatário")));
    e.xMun = raiz::Texto(fDados.Cab, "cidade");
    e.UF = uf;
    // Unlike the emitter's, this postal code may be missing: unreadable text becomes 0 and the
    // field is not filled.
    const int cep = raiz::InteiroOu(RemoverCaracteresEspeciais(raiz::Texto(fDados.Cab, "cep"), true), 0);
    if (cep > 0)
      e.CEP = QString::number(cep).rightJustified(8, u'0');
    if (NFCe()) {
      e.cPais = QStringLiteral("1058");
      e.xPais = QStringLiteral("BRASIL");
    } else {
      // Without a usable country code both the code and the name are left unset, so neither
      // appears without the other.
      const int pais = raiz::InteiroOu(raiz::Texto(fDados.Cab, "codPais"), 0);
      if (pais > 0) {
        e.cPais = QString::number(pais);
        e.xPais = raiz::Texto(fDados.Cab, "pais");
      }
    }
    e.fone = RemoverCaracteresEspeciais(raiz::Texto(fDados.Cab, "telefone"), true);
    d.enderDest = e;
  }
  // The registration goes out only with indicator 1. Text such as ISENTO gave another indicator
  // above and is therefore not sent.
  d.IE = d.indIEDest == 1 ? RemoverCaracteresEspeciais(rgIe) : QString();
  d.email = raiz::Texto(fDados.Cab, "emial").trimmed();
  // An NFC-e to no one in particular carries no recipient group.
  if (NFCe() && d.CNPJ.isEmpty() && d.CPF.isEmpty())
    n.dest.reset();
  else
    n.dest = d;
}

void TRaizXML::Gravar(nfe::TNotaFiscal &nota)
{
  // Must run first: the key goes into the XML, and ChaveNfe reads it back from the engine's first
  // note for the file name. That note is the one passed in, as Salvar emptied the list before
  // adding it.
  nfe::PreencherChave(nota.nfe);
  nfe::TOpcoesEscrita opcoes;
  opcoes.retirarAcentos = fACBrNFe->Configuracoes.RetirarAcentos;
  const QString xml =
      QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + nfe::EscreverNFe(nota.nfe, opcoes);
  const QString arquivo = QDir(PastaTemporaria()).filePath(ChaveNfe() + QStringLiteral("-nfe.xml"));
  // A link planted under the name is removed, and the file is written beside and renamed over it.
  if (QFileInfo(arquivo).isSymLink())
    QFile::remove(arquivo);
  // Opening, writing and commit are tested together; when one of them fails, an earlier file of
  // the same key keeps its content.
  QSaveFile f(arquivo);
  if (!f.open(QIODevice::WriteOnly) || f.write(xml.toUtf8()) < 0 || !f.commit())
    throw EFileError(QStringLiteral("Não foi possível gravar o arquivo ") + QDir::toNativeSeparators(arquivo));
  // Narrows the finished file to its owner, as the note carries the data of both parties.
  QFile::setPermissions(arquivo, QFile::ReadOwner | QFile::WriteOwner);
  // Both names are set only after the file is in place, so a failed write does not leave them
  // pointing at it.
  nota.nomeArq = arquivo;
  fFileName = arquivo;
}

} // namespace emissaonfe
