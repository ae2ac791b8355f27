/*
 * Issues, cancels, corrects, voids and queries NF-e by exchanging files with an outside program.
 * An operation writes a request into the Enviar folder under a name built from the access key, an
 * Id or the time, then polls the return, refused and sent folders for files with the same name
 * stem and turns the first one found into a result. Old refusal and error files are deleted before
 * the request is written, so that they are not taken for the new answer. GetInstance has to run
 * first, since it checks the folders and loads the subfolder format used to find sent files. The
 * notes live in the shared engine from GetACBrNFe, and the status of the last refused note stays
 * in fUltimoCStat for later questions.
 */
#include "fiscal/nfe/EmissorUniNFe.h"

#include "data/EmpresaAtual.h"
#include "fiscal/nfe/TrocaArquivosNFe.h"
#include "core/Clock.h"
#include "foundation/Configuracoes.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/Texto.h"
#include "platform/nfe/EscritorNFe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace emissaonfe {

namespace {

// An invalid QVariant, which LerTagRetorno gives for a missing file or tag, becomes empty text
// here; a following toInt then reports failure through its ok flag.
QString UniTexto(const QVariant &v)
{
  return v.toString();
}

// Sent word for word as xCondUso of a correction letter. The event schema accepts only set
// wordings for this tag, so even a small edit can get the letter rejected.
const QString kCondUsoCCe = QStringLiteral(
    "A Carta de Correcao e disciplinada pelo paragrafo 1o-A do art. 7o do Convenio S/N, de 15 de dezembro de 1970 e "
    "pode ser utilizada para regularizacao de erro ocorrido na emissao de documento fiscal, desde que o erro nao esteja "
    "relacionado com: I - as variaveis que determinam o valor do imposto tais como: base de calculo, aliquota, "
    "diferenca de preco, quantidade, valor da operacao ou da prestacao; II - a correcao de dados cadastrais que "
    "implique mudanca do remetente ou do destinatario; III - a data de emissao ou de saida.");

} // namespace

// The instance is created before the checks, so it stays registered when a check throws; the next
// call finds it and runs the checks again. The exceptions carry the text for the user, and
// TEmissorNFeFactory shows it in a box.
TEmissorNFe *TEmissorUniNFe::GetInstance(TTipoVendaXML TipoVenda, const QSqlDatabase &Conector, TTipoOperacao TipoOperacao)
{
  if (!Instancia())
    SetInstancia(new TEmissorUniNFe());
  // Sending e-mail is the one operation that goes on without the exchange folders and the schema
  // folder.
  if (TipoOperacao != TTipoOperacao::toEnvioEmail) {
    const TEmpresa &e = Empresa();
    if (!troca::PastaExiste(e.Enviar))
      throw Exception(QStringLiteral("Informe a pasta de envio do UniNFe."));
    if (!troca::PastaExiste(e.Enviadas))
      throw Exception(QStringLiteral("Informe a pasta para armazenar as NFe enviadas do UniNFe."));
    if (!troca::PastaExiste(e.Recusadas))
      throw Exception(QStringLiteral("Informe a pasta de erro do UniNFe."));
    if (!troca::PastaExiste(e.Retorno))
      throw Exception(QStringLiteral("Informe a pasta de retorno do UniNFe."));
    if (!troca::PastaExiste(e.Aguardando))
      throw Exception(QStringLiteral("Informe a pasta de aguardando do UniNFe."));
    if (!troca::PastaExiste(GetConfig(QStringLiteral("NFe"), QStringLiteral("pastaSchemas"), QString(), Conector).toString()))
      throw Exception(QStringLiteral("Informe a pasta dos schemas da NFe."));
  }
  if (TipoOperacao == TTipoOperacao::toDownload) {
    // On this system a certificate is a PFX file (type 0) by default.
    const int tipo = GetConfig(QStringLiteral("NFe"), QStringLiteral("TipoCertificado"), 0, Conector).toString().toInt();
    // Type 0 needs a file path and type 1 a serial number; another type passes without a check
    // here.
    if (tipo == 0 &&
        GetConfig(QStringLiteral("NFe"), QStringLiteral("CaminhoCertificado"), QString(), Conector).toString().isEmpty())
      throw Exception(QStringLiteral("Selecione o caminho do certificado em Manutenção >> Configurações >> NF-e"));
    if (tipo == 1 &&
        GetConfig(QStringLiteral("NFe"), QStringLiteral("numeroSerieCertificado"), QString(), Conector).toString().isEmpty())
      throw Exception(QStringLiteral("Selecione um certificado em Manutenção >> Configurações >> NF-e"));
  }
  GetInstanceBase(TipoVenda, Conector, TipoOperacao);
  // The class first asked for stays for the run: another emitter's instance is left as it is.
  if (auto *uni = dynamic_cast<TEmissorUniNFe *>(Instancia())) {
    // Read again at each call, so a changed format takes effect without a restart. Clearing
    // fUltimoCStat keeps DuplicidadeNFe and NFeDenegada from answering for a note refused before
    // this call.
    uni->fFormatoSubPastas =
        GetConfig(QStringLiteral("InfoGeral"), QStringLiteral("FormatoSubPastas"), QStringLiteral("yyyymm"), Conector).toString();
    uni->fUltimoCStat = 0;
  }
  return Instancia();
}

