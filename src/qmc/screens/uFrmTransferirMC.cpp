/*
 * Connects the transfer grid, the destination lookup and the dialogs to fTransferencia, which owns
 * the rows. Execute loads the origin, fills the grid and at once asks for a destination; the user
 * then edits quantities or toggles marks, and btnTransferirClick runs the transfer. The window
 * keeps no copy of the rows: model callbacks read them from fTransferencia, so the handlers that
 * change marks or run the transfer refresh the model afterwards. Questions that come up inside
 * fTransferencia return here through the callbacks set at the end of the constructor.
 */
#include "qmc/screens/uFrmTransferirMC.h"

#include "foundation/DM1.h"
#include "core/Numeros.h"
#include "foundation/screens/UlstAuxiliar.h"
#include "platform/db/DataSet.h"
#include "qmc/AcessoTelasQmc.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace {

// These are the grid's column numbers and must follow the order of the titles passed to
// CriarGrade.
enum ColunaTransf { cTrQtdeTrans, cTrTransferir, cTrQtde, cTrOrdem, cTrNome, cTrValUn, cTrDesconto, cTrAcrescimo, cTrTotal };

// LIKE '%%' matches any non-null text, so the bracketed group keeps each row that has at least one
// of the two columns filled. The alias ID is required, since Lista reads the chosen row by that
// name.
QString SqlAtendentesTransf()
{
  return QStringLiteral("SELECT idPessoa AS ID, razaoSocial AS Nome FROM pessoas WHERE tpVendedor = 'S'"
                        " AND (idPessoa LIKE '%%' OR razaoSocial LIKE '%%') ORDER BY idPessoa");
}

// The LEFT JOIN keeps clients whose city code has no match, with UF and Cidade empty. As in the
// attendants' query, the LIKE group drops no row with a non-null column, and Lista depends on the
// ID alias.
QString SqlClientesTransf()
{
  return QStringLiteral(
      "SELECT p.idPessoa AS ID, p.tipo, p.razaoSocial AS Nome, p.cpfCnpj AS `CPF / CNPJ`, p.rgIe AS `RG / IE`,"
      " p.tel AS Tel, p.cel AS Cel, c.uf AS UF, c.cidade AS Cidade, p.bairro AS Bairro, p.logradouro AS Logradouro,"
      " p.numero AS `Número`, p.complemento AS Complemento"
      " FROM pessoas p LEFT JOIN cidades c ON c.codCidade = p.codCidade WHERE p.tpCliente = 'S'"
      " AND (p.idPessoa LIKE '%%' OR p.tipo LIKE '%%' OR p.razaoSocial LIKE '%%' OR p.cpfCnpj LIKE '%%'"
      " OR p.rgIe LIKE '%%' OR p.tel LIKE '%%' OR p.cel LIKE '%%' OR c.uf LIKE '%%' OR c.cidade LIKE '%%'"
      " OR p.bairro LIKE '%%' OR p.logradouro LIKE '%%' OR p.numero LIKE '%%' OR p.complemento LIKE '%%')"
      " ORDER BY p.idPessoa");
}

QSqlDatabase ConexaoTransf()
{
  TDM1 *dm = TDM1::Instancia();
  return dm ? dm->FDConnection() : QSqlDatabase();
}

} // namespace

