#pragma once
// The steps both monthly deliveries to the accountant share (the fiscal files and the accounting
// export): the accountant's address asked for when the company has none, the archive written with
// its failure notice, and the period's NF-e and CF-e XML month folders. The fiscal layer answers
// the XML folders through the collector it registers here.
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

// The month folders of the period's issued documents; errors raise and are shown by the caller.
using TColetaXmls = std::function<QStringList(const QDate &inicio, const QDate &fim, const QSqlDatabase &conexao)>;
void RegistrarColetaXmls(TColetaXmls nfe, TColetaXmls cfe);

// True when the company has an accountant's address, or the operator typed one with "@" and ".com";
// that one is committed at once and kept in the company record. Messages carry the titulo.
bool ConferirEmailContador(const QSqlDatabase &conexao, const QString &titulo);
// The ZIP of itens (folders by their last two levels); a failure shows the 2-second notice.
bool CompactarParaContador(const QStringList &itens, const QString &arquivo, const QString &titulo);
// The NF-e and then the CF-e month folders of the period; an exception of either is shown and that
// side gives nothing.
QStringList XmlsDoPeriodo(const QDate &inicio, const QDate &fim, const QSqlDatabase &conexao, const QString &titulo);
