// The support settings screen's actions: lookups, pickers, the UniNFe import, the repair actions
// and the controls that depend on others.
#include "shell/screens/UfrmConfiguracoes.h"

#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/ItensCodigo.h"
#include "core/LogErro.h"
#include "core/Texto.h"
#include "platform/db/DataSet.h"
#include "platform/ui/ComboBoxEx2.h"
#include "platform/ui/ControlesEx.h"
#include "platform/ui/DBGridEx.h"
#include "platform/ui/EditEx.h"
#include "shell/ConfigLivres.h"
#include "shell/ConfiguracoesSuporteAcoes.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace {

// Returns the lookup query for cities. The aliases UF, Cidade and Cod. Cidade are the keys under
// which the two city handlers read the chosen row, so renaming one here would leave them with
// empty values. The "%%" patterns match whatever text a column holds, so a row drops out only if
// its three columns are NULL.
QString SqlCidadesSuporte()
{
  return u"SELECT uf AS UF, cidade AS Cidade, codCidade AS `Cod. Cidade`\n"
         "FROM cidades\n"
         "WHERE (uf LIKE \"%%\" OR cidade LIKE \"%%\" OR codCidade LIKE \"%%\")\n"
         "ORDER BY uf, cidade"_s;
}

// The caller picks the alias of the code column and must read the chosen row under that same name:
// BitBtn9Click passes ID, btnCnaesAddClick passes CNAE. The alias goes into the SQL unquoted, so
// it has to be a plain identifier.
QString SqlCnaesSuporte(const QString &coluna)
{
  return u"SELECT idCnae AS "_s + coluna + u", descricao AS `Descrição`\n"
         "FROM cnaes\n"
         "WHERE (idCnae LIKE \"%%\" OR descricao LIKE \"%%\")\n"
         "ORDER BY idCnae"_s;
}

} // namespace

bool TfrmConfiguracoes::ListaAuxiliar(const QString &titulo, const QString &sql, QVariantMap &escolhido)
{
  // Without an installed list provider the result is false, which the handlers treat just like a
  // cancelled lookup: they leave the values as they were.
  return FontesConfig().ListaAuxiliar && FontesConfig().ListaAuxiliar(titulo, sql, escolhido);
}

void TfrmConfiguracoes::btnCidadeClick()
{
  try {
    QVariantMap linha;
    if (!ListaAuxiliar(u"Lista auxiliar de Cidades"_s, SqlCidadesSuporte(), linha))
      return;
    // The code goes straight into the model, while the state and name are only shown in their edit
    // boxes. tsNFSeShow later reads codCidade from the model to build the ISS list, so a new city
    // takes effect there without a save in between.
    fModelo->SetValor(u"codCidade"_s, linha.value(u"Cod. Cidade"_s).toString());
    Controle<TEditEx>(u"DBEdit5"_s)->setText(linha.value(u"UF"_s).toString());
    Controle<TEditEx>(u"DBEdit6"_s)->setText(linha.value(u"Cidade"_s).toString());
  } catch (const std::exception &e) {
    Erro(u"TfrmConfiguracoes.btnCidadeClick"_s, e);
  }
}

void TfrmConfiguracoes::btnContCidadeClick()
{
  try {
    QVariantMap linha;
    if (!ListaAuxiliar(u"Lista auxiliar de Cidades"_s, SqlCidadesSuporte(), linha))
      return;
    // Same lookup as btnCidadeClick but under its own key, so codCidade and the ISS list that
    // depends on it stay untouched.
    fModelo->SetValor(u"contadorCodCidade"_s, linha.value(u"Cod. Cidade"_s).toString());
    Controle<TEditEx>(u"DBEditEx13"_s)->setText(linha.value(u"UF"_s).toString());
    Controle<TEditEx>(u"DBEditEx12"_s)->setText(linha.value(u"Cidade"_s).toString());
  } catch (const std::exception &e) {
    Erro(u"TfrmConfiguracoes.btnContCidadeClick"_s, e);
  }
}

