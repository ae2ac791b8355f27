#pragma once
// The order closing's way into the counter-sale screen, installed by the desktop program.
void InstalarAbridorVendaBalcaoQt();