// Looks for the tag inside the first group of the list that the file contains. The order of the
// list decides, not the order in the file, and once a group is found the later ones are not tried.
// An unreadable file, a missing group or a missing tag gives an invalid QVariant. Apart from
// DataHora, values come back as text for the caller to convert.
QVariant TEmissorUniNFe::LerTagRetorno(const QString &arquivo, TTipoValor tipo, bool situacao, const QString &tag)
{
  QFile f(arquivo);
  if (!f.open(QIODevice::ReadOnly))
    return QVariant();
  const QByteArray conteudo = f.readAll();
  QStringList grupos = {QStringLiteral("DadosLoteNfe"), QStringLiteral("infRec")};
  // In the answer to a status query protNFe lies inside retConsSitNFe, and both hold a cStat. With
  // situacao the outer group is tried first and gives the status of the query; without it the
  // search goes to protNFe and gives the protocol's own values.
  if (situacao)
    grupos << QStringLiteral("retConsSitNFe");
  grupos << QStringLiteral("protNFe") << QStringLiteral("retEvento") << QStringLiteral("infInut")
         << QStringLiteral("retConsStatServ");
  for (const QString &grupo : grupos) {
    // The reader only moves forward, so each group needs a new one over the bytes kept in memory.
    QXmlStreamReader x(conteudo);
    bool achouGrupo = false;
    int profundidade = 0;
    while (!x.atEnd() && !x.hasError()) {
      x.readNext();
      if (x.isStartElement()) {
        if (achouGrupo) {
          ++profundidade;
          // Matches at whatever depth below the group, so cStat is found in protNFe although
          // infProt lies between them. The first match in file order wins.
          if (x.name() == tag) {
            const QString texto = x.readElementText(QXmlStreamReader::IncludeChildElements);
            if (tipo == TTipoValor::DataHora)
              return nfe::LerDataHoraUTC(texto);
            return texto;
          }
        } else if (x.name() == grupo) {
          achouGrupo = true;
          profundidade = 0;
        }
      } else if (x.isEndElement() && achouGrupo) {
        // The counter holds the elements open below the group, so an end tag at 0 closes the group
        // itself. In protNFe, infProt raises it to 1 and a child to 2; their end tags bring it
        // back to 0, and the end of protNFe then stops the search.
        if (profundidade == 0)
          return QVariant();
        --profundidade;
      }
    }
    // Reached when the XML breaks off inside the group, as in a file that is only partly written.
    // It counts as tag not found, and the remaining groups are left alone.
    if (achouGrupo)
      return QVariant();
  }
  return QVariant();
}

// Has to give the same subfolder name that the outside program uses below Enviadas; otherwise the
// waits never see the success file and run into their time limit.
QString TEmissorUniNFe::SubPasta(const QDate &data) const
{
  return troca::FormatarData(data, fFormatoSubPastas);
}

// The setting holds the last number used, so 41 gives 42, while empty or non-numeric text gives 1.
// Nothing is stored here: AguardarEvento saves the number only once the event is approved, and a
// refused or unanswered event leaves it to be given out again.
qint64 TEmissorUniNFe::LoteEvento() const
{
  bool ok = false;
  const qint64 lote = GetConfig(QStringLiteral("NFe"), QStringLiteral("idLote"), QStringLiteral("0"), Conector())
                          .toString()
                          .trimmed()
                          .toLongLong(&ok);
  return (ok ? lote : 0) + 1;
}

void TEmissorUniNFe::GuardarLoteEvento(qint64 lote) const
{
  // Part of the caller's unit of work: the caller commits it with its own changes.
  SetConfig(QStringLiteral("NFe"), QStringLiteral("idLote"), QString::number(lote), Conector(), false);
}

