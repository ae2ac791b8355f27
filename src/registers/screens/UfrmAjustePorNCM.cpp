/*
 * Lets the operator overwrite product tax columns in bulk, chosen by NCM position. The list from
 * LinhasAjuste drives the dialog: Montar turns each entry into a label, an input and its own
 * "Aplicar" button, and stores the widgets back in the entry. A click finds the entry again by its
 * first column; Aplicar then turns the input into column/value pairs, checks the position, asks
 * for confirmation and hands the pairs to uRegrasImpostos::AjustarPorNcm. The lookup buttons fill
 * read-only boxes that Aplicar reads later, so choosing from a lookup writes nothing by itself.
 */
#include "registers/screens/UfrmAjustePorNCM.h"

#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/LogErro.h"
#include "core/Numeros.h"
#include "data/Csts.h"
#include "data/EmpresaAtual.h"
#include "foundation/DM1.h"
#include "registers/RegrasImpostos.h"
#include "stock/screens/ListasProduto.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

using TEntradaAjuste = TfrmAjustePorNCM::TEntrada;

// The order here is the order on screen, with the Entrada flag choosing the tab. The first column
// of an entry is its key: Linha searches by it and Montar builds the object names from it, so it
// must stay unique across both tabs. A new column of an existing kind needs just one more entry
// here.
QList<TfrmAjustePorNCM::TLinha> LinhasAjuste()
{
  using movimentos::TCst;
  using L = TfrmAjustePorNCM::TLinha;
  // The braces fill TLinha in member order up to Itens, so reordering the struct's fields would
  // break these initialisers. The widget pointers stay null until Montar runs.
  const auto lista = [](bool e, const char *leg, const char *col, const char *texto, const QStringList &itens) {
    return L{e, QString::fromUtf8(leg), TEntradaAjuste::Lista, {QString::fromLatin1(col)}, QString::fromUtf8(texto), itens};
  };
  // Same shape without items. The Numero kind sends the text through TextoParaValor and ValorSQL
  // in Aplicar, while Inteiro goes through TextoParaInteiroDef.
  const auto numero = [](bool e, const char *leg, const char *col, const char *texto) {
    return L{e, QString::fromUtf8(leg), TEntradaAjuste::Numero, {QString::fromLatin1(col)}, QString::fromUtf8(texto), {}};
  };
  // Texto completes the confirmation question, as in "PERMANENTEMENTE o CST do IPI de saída.", so
  // it starts with its article and ends with a full stop. A NaturezaReceita entry must list two
  // columns, key first and code second, because Montar and Aplicar read the second by index.
  return {
      lista(true, "CST ICMS", "cstICMSEnt", "o CST do ICMS de entrada.", TCst::Icms()),
      numero(true, "% Redução", "pRedICMSEnt", "o % de redução do ICMS de entrada."),
      numero(true, "% ICMS", "pICMSEnt", "o % do ICMS de entrada."),
      numero(true, "% Redução ST", "pRedICMSSTEnt", "o % de redução do ICMS ST de entrada."),
      numero(true, "% Agregação ST", "pAgrICMSSTEnt", "o % de agregação do ICMS ST de entrada."),
      numero(true, "% ICMS ST", "pICMSSTEnt", "o % do ICMS ST de entrada."),
      lista(true, "CST PIS", "cstPISEnt", "o CST do PIS de entrada.", TCst::PisCofinsEntrada()),
      numero(true, "% PIS", "pPISEnt", "o % do PIS de entrada."),
      lista(true, "CST COFINS", "cstCOFINSEnt", "o CST do COFINS de entrada.", TCst::PisCofinsEntrada()),
      numero(true, "% COFINS", "pCOFINSEnt", "o % do COFINS de entrada."),
      lista(true, "Nat. Contribuição Est. PIS", "natComtribuicaoEstPIS", "a natureza da contribuição do estorno do PIS.",
            TCst::CodContribuicao()),
      lista(true, "Nat. Contribuição Est. COFINS", "natComtribuicaoEstCOFINS", "a natureza da contribuição do estorno do COFINS.",
            TCst::CodContribuicao()),
      lista(true, "CST IPI", "cstIPIEnt", "o CST do IPI de entrada.", TCst::IpiEntrada()),
      numero(true, "% IPI", "pIPIEnt", "o % do IPI de entrada."),
      lista(false, "CST ICMS", "cstICMS", "o CST do ICMS de saída.", TCst::Icms()),
      numero(false, "% Redução", "pRedICMS", "o % de redução do ICMS de saída."),
      numero(false, "% ICMS", "pICMS", "o % do ICMS de saída."),
      numero(false, "% Redução ST", "pRedICMSST", "o % de redução do ICMS ST de saída."),
      numero(false, "% Agregação ST", "pAgrICMSST", "o % de agregação do ICMS ST de saída."),
      numero(false, "% ICMS ST", "pICMSST", "o % do ICMS ST de saída."),
      lista(false, "CST PIS", "cstPIS", "o CST do PIS de saída.", TCst::PisCofinsSaida()),
      numero(false, "% PIS", "pPIS", "o % do PIS de saída."),
      lista(false, "CST COFINS", "cstCOFINS", "o CST do COFINS de saída.", TCst::PisCofinsSaida()),
      numero(false, "% COFINS", "pCOFINS", "o % do COFINS de saída."),
      L{false, QStringLiteral("Cód. Fiscal/Nat Rec. PIS"), TEntradaAjuste::NaturezaReceita,
        {QStringLiteral("idNatReceitaPIS"), QStringLiteral("natReceitaPIS")}, QStringLiteral("a natureza da receita do PIS de saída."), {}},
      L{false, QStringLiteral("C. Fiscal/Nat Rec. COFINS"), TEntradaAjuste::NaturezaReceita,
        {QStringLiteral("idNatReceitaCOFINS"), QStringLiteral("natReceitaCOFINS")},
        QStringLiteral("a natureza da receita do COFINS de saída."), {}},
      lista(false, "Nat. Crédito Estorno PIS", "natCreditoEstPIS", "a natureza do crédito do estorno do PIS.", TCst::TipoCredito()),
      lista(false, "Nat. Crédito Estorno COFINS", "natCreditoEstCOFINS", "a natureza do crédito do estorno do COFINS.",
            TCst::TipoCredito()),
      lista(false, "CST IPI", "cstIPI", "o CST do IPI de saída.", TCst::IpiSaida()),
      numero(false, "% IPI", "pIPI", "o % do IPI de saída."),
      L{false, QStringLiteral("Ex. IPI"), TEntradaAjuste::Inteiro, {QStringLiteral("exIPI")},
        QStringLiteral("o Código EX (conforme a tabela do IPI)."), {}},
      L{false, QStringLiteral("Simples Nacional"), TEntradaAjuste::Inteiro, {QStringLiteral("pSN")},
        QStringLiteral("o % do Simples Nacional."), {}},
      L{false, QStringLiteral("CFOP"), TEntradaAjuste::Cfop, {QStringLiteral("codCfop")}, QStringLiteral("o código do CFOP."), {}},
  };
}

