/*
 * Builds and tears down the database rows, files and process-wide values that the free settings
 * tests run on. Preparar runs once and comes first, Limpar before each test, Encerrar at the end.
 * Limpar puts back known rows and an absent station file, so that one test's saves do not reach
 * the next. The remaining methods read the stored settings and the file directly, past the model
 * under test.
 */
#pragma once
// The fixture of the free settings tests: the schema and a data module (ApoioTelas), an
// installation file with the sealing key and the installation's defaults, a configuration file of
// the station, the company, this machine's identity, a printer list for the spooler makers, and
// the rows the pick lists read.
#include "data/EmpresaAtual.h"
#include "foundation/BaseConfig.h"
#include "core/Cifra.h"
#include "foundation/Configuracoes.h"
#include "foundation/ConfigIni.h"
#include "foundation/DM1.h"
#include "core/IniFile.h"
#include "core/Instalacao.h"
#include "core/Pastas.h"
#include "foundation/SerialMaquina.h"
#include "platform/db/EventosConexao.h"
#include "platform/db/Transacao.h"
#include "shell/ConfigLivres.h"
#include "support/ApoioDados.h"
#include "support/ApoioTelas.h"

#include <QFile>
#include <QSqlQuery>

class ApoioConfigLivres
{
public:
  // The data module is created first, because Con works through it. The current FontesConfig is
  // copied before its printer source is replaced, so that Encerrar can put it back.
  void Preparar()
  {
    fTelas.Criar(fDb);
    SetChaveCifra(CalcularChaveCifra(QStringLiteral("VRZM")));
    TIniFile ini(ArquivoInstalacao());
    ini.WriteString(QStringLiteral("Segredos"), QStringLiteral("Chave"), QString(64, QLatin1Char('7')));
    ini.WriteString(QStringLiteral("EmailPadrao"), QStringLiteral("EmailRemetente"), QStringLiteral("nfe@loja.test"));
    ini.WriteString(QStringLiteral("EmailPadrao"), QStringLiteral("UsuarioEmail"), QStringLiteral("usuario@loja.test"));
    ini.WriteString(QStringLiteral("EmailPadrao"), QStringLiteral("SenhaEmail"), QStringLiteral("senha-padrao"));
    ini.WriteString(QStringLiteral("EmailPadrao"), QStringLiteral("ServidorSMTP"), QStringLiteral("smtp.loja.test"));
    ini.WriteString(QStringLiteral("DeliveryWeb"), QStringLiteral("CredencialIfood"), QStringLiteral("credencial-da-casa"));
    ini.WriteString(QStringLiteral("DeliveryWeb"), QStringLiteral("SenhaShIfood"), QStringLiteral("sh-da-casa"));
    ini.Gravar();
    SetFonteSerialMaquina([] { return QStringLiteral("SERIALDESTA"); });
    Empresa().CNPJ = QStringLiteral("12345678000195");
    Empresa().CRT = 1;
    fFontes = FontesConfig();
    // Maker 2 has two printers and any other maker has none, so the result does not depend on the
    // printers installed on the machine that runs the tests.
    FontesConfig().Impressoras = [](int fabricante) {
      return fabricante == 2 ? QStringList{QStringLiteral("Cozinha"), QStringLiteral("Balcao")} : QStringList();
    };
  }
  // These values belong to the process, not to this object, so they are reset here or they would
  // reach the tests that run afterwards.
  void Encerrar()
  {
    FontesConfig() = fFontes;
    SetFonteSerialMaquina(nullptr);
    TConfigIni::DeleteInstance();
    SetArquivoConfiguracao(QString());
    Empresa() = TEmpresa();
    IdCaixaEstacao = 0;
    fTelas.Destruir();
  }

