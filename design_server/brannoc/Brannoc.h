#pragma once

// The design server library's public interface.

#include <automation/Collection.h>
#include <automation/Currency.h>
#include <automation/Error.h>
#include <automation/Variant.h>

#include "../catalogue/CadItem.h"
#include "../catalogue/CadItems.h"
#include "../catalogue/Device.h"
#include "../catalogue/Devices.h"
#include "../catalogue/orvdCableTypeEnum.h"
#include "../catalogue/orvdCadItemSymbolEnum.h"
#include "../catalogue/orvdDevicePropertyEnum.h"
#include "../catalogue/orvdDeviceTypeEnum.h"
#include "../import/DAActives.h"
#include "../import/DACables.h"
#include "../import/DACouplers.h"
#include "../import/DAParameters.h"
#include "../import/DAPricing.h"
#include "../import/DAProject.h"
#include "../import/DATaps.h"
#include "../import/ImportedDAProject.h"
#include "../model/Bookmarks.h"
#include "../model/Branch.h"
#include "../model/BranchItem.h"
#include "../model/BranchItems.h"
#include "../model/Branches.h"
#include "../model/Frequencies.h"
#include "../model/Frequency.h"
#include "../model/Project.h"
#include "../model/ProjectEvents.h"
#include "../model/Settings.h"
#include "../model/Workspace.h"
#include "../model/orvdErrorEnum.h"
#include "../model/orvdLegEnum.h"
#include "../model/orvdLevelUnitsEnum.h"
#include "../model/orvdLoadEquipmentEnum.h"
#include "../model/orvdMarkEnum.h"
#include "../model/orvdMeasureUnitsEnum.h"
#include "../model/orvdPowerModeEnum.h"
#include "../model/orvdPropertyEnum.h"
#include "../model/orvdRecalcAutoEnum.h"
#include "../model/orvdSettingsEnum.h"
#include "../model/orvdStateEnum.h"
#include "../model/orvdStatusEnum.h"
