/*
 * Carries what a SAT driver needs around the device commands: it numbers the sessions, stores and
 * reloads the XML files, prints and mails the current coupon, logs replies and turns a sale into
 * the CF-e structure. One driver is registered for the whole program and reached through
 * Instancia. AplicarConfigSat has to run first, because folders, log file, signature and issuer
 * data are read from the configuration it keeps. Printing, mailing and GetXML share the loaded
 * coupon fCFe, which loading a sale file replaces. MontarCFe does not repeat the checks of
 * ValidarVenda on items and payment.
 */
#include "fiscal/sat/Sat.h"

#include "fiscal/sat/SatEmail.h"
#include "fiscal/sat/SatExtrato.h"
#include "core/Dialogos.h"
#include "data/EmpresaAtual.h"
#include "core/Clock.h"
#include "foundation/ConfigIni.h"
#include "core/Cp1252.h"
#include "core/Datas.h"
#include "core/Numeros.h"
#include "core/Texto.h"
#include "core/Validadores.h"
#include "platform/fiscaldev/TrocaIntegrador.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace sat {

namespace {

// Owns the registered driver; it is null before Registrar and after DeleteInstance, and Instancia
// then answers null.
std::unique_ptr<TSat> gSatDriver;

// The path ends in a slash because SalvarXML appends the file name directly. GetXMLsPeriodo builds
// its folders here too, so a change of layout reaches saving and searching together.
QString PastaMesSat(const QString &pasta, const QDate &dia)
{
  return QDir(pasta).filePath(dia.toString(QStringLiteral("yyyyMM"))) + u'/';
}

} // namespace

TSat::TSat() = default;
TSat::~TSat() = default;

TSat *TSat::Instancia() { return gSatDriver.get(); }

// Takes ownership and destroys the driver registered before, so pointers obtained earlier from
// Instancia must not be used afterwards.
TSat *TSat::Registrar(std::unique_ptr<TSat> driver)
{
  gSatDriver = std::move(driver);
  return gSatDriver.get();
}

// Can be called with no driver registered, as resetting an empty unique_ptr does nothing.
void TSat::DeleteInstance()
{
  try {
    gSatDriver.reset();
  } catch (...) {
  }
}

// remember and do-not-store: the SAT commands remember the number (so a lost reply can repeat it)
// and store it; the names of request files remember it without storing it (the command that
// follows carries it and stores it); the integrator's calls neither remember nor skip storing.
int TSat::ProximoNumeroSessao(bool lembrar, bool naoGravar)
{
  // After VerificarPerdaRetorno has set the flag, the next remembering call repeats the last
  // number once, without reading or storing the counter. Calls that do not remember leave the flag
  // waiting.
  if (lembrar && fVerificarErroPerda) {
    fVerificarErroPerda = false;
    return fNumeroSessao;
  }
  TSATIni *ini = TConfigIni::GetInstance()->SAT();
  // With 41 stored, a file name gets 42 and stores nothing, so the command after it also works out
  // 42 and then stores it.
  int n = ini->GetNumeroSessao() + 1;
  // Numbers run from 1 to 999999 and then start again at 1, which keeps them within the six digits
  // used in file names.
  if (n > 999999)
    n = 1;
  if (lembrar)
    fNumeroSessao = n;
  if (!naoGravar)
    ini->SetNumeroSessao(n);
  return n;
}

// Codes from 6001 to 6010 answer false and leave the flag alone. With any other code, zero
// included, the next remembering call of ProximoNumeroSessao repeats the number.
bool TSat::VerificarPerdaRetorno(int codigo)
{
  if (codigo >= 6001 && codigo <= 6010)
    return false;
  fVerificarErroPerda = true;
  return true;
}

