#include "fiscal/nfe/EmissorNFe.h"

#include "fiscal/nfe/ImpressaoNFe.h"
#include "data/EmpresaAtual.h"
#include "foundation/Configuracoes.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/IniFile.h"
#include "core/Instalacao.h"
#include "core/Pastas.h"
#include "schema/DadosReferencia.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace emissaonfe {

namespace {

struct TEstado
{
  TEmissorNFe *instancia = nullptr;
  std::unique_ptr<nfe::TMotorNFe> motor;
  TConfiguracaoEmail email;
  QSqlDatabase conector;
  QString arquivoXML, arquivoEvento;
};

TEstado &Estado()
{
  static TEstado e;
  return e;
}

bool UFValida(const QString &uf)
{
  static const QStringList ufs = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                                  "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};
  return ufs.contains(uf.trimmed().toUpper());
}

bool Booleano(const QVariant &v)
{
  const QString t = v.toString().trimmed().toLower();
  return t == u"true" || t == u"1" || t == u"s" || t == u"sim";
}

int Inteiro(const QVariant &v, int padrao)
{
  bool ok = false;
  const int n = v.toString().trimmed().toInt(&ok);
  return ok ? n : padrao;
}

} // namespace

TEmissorNFe::TEmissorNFe()
{
  // The engine is made once per process, on the first emitter.
  if (!Estado().motor) {
    Estado().motor = std::make_unique<nfe::TMotorNFe>();
    Estado().motor->OnStatusChange = [](nfe::TStatusNFe s) {
      if (s == nfe::TStatusNFe::stIdle) {
        FecharStatus();
      } else {
        const QString texto = TextoStatus(s);
        if (!texto.isEmpty())
          ExibirStatus(QStringLiteral("Aguarde..."), texto);
      }
      QCoreApplication::processEvents();
    };
  }
  bCarregarLogo = true;
}

TEmissorNFe::~TEmissorNFe() = default;

void TEmissorNFe::DeleteInstance()
{
  Estado().instancia = nullptr;
}

TEmissorNFe *TEmissorNFe::Instancia()
{
  return Estado().instancia;
}

void TEmissorNFe::SetInstancia(TEmissorNFe *emissor)
{
  Estado().instancia = emissor;
}

QSqlDatabase TEmissorNFe::Conector()
{
  return Estado().conector;
}

void TEmissorNFe::ConsultaServicoSemEsperar(std::function<void(const TReturnBoolean &)> fim)
{
  fim(ConsultaServico());
}

nfe::TMotorNFe &TEmissorNFe::GetACBrNFe()
{
  return *Estado().motor;
}

bool TEmissorNFe::CertificadoLido()
{
  return GetACBrNFe().CertificadoLido();
}

const TConfiguracaoEmail &TEmissorNFe::ConfiguracaoEmail() const
{
  return Estado().email;
}

QString TEmissorNFe::ArquivoXML() const
{
  return Estado().arquivoXML;
}

QString TEmissorNFe::ArquivoEvento() const
{
  return Estado().arquivoEvento;
}

QString TEmissorNFe::Pasta(const QString &pasta)
{
  QString p = QString(pasta).replace(u'\\', u'/');
  if (!p.isEmpty() && !p.endsWith(u'/'))
    p += u'/';
  return p;
}

namespace {

// The program folder's own folder for the notes, made when missing.
QString PastaPadraoNFe(const QString &nome)
{
  const QString pasta = PastaPrograma() + QStringLiteral("NFe/") + nome + u'/';
  QDir().mkpath(pasta);
  return pasta;
}

} // namespace

QString TEmissorNFe::PastaEnviadas()
{
  const QString daEmpresa = Empresa().Enviadas.trimmed();
  return daEmpresa.isEmpty() ? PastaPadraoNFe(QStringLiteral("Enviadas")) : Pasta(daEmpresa);
}

QString TEmissorNFe::PastaRetorno()
{
  const QString daEmpresa = Empresa().Retorno.trimmed();
  return daEmpresa.isEmpty() ? PastaPadraoNFe(QStringLiteral("Retorno")) : Pasta(daEmpresa);
}

