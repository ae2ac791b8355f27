#pragma once
// One run of the monthly fiscal files for the accountant: the EFD and SINTEGRA files of a period,
// packed and uploaded with the period's NF-e and CF-e XML files, the accountant told by e-mail
// (with the archives attached when an upload failed and the operator so chose), and the month
// recorded so that the reminder stays quiet. The screen gathers the choices; this does the work.
#include "sped/UBaseEFD.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

struct TEscolhasSped
{
  QDate Inicio;
  QDate Fim;
  bool Efd = true;
  bool Sintegra = false;
  efd::TOrigemCSTs OrigemCSTs = efd::cstProdutos;
  int IndiceOrigemCSTs = 0;
  bool GerarInventario = false;
  QDate DataInventario;
  bool GravarDadosECF = true;
  bool GravarDadosLMC = true;
};

class TGeracaoSped
{
public:
  explicit TGeracaoSped(const QSqlDatabase &conexao) : fConexao(conexao) {}

  // The whole run; the caller shows an exception ("TfrmSped.btnSalvarClick:" + CR + reason).
  void Executar(const TEscolhasSped &e);

  // The mail port of the sending account (tests point it at their server).
  int PortaSmtp = 587;

  // What the last run produced, for the screen and its tests.
  const QStringList &Gerados() const { return fGerados; }
  QString Pasta() const { return fPasta; }

  // "EFD_yyyyMMdd_yyyyMMdd.txt" and the like.
  static QString NomeArquivo(const QString &prefixo, const QDate &inicio, const QDate &fim);
  // The archive of a file: only the file's own extension becomes ".rar".
  static QString NomeArquivoCompactado(const QString &arquivo);

private:
  void Gravar(const QString &grupo, const QString &chave, const QString &valor);
  void EnviarEmail(const TEscolhasSped &e, const QString &arquivoSped, const QString &arquivoXml);

  QSqlDatabase fConexao;
  QString fPasta;
  QStringList fGerados;
};
