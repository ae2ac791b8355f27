#include "shell/ConfiguracoesSuporte.h"

#include "fiscal/sat/ConfigSAT.h"
#include "data/EmpresaAtual.h"
#include "core/Cifra.h"
#include "foundation/Configuracoes.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/ItensCodigo.h"
#include "foundation/ListaCodigoTexto.h"
#include "core/Numeros.h"
#include "foundation/SerialMaquina.h"
#include "core/Texto.h"
#include "core/Validadores.h"
#include "platform/db/DataSet.h"
#include "platform/db/EventosConexao.h"
#include "platform/db/Transacao.h"
#include "printing/MiniImpressora.h"
#include "shell/ConfiguracoesSuporteAcoes.h"
#include "shell/Inicio.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

bool BooleanoSuporte(const QString &texto)
{
  const QString t = texto.trimmed();
  if (t.compare(u"True"_s, Qt::CaseInsensitive) == 0 || t.compare(u"S"_s, Qt::CaseInsensitive) == 0)
    return true;
  if (t.isEmpty() || t.compare(u"False"_s, Qt::CaseInsensitive) == 0 || t.compare(u"N"_s, Qt::CaseInsensitive) == 0)
    return false;
  bool ok = false;
  const double n = t.toDouble(&ok);
  return ok && n != 0;
}

// Switches the synchronisation capture off for the session while it lives; switched on again
// also when the work inside fails.
class TCapturaDesligadaSuporte
{
public:
  explicit TCapturaDesligadaSuporte(const QSqlDatabase &conexao) : fConexao(conexao)
  {
    Executar(u"SET @exec_trigger = 0"_s);
  }
  ~TCapturaDesligadaSuporte()
  {
    try {
      Executar(u"SET @exec_trigger = NULL"_s);
    } catch (...) {
      // A lost session has lost its variable with it.
    }
  }
  TCapturaDesligadaSuporte(const TCapturaDesligadaSuporte &) = delete;
  TCapturaDesligadaSuporte &operator=(const TCapturaDesligadaSuporte &) = delete;

private:
  void Executar(const QString &sql)
  {
    QSqlQuery q(fConexao);
    if (!q.exec(sql)) {
      const QSqlError erro = q.lastError();
      VerificarConexaoPerdida(fConexao, erro);
      throw EDatabaseError(erro.text());
    }
  }
  QSqlDatabase fConexao;
};

} // namespace

int InteiroSuporte(const QString &texto, int padrao)
{
  bool ok = false;
  const int n = texto.trimmed().toInt(&ok);
  return ok ? n : padrao;
}

// ---- the model ----

std::function<QStringList(int)> &TConfiguracoesSuporte::FonteImpressoras()
{
  static std::function<QStringList(int)> f = [](int fabricante) {
    return AMiniImpressora::GetImpressoras(fabricante).value_or(QStringList());
  };
  return f;
}

QStringList TConfiguracoesSuporte::ImpressorasDe(int fabricante)
{
  if (!RegraFabricante(fabricante).Impressora)
    return {};
  return FonteImpressoras() ? FonteImpressoras()(fabricante) : QStringList();
}

TConfiguracoesSuporte::TConfiguracoesSuporte(const QSqlDatabase &conexao, TDataSet *empresa)
    : fConexao(conexao), fEmpresa(empresa)
{
}

void TConfiguracoesSuporte::CarregarListas()
{
  for (const TChaveSuporte &c : ChavesSuporte())
    if (!c.Itens.isEmpty())
      fListas.insert(c.Controle, c.Itens);
  fListas.insert(u"cbNatOp"_s, GetListaCodigoTexto(fConexao, u"SELECT idNatOp, descricao FROM nat_op WHERE tipo = 'S' ORDER BY descricao"_s,
                                                   u"idNatOp"_s, u"descricao"_s, u"Sem Nat. Op."_s));
  fListas.insert(u"cbMaquinetaTef"_s, GetListaCodigoTexto(fConexao, u"SELECT idMaquinetaPOS, descricao FROM maquineta_pos ORDER BY idMaquinetaPOS"_s,
                                                          u"idMaquinetaPOS"_s, u"descricao"_s));
  fListas.insert(u"cbPorta"_s, AMiniImpressora::GetPortas(false));
}

QVariant TConfiguracoesSuporte::Padrao(const TChaveSuporte &c) const
{
  return c.PadraoFn ? c.PadraoFn() : c.Padrao;
}