// Writes the XML to the month folder of its kind and returns the full path. Requests carry a
// session number in the name, while authorized and cancelled coupons are named by chave alone, so
// saving one again in the same month replaces the file.
QString TSat::SalvarXML(const QString &xml, const QString &chave, TTipoXMLSat tipo)
{
  // The clock is read once, so the time in the name and the month of the folder agree even at the
  // turn of a month.
  const QDateTime agora = vz::Now();
  QString pasta;
  QString nome;
  switch (tipo) {
  case txsEnvio:
    pasta = fConfig.DirArquivoEnvio;
    // The number is remembered but not stored, so the command that follows can use the same one.
    // Session 42 gives a name ending in "-000042-cfe.xml".
    nome = QStringLiteral("AD") + agora.toString(QStringLiteral("yyyyMMddHHmmss")) + u'-' +
           QString::number(ProximoNumeroSessao(true, true)).rightJustified(6, u'0') + QStringLiteral("-cfe.xml");
    break;
  case txsCancelamentoEnvio:
    pasta = fConfig.DirArquivoEnvio;
    nome = QStringLiteral("ADC") + chave + u'-' + QString::number(ProximoNumeroSessao(true, true)).rightJustified(6, u'0') +
           QStringLiteral("-cfe.xml");
    break;
  case txsCancelado:
    pasta = fConfig.DirArquivoCanc;
    nome = chave + QStringLiteral("-cfe.xml");
    break;
  case txsAutorizado:
    pasta = fConfig.DirArquivoAut;
    nome = chave + QStringLiteral("-cfe.xml");
    break;
  }
  // The month is that of saving, not one taken from the document.
  const QString mes = PastaMesSat(pasta, agora.date());
  if (!QDir().mkpath(mes))
    throw ESat(QStringLiteral("Não foi possível criar a pasta ") + mes);
  const QString arquivo = mes + nome;
  // QSaveFile puts the content in place only at commit, so a failed write leaves an existing file
  // of that name as it was. CarregarArquivoCFe reads the same Windows-1252 encoding back.
  QSaveFile f(arquivo);
  if (!f.open(QIODevice::WriteOnly) || f.write(ParaCp1252(xml.trimmed())) < 0 || !f.commit())
    throw ESat(QStringLiteral("Não foi possível gravar o arquivo ") + arquivo);
  return arquivo;
}

// Answers folders, not files, and works in whole months: the days of the period do not narrow the
// result. Months without a folder are skipped.
TReturnList<QString> TSat::GetXMLsPeriodo(const QDate &aInicio, const QDate &aFim)
{
  TReturnList<QString> r;
  // Both ends are moved to day 1 so that the comparison counts months. From the 20th to the 5th of
  // the next month, the raw dates would stop after the first month.
  QDate mes(aInicio.year(), aInicio.month(), 1);
  const QDate ultimo(aFim.year(), aFim.month(), 1);
  for (; mes <= ultimo; mes = mes.addMonths(1))
    for (const QString &base : {fConfig.DirArquivoAut, fConfig.DirArquivoCanc}) {
      const QString pasta = PastaMesSat(base, mes);
      if (QDir(pasta).exists())
        r.Value << pasta;
    }
  // Finding no folder counts as an error, which also covers a start month later than the end
  // month.
  r.HasError = r.Value.isEmpty();
  return r;
}

// An empty Id means that no coupon is loaded; HasError is set to false only when there is one.
TReturnString TSat::GetXML()
{
  TReturnString r;
  if (fCFe.Id.isEmpty()) {
    r.Mensage = QStringLiteral("Xml não carregada.");
    return r;
  }
  r.Value = fCFe.XML;
  r.HasError = false;
  return r;
}

void TSat::LimparPastaIntegrador(const QString &pasta) { cfe::TTrocaIntegrador::LimparPasta(pasta); }

// Clears the two exchange folders only while the integrator is inactive. The result is the flag as
// it stands; nothing here changes it.
bool TSat::Iniciar()
{
  if (!fIntegradorAtivo) {
    LimparPastaIntegrador(fConfig.DirInput);
    LimparPastaIntegrador(fConfig.DirOutput);
  }
  return fIntegradorAtivo;
}

void TSat::CarregarArquivoCFe(const QString &arquivo, bool cancelamento)
{
  QFile f(arquivo);
  if (!f.open(QIODevice::ReadOnly))
    throw ESat(QStringLiteral("Arquivo não encontrado: ") + arquivo);
  // Parsed into a local first, so a file that cannot be read leaves the loaded coupon in place.
  cfe::TCFe lido = cfe::LerCFe(DeCp1252(f.readAll()));
  (cancelamento ? fCFeCanc : fCFe) = lido;
}

