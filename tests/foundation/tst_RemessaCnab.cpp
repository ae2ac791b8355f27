#include "core/Exceptions.h"
#include "core/RemessaCnab.h"
#include "core/RetornoCnab.h"
#include "support/VzTest.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

TCedenteRemessa CedenteRemessaTeste(TTipoCobranca tipo)
{
  TCedenteRemessa c;
  c.Conta.Tipo = tipo;
  c.Conta.Agencia = QStringLiteral("0284");
  c.Conta.AgenciaDigito = tipo == cobSicred ? QStringLiteral("02") : QStringLiteral("5");
  c.Conta.Conta = QStringLiteral("12345");
  c.Conta.ContaDigito = QStringLiteral("7");
  c.Conta.CodigoCedente = tipo == cobCaixaEconomica ? QStringLiteral("005507") : QStringLiteral("00623");
  c.Conta.Convenio = QStringLiteral("1234567");
  c.Conta.Carteira = tipo == cobItau ? QStringLiteral("109") : tipo == cobSantander ? QStringLiteral("101") : QStringLiteral("17");
  if (tipo == cobBradesco)
    c.Conta.Conta = QStringLiteral("0403005");
  if (tipo == cobBancoDoNordeste)
    c.Conta.Conta = QStringLiteral("0012345");
  if (tipo == cobSantander)
    c.Conta.CodigoCedente = QStringLiteral("1234567");
  c.Nome = QStringLiteral("Padaria Estrela Ltda");
  c.CNPJ = QStringLiteral("11.222.333/0001-81");
  return c;
}

TTituloRemessa TituloRemessaTeste(const TCedenteRemessa &c, int id, const QString &valor)
{
  TTituloRemessa t;
  t.Boleto = c.Conta;
  t.Boleto.NossoNumero = QString::number(id);
  t.Boleto.Vencimento = QDate(2026, 4, 10);
  t.Boleto.DataDocumento = QDate(2026, 3, 9);
  t.Valor = Currency::Parse(valor);
  t.Boleto.Valor = t.Valor;
  t.NumeroDocumento = QString::number(id);
  t.DataDocumento = QDate(2026, 3, 9);
  t.SacadoNome = QStringLiteral("José da Conceição");
  t.SacadoDocumento = QStringLiteral("123.456.789-09");
  t.SacadoEndereco = QStringLiteral("Av. Brasil, 100");
  t.SacadoBairro = QStringLiteral("Lagoa Nova");
  t.SacadoCEP = QStringLiteral("59000-000");
  t.SacadoCidade = QStringLiteral("Natal");
  t.SacadoUF = QStringLiteral("RN");
  t.PercentualMulta = Currency::Parse(QStringLiteral("2"));
  t.JurosDia = Currency::Parse(QStringLiteral("0,15"));
  return t;
}

} // namespace

