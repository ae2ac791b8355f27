#include "ApoioTrocaArquivos.h"
#include "fiscal/nfe/EmissorUniNFe.h"
#include "core/Clock.h"
#include "platform/db/Conexao.h"
#include "platform/nfe/AssinaturaNFe.h"
#include "platform/nfe/LeitorNFe.h"
#include "platform/nfe/SchemaNFe.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QSqlQuery>

using namespace apoionfe;
using namespace emissaonfe;

namespace {

const QString kNSeq = QStringLiteral("nSeqEvento");

QByteArray Xml(const QString &texto)
{
  return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + texto).toUtf8();
}

// The authorized event UniNFe stores for a request.
QByteArray ProcEvento(const QByteArray &pedido, int cStat)
{
  const QString xml = QString::fromUtf8(pedido);
  nfe::TEvento ev = nfe::LerEvento(nfe::ElementosXML(xml, QStringLiteral("evento")).first());
  nfe::TEvento ret = ev;
  ret.retEvento.cStat = cStat;
  ret.retEvento.xMotivo = QStringLiteral("Evento registrado e vinculado a NF-e");
  ret.retEvento.chNFe = ev.chNFe;
  ret.nProtEvento = QStringLiteral("135210000000999");
  return nfe::EscreverProcEvento(nfe::ElementosXML(xml, QStringLiteral("evento")).first(), ret).toUtf8();
}

} // namespace

// The folders of the outside program in the test's temporary folder, and the emitter set to use it.
class AmbienteUniNFe
{
public:
  AmbienteEmissor amb;
  ParPasta par;

  QString Pasta(const char *nome) const { return amb.pasta.filePath(QLatin1String(nome)) + u'/'; }

  void Padrao()
  {
    par.Desligar();
    amb.Padrao();
    for (const char *p : {"Enviar", "Recusadas", "Aguardando"}) {
      QDir(Pasta(p)).removeRecursively();
      QDir().mkpath(Pasta(p));
    }
    for (const char *p : {"Retorno", "Enviadas"}) {
      QDir(Pasta(p)).removeRecursively();
      QDir().mkpath(Pasta(p));
    }
    TEmpresa &e = Empresa();
    e.Enviar = amb.pasta.filePath(QStringLiteral("Enviar")) + u'\\';
    e.Recusadas = amb.pasta.filePath(QStringLiteral("Recusadas")) + u'\\';
    e.Aguardando = amb.pasta.filePath(QStringLiteral("Aguardando")) + u'\\';
    amb.Config("NFe", "EmissorNFe", QStringLiteral("1"));
  }

  TEmissorNFe *ComNota(nfe::TNFe *nota = nullptr)
  {
    TEmissorNFe *e = amb.Emissor();
    if (!e)
      return nullptr;
    const nfe::TNFe n = CarregarNota(e);
    if (nota)
      *nota = n;
    return e;
  }
};

class TestEmissorUniNFe : public QObject
{
  Q_OBJECT
  AmbienteUniNFe fUni;
  std::unique_ptr<DialogosRoteiro::Guarda> fOperador;

private slots:
  void initTestCase()
  {
    qputenv("TZ", "America/Sao_Paulo");
    VZ_SKIP_SEM_BANCO();
    VZ_SKIP_SEM_SCHEMAS();
    QVERIFY(fUni.amb.Criar());
    vz::SetWaitScale(0);
  }
  void init()
  {
    fOperador.reset();
    fUni.Padrao();
    fOperador = std::make_unique<DialogosRoteiro::Guarda>();
  }
  void cleanup() { fUni.par.Desligar(); }

  void semAjusteOEmissorEhOPadrao()
  {
    QSqlQuery(fUni.amb.db.Conexao()).exec(QStringLiteral("DELETE FROM configuracoes WHERE chave = 'EmissorNFe'"));
    fUni.amb.db.Conexao().commit();
    QVERIFY(dynamic_cast<TEmissorUniNFe *>(fUni.amb.Emissor()) != nullptr);
  }

