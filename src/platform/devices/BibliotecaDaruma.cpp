#include "platform/devices/BibliotecaDaruma.h"

#include "core/Cp1252.h"
#include "core/IniFile.h"
#include "core/Instalacao.h"
#include "core/Pastas.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>

using namespace Qt::StringLiterals;

TBibliotecaDaruma &TBibliotecaDaruma::Instancia()
{
  static TBibliotecaDaruma instancia;
  return instancia;
}

TBibliotecaDaruma::TBibliotecaDaruma() = default;

bool TBibliotecaDaruma::Carregar()
{
  fChamadas << u"LoadLibrary"_s;
  if (fSemBiblioteca)
    return false;
  ++fCargas;
  return true;
}

bool TBibliotecaDaruma::Descarregar()
{
  if (fCargas == 0)
    return false;
  --fCargas;
  return true;
}

short TBibliotecaDaruma::Resposta(const QString &funcao)
{
  fChamadas << funcao;
  auto it = fRoteiro.find(funcao);
  if (it == fRoteiro.end() || it->isEmpty())
    return 1;
  return it->takeFirst();
}

void TBibliotecaDaruma::Escrever(const QString &texto)
{
  if (fSaida) {
    fSaida(texto);
    return;
  }
  const TIniFile ini(ArquivoInstalacao());
  const QString arquivo = ini.ReadString(u"Daruma"_s, u"Captura"_s, QString()).trimmed();
  if (arquivo.isEmpty() || !QDir::isAbsolutePath(arquivo))
    return;
  QFile f(arquivo);
  if (f.open(QIODevice::WriteOnly | QIODevice::Append))
    f.write(texto.toUtf8());
}

short TBibliotecaDaruma::eBuscarPortaVelocidade_DUAL_DarumaFramework()
{
  fPortaBuscada.clear();
  QFile f(PastaPrograma() + u"DarumaFrameWork.xml"_s);
  QDomDocument doc;
  if (f.open(QIODevice::ReadOnly) && doc.setContent(&f))
    fPortaBuscada = doc.documentElement()
                        .firstChildElement(u"DUAL"_s)
                        .firstChildElement(u"PortaComunicacao"_s)
                        .text();
  return Resposta(u"eBuscarPortaVelocidade_DUAL_DarumaFramework"_s);
}

short TBibliotecaDaruma::iImprimirTexto_DUAL_DarumaFramework(const QByteArray &texto, int tamanho)
{
  const short codigo = Resposta(u"iImprimirTexto_DUAL_DarumaFramework"_s);
  if (codigo == 1)
    Escrever(DeCp1252(tamanho > 0 ? texto.left(tamanho) : texto));
  return codigo;
}

short TBibliotecaDaruma::iEnviarBMP_DUAL_DarumaFramework(const QString &)
{
  return Resposta(u"iEnviarBMP_DUAL_DarumaFramework"_s);
}

short TBibliotecaDaruma::iAcionarGaveta_DUAL_DarumaFramework()
{
  return Resposta(u"iAcionarGaveta_DUAL_DarumaFramework"_s);
}

void TBibliotecaDaruma::Roteirizar(const QString &funcao, const QList<short> &codigos) { fRoteiro[funcao] += codigos; }

void TBibliotecaDaruma::SetFalhaCarga(bool semBiblioteca, bool semFuncoes)
{
  fSemBiblioteca = semBiblioteca;
  fSemFuncoes = semFuncoes;
}

void TBibliotecaDaruma::SetSaida(Saida saida) { fSaida = std::move(saida); }

void TBibliotecaDaruma::Reiniciar()
{
  fRoteiro.clear();
  fChamadas.clear();
  fSaida = nullptr;
  fSemBiblioteca = fSemFuncoes = false;
  fCargas = 0;
  fPortaBuscada.clear();
}
