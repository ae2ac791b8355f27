#pragma once
// Each class's code where its header is: a .cpp file of src/ without a header of the same name beside
// it may register screens or keep helpers of its own (static, or in an anonymous namespace), but
// defines no method or function that another header declares.
#include <QString>
#include <QStringList>

namespace cabecalhos {

// The text with comments, string and character literals and preprocessor lines blanked, lines kept.
QString SoCodigo(const QString &texto);

// The names of the functions and methods the text defines outside an anonymous namespace and not
// static, each as "line: name" with the name as written (qualified where the definition qualifies it).
QStringList DefinicoesExternas(const QString &texto);

// For every .cpp of src/ under raiz without its own header, each external definition, as
// "src/folder/File.cpp:line: name is defined in a file without its own header".
QStringList ForaDoCabecalho(const QString &raiz);

} // namespace cabecalhos
