// Every data object against its table as the program builds it: a field that keeps fewer
// decimals or a shorter text than its column loses what the column holds on the way through.
#include "data/dto/BandeirasTaxas.h"
#include "data/dto/Beneficiamentos.h"
#include "data/dto/CdRelatorios.h"
#include "data/dto/Cidades.h"
#include "data/dto/ConfigForm.h"
#include "data/dto/Contas.h"
#include "data/dto/Diferenca.h"
#include "data/dto/EmpresaDto.h"
#include "data/dto/Impostos.h"
#include "data/dto/Itens.h"
#include "data/dto/ItensVendas.h"
#include "data/dto/LivroCaixa.h"
#include "data/dto/Movimentacao.h"
#include "data/dto/NFeRadar.h"
#include "data/dto/Pessoas.h"
#include "data/dto/PontuacaoFidelidade.h"
#include "data/dto/Produtos.h"
#include "data/dto/Rotas.h"
#include "data/dto/Tamanho.h"
#include "data/dto/TipoPg.h"
#include "data/dto/Vendas.h"
#include "data/dto/VendasEventos.h"
#include "data/Campos.h"
#include "movements/ItensGrade.h"
#include "schema/Registro.h"
#include "schema/tables/UDefVendas.h"
#include "stock/DtoComposicao.h"
#include "stock/DtoGrade.h"
#include "support/VzTest.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QTest>
#include <functional>
#include <map>

using namespace Qt::StringLiterals;

class TestCamposColunas : public QObject
{
  Q_OBJECT
  // An amount holds no more than 4 decimals (the 7 of the coordinates are kept at 4).
  static constexpr int kCasasMoeda = 4;

