/*
 * Turns the differences found in a count into cash book entries. It first reads the two accounts
 * that surpluses and shortages go to, so a missing setting ends the count before the operator has
 * typed anything. It then builds one row per payment type with the box's balance, hands the model
 * to the installed count screen, and walks the same rows again to post those that differ.
 */
#include "payments/cash/BatimentoCaixa.h"

#include "data/blo/LivroCaixa.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "payments/ControleCaixa.h"
#include "payments/cash/BatimentoCaixaModelo.h"
#include "payments/cash/SqlCaixa.h"
#include "platform/db/Transacao.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

bool BatimentoCaixa(TControleCaixa &controle, int Caixa, int Operador, const QDateTime &T, const QDateTime &abertura)
{
  Q_UNUSED(abertura);
  const QSqlDatabase &con = controle.Conexao();
  try {
    const QString entrada = caixa::ConfigInfoGeral(con, u"codContasCaixaBatEntrada"_s);
    const QString saida = caixa::ConfigInfoGeral(con, u"codContasCaixaBatSaida"_s);
    if (entrada.isEmpty()) {
      Mensagem(u"Selecione o Cod. de Conta do Caixa para Batimento do Caixa - Entrada."_s, u"Aviso"_s, MB_ICONERROR);
      return false;
    }
    if (saida.isEmpty()) {
      Mensagem(u"Selecione o Cod. de Conta do Caixa para Batimento do Caixa - Saída."_s, u"Aviso"_s, MB_ICONERROR);
      return false;
    }
    // The setting is negated: when it is true, which is also the default given here, bResumido is
    // false and the reasons are asked for.
    TBatimentoCaixaModelo modelo(!caixa::ConfigBool(con, u"InfoGeral"_s, u"InformarMotivoDiferenca"_s, true));
    {
      QList<QPair<QString, QString>> tipos;
      QSqlQuery q = caixa::Executar(con, u"SELECT codTipoPg, descricao FROM tipo_pg ORDER BY codTipoPg"_s);
      while (q.next())
        tipos.append({q.value(0).toString(), q.value(1).toString()});
      // The balances are asked for only after the payment types have been read to the end into a
      // list.
      for (const auto &t : tipos)
        modelo.AddLinha(t.first, t.second, controle.LimiteSangriaDespesa(t.first, Caixa));
    }
    if (!TelasCaixa().Batimento(modelo))
      return false;
    // The differences join the closing's unit of work; one refused undoes the whole closing.
    TTransacao transacao(con);
    for (int i = 0; i < modelo.Linhas().size(); ++i) {
      const int b = modelo.batimento(i);
      if (b == TBatimentoCaixaModelo::btIgual)
        continue;
      const auto &l = modelo.Linhas().at(i);
      const Currency informado = l.ValorInformado.value_or(Currency());
      auto *dto = new TLivroCaixaDto;
      // dono frees the entry at the end of each turn; blo is declared later and so destroyed
      // first, while its pointer is still valid.
      std::unique_ptr<TLivroCaixaDto> dono(dto);
      dto->DtLancamento.SetValue(T);
      dto->DtCadastro.SetValue(T);
      dto->Tipo.SetValue(b == TBatimentoCaixaModelo::btFalta ? u"D"_s : u"C"_s);
      // The amount is positive either way, the direction being in Tipo: system 100.00 and counted
      // 95.50 post D 4.50, counted 103.00 posts C 3.00.
      dto->Valor.SetValue(b == TBatimentoCaixaModelo::btFalta ? l.ValorSistema - informado : informado - l.ValorSistema);
      dto->CodContasCaixa.SetValue(b == TBatimentoCaixaModelo::btFalta ? saida : entrada);
      dto->CodTipoPg.SetValue(l.codTipopg);
      // The prefix takes 17 of the 100 characters, so at most 83 of the reason reach the entry.
      dto->Historico.SetValue(QString(u"Batimento Caixa: "_s + l.motivo.toUpper()).left(100));
      dto->Caixa.SetValue(Operador);
      dto->IdCaixa.SetValue(Caixa);
      TLivroCaixaBlo blo(con);
      blo.SetDto(dto);
      const TReturnBoolean r = blo.Post();
      if (r.HasError)
        throw EDatabaseError(r.Mensage);
    }
    transacao.commit();
    return true;
  } catch (const std::exception &e) {
    throw Exception(u"TControleCaixa.BatimentoCaixa\r"_s + ExceptionMessage(e));
  }
}
