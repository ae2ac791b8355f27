#pragma once
// The start-up check of the main program: company choice, connection, server and database
// version, schema upgrade, the release of this machine's update lock, the form registry and the
// cash register. It orchestrates several subsystems, so it lives here and not in the data module.
class TDM1;

// On success the data module's ConexaoOk() is true; on failure its message was shown, the data
// module was asked to end the program and ConexaoOk() is false.
void ChkBanco(TDM1 &dm);

// The terminal monitor's check: the same steps without any look at the schema (only the main
// program creates and upgrades the database) and without the cash register.
void ChkBancoTerminal(TDM1 &dm);
