#include "sped/Sintegra.h"

#include "core/Calculo.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/Numeros.h"
#include "core/Texto.h"
#include "core/Validadores.h"
#include "data/EmpresaAtual.h"
#include "platform/db/ComandosPreparados.h"
#include "sped/EFD.h"

#include <QSqlQuery>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace {

// The magnetic-file layout of the Convênio is coded in ASCII: a letter loses its accent, the
// typographic quotes and dashes take their plain forms and anything else becomes "?", one character
// for each, so the widths hold.
QString Ascii(const QString &texto)
{
  QString r;
  for (const char32_t c : texto.toUcs4()) {
    if (c < 0x80) {
      r += QChar(char16_t(c));
      continue;
    }
    const QString decomposto = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_KD);
    if (!decomposto.isEmpty() && decomposto.at(0).unicode() >= 0x20 && decomposto.at(0).unicode() < 0x7F)
      r += decomposto.at(0);
    else if (c == U'\u201C' || c == U'\u201D' || c == U'\u201E')
      r += u'"';
    else if (c == U'\u2018' || c == U'\u2019')
      r += u'\'';
    else if (c == U'\u2013' || c == U'\u2014')
      r += u'-';
    else
      r += u'?';
  }
  return r;
}

// Every builder step wraps what fails inside it, so a nested failure reads as the path to it.
template <typename F> void PassoSintegra(const char *nome, F &&passo)
{
  try {
    passo();
  } catch (const std::exception &e) {
    throw Exception(u"TSINTEGRA."_s + QLatin1String(nome) + u'\r' + ExceptionMessage(e));
  }
}

QString TextoSintegra(const QSqlQuery &q, const char *campo)
{
  const QVariant v = q.value(QLatin1String(campo));
  return v.isNull() ? QString() : v.toString();
}

Currency MoedaSintegra(const QSqlQuery &q, const char *campo) { return LerMoedaSql(q.value(QLatin1String(campo))); }

// Special characters out, spaces kept: the "digits" of a text field such as the state registration.
QString Limpo(const QString &texto) { return RemoverCaracteresEspeciais(texto.trimmed()); }

QString NumeroNota(const QSqlQuery &q) { return Direita(TextoSintegra(q, "numNF"), 6); }

const QString kSqlMovimentos50 = u"SELECT idMovimentacao, cpfCnpj, rgIe, dtMovimentacao, uf, serie, numNF, docProprio, stMov"
                                 " FROM movimentacao WHERE tpNota = 'NFe' AND modoMov IN ('S', 'E')"
                                 " AND stMov IN ('E', 'C', 'R') AND dtMovimentacao BETWEEN ? AND ?"
                                 " ORDER BY modoMov, dtMovimentacao, idMovimentacao"_s;
const QString kSqlGrupos50 =
    u"SELECT codCfop, pICMS,"
    " SUM(COALESCE(subTotal, 0) + COALESCE(valFrete, 0) + COALESCE(valSeguro, 0) + COALESCE(valOutrasDespesas, 0))"
    " AS valTotal, SUM(bcICMS) AS bcICMS, SUM(vICMS) AS vICMS,"
    " SUM(COALESCE(valFrete, 0) + COALESCE(valSeguro, 0) + COALESCE(valOutrasDespesas, 0)) AS vOutros"
    " FROM itens WHERE idMovimentacao = ? GROUP BY codCfop, pICMS ORDER BY codCfop, pICMS"_s;
const QString kSqlItens54 =
    u"SELECT i.codCfop, i.cstICMS, i.idItem, i.idProduto, i.qtde, i.subTotal, i.valDesconto, i.bcICMS, i.bcICMSST,"
    " i.pICMS, m.cpfCnpj, m.serie, m.numNF, m.valFrete, m.valSeguro,"
    " COALESCE(m.valPIS, 0) + COALESCE(m.valCOFINS, 0) AS PisCofins, m.valOutrasDespesas"
    " FROM itens i INNER JOIN movimentacao m ON m.idMovimentacao = i.idMovimentacao"
    " WHERE i.idMovimentacao = ? ORDER BY i.idItem"_s;
