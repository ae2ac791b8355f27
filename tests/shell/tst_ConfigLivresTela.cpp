#include "foundation/Segredo.h"
#include "platform/db/DataSet.h"
#include "platform/ui/ComboBoxEx2.h"
#include "platform/ui/ControlesEx.h"
#include "platform/ui/DBGridEx.h"
#include "platform/ui/EditEx.h"
#include "platform/ui/RegistroTelas.h"
#include "shell/screens/UfrmConfiguracoesLivres.h"
#include "support/DialogosRoteiro.h"
#include "tst_ConfigApoio.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace Qt::StringLiterals;

// The free settings screen offscreen, opened from the menu's registry: its tabs, the controls
// that depend on others, the pickers, the masked secrets and the matrix printers.
class TestConfigLivresTela : public QObject
{
  Q_OBJECT
  ApoioConfigLivres f;
  TFontesConfig fFontes;

  TfrmConfiguracoesLivres *Abrir()
  {
    auto *tela = qobject_cast<TfrmConfiguracoesLivres *>(AbrirTela(u"TfrmConfiguracoesLivres"_s));
    ApoioTelas::Processar();
    return tela;
  }
  template <class T> static T *C(TfrmConfiguracoesLivres *t, const QString &nome)
  {
    T *w = t->Controle<T>(nome);
    if (!w)
      qFatal("sem o controle %s", qPrintable(nome));
    return w;
  }
  // The button's tab shown, then the button pressed with the mouse.
  static void Clicar(TfrmConfiguracoesLivres *t, const QString &nome)
  {
    auto *b = C<QPushButton>(t, nome);
    for (int i = 0; i < t->pgcConfiguracoes->count(); ++i)
      if (t->pgcConfiguracoes->widget(i)->isAncestorOf(b))
        t->pgcConfiguracoes->setCurrentIndex(i);
    QVERIFY2(b->isEnabled(), qPrintable(nome));
    QTest::mouseClick(b, Qt::LeftButton);
  }
  static void Aba(TfrmConfiguracoesLivres *t, const QString &nome)
  {
    for (int i = 0; i < t->pgcConfiguracoes->count(); ++i)
      if (t->pgcConfiguracoes->tabText(i) == nome)
        t->pgcConfiguracoes->setCurrentIndex(i);
    ApoioTelas::Processar();
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Preparar();
    fFontes = FontesConfig();
  }
  void cleanupTestCase() { f.Encerrar(); }
  void init()
  {
    f.Limpar();
    FontesConfig() = fFontes;
    f.fTelas.AbrirJanela();
  }
  void cleanup() { f.fTelas.FecharJanela(); }

  void abas()
  {
    // Settings that the pictures show.
    SetConfig(u"InfoGeral"_s, u"ControleDoCaixa"_s, true, f.Con(), false);
    SetConfig(u"VRZM"_s, u"couvert"_s, u"10"_s, f.Con(), false);
    SetConfig(u"RedirecionarDeliverys"_s, u"Sexta"_s, true, f.Con(), false);
    SetConfig(u"RedirecionarDeliverys"_s, u"Grupo_produtos"_s, u"012,045"_s, f.Con(), true);
    TfrmConfiguracoesLivres *t = Abrir();
    QVERIFY(t);
    QCOMPARE(t->windowTitle(), u"Configurações"_s);
    QCOMPARE(t->size(), QSize(888, 606));
    QStringList abas;
    for (int i = 0; i < t->pgcConfiguracoes->count(); ++i)
      abas << t->pgcConfiguracoes->tabText(i);
    QCOMPARE(abas, (QStringList{u"Geral"_s, u"NFe"_s, u"Contas"_s, u"Vendas"_s, u"Estoque"_s, u"Email"_s, u"Restaurante"_s,
                                u"Delivery Web"_s, u"Impressoras Matriciais"_s}));
    QCOMPARE(t->pgcConfiguracoes->currentIndex(), 0);
    QCOMPARE(t->BtnOk->toolTip(), u"Salvar e Sair"_s);
    QCOMPARE(t->BtnCancel->toolTip(), u"Cancelar e Sair"_s);
    // Opened again from the menu: the same screen.
    QCOMPARE(AbrirTela(u"TfrmConfiguracoesLivres"_s), t);
    f.fTelas.Foto(u"TfrmConfiguracoesLivres_Geral"_s);
    Aba(t, u"Vendas"_s);
    f.fTelas.Foto(u"TfrmConfiguracoesLivres_Vendas"_s);
    Aba(t, u"Restaurante"_s);
    f.fTelas.Foto(u"TfrmConfiguracoesLivres_Restaurante"_s);
    QCOMPARE(C<TComboBoxEx2>(t, u"cbCouvert"_s)->Items().first(), u"-  SEM COUVERT"_s);
    QCOMPARE(C<TComboBoxEx2>(t, u"cbCouvert"_s)->currentText(), u"[10]  COUVERT ARTISTICO"_s);
  }

