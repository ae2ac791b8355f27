#pragma once
// A box of the order sale screen and its dialogs whose key filter the screen's rules decide.
#include "platform/ui/EditEx.h"

#include <functional>

class TEditFiltroQmc : public TEditEx
{
public:
  explicit TEditFiltroQmc(QWidget *parent = nullptr) : TEditEx(parent) {}
  // Whether a typed character is taken; none: every character.
  std::function<bool(QChar)> Filtro;

protected:
  bool AceitaCaractere(QChar c) override { return TEditEx::AceitaCaractere(c) && (!Filtro || Filtro(c)); }
};

// Digits, comma and backspace: the amounts typed on these screens.
inline bool CaractereValorQmc(QChar c) { return c.isDigit() || c == u',' || c == u'\b'; }
