// The radar against the SEFAZ emulator: summaries recorded once and never for a key that is a
// movement, the NSU kept when a row cannot be written, awareness events in batches of 20 that mark
// only the keys the authority registered, the recipient's answers, and the download of one document.
#include "core/Segredo.h"
#include "data/blo/NFeRadar.h"
#include "fiscal/nfe/EmissorNFe.h"
#include "foundation/Configuracoes.h"
#include "nfe/ApoioEmissor.h"
#include "nfe/ApoioGzip.h"
#include "operations/RadarNFe.h"
#include "operations/screens/UfrmRadarXML.h"
#include "platform/db/Conexao.h"
#include "platform/db/DataSet.h"
#include "platform/nfe/ChaveNFe.h"
#include "platform/nfe/EscritorNFe.h"
#include "platform/nfe/LeitorNFe.h"
#include "platform/nfe/MotorNFe.h"
#include "support/ApoioDados.h"
#include "support/ApoioTelas.h"
#include "support/DialogosRoteiro.h"
#include "support/EmuladorSefaz.h"
#include "support/VzTest.h"

#include <QColor>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace apoionfe;

namespace {

QString ChaveRadar(int numero)
{
  const QString base = u"3521121122233300018155001"_s + QString::number(numero).rightJustified(9, u'0') + u"112345678"_s;
  return base + TValidaChaveNFe::DigitoVerificador(base);
}

QString ResNFe(const QString &chave, const QString &nome)
{
  const QString hoje = vz::Today().toString(Qt::ISODate);
  return u"<resNFe versao=\"1.01\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><chNFe>%1</chNFe><CNPJ>11222333000181</CNPJ>"
         "<xNome>%2</xNome><IE>111111111119</IE><dhEmi>%3T10:30:05-03:00</dhEmi><tpNF>1</tpNF><vNF>38.30</vNF>"
         "<digVal>abc=</digVal><dhRecbto>%3T10:31:00-03:00</dhRecbto><nProt>135210000000123</nProt>"
         "<cSitNFe>1</cSitNFe></resNFe>"_s.arg(chave, nome.toHtmlEscaped(), hoje);
}

QString Distribuicao(int cStat, int ult, int max, const QStringList &docs, const QString &schema = u"resNFe_v1.01.xsd"_s)
{
  QString lote;
  for (int i = 0; i < docs.size(); ++i)
    lote += u"<docZip NSU=\"%1\" schema=\"%2\">%3</docZip>"_s.arg(QString::number(ult - docs.size() + i + 1).rightJustified(15, u'0'),
                                                                schema, Gzip64(docs[i]));
  const QString motivo = cStat == 138 ? u"Documento localizado"_s : u"Nenhum documento localizado"_s;
  return u"<retDistDFeInt versao=\"1.01\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>2</tpAmb><verAplic>EMU</verAplic>"
         "<cStat>%1</cStat><xMotivo>%2</xMotivo><dhResp>2021-12-03T14:31:00-03:00</dhResp><ultNSU>%3</ultNSU><maxNSU>%4</maxNSU>"_s
             .arg(cStat)
             .arg(motivo, QString::number(ult).rightJustified(15, u'0'), QString::number(max).rightJustified(15, u'0')) +
         (lote.isEmpty() ? QString() : u"<loteDistDFeInt>"_s + lote + u"</loteDistDFeInt>"_s) + u"</retDistDFeInt>"_s;
}

} // namespace

class TestRadarXML : public QObject
{
  Q_OBJECT
  AmbienteEmissor fAmb;
  ApoioTelas fTelas;
  EmuladorSefaz fSefaz;
  QSqlDatabase fOutra;
  DialogosRoteiro *fOp = nullptr;
  // What the emulated service answers.
  QStringList fResumos;           // the summaries of the distribution run
  QHash<QString, int> fEventos;   // cStat by key (135 when not listed)
  QString fDownload;              // the document of a download by key; empty: 137

