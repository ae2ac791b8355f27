#include "registers/screens/CadastrosSimples.h"

#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "platform/db/EventosConexao.h"
#include "platform/db/Transacao.h"
#include "platform/ui/UtilControles.h"
#include "registers/RegrasImpostos.h"
#include "registers/screens/TelasCadastros.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

using CamposCad = QList<TCampoCadastro>;
using ChecagensCad = QList<TChecagemCadastro>;
using GradeCad = QList<QPair<QString, QString>>;

QStringList BuscaCadastro(const char *select, const char *from, const char *where, const char *ordem)
{
  return {QString::fromUtf8(select), QString::fromUtf8(from), QString::fromUtf8(where), QString::fromUtf8(ordem)};
}

QList<TDefCadastro> MontarDefinicoesCadastros()
{
  using namespace Qt::StringLiterals;
  QList<TDefCadastro> d;
  d.append({u"TlstCps"_s, u"TfchCps"_s, u"Lista de códigos de prestação de serviço"_s,
            u"Ficha de código de prestação de serviço"_s, {u"CPS"_s}, 0, &TDM1::zqCps, u"codServico"_s,
            GradeCad{{u"codServico"_s, u"Cód. Serviço"_s}, {u"descricao"_s, u"Descrição"_s}},
            CamposCad{{u"codServico"_s, u"Código"_s, u"edtCodigo"_s, 4}, {u"descricao"_s, u"Descrição"_s, u"edtDescricao"_s, 500}},
            ChecagensCad{{u"codServico"_s, u"Informe o código de prestação de serviço."_s, true, true},
                      {u"descricao"_s, u"Informe a descrição."_s, true, true}},
            BuscaCadastro("SELECT codServico AS `Cód. Serviço`, descricao AS `Descrição`", "FROM cps",
                          "WHERE codServico LIKE '%%' OR descricao LIKE '%%'", "ORDER BY codServico"),
            false});
  d.append({u"TlstCnae"_s, u"TfchCnae"_s, u"Lista de CNAE"_s, u"Ficha de Cnae"_s, {u"CNAE"_s}, 0, &TDM1::zqCnaes,
            u"idCnae"_s, GradeCad{{u"idCnae"_s, u"ID"_s}, {u"descricao"_s, u"Descrição"_s}},
            CamposCad{{u"idCnae"_s, u"Código"_s, u"edtCodigo"_s, 10, 0}, {u"descricao"_s, u"Descrição"_s, u"edtDescricao"_s, 170}},
            ChecagensCad{{u"descricao"_s, u"Informe a descrição"_s, false, true}},
            BuscaCadastro("SELECT idCnae AS ID, descricao AS `Descrição`", "FROM cnaes",
                          "WHERE idCnae LIKE '%%' OR descricao LIKE '%%'", "ORDER BY idCnae"),
            false});
  d.append({u"TlstCentroCusto"_s, u"TfchCentroCusto"_s, u"Lista de Centro de Custo"_s, u"Ficha de Centro de Custo"_s,
            {u"Centro de Custo"_s}, 0, &TDM1::zqCentroCusto, u"idCentroCusto"_s,
            GradeCad{{u"idCentroCusto"_s, u"ID"_s}, {u"descricao"_s, u"Descrição"_s}},
            CamposCad{{u"descricao"_s, u"Descrição"_s, u"edtDescricao"_s, 45}},
            ChecagensCad{{u"descricao"_s, u"Digite a Descrição do Centro de Custo."_s, false, false}},
            BuscaCadastro("SELECT idCentroCusto AS ID, descricao AS `Descrição`", "FROM centro_custo",
                          "WHERE idCentroCusto LIKE '%%' OR descricao LIKE '%%'", "ORDER BY idCentroCusto"),
            false});
  d.append({u"TlstCategorias"_s, u"TfchCategorias"_s, u"Lista de Categorias"_s, u"Ficha Categorias"_s,
            {u"Lista de Categorias"_s, u"Ficha Categorias"_s}, 0, &TDM1::zqCategorias, u"idCategoria"_s,
            GradeCad{{u"idCategoria"_s, u"ID"_s}, {u"descricao"_s, u"Descrição"_s}},
            CamposCad{{u"descricao"_s, u"Descrição"_s, u"edtDescricao"_s, 25}},
            ChecagensCad{{u"descricao"_s, u"Informe a descrição da categoria"_s, true, true}},
            BuscaCadastro("SELECT idCategoria AS ID, descricao AS `Descrição`", "FROM categorias",
                          "WHERE idCategoria LIKE '%%' OR descricao LIKE '%%'", "ORDER BY idCategoria"),
            false});
  d.append({u"TlstMarcas"_s, u"TfchMarcas"_s, u"Lista de Marcas"_s, u"Ficha de Marcas"_s,
            {u"Lista de Marcas"_s, u"Ficha de Marcas"_s}, 0, &TDM1::zqMarcas, u"idMarca"_s,
            GradeCad{{u"idMarca"_s, u"ID"_s}, {u"descricao"_s, u"Descrição"_s}},
            CamposCad{{u"descricao"_s, u"Descrição"_s, u"edtDescricao"_s, 50}},
            ChecagensCad{{u"descricao"_s, u"Informe a descrição da marca"_s, true, true}},
            BuscaCadastro("SELECT idMarca AS ID, descricao AS `Descrição`", "FROM marcas",
                          "WHERE idMarca LIKE '%%' OR descricao LIKE '%%'", "ORDER BY idMarca"),
            false});
  d.append({u"TlstClassificacao"_s, u"TfchClassificacao"_s, u"Classificações"_s, u"Ficha de Classificações"_s,
            {u"Classificações"_s}, 124, &TDM1::zqClassificacao, u"idClassificacao"_s,
            GradeCad{{u"idClassificacao"_s, u"ID"_s}, {u"descricao"_s, u"Classificação"_s}},
            CamposCad{{u"descricao"_s, u"Nome"_s, u"edtDescricao"_s, 30}},
            ChecagensCad{{u"descricao"_s, u"Informe a descrição da classificação."_s, false, false}},
            BuscaCadastro("SELECT idClassificacao AS ID, descricao AS `Classificação`", "FROM classificacao",
                          "WHERE idClassificacao LIKE '%%' OR descricao LIKE '%%'", "ORDER BY idClassificacao"),
            false});
  d.append({u"TlstRotas"_s, u"TfchRotas"_s, u"Lista de rotas"_s, u"Ficha de Rotas"_s,
            {u"Lista de Rotas"_s, u"Ficha de Rotas"_s}, 0, &TDM1::zqRotas, u"idRota"_s,
            GradeCad{{u"idRota"_s, u"ID"_s}, {u"nome"_s, u"Nome"_s}, {u"taxaEntrega"_s, u"Taxa Entrega"_s}},
            CamposCad{{u"nome"_s, u"Nome"_s, u"edtNome"_s, 50}, {u"taxaEntrega"_s, u"Taxa de Entrega"_s, u"edtTaxaEntrega"_s, 0, 2, 999.99}},
            ChecagensCad{{u"nome"_s, u"Digite o nome da Rota."_s, false, false}}, {}, false});
  d.append({u"TlstSetores"_s, u"TfchSetores"_s, u"Lista de Setores"_s, u"Ficha de Setores"_s, {u"Setores"_s}, 0,
            &TDM1::zqSetores, u"idSetor"_s, GradeCad{{u"idSetor"_s, u"ID"_s}, {u"nome"_s, u"Nome"_s}},
            CamposCad{{u"nome"_s, u"Nome"_s, u"edtNome"_s, 25}},
            ChecagensCad{{u"nome"_s, u"Informe o nome do setor."_s, true, true}},
            BuscaCadastro("SELECT idSetor AS ID, nome AS Nome", "FROM setores", "WHERE idSetor LIKE '%%' OR nome LIKE '%%'",
                          "ORDER BY idSetor"),
            false});
  d.append({u"TlstOperadores"_s, u"TfchOperadores"_s, u"Lista de Operadores por Setor"_s,
            u"Ficha de Operadores por Setor"_s, {u"Operadores por Setor"_s}, 0, &TDM1::zqSetoresPorOperador,
            u"idSetorOperador"_s,
            GradeCad{{u"idSetorOperador"_s, u"ID"_s}, {u"idOperador"_s, u"Cód. Operador"_s}, {u"nomeExibicao"_s, u"Operador"_s},
                  {u"idSetor"_s, u"Cód. Setor"_s}, {u"nome"_s, u"Setor"_s}, {u"idPessoa"_s, u"Cód. Pessoa"_s},
                  {u"razaoSocial"_s, u"Nome"_s}},
            {}, {}, {}, true});
  d.append({u"TlstNaturezaOperacao"_s, u"TfchNaturezaOperacao"_s, u"Lista de Natureza Operação"_s,
            u"Ficha de Natureza de Operação"_s, {u"Naturezas de Operação"_s}, 129, &TDM1::zqNatOp, u"idNatOp"_s,
            GradeCad{{u"idNatOp"_s, u"ID"_s}, {u"tipo"_s, u"Tipo"_s}, {u"descricao"_s, u"Descrição"_s}},
            CamposCad{{u"descricao"_s, u"Descrição"_s, u"edtDescricao"_s, 60}}, {},
            BuscaCadastro("SELECT idNatOp AS ID, tipo AS Tipo, descricao AS `Descrição`", "FROM nat_op",
                          "WHERE idNatOp LIKE '%%' OR tipo LIKE '%%' OR descricao LIKE '%%'", "ORDER BY idNatOp"),
            false});
  d.append({u"TlstAIDF"_s, u"TfchAIDF"_s, u"Lista de AIDFs"_s, u"AIDF"_s, {u"AIDFs"_s}, 80, &TDM1::zqAIDFs,
            u"idAidf"_s,
            GradeCad{{u"idAidf"_s, u"ID"_s}, {u"especie"_s, u"Espécie"_s}, {u"serie"_s, u"Série"_s}, {u"aidf"_s, u"AIDF"_s},
                  {u"numInicial"_s, u"Número Inicial"_s}, {u"numFinal"_s, u"Número Final"_s},
                  {u"ultimoNumero"_s, u"Último Nº"_s}, {u"dtInicio"_s, u"Validade de"_s}, {u"dtFim"_s, u"Validade até"_s}},
            CamposCad{{u"serie"_s, u"Série"_s, u"edtSerie"_s, 5},
                   {u"aidf"_s, u"AIDF"_s, u"edtAidf"_s, 25},
                   {u"numInicial"_s, u"Número Inicial"_s, u"edtNumInicial"_s, 10, 0},
                   {u"numFinal"_s, u"Número Final"_s, u"edtNumFinal"_s, 10, 0},
                   {u"ultimoNumero"_s, u"Último Nùmero"_s, u"edtUltimoNumero"_s, 10, 0}},
            {},
            BuscaCadastro("SELECT idAidf AS ID, especie AS `Espécie`, serie AS `Série`, aidf AS AIDF, ultimoNumero AS `Último Nº`",
                          "FROM aidfs",
                          "WHERE idAidf LIKE '%%' OR especie LIKE '%%' OR serie LIKE '%%' OR aidf LIKE '%%' OR ultimoNumero LIKE '%%'",
                          "ORDER BY idAidf"),
            false});
  d.append({u"TlstTipoPg"_s, u"TfchTipoPg"_s, u"Lista de Formas de Pagamento"_s, u"Ficha de Formas de Pgto."_s,
            {u"Formas de Pgto."_s}, 43, &TDM1::zqTipoPg, u"codTipoPg"_s,
            GradeCad{{u"idTipoPg"_s, u"ID"_s}, {u"codTipoPg"_s, u"Cód. Tipo Pag."_s}, {u"descricao"_s, u"Descrição"_s},
                  {u"parcelado"_s, u"Parcelado"_s}},
            CamposCad{{u"descricao"_s, u"Descrição"_s, u"dbeDescricao"_s, 20}}, {},
            // The list's first field is the internal key: the lookup leads with it to locate the picked code's row.
            BuscaCadastro("SELECT idTipoPg AS ID, codTipoPg AS `Cód. Tipo Pag.`, descricao AS `Descrição`", "FROM tipo_pg",
                          "WHERE codTipoPg LIKE '%%' OR descricao LIKE '%%'", "ORDER BY codTipoPg"),
            false});
  d.append({u"TlstPlanoVendas"_s, u"TfchPlanoVendas"_s, u"Lista de plano de vendas"_s, u"Ficha de plano de vendas"_s,
            {u"Plano de Vendas"_s}, 184, &TDM1::zqPlanoVendas, u"idPlanoVenda"_s,
            GradeCad{{u"idPlanoVenda"_s, u"ID"_s}, {u"nome"_s, u"Nome"_s}, {u"ativo"_s, u"Ativo"_s},
                  {u"entradaMin"_s, u"Entr. Min. %"_s}, {u"descontoMax"_s, u"Desc. Max. %"_s}, {u"juros"_s, u"Juros %"_s},
                  {u"comissao"_s, u"Comissão %"_s}, {u"intervalo"_s, u"Intervalo"_s}, {u"tipoPgEnt"_s, u"Tipo Pgto. Ent."_s},
                  {u"tipoPgPar"_s, u"Tipo Pgto. Par"_s}},
            CamposCad{{u"nome"_s, u"Nome"_s, u"DBEditEx1"_s, 50},
                   {u"entradaMin"_s, u"Entr. Min. %"_s, u"DBEditEx2"_s, 0, 2, 999.99},
                   {u"descontoMax"_s, u"Desc. Max. %"_s, u"DBEditEx3"_s, 0, 2, 999.99},
                   {u"acrescimoMax"_s, u"Acres. Max. %"_s, u"DBEditEx4"_s, 0, 2, 999.99},
                   {u"juros"_s, u"Juros %"_s, u"DBEditEx6"_s, 0, 2, 999.99},
                   {u"comissao"_s, u"Comissão %"_s, u"DBEditEx7"_s, 0, 2, 999.99}},
            {},
            BuscaCadastro("SELECT p.idPlanoVenda AS ID, p.nome AS Nome, p.ativo AS Ativo, p.entradaMin AS `Entrada Mínima`, "
                          "p.descontoMax AS `Desconto Máx.%`, p.acrescimoMax AS `Acréscimo Máx.%`, p.juros AS `Juros %`, "
                          "p.comissao AS `Comissão %`, p.intervalo AS `intervalo (dias)`, t1.descricao AS `Tipo Pgto. Ent.`, "
                          "t2.descricao AS `Tipo Pgto. Par.`",
                          "FROM plano_vendas p LEFT JOIN tipo_pg t1 ON t1.codTipoPg = p.codTipoPgEnt "
                          "LEFT JOIN tipo_pg t2 ON t2.codTipoPg = p.codTipoPgPar",
                          "WHERE p.idPlanoVenda LIKE '%%' OR p.nome LIKE '%%' OR p.ativo LIKE '%%' OR p.entradaMin LIKE '%%' "
                          "OR p.descontoMax LIKE '%%' OR p.acrescimoMax LIKE '%%' OR p.juros LIKE '%%' OR p.comissao LIKE '%%' "
                          "OR p.intervalo LIKE '%%' OR t1.descricao LIKE '%%' OR t2.descricao LIKE '%%'",
                          "ORDER BY p.idPlanoVenda"),
            true});
  d.append({u"TlstCFOP"_s, u"TfchCFOP"_s, u"Lista de CFOPs"_s, u"Ficha CFOP"_s, {u"CFOPs"_s}, 79, &TDM1::zqCFOPs, u"codCfop"_s,
            GradeCad{{u"codCfop"_s, u"CFOP"_s}, {u"NatOp"_s, u"Nat. Op."_s}, {u"descricao"_s, u"Descrição"_s}},
            CamposCad{{u"codCfop"_s, u"Código"_s, u"edtCodigo"_s, 4}, {u"descricao"_s, u"Descrição"_s, u"edtDescricao"_s, 255}}, {},
            BuscaCadastro("SELECT codCfop AS CFOP, descricao AS `Descrição`", "FROM cfops",
                          "WHERE codCfop LIKE '%%' OR descricao LIKE '%%'", "ORDER BY codCfop"),
            false});
  d.append({u"TlstNCM"_s, u"TfchNCM"_s, u"Lista de NCMs"_s, u"Ficha de NCM"_s, {u"NCMs"_s}, 78, &TDM1::zqNcm, u"codNcm"_s,
            GradeCad{{u"codNcm"_s, u"Cod. NCM"_s}, {u"descricao"_s, u"Descrição"_s}},
            CamposCad{{u"codNcm"_s, u"Código"_s, u"edtCodigo"_s, 8}, {u"descricao"_s, u"Descrição"_s, u"edtDescricao"_s, 100},
                   {u"pMunicipal"_s, u"% Municipal"_s, u"edtMunicipal"_s, 0, 2, 999.99},
                   {u"pEstadual"_s, u"% Estadual"_s, u"edtEstadual"_s, 0, 2, 999.99},
                   {u"pNacional"_s, u"% Nacional"_s, u"edtNacional"_s, 0, 2, 999.99},
                   {u"pInternacional"_s, u"% Internacional"_s, u"edtInternacional"_s, 0, 2, 999.99}},
            ChecagensCad{{u"codNcm"_s, u"Informe o código do NCM."_s, true, true}, {u"descricao"_s, u"Informe a descrição."_s, true, true}},
            BuscaCadastro("SELECT codNcm AS `Cod. NCM`, descricao AS `Descrição`", "FROM ncm",
                          "WHERE codNcm LIKE '%%' OR descricao LIKE '%%'", "ORDER BY codNcm"),
            false});
  return d;
}

} // namespace

