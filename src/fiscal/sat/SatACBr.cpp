#include "fiscal/sat/SatACBr.h"

#include "core/Clock.h"
#include "core/Cp1252.h"
#include "core/Datas.h"
#include "core/Dialogos.h"
#include "core/Texto.h"
#include "core/Validadores.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>
#include <QXmlStreamWriter>

namespace sat {

namespace {

QString Base64ParaTextoSat(const QString &b64) { return QString::fromUtf8(QByteArray::fromBase64(b64.toLatin1())); }

const QList<int> kUFsIBGE = {11, 12, 13, 14, 15, 16, 17, 21, 22, 23, 24, 25, 26, 27, 28, 29, 31, 32, 33, 35, 41, 42,
                             43, 50, 51, 52, 53};

void ChecarCNPJSat(const QString &cnpj, const QString &mensagem)
{
  if (cnpj == QLatin1String("11111111111111"))
    return;
  if (!CNPJValido(RemoverCaracteresEspeciais(cnpj)))
    throw ESat(mensagem);
}

QString LerArquivoTextoSat(const QString &nome)
{
  if (nome.trimmed().isEmpty())
    throw ESat(QStringLiteral("Nome do arquivo em branco."));
  QFile f(nome);
  if (!f.exists())
    throw ESat(QStringLiteral("Arquivo não encontrado."));
  if (!f.open(QIODevice::ReadOnly))
    throw ESat(QStringLiteral("Arquivo não encontrado."));
  return QString::fromUtf8(f.readAll());
}

void GravarArquivoTextoSat(const QString &nome, const QString &texto)
{
  QSaveFile f(nome);
  if (!f.open(QIODevice::WriteOnly) || f.write(texto.toUtf8()) < 0 || !f.commit())
    throw ESat(QStringLiteral("Não foi possível gravar o arquivo ") + nome);
}

} // namespace

TResposta LerRespostaSAT(const QString &texto)
{
  TResposta r;
  r.RetornoStr = texto;
  r.RetornoLst = texto.split(u'|');
  const QStringList &c = r.RetornoLst;
  if (c.size() < 2)
    return r;
  r.NumeroSessao = c.at(0).trimmed().toInt();
  r.CodigoDeRetorno = c.at(1).trimmed().toInt();
  auto campo = [&](int i) { return i < c.size() ? c.at(i) : QString(); };
  if (r.CodigoDeRetorno >= 6000 && r.CodigoDeRetorno < 8000) {
    r.CodigoDeErro = campo(2).trimmed().toInt();
    r.MensagemRetorno = campo(3);
    r.CodigoSEFAZ = campo(4).trimmed().toInt();
    r.MensagemSEFAZ = campo(5);
    if (r.CodigoDeRetorno == 6000 || r.CodigoDeRetorno == 7000)
      r.Dados = Base64ParaTextoSat(campo(6));
  } else {
    r.MensagemRetorno = campo(2);
    r.CodigoSEFAZ = campo(3).trimmed().toInt();
    r.MensagemSEFAZ = campo(4);
    if (r.CodigoDeRetorno == 15000)
      r.Dados = Base64ParaTextoSat(campo(5));
  }
  return r;
}

TSat *TSatACBr::GetInstance()
{
  if (TSat *s = Instancia())
    return s;
  try {
    return Registrar(std::unique_ptr<TSat>(new TSatACBr()));
  } catch (const std::exception &e) {
    throw Exception(QStringLiteral("TSatACBr.GetInstance: ") + ExceptionMessage(e));
  }
}

QPair<QString, QString> TSatACBr::Cod() const { return {QStringLiteral("codigoDeAtivacao"), fConfig.CodigoAtivacao}; }

void TSatACBr::Comando(const QString &metodo, const TParametrosSat &parametros)
{
  const int sessao = ProximoNumeroSessao(true, false);
  fUltima = TResposta{};
  fUltima.NumeroSessao = sessao;
  fUltima = LerResposta(metodo, Chamar(metodo, sessao, parametros));
  if (fUltima.RetornoLst.size() < 2)
    fUltima.NumeroSessao = sessao;
  RegistrarLog(sessao, fUltima);
}

TResposta TSatACBr::LerResposta(const QString &, const QString &texto) { return LerRespostaSAT(texto); }

QString TSatACBr::Chamar(const QString &metodo, int s, const TParametrosSat &p)
{
  auto v = [&](int i) { return ParaCp1252(p.at(i).second); };
  auto n = [&](int i) { return p.at(i).second.toInt(); };
  cfe::TBibliotecaSAT &b = fBiblioteca;
  if (metodo == QLatin1String("ConsultarSAT"))
    return b.ConsultarSAT(s);
  if (metodo == QLatin1String("AtualizarSoftwareSAT"))
    return b.AtualizarSoftwareSAT(s, v(0));
  if (metodo == QLatin1String("ConsultarNumeroSessao"))
    return b.ConsultarNumeroSessao(s, v(0), n(1));
  if (metodo == QLatin1String("EnviarDadosVenda"))
    return b.EnviarDadosVenda(s, v(0), v(1));
  if (metodo == QLatin1String("CancelarUltimaVenda"))
    return b.CancelarUltimaVenda(s, v(0), v(1), v(2));
  if (metodo == QLatin1String("TesteFimAFim"))
    return b.TesteFimAFim(s, v(0), v(1));
  if (metodo == QLatin1String("TrocarCodigoDeAtivacao"))
    return b.TrocarCodigoDeAtivacao(s, v(0), n(1), v(2), v(3));
  if (metodo == QLatin1String("AtivarSAT"))
    return b.AtivarSAT(s, n(0), v(1), v(2), n(3));
  if (metodo == QLatin1String("AssociarAssinatura"))
    return b.AssociarAssinatura(s, v(0), v(1), v(2));
  if (metodo == QLatin1String("BloquearSAT"))
    return b.BloquearSAT(s, v(0));
  if (metodo == QLatin1String("DesbloquearSAT"))
    return b.DesbloquearSAT(s, v(0));
  if (metodo == QLatin1String("ComunicarCertificadoICPBRASIL"))
    return b.ComunicarCertificadoICPBRASIL(s, v(0), v(1));
  if (metodo == QLatin1String("ExtrairLogs"))
    return b.ExtrairLogs(s, v(0));
  if (metodo == QLatin1String("ConfigurarInterfaceDeRede"))
    return b.ConfigurarInterfaceDeRede(s, v(0), v(1));
  if (metodo == QLatin1String("ConsultarStatusOperacional"))
    return b.ConsultarStatusOperacional(s, v(0));
  throw ESat(QStringLiteral("Comando do SAT desconhecido: ") + metodo);
}

QString TSatACBr::MensagemResposta() const
{
  return fUltima.CodigoDeRetorno <= 0 ? QStringLiteral("Sem resposta do SAT/MFe.") : fUltima.MensagemRetorno;
}

QString TSatACBr::TextoResposta(const QString &mensagem) const
{
  return QString::number(fUltima.CodigoDeRetorno).rightJustified(5, u'0') + u' ' + mensagem;
}

bool TSatACBr::Ativo()
{
  Comando(QStringLiteral("ConsultarSAT"), {});
  return fUltima.CodigoDeRetorno == 8000;
}

QString TSatACBr::AtualizarSoftwareSAT()
{
  try {
    Comando(QStringLiteral("AtualizarSoftwareSAT"), {Cod()});
    return TextoResposta(MensagemResposta());
  } catch (const std::exception &e) {
    return TextoResposta(ExceptionMessage(e));
  }
}

QString TSatACBr::ConsultarSat()
{
  try {
    Comando(QStringLiteral("ConsultarSAT"), {});
    return TextoResposta(MensagemResposta());
  } catch (const std::exception &e) {
    return TextoResposta(ExceptionMessage(e));
  }
}

QString TSatACBr::ConsultarNumeroSessao(int Numero)
{
  try {
    if (Numero <= 0)
      throw ESat(QStringLiteral("Informe no número da sessão."));
    Comando(QStringLiteral("ConsultarNumeroSessao"), {Cod(), {QStringLiteral("cNumeroDeSessao"), QString::number(Numero)}});
    return TextoResposta(MensagemResposta());
  } catch (const std::exception &e) {
    return TextoResposta(ExceptionMessage(e));
  }
}

bool TSatACBr::RecuperarVenda()
{
  for (int passo = 0;; ++passo) {
    if (!VerificarPerdaRetorno(fUltima.CodigoDeRetorno))
      return false;
    if (passo >= 1) {
      const QString texto = QStringLiteral("Erro: ") + MensagemRecuperacao() + u'\r' +
                            QStringLiteral("Deseja consultar se cupom foi emitido?");
      if (MensagemTempo(texto, fTituloPergunta, 30, std::nullopt, 1, false) != IDYES)
        return false;
    }
    ExibirStatus(fTituloStatus, QStringLiteral("Consultando CF-e..."));
    vz::Wait(1500);
    const int numero = fNumeroSessao;
    fConsultandoVenda = true;
    try {
      Comando(QStringLiteral("ConsultarNumeroSessao"), {Cod(), {QStringLiteral("cNumeroDeSessao"), QString::number(numero)}});
    } catch (...) {
      fConsultandoVenda = false;
      FecharStatus();
      throw;
    }
    fConsultandoVenda = false;
    FecharStatus();
    if (fUltima.CodigoDeRetorno == 6000)
      return true;
  }
}

bool TSatACBr::EnviarVenda(TSATDto *Venda)
{
  ValidarVenda(Venda);
  fCFe = MontarCFe(*Venda);
  const QString xml = RemoverAcentos(cfe::EscreverDadosVenda(fCFe));
  SalvarXML(xml, QString(), txsEnvio);
  Comando(QStringLiteral("EnviarDadosVenda"), {Cod(), {QStringLiteral("dadosVenda"), xml}});
  bool emitido = fUltima.CodigoDeRetorno == 6000;
  if (!emitido)
    emitido = RecuperarVenda();
  if (!emitido)
    return false;
  fCFe = cfe::LerCFe(fUltima.Dados);
  SalvarXML(fUltima.Dados, fCFe.Id, txsAutorizado);
  Venda->Chave = fCFe.Id;
  Venda->Data = fCFe.dEmi;
  Venda->Hora = fCFe.hEmi;
  Venda->NumCFe = fCFe.nCFe;
  Venda->NumSerie = fCFe.nserieSAT;
  return true;
}

bool TSatACBr::Cancelar(const QString &NomeArquivo)
{
  if (!NomeArquivo.isEmpty())
    CarregarArquivoCFe(NomeArquivo, false);
  // Without a CF-e there is nothing to cancel: the device is not asked.
  if (fCFe.Id.isEmpty()) {
    fUltima.Clear();
    fUltima.MensagemRetorno = QStringLiteral("Nenhum CF-e carregado para cancelar.");
    return false;
  }
  const QString xml = cfe::EscreverDadosCancelamento(fCFe.Id, fConfig.CnpjSH, QString::fromLatin1(fAssinatura),
                                                     fConfig.NumeroCaixa);
  const QString chave = fCFe.Id;
  SalvarXML(xml, chave, txsCancelamentoEnvio);
  Comando(QStringLiteral("CancelarUltimaVenda"), {Cod(), {QStringLiteral("chave"), chave}, {QStringLiteral("dadosCancelamento"), xml}});
  if (fUltima.CodigoDeRetorno != 7000)
    return false;
  fCFeCanc = cfe::LerCFe(fUltima.Dados);
  SalvarXML(fUltima.Dados, fCFeCanc.Id, txsCancelado);
  return true;
}

cfe::TCFe TSatACBr::VendaTeste() const
{
  cfe::TCFe c;
  c.versaoDadosEnt = fConfig.versaoDadosEnt;
  c.CNPJSH = fConfig.CnpjSH;
  c.signAC = QString::fromLatin1(fAssinatura);
  c.numeroCaixa = 1;
  c.emitCNPJ = fConfig.Emitente.CNPJ;
  c.emitIE = fConfig.Emitente.IE;
  c.emitIM = fConfig.Emitente.IM;
  c.indRatISSQN = QStringLiteral("N");
  c.destCNPJCPF = QStringLiteral("00000000191");
  c.destNome = QStringLiteral("CONSUMIDOR TESTE");
  cfe::TDetCFe d;
  d.nItem = 1;
  d.cProd = QStringLiteral("1");
  d.cEAN = QStringLiteral("9771518129002");
  d.xProd = QStringLiteral("PRODUTO TESTE");
  d.NCM = QStringLiteral("57024200");
  d.CFOP = QStringLiteral("5120");
  d.uCom = QStringLiteral("UN");
  d.qCom = Currency::FromInt(1);
  d.vUnCom = Currency::FromInt(10);
  d.obsFiscoDet.append({QStringLiteral("infAdProd"), QStringLiteral("Informacoes adicionais")});
  if (fConfig.Emitente.RegTrib == rtNormal) {
    d.CST = QStringLiteral("00");
    d.pICMS = Currency::FromInt(18);
  } else {
    d.CSOSN = QStringLiteral("102");
  }
  d.cstPIS = QStringLiteral("49");
  d.cstCOFINS = QStringLiteral("49");
  d.vItem12741 = Currency::Parse(QStringLiteral("1.20"));
  c.det.append(d);
  c.vCFeLei12741 = d.vItem12741;
  c.pgto.append({QStringLiteral("01"), Currency::FromInt(10), QString()});
  return c;
}

bool TSatACBr::TesteFimAFim()
{
  const QString xml = RemoverAcentos(cfe::EscreverDadosVenda(VendaTeste()));
  Comando(QStringLiteral("TesteFimAFim"), {Cod(), {QStringLiteral("dadosVenda"), xml}});
  return fUltima.CodigoDeRetorno == 9000;
}

bool TSatACBr::TrocarCodigoAtivacao(TSatTipoCodigo Tipo, const QString &CodigoAtual, const QString &NovoCodigo)
{
  if (CodigoAtual.isEmpty())
    throw ESat(QStringLiteral("Informe o código de ativação atual."));
  if (NovoCodigo.isEmpty())
    throw ESat(QStringLiteral("Informe o código de ativação novo."));
  Comando(QStringLiteral("TrocarCodigoDeAtivacao"),
          {{QStringLiteral("codigoDeAtivacao"), CodigoAtual}, {QStringLiteral("opcao"), QString::number(int(Tipo) + 1)},
           {QStringLiteral("novoCodigo"), NovoCodigo}, {QStringLiteral("confNovoCodigo"), NovoCodigo}});
  return fUltima.CodigoDeRetorno == 18000;
}

void TSatACBr::Ativar(const QString &CNPJEmitente, int UFEmitente)
{
  ChecarCNPJSat(CNPJEmitente, QStringLiteral("CNPJ do emitente inválido."));
  if (!kUFsIBGE.contains(UFEmitente))
    throw ESat(QStringLiteral("Código da UF inválido."));
  Comando(QStringLiteral("AtivarSAT"), {{QStringLiteral("subComando"), QStringLiteral("1")}, Cod(),
                                        {QStringLiteral("CNPJ"), RemoverCaracteresEspeciais(CNPJEmitente)},
                                        {QStringLiteral("cUF"), QString::number(UFEmitente)}});
}

void TSatACBr::AssociarAssinatura(const QString &CNPJEmitente, const QString &CNPJSoftwareHouse,
                                  const QString &Assinatura)
{
  ChecarCNPJSat(CNPJEmitente, QStringLiteral("CNPJ do emitente inválido."));
  ChecarCNPJSat(CNPJSoftwareHouse, QStringLiteral("CNPJ da Software House inválido."));
  if (Assinatura.isEmpty())
    throw ESat(QStringLiteral("Assinatura inválida."));
  const QString cnpjs = RemoverCaracteresEspeciais(CNPJEmitente) + RemoverCaracteresEspeciais(CNPJSoftwareHouse);
  Comando(QStringLiteral("AssociarAssinatura"),
          {Cod(), {QStringLiteral("CNPJvalue"), cnpjs}, {QStringLiteral("assinaturaCNPJs"), Assinatura}});
}

void TSatACBr::BloquearSat()
{
  Comando(QStringLiteral("BloquearSAT"), {Cod()});
}

void TSatACBr::DesbloquearSat()
{
  Comando(QStringLiteral("DesbloquearSAT"), {Cod()});
}

void TSatACBr::ComunicarSertificado(const QString &NomeArquivo)
{
  const QString certificado = LerArquivoTextoSat(NomeArquivo);
  Comando(QStringLiteral("ComunicarCertificadoICPBRASIL"), {Cod(), {QStringLiteral("certificado"), certificado}});
}

void TSatACBr::ExtrairLogs(const QString &NomeArquivo)
{
  if (NomeArquivo.trimmed().isEmpty())
    throw ESat(QStringLiteral("Nome do arquivo em branco."));
  Comando(QStringLiteral("ExtrairLogs"), {Cod()});
  if (fUltima.CodigoDeRetorno == 15000)
    GravarArquivoTextoSat(NomeArquivo, fUltima.Dados);
}

QString TSatACBr::XMLInterfaceRede() const
{
  static const char *const interfaces[] = {"ETHE", "WIFI"};
  static const char *const seguranca[] = {"NONE", "WEP", "WPA-PERSONAL", "WPA-ENTERPRISE"};
  static const char *const lans[] = {"DHCP", "PPPoE", "IPFIX"};
  QString xml;
  QXmlStreamWriter w(&xml);
  w.setAutoFormatting(true);
  w.writeStartElement(QStringLiteral("config"));
  w.writeTextElement(QStringLiteral("tipoInter"), QLatin1String(interfaces[fRede.tipoInter]));
  if (fRede.tipoInter == stiWIFI) {
    w.writeTextElement(QStringLiteral("SSID"), fRede.SSID);
    w.writeTextElement(QStringLiteral("seg"), QLatin1String(seguranca[fRede.Criptografia]));
    w.writeTextElement(QStringLiteral("codigo"), fRede.codigo);
  }
  w.writeTextElement(QStringLiteral("tipoLan"), QLatin1String(lans[fRede.Lan.Tipo]));
  if (fRede.Lan.Tipo == stlIPFIX) {
    w.writeTextElement(QStringLiteral("lanIP"), fRede.Lan.IP);
    w.writeTextElement(QStringLiteral("lanMask"), fRede.Lan.Mask);
    w.writeTextElement(QStringLiteral("lanGW"), fRede.Lan.GW);
    w.writeTextElement(QStringLiteral("lanDNS1"), fRede.Lan.DNS1);
    w.writeTextElement(QStringLiteral("lanDNS2"), fRede.Lan.DNS2);
  } else if (fRede.Lan.Tipo == stlPPPoE) {
    w.writeTextElement(QStringLiteral("usuario"), fRede.usuario);
    w.writeTextElement(QStringLiteral("senha"), fRede.senha);
  }
  w.writeTextElement(QStringLiteral("proxy"), QString::number(fRede.Proxy.Proxy));
  if (fRede.Proxy.Proxy != 0) {
    w.writeTextElement(QStringLiteral("proxy_ip"), fRede.Proxy.Ip);
    w.writeTextElement(QStringLiteral("proxy_porta"), QString::number(fRede.Proxy.Porta));
    w.writeTextElement(QStringLiteral("proxy_user"), fRede.Proxy.Usuario);
    w.writeTextElement(QStringLiteral("proxy_senha"), fRede.Proxy.Senha);
  }
  w.writeEndElement();
  return xml;
}

void TSatACBr::GerarXMLInterfaceRede(const QString &NomeArquivo)
{
  if (NomeArquivo.trimmed().isEmpty())
    throw ESat(QStringLiteral("Nome do arquivo em branco."));
  GravarArquivoTextoSat(NomeArquivo, XMLInterfaceRede());
}

void TSatACBr::LerXMLInterfaceRede(const QString &NomeArquivo)
{
  const QString xml = LerArquivoTextoSat(NomeArquivo);
  Comando(QStringLiteral("ConfigurarInterfaceDeRede"), {Cod(), {QStringLiteral("dadosConfiguracao"), xml}});
}

TResposta TSatACBr::GetResposta()
{
  TResposta r = fUltima;
  r.ChaveCFe = fCFe.Id;
  r.MensagemRetorno = MensagemResposta();
  r.Dados.clear();
  return r;
}

TSatStatus TSatACBr::GetStatusOperacional()
{
  Comando(QStringLiteral("ConsultarStatusOperacional"), {Cod()});
  return LerStatusOperacional(fUltima.RetornoLst, QStringLiteral("TSatACBr.GetStatusOperacional: "));
}

void TSatACBr::SetConfigSat(const TConfigSat *Configuracoes)
{
  if (!Configuracoes)
    throw ESat(QStringLiteral("Informe as configorações do SAT."));
  // The layout version must be a number (a point or a comma as the separator).
  Currency versao;
  if (!Currency::TryParse(QString(Configuracoes->versaoDadosEnt).replace(u',', u'.'), versao))
    throw EConvertError(QStringLiteral("'%1' não é um valor numérico válido.").arg(Configuracoes->versaoDadosEnt));
  AplicarConfigSat(*Configuracoes);
}

void TSatACBr::SetConfigRede(const TConfigRede &Configuracoes) { fRede = Configuracoes; }
void TSatACBr::SetConfigImpressao(const TConfigImpressao &Configuracoes) { fImpressao = Configuracoes; }
TConfigImpressao TSatACBr::GetConfigImpressao() { return fImpressao; }
TConfigRede TSatACBr::GetConfigRede() { return fRede; }
TConfigSat TSatACBr::GetConfigSat() { return fConfig; }

bool TSatACBr::Iniciar()
{
  TSat::Iniciar();
  if (fIntegradorAtivo)
    return true;
  fIntegradorAtivo = fBiblioteca.Carregar(fConfig.NomeDLL);
  return fIntegradorAtivo;
}

bool TSatACBr::Parar()
{
  fBiblioteca.Descarregar();
  fIntegradorAtivo = false;
  return true;
}

} // namespace sat