class TestRemessaCnab : public QObject
{
  Q_OBJECT
private slots:
  // Every bank's file: fixed width, sequence 1..n, the trailer's count and total, CR LF.
  void arquivo_data()
  {
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("largura");
    for (TTipoCobranca t : {cobBancoDoBrasil, cobBancoDoNordeste, cobSantander, cobBradesco, cobItau, cobSicred})
      QTest::newRow(qPrintable(NomeBancoCobranca(t))) << int(t) << 400;
    QTest::newRow("Caixa SIGCB") << int(cobCaixaEconomica) << 240;
  }
  void arquivo()
  {
    QFETCH(int, tipo);
    QFETCH(int, largura);
    const TCedenteRemessa c = CedenteRemessaTeste(TTipoCobranca(tipo));
    const QList<TTituloRemessa> titulos{TituloRemessaTeste(c, 1234, QStringLiteral("100,00")),
                                        TituloRemessaTeste(c, 1235, QStringLiteral("50,25"))};
    QTemporaryDir dir;
    const QString nome = GravarRemessa(dir.path(), c, titulos, 7, QDateTime(QDate(2026, 3, 9), QTime(10, 0)));
    QFile f(nome);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray tudo = f.readAll();
    QVERIFY(tudo.endsWith("\r\n"));
    QList<QByteArray> linhas = tudo.split('\n');
    QCOMPARE(linhas.takeLast(), QByteArray());
    for (const QByteArray &l : linhas) {
      QVERIFY(l.endsWith('\r'));
      QCOMPARE(l.size() - 1, largura);
    }
    if (largura == 400) {
      QCOMPARE(linhas.size(), 4);
      for (int i = 0; i < linhas.size(); ++i)
        QCOMPARE(linhas[i].mid(394, 6), QByteArray::number(i + 1).rightJustified(6, '0'));
      QCOMPARE(linhas[0].left(19), QByteArray("01REMESSA01COBRANCA"));
      QCOMPARE(linhas[0].mid(76, 3), CodigoBancoCobranca(c.Conta.Tipo).toLatin1());
      const QByteArray trailer = linhas.last();
      QCOMPARE(trailer.left(1), QByteArray("9"));
      // No accents reach the bank.
      QVERIFY(linhas[1].contains("JOSE DA CONCEICAO"));
      QVERIFY(!linhas[1].contains("\xC3"));
    } else {
      // File header, batch header, P and Q per title (R with the fine), batch and file trailers.
      QCOMPARE(linhas.size(), 2 + 3 * 2 + 2);
      QStringList segmentos;
      for (const QByteArray &l : linhas)
        segmentos << QString::fromLatin1(l.mid(7, 1) + (l.mid(7, 1) == "3" ? l.mid(13, 1) : QByteArray()));
      QCOMPARE(segmentos.join(u' '), QStringLiteral("0 1 3P 3Q 3R 3P 3Q 3R 5 9"));
      for (int i = 2; i < 8; ++i)
        QCOMPARE(linhas[i].mid(8, 5), QByteArray::number(i - 1).rightJustified(5, '0'));
      QCOMPARE(linhas[8].mid(17, 6), QByteArray("000008"));
      QCOMPARE(linhas[8].mid(23, 6), QByteArray("000002"));
      QCOMPARE(linhas[8].mid(29, 17), QByteArray("00000000000015025"));
      QCOMPARE(linhas[9].mid(23, 6), QByteArray("000010"));
      QCOMPARE(linhas[0].mid(157, 6), QByteArray("000007"));
    }
  }