void TfrmConfiguracoes::BitBtn9Click()
{
  try {
    QVariantMap linha;
    // Here the result goes to the edit box and not to the model, unlike the city codes. A
    // cancelled lookup keeps the box as it was.
    if (ListaAuxiliar(u"Lista auxiliar de CNAEs"_s, SqlCnaesSuporte(u"ID"_s), linha))
      Controle<TEditEx>(u"DBEditEx3"_s)->setText(linha.value(u"ID"_s).toString());
  } catch (const std::exception &e) {
    Erro(u"TfrmConfiguracoes.BitBtn9Click"_s, e);
  }
}

void TfrmConfiguracoes::btnCnaesAddClick()
{
  try {
    QVariantMap linha;
    if (!ListaAuxiliar(u"Lista auxiliar de CNAEs"_s, SqlCnaesSuporte(u"CNAE"_s), linha))
      return;
    const QString lista = fModelo->Valor(u"cnaeSecundarios"_s).toString();
    const QString nova = AdicionarCnaeSecundario(lista, linha.value(u"CNAE"_s).toString());
    // An unchanged list means there was nothing to add, so neither the model nor the grid is
    // touched.
    if (nova == lista)
      return;
    fModelo->SetValor(u"cnaeSecundarios"_s, nova);
    // The grid's dataset is refilled from the very string just given to the model. Both must
    // change together, because the delete handler takes the code from the dataset and removes it
    // from the model's string.
    AtualizarCnaes(*fCnaes, nova);
  } catch (const std::exception &e) {
    Erro(u"TfrmConfiguracoes.btnCnaesAddClick"_s, e);
  }
}

void TfrmConfiguracoes::btnCnaesDeleteClick()
{
  try {
    // With a closed or empty dataset there is no current row to read the CNAE from, so the
    // question is not even asked.
    if (!fCnaes->Active() || fCnaes->IsEmpty())
      return;
    if (Mensagem(u"Deseja remover o CNAE selecionado?"_s, u"CNAEs secundários"_s, MB_YESNO | MB_ICONQUESTION) != IDYES)
      return;
    // The code to remove comes from the dataset's current row, the list from the model. The
    // removal reaches the model's value here and no table.
    const QString nova = RemoverCnaeSecundario(fModelo->Valor(u"cnaeSecundarios"_s).toString(),
                                               fCnaes->FieldByName(u"CNAE"_s).AsString());
    fModelo->SetValor(u"cnaeSecundarios"_s, nova);
    AtualizarCnaes(*fCnaes, nova);
  } catch (const std::exception &e) {
    Erro(u"TfrmConfiguracoes.btnCnaesDeleteClick"_s, e);
  }
}

void TfrmConfiguracoes::tsNFSeShow()
{
  try {
    auto *iss = Controle<TComboBoxEx2>(u"cbTributacaoISS"_s);
    // The selection must be read before the list is cleared. An item already chosen in the combo
    // wins over the model's value, so a choice not yet collected survives leaving the tab and
    // coming back; with nothing selected (index -1) the model's value is used.
    const QString atual = iss->currentIndex() >= 0 ? GetCodigo(iss->currentText()) : fModelo->Valor(u"cbTributacaoISS"_s).toString();
    const QStringList itens = ItensTributacaoISS(InteiroSuporte(fModelo->Valor(u"codCidade"_s).toString(), 0));
    // Cleared and filled again: showing the tab twice never doubles the list.
    iss->Clear();
    iss->SetItems(itens);
    // The model receives the same items as the combo, so that both speak of the same list after
    // the city has changed.
    fModelo->SetItens(u"cbTributacaoISS"_s, itens);
    // The old choice is found again by its code, not by its position, because another city can
    // give another list. A code that is not found gives a negative index, which qMax turns into 0,
    // the first item.
    iss->setCurrentIndex(qMax(0, IndexOfCodigo(itens, atual, 0)));
    AtualizarCnaes(*fCnaes, fModelo->Valor(u"cnaeSecundarios"_s).toString());
  } catch (const std::exception &e) {
    Erro(u"TfrmConfiguracoes.tsNFSeShow"_s, e);
  }
}

