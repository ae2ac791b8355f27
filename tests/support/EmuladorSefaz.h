#pragma once
// The authority's stand-in for the tests, in the test's own process: the local authority's server
// (HTTPS on 127.0.0.1 with a certificate made at run time) answering SOAP 1.2 requests with the reply
// a test scripts, or by the authority's rules when no script is given. It asks for the client
// certificate, checks each request against the official schema and its signatures, and keeps every
// byte it received, so a test can look for what must never travel (passwords).
#include "platform/nfe/AutorizadorLocal.h"

class EmuladorSefaz : public nfe::TAutorizadorLocal
{
public:
  using nfe::TAutorizadorLocal::TAutorizadorLocal;
};