QVariant TConfiguracoesSuporte::LerTabela(const TChaveSuporte &c) const
{
  const QVariant padrao = Padrao(c);
  QString padraoTexto;
  switch (c.Forma) {
  case TFormaSuporte::Booleano:
    padraoTexto = padrao.toBool() ? u"True"_s : u"False"_s;
    break;
  case TFormaSuporte::SN:
    padraoTexto = padrao.toBool() ? u"S"_s : u"N"_s;
    break;
  default:
    padraoTexto = padrao.toString();
  }
  const QString texto = GetConfig(c.Grupo, c.Chave, padraoTexto, fConexao).toString();
  switch (c.Forma) {
  case TFormaSuporte::Booleano:
    return BooleanoSuporte(texto);
  case TFormaSuporte::SN:
    return texto.trimmed() == u"S";
  case TFormaSuporte::Indice:
  case TFormaSuporte::Inteiro:
    return InteiroSuporte(texto, padrao.toInt());
  case TFormaSuporte::Digitos:
    return SomenteNumeros(texto);
  default:
    return texto;
  }
}

void TConfiguracoesSuporte::Carregar()
{
  try {
    CarregarListas();
    if (fEmpresa) {
      // Read afresh: another station may have changed the row since the start.
      if (!fEmpresa->Active())
        fEmpresa->Open();
      else if (fEmpresa->State() == TDataSetState::dsBrowse)
        fEmpresa->Refresh();
      if (fEmpresa->IsEmpty())
        fEmpresa->Insert();
      else
        fEmpresa->Edit();
    }
    for (const TChaveSuporte &c : ChavesSuporte()) {
      if (c.NaoCarregar) {
        fValores.insert(c.Controle, Padrao(c));
        continue;
      }
      QVariant v;
      switch (c.Loja) {
      case TLojaSuporte::Empresa: {
        const TField *campo = fEmpresa ? fEmpresa->FindField(c.Chave) : nullptr;
        const QString texto = campo ? campo->AsString() : QString();
        v = c.Forma == TFormaSuporte::SN ? QVariant(texto == u"S") : QVariant(texto);
        break;
      }
      case TLojaSuporte::Tabela:
        v = LerTabela(c);
        break;
      case TLojaSuporte::Arquivo:
        v = c.Ler ? c.Ler() : Padrao(c);
        break;
      case TLojaSuporte::Nenhuma:
        v = c.Controle == u"edtSerial" ? GetSerialMaquina() : QString();
        break;
      }
      fValores.insert(c.Controle, v);
    }
    if (fValores.value(u"DBEditEx4"_s).toString().isEmpty())
      fValores.insert(u"DBEditEx4"_s, u"1210"_s);
    fCrtLido = fValores.value(u"cbCRT"_s).toString();
    fListas.insert(u"cbTributacaoISS"_s, ItensTributacaoISS(InteiroSuporte(fValores.value(u"codCidade"_s).toString(), 0)));
    // Codes matching no item: the item the table names, or none.
    for (const TChaveSuporte &c : ChavesSuporte()) {
      if (c.Forma != TFormaSuporte::Codigo)
        continue;
      const QString codigo = fValores.value(c.Controle).toString().trimmed();
      const QStringList itens = fListas.value(c.Controle);
      if (IndexOfCodigo(itens, codigo, -1) < 0) {
        // The ISS list's and the machine list's first item when none matches.
        if (c.Controle == u"cbTributacaoISS" || c.Controle == u"cbMaquinetaTef")
          fValores.insert(c.Controle, itens.isEmpty() ? c.SemPar : GetCodigo(itens.first()));
        else
          fValores.insert(c.Controle, c.SemPar);
      } else {
        fValores.insert(c.Controle, codigo);
      }
    }
    // Stored ports not in their list are added.
    for (const QString &porta : {u"cbPorta"_s, u"cmbPortaSerial"_s}) {
      const QString p = fValores.value(porta).toString();
      QStringList itens = fListas.value(porta);
      if (!p.isEmpty() && !itens.contains(p)) {
        itens << p;
        fListas.insert(porta, itens);
      }
    }
    // The maker's printers; the stored name selected only when it is one of them.
    bool ok = false;
    const int fabricante = fValores.value(u"cbFabricante"_s).toString().toInt(&ok);
    const QStringList impressoras = ImpressorasDe(ok ? fabricante : 3);
    fListas.insert(u"cbImpressora"_s, impressoras);
    if (!impressoras.contains(fValores.value(u"cbImpressora"_s).toString()))
      fValores.insert(u"cbImpressora"_s, QString());
    // With another CRT than the normal regime there is no profit kind.
    if (fValores.value(u"cbCRT"_s).toString() != u"3")
      fValores.insert(u"cbLucro"_s, QString());
  } catch (...) {
    EncerrarLeitura(fConexao);
    throw;
  }
  EncerrarLeitura(fConexao);
}