// One handler serves the folder buttons: the button's object name selects the edit box to fill and
// the title of the dialog. A new folder button needs an entry in this table.
void TfrmConfiguracoes::EscolherPasta(const QString &botao)
{
  try {
    QString alvo, titulo;
    static const QHash<QString, std::pair<QString, QString>> pastas{
        {u"btnAgardando"_s, {u"dbeNfeAguardando"_s, u"Selecionar pasta para NFEs aguardando envio."_s}},
        {u"btnEnviar"_s, {u"dbeNfeEnviar"_s, u"Selecionar pasta para NFEs a enviar."_s}},
        {u"btnEnviadas"_s, {u"dbeNfeEnviadas"_s, u"Selecionar pasta para NFEs enviadas."_s}},
        {u"btnRecusadas"_s, {u"dbeNfeRecusadas"_s, u"Selecionar pasta para recusa de NFEs."_s}},
        {u"btnRetorno"_s, {u"dbeNfeRetorno"_s, u"Selecionar pasta retorno."_s}},
        {u"btnPastaISS"_s, {u"DBEditEx25"_s, u"Selecionar pasta de arquivos da NFSe."_s}},
        {u"btnDiretorioXML"_s, {u"edtDiretorioXML"_s, u"Selecionar pasta para XML do CFe."_s}},
        {u"btnIntegradorInput"_s, {u"edtIntegradorInput"_s, u"Selecionar pasta Input do Integrador."_s}},
        {u"btnIntegradorOutput"_s, {u"edtIntegradorOutput"_s, u"Selecionar pasta Output do Integrador."_s}},
        {u"btnArqLog"_s, {u"edtLog"_s, u"Selecionar pasta para gravação do arquivo de log."_s}},
        {u"btnSelecionarCaminhoTef"_s, {u"edtCaminhoComprovante"_s, u"Selecionar pasta do Comprovante de Operação do TEF."_s}},
    };
    const auto par = pastas.value(botao);
    alvo = par.first;
    titulo = par.second;
    auto *caixa = Controle<QLineEdit>(alvo);
    // No matching box or no installed folder picker means there is nothing to do.
    if (!caixa || !FontesConfig().EscolherPasta)
      return;
    const QString pasta = FontesConfig().EscolherPasta(titulo, caixa->text());
    if (pasta.isEmpty())
      return;
    // The result is stored in one of three forms. The log box receives a file path, the folder
    // followed by Sat.txt; the TEF receipt box takes the folder exactly as picked; the others take
    // the result of PastaComBarra.
    if (botao == u"btnArqLog")
      caixa->setText(PastaComBarra(pasta) + u"Sat.txt"_s);
    else if (botao == u"btnSelecionarCaminhoTef")
      caixa->setText(pasta);
    else
      caixa->setText(PastaComBarra(pasta));
  } catch (const std::exception &e) {
    // The routine name for the error is built from the button, for example btnEnviar gives
    // TfrmConfiguracoes.btnEnviarClick. The log button is the exception and is reported as
    // BitBtn3Click.
    Erro(botao == u"btnArqLog" ? u"TfrmConfiguracoes.BitBtn3Click"_s : u"TfrmConfiguracoes."_s + botao + u"Click"_s, e);
  }
}

