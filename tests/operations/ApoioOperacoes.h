#pragma once
// Fixture of the stock-operation screens: the whole schema, the data module with its shared
// datasets, the main window, the products and places of the lookup tests, two operation natures,
// a second station that writes the rows and reads back what the screens wrote, a scripted
// chooser for the lookup's lists and a scripted operator.
#include "foundation/OperadorLogado.h"
#include "foundation/ValoresProcesso.h"
#include "platform/db/Conexao.h"
#include "stock/ApoioCadastroEstoque.h"
#include "stock/Estoque.h"
#include "support/ApoioDados.h"
#include "support/ApoioTelas.h"
#include "support/DialogosRoteiro.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <functional>

// The lookup's product list answered by product id (none queued, or not listed: cancelled).
class EscolhaPorId final : public uEstoque::IEscolhaEstoque
{
public:
  QList<qint64> Produtos;
  QList<QList<QVariantMap>> ListasProdutos;

  std::optional<QVariantMap> EscolherProduto(const uEstoque::TPedidoListaProdutos &pedido) override
  {
    const QList<QVariantMap> linhas = pedido.Executar(QStringLiteral("%"), 0);
    ListasProdutos << linhas;
    const qint64 id = Produtos.isEmpty() ? 0 : Produtos.takeFirst();
    for (const QVariantMap &l : linhas)
      if (l.value(QStringLiteral("Id. Produto")).toLongLong() == id)
        return l;
    return std::nullopt;
  }
  std::optional<int> EscolherEstoque(QObject *, const QSqlDatabase &) override { return std::nullopt; }
  std::optional<int> EscolherTabelaPreco(QObject *, const QSqlDatabase &, int) override { return std::nullopt; }
};

class ApoioOperacoes
{
public:
  vztest::TestDb fDb;
  ApoioTelas fTelas;
  QSqlDatabase fOutra;
  EscolhaPorId *fEscolha = nullptr;
  DialogosRoteiro *fOp = nullptr;

  void Criar()
  {
    fTelas.Criar(fDb);
    fOutra = AbrirConexao(fDb.Parametros());
  }
  void Destruir()
  {
    fTelas.Destruir();
    if (fOutra.isValid())
      FecharConexao(fOutra);
  }
  // Per test: places 1 "Loja" and 2 "Deposito", natures 901 (exit), 902 and 903 (entry), no movement, every
  // stock at zero; a fresh lookup, chooser and operator; the main window.
  bool Preparar()
  {
    IdOperadorLogado = QStringLiteral("7");
    NomeOperadorLogado = QStringLiteral("MARIA");
    uEstoque::TEstoque::RedefinirParaTestes();
    auto escolha = std::make_unique<EscolhaPorId>();
    fEscolha = escolha.get();
    uEstoque::InstalarEscolhaEstoque(std::move(escolha));
    fOp = &DialogosRoteiro::Instalar();
    for (const char *s : {"DELETE FROM itens", "DELETE FROM movimentacao", "DELETE FROM itens_compras", "DELETE FROM compras"})
      if (!Executar(fOutra, QString::fromLatin1(s)))
        return false;
    if (!apoioestoque::CadastrosEstoque(fOutra))
      return false;
    if (!Executar(fOutra, QStringLiteral("INSERT IGNORE INTO nat_op (idNatOp, descricao, tipo) VALUES "
                                         "(901, 'SAIDA TRANSF', 'S'), (902, 'ENTRADA TRANSF', 'E'), (903, 'DEVOLUCAO', 'E')")) ||
        !fOutra.commit())
      return false;
    fTelas.AbrirJanela();
    return true;
  }
  void Limpar()
  {
    fTelas.FecharJanela();
    fTelas.DM().zqEstoque->Close();
    fTelas.DM().zqMovimentacao->Close();
    fTelas.DM().zqItens->Close();
    uEstoque::TEstoque::RedefinirParaTestes();
    uEstoque::InstalarEscolhaEstoque(nullptr);
    DialogosRoteiro::Desinstalar();
  }

  // The stock of a product at a place (and its total), written by the second station.
  bool Estoque(int idProduto, int idEstoque, const QString &qtde)
  {
    return Executar(fOutra, QStringLiteral("UPDATE estoque_multiplo SET estoque = ") + qtde +
                                QStringLiteral(" WHERE idProduto = ") + QString::number(idProduto) +
                                QStringLiteral(" AND idEstoque = ") + QString::number(idEstoque)) &&
           fOutra.commit();
  }
  // What the second station reads now.
  QString Ler(const QString &sql)
  {
    const QString r = Linhas(fOutra, sql);
    fOutra.rollback();
    return r;
  }
  QString EstoqueEm(int idProduto, int idEstoque)
  {
    return Ler(QStringLiteral("SELECT CAST(estoque AS CHAR) FROM estoque_multiplo WHERE idProduto = ") +
               QString::number(idProduto) + QStringLiteral(" AND idEstoque = ") + QString::number(idEstoque));
  }

  // The shop works with place 1 only (so it counted one place at start-up); then another station
  // registers place 2 "DEPÓSITO" and the product 123 holds 25 at place 1 and 15 there, 40 in all.
  bool SegundoLocalNaSessao()
  {
    if (!Executar(fOutra, QStringLiteral("DELETE FROM estoque_multiplo WHERE idEstoque = 2")) ||
        !Executar(fOutra, QStringLiteral("DELETE FROM estoque WHERE idEstoque = 2")) || !fOutra.commit())
      return false;
    uEstoque::TEstoque::RedefinirParaTestes();
    return Executar(fOutra, QStringLiteral("INSERT INTO estoque (idEstoque, status, descricao) VALUES (2, 'A', 'DEPÓSITO')")) &&
           fOutra.commit() && apoioestoque::EstoqueDe(fOutra, 123, QStringLiteral("40")) &&
           Estoque(123, 1, QStringLiteral("25")) && Estoque(123, 2, QStringLiteral("15"));
  }

  template <class T>
  T *Tela()
  {
    return qobject_cast<T *>(fTelas.Mdi().FindForm(QString::fromLatin1(T::staticMetaObject.className())));
  }
};

// Types over what a box holds, as an operator does.
inline void Digitar(QLineEdit *ed, const QString &texto)
{
  ed->setFocus();
  ed->selectAll();
  QTest::keyClick(ed, Qt::Key_Backspace);
  QTest::keyClicks(ed, texto);
}

// Runs acao on the next modal dialog of class T, once it is on screen.
template <class T>
void NoDialogo(std::function<void(T *)> acao)
{
  auto *espera = new QTimer(qApp);
  espera->setInterval(5);
  QObject::connect(espera, &QTimer::timeout, espera, [espera, acao] {
    auto *d = qobject_cast<T *>(QApplication::activeModalWidget());
    if (!d || !d->isVisible())
      return;
    espera->stop();
    espera->deleteLater();
    acao(d);
  });
  espera->start();
}
