#pragma once
// The accounting export of one period: the header and master records, then per chosen document
// group one ".fs" file (header, masters, documents, trailer), every generator's error lines in one
// list. With any error line the run fails: the list goes to "erros_fortes.txt" in the Log folder
// and no file of the run is written. The document lines go straight into their file (a temporary
// one beside it) as they are made; the files take their names only when the whole run is clean.
#include "books/accounting/Mestres.h"
#include "books/accounting/NotasMercadorias.h"
#include "books/accounting/Produtos.h"

#include <memory>
#include <vector>

namespace fortes {

// The run log the screen shows: cleared to the default style, or to the error style (red, 12 point,
// bold) for the error lines.
class TLogFortes
{
public:
  std::function<void(const TLogFortes &)> AoMudar;
  void Limpar(bool erro);
  void Adicionar(const QString &linha);
  const QStringList &Linhas() const { return fLinhas; }
  bool EmErro() const { return fErro; }

private:
  QStringList fLinhas;
  bool fErro = false;
};

class TFortes
{
public:
  explicit TFortes(const QSqlDatabase &conexao);
  TFortes(const TFortes &) = delete;
  TFortes &operator=(const TFortes &) = delete;

  TCAB CAB;
  TPAR PAR;
  TGRP GRP;
  TUND UND;
  TNOP NOP;
  TPRO PRO;
  TNFM NFM;
  // The document generators of the consumer notes, CF-e, book stock, production, fuel book, service
  // notes and transport documents: each takes its slot when it is built; an empty slot adds
  // nothing to its step.
  std::unique_ptr<TGeradorFortes> NVC, CPE, ECP, IPR, MDC, ESI, DSS, CTC;

  QStringList ArqErros;
  QStringList ArqGerados;
  QString NomeSistemaOrigem;
  QString Comentario;
  QDate DataInicio;
  QDate DataFim;
  QString CodigoFortes;
  QString Estabelecimento;
  QString RazaoSocial;
  bool GerarEntradas = true;
  bool GerarSaidasNF = true;
  bool GerarProducao = false;
  // Cleared by every run: no transport-document file is ever written.
  bool GerarCTCs = false;
  bool GerarLMC = false;
  bool GerarISSEntradas = false;
  bool GerarISSSaidas = false;
  bool QLNX = false;
  bool VRZM = false;
  TProgressoFortes *ProgressRegistros = nullptr;
  TProgressoFortes *ProgressItens = nullptr;
  TLogFortes *Text = nullptr;
  // The mail port of the sending account (tests point it at their server).
  int PortaSmtp = 587;

  // Runs the export into the folder caminho (ending with a separator); caminho when the run had no
  // error, empty otherwise. File write errors raise; the files written before stay.
  QString Salvar(const QString &caminho);
  // Mails the accountant; either file may be empty or missing.
  void EnvEmail(const QString &aArqFortes, const QString &aArqXML);

  // "<folder><code>_<ddmmyyyy>_<ddmmyyyy>" of the last run.
  QString NomeBase() const { return fNomeBase; }

private:
  void Log(const QString &texto);
  // Logs the step, advances the run progress, then runs the generator (nothing for an empty slot),
  // its lines into arquivo when given.
  void Passo(const QString &texto, TGeradorFortes *gerador, TArquivoFortes *arquivo = nullptr);
  struct TPassoFortes
  {
    QString Texto;
    TGeradorFortes *Gerador;
  };
  // One file: the masters' lines, then the document steps run into it; kept aside for the end of
  // the run unless a document generator of it stopped short.
  void Gravar(const QString &sufixo, const QList<TGeradorFortes *> &mestres, const QList<TPassoFortes> &passos);
  static void Juntar(QStringList &erros, TGeradorFortes *gerador);

  QSqlDatabase fConexao;
  QString fNomeBase;
  // The run's files still under their temporary names.
  std::vector<std::unique_ptr<TArquivoFortes>> fPendentes;
};

} // namespace fortes
