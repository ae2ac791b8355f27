#pragma once
// What a list opened from another register is filtered by: the current product of the products
// list or the current person of the people list.
enum class TTipoFiltro { tfProduto = 0, tfFornecedor = 1 };
