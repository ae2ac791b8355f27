#pragma once
// Fixture of the cash-register tests: the class's database with the whole schema, boxes,
// operators, payment types and cash accounts, a program folder of its own (station
// configuration without a receipt printer unless a test asks for the capture printer), a fixed
// clock, and a cash register bound to the fixture's connection.
#include "foundation/BaseConfig.h"
#include "core/Clock.h"
#include "foundation/ConfigIni.h"
#include "core/Pastas.h"
#include "payments/ControleCaixa.h"
#include "payments/cash/LancamentosCaixa.h"
#include "payments/cash/RelatorioCaixa.h"
#include "platform/db/EventosConexao.h"
#include "support/ApoioDados.h"
#include "support/ApoioSchema.h"

#include <QDateTime>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

// A cash register on any connection (the process-wide one is bound to the first connection).
class ControleCaixaTeste : public TControleCaixa
{
public:
  explicit ControleCaixaTeste(const QSqlDatabase &conexao) : TControleCaixa(conexao) {}
};

class ApoioCaixa
{
public:
  QTemporaryDir fHome;
  vztest::TestDb fDb;
  QSqlDatabase fCon;
  QByteArray fHomeAntigo = qgetenv("VZ_HOME");

  static QDateTime Momento(int dia, int hora, int minuto = 0)
  {
    return QDateTime(QDate(2024, 3, dia), QTime(hora, minuto));
  }

  // First lines of initTestCase (after VZ_SKIP_SEM_BANCO).
  void Preparar()
  {
    qputenv("VZ_HOME", fHome.path().toUtf8());
    SetArquivoConfiguracao(PastaPrograma() + u"VRZM teste.cfg"_s);
    SemImpressora();
    fDb.Apagar();
    SchemaPronto(fDb.Nome());
    fCon = AbrirConexao(fDb.Parametros());
    for (const QString &s : {
             u"INSERT INTO caixas (idCaixa, tipo, descricao) VALUES (1, 'C', 'CAIXA 1'), (2, 'C', 'CAIXA 2'), "
             "(9, 'C', 'CENTRAL') ON DUPLICATE KEY UPDATE descricao = VALUES(descricao)"_s,
             u"INSERT INTO acesso_operadores (idOperador, login, nomeExibicao) VALUES (1, 'op1', 'Operador Um'), "
             "(2, 'op2', 'Operador Dois') ON DUPLICATE KEY UPDATE login = VALUES(login)"_s,
             u"INSERT INTO tipo_pg (codTipoPg, descricao, tPag) VALUES ('01', 'Dinheiro', 1), ('02', 'Cheque', 2), "
             "('03', 'Cartão', 3) ON DUPLICATE KEY UPDATE descricao = VALUES(descricao)"_s,
             u"INSERT IGNORE INTO contas_caixa (codContasCaixa, descricao, tipo, tipoLancamento, tpTransferencia) "
             "VALUES ('1.01', 'Vendas', 'L', 'C', 0), ('1.10', 'Suprimento', 'L', 'C', 1), "
             "('2.10', 'Sangria', 'L', 'D', 1), ('9.99', 'Estorno', 'L', 'D', 0), ('1.20', 'Sobra', 'L', 'C', 0), "
             "('2.20', 'Falta', 'L', 'D', 0), ('2.01', 'Despesas', 'L', 'D', 0)"_s,
             u"INSERT IGNORE INTO operador_caixa (idOperador, idCaixa) VALUES (1, 1), (1, 2)"_s,
         })
      Executar(fCon, s);
    Confirmar(fCon);
    TControleCaixa::DeleteInstance();
    TControleCaixa::GetInstance(fCon);
    vz::SetFixedNow(Momento(15, 10));
  }
  void Encerrar()
  {
    vz::ClearFixedNow();
    TControleCaixa::DeleteInstance();
    TConfigIni::DeleteInstance();
    SetArquivoConfiguracao(QString());
    qputenv("VZ_HOME", fHomeAntigo);
    if (fCon.isValid())
      FecharConexao(fCon);
  }
  // Each test starts without shifts, cash-book rows or accounts, with the usual settings.
  void Limpar()
  {
    fCon.rollback();
    for (const QString &t : {u"livro_caixa"_s, u"comissoes"_s, u"contas"_s, u"entrada_operadores"_s,
                             u"itens_vendas"_s, u"movimentacao"_s, u"servicos"_s, u"vendas"_s, u"qmc"_s})
      Executar(fCon, u"DELETE FROM "_s + t);
    Executar(fCon, u"DELETE FROM configuracoes WHERE grupo IN ('INFOGERAL', 'SCANNTECH', 'VRZM')"_s);
    Contas();
    Confirmar(fCon);
    vz::SetFixedNow(Momento(15, 10));
    SemImpressora();
  }
  // The five cash-account settings and the central box.
  void Contas()
  {
    Config(u"InfoGeral"_s, u"codContasCaixaSuprimento"_s, u"1.10"_s);
    Config(u"InfoGeral"_s, u"codContasCaixaSangria"_s, u"2.10"_s);
    Config(u"InfoGeral"_s, u"codContaCaixaEstorno"_s, u"9.99"_s);
    Config(u"InfoGeral"_s, u"codContasCaixaBatEntrada"_s, u"1.20"_s);
    Config(u"InfoGeral"_s, u"codContasCaixaBatSaida"_s, u"2.20"_s);
    Config(u"InfoGeral"_s, u"idCaixaSuprimentoSangria"_s, u"9"_s);
    Config(u"InfoGeral"_s, u"ControleDoCaixa"_s, u"True"_s);
  }

