#include "books/accounting/DtoCupom.h"

#include "core/Calculo.h"

using namespace Qt::StringLiterals;

namespace fortes {

namespace {

// Two places by the ABNT rule on the amount itself: through a double, large amounts round on
// digits the double invented.
Currency DuasCasasCupom(Currency v) { return v.Arredondado(2); }

// Rate over 100 times the base, without rounding.
Currency AplicarAliquotaCupom(Currency aliquota, Currency base) { return aliquota * base / 100; }

QString DecimalCupom(Currency v, bool presente) { return TBaseEFD::GetStrFortes(v, 2, presente); }

QString DoisDigitosCupom(qint64 n, bool presente) { return TBaseEFD::GetStrFortes(DoisDigitos(n), presente); }

bool EntreCupom(qint64 v, qint64 de, qint64 ate) { return v >= de && v <= ate; }

} // namespace

QString DoisDigitos(qint64 n)
{
  const QString s = QString::number(n);
  return s.size() == 1 ? u'0' + s : s;
}

Currency TPceDto::GetValorIcms() const
{
  if (CstB != 0 && CstB != 20)
    return {};
  return DuasCasasCupom(AplicarAliquotaCupom(Aliquota, Basecalculo));
}

Currency TPceDto::GetValorCofins() const { return DuasCasasCupom(AplicarAliquotaCupom(AliquotaCofinsPer, BasecalculoCofins)); }

Currency TPceDto::GetValorPis() const { return DuasCasasCupom(AplicarAliquotaCupom(AliquotaPisPer, BasecalculoPis)); }

void TPceDto::Clear()
{
  Produto = Cfop = Origem = Csosn = CstB = CstCofins = NaturezareceitaCofins = CstPis = NaturezareceitaPis = 0;
  for (Currency *c : {&Quantidade, &ValorBruto, &Valordesconto, &OutrasDespesas, &Acrescimo, &Basecalculo, &Aliquota,
                      &BasecalculoCofins, &AliquotaCofinsPer, &AliquotaCofinsVal, &BasecalculoPis, &AliquotaPisPer,
                      &AliquotaPisVal})
    *c = {};
  Unidademedida.clear();
  CodigoContabil.clear();
  TipocalculoCofins = TipocalculoPis = TTipoCalculoPce::Sem;
  ExclusaoBCPisCofins = false;
}

QStringList TPceDto::GetRegistros() const
{
  const bool s = fEhSimples;
  const bool baseIcms = (Csosn <= 100 && (CstB == 0 || CstB == 20)) || Csosn == 101 || Csosn == 201;
  // A base of zero is written as the gross value.
  const Currency baseCofins = BasecalculoCofins.IsZero() ? ValorBruto : BasecalculoCofins;
  const Currency basePis = BasecalculoPis.IsZero() ? ValorBruto : BasecalculoPis;
  QString l = u"PCE"_s + GetStrFortes(Produto, true) + DecimalCupom(Quantidade, true) + GetStrFortes(Unidademedida, true) +
              GetStrFortes(Cfop, true) + DecimalCupom(ValorBruto, true) + DecimalCupom(Valordesconto, true) +
              DecimalCupom(OutrasDespesas, true) + DecimalCupom(Acrescimo, true) + GetStrFortes(Origem, s) +
              GetStrFortes(Csosn, s) + GetStrFortes(Origem, !s) + DoisDigitosCupom(CstB, !s) +
              DecimalCupom(Basecalculo, baseIcms) + DecimalCupom(Aliquota, baseIcms);                   // 1-14
  l += DoisDigitosCupom(CstCofins, !s) + DecimalCupom(baseCofins, !s && CstCofins != 49 && CstCofins != 99) +
       GetStrFortes(qint64(TipocalculoCofins), !s) + DecimalCupom(AliquotaCofinsPer, false) +
       DecimalCupom(AliquotaCofinsVal, false) + DecimalCupom(GetValorCofins(), false) +
       GetStrFortes(NaturezareceitaCofins, !s && EntreCupom(CstCofins, 2, 9));                         // 15-21
  l += DoisDigitosCupom(CstPis, !s) + DecimalCupom(basePis, !s && CstPis != 49 && CstPis != 99) +
       GetStrFortes(qint64(TipocalculoPis), !s) + DecimalCupom(AliquotaPisPer, false) +
       DecimalCupom(AliquotaPisVal, false) + DecimalCupom(GetValorPis(), false) +
       GetStrFortes(NaturezareceitaPis, !s && EntreCupom(CstPis, 2, 9)) + GetStrFortes(CodigoContabil, false) +
       GetStrFortes(ExclusaoBCPisCofins, false);                                                      // 22-30
  return {l};
}

void TCfiDto::Clear()
{
  CstPis = CstCofins = CFOP = Csta = Cstb = Codigosituacao = Csosn = 0;
  for (Currency *c : {&Valor, &Basecalculo, &Aliquota, &IcmsDebitado, &Isentas, &Outras})
    *c = {};
  Uf.clear();
  SubstituicaoIcms = SubstituicaoCofins = SubstituicaoPisPasep = CofinsMonofasico = PisMonofasico = false;
}

QStringList TCfiDto::GetRegistros() const
{
  const bool s = fEhSimples;
  const bool icms = Cstb == 0 || Cstb == 20;
  const QString l = u"CFI"_s + DecimalCupom(Valor, true) + GetStrFortes(Uf, true) + GetStrFortes(CFOP, true) +
                    DecimalCupom(Basecalculo, icms) + DecimalCupom(Aliquota, icms) + DecimalCupom(IcmsDebitado, icms) +
                    DecimalCupom(Isentas, true) + DecimalCupom(Outras, true) + GetStrFortes(SubstituicaoIcms && s, true) +
                    GetStrFortes(SubstituicaoCofins && s, true) + GetStrFortes(SubstituicaoPisPasep && s, true) +
                    GetStrFortes(Csta, !s) + DoisDigitosCupom(Cstb, !s) + GetStrFortes(Codigosituacao, s) +
                    GetStrFortes(Csosn, s) + GetStrFortes(CofinsMonofasico, s) + GetStrFortes(PisMonofasico, s);
  return {l};
}

TCfiDto *TListCFI::Find(qint64 cfop) const
{
  for (const auto &c : fItens)
    if (c->CFOP == cfop)
      return c.get();
  return nullptr;
}

TCfiDto *TListCFI::Find(qint64 cfop, bool substituicaoPis, bool substituicaoCofins, Currency aliqIcms) const
{
  for (const auto &c : fItens)
    if (c->CFOP == cfop && c->SubstituicaoPisPasep == substituicaoPis && c->SubstituicaoCofins == substituicaoCofins &&
        c->Aliquota == aliqIcms)
      return c.get();
  return nullptr;
}

TCfiDto *TListCFI::Add(std::unique_ptr<TCfiDto> cfi)
{
  fItens.push_back(std::move(cfi));
  return fItens.back().get();
}

qint16 TFpcDto::LerBandeira(const QString &codigo)
{
  if (codigo.trimmed().isEmpty())
    return 0;
  const qint64 n = InteiroDe(codigo, -1);
  return n >= 0 && n <= 4 ? qint16(n) : qint16(99);
}

void TFpcDto::Clear()
{
  FormaPagamento = 0;
  Valor = {};
  Bandeira = 0;
  AdministradoraCartao = 0;
  CodigoAutorizacao.clear();
}

QStringList TFpcDto::GetRegistros() const
{
  const bool cartao = (FormaPagamento == 3 || FormaPagamento == 4 || FormaPagamento == 10 || FormaPagamento == 11) &&
                      AdministradoraCartao > 0;
  return {u"FPC"_s + DoisDigitosCupom(FormaPagamento, true) + DecimalCupom(Valor, true) +
          DoisDigitosCupom(Bandeira, cartao) + GetStrFortes(AdministradoraCartao, cartao) +
          GetStrFortes(CodigoAutorizacao, cartao)};
}

Currency TCpeDto::GetValorTotal() const
{
  Currency t;
  for (const auto &p : LstPCE)
    t += p->ValorBruto;
  return t;
}

Currency TCpeDto::GetDescontos() const
{
  Currency t;
  for (const auto &p : LstPCE)
    t += p->Valordesconto;
  return t;
}

Currency TCpeDto::GetOutrasDespesas() const
{
  Currency t;
  for (const auto &p : LstPCE)
    t += p->OutrasDespesas;
  return t;
}

Currency TCpeDto::GetAcrescimo() const
{
  Currency t;
  for (const auto &p : LstPCE)
    t += p->Acrescimo;
  return t;
}

Currency TCpeDto::GetTotalIcms() const
{
  Currency t;
  for (const auto &p : LstPCE)
    t += AplicarAliquotaCupom(p->Aliquota, p->Basecalculo);
  return t;
}

Currency TCpeDto::GetTotalPagamento() const
{
  Currency t;
  for (const auto &f : LstFPC)
    t += f->Valor;
  return t;
}

void TCpeDto::Clear()
{
  IdMovimentacao = Numero = Destinatario = CodigoContabil = PrestadorConstrucaoCivil = 0;
  Estabelecimento.clear();
  Data = {};
  ChaveEletronica.clear();
  Numeroserieecf.clear();
  Situacao = TSituacaoCpe::Normal;
  for (Currency *c : {&Substituicao, &Troco, &ReceitaTributavelCofins, &ReceitaTributavelPis, &ReceitaTributavelCsl1,
                      &ReceitaTributavelCsl2, &ReceitaTributavelIrpj1, &ReceitaTributavelIrpj2, &ReceitaTributavelIrpj3,
                      &ReceitaTributavelIrpj4, &TotalISS, &COFINSRetidoFonte, &PISRetidoFonte, &CSLRetidoFonte,
                      &IRPJRetidoFonte, &INSSRetidoFonte})
    *c = {};
  Fatura.clear();
  Observacao.clear();
  InformacoesAdicionais.clear();
  ISSRetido = false;
  CNO.clear();
  LstPCE.clear();
  LstCFI.Clear();
  LstFPC.clear();
}

QStringList TCpeDto::GetRegistros() const
{
  QString observacao = Observacao;
  QString informacoes = InformacoesAdicionais;
  for (QString *t : {&observacao, &informacoes})
    t->remove(u'\r').remove(u'\n');
  const bool normal = Situacao == TSituacaoCpe::Normal;
  QString l = u"CPE"_s + GetStrFortes(Estabelecimento, true) + GetStrFortes(u"yyyymmdd"_s, Data, true) +
              GetStrFortes(ChaveEletronica, true) + GetStrFortes(Numeroserieecf, true) + GetStrFortes(Numero, true) +
              GetStrFortes(qint64(Situacao), true) + GetStrFortes(Destinatario, normal) +
              DecimalCupom(GetValorTotal(), normal) + DecimalCupom(GetDescontos(), true) +
              DecimalCupom(GetOutrasDespesas(), true) + DecimalCupom(GetTotalIcms(), true) +
              DecimalCupom(GetAcrescimo(), true) + DecimalCupom(Troco, true);                          // 1-13
  for (Currency c : {ReceitaTributavelCofins, ReceitaTributavelPis, ReceitaTributavelCsl1, ReceitaTributavelCsl2,
                     ReceitaTributavelIrpj1, ReceitaTributavelIrpj2, ReceitaTributavelIrpj3, ReceitaTributavelIrpj4})
    l += DecimalCupom(c, true);                                                                     // 14-21
  l += GetStrFortes(Fatura, true) + GetStrFortes(observacao, true) + GetStrFortes(CodigoContabil, false) +
       GetStrFortes(informacoes, true);                                                             // 22-25
  for (Currency c : {TotalISS, COFINSRetidoFonte, PISRetidoFonte, CSLRetidoFonte, IRPJRetidoFonte, INSSRetidoFonte})
    l += DecimalCupom(c, true);                                                                     // 26-31
  l += GetStrFortes(ISSRetido, Situacao != TSituacaoCpe::Cancelado) + GetStrFortes(PrestadorConstrucaoCivil, true) +
       GetStrFortes(CNO, true);                                                                     // 32-34
  QStringList r{l};
  for (const auto &p : LstPCE)
    r << p->GetRegistros();
  for (const auto &c : LstCFI.Itens())
    r << c->GetRegistros();
  for (const auto &f : LstFPC)
    r << f->GetRegistros();
  return r;
}

} // namespace fortes