  std::unique_ptr<TfrmRadarXML> Radar()
  {
    auto r = std::make_unique<TfrmRadarXML>();
    if (r->emissorNFe)
      r->emissorNFe->GetACBrNFe().Configuracoes.AutoridadesExtras = QSslCertificate::fromPath(fAmb.cert.CertPem());
    return r;
  }
  QString Ler(const QString &sql)
  {
    const QString r = Linhas(fOutra, sql);
    fOutra.rollback();
    return r;
  }
  QList<EmuladorSefaz::Requisicao> Pedidos(const QString &servico) const
  {
    QList<EmuladorSefaz::Requisicao> r;
    for (const auto &q : fSefaz.Requisicoes)
      if (q.servico == servico)
        r << q;
    return r;
  }
  void Resumo(const QString &chave, const QString &situacao = u"P"_s)
  {
    QVERIFY(Executar(fOutra, u"INSERT INTO nfe_radar (chDFe, CNPJCPF, xNome, dhEmi, situacao) VALUES ('"_s + chave +
                                 u"', '11222333000181', 'FORNECEDOR', NOW(), '"_s + situacao + u"')"_s));
    QVERIFY(fOutra.commit());
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    VZ_SKIP_SEM_SCHEMAS();
    fTelas.Criar(fAmb.db);
    QVERIFY(fAmb.cert.Criar(kSenhaPfx));
    QVERIFY(fSefaz.Iniciar(fAmb.cert.CertPem(), fAmb.cert.ChavePem(), PastaSchemas()));
    nfe::SubstituirBaseSefaz(fSefaz.Base());
    vz::SetWaitScale(0);
    fOutra = AbrirConexao(fAmb.db.Parametros());
    fSefaz.Responder([this](const EmuladorSefaz::Requisicao &q) -> QString {
      if (q.servico == u"NFeStatusServico4")
        return nfe::EscreverRetorno(u"retConsStatServ"_s, RetornoSefaz(107, u"Servico em Operacao"_s));
      if (q.servico == u"NFeRecepcaoEvento4") {
        nfe::TRetorno ret = RetornoSefaz(128, u"Lote de evento processado"_s);
        ret.cUF = 91;
        for (const QString &x : nfe::ElementosXML(q.mensagem, u"evento"_s)) {
          nfe::TEvento ev = nfe::LerEvento(x);
          ev.retEvento.tpAmb = 2;
          ev.retEvento.cStat = fEventos.value(ev.chNFe, 135);
          ev.retEvento.xMotivo = u"Evento %1"_s.arg(ev.retEvento.cStat);
          ev.retEvento.chNFe = ev.chNFe;
          ret.retEvento.append(ev);
        }
        return nfe::EscreverRetorno(u"retEnvEvento"_s, ret);
      }
      const QString chave = nfe::ValorXML(q.mensagem, u"chNFe"_s);
      if (!chave.isEmpty())
        return fDownload.isEmpty() ? Distribuicao(137, 7, 7, {}) : Distribuicao(138, 7, 7, {fDownload}, u"procNFe_v4.00.xsd"_s);
      // The summaries, then nothing more.
      const qint64 ult = nfe::ValorXML(q.mensagem, u"ultNSU"_s).toLongLong();
      if (ult >= 10 || fResumos.isEmpty())
        return Distribuicao(137, 10, 10, {});
      return Distribuicao(138, 10, 10, fResumos);
    });
  }
  void cleanupTestCase()
  {
    nfe::SubstituirBaseSefaz(QString());
    if (fOutra.isValid())
      FecharConexao(fOutra);
    fTelas.Destruir();
  }
  void init()
  {
    fAmb.Padrao();
    fSefaz.Limpar();
    fResumos.clear();
    fEventos.clear();
    fDownload.clear();
    fOp = &DialogosRoteiro::Instalar();
    for (const char *s : {"DELETE FROM nfe_radar", "DELETE FROM itens", "DELETE FROM movimentacao"})
      QVERIFY(Executar(fOutra, QString::fromLatin1(s)));
    QVERIFY(fOutra.commit());
  }
  void cleanup()
  {
    DialogosRoteiro::Desinstalar();
    Executar(fOutra, u"ALTER TABLE nfe_radar DROP CONSTRAINT IF EXISTS chkRadarTeste"_s);
    fOutra.commit();
  }

  // A key already a movement is not kept; a summary met again renews its row, whatever its status.
  void distribuicao()
  {
    QVERIFY(Executar(fOutra, u"INSERT INTO movimentacao (idMovimentacao, dtMovimentacao, dtEmissao, chaveNFe) VALUES "
                             "(900, CURDATE(), CURDATE(), '"_s + ChaveRadar(1) + u"')"_s));
    QVERIFY(fOutra.commit());
    Resumo(ChaveRadar(3), u"A"_s);
    fResumos = {ResNFe(ChaveRadar(1), u"IMPORTADA"_s), ResNFe(ChaveRadar(2), u"NOVA"_s), ResNFe(ChaveRadar(3), u"RENOVADA"_s)};
    auto r = Radar();
    QVERIFY(r->emissorNFe);
    r->ConsultarDistribuicao(false);
    r->ConsultarDistribuicao(false);
    QCOMPARE(Ler(u"SELECT chDFe, xNome, situacao, cSitDFe FROM nfe_radar ORDER BY chDFe"_s),
             ChaveRadar(2) + u":NOVA:P:1|"_s + ChaveRadar(3) + u":RENOVADA:A:1"_s);
    QCOMPARE(Ler(u"SELECT valor FROM configuracoes WHERE grupo = 'NFE' AND chave = 'ULTNSU'"_s), u"10"_s);
  }

