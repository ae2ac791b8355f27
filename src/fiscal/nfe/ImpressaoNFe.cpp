/*
 * Turns the note and event held by an emitter into paper, a preview or an e-mail. The public print
 * calls meet in one routine, which hands a file to the outside UniDANFE program or picks among an
 * A4 report, receipt-printer output and a painted page. When a needed document is not loaded, that
 * routine asks the operator for its file and loads it into the emitter, whose engine is the shared
 * source of what is printed. The e-mail route checks note, address and server settings in turn,
 * makes sure the XML and a PDF exist as files and sends both by SMTP.
 */
#include "fiscal/nfe/ImpressaoNFe.h"

#include "data/EmpresaAtual.h"
#include "fiscal/nfe/DanfeA4.h"
#include "fiscal/nfe/DanfeNFCe.h"
#include "fiscal/nfe/EmissorNFe.h"
#include "fiscal/nfe/RaizXML.h"
#include "core/Clock.h"
#include "foundation/ConfigIni.h"
#include "foundation/ConfigSecoes.h"
#include "core/Dialogos.h"
#include "core/IniFile.h"
#include "core/Instalacao.h"
#include "core/Pastas.h"
#include "foundation/Segredo.h"
#include "core/Validadores.h"
#include "platform/mail/MensagemEmail.h"
#include "platform/mail/Smtp.h"
#include "platform/report/Exportacao.h"
#include "platform/report/Relatorio.h"
#include "platform/report/Visualizador.h"
#include "printing/MiniImpressora.h"
#include "printing/MiniImpressoraFactory.h"

#include <QDir>
#include <QFileInfo>
#include <QPdfWriter>
#include <QProcess>
#include <QSaveFile>

