#include "printing/labels/ConfigEtiqueta.h"

#include "foundation/Configuracoes.h"
#include "core/Exceptions.h"
#include "platform/db/Transacao.h"

#include <QImage>

using namespace Qt::StringLiterals;

TValoresConfigEtq LerConfigEtq(const QString &grupo, const QSqlDatabase &conexao)
{
  TValoresConfigEtq v;
  try {
    auto ler = [&](const QString &chave, const QVariant &padrao) { return GetConfig(grupo, chave, padrao, conexao); };
    v.porta = ler(u"porta"_s, v.porta).toString();
    v.modelo = ler(u"modelo"_s, v.modelo).toInt();
    v.dpi = ler(u"dpi"_s, v.dpi).toInt();
    v.tipo = ler(u"tipo"_s, v.tipo).toString();
    v.qtdeColunas = ler(u"qtdeColunas"_s, v.qtdeColunas).toString();
    v.tabelaPreco = ler(u"tabelaPreco"_s, v.tabelaPreco).toString();
    v.retorno = ler(u"retorno"_s, v.retorno).toString();
    v.avanco = ler(u"avanco"_s, v.avanco).toInt();
    v.inverter = ler(u"inverter"_s, v.inverter).toString().compare(u"True"_s, Qt::CaseInsensitive) == 0;
    v.temperatura = ler(u"temperatura"_s, v.temperatura).toInt();
    v.borda = ler(u"borda"_s, v.borda).toInt();
    v.intervalo = ler(u"intervalo"_s, v.intervalo).toInt();
    v.largura = ler(u"largura"_s, v.largura).toInt();
    v.altura = ler(u"altura"_s, v.altura).toInt();
    v.margemSuperior = ler(u"margemSuperior"_s, v.margemSuperior).toInt();
    v.margemEsquerda = ler(u"margemEsquerda"_s, v.margemEsquerda).toInt();
    v.caminhoImagem = ler(u"caminhoImagem"_s, v.caminhoImagem).toString();
  } catch (...) {
    EncerrarLeitura(conexao);
    throw;
  }
  EncerrarLeitura(conexao);
  return v;
}

void GravarConfigEtq(const QString &grupo, const TValoresConfigEtq &v, const QSqlDatabase &conexao)
{
  TTransacao t(conexao);
  auto gravar = [&](const QString &chave, const QVariant &valor) { SetConfig(grupo, chave, valor, conexao, false); };
  gravar(u"porta"_s, v.porta);
  gravar(u"modelo"_s, v.modelo);
  gravar(u"dpi"_s, v.dpi);
  gravar(u"tipo"_s, v.tipo);
  gravar(u"qtdeColunas"_s, v.qtdeColunas);
  gravar(u"tabelaPreco"_s, v.tabelaPreco);
  gravar(u"retorno"_s, v.retorno);
  gravar(u"avanco"_s, v.avanco);
  gravar(u"inverter"_s, v.inverter);
  gravar(u"temperatura"_s, v.temperatura);
  gravar(u"borda"_s, v.borda);
  gravar(u"intervalo"_s, v.intervalo);
  gravar(u"largura"_s, v.largura);
  gravar(u"altura"_s, v.altura);
  gravar(u"margemSuperior"_s, v.margemSuperior);
  gravar(u"margemEsquerda"_s, v.margemEsquerda);
  gravar(u"caminhoImagem"_s, v.caminhoImagem);
  t.commit();
}

bool EhBitmapMonocromatico(const QString &arquivo)
{
  QImage img;
  if (!img.load(arquivo))
    throw EFileError(u"Não foi possível carregar a imagem: "_s + arquivo);
  return img.depth() == 1;
}