QString TEmissorNFe::TextoStatus(nfe::TStatusNFe status)
{
  using nfe::TStatusNFe;
  switch (status) {
  case TStatusNFe::stNFeStatusServico: return QStringLiteral("Verificando Status do servico...");
  case TStatusNFe::stNFeRecepcao: return QStringLiteral("Enviando dados da NFe...");
  case TStatusNFe::stNFeRetRecepcao: return QStringLiteral("Recebendo dados da NFe...");
  case TStatusNFe::stNFeConsulta: return QStringLiteral("Consultando NFe...");
  case TStatusNFe::stNFeCancelamento: return QStringLiteral("Enviando cancelamento de NFe...");
  case TStatusNFe::stNFeInutilizacao: return QStringLiteral("Enviando pedido de Inutilização...");
  case TStatusNFe::stNFeRecibo: return QStringLiteral("Consultando Recibo de Lote...");
  case TStatusNFe::stNFeCadastro: return QStringLiteral("Consultando Cadastro...");
  case TStatusNFe::stNFeEmail: return QStringLiteral("Enviando Email...");
  case TStatusNFe::stNFeCCe: return QStringLiteral("Enviando Carta de Correção...");
  case TStatusNFe::stNFeEvento: return QStringLiteral("Enviando Evento...");
  case TStatusNFe::stIdle: break;
  }
  return QString();
}

namespace {

// A trial or training day: the installation file may point the direct emitter at the local
// authority stand-in ([AutorizadorLocal] Endereco), trusting the certificate it made (Certificado).
void LerAutorizadorLocal(nfe::TConfiguracaoNFe &c)
{
  const TIniFile ini(ArquivoInstalacao());
  const QString secao = QStringLiteral("AutorizadorLocal");
  c.BaseAutorizador = ini.ReadString(secao, QStringLiteral("Endereco"), QString()).trimmed();
  c.CertificadosAutorizador.clear();
  if (c.BaseAutorizador.isEmpty())
    return;
  if (!c.BaseAutorizador.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive))
    throw Exception(QStringLiteral("O endereço do autorizador local (seção [AutorizadorLocal] de %1) deve começar com https://.")
                        .arg(ArquivoInstalacao()));
  const QString certificado = ini.ReadString(secao, QStringLiteral("Certificado"), QString()).trimmed();
  c.CertificadosAutorizador = QSslCertificate::fromPath(certificado);
  if (c.CertificadosAutorizador.isEmpty())
    throw Exception(QStringLiteral("Certificado do autorizador local não encontrado: \"%1\" (seção [AutorizadorLocal] de %2).")
                        .arg(certificado, ArquivoInstalacao()));
}

} // namespace