  void Config(const QString &grupo, const QString &chave, const QString &valor)
  {
    QSqlQuery q(fCon);
    q.prepare(u"REPLACE INTO configuracoes (grupo, chave, valor) VALUES (UPPER(?), UPPER(?), ?)"_s);
    q.addBindValue(grupo);
    q.addBindValue(chave);
    q.addBindValue(valor.isNull() ? u""_s : valor);
    if (!q.exec())
      QTest::qFail(qPrintable(q.lastError().text()), __FILE__, __LINE__);
  }

  // A shift written straight into the table; closed when saida is valid.
  qint64 Turno(int caixa, int operador, const QDateTime &entrada, const QDateTime &saida = {},
               int operadorFechamento = 0)
  {
    QSqlQuery q(fCon);
    q.prepare(u"INSERT INTO entrada_operadores (idEntradaOperador, idCaixa, idOprAbertura, dtHrEntrada, "
              "idOprFechamento, dtHrSaida) VALUES (getId('entrada_operadores'), ?, ?, ?, ?, ?)"_s);
    q.addBindValue(caixa);
    q.addBindValue(operador);
    q.addBindValue(entrada.toString(u"yyyy-MM-dd HH:mm:ss"_s));
    q.addBindValue(saida.isValid() ? QVariant(operadorFechamento ? operadorFechamento : operador) : QVariant());
    q.addBindValue(saida.isValid() ? QVariant(saida.toString(u"yyyy-MM-dd HH:mm:ss"_s)) : QVariant());
    if (!q.exec())
      QTest::qFail(qPrintable(q.lastError().text()), __FILE__, __LINE__);
    return Um(u"SELECT MAX(idEntradaOperador) FROM entrada_operadores"_s).toLongLong();
  }

  // A cash-book row written straight into the table.
  void Livro(int caixa, const QString &tipo, const QString &valor, const QString &codConta,
             const QString &codTipoPg = u"01"_s, const QDateTime &quando = Momento(15, 9),
             const QString &historico = u"Lançamento"_s, const QVariant &docGerador = {}, int operador = 1)
  {
    QSqlQuery q(fCon);
    q.prepare(u"INSERT INTO livro_caixa (dtLancamento, dtCadastro, tipo, valor, historico, codContasCaixa, caixa, "
              "idCaixa, docGerador, codTipoPg) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s);
    const QString dt = quando.toString(u"yyyy-MM-dd HH:mm:ss"_s);
    for (const QVariant &v : QVariantList{dt, dt, tipo, valor, historico, codConta.isEmpty() ? QVariant() : codConta,
                                          operador, caixa, docGerador, codTipoPg})
      q.addBindValue(v);
    if (!q.exec())
      QTest::qFail(qPrintable(q.lastError().text()), __FILE__, __LINE__);
  }

  // An account written straight into the table; codTipoPgLanc empty takes codTipoPg.
  qint64 Conta(const QString &tpOrigem, qint64 idOrigem, const QString &valor, const QString &codTipoPg,
               int caixa = 1, const QDateTime &lancamento = Momento(15, 9), const QString &status = u"P"_s,
               const QString &historico = u"Conta"_s, const QString &codTipoPgLanc = {}, const QString &tipo = u"C"_s)
  {
    QSqlQuery q(fCon);
    q.prepare(u"INSERT INTO contas (tipo, status, valor, tpOrigem, idOrigem, idCaixa, codTipoPg, codTipoPgLanc, "
              "codContasCaixa, historico, dtLancamento, dtVencimento, parcela, qtdeParcelas) "
              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, '1.01', ?, ?, ?, 1, 1)"_s);
    for (const QVariant &v : QVariantList{tipo, status, valor, tpOrigem, idOrigem, caixa, codTipoPg,
                                          codTipoPgLanc.isEmpty() ? codTipoPg : codTipoPgLanc, historico,
                                          lancamento.toString(u"yyyy-MM-dd HH:mm:ss"_s), lancamento.date()})
      q.addBindValue(v);
    if (!q.exec())
      QTest::qFail(qPrintable(q.lastError().text()), __FILE__, __LINE__);
    return q.lastInsertId().toLongLong();
  }

  QString Um(const QString &sql) { return Linhas(fCon, sql); }

  TControleCaixa &Controle() { return *TControleCaixa::GetInstance(); }
  TLancamentosCaixa Lancamentos() { return TLancamentosCaixa(Controle()); }
  TRelatorioCaixa Relatorio() { return TRelatorioCaixa(Controle()); }

  // Station configuration: no receipt printer.
  void SemImpressora() { Estacao(u"fabricante=3\r\n"_s, {}); }
  // Station configuration: an ESC/POS printer whose bytes go to the capture file (or to a file
  // that cannot be written, for a failing printer). Returns the capture file.
  QString Impressora(bool falhar = false)
  {
    const QString arquivo = falhar ? u"/proc/vz-sem-permissao/recibo.bin"_s : fHome.path() + u"/recibo.bin"_s;
    QFile::remove(arquivo);
    Estacao(u"fabricante=4\r\nporta=COM1\r\n"_s, u"[PortasImpressora]\r\nCOM1=arquivo:"_s + arquivo + u"\r\n"_s);
    return arquivo;
  }
  static QByteArray Ler(const QString &arquivo)
  {
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

private:
  void Estacao(const QString &miniImpressora, const QString &instalacao)
  {
    Gravar(ArquivoConfiguracao(), (u"[MiniImpressora]\r\n"_s + miniImpressora).toUtf8());
    Gravar(PastaPrograma() + u"vz-instalacao.ini"_s, instalacao.toUtf8());
    TConfigIni::DeleteInstance();
  }
  static void Gravar(const QString &arquivo, const QByteArray &texto)
  {
    QFile f(arquivo);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
      f.write(texto);
  }
};