void TfrmConfiguracoes::btnNomeDLLClick()
{
  try {
    if (!FontesConfig().EscolherArquivo)
      return;
    auto *caixa = Controle<QLineEdit>(u"edtNomeDLL"_s);
    const QString arquivo = FontesConfig().EscolherArquivo(u"DLL do SAT"_s, caixa->text(), u"SAT (*.so)"_s);
    // An empty result is a cancelled dialog and keeps the present path.
    if (!arquivo.isEmpty())
      caixa->setText(arquivo);
  } catch (const std::exception &e) {
    // Errors of this handler are reported under the name BitBtn2Click, so search for that name and
    // not for btnNomeDLLClick.
    Erro(u"TfrmConfiguracoes.BitBtn2Click"_s, e);
  }
}

void TfrmConfiguracoes::btnImportarConfigUniNfeClick()
{
  try {
    if (!FontesConfig().EscolherArquivo)
      return;
    const QString arquivo = FontesConfig().EscolherArquivo(u"Arquivo de configuração do UNI NFe"_s, QString(),
                                                           u"UniNfeConfig (UniNfeConfig.xml)"_s);
    if (arquivo.isEmpty())
      return;
    // The CNPJ is taken from the edit box as it stands now, so a number typed but not yet saved is
    // the one the import works with.
    const TImportacaoUniNFe r = ImportarUniNFe(arquivo, RemoverCaracteresEspeciais(Controle<QLineEdit>(u"dbEdtCNPJ"_s)->text(), true));
    // A refusal comes back as text in r.Erro and is handled before the first assignment below, so
    // a refused file changes none of the fields.
    if (!r.Erro.isEmpty()) {
      Mensagem(r.Erro, windowTitle(), MB_ICONINFORMATION);
      return;
    }
    Controle<QLineEdit>(u"dbeNfeAguardando"_s)->setText(r.Aguardando);
    // This value goes directly into the model, while the other six results go into edit boxes.
    // Setting text from code also works on boxes that are read-only for the user.
    fModelo->SetValor(u"arquivadas"_s, r.Arquivadas);
    Controle<QLineEdit>(u"dbeNfeEnviar"_s)->setText(r.Enviar);
    Controle<QLineEdit>(u"dbeNfeEnviadas"_s)->setText(r.Enviadas);
    Controle<QLineEdit>(u"dbeNfeRetorno"_s)->setText(r.Retorno);
    Controle<QLineEdit>(u"dbeNfeRecusadas"_s)->setText(r.Recusadas);
    Controle<QLineEdit>(u"edtFormatoSubPastas"_s)->setText(r.FormatoSubPastas);
  } catch (const std::exception &e) {
    Erro(u"TfrmConfiguracoes.btnImportarConfigUniNfeClick"_s, e);
  }
}

void TfrmConfiguracoes::btnLimpezaClick()
{
  try {
    // Any answer other than Yes leaves the database untouched. After a Yes the cleanup runs at
    // once on the connection and does not wait for the screen's save button.
    if (Mensagem(u"Para fazer esse procedimento é necessario fechar todos os terminais (outras máquinas que utilizam o "
                 "sistema).\rDeseja continuar?"_s,
                 windowTitle(), MB_YESNO | MB_ICONQUESTION) != IDYES)
      return;
    LimparVersao(fConexao);
  } catch (const std::exception &e) {
    Erro(u"TfrmConfiguracoes.btnLimpezaClick"_s, e);
  }
}

void TfrmConfiguracoes::cxButton1Click()
{
  try {
    // The recalculation runs immediately, without a question. If it throws, the success message is
    // skipped and the error handler takes over.
    RecalcularEstoque(fConexao);
    Mensagem(u"Estoque Recalculado."_s, windowTitle(), MB_ICONINFORMATION);
  } catch (const std::exception &e) {
    Erro(u"TfrmConfiguracoes.cxButton1Click"_s, e);
  }
}

void TfrmConfiguracoes::cxButton2Click()
{
  try {
    RecalcularEstoqueMultiplo(fConexao);
    Mensagem(u"Estoque Recalculado."_s, windowTitle(), MB_ICONINFORMATION);
  } catch (const std::exception &e) {
    Erro(u"TfrmConfiguracoes.cxButton2Click"_s, e);
  }
}