namespace emissaonfe {

namespace {

// The file dialog's filter in Qt's form ("Texto (*.a);;Todos (*.*)") from "Texto (*.a)|*.a|...".
QString FiltroQtDanfe(const QString &filtro)
{
  // Descriptions stand at even positions and masks at odd ones, hence the step of two. "A
  // (*.a)|*.a|B (*.b)|*.b" gives "A (*.a);;B (*.b)"; Qt takes the mask from the parentheses, so
  // each description must carry it. A last part without a partner is dropped.
  const QStringList partes = filtro.split(u'|');
  QStringList r;
  for (int i = 0; i + 1 < partes.size(); i += 2)
    r << partes[i];
  return r.join(QStringLiteral(";;"));
}

// Paints the NFC-e page into a PDF file.
void PdfDanfeNFCe(const nfe::TNotaFiscal &nota, const QImage &logo, const QString &arquivo)
{
  // Size and painting get the same note and the same "not cancelled" flag, so the page matches
  // what is drawn on it.
  const QSizeF tamanho = TamanhoDanfeNFCe(nota.nfe, nota.protocolo, false);
  QPdfWriter pdf(arquivo);
  // Size, margins and resolution are set before the painter starts; page settings made after that
  // would not reach the first page.
  pdf.setPageSize(QPageSize(tamanho, QPageSize::Millimeter));
  pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
  pdf.setResolution(300);
  QPainter p(&pdf);
  // A file that cannot be opened shows up only here, as a painter that did not start.
  if (!p.isActive())
    throw EFileError(QStringLiteral("Não foi possível gravar o arquivo ") + QDir::toNativeSeparators(arquivo));
  // Scales from dots to millimetres: 300 / 25.4 is about 11.81 dots per millimetre, so a width of
  // 80 becomes about 945 dots.
  p.scale(pdf.resolution() / 25.4, pdf.resolution() / 25.4);
  PintarDanfeNFCe(p, nota.nfe, nota.protocolo, false, logo);
}

} // namespace

TImpressaoNFe::TImpressaoNFe(TEmissorNFe &emissor, bool carregarLogo) : fEmissor(emissor), fCarregarLogo(carregarLogo) {}

// An empty result covers both a logo switched off and a missing file; callers turn it into a null
// image.
QString TImpressaoNFe::Logo(const char *arquivo) const
{
  const QString caminho = QDir(PastaPrograma()).filePath(QStringLiteral("Imagens/") + QLatin1String(arquivo));
  return fCarregarLogo && QFileInfo::exists(caminho) ? QFileInfo(caminho).absoluteFilePath() : QString();
}

void TImpressaoNFe::Imprimir()
{
  ImprimirDocumento(TImpressao::Nota);
}

void TImpressaoNFe::ImprimirCancelado()
{
  ImprimirDocumento(TImpressao::Cancelada);
}

void TImpressaoNFe::ImprimirCCE()
{
  ImprimirDocumento(TImpressao::CCe);
}

void TImpressaoNFe::ImprimirUniDANFE(const QString &arquivo)
{
  const QString programa = TConfigIni::GetInstance()->NFE()->CaminhoUniDANFE();
  // A missing program or file ends the call without a message. The process is started detached, so
  // its outcome is not known here either.
  if (programa.isEmpty() || !QFileInfo(programa).isFile() || arquivo.isEmpty() || !QFileInfo::exists(arquivo))
    return;
  // The program and its argument go to the system as they are: no shell reads them.
  QProcess::startDetached(programa, {QStringLiteral("a=") + arquivo});
}

void TImpressaoNFe::ImprimirDocumento(TImpressao tipo)
{
  TConfigIni *ini = TConfigIni::GetInstance();
  if (ini->NFE()->UsarUniDANFE()) {
    // The outside program gets the event's file for a cancelled note or a letter, and the note's
    // own file otherwise.
    ImprimirUniDANFE(tipo == TImpressao::Nota ? fEmissor.ArquivoXML() : fEmissor.ArquivoEvento());
    return;
  }
  nfe::TMotorNFe &m = fEmissor.GetACBrNFe();
  // From here on any standard exception, from loading, layout or printer, ends in the one message
  // at the bottom. Its own text is not shown.
  try {
    // The DANFE that fits the model and the station's receipt printer.
    enum class TDanfe { A4, EscPos, Pagina } danfe = TDanfe::A4;
    std::unique_ptr<AMiniImpressora> driver;
    const bool nfce = m.Configuracoes.ModeloDF == nfe::TModeloDF::NFCe;
    // A correction letter skips the printer choice, as it is printed through the report viewer
    // whatever the model.
    if (nfce && tipo != TImpressao::CCe) {
      const int fabricante = ini->MiniImpressora()->Fabricante();
      // Codes 0 and 3 print nothing; 2, 6 and those above 8 use the painted page; the rest need a
      // driver. Code 5, for example, reaches the factory, and code 9 is painted.
      if (fabricante == 0 || fabricante == 3)
        return;
      if (fabricante == 2 || fabricante == 6 || fabricante > 8) {
        danfe = TDanfe::Pagina;
      } else {
        driver = TMiniImpressoraFactory::GetAMiniImpressora();
        if (!driver)
          return;
        danfe = TDanfe::EscPos;
      }
    }

    // The documents must be loaded: the operator may point to them.
    if (m.NotasFiscais.isEmpty()) {
      Mensagem(QStringLiteral("O arquivo XML não foi encontrado.\rPor favor localize o arquivo manualmente."),
               QStringLiteral("DANFE"), MB_ICONINFORMATION);
      const QString arquivo =
          Dialogos().AbrirArquivo(QStringLiteral("Selecione a NFE"), QString(),
                                  FiltroQtDanfe(QStringLiteral("Arquivos NFE (*-nfe.XML)|*-nfe.XML|Arquivos XML (*.XML)|*.XML|"
                                                          "Todos os Arquivos (*.*)|*.*")));
      if (arquivo.isEmpty())
        return;
      // The file is loaded into the emitter's own engine, to which m refers, so the list tested
      // above is filled for the loop below.
      const TReturnBoolean r = fEmissor.LerArquivoXML(arquivo);
      if (r.HasError) {
        Mensagem(r.Mensage, QStringLiteral("DANFE"), MB_ICONINFORMATION);
        return;
      }
    }
    // Only a cancelled note or a letter needs an event; a plain note does not ask for one.
    if (tipo != TImpressao::Nota && m.Eventos.isEmpty()) {
      const QString arquivo = Dialogos().AbrirArquivo(
          QStringLiteral("Selecione o Evento"), QString(),
          FiltroQtDanfe(QStringLiteral("Arquivos XML (*.XML)|*.XML|Todos os Arquivos (*.*)|*.*")));
      if (arquivo.isEmpty())
        return;
      const TReturnBoolean r = fEmissor.LerArquivoEvento(arquivo);
      if (r.HasError) {
        Mensagem(r.Mensage, QStringLiteral("DANFE"), MB_ICONINFORMATION);
        return;
      }
    }

    const bool cancelada = tipo == TImpressao::Cancelada;
    if (tipo == TImpressao::CCe) {
      const nfe::TNFe *nota = m.NotasFiscais.isEmpty() ? nullptr : &m.NotasFiscais.first().nfe;
      auto rel = MontarCCe(m.Eventos.first(), nota);
      Visualizador().Visualizar(*rel, true);
      return;
    }
    // The const view keeps the Qt list from detaching, that is, from copying the notes if it is
    // shared. All loaded notes go through the layout chosen above.
    for (const nfe::TNotaFiscal &nota : std::as_const(m.NotasFiscais)) {
      switch (danfe) {
      case TDanfe::A4: {
        const QString logo = Logo("logoprn.bmp");
        auto rel = MontarDanfeA4(nota.nfe, nota.protocolo, cancelada, logo.isEmpty() ? QImage() : QImage(logo));
        Visualizador().Visualizar(*rel, true);
        break;
      }
      case TDanfe::EscPos:
        ImprimirDanfeNFCeEscPos(*driver, nota.nfe, nota.protocolo, cancelada, 4);
        break;
      case TDanfe::Pagina: {
        // Without a page printer the exception is caught below, so the operator sees the general
        // printing error.
        IImpressoraPaginaNFe *impressora = ImpressoraPaginaNFe();
        if (!impressora)
          throw Exception(QStringLiteral("Nenhuma impressora de páginas instalada."));
        const QString logo = Logo("logoMini.bmp");
        const QImage imagemLogo = logo.isEmpty() ? QImage() : QImage(logo);
        // The lambda holds references to this pass's note and logo, so it must not be kept beyond
        // the pass.
        impressora->Imprimir(ini->MiniImpressora()->Impressora(), TamanhoDanfeNFCe(nota.nfe, nota.protocolo, cancelada),
                             [&](QPainter &p) { PintarDanfeNFCe(p, nota.nfe, nota.protocolo, cancelada, imagemLogo); });
        break;
      }
      }
    }
  } catch (const std::exception &) {
    Mensagem(QStringLiteral("Erro ao imprimir, por favor verifique a impressora."), QStringLiteral("NFe"), MB_ICONERROR);
  }
}

TReturnBoolean TImpressaoNFe::EnviarEmail(const QString &xml, const QString &email)
{
  TReturnBoolean r;
  nfe::TMotorNFe &m = fEmissor.GetACBrNFe();
  if (!xml.isEmpty()) {
    r = fEmissor.LerArquivoXML(xml);
    if (r.HasError)
      return r;
  } else if (m.NotasFiscais.isEmpty()) {
    r.Mensage = QStringLiteral("Informe a xml.");
    return r;
  }
  // Resets the result: after a successful load r would report no error, and the early returns
  // below must count as failures.
  r = TReturnBoolean();
  if (email.trimmed().isEmpty()) {
    r.Mensage = QStringLiteral("Informe o Email.");
    return r;
  }
  if (!EmailValido(email.trimmed(), false)) {
    r.Mensage = QStringLiteral("Email inválido.");
    return r;
  }
  const TConfiguracaoEmail &c = fEmissor.ConfiguracaoEmail();
  // A port that is not a number converts to 0 and is refused like a blank one.
  if (c.Host.trimmed().isEmpty() || c.Porta.trimmed().toInt() <= 0 || c.Usuario.trimmed().isEmpty() ||
      c.SenhaProtegida.isEmpty() || c.Remetente.trimmed().isEmpty() || c.NomeRemetente.trimmed().isEmpty()) {
    r.Mensage = QStringLiteral("Dados do servidor de email inválido.");
    return r;
  }

  const nfe::TNotaFiscal &nota = m.NotasFiscais.first();
  const QString numero = QString::number(nota.nfe.ide.nNF);
  const QString chave = nota.nfe.Chave();
  // The XML as loaded, and the DANFE as PDF beside it in the user's private folder.
  const QString pasta = TRaizXML::PastaTemporaria();
  QString arquivoXml = fEmissor.ArquivoXML();
  // The loaded file is attached when it still exists; otherwise the emitter's XML is written under
  // the key's name. QSaveFile puts the file in place only at commit, so a broken write leaves no
  // half file under that name.
  if (arquivoXml.isEmpty() || !QFileInfo::exists(arquivoXml)) {
    arquivoXml = QDir(pasta).filePath(chave + QStringLiteral("-nfe.xml"));
    QSaveFile f(arquivoXml);
    if (!f.open(QIODevice::WriteOnly) || f.write(fEmissor.GetXML().Value.toUtf8()) < 0 || !f.commit())
      throw EFileError(QStringLiteral("Não foi possível gravar o arquivo ") + QDir::toNativeSeparators(arquivoXml));
  }
  const QString pdf = QDir(pasta).filePath(chave + QStringLiteral("-nfe.pdf"));
  const QString logo = Logo("logoprn.bmp");
  const QImage imagemLogo = logo.isEmpty() ? QImage() : QImage(logo);
  // The loaded note's own model decides the layout, so a file passed in xml gets the DANFE of its
  // kind.
  if (nota.nfe.ide.mod == nfe::TModeloDF::NFCe)
    PdfDanfeNFCe(nota, imagemLogo, pdf);
  else
    ExportarPDF(*MontarDanfeA4(nota.nfe, nota.protocolo, false, imagemLogo), pdf);

  mail::TMensagemEmail msg;
  msg.nomeRemetente = c.NomeRemetente;
  msg.emailRemetente = c.Remetente;
  msg.para = {email.trimmed()};
  msg.assunto = Empresa().RazaoSocial + QStringLiteral(" - Nota Fiscal NF: ") + numero;
  msg.corpo = QStringLiteral("Segue em anexo a nota fiscal eletrônica NF: ") + numero + QStringLiteral(" Chave de Acesso: ") +
              chave;
  msg.anexos = {arquivoXml, pdf};
  msg.data = vz::Now();

  mail::TContaSmtp conta;
  conta.servidor = c.Host.trimmed();
  conta.porta = c.Porta.trimmed().toInt();
  conta.usuario = c.Usuario;
  conta.senha = RevelarSegredo(c.SenhaProtegida);
  if (c.TLSImplicito) {
    conta.seguranca = mail::TSegurancaSmtp::TlsImplicito;
  } else {
    // Plain text only where the installation allows it, as for every other e-mail of the system.
    const TIniFile ini(ArquivoInstalacao());
    // Only the exact value 1 allows plain text; a missing entry reads as empty and keeps StartTls.
    const bool semTls =
        ini.ReadString(QStringLiteral("Email"), QStringLiteral("PermitirSemTls"), QString()).trimmed() == u"1";
    conta.seguranca = semTls ? mail::TSegurancaSmtp::SemTls : mail::TSegurancaSmtp::StartTls;
  }
  mail::EnviarSmtp(conta, c.Remetente, msg.para, mail::MontarMensagemEmail(msg));
  // Success is set only after the sending has returned; a mail exception leaves before this point.
  r.HasError = false;
  r.Value = true;
  return r;
}

} // namespace emissaonfe
