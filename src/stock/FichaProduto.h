#pragma once
// The form model of "Ficha de Produtos", without widgets: the product row of the shared products
// query and what the form keeps beside it (the group's kind, the grades, the size prices, the option
// links, the tax rules of the chosen group, the gallery's picture ids), with the rules the form
// applies to them. The screen copies its combo choices and tax tabs in, shows what the model
// answers and asks the operator; the save and the other units of work are stock/CadastroProduto's.
#include "core/Currency.h"
#include "core/Retornos.h"
#include "platform/db/DataSet.h"
#include "stock/CadastroProduto.h"
#include "stock/GrupoProdutos.h"
#include "stock/RegrasProduto.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <memory>
#include <optional>

class TImpostosDto;

class TFichaProduto
{
public:
  // The shared queries the form works on: the product, its composition, its price rows and its
  // extra barcodes.
  struct TConsultas
  {
    TDataSet &Produto;
    TDataSet &Composicao;
    TDataSet &Precos;
    TDataSet &Barras;
  };

  // The codes the form's combos hold ("" when nothing is chosen) and the group's name shown.
  struct TEscolhas
  {
    QString Status;
    QString Un;
    QString Producao;
    // "7" grade, "" none.
    QString TipoProd;
    QString Grupo;
    // The decree item chosen, 0 when none or the field is hidden.
    int Decreto = 0;
  };

  // The two tax tabs as the form shows them.
  struct TAbasImpostos
  {
    uGrupoProdutos::TAbaImpostos Entrada;
    uGrupoProdutos::TAbaImpostos Saida;
    Currency PSN;
    QString ExIpi;
  };

  explicit TFichaProduto(const TConsultas &consultas);
  ~TFichaProduto();
  TFichaProduto(const TFichaProduto &) = delete;
  TFichaProduto &operator=(const TFichaProduto &) = delete;

  const TConsultas &Consultas() const { return fC; }
  TDataSet &Produto() const { return fC.Produto; }
  QSqlDatabase Conexao() const { return fC.Produto.Connection(); }
  qint64 IdProduto() const;
  bool EmEdicao() const;
  void EditarSeNavegando();
  // A value chosen from a list, into the row (editing it first).
  void Definir(const QString &campo, const QVariant &valor);

  // The group's kind letter of the product shown; "S" is a service.
  const QString &TipoGrupo() const { return fTipoGrupo; }
  bool Servico() const { return fTipoGrupo == QLatin1String("S"); }
  void DefinirTipoGrupo(const QString &tipo) { fTipoGrupo = tipo; }
  // The group chosen: its id into the row and its kind kept.
  void DefinirGrupo(int idGrupo, const QString &tipo, const QString &descricao);
  // The kind's fields: a service keeps CNAE and CPS, goods NCM and CEST, only fuel the ANP and
  // CODIF codes; the others are emptied while the row is edited.
  void LimparCamposDoTipo();

  // What the product row holds for a tax tab, and the tabs written back into the row (a field is
  // only written when its value changes).
  uGrupoProdutos::TAbaImpostos AbaDoProduto(bool entrada) const;
  void GravarAbas(const TAbasImpostos &abas);
  // The tabs from the group's rules (a group with no rule of an operation keeps the rule of an
  // earlier pick in this visit); the error message when they could not be read.
  TReturnCustom<TAbasImpostos> ImpostosDoGrupo(int idGrupo, const TAbasImpostos &atuais);
  // The NCM chosen: into the row, the CEST emptied, and the tabs of the NCM's rules (the reversal
  // lists stay as they are). The tabs changed are flagged; the error message when the rules could
  // not be read.
  struct TImpostosNcm
  {
    TAbasImpostos Abas;
    bool Entrada = false;
    bool Saida = false;
  };
  TReturnCustom<TImpostosNcm> ImpostosDoNcm(const QString &ncm, const TAbasImpostos &atuais);

  // The combos and tabs into the row, the dates, then the save checks in their order; the first
  // one that failed, or nothing.
  std::optional<uRegrasProduto::TFalhaValidacao> Validar(const TEscolhas &escolhas, const TAbasImpostos &abas);

