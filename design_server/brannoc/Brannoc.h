#pragma once

// The design server library's public interface.

#include <automation/Collection.h>
#include <automation/Currency.h>
#include <automation/Error.h>

#include "../catalogue/CadItem.h"
#include "../catalogue/CadItems.h"
#include "../catalogue/orvdCadItemSymbolEnum.h"
#include "../catalogue/orvdDeviceTypeEnum.h"
#include "../model/Project.h"
#include "../model/Workspace.h"
#include "../model/orvdErrorEnum.h"
