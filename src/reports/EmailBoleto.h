#pragma once
// The slip e-mail: each payer gets his own slip as "boleto.pdf", over SMTP with the system's
// security rule (port 465 TLS, else STARTTLS; plain text only where the installation allows it).
#include "reports/LayoutBoleto.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

struct TContaEmailBoleto
{
  QString Usuario; // sender address and SMTP user
  QString NomeRemetente;
  QString Servidor;
  QString SenhaSelada;
  int Porta = 0;
  int TempoLimite = 0;
  bool Completa() const;
};

TContaEmailBoleto LerContaEmailBoleto(const QSqlDatabase &conexao);

struct TResultadoEmailBoleto
{
  int Enviados = 0;
  QString Falha; // the first failure's text; the sending stopped there
};

// Sends, in list order, the slips whose payer has an e-mail (3 attempts each). The PDFs are made in
// pasta. A failure stops the sending and is returned, not raised.
TResultadoEmailBoleto EnviarEmailsBoleto(const TContaEmailBoleto &conta, TLayoutBoleto layout,
                                         const TCedenteBoleto &cedente, const QList<TBoletoGerado> &boletos,
                                         const QString &assunto, const QStringList &corpo, const QString &pasta);