// Used for boxes that a lookup fills: the operator can't type in them, so their text comes from
// EscolherNatureza or EscolherCfop. The parent widget owns the edit.
TEditEx *SomenteLeituraAjuste(QWidget *pai, const QString &nome)
{
  auto *e = new TEditEx(pai);
  e->setObjectName(nome);
  e->SetReadOnlyEx(true);
  return e;
}

} // namespace

TfrmAjustePorNCM::TfrmAjustePorNCM(QWidget *parent) : TfrmAjustePorNCM(TConnectionFactory::GetInstance(), parent) {}

// Takes the connection that the lookups and the update will use; the other constructor passes the
// shared one.
TfrmAjustePorNCM::TfrmAjustePorNCM(const QSqlDatabase &conexao, QWidget *parent) : QDialog(parent), fConexao(conexao)
{
  setObjectName(QStringLiteral("TfrmAjustePorNCM"));
  setWindowTitle(QStringLiteral("Ajuste por Posição do NCM"));
  // Must come before Montar, which walks this list and writes the widgets into it. The list isn't
  // resized afterwards, so the pointers Linha returns stay valid while the dialog lives.
  fLinhas = LinhasAjuste();
  Montar();
}

// Matches the first column alone and is case-sensitive: "idNatReceitaPIS" is found, while its
// second column "natReceitaPIS" gives null. The callers in this file pass keys that LinhasAjuste
// contains and dereference the result unchecked, so renaming a column there means renaming it in
// them too.
const TfrmAjustePorNCM::TLinha *TfrmAjustePorNCM::Linha(const QString &coluna) const
{
  for (const TLinha &l : fLinhas)
    if (l.Colunas.first() == coluna)
      return &l;
  return nullptr;
}

// Qt doesn't support exceptions leaving a slot, so the button handlers that reach the database run
// through here. An exception derived from std::exception is logged first and then shown, and the
// dialog stays open.
void TfrmAjustePorNCM::Proteger(const std::function<void()> &acao)
{
  try {
    acao();
  } catch (const std::exception &e) {
    GravarLogErro(ExceptionMessage(e));
    Mensagem(ExceptionMessage(e), windowTitle(), MB_ICONERROR);
  }
}

