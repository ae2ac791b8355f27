#include "platform/nfe/MotorNFe.h"

#include "core/Clock.h"
#include "core/LogErro.h"
#include "core/Segredo.h"
#include "platform/nfe/AssinaturaNFe.h"
#include "platform/nfe/EscritorNFe.h"
#include "platform/nfe/LeitorNFe.h"
#include "platform/nfe/QRCodeNFCe.h"
#include "platform/nfe/SchemaNFe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

#include <QXmlStreamReader>
#include <zlib.h>

namespace nfe {

namespace {

const QString kWsdlAcao = QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/");

QString LerTexto(const QString &arquivo)
{
  QFile f(arquivo);
  if (!f.open(QIODevice::ReadOnly))
    throw ENFeException(QStringLiteral("Não foi possível ler o arquivo ") + QDir::toNativeSeparators(arquivo));
  return QString::fromUtf8(f.readAll());
}

void GravarTexto(const QString &arquivo, const QString &texto)
{
  QDir().mkpath(QFileInfo(arquivo).absolutePath());
  QSaveFile f(arquivo);
  if (!f.open(QIODevice::WriteOnly) || f.write(texto.toUtf8()) < 0 || !f.commit())
    throw ENFeException(QStringLiteral("Não foi possível gravar o arquivo ") + QDir::toNativeSeparators(arquivo));
}

// Stored folders come with "\" as separator; the paths here use "/".
QString Pasta(const QString &pasta)
{
  QString p = QDir::fromNativeSeparators(QString(pasta).replace(u'\\', u'/'));
  if (!p.isEmpty() && !p.endsWith(u'/'))
    p += u'/';
  return p;
}

// Applies the protocols of a reply to the loaded notes; the reply then carries the status of its
// first note, as the callers read a one-note batch.
void AplicarProtocolos(QList<TNotaFiscal> &notas, TRetorno &ret)
{
  for (const TProtocolo &p : ret.protNFe)
    for (TNotaFiscal &n : notas)
      if (n.nfe.Chave() == p.chNFe) {
        n.protocolo = p;
        n.confirmada = p.cStat == 100 || p.cStat == 150;
      }
  if (!ret.protNFe.isEmpty()) {
    ret.cStat = ret.protNFe.first().cStat;
    ret.xMotivo = ret.protNFe.first().xMotivo;
  }
}

} // namespace

int CodigoUFIBGE(const QString &uf)
{
  static const QHash<QString, int> t = {
      {"RO", 11}, {"AC", 12}, {"AM", 13}, {"RR", 14}, {"PA", 15}, {"AP", 16}, {"TO", 17}, {"MA", 21}, {"PI", 22},
      {"CE", 23}, {"RN", 24}, {"PB", 25}, {"PE", 26}, {"AL", 27}, {"SE", 28}, {"BA", 29}, {"MG", 31}, {"ES", 32},
      {"RJ", 33}, {"SP", 35}, {"PR", 41}, {"SC", 42}, {"RS", 43}, {"MS", 50}, {"MT", 51}, {"GO", 52}, {"DF", 53}};
  return t.value(uf.trimmed().toUpper(), 0);
}

// The PFX as read and, once a signature asked for it, its key opened; what it was opened from tells
// when the settings or the file have changed since.
struct TMotorNFe::TCertificadoAberto
{
  QString arquivo, senhaProtegida;
  QDateTime modificado, alterado;
  qint64 tamanho = -1;
  QByteArray pfx;
  std::unique_ptr<TChaveAssinatura> chave;

