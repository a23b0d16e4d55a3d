/*
 * Serves the list of design results and its single results to bus clients. Both adaptors hold
 * their model object weakly and lock it anew for each call, so one that outlives its object
 * answers with an error. The list hands out ResultAdaptors through WrapResult, and these lead on
 * to the branch, item and project concerned. Apart from a result's Tag, nothing can be changed
 * here, and no events are raised.
 */
#include "ResultAdaptors.h"

#include "ModelAdaptors.h"
#include "SingleValue.h"
#include "VariantConversion.h"

namespace orvdesk {

// --- Results ------------------------------------------------------------------------------------

ResultsAdaptor::ResultsAdaptor(AdaptorSet& set, const std::shared_ptr<brannoc::Results>& results)
    : Adaptor(set), results_(results) {}
// RaiseRemoved must not return, since the next line uses the pointer; the getters therefore call
// this inside `guarded`.
brannoc::Results& ResultsAdaptor::results() const {
    const auto results = results_.lock();
    if (!results)
        RaiseRemoved("Orvdesk.Results", "result list");
    return *results;
}
int ResultsAdaptor::Count() const {
    return guarded([&] { return static_cast<int>(results().Count()); });
}
// Takes whatever QVariant can read as an int: 3 and the text "3" both ask for position 3, while
// "abc" or an empty variant fails with a type mismatch. The position is passed on without a range
// check here.
QObject* ResultsAdaptor::Item(const QVariant& Index) const {
    return guarded([&] {
        bool number = false;
        const int position = Index.toInt(&number);
        if (!number)
            automation::platform_error::Raise(automation::platform_error::TypeMismatch,
                                              "Orvdesk.Results.Item");
        return WrapResult(set(), results().Item(position));
    });
}
// Wraps the results present at the time of the call; later changes do not reach the returned list.
QList<QObject*> ResultsAdaptor::NewEnum() const {
    return guarded([&] { return WrapAll(set(), results(), WrapResult); });
}
QObject* ResultsAdaptor::Project() const {
    return guarded([&] { return WrapProject(set(), results().Project()); });
}

// --- Result -------------------------------------------------------------------------------------

ResultAdaptor::ResultAdaptor(AdaptorSet& set, const std::shared_ptr<brannoc::Result>& result)
    : Adaptor(set), result_(result) {}
brannoc::Result& ResultAdaptor::result() const {
    const auto result = result_.lock();
    if (!result)
        RaiseRemoved("Orvdesk.Result", "design result");
    return *result;
}
QObject* ResultAdaptor::Branch() const {
    return guarded([&] { return WrapBranch(set(), result().Branch()); });
}
QObject* ResultAdaptor::BranchItem() const {
    return guarded([&] { return WrapItem(set(), result().BranchItem()); });
}
int ResultAdaptor::Frequency() const {
    return guarded([&] { return static_cast<int>(result().Frequency()); });
}
double ResultAdaptor::Level() const {
    return guarded([&] { return SingleValue(result().Level()); });
}
QObject* ResultAdaptor::Project() const {
    return guarded([&] { return WrapProject(set(), result().Project()); });
}
int ResultAdaptor::ResultID() const {
    return guarded([&] { return static_cast<int>(result().ResultID()); });
}
int ResultAdaptor::State() const {
    return guarded([&] { return static_cast<int>(result().State()); });
}
QVariant ResultAdaptor::Tag() const {
    return guarded([&] { return FromVariant(result().Tag()); });
}
// A value that ToVariant refuses leaves the earlier tag as it was.
void ResultAdaptor::SetTag(const QVariant& value) {
    guarded([&] { result().SetTag(ToVariant(value, "Orvdesk.Result.Tag")); });
}

}  // namespace orvdesk
