#include "qmc/PreviaConta.h"

#include "foundation/ConfigIni.h"
#include "core/Clock.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/ItensCodigo.h"
#include "core/Numeros.h"
#include "core/Texto.h"
#include "foundation/ValoresProcesso.h"
#include "payments/pix/Pix.h"
#include "platform/db/EventosConexao.h"
#include "platform/devices/EscPos.h"
#include "printing/MiniImpressoraFactory.h"
#include "data/qmc/ConsultaQmc.h"
#include "qmc/QmcBlo.h"

#include <QSqlQuery>

namespace {

// Only a to z: the printers' code pages have no upper case for every accented letter.
QString MaiusculasAsciiPrevia(const QString &texto)
{
  QString r = texto;
  for (QChar &c : r)
    if (c >= u'a' && c <= u'z')
      c = QChar(c.unicode() - u'a' + u'A');
  return r;
}

QString ValorPrevia(Currency v) { return FormatarValor(v, ffFixed, 2); }
QString QtdePrevia(Currency v) { return FormatarValor(v, ffFixed, 3); }
QString EsqPrevia(const QString &t, int n) { return PreencherEsquerda(t, QStringLiteral(" "), n); }
QString DirPrevia(const QString &t, int n) { return PreencherDireita(t, QStringLiteral(" "), n); }

bool VerdadeiroPrevia(const QVariant &v)
{
  const QString t = v.toString().trimmed();
  return t.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0 || t == u"1" ||
         t.compare(QStringLiteral("S"), Qt::CaseInsensitive) == 0;
}

// The text cut into lines: the first `primeira` characters after the label, then each rest after
// `recuo` spaces, `resto` characters at a time.
QStringList CortarPrevia(const QString &rotulo, const QString &texto, int primeira, int recuo, int resto)
{
  QStringList linhas{rotulo + texto.left(primeira)};
  for (qsizetype p = primeira; p < texto.size(); p += resto)
    linhas << QString(recuo, u' ') + texto.mid(p, resto);
  return linhas;
}

struct TFontesPrevia
{
  TFonteMiniImpressora titulo, cabecalho, valores, total, pedido, cliente;
};

TFontesPrevia FontesPrevia(int largura, bool delivery)
{
  TFontesPrevia f;
  f.titulo.Densidade = TDensidade::Expandido;
  f.titulo.Alinhamento = TAlinhamento::Centralizado;
  f.titulo.DuplaAltura = true;
  f.cabecalho.Negrito = true;
  f.cabecalho.Alinhamento = TAlinhamento::Centralizado;
  f.valores.Alinhamento = TAlinhamento::ADireita;
  if (largura == 24 || delivery) {
    f.valores.Densidade = TDensidade::Expandido;
    f.valores.DuplaAltura = true;
  }
  f.total.Densidade = TDensidade::Expandido;
  f.total.Alinhamento = TAlinhamento::ADireita;
  f.total.Negrito = true;
  f.total.DuplaAltura = true;
  if (delivery && largura == 24) {
    f.cliente.Densidade = TDensidade::Expandido;
    f.cliente.DuplaAltura = true;
  }
  return f;
}

// One block: number column and text, the observation, then quantity, unit value and total.
void BlocoPrevia(AMiniImpressora &imp, const QString &numero, const QString &texto, Currency qtde, Currency unitario,
                 Currency total, const QString &obs)
{
  imp.AddTexto(numero + u' ' + texto.left(44));
  for (qsizetype p = 0; p < obs.size(); p += 43)
    imp.AddTexto(QStringLiteral("     ") + obs.mid(p, 43));
  imp.AddTexto(EsqPrevia(EsqPrevia(QtdePrevia(qtde), 8) + QStringLiteral(" X ") + EsqPrevia(ValorPrevia(unitario), 7) +
                             QStringLiteral("   ") + EsqPrevia(ValorPrevia(total), 9),
                         48));
}

// The option line's total column shows the option's total, as the detail panel does.
void OpcionaisPrevia(AMiniImpressora &imp, const TListaOpcionaisDto &opcionais)
{
  for (const auto &o : opcionais)
    BlocoPrevia(imp, QStringLiteral("    "), o->Nome(), Currency::FromInt(o->Qtde()), o->Valor(), o->GetTotal(), {});
}

void ItemPrevia(AMiniImpressora &imp, const TItemDto &item, bool comObs)
{
  const QString numero = PreencherEsquerda(QString::number(item.Ordem()), QStringLiteral("0"), 4);
  const bool pizza = item.IdPizza() != 0;
  const QString texto = pizza ? item.Nome() : QString::number(item.IdProduto()) + QStringLiteral(" - ") + item.Nome();
  const QString obs = !pizza && comObs && !item.Obs().isEmpty() ? QStringLiteral("OBS: ") + item.Obs() : QString();
  BlocoPrevia(imp, numero, texto, item.Quantidade(), item.ValorUn(), item.GetTotal(false, false), obs);
  OpcionaisPrevia(imp, item.Opcionais());
  for (const auto &s : item.Sabores()) {
    const QString obsSabor = comObs && !s->Obs().isEmpty() ? QStringLiteral("OBS: ") + s->Obs() : QString();
    BlocoPrevia(imp, QStringLiteral("    "), s->Nome(), Currency::FromInt(s->QtdeFatias()), Currency(), Currency(),
                obsSabor);
    OpcionaisPrevia(imp, s->Opcionais());
  }
}

// The station's receipt printer for a bill: the bill counts only when the printer took all of it.
// A network printer that drops the connection midway fails it, and the rest never goes out on a new
// connection without its beginning.
std::unique_ptr<AMiniImpressora> ImpressoraPrevia()
{
  std::unique_ptr<AMiniImpressora> imp = TMiniImpressoraFactory::GetAMiniImpressora();
  if (imp)
    if (TEscPos *pos = imp->GetPosPrinter())
      pos->SetConfirmarRecebimento(true);
  return imp;
}

QString AgoraPrevia() { return vz::Now().toString(QStringLiteral("dd/MM/yyyy HH:mm")); }

} // namespace

