/*
 * Builds one report layout holding two alternative headers, fills the chosen header before each
 * run, and reads the data and shows the preview. The constructor creates the bands and named
 * elements and hooks QuickRepBeforePrint into the report. Callers then set the title, filter and
 * header form and call Imprimir, which opens the detail data, stops when there are no rows,
 * prepares the layout and opens the viewer. Elements are found by name through Texto, so the names
 * given in the constructor must match those used later. The company data comes from the record
 * behind Empresa(), shared by every report.
 */
#include "reports/ModeloRelatorio.h"

#include "data/EmpresaAtual.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/Pastas.h"
#include "platform/db/Transacao.h"
#include "platform/report/Visualizador.h"

#include <QDir>
#include <QFileInfo>
#include <optional>

namespace {

// Ties the separator to the value: "; " with "12" gives "; 12", while an empty value gives
// nothing, so no separator is left dangling.
QString SeHouver(const QString &separador, const QString &valor)
{
  return valor.isEmpty() ? QString() : separador + valor;
}

// Logo of 180 × 100 px at the screen's 96 px an inch, in millimetres.
constexpr double kLogoLargura = 180 * 25.4 / 96, kLogoAltura = 100 * 25.4 / 96;

// Areas are in millimetres: the logo comes to 47.625 by about 26.46. With no type or alignment
// given, the result is a left-aligned label.
TRelElemento Novo(const QString &nome, const QRectF &area, TRelTipoElemento tipo = TRelTipoElemento::Rotulo,
                   Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignVCenter)
{
  TRelElemento e;
  e.nome = nome;
  e.area = area;
  e.tipo = tipo;
  e.alinhamento = alinhamento;
  return e;
}

} // namespace

// The report headers show the one company record the program selected.
const TEmpresa &EmpresaRelatorios()
{
  return Empresa();
}

void SetEmpresaRelatorios(const TEmpresa &empresa)
{
  Empresa() = empresa;
}

QStringList LinhasEmpresa(const TEmpresa &e)
{
  // A missing number leaves the street alone and a missing e-mail leaves the phone alone. The dash
  // between city and state is fixed.
  return {e.RazaoSocial, e.Logradouro + SeHouver(QStringLiteral("; "), e.Numero), e.Bairro,
          e.Cidade + QStringLiteral(" - ") + e.UF, e.Tel + SeHouver(QStringLiteral(" / "), e.Email)};
}

QStringList LinhasTituloEmpresa(const TEmpresa &e)
{
  // QuickRepBeforePrint pairs these entries by index with the five labels of ReportTitle1, so
  // their order and number must stay in step with its name list.
  return {e.RazaoSocial, e.Logradouro + QStringLiteral("; ") + e.Numero, e.Bairro,
          e.Cidade + QStringLiteral(" -- ") + e.UF, e.Email + QStringLiteral(" | ") + e.Tel};
}

QImage LogoEmpresa()
{
  // The file is read again at each call, so a replaced logo shows up in the next run.
  const QString arquivo = QDir(PastaPrograma()).filePath(QStringLiteral("Imagens/logo.bmp"));
  return QFileInfo::exists(arquivo) ? QImage(arquivo) : QImage();
}

void ZebrarBanda(TRelBanda &banda)
{
  banda.AntesImprimir = [](TRelBanda &b, int linha) {
    b.fundo = linha % 2 == 1 ? QColor(238, 238, 238) : QColor(Qt::white);
    return true;
  };
}

