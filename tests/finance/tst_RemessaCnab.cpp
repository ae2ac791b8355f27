#include "core/Exceptions.h"
#include "finance/RemessaCnab.h"
#include "finance/RetornoCnab.h"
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
  //   Leiaute de Arquivos – CNAB240", 14/10/2015 (file header, segments P, Q and R, batch and file
  //   trailers);
  // - the Banco do Brasil detail (record type 7 of the 7-digit agreements, the same manual), the
  //   Santander detail (the same manual), and the CNAB 400 layouts of Itaú, Sicredi (version 2.00)
  //   and Banco do Nordeste: header, detail and trailer as those layouts number them.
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
        // Banco do Brasil, detail of a 7-digit agreement: record type "7"
        {cobBancoDoBrasil, 1, 1, 1, "identificação do registro detalhe", "7"},
        {cobBancoDoBrasil, 1, 2, 2, "tipo de inscrição do cedente", "02"},
        {cobBancoDoBrasil, 1, 4, 14, "CNPJ do cedente", "11222333000181"},
        {cobBancoDoBrasil, 1, 18, 4, "prefixo da agência", "0284"},
        {cobBancoDoBrasil, 1, 22, 1, "dígito da agência", "5"},
        {cobBancoDoBrasil, 1, 23, 8, "conta corrente", "00012345"},
        {cobBancoDoBrasil, 1, 31, 1, "dígito da conta", "7"},
        {cobBancoDoBrasil, 1, 32, 7, "número do convênio", "1234567"},
        {cobBancoDoBrasil, 1, 39, 25, "código de controle da empresa", "1234"},
        {cobBancoDoBrasil, 1, 64, 17, "nosso número", "12345670000001234"},
        {cobBancoDoBrasil, 1, 81, 2, "número da prestação", "00"},
        {cobBancoDoBrasil, 1, 83, 2, "grupo de valor", "00"},
        {cobBancoDoBrasil, 1, 85, 7, "complemento, indicativo, prefixo do título (brancos)", ""},
        {cobBancoDoBrasil, 1, 95, 1, "conta caução", "0"},
        {cobBancoDoBrasil, 1, 96, 6, "número do borderô", "000000"},
        {cobBancoDoBrasil, 1, 102, 5, "tipo de cobrança (brancos: simples)", ""},
        {cobBancoDoBrasil, 1, 107, 2, "carteira de cobrança", "17"},
        {cobBancoDoBrasil, 1, 109, 2, "comando", "01"},
        {cobBancoDoBrasil, 1, 111, 10, "seu número", "1234"},
        {cobBancoDoBrasil, 1, 121, 6, "vencimento", "100426"},
        {cobBancoDoBrasil, 1, 127, 13, "valor do título", "0000000010000"},
        {cobBancoDoBrasil, 1, 140, 3, "número do banco", "001"},
        {cobBancoDoBrasil, 1, 143, 4, "prefixo da agência cobradora", "0000"},
        {cobBancoDoBrasil, 1, 147, 1, "dígito da agência cobradora", ""},
        {cobBancoDoBrasil, 1, 148, 2, "espécie de título", "01"},
        {cobBancoDoBrasil, 1, 150, 1, "aceite", "N"},
        {cobBancoDoBrasil, 1, 151, 6, "data de emissão", "090326"},
        {cobBancoDoBrasil, 1, 157, 4, "instruções codificadas", "0000"},
        {cobBancoDoBrasil, 1, 161, 13, "juros de mora por dia", "0000000000015"},
        {cobBancoDoBrasil, 1, 180, 39, "desconto, IOF, abatimento", "000000000000000000000000000000000000000"},
        {cobBancoDoBrasil, 1, 219, 2, "tipo de inscrição do sacado", "01"},
        {cobBancoDoBrasil, 1, 221, 14, "CPF do sacado", "00012345678909"},
        {cobBancoDoBrasil, 1, 235, 37, "nome do sacado", "JOSE DA CONCEICAO"},
        {cobBancoDoBrasil, 1, 272, 3, "brancos", ""},
        {cobBancoDoBrasil, 1, 275, 40, "endereço do sacado", "AV. BRASIL, 100"},
        {cobBancoDoBrasil, 1, 315, 12, "bairro do sacado", "LAGOA NOVA"},
        {cobBancoDoBrasil, 1, 327, 8, "CEP", "59000000"},
        {cobBancoDoBrasil, 1, 335, 15, "cidade", "NATAL"},
        {cobBancoDoBrasil, 1, 350, 2, "UF", "RN"},
        {cobBancoDoBrasil, 1, 352, 40, "observações / sacador avalista", ""},
        {cobBancoDoBrasil, 1, 395, 6, "sequencial do registro", "000002"},
        // Santander, transaction type 1
        {cobSantander, 1, 1, 1, "código do registro", "1"},
        {cobSantander, 1, 2, 2, "tipo de inscrição do beneficiário", "02"},
        {cobSantander, 1, 4, 14, "CNPJ do beneficiário", "11222333000181"},
        {cobSantander, 1, 18, 4, "código da agência do beneficiário", "0284"},
        {cobSantander, 1, 38, 25, "número de controle do participante", "1234"},
        {cobSantander, 1, 63, 8, "nosso número", "00012343"},
        {cobSantander, 1, 71, 6, "data do segundo desconto", "000000"},
        {cobSantander, 1, 77, 1, "branco", ""},
        {cobSantander, 1, 78, 1, "informação de multa", "4"},
        {cobSantander, 1, 79, 4, "percentual de multa", "0200"},
        {cobSantander, 1, 83, 2, "unidade de valor moeda corrente", "00"},
        {cobSantander, 1, 85, 13, "valor do título em outra unidade", "0000000000000"},
        {cobSantander, 1, 98, 4, "brancos", ""},
        {cobSantander, 1, 108, 1, "código da carteira", "5"},
        {cobSantander, 1, 109, 2, "código da ocorrência", "01"},
        {cobSantander, 1, 111, 10, "seu número", "1234"},
        {cobSantander, 1, 121, 6, "vencimento", "100426"},
        {cobSantander, 1, 127, 13, "valor do título", "0000000010000"},
        {cobSantander, 1, 140, 3, "número do banco", "033"},
        {cobSantander, 1, 143, 5, "agência cobradora", "00000"},
        {cobSantander, 1, 148, 2, "espécie de documento", "01"},
        {cobSantander, 1, 150, 1, "tipo de aceite", "N"},
        {cobSantander, 1, 151, 6, "data de emissão", "090326"},
        {cobSantander, 1, 157, 4, "instruções de cobrança", "0000"},
        {cobSantander, 1, 161, 13, "valor de mora por dia", "0000000000015"},
        {cobSantander, 1, 174, 6, "data limite para desconto", "000000"},
        {cobSantander, 1, 180, 39, "desconto, IOF, abatimento", "000000000000000000000000000000000000000"},
        {cobSantander, 1, 219, 2, "tipo de inscrição do pagador", "01"},
        {cobSantander, 1, 221, 14, "CPF do pagador", "00012345678909"},
        {cobSantander, 1, 235, 40, "nome do pagador", "JOSE DA CONCEICAO"},
        {cobSantander, 1, 275, 40, "endereço do pagador", "AV. BRASIL, 100"},
        {cobSantander, 1, 315, 12, "bairro do pagador", "LAGOA NOVA"},
        {cobSantander, 1, 327, 8, "CEP do pagador", "59000000"},
        {cobSantander, 1, 335, 15, "município do pagador", "NATAL"},
        {cobSantander, 1, 350, 2, "UF do pagador", "RN"},
        {cobSantander, 1, 352, 31, "sacador / coobrigado e branco", ""},
        {cobSantander, 1, 395, 6, "número sequencial", "000002"},
        // Itaú, header
        {cobItau, 0, 1, 26, "registro, operação, literais, serviço", "01REMESSA01COBRANCA"},
        {cobItau, 0, 27, 4, "agência", "0284"},
        {cobItau, 0, 31, 2, "zeros", "00"},
        {cobItau, 0, 33, 5, "conta", "12345"},
        {cobItau, 0, 38, 1, "DAC da conta", "7"},
        {cobItau, 0, 39, 8, "brancos", ""},
        {cobItau, 0, 47, 30, "nome da empresa", "PADARIA ESTRELA LTDA"},
        {cobItau, 0, 77, 18, "código e nome do banco", "341BANCO ITAU SA"},
        {cobItau, 0, 95, 6, "data de geração", "090326"},
        {cobItau, 0, 101, 294, "brancos", ""},
        {cobItau, 0, 395, 6, "número sequencial", "000001"},
        // Itaú, detail
        {cobItau, 1, 1, 1, "tipo de registro", "1"},
        {cobItau, 1, 2, 2, "código de inscrição", "02"},
        {cobItau, 1, 4, 14, "número de inscrição", "11222333000181"},
        {cobItau, 1, 18, 4, "agência", "0284"},
        {cobItau, 1, 22, 2, "zeros", "00"},
        {cobItau, 1, 24, 5, "conta", "12345"},
        {cobItau, 1, 29, 1, "DAC", "7"},
        {cobItau, 1, 30, 4, "brancos", ""},
        {cobItau, 1, 34, 4, "instrução/alegação", "0000"},
        {cobItau, 1, 38, 25, "uso da empresa", "1234"},
        {cobItau, 1, 63, 8, "nosso número", "00001234"},
        {cobItau, 1, 71, 13, "quantidade de moeda", "0000000000000"},
        {cobItau, 1, 84, 3, "número da carteira", "109"},
        {cobItau, 1, 87, 21, "uso do banco", ""},
        {cobItau, 1, 108, 1, "código da carteira", "I"},
        {cobItau, 1, 109, 2, "código de ocorrência", "01"},
        {cobItau, 1, 111, 10, "número do documento", "1234"},
        {cobItau, 1, 121, 6, "vencimento", "100426"},
        {cobItau, 1, 127, 13, "valor do título", "0000000010000"},
        {cobItau, 1, 140, 3, "código do banco", "341"},
        {cobItau, 1, 143, 5, "agência cobradora", "00000"},
        {cobItau, 1, 148, 2, "espécie", "01"},
        {cobItau, 1, 150, 1, "aceite", "N"},
        {cobItau, 1, 151, 6, "data de emissão", "090326"},
        {cobItau, 1, 161, 13, "juros de 1 dia", "0000000000015"},
        {cobItau, 1, 180, 39, "desconto, IOF, abatimento", "000000000000000000000000000000000000000"},
        {cobItau, 1, 219, 2, "código de inscrição do pagador", "01"},
        {cobItau, 1, 221, 14, "número de inscrição do pagador", "00012345678909"},
        {cobItau, 1, 235, 30, "nome do pagador", "JOSE DA CONCEICAO"},
        {cobItau, 1, 265, 10, "brancos", ""},
        {cobItau, 1, 275, 40, "logradouro", "AV. BRASIL, 100"},
        {cobItau, 1, 315, 12, "bairro", "LAGOA NOVA"},
        {cobItau, 1, 327, 8, "CEP", "59000000"},
        {cobItau, 1, 335, 15, "cidade", "NATAL"},
        {cobItau, 1, 350, 2, "estado", "RN"},
        {cobItau, 1, 352, 34, "sacador/avalista e brancos", ""},
        {cobItau, 1, 395, 6, "número sequencial", "000002"},
        // Itaú, trailer
        {cobItau, -1, 1, 1, "tipo de registro", "9"},
        {cobItau, -1, 2, 393, "brancos", ""},
        {cobItau, -1, 395, 6, "número sequencial", "000004"},
        // Sicredi, header
        {cobSicred, 0, 1, 26, "registro, operação, literais, serviço", "01REMESSA01COBRANCA"},
        {cobSicred, 0, 27, 5, "código do beneficiário", "00623"},
        {cobSicred, 0, 32, 14, "CPF/CNPJ do beneficiário", "11222333000181"},
        {cobSicred, 0, 46, 31, "brancos", ""},
        {cobSicred, 0, 77, 18, "número e nome do banco", "748SICREDI"},
        {cobSicred, 0, 95, 8, "data de gravação (AAAAMMDD)", "20260309"},
        {cobSicred, 0, 103, 8, "brancos", ""},
        {cobSicred, 0, 111, 7, "número da remessa", "0000007"},
        {cobSicred, 0, 118, 273, "brancos", ""},
        {cobSicred, 0, 391, 4, "versão do sistema", "2.00"},
        {cobSicred, 0, 395, 6, "número sequencial", "000001"},
        // Sicredi, detail
        {cobSicred, 1, 1, 4, "registro, cobrança com registro, moeda, desconto", "1AAA"},
        {cobSicred, 1, 5, 12, "brancos", ""},
        {cobSicred, 1, 17, 3, "tipo de cobrança, carteira, impressão", "AAA"},
        {cobSicred, 1, 20, 28, "brancos", ""},
        {cobSicred, 1, 57, 6, "brancos", ""},
        {cobSicred, 1, 71, 4, "branco, emissão, branco, postagem", " N B"},
        {cobSicred, 1, 79, 4, "brancos", ""},
        {cobSicred, 1, 83, 10, "desconto por dia de antecipação", "0000000000"},
        {cobSicred, 1, 93, 4, "percentual de multa", "0200"},
        {cobSicred, 1, 97, 12, "brancos", ""},
        {cobSicred, 1, 109, 2, "instrução", "01"},
        {cobSicred, 1, 111, 10, "seu número", "1234"},
        {cobSicred, 1, 121, 6, "vencimento", "100426"},
        {cobSicred, 1, 127, 13, "valor do título", "0000000010000"},
        {cobSicred, 1, 140, 9, "brancos", ""},
        {cobSicred, 1, 149, 2, "espécie de documento, aceite", "AN"},
        {cobSicred, 1, 151, 6, "data de emissão", "090326"},
        {cobSicred, 1, 157, 4, "instruções de protesto", "0000"},
        {cobSicred, 1, 161, 13, "juros por dia", "0000000000015"},
        {cobSicred, 1, 180, 39, "desconto, zeros, abatimento", "000000000000000000000000000000000000000"},
        {cobSicred, 1, 219, 2, "tipo de pessoa, zero", "10"},
        {cobSicred, 1, 221, 14, "CPF/CNPJ do pagador", "00012345678909"},
        {cobSicred, 1, 235, 40, "nome do pagador", "JOSE DA CONCEICAO"},
        {cobSicred, 1, 275, 40, "endereço do pagador", "AV. BRASIL, 100"},
        {cobSicred, 1, 315, 11, "código do pagador na cooperativa, reservado", "00000000000"},
        {cobSicred, 1, 326, 1, "branco", ""},
        {cobSicred, 1, 327, 8, "CEP do pagador", "59000000"},
        {cobSicred, 1, 335, 5, "código do pagador junto ao associado", "00000"},
        {cobSicred, 1, 354, 41, "sacador avalista", ""},
        {cobSicred, 1, 395, 6, "número sequencial", "000002"},
        // Sicredi, trailer
        {cobSicred, -1, 1, 10, "registro, remessa, banco, beneficiário", "91748" "00623"},
        {cobSicred, -1, 11, 384, "brancos", ""},
        {cobSicred, -1, 395, 6, "número sequencial", "000004"},
        // Banco do Nordeste, header
        {cobBancoDoNordeste, 0, 1, 26, "registro, operação, literais, serviço", "01REMESSA01COBRANCA"},
        {cobBancoDoNordeste, 0, 27, 4, "agência", "0284"},
        {cobBancoDoNordeste, 0, 31, 2, "zeros", "00"},
        {cobBancoDoNordeste, 0, 33, 7, "conta", "0012345"},
        {cobBancoDoNordeste, 0, 40, 1, "dígito da conta", "7"},
        {cobBancoDoNordeste, 0, 41, 6, "brancos", ""},
        {cobBancoDoNordeste, 0, 47, 30, "nome da empresa", "PADARIA ESTRELA LTDA"},
        {cobBancoDoNordeste, 0, 77, 18, "código e nome do banco", "004B.DO NORDESTE"},
        {cobBancoDoNordeste, 0, 95, 6, "data de gravação", "090326"},
        {cobBancoDoNordeste, 0, 101, 294, "brancos", ""},
        {cobBancoDoNordeste, 0, 395, 6, "número sequencial", "000001"},
        // Banco do Nordeste, detail
        {cobBancoDoNordeste, 1, 1, 1, "identificação do registro", "1"},
        {cobBancoDoNordeste, 1, 2, 16, "brancos", ""},
        {cobBancoDoNordeste, 1, 18, 4, "agência", "0284"},
        {cobBancoDoNordeste, 1, 22, 2, "zeros", "00"},
        {cobBancoDoNordeste, 1, 24, 7, "conta", "0012345"},
        {cobBancoDoNordeste, 1, 31, 1, "dígito da conta", "7"},
        {cobBancoDoNordeste, 1, 32, 2, "percentual de multa", "02"},
        {cobBancoDoNordeste, 1, 34, 4, "brancos", ""},
        {cobBancoDoNordeste, 1, 38, 25, "número de controle do participante", "1234"},
        {cobBancoDoNordeste, 1, 63, 8, "nosso número com dígito", "00012343"},
        {cobBancoDoNordeste, 1, 71, 10, "número do contrato", "0000000000"},
        {cobBancoDoNordeste, 1, 81, 6, "data do segundo desconto", "000000"},
        {cobBancoDoNordeste, 1, 87, 13, "valor do segundo desconto", "0000000000000"},
        {cobBancoDoNordeste, 1, 100, 8, "brancos", ""},
        {cobBancoDoNordeste, 1, 109, 2, "código de ocorrência", "01"},
        {cobBancoDoNordeste, 1, 111, 10, "seu número", "1234"},
        {cobBancoDoNordeste, 1, 121, 6, "vencimento", "100426"},
        {cobBancoDoNordeste, 1, 127, 13, "valor do título", "0000000010000"},
        {cobBancoDoNordeste, 1, 140, 3, "código do banco", "004"},
        {cobBancoDoNordeste, 1, 143, 4, "agência cobradora", "0000"},
        {cobBancoDoNordeste, 1, 147, 1, "branco", ""},
        {cobBancoDoNordeste, 1, 148, 2, "espécie", "01"},
        {cobBancoDoNordeste, 1, 150, 1, "aceite", "N"},
        {cobBancoDoNordeste, 1, 151, 6, "data de emissão", "090326"},
        {cobBancoDoNordeste, 1, 157, 4, "instrução", "0000"},
        {cobBancoDoNordeste, 1, 161, 13, "juros de mora por dia", "0000000000015"},
        {cobBancoDoNordeste, 1, 180, 39, "desconto, IOF, abatimento", "000000000000000000000000000000000000000"},
        {cobBancoDoNordeste, 1, 219, 2, "tipo de inscrição do pagador", "01"},
        {cobBancoDoNordeste, 1, 221, 14, "CPF do pagador", "00012345678909"},
        {cobBancoDoNordeste, 1, 235, 40, "nome do pagador", "JOSE DA CONCEICAO"},
        {cobBancoDoNordeste, 1, 275, 40, "endereço do pagador", "AV. BRASIL, 100"},
        {cobBancoDoNordeste, 1, 315, 12, "bairro", "LAGOA NOVA"},
        {cobBancoDoNordeste, 1, 327, 8, "CEP", "59000000"},
        {cobBancoDoNordeste, 1, 335, 15, "cidade", "NATAL"},
        {cobBancoDoNordeste, 1, 350, 2, "UF", "RN"},
        {cobBancoDoNordeste, 1, 352, 40, "sacador / avalista", ""},
        {cobBancoDoNordeste, 1, 395, 6, "número sequencial", "000002"},
        // Banco do Nordeste, trailer
        {cobBancoDoNordeste, -1, 1, 1, "identificação do registro", "9"},
        {cobBancoDoNordeste, -1, 2, 393, "brancos", ""},
        {cobBancoDoNordeste, -1, 395, 6, "número sequencial", "000004"},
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
        // segment P of the first title
        {cobCaixaEconomica, 2, 1, 8, "banco, lote, tipo de registro", "10400013"},
        {cobCaixaEconomica, 2, 9, 5, "número do registro no lote", "00001"},
        {cobCaixaEconomica, 2, 14, 1, "segmento", "P"},
        {cobCaixaEconomica, 2, 15, 1, "branco", ""},
        {cobCaixaEconomica, 2, 16, 2, "código de movimento", "01"},
        {cobCaixaEconomica, 2, 18, 5, "agência", "00284"},
        {cobCaixaEconomica, 2, 23, 1, "dígito da agência", "5"},
        {cobCaixaEconomica, 2, 24, 6, "código do beneficiário", "005507"},
        {cobCaixaEconomica, 2, 30, 11, "uso exclusivo CAIXA", "00000000000"},
        {cobCaixaEconomica, 2, 41, 2, "modalidade da carteira", "14"},
        {cobCaixaEconomica, 2, 43, 15, "nosso número", "000000000001234"},
        {cobCaixaEconomica, 2, 58, 5, "carteira, cadastramento, documento, emissão, distribuição", "11220"},
        {cobCaixaEconomica, 2, 63, 11, "número do documento", "1234"},
        {cobCaixaEconomica, 2, 74, 4, "brancos", ""},
        {cobCaixaEconomica, 2, 78, 8, "vencimento", "10042026"},
        {cobCaixaEconomica, 2, 86, 15, "valor nominal", "000000000010000"},
        {cobCaixaEconomica, 2, 101, 6, "agência cobradora e dígito", "000000"},
        {cobCaixaEconomica, 2, 107, 2, "espécie do título", "02"},
        {cobCaixaEconomica, 2, 109, 1, "aceite", "N"},
        {cobCaixaEconomica, 2, 110, 8, "data de emissão", "09032026"},
        {cobCaixaEconomica, 2, 118, 1, "código dos juros de mora (valor por dia)", "1"},
        {cobCaixaEconomica, 2, 119, 8, "data dos juros de mora", "11042026"},
        {cobCaixaEconomica, 2, 127, 15, "juros de mora por dia", "000000000000015"},
        {cobCaixaEconomica, 2, 142, 1, "código do desconto", "0"},
        {cobCaixaEconomica, 2, 143, 8, "data do desconto", "00000000"},
        {cobCaixaEconomica, 2, 151, 45, "desconto, IOF, abatimento", "000000000000000000000000000000000000000000000"},
        {cobCaixaEconomica, 2, 196, 25, "identificação do título na empresa", "1234"},
        {cobCaixaEconomica, 2, 221, 3, "código e prazo para protesto", "300"},
        {cobCaixaEconomica, 2, 224, 4, "código e prazo para baixa", "1000"},
        {cobCaixaEconomica, 2, 228, 2, "código da moeda", "09"},
        {cobCaixaEconomica, 2, 230, 10, "uso exclusivo CAIXA", "0000000000"},
        {cobCaixaEconomica, 2, 240, 1, "branco", ""},
        // segment Q
        {cobCaixaEconomica, 3, 1, 13, "banco, lote, registro, número", "1040001300002"},
        {cobCaixaEconomica, 3, 14, 4, "segmento, branco, movimento", "Q 01"},
        {cobCaixaEconomica, 3, 18, 1, "tipo de inscrição do pagador", "1"},
        {cobCaixaEconomica, 3, 19, 15, "inscrição do pagador", "000012345678909"},
        {cobCaixaEconomica, 3, 34, 40, "nome do pagador", "JOSE DA CONCEICAO"},
        {cobCaixaEconomica, 3, 74, 40, "endereço do pagador", "AV. BRASIL, 100"},
        {cobCaixaEconomica, 3, 114, 15, "bairro", "LAGOA NOVA"},
        {cobCaixaEconomica, 3, 129, 8, "CEP e sufixo", "59000000"},
        {cobCaixaEconomica, 3, 137, 15, "cidade", "NATAL"},
        {cobCaixaEconomica, 3, 152, 2, "UF", "RN"},
        {cobCaixaEconomica, 3, 154, 16, "tipo e inscrição do sacador/avalista", "0000000000000000"},
        {cobCaixaEconomica, 3, 170, 40, "nome do sacador/avalista", ""},
        {cobCaixaEconomica, 3, 210, 3, "banco correspondente", "000"},
        {cobCaixaEconomica, 3, 233, 8, "brancos", ""},
        // segment R (the fine)
        {cobCaixaEconomica, 4, 1, 13, "banco, lote, registro, número", "1040001300003"},
        {cobCaixaEconomica, 4, 14, 4, "segmento, branco, movimento", "R 01"},
        {cobCaixaEconomica, 4, 18, 48, "segundo e terceiro descontos (zeros)", "000000000000000000000000000000000000000000000000"},
        {cobCaixaEconomica, 4, 66, 1, "código da multa (percentual)", "2"},
        {cobCaixaEconomica, 4, 75, 15, "percentual da multa", "000000000000200"},
        {cobCaixaEconomica, 4, 90, 10, "informação ao pagador", ""},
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
  // - Banco do Brasil: the return of the 7-digit agreements (record type 7);
  // - Santander: the return part of its CNAB 400 manual (transaction type 1);
  // - Itaú and Sicredi: the return parts of their CNAB 400 layouts;
  // - Caixa: "Cobrança Bancária no SIGCB – Intercâmbio de Informações entre Bancos e Empresas –
  //   Leiaute de Arquivos – CNAB240", 14/10/2015 (segments T and U).
  void retornoPosicoes_data()
  {
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QStringList>("linhas");
    QTest::addColumn<QString>("esperado");
    auto em = [](QString l, int pos, const QString &v) { return l.replace(pos - 1, v.size(), v); };
    // 395-400: the sequential number of each record, the trailer's being the count of the file's records.
    const auto numerado = [](QStringList l) {
      for (qsizetype i = 0; i < l.size(); ++i)
        l[i].replace(394, 6, QString::number(i + 1).rightJustified(6, u'0'));
      return l;
    };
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
    QTest::newRow("Bradesco 400") << int(cobBradesco) << numerado({h, d, t})
                                  << u"00000001234|06|09/04/2026|100|1.5|90|10/04/2026|Motivo 08,Motivo 10"_s;
    // Banco do Brasil (7-digit agreements, record type 7): the credit date at 176-181 and the fee,
    // seven positions, at 182-188.
    QString hb = em(QString(400, u' '), 1, u"02RETORNO01COBRANCA"_s);
    hb = em(hb, 77, u"001BANCODOBRASIL"_s);
    QString db = em(QString(400, u' '), 1, u"7"_s);
    db = em(db, 64, u"12345670000001234"_s);  // 064-080 nosso número
    db = em(db, 109, u"06"_s);                // 109-110 comando
    db = em(db, 111, u"090426"_s);            // 111-116 data de liquidação
    db = em(db, 153, u"0000000010000"_s);     // 153-165 valor do título
    db = em(db, 176, u"100426"_s);            // 176-181 data do crédito
    db = em(db, 182, u"0000150"_s);           // 182-188 valor da tarifa
    db = em(db, 254, u"0000000009000"_s);     // 254-266 valor recebido
    QTest::newRow("Banco do Brasil 400") << int(cobBancoDoBrasil) << numerado({hb, db, em(QString(400, u' '), 1, u"9"_s)})
                                         << u"12345670000001234|06|09/04/2026|100|1.5|90|10/04/2026|"_s;
    // Santander: the three error codes of 137-145 have three digits each.
    QString hs = em(QString(400, u' '), 1, u"02RETORNO01COBRANCA"_s);
    hs = em(hs, 77, u"033SANTANDER"_s);
    QString ds = em(QString(400, u' '), 1, u"1"_s);
    ds = em(ds, 63, u"00012343"_s);           // 063-070 nosso número (o último, o dígito)
    ds = em(ds, 109, u"06"_s);                // 109-110 código de ocorrência
    ds = em(ds, 111, u"090426"_s);            // 111-116 data da ocorrência
    ds = em(ds, 137, u"012134000"_s);         // 137-145 códigos de erro
    ds = em(ds, 153, u"0000000010000"_s);     // 153-165 valor do título
    ds = em(ds, 176, u"0000000000150"_s);     // 176-188 valor da tarifa
    ds = em(ds, 254, u"0000000009000"_s);     // 254-266 valor total recebido
    ds = em(ds, 296, u"100426"_s);            // 296-301 data do crédito
    QTest::newRow("Santander 400") << int(cobSantander) << numerado({hs, ds, em(QString(400, u' '), 1, u"9"_s)})
                                   << u"0001234|06|09/04/2026|100|1.5|90|10/04/2026|Motivo 012,Motivo 134"_s;
    // Itaú: nosso número at 063-070, the errors of the title at 378-385.
    QString hi = em(QString(400, u' '), 1, u"02RETORNO01COBRANCA"_s);
    hi = em(hi, 77, u"341BANCO ITAU SA"_s);
    QString di = em(QString(400, u' '), 1, u"1"_s);
    di = em(di, 63, u"00001234"_s);           // 063-070 nosso número
    di = em(di, 109, u"06"_s);                // 109-110 código de ocorrência
    di = em(di, 111, u"090426"_s);            // 111-116 data de ocorrência
    di = em(di, 153, u"0000000010000"_s);     // 153-165 valor do título
    di = em(di, 176, u"0000000000150"_s);     // 176-188 tarifa de cobrança
    di = em(di, 254, u"0000000009000"_s);     // 254-266 valor principal
    di = em(di, 296, u"100426"_s);            // 296-301 data do crédito
    di = em(di, 378, u"0810"_s);              // 378-385 erros / mensagem informativa
    QTest::newRow("Itaú 400") << int(cobItau) << numerado({hi, di, em(QString(400, u' '), 1, u"9"_s)})
                              << u"00001234|06|09/04/2026|100|1.5|90|10/04/2026|Motivo 08,Motivo 10"_s;
    // Sicredi: nosso número from 048, reasons at 319-328, the credit date as AAAAMMDD at 329-336.
    QString hc = em(QString(400, u' '), 1, u"02RETORNO01COBRANCA"_s);
    hc = em(hc, 77, u"748SICREDI"_s);
    QString dc = em(QString(400, u' '), 1, u"1"_s);
    dc = em(dc, 48, u"262012347"_s);          // 048-062 nosso número Sicredi
    dc = em(dc, 109, u"06"_s);                // 109-110 ocorrência
    dc = em(dc, 111, u"090426"_s);            // 111-116 data da ocorrência
    dc = em(dc, 153, u"0000000010000"_s);     // 153-165 valor do título
    dc = em(dc, 176, u"0000000000150"_s);     // 176-188 despesas de cobrança
    dc = em(dc, 254, u"0000000009000"_s);     // 254-266 valor pago
    dc = em(dc, 319, u"0810"_s);              // 319-328 motivos da ocorrência
    dc = em(dc, 329, u"20260410"_s);          // 329-336 data prevista para lançamento
    QTest::newRow("Sicredi 400") << int(cobSicred) << numerado({hc, dc, em(QString(400, u' '), 1, u"9"_s)})
                                 << u"262012347|06|09/04/2026|100|1.5|90|10/04/2026|Motivo 08,Motivo 10"_s;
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
                               << QStringList{ha, hl, st, su,
                                              // trailer of the batch: 018-023 records, 024-029 titles, 030-046 their sum
                                              em(em(em(em(QString(240, u' '), 1, u"10400015"_s), 18, u"000004"_s), 24, u"000001"_s),
                                                 30, u"00000000000010000"_s),
                                              // trailer of the file: 018-023 batches, 024-029 records
                                              em(em(em(QString(240, u' '), 1, u"10499999"_s), 18, u"000001"_s), 24, u"000006"_s)}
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
