/*
 * Turns the invoice documents into lines of the exchange files and back, and checks values on the
 * way in. Setters clean or trim a value, test it and keep the resulting text; ToString joins those
 * texts in file order without further checks. TNfseDTL::LerLinha does the reverse and stores the
 * document's own fields without their setters, so those checks cover values set by code and not
 * values loaded from a line. The taker's fields do go through TTomadorDTL's setters in both cases.
 */
#include "fiscal/nfse/DocumentosNfse.h"

#include "core/Exceptions.h"
#include "core/Texto.h"

// Defines the setter that VZ_NFSE_VALOR declares in the header, so an amount needs both macros or
// a call to its setter fails to link. It expands to a whole function, hence no semicolon at the
// uses, and the message must be a literal because QStringLiteral takes nothing else.
#define VZ_NFSE_SET_VALOR(Classe, Nome, campo, mensagem)                                          \
  void Classe::Set##Nome(Currency v) { campo = GravarValor(v, QStringLiteral(mensagem)); }

namespace nfse {

void ANfseDTL::SetNFSeCodVer(const QString &v)
{
  fNfseCodVer = Conferido(LimparTexto(v), 8, 8, QStringLiteral("Tamanho inválido do código de verificação"));
}

void ANfseDTL::SetDataEmissao(const QDate &v) { fDtEmissao = GravarData(v, QStringLiteral("Data de emissão inválida")); }

void ANfseDTL::SetCNAE(const QString &v)
{
  // Six or seven characters pass, and a six-character code gets a zero on the left: 111301 is
  // stored as 0111301.
  const QString t = Conferido(LimparTexto(v), 6, 7, QStringLiteral("Tamanho inválido do CNAE"));
  fCnae = PreencherEsquerda(t, QStringLiteral("0"), 7);
}

void ANfseDTL::SetServicoCodigo(const QString &v)
{
  fSrvCod = Conferido(LimparTexto(v), 3, 4, QStringLiteral("Tamanho inválido do código de serviço"));
}

void ANfseDTL::SetQuantidade(int v)
{
  if (v <= 0)
    throw Exception(QStringLiteral("A quantidade deve ser maior que zero"));
  fSrvQtd = QString::number(v);
}

void ANfseDTL::SetValorUnitario(Currency v)
{
  fSrvVun = GravarValor(v, QStringLiteral("O valor unitário deve ser maior que zero"), true);
}

void ANfseDTL::SetDescricao(const QString &v)
{
  // Accents go before the length test, so the 1000 limit applies to the text that reaches the
  // file.
  fSrvDsc = Conferido(RemoverAcentos(v.trimmed()), 0, 1000, QStringLiteral("Tamanho inválido da descrição do serviço"));
}

void ANfseDTL::SetLogradouro(const QString &v)
{
  fLprEnd = Conferido(v.trimmed(), 0, 255, QStringLiteral("Tamanho inválido do Endereço de prestação do serviço"));
}

void ANfseDTL::SetCidade(const QString &v)
{
  fLprCId = Conferido(v.trimmed(), 7, 7, QStringLiteral("Tamanho inválido do código da cidade"));
}

void ANfseDTL::SetCodigoUF(const QString &v)
{
  fLprUf = Conferido(v.trimmed(), 2, 2, QStringLiteral("Tamanho inválido do código da UF de prestação do serviço"));
}

VZ_NFSE_SET_VALOR(ANfseDTL, PIS, fPis, "O PIS deve ser maior ou igual a zero")
VZ_NFSE_SET_VALOR(ANfseDTL, COFINS, fCofins, "O COFINS deve ser maior ou igual a zero")
VZ_NFSE_SET_VALOR(ANfseDTL, IRRF, fIrrf, "O IRRF deve ser maior ou igual a zero")
VZ_NFSE_SET_VALOR(ANfseDTL, CSLL, fCsll, "O CSLL deve ser maior ou igual a zero")
VZ_NFSE_SET_VALOR(ANfseDTL, DescontoCondicional, fDscCon, "O desconto condicional deve ser maior ou igual a zero")
VZ_NFSE_SET_VALOR(ANfseDTL, DescontoIncondicional, fDscInc, "O desconto incondicional deve ser maior ou igual a zero")
VZ_NFSE_SET_VALOR(ANfseDTL, OutrasRetencoes, fOtRet, "O valor de Outras Retençoes deve ser maior ou igual a zero")
VZ_NFSE_SET_VALOR(ANfseDTL, Deducoes, fDed, "A Dedução permitida deve ser maior ou igual a zero")

void ANfseDTL::SetMotivoCancelamento(const QString &v)
{
  fMotCan = Conferido(RemoverAcentos(v.trimmed()), 0, 255, QStringLiteral("Tamanho inválido do motivo do cancelamento"));
}

void ANfseDTL::SetObservacao(const QString &v)
{
  fObs = Conferido(v.trimmed(), 0, 1000, QStringLiteral("Tamanho inválido da observação"));
}

VZ_NFSE_SET_VALOR(TRpsDTL, INSS, fInss, "O INSS deve ser maior ou igual a zero")
VZ_NFSE_SET_VALOR(TRpsDTL, AliquotaSN, fAliqSN, "A aliquota do simplies nacional deve ser maior ou igual a zero")

QString TRpsDTL::ToString() const
{
  // A cancelled RPS is reduced to its identification and the reason; the taker and the amounts
  // stay out of the line even when filled.
  if (fCancelado)
    return MontarLinha(QStringLiteral("C"), {fRpsNum, fNfseCodVer, fDtEmissao, fMotCan});
  const TTomadorDTL &t = *fTomador;
  // A value is known in the file by its position alone, so a field inserted in the middle shifts
  // those after it. fMotCan is absent because the reason belongs to the C line.
  return MontarLinha(QStringLiteral("N"),
                     {fRpsNum, fNfseCodVer, fDtEmissao, t.CpfCnpj(), t.Nome(), t.InscricaoMuni(), t.Logradouro(),
                      t.Numero(), t.Complemento(), t.Bairro(), t.CEP(), t.Cidade(), t.UF(), t.Telefone(), t.EMail(),
                      fCnae, fSrvCod, fSrvQtd, fSrvVun, fSrvDsc, fLprEnd, fLprCId, fLprUf, fPis, fCofins, fIrrf,
                      fInss, fCsll, fDscCon, fDscInc, fOtRet, fDed, fIssRet, fNOp, fRegTrib, fOptSN, fIctCult,
                      fAliqSN, fObs});
}

// Position 0 is skipped, 1 to 6 identify the note, 7 to 18 describe the taker and 19 to 48 fill
// the rest. A taker value refused by its setter throws from the middle of the load with the
// earlier fields already filled, so an object whose load failed should not be used.
void TNfseDTL::LerLinha(const QString &linha)
{
  const QStringList c = CamposLinha(linha);
  const auto campo = [&c](int i) -> const QString & { return CampoLinha(c, i); };
  fNfseNum = campo(1);
  fNfseSer = campo(2);
  fNfseCodVer = campo(3);
  fRpsNum = campo(4);
  fNfseDta = campo(5);
  fNfseComp = campo(6);
  TTomadorDTL &t = *fTomador;
  t.SetCpfCnpj(campo(7));
  t.SetNome(campo(8));
  t.SetInscricaoMuni(campo(9));
  t.SetLogradouro(campo(10));
  t.SetNumero(campo(11));
  t.SetComplemento(campo(12));
  t.SetBairro(campo(13));
  t.SetCEP(campo(14));
  t.SetCidade(campo(15));
  t.SetUF(campo(16));
  t.SetTelefone(campo(17));
  t.SetEMail(campo(18));
  // Listed in file order: the first entry takes position 19 and the thirtieth, fDtaClm, position
  // 48. ToString repeats this order, so a change here has to be made there too.
  QString *const resto[] = {&fCnae,   &fSrvCod, &fSrvQtd, &fSrvVun, &fSrvVtl, &fSrvDsc, &fLprEnd, &fLprCId,
                            &fLprUf,  &fPis,    &fCofins, &fIrrf,   &fCsll,   &fRetFed, &fDscCon, &fDscInc,
                            &fOtRet,  &fIssRet, &fValLiq, &fNOp,    &fRegTrib, &fOptSN, &fDed,    &fBasCalc,
                            &fAliq,   &fIss,    &fObs,    &fStatus, &fMtvClm, &fDtaClm};
  int i = 19;
  for (QString *f : resto)
    *f = campo(i++);
}

QString TNfseDTL::ToString() const
{
  const TTomadorDTL &t = *fTomador;
  return MontarLinha(QStringLiteral("N"),
                     {fNfseNum, fNfseSer, fNfseCodVer, fRpsNum, fNfseDta, fNfseComp, t.CpfCnpj(), t.Nome(),
                      t.InscricaoMuni(), t.Logradouro(), t.Numero(), t.Complemento(), t.Bairro(), t.CEP(), t.Cidade(),
                      t.UF(), t.Telefone(), t.EMail(), fCnae, fSrvCod, fSrvQtd, fSrvVun, fSrvVtl, fSrvDsc, fLprEnd,
                      fLprCId, fLprUf, fPis, fCofins, fIrrf, fCsll, fRetFed, fDscCon, fDscInc, fOtRet, fIssRet,
                      fValLiq, fNOp, fRegTrib, fOptSN, fDed, fBasCalc, fAliq, fIss, fObs, fStatus, fMtvClm, fDtaClm});
}

void TNfseDTL::SetCompetencia(const QString &v)
{
  const QString t = Conferido(v.trimmed(), 7, 7, QStringLiteral("Tamanho inválido da competencia"));
  bool okMes = false;
  bool okAno = false;
  const int mes = t.left(2).toInt(&okMes);
  const int ano = t.right(4).toInt(&okAno);
  // Building the first day of the month checks both parts at once: 03/2024 gives a valid date,
  // while month 13 or 00 does not.
  if (!okMes || !okAno || !QDate(ano, mes, 1).isValid())
    throw Exception(QStringLiteral("Competência inválida"));
  fNfseComp = t;
}

// These are stored as given; no setter derives the net value, the base or the tax from the others,
// so the caller keeps them consistent.
VZ_NFSE_SET_VALOR(TNfseDTL, TotalServico, fSrvVtl, "O valor total do serviço deve ser maior ou igual a zero")
VZ_NFSE_SET_VALOR(TNfseDTL, RetencoesFederais, fRetFed, "O total de retenções federais deve ser maior ou igual a zero")
VZ_NFSE_SET_VALOR(TNfseDTL, ValorLiquido, fValLiq, "O valor líquido da NFS-e deve ser maior ou igual a zero")
VZ_NFSE_SET_VALOR(TNfseDTL, BaseCalculo, fBasCalc, "A base de cálculo deve ser maior ou igual a zero")
VZ_NFSE_SET_VALOR(TNfseDTL, Aliquota, fAliq, "A aliquota deve ser maior ou igual a zero")
VZ_NFSE_SET_VALOR(TNfseDTL, ISS, fIss, "O ISS deve ser maior ou igual a zero")

void TNfseDTL::SetDataCancelamento(const QDate &v)
{
  fDtaClm = GravarData(v, QStringLiteral("Data de cancelamento inválida"));
}

} // namespace nfse
