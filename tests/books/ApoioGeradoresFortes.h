#pragma once
// The document generators of January 2021, establishment "7", run on their own or through the
// driver.
#include "books/accounting/Fortes.h"
#include "support/DialogosRoteiro.h"

#include <memory>

inline fortes::TParametrosFortes ParametrosJaneiro(const QString &ids = {})
{
  fortes::TParametrosFortes p;
  p.DtInicio = QDate(2021, 1, 1);
  p.DtFim = QDate(2021, 1, 31);
  p.Estabelecimento = QStringLiteral("7");
  p.IDs = ids;
  return p;
}

template <typename G> QStringList GerarJaneiro(const QSqlDatabase &conexao, QStringList *erros = nullptr, const QString &ids = {})
{
  G g(conexao);
  g.DefinirParametros(ParametrosJaneiro(ids));
  g.Gerar();
  if (erros)
    *erros = g.Erros();
  return g;
}

// A driver for January 2021 with company code "123" and no file chosen.
inline std::unique_ptr<fortes::TFortes> FortesJaneiro(const QSqlDatabase &conexao)
{
  auto r = std::make_unique<fortes::TFortes>(conexao);
  r->CodigoFortes = QStringLiteral("123");
  r->DataInicio = QDate(2021, 1, 1);
  r->DataFim = QDate(2021, 1, 31);
  r->Estabelecimento = QStringLiteral("7");
  r->GerarEntradas = r->GerarSaidasNF = false;
  return r;
}
