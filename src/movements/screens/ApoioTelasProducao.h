#pragma once
// What the production and processing screens share: a lookup list that gives back the chosen
// row, the stock-place combo and the "[id] name" text of a chosen record.
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "data/Blo.h"
#include "platform/ui/DBGridEx.h"
#include "platform/ui/MDI.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>

class QHBoxLayout;
class QWidget;
class TComboBoxEx2;
class TDateEditEx;

namespace producao {

// The lookup list captioned titulo over sql (its "%%" take the typed text, its :names the values
// bound); empty until a search is typed when emBranco. The chosen row by column name, nothing when
// left.
std::optional<QVariantMap> EscolherNaLista(QWidget *pai, const QString &titulo, const QString &sql,
                                           const QVariantMap &valores = {}, bool emBranco = false);

// The active places ordered by id as code items, the default place of NF-e entries
// chosen (the first when that one is not listed).
void CarregarEstoques(TComboBoxEx2 *combo, const QSqlDatabase &conexao);

// "[id] name"; empty without an id.
QString TextoCodigo(qint64 id, const QString &nome);

// The "Periodo de: … a …" filter of a list, put on filtros: the seven days up to now.
void CriarPeriodoDaLista(QWidget *pai, QHBoxLayout *filtros, TDateEditEx *&inicio, TDateEditEx *&fim);

// The arguments every record form of these lists requires.
template <class TLista, class TObj>
void ExigirListaEDto(const TLista &aLista, const TObj *aDto)
{
  if (!aLista)
    throw Exception(QStringLiteral("Informe a Lista"));
  if (!aDto)
    throw Exception(QStringLiteral("Informe o Dto"));
}

// Opens the record form TFicha on an object of the list; a new object is the form's until it is
// saved, and is freed when no form opens.
template <class TFicha, class TObj>
void AbrirFichaDaLista(const std::shared_ptr<TObjLstDto<TObj>> &aLista, TObj *aDto)
{
  TMDI *mdi = MDI();
  auto *f = mdi ? qobject_cast<TFicha *>(mdi->template CriaForm<TFicha>()) : nullptr;
  if (f)
    f->Execute(aLista, aDto);
  else if (!aLista->Contains(aDto))
    delete aDto;
}

// "Adicionar" and "Editar" of a list: the form on a new object, or on the current one when there is one.
template <class TFicha, class TObj>
void AbrirFichaNova(const std::shared_ptr<TObjLstDto<TObj>> &aLista)
{
  AbrirFichaDaLista<TFicha>(aLista, new TObj());
}

template <class TFicha, class TObj>
void AbrirFichaAtual(const std::shared_ptr<TObjLstDto<TObj>> &aLista)
{
  if (aLista->IsEmpty())
    return;
  if (TObj *atual = aLista->GetObject())
    AbrirFichaDaLista<TFicha>(aLista, atual);
}

// The current object once "Deseja apagar o registro atual?" was not answered No; null otherwise.
template <class TObj>
TObj *ConfirmarApagarAtual(const TObjLstDto<TObj> &aLista, const QString &aTitulo)
{
  TObj *atual = aLista.IsEmpty() ? nullptr : aLista.GetObject();
  if (!atual ||
      Mensagem(QStringLiteral("Deseja apagar o registro atual?"), aTitulo, MB_YESNO | MB_ICONQUESTION) == IDNO)
    return nullptr;
  return atual;
}

// A list read anew takes the place of the old one (an object open in its form keeps the list it came
// from) and the grid shows it from its first row; an error is shown and the old list stays.
template <class TObj>
void TrocarLista(const TReturnObjLstDto<TObj> &aNova, std::shared_ptr<TObjLstDto<TObj>> &aLista, TDBGridEx *aGrade,
                 const QString &aTitulo)
{
  if (aNova.HasError) {
    Mensagem(aNova.Mensage, aTitulo, MB_ICONERROR);
    return;
  }
  aLista = aNova.Value;
  aGrade->SetDataSet(aLista->DataSource());
  if (aLista->DataSource())
    aLista->DataSource()->First();
}

} // namespace producao