// The band members are references obtained from QuickRep, and members initialise in declaration
// order. QuickRep must therefore stay declared before the bands, and PageHeaderBand1 before its
// child ChildBand2.
TModeloRelatorio::TModeloRelatorio(const QSqlDatabase &conexao, const QString &nomeTitulo)
    : zqMestre(conexao),
      PageHeaderBand1(QuickRep.AdicionarBanda(TRelTipoBanda::CabecalhoPagina, QStringLiteral("PageHeaderBand1"), 30)),
      ChildBand2(PageHeaderBand1.AdicionarFilho(QStringLiteral("ChildBand2"), 22)),
      ReportTitle1(QuickRep.AdicionarBanda(TRelTipoBanda::Titulo, QStringLiteral("ReportTitle1"), 30)),
      PageHeader1(QuickRep.AdicionarBanda(TRelTipoBanda::CabecalhoPagina, QStringLiteral("PageHeader1"), 16)),
      DetailBand1(QuickRep.AdicionarBanda(TRelTipoBanda::Detalhe, QStringLiteral("DetailBand1"), 5)),
      m_nomeTitulo(nomeTitulo)
{
  // Printable width between the two margins. It is read once, here, and the areas below are
  // derived from it.
  const double largura = QuickRep.TamanhoPagina().width() - 2 * QuickRep.Margem();
  PageHeaderBand1.SetHabilitada(false);
  PageHeaderBand1.Adicionar(Novo(QStringLiteral("qriLogo"), QRectF(0, 1, kLogoLargura, kLogoAltura), TRelTipoElemento::Imagem));
  auto &empresa = PageHeaderBand1.Adicionar(Novo(QStringLiteral("qrmEmpresa"), QRectF(0, 1, largura, 26),
                                                  TRelTipoElemento::Memo, Qt::AlignHCenter | Qt::AlignTop));
  // Sample text only; the company block form overwrites it before each run.
  empresa.texto = QStringLiteral("NOME DA EMPRESA\nLogradouro - Numero\nBairro\nCidade - UF\nemail / telefone");
  empresa.fonte = QFont(QStringLiteral("Arial"), 10);

  auto &titulo = ChildBand2.Adicionar(Novo(nomeTitulo, QRectF(0, 0, largura, 8)));
  titulo.fonte = QFont(QStringLiteral("Arial"), 16, QFont::Bold);
  ChildBand2.Adicionar(Novo(QStringLiteral("QRSysData1"), QRectF(0, 9, 60, 5), TRelTipoElemento::DataHora));
  // The page number ends 17 mm from the right edge and the page total starts 16 mm from it, so the
  // two read as one phrase, "Página N de M".
  auto &pagina = ChildBand2.Adicionar(Novo(QStringLiteral("QRSysData2"), QRectF(largura - 45, 9, 28, 5),
                                            TRelTipoElemento::Pagina, Qt::AlignRight | Qt::AlignVCenter));
  pagina.texto = QStringLiteral("Página ");
  auto &total = ChildBand2.Adicionar(Novo(QStringLiteral("QRLNoPaginas"), QRectF(largura - 16, 9, 16, 5),
                                           TRelTipoElemento::TotalPaginas));
  total.texto = QStringLiteral("de ");
  ChildBand2.Adicionar(Novo(QStringLiteral("QRLabelFiltro"), QRectF(0, 15, largura, 5)));

  ReportTitle1.SetHabilitada(false);
  ReportTitle1.Adicionar(Novo(QStringLiteral("Picture1"), QRectF(0, 1, kLogoLargura, kLogoAltura), TRelTipoElemento::Imagem));
  const QStringList nomes = {QStringLiteral("nomeEmpresa"), QStringLiteral("logradouroNumero"), QStringLiteral("bairro"),
                             QStringLiteral("cidadeUF"), QStringLiteral("emailTelefone")};
  // Five rows of 5 mm starting at 2, 7, 12, 17 and 22: the last ends at 27, inside the 30 mm band.
  for (int i = 0; i < nomes.size(); ++i)
    ReportTitle1.Adicionar(Novo(nomes[i], QRectF(0, 2 + i * 5, largura, 5), TRelTipoElemento::Rotulo,
                                 Qt::AlignHCenter | Qt::AlignVCenter));
  PageHeader1.SetHabilitada(false);
  auto &nome = PageHeader1.Adicionar(Novo(QStringLiteral("nomeRelatorio"), QRectF(0, 0, largura - 50, 8)));
  nome.fonte = QFont(QStringLiteral("Arial"), 14, QFont::Bold);
  auto &memo1 = PageHeader1.Adicionar(Novo(QStringLiteral("Memo1"), QRectF(largura - 50, 0, 50, 5),
                                            TRelTipoElemento::TotalPaginas, Qt::AlignRight | Qt::AlignVCenter));
  memo1.texto = QStringLiteral("Página [Page#] de [TotalPages#]");
  auto &data = PageHeader1.Adicionar(Novo(QStringLiteral("Date"), QRectF(largura - 50, 5, 25, 5), TRelTipoElemento::DataHora));
  data.mascara = QStringLiteral("dd/mm/yyyy");
  auto &hora = PageHeader1.Adicionar(Novo(QStringLiteral("Time"), QRectF(largura - 25, 5, 25, 5), TRelTipoElemento::DataHora,
                                           Qt::AlignRight | Qt::AlignVCenter));
  hora.mascara = QStringLiteral("hh:nn:ss");
  PageHeader1.Adicionar(Novo(QStringLiteral("LabelFiltro"), QRectF(0, 10, largura, 5)));

  DetailBand1.Dados = &zqMestre;
  // The hook captures this and DetailBand1.Dados points at zqMestre, so the layout is tied to this
  // object's address and must not outlive it.
  QuickRep.AntesImprimir = [this](TRelatorio &) { QuickRepBeforePrint(); };
}

