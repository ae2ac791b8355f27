#include "operations/screens/UlstMovimentacaoNFe.h"

#include "core/Clock.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/LogErro.h"
#include "data/EmpresaAtual.h"
#include "data/Valores.h"
#include "fiscal/nfe/ContingenciaNFCe.h"
#include "fiscal/nfe/EmissorNFe.h"
#include "fiscal/nfe/RaizXML.h"
#include "foundation/Configuracoes.h"
#include "foundation/ConsultaSQL.h"
#include "foundation/DM1.h"
#include "foundation/ListaCodigoTexto.h"
#include "foundation/ParametrosTela.h"
#include "foundation/Registros.h"
#include "movements/screens/UfmdMovimentacaoNFe.h"
#include "operations/ImportacaoTxtNFe.h"
#include "operations/ListaMovimentacaoNFe.h"
#include "operations/screens/PeriodoFiltro.h"
#include "operations/screens/UrptRomaneio.h"
#include "platform/db/EventosConexao.h"
#include "platform/db/Transacao.h"
#include "platform/ui/ComboBoxEx2.h"
#include "platform/ui/DateEditEx.h"
#include "platform/ui/RegistroTelas.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopeGuard>
#include <QHelpEvent>
#include <QToolTip>

using namespace emissaonfe;

namespace {

// An NFC-e issued in off-line contingency whose authorisation is still to come: issued ("E", its
// stock moved), its signed text kept for sending.
bool AguardandoTransmissao(const TDataSet *ds, int linha)
{
  const auto valor = [&](const char *campo) {
    const TField *f = ds->FindField(QLatin1String(campo));
    return f ? ds->ValueAt(linha, f->Index()).toString() : QString();
  };
  return valor("stMov").startsWith(u'E') && valor("tpNota") == u"NFCe" && valor("tpEmissao").trimmed() == u"9" &&
         !valor("xml").isEmpty();
}

// Rows by the first letter of their situation. A note still waiting for its transmission is not
// shown as authorised: it keeps the plain style of a note not yet finished.
TDBGridEx::TEstiloLinha EstiloMovNFe(const TDataSet *ds, int linha)
{
  TDBGridEx::TEstiloLinha estilo;
  const TField *st = ds ? ds->FindField(QStringLiteral("stMov")) : nullptr;
  if (!st)
    return estilo;
  const QString v = ds->ValueAt(linha, st->Index()).toString();
  if (v.isEmpty() || AguardandoTransmissao(ds, linha))
    return estilo;
  switch (v.at(0).toLatin1()) {
  case 'C':
  case 'R': estilo.cor = Qt::red; break;
  case 'D': estilo.cor = Qt::blue; break;
  case 'E': estilo.cor = QColor(0, 128, 0); break;
  default: break;
  }
  return estilo;
}

const QString kTextoAguardando = QStringLiteral("NFC-e emitida em contingência, aguardando transmissão à SEFAZ.");

// Says over a waiting note's row that it waits for its transmission.
class TDicaAguardando : public QObject
{
public:
  explicit TDicaAguardando(TDBGridEx *grade) : QObject(grade), m_grade(grade) {}

protected:
  bool eventFilter(QObject *o, QEvent *e) override
  {
    if (e->type() != QEvent::ToolTip)
      return QObject::eventFilter(o, e);
    const auto *ajuda = static_cast<QHelpEvent *>(e);
    const QModelIndex indice = m_grade->indexAt(ajuda->pos());
    const TDataSet *ds = m_grade->DataSet();
    if (ds && indice.isValid() && AguardandoTransmissao(ds, indice.row()))
      QToolTip::showText(ajuda->globalPos(), kTextoAguardando, m_grade->viewport());
    else
      QToolTip::hideText();
    return true;
  }

private:
  TDBGridEx *m_grade;
};

// A time column as the dataset holds it (a time, a moment or its text).
QTime HoraDe(const TField &campo)
{
  const QVariant v = campo.Value();
  if (v.metaType().id() == QMetaType::QDateTime)
    return v.toDateTime().time();
  const QTime t = v.toTime();
  return t.isValid() ? t : QTime::fromString(v.toString(), Qt::ISODate);
}

TEmissorNFe *EmissorDe(const QString &tipo, const QSqlDatabase &conexao, TTipoOperacao operacao)
{
  return TEmissorNFeFactory::GetEmissorNFe(tipo.toUpper() == QLatin1String("NFCE") ? TTipoVendaXML::toNFCe
                                                                                    : TTipoVendaXML::toNFe,
                                           conexao, operacao);
}

// The emitter for an emission; null once the reason it cannot be had is shown.
TEmissorNFe *EmissorParaEmitir(const QString &tipo, const QSqlDatabase &conexao, const QString &titulo)
{
  try {
    return EmissorDe(tipo, conexao, TTipoOperacao::toEmissao);
  } catch (const std::exception &e) {
    Mensagem(ExceptionMessage(e), titulo, MB_ICONERROR);
  }
  return nullptr;
}

} // namespace

