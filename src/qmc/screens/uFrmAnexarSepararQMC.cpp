#include "qmc/screens/uFrmAnexarSepararQMC.h"

#include "foundation/DM1.h"
#include "qmc/QmcBlo.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace {

const QString kCaptionAnexar = QStringLiteral("Anexar / Separar");

QSqlDatabase ConexaoAnexar()
{
  TDM1 *dm = TDM1::Instancia();
  return dm ? dm->FDConnection() : QSqlDatabase();
}

} // namespace

TfrmAnexarSepararQMC::TfrmAnexarSepararQMC(QWidget *parent) : TTelaItensQmc(parent)
{
  setObjectName(QStringLiteral("frmAnexarSepararQMC"));
  setWindowTitle(kCaptionAnexar);
  auto *layout = new QVBoxLayout(this);
  auto *topo = new QHBoxLayout;
  imgQmc = new QLabel(this);
  imgQmc->setObjectName(QStringLiteral("imgQmc"));
  imgQmc->setFixedSize(74, 74);
  lblDescricao = new QLabel(this);
  lblDescricao->setObjectName(QStringLiteral("lblDescricao"));
  QFont f = lblDescricao->font();
  f.setPixelSize(28);
  f.setBold(true);
  lblDescricao->setFont(f);
  topo->addWidget(imgQmc);
  topo->addWidget(lblDescricao, 1);
  layout->addLayout(topo);

  CriarGrade(QStringLiteral("DBGridEx1"), {QStringLiteral("Anexada"), QStringLiteral("Código")}, 0);
  fModelo->Linhas = [this] { return int(fLinhas.size()); };
  fModelo->Marcada = [this](int linha) { return fLinhas.at(linha).Anexada; };
  fModelo->Valor = [this](int linha, int coluna) -> QVariant { return coluna == 1 ? QVariant(fLinhas.at(linha).CodigoQmc) : QVariant(); };
  layout->addWidget(fGrade, 1);

  btnBuscar = NovoBotao(QStringLiteral("btnBuscar"), QStringLiteral("(F3) Buscar"));
  BtnOk = NovoBotao(QStringLiteral("BtnOk"), QStringLiteral("Salvar"));
  btnSair = NovoBotao(QStringLiteral("btnSair"), QStringLiteral("Sair"));
  AdicionarBotoes(layout, {BtnOk, btnSair}, {btnBuscar});
  connect(btnBuscar, &QPushButton::clicked, this, [this] { Proteger([this] { btnBuscarClick(); }); });
  connect(BtnOk, &QPushButton::clicked, this, [this] { Proteger([this] { BtnOkClick(); }); });
  connect(btnSair, &QPushButton::clicked, this, [this] { close(); });
}

TfrmAnexarSepararQMC::~TfrmAnexarSepararQMC() = default;

void TfrmAnexarSepararQMC::Execute(const std::shared_ptr<TQmcDto> &qmc)
{
  fQmc = qmc;
  const QSqlDatabase conexao = ConexaoAnexar();
  auto blo = TQmcBloFactory::GetTQmcBlo(conexao, qmc.get());
  fLstQmc = blo->GetAnexarSepara();
  fLinhas = itensqmc::LinhasAnexarSeparar(*fLstQmc);
  fModelo->Atualizar();
  if (!fLinhas.isEmpty())
    fGrade->setCurrentIndex(fModelo->index(0, 0));
  lblDescricao->setText(qmc->Descricao());
  CarregarImagemQmc(*qmc, imgQmc);
}

void TfrmAnexarSepararQMC::AoMarcar(int linha, int coluna)
{
  if (coluna != 0 && coluna != -1)
    return;
  fLinhas[linha].Anexada = !fLinhas.at(linha).Anexada;
  fModelo->Atualizar();
  fGrade->setCurrentIndex(fModelo->index(linha, 0));
}

void TfrmAnexarSepararQMC::btnBuscarClick()
{
  const std::optional<QString> numero = itensqmc::PerguntarNumeroQmc();
  if (!numero)
    return;
  for (int i = 0; i < fLinhas.size(); ++i)
    if (fLinhas.at(i).CodigoQmc == *numero) {
      fGrade->setCurrentIndex(fModelo->index(i, 0));
      return;
    }
}

void TfrmAnexarSepararQMC::BtnOkClick()
{
  if (!fQmc || !fLstQmc)
    return;
  if (itensqmc::SalvarAnexarSeparar(ConexaoAnexar(), *fQmc, *fLstQmc, fLinhas, kCaptionAnexar) ==
      itensqmc::TResultadoSalvar::Salvo)
    close();
}

bool TfrmAnexarSepararQMC::FormKeyDown(QKeyEvent *tecla, QWidget *foco)
{
  if (tecla->key() == Qt::Key_F3) {
    btnBuscarClick();
    return true;
  }
  return TTelaItensQmc::FormKeyDown(tecla, foco);
}
