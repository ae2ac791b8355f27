#pragma once
// The emitter of setting NFe/EmissorNFe = 1 (the default): hands every request to the outside UniNFe
// program through its folders and polls its reply, error and authorized folders once a second.
#include "fiscal/nfe/EmissorNFe.h"

namespace emissaonfe {

class TEmissorUniNFe final : public TEmissorNFe
{
public:
  static TEmissorNFe *GetInstance(TTipoVendaXML TipoVenda, const QSqlDatabase &Conector, TTipoOperacao TipoOperacao);

  // A value of the first group of the reply that holds it (see the source for the order of the
  // groups); empty when the file, the group or the tag is missing.
  enum class TTipoValor { Texto, DataHora };
  static QVariant LerTagRetorno(const QString &arquivo, TTipoValor tipo, bool situacao, const QString &tag);

  TReturnInteger CancelarNFe(const QString &motivo) override;
  TReturnInteger CartaCorrecaoEletronica(int nSeqEvento, const QString &texto) override;
  TReturnBoolean Enviar(int ALote, bool Imprimir, bool Sincrono) override;
  bool GravarXML(const QString &PathNomeArquivo) override;
  bool GravarEvento(TpcnTpEvento TipoEvento, const QString &PathNomeArquivo) override;
  TReturnBoolean InutilizarSequencia(const QString &ACNPJ, const QString &AJustificativa, int AModelo, int ASerie,
                                     int ANumeroInicial, int ANumeroFinal) override;
  TReturnBoolean VerificarNFe() override;
  bool DuplicidadeNFe() override;
  bool NFeDenegada() override;
  TReturnBoolean ConsultaServico() override;
  TReturnString CaminhoXMLPelaChave(TTipoXML tipoXML, const QString &chave, const QString &sequencia) override;
  TReturnList<QString> GetXMLsPeriodo(const QDate &aInicio, const QDate &aFim) override;

  // Checks and waits: 150 for a note, 30 for every other request, one second apart.
  static constexpr int kChecagensNota = 150;
  static constexpr int kChecagens = 30;
  static constexpr int kIntervaloMs = 1000;

private:
  TEmissorUniNFe() = default;

  QString SubPasta(const QDate &data) const;
  // The event batch number: NFe/idLote plus one.
  qint64 LoteEvento() const;
  void GuardarLoteEvento(qint64 lote) const;
  // The event request (cancellation or correction letter) as UTF-8 XML.
  QByteArray RequisicaoEvento(qint64 lote, const QString &id, int tpEvento, int nSeq, const QString &chave,
                              const QString &nProt, const QString &texto) const;

  // The files an event's answer may come as, and the texts each answer gives.
  struct TRespostaEvento
  {
    QString Sucesso, Recusa, Marcador, TextoErro;
    QString Homologado, Recusado, SemSituacao, ErroEnvio, TituloErro, TempoExcedido;
  };
  // Waits for the event's answer and fills the result from it.
  void AguardarEvento(const TRespostaEvento &e, qint64 lote, TReturnInteger &r);

  QString fFormatoSubPastas = QStringLiteral("yyyymm");
  int fUltimoCStat = 0;
};

} // namespace emissaonfe
