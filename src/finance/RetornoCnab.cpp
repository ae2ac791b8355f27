#include "finance/RetornoCnab.h"

#include "core/Exceptions.h"
#include "core/Numeros.h"
#include "core/Texto.h"

#include <QFile>

namespace {

// 1-based positions, as the layouts number them.
QString PosRetorno(const QString &linha, int pos, int tam) { return linha.mid(pos - 1, tam); }

const QString kNenhumLido = QStringLiteral(" Nenhum título foi lido.");

// An amount field: digits (blanks count as zero); anything else refuses the file, naming the line
// (1-based) and the field, so no title is read from a garbled record.
Currency ValorRetorno(const QString &linha, int numero, int pos, int tam, const QString &campo)
{
  const QString bruto = PosRetorno(linha, pos, tam);
  const QString d = bruto.trimmed();
  bool ok = d.isEmpty();
  const qint64 centavos = ok ? 0 : d.toLongLong(&ok);
  if (!ok || (!d.isEmpty() && SomenteNumeros(d) != d))
    throw EParamError(QStringLiteral("Arquivo de retorno recusado: linha %1, %2 (posições %3 a %4) não é numérico: \"%5\".")
                          .arg(numero).arg(campo).arg(pos).arg(pos + tam - 1).arg(bruto) + kNenhumLido);
  return Currency::FromRaw(centavos * (Currency::Scale / 100));
}

QDate DataRetorno6(const QString &linha, int pos)
{
  const QString d = PosRetorno(linha, pos, 6);
  if (d.trimmed().isEmpty() || d == QStringLiteral("000000"))
    return {};
  const QDate data = QDate::fromString(d, QStringLiteral("ddMMyy"));
  return data.isValid() && data.year() < 1970 ? data.addYears(100) : data;
}

QDate DataRetorno8(const QString &linha, int pos, const QString &formato)
{
  const QString d = PosRetorno(linha, pos, 8);
  if (d.trimmed().isEmpty() || d == QStringLiteral("00000000"))
    return {};
  return QDate::fromString(d, formato);
}

// Every record of the file has the layout's width: a record cut short (or run long) refuses the
// whole file before any title is read.
void ExigirLarguras(const QStringList &linhas, int largura)
{
  for (qsizetype i = 0; i < linhas.size(); ++i)
    if (linhas[i].size() != largura)
      throw EParamError(QStringLiteral("Arquivo de retorno recusado: a linha %1 tem %2 posições; os registros deste arquivo têm %3.")
                            .arg(i + 1).arg(linhas[i].size()).arg(largura) + kNenhumLido);
}

// A count or total of a trailer: digits only (blanks count as zero), else the file is refused.
qint64 ContagemRetorno(const QString &linha, int numero, int pos, int tam, const QString &campo)
{
  return ValorRetorno(linha, numero, pos, tam, campo).Raw() / (Currency::Scale / 100);
}

[[noreturn]] void RecusarRetorno(const QString &motivo)
{
  throw EParamError(QStringLiteral("Arquivo de retorno recusado: ") + motivo + kNenhumLido);
}

QString Incompleto(const QString &falta, qsizetype linhas)
{
  return QStringLiteral("falta %1 depois da linha %2; o arquivo está incompleto.").arg(falta).arg(linhas);
}

// A file cut at a record end still has records of the layout's width: what shows it whole is the
// trailer (record "9"), last, and every record numbered in order at 395-400, so the trailer's number
// is the count of the file's records.
void ExigirTrailer400(const QStringList &linhas)
{
  for (qsizetype i = 0; i < linhas.size(); ++i) {
    const QString &l = linhas[i];
    const qint64 seq = ContagemRetorno(l, int(i) + 1, 395, 6, QStringLiteral("número sequencial do registro"));
    if (seq != i + 1)
      RecusarRetorno(QStringLiteral("a linha %1 traz o número sequencial %2 (posições 395 a 400), e não %1: falta ou sobra um registro antes dela.")
                         .arg(i + 1).arg(seq));
    if (l[0] == u'9' && i + 1 < linhas.size())
      RecusarRetorno(QStringLiteral("a linha %1 é o trailer do arquivo (registro 9), mas há registros depois dela.").arg(i + 1));
  }
  if (linhas.last()[0] != u'9')
    RecusarRetorno(Incompleto(QStringLiteral("o trailer do arquivo (registro 9)"), linhas.size()));
}

// CNAB 240: every batch (header "1") closes with its trailer "5" counting its records and summing its
// titles, and the file closes with its trailer "9" counting batches and records. The batch trailer's
// totals (portfolios simple, pledged and discounted: 24-29 / 30-46, 47-52 / 53-69, 70-75 / 76-92),
// when the bank fills them, are those of the batch's T segments.
void ExigirTrailers240(const QStringList &linhas)
{
  QString lote;  // the open batch, empty between batches
  qsizetype inicio = 0;
  qint64 titulos = 0;
  Currency valor;
  int lotes = 0;
  for (qsizetype i = 1; i < linhas.size(); ++i) {
    const QString &l = linhas[i];
    const int n = int(i) + 1;
    const QChar tipo = l[7];
    if (tipo == u'1') {
      if (!lote.isEmpty())
        RecusarRetorno(QStringLiteral("falta o trailer do lote %1 (registro 5) antes da linha %2.").arg(lote).arg(n));
      lote = PosRetorno(l, 4, 4);
      inicio = i;
      titulos = 0;
      valor = Currency();
    } else if (tipo == u'3') {
      if (lote.isEmpty())
        RecusarRetorno(QStringLiteral("a linha %1 é um detalhe fora de lote (falta o header do lote, registro 1).").arg(n));
      if (l[13] == u'T') {
        ++titulos;
        valor += ValorRetorno(l, n, 82, 15, QStringLiteral("valor nominal do título"));
      }
    } else if (tipo == u'5') {
      if (lote.isEmpty() || PosRetorno(l, 4, 4) != lote)
        RecusarRetorno(QStringLiteral("a linha %1 é o trailer do lote %2, que não foi aberto (falta o header do lote, registro 1).")
                           .arg(n).arg(PosRetorno(l, 4, 4)));
      const qint64 registros = ContagemRetorno(l, n, 18, 6, QStringLiteral("quantidade de registros do lote"));
      if (registros != i - inicio + 1)
        RecusarRetorno(QStringLiteral("o trailer do lote %1 (linha %2) conta %3 registros (posições 18 a 23); o lote tem %4.")
                           .arg(lote).arg(n).arg(registros).arg(i - inicio + 1));
      qint64 qtde = 0;
      Currency total;
      for (const auto &[pq, pv] : {std::pair{24, 30}, {47, 53}, {70, 76}}) {
        qtde += ContagemRetorno(l, n, pq, 6, QStringLiteral("quantidade de títulos do lote"));
        total += ValorRetorno(l, n, pv, 17, QStringLiteral("valor total dos títulos do lote"));
      }
      if ((qtde != 0 || total != Currency()) && (qtde != titulos || total != valor))
        RecusarRetorno(QStringLiteral("o trailer do lote %1 (linha %2) soma %3 títulos de R$ %4; os registros do lote somam %5 títulos "
                                      "de R$ %6.")
                           .arg(lote).arg(n).arg(qtde).arg(FormatarValor(total, ffNumber, 2), QString::number(titulos), FormatarValor(valor, ffNumber, 2)));
      lote.clear();
      ++lotes;
    } else if (tipo == u'9') {
      if (!lote.isEmpty())
        RecusarRetorno(QStringLiteral("falta o trailer do lote %1 (registro 5) antes da linha %2.").arg(lote).arg(n));
      if (i + 1 < linhas.size())
        RecusarRetorno(QStringLiteral("a linha %1 é o trailer do arquivo (registro 9), mas há registros depois dela.").arg(n));
      const qint64 qLotes = ContagemRetorno(l, n, 18, 6, QStringLiteral("quantidade de lotes do arquivo"));
      if (qLotes != lotes)
        RecusarRetorno(QStringLiteral("o trailer do arquivo (linha %1) conta %2 lotes (posições 18 a 23); o arquivo tem %3.")
                           .arg(n).arg(qLotes).arg(lotes));
      const qint64 registros = ContagemRetorno(l, n, 24, 6, QStringLiteral("quantidade de registros do arquivo"));
      if (registros != linhas.size())
        RecusarRetorno(QStringLiteral("o trailer do arquivo (linha %1) conta %2 registros (posições 24 a 29); o arquivo tem %3.")
                           .arg(n).arg(registros).arg(linhas.size()));
      return;
    }
  }
  if (!lote.isEmpty())
    RecusarRetorno(Incompleto(QStringLiteral("o trailer do lote %1 (registro 5)").arg(lote), linhas.size()));
  RecusarRetorno(Incompleto(QStringLiteral("o trailer do arquivo (registro 9)"), linhas.size()));
}

// Where each bank's CNAB 400 detail record keeps what is read here.
struct TPosicoes400
{
  int nossoPos, nossoTam;
  int pagoPos;
  int creditoPos; // 0: none; 8 digits year first when credito8
  bool credito8;
  int motivosPos, motivosQtde;
  int tarifaPos = 176, tarifaTam = 13;
  int motivoTam = 2; // digits of each reason code
};

TPosicoes400 Posicoes400(TTipoCobranca t)
{
  switch (t) {
  case cobBradesco: return {71, 11, 254, 296, false, 319, 5};
  case cobItau: return {63, 8, 254, 296, false, 378, 4};
  // Banco do Brasil: the credit date at 176-181, its fee in seven positions at 182-188.
  case cobBancoDoBrasil: return {64, 17, 254, 176, false, 87, 1, 182, 7};
  // Santander: three error codes of three digits each at 137-145.
  case cobSantander: return {63, 7, 254, 296, false, 137, 3, 176, 13, 3};
  case cobBancoDoNordeste: return {63, 7, 254, 296, false, 280, 5};
  case cobSicred: return {48, 9, 254, 329, true, 319, 5};
  default: break;
  }
  throw EParamError(QStringLiteral("Retorno bancário não disponível para o banco ") + NomeBancoCobranca(t) + u'.');
}

// The occurrence codes the banks share in both layouts.
void ClassificarOcorrencia(TTituloRetorno &t, bool cnab240)
{
  const int c = t.CodigoOcorrencia.toInt();
  switch (c) {
  case 2: t.Ocorrencia = toRetornoRegistroConfirmado; t.DescricaoOcorrencia = QStringLiteral("02-Entrada Confirmada"); break;
  case 3: t.Ocorrencia = toRetornoRegistroRecusado; t.DescricaoOcorrencia = QStringLiteral("03-Entrada Rejeitada"); break;
  case 6: t.Ocorrencia = toRetornoLiquidado; t.DescricaoOcorrencia = QStringLiteral("06-Liquidação"); break;
  case 8:
    if (!cnab240) {
      t.Ocorrencia = toRetornoLiquidado;
      t.DescricaoOcorrencia = QStringLiteral("08-Liquidação em Cartório");
      break;
    }
    [[fallthrough]];
  case 9: t.Ocorrencia = toRetornoBaixado; t.DescricaoOcorrencia = QStringLiteral("09-Baixa"); break;
  case 10: t.Ocorrencia = toRetornoBaixado; t.DescricaoOcorrencia = QStringLiteral("10-Baixado Conforme Instruções"); break;
  case 14:
    t.Ocorrencia = toRetornoRecebimentoInstrucaoAlterarVencimento;
    t.DescricaoOcorrencia = QStringLiteral("14-Vencimento Alterado");
    break;
  case 17: t.Ocorrencia = toRetornoLiquidado; t.DescricaoOcorrencia = QStringLiteral("17-Liquidação Após Baixa"); break;
  case 28: t.Ocorrencia = toRetornoDebitoTarifas; t.DescricaoOcorrencia = QStringLiteral("28-Débito de Tarifas/Custas"); break;
  default:
    t.Ocorrencia = toRetornoOutras;
    t.DescricaoOcorrencia = t.CodigoOcorrencia + QStringLiteral("-Outras Ocorrências");
    break;
  }
}

QStringList MotivosRetorno(const QString &campo, int qtde, int tam = 2)
{
  QStringList out;
  for (int i = 0; i < qtde; ++i) {
    const QString m = campo.mid(i * tam, tam).trimmed();
    if (!m.isEmpty() && m != QString(tam, u'0'))
      out << QStringLiteral("Motivo ") + m;
  }
  return out;
}

// A fee debit carries the fee as its received amount.
void AjustarTarifa(TTituloRetorno &t)
{
  if (t.Ocorrencia != toRetornoDebitoTarifas)
    return;
  if (t.ValorRecebido == Currency())
    t.ValorRecebido = t.ValorDespesaCobranca;
  t.ValorDespesaCobranca = Currency();
}

QList<TTituloRetorno> Ler400(TTipoCobranca tipo, const QStringList &linhas)
{
  const TPosicoes400 p = Posicoes400(tipo);
  ExigirLarguras(linhas, 400);
  ExigirTrailer400(linhas);
  QList<TTituloRetorno> out;
  for (qsizetype i = 1; i < linhas.size(); ++i) {
    const QString &l = linhas[i];
    const int n = int(i) + 1;
    if (l[0] != u'1' && l[0] != u'7')
      continue;
    TTituloRetorno t;
    t.NossoNumero = PosRetorno(l, p.nossoPos, p.nossoTam).trimmed();
    t.CodigoOcorrencia = PosRetorno(l, 109, 2);
    ClassificarOcorrencia(t, false);
    t.DataOcorrencia = DataRetorno6(l, 111);
    t.ValorDocumento = ValorRetorno(l, n, 153, 13, QStringLiteral("valor do título"));
    t.ValorDespesaCobranca = ValorRetorno(l, n, p.tarifaPos, p.tarifaTam, QStringLiteral("despesas de cobrança"));
    t.ValorRecebido = ValorRetorno(l, n, p.pagoPos, 13, QStringLiteral("valor pago"));
    t.DataCredito = p.credito8 ? DataRetorno8(l, p.creditoPos, QStringLiteral("yyyyMMdd")) : DataRetorno6(l, p.creditoPos);
    t.MotivosRejeicao = MotivosRetorno(PosRetorno(l, p.motivosPos, p.motivosQtde * p.motivoTam), p.motivosQtde, p.motivoTam);
    AjustarTarifa(t);
    out << t;
  }
  return out;
}

QList<TTituloRetorno> Ler240(const QStringList &linhas)
{
  ExigirLarguras(linhas, 240);
  ExigirTrailers240(linhas);
  QList<TTituloRetorno> out;
  for (qsizetype i = 0; i < linhas.size(); ++i) {
    const QString &l = linhas[i];
    const int n = int(i) + 1;
    if (l[7] != u'3')
      continue;
    if (l[13] == u'T') {
      TTituloRetorno t;
      t.CodigoOcorrencia = PosRetorno(l, 16, 2);
      ClassificarOcorrencia(t, true);
      t.NossoNumero = PosRetorno(l, 40, 17).trimmed();
      t.ValorDocumento = ValorRetorno(l, n, 82, 15, QStringLiteral("valor nominal do título"));
      t.ValorDespesaCobranca = ValorRetorno(l, n, 199, 15, QStringLiteral("valor da tarifa"));
      t.MotivosRejeicao = MotivosRetorno(PosRetorno(l, 214, 10), 5);
      out << t;
    } else if (l[13] == u'U' && !out.isEmpty()) {
      TTituloRetorno &t = out.last();
      t.ValorRecebido = ValorRetorno(l, n, 78, 15, QStringLiteral("valor pago"));
      t.DataOcorrencia = DataRetorno8(l, 138, QStringLiteral("ddMMyyyy"));
      t.DataCredito = DataRetorno8(l, 146, QStringLiteral("ddMMyyyy"));
      AjustarTarifa(t);
    }
  }
  return out;
}

} // namespace

