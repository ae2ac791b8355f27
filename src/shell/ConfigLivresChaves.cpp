// The keys of the free settings screen, in the order the save writes them.
#include "shell/ConfigLivresChaves.h"

#include <QTime>

using namespace Qt::StringLiterals;

namespace {

using FormaLivre = TFormaConfig;

// One key; the chained setters below fill the rest.
struct TChaveLivreNova
{
  // The descriptor under construction. The constructor fills the seven fields common to the keys
  // and the setters add the optional ones; a field that neither touches keeps whatever
  // TChaveConfig gives it, so a new optional field needs a sensible initial value there.
  TChaveConfig c;
  // The first five parameters are all QString, so the compiler accepts them in the wrong order:
  // control, tab, caption, group, key. Leaving out padrao stores an invalid QVariant, which is not
  // the same as the empty text that edtWppAdm passes. Keys such as cbModoVenda and rgTelaInicial,
  // and the sender account of the e-mail, have no default in this list.
  TChaveLivreNova(const QString &controle, const QString &aba, const QString &legenda, const QString &grupo,
             const QString &chave, FormaLivre forma, const QVariant &padrao = {})
  {
    // May be empty: dhEntradaContingencia has no control, tab name aside, and exists just to be
    // stored along with the emission type. Such a key can be reached by walking the list but not
    // through ChaveConfigPorControle.
    c.Controle = controle;
    c.Aba = aba;
    c.Legenda = legenda;
    // Empty for the keys that pass {}, such as TelaInicial, IdCaixa and NFE.UsarUniDANFE; there
    // the key text alone names the setting. The text is kept exactly as written, and QString
    // comparison tells NFe from NFE and Vendas from vendas, so keep the spelling of an existing
    // key when moving or copying its line.
    c.Grupo = grupo;
    c.Chave = chave;
    c.Forma = forma;
    // Holds text for most forms, written as the form stores it: "True", "0,00", "03:00:00". The
    // FracaoDia keys are the exception and hold a QTime, so tpInicio carries QTime(22, 0), which
    // is 22/24 of a day, and not a ready text. Code that reads the default must look at the form
    // before turning it into a string.
    c.Padrao = padrao;
  }
  // Like the other setters, this returns the object itself so that calls can be chained on a
  // temporary. The temporary lives until the end of the whole expression, long enough for the list
  // to take its copy. Binding the returned reference to a variable would leave it dangling after
  // the semicolon.
  TChaveLivreNova &Caixa(const QString &caixa) { c.Caixa = caixa; return *this; }
  // For an Indice key the position is the value, so reordering or inserting items changes what
  // stored settings mean. For a Codigo key the value is the code in brackets: the default "1" of
  // cbTipoEmissao is "[1] Emissão normal" at index 0, while index 1 is code 6. Codigo keys without
  // items here, such as cbContaCaixaPadrao, start with an empty list.
  TChaveLivreNova &Itens(const QStringList &itens) { c.Itens = itens; return *this; }
  // Goes together with the default text: the three percentages of the contas group use 2 and start
  // at "0,00", with the Brazilian decimal comma, while the day counts leave it unset and start at
  // "0". Change both together.
  TChaveLivreNova &Decimais(int d) { c.Decimais = d; return *this; }
  // Marks a text whose letter case matters; nothing is converted here. Paths, the mail account and
  // the iFood and 2Me credentials set it, and so does every key of the Segredo form. A new key of
  // that kind needs it too, since a secret in another case no longer matches.
  TChaveLivreNova &Minusculas() { c.Minusculas = true; return *this; }
  // Set by cbTipoBalanca alone. The remaining Indice keys leave the flag as TChaveConfig has it,
  // so the form by itself does not tell the two kinds apart.
  TChaveLivreNova &Lista() { c.Lista = true; return *this; }
  // Differs from key to key and must not be copied from a neighbour: "0" for the stock tables, the
  // price table and the cash register, "-1" for cbCouvert, "3" for the two printer makers. It is
  // independent of the default: cbCaixa has this text but no default, while the makers use "3" for
  // both.
  TChaveLivreNova &Nenhum(const QString &n) { c.Nenhum = n; return *this; }
  // Each Inteiro key sets a range, and its default lies inside it: 587 in 0 to 65535 for the mail
  // port, 1 in 1 to 5 for the kitchen copies. Nothing here compares the two bounds or the default
  // with them, so keep that true by hand when changing a number.
  TChaveLivreNova &Faixa(int minimo, int maximo) { c.Minimo = minimo; c.Maximo = maximo; return *this; }
  TChaveLivreNova &Tamanho(int t) { c.Tamanho = t; return *this; }
  // Lets a finished chain go straight into the QList<TChaveConfig>. The dot binds tighter than <<,
  // so all setters of an entry have run before the conversion copies the descriptor. Were it
  // explicit, the << chains in MontarChavesLivres would no longer compile.
  operator TChaveConfig() const { return c; }
};

// These strings are built during the start-up of the program, in the order written.
// MontarChavesLivres reads them, so the key list must not be asked for from the initializer of a
// static object in another source file, where they may not exist yet.
const QString clvAbaGeral = u"Geral"_s;
// A tab name, although the same text also occurs as a group. The groups NFe, Email and Vendas are
// written as separate literals in the entries, so a tab can be renamed without touching the names
// under which values are stored.
const QString clvAbaNFe = u"NFe"_s;
const QString clvAbaContas = u"Contas"_s;
const QString clvAbaVendas = u"Vendas"_s;
const QString clvAbaEstoque = u"Estoque"_s;
const QString clvAbaEmail = u"Email"_s;
const QString clvAbaRestaurante = u"Restaurante"_s;
const QString clvAbaDelivery = u"Delivery Web"_s;

const QString clvGrupoInfo = u"InfoGeral"_s;
const QString clvGrupoVRZM = u"VRZM"_s;
// The keys fabricante, impressora and porta exist both in this group and in the cancellation
// group. The key text alone is therefore not unique: anything that looks up or remembers a setting
// by name must use the group as well, or the two redirections would overwrite each other.
const QString clvGrupoDeliv = u"RedirecionarDeliverys"_s;
const QString clvGrupoCanc = u"RedirecionarCancelamentos"_s;
// Caption of the box, with spaces, and not the group name above it. Entries that pass the same
// text share a box: five controls for the deliveries and three for the cancellations. The switch
// cbRedirecionarCancelamentos stays outside, although its own caption reads the same as the second
// box.
const QString clvCaixaRedDeliv = u"Redirecionar Deliverys"_s;
const QString clvCaixaRedCanc = u"Redirecionar Cancelamentos"_s;

// Shortcut for a switch that has a definite default. It returns by value, so further setters can
// follow, as in cbGerarNovaParcela with its Caixa. A switch without a default here, such as
// cbUsarUniDanfe or cbBloquearFinalizacao, is built with the constructor instead, because this
// function cannot leave the default out.
TChaveLivreNova ChaveBoolLivre(const QString &controle, const QString &aba, const QString &legenda, const QString &grupo,
             const QString &chave, bool padrao)
{
  // The default goes in as the text "True" or "False" with a capital letter, not as a bool, so
  // that it has the same type as the other text defaults.
  return TChaveLivreNova(controle, aba, legenda, grupo, chave, FormaLivre::Booleano, padrao ? u"True"_s : u"False"_s);
}

// Each << appends, so the place of a line is its place in the save; a new key belongs where it
// should be written, not merely beside related controls. Nothing looks for duplicates: two entries
// with the same control would both stay in the list, while the look-up by control would find just
// the first.
QList<TChaveConfig> MontarChavesLivres()
{
  // Sim is at position 0 and Não at 1, the reverse of the usual reading of 0 and 1 as false and
  // true. The default "1" of rgMostrarPreco and rgMensagemGarcom thus means Não, and the "0" of
  // rgAgruparConferencia means Sim.
  const QStringList simNao{u"Sim"_s, u"Não"_s};
  QList<TChaveConfig> l;
  // InfoGeral of the tabs Geral, NFe and Restaurante.
  l << ChaveBoolLivre(u"cbPrecoCompraAutomaticamente"_s, clvAbaGeral, u"Alterar Preço de Compra Automaticamente"_s, clvGrupoInfo, u"AlterarPrecoCompra"_s, false)
    << ChaveBoolLivre(u"cbBloquearCpfCnpjRepetido"_s, clvAbaGeral, u"Bloquear CPF/CNPJ repetidos"_s, clvGrupoInfo, u"BloquearCpfCnpjRepetido"_s, false)
    << ChaveBoolLivre(u"cbNaoExigirCpfCnpj"_s, clvAbaGeral, u"Não exigir CPF/CNPJ"_s, clvGrupoInfo, u"NaoExigirCpfCnpj"_s, false)
    << ChaveBoolLivre(u"cbOtimizarListaProdutos"_s, clvAbaGeral, u"Otimizar Consulta de Produtos"_s, clvGrupoInfo, u"OtimizarListaProdutos"_s, false)
    << ChaveBoolLivre(u"cbControleDoCaixa"_s, clvAbaGeral, u"Usar Controle do Caixa"_s, clvGrupoInfo, u"ControleDoCaixa"_s, false)
    << ChaveBoolLivre(u"cbBatimentoCaixa"_s, clvAbaGeral, u"Usar Batimento do Caixa"_s, clvGrupoInfo, u"BatimentoDoCaixa"_s, true)
    << ChaveBoolLivre(u"cbInformarMotivoDiferenca"_s, clvAbaGeral, u"Informar Motivo da Diferença"_s, clvGrupoInfo, u"InformarMotivoDiferenca"_s, true)
    << ChaveBoolLivre(u"cbPriorizarCredito"_s, clvAbaGeral, u"Priorizar Crédito na Venda Balcão"_s, clvGrupoInfo, u"PriorizarCredito"_s, false)
    << ChaveBoolLivre(u"cbPromocao"_s, clvAbaGeral, u"Priorizar Preço Promocional à Tabela de Preços"_s, clvGrupoInfo, u"PriorizarPromocao"_s, false)
    << ChaveBoolLivre(u"cbPix"_s, clvAbaRestaurante, u"Imprimir QRCode na Conferência"_s, clvGrupoInfo, u"ImprimirQrCodeConferencia"_s, false)
    << ChaveBoolLivre(u"cbMotivoCancelamento"_s, clvAbaRestaurante, u"Informar Motivo do Cancelamento"_s, clvGrupoInfo, u"InformarMotivoCancelamento"_s, false)
    << ChaveBoolLivre(u"cbWppAdm"_s, clvAbaGeral, u"Enviar Fechamento de Caixa pelo WhatsApp"_s, clvGrupoInfo, u"EnviarFechamentoWpp"_s, false)
    << TChaveLivreNova(u"edtWppAdm"_s, clvAbaGeral, u"WhatsApp Administrador (Apenas DDD + Número)"_s, clvGrupoInfo, u"NumeroAdm"_s, FormaLivre::Texto, u""_s).Tamanho(11)
    << ChaveBoolLivre(u"cbDeliverySeparado"_s, clvAbaRestaurante, u"Imprimir Itens Delivery Separados"_s, clvGrupoInfo, u"DeliverySeparado"_s, false)
    // Paths keep their case: the file system tells case apart.
    << TChaveLivreNova(u"edtArqConfigUniNFe"_s, clvAbaNFe, u"Arquivo de configuração UniNFe"_s, clvGrupoInfo, u"arqConfigUniNFe"_s, FormaLivre::Texto, u""_s).Minusculas()
    << TChaveLivreNova(u"cbTipoEmissao"_s, clvAbaNFe, u"Tipo"_s, clvGrupoInfo, u"tpEmissao"_s, FormaLivre::Codigo, u"1"_s)
           .Caixa(u"Tipo de emissão NFe / NFCe"_s)
           .Itens({u"[1] Emissão normal"_s, u"[6] Contingência SVC-AN"_s, u"[7] Contingência SVC-RS"_s,
                   u"[9] Contingência off-line da NFC-e"_s})
    << TChaveLivreNova(u""_s, clvAbaNFe, u""_s, clvGrupoInfo, u"dhEntradaContingencia"_s, FormaLivre::Agora)
    << TChaveLivreNova(u"edtMotivoContingencia"_s, clvAbaNFe, u"Motivo Contigência"_s, clvGrupoInfo, u"motivoContingencia"_s, FormaLivre::Texto, u""_s)
    // NFe.
    << TChaveLivreNova(u"edtSchemas"_s, clvAbaNFe, u"Pasta de Schemas"_s, u"NFe"_s, u"pastaSchemas"_s, FormaLivre::Texto, u""_s).Minusculas()
    // No Windows certificate store here: the PFX file is the default.
    << TChaveLivreNova(u"pgCertificado"_s, clvAbaNFe, u"Certificado"_s, u"NFe"_s, u"TipoCertificado"_s, FormaLivre::Indice, u"0"_s)
           .Itens({u"Certificado A1"_s, u"Certificado A1-A3"_s})
    << TChaveLivreNova(u"edtCaminhoA1"_s, clvAbaNFe, u"Caminho"_s, u"NFe"_s, u"CaminhoCertificado"_s, FormaLivre::Texto, u""_s).Caixa(u"Certificado A1"_s).Minusculas()
    // The certificate's password opens the file as typed: in upper case it would not.
    << TChaveLivreNova(u"edtSenhaA1"_s, clvAbaNFe, u"Senha"_s, u"NFe"_s, u"SenhaCertificado"_s, FormaLivre::Segredo, u""_s).Caixa(u"Certificado A1"_s).Minusculas()
    << TChaveLivreNova(u"edtNumeroSerieCertificado"_s, clvAbaNFe, u"Número de série do certificado"_s, u"NFe"_s, u"numeroSerieCertificado"_s, FormaLivre::Texto, u""_s).Caixa(u"Certificado A1-A3"_s)
    << ChaveBoolLivre(u"cbHttpIndy"_s, clvAbaNFe, u"HTTP Indy"_s, u"NFe"_s, u"httpIndy"_s, false)
    << TChaveLivreNova(u"cbUsarUniDanfe"_s, clvAbaNFe, u"Usar UniDANFE"_s, {}, u"NFE.UsarUniDANFE"_s, FormaLivre::Booleano)
    << TChaveLivreNova(u"edtCaminhoUniDANFE"_s, clvAbaNFe, u"Caminho UniDANFE"_s, {}, u"NFE.CaminhoUniDANFE"_s, FormaLivre::Texto).Minusculas()
    // contas.
    << TChaveLivreNova(u"edtDiasAntecipado"_s, clvAbaContas, u"Pagamento antecipado de (dias)"_s, u"contas"_s, u"DiasAntecipado"_s, FormaLivre::Numero, u"0"_s).Caixa(u"Pgto Antecipado"_s).Tamanho(2)
    << TChaveLivreNova(u"edtDesconto"_s, clvAbaContas, u"Desconto por dia (%)"_s, u"contas"_s, u"desconto"_s, FormaLivre::Numero, u"0,00"_s).Caixa(u"Pgto Antecipado"_s).Decimais(2).Tamanho(6)
    << ChaveBoolLivre(u"cbGerarNovaParcela"_s, clvAbaContas, u"Gerar uma nova parcela"_s, u"contas"_s, u"NovaParcela"_s, false).Caixa(u"Recebimentos abaixo do valor"_s)
    << TChaveLivreNova(u"edtDiasAddVencimento"_s, clvAbaContas, u"Dias adicionados ao vencimento"_s, u"contas"_s, u"DiasAddVencimento"_s, FormaLivre::Numero, u"0"_s).Caixa(u"Recebimentos abaixo do valor"_s).Tamanho(6)
    << TChaveLivreNova(u"edtDiasAtrazo"_s, clvAbaContas, u"Desconsiderar atrazos de (dias)"_s, u"contas"_s, u"DiasAtrazo"_s, FormaLivre::Numero, u"0"_s).Caixa(u"Multa e Juros"_s).Tamanho(2)
    << TChaveLivreNova(u"edtMulta"_s, clvAbaContas, u"Multa (%)"_s, u"contas"_s, u"multa"_s, FormaLivre::Numero, u"0,00"_s).Caixa(u"Multa e Juros"_s).Decimais(2).Tamanho(6)
    << TChaveLivreNova(u"edtJuros"_s, clvAbaContas, u"Juros por dia (%)"_s, u"contas"_s, u"juros"_s, FormaLivre::Numero, u"0,00"_s).Caixa(u"Multa e Juros"_s).Decimais(2)
    << ChaveBoolLivre(u"cbMultaJurosRelatorios"_s, clvAbaContas, u"Calcular Multa e Juros nos Relatórios"_s, u"contas"_s, u"MultaJurosRelatorios"_s, false).Caixa(u"Multa e Juros"_s)
    << TChaveLivreNova(u"edtDiasPrazoPagamento"_s, clvAbaContas, u"Dias prazo pagamento do boleto"_s, u"contas"_s, u"DiasPrazoPagamento"_s, FormaLivre::Numero, u"0"_s).Tamanho(3)
    // Sales and the rest of the general keys.
    << TChaveLivreNova(u"rgAgruparConferencia"_s, clvAbaRestaurante, u"Agrupar Conferência"_s, clvGrupoVRZM, u"AGRUPARCONFERENCIA"_s, FormaLivre::Indice, u"0"_s).Itens(simNao)
    << TChaveLivreNova(u"edtSenhaDesconto"_s, clvAbaVendas, u"Senha p\\ liberação"_s, clvGrupoInfo, u"SenhaDesconto"_s, FormaLivre::Cifrado, u""_s)
    << TChaveLivreNova(u"rgTelaInicial"_s, clvAbaGeral, u"Tela Inicial"_s, {}, u"TelaInicial"_s, FormaLivre::Indice).Itens({u"Nenhuma"_s, u"Venda"_s, u"Ocupação"_s})
    << TChaveLivreNova(u"rgMostrarPreco"_s, clvAbaVendas, u"Mostrar Preço de Custo"_s, clvGrupoInfo, u"MostrarPrecoCusto"_s, FormaLivre::Indice, u"1"_s).Itens(simNao)
    << TChaveLivreNova(u"rgTipoDesconto"_s, clvAbaVendas, u"Desconto"_s, clvGrupoInfo, u"TipoDesconto"_s, FormaLivre::Indice, u"0"_s).Itens({u"Por Venda"_s, u"Por Item"_s})
    << TChaveLivreNova(u"cbContaCaixaPadrao"_s, clvAbaVendas, u"Conta Caixa padrão"_s, clvGrupoInfo, u"codContasCaixaVenda"_s, FormaLivre::Codigo)
    << TChaveLivreNova(u"cbContaCaixaFrete"_s, clvAbaVendas, u"Conta Caixa Frete"_s, clvGrupoInfo, u"codContaCaixaFrete"_s, FormaLivre::Codigo)
    << TChaveLivreNova(u"cbContaCaixaComissaoTerceiros"_s, clvAbaVendas, u"Conta Caixa Comissão Terceiros"_s, clvGrupoInfo, u"codContaCaixaComissaoTerceiros"_s, FormaLivre::Codigo)
    << TChaveLivreNova(u"cbCaixa"_s, clvAbaVendas, u"Caixa Padrão"_s, {}, u"IdCaixa"_s, FormaLivre::CodigoInteiro).Nenhum(u"0"_s)
    << TChaveLivreNova(u"memoObsVenda"_s, clvAbaVendas, u"Obs. Adicional:"_s, u"Vendas"_s, u"ObsAdicional"_s, FormaLivre::Memo, u""_s).Tamanho(500)
    << ChaveBoolLivre(u"cbHabilitarVale"_s, clvAbaVendas, u"Habilitar Vale"_s, u"vendas"_s, u"habilitarVale"_s, false)
    << TChaveLivreNova(u"cbContaCaixaRT"_s, clvAbaVendas, u"Conta Caixa RT"_s, clvGrupoInfo, u"codContasCaixaRT"_s, FormaLivre::Codigo)
    << TChaveLivreNova(u"cbContaCaixaEstorno"_s, clvAbaVendas, u"Conta Caixa Estorno"_s, clvGrupoInfo, u"codContaCaixaEstorno"_s, FormaLivre::Codigo)
    << TChaveLivreNova(u"cbModoVenda"_s, clvAbaVendas, u"Modo de Venda"_s, clvGrupoInfo, u"ModoVenda"_s, FormaLivre::Codigo)
           .Itens({u"[0] Varejo"_s, u"[1] Atacado"_s, u"[2] Atacarejo"_s})
    << TChaveLivreNova(u"edtCliente"_s, clvAbaVendas, u"Cliente venda balcão padrão"_s, u"vendas"_s, u"clienteVendaBalcaoPadrao"_s, FormaLivre::Texto, u""_s)
    << TChaveLivreNova(u"edtLimiteSangria"_s, clvAbaGeral, u"Limite Sangria"_s, u"vendas"_s, u"limiteCredito"_s, FormaLivre::Inteiro, u"0"_s).Faixa(0, 9999)
    << TChaveLivreNova(u"cbbContaCaixaTaxaCartao"_s, clvAbaVendas, u"Conta Caixa Taxa Cartão"_s, clvGrupoInfo, u"codContasCaixaTaxaCartao"_s, FormaLivre::Codigo)
    << TChaveLivreNova(u"cbTipoBalanca"_s, clvAbaVendas, u"Balança"_s, {}, u"TipoBalanca"_s, FormaLivre::Indice)
           .Itens({u"Toledo MGV"_s, u"Toledo Manual"_s, u"Ramuza Manual"_s}).Lista()
    << TChaveLivreNova(u"cbBloquearFinalizacao"_s, clvAbaVendas, u"Bloquear Finalização"_s, {}, u"BloquearFinalizacao"_s, FormaLivre::Booleano)
    << TChaveLivreNova(u"cbCaixaSuprimentoSangria"_s, clvAbaVendas, u"Caixa Padrão Suprimento/Sangria"_s, clvGrupoInfo, u"idCaixaSuprimentoSangria"_s, FormaLivre::Codigo)
    << TChaveLivreNova(u"cbContaCaixaSuprimento"_s, clvAbaVendas, u"Conta Caixa Suprimento"_s, clvGrupoInfo, u"codContasCaixaSuprimento"_s, FormaLivre::Codigo)
    << TChaveLivreNova(u"cbContaCaixaSangria"_s, clvAbaVendas, u"Conta Caixa Sangria"_s, clvGrupoInfo, u"codContasCaixaSangria"_s, FormaLivre::Codigo)
    << TChaveLivreNova(u"cbContaCaixaBatEntrada"_s, clvAbaVendas, u"Conta Caixa Batimento Entrada"_s, clvGrupoInfo, u"codContasCaixaBatEntrada"_s, FormaLivre::Codigo)
    << TChaveLivreNova(u"cbContaCaixaBatSaida"_s, clvAbaVendas, u"Conta Caixa Batimento Saída"_s, clvGrupoInfo, u"codContasCaixaBatSaida"_s, FormaLivre::Codigo)
    << TChaveLivreNova(u"cbEstoquePadraoVenda"_s, clvAbaVendas, u"Tabela de Estoque Padrão"_s, clvGrupoInfo, u"idEstoquePadraoVenda"_s, FormaLivre::Codigo)
    << TChaveLivreNova(u"cbEstoquePadraoUSO"_s, clvAbaEstoque, u"Tabela de Estoque USO/CONSUMO"_s, u"NFE"_s, u"EstoquePadraoUSO"_s, FormaLivre::Codigo).Nenhum(u"0"_s)
    << TChaveLivreNova(u"cbEstoquePadraoEnt"_s, clvAbaEstoque, u"Tabela de Estoque Entrada NFe"_s, u"NFE"_s, u"EstoquePadraoEnt"_s, FormaLivre::Codigo).Nenhum(u"0"_s)
    << TChaveLivreNova(u"cbEstoquePadraoSaida"_s, clvAbaEstoque, u"Tabela de Estoque Saída NFe"_s, u"NFE"_s, u"EstoquePadraoSaida"_s, FormaLivre::Codigo).Nenhum(u"0"_s)
    << TChaveLivreNova(u"mmInfCpl"_s, clvAbaEstoque, u"Informações Complementares para o Contribuinte NFe"_s, clvGrupoInfo, u"infCplNFe"_s, FormaLivre::Memo)
    << TChaveLivreNova(u"cbPrecoPadraoVenda"_s, clvAbaVendas, u"Tabela de Preço Padrão"_s, clvGrupoInfo, u"idPrecoPadraoVenda"_s, FormaLivre::Codigo, u"0"_s).Nenhum(u"0"_s);
  // Restaurant.
  l << TChaveLivreNova(u"cbPlanoVendaRestaurante"_s, clvAbaRestaurante, u"Plano de Vendas Padrão"_s, clvGrupoVRZM, u"PlanoVendasPadrao"_s, FormaLivre::Codigo)
    << TChaveLivreNova(u"cbCouvert"_s, clvAbaRestaurante, u"Produto Couvert"_s, clvGrupoVRZM, u"couvert"_s, FormaLivre::Codigo).Nenhum(u"-1"_s)
    << TChaveLivreNova(u"tpInicio"_s, clvAbaRestaurante, u"De: "_s, clvGrupoVRZM, u"inicio_couvert"_s, FormaLivre::FracaoDia, QTime(22, 0)).Caixa(u"Período de cobrança do Couvert"_s)
    << TChaveLivreNova(u"tpFim"_s, clvAbaRestaurante, u" a "_s, clvGrupoVRZM, u"fim_couvert"_s, FormaLivre::FracaoDia, QTime(3, 0)).Caixa(u"Período de cobrança do Couvert"_s)
    << TChaveLivreNova(u"rgCalcularTaxaServico"_s, clvAbaRestaurante, u"Calcular Taxa de Serviço"_s, clvGrupoVRZM, u"CalcularTaxaServico"_s, FormaLivre::Indice, u"1"_s)
           .Itens({u"Sim"_s, u"Não"_s, u"Opcional"_s})
    << TChaveLivreNova(u"rgMensagemGarcom"_s, clvAbaRestaurante, u"Ativar Mensagem para Garçons"_s, clvGrupoVRZM, u"ReceberMensagem"_s, FormaLivre::Indice, u"1"_s).Itens(simNao)
    << TChaveLivreNova(u"seOrdemImpressao"_s, clvAbaRestaurante, u"Ordem Impressão"_s, clvGrupoVRZM, u"OrdemImpressao"_s, FormaLivre::Inteiro, u"0"_s).Faixa(0, 999999999)
    << TChaveLivreNova(u"cbTipoComissao"_s, clvAbaRestaurante, u"Tipo de Comissão"_s, clvGrupoVRZM, u"TipoComissao"_s, FormaLivre::Codigo)
           .Itens({u"[0] Mesa"_s, u"[1] Item"_s, u"[2] Compartilhada"_s})
    << TChaveLivreNova(u"cbPrecoPizza"_s, clvAbaRestaurante, u"Preço Pizza"_s, clvGrupoVRZM, u"PRECOPIZZA"_s, FormaLivre::Codigo, u"0"_s)
           .Itens({u"[0] Preço da Maior"_s, u"[1] Preço proporcional"_s})
    << ChaveBoolLivre(u"cbInformarCancelamentos"_s, clvAbaRestaurante, u"Informar cancelamentos no fechamento do caixa."_s, clvGrupoVRZM, u"InformarCancelamentos"_s, true)
    << ChaveBoolLivre(u"cbInformarEstoque"_s, clvAbaRestaurante, u"Informar estoque no fechamento do caixa."_s, clvGrupoVRZM, u"InformarEstoque"_s, false)
    << ChaveBoolLivre(u"cbImprimirOrdem"_s, clvAbaRestaurante, u"Imprimir Ordem dos Produtos na Cozinha"_s, clvGrupoVRZM, u"ImprimirOrdemPedido"_s, false)
    << ChaveBoolLivre(u"cbImprimirObsConferencia"_s, clvAbaRestaurante, u"Imprimir Observação na Conferência"_s, clvGrupoVRZM, u"ImprimirObsConferencia"_s, false);
  // E-mail (defaults of the sender account come from the installation).
  l << TChaveLivreNova(u"edtNomeRemetente"_s, clvAbaEmail, u"Nome Remetente"_s, u"Email"_s, u"NomeRemetente"_s, FormaLivre::Texto).Minusculas()
    << TChaveLivreNova(u"edtEmailRemetente"_s, clvAbaEmail, u"Email Remetente"_s, u"Email"_s, u"EmailRemetente"_s, FormaLivre::Texto).Minusculas()
    << TChaveLivreNova(u"edtUsuario"_s, clvAbaEmail, u"Usuário"_s, u"Email"_s, u"UsuarioEmail"_s, FormaLivre::Texto).Minusculas()
    << TChaveLivreNova(u"edtSenha"_s, clvAbaEmail, u"Senha"_s, u"Email"_s, u"SenhaEmail"_s, FormaLivre::Segredo).Minusculas()
    << TChaveLivreNova(u"edtPorta"_s, clvAbaEmail, u"Porta"_s, u"Email"_s, u"PortaEmail"_s, FormaLivre::Inteiro, u"587"_s).Faixa(0, 65535)
    << TChaveLivreNova(u"edtServidorSmtp"_s, clvAbaEmail, u"Servidor SMTP"_s, u"Email"_s, u"ServidorSMTP"_s, FormaLivre::Texto).Minusculas()
    << TChaveLivreNova(u"tpFimMovimento"_s, clvAbaRestaurante, u"Fim do Movimento"_s, clvGrupoVRZM, u"fim_movimento"_s, FormaLivre::HoraTexto, u"03:00:00"_s);
  // Delivery redirection.
  const QStringList dias{u"Domingo"_s, u"Segunda"_s, u"Terca"_s, u"Quarta"_s, u"Quinta"_s, u"Sexta"_s, u"Sabado"_s};
  // Runs parallel to dias and must keep the same length and order, because the loop takes both by
  // the same index. The names in dias have no accents since they become control and key names;
  // these are the captions shown. A shorter list here would be read past its end.
  const QStringList legendas{u"Domingo"_s, u"Segunda"_s, u"Terça"_s, u"Quarta"_s, u"Quinta"_s, u"Sexta"_s, u"Sábado"_s};
  // Adds seven switches, all off by default. For i = 2 the control is cbTerca, the key is Terca in
  // the delivery group and the caption is Terça. In the save they come after fim_movimento and
  // before fim_delivery.
  for (int i = 0; i < dias.size(); ++i)
    l << ChaveBoolLivre(u"cb"_s + dias.at(i), clvAbaRestaurante, legendas.at(i), clvGrupoDeliv, dias.at(i), false).Caixa(u"#Dias"_s);
  // The maker stands before its printer, whose items depend on the maker's code (see
  // ImpressorasDe). Grupo_produtos is a single text holding a list of three-digit ids, such as
  // "001,012", and starts empty; it should be changed through AdicionarGrupoProdutos and
  // RemoverGrupoProdutos to keep that shape.
  l << TChaveLivreNova(u"tpFimDelivery"_s, clvAbaRestaurante, u"Redirecionar até"_s, clvGrupoDeliv, u"fim_delivery"_s, FormaLivre::FracaoDia, QTime(3, 0)).Caixa(clvCaixaRedDeliv)
    << TChaveLivreNova(u"cbFabricanteDelivery"_s, clvAbaRestaurante, u"Fabricante"_s, clvGrupoDeliv, u"fabricante"_s, FormaLivre::CodigoInteiro, u"3"_s).Caixa(clvCaixaRedDeliv).Nenhum(u"3"_s)
    << TChaveLivreNova(u"cbImpressoraDelivery"_s, clvAbaRestaurante, u"Impressora"_s, clvGrupoDeliv, u"impressora"_s, FormaLivre::TextoLista, u""_s).Caixa(clvCaixaRedDeliv)
    << TChaveLivreNova(u"edtPortaImpressaoDelivery"_s, clvAbaRestaurante, u"IP Impressão"_s, clvGrupoDeliv, u"porta"_s, FormaLivre::Texto, u""_s).Caixa(clvCaixaRedDeliv)
    << TChaveLivreNova(u"edtGrupoProdutos"_s, clvAbaRestaurante, u"Grupo de Produtos"_s, clvGrupoDeliv, u"Grupo_produtos"_s, FormaLivre::Texto, u""_s).Caixa(clvCaixaRedDeliv);
  // Cancellation redirection and the rest.
  l << ChaveBoolLivre(u"cbRedirecionarCancelamentos"_s, clvAbaRestaurante, u"Redirecionar Cancelamentos"_s, clvGrupoCanc, u"redirecionar"_s, false)
    << TChaveLivreNova(u"cbFabricanteCancelamento"_s, clvAbaRestaurante, u"Fabricante"_s, clvGrupoCanc, u"fabricante"_s, FormaLivre::CodigoInteiro, u"3"_s).Caixa(clvCaixaRedCanc).Nenhum(u"3"_s)
    << TChaveLivreNova(u"cbImpressoraCancelamento"_s, clvAbaRestaurante, u"Impressora"_s, clvGrupoCanc, u"impressora"_s, FormaLivre::TextoLista, u""_s).Caixa(clvCaixaRedCanc)
    << TChaveLivreNova(u"edtIPImpressaoCancelamento"_s, clvAbaRestaurante, u"IP Impressora"_s, clvGrupoCanc, u"porta"_s, FormaLivre::Texto, u""_s).Caixa(clvCaixaRedCanc)
    << TChaveLivreNova(u"seQtdeViasCozinha"_s, clvAbaRestaurante, u"Q, Vias Cozinha"_s, clvGrupoVRZM, u"QtdeViasCozinha"_s, FormaLivre::Inteiro, u"1"_s).Faixa(1, 5)
    << ChaveBoolLivre(u"cbAumentarFonteDelivery"_s, clvAbaRestaurante, u"Aumentar Fonte na Impressão do Delivery"_s, clvGrupoVRZM, u"AumentarFonteDelivery"_s, true)
    << ChaveBoolLivre(u"cbAumentarFonteCozinha"_s, clvAbaRestaurante, u"Aumentar Fonte na Impressão na Cozinha"_s, clvGrupoVRZM, u"AumentarFonteCozinha"_s, true)
    << ChaveBoolLivre(u"cbImprimirDadosEntregaCozinha"_s, clvAbaRestaurante, u"Imprimir Dados da Entrega na Cozinha"_s, clvGrupoVRZM, u"ImprimirDadosEntregaCozinha"_s, false)
    << ChaveBoolLivre(u"cbBloquearFechamentoCaixaQMC"_s, clvAbaRestaurante, u"Bloquear Fechamento do Caixa caso tenha contas em aberto."_s, clvGrupoVRZM, u"BloquearFechamentoCaixaQMC"_s, true)
    << ChaveBoolLivre(u"cbBloquearTransferenciaPagamentoAntecipado"_s, clvAbaRestaurante, u"Bloquear Transferência de Mesa/Cartão com pagamento parcial."_s, clvGrupoVRZM, u"BloquearTransferenciaQMCPagamentoParcial"_s, false)
    << ChaveBoolLivre(u"cbSempreReimprimirItens"_s, clvAbaRestaurante, u"Sempre reimprimir itens da ocupação"_s, clvGrupoVRZM, u"SempreReimprimirItens"_s, false)
    << ChaveBoolLivre(u"cbNaoImprimirCancelamento"_s, clvAbaRestaurante, u"Não imprimir cancelamentos"_s, clvGrupoVRZM, u"NaoImprimirCancelamento"_s, false)
    << ChaveBoolLivre(u"cbAtivaDeliveryWeb"_s, clvAbaDelivery, u"Ativar Delivery Web"_s, clvGrupoVRZM, u"AtivarDeliveryWeb"_s, false)
    << TChaveLivreNova(u"cbMaquinaDelivery"_s, clvAbaDelivery, u"Máquina"_s, clvGrupoVRZM, u"MaquinaDeliveryWeb"_s, FormaLivre::TextoLista, u""_s)
    // The 2Me authorisation key is a credential too: sealed like the passwords.
    << TChaveLivreNova(u"edtChave2Me"_s, clvAbaDelivery, u"Autorização"_s, clvGrupoVRZM, u"Chave2Me"_s, FormaLivre::Segredo, u""_s).Caixa(u"2 Me"_s).Minusculas()
    << TChaveLivreNova(u"edtCredencialIfood"_s, clvAbaDelivery, u"Credencial SH"_s, clvGrupoVRZM, u"CredencialIfood"_s, FormaLivre::Texto).Caixa(u"Ifood"_s).Minusculas()
    << TChaveLivreNova(u"edtSenhaShIfood"_s, clvAbaDelivery, u"Senha SH"_s, clvGrupoVRZM, u"SenhaShIfood"_s, FormaLivre::Segredo).Caixa(u"Ifood"_s).Minusculas()
    << TChaveLivreNova(u"edtUsuarioIfood"_s, clvAbaDelivery, u"Usuário"_s, clvGrupoVRZM, u"UsuarioIfood"_s, FormaLivre::Texto, u""_s).Caixa(u"Ifood"_s).Minusculas()
    << TChaveLivreNova(u"edtSenhaIfood"_s, clvAbaDelivery, u"Senha"_s, clvGrupoVRZM, u"SenhaIfood"_s, FormaLivre::Segredo, u""_s).Caixa(u"Ifood"_s).Minusculas();
  return l;
}

} // namespace