  // Every position of the records against the banks' own layouts, typed from the documents (never
  // from this writer), so a field shifted by a few positions shows:
  // - Bradesco: "Manual de Procedimentos Operacionais para Troca de Arquivos – Cobrança Bradesco",
  //   Nº 4008.524.0121, Versão 08 (header, transaction type 1, trailer);
  // - Santander: "Produto Recebimentos – CNAB 400 Posições – Santander Banespa (033-7)", Versão 2.0,
  //   Outubro/2009 (header, trailer);
  // - Banco do Brasil: "Cobrança BB – Layout de Arquivo Remessa CNAB400 – Manual Técnico – Convênios com
  //   numeração acima de 1.000.000", Versão Julho/2017 (header, trailer);
  // - Caixa: "Cobrança Bancária no SIGCB – Intercâmbio de Informações entre Bancos e Empresas –
  //   Leiaute de Arquivos – CNAB240", 14/10/2015 (file header, batch and file trailers).
  // Registro: 0 the header, 1 the first title, -1 the last record, -2 the one before; pos and tam as
  // the layouts number them.
  void posicoesPublicadas_data()
  {
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("registro");
    QTest::addColumn<int>("pos");
    QTest::addColumn<int>("tam");
    QTest::addColumn<QString>("esperado");
    struct Campo
    {
      TTipoCobranca tipo;
      int registro, pos, tam;
      const char *nome, *esperado; // esperado: text, left-aligned and blank-filled to tam
    };
    static const Campo campos[] = {
        // Bradesco, header label
        {cobBradesco, 0, 1, 1, "identificação do registro", "0"},
        {cobBradesco, 0, 2, 1, "identificação do arquivo-remessa", "1"},
        {cobBradesco, 0, 3, 7, "literal remessa", "REMESSA"},
        {cobBradesco, 0, 10, 2, "código de serviço", "01"},
        {cobBradesco, 0, 12, 15, "literal serviço", "COBRANCA"},
        {cobBradesco, 0, 27, 20, "código da empresa", "00000000000000000623"},
        {cobBradesco, 0, 47, 30, "nome da empresa", "PADARIA ESTRELA LTDA"},
        {cobBradesco, 0, 77, 3, "número do banco", "237"},
        {cobBradesco, 0, 80, 15, "nome do banco", "BRADESCO"},
        {cobBradesco, 0, 95, 6, "data da gravação", "090326"},
        {cobBradesco, 0, 101, 8, "brancos", ""},
        {cobBradesco, 0, 109, 2, "identificação do sistema", "MX"},
        {cobBradesco, 0, 111, 7, "nº sequencial de remessa", "0000007"},
        {cobBradesco, 0, 118, 277, "brancos", ""},
        {cobBradesco, 0, 395, 6, "nº sequencial do registro", "000001"},
        // Bradesco, transaction type 1
        {cobBradesco, 1, 1, 1, "identificação do registro", "1"},
        {cobBradesco, 1, 2, 19, "débito automático (não usado)", "0000000000000000000"},
        {cobBradesco, 1, 21, 1, "zero", "0"},
        {cobBradesco, 1, 22, 3, "carteira", "017"},
        {cobBradesco, 1, 25, 5, "agência", "00284"},
        {cobBradesco, 1, 30, 7, "conta", "0403005"},
        {cobBradesco, 1, 37, 1, "dígito da conta", "7"},
        {cobBradesco, 1, 38, 25, "nº controle do participante", "1234"},
        {cobBradesco, 1, 63, 3, "banco a debitar (zeros)", "000"},
        {cobBradesco, 1, 66, 1, "campo de multa", "2"},
        {cobBradesco, 1, 67, 4, "percentual de multa", "0200"},
        {cobBradesco, 1, 71, 11, "nosso número", "00000001234"},
        {cobBradesco, 1, 82, 1, "dígito do nosso número", "7"},
        {cobBradesco, 1, 83, 10, "desconto bonificação por dia", "0000000000"},
        {cobBradesco, 1, 93, 1, "condição para emissão", "2"},
        {cobBradesco, 1, 94, 1, "emite boleto para débito", "N"},
        {cobBradesco, 1, 95, 10, "operação do banco (brancos)", ""},
        {cobBradesco, 1, 105, 1, "indicador de rateio", ""},
        {cobBradesco, 1, 106, 1, "aviso de débito", "2"},
        {cobBradesco, 1, 107, 2, "brancos", ""},
        {cobBradesco, 1, 109, 2, "identificação da ocorrência", "01"},
        {cobBradesco, 1, 111, 10, "nº do documento", "1234"},
        {cobBradesco, 1, 121, 6, "vencimento", "100426"},
        {cobBradesco, 1, 127, 13, "valor do título", "0000000010000"},
        {cobBradesco, 1, 140, 3, "banco encarregado (zeros)", "000"},
        {cobBradesco, 1, 143, 5, "agência depositária (zeros)", "00000"},
        {cobBradesco, 1, 148, 2, "espécie de título", "01"},
        {cobBradesco, 1, 150, 1, "identificação", "N"},
        {cobBradesco, 1, 151, 6, "data de emissão", "090326"},
        {cobBradesco, 1, 157, 2, "1ª instrução", "00"},
        {cobBradesco, 1, 159, 2, "2ª instrução", "00"},
        {cobBradesco, 1, 161, 13, "valor por dia de atraso", "0000000000015"},
        {cobBradesco, 1, 174, 6, "data limite do desconto", "000000"},
        {cobBradesco, 1, 180, 13, "valor do desconto", "0000000000000"},
        {cobBradesco, 1, 193, 13, "valor do IOF", "0000000000000"},
        {cobBradesco, 1, 206, 13, "valor do abatimento", "0000000000000"},
        {cobBradesco, 1, 219, 2, "tipo de inscrição do pagador", "01"},
        {cobBradesco, 1, 221, 14, "inscrição do pagador", "00012345678909"},
        {cobBradesco, 1, 235, 40, "nome do pagador", "JOSE DA CONCEICAO"},
        {cobBradesco, 1, 275, 40, "endereço completo", "AV. BRASIL, 100"},
        {cobBradesco, 1, 315, 12, "1ª mensagem", ""},
        {cobBradesco, 1, 327, 5, "CEP", "59000"},
        {cobBradesco, 1, 332, 3, "sufixo do CEP", "000"},
        {cobBradesco, 1, 335, 60, "sacador/avalista ou 2ª mensagem", ""},
        {cobBradesco, 1, 395, 6, "nº sequencial do registro", "000002"},
        // Bradesco, trailer: only the "9" and the sequence
        {cobBradesco, -1, 1, 1, "identificação do registro", "9"},
        {cobBradesco, -1, 2, 393, "brancos", ""},
        {cobBradesco, -1, 395, 6, "nº sequencial do registro", "000004"},
        // Santander, header
        {cobSantander, 0, 1, 11, "registro, remessa, literal, serviço", "01REMESSA01"},
        {cobSantander, 0, 12, 15, "literal de serviço", "COBRANCA"},
        {cobSantander, 0, 27, 20, "código de transmissão", "00000000000001234567"},
        {cobSantander, 0, 47, 30, "nome do beneficiário", "PADARIA ESTRELA LTDA"},
        {cobSantander, 0, 77, 3, "código do banco", "033"},
        {cobSantander, 0, 80, 15, "nome do banco", "SANTANDER"},
        {cobSantander, 0, 95, 6, "data de gravação", "090326"},
        {cobSantander, 0, 101, 16, "zeros", "0000000000000000"},
        {cobSantander, 0, 117, 275, "brancos", ""},
        {cobSantander, 0, 392, 3, "número da versão da remessa", "007"},
        {cobSantander, 0, 395, 6, "número sequencial", "000001"},
        // Santander, trailer: lines of the file, total of the titles, zeros
        {cobSantander, -1, 1, 1, "código do registro", "9"},
        {cobSantander, -1, 2, 6, "quantidade total de linhas no arquivo", "000004"},
        {cobSantander, -1, 8, 13, "valor total dos títulos", "0000000015025"},
        {cobSantander, -1, 21, 374, "zeros", "00000000000000000000000000000000000000000000000000000000000000000000000000000000"
                                            "00000000000000000000000000000000000000000000000000000000000000000000000000000000"
                                            "00000000000000000000000000000000000000000000000000000000000000000000000000000000"
                                            "00000000000000000000000000000000000000000000000000000000000000000000000000000000"
                                            "000000000000000000000000000000000000000000000000000000"},
        {cobSantander, -1, 395, 6, "número sequencial", "000004"},
        // Banco do Brasil, header
        {cobBancoDoBrasil, 0, 1, 26, "registro, operação, literais, serviço", "01REMESSA01COBRANCA"},
        {cobBancoDoBrasil, 0, 27, 4, "prefixo da agência", "0284"},
        {cobBancoDoBrasil, 0, 31, 1, "dígito da agência", "5"},
        {cobBancoDoBrasil, 0, 32, 8, "conta corrente", "00012345"},
        {cobBancoDoBrasil, 0, 40, 1, "dígito da conta", "7"},
        {cobBancoDoBrasil, 0, 41, 6, "complemento (zeros)", "000000"},
        {cobBancoDoBrasil, 0, 47, 30, "nome do cedente", "PADARIA ESTRELA LTDA"},
        {cobBancoDoBrasil, 0, 77, 18, "banco e nome", "001BANCODOBRASIL"},
        {cobBancoDoBrasil, 0, 95, 6, "data da gravação", "090326"},
        {cobBancoDoBrasil, 0, 101, 7, "sequencial da remessa", "0000007"},
        {cobBancoDoBrasil, 0, 108, 22, "brancos", ""},
        {cobBancoDoBrasil, 0, 130, 7, "número do convênio líder", "1234567"},
        {cobBancoDoBrasil, 0, 137, 258, "brancos", ""},
        {cobBancoDoBrasil, 0, 395, 6, "sequencial do registro", "000001"},
        // Banco do Brasil, trailer
        {cobBancoDoBrasil, -1, 1, 1, "identificação do registro", "9"},
        {cobBancoDoBrasil, -1, 2, 393, "brancos", ""},
        {cobBancoDoBrasil, -1, 395, 6, "sequencial do registro", "000004"},
        // Caixa SIGCB CNAB 240, file header
        {cobCaixaEconomica, 0, 1, 3, "código do banco", "104"},
        {cobCaixaEconomica, 0, 4, 4, "lote de serviço", "0000"},
        {cobCaixaEconomica, 0, 8, 1, "tipo de registro", "0"},
        {cobCaixaEconomica, 0, 18, 1, "tipo de inscrição da empresa", "2"},
        {cobCaixaEconomica, 0, 19, 14, "inscrição da empresa", "11222333000181"},
        {cobCaixaEconomica, 0, 53, 5, "agência mantenedora", "00284"},
        {cobCaixaEconomica, 0, 58, 1, "dígito da agência", "5"},
        {cobCaixaEconomica, 0, 59, 6, "código do beneficiário", "005507"},
        {cobCaixaEconomica, 0, 73, 30, "nome da empresa", "PADARIA ESTRELA LTDA"},
        {cobCaixaEconomica, 0, 103, 30, "nome do banco", "CAIXA ECONOMICA FEDERAL"},
        {cobCaixaEconomica, 0, 143, 1, "código remessa", "1"},
        {cobCaixaEconomica, 0, 144, 8, "data de geração", "09032026"},
        {cobCaixaEconomica, 0, 152, 6, "hora de geração", "100000"},
        {cobCaixaEconomica, 0, 158, 6, "sequencial do arquivo", "000007"},
        // batch trailer: records of the batch, titles and their total
        {cobCaixaEconomica, -2, 1, 8, "banco, lote, tipo de registro", "10400015"},
        {cobCaixaEconomica, -2, 18, 6, "quantidade de registros no lote", "000008"},
        {cobCaixaEconomica, -2, 24, 6, "quantidade de títulos em cobrança simples", "000002"},
        {cobCaixaEconomica, -2, 30, 17, "valor total dos títulos em carteiras", "00000000000015025"},
        // file trailer: batches and records of the file
        {cobCaixaEconomica, -1, 1, 8, "banco, lote, tipo de registro", "10499999"},
        {cobCaixaEconomica, -1, 18, 6, "quantidade de lotes do arquivo", "000001"},
        {cobCaixaEconomica, -1, 24, 6, "quantidade de registros do arquivo", "000010"},
    };
    for (const Campo &c : campos)
      QTest::addRow("%s %d %03d-%03d %s", qPrintable(NomeBancoCobranca(c.tipo)), c.registro, c.pos, c.pos + c.tam - 1, c.nome)
          << int(c.tipo) << c.registro << c.pos << c.tam << QString::fromUtf8(c.esperado).leftJustified(c.tam, u' ');
  }
  void posicoesPublicadas()
  {
    QFETCH(int, tipo);
    QFETCH(int, registro);
    QFETCH(int, pos);
    QFETCH(int, tam);
    QFETCH(QString, esperado);
    QCOMPARE(esperado.size(), tam);
    const TCedenteRemessa c = CedenteRemessaTeste(TTipoCobranca(tipo));
    const QStringList linhas = MontarRemessa(c, {TituloRemessaTeste(c, 1234, QStringLiteral("100,00")),
                                                 TituloRemessaTeste(c, 1235, QStringLiteral("50,25"))},
                                             7, QDateTime(QDate(2026, 3, 9), QTime(10, 0)));
    const QString &l = registro < 0 ? linhas[linhas.size() + registro] : linhas[registro];
    QCOMPARE(l.size(), tipo == cobCaixaEconomica ? 240 : 400);
    QCOMPARE(l.mid(pos - 1, tam), esperado);
  }