  ~TCertificadoAberto() { pfx.fill('\0'); }
  bool Mesmo(const TConfiguracaoNFe &c, const QFileInfo &f) const
  {
    return arquivo == c.ArquivoPFX && senhaProtegida == c.SenhaProtegida && tamanho == f.size() &&
           modificado == f.lastModified() && alterado == f.metadataChangeTime();
  }
};

TMotorNFe::TMotorNFe() : fTransporte(std::make_unique<TTransporteHttps>()) {}
TMotorNFe::~TMotorNFe() = default;

void TMotorNFe::SetTransporte(std::unique_ptr<ITransporteSefaz> transporte)
{
  fTransporte = transporte ? std::move(transporte) : std::make_unique<TTransporteHttps>();
}

void TMotorNFe::DescarregarCertificado()
{
  fCertificado.reset();
}

void TMotorNFe::Status(TStatusNFe s)
{
  if (OnStatusChange)
    OnStatusChange(s);
}

int TMotorNFe::CodigoUF() const
{
  return CodigoUFIBGE(Configuracoes.UF);
}

TMotorNFe::TCertificadoAberto &TMotorNFe::Certificado()
{
  if (Configuracoes.SSLLib != TSSLLib::OpenSSL)
    throw ENFeException(QStringLiteral("O certificado do repositório do Windows não existe neste sistema: informe o "
                                       "arquivo PFX do certificado em Manutenção >> Configurações >> NF-e."));
  if (Configuracoes.ArquivoPFX.isEmpty())
    throw ENFeException(QStringLiteral("Arquivo do certificado digital (PFX) não informado."));
  const QFileInfo info(Configuracoes.ArquivoPFX);
  if (fCertificado && fCertificado->Mesmo(Configuracoes, info))
    return *fCertificado;
  fCertificado.reset();
  QFile f(Configuracoes.ArquivoPFX);
  if (!f.open(QIODevice::ReadOnly))
    throw ENFeException(QStringLiteral("Arquivo do certificado digital não encontrado: ") +
                        QDir::toNativeSeparators(Configuracoes.ArquivoPFX));
  auto c = std::make_unique<TCertificadoAberto>();
  c->arquivo = Configuracoes.ArquivoPFX;
  c->senhaProtegida = Configuracoes.SenhaProtegida;
  c->tamanho = info.size();
  c->modificado = info.lastModified();
  c->alterado = info.metadataChangeTime();
  c->pfx = f.readAll();
  fCertificado = std::move(c);
  return *fCertificado;
}

QByteArray TMotorNFe::Pfx()
{
  return Certificado().pfx;
}

TMotorNFe::TCertificadoAberto &TMotorNFe::CertificadoComChave()
{
  TCertificadoAberto &c = Certificado();
  if (!c.chave) {
    QString senha = RevelarSegredo(Configuracoes.SenhaProtegida);
    try {
      c.chave = std::make_unique<TChaveAssinatura>(c.pfx, senha);
    } catch (...) {
      senha.fill(u'\0');
      throw;
    }
    senha.fill(u'\0');
  }
  return c;
}

bool TMotorNFe::CertificadoLido()
{
  try {
    CertificadoComChave();
    return true;
  } catch (const std::exception &) {
    return false;
  }
}

QString TMotorNFe::AssinarTexto(const QString &xml, const QString &tag)
{
  try {
    return AssinarXML(xml, tag, *CertificadoComChave().chave);
  } catch (const ECertificadoNFe &e) {
    throw ENFeException(e.Message());
  }
}

bool TMotorNFe::CarregarXML(const QString &xml)
{
  TNFeLida lida = LerNFe(xml);
  TNotaFiscal n;
  n.nfe = lida.nfe;
  // The signed NFe of an nfeProc is taken out byte for byte, so its signature still holds.
  n.xmlOriginal = xml;
  if (RaizXML(xml) == u"nfeProc") {
    const qsizetype inicio = xml.indexOf(QStringLiteral("<NFe"));
    const qsizetype fim = xml.indexOf(QStringLiteral("</NFe>"));
    if (inicio >= 0 && fim > inicio)
      n.xmlOriginal = xml.mid(inicio, fim + 6 - inicio);
    // A namespace the note took from its parent is written on it (its canonical form does the same).
    const QString abertura = n.xmlOriginal.left(n.xmlOriginal.indexOf(u'>'));
    if (!abertura.contains(QStringLiteral("xmlns")))
      n.xmlOriginal.insert(4, QStringLiteral(" xmlns=\"http://www.portalfiscal.inf.br/nfe\""));
  }
  n.xmlCarregado = xml;
  if (lida.protocolo) {
    n.protocolo = *lida.protocolo;
    n.confirmada = n.protocolo.cStat == 100 || n.protocolo.cStat == 150;
  }
  NotasFiscais.append(n);
  return true;
}

bool TMotorNFe::CarregarArquivo(const QString &arquivo)
{
  const QString xml = LerTexto(arquivo);
  CarregarXML(xml);
  NotasFiscais.last().nomeArq = arquivo;
  return true;
}

QString TMotorNFe::PastaDaNota(const TNFe &nfe) const
{
  QString p = Pasta(Configuracoes.PathNFe);
  if (Configuracoes.SepararPorCNPJ)
    p += (nfe.emitente.CNPJ.isEmpty() ? nfe.emitente.CPF : nfe.emitente.CNPJ) + u'/';
  if (Configuracoes.SepararPorModelo)
    p += (nfe.ide.mod == TModeloDF::NFCe ? QStringLiteral("NFCe") : QStringLiteral("NFe")) + u'/';
  if (Configuracoes.SepararPorMes)
    p += nfe.ide.dhEmi.toString(QStringLiteral("yyyyMM")) + u'/';
  return p;
}

bool TMotorNFe::GravarXML(const QString &caminho)
{
  for (TNotaFiscal &n : NotasFiscais) {
    const bool autorizada = !n.protocolo.nProt.isEmpty() || n.protocolo.cStat != 0;
    const QString texto = autorizada ? EscreverNFeProc(n.xmlOriginal, n.protocolo) : n.xmlOriginal;
    const QString arquivo = caminho.isEmpty() ? PastaDaNota(n.nfe) + n.nfe.Chave() + QStringLiteral("-nfe.xml") : caminho;
    GravarTexto(arquivo, texto);
    n.nomeArq = arquivo;
  }
  return !NotasFiscais.isEmpty();
}

void TMotorNFe::Assinar()
{
  for (TNotaFiscal &n : NotasFiscais) {
    if (n.xmlOriginal.contains(QStringLiteral("<Signature")))
      continue;
    TOpcoesEscrita op;
    op.retirarAcentos = Configuracoes.RetirarAcentos;
    TNFe semQr = n.nfe;
    semQr.qrCode.clear();
    QString assinada = AssinarTexto(EscreverNFe(semQr, op), QStringLiteral("infNFe"));
    if (n.nfe.ide.mod == TModeloDF::NFCe) {
      n.nfe.qrCode = QRCodeNFCe(n.nfe, Configuracoes.UF, Configuracoes.IdCSC, Configuracoes.CSC, DigestValue(assinada),
                                Configuracoes.VersaoQRCode == TVersaoQRCode::v100);
      n.nfe.urlChave = UrlConsultaChave(Configuracoes.UF, n.nfe.ide.tpAmb);
      assinada = InserirInfNFeSupl(assinada, n.nfe.qrCode, n.nfe.urlChave);
    }
    n.xmlOriginal = assinada;
  }
}

bool TMotorNFe::Validar(QString &erros)
{
  erros.clear();
  for (const TNotaFiscal &n : NotasFiscais) {
    // The former layout is no longer accepted by SEFAZ and is not checked here.
    if (n.nfe.versao == TVersaoDF::v310)
      continue;
    if (Configuracoes.PathSchemas.isEmpty()) {
      erros = QStringLiteral("Pasta dos schemas da NF-e não informada.");
      return false;
    }
    // The operator reads which field to correct; the validator's words go to the error log.
    QString tecnico;
    const QString e = ValidarSchemaParaOperador(n.xmlOriginal, Configuracoes.PathSchemas, &tecnico);
    if (e.isEmpty())
      continue;
    GravarLogErro(QStringLiteral("Schema da NF-e ") + n.nfe.Chave() + QStringLiteral(": ") + tecnico);
    erros += (erros.isEmpty() ? QString() : QStringLiteral("\n")) + e;
  }
  return erros.isEmpty();
}

void TMotorNFe::ValidarMensagem(const QString &mensagem)
{
  // A message SEFAZ would refuse by its schema is not sent.
  if (Configuracoes.PathSchemas.isEmpty())
    return;
  const QString erros = ValidarSchema(mensagem, Configuracoes.PathSchemas);
  if (!erros.isEmpty())
    throw ENFeException(QStringLiteral("Falha na validação dos dados do evento: ") + erros);
}

bool TMotorNFe::ValidarRegrasdeNegocios(QString &erros)
{
  erros.clear();
  QStringList lista;
  for (const TNotaFiscal &n : NotasFiscais) {
    TNFe calculada = n.nfe;
    PreencherChave(calculada);
    if (calculada.Id != n.nfe.Id)
      lista << QStringLiteral("Chave de acesso %1 não confere com os dados da nota (%2).").arg(n.nfe.Chave(), calculada.Chave());
    Currency vProd, vDesc, vFrete, vSeg, vOutro;
    for (const TDet &d : n.nfe.det) {
      if (d.prod.indTot != 1)
        continue;
      vProd = vProd + d.prod.vProd;
      vDesc = vDesc + d.prod.vDesc.value_or(Currency());
      vFrete = vFrete + d.prod.vFrete.value_or(Currency());
      vSeg = vSeg + d.prod.vSeg.value_or(Currency());
      vOutro = vOutro + d.prod.vOutro.value_or(Currency());
    }
    const TICMSTot &t = n.nfe.total;
    auto confere = [&](const char *campo, const Currency &total, const Currency &soma) {
      if (total != soma)
        lista << QStringLiteral("Total %1 (%2) difere da soma dos itens (%3).")
                     .arg(QLatin1String(campo), Decimal(total, 2), Decimal(soma, 2));
    };
    confere("vBC", t.vBC, SomaIcmsItens(n.nfe, u"vBC"));
    confere("vICMS", t.vICMS, SomaIcmsItens(n.nfe, u"vICMS"));
    confere("vBCST", t.vBCST, SomaIcmsItens(n.nfe, u"vBCST"));
    confere("vST", t.vST, SomaIcmsItens(n.nfe, u"vICMSST"));
    confere("vProd", t.vProd, vProd);
    confere("vDesc", t.vDesc, vDesc);
    confere("vFrete", t.vFrete, vFrete);
    confere("vSeg", t.vSeg, vSeg);
    confere("vOutro", t.vOutro, vOutro);
    const Currency vNF = t.vProd - t.vDesc - t.vICMSDeson + t.vST + t.vFCPST + t.vFrete + t.vSeg + t.vOutro + t.vII +
                         t.vIPI + t.vIPIDevol;
    if (vNF != t.vNF)
      lista << QStringLiteral("Valor total da nota vNF (%1) difere do calculado (%2).").arg(Decimal(t.vNF, 2), Decimal(vNF, 2));
  }
  QString schema;
  if (!Validar(schema))
    lista.prepend(schema);
  erros = lista.join(u'\n');
  return lista.isEmpty();
}

namespace {

// Puts the engine back to idle however the operation ends.
class Situacao
{
public:
  Situacao(const std::function<void(TStatusNFe)> &f, TStatusNFe s) : fF(f)
  {
    if (fF)
      fF(s);
  }
  ~Situacao()
  {
    if (fF)
      fF(TStatusNFe::stIdle);
  }
  void Mudar(TStatusNFe s)
  {
    if (fF)
      fF(s);
  }

private:
  std::function<void(TStatusNFe)> fF;
};

} // namespace

TRequisicaoSefaz TMotorNFe::Requisicao(TServicoSefaz servico, const QString &mensagem, int modelo, bool nacional)
{
  TRequisicaoSefaz r;
  r.url = nacional ? EnderecoAmbienteNacional(Configuracoes.tpAmb, servico)
                   : EnderecoSefaz(Configuracoes.UF, modelo, Configuracoes.tpAmb, servico);
  if (!Configuracoes.BaseAutorizador.isEmpty())
    r.url = EnderecoNaBase(r.url, Configuracoes.BaseAutorizador);
  r.acao = kWsdlAcao + NomeServico(servico) + u'/' + OperacaoServico(servico);
  r.corpo = EnvelopeSoap(servico, mensagem);
  r.timeOutMs = Configuracoes.TimeOut;
  r.sslType = Configuracoes.SSLType;
  r.pfx = Pfx();
  r.senhaPfx = RevelarSegredo(Configuracoes.SenhaProtegida);
  r.autoridadesExtras = Configuracoes.AutoridadesExtras + Configuracoes.CertificadosAutorizador;
  return r;
}

void TMotorNFe::GuardarTroca(TServicoSefaz servico, const QString &sufixo, const QString &texto)
{
  if (Configuracoes.Salvar && !Configuracoes.PathSalvar.isEmpty())
    GravarTexto(Pasta(Configuracoes.PathSalvar) + vz::Now().toString(QStringLiteral("yyyyMMddHHmmsszzz-")) +
                    NomeServico(servico) + sufixo,
                texto);
}

QString TMotorNFe::Comunicar(TServicoSefaz servico, const QString &mensagem, int modelo, bool nacional)
{
  TRequisicaoSefaz r;
  SemComunicacao = false;
  RespostaPerdida = false;
  try {
    r = Requisicao(servico, mensagem, modelo, nacional);
    GuardarTroca(servico, QStringLiteral("-env.xml"), mensagem);
    const QByteArray resposta = fTransporte->Enviar(r);
    r.senhaPfx.fill(u'\0');
    const QString ret = MensagemDaResposta(resposta);
    // A reply that cannot be read is kept whole, so the operator can see what came back.
    GuardarTroca(servico, QStringLiteral("-ret.xml"), ret.isEmpty() ? QString::fromUtf8(resposta) : ret);
    if (ret.isEmpty())
      throw ENFeException(QStringLiteral("Resposta da SEFAZ sem o elemento nfeResultMsg: ") +
                          QString::fromUtf8(resposta.left(300)));
    return ret;
  } catch (const ESefazSemComunicacao &e) {
    r.senhaPfx.fill(u'\0');
    SemComunicacao = true;
    RespostaPerdida = dynamic_cast<const ESefazSemResposta *>(&e) != nullptr;
    throw ENFeException(e.Message());
  } catch (const ESefazNFe &e) {
    r.senhaPfx.fill(u'\0');
    throw ENFeException(e.Message());
  } catch (const EParamError &e) {
    r.senhaPfx.fill(u'\0');
    throw ENFeException(e.Message());
  }
}

bool TMotorNFe::SondarServico(std::function<void(bool emOperacao, const QString &motivo)> fim)
{
  if (fSondando && *fSondando)
    return false;
  TRequisicaoSefaz r;
  try {
    r = Requisicao(TServicoSefaz::StatusServico, EscreverConsStatServ(Configuracoes.tpAmb, CodigoUF()),
                   int(Configuracoes.ModeloDF), false);
  } catch (const Exception &e) {
    fim(false, e.Message());
    return true;
  }
  fSondando = std::make_shared<bool>(true);
  std::shared_ptr<bool> sondando = fSondando;
  fTransporte->EnviarSemEsperar(r, [sondando, fim](const QByteArray &corpo, const QString &erro) {
    *sondando = false;
    if (!erro.isEmpty()) {
      fim(false, erro);
      return;
    }
    try {
      const TRetorno ret = LerRetorno(MensagemDaResposta(corpo));
      fim(ret.cStat == 107, ret.xMotivo);
    } catch (const Exception &e) {
      fim(false, e.Message());
    }
  });
  r.senhaPfx.fill(u'\0');
  return true;
}

bool TMotorNFe::CstatProcessado(int cStat)
{
  return cStat == 100 || cStat == 110 || cStat == 150 || cStat == 301 || cStat == 302 || cStat == 303;
}

bool TMotorNFe::CstatCancelada(int cStat)
{
  // 135 is how SEFAZ registers a cancellation event; 101, 151 and 155 are its other cancellation codes.
  return cStat == 101 || cStat == 135 || cStat == 151 || cStat == 155;
}

bool TMotorNFe::Enviar(qint64 lote, bool imprimir, bool sincrono, bool zipado)
{
  Q_UNUSED(imprimir);
  Q_UNUSED(zipado);
  RetEnvio = TRetorno{};
  RetRecibo = TRetorno{};
  SemComunicacao = false;
  if (NotasFiscais.isEmpty())
    throw ENFeException(QStringLiteral("Nenhuma NF-e adicionada ao Lote"));
  Assinar();
  QString erros;
  if (!Validar(erros))
    throw ENFeException(QStringLiteral("Falha na validação dos dados da nota: ") + erros);
  QStringList assinadas;
  for (const TNotaFiscal &n : NotasFiscais)
    assinadas << n.xmlOriginal;
  const int modelo = int(NotasFiscais.first().nfe.ide.mod);
  // A lot of one note is always answered at once: the authorities refuse to queue it.
  const bool indSinc = sincrono || assinadas.size() == 1;

  Situacao s(OnStatusChange, TStatusNFe::stNFeRecepcao);
  RetEnvio = LerRetorno(Comunicar(TServicoSefaz::Autorizacao, EscreverEnviNFe(lote, indSinc, assinadas), modelo));
  if (RetEnvio.cStat == 104) {
    AplicarProtocolos(NotasFiscais, RetEnvio);
    return true;
  }
  if (RetEnvio.cStat != 103)
    return false;

  // Asynchronous: the receipt is asked after the wait, then again at each interval.
  s.Mudar(TStatusNFe::stNFeRetRecepcao);
  vz::Wait(Configuracoes.AguardarConsultaRet);
  for (int tentativa = 0; tentativa < qMax(1, Configuracoes.Tentativas); ++tentativa) {
    if (tentativa > 0)
      vz::Wait(Configuracoes.IntervaloTentativas);
    RetRecibo = LerRetorno(Comunicar(TServicoSefaz::RetAutorizacao, EscreverConsReciNFe(Configuracoes.tpAmb, RetEnvio.nRec),
                                     modelo));
    if (RetRecibo.cStat == 105)
      continue;
    if (RetRecibo.cStat == 104) {
      AplicarProtocolos(NotasFiscais, RetRecibo);
      return true;
    }
    return false;
  }
  throw ENFeException(QStringLiteral("O lote de recibo %1 ainda está em processamento na SEFAZ.").arg(RetEnvio.nRec));
}

bool TMotorNFe::Consultar(const QString &chave, bool extrairEventos)
{
  Q_UNUSED(extrairEventos);
  RetConsulta = TRetorno{};
  const QString ch = !chave.isEmpty() ? chave : NotasFiscais.isEmpty() ? QString() : NotasFiscais.first().nfe.Chave();
  if (ch.isEmpty())
    throw ENFeException(QStringLiteral("Nenhuma NF-e carregada para consulta."));
  const int modelo = ch.mid(20, 2).toInt() == 65 ? 65 : 55;
  Situacao s(OnStatusChange, TStatusNFe::stNFeConsulta);
  RetConsulta = LerRetorno(Comunicar(TServicoSefaz::ConsultaProtocolo, EscreverConsSitNFe(Configuracoes.tpAmb, ch), modelo));
  for (const TProtocolo &p : RetConsulta.protNFe)
    for (TNotaFiscal &n : NotasFiscais)
      if (n.nfe.Chave() == p.chNFe) {
        const QString digest = DigestValue(n.xmlOriginal);
        if (ValidarDigest && !p.digVal.isEmpty() && !digest.isEmpty() && p.digVal != digest)
          throw ENFeException(QStringLiteral("O DigestValue do documento %1 não confere com o da SEFAZ.").arg(p.chNFe));
        n.protocolo = p;
        n.confirmada = p.cStat == 100 || p.cStat == 150;
      }
  const int c = RetConsulta.cStat;
  return CstatProcessado(c) || CstatCancelada(c) || c == 205;
}

bool TMotorNFe::StatusServico()
{
  RetStatus = TRetorno{};
  Situacao s(OnStatusChange, TStatusNFe::stNFeStatusServico);
  RetStatus = LerRetorno(Comunicar(TServicoSefaz::StatusServico, EscreverConsStatServ(Configuracoes.tpAmb, CodigoUF()),
                                   int(Configuracoes.ModeloDF)));
  return RetStatus.cStat == 107;
}

bool TMotorNFe::Inutilizar(const QString &cnpj, const QString &justificativa, int ano, int modelo, int serie,
                           int inicial, int final)
{
  RetInutilizacao = TRetorno{};
  TInutilizacao i;
  i.tpAmb = Configuracoes.tpAmb;
  i.cUF = CodigoUF();
  i.ano = ano % 100;
  i.CNPJ = cnpj;
  i.mod = modelo;
  i.serie = serie;
  i.nNFIni = inicial;
  i.nNFFin = final;
  i.xJust = justificativa;
  TOpcoesEscrita op;
  op.retirarAcentos = Configuracoes.RetirarAcentos;
  const QString assinada = AssinarTexto(EscreverInutilizacao(i, op), QStringLiteral("infInut"));
  ValidarMensagem(assinada);
  Situacao s(OnStatusChange, TStatusNFe::stNFeInutilizacao);
  RetInutilizacao = LerRetorno(Comunicar(TServicoSefaz::Inutilizacao, assinada, modelo));
  return RetInutilizacao.cStat == 102;
}

bool TMotorNFe::EnviarEvento(qint64 lote)
{
  RetEvento = TRetorno{};
  XmlRetornoEvento.clear();
  if (Eventos.isEmpty())
    throw ENFeException(QStringLiteral("Nenhum evento adicionado ao lote."));
  const TNotaFiscal *nota = NotasFiscais.isEmpty() ? nullptr : &NotasFiscais.first();
  TOpcoesEscrita op;
  op.retirarAcentos = Configuracoes.RetirarAcentos;
  QStringList assinados;
  bool cancelamento = true, cce = true;
  for (TEvento &ev : Eventos) {
    // What the caller left out is taken from the loaded note.
    if (ev.chNFe.isEmpty() && nota)
      ev.chNFe = nota->nfe.Chave();
    if (ev.CNPJ.isEmpty() && ev.CPF.isEmpty() && nota)
      ev.CNPJ = nota->nfe.emitente.CNPJ.isEmpty() ? QString() : nota->nfe.emitente.CNPJ;
    if (ev.tpEvento == TTipoEvento::Cancelamento && ev.nProt.isEmpty() && nota)
      ev.nProt = nota->protocolo.nProt;
    if (ev.cOrgao == 0)
      ev.cOrgao = ev.chNFe.left(2).toInt();
    ev.tpAmb = Configuracoes.tpAmb;
    ev.Id = IdEvento(ev);
    cancelamento = cancelamento && ev.tpEvento == TTipoEvento::Cancelamento;
    cce = cce && ev.tpEvento == TTipoEvento::CCe;
    assinados << AssinarTexto(EscreverEvento(ev, op), QStringLiteral("infEvento"));
  }
  const int modelo = Eventos.first().chNFe.mid(20, 2).toInt() == 65 ? 65 : 55;
  const QString mensagem = EscreverEnvEvento(lote, assinados);
  ValidarMensagem(mensagem);
  Situacao s(OnStatusChange, cancelamento ? TStatusNFe::stNFeCancelamento : cce ? TStatusNFe::stNFeCCe : TStatusNFe::stNFeEvento);
  // The recipient's manifestation goes to the national environment.
  RetEvento = LerRetorno(Comunicar(TServicoSefaz::RecepcaoEvento, mensagem, modelo, Eventos.first().cOrgao == 91));
  for (int i = 0; i < RetEvento.retEvento.size() && i < Eventos.size(); ++i) {
    Eventos[i].retEvento = RetEvento.retEvento[i].retEvento;
    Eventos[i].nProtEvento = RetEvento.retEvento[i].nProtEvento;
  }
  if (!RetEvento.retEvento.isEmpty())
    XmlRetornoEvento = EscreverProcEvento(assinados.first(), RetEvento.retEvento.first());
  return RetEvento.cStat == 128;
}

namespace {

// A document of the distribution service: base 64 of a gzip stream.
QString DescompactarDocZip(const QString &base64)
{
  const QByteArray entrada = QByteArray::fromBase64(base64.trimmed().toLatin1());
  z_stream z{};
  if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK)
    throw ENFeException(QStringLiteral("Não foi possível descompactar o documento da distribuição."));
  z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(entrada.constData()));
  z.avail_in = uInt(entrada.size());
  QByteArray saida;
  char bloco[16384];
  int rc = Z_OK;
  while (rc == Z_OK) {
    z.next_out = reinterpret_cast<Bytef *>(bloco);
    z.avail_out = sizeof bloco;
    rc = inflate(&z, Z_NO_FLUSH);
    saida.append(bloco, qsizetype(sizeof bloco - z.avail_out));
  }
  inflateEnd(&z);
  if (rc != Z_STREAM_END)
    throw ENFeException(QStringLiteral("Documento da distribuição corrompido."));
  return QString::fromUtf8(saida);
}

} // namespace

