#include "fiscal/nfe/EmissorNFe.h"

namespace emissaonfe {

TReturnList<TresDFe> TEmissorNFe::GetNFeDistribuicao(qint64 &UltNSU)
{
  Q_UNUSED(UltNSU);
  return {};
}

TReturnString TEmissorNFe::DownloadNFe(const QString &chave)
{
  Q_UNUSED(chave);
  return {};
}

TReturnBoolean TEmissorNFe::ManifestacaoDestinario(TTipoManifestacao TipoManifestacao, const QString &chave)
{
  return ManifestacaoDestinario(TipoManifestacao, QStringList{chave});
}

TReturnBoolean TEmissorNFe::ManifestacaoDestinario(TTipoManifestacao TipoManifestacao, const QStringList &LstChaves)
{
  Q_UNUSED(TipoManifestacao);
  Q_UNUSED(LstChaves);
  return {};
}

} // namespace emissaonfe
