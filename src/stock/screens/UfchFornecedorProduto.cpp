#include "stock/screens/UfchFornecedorProduto.h"

#include "foundation/Configuracoes.h"
#include "foundation/DM1.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "foundation/screens/UlstAuxiliar.h"
#include "platform/ui/UtilControles.h"

#include <QHBoxLayout>
#include <QTimer>

namespace {

TDBEditEx *NovoCampoLigacao(QWidget *pai, const char *nome, TDataSet *ds, const char *campo, bool somenteLeitura)
{
  auto *e = new TDBEditEx(pai);
  e->setObjectName(QString::fromLatin1(nome));
  e->SetDataSet(ds);
  e->SetDataField(QString::fromLatin1(campo));
  if (somenteLeitura) {
    e->SetReadOnlyEx(true);
    e->SetColorReadOnly(TEditEx::CorSomenteLeituraPadrao());
    e->setFocusPolicy(Qt::NoFocus);
  }
  return e;
}

QWidget *ComBotaoLigacao(QWidget *pai, QWidget *campo, QPushButton *botao)
{
  auto *w = new QWidget(pai);
  auto *l = new QHBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(campo);
  l->addWidget(botao);
  return w;
}

} // namespace

TfchFornecedorProduto::TfchFornecedorProduto(QWidget *parent) : TfchBase(parent)
{
  setWindowTitle(QStringLiteral("Ficha fornecedor por produto"));
  TDM1 *dm = TDM1::Instancia();
  if (!dm)
    throw Exception(QStringLiteral("TfchFornecedorProduto: o módulo de dados não foi criado."));
  TDataSet *ds = dm->zqFornecedorProdutos;
  ds->SetFieldDefInUpdate(QStringLiteral("razaoSocial"), false);
  ds->SetFieldDefInUpdate(QStringLiteral("nome"), false);
  DBENumReg->SetDataSet(ds);
  DBENumReg->SetDataField(QStringLiteral("idProduto"));
  DBEditEx1 = NovoCampoLigacao(pnlDados, "DBEditEx1", ds, "nome", true);
  DBEditEx1->SetUpperCase(true);
  btnProduto = new QPushButton(QStringLiteral(". . ."), pnlDados);
  btnProduto->setObjectName(QStringLiteral("btnProduto"));
  DBEditEx2 = NovoCampoLigacao(pnlDados, "DBEditEx2", ds, "idPessoa", true);
  DBEditEx3 = NovoCampoLigacao(pnlDados, "DBEditEx3", ds, "razaoSocial", true);
  btnFornecedor = new QPushButton(QStringLiteral(". . ."), pnlDados);
  btnFornecedor->setObjectName(QStringLiteral("btnFornecedor"));
  dbeCodFornecedor = NovoCampoLigacao(pnlDados, "dbeCodFornecedor", ds, "codFornecedor", false);
  dbeCodFornecedor->SetUpperCase(true);
  dbeCodFornecedor->setMaxLength(60);
  dbeFatorConversao = NovoCampoLigacao(pnlDados, "dbeFatorConversao", ds, "fatorConversao", false);
  lytDados->addRow(QStringLiteral("Produto"), ComBotaoLigacao(pnlDados, DBEditEx1, btnProduto));
  lytDados->addRow(QStringLiteral("ID Fornecedor"), DBEditEx2);
  lytDados->addRow(QStringLiteral("Fornecedor"), ComBotaoLigacao(pnlDados, DBEditEx3, btnFornecedor));
  lytDados->addRow(QStringLiteral("Código do Fornecedor"), dbeCodFornecedor);
  lytDados->addRow(QStringLiteral("Fator conversão"), dbeFatorConversao);
  connect(btnProduto, &QPushButton::clicked, this, [this] { Proteger([this] { btnProdutoClick(); }); });
  connect(btnFornecedor, &QPushButton::clicked, this, [this] { Proteger([this] { btnFornecedorClick(); }); });
  BtnOk->SetOnClick([this] { BtnOkClick(); });
}

