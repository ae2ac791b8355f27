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
                                      int64_t idOrigem)
{
  QString c = QStringLiteral("contas.historico LIKE ") + LiteralSQL::Texto(u'%' + MarcadorRestoDe(idConta) + u'%');
  if (!status.isEmpty())
    c += QStringLiteral(" AND contas.status = ") + LiteralSQL::Texto(status);
  // Every remainder copies its account's origin: with a known one the origin's index narrows the
  // search to that document's accounts.
  const financeiro::TTipoOrigem origem = OrigemDasLetras(tpOrigem);
  if (origem != financeiro::TTipoOrigem::toSem && idOrigem > 0)
    c += QStringLiteral(" AND contas.idOrigem = ") + QString::number(idOrigem) +
         QStringLiteral(" AND contas.tpOrigem = ") + LiteralSQL::Texto(LetrasOrigem(origem));
  return c;
}

QStringList TContaBlo::LinhasVinculadas(const QString &status) const
{
  const TContaDto *c = Registro();
  QStringList linhas = GetDefaultSelect();
  linhas << QStringLiteral("WHERE ") +
                CondicaoVinculadas(status, c ? c->IdConta.Value() : 0, c ? c->TpOrigem.Value() : QString(),
                                   c ? c->IdOrigem.Value() : 0)
         << QStringLiteral("ORDER BY contas.idConta");
  return linhas;
}

TReturnObjLstDto<TContaDto> TContaBlo::GetContasVinculasBaixadas()
{
  return GetList(LinhasVinculadas(LetraStatusConta(TStatusConta::scPago)));
}

TReturnObjLstDto<TContaDto> TContaBlo::GetContasVinculasEmAberto()
{
  return GetList(LinhasVinculadas(LetraStatusConta(TStatusConta::scAberto)));
}

QStringList TContaBlo::LinhasDebitosEmAberto(int32_t idPessoa) const
{
  QStringList linhas = GetDefaultSelect();
  linhas << QStringLiteral("WHERE contas.tipo = 'C' AND contas.status = 'A' AND contas.idPessoa = ") +
                QString::number(idPessoa)
         << QStringLiteral("ORDER BY contas.dtVencimento");
  return linhas;
}

TReturnObjLstDto<TContaDto> TContaBlo::GetDebitosEmAberto(int32_t idPessoa)
{
  return GetList(LinhasDebitosEmAberto(idPessoa));
}

QStringList TContaBlo::LinhasSelectById(int64_t idConta) const
{
  QStringList linhas = GetDefaultSelect();
  linhas << QStringLiteral("WHERE contas.idConta = ") + QString::number(idConta);
  return linhas;
}

TReturnCustom<std::shared_ptr<TContaDto>> TContaBlo::SelectById(int64_t idConta)
{
  return SelecionarUm(LinhasSelectById(idConta), false);
}

QStringList TContaBlo::LinhasSelectByOrigem(const QString &aOrigem, int64_t idOrigem) const
{
  QStringList linhas = GetDefaultSelect();
  linhas << QStringLiteral("WHERE contas.tpOrigem = ") + LiteralSQL::Texto(aOrigem) +
                QStringLiteral(" AND contas.idOrigem = ") + QString::number(idOrigem);
  return linhas;
}

TReturnObjLstDto<TContaDto> TContaBlo::SelectByOrigem(const QString &aOrigem, int64_t idOrigem)
{
  return GetList(LinhasSelectByOrigem(aOrigem, idOrigem));
}
