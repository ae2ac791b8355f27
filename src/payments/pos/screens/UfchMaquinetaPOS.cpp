#include "payments/pos/screens/UfchMaquinetaPOS.h"

#include "data/EmpresaAtual.h"
#include "data/blo/BandeirasTaxas.h"
#include "foundation/DM1.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/ItensCodigo.h"
#include "core/Numeros.h"
#include "foundation/Registros.h"
#include "foundation/screens/UlstAuxiliar.h"
#include "platform/db/EventosConexao.h"
#include "payments/pos/MaquinetaPOS.h"
#include "platform/db/Transacao.h"
#include "platform/ui/ControlesEx.h"
#include "platform/ui/UtilControles.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>

namespace {

using TCampoTaxa = TCurrencyField TBandeirasTaxasDto::*;

const TCampoTaxa kCamposTaxa[] = {
    &TBandeirasTaxasDto::Debito, &TBandeirasTaxasDto::Vale,   &TBandeirasTaxasDto::Cred01, &TBandeirasTaxasDto::Cred02,
    &TBandeirasTaxasDto::Cred03, &TBandeirasTaxasDto::Cred04, &TBandeirasTaxasDto::Cred05, &TBandeirasTaxasDto::Cred06,
    &TBandeirasTaxasDto::Cred07, &TBandeirasTaxasDto::Cred08, &TBandeirasTaxasDto::Cred09, &TBandeirasTaxasDto::Cred10,
    &TBandeirasTaxasDto::Cred11, &TBandeirasTaxasDto::Cred12, &TBandeirasTaxasDto::Cred13};

// ",0.00;-,0.00": thousands separated, two decimals.
QString TextoTaxaPOS(Currency v) { return FormatarValor(v, ffNumber, 2); }

} // namespace

QStringList TfchMaquinetaPOS::TitulosTaxas()
{
  QStringList t{QStringLiteral("Débito"), QStringLiteral("Vales")};
  for (int i = 1; i <= 12; ++i)
    t << QStringLiteral("%1 Par").arg(i, 2, 10, QLatin1Char('0'));
  t << QStringLiteral("+ de 12 Par");
  return t;
}

QPixmap TfchMaquinetaPOS::ImagemBandeira(int codigo)
{
  // Our own picture set: a coloured badge per brand, picture 10 for every other brand.
  const int indice = codigo > 98 ? 10 : codigo;
  static const QList<QColor> cores{Qt::gray,         QColor(26, 31, 113), QColor(235, 0, 27), QColor(46, 119, 187),
                                   QColor(0, 128, 0), QColor(0, 121, 190), QColor(0, 0, 0),    QColor(183, 40, 46),
                                   QColor(255, 165, 0), QColor(0, 90, 140), QColor(110, 110, 110)};
  QPixmap p(40, 20);
  p.fill(cores.value(indice, Qt::gray));
  QPainter g(&p);
  g.setPen(Qt::white);
  QFont f = g.font();
  f.setPixelSize(11);
  f.setBold(true);
  g.setFont(f);
  const QString nome = NomeBandeira(indice == 10 ? 99 : indice).left(5).toUpper();
  g.drawText(p.rect(), Qt::AlignCenter, nome.isEmpty() ? QString::number(indice) : nome);
  return p;
}