// ---- dependent controls ----

void TfrmConfiguracoes::rgEmissorNFeClick()
{
  // The emitter index drives the fields below. With 0 the folder boxes are read-only and the
  // token, CSC and SSL fields are open; with 1 the three folder boxes, the subfolder format and
  // the import button are open; with 2 only the waiting and sending folders are editable.
  const int emissor = Controle<TRadioGroupEx>(u"rgEmissorNFe"_s)->ItemIndex();
  const bool proprio = emissor == 0;
  const bool uni = emissor == 1;
  // The box becomes read-only and is not disabled, so its path can still be read and copied; its
  // button, if there is one, is really disabled.
  const auto caixa = [this](const QString &nome, bool editavel, const QString &botao) {
    Controle<QLineEdit>(nome)->setReadOnly(!editavel);
    if (auto *b = Controle<QPushButton>(botao))
      b->setEnabled(editavel);
  };
  caixa(u"dbeNfeAguardando"_s, !proprio, u"btnAgardando"_s);
  caixa(u"dbeNfeEnviar"_s, !proprio, u"btnEnviar"_s);
  caixa(u"dbeNfeRecusadas"_s, uni, u"btnRecusadas"_s);
  Controle<QWidget>(u"edtFormatoSubPastas"_s)->setEnabled(uni);
  Controle<QWidget>(u"btnImportarConfigUniNfe"_s)->setEnabled(uni);
  Controle<QLineEdit>(u"dbeNFCeIdToken"_s)->setReadOnly(!proprio);
  Controle<QLineEdit>(u"dbeNFCeCSC"_s)->setReadOnly(!proprio);
  Controle<QLabel>(u"lbldbeNfeAguardando"_s)->setText(emissor == 2 ? u"XML Temporário"_s : u"Aguardando"_s);
  auto *ajustar = Controle<QCheckBox>(u"cbAjustarAguardar"_s);
  ajustar->setEnabled(proprio);
  // These fields copy the enabled state just given to cbAjustarAguardar, so the loop has to stay
  // after that call.
  for (const QString &n : {u"seAguardarConsulta"_s, u"seTentativaEmissao"_s, u"seIntervaloEmissao"_s, u"seTimeOut"_s})
    Controle<QWidget>(n)->setEnabled(ajustar->isEnabled());
  Controle<QWidget>(u"cbSSLType"_s)->setEnabled(proprio);
}

void TfrmConfiguracoes::cbCRTChange()
{
  auto *crt = Controle<TComboBoxEx2>(u"cbCRT"_s);
  auto *lucro = Controle<TComboBoxEx2>(u"cbLucro"_s);
  // Only code 3 opens cbLucro. The index is checked first because an unselected combo has no text
  // to take a code from.
  const bool normal = crt->currentIndex() >= 0 && GetCodigo(crt->currentText()) == u"3";
  // The choice is cleared before the combo is disabled; otherwise a value the user can no longer
  // change would remain selected.
  if (!normal)
    lucro->setCurrentIndex(-1);
  lucro->setEnabled(normal);
}

void TfrmConfiguracoes::cbNFCeClick()
{
  // Disabling the group box also disables the controls inside it, and Qt brings them back with the
  // box.
  Controle<QWidget>(u"gbNFCe"_s)->setEnabled(Controle<QCheckBox>(u"cbNFCe"_s)->isChecked());
}