TIdentificacaoRetorno IdentificarRetorno(const QStringList &linhas)
{
  if (linhas.size() < 2)
    throw EParamError(QStringLiteral("Arquivo de retorno inválido: são necessárias ao menos duas linhas."));
  TIdentificacaoRetorno id;
  const QString &l1 = linhas[0];
  const QString &l2 = linhas[1];
  // The first line must be a return file's header (CNAB 400: "0", "2", "RETORNO"; CNAB 240: record
  // kind 0 at position 8), so any other text file is refused by what it is.
  const bool cabecalho240 = l2.size() == 240 && l1.size() == 240 && l1[7] == u'0';
  const bool cabecalho400 = l2.size() != 240 && l1.size() == 400 && l1.startsWith(QStringLiteral("02RETORNO"));
  if (!cabecalho240 && !cabecalho400)
    throw EParamError(QStringLiteral("O arquivo não é um retorno bancário CNAB 240 ou CNAB 400: a linha 1 não é o cabeçalho de um "
                                     "arquivo de retorno."));
  if (l2.size() == 240) {
    id.Cnab240 = true;
    id.CodigoBanco = l2.left(3);
    return id;
  }
  id.CodigoBanco = PosRetorno(l1, 77, 3);
  if (id.CodigoBanco == QStringLiteral("237")) {
    id.CodigoCedente = PosRetorno(l1, 27, 20);
    id.Agencia = PosRetorno(l2, 25, 5).trimmed();
    id.Conta = PosRetorno(l2, 30, 7).trimmed();
    return id;
  }
  id.CodigoCedente = PosRetorno(l1, 27, 5);
  QString convenio = PosRetorno(l1, 41, 6);
  if (convenio.toLongLong() == 0)
    convenio = PosRetorno(l1, 150, 7);
  if (convenio.toLongLong() != 0)
    id.Convenio = convenio;
  return id;
}

TTipoCobranca TipoCobrancaRetorno(const QString &codigoBanco)
{
  return codigoBanco.toInt() == 104 ? cobCaixaEconomica : GetTipoCobranca(codigoBanco, 1);
}

QList<TTituloRetorno> LerRetorno(TTipoCobranca tipo, const QStringList &linhas)
{
  if (tipo == cobCaixaEconomica)
    return Ler240(linhas);
  return Ler400(tipo, linhas);
}

QStringList CarregarArquivoRetorno(const QString &arquivo)
{
  QFile f(arquivo);
  if (!f.open(QIODevice::ReadOnly))
    throw EFileError(QStringLiteral("Não foi possível ler o arquivo de retorno ") + arquivo + QStringLiteral(": ") + f.errorString());
  QString texto = QString::fromLatin1(f.readAll());
  texto.remove(u'\r');
  QStringList linhas = texto.split(u'\n');
  while (!linhas.isEmpty() && linhas.last().isEmpty())
    linhas.removeLast();
  return linhas;
}
