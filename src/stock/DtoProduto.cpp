#include "stock/DtoProduto.h"
#include "core/Numeros.h"

#include "data/Campos.h"
#include "core/Exceptions.h"
#include "stock/ApoioEstoque.h"

#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>

namespace uDtoProduto {

TProdutoDto::TProdutoDto(const QSqlDatabase &conexao) : fConexao(conexao) {}

void TProdutoDto::Clear()
{
  const QSqlDatabase conexao = fConexao;
  *this = TProdutoDto(conexao);
}

std::unique_ptr<TProdutoDto> TProdutoDto::Clone() const
{
  // The owned list deep-copies itself: each price row is cloned.
  return std::make_unique<TProdutoDto>(*this);
}

bool TProdutoDto::GetControleLote()
{
  if (fID <= 0)
    return false;
  QSqlQuery q(fConexao);
  q.prepare(QStringLiteral("SELECT controleLote FROM produtos WHERE idProduto = :id"));
  q.bindValue(QStringLiteral(":id"), qint64(fID));
  if (!q.exec())
    throw Exception(q.lastError().text());
  const bool achou = q.next();
  if (achou)
    fcontroleLote = q.value(0).toString() == u"S";
  q.finish();
  return achou ? fcontroleLote : false;
}

QString TProdutoDto::GetNomeEstendido(Currency qtde) const
{
  QString r = fnome;
  if (fPercentIBPTax > Currency()) {
    const TPrecoDto *preco = GetValorVenda(qtde);
    const Currency valorLinha = (preco ? preco->Valor() : Currency()) * qtde;
    const Currency imposto = valorLinha * fPercentIBPTax / 100;
    r += QStringLiteral(" Impostos: ") + FormatarValor(fPercentIBPTax, ffNumber, 2) + QStringLiteral("% ") +
         FormatarValor(imposto, ffNumber, 2) + u'$';
  }
  if (!fcest.isEmpty())
    r = QStringLiteral("CEST") + fcest + u' ' + r;
  return r;
}

std::unique_ptr<TListaOpcionaisDto> TProdutoDto::GetOpcionais(int32_t idTamanho) const
{
  auto lista = std::make_unique<TListaOpcionaisDto>();
  QSqlQuery q(fConexao);
  q.setForwardOnly(true);
  const bool comTamanho = idTamanho > 0;
  q.prepare(QStringLiteral("SELECT po.idOpcional, p.nome, ") +
            (comTamanho ? QStringLiteral("COALESCE(pt.valor, p.valVenda)") : QStringLiteral("p.valVenda")) +
            QStringLiteral(" AS valor FROM produtos_opcionais po "
                           "INNER JOIN produtos p ON p.idProduto = po.idOpcional AND p.status = 'A' ") +
            (comTamanho ? QStringLiteral("LEFT JOIN produtos_tamanho pt ON pt.idProduto = po.idOpcional "
                                         "AND pt.idTamanho = :tamanho ")
                        : QString()) +
            QStringLiteral("WHERE po.idProduto = :id ORDER BY po.idProdutoOpcional"));
  if (comTamanho)
    q.bindValue(QStringLiteral(":tamanho"), idTamanho);
  q.bindValue(QStringLiteral(":id"), qint64(fID));
  if (!q.exec())
    throw Exception(q.lastError().text());
  while (q.next()) {
    auto o = std::make_unique<TOpcionalDto>();
    o->SetIdProduto(q.value(0).toLongLong());
    o->SetNome(q.value(1).toString());
    o->SetValor(uEstoqueApoio::MoedaDe(q.value(2)));
    o->SetChecked(true);
    lista->Add(o.release());
  }
  q.finish();
  return lista;
}

std::optional<TTipoGrupo> TProdutoDto::GetTipoToEnum() const
{
  const qsizetype i = LetrasTipoGrupo().indexOf(fTipo.toUpper());
  if (i < 0)
    return std::nullopt;
  return TTipoGrupo(i);
}

TPrecoDto *TProdutoDto::GetValorVenda(Currency qtde) const
{
  const TListaPrecosDto &lista = *fLstPrecos;
  for (qsizetype i = lista.Count() - 1; i >= 0; --i) {
    TPrecoDto *p = lista.GetObject(i);
    if (Currency::FromInt(p->QtdeMinima()) <= qtde)
      return p;
  }
  return nullptr;
}

} // namespace uDtoProduto
