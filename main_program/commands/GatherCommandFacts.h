#pragma once

#include "CommandFacts.h"
#include "shell/Forms.h"

namespace orvdesk {

class AppClass;

// Whether the item's power supply is looked for: the search walks the item's whole power area,
// which on a large plant takes longer than everything else here together.
enum class SupplySearch { Search, Skip };

// The facts of the command states as the controller knows them now, with `item` as the item
// the item commands follow. A fact that cannot be read is logged and stays at its "no" value.
CommandFacts GatherCommandFacts(const AppClass& app, const ItemPtr& item,
                                SupplySearch supply = SupplySearch::Search);
// The same with the active item.
CommandFacts GatherCommandFacts(const AppClass& app, SupplySearch supply = SupplySearch::Search);

// The facts of one item; none for none.
std::optional<ItemFacts> GatherItemFacts(const ItemPtr& item,
                                         SupplySearch supply = SupplySearch::Search);
// Whether the item has a power supply; false for none, or for an item no longer in a branch.
bool PowerSupplyKnown(const ItemPtr& item);

}  // namespace orvdesk
