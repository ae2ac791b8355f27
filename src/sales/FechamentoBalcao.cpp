#include "sales/FechamentoBalcao.h"

#include "finance/Financeiro.h"
#include "fiscal/nfe/ContingenciaNFCe.h"
#include "fiscal/nfe/EmissorNFe.h"
#include "fiscal/nfe/RaizXML.h"
#include "fiscal/sat/ConfigSAT.h"
#include "fiscal/sat/Sat.h"
#include "fiscal/sat/SatFactory.h"
#include "core/Clock.h"
#include "foundation/ConfigIni.h"
#include "core/Numeros.h"
#include "foundation/Configuracoes.h"
#include "foundation/DM1.h"
#include "core/Dialogos.h"
#include "foundation/ErrosServidor.h"
#include "core/Exceptions.h"
#include "core/LogErro.h"
#include "foundation/OperadorLogado.h"
#include "core/Texto.h"
#include "core/Validadores.h"
#include "movements/BloMovimentacao.h"
#include "movements/Movimentacao.h"
#include "payments/ControleCaixa.h"
#include "payments/tef/TEF.h"
#include "platform/db/EventosConexao.h"
#include "platform/db/Transacao.h"
#include "data/qmc/DtoPessoa.h"
#include "data/qmc/DtoVenda.h"
#include "qmc/ReservaFinalizacao.h"
#include "qmc/web/DeliveryManipulator.h"
#include "sales/BloVendas.h"
#include "sales/PagamentoBalcao.h"
#include "foundation/Validacao.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace vendas {

namespace {

const Currency kLimiteNFCe = Currency::FromInt(10000);
const Currency kLimiteVenda = Currency::FromInt(999999);

const QString kStatusImpressora = u"Status do componente Impressora"_s;
const QString kStatusIntegrador = u"Status do componente Integrador"_s;

QString TextoLimiteNFCe()
{
  return u"Segundo a Nota Técnica  (NT 2013.005, pág 93)  disponibilizada"_s + u'\r'
         + u"pela  Sefaz,  não é permitido que seja emitida uma NFC-e com o"_s + u'\r'
         + u"valor superior a R$10.000,00 sem que seja informado o Endereço"_s + u'\r' + u"do destinatário."_s;
}

QString TextoLimiteCFe()
{
  return u"A Secretária  da Fazenda  definiu  que na  emissão de CFe, o"_s + u'\r'
         + u"Valor Máximo  permitido  é de  R$ 10.000,00 (dez mil reais)."_s + u'\r'
         + u"Nessa situação,  quando o  Valor da Venda for maior ou igual"_s + u'\r'
         + u"a R$ 10.000,00, a emissão de CFe está vedada, porém, pode-se"_s + u'\r'
         + u"substituir a  emissão de CFe  por  Nota Fiscal, 1 ou 1-A, ou"_s + u'\r'
         + u"Nota Fiscal Eletrônica - NF-e, modelo 55."_s;
}

bool DocumentoValido(const QString &digitos)
{
  if (digitos.size() == 11)
    return CPFValido(digitos);
  if (digitos.size() == 14)
    return CNPJValido(digitos);
  return false;
}

int EquipamentoSat()
{
  try {
    return sat::TConfigSATBlo::GetInstance()->fSat.EquipamentoSAT();
  } catch (const std::exception &e) {
    GravarLogErro(ExceptionMessage(e));
    return 0;
  }
}

} // namespace

TFechamentoBalcao::TFechamentoBalcao(const QSqlDatabase &conexao, const QString &titulo)
    : fConexao(conexao), fTitulo(titulo)
{
}

TFechamentoBalcao::~TFechamentoBalcao() = default;

bool TFechamentoBalcao::Config(const QString &grupo, const QString &chave, bool padrao) const
{
  const QString v = GetConfig(grupo, chave, padrao ? u"True"_s : u"False"_s, fConexao).toString();
  return v.compare(u"True"_s, Qt::CaseInsensitive) == 0 || v == u"1"_s;
}

TTipoEmissaoDocumento TFechamentoBalcao::TipoConfigurado() const
{
  TTipoEmissaoDocumento t = TTipoEmissaoDocumento::dNaoFiscal;
  if (EquipamentoSat() != 0)
    t = TTipoEmissaoDocumento::CFe;
  if (Config(u"NFCe"_s, u"ativado"_s))
    t = TTipoEmissaoDocumento::NFCe;
  return t;
}

sat::ISat *TFechamentoBalcao::Sat() const { return ObterSat ? ObterSat() : sat::TSatFactory::GetTSat(); }

bool TFechamentoBalcao::TefPendente() const
{
  tef::ATEF *d = tef::TEFAtivo();
  return TConfigIni::GetInstance()->TEF()->AtivarTEF() && d && d->GetTransacoesEfetuadas().Count() > 0;
}