const QList<TDefCadastro> &DefinicoesCadastros()
{
  static const QList<TDefCadastro> definicoes = MontarDefinicoesCadastros();
  return definicoes;
}

const TDefCadastro &DefCadastro(const QString &classe)
{
  for (const TDefCadastro &d : DefinicoesCadastros())
    if (d.ClasseLista == classe || d.ClasseFicha == classe)
      return d;
  throw EParamError(QStringLiteral("Cadastro desconhecido: ") + classe);
}

// ---------------------------------------------------------------------------------------------

TlstCadastro::TlstCadastro(const QString &classe, QWidget *parent) : TlstCadastro(DefCadastro(classe), parent)
{
  const QString ficha = fDef.ClasseFicha;
  Ficha = {ficha, [ficha](QWidget *pai) { return NovaFichaCadastro(ficha, pai); }};
}

TlstCadastro::TlstCadastro(const TDefCadastro &def, QWidget *parent) : TlstBase(parent), fDef(def)
{
  setProperty("vzClasse", fDef.ClasseLista);
  setProperty("TopicoAjuda", fDef.TopicoAjuda);
  setProperty("GruposAcesso", fDef.GruposAcesso);
  setWindowTitle(fDef.TituloLista);
  TDM1 *dm = TDM1::Instancia();
  // Without the data module (the menu opened on its own) the list stays empty.
  if (TDataSet *ds = dm ? dm->*fDef.Consulta : nullptr) {
    QList<TDBGridEx::TColuna> colunas;
    // The description of a simple register is the column that takes the list's room.
    for (const auto &[coluna, legenda] : fDef.Grade)
      colunas.append({coluna, legenda, 0, {}, coluna.compare(QStringLiteral("descricao"), Qt::CaseInsensitive) == 0});
    DefinirColunas(colunas);
    if (!ds->Active())
      ds->Open();
    cxGrid1DBTableView1->SetDataSet(ds);
    FDQMestre = ds;
  }
  if (!fDef.Busca.isEmpty())
    BtnLocalizar->SetOnClick([this] { BtnLocalizarClick(); });
  BtnDelete->SetOnClick([this] { Apagar(); });
}