TfchMaquinetaPOS::TfchMaquinetaPOS(QWidget *parent) : TfchBase(parent)
{
  setWindowTitle(QStringLiteral("Ficha de Maquineta"));
  TDM1 *dm = TDM1::Instancia();
  if (!dm)
    throw Exception(QStringLiteral("TfchMaquinetaPOS: o módulo de dados não foi criado."));
  TDataSet *ds = dm->zqMaquinetaPOS;
  DBENumReg->SetDataSet(ds);
  DBENumReg->SetDataField(QStringLiteral("idMaquinetaPOS"));
  UfEmpresa = Empresa().UF.toUpper();
  auto editor = [&](const QString &nome, const QString &campo, int tamanho, const QString &rotulo) {
    auto *e = new TDBEditEx(pnlDados);
    e->setObjectName(nome);
    e->setMaxLength(tamanho);
    e->SetUpperCase(true);
    e->SetDataSet(ds);
    e->SetDataField(campo);
    lytDados->addRow(rotulo, e);
    return e;
  };
  edtDescricao = editor(QStringLiteral("edtDescricao"), QStringLiteral("descricao"), 25, QStringLiteral("Descrição"));
  edtAdquirente = editor(QStringLiteral("edtAdquirente"), QStringLiteral("adquirente"), 50, QStringLiteral("Adquirente"));
  edtSerial = editor(QStringLiteral("edtSerial"), QStringLiteral("serial"), 20, QStringLiteral("Serial"));
  edtCodigoEstabelecimento = editor(QStringLiteral("edtCodigoEstabelecimento"), QStringLiteral("codigoEstabelecimento"), 20,
                                    QStringLiteral("Cód. Estabelecimento"));
  edtChaveRequisicao =
      editor(QStringLiteral("edtChaveRequisicao"), QStringLiteral("ChaveRequisicao"), 50, QStringLiteral("Chave Requisição"));
  rgTipo = new TDBRadioGroupEx(pnlDados);
  rgTipo->setObjectName(QStringLiteral("rgTipo"));
  rgTipo->setTitle(QStringLiteral("Tipo"));
  rgTipo->AddItem(QStringLiteral("Manual"), 0);
  rgTipo->AddItem(QStringLiteral("Integrado"), 1);
  rgTipo->SetDataSet(ds);
  rgTipo->SetDataField(QStringLiteral("tpMaquineta"));
  lytDados->addRow(rgTipo);
  const bool ce = UfEmpresa == QLatin1String("CE");
  lytDados->setRowVisible(edtChaveRequisicao, ce);
  lytDados->setRowVisible(rgTipo, ce);

  auto *linhaFin = new QWidget(pnlDados);
  auto *lf = new QHBoxLayout(linhaFin);
  lf->setContentsMargins(0, 0, 0, 0);
  edtFinanceira = new QLineEdit(linhaFin);
  edtFinanceira->setObjectName(QStringLiteral("edtFinanceira"));
  edtFinanceira->setReadOnly(true);
  btnFinanceira = new QPushButton(QStringLiteral(". . ."), linhaFin);
  btnFinanceira->setObjectName(QStringLiteral("btnFinanceira"));
  lf->addWidget(edtFinanceira, 1);
  lf->addWidget(btnFinanceira);
  lytDados->addRow(QStringLiteral("Financeira"), linhaFin);

  grdTaxas = new QTableWidget(0, 1 + int(std::size(kCamposTaxa)), pnlDados);
  grdTaxas->setObjectName(QStringLiteral("grdTaxas"));
  grdTaxas->setHorizontalHeaderLabels(QStringList{QString()} + TitulosTaxas());
  grdTaxas->verticalHeader()->hide();
  grdTaxas->setIconSize(QSize(40, 20));
  grdTaxas->setMinimumHeight(260);
  lytDados->addRow(grdTaxas);

  connect(btnFinanceira, &QPushButton::clicked, this, [this] { Proteger([this] { BtnFinanceiraClick(); }); });
  BtnOk->SetOnClick([this] { BtnOkMaquinetaClick(); });
}

