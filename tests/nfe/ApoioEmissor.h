#pragma once
// The emitter's surroundings for a test: the settings table in the class's database, the company
// record with its folders (stored with a trailing "\" as the settings screen writes them), the
// official schemas and a PFX made at run time.
#include "ApoioNFe.h"
#include "data/EmpresaAtual.h"
#include "fiscal/nfe/EmissorNFe.h"
#include "foundation/Configuracoes.h"
#include "support/TestDb.h"

#include <QSqlQuery>
#include <QTest>

namespace apoionfe {

inline const QString kSenhaPfx = QStringLiteral("Pfx#Segredo-2021");
inline const QString kSenhaEmail = QStringLiteral("Mail#Segredo-2021");

class AmbienteEmissor
{
public:
  vztest::TestDb db;
  QTemporaryDir pasta;
  CertificadoTeste cert;

  // initTestCase: database, settings table and certificate.
  bool Criar()
  {
    db.Criar();
    QSqlQuery q(db.Conexao());
    if (!q.exec(QStringLiteral("CREATE TABLE configuracoes (grupo VARCHAR(50) NOT NULL, chave VARCHAR(50) NOT NULL, "
                               "valor VARCHAR(500) NOT NULL, PRIMARY KEY (grupo, chave)) DEFAULT CHARSET=utf8mb4")))
      return false;
    db.Conexao().commit();
    return cert.Criar(kSenhaPfx);
  }

  QString Enviadas() const { return pasta.filePath(QStringLiteral("Enviadas")); }

  // init: a valid company in SP and the direct emitter's settings.
  void Padrao()
  {
    QSqlQuery(db.Conexao()).exec(QStringLiteral("DELETE FROM configuracoes"));
    db.Conexao().commit();
    QDir().mkpath(Enviadas());
    QDir().mkpath(pasta.filePath(QStringLiteral("Retorno")));
    TEmpresa e;
    e.UF = QStringLiteral("SP");
    e.Ambiente = 2;
    e.CRT = 3;
    e.CNPJ = QStringLiteral("33009911002506");
    e.RazaoSocial = QStringLiteral("Restaurante Sabor & Cia");
    e.CodCidade = QStringLiteral("3550308");
    e.IdToken = QStringLiteral("000001");
    e.CSC = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
    e.Enviadas = Enviadas() + u'\\';
    e.Retorno = pasta.filePath(QStringLiteral("Retorno")) + u'\\';
    Empresa() = e;
    Config("NFe", "EmissorNFe", QStringLiteral("0"));
    Config("NFe", "pastaSchemas", PastaSchemas());
    Config("NFe", "TipoCertificado", QStringLiteral("0"));
    Config("NFe", "CaminhoCertificado", cert.Pfx());
    Config("NFe", "SenhaCertificado", kSenhaPfx);
    Config("Email", "SenhaEmail", kSenhaEmail);
    emissaonfe::TEmissorNFe::DeleteInstance();
  }

  void Config(const char *grupo, const char *chave, const QString &valor)
  {
    SetConfig(QLatin1String(grupo), QLatin1String(chave), valor, db.Conexao(), true);
  }

  emissaonfe::TEmissorNFe *Emissor(emissaonfe::TTipoVendaXML tipo = emissaonfe::TTipoVendaXML::toNFe,
                                   emissaonfe::TTipoOperacao op = emissaonfe::TTipoOperacao::toEmissao)
  {
    return emissaonfe::TEmissorNFeFactory::GetEmissorNFe(tipo, db.Conexao(), op);
  }
};

} // namespace apoionfe
