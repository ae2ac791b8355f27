#include "operations/screens/UrptCompras.h"

#include "foundation/screens/UlstAuxiliar.h"
#include "operations/screens/PeriodoFiltro.h"
#include "platform/ui/UiAux.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr double kLinhaCompras = 5;
} // namespace

TrptCompras::TrptCompras(QWidget *pai) : TrptFiltrado(pai)
{
  setWindowTitle(QStringLiteral("Lista de Pedidos de Compras"));
  PanelForm->resize(420, 190);
  auto *grade = new QGridLayout;
  periodo_filtro::CriarMesAtual(PanelForm, dtpInicio, dtpFim);
  grade->addWidget(new QLabel(QStringLiteral("Período"), PanelForm), 0, 0);
  grade->addWidget(dtpInicio, 0, 1);
  grade->addWidget(new QLabel(QStringLiteral("a"), PanelForm), 0, 2);
  grade->addWidget(dtpFim, 0, 3);
  rgStatus = new TRadioGroupEx(PanelForm);
  rgStatus->setObjectName(QStringLiteral("rgStatus"));
  rgStatus->setTitle(QStringLiteral("Status"));
  rgStatus->AddItem(QStringLiteral("Todos"));
  rgStatus->AddItem(QStringLiteral("Aberto"));
  rgStatus->AddItem(QStringLiteral("Finalizado"));
  rgStatus->SetItemIndex(0);
  grade->addWidget(rgStatus, 1, 0, 1, 4);
  edtFornecedor = new QLineEdit(QStringLiteral("TODOS"), PanelForm);
  edtFornecedor->setObjectName(QStringLiteral("edtFornecedor"));
  edtFornecedor->setReadOnly(true);
  btnFornecedor = new QPushButton(QStringLiteral(". . ."), PanelForm);
  btnFornecedor->setObjectName(QStringLiteral("btnFornecedor"));
  grade->addWidget(new QLabel(QStringLiteral("Fornecedor"), PanelForm), 2, 0);
  grade->addWidget(edtFornecedor, 2, 1, 1, 2);
  grade->addWidget(btnFornecedor, 2, 3);
  static_cast<QVBoxLayout *>(PanelForm->layout())->insertLayout(0, grade);
  connect(btnFornecedor, &QPushButton::clicked, this, [this] {
    try {
      btnFornecedorClick();
    } catch (const std::exception &e) {
      vzui::FalhaNaTela(this, QStringLiteral("TrptCompras.btnFornecedorClick"), e);
    }
  });

  zqMestre.SetSQLLines({QStringLiteral("SELECT c.idCompra, c.`status`, c.idPessoa, p.razaoSocial, c.dtEmissao, c.hrEmissao,"),
                        QStringLiteral("  p.logradouro, p.bairro, p.numero, p.complemento, p.cep,"),
                        QStringLiteral("  CONCAT(ci.cidade, ' - ', ci.uf) AS Cidade, p.email, p.tel, p.cel, c.vTotal"),
                        QStringLiteral("FROM compras c"), QStringLiteral("  LEFT JOIN pessoas p ON p.idPessoa = c.idPessoa"),
                        QStringLiteral("  LEFT JOIN cidades ci ON ci.codCidade = p.codCidade")});
  Modelo.SetTitulo(QStringLiteral("Lista de Pedidos de Compras"));
  auto &cab = QuickRep.AdicionarBanda(TRelTipoBanda::CabecalhoColunas, QStringLiteral("ColumnHeaderBand1"), kLinhaCompras);
  const struct
  {
    const char *titulo, *campo, *mascara;
    double x, l;
  } colunas[] = {{"ID", "idCompra", "", 0, 12},          {"St.", "status", "", 12, 8},
                 {"Fornecedor", "razaoSocial", "", 20, 50}, {"Dt. Emissão", "dtEmissao", "dd/mm/yyyy", 70, 20},
                 {"Tel", "tel", "", 90, 20},             {"Cel", "cel", "", 110, 20},
                 {"Email", "email", "", 130, 25},        {"Cidade", "Cidade", "", 155, 20},
                 {"Total", "vTotal", "#,##0.00", 175, 15}};
  for (const auto &c : colunas) {
    cab.Rotulo(QStringLiteral("hdr") + QString::fromLatin1(c.campo), QRectF(c.x, 0, c.l, kLinhaCompras),
               QString::fromUtf8(c.titulo))
        .fonte.setBold(true);
    Modelo.DetailBand1.Campo(QString::fromLatin1(c.campo), QRectF(c.x, 0, c.l, kLinhaCompras), QString::fromLatin1(c.campo),
                        QString::fromLatin1(c.mascara));
  }
  Modelo.DetailBand1.AntesImprimir = [](TRelBanda &b, int n) {
    b.fundo = n % 2 == 1 ? QColor(Qt::white) : QColor(238, 238, 238);
    return true;
  };
  FormCreate();
}