void TfchFornecedorProduto::ConfigFicha()
{
  TDM1 *dm = TDM1::Instancia();
  TDataSet *ds = Ligacoes();
  if (ds->State() != TDataSetState::dsEdit && ds->State() != TDataSetState::dsInsert)
    return;
  const auto copiar = [ds](TDataSet *origem, const char *id, const char *nome, const char *campoId, const char *campoNome) {
    if (!origem->Active() || origem->IsEmpty())
      return;
    ds->FieldByName(QString::fromLatin1(campoId)).SetValue(origem->FieldByName(QString::fromLatin1(id)).Value());
    ds->FieldByName(QString::fromLatin1(campoNome)).SetValue(origem->FieldByName(QString::fromLatin1(nome)).Value());
  };
  if (fFiltro == TTipoFiltro::tfProduto) {
    copiar(dm->zqProdutos, "idProduto", "nome", "idProduto", "nome");
    btnProduto->setVisible(false);
    btnFornecedor->setVisible(true);
    if (ds->FieldByName(QStringLiteral("idPessoa")).IsNull())
      QTimer::singleShot(0, this, [this] { Proteger([this] { btnFornecedorClick(); }); });
  } else {
    copiar(dm->zqPessoas, "idPessoa", "razaoSocial", "idPessoa", "razaoSocial");
    btnFornecedor->setVisible(false);
    btnProduto->setVisible(true);
    if (ds->FieldByName(QStringLiteral("idProduto")).IsNull())
      QTimer::singleShot(0, this, [this] { Proteger([this] { btnProdutoClick(); }); });
  }
}

void TfchFornecedorProduto::btnFornecedorClick()
{
  TlstAuxiliar lista(this, Ligacoes()->Connection());
  lista.setWindowTitle(QStringLiteral("Lista auxiliar de Fornecedores"));
  lista.zrqAuxiliar->SetSQLLines(
      {QStringLiteral("SELECT p.idPessoa AS `Id. Fornecedor`, p.tipo AS Tipo, p.razaoSocial AS `Razão Social`,"),
       QStringLiteral("  p.nomeFantasia AS `Nome Fantasia`, p.cpfCnpj AS `CPF / CNPJ`, p.rgIe AS `RG / IE`, c.uf AS UF,"),
       QStringLiteral("  c.cidade AS Cidade, p.codCidade AS `Cod. Cidade`, p.bairro AS Bairro, p.logradouro AS Logradouro,"),
       QStringLiteral("  p.numero AS `Número`, p.complemento AS Complemento, p.cep AS cep, p.tel AS Telefone, p.email AS `e-mail`"),
       QStringLiteral("FROM pessoas p LEFT JOIN cidades c ON c.codCidade = p.codCidade"),
       QStringLiteral("WHERE p.tpFornecedor = 'S' AND (p.idPessoa LIKE '%%' OR p.tipo LIKE '%%' OR p.razaoSocial LIKE '%%'"),
       QStringLiteral("  OR p.nomeFantasia LIKE '%%' OR p.cpfCnpj LIKE '%%' OR p.rgIe LIKE '%%' OR c.uf LIKE '%%'"),
       QStringLiteral("  OR c.cidade LIKE '%%' OR p.codCidade LIKE '%%' OR p.bairro LIKE '%%' OR p.logradouro LIKE '%%'"),
       QStringLiteral("  OR p.numero LIKE '%%' OR p.complemento LIKE '%%' OR p.cep LIKE '%%' OR p.tel LIKE '%%' OR p.email LIKE '%%')"),
       QStringLiteral("ORDER BY p.razaoSocial")});
  lista.Open();
  const bool escolheu = lista.exec() == QDialog::Accepted && !lista.zrqAuxiliar->IsEmpty();
  if (!escolheu)
    return;
  TDataSet *ds = Ligacoes();
  ds->FieldByName(QStringLiteral("idPessoa")).SetValue(lista.zrqAuxiliar->Fields(0).Value());
  ds->FieldByName(QStringLiteral("razaoSocial")).SetValue(lista.zrqAuxiliar->Fields(2).Value());
  SetFocusSeguro(dbeCodFornecedor);
}

