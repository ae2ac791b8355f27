#pragma once
// The text editors of the data-entry forms: the box being edited turns light yellow, read-only boxes
// a light blue-grey, each box remembers the text it had when entered (OldText) and tells on exit
// whether it changed (Alterado); text is upper case unless told otherwise.
#include "platform/ui/FieldDataLink.h"

#include <QColor>
#include <QLineEdit>

class TEditEx : public QLineEdit
{
  Q_OBJECT
public:
  explicit TEditEx(QWidget *parent = nullptr);

  bool ReadOnlyEx() const { return isReadOnly(); }
  void SetReadOnlyEx(bool valor);
  // An invalid colour leaves the background alone while editing.
  QColor ColorSelection() const { return m_corSelecao; }
  void SetColorSelection(const QColor &cor) { m_corSelecao = cor; }
  QColor ColorReadOnly() const { return m_corSomenteLeitura; }
  void SetColorReadOnly(const QColor &cor) { m_corSomenteLeitura = cor; }
  bool NumbersOnly() const { return m_soNumeros; }
  void SetNumbersOnly(bool valor) { m_soNumeros = valor; }
  bool NoEspecialChar() const { return m_semEspeciais; }
  void SetNoEspecialChar(bool valor) { m_semEspeciais = valor; }
  bool UpperCase() const { return m_maiusculas; }
  void SetUpperCase(bool valor);

  QString OldText() const { return m_oldText; }
  bool Alterado() const { return m_alterado; }
  void SetAlterado(bool valor) { m_alterado = valor; }

  // The characters NoEspecialChar refuses.
  static bool CaractereEspecial(QChar c);

  static QColor CorSelecaoPadrao();
  static QColor CorSomenteLeituraPadrao();

protected:
  void focusInEvent(QFocusEvent *e) override;
  void focusOutEvent(QFocusEvent *e) override;
  void keyPressEvent(QKeyEvent *e) override;
  void mouseReleaseEvent(QMouseEvent *e) override;

  // A typed character passes the filters; false drops it. `c` is the key's character.
  virtual bool AceitaCaractere(QChar c);
  // Leaving the box; false keeps the focus in it.
  virtual bool PodeSair() { return true; }

  // Data-aware members: the link, created by them.
  TFieldDataLink *Link();
  bool TemLink() const { return m_link != nullptr; }
  void GravarCampo();
  virtual void MostrarCampo();

  bool m_selecionaNoClique = true;

private:
  QColor FundoAtual() const;

  QColor m_corSelecao;
  QColor m_corSomenteLeitura;
  QColor m_corSalva;
  bool m_soNumeros = false;
  bool m_semEspeciais = false;
  bool m_maiusculas = true;
  QString m_oldText;
  bool m_alterado = false;
  TFieldDataLink *m_link = nullptr;
  bool m_mostrando = false;
};

// Whole and decimal numbers: digits, "," and "-" only; no upper case, no select-all on click.
class TEditNumericEx : public TEditEx
{
  Q_OBJECT
public:
  explicit TEditNumericEx(QWidget *parent = nullptr);
  // The typed amount (pt-BR text); zero when empty. EConvertError when not a number.
  double Value() const;

protected:
  bool AceitaCaractere(QChar c) override;
};

// Editor with a button at its end (search, pick a file).
class TButtonEditEx : public TEditEx
{
  Q_OBJECT
public:
  explicit TButtonEditEx(QWidget *parent = nullptr);
  QAction *Botao() const { return m_botao; }

signals:
  void ButtonClick();

private:
  QAction *m_botao;
};

class TDBButtonEditEx : public TButtonEditEx
{
  Q_OBJECT
public:
  explicit TDBButtonEditEx(QWidget *parent = nullptr) : TButtonEditEx(parent) {}
  TDataSet *DataSet() { return Link()->DataSet(); }
  void SetDataSet(TDataSet *ds) { Link()->SetDataSet(ds); }
  QString DataField() { return Link()->FieldName(); }
  void SetDataField(const QString &campo) { Link()->SetFieldName(campo); }
};

// Data-aware text editor; on numeric fields it filters keys and keeps the value inside
// MinValue..MaxValue (both 0: no range) with Decimais decimals.
class TDBEditEx : public TEditEx
{
  Q_OBJECT
public:
  explicit TDBEditEx(QWidget *parent = nullptr);
  TDataSet *DataSet() { return Link()->DataSet(); }
  void SetDataSet(TDataSet *ds) { Link()->SetDataSet(ds); }
  QString DataField() { return Link()->FieldName(); }
  void SetDataField(const QString &campo) { Link()->SetFieldName(campo); }

  int Decimais() const { return m_decimais; }
  // Cuts MinValue and MaxValue to the new number of decimals.
  void SetDecimais(int valor);
  double MinValue() const { return m_min; }
  void SetMinValue(double valor);
  double MaxValue() const { return m_max; }
  void SetMaxValue(double valor);

signals:
  // The balloon shown when a value is out of range (title, text).
  void Aviso(const QString &titulo, const QString &texto);

protected:
  bool AceitaCaractere(QChar c) override;
  bool PodeSair() override;
  void focusInEvent(QFocusEvent *e) override;
  void mouseReleaseEvent(QMouseEvent *e) override;

private:
  bool CampoNumerico();
  void Recusar(const QString &texto, double limite);

  int m_decimais = 2;
  double m_min = 0;
  double m_max = 0;
};

class TDBMaskEditEx : public TEditEx
{
  Q_OBJECT
public:
  explicit TDBMaskEditEx(QWidget *parent = nullptr);
  TDataSet *DataSet() { return Link()->DataSet(); }
  void SetDataSet(TDataSet *ds) { Link()->SetDataSet(ds); }
  QString DataField() { return Link()->FieldName(); }
  void SetDataField(const QString &campo) { Link()->SetFieldName(campo); }
  QString EditMask() const { return inputMask(); }
  void SetEditMask(const QString &mascara) { setInputMask(mascara); }
};
