#pragma once
// The promissory note of one account: on A4 or A5 paper, as 48-column dot-matrix text (accents
// removed) or on the receipt printer (accents kept).
#include "core/Currency.h"
#include "platform/report/Relatorio.h"

#include <QDate>
#include <QString>
#include <QStringList>

class TNotaPromissoria
{
public:
  struct TNota
  {
    int Numero = 0;
    QDate Emissao;
    QDate Vencimento;
    Currency Valor;
  };
  struct TPessoa
  {
    QString Nome, CpfCnpj, Estado, Cidade, Bairro, Logradouro, Numero;
    // Logradouro, Numero, Bairro, Cidade-Estado.
    QString Endereco() const;
  };

  // The dot-matrix text, without its first line of printer commands.
  static QStringList LinhasMatricial(const TNota &nota, const TPessoa &emitente, const TPessoa &credor);
  // The receipt printer: its lines, from the number line to the issue line, accents kept.
  static QStringList CorpoMini(const TNota &nota, const TPessoa &emitente, const TPessoa &credor);
  // Prints on the configured receipt printer; maker 3 does nothing. Raises on a driver failure.
  static void ImprimirMini(const TNota &nota, const TPessoa &emitente, const TPessoa &credor);
  static void MontarPapel(TRelatorio &rel, const TNota &nota, const TPessoa &emitente, const TPessoa &credor,
                          TRelatorio::Papel papel);
};
