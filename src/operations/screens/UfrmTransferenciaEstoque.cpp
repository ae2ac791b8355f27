#include "operations/screens/UfrmTransferenciaEstoque.h"

#include "core/Clock.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/ItensCodigo.h"
#include "foundation/ConsultaSQL.h"
#include "foundation/DM1.h"
#include "foundation/OperadorLogado.h"
#include "operations/screens/UfchTransferenciaEstoque.h"
#include "platform/db/DataSet.h"
#include "platform/db/Transacao.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace {

TComboBoxEx2 *ListaTransf(QWidget *pai, const char *nome)
{
  auto *c = new TComboBoxEx2(pai);
  c->setObjectName(QString::fromLatin1(nome));
  c->SetAutoDrop(false);
  return c;
}

QGroupBox *GrupoTransf(QWidget *pai, const QString &titulo, TComboBoxEx2 *estoque, TComboBoxEx2 *nat)
{
  auto *g = new QGroupBox(titulo, pai);
  auto *l = new QGridLayout(g);
  l->addWidget(new QLabel(QStringLiteral("Estoque"), g), 0, 0);
  l->addWidget(estoque, 0, 1);
  l->addWidget(new QLabel(QStringLiteral("Nat. Operação"), g), 1, 0);
  l->addWidget(nat, 1, 1);
  l->setColumnStretch(1, 1);
  return g;
}

int CodigoTransf(const TComboBoxEx2 *c) { return GetCodigo(c->currentText()).toInt(); }

} // namespace

TfrmTransferenciaEstoque::TfrmTransferenciaEstoque(QWidget *parent) : TFormTela(parent)
{
  setWindowTitle(QStringLiteral("Transferência de Estoque"));
  TDM1 *dm = TDM1::Instancia();
  if (!dm)
    throw Exception(QStringLiteral("TfrmTransferenciaEstoque: o módulo de dados não foi criado."));
  cdsTransferencia = dm->cdsTransferencia;
  for (const auto &[campo, rotulo] : {std::pair{"idProduto", "Cód. Produto"}, {"nome", "Produto"}, {"un", "UN"},
                                       {"valCompra", "Val. Compra"}, {"estoqueOrigem", "Estoq. Origem"},
                                       {"estoqueDestino", "Qtd. Tranf."}, {"valVenda", "Val. Venda"}})
    cdsTransferencia->SetFieldDefLabel(QString::fromLatin1(campo), QString::fromUtf8(rotulo));
  cdsTransferencia->SetFieldDefVisible(QStringLiteral("valVenda"), false);

  auto *layout = new QVBoxLayout(this);
  cbEstoqueOrigem = ListaTransf(this, "cbEstoqueOrigem");
  cbEstoqueOrigem->setEnabled(false);
  cbNatOrigem = ListaTransf(this, "cbNatOrigem");
  cbEstoqueDestino = ListaTransf(this, "cbEstoqueDestino");
  cbNatDestino = ListaTransf(this, "cbNatDestino");
  auto *grupos = new QHBoxLayout;
  grupos->addWidget(GrupoTransf(this, QStringLiteral("Estoque de Origem"), cbEstoqueOrigem, cbNatOrigem));
  grupos->addWidget(GrupoTransf(this, QStringLiteral("Estoque de Destino"), cbEstoqueDestino, cbNatDestino));
  layout->addLayout(grupos);
  DBGrid1 = new TDBGridEx(this);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  layout->addWidget(DBGrid1, 1);
  auto *botoes = new QHBoxLayout;
  BitBtn1 = new TBotaoTela(QStringLiteral("BitBtn1"), QStringLiteral("Adicionar"), QStringLiteral("Adicionar produto"), this);
  BitBtn3 = new TBotaoTela(QStringLiteral("BitBtn3"), QStringLiteral("Editar"), QStringLiteral("Editar produto"), this);
  BitBtn2 = new TBotaoTela(QStringLiteral("BitBtn2"), QStringLiteral("Remover"), QStringLiteral("Remover produto"), this);
  BtnOk = new TBotaoTela(QStringLiteral("BtnOk"), QStringLiteral("Gravar"), QStringLiteral("Gravar a transferência"), this);
  BtnCancel = new TBotaoTela(QStringLiteral("BtnCancel"), QStringLiteral("Cancelar"), QStringLiteral("Cancelar e Sair"), this);
  for (TBotaoTela *b : {BitBtn1, BitBtn3, BitBtn2}) {
    botoes->addWidget(b);
  }
  botoes->addStretch();
  botoes->addWidget(BtnOk);
  botoes->addWidget(BtnCancel);
  for (TBotaoTela *b : {BitBtn1, BitBtn3, BitBtn2, BtnOk, BtnCancel})
    connect(b, &QPushButton::clicked, this, [this, b] { Proteger([b] { b->Click(); }); });
  layout->addLayout(botoes);
  BitBtn1->SetOnClick([this] { BitBtn1Click(); });
  BitBtn3->SetOnClick([this] { BitBtn3Click(); });
  BitBtn2->SetOnClick([this] { BitBtn2Click(); });
  BtnOk->SetOnClick([this] { BtnOkClick(); });
  BtnCancel->SetOnClick([this] { close(); });
}