  // A price row being typed is posted before the save.
  void GravarPrecoEmEdicao();
  // The product has similar products, which may take its sale price.
  bool TemSimilares() const;
  // The save: the row, its grades (a grade product), the settings and the dependants in one unit
  // of work. True when committed.
  bool Gravar(const QString &tipoProd, bool obterImpCompra, bool obterImpVenda, bool atualizarSimilares);
  // A new row for the next product, with nothing kept of the last one.
  void Novo();

  // The unit rule applied to the row; whether "Carga Balança" may be changed.
  bool AplicarUnidade(const QString &un);
  // What the production and product type show; the composition's loss column follows.
  uRegrasProduto::TAbasProduto AplicarProducao(const QString &producao, const QString &tipoProd);

  void GerarCodigoBarras();
  // The price query limited to the product; the missing price rows appended. False when the
  // product could not be posted.
  void FiltrarPrecos();
  bool GerarTabelasPrecos();
  // A copy of the product and its grades stored and shown, in edition. False when it failed or the
  // copy could not be shown.
  bool Duplicar(const QString &tipoProd);

  // Sizes: read again from the database; the marks taken by "Gerar" go back by position.
  void CarregarTamanhos();
  void GerarTamanhos(const QList<bool> &marcas);
  uDtoProdutosTamanho::TListaProdutosTamanhoDto *Tamanhos() const { return fTamanhos.get(); }
  // The slice price of the size in that row: its pizza price over its slices (empty without slices).
  std::optional<Currency> ValorFatia(int linha) const;
  // The size combo of the composition: "[0] Não definido" and the sizes marked.
  QStringList ItensTamanho() const;

  // Options.
  bool Opcional() const;
  void CarregarOpcionais();
  TListaOpcionaisDto *Opcionais() const { return fOpcionais.get(); }

  // Grades; reading raises on an error.
  const uCadastroProduto::TListaGrades &Grades() const { return fGrades; }
  void CarregarGrades();
  // The typed name as stored; false when it leaves nothing or nothing changes.
  bool AdicionarGrade(const QString &digitado);
  bool RenomearGrade(int i, const QString &digitado);
  void ApagarGrade(int i);
  void CopiarGrades(qint64 idProdutoOrigem);

  // Composition: the query limited to the product (and, for production "P", the size chosen).
  void FiltrarComposicao(const QString &producao, int idTamanho);
  void FiltrarSemComposicao();
  // The next total follows a component added, edited or deleted.
  void RecalcularComposicao() { fRecalcularComposicao = true; }
  // The total; a kit takes it as its purchase and sale price after a component changed, and then
  // its price is computed again (PrecoDoKit).
  struct TTotalComposicao
  {
    Currency Total;
    bool PrecoDoKit = false;
  };
  TTotalComposicao TotalComposicao(const QString &producao);
  // A row being edited is posted before a detail row is added; false when it could not be.
  bool GravarAntesDoDetalhe();

  // Pictures: a stored product only; the message when it is not.
  QString ImpedimentoImagem() const;
  void SalvarFoto(const QString &arquivo);
  void RemoverFoto();
  // The gallery: three pictures at most (the message when full); a picture not read as JPEG is
  // skipped.
  QString ImpedimentoGaleria() const;
  bool AdicionarImagemGaleria(const QString &arquivo);
  void ApagarImagemGaleria(int i);
  // The gallery's pictures as stored JPEG bytes, with their ids.
  QList<QPair<qint64, QByteArray>> CarregarImagens();

private:
  TConsultas fC;
  QString fTipoGrupo;
  uCadastroProduto::TListaGrades fGrades;
  std::unique_ptr<uDtoProdutosTamanho::TListaProdutosTamanhoDto> fTamanhos;
  std::unique_ptr<TListaOpcionaisDto> fOpcionais;
  std::optional<QList<bool>> fMarcasTamanhos;
  std::shared_ptr<TImpostosDto> fRegraEntrada, fRegraSaida;
  bool fRecalcularComposicao = false;
  QList<qint64> fIdsImagens;
};