// Builds a batch with a single event. Type 110111 gets the cancellation body with nProt and xJust;
// another type gets the correction letter body, where nProt is not used. The caller must pass an
// id made of the same type, key and sequence as the other arguments, as nothing here compares
// them.
QByteArray TEmissorUniNFe::RequisicaoEvento(qint64 lote, const QString &id, int tpEvento, int nSeq, const QString &chave,
                                            const QString &nProt, const QString &texto) const
{
  // Written with an XML writer in UTF-8: typed text is escaped, never taken for markup.
  QByteArray saida;
  QXmlStreamWriter w(&saida);
  w.writeStartDocument(QStringLiteral("1.0"));
  w.writeStartElement(QStringLiteral("envEvento"));
  w.writeAttribute(QStringLiteral("versao"), QStringLiteral("1.00"));
  w.writeDefaultNamespace(nfe::kNamespaceNFe);
  w.writeTextElement(QStringLiteral("idLote"), QString::number(lote));
  w.writeStartElement(QStringLiteral("evento"));
  w.writeAttribute(QStringLiteral("versao"), QStringLiteral("1.00"));
  w.writeStartElement(QStringLiteral("infEvento"));
  w.writeAttribute(QStringLiteral("Id"), id);
  // An access key starts with the two-digit code of the state, so a key beginning with 35 gives
  // cOrgao 35.
  w.writeTextElement(QStringLiteral("cOrgao"), chave.left(2));
  w.writeTextElement(QStringLiteral("tpAmb"), QString::number(Empresa().Ambiente));
  w.writeTextElement(QStringLiteral("CNPJ"), Empresa().CNPJ);
  w.writeTextElement(QStringLiteral("chNFe"), chave);
  w.writeTextElement(QStringLiteral("dhEvento"), troca::DhEvento(vz::Now()));
  w.writeTextElement(QStringLiteral("tpEvento"), QString::number(tpEvento));
  w.writeTextElement(QStringLiteral("nSeqEvento"), QString::number(nSeq));
  w.writeTextElement(QStringLiteral("verEvento"), QStringLiteral("1.00"));
  w.writeStartElement(QStringLiteral("detEvento"));
  w.writeAttribute(QStringLiteral("versao"), QStringLiteral("1.00"));
  if (tpEvento == 110111) {
    w.writeTextElement(QStringLiteral("descEvento"), QStringLiteral("Cancelamento"));
    w.writeTextElement(QStringLiteral("nProt"), nProt);
    w.writeTextElement(QStringLiteral("xJust"), texto);
  } else {
    w.writeTextElement(QStringLiteral("descEvento"), QStringLiteral("Carta de Correcao"));
    w.writeTextElement(QStringLiteral("xCorrecao"), texto);
    w.writeTextElement(QStringLiteral("xCondUso"), kCondUsoCCe);
  }
  // Closes the elements still open, from detEvento out to envEvento, which is why no end element
  // is written by hand.
  w.writeEndDocument();
  return saida;
}

// Sends only the first note of the engine and makes no use of its three arguments; the batch
// number is the one the outside program generates and reports in its own file.
TReturnBoolean TEmissorUniNFe::Enviar(int ALote, bool Imprimir, bool Sincrono)
{
  Q_UNUSED(ALote);
  Q_UNUSED(Imprimir);
  Q_UNUSED(Sincrono);
  TReturnBoolean r;
  nfe::TMotorNFe &m = GetACBrNFe();
  if (m.NotasFiscais.isEmpty()) {
    r.Mensage = QStringLiteral("Adicione no mínimo uma NF-e");
    return r;
  }
  return troca::ComoExcecao([&] {
    troca::TStatusTroca status(2);
    const QString chave = m.NotasFiscais.first().nfe.Chave();
    const QString retorno = Pasta(Empresa().Retorno), recusadas = Pasta(Empresa().Recusadas);
    // The subfolder follows the emission date, not today: a note issued on the last day of a month
    // and authorized after midnight is still looked for under the month of issue.
    const QString sucesso = Pasta(Empresa().Enviadas) + SubPasta(m.NotasFiscais.first().nfe.ide.dhEmi.date()) + u'/' +
                            chave + QStringLiteral("-procNFe.xml");
    const QString erro = retorno + chave + QStringLiteral("-nfe.err");
    const QString recusada = recusadas + chave + QStringLiteral("-nfe.xml");
    // Must come before the request is written, since a refusal left by an earlier try with the
    // same key would end the wait at its first look. The success file is not deleted, so one that
    // already exists can answer at once.
    troca::Apagar(erro);
    troca::Apagar(recusada);
    if (!m.GravarXML(Pasta(Empresa().Enviar) + chave + QStringLiteral("-nfe.xml")))
      throw Exception(QStringLiteral("Não foi possível gravar a NF-e para envio."));

    // Each look returns true to end the wait and false to look again. The result travels through
    // r, captured by reference, so a branch has to fill r before it returns true.
    const bool respondeu = troca::Aguardar(kChecagensNota, kIntervaloMs, [&] {
      if (troca::Existe(sucesso)) {
        const TReturnBoolean lida = LerArquivoXML(sucesso);
        if (lida.HasError)
          return false; // still being written: look again
        r = lida;
        return true;
      }
      // A refused note without an .err file has its reason in the receipt files; with an .err file
      // the branch below takes the reason from that text instead.
      if (troca::Existe(recusada) && !troca::Existe(erro)) {
        LerArquivoXML(recusada);
        // Follows a chain of files to the reason: the key leads to the batch number, the batch to
        // the receipt number nRec, and the receipt to cStat and xMotivo. File names carry the
        // batch with 15 digits, so 123 becomes 000000000000123. If the last file cannot be read,
        // the note still counts as refused, with status 0 and no message text.
        const QString lote =
            UniTexto(LerTagRetorno(retorno + chave + QStringLiteral("-num-lot.xml"), TTipoValor::Texto, false,
                                   QStringLiteral("NumeroLoteGerado")))
                .rightJustified(15, u'0');
        const QString nRec = UniTexto(
            LerTagRetorno(retorno + lote + QStringLiteral("-rec.xml"), TTipoValor::Texto, false, QStringLiteral("nRec")));
        const QString proRec = retorno + nRec + QStringLiteral("-pro-rec.xml");
        bool ok = false;
        // Kept in the object because callers ask DuplicidadeNFe and NFeDenegada after this method
        // has returned. The batch's own cStat lies outside the groups LerTagRetorno knows, so the
        // value is the one in the note's protocol.
        fUltimoCStat = UniTexto(LerTagRetorno(proRec, TTipoValor::Texto, false, QStringLiteral("cStat"))).toInt(&ok);
        if (!ok)
          fUltimoCStat = 0;
        r.Value = false;
        r.HasError = true;
        r.Mensage = UniTexto(LerTagRetorno(proRec, TTipoValor::Texto, false, QStringLiteral("xMotivo")));
        return true;
      }
      if (troca::Existe(erro)) {
        r.Value = false;
        r.HasError = true;
        r.Mensage = troca::LerArquivoDecodificado(erro);
        return true;
      }
      return false;
    });
    // Says only that no answer came in time. The request is not withdrawn, so the note may still
    // be authorized later; VerificarNFe can then ask for its state.
    if (!respondeu) {
      r.Value = false;
      r.HasError = true;
      r.Mensage = QStringLiteral("ERRO AO EMITIR NOTA: Tempo de resposta excedido.");
    }
    return r;
  });
}

