#pragma once
// Fixed-list combo of "[code] text" items that can be set by code without firing Change.
#include <QComboBox>
#include <QVariant>

class TComboBoxEx2 : public QComboBox
{
  Q_OBJECT
public:
  explicit TComboBoxEx2(QWidget *parent = nullptr);

  QStringList Items() const;
  void SetItems(const QStringList &itens);
  // The list opens when the box is entered from the keyboard.
  bool AutoDrop() const { return m_autoDrop; }
  void SetAutoDrop(bool valor) { m_autoDrop = valor; }
  // Setting the index by code fires Change only when this is true.
  bool ActiveChangeIndex() const { return m_ativaMudanca; }
  void SetActiveChangeIndex(bool valor) { m_ativaMudanca = valor; }

  int ItemIndex() const { return currentIndex(); }
  void SetItemIndex(int indice);
  // The code between "[" and "]" of the shown item (text); -1 when it has no "]".
  QVariant GetCode() const;
  // The shown item without its code.
  QString GetText() const;
  // Selects the first item whose code equals `codigo` as text, else `padrao`.
  void SetIndexByCode(const QVariant &codigo, int padrao);
  void Clear();

  void showPopup() override;
  void hidePopup() override;

signals:
  void Change();

protected:
  void focusInEvent(QFocusEvent *e) override;
  void enterEvent(QEnterEvent *e) override;
  void leaveEvent(QEvent *e) override;

private:
  static QString CodigoDe(const QString &item, bool *tem);
  void DefinirSemEvento(int indice);

  bool m_autoDrop = true;
  bool m_ativaMudanca = false;
  bool m_silencio = false;
  bool m_mouseSobre = false;
  int m_indiceAberto = -1;
  QString m_textoAberto;
};