void TlstCadastro::FormShow()
{
  if (FDQMestre && !FDQMestre->Active())
    FDQMestre->Open();
  TlstBase::FormShow();
  auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
  if (fDef.AtualizarAoAtivar && sub)
    connect(sub, &QMdiSubWindow::aboutToActivate, this, [this] { Proteger([this] { Atualizar(); }); });
}

void TlstCadastro::Atualizar()
{
  // Rows changed elsewhere appear when the list comes back to the front.
  if (!FDQMestre || !FDQMestre->Active() || FDQMestre->State() != TDataSetState::dsBrowse)
    return;
  FDQMestre->Refresh();
}


void TlstCadastro::BtnLocalizarClick()
{
  BuscarRegistro(fDef.Busca);
}

void TlstCadastro::Apagar()
{
  if (!BtnDelete->Ativo()) {
    Mensagem(QStringLiteral("Não é possivel Apagar registros"), QStringLiteral("Erro"), MB_ICONERROR);
    return;
  }
  if (!FDQMestre)
    return;
  if (!FDQMestre->Active() || FDQMestre->IsEmpty()) {
    Mensagem(QStringLiteral("A tabela não possui registros."), QStringLiteral("Aviso"), MB_ICONERROR);
    return;
  }
  if (!PodeApagar())
    return;
  if (Mensagem(QStringLiteral("Deseja apagar o registro atual?"), QStringLiteral("Apagar registro"), MB_YESNO | MB_ICONQUESTION) !=
      IDYES)
    return;
  QSqlDatabase conexao = FDQMestre->Connection();
  {
    TTransacao t(conexao);
    try {
      FDQMestre->Delete();
    } catch (const std::exception &e) {
      // A row still in use (a foreign key) stays: the operator reads why.
      Mensagem(ExceptionMessage(e), windowTitle(), MB_ICONERROR);
      return;
    }
    t.commit();
  }
  FDQMestre->Refresh();
}

