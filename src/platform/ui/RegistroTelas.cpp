#include "platform/ui/RegistroTelas.h"

#include <QDialog>
#include <QHash>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

struct TTelaRegistrada
{
  TMDI::Fabrica Fabrica;
  TAoCriarTela AoCriar;
};

QHash<QString, TTelaRegistrada> &Telas()
{
  static QHash<QString, TTelaRegistrada> t;
  return t;
}

QHash<QString, TExecutarModal> &Modais()
{
  static QHash<QString, TExecutarModal> m;
  return m;
}

TBloqueioTela &Bloqueio()
{
  static TBloqueioTela b;
  return b;
}

QHash<QString, std::function<void()>> &Comandos()
{
  static QHash<QString, std::function<void()>> c;
  return c;
}

void Rotular(QWidget *w, const QString &classe)
{
  w->setProperty("vzClasse", classe);
  w->setWindowTitle(classe);
  auto *l = new QVBoxLayout(w);
  auto *texto = new QLabel(classe, w);
  texto->setObjectName(u"lblClasse"_s);
  texto->setAlignment(Qt::AlignCenter);
  l->addWidget(texto);
}

} // namespace

TTelaProvisoria::TTelaProvisoria(const QString &classe, QWidget *parent) : QWidget(parent) { Rotular(this, classe); }

void RegistrarTela(const QString &classe, TMDI::Fabrica fabrica, TAoCriarTela aoCriar)
{
  Telas().insert(classe, {std::move(fabrica), std::move(aoCriar)});
}

void RegistrarBloqueioTelas(TBloqueioTela bloqueio) { Bloqueio() = std::move(bloqueio); }

void RegistrarTelaModal(const QString &classe, TExecutarModal executar) { Modais().insert(classe, std::move(executar)); }

void RegistrarComando(const QString &nome, std::function<void()> comando) { Comandos().insert(nome, std::move(comando)); }

bool TelaRegistrada(const QString &classe) { return Telas().contains(classe) || Modais().contains(classe); }

QStringList TelasRegistradas()
{
  QStringList r = Telas().keys();
  r.sort();
  return r;
}

QStringList TelasModaisRegistradas()
{
  QStringList r = Modais().keys();
  r.sort();
  return r;
}

bool ComandoRegistrado(const QString &nome) { return Comandos().contains(nome); }

namespace {

QWidget *AbrirTelaRegistrada(const QString &classe, bool reusar)
{
  TMDI *mdi = MDI();
  if (!mdi)
    return nullptr;
  const bool aberta = reusar && mdi->FindForm(classe, QString());
  const TTelaRegistrada registro = Telas().value(classe);
  TMDI::Fabrica fabrica = registro.Fabrica;
  if (!fabrica)
    fabrica = [classe](QWidget *pai) -> QWidget * { return new TTelaProvisoria(classe, pai); };
  QWidget *tela = reusar ? mdi->CriaForm(classe, fabrica) : mdi->CriaOutroForm(classe, fabrica);
  if (tela && !aberta) {
    if (Bloqueio())
      Bloqueio()(tela, classe);
    if (registro.AoCriar)
      registro.AoCriar(tela);
  }
  return tela;
}

} // namespace

QWidget *AbrirTela(const QString &classe) { return AbrirTelaRegistrada(classe, true); }

QWidget *AbrirOutraTela(const QString &classe) { return AbrirTelaRegistrada(classe, false); }

void AbrirTelaModal(const QString &classe, QWidget *pai)
{
  if (const TExecutarModal executar = Modais().value(classe)) {
    executar(pai);
    return;
  }
  QDialog janela(pai);
  janela.setObjectName(classe);
  Rotular(&janela, classe);
  janela.exec();
}

bool ExecutarComando(const QString &nome)
{
  const std::function<void()> comando = Comandos().value(nome);
  if (!comando)
    return false;
  comando();
  return true;
}