  void regrasDependentes()
  {
    TfrmConfiguracoesLivres *t = Abrir();
    QVERIFY(t);
    auto *controle = C<QCheckBox>(t, u"cbControleDoCaixa"_s);
    auto *batimento = C<QCheckBox>(t, u"cbBatimentoCaixa"_s);
    auto *motivo = C<QCheckBox>(t, u"cbInformarMotivoDiferenca"_s);
    // Cash control off (default): no count, no reason.
    QVERIFY(batimento->isHidden());
    QVERIFY(motivo->isHidden());
    controle->setChecked(true);
    QVERIFY(!batimento->isHidden());
    QVERIFY(!motivo->isHidden());
    batimento->setChecked(false);
    QVERIFY(motivo->isHidden());
    batimento->setChecked(true);
    QVERIFY(!motivo->isHidden());

    // UniDANFE path editable only while it is used.
    auto *uni = C<QCheckBox>(t, u"cbUsarUniDanfe"_s);
    QVERIFY(C<TEditEx>(t, u"edtCaminhoUniDANFE"_s)->isReadOnly());
    QVERIFY(!C<QPushButton>(t, u"btnCaminhoUniDANFE"_s)->isEnabled());
    uni->setChecked(true);
    QVERIFY(!C<TEditEx>(t, u"edtCaminhoUniDANFE"_s)->isReadOnly());
    QVERIFY(C<QPushButton>(t, u"btnCaminhoUniDANFE"_s)->isEnabled());

    // The couvert period hidden for "SEM COUVERT".
    auto *couvert = C<TComboBoxEx2>(t, u"cbCouvert"_s);
    auto *periodo = C<QGroupBox>(t, u"gbPeriodoCouvert"_s);
    QCOMPARE(couvert->currentIndex(), 0);
    QVERIFY(periodo->isHidden());
    couvert->setCurrentIndex(1);
    QVERIFY(!periodo->isHidden());
    couvert->setCurrentIndex(0);
    QVERIFY(periodo->isHidden());

    // A weekday enables the delivery redirection box.
    auto *redirecionar = C<QGroupBox>(t, u"gbRedirecionarDeliverys"_s);
    QVERIFY(!redirecionar->isEnabled());
    C<QCheckBox>(t, u"cbQuarta"_s)->setChecked(true);
    QVERIFY(redirecionar->isEnabled());
    C<QCheckBox>(t, u"cbQuarta"_s)->setChecked(false);
    QVERIFY(!redirecionar->isEnabled());

    // Maker 2 lists the spooler's printers; maker 1 empties and disables the list; the
    // cancellation redirection switched on enables it again, empty.
    auto *cancelar = C<QCheckBox>(t, u"cbRedirecionarCancelamentos"_s);
    auto *fabricante = C<TComboBoxEx2>(t, u"cbFabricanteCancelamento"_s);
    auto *impressora = C<QComboBox>(t, u"cbImpressoraCancelamento"_s);
    QVERIFY(!fabricante->isEnabled());
    cancelar->setChecked(true);
    QVERIFY(fabricante->isEnabled());
    fabricante->setCurrentIndex(fabricante->findText(u"[2] Spooler"_s));
    QVERIFY(impressora->isEnabled());
    QCOMPARE(impressora->count(), 2);
    fabricante->setCurrentIndex(fabricante->findText(u"[1] Bematech POS"_s));
    QCOMPARE(impressora->count(), 0);
    QVERIFY(!impressora->isEnabled());
    cancelar->setChecked(false);
    QVERIFY(!impressora->isEnabled());
    cancelar->setChecked(true);
    QVERIFY(impressora->isEnabled());
    QCOMPARE(impressora->count(), 0);

    // Web delivery: the machine list and the platform editors follow the switch.
    auto *ativa = C<QCheckBox>(t, u"cbAtivaDeliveryWeb"_s);
    QVERIFY(!C<QComboBox>(t, u"cbMaquinaDelivery"_s)->isEnabled());
    QVERIFY(!C<TEditEx>(t, u"edtSenhaIfood"_s)->isEnabled());
    ativa->setChecked(true);
    QVERIFY(C<QComboBox>(t, u"cbMaquinaDelivery"_s)->isEnabled());
    QVERIFY(C<TEditEx>(t, u"edtChave2Me"_s)->isEnabled());
  }