// ---------------------------------------------------------------------------------------------

TfchCadastro::TfchCadastro(const QString &classe, QWidget *parent) : TfchCadastro(DefCadastro(classe), parent) {}

TfchCadastro::TfchCadastro(const TDefCadastro &def, QWidget *parent) : TfchBase(parent), fDef(def)
{
  setProperty("vzClasse", fDef.ClasseFicha);
  setProperty("TopicoAjuda", fDef.TopicoAjuda);
  setProperty("GruposAcesso", fDef.GruposAcesso);
  setWindowTitle(fDef.TituloFicha);
  TDM1 *dm = TDM1::Instancia();
  if (!dm)
    throw Exception(fDef.ClasseFicha + QStringLiteral(": o módulo de dados não foi criado."));
  fDs = dm->*fDef.Consulta;
  DBENumReg->SetDataSet(fDs);
  DBENumReg->SetDataField(fDef.Chave);
  for (const TCampoCadastro &c : fDef.Campos) {
    auto *ed = new TDBEditEx(pnlDados);
    ed->setObjectName(c.Nome);
    if (c.Tamanho > 0)
      ed->setMaxLength(c.Tamanho);
    if (c.Decimais >= 0)
      ed->SetDecimais(c.Decimais);
    if (c.Maximo > 0)
      ed->SetMaxValue(c.Maximo);
    ed->SetDataSet(fDs);
    ed->SetDataField(c.Coluna);
    lytDados->addRow(c.Legenda, ed);
    fEditores.append({c.Coluna, ed});
  }
  BtnOk->SetOnClick([this] { Salvar(); });
}