void TfrmConfiguracoes::cbFabricanteChange()
{
  auto *fabricante = Controle<TComboBoxEx2>(u"cbFabricante"_s);
  const int codigo = InteiroSuporte(fabricante->currentIndex() >= 0 ? GetCodigo(fabricante->currentText()) : QString(), 3);
  const TRegraFabricante r = RegraFabricante(codigo);
  Controle<QWidget>(u"cbPorta"_s)->setEnabled(r.Porta);
  auto *impressora = Controle<TComboBoxEx2>(u"cbImpressora"_s);
  // Remember the printer before the list is cleared, since Clear also loses the selection.
  const QString atual = impressora->currentText();
  const QStringList nomes = TConfiguracoesSuporte::ImpressorasDe(codigo);
  impressora->Clear();
  impressora->SetItems(nomes);
  // While loading, the printer comes from the model; afterwards it is the one that was selected.
  // If the new manufacturer's list lacks that name, indexOf gives -1 and nothing stays selected.
  impressora->setCurrentIndex(nomes.indexOf(fCarregando ? fModelo->Valor(u"cbImpressora"_s).toString() : atual));
  impressora->setEnabled(r.Impressora);
  Controle<QWidget>(u"cbBaudRate"_s)->setEnabled(r.Baud);
  auto *previa = Controle<QCheckBox>(u"cbPreVisualizarImpressao"_s);
  // The option is unticked before it is disabled, so a manufacturer without preview cannot keep it
  // switched on.
  if (!r.PreVisualizar)
    previa->setChecked(false);
  previa->setEnabled(r.PreVisualizar);
  Controle<QWidget>(u"seLogoKC1"_s)->setEnabled(r.KeyCodes);
  Controle<QWidget>(u"seLogoKC2"_s)->setEnabled(r.KeyCodes);
}

void TfrmConfiguracoes::AplicarTEF()
{
  const bool ativo = Controle<QCheckBox>(u"cbTef"_s)->isChecked();
  // The type matters only while cbTef is ticked. Ticked with index 1, for example, gbSITEF is
  // shown and gbDPOS hidden; an index other than 0 or 1 hides both boxes.
  const int tipo = Controle<TRadioGroupEx>(u"rgTEF"_s)->ItemIndex();
  Controle<QWidget>(u"rgTEF"_s)->setVisible(ativo);
  Controle<QWidget>(u"gbDPOS"_s)->setVisible(ativo && tipo == 0);
  Controle<QWidget>(u"gbSITEF"_s)->setVisible(ativo && tipo == 1);
  Controle<QWidget>(u"edtChaveRequisicaoTEF"_s)->setVisible(ativo);
  Controle<QWidget>(u"lbledtChaveRequisicaoTEF"_s)->setVisible(ativo);
}

void TfrmConfiguracoes::AplicarRede()
{
  Controle<QWidget>(u"gbWiFi"_s)->setVisible(Controle<TRadioGroupEx>(u"rgRedeTipoInter"_s)->ItemIndex() == 1);
  // Index 1 shows the PPPoE box and index 2 the fixed IP box; with another index both are hidden,
  // so the two are never visible together.
  const int lan = Controle<TRadioGroupEx>(u"rgRedeTipoLan"_s)->ItemIndex();
  Controle<QWidget>(u"gbPPPoE"_s)->setVisible(lan == 1);
  Controle<QWidget>(u"gbIPFixo"_s)->setVisible(lan == 2);
  // The first item (0) and no selection (-1) both count as no proxy. The fields are disabled but
  // keep their contents.
  const bool proxy = Controle<TComboBoxEx2>(u"cbRedeProxy"_s)->currentIndex() > 0;
  for (const QString &n : {u"edtRedeProxyIP"_s, u"seRedeProxyPorta"_s, u"edtRedeProxyUser"_s, u"edtRedeProxySenha"_s})
    Controle<QWidget>(n)->setEnabled(proxy);
}

void TfrmConfiguracoes::cbEstoqueProducaoClick()
{
  const bool calcular = Controle<QCheckBox>(u"cbEstoqueProducao"_s)->isChecked();
  auto *modulo = Controle<QCheckBox>(u"cbModuloProducao"_s);
  // The module option is unticked before it is hidden, so it cannot stay on out of the user's
  // sight.
  if (!calcular)
    modulo->setChecked(false);
  modulo->setVisible(calcular);
}
