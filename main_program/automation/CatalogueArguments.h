#pragma once

#include <QList>
#include <QObject>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "Adaptor.h"

// What the catalogue adaptors share in turning a client's arguments into the model's.
namespace orvdesk::catalogue {

// The object behind an adaptor; the project releases its catalogue objects when it is cleared
// (New, Open), and a removed member goes when nothing holds it any more.
template <typename T>
T& Live(const std::weak_ptr<T>& object, const char* source, const char* what) {
    const auto held = object.lock();
    if (!held)
        RaiseRemoved(source, what);
    return *held;
}

// A collection index as clients give it: a text is a name, a number a 1-based position.
using CollectionIndex = std::variant<std::string, long>;
// Anything else (an object, a Boolean) fails with error 13.
CollectionIndex IndexOf(const QVariant& index, const char* source);

// The member of a keyed model collection at either kind of index.
template <typename Collection>
auto ItemAt(const Collection& collection, const CollectionIndex& index) {
    if (const auto* name = std::get_if<std::string>(&index))
        return collection.Item(std::string_view(*name));
    return collection.Item(std::get<long>(index));
}

}  // namespace orvdesk::catalogue