// Value stays -1 until an answer supplies a status: 135 for an approved cancellation, or the cStat
// of a refusal. An empty text from ConferirCancelamento means that nothing is missing.
TReturnInteger TEmissorUniNFe::CancelarNFe(const QString &motivo)
{
  TReturnInteger r;
  r.Value = -1;
  r.Mensage = QStringLiteral("Erro desconhecido");
  nfe::TMotorNFe &m = GetACBrNFe();
  if (const QString falta = ConferirCancelamento(int(m.NotasFiscais.size()), motivo); !falta.isEmpty()) {
    r.Mensage = falta;
    return r;
  }
  return troca::ComoExcecao([&] {
    troca::TStatusTroca status(3);
    const nfe::TNotaFiscal &nota = m.NotasFiscais.first();
    const QString chave = nota.nfe.Chave();
    const qint64 lote = LoteEvento();
    // The Id is "ID", the event type, the key and a two-digit sequence: 2 + 6 + 44 + 2 = 54
    // characters. A cancellation always uses sequence 1, so the 01 here, the 1 given to
    // RequisicaoEvento and the _110111_01 in the success name belong together.
    const QString id = QStringLiteral("ID110111") + chave + QStringLiteral("01");
    const QString retorno = Pasta(Empresa().Retorno);
    const QString sucesso = Pasta(Empresa().Enviadas) + SubPasta(nota.nfe.ide.dhEmi.date()) + u'/' + chave +
                            QStringLiteral("_110111_01-procEventoNFe.xml");
    const QString recusa = retorno + chave + QStringLiteral("-ret-env-canc.xml");
    const QString marcador = Pasta(Empresa().Recusadas) + chave + QStringLiteral("-env-canc.xml");
    const QString textoErro = retorno + chave + QStringLiteral("-ret-env-canc.err");
    troca::Apagar(recusa);
    troca::Apagar(marcador);
    troca::Apagar(textoErro);
    // The protocol number is taken from the note in the engine as it stands, so the authorized
    // note with its protocol has to be loaded there beforehand.
    troca::Gravar(Pasta(Empresa().Enviar) + chave + QStringLiteral("-env-canc.xml"),
                  RequisicaoEvento(lote, id, 110111, 1, chave, nota.protocolo.nProt, RemoverAcentos(motivo.trimmed())));
    // The values fill TRespostaEvento by position: four paths, then six texts. All are strings, so
    // two swapped entries would still compile and show up only as a wrong file or message.
    AguardarEvento({sucesso, recusa, marcador, textoErro, QStringLiteral("CANCELAMENTO HOMOLOGADO"),
                    QStringLiteral("CANCELAMENTO RECUSADO\r"), QStringLiteral("Resposta do cancelamento sem código de situação."),
                    QStringLiteral("Erro ao Enviar Cancelamento"), QStringLiteral("Cancelamento"),
                    QStringLiteral("ERRO AO TENTAR CANCELAR: Tempo de resposta excedido.")},
                   lote, r);
    return r;
  });
}

