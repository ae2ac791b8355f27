/*
 * Edits one NCM together with its entry and exit tax rules, each held in a tab page. FormCreate
 * fills the lists of the pages, then CarregarRegras reads the stored rules and remembers their
 * ids. SalvarNcm reads the pages back, checks them, rebuilds the rules and passes their writing to
 * GravarComRegras as a callback. An id of 0 means that no rule was loaded for that side.
 */
#include "registers/screens/UfchNCM.h"

#include "core/Dialogos.h"
#include "data/EmpresaAtual.h"
#include "data/blo/Impostos.h"
#include "platform/ui/UtilControles.h"
#include "registers/RegrasImpostos.h"

TfchNCM::TfchNCM(QWidget *parent) : TfchCadastro(QStringLiteral("TfchNCM"), parent)
{
  lgImpostos = new QTabWidget(pnlDados);
  lgImpostos->setObjectName(QStringLiteral("lgImpostos"));
  lgImpEnt = new TAbaImpostosTela(QStringLiteral("E"), lgImpostos);
  lgImpEnt->setObjectName(QStringLiteral("lgImpEnt"));
  lgImpSai = new TAbaImpostosTela(QStringLiteral("S"), lgImpostos);
  lgImpSai->setObjectName(QStringLiteral("lgImpSai"));
  lgImpostos->addTab(lgImpEnt, QStringLiteral("Impostos de entrada"));
  lgImpostos->addTab(lgImpSai, QStringLiteral("Impostos de saída"));
  // Exit rules are not made here.
  lgImpostos->setTabVisible(1, false);
  lytDados->addRow(lgImpostos);
  BtnOk->SetOnClick([this] { SalvarNcm(); });
}

void TfchNCM::FormCreate()
{
  TfchCadastro::FormCreate();
  // The lists are filled before the rules are loaded, so that a loaded value can find its entry.
  lgImpEnt->PreencherListas();
  lgImpSai->PreencherListas();
  CarregarRegras();
}

void TfchNCM::CarregarRegras()
{
  lgImpEnt->Limpar();
  lgImpSai->Limpar();
  // Cleared before the query, so a failed read leaves both ids at 0 and both pages blank.
  fIdEntrada = fIdSaida = 0;
  TImpostosBlo blo(fDs->Connection());
  const auto r = blo.SelectByNcm(fDs->FieldByName(QStringLiteral("codNcm")).AsString());
  if (r.HasError) {
    Mensagem(r.Mensage, windowTitle(), MB_ICONERROR);
    return;
  }
  // Used for a side that has no stored rule, so AbaDaRegra gets an object either way. If the query
  // gives several rules for one side, the last one read wins.
  TImpostosDto vazia;
  const TImpostosDto *entrada = &vazia;
  const TImpostosDto *saida = &vazia;
  for (qsizetype i = 0; i < r.Value->Count(); ++i) {
    const TImpostosDto *d = r.Value->Items(i);
    const QString op = d->Operacao.IsNull() ? QString() : d->Operacao.Value();
    if (op == QLatin1String("E"))
      entrada = d;
    else if (op == QLatin1String("S"))
      saida = d;
  }
  fIdEntrada = entrada->IdImposto.IsNull() ? 0 : entrada->IdImposto.Value();
  fIdSaida = saida->IdImposto.IsNull() ? 0 : saida->IdImposto.Value();
  const int crt = Empresa().CRT;
  uGrupoProdutos::TAbaImpostos e = uGrupoProdutos::AbaDaRegra(*entrada, crt);
  const uGrupoProdutos::TAbaImpostos s = uGrupoProdutos::AbaDaRegra(*saida, crt);
  // The four nature lists are set from the entry rule and then from the exit rule.
  e.NatComtribuicaoEstPIS = s.NatComtribuicaoEstPIS;
  e.NatComtribuicaoEstCOFINS = s.NatComtribuicaoEstCOFINS;
  lgImpEnt->Carregar(e);
  lgImpSai->Carregar(s);
}

void TfchNCM::SalvarNcm()
{
  if (!BtnOk->Ativo())
    return;
  SetFocusSeguro(BtnOk);
  if (!Checar())
    return;
  uGrupoProdutos::TAbaImpostos ent = lgImpEnt->Valores();
  uGrupoProdutos::TAbaImpostos sai = lgImpSai->Valores();
  for (TAbaImpostosTela *aba : {lgImpEnt, lgImpSai}) {
    const uGrupoProdutos::TAbaImpostos &v = aba == lgImpEnt ? ent : sai;
    // An origin is required only when an ICMS code is given; entry is checked before exit, and the
    // first failure ends the save.
    if (!v.CodigoIcms.isEmpty() && v.Origem.isEmpty()) {
      Mensagem(aba == lgImpEnt ? QStringLiteral("Informe a Origem de Entrada do Produto.") : QStringLiteral("Informe a Origem de Saída do Produto."),
               windowTitle(), MB_ICONINFORMATION);
      lgImpostos->setCurrentWidget(aba);
      SetFocusSeguro(aba->cbOrigem);
      return;
    }
  }
  // Both rules store the four reversal natures.
  ent.NatCreditoEstPIS = sai.NatCreditoEstPIS;
  ent.NatCreditoEstCOFINS = sai.NatCreditoEstCOFINS;
  // The entry page shows the contribution natures of the exit rule, put there by CarregarRegras,
  // so the values chosen on it go back into the exit rule here.
  sai.NatComtribuicaoEstPIS = ent.NatComtribuicaoEstPIS;
  sai.NatComtribuicaoEstCOFINS = ent.NatComtribuicaoEstCOFINS;
  const int crt = Empresa().CRT;
  const auto regraE = uGrupoProdutos::MontarRegra(ent, QStringLiteral("E"), crt);
  const auto regraS = uGrupoProdutos::MontarRegra(sai, QStringLiteral("S"), crt);
  const QString codigo = fDs->FieldByName(QStringLiteral("codNcm")).AsString();
  GravarComRegras(
      [&](const QSqlDatabase &c) {
        // A side for which MontarRegra gives no rule is not written.
        if (regraE)
          uRegrasImpostos::GravarRegraNcm(c, codigo, *regraE, fIdEntrada);
        if (regraS)
          uRegrasImpostos::GravarRegraNcm(c, codigo, *regraS, fIdSaida);
      },
      QStringLiteral("codNcm"),
      // The tabs keep their values as a starting point; the next NCM gets rules of its own.
      [this] { fIdEntrada = fIdSaida = 0; });
}
