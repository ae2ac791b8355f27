#pragma once
#include "schema/Campo.h"
#include "schema/ChaveEstrangeira.h"
#include "schema/Extras.h"
#include "schema/Indice.h"

#include <QString>
#include <memory>
#include <vector>

// One table as the schema declares it: columns, secondary indexes, foreign keys and extra steps.
class TTabela
{
public:
  explicit TTabela(int pVersao) : FVersao(pVersao) {}

  const QString &Comentario() const { return FComentario; }
  void SetComentario(const QString &v) { FComentario = v; }
  const QString &Nome() const { return FNome; }
  void SetNome(const QString &v) { FNome = v; }
  int Versao() const { return FVersao; }
  // Adds to the version: an extending builder raises it by the number of its own changes.
  void SetVersao(int v) { FVersao += v; }

  const std::vector<std::unique_ptr<TCampo>> &Campos() const { return FLstCampos; }
  const std::vector<std::unique_ptr<TIndice>> &Indices() const { return FLstIndices; }
  const std::vector<std::unique_ptr<TChaveEstrangeira>> &ChavesEstrangeiras() const { return FLstChavesEstrangeiras; }
  const std::vector<std::unique_ptr<TExtras>> &Extras() const { return FLstExtras; }

  TCampo *AddCampo(const QString &nome, TTipo tipo, int tamanho, int8_t decimais, const QString &valorPadrao,
                   bool semSinal, TObrigatoriedade obrigatoriedade, bool chavePrimaria,
                   const QString &comentario)
  {
    FLstCampos.push_back(std::make_unique<TCampo>(nome, tipo, tamanho, decimais, valorPadrao, semSinal,
                                                  obrigatoriedade, chavePrimaria, comentario));
    return FLstCampos.back().get();
  }
  TIndice *AddIndice(std::unique_ptr<TIndice> i) { FLstIndices.push_back(std::move(i)); return FLstIndices.back().get(); }
  TChaveEstrangeira *AddChaveEstrangeira(std::unique_ptr<TChaveEstrangeira> fk)
  {
    FLstChavesEstrangeiras.push_back(std::move(fk));
    return FLstChavesEstrangeiras.back().get();
  }
  TExtras *AddExtras(std::unique_ptr<TExtras> e) { FLstExtras.push_back(std::move(e)); return FLstExtras.back().get(); }

  // Lookups by name (case-insensitive, as MySQL names are); null when absent.
  TCampo *Campo(const QString &nome) const
  {
    for (const auto &c : FLstCampos)
      if (c->Nome().compare(nome, Qt::CaseInsensitive) == 0)
        return c.get();
    return nullptr;
  }

private:
  QString FComentario;
  QString FNome;
  int FVersao;
  std::vector<std::unique_ptr<TCampo>> FLstCampos;
  std::vector<std::unique_ptr<TIndice>> FLstIndices;
  std::vector<std::unique_ptr<TChaveEstrangeira>> FLstChavesEstrangeiras;
  std::vector<std::unique_ptr<TExtras>> FLstExtras;
};
