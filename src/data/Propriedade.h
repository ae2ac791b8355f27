#pragma once
// A plain record's property (the records of orders, accounts and kin): the field fName, the getter Name() and the setter SetName(v). The
// macro ends in the private section; write "public:" again after a run of them.
#define VZ_PROPRIEDADE(Tipo, Nome, Padrao)                                                         \
public:                                                                                            \
  const Tipo &Nome() const { return f##Nome; }                                                     \
  void Set##Nome(const Tipo &v) { f##Nome = v; }                                                   \
                                                                                                   \
private:                                                                                           \
  Tipo f##Nome = Padrao;
