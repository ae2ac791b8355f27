#pragma once
// What the cash screens' tests share: boxes, transfer and ordinary cash accounts, the operator's
// links, cash-book rows written by another station, and answering a modal dialog.
#include "foundation/OperadorLogado.h"
#include "payments/ControleCaixa.h"
#include "registers/ApoioCadastros.h"
#include "support/ApoioDados.h"
#include "support/DialogosRoteiro.h"

#include <QApplication>
#include <QTimer>

namespace apoiocaixas {

using namespace Qt::StringLiterals;

// Boxes 2 "CAIXA PDV", 5 "BANCO" and 1 "CAIXA ADM"; operator 1 linked to 2 and 5.
inline void Preparar(QSqlDatabase &db)
{
  for (const QString &s : {
           u"DELETE FROM livro_caixa"_s, u"DELETE FROM operador_caixa"_s, u"DELETE FROM entrada_operadores"_s,
           u"DELETE FROM caixas WHERE idCaixa > 2"_s,
           u"INSERT INTO caixas (idCaixa, tipo, descricao) VALUES (5, 'B', 'BANCO')"_s,
           u"INSERT INTO tipo_pg (codTipoPg, descricao, tPag) VALUES ('01', 'Dinheiro', 1), ('04', 'Débito', 4) "
           "ON DUPLICATE KEY UPDATE descricao = VALUES(descricao)"_s,
           u"DELETE FROM contas_caixa"_s,
           u"INSERT INTO contas_caixa (codContasCaixa, descricao, tipo, tipoLancamento, tpTransferencia) VALUES "
           "('1.01', 'VENDAS', 'L', 'C', 0), ('2.01', 'DESPESAS', 'L', 'D', 0), ('3.01', 'TRANSF ENTRADA', 'L', 'C', 1), "
           "('3.02', 'TRANSF SAIDA', 'L', 'D', 1)"_s,
           u"INSERT IGNORE INTO acesso_operadores (idOperador, login, tipo, status) VALUES (1, 'admin', 'U', 0)"_s,
           u"INSERT INTO operador_caixa (idOperador, idCaixa) VALUES (1, 2), (1, 5)"_s,
           u"DELETE FROM configuracoes WHERE grupo = 'INFOGERAL' AND chave = 'CONTROLEDOCAIXA'"_s})
    Executar(db, s);
  db.commit();
}

inline void Livro(QSqlDatabase &db, int caixa, const QString &tipo, const QString &valor, const QString &historico,
                  const QDateTime &quando, const QString &conta = u"1.01"_s, const QString &leitura = u"0"_s)
{
  QSqlQuery q(db);
  q.prepare(u"INSERT INTO livro_caixa (idLivroCaixa, dtLancamento, dtCadastro, tipo, valor, historico, codContasCaixa, "
            "caixa, idCaixa, codTipoPg, leitura) VALUES (getId('livro_caixa'), ?, ?, ?, ?, ?, ?, 1, ?, '01', ?)"_s);
  for (const QVariant &v : QVariantList{quando, quando, tipo, valor, historico, conta, caixa, leitura})
    q.addBindValue(v);
  if (!q.exec())
    QTest::qFail(qPrintable(q.lastError().text()), __FILE__, __LINE__);
  db.commit();
}

// Runs acao, which shows a modal dialog of class D, and hands the dialog to responder once it
// is up (responder closes it, or the dialog stays for the next answer).
template <class D>
void QuandoModal(const std::function<void(D *)> &responder, const std::function<void()> &acao)
{
  QTimer vez;
  vez.setInterval(10);
  bool feito = false;
  QObject::connect(&vez, &QTimer::timeout, [&] {
    auto *d = qobject_cast<D *>(QApplication::activeModalWidget());
    if (!d || !d->isVisible() || feito)
      return;
    feito = true;
    vez.stop();
    responder(d);
  });
  vez.start();
  acao();
}

} // namespace apoiocaixas
