#include "reports/Documentos.h"

#include "core/Clock.h"
#include "core/Datas.h"
#include "core/Numeros.h"

using namespace Qt::StringLiterals;

TRelElemento Elemento(TRelTipoElemento tipo, const QString &nome, const QRectF &area, const QString &texto)
{
  TRelElemento e;
  e.tipo = tipo;
  e.nome = nome;
  e.area = area;
  e.texto = texto;
  return e;
}

TRelElemento &TextoBanda(TRelBanda &b, const QString &nome, const QRectF &area, const QString &texto, bool negrito,
                         Qt::Alignment alinhamento)
{
  TRelElemento &e = b.Rotulo(nome, area, texto);
  e.fonte.setBold(negrito);
  e.alinhamento = alinhamento;
  return e;
}

TRelElemento &MemoBanda(TRelBanda &b, const QString &nome, const QRectF &area, const QString &texto)
{
  TRelElemento e = Elemento(TRelTipoElemento::Memo, nome, area, texto);
  e.alinhamento = Qt::AlignLeft | Qt::AlignTop;
  return b.Adicionar(e);
}

QString LocalDataHoje(const TEmpresa &empresa)
{
  return empresa.Cidade + u" - "_s + empresa.UF + u", "_s + LocaleBR().toString(vz::Today(), QLocale::LongFormat);
}

QString DataDocumento(const QDateTime &valor) { return FormatarDataOuVazio(valor, u"dd/MM/yyyy"_s); }

QString DataDocumento(const QDate &valor) { return DataDocumento(valor.isValid() ? QDateTime(valor, QTime(0, 0)) : QDateTime()); }

TRelBanda &BandaEmitente(TRelBanda &pai, const QString &nomeBanda, const QString &nome, const QStringList &valores)
{
  const double w = 190;
  const QStringList rotulos{u"CPF\\CNPJ"_s, u"Cidade"_s, u"Bairro"_s, u"Logradouro"_s, u"Número"_s, u"CEP"_s};
  TRelBanda &b = pai.AdicionarFilho(nomeBanda, 42);
  b.Adicionar(Elemento(TRelTipoElemento::Quadro, u"QRShapeEmitente"_s, QRectF(0, 1, w, 40))).borda = true;
  TextoBanda(b, u"QRLabelEmitente"_s, QRectF(2, 2, 40, 5), u"EMITENTE"_s, true);
  TextoBanda(b, u"qrlEmitente"_s, QRectF(2, 8, w - 4, 5), nome);
  for (int i = 0; i < rotulos.size(); ++i) {
    TextoBanda(b, u"QRLabelEmit"_s + QString::number(i), QRectF(2, 14 + 4.3 * i, 30, 4.3), rotulos.at(i), true);
    TextoBanda(b, u"qrlEmit"_s + QString::number(i), QRectF(32, 14 + 4.3 * i, w - 34, 4.3), valores.value(i));
  }
  return b;
}

void BandaAssinatura(TRelBanda &pai, const QString &nomeBanda, const TEmpresa &empresa, const QString &nomeRotulo,
                     const QString &assinatura)
{
  const double w = 190;
  TRelBanda &b = pai.AdicionarFilho(nomeBanda, 30);
  TextoBanda(b, u"qrlLocalData"_s, QRectF(0, 2, w, 5), LocalDataHoje(empresa), false, Qt::AlignRight | Qt::AlignVCenter);
  b.Adicionar(Elemento(TRelTipoElemento::Linha, u"QRShapeAssinatura"_s, QRectF(45, 22, 100, 1)));
  TextoBanda(b, nomeRotulo, QRectF(0, 23, w, 5), assinatura, false, Qt::AlignHCenter | Qt::AlignVCenter);
}
