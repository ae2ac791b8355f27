#include "platform/fiscaldev/BibliotecaSAT.h"

#include "core/Cp1252.h"
#include "core/Exceptions.h"

#include <QLibrary>

namespace cfe {

namespace {

const char *const kFuncoesSAT[] = {
  "AtivarSAT", "ComunicarCertificadoICPBRASIL", "EnviarDadosVenda", "CancelarUltimaVenda", "ConsultarSAT",
  "TesteFimAFim", "ConsultarStatusOperacional", "ConsultarNumeroSessao", "ConfigurarInterfaceDeRede",
  "AssociarAssinatura", "AtualizarSoftwareSAT", "ExtrairLogs", "BloquearSAT", "DesbloquearSAT",
  "TrocarCodigoDeAtivacao"};

using FnSessao = const char *(*)(int);
using FnCodigo = const char *(*)(int, const char *);
using FnCodigo1 = const char *(*)(int, const char *, const char *);
using FnCodigo2 = const char *(*)(int, const char *, const char *, const char *);

QString RespostaSAT(const char *r) { return r ? DeCp1252(QByteArray(r)) : QString(); }

} // namespace

TBibliotecaSAT::TBibliotecaSAT() = default;
TBibliotecaSAT::~TBibliotecaSAT() { Descarregar(); }

bool TBibliotecaSAT::Carregar(const QString &arquivo)
{
  Descarregar();
  auto lib = std::make_unique<QLibrary>(arquivo);
  if (!lib->load()) {
    fErro = lib->errorString();
    return false;
  }
  for (const char *nome : kFuncoesSAT)
    if (!lib->resolve(nome)) {
      fErro = QStringLiteral("Função %1 não encontrada em %2").arg(QLatin1String(nome), arquivo);
      lib->unload();
      return false;
    }
  fLib = std::move(lib);
  fErro.clear();
  return true;
}

void TBibliotecaSAT::Descarregar()
{
  if (fLib)
    fLib->unload();
  fLib.reset();
}

bool TBibliotecaSAT::Carregada() const { return fLib != nullptr; }

void *TBibliotecaSAT::Funcao(const char *nome) const
{
  if (!fLib)
    throw Exception(QStringLiteral("Biblioteca do SAT não carregada."));
  return reinterpret_cast<void *>(fLib->resolve(nome));
}

QString TBibliotecaSAT::AtivarSAT(int sessao, int subComando, const QByteArray &codigo, const QByteArray &cnpj, int cUF)
{
  auto f = reinterpret_cast<const char *(*)(int, int, const char *, const char *, int)>(Funcao("AtivarSAT"));
  return RespostaSAT(f(sessao, subComando, codigo.constData(), cnpj.constData(), cUF));
}
QString TBibliotecaSAT::ComunicarCertificadoICPBRASIL(int sessao, const QByteArray &codigo, const QByteArray &certificado)
{
  auto f = reinterpret_cast<FnCodigo1>(Funcao("ComunicarCertificadoICPBRASIL"));
  return RespostaSAT(f(sessao, codigo.constData(), certificado.constData()));
}
QString TBibliotecaSAT::EnviarDadosVenda(int sessao, const QByteArray &codigo, const QByteArray &dados)
{
  auto f = reinterpret_cast<FnCodigo1>(Funcao("EnviarDadosVenda"));
  return RespostaSAT(f(sessao, codigo.constData(), dados.constData()));
}
QString TBibliotecaSAT::CancelarUltimaVenda(int sessao, const QByteArray &codigo, const QByteArray &chave,
                                            const QByteArray &dados)
{
  auto f = reinterpret_cast<FnCodigo2>(Funcao("CancelarUltimaVenda"));
  return RespostaSAT(f(sessao, codigo.constData(), chave.constData(), dados.constData()));
}
QString TBibliotecaSAT::ConsultarSAT(int sessao)
{
  return RespostaSAT(reinterpret_cast<FnSessao>(Funcao("ConsultarSAT"))(sessao));
}
QString TBibliotecaSAT::TesteFimAFim(int sessao, const QByteArray &codigo, const QByteArray &dados)
{
  auto f = reinterpret_cast<FnCodigo1>(Funcao("TesteFimAFim"));
  return RespostaSAT(f(sessao, codigo.constData(), dados.constData()));
}
QString TBibliotecaSAT::ConsultarStatusOperacional(int sessao, const QByteArray &codigo)
{
  return RespostaSAT(reinterpret_cast<FnCodigo>(Funcao("ConsultarStatusOperacional"))(sessao, codigo.constData()));
}
QString TBibliotecaSAT::ConsultarNumeroSessao(int sessao, const QByteArray &codigo, int numero)
{
  auto f = reinterpret_cast<const char *(*)(int, const char *, int)>(Funcao("ConsultarNumeroSessao"));
  return RespostaSAT(f(sessao, codigo.constData(), numero));
}
QString TBibliotecaSAT::ConfigurarInterfaceDeRede(int sessao, const QByteArray &codigo, const QByteArray &dados)
{
  auto f = reinterpret_cast<FnCodigo1>(Funcao("ConfigurarInterfaceDeRede"));
  return RespostaSAT(f(sessao, codigo.constData(), dados.constData()));
}
QString TBibliotecaSAT::AssociarAssinatura(int sessao, const QByteArray &codigo, const QByteArray &cnpjs,
                                           const QByteArray &assinatura)
{
  auto f = reinterpret_cast<FnCodigo2>(Funcao("AssociarAssinatura"));
  return RespostaSAT(f(sessao, codigo.constData(), cnpjs.constData(), assinatura.constData()));
}
QString TBibliotecaSAT::AtualizarSoftwareSAT(int sessao, const QByteArray &codigo)
{
  return RespostaSAT(reinterpret_cast<FnCodigo>(Funcao("AtualizarSoftwareSAT"))(sessao, codigo.constData()));
}
QString TBibliotecaSAT::ExtrairLogs(int sessao, const QByteArray &codigo)
{
  return RespostaSAT(reinterpret_cast<FnCodigo>(Funcao("ExtrairLogs"))(sessao, codigo.constData()));
}
QString TBibliotecaSAT::BloquearSAT(int sessao, const QByteArray &codigo)
{
  return RespostaSAT(reinterpret_cast<FnCodigo>(Funcao("BloquearSAT"))(sessao, codigo.constData()));
}
QString TBibliotecaSAT::DesbloquearSAT(int sessao, const QByteArray &codigo)
{
  return RespostaSAT(reinterpret_cast<FnCodigo>(Funcao("DesbloquearSAT"))(sessao, codigo.constData()));
}
QString TBibliotecaSAT::TrocarCodigoDeAtivacao(int sessao, const QByteArray &codigo, int opcao, const QByteArray &novo,
                                               const QByteArray &confirmacao)
{
  auto f = reinterpret_cast<const char *(*)(int, const char *, int, const char *, const char *)>(
      Funcao("TrocarCodigoDeAtivacao"));
  return RespostaSAT(f(sessao, codigo.constData(), opcao, novo.constData(), confirmacao.constData()));
}

} // namespace cfe