void TfrmAjustePorNCM::Montar()
{
  auto *v = new QVBoxLayout(this);
  auto *topo = new QHBoxLayout;
  edtPosicao = new TEditNumericEx(this);
  edtPosicao->setObjectName(QStringLiteral("edtPosicao"));
  edtPosicao->setMaxLength(8);
  topo->addWidget(new QLabel(QStringLiteral("Posição do NCM"), this));
  topo->addWidget(edtPosicao);
  topo->addStretch();
  v->addLayout(topo);
  pcImpostos = new QTabWidget(this);
  pcImpostos->setObjectName(QStringLiteral("pcImpostos"));
  // Index 0 is the entry tab and 1 the exit tab in abas, grades and linhas alike; linhas counts
  // the rows used so far in each grid.
  QWidget *abas[2] = {new QWidget(pcImpostos), new QWidget(pcImpostos)};
  pcImpostos->addTab(abas[0], QStringLiteral("Impostos de entrada"));
  pcImpostos->addTab(abas[1], QStringLiteral("Impostos de saída"));
  QGridLayout *grades[2] = {new QGridLayout(abas[0]), new QGridLayout(abas[1])};
  int linhas[2] = {0, 0};
  // Read once while the dialog is built, so a later change of CRT doesn't reach an open dialog.
  const bool regime3 = Empresa().CRT == 3;
  // The reference is not const because the loop stores Campo, Codigo and Aplicar in the entry for
  // the handlers to use.
  for (TLinha &l : fLinhas) {
    const int a = l.Entrada ? 0 : 1;
    QWidget *pai = abas[a];
    const QString col = l.Colunas.first();
    auto *campo = new QHBoxLayout;
    switch (l.Tipo) {
    case TEntrada::Lista: {
      auto *cb = new TComboBoxEx2(pai);
      cb->setObjectName(QStringLiteral("cb") + col);
      cb->SetAutoDrop(false);
      cb->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
      cb->setMinimumContentsLength(20);
      cb->SetItems(l.Itens);
      // Starts with nothing chosen instead of the first code; Aplicar and EscolherNatureza both
      // test for this state.
      cb->SetItemIndex(-1);
      l.Campo = cb;
      campo->addWidget(cb);
      break;
    }
    // Both kinds get the same edit and differ only in how Aplicar converts its text.
    case TEntrada::Numero:
    case TEntrada::Inteiro: {
      auto *e = new TEditNumericEx(pai);
      e->setObjectName(QStringLiteral("edt") + col);
      l.Campo = e;
      campo->addWidget(e);
      break;
    }
    // Campo holds the key box. Codigo is created for NaturezaReceita alone and stays null for
    // Cfop, so code that reads it must check the kind first.
    case TEntrada::NaturezaReceita:
    case TEntrada::Cfop: {
      l.Campo = SomenteLeituraAjuste(pai, QStringLiteral("edt") + col);
      campo->addWidget(l.Campo);
      if (l.Tipo == TEntrada::NaturezaReceita) {
        l.Codigo = SomenteLeituraAjuste(pai, QStringLiteral("edt") + l.Colunas.at(1));
        campo->addWidget(l.Codigo);
      }
      auto *b = new QPushButton(QStringLiteral("..."), pai);
      b->setObjectName(QStringLiteral("btnBusca") + col);
      campo->addWidget(b);
      const QString c = col;
      // Captures the column name by value and searches again on the click, since the loop
      // variables are gone by then.
      connect(b, &QPushButton::clicked, this, [this, c] {
        Proteger([this, c] {
          const TLinha &linha = *Linha(c);
          if (linha.Tipo == TEntrada::Cfop)
            EscolherCfop(linha);
          else
            EscolherNatureza(linha, c.endsWith(QLatin1String("PIS")));
        });
      });
      break;
    }
    }
    l.Aplicar = new QPushButton(QStringLiteral("Aplicar"), pai);
    l.Aplicar->setObjectName(QStringLiteral("btnAplicar") + col);
    // With CRT 3 both the input and its button are disabled, so this column can't be applied from
    // the dialog.
    if (col == QLatin1String("pSN") && regime3) {
      l.Campo->setEnabled(false);
      l.Aplicar->setEnabled(false);
    }
    grades[a]->addWidget(new QLabel(l.Legenda, pai), linhas[a], 0);
    grades[a]->addLayout(campo, linhas[a], 1);
    grades[a]->addWidget(l.Aplicar, linhas[a], 2);
    ++linhas[a];
    const QString c = col;
    connect(l.Aplicar, &QPushButton::clicked, this, [this, c] { Proteger([this, c] { Aplicar(*Linha(c)); }); });
  }
  // The empty row below the last entry takes the spare height, which keeps the entries packed at
  // the top of the tab with fewer rows.
  for (int a = 0; a < 2; ++a)
    grades[a]->setRowStretch(linhas[a], 1);
  v->addWidget(pcImpostos, 1);
  btnSair = new QPushButton(QStringLiteral("Sair"), this);
  btnSair->setObjectName(QStringLiteral("btnSair"));
  auto *base = new QHBoxLayout;
  base->addStretch();
  base->addWidget(btnSair);
  v->addLayout(base);
  connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
}

