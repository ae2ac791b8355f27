#pragma once
// The rest of the family of data-entry controls: spin box, radio groups, check list, check boxes,
// group box and memos, with their data-aware forms.
#include "platform/ui/FieldDataLink.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QVariant>

class TSpinEditEx : public QSpinBox
{
  Q_OBJECT
public:
  explicit TSpinEditEx(QWidget *parent = nullptr);
  bool ReadOnlyEx() const { return isReadOnly(); }
  // Read-only also hides the spin buttons.
  void SetReadOnlyEx(bool valor);
  QColor ColorReadOnly() const { return m_corSomenteLeitura; }
  void SetColorReadOnly(const QColor &cor) { m_corSomenteLeitura = cor; }

protected:
  void focusInEvent(QFocusEvent *e) override;
  void focusOutEvent(QFocusEvent *e) override;

private:
  QColor m_corSelecao;
  QColor m_corSomenteLeitura;
  QColor m_corSalva;
};

// Radio group whose items carry a value besides their caption.
class TRadioGroupEx : public QGroupBox
{
  Q_OBJECT
public:
  explicit TRadioGroupEx(QWidget *parent = nullptr);
  // Appends an item; without a value the item's value is its caption.
  void AddItem(const QString &legenda, const QVariant &valor = {});
  void ClearItems();
  int ItemIndex() const;
  void SetItemIndex(int indice);
  // The chosen item's value, -1 when none is chosen.
  QVariant IndexByValue() const;
  // Chooses the first item whose value, as text, equals `valor` as text; nothing changes when none does.
  void SetIndexByValue(const QVariant &valor);
  QStringList GetItems() const;
  // Items fill the columns top to bottom, one column after the other.
  void SetColunas(int colunas);
  int Colunas() const { return m_colunas; }

signals:
  void Change();

private:
  void Dispor();
  QButtonGroup *m_grupo;
  QList<QVariant> m_valores;
  int m_colunas = 1;
};

class TDBRadioGroupEx : public TRadioGroupEx
{
  Q_OBJECT
public:
  explicit TDBRadioGroupEx(QWidget *parent = nullptr);
  void SetDataSet(TDataSet *ds) { m_link->SetDataSet(ds); }
  void SetDataField(const QString &campo) { m_link->SetFieldName(campo); }

private:
  TFieldDataLink *m_link;
  bool m_mostrando = false;
};

class TCheckListBoxEx : public QListWidget
{
  Q_OBJECT
public:
  explicit TCheckListBoxEx(QWidget *parent = nullptr) : QListWidget(parent) {}
  // All items replaced, unchecked.
  void SetItems(const QStringList &itens);
  QStringList GetItems() const;
  // The selected item's text; an empty variant when nothing is selected.
  QVariant IndexByValue() const;
  void SetIndexByValue(const QVariant &valor);
  bool Checked(int indice) const;
  void SetChecked(int indice, bool valor);
};

class TCheckBoxEx : public QCheckBox
{
  Q_OBJECT
public:
  explicit TCheckBoxEx(QWidget *parent = nullptr) : QCheckBox(parent) {}
};

// Checked and unchecked values default to 'S' and 'N', the way the tables store flags.
class TDBCheckBoxEx : public QCheckBox
{
  Q_OBJECT
public:
  explicit TDBCheckBoxEx(QWidget *parent = nullptr);
  void SetDataSet(TDataSet *ds) { m_link->SetDataSet(ds); }
  void SetDataField(const QString &campo) { m_link->SetFieldName(campo); }
  void SetValores(const QVariant &marcado, const QVariant &desmarcado);

private:
  TFieldDataLink *m_link;
  QVariant m_marcado = QStringLiteral("S");
  QVariant m_desmarcado = QStringLiteral("N");
  bool m_mostrando = false;
};

class TGroupBoxEx : public QGroupBox
{
  Q_OBJECT
public:
  explicit TGroupBoxEx(QWidget *parent = nullptr) : QGroupBox(parent) {}
};

class TMemoEx : public QPlainTextEdit
{
  Q_OBJECT
public:
  explicit TMemoEx(QWidget *parent = nullptr) : QPlainTextEdit(parent) {}
};

class TDBMemoEx : public TMemoEx
{
  Q_OBJECT
public:
  explicit TDBMemoEx(QWidget *parent = nullptr);
  void SetDataSet(TDataSet *ds) { m_link->SetDataSet(ds); }
  void SetDataField(const QString &campo) { m_link->SetFieldName(campo); }

protected:
  void focusOutEvent(QFocusEvent *e) override;

private:
  TFieldDataLink *m_link;
  bool m_mostrando = false;
};