const QSqlDatabase &TPreviaConta::Conector() const { return fBlo.Conector(); }
TQmcDto &TPreviaConta::Pedido() const { return *fBlo.Qmc(); }

void TPreviaConta::GetPayLoadPix(bool taxa, QString &saida)
{
  saida.clear();
  QSqlQuery q = qmc::Consultar(Conector(), QStringLiteral("SELECT tpPix, chavePix FROM tipo_pg WHERE tPag = 17"
                                                         " ORDER BY codTipoPg LIMIT 1"));
  if (!q.next())
    return;
  pix::TPix p(Conector());
  p.Tipo = pix::TTipoPIX::tpEstatico;
  p.Chave = q.value(1).toString();
  p.Valor = Pedido().GetTotal(taxa);
  saida = p.PayLoadEstatico(QStringLiteral("***"));
}

void TPreviaConta::ImpPreviaMesaCartao(bool incluirCouvert, bool MsgTaxaOpcional)
{
  if (TConfigIni::GetInstance()->MiniImpressora()->Fabricante() == impNenhuma)
    return;
  try {
    qmc::TLeitura leitura(Conector());
    std::unique_ptr<AMiniImpressora> imp = ImpressoraPrevia();
    if (!imp)
      return;
    fBlo.VerificarPropriedades();
    if (Pedido().Tipo() > tpCartao)
      throw Exception(QStringLiteral("Qmc não é uma Mesa/Cartao."));
    if (incluirCouvert && !fBlo.AddCouverts(false))
      return;
    const QList<QVariant> cfg = qmc::LerConfiguracoes(
        Conector(), {{QStringLiteral("VRZM"), QStringLiteral("AumentarFonteDelivery"), true},
                    {QStringLiteral("VRZM"), QStringLiteral("AGRUPARCONFERENCIA"), QStringLiteral("0")},
                    {QStringLiteral("VRZM"), QStringLiteral("ImprimirObsConferencia"), false},
                    {QStringLiteral("VRZM"), QStringLiteral("CalcularTaxaServico"), 1},
                    {QStringLiteral("InfoGeral"), QStringLiteral("ImprimirQrCodeConferencia"), false}});
    const int largura = VerdadeiroPrevia(cfg[0]) ? 24 : 48;
    const TFontesPrevia f = FontesPrevia(largura, false);
    const QString asteriscos(48, u'*');
    const QString tipo = MaiusculasAsciiPrevia(Pedido().GetTipoToString());

    imp->AddImagem();
    imp->AddTexto(NomeFantasiaEmpresa.left(24), &f.titulo);
    imp->AddTexto(QStringLiteral("TEL: ") + TelefoneEmpresa, &f.cabecalho);
    imp->AddTexto(asteriscos);
    imp->AddTexto(QStringLiteral("CONFERENCIA DE ") + tipo, &f.cabecalho);
    imp->AddTexto(asteriscos);
    const QString pedido = tipo + QStringLiteral(": ") + Pedido().Descricao();
    TFonteMiniImpressora fp = f.pedido;
    if (largura == 24) {
      fp.Negrito = true;
      imp->AddTexto(DirPrevia(pedido, 32) + AgoraPrevia(), &fp);
    } else {
      fp.Densidade = TDensidade::Expandido;
      fp.Alinhamento = TAlinhamento::AEsquerda;
      imp->AddTexto(pedido, &fp);
      fp.Densidade = TDensidade::Normal;
      fp.Alinhamento = TAlinhamento::ADireita;
      imp->AddTexto(AgoraPrevia(), &fp);
    }
    const TPessoaDto &garcom = Pedido().Atendente();
    imp->AddTexto(QString(QStringLiteral("GARÇON:   ") + QString::number(garcom.Idpessoa()) + QStringLiteral(" - ") +
                          garcom.Razaosocial())
                      .left(48));
    const TPessoaDto &cliente = Pedido().Cliente();
    if (!cliente.Razaosocial().isEmpty()) {
      for (const QString &l : CortarPrevia(QStringLiteral("CLIENTE:  "), cliente.Razaosocial(), 48, 10, 38))
        imp->AddTexto(l, &f.cliente);
      if (!cliente.Cel().isEmpty() || !cliente.Tel().isEmpty()) {
        const QString juntar = !cliente.Cel().isEmpty() && !cliente.Tel().isEmpty() ? QStringLiteral(" / ") : QString();
        imp->AddTexto(QStringLiteral("FONES:    ") + cliente.Cel() + juntar + cliente.Tel(), &f.cliente);
      }
    }
    const qint64 minutos = Pedido().DhInicio().secsTo(vz::Now()) / 60;
    imp->AddTexto(QStringLiteral("ABERTURA: ") + Pedido().DhInicio().toString(QStringLiteral("dd/MM/yy HH:mm")) +
                  QStringLiteral(" PERMANÊNCIA: ") + QString::asprintf("%2.2d:%2.2d", int(minutos / 60), int(minutos % 60)));
    imp->AddTexto(QStringLiteral(" "));
    imp->AddTexto(QStringLiteral("ITENS"), &f.cabecalho);
    imp->AddTexto(QStringLiteral("ITEM PRODUTO         Qtde. X VAL. UN       TOTAL"), &f.cabecalho);
    imp->AddTexto(QString(48, u'='));

    const bool comObs = VerdadeiroPrevia(cfg[2]);
    std::unique_ptr<TListaItensDto> agrupados;
    if (cfg[1].toString() == u"0")
      agrupados = Pedido().Itens().GroupBy();
    const TListaItensDto &itens = agrupados ? *agrupados : Pedido().Itens();
    for (const auto &i : itens)
      if (!i->Cancelado())
        ItemPrevia(*imp, *i, comObs);

    const int calcular = TextoParaInteiro(cfg[3].toString());
    bool taxa = calcular == 0;
    if (calcular == 2)
      taxa = MsgTaxaOpcional || Mensagem(QStringLiteral("Deseja incluir a taxa de serviço?"),
                                         QStringLiteral("Taxa de Serviço"), MB_YESNO | MB_ICONQUESTION) == IDYES;
    const QString hifens(48, u'-');
    const bool antecipado = Pedido().GetTotalAntecipado() > Currency();
    if (antecipado || taxa) {
      imp->AddTexto(hifens);
      imp->AddTexto(QStringLiteral("SubTotal ") + EsqPrevia(QStringLiteral("= ") + ValorPrevia(Pedido().GetSubTotal(true)),
                                                            largura - 9),
                    &f.valores);
    }
    if (taxa)
      imp->AddTexto(QStringLiteral("Taxa de Serviço") +
                        EsqPrevia(QStringLiteral("+ ") + ValorPrevia(Pedido().GetTaxaServico()), largura - 15),
                    &f.valores);
    if (antecipado)
      for (const auto &p : Pedido().LstPgtoAntecipado())
        imp->AddTexto(DirPrevia(GetTextoItem(p->Forma(), 0).left(14), 14) +
                          EsqPrevia(QStringLiteral("- ") + ValorPrevia(p->Valor()), largura - 14),
                      &f.valores);
    imp->AddTexto(hifens);
    imp->AddTexto(QStringLiteral("TOTAL ") + EsqPrevia(ValorPrevia(Pedido().GetTotal(taxa)), 18), &f.total);
    imp->AddTexto(QStringLiteral(" "));

    if (VerdadeiroPrevia(cfg[4])) {
      QString payload;
      GetPayLoadPix(taxa, payload);
      if (!payload.isEmpty()) {
        imp->AddTexto(QStringLiteral(" "));
        imp->AddTexto(QStringLiteral(" "));
        imp->AddTexto(QStringLiteral("Pagamento com PIX:"));
        imp->AddCodigoBarras(payload, TCodigoBarras::qrCode);
      }
    }
    imp->Imprimir();
  } catch (const EConexaoPerdida &e) {
    throw EConexaoPerdida(QStringLiteral("TCartaoBlo.ImpPreviaMesaCartao: ") + e.Message());
  } catch (const std::exception &e) {
    throw Exception(QStringLiteral("TCartaoBlo.ImpPreviaMesaCartao: ") + ExceptionMessage(e));
  }
}

