// The controls of the support settings screen, tab by tab, in the order the save writes them.
#include "shell/ConfiguracoesSuporteChaves.h"

#include "fiscal/sat/ConfigSAT.h"
#include "foundation/ConfigIni.h"
#include "core/Pastas.h"
#include "printing/MiniImpressora.h"
#include "shell/ComandosPrincipal.h"

using namespace Qt::StringLiterals;

namespace {

using FSup = TFormaSuporte;
using LSup = TLojaSuporte;

// One control; the chained setters fill the rest.
struct TChaveSuporteNova
{
  TChaveSuporte c;
  TChaveSuporteNova(const QString &controle, const QString &aba, const QString &legenda, LSup loja, const QString &grupo,
                    const QString &chave, FSup forma, const QVariant &padrao = {})
  {
    c.Controle = controle;
    c.Aba = aba;
    c.Legenda = legenda;
    c.Loja = loja;
    c.Grupo = grupo;
    c.Chave = chave;
    c.Forma = forma;
    c.Padrao = padrao;
  }
  TChaveSuporteNova &Caixa(const QString &v) { c.Caixa = v; return *this; }
  TChaveSuporteNova &Itens(const QStringList &v) { c.Itens = v; return *this; }
  TChaveSuporteNova &SemPar(const QString &v) { c.SemPar = v; return *this; }
  TChaveSuporteNova &Minusculas() { c.Minusculas = true; return *this; }
  TChaveSuporteNova &Mascarado() { c.Mascarado = true; return *this; }
  TChaveSuporteNova &SomenteLeitura() { c.SomenteLeitura = true; return *this; }
  TChaveSuporteNova &Dica(const QString &v) { c.Dica = v; return *this; }
  TChaveSuporteNova &Oculto() { c.Oculto = true; return *this; }
  TChaveSuporteNova &NaoCarregar() { c.NaoCarregar = true; return *this; }
  TChaveSuporteNova &Faixa(int a, int b) { c.Minimo = a; c.Maximo = b; return *this; }
  TChaveSuporteNova &Mascara(const QString &v) { c.Mascara = v; return *this; }
  TChaveSuporteNova &PadraoFn(std::function<QVariant()> f) { c.PadraoFn = std::move(f); return *this; }
  TChaveSuporteNova &Acesso(std::function<QVariant()> ler, std::function<void(const QVariant &)> gravar)
  {
    c.Ler = std::move(ler);
    c.Gravar = std::move(gravar);
    return *this;
  }
  operator TChaveSuporte() const { return c; }
};

TChaveSuporteNova ColunaSuporte(const QString &controle, const QString &aba, const QString &legenda, const QString &coluna,
                                FSup forma = FSup::Texto)
{
  return TChaveSuporteNova(controle, aba, legenda, LSup::Empresa, QString(), coluna, forma);
}
TChaveSuporteNova TabelaSuporte(const QString &controle, const QString &aba, const QString &legenda, const QString &grupo,
                                const QString &chave, FSup forma, const QVariant &padrao)
{
  return TChaveSuporteNova(controle, aba, legenda, LSup::Tabela, grupo, chave, forma, padrao);
}
TChaveSuporteNova ArquivoSuporte(const QString &controle, const QString &aba, const QString &legenda, const QString &secao,
                                 const QString &chave, FSup forma, std::function<QVariant()> ler,
                                 std::function<void(const QVariant &)> gravar)
{
  return TChaveSuporteNova(controle, aba, legenda, LSup::Arquivo, secao, chave, forma).Acesso(std::move(ler), std::move(gravar));
}

TConfigIni *IniSuporte() { return TConfigIni::GetInstance(); }
sat::config::TSatConfig &SatSuporte() { return sat::TConfigSATBlo::GetInstance()->fSat; }

const QString csEmp = u"tsEmpresa"_s;
const QString csCont = u"tsContador"_s;
const QString csCon = u"tsConexao"_s;
const QString csNFe = u"tsNFe"_s;
const QString csSatD = u"tsSATDados"_s;
const QString csSatR = u"tsSATRede"_s;
const QString csSatI = u"tsSATImpressao"_s;
const QString csNFSe = u"tsNFSe"_s;
const QString csMini = u"TabSheet2"_s;
const QString csTEF = u"tsTEF"_s;
const QString csBal = u"tsBalanca"_s;
const QString csGer = u"tsGeral"_s;

QList<TChaveSuporte> MontarChavesSuporte()
{
  QList<TChaveSuporte> l;
  // Company.
  // The company's names and CNPJ come from the installation; the fields say where they are given
  // and until when the file is read again.
  const auto empresaInstalacao = [](const QString &chave, const QString &provisorio) {
    return u"Definido na instalação: chave %2 da seção [Empresa] do arquivo %1. Enquanto o campo tiver o valor "
           "provisório %3, cada início do programa o lê de novo do arquivo; depois disso não muda mais."_s
        .arg(u"%1"_s, chave, provisorio);
  };
  l << ColunaSuporte(u"DBENumReg"_s, csEmp, u"Razão Social"_s, u"razaoSocial"_s)
           .SomenteLeitura().Dica(empresaInstalacao(u"RazaoSocial"_s, u"\"EMPRESA A INFORMAR\""_s))
    << ColunaSuporte(u"DBEdit1"_s, csEmp, u"Nome Fantasia"_s, u"nomeFantasia"_s)
           .SomenteLeitura().Dica(empresaInstalacao(u"NomeFantasia"_s, u"\"EMPRESA A INFORMAR\""_s))
    << ColunaSuporte(u"dbEdtCNPJ"_s, csEmp, u"CNPJ"_s, u"cnpj"_s)
           .SomenteLeitura().Dica(empresaInstalacao(u"CNPJ"_s, u"11222333000181 (um CNPJ inválido no arquivo é recusado)"_s))
    << ColunaSuporte(u"dbeIe"_s, csEmp, u"Ins. Estadual"_s, u"ie"_s)
    << ColunaSuporte(u"DBEdit4"_s, csEmp, u"Ins. Municipal"_s, u"im"_s)
    << ColunaSuporte(u"DBEditEx1"_s, csEmp, u"CPF"_s, u"cpf"_s).Mascara(u"000.000.000-00;_"_s)
    << ColunaSuporte(u"DBEditEx2"_s, csEmp, u"SULFRAMA"_s, u"suframa"_s)
    << ColunaSuporte(u"DBEdit12"_s, csEmp, u"Telefone"_s, u"tel"_s)
    << ColunaSuporte(u"DBEdit5"_s, csEmp, u"UF"_s, u"uf"_s).SomenteLeitura()
    << ColunaSuporte(u"DBEdit6"_s, csEmp, u"Cidade"_s, u"cidade"_s).SomenteLeitura()
    << ColunaSuporte(u"codCidade"_s, QString(), QString(), u"codCidade"_s)
    << ColunaSuporte(u"dbeBairro"_s, csEmp, u"Bairro"_s, u"bairro"_s)
    << ColunaSuporte(u"dbeLogradouro"_s, csEmp, u"Logradouro"_s, u"logradouro"_s)
    << ColunaSuporte(u"dbeNumero"_s, csEmp, u"Numero"_s, u"numero"_s)
    << ColunaSuporte(u"DBEdit10"_s, csEmp, u"Complemento"_s, u"complemento"_s)
    << ColunaSuporte(u"dbeCep"_s, csEmp, u"CEP"_s, u"cep"_s).Mascara(u"00.000-000;_"_s)
    << ColunaSuporte(u"DBEdit13"_s, csEmp, u"E-mail"_s, u"email"_s).Minusculas()
    << ColunaSuporte(u"DBEdit14"_s, csEmp, u"Home Page"_s, u"homePage"_s).Minusculas()
    << ColunaSuporte(u"cbCRT"_s, csEmp, u"Código de Regime Tributário"_s, u"crt"_s, FSup::Codigo)
           .Itens({u"[1] Simples Nacional"_s, u"[2] Simples Nacional – excesso"_s, u"[3] Regime Normal"_s})
    << ColunaSuporte(u"cbLucro"_s, csEmp, u"Lucro"_s, u"lucro"_s, FSup::Codigo).Itens({u"[R] Real"_s, u"[P] Presumido"_s})
    << ColunaSuporte(u"cbPerfil"_s, csEmp, u"Perfil SPED"_s, u"perfil"_s, FSup::Codigo)
           .Itens({u"[A] Perfil A"_s, u"[B] Perfil B"_s}).SemPar(u"B"_s)
    << ColunaSuporte(u"cbTpAtividade"_s, csEmp, u"Tipo de atividade (SPED)"_s, u"tpAtividade"_s, FSup::Codigo)
           .Itens({u"[0] Industrial ou equiparado a industrial"_s, u"[1] Outros"_s}).SemPar(u"1"_s)
    << ColunaSuporte(u"DBEditEx22"_s, csEmp, u"Dia Pg ICMS"_s, u"diaPagamentoICMS"_s)
    << ColunaSuporte(u"DBEditEx4"_s, csEmp, u"Cód da Receita"_s, u"codigoReceita"_s)
    << ColunaSuporte(u"DBCheckBoxEx1"_s, csEmp, u"Inserido no Decreto 29.560/08"_s, u"Decreto29560"_s, FSup::SN)
    << TabelaSuporte(u"cbRegTribISSQN"_s, csEmp, u"Regime Tributario ISSQN"_s, u"sat"_s, u"Sat_RegTribIssqn"_s, FSup::Indice, 5)
           .Itens({u"Microempresa Municipal"_s, u"Estimativa"_s, u"Sociedade Profissionais"_s, u"Cooperativa"_s, u"MEI"_s, QString()})
    << TabelaSuporte(u"cbIndRatISSQN"_s, csEmp, u"Indicador Rateio ISSQN"_s, u"sat"_s, u"Sat_IndRateio"_s, FSup::Booleano, false)
           .Itens({u"[N] Não"_s, u"[S] Sim"_s});
  // Accountant.
  l << ColunaSuporte(u"dbeContNome"_s, csCont, u"Nome"_s, u"contadorNome"_s)
    << ColunaSuporte(u"dbeContCpf"_s, csCont, u"CPF"_s, u"contadorCpf"_s)
    << ColunaSuporte(u"dbeContCrc"_s, csCont, u"CRC"_s, u"contadorCrc"_s)
    << ColunaSuporte(u"dbeContCnpj"_s, csCont, u"CNPJ do Escrtório"_s, u"contadorCnpj"_s)
    << ColunaSuporte(u"dbeContFone"_s, csCont, u"Telefone"_s, u"contadorTel"_s)
    << ColunaSuporte(u"DBEditEx20"_s, csCont, u"Fax"_s, u"contadorFax"_s)
    << ColunaSuporte(u"dbeContEmail"_s, csCont, u"E-mail"_s, u"contadorEMail"_s).Minusculas()
    << ColunaSuporte(u"DBEditEx13"_s, csCont, u"UF"_s, u"contadoruf"_s).SomenteLeitura()
    << ColunaSuporte(u"DBEditEx12"_s, csCont, u"Cidade"_s, u"contadorcidade"_s).SomenteLeitura()
    << ColunaSuporte(u"contadorCodCidade"_s, QString(), QString(), u"contadorCodCidade"_s)
    << ColunaSuporte(u"dbeContBairro"_s, csCont, u"Bairro"_s, u"contadorBairro"_s)
    << ColunaSuporte(u"dbeContLogradouro"_s, csCont, u"Logradouro"_s, u"contadorLogradouro"_s)
    << ColunaSuporte(u"dbeContNumero"_s, csCont, u"Número"_s, u"contadorNumero"_s)
    << ColunaSuporte(u"DBEditEx17"_s, csCont, u"Complemento"_s, u"contadorComplemento"_s)
    << ColunaSuporte(u"dbeContCep"_s, csCont, u"CEP"_s, u"contadorCep"_s);
  // Connection: the server section of the file, kept scrambled there and handed out plain.
  const auto servidor = [] { return IniSuporte()->ConectorServidor(); };
  l << ArquivoSuporte(u"edtLocalDataBase"_s, csCon, u"Data Base"_s, u"Servidor"_s, u"Database"_s, FSup::Texto,
                      [=] { return servidor()->Database(); }, [=](const QVariant &v) { servidor()->SetDatabase(v.toString()); })
           .Minusculas()
    << ArquivoSuporte(u"edtLocalHostName"_s, csCon, u"Host Name"_s, u"Servidor"_s, u"HostName"_s, FSup::Texto,
                      [=] { return servidor()->HostName(); }, [=](const QVariant &v) { servidor()->SetHostName(v.toString()); })
           .Minusculas()
    << ArquivoSuporte(u"EdtLocalPassword"_s, csCon, u"Password"_s, u"Servidor"_s, u"Password"_s, FSup::Texto,
                      [=] { return servidor()->Password(); }, [=](const QVariant &v) { servidor()->SetPassword(v.toString()); })
           .Minusculas().Mascarado()
    << ArquivoSuporte(u"edtLocalPort"_s, csCon, u"Port"_s, u"Servidor"_s, u"Port"_s, FSup::Inteiro,
                      [=] { return servidor()->Port(); }, [=](const QVariant &v) { servidor()->SetPort(v.toInt()); })
           .Faixa(0, 65535)
    << ArquivoSuporte(u"edtLocalUser"_s, csCon, u"User"_s, u"Servidor"_s, u"User"_s, FSup::Texto,
                      [=] { return servidor()->User(); }, [=](const QVariant &v) { servidor()->SetUser(v.toString()); })
           .Minusculas()
    // Written with the capture off (see the save).
    << TabelaSuporte(u"seQtdeServidores"_s, csCon, u"Qtde. Servidores"_s, u"MYSQL"_s, u"QTDESERV"_s, FSup::Inteiro, 1)
           .Caixa(u"Multi Server"_s).Faixa(1, 99)
    << TabelaSuporte(u"seIdServidor"_s, csCon, u"ID do Servidor"_s, u"MYSQL"_s, u"IDSERV"_s, FSup::Inteiro, 1)
           .Caixa(u"Multi Server"_s).Faixa(1, 99);
  // NF-e.
  l << ColunaSuporte(u"DBEditEx3"_s, csNFe, u"CNAE Principal"_s, u"cnae"_s).SomenteLeitura()
    << TabelaSuporte(u"rgEmissorNFe"_s, csNFe, u"Emissor NFe"_s, u"NFe"_s, u"EmissorNFe"_s, FSup::Indice, 1)
           .Itens({u"Próprio"_s, u"UniNFe"_s, u"Monitor"_s})
    << ColunaSuporte(u"dbeNfeAguardando"_s, csNFe, u"Aguardando"_s, u"aguardando"_s).Minusculas()
    << ColunaSuporte(u"dbeNfeEnviar"_s, csNFe, u"Enviar"_s, u"enviar"_s).Minusculas()
    << ColunaSuporte(u"dbeNfeEnviadas"_s, csNFe, u"Enviadas"_s, u"enviadas"_s).Minusculas()
    << ColunaSuporte(u"dbeNfeRecusadas"_s, csNFe, u"Recusadas"_s, u"recusadas"_s).Minusculas()
    << ColunaSuporte(u"dbeNfeRetorno"_s, csNFe, u"Retorno"_s, u"retorno"_s).Minusculas()
    << ColunaSuporte(u"arquivadas"_s, QString(), QString(), u"arquivadas"_s)
    << ColunaSuporte(u"cbAmbiente"_s, csNFe, u"Ambiente"_s, u"ambiente"_s, FSup::Codigo).Itens({u"[1] Produção"_s, u"[2] Homologação"_s})
    << TabelaSuporte(u"edtPrasoCancelamento"_s, csNFe, u"Prazo cancel. (hs)"_s, u"InfoGeral"_s, u"PrasoCancelamento"_s, FSup::Inteiro, 120)
           .Faixa(0, 9999)
    << TabelaSuporte(u"edtFormatoSubPastas"_s, csNFe, u"Formato pasta"_s, u"InfoGeral"_s, u"FormatoSubPastas"_s, FSup::Texto, u"yyyymm"_s)
           .Minusculas();
  const QString impostos = u"Informar impostos de saída manualmente para:"_s;
  for (const auto &[controle, legenda, chave] :
       {std::tuple{u"cbImpSaidaIcms"_s, u"ICMS"_s, u"ImpSaidaIcms"_s}, std::tuple{u"cbImpSaidaICmsSt"_s, u"ICMS ST"_s, u"ImpSaidaICmsSt"_s},
        std::tuple{u"cbImpSaidaFCP"_s, u"FCP"_s, u"ImpSaidaFcp"_s}, std::tuple{u"cbImpSaidaFCPSt"_s, u"FCP ST"_s, u"ImpSaidaFcpSt"_s},
        std::tuple{u"cbImpSaidaFCPStRet"_s, u"FCP ST Ret"_s, u"ImpSaidaFcpStRet"_s},
        std::tuple{u"cbImpSaidaPis"_s, u"PIS"_s, u"SaidaPis"_s}, std::tuple{u"cbImpSaidaCofins"_s, u"COFINS"_s, u"SaidaCofins"_s},
        std::tuple{u"cbImpSaidaIpi"_s, u"IPI"_s, u"SaidaIpi"_s}})
    l << TabelaSuporte(controle, csNFe, legenda, u"NFe"_s, chave, FSup::Booleano, false).Caixa(impostos);
  l << TabelaSuporte(u"cbNFCe"_s, csNFe, u"Usar NFC-e"_s, u"NFCe"_s, u"ativado"_s, FSup::Booleano, false)
    << ColunaSuporte(u"dbeNFCeIdToken"_s, csNFe, u"Id Token"_s, u"idToken"_s).Caixa(u"NFC-e"_s)
    << ColunaSuporte(u"dbeNFCeCSC"_s, csNFe, u"CSC"_s, u"csc"_s).Caixa(u"NFC-e"_s)
    << TabelaSuporte(u"cbNatOp"_s, csNFe, u"Natureza de Operação"_s, u"NFCe"_s, u"natOp"_s, FSup::Codigo, u"0"_s)
           .Caixa(u"NFC-e"_s).SemPar(u"0"_s)
    << TabelaSuporte(u"cbAjustarAguardar"_s, csNFe, u"Ajustar Aguardar automaticamente"_s, u"NFe"_s, u"AjustarAguardarEmissao"_s,
                     FSup::Booleano, true)
           .Caixa(u"Retorno de Envio de NFe"_s)
    << TabelaSuporte(u"seAguardarConsulta"_s, csNFe, u"Aguardar"_s, u"NFe"_s, u"AguardarEmissao"_s, FSup::Inteiro, 1500)
           .Caixa(u"Retorno de Envio de NFe"_s).Faixa(0, 999999)
    << TabelaSuporte(u"seTentativaEmissao"_s, csNFe, u"Tentativas"_s, u"NFe"_s, u"TentativaEmissao"_s, FSup::Inteiro, 4)
           .Caixa(u"Retorno de Envio de NFe"_s).Faixa(0, 999)
    << TabelaSuporte(u"seIntervaloEmissao"_s, csNFe, u"Intervalo"_s, u"NFe"_s, u"IntervaloEmissao"_s, FSup::Inteiro, 1500)
           .Caixa(u"Retorno de Envio de NFe"_s).Faixa(0, 999999)
    << TabelaSuporte(u"seTimeOut"_s, csNFe, u"TimeOut"_s, u"NFe"_s, u"TimeOut"_s, FSup::Inteiro, 30000)
           .Caixa(u"Retorno de Envio de NFe"_s).Faixa(0, 9999999)
    << TabelaSuporte(u"cbSSLType"_s, csNFe, u"SSL Type"_s, u"NFe"_s, u"SSLType"_s, FSup::Indice, 5)
           .Itens({u"LT_all"_s, u"LT_SSLv2"_s, u"LT_SSLv3"_s, u"LT_TLSv1"_s, u"LT_TLSv1_1"_s, u"LT_TLSv1_2"_s, u"LT_TLSv1_3"_s, u"LT_SSHv2"_s})
    << TabelaSuporte(u"cbVersaoNFe"_s, csNFe, u"Versão NFCe"_s, u"NFe"_s, u"VersaoNFe"_s, FSup::Indice, 1).Itens({u"3.10"_s, u"4.00"_s});
  // SAT/MFe: the machine's values in the file through the SAT settings object, the company's in
  // group "sat" of the table.
  l << ArquivoSuporte(u"edtLog"_s, csSatD, u"Arq.Log - SAT:"_s, u"sat"_s, u"Sat_ArqLog"_s, FSup::Texto,
                      [] { return SatSuporte().ArqLog(); }, [](const QVariant &v) { SatSuporte().SetArqLog(v.toString()); })
           .Minusculas()
    << ArquivoSuporte(u"edtNomeDLL"_s, csSatD, u"Nome DLL - SAT:"_s, u"sat"_s, u"Sat_NomeDll"_s, FSup::Texto,
                      [] { return SatSuporte().NomeDLL(); }, [](const QVariant &v) { SatSuporte().SetNomeDLL(v.toString()); })
           .Minusculas()
    << ArquivoSuporte(u"edtCodigoAtivacao"_s, csSatD, u"Código de Ativação"_s, u"sat"_s, u"Sat_CodAtiv"_s, FSup::Texto,
                      [] { return SatSuporte().CodigoAtivacao(); }, [](const QVariant &v) { SatSuporte().SetCodigoAtivacao(v.toString()); })
           .Minusculas().Mascarado()
    << ArquivoSuporte(u"seNumeroCaixa"_s, csSatD, u"Num.Caixa"_s, u"sat"_s, u"Sat_NumeroCaixa"_s, FSup::Inteiro,
                      [] { return SatSuporte().NumeroCaixa(); }, [](const QVariant &v) { SatSuporte().SetNumeroCaixa(v.toInt()); })
           .Faixa(0, 999)
    << TabelaSuporte(u"sePagCod"_s, csSatD, u"Pág.Código:"_s, u"sat"_s, u"Sat_PaginaDeCodigo"_s, FSup::Inteiro, 0).Faixa(0, 99999)
    << TabelaSuporte(u"edtVersaoEnt"_s, csSatD, u"Versão"_s, u"sat"_s, u"Sat_versaoDadosEnt"_s, FSup::Texto, sat::kVersaoLeiauteSat)
    << TabelaSuporte(u"cbAmbienteSAT"_s, csSatD, u"Ambiente"_s, u"sat"_s, u"Sat_TpAmb"_s, FSup::Indice, 1)
           .Itens({u"Produção"_s, u"Homologação"_s})
    << ArquivoSuporte(u"cbModeloSat"_s, csSatD, u"Modelo"_s, u"sat"_s, u"Sat_Modelo"_s, FSup::Indice,
                      [] { return SatSuporte().Modelo(); }, [](const QVariant &v) { SatSuporte().SetModelo(v.toInt()); })
           .Itens({u"Nenhum"_s, u"Dinâmico cdecl"_s, u"Dinâmico stdcall"_s, u"MFe Integrador XML"_s})
    << TabelaSuporte(u"edtAssinatura"_s, csSatD, u"Assinatura"_s, u"sat"_s, u"assinatura"_s, FSup::Texto, QString()).Minusculas()
    << ArquivoSuporte(u"rgEquipamentoSAT"_s, csSatD, u"Equipamento"_s, u"sat"_s, u"Sat_EquipamentoSAT"_s, FSup::Indice,
                      [] { return SatSuporte().EquipamentoSAT(); }, [](const QVariant &v) { SatSuporte().SetEquipamentoSAT(v.toInt()); })
           .Itens({u"Nenhum"_s, u"SAT"_s, u"MFe"_s})
    << TabelaSuporte(u"edtDiretorioXML"_s, csSatD, u"Diretório XML:"_s, u"sat"_s, u"Sat_DiretorioXML"_s, FSup::Texto, QString())
           .Minusculas().PadraoFn([] { return QVariant(PastaPrograma()); })
    << ArquivoSuporte(u"edtIntegradorInput"_s, csSatD, u"Integrador Input - MFe:"_s, u"sat"_s, u"Sat_IntegradorInput"_s, FSup::Texto,
                      [] { return SatSuporte().IntegradorInput(); }, [](const QVariant &v) { SatSuporte().SetIntegradorInput(v.toString()); })
           .Minusculas()
    << ArquivoSuporte(u"edtIntegradorOutput"_s, csSatD, u"Integrador Output - MFe:"_s, u"sat"_s, u"Sat_IntegradorOutput"_s, FSup::Texto,
                      [] { return SatSuporte().IntegradorOutput(); }, [](const QVariant &v) { SatSuporte().SetIntegradorOutput(v.toString()); })
           .Minusculas()
    << TabelaSuporte(u"edtChaveAcessoValidador"_s, csSatD, u"Chave de Acesso do Validador - MFe"_s, u"sat"_s,
                     u"Sat_ChaveAcessoValidador"_s, FSup::Texto, QString())
           .Minusculas()
    << TabelaSuporte(u"cbTransmitirVFPePosteriormente"_s, csSatD, u"Transmitir VFPe Posteriormente"_s, u"SAT"_s,
                     u"TransmitirVFPePosteriormente"_s, FSup::Booleano, true)
    << TabelaSuporte(u"cbDeliveryVFPe"_s, csSatD, u"Liberar Delivery VFPe"_s, u"SAT"_s, u"DeliveryVFPe"_s, FSup::Booleano, false);
  const auto rede = [] { return &SatSuporte().Rede; };
  l << ArquivoSuporte(u"rgRedeTipoInter"_s, csSatR, u"Tipo Rede"_s, u"sat"_s, u"Rede_TipoInter"_s, FSup::Indice,
                      [=] { return rede()->tipoInter(); }, [=](const QVariant &v) { rede()->SettipoInter(v.toInt()); })
           .Itens({u"ETHE"_s, u"WIFI"_s})
    << ArquivoSuporte(u"edtRedeSSID"_s, csSatR, u"SSID:"_s, u"sat"_s, u"Rede_Ssid"_s, FSup::Texto,
                      [=] { return rede()->SSID(); }, [=](const QVariant &v) { rede()->SetSSID(v.toString()); })
           .Caixa(u"WiFi"_s).Minusculas()
    << ArquivoSuporte(u"cbRedeSeg"_s, csSatR, u"Seg:"_s, u"sat"_s, u"Rede_CriptWifi"_s, FSup::Indice,
                      [=] { return rede()->Criptografia(); }, [=](const QVariant &v) { rede()->SetCriptografia(v.toInt()); })
           .Caixa(u"WiFi"_s).Itens({QString(), u"WEP"_s, u"WPA PERSONAL"_s, u"WPA ENTERPRISE"_s})
    << ArquivoSuporte(u"rgRedeTipoLan"_s, csSatR, u"Tipo Lan"_s, u"sat"_s, u"Lan_Tipo"_s, FSup::Indice,
                      [=] { return rede()->Lan.Tipo(); }, [=](const QVariant &v) { rede()->Lan.SetTipo(v.toInt()); })
           .Itens({u"DHCP"_s, u"PPPoE"_s, u"IPFIX"_s});
  for (const auto &[controle, legenda, chave] :
       {std::tuple{u"edtRedeIP"_s, u"IP"_s, u"Lan_IP"_s}, std::tuple{u"edtRedeMask"_s, u"Mask"_s, u"Lan_Mask"_s},
        std::tuple{u"edtRedeGW"_s, u"Gateway"_s, u"Lan_GW"_s}, std::tuple{u"edtRedeDNS1"_s, u"DNS1"_s, u"Lan_DNS1"_s},
        std::tuple{u"edtRedeDNS2"_s, u"DNS2"_s, u"Lan_DNS2"_s}}) {
    const QString k = chave;
    l << ArquivoSuporte(controle, csSatR, legenda, u"sat"_s, chave, FSup::Texto,
                        [=] {
                          auto &lan = rede()->Lan;
                          return k == u"Lan_IP" ? lan.IP() : k == u"Lan_Mask" ? lan.Mask() : k == u"Lan_GW" ? lan.GW()
                                 : k == u"Lan_DNS1"                              ? lan.DNS1()
                                                                                 : lan.DNS2();
                        },
                        [=](const QVariant &v) {
                          auto &lan = rede()->Lan;
                          const QString t = v.toString();
                          if (k == u"Lan_IP")
                            lan.SetIP(t);
                          else if (k == u"Lan_Mask")
                            lan.SetMask(t);
                          else if (k == u"Lan_GW")
                            lan.SetGW(t);
                          else if (k == u"Lan_DNS1")
                            lan.SetDNS1(t);
                          else
                            lan.SetDNS2(t);
                        })
             .Caixa(u"IP Fixo"_s);
  }
  l << ArquivoSuporte(u"edtRedeUsuario"_s, csSatR, u"Usuario"_s, u"sat"_s, u"Rede_Usuario"_s, FSup::Texto,
                      [=] { return rede()->usuario(); }, [=](const QVariant &v) { rede()->Setusuario(v.toString()); })
           .Caixa(u"PPPoE"_s).Minusculas()
    << ArquivoSuporte(u"edtRedeSenha"_s, csSatR, u"Senha"_s, u"sat"_s, u"Rede_Senha"_s, FSup::Texto,
                      [=] { return rede()->senha(); }, [=](const QVariant &v) { rede()->Setsenha(v.toString()); })
           .Caixa(u"PPPoE"_s).Minusculas().Mascarado()
    << ArquivoSuporte(u"cbRedeProxy"_s, csSatR, u"Proxy"_s, u"sat"_s, u"Proxy_Proxy"_s, FSup::Indice,
                      [=] { return rede()->Proxy.Proxy(); }, [=](const QVariant &v) { rede()->Proxy.SetProxy(v.toInt()); })
           .Caixa(u"Proxy"_s).Itens({u"[0] Não usa proxy"_s, u"[1] Proxy com configuração"_s, u"[2] Proxy transparente"_s})
    << ArquivoSuporte(u"edtRedeProxyIP"_s, csSatR, u"IP"_s, u"sat"_s, u"Proxy_Ip"_s, FSup::Texto,
                      [=] { return rede()->Proxy.Ip(); }, [=](const QVariant &v) { rede()->Proxy.SetIp(v.toString()); })
           .Caixa(u"Proxy"_s).Minusculas()
    << ArquivoSuporte(u"seRedeProxyPorta"_s, csSatR, u"Porta"_s, u"sat"_s, u"Proxy_Porta"_s, FSup::Inteiro,
                      [=] { return rede()->Proxy.Porta(); }, [=](const QVariant &v) { rede()->Proxy.SetPorta(v.toInt()); })
           .Caixa(u"Proxy"_s).Faixa(0, 65535)
    << ArquivoSuporte(u"edtRedeProxyUser"_s, csSatR, u"Usuario"_s, u"sat"_s, u"Proxy_Usuario"_s, FSup::Texto,
                      [=] { return rede()->Proxy.Usuario(); }, [=](const QVariant &v) { rede()->Proxy.SetUsuario(v.toString()); })
           .Caixa(u"Proxy"_s).Minusculas()
    << ArquivoSuporte(u"edtRedeProxySenha"_s, csSatR, u"Senha"_s, u"sat"_s, u"Proxy_Senha"_s, FSup::Texto,
                      [=] { return rede()->Proxy.Senha(); }, [=](const QVariant &v) { rede()->Proxy.SetSenha(v.toString()); })
           .Caixa(u"Proxy"_s).Minusculas().Mascarado()
    << ArquivoSuporte(u"cbImprimir1Linha"_s, csSatI, u"Imprimir Item em 1 Linha"_s, u"sat"_s, u"Impressao_ImprimeEmUmaLinha"_s,
                      FSup::Booleano, [] { return SatSuporte().Impressao.ImprimeEmUmaLinha(); },
                      [](const QVariant &v) { SatSuporte().Impressao.SetImprimeEmUmaLinha(v.toBool()); });
  // NFS-e.
  l << ColunaSuporte(u"cbTributacaoISS"_s, csNFSe, u"Tributação ISS"_s, u"tributacaoIss"_s, FSup::Codigo).SemPar(u"0"_s)
    << ColunaSuporte(u"DBEditEx25"_s, csNFSe, u"Pasta de arquivos"_s, u"pastaISS"_s).Minusculas()
    << ColunaSuporte(u"DBEditEx26"_s, csNFSe, u"Percentual"_s, u"pNfse"_s)
    << ColunaSuporte(u"cnaeSecundarios"_s, QString(), QString(), u"cnaeSecundarios"_s);
  // Receipt printer.
  const auto mini = [] { return IniSuporte()->MiniImpressora(); };
  l << ArquivoSuporte(u"cbPorta"_s, csMini, u"Porta"_s, u"MiniImpressora"_s, u"porta"_s, FSup::ItemTexto,
                      [=] { return mini()->Porta(); }, [=](const QVariant &v) { mini()->SetPorta(v.toString()); })
    << ArquivoSuporte(u"cbFabricante"_s, csMini, u"Fabricante"_s, u"MiniImpressora"_s, u"fabricante"_s, FSup::Codigo,
                      [=] { return QString::number(mini()->Fabricante()); },
                      [=](const QVariant &v) {
                        bool ok = false;
                        const int n = v.toString().toInt(&ok);
                        mini()->SetFabricante(ok ? n : 3);
                      })
           .Itens(AMiniImpressora::GetModeloImpressoras()).SemPar(u"3"_s)
    << ArquivoSuporte(u"cbImpressora"_s, csMini, u"Impressora"_s, u"MiniImpressora"_s, u"impressora"_s, FSup::ItemTexto,
                      [=] { return mini()->Impressora(); }, [=](const QVariant &v) { mini()->SetImpressora(v.toString()); })
           .Minusculas()
    << ArquivoSuporte(u"cbBaudRate"_s, csMini, u"Baud rate"_s, u"MiniImpressora"_s, u"baudrate"_s, FSup::ItemTexto,
                      [=] { return QString::number(mini()->BaudRate()); },
                      [=](const QVariant &v) { mini()->SetBaudRate(v.toString().toInt()); })
           .Itens(AMiniImpressora::GetBaud())
    << ArquivoSuporte(u"edtMensagem"_s, csMini, u"Mensagem promocional"_s, u"MiniImpressora"_s, u"mensagem"_s, FSup::Texto,
                      [=] { return mini()->Mensagem(); }, [=](const QVariant &v) { mini()->SetMensagem(v.toString()); })
           .Minusculas()
    << ArquivoSuporte(u"seLogoKC1"_s, csMini, u"KC1"_s, u"MiniImpressora"_s, u"keyCode1"_s, FSup::Inteiro,
                      [=] { return mini()->KeyCode1(); }, [=](const QVariant &v) { mini()->SetKeyCode1(v.toInt()); })
           .Faixa(-1, 255)
    << ArquivoSuporte(u"seLogoKC2"_s, csMini, u"KC2"_s, u"MiniImpressora"_s, u"keyCode2"_s, FSup::Inteiro,
                      [=] { return mini()->KeyCode2(); }, [=](const QVariant &v) { mini()->SetKeyCode2(v.toInt()); })
           .Faixa(-1, 255)
    << ArquivoSuporte(u"cbLogoLateral"_s, csMini, u"Logo Lateral"_s, u"MiniImpressora"_s, u"logoLateral"_s, FSup::Booleano,
                      [=] { return mini()->LogoLateral(); }, [=](const QVariant &v) { mini()->SetLogoLateral(v.toBool()); })
    << ArquivoSuporte(u"cbQRCodeLateral"_s, csMini, u"QRCode Lateral"_s, u"MiniImpressora"_s, u"qrCodeLateral"_s, FSup::Booleano,
                      [=] { return mini()->QRCodeLateral(); }, [=](const QVariant &v) { mini()->SetQRCodeLateral(v.toBool()); })
    << ArquivoSuporte(u"cbBaixaAutomatica"_s, csMini, u"Baixa automatica de valores"_s, u"InfoGeral"_s, u"BaixaAutomatica"_s,
                      FSup::Booleano, [] { return IniSuporte()->BaixaAutomatica(); },
                      [](const QVariant &v) { IniSuporte()->SetBaixaAutomatica(v.toBool()); })
    << ArquivoSuporte(u"cbComprovante"_s, csMini, u"Imprimir Comprovante sem Confirmação"_s, u"InfoGeral"_s, u"ImpComprovante"_s,
                      FSup::Booleano, [] { return IniSuporte()->ImpComprovante(); },
                      [](const QVariant &v) { IniSuporte()->SetImpComprovante(v.toBool()); })
    << ArquivoSuporte(u"cbPreVisualizarImpressao"_s, csMini, u"Pré-Visualizar Impressão de CF-e/NFC-e"_s, u"InfoGeral"_s,
                      u"PreVisualizarCFeNFCe"_s, FSup::Booleano, [] { return IniSuporte()->PreVisualizarCFeNFCe(); },
                      [](const QVariant &v) { IniSuporte()->SetPreVisualizarCFeNFCe(v.toBool()); })
    << TabelaSuporte(u"cbEmitirSomenteImprimirVenda"_s, csMini, u"Emitir Somente ao Imprimir Venda"_s, u"InfoGeral"_s,
                     u"EmitirSomenteImprimirVenda"_s, FSup::Booleano, false)
           .Oculto();
  // TEF.
  const auto tef = [] { return IniSuporte()->TEF(); };
  l << ArquivoSuporte(u"cbTef"_s, csTEF, u"Empresa Habilitada para TEF"_s, u"TEF"_s, u"AtivarTEF"_s, FSup::Booleano,
                      [=] { return tef()->AtivarTEF(); }, [=](const QVariant &v) { tef()->SetAtivarTEF(v.toBool()); })
    << ArquivoSuporte(u"rgTEF"_s, csTEF, u"TEF"_s, u"TEF"_s, u"Tipo"_s, FSup::Indice,
                      [=] { return tef()->Tipo(); }, [=](const QVariant &v) { tef()->SetTipo(v.toInt()); })
           .Itens({u"D-POS"_s, u"SITEF"_s})
    << ArquivoSuporte(u"edtCaminhoComprovante"_s, csTEF, u"Caminho Comprovante"_s, u"TEF"_s, u"CaminhoCupom"_s, FSup::Texto,
                      [=] { return tef()->CaminhoCupom(); }, [=](const QVariant &v) { tef()->SetCaminhoCupom(v.toString()); })
           .Caixa(u"D-POS"_s).Minusculas()
    << ArquivoSuporte(u"seNumPDV"_s, csTEF, u"Num. PDV"_s, u"TEF"_s, u"PDV"_s, FSup::Inteiro,
                      [=] { return tef()->PDV(); }, [=](const QVariant &v) { tef()->SetPDV(v.toInt()); })
           .Caixa(u"D-POS"_s).Faixa(0, 9999)
    // One stored value, two boxes: the kind chosen says which box is written.
    << TabelaSuporte(u"edtCodigoLojaDTEF"_s, csTEF, u"Código Loja"_s, u"TEF"_s, u"CodigoLoja"_s, FSup::Texto, u"00000000"_s)
           .Caixa(u"D-POS"_s)
    << TabelaSuporte(u"edtCodigoLojaSITEF"_s, csTEF, u"Código Loja"_s, u"TEF"_s, u"CodigoLoja"_s, FSup::Texto, u"00000000"_s)
           .Caixa(u"SITEF"_s)
    << ArquivoSuporte(u"edtEnderecoIP"_s, csTEF, u"Endereço IP"_s, u"TEF"_s, u"EnderecoIP"_s, FSup::Texto,
                      [=] { return tef()->EnderecoIP(); }, [=](const QVariant &v) { tef()->SetEnderecoIP(v.toString()); })
           .Caixa(u"SITEF"_s)
    << ArquivoSuporte(u"edtNumeroTerminal"_s, csTEF, u"Número Terminal"_s, u"TEF"_s, u"NumeroTerminal"_s, FSup::Texto,
                      [=] { return tef()->NumeroTerminal(); }, [=](const QVariant &v) { tef()->SetNumeroTerminal(v.toString()); })
           .Caixa(u"SITEF"_s)
    << ArquivoSuporte(u"sePortaPinpad"_s, csTEF, u"Porta Pinpad"_s, u"TEF"_s, u"PortaPinPad"_s, FSup::Inteiro,
                      [=] { return tef()->PortaPinPad(); }, [=](const QVariant &v) { tef()->SetPortaPinPad(v.toInt()); })
           .Caixa(u"SITEF"_s).Faixa(0, 99)
    << TabelaSuporte(u"cbMaquinetaTef"_s, csTEF, u"Maquineta TEF"_s, u"TEF"_s, u"IdMaquinetaTef"_s, FSup::Codigo, u"0"_s).SemPar(u"-1"_s)
    << TabelaSuporte(u"edtChaveRequisicaoTEF"_s, csTEF, u"Chave Requisição"_s, u"TEF"_s, u"ChaveRequisicao"_s, FSup::Texto, QString())
           .Minusculas();
  // Scale.
  const auto bal = [] { return IniSuporte()->Balanca(); };
  l << ArquivoSuporte(u"cmbBalanca"_s, csBal, u"Balança"_s, u"BALANCA"_s, u"Modelo"_s, FSup::Indice,
                      [=] { return int(bal()->Modelo()); }, [=](const QVariant &v) { bal()->SetModelo(TBalancaModelo(v.toInt())); })
           .Itens(ModelosBalanca())
    << ArquivoSuporte(u"cmbPortaSerial"_s, csBal, u"Porta Serial"_s, u"BALANCA"_s, u"Porta"_s, FSup::ItemTexto,
                      [=] { return bal()->Porta(); }, [=](const QVariant &v) { bal()->SetPorta(v.toString()); })
           .Itens(AMiniImpressora::GetPortas(true))
    << ArquivoSuporte(u"cmbBaudRate"_s, csBal, u"Baud rate"_s, u"BALANCA"_s, u"Baud"_s, FSup::ItemTexto,
                      [=] { return QString::number(bal()->Baud()); }, [=](const QVariant &v) { bal()->SetBaud(v.toString().toInt()); })
           .Itens(AMiniImpressora::GetBaud())
    << ArquivoSuporte(u"cmbDataBits"_s, csBal, u"Data Bits"_s, u"BALANCA"_s, u"Data"_s, FSup::ItemTexto,
                      [=] { return QString::number(bal()->Data()); }, [=](const QVariant &v) { bal()->SetData(v.toString().toInt()); })
           .Itens(AMiniImpressora::GetData())
    << ArquivoSuporte(u"cmbParity"_s, csBal, u"Parity"_s, u"BALANCA"_s, u"Parity"_s, FSup::Indice,
                      [=] { return int(bal()->Parity()); }, [=](const QVariant &v) { bal()->SetParity(TSerialParity(v.toInt())); })
           .Itens({u"pNone"_s, u"pOdd"_s, u"pEven"_s, u"pMark"_s, u"pSpace"_s})
    << ArquivoSuporte(u"cmbStopBits"_s, csBal, u"Stop Bits"_s, u"BALANCA"_s, u"Stop"_s, FSup::Indice,
                      [=] { return int(bal()->Stop()); }, [=](const QVariant &v) { bal()->SetStop(TSerialStop(v.toInt())); })
           .Itens({u"s1"_s, u"s1eMeio"_s, u"s2"_s})
    << ArquivoSuporte(u"cmbHandShaking"_s, csBal, u"Handshaking"_s, u"BALANCA"_s, u"HandShake"_s, FSup::Indice,
                      [=] { return int(bal()->HandShake()); },
                      [=](const QVariant &v) { bal()->SetHandShake(TSerialHandShake(v.toInt())); })
           .Itens({u"hsNenhum"_s, u"hsXON_XOFF"_s, u"hsRTS_CTS"_s, u"hsDTR_DSR"_s});
  // General.
  l << TChaveSuporteNova(u"edtSerial"_s, csGer, u"Serial da maquina:"_s, LSup::Nenhuma, QString(), QString(), FSup::Texto)
           .SomenteLeitura()
    << TabelaSuporte(u"cbRecalcPrecoVenda"_s, csGer, u"Recalcular preço de venda automaticamente"_s, u"InfoGeral"_s,
                     u"RecalcPrecoVenda"_s, FSup::Booleano, false)
    << TabelaSuporte(u"cbBloquearEstoqueNegativo"_s, csGer, u"Bloquear estoque negativo"_s, u"InfoGeral"_s,
                     u"BloquearEstoqueNegativo"_s, FSup::Booleano, true)
    << TabelaSuporte(u"cbObrigadoSPED"_s, csGer, u"Obrigado ao SPED"_s, u"InfoGeral"_s, u"ObrigadoSPEDA"_s, FSup::Booleano, true)
    << TabelaSuporte(u"cbGeracaoAuto"_s, csGer, u"Geração Automática do SPED"_s, u"InfoGeral"_s, u"SPEDAutomatico"_s,
                     FSup::Booleano, false)
           .NaoCarregar()
    << TabelaSuporte(u"cbScanntech"_s, csGer, u"Ativar módulo de promoção Scanntech"_s, u"Scanntech"_s, u"Ativado"_s,
                     FSup::Booleano, false)
           .Oculto()
    << ArquivoSuporte(u"cbBackup"_s, csGer, u"Fazer backup apartir desse Terminal"_s, u"InfoGeral"_s, u"BackupAutomatico"_s,
                      FSup::Booleano, [] { return IniSuporte()->BackupAutomatico(); },
                      [](const QVariant &v) { IniSuporte()->SetBackupAutomatico(v.toBool()); })
    << TabelaSuporte(u"cbEstoqueProducao"_s, csGer, u"Calcular estoque da composição"_s, u"Estoque"_s,
                     u"CALCULAR_PRODUCAO_PROPRIA"_s, FSup::SN, false)
    << TabelaSuporte(u"cbModuloProducao"_s, csGer, u"Ativar módulo de produção"_s, u"Estoque"_s, u"MODULO_PRODUCAO"_s, FSup::SN, false)
    << TabelaSuporte(u"edtWhatsapp"_s, csGer, u"Whatsapp suporte:"_s, u"InfoGeral"_s, u"WhatsApp"_s, FSup::Digitos, QString())
           .Mascara(u"(99) 9 9999-9999;_"_s)
           .PadraoFn([] { return QVariant(NumeroWhatsAppSuporte()); });
  return l;
}

} // namespace