TRelElemento &TModeloRelatorio::Texto(const QString &nome)
{
  TRelElemento *e = QuickRep.Elemento(nome);
  // Throwing on an unknown name lets callers use the returned reference without a check, and makes
  // a misspelt or renamed element show at once.
  if (!e)
    throw EParamError(QStringLiteral("Elemento de relatório inexistente: ") + nome);
  return *e;
}

void TModeloRelatorio::SetTitulo(const QString &titulo)
{
  // Both header forms receive the title, so FormaCabecalho may be chosen before or after this
  // call. SetFiltro works the same way.
  Texto(m_nomeTitulo).texto = titulo;
  Texto(QStringLiteral("nomeRelatorio")).texto = titulo;
  QuickRep.SetTitulo(titulo);
}

void TModeloRelatorio::SetFiltro(const QString &filtro)
{
  Texto(QStringLiteral("QRLabelFiltro")).texto = filtro;
  Texto(QStringLiteral("LabelFiltro")).texto = filtro;
}

void TModeloRelatorio::QuickRepBeforePrint()
{
  const TEmpresa &empresa = EmpresaRelatorios();
  const QImage logo = LogoEmpresa();
  const bool bloco = FormaCabecalho == TFormaCabecalho::BlocoEmpresa;
  // Both forms live in the same layout, so each run sets all four bands again. Changing
  // FormaCabecalho between two runs thus leaves no band of the previous form switched on.
  PageHeaderBand1.SetHabilitada(false);
  ChildBand2.SetHabilitada(bloco);
  ReportTitle1.SetHabilitada(!bloco);
  PageHeader1.SetHabilitada(!bloco);
  if (bloco) {
    Texto(QStringLiteral("qriLogo")).imagem = logo;
    Texto(QStringLiteral("qrmEmpresa")).texto = LinhasEmpresa(empresa).join(u'\n');
    PageHeaderBand1.SetHabilitada(true);
  } else {
    Texto(QStringLiteral("Picture1")).imagem = logo;
    const QStringList linhas = LinhasTituloEmpresa(empresa);
    const QStringList nomes = {QStringLiteral("nomeEmpresa"), QStringLiteral("logradouroNumero"), QStringLiteral("bairro"),
                               QStringLiteral("cidadeUF"), QStringLiteral("emailTelefone")};
    for (int i = 0; i < nomes.size(); ++i)
      Texto(nomes[i]).texto = linhas[i];
  }
}

bool TModeloRelatorio::Imprimir(const QString &caption, bool modal)
{
  // The try covers reading, preparing, the caller's AntesVisualizar and the viewer, so a standard
  // exception from any of them comes out with the caption. A false result therefore means only
  // that there were no rows.
  try {
    // The detail band's data: zqMestre unless the caller gave another (an in-memory table).
    TDataSet &dados = DetailBand1.Dados ? *DetailBand1.Dados : zqMestre;
    {
      // The rows stay in memory: the read ends here, so no transaction (and none of its metadata
      // locks) stays open while the preview is shown. A unit the caller has open is left to it.
      std::optional<TTransacao> leitura;
      // An in-memory table has no valid connection and is read without a transaction.
      if (dados.Connection().isValid())
        leitura.emplace(dados.Connection());
      // A data set the caller has already opened is used as it stands; its rows are not read again
      // here.
      if (!dados.Active())
        dados.Open();
      // Only the nested case is committed explicitly; otherwise the end of this block destroys
      // leitura, before the preview opens.
      if (leitura && leitura->Aninhada())
        leitura->commit();
    }
    if (dados.RecordCount() < 1) {
      Mensagem(QStringLiteral("Não existe dados para exibir."), QStringLiteral("Aviso"), MB_OK | MB_ICONWARNING);
      return false;
    }
    QuickRep.Prepare();
    Texto(QStringLiteral("QRLNoPaginas")).texto = QStringLiteral("de ");
    if (AntesVisualizar)
      AntesVisualizar();
    Visualizador().Visualizar(QuickRep, modal);
    return true;
  } catch (const std::exception &e) {
    throw Exception(QStringLiteral("Erro ao Imprimir Relatório ") + caption + u'.' + u'\r' + ExceptionMessage(e));
  }
}
