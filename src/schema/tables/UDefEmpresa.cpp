// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefEmpresa.h"

#include "core/IniFile.h"
#include "core/Exceptions.h"
#include "core/Instalacao.h"
#include "core/Validadores.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// A text of the installation file as an SQL value: hexadecimal, so no quote, backslash or
// ":schema" in a company's name can change the statement.
QString ValorHexEmpresa(const QString &texto, int tamanho)
{
  return u"CONVERT(X'"_s + QString::fromLatin1(texto.trimmed().left(tamanho).toUtf8().toHex()) + u"' USING utf8mb4)"_s;
}

// The company of section [Empresa] of the installation file; none without a company name.
struct TEmpresaArquivo
{
  QString razao, fantasia, cnpj;
  QString cnpjDigitado; // as the file holds it, for the message that refuses it
};
std::optional<TEmpresaArquivo> EmpresaArquivo()
{
  const TIniFile ini(ArquivoInstalacao());
  TEmpresaArquivo e;
  e.razao = ini.ReadString(u"Empresa"_s, u"RazaoSocial"_s, QString()).trimmed();
  if (e.razao.isEmpty())
    return std::nullopt;
  e.fantasia = ini.ReadString(u"Empresa"_s, u"NomeFantasia"_s, e.razao).trimmed();
  if (e.fantasia.isEmpty())
    e.fantasia = e.razao;
  e.cnpjDigitado = ini.ReadString(u"Empresa"_s, u"CNPJ"_s, QString()).trimmed();
  e.cnpj = e.cnpjDigitado;
  e.cnpj.remove(QRegularExpression(u"[.\\-/\\s]"_s));
  e.cnpj = e.cnpj.toUpper();
  return e;
}

// A CNPJ of the file that the company may take: valid, and not the placeholder itself.
bool CnpjAceito(const TEmpresaArquivo &arq) { return arq.cnpj != kCnpjProvisorio && CNPJValido(arq.cnpj); }

// The company of a new installation, from section [Empresa] of the installation file, written
// once by the first build (the settings show these three read-only). A CNPJ the file holds wrong
// leaves the placeholder, which the start then refuses with its message.
std::unique_ptr<TExtras> ExtraEmpresaInstalacao()
{
  const std::optional<TEmpresaArquivo> arq = EmpresaArquivo();
  if (!arq)
    return nullptr;
  auto e = std::make_unique<TExtras>(true);
  e->SetNome(u"EMPRESA DA INSTALACAO"_s);
  e->SetOrdemExecucao(oePorUltimo);
  e->SQLConsulta() << u"SELECT COUNT(*) AS qtde FROM `:schema`.`empresa`"_s;
  e->SetCampoRetConsulta(u"qtde"_s);
  e->SetIgualdade(u"0"_s);
  *e->AddSQLExecucao() << u"INSERT INTO `:schema`.`empresa` (`razaoSocial`, `nomeFantasia`, `cnpj`)"_s
                       << u"VALUES ("_s + ValorHexEmpresa(arq->razao, 45) + u", "_s +
                              ValorHexEmpresa(arq->fantasia, 45) + u", "_s +
                              ValorHexEmpresa(CnpjAceito(*arq) ? arq->cnpj : kCnpjProvisorio, 18) + u')';
  return e;
}

} // namespace

