#include "qmc/screens/uFrmCancelarItemQmc.h"

#include "foundation/DM1.h"
#include "core/Numeros.h"
#include "qmc/screens/UfrmQuantidadeCancelamento.h"

#include <QVBoxLayout>

namespace {

const QString kCaptionCancelarItem = QStringLiteral("Carcelar item");

enum ColunaCancelar { cCaCancelar, cCaItem, cCaNome, cCaUn, cCaQuantidade, cCaQuantidadeCancelada, cCaValUn, cCaSubtotal, cCaObs };

QSqlDatabase ConexaoCancelarItem()
{
  TDM1 *dm = TDM1::Instancia();
  return dm ? dm->FDConnection() : QSqlDatabase();
}

} // namespace

TfrmCancelarItemQmc::TfrmCancelarItemQmc(QWidget *parent) : TTelaItensQmc(parent)
{
  setObjectName(QStringLiteral("frmCancelarItemQmc"));
  setWindowTitle(kCaptionCancelarItem);
  auto *layout = new QVBoxLayout(this);
  lblDescricao = new QLabel(this);
  lblDescricao->setObjectName(QStringLiteral("lblDescricao"));
  QFont f = lblDescricao->font();
  f.setPixelSize(20);
  f.setBold(true);
  lblDescricao->setFont(f);
  layout->addWidget(lblDescricao);
  CriarGrade(QStringLiteral("DBGridEx1"),
             {QStringLiteral("Cancelar"), QStringLiteral("Item"), QStringLiteral("Nome"), QStringLiteral("Un"),
              QStringLiteral("Quantidade"), QStringLiteral("Qtde. Canc."), QStringLiteral("Valor Un"), QStringLiteral("Subtotal"),
              QStringLiteral("Obs")},
             cCaCancelar);
  fModelo->Linhas = [this] { return int(fLinhas.size()); };
  fModelo->Marcada = [this](int linha) { return fLinhas.at(linha).Cancelar; };
  fModelo->Valor = [this](int linha, int coluna) -> QVariant {
    const itensqmc::TLinhaCancelamento &l = fLinhas.at(linha);
    switch (coluna) {
    case cCaItem: return l.Item;
    case cCaNome: return l.Nome;
    case cCaUn: return l.Un;
    case cCaQuantidade: return FormatarValor(l.Quantidade, ffFixed, 3);
    case cCaQuantidadeCancelada: return FormatarValor(l.QuantidadeCancelada, ffFixed, 3);
    case cCaValUn: return FormatarValor(l.ValUn, ffNumber, 2);
    case cCaSubtotal: return FormatarValor(l.Subtotal, ffNumber, 2);
    case cCaObs: return l.Obs;
    default: return {};
    }
  };
  fGrade->setColumnWidth(cCaNome, 260);
  layout->addWidget(fGrade, 1);
  BtnCancel = NovoBotao(QStringLiteral("BtnCancel"), QStringLiteral("Cancelar"));
  btnSair = NovoBotao(QStringLiteral("btnSair"), QStringLiteral("Sair"));
  AdicionarBotoes(layout, {BtnCancel, btnSair});
  connect(BtnCancel, &QPushButton::clicked, this, [this] { Proteger([this] { BtnCancelClick(); }); });
  connect(btnSair, &QPushButton::clicked, this, [this] { close(); });
}

TfrmCancelarItemQmc::~TfrmCancelarItemQmc() = default;

void TfrmCancelarItemQmc::Execute(const std::shared_ptr<TQmcDto> &qmc)
{
  fQmc = qmc;
  lblDescricao->setText(qmc->GetTipoToString() + u' ' + qmc->Descricao());
  fLinhas = itensqmc::LinhasCancelamento(*qmc);
  fModelo->Atualizar();
  if (!fLinhas.isEmpty())
    fGrade->setCurrentIndex(fModelo->index(0, cCaItem));
}

void TfrmCancelarItemQmc::AoMarcar(int linha, int)
{
  fGrade->setCurrentIndex(fModelo->index(linha, cCaItem));
  InformarQuantidade();
}

void TfrmCancelarItemQmc::InformarQuantidade()
{
  const int linha = LinhaAtual();
  if (linha < 0)
    return;
  itensqmc::TLinhaCancelamento &l = fLinhas[linha];
  TfrmQuantidadeCancelamento dlg(this);
  dlg.Dados.FProduto = u'[' + QString::number(l.Item) + u"] " + l.Nome;
  dlg.Dados.FQuantidade = l.Quantidade;
  dlg.Dados.FString = l.Un;
  if (dlg.exec() != QDialog::Accepted)
    return;
  l.Cancelar = dlg.Dados.FQtdeCancel > Currency();
  l.QuantidadeCancelada = dlg.Dados.FQtdeCancel;
  fModelo->Atualizar();
  fGrade->setCurrentIndex(fModelo->index(linha, cCaItem));
}

void TfrmCancelarItemQmc::BtnCancelClick()
{
  if (fQmc && itensqmc::SalvarCancelamento(ConexaoCancelarItem(), *fQmc, fLinhas, kCaptionCancelarItem) ==
                  itensqmc::TResultadoSalvar::Salvo)
    close();
}