void TfrmTransferenciaEstoque::Execute()
{
  cdsTransferencia->Close();
  cdsTransferencia->CreateDataSet();
  cdsTransferencia->Open();
  DBGrid1->SetDataSet(cdsTransferencia);
  QSqlDatabase &con = TDM1::Instancia()->FDConnection();
  const QStringList locais = GetListaSQL(con, QStringLiteral("SELECT idEstoque, descricao FROM estoque WHERE status = 'A' "
                                                             "ORDER BY idEstoque"),
                                         QStringLiteral("descricao"), QString(), QStringLiteral("idEstoque"));
  cbEstoqueOrigem->SetItems(locais);
  cbEstoqueOrigem->SetItemIndex(IndexOfCodigo(locais, QString::number(fIdEstoque), -1));
  QStringList destinos;
  for (const QString &l : locais)
    if (GetCodigo(l) != QString::number(fIdEstoque))
      destinos << l;
  cbEstoqueDestino->SetItems(destinos);
  cbEstoqueDestino->SetItemIndex(-1);
  const auto naturezas = [&con](const QString &sql) {
    return GetListaSQL(con, sql, QStringLiteral("descricao"), QString(), QStringLiteral("idNatOp"));
  };
  cbNatOrigem->SetItems(naturezas(QStringLiteral("SELECT * FROM nat_op WHERE tipo= \"S\" ORDER BY descricao")));
  cbNatOrigem->SetItemIndex(cbNatOrigem->count() > 0 ? 0 : -1);
  cbNatDestino->SetItems(naturezas(QStringLiteral("SELECT * FROM nat_op WHERE tipo= \"E\" ORDER BY descricao")));
  cbNatDestino->SetItemIndex(cbNatDestino->count() > 0 ? 0 : -1);
  EncerrarLeitura(con);
  // An inactive origin place leaves nothing to move from.
  BitBtn1->setEnabled(cbEstoqueOrigem->ItemIndex() >= 0);
}

bool TfrmTransferenciaEstoque::EditarLinha(TLinhaTransferenciaEstoque &linha, bool nova)
{
  TfchTransferenciaEstoque ficha(this, linha, nova);
  ficha.fidEstoque = CodigoTransf(cbEstoqueOrigem);
  if (ficha.exec() != QDialog::Accepted)
    return false;
  linha = ficha.Linha;
  return true;
}

void TfrmTransferenciaEstoque::GravarLinha(const TLinhaTransferenciaEstoque &l)
{
  TDataSet &c = *cdsTransferencia;
  c.FieldByName(QStringLiteral("idProduto")).SetAsInteger(l.idProduto);
  c.FieldByName(QStringLiteral("nome")).SetValue(l.nome);
  c.FieldByName(QStringLiteral("un")).SetValue(l.un);
  c.FieldByName(QStringLiteral("valCompra")).SetAsCurrency(l.valCompra);
  c.FieldByName(QStringLiteral("estoqueOrigem")).SetAsCurrency(l.estoqueOrigem);
  c.FieldByName(QStringLiteral("estoqueDestino")).SetAsCurrency(l.qtde);
  c.FieldByName(QStringLiteral("valVenda")).SetAsCurrency(l.valVenda);
  c.Post();
}