void TFechamentoBalcao::Finalizar()
{
  if (Config(u"Scanntech"_s, u"Ativado"_s)) {
    Venda->GetDados()->SetEnvioScanntech(u"P"_s);
    Venda->GetDados()->SetEnviadoScn(u"N"_s);
  }
  try {
    FinalizarVenda();
  } catch (...) {
    EncerrarLeitura(fConexao);
    throw;
  }
  // Every unit of work committed its own writes; what was only read ends here.
  EncerrarLeitura(fConexao);
}

// Steps 2 to 10: the counter's checks and the data the fields give to the sale.
bool TFechamentoBalcao::Verificacoes()
{
  auto *v = Venda->GetDados();
  if (v->Tipo() == u"ESP")
    v->SetTipo(u"NOR"_s);
  {
    QSqlQuery q(fConexao);
    if (!q.exec(u"SELECT COUNT(*) AS qtde FROM tipo_pg"_s) || !q.next())
      throw EDatabaseError(u"tipo_pg"_s);
    if (q.value(0).toInt() == 0) {
      Mensagem(u"Cadastre os tipos de Pgto. antes de finalizar a venda."_s, fTitulo, MB_ICONINFORMATION);
      return false;
    }
  }
  if (!v->Vendedor() || v->Vendedor()->Idpessoa() < 1) {
    QSqlQuery q(fConexao);
    q.prepare(u"SELECT so.idPessoa FROM setores_por_operador AS so JOIN pessoas AS p ON p.idPessoa = so.idPessoa "
              "WHERE p.tpVendedor = 'S' AND so.idOperador = ? LIMIT 1"_s);
    q.addBindValue(IdOperadorLogado.toInt());
    if (q.exec() && q.next() && q.value(0).toInt() > 0)
      Venda->SetVendedor(q.value(0).toInt());
  }

  const bool satConfigurado = EquipamentoSat() != 0;
  const bool nfce = Config(u"NFCe"_s, u"ativado"_s);
  TipoEmissao = TTipoEmissaoDocumento::dNaoFiscal;
  if (satConfigurado)
    TipoEmissao = TTipoEmissaoDocumento::CFe;
  if (nfce)
    TipoEmissao = TTipoEmissaoDocumento::NFCe;
  if (!Venda->CriarMovimentacao())
    TipoEmissao = TTipoEmissaoDocumento::dNaoFiscal;

  const Currency total = v->GetTotal(true, true, true);
  const int idCliente = v->Cliente() ? v->Cliente()->Idpessoa() : 0;
  if (nfce && total > kLimiteNFCe && idCliente == 0) {
    Mensagem(TextoLimiteNFCe(), fTitulo, MB_ICONINFORMATION);
    return false;
  }
  if (satConfigurado && total >= kLimiteNFCe) {
    Mensagem(TextoLimiteCFe(), fTitulo, MB_ICONINFORMATION);
    return false;
  }
  if (total > kLimiteVenda) {
    Mensagem(u"O valor da venda não deve ultrapassar 999.999,00"_s, fTitulo, MB_ICONINFORMATION);
    return false;
  }

  const TCamposCliente &c = Lancamento->Cliente;
  if (idCliente != 0) {
    if (!c.CpfCnpj.trimmed().isEmpty() && !DocumentoValido(SomenteNumeros(c.CpfCnpj))) {
      Mensagem(u"CPF/CNPJ Inválido."_s, fTitulo, MB_ICONERROR);
      return false;
    }
  } else if (v->Cliente()) {
    auto *cli = v->Cliente();
    if (!c.Nome.trimmed().isEmpty()) {
      cli->SetRazaosocial(c.Nome.trimmed());
      if (!c.CpfCnpj.trimmed().isEmpty()) {
        const QString d = SomenteNumeros(c.CpfCnpj);
        if (!DocumentoValido(d)) {
          Mensagem(u"CPF/CNPJ Inválido."_s, fTitulo, MB_ICONERROR);
          return false;
        }
        cli->SetCpfcnpj(d);
      }
    }
    if (!cli->Codcidade().trimmed().isEmpty()) {
      const auto exigir = [&](const QString &valor, int minimo, const QString &texto, const QString &campo) {
        if (valor.trimmed().size() >= minimo)
          return true;
        Mensagem(texto, fTitulo, MB_ICONERROR);
        if (Foco)
          Foco(campo);
        return false;
      };
      if (!exigir(c.Bairro, 2, u"Informe o bairro."_s, u"EdtBairro"_s)
          || !exigir(c.Logradouro, 2, u"Informe o logradouro."_s, u"edtLogradouro"_s)
          || !exigir(c.Numero, 1, u"Informe o número."_s, u"edtNumero"_s))
        return false;
      cli->SetBairro(c.Bairro.trimmed());
      cli->SetLogradouro(c.Logradouro.trimmed());
      cli->SetNumero(c.Numero.trimmed());
    }
  }
  if (!c.Observacao.trimmed().isEmpty())
    v->SetObs(c.Observacao.trimmed());
  if (TextoParaInteiroDef(c.Vale.trimmed()) > 0)
    v->SetVale(TextoParaInteiroDef(c.Vale.trimmed()));

  const TReturnBoolean e = Venda->VerificarEstoque();
  if (e.HasError) {
    Mensagem(e.Mensage, fTitulo, MB_ICONINFORMATION);
    return false;
  }
  return true;
}