// The first and last coupon of the day, or the last one before it when the day has none.
const QString kSqlReducoes60M =
    u"SELECT r.idReducao, r.numFabricacao, r.dtMovimento, r.crz, r.cro, r.gt, r.gtInicial, e.numECF,"
    " COALESCE((SELECT MIN(m.numNF) FROM movimentacao m WHERE m.numFabricacao = r.numFabricacao"
    "   AND m.dtMovimentacao = r.dtMovimento),"
    "  (SELECT MAX(m.numNF) FROM movimentacao m WHERE m.numFabricacao = r.numFabricacao"
    "   AND m.dtMovimentacao < r.dtMovimento)) AS cooInicial,"
    " COALESCE((SELECT MAX(m.numNF) FROM movimentacao m WHERE m.numFabricacao = r.numFabricacao"
    "   AND m.dtMovimentacao = r.dtMovimento),"
    "  (SELECT MAX(m.numNF) FROM movimentacao m WHERE m.numFabricacao = r.numFabricacao"
    "   AND m.dtMovimentacao < r.dtMovimento)) AS cooFinal"
    " FROM reducoes r INNER JOIN ecf e ON e.numFabricacao = r.numFabricacao"
    " WHERE r.dtMovimento BETWEEN ? AND ? ORDER BY r.numFabricacao, r.dtMovimento, r.idReducao"_s;
const QString kSqlTotais60A =
    u"SELECT SUBSTRING(codTotalizador, 4, 4) AS codigo, valor FROM totalizadores"
    " WHERE idReducao = ? AND CHAR_LENGTH(codTotalizador) = 7"
    " UNION ALL"
    " SELECT LEFT(codTotalizador, 1) AS codigo, SUM(valor) AS valor FROM totalizadores"
    " WHERE idReducao = ? AND CHAR_LENGTH(codTotalizador) <> 7 GROUP BY LEFT(codTotalizador, 1)"_s;
// The columns outside the grouping come from the group's first item, so a run is repeatable.
const QString kSqlItens60D =
    u"SELECT m.numFabricacao, i.idProduto, MIN(m.dtMovimentacao) AS dtMovimentacao,"
    " SUM(i.qtde) AS qtde, SUM(i.subTotal) AS subTotal, SUM(i.bcICMS) AS bcICMS, SUM(i.vICMS) AS vICMS,"
    " SUBSTRING_INDEX(GROUP_CONCAT(m.stMov ORDER BY i.idMovimentacaoItem SEPARATOR '\\n'), '\\n', 1) AS stMov,"
    " SUBSTRING_INDEX(GROUP_CONCAT(COALESCE(i.cancelado, '') ORDER BY i.idMovimentacaoItem SEPARATOR '\\n'), '\\n', 1)"
    " AS cancelado,"
    " SUBSTRING_INDEX(GROUP_CONCAT(COALESCE(i.codAliquota, '') ORDER BY i.idMovimentacaoItem SEPARATOR '\\n'), '\\n', 1)"
    " AS codAliquota"
    " FROM itens i INNER JOIN movimentacao m ON m.idMovimentacao = i.idMovimentacao"
    " WHERE m.tpNota = 'CF' AND m.stMov IN ('E', 'C') AND m.dtMovimentacao = ?"
    " GROUP BY m.numFabricacao, i.idProduto ORDER BY i.idProduto, m.numFabricacao"_s;
const QString kSqlProdutos75 =
    u"SELECT x.idProduto, p.ncm, p.nome, p.un, i.pICMS, i.pRedICMS, i.bcICMSST, i.qtde FROM"
    " (SELECT i.idProduto, MIN(i.idMovimentacaoItem) AS item FROM itens i"
    "  INNER JOIN movimentacao m ON m.idMovimentacao = i.idMovimentacao"
    "  WHERE m.modoMov IN ('S', 'E') AND m.stMov IN ('E', 'C', 'R') AND m.dtMovimentacao BETWEEN ? AND ?"
    "  GROUP BY i.idProduto) x"
    " INNER JOIN itens i ON i.idMovimentacaoItem = x.item INNER JOIN produtos p ON p.idProduto = x.idProduto"
    " ORDER BY x.idProduto"_s;

} // namespace

TSINTEGRA::TSINTEGRA(const QSqlDatabase &conector) : fConector(conector)
{
  if (!conector.isValid())
    throw Exception(u"Informe um conector."_s);
}

QString TSINTEGRA::X(const QString &texto, int largura)
{
  return PreencherDireita(Ascii(texto).left(largura), u" "_s, largura);
}

