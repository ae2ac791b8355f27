#include "qmc/AcoesQmc.h"

#include "core/Cifra.h"
#include "foundation/Configuracoes.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "foundation/OperadorLogado.h"
#include "platform/db/Transacao.h"
#include "data/dto/Vendas.h"
#include "data/qmc/ConsultaQmc.h"

namespace acoesqmc {

namespace {

// The key row the main window's token command scrambles the release password with.
constexpr int kLinhaCifraAcoesQmc = 2;

// Table text or card text by the order's kind.
QString MesaOuCartaoAcoes(const TQmcDto &qmc, const char16_t *mesa, const char16_t *cartao)
{
  return qmc.Tipo() == tpCartao ? QString::fromUtf16(cartao) : QString::fromUtf16(mesa);
}

bool EmAcoes(TSituacaoQmc s, std::initializer_list<TSituacaoQmc> estados)
{
  for (TSituacaoQmc e : estados)
    if (s == e)
      return true;
  return false;
}

QString NaoOcupadaAcoes(const TQmcDto &qmc)
{
  if (qmc.Tipo() == tpCartao)
    return u"O cartão " + qmc.Descricao() + u" não está ocupado.";
  return u"A mesa " + qmc.Descricao() + u" não está ocupada.";
}

QString PessoaRecusaAcoes(const TQmcDto &qmc, const QString &inicio)
{
  const TSituacaoQmc s = qmc.Situacao();
  if (qmc.Tipo() == tpDelivery) {
    if (!EmAcoes(s, {sqOcupado, sqEntregar, sqConferencia}))
      return inicio + u" de um Delivery aberto";
    return {};
  }
  if (!EmAcoes(s, {sqOcupado, sqAnexado, sqConferencia}))
    return inicio + MesaOuCartaoAcoes(qmc, u" de uma mesa aberta", u" de um cartão aberto");
  return {};
}

} // namespace

TRegraAcao RegraAcao(TAcaoQmc acao)
{
  switch (acao) {
  case TAcaoQmc::Previa:
  case TAcaoQmc::Conferencia: return {TChecagemCaixa::Nenhuma, false};
  case TAcaoQmc::Finalizar: return {TChecagemCaixa::Operador, false};
  case TAcaoQmc::Reimprimir:
  case TAcaoQmc::Transferir:
  case TAcaoQmc::AnexarSeparar:
  case TAcaoQmc::CancelarItem:
  case TAcaoQmc::Cancelar: return {TChecagemCaixa::Estacao, true};
  case TAcaoQmc::Vender:
  case TAcaoQmc::SelecionarCliente:
  case TAcaoQmc::SelecionarGarcom: break;
  }
  return {TChecagemCaixa::Estacao, false};
}

bool Conferida(const TQmcDto &qmc)
{
  if (qmc.Situacao() == sqConferencia)
    return true;
  if (qmc.AnexadoA().isEmpty())
    return false;
  const auto *anexavel = dynamic_cast<const TQmcAnexavelDto *>(&qmc);
  const std::shared_ptr<TQmcDto> base = anexavel ? anexavel->AnexadoQmc() : nullptr;
  return base && base->Situacao() == sqConferencia;
}

QString RecusaVenderConferida(const TQmcDto &qmc)
{
  return MesaOuCartaoAcoes(qmc, u"Não é possível Vender itens para uma mesa que esteja Conferida.",
                           u"Não é possível Vender itens para um cartão que esteja Conferido.");
}

bool ConferidaAgora(const QSqlDatabase &conexao, const TQmcDto &qmc)
{
  if (qmc.Id() < 1)
    return false;
  // The order the table is attached to now (itself when none), then that order's open sale: locked
  // in the order a sale to the table locks them (its row, then its sale).
  QSqlQuery b = qmc::Consultar(
      conexao, QStringLiteral("SELECT COALESCE(anexadaA, idQmc) FROM qmc WHERE idQmc = ? FOR UPDATE"), {qmc.Id()});
  if (!b.next())
    return false;
  QSqlQuery v = qmc::Consultar(conexao,
                               QStringLiteral("SELECT status FROM vendas WHERE idQmc = ? AND status IN ('A', 'V')"
                                              " FOR UPDATE"),
                               {b.value(0)});
  while (v.next())
    if (v.value(0).toString() == u"V")
      return true;
  return false;
}

QString RecusaAcao(TAcaoQmc acao, const TQmcDto &qmc, bool bloquearPgtoParcial)
{
  const TSituacaoQmc s = qmc.Situacao();
  const bool conferida = Conferida(qmc);
  const QString naoAberta = MesaOuCartaoAcoes(qmc, u"Não é possível emitir a conferência de uma mesa que não esteja aberta.",
                                              u"Não é possível emitir a conferência de um cartão que não esteja aberto.");
  switch (acao) {
  case TAcaoQmc::Vender:
    return conferida ? RecusaVenderConferida(qmc) : QString();
  case TAcaoQmc::Previa:
    return EmAcoes(s, {sqOcupado, sqAnexado, sqConferencia}) ? QString() : naoAberta;
  case TAcaoQmc::Conferencia:
    return EmAcoes(s, {sqOcupado, sqConferencia}) ? QString() : naoAberta;
  case TAcaoQmc::Finalizar:
    return qmc.GetTotal(true) == Currency() ? NaoOcupadaAcoes(qmc) : QString();
  case TAcaoQmc::Reimprimir:
    if (conferida)
      return MesaOuCartaoAcoes(qmc, u"Não é possível reimprimir um item de uma mesa que esteja Conferida.",
                               u"Não é possível reimprimir um item de um cartão que esteja Conferido.");
    if (!EmAcoes(s, {sqOcupado, sqAnexado}))
      return MesaOuCartaoAcoes(qmc, u"Só é possível reimprimir um item de uma mesa aberta.",
                               u"Só é possível reimpirmir um item de um cartão aberto.");
    return {};
  case TAcaoQmc::Transferir:
    if (conferida)
      return MesaOuCartaoAcoes(qmc, u"Não é possível Transferir itens de uma mesa que esteja Conferida.",
                               u"Não é possível Transferir itens de um cartão que esteja Conferido.");
    if (bloquearPgtoParcial && qmc.GetTotalAntecipado() > Currency())
      return MesaOuCartaoAcoes(qmc, u"Não é possível Transferir itens de uma mesa que já tenha pagamento parcial.",
                               u"Não é possível Transferir itens de um cartão que já tenha pagamento parcial.");
    if (!EmAcoes(s, {sqOcupado, sqAnexado}))
      return MesaOuCartaoAcoes(qmc, u"Não é possível Transferir itens de uma mesa que não esteja aberta.",
                               u"Não é possível Transferir itens de um cartão que não esteja aberto.");
    return {};
  case TAcaoQmc::AnexarSeparar:
    if (conferida)
      return MesaOuCartaoAcoes(qmc, u"Não é possível Anexar/Separar mesa que esteja Conferida.",
                               u"Não é possível Anexar/Separar cartão que esteja Conferido.");
    if (s != sqOcupado)
      return MesaOuCartaoAcoes(qmc, u"Não é possível Anexar/Separar mesa que não esteja aberta.",
                               u"Não é possível Anexar/Separar cartão que não esteja aberto.");
    return {};
  case TAcaoQmc::CancelarItem:
    if (conferida)
      return MesaOuCartaoAcoes(qmc, u"Não é possível cancelar um item de uma mesa que esteja Conferida.",
                               u"Não é possível cancelar um item de um cartão que esteja Conferido.");
    if (!EmAcoes(s, {sqOcupado, sqAnexado}))
      return MesaOuCartaoAcoes(qmc, u"Só é possível cancelar um item de uma mesa aberta.",
                               u"Só é possível cancelar um item de um cartão aberto.");
    return {};
  case TAcaoQmc::Cancelar:
    if (conferida)
      return MesaOuCartaoAcoes(qmc, u"Não é possível cancelar uma mesa que esteja Conferida.",
                               u"Não é possível cancelar um cartão que esteja Conferido.");
    if (!EmAcoes(s, {sqOcupado, sqAnexado}))
      return NaoOcupadaAcoes(qmc);
    if (qmc.GetTotalAntecipado() > Currency())
      return MesaOuCartaoAcoes(qmc, u"Mesas com pagamento antecipado não podem ser canceladas.",
                               u"Cartões com pagamento antecipado não podem ser cancelados.");
    return {};
  case TAcaoQmc::SelecionarCliente:
    return PessoaRecusaAcoes(qmc, QStringLiteral("Só é possível selecionar um cliente"));
  case TAcaoQmc::SelecionarGarcom: {
    const QString r = PessoaRecusaAcoes(qmc, QStringLiteral("Só é possível selecionar o garçom"));
    if (!r.isEmpty())
      return r;
    if (qmc.Atendente().Idpessoa() > 0) {
      if (qmc.Tipo() == tpDelivery)
        return QStringLiteral("Não é possível alterar o garçom do delivery.");
      return MesaOuCartaoAcoes(qmc, u"Não é possível alterar o garçom da mesa.", u"Não é possível alterar o garçom do cartão.");
    }
    return {};
  }
  }
  return {};
}

std::shared_ptr<TQmcDto> ChecarAcao(TAcaoQmc acao, const QString &titulo, const TChecagensAcao &checagens,
                                    const QSqlDatabase &conexao)
{
  const TRegraAcao regra = RegraAcao(acao);
  if (regra.Caixa == TChecagemCaixa::Estacao && !checagens.VerificarCaixa(-1))
    return nullptr;
  if (regra.Caixa == TChecagemCaixa::Operador && !checagens.VerificarCaixa(IdOperadorLogado.toInt()))
    return nullptr;
  if (regra.Senha && !checagens.Liberar())
    return nullptr;
  std::shared_ptr<TQmcDto> qmc = checagens.Escolher();
  if (!qmc)
    return nullptr;
  bool bloquear = false;
  if (acao == TAcaoQmc::Transferir) {
    qmc::TLeitura leitura(conexao);
    const QString v = qmc::LerConfiguracoes(
                          conexao, {{QStringLiteral("VRZM"), QStringLiteral("BloquearTransferenciaQMCPagamentoParcial"), false}})
                          .first()
                          .toString()
                          .trimmed();
    bloquear = v.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0 || v == u"1" ||
               v.compare(QStringLiteral("S"), Qt::CaseInsensitive) == 0;
  }
  const QString recusa = RecusaAcao(acao, *qmc, bloquear);
  if (!recusa.isEmpty()) {
    Mensagem(recusa, titulo, MB_OK | MB_ICONINFORMATION);
    return nullptr;
  }
  return qmc;
}

bool LiberarOperacao(const QSqlDatabase &conexao, const QString &titulo)
{
  const auto guardada = [&conexao] {
    QString texto;
    {
      qmc::TLeitura leitura(conexao);
      texto = qmc::LerConfiguracoes(conexao, {{QStringLiteral("InfoGeral"), QStringLiteral("SenhaDesconto"), QString()}})
                  .first()
                  .toString();
    }
    return texto.isEmpty() ? QString() : Descriptografar(texto, ChaveCifra(), kLinhaCifraAcoesQmc);
  };
  if (guardada().isEmpty())
    return true;
  const QString digitada = InputSenha(titulo, QStringLiteral("Digite a senha para liberar a operação."), QString());
  // Read again: another station may have renewed the token while the prompt was open.
  if (digitada == guardada())
    return true;
  Mensagem(QStringLiteral("Senha errada."), titulo, MB_OK | MB_ICONERROR);
  return false;
}

QString SqlClientesOcupacao()
{
  return QStringLiteral(
      "SELECT * FROM (SELECT c.idPessoa AS ID, c.tipo AS Tipo, c.razaoSocial AS `Razão Social`,"
      " c.nomeFantasia AS `Nome Fantasia`, c.cel AS Celular, c.cpfCnpj AS `CPF / CNPJ`, c.rgIe AS `RG / IE`,"
      " i.uf AS UF, i.cidade AS Cidade, c.codCidade AS `Cod. Cidade`, c.bairro AS Bairro, c.logradouro AS Logradouro,"
      " c.numero AS `Número`, c.complemento AS Complemento, c.cep AS cep, c.tel AS Telefone, c.email AS `e-mail`"
      " FROM pessoas c LEFT JOIN cidades i ON i.codCidade = c.codCidade"
      " WHERE c.tpCliente = 'S' AND (c.idPessoa LIKE '%%' OR c.tipo LIKE '%%' OR c.razaoSocial LIKE '%%'"
      " OR c.nomeFantasia LIKE '%%' OR c.cel LIKE '%%' OR c.cpfCnpj LIKE '%%' OR c.rgIe LIKE '%%' OR i.uf LIKE '%%'"
      " OR i.cidade LIKE '%%' OR c.codCidade LIKE '%%' OR c.bairro LIKE '%%' OR c.logradouro LIKE '%%'"
      " OR c.numero LIKE '%%' OR c.complemento LIKE '%%' OR c.cep LIKE '%%' OR c.tel LIKE '%%' OR c.email LIKE '%%')"
      " UNION SELECT 0, '', 'NENHUM', '', '', '', '', '', '', '', '', '', '', '', '', '', '') x ORDER BY ID");
}

QString SqlGarconsOcupacao()
{
  return QStringLiteral("SELECT idPessoa AS ID, razaoSocial AS Nome, comissaoVenda FROM pessoas"
                        " WHERE tpVendedor = 'S' AND (idPessoa LIKE '%%' OR razaoSocial LIKE '%%') ORDER BY idPessoa");
}

namespace {

void GravarVendaAcoes(const QSqlDatabase &conexao, const TQmcDto &qmc, const linhaVenda::TGravacao &g)
{
  TTransacao t(conexao);
  const QVariantList valores = g.Valores() + QVariantList{QVariant::fromValue(qlonglong(qmc.IdVenda()))};
  const QSqlQuery q = qmc::Consultar(conexao, g.SqlAtualizar(), valores);
  if (q.numRowsAffected() <= 0)
    throw EDatabaseError(QStringLiteral("A venda %1 não foi encontrada (alterada por outra estação).").arg(qmc.IdVenda()));
  t.commit();
}

QVariant IdOuNuloAcoes(int32_t id) { return id > 0 ? QVariant(id) : QVariant(QMetaType(QMetaType::Int)); }

// An empty name is stored empty, not NULL (a null text would be bound as NULL).
QString TextoAcoes(const QString &s) { return s.isNull() ? QStringLiteral("") : s; }

} // namespace

void GravarClienteQmc(const QSqlDatabase &conexao, TQmcDto &qmc, int32_t idPessoa)
{
  qmc.Cliente().SetIdpessoa(idPessoa);
  const TPessoaDto &c = qmc.Cliente();
  const TVendasDto &coluna = linhaVenda::Colunas();
  GravarVendaAcoes(conexao, qmc,
                   linhaVenda::TGravacao()
                       .Col(coluna.IdCliente, IdOuNuloAcoes(c.Idpessoa()))
                       .Col(coluna.RazaoSocial, TextoAcoes(c.Razaosocial()))
                       .Col(coluna.CpfCnpj, TextoAcoes(c.Cpfcnpj())));
}

void GravarGarcomQmc(const QSqlDatabase &conexao, TQmcDto &qmc, int32_t idPessoa)
{
  const QString recusa = RecusaAcao(TAcaoQmc::SelecionarGarcom, qmc, false);
  if (!recusa.isEmpty())
    throw EParamError(recusa);
  qmc.Atendente().SetIdpessoa(idPessoa);
  const QVariant vendedor = IdOuNuloAcoes(qmc.Atendente().Idpessoa());
  GravarVendaAcoes(conexao, qmc, linhaVenda::TGravacao().Col(linhaVenda::Colunas().IdVendedor, vendedor));
}

} // namespace acoesqmc
