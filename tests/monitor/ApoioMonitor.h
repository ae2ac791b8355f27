#pragma once
// What the kitchen-print tests share: TCP printers on 127.0.0.1 (ImpressoraRede.h), a program
// folder of their own with "VRZM.cfg", queue rows, and the day's error log.
#include "foundation/BaseConfig.h"
#include "core/Clock.h"
#include "foundation/ConfigIni.h"
#include "core/Pastas.h"
#include "monitor/ImpressoraRede.h"
#include "printing/EmuladorEscPos.h"
#include "support/ApoioDados.h"
#include "support/TestDb.h"
#include "platform/db/Transacao.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// A program folder of its own (VZ_HOME) holding "VRZM.cfg".
class TPastaMonitor
{
public:
  TPastaMonitor() : fHomeAntigo(qgetenv("VZ_HOME"))
  {
    qputenv("VZ_HOME", QFile::encodeName(fHome.path()));
    SetArquivoConfiguracao(PastaPrograma() + QStringLiteral("VRZM.cfg"));
    TConfigIni::DeleteInstance();
  }
  ~TPastaMonitor()
  {
    TConfigIni::DeleteInstance();
    SetArquivoConfiguracao(QString());
    qputenv("VZ_HOME", fHomeAntigo);
  }
  QString Pasta() const { return PastaPrograma(); }

  // Writes the server section of "VRZM.cfg", scrambled as the desktop program writes it.
  void Servidor(const TParametrosConexao &p)
  {
    SetArquivoConfiguracao(PastaPrograma() + QStringLiteral("VRZM.cfg"));
    TConfigIni::DeleteInstance();
    TConectorZeos *s = TConfigIni::GetInstance()->ConectorServidor();
    s->SetHostName(p.Host);
    s->SetPort(p.Porta);
    s->SetDatabase(p.Banco);
    s->SetUser(p.Usuario);
    s->SetPassword(p.Senha);
    TConfigIni::DeleteInstance();
  }

  // Every line of the error logs in the folder, oldest file first.
  QStringList Log() const
  {
    QStringList linhas;
    QDir log(PastaPrograma() + QStringLiteral("Log"));
    for (const QString &nome : log.entryList({QStringLiteral("Erros*.txt")}, QDir::Files, QDir::Name)) {
      QFile f(log.filePath(nome));
      if (f.open(QIODevice::ReadOnly))
        linhas << QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    // The time in front of every line is of no interest to the tests.
    for (QString &l : linhas)
      if (l.size() > 10 && l.at(2) == u':' && l.mid(8, 2) == QLatin1String("  "))
        l = l.mid(10);
    return linhas;
  }
  QString TextoLog() const { return Log().join(u'\n'); }

private:
  QTemporaryDir fHome;
  QByteArray fHomeAntigo;
};

// A kitchen ticket of n lines as the queue's writer lays it out: CR LF line ends.
inline QString TicketCozinha(const QStringList &linhas) { return linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"); }

inline QStringList TicketMesa(const QString &item, int extras = 5)
{
  QStringList l{QStringLiteral("************************"), QStringLiteral("*        PEDIDO        *"),
                QStringLiteral("************************"), QStringLiteral("17/12/26 19:30"),
                QStringLiteral("MESA: 12"), QStringLiteral("GARÇOM: JOAO"), item};
  for (int i = 0; i < extras; ++i)
    l << QStringLiteral("LINHA %1").arg(i + 1);
  return l;
}

// A delivery order's ticket in the delivery layout: the company's name and a blank line above the
// table layout's heading.
inline QStringList TicketDelivery(const QString &tipo, const QString &item)
{
  return {QStringLiteral("       PIZZARIA       "),   QStringLiteral("                        "),
          QStringLiteral("************************"), QStringLiteral("*        PEDIDO        *"),
          QStringLiteral("************************"), QStringLiteral("17/12/26 19:30"),
          QStringLiteral("DELIVERY: MARIA"),         tipo,
          QStringLiteral("ATENDENTE: ANA"),          item,
          QStringLiteral("1 X-SALADA"),              QStringLiteral("TOTAL: 25,00")};
}

// What a printed ticket shows, blank lines left out (they print as blank lines), each line with
// its font: the first cabecalho lines in the heading font, then the order-number line when
// ordem is not empty.
enum TPapelLinha { plCorpo, plCabecalho, plOrdem };
inline void LinhasEsperadas(const QStringList &ticket, int cabecalho, const QString &ordem, QStringList &linhas,
                            QList<int> &papeis)
{
  for (int i = 0; i < ticket.size(); ++i) {
    if (!ordem.isEmpty() && i == cabecalho) {
      linhas << ordem;
      papeis << plOrdem;
    }
    if (!ticket.at(i).trimmed().isEmpty()) {
      linhas << ticket.at(i);
      papeis << (i < cabecalho ? plCabecalho : plCorpo);
    }
  }
}

// Inserts a queue row (committed) and answers its key. A null impressora is written as NULL.
inline qint64 InserirTicket(QSqlDatabase &db, int fabricante, const QString &ip, const QString &conteudo,
                            const QString &impressora = QString(), const QString &status = QStringLiteral("A"))
{
  QSqlQuery q(db);
  q.prepare(QStringLiteral("INSERT INTO impressao_cozinhas (status, fabricante, impressora, ip, conteudo) "
                           "VALUES (?, ?, ?, ?, ?)"));
  q.addBindValue(status);
  q.addBindValue(fabricante);
  q.addBindValue(impressora.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(impressora));
  q.addBindValue(ip);
  q.addBindValue(conteudo);
  if (!q.exec()) {
    QTest::qFail(qPrintable(q.lastError().text()), __FILE__, __LINE__);
    return 0;
  }
  const qint64 id = q.lastInsertId().toLongLong();
  QSqlQuery(db).exec(QStringLiteral("COMMIT"));
  return id;
}

inline void DefinirConfig(QSqlDatabase &db, const QString &grupo, const QString &chave, const QString &valor)
{
  QSqlQuery q(db);
  q.prepare(QStringLiteral("REPLACE INTO configuracoes (grupo, chave, valor) VALUES (UPPER(?), UPPER(?), ?)"));
  q.addBindValue(grupo);
  q.addBindValue(chave);
  q.addBindValue(valor);
  if (!q.exec())
    QTest::qFail(qPrintable(q.lastError().text()), __FILE__, __LINE__);
  QSqlQuery(db).exec(QStringLiteral("COMMIT"));
}

// The text lines of a sheet without the blank feed lines before the cut.
inline QStringList SemBrancos(const QStringList &linhas)
{
  QStringList r;
  for (const QString &l : linhas)
    if (!l.trimmed().isEmpty())
      r << l;
  return r;
}