void TFechamentoBalcao::FinalizarVenda()
{
  auto *v = Venda->GetDados();
  // A CF-e already accepted for this sale: complete it, never send a second one.
  if (fCFeAceito && v->IdVenda() > 0 && fCFeAceito->IdVenda == v->IdVenda()) {
    const bool imprimir = TConfigIni::GetInstance()->ImpComprovante()
                          || Mensagem(u"Deseja Imprimir o comprovante?"_s, fTitulo, MB_YESNO + MB_ICONQUESTION
                                          + MB_DEFBUTTON2, false) == IDYES;
    TipoEmissao = TTipoEmissaoDocumento::CFe;
    if (ConcluirCFe())
      AposEmissao(imprimir, TefPendente());
    return;
  }
  fCFeAceito.reset();

  if ((v->GetTotal(true, true, true) + ValorTaxa).IsZero())
    return;
  if (!Verificacoes())
    return;
  // An order's sale that another station is finishing, or has finished, takes no payment here;
  // the same is checked again, under the sale's lock, before the commit.
  const auto recusaOutraEstacao = [&](bool travar) -> std::optional<QString> {
    if (IdQmc == 0 || v->IdVenda() <= 0)
      return std::nullopt;
    try {
      qmc::ConferirFinalizacao(fConexao, v->IdVenda(), travar);
    } catch (const EParamError &e) {
      return e.Message();
    }
    return std::nullopt;
  };
  {
    const std::optional<QString> recusa = recusaOutraEstacao(false);
    EncerrarLeitura(fConexao);
    if (recusa) {
      Mensagem(*recusa, fTitulo, MB_ICONINFORMATION);
      return;
    }
  }

  std::erase_if(fPagamentos, [this](const std::unique_ptr<TPagamentoBalcao> &m) {
    return m->ListaFormaPgto() != Venda->GetListaFormaPgto();
  });
  fPagamentos.push_back(std::make_unique<TPagamentoBalcao>(fConexao, u"Fechar Venda"_s));
  TPagamentoBalcao &pg = *fPagamentos.back();
  pg.IdEntregador = IdEntregador;
  pg.Delivery = Delivery;
  pg.PercentTaxa = PercentTaxa;
  pg.ValorTaxa = ValorTaxa;
  pg.TaxaServico = TaxaServico;
  pg.TipoComissao = TipoComissao;
  pg.MFe = MFe;
  pg.ObterSat = ObterSat;
  if (PrepararPagamento)
    PrepararPagamento(pg);
  pg.VerificarVenda = [this] { return EnsaiarFechamento(); };
  pg.CobrancasAnteriores = Venda->GetListaFormaPgto();
  pg.SetVenda(Venda);
  if (Lancamento->PercentDesconto > Currency()
      && Mensagem(u"Cliente tem um desconto pré-cadastrado, deseja aplicar na venda?"_s, fTitulo,
                  MB_YESNO + MB_ICONQUESTION + MB_DEFBUTTON2, false)
             == IDYES)
    pg.SetDescontoCliente(Lancamento->PercentDesconto);
  if (!MostrarPagamento || !MostrarPagamento(pg))
    return;

  const bool tefPendente = TefPendente();
  const bool imprimir = TConfigIni::GetInstance()->ImpComprovante()
                        || Mensagem(u"Deseja Imprimir o comprovante?"_s, fTitulo,
                                    MB_YESNO + MB_ICONQUESTION + MB_DEFBUTTON2, false)
                               == IDYES;
  if (TipoEmissao != TTipoEmissaoDocumento::dNaoFiscal && !imprimir
      && Config(u"InfoGeral"_s, u"EmitirSomenteImprimirVenda"_s))
    TipoEmissao = TTipoEmissaoDocumento::dNaoFiscal;

  fEmissor = nullptr;
  if (TipoEmissao == TTipoEmissaoDocumento::NFCe) {
    try {
      fEmissor = ObterEmissor ? ObterEmissor()
                              : emissaonfe::TEmissorNFeFactory::GetEmissorNFe(emissaonfe::TTipoVendaXML::toNFCe,
                                                                              fConexao,
                                                                              emissaonfe::TTipoOperacao::toEmissao);
      if (!fEmissor)
        throw Exception(u"Emissor NFe não configurado."_s);
    } catch (const std::exception &e) {
      EncerrarLeitura(fConexao);
      Mensagem(ExceptionMessage(e), fTitulo, MB_ICONERROR);
      return;
    }
  }

  // The closing of the sale: one unit of work, undone as a whole on any failure.
  {
    std::optional<QString> erro;
    // The stored sale the screen loaded; its items are read again under the sale's lock.
    const int64_t carregada = Lancamento->ItensCarregados().IdVenda();
    const bool guardada = carregada > 0 && carregada == v->IdVenda();
    bool alterada = false;
    try {
      TTransacao t(fConexao);
      erro = recusaOutraEstacao(true);
      if (!erro && guardada) {
        // What the payment showed is what is charged: an item another hand sold, moved or
        // cancelled since the sale was loaded stops the payment before anything is written.
        const QString mudancas =
            TItensGuardados::Ler(fConexao, v->IdVenda()).Mudancas(Lancamento->ItensCarregados());
        if (!mudancas.isEmpty()) {
          erro = mudancas;
          alterada = true;
        }
      }
      if (!erro) {
        const TReturnBoolean r = Venda->PreFinalizar(TipoEmissao);
        if (r.HasError)
          erro = r.Mensage; // the guard rolls back what the closing wrote
      }
      if (!erro) {
        if (Venda->PagamentoParcial())
          TipoEmissao = TTipoEmissaoDocumento::dNaoFiscal;
        // A sale that stays open (a part paid) is compared from here on with what it holds now.
        if (guardada)
          Lancamento->SetItensCarregados(TItensGuardados::Ler(fConexao, v->IdVenda()));
        t.commit();
      }
    } catch (const EGravacaoIncerta &) {
      // The sale may be stored: its card payments wait for the operator's check, neither
      // confirmed nor undone.
      throw;
    } catch (...) {
      DesfazerCobrancaTEF();
      throw;
    }
    // Shown once the unit is closed: no transaction waits on the operator.
    if (erro) {
      DesfazerCobrancaTEF();
      MensagemFalha(*erro, fTitulo, fConexao);
      if (alterada) {
        Lancamento->RecarregarVenda();
        EncerrarLeitura(fConexao);
        if (MostrarVenda)
          MostrarVenda();
      }
      return;
    }
  }

  try {
    fChave.clear();
    fNumero.clear();
    switch (TipoEmissao) {
    case TTipoEmissaoDocumento::NFCe:
      InformarEntregaDelivery();
      if (EmitirNFCe(tefPendente) == TPasso::Fim)
        return;
      break;
    case TTipoEmissaoDocumento::CFe:
      if (EmitirCFe() != TPasso::Seguir)
        return;
      break;
    default:
      InformarEntregaDelivery();
      break;
    }
    AposEmissao(imprimir, tefPendente);
  } catch (const std::exception &e) {
    FecharStatus();
    // The emission's steps commit in units of their own: whatever a failed step left on the
    // session goes.
    EncerrarLeitura(fConexao);
    // A sale already finished is never finished twice: its card payments are confirmed and the
    // screen starts a new sale. A CF-e sale still open stays for F6.
    if (Venda->GetDados()->Status() == svFinalizada) {
      const QString m = ExceptionMessage(e);
      GravarLogErro(fTitulo + u": "_s + m);
      MensagemDoLog(m, fTitulo, MB_ICONERROR);
      try {
        ImprimirConfirmarTEF(false);
      } catch (const std::exception &e2) {
        GravarLogErro(fTitulo + u": "_s + ExceptionMessage(e2));
      }
      if (NovaVenda)
        NovaVenda(true);
      return;
    }
    throw;
  }
}