  // The redirection stored on, with a maker without printers: the printer list starts enabled.
  void redirecionamentoCarregado()
  {
    SetConfig(u"RedirecionarCancelamentos"_s, u"redirecionar"_s, true, f.Con(), false);
    SetConfig(u"RedirecionarCancelamentos"_s, u"fabricante"_s, 2, f.Con(), false);
    SetConfig(u"RedirecionarCancelamentos"_s, u"impressora"_s, u"Balcao"_s, f.Con(), false);
    SetConfig(u"RedirecionarDeliverys"_s, u"fabricante"_s, 4, f.Con(), false);
    SetConfig(u"VRZM"_s, u"MaquinaDeliveryWeb"_s, u"SERIALDESTA"_s, f.Con(), false);
    SetConfig(u"VRZM"_s, u"AtivarDeliveryWeb"_s, true, f.Con(), true);
    TfrmConfiguracoesLivres *t = Abrir();
    QCOMPARE(C<QComboBox>(t, u"cbImpressoraCancelamento"_s)->currentText(), u"Balcao"_s);
    QVERIFY(C<QComboBox>(t, u"cbImpressoraCancelamento"_s)->isEnabled());
    QCOMPARE(C<TComboBoxEx2>(t, u"cbFabricanteDelivery"_s)->currentText(), u"[4] Epson POS"_s);
    QVERIFY(!C<QComboBox>(t, u"cbImpressoraDelivery"_s)->isEnabled());
    // This machine's identity, already stored, is listed once.
    auto *maquinas = C<QComboBox>(t, u"cbMaquinaDelivery"_s);
    QCOMPARE(maquinas->count(), 1);
    QCOMPARE(maquinas->currentText(), u"SERIALDESTA"_s);
  }

