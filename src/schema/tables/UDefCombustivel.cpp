#include "schema/tables/UDefCombustivel.h"

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<TIndice> IndiceCombustivel(const QString &nome, const QString &tabela, const QStringList &campos)
{
  auto i = std::make_unique<TIndice>();
  i->SetNome(nome);
  i->SetTabela(tabela);
  i->SetIndexKind(ikIndex);
  for (const QString &c : campos)
    i->AddCampo(c);
  return i;
}

} // namespace

std::unique_ptr<TTabela> DefTanqueLeitura()
{
  auto t = std::make_unique<TTabela>(1);
  t->SetNome(u"tanque_leitura"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idTanqueLeitura"_s, tpInteger, 0, 0, {}, true, AutoInc, true, {});
  t->AddCampo(u"idTanque"_s, tpInteger, 0, 0, {}, true, NaoNulo, false, {});
  t->AddCampo(u"dtLeitura"_s, tpDate, 0, 0, {}, false, NaoNulo, false, {});
  t->AddCampo(u"inicioDia"_s, tpDecimal, 15, 4, u"0"_s, false, Nulo, false, u"Volume na abertura do dia"_s);
  t->AddCampo(u"fimDia"_s, tpDecimal, 15, 4, u"0"_s, false, Nulo, false, u"Volume medido no fechamento do dia"_s);
  t->AddIndice(IndiceCombustivel(u"IDX_TanqueLeitura1"_s, u"tanque_leitura"_s, {u"dtLeitura"_s, u"idTanque"_s}));
  return t;
}

std::unique_ptr<TTabela> DefBombas()
{
  auto t = std::make_unique<TTabela>(1);
  t->SetNome(u"bombas"_s);
  t->AddCampo(u"idBomba"_s, tpInteger, 0, 0, {}, true, NaoNulo, true, {});
  t->AddCampo(u"numSerie"_s, tpString, 30, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"fabricante"_s, tpString, 60, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"modelo"_s, tpString, 60, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"tipoMedicao"_s, tpString, 1, 0, {}, false, Nulo, false, u"0 analógica, 1 digital"_s);
  return t;
}

std::unique_ptr<TTabela> DefBombasLacres()
{
  auto t = std::make_unique<TTabela>(1);
  t->SetNome(u"bombas_lacres"_s);
  t->AddCampo(u"idBombaLacre"_s, tpInteger, 0, 0, {}, true, AutoInc, true, {});
  t->AddCampo(u"idBomba"_s, tpInteger, 0, 0, {}, true, NaoNulo, false, {});
  t->AddCampo(u"lacre"_s, tpString, 20, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"dtAplicacao"_s, tpDate, 0, 0, {}, false, Nulo, false, {});
  t->AddIndice(IndiceCombustivel(u"IDX_BombasLacres1"_s, u"bombas_lacres"_s, {u"idBomba"_s}));
  return t;
}

std::unique_ptr<TTabela> DefAbastecimentos()
{
  auto t = std::make_unique<TTabela>(1);
  t->SetNome(u"abastecimentos"_s);
  t->AddCampo(u"idAbastecimento"_s, tpBigInt, 0, 0, {}, true, AutoInc, true, {});
  t->AddCampo(u"idBico"_s, tpInteger, 0, 0, {}, true, NaoNulo, false, {});
  t->AddCampo(u"idProduto"_s, tpBigInt, 0, 0, {}, true, Nulo, false, {});
  t->AddCampo(u"dtAbastecimento"_s, tpDateTime, 0, 0, {}, false, NaoNulo, false, {});
  t->AddCampo(u"qtde"_s, tpDecimal, 15, 4, u"0"_s, false, Nulo, false, {});
  t->AddCampo(u"status"_s, tpString, 1, 0, {}, false, Nulo, false, u"A: aferição, não é venda"_s);
  t->AddCampo(u"encerranteInicial"_s, tpDecimal, 15, 3, {}, false, Nulo, false, {});
  t->AddCampo(u"encerranteFinal"_s, tpDecimal, 15, 3, {}, false, Nulo, false, {});
  t->AddIndice(IndiceCombustivel(u"IDX_Abastecimentos1"_s, u"abastecimentos"_s, {u"dtAbastecimento"_s, u"idBico"_s}));
  return t;
}

std::unique_ptr<TTabela> DefEncerrantes()
{
  auto t = std::make_unique<TTabela>(1);
  t->SetNome(u"encerrantes"_s);
  t->AddCampo(u"idEncerrante"_s, tpInteger, 0, 0, {}, true, AutoInc, true, {});
  t->AddCampo(u"idBico"_s, tpInteger, 0, 0, {}, true, NaoNulo, false, {});
  t->AddCampo(u"idEntradaOperador"_s, tpInteger, 0, 0, {}, true, NaoNulo, false, {});
  t->AddCampo(u"encerranteInicial"_s, tpDecimal, 15, 3, {}, false, Nulo, false, {});
  t->AddCampo(u"encerranteFinal"_s, tpDecimal, 15, 3, {}, false, Nulo, false, {});
  t->AddIndice(IndiceCombustivel(u"IDX_Encerrantes1"_s, u"encerrantes"_s, {u"idEntradaOperador"_s}));
  return t;
}

std::unique_ptr<TTabela> DefDescontinuidadeEncerrante()
{
  auto t = std::make_unique<TTabela>(1);
  t->SetNome(u"descontinuidade_encerrante"_s);
  t->AddCampo(u"idDescontinuidade"_s, tpInteger, 0, 0, {}, true, AutoInc, true, {});
  t->AddCampo(u"idBico"_s, tpInteger, 0, 0, {}, true, NaoNulo, false, {});
  t->AddCampo(u"dtDescontinuidade"_s, tpDate, 0, 0, {}, false, NaoNulo, false, {});
  t->AddCampo(u"numero"_s, tpInteger, 0, 0, {}, false, Nulo, false, u"Número da intervenção"_s);
  t->AddCampo(u"motivo"_s, tpString, 100, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"nomeTecnico"_s, tpString, 60, 0, {}, false, Nulo, false, {});
  // Digits kept as text: a leading zero of a CNPJ or CPF is part of it.
  t->AddCampo(u"CNPJEmpresa"_s, tpString, 14, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"CPFTecnico"_s, tpString, 11, 0, {}, false, Nulo, false, {});
  t->AddIndice(IndiceCombustivel(u"IDX_DescontinuidadeEncerrante1"_s, u"descontinuidade_encerrante"_s,
                                 {u"idBico"_s, u"dtDescontinuidade"_s}));
  return t;
}