TFechamentoBalcao::TPasso TFechamentoBalcao::EmitirNFCe(bool tefPendente)
{
  const int64_t idMov = Venda->GetIdMovimentacao();
  fContingencia = false;
  emissaonfe::TContingenciaNFCe contingencia(fConexao);
  // The shop chose off-line emission, or the authority is known to be out of reach: the note is
  // issued in contingency from the start.
  if (contingencia.Escolhida() || (emissaonfe::TContingenciaNFCe::Servico() == emissaonfe::TContingenciaNFCe::TServico::ForaDoAr &&
                                    contingencia.EmissorProprio()))
    return EmitirContingencia(idMov, tefPendente);
  QString erro;
  if (!MontarNFCe(idMov, false, erro))
    return FalhaNFCe(erro, tefPendente);
  const TReturnBoolean r = fEmissor->Enviar(1, false, true);
  if (r.HasError) {
    bool autorizada = false;
    if (fEmissor->DuplicidadeNFe()) {
      const TReturnBoolean c = fEmissor->VerificarNFe();
      autorizada = !c.HasError;
    }
    // No authority answered: asked about the note when it may have reached it; not authorised,
    // the sale goes out in off-line contingency rather than without its note.
    if (!autorizada && fEmissor->GetACBrNFe().SemComunicacao) {
      autorizada = contingencia.AposFalhaDeComunicacao(*fEmissor);
      if (!autorizada) {
        GravarLogErro(fTitulo + u": NFC-e emitida em contingência off-line: "_s + r.Mensage);
        return EmitirContingencia(idMov, tefPendente);
      }
    }
    if (!autorizada)
      return FalhaNFCe(r.Mensage, tefPendente);
  } else {
    emissaonfe::TContingenciaNFCe::RegistrarServico(emissaonfe::TContingenciaNFCe::TServico::EmOperacao);
  }
  fEmissor->GravarXML(QString());
  const QString email = ConcluirNFCe(idMov, false);
  // The authority answers again: the notes waiting in contingency follow, after this one is printed.
  fEnviarPendentes = true;
  if (!email.isEmpty()) {
    try {
      const TReturnBoolean m = fEmissor->EnviarEmail(QString(), email);
      if (m.HasError)
        throw Exception(m.Mensage);
    } catch (const std::exception &e) {
      GravarLogErro(ExceptionMessage(e));
      Mensagem(u"Não foi possível enviar o arquivo XML por email."_s + u'\r'
                   + u"Verifique suas configurações para envio de emails."_s,
               fTitulo, MB_ICONINFORMATION);
    }
  }
  return TPasso::Seguir;
}