TlstMovimentacaoNFe::TlstMovimentacaoNFe(QWidget *parent) : TlstBase(parent), fModo(ModoMovTela)
{
  setObjectName(QStringLiteral("lstMovimentacaoNFe"));
  const bool saida = fModo == QLatin1String("S");
  setWindowTitle(saida ? QStringLiteral("Lista de SAIDA do estoque") : QStringLiteral("Lista de ENTRADA no estoque"));
  Ficha = TClasseForm::De<TfmdMovimentacaoNFe>();
  auto *filtros = static_cast<QHBoxLayout *>(pnlFiltros->layout());
  periodo_filtro::CriarUltimoMes(pnlFiltros, dtpInicio, dtpFim);
  cbTipo = new TComboBoxEx2(pnlFiltros);
  cbTipo->setObjectName(QStringLiteral("cbTipo"));
  cbTipo->SetItems(listamov::ItensTipo(saida));
  cbSituacao = new TComboBoxEx2(pnlFiltros);
  cbSituacao->setObjectName(QStringLiteral("cbSituacao"));
  cbSituacao->SetItems({QStringLiteral("Todos"), QStringLiteral("[M] Montando"), QStringLiteral("[E] Emitida"),
                        QStringLiteral("[C] Cancelada"), QStringLiteral("[D] Denegada")});
  cbSituacao->SetItemIndex(1);
  cbNatop = new TComboBoxEx2(pnlFiltros);
  cbNatop->setObjectName(QStringLiteral("cbNatop"));
  filtros->addWidget(new QLabel(QStringLiteral("Período de:"), pnlFiltros));
  filtros->addWidget(dtpInicio);
  filtros->addWidget(new QLabel(QStringLiteral("a"), pnlFiltros));
  filtros->addWidget(dtpFim);
  filtros->addWidget(new QLabel(QStringLiteral("Tipo"), pnlFiltros));
  filtros->addWidget(cbTipo);
  filtros->addWidget(new QLabel(QStringLiteral("Situação"), pnlFiltros));
  filtros->addWidget(cbSituacao);
  filtros->addWidget(new QLabel(QStringLiteral("Natureza de Operação"), pnlFiltros));
  filtros->addWidget(cbNatop, 1);

  pnlBotoesNFe = new QWidget(this);
  pnlBotoesNFe->setObjectName(QStringLiteral("pnlBotoesNFe"));
  auto *superior = new QHBoxLayout(pnlBotoesNFe);
  superior->setContentsMargins(0, 0, 0, 0);
  static_cast<QVBoxLayout *>(layout())->insertWidget(1, pnlBotoesNFe);
  const auto botao = [this](QBoxLayout *onde, int pos, const char *nome, const char *legenda, void (TlstMovimentacaoNFe::*acao)()) {
    auto *b = new TBotaoTela(QString::fromLatin1(nome), QString::fromUtf8(legenda), QString::fromUtf8(legenda), this);
    if (pos < 0)
      onde->addWidget(b);
    else
      onde->insertWidget(pos, b);
    connect(b, &QPushButton::clicked, this, [this, b] { Proteger([b] { b->Click(); }); });
    b->SetOnClick([this, acao] { (this->*acao)(); });
    return b;
  };
  btnConverterEmNFe = botao(superior, -1, "btnConverterEmNFe", "Conv. em NFe", &TlstMovimentacaoNFe::btnConverterEmNFeClick);
  btnNFe = botao(superior, -1, "btnNFe", "Gerar NFe", &TlstMovimentacaoNFe::btnNFeClick);
  btnSituacaoServico =
      botao(superior, -1, "btnSituacaoServico", "Situação Serviço", &TlstMovimentacaoNFe::btnSituacaoServicoClick);
  BitBtn3 = botao(superior, -1, "BitBtn3", "Copiar Chave", &TlstMovimentacaoNFe::BitBtn3Click);
  BitBtn2 = botao(superior, -1, "BitBtn2", "Cancelar NFe", &TlstMovimentacaoNFe::BitBtn2Click);
  BitBtn4 = botao(superior, -1, "BitBtn4", "Carta Correção", &TlstMovimentacaoNFe::BitBtn4Click);
  btnImportarTxt = botao(superior, -1, "btnImportarTxt", "Importar txt", &TlstMovimentacaoNFe::btnImportarTxtClick);
  cxbDuplicarNFe = botao(superior, -1, "cxbDuplicarNFe", "Duplicar NFe", &TlstMovimentacaoNFe::cxbDuplicarNFeClick);
  superior->addStretch();
  auto *inferior = static_cast<QHBoxLayout *>(lcBotoes->layout());
  btnRomaneio = botao(inferior, 0, "btnRomaneio", "Romaneio", &TlstMovimentacaoNFe::btnRomaneioClick);
  btnImpCCE = botao(inferior, 1, "btnImpCCE", "CCE", &TlstMovimentacaoNFe::btnImpCCEClick);
  btnConverterEmNFe->setVisible(saida);
  BtnPrint->setText(QStringLiteral("DANFE"));

  BtnPrint->SetOnClick([this] { BtnPrintMovClick(); });
  BtnLocalizar->SetOnClick([this] { BtnLocalizarMovClick(); });
  BtnAdd->SetOnClick([this] { BtnAddMovClick(); });
  BtnDelete->SetOnClick([this] { BtnDeleteMovClick(); });
  BtnOk->SetOnClick([this] { BtnOkMovClick(); });
  cxGrid1DBTableView1->EstiloLinha = [this](int linha) { return EstiloMovNFe(cxGrid1DBTableView1->DataSet(), linha); };
  cxGrid1DBTableView1->viewport()->installEventFilter(new TDicaAguardando(cxGrid1DBTableView1));

  TDM1 *dm = TDM1::Instancia();
  if (!dm)
    return;
  FDQMestre = dm->zqMovimentacao;
  const QSqlDatabase con = FDQMestre->Connection();
  bool ok = false;
  const int indice = GetConfig(QStringLiteral("lstMovimentacao"), QStringLiteral("cbNatop_index"), 0, con).toInt(&ok);
  cbTipo->SetItemIndex(ok && indice >= 0 && indice < cbTipo->count() ? indice : 0);
  cbNatop->SetItems(GetListaCodigoTexto(
      con,
      saida ? QStringLiteral("SELECT idNatOp, descricao FROM nat_op WHERE tipo = 'S' ORDER BY descricao")
            : QStringLiteral("SELECT idNatOp, descricao FROM nat_op WHERE tipo = 'E' ORDER BY descricao"),
      QStringLiteral("idNatOp"), QStringLiteral("descricao"), QStringLiteral("Todos")));
  cbNatop->SetItemIndex(0);
  EncerrarLeitura(con);
  DefinirColunas({{QStringLiteral("idMovimentacao"), QStringLiteral("ID")},
                  {QStringLiteral("dtMovimentacao"), QStringLiteral("Dt. Movim.")},
                  {QStringLiteral("dtEmissao"), QStringLiteral("Dt. Emissão")},
                  {QStringLiteral("especie"), QStringLiteral("Espécie")},
                  {QStringLiteral("serie"), QStringLiteral("Série")},
                  {QStringLiteral("numNF"), QStringLiteral("Número")},
                  {QStringLiteral("nomePessoa"), QStringLiteral("Emitente / Destinatário")},
                  {QStringLiteral("natOp"), QStringLiteral("Natureza da Operação")},
                  {QStringLiteral("totalLiquido"), QStringLiteral("Total")},
                  {QStringLiteral("chaveNFe"), QStringLiteral("Chave de Acesso")}});
  cxGrid1DBTableView1->SetDataSet(FDQMestre);
  for (TDateEditEx *d : {dtpInicio, dtpFim})
    connect(d, &TDateEditEx::editingFinished, this, [this] { Proteger([this] { cbTipoChange(); }); });
  for (TComboBoxEx2 *c : {cbTipo, cbSituacao, cbNatop})
    connect(c, &QComboBox::activated, this, [this] { Proteger([this] { cbTipoChange(); }); });
}

