#pragma once
#include <QString>
#include <QStringList>

enum TIndexKind { ikIndex, ikUnique };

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

  void AddCampo(const QString &campo)
  {
    fCampo = campo;
    FLstCampos << campo;
  }

private:
  QString FNome;
  QStringList FLstCampos;
  QString fCampo;
  TIndexKind FIndexKind = ikIndex;
  QString FTabela;
};