// An empty NomeArquivo prints what is already loaded. A cancellation file replaces only fCFeCanc,
// and the printout receives both coupons. A missing file ends in the same message as a printer
// failure, and the caller is not told of either.
void TSat::ImprimirExtrato(const QString &NomeArquivo, bool cancelamento)
{
  try {
    if (!NomeArquivo.isEmpty())
      CarregarArquivoCFe(NomeArquivo, cancelamento);
    TExtratoSat(fCFe, fCFeCanc, fImpressao, CarregarLogo).Imprimir(cancelamento);
  } catch (const std::exception &) {
    Mensagem(cancelamento ? QStringLiteral("Erro ao imprimir cancelamento, por favor verifique a impressora")
                          : QStringLiteral("Erro ao imprimir CFe, por favor verifique a impressora"),
             QStringLiteral("SAT"), MB_OK | MB_ICONERROR);
  }
}

void TSat::ImprimirCFe(const QString &NomeArquivo) { ImprimirExtrato(NomeArquivo, false); }
void TSat::ImprimirCFeCancelado(const QString &NomeArquivo) { ImprimirExtrato(NomeArquivo, true); }

// xml is the path of a file, not its content. A given file becomes the loaded coupon and stays so
// after the mail; without one, the coupon already loaded is sent. A file that fails to load gives
// a default result with no message set here.
TReturnBoolean TSat::EnviarEmail(const QString &xml, const QString &email)
{
  if (!xml.isEmpty()) {
    try {
      CarregarArquivoCFe(xml, false);
    } catch (const std::exception &) {
      return TReturnBoolean();
    }
  } else if (fCFe.Id.isEmpty()) {
    TReturnBoolean r;
    r.Mensage = QStringLiteral("Informe a xml.");
    return r;
  }
  return EnviarEmailCFe(fCFe, email);
}

// This and the next three methods pass their arguments unchanged to fVFPe and return its answer,
// with AMsgRetorno handed through for the reply text.
bool TSat::EnviarPagamento(const QByteArray &AChaveRequisicao, const QByteArray &ASerialPOS,
                           const QByteArray &ACodigoEstabelecimento, double AIcmsBase, double AValorTotalVenda,
                           QString &AMsgRetorno)
{
  return fVFPe.EnviarPagamento(AChaveRequisicao, ASerialPOS, ACodigoEstabelecimento, AIcmsBase, AValorTotalVenda,
                               AMsgRetorno);
}

bool TSat::VerificarStatusValidador(const QString &AIdPagamento, QString &AMsgRetorno)
{
  return fVFPe.VerificarStatusValidador(AIdPagamento, AMsgRetorno);
}

bool TSat::EnviarStatusValidador(const QString &AIdPagamento, const QString &ACodigoAutorizacao, const QString &ABin,
                                 const QString &ADonoCartao, const QString &ADataExpiracao,
                                 const QString &AInstituicaoFinanceira, const QString &AParcelas,
                                 const QString &ACodigoPagamento, double AValorPagamento, const QString &ATipo,
                                 const QString &AUltimosQuatroDigitos, QString &AMsgRetorno)
{
  return fVFPe.EnviarStatusValidador(AIdPagamento, ACodigoAutorizacao, ABin, ADonoCartao, ADataExpiracao,
                                     AInstituicaoFinanceira, AParcelas, ACodigoPagamento, AValorPagamento, ATipo,
                                     AUltimosQuatroDigitos, AMsgRetorno);
}

bool TSat::RespostaFiscal(const QString &AIdPagamento, const QString &AChaveAcesso, const QString &ANsu,
                          const QString &ANumerodeAprovacao, const QString &ABandeira, const QString &AAdquirente,
                          const QString &AImpressaoFiscal, const QString &ANumeroDocumento, QString &AMsgRetorno)
{
  return fVFPe.RespostaFiscal(AIdPagamento, AChaveAcesso, ANsu, ANumerodeAprovacao, ABandeira, AAdquirente,
                              AImpressaoFiscal, ANumeroDocumento, AMsgRetorno);
}

void TSat::AplicarConfigSat(const TConfigSat &c)
{
  fConfig = c;
  // Kept as bytes, which MontarCFe later turns back into text one character per byte.
  fAssinatura = ParaCp1252(c.Assinatura);
  // Empty paths are skipped, and a folder that cannot be created raises nothing here; SalvarXML
  // creates its month folder itself and throws if that fails.
  for (const QString &pasta : {c.DirArquivoEnvio, c.DirArquivoAut, c.DirArquivoCanc})
    if (!pasta.isEmpty())
      QDir().mkpath(pasta);
}

