#include "operations/screens/EscolhasImportacao.h"

#include "core/Dialogos.h"
#include "finance/Financeiro.h"
#include "foundation/Configuracoes.h"
#include "foundation/ListaCodigoTexto.h"
#include "foundation/OperadorLogado.h"
#include "payments/ControleCaixa.h"
#include "platform/db/ComandosPreparados.h"
#include "platform/db/Transacao.h"
#include "platform/ui/ComboBoxEx2.h"

#include <QSqlQuery>
#include <QStringList>

namespace {

bool EscolhaFeita(const TComboBoxEx2 *cb)
{
  return cb->currentIndex() >= 0 && cb->GetCode().toString() != u"-1";
}

bool RecusarEscolha(TComboBoxEx2 *cb, const QString &texto, const QString &titulo)
{
  Mensagem(texto, titulo, MB_ICONINFORMATION);
  cb->setFocus();
  return false;
}

} // namespace

void TCombosImportacao::Preencher(const QSqlDatabase &conexao) const
{
  cbImpCadastro->SetItems({QStringLiteral("[S] Sim"), QStringLiteral("[N] Não")});
  cbImpCadastro->SetIndexByCode(
      GetConfig(QStringLiteral("importacaoNFe"), QStringLiteral("ImpostosDoCadastro"), QStringLiteral("S"), conexao), 0);
  cbNatop->SetItems(GetListaCodigoTexto(conexao, QStringLiteral("SELECT idNatOp, descricao FROM nat_op WHERE tipo = \"E\""),
                                        QStringLiteral("idNatOp"), QStringLiteral("descricao")));
  cbNatop->SetItemIndex(-1);
  cbFormaPgto->SetItems(GetListaCodigoTexto(conexao, QStringLiteral("SELECT * FROM tipo_pg ORDER BY codTipoPg"),
                                            QStringLiteral("codTipoPg"), QStringLiteral("descricao")));
  cbFormaPgto->SetItemIndex(-1);
  QStringList caixas = GetListaCaixas(IdOperadorLogado, 0, conexao);
  if (caixas.size() > 1)
    caixas.removeFirst();
  cbCaixa->SetItems(caixas);
  cbCaixa->SetItemIndex(-1);
  cbContasCaixa->SetItems(GetListaContasCaixa(QStringLiteral("D"), 2, conexao));
  cbContasCaixa->SetItemIndex(-1);
  PreencherCFOPs(conexao);
  EncerrarLeitura(conexao);
}

void TCombosImportacao::PreencherCFOPs(const QSqlDatabase &conexao) const
{
  cbCFOP->Clear();
  if (!EscolhaFeita(cbNatop))
    return;
  QSqlQuery q = ExecutarPreparado(conexao, QStringLiteral("SELECT codCFOP, descricao FROM cfops WHERE idNatOp= ? ORDER BY codCFOP"),
                                  {cbNatop->GetCode().toInt()});
  QStringList itens;
  while (q.next())
    itens << QStringLiteral("[") + q.value(0).toString() + QStringLiteral("]  ") + q.value(1).toString();
  cbCFOP->SetItems(itens);
  cbCFOP->SetItemIndex(-1);
  EncerrarLeitura(q, conexao);
}

std::optional<importacaonfe::TEscolhasImportacao> TCombosImportacao::Ler(const QSqlDatabase &conexao, const QString &titulo) const
{
  SetConfig(QStringLiteral("importacaoNFe"), QStringLiteral("ImpostosDoCadastro"), cbImpCadastro->GetCode().toString(), conexao, false);
  if (!EscolhaFeita(cbNatop) || cbNatop->GetCode().toInt() <= 0)
    return RecusarEscolha(cbNatop, QStringLiteral("Selecione a natureza de operação."), titulo), std::nullopt;
  if (!EscolhaFeita(cbCFOP))
    return RecusarEscolha(cbCFOP, QStringLiteral("Selecione o CFOP."), titulo), std::nullopt;
  importacaonfe::TEscolhasImportacao e;
  e.idNatOp = cbNatop->GetCode().toInt();
  e.codCfop = cbCFOP->GetCode().toString();
  e.impCadastro = cbImpCadastro->GetCode().toString();
  if (!EscolhaFeita(cbCaixa)) {
    if (Mensagem(QStringLiteral("Os dados para a importação das duplicatas não estão selecionados, deseja continuar?"), titulo,
                 MB_YESNO | MB_ICONQUESTION) != IDYES) {
      cbCaixa->setFocus();
      return std::nullopt;
    }
    return e;
  }
  if (!EscolhaFeita(cbFormaPgto))
    return RecusarEscolha(cbFormaPgto, QStringLiteral("Selecione uma forma de pagamento."), titulo), std::nullopt;
  if (!EscolhaFeita(cbContasCaixa))
    return RecusarEscolha(cbContasCaixa, QStringLiteral("Selecione uma conta do caixa."), titulo), std::nullopt;
  if (!TControleCaixa::GetInstance(conexao)->VerificarCaixa(cbCaixa->GetCode().toInt(), -1, true))
    return std::nullopt;
  e.idCaixa = cbCaixa->GetCode().toInt();
  e.codTipoPg = cbFormaPgto->GetCode().toString();
  e.codContasCaixa = cbContasCaixa->GetCode().toString();
  return e;
}
