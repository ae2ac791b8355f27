#pragma once
// Pieces the sales report screens share: the period edits with their time, the current month as
// the default, binding the period, and buttons whose failures reach the screen's error report.
#include "core/Clock.h"
#include "core/Exceptions.h"
#include "foundation/screens/UlstAuxiliar.h"
#include "platform/db/DataSet.h"
#include "platform/report/Relatorio.h"
#include "platform/ui/DateEditEx.h"
#include "platform/ui/UiAux.h"
#include "reports/screens/PeriodoRelatorio.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <functional>
#include <initializer_list>
#include <optional>

namespace uTelasVendas {

inline void MontarPeriodo(QWidget *pai, QGridLayout *grade, int linha, TDateEditEx *&inicio, TDateEditEx *&fim,
                          const QString &rotulo = QStringLiteral("Período de"), const QString &meio = QStringLiteral(" a "))
{
  uPeriodoRelatorio::CriarComHora(pai, inicio, fim);
  grade->addWidget(new QLabel(rotulo, pai), linha, 0);
  auto *h = new QHBoxLayout;
  h->addWidget(inicio);
  h->addWidget(new QLabel(meio, pai));
  h->addWidget(fim);
  grade->addLayout(h, linha, 1, 1, 3);
  uPeriodoRelatorio::MesAtualComHora(inicio, fim);
}

inline void LigarPeriodo(const TDateEditEx *inicio, const TDateEditEx *fim, std::initializer_list<TDataSet *> dados)
{
  for (TDataSet *d : dados) {
    d->SetParam(QStringLiteral("vzInicio"), inicio->Date());
    d->SetParam(QStringLiteral("vzFim"), fim->Date());
  }
}

// The click runs acao; what it raises goes to the screen's error report under rotina.
inline void Ligar(QWidget *tela, QAbstractButton *botao, const QString &rotina, std::function<void()> acao)
{
  QObject::connect(botao, &QAbstractButton::clicked, tela, [tela, rotina, acao] {
    try {
      acao();
    } catch (const std::exception &e) {
      vzui::FalhaNaTela(tela, rotina, e);
    }
  });
}

// The lookup list over sql (its "%%" marks take the search, valores its other parameters); the
// chosen row's campos, or nothing when the operator gives up. telaCheia maximises the list.
inline std::optional<QVariantMap> Escolher(QWidget *tela, const QSqlDatabase &conexao, const QString &titulo, const QString &sql,
                                           const QStringList &campos, const QVariantMap &valores = {},
                                           const QString &ocultar = {}, bool telaCheia = false)
{
  TlstAuxiliar lista(tela, conexao, telaCheia);
  lista.setWindowTitle(titulo);
  if (!ocultar.isEmpty())
    lista.SetOcultarCampo(ocultar);
  lista.zrqAuxiliar->SetSQL(sql);
  for (auto it = valores.cbegin(); it != valores.cend(); ++it)
    lista.zrqAuxiliar->SetParam(it.key(), it.value());
  if (lista.exec() != QDialog::Accepted || !lista.zrqAuxiliar->Active() || lista.zrqAuxiliar->IsEmpty())
    return std::nullopt;
  QVariantMap escolhido;
  for (const QString &c : campos)
    escolhido.insert(c, lista.zrqAuxiliar->FieldByName(c).AsString());
  return escolhido;
}

// A rule along the top of the area.
inline TRelElemento Linha(const QString &nome, const QRectF &area)
{
  TRelElemento e;
  e.tipo = TRelTipoElemento::Linha;
  e.nome = nome;
  e.area = area;
  return e;
}

// A failure while the report is built, reported as the base's print reports its own.
inline void FalhaRelatorio(QWidget *tela, const QString &rotina, const std::exception &e)
{
  vzui::FalhaNaTela(tela, rotina,
                    Exception(QStringLiteral("Erro ao Imprimir Relatório ") + tela->windowTitle() + u'.' + u'\r' + ExceptionMessage(e)));
}

} // namespace uTelasVendas
