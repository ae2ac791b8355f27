#pragma once
// The sale screen's neighbours as tests play them: a product catalogue of scripted lines (kits and
// options included) and a scale that answers the readings it is given.
#include "core/Exceptions.h"
#include "data/qmc/DtoItem.h"
#include "qmc/VendaQmc.h"
#include "stock/DtoProduto.h"

#include "ApoioQmc.h"
#include "platform/db/Conexao.h"
#include "qmc/GerencialQmc.h"
#include "data/qmc/GerencialQmcApoio.h"
#include "support/ApoioSchema.h"
#include "support/TestDb.h"

#include <QMap>
#include <QTemporaryDir>
#include <QQueue>

namespace apoiovendaqmc {

using uDtoProduto::TListaProdutosDto;
using uDtoProduto::TProdutoDto;

class CatalogoRoteiro final : public vendaqmc::ICatalogoQmc
{
public:
  // A product with one price for any quantity.
  TProdutoDto &Produto(int64_t id, const QString &nome, const QString &un, const QString &preco)
  {
    auto p = std::make_shared<TProdutoDto>();
    p->SetID(id);
    p->Setnome(nome);
    p->Setun(un);
    auto pr = std::make_shared<TPrecoDto>();
    pr->SetID(1);
    pr->SetQtdeMinima(0);
    pr->SetValor(Currency::Parse(preco));
    p->ListaPrecos().Add(pr);
    // Registering an id again replaces the product. The returned reference is the stored object,
    // so a test can set more fields on it and later clones carry them.
    fProdutos[id] = p;
    return *p;
  }
  // idProduto is the product the option is offered for; id is the option's own product, and that
  // is the one stored in the DTO.
  void Opcional(int64_t idProduto, int64_t id, const QString &nome, const QString &valor)
  {
    auto o = std::make_shared<TOpcionalDto>();
    o->SetIdProduto(id);
    o->SetNome(nome);
    o->SetValor(Currency::Parse(valor));
    fOpcionais[idProduto].append(o);
  }
  // Pairs of component id and quantity per kit. GetKit clones the components, so their ids must
  // have been given to Produto before it runs.
  void Kit(int64_t id, QList<std::pair<int64_t, int>> componentes) { fKits[id] = componentes; }
  QString Falha;
  QStringList Buscas;

  std::unique_ptr<TProdutoDto> GetSaida(const QString &texto) override
  {
    // Recorded before the failure check, so a search that throws is counted too.
    Buscas << texto;
    if (!Falha.isEmpty())
      throw Exception(Falha);
    // Text that is not a number converts to 0. An unknown id gives an empty product, never null.
    const auto p = fProdutos.value(texto.toLongLong());
    return p ? p->Clone() : std::make_unique<TProdutoDto>();
  }
  std::unique_ptr<TListaProdutosDto> GetKit(const TProdutoDto &linha) override
  {
    auto lista = std::make_unique<TListaProdutosDto>();
    // A product that is no kit comes back as a list holding a copy of the line itself.
    if (!fKits.contains(linha.ID())) {
      lista->Add(std::shared_ptr<TProdutoDto>(linha.Clone()));
      return lista;
    }
    for (const auto &[id, qtde] : fKits.value(linha.ID())) {
      auto c = fProdutos.value(id)->Clone();
      // Two kits with 3 of a component each give 2 x 3 = 6.
      c->SetQuantidade(linha.Quantidade() * int64_t(qtde));
      lista->Add(std::shared_ptr<TProdutoDto>(std::move(c)));
    }
    return lista;
  }
  std::unique_ptr<TListaOpcionaisDto> GetOpcionais(const TProdutoDto &linha, int32_t) override
  {
    auto lista = std::make_unique<TListaOpcionaisDto>();
    for (const auto &o : fOpcionais.value(linha.ID()))
      lista->Add(std::shared_ptr<TOpcionalDto>(o->Clone()));
    return lista;
  }

private:
  QMap<int64_t, std::shared_ptr<TProdutoDto>> fProdutos;
  QMap<int64_t, QList<std::shared_ptr<TOpcionalDto>>> fOpcionais;
  QMap<int64_t, QList<std::pair<int64_t, int>>> fKits;
};

// Readings in kilograms or the scale's codes: 0 nothing on the plate, -1 unstable, -2 negative,
// -10 overweight, anything else below 0 no communication.
class BalancaRoteiro final : public vendaqmc::IBalancaQmc
{
public:
  bool Configurada_ = true;
  QQueue<double> Leituras;
  // Connections minus disconnections, so 0 after balanced use.
  int Conexoes = 0;

  bool Configurada() const override { return Configurada_; }
  void Conectar() override { ++Conexoes; }
  void Desconectar() override { --Conexoes; }
  void LerPeso() override
  {
    // With the queue empty the last weight stays. After -1 and 0.5 are queued, the first read is
    // unstable, and the second and third both give 0.5.
    if (!Leituras.isEmpty())
      fPeso = Leituras.dequeue();
  }
  bool Ok() const override { return fPeso > 0; }
  Currency Peso() const override { return Currency::FromDouble(fPeso); }
  QString Mensagem() const override
  {
    if (fPeso > 0)
      return QStringLiteral("Leitura Ok.");
    if (fPeso == 0)
      return QStringLiteral("Coloque o produto sobre a Balança.");
    if (fPeso == -1)
      return QStringLiteral("Peso Instável.");
    if (fPeso == -2)
      return QStringLiteral("Peso Negativo.");
    if (fPeso == -10)
      return QStringLiteral("Sobrepeso.");
    return QStringLiteral("Sem comunicação com a Balança.");
  }
  void Acompanhar(std::function<void()> aoLer) override { fAoLer = std::move(aoLer); }
  bool Acompanhando() const { return bool(fAoLer); }
  // A reading that arrives by itself later.
  void Chegar(double peso)
  {
    // The weight is stored before the callback runs, so the callback already reads the new value.
    fPeso = peso;
    if (fAoLer)
      fAoLer();
  }

private:
  double fPeso = 0;
  std::function<void()> fAoLer;
};

// The class's database with the order registers, a program connection and another station's.
struct BancoLancamento
{
  QTemporaryDir home;
  vztest::TestDb db;
  QSqlDatabase con, outra;

  bool Abrir()
  {
    qputenv("VZ_HOME", home.path().toUtf8());
    db.Apagar();
    SchemaPronto(db.Nome());
    con = AbrirConexao(db.Parametros());
    outra = AbrirConexao(db.Parametros());
    GerencialQmc::SetConnector(con);
    return apoioqmc::Cadastros(outra);
  }
  void Fechar()
  {
    // The class-wide handle is released first, so that it does not outlive the connection it was
    // copied from. The validity checks allow for an Abrir that never got that far.
    qmc::ConexaoDaClasse() = QSqlDatabase();
    if (outra.isValid())
      FecharConexao(outra);
    if (con.isValid())
      FecharConexao(con);
  }
};

} // namespace apoiovendaqmc