bool TFechamentoBalcao::MontarNFCe(int64_t idMov, bool contingencia, QString &erro)
{
  QString arquivo;
  try {
    TTransacao t(fConexao);
    if (contingencia)
      emissaonfe::TContingenciaNFCe(fConexao).Marcar(idMov);
    emissaonfe::TRaizXML raiz(&fEmissor->GetACBrNFe(), fConexao);
    raiz.SetMovimentacao(idMov);
    raiz.Salvar();
    arquivo = raiz.FileName();
    t.commit();
  } catch (const std::exception &e) {
    // A document that could not be written takes the failure path, never a silent skip.
    erro = ExceptionMessage(e);
    return false;
  }
  TReturnBoolean r = fEmissor->LerArquivoXML(arquivo);
  if (r.HasError) {
    erro = r.Mensage;
    return false;
  }
  try {
    // The rules are checked on the document as it travels: signed, and with its QR code.
    fEmissor->GetACBrNFe().Assinar();
  } catch (const std::exception &e) {
    erro = ExceptionMessage(e);
    return false;
  }
  return fEmissor->ValidarRegrasdeNegocios(erro);
}

TFechamentoBalcao::TPasso TFechamentoBalcao::EmitirContingencia(int64_t idMov, bool tefPendente)
{
  QString erro;
  if (!MontarNFCe(idMov, true, erro))
    return FalhaNFCe(erro, tefPendente);
  ConcluirNFCe(idMov, true);
  fContingencia = true;
  return TPasso::Seguir;
}

QString TFechamentoBalcao::ConcluirNFCe(int64_t idMov, bool contingencia)
{
  QString email;
  TTransacao t(fConexao);
  if (contingencia)
    emissaonfe::TContingenciaNFCe(fConexao).Guardar(*fEmissor, idMov);
  movimentos::TMovimentacaoBlo *mov = Venda->GetMovimentancaoBlo();
  mov->Finalizar(idMov);
  const auto &reg = mov->Select(idMov);
  fChave = reg.ChaveNfe();
  fNumero = QString::number(reg.NumNf());
  // A note still to be authorised is not mailed.
  if (!contingencia) {
    QSqlQuery q(fConexao);
    q.prepare(u"SELECT email FROM pessoas WHERE idPessoa = ?"_s);
    q.addBindValue(reg.IdPessoa());
    if (q.exec() && q.next())
      email = q.value(0).toString().trimmed();
  }
  t.commit();
  return email;
}

void TFechamentoBalcao::EnviarContingenciaPendente()
{
  if (!fEnviarPendentes || !fEmissor)
    return;
  fEnviarPendentes = false;
  try {
    emissaonfe::TContingenciaNFCe(fConexao).EnviarPendentesEAvisar(*fEmissor);
  } catch (const std::exception &e) {
    // The sale is done; the notes wait for the next chance (each note's unit rolled back by itself).
    GravarLogErro(fTitulo + u": "_s + ExceptionMessage(e));
  }
}

