#include "stock/CadastroPromocao.h"

#include "platform/db/DataSet.h"
#include "stock/ApoioEstoque.h"

namespace uCadastroPromocao {

void GravarPromocaoSemId(TDataSet &promocao, TDataSet &itens)
{
  const bool semId = promocao.FieldByName(QStringLiteral("idPromocao")).IsNull() ||
                     promocao.FieldByName(QStringLiteral("idPromocao")).AsInteger() < 1;
  if (promocao.State() == TDataSetState::dsInsert || promocao.State() == TDataSetState::dsEdit)
    promocao.Post();
  if (semId || !itens.Active()) {
    itens.Close();
    itens.Open();
  }
  // The form keeps editing the same promotion.
  promocao.Edit();
}

bool JaAdicionado(const TDataSet &itens, int64_t idProduto)
{
  if (!itens.Active())
    return false;
  const TField *f = itens.FindField(QStringLiteral("idProduto"));
  for (int i = 0; f && i < itens.RecordCount(); ++i)
    if (itens.ValueAt(i, f->Index()).toLongLong() == idProduto)
      return true;
  return false;
}

void AdicionarItem(TDataSet &promocao, TDataSet &itens, int64_t idProduto, Currency preco)
{
  itens.Append();
  itens.FieldByName(QStringLiteral("idPromocao")).SetValue(promocao.FieldByName(QStringLiteral("idPromocao")).Value());
  itens.FieldByName(QStringLiteral("idProduto")).SetValue(qint64(idProduto));
  itens.FieldByName(QStringLiteral("valVenda")).SetAsCurrency(preco);
  itens.Post();
}

TAdicao AdicionarPorCodigo(TDataSet &promocao, TDataSet &itens, const QString &texto, QString &nome)
{
  const QString codigo = texto.trimmed();
  QSqlQuery q = uEstoqueApoio::Executar(itens.Connection(),
      QStringLiteral("SELECT idProduto, nome, valVenda FROM produtos WHERE status = 'A' "
                     "AND (idProduto = :id OR codBarras = :barras) ORDER BY idProduto LIMIT 1"),
      {{"id", codigo}, {"barras", codigo}});
  if (!q.next())
    return TAdicao::NaoEncontrado;
  const int64_t id = q.value(0).toLongLong();
  nome = q.value(1).toString();
  const Currency preco = uEstoqueApoio::MoedaDe(q.value(2));
  q.finish();
  GravarPromocaoSemId(promocao, itens);
  if (JaAdicionado(itens, id))
    return TAdicao::JaAdicionado;
  AdicionarItem(promocao, itens, id, preco);
  itens.Refresh();
  return TAdicao::Adicionado;
}

int AdicionarGrupo(TDataSet &promocao, TDataSet &itens, int idGrupo)
{
  GravarPromocaoSemId(promocao, itens);
  QSqlQuery q = uEstoqueApoio::Executar(itens.Connection(),
      QStringLiteral("SELECT idProduto, valVenda FROM produtos WHERE status = 'A' AND idgrupoProduto = :g "
                     "ORDER BY idProduto"),
      {{"g", idGrupo}});
  QList<QPair<int64_t, Currency>> produtos;
  while (q.next())
    produtos << qMakePair(int64_t(q.value(0).toLongLong()), uEstoqueApoio::MoedaDe(q.value(1)));
  q.finish();
  int n = 0;
  for (const auto &[id, preco] : std::as_const(produtos)) {
    if (JaAdicionado(itens, id))
      continue;
    AdicionarItem(promocao, itens, id, preco);
    ++n;
  }
  itens.Refresh();
  return n;
}

Currency PrecoAlterado(Currency valor, bool aumentar, Currency percentual)
{
  const Currency parte = valor * percentual / 100;
  return aumentar ? valor + parte : valor - parte;
}

void AplicarAlteracaoRapida(TDataSet &itens, bool aumentar, Currency percentual)
{
  if (!itens.Active())
    return;
  for (int i = 1; i <= itens.RecordCount(); ++i) {
    itens.SetRecNo(i);
    TField &v = itens.FieldByName(QStringLiteral("valVenda"));
    itens.Edit();
    v.SetAsCurrency(PrecoAlterado(v.AsCurrency(), aumentar, percentual));
    itens.Post();
  }
  itens.Refresh();
}

QString VerificarGravacao(const TDataSet &promocao, const TDataSet &itens)
{
  const auto vazio = [&](const char *campo) {
    const TField &f = promocao.FieldByName(QString::fromLatin1(campo));
    return f.IsNull() || f.AsString().trimmed().isEmpty();
  };
  if (vazio("descricao"))
    return QStringLiteral("Informe a descrição.");
  if (vazio("dtInicio"))
    return QStringLiteral("Informe a data de inicio da promoção");
  if (vazio("dtFim"))
    return QStringLiteral("Informe a data do fim da promoção");
  if (vazio("hrInicio"))
    return QStringLiteral("Informe o horario de inicio da promoção");
  if (vazio("hrFim"))
    return QStringLiteral("Informe a horario do fim da promoção");
  if (itens.Active()) {
    const TField *f = itens.FindField(QStringLiteral("valVenda"));
    for (int i = 0; f && i < itens.RecordCount(); ++i) {
      const QVariant v = itens.ValueAt(i, f->Index());
      if (v.isNull() || uEstoqueApoio::MoedaDe(v) <= Currency())
        return QStringLiteral("O valor de venda deve ser maior que zero.");
    }
  }
  return {};
}

} // namespace uCadastroPromocao
