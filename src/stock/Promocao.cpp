#include "stock/Promocao.h"

#include "core/Clock.h"
#include "stock/ApoioEstoque.h"

#include <QTime>

namespace UPromocao {

void TPromocao::GetPromocao(const QSqlDatabase &conexao)
{
  QList<TProduto> novos;
  QSqlQuery q = uEstoqueApoio::Executar(conexao,
      QStringLiteral("SELECT p.hrInicio, p.hrFim, pi.idProduto, pi.valVenda, p.domingo, p.segunda, p.terca, "
                     "p.quarta, p.quinta, p.sexta, p.sabado "
                     "FROM promocao p INNER JOIN promocao_itens pi ON pi.idPromocao = p.idPromocao "
                     "WHERE :hoje BETWEEN p.dtInicio AND p.dtFim AND pi.idProduto IS NOT NULL "
                     "ORDER BY p.idPromocao, pi.idPromocaoItens"),
      {{"hoje", vz::Today()}});
  // The hour test is to the second, as the times are stored.
  const QTime agora = vz::TimeNow();
  const QTime hora(agora.hour(), agora.minute(), agora.second());
  while (q.next()) {
    const QTime inicio = q.value(0).toTime();
    const QTime fim = q.value(1).toTime();
    if (!inicio.isValid() || !fim.isValid() || hora < inicio || hora > fim)
      continue;
    TProduto p;
    p.IdProduto = q.value(2).toLongLong();
    p.ValVenda = uEstoqueApoio::MoedaDe(q.value(3));
    p.Domingo = q.value(4).toString();
    p.Segunda = q.value(5).toString();
    p.Terca = q.value(6).toString();
    p.Quarta = q.value(7).toString();
    p.Quinta = q.value(8).toString();
    p.Sexta = q.value(9).toString();
    p.Sabado = q.value(10).toString();
    novos.append(p);
  }
  q.finish();
  fProdutos = novos;
}

bool TPromocao::VerificarPromocao(int64_t idProduto)
{
  const int dia = vz::Today().dayOfWeek(); // 1 Monday .. 7 Sunday
  for (const TProduto &p : std::as_const(fProdutos)) {
    if (p.IdProduto != idProduto)
      continue;
    const QString *flags[] = {&p.Segunda, &p.Terca, &p.Quarta, &p.Quinta, &p.Sexta, &p.Sabado, &p.Domingo};
    if (*flags[dia - 1] == u"S") {
      fValorVenda = p.ValVenda;
      return true;
    }
  }
  return false;
}

} // namespace UPromocao
