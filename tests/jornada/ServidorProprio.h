#pragma once
// A MariaDB server of a test's own (scripts/mariadb-private), in a folder under the build folder:
// a test that stops and starts its server must not take down the one the rest of the suite shares.
#include "platform/db/Conexao.h"

#include <QString>

class TServidorProprio
{
public:
  // The data folder is build/<nome>.
  explicit TServidorProprio(const QString &nome);
  ~TServidorProprio();
  TServidorProprio(const TServidorProprio &) = delete;
  TServidorProprio &operator=(const TServidorProprio &) = delete;

  // A fresh server: whatever an earlier run left in the folder is stopped and wiped first.
  bool Iniciar();
  // Stopped and started again on the same data folder and port; the clients' sessions are gone.
  bool Reiniciar();
  bool Parar();
  // Stopped and its folder removed.
  void Apagar();

  bool Rodando() const { return fRodando; }
  int Porta() const { return fPorta; }
  QString Erro() const { return fErro; }
  QString Pasta() const { return fPasta; }
  // Its parameters on the given database (empty: none selected).
  TParametrosConexao Parametros(const QString &banco = QString()) const;

private:
  bool Script(const QString &comando, QString *saida);
  bool Subir();

  QString fPasta;
  QString fUsuario;
  QString fSenha;
  int fPorta = 0;
  bool fRodando = false;
  QString fErro;
};
