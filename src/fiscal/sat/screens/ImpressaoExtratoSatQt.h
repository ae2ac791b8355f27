#pragma once
// The page printer of the graphic CF-e extract (receipt-printer makers 2 and 6): QPrinter on the
// printer named in the receipt-printer section, with the preview when the station asks for it.
// The program calls this once at start-up.
void InstalarImpressaoExtratoSat();
