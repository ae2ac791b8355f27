/*
 * Sends the cash report of a shift as a download link in a WhatsApp message. Enviar does the work:
 * it takes the report lines in the A4 layout, turns them into a PDF, passes the file to the upload
 * function and opens a link whose text carries the address that came back. EnviaWhatsAppEntrada
 * leads there with a shift already chosen, EnviaWhatsApp with the latest shift of a box, which
 * must be closed. Both end their errors in a message, so the caller learns nothing of a failure.
 * The link opener is shared by the whole process.
 */
#include "payments/cash/FechamentoCaixaEnvio.h"

#include "foundation/Configuracoes.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/Pastas.h"
#include "payments/ControleCaixa.h"
#include "payments/cash/RelatorioCaixa.h"
#include "payments/cash/SqlCaixa.h"
#include "platform/db/Transacao.h"
#include "platform/report/Exportacao.h"
#include "platform/report/Relatorio.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// A static inside a function is built on first use, so an opener can be installed even during
// static initialization, whatever the order of the source files.
std::unique_ptr<IAbridorLink> &AbridorInstalado()
{
  static std::unique_ptr<IAbridorLink> abridor;
  return abridor;
}

// Takes the place of an opener until one is installed, so that AbridorLink can always return a
// reference.
class TAbridorLinkNenhum final : public IAbridorLink
{
public:
  bool Abrir(const QUrl &) override { return false; }
};

} // namespace

// Takes ownership and destroys the opener installed before, so a reference kept from AbridorLink
// must not outlive this call. A null pointer brings back the one that opens nothing.
void InstalarAbridorLink(std::unique_ptr<IAbridorLink> abridor) { AbridorInstalado() = std::move(abridor); }

IAbridorLink &AbridorLink()
{
  static TAbridorLinkNenhum nenhum;
  return AbridorInstalado() ? *AbridorInstalado() : nenhum;
}

// Lays the report out in three bands: the title with date and page number, a thin rule, and the
// text. The positions are in millimetres over a width of 190, where the date (130 + 60), the page
// total (169 + 21) and the rule all end.
std::unique_ptr<TRelatorio> RelatorioFechamentoCaixa(const QStringList &linhas)
{
  auto r = std::make_unique<TRelatorio>();
  r->SetTitulo(u"Fechamento do Caixa"_s);
  r->SetTamanho(TRelatorio::Papel::A4);
  r->SetOrientacao(QPageLayout::Portrait);
  TRelBanda &titulo = r->AdicionarBanda(TRelTipoBanda::Titulo, u"TitleBand1"_s, 16);
  TRelElemento &nome = titulo.Rotulo(u"QRLabel1"_s, QRectF(0, 0, 120, 9), u"Fechamento do Caixa"_s);
  nome.fonte = QFont(u"Arial"_s, 16, QFont::Bold);
  TRelElemento data;
  data.tipo = TRelTipoElemento::DataHora;
  data.nome = u"QRSysData1"_s;
  data.area = QRectF(130, 0, 60, 5);
  data.alinhamento = Qt::AlignRight | Qt::AlignVCenter;
  data.fonte = QFont(u"Arial"_s, 10);
  titulo.Adicionar(data);
  // The page number and the total are two elements made to read as one phrase: this one is
  // right-aligned and ends at 168, the next starts at 169.
  TRelElemento pagina;
  pagina.tipo = TRelTipoElemento::Pagina;
  pagina.nome = u"QRSysData2"_s;
  pagina.texto = u"Página [Page#]"_s;
  pagina.area = QRectF(130, 6, 38, 5);
  pagina.alinhamento = Qt::AlignRight | Qt::AlignVCenter;
  pagina.fonte = QFont(u"Arial"_s, 10);
  titulo.Adicionar(pagina);
  TRelElemento total;
  total.tipo = TRelTipoElemento::TotalPaginas;
  total.nome = u"lblTotalPaginas"_s;
  total.texto = u"de [TotalPages#]"_s;
  total.area = QRectF(169, 6, 21, 5);
  total.fonte = QFont(u"Arial"_s, 10);
  titulo.Adicionar(total);
  TRelBanda &regra = r->AdicionarBanda(TRelTipoBanda::Titulo, u"ChildBand1"_s, 3);
  TRelElemento linha;
  linha.tipo = TRelTipoElemento::Linha;
  linha.nome = u"QRShape1"_s;
  linha.area = QRectF(0, 2.5, 190, 0.5);
  regra.Adicionar(linha);
  TRelBanda &texto = r->AdicionarBanda(TRelTipoBanda::Sumario, u"SummaryBand1"_s, 6);
  TRelElemento memo;
  memo.tipo = TRelTipoElemento::Memo;
  memo.nome = u"QRMemo"_s;
  memo.texto = linhas.join(u'\n');
  // 70 characters of Courier New 12 pt take about 179 mm.
  memo.area = QRectF(0, 0, 190, 6);
  memo.fonte = QFont(u"Courier New"_s, 12);
  // If Courier New is not installed, the hint makes Qt look for another fixed-width font; with a
  // proportional one the columns of the report would no longer line up.
  memo.fonte.setStyleHint(QFont::Monospace);
  memo.alinhamento = Qt::AlignLeft | Qt::AlignTop;
  texto.Adicionar(memo);
  return r;
}

