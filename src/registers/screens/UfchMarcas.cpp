/*
 * Builds a record form with a single editor, bound to descricao.
 */
#include "registers/screens/UfchMarcas.h"

TfchMarcas::TfchMarcas(QWidget *parent) : TfchCadastro(QStringLiteral("TfchMarcas"), parent)
{
  edtDescricao = Editor(QStringLiteral("descricao"));
}