void TlstMovimentacaoNFe::FormShow()
{
  // Without the data module there is no list to filter nor layout to restore.
  if (!FDQMestre)
    return;
  cbTipoChange();
  TlstBase::FormShow();
}

bool TlstMovimentacaoNFe::event(QEvent *e)
{
  const bool r = TlstBase::event(e);
  // Another station's emission or cancellation shows when the list comes back to the front.
  if (e->type() == QEvent::WindowActivate && FDQMestre && FDQMestre->Active())
    Proteger([this] { Atualizar(); });
  return r;
}

void TlstMovimentacaoNFe::Atualizar()
{
  if (!FDQMestre || !FDQMestre->Active())
    return;
  FDQMestre->Refresh();
  EncerrarLeitura(FDQMestre->Connection());
}

bool TlstMovimentacaoNFe::Linha() const { return FDQMestre && FDQMestre->Active() && !FDQMestre->IsEmpty(); }

QString TlstMovimentacaoNFe::Campo(const char *nome) const
{
  return FDQMestre->FieldByName(QString::fromLatin1(nome)).AsString();
}

bool TlstMovimentacaoNFe::Eletronica() const
{
  const QString tipo = Campo("tpNota");
  return tipo == QLatin1String("NFe") || tipo == QLatin1String("NFCe");
}

