#include "fiscal/sat/TextosComandosSat.h"

#include "core/Texto.h"

namespace {

QString DataHoraStatusSat(const QDateTime &d) { return d.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")); }

} // namespace

QString ErroComandoSat(const QString &nome, const QString &mensagem)
{
  return QStringLiteral("TfrmPrincipal.") + nome + QStringLiteral(": \rSAT/MFe não inicializado\r") + mensagem;
}

QString LinhaRespostaSat(const sat::TResposta &resposta)
{
  return PreencherEsquerda(QString::number(resposta.CodigoDeRetorno), QStringLiteral("0"), 5) + u' ' +
         resposta.MensagemRetorno;
}

QString TextoStatusOperacional(const sat::TSatStatus &s)
{
  const std::pair<const char *, QString> linhas[] = {
      {"NSERIE.........: ", s.NumSerie},
      {"LAN_MAC........: ", s.LanMac},
      {"STATUS_LAN.....: ", s.StatusLanToStr()},
      {"NIVEL_BATERIA..: ", s.NivelBateriaToStr()},
      {"MT_TOTAL.......: ", s.MtTotal},
      {"MT_USADA.......: ", s.MtUsada},
      {"DH_ATUAL.......: ", DataHoraStatusSat(s.DhAtual)},
      {"VER_SB.........: ", s.VerSB},
      {"VER_LAYOUT.....: ", s.VerLayout},
      {"ULTIMO_CFe.....: ", s.UltimoCFe},
      {"LISTA_INICIAL..: ", s.ListaInicial},
      {"LISTA_FINAL....: ", s.ListaFinal},
      {"DH_CFe.........: ", DataHoraStatusSat(s.DhCFe)},
      {"DH_ULTIMA......: ", DataHoraStatusSat(s.DhUltima)},
      {"CERT_EMISSAO...: ", DataHoraStatusSat(s.CertEmissao)},
      {"CERT_VENCIMENTO: ", DataHoraStatusSat(s.CertVencimento)},
      {"ESTADO_OPERACAO: ", s.EstadoOperacaoToStr()},
  };
  QString texto = QStringLiteral("\rRETORNO DO STATUS OPERACIONAL\r\r");
  for (const auto &[rotulo, valor] : linhas)
    texto += QLatin1String(rotulo) + valor + u'\r';
  return texto;
}