bool TFechamentoBalcao::EnsaiarFechamento()
{
  std::optional<QString> erro;
  {
    // Never committed: the guard rolls the trial back.
    TTransacao t(fConexao);
    const TReturnBoolean r = Venda->EnsaiarPreFinalizar(TipoEmissao);
    if (r.HasError)
      erro = r.Mensage;
  }
  if (!erro)
    return true;
  Mensagem(*erro, fTitulo, MB_ICONERROR);
  return false;
}

void TFechamentoBalcao::DesfazerCobrancaTEF()
{
  tef::ATEF *d = tef::TEFAtivo();
  if (!TConfigIni::GetInstance()->TEF()->AtivarTEF() || !d || d->GetTransacoesEfetuadas().Count() == 0)
    return;
  try {
    tef::DesfazerTransacoesPendentes(*d);
  } catch (const std::exception &e) {
    // The closing's own error is the one the operator needs; the pin pad's goes to the log. The
    // approvals stay pending with the sale's lines, so the next payment dialog shows them paid.
    GravarLogErro(fTitulo + u": "_s + ExceptionMessage(e));
    return;
  }
  if (TListaFormaPgto *lista = Venda->GetListaFormaPgto())
    for (TFormaPgtoDto *l : *lista)
      if (l && l->TEF() && l->TipoIntegracao() == 1)
        l->SetTrasacaoEfetuada(false);
}

bool TFechamentoBalcao::PagamentoCobrado(bool tefPendente) const
{
  if (tefPendente)
    return true;
  if (const TListaFormaPgto *lista = Venda->GetListaFormaPgto())
    for (const TFormaPgtoDto *l : *lista)
      if (l && l->TrasacaoEfetuada() && l->Valor() > Currency())
        return true;
  return false;
}

TFechamentoBalcao::TPasso TFechamentoBalcao::FalhaNFCe(const QString &mensagem, bool tefPendente)
{
  FecharStatus();
  // A card, POS or PIX payment already received is not thrown away with the sale.
  const bool cobrado = PagamentoCobrado(tefPendente);
  if (IdQmc == 0 && !cobrado
      && Mensagem(u"Ocorreu um erro ao emitir NFCe"_s + u'\r' + mensagem + u'\r' + u"Deseja cancelar a operação?"_s,
                  fTitulo, MB_YESNO + MB_ICONQUESTION)
             == IDYES) {
    TTransacao t(fConexao);
    Venda->CancelarVenda();
    t.commit();
    if (NovaVenda)
      NovaVenda(true);
    return TPasso::Fim;
  }
  if (IdQmc != 0 || cobrado)
    Mensagem(u"Ocorreu um erro ao emitir NFCe"_s + u'\r' + mensagem + u'\r'
                 + u"Vá em Estoque >> Saída no Estoque, para emitir o NFCe pendente."_s,
             fTitulo, MB_ICONINFORMATION);
  else
    Mensagem(u"Vá em Estoque >> Saída no Estoque, para emitir o NFCe pendente."_s, fTitulo, MB_ICONINFORMATION);
  ImprimirConfirmarTEF(true);
  if (NovaVenda)
    NovaVenda(true);
  return TPasso::Fim;
}

TFechamentoBalcao::TPasso TFechamentoBalcao::EmitirCFe()
{
  sat::ISat *s = Sat();
  if (!s)
    throw Exception(u"SAT não configurado."_s);
  ExibirStatus(EquipamentoSat() == 2 ? u"Status do componente Integrador"_s : u"Status do componente SAT/MFe"_s,
               u"Emitindo CF-e..."_s);
  sat::TSATDto *doc = Venda->GetSAT();
  if (!s->EnviarVenda(doc)) {
    FecharStatus();
    const sat::TResposta r = s->GetResposta();
    Mensagem(u"Erro ao Emitir CFe"_s + u'\r' + QString::number(r.CodigoDeRetorno) + u" - "_s + r.MensagemRetorno,
             fTitulo, MB_ICONERROR);
    return TPasso::Parar;
  }
  if (doc->NumCFe == 0 || doc->Chave.trimmed().isEmpty()) {
    FecharStatus();
    Mensagem(u"Erro ao Emitir CFe"_s + u'\r' + u"Dados do CFe inválido."_s, fTitulo, MB_ICONERROR);
    return TPasso::Parar;
  }
  // Kept with the sale from here on: an error below leaves it for F6, which completes it.
  fCFeAceito = TCFeAceito{Venda->GetDados()->IdVenda(), doc->NumSerie, doc->NumCFe, doc->Chave};
  return ConcluirCFe() ? TPasso::Seguir : TPasso::Parar;
}

