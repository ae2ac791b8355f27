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
