#include "registers/screens/UlstMarcas.h"

TlstMarcas::TlstMarcas(QWidget *parent) : TlstCadastro(QStringLiteral("TlstMarcas"), parent) {}
