#include "payments/tef/TEF.h"

#include "core/Exceptions.h"
#include "core/IniFile.h"
#include "core/LogErro.h"
#include "core/Numeros.h"
#include "core/Pastas.h"
#include "core/Texto.h"

#include <QFile>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tef {

namespace {

const QString kArquivo = QStringLiteral("ListaTransacoesEfetuadas.ini");

std::unique_ptr<ATEF> &Ativo()
{
  static std::unique_ptr<ATEF> driver;
  return driver;
}

QString &CnpjEmpresa()
{
  static QString cnpj;
  return cnpj;
}

// Stored amounts use "."; a file written by an older station may hold the pt-BR comma.
Currency LerValor(const QString &texto)
{
  bool ok = false;
  double v = QLocale::c().toDouble(texto.trimmed(), &ok);
  if (!ok)
    v = LocaleBR().toDouble(texto.trimmed(), &ok);
  return ok ? Currency::FromDouble(v) : Currency();
}

} // namespace

void PreencherBrancos(TDadosNFCe &dados)
{
  if (dados.BinCartao.isEmpty())
    dados.BinCartao = QStringLiteral("000000");
  if (dados.DonoCartao.isEmpty())
    dados.DonoCartao = QStringLiteral("Indefinida");
  dados.DataExpiracao = FormatarDataExpiracao(dados.DataExpiracao);
  if (dados.UltimosQuatroDigitos.isEmpty())
    dados.UltimosQuatroDigitos = QStringLiteral("0000");
  if (dados.InstituicaoFinanceira.isEmpty())
    dados.InstituicaoFinanceira = QStringLiteral("Indefinida");
}

QString FormatarDataExpiracao(const QString &data)
{
  if (data.isEmpty())
    return QStringLiteral("00/00");
  if (data.size() != 4)
    return data;
  const QString a = data.left(2);
  const QString b = data.right(2);
  const QString s = b.toInt() < a.toInt() ? b + a : a + b;
  return s.left(2) + u'/' + s.mid(2);
}

int BandeiraNFCe(int bandeira) { return bandeira >= 1 && bandeira <= 9 ? bandeira : 99; }

// ---- TListaTransacoesEfetuadas

TTransacaoEfetuada *TListaTransacoesEfetuadas::Add(std::unique_ptr<TTransacaoEfetuada> t)
{
  fItens.push_back(std::move(t));
  return fItens.back().get();
}

void TListaTransacoesEfetuadas::Delete(int i) { fItens.erase(fItens.begin() + i); }

void TListaTransacoesEfetuadas::DefinirArquivo()
{
  if (fArquivoDeDados.isEmpty())
    fArquivoDeDados = PastaPrograma() + kArquivo;
}

QString TListaTransacoesEfetuadas::CodificarComprovante(const QStringList &linhas)
{
  QStringList partes;
  partes.reserve(linhas.size());
  for (QString l : linhas) {
    l.replace(u'\\', QStringLiteral("\\\\"));
    l.remove(u'\r');
    partes << l;
  }
  QString valor = partes.join(QStringLiteral("\\n"));
  // The INI layer trims a value: spaces at its ends are written "\s".
  qsizetype inicio = 0;
  while (inicio < valor.size() && valor[inicio] == u' ')
    ++inicio;
  qsizetype fim = valor.size();
  while (fim > inicio && valor[fim - 1] == u' ')
    --fim;
  return QStringLiteral("\\s").repeated(inicio) + valor.mid(inicio, fim - inicio) +
         QStringLiteral("\\s").repeated(valor.size() - fim);
}

QStringList TListaTransacoesEfetuadas::DecodificarComprovante(const QString &valor)
{
  QStringList linhas;
  if (valor.isEmpty())
    return linhas;
  QString atual;
  for (qsizetype i = 0; i < valor.size(); ++i) {
    const QChar c = valor[i];
    if (c == u'\\' && i + 1 < valor.size() && valor[i + 1] == u'\\') {
      atual += u'\\';
      ++i;
    } else if (c == u'\\' && i + 1 < valor.size() && valor[i + 1] == u's') {
      atual += u' ';
      ++i;
    } else if (c == u'\\' && i + 1 < valor.size() && valor[i + 1] == u'n') {
      linhas << atual;
      atual.clear();
      ++i;
    } else {
      atual += c;
    }
  }
  linhas << atual;
  return linhas;
}

void TListaTransacoesEfetuadas::GravarArquivo()
{
  DefinirArquivo();
  // A fresh file beside the old one, renamed over it: no stale sections, and a crash never
  // leaves half a list.
  const QString novo = fArquivoDeDados + QStringLiteral(".novo");
  QFile::remove(novo);
  {
    TIniFile ini(novo);
    const QString geral = QStringLiteral("GERAL");
    ini.WriteString(geral, QStringLiteral("QTDE"), QString::number(Count()));
    for (int i = 0; i < Count(); ++i) {
      const TTransacaoEfetuada *t = Items(i);
      const QString s = QString::number(i);
      ini.WriteString(s, QStringLiteral("NumeroControle"), t->NumeroControle());
      ini.WriteString(s, QStringLiteral("COO"), QString::number(t->COO()));
      ini.WriteString(s, QStringLiteral("FormaPgto"), t->FormaPgto());
      ini.WriteString(s, QStringLiteral("Comprovante1Via"), CodificarComprovante(t->Comprovante1Via()));
      ini.WriteString(s, QStringLiteral("Comprovante2Via"), CodificarComprovante(t->Comprovante2Via()));
      ini.WriteString(s, QStringLiteral("QtdeParcelas"), QString::number(t->QtdeParcelas()));
      ini.WriteString(s, QStringLiteral("ValorOperacao"), t->ValorOperacao().ToString());
      ini.WriteString(s, QStringLiteral("ImpressoCCD"), t->ImpressoCCD() ? QStringLiteral("1") : QStringLiteral("0"));
      ini.WriteString(s, QStringLiteral("Tipo"), QString::number(int(t->Tipo())));
    }
    ini.Gravar();
  }
  if (std::rename(QFile::encodeName(novo).constData(), QFile::encodeName(fArquivoDeDados).constData()) != 0) {
    QFile::remove(novo);
    throw EFileError(QStringLiteral("Não foi possível gravar o arquivo ") + fArquivoDeDados);
  }
}

