#pragma once
// What the terminal monitor's tests share: a database with the order tables filled by a second
// station, a program folder with a receipt printer that writes to a capture file, the monitor's
// objects (terminal line, dialogue, queue) on the monitor's own connection, and the order log.
#include "EmuladorTerminal.h"
#include "core/Clock.h"
#include "foundation/ConfigIni.h"
#include "foundation/Configuracoes.h"
#include "foundation/DM1.h"
#include "core/LogErro.h"
#include "monitors/terminal/Conferencia.h"
#include "monitors/terminal/DialogoTerminal.h"
#include "monitors/terminal/LogPedidos.h"
#include "platform/db/Conexao.h"
#include "platform/devices/MicroTerminal.h"
#include "printing/ApoioImpressoras.h"
#include "printing/EmuladorEscPos.h"
#include "qmc/ApoioQmc.h"
#include "qmc/GerencialQmc.h"
#include "data/qmc/GerencialQmcApoio.h"
#include "stock/Estoque.h"
#include "support/ApoioSchema.h"
#include "support/TestDb.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

class ApoioTerminal
{
public:
  vztest::TestDb Db;
  QSqlDatabase Con;   // the monitor's
  QSqlDatabase Outra; // another station
  std::unique_ptr<AmbienteImpressoras> Ambiente;
  QString Captura;

  // Once per class: schema, products, people, sales plan.
  void Criar()
  {
    vz::SetWaitScale(0);
    Db.Apagar();
    SchemaPronto(Db.Nome());
    Con = AbrirConexao(Db.Parametros());
    Outra = AbrirConexao(Db.Parametros());
    // The order fixtures' products and people (waiter 30, customer 31), and the monitor's own.
    QVERIFY(apoioqmc::Cadastros(Outra));
    const QStringList sql{
        QStringLiteral("UPDATE grupo_produtos SET fabricante = 4, ipImpressora = '10.0.0.9', SubTipo = '00' WHERE idgrupoProduto = 900"),
        QStringLiteral("INSERT INTO produtos (idProduto, idgrupoProduto, nome, un, valVenda, tpOpcional, status) VALUES"
                       " (101, 900, 'Picanha Grelhada', 'UN', 30, 'N', 'A'),"
                       " (102, 900, 'Costela Assada', 'UN', 40, 'N', 'A'),"
                       " (103, 900, 'Refrigerante', 'UN', 6, 'N', 'A'),"
                       " (40, 900, 'Couvert', 'UN', 12.50, 'N', 'A')"),
        QStringLiteral("INSERT INTO pessoas (idPessoa, razaoSocial, tpVendedor) VALUES (7, 'Ruizinho da Silva', 'S')"),
        QStringLiteral("INSERT INTO pessoas (idPessoa, razaoSocial, tpCliente) VALUES (8, 'Ana Cliente', 'S')"),
        QStringLiteral("INSERT INTO plano_vendas (idPlanoVenda, nome, codTipoPgEnt, codTipoPgPar)"
                       " VALUES (1, 'Restaurante', 'DI', 'DI')"),
    };
    for (const QString &s : sql)
      QVERIFY2(Executar(Outra, s), qPrintable(s));
    QVERIFY(Outra.commit());
    Configurar(QStringLiteral("PlanoVendasPadrao"), QStringLiteral("1"));
    Configurar(QStringLiteral("AumentarFonteDelivery"), QStringLiteral("False"));
  }

  void Destruir()
  {
    uEstoque::TEstoque::RedefinirParaTestes();
    qmc::ConexaoDaClasse() = QSqlDatabase();
    Ambiente.reset();
    if (Outra.isValid())
      FecharConexao(Outra);
    if (Con.isValid())
      FecharConexao(Con);
  }

  // Per test: empty orders and queues, a program folder with its printer.
  void Preparar()
  {
    Ambiente.reset(); // the old folder puts its environment back when it goes
    Ambiente = std::make_unique<AmbienteImpressoras>();
    Captura = Ambiente->Pasta() + QStringLiteral("previa.bin");
    Ambiente->Configurar({{QStringLiteral("fabricante"), QStringLiteral("4")}, {QStringLiteral("porta"), QStringLiteral("COM1")}});
    Ambiente->Instalacao("[PortasImpressora]\r\nCOM1=arquivo:" + Captura.toUtf8() + "\r\n");
    GerencialQmc::SetConnector(Con);
    QVERIFY(Executar(Outra, QStringLiteral("DELETE FROM impressao_conferencia")));
    QVERIFY(Executar(Outra, QStringLiteral("DELETE FROM impressao_cozinhas")));
    QVERIFY(apoioqmc::Limpar(Outra));
    Configurar(QStringLiteral("PlanoVendasPadrao"), QStringLiteral("1"));
    Configurar(QStringLiteral("AumentarFonteDelivery"), QStringLiteral("False"));
  }

  void Configurar(const QString &chave, const QString &valor, const QString &grupo = QStringLiteral("VRZM"))
  {
    SetConfig(grupo, chave, valor, Outra, false);
    QVERIFY(Outra.commit());
  }

  // One query's rows as text, read by the other station.
  QString L(const QString &sql)
  {
    const QString r = Linhas(Outra, sql);
    Outra.rollback();
    return r;
  }

  // An occupied order: its qmc row, an open sale and items (product, quantity, price).
  void Ocupada(int idQmc, qint64 idVenda, const QString &status = QStringLiteral("A"), int tipo = 0, int anexadaA = 0)
  {
    QVERIFY(apoioqmc::Qmc(Outra, idQmc, tipo, anexadaA));
    if (idVenda > 0) {
      QVERIFY(apoioqmc::Venda(Outra, idVenda, idQmc, status));
      QVERIFY(apoioqmc::ItemVenda(Outra, idVenda, 1, 103, QStringLiteral("2"), QStringLiteral("6")));
      QVERIFY(apoioqmc::ItemVenda(Outra, idVenda, 2, 101, QStringLiteral("1"), QStringLiteral("30")));
      QVERIFY(Executar(Outra, QStringLiteral("UPDATE qmc SET idVenda = %1 WHERE idQmc = %2").arg(idVenda).arg(idQmc)));
    }
    QVERIFY(Outra.commit());
  }

  // The texts of the pre-bills printed so far.
  QStringList Impresso() const
  {
    QFile f(Captura);
    if (!f.open(QIODevice::ReadOnly))
      return {};
    return TEmuladorEscPos(TFamiliaEscPos::Epson).Decodificar(f.readAll()).Textos();
  }
  int Previas() const { return int(Impresso().filter(QStringLiteral("CONFERENCIA DE ")).size()); }

  // Every line of today's error log, without the time in front.
  static QStringList LogErros()
  {
    QFile f(PastaLog() + QStringLiteral("Erros") + TituloAplicacao() + u' ' +
            vz::Today().toString(QStringLiteral("yyyy_MM_dd")) + QStringLiteral(".txt"));
    QStringList r;
    if (f.open(QIODevice::ReadOnly))
      for (const QString &l : QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        r << l.mid(10);
    return r;
  }
  static QString LogPedidos()
  {
    QFile f(TLogPedidos::Arquivo(vz::Today()));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
};