QString TSINTEGRA::N(const QString &texto, int largura)
{
  QString digitos;
  for (QChar c : texto)
    if (c.isDigit())
      digitos += c;
  return PreencherEsquerda(Direita(digitos, largura), u"0"_s, largura);
}

QString TSINTEGRA::Documento(const QString &texto)
{
  return PreencherEsquerda(Direita(SomenteCnpjCpf(texto), 14), u"0"_s, 14);
}

QString TSINTEGRA::Valor(Currency valor, int decimais, int largura) { return N(ValorSemPontuacao(valor, decimais), largura); }

QString TSINTEGRA::Salvar(const QString &arquivo)
{
  PassoSintegra("Salvar", [&] {
    struct Fechar
    {
      ~Fechar() { FecharStatus(); }
    } fechar;
    ExibirStatus(u"SINTEGA"_s, u"Gerando arquivo SINTEGRA"_s);
    Reg10();
    Reg11();
    Reg50();
    Reg60M();
    Reg75();
    CalQuantidade();
    Reg90();
    efd::GravarArquivoEFD(arquivo, *this);
  });
  return arquivo;
}

void TSINTEGRA::Reg10()
{
  PassoSintegra("Reg10", [&] {
    const TEmpresa &e = Empresa();
    const QDate inicio(FDataInicio.year(), FDataInicio.month(), 1);
    const QDate fim(FDataFim.year(), FDataFim.month(), FDataFim.daysInMonth());
    append(u"10"_s + Documento(e.CNPJ) + X(Limpo(e.IE), 14) + X(e.RazaoSocial, 35) + X(e.Cidade, 30) + X(e.UF, 2) +
           u"0000000000"_s + Data(inicio) + Data(fim) + u"331"_s);
  });
}

void TSINTEGRA::Reg11()
{
  PassoSintegra("Reg11", [&] {
    const TEmpresa &e = Empresa();
    bool ok = false;
    const qint64 numero = e.Numero.trimmed().toLongLong(&ok);
    const bool temNumero = ok && numero > 0;
    QString complemento = e.Complemento;
    if (!temNumero && complemento.trimmed().isEmpty())
      complemento = u"Sem Número"_s;
    append(u"11"_s + X(e.Logradouro, 34) + (temNumero ? N(numero, 5) : u"00000"_s) + X(complemento, 22) +
           X(e.Bairro, 15) + N(e.CEP, 8) + X(e.RazaoSocial, 28) + N(e.Tel, 12));
  });
}

void TSINTEGRA::Reg50()
{
  PassoSintegra("Reg50", [&] {
    QList<qint64> movimentos;
    QSqlQuery m = ExecutarPreparado(fConector, kSqlMovimentos50, {FDataInicio, FDataFim});
    while (m.next()) {
      const qint64 id = m.value(0).toLongLong();
      movimentos << id;
      const QString cpfCnpj = TextoSintegra(m, "cpfCnpj");
      const QString rgIe = TextoSintegra(m, "rgIe");
      const QString ie = CNPJValido(SomenteCnpjCpf(cpfCnpj)) && !rgIe.trimmed().isEmpty() ? Limpo(rgIe) : u"ISENTO"_s;
      const QString st = TextoSintegra(m, "stMov");
      const QString situacao = st == u"C" ? u"S"_s : st == u"E" ? u"N"_s : u"4"_s;
      const QString inicio = u"50"_s + Documento(cpfCnpj) + X(ie, 14) + Data(m.value(QLatin1String("dtMovimentacao")).toDate()) +
                             X(TextoSintegra(m, "uf"), 2) + u"55"_s + X(TextoSintegra(m, "serie"), 3) +
                             N(NumeroNota(m), 6);
      const QString emitente = TextoSintegra(m, "docProprio") == u"S" ? u"P"_s : u"T"_s;
      QSqlQuery g = ExecutarPreparado(fConector, kSqlGrupos50, {id});
      while (g.next())
        append(inicio + N(TextoSintegra(g, "codCfop"), 4) + emitente + Valor(MoedaSintegra(g, "valTotal"), 2, 13) +
               Valor(MoedaSintegra(g, "bcICMS"), 2, 13) + Valor(MoedaSintegra(g, "vICMS"), 2, 13) +
               u"0000000000000"_s + Valor(MoedaSintegra(g, "vOutros"), 2, 13) +
               Valor(MoedaSintegra(g, "pICMS"), 2, 4) + situacao);
    }
    for (qint64 id : movimentos)
      Reg54(id);
  });
}