  // Typed text: upper case but in the e-mail and platform editors; secrets masked and kept.
  void editores()
  {
    SetConfig(u"Email"_s, u"SenhaEmail"_s, ProtegerSegredo(u"Senha-do-Email"_s), f.Con(), true);
    TfrmConfiguracoesLivres *t = Abrir();
    Aba(t, u"Email"_s);
    auto *email = C<TEditEx>(t, u"edtEmailRemetente"_s);
    email->clear();
    QTest::keyClicks(email, u"caixa@loja.test"_s);
    QCOMPARE(email->text(), u"caixa@loja.test"_s);
    Aba(t, u"Delivery Web"_s);
    C<QCheckBox>(t, u"cbAtivaDeliveryWeb"_s)->setChecked(true);
    auto *usuario = C<TEditEx>(t, u"edtUsuarioIfood"_s);
    QTest::keyClicks(usuario, u"restaurante"_s);
    QCOMPARE(usuario->text(), u"restaurante"_s);
    Aba(t, u"NFe"_s);
    auto *motivo = C<TEditEx>(t, u"edtMotivoContingencia"_s);
    QTest::keyClicks(motivo, u"sem internet"_s);
    QCOMPARE(motivo->text(), u"SEM INTERNET"_s);
    for (const QString &n : {u"edtSenha"_s, u"edtSenhaA1"_s, u"edtSenhaIfood"_s, u"edtSenhaShIfood"_s, u"edtSenhaDesconto"_s})
      QCOMPARE(C<TEditEx>(t, n)->echoMode(), QLineEdit::Password);
    QCOMPARE(C<TEditEx>(t, u"edtSenha"_s)->text(), u"Senha-do-Email"_s);
    QCOMPARE(C<TEditEx>(t, u"edtSenhaShIfood"_s)->text(), u"sh-da-casa"_s);
    C<TComboBoxEx2>(t, u"cbCaixa"_s)->setCurrentIndex(1);
    DialogosRoteiro::Guarda op;
    QTest::mouseClick(t->BtnOk, Qt::LeftButton);
    ApoioTelas::Processar();
    QCOMPARE(op->Chamadas().size(), 0);
    QCOMPARE(f.Valor(u"Email"_s, u"EmailRemetente"_s), u"caixa@loja.test"_s);
    QCOMPARE(f.Valor(u"InfoGeral"_s, u"motivoContingencia"_s), u"SEM INTERNET"_s);
    QCOMPARE(RevelarSegredo(f.Valor(u"Email"_s, u"SenhaEmail"_s)), u"Senha-do-Email"_s);
    QVERIFY(!f.Configuracoes().contains(u"Senha-do-Email"_s));
    // "Salvar" closed the screen; the station's cash box is the chosen one.
    QVERIFY(!f.fTelas.Mdi().FindForm(u"TfrmConfiguracoesLivres"_s));
    QCOMPARE(IdCaixaEstacao, 2);
  }

  // The emission type is chosen with the station's own emitter as with the folder-exchange one;
  // the fiscal integrator's emitter has no off-line NFC-e of its own.
  void tipoEmissao_data()
  {
    QTest::addColumn<QString>("emissor");
    QTest::addColumn<bool>("escolhe");
    QTest::newRow("emissor próprio") << u"0"_s << true;
    QTest::newRow("troca de arquivos") << u"1"_s << true;
    QTest::newRow("integrador") << u"2"_s << false;
  }
  void tipoEmissao()
  {
    QFETCH(QString, emissor);
    QFETCH(bool, escolhe);
    SetConfig(u"NFe"_s, u"EmissorNFe"_s, emissor, f.Con(), true);
    TfrmConfiguracoesLivres *t = Abrir();
    Aba(t, u"NFe"_s);
    auto *tipo = C<TComboBoxEx2>(t, u"cbTipoEmissao"_s);
    QCOMPARE(tipo->isEnabled(), escolhe);
    QCOMPARE(C<TEditEx>(t, u"edtMotivoContingencia"_s)->isReadOnly(), !escolhe);
    if (!escolhe)
      return;
    tipo->setFocus();
    tipo->setCurrentIndex(tipo->findText(u"[9] Contingência off-line da NFC-e"_s));
    QCOMPARE(tipo->currentText(), u"[9] Contingência off-line da NFC-e"_s);
    DialogosRoteiro::Guarda op;
    QTest::mouseClick(t->BtnOk, Qt::LeftButton);
    ApoioTelas::Processar();
    QCOMPARE(f.Valor(u"InfoGeral"_s, u"tpEmissao"_s), u"9"_s);
  }