TDBEditEx *TfchCadastro::Editor(const QString &coluna) const
{
  for (const auto &[c, ed] : fEditores)
    if (c.compare(coluna, Qt::CaseInsensitive) == 0)
      return ed;
  return nullptr;
}

void TfchCadastro::Recusar(const QString &mensagem, QWidget *foco)
{
  Mensagem(mensagem, windowTitle(), MB_ICONERROR);
  if (foco)
    SetFocusSeguro(foco);
}

void TfchCadastro::GravarComRegras(const std::function<void(const QSqlDatabase &)> &regras, const QString &primeira,
                                   const std::function<void()> &novo)
{
  const TDataSetState estado = State;
  try {
    if (!uRegrasImpostos::GravarComRegras(*fDs, regras))
      return;
  } catch (const std::exception &e) {
    Mensagem(ExceptionMessage(e), windowTitle(), MB_ICONERROR);
    return;
  }
  if (OutroRegistro(estado == TDataSetState::dsInsert)) {
    novo();
    fDs->Append();
    Focar(Editor(primeira));
    return;
  }
  State = TDataSetState::dsBrowse;
  close();
}

TComboBoxEx2 *TfchCadastro::Lista(QWidget *pai, const char *nome, const QStringList &itens)
{
  auto *c = new TComboBoxEx2(pai);
  c->setObjectName(QString::fromLatin1(nome));
  c->SetAutoDrop(false);
  c->SetItems(itens);
  return c;
}

QString TfchCadastro::CodigoDaLista(const TComboBoxEx2 *lista)
{
  return lista->currentIndex() < 0 ? QString() : lista->GetCode().toString();
}

bool TfchCadastro::Checar()
{
  for (const TChecagemCadastro &c : fDef.Checagens) {
    QString v = fDs->FieldByName(c.Coluna).AsString();
    if (c.Aparar)
      v = v.trimmed();
    if (v.isEmpty()) {
      Recusar(c.Mensagem, c.Focar ? Editor(c.Coluna) : nullptr);
      return false;
    }
  }
  return true;
}

void TfchCadastro::Salvar()
{
  if (!BtnOk->Ativo() || !fDs)
    return;
  // The focus leaving the editor writes its text into the row before the checks read it.
  SetFocusSeguro(BtnOk);
  if (fDs->State() == TDataSetState::dsEdit || fDs->State() == TDataSetState::dsInsert) {
    if (!Checar())
      return;
    CopiarControles();
  }
  BtnOkClick();
}