TfrmTransferirMC::TfrmTransferirMC(QWidget *parent)
    : TTelaItensQmc(parent), fTransferencia(std::make_unique<TTransferenciaQmc>(ConexaoTransf()))
{
  setObjectName(QStringLiteral("frmTransferirMC"));
  setWindowTitle(QStringLiteral("Transferir"));
  auto *layout = new QVBoxLayout(this);
  auto *topo = new QHBoxLayout;
  // Builds one half of the top area. The two label pointers are taken by reference, so the call
  // fills the class members as well as the layout.
  const auto metade = [topo](const QString &titulo, QFrame *quadro, QLabel *&imagem, QLabel *&rotulo,
                                   const QString &nomeImagem, const QString &nomeRotulo) {
    quadro->setFrameShape(QFrame::StyledPanel);
    auto *v = new QVBoxLayout(quadro);
    auto *t = new QLabel(titulo, quadro);
    QFont f = t->font();
    f.setBold(true);
    t->setFont(f);
    v->addWidget(t);
    auto *h = new QHBoxLayout;
    imagem = new QLabel(quadro);
    imagem->setObjectName(nomeImagem);
    imagem->setFixedSize(74, 74);
    rotulo = new QLabel(quadro);
    rotulo->setObjectName(nomeRotulo);
    QFont g = rotulo->font();
    g.setPixelSize(28);
    g.setBold(true);
    rotulo->setFont(g);
    h->addWidget(imagem);
    h->addWidget(rotulo, 1);
    v->addLayout(h);
    topo->addWidget(quadro, 1);
  };
  auto *origem = new QFrame(this);
  origem->setObjectName(QStringLiteral("panelOrigem"));
  metade(QStringLiteral("Origem"), origem, imgQmcOrigem, lblOrigem, QStringLiteral("imgQmcOrigem"), QStringLiteral("lblOrigem"));
  panelDestino = new QFrame(this);
  panelDestino->setObjectName(QStringLiteral("panelDestino"));
  // A QFrame takes no focus by default; this lets Tab or a click reach the panel, which the Enter
  // handling in FormKeyDown needs.
  panelDestino->setFocusPolicy(Qt::StrongFocus);
  // Needed for the Window colour set in MostrarFocoDestino to be painted.
  panelDestino->setAutoFillBackground(true);
  metade(QStringLiteral("Destino"), panelDestino, imgQmcDestino, lblDestino, QStringLiteral("imgQmcDestino"),
         QStringLiteral("lblDestino"));
  imgQmcDestino->setCursor(Qt::PointingHandCursor);
  imgQmcDestino->setToolTip(QStringLiteral("Clique para escolher o destino"));
  // A QLabel has no clicked signal, so the mouse release is caught in eventFilter; the filter on
  // the panel catches its focus changes.
  imgQmcDestino->installEventFilter(this);
  panelDestino->installEventFilter(this);
  layout->addLayout(topo);

  CriarGrade(QStringLiteral("DBGridEx1"),
             {QStringLiteral("Qtde. Trans."), QStringLiteral("Transferir"), QStringLiteral("Qtde"), QStringLiteral("Ordem"),
              QStringLiteral("Nome"), QStringLiteral("Val. Un."), QStringLiteral("Desconto"), QStringLiteral("Acréscimo"),
              QStringLiteral("Total")},
             cTrTransferir);
  fGrade->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                          QAbstractItemView::EditKeyPressed);
  fModelo->ColunaEditavel = cTrQtdeTrans;
  fModelo->Linhas = [this] { return int(fTransferencia->Linhas().size()); };
  fModelo->Marcada = [this](int linha) { return fTransferencia->Linhas().at(linha).Transferir; };
  fModelo->Valor = [this](int linha, int coluna) -> QVariant {
    const TLinhaTransferencia &l = fTransferencia->Linhas().at(linha);
    switch (coluna) {
    case cTrQtdeTrans: return FormatarValor(l.QtdeTrans, ffFixed, 2);
    case cTrQtde: return FormatarValor(l.Qtde, ffFixed, 2);
    case cTrOrdem: return l.Ordem;
    case cTrNome: return l.Nome;
    case cTrValUn: return FormatarValor(l.ValUn, ffNumber, 2);
    case cTrDesconto: return FormatarValor(l.Desconto, ffNumber, 2);
    case cTrAcrescimo: return FormatarValor(l.Acrescimo, ffNumber, 2);
    case cTrTotal: return FormatarValor(l.Total, ffNumber, 2);
    default: return {};
    }
  };
  // The typed text is converted to a number here, and what is stored for the row is left to
  // SetQtdeTrans.
  fModelo->Editar = [this](int linha, const QString &texto) { fTransferencia->SetQtdeTrans(linha, TextoParaValor(texto)); };
  // Rows measured in "UN" take whole quantities only. Blanks and case are ignored, so " un "
  // counts as a unit while "KG" allows decimals.
  fDelegado->SomenteInteiros = [this](int linha) {
    return fTransferencia->Linhas().at(linha).Un.trimmed().compare(QStringLiteral("UN"), Qt::CaseInsensitive) == 0;
  };
  fGrade->setColumnWidth(cTrNome, 260);
  layout->addWidget(fGrade, 1);

  btnTransferir = NovoBotao(QStringLiteral("btnTransferir"), QStringLiteral("Transferir"));
  btnSair = NovoBotao(QStringLiteral("btnSair"), QStringLiteral("Sair"));
  AdicionarBotoes(layout, {btnTransferir, btnSair});
  connect(btnTransferir, &QPushButton::clicked, this, [this] { Proteger([this] { btnTransferirClick(); }); });
  connect(btnSair, &QPushButton::clicked, this, [this] { btnSairClick(); });

  // These callbacks let fTransferencia ask the user without knowing any widget. The two lists give
  // back no value when nothing is picked.
  fTransferencia->ListaAtendentes = [this] { return Lista(QStringLiteral("Lista auxiliar de Garçons"), SqlAtendentesTransf()); };
  fTransferencia->ListaClientes = [this] { return Lista(QStringLiteral("Lista auxiliar de Cliente"), SqlClientesTransf()); };
  fTransferencia->Pagamento = [this](TPagamentoDelivery &p) { return PerguntarPagamentoDelivery(this, p); };
  fTransferencia->Observacao = [this](QString &obs) { return PerguntarObservacao(this, obs); };
  // Sets the unfocused look from the start, before any focus event arrives.
  MostrarFocoDestino(false);
}

