/*
 * Seeds the database for bank slip tests and reads drawn bar codes back from an image.
 * PrepararBoletos comes first, since it empties contas and writes the boxes and payers that
 * ContaBoleto then refers to by id; LerI25 needs no database. Both writers commit, so a screen
 * working on another connection can find the rows.
 */
#pragma once
// What the slip and bank-return tests share: bank boxes of several banks, payers, accounts written
// by another station with their slip box, and reading a drawn interleaved 2 of 5 back.
#include "support/ApoioDados.h"
#include "support/LeituraZbar.h"

#include <QImage>
#include <QSqlQuery>
#include <QStringList>

namespace apoioboletos {

using namespace Qt::StringLiterals;

// Boxes: 5 Bradesco (agency "0284-5"), 6 Itaú, 7 HSBC, 8 Sicredi, 9 Caixa SIGCB; payers 20 (valid
// CPF, e-mail) and 21 (invalid CPF).
inline void PrepararBoletos(QSqlDatabase &db)
{
  // The statements run in list order. Boxes from 5 up are deleted before the plain insert, so a
  // second run meets no duplicate key, while the city is added only when absent. A payer that
  // already exists gets just the name, document and e-mail refreshed and keeps the rest of the
  // row. Payer 21 fails as a CPF on the last digit: 111.111.111 calls for check digits 11, and 12
  // is stored.
  for (const QString &s : {
           u"DELETE FROM contas"_s, u"DELETE FROM descriminacao"_s, u"DELETE FROM livro_caixa"_s,
           u"DELETE FROM caixas WHERE idCaixa >= 5"_s,
           u"DELETE FROM configuracoes WHERE grupo IN ('EMAIL', 'CONTAS') OR chave LIKE 'NUMEROREMESSA%' "
           "OR chave IN ('CAMINHOBOLETOBANCO', 'USARDATAFIXA')"_s,
           u"INSERT IGNORE INTO cidades (codCidade, uf, cidade) VALUES (2408102, 'RN', 'Natal')"_s,
           u"INSERT INTO pessoas (idPessoa, razaoSocial, cpfCnpj, codCidade, bairro, logradouro, numero, cep, email, tpCliente) "
           "VALUES (20, 'Cliente Exemplo', '123.456.789-09', 2408102, 'Lagoa Nova', 'Av. Brasil', '100', '59000-000', "
           "'cliente@exemplo.com.br', 'S'), (21, 'Sem Documento', '111.111.111-12', 2408102, 'Centro', 'Rua A', '1', "
           "'59000-001', '', 'S'), (22, 'Outra Cliente', '11.222.333/0001-81', 2408102, 'Tirol', 'Rua B', '2', '59000-002', "
           "'outra@exemplo.com.br', 'S') "
           "ON DUPLICATE KEY UPDATE razaoSocial = VALUES(razaoSocial), cpfCnpj = VALUES(cpfCnpj), email = VALUES(email)"_s,
           u"INSERT INTO caixas (idCaixa, tipo, descricao, codBanco, layout, agencia, conta, codigoCedente, convenio, carteira, "
           "aceite, obsDoBoleto, razaoSocial, cnpj, uf, cidade, bairro, logradouro, numero) VALUES "
           "(5, 'B', 'BRADESCO', '237', 0, '0284-5', '0403005-1', '4030051', '', '09', 'N', 'Não receber após 30 dias', "
           "'Padaria Estrela Ltda', '12.345.678/0001-95', 'RN', 'Natal', 'Centro', 'Rua C', '3'), "
           "(6, 'B', 'ITAU', '341', 0, '0057-0', '12345-7', '', '', '109', 'S', '', 'Padaria Estrela Ltda', "
           "'12.345.678/0001-95', 'RN', 'Natal', 'Centro', 'Rua C', '3'), "
           "(7, 'B', 'HSBC', '399', 0, '0001', '12345-1', '', '', '00', 'N', '', 'Padaria Estrela Ltda', "
           "'12.345.678/0001-95', 'RN', 'Natal', 'Centro', 'Rua C', '3'), "
           "(8, 'B', 'SICREDI', '748', 0, '0165-02', '12345-1', '00623', '', '1', 'N', '', 'Padaria Estrela Ltda', "
           "'12.345.678/0001-95', 'RN', 'Natal', 'Centro', 'Rua C', '3'), "
           "(9, 'B', 'CAIXA', '104', 1, '1234-0', '12345-1', '005507', '', '14', 'N', '', 'Padaria Estrela Ltda', "
           "'12.345.678/0001-95', 'RN', 'Natal', 'Centro', 'Rua C', '3')"_s,
       })
    Executar(db, s);
  db.commit();
}

// An account of its own id, open unless told, with its slip box.
inline void ContaBoleto(QSqlDatabase &db, qint64 id, const QString &valor, int pessoa, int banco,
                        const QString &status = u"A"_s, const QString &historico = u"Mensalidade"_s)
{
  QSqlQuery q(db);
  // The caller's id must not be in contas yet. The dates and the instalment, 1 of 3, are fixed, so
  // the accounts are the same on whatever day the tests run.
  q.prepare(u"INSERT INTO contas (idConta, tipo, status, valor, dtVencimento, historico, idPessoa, tpOrigem, idOrigem, "
            "idCaixa, codTipoPg, codContasCaixa, parcela, qtdeParcelas, dtLancamento, idBancoBoleto) "
            "VALUES (?, 'C', ?, ?, '2026-04-10', ?, ?, 'VEN', 1, 2, '01', '1.01', 1, 3, '2026-03-09 08:00:00', ?)"_s);
  // Bound by position, so the order must stay that of the six question marks. A banco of 0 or less
  // binds NULL, which gives an account without a slip box.
  for (const QVariant &v : QVariantList{id, status, valor, historico, pessoa, banco > 0 ? QVariant(banco) : QVariant()})
    q.addBindValue(v);
  // qFail records the failure but does not leave this function, so the commit below still runs.
  if (!q.exec())
    QTest::qFail(qPrintable(q.lastError().text()), __FILE__, __LINE__);
  db.commit();
}

// The interleaved 2 of 5 symbols zbar finds on the page.
inline QStringList LerI25(const QImage &imagem) { return LerCodigosZbar(imagem, zbar::ZBAR_I25); }

} // namespace apoioboletos
