#pragma once
// How the commissions of a sale are computed and written. The finance posting reads the setting
// InfoGeral/TipoComissao as this number: ParcelaUnica (4) puts the commission on the first
// instalment only.
enum class TTipoComissao { Normal, Mesa, Item, Compartilhada, ParcelaUnica };
