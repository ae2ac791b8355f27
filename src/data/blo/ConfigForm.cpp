#include "data/blo/ConfigForm.h"

#include "core/Exceptions.h"
#include "core/Sistema.h"
#include "data/LiteralSQL.h"
#include "foundation/LayoutsGrade.h"

QStringList TConfigFormBlo::GetDefaultSelect() const
{
  QStringList linhas = TBLO::GetDefaultSelect();
  linhas.insert(1, QStringLiteral("  a.nomeExibicao AS operador,"));
  const qsizetype from = linhas.indexOf(QStringLiteral("FROM config_form"));
  linhas.insert(from + 1, QStringLiteral(" LEFT JOIN acesso_operadores AS a ON (a.idOperador = config_form.idOperador)"));
  return linhas;
}

TReturnObjLstDto<TConfigFormDto> TConfigFormBlo::Select(int aIdOperador, const QString &aForm, const QString &aObjeto)
{
  QStringList linhas = GetDefaultSelect();
  linhas << QStringLiteral("WHERE") << QStringLiteral("  config_form.modulo         = ?")
         << QStringLiteral("  AND config_form.idOperador = ?") << QStringLiteral("  AND config_form.form       = ?")
         << QStringLiteral("  AND config_form.objeto     = ?");
  return GetList(TComandoSql{linhas, {CodigoProduto(), aIdOperador, aForm, aObjeto}});
}

namespace {

// The grid layouts of the base screens are kept in this table.
class TLayoutsConfigForm : public ILayoutsGrade
{
public:
  std::optional<QString> Ler(const QSqlDatabase &conexao, int idOperador, const QString &form,
                             const QString &objeto) override
  {
    TConfigFormBlo blo(conexao);
    const TReturnObjLstDto<TConfigFormDto> lista = blo.Select(idOperador, form, objeto);
    if (lista.HasError)
      throw Exception(lista.Mensage);
    if (lista.Value->IsEmpty())
      return std::nullopt;
    return lista.Value->First()->Config.GetValue().toString();
  }

  void Gravar(const QSqlDatabase &conexao, int idOperador, const QString &form, const QString &objeto,
              const QString &config) override
  {
    TConfigFormBlo blo(conexao);
    const TReturnObjLstDto<TConfigFormDto> lista = blo.Select(idOperador, form, objeto);
    if (lista.HasError)
      throw Exception(lista.Mensage);
    std::unique_ptr<TConfigFormDto> novo;
    TConfigFormDto *dto = lista.Value->First();
    if (!dto) {
      novo = std::make_unique<TConfigFormDto>();
      dto = novo.get();
    }
    dto->Modulo.SetValue(CodigoProduto());
    dto->IdOperador.SetValue(idOperador);
    dto->Form.SetValue(form);
    dto->Objeto.SetValue(objeto);
    dto->Config.SetValue(config);
    blo.SetDto(dto);
    const TReturnBoolean gravado = blo.Post();
    if (gravado.HasError)
      throw Exception(gravado.Mensage);
  }
};

[[maybe_unused]] const bool LayoutsRegistrados = [] {
  static TLayoutsConfigForm armazem;
  RegistrarLayoutsGrade(&armazem);
  return true;
}();

} // namespace