  void pastaQueFaltaImpedeOEmissor_data()
  {
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("request") << "Enviar" << "Informe a pasta de envio do UniNFe.";
    QTest::newRow("authorized") << "Enviadas" << "Informe a pasta para armazenar as NFe enviadas do UniNFe.";
    QTest::newRow("errors") << "Recusadas" << "Informe a pasta de erro do UniNFe.";
    QTest::newRow("replies") << "Retorno" << "Informe a pasta de retorno do UniNFe.";
    QTest::newRow("in process") << "Aguardando" << "Informe a pasta de aguardando do UniNFe.";
  }
  void pastaQueFaltaImpedeOEmissor()
  {
    QFETCH(QString, campo);
    QFETCH(QString, mensagem);
    TEmpresa &e = Empresa();
    QString *p = campo == u"Enviar" ? &e.Enviar : campo == u"Enviadas" ? &e.Enviadas : campo == u"Recusadas" ? &e.Recusadas
                 : campo == u"Retorno" ? &e.Retorno : &e.Aguardando;
    *p = QStringLiteral("/nao/existe\\");
    QVERIFY(fUni.amb.Emissor() == nullptr);
    QCOMPARE((*fOperador)->Chamadas(QStringLiteral("Mensagem")).last().texto, mensagem);
  }

  // What the program answers to a note, and what the caller learns.
  void envioLeAResposta_data()
  {
    QTest::addColumn<QString>("resposta");
    QTest::addColumn<bool>("erro");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<bool>("duplicidade");
    QTest::addColumn<bool>("denegada");
    QTest::newRow("authorized") << "procNFe" << false << "" << false << false;
    QTest::newRow("duplicate") << "204" << true << "Rejeição: Duplicidade de NF-e" << true << false;
    QTest::newRow("denied 302") << "302" << true << "Uso Denegado: Irregularidade fiscal do destinatário" << false << true;
    QTest::newRow("denied 205") << "205" << true << "NF-e está denegada na base de dados da SEFAZ" << false << true;
    QTest::newRow("error marker") << "err" << true << "Falha no schema: <xNome> inválido & vazio" << false << false;
  }
  void envioLeAResposta()
  {
    QFETCH(QString, resposta);
    QFETCH(bool, erro);
    QFETCH(QString, mensagem);
    QFETCH(bool, duplicidade);
    QFETCH(bool, denegada);
    nfe::TNFe n;
    TEmissorNFe *e = fUni.ComNota(&n);
    QVERIFY(e);
    const QString chave = n.Chave();
    const QString procNFe = fUni.Pasta("Enviadas") + QStringLiteral("202112/") + chave + QStringLiteral("-procNFe.xml");
    // A stale error of an earlier try is deleted before the request.
    ParPasta::Escrever(fUni.Pasta("Retorno") + chave + QStringLiteral("-nfe.err"), "antigo");
    fUni.par.Ligar(fUni.Pasta("Enviar"), [&](const QString &nome, const QByteArray &pedido) {
      if (nome != chave + QStringLiteral("-nfe.xml"))
        return false;
      if (resposta == u"procNFe") {
        ParPasta::Escrever(procNFe, ProcNFe(n).toUtf8());
      } else if (resposta == u"err") {
        ParPasta::Escrever(fUni.Pasta("Retorno") + chave + QStringLiteral("-nfe.err"),
                           QStringLiteral("Falha no schema: &lt;xNome&gt; inv&#225;lido &amp; vazio").toUtf8());
      } else {
        const QString motivo = resposta == u"204"   ? QStringLiteral("Rejei&#231;&#227;o: Duplicidade de NF-e")
                               : resposta == u"302" ? QStringLiteral("Uso Denegado: Irregularidade fiscal do destinat&#xE1;rio")
                                                    : QStringLiteral("NF-e est&#225; denegada na base de dados da SEFAZ");
        ParPasta::Escrever(fUni.Pasta("Recusadas") + chave + QStringLiteral("-nfe.xml"), pedido);
        ParPasta::Escrever(fUni.Pasta("Retorno") + chave + QStringLiteral("-num-lot.xml"),
                           Xml(QStringLiteral("<DadosLoteNfe><NumeroLoteGerado>42</NumeroLoteGerado></DadosLoteNfe>")));
        ParPasta::Escrever(fUni.Pasta("Retorno") + QStringLiteral("000000000000042-rec.xml"),
                           Xml(QStringLiteral("<retEnviNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><cStat>103</cStat>"
                                              "<infRec><nRec>351000000000001</nRec></infRec></retEnviNFe>")));
        ParPasta::Escrever(fUni.Pasta("Retorno") + QStringLiteral("351000000000001-pro-rec.xml"),
                           Xml(QStringLiteral("<retConsReciNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><cStat>104</cStat>"
                                              "<xMotivo>Lote processado</xMotivo><protNFe><infProt><cStat>") +
                               resposta + QStringLiteral("</cStat><xMotivo>") + motivo +
                               QStringLiteral("</xMotivo></infProt></protNFe></retConsReciNFe>")));
      }
      return true;
    });
    const TReturnBoolean r = e->Enviar(1, false, true);
    QCOMPARE(r.HasError, erro);
    QCOMPARE(r.Mensage, mensagem);
    QCOMPARE(e->DuplicidadeNFe(), duplicidade);
    QCOMPARE(e->NFeDenegada(), denegada);
    QVERIFY(fUni.par.Recebidos.contains(chave + QStringLiteral("-nfe.xml")));
    if (!erro) {
      QCOMPARE(e->ArquivoXML(), procNFe);
      QCOMPARE(e->GetACBrNFe().NotasFiscais.size(), 1);
      QCOMPARE(e->GetACBrNFe().NotasFiscais.first().protocolo.nProt, QStringLiteral("135210000000123"));
    }
    // The status window is hidden when the operation ends.
    QCOMPARE((*fOperador)->Chamadas().last().rotina, QStringLiteral("FecharStatus"));
  }