void TEmissorNFe::GetInstanceBase(TTipoVendaXML TipoVenda, const QSqlDatabase &Conector, TTipoOperacao TipoOperacao)
{
  TEstado &st = Estado();
  st.conector = Conector;
  const TEmpresa &emp = Empresa();
  if (!UFValida(emp.UF))
    throw Exception(QStringLiteral("Informe a UF (sigla do estado) do destinatário."));
  if (emp.Ambiente != 1 && emp.Ambiente != 2)
    throw Exception(QStringLiteral("Informe o tipo do ambiente."));
  if (emp.CRT < 1 || emp.CRT > 3)
    throw Exception(QStringLiteral("Informe o regime tributário."));
  auto cfg = [&](const char *grupo, const char *chave, const QVariant &padrao) {
    return GetConfig(QLatin1String(grupo), QLatin1String(chave), padrao, Conector);
  };

  TConfiguracaoEmail &m = st.email;
  m.Host = cfg("Email", "ServidorSMTP", QString()).toString();
  m.Porta = cfg("Email", "PortaEmail", QStringLiteral("587")).toString();
  m.Usuario = cfg("Email", "UsuarioEmail", QString()).toString();
  m.SenhaProtegida = cfg("Email", "SenhaEmail", QString()).toString();
  m.Remetente = cfg("Email", "EmailRemetente", QStringLiteral("nfe@empresa.com.br")).toString();
  m.NomeRemetente = cfg("Email", "NomeRemetente", QStringLiteral("Digite o Remetente")).toString();
  m.TLSImplicito = m.Porta.trimmed() == u"465";
  m.StartTLS = !m.TLSImplicito;
  m.VerificarCertificado = true;
  m.ConfirmacaoLeitura = false;

  nfe::TConfiguracaoNFe &c = st.motor->Configuracoes;
  const QString uf = emp.UF.trimmed().toUpper();
  c.UF = uf;
  c.tpAmb = emp.Ambiente;
  c.Visualizar = false;
  c.SalvarWS = false;
  c.AjustaAguardaConsultaRet = Booleano(cfg("NFe", "AjustarAguardarEmissao", QStringLiteral("True")));
  c.AguardarConsultaRet = Inteiro(cfg("NFe", "AguardarEmissao", 1000), 1000);
  c.Tentativas = Inteiro(cfg("NFe", "TentativaEmissao", 5), 5);
  c.IntervaloTentativas = Inteiro(cfg("NFe", "IntervaloEmissao", 1000), 1000);
  c.TimeOut = Inteiro(cfg("NFe", "TimeOut", 15000), 15000);

  c.SalvarArquivos = false;
  c.SepararPorMes = true;
  c.AdicionarLiteral = false;
  c.EmissaoPathNFe = false;
  c.SalvarEvento = false;
  c.SepararPorCNPJ = true;
  c.SepararPorModelo = true;
  c.PathSalvar = PastaRetorno();
  c.PathSchemas = cfg("NFe", "pastaSchemas", PastaSchemasNFePadrao()).toString();
  c.PathNFe = c.PathInu = c.PathEvento = PastaEnviadas();

  c.ForcarGerarTagRejeicao938 = TipoVenda == TTipoVendaXML::toNFCe ? nfe::TForcarTag938::Nunca : nfe::TForcarTag938::Sempre;
  c.CamposFatObrigatorios = true;
  c.ExibirErroSchema = true;
  c.RetirarAcentos = true;
  c.FormatoAlerta = QStringLiteral("TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.");
  const int tpEmissao = Inteiro(cfg("InfoGeral", "tpEmissao", QStringLiteral("1")), 1);
  c.FormaEmissao = tpEmissao >= 1 && tpEmissao <= 9 ? nfe::TFormaEmissao(tpEmissao - 1) : nfe::TFormaEmissao::teNormal;

  if (TipoVenda == TTipoVendaXML::toNFe) {
    c.ModeloDF = nfe::TModeloDF::NFe;
    c.VersaoDF = nfe::TVersaoDF::v400;
  } else {
    c.ModeloDF = nfe::TModeloDF::NFCe;
    const bool antiga = uf == u"CE" && Inteiro(cfg("NFe", "VersaoNFe", 1), 1) == 0;
    c.VersaoDF = antiga ? nfe::TVersaoDF::v310 : nfe::TVersaoDF::v400;
    c.VersaoQRCode = antiga ? nfe::TVersaoQRCode::v100 : nfe::TVersaoQRCode::v200;
  }
  c.IdCSC = emp.IdToken;
  c.CSC = emp.CSC;
  c.Salvar = TipoOperacao == TTipoOperacao::toEmissao;
  c.SSLType = Inteiro(cfg("NFe", "SSLType", 5), 5);
  LerAutorizadorLocal(c);

  // On this system a certificate is a PFX file (type 0, the default); type 1 keeps its settings but
  // signing and SEFAZ calls then ask for a PFX.
  switch (Inteiro(cfg("NFe", "TipoCertificado", 0), 0)) {
  case 0:
    c.SSLLib = nfe::TSSLLib::OpenSSL;
    c.ArquivoPFX = cfg("NFe", "CaminhoCertificado", QString()).toString();
    c.SenhaProtegida = cfg("NFe", "SenhaCertificado", QString()).toString();
    c.NumeroSerie.clear();
    break;
  case 1:
    c.SSLLib = nfe::TSSLLib::WinCrypt;
    c.HttpIndy = Booleano(cfg("NFe", "httpIndy", QStringLiteral("False")));
    c.ArquivoPFX.clear();
    c.SenhaProtegida.clear();
    c.NumeroSerie = cfg("NFe", "numeroSerieCertificado", QString()).toString();
    break;
  default:
    break;
  }
  // The engine keeps the certificate it opened while these settings and the file stay as they are.
  st.arquivoXML.clear();
  st.arquivoEvento.clear();
}

TReturnString TEmissorNFe::CaminhoXMLPelaChave(TTipoXML tipoXML, const QString &chave, const QString &sequencia)
{
  Q_UNUSED(sequencia);
  TReturnString r;
  r.Mensage = QStringLiteral("Erro desconhecido");
  if (chave.size() != 44) {
    r.Mensage = QStringLiteral("A chave deve conter 44 caracteres");
    return r;
  }
  const QString anoMes = QStringLiteral("20") + chave.mid(2, 2) + chave.mid(4, 2);
  const QString modelo = GetACBrNFe().Configuracoes.ModeloDF == nfe::TModeloDF::NFe ? QStringLiteral("NFe/")
                                                                                     : QStringLiteral("NFCe/");
  const QString sufixo = tipoXML == TTipoXML::txNFe            ? QStringLiteral("-nfe.xml")
                         : tipoXML == TTipoXML::txCancelamento ? QStringLiteral("-eve-canc.xml")
                                                               : QStringLiteral("-eve-cce.xml");
  r.Value = PastaEnviadas() + Empresa().CNPJ + u'/' + modelo + anoMes + u'/' + chave + sufixo;
  r.HasError = false;
  r.Mensage.clear();
  return r;
}