const QList<TChaveSuporte> &ChavesSuporte()
{
  static const QList<TChaveSuporte> chaves = MontarChavesSuporte();
  return chaves;
}

const TChaveSuporte *ChaveSuporte(const QString &controle)
{
  for (const TChaveSuporte &c : ChavesSuporte())
    if (c.Controle == controle)
      return &c;
  return nullptr;
}

QList<TAbaSuporte> AbasSuporte()
{
  return {{u"tsEmpresa"_s, u"Cadastro da Empresa"_s}, {u"tsContador"_s, u"Contador"_s}, {u"tsConexao"_s, u"Conexão"_s},
          {u"tsNFe"_s, u"NF-e/ NFC-e/MDF-e"_s},     {u"tsSAT"_s, u"SAT/MFe"_s},          {u"tsNFSe"_s, u"NFSe"_s},
          {u"TabSheet2"_s, u"MINI-IMPRESSORA"_s},   {u"tsTEF"_s, u"TEF"_s},              {u"tsBalanca"_s, u"Balança"_s},
          {u"tsGeral"_s, u"Geral"_s},               {u"TabSheet3"_s, u"Ajuste BD"_s}};
}

QStringList ModelosBalanca()
{
  return {u"balNenhum"_s,        u"balFilizola"_s,     u"balToledo"_s,        u"balToledo2090"_s,
          u"balToledo2180"_s,    u"balUrano"_s,        u"balLucasTec"_s,      u"balMagna"_s,
          u"balDigitron"_s,      u"balMagellan"_s,     u"balUranoPOP"_s,      u"balLider"_s,
          u"balRinnert"_s,       u"balMuller"_s,       u"balSaturno"_s,       u"balAFTS"_s,
          u"balGenerica"_s,      u"balLibratek"_s,     u"balMicheletti"_s,    u"balAlfa"_s,
          u"balToledo9091_8530_8540"_s, u"balWeightechWT1000"_s, u"balMarelCG62XL"_s, u"balWeightechWT3000_ABS"_s,
          u"balToledo2090N"_s,   u"balToledoBCS21"_s,  u"balPrecision"_s,     u"balDigitron_UL"_s,
          u"balLibratekWT3000IR"_s, u"balToledoTi420"_s, u"balWeightechWT27R_ETH"_s, u"balCapital"_s,
          u"balMarte"_s};
}
