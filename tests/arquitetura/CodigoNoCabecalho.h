#pragma once
// Each class's code where its header is: a .cpp file of src/ defines methods only of the classes its
// own header (the one of the same name beside it) or the file itself declares; a file without such a
// header may register screens or keep helpers of its own (static, or in an anonymous namespace), but
// defines no method or function that another header declares.
#include <QString>
#include <QStringList>

namespace cabecalhos {

// The text with comments, string and character literals and preprocessor lines blanked, lines kept.
QString SoCodigo(const QString &texto);

// The names of the functions and methods the text defines outside an anonymous namespace and not
// static, each as "line: name" with the name as written (qualified where the definition qualifies it).
QStringList DefinicoesExternas(const QString &texto);

// What runs against the rule in the .cpp files of src/ under raiz: in a file without its own header each
// external definition, as "src/folder/File.cpp:line: name is defined in a file without its own header";
// in one with a header each method of a class neither declares, as
// "src/folder/File.cpp:line: Class::method belongs to a class its header does not declare".
QStringList ForaDoCabecalho(const QString &raiz);

} // namespace cabecalhos