// The wait shared by cancellation and correction letter; the two differ only in the paths and
// texts in e. Success is looked at first, so an approval wins when several files are present. The
// caller must have set r beforehand, because the marker and time-out branches leave its Value
// untouched.
void TEmissorUniNFe::AguardarEvento(const TRespostaEvento &e, qint64 lote, TReturnInteger &r)
{
  const bool respondeu = troca::Aguardar(kChecagens, kIntervaloMs, [&] {
    if (troca::Existe(e.Sucesso)) {
      r.Mensage = e.Homologado;
      r.HasError = false;
      // The approval is taken from the presence of the file in the sent folder; 135 is not read
      // from its content.
      r.Value = 135;
      GuardarLoteEvento(lote);
      LerArquivoEvento(e.Sucesso);
      return true;
    }
    if (troca::Existe(e.Recusa)) {
      bool ok = false;
      // The status comes from the retEvento group, so it is the event's own and not that of the
      // batch around it. An answer without a readable status there ends in the SemSituacao
      // exception.
      r.Value = UniTexto(LerTagRetorno(e.Recusa, TTipoValor::Texto, false, QStringLiteral("cStat"))).toInt(&ok);
      if (!ok)
        throw Exception(e.SemSituacao);
      r.Mensage = e.Recusado + UniTexto(LerTagRetorno(e.Recusa, TTipoValor::Texto, false, QStringLiteral("xMotivo")));
      return true;
    }
    // The marker is the request itself, found in the refused folder, and the reason is a separate
    // text in the return folder. The full text goes to a message box, while r carries only the
    // short ErroEnvio.
    if (troca::Existe(e.Marcador)) {
      if (!troca::Existe(e.TextoErro))
        throw Exception(QStringLiteral("Arquivo de erro não encontrado: ") + QDir::toNativeSeparators(e.TextoErro));
      r.Mensage = e.ErroEnvio;
      Mensagem(troca::LerArquivoDecodificado(e.TextoErro), e.TituloErro, MB_ICONERROR);
      return true;
    }
    return false;
  });
  if (!respondeu)
    r.Mensage = e.TempoExcedido;
}

// Same exchange as CancelarNFe, but a note can have several letters, so the sequence goes into the
// Id and the file names to keep their answers apart.
TReturnInteger TEmissorUniNFe::CartaCorrecaoEletronica(int nSeqEvento, const QString &texto)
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
    const nfe::TNotaFiscal &nota = m.NotasFiscais.first();
    const QString chave = nota.nfe.Chave();
    // Sequence 3 becomes 03, giving an Id that ends in 03 and a request named with the key and
    // -03-env-cce.xml.
    const QString ss = QString::number(nSeqEvento).rightJustified(2, u'0');
    const qint64 lote = LoteEvento();
    const QString id = QStringLiteral("ID110110") + chave + ss;
    const QString retorno = Pasta(Empresa().Retorno);
    // Unlike the cancellation, the name has no event type, only the key, an underscore and the
    // sequence. CaminhoXMLPelaChave builds the same name for txCCe, so the two must change
    // together.
    const QString sucesso = Pasta(Empresa().Enviadas) + SubPasta(nota.nfe.ide.dhEmi.date()) + u'/' + chave + u'_' + ss +
                            QStringLiteral("-procEventoNFe.xml");
    const QString recusa = retorno + chave + u'-' + ss + QStringLiteral("-ret-env-cce.xml");
    const QString marcador = Pasta(Empresa().Recusadas) + chave + u'-' + ss + QStringLiteral("-env-cce.xml");
    const QString textoErro = retorno + chave + u'-' + ss + QStringLiteral("-ret-env-cce.err");
    troca::Apagar(recusa);
    troca::Apagar(marcador);
    troca::Apagar(textoErro);
    troca::Gravar(Pasta(Empresa().Enviar) + chave + u'-' + ss + QStringLiteral("-env-cce.xml"),
                  RequisicaoEvento(lote, id, 110110, nSeqEvento, chave, QString(), RemoverAcentos(texto.trimmed())));
    AguardarEvento({sucesso, recusa, marcador, textoErro, QStringLiteral("Carta de correção HOMOLOGADA"),
                    QStringLiteral("Carta de correção RECUSADA\r"), QStringLiteral("Resposta da carta de correção sem código de situação."),
                    QStringLiteral("Erro ao Enviar Carta de correção"), QStringLiteral("Carta de Correção"),
                    QStringLiteral("ERRO AO TENTAR GERAR CARTA DE CORREÇÃO: Tempo de resposta excedido.")},
                   lote, r);
    return r;
  });
}

