#include "foundation/Validacao.h"

#include "core/Cifra.h"
#include "foundation/Configuracoes.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/SenhaHash.h"
#include "core/Texto.h"
#include "platform/db/Transacao.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace vendas {

namespace {

// The key row the main window's token command scrambles with.
constexpr int kLinhaCifraSenhaLiberacao = 2;

} // namespace

TSenha::TSenha(const QSqlDatabase &aConetor) : fConetor(aConetor) {}

TReturnBoolean TSenha::ParaDesconto(bool MudarSenha) { return Liberar(u"SenhaDesconto"_s, u"liberaDesconto"_s, MudarSenha); }

TReturnBoolean TSenha::ParaCliente(bool MudarSenha) { return Liberar(u"SenhaCliente"_s, u"liberaCliente"_s, MudarSenha); }

bool TSenha::ResetarSenhaCliente() { return Resetar(u"SenhaCliente"_s); }

bool TSenha::ResetarSenhaDesconto() { return Resetar(u"SenhaDesconto"_s); }

QString TSenha::LerToken(const QString &chave)
{
  const QString guardado = GetConfig(u"InfoGeral"_s, chave, QString(), fConetor).toString();
  return Descriptografar(guardado, ChaveCifra(), kLinhaCifraSenhaLiberacao);
}

void TSenha::GravarNovoToken(const QString &chave)
{
  const QString novo = GerarTextoAleatorio(4, 2);
  SetConfig(u"InfoGeral"_s, chave, Criptografar(novo, ChaveCifra(), kLinhaCifraSenhaLiberacao), fConetor, false);
}

TReturnBoolean TSenha::Liberar(const QString &chave, const QString &direito, bool MudarSenha)
{
  TReturnBoolean r;
  r.HasError = false;
  r.Value = true;
  r.Mensage = u"Sem Senha"_s;
  try {
    const QString token = LerToken(chave);
    // A shop switches releases on by creating a token; without one every release is granted.
    if (token.isEmpty())
      return r;
    const QString digitada = InputSenha(Titulo, Texto, QString());
    bool liberado = false;
    if (!digitada.isEmpty() && digitada == token) {
      liberado = true;
      if (MudarSenha) {
        // Committed with the release: a token once typed is spent, even if the operation it
        // released is given up afterwards.
        TTransacao t(fConetor);
        GravarNovoToken(chave);
        t.commit();
      }
    } else if (!digitada.isEmpty()) {
      // The typed text is compared with each entitled operator's hash; it never enters SQL.
      QSqlQuery q(fConetor);
      q.setForwardOnly(true);
      const QString coluna = direito == u"liberaCliente" ? u"s.liberaCliente"_s : u"s.liberaDesconto"_s;
      if (!q.exec(u"SELECT DISTINCT o.senha FROM acesso_operadores o "
                  "JOIN setores_por_operador s ON s.idOperador = o.idOperador WHERE "_s
                  + coluna + u" = 1"_s))
        throw Exception(q.lastError().text());
      while (!liberado && q.next())
        liberado = ConferirSenha(q.value(0).toString(), digitada);
    }
    r.Value = liberado;
    r.Mensage = liberado ? u"Senha correta."_s : u"Senha errada."_s;
  } catch (const std::exception &e) {
    r.HasError = true;
    r.Value = false;
    r.Mensage = ExceptionMessage(e);
  }
  return r;
}

bool TSenha::Resetar(const QString &chave)
{
  try {
    if (LerToken(chave).isEmpty())
      return false;
    GravarNovoToken(chave);
    return true;
  } catch (const std::exception &e) {
    throw Exception(ExceptionMessage(e));
  }
}

bool LiberarComSenhaDesconto(const QSqlDatabase &conexao, const QString &titulo, const QString &texto)
{
  TSenha senha(conexao);
  senha.Titulo = titulo;
  senha.Texto = texto;
  const TReturnBoolean r = senha.ParaDesconto(false);
  if (r.HasError || !r.Value) {
    Mensagem(r.Mensage, titulo, MB_ICONERROR);
    return false;
  }
  return true;
}

} // namespace vendas
