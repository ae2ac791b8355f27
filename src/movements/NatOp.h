#pragma once
// Natures of operation (`nat_op`) and CFOPs (`cfops`) as imports look them up and create them.
// They work on the given connection and never commit.
#include <QSqlDatabase>
#include <QString>
#include <cstdint>
#include <memory>

namespace movimentos {

class TNatOpDto
{
public:
  void Clear() { *this = TNatOpDto(); }

  int32_t IdNatOp = 0;
  QString Descricao;
  // "E" entry, "S" exit.
  QString Tipo;
  QString Obs;
  QString AlteraProduto;
};

class TNatOpBlo
{
public:
  explicit TNatOpBlo(const QSqlDatabase &conector);

  TNatOpDto &Registro() { return fRegistro; }
  void Clear() { fRegistro.Clear(); }
  // Insert (IdNatOp 0: a fresh id from getId first) or update. A failure sets IdNatOp back to 0
  // and raises "TNatOpBlo.Gravar: Erro ao Gravar NatOp.\r" + message.
  void Gravar();
  // Each returns the current record filled from the row found, or nullptr (the record unchanged).
  TNatOpDto *SelectByCFOP(const QString &codigo);
  TNatOpDto *SelectByDescricao(const QString &descricao);
  TNatOpDto *SelectById(int32_t id);

private:
  TNatOpDto *Selecionar(const QString &sql, const QVariant &valor);

  QSqlDatabase fConector;
  TNatOpDto fRegistro;
};

class TCfopDto
{
public:
  explicit TCfopDto(bool pesquisado) : Pesquisado(pesquisado) {}
  // Code and description empty, nature 0, Estoque true; Pesquisado stays.
  void Clear();

  // Read from the table: saving updates it.
  bool Pesquisado = false;
  QString CodCfop;
  int32_t IdNatOp = 0;
  QString Descricao;
  // The CFOP moves stock; stored inverted (true is 0).
  bool Estoque = true;
};

class TCfopBlo
{
public:
  explicit TCfopBlo(const QSqlDatabase &conector);

  // nullptr until a select finds a row or the caller sets one.
  TCfopDto *Registro() const { return fRegistro.get(); }
  void SetRegistro(std::unique_ptr<TCfopDto> registro) { fRegistro = std::move(registro); }
  void Clear();
  // Update when the record was read (Pesquisado), insert otherwise. Raises
  // "TCfopBlo.Gravar: Erro ao Gravar Cfop.\r" + message.
  void Gravar();
  // A new current record from the row found, or nullptr (the current one kept).
  TCfopDto *SelectByCFOP(const QString &codigo);

private:
  QSqlDatabase fConector;
  std::unique_ptr<TCfopDto> fRegistro;
};

} // namespace movimentos
