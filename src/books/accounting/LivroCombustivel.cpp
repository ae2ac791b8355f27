/*
 * Writes the fuel book as nested lines: a product's day with sales, then that product's tanks, and
 * under a tank its nozzles. Lines pass through Linha, which both keeps and emits them, so a later
 * run on the same object starts by repeating what fLinhas already holds. A failure inside a tank
 * or its nozzles goes to the error list, and the run carries on with the next tank.
 */
#include "books/accounting/LivroCombustivel.h"

#include "core/Calculo.h"
#include "core/Exceptions.h"

using namespace Qt::StringLiterals;

namespace fortes {

namespace {

// Two places by the ABNT rule on the volume itself, never through a double.
Currency VolumeMDT(Currency v) { return v.Arredondado(2); }

} // namespace

void TMDC::Executar()
{
  // The lines of the runs before come first.
  Emitir(fLinhas);

  for (const combustivel::TDiaProduto &d : fLeitura.DiasProduto(DtInicio, DtFim)) {
    const QList<qint64> tanques = fLeitura.Tanques(d.IdProduto);
    if (fLeitura.Vendas(d.IdProduto, d.Dia) > 0) {
      Linha(u"MDC"_s + GetStrFortes(Estabelecimento, true) + GetStrFortes(u"yyyymmdd"_s, d.Dia, true) +
             GetStrFortes(d.IdProduto, true) + GetStrFortes(d.ValVenda, 2, true));
      for (qint64 t : tanques)
        GerarMDT(t, d.Dia);
    }
    // Counted for a day without sales too, because it is part of the list being walked.
    ItemConcluido();
  }
}

void TMDC::Linha(const QString &linha)
{
  // Whatever way the run ends, its lines are there for the next one.
  fLinhas << linha;
  Emitir(linha);
}

void TMDC::GerarMDT(qint64 idTanque, const QDate &dia)
{
  try {
    const std::optional<combustivel::TDiaTanque> t = fLeitura.DiaTanque(idTanque, dia);
    // Without a reading for the day the tank gets no line, and its nozzles are skipped with it.
    if (!t)
      return;
    // Rounded before the balance, so the derived figures come from the same two-place volumes
    // printed beside them.
    const Currency ei = VolumeMDT(t->EstAbert), vr = VolumeMDT(t->VolEntr), vv = VolumeMDT(t->VolSaidas),
                   ef = VolumeMDT(t->FechFisico);
    const combustivel::TBalanco b = combustivel::BalancoTanque(ei, vr, vv, ef);
    if (b.Escritural < Currency())
      Erros() << u"MDT: Estoque Escritural negativo no dia "_s + dia.toString(u"dd/MM/yyyy"_s) + u" do Tanque "_s +
                     QString::number(idTanque);
    QString l = u"MDT"_s + GetStrFortes(QString::number(idTanque), true);
    for (Currency v : {ei, vr, b.Disponivel, vv, b.Escritural, b.Perda, b.Ganho, ef})
      l += GetStrFortes(v, 2, true);
    Linha(l);
    // Follows the tank's own line, which stays written even if the nozzles fail, since GerarVDT
    // catches its own exceptions.
    GerarVDT(idTanque, dia);
  } catch (const std::exception &e) {
    Erros() << u"MDT: "_s + ExceptionMessage(e);
  }
}

void TMDC::GerarVDT(qint64 idTanque, const QDate &dia)
{
  try {
    for (const combustivel::TDiaBico &b : fLeitura.DiaBicos(idTanque, dia)) {
      const combustivel::TVendasBico v = combustivel::VendasBico(b.LeituraInicial, b.LeituraFinal, b.Afericoes);
      // A Numero below 1 leaves the five fields from the number to the technician's CPF absent.
      const bool quebra = b.Numero >= 1;
      Linha(u"VDT"_s + GetStrFortes(b.IdBomba, true) +
             GetStrFortes(QString::number(b.IdBico).rightJustified(3, u'0'), true) + GetStrFortes(b.Numero, quebra) +
             GetStrFortes(b.Motivo, quebra) + GetStrFortes(b.NomeTecnico, quebra) +
             GetStrFortes(InteiroDe(b.CnpjEmpresa), quebra) + GetStrFortes(InteiroDe(b.CpfTecnico), quebra) +
             GetStrFortes(b.LeituraInicial, 3, true) + GetStrFortes(b.LeituraFinal, 3, true) +
             GetStrFortes(v.Afericoes, 3, true) + GetStrFortes(v.Vendas, 3, true));
    }
  } catch (const std::exception &e) {
    Erros() << u"VDT: "_s + ExceptionMessage(e);
  }
}

} // namespace fortes