void TSINTEGRA::Reg54(qint64 idMovimentacao)
{
  PassoSintegra("Reg54", [&] {
    QSqlQuery q = ExecutarPreparado(fConector, kSqlItens54, {idMovimentacao});
    QString inicio;
    Currency frete, seguro, pisCofins, outras;
    bool algum = false;
    while (q.next()) {
      algum = true;
      inicio = u"54"_s + Documento(TextoSintegra(q, "cpfCnpj")) + u"55"_s + X(TextoSintegra(q, "serie"), 3) +
               N(NumeroNota(q), 6) + N(TextoSintegra(q, "codCfop"), 4);
      append(inicio + PreencherEsquerda(TextoSintegra(q, "cstICMS").left(3), u" "_s, 3) +
             N(TextoSintegra(q, "idItem"), 3) + X(TextoSintegra(q, "idProduto"), 14) +
             Valor(MoedaSintegra(q, "qtde"), 3, 11) + Valor(MoedaSintegra(q, "subTotal"), 2, 12) +
             Valor(MoedaSintegra(q, "valDesconto"), 2, 12) + Valor(MoedaSintegra(q, "bcICMS"), 2, 12) +
             Valor(MoedaSintegra(q, "bcICMSST"), 2, 12) + u"000000000000"_s + Valor(MoedaSintegra(q, "pICMS"), 2, 4));
      frete = MoedaSintegra(q, "valFrete");
      seguro = MoedaSintegra(q, "valSeguro");
      pisCofins = MoedaSintegra(q, "PisCofins");
      outras = MoedaSintegra(q, "valOutrasDespesas");
    }
    if (!algum)
      return;
    const auto extra = [&](Currency valor, const char *codigo) {
      if (valor > Currency())
        append(inicio + u"   "_s + QLatin1String(codigo) + QString(14, u' ') + u"00000000000"_s + Valor(valor, 2, 12) +
               QString(48, u'0') + u"0000"_s);
    };
    extra(frete, "991");
    extra(seguro, "992");
    extra(pisCofins, "993");
    extra(outras, "999");
  });
}

void TSINTEGRA::Reg60M()
{
  if (!GravarDadosECF)
    return;
  PassoSintegra("Reg60M", [&] {
    struct Reducao
    {
      qint64 id;
      QDate dia;
      QString serie;
    };
    QList<Reducao> reducoes;
    QList<QString> linhas;
    {
      QSqlQuery q = ExecutarPreparado(fConector, kSqlReducoes60M, {FDataInicio, FDataFim});
      while (q.next()) {
        const QDate dia = q.value(QLatin1String("dtMovimento")).toDate();
        const QString serie = TextoSintegra(q, "numFabricacao");
        const Currency gt = MoedaSintegra(q, "gt");
        linhas << u"60M"_s + Data(dia) + X(serie, 20) + N(TextoSintegra(q, "numECF"), 3) + u"2D"_s +
                      N(TextoSintegra(q, "cooInicial"), 6) + N(TextoSintegra(q, "cooFinal"), 6) +
                      N(TextoSintegra(q, "crz"), 6) + N(TextoSintegra(q, "cro"), 3) +
                      Valor(gt - MoedaSintegra(q, "gtInicial"), 2, 16) + Valor(gt, 2, 16) + QString(37, u' ');
        reducoes << Reducao{q.value(0).toLongLong(), dia, serie};
      }
    }
    for (qsizetype i = 0; i < reducoes.size(); ++i) {
      append(linhas.at(i));
      Reg60A(reducoes.at(i).id, reducoes.at(i).dia, reducoes.at(i).serie);
      Reg60D(reducoes.at(i).dia);
    }
  });
}

void TSINTEGRA::Reg60A(qint64 idReducao, const QDate &dia, const QString &numFabricacao)
{
  PassoSintegra("Reg60A", [&] {
    QSqlQuery q = ExecutarPreparado(fConector, kSqlTotais60A, {idReducao, idReducao});
    while (q.next()) {
      QString codigo = TextoSintegra(q, "codigo");
      const QChar primeira = codigo.isEmpty() ? QChar() : codigo.at(0).toUpper();
      if (primeira == u'A' || primeira == u'O')
        continue;
      if (primeira == u'C')
        codigo = u"CANC"_s;
      else if (primeira == u'D')
        codigo = u"DESC"_s;
      append(u"60A"_s + Data(dia) + X(numFabricacao, 20) + X(codigo, 4) + Valor(MoedaSintegra(q, "valor"), 2, 12) +
             QString(79, u' '));
    }
  });
}

