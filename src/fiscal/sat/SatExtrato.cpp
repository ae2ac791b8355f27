#include "fiscal/sat/SatExtrato.h"

#include "data/EmpresaAtual.h"
#include "foundation/ConfigIni.h"
#include "core/Pastas.h"
#include "platform/fiscaldev/ExtratoCFe.h"
#include "printing/MiniImpressora.h"
#include "printing/MiniImpressoraFactory.h"

#include <QFile>

namespace sat {

namespace {

std::function<void(const QImage &, const QString &)> &ImpressaoGraficaSatAtual()
{
  static std::function<void(const QImage &, const QString &)> f;
  return f;
}

QStringList CabecalhoExtratoSat()
{
  const TEmpresa &e = Empresa();
  QStringList l;
  if (!e.NomeFantasia.isEmpty())
    l << e.NomeFantasia;
  l << e.RazaoSocial;
  if (!e.Logradouro.isEmpty())
    l << QString(e.Logradouro + QStringLiteral(", ") + e.Numero + u' ' + e.Bairro + u' ' + e.Cidade).simplified();
  l << QStringLiteral("CNPJ: ") + e.CNPJ + QStringLiteral(" IE: ") + e.IE;
  return l;
}

} // namespace

void DefinirImpressaoGraficaSat(std::function<void(const QImage &, const QString &)> imprimir)
{
  ImpressaoGraficaSatAtual() = std::move(imprimir);
}

TExtratoSat::TExtratoSat(const cfe::TCFe &venda, const cfe::TCFe &cancelamento, const TConfigImpressao &impressao,
                         bool carregarLogo)
    : fVenda(venda), fCancelamento(cancelamento), fImpressao(impressao), fCarregarLogo(carregarLogo)
{
}

void TExtratoSat::Imprimir(bool cancelamento) const
{
  const TMiniImpressora *mini = TConfigIni::GetInstance()->MiniImpressora();
  const int fabricante = mini->Fabricante();
  if (fabricante == 0 || fabricante == 3)
    return;
  if (fabricante > 8)
    throw ESat(QStringLiteral("Nenhum extrato para a impressora de código %1.").arg(fabricante));
  const QStringList linhas = cancelamento ? cfe::LinhasExtratoCancelamento(fCancelamento, CabecalhoExtratoSat())
                                          : cfe::LinhasExtratoCFe(fVenda, CabecalhoExtratoSat(),
                                                                  fImpressao.ImprimeEmUmaLinha);
  if (fabricante == 2 || fabricante == 6) {
    QImage logo;
    const QString arquivoLogo = PastaPrograma() + QStringLiteral("Imagens/logoMini.bmp");
    if (fCarregarLogo && QFile::exists(arquivoLogo))
      logo.load(arquivoLogo);
    const QImage extrato = cfe::ImagemExtratoCFe(linhas, 550, logo);
    if (!ImpressaoGraficaSatAtual())
      throw ESat(QStringLiteral("Impressão gráfica indisponível."));
    ImpressaoGraficaSatAtual()(extrato, mini->Impressora());
    return;
  }
  std::unique_ptr<AMiniImpressora> impressora = TMiniImpressoraFactory::GetAMiniImpressora();
  if (!impressora)
    throw ESat(QStringLiteral("Impressora não configurada."));
  // Each part of the extract with its QR code: the sale, or the cancelled and the cancellation CF-e.
  QList<std::pair<QStringList, QString>> partes;
  if (cancelamento) {
    const cfe::TExtratoCancelamento e = cfe::ExtratoCancelamento(fCancelamento, CabecalhoExtratoSat());
    partes = {{e.cancelado, e.qrCancelado}, {e.cancelamento, e.qrCancelamento}};
  } else {
    partes = {{linhas, cfe::TextoQRCodeCFe(fVenda)}};
  }
  for (const auto &[texto, qr] : partes) {
    for (const QString &l : texto)
      impressora->AddTexto(l);
    if (fImpressao.ImprimeQRCode)
      impressora->AddCodigoBarras(qr, TCodigoBarras::qrCode);
  }
  // 4 lines between receipts; the driver cuts at the end of its print.
  for (int i = 0; i < 4; ++i)
    impressora->AddTexto(QString());
  if (!impressora->Imprimir())
    throw ESat(QStringLiteral("A impressora não imprimiu."));
}

} // namespace sat