void TListaTransacoesEfetuadas::LerArquivo()
{
  DefinirArquivo();
  const TIniFile ini(fArquivoDeDados);
  // The file is written by this program but lives on the disk: the sections it holds say which
  // transactions there are, never the count, which may be damaged or made up.
  QList<qint64> numeros;
  for (const QString &secao : ini.Sections()) {
    bool ok = false;
    const qint64 n = secao.toLongLong(&ok);
    if (ok && n >= 0 && secao == QString::number(n))
      numeros << n;
  }
  std::sort(numeros.begin(), numeros.end());
  const QString qtde = ini.ReadString(QStringLiteral("GERAL"), QStringLiteral("QTDE"), QString()).trimmed();
  if (ini.Existe() && qtde != QString::number(numeros.size()) && !(qtde.isEmpty() && numeros.isEmpty())) {
    try {
      GravarLogErro(QStringLiteral("Arquivo de transações TEF ") + fArquivoDeDados + QStringLiteral(": QTDE=") + qtde +
                    QStringLiteral(", seções encontradas: ") + QString::number(numeros.size()));
    } catch (const std::exception &) {
      // The transactions are read whether the note could be written or not.
    }
  }
  for (const qint64 i : std::as_const(numeros)) {
    const QString s = QString::number(i);
    auto t = std::make_unique<TTransacaoEfetuada>();
    t->SetNumeroControle(ini.ReadString(s, QStringLiteral("NumeroControle"), QString()));
    t->SetCOO(ini.ReadString(s, QStringLiteral("COO"), QStringLiteral("0")).trimmed().toInt());
    t->SetFormaPgto(ini.ReadString(s, QStringLiteral("FormaPgto"), QString()));
    t->Comprovante1Via() = DecodificarComprovante(ini.ReadString(s, QStringLiteral("Comprovante1Via"), QString()));
    t->Comprovante2Via() = DecodificarComprovante(ini.ReadString(s, QStringLiteral("Comprovante2Via"), QString()));
    t->SetQtdeParcelas(ini.ReadString(s, QStringLiteral("QtdeParcelas"), QStringLiteral("0")).trimmed().toInt());
    t->SetValorOperacao(LerValor(ini.ReadString(s, QStringLiteral("ValorOperacao"), QStringLiteral("0"))));
    t->SetImpressoCCD(ini.ReadString(s, QStringLiteral("ImpressoCCD"), QStringLiteral("0")).trimmed() == u"1");
    const int tipo = ini.ReadString(s, QStringLiteral("Tipo"), QStringLiteral("0")).trimmed().toInt();
    t->SetTipo(tipo >= ttCredito && tipo <= ttPrivateLabel ? TTipoTransacao(tipo) : ttCredito);
    Add(std::move(t));
  }
}

void TListaTransacoesEfetuadas::ApagaArquivo()
{
  DefinirArquivo();
  QFile::remove(fArquivoDeDados);
}

// ---- ATEF

ATEF::ATEF() = default;
ATEF::~ATEF() = default;

QString ATEF::FormatarCampoTexto(const QString &texto, int tamanho)
{
  return texto.left(tamanho).leftJustified(tamanho, u' ');
}

QString ATEF::FormatarCampoNumero(qint64 numero, int tamanho)
{
  return QString::number(numero).left(tamanho).rightJustified(tamanho, u'0');
}

QString ATEF::FormatarCampoValor(Currency valor, int tamanho, int decimais)
{
  // Fixed notation, ties away from zero, as the card networks round.
  return RemoverCaracteresEspeciais(FormatarValor(valor, ffFixed, decimais)).left(tamanho).rightJustified(tamanho, u'0');
}

void ATEF::Relancar(const QString &origem, const std::exception &e)
{
  throw Exception(origem + u'\r' + ExceptionMessage(e));
}

ATEF *TEFAtivo() { return Ativo().get(); }
void SetTEFAtivo(std::unique_ptr<ATEF> driver) { Ativo() = std::move(driver); }

void DesfazerTransacoesPendentes(ATEF &driver)
{
  TListaTransacoesEfetuadas &lista = driver.GetTransacoesEfetuadas();
  if (lista.Count() > 0)
    driver.FinalizaTransacao();
  lista.ApagaArquivo();
  lista.Clear();
}

QString TextoTransacaoNaoEfetuada() { return QStringLiteral("Transação não efetuada."); }

QString CNPJEmpresaTEF() { return CnpjEmpresa(); }
void SetCNPJEmpresaTEF(const QString &cnpj) { CnpjEmpresa() = cnpj; }

QString NomeSoftwareHouse() { return QStringLiteral("Vorda Sistemas Ltda"); }
QString CNPJSoftwareHouse() { return QStringLiteral("11222333000181"); }

} // namespace tef
