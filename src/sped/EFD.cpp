#include "sped/EFD.h"

#include "core/Cp1252.h"
#include "core/Datas.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "data/EmpresaAtual.h"
#include "platform/db/Transacao.h"

#include <QDir>
#include <algorithm>
#include <QFileInfo>
#include <QSaveFile>

namespace efd {

namespace {

const QSqlDatabase &Exigido(const QSqlDatabase &conector)
{
  if (!conector.isValid())
    throw Exception(QStringLiteral("Informe um conector."));
  return conector;
}

// Ends the run's reads whatever way it leaves, so no snapshot outlives it.
class TFimLeitura
{
public:
  explicit TFimLeitura(const QSqlDatabase &c) : fConector(c) {}
  ~TFimLeitura()
  {
    try {
      EncerrarLeitura(fConector);
    } catch (...) {
    }
  }
  TFimLeitura(const TFimLeitura &) = delete;
  TFimLeitura &operator=(const TFimLeitura &) = delete;

private:
  const QSqlDatabase &fConector;
};

} // namespace

TEFD::TEFD(const QSqlDatabase &conector)
    : fConector(Exigido(conector)), FBloco0(conector), FBlocoB(conector), FBlocoC(conector), FBlocoD(conector),
      FBlocoE(conector), FBlocoG(conector), FBlocoH(conector), FBlocoK(conector),
      FBloco1(conector), FBloco9(conector)
{
}

QString TEFD::NomeArquivoErros(const QString &arquivo)
{
  const QFileInfo f(arquivo);
  const QString sufixo = f.suffix().isEmpty() ? QString() : u'.' + f.suffix();
  return f.dir().filePath(f.completeBaseName() + QStringLiteral("_Erros") + sufixo);
}

void TEFD::Gerar()
{
  FBloco0.SetDataInicio(FDataInicio);
  FBloco0.SetDataFim(FDataFim);
  FBloco0.SetGravarDadosLMC(GravarDadosLMC);
  if (GerarInventario)
    FBloco0.SetDataInventario(DataInventario);
  FBlocoC.SetPerffil(Empresa().Perfil);
  FBlocoC.SetGravarDadosECF(GravarDadosECF);
  FBlocoC.SetGravarDadosLMC(GravarDadosLMC);
  FBlocoC.SetDataInicio(FDataInicio);
  FBlocoC.SetDataFim(FDataFim);
  FBlocoC.SetOrigemCSTs(OrigemCSTs);
  FBlocoE.SetDataInicio(FDataInicio);
  FBlocoE.SetDataFim(FDataFim);
  // Without the inventory asked for, block H has no date and stays empty.
  FBlocoH.SetDataFim(GerarInventario ? DataInventario : QDate());
  FBlocoK.SetDataInicio(FDataInicio);
  FBlocoK.SetDataFim(FDataFim);
  FBloco1.SetDataInicio(FDataInicio);
  FBloco1.SetDataFim(FDataFim);
  FBloco1.SetGravarDadosLMC(GravarDadosLMC);

  ExibirProgresso(QStringLiteral("EFD - SPED"), QStringLiteral("Iniciando Exportação"), QStringLiteral("..."), 9);
  IncrementarProgresso(1000);
  const auto bloco = [this](const QString &nome, const auto &linhas) {
    ExibirProgresso(QString(), QStringLiteral("Gerando Bloco ") + nome, QStringLiteral("..."), 0);
    append(linhas());
    IncrementarProgresso(600);
  };
  bloco(QStringLiteral("0"), [this]() -> const QStringList & { return FBloco0.GetStrings(); });
  bloco(QStringLiteral("B"), [this]() -> const QStringList & { return FBlocoB.GetStrings(); });
  bloco(QStringLiteral("C"), [this]() -> const QStringList & { return FBlocoC.GetStrings(); });
  bloco(QStringLiteral("D"), [this]() -> const QStringList & { return FBlocoD.GetStrings(); });
  FBlocoE.SetLstC190(&FBlocoC.LstC190());
  FBlocoE.SetLinhasC(&FBlocoC);
  bloco(QStringLiteral("E"), [this]() -> const QStringList & { return FBlocoE.GetStrings(); });
  bloco(QStringLiteral("G"), [this]() -> const QStringList & { return FBlocoG.GetStrings(); });
  bloco(QStringLiteral("H"), [this]() -> const QStringList & { return FBlocoH.GetStrings(); });
  bloco(QStringLiteral("K"), [this]() -> const QStringList & {
    FBlocoK.SetIDs(FBloco0.IDs());
    return FBlocoK.GetStrings();
  });
  bloco(QStringLiteral("1"), [this]() -> const QStringList & { return FBloco1.GetStrings(); });
  bloco(QStringLiteral("9"), [this]() -> const QStringList & {
    FBloco9.SetBlocos(*this);
    return FBloco9.GetStrings();
  });
}

QString TEFD::Salvar(const QString &arquivo)
{
  fSemErros = true;
  fArqErros.clear();
  QString resultado;
  clear();
  TFimLeitura fim(fConector);
  try {
    Gerar();
    QStringList erros;
    // Block B never reports any.
    for (TBaseEFD *b : std::initializer_list<TBaseEFD *>{&FBloco0, &FBlocoC, &FBlocoD, &FBlocoE, &FBlocoG, &FBlocoH,
                                                          &FBlocoK, &FBloco1, &FBloco9})
      erros << b->GetErros();
    if (erros.isEmpty()) {
      ExibirProgresso(QString(), QStringLiteral("Exportação concluída com Sucesso!"), QStringLiteral(" "), 0);
      GravarArquivoEFD(arquivo, *this);
      resultado = arquivo;
    } else {
      ExibirProgresso(QString(), QStringLiteral("Erro ao Exportar Aquivo SPED!"), QStringLiteral(" "), 0);
      fArqErros = NomeArquivoErros(arquivo);
      GravarArquivoEFD(fArqErros, erros);
      fSemErros = false;
    }
  } catch (const std::exception &e) {
    FecharProgresso();
    throw Exception(QStringLiteral("TEFD.Salvar\r") + ExceptionMessage(e));
  }
  FecharProgresso();
  return resultado;
}

void GravarArquivoEFD(const QString &arquivo, const QStringList &linhas)
{
  qsizetype tamanho = 0;
  for (const QString &l : linhas)
    tamanho += l.size() + 2;
  QByteArray dados;
  dados.reserve(tamanho);
  // A line of Latin-1 characters alone goes as it is; others through the character table.
  const auto latin1 = [](QChar c) { return c.unicode() < 0x80 || (c.unicode() >= 0xA0 && c.unicode() <= 0xFF); };
  for (const QString &l : linhas) {
    dados += std::all_of(l.begin(), l.end(), latin1) ? l.toLatin1() : ParaLatin1(l);
    dados += "\r\n";
  }
  QSaveFile f(arquivo);
  if (!f.open(QIODevice::WriteOnly) || f.write(dados) != dados.size() || !f.commit())
    throw EFileError(QStringLiteral("Não foi possível gravar o arquivo ") + QDir::toNativeSeparators(arquivo) +
                     QStringLiteral(": ") + f.errorString());
}

} // namespace efd