void TrptCompras::btnFornecedorClick()
{
  TlstAuxiliar lista(this);
  lista.setWindowTitle(QStringLiteral("Lista auxiliar de Fornecedores"));
  lista.zrqAuxiliar->SetSQLLines(
      {QStringLiteral("SELECT p.idPessoa AS `Id. Fornecedor`, p.tipo AS Tipo, p.razaoSocial AS `Razão Social`, "
                      "p.nomeFantasia AS `Nome Fantasia`, p.cpfCnpj AS `CPF / CNPJ`, p.rgIe AS `RG / IE`, c.uf AS UF, "
                      "c.cidade AS Cidade, p.codCidade AS `Cod. Cidade`, p.bairro AS Bairro, p.logradouro AS Logradouro, "
                      "p.numero AS `Número`, p.complemento AS Complemento, p.cep AS CEP, p.tel AS Telefone, p.email AS `e-mail`"),
       QStringLiteral("FROM pessoas p LEFT JOIN cidades c ON c.codCidade = p.codCidade"),
       QStringLiteral("WHERE p.tpFornecedor = 'S' AND (p.idPessoa LIKE '%%' OR p.razaoSocial LIKE '%%' OR "
                      "p.nomeFantasia LIKE '%%' OR p.cpfCnpj LIKE '%%' OR p.rgIe LIKE '%%' OR c.cidade LIKE '%%' OR "
                      "p.bairro LIKE '%%' OR p.logradouro LIKE '%%' OR p.tel LIKE '%%' OR p.email LIKE '%%')"),
       QStringLiteral("ORDER BY p.razaoSocial")});
  lista.Open();
  if (lista.exec() != QDialog::Accepted || !lista.zrqAuxiliar->Active() || lista.zrqAuxiliar->IsEmpty())
    return;
  idFornecedor = lista.zrqAuxiliar->FieldByName(QStringLiteral("Id. Fornecedor")).AsInteger();
  edtFornecedor->setText(lista.zrqAuxiliar->FieldByName(QStringLiteral("Razão Social")).AsString());
}

void TrptCompras::BtnPrintClick()
{
  // The values are bound; the filter line tells the operator what was asked.
  QString sql = FSQLBase + QStringLiteral("WHERE c.dtEmissao BETWEEN :inicio AND :fim");
  QString filtro;
  zqMestre.Close();
  zqMestre.SetParam(QStringLiteral("inicio"), dtpInicio->Date().date());
  zqMestre.SetParam(QStringLiteral("fim"), dtpFim->Date().date());
  if (rgStatus->ItemIndex() == 1) {
    sql += QStringLiteral(" AND c.`status` = 'A'");
    filtro += QStringLiteral("Status: [A]:");
  } else if (rgStatus->ItemIndex() == 2) {
    sql += QStringLiteral(" AND c.`status` = 'F'");
    filtro += QStringLiteral("Status: [F]:");
  }
  if (idFornecedor > 0) {
    sql += QStringLiteral(" AND c.idPessoa = :idFornecedor");
    zqMestre.SetParam(QStringLiteral("idFornecedor"), idFornecedor);
    filtro += QStringLiteral(" Fornecedor: ") + edtFornecedor->text() + u':';
  }
  zqMestre.SetSQL(sql + QStringLiteral("\nORDER BY c.idCompra"));
  const QLocale br(QLocale::Portuguese, QLocale::Brazil);
  Modelo.SetFiltro(QStringLiteral("Periodo de:") + br.toString(dtpInicio->Date().date(), QLocale::ShortFormat) +
                   QStringLiteral(" a ") + br.toString(dtpFim->Date().date(), QLocale::ShortFormat) + QStringLiteral(": ") +
                   filtro);
  TrptFiltrado::BtnPrintClick();
}
