#include "books/screens/AbrirCorrecao.h"

#include "books/accounting/Correcao.h"
#include "foundation/CodigoSuporte.h"
#include "foundation/DM1.h"
#include "foundation/Registros.h"
#include "foundation/screens/UfchBase.h"
#include "foundation/screens/UfmdMestreDetalhe.h"
#include "platform/ui/MDI.h"
#include "platform/ui/RegistroTelas.h"
#include "platform/ui/UtilControles.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace fortes {

namespace {

// Shows the page of that caption, and the pages holding it, in every tab box of the screen.
void MostrarAbaCorrecao(QWidget *tela, const QString &aba)
{
  for (QTabWidget *abas : tela->findChildren<QTabWidget *>()) {
    for (int i = 0; i < abas->count(); ++i) {
      if (abas->tabText(i).remove(u'&') != aba)
        continue;
      abas->setCurrentIndex(i);
      for (QWidget *w = abas->parentWidget(); w && w != tela; w = w->parentWidget())
        if (auto *pai = qobject_cast<QTabWidget *>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr))
          pai->setCurrentWidget(w);
      return;
    }
  }
}

void FocarCorrecao(QWidget *tela, const QString &aba, const QString &controle)
{
  if (!tela)
    return;
  // The screen's own start-up (its show and first focus) runs first.
  QCoreApplication::processEvents();
  if (!aba.isEmpty())
    MostrarAbaCorrecao(tela, aba);
  QPointer<QWidget> alvo = tela->findChild<QWidget *>(controle);
  SetFocusSeguro(alvo);
  QTimer::singleShot(0, tela, [alvo] {
    if (alvo)
      SetFocusSeguro(alvo);
  });
}

// The shared query filtered on the row's key, ready to edit.
bool FiltrarCorrecao(TDataSet *ds, const QString &coluna, qint64 id, bool editar)
{
  if (!ds)
    return false;
  SQLLimparFiltros(*ds);
  SQLAddWhere(*ds, coluna + u" = :vzIdCorrecao"_s, false);
  ds->SetParam(u"vzIdCorrecao"_s, id);
  ds->Open();
  if (ds->IsEmpty())
    return false;
  if (editar)
    ds->Edit();
  return true;
}

// A record screen over its shared query, which it closes and unfilters when it closes.
QWidget *AbrirFichaCorrecao(TDataSet *TDM1::*consulta, const QString &coluna, const QString &classe, qint64 id)
{
  TDM1 *dm = TDM1::Instancia();
  if (!dm || !FiltrarCorrecao(dm->*consulta, coluna, id, true))
    return nullptr;
  QWidget *tela = AbrirTela(classe);
  if (auto *fch = qobject_cast<TfchBase *>(tela))
    fch->FecharQuery = true;
  return tela;
}

QWidget *AbrirPessoas(TCampos campo, qint64 id)
{
  QWidget *tela = AbrirFichaCorrecao(&TDM1::zqPessoas, u"p.idPessoa"_s, u"TfchPessoas"_s, id);
  static const QHash<TCampos, QString> controles{{TCampos::cep, u"dbeCEP"_s}, {TCampos::cidade, u"dbeCidade"_s},
                                                 {TCampos::uf, u"dbeCidade"_s}, {TCampos::cpfCnpj, u"dbeCPFCNPJ"_s},
                                                 {TCampos::ie, u"dbeRGIE"_s}};
  if (controles.contains(campo))
    FocarCorrecao(tela, QString(), controles.value(campo));
  return tela;
}

