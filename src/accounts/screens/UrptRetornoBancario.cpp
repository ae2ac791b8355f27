#include "accounts/screens/UrptRetornoBancario.h"

#include "reports/finance/screens/ZebraRelatorios.h"

using namespace Qt::StringLiterals;

TrptRetornoBancario::TrptRetornoBancario(const QSqlDatabase &conexao) : TrptSimples(conexao)
{
  setWindowTitle(u"Retornos Bancários"_s);
  Modelo.SetTitulo(u"Retorno Bancário"_s);
  QuickRep.SetOrientacao(QPageLayout::Landscape);
  for (const auto &[nome, tipo] : QList<QPair<QString, QMetaType::Type>>{
           {u"status"_s, QMetaType::QString}, {u"pessoa"_s, QMetaType::QString}, {u"Parcela"_s, QMetaType::QString},
           {u"Dt. Vencimento"_s, QMetaType::QDate}, {u"Dt. Baixa"_s, QMetaType::QDate}, {u"Val. Valor"_s, QMetaType::Double},
           {u"Val. Desconto"_s, QMetaType::Double}, {u"Val. MoraJuros"_s, QMetaType::Double},
           {u"Val. Recebido"_s, QMetaType::Double}, {u"Nosso Numero"_s, QMetaType::QString}})
    cdsRetorno.AddField(nome, tipo);
  cdsRetorno.CreateDataSet();
  TRelBanda &cab = QuickRep.AdicionarBanda(TRelTipoBanda::CabecalhoColunas, u"ColumnHeaderBand1"_s, 6);
  TRelBanda &det = Modelo.DetailBand1;
  det.Dados = &cdsRetorno;
  const struct
  {
    const char *nome, *titulo, *campo, *mascara;
    double x, largura;
    bool direita;
  } colunas[] = {{"Status", "Status", "status", "", 0, 42, false},
                 {"Pessoa", "Pessoa", "pessoa", "", 42, 64, false},
                 {"Parcela", "Parcela", "Parcela", "", 106, 20, false},
                 {"DtVenc", "Dt. Venc.", "Dt. Vencimento", "", 126, 20, false},
                 {"DtBaixa", "Dt. Baixa", "Dt. Baixa", "", 146, 20, false},
                 {"Valor", "Val. Valor", "Val. Valor", "0.00#,##", 166, 20, true},
                 {"Desc", "Val. Desc", "Val. Desconto", "0.00#,##", 186, 18, true},
                 {"MJ", "Val. MJ", "Val. MoraJuros", "0.00#,##", 204, 18, true},
                 {"Rec", "Val. Rec", "Val. Recebido", "0.00#,##", 222, 20, true},
                 {"Nosso", "Nosso Numero", "Nosso Numero", "", 244, 33, false}};
  for (const auto &c : colunas) {
    cab.Rotulo(u"lbl"_s + QString::fromLatin1(c.nome), QRectF(c.x, 0, c.largura, 5), QString::fromUtf8(c.titulo));
    TRelElemento &e = det.Campo(u"fld"_s + QString::fromLatin1(c.nome), QRectF(c.x, 0, c.largura, 5),
                                QString::fromLatin1(c.campo), QString::fromLatin1(c.mascara));
    if (c.direita)
      e.alinhamento = Qt::AlignRight | Qt::AlignVCenter;
  }
  ZebrarBrancoPrimeiro(det);
  TRelBanda &sumario = QuickRep.AdicionarBanda(TRelTipoBanda::Sumario, u"SummaryBand1"_s, 12);
  TRelElemento total = TRelElemento();
  total.tipo = TRelTipoElemento::Soma;
  total.nome = u"qrTotal"_s;
  total.campo = u"Val. Recebido"_s;
  total.mascara = u"0.00#,##"_s;
  total.escopo = TRelEscopo::Relatorio;
  total.area = QRectF(222, 0, 20, 5);
  total.alinhamento = Qt::AlignRight | Qt::AlignVCenter;
  sumario.Rotulo(u"lblTotal"_s, QRectF(200, 0, 22, 5), u"Total:"_s);
  sumario.Adicionar(total);
  sumario.Rotulo(u"lblQtde"_s, QRectF(0, 0, 12, 5), u"Qtde."_s);
  TRelElemento qtde;
  qtde.tipo = TRelTipoElemento::Contagem;
  qtde.nome = u"qrQtde"_s;
  qtde.escopo = TRelEscopo::Relatorio;
  qtde.area = QRectF(12, 0, 16, 5);
  sumario.Adicionar(qtde);
  const char *rotulos[] = {"Taxa:", "Baixadas:", "em Aberto:"};
  const char *nomes[] = {"qrlTaxa", "qrlBaixadas", "qrlAberto"};
  for (int i = 0; i < 3; ++i) {
    sumario.Rotulo(u"lbl"_s + QString::fromLatin1(nomes[i]), QRectF(40 + i * 50, 0, 18, 5), QString::fromLatin1(rotulos[i]));
    sumario.Rotulo(QString::fromLatin1(nomes[i]), QRectF(58 + i * 50, 0, 28, 5), QString());
  }
  FormCreate();
}

void TrptRetornoBancario::SetResumo(const QString &taxa, const QString &baixadas, const QString &aberto)
{
  QuickRep.Elemento(u"qrlTaxa"_s)->texto = taxa;
  QuickRep.Elemento(u"qrlBaixadas"_s)->texto = baixadas;
  QuickRep.Elemento(u"qrlAberto"_s)->texto = aberto;
}
