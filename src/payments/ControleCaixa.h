#pragma once
#include <QSqlDatabase>
#include <QString>
#include <memory>

// The cash register of this station: one object per process, bound to the connection it was first
// asked with. The cash-register operations come with the cash-register screens.
class TControleCaixa
{
public:
  static TControleCaixa *GetInstance(const QSqlDatabase &conexao);
  // Tests only: forgets the process-wide object.
  static void ResetInstanceForTests();

  const QSqlDatabase &Conexao() const { return fConexao; }

private:
  explicit TControleCaixa(const QSqlDatabase &conexao);

  QSqlDatabase fConexao;
  static std::unique_ptr<TControleCaixa> fInstance;
};