TfrmTransferirMC::~TfrmTransferirMC() = default;

void TfrmTransferirMC::Execute(const std::shared_ptr<TQmcDto> &qmc)
{
  // Must come first: the grid reads its rows from fTransferencia, and the destination lookup at
  // the end takes its SQL and parameters from there.
  fTransferencia->Carregar(qmc);
  lblOrigem->setText(qmc->Descricao());
  CarregarImagemQmc(*qmc, imgQmcOrigem);
  fModelo->Atualizar();
  if (fModelo->rowCount() > 0)
    fGrade->setCurrentIndex(fModelo->index(0, cTrQtdeTrans));
  imgQmcDestinoClick();
}

std::optional<int32_t> TfrmTransferirMC::Lista(const QString &titulo, const QString &sql)
{
  TlstAuxiliar lista(this, ConexaoTransf(), true);
  lista.setWindowTitle(titulo);
  lista.zrqAuxiliar->SetSQLLines({sql});
  lista.Open();
  // A cancelled dialog, a query that is not open and an empty result all count as no choice, so
  // the field below is read only when there is a row.
  if (lista.exec() != QDialog::Accepted || !lista.zrqAuxiliar->Active() || lista.zrqAuxiliar->IsEmpty())
    return std::nullopt;
  return int32_t(lista.zrqAuxiliar->FieldByName(QStringLiteral("ID")).AsInteger());
}

