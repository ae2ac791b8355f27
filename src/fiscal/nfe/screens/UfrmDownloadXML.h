#pragma once
// "Download XML": the XML of one NF-e fetched by its access key and saved in the user's private
// temporary folder, either from SEFAZ with the company's certificate or from an outside web
// service that asks for a captcha first. Closes with OK once a file was saved.
#include <QDialog>
#include <QNetworkAccessManager>
#include <QSqlDatabase>
#include <QUrlQuery>

class QHttpMultiPart;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTimer;
class QWidget;

class TfrmDownloadXML : public QDialog
{
  Q_OBJECT
public:
  explicit TfrmDownloadXML(QWidget *parent = nullptr);

  // The settings' connection (the program's by default).
  QSqlDatabase fConexao;
  bool bCapturarTeclas = true;
  QString fChaveNFe;
  // The folder with a trailing "/", and the saved file's name (empty until a download succeeded).
  QString fPasta;
  QString fArquivo;
  bool fSemCertificado = false;

  QLineEdit *meChaveAcesso;
  QRadioButton *rbComCertificado;
  QRadioButton *rbSemCertificado;
  QWidget *panelCaptcha;
  QLabel *Image1;
  QLineEdit *edtCaptcha;
  QPushButton *btnBaixar;
  QPlainTextEdit *mmMsg;
  QPushButton *BtnCancel;
  QTimer *TimerLimite;

  // The captcha window; tests shorten it.
  static int &JanelaCaptchaMs();
  // The path of the last file a form of this class saved (empty when the last one saved none):
  // what a caller opening it through the modal registry reads afterwards.
  static QString ArquivoBaixado();

  void ConfirmarChave();
  void btnBaixarClick();
  void ReiniciarDownload();
  void BtnCancelClick();

protected:
  bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
  // The reply of the service for those fields; empty after an error (already shown).
  QString ChamarServico(const QUrlQuery &campos);
  QString Postar(const QUrl &endereco, const QByteArray &corpo, const QByteArray &tipo, QHttpMultiPart *multi);
  void SolicitarCaptcha();
  void BaixarComCertificado();
  // Refuses what is not the signed NF-e of the requested key ("Arquivo inválido").
  void ConferirXML(const QString &xml) const;
  void Salvar(const QString &xml, bool semCertificado);

  QNetworkAccessManager fRede;
};
