#pragma once
// The web-delivery poller as the main window's start-up sees it.
#include <QSqlDatabase>
#include <memory>

// The poller of the food-ordering platforms.
class IDeliveryWeb
{
public:
  virtual ~IDeliveryWeb() = default;
  // Starts the polling.
  virtual void Iniciar() = 0;
};

// The web-order manager of the connection as that poller; null when it cannot start (the reason
// goes to the error log and the program starts without web orders).
std::unique_ptr<IDeliveryWeb> CriarServicoDeliveryWeb(QSqlDatabase &conexao);