void TfrmTransferirMC::imgQmcDestinoClick()
{
  TlstAuxiliar lista(this, ConexaoTransf(), true);
  lista.setWindowTitle(QStringLiteral("Lista auxiliar de QMC"));
  // The columns are hidden from the user, yet ID and tipo are still read from the chosen row
  // below.
  for (const char *c : {"ID", "tipo", "Ordem"})
    lista.SetOcultarCampo(QString::fromLatin1(c));
  lista.zrqAuxiliar->SetSQLLines({fTransferencia->SqlDestinos()});
  // Parameters are set after the SQL text that names them and before Open runs the query.
  const QVariantMap valores = fTransferencia->ValoresDestinos();
  for (auto it = valores.cbegin(); it != valores.cend(); ++it)
    lista.zrqAuxiliar->SetParam(it.key(), it.value());
  lista.Open();
  // Leaving here keeps the destination chosen earlier, along with its text and image.
  if (lista.exec() != QDialog::Accepted || !lista.zrqAuxiliar->Active() || lista.zrqAuxiliar->IsEmpty())
    return;
  const int32_t id = int32_t(lista.zrqAuxiliar->FieldByName(QStringLiteral("ID")).AsInteger());
  const auto tipo = TTipoQmc(lista.zrqAuxiliar->FieldByName(QStringLiteral("tipo")).AsInteger());
  // Only a delivery row whose code reads exactly "Novo" asks for a new order; a delivery row with
  // another code, or a different type showing "Novo", gives false.
  const bool novo = tipo == tpDelivery && lista.zrqAuxiliar->FieldByName(QStringLiteral("Código")).AsString() == u"Novo";
  // When the choice is refused, the text and image are cleared so that the panel does not go on
  // showing the previous destination.
  if (!fTransferencia->EscolherDestino(id, tipo, novo)) {
    lblDestino->clear();
    imgQmcDestino->clear();
    return;
  }
  const std::shared_ptr<TQmcDto> d = fTransferencia->Destino();
  lblDestino->setText(d->Descricao());
  CarregarImagemQmc(*d, imgQmcDestino);
  fGrade->setFocus();
}

void TfrmTransferirMC::btnTransferirClick()
{
  // A quantity being typed is posted: leaving the cell commits it.
  const QModelIndex atual = fGrade->currentIndex();
  if (atual.isValid() && atual.column() == cTrQtdeTrans)
    fGrade->setCurrentIndex(fModelo->index(atual.row(), cTrTransferir));
  const TResultadoTransferencia r = fTransferencia->Transferir();
  fModelo->Atualizar();
  // Concluida and Falhou both end the screen. Any other result keeps it open, with the rows
  // refreshed and the focus back in the grid.
  if (r == TResultadoTransferencia::Concluida || r == TResultadoTransferencia::Falhou) {
    close();
    return;
  }
  fGrade->setFocus();
}

void TfrmTransferirMC::AoMarcar(int linha, int coluna)
{
  // Column -1 stands for no particular column and toggles the row too; the selection then goes to
  // the quantity cell, whereas a toggle in the mark column stays there.
  if (coluna != cTrTransferir && coluna != -1)
    return;
  fTransferencia->Marcar(linha, !fTransferencia->Linhas().at(linha).Transferir);
  fModelo->Atualizar();
  fGrade->setCurrentIndex(fModelo->index(linha, coluna < 0 ? cTrQtdeTrans : coluna));
}

// The focused panel gets a raised, 2-pixel frame and a darker blue; otherwise the frame is plain,
// 1 pixel wide and paler.
void TfrmTransferirMC::MostrarFocoDestino(bool foco)
{
  panelDestino->setFrameShadow(foco ? QFrame::Raised : QFrame::Plain);
  panelDestino->setLineWidth(foco ? 2 : 1);
  QPalette p = panelDestino->palette();
  p.setColor(QPalette::Window, foco ? QColor(153, 180, 209) : QColor(191, 205, 219));
  panelDestino->setPalette(p);
}

bool TfrmTransferirMC::eventFilter(QObject *objeto, QEvent *evento)
{
  // Returning true consumes the release. The focus events below are only observed and still go on
  // to the base class.
  if (objeto == imgQmcDestino && evento->type() == QEvent::MouseButtonRelease) {
    Proteger([this] { imgQmcDestinoClick(); });
    return true;
  }
  if (objeto == panelDestino && (evento->type() == QEvent::FocusIn || evento->type() == QEvent::FocusOut))
    MostrarFocoDestino(evento->type() == QEvent::FocusIn);
  return TTelaItensQmc::eventFilter(objeto, evento);
}

bool TfrmTransferirMC::FormKeyDown(QKeyEvent *tecla, QWidget *foco)
{
  // Enter on the destination panel opens the lookup and is consumed here, so the base class does
  // not see it.
  if (foco == panelDestino && (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter)) {
    imgQmcDestinoClick();
    return true;
  }
  return TTelaItensQmc::FormKeyDown(tecla, foco);
}