listamov::TFiltroLista TlstMovimentacaoNFe::Filtro() const
{
  const QString situacao = cbSituacao->ItemIndex() > 0 ? cbSituacao->GetCode().toString() : QString();
  const QString natOp = cbNatop->ItemIndex() > 0 ? cbNatop->GetCode().toString() : QString();
  return listamov::FiltroLista(fModo, dtpInicio->Date().date(), dtpFim->Date().date(), cbTipo->ItemIndex(), situacao,
                               natOp);
}

void TlstMovimentacaoNFe::cbTipoChange()
{
  if (!FDQMestre)
    return;
  const listamov::TFiltroLista filtro = Filtro();
  for (auto it = filtro.parametros.cbegin(); it != filtro.parametros.cend(); ++it)
    FDQMestre->SetParam(it.key(), it.value());
  SQLAddWhere(*FDQMestre, filtro.condicao, true);
  EncerrarLeitura(FDQMestre->Connection());
}

void TlstMovimentacaoNFe::BtnLocalizarMovClick()
{
  if (!FDQMestre)
    return;
  const listamov::TFiltroLista filtro = Filtro();
  const QStringList colunas{QStringLiteral("mo.idMovimentacao"), QStringLiteral("chaveNFe"), QStringLiteral("tpNota"),
                            QStringLiteral("modoMov"), QStringLiteral("stMov"), QStringLiteral("dtMovimentacao"),
                            QStringLiteral("dtEmissao"), QStringLiteral("numNF"), QStringLiteral("nomePessoa"),
                            QStringLiteral("cpfCnpj"), QStringLiteral("totalBruto"), QStringLiteral("valDesconto"),
                            QStringLiteral("valAcrecimo"), QStringLiteral("totalLiquido"), QStringLiteral("cidade"),
                            QStringLiteral("uf"), QStringLiteral("bairro"), QStringLiteral("logradouro"),
                            QStringLiteral("numero"), QStringLiteral("complemento"), QStringLiteral("numFabricacao")};
  QStringList busca;
  for (const QString &c : colunas)
    busca << c + QStringLiteral(" LIKE '%%'");
  BuscarRegistro({QStringLiteral("SELECT mo.idMovimentacao AS ID, chaveNFe AS `Chave NF-e`, tpNota AS Tipo, modoMov AS Modo, "
                                 "stMov AS `Situação`, dtMovimentacao AS `Movimentação`, dtEmissao AS `Emissão`, "
                                 "numNF AS `Num. NF\\COO`, nomePessoa AS Nome, cpfCnpj AS `CPF\\CNPJ`, "
                                 "totalBruto AS `Total Bruto`, valDesconto AS Descontos, valAcrecimo AS `Acréscimo`, "
                                 "totalLiquido AS `Total Líquido`, cidade AS Cidade, uf AS UF, bairro AS Bairro, "
                                 "logradouro AS Logradouro, numero AS `Num. End.`, complemento AS `Cmpl.`, "
                                 "numFabricacao AS ECF"),
                  QStringLiteral("FROM movimentacao AS mo"),
                  QStringLiteral("WHERE ") + filtro.condicao + QStringLiteral(" AND (") + busca.join(QStringLiteral(" OR ")) +
                      QLatin1Char(')'),
                  QStringLiteral("ORDER BY mo.idMovimentacao")},
                 filtro.parametros);
}

void TlstMovimentacaoNFe::BtnAddMovClick()
{
  if (cbTipo->ItemIndex() != listamov::kTipoNFVC) {
    BtnAddClick();
    return;
  }
  if (!BtnAdd->Ativo()) {
    Mensagem(QStringLiteral("Não é possivel inserir registros"), QStringLiteral("Erro"), MB_ICONERROR);
    return;
  }
  try {
    AbrirTelaModal(QStringLiteral("TfrmNfvc"), this);
    Atualizar();
  } catch (const std::exception &e) {
    Repassar(QStringLiteral("TlstBase.BtnAddClick"), e);
  }
}

