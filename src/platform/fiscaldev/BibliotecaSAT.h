#pragma once
// Binding of the SAT maker's library (a shared object named by the settings) by the function
// names of the SAT library interface. Every function takes the session number first and answers
// a "|"-separated text in the library's own buffer; texts go in and out as Windows-1252.
#include <QByteArray>
#include <QString>
#include <memory>

class QLibrary;

namespace cfe {

class TBibliotecaSAT
{
public:
  TBibliotecaSAT();
  ~TBibliotecaSAT();
  // Loads the file and binds the functions; false (with Erro()) when it cannot be loaded or a
  // function is missing. A loaded library is unloaded first.
  bool Carregar(const QString &arquivo);
  void Descarregar();
  bool Carregada() const;
  QString Erro() const { return fErro; }

  QString AtivarSAT(int sessao, int subComando, const QByteArray &codigo, const QByteArray &cnpj, int cUF);
  QString ComunicarCertificadoICPBRASIL(int sessao, const QByteArray &codigo, const QByteArray &certificado);
  QString EnviarDadosVenda(int sessao, const QByteArray &codigo, const QByteArray &dados);
  QString CancelarUltimaVenda(int sessao, const QByteArray &codigo, const QByteArray &chave, const QByteArray &dados);
  QString ConsultarSAT(int sessao);
  QString TesteFimAFim(int sessao, const QByteArray &codigo, const QByteArray &dados);
  QString ConsultarStatusOperacional(int sessao, const QByteArray &codigo);
  QString ConsultarNumeroSessao(int sessao, const QByteArray &codigo, int numero);
  QString ConfigurarInterfaceDeRede(int sessao, const QByteArray &codigo, const QByteArray &dados);
  QString AssociarAssinatura(int sessao, const QByteArray &codigo, const QByteArray &cnpjs, const QByteArray &assinatura);
  QString AtualizarSoftwareSAT(int sessao, const QByteArray &codigo);
  QString ExtrairLogs(int sessao, const QByteArray &codigo);
  QString BloquearSAT(int sessao, const QByteArray &codigo);
  QString DesbloquearSAT(int sessao, const QByteArray &codigo);
  QString TrocarCodigoDeAtivacao(int sessao, const QByteArray &codigo, int opcao, const QByteArray &novo,
                                 const QByteArray &confirmacao);

private:
  void *Funcao(const char *nome) const;
  std::unique_ptr<QLibrary> fLib;
  QString fErro;
};

} // namespace cfe