// Voids a range of numbers that have no note, so the engine is not used: the Id derived from the
// arguments names the files in place of an access key.
TReturnBoolean TEmissorUniNFe::InutilizarSequencia(const QString &ACNPJ, const QString &AJustificativa, int AModelo,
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
      const troca::TIdentificacaoInutilizacao ident =
          troca::IdentificarInutilizacao(ACNPJ, AModelo, ASerie, ANumeroInicial, ANumeroFinal);
      const QDate &hoje = ident.Hoje;
      const QString &cUF = ident.CUF;
      const QString &ano = ident.Ano;
      const QString &cnpj = ident.CNPJ;
      const QString &id = ident.Id;
      const QString retorno = Pasta(Empresa().Retorno);
      // With no emission date to go by, the subfolder follows the day of the request. It comes
      // from the same ident as the year and the Id, not from a second look at the clock.
      const QString sucesso =
          Pasta(Empresa().Enviadas) + SubPasta(hoje) + u'/' + id + QStringLiteral("-procInutNFe.xml");
      const QString recusa = retorno + id + QStringLiteral("-inu.xml");
      const QString marcador = Pasta(Empresa().Recusadas) + id + QStringLiteral("-ped-inu.xml");
      const QString textoErro = retorno + id + QStringLiteral("-inu.err");
      troca::Apagar(recusa);
      troca::Apagar(marcador);
      troca::Apagar(textoErro);

      QByteArray saida;
      QXmlStreamWriter w(&saida);
      w.setAutoFormatting(true);
      w.setAutoFormattingIndent(2);
      w.writeStartDocument(QStringLiteral("1.0"));
      w.writeStartElement(QStringLiteral("inutNFe"));
      w.writeDefaultNamespace(nfe::kNamespaceNFe);
      w.writeAttribute(QStringLiteral("versao"), QStringLiteral("4.00"));
      w.writeStartElement(QStringLiteral("infInut"));
      w.writeAttribute(QStringLiteral("Id"), id);
      w.writeTextElement(QStringLiteral("tpAmb"), QString::number(Empresa().Ambiente));
      w.writeTextElement(QStringLiteral("xServ"), QStringLiteral("INUTILIZAR"));
      w.writeTextElement(QStringLiteral("cUF"), cUF);
      w.writeTextElement(QStringLiteral("ano"), ano);
      w.writeTextElement(QStringLiteral("CNPJ"), cnpj);
      w.writeTextElement(QStringLiteral("mod"), QString::number(AModelo));
      w.writeTextElement(QStringLiteral("serie"), QString::number(ASerie));
      w.writeTextElement(QStringLiteral("nNFIni"), QString::number(ANumeroInicial));
      w.writeTextElement(QStringLiteral("nNFFin"), QString::number(ANumeroFinal));
      w.writeTextElement(QStringLiteral("xJust"), AJustificativa);
      w.writeEndDocument();
      troca::Gravar(Pasta(Empresa().Enviar) + id + QStringLiteral("-ped-inu.xml"), saida);

      const bool respondeu = troca::Aguardar(kChecagens, kIntervaloMs, [&] {
        // The presence of the file is enough, and its content is not read. Mensage has to be
        // cleared because it still holds the initial error text.
        if (troca::Existe(sucesso)) {
          r.HasError = false;
          r.Value = true;
          r.Mensage.clear();
          return true;
        }
        if (troca::Existe(recusa)) {
          r.Mensage = QStringLiteral("Inutilização RECUSADA\r") +
                      UniTexto(LerTagRetorno(recusa, TTipoValor::Texto, false, QStringLiteral("xMotivo")));
          return true;
        }
        // As with events, the refused request and its error text come as a pair; a marker without
        // the text throws instead of waiting on.
        if (troca::Existe(marcador)) {
          if (!troca::Existe(textoErro))
            throw Exception(QStringLiteral("Arquivo de erro não encontrado: ") + QDir::toNativeSeparators(textoErro));
          r.Mensage = QStringLiteral("Erro ao Enviar Inutilização");
          Mensagem(troca::LerArquivoDecodificado(textoErro), QStringLiteral("Inutilização"), MB_ICONERROR);
          return true;
        }
        return false;
      });
      if (!respondeu)
        r.Mensage = QStringLiteral("ERRO AO TENTAR INUTILIZAR SEQUÊNCIA: Tempo de resposta excedido.");
      return r;
    });
  return r;
}