  // A refused save keeps the screen open on the tab of the faulty control, focused.
  void recusaMostraAba()
  {
    TfrmConfiguracoesLivres *t = Abrir();
    // The operator gives the station the box of the withdrawals.
    C<TComboBoxEx2>(t, u"cbCaixa"_s)->setCurrentIndex(0);
    Aba(t, u"Delivery Web"_s);
    DialogosRoteiro::Guarda op;
    QTest::mouseClick(t->BtnOk, Qt::LeftButton);
    ApoioTelas::Processar();
    QCOMPARE(op->Ultima().texto, u"O caixa para suprimento/sangria NÃO pode ser iqual ao caixa padrão."_s);
    QCOMPARE(t->pgcConfiguracoes->tabText(t->pgcConfiguracoes->currentIndex()), u"Vendas"_s);
    // The list has the focus (and opens itself, as these lists do when entered).
    auto *caixa = C<TComboBoxEx2>(t, u"cbCaixaSuprimentoSangria"_s);
    QVERIFY(QApplication::focusWidget() == caixa || QApplication::focusWidget() == caixa->view());
    QVERIFY(f.fTelas.Mdi().FindForm(u"TfrmConfiguracoesLivres"_s));
    QCOMPARE(f.Configuracoes(), QString());
  }

  void pickers()
  {
    TfrmConfiguracoesLivres *t = Abrir();
    DialogosRoteiro::Guarda op;
    auto *schemas = C<TEditEx>(t, u"edtSchemas"_s);
    op->Responder(u"/srv/vz/Schemas"_s);
    Clicar(t, u"BitBtn1"_s);
    QCOMPARE(op->Ultima().titulo, u"Selecionar pasta de Schemas."_s);
    QCOMPARE(schemas->text(), u"/srv/vz/Schemas/"_s);
    Clicar(t, u"BitBtn1"_s); // cancelled
    QCOMPARE(schemas->text(), u"/srv/vz/Schemas/"_s);

    op->Responder(u"/certificados/loja.pfx"_s);
    Clicar(t, u"BitBtn5"_s);
    QCOMPARE(op->Ultima().titulo, u"Selecione o Certificado"_s);
    QCOMPARE(C<TEditEx>(t, u"edtCaminhoA1"_s)->text(), u"/certificados/loja.pfx"_s);

    // The UniNFe file of another company is refused; this company's is taken.
    auto *uni = C<TEditEx>(t, u"edtArqConfigUniNFe"_s);
    op->Responder(u"/uninfe/99888777000166/UniNfeConfig.xml"_s);
    Clicar(t, u"btnArqConfigUniNFe"_s);
    QCOMPARE(op->Ultima().texto, u"O arquivo selecionado não pertence a esta empresa."_s);
    QCOMPARE(op->Ultima().estilo, int(MB_ICONINFORMATION));
    QCOMPARE(uni->text(), QString());
    op->Responder(u"/uninfe/12345678000195/UniNfeConfig.xml"_s);
    Clicar(t, u"btnArqConfigUniNFe"_s);
    QCOMPARE(uni->text(), u"/uninfe/12345678000195/UniNfeConfig.xml"_s);

    // The certificate's serial from the emitter's choice; a failed choice changes nothing.
    auto *serie = C<TEditEx>(t, u"edtNumeroSerieCertificado"_s);
    FontesConfig().SelecionarCertificado = [](const QSqlDatabase &) {
      TReturnString r;
      r.Value = u"5A3F0012"_s;
      r.HasError = false;
      return r;
    };
    Clicar(t, u"BitBtn3"_s);
    QCOMPARE(serie->text(), u"5A3F0012"_s);
    FontesConfig().SelecionarCertificado = [](const QSqlDatabase &) {
      TReturnString r;
      r.Mensage = u"Nenhum certificado escolhido."_s;
      return r;
    };
    Clicar(t, u"BitBtn3"_s);
    QCOMPARE(serie->text(), u"5A3F0012"_s);

    // "Resetar" puts 1 in the ticket order.
    Clicar(t, u"btnResetar"_s);
    QCOMPARE(C<TSpinEditEx>(t, u"seOrdemImpressao"_s)->value(), 1);
  }

