#pragma once

#include "Network.h"
#include "ToolOutcome.h"

#include <QStringList>

// plcinit and ampinit, each answering for adapters of its own family ("qca plc" or "qca amp"):
//   -e -i N -I local|all                                    identity dump
//   -e -i N -T DEVADDR                                      factory reset
//   -e -i N -D DAK -N NVMPATH -P PIBPATH -FF -R DEVADDR     flash firmware and parameters, restart
ToolOutcome runQcaInit(Network &network, const QString &tool, const QStringList &arguments);
