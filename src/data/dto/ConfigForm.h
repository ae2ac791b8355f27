#pragma once
// A stored grid layout: one row of config_form per product, operator, screen and grid view.
#include "data/Campos.h"
#include "data/Dto.h"

class TConfigFormDto : public TDto
{
public:
  QString GetTableName() const override { return QStringLiteral("config_form"); }

  TIntegerField IdConfigForm{this, "idConfigForm", "ID", TKeyField::AutoInc};
  // Always the product code.
  TStringField Modulo{this, "modulo", "Módulo"};
  TIntegerField IdOperador{this, "idOperador", "Operador"};
  // The operator's display name, read through a join.
  TStringField Operador{this, "operador", "Operador", TKeyField::ForeignField};
  // Component name of the screen.
  TStringField Form{this, "form", "Form"};
  // Component name of the grid view.
  TStringField Objeto{this, "objeto", "Objeto"};
  // The layout text.
  TStringField Config{this, "config", "Config"};
};
