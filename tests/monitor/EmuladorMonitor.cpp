// The ESC/POS emulator of the printing tests, built into this folder's tests as well.
#include "printing/EmuladorEscPos.cpp"
