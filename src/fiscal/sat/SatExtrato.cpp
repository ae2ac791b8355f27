// Printing of the CF-e extracts and e-mailing of a CF-e, for both drivers.
#include "fiscal/sat/Sat.h"

#include "data/EmpresaAtual.h"
#include "foundation/ConfigIni.h"
#include "foundation/Configuracoes.h"
#include "foundation/DM1.h"
#include "core/Dialogos.h"
#include "core/Pastas.h"
#include "foundation/Segredo.h"
#include "core/Validadores.h"
#include "core/Clock.h"
#include "platform/fiscaldev/ExtratoCFe.h"
#include "platform/mail/MensagemEmail.h"
#include "platform/mail/Smtp.h"
#include "printing/MiniImpressora.h"
#include "printing/MiniImpressoraFactory.h"

#include <QFile>
#include <QTemporaryDir>

namespace sat {

namespace {

std::function<void(const QImage &, const QString &)> &ImpressaoGraficaSatAtual()
{
  static std::function<void(const QImage &, const QString &)> f;
  return f;
}

// The CF-e goes out over SMTP with TLS always: implicit on port 465, STARTTLS on any other.
QString EnviarSmtpSat(const TMensagemSat &m)
{
  QTemporaryDir pasta;
  const QString anexo = pasta.filePath(m.NomeAnexo);
  QFile f(anexo);
  if (!f.open(QIODevice::WriteOnly) || f.write(m.Anexo) < 0)
    return QStringLiteral("Não foi possível preparar o anexo do e-mail.");
  f.close();
  mail::TMensagemEmail e;
  e.nomeRemetente = m.NomeRemetente;
  e.emailRemetente = m.Remetente;
  e.para = {m.Destinatario};
  e.assunto = m.Assunto;
  e.corpo = m.Corpo;
  e.anexos = {anexo};
  e.data = vz::Now();
  mail::TContaSmtp conta;
  conta.servidor = m.Servidor;
  conta.porta = m.Porta;
  conta.usuario = m.Usuario;
  conta.senha = m.Senha;
  conta.seguranca = m.Porta == 465 ? mail::TSegurancaSmtp::TlsImplicito : mail::TSegurancaSmtp::StartTls;
  try {
    mail::EnviarSmtp(conta, m.Remetente, e.para, mail::MontarMensagemEmail(e));
  } catch (const std::exception &ex) {
    return ExceptionMessage(ex);
  }
  return QString();
}

std::function<QString(const TMensagemSat &)> &EnvioEmailSatAtual()
{
  static std::function<QString(const TMensagemSat &)> f = EnviarSmtpSat;
  return f;
}

QStringList CabecalhoExtratoSat()
{
  const TEmpresa &e = Empresa();
  QStringList l;
  if (!e.NomeFantasia.isEmpty())
    l << e.NomeFantasia;
  l << e.RazaoSocial;
  if (!e.Logradouro.isEmpty())
    l << QString(e.Logradouro + QStringLiteral(", ") + e.Numero + u' ' + e.Bairro + u' ' + e.Cidade).simplified();
  l << QStringLiteral("CNPJ: ") + e.CNPJ + QStringLiteral(" IE: ") + e.IE;
  return l;
}

} // namespace

void DefinirImpressaoGraficaSat(std::function<void(const QImage &, const QString &)> imprimir)
{
  ImpressaoGraficaSatAtual() = std::move(imprimir);
}

void DefinirEnvioEmailSat(std::function<QString(const TMensagemSat &)> enviar)
{
  EnvioEmailSatAtual() = enviar ? std::move(enviar) : EnviarSmtpSat;
}

void TSat::ImprimirExtrato(const QString &NomeArquivo, bool cancelamento)
{
  try {
    if (!NomeArquivo.isEmpty())
      CarregarArquivoCFe(NomeArquivo, cancelamento);
    const TMiniImpressora *mini = TConfigIni::GetInstance()->MiniImpressora();
    const int fabricante = mini->Fabricante();
    if (fabricante == 0 || fabricante == 3)
      return;
    if (fabricante > 8)
      throw ESat(QStringLiteral("Nenhum extrato para a impressora de código %1.").arg(fabricante));
    const QStringList linhas = cancelamento ? cfe::LinhasExtratoCancelamento(fCFeCanc, CabecalhoExtratoSat())
                                            : cfe::LinhasExtratoCFe(fCFe, CabecalhoExtratoSat(),
                                                                    fImpressao.ImprimeEmUmaLinha);
    if (fabricante == 2 || fabricante == 6) {
      QImage logo;
      const QString arquivoLogo = PastaPrograma() + QStringLiteral("Imagens/logoMini.bmp");
      if (CarregarLogo && QFile::exists(arquivoLogo))
        logo.load(arquivoLogo);
      const QImage extrato = cfe::ImagemExtratoCFe(linhas, 550, logo);
      if (!ImpressaoGraficaSatAtual())
        throw ESat(QStringLiteral("Impressão gráfica indisponível."));
      ImpressaoGraficaSatAtual()(extrato, mini->Impressora());
      return;
    }
    std::unique_ptr<AMiniImpressora> impressora = TMiniImpressoraFactory::GetAMiniImpressora();
    if (!impressora)
      throw ESat(QStringLiteral("Impressora não configurada."));
    // Each part of the extract with its QR code: the sale, or the cancelled and the cancellation CF-e.
    QList<std::pair<QStringList, QString>> partes;
    if (cancelamento) {
      const cfe::TExtratoCancelamento e = cfe::ExtratoCancelamento(fCFeCanc, CabecalhoExtratoSat());
      partes = {{e.cancelado, e.qrCancelado}, {e.cancelamento, e.qrCancelamento}};
    } else {
      partes = {{linhas, cfe::TextoQRCodeCFe(fCFe)}};
    }
    for (const auto &[texto, qr] : partes) {
      for (const QString &l : texto)
        impressora->AddTexto(l);
      if (fImpressao.ImprimeQRCode)
        impressora->AddCodigoBarras(qr, TCodigoBarras::qrCode);
    }
    // 4 lines between receipts; the driver cuts at the end of its print.
    for (int i = 0; i < 4; ++i)
      impressora->AddTexto(QString());
    if (!impressora->Imprimir())
      throw ESat(QStringLiteral("A impressora não imprimiu."));
  } catch (const std::exception &) {
    Mensagem(cancelamento ? QStringLiteral("Erro ao imprimir cancelamento, por favor verifique a impressora")
                          : QStringLiteral("Erro ao imprimir CFe, por favor verifique a impressora"),
             QStringLiteral("SAT"), MB_OK | MB_ICONERROR);
  }
}

void TSat::ImprimirCFe(const QString &NomeArquivo) { ImprimirExtrato(NomeArquivo, false); }
void TSat::ImprimirCFeCancelado(const QString &NomeArquivo) { ImprimirExtrato(NomeArquivo, true); }

TReturnBoolean TSat::EnviarEmail(const QString &xml, const QString &email)
{
  TReturnBoolean r;
  try {
    if (!xml.isEmpty()) {
      try {
        CarregarArquivoCFe(xml, false);
      } catch (const std::exception &) {
        return r;
      }
    } else if (fCFe.Id.isEmpty()) {
      r.Mensage = QStringLiteral("Informe a xml.");
      return r;
    }
    if (email.trimmed().isEmpty()) {
      r.Mensage = QStringLiteral("Informe o Email.");
      return r;
    }
    if (!EmailValido(email, false)) {
      r.Mensage = QStringLiteral("Email inválido.");
      return r;
    }
    QSqlDatabase &db = TConnectionFactory::GetInstance();
    auto ler = [&](const char *chave, const QString &padrao) {
      return GetConfig(QStringLiteral("Email"), QLatin1String(chave), padrao, db).toString();
    };
    TMensagemSat m;
    m.Servidor = ler("ServidorSMTP", QString());
    m.Porta = ler("PortaEmail", QStringLiteral("587")).toInt();
    m.Usuario = ler("UsuarioEmail", QString());
    m.Senha = RevelarSegredo(ler("SenhaEmail", QString()));
    m.Remetente = ler("EmailRemetente", QString());
    m.NomeRemetente = ler("NomeRemetente", QString());
    if (m.Servidor.isEmpty() || m.Porta <= 0 || m.Usuario.isEmpty() || m.Senha.isEmpty() || m.Remetente.isEmpty() ||
        m.NomeRemetente.isEmpty()) {
      r.Mensage = QStringLiteral("Dados do servidor de email inválido.");
      return r;
    }
    m.Destinatario = email.trimmed();
    m.Assunto = Empresa().RazaoSocial + QStringLiteral(" - Nota Fiscal NF: ") + QString::number(fCFe.nCFe);
    m.Corpo = QStringLiteral("Segue em anexo o cupom fiscal eletrônica NF: ") + QString::number(fCFe.nCFe) +
              QStringLiteral(" Chave de Acesso: ") + cfe::DigitosChaveCFe(fCFe.Id);
    m.NomeAnexo = fCFe.Id + QStringLiteral("-cfe.xml");
    m.Anexo = fCFe.XML.toUtf8();
    const QString erro = EnvioEmailSatAtual()(m);
    if (!erro.isEmpty()) {
      r.Mensage = erro;
      return r;
    }
    r.Value = true;
    r.HasError = false;
  } catch (const std::exception &e) {
    r.Mensage = ExceptionMessage(e);
  }
  return r;
}

} // namespace sat