  // A row the database refuses: nothing kept, the NSU where it was, the operator told.
  void insercaoRecusada()
  {
    SetConfig(u"NFE"_s, u"ULTNSU"_s, u"0"_s, fOutra, true);
    QVERIFY(Executar(fOutra, u"ALTER TABLE nfe_radar ADD CONSTRAINT chkRadarTeste CHECK (xNome <> 'RECUSADA')"_s));
    QVERIFY(fOutra.commit());
    fResumos = {ResNFe(ChaveRadar(2), u"BOA"_s), ResNFe(ChaveRadar(4), u"RECUSADA"_s)};
    auto r = Radar();
    r->ConsultarDistribuicao(false);
    QVERIFY(fOp->Ultima().texto.startsWith(u"Erro ao carregar NFe's\n"_s));
    QCOMPARE(Ler(u"SELECT COUNT(*) FROM nfe_radar"_s), u"0"_s);
    QCOMPARE(Ler(u"SELECT valor FROM configuracoes WHERE grupo = 'NFE' AND chave = 'ULTNSU'"_s), u"0"_s);
  }

  // 45 pending go as 20, 20 and 5; only the keys answered 135 or 573 become "A".
  void cienciaEmLotes()
  {
    for (int i = 1; i <= 45; ++i)
      Resumo(ChaveRadar(100 + i));
    fEventos.insert(ChaveRadar(101), 573);
    fEventos.insert(ChaveRadar(102), 650);
    fEventos.insert(ChaveRadar(145), 596);
    auto r = Radar();
    r->VerificarNotas();
    const auto eventos = Pedidos(u"NFeRecepcaoEvento4"_s);
    QList<int> lotes;
    for (const auto &q : eventos) {
      QCOMPARE(q.erroSchema, QString());
      QCOMPARE(nfe::ValorXML(q.mensagem, u"tpEvento"_s), u"210210"_s);
      lotes << int(nfe::ElementosXML(q.mensagem, u"evento"_s).size());
    }
    QCOMPARE(lotes, (QList<int>{20, 20, 5}));
    QCOMPARE(Ler(u"SELECT COUNT(*) FROM nfe_radar WHERE situacao = 'A'"_s), u"43"_s);
    QCOMPARE(Ler(u"SELECT chDFe FROM nfe_radar WHERE situacao = 'P' ORDER BY chDFe"_s), ChaveRadar(102) + u"|"_s + ChaveRadar(145));
  }

  void downloadNaoLiberado()
  {
    Resumo(ChaveRadar(5));
    auto r = Radar();
    r->Preencher();
    fOp->Responder(IDYES);
    r->btnImportarXML->click();
    QCOMPARE(fOp->Chamadas(u"Mensagem"_s).last().texto,
             u"Erro ao baixar XML.\nNenhum documento localizado, aguarde a Sefaz liberar o documento para download."_s);
    QCOMPARE(r->paginas->currentWidget(), r->lgRadar);
  }