void TPreviaConta::ImpPreviaDelivery()
{
  if (TConfigIni::GetInstance()->MiniImpressora()->Fabricante() == impNenhuma)
    return;
  try {
    qmc::TLeitura leitura(Conector());
    std::unique_ptr<AMiniImpressora> imp = ImpressoraPrevia();
    if (!imp)
      return;
    fBlo.VerificarPropriedades();
    if (Pedido().Tipo() != tpDelivery)
      throw Exception(QStringLiteral("Qmc não é delivery."));
    const QList<QVariant> cfg = qmc::LerConfiguracoes(
        Conector(), {{QStringLiteral("VRZM"), QStringLiteral("AumentarFonteDelivery"), true},
                    {QStringLiteral("VRZM"), QStringLiteral("AGRUPARCONFERENCIA"), QStringLiteral("0")},
                    {QStringLiteral("InfoGeral"), QStringLiteral("ImprimirQrCodeConferencia"), false}});
    const int largura = VerdadeiroPrevia(cfg[0]) ? 24 : 48;
    const TFontesPrevia f = FontesPrevia(largura, true);
    const QString asteriscos(48, u'*');
    const QString tipo = MaiusculasAsciiPrevia(Pedido().GetTipoToString());
    const bool entregar = Pedido().TipoDelivery() == TipoDeliveryQmc::Entregar;

    imp->AddImagem();
    imp->AddTexto(NomeFantasiaEmpresa.left(24), &f.titulo);
    imp->AddTexto(QStringLiteral("TEL: ") + TelefoneEmpresa, &f.cabecalho);
    imp->AddTexto(asteriscos);
    imp->AddTexto(QStringLiteral("CONFERENCIA DE ") + tipo, &f.cabecalho);
    imp->AddTexto(asteriscos);
    TFonteMiniImpressora fp = f.pedido;
    fp.Negrito = true;
    imp->AddTexto(DirPrevia(tipo + QStringLiteral(": ") + Pedido().Descricao(), 32) + AgoraPrevia(), &fp);
    const TPessoaDto &atendente = Pedido().Atendente();
    imp->AddTexto(QString(QStringLiteral("ATENDENTE: ") + QString::number(atendente.Idpessoa()) +
                          QStringLiteral(" - ") + atendente.Razaosocial())
                      .left(48));
    const TPessoaDto &cliente = Pedido().Cliente();
    if (!cliente.Razaosocial().isEmpty()) {
      const auto linhas = [&](const QString &rotulo, const QString &texto) {
        for (const QString &l : CortarPrevia(rotulo, texto, largura, 9, largura - 9))
          imp->AddTexto(l, &f.cliente);
      };
      linhas(QStringLiteral("CLIENTE: "), cliente.Razaosocial());
      if (!cliente.Cel().isEmpty() || !cliente.Tel().isEmpty()) {
        const QString juntar = !cliente.Cel().isEmpty() && !cliente.Tel().isEmpty() ? QStringLiteral(" / ") : QString();
        linhas(QStringLiteral("FONES:   "), cliente.Cel() + juntar + cliente.Tel());
      }
      if (entregar) {
        QString endereco = cliente.Logradouro() + QStringLiteral(", ") + cliente.Numero() + QStringLiteral(", ") +
                           cliente.Bairro();
        if (!cliente.Complemento().isEmpty())
          endereco += QStringLiteral(" - ") + cliente.Complemento();
        linhas(QStringLiteral("ENDERECO:"), endereco);
        imp->AddTexto(QStringLiteral("NUMERO:  ") + cliente.Numero(), &f.cliente);
        linhas(QStringLiteral("ROTA:    "), cliente.Nomerota());
        if (!Pedido().Obs().trimmed().isEmpty()) {
          const QString obs = QStringLiteral("OBS:     ") + Pedido().Obs();
          for (qsizetype p = 0; p < obs.size(); p += largura)
            imp->AddTexto(obs.mid(p, largura), &f.cliente);
        }
      }
    }
    imp->AddTexto(QStringLiteral("ABERTURA: ") + Pedido().DhInicio().toString(QStringLiteral("dd/MM/yy HH:mm")));
    imp->AddTexto(QStringLiteral(" "));
    imp->AddTexto(QStringLiteral("ITENS"), &f.cabecalho);
    imp->AddTexto(QStringLiteral("ITEM PRODUTO         Qtde. X VAL. UN       TOTAL"), &f.cabecalho);
    imp->AddTexto(QString(48, u'='));

    std::unique_ptr<TListaItensDto> agrupados;
    if (cfg[1].toString() == u"0")
      agrupados = Pedido().Itens().GroupBy();
    const TListaItensDto &itens = agrupados ? *agrupados : Pedido().Itens();
    for (const auto &i : itens)
      if (!i->Cancelado())
        ItemPrevia(*imp, *i, true);

    const QString hifens(48, u'-');
    const auto totais = [&] {
      imp->AddTexto(hifens);
      imp->AddTexto(QStringLiteral("TOTAL ") + EsqPrevia(ValorPrevia(Pedido().GetTotal(entregar)), 18), &f.total);
    };
    if (entregar) {
      imp->AddTexto(hifens);
      imp->AddTexto(QStringLiteral("SubTotal ") + EsqPrevia(QStringLiteral("= ") + ValorPrevia(Pedido().GetSubTotal(true)), 15),
                    &f.valores);
      imp->AddTexto(QStringLiteral("Desconto ") + EsqPrevia(QStringLiteral("- ") + ValorPrevia(Pedido().TotalDescontos()), 15),
                    &f.valores);
      imp->AddTexto(QStringLiteral("Taxa de Entrega") +
                        EsqPrevia(QStringLiteral("+ ") + ValorPrevia(Pedido().GetTaxaServico()), 9),
                    &f.valores);
    }
    if (largura == 48)
      totais();
    if (entregar) {
      imp->AddTexto(hifens);
      const QString rotulo = Pedido().CodFormaPg().trimmed().isEmpty()
                                 ? QStringLiteral("Dinheiro ")
                                 : Pedido().NomeFormaPg().trimmed().left(17) + u' ';
      imp->AddTexto(rotulo + EsqPrevia(ValorPrevia(Pedido().GetTotal(true) + Pedido().Troco()), 24 - int(rotulo.size())),
                    &f.valores);
      if (Pedido().Troco() > Currency())
        imp->AddTexto(QStringLiteral("Troco ") + EsqPrevia(ValorPrevia(Pedido().Troco()), 18), &f.valores);
    }
    if (largura == 24)
      totais();

    if (VerdadeiroPrevia(cfg[2])) {
      QString payload;
      GetPayLoadPix(entregar, payload);
      if (!payload.isEmpty()) {
        imp->AddTexto(QStringLiteral(" "));
        imp->AddTexto(QStringLiteral(" "));
        imp->AddTexto(QStringLiteral("Pagamento com PIX:"));
        imp->AddCodigoBarras(payload, TCodigoBarras::qrCode);
      }
    }
    imp->Imprimir();
  } catch (const EConexaoPerdida &e) {
    throw EConexaoPerdida(QStringLiteral("TCartaoBlo.ImpPreviaDelivery: ") + e.Message());
  } catch (const std::exception &e) {
    throw Exception(QStringLiteral("TCartaoBlo.ImpPreviaDelivery: ") + ExceptionMessage(e));
  }
}
