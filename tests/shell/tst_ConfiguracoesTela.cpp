#include "core/Instalacao.h"
#include "core/ItensCodigo.h"
#include "core/Sistema.h"
#include "foundation/ValoresProcesso.h"
#include "platform/db/DataSet.h"
#include "platform/ui/ComboBoxEx2.h"
#include "platform/ui/ControlesEx.h"
#include "platform/ui/DBGridEx.h"
#include "platform/ui/EditEx.h"
#include "platform/ui/RegistroTelas.h"
#include "shell/screens/UfrmConfiguracoes.h"
#include "support/DialogosRoteiro.h"
#include "ApoioSuporte.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

using namespace Qt::StringLiterals;

// The support settings screen offscreen, opened from the menu's registry: its tabs, the receipt
// printer lists, the dependent controls, the NFSe tab and its CNAE grid, and closing unsaved.
class TestConfiguracoesTela : public QObject
{
  Q_OBJECT
  ApoioSuporte f;

  TfrmConfiguracoes *Abrir()
  {
    auto *tela = qobject_cast<TfrmConfiguracoes *>(AbrirTela(u"TfrmConfiguracoes"_s));
    ApoioSuporte::Processar();
    return tela;
  }
  template <class T> static T *C(TfrmConfiguracoes *t, const QString &nome)
  {
    T *w = t->Controle<T>(nome);
    if (!w)
      qFatal("sem o controle %s", qPrintable(nome));
    return w;
  }
  static void Aba(TfrmConfiguracoes *t, const QString &legenda)
  {
    for (int i = 0; i < t->pgcConfiguracoes->count(); ++i)
      if (t->pgcConfiguracoes->tabText(i) == legenda)
        t->pgcConfiguracoes->setCurrentIndex(i);
    ApoioSuporte::Processar();
  }
  void Arquivo(const QString &secao, const QString &chave, const QString &valor)
  {
    TIniFile ini(f.fArquivo);
    ini.WriteString(secao, chave, valor);
    ini.Gravar();
    TConfigIni::DeleteInstance();
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Preparar();
  }
  void cleanupTestCase() { f.Encerrar(); }
  void init()
  {
    f.Limpar();
    f.AbrirJanela();
  }
  void cleanup() { f.FecharJanela(); }

  void abas()
  {
    DialogosRoteiro::Guarda op;
    TfrmConfiguracoes *t = Abrir();
    QVERIFY(t);
    QCOMPARE(t->windowTitle(), u"Configurações"_s);
    QVERIFY(t->minimumWidth() >= 570 && t->minimumHeight() >= 635);
    QStringList abas;
    for (int i = 0; i < t->pgcConfiguracoes->count(); ++i)
      abas << t->pgcConfiguracoes->tabText(i);
    QStringList esperadas{u"Cadastro da Empresa"_s, u"Contador"_s, u"NF-e/ NFC-e/MDF-e"_s, u"SAT/MFe"_s, u"NFSe"_s,
                          u"MINI-IMPRESSORA"_s, u"TEF"_s, u"Balança"_s, u"Geral"_s, u"Ajuste BD"_s};
    if (MostrarAbaConexao(VersaoPrograma()))
      esperadas.insert(2, u"Conexão"_s);
    QCOMPARE(abas, esperadas);
    QCOMPARE(t->pgcConfiguracoes->currentIndex(), 0);
    QCOMPARE(AbrirTela(u"TfrmConfiguracoes"_s), t);
    QCOMPARE(C<TComboBoxEx2>(t, u"cmbBalanca"_s)->count(), 33);
    QCOMPARE(C<TEditEx>(t, u"edtCodigoAtivacao"_s)->echoMode(), QLineEdit::Password);
    QCOMPARE(C<TEditEx>(t, u"DBENumReg"_s)->text(), u"LOJA TESTE LTDA"_s);
    QCOMPARE(C<TEditEx>(t, u"edtSerial"_s)->text(), u"SERIALDESTA"_s);
    QCOMPARE(op->Chamadas().size(), 0);
    f.Foto(u"TfrmConfiguracoes_Empresa"_s);
    Aba(t, u"SAT/MFe"_s);
    f.Foto(u"TfrmConfiguracoes_SAT"_s);
  }