  // The downloaded document opens the download page; a row already imported refuses the download.
  void download()
  {
    Resumo(ChaveRadar(6));
    Resumo(ChaveRadar(7));
    QVERIFY(Executar(fOutra, u"INSERT INTO movimentacao (idMovimentacao, dtMovimentacao, dtEmissao, chaveNFe, tpNota, docProprio) "
                             "VALUES (901, CURDATE(), CURDATE(), '"_s + ChaveRadar(7) + u"', 'NFe', 'N')"_s));
    QVERIFY(fOutra.commit());
    QFile f(qEnvironmentVariable("VZ_SOURCE_DIR") + u"/tests/fixtures/nfe-importacao/nfe400-proc.xml"_s);
    QVERIFY(f.open(QIODevice::ReadOnly));
    fDownload = QString::fromUtf8(f.readAll()).replace(u"35211211222333000181550010000012341123456785"_s, ChaveRadar(6));
    QVERIFY(Executar(fOutra, u"UPDATE nfe_radar SET cSitDFe = 2 WHERE chDFe = '"_s + ChaveRadar(6) + u"'"_s));
    QVERIFY(fOutra.commit());
    auto r = Radar();
    r->Preencher();
    // The imported row in green, the cancelled one in red.
    for (int i = 0; i < 2; ++i) {
      const QVariant cor = r->fdmNotas->data(r->fdmNotas->index(i, 0), Qt::ForegroundRole);
      const QString chave = r->fdmNotas->data(r->fdmNotas->index(i, 0), Qt::DisplayRole).toString();
      QCOMPARE(cor.value<QColor>(), chave == ChaveRadar(7) ? QColor(Qt::darkGreen) : QColor(Qt::red));
    }
    r->resize(900, 500);
    r->show();
    fTelas.Processar();
    r->grab().save(QDir(vztest::ArtifactDir()).filePath(u"radar-xml.png"_s));
    QVERIFY(r->fdmNotas->Locate(u"ChaveNFe"_s, ChaveRadar(7)));
    r->btnImportarXML->click();
    QCOMPARE(fOp->Ultima().texto, u"NFe já importada."_s);
    QVERIFY(r->fdmNotas->Locate(u"ChaveNFe"_s, ChaveRadar(6)));
    fOp->Responder(IDYES);
    r->btnImportarXML->click();
    QCOMPARE(r->paginas->currentWidget(), r->lgDownload);
    QVERIFY(r->fDownload);
    QCOMPARE(r->fDownload->nfe.Chave(), ChaveRadar(6));
    fTelas.Processar();
    r->grab().save(QDir(vztest::ArtifactDir()).filePath(u"radar-xml-download.png"_s));
    r->BtnCancel->click();
    QCOMPARE(r->paginas->currentWidget(), r->lgRadar);
    QVERIFY(!r->fDownload);
  }

  // The reason of an operation not performed: 14 characters refused, 15 sent.
  void operacaoNaoRealizada()
  {
    Resumo(ChaveRadar(8));
    auto r = Radar();
    r->Preencher();
    fOp->Responder(u"curto demais 14"_s.left(14));
    fOp->Responder(IDOK);
    fOp->Responder(u"nao foi entregue"_s.left(15));
    fOp->Responder(IDYES);
    r->btnOperacaoNaoRealizada->click();
    QVERIFY(fOp->Textos({u"Mensagem"_s}).contains(u"O motivo deve conter no minimo 15 caracteres"_s));
    const auto eventos = Pedidos(u"NFeRecepcaoEvento4"_s);
    QCOMPARE(eventos.size(), 1);
    QCOMPARE(eventos[0].erroSchema, QString());
    QCOMPARE(nfe::ValorXML(eventos[0].mensagem, u"tpEvento"_s), u"210240"_s);
    QCOMPARE(nfe::ValorXML(eventos[0].mensagem, u"xJust"_s), u"nao foi entregu"_s);
    QCOMPARE(fOp->Ultima().texto, u"Informado operação não realizada na NFe com sucesso."_s);
    // Cancelled at the reason: nothing sent.
    fSefaz.Limpar();
    fOp->Responder(QVariant());
    r->btnOperacaoNaoRealizada->click();
    QCOMPARE(Pedidos(u"NFeRecepcaoEvento4"_s).size(), 0);
  }