void TlstMovimentacaoNFe::BtnDeleteMovClick()
{
  if (!Linha())
    return;
  if (Campo("tpNota") == QLatin1String("CF"))
    return;
  if (!Campo("chaveNFe").isEmpty() && Campo("stMov") != QLatin1String("M"))
    return;
  const QSqlDatabase con = FDQMestre->Connection();
  const qint64 id = FDQMestre->FieldByName(QStringLiteral("idMovimentacao")).AsInteger();
  // The references go with the movement: their keys are read first.
  const QStringList chaves = listamov::ChavesReferenciadas(con, id);
  EncerrarLeitura(con);
  BtnDeleteClick();
  QSqlQuery q = movimentos::ExecutarSql(con, QStringLiteral("SELECT 1 FROM movimentacao WHERE idMovimentacao = ?"), {id});
  const bool apagada = !q.next();
  EncerrarLeitura(con);
  if (apagada)
    listamov::LiberarCupons(con, chaves);
}

void TlstMovimentacaoNFe::BtnOkMovClick()
{
  try {
    if (FDQMestre)
      SetConfig(QStringLiteral("lstMovimentacao"), QStringLiteral("cbNatop_index"), cbTipo->ItemIndex(),
                FDQMestre->Connection(), true);
  } catch (const std::exception &) {
    // The remembered type is a convenience: closing goes on.
  }
  BtnOkClick();
}