  // Opening and leaving changes nothing stored, in the database or in the file.
  void abrirECancelar()
  {
    const QString antes = f.Estado();
    const QByteArray arquivo = f.Arquivo();
    TfrmConfiguracoes *t = Abrir();
    QVERIFY(t);
    C<TEditEx>(t, u"dbeBairro"_s)->setText(u"OUTRO"_s);
    t->BtnCancel->click();
    ApoioSuporte::Processar();
    QVERIFY(!MDI()->FindForm(u"TfrmConfiguracoes"_s, QString()));
    QCOMPARE(f.Estado(), antes);
    QCOMPARE(f.Arquivo(), arquivo);
  }

  void impressora_data()
  {
    QTest::addColumn<QString>("fabricante");
    QTest::addColumn<QString>("porta");
    QTest::addColumn<QString>("impressora");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("portaVista");
    QTest::addColumn<QString>("impressoraVista");
    QTest::newRow("porta fora da lista") << u"1"_s << u"COM12"_s << QString() << u"[1] Bematech POS"_s << u"COM12"_s << QString();
    QTest::newRow("fabricante desconhecido") << u"42"_s << u"COM2"_s << QString() << u"[3] Nenhuma"_s << u"COM2"_s << QString();
    QTest::newRow("fila do spooler") << u"2"_s << u"USB"_s << u"Balcao"_s << u"[2] Spooler"_s << u"USB"_s << u"Balcao"_s;
    QTest::newRow("fila que sumiu") << u"6"_s << u"USB"_s << u"Antiga"_s << u"[6] Elgin Spooler"_s << u"USB"_s << QString();
  }
  void impressora()
  {
    QFETCH(QString, fabricante);
    QFETCH(QString, porta);
    QFETCH(QString, impressora);
    QFETCH(QString, item);
    QFETCH(QString, portaVista);
    QFETCH(QString, impressoraVista);
    Arquivo(u"MiniImpressora"_s, u"fabricante"_s, fabricante);
    Arquivo(u"MiniImpressora"_s, u"porta"_s, porta);
    Arquivo(u"MiniImpressora"_s, u"impressora"_s, impressora);
    TfrmConfiguracoes *t = Abrir();
    QVERIFY(t);
    QCOMPARE(C<TComboBoxEx2>(t, u"cbFabricante"_s)->currentText(), item);
    QCOMPARE(C<TComboBoxEx2>(t, u"cbPorta"_s)->currentText(), portaVista);
    QCOMPARE(C<TComboBoxEx2>(t, u"cbPorta"_s)->Items().count(porta), 1);
    QCOMPARE(C<TComboBoxEx2>(t, u"cbImpressora"_s)->currentText(), impressoraVista);
    const TRegraFabricante r = RegraFabricante(GetCodigo(item).toInt());
    QCOMPARE(C<QWidget>(t, u"cbPorta"_s)->isEnabled(), r.Porta);
    QCOMPARE(C<QWidget>(t, u"cbImpressora"_s)->isEnabled(), r.Impressora);
    QCOMPARE(C<QWidget>(t, u"cbBaudRate"_s)->isEnabled(), r.Baud);
    QCOMPARE(C<QWidget>(t, u"seLogoKC1"_s)->isEnabled(), r.KeyCodes);
    QCOMPARE(C<QWidget>(t, u"cbPreVisualizarImpressao"_s)->isEnabled(), r.PreVisualizar);
  }