void TfchMaquinetaPOS::Execute()
{
  TDataSet *ds = DBENumReg->DataSet();
  const int idFinanceira = ds->FieldByName(QStringLiteral("idFinanceira")).Value().toInt();
  edtFinanceira->setText(idFinanceira <= 0 ? QStringLiteral("[0] Sem Financeira")
                                           : QStringLiteral("[%1] %2").arg(idFinanceira).arg(
                                                 ds->FieldByName(QStringLiteral("financeira")).AsString()));
  TBandeirasTaxasBlo blo(ds->Connection());
  const int id = ds->FieldByName(QStringLiteral("idMaquinetaPOS")).Value().toInt();
  TReturnObjLstDto<TBandeirasTaxasDto> r = blo.SelectByMaquineta(id);
  if (r.HasError)
  {
    Mensagem(r.Mensage, windowTitle(), MB_OK | MB_ICONERROR);
    return;
  }
  fTaxas = r.Value;
  grdTaxas->setRowCount(int(fTaxas->Count()));
  for (int i = 0; i < fTaxas->Count(); ++i)
  {
    TBandeirasTaxasDto *t = fTaxas->Items(i);
    auto *img = new QTableWidgetItem(QIcon(ImagemBandeira(t->IdBandeira.Value())), QString());
    img->setFlags(Qt::ItemIsEnabled);
    img->setData(Qt::UserRole, i); // the list index of the row
    grdTaxas->setItem(i, 0, img);
    for (int c = 0; c < int(std::size(kCamposTaxa)); ++c)
    {
      auto *cel = new QTableWidgetItem(TextoTaxaPOS((t->*kCamposTaxa[c]).Value()));
      cel->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      grdTaxas->setItem(i, c + 1, cel);
    }
  }
  grdTaxas->resizeColumnsToContents();
}

void TfchMaquinetaPOS::BtnFinanceiraClick()
{
  TlstAuxiliar lista(this, DBENumReg->DataSet()->Connection());
  lista.setWindowTitle(QStringLiteral("Lista auxiliar de Financeiras"));
  lista.zrqAuxiliar->SetSQL(QStringLiteral("SELECT idPessoa AS ID, razaoSocial AS Financeira FROM pessoas "
                                           "WHERE tpFinanceira = 'S' AND (idPessoa LIKE '%%' OR razaoSocial LIKE '%%') "
                                           "ORDER BY idPessoa"));
  if (lista.exec() == QDialog::Accepted && lista.zrqAuxiliar->Active() && !lista.zrqAuxiliar->IsEmpty())
    edtFinanceira->setText(QStringLiteral("[%1] %2")
                               .arg(lista.zrqAuxiliar->FieldByName(QStringLiteral("ID")).AsString(),
                                    lista.zrqAuxiliar->FieldByName(QStringLiteral("Financeira")).AsString()));
}

bool TfchMaquinetaPOS::Validar()
{
  auto falha = [this](const QString &texto, QWidget *foco) {
    Mensagem(texto, windowTitle(), MB_OK | MB_ICONERROR);
    if (foco)
      foco->setFocus();
    return false;
  };
  if (edtDescricao->text().trimmed().isEmpty())
    return falha(QStringLiteral("Informe a Descrição."), edtDescricao);
  if (edtAdquirente->text().trimmed().isEmpty())
    return falha(QStringLiteral("Informe a Adquirente."), edtAdquirente);
  if (edtSerial->text().trimmed().isEmpty())
    return falha(QStringLiteral("Informe o Serial."), edtSerial);
  if (edtCodigoEstabelecimento->text().trimmed().isEmpty())
    return falha(QStringLiteral("Informe o Cód. Estabelecimento."), edtCodigoEstabelecimento);
  if (UfEmpresa == QLatin1String("CE") && edtChaveRequisicao->text().trimmed().isEmpty())
    return falha(QStringLiteral("Informe a Chave Requisição."), edtChaveRequisicao);
  if (GetCodigo(edtFinanceira->text()).toInt() < 1)
    return falha(QStringLiteral("Informe a Financeira.") + (pos::HaFinanceiraCadastrada(DBENumReg->DataSet()->Connection()) ? QString() : pos::kSemFinanceiraPOS),
                 btnFinanceira);
  return true;
}