// Appends one UTF-8 line per reply. An empty ArqLog turns logging off, and a file that cannot be
// opened is passed over, so a log problem does not interrupt the command being logged.
void TSat::RegistrarLog(int sessao, const TResposta &r) const
{
  if (fConfig.ArqLog.isEmpty())
    return;
  QDir().mkpath(QFileInfo(fConfig.ArqLog).absolutePath());
  QFile f(fConfig.ArqLog);
  if (!f.open(QIODevice::Append))
    return;
  const QString linha = vz::Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" sessão ") +
                        QString::number(sessao) + QStringLiteral(" código ") + QString::number(r.CodigoDeRetorno) +
                        u' ' + r.MensagemRetorno + u'\n';
  f.write(linha.toUtf8());
}

// Reads the status reply by field position, so the indexes below must follow the order of the
// reply. A malformed date is reported as an Exception with prefixo in front of the cause.
TSatStatus LerStatusOperacional(const QStringList &campos, const QString &prefixo)
{
  TSatStatus s;
  // Index 27 is the last one read, so a shorter reply gives the default status instead of a partly
  // filled one.
  if (campos.size() < 28)
    return s;
  try {
    // In this mask nn is the minutes, since mm already stands for the month.
    auto dataHora = [](const QString &t) { return StrToDateTimeMascara(QStringLiteral("yyyymmddhhnnss"), t); };
    auto data = [](const QString &t) { return QDateTime(StrToDateMascara(QStringLiteral("yyyymmdd"), t), QTime(0, 0)); };
    s.NumSerie = campos.at(5);
    s.LanMac = campos.at(8);
    // Only the text "NAO CONECTADO" counts as disconnected; any other content is taken as
    // connected. The battery works alike: what is neither BAIXO nor MEDIO becomes snbALTO.
    s.StatusLan = campos.at(13).contains(QLatin1String("NAO CONECTADO")) ? sslNAO_CONECTADO : sslCONECTADO;
    const QString bateria = campos.at(14);
    s.NivelBateria = bateria.contains(QLatin1String("BAIXO")) ? snbBAIXO
                     : bateria.contains(QLatin1String("MEDIO")) ? snbMEDIO
                                                                : snbALTO;
    s.MtTotal = campos.at(15);
    s.MtUsada = campos.at(16);
    s.DhAtual = dataHora(campos.at(17));
    s.VerSB = campos.at(18);
    s.VerLayout = campos.at(19);
    s.UltimoCFe = campos.at(20);
    s.ListaInicial = campos.at(21);
    s.ListaFinal = campos.at(22);
    s.DhCFe = dataHora(campos.at(23));
    s.DhUltima = dataHora(campos.at(24));
    s.CertEmissao = data(campos.at(25));
    s.CertVencimento = data(campos.at(26));
    bool ok = false;
    const int estado = campos.at(27).trimmed().toInt(&ok);
    // The range check keeps the cast within 0 to 4. A text such as "7" or "abc" becomes
    // sepDESBLOQUEADO.
    s.EstadoOperacao = ok && estado >= 0 && estado <= 4 ? TSatEstadoOperacao(estado) : sepDESBLOQUEADO;
  } catch (const std::exception &e) {
    throw Exception(prefixo + u'\r' + ExceptionMessage(e));
  }
  return s;
}

// Codes outside the list fall back to 1, so 4 gives "04" and 14 gives "01".
QString TSat::CodigoMeioPagamento(int codigo)
{
  static const QList<int> meios = {1, 2, 3, 4, 5, 10, 11, 12, 13, 15, 16, 17, 18, 19, 90, 99};
  return QString::number(meios.contains(codigo) ? codigo : 1).rightJustified(2, u'0');
}

// The checks stop at the first failure, and the null test must stay ahead of the others, which
// dereference Venda.
void TSat::ValidarVenda(const TSATDto *Venda)
{
  if (!Venda)
    throw ESat(QStringLiteral("Informe o número da venda."));
  if (Venda->Itens.Count() == 0)
    throw ESat(QStringLiteral("Informe no mínimo um item."));
  // GetTotal includes the prorated shares, so a document discount or surcharge must be applied
  // before this check. Paying more than the total is accepted.
  if (Venda->GetTotalPago() < Venda->GetTotal())
    throw ESat(QStringLiteral("Valor pago inferior ao valor da venda"));
}