  // No program on the other side: the last allowed check ends the wait and the request stays.
  void semProgramaEsgotaOTempo_data()
  {
    QTest::addColumn<int>("volta");
    QTest::addColumn<bool>("respondido");
    QTest::newRow("answer found by the last check") << TEmissorUniNFe::kChecagensNota - 1 << true;
    QTest::newRow("answer one check too late") << TEmissorUniNFe::kChecagensNota << false;
    QTest::newRow("no program") << -1 << false;
  }
  void semProgramaEsgotaOTempo()
  {
    QFETCH(int, volta);
    QFETCH(bool, respondido);
    nfe::TNFe n;
    TEmissorNFe *e = fUni.ComNota(&n);
    QVERIFY(e);
    const QString pedido = fUni.Pasta("Enviar") + n.Chave() + QStringLiteral("-nfe.xml");
    fUni.par.Ligar(fUni.Pasta("Enviar"), [&](const QString &, const QByteArray &) {
      if (volta < 0 || fUni.par.Voltas < volta)
        return false;
      ParPasta::Escrever(fUni.Pasta("Enviadas") + QStringLiteral("202112/") + n.Chave() + QStringLiteral("-procNFe.xml"),
                         ProcNFe(n).toUtf8());
      return true;
    });
    const TReturnBoolean r = e->Enviar(1, false, true);
    QCOMPARE(!r.HasError, respondido);
    if (!respondido) {
      QCOMPARE(r.Mensage, QStringLiteral("ERRO AO EMITIR NOTA: Tempo de resposta excedido."));
      QCOMPARE(fUni.par.Voltas, TEmissorUniNFe::kChecagensNota - 1);
      QVERIFY(QFileInfo::exists(pedido));
    }
  }