TFechamentoCaixaEnvio::TFechamentoCaixaEnvio(TControleCaixa &controle, TEnviarArquivo enviar)
    : fControle(controle), fEnviarArquivo(std::move(enviar))
{
}

// The name is fixed, so each send writes to the same path. "Temp" is appended without a separator,
// which PastaPrograma must therefore supply.
QString TFechamentoCaixaEnvio::ArquivoPdf()
{
  return QDir(PastaPrograma() + u"Temp"_s).filePath(u"fechamento.pdf"_s);
}

// Each "LIKE %%" marks a place for the search text, and the statement is not valid SQL until all
// six are filled. Replace only the doubled sign: the date patterns use single ones. The left joins
// keep shifts whose box or operator is gone, and COALESCE is needed because CONCAT with a NULL
// would blank the whole column.
QString TFechamentoCaixaEnvio::SqlTurnosFechados()
{
  return u"SELECT eo.idEntradaOperador AS ID, ca.idCaixa AS `Cód. Caixa`, ca.descricao AS Caixa, "
         "CONCAT(DATE_FORMAT(eo.dtHrEntrada, '%d/%m/%y %H:%i:%s'), ' ', COALESCE(oa.nomeExibicao, '')) AS Abertura, "
         "CONCAT(DATE_FORMAT(eo.dtHrSaida, '%d/%m/%y %H:%i:%s'), ' ', COALESCE(of.nomeExibicao, '')) AS Fechamento, "
         "eo.dtHrSaida FROM entrada_operadores eo LEFT JOIN caixas ca ON ca.idCaixa = eo.idCaixa "
         "LEFT JOIN acesso_operadores oa ON oa.idOperador = eo.idOprAbertura "
         "LEFT JOIN acesso_operadores of ON of.idOperador = eo.idOprFechamento "
         "WHERE eo.dtHrSaida IS NOT NULL AND (eo.idEntradaOperador LIKE %% OR ca.descricao LIKE %% "
         "OR DATE_FORMAT(eo.dtHrEntrada, '%d/%m/%y %H:%i:%s') LIKE %% OR DATE_FORMAT(eo.dtHrSaida, "
         "'%d/%m/%y %H:%i:%s') LIKE %% OR oa.nomeExibicao LIKE %% OR of.nomeExibicao LIKE %%) "
         "ORDER BY eo.dtHrEntrada DESC"_s;
}

QUrl TFechamentoCaixaEnvio::LinkWhatsApp(const QString &base, const QString &numero, const QString &caixa,
                                         const QDateTime &data, const QString &endereco)
{
  // The inserted texts are percent-encoded, so that "&" or "#" in a box name or in the download
  // address cannot cut the message short.
  auto enc = [](const QString &t) { return t.toUtf8().toPercentEncoding(); };
  // A box named "1-Loja & Cia" goes in as "1-Loja%20%26%20Cia". The base address is only trimmed,
  // not encoded, and "55" is put before the number, so the setting must hold the number without
  // it.
  const QByteArray link = base.trimmed().toUtf8() + "55" + enc(numero) + "?&text="
                          + enc(u"Olá"_s) + "%20!%20O%20fechamento%20do%20caixa%20" + enc(caixa) + "%20do%20dia%20"
                          + enc(data.toString(u"dd-MM-yyyy"_s)) + "%20" + enc(u"está"_s) + "%20"
                          + enc(u"disponível"_s) + "%20para%20" + enc(u"visualização"_s)
                          + "%20e%20download,%20verifique%20no%20link:%20" + enc(endereco);
  // The text is already percent-encoded, and fromEncoded keeps it from being encoded twice. In
  // strict mode a malformed base address gives an invalid URL instead of a silently corrected one.
  return QUrl::fromEncoded(link, QUrl::StrictMode);
}

