#pragma once
#include <QString>
#include <memory>
#include <vector>

enum TOption { NoAction, Cascade, SetNull, Restrict, SetDefault };

// One column pair of a foreign key.
class TPar
{
public:
  const QString &CampoMestre() const { return FCampoMestre; }
  void SetCampoMestre(const QString &v) { FCampoMestre = v; }
  const QString &CampoDetalhe() const { return FCampoDetalhe; }
  void SetCampoDetalhe(const QString &v) { FCampoDetalhe = v; }

private:
  QString FCampoMestre;
  QString FCampoDetalhe;
};

// One foreign key, held by the definition of its referencing (detail) table.
class TChaveEstrangeira
{
public:
  TChaveEstrangeira() = default;

  TOption OnUpdate() const { return FOnUpdate; }
  void SetOnUpdate(TOption v) { FOnUpdate = v; }
  TOption OnDelete() const { return FOnDelete; }
  void SetOnDelete(TOption v) { FOnDelete = v; }
  const QString &TabelaDetalhe() const { return FTabelaDetalhe; }
  void SetTabelaDetalhe(const QString &v) { FTabelaDetalhe = v; }
  const QString &TabelaMestre() const { return FTabelaMestre; }
  void SetTabelaMestre(const QString &v) { FTabelaMestre = v; }
  const QString &Nome() const { return FNome; }
  void SetNome(const QString &v) { FNome = v; }
  const std::vector<std::unique_ptr<TPar>> &Pares() const { return FLstPares; }
  TPar *Par() const { return fPar; }

  // With no pair a new empty one is made; either way the pair becomes current and is appended.
  TPar *AddPar(std::unique_ptr<TPar> par = nullptr)
  {
    if (!par)
      par = std::make_unique<TPar>();
    fPar = par.get();
    FLstPares.push_back(std::move(par));
    return fPar;
  }
  // Shorthand for the usual AddPar, then both column names.
  TPar *AddPar(const QString &campoMestre, const QString &campoDetalhe)
  {
    TPar *p = AddPar();
    p->SetCampoMestre(campoMestre);
    p->SetCampoDetalhe(campoDetalhe);
    return p;
  }

private:
  TOption FOnUpdate = NoAction;
  TOption FOnDelete = NoAction;
  QString FTabelaDetalhe;
  QString FTabelaMestre;
  QString FNome;
  std::vector<std::unique_ptr<TPar>> FLstPares;
  TPar *fPar = nullptr;
};
