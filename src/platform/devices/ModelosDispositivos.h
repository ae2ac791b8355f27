#pragma once
// Device enumerations whose ordinals the file keeps.
enum TTerminalModelo { terNenhum, terWilbor };
enum TBalancaModelo {
  balNenhum, balFilizola, balToledo, balToledo2090, balToledo2180, balUrano, balLucasTec, balMagna,
  balDigitron, balMagellan, balUranoPOP, balLider, balRinnert, balMuller, balSaturno, balAFTS,
  balGenerica, balLibratek, balMicheletti, balAlfa, balToledo9091_8530_8540, balWeightechWT1000,
  balMarelCG62XL, balWeightechWT3000_ABS, balToledo2090N, balToledoBCS21, balPrecision,
  balDigitron_UL, balLibratekWT3000IR, balToledoTi420, balWeightechWT27R_ETH, balCapital, balMarte
};
enum TSerialParity { pNone, pOdd, pEven, pMark, pSpace };
enum TSerialHandShake { hsNenhum, hsXON_XOFF, hsRTS_CTS, hsDTR_DSR };
enum TSerialStop { s1, s1eMeio, s2 };