  // The month folder follows the setting's date format; "\" is a folder level.
  void subPastaSegueOFormato_data()
  {
    QTest::addColumn<QString>("formato");
    QTest::addColumn<QString>("pasta");
    QTest::newRow("default") << "" << "202112";
    QTest::newRow("year folder, month folder") << "yyyy\\mm" << "2021/12";
    QTest::newRow("two-digit year and quoted text") << "'nfe-'yy-mm" << "nfe-21-12";
  }
  void subPastaSegueOFormato()
  {
    QFETCH(QString, formato);
    QFETCH(QString, pasta);
    if (!formato.isEmpty())
      fUni.amb.Config("InfoGeral", "FormatoSubPastas", formato);
    nfe::TNFe n;
    TEmissorNFe *e = fUni.ComNota(&n);
    QVERIFY(e);
    const QString procNFe = fUni.Pasta("Enviadas") + pasta + u'/' + n.Chave() + QStringLiteral("-procNFe.xml");
    fUni.par.Ligar(fUni.Pasta("Enviar"), [&](const QString &, const QByteArray &) {
      ParPasta::Escrever(procNFe, ProcNFe(n).toUtf8());
      return true;
    });
    QVERIFY(!e->Enviar(1, false, true).HasError);
    QCOMPARE(e->ArquivoXML(), procNFe);
    QCOMPARE(e->CaminhoXMLPelaChave(TTipoXML::txNFe, n.Chave(), QString()).Value, procNFe);
  }