void TfrmTransferenciaEstoque::BitBtn1Click()
{
  if (!cdsTransferencia->Active() || cbEstoqueOrigem->ItemIndex() < 0)
    return;
  TLinhaTransferenciaEstoque linha;
  if (!EditarLinha(linha, true))
    return;
  cdsTransferencia->Append();
  GravarLinha(linha);
}

void TfrmTransferenciaEstoque::BitBtn3Click()
{
  if (!cdsTransferencia->Active() || cdsTransferencia->IsEmpty())
    return;
  const TDataSet &c = *cdsTransferencia;
  TLinhaTransferenciaEstoque linha;
  linha.idProduto = c.FieldByName(QStringLiteral("idProduto")).AsInteger();
  linha.nome = c.FieldByName(QStringLiteral("nome")).AsString();
  linha.un = c.FieldByName(QStringLiteral("un")).AsString();
  linha.valCompra = c.FieldByName(QStringLiteral("valCompra")).AsCurrency();
  linha.estoqueOrigem = c.FieldByName(QStringLiteral("estoqueOrigem")).AsCurrency();
  linha.qtde = c.FieldByName(QStringLiteral("estoqueDestino")).AsCurrency();
  linha.valVenda = c.FieldByName(QStringLiteral("valVenda")).AsCurrency();
  if (!EditarLinha(linha, false))
    return;
  cdsTransferencia->Edit();
  GravarLinha(linha);
}

void TfrmTransferenciaEstoque::BitBtn2Click()
{
  if (cdsTransferencia->Active() && !cdsTransferencia->IsEmpty())
    cdsTransferencia->Delete();
}

TTransferencia TfrmTransferenciaEstoque::Montar() const
{
  TTransferencia t;
  t.idEstoqueOrigem = CodigoTransf(cbEstoqueOrigem);
  t.idEstoqueDestino = CodigoTransf(cbEstoqueDestino);
  t.idNatOrigem = CodigoTransf(cbNatOrigem);
  t.idNatDestino = CodigoTransf(cbNatDestino);
  t.textoOrigem = cbEstoqueOrigem->currentText();
  t.textoDestino = cbEstoqueDestino->currentText();
  TDataSet &c = *cdsTransferencia;
  const int atual = c.RecNo();
  for (c.First(); !c.Eof(); c.Next()) {
    TLinhaTransferenciaEstoque l;
    l.idProduto = c.FieldByName(QStringLiteral("idProduto")).AsInteger();
    l.nome = c.FieldByName(QStringLiteral("nome")).AsString();
    l.un = c.FieldByName(QStringLiteral("un")).AsString();
    l.valCompra = c.FieldByName(QStringLiteral("valCompra")).AsCurrency();
    l.estoqueOrigem = c.FieldByName(QStringLiteral("estoqueOrigem")).AsCurrency();
    l.qtde = c.FieldByName(QStringLiteral("estoqueDestino")).AsCurrency();
    l.valVenda = c.FieldByName(QStringLiteral("valVenda")).AsCurrency();
    t.linhas << l;
  }
  if (atual > 0)
    c.SetRecNo(atual);
  return t;
}

void TfrmTransferenciaEstoque::BtnOkClick()
{
  if (!cdsTransferencia->Active() || cdsTransferencia->IsEmpty())
    return;
  if (cbEstoqueDestino->ItemIndex() < 0) {
    Mensagem(QStringLiteral("Selecione o estoque de destino."), windowTitle(), MB_ICONINFORMATION);
    cbEstoqueDestino->setFocus();
    return;
  }
  const TTransferencia t = Montar();
  if (Mensagem(QStringLiteral("Deseja Imprimir o Comprovante?"), windowTitle(), MB_YESNO | MB_ICONQUESTION) == IDYES)
    ImprimirComprovanteTransferencia(t, NomeOperadorLogado, vz::Today());
  try {
    GravarTransferencia(*TDM1::Instancia(), t, sUuid);
  } catch (const std::exception &e) {
    Mensagem(ExceptionMessage(e), windowTitle(), MB_ICONERROR);
    return;
  }
  close();
}

bool TfrmTransferenciaEstoque::FormKeyDown(QKeyEvent *tecla, QWidget *)
{
  if (tecla->key() == Qt::Key_Escape) {
    BtnCancel->Click();
    return true;
  }
  return false;
}

void TfrmTransferenciaEstoque::FormClose()
{
  cdsTransferencia->Close();
}