TReturnBoolean TEmissorNFe::CarregarPelaChave(TTipoXML tipoXML, const QString &chave, const QString &numCCe)
{
  TReturnBoolean r;
  r.Mensage = QStringLiteral("Erro desconhecido");
  const TReturnString caminho = CaminhoXMLPelaChave(tipoXML, chave, numCCe);
  if (caminho.HasError) {
    r.Mensage = caminho.Mensage;
    return r;
  }
  return tipoXML == TTipoXML::txNFe ? LerArquivoXML(caminho.Value) : LerArquivoEvento(caminho.Value);
}

TReturnBoolean TEmissorNFe::LerArquivoXML(const QString &fileName)
{
  TReturnBoolean r;
  Estado().arquivoXML.clear();
  GetACBrNFe().NotasFiscais.clear();
  if (!QFileInfo::exists(fileName)) {
    r.Mensage = QStringLiteral("Arquivo não encontrado.");
    return r;
  }
  try {
    r.Value = GetACBrNFe().CarregarArquivo(fileName);
    r.HasError = false;
    Estado().arquivoXML = fileName;
  } catch (const std::exception &) {
    r.Mensage = QStringLiteral("Arquivo não é válido.");
    GetACBrNFe().NotasFiscais.clear();
  }
  return r;
}

TReturnBoolean TEmissorNFe::LerArquivoEvento(const QString &fileName)
{
  TReturnBoolean r;
  Estado().arquivoEvento.clear();
  GetACBrNFe().Eventos.clear();
  if (!QFileInfo::exists(fileName)) {
    r.Mensage = QStringLiteral("Arquivo não encontrado.");
    return r;
  }
  try {
    r.Value = GetACBrNFe().CarregarEvento(fileName);
    r.HasError = false;
    Estado().arquivoEvento = fileName;
  } catch (const std::exception &) {
    r.Mensage = QStringLiteral("Arquivo não é válido.");
    GetACBrNFe().Eventos.clear();
  }
  return r;
}

TReturnString TEmissorNFe::GetXML()
{
  TReturnString r;
  const auto &notas = GetACBrNFe().NotasFiscais;
  if (notas.isEmpty()) {
    r.Mensage = QStringLiteral("Xml não carregada.");
    return r;
  }
  r.Value = notas.first().xmlCarregado.isEmpty() ? notas.first().xmlOriginal : notas.first().xmlCarregado;
  r.HasError = false;
  return r;
}

bool TEmissorNFe::ValidarRegrasdeNegocios(QString &Erros)
{
  return GetACBrNFe().ValidarRegrasdeNegocios(Erros);
}

bool TEmissorNFe::GravarXML(const QString &PathNomeArquivo)
{
  Estado().arquivoXML.clear();
  const bool r = GetACBrNFe().GravarXML(PathNomeArquivo);
  if (!GetACBrNFe().NotasFiscais.isEmpty())
    Estado().arquivoXML = GetACBrNFe().NotasFiscais.first().nomeArq;
  return r;
}

bool TEmissorNFe::GravarEvento(TpcnTpEvento TipoEvento, const QString &PathNomeArquivo)
{
  Q_UNUSED(PathNomeArquivo);
  nfe::TMotorNFe &m = GetACBrNFe();
  if (m.NotasFiscais.isEmpty() || m.XmlRetornoEvento.isEmpty())
    return false;
  const nfe::TNFe &nota = m.NotasFiscais.first().nfe;
  const QString arquivo = m.PastaDaNota(nota) + nota.Chave() +
                          (TipoEvento == TpcnTpEvento::teCCe ? QStringLiteral("-eve-cce.xml") : QStringLiteral("-eve-canc.xml"));
  QDir().mkpath(QFileInfo(arquivo).absolutePath());
  QFile f(arquivo);
  if (!f.open(QIODevice::WriteOnly) || f.write(m.XmlRetornoEvento.toUtf8()) < 0)
    return false;
  Estado().arquivoEvento = arquivo;
  return true;
}

TReturnBoolean TEmissorNFe::EventoRegistrado(TpcnTpEvento, int, QString *)
{
  TReturnBoolean r;
  r.HasError = false;
  return r;
}