// Gives out a reference to the one shared list, so callers pay for no copy and see the same
// descriptors in the same order. The list holds definitions, not the current values, which the
// model keeps by control.
const QList<TChaveConfig> &ChavesConfiguracoesLivres()
{
  // Built on the first call and kept until the program ends; the language guarantees a single
  // construction even if two threads arrive together. Being const, the list never reallocates, so
  // the addresses of its elements stay valid, which ChaveConfigPorControle relies on.
  static const QList<TChaveConfig> chaves = MontarChavesLivres();
  return chaves;
}

// Walks the list from the start and returns the first entry whose control matches, with case taken
// into account: "cbTerca" is found, "cbterca" is not. The pointer refers to the shared list, so
// the caller must not delete it and may keep it while the program runs.
const TChaveConfig *ChaveConfigPorControle(const QString &controle)
{
  // The loop variable has to stay a reference: with a copy, the returned address would point to an
  // object that is gone when the function ends. The test for an empty name keeps an empty search
  // from matching dhEntradaContingencia, whose control is empty.
  for (const TChaveConfig &c : ChavesConfiguracoesLivres())
    if (!controle.isEmpty() && c.Controle == controle)
      return &c;
  // Reached for an unknown name as well as for an empty one, so callers must test the result
  // before using it.
  return nullptr;
}
