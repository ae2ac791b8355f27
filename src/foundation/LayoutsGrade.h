#pragma once
// Where the operators' grid layouts are kept. The base screens restore and store them through this
// seam; the data objects of table config_form fill it in.
#include <QSqlDatabase>
#include <QString>
#include <optional>

class ILayoutsGrade
{
public:
  virtual ~ILayoutsGrade() = default;
  // The stored layout of the grid objeto on screen form, or none. Raises on a failure.
  virtual std::optional<QString> Ler(const QSqlDatabase &conexao, int idOperador, const QString &form,
                                     const QString &objeto) = 0;
  // Updates the operator's row or inserts it (no commit of its own). Raises on a failure.
  virtual void Gravar(const QSqlDatabase &conexao, int idOperador, const QString &form, const QString &objeto,
                      const QString &config) = 0;
};

void RegistrarLayoutsGrade(ILayoutsGrade *armazem);
// Raises Exception when nothing was registered.
ILayoutsGrade &LayoutsGrade();
