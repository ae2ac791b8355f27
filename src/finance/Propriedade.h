#pragma once
// A plain read-and-write property of the finance classes: the getter N(), the setter SetN(v) and
// the field fN with its starting value.
#define VZ_PROPRIEDADE(T, N, P)                                                                    \
public:                                                                                            \
  const T &N() const { return f##N; }                                                              \
  void Set##N(const T &valor) { f##N = valor; }                                                    \
                                                                                                   \
private:                                                                                           \
  T f##N = P;