void TConfiguracoesSuporte::Fechar()
{
  if (fEmpresa && (fEmpresa->State() == TDataSetState::dsEdit || fEmpresa->State() == TDataSetState::dsInsert))
    fEmpresa->Cancel();
}

std::optional<TFalhaSuporte> TConfiguracoesSuporte::ValidarDados() const
{
  const auto texto = [this](const QString &controle) { return Valor(controle).toString().trimmed(); };
  const QString emp = u"tsEmpresa"_s;
  const QString cont = u"tsContador"_s;
  // Every check that fails, in order, goes into one message: a new shop learns all it lacks at once.
  // The first failure names the tab and control shown, the accountant's tab when it lacks anything.
  QStringList mensagens;
  std::optional<TFalhaSuporte> primeira;
  std::optional<TFalhaSuporte> contador;
  const auto falhar = [&](const QString &mensagem, const QString &aba, const QString &controle) {
    mensagens << mensagem;
    if (!primeira)
      primeira = TFalhaSuporte{mensagem, aba, controle};
    if (aba == cont && !contador)
      contador = TFalhaSuporte{mensagem, aba, controle};
  };
  if (!CNPJValido(texto(u"dbEdtCNPJ"_s)))
    falhar(u"O CNPJ não foi validado."_s, emp, u"dbEdtCNPJ"_s);
  if (texto(u"dbeIe"_s) != u"1234567890" && !IEValida(texto(u"dbeIe"_s), texto(u"DBEdit5"_s)))
    falhar(u"IE Inválido."_s, emp, u"dbeIe"_s);
  if (texto(u"codCidade"_s).isEmpty())
    falhar(u"Selecione a cidade da empresa"_s, emp, u"btnCidade"_s);
  if (Valor(u"cbObrigadoSPED"_s).toBool()) {
    const struct
    {
      const char16_t *controle;
      const char16_t *mensagem;
      bool contador;
      const char16_t *foco;
    } exigidos[] = {
        {u"dbeBairro", u"Informe o bairro", false, nullptr},
        {u"dbeLogradouro", u"Informe o logradouro", false, nullptr},
        {u"dbeNumero", u"Informe o número", false, nullptr},
        {u"dbeCep", u"Informe o CEP", false, nullptr},
        {u"dbeContNome", u"Informe o Contador", true, nullptr},
        {u"dbeContCpf", u"Informe o CPF do contador", true, nullptr},
        {u"dbeContCrc", u"Informe o CRC do contador", true, nullptr},
        {u"dbeContCnpj", u"Informe o CNPJ do secritório de contabilidade", true, nullptr},
        {u"dbeContFone", u"Informe o Telefone do contador", true, nullptr},
        {u"dbeContEmail", u"Informe o Email do contador", true, nullptr},
        {u"contadorCodCidade", u"Informe a cidade do contador", true, u"btnContCidade"},
        {u"dbeContBairro", u"Informe o bairro do contador", true, nullptr},
        {u"dbeContLogradouro", u"Informe o logradouro do contador", true, nullptr},
        {u"dbeContNumero", u"Informe o número do contador", true, nullptr},
        {u"dbeContCep", u"Informe o CEP do contador", true, nullptr},
    };
    for (const auto &e : exigidos) {
      const QString controle = QString::fromUtf16(e.controle);
      if (texto(controle).isEmpty())
        falhar(QString::fromUtf16(e.mensagem), e.contador ? cont : emp, e.foco ? QString::fromUtf16(e.foco) : controle);
    }
  }
  if (SomenteNumeros(texto(u"edtWhatsapp"_s)).isEmpty())
    falhar(u"O número do WhatsApp não pode ser vazio."_s, u"tsGeral"_s, u"edtWhatsapp"_s);
  // Every SAT sale sends this version; one that is no number would stop them all.
  if (!sat::VersaoLeiauteSatValida(texto(u"edtVersaoEnt"_s)))
    falhar(u"Versão do SAT inválida: informe no campo Versão a versão do leiaute, como 0.08."_s, u"tsSATDados"_s,
           u"edtVersaoEnt"_s);
  if (!primeira)
    return std::nullopt;
  TFalhaSuporte f = contador ? *contador : *primeira;
  f.Mensagem = mensagens.join(u'\r');
  return f;
}

