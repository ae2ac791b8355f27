#pragma once
// The number-series authorisations (`aidfs`): the consumer-note series valid today, the lookup by
// authorisation code and the saving of one series. Never commits: the caller's unit of work does.
#include "movements/Movimentacao.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

namespace movimentos {

// Lines "[id] aidf", each with its series (the caller owns both).
using TLinhasAidfs = std::vector<std::pair<QString, std::shared_ptr<TAidfDto>>>;

class TAidfsBlo
{
public:
  explicit TAidfsBlo(const QSqlDatabase &conector);

  TAidfDto &Registro() { return fRegistro; }
  void Clear() { fRegistro.Clear(); }

  // Series of species "NFVC" whose validity holds the server's date, by authorisation code.
  std::unique_ptr<TListaAidfs> GetAidfsNfvc();
  TLinhasAidfs GetAidfsNfvcToStrings();
  // Inserts (id 0, a fresh id from getId) or updates the row with the record's authorisation code.
  // A failure resets the id to 0 and raises "TAidfsBlo.Gravar: Erro ao Gravar AIDF.\r" + message.
  void Gravar();
  // The series with that code, or nothing.
  std::unique_ptr<TAidfDto> SelectByAidf(const QString &aidf);

private:
  QSqlDatabase fConector;
  TAidfDto fRegistro;
};

} // namespace movimentos
