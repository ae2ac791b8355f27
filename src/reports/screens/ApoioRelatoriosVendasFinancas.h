#pragma once
// Pieces the sales and finance report screens of this family share: the people lookup with its
// twelve columns, text boxes and "..." buttons of the filter panels, labels of the report bands and
// the sums of a summary.
#include "platform/report/Relatorio.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStringList>

namespace uRelVendasFinancas {

// The people lookup over `pessoas` p and `cidades` c with "ID", "RazaoSocial" and the other ten
// columns, restricted by condicao and by the search words on every column, ordered by name.
inline QString ListaPessoasSql(const QString &condicao)
{
  QStringList busca;
  for (const char *c : {"p.idPessoa", "p.razaoSocial", "p.nomeFantasia", "p.cpfCnpj", "c.Cidade", "c.UF", "p.bairro", "p.logradouro",
                        "p.numero", "p.complemento", "p.tel", "p.cel"})
    busca << QString::fromLatin1(c) + QStringLiteral(" LIKE '%%'");
  return QStringLiteral("SELECT p.idPessoa AS ID, p.razaoSocial AS RazaoSocial, p.nomeFantasia AS NomeFantasia, "
                        "p.cpfCnpj AS 'CPF/CNPJ', c.Cidade, c.UF, p.bairro AS Bairro, p.logradouro AS Logradouro, "
                        "p.numero AS Numero, p.complemento AS Complemento, p.tel AS Telefone, p.cel AS Celular\n"
                        "FROM pessoas p LEFT JOIN cidades c ON c.codCidade = p.codCidade\nWHERE ") +
         condicao + QStringLiteral(" AND (") + busca.join(QStringLiteral(" OR ")) + QStringLiteral(")\nORDER BY RazaoSocial");
}

inline QLineEdit *CaixaFiltro(QWidget *pai, const QString &nome, const QString &texto)
{
  auto *e = new QLineEdit(texto, pai);
  e->setObjectName(nome);
  e->setReadOnly(true);
  return e;
}

inline QPushButton *BotaoLista(QWidget *pai, const QString &nome)
{
  auto *b = new QPushButton(QStringLiteral("..."), pai);
  b->setObjectName(nome);
  return b;
}

// A fixed text of a band; bold for headings.
inline TRelElemento &Texto(TRelBanda &b, const QString &nome, double x, double l, const QString &texto, bool negrito = false,
                           double y = 0, bool direita = false)
{
  auto &e = b.Rotulo(nome, QRectF(x, y, l, 5), texto);
  e.fonte.setBold(negrito);
  if (direita)
    e.alinhamento = Qt::AlignRight | Qt::AlignVCenter;
  return e;
}

inline TRelElemento &CampoBanda(TRelBanda &b, const QString &campo, double x, double l, const QString &mascara = {},
                                bool direita = false)
{
  auto &e = b.Campo(campo, QRectF(x, 0, l, 5), campo, mascara);
  if (direita || !mascara.isEmpty())
    e.alinhamento = Qt::AlignRight | Qt::AlignVCenter;
  return e;
}

// A SUM (or COUNT when campo is empty) over the report or the enclosing group.
inline TRelElemento &Soma(TRelBanda &b, const QString &nome, const QString &campo, double x, double l, const QString &mascara,
                          TRelEscopo escopo, double y = 0)
{
  TRelElemento e;
  e.tipo = campo.isEmpty() ? TRelTipoElemento::Contagem : TRelTipoElemento::Soma;
  e.nome = nome;
  e.campo = campo;
  e.mascara = mascara;
  e.escopo = escopo;
  e.area = QRectF(x, y, l, 5);
  e.alinhamento = Qt::AlignRight | Qt::AlignVCenter;
  e.fonte.setBold(true);
  return b.Adicionar(e);
}

} // namespace uRelVendasFinancas