namespace {

QString CstIcmsSat(TCstCsosn v)
{
  if (v == icmsVazio)
    return QString();
  // Relies on icms00 to icms90 being contiguous in TCstCsosn. The last two digits are kept, so
  // "020" becomes "20"; the three values that follow the range are mapped by hand below.
  if (v >= icms00 && v <= icms90)
    return CstToString(v).right(2);
  if (v == cstPart10)
    return QStringLiteral("10");
  if (v == cstPart90)
    return QStringLiteral("90");
  if (v == cstRep41)
    return QStringLiteral("41");
  return QStringLiteral("00"); // a CSOSN under the normal regime
}

// Relies on the CSOSN values closing the enum: a value added after csosn900 would be treated as a
// CSOSN too.
QString CsosnSat(TCstCsosn v) { return v >= csosn101 ? CstToString(v) : QString(); }

// The layout version as a number: "0.08" is 8 hundredths; empty or not a number gives -1.
int VersaoLayoutSat(const QString &versao)
{
  Currency c;
  if (!Currency::TryParse(versao, c))
    return -1;
  // Raw holds ten-thousandths, so "0.08" is 800 and gives 8. The whole number spares the caller a
  // comparison of fractions.
  return int(c.Raw() / 100);
}

} // namespace

// Copies the sale and the issuer's configuration into the CF-e structure, item by item. Venda is
// not const because working out the tax burden writes amounts into its items. An item without a
// usable ICMS code throws, so no partly built coupon is returned.
cfe::TCFe TSat::MontarCFe(TSATDto &Venda) const
{
  cfe::TCFe c;
  c.versaoDadosEnt = fConfig.versaoDadosEnt;
  c.CNPJSH = fConfig.CnpjSH;
  c.signAC = QString::fromLatin1(fAssinatura);
  c.numeroCaixa = fConfig.NumeroCaixa;
  c.emitCNPJ = fConfig.Emitente.CNPJ;
  c.emitIE = fConfig.Emitente.IE;
  c.emitIM = fConfig.Emitente.IM;
  // The code is the enum value plus 1; with rtiNenhum the field stays unset.
  if (fConfig.Emitente.RegTribIssqn != rtiNenhum)
    c.cRegTribISSQN = QString::number(int(fConfig.Emitente.RegTribIssqn) + 1);
  c.indRatISSQN = fConfig.Emitente.RateioIssqn ? QStringLiteral("S") : QStringLiteral("N");
  c.destCNPJCPF = SomenteNumeros(Venda.Destinatario.CnpjCpf);
  c.destNome = Venda.Destinatario.Nome;
  const TEnderecoSATDto &e = Venda.Destinatario.Endereco;
  c.entLgr = e.Logradouro;
  c.entNro = e.Numero;
  c.entCpl = e.Complemento;
  c.entBairro = e.Bairro;
  c.entMun = e.Cidade;
  c.entUF = e.UF;
  // CEST goes out from layout 0.08 on. "0.07" gives 7 and a version that is not a number gives -1,
  // so both leave it out.
  const bool cest = VersaoLayoutSat(fConfig.versaoDadosEnt) >= 8;
  const bool simples = fConfig.Emitente.RegTrib == rtSimplesNacional;
  for (const auto &item : Venda.Itens) {
    const TProdutoSATDto &p = item->Produto;
    const TImpostosSATDto &imp = item->Impostos;
    cfe::TDetCFe d;
    d.nItem = item->Item;
    d.cProd = p.Codigo;
    d.cEAN = p.EAN;
    d.xProd = p.Nome;
    d.NCM = p.NCM;
    if (cest)
      d.CEST = p.CEST;
    d.CFOP = p.CFOP;
    d.uCom = p.Unidade;
    d.Combustivel = p.EhCombustivel;
    d.indRegra = p.GetIndRegra() == irTruncamento ? QStringLiteral("T") : QStringLiteral("A");
    d.qCom = p.Quantidade();
    d.vUnCom = p.ValUnitario();
    // Only the item's own discount and surcharge go here; the prorated shares go out once, as the
    // document amounts vDescSubtot and vAcresSubtot below.
    d.vDesc = p.ValDesconto();
    d.vOutro = p.ValOutro();
    // This CFOP adds a note with the ANP code, and a blank code is sent as "999999999" so the note
    // is never empty.
    if (p.CFOP == QLatin1String("5656"))
      d.obsFiscoDet.append({QStringLiteral("Cod. Produto ANP"),
                            p.CodigoANP.trimmed().isEmpty() ? QStringLiteral("999999999") : p.CodigoANP});
    d.Orig = int(imp.ICMS.orig);
    // The device refuses an item without its tax code; say which product before anything is sent.
    if (simples) {
      // CsosnSat answers empty both for a missing code and for a CST of the normal regime; the two
      // messages tell these cases apart.
      d.CSOSN = CsosnSat(imp.ICMS.CST);
      if (d.CSOSN.isEmpty())
        throw ESat(imp.ICMS.CST == icmsVazio
                       ? QStringLiteral("O produto \"%1\" está sem o CSOSN do ICMS. Informe o CSOSN no cadastro do produto.")
                             .arg(p.Nome)
                       : QStringLiteral("O produto \"%1\" tem o CST %2 do regime normal, mas a empresa é do Simples "
                                        "Nacional. Informe o CSOSN no cadastro do produto.")
                             .arg(p.Nome, CstIcmsSat(imp.ICMS.CST)));
    } else {
      d.CST = CstIcmsSat(imp.ICMS.CST);
      d.pICMS = imp.ICMS.Percentual;
      if (d.CST.isEmpty())
        throw ESat(QStringLiteral("O produto \"%1\" está sem o CST do ICMS. Informe o CST no cadastro do produto.").arg(p.Nome));
    }
    // Under Simples Nacional the CST is 49 whatever the product holds, while base and rate are
    // still copied from it.
    d.cstPIS = simples ? QStringLiteral("49") : CstToString(imp.PIS.CST);
    d.vBCPIS = imp.PIS.BaseCalculo;
    d.pPIS = imp.PIS.Percentual;
    d.cstCOFINS = simples ? QStringLiteral("49") : CstToString(imp.COFINS.CST);
    d.vBCCOFINS = imp.COFINS.BaseCalculo;
    d.pCOFINS = imp.COFINS.Percentual;
    d.vItem12741 = item->GetValorLei12741();
    c.det.append(d);
  }
  for (const auto &pg : Venda.Pagamento) {
    // The mapped code decides whether this is a card, so an unknown code, already turned into
    // "01", gets no administrator.
    const QString meio = CodigoMeioPagamento(pg->Codigo);
    // The card administrator belongs to card payments only.
    const bool cartao = meio == QLatin1String("03") || meio == QLatin1String("04");
    c.pgto.append({meio, pg->Valor(), cartao ? QStringLiteral("999") : QString()});
  }
  c.infCpl = Venda.InfCpl;
  // Sums of the item shares, so they match what GetTotal counted. After SetAcrecimo or SetDesconto
  // at most one of the two differs from zero.
  c.vAcresSubtot = Venda.GetRatAcrecimo();
  c.vDescSubtot = Venda.GetRatDesconto();
  // Works out the items' burden again and adds the amounts already rounded per item, so it equals
  // the sum of the vItem12741 values above.
  c.vCFeLei12741 = Venda.GetValorLei12741();
  return c;
}