QString TConfiguracoesSuporte::TextoTabela(const TChaveSuporte &c) const
{
  const QVariant v = fValores.value(c.Controle);
  switch (c.Forma) {
  case TFormaSuporte::Booleano:
    return v.toBool() ? u"True"_s : u"False"_s;
  case TFormaSuporte::SN:
    return v.toBool() ? u"S"_s : u"N"_s;
  case TFormaSuporte::Indice:
  case TFormaSuporte::Inteiro:
    return QString::number(v.toInt());
  case TFormaSuporte::Codigo: {
    const QString codigo = v.toString().trimmed();
    return codigo.isEmpty() ? c.SemPar : codigo;
  }
  case TFormaSuporte::Digitos:
    return SomenteNumeros(v.toString());
  default:
    return v.toString();
  }
}

void TConfiguracoesSuporte::GravarEmpresa(const TChaveSuporte &c, const QVariant &v)
{
  TField &campo = fEmpresa->FieldByName(c.Chave);
  if (c.Forma == TFormaSuporte::SN) {
    campo.SetAsString(v.toBool() ? u"S"_s : u"N"_s);
    return;
  }
  const QString texto = v.toString();
  if (texto.isEmpty() && (campo.IsNumeric() || c.Forma == TFormaSuporte::Codigo)) {
    if (campo.IsNumeric())
      campo.Clear();
    else
      campo.SetAsString(QString());
    return;
  }
  campo.SetAsString(texto);
}

std::optional<TFalhaSuporte> TConfiguracoesSuporte::Salvar(const QString &titulo)
{
  if (std::optional<TFalhaSuporte> falha = ValidarDados()) {
    Mensagem(falha->Mensagem, titulo, MB_ICONINFORMATION);
    return falha;
  }
  // The question comes before any write, so no transaction waits on the operator.
  const QString crtEscolhido = Valor(u"cbCRT"_s).toString();
  bool trocarCrt = false;
  if (crtEscolhido != fCrtLido)
    trocarCrt = Mensagem(u"Ao trocar o CRT da empresa, uma atualização nos impostos deverá ser feita.\rDeseja Continuar?"_s,
                         titulo, MB_YESNO | MB_ICONQUESTION) == IDYES;
  const QString crt = trocarCrt ? crtEscolhido : fCrtLido;

  // A server value the scrambler cannot hold is refused before anything is written (the host name
  // is kept in mode 3, the others in mode 2).
  for (const TChaveSuporte &c : ChavesSuporte())
    if (c.Loja == TLojaSuporte::Arquivo && c.Grupo == u"Servidor" && c.Forma == TFormaSuporte::Texto)
      Criptografar(fValores.value(c.Controle).toString(), ChaveCifra(), c.Chave == u"HostName" ? 3 : 2);
  {
    TTransacao t(fConexao);
    {
      // The number of servers and this server's id belong to this server: never copied to others.
      TCapturaDesligadaSuporte semCaptura(fConexao);
      for (const QString &controle : {u"seQtdeServidores"_s, u"seIdServidor"_s}) {
        const TChaveSuporte *c = ChaveSuporte(controle);
        SetConfig(c->Grupo, c->Chave, TextoTabela(*c), fConexao, false);
      }
    }
    if (trocarCrt)
      SetConfig(u"InfoGeral"_s, u"TrocadoCRT"_s, true, fConexao, false);
    // The SAT regime follows the company's CRT; none chosen leaves it as it is.
    if (crtEscolhido == u"1" || crtEscolhido == u"2")
      SetConfig(u"sat"_s, u"Sat_RegTrib"_s, 0, fConexao, false);
    else if (crtEscolhido == u"3")
      SetConfig(u"sat"_s, u"Sat_RegTrib"_s, 1, fConexao, false);
    const bool sitef = Valor(u"rgTEF"_s).toInt() == 1;
    for (const TChaveSuporte &c : ChavesSuporte()) {
      if (c.Loja != TLojaSuporte::Tabela || c.Grupo == u"MYSQL")
        continue;
      // The store code of the kind chosen.
      if (c.Controle == (sitef ? u"edtCodigoLojaDTEF" : u"edtCodigoLojaSITEF"))
        continue;
      SetConfig(c.Grupo, c.Chave, TextoTabela(c), fConexao, false);
    }
    if (fEmpresa) {
      for (const TChaveSuporte &c : ChavesSuporte())
        if (c.Loja == TLojaSuporte::Empresa)
          GravarEmpresa(c, fValores.value(c.Controle));
      fEmpresa->FieldByName(u"crt"_s).SetAsString(crt);
      if (crt.isEmpty())
        fEmpresa->FieldByName(u"crt"_s).Clear();
      // The profit kind only under the normal regime.
      if (crt != u"3")
        fEmpresa->FieldByName(u"lucro"_s).SetAsString(QString());
      fEmpresa->FieldByName(u"cnpj"_s).SetAsString(RemoverCaracteresEspeciais(Valor(u"dbEdtCNPJ"_s).toString()));
      fEmpresa->Post();
    }
    t.commit();
  }
  fCrtLido = crt;
  for (const TChaveSuporte &c : ChavesSuporte())
    if (c.Loja == TLojaSuporte::Arquivo && c.Gravar)
      c.Gravar(fValores.value(c.Controle));
  AtualizarEmpresaAtual();
  return std::nullopt;
}