// Asks for the current state of the single loaded note and, if it is authorized, fills in its
// protocol and writes its files into the sent folder. This recovers a note whose answer Enviar did
// not receive.
TReturnBoolean TEmissorUniNFe::VerificarNFe()
{
  TReturnBoolean r;
  r.Mensage = QStringLiteral("Erro desconhecido");
  nfe::TMotorNFe &m = GetACBrNFe();
  if (m.NotasFiscais.size() != 1) {
    r.Mensage = QStringLiteral("Informe uma NFe para verificar");
    return r;
  }
  return troca::ComoExcecao([&] {
    troca::TStatusTroca status(6);
    nfe::TNotaFiscal &nota = m.NotasFiscais.first();
    const QString chave = nota.nfe.Chave();
    const QString retorno = Pasta(Empresa().Retorno);
    const QString resposta = retorno + chave + QStringLiteral("-sit.xml");
    const QString erro = retorno + chave + QStringLiteral("-sit.err");
    troca::Apagar(erro);
    troca::Apagar(resposta);
    QByteArray saida;
    QXmlStreamWriter w(&saida);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(4);
    w.writeStartDocument(QStringLiteral("1.0"));
    w.writeStartElement(QStringLiteral("consSitNFe"));
    w.writeDefaultNamespace(nfe::kNamespaceNFe);
    w.writeAttribute(QStringLiteral("versao"), QStringLiteral("4.00"));
    w.writeTextElement(QStringLiteral("tpAmb"), QString::number(Empresa().Ambiente));
    w.writeTextElement(QStringLiteral("xServ"), QStringLiteral("CONSULTAR"));
    // Keeps the value in the range 1 to 9: a note with 0 is sent as 1, and 12 would be sent as 9.
    w.writeTextElement(QStringLiteral("tpEmis"), QString::number(qBound(1, nota.nfe.ide.tpEmis, 9)));
    w.writeTextElement(QStringLiteral("chNFe"), chave);
    w.writeEndDocument();
    troca::Gravar(Pasta(Empresa().Enviar) + chave + QStringLiteral("-ped-sit.xml"), saida);

    const bool respondeu = troca::Aguardar(kChecagens, kIntervaloMs, [&] {
      if (troca::Existe(resposta)) {
        status.Mostrar(7);
        const QString cStat = UniTexto(LerTagRetorno(resposta, TTipoValor::Texto, true, QStringLiteral("cStat")));
        r.Mensage = UniTexto(LerTagRetorno(resposta, TTipoValor::Texto, true, QStringLiteral("xMotivo")));
        // Only 100, authorized, counts as success. Another status, such as 101 for a cancelled
        // note, gives false with the reason from the answer, and nothing is saved.
        r.Value = cStat == u"100";
        r.HasError = !r.Value;
        if (r.Value) {
          const QString pasta = Pasta(Empresa().Enviadas) + SubPasta(nota.nfe.ide.dhEmi.date()) + u'/';
          // The month's subfolder may not exist yet; mkpath creates the missing levels and accepts
          // a folder that is already there.
          QDir().mkpath(pasta);
          // This save sees the note before the protocol is filled in, while the -procNFe.xml save
          // below sees it with protocol and confirmada set. Keep that order, since both write from
          // the same engine.
          m.GravarXML(pasta + chave + QStringLiteral("-nfe.xml"));
          auto tag = [&](const char *nome, TTipoValor tipo = TTipoValor::Texto) {
            return LerTagRetorno(resposta, tipo, false, QLatin1String(nome));
          };
          // A reference into the engine's note, so the values outlive this call and a later
          // CancelarNFe finds nProt there. A tag missing from the answer overwrites the old value
          // with 0 or empty text.
          nfe::TProtocolo &p = nota.protocolo;
          p.tpAmb = tag("tpAmb").toInt();
          p.verAplic = tag("verAplic").toString();
          p.chNFe = tag("chNFe").toString();
          p.dhRecbto = tag("dhRecbto", TTipoValor::DataHora).toDateTime();
          p.nProt = tag("nProt").toString();
          p.digVal = tag("digVal").toString();
          p.cStat = tag("cStat").toInt();
          p.xMotivo = tag("xMotivo").toString();
          nota.confirmada = true;
          m.GravarXML(pasta + chave + QStringLiteral("-procNFe.xml"));
        }
        return true;
      }
      if (troca::Existe(erro)) {
        r.Value = false;
        r.HasError = true;
        r.Mensage = QStringLiteral("Erro ao Consultar NFe\r") + troca::LerArquivoDecodificado(erro);
        return true;
      }
      return false;
    });
    if (!respondeu)
      r.Mensage = QStringLiteral("ERRO AO TENTAR VERIFICAR NFE: Tempo de resposta excedido.");
    return r;
  });
}

// Asks whether the tax authority's service is running. No note is involved, so the time to the
// second names the files: at 14:15:02 the stem ends in T141502.
TReturnBoolean TEmissorUniNFe::ConsultaServico()
{
  TReturnBoolean r;
  r.Mensage = QStringLiteral("Erro desconhecido");
  return troca::ComoExcecao([&] {
    troca::TStatusTroca status(1);
    const QDateTime agora = vz::Now();
    const QString stamp = agora.toString(QStringLiteral("yyyyMMdd'T'HHmmss"));
    const QString retorno = Pasta(Empresa().Retorno);
    const QString resposta = retorno + stamp + QStringLiteral("-sta.xml");
    const QString erro = retorno + stamp + QStringLiteral("-sta.err");
    troca::Apagar(erro);
    troca::Apagar(resposta);
    QByteArray saida;
    QXmlStreamWriter w(&saida);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument(QStringLiteral("1.0"));
    w.writeStartElement(QStringLiteral("consStatServ"));
    w.writeAttribute(QStringLiteral("versao"), QStringLiteral("4.00"));
    w.writeDefaultNamespace(nfe::kNamespaceNFe);
    w.writeTextElement(QStringLiteral("tpAmb"), QString::number(Empresa().Ambiente));
    // The city code begins with the state's two digits, so 3550308 gives cUF 35.
    w.writeTextElement(QStringLiteral("cUF"), Empresa().CodCidade.left(2));
    w.writeTextElement(QStringLiteral("tpEmis"), QStringLiteral("1"));
    w.writeTextElement(QStringLiteral("xServ"), QStringLiteral("STATUS"));
    w.writeEndDocument();
    troca::Gravar(Pasta(Empresa().Enviar) + stamp + QStringLiteral("-ped-sta.xml"), saida);
    const bool respondeu = troca::Aguardar(kChecagens, kIntervaloMs, [&] {
      if (troca::Existe(resposta)) {
        // 107 is the status of a service in operation; another one gives false, with xMotivo as
        // the explanation.
        r.Value = UniTexto(LerTagRetorno(resposta, TTipoValor::Texto, false, QStringLiteral("cStat"))) == u"107";
        r.HasError = !r.Value;
        r.Mensage = UniTexto(LerTagRetorno(resposta, TTipoValor::Texto, false, QStringLiteral("xMotivo")));
        return true;
      }
      if (troca::Existe(erro)) {
        r.Value = false;
        r.HasError = true;
        r.Mensage = QStringLiteral("Erro ao Consultar Serviço\r") + troca::LerArquivoDecodificado(erro);
        return true;
      }
      return false;
    });
    if (!respondeu)
      r.Mensage = QStringLiteral("ERRO AO TENTAR CONSULTAR SERVIÇO: Tempo de resposta excedido.");
    return r;
  });
}

