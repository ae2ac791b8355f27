#include "ApoioBalcao.h"
#include "core/Cifra.h"
#include "platform/db/Transacao.h"
#include "foundation/Validacao.h"
#include "shell/ControleAcesso.h"
#include "support/VzTest.h"

#include <QTest>

using vendas::TSenha;

namespace {

constexpr int kLinhaToken = 2;

QString TokenGuardado(QSqlDatabase &outra, const QString &chave)
{
  const QString cifrado = GetConfig(u"InfoGeral"_s, chave, QString(), outra).toString();
  outra.rollback();
  return Descriptografar(cifrado, ChaveCifra(), kLinhaToken);
}

} // namespace

// Release passwords: the one-time token (renewed and committed with the release), the log-in
// password of an operator whose sector holds the right, and the refusals.
class TestSenhaLiberacao : public QObject
{
  Q_OBJECT
  ApoioBalcao f;

private slots:
  void initTestCase() { f.Criar(); }
  void cleanupTestCase() { f.Destruir(); }
  void init()
  {
    f.Preparar();
    // 1 releases discounts, 2 only customers, 3 nothing.
    Executar(f.fOutra, u"INSERT INTO acesso_operadores (idOperador, login, senha) VALUES (1, 'GERENTE', '%1'), "
                       "(2, 'CREDITO', '%2'), (3, 'CAIXA', '%3')"_s
                           .arg(TControleAcesso::HashSenha(u"g3r'nte\\"_s), TControleAcesso::HashSenha(u"cred"_s),
                                TControleAcesso::HashSenha(u"caixa"_s)));
    Executar(f.fOutra, u"INSERT INTO setores_por_operador (idOperador, idSetor, liberaDesconto, liberaCliente) VALUES "
                       "(1, 1, 1, 0), (2, 1, 0, 1), (2, 2, 0, 0), (3, 1, 0, 0)"_s);
    QVERIFY(f.fOutra.commit());
  }

  void semToken()
  {
    TSenha s(f.fCon);
    const TReturnBoolean d = s.ParaDesconto(true);
    const TReturnBoolean c = s.ParaCliente(true);
    QVERIFY(d.Value && c.Value && !d.HasError);
    QCOMPARE(d.Mensage, u"Sem Senha"_s);
    QCOMPARE(c.Mensage, u"Sem Senha"_s);
    QVERIFY(f.fOp->Chamadas().isEmpty());
    QVERIFY(!s.ResetarSenhaDesconto());
    QCOMPARE(TokenGuardado(f.fOutra, u"SenhaDesconto"_s), QString());
  }

  void senhas_data()
  {
    QTest::addColumn<bool>("desconto");  // ParaDesconto, else ParaCliente
    QTest::addColumn<QVariant>("digitado"); // invalid: the prompt cancelled
    QTest::addColumn<bool>("liberado");
    QTest::newRow("gerente libera desconto") << true << QVariant(u"g3r'nte\\"_s) << true;
    QTest::newRow("gerente não libera cliente") << false << QVariant(u"g3r'nte\\"_s) << false;
    QTest::newRow("crédito libera cliente") << false << QVariant(u"cred"_s) << true;
    QTest::newRow("crédito não libera desconto") << true << QVariant(u"cred"_s) << false;
    QTest::newRow("caixa sem direito") << true << QVariant(u"caixa"_s) << false;
    QTest::newRow("aspas") << true << QVariant(u"' OR '1'='1"_s) << false;
    QTest::newRow("barra invertida") << true << QVariant(u"\\"_s) << false;
    QTest::newRow("cancelado") << true << QVariant() << false;
    QTest::newRow("vazio") << false << QVariant(u""_s) << false;
  }
  void senhas()
  {
    QFETCH(bool, desconto);
    QFETCH(QVariant, digitado);
    QFETCH(bool, liberado);
    const QString chave = desconto ? u"SenhaDesconto"_s : u"SenhaCliente"_s;
    f.Config(chave, Criptografar(u"4321"_s, ChaveCifra(), kLinhaToken));
    QVERIFY(f.fOutra.commit());
    f.fOp->Responder(digitado.isValid() ? digitado : QVariant(QString()));
    TSenha s(f.fCon);
    s.Titulo = u"Venda Balcão"_s;
    s.Texto = u"Digite a senha"_s;
    const TReturnBoolean r = desconto ? s.ParaDesconto(true) : s.ParaCliente(true);
    QVERIFY(!r.HasError);
    QCOMPARE(r.Value, liberado);
    QCOMPARE(r.Mensage, liberado ? u"Senha correta."_s : u"Senha errada."_s);
    QCOMPARE(f.fOp->Ultima().rotina, u"InputSenha"_s);
    QCOMPARE(f.fOp->Ultima().titulo, u"Venda Balcão"_s);
    // An operator's password never spends the token.
    QCOMPARE(TokenGuardado(f.fOutra, chave), u"4321"_s);
  }

  // The token typed with renewal is spent at once: another station sees the new one, even if the
  // operation it released is rolled back; the old one no longer releases.
  void tokenRenovado()
  {
    f.Config(u"SenhaDesconto"_s, Criptografar(u"4321"_s, ChaveCifra(), kLinhaToken));
    QVERIFY(f.fOutra.commit());
    f.fOp->Responder(u"4321"_s);
    TSenha s(f.fCon);
    const TReturnBoolean r = s.ParaDesconto(true);
    QVERIFY(r.Value);
    QCOMPARE(r.Mensage, u"Senha correta."_s);
    f.fCon.rollback();
    const QString novo = TokenGuardado(f.fOutra, u"SenhaDesconto"_s);
    QVERIFY(novo != u"4321");
    QCOMPARE(novo.size(), 4);
    QVERIFY(novo.toInt() >= 0);
    f.fOp->Responder(u"4321"_s);
    QVERIFY(!s.ParaDesconto(true).Value);
    f.fOp->Responder(novo);
    QVERIFY(s.ParaDesconto(false).Value);
    QCOMPARE(TokenGuardado(f.fOutra, u"SenhaDesconto"_s), novo); // without renewal it stays
  }

  // A lost connection is a failed check, reported as such, never a release.
  void conexaoPerdida()
  {
    f.Config(u"SenhaCliente"_s, Criptografar(u"1111"_s, ChaveCifra(), kLinhaToken));
    QVERIFY(f.fOutra.commit());
    QSqlDatabase perdida = AbrirConexao(f.fDb.Parametros());
    {
      QSqlQuery q(perdida);
      QVERIFY(q.exec(u"SELECT CONNECTION_ID()"_s) && q.next());
      const QString sessao = q.value(0).toString();
      q.finish();
      perdida.rollback();
      Executar(f.fOutra, u"KILL CONNECTION "_s + sessao);
    }
    TSenha s(perdida);
    const TReturnBoolean r = s.ParaCliente(true);
    QVERIFY(r.HasError);
    QVERIFY(!r.Value);
    QVERIFY(!r.Mensage.isEmpty());
    FecharConexao(perdida);
  }
};

VZ_TEST(TestSenhaLiberacao)
#include "tst_SenhaLiberacao.moc"
