#pragma once
// Pizza sizes as the sale screens and the bulk price adjustment handle them: plain records,
// apart from the table object of `tamanho` that the generic business object reads and writes.
#include "data/ListaObjetos.h"

#include <QString>
#include <cstdint>

namespace uDtoTamanho {

class TTamanhoDto
{
public:
  // An empty record: ID -1, no name, 0 slices and 0 flavours.
  TTamanhoDto() = default;
  TTamanhoDto(int32_t aId, const QString &aNome, int32_t aQtdeFatias, int32_t aQtdeSabores)
      : fID(aId), fNome(aNome), fQtdeFatias(aQtdeFatias), fQtdeSabores(aQtdeSabores) {}

  int32_t ID() const { return fID; }
  void SetID(int32_t v) { fID = v; }
  const QString &Nome() const { return fNome; }
  void SetNome(const QString &v) { fNome = v; }
  // Slices of the whole pizza.
  int32_t QtdeFatias() const { return fQtdeFatias; }
  void SetQtdeFatias(int32_t v) { fQtdeFatias = v; }
  // Most flavours one pizza of this size may carry.
  int32_t QtdeSabores() const { return fQtdeSabores; }
  void SetQtdeSabores(int32_t v) { fQtdeSabores = v; }

private:
  int32_t fID = -1;
  QString fNome;
  int32_t fQtdeFatias = 0;
  int32_t fQtdeSabores = 0;
};

// The name as the system spells it.
class TListaTamamhosDto : public TListaRemoveAll<TTamanhoDto>
{
};

} // namespace uDtoTamanho