  // What the return reader takes from each position, with the records built from the layouts'
  // positions (typed here, never from this reader):
  // - Bradesco: the return part of the manual named above (transaction type 1 of the return);
  // - Caixa: "Cobrança Bancária no SIGCB – Intercâmbio de Informações entre Bancos e Empresas –
  //   Leiaute de Arquivos – CNAB240", 14/10/2015 (segments T and U).
  void retornoPosicoes_data()
  {
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QStringList>("linhas");
    QTest::addColumn<QString>("esperado");
    auto em = [](QString l, int pos, const QString &v) { return l.replace(pos - 1, v.size(), v); };
    QString h = em(QString(400, u' '), 1, u"02RETORNO01COBRANCA"_s);
    h = em(h, 77, u"237BRADESCO"_s);
    QString d(400, u' ');
    d = em(d, 1, u"1"_s);
    d = em(d, 71, u"00000001234"_s);     // 071-081 identificação do título no banco
    d = em(d, 82, u"7"_s);               // 082 dígito
    d = em(d, 109, u"06"_s);             // 109-110 identificação de ocorrência
    d = em(d, 111, u"090426"_s);         // 111-116 data da ocorrência
    d = em(d, 153, u"0000000010000"_s);  // 153-165 valor do título
    d = em(d, 176, u"0000000000150"_s);  // 176-188 despesas de cobrança
    d = em(d, 254, u"0000000009000"_s);  // 254-266 valor pago
    d = em(d, 296, u"100426"_s);         // 296-301 data do crédito
    d = em(d, 319, u"0810000000"_s);     // 319-328 motivos das rejeições
    QString t = em(QString(400, u' '), 1, u"9201237"_s);
    QTest::newRow("Bradesco 400") << int(cobBradesco) << QStringList{h, d, t}
                                  << u"00000001234|06|09/04/2026|100|1.5|90|10/04/2026|Motivo 08,Motivo 10"_s;
    QString ha = em(QString(240, u' '), 1, u"10400000"_s);
    QString hl = em(QString(240, u' '), 1, u"10400011T"_s);
    QString st = em(QString(240, u' '), 1, u"1040001300001T 06"_s); // 014 segmento, 016-017 código de movimento
    st = em(st, 40, u"14000000000001234"_s);  // 040-056 modalidade e nosso número
    st = em(st, 82, u"000000000010000"_s);    // 082-096 valor nominal do título
    st = em(st, 199, u"000000000000150"_s);   // 199-213 valor da tarifa
    st = em(st, 214, u"0810"_s);              // 214-223 motivos da ocorrência
    QString su = em(QString(240, u' '), 1, u"1040001300002U 06"_s);
    su = em(su, 78, u"000000000009000"_s);    // 078-092 valor pago
    su = em(su, 138, u"09042026"_s);          // 138-145 data da ocorrência
    su = em(su, 146, u"10042026"_s);          // 146-153 data do crédito
    QTest::newRow("Caixa 240") << int(cobCaixaEconomica)
                               << QStringList{ha, hl, st, su, em(QString(240, u' '), 1, u"10400015"_s),
                                              em(QString(240, u' '), 1, u"10499999"_s)}
                               << u"14000000000001234|06|09/04/2026|100|1.5|90|10/04/2026|Motivo 08,Motivo 10"_s;
  }
  void retornoPosicoes()
  {
    QFETCH(int, tipo);
    QFETCH(QStringList, linhas);
    QFETCH(QString, esperado);
    const QList<TTituloRetorno> lidos = LerRetorno(TTipoCobranca(tipo), linhas);
    QCOMPARE(lidos.size(), 1);
    const TTituloRetorno &r = lidos.first();
    QCOMPARE(QStringList({r.NossoNumero, r.CodigoOcorrencia, r.DataOcorrencia.toString(u"dd/MM/yyyy"_s),
                          r.ValorDocumento.ToString(), r.ValorDespesaCobranca.ToString(), r.ValorRecebido.ToString(),
                          r.DataCredito.toString(u"dd/MM/yyyy"_s), r.MotivosRejeicao.join(u',')})
                 .join(u'|'),
             esperado);
  }