TReturnString TEmissorNFe::SelecionarCertificado()
{
  TReturnString r;
  r.Mensage = QStringLiteral("O repositório de certificados do Windows não existe neste sistema: informe o arquivo PFX "
                             "do certificado em Manutenção >> Configurações >> NF-e.");
  return r;
}

TReturnList<QString> TEmissorNFe::GetXMLsPeriodo(const QDate &aInicio, const QDate &aFim)
{
  TReturnList<QString> r;
  const QString base = PastaEnviadas() + Empresa().CNPJ + u'/';
  QDate mes(aInicio.year(), aInicio.month(), 1);
  const QDate ultimo(aFim.year(), aFim.month(), 1);
  for (; mes.isValid() && mes <= ultimo; mes = mes.addMonths(1))
    for (const char *tipo : {"NFe/", "NFCe/", "CTe/", "MDFe/"}) {
      const QString pasta = base + QLatin1String(tipo) + mes.toString(QStringLiteral("yyyyMM")) + u'/';
      if (QFileInfo(pasta).isDir())
        r.Value.append(pasta);
    }
  r.HasError = r.Value.isEmpty();
  if (r.HasError)
    r.Mensage = QStringLiteral("Nenhuma pasta de XML encontrada no período.");
  return r;
}

void TEmissorNFe::Imprimir() { TImpressaoNFe(*this, bCarregarLogo).Imprimir(); }
void TEmissorNFe::ImprimirCancelado() { TImpressaoNFe(*this, bCarregarLogo).ImprimirCancelado(); }
void TEmissorNFe::ImprimirCCE() { TImpressaoNFe(*this, bCarregarLogo).ImprimirCCE(); }

TReturnBoolean TEmissorNFe::EnviarEmail(const QString &xml, const QString &email)
{
  return TImpressaoNFe(*this, bCarregarLogo).EnviarEmail(xml, email);
}

TReturnList<TresDFe> TEmissorNFe::GetNFeDistribuicao(qint64 &UltNSU)
{
  return TDistribuicaoNFe(GetACBrNFe()).GetNFeDistribuicao(UltNSU);
}

TReturnString TEmissorNFe::DownloadNFe(const QString &chave) { return TDistribuicaoNFe(GetACBrNFe()).DownloadNFe(chave); }

TReturnBoolean TEmissorNFe::ManifestacaoDestinario(TTipoManifestacao TipoManifestacao, const QString &chave,
                                                   const QString &justificativa)
{
  return ManifestacaoDestinario(TipoManifestacao, QStringList{chave}, justificativa);
}

TReturnBoolean TEmissorNFe::ManifestacaoDestinario(TTipoManifestacao TipoManifestacao, const QStringList &LstChaves,
                                                   const QString &justificativa)
{
  return TDistribuicaoNFe(GetACBrNFe()).ManifestacaoDestinario(TipoManifestacao, LstChaves, justificativa);
}

QString TEmissorNFe::ConferirCancelamento(int notas, const QString &motivo)
{
  if (notas != 1)
    return QStringLiteral("Informe uma NFe para cancelamento");
  if (motivo.size() < 15 || motivo.size() > 1000)
    return QStringLiteral(
        "O motivo para cancelamento da NFe deve ter no mínimo 15 caracteres e no máximo 1000 caracteres.");
  return {};
}

QString TEmissorNFe::ConferirCartaCorrecao(int notas, int nSeqEvento, const QString &texto)
{
  if (notas != 1)
    return QStringLiteral("Informe uma NFe para carta de correção");
  if (nSeqEvento < 1)
    return QStringLiteral("O número seguencial de evento deve ser maior ou igual a um.");
  if (texto.size() < 15 || texto.size() > 1000)
    return QStringLiteral("O texto deve conter no mínimo 15 e no máximo 1000 caracteres.");
  return {};
}

QString TEmissorNFe::ConferirInutilizacao(const QString &ACNPJ, const QString &AJustificativa, int AModelo, int ASerie,
                                          int ANumeroInicial, int ANumeroFinal)
{
  if (ACNPJ.isEmpty())
    return QStringLiteral("Informe o CNPJ.");
  if (AJustificativa.isEmpty())
    return QStringLiteral("Informe a Justificativa.");
  if (AModelo <= 54)
    return QStringLiteral("Informe o Modelo.");
  if (ASerie < 0)
    return QStringLiteral("Informe a Série.");
  if (ANumeroInicial <= 0)
    return QStringLiteral("Informe o número inicial.");
  if (ANumeroFinal <= 0)
    return QStringLiteral("Informe o número final.");
  return {};
}

} // namespace emissaonfe