// Collects the values first, then validates and asks; nothing is written until both the position
// check and the confirmation have passed. The static casts rely on Montar having created the
// matching widget for each kind.
void TfrmAjustePorNCM::Aplicar(const TLinha &l)
{
  QList<QPair<QString, QVariant>> valores;
  switch (l.Tipo) {
  case TEntrada::Lista: {
    auto *cb = static_cast<TComboBoxEx2 *>(l.Campo);
    // Nothing chosen writes an empty text, not NULL.
    valores.append({l.Colunas.first(), cb->currentIndex() < 0 ? QStringLiteral("") : cb->GetCode().toString()});
    break;
  }
  case TEntrada::Numero:
    valores.append({l.Colunas.first(), ValorSQL(TextoParaValor(static_cast<TEditEx *>(l.Campo)->text()))});
    break;
  case TEntrada::Inteiro:
  case TEntrada::Cfop:
    valores.append({l.Colunas.first(), TextoParaInteiroDef(static_cast<TEditEx *>(l.Campo)->text())});
    break;
  // Key and code travel in the same call, so the two columns are changed together.
  case TEntrada::NaturezaReceita:
    valores.append({l.Colunas.at(0), TextoParaInteiroDef(static_cast<TEditEx *>(l.Campo)->text())});
    valores.append({l.Colunas.at(1), TextoParaInteiroDef(l.Codigo->text())});
    break;
  }
  // Empty or non-numeric text becomes 0 here and is left for PosicaoNcmValida to judge.
  const qint64 posicao = edtPosicao->text().trimmed().toLongLong();
  if (!uRegrasImpostos::PosicaoNcmValida(posicao)) {
    Mensagem(QStringLiteral("Informe a posição do NCM com 4 casas decimais ou mais"), windowTitle(), MB_ICONINFORMATION);
    return;
  }
  // Any answer other than IDYES leaves without touching the database, and the input keeps its
  // value.
  if (Mensagem(QStringLiteral("Esta opção irá alterar PERMANENTEMENTE ") + l.Texto + QStringLiteral("\n\nDeseja continuar?"),
               windowTitle(), MB_YESNO | MB_ICONQUESTION, true) != IDYES)
    return;
  uRegrasImpostos::AjustarPorNcm(fConexao, posicao, valores);
}

// Passes the exit CST chosen for the same tax to the list, or an empty string when that combo has
// no selection. Cancelling leaves both boxes as they were, so key and code still belong to the
// same record.
void TfrmAjustePorNCM::EscolherNatureza(const TLinha &l, bool pis)
{
  const TLinha *cst = Linha(pis ? QStringLiteral("cstPIS") : QStringLiteral("cstCOFINS"));
  auto *cb = static_cast<TComboBoxEx2 *>(cst->Campo);
  const auto c = uListasProduto::EscolherNaturezaReceita(this, fConexao, cb->currentIndex() < 0 ? QString() : cb->GetCode().toString());
  if (!c)
    return;
  static_cast<TEditEx *>(l.Campo)->setText(c->value(QStringLiteral("Cód. Fiscal")).toString());
  // Going through an integer drops leading zeros, and the box then shows the number that Aplicar
  // will write. The field names used here are column names of the list's result and must match
  // them exactly.
  l.Codigo->setText(QString::number(TextoParaInteiroDef(c->value(QStringLiteral("Cód. Natureza da Receita")).toString())));
}

// Fills the read-only box with the chosen CFOP; a cancelled choice keeps the previous one.
void TfrmAjustePorNCM::EscolherCfop(const TLinha &l)
{
  const auto c = uListasProduto::EscolherCfopSaida(this, fConexao);
  if (c)
    static_cast<TEditEx *>(l.Campo)->setText(c->value(QStringLiteral("CFOP")).toString());
}