  // The customer and the product groups come from the lookup list.
  void listasAuxiliares()
  {
    Executar(f.Con(), u"INSERT INTO pessoas (idPessoa, razaoSocial, tpCliente) VALUES (7, 'MARIA DA SILVA', 'S')"_s);
    Confirmar(f.Con());
    QStringList sqls;
    QList<QVariantMap> respostas;
    FontesConfig().ListaAuxiliar = [&](const QString &titulo, const QString &sql, QVariantMap &escolhido) {
      sqls << titulo + u'\n' + sql;
      if (respostas.isEmpty())
        return false;
      escolhido = respostas.takeFirst();
      return true;
    };
    TfrmConfiguracoesLivres *t = Abrir();
    respostas << QVariantMap{{u"ID"_s, 7}, {u"RazaoSocial"_s, u"MARIA DA SILVA"_s}};
    Clicar(t, u"btnCliente"_s);
    QCOMPARE(C<TEditEx>(t, u"edtCliente"_s)->text(), u"[7] MARIA DA SILVA"_s);
    QVERIFY(sqls.last().startsWith(u"Lista auxiliar de Clientes\n"_s));

    auto *grupos = C<TEditEx>(t, u"edtGrupoProdutos"_s);
    // The groups are chosen once a day of redirection is ticked.
    QVERIFY(!C<QPushButton>(t, u"btnAdicionar"_s)->isEnabled());
    C<QCheckBox>(t, u"cbSexta"_s)->click();
    for (int id : {1, 12, 45})
      respostas << QVariantMap{{u"Id. Grupo Prod."_s, IdGrupoTexto(id)}};
    Clicar(t, u"btnAdicionar"_s);
    Clicar(t, u"btnAdicionar"_s);
    Clicar(t, u"btnAdicionar"_s);
    QCOMPARE(grupos->text(), u"001,012,045"_s);
    QVERIFY(sqls.last().contains(u"NOT IN (1, 12)"_s));
    respostas << QVariantMap{{u"Id. Grupo Prod."_s, u"012"_s}};
    Clicar(t, u"btnRemover"_s);
    QCOMPARE(grupos->text(), u"001,045"_s);
    QVERIFY(sqls.last().contains(u"IN (1, 12, 45)"_s));
    // Cancelled: nothing changes.
    Clicar(t, u"btnRemover"_s);
    QCOMPARE(grupos->text(), u"001,045"_s);
    // A group above 999 is refused.
    DialogosRoteiro::Guarda op;
    respostas << QVariantMap{{u"Id. Grupo Prod."_s, u"1200"_s}};
    Clicar(t, u"btnAdicionar"_s);
    QCOMPARE(op->Ultima().texto, u"Grupo de produtos acima de 999 não pode ser redirecionado."_s);
    QCOMPARE(grupos->text(), u"001,045"_s);
    // The statements run as written.
    for (bool dentro : {false, true}) {
      TDataSet ds(f.Con());
      ds.SetSQL(SqlListaGruposConfig(u"001,045"_s, dentro).replace(u"%%"_s, u"%"_s));
      ds.Open();
      QCOMPARE(ds.RecordCount(), 2);
      ds.Close();
    }
    TDataSet clientes(f.Con());
    clientes.SetSQL(SqlListaClientesConfig().replace(u"%%"_s, u"%"_s));
    clientes.Open();
    QCOMPARE(clientes.FieldByName(u"RazaoSocial"_s).AsString(), u"MARIA DA SILVA"_s);
    clientes.Close();
    EncerrarLeitura(f.Con());
  }

  // A value that cannot be read: the error is shown and the screen cannot save over the settings.
  void leituraFalha()
  {
    SetConfig(u"VRZM"_s, u"InformarEstoque"_s, u"talvez"_s, f.Con(), true);
    DialogosRoteiro::Guarda op;
    TfrmConfiguracoesLivres *t = Abrir();
    QVERIFY(t);
    QVERIFY(op->Ultima().texto.contains(u"talvez"_s));
    QVERIFY(!t->BtnOk->isEnabled());
  }