void TfchMaquinetaPOS::GravarTaxas(int idMaquineta)
{
  if (!fTaxas)
    return;
  TBandeirasTaxasBlo blo(DBENumReg->DataSet()->Connection());
  for (int linha = 0; linha < grdTaxas->rowCount(); ++linha)
  {
    TBandeirasTaxasDto *t = fTaxas->Items(grdTaxas->item(linha, 0)->data(Qt::UserRole).toInt());
    t->IdMaquinetaPOS.SetValue(idMaquineta);
    for (int c = 0; c < int(std::size(kCamposTaxa)); ++c)
      (t->*kCamposTaxa[c]).SetValue(TextoParaValor(grdTaxas->item(linha, c + 1)->text()));
    blo.SetDto(t);
    const TReturnBoolean r = blo.Post();
    if (r.HasError)
      throw Exception(r.Mensage);
  }
}

void TfchMaquinetaPOS::BtnOkMaquinetaClick()
{
  if (!BtnOk->Ativo() || !FDQMestre)
    return;
  SetFocusSeguro(BtnOk);
  if (!Validar())
    return;
  FDQMestre->FieldByName(QStringLiteral("idFinanceira")).SetValue(GetCodigo(edtFinanceira->text()).toInt());
  // The party's name is not a column of the machine: the list shows it after its next read.
  const TDataSetState antes = FDQMestre->State();
  const int idAntes = FDQMestre->FieldByName(QStringLiteral("idMaquinetaPOS")).Value().toInt();
  static const QStringList kCamposMaquina{QStringLiteral("descricao"), QStringLiteral("adquirente"),
                                          QStringLiteral("serial"), QStringLiteral("codigoEstabelecimento"),
                                          QStringLiteral("ChaveRequisicao"), QStringLiteral("tpMaquineta"),
                                          QStringLiteral("idFinanceira")};
  QVariantList digitados;
  for (const QString &c : kCamposMaquina)
    digitados << FDQMestre->FieldByName(c).Value();
  QSqlDatabase conexao = FDQMestre->Connection();
  QString erro;
  {
    // The machine row and its fee rows in one unit: a failure rolls both back.
    TTransacao t(conexao);
    try
    {
      if (!GravarRegistro(*FDQMestre))
        return;
      GravarTaxas(FDQMestre->FieldByName(QStringLiteral("idMaquinetaPOS")).Value().toInt());
      t.commit();
    }
    catch (const std::exception &e)
    {
      erro = ExceptionMessage(e);
    }
  }
  if (!erro.isEmpty())
  {
    // Nothing was committed (the unit is rolled back by now): the list reads the stored rows
    // again, the screen stays open with what was typed, and the fee objects are read afresh
    // (the grid keeps the typed fees).
    Mensagem(erro, windowTitle(), MB_OK | MB_ICONERROR);
    FDQMestre->Refresh();
    if (antes == TDataSetState::dsEdit)
    {
      FDQMestre->Locate(QStringLiteral("idMaquinetaPOS"), idAntes);
      FDQMestre->Edit();
    }
    else
      FDQMestre->Append();
    // Fields left empty stay unset, so the table's defaults apply as on the first try.
    for (int i = 0; i < kCamposMaquina.size(); ++i)
      if (!digitados.at(i).isNull())
        FDQMestre->FieldByName(kCamposMaquina.at(i)).SetValue(digitados.at(i));
    TBandeirasTaxasBlo blo(conexao);
    TReturnObjLstDto<TBandeirasTaxasDto> r = blo.SelectByMaquineta(antes == TDataSetState::dsEdit ? idAntes : 0);
    if (!r.HasError && r.Value && r.Value->Count() == grdTaxas->rowCount())
      fTaxas = r.Value;
    return;
  }
  if (OutroRegistro(State == TDataSetState::dsInsert))
  {
    FDQMestre->Append();
    Execute();
    return;
  }
  State = TDataSetState::dsBrowse;
  close();
}