  // Typed text reaches the program escaped, in UTF-8; a copy signed with the company's certificate
  // passes the official schema.
  void pedidoEscapadoValidaNoSchema_data()
  {
    QTest::addColumn<QString>("operacao");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("esperado");
    const QString digitado = QStringLiteral("  Cliente <desistiu> & pediu à loja outro  ");
    QTest::newRow("cancellation") << "canc" << "xJust" << "Cliente <desistiu>   pediu a loja outro";
    QTest::newRow("correction letter") << "cce" << "xCorrecao" << "Cliente <desistiu>   pediu a loja outro";
    QTest::newRow("voiding") << "inu" << "xJust" << digitado;
  }
  void pedidoEscapadoValidaNoSchema()
  {
    QFETCH(QString, operacao);
    QFETCH(QString, tag);
    QFETCH(QString, esperado);
    const QString digitado = QStringLiteral("  Cliente <desistiu> & pediu à loja outro  ");
    TEmissorNFe *e = fUni.ComNota();
    QVERIFY(e);
    QByteArray pedido;
    fUni.par.Ligar(fUni.Pasta("Enviar"), [&](const QString &, const QByteArray &conteudo) {
      pedido = conteudo;
      return true;
    });
    if (operacao == u"canc")
      e->CancelarNFe(digitado);
    else if (operacao == u"cce")
      e->CartaCorrecaoEletronica(1, digitado);
    else
      e->InutilizarSequencia(QStringLiteral("33.009.911/0025-06"), digitado.trimmed(), 55, 1, 16, 20);
    QVERIFY(!pedido.isEmpty());
    QVERIFY(pedido.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    QVERIFY(pedido.contains("&lt;desistiu>") || pedido.contains("&lt;desistiu&gt;"));
    const QString xml = QString::fromUtf8(pedido);
    if (operacao == u"inu")
      QCOMPARE(nfe::ValorXML(xml, tag), esperado.trimmed());
    else
      QCOMPARE(nfe::ValorXML(xml, tag), esperado);
    const bool evento = operacao != u"inu";
    if (evento)
      QVERIFY2(nfe::ValorXML(xml, QStringLiteral("dhEvento")).endsWith(QStringLiteral("-03:00")),
               qPrintable(nfe::ValorXML(xml, QStringLiteral("dhEvento"))));
    const QString assinado =
        nfe::AssinarXML(xml, evento ? QStringLiteral("infEvento") : QStringLiteral("infInut"), fUni.amb.cert.PfxBytes(), kSenhaPfx);
    QCOMPARE(nfe::ValidarSchema(assinado, PastaSchemas()), QString());
  }

  // Sequence 3: the file names carry "03", the request the plain number; the batch number is the
  // stored one plus one, kept (uncommitted) only when the event is registered.
  void cartaCorrecaoSequenciaTres()
  {
    fUni.amb.Config("NFe", "idLote", QStringLiteral("41"));
    nfe::TNFe n;
    TEmissorNFe *e = fUni.ComNota(&n);
    QVERIFY(e);
    const QString chave = n.Chave();
    fUni.par.Ligar(fUni.Pasta("Enviar"), [&](const QString &nome, const QByteArray &pedido) {
      if (nome != chave + QStringLiteral("-03-env-cce.xml"))
        return false;
      ParPasta::Escrever(fUni.Pasta("Enviadas") + QStringLiteral("202112/") + chave + QStringLiteral("_03-procEventoNFe.xml"),
                         ProcEvento(pedido, 135));
      return true;
    });
    const TReturnInteger r = e->CartaCorrecaoEletronica(3, QStringLiteral("Corrigir o endereço de entrega"));
    QCOMPARE(r.Mensage, QStringLiteral("Carta de correção HOMOLOGADA"));
    QCOMPARE(r.Value, 135);
    QVERIFY(!r.HasError);
    const QString pedido = QString::fromUtf8(fUni.par.Recebidos.value(chave + QStringLiteral("-03-env-cce.xml")));
    QCOMPARE(nfe::ValorXML(pedido, kNSeq), QStringLiteral("3"));
    QCOMPARE(nfe::ValorXML(pedido, QStringLiteral("idLote")), QStringLiteral("42"));
    QCOMPARE(e->GetACBrNFe().Eventos.size(), 1);
    QCOMPARE(e->GetACBrNFe().Eventos.first().nSeqEvento, 3);
    // The new batch number waits for the caller's commit: another station still reads 41.
    QSqlDatabase c2 = AbrirConexao(fUni.amb.db.Parametros());
    auto lido = [&] {
      QSqlQuery q(c2);
      q.exec(QStringLiteral("SELECT valor FROM configuracoes WHERE grupo='NFe' AND chave='idLote'"));
      const QString v = q.next() ? q.value(0).toString() : QString();
      c2.commit();
      return v;
    };
    QCOMPARE(lido(), QStringLiteral("41"));
    fUni.amb.db.Conexao().commit();
    QCOMPARE(lido(), QStringLiteral("42"));
    FecharConexao(c2);
  }

  // The outcomes of a cancellation request.
  void cancelamentoLeAResposta_data()
  {
    QTest::addColumn<QString>("resposta");
    QTest::addColumn<int>("valor");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("caixa");
    QTest::addColumn<QString>("lote");
    QTest::newRow("registered") << "135" << 135 << "CANCELAMENTO HOMOLOGADO" << "" << "8";
    QTest::newRow("refused") << "218" << 218 << "CANCELAMENTO RECUSADO\rRejeição: NF-e já está cancelada" << "" << "7";
    QTest::newRow("error marker") << "err" << -1 << "Erro ao Enviar Cancelamento" << "Certificado vencido & inválido"
                                  << "7";
    QTest::newRow("no program") << "" << -1 << "ERRO AO TENTAR CANCELAR: Tempo de resposta excedido." << "" << "7";
  }
  void cancelamentoLeAResposta()
  {
    QFETCH(QString, resposta);
    QFETCH(int, valor);
    QFETCH(QString, mensagem);
    QFETCH(QString, caixa);
    QFETCH(QString, lote);
    fUni.amb.Config("NFe", "idLote", QStringLiteral("7"));
    nfe::TNFe n;
    TEmissorNFe *e = fUni.ComNota(&n);
    QVERIFY(e);
    const QString chave = n.Chave();
    fUni.par.Ligar(fUni.Pasta("Enviar"), [&](const QString &, const QByteArray &pedido) {
      if (resposta.isEmpty())
        return false;
      if (resposta == u"135")
        ParPasta::Escrever(fUni.Pasta("Enviadas") + QStringLiteral("202112/") + chave +
                               QStringLiteral("_110111_01-procEventoNFe.xml"),
                           ProcEvento(pedido, 135));
      else if (resposta == u"err") {
        ParPasta::Escrever(fUni.Pasta("Recusadas") + chave + QStringLiteral("-env-canc.xml"), pedido);
        ParPasta::Escrever(fUni.Pasta("Retorno") + chave + QStringLiteral("-ret-env-canc.err"),
                           "Certificado vencido &amp; inv\xc3\xa1lido");
      } else
        ParPasta::Escrever(fUni.Pasta("Retorno") + chave + QStringLiteral("-ret-env-canc.xml"),
                           Xml(QStringLiteral("<retEnvEvento xmlns=\"http://www.portalfiscal.inf.br/nfe\"><cStat>128</cStat>"
                                              "<retEvento><infEvento><cStat>218</cStat><xMotivo>Rejei&#231;&#227;o: NF-e j&#225; "
                                              "est&#225; cancelada</xMotivo></infEvento></retEvento></retEnvEvento>")));
      return true;
    });
    const TReturnInteger r = e->CancelarNFe(QStringLiteral("Cliente desistiu da compra"));
    QCOMPARE(r.Value, valor);
    QCOMPARE(r.Mensage, mensagem);
    QCOMPARE(r.HasError, valor != 135);
    const auto caixas = (*fOperador)->Chamadas(QStringLiteral("Mensagem"));
    QCOMPARE(caixas.isEmpty() ? QString() : caixas.last().texto, caixa);
    if (!caixa.isEmpty())
      QCOMPARE(caixas.last().titulo, QStringLiteral("Cancelamento"));
    QCOMPARE(GetConfig(QStringLiteral("NFe"), QStringLiteral("idLote"), QString(), fUni.amb.db.Conexao()).toString(), lote);
    fUni.amb.db.Conexao().rollback();
  }

  // Checks made before any file is written.
  void entradaInvalidaNaoGravaPedido_data()
  {
    QTest::addColumn<QString>("operacao");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("reason of 14 characters")
        << "canc" << "O motivo para cancelamento da NFe deve ter no mínimo 15 caracteres e no máximo 1000 caracteres.";
    QTest::newRow("correction of 1001 characters") << "cce" << "O texto deve conter no mínimo 15 e no máximo 1000 caracteres.";
    QTest::newRow("sequence 0") << "seq0" << "O número seguencial de evento deve ser maior ou igual a um.";
    QTest::newRow("voiding model 54") << "inu54" << "Informe o Modelo.";
    QTest::newRow("voiding without first number") << "inu0" << "Informe o número inicial.";
  }
  void entradaInvalidaNaoGravaPedido()
  {
    QFETCH(QString, operacao);
    QFETCH(QString, mensagem);
    TEmissorNFe *e = fUni.ComNota();
    QVERIFY(e);
    QString r;
    if (operacao == u"canc")
      r = e->CancelarNFe(QStringLiteral("12345678901234")).Mensage;
    else if (operacao == u"cce")
      r = e->CartaCorrecaoEletronica(1, QString(1001, u'x')).Mensage;
    else if (operacao == u"seq0")
      r = e->CartaCorrecaoEletronica(0, QStringLiteral("Texto de correção válido")).Mensage;
    else if (operacao == u"inu54")
      r = e->InutilizarSequencia(QStringLiteral("33009911002506"), QStringLiteral("Justificativa"), 54, 1, 1, 2).Mensage;
    else
      r = e->InutilizarSequencia(QStringLiteral("33009911002506"), QStringLiteral("Justificativa"), 55, 1, 0, 2).Mensage;
    QCOMPARE(r, mensagem);
    QCOMPARE(QDir(fUni.Pasta("Enviar")).entryList(QDir::Files), QStringList());
  }
};

VZ_TEST(TestEmissorUniNFe)

#include "tst_EmissorUniNFe.moc"