  // Pressing the PIX box tells what else is needed and ticks it.
  void pix()
  {
    TfrmConfiguracoesLivres *t = Abrir();
    Aba(t, u"Restaurante"_s);
    DialogosRoteiro::Guarda op;
    auto *pix = C<QCheckBox>(t, u"cbPix"_s);
    QTest::mouseClick(pix, Qt::LeftButton);
    QCOMPARE(op->Ultima().texto, u"Para esta configuração funcionar é necessário configurar a forma de pagamento PIX com "
                                 "suas informações.\rCadastro > Tipo de PG"_s);
    QVERIFY(pix->isChecked());
    op->Limpar();
    QTest::mouseClick(pix, Qt::LeftButton);
    QCOMPARE(op->Chamadas().size(), 0);
    QVERIFY(!pix->isChecked());
  }

  // Matrix printers: each row stored when posted; a row without name or address is refused.
  void impressorasMatriciais()
  {
    TfrmConfiguracoesLivres *t = Abrir();
    Aba(t, u"Impressoras Matriciais"_s);
    TDataSet *ds = t->Impressoras();
    QSqlDatabase outra = ConexaoConfigurada(f.fDb.Nome());
    QVERIFY(outra.open());
    const auto linhas = [&] {
      const QString r = Linhas(outra, u"SELECT chave, valor FROM configuracoes WHERE grupo = 'IMPRESSORAMATRICIAL' "
                                      "ORDER BY chave"_s);
      outra.rollback();
      return r;
    };
    DialogosRoteiro::Guarda op;
    QTest::keyClick(t->DBGridEx1, Qt::Key_Insert);
    QCOMPARE(ds->State(), TDataSetState::dsInsert);
    ds->FieldByName(u"valor"_s).SetAsString(u"/dev/ttyS0"_s);
    QVERIFY(!t->PostarImpressora());
    QCOMPARE(op->Ultima().texto, u"Digite o nome da Impressora."_s);
    ds->FieldByName(u"chave"_s).SetAsString(u"EPSON LX"_s);
    ds->FieldByName(u"valor"_s).SetAsString(QString());
    QVERIFY(!t->PostarImpressora());
    QCOMPARE(op->Ultima().texto, u"Digite o endereço da Impressora."_s);
    QCOMPARE(linhas(), QString());
    ds->FieldByName(u"valor"_s).SetAsString(u"/dev/ttyS0"_s);
    QVERIFY(t->PostarImpressora());
    // Committed at once: another station sees it.
    QCOMPARE(linhas(), u"EPSON LX:/dev/ttyS0"_s);
    // The name changed: the same row.
    t->DBGridEx1->model()->setData(t->DBGridEx1->model()->index(0, 1), u"EPSON FX"_s);
    QVERIFY(t->PostarImpressora());
    QCOMPARE(linhas(), u"EPSON FX:/dev/ttyS0"_s);
    // A second row through the grid's keys, then Delete removes the current one without asking.
    QTest::keyClick(t->DBGridEx1, Qt::Key_Down);
    ds->FieldByName(u"chave"_s).SetAsString(u"OKIDATA"_s);
    ds->FieldByName(u"valor"_s).SetAsString(u"192.168.0.9:9100"_s);
    QVERIFY(t->PostarImpressora());
    QCOMPARE(linhas(), u"EPSON FX:/dev/ttyS0|OKIDATA:192.168.0.9:9100"_s);
    op->Limpar();
    QTest::keyClick(t->DBGridEx1, Qt::Key_Delete);
    QCOMPARE(op->Chamadas().size(), 0);
    QCOMPARE(linhas(), u"EPSON FX:/dev/ttyS0"_s);
    outra.close();
    // "Cancelar" writes no setting; the printers stay.
    QTest::mouseClick(t->BtnCancel, Qt::LeftButton);
    ApoioTelas::Processar();
    QVERIFY(!f.fTelas.Mdi().FindForm(u"TfrmConfiguracoesLivres"_s));
    QCOMPARE(f.Configuracoes(), u"IMPRESSORAMATRICIAL:EPSON FX:/dev/ttyS0"_s);
  }
};
VZ_TEST(TestConfigLivresTela)

#include "tst_ConfigLivresTela.moc"
