/*
 * Reads the authorisation, return and granted-RPS lines by position, writes the batch header and
 * normalises the taker's data. LerLinha stores the pieces without checking them and conversion
 * waits for a typed getter, so a bad number or date does not show while the line is read. The
 * setters check first and assign last, so a refused value leaves the field as it was.
 */
#include "fiscal/nfse/RegistrosNfse.h"

#include "core/Exceptions.h"
#include "core/Texto.h"
#include "core/Validadores.h"
#include "fiscal/nfse/CamposNfse.h"

namespace nfse {

// Takes positions 1 to 5 and leaves out position 0, as the other LerLinha methods here do. The
// kind of line is not tested, so the caller has to pick the right class for it.
void TAutorizacaoDTL::LerLinha(const QString &linha)
{
  const QStringList c = CamposLinha(linha);
  fVersao = CampoLinha(c, 1);
  fProtocolo = CampoLinha(c, 2);
  fData = CampoLinha(c, 3);
  fNumIni = CampoLinha(c, 4);
  fQtdeRps = CampoLinha(c, 5);
}

void TAutorizacaoDTL::SetProtocolo(const QString &v)
{
  fProtocolo = Conferido(v.trimmed(), 8, 8, QStringLiteral("Tamanho inválido do Protocolo"));
}

QDate TAutorizacaoDTL::Data() const { return LerData(fData); }
void TAutorizacaoDTL::SetData(const QDate &v) { fData = GravarData(v, QStringLiteral("Data inválida")); }
int TAutorizacaoDTL::RpsInicial() const { return LerInteiro(fNumIni); }
int TAutorizacaoDTL::Quantidade() const { return LerInteiro(fQtdeRps); }

void TRegistroDTL::LerLinha(const QString &linha)
{
  const QStringList c = CamposLinha(linha);
  fRpsNum = CampoLinha(c, 1);
  fRpsCodVer = CampoLinha(c, 2);
}

int TRegistroDTL::RpsNum() const { return LerInteiro(fRpsNum); }

void TRegistroDTL::SetRpsCodVer(const QString &v)
{
  fRpsCodVer = Conferido(LimparTexto(v), 8, 8, QStringLiteral("Tamanho inválido do código de verificação"));
}

void TRecebimentoDTL::LerLinha(const QString &linha)
{
  const QStringList c = CamposLinha(linha);
  fVersao = CampoLinha(c, 1);
  fNfseIni = CampoLinha(c, 2);
  fQtdeNfse = CampoLinha(c, 3);
}

int TRecebimentoDTL::NfseInicial() const { return LerInteiro(fNfseIni); }
int TRecebimentoDTL::Quantidade() const { return LerInteiro(fQtdeNfse); }

QString TEnvioDTL::ToString() const
{
  // A field that was not set goes out empty. Unlike Processamento, this does not fall back to
  // homologation, so the caller sets the type before writing.
  return MontarLinha(QStringLiteral("A"), {fVersao, fDtaIni, fDtaFim, fQtdeRps, fTipoProc});
}

QDate TEnvioDTL::DataInicio() const { return LerData(fDtaIni); }
void TEnvioDTL::SetDataInicio(const QDate &v) { fDtaIni = GravarData(v, QStringLiteral("Data inicial inválida")); }
QDate TEnvioDTL::DataFim() const { return LerData(fDtaFim); }
void TEnvioDTL::SetDataFim(const QDate &v) { fDtaFim = GravarData(v, QStringLiteral("Data final inválida")); }
int TEnvioDTL::Quantidade() const { return LerInteiro(fQtdeRps); }

TTipoProcessamento TEnvioDTL::Processamento() const
{
  // Anything but P, an unset field included, counts as homologation, so production has to be
  // chosen explicitly.
  return fTipoProc == QLatin1String("P") ? tpProducao : tpHomologacao;
}

void TEnvioDTL::SetProcessamento(TTipoProcessamento v)
{
  fTipoProc = v == tpProducao ? QStringLiteral("P") : QStringLiteral("H");
}

void TTomadorDTL::SetCpfCnpj(const QString &v)
{
  const QString t = LimparTexto(v);
  // The length after cleaning decides which check applies: 11 for CPF, 14 for CNPJ. Another length
  // throws, an empty text included, so a taker cannot be given a blank document.
  if (t.size() == 11) {
    if (!CPFValido(t))
      throw Exception(QStringLiteral("CPF inválido"));
  } else if (t.size() == 14) {
    if (!CNPJValido(t))
      throw Exception(QStringLiteral("CNPJ inválido"));
  } else {
    throw Exception(QStringLiteral("Tamanho inválido do CPF/CNPF"));
  }
  fTCpfCnpj = t;
}

void TTomadorDTL::SetNome(const QString &v)
{
  fTNom = Conferido(RemoverAcentos(v.trimmed()), 0, 100, QStringLiteral("Tamanho inválido do Nome"));
}

void TTomadorDTL::SetInscricaoMuni(const QString &v)
{
  fTIns = Conferido(LimparTexto(v), 0, 5, QStringLiteral("Tamanho inválido da inscrição municipal"));
}

void TTomadorDTL::SetLogradouro(const QString &v)
{
  fTLog = Conferido(RemoverAcentos(v.trimmed()), 0, 255, QStringLiteral("Tamanho inválido do logradouro"));
}

void TTomadorDTL::SetNumero(const QString &v)
{
  fTNum = Conferido(v.trimmed(), 0, 20, QStringLiteral("Tamanho inválido do número"));
}

// The complement and the district are cut to 60 characters where other setters refuse a long text:
// a 75-character complement loses its last 15 without an exception.
void TTomadorDTL::SetComplemento(const QString &v) { fTCpl = Esquerda(v.trimmed(), 60); }
void TTomadorDTL::SetBairro(const QString &v) { fTBai = RemoverAcentos(Esquerda(v.trimmed(), 60)); }

void TTomadorDTL::SetCEP(const QString &v)
{
  fTCep = Conferido(LimparTexto(v), 8, 8, QStringLiteral("Tamanho inválido do CEP"));
}

void TTomadorDTL::SetCidade(const QString &v)
{
  fTCid = Conferido(v.trimmed(), 7, 7, QStringLiteral("Tamanho inválido do código da cidade"));
}

void TTomadorDTL::SetUF(const QString &v)
{
  fTUf = Conferido(LimparTexto(v), 2, 2, QStringLiteral("Tamanho inválido do código da UF"));
}

void TTomadorDTL::SetTelefone(const QString &v)
{
  fTTel = Conferido(LimparTexto(v), 0, 10, QStringLiteral("Tamanho inválido do telefone"));
}

void TTomadorDTL::SetEMail(const QString &v)
{
  const QString t = v.trimmed();
  if (!t.isEmpty() && (!t.contains(QLatin1Char('@')) || !t.contains(QLatin1Char('.'))))
    throw Exception(QStringLiteral("E-mail inválido"));
  fTEml = t;
}

} // namespace nfse