  void prazoLimite_data()
  {
    QTest::addColumn<int>("ocorrencia");
    QTest::addColumn<QByteArray>("codigo");
    QTest::newRow("register") << int(toRemessaRegistrar) << QByteArray("01");
    QTest::newRow("alter deadline") << int(toRemessaAlterarPrazoLimiteRecebimento) << QByteArray("19");
    QTest::newRow("waive deadline") << int(toRemessaDispensarPrazoLimiteRecebimento) << QByteArray("20");
  }
  void prazoLimite()
  {
    QFETCH(int, ocorrencia);
    QFETCH(QByteArray, codigo);
    const TCedenteRemessa c = CedenteRemessaTeste(cobBancoDoBrasil);
    TTituloRemessa t = TituloRemessaTeste(c, 1234, QStringLiteral("10"));
    t.Ocorrencia = TOcorrenciaRemessa(ocorrencia);
    t.DataLimitePagto = t.Boleto.Vencimento.addDays(5);
    const QStringList l = MontarRemessa(c, {t}, 1, QDateTime(QDate(2026, 3, 9), QTime(8, 0)));
    QCOMPARE(l[1].mid(108, 2).toLatin1(), codigo);
    QCOMPARE(l[1].mid(173, 6), QStringLiteral("150426"));
  }

