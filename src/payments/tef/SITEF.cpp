/*
 * Drives card payments through the SiTef client component. A charge stores the answers the client
 * will ask for, runs CRT and, when approved, records the response in the list of transactions;
 * administrative functions run through the installed windows and gather their receipt lines in a
 * report. While either is running, the component calls back into this object for menus, fields,
 * messages and cancellation, so the member state has to be set before the call starts. Charges
 * stay pending until Confirmacao confirms them or FinalizaTransacao cancels them. GetImpressao
 * picks between the recorded receipts and the report by the last kind of operation that succeeded.
 */
#include "payments/tef/SITEF.h"

#include "foundation/ConfigIni.h"
#include "core/Clock.h"
#include "foundation/Configuracoes.h"
#include "core/Dialogos.h"
#include "core/LogErro.h"
#include "core/Numeros.h"
#include "payments/tef/TelasSiTef.h"
#include "platform/db/Transacao.h"

#include <QCoreApplication>
#include <cmath>

namespace tef {

using namespace fiscaldev;

namespace {

// Authorising networks of the SiTef client: 5-digit code=name.
static const char *const kRedesSiTef[] = {
    "00000=Outra, nao definida",
    "00001=Tecban",
    "00002=ITAU",
    "00003=BRADESCO",
    "00004=Visanet Especificacao 200001",
    "00005=Redecard",
    "00006=Amex",
    "00007=SOLLO",
    "00008=E CAPTURE",
    "00009=Serasa",
    "00010=SPC Brasil",
    "00011=SERASA DETALHADO",
    "00012=TELEDATA",
    "00013=ACSP",
    "00014=ACSP DETALHADO",
    "00015=TECBIZ",
    "00016=CDL DF",
    "00017=Repom",
    "00018=STANDBY",
    "00019=EDMCARD",
    "00020=CREDICESTA",
    "00021=Banrisul",
    "00022=ACC CARD",
    "00023=Clubcard",
    "00024=ACPR",
    "00025=Vidalink",
    "00026=CCC_WEB",
    "00027=Ediguay",
    "00028=Carrefour",
    "00029=Softway",
    "00030=Multicheque",
    "00031=Ticket combustivel",
    "00032=YAMADA",
    "00033=Citibank",
    "00034=Infocard",
    "00035=BESC",
    "00036=EMS",
    "00037=CHEQUE CASH",
    "00038=Central Card",
    "00039=Drogaraia",
    "00040=OUTRO SERVIÇO",
    "00041=Edenred",
    "00042=EPAY GIFT",
    "00043=Parati",
    "00044=TOKORO",
    "00045=Coopercred",
    "00046=SERVCEL",
    "00047=Sorocred",
    "00048=Vital",
    "00049=SAX FINANCEIRA",
    "00050=Formosa",
    "00051=Hipercard",
    "00052=Tricard",
    "00053=CHECK OK",
    "00054=Policard",
    "00055=Cetelem Carrefour",
    "00056=LEADER",
    "00057=Consorcio Credicard Venezuela",
    "00058=GAZINCRED",
    "00059=Telenet",
    "00060=Cheque Pre",
    "00061=Brasil Card",
    "00062=Epharma",
    "00063=Total",
    "00064=Consorcio Amex Venezuela",
    "00065=GAX",
    "00066=Peralta",
    "00067=SERVIDOR PAGAMENTO",
    "00068=BANESE",
    "00069=RESOMAQ",
    "00070=Sysdata",
    "00071=CDL POA",
    "00072=BIGCARD",
    "00073=DTRANSFER",
    "00074=VIAVAREJO",
    "00075=CHECK EXPRESS",
    "00076=Givex",
    "00077=Valecard",
    "00078=Portal Card",
    "00079=Banpara",
    "00080=SOFTNEX",
    "00081=SUPERCARD",
    "00082=GetNet",
    "00083=Prevsaude",
    "00084=BANCO POTTENCIAL",
    "00085=SOPHUS",
    "00086=MARISA 2",
    "00087=MAXICRED",
    "00088=BLACKHAWK",
    "00089=EXPANSIVA",
    "00090=SAS NT",
    "00091=LEADER 2",
    "00092=SOMAR",
    "00093=CETELEM AURA",
    "00094=CABAL",
    "00095=CREDSYSTEM",
    "00096=Banco Provincial",
    "00097=CARTESYS",
    "00098=CISA",
    "00099=TRNCENTRE",
    "00100=ACPR D",
    "00101=CARDCO",
    "00102=CHECK CHECK",
    "00103=CADASA",
    "00104=PRIVATE BRADESCO",
    "00105=CREDMAIS",
    "00106=GWCEL",
    "00107=CHECK EXPRESS 2",
    "00108=GETNET PBM",
    "00109=USECRED",
    "00110=SERV VOUCHER",
    "00111=TREDENEXX",
    "00112=Bonus Presente Carrefour",
    "00113=CREDISHOP",
    "00114=ESTAPAR",
    "00115=Banco Ibi",
    "00116=WORKERCARD",
    "00117=Telecheque",
    "00118=OBOE",
    "00119=PROTEGE",
    "00120=SERASA CARDS",
    "00121=Hotcard",
    "00122=Banco Panamericano",
    "00123=Banco Mercantil",
    "00124=Sigacred",
    "00125=Visanet Especificacao 4.1",
    "00126=SPTRANS",
    "00127=PRESENTE MARISA",
    "00128=COOPLIFE",
    "00129=BOD",
    "00130=G CARD",
    "00131=TCREDIT",
    "00132=SISCRED",
    "00133=FOXWINCARDS",
    "00134=CONVCARD",
    "00135=Voucher",
    "00136=EXPAND CARDS",
    "00137=Ultragaz",
    "00138=Qualicard",
    "00139=HSBC UK",
    "00140=Wappa",
    "00141=SQCF",
    "00142=INTELLISYS",
    "00143=BOD DEBITO",
    "00144=ACCREDITO",
    "00145=COMPROCARD",
    "00146=ORGCARD",
    "00147=MINASCRED",
    "00148=Farmacia Popular",
    "00149=Fidelidade Mais",
    "00150=ITAU SHOPLINE",
    "00151=CDL RIO",
    "00152=FORTCARD",
    "00153=PAGGO",
    "00154=SMARTNET",
    "00155=INTERFARMACIA",
    "00156=VALECON",
    "00157=CARTAO EVANGELICO",
    "00158=VEGASCARD",
    "00159=SCCARD",
    "00160=ORBITALL",
    "00161=ICARDS",
    "00162=FACILCARD",
    "00163=FIDELIZE",
    "00164=FINAMAX",
    "00165=BANCO GE",
    "00166=UNIK",
    "00167=TIVIT",
    "00168=VALIDATA",
    "00169=BANESCARD",
    "00170=CSU CARREFOUR",
    "00171=VALESHOP",
    "00172=SOMAR CARD",
    "00173=OMNION",
    "00174=CONDOR",
    "00175=STANDBYDUP",
    "00176=BPAG BOLDCRON",
    "00177=MARISA SAX SYSIN",
    "00178=STARFICHE",
    "00179=ACE SEGUROS",
    "00180=TOP CARD",
    "00181=GETNET LAC",
    "00182=UP SIGHT",
    "00183=MAR",
    "00184=FUNCIONAL CARD",
    "00185=PHARMA SYSTEM",
    "00186=NEUS",
    "00187=SICREDI",
    "00188=ESCALENA",
    "00189=N SERVICOS",
    "00190=CSF CARREFOUR",
    "00191=ATP",
    "00192=AVST",
    "00193=ALGORIX",
    "00194=AMEX EMV",
    "00195=COMPREMAX",
    "00196=LIBERCARD",
    "00197=SEICON",
    "00198=SERASA AUTORIZ CREDITO",
    "00199=SMARTN",
    "00200=PLATCO",
    "00201=SMARTNET EMV",
    "00202=PROSA MEXICO",
    "00203=PEELA",
    "00204=NUTRIK",
    "00205=GOLDENFARMA PBM",
    "00206=GLOBAL PAYMENTS",
    "00207=ELAVON",
    "00208=CTF",
    "00209=BANESTIK",
    "00210=VISA ARG",
    "00211=AMEX ARG",
    "00212=POSNET ARG",
    "00213=AMEX MEXICO",
    "00214=ELETROZEMA",
    "00215=BARIGUI",
    "00216=SIMEC",
    "00217=SGF",
    "00218=HUG",
    "00219=CARTAO CONSIGNUM CARTAO METTACARD",
    "00220=DDTOTAL",
    "00221=CARTAO QUALIDADE",
    "00222=REDECONV",
    "00223=NUTRICARD",
    "00224=DOTZ",
    "00225=PREMIACOES RAIZEN",
    "00226=TROCO SOLIDARIO",
    "00227=AMBEV SOCIO TORCEDOR",
    "00228=SEMPRE",
    "00229=FIRST DATA",
    "00230=COCIPA",
    "00231=IBI MEXICO",
    "00232=SIANET",
    "00233=SGCARDS",
    "00234=CIAGROUP",
    "00235=FILLIP",
    "00236=CONDUCTOR",
    "00237=LTM RAIZEN",
    "00238=INCOMM",
    "00239=VISA PASS FIRST",
    "00240=CENCOSUD",
    "00241=HIPERLIFE",
    "00242=SITPOS",
    "00243=AGT",
    "00244=MIRA",
    "00245=AMBEV 2 SOCIO TORCEDOR",
    "00246=JGV",
    "00247=CREDSAT",
    "00248=BRAZILIAN CARD",
    "00249=RIACHUELO",
    "00250=ITS RAIZEN",
    "00251=SIMCRED",
    "00252=BANCRED CARD",
    "00253=CONEKTA",
    "00254=SOFTCARD",
    "00255=ECOPAG",
    "00256=C&A AUTOMACAO IBI",
    "00257=C&A PARCERIAS BRADESCARD",
    "00258=OGLOBA",
    "00259=BANESE VOUCHER",
    "00260=RAPP",
    "00261=Monitora POS",
    "00262=SOLLUS",
    "00263=FITCARD",
    "00264=ADIANTI",
    "00265=STONE",
    "00266=DMCARD",
    "00267=ICATU 2",
    "00268=FARMASEG",
    "00269=BIZ",
    "00270=SEMPARAR RAIZEN",
    "00272=PBM GLOBAL",
    "00273=PAYSMART",
    "00275=ONEBOX",
    "00276=CARTO",
    "00277=WAYUP",
    "00301=CTF Frota",
};

// The silent windows: nothing chosen, nothing typed; the administrative function runs bare.
class TTelasSemJanela final : public ITelasSiTef
{
public:
  TResultadoTela SelecaoTEF(const QString &, const QStringList &, int &) override { return rtCancelar; }
  TResultadoTela ObtemCampoTEF(const QString &, int, int, int, int, QString &) override { return rtCancelar; }
  // With no window to show an error, an exception from the component counts as a failed operation
  // and goes no further.
  bool SITEFMsg(TComponenteTEF &componente, ATEF &) override
  {
    try {
      return componente.ADM();
    } catch (...) {
      return false;
    }
  }
};

// The holder is a function-local static, so it exists on first use whatever the order in which
// other globals are initialised.
std::unique_ptr<ITelasSiTef> &Telas()
{
  static std::unique_ptr<ITelasSiTef> telas;
  return telas;
}

// The component's turn to let the windows breathe.
void ProcessarMensagens() { QCoreApplication::processEvents(); }

const int kAdmCancelamento = 200;
const int kAdmReimpressao = 112;
const int kAdmResgatePremio = 110;

} // namespace

// Takes ownership and destroys the previous windows at once. A reference obtained earlier from
// TelasSiTef dangles afterwards, so windows must not be swapped during an operation.
void InstalarTelasSiTef(std::unique_ptr<ITelasSiTef> telas) { Telas() = std::move(telas); }

// Falls back to the silent windows when none are installed, including after a null pointer was
// installed, so callers can use the reference without a check.
ITelasSiTef &TelasSiTef()
{
  if (!Telas())
    Telas() = std::make_unique<TTelasSemJanela>();
  return *Telas();
}

// Configures the component and ties its events to this object. Nothing is started here:
// EfetuaTransacao refuses to charge until InicializaDia has initialised the component.
TSITEF::TSITEF(const QSqlDatabase &conexao) : fComponenteTEF(CriarComponenteTEF())
{
  fComponenteTEF->AutoFinalizarCupom = false;
  // Several cards may pay one sale, which is why ChamarCRT fetches a response by its position and
  // not simply the latest one.
  fComponenteTEF->MultiplosCartoes = true;
  fComponenteTEF->SuportaSaque = false;
  TCliSiTef &cli = fComponenteTEF->TEFCliSiTef;
  // The store code is read through the database connection, while address, terminal and pin pad
  // port come from the ini configuration.
  cli.CodigoLoja = TextoConfig(GetConfig(QStringLiteral("TEF"), QStringLiteral("CodigoLoja"),
                                         QStringLiteral("00000000"), conexao));
  const TTEF *cfg = TConfigIni::GetInstance()->TEF();
  cli.EnderecoIP = cfg->EnderecoIP();
  cli.NumeroTerminal = cfg->NumeroTerminal();
  cli.PortaPinPad = cfg->PortaPinPad();

  // The handlers capture this, so the driver has to stay at the same address for as long as the
  // component can raise events.
  fComponenteTEF->OnAguardaResp = [this](const QString &a, int s, bool &i) { TEFAguardaResp(a, s, i); };
  // The three printer commands share one handler because each gets the same positive answer.
  fComponenteTEF->OnComandaECF = [this](int &r) { TEFComandaECF(r); };
  fComponenteTEF->OnComandaECFAbreVinculado = [this](int &r) { TEFComandaECF(r); };
  fComponenteTEF->OnComandaECFSubtotaliza = [this](int &r) { TEFComandaECF(r); };
  fComponenteTEF->OnComandaECFImprimeVia = [this](TTipoRelatorioTEF t, int v, const QStringList &img, int &r) {
    TEFComandaECFImprimeVia(t, v, img, r);
  };
  fComponenteTEF->OnExibeMsg = [this](TOperacaoMensagemTEF o, const QString &m, int &r) { TEFExibeMsg(o, m, r); };
  fComponenteTEF->OnInfoECF = [this](TInfoECF o, QString &r) { TEFInfoECF(o, r); };
  cli.OnExibeMenu = [this](const QString &t, const QStringList &o, int &i, bool &v) { TEFExibeMenu(t, o, i, v); };
  cli.OnObtemCampo = [this](const QString &t, int mn, int mx, int tc, TTipoCampoTEF op, QString &r, bool &d,
                            bool &v) { TEFObtemCampo(t, mn, mx, tc, op, r, d, v); };

  // The table is UTF-8 text with accented names such as code 00040, hence the explicit conversion.
  for (const char *linha : kRedesSiTef)
    fTabelaRedesAut << QString::fromUtf8(linha);
}

TSITEF::~TSITEF() = default;

// Compares the whole text before the equals sign, so "00005" gives "Redecard" but "5" finds
// nothing. An unknown code gives an empty string.
QString TSITEF::NomeRede(const QString &codigo) const
{
  for (const QString &linha : fTabelaRedesAut) {
    const qsizetype igual = linha.indexOf(u'=');
    if (linha.left(igual) == codigo)
      return linha.mid(igual + 1);
  }
  return QString();
}

// Only forgets the pointers; the controls are not deleted here. The callbacks test each pointer
// before using it, so with all of them null messages for the labels are dropped and the cancel
// button is left alone.
void TSITEF::LimparControlesMensagem()
{
  MensagemCliente = nullptr;
  MensagemOperador = nullptr;
  PanelCliente = nullptr;
  PanelOperador = nullptr;
  BotaoCancelar = nullptr;
}

bool TSITEF::InicializaDia()
{
  try {
    fComponenteTEF->Inicializar();
    // The pin pad is queried only once the component is initialised. A missing pin pad just skips
    // the permanent message: the result depends on the initialisation alone.
    if (fComponenteTEF->Inicializado() && fComponenteTEF->VerificaPresencaPinPad())
      fComponenteTEF->DefineMensagemPermanentePinPad(TituloAplicacao());
    return fComponenteTEF->Inicializado();
  } catch (const std::exception &e) {
    // No return follows Relancar here or in the other methods that use it, so it must always leave
    // by throwing.
    Relancar(QStringLiteral("TSITEF.InicializaDia"), e);
  }
}

bool TSITEF::FinalizaDia()
{
  try {
    fComponenteTEF->DesInicializar();
    return true;
  } catch (const std::exception &e) {
    Relancar(QStringLiteral("TSITEF.FinalizaDia"), e);
  }
}

// Charges one card and, if approved, adds it to the list and saves the list. Called once per card
// when a sale is split; the charges remain pending afterwards.
bool TSITEF::EfetuaTransacao(const TTransacao &Transacao)
{
  if (!fComponenteTEF->Inicializado())
    return false;
  // Clears what the previous card left behind, so a refused charge cannot show the earlier control
  // number, and an old date or instalment count is not given as an answer to the client.
  bCancelado = false;
  bPinPad = false;
  SetNumControle(QString());
  nQtdeParcela = 0;
  sData.clear();
  bool efetuada = false;
  switch (Transacao.Tipo) {
  case ttCredito: efetuada = TransacaoCredito(Transacao); break;
  case ttDebito: efetuada = TransacaoDebito(Transacao); break;
  case ttVoucher: efetuada = TransacaoVoucher(Transacao); break;
  // Private label cards are not charged by this driver; nothing is recorded.
  case ttPrivateLabel: return false;
  }
  if (efetuada) {
    auto t = std::make_unique<TTransacaoEfetuada>();
    t->SetNumeroControle(GetNumControle());
    t->SetCOO(Transacao.COO);
    t->SetFormaPgto(Transacao.NomeFormaPG);
    // The receipts are copied into the record, so GetImpressao can still return them after a later
    // card has replaced fRespostaTEF.
    if (fRespostaTEF) {
      t->Comprovante1Via() = fRespostaTEF->ImagemComprovante1aVia;
      t->Comprovante2Via() = fRespostaTEF->ImagemComprovante2aVia;
    }
    t->SetQtdeParcelas(Transacao.NumeroParcelas);
    // The recorded amount is net of the discount in this card's response: a charge of 100.00 with
    // 5.00 off is stored as 95.00.
    t->SetValorOperacao(Transacao.Valor - GetDesconto());
    t->SetImpressoCCD(false);
    t->SetTipo(Transacao.Tipo);
    fTransacoesEfetuadas.Add(std::move(t));
    // The list is written after each approved card, so the file already holds the first card while
    // a second one is being charged.
    fTransacoesEfetuadas.GravarArquivo();
    // Switches GetImpressao back from the administrative report to the recorded receipts.
    fTipoImpressao = tiVenda;
  }
  return efetuada;
}

namespace {

// Runs the charge and picks out its response. On refusal it returns false and leaves resposta and
// controle as they were. The position equals the number of cards already listed: with two
// recorded, the third card's response is at index 2. This relies on EfetuaTransacao adding to the
// list only after the charge.
bool ChamarCRT(TComponenteTEF &c, const TTransacao &t, const QString &indice, TRespostaTEF *&resposta,
               int transacoesNaLista, QString &controle)
{
  // The cast comes before the division so that the cents survive; the component takes the amount
  // as a double.
  if (!c.CRT(static_cast<double>(t.Valor.Raw()) / Currency::Scale, indice))
    return false;
  // Several cards in one sale: this card's response follows those already listed.
  resposta = c.RespostaPendente(transacoesNaLista);
  // The control number is the last six characters of the NSU: "000123456" gives "123456", and a
  // shorter NSU is kept whole. An approved charge without a response gets an empty number.
  controle = resposta ? resposta->NSU.right(6) : QString();
  return true;
}

} // namespace

bool TSITEF::TransacaoCredito(const TTransacao &Transacao)
{
  // Has to be stored before ChamarCRT, because TEFObtemCampo hands it to the client while the
  // charge is running.
  nQtdeParcela = Transacao.NumeroParcelas;
  TCliSiTef &cli = fComponenteTEF->TEFCliSiTef;
  cli.OperacaoCRT = 3;
  // Each case lists two of the codes 26, 27 and 28 and omits a different one: 26 at sight, 28 for
  // toFA, 27 for toFL. The rest of the list is the same, so the three strings should be edited
  // together.
  switch (Transacao.TipoOperacao) {
  case toAV: cli.Restricoes = QStringLiteral("[27;28;34;35;36;41;];"); break;
  case toFA: cli.Restricoes = QStringLiteral("[26;27;34;35;36;41;];"); break;
  case toFL: cli.Restricoes = QStringLiteral("[26;28;34;35;36;41;];"); break;
  default: break;
  }
  QString controle;
  const bool ok = ChamarCRT(*fComponenteTEF, Transacao, QStringLiteral("02"), fRespostaTEF,
                            fTransacoesEfetuadas.Count(), controle);
  // The number is stored only on approval; EfetuaTransacao reads it back for the record.
  if (ok)
    SetNumControle(controle);
  return ok;
}

// Works like the credit charge but also prepares sData, the date TEFObtemCampo gives when the
// client asks for one. It is written as day, month and four-digit year without separators, and
// stays empty at sight.
bool TSITEF::TransacaoDebito(const TTransacao &Transacao)
{
  nQtdeParcela = Transacao.NumeroParcelas;
  TCliSiTef &cli = fComponenteTEF->TEFCliSiTef;
  cli.OperacaoCRT = 2;
  // The same pattern as in credit, over the codes 16, 17 and 19: at sight omits 16, instalments
  // omit 19, pre-dated omits 17.
  switch (Transacao.TipoOperacao) {
  case toAV: cli.Restricoes = QStringLiteral("[17;19;3031;];"); break;
  case toPA: {
    cli.Restricoes = QStringLiteral("[16;17;3031;];");
    const QDate hoje = vz::Today();
    // The first instalment date is the first day of next month, whatever today is. Going through
    // addMonths carries the year: any day in December gives 1 January of the following year.
    const QDate proximo = QDate(hoje.year(), hoje.month(), 1).addMonths(1);
    sData = QStringLiteral("01") + FormatarCampoNumero(proximo.month(), 2) + FormatarCampoNumero(proximo.year(), 4);
    break;
  }
  case toPD: {
    cli.Restricoes = QStringLiteral("[16;19;3031;];");
    // The date comes from the payment line, so a pre-dated debit needs a valid one there. 5 March
    // is sent as 0503 followed by the year.
    const QDate d = Transacao.Data.date();
    sData = FormatarCampoNumero(d.day(), 2) + FormatarCampoNumero(d.month(), 2) + FormatarCampoNumero(d.year(), 4);
    break;
  }
  default: break;
  }
  QString controle;
  const bool ok = ChamarCRT(*fComponenteTEF, Transacao, QStringLiteral("01"), fRespostaTEF,
                            fTransacoesEfetuadas.Count(), controle);
  if (ok)
    SetNumControle(controle);
  return ok;
}

bool TSITEF::TransacaoVoucher(const TTransacao &Transacao)
{
  nQtdeParcela = Transacao.NumeroParcelas;
  TCliSiTef &cli = fComponenteTEF->TEFCliSiTef;
  cli.OperacaoCRT = 627;
  // Lists all three of the codes from which each credit case leaves one out, as a voucher has no
  // choice of operation.
  cli.Restricoes = QStringLiteral("[26;27;28;34;35;36;41;];");
  QString controle;
  const bool ok = ChamarCRT(*fComponenteTEF, Transacao, QStringLiteral("03"), fRespostaTEF,
                            fTransacoesEfetuadas.Count(), controle);
  if (ok)
    SetNumControle(controle);
  return ok;
}

// Settles every card of the sale together, so call it once, after the last card is approved. True
// means only that the component raised no exception.
bool TSITEF::Confirmacao(TTipoTransacao, const QString &)
{
  try {
    // Every pending transaction at once, whatever the arguments.
    fComponenteTEF->ConfirmarTransacoesPendentes(true);
    return true;
  } catch (const std::exception &e) {
    Relancar(QStringLiteral("TSITEF.Confirmacao"), e);
  }
}

// Despite the name, this cancels whatever is still pending. Approved cards that are to be kept
// must go through Confirmacao first.
bool TSITEF::FinalizaTransacao()
{
  try {
    fComponenteTEF->CancelarTransacoesPendentes();
    return true;
  } catch (const std::exception &e) {
    Relancar(QStringLiteral("TSITEF.FinalizaTransacao"), e);
  }
}

// Only raises a flag; the wait ends when TEFAguardaResp next sees it. The false result does not
// mean that the request was ignored.
bool TSITEF::CancelarOperacao()
{
  bCancelado = true;
  return false;
}

// Belongs to the last response obtained, and is zero before there is one.
Currency TSITEF::GetDesconto()
{
  return fRespostaTEF ? Currency::FromDouble(fRespostaTEF->Desconto) : Currency();
}

// Collects the card data for the fiscal document from the last response. Without a response the
// fields start at their defaults and still pass through PreencherBrancos.
TDadosNFCe TSITEF::GetDadosNFCe()
{
  try {
    TDadosNFCe d;
    if (fRespostaTEF) {
      const TDadosNFCeSAT &n = fRespostaTEF->NFCeSAT;
      d.CNPJ = n.CNPJCredenciadora;
      // Text that is not a number becomes 0 here, not an error.
      d.Bandeira = n.Bandeira.trimmed().toInt();
      d.NumeroAutorizacao = n.Autorizacao;
      d.BinCartao = fRespostaTEF->Bin;
      d.InstituicaoFinanceira = NomeRede(fRespostaTEF->Instituicao);
      d.DonoCartao = n.DonoCartao;
      d.DataExpiracao = n.DataExpiracao;
      d.UltimosQuatroDigitos = n.UltimosQuatroDigitos;
    }
    PreencherBrancos(d);
    // The brand is converted last, because up to this point the field holds the client's own code,
    // and converting it twice would map a code that is already mapped.
    d.Bandeira = BandeiraNFCe(d.Bandeira);
    return d;
  } catch (const std::exception &e) {
    Relancar(QStringLiteral("TSITEF.GetDadosNFCe"), e);
  }
}

// Common path of cancellation, reprint and prize redemption: resets the state, selects the
// function and lets the installed window run the component. With relatorio the receipt lines are
// kept for GetImpressao.
bool TSITEF::OperacaoAdministrativa(int codigo, bool relatorio)
{
  bCancelado = false;
  bPinPad = false;
  if (relatorio) {
    // TEFComandaECFImprimeVia appends, so without this the new report would follow the lines of an
    // earlier one.
    fRelatorioTEF.clear();
    bReimpCancel = true;
  }
  // Must come before SITEFMsg, so that the callbacks cannot reach controls of a window used
  // earlier.
  LimparControlesMensagem();
  fComponenteTEF->TEFCliSiTef.OperacaoADM = codigo;
  // The restrictions of the last charge would otherwise still apply to this function.
  fComponenteTEF->TEFCliSiTef.Restricoes.clear();
  bool ok = false;
  try {
    ok = TelasSiTef().SITEFMsg(*fComponenteTEF, *this);
  } catch (...) {
    // The flag must not outlive the operation, even on an exception: a later sale would have
    // TEFInfoECF answer "L" where "N" is expected.
    bReimpCancel = false;
    throw;
  }
  bReimpCancel = false;
  return ok;
}

// The control number is not used; the questions the client asks go through TEFExibeMenu and
// TEFObtemCampo.
bool TSITEF::CancelamentoPagamento(const QString &)
{
  try {
    const bool ok = OperacaoAdministrativa(kAdmCancelamento, true);
    // Set only on success. From here until the next approved sale, GetImpressao returns the report
    // for whatever number it is given.
    if (ok)
      fTipoImpressao = tiCancelamento;
    return ok;
  } catch (const std::exception &e) {
    Relancar(QStringLiteral("TSITEF.CancelamentoPagamento"), e);
  }
}

bool TSITEF::ReimpressaoCupom()
{
  try {
    const bool ok = OperacaoAdministrativa(kAdmReimpressao, true);
    if (ok)
      fTipoImpressao = tiReimpressao;
    return ok;
  } catch (const std::exception &e) {
    Relancar(QStringLiteral("TSITEF.ReimpressaoCupom"), e);
  }
}

// Keeps the previous report and print type, so GetImpressao answers as it did before. Both
// arguments are ignored.
bool TSITEF::TransacaoResgatePremio(int, const QString &)
{
  try {
    return OperacaoAdministrativa(kAdmResgatePremio, false);
  } catch (const std::exception &e) {
    Relancar(QStringLiteral("TSITEF.TransacaoResgatePremio"), e);
  }
}

bool TSITEF::IdentificacaoAutomacaoComercial(const QString &NomeAutomacao, const QString &VersaoAutomacao)
{
  try {
    TIdentificacaoTEF &id = fComponenteTEF->Identificacao;
    id.NomeAplicacao = TituloAplicacao();
    id.VersaoAplicacao = VersaoAutomacao;
    id.SoftwareHouse = NomeAutomacao;
    id.RazaoSocial = NomeAutomacao;
    // Adds two entries, with the ParmsClient prefix on the first only, so their order matters.
    // They are appended to what is there, so one call per driver is enough.
    fComponenteTEF->TEFCliSiTef.ParametrosAdicionais << QStringLiteral("ParmsClient=1=") + CNPJEmpresaTEF()
                                                    << QStringLiteral("2=") + CNPJSoftwareHouse();
    return true;
  } catch (const std::exception &e) {
    Relancar(QStringLiteral("TSITEF.IdentificacaoAutomacaoComercial"), e);
  }
}

// After a cancellation or reprint the number is ignored and the gathered report returned. After a
// sale the record with that number supplies its first copy followed by its second; an unknown
// number gives an empty list.
QStringList TSITEF::GetImpressao(const QString &NumeroControle)
{
  if (fTipoImpressao != tiVenda)
    return fRelatorioTEF;
  for (int i = 0; i < fTransacoesEfetuadas.Count(); ++i) {
    const TTransacaoEfetuada *t = fTransacoesEfetuadas.Items(i);
    if (t->NumeroControle() == NumeroControle)
      return t->Comprovante1Via() + t->Comprovante2Via();
  }
  return {};
}

// ---- the component's callbacks

void TSITEF::TEFAguardaResp(const QString &Arquivo, int, bool &Interromper)
{
  if (Arquivo == u"23" && BotaoCancelar) {
    // The client waits on the pin pad: the dialog's cancel button must stop it.
    if (!BotaoCancelar->Enabled()) {
      // Done only on the first wait, while the button is still disabled. Clearing bCancelado drops
      // a cancel left from before the operator could press the button; on later waits the flag is
      // kept.
      bPinPad = true;
      BotaoCancelar->SetEnabled(true);
      bCancelado = false;
    }
    // With the mouse and keyboard blocked the operator could not reach the button just enabled.
    if (fComponenteTEF->TecladoBloqueado())
      fComponenteTEF->BloquearMouseTeclado(false);
  }
  // Events run before the flag is tested, so a click handled here that calls CancelarOperacao
  // interrupts this same wait and not the next one. Interromper is only ever raised, never
  // lowered.
  ProcessarMensagens();
  if (bCancelado)
    Interromper = true;
}

// No printer is driven here: each command is acknowledged with 1, the value that stands for
// success in the printing callback too.
void TSITEF::TEFComandaECF(int &RetornoECF) { RetornoECF = 1; }

// Keeps the receipt lines in memory instead of printing them. Other report types are acknowledged
// without being stored, and a failure is reported as 0 so that no exception passes into the
// component.
void TSITEF::TEFComandaECFImprimeVia(TTipoRelatorioTEF TipoRelatorio, int, const QStringList &ImagemComprovante,
                                     int &RetornoECF)
{
  try {
    if (TipoRelatorio == trGerencial || TipoRelatorio == trVinculado)
      fRelatorioTEF << ImagemComprovante;
    RetornoECF = 1;
  } catch (...) {
    RetornoECF = 0;
  }
}

void TSITEF::TEFExibeMsg(TOperacaoMensagemTEF Operacao, const QString &Mensagem, int &AModalResult)
{
  switch (Operacao) {
  case opmOK:
    // The parameter hides the dialog function of the same name, hence the global qualifier.
    AModalResult = ::Mensagem(Mensagem, QStringLiteral("TEF"), MB_ICONINFORMATION | MB_OK);
    break;
  case opmYesNo:
    AModalResult = ::Mensagem(Mensagem, QStringLiteral("TEF"), MB_ICONQUESTION | MB_YESNO);
    break;
  // Showing and removing share a branch because both just set the caption; an empty text then
  // hides the panel further down.
  case opmExibirMsgOperador:
  case opmRemoverMsgOperador:
    if (MensagemOperador)
      MensagemOperador->SetCaption(Mensagem);
    break;
  case opmExibirMsgCliente:
  case opmRemoverMsgCliente:
    if (MensagemCliente)
      MensagemCliente->SetCaption(Mensagem);
    break;
  case opmDestaqueVia:
    break;
  }
  // Visibility follows the caption after every message, whichever kind arrived, so an empty panel
  // does not stay on screen.
  if (PanelOperador && MensagemOperador)
    PanelOperador->SetVisible(!MensagemOperador->Caption().isEmpty());
  if (PanelCliente && MensagemCliente)
    PanelCliente->SetVisible(!MensagemCliente->Caption().isEmpty());
  // Lets the labels repaint while the component keeps the thread busy.
  ProcessarMensagens();
}

void TSITEF::TEFInfoECF(TInfoECF Operacao, QString &RetornoECF)
{
  switch (Operacao) {
  case ineSubTotal: RetornoECF = ValorTexto(ValorTotal()); break;
  // The state answered depends on the operation: "L" during a cancellation or reprint, "N" during
  // sales and prize redemption.
  case ineEstadoECF: RetornoECF = bReimpCancel ? QStringLiteral("L") : QStringLiteral("N"); break;
  case ineTotalAPagar: RetornoECF = QStringLiteral("0"); break;
  }
}

void TSITEF::TEFExibeMenu(const QString &Titulo, const QStringList &Opcoes, int &ItemSelecionado, bool &VoltarMenu)
{
  // The window works on a copy, so going back or cancelling leaves the component's selection
  // untouched.
  int item = ItemSelecionado;
  const TResultadoTela r = TelasSiTef().SelecaoTEF(Titulo, Opcoes, item);
  VoltarMenu = r == rtVoltar;
  if (r == rtConfirmar)
    ItemSelecionado = item;
}

// Answers the fields already settled by the payment line without asking, and passes the others to
// the window. A credit sale in 3 instalments answers "3" to fields 505 and 511, while 140 and 506
// get the date prepared by TransacaoDebito.
void TSITEF::TEFObtemCampo(const QString &Titulo, int TamanhoMinimo, int TamanhoMaximo, int TipoCampo,
                           TTipoCampoTEF Operacao, QString &Resposta, bool &Digitado, bool &VoltarMenu)
{
  QString automatica;
  bool conhecida = true;
  switch (TipoCampo) {
  case 140:
  case 506: automatica = sData; break;
  case 504:
  case -1: automatica = QStringLiteral("0,00"); break;
  case 505:
  case 511: automatica = QString::number(nQtdeParcela); break;
  default: conhecida = false;
  }
  if (conhecida) {
    Resposta = automatica;
    // Marked as typed, so the component takes the automatic value as if the operator had entered
    // it.
    Digitado = true;
    VoltarMenu = false;
    return;
  }
  // The window starts from the component's current value, and its text is copied back only on
  // confirmation. On cancel both flags are false, which tells it apart from going back.
  QString texto = Resposta;
  const TResultadoTela r =
      TelasSiTef().ObtemCampoTEF(Titulo, TamanhoMinimo, TamanhoMaximo, int(Operacao), TipoCampo, texto);
  Digitado = r == rtConfirmar;
  VoltarMenu = r == rtVoltar;
  if (Digitado)
    Resposta = texto;
}

} // namespace tef
