#include "registers/screens/UlstClassificacao.h"

#include "foundation/screens/UlstAuxiliar.h"

TlstClassificacao::TlstClassificacao(QWidget *parent) : TlstCadastro(QStringLiteral("TlstClassificacao"), parent)
{
  // Rows whose key and text colour are numbers and whose highlight is set; others as usual.
  cxGrid1DBTableView1->setItemDelegate(TlstAuxiliar::ListaClassificacao(cxGrid1DBTableView1));
}
