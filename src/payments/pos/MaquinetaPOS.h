#pragma once
// POS card machines of the register (table `maquineta_pos`) as the payment screens read them,
// and the card-brand choice lists of the POS payment data.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace pos {

struct TMaquinetaPOS
{
  int IdMaquinetaPOS = 0;
  QString Descricao;
  QString Adquirente;
  QString Serial;
  QString CodigoEstabelecimento;
  QString ChaveRequisicao;
  int TpMaquineta = 0; // 0 manual, 1 integrated
  int IdFinanceira = 0;
  QString Financeira;

  bool Integrado() const { return TpMaquineta == 1; }
};

// Every machine with its financing party's name, ordered by id. Raises EDatabaseError.
QList<TMaquinetaPOS> CarregarMaquinetas(const QSqlDatabase &conexao);

// The message of a payment by POS with no machine registered: where the shop registers one.
inline const QString kSemMaquinetaPOS =
    QStringLiteral("Não há Maquineta POS cadastrada.\rCadastre-a em Financeiro > Base > Maquineta.");

// The line added to "Informe a Financeira." while nobody is registered as one (the lookup list is
// empty): where the shop registers a financing party.
inline const QString kSemFinanceiraPOS =
    QStringLiteral("\rNão há Financeira cadastrada: cadastre-a em Cadastro > Pessoas, marcando \"Financeira\".");
// True when some person is registered as a financing party. Raises EDatabaseError.
bool HaFinanceiraCadastrada(const QSqlDatabase &conexao);

// "1-Visa" ... "99-Outros"; the reduced list leaves out 5 to 9.
QStringList ListaBandeirasPOS(bool reduzida);
// The reduced list applies when the company is in "CE", setting NFe/VersaoNFe is 0 and setting
// NFCe/ativado is on.
bool BandeirasReduzidasPOS(const QString &ufEmpresa, const QSqlDatabase &conexao);
// The number in front of the hyphen of a brand item; 0 when there is none.
int CodigoBandeiraPOS(const QString &item);

// "[01] VISA" ... "[99] OUTROS": the brands of the integrator's payment dialog.
QStringList ListaBandeirasVFPe();

} // namespace pos
