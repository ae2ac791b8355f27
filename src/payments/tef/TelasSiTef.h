#pragma once
// The three small windows of the SiTef driver, behind an interface: the program's screens install
// the Qt windows (payments/screens), tests install scripted ones. With none installed the menu and
// the field are cancelled and the administrative function runs without a window.
#include <QString>
#include <QStringList>
#include <memory>

namespace fiscaldev {
class TComponenteTEF;
}

namespace tef {

class ATEF;

// How a window was closed: "&Confirmar", "Cancelar" or "&Voltar".
enum TResultadoTela { rtConfirmar, rtCancelar, rtVoltar };

class ITelasSiTef
{
public:
  virtual ~ITelasSiTef() = default;
  // TfrmSelecaoTEF: item is the chosen line's index after rtConfirmar, unchanged otherwise.
  virtual TResultadoTela SelecaoTEF(const QString &titulo, const QStringList &opcoes, int &item) = 0;
  // TfrmObtemCampoTEF: resposta holds the initial text and, after rtConfirmar, the typed one.
  virtual TResultadoTela ObtemCampoTEF(const QString &titulo, int tamanhoMinimo, int tamanhoMaximo, int operacao,
                                       int tipoCampo, QString &resposta) = 0;
  // TfrmSITEFMsg: runs the component's administrative function; true when it closed with OK.
  virtual bool SITEFMsg(fiscaldev::TComponenteTEF &componente, ATEF &driver) = 0;
};

void InstalarTelasSiTef(std::unique_ptr<ITelasSiTef> telas);
ITelasSiTef &TelasSiTef();

} // namespace tef