  // Per test: no settings but the schema's bookkeeping, a new station file, the list rows.
  void Limpar()
  {
    QSqlDatabase &c = Con();
    EncerrarLeitura(c);
    Executar(c, QStringLiteral("DELETE FROM configuracoes WHERE grupo <> 'MYSQL'"));
    // Products go before their groups, since a product row carries the id of its group.
    for (const char *t : {"produtos", "grupo_produtos", "caixas", "contas_caixa", "estoque", "tabela_precos",
                          "plano_vendas", "pessoas"})
      Executar(c, QStringLiteral("DELETE FROM ") + QLatin1String(t));
    // The cash box lists show the rows of tipo C: index 0 is box 1 and index 1 is box 2. Box 3 is
    // a bank, there to be turned down as a default.
    Executar(c, QStringLiteral("INSERT INTO caixas (idCaixa, tipo, descricao) VALUES (1, 'C', 'CAIXA 1'), "
                               "(2, 'C', 'CAIXA 2'), (3, 'B', 'BANCO')"));
    Executar(c, QStringLiteral("INSERT INTO contas_caixa (codContasCaixa, descricao, tipo, tipoLancamento, tpTransferencia) "
                               "VALUES ('1.01', 'VENDAS', 'L', 'C', 0), ('1.02', 'OUTRAS RECEITAS', 'L', 'C', 0), "
                               "('2.19', 'FRETES', 'L', 'D', 0), ('2.24', 'ESTORNOS', 'L', 'D', 0), "
                               "('4.06', 'SUPRIMENTO', 'L', 'C', 1), ('4.05', 'SANGRIA', 'L', 'D', 1)"));
    // Stock 3 is inactive, so a setting can name a code that is in the table but not in the pick
    // list.
    Executar(c, QStringLiteral("INSERT INTO estoque (idEstoque, status, descricao) VALUES (1, 'A', 'LOJA'), "
                               "(2, 'A', 'DEPOSITO'), (3, 'I', 'ANTIGO')"));
    Executar(c, QStringLiteral("INSERT INTO tabela_precos (idTabelaPreco, status, nome) VALUES (1, 'A', 'VAREJO'), "
                               "(2, 'A', 'ATACADO')"));
    // The plans' payment types do not matter here.
    Executar(c, QStringLiteral("SET FOREIGN_KEY_CHECKS = 0"));
    Executar(c, QStringLiteral("INSERT INTO plano_vendas (idPlanoVenda, nome, ativo, codTipoPgEnt, codTipoPgPar) VALUES "
                               "(1, 'A VISTA', 'S', '01', '01'), (2, 'PRAZO', 'S', '01', '01')"));
    Executar(c, QStringLiteral("SET FOREIGN_KEY_CHECKS = 1"));
    Executar(c, QStringLiteral("INSERT INTO grupo_produtos (idgrupoProduto, descricao, tipo) VALUES (1, 'SERVICOS', 'S'), "
                               "(12, 'BEBIDAS', 'P'), (45, 'PIZZAS', 'P'), (1200, 'MUITOS', 'P')"));
    Executar(c, QStringLiteral("INSERT INTO produtos (idProduto, nome, idgrupoProduto, status) VALUES "
                               "(10, 'COUVERT ARTISTICO', 1, 'A'), (11, 'REFRIGERANTE', 12, 'A')"));
    // Committed, so that the second connections some tests open see these rows too.
    Confirmar(c);
    fArquivo = PastaPrograma() + QStringLiteral("VRZM teste.cfg");
    QFile::remove(fArquivo);
    SetArquivoConfiguracao(fArquivo);
    // The reader is a single shared instance; dropping it makes the next GetInstance read the new
    // path instead of keeping the previous test's values.
    TConfigIni::DeleteInstance();
    IdCaixaEstacao = 0;
  }

  QSqlDatabase &Con() { return fTelas.DM().FDConnection(); }
  // Every setting row, for comparing before and after.
  QString Configuracoes()
  {
    // A NULL value becomes the word NULL, which tells it from an empty one, and the fixed order
    // lets two results be compared as plain text.
    const QString t = Linhas(Con(), QStringLiteral("SELECT grupo, chave, COALESCE(valor, 'NULL') FROM configuracoes "
                                                   "WHERE grupo <> 'MYSQL' ORDER BY grupo, chave"));
    EncerrarLeitura(Con());
    return t;
  }
  // Group and key are upper-cased before the look-up, so callers may write them in any case. A
  // missing row gives a marker text, which a test cannot mistake for an empty value.
  QString Valor(const QString &grupo, const QString &chave)
  {
    QSqlQuery q(Con());
    q.prepare(QStringLiteral("SELECT valor FROM configuracoes WHERE grupo = ? AND chave = ?"));
    q.addBindValue(grupo.toUpper());
    q.addBindValue(chave.toUpper());
    const QString v = q.exec() && q.next() ? q.value(0).toString() : QStringLiteral("<sem linha>");
    EncerrarLeitura(Con());
    return v;
  }
  // A file that does not exist gives the same empty result as an empty one.
  QByteArray Arquivo() const
  {
    QFile f(fArquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  vztest::TestDb fDb;
  ApoioTelas fTelas;
  QString fArquivo;
  TFontesConfig fFontes;
};