// Accepts a number or a brand name. Numbers 1 to 9 pass through, other numbers such as 0 or 12
// give "99", and so does a name that matches nothing.
QString TSat::BandeiraParaTipo(const QString &bandeira)
{
  bool numero = false;
  const int n = bandeira.trimmed().toInt(&numero);
  if (numero)
    return n >= 1 && n <= 9 ? QString::number(n) : QStringLiteral("99");
  const QString b = bandeira.toUpper();
  // Matched as a part of the upper-cased name, first hit in table order, so "visa credito" gives
  // "1". An entry whose text contains another entry's text has to stand before it.
  static const QList<QPair<QString, QString>> tabela = {
    {QStringLiteral("VISA"), QStringLiteral("1")},      {QStringLiteral("MASTER"), QStringLiteral("2")},
    {QStringLiteral("MAESTRO"), QStringLiteral("2")},   {QStringLiteral("AMERICAN"), QStringLiteral("3")},
    {QStringLiteral("SOROCRED"), QStringLiteral("4")},  {QStringLiteral("DINERS"), QStringLiteral("5")},
    {QStringLiteral("ELO"), QStringLiteral("6")},       {QStringLiteral("HIPERCARD"), QStringLiteral("7")},
    {QStringLiteral("AURA"), QStringLiteral("8")},      {QStringLiteral("CABAL"), QStringLiteral("9")}};
  for (const auto &par : tabela)
    if (b.contains(par.first))
      return par.second;
  return QStringLiteral("99");
}

} // namespace sat