void TfchFornecedorProduto::btnProdutoClick()
{
  TlstAuxiliar lista(this, Ligacoes()->Connection());
  lista.setWindowTitle(QStringLiteral("Lista auxiliar de Produtos"));
  lista.zrqAuxiliar->SetSQLLines(
      {QStringLiteral("SELECT p.idProduto AS `Id. Produto`, g.tipo AS Tipo, p.codBarras AS `Cod. Barras`, p.nome AS Nome,"),
       QStringLiteral("  p.un AS `Unid.`, p.referencia AS `Referência`"),
       QStringLiteral("FROM produtos p LEFT JOIN grupo_produtos g ON g.idGrupoProduto = p.idGrupoProduto"),
       QStringLiteral("WHERE p.status = 'A' AND (p.idProduto LIKE '%%' OR g.tipo LIKE '%%' OR p.codBarras LIKE '%%'"),
       QStringLiteral("  OR p.nome LIKE '%%' OR p.un LIKE '%%' OR p.referencia LIKE '%%')"),
       QStringLiteral("ORDER BY p.idProduto")});
  if (GetConfig(QStringLiteral("InfoGeral"), QStringLiteral("OtimizarListaProdutos"), false, Ligacoes()->Connection())
          .toString()
          .compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
    lista.SetEmBranco();
  lista.Open();
  const bool escolheu = lista.exec() == QDialog::Accepted && !lista.zrqAuxiliar->IsEmpty();
  if (!escolheu)
    return;
  TDataSet *ds = Ligacoes();
  ds->FieldByName(QStringLiteral("idProduto")).SetValue(lista.zrqAuxiliar->Fields(0).Value());
  ds->FieldByName(QStringLiteral("nome")).SetValue(lista.zrqAuxiliar->Fields(3).Value());
  SetFocusSeguro(dbeCodFornecedor);
}

void TfchFornecedorProduto::BtnOkClick()
{
  TDM1 *dm = TDM1::Instancia();
  TDataSet *ds = Ligacoes();
  SetFocusSeguro(BtnOk);
  const auto vazio = [ds](const char *campo) { return ds->FieldByName(QString::fromLatin1(campo)).AsString().isEmpty(); };
  const auto definir = [ds](const char *campo, const QVariant &v) { ds->FieldByName(QString::fromLatin1(campo)).SetValue(v); };
  if (dm->zqProdutos->Active()) {
    if (vazio("idProduto") && !dm->zqProdutos->IsEmpty()) {
      definir("idProduto", dm->zqProdutos->FieldByName(QStringLiteral("idProduto")).Value());
      definir("nome", dm->zqProdutos->FieldByName(QStringLiteral("nome")).Value());
    }
    if (vazio("idPessoa")) {
      Mensagem(QStringLiteral("Selecione o fornecedor"), windowTitle(), MB_ICONERROR);
      SetFocusSeguro(btnFornecedor);
      return;
    }
  }
  if (dm->zqPessoas->Active()) {
    if (vazio("idPessoa") && !dm->zqPessoas->IsEmpty()) {
      definir("idPessoa", dm->zqPessoas->FieldByName(QStringLiteral("idPessoa")).Value());
      definir("razaoSocial", dm->zqPessoas->FieldByName(QStringLiteral("razaoSocial")).Value());
    }
    if (vazio("idProduto")) {
      Mensagem(QStringLiteral("Selecione o produto"), windowTitle(), MB_ICONERROR);
      SetFocusSeguro(btnProduto);
      return;
    }
  }
  if (vazio("codFornecedor")) {
    Mensagem(QStringLiteral("Informe o código do fornecedor"), windowTitle(), MB_ICONERROR);
    SetFocusSeguro(dbeCodFornecedor);
    return;
  }
  TfchBase::BtnOkClick();
  if (ds->State() == TDataSetState::dsInsert)
    ConfigFicha();
}