void TlstMovimentacaoNFe::btnNFeClick()
{
  if (!Linha() || !Eletronica())
    return;
  QSqlDatabase con = FDQMestre->Connection();
  const QString titulo = windowTitle();
  std::unique_ptr<TRaizXML> raiz;
  bool cursor = false;
  const auto fim = qScopeGuard([&] {
    if (cursor)
      QGuiApplication::restoreOverrideCursor();
    raiz.reset();
    try {
      TTransacao transacao(con);
      transacao.commit();
    } catch (const std::exception &e) {
      GravarLogErro(titulo + QStringLiteral(": ") + ExceptionMessage(e));
    }
  });
  const QString st = Campo("stMov");
  const qint64 idMov = FDQMestre->FieldByName(QStringLiteral("idMovimentacao")).AsInteger();
  // Issued in contingency and still waiting for the authority: "Gerar NFe" sends it.
  if (st == QLatin1String("E") && Campo("tpNota") == QLatin1String("NFCe") && TContingenciaNFCe(con).Pendente(idMov)) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    cursor = true;
    EnviarContingencia(idMov, true);
    return;
  }
  if (st == QLatin1String("E")) {
    Mensagem(QStringLiteral("A NFe/NFCe já foi emitida."), titulo, MB_ICONINFORMATION);
    return;
  }
  if (st == QLatin1String("D")) {
    Mensagem(QStringLiteral("Uma nota DENEGADA não pode ser emitida."), titulo, MB_ICONINFORMATION);
    return;
  }
  if (Campo("docProprio") != QLatin1String("S")) {
    Mensagem(QStringLiteral("Informe D. Próprio sim para emitir a NFe."), titulo, MB_ICONWARNING);
    return;
  }
  if (GetConfig(QStringLiteral("NFe"), QStringLiteral("EmissorNFe"), 1, con).toInt() == 1 &&
      listamov::PedidoAguardando(Empresa().Aguardando, Campo("chaveNFe"))) {
    Mensagem(QStringLiteral("NFe/NFCe aguardando processamento."), titulo, MB_ICONINFORMATION);
    return;
  }
  const QDate emissao = FDQMestre->FieldByName(QStringLiteral("dtEmissao")).AsDateTime().date();
  const QDate movimento = FDQMestre->FieldByName(QStringLiteral("dtMovimentacao")).AsDateTime().date();
  for (const listamov::TConferenciaData &c : listamov::ConferirDatas(emissao, movimento, Campo("modoMov"), vz::Now())) {
    if (!c.pergunta) {
      Mensagem(c.texto, titulo, MB_ICONINFORMATION);
      return;
    }
    if (Mensagem(c.texto, titulo, MB_YESNO | MB_ICONQUESTION) != IDYES)
      return;
  }
  {
    // The series row is locked from its read to this commit, never while the emitter waits.
    TTransacao t(con);
    FDQMestre->Edit();
    FDQMestre->FieldByName(QStringLiteral("tpEmissao"))
        .SetAsString(GetConfig(QStringLiteral("InfoGeral"), QStringLiteral("tpEmissao"), QStringLiteral("1"), con).toString());
    const int idAidf = int(FDQMestre->FieldByName(QStringLiteral("idAidf")).AsInteger());
    if (idAidf > 0 && FDQMestre->FieldByName(QStringLiteral("numNF")).AsInteger() < 1)
      FDQMestre->FieldByName(QStringLiteral("numNF")).SetAsInteger(listamov::NumerarPelaSerie(con, idAidf));
    FDQMestre->Post();
    t.commit();
  }
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  cursor = true;
  TEmissorNFe *emissor = EmissorParaEmitir(Campo("tpNota"), con, titulo);
  if (!emissor)
    return;
  // The note written from the row, loaded, signed and checked; false after the message.
  const auto montar = [&] {
    raiz = std::make_unique<TRaizXML>(&emissor->GetACBrNFe(), con);
    raiz->SetMovimentacao(idMov);
    try {
      if (!raiz->Salvar())
        return false;
    } catch (const std::exception &e) {
      Mensagem(ExceptionMessage(e), titulo, MB_ICONERROR);
      return false;
    }
    FDQMestre->Edit();
    FDQMestre->FieldByName(QStringLiteral("chaveNFe")).SetAsString(raiz->ChaveNfe());
    {
      TTransacao transacao(con);
      FDQMestre->Post();
      transacao.commit();
    }
    const TReturnBoolean lida = emissor->LerArquivoXML(raiz->FileName());
    if (lida.HasError) {
      Mensagem(lida.Mensage, titulo, MB_ICONERROR);
      return false;
    }
    try {
      // The rules are checked on the document as it travels: signed.
      emissor->GetACBrNFe().Assinar();
    } catch (const std::exception &e) {
      Mensagem(ExceptionMessage(e), titulo, MB_ICONERROR);
      return false;
    }
    QString erros;
    if (!emissor->ValidarRegrasdeNegocios(erros)) {
      Mensagem(erros, titulo, MB_ICONERROR);
      return false;
    }
    return true;
  };
  // An NFC-e in off-line contingency is issued here (its file kept, its DANFE printed) and then
  // sent once; without an answer it waits for the authority.
  const auto emitirEmContingencia = [&] {
    {
      TTransacao t(con);
      FDQMestre->Edit();
      FDQMestre->FieldByName(QStringLiteral("stMov")).SetAsString(QStringLiteral("E"));
      FDQMestre->Post();
      TContingenciaNFCe(con).Guardar(*emissor, idMov);
      t.commit();
    }
    emissor->Imprimir();
    EnviarContingencia(idMov, false);
  };
  if (!montar())
    return;
  const bool nfce = Campo("tpNota") == QLatin1String("NFCe");
  if (nfce && TContingenciaNFCe(con).Escolhida()) {
    emitirEmContingencia();
    return;
  }
  TReturnBoolean r = emissor->Enviar(1, false, true);
  // No authority answered: asked about the note when it may have reached it; not authorised, the
  // NFC-e goes out off-line, as at the counter.
  if (r.HasError && nfce && emissor->GetACBrNFe().SemComunicacao && TContingenciaNFCe(con).AposFalhaDeComunicacao(*emissor))
    r = TReturnBoolean{false, true, QString()};
  if (r.HasError && nfce && emissor->GetACBrNFe().SemComunicacao) {
    GravarLogErro(titulo + QStringLiteral(": NFC-e emitida em contingência off-line: ") + r.Mensage);
    {
      TTransacao t(con);
      FDQMestre->Edit();
      FDQMestre->FieldByName(QStringLiteral("tpEmissao")).SetAsString(QStringLiteral("9"));
      FDQMestre->Post();
      t.commit();
    }
    if (montar())
      emitirEmContingencia();
    return;
  }
  bool emitida = !r.HasError;
  if (!emitida) {
    if (emissor->DuplicidadeNFe()) {
      const TReturnBoolean v = emissor->VerificarNFe();
      if (v.HasError) {
        Mensagem(v.Mensage, titulo, MB_ICONERROR);
        return;
      }
      emitida = true;
    } else if (emissor->NFeDenegada()) {
      emissor->GravarXML(QString());
      FDQMestre->Edit();
      FDQMestre->FieldByName(QStringLiteral("stMov")).SetAsString(QStringLiteral("D"));
      FDQMestre->Post();
      return;
    } else {
      Mensagem(r.Mensage, titulo, MB_ICONERROR);
      return;
    }
  }
  emissor->GravarXML(QString());
  FDQMestre->Edit();
  FDQMestre->FieldByName(QStringLiteral("stMov")).SetAsString(QStringLiteral("E"));
  {
    TTransacao transacao(con);
    FDQMestre->Post();
    transacao.commit();
  }
  const QString email = Campo("emial").trimmed();
  if (!email.isEmpty()) {
    try {
      emissor->EnviarEmail(QString(), email);
    } catch (const std::exception &e) {
      GravarLogErro(titulo + QStringLiteral(": ") + ExceptionMessage(e));
    }
  }
}

