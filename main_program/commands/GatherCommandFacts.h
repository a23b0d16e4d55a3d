#pragma once

#include "CommandFacts.h"
#include "shell/Forms.h"

namespace orvdesk {

class AppClass;

// The facts of the command states as the controller knows them now, with `item` as the item
// the item commands follow. A fact that cannot be read is logged and stays at its "no" value.
CommandFacts GatherCommandFacts(const AppClass& app, const ItemPtr& item);
// The same with the active item.
CommandFacts GatherCommandFacts(const AppClass& app);

// The facts of one item; none for none.
std::optional<ItemFacts> GatherItemFacts(const ItemPtr& item);

}  // namespace orvdesk
