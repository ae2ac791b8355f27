#pragma once
// What the paper pages of the account documents share: elements made in one call and the place
// and date line.
#include "data/Empresa.h"
#include "platform/report/Relatorio.h"

TRelElemento Elemento(TRelTipoElemento tipo, const QString &nome, const QRectF &area, const QString &texto = {});
// A label added to the band, bold or not, with its alignment.
TRelElemento &TextoBanda(TRelBanda &b, const QString &nome, const QRectF &area, const QString &texto, bool negrito = false,
                         Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignVCenter);
// A memo added to the band, aligned to its top left.
TRelElemento &MemoBanda(TRelBanda &b, const QString &nome, const QRectF &area, const QString &texto);

// The framed "EMITENTE" band under pai: the name, then CPF\CNPJ, Cidade, Bairro, Logradouro, Número
// and CEP with their values.
TRelBanda &BandaEmitente(TRelBanda &pai, const QString &nomeBanda, const QString &nome, const QStringList &valores);
// The place-and-date band under pai, right-aligned, with the signature line and the name under it.
void BandaAssinatura(TRelBanda &pai, const QString &nomeBanda, const TEmpresa &empresa, const QString &nomeRotulo,
                     const QString &assinatura);

// "dd/MM/yyyy"; empty for day 0 or no date.
QString DataDocumento(const QDateTime &valor);
QString DataDocumento(const QDate &valor);

// "Natal - RN, segunda-feira, 9 de março de 2026": the company's place and today's long date.
QString LocalDataHoje(const TEmpresa &empresa);
