#pragma once
// The cash register's Qt screens: the count dialog, the withdrawal screen in closing mode, the
// preview window, the supply, withdrawal and expense forms, the reprint picker of a supply or
// withdrawal and the closing report's sending, installed for the cash register; and the menu's
// screens of the cash register.
class QWidget;

void InstalarTelasCaixaQt();
// Registers "TfrmControleCaixa" and "TrptFechamentoCaixa" for the main menu and installs the
// screens above; done once when the widget library is loaded.
void RegistrarTelasCaixa(QWidget *principal);
