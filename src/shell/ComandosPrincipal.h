#pragma once
// What the main window's own commands do without a window: the one-time release tokens, the
// support's WhatsApp address, the configuration file of a new company, the texts of the SAT/MFe
// maintenance and the production module's gate. The window asks and shows; these decide.
#include "fiscal/sat/TextosComandosSat.h"

#include <QSqlDatabase>
#include <QString>
#include <QUrl>

enum class TTipoAtualizador;

// The release token kept under chave ("SenhaCliente" or "SenhaDesconto", group "InfoGeral"),
// scrambled with the program's key and key row 2. When none is kept, 4 random digits are made,
// stored scrambled and committed, so that every station asks for it from then on.
QString TokenLiberacao(QSqlDatabase &conexao, const QString &chave);

// The support's WhatsApp number and the click-to-chat address of the installation file, section
// [Suporte], keys WhatsApp and EnderecoWhatsApp (default "https://api.whatsapp.com/").
QString NumeroWhatsAppSuporte();
QString ServidorWhatsApp();
// The address that opens a chat with the support: the stored "InfoGeral"/"WhatsApp" (a 0 or a
// missing one is replaced by the support's number and committed) after "55", and a greeting
// naming the company and its CNPJ. The texts are encoded as query values, so no company name
// changes the address. EParamError when the installation names no support number.
QUrl EnderecoWhatsApp(QSqlDatabase &conexao);

// Whether a short company name may become part of a file name beside the program: not blank, no
// folder separator, no "..", no control character.
bool NomeEmpresaAceito(const QString &nome);
// The program folder's product code + " " + nome + ".cfg".
QString ArquivoNovaEmpresa(const QString &nome);
// Copies the base file to destino, replacing a file of that name only once the whole copy is
// written. EFileError with the reason when the base cannot be read or the copy cannot be written.
void CriarArquivoEmpresa(const QString &origem, const QString &destino);

// The production module is on unless "Estoque"/"MODULO_PRODUCAO" is "N".
bool ModuloProducaoAtivo(const QSqlDatabase &conexao);
// The three lines that ask to switch it on.
QString TextoModuloProducaoDesligado();

// Runs the program update check of that kind against the program's own database version.
void VerificarAtualizacaoPrograma(QSqlDatabase &conexao, TTipoAtualizador tipo);
