// The main menu of the main window: built from the menu data, each item's click, and the set-up
// steps that some items run before their screen opens.
#include "shell/screens/UPrincipal.h"

#include "core/Dialogos.h"
#include "foundation/OperadorLogado.h"
#include "foundation/ParametrosTela.h"
#include "platform/ui/MDI.h"
#include "platform/ui/MenuEx.h"
#include "platform/ui/RegistroTelas.h"

#include <QKeySequence>

using namespace Qt::StringLiterals;

namespace {

// Account kind and settled flag of the items of the accounts report.
struct TContasRelatorio
{
  const char *Item;
  const char *Tipo;
  bool Quitada;
};
constexpr TContasRelatorio kContasRelatorio[] = {
    {"APagar1", "D", false}, {"AReceber1", "C", false}, {"Pagas1", "D", true}, {"Recebidas1", "C", true}};

bool Aberta(const QString &classe) { return MDI() && MDI()->FindForm(classe, QString()); }

} // namespace

void TfrmPrincipal::MontarMenu()
{
  QList<TMenuItemEx *> pais;
  for (const TItemMenu &i : ItensMenuPrincipal()) {
    TMenuItemEx *item = nullptr;
    if (i.Nivel == 0) {
      item = fMenu->AddItem(i.Caption, true);
      pais = {item};
    } else {
      pais.resize(i.Nivel);
      item = pais.last()->AddItem(this, i.Caption, true);
      if (i.Tipo == TTipoItemMenu::Submenu) {
        item->Submenu();
        pais.append(item);
      }
    }
    item->setObjectName(i.Nome);
    item->setVisible(!i.Oculto);
    fItens.insert(i.Nome, item);
    if (i.Tipo == TTipoItemMenu::Submenu)
      continue;
    if (!i.Atalho.isEmpty()) {
      item->setShortcut(QKeySequence(i.Atalho));
      item->setShortcutContext(Qt::WindowShortcut);
      // The key works wherever the focus is in this window, with the menu closed.
      addAction(item);
    }
    const TItemMenu *dados = &i;
    fHandlers.insert(i.Nome, [this, dados] { ExecutarItem(*dados); });
    connect(item, &QAction::triggered, this, [this, nome = i.Nome] { Proteger(fHandlers.value(nome)); });
  }
}

void TfrmPrincipal::Clicar(const QString &nome)
{
  if (TMenuItemEx *item = Item(nome); item && item->isEnabled())
    item->trigger();
}

void TfrmPrincipal::ExecutarItem(const TItemMenu &item)
{
  if (item.Preparo && !Preparar(item.Nome))
    return;
  switch (item.Tipo) {
  case TTipoItemMenu::Submenu:
    return;
  case TTipoItemMenu::Comando:
    if (!ExecutarComando(item.Alvo))
      Mensagem(u"Comando ainda não disponível: "_s + item.Alvo, Legenda(), MB_ICONINFORMATION);
    return;
  case TTipoItemMenu::Acesso:
  case TTipoItemMenu::Tela:
    break;
  }
  const QString classe = item.Tipo == TTipoItemMenu::Acesso ? u"Tfrm"_s + item.Alvo : item.Alvo;
  if (item.Modal)
    AbrirTelaModal(classe, this);
  else
    AbrirNaFrente(classe);
}

void TfrmPrincipal::AbrirNaFrente(const QString &classe)
{
  // A screen already open behind others comes to the front, as a new one does.
  if (QWidget *tela = AbrirTela(classe); tela && MDI())
    MDI()->Ativar(tela);
}

bool TfrmPrincipal::Preparar(const QString &nome)
{
  if (nome == u"ContasaPagar1"_s || nome == u"ContasaReceber1"_s) {
    // An open accounts list stays as it is, payables or receivables.
    if (Aberta(u"TlstContas"_s)) {
      if (MDI())
        MDI()->Ativar(MDI()->FindForm(u"TlstContas"_s));
      return false;
    }
    TipoContaAtual = nome == u"ContasaPagar1"_s ? u"D"_s : u"C"_s;
    return true;
  }
  for (const TContasRelatorio &c : kContasRelatorio) {
    if (nome != QLatin1String(c.Item))
      continue;
    if (Aberta(u"TrptContas"_s))
      return false;
    TipoContaAtual = QString::fromLatin1(c.Tipo);
    RelatorioContasPagas = c.Quitada;
    return true;
  }
  if (nome == u"EntradanoEstoque1"_s || nome == u"SadanoEstoqu1"_s) {
    if (Aberta(u"TlstMovimentacaoNFe"_s)) {
      Mensagem(u"Uma janela do estoque já está aberta."_s, Legenda(), MB_ICONINFORMATION);
      return false;
    }
    ModoMovTela = nome == u"EntradanoEstoque1"_s ? u"E"_s : u"S"_s;
    return true;
  }
  if (nome == u"EntradaDeServicos1"_s || nome == u"SaidaDeServicos1"_s) {
    if (Aberta(u"TlstServicos"_s)) {
      Mensagem(u"Uma janela do serviço já está aberta."_s, Legenda(), MB_ICONINFORMATION);
      return false;
    }
    ServicoSaidaTela = nome == u"SaidaDeServicos1"_s;
    return true;
  }
  if (nome == u"Ocupacao1"_s) {
    if (Aberta(u"TfrmVendaBalcao"_s)) {
      Mensagem(u"Feche a tela de venda balcão antes de abrir a ocupação."_s, Legenda(), MB_ICONINFORMATION);
      return false;
    }
    return true;
  }
  if (nome == u"Baixaporretornobancrio1"_s) {
    if (IdOperadorLogado.isEmpty()) {
      Mensagem(u"Não Existe nenhum Operador Cadastrado!"_s, Legenda(), MB_ICONERROR);
      return false;
    }
    return true;
  }
  // The other set-ups fill the screen's own fields: its class registers them with the screen.
  return true;
}
