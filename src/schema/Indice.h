#pragma once
#include <QString>
#include <QList>
#include <QStringList>

// ikTexto: a full-text index, for searching words and word beginnings of a text column.
enum TIndexKind { ikIndex, ikUnique, ikTexto };

// One secondary index (the primary key is not an index here).
class TIndice
{
public:
  TIndice() = default;

  const QString &Nome() const { return FNome; }
  void SetNome(const QString &v) { FNome = v; }
  const QStringList &Campos() const { return FLstCampos; }
  const QString &Campo() const { return fCampo; }
  TIndexKind IndexKind() const { return FIndexKind; }
  void SetIndexKind(TIndexKind v) { FIndexKind = v; }
  const QString &Tabela() const { return FTabela; }
  void SetTabela(const QString &v) { FTabela = v; }

  // prefixo: how many leading characters of the column the index holds (0: the whole column).
  void AddCampo(const QString &campo, int prefixo = 0)
  {
    fCampo = campo;
    FLstCampos << campo;
    FPrefixos << prefixo;
  }
  int Prefixo(int i) const { return i >= 0 && i < FPrefixos.size() ? FPrefixos.at(i) : 0; }

private:
  QString FNome;
  QStringList FLstCampos;
  QList<int> FPrefixos;
  QString fCampo;
  TIndexKind FIndexKind = ikIndex;
  QString FTabela;
};
