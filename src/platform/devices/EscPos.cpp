#include "platform/devices/EscPos.h"

#include "core/Exceptions.h"

using namespace Qt::StringLiterals;

TEscPos::TEscPos(TFamiliaEscPos familia) : fRenderizador(familia) {}

TEscPos::~TEscPos() { Desativar(); }

void TEscPos::SetFamilia(TFamiliaEscPos familia)
{
  fRenderizador = TRenderizadorEscPos(familia, fRenderizador.KeyCode1(), fRenderizador.KeyCode2());
}

void TEscPos::Ativar()
{
  if (fTransporte)
    return;
  if (fPorta.startsWith(u"RAW:"_s))
    fTransporte = CriarTransporteFila(fPorta.mid(4));
  else
    fTransporte = CriarTransportePorta(fPorta, LerParametrosDispositivo(fParametros));
  fTransporte->SetConfirmarRecebimento(fConfirmar);
  fInicializado = false;
}

void TEscPos::Desativar()
{
  if (fTransporte)
    fTransporte->Fechar();
  fTransporte.reset();
  fInicializado = false;
}

void TEscPos::SetTransporte(std::unique_ptr<ITransporteImpressora> transporte)
{
  Desativar();
  fTransporte = std::move(transporte);
  if (fTransporte)
    fTransporte->SetConfirmarRecebimento(fConfirmar);
}

void TEscPos::SetConfirmarRecebimento(bool confirmar)
{
  fConfirmar = confirmar;
  if (fTransporte)
    fTransporte->SetConfirmarRecebimento(confirmar);
}

void TEscPos::Enviar(const QByteArray &bytes, bool concluir)
{
  Ativar();
  QByteArray saida;
  if (!fInicializado)
    saida = fRenderizador.Inicializacao(fEspacoLinhas);
  saida += bytes;
  try {
    fTransporte->Enviar(saida);
    fInicializado = true;
    if (concluir)
      fTransporte->Concluir();
  } catch (...) {
    // The next attempt starts on a new connection: the printer is set up again.
    fInicializado = false;
    throw;
  }
  // A confirmed job ends its connection, and the next one starts from a printer reset.
  if (concluir && fConfirmar)
    fInicializado = false;
}

void TEscPos::Imprimir(const QString &texto) { Enviar(fRenderizador.Renderizar(texto), false); }

void TEscPos::ImprimirLinha(const QString &linha) { Enviar(fRenderizador.Renderizar(linha + u'\n'), false); }

void TEscPos::CortarPapel() { Enviar(fRenderizador.Corte(), true); }

void TEscPos::AbrirGaveta() { Enviar(fRenderizador.Gaveta(), true); }
