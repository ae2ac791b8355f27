/*
 * Supplies the table name for the summaries of received NF-e.
 */
#include "data/dto/NFeRadar.h"

QString TNFeRadarDto::GetTableName() const { return QStringLiteral("nfe_radar"); }