void TSINTEGRA::Reg60D(const QDate &dia)
{
  PassoSintegra("Reg60D", [&] {
    QSqlQuery q = ExecutarPreparado(fConector, kSqlItens60D, {dia});
    while (q.next()) {
      const QString aliquota = TextoSintegra(q, "codAliquota");
      QString situacao = aliquota.size() == 5 ? aliquota.mid(1, 4) : aliquota.left(1);
      if (TextoSintegra(q, "stMov") == u"C" || TextoSintegra(q, "cancelado") != u"N")
        situacao = u"CANC"_s;
      append(u"60D"_s + Data(q.value(QLatin1String("dtMovimentacao")).toDate()) + X(TextoSintegra(q, "numFabricacao"), 20) +
             X(TextoSintegra(q, "idProduto"), 14) + Valor(MoedaSintegra(q, "qtde"), 3, 13) +
             Valor(MoedaSintegra(q, "subTotal"), 2, 16) + Valor(MoedaSintegra(q, "bcICMS"), 2, 16) + X(situacao, 4) +
             Valor(MoedaSintegra(q, "vICMS"), 2, 13) + QString(19, u' '));
    }
  });
}

void TSINTEGRA::Reg75()
{
  PassoSintegra("Reg75", [&] {
    QSqlQuery q = ExecutarPreparado(fConector, kSqlProdutos75, {FDataInicio, FDataFim});
    while (q.next()) {
      const Currency qtde = MoedaSintegra(q, "qtde");
      const Currency bcSt = MoedaSintegra(q, "bcICMSST");
      // A zero quantity has no unit base.
      const Currency unitario = qtde.IsZero() ? Currency() : bcSt / qtde;
      QString nome = TextoSintegra(q, "nome");
      while (nome.startsWith(u' '))
        nome.remove(0, 1);
      append(u"75"_s + Data(FDataInicio) + Data(FDataFim) + X(TextoSintegra(q, "idProduto"), 14) +
             X(TextoSintegra(q, "ncm"), 8) + X(nome, 53) + X(TextoSintegra(q, "un"), 6) + u"00000"_s +
             Valor(MoedaSintegra(q, "pICMS"), 2, 4) + Valor(MoedaSintegra(q, "pRedICMS"), 2, 5) + Valor(unitario, 2, 13));
    }
  });
}

void TSINTEGRA::CalQuantidade()
{
  PassoSintegra("CalQuantidade", [&] {
    lstReg90.clear();
    for (const QString &l : std::as_const(*this))
      AddReg90(l.left(2), 1);
    const qint64 linhas = size();
    const qint64 entradas = lstReg90.size() + 1;
    const qint64 linhas90 = (entradas + 8) / 9;
    AddReg90(u"99"_s, linhas + linhas90);
  });
}

void TSINTEGRA::AddReg90(const QString &registro, qint64 quantidade)
{
  PassoSintegra("AddReg90", [&] {
    const int tipo = registro.toInt();
    if (tipo == 10 || tipo == 11 || tipo == 90)
      return;
    for (TReg90 &r : lstReg90)
      if (r.Registro() == registro) {
        r.Somar(quantidade);
        return;
      }
    lstReg90.append(TReg90(registro, quantidade));
  });
}

void TSINTEGRA::Reg90()
{
  PassoSintegra("Reg90", [&] {
    const TEmpresa &e = Empresa();
    const qint64 linhas90 = (lstReg90.size() + 8) / 9;
    QString entradas;
    int n = 0;
    for (qsizetype i = 0; i < lstReg90.size(); ++i) {
      entradas += lstReg90.at(i).Registro() + N(lstReg90.at(i).Quantidade(), 8);
      if (++n == 9 || i == lstReg90.size() - 1) {
        append(u"90"_s + Documento(e.CNPJ) + X(Limpo(e.IE), 14) + X(entradas, 95) + QString::number(linhas90));
        entradas.clear();
        n = 0;
      }
    }
  });
}
