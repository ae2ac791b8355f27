#pragma once
// What the journeys through the whole program share: an installation file naming an empty test
// database, the operator's typing and log-in, the modal windows answered while an action runs,
// and reads through a second connection.
#include "foundation/BaseConfig.h"
#include "foundation/ConfigIni.h"
#include "foundation/DM1.h"
#include "core/Exceptions.h"
#include "core/IniFile.h"
#include "core/Instalacao.h"
#include "payments/ControleCaixa.h"
#include "platform/db/Conexao.h"
#include "platform/ui/MDI.h"
#include "shell/screens/Programa.h"
#include "shell/screens/UPrincipal.h"
#include "support/ApoioDados.h"
#include "support/ApoioModais.h"
#include "support/DialogosRoteiro.h"
#include "support/TestDb.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

namespace jornada {

// The shop's CNPJ in the journeys: a real one, not the installation's placeholder (which the
// program would ask to replace after the log-in).
inline const QString &CnpjJornada()
{
  static const QString s = QStringLiteral("12345678000195");
  return s;
}

inline const QString &SenhaSuporte()
{
  static const QString s = QStringLiteral("Pw7#kx2Lq9");
  return s;
}

// A journey works on the suite's shared test server unless it names a server of its own.
using TServidorJornada = std::optional<TParametrosConexao>;

inline TParametrosConexao ParametrosJornada(const TServidorJornada &servidor, const QString &banco)
{
  TParametrosConexao p = servidor ? *servidor : vztest::TestDb::Parametros(QString());
  p.Banco = banco;
  return p;
}

inline void ExecAdminJornada(const TServidorJornada &servidor, const QString &sql)
{
  if (!servidor) {
    vztest::TestDb::ExecAdmin(sql);
    return;
  }
  QSqlDatabase db = AbrirConexao(ParametrosJornada(servidor, QString()));
  QString erro;
  {
    QSqlQuery q(db);
    if (!q.exec(sql))
      erro = q.lastError().text();
  }
  FecharConexao(db);
  if (!erro.isEmpty())
    throw EDatabaseError(erro);
}

// The installation file beside the program names an empty database of the test's own; returns
// its name.
inline QString PrepararInstalacao(const QString &home, const QString &razaoSocial, const QString &fantasia,
                                  const TServidorJornada &servidor = std::nullopt)
{
  qputenv("VZ_HOME", home.toUtf8());
  const QString banco = vztest::TestDb::NomeDoBanco();
  ExecAdminJornada(servidor, QStringLiteral("DROP DATABASE IF EXISTS `") + banco + QLatin1Char('`'));
  TIniFile ini(ArquivoInstalacao());
  vztest::TestDb::EscreverConexaoPadrao(ini, ParametrosJornada(servidor, banco));
  ini.WriteString(QStringLiteral("Suporte"), QStringLiteral("Email"), QStringLiteral("suporte@loja.test"));
  ini.WriteString(QStringLiteral("Suporte"), QStringLiteral("Senha"), SenhaSuporte());
  ini.WriteString(QStringLiteral("Empresa"), QStringLiteral("RazaoSocial"), razaoSocial);
  ini.WriteString(QStringLiteral("Empresa"), QStringLiteral("NomeFantasia"), fantasia);
  ini.WriteString(QStringLiteral("Empresa"), QStringLiteral("CNPJ"), QStringLiteral("12.345.678/0001-95"));
  ini.Gravar();
  return banco;
}

inline void EncerrarInstalacao(const QString &banco, const TServidorJornada &servidor = std::nullopt)
{
  TConfigIni::DeleteInstance();
  ConfigIni = nullptr;
  SetArquivoConfiguracao(QString());
  TControleCaixa::ResetInstanceForTests();
  if (vztest::TestDb::Disponivel())
    ExecAdminJornada(servidor, QStringLiteral("DROP DATABASE IF EXISTS `") + banco + QLatin1Char('`'));
}

inline QString LerOutra(const QString &banco, const QString &sql, const TServidorJornada &servidor = std::nullopt)
{
  QSqlDatabase outra = AbrirConexao(ParametrosJornada(servidor, banco));
  const QString r = Linhas(outra, sql);
  FecharConexao(outra);
  return r;
}

inline void Processar()
{
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

inline void Digitar(QWidget *w, const QString &texto)
{
  QVERIFY(w);
  w->setFocus();
  if (auto *e = qobject_cast<QLineEdit *>(w))
    e->selectAll();
  QTest::keyClicks(w, texto);
}

// Chooses the item "[code] ..." of a list, the first of codigos found; fails the test otherwise.
inline void EscolherItem(QComboBox *c, const QStringList &codigos)
{
  QVERIFY(c);
  for (const QString &codigo : codigos)
    for (int i = 0; i < c->count(); ++i)
      if (c->itemText(i).startsWith(u'[' + codigo + u']')) {
        c->setCurrentIndex(i);
        return;
      }
  QFAIL(qPrintable(QStringLiteral("no item ") + codigos.join(u'/') + QStringLiteral(" in ") + c->objectName()));
}

// The program started as its main does, its window shown; null when the start failed.
inline std::unique_ptr<TfrmPrincipal> AbrirPrograma(TDM1 &dm)
{
  auto principal = IniciarPrograma(dm);
  if (!principal)
    return principal;
  principal->resize(1366, 768);
  principal->show();
  if (!QTest::qWaitForWindowExposed(principal.get()))
    principal.reset();
  return principal;
}

// The support user's log-in on the window that the start opened.
inline bool Logar()
{
  if (!QTest::qWaitFor([] { return MDI()->FindForm(QStringLiteral("TfrmLoginWindow")) != nullptr; }))
    return false;
  QWidget *login = MDI()->FindForm(QStringLiteral("TfrmLoginWindow"));
  Digitar(login->findChild<QLineEdit *>(QStringLiteral("EditUsuario")), QStringLiteral("Suporte"));
  Digitar(login->findChild<QLineEdit *>(QStringLiteral("EditSenha")), SenhaSuporte());
  QTest::mouseClick(login->findChild<QAbstractButton *>(QStringLiteral("btOK")), Qt::LeftButton);
  return QTest::qWaitFor([] { return !MDI()->FindForm(QStringLiteral("TfrmLoginWindow")); });
}

// The journey's steps meet their modal windows through the shared helper.
using ::ComModais;


} // namespace jornada