  void regrasDependentes()
  {
    TfrmConfiguracoes *t = Abrir();
    QVERIFY(t);
    // CRT: the profit kind only under the normal regime.
    auto *crt = C<TComboBoxEx2>(t, u"cbCRT"_s);
    auto *lucro = C<TComboBoxEx2>(t, u"cbLucro"_s);
    QCOMPARE(lucro->currentText(), u"[R] Real"_s);
    QVERIFY(lucro->isEnabled());
    crt->setCurrentIndex(0);
    QCOMPARE(lucro->currentIndex(), -1);
    QVERIFY(!lucro->isEnabled());
    // The emitter.
    auto *emissor = C<TRadioGroupEx>(t, u"rgEmissorNFe"_s);
    emissor->SetItemIndex(0);
    QVERIFY(C<TEditEx>(t, u"dbeNfeAguardando"_s)->isReadOnly());
    QVERIFY(!C<QPushButton>(t, u"btnImportarConfigUniNfe"_s)->isEnabled());
    emissor->SetItemIndex(2);
    QCOMPARE(C<QLabel>(t, u"lbldbeNfeAguardando"_s)->text(), u"XML Temporário"_s);
    QVERIFY(!C<QWidget>(t, u"cbSSLType"_s)->isEnabled());
    // TEF kinds.
    C<QCheckBox>(t, u"cbTef"_s)->setChecked(true);
    C<TRadioGroupEx>(t, u"rgTEF"_s)->SetItemIndex(1);
    QVERIFY(!C<QGroupBox>(t, u"gbSITEF"_s)->isHidden());
    QVERIFY(C<QGroupBox>(t, u"gbDPOS"_s)->isHidden());
    C<QCheckBox>(t, u"cbTef"_s)->setChecked(false);
    QVERIFY(C<QGroupBox>(t, u"gbSITEF"_s)->isHidden());
    // Composition and the production module.
    auto *calcular = C<QCheckBox>(t, u"cbEstoqueProducao"_s);
    auto *modulo = C<QCheckBox>(t, u"cbModuloProducao"_s);
    calcular->setChecked(true);
    modulo->setChecked(true);
    calcular->setChecked(false);
    QVERIFY(!modulo->isChecked());
    QVERIFY(modulo->isHidden());
    // Shift+I reveals the hidden switch.
    QVERIFY(C<QCheckBox>(t, u"cbEmitirSomenteImprimirVenda"_s)->isHidden());
    // Typed into a box, the key still reaches the box.
    auto *mensagem = C<TEditEx>(t, u"edtMensagem"_s);
    mensagem->setFocus();
    mensagem->clear();
    QTest::keyClick(mensagem, Qt::Key_I, Qt::ShiftModifier);
    QCOMPARE(mensagem->text().toUpper(), u"I"_s);
    QVERIFY(!C<QCheckBox>(t, u"cbEmitirSomenteImprimirVenda"_s)->isHidden());
  }

  // The NFSe tab: the city's list built anew each time, the grid of secondary CNAEs.
  void nfse()
  {
    DialogosRoteiro::Guarda op;
    Executar(f.Con(), u"UPDATE empresa SET cnaeSecundarios = '5611201', tributacaoIss = 9"_s);
    Confirmar(f.Con());
    TfrmConfiguracoes *t = Abrir();
    QVERIFY(t);
    Aba(t, u"NFSe"_s);
    Aba(t, u"Geral"_s);
    Aba(t, u"NFSe"_s);
    auto *iss = C<TComboBoxEx2>(t, u"cbTributacaoISS"_s);
    QCOMPARE(iss->count(), 9);
    QCOMPARE(GetCodigo(iss->currentText()), u"9"_s);
    QCOMPARE(t->zrqCnaes()->RecordCount(), 1);
    // Adding one already listed changes nothing; another is added.
    FontesConfig().ListaAuxiliar = [](const QString &, const QString &, QVariantMap &linha) {
      linha.insert(u"CNAE"_s, 5611201);
      return true;
    };
    t->btnCnaesAddClick();
    QCOMPARE(t->Modelo().Valor(u"cnaeSecundarios"_s).toString(), u"5611201"_s);
    // Removing the last leaves an empty grid.
    op->Responder(IDYES);
    t->btnCnaesDeleteClick();
    QCOMPARE(t->Modelo().Valor(u"cnaeSecundarios"_s).toString(), QString());
    QCOMPARE(t->zrqCnaes()->RecordCount(), 0);
    QCOMPARE(op->Ultima().texto, u"Deseja remover o CNAE selecionado?"_s);
    // The city lookup changes the company's city and so the list.
    FontesConfig().ListaAuxiliar = [](const QString &titulo, const QString &, QVariantMap &linha) {
      if (titulo != u"Lista auxiliar de Cidades")
        return false;
      linha.insert(u"UF"_s, u"RN"_s);
      linha.insert(u"Cidade"_s, u"NATAL"_s);
      linha.insert(u"Cod. Cidade"_s, u"2408102"_s);
      return true;
    };
    t->btnCidadeClick();
    QCOMPARE(C<TEditEx>(t, u"DBEdit6"_s)->text(), u"NATAL"_s);
    t->tsNFSeShow();
    QCOMPARE(iss->count(), 6);
  }

  // The version cleaning asks first; No leaves everything and starts nothing.
  void limpezaRecusada()
  {
    DialogosRoteiro::Guarda op;
    op->Responder(IDNO);
    TfrmConfiguracoes *t = Abrir();
    QVERIFY(t);
    const QString antes = f.Valor(u"SELECT GROUP_CONCAT(valor ORDER BY chave) FROM configuracoes WHERE chave LIKE '%VERSAO%'"_s);
    C<QPushButton>(t, u"btnLimpeza"_s)->click();
    QCOMPARE(op->Ultima().texto, u"Para fazer esse procedimento é necessario fechar todos os terminais (outras máquinas que "
                                 "utilizam o sistema).\rDeseja continuar?"_s);
    QCOMPARE(op->Ultima().titulo, u"Configurações"_s);
    QCOMPARE(f.fReinicios, 0);
    QCOMPARE(f.Valor(u"SELECT GROUP_CONCAT(valor ORDER BY chave) FROM configuracoes WHERE chave LIKE '%VERSAO%'"_s), antes);
  }

