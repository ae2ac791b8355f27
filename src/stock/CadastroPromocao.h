#pragma once
// The rules of the promotion record form, over the data module's promotion and item datasets:
// adding products (each way posts the promotion first), the quick price change and the save checks.
#include "core/Currency.h"

#include <QString>
#include <cstdint>

class TDataSet;

namespace uCadastroPromocao {

enum class TAdicao { Adicionado, NaoEncontrado, JaAdicionado };

// Posts the promotion when it has no id yet, so that items can refer to it.
void GravarPromocaoSemId(TDataSet &promocao, TDataSet &itens);
bool JaAdicionado(const TDataSet &itens, int64_t idProduto);
// Appends (and posts) one item with that price.
void AdicionarItem(TDataSet &promocao, TDataSet &itens, int64_t idProduto, Currency preco);
// The active product whose id or main barcode equals the text (bound), with its sale price.
TAdicao AdicionarPorCodigo(TDataSet &promocao, TDataSet &itens, const QString &texto, QString &nome);
// Every active product of the group not yet in the promotion; the number added.
int AdicionarGrupo(TDataSet &promocao, TDataSet &itens, int idGrupo);
// Each item's price plus (aumentar) or minus its percentage, in currency arithmetic.
Currency PrecoAlterado(Currency valor, bool aumentar, Currency percentual);
void AplicarAlteracaoRapida(TDataSet &itens, bool aumentar, Currency percentual);
// The first save check that fails, in order; empty when the promotion may be saved.
QString VerificarGravacao(const TDataSet &promocao, const TDataSet &itens);

} // namespace uCadastroPromocao