// Takes the shift as given, without checking that it is closed; the list from SqlTurnosFechados
// holds closed shifts only.
void TFechamentoCaixaEnvio::EnviaWhatsAppEntrada(int idEntrada, const QString &caixa, const QDateTime &data,
                                                 const QString &titulo)
{
  try {
    Enviar(idEntrada, caixa, data, titulo);
  } catch (const std::exception &e) {
    Mensagem(u"Ocorreu um erro ao fazer o envio para o WhatsApp: "_s + ExceptionMessage(e), u"Erro"_s, MB_ICONERROR);
  }
}

void TFechamentoCaixaEnvio::EnviaWhatsApp(const QString &Caixa, const QString &titulo)
{
  try {
    const QSqlDatabase con = fControle.Conexao();
    // Text that is not a number turns into box 0 here. The highest idEntradaOperador decides which
    // shift is the latest.
    QSqlQuery q = caixa::Executar(con,
                                  u"SELECT eo.idEntradaOperador, CONCAT(c.idCaixa, '-', c.descricao), eo.dtHrEntrada, "
                                  "eo.dtHrSaida FROM entrada_operadores eo INNER JOIN caixas c ON c.idCaixa = eo.idCaixa "
                                  "WHERE eo.idCaixa = ? ORDER BY eo.idEntradaOperador DESC LIMIT 1"_s,
                                  {Caixa.toInt()});
    if (!q.next())
      throw Exception(u"O caixa "_s + Caixa + u" não tem abertura."_s);
    // A shift still open has no dtHrSaida, the date that the message quotes.
    if (q.value(3).isNull())
      throw Exception(u"O caixa "_s + Caixa + u" ainda está aberto: não há data de fechamento."_s);
    const int id = q.value(0).toInt();
    const QString texto = q.value(1).toString();
    const QDateTime saida = q.value(3).toDateTime();
    Enviar(id, texto, saida, titulo);
  } catch (const std::exception &e) {
    EncerrarLeitura(fControle.Conexao());
    Mensagem(u"Ocorreu um erro ao fazer o envio para o WhatsApp: "_s + ExceptionMessage(e), u"Erro"_s, MB_ICONERROR);
  }
}

// Throws when a step fails, and its two callers show the error. A refused upload is the exception:
// it is reported here and the method returns normally, so no second message follows.
void TFechamentoCaixaEnvio::Enviar(int idEntrada, const QString &caixa, const QDateTime &data, const QString &titulo)
{
  const QSqlDatabase con = fControle.Conexao();
  const QString numero = GetConfig(u"InfoGeral"_s, u"NumeroAdm"_s, u"0"_s, con).toString();
  const QString base = GetConfig(u"InfoGeral"_s, u"EnderecoWhatsApp"_s, u"https://wa.me/"_s, con).toString();
  const QStringList linhas = TRelatorioCaixa(fControle).ImprimirCaixa(idEntrada, tiA4);
  const QString arquivo = ArquivoPdf();
  const QString pasta = QFileInfo(arquivo).absolutePath();
  if (!QDir().mkpath(pasta))
    throw Exception(u"Não foi possível criar a pasta "_s + pasta + u'.');
  // The report holds the shop's figures: the folder is the program user's only.
  QFile::setPermissions(pasta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  std::unique_ptr<TRelatorio> rel = RelatorioFechamentoCaixa(linhas);
  rel->Prepare();
  ExportarPDF(*rel, arquivo);
  TReturnString r;
  try {
    // Without an upload function nothing is called and r keeps its default value.
    r = fEnviarArquivo ? fEnviarArquivo(arquivo) : TReturnString{};
  } catch (...) {
    // The file exists only until the upload ends, however it ends.
    QFile::remove(arquivo);
    throw;
  }
  // Stands before the test of HasError, so that the file goes whether the upload was accepted or
  // refused.
  QFile::remove(arquivo);
  if (r.HasError) {
    Mensagem(u"Não foi possivel enviar o arquivo para WhatsApp."_s, titulo, MB_ICONINFORMATION);
    return;
  }
  // r.Value, the text returned by the upload, becomes the address at the end of the message.
  AbridorLink().Abrir(LinkWhatsApp(base, numero, caixa, data, r.Value));
}