bool TMotorNFe::DistribuicaoDFe(int cUFAutor, const QString &cnpjCpf, const QString &ultNSU, const QString &chNFe)
{
  RetDistribuicao = TRetDistribuicao{};
  const QString mensagem = EscreverDistDFeInt(Configuracoes.tpAmb, cUFAutor, cnpjCpf, ultNSU, false, chNFe);
  ValidarMensagem(mensagem);
  Situacao s(OnStatusChange, TStatusNFe::stNFeConsulta);
  const QString ret = Comunicar(TServicoSefaz::DistribuicaoDFe, mensagem, 55, true);
  QXmlStreamReader x(ret);
  int profundidade = 0;
  while (!x.atEnd() && !x.hasError()) {
    x.readNext();
    if (x.isEndElement())
      --profundidade;
    if (!x.isStartElement())
      continue;
    ++profundidade;
    const QStringView nome = x.name();
    if (nome == u"docZip") {
      TDocumentoDistribuicao d;
      d.NSU = x.attributes().value(QStringLiteral("NSU")).toString();
      d.schema = x.attributes().value(QStringLiteral("schema")).toString();
      d.xml = DescompactarDocZip(x.readElementText());
      --profundidade;
      RetDistribuicao.docs.append(d);
    } else if (profundidade == 2 && nome == u"cStat") {
      RetDistribuicao.cStat = x.readElementText().toInt();
      --profundidade;
    } else if (profundidade == 2 && nome == u"xMotivo") {
      RetDistribuicao.xMotivo = x.readElementText();
      --profundidade;
    } else if (profundidade == 2 && nome == u"ultNSU") {
      RetDistribuicao.ultNSU = x.readElementText();
      --profundidade;
    } else if (profundidade == 2 && nome == u"maxNSU") {
      RetDistribuicao.maxNSU = x.readElementText();
      --profundidade;
    }
  }
  if (x.hasError())
    throw ENFeException(QStringLiteral("Resposta da distribuição inválida: ") + x.errorString());
  return RetDistribuicao.cStat == 137 || RetDistribuicao.cStat == 138;
}

bool TMotorNFe::CarregarEvento(const QString &arquivo)
{
  const QString xml = LerTexto(arquivo);
  Eventos = {LerEvento(xml)};
  XmlRetornoEvento = xml;
  return true;
}

} // namespace nfe
