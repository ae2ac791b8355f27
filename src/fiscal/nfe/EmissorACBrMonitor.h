#pragma once
// The emitter of setting NFe/EmissorNFe = 2: drives the outside monitor program through its folders
// with one-line command files and reads its replies (INI texts, or a text holding "ERRO:"), polling
// every half second.
#include "fiscal/nfe/EmissorNFe.h"

#include <QStringList>
#include <memory>

namespace nfe {
struct TEvento;
}

class TIniFile;

namespace emissaonfe {

class TEmissorACBrMonitor final : public TEmissorNFe
{
public:
  static TEmissorNFe *GetInstance(TTipoVendaXML TipoVenda, const QSqlDatabase &Conector, TTipoOperacao TipoOperacao);

  TReturnInteger CancelarNFe(const QString &motivo) override;
  TReturnInteger CartaCorrecaoEletronica(int nSeqEvento, const QString &texto) override;
  TReturnBoolean Enviar(int ALote, bool Imprimir, bool Sincrono) override;
  TReturnBoolean InutilizarSequencia(const QString &ACNPJ, const QString &AJustificativa, int AModelo, int ASerie,
                                     int ANumeroInicial, int ANumeroFinal) override;
  TReturnBoolean VerificarNFe() override;
  bool DuplicidadeNFe() override;
  bool NFeDenegada() override;
  TReturnBoolean ConsultaServico() override;
  TReturnString DownloadNFe(const QString &chave) override;
  // One key through the monitor; a list of keys goes through the engine as for every emitter.
  using TEmissorNFe::ManifestacaoDestinario;
  TReturnBoolean ManifestacaoDestinario(TTipoManifestacao TipoManifestacao, const QString &chave,
                                        const QString &justificativa = QString()) override;

  // Checks, half a second apart: 300 for a note, 60 for every other command.
  static constexpr int kChecagensNota = 300;
  static constexpr int kChecagens = 60;
  static constexpr int kIntervaloMs = 500;

  // A typed text as one quoted argument: without double quotes and, since a line break would start a
  // second command, without any control character.
  static QString Argumento(const QString &texto);

private:
  TEmissorACBrMonitor() = default;

  struct TResposta
  {
    bool respondeu = false;
    bool erro = false;           // the reply held "ERRO:"
    QString texto;               // the whole reply, decoded
    std::shared_ptr<TIniFile> ini;
  };
  // Deletes the stale reply, writes the command file nome.txt and waits for nome-resp.txt.
  TResposta Comando(const QString &nome, const QString &comando, int checagens);
  // One event sent through the monitor under nome (stale files of that name removed first). Without
  // an answer, texto holds semResposta; with the monitor's "ERRO:", its reply.
  TResposta EnviarEvento(const QString &nome, const nfe::TEvento &ev, const QString &semResposta);
  QString Aguardando(const QString &arquivo) const;

  QStringList sRetorno;
  int fUltimoCStat = 0;
};

} // namespace emissaonfe