void TlstMovimentacaoNFe::EnviarContingencia(qint64 idMov, bool avisarEspera)
{
  const QSqlDatabase con = FDQMestre->Connection();
  const QString titulo = windowTitle();
  TEmissorNFe *emissor = EmissorParaEmitir(QStringLiteral("NFCe"), con, titulo);
  if (!emissor)
    return;
  const TContingenciaNFCe::TEnvio envio = TContingenciaNFCe(con).EnviarPendentes(*emissor, idMov);
  Atualizar();
  if (!envio.recusas.isEmpty())
    Mensagem(TContingenciaNFCe::TextoRecusas(envio.recusas), titulo, MB_ICONERROR);
  else if (envio.autorizadas == 0 && avisarEspera)
    Mensagem(QStringLiteral("A NFC-e emitida em contingência continua aguardando a autorização da SEFAZ.") + QChar(13) +
                 envio.erro,
             titulo, MB_ICONINFORMATION);
}

void TlstMovimentacaoNFe::BitBtn2Click()
{
  if (!Linha() || !Eletronica())
    return;
  const QString titulo = windowTitle();
  if (Campo("stMov") == QLatin1String("C")) {
    Mensagem(QStringLiteral("A NFe/NFCe já foi cancelada."), titulo, MB_ICONINFORMATION);
    return;
  }
  const QSqlDatabase con = FDQMestre->Connection();
  const qint64 h = listamov::HorasDesdeEmissao(FDQMestre->FieldByName(QStringLiteral("dtEmissao")).AsDateTime().date(),
                                               HoraDe(FDQMestre->FieldByName(QStringLiteral("hrEmissao"))),
                                               vz::Now());
  const int limite = GetConfig(QStringLiteral("InfoGeral"), QStringLiteral("PrasoCancelamento"), 120, con).toInt();
  if (h > limite) {
    Mensagem(QStringLiteral("Uma NFe/NFCe só pode ser cancelada em até ") + QString::number(limite) +
                 QStringLiteral(" horas apos sua emissão."),
             titulo, MB_ICONINFORMATION);
    return;
  }
  if (h > 24 && Mensagem(QStringLiteral("Uma NFe/NFCe só pode ser cancelada até 24 horas depois da emissão,") + QChar(13) +
                             QStringLiteral("após isso o cancelamento é passível de multa de acordo com o estado do emissor.") +
                             QChar(13) + QStringLiteral("Deseja efetuar o cancelamento?"),
                         titulo, MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  const qint64 id = FDQMestre->FieldByName(QStringLiteral("idMovimentacao")).AsInteger();
  EncerrarLeitura(con);
  AbrirTelaModal(QStringLiteral("TfrmCancelaNFe"), this);
  // The dialog closes with OK exactly when the movement is cancelled: its stored state tells.
  QSqlQuery q = movimentos::ExecutarSql(con, QStringLiteral("SELECT stMov FROM movimentacao WHERE idMovimentacao = ?"), {id});
  const bool cancelada = q.next() && q.value(0).toString() == QLatin1String("C");
  EncerrarLeitura(con);
  if (cancelada)
    listamov::LiberarCuponsEnglobados(con, id);
  Atualizar();
}

void TlstMovimentacaoNFe::BitBtn3Click()
{
  if (Linha())
    QGuiApplication::clipboard()->setText(Campo("chaveNFe"));
}

void TlstMovimentacaoNFe::BitBtn4Click()
{
  if (!Linha() || Campo("tpNota") != QLatin1String("NFe"))
    return;
  EncerrarLeitura(FDQMestre->Connection());
  AbrirTelaModal(QStringLiteral("TfrmCartaCorrecao"), this);
  Atualizar();
}

void TlstMovimentacaoNFe::btnImpCCEClick()
{
  if (!Linha() || !Eletronica())
    return;
  const int numCCe = int(FDQMestre->FieldByName(QStringLiteral("numCCe")).AsInteger());
  if (numCCe == 0) {
    Mensagem(QStringLiteral("NFe não tem carta de correção."), windowTitle(), MB_ICONERROR);
    return;
  }
  TEmissorNFe *e = EmissorDe(Campo("tpNota"), FDQMestre->Connection(), TTipoOperacao::toEmissao);
  if (!e)
    return;
  const QString chave = Campo("chaveNFe");
  e->CarregarPelaChave(TTipoXML::txNFe, chave, QString());
  e->CarregarPelaChave(TTipoXML::txCCe, chave, QString::number(numCCe));
  e->ImprimirCCE();
}

void TlstMovimentacaoNFe::BtnPrintMovClick()
{
  if (!Linha() || !Eletronica())
    return;
  TEmissorNFe *e = EmissorDe(Campo("tpNota"), FDQMestre->Connection(), TTipoOperacao::toEmissao);
  if (!e)
    return;
  e->CarregarPelaChave(TTipoXML::txNFe, Campo("chaveNFe"), QString());
  e->Imprimir();
}

void TlstMovimentacaoNFe::btnSituacaoServicoClick()
{
  const QString tipo = Linha() ? Campo("tpNota") : QStringLiteral("NFe");
  TEmissorNFe *e = EmissorDe(tipo, TDM1::Instancia() ? TDM1::Instancia()->FDConnection() : QSqlDatabase(), TTipoOperacao::toEmissao);
  if (!e)
    return;
  const TReturnBoolean r = e->ConsultaServico();
  if (r.HasError)
    Mensagem(r.Mensage, windowTitle(), MB_ICONERROR);
  else if (r.Value)
    Mensagem(QStringLiteral("Serviço em Operação"), windowTitle(), MB_ICONINFORMATION);
}

void TlstMovimentacaoNFe::btnConverterEmNFeClick()
{
  if (fModo != QLatin1String("S") || !Linha())
    return;
  if (Campo("tpNota") != QLatin1String("VB")) {
    Mensagem(QStringLiteral("O registro não pode ser convertido em NFe"), windowTitle(), MB_ICONINFORMATION);
    return;
  }
  if (Mensagem(QStringLiteral("Deseja converte o registro em NFe?"), windowTitle(), MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  TTransacao t(FDQMestre->Connection());
  FDQMestre->Edit();
  FDQMestre->FieldByName(QStringLiteral("tpNota")).SetAsString(QStringLiteral("NFe"));
  FDQMestre->FieldByName(QStringLiteral("stMov")).SetAsString(QStringLiteral("M"));
  FDQMestre->Post();
  t.commit();
}

void TlstMovimentacaoNFe::cxbDuplicarNFeClick()
{
  if (!Linha())
    return;
  const QString titulo = windowTitle();
  if (Campo("tpNota") != QLatin1String("NFe")) {
    Mensagem(QStringLiteral("Nota não é uma NFe."), titulo, MB_ICONINFORMATION);
    return;
  }
  if (Mensagem(QStringLiteral("Deseja duplicar essa NFe?"), titulo, MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  const bool inverter = Mensagem(QStringLiteral("Deseja inverter a operação da NFe?"), titulo,
                                 MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, false) == IDYES;
  const QSqlDatabase con = FDQMestre->Connection();
  try {
    TTransacao t(con);
    listamov::DuplicarMovimentacao(con, FDQMestre->FieldByName(QStringLiteral("idMovimentacao")).AsInteger(), inverter,
                                   vz::Now());
    t.commit();
  } catch (const std::exception &e) {
    Mensagem(ExceptionMessage(e), titulo, MB_ICONERROR);
    return;
  }
  if (!inverter) {
    cxGrid1DBTableView1->setUpdatesEnabled(false);
    Atualizar();
    FDQMestre->Last();
    cxGrid1DBTableView1->setUpdatesEnabled(true);
  }
  Mensagem(QStringLiteral("NFe duplicada com sucesso."), titulo, MB_ICONINFORMATION);
}

void TlstMovimentacaoNFe::btnRomaneioClick()
{
  if (!Linha())
    return;
  TrptRomaneio r;
  r.sID = Campo("idMovimentacao");
  r.SetModo(Campo("modoMov"));
  r.BtnPrintClick();
}

void TlstMovimentacaoNFe::btnImportarTxtClick()
{
  const QString arquivo = Dialogos().AbrirArquivo(QStringLiteral("Arquivo NFe"), QString(), QStringLiteral("NFe (*.txt)"));
  if (arquivo.isEmpty())
    return;
  TImportarNFe importar(FDQMestre->Connection());
  const TReturnBoolean r = importar.Importar(arquivo);
  if (r.HasError) {
    Mensagem(r.Mensage, windowTitle(), MB_ICONWARNING);
    return;
  }
  if (r.Value) {
    Mensagem(r.Mensage, windowTitle(), MB_ICONINFORMATION);
    Atualizar();
  }
}
