#pragma once
// Who sells and who buys on the order sale screen, without its widgets: the lookup statements of
// waiters, customers (with the name-and-number search) and routes, the checks of a customer typed
// on the spot, and saving it in a unit of work of its own, before and apart from the sale.
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <optional>

class TPessoaDto;

namespace vendaqmc {

enum class TTipoCliente { tcNenhum, tcNovo, tcAlteracaoCadastro, tcAlteracaoVenda };

// A lookup list's statement: "%%" marks where the list's own search goes; Parametros are bound
// values the statement names (":nome").
struct TConsultaLista
{
  QString Titulo;
  QString Sql;
  QVariantMap Parametros;
  QStringList Ocultar;
};

TConsultaLista ListaGarcons();
TConsultaLista ListaRotas();
// Customers; a text with both a name part and a digit part adds the alternative: the name
// contains the name part and the id, cell or phone contains the digits, both bound.
TConsultaLista ListaClientes(const QString &texto);

// The rows of a lookup with the list's search bound as a LIKE pattern of filtro (escaped);
// limite > 0 caps the rows.
QList<QVariantMap> ExecutarLista(const QSqlDatabase &conexao, const TConsultaLista &lista, const QString &filtro,
                                 int limite = 0);

// The address boxes of the delivery group.
struct TCamposCliente
{
  QString Nome, Rota, Telefone, Celular, Bairro, Logradouro, Numero, Complemento;
};

enum class TCampoCliente { Nome, Rota, Bairro, Logradouro, Numero };
// The first failing check (its message shown with the information icon), or nothing.
std::optional<TCampoCliente> ValidarCliente(const TCamposCliente &campos, const QString &titulo);

// "Novo" over the customer box's text: the name without digits and special characters, upper
// case, and the digits as the cell ("MARIA 987" gives "MARIA" and "987").
TCamposCliente NovoCliente(const QString &textoCliente);

// Saves a new customer (idPessoa <= 0) or changes one, committed at once; the customer's id.
// "Cliente não encontrado." when the customer to change is gone.
int32_t SalvarCliente(const QSqlDatabase &conexao, int32_t idPessoa, const TCamposCliente &campos);

// The address changed for this order only: the order's customer object, nothing written.
void AlterarEnderecoVenda(TPessoaDto &cliente, const TCamposCliente &campos);

// The customer box's states: a chosen customer shown (tcNenhum), a new one being typed, its
// register or only this order's address being edited. The screen shows what the state says.
class TEdicaoClienteQmc
{
public:
  TTipoCliente Tipo() const { return fTipo; }
  // The address boxes are open and the button reads "Salvar".
  bool Editando() const { return fTipo != TTipoCliente::tcNenhum; }
  // A customer chosen from the list, or an order opened: shown, nothing being edited.
  void Escolhido() { fTipo = TTipoCliente::tcNenhum; }
  // "Novo": the order's customer emptied; the fields the boxes start with.
  TCamposCliente Novo(TPessoaDto &cliente, const QString &textoCliente);

  enum class TPasso { SemCliente, Editando, Invalido, Gravado };
  struct TResultado
  {
    TPasso Passo = TPasso::SemCliente;
    std::optional<TCampoCliente> Campo; // the failing box of Invalido
  };
  // "Alterar"/"Salvar": with a chosen customer an edit begins (asking whether for this order only);
  // while editing, the boxes are checked and the customer stored, or the order's address changed.
  // Errors of the store raise and keep the edit open.
  TResultado SalvarAlterar(const QSqlDatabase &conexao, TPessoaDto &cliente, const TCamposCliente &campos,
                           const QString &titulo);

private:
  TTipoCliente fTipo = TTipoCliente::tcNenhum;
};

} // namespace vendaqmc
