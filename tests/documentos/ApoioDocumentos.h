#pragma once
// Fixture of the printed account documents: the finance fixture's database with a city, two people
// and two products, the company, a program folder whose installation file maps COM5 to a capture
// file, the scripted operator and the headless preview.
#include "core/Clock.h"
#include "core/Cp1252.h"
#include "data/EmpresaAtual.h"
#include "finance/ApoioFinanceiro.h"
#include "printing/ApoioImpressoras.h"
#include "reports/screens/DialogoImpressao.h"
#include "support/DialogosRoteiro.h"
#include "support/VisualizadorArquivos.h"
#include "support/VzTest.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

class ApoioDocumentos
{
public:
  ApoioFinanceiro fFin;
  std::unique_ptr<AmbienteImpressoras> fImpressoras;
  VisualizadorArquivos *fVis = nullptr;
  DialogosRoteiro *fOp = nullptr;
  QString fCaptura;

  void Preparar()
  {
    fFin.Preparar();
    for (const QString &s : {
             u"INSERT IGNORE INTO cidades (codCidade, uf, cidade) VALUES (2408102, 'RN', 'Natal'), (3550308, 'SP', 'São Paulo')"_s,
             u"INSERT INTO pessoas (idPessoa, razaoSocial, cpfCnpj, codCidade, bairro, logradouro, numero, cep, tpCliente) "
             "VALUES (20, 'Cliente Exemplo', '123.456.789-09', 2408102, 'Lagoa Nova', 'Av. Brasil', '100', '59000-000', 'S'), "
             "(21, 'Fornecedor Águas SA', '11.222.333/0001-81', 3550308, 'Sé', 'Rua Direita', '7', '01000-000', 'N') "
             "ON DUPLICATE KEY UPDATE razaoSocial = VALUES(razaoSocial)"_s,
             u"INSERT INTO produtos (idProduto, nome) VALUES (901, 'Café'), (902, 'Água') "
             "ON DUPLICATE KEY UPDATE nome = VALUES(nome)"_s,
         })
      Executar(fFin.fCon, s);
    Confirmar(fFin.fCon);
    vz::SetFixedNow(QDateTime(QDate(2026, 3, 9), QTime(10, 0)));
  }

  void Iniciar()
  {
    fFin.Limpar();
    fImpressoras = std::make_unique<AmbienteImpressoras>();
    fCaptura = QDir(fImpressoras->Pasta()).filePath(u"captura.bin"_s);
    fImpressoras->Instalacao("[PortasImpressora]\r\nCOM5=arquivo:" + fCaptura.toUtf8() + "\r\n");
    fOp = &DialogosRoteiro::Instalar();
    fVis = &VisualizadorArquivos::Instalar(vztest::ArtifactDir());
    TEmpresa e;
    e.RazaoSocial = u"Padaria Estrela Ltda"_s;
    e.NomeFantasia = u"Estrela"_s;
    e.CNPJ = u"12.345.678/0001-95"_s;
    e.Tel = u"(84) 3222-0000"_s;
    e.Logradouro = u"Rua A"_s;
    e.Numero = u"12"_s;
    e.Bairro = u"Centro"_s;
    e.Cidade = u"Natal"_s;
    e.UF = u"RN"_s;
    e.CEP = u"59010-000"_s;
    ::Empresa() = e;
  }

  void Terminar()
  {
    VisualizadorArquivos::Desinstalar();
    DialogosRoteiro::Desinstalar();
    fImpressoras.reset();
  }

  // The configuration file's dot-matrix and receipt-printer sections.
  void Configurar(int tipo, const QString &porta, int fabricante = 4)
  {
    AmbienteImpressoras::Gravar(ArquivoConfiguracao(),
                                "[ImpressaoMatricial]\r\nusar=" + QByteArray::number(tipo) + "\r\nporta=" + porta.toUtf8()
                                    + "\r\n[MiniImpressora]\r\nfabricante=" + QByteArray::number(fabricante)
                                    + "\r\nporta=COM5\r\n");
    TConfigIni::DeleteInstance();
  }
  // What the configuration file holds now.
  QPair<int, QString> Configuracao()
  {
    TConfigIni::DeleteInstance();
    const TImpressoraMatricial *m = TConfigIni::GetInstance()->ImpressoraMatricial();
    return {m->Tipo(), m->Porta()};
  }

  QByteArray Capturado() const
  {
    QFile f(fCaptura);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // The capture as text lines (CR LF ends), the printer commands kept.
  QStringList LinhasCapturadas() const
  {
    QStringList l = DeCp1252(Capturado()).split(u"\r\n"_s);
    if (!l.isEmpty() && l.constLast().isEmpty())
      l.removeLast();
    return l;
  }
  QStringList Mensagens() const { return fOp->Textos({u"Mensagem"_s}); }

  // As the operator does: picks the kind, types the port, clicks "Imprimir".
  static void Imprimir(TDialogoImpressao &tela, int tipo, const QString &porta = {})
  {
    tela.cbTipoImpressora->setCurrentIndex(tipo);
    if (tela.edtPorta) {
      tela.edtPorta->clear();
      QTest::keyClicks(tela.edtPorta, porta);
    }
    QTest::mouseClick(tela.BtnPrint, Qt::LeftButton);
  }
  // Every test class: the database, the company's clock; per test the printer folder and dialogs.
  void FimDaClasse()
  {
    fFin.Encerrar();
    vz::ClearFixedNow();
  }
};

// The Code 128 symbols zbar finds in the image, sorted.
QStringList LerCode128(const QImage &imagem);