  // Saved from the screen: the stored values and the screen closed.
  void salvar()
  {
    DialogosRoteiro::Guarda op;
    TfrmConfiguracoes *t = Abrir();
    QVERIFY(t);
    C<TEditEx>(t, u"dbeBairro"_s)->setText(u"MEIRELES"_s);
    C<QSpinBox>(t, u"seTimeOut"_s)->setValue(45000);
    C<TEditEx>(t, u"edtMensagem"_s)->setText(u"Obrigado!"_s);
    t->BtnOk->click();
    ApoioSuporte::Processar();
    QCOMPARE(op->Chamadas().size(), 0);
    QVERIFY(!MDI()->FindForm(u"TfrmConfiguracoes"_s, QString()));
    QCOMPARE(f.Valor(u"SELECT bairro FROM empresa"_s), u"MEIRELES"_s);
    QCOMPARE(f.Config(u"NFe"_s, u"TimeOut"_s), u"45000"_s);
    QCOMPARE(TConfigIni::GetInstance()->MiniImpressora()->Mensagem(), u"Obrigado!"_s);
    QCOMPARE(f.Config(u"InfoGeral"_s, u"WhatsApp"_s), u"85999990000"_s);
  }

  // The station that saves the company's telephone heads its next pre-bill with it, without a restart.
  void telefoneSalvoValeNaHora()
  {
    DialogosRoteiro::Guarda op;
    TelefoneEmpresa = u"(85) 0000-0000"_s;
    TfrmConfiguracoes *t = Abrir();
    QVERIFY(t);
    TEditEx *tel = C<TEditEx>(t, u"DBEdit12"_s);
    tel->clear();
    QTest::keyClicks(tel, u"(85)3222-1100"_s);
    t->BtnOk->click();
    ApoioSuporte::Processar();
    QVERIFY2(op->Chamadas().isEmpty(), qPrintable(op->Ultima().texto));
    QCOMPARE(f.Valor(u"SELECT tel FROM empresa"_s), u"(85)3222-1100"_s);
    QCOMPARE(TelefoneEmpresa, u"(85)3222-1100"_s);
    QCOMPARE(NomeFantasiaEmpresa, f.Valor(u"SELECT nomeFantasia FROM empresa"_s));
  }

  // With "Obrigado ao SPED" on, a save lacking the accountant names every missing field in one
  // message and shows the accountant's tab; nothing is stored.
  void salvarSemContador()
  {
    DialogosRoteiro::Guarda op;
    TfrmConfiguracoes *t = Abrir();
    QVERIFY(t);
    QVERIFY(C<QCheckBox>(t, u"cbObrigadoSPED"_s)->isChecked());
    for (const QString &c : {u"dbeBairro"_s, u"dbeContNome"_s, u"dbeContCep"_s})
      C<TEditEx>(t, c)->clear();
    const QString antes = f.Estado();
    t->BtnOk->click();
    ApoioSuporte::Processar();
    QCOMPARE(op->Chamadas(u"Mensagem"_s).size(), 1);
    QCOMPARE(op->Ultima().texto, u"Informe o bairro\rInforme o Contador\rInforme o CEP do contador"_s);
    QCOMPARE(t->pgcConfiguracoes->tabText(t->pgcConfiguracoes->currentIndex()), u"Contador"_s);
    QVERIFY(MDI()->FindForm(u"TfrmConfiguracoes"_s, QString()));
    QCOMPARE(f.Estado(), antes);
  }

  // The company's name and CNPJ, read-only, say where the installation sets them.
  void empresaSomenteLeitura()
  {
    TfrmConfiguracoes *t = Abrir();
    QVERIFY(t);
    for (const QString &c : {u"DBENumReg"_s, u"DBEdit1"_s, u"dbEdtCNPJ"_s}) {
      QVERIFY(C<TEditEx>(t, c)->isReadOnly());
      QVERIFY2(C<TEditEx>(t, c)->toolTip().contains(u"[Empresa] do arquivo "_s + ArquivoInstalacao()), qPrintable(c));
    }
  }
};
VZ_TEST(TestConfiguracoesTela)

#include "tst_ConfiguracoesTela.moc"
