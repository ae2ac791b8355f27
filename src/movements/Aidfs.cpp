#include "movements/Aidfs.h"

#include "core/Clock.h"
#include "foundation/ConsultaSQL.h"
#include "core/Exceptions.h"
#include "data/Valores.h"
#include "platform/db/EventosConexao.h"

namespace movimentos {

namespace {

const QString ColunasAidf = QStringLiteral("SELECT\n  aidf,\n  dtFim,\n  dtInicio,\n  especie,\n  idAidf,\n  numFinal,\n"
                                           "  numInicial,\n  serie,\n  ultimoNumero\nFROM aidfs\n");

std::unique_ptr<TAidfDto> LerAidf(const QSqlQuery &q)
{
  auto a = std::make_unique<TAidfDto>();
  a->SetAidf(q.value(QStringLiteral("aidf")).toString());
  const QDate fim = q.value(QStringLiteral("dtFim")).toDate();
  const QDate inicio = q.value(QStringLiteral("dtInicio")).toDate();
  a->SetDtFim(fim.isValid() ? fim : DataZero());
  a->SetDtInicio(inicio.isValid() ? inicio : DataZero());
  a->SetEspecie(q.value(QStringLiteral("especie")).toString());
  a->SetIdAidf(q.value(QStringLiteral("idAidf")).toInt());
  a->SetNumFinal(q.value(QStringLiteral("numFinal")).toInt());
  a->SetNumInicial(q.value(QStringLiteral("numInicial")).toInt());
  a->SetSerie(q.value(QStringLiteral("serie")).toString());
  a->SetUltimoNumero(q.value(QStringLiteral("ultimoNumero")).toInt());
  return a;
}

} // namespace

TAidfsBlo::TAidfsBlo(const QSqlDatabase &conector) : fConector(conector) {}

std::unique_ptr<TListaAidfs> TAidfsBlo::GetAidfsNfvc()
{
  auto lista = std::make_unique<TListaAidfs>();
  QSqlQuery q = ExecutarSql(fConector, ColunasAidf + QStringLiteral("WHERE\n  especie = 'NFVC'\n"
                                                                    "  AND dtInicio <= ?\n"
                                                                    "  AND dtFim >= ?\nORDER BY\n  aidf"),
                            {vz::Today(), vz::Today()});
  while (q.next())
    lista->Add(LerAidf(q).release());
  return lista;
}

TLinhasAidfs TAidfsBlo::GetAidfsNfvcToStrings()
{
  TLinhasAidfs linhas;
  const std::unique_ptr<TListaAidfs> lista = GetAidfsNfvc();
  for (qsizetype i = 0; i < lista->Count(); ++i) {
    const std::shared_ptr<TAidfDto> &a = lista->Compartilhado(i);
    linhas.emplace_back(u'[' + QString::number(a->IdAidf()) + QStringLiteral("] ") + a->Aidf(), a);
  }
  return linhas;
}

void TAidfsBlo::Gravar()
{
  try {
    const bool atualizar = fRegistro.IdAidf() > 0;
    if (!atualizar)
      fRegistro.SetIdAidf(int32_t(GetId(fConector, QStringLiteral("aidfs"))));
    QString sql = atualizar ? QStringLiteral("UPDATE aidfs\n") : QStringLiteral("INSERT INTO aidfs\n");
    sql += QStringLiteral("SET\n  aidf         = ?,\n  dtFim        = ?,\n  dtInicio     = ?,\n"
                          "  especie      = ?,\n  idAidf       = ?,\n  numFinal     = ?,\n  numInicial   = ?,\n"
                          "  serie        = ?,\n  ultimoNumero = ?");
    QVariantList v{TextoSql(fRegistro.Aidf()), fRegistro.DtFim(),       fRegistro.DtInicio(),
                   TextoSql(fRegistro.Especie()), fRegistro.IdAidf(),   fRegistro.NumFinal(),
                   fRegistro.NumInicial(),     TextoSql(fRegistro.Serie()), fRegistro.UltimoNumero()};
    if (atualizar) {
      // An existing series is found by its authorisation code and takes the record's id.
      sql += QStringLiteral("\nWHERE aidf  = ?");
      v << TextoSql(fRegistro.Aidf());
    }
    ExecutarSql(fConector, sql, v);
  } catch (const std::exception &e) {
    fRegistro.SetIdAidf(0);
    const QString texto = QStringLiteral("TAidfsBlo.Gravar: Erro ao Gravar AIDF.\r") + ExceptionMessage(e);
    if (dynamic_cast<const EConexaoPerdida *>(&e))
      throw EConexaoPerdida(texto);
    throw Exception(texto);
  }
}

std::unique_ptr<TAidfDto> TAidfsBlo::SelectByAidf(const QString &aidf)
{
  QSqlQuery q = ExecutarSql(fConector, ColunasAidf + QStringLiteral("WHERE\n  aidf = ?"), {TextoSql(aidf)});
  if (!q.next())
    return nullptr;
  return LerAidf(q);
}

} // namespace movimentos