void TConfiguracoesSuporte::AtualizarEmpresaAtual() const
{
  if (!fEmpresa)
    return;
  const auto s = [this](const char16_t *campo) {
    const TField *f = fEmpresa->FindField(QString::fromUtf16(campo));
    return f ? f->AsString() : QString();
  };
  const auto n = [&](const char16_t *campo) { return InteiroSuporte(s(campo), 0); };
  TEmpresa e = ::Empresa();
  e.RazaoSocial = s(u"razaoSocial");
  e.NomeFantasia = s(u"nomeFantasia");
  e.CNPJ = s(u"cnpj");
  e.CPF = s(u"cpf");
  e.IE = s(u"ie");
  e.IM = s(u"im");
  e.CNAE = s(u"cnae");
  e.Suframa = s(u"suframa");
  e.Perfil = s(u"perfil");
  e.TpAtividade = s(u"tpAtividade");
  e.DiaPagamentoICMS = n(u"diaPagamentoICMS");
  e.CodigoReceita = s(u"codigoReceita");
  e.CRT = n(u"crt");
  e.Lucro = s(u"lucro");
  e.Decreto29560 = s(u"Decreto29560") == u"S";
  e.CodCidade = s(u"codCidade");
  e.UF = s(u"uf");
  e.Cidade = s(u"cidade");
  e.Bairro = s(u"bairro");
  e.Logradouro = s(u"logradouro");
  e.Numero = s(u"numero");
  e.Complemento = s(u"complemento");
  e.CEP = s(u"cep");
  e.Tel = s(u"tel");
  e.Email = s(u"email");
  e.HomePage = s(u"homePage");
  e.Ambiente = n(u"ambiente");
  e.Aguardando = s(u"aguardando");
  e.Enviar = s(u"enviar");
  e.Enviadas = s(u"enviadas");
  e.Retorno = s(u"retorno");
  e.Recusadas = s(u"recusadas");
  e.TributacaoIss = n(u"tributacaoIss");
  e.PastaISS = s(u"pastaISS");
  e.CnaeSecundarios = s(u"cnaeSecundarios");
  e.Contador.Nome = s(u"contadorNome");
  e.Contador.CPF = s(u"contadorCpf");
  e.Contador.CRC = s(u"contadorCrc");
  e.Contador.CNPJ = s(u"contadorCnpj");
  e.Contador.CodCidade = s(u"contadorCodCidade");
  e.Contador.UF = s(u"contadoruf");
  e.Contador.Cidade = s(u"contadorcidade");
  e.Contador.Bairro = s(u"contadorBairro");
  e.Contador.Logradouro = s(u"contadorLogradouro");
  e.Contador.Numero = s(u"contadorNumero");
  e.Contador.Complemento = s(u"contadorComplemento");
  e.Contador.CEP = s(u"contadorCep");
  e.Contador.Tel = s(u"contadorTel");
  e.Contador.Fax = s(u"contadorFax");
  e.Contador.EMail = s(u"contadorEMail");
  e.IdToken = s(u"idToken");
  e.CSC = s(u"csc");
  PublicarEmpresa(e);
}
