#pragma once
// Load files of the label scales: the item list (code, price, by weight or unit, shelf life,
// description) in the layout of the scale maker, one writer per maker behind one interface.
#include "core/Currency.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace uArqProdutosBalanca {

enum class TTipoVenda
{
  tvPorPeso,
  tvPorUnidade,
  tvPorPesoEAN13,
  tvPorPesoGlaciado,
  tvPorPesoDrenado,
  tvPorUnidadeEAN13
};

struct TProduto
{
  qint64 ID = 0;
  QString Descricao1;
  QString Descricao2;
  Currency Preco;
  int Validade = 0;
  TTipoVenda TipoVenda = TTipoVenda::tvPorUnidade;
  int Departamento = 1;
};

class TListaProdutos
{
public:
  void Add(std::unique_ptr<TProduto> produto) { fItens.push_back(std::move(produto)); }
  int Count() const { return int(fItens.size()); }
  TProduto *GetObject(int i) const { return fItens.at(size_t(i)).get(); }
  void SetObject(int i, std::unique_ptr<TProduto> produto) { fItens.at(size_t(i)) = std::move(produto); }

private:
  std::vector<std::unique_ptr<TProduto>> fItens;
};

// "KG" in any case, nothing around it, is sold by weight.
TTipoVenda TipoVendaDaUnidade(const QString &un);

class IArqProdutos
{
public:
  virtual ~IArqProdutos() = default;
  virtual void SetListaProdutos(const TListaProdutos &lista) = 0;
  // Raises "Pasta não encontrada." when the folder does not exist; nothing is written then.
  virtual void Salvar(const QString &pasta) = 0;
};

class AArqProdutos : public IArqProdutos
{
public:
  void SetListaProdutos(const TListaProdutos &lista) override;
  void Salvar(const QString &pasta) override;
  const QStringList &Arquivo() const { return fArquivo; }

protected:
  virtual QString NomeArquivo() const = 0;
  virtual QString Linha(const TProduto &p) const = 0;

private:
  QStringList fArquivo;
};

class TArqProdutosToledo : public AArqProdutos
{
protected:
  QString NomeArquivo() const override { return QStringLiteral("CADASTRO.TXT"); }
  QString Linha(const TProduto &p) const override;
};

class TArqProdutosUPX : public AArqProdutos
{
protected:
  QString NomeArquivo() const override { return QStringLiteral("CADTXT.TXT"); }
  QString Linha(const TProduto &p) const override;
};

enum class TModeloBalanca
{
  Toledo = 0,
  Upx = 1
};

std::unique_ptr<AArqProdutos> CriarArquivo(TModeloBalanca modelo);
// The active products marked for the scales, by id.
TListaProdutos ProdutosBalanca(const QSqlDatabase &conexao);

// Settings of the screen: the folder and the maker.
QString PastaCarga(const QSqlDatabase &conexao);
TModeloBalanca ModeloCarga(const QSqlDatabase &conexao);
// Both written and committed together.
void GravarEscolha(const QSqlDatabase &conexao, const QString &pasta, TModeloBalanca modelo);

} // namespace uArqProdutosBalanca