  void recusas()
  {
    TCedenteRemessa c = CedenteRemessaTeste(cobHSBC);
    QVERIFY_THROWS_EXCEPTION(EParamError, LayoutRemessaDe(cobHSBC));
    QVERIFY_THROWS_EXCEPTION(EParamError, LayoutRemessaDe(cobCaixaSicob));
    QVERIFY_THROWS_EXCEPTION(EParamError, MontarRemessa(c, {}, 1, QDateTime::currentDateTime()));
    // An amount wider than its field is refused, never cut.
    c = CedenteRemessaTeste(cobItau);
    TTituloRemessa t = TituloRemessaTeste(c, 1, QStringLiteral("1"));
    t.Valor = Currency::Parse(QStringLiteral("999999999999,99"));
    QVERIFY_THROWS_EXCEPTION(EParamError, MontarRemessa(c, {t}, 1, QDateTime::currentDateTime()));
    // A folder that cannot be written leaves no file and says so.
    QTemporaryDir dir;
    const QString naoExiste = dir.filePath(QStringLiteral("nao/existe"));
    QVERIFY_THROWS_EXCEPTION(EFileError, GravarRemessa(naoExiste, c, {TituloRemessaTeste(c, 1, QStringLiteral("1"))}, 1,
                                                       QDateTime::currentDateTime()));
    QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
  }

  void nomes_data()
  {
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("nome");
    QTest::newRow("Bradesco") << int(cobBradesco) << "CB090307.REM";
    QTest::newRow("Sicredi") << int(cobSicred) << "006233" "09.CRM";
    QTest::newRow("Caixa") << int(cobCaixaEconomica) << "E090307.REM";
  }
  void nomes()
  {
    QFETCH(int, tipo);
    QFETCH(QString, nome);
    QCOMPARE(NomeArquivoRemessa(CedenteRemessaTeste(TTipoCobranca(tipo)), 7, QDate(2026, 3, 9)), nome);
  }
};

VZ_TEST(TestRemessaCnab)
#include "tst_RemessaCnab.moc"
