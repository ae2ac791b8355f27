#include "sped/Bloco1.h"

#include "core/Calculo.h"
#include "core/Texto.h"

namespace efd {

namespace {

// A fuel volume of the book: to three decimals by the ABNT rule, on the amount itself (through a
// double, volumes of some billions would round on digits the double invented).
Currency VolumeLmc(Currency v) { return v.Arredondado(3); }

QString Volume3(Currency v) { return TBaseEFD::GetStrEFD(v, 3); }

QString LinhaBalanco(Currency abertura, Currency entradas, Currency saidas, Currency fechamento)
{
  const combustivel::TBalanco b = combustivel::BalancoTanque(abertura, entradas, saidas, fechamento);
  return Volume3(abertura) + Volume3(entradas) + Volume3(b.Disponivel) + Volume3(saidas) + Volume3(b.Escritural) +
         Volume3(b.Perda) + Volume3(b.Ganho) + Volume3(fechamento);
}

} // namespace

QString TBloco1::ContasCartao() const
{
  return QStringLiteral("FROM contas a JOIN pessoas p ON p.idPessoa = a.idPessoa "
                        "JOIN tipo_pg t ON t.codTipoPg = a.codTipoPg "
                        "WHERE p.tpFinanceira = 'S' AND a.status <> 'C' AND a.tipo = 'C' AND t.tPag IN (3, 4) "
                        "AND a.dtLancamento >= ? AND a.dtLancamento < ? + INTERVAL 1 DAY ");
}

TBloco1 &TBloco1::GetStrings()
{
  Reiniciar();
  Progresso(QStringLiteral("1001"));
  AbrirBloco(QStringLiteral("1001"));
  Progresso(QStringLiteral("1010"));
  Gerar1010();
  Progresso(QStringLiteral("1300"));
  if (fGravarDadosLMC)
    Gerar1300();
  Progresso(QStringLiteral("1350"));
  if (fGravarDadosLMC)
    Gerar1350();
  Progresso(QStringLiteral("1600"));
  Gerar1600();
  Progresso(QStringLiteral("1990"));
  FecharBloco(QStringLiteral("1990"), 2);
  return *this;
}

void TBloco1::Gerar1010()
{
  bool combustivel = false;
  if (fGravarDadosLMC) {
    QSqlQuery q = Consultar(QStringLiteral("SELECT 1 FROM tanque_leitura WHERE dtLeitura BETWEEN ? AND ? LIMIT 1"),
                            {fDataInicio, fDataFim});
    combustivel = q.next();
  }
  QSqlQuery q = Consultar(QStringLiteral("SELECT 1 ") + ContasCartao() + QStringLiteral("LIMIT 1"), {fDataInicio, fDataFim});
  const bool cartao = q.next();
  const auto sn = [](bool v) { return GetStrEFD(v ? QStringLiteral("S") : QStringLiteral("N")); };
  append(QStringLiteral("|1010|N|N|") + sn(combustivel) + QStringLiteral("N|N|N|") + sn(cartao) +
         QStringLiteral("N|N|N|N|N|N|"));
}

void TBloco1::Gerar1300()
{
  for (const combustivel::TDiaProduto &d : fCombustivel.DiasProduto(fDataInicio, fDataFim)) {
    const Currency abertura = VolumeLmc(d.EstAbert);
    const Currency entradas = VolumeLmc(d.VolEntr);
    const Currency saidas = VolumeLmc(d.VolSaidas);
    const Currency fechamento = VolumeLmc(d.FechFisico);
    if (combustivel::BalancoTanque(abertura, entradas, saidas, fechamento).Escritural.IsZero())
      continue;
    append(QStringLiteral("|1300|") + GetStrEFD(QVariant(d.IdProduto)) + GetStrEFD(d.Dia, kFormatoData) +
           LinhaBalanco(abertura, entradas, saidas, fechamento));
    for (qint64 tanque : fCombustivel.Tanques(d.IdProduto))
      Gerar1310(tanque, d.Dia);
  }
}

void TBloco1::Gerar1310(qint64 idTanque, const QDate &dia)
{
  const std::optional<combustivel::TDiaTanque> t = fCombustivel.DiaTanque(idTanque, dia);
  if (!t)
    return;
  append(QStringLiteral("|1310|") + GetStrEFD(QString::number(idTanque)) +
         LinhaBalanco(VolumeLmc(t->EstAbert), VolumeLmc(t->VolEntr), VolumeLmc(t->VolSaidas), VolumeLmc(t->FechFisico)) +
         // Layout 020 adds CAP_TANQUE; the tanks hold no capacity, so it stays empty.
         (VersaoLeiaute(fDataInicio) >= 20 ? QStringLiteral("|") : QString()));
  Gerar1320(idTanque, dia);
}

void TBloco1::Gerar1320(qint64 idTanque, const QDate &dia)
{
  for (const combustivel::TDiaBico &b : fCombustivel.DiaBicos(idTanque, dia)) {
    // The totalizer readings are written as read; the calibrations round like the other volumes.
    const combustivel::TVendasBico v =
        combustivel::VendasBico(b.LeituraInicial, b.LeituraFinal, VolumeLmc(b.Afericoes));
    const bool interv = b.Numero >= 1;
    append(QStringLiteral("|1320|") + GetStrEFD(b.IdBico) + GetStrEFD(b.Numero, interv) +
           GetStrEFD(b.Motivo, interv) + GetStrEFD(b.NomeTecnico, interv) +
           GetStrEFD(SomenteCnpjCpf(b.CnpjEmpresa), interv) + GetStrEFD(SomenteNumeros(b.CpfTecnico), interv) +
           Volume3(b.LeituraFinal) + Volume3(b.LeituraInicial) + Volume3(v.Afericoes) + Volume3(v.Vendas));
  }
}

void TBloco1::Gerar1350()
{
  QSqlQuery q = Consultar(QStringLiteral("SELECT idBomba, numSerie, fabricante, modelo, tipoMedicao FROM bombas "
                                         "ORDER BY idBomba"));
  const TColunas c(q);
  while (q.next()) {
    const QString bomba = c.Texto("idBomba");
    append(QStringLiteral("|1350|") + GetStrEFD(c.Texto("numSerie")) + GetStrEFD(c.Texto("fabricante")) +
           GetStrEFD(c.Texto("modelo")) + GetStrEFD(c.Texto("tipoMedicao")));
    QSqlQuery l = Consultar(QStringLiteral("SELECT lacre, dtAplicacao FROM bombas_lacres WHERE idBomba = ? "
                                           "AND dtAplicacao <= ? ORDER BY dtAplicacao, idBombaLacre"),
                            {c.Valor("idBomba"), fDataFim});
    bool algum = false;
    while (l.next()) {
      algum = true;
      append(QStringLiteral("|1360|") + GetStrEFD(l.value(0).toString()) +
             GetStrEFD(DataDe(l.value(1)), kFormatoData));
    }
    if (!algum)
      AdicionarErro(QStringLiteral("1360"), bomba,
                    QStringLiteral("Adicione no minimo um lacre para a bomba ") + bomba +
                        QStringLiteral(" com a data de aplicação igual ou inferior a ") +
                        (fDataFim.isValid() ? fDataFim.toString(QStringLiteral("dd/MM/yyyy")) : QString()));
    QSqlQuery b = Consultar(QStringLiteral("SELECT b.idBico, t.idProduto, b.idTanque FROM bicos b "
                                           "JOIN tanques t ON t.idTanque = b.idTanque WHERE b.idBomba = ? "
                                           "ORDER BY b.idBico"),
                            {c.Valor("idBomba")});
    while (b.next())
      append(QStringLiteral("|1370|") + GetStrEFD(b.value(0).toLongLong()) + GetStrEFD(b.value(1).toString()) +
             GetStrEFD(b.value(2).toString()));
  }
}

void TBloco1::Gerar1600()
{
  QSqlQuery q = Consultar(QStringLiteral("SELECT a.idPessoa, SUM(IF(t.tPag = 3, a.valor, 0)) AS credito, "
                                         "SUM(IF(t.tPag = 4, a.valor, 0)) AS debito ") +
                              ContasCartao() + QStringLiteral("GROUP BY a.idPessoa ORDER BY a.idPessoa"),
                          {fDataInicio, fDataFim});
  const TColunas c(q);
  while (q.next())
    append(QStringLiteral("|1600|") + GetStrEFD(c.Valor("idPessoa").toLongLong()) + GetStrEFD(c.Moeda("credito"), 2) +
           GetStrEFD(c.Moeda("debito"), 2));
}

} // namespace efd