QWidget *AbrirProdutos(TCampos campo, qint64 id)
{
  QWidget *tela = AbrirFichaCorrecao(&TDM1::zqProdutos, u"p.idProduto"_s, u"TfchProdutos"_s, id);
  // The product record's own editors: the NCM and CEST edits, the group edit, the rate edits of
  // its tax pages.
  static const QHash<TCampos, std::pair<QString, QString>> controles{
      {TCampos::cest, {u"Geral"_s, u"edtCest"_s}},
      {TCampos::cstCOFINS, {u"Imp. Saída"_s, u"cbCstCofinsSaida"_s}},
      {TCampos::cstCOFINSEnt, {u"Imp. Entrada"_s, u"cbCstCofinsEntrada"_s}},
      {TCampos::cstPIS, {u"Imp. Saída"_s, u"cbCstPisSaida"_s}},
      {TCampos::cstPISEnt, {u"Imp. Entrada"_s, u"cbCstPisEntrada"_s}},
      {TCampos::idgrupoProduto, {u"Geral"_s, u"edtGrupo"_s}},
      {TCampos::ncm, {u"Geral"_s, u"edtNcm"_s}},
      {TCampos::pRedICMS, {u"Imp. Saída"_s, u"edtReducaoSaida"_s}},
      {TCampos::un, {u"Geral"_s, u"cbUnidade"_s}}};
  if (controles.contains(campo))
    FocarCorrecao(tela, controles.value(campo).first, controles.value(campo).second);
  return tela;
}

QWidget *AbrirMovimentacao(TCampos campo, qint64 id, bool item, const QString &idItem)
{
  TDM1 *dm = TDM1::Instancia();
  if (!dm || !FiltrarCorrecao(dm->zqMovimentacao, u"mo.idMovimentacao"_s, id, false))
    return nullptr;
  QWidget *tela = AbrirTela(u"TfmdMovimentacaoNFe"_s);
  auto *fmd = qobject_cast<TfmdMestreDetalhe *>(tela);
  if (fmd)
    fmd->FecharQuery = true;
  if (!item) {
    if (campo == TCampos::serie)
      FocarCorrecao(tela, QString(), u"dbeSerie"_s);
    else if (campo == TCampos::numNF)
      FocarCorrecao(tela, QString(), u"dbeNumNF"_s);
    return tela;
  }
  if (!fmd)
    return tela;
  // The item list on the linked item, when the link names one.
  if (fmd->FDQDetalhe && fmd->FDQDetalhe->Active() && !idItem.isEmpty())
    fmd->FDQDetalhe->Locate(u"idItem"_s, idItem.toLongLong());
  fmd->BtnEditClick();
  QWidget *ficha = MDI() ? MDI()->FindForm(u"TfchMovimentacaoNFe"_s) : nullptr;
  if (!ficha)
    return tela;
  if (auto *abas = ficha->findChild<QTabWidget *>())
    abas->setCurrentIndex(0);
  if (campo == TCampos::origem)
    FocarCorrecao(ficha, QString(), u"cbOrigem"_s);
  else if (campo == TCampos::cstICMS)
    FocarCorrecao(ficha, QString(), u"cbCST_ICMS"_s);
  return ficha;
}

} // namespace

QWidget *AbrirTelaCorrecao(const QString &aLink)
{
  const auto link = TCorrecao::LerLink(aLink);
  if (!link)
    return nullptr;
  TTelas tela;
  TCampos campo;
  try {
    tela = TConvert<TTelas>::StrConvertEnum(link->Tela);
    campo = TConvert<TCampos>::StrConvertEnum(link->Campo);
  } catch (const EConvertError &) {
    return nullptr;
  }
  bool numero = false;
  const qint64 id = link->Id.toLongLong(&numero);
  switch (tela) {
  case TTelas::configuracoes: {
    if (!SolicitarSenhaSuporte())
      return nullptr;
    QWidget *w = AbrirTela(u"TfrmConfiguracoes"_s);
    if (campo == TCampos::lucro)
      FocarCorrecao(w, u"Cadastro da Empresa"_s, u"cbLucro"_s);
    return w;
  }
  case TTelas::pessoas:
    return numero ? AbrirPessoas(campo, id) : nullptr;
  case TTelas::produtos:
    return numero ? AbrirProdutos(campo, id) : nullptr;
  case TTelas::movimentacao:
  case TTelas::movimentacaoItens:
    return numero ? AbrirMovimentacao(campo, id, tela == TTelas::movimentacaoItens, link->Item) : nullptr;
  default:
    return nullptr;
  }
}

} // namespace fortes