  // The radar's rows through their business object: the three months and the pending ones, the
  // status given only to pending rows, a movement's key in any punctuation, a summary met again.
  void objetosRadar()
  {
    Resumo(ChaveRadar(11));
    Resumo(ChaveRadar(12), u"A"_s);
    Resumo(ChaveRadar(13));
    QVERIFY(Executar(fOutra, u"UPDATE nfe_radar SET dhEmi = DATE_SUB(NOW(), INTERVAL 4 MONTH) WHERE chDFe = '"_s + ChaveRadar(13) +
                                 u"'"_s));
    QVERIFY(Executar(fOutra, u"INSERT INTO movimentacao (idMovimentacao, dtMovimentacao, dtEmissao, chaveNFe) VALUES "
                             "(902, CURDATE(), CURDATE(), '"_s + ChaveRadar(14) + u"')"_s));
    QVERIFY(fOutra.commit());
    TNFeRadarBlo blo(fAmb.db.Conexao());
    const auto chaves = [](const TReturnObjLstDto<TNFeRadarDto> &l) {
      QStringList r;
      for (const TNFeRadarDto *d : *l.Value)
        r << d->ChDFe.Value() + u':' + d->Situacao.Value();
      return r.join(u'|');
    };
    QCOMPARE(chaves(blo.SelectPrazo(true, vz::Today())), ChaveRadar(11) + u":P"_s);
    auto todas = blo.SelectPrazo(false, vz::Today());
    QVERIFY(!todas.HasError);
    QCOMPARE(chaves(todas), ChaveRadar(11) + u":P|"_s + ChaveRadar(12) + u":A"_s);
    // Another station answered the pending one meanwhile: its answer stands.
    QVERIFY(Executar(fOutra, u"UPDATE nfe_radar SET situacao = 'X' WHERE chDFe = '"_s + ChaveRadar(11) + u"'"_s));
    QVERIFY(fOutra.commit());
    QVERIFY(blo.UpdateStatus(*todas.Value, u"A"_s).Value);
    fAmb.db.Conexao().commit();
    QCOMPARE(Ler(u"SELECT situacao FROM nfe_radar ORDER BY chDFe"_s), u"X|A|P"_s);

    const TReturnBoolean nota = blo.VerificarNota(ChaveRadar(14).left(2) + u" "_s + ChaveRadar(14).mid(2));
    QVERIFY(!nota.HasError);
    QVERIFY(nota.Value);
    QVERIFY(!blo.VerificarNota(ChaveRadar(11)).Value);

    TNFeRadarDto resumo;
    resumo.ChDFe.SetValue(ChaveRadar(12));
    resumo.XNome.SetValue(u"NOME D'OUTRO \\ FORNECEDOR"_s);
    resumo.IE.SetValue(u"111111111119"_s);
    resumo.VNF.SetValue(Currency::Parse(u"10.5"_s));
    QVERIFY(blo.RegistrarResumo(resumo).Value);
    resumo.ChDFe.SetValue(ChaveRadar(15));
    QVERIFY(blo.RegistrarResumo(resumo).Value);
    fAmb.db.Conexao().commit();
    QCOMPARE(Ler(u"SELECT chDFe, xNome, IE, vNF, situacao FROM nfe_radar WHERE chDFe IN ('"_s + ChaveRadar(12) + u"', '"_s +
                 ChaveRadar(15) + u"') ORDER BY chDFe"_s),
             ChaveRadar(12) + u":NOME D'OUTRO \\ FORNECEDOR:111111111119:10.5:A|"_s + ChaveRadar(15) +
                 u":NOME D'OUTRO \\ FORNECEDOR:111111111119:10.5:P"_s);
  }

  // The daily check fetches only with a certificate that can be read: its file, with its password.
  void certificadoLido()
  {
    auto r = Radar();
    QVERIFY(r->emissorNFe);
    nfe::TConfiguracaoNFe &c = r->emissorNFe->GetACBrNFe().Configuracoes;
    const QString arquivo = c.ArquivoPFX;
    const QString senha = c.SenhaProtegida;
    QVERIFY(r->emissorNFe->CertificadoLido());
    c.ArquivoPFX = arquivo + u".nao-existe"_s;
    QVERIFY(!r->emissorNFe->CertificadoLido());
    c.ArquivoPFX = arquivo;
    c.SenhaProtegida = ProtegerSegredo(u"outra senha"_s);
    QVERIFY(!r->emissorNFe->CertificadoLido());
    c.SenhaProtegida = senha;
    QVERIFY(r->emissorNFe->CertificadoLido());
  }

  void gradeVaziaIgnoraBotoes()
  {
    auto r = Radar();
    r->Preencher();
    const int antes = int(fOp->Chamadas().size());
    for (QPushButton *b : {r->btnConfirmar, r->btnRejeitar, r->btnImportarXML, r->btnOperacaoNaoRealizada})
      b->click();
    QCOMPARE(int(fOp->Chamadas().size()), antes);
    QCOMPARE(fSefaz.Requisicoes.size(), 0);
  }

  void confirmarRecusado()
  {
    Resumo(ChaveRadar(9));
    fEventos.insert(ChaveRadar(9), 650);
    auto r = Radar();
    r->Preencher();
    fOp->Responder(IDYES);
    r->btnConfirmar->click();
    QCOMPARE(fOp->Ultima().texto, u"Erro ao comunicar com o servidor da Sefaz.\nEvento 650"_s);
    QCOMPARE(nfe::ValorXML(Pedidos(u"NFeRecepcaoEvento4"_s).value(0).mensagem, u"tpEvento"_s), u"210200"_s);
  }
};

VZ_TEST(TestRadarXML)
#include "tst_RadarXML.moc"
