#include "payments/tef/DPOS.h"

#include "foundation/ConfigIni.h"
#include "core/Clock.h"
#include "core/Cp1252.h"
#include "core/Exceptions.h"
#include "core/IniFile.h"
#include "platform/fiscaldev/BibliotecaDPOS.h"

#include <QDir>
#include <QFile>

namespace tef {

namespace {

// Authorising networks of the D-POS library, code=name, each line exactly as the library's table holds it.
static const char *const kRedesDPOS[] = {
    "0001=Cielo",
    "0002=D-TEF 5",
    "0003=Nexxera",
    "0004=CooperCard",
    "0005=Vida Link",
    "0006=Oboé",
    "0007=Redecard",
    "0008=PrevSaúde",
    "0009=Dacasa",
    "0010=Comunix",
    "0011=EDM",
    "0012=Paggo",
    "0013=IBI Gen",
    "0014=Credi-Shop",
    "0015=Sicredi",
    "0016=Credmais",
    "0017=Amex",
    "0018=Tecban",
    "0019=Validata",
    "0020=Ultragaz",
    "0021=Fan Card",
    "0022=GetNet",
    "0023=Banrisul",
    "0024=One Card",
    "0025=IBI",
    "0026=GetNet LAC",
    "0027=Banescard",
    "0028=Neus",
    "0029=Central Card",
    "0030=Orbitall",
    "0031=Aura",
    "0032=Hipercard",
    "0033=UseCred",
    "0034=ComproCard",
    "0035=Itaú",
    "0036=Bradesco",
    "0037=Serasa",
    "0038=Special Card",
    "0039=ACSP",
    "0040=Teledata",
    "0041=Tivit",
    "0042=CDL Rio",
    "0043=Bozano",
    "0044=Fininvest",
    "0045=Qualycard",
    "0046=Direção",
    "0047=Multicheque",
    "0048=Poupcard",
    "0049=Sorocred",
    "0050=Chq Cardápio",
    "0051=Vale Refeição",
    "0052=SPC Brasil",
    "0053=SPC Poa",
    "0054=Losango",
    "0055=Zogbi",
    "0056=SPC Londrina",
    "0057=ACC Card",
    "0058=PortalCard",
    "0059=Corres Bancário",
    "0060=Resomaq",
    "0061=Softway",
    "0062=Intellisys",
    "0063=Banpará",
    "0064=Evangélico",
    "0065=Vale Card",
    "0066=Worker Card",
    "0067=Banese",
    "0068=PamCard",
    "0069=Telenet",
    "0070=Private Direção",
    "0071=Senffnet",
    "0072=ChequePre",
    "0073=PBM ePharma",
    "0074=PBM GetNet",
    "0075=PBM SevenPDV",
    "0076=PBM Funcional",
    "0077=Sysdata",
    "0078=ACPR",
    "0079=Policard",
    "0080=Expansiva",
    "0081=Credsystem",
    "0082=SmartShop",
    "0083=TelecomNet",
    "0084=CrediAliment",
    "0085=CheckExpress",
    "0086=WAPPA",
    "0087=Simers",
    "0088=Aut Dir Crachá",
    "0089=UpSight",
    "0090=Tendência",
    "0091=Autorizador POS",
    "0092=Accor",
    "0093=Cartesys 94",
    "00RV=95 Comunix Visa",
    "0096=DMCard",
    "0097=3ia",
    "0098=FirstData",
    "0099=SMC",
    "0100=Febraban",
    "0101=Siga Cred",
    "0102=Guedes Card",
    "0103=BR Premmia",
    "0104=Trel",
    "0105=epay",
    "0106=ICI",
    "0107=Netpoints",
    "0108=Algorix",
    "0109=Borba Card",
    "0110=Givex",
    "0111=Elavon",
    "0112=OrgCard",
    "0113=CSU",
    "0114=ECX Card",
    "0115=Brasil Card",
    "0116=Nalin",
    "0117=Libercard",
    "0118=Smart.Net",
    "0119=Mettacard",
    "0120=Rodobens",
    "0121=Global Payments",
    "0122=Sollus",
    "0123=Now Prepay",
    "0126=Nutricash",
    "0127=Stone",
    "0128=Ecopag",
    "0129=Cabal",
    "0130=Tribanco",
    "0131=Biz",
    "0136=Sipag",
};

const int kNaoEfetuada = 11;

// A zero-terminated Windows-1252 field in a buffer of the given size.
QByteArray Buffer(const QString &texto, int tamanho)
{
  QByteArray b(tamanho, '\0');
  const QByteArray t = ParaCp1252(texto).left(tamanho - 1);
  std::copy(t.begin(), t.end(), b.begin());
  return b;
}

// A field of n characters in a buffer just large enough.
QByteArray Campo(const QString &texto) { return Buffer(texto, static_cast<int>(texto.size()) + 1); }

QString Texto(const QByteArray &b) { return DeCp1252(QByteArray(b.constData())); }

// The library is loaded for one operation and unloaded at its end, whatever happens.
class Carga
{
public:
  Carga() : fOk(dpos::CarregarDLLDPOS()) {}
  ~Carga() { dpos::DescarregarDLLDPOS(); }
  bool Ok() const { return fOk; }

private:
  bool fOk;
};

QString CodigoOperacao(TTipoOperacao t)
{
  switch (t) {
  case toAV: return QStringLiteral("AV");
  case toFA: return QStringLiteral("FA");
  case toFL: return QStringLiteral("FL");
  case toPA: return QStringLiteral("PC");
  case toPD: return QStringLiteral("PD");
  }
  return QStringLiteral("AV");
}

TTEF *ConfigTEF() { return TConfigIni::GetInstance()->TEF(); }

QStringList LerLinhas(const QString &arquivo)
{
  QFile f(arquivo);
  if (!f.open(QIODevice::ReadOnly))
    return {};
  QString texto = DecodificarTextoArquivo(f.readAll());
  texto.remove(u'\r');
  if (texto.endsWith(u'\n'))
    texto.chop(1);
  return texto.isEmpty() ? QStringList() : texto.split(u'\n');
}

} // namespace

TDPOS::TDPOS()
{
  for (const char *linha : kRedesDPOS)
    fTabelaRedesAut << QString::fromUtf8(linha);
}

TDPOS::~TDPOS() = default;

void TDPOS::VerificaRetorno(int codigo)
{
  if (codigo == kNaoEfetuada)
    throw Exception(TextoTransacaoNaoEfetuada());
}

QString TDPOS::Pdv() const { return FormatarCampoNumero(ConfigTEF()->PDV(), 3); }

QString TDPOS::ArquivoCupom(const QString &nome) const { return QDir(ConfigTEF()->CaminhoCupom()).filePath(nome); }

QString TDPOS::ComprovanteAtual()
{
  try {
    QFile f(ArquivoCupom(GetNumControle() + u'.' + Pdv()));
    if (!f.exists() || !f.open(QIODevice::ReadOnly))
      return QString();
    return DecodificarTextoArquivo(f.readAll());
  } catch (...) {
    return QString();
  }
}

bool TDPOS::InicializaDia()
{
  try {
    Carga carga;
    dpos::InicializaDPOS();
    return true;
  } catch (const std::exception &e) {
    Relancar(QStringLiteral("TDPOS.InicializaDia"), e);
  }
}

bool TDPOS::FinalizaDia()
{
  try {
    Carga carga;
    dpos::FinalizaDPOS();
    return true;
  } catch (const std::exception &e) {
    Relancar(QStringLiteral("TDPOS.FinalizaDia"), e);
  }
}

bool TDPOS::EfetuaTransacao(const TTransacao &Transacao)
{
  Carga carga;
  if (!carga.Ok())
    return false;
  SetNumControle(QString());
  bool efetuada = false;
  switch (Transacao.Tipo) {
  case ttCredito: efetuada = TransacaoCredito(Transacao); break;
  case ttDebito: efetuada = TransacaoDebito(Transacao); break;
  case ttVoucher: efetuada = TransacaoVoucher(Transacao); break;
  case ttPrivateLabel: return false;
  }
  if (efetuada) {
    GetDadosTransacao();
    auto t = std::make_unique<TTransacaoEfetuada>();
    t->SetNumeroControle(GetNumControle());
    t->SetCOO(Transacao.COO);
    t->SetFormaPgto(Transacao.NomeFormaPG);
    QString comprovante = ComprovanteAtual();
    comprovante.remove(u'\r');
    if (comprovante.endsWith(u'\n'))
      comprovante.chop(1);
    if (!comprovante.isEmpty())
      t->Comprovante1Via() = comprovante.split(u'\n');
    t->SetQtdeParcelas(Transacao.NumeroParcelas);
    t->SetValorOperacao(Transacao.Valor - vDesconto);
    t->SetImpressoCCD(false);
    t->SetTipo(Transacao.Tipo);
    fTransacoesEfetuadas.Add(std::move(t));
    fTransacoesEfetuadas.GravarArquivo();
    fTipoImpressao = tiVenda;
  }
  return efetuada;
}

bool TDPOS::TransacaoCredito(const TTransacao &Transacao)
{
  QByteArray valor = Campo(FormatarCampoValor(Transacao.Valor, 12, 2));
  QByteArray cupom = Campo(FormatarCampoNumero(Transacao.COO, 6));
  QByteArray controle = Buffer(FormatarCampoTexto(QString(), 6), 100);
  QByteArray tipo = Campo(CodigoOperacao(Transacao.TipoOperacao));
  QByteArray parcelas = Campo(FormatarCampoNumero(Transacao.NumeroParcelas, 2));
  QByteArray valorParcela = Campo(QStringLiteral("000000000000"));
  QByteArray taxa = Campo(FormatarCampoValor(Transacao.ValorTaxaServicos, 12, 2));
  QByteArray permite = Campo(QStringLiteral("N"));
  QByteArray reservado = Buffer(QString(), 160);
  nRetorno = dpos::TransacaoCartaoCreditoCompleta(valor.data(), cupom.data(), controle.data(), tipo.data(),
                                                  parcelas.data(), valorParcela.data(), taxa.data(), permite.data(),
                                                  reservado.data());
  VerificaRetorno(nRetorno);
  SetNumControle(Texto(controle));
  // Any code but "not carried out" counts as made, as the library's callers always took it.
  return nRetorno != kNaoEfetuada;
}

bool TDPOS::TransacaoDebito(const TTransacao &Transacao)
{
  QByteArray valor = Campo(FormatarCampoValor(Transacao.Valor, 12, 2));
  QByteArray cupom = Campo(FormatarCampoNumero(Transacao.COO, 6));
  QByteArray controle = Buffer(FormatarCampoTexto(QString(), 6), 100);
  const int n = std::max(1, Transacao.NumeroParcelas);
  const QDate hoje = vz::Today();
  for (int i = 1; i <= n; ++i) {
    QString data;
    switch (Transacao.TipoOperacao) {
    case toPA: {
      const QDate mes = QDate(hoje.year(), hoje.month(), 1).addMonths(i);
      data = QStringLiteral("01") + FormatarCampoNumero(mes.month(), 2) + FormatarCampoNumero(mes.year(), 4);
      break;
    }
    case toPD: {
      const QDate d = Transacao.Data.date();
      data = FormatarCampoNumero(d.day(), 2) + FormatarCampoNumero(d.month(), 2) + FormatarCampoNumero(d.year(), 4);
      break;
    }
    default:
      data = QStringLiteral("00000000");
    }
    QByteArray tipo = Campo(CodigoOperacao(Transacao.TipoOperacao));
    QByteArray total = Campo(FormatarCampoNumero(n, 2));
    QByteArray numero = Campo(FormatarCampoNumero(i, 2));
    QByteArray bData = Campo(data);
    QByteArray valorParcela = Campo(QStringLiteral("000000000000"));
    QByteArray taxa = Campo(FormatarCampoValor(Transacao.ValorTaxaServicos, 12, 2));
    QByteArray permite = Campo(QStringLiteral("N"));
    QByteArray reservado = Buffer(QString(), 148);
    nRetorno = dpos::TransacaoCartaoDebitoCompleta(valor.data(), cupom.data(), controle.data(), tipo.data(),
                                                   total.data(), numero.data(), bData.data(), valorParcela.data(),
                                                   taxa.data(), permite.data(), reservado.data());
  }
  SetNumControle(Texto(controle));
  return nRetorno != kNaoEfetuada;
}

bool TDPOS::TransacaoVoucher(const TTransacao &Transacao)
{
  QByteArray valor = Campo(FormatarCampoValor(Transacao.Valor, 12, 2));
  QByteArray cupom = Campo(FormatarCampoNumero(Transacao.COO, 6));
  QByteArray controle = Buffer(FormatarCampoTexto(QString(), 6), 100);
  QByteArray reservado = Buffer(QString(), 160);
  nRetorno = dpos::TransacaoCartaoVoucherCompleta(valor.data(), cupom.data(), controle.data(), reservado.data());
  VerificaRetorno(nRetorno);
  SetNumControle(Texto(controle));
  return nRetorno != kNaoEfetuada;
}

void TDPOS::GetDadosTransacao()
{
  try {
    QByteArray log = Buffer(QString(), 267);
    dpos::ObtemLogUltimaTransacao(log.data());
    const QString l = Texto(log);
    sUltimosQuatroDigitos = l.mid(73, 4);
    sDataExpiracao = l.mid(98, 4);
    sNumeroAutorizacao = l.mid(166, 6);
    const QString rede = l.mid(251, 4).rightJustified(4, u'0');
    sInstituicaoFinanceira.clear();
    for (const QString &linha : fTabelaRedesAut) {
      const qsizetype igual = linha.indexOf(u'=');
      if (linha.left(igual) == rede) {
        sInstituicaoFinanceira = linha.mid(igual + 1);
        break;
      }
    }

    QByteArray estendido = Buffer(QStringLiteral("LOGESTENDIDO"), 267);
    dpos::ObtemLogUltimaTransacao(estendido.data());
    const QString e = Texto(estendido);
    bool ok = false;
    const qint64 centavos = e.mid(50, 12).trimmed().toLongLong(&ok);
    vDesconto = ok ? Currency::FromRaw(centavos * 100) : Currency();
    nBandeira = e.mid(74, 4).trimmed().toInt();
    sCnpj = e.mid(119, 14);
    sDonoCartao = e.mid(169, 32).trimmed();
    sBinCartao.clear();
  } catch (const std::exception &ex) {
    Relancar(QStringLiteral("TDPOS.GetDadosTransacao"), ex);
  }
}

bool TDPOS::Confirmacao(TTipoTransacao Tipo, const QString &NumeroControle)
{
  try {
    Carga carga;
    QByteArray controle = Buffer(FormatarCampoTexto(NumeroControle, 6), 100);
    switch (Tipo) {
    case ttCredito: nRetorno = dpos::ConfirmaCartaoCredito(controle.data()); break;
    case ttDebito: nRetorno = dpos::ConfirmaCartaoDebito(controle.data()); break;
    case ttVoucher: nRetorno = dpos::ConfirmaCartaoVoucher(controle.data()); break;
    case ttPrivateLabel: return false;
    }
    VerificaRetorno(nRetorno);
    return nRetorno == 0;
  } catch (const std::exception &e) {
    Relancar(QStringLiteral("TDPOS.Confirmacao"), e);
  }
}

bool TDPOS::FinalizaTransacao()
{
  try {
    Carga carga;
    nRetorno = dpos::FinalizaTransacao();
    VerificaRetorno(nRetorno);
    return nRetorno == 0;
  } catch (const std::exception &e) {
    Relancar(QStringLiteral("TDPOS.FinalizaTransacao"), e);
  }
}

int TDPOS::MapearBandeira(int bandeira)
{
  switch (bandeira) {
  case 1:
  case 2:
  case 3: return bandeira;
  case 5: return 7;
  case 6: return 5;
  case 9: return 8;
  case 12: return 4;
  case 15: return 9;
  case 23: return 6;
  default: return 99;
  }
}

TDadosNFCe TDPOS::GetDadosNFCe()
{
  TDadosNFCe d;
  d.CNPJ = sCnpj;
  d.Bandeira = MapearBandeira(nBandeira);
  d.NumeroAutorizacao = sNumeroAutorizacao;
  d.BinCartao = sBinCartao;
  d.InstituicaoFinanceira = sInstituicaoFinanceira;
  d.DonoCartao = sDonoCartao;
  d.DataExpiracao = sDataExpiracao;
  d.UltimosQuatroDigitos = sUltimosQuatroDigitos;
  PreencherBrancos(d);
  return d;
}

bool TDPOS::CancelamentoPagamento(const QString &NumeroControle)
{
  try {
    Carga carga;
    QByteArray controle = Buffer(FormatarCampoTexto(NumeroControle, 6), 100);
    nRetorno = dpos::TransacaoCancelamentoPagamento(controle.data());
    if (nRetorno == 0) {
      nRetorno = dpos::ConfirmaCartao(controle.data());
      SetNumControle(Texto(controle));
    }
    VerificaRetorno(nRetorno);
    if (nRetorno != 0)
      return false;
    fTipoImpressao = tiCancelamento;
    return true;
  } catch (const std::exception &e) {
    Relancar(QStringLiteral("TDPOS.CancelamentoPagamento"), e);
  }
}

bool TDPOS::TransacaoResumoVendas(const QString &NumeroControle)
{
  try {
    Carga carga;
    QByteArray controle = Buffer(FormatarCampoTexto(NumeroControle, 6), 100);
    nRetorno = dpos::TransacaoResumoVendas(controle.data());
    VerificaRetorno(nRetorno);
    return true;
  } catch (const std::exception &e) {
    Relancar(QStringLiteral("TDPOS.TransacaoResumoVendas"), e);
  }
}

bool TDPOS::ConsultaParcelas(const QString &NumeroControle)
{
  try {
    Carga carga;
    QByteArray controle = Buffer(FormatarCampoTexto(NumeroControle, 6), 100);
    nRetorno = dpos::TransacaoConsultaParcelas(controle.data());
    VerificaRetorno(nRetorno);
    return true;
  } catch (const std::exception &e) {
    Relancar(QStringLiteral("TDPOS.ConsultaParcelas"), e);
  }
}

bool TDPOS::ReimpressaoCupom()
{
  try {
    Carga carga;
    QFile::remove(ArquivoCupom(QStringLiteral("ULTIMO.PRN")));
    nRetorno = dpos::TransacaoReimpressaoCupom();
    VerificaRetorno(nRetorno);
    fTipoImpressao = tiReimpressao;
    return true;
  } catch (const std::exception &e) {
    Relancar(QStringLiteral("TDPOS.ReimpressaoCupom"), e);
  }
}

bool TDPOS::IdentificacaoAutomacaoComercial(const QString &NomeAutomacao, const QString &VersaoAutomacao)
{
  try {
    Carga carga;
    QByteArray nome = Buffer(FormatarCampoTexto(NomeAutomacao, 20), 40);
    QByteArray versao = Buffer(FormatarCampoTexto(VersaoAutomacao, 20), 40);
    QByteArray reservado = Buffer(QStringLiteral("1"), 160);
    nRetorno = dpos::IdentificacaoAutomacaoComercial(nome.data(), versao.data(), reservado.data());
    VerificaRetorno(nRetorno);
    return nRetorno == 0;
  } catch (const std::exception &e) {
    Relancar(QStringLiteral("TDPOS.IdentificacaoAutomacaoComercial"), e);
  }
}

bool TDPOS::TransacaoResgatePremio(int COO, const QString &NumeroControle)
{
  try {
    Carga carga;
    QByteArray cupom = Buffer(FormatarCampoNumero(COO, 6), 100);
    QByteArray controle = Buffer(FormatarCampoTexto(NumeroControle, 6), 100);
    nRetorno = dpos::TransacaoResgatePremio(cupom.data(), controle.data());
    VerificaRetorno(nRetorno);
    return nRetorno == 0;
  } catch (const std::exception &e) {
    Relancar(QStringLiteral("TDPOS.TransacaoResgatePremio"), e);
  }
}

QStringList TDPOS::GetImpressao(const QString &NumeroControle)
{
  switch (fTipoImpressao) {
  case tiVenda:
    return LerLinhas(ArquivoCupom(NumeroControle.rightJustified(6, u'0') + u'.' + Pdv()));
  case tiReimpressao:
    return LerLinhas(ArquivoCupom(QStringLiteral("ULTIMO.PRN")));
  case tiCancelamento:
    return LerLinhas(ArquivoCupom(GetNumControle() + u'.' + Pdv()));
  }
  return {};
}

} // namespace tef
