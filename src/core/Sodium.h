#pragma once
// The cryptography library is started once before any use; raises Exception when it cannot be.
void IniciarSodium();