// Like NFeDenegada, judges the status kept by the last refusal that Enviar read from a receipt.
// Success, an .err text or a time-out does not change it, so it is 0 if no such refusal came since
// GetInstance.
bool TEmissorUniNFe::DuplicidadeNFe()
{
  return troca::CStatDuplicidade(fUltimoCStat);
}

bool TEmissorUniNFe::NFeDenegada()
{
  return troca::CStatDenegada(fUltimoCStat);
}

bool TEmissorUniNFe::GravarXML(const QString &PathNomeArquivo)
{
  // The authorized files are the ones the outside program puts into its folder.
  Q_UNUSED(PathNomeArquivo);
  return true;
}

// Reports success without writing for the same reason as GravarXML: the approved event file is
// already in the sent folder when AguardarEvento reads it.
bool TEmissorUniNFe::GravarEvento(TpcnTpEvento TipoEvento, const QString &PathNomeArquivo)
{
  Q_UNUSED(TipoEvento);
  Q_UNUSED(PathNomeArquivo);
  return true;
}

// Only composes the path where the outside program files the document; whether the file exists is
// left for the caller to check.
TReturnString TEmissorUniNFe::CaminhoXMLPelaChave(TTipoXML tipoXML, const QString &chave, const QString &sequencia)
{
  TReturnString r;
  if (chave.size() != 44) {
    r.Mensage = QStringLiteral("A chave deve conter 44 caracteres");
    return r;
  }
  // Characters 3 to 6 of the key are year and month, so 2403 gives March 2024. The day is not in
  // the key and is set to 1, which fits subfolder formats made of year and month, like the
  // default. Letters there convert to 0, and an impossible month falls back to today.
  QDate data(2000 + chave.mid(2, 2).toInt(), chave.mid(4, 2).toInt(), 1);
  if (!data.isValid())
    data = vz::Today();
  QString sufixo;
  // These endings must stay equal to the success names awaited in Enviar, CancelarNFe and
  // CartaCorrecaoEletronica. A sequence typed as 3 becomes _03 before the ending.
  switch (tipoXML) {
  case TTipoXML::txNFe: sufixo = QStringLiteral("-procNFe.xml"); break;
  case TTipoXML::txCancelamento: sufixo = QStringLiteral("_110111_01-procEventoNFe.xml"); break;
  case TTipoXML::txCCe:
    sufixo = u'_' + sequencia.trimmed().rightJustified(2, u'0') + QStringLiteral("-procEventoNFe.xml");
    break;
  }
  r.Value = Pasta(Empresa().Enviadas) + SubPasta(data) + u'/' + chave + sufixo;
  r.HasError = false;
  return r;
}

// Returns the folders of the months touched by the period, not the files in them, so documents
// outside the exact days can be among their contents.
TReturnList<QString> TEmissorUniNFe::GetXMLsPeriodo(const QDate &aInicio, const QDate &aFim)
{
  TReturnList<QString> r;
  // Both ends move to the first of their month, so whole months are compared: 20 January to 5
  // March visits January, February and March. An invalid start or an end in an earlier month
  // visits none and ends in the error below.
  QDate mes(aInicio.year(), aInicio.month(), 1);
  const QDate ultimo(aFim.year(), aFim.month(), 1);
  for (; mes.isValid() && mes <= ultimo; mes = mes.addMonths(1)) {
    const QString pasta = Pasta(Empresa().Enviadas) + SubPasta(mes) + u'/';
    // Months without a folder are skipped silently; it is an error only if no month has one.
    if (QFileInfo(pasta).isDir())
      r.Value.append(pasta);
  }
  r.HasError = r.Value.isEmpty();
  if (r.HasError)
    r.Mensage = QStringLiteral("Nenhuma pasta de XML encontrada no período.");
  return r;
}

} // namespace emissaonfe
