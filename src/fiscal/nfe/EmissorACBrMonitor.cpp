/*
 * Carries out the emitter's operations by exchanging files with an outside monitor program.
 * GetInstance checks the folders and tells the monitor the document model. After that, each
 * operation builds a one-line command, Comando writes it and waits for the reply, and the
 * operation turns a section of the INI reply into its return object. Files are named after the
 * note's key or another identifier of the operation, which pairs each command with its reply. The
 * status of the last sending stays in fUltimoCStat, where the duplicate and denied checks read it.
 */
#include "fiscal/nfe/EmissorACBrMonitor.h"

#include "data/EmpresaAtual.h"
#include "platform/nfe/ChaveNFe.h"
#include "fiscal/nfe/TrocaArquivosNFe.h"
#include "core/Clock.h"
#include "foundation/Configuracoes.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/IniFile.h"
#include "core/Texto.h"
#include "platform/nfe/EscritorNFe.h"

#include <QDir>
#include <QFile>

namespace emissaonfe {

namespace {

// Nothing is escaped here, so a text that may hold quotes or line breaks has to go through
// Argumento first.
QString Entre(const QString &texto)
{
  return u'"' + texto + u'"';
}

// A missing or non-numeric value becomes 0, which matches none of the status codes compared in
// this file: " 100 " gives 100 and "" gives 0.
int MonitorInteiro(const QString &texto)
{
  bool ok = false;
  const int n = texto.trimmed().toInt(&ok);
  return ok ? n : 0;
}

} // namespace

QString TEmissorACBrMonitor::Argumento(const QString &texto)
{
  return troca::SemControle(texto).remove(u'"');
}

QString TEmissorACBrMonitor::Aguardando(const QString &arquivo) const
{
  return Pasta(Empresa().Aguardando) + arquivo;
}

TEmissorNFe *TEmissorACBrMonitor::GetInstance(TTipoVendaXML TipoVenda, const QSqlDatabase &Conector,
                                              TTipoOperacao TipoOperacao)
{
  if (!Instancia())
    SetInstancia(new TEmissorACBrMonitor());
  // The folder checks are skipped when the emitter is wanted only for sending e-mail.
  if (TipoOperacao != TTipoOperacao::toEnvioEmail) {
    const TEmpresa &e = Empresa();
    if (!troca::PastaExiste(e.Enviar))
      throw Exception(QStringLiteral("Informe a pasta de envio do Monitor."));
    if (!troca::PastaExiste(e.Enviadas))
      throw Exception(QStringLiteral("Informe a pasta para armazenar as NFe enviadas."));
    if (!troca::PastaExiste(e.Retorno))
      throw Exception(QStringLiteral("Informe a pasta de retorno do Monitor."));
    if (!troca::PastaExiste(e.Aguardando))
      throw Exception(QStringLiteral("Informe a pasta de XML temporária do Monitor."));
    if (!troca::PastaExiste(GetConfig(QStringLiteral("NFe"), QStringLiteral("pastaSchemas"), QString(), Conector).toString()))
      throw Exception(QStringLiteral("Informe a pasta dos schemas da NFe."));
  }
  GetInstanceBase(TipoVenda, Conector, TipoOperacao);
  // The shared instance is created only when there is none, so the cast makes sure the model
  // command is written only when that instance is of this class.
  if (auto *monitor = dynamic_cast<TEmissorACBrMonitor *>(Instancia())) {
    // Forgets the status of an earlier note, so that DuplicidadeNFe and NFeDenegada do not answer
    // for it.
    monitor->fUltimoCStat = 0;
    // The monitor learns the model of the documents to come; its reply is not awaited.
    const bool nfce = monitor->GetACBrNFe().Configuracoes.ModeloDF == nfe::TModeloDF::NFCe;
    troca::Apagar(Pasta(Empresa().Retorno) + QStringLiteral("Modelo-resp.txt"));
    troca::Gravar(Pasta(Empresa().Enviar) + QStringLiteral("Modelo.txt"),
                  (nfce ? QStringLiteral("NFe.SetModeloDF(65)") : QStringLiteral("NFe.SetModeloDF(55)")).toUtf8());
  }
  return Instancia();
}

TEmissorACBrMonitor::TResposta TEmissorACBrMonitor::Comando(const QString &nome, const QString &comando, int checagens)
{
  TResposta r;
  const QString resposta = Pasta(Empresa().Retorno) + nome + QStringLiteral("-resp.txt");
  // Has to come before the command is written: the wait below only tests that the reply file
  // exists, so an old reply of the same name would be taken for the new one.
  troca::Apagar(resposta);
  troca::Gravar(Pasta(Empresa().Enviar) + nome + QStringLiteral(".txt"), comando.toUtf8());
  // The limit is checagens times half a second: 300 checks wait up to 150 seconds for a note, 60
  // checks up to 30 seconds for other commands.
  r.respondeu = troca::Aguardar(checagens, kIntervaloMs, [&] { return troca::Existe(resposta); });
  // On a timeout ini stays null and the command file is left in the sending folder. A reply that
  // arrives later stays until the next command of the same name deletes it.
  if (!r.respondeu)
    return r;
  QFile f(resposta);
  if (!f.open(QIODevice::ReadOnly))
    throw Exception(QStringLiteral("Não foi possível ler o arquivo ") + QDir::toNativeSeparators(resposta));
  const QByteArray bytes = f.readAll();
  f.close();
  r.texto = troca::DecodificarTexto(bytes);
  sRetorno = r.texto.split(u'\n');
  // The mark counts wherever it stands in the reply. ini is filled only without it, so callers
  // must test respondeu and erro before they dereference ini.
  r.erro = r.texto.contains(QStringLiteral("ERRO:"));
  if (!r.erro)
    r.ini = std::make_shared<TIniFile>(resposta);
  // The file goes only after both the text and the INI object have been taken from it.
  troca::Apagar(resposta);
  return r;
}

TReturnBoolean TEmissorACBrMonitor::Enviar(int ALote, bool Imprimir, bool Sincrono)
{
  // Neither the batch number nor the print flag affects the command, whose other arguments are
  // fixed except for the file and the synchronous flag.
  Q_UNUSED(ALote);
  Q_UNUSED(Imprimir);
  TReturnBoolean r;
  r.Mensage = QStringLiteral("Erro desconhecido");
  nfe::TMotorNFe &m = GetACBrNFe();
  if (m.NotasFiscais.isEmpty()) {
    r.Mensage = QStringLiteral("Adicione no mínimo uma NF-e");
    return r;
  }
  return troca::ComoExcecao([&] {
    troca::TStatusTroca status(2);
    const QString chave = m.NotasFiscais.first().nfe.Chave();
    // VerificarNFe builds this same path to consult the note, so the two names must stay alike.
    // The file is left in place on a timeout or a refusal and removed after an authorization.
    const QString xml = Aguardando(chave + QStringLiteral("-nfe.xml"));
    troca::Apagar(xml);
    if (!m.GravarXML(xml))
      throw Exception(QStringLiteral("Não foi possível gravar a NF-e para envio."));
    // These authorizers answer NF-e batches only asynchronously.
    bool sincrono = Sincrono;
    const QString uf = m.Configuracoes.UF;
    // The exception covers model 55 only: in SP a synchronous request ends the command with 0 for
    // an NF-e but keeps 1 for an NFC-e.
    if ((uf == u"SP" || uf == u"GO" || uf == u"BA") && m.Configuracoes.ModeloDF == nfe::TModeloDF::NFe)
      sincrono = false;
    const QString comando = QStringLiteral("NFE.ENVIARNFE(") + Entre(QDir::toNativeSeparators(xml)) +
                            QStringLiteral(",1,1,0,1,") + (sincrono ? u'1' : u'0') + u')';
    const TResposta resp = Comando(chave + QStringLiteral("-nfe"), comando, kChecagensNota);
    if (!resp.respondeu) {
      r.Mensage = QStringLiteral("ERRO AO EMITIR NOTA: Tempo de resposta excedido.");
      return r;
    }
    if (resp.erro) {
      r.Mensage = resp.texto;
      return r;
    }
    const TIniFile &ini = *resp.ini;
    fUltimoCStat = MonitorInteiro(ini.ReadString(QStringLiteral("ENVIO"), QStringLiteral("CStat"), QString()));
    // Any other status ends the sending here with the batch's own reason, and stays in
    // fUltimoCStat for DuplicidadeNFe and NFeDenegada.
    if (fUltimoCStat != 100 && fUltimoCStat != 103) {
      r.Mensage = ini.ReadString(QStringLiteral("ENVIO"), QStringLiteral("XMotivo"), QString());
      return r;
    }
    // The note's own result: the first section after [ENVIO] that holds a CStat.
    QString secao;
    const QStringList secoes = ini.Sections();
    const qsizetype envio = secoes.indexOf(QStringLiteral("ENVIO"), 0);
    // Without an [ENVIO] section envio is -1 and the loop does not run. secao then stays empty,
    // and the test of Value below refuses the result.
    for (qsizetype i = envio + 1; envio >= 0 && i < secoes.size() && secao.isEmpty(); ++i)
      if (ini.ValueExists(secoes[i], QStringLiteral("CStat")))
        secao = secoes[i];
    const int cStatNota = MonitorInteiro(ini.ReadString(secao, QStringLiteral("CStat"), QString()));
    // 103 speaks for the batch and not for the note, so the note's status takes its place. ENVIO
    // 103 with a note at 100 ends as authorized; ENVIO 103 with a note at 204 fails and leaves 204
    // for DuplicidadeNFe to judge.
    if (fUltimoCStat == 103)
      fUltimoCStat = cStatNota;
    r.Value = !secao.isEmpty() && cStatNota == 100 && fUltimoCStat == 100;
    r.HasError = !r.Value;
    r.Mensage = ini.ReadString(secao, QStringLiteral("XMotivo"), QString());
    if (r.Value) {
      // The XML is read back before it is deleted. If that reading fails the result becomes an
      // error, although fUltimoCStat remains 100.
      const TReturnBoolean lida = LerArquivoXML(xml);
      troca::Apagar(xml);
      if (lida.HasError) {
        r.Value = false;
        r.HasError = true;
        r.Mensage = lida.Mensage;
      }
    }
    return r;
  });
}

TReturnInteger TEmissorACBrMonitor::CancelarNFe(const QString &motivo)
{
  TReturnInteger r;
  // -1 tells the caller that no status was read, as after a failed check, a timeout or an "ERRO:"
  // reply.
  r.Value = -1;
  r.Mensage = QStringLiteral("Erro desconhecido");
  nfe::TMotorNFe &m = GetACBrNFe();
  if (const QString falta = ConferirCancelamento(int(m.NotasFiscais.size()), motivo); !falta.isEmpty()) {
    r.Mensage = falta;
    return r;
  }
  return troca::ComoExcecao([&] {
    troca::TStatusTroca status(3);
    const QString chave = m.NotasFiscais.first().nfe.Chave();
    // The reason is trimmed, stripped of accents and cleaned by Argumento before it is quoted, so
    // the command stays on one line with exactly three arguments.
    const QString comando = QStringLiteral("NFE.CANCELARNFE(") + Entre(chave) + u',' +
                            Entre(Argumento(RemoverAcentos(motivo.trimmed()))) + u',' + Entre(Argumento(Empresa().CNPJ)) +
                            u')';
    const TResposta resp = Comando(chave + QStringLiteral("-env-canc"), comando, kChecagens);
    if (!resp.respondeu) {
      r.Mensage = QStringLiteral("ERRO AO TENTAR CANCELAR: Tempo de resposta excedido.");
      return r;
    }
    if (resp.erro) {
      r.Mensage = resp.texto;
      return r;
    }
    const TIniFile &ini = *resp.ini;
    r.Value = MonitorInteiro(ini.ReadString(QStringLiteral("CANCELAMENTO"), QStringLiteral("CStat"), QString()));
    r.HasError = !nfe::TMotorNFe::CstatCancelada(r.Value);
    if (r.HasError) {
      r.Mensage = QStringLiteral("CANCELAMENTO RECUSADO\r") +
                  ini.ReadString(QStringLiteral("STATUS"), QStringLiteral("XMotivo"), QString());
      return r;
    }
    r.Mensage = ini.ReadString(QStringLiteral("CANCELAMENTO"), QStringLiteral("XMotivo"), QString());
    // The event reply the monitor stored becomes the component's, so that GravarEvento keeps it.
    const QString arquivo = ini.ReadString(QStringLiteral("CANCELAMENTO"), QStringLiteral("Arquivo"), QString());
    QFile f(arquivo);
    // The cancellation already counts as done at this point. If the file cannot be opened the
    // result is still a success, only without the event reply in the engine.
    if (f.open(QIODevice::ReadOnly)) {
      const QString xml = QString::fromUtf8(f.readAll());
      // A reply the engine cannot load does not undo the accepted cancellation. The raw text is
      // assigned after the attempt, so it is kept whether or not the loading worked.
      try {
        m.CarregarEvento(arquivo);
      } catch (const std::exception &) {
      }
      m.XmlRetornoEvento = xml;
    }
    return r;
  });
}

TEmissorACBrMonitor::TResposta TEmissorACBrMonitor::EnviarEvento(const QString &nome, const nfe::TEvento &ev,
                                                                  const QString &semResposta)
{
  nfe::TMotorNFe &m = GetACBrNFe();
  const QString xml = Aguardando(nome + QStringLiteral(".xml"));
  troca::Apagar(Pasta(Empresa().Retorno) + nome + QStringLiteral("-resp.txt"));
  troca::Apagar(xml);
  // The engine's event list is replaced, so afterwards it holds exactly the event sent here, in
  // batch 1.
  m.Eventos.clear();
  m.IdLoteEvento = 1;
  m.Eventos.append(ev);
  // The XML has to be on disk before Comando writes the command that names it.
  troca::Gravar(xml, nfe::EscreverEnvEvento(m.IdLoteEvento, {nfe::EscreverEvento(ev)}).toUtf8());
  TResposta resp =
      Comando(nome, QStringLiteral("NFe.XMLEnviarEvento(") + Entre(QDir::toNativeSeparators(xml)) + u')', kChecagens);
  // On a timeout the XML stays in the waiting folder, since the command that points to it may
  // still be pending. The next sending under the same name removes it.
  if (!resp.respondeu) {
    resp.texto = semResposta;
    return resp;
  }
  troca::Apagar(xml);
  return resp;
}

TReturnInteger TEmissorACBrMonitor::CartaCorrecaoEletronica(int nSeqEvento, const QString &texto)
{
  TReturnInteger r;
  r.Value = -1;
  r.Mensage = QStringLiteral("Erro desconhecido");
  nfe::TMotorNFe &m = GetACBrNFe();
  if (const QString falta = ConferirCartaCorrecao(int(m.NotasFiscais.size()), nSeqEvento, texto); !falta.isEmpty()) {
    r.Mensage = falta;
    return r;
  }
  return troca::ComoExcecao([&] {
    troca::TStatusTroca status(4);
    const QString chave = m.NotasFiscais.first().nfe.Chave();
    const QString nome = chave + QStringLiteral("-env-cce");
    nfe::TEvento ev;
    ev.verEvento = QStringLiteral("1.00");
    ev.chNFe = chave;
    // The organ is the state of the key, its first two digits: a key starting with 35 gives 35.
    ev.cOrgao = chave.left(2).toInt();
    ev.tpAmb = m.Configuracoes.tpAmb;
    ev.CNPJ = Empresa().CNPJ;
    ev.dhEvento = vz::Now();
    ev.tpEvento = nfe::TTipoEvento::CCe;
    ev.nSeqEvento = nSeqEvento;
    ev.xCorrecao = texto;
    ev.xCondUso.clear();
    const TResposta resp =
        EnviarEvento(nome, ev, QStringLiteral("ERRO AO TENTAR GERAR CARTA DE CORREÇÃO: Tempo de resposta excedido."));
    if (!resp.respondeu || resp.erro) {
      r.Mensage = resp.texto;
      return r;
    }
    const TIniFile &ini = *resp.ini;
    // EnviarEvento sends one event at a time, so its result is read from the first event section.
    // Only 135 counts as accepted, and any other code is still returned in Value.
    r.Value = MonitorInteiro(ini.ReadString(QStringLiteral("EVENTO001"), QStringLiteral("CStat"), QString()));
    r.HasError = r.Value != 135;
    if (r.HasError) {
      r.Mensage = QStringLiteral("Carta de correção RECUSADA\r") +
                  ini.ReadString(QStringLiteral("EVENTO001"), QStringLiteral("XMotivo"), QString());
      return r;
    }
    r.Mensage = QStringLiteral("Carta de correção HOMOLOGADA");
    const QString arquivo = ini.ReadString(QStringLiteral("EVENTO001"), QStringLiteral("Arquivo"), QString());
    // The correction is already accepted here, so a stored event that cannot be read leaves the
    // result a success and XmlRetornoEvento unchanged.
    if (!LerArquivoEvento(arquivo).HasError)
      m.XmlRetornoEvento = troca::LerArquivoDecodificado(arquivo);
    return r;
  });
}

TReturnString TEmissorACBrMonitor::DownloadNFe(const QString &chave)
{
  TReturnString r;
  r.Mensage = QStringLiteral("Erro desconhecido");
  const TValidaChaveNFe valida(chave);
  if (valida.GetResultado().HasError) {
    r.Mensage = valida.GetResultado().Mensage;
    return r;
  }
  return troca::ComoExcecao([&] {
    // From here on the key is the one held by the validator, not the text received. It names the
    // files and supplies the state code from its first two digits.
    const QString ch = valida.ChaveNFe();
    const QString comando = QStringLiteral("NFe.DistribuicaoDFePorChaveNFe(") + Entre(ch.left(2)) + QStringLiteral(", ") +
                            Entre(Argumento(Empresa().CNPJ)) + QStringLiteral(", ") + Entre(ch) + u')';
    const TResposta resp = Comando(ch + QStringLiteral("-ped-nfe"), comando, kChecagens);
    if (!resp.respondeu) {
      r.Mensage = QStringLiteral("ERRO AO TENTAR BAIXAR NFE: Tempo de resposta excedido.");
      return r;
    }
    if (resp.erro) {
      r.Mensage = resp.texto;
      return r;
    }
    // The INI layer reads values of any length: the document comes back whole.
    const TIniFile &ini = *resp.ini;
    const QString cStat = ini.ReadString(QStringLiteral("DISTRIBUICAODFE"), QStringLiteral("CStat"), QString()).trimmed();
    // Only 138 counts as a delivered document. Value is filled in either case, so callers must
    // look at HasError before using it.
    r.HasError = cStat != u"138";
    // The value goes back to bytes so that it passes through the same decoding as a whole reply.
    r.Value = troca::DecodificarTexto(ini.ReadString(QStringLiteral("RESNFE001"), QStringLiteral("XML"), QString()).toUtf8());
    r.Mensage = ini.ReadString(QStringLiteral("DISTRIBUICAODFE"), QStringLiteral("XMotivo"), QString());
    if (cStat == u"137")
      r.Mensage += QStringLiteral(", aguarde a Sefaz liberar o documento para download.");
    return r;
  });
}

// Sends a single event for one key, with no check of the key or the justification beforehand. The
// result rests on the event's status alone: 135 is success, and the reply's reason becomes the
// message in both cases.
TReturnBoolean TEmissorACBrMonitor::ManifestacaoDestinario(TTipoManifestacao TipoManifestacao, const QString &chave,
                                                           const QString &justificativa)
{
  TReturnBoolean r;
  r.Mensage = QStringLiteral("Erro desconhecido");
  nfe::TMotorNFe &m = GetACBrNFe();
  return troca::ComoExcecao([&] {
    const QString nome = chave + QStringLiteral("-env-mdc");
    nfe::TEvento ev;
    ev.verEvento = QStringLiteral("1.00");
    ev.cOrgao = 91;
    ev.tpAmb = m.Configuracoes.tpAmb;
    ev.chNFe = chave;
    ev.CNPJ = Empresa().CNPJ;
    ev.dhEvento = vz::Now();
    // Each answer maps to its event type, and whatever is not one of the first three becomes
    // OperacaoNaoRealizada. That type alone takes the justification below.
    ev.tpEvento = TipoManifestacao == TTipoManifestacao::teManifDestConfirmacao ? nfe::TTipoEvento::ConfirmacaoOperacao
                  : TipoManifestacao == TTipoManifestacao::teManifDestCiencia  ? nfe::TTipoEvento::CienciaOperacao
                  : TipoManifestacao == TTipoManifestacao::teManifDestDesconhecimento
                      ? nfe::TTipoEvento::DesconhecimentoOperacao
                      : nfe::TTipoEvento::OperacaoNaoRealizada;
    if (ev.tpEvento == nfe::TTipoEvento::OperacaoNaoRealizada)
      ev.xJust = justificativa;
    const TResposta resp =
        EnviarEvento(nome, ev, QStringLiteral("ERRO AO TENTAR CONFIRMAR DESTINATARIO: Tempo de resposta excedido."));
    if (!resp.respondeu || resp.erro) {
      r.Mensage = resp.texto;
      return r;
    }
    r.Value = resp.ini->ReadString(QStringLiteral("EVENTO001"), QStringLiteral("CStat"), QString()).trimmed() == u"135";
    r.HasError = !r.Value;
    r.Mensage = resp.ini->ReadString(QStringLiteral("EVENTO001"), QStringLiteral("XMotivo"), QString());
    return r;
  });
}

TReturnBoolean TEmissorACBrMonitor::InutilizarSequencia(const QString &ACNPJ, const QString &AJustificativa, int AModelo,
                                                        int ASerie, int ANumeroInicial, int ANumeroFinal)
{
  TReturnBoolean r;
  r.Mensage = QStringLiteral("Erro desconhecido");
  if (const QString falta = ConferirInutilizacao(ACNPJ, AJustificativa, AModelo, ASerie, ANumeroInicial, ANumeroFinal);
      !falta.isEmpty())
    r.Mensage = falta;
  else
    return troca::ComoExcecao([&] {
      troca::TStatusTroca status(5);
      // The year and the CNPJ in the command and the identifier that names the files all come from
      // this one result, so they agree with each other.
      const troca::TIdentificacaoInutilizacao ident =
          troca::IdentificarInutilizacao(ACNPJ, AModelo, ASerie, ANumeroInicial, ANumeroFinal);
      const QString &ano = ident.Ano;
      const QString &cnpj = ident.CNPJ;
      const QString &id = ident.Id;
      // Texts go quoted and numbers bare. Numbers 10 to 12 of model 55, series 1, end the command
      // with ", 55, 1, 10, 12)".
      const QString comando = QStringLiteral("NFE.INUTILIZARNFE(") + Entre(Argumento(cnpj)) + QStringLiteral(", ") +
                              Entre(Argumento(AJustificativa)) + QStringLiteral(", ") + ano + QStringLiteral(", ") +
                              QString::number(AModelo) + QStringLiteral(", ") + QString::number(ASerie) +
                              QStringLiteral(", ") + QString::number(ANumeroInicial) + QStringLiteral(", ") +
                              QString::number(ANumeroFinal) + u')';
      const TResposta resp = Comando(id + QStringLiteral("-ped-inu"), comando, kChecagens);
      if (!resp.respondeu) {
        r.Mensage = QStringLiteral("ERRO AO TENTAR INUTILIZAR SEQUÊNCIA: Tempo de resposta excedido.");
        return r;
      }
      if (resp.erro) {
        r.Mensage = resp.texto;
        return r;
      }
      const QString cStat = resp.ini->ReadString(QStringLiteral("INUTILIZACAO"), QStringLiteral("CStat"), QString()).trimmed();
      r.Value = cStat == u"102";
      r.HasError = !r.Value;
      // Success is the only outcome with an empty message; a refusal carries the monitor's reason.
      r.Mensage = r.Value ? QString()
                          : QStringLiteral("Inutilização RECUSADA\r") +
                                resp.ini->ReadString(QStringLiteral("INUTILIZACAO"), QStringLiteral("XMotivo"), QString());
      return r;
    });
  return r;
}

TReturnBoolean TEmissorACBrMonitor::VerificarNFe()
{
  TReturnBoolean r;
  r.Mensage = QStringLiteral("Erro desconhecido");
  nfe::TMotorNFe &m = GetACBrNFe();
  // Exactly one note must be loaded, because the answer is written into that note's protocol.
  if (m.NotasFiscais.size() != 1) {
    r.Mensage = QStringLiteral("Informe uma NFe para verificar");
    return r;
  }
  return troca::ComoExcecao([&] {
    troca::TStatusTroca status(6);
    nfe::TNotaFiscal &nota = m.NotasFiscais.first();
    const QString chave = nota.nfe.Chave();
    // This method does not write the XML; it refers to the one Enviar leaves in the waiting
    // folder.
    const QString xml = Aguardando(chave + QStringLiteral("-nfe.xml"));
    const TResposta resp = Comando(chave + QStringLiteral("-ped-sit"),
                                   QStringLiteral("NFE.CONSULTARNFE(") + Entre(QDir::toNativeSeparators(xml)) + u')',
                                   kChecagens);
    if (!resp.respondeu) {
      r.Mensage = QStringLiteral("ERRO AO TENTAR VERIFICAR NFE: Tempo de resposta excedido.");
      return r;
    }
    if (resp.erro) {
      r.Mensage = resp.texto;
      return r;
    }
    const TIniFile &ini = *resp.ini;
    auto valor = [&](const char *chaveIni) {
      return ini.ReadString(QStringLiteral("CONSULTA"), QLatin1String(chaveIni), QString());
    };
    r.Value = valor("CStat").trimmed() == u"100";
    r.HasError = !r.Value;
    r.Mensage = valor("XMotivo");
    if (r.Value) {
      status.Mostrar(7);
      // A reference into the engine's own note, so the protocol filled here is what later users of
      // the engine see. It is touched only when the status is 100.
      nfe::TProtocolo &p = nota.protocolo;
      p.tpAmb = MonitorInteiro(valor("tpAmb"));
      p.verAplic = valor("verAplic");
      p.chNFe = valor("chNFe");
      // The first 19 characters drop the offset: "2024-05-01T10:20:30-03:00" is read as 10:20:30
      // local time. A text that does not fit the format gives an invalid date.
      p.dhRecbto = QDateTime::fromString(valor("dhRecbto").left(19), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
      p.nProt = valor("nProt");
      p.digVal = valor("digVal");
      p.cStat = MonitorInteiro(valor("CStat"));
      p.xMotivo = r.Mensage;
      nota.confirmada = true;
    }
    // Reached with any status, confirmed or not. Only a timeout or an "ERRO:" reply returns
    // earlier and keeps the file.
    troca::Apagar(xml);
    return r;
  });
}

TReturnBoolean TEmissorACBrMonitor::ConsultaServico()
{
  TReturnBoolean r;
  r.Mensage = QStringLiteral("Erro desconhecido");
  return troca::ComoExcecao([&] {
    troca::TStatusTroca status(1);
    // There is no key to name the files after, so the time does it, as in 20240501T102030-sta. Two
    // queries within the same second would share their names.
    const QString stamp = vz::Now().toString(QStringLiteral("yyyyMMdd'T'HHmmss"));
    const TResposta resp = Comando(stamp + QStringLiteral("-sta"), QStringLiteral("NFE.StatusServico"), kChecagens);
    if (!resp.respondeu) {
      r.Mensage = QStringLiteral("ERRO AO TENTAR CONSULTAR SERVIÇO: Tempo de resposta excedido.");
      return r;
    }
    if (resp.erro) {
      r.Mensage = resp.texto;
      return r;
    }
    // Only 107 means the service is up; for any other status the reason in the message tells why.
    r.Value = resp.ini->ReadString(QStringLiteral("STATUS"), QStringLiteral("CStat"), QString()).trimmed() == u"107";
    r.HasError = !r.Value;
    r.Mensage = resp.ini->ReadString(QStringLiteral("STATUS"), QStringLiteral("XMotivo"), QString());
    return r;
  });
}

// Judges the status left by the last Enviar, not by a later query or event: GetInstance sets it to
// 0, and Enviar changes it only after reading a reply without "ERRO:".
bool TEmissorACBrMonitor::DuplicidadeNFe()
{
  return troca::CStatDuplicidade(fUltimoCStat);
}

// Reads the same stored status as DuplicidadeNFe, so it too has to be asked after Enviar and
// before the next GetInstance.
bool TEmissorACBrMonitor::NFeDenegada()
{
  return troca::CStatDenegada(fUltimoCStat);
}

} // namespace emissaonfe
