#include "books/accounting/Fortes.h"

#include "books/EmailContador.h"
#include "books/accounting/CuponsFiscais.h"
#include "books/accounting/EstoqueEscriturado.h"
#include "books/accounting/LivroCombustivel.h"
#include "books/accounting/NotasConsumidor.h"
#include "books/accounting/NotasServico.h"
#include "books/accounting/Producao.h"
#include "core/Dialogos.h"
#include "core/LogErro.h"
#include "core/Sistema.h"
#include "data/EmpresaAtual.h"
#include "platform/db/Transacao.h"

#include <QFont>

using namespace Qt::StringLiterals;

namespace fortes {

void TLogFortes::Limpar(bool erro)
{
  fLinhas.clear();
  fErro = erro;
  if (AoMudar)
    AoMudar(*this);
}

void TLogFortes::Adicionar(const QString &linha)
{
  fLinhas << linha;
  if (AoMudar)
    AoMudar(*this);
}

TFortes::TFortes(const QSqlDatabase &conexao)
    : CAB(conexao), PAR(conexao), GRP(conexao), UND(conexao), NOP(conexao), PRO(conexao), NFM(conexao),
      fConexao(conexao)
{
  NVC = std::make_unique<TNVC>(conexao);
  CPE = std::make_unique<TCPE>(conexao);
  ECP = std::make_unique<TECP>(conexao);
  IPR = std::make_unique<TIPR>(conexao);
  MDC = std::make_unique<TMDC>(conexao);
  ESI = std::make_unique<TESI>(conexao);
  DSS = std::make_unique<TDSS>(conexao);
}

void TFortes::Log(const QString &texto)
{
  if (Text)
    Text->Adicionar(texto);
}

void TFortes::Passo(const QString &texto, TGeradorFortes *gerador, TArquivoFortes *arquivo)
{
  Log(texto);
  if (ProgressRegistros)
    ProgressRegistros->Avancar();
  if (ProgressItens) {
    ProgressItens->SetPosicao(0);
    ProgressItens->Bombear();
  }
  if (gerador) {
    gerador->ProgressItens = ProgressItens;
    gerador->Saida = arquivo;
    struct TFimSaida
    {
      TGeradorFortes *g;
      ~TFimSaida() { g->Saida = nullptr; }
    } fim{gerador};
    gerador->Gerar();
  }
}

void TFortes::Juntar(QStringList &erros, TGeradorFortes *gerador)
{
  if (gerador)
    erros << gerador->Erros();
}

void TFortes::Gravar(const QString &sufixo, const QList<TGeradorFortes *> &mestres, const QList<TPassoFortes> &passos)
{
  auto arquivo = std::make_unique<TArquivoFortes>(fNomeBase + sufixo + u".fs"_s);
  for (TGeradorFortes *g : mestres)
    arquivo->Escrever(*g);
  for (const TPassoFortes &p : passos)
    Passo(p.Texto, p.Gerador, arquivo.get());
  // A generator that stopped short has its error line; its documents would be missing from the
  // file, so the old file stays (the writer destroyed unfinished drops what it wrote).
  for (const TPassoFortes &p : passos)
    if (p.Gerador && p.Gerador->Interrompido())
      return;
  fPendentes.push_back(std::move(arquivo));
}

QString TFortes::Salvar(const QString &caminho)
{
  // The run's reads end with it, whatever way it leaves.
  struct TFimLeitura
  {
    const QSqlDatabase &c;
    ~TFimLeitura()
    {
      try {
        EncerrarLeitura(c);
      } catch (...) {
      }
    }
  } fim{fConexao};

  ArqGerados.clear();
  ArqErros.clear();
  // Whatever way the run leaves, the files it did not conclude are dropped unwritten.
  struct TFimPendentes
  {
    std::vector<std::unique_ptr<TArquivoFortes>> &p;
    ~TFimPendentes() { p.clear(); }
  } fimPendentes{fPendentes};
  fPendentes.clear();
  GerarCTCs = false;
  const auto ddmmyyyy = [](const QDate &d) { return TBaseEFD::FormatarData(u"ddmmyyyy"_s, QDateTime(d, QTime(0, 0))); };
  fNomeBase = caminho + CodigoFortes + u'_' + ddmmyyyy(DataInicio) + u'_' + ddmmyyyy(DataFim);

  CAB.NomeSistemaOrigem = NomeSistemaOrigem;
  CAB.CodigoFortes = CodigoFortes;
  CAB.DataInicio = DataInicio;
  CAB.DataFim = DataFim;
  CAB.Comentario = Comentario;
  PAR.DtInicio = UND.DtInicio = PRO.DtInicio = DataInicio;
  PAR.DtFim = UND.DtFim = PRO.DtFim = DataFim;
  PAR.QLNX = PRO.QLNX = QLNX;
  PAR.VRZM = VRZM;
  PRO.Tipo = TTipoPRO::tpSped;

  if (Text)
    Text->Limpar(false);
  Log(u"Iniciando Exportação"_s);
  if (ProgressRegistros) {
    ProgressRegistros->SetMaximo(6 + (GerarEntradas ? 2 : 0) + (GerarSaidasNF ? 3 : 0) + (GerarLMC ? 1 : 0) +
                                 (GerarISSEntradas ? 1 : 0) + (GerarISSSaidas ? 1 : 0));
    ProgressRegistros->SetPosicao(0);
  }
  if (ProgressItens)
    ProgressItens->SetPosicao(0);

  Passo(u"Gerando Cabeçalho"_s, &CAB);
  Passo(u"Gerando Registros de Participantes"_s, &PAR);
  Passo(u"Gerando Registro de Grupos de Produtos"_s, &GRP);
  Passo(u"Gerando Registros de Unidades"_s, &UND);
  Passo(u"Gerando Registro de Naturezas de Operação"_s, &NOP);
  Passo(u"Gerando Registro de Produtos"_s, &PRO);
  for (TGeradorFortes *g : std::initializer_list<TGeradorFortes *>{&CAB, &PAR, &GRP, &UND, &NOP, &PRO})
    Juntar(ArqErros, g);

  TParametrosFortes p;
  p.DtInicio = DataInicio;
  p.DtFim = DataFim;
  p.Estabelecimento = Estabelecimento;
  p.IDs = PRO.IDs();
  p.EhSimples = Empresa().CRT != 3;
  p.UFEmpresa = Empresa().UF;
  const auto parametros = [&p](std::initializer_list<TGeradorFortes *> geradores) {
    for (TGeradorFortes *g : geradores)
      if (g)
        g->DefinirParametros(p);
  };

  if (GerarEntradas) {
    p.ModoMovimentacao = u"E"_s;
    parametros({&NFM, NVC.get()});
    Gravar(u"_ENTRADAS"_s, {&CAB, &PAR, &GRP, &UND, &NOP, &PRO},
           {{u"Gerando Notas Fiscais de Entrada"_s, &NFM}, {u"Gerando Registro de NFVCs de Entrada"_s, NVC.get()}});
    Juntar(ArqErros, &NFM);
    Juntar(ArqErros, NVC.get());
  }
  if (GerarSaidasNF) {
    p.ModoMovimentacao = u"S"_s;
    parametros({&NFM, NVC.get(), CPE.get(), ECP.get(), IPR.get()});
    QList<TPassoFortes> passos{{u"Gerando Notas Fiscais de Saída"_s, &NFM},
                               {u"Gerando Registro de NFVCs de Saída"_s, NVC.get()},
                               {u"Gerando registros CF-e"_s, CPE.get()},
                               {u"Gerando Estoque escriturado"_s, ECP.get()}};
    if (GerarProducao)
      passos << TPassoFortes{u"Gerando registros de produção"_s, IPR.get()};
    Gravar(u"_SAIDAS_NF"_s, {&CAB, &PAR, &GRP, &UND, &NOP, &PRO}, passos);
    // The entry run's errors of NFM and NVC come again with these: their lists are never emptied.
    for (TGeradorFortes *g : {static_cast<TGeradorFortes *>(&NFM), NVC.get(), CPE.get(), ECP.get()})
      Juntar(ArqErros, g);
    if (GerarProducao)
      Juntar(ArqErros, IPR.get());
  }
  if (GerarLMC) {
    parametros({MDC.get()});
    Gravar(u"_LMC"_s, {&CAB, &GRP, &UND, &PRO}, {{u"Gerando LMCs"_s, MDC.get()}});
    Juntar(ArqErros, MDC.get());
  }
  if (GerarISSEntradas) {
    parametros({ESI.get()});
    Gravar(u"_ISSENTRADAS"_s, {&CAB, &PAR, &GRP, &UND, &PRO}, {{u"Entrada - (Serviços ISS)"_s, ESI.get()}});
    Juntar(ArqErros, ESI.get());
  }
  if (GerarISSSaidas) {
    parametros({DSS.get()});
    Gravar(u"_ISSSAIDAS"_s, {&CAB, &PAR, &GRP, &UND, &PRO}, {{u"Saídas - Serviços (ISS)"_s, DSS.get()}});
    Juntar(ArqErros, DSS.get());
  }

  if (ArqErros.isEmpty()) {
    for (const std::unique_ptr<TArquivoFortes> &a : fPendentes) {
      a->Concluir();
      ArqGerados << a->Nome();
    }
    Passo(u"Exportação concluída com Sucesso!"_s, nullptr);
    if (ProgressItens)
      ProgressItens->SetPosicao(ProgressItens->Maximo());
    if (Mensagem(u"Local do arquivo:\r"_s + caminho + u"\r\rDeseja ir para o local do arquivo?"_s,
                 u"Arquivo gerado com sucesso!"_s, MB_YESNO | MB_ICONQUESTION) == IDYES)
      SelecionarNoExplorer(caminho);
    return caminho;
  }
  // A file with some documents and not others would be imported as the period's books: none is
  // written, and neither the log nor the message speaks of another export.
  fPendentes.clear();
  Passo(u"Erro na Exportação Contábil!"_s, nullptr);
  if (Text) {
    Text->Limpar(true);
    for (const QString &l : std::as_const(ArqErros))
      Text->Adicionar(l);
  }
  const QString log = SalvarLog(u"erros_fortes.txt"_s, ArqErros);
  ArqGerados = QStringList{log};
  QFont fonte;
  fonte.setBold(true);
  fonte.setPixelSize(16);
  MensagemTempo(u"O sistema encontrou ERROS na exportação contábil.\rOs arquivos da exportação contábil NÃO foram gerados."_s,
                u"Arquivo de Erros"_s,
                5, fonte, 3, false);
  return {};
}

void TFortes::EnvEmail(const QString &aArqFortes, const QString &aArqXML)
{
  EnviarEmailContador(DataInicio, RazaoSocial, aArqFortes, aArqXML, PortaSmtp);
}

} // namespace fortes
