#include "platform/db/ColunasSql.h"

#include "core/Exceptions.h"

#include <QHash>

namespace {

// The first column of that exact name, else the first whatever the case; -1 when none.
int Procurar(const QSqlRecord &campos, QLatin1StringView nome)
{
  const int n = campos.count();
  for (int i = 0; i < n; ++i)
    if (campos.fieldName(i) == nome)
      return i;
  for (int i = 0; i < n; ++i)
    if (campos.fieldName(i).compare(nome, Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

[[noreturn]] void Ausente(const char *nome)
{
  throw EDatabaseError(QStringLiteral("Coluna ausente: ") + QLatin1StringView(nome));
}

// The place of the name in a row of any select: where this thread last found it, when that place
// still holds the name, else searched again.
int PosicaoNaLinha(const QSqlRecord &linha, const char *nome)
{
  thread_local QHash<const char *, int> lugares;
  const QLatin1StringView texto(nome);
  const auto lugar = lugares.constFind(nome);
  if (lugar != lugares.cend() && *lugar < linha.count() &&
      linha.fieldName(*lugar).compare(texto, Qt::CaseInsensitive) == 0)
    return *lugar;
  const int i = Procurar(linha, texto);
  if (i >= 0)
    lugares.insert(nome, i);
  return i;
}

} // namespace

TColunasSql::TColunasSql(const QSqlQuery &consulta) : fConsulta(consulta), fCampos(consulta.record()) {}

int TColunasSql::PosicaoSeHouver(const char *nome) const
{
  for (const auto &[visto, posicao] : fVistos)
    if (visto == nome)
      return posicao;
  const int posicao = Procurar(fCampos, QLatin1StringView(nome));
  fVistos.emplace_back(nome, posicao);
  return posicao;
}

int TColunasSql::Posicao(const char *nome) const
{
  const int posicao = PosicaoSeHouver(nome);
  if (posicao < 0)
    Ausente(nome);
  return posicao;
}

QVariant TColunasSql::Valor(const char *nome) const { return fConsulta.value(Posicao(nome)); }

QVariant TColunasSql::ValorSeHouver(const char *nome) const
{
  const int posicao = PosicaoSeHouver(nome);
  return posicao < 0 ? QVariant() : fConsulta.value(posicao);
}

QVariant TColunasSql::DaLinha(const QSqlRecord &linha, const char *nome)
{
  const int posicao = PosicaoNaLinha(linha, nome);
  if (posicao < 0)
    Ausente(nome);
  return linha.value(posicao);
}

QVariant TColunasSql::DaLinhaSeHouver(const QSqlRecord &linha, const char *nome)
{
  const int posicao = PosicaoNaLinha(linha, nome);
  return posicao < 0 ? QVariant() : linha.value(posicao);
}
