#pragma once
#include <QSqlDatabase>
#include <QString>

// The program updater's part in the update lock: table `block` holds the serial of the machine that
// is replacing its program; every other station stops at its next commit while the row is there.
class TAtualizador
{
public:
  TAtualizador();

  const QSqlDatabase &Conector() const { return fConector; }
  void SetConector(const QSqlDatabase &conexao) { fConector = conexao; }
  const QString &ArquivoDestino() const { return fArquivoDestino; }

  // True when no row, our own serial, or anything fails; false when another machine holds the lock.
  bool ChecaPermissaoConexao();
  // Removes this machine's lock row and closes the connection.
  void LiberaConexoes();
  // The first step of a program update: takes the update lock (this machine's serial) when no
  // station holds it, and commits; a row already there is left as it is.
  void TomarBloqueio();

private:
  QSqlDatabase fConector;
  QString fArquivoDestino;
};