bool TFechamentoBalcao::ConcluirCFe()
{
  sat::TSATDto *doc = Venda->GetSAT();
  doc->NumSerie = fCFeAceito->NumSerie;
  doc->NumCFe = fCFeAceito->NumCFe;
  doc->Chave = fCFeAceito->Chave;
  std::optional<QString> erro;
  {
    TTransacao t(fConexao);
    const TReturnBoolean r = Venda->Finalizar(TTipoEmissaoDocumento::CFe);
    if (r.HasError)
      erro = r.Mensage;
    else
      t.commit();
  }
  if (erro) {
    FecharStatus();
    MensagemFalha(*erro, fTitulo, fConexao);
    return false;
  }
  fChave = fCFeAceito->Chave;
  fNumero = QString::number(fCFeAceito->NumCFe);
  fCFeAceito.reset();
  InformarEntregaDelivery();
  FecharStatus();
  return true;
}

void TFechamentoBalcao::InformarEntregaDelivery()
{
  auto *v = Venda->GetDados();
  if (v->Status() != svFinalizada || v->TpDeliveryWeb() < 0)
    return;
  try {
    const TReturnBoolean r = TDeliveryManipulator::ReportarStatus(v->TpDeliveryWeb(), v->CorrelationId(), soDelivered);
    if (r.HasError)
      Mensagem(r.Mensage, u"Delivery Web"_s, MB_ICONERROR);
  } catch (const std::exception &e) {
    Mensagem(ExceptionMessage(e), u"Delivery Web"_s, MB_ICONERROR);
  }
}

void TFechamentoBalcao::ImprimirConfirmarTEF(bool imprimir)
{
  tef::ATEF *d = tef::TEFAtivo();
  if (!TConfigIni::GetInstance()->TEF()->AtivarTEF() || !d)
    return;
  auto &lista = d->GetTransacoesEfetuadas();
  if (imprimir) {
    bool repetir = true;
    while (repetir) {
      repetir = false;
      for (int i = 0; i < lista.Count(); ++i) {
        ExibirStatus(kStatusImpressora, u"Imprimindo TEF..."_s);
        const TReturnBoolean r = Venda->ImprimirTEF(lista.Items(i)->NumeroControle());
        FecharStatus();
        if (r.HasError) {
          // Value true: the operator gave up; otherwise the pass starts again.
          repetir = !r.Value;
          break;
        }
      }
    }
  }
  // A committed sale's card payments are always confirmed, printed or not.
  for (int i = 0; i < lista.Count(); ++i) {
    tef::TTransacaoEfetuada *t = lista.Items(i);
    d->Confirmacao(t->Tipo(), t->NumeroControle());
    t->SetImpressoCCD(true);
    lista.GravarArquivo();
  }
  if (lista.Count() > 0)
    d->FinalizaTransacao();
}

void TFechamentoBalcao::AposEmissao(bool imprimir, bool tefPendente)
{
  auto *v = Venda->GetDados();
  if (MFe && Venda->GetVFPe() && !Config(u"SAT"_s, u"TransmitirVFPePosteriormente"_s, true)) {
    if (sat::ISat *s = Sat()) {
      for (const TFormaPgtoDto *l : *Venda->GetListaFormaPgto()) {
        if (l->Valor().IsZero() || l->IdPagamento().isEmpty())
          continue;
        ExibirStatus(kStatusIntegrador, u"Transmitindo Resposta Fiscal VFP-e..."_s);
        QString retorno;
        s->RespostaFiscal(l->IdPagamento(), fChave, l->NumeroControle(), l->NumeroAutorizacaoRede(),
                          QString::number(l->IdBandeira()), l->InstituicaoFinanceira(), QString(), fNumero, retorno);
      }
      FecharStatus();
    }
  }

  // A note issued in contingency goes with its DANFE, printed whatever the receipt setting.
  if (!imprimir && fContingencia && TipoEmissao == TTipoEmissaoDocumento::NFCe) {
    ExibirStatus(kStatusImpressora, u"Imprimindo Venda..."_s);
    fEmissor->Imprimir();
  }
  if (imprimir) {
    ExibirStatus(kStatusImpressora, u"Imprimindo Venda..."_s);
    switch (TipoEmissao) {
    case TTipoEmissaoDocumento::NFCe: fEmissor->Imprimir(); break;
    case TTipoEmissaoDocumento::CFe:
      if (sat::ISat *s = Sat())
        s->ImprimirCFe(QString());
      break;
    default: Venda->Imprimir(); break;
    }
    if (Config(u"Troca"_s, u"Ativado"_s)) {
      int vias = 0;
      while (vias < 1)
        vias = InputNumero(u"Qtde vias de troca"_s, u"Digite a quantidade de vias de troca para impressão."_s, 1);
      for (int i = 0; i < vias; ++i)
        Venda->ImprimirTroca();
    }
  }
  if (tefPendente)
    ImprimirConfirmarTEF(imprimir);
  if (Config(u"vendas"_s, u"habilitarPromissoria"_s))
    Venda->ImprimirPromissoria();
  FecharStatus();
  EnviarContingenciaPendente();
  if (IdQmc == 0 && Config(u"vendas"_s, u"habilitarVale"_s)
      && Mensagem(u"Deseja imprimir o vale?"_s, fTitulo, MB_YESNO + MB_ICONQUESTION) == IDYES)
    Venda->ImprimirPreVenda();
  TipoEmissao = TipoConfigurado();

  if (Venda->PagamentoParcial()) {
    if (Mensagem(u"Deseja continuar o pagamento?"_s, fTitulo, MB_YESNO + MB_ICONQUESTION) == IDYES) {
      tef::ATEF *d = tef::TEFAtivo();
      if (TConfigIni::GetInstance()->TEF()->AtivarTEF() && d)
        tef::DesfazerTransacoesPendentes(*d);
      Venda->SetValAcrescimo({}, true);
      Venda->GetVendaBlo()->AtualizarPgAntecipado();
      if (AtualizarTotais)
        AtualizarTotais();
      FinalizarVenda();
      return;
    }
  }

  if (Config(u"InfoGeral"_s, u"ControleDoCaixa"_s)) {
    const Currency limite = TextoParaValor(GetConfig(u"vendas"_s, u"limiteCredito"_s, u"0"_s, fConexao).toString());
    if (limite > Currency()) {
      QString codDinheiro;
      GetCodTipoPgPorTPag(1, codDinheiro, fConexao);
      const Currency disponivel = TControleCaixa::GetInstance(fConexao)->LimiteSangriaDespesa(
          codDinheiro, IdCaixaEstacao);
      if (disponivel > limite)
        Mensagem(u"Realizar a sangria"_s, fTitulo, MB_ICONINFORMATION);
    }
  }
  (void)v;
  if (NovaVenda)
    NovaVenda(true);
  if (AutoFechar && Fechar)
    Fechar();
}

