#include "data/blo/Contas.h"

#include "data/LiteralSQL.h"
#include "data/ConstantesFinanceiro.h"

QStringList TContaBlo::GetDefaultSelect() const
{
  QStringList linhas = TBLO::GetDefaultSelect();
  linhas.insert(1, QStringLiteral("  p.razaoSocial,"));
  linhas << QStringLiteral("LEFT JOIN pessoas AS p ON p.idPessoa = contas.idPessoa");
  return linhas;
}

QString TContaBlo::CondicaoVinculadas(const QString &status, int64_t idConta, const QString &tpOrigem,
                                      int64_t idOrigem, QVariantList &valores)
{
  // The marker is digits between fixed letters: no wildcard of its own.
  QString c = QStringLiteral("contas.historico LIKE ?");
  valores << QString(u'%' + MarcadorRestoDe(idConta) + u'%');
  if (!status.isEmpty()) {
    c += QStringLiteral(" AND contas.status = ?");
    valores << status;
  }
  // Every remainder copies its account's origin: with a known one the origin's index narrows the
  // search to that document's accounts.
  const financeiro::TTipoOrigem origem = OrigemDasLetras(tpOrigem);
  if (origem != financeiro::TTipoOrigem::toSem && idOrigem > 0) {
    c += QStringLiteral(" AND contas.idOrigem = ? AND contas.tpOrigem = ?");
    valores << qint64(idOrigem) << LetrasOrigem(origem);
  }
  return c;
}

TComandoSql TContaBlo::LinhasVinculadas(const QString &status) const
{
  const TContaDto *c = Registro();
  TComandoSql r{GetDefaultSelect(), {}};
  r.Linhas << QStringLiteral("WHERE ") + CondicaoVinculadas(status, c ? c->IdConta.Value() : 0,
                                                            c ? c->TpOrigem.Value() : QString(),
                                                            c ? c->IdOrigem.Value() : 0, r.Valores)
           << QStringLiteral("ORDER BY contas.idConta");
  return r;
}

TReturnObjLstDto<TContaDto> TContaBlo::GetContasVinculasBaixadas()
{
  return GetList(LinhasVinculadas(LetraStatusConta(TStatusConta::scPago)));
}

TReturnObjLstDto<TContaDto> TContaBlo::GetContasVinculasEmAberto()
{
  return GetList(LinhasVinculadas(LetraStatusConta(TStatusConta::scAberto)));
}

TComandoSql TContaBlo::LinhasDebitosEmAberto(int32_t idPessoa) const
{
  return {GetDefaultSelect() << QStringLiteral("WHERE contas.tipo = 'C' AND contas.status = 'A' AND contas.idPessoa = ?")
                             << QStringLiteral("ORDER BY contas.dtVencimento"),
          {idPessoa}};
}

TReturnObjLstDto<TContaDto> TContaBlo::GetDebitosEmAberto(int32_t idPessoa)
{
  return GetList(LinhasDebitosEmAberto(idPessoa));
}

TComandoSql TContaBlo::LinhasSelectById(int64_t idConta) const
{
  return {GetDefaultSelect() << QStringLiteral("WHERE contas.idConta = ?"), {qint64(idConta)}};
}

TReturnCustom<std::shared_ptr<TContaDto>> TContaBlo::SelectById(int64_t idConta)
{
  return SelecionarUm(LinhasSelectById(idConta), false);
}

TComandoSql TContaBlo::LinhasSelectByOrigem(const QString &aOrigem, int64_t idOrigem) const
{
  return {GetDefaultSelect() << QStringLiteral("WHERE contas.tpOrigem = ? AND contas.idOrigem = ?"),
          {aOrigem, qint64(idOrigem)}};
}

TReturnObjLstDto<TContaDto> TContaBlo::SelectByOrigem(const QString &aOrigem, int64_t idOrigem)
{
  return GetList(LinhasSelectByOrigem(aOrigem, idOrigem));
}