std::unique_ptr<TTabela> DefEmpresa()
{
  auto t = std::make_unique<TTabela>(2);
  t->SetNome(u"empresa"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"razaoSocial"_s, tpString, 45, 0, {}, false, NaoNulo, true, {});
  t->AddCampo(u"nomeFantasia"_s, tpString, 45, 0, {}, false, NaoNulo, false, {});
  t->AddCampo(u"cnpj"_s, tpString, 18, 0, {}, false, NaoNulo, false, {});
  t->AddCampo(u"cpf"_s, tpString, 14, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"ie"_s, tpString, 20, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"im"_s, tpString, 15, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"cnae"_s, tpString, 7, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"suframa"_s, tpString, 9, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"perfil"_s, tpString, 1, 0, u"A"_s, false, Nulo, false, u"A-Perfil A; B-Perfil B; C-Perfil C"_s);
  t->AddCampo(u"tpAtividade"_s, tpString, 1, 0, u"1"_s, false, Nulo, false, u"0-Industrial ou equiparado a industrial; 1-Outros"_s);
  t->AddCampo(u"diaPagamentoICMS"_s, tpInteger, 0, 0, u"20"_s, false, Nulo, false, {});
  t->AddCampo(u"codigoReceita"_s, tpString, 5, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"crt"_s, tpSmallInt, 0, 0, {}, false, Nulo, false, u"1-SN; 2-SN excesso; 3-Regime Normal"_s);
  t->AddCampo(u"lucro"_s, tpString, 1, 0, {}, false, Nulo, false, u"R-Real, P-Presumido"_s);
  t->AddCampo(u"Decreto29560"_s, tpString, 1, 0, u"N"_s, false, Nulo, false, {});
  t->AddCampo(u"codCidade"_s, tpString, 7, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"uf"_s, tpString, 2, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"cidade"_s, tpString, 30, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"bairro"_s, tpString, 30, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"logradouro"_s, tpString, 40, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"numero"_s, tpString, 5, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"complemento"_s, tpString, 15, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"cep"_s, tpString, 10, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"tel"_s, tpString, 13, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"email"_s, tpString, 100, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"homePage"_s, tpString, 100, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"ambiente"_s, tpSmallInt, 0, 0, {}, false, Nulo, false, u"1-Produção; 2-Homologação"_s);
  t->AddCampo(u"aguardando"_s, tpString, 150, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"arquivadas"_s, tpString, 150, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"enviar"_s, tpString, 150, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"enviadas"_s, tpString, 150, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"retorno"_s, tpString, 150, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"recusadas"_s, tpString, 150, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"contadorNome"_s, tpString, 45, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"contadorCpf"_s, tpString, 14, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"contadorCrc"_s, tpString, 11, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"contadorCnpj"_s, tpString, 18, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"contadorCodCidade"_s, tpString, 7, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"contadoruf"_s, tpString, 2, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"contadorcidade"_s, tpString, 30, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"contadorBairro"_s, tpString, 30, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"contadorLogradouro"_s, tpString, 30, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"contadorNumero"_s, tpString, 5, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"contadorComplemento"_s, tpString, 15, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"contadorCep"_s, tpString, 10, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"contadorTel"_s, tpString, 13, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"contadorFax"_s, tpString, 13, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"contadorEMail"_s, tpString, 100, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"diasAtrazo"_s, tpInteger, 0, 0, u"0"_s, false, Nulo, false, {});
  t->AddCampo(u"multa"_s, tpDecimal, 5, 2, u"0"_s, false, Nulo, false, {});
  t->AddCampo(u"jurosDia"_s, tpDecimal, 5, 2, u"0"_s, false, Nulo, false, {});
  t->AddCampo(u"tributacaoIss"_s, tpSmallInt, 0, 0, {}, false, Nulo, false, u"registra o tipo de tributação do ISS de acordo com a cidade"_s);
  t->AddCampo(u"pastaISS"_s, tpString, 150, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"cnaeSecundarios"_s, tpString, 150, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"pNfse"_s, tpString, 30, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"idToken"_s, tpString, 6, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"csc"_s, tpString, 36, 0, {}, false, Nulo, false, {});
  if (std::unique_ptr<TExtras> e = ExtraEmpresaInstalacao())
    t->AddExtras(std::move(e));
  return t;
}

QStringList ChavesEmpresaProvisoria(const QString &razaoSocial, const QString &nomeFantasia, const QString &cnpj)
{
  QStringList chaves;
  if (razaoSocial == kRazaoSocialProvisoria)
    chaves << u"RazaoSocial"_s;
  if (nomeFantasia == kRazaoSocialProvisoria)
    chaves << u"NomeFantasia"_s;
  if (cnpj == kCnpjProvisorio)
    chaves << u"CNPJ"_s;
  return chaves;
}

QString AvisoEmpresaProvisoria(const QStringList &chaves)
{
  return u"A empresa ainda está com os dados provisórios da instalação.\r"
         "Informe %1 na seção [Empresa] do arquivo %2 e inicie o programa de novo."_s
      .arg(chaves.join(u", "_s), ArquivoInstalacao());
}

TEmpresaInstalacao AssumirEmpresaInstalacao(QSqlDatabase &conexao)
{
  TEmpresaInstalacao r;
  const std::optional<TEmpresaArquivo> arq = EmpresaArquivo();
  if (!arq)
    return r;
  QStringList atuais;
  {
    QSqlQuery q(conexao);
    if (!q.exec(u"SELECT razaoSocial, nomeFantasia, cnpj FROM empresa"_s))
      throw Exception(q.lastError().text());
    if (!q.next())
      return r;
    atuais = {q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
  }
  const QStringList provisorias = ChavesEmpresaProvisoria(atuais[0], atuais[1], atuais[2]);
  // Each value still holding its placeholder takes the file's; a CNPJ the file holds wrong is
  // refused and the placeholder stays, so that a typing error is never locked in.
  QString razao = atuais[0], fantasia = atuais[1], cnpj = atuais[2];
  if (provisorias.contains(u"RazaoSocial"_s))
    razao = arq->razao.left(45);
  if (provisorias.contains(u"NomeFantasia"_s))
    fantasia = arq->fantasia.left(45);
  if (provisorias.contains(u"CNPJ"_s) && !arq->cnpj.isEmpty() && arq->cnpj != kCnpjProvisorio) {
    if (CnpjAceito(*arq))
      cnpj = arq->cnpj;
    else
      r.recusa = u"O CNPJ \"%1\" da chave CNPJ da seção [Empresa] do arquivo %2 não é válido (dígitos "
                 "verificadores, tamanho ou caracteres): a empresa continua com o CNPJ provisório %3. Corrija-o "
                 "no arquivo e inicie o programa de novo."_s.arg(arq->cnpjDigitado, ArquivoInstalacao(), kCnpjProvisorio);
  }
  if (QStringList{razao, fantasia, cnpj} == atuais)
    return r;
  QSqlQuery q(conexao);
  q.prepare(u"UPDATE empresa SET razaoSocial = ?, nomeFantasia = ?, cnpj = ? "
            "WHERE razaoSocial = ? AND nomeFantasia = ? AND cnpj = ?"_s);
  for (const QString &v : {razao, fantasia, cnpj})
    q.addBindValue(v);
  for (const QString &v : atuais)
    q.addBindValue(v);
  if (!q.exec())
    throw Exception(q.lastError().text());
  r.alterada = q.numRowsAffected() > 0;
  return r;
}
