#pragma once
// Date box driven part by part from the keyboard: the text is "dd/mm/yyyy" (or "dd/mm/yyyy hh:nn:ss"),
// Left and Right jump between parts, Up and Down add or take one from the part under the caret.
#include "platform/ui/FieldDataLink.h"

#include <QDateTime>
#include <QLineEdit>

class QAction;

class TDateEditEx : public QLineEdit
{
  Q_OBJECT
public:
  explicit TDateEditEx(QWidget *parent = nullptr);

  bool ReadOnlyEx() const { return isReadOnly(); }
  void SetReadOnlyEx(bool valor);
  QColor ColorReadOnly() const { return m_corSomenteLeitura; }
  void SetColorReadOnly(const QColor &cor) { m_corSomenteLeitura = cor; }
  QColor ColorSelection() const { return m_corSelecao; }
  void SetColorSelection(const QColor &cor) { m_corSelecao = cor; }
  // SetDate fires Change only when this is true.
  bool ActiveChangeValue() const { return m_ativaMudanca; }
  void SetActiveChangeValue(bool valor) { m_ativaMudanca = valor; }
  // With the time part "hh:nn:ss" after the date.
  bool ExibirHora() const { return m_hora; }
  void SetExibirHora(bool valor);

  // Invalid when the text is not a date.
  QDateTime Date() const;
  void SetDate(const QDateTime &data);

  // Small buttons inside the box, at its right: "today" (tooltip "Hoje") and "now" ("Agora").
  void SetBotaoHoje(bool valor);
  void SetBotaoAgora(bool valor);
  QAction *AcaoHoje() const { return m_acaoHoje; }
  QAction *AcaoAgora() const { return m_acaoAgora; }
  // Time of day "today" gives a box with the time part (an end of period takes 23:59:59).
  QTime HoraHoje() const { return m_horaHoje; }
  void SetHoraHoje(const QTime &hora) { m_horaHoje = hora; }
  // A text that is no date becomes today when the operator leaves the box or presses Enter.
  bool HojeSeInvalida() const { return m_hojeSeInvalida; }
  void SetHojeSeInvalida(bool valor) { m_hojeSeInvalida = valor; }
  // What the buttons do: as a typed date, Change and then editingFinished; nothing when read-only.
  void Hoje();
  void Agora();

  QSize minimumSizeHint() const override;
  QSize sizeHint() const override;

  // Position of the caret the part navigation reads (selection start when there is a selection).
  int Caret() const { return hasSelectedText() ? selectionStart() : cursorPosition(); }

signals:
  // The date changed (typed, Up/Down, or SetDate with ActiveChangeValue).
  void Change();

protected:
  void focusInEvent(QFocusEvent *e) override;
  void focusOutEvent(QFocusEvent *e) override;
  void keyPressEvent(QKeyEvent *e) override;
  void keyReleaseEvent(QKeyEvent *e) override;
  void mouseReleaseEvent(QMouseEvent *e) override;

private:
  void Navegar(int tecla, int caret);
  void Selecionar(int inicio, int tamanho);
  void Somar(int passo);
  void Escrever(const QDateTime &data);
  QAction *Botao(QAction *&acao, bool relogio, const QString &dica, void (TDateEditEx::*ao)());
  QDateTime DiaDeHoje() const;
  void Marcar(const QDateTime &data);
  void Pressionar(const QDateTime &data);
  void CorrigirInvalida();
  QString Formato() const;

  QColor m_corSelecao;
  QColor m_corSomenteLeitura;
  QColor m_corSalva;
  bool m_ativaMudanca = false;
  bool m_hora = false;
  bool m_hojeSeInvalida = false;
  QTime m_horaHoje{0, 0};
  QAction *m_acaoHoje = nullptr;
  QAction *m_acaoAgora = nullptr;
  int m_ultimaInicio = 0;
  int m_ultimaTamanho = 2;
  int m_caretLivre = -1; // caret after Left/Right when no part was selected
};

// Data-aware: every change goes to the field at once; a text that is no date becomes today.
class TDBDateEditEx : public TDateEditEx
{
  Q_OBJECT
public:
  explicit TDBDateEditEx(QWidget *parent = nullptr);
  TDataSet *DataSet() const { return m_link->DataSet(); }
  void SetDataSet(TDataSet *ds) { m_link->SetDataSet(ds); }
  QString DataField() const { return m_link->FieldName(); }
  void SetDataField(const QString &campo) { m_link->SetFieldName(campo); }

protected:
  void focusOutEvent(QFocusEvent *e) override;

private:
  void Mostrar();
  void Gravar();

  TFieldDataLink *m_link;
  bool m_mostrando = false;
};