  using Fabrica = std::function<std::unique_ptr<TDto>()>;
  template <typename T>
  static std::pair<QString, Fabrica> Dto(const char *nome)
  {
    return {QString::fromLatin1(nome), [] { return std::unique_ptr<TDto>(std::make_unique<T>()); }};
  }
  static std::map<QString, Fabrica> Dtos()
  {
    return {Dto<TBandeirasTaxasDto>("TBandeirasTaxasDto"), Dto<TBeneficiamentosDto>("TBeneficiamentosDto"),
            Dto<TCdRelatoriosDto>("TCdRelatoriosDto"),     Dto<TCidadesDto>("TCidadesDto"),
            Dto<TConfigFormDto>("TConfigFormDto"),         Dto<TContaDto>("TContaDto"),
            Dto<TDiferencaDto>("TDiferencaDto"),           Dto<TEmpresaDto>("TEmpresaDto"),
            Dto<TImpostosDto>("TImpostosDto"),             Dto<TItensDto>("TItensDto"),
            Dto<TItemVendaDto>("TItemVendaDto"),           Dto<TLivroCaixaDto>("TLivroCaixaDto"),
            Dto<TMovimentacaoDto>("TMovimentacaoDto"),     Dto<TPessoasDto>("TPessoasDto"),
            Dto<TPontuacaoDto>("TPontuacaoDto"),           Dto<TProdutosDto>("TProdutosDto"),
            Dto<TRotasDto>("TRotasDto"),                   Dto<TTamanhoDto>("TTamanhoDto"),
            Dto<TTipoPgDto>("TTipoPgDto"),                 Dto<TVendasDto>("TVendasDto"),
            Dto<TVendasEventosDto>("TVendasEventosDto"),   Dto<movimentos::TItensGradeDto>("TItensGradeDto"),
            Dto<TComposicaoDto>("TComposicaoDto"),         Dto<TGradeDto>("TGradeDto"),
            Dto<TNFeRadarDto>("TNFeRadarDto")};
  }

private slots:
  // A data object added to the sources is checked too: its class must be in the list above.
  void todosListados()
  {
    const QString src = QFINDTESTDATA("../../src");
    QVERIFY(!src.isEmpty());
    const QRegularExpression classe(u"class\\s+(T\\w+)\\s*:\\s*public\\s+TDto\\b"_s);
    const std::map<QString, Fabrica> dtos = Dtos();
    QStringList faltam;
    int achados = 0;
    QDirIterator it(src, {u"*.h"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      QFile f(it.next());
      QVERIFY(f.open(QIODevice::ReadOnly));
      const QString texto = QString::fromUtf8(f.readAll());
      for (auto m = classe.globalMatch(texto); m.hasNext();) {
        const QString nome = m.next().captured(1);
        ++achados;
        if (!dtos.count(nome))
          faltam << nome;
      }
    }
    QVERIFY2(faltam.isEmpty(), qPrintable(u"não conferidos: "_s + faltam.join(u", ")));
    QVERIFY(achados >= int(dtos.size()));
  }

  void camposCabemNasColunas()
  {
    std::map<QString, const TTabela *> tabelas;
    const std::vector<TTabelaRegistrada> registradas = TabelasRegistradas(false, QSqlDatabase());
    for (const TTabelaRegistrada &r : registradas)
      tabelas[r.Tabela->Nome().toLower()] = r.Tabela.get();
    QStringList erros;
    for (const auto &[nome, fabrica] : Dtos()) {
      const std::unique_ptr<TDto> dto = fabrica();
      const auto t = tabelas.find(dto->GetTableName().toLower());
      if (t == tabelas.end()) {
        erros << nome + u": tabela "_s + dto->GetTableName() + u" não registrada"_s;
        continue;
      }
      for (const TBaseField *c : dto->Fields()) {
        if (c->KeyField() == TKeyField::ForeignField || c->KeyField() == TKeyField::Calculated)
          continue;
        const TCampo *col = t->second->Campo(c->FieldName());
        if (!col)
          continue;
        const QString onde = nome + u"."_s + c->FieldName();
        if (c->FieldType() == TFieldType::Currency && (col->Tipo() == tpDecimal || col->Tipo() == tpFloat) &&
            c->QtdeDecimals() < std::min<int>(col->Decimais(), kCasasMoeda))
          erros << onde + u": %1 casas sobre coluna de %2"_s.arg(c->QtdeDecimals()).arg(col->Decimais());
        if (c->FieldType() == TFieldType::String && col->Tipo() == tpString && c->MaxSize() > 0 &&
            c->MaxSize() < col->Tamanho())
          erros << onde + u": %1 caracteres sobre coluna de %2"_s.arg(c->MaxSize()).arg(col->Tamanho());
      }
    }
    for (const QString &e : erros)
      qWarning().noquote() << e;
    QVERIFY2(erros.isEmpty(), "campos menores que suas colunas (acima)");
  }

  // The sale row is declared once, in TVendasDto, and read and written through it: every column
  // the schema builds for `vendas` is a field of the record, of its kind, and every field of the
  // record (the joined seller's name aside) is a column of the table.
  void linhaVendaDeclarada()
  {
    const std::unique_ptr<TTabela> tabela = DefVendasVRZM(false);
    const TVendasDto venda;
    static const std::map<TTipo, TFieldType> tipos = {
        {tpInteger, TFieldType::Integer},  {tpSmallInt, TFieldType::Integer}, {tpTinyInt, TFieldType::Integer},
        {tpBigInt, TFieldType::Int64},     {tpString, TFieldType::String},    {tpText, TFieldType::String},
        {tpMediumText, TFieldType::String}, {tpDecimal, TFieldType::Currency}, {tpDate, TFieldType::Date},
        {tpTime, TFieldType::Time},        {tpDateTime, TFieldType::DateTime}};
    QStringList erros;
    for (const auto &col : tabela->Campos()) {
      const TBaseField *campo = venda.FieldByName(col->Nome());
      if (!campo || campo->KeyField() == TKeyField::ForeignField || campo->KeyField() == TKeyField::Calculated)
        erros << u"coluna sem campo em TVendasDto: "_s + col->Nome();
      else if (tipos.count(col->Tipo()) && tipos.at(col->Tipo()) != campo->FieldType())
        erros << u"campo de outro tipo que a coluna: "_s + col->Nome();
    }
    for (const TBaseField *campo : venda.Fields())
      if (campo->KeyField() != TKeyField::ForeignField && campo->KeyField() != TKeyField::Calculated &&
          !tabela->Campo(campo->FieldName()))
        erros << u"campo sem coluna em vendas: "_s + campo->FieldName();
    QVERIFY2(erros.isEmpty(), qPrintable(erros.join(u"; "_s)));
  }
};

VZ_TEST(TestCamposColunas)
#include "tst_CamposColunas.moc"
