/*
 * Stands in for both neighbours of the SiTef driver, the component it commands and the windows it
 * opens. The driver calls CRT or ADM; the test's function may then call back through the events,
 * and an accepted CRT queues a response that stays pending until the driver confirms or cancels
 * the whole queue. Public counters and text records keep what happened for the test to compare.
 * The helpers fire the events without checking them, so the driver must have assigned its handlers
 * before a script runs.
 */
#pragma once
// An emulated SiTef client behind the component layer, scripted per test: what the client does
// during a transaction (CRT) or an administrative function (ADM) is a function of the test, which
// calls the driver back through the helpers below, as the client would.
#include "payments/tef/TelasSiTef.h"
#include "platform/fiscaldev/ComponenteTEF.h"

#include <QQueue>
#include <deque>
#include <functional>

class EmuladorSiTef final : public fiscaldev::TComponenteTEF
{
public:
  using Roteiro = std::function<bool(EmuladorSiTef &)>;

  bool Iniciado = false;
  // Read only by Inicializar: a change made later shows in Iniciado at the next initialization,
  // not before.
  bool ClienteDisponivel = true;
  bool PinPad = true;
  bool Bloqueado = false;
  QString MensagemPinPad;
  QStringList Registro;
  double UltimoValor = 0;
  QString UltimoIndice;
  // Counts responses, not calls: confirming with two pending adds 2, with none adds 0. Canceladas
  // works the same way.
  int Confirmadas = 0;
  int Canceladas = 0;
  // The client's dialogue; without one a transaction is approved with the next NSU.
  Roteiro RoteiroCRT;
  // Without a function ADM returns false, the reverse of CRT, which approves by default.
  Roteiro RoteiroADM;
  int ProximoNSU = 100001;

  void Inicializar() override
  {
    Registro << QStringLiteral("Inicializar identificado=%1").arg(Identificacao.SoftwareHouse.isEmpty() ? 0 : 1);
    Iniciado = ClienteDisponivel;
  }
  void DesInicializar() override
  {
    Registro << QStringLiteral("DesInicializar");
    Iniciado = false;
  }
  bool Inicializado() const override { return Iniciado; }
  bool CRT(double valor, const QString &indice) override
  {
    // Stored before the script runs, so a refused transaction can still be examined.
    UltimoValor = valor;
    UltimoIndice = indice;
    Registro << QStringLiteral("CRT %1 %2 %3 %4").arg(TEFCliSiTef.OperacaoCRT).arg(indice, TEFCliSiTef.Restricoes).arg(valor);
    if (RoteiroCRT && !RoteiroCRT(*this))
      return false;
    fiscaldev::TRespostaTEF r;
    // The first transaction gets "0000100001"; the number advances even when ProximaResposta then
    // takes the place of this response.
    r.NSU = QStringLiteral("0000") + QString::number(ProximoNSU++);
    NovaResposta(r);
    return true;
  }
  bool ADM() override
  {
    Registro << QStringLiteral("ADM %1").arg(TEFCliSiTef.OperacaoADM);
    return RoteiroADM ? RoteiroADM(*this) : false;
  }
  int RespostasPendentes() const override { return static_cast<int>(fPendentes.size()); }
  fiscaldev::TRespostaTEF *RespostaPendente(int i) override
  {
    // Points into the queue itself: it survives later approvals, but confirming or cancelling
    // empties the queue and leaves it dangling. An index out of range gives null.
    return i >= 0 && i < RespostasPendentes() ? &fPendentes[static_cast<size_t>(i)] : nullptr;
  }
  void ConfirmarTransacoesPendentes(bool) override
  {
    // Counted before the queue is emptied, or the sum would always grow by zero.
    Confirmadas += RespostasPendentes();
    fPendentes.clear();
  }
  void CancelarTransacoesPendentes() override
  {
    Canceladas += RespostasPendentes();
    fPendentes.clear();
  }
  bool VerificaPresencaPinPad() override { return PinPad; }
  void DefineMensagemPermanentePinPad(const QString &m) override { MensagemPinPad = m; }
  bool TecladoBloqueado() const override { return Bloqueado; }
  void BloquearMouseTeclado(bool b) override { Bloqueado = b; }