void TFechamentoBalcao::Gravar()
{
  auto *v = Venda->GetDados();
  if ((v->GetTotal(true, true, true) + ValorTaxa).IsZero())
    return;
  if (Mensagem(u"Deseja gravar a venda?"_s, fTitulo, MB_YESNO + MB_ICONQUESTION) == IDNO)
    return;
  std::optional<QString> erro;
  try {
    TTransacao t(fConexao);
    v->SetTipo(u"ESP"_s);
    const QDateTime agora = vz::Now();
    v->SetDtVenda(agora.date());
    v->SetHrVenda(agora.time());
    v->SetStatus(svAberta);
    if (v->Cliente()) {
      v->Cliente()->SetRazaosocial(Lancamento->Cliente.Nome);
      v->Cliente()->SetCpfcnpj(SomenteNumeros(Lancamento->Cliente.CpfCnpj));
    }
    const TReturnBoolean r = Venda->Gravar();
    if (r.HasError)
      erro = r.Mensage;
    else
      t.commit();
  } catch (const std::exception &e) {
    throw Exception(u"TfrmVendaBalcao.btnGravarClick: "_s + ExceptionMessage(e));
  }
  if (erro) {
    Mensagem(*erro, fTitulo, MB_ICONERROR);
    return;
  }
  if (NovaVenda)
    NovaVenda(true);
}

void TFechamentoBalcao::MarcarEnvioScanntech(int64_t idVenda)
{
  TTransacao t(fConexao);
  QSqlQuery q(fConexao);
  q.prepare(u"UPDATE vendas SET envioScanntech = 'P' WHERE idVenda = ?"_s);
  q.addBindValue(qlonglong(idVenda));
  if (!q.exec())
    throw EDatabaseError(q.lastError().text());
  t.commit();
}

void TFechamentoBalcao::CancelarVendaAtual()
{
  if (!LiberarComSenhaDesconto(fConexao, fTitulo, u"Digite a senha para cancelar a venda"_s))
    return;
  if (Mensagem(u"Deseja cancelar esta venda?"_s, fTitulo, MB_YESNO + MB_ICONQUESTION) != IDYES)
    return;
  const int64_t idVenda = Venda->GetDados()->IdVenda();
  {
    TTransacao t(fConexao);
    Venda->CancelarVenda();
    t.commit();
  }
  fCFeAceito.reset();
  if (idVenda > 0 && Config(u"Scanntech"_s, u"Ativado"_s))
    MarcarEnvioScanntech(idVenda);
  tef::ATEF *d = tef::TEFAtivo();
  if (TConfigIni::GetInstance()->TEF()->AtivarTEF() && d)
    tef::DesfazerTransacoesPendentes(*d);
  if (NovaVenda)
    NovaVenda(true);
}

} // namespace vendas
