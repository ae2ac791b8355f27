/*
 * Shows an order's items with a mark on each and hands the whole list, marks included, to
 * SalvarReimpressao. Execute must run first, as it stores the order and fills fLinhas, which the
 * model callbacks read directly. AoMarcar flips marks in that same list, and the window closes
 * only once saving reports Salvo.
 */
#include "qmc/screens/uFrmReimprimirItemQmc.h"

#include "foundation/DM1.h"
#include "core/Numeros.h"

#include <QVBoxLayout>

namespace {

const QString kCaptionReimprimir = QStringLiteral("Reimprimir item");

// The values are the grid's column numbers, so their order must match the titles given to
// CriarGrade.
enum ColunaReimprimir { cReReimprimir, cReItemR, cReNomeR, cReUnR, cReQuantidadeR, cReValUnR, cReSubtotalR, cReObsR };

QSqlDatabase ConexaoReimprimir()
{
  TDM1 *dm = TDM1::Instancia();
  return dm ? dm->FDConnection() : QSqlDatabase();
}

} // namespace

TfrmReimprimirItemQmc::TfrmReimprimirItemQmc(QWidget *parent) : TTelaItensQmc(parent)
{
  setObjectName(QStringLiteral("frmReimprimirItemQmc"));
  setWindowTitle(kCaptionReimprimir);
  auto *layout = new QVBoxLayout(this);
  lblDescricao = new QLabel(this);
  lblDescricao->setObjectName(QStringLiteral("lblDescricao"));
  QFont f = lblDescricao->font();
  f.setPixelSize(20);
  f.setBold(true);
  lblDescricao->setFont(f);
  layout->addWidget(lblDescricao);
  CriarGrade(QStringLiteral("DBGridEx1"),
             {QStringLiteral("Reimprimir"), QStringLiteral("Item"), QStringLiteral("Nome"), QStringLiteral("Un"),
              QStringLiteral("Quantidade"), QStringLiteral("Valor Un"), QStringLiteral("Subtotal"), QStringLiteral("Obs")},
             cReReimprimir);
  fModelo->Linhas = [this] { return int(fLinhas.size()); };
  fModelo->Marcada = [this](int linha) { return fLinhas.at(linha).Reimprimir; };
  // The mark column has no case and yields an empty value; its state reaches the model through
  // Marcada.
  fModelo->Valor = [this](int linha, int coluna) -> QVariant {
    const itensqmc::TLinhaReimpressao &l = fLinhas.at(linha);
    switch (coluna) {
    case cReItemR: return l.Item;
    case cReNomeR: return l.Nome;
    case cReUnR: return l.Un;
    case cReQuantidadeR: return FormatarValor(l.Quantidade, ffFixed, 3);
    case cReValUnR: return FormatarValor(l.ValUn, ffNumber, 2);
    case cReSubtotalR: return FormatarValor(l.Subtotal, ffNumber, 2);
    case cReObsR: return l.Obs;
    default: return {};
    }
  };
  fGrade->setColumnWidth(cReNomeR, 260);
  layout->addWidget(fGrade, 1);
  btnReimprimir = NovoBotao(QStringLiteral("btnReimprimir"), QStringLiteral("Reimprimir"));
  btnSair = NovoBotao(QStringLiteral("btnSair"), QStringLiteral("Sair"));
  AdicionarBotoes(layout, {btnReimprimir, btnSair});
  connect(btnReimprimir, &QPushButton::clicked, this, [this] { Proteger([this] { btnReimprimirClick(); }); });
  connect(btnSair, &QPushButton::clicked, this, [this] { close(); });
}

TfrmReimprimirItemQmc::~TfrmReimprimirItemQmc() = default;

void TfrmReimprimirItemQmc::Execute(const std::shared_ptr<TQmcDto> &qmc)
{
  fQmc = qmc;
  lblDescricao->setText(qmc->GetTipoToString() + u' ' + qmc->Descricao());
  fLinhas = itensqmc::LinhasReimpressao(*qmc);
  fModelo->Atualizar();
  // An empty list has no row 0 to select.
  if (!fLinhas.isEmpty())
    fGrade->setCurrentIndex(fModelo->index(0, cReItemR));
}

void TfrmReimprimirItemQmc::AoMarcar(int linha, int coluna)
{
  // Column -1 is accepted along with the mark column; a call for another data column changes
  // nothing.
  if (coluna != cReReimprimir && coluna != -1)
    return;
  fLinhas[linha].Reimprimir = !fLinhas.at(linha).Reimprimir;
  fModelo->Atualizar();
  // The current cell is set again after the refresh, so the user stays on the row just toggled.
  fGrade->setCurrentIndex(fModelo->index(linha, cReItemR));
}

void TfrmReimprimirItemQmc::btnReimprimirClick()
{
  // Without an order the test stops before a connection is requested. Any result other than Salvo
  // keeps the window open with its marks, so the user can try again.
  if (fQmc && itensqmc::SalvarReimpressao(ConexaoReimprimir(), *fQmc, fLinhas, kCaptionReimprimir) ==
                  itensqmc::TResultadoSalvar::Salvo)
    close();
}
