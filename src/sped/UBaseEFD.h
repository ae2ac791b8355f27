#pragma once
// Base of every block of the SPED EFD ICMS/IPI file: the block's register lines in output order, its
// error lines, and the field writers that render one value as one pipe-terminated field.
#include "core/Currency.h"
#include "platform/db/ColunasSql.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <utility>
#include <vector>

namespace efd {

// The date pattern of the register fields.
inline const QString kFormatoData = QStringLiteral("ddMMyyyy");

// Where the tax situation codes of the document items come from.
enum TOrigemCSTs { cstProdutos, cstMovimentacao };

// The sums of one document's C190 lines, which block C collects for block E.
class TC190
{
public:
  QString Uf;
  QString CodCfop;
  Currency BcIcms;
  Currency ValIcms;
  Currency BcIcmsSt;
  Currency ValIcmsSt;
  Currency ValIpi;
};

class TBaseEFD : public QStringList
{
public:
  // Raises "Informe um conector." without a connection.
  explicit TBaseEFD(const QSqlDatabase &conector);
  virtual ~TBaseEFD() = default;
  TBaseEFD(const TBaseEFD &) = delete;
  TBaseEFD &operator=(const TBaseEFD &) = delete;

  // The block's error lines (owned by the block).
  QStringList &GetErros() { return fLstErros; }
  // "K200: " + key left-filled to 12 + " - " + message; nothing is ever cut.
  void AdicionarErro(const QString &registro, const QString &chave, const QString &mensagem);

  // Field writers; informar false gives the lone "|" of an absent field.
  // Text: trimmed, the twenty special characters deleted (spaces kept), "|" made a blank.
  static QString GetStrEFD(const QString &value, bool informar = true);
  static QString GetStrEFD(qint64 value, bool informar = true);
  // The variant's plain text form, not cleaned.
  static QString GetStrEFD(const QVariant &value, bool informar = true);
  // Fixed decimals, rounded half away from zero, decimal comma, no thousands separator.
  static QString GetStrEFD(Currency value, int qDecimais, bool informar = true);
  // Qt date pattern ("ddMMyyyy", "MMyyyy").
  static QString GetStrEFD(const QDate &value, const QString &formato, bool informar = true);

  // The text writer's value without its closing pipe, for the registers that zero-fill it.
  static QString TextoEFD(const QString &value);

protected:
  const QSqlDatabase &Conector() const { return fConector; }
  // The progress window's detail "Gerando Registro " + registro.
  static void Progresso(const QString &registro);
  // A column as text; NULL is empty (a null number would read "0").
  static QString Campo(const QSqlQuery &q, const char *nome);
  // Runs a select on the block's connection with the values bound in order.
  QSqlQuery Consultar(const QString &sql, const QVariantList &valores = {}) const;
  // Empties the block's lines and error lines: each run reports only its own problems.
  void Reiniciar();
  // The opening line "|X001|1|" of the block whose first register is codigo.
  void AbrirBloco(const QString &codigo);
  // The closing line with the block's line count; the opening indicator (line abertura) becomes
  // "0" when the block holds more than minimo lines.
  void FecharBloco(const QString &codigo, int minimo, int abertura = 0);

private:
  QSqlDatabase fConector;
  QStringList fLstErros;
};

// The columns of a select by name (a missing one raises), read as the file's registers read them.
class TColunas : public TColunasSql
{
public:
  explicit TColunas(QSqlQuery &q) : TColunasSql(q), fQ(q) {}
  // NULL is empty.
  QString Texto(const char *nome) const;
  // Read as the decimal text the server sent, not through a double.
  Currency Moeda(const char *nome) const;

private:
  QSqlQuery &fQ;
};

// An absent or null column read as a date: the zero date.
QDate DataDe(const QVariant &valor);

// The layout version in force for a period beginning on inicio, as its number: 15 for 2021, one
// more each year to 20 for 2026. Periods outside the years the file knows take the nearest one.
int VersaoLeiaute(const QDate &inicio);
// The same as COD_VER writes it: "015" ... "020".
QString CodVer(const QDate &inicio);

} // namespace efd
