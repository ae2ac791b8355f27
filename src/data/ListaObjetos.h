#pragma once
// Ordered list of plain in-memory objects held by shared ownership: removing an element or
// releasing the list releases the element unless someone else (a dialog, another list) still holds
// it. Lists whose Clear the system refuses derive from TListaRemoveAll.
#include "core/ExcecoesDados.h"

#include <QList>
#include <algorithm>
#include <functional>
#include <memory>

template <typename T>
class TListaObjetos
{
public:
  using Ptr = std::shared_ptr<T>;

  TListaObjetos() = default;
  virtual ~TListaObjetos() = default;
  TListaObjetos(const TListaObjetos &) = delete;
  TListaObjetos &operator=(const TListaObjetos &) = delete;

  qsizetype Count() const { return fItens.size(); }
  bool IsEmpty() const { return fItens.isEmpty(); }

  // The element at a position; EArgumentOutOfRange outside the list.
  T *GetObject(qsizetype Index) const { return Confere(Index).get(); }
  T *Objects(qsizetype Index) const { return GetObject(Index); }
  T *operator[](qsizetype Index) const { return GetObject(Index); }
  const Ptr &Compartilhado(qsizetype Index) const { return Confere(Index); }
  // Replaces the element at that position (the old one is released).
  void SetObject(qsizetype Index, Ptr Obj)
  {
    Confere(Index);
    fItens[Index] = std::move(Obj);
  }

  // Appends and returns the new position. A raw pointer is taken over.
  qsizetype Add(Ptr Obj)
  {
    fItens.append(std::move(Obj));
    return fItens.size() - 1;
  }
  qsizetype Add(T *Obj) { return Add(Ptr(Obj)); }

  T *First() const { return fItens.isEmpty() ? nullptr : fItens.first().get(); }
  // nullptr for an empty list.
  T *Last() const { return fItens.isEmpty() ? nullptr : fItens.last().get(); }

  void Delete(qsizetype Index)
  {
    Confere(Index);
    fItens.removeAt(Index);
  }
  // Removes and releases the first element until the list is empty.
  void RemoveAll()
  {
    while (!fItens.isEmpty())
      fItens.removeFirst();
  }
  // Stable sort of the list itself.
  void Sort(const std::function<bool(const T &, const T &)> &menor)
  {
    std::stable_sort(fItens.begin(), fItens.end(), [&](const Ptr &a, const Ptr &b) { return menor(*a, *b); });
  }

  auto begin() const { return fItens.cbegin(); }
  auto end() const { return fItens.cend(); }

protected:
  void ClearInterno() { fItens.clear(); }

private:
  const Ptr &Confere(qsizetype Index) const
  {
    if (Index < 0 || Index >= fItens.size())
      throw EArgumentOutOfRange(QStringLiteral("Argument out of range"));
    return fItens[Index];
  }

  QList<Ptr> fItens;
};

// A list whose Clear is refused: callers empty it with RemoveAll.
template <typename T>
class TListaRemoveAll : public TListaObjetos<T>
{
public:
  // Raises "Use a função RemoveAll" and leaves the list as it was.
  [[noreturn]] void Clear() { throw Exception(QStringLiteral("Use a função RemoveAll")); }
};
