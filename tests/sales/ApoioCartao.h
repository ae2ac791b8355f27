#pragma once
// The card terminal of a sale test: the D-POS library's stand-in of the card tests, installed in
// the program folder the test already prepared, with its script and its record of calls, and the
// real D-POS driver as the station's driver.
#include "core/Pastas.h"
#include "foundation/ConfigIni.h"
#include "payments/tef/DPOS.h"
#include "payments/tef/TEF.h"
#include "sales/PagamentoBalcao.h"

#include <QDir>
#include <QFile>
#include <QTest>

class ApoioCartao
{
public:
  // TEF on, D-POS, PDV 1, receipts in "cupons" of the program folder, no call recorded yet; the
  // driver is made.
  void Ligar(const QStringList &roteiro = {})
  {
    QDir(PastaPrograma()).mkpath(QStringLiteral("cupons"));
    const QString destino = Arquivo(QStringLiteral("libDPOSDRV.so"));
    QFile::remove(destino);
    QVERIFY(QFile::copy(QStringLiteral(VZ_DPOSDRV_DIR "/completo/libDPOSDRV.so"), destino));
    qputenv("DPOSDRV_ROTEIRO", QFile::encodeName(Arquivo(QStringLiteral("dpos-roteiro.txt"))));
    qputenv("DPOSDRV_REGISTRO", QFile::encodeName(Arquivo(QStringLiteral("dpos-registro.txt"))));
    auto *t = TConfigIni::GetInstance()->TEF();
    t->SetAtivarTEF(true);
    t->SetTipo(0);
    t->SetPDV(1);
    t->SetCaminhoCupom(Arquivo(QStringLiteral("cupons")));
    Roteiro(roteiro);
    LimparChamadas();
    tef::SetTEFAtivo(std::make_unique<tef::TDPOS>());
  }
  void Desligar()
  {
    tef::SetTEFAtivo(nullptr);
    if (TConfigIni::GetInstance())
      TConfigIni::GetInstance()->TEF()->SetAtivarTEF(false);
    qunsetenv("DPOSDRV_ROTEIRO");
    qunsetenv("DPOSDRV_REGISTRO");
  }

  static QString Arquivo(const QString &nome) { return QDir(PastaPrograma()).filePath(nome); }

  // The stand-in's answers (see its source); the receipt folder and PDV are always part of them.
  void Roteiro(const QStringList &linhas)
  {
    QFile f(Arquivo(QStringLiteral("dpos-roteiro.txt")));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QStringList todas = linhas;
    todas << QStringLiteral("pasta=") + Arquivo(QStringLiteral("cupons")) << QStringLiteral("pdv=001");
    f.write(todas.join(u'\n').toUtf8() + '\n');
  }

  // The exports the library was called with, oldest first, without their arguments.
  QStringList Chamadas() const
  {
    QFile f(Arquivo(QStringLiteral("dpos-registro.txt")));
    if (!f.open(QIODevice::ReadOnly))
      return {};
    QStringList r;
    for (const QString &l : QString::fromLatin1(f.readAll()).split(u'\n', Qt::SkipEmptyParts))
      r << l.section(u'|', 0, 0);
    return r;
  }
  // Only the exports that charge, confirm or undo a card.
  QStringList Cobrancas() const
  {
    QStringList r;
    for (const QString &c : Chamadas())
      if (c.startsWith(u"TransacaoCartao") || c.startsWith(u"Confirma") || c == u"FinalizaTransacao"
          || c == u"TransacaoCancelamentoPagamento")
        r << c;
    return r;
  }
  void LimparChamadas() { QFile::remove(Arquivo(QStringLiteral("dpos-registro.txt"))); }

  // What the card dialog does for a payment line: the transaction at sight on the station's driver.
  static std::optional<Currency> Cobrar(const vendas::TPedidoTEF &p)
  {
    tef::TTransacao t;
    t.NomeFormaPG = p.NomeFormaPG;
    t.Tipo = tef::TTipoTransacao(p.TipoCartao);
    t.Valor = p.Valor;
    t.NumeroParcelas = 1;
    t.ValorParcelas = p.Valor;
    if (!tef::TEFAtivo()->EfetuaTransacao(t))
      return std::nullopt;
    return tef::TEFAtivo()->GetDesconto();
  }
  // The operator pays the whole amount by credit card (slot 3) unless the card is shown paid.
  static void PagarNoCredito(vendas::TPagamentoBalcao &p, const QString &valor)
  {
    p.DialogoTEF = &ApoioCartao::Cobrar;
    if (p.ValRecSomenteLeitura[2])
      return;
    p.ValRec[0] = QStringLiteral("0,00");
    p.ValRec[2] = valor;
    p.ValRecAlterado(2);
  }
};
