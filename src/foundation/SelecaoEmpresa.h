#pragma once
#include <QString>
#include <QStringList>

// The company choice: the configuration files beside the program whose names begin with the
// product code, and the last confirmed choice kept in "empresa.ini".
class TSelecaoEmpresa
{
public:
  // sModulo is the product code; pasta the program folder (with trailing separator).
  TSelecaoEmpresa(const QString &sModulo, const QString &pasta);

  // Full paths: product code + "*.cfg", then the same with "x" appended.
  const QStringList &Arquivos() const { return fArquivos; }
  // Index of the item to select at show: the remembered file when listed, the only file when there
  // is one, else -1.
  int IndiceInicial() const;
  // One file or none: the window chooses by itself.
  bool Automatica() const { return fArquivos.size() <= 1; }
  // Writes the confirmed choice into "empresa.ini".
  void Gravar(const QString &arquivo) const;
  QString ArquivoLembrado() const;

private:
  QString fModulo;
  QString fPasta;
  QStringList fArquivos;
};
