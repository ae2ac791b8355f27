#include "sped/GeracaoSped.h"

#include "books/EmailContador.h"
#include "books/EntregaContador.h"
#include "books/Envio.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/Clock.h"
#include "core/Sistema.h"
#include "data/EmpresaAtual.h"
#include "foundation/Configuracoes.h"
#include "foundation/DM1.h"
#include "platform/db/Transacao.h"
#include "sped/EFD.h"
#include "sped/Sintegra.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

const QString kTituloSped = u"SPED"_s;

// A timed question: true on a confirmation within the time.
bool PerguntaTempo(const QString &texto, int segundos)
{
  return MensagemTempo(texto, kTituloSped, segundos, std::nullopt, 1, false) == IDYES;
}

} // namespace

QString TGeracaoSped::NomeArquivo(const QString &prefixo, const QDate &inicio, const QDate &fim)
{
  return prefixo + inicio.toString(u"yyyyMMdd"_s) + u'_' + fim.toString(u"yyyyMMdd"_s) + u".txt"_s;
}

QString TGeracaoSped::NomeArquivoCompactado(const QString &arquivo)
{
  const QFileInfo i(arquivo);
  const QString sufixo = i.suffix();
  if (sufixo.isEmpty())
    return arquivo + u".rar"_s;
  return arquivo.chopped(sufixo.size()) + u"rar"_s;
}

// Each setting and the accountant's address commit at once: the caller holds no unit of work, and
// on this connection a write left open would be lost.
void TGeracaoSped::Gravar(const QString &grupo, const QString &chave, const QString &valor)
{
  TTransacao t(fConexao);
  SetConfig(grupo, chave, valor, fConexao, false);
  t.commit();
}

void TGeracaoSped::EnviarEmail(const TEscolhasSped &e, const QString &arquivoSped, const QString &arquivoXml)
{
  EnviarEmailContador(e.Inicio, Empresa().RazaoSocial, arquivoSped, arquivoXml, PortaSmtp);
}

void TGeracaoSped::Executar(const TEscolhasSped &e)
{
  fGerados.clear();
  fPasta.clear();
  Gravar(u"fortes"_s, u"OrigemCSTs"_s, QString::number(e.IndiceOrigemCSTs));
  QString pasta = Dialogos().EscolherPasta(u"Selecione a pasta de destino."_s, QString());
  if (pasta.isEmpty())
    return;
  if (!pasta.endsWith(u'/'))
    pasta += u'/';
  fPasta = pasta;
  if (!ConferirEmailContador(fConexao, kTituloSped))
    return;

  QStringList lista;
  if (e.Efd) {
    efd::TEFD efd(fConexao);
    efd.GravarDadosECF = e.GravarDadosECF;
    efd.GravarDadosLMC = e.GravarDadosLMC;
    efd.SetDataInicio(e.Inicio);
    efd.SetDataFim(e.Fim);
    efd.DataInventario = e.DataInventario;
    efd.GerarInventario = e.GerarInventario;
    efd.OrigemCSTs = e.OrigemCSTs;
    const QString arquivo = efd.Salvar(pasta + NomeArquivo(u"EFD_"_s, e.Inicio, e.Fim));
    if (!efd.GeradoSemErros()) {
      MensagemTempo(u"ATENÇÃO!!!\rForam encontrados erros durante o rocesso de exportação dos dados para o SPED.\r"
                    "Um e-mail automático será enviado para a Halvetra."_s,
                    kTituloSped, 5, std::nullopt, 0, false);
      return;
    }
    lista << arquivo;
  }
  if (e.Sintegra) {
    TSINTEGRA s(fConexao);
    s.GravarDadosECF = e.GravarDadosECF;
    s.SetDataInicio(e.Inicio);
    s.SetDataFim(e.Fim);
    lista << s.Salvar(pasta + NomeArquivo(u"SINTEGRA_"_s, e.Inicio, e.Fim));
  }
  fGerados = lista;
  if (lista.isEmpty())
    return;

  const QString mes = vz::Today().toString(u"MM/yyyy"_s);
  Gravar(u"InfoGeral"_s, u"MesSPED"_s, mes);
  Gravar(u"InfoGeral"_s, u"mes_sped_gerado_automatico"_s, mes);
  if (TDM1 *dm = TDM1::Instancia())
    dm->TimerSPED()->stop();
  const QString competencia = e.Fim.toString(u"MM/yyyy"_s);

  QString arquivoSped = NomeArquivoCompactado(lista.first());
  bool porEmail = false;
  bool enviado = false;
  if (CompactarParaContador(lista, arquivoSped, kTituloSped)) {
    const TReturnBoolean r = SendSpedFile(arquivoSped, competencia, fConexao);
    enviado = !r.HasError;
    if (!enviado)
      porEmail = PerguntaTempo(u"Falha ao enviar o arquivo EFD.\r"_s + r.Mensage +
                                   u"\rDeseja enviar o arquivo via email direto ao Contador?"_s,
                               3);
  }
  QString arquivoXml;
  if (enviado || porEmail) {
    lista = XmlsDoPeriodo(e.Inicio, e.Fim, fConexao, kTituloSped);
    const QStringList &xmls = lista;
    if (!xmls.isEmpty()) {
      arquivoXml = pasta + u"XML_"_s + e.Fim.toString(u"MM_yyyy"_s) + u".rar"_s;
      if (CompactarParaContador(xmls, arquivoXml, kTituloSped) && !porEmail) {
        const TReturnBoolean r = SendSpedFile(arquivoXml, competencia, fConexao);
        enviado = !r.HasError;
        if (!enviado)
          porEmail = PerguntaTempo(u"Falha ao enviar o arquivo XML.\r"_s + r.Mensage +
                                       u"\rDeseja enviar o arquivo via email direto ao Contador?"_s,
                                   3);
      }
    }
  }
  if (!porEmail) {
    arquivoSped.clear();
    arquivoXml.clear();
  }
  if (enviado || porEmail)
    EnviarEmail(e, arquivoSped, arquivoXml);

  if (!lista.isEmpty() && Mensagem(u"Deseja ir para o local do(s) arquivo(s)?"_s, u"Arquivo(s) gerado(s) scom sucesso!"_s,
                                   MB_YESNO | MB_ICONINFORMATION) == IDYES)
    SelecionarNoExplorer(pasta);
}
