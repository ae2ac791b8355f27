#pragma once
// The pivot of a cube: the query's rows read once into columns, then summed per row key and column
// key in hash tables whenever the arrangement changes. Fields lie in the filter, row, column or data
// area; data fields are counted, summed, or give their minimum, maximum or average. Any field may
// leave values out of the sums (its filter choice). Between BeginUpdate and EndUpdate changes only
// mark the pivot stale, so a batch of them recomputes once.
//
// The table it shows: one label column per row field (one "Total Geral" column with none), then per
// column key one column per data field, then the totals per data field; one row per row key and the
// "Total Geral" row.
#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <vector>

class QSqlQuery;

enum class TAreaCubo { Filtro, Linha, Coluna, Dados };
// In the order of the summary menu's tags (100 + value).
enum class TSumarioCubo { Contar = 0, Somar = 1, Minimo = 2, Maximo = 3, Media = 4 };

struct TCampoCubo
{
  QString Nome;    // the source column
  QString Caption;
  TAreaCubo Area = TAreaCubo::Filtro;
  int IndiceArea = 0; // order within its area
  int Tag = 0;
  TSumarioCubo Sumario = TSumarioCubo::Somar;
  int Largura = 0;    // width of its columns on screen, 0 = the grid's own
  QSet<QString> Excluidos; // value texts left out of the sums
};

class TCuboPivo : public QAbstractTableModel
{
  Q_OBJECT
public:
  // The value a data cell holds for export (a number, or invalid when empty).
  static constexpr int ValorRole = Qt::UserRole + 1;

  explicit TCuboPivo(QObject *parent = nullptr);
  ~TCuboPivo() override;

  // Replaces the rows by every row of an executed query (read forward); the fields stay.
  void CarregarLinhas(QSqlQuery &consulta);
  // Replaces the rows: nomes are the columns, each row one value per column.
  void CarregarLinhas(const QStringList &nomes, const QList<QVariantList> &linhas);
  void LimparLinhas();
  QStringList NomesFonte() const;
  qsizetype LinhasFonte() const { return m_linhas; }

  void LimparCampos();
  // A field over the source column nome, last in the filter area; caption "Valor Un" averages.
  TCampoCubo &AdicionarCampo(const QString &nome, const QString &caption);
  const QList<TCampoCubo> &Campos() const { return m_campos; }
  // -1 when no field has that name.
  int IndiceCampo(const QString &nome) const;
  // The fields of an area in their order.
  QList<TCampoCubo> CamposNaArea(TAreaCubo area) const;

  // Puts the field at position posicao of area (clamped; -1 = last).
  void MoverCampo(const QString &nome, TAreaCubo area, int posicao = -1);
  void SetSumario(const QString &nome, TSumarioCubo sumario);
  void SetExcluidos(const QString &nome, const QSet<QString> &excluidos);
  void SetLargura(const QString &nome, int largura);
  // The distinct value texts of the field's column, in pivot order.
  QStringList Valores(const QString &nome) const;

  void BeginUpdate();
  void EndUpdate();
  // How many times the pivot was computed since the rows were loaded.
  int Calculos() const { return m_calculos; }

  // The arrangement as our own text; restoring matches fields by name and neither creates nor
  // deletes any. Text that is not ours restores nothing (false); ours but broken raises Exception.
  QString Layout() const;
  bool RestaurarLayout(const QString &texto);

  // The table with its header rows above and label columns left: texts, and numbers for the data.
  QList<QVariantList> Celulas() const;
  int LinhasCabecalho() const;

  // The field whose width a table column shows (-1 for none).
  int CampoDaColuna(int coluna) const;

  int rowCount(const QModelIndex &parent = QModelIndex()) const override;
  int columnCount(const QModelIndex &parent = QModelIndex()) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  static QString NomeArea(TAreaCubo area);
  static QString TextoNumero(double valor, bool inteiro);

signals:
  void CamposAlterados();

private:
  struct TColuna
  {
    QString Nome;
    bool Numerica = false;
    bool Inteira = true; // every number whole
    std::vector<double> Numeros;  // numeric columns
    std::vector<uint8_t> Nulos;
    std::vector<QVariant> Valores; // other columns, until coded
    // Grouping codes, made the first time the column groups or filters; codes follow pivot order.
    mutable bool Codificada = false;
    mutable std::vector<int32_t> Codigos;
    mutable QStringList Textos;
  };
  struct TAcumulador
  {
    double Soma = 0;
    double Min = 0;
    double Max = 0;
    qint64 Contagem = 0;
    qint64 Numeros = 0;
  };

  void Invalidar();
  void Recalcular();
  void Codificar(const TColuna &c) const;
  int Fonte(const QString &nome) const;
  void Renumerar(TAreaCubo area);
  double Resultado(const TAcumulador &a, TSumarioCubo s, bool &vazio) const;
  const TAcumulador *Celula(int linha, int coluna, int dado) const;
  QStringList CabecalhoColuna(int coluna) const;

  std::vector<TColuna> m_colunas;
  qsizetype m_linhas = 0;
  QList<TCampoCubo> m_campos;
  int m_lote = 0;
  bool m_sujo = false;
  int m_calculos = 0;

  // The computed pivot.
  QList<int> m_fLinhas, m_fColunas, m_fDados; // field indexes per area
  QList<QStringList> m_chavesLinha, m_chavesColuna;
  // Accumulators of (row key, column key), the last key of each standing for the totals.
  std::vector<TAcumulador> m_acum;
  bool m_denso = true;
  QHash<quint64, qsizetype> m_esparso;
};