  // ---- what the client does to the driver

  // The response the next CRT leaves pending (the card data of a test).
  fiscaldev::TRespostaTEF ProximaResposta;
  void NovaResposta(fiscaldev::TRespostaTEF r)
  {
    // Either field filled is enough to replace the whole response, the generated NSU included.
    // ProximaResposta is not cleared, so it also serves the following transactions.
    if (!ProximaResposta.NSU.isEmpty() || !ProximaResposta.NFCeSAT.Bandeira.isEmpty())
      r = ProximaResposta;
    fPendentes.push_back(r);
  }

  struct Menu
  {
    int item;
    bool voltar;
  };
  Menu ExibeMenu(const QString &titulo, const QStringList &opcoes, int item)
  {
    bool voltar = false;
    // The handler changes item and voltar by reference; one it leaves alone comes back with its
    // starting value.
    TEFCliSiTef.OnExibeMenu(titulo, opcoes, item, voltar);
    return {item, voltar};
  }
  struct Campo
  {
    QString resposta;
    bool digitado;
    bool voltar;
  };
  Campo ObtemCampo(int tipoCampo, fiscaldev::TTipoCampoTEF operacao = fiscaldev::tcString, int minimo = 0,
                   int maximo = 0, const QString &inicial = QString())
  {
    Campo c{inicial, false, false};
    TEFCliSiTef.OnObtemCampo(QStringLiteral("Campo %1").arg(tipoCampo), minimo, maximo, tipoCampo, operacao,
                             c.resposta, c.digitado, c.voltar);
    return c;
  }
  bool AguardaResp(const QString &arquivo)
  {
    bool interromper = false;
    OnAguardaResp(arquivo, 0, interromper);
    return interromper;
  }
  int ExibeMsg(fiscaldev::TOperacaoMensagemTEF op, const QString &texto)
  {
    int r = 0;
    OnExibeMsg(op, texto, r);
    return r;
  }
  int ImprimeVia(fiscaldev::TTipoRelatorioTEF tipo, const QStringList &linhas)
  {
    // Starts at -1, so a handler that never sets the result can be told from one that answers 0.
    int r = -1;
    OnComandaECFImprimeVia(tipo, 1, linhas, r);
    return r;
  }
  QString InfoECF(fiscaldev::TInfoECF op)
  {
    QString r;
    OnInfoECF(op, r);
    return r;
  }

private:
  std::deque<fiscaldev::TRespostaTEF> fPendentes;
};

// Windows of the SiTef driver answered from a queue; every call recorded.
class TelasRoteiro final : public tef::ITelasSiTef
{
public:
  struct Resposta
  {
    tef::TResultadoTela resultado;
    int item;
    QString texto;
  };
  QQueue<Resposta> Respostas;
  QStringList Chamadas;

  tef::TResultadoTela SelecaoTEF(const QString &titulo, const QStringList &opcoes, int &item) override
  {
    // Recorded before the queue is looked at, so a window cancelled for lack of an answer appears
    // too.
    Chamadas << QStringLiteral("SelecaoTEF ") + titulo + u' ' + opcoes.join(u',');
    if (Respostas.isEmpty())
      return tef::rtCancelar;
    const Resposta r = Respostas.dequeue();
    // A negative item leaves the driver's own preselected index in place, even when the result
    // accepts the window.
    if (r.item >= 0)
      item = r.item;
    return r.resultado;
  }
  tef::TResultadoTela ObtemCampoTEF(const QString &titulo, int, int, int, int tipoCampo, QString &resposta) override
  {
    Chamadas << QStringLiteral("ObtemCampoTEF %1 %2").arg(titulo).arg(tipoCampo);
    if (Respostas.isEmpty())
      return tef::rtCancelar;
    const Resposta r = Respostas.dequeue();
    resposta = r.texto;
    return r.resultado;
  }
  bool SITEFMsg(fiscaldev::TComponenteTEF &componente, tef::ATEF &) override
  {
    Chamadas << QStringLiteral("SITEFMsg");
    return componente.ADM();
  }
};
