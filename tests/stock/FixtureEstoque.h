#pragma once
// The lookup tests' fixture: the finished schema in the class's database, the station's connection
// (the lookup's), a second station that writes the rows, the scripted operator and lists.
#include "ApoioCadastroEstoque.h"
#include "EscolhaRoteiro.h"
#include "core/Clock.h"
#include "foundation/Configuracoes.h"
#include "foundation/ValoresProcesso.h"
#include "platform/db/Conexao.h"
#include "stock/Estoque.h"
#include "support/ApoioSchema.h"
#include "support/DialogosRoteiro.h"
#include "support/TestDb.h"

#include <QTemporaryDir>
#include <QTest>

class FixtureEstoque
{
public:
  QTemporaryDir fHome;
  vztest::TestDb fDb;
  QSqlDatabase fCon;
  QSqlDatabase fOutra;
  EscolhaRoteiro *fEscolha = nullptr;
  DialogosRoteiro *fOp = nullptr;

  void Criar()
  {
    qputenv("VZ_HOME", fHome.path().toUtf8());
    fDb.Apagar();
    SchemaPronto(fDb.Nome());
    fCon = AbrirConexao(fDb.Parametros());
    fOutra = AbrirConexao(fDb.Parametros());
  }
  void Destruir()
  {
    uEstoque::TEstoque::RedefinirParaTestes();
    uEstoque::InstalarEscolhaEstoque(nullptr);
    DialogosRoteiro::Desinstalar();
    vz::ClearFixedNow();
    if (fOutra.isValid())
      FecharConexao(fOutra);
    if (fCon.isValid())
      FecharConexao(fCon);
  }
  // Per test: the rows again, a fresh lookup, chooser and operator, one stock place silent.
  bool Preparar()
  {
    NovaBusca();
    return apoioestoque::CadastrosEstoque(fOutra) && Config(QStringLiteral("idEstoquePadraoVenda"), QStringLiteral("1"));
  }
  // A fresh lookup, chooser and operator over the rows as they stand.
  void NovaBusca()
  {
    vz::ClearFixedNow();
    uEstoque::TEstoque::RedefinirParaTestes();
    fEscolha = &EscolhaRoteiro::Instalar();
    fOp = &DialogosRoteiro::Instalar();
  }
  bool Config(const QString &chave, const QVariant &valor)
  {
    SetConfig(QStringLiteral("InfoGeral"), chave, valor, fOutra, true);
    return true;
  }
  uEstoque::TEstoque &Est() { return *uEstoque::TEstoque::GetInstance(nullptr, fCon); }
  // The server's date: the promotions' date test is the server's.
  QDate HojeServidor()
  {
    QSqlQuery q(fOutra);
    q.exec(QStringLiteral("SELECT CURDATE()"));
    q.next();
    const QDate d = q.value(0).toDate();
    q.finish();
    fOutra.rollback();
    return d;
  }
};
